// A sheet read through libwks, written as one worksheet of an xlsx file with libxlsxwriter:
// numbers as the file's doubles, texts as UTF-8 strings, the module's number formats and
// styles as xlsx ones (docs/xlsx.md says what each becomes).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "codepage.h"
#include "month_locale.h"
#include "wks.h"

namespace wksxlsx {

struct XlsxSettings {
    // The worksheet's name: at most 31 characters, none of []:*?/\ and not starting or ending
    // with an apostrophe (SheetNameFor makes one from a file name).
    std::string sheetName = "Sheet1";
    // The code page of the file's texts, cell texts and font faces alike.
    wkscat::CodePage codePage = wkscat::CodePage::Windows1252();
    // The currency symbol the module wrote into currency texts, UTF-8.
    std::string currencySymbol = "$";
    // The month names the module wrote, UTF-8, January first; an empty one is the module's
    // built-in English name.
    std::array<std::string, kMonths> monthNames;
    // Called with each cell as it is read, before it is kept, for a caller that watches the
    // cells (their positions) or must be able to stop a long sheet; false stops the reading
    // (outcome Stopped). Unset: every cell is read.
    std::function<bool(const wks_cell& cell)> cellRead;
};

// The settings for a sheet opened with options: its currency character and month names as
// UTF-8 (the locale's characters reach libwks as Windows-1252, whatever the file's code page).
XlsxSettings SettingsFor(const wks_options& options, std::string sheetName,
                         const wkscat::CodePage& codePage);

// A worksheet name made from a file name: the last component without its extension, the
// characters a sheet name cannot hold as '_', cut to 31 characters; "Sheet1" when nothing is
// left.
std::string SheetNameFor(std::string_view path);

enum class XlsxOutcome {
    Written,      // the file holds every cell the sheet gave (readStatus says whether it ended
                  // cut short inside a record, WKS_CUT_STREAM, as the other outputs take it)
    ReadFailed,   // reading the sheet failed (readStatus, readErrno): no file
    OutOfMemory,  // no room for the cells or the workbook: no file
    BadSheetName, // settings.sheetName is no worksheet name: no file
    WriteFailed,  // the file could not be written (detail says why): what was made of it is
                  // removed
    Stopped,      // settings.cellRead asked to stop: no file
};

// A sentence for the outcome, static, never null.
const char* XlsxOutcomeMessage(XlsxOutcome outcome);

struct XlsxResult {
    XlsxOutcome outcome = XlsxOutcome::Written;
    wks_status readStatus = WKS_END; // how the cells ended
    int readErrno = 0;               // wks_sheet_errno for a WKS_IO_ERROR
    std::string detail;              // what failed, for WriteFailed and BadSheetName
    uint64_t cells = 0;              // the cells the sheet gave
    bool rowOrder = true; // they came row by row, and were written without being gathered
    uint32_t formats = 0; // the xlsx formats made, one per distinct look of a cell
};

// Reads every cell of sheet (opened, not yet read) and writes the xlsx file at path (UTF-8 on
// Windows), replacing any file there. Never throws.
XlsxResult WriteSheetAsXlsx(wks_sheet* sheet, const XlsxSettings& settings,
                            const std::string& path);

} // namespace wksxlsx
