// The page's two halves apart, for a conversion that reads a sheet in parts: each part takes
// its cells into a table of its own, and the page is written over the tables joined.
#pragma once

#include <memory>
#include <string>

#include "codepage.h"
#include "reading/sheet_session.h"
#include "writers/cell_table.h"
#include "writers/output_buffer.h"
#include "writers/sheet_writer.h"

namespace wkscat {

// The cell as the page's writer takes it into its table (one that keeps cells).
void AddHtmlCell(CellTable& table, const Element& element);

// The page's writer over the cells of a table filled by AddHtmlCell: it is given the
// elements ahead of the cells, then finished, and writes the page MakeHtmlWriter would have
// written had it been given every element.
std::unique_ptr<SheetWriter> MakeHtmlWriterOver(CellTable cells, OutputBuffer& out,
                                                const std::string& path, const CodePage& codePage,
                                                GridOrigin origin = {});

} // namespace wkscat
