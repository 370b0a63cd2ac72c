#include "reading/library_session.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "reading/bounded_allocator.h"
#include "reading/input_file.h"
#include "reading/read_failures.h"
#include "system_locale_options.h"
#include "wks.h"
#include "xlsx_writer.h"

namespace wkscat {

namespace {

constexpr char kRefusedVersion[] =
    "the reader cannot open it: its Works version record names a version before 3, which the "
    "reader does not read";
constexpr char kNoRecords[] =
    "the reader cannot open it: not a Works spreadsheet, it holds no Works records at all (the "
    "data end within its first record)";

// The most one read hands the library, within what the stream's reads take.
constexpr size_t kMostPerRead = size_t{1} << 20;

// The file's bytes for the library.
class LibraryInput {
  public:
    explicit LibraryInput(wkshost::FileStream& file) : file_(file) {}

    static long Read(void* user, void* buffer, size_t size) {
        auto* self = static_cast<LibraryInput*>(user);
        const auto count = static_cast<uint32_t>(std::min(size, kMostPerRead));
        const int32_t got = self->file_.read(buffer, count);
        return got <= 0 ? 0 : got;
    }

  private:
    wkshost::FileStream& file_;
};

// Closes the sheet however the reading ends.
struct OpenSheet {
    OpenSheet() = default;
    ~OpenSheet() { wks_close(sheet); }
    OpenSheet(const OpenSheet&) = delete;
    OpenSheet& operator=(const OpenSheet&) = delete;
    wks_sheet* sheet = nullptr;
};

WksFontBlock FontBlockOf(const wks_font& font) {
    WksFontBlock block{};
    std::memcpy(block.faceName, font.face, sizeof block.faceName);
    block.size = font.size;
    std::memcpy(block.styleFlags, font.style_flags, sizeof block.styleFlags);
    block.pitchAndFamily = font.pitch_and_family;
    return block;
}

// The elements the module delivers ahead of the cells, as it fills them.
void DeliverSheetInformation(const wks_sheet_info& info,
                             const std::function<void(const Element&)>& sink) {
    Element element;
    std::memset(&element.raw, 0, sizeof element.raw);
    WksSheetInfo& sheet = element.raw.sheet;
    sheet.kind = WKS_ELEMENT_SHEET_INFO;
    sheet.two = 2;
    sheet.rowCount = info.row_count;
    sheet.columnCount = info.column_count;
    sheet.sheetFlag2 = info.sheet_flag2;
    sheet.sheetFlag1 = info.sheet_flag1;
    sheet.defaultColumnWidth = info.default_column_width;
    sheet.defaultRowHeight = info.default_row_height;
    std::copy(std::begin(info.margins), std::end(info.margins), sheet.margins);
    sheet.orientation = info.orientation;
    sheet.hasFont = 1;
    sheet.fontBlock = FontBlockOf(info.default_font);
    sheet.minusOne = 0xFFFFFFFF;
    sink(element);
    for (uint32_t i = 0; i < info.column_width_count; ++i) {
        std::memset(&element.raw, 0, sizeof element.raw);
        element.raw.column = {WKS_ELEMENT_COLUMN_WIDTH, 0, info.column_widths[i].index,
                              info.column_widths[i].index, info.column_widths[i].length};
        sink(element);
    }
    for (uint32_t i = 0; i < info.row_height_count; ++i) {
        std::memset(&element.raw, 0, sizeof element.raw);
        element.raw.row = {WKS_ELEMENT_ROW_HEIGHT, 0, info.row_heights[i].index,
                           info.row_heights[i].index, info.row_heights[i].length};
        sink(element);
    }
}

// The cell's place and text in element, the rest of it left as it is.
void FillPlace(const wks_cell& cell, Element& element) {
    WksCell& raw = element.raw.cell;
    raw.kind = WKS_ELEMENT_CELL;
    raw.column = cell.column;
    raw.row = cell.row;
    raw.text = cell.text;
    element.hasText = cell.text != nullptr;
    element.text =
        element.hasText ? std::string_view(cell.text, cell.text_length) : std::string_view();
    element.typed = &cell;
}

// The cell as the module's element for it; the bytes the module leaves alone are zero, as
// the module route's are.
void FillElement(const wks_cell& cell, Element& element) {
    std::memset(&element.raw, 0, sizeof element.raw);
    FillPlace(cell, element);
    WksCell& raw = element.raw.cell;
    raw.alignFlags = cell.align_flags;
    const wks_style& style = *cell.style;
    raw.shadeColour = style.shade_colour;
    raw.textColour = cell.text_colour;
    raw.hasBorder = static_cast<uint32_t>(style.has_border);
    // The borders and the font are meaningful only where has_border and has_font say so.
    if (style.has_border != 0) {
        for (int side = 0; side < 4; ++side) {
            raw.borders[side].style = style.borders[side].style;
            raw.borders[side].colour = style.borders[side].colour;
        }
    }
    raw.hasFont = static_cast<uint32_t>(style.has_font);
    if (style.has_font != 0) raw.fontBlock = FontBlockOf(style.font);
}

bool IsNumberCell(const wks_cell& cell) {
    return cell.type == WKS_CELL_NUMBER || cell.type == WKS_CELL_FORMULA;
}

// The text a reading with the numbers' texts would have given cell, into room (which then
// holds it as long as the cell's own text would live).
bool RenderText(const wks_sheet* sheet, wks_cell& cell, char (&room)[WKS_NUMBER_TEXT_ROOM],
                std::string& error) {
    uint32_t length = 0;
    const wks_status status = wks_cell_render_text(sheet, &cell, room, sizeof room, &length);
    if (status != WKS_OK) {
        error = std::string("cannot render a number's text: ") + wks_status_message(status);
        return false;
    }
    cell.text = length != 0 ? room : nullptr;
    cell.text_length = length;
    return true;
}

// Why a status other than a sheet's ends the reading; the stream's own failures first, as a
// read cut short says nothing of the file.
Outcome Failure(wks_status status, const wkshost::FileStream& file, const BoundedAllocator& heap,
                int errorNumber, std::string& error) {
    if (StreamFailed(file, error)) return Outcome::Unreadable;
    switch (status) {
    case WKS_OUT_OF_MEMORY:
        error = OutOfMemoryMessage(heap.refusals());
        return Outcome::OutOfMemory;
    case WKS_IO_ERROR:
        error =
            std::string("cannot read it: ") + std::strerror(errorNumber != 0 ? errorNumber : EIO);
        return Outcome::Unreadable;
    default: break;
    }
    error = std::string("cannot convert it: ") + wks_status_message(status);
    return Outcome::Unreadable;
}

// The file and its sheet, opened with the locale's characters and the bounded allocator.
struct LibrarySheet {
    explicit LibrarySheet(uint64_t heapLimit, uint32_t flags = 0, const LibraryReading& parts = {})
        : heap(heapLimit), input(file) {
        locale.options().allocator = heap.allocator();
        locale.options().flags = flags;
        locale.options().part_count = parts.partCount;
        locale.options().part_index = parts.partIndex;
        locale.options().part_block = parts.partBlock;
    }
    LibrarySheet(const LibrarySheet&) = delete;
    LibrarySheet& operator=(const LibrarySheet&) = delete;

    // Opens the file at path and its sheet: nothing once the sheet is open (opened is WKS_OK
    // or WKS_EMPTY_SHEET), else why not, with error saying so.
    std::optional<Outcome> open(const std::string& path, std::string& error) {
        if (!file.open(path, error)) return Outcome::Unreadable;
        if (file.open() == 0) {
            error = std::string("cannot read it: ") + std::strerror(errno);
            return Outcome::Unreadable;
        }
        opened = wks_open_read(&LibraryInput::Read, &input, &locale.options(), &sheet.sheet);
        if (opened == WKS_NOT_WORKS_SHEET && !StreamFailed(file, error)) {
            const bool noRecords = wks_open_refusal() == WKS_REFUSAL_NO_RECORDS;
            error = noRecords ? kNoRecords : kRefusedVersion;
            if (!file.gaveBytes()) error = EmptyInputMessage(file);
            return Outcome::Refused;
        }
        if (opened != WKS_OK && opened != WKS_EMPTY_SHEET) {
            return Failure(opened, file, heap, wks_open_errno(), error);
        }
        return std::nullopt;
    }
    const wks_sheet_info& info() const { return *wks_get_sheet_info(sheet.sheet); }
    // What the sheet's information tells of its being another program's.
    void noteSigns(ForeignSigns& signs) const {
        signs.noVersionRecord = info().has_version_record == 0;
        signs.declaredColumns = info().column_count;
        signs.declaredRows = info().row_count;
    }
    // Counts a cell outside the extent the file declares; only a declared extent can be
    // left, the defaults are no declaration.
    void noteCell(const wks_cell& cell, ForeignSigns& signs) const {
        const wks_sheet_info& sheetInfo = info();
        if (sheetInfo.has_extent_record != 0 &&
            (cell.column > sheetInfo.column_count || cell.row > sheetInfo.row_count)) {
            ++signs.cellsOutside;
        }
    }
    // How a reading whose cells all came ends for the conversion.
    Outcome ended(std::string& error) const {
        if (StreamFailed(file, error)) return Outcome::Unreadable;
        if (heap.refusals() != 0) {
            error = OutOfMemoryMessage(heap.refusals());
            return Outcome::OutOfMemory;
        }
        return opened == WKS_EMPTY_SHEET ? Outcome::Empty : Outcome::Converted;
    }

    InputFile file;
    BoundedAllocator heap;
    wkshost::SystemLocaleOptions locale;
    LibraryInput input;
    OpenSheet sheet;
    wks_status opened = WKS_OK;
};

// Why the writer wrote no file. Its reading fails as the other outputs' readings do: the
// stream's own failures first, the reader's refusals of memory as such.
Outcome XlsxFailure(const wksxlsx::XlsxResult& result, const LibrarySheet& read,
                    std::string& error) {
    if (StreamFailed(read.file, error)) return Outcome::Unreadable;
    if (read.heap.refusals() != 0) {
        error = OutOfMemoryMessage(read.heap.refusals());
        return Outcome::OutOfMemory;
    }
    error = wksxlsx::XlsxOutcomeMessage(result.outcome);
    std::string detail = result.detail;
    if (result.outcome == wksxlsx::XlsxOutcome::ReadFailed) {
        const char* reason = result.readStatus == WKS_IO_ERROR
                                 ? std::strerror(result.readErrno != 0 ? result.readErrno : EIO)
                                 : wks_status_message(result.readStatus);
        detail += (detail.empty() ? "" : ": ") + std::string(reason);
    }
    if (!detail.empty()) error += ": " + detail;
    switch (result.outcome) {
    case wksxlsx::XlsxOutcome::ReadFailed: return Outcome::Unreadable;
    case wksxlsx::XlsxOutcome::OutOfMemory: return Outcome::OutOfMemory;
    case wksxlsx::XlsxOutcome::Stopped: return Outcome::Stopped;
    case wksxlsx::XlsxOutcome::Written:
    case wksxlsx::XlsxOutcome::BadSheetName:
    case wksxlsx::XlsxOutcome::WriteFailed: break;
    }
    return Outcome::WriteFailed;
}

} // namespace

Outcome ReadLibrarySheet(const std::string& path, uint64_t heapLimit,
                         const std::function<void(const Element&)>& sink, std::string& error,
                         ForeignSigns& signs, const LibraryReading& reading) {
    const NumberTextNeed textNeeded = reading.numberTextNeeded;
    LibrarySheet read(heapLimit, textNeeded != nullptr ? WKS_SKIP_NUMBER_TEXTS : 0, reading);
    if (const auto failed = read.open(path, error)) return *failed;
    read.noteSigns(signs);
    const bool parted = reading.partCount > 1;
    if (!parted || reading.partIndex == 0) DeliverSheetInformation(read.info(), sink);

    wks_cell cell;
    Element element;
    wks_status status;
    char rendered[WKS_NUMBER_TEXT_ROOM];
    // A cell's style is left out of every element alike: all but its place and text stay 0.
    std::memset(&element.raw, 0, sizeof element.raw);
    while ((status = wks_next_cell(read.sheet.sheet, &cell)) == WKS_OK) {
        read.noteCell(cell, signs);
        if (textNeeded != nullptr && IsNumberCell(cell) && textNeeded(cell) &&
            !RenderText(read.sheet.sheet, cell, rendered, error)) {
            return Outcome::Unreadable;
        }
        if (reading.placesOnly) {
            FillPlace(cell, element);
        } else {
            FillElement(cell, element);
        }
        if (parted) element.block = wks_cell_block(read.sheet.sheet);
        sink(element);
    }
    // A stream cut inside a record ends the sheet as the module ends it: every cell before
    // the cut is there.
    if (status != WKS_END && status != WKS_CUT_STREAM) {
        return Failure(status, read.file, read.heap, wks_sheet_errno(read.sheet.sheet), error);
    }
    return read.ended(error);
}

Outcome WriteLibrarySheetAsXlsx(const std::string& path, uint64_t heapLimit,
                                const std::string& sheetName, const CodePage& codePage,
                                const std::string& xlsxPath,
                                const std::function<bool(const Element&)>& seen, std::string& error,
                                ForeignSigns& signs) {
    LibrarySheet read(heapLimit);
    if (const auto failed = read.open(path, error)) return *failed;
    read.noteSigns(signs);
    wksxlsx::XlsxSettings settings =
        wksxlsx::SettingsFor(read.locale.options(), sheetName, codePage);
    Element element;
    settings.cellRead = [&](const wks_cell& cell) {
        read.noteCell(cell, signs);
        FillElement(cell, element);
        return seen(element);
    };
    // A sheet cut short inside a record (WKS_CUT_STREAM) is written with every cell before
    // the cut, as the other outputs are.
    const wksxlsx::XlsxResult result =
        wksxlsx::WriteSheetAsXlsx(read.sheet.sheet, settings, xlsxPath);
    if (result.outcome != wksxlsx::XlsxOutcome::Written) return XlsxFailure(result, read, error);
    return read.ended(error);
}

} // namespace wkscat
