#include "xlsx_writer.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "cell_spool.h"
#include "cell_value.h"
#include "sheet_layout.h"
#include "styles/style_cache.h"
#include "xlsxwriter.h"
#include "xlsxwriter_messages/R.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The last message libxlsxwriter gave on this thread, without its "[ERROR]" or
// "[ERROR][file:line]: ".
thread_local std::string lastMessage;

} // namespace

// libxlsxwriter's errors and warnings, which it would print on standard error. Here, in the
// file every program that writes xlsx links, so that the archive's objects find it.
extern "C" void REprintf(const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    // No exception may leave for libxlsxwriter's C frames: a message with no room is lost.
    try {
        std::string message = buffer;
        while (!message.empty() && message.front() == '[' &&
               message.find(']') != std::string::npos) {
            message.erase(0, message.find(']') + 1);
        }
        message.erase(0, message.find_first_not_of(": "));
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
            message.pop_back();
        }
        lastMessage = std::move(message);
    } catch (...) {
    }
}

namespace wksxlsx {

namespace {

// The N/A formula and its cached result: libxlsxwriter writes a formula's result as a number
// or a string, and a spreadsheet recomputes the formula when it opens the file.
constexpr char kNotAvailableFormula[] = "=NA()";
constexpr char kNotAvailableResult[] = "#N/A";

void RemoveFile(const std::string& path) {
#if defined(_WIN32)
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 0) return;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    DeleteFileW(wide.c_str());
#else
    std::remove(path.c_str());
#endif
}

XlsxResult& Fail(XlsxResult& result, XlsxOutcome outcome, std::string detail = {}) {
    result.outcome = outcome;
    result.detail = std::move(detail);
    return result;
}

std::string SystemError(const char* what) { return std::string(what) + std::strerror(errno); }

// A workbook that is freed unwritten unless it is closed.
class Workbook {
  public:
    explicit Workbook(const std::string& path) {
        lxw_workbook_options options{};
        // Rows go to the worksheet's temporary file as they are complete: memory stays that of
        // one row, however long the sheet.
        options.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(path.c_str(), &options);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook() {
        if (workbook_ != nullptr) lxw_workbook_free(workbook_);
    }
    lxw_workbook* get() const { return workbook_; }
    lxw_error close() {
        lxw_workbook* workbook = workbook_;
        workbook_ = nullptr;
        return workbook_close(workbook);
    }

  private:
    lxw_workbook* workbook_ = nullptr;
};

// Reads every cell into the spool, each with its style number; false, with the outcome in
// result, when not every cell could be read or kept.
bool ReadCells(wks_sheet* sheet, const XlsxSettings& settings, StyleCache& styles, CellSpool& spool,
               XlsxResult& result) {
    wks_cell cell;
    wks_status status;
    while ((status = wks_next_cell(sheet, &cell)) == WKS_OK) {
        if (settings.cellRead && !settings.cellRead(cell)) {
            Fail(result, XlsxOutcome::Stopped);
            return false;
        }
        const CellValue value = ValueOf(cell, settings.codePage);
        const SpooledCell spooled{cell.row - 1, cell.column - 1,
                                  value.put,    styles.numberOf(cell, value.formatCode),
                                  value.number, value.text};
        if (!spool.add(spooled)) {
            Fail(result, XlsxOutcome::WriteFailed, SystemError("the temporary file: "));
            return false;
        }
    }
    result.readStatus = status;
    result.cells = spool.count();
    result.rowOrder = spool.inRowOrder();
    // A sheet cut short inside a record is written with every cell before the cut, as the
    // other outputs are.
    if (status == WKS_END || status == WKS_CUT_STREAM) return true;
    if (status == WKS_OUT_OF_MEMORY) {
        Fail(result, XlsxOutcome::OutOfMemory);
    } else {
        Fail(result, XlsxOutcome::ReadFailed);
        result.readErrno = wks_sheet_errno(sheet);
    }
    return false;
}

// Whether the write failed for want of memory rather than of a cell's place.
bool OutOfMemory(lxw_error error) { return error == LXW_ERROR_MEMORY_MALLOC_FAILED; }

lxw_error Write(lxw_worksheet* worksheet, const SpooledCell& cell, lxw_format* format) {
    switch (cell.put) {
    case Put::Number:
        return worksheet_write_number(worksheet, cell.row, static_cast<lxw_col_t>(cell.column),
                                      cell.number, format);
    case Put::Text:
        return worksheet_write_string(worksheet, cell.row, static_cast<lxw_col_t>(cell.column),
                                      cell.text.data(), format);
    case Put::NotAvailable:
        return worksheet_write_formula_str(worksheet, cell.row, static_cast<lxw_col_t>(cell.column),
                                           kNotAvailableFormula, format, kNotAvailableResult);
    case Put::Blank: break;
    }
    return worksheet_write_blank(worksheet, cell.row, static_cast<lxw_col_t>(cell.column), format);
}

// The worksheet with the sheet's layout and the spooled cells, and the file.
void WriteWorkbook(Workbook& workbook, const wks_sheet_info& info, const XlsxSettings& settings,
                   const StyleTable& styles, CellSpool& spool, const std::string& path,
                   XlsxResult& result) {
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), settings.sheetName.c_str());
    if (worksheet == nullptr) {
        Fail(result, XlsxOutcome::WriteFailed, "no temporary file for the worksheet");
        return;
    }
    SetSheetLayout(worksheet, info);
    const std::vector<lxw_format*> formats = styles.addFormats(workbook.get());
    for (const lxw_format* format : formats) {
        if (format == nullptr) {
            Fail(result, XlsxOutcome::OutOfMemory);
            return;
        }
    }
    RowHeights heights(info);
    bool memoryFailed = false;
    const bool replayed = spool.replay([&](const SpooledCell& cell) {
        heights.setThrough(worksheet, cell.row);
        if (OutOfMemory(Write(worksheet, cell, formats[cell.style]))) memoryFailed = true;
    });
    if (!replayed) {
        Fail(result, XlsxOutcome::WriteFailed, SystemError("the temporary file: "));
        return;
    }
    if (memoryFailed) {
        Fail(result, XlsxOutcome::OutOfMemory);
        return;
    }
    heights.setRest(worksheet);

    lastMessage.clear();
    const lxw_error error = workbook.close();
    if (error != LXW_NO_ERROR) {
        // A file that could not be made is not ours to remove: the name may be another's.
        if (error != LXW_ERROR_CREATING_XLSX_FILE) RemoveFile(path);
        // libxlsxwriter's own message names the file and the system's error.
        Fail(result, XlsxOutcome::WriteFailed,
             lastMessage.empty() ? std::string(lxw_strerror(error)) : lastMessage);
    }
}

XlsxResult Convert(wks_sheet* sheet, const XlsxSettings& settings, const std::string& path) {
    XlsxResult result;
    const wks_sheet_info* info = wks_get_sheet_info(sheet);
    if (info == nullptr) {
        result.readStatus = WKS_BAD_ARGUMENT;
        return Fail(result, XlsxOutcome::ReadFailed, "no sheet");
    }
    // Made first so that a name it refuses costs no reading; it writes nothing until closed.
    Workbook workbook(path);
    if (workbook.get() == nullptr) return Fail(result, XlsxOutcome::OutOfMemory);
    const lxw_error nameError =
        workbook_validate_sheet_name(workbook.get(), settings.sheetName.c_str());
    if (nameError != LXW_NO_ERROR) {
        return Fail(result, XlsxOutcome::BadSheetName, lxw_strerror(nameError));
    }
    const FormatLocale locale{settings.currencySymbol, MonthLocaleTag(settings.monthNames)};
    StyleCache styles(locale, info->default_font, settings.codePage);
    CellSpool spool;
    if (!spool.open())
        return Fail(result, XlsxOutcome::WriteFailed, SystemError("no temporary file: "));
    const bool read = ReadCells(sheet, settings, styles, spool, result);
    result.formats = styles.table().size();
    if (read) {
        WriteWorkbook(workbook, *info, settings, styles.table(), spool, path, result);
    }
    return result;
}

} // namespace

const char* XlsxOutcomeMessage(XlsxOutcome outcome) {
    switch (outcome) {
    case XlsxOutcome::Written: return "written";
    case XlsxOutcome::ReadFailed: return "the sheet could not be read";
    case XlsxOutcome::OutOfMemory: return "out of memory";
    case XlsxOutcome::BadSheetName: return "not a worksheet name";
    case XlsxOutcome::WriteFailed: return "the xlsx file could not be written";
    case XlsxOutcome::Stopped: return "stopped";
    }
    return "unknown outcome";
}

XlsxResult WriteSheetAsXlsx(wks_sheet* sheet, const XlsxSettings& settings,
                            const std::string& path) {
    try {
        return Convert(sheet, settings, path);
    } catch (const std::bad_alloc&) {
        XlsxResult result;
        return Fail(result, XlsxOutcome::OutOfMemory);
    }
}

} // namespace wksxlsx
