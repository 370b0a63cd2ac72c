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
#include "style_cache.h"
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
    std::string message = buffer;
    while (!message.empty() && message.front() == '[' && message.find(']') != std::string::npos) {
        message.erase(0, message.find(']') + 1);
    }
    message.erase(0, message.find_first_not_of(": "));
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    lastMessage = message;
}

namespace wksxlsx {

namespace {

// The cached result of the =NA() formula: libxlsxwriter writes a formula's result as a number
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

XlsxResult Failed(XlsxOutcome outcome, std::string detail) {
    XlsxResult result;
    result.outcome = outcome;
    result.detail = std::move(detail);
    return result;
}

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

// Reads every cell into the spool, each with its style number. The status the cells ended
// with: WKS_END or WKS_CUT_STREAM when all were read.
struct ReadCells {
    wks_status status = WKS_END;
    bool spoolFailed = false; // errno tells why
};

ReadCells Read(wks_sheet* sheet, const XlsxSettings& settings, StyleCache& styles,
               CellSpool& spool) {
    ReadCells read;
    wks_cell cell;
    while ((read.status = wks_next_cell(sheet, &cell)) == WKS_OK) {
        const CellValue value = ValueOf(cell, settings.codePage);
        const SpooledCell spooled{cell.row - 1, cell.column - 1,
                                  value.put,    styles.numberOf(cell, value.formatCode),
                                  value.number, value.text};
        if (!spool.add(spooled)) {
            read.spoolFailed = true;
            break;
        }
    }
    return read;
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

XlsxResult Convert(wks_sheet* sheet, const XlsxSettings& settings, const std::string& path) {
    const wks_sheet_info* info = wks_get_sheet_info(sheet);
    if (info == nullptr) {
        XlsxResult result = Failed(XlsxOutcome::ReadFailed, "no sheet");
        result.readStatus = WKS_BAD_ARGUMENT;
        return result;
    }
    Workbook workbook(path);
    if (workbook.get() == nullptr) return Failed(XlsxOutcome::OutOfMemory, {});
    const lxw_error nameError =
        workbook_validate_sheet_name(workbook.get(), settings.sheetName.c_str());
    if (nameError != LXW_NO_ERROR) {
        return Failed(XlsxOutcome::BadSheetName, lxw_strerror(nameError));
    }

    const FormatLocale locale{settings.currencySymbol, MonthLocaleTag(settings.monthNames)};
    StyleCache styles(locale, info->default_font, settings.codePage);
    CellSpool spool;
    if (!spool.open()) {
        return Failed(XlsxOutcome::WriteFailed,
                      std::string("no temporary file: ") + std::strerror(errno));
    }
    const ReadCells read = Read(sheet, settings, styles, spool);
    if (read.spoolFailed) {
        return Failed(XlsxOutcome::WriteFailed,
                      std::string("the temporary file: ") + std::strerror(errno));
    }
    XlsxResult result;
    result.readStatus = read.status;
    result.cells = spool.count();
    result.rowOrder = spool.inRowOrder();
    const auto fail = [&result](XlsxOutcome outcome, std::string detail) {
        result.outcome = outcome;
        result.detail = std::move(detail);
        return result;
    };
    if (read.status == WKS_OUT_OF_MEMORY) {
        result.outcome = XlsxOutcome::OutOfMemory;
        return result;
    }
    if (read.status != WKS_END && read.status != WKS_CUT_STREAM) {
        result.outcome = XlsxOutcome::ReadFailed;
        result.readErrno = wks_sheet_errno(sheet);
        return result;
    }

    lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), settings.sheetName.c_str());
    if (worksheet == nullptr) {
        return fail(XlsxOutcome::WriteFailed, "no temporary file for the worksheet");
    }
    SetSheetLayout(worksheet, *info);
    const std::vector<lxw_format*> formats = styles.table().addFormats(workbook.get());
    for (const lxw_format* format : formats) {
        if (format == nullptr) return fail(XlsxOutcome::OutOfMemory, {});
    }
    RowHeights heights(*info);
    bool memoryFailed = false;
    const bool replayed = spool.replay([&](const SpooledCell& cell) {
        heights.setThrough(worksheet, cell.row);
        if (OutOfMemory(Write(worksheet, cell, formats[cell.style]))) memoryFailed = true;
    });
    if (!replayed) {
        return fail(XlsxOutcome::WriteFailed,
                    std::string("the temporary file: ") + std::strerror(errno));
    }
    if (memoryFailed) return fail(XlsxOutcome::OutOfMemory, {});
    heights.setRest(worksheet);

    lastMessage.clear();
    const lxw_error closeError = workbook.close();
    if (closeError != LXW_NO_ERROR) {
        RemoveFile(path);
        // libxlsxwriter's own message names the file and the system's error.
        return fail(XlsxOutcome::WriteFailed,
                    lastMessage.empty() ? std::string(lxw_strerror(closeError)) : lastMessage);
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
    }
    return "unknown outcome";
}

XlsxResult WriteSheetAsXlsx(wks_sheet* sheet, const XlsxSettings& settings,
                            const std::string& path) {
    try {
        return Convert(sheet, settings, path);
    } catch (const std::bad_alloc&) {
        return Failed(XlsxOutcome::OutOfMemory, {});
    }
}

} // namespace wksxlsx
