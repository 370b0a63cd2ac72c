// CSV's two halves apart, for a conversion that reads a sheet in parts: each part takes its
// cells into a table of its own, and the tables joined are written as one grid.
#pragma once

#include "codepage.h"
#include "options.h"
#include "reading/sheet_session.h"
#include "writers/cell_table.h"
#include "writers/output_buffer.h"
#include "writers/sheet_writer.h"

namespace wkscat {

// What MakeCsvWriter takes beside its output and code page.
struct CsvSettings {
    Encoding encoding;
    bool keepPadding;
    char delimiter;
    bool bom;
    bool values;
    CsvLayout layout;
};

// The number and formula cells whose text CSV --values writes: those whose value has no form
// of its own.
bool NeedsCsvText(const wks_cell& cell);

// The cell as the CSV writer takes it into its table: its text, or with values its typed
// value's form where it has one.
void AddCsvCell(CellTable& table, const Element& element, bool values);

// The sealed table's grid as the CSV writer writes it, into out.
void WriteCsvGrid(CellTable& table, OutputBuffer& out, const CsvSettings& settings,
                  const CodePage& codePage);

} // namespace wkscat
