// Opening and closing a library sheet: the arguments checked, the sheet made over the
// caller's allocator and bytes, the shared open, the caller's locale, then the sheet's
// information read ahead of its cells.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "libwks/library_services.h"
#include "libwks/library_sheet.h"
#include "libwks/sheet_information.h"
#include "libwks/style_records.h"
#include "reading/sheet_open.h"
#include "sheet/locale_settings.h"

namespace {

using namespace wks;

// What the last open of the thread has to say beyond its status.
thread_local int gOpenErrno = 0;
thread_local wks_refusal gOpenRefusal = WKS_REFUSAL_NONE;

void ResetOpenReport() {
    gOpenErrno = 0;
    gOpenRefusal = WKS_REFUSAL_NONE;
}

void* DefaultAllocate(void* /*user*/, size_t size) { return std::malloc(size); }
void DefaultRelease(void* /*user*/, void* block) { std::free(block); }

bool ValidOptions(const wks_options* options) {
    if (options == nullptr) return true;
    if (options->size != sizeof(wks_options)) return false;
    if ((options->flags & ~WKS_SKIP_NUMBER_TEXTS) != 0) return false;
    if (options->part_count > 1 && options->part_index >= options->part_count) return false;
    const wks_allocator* allocator = options->allocator;
    return allocator == nullptr ||
           (allocator->allocate != nullptr && allocator->release != nullptr);
}

GivenLocale LocaleOf(const wks_options* options) {
    GivenLocale given{};
    if (options == nullptr) return given;
    given.currency = options->currency;
    given.thousands = options->thousands;
    given.decimal = options->decimal;
    given.amText = options->am_text;
    given.pmText = options->pm_text;
    for (uint32_t i = 0; i < kMonthCount; ++i) given.monthNames[i] = options->month_names[i];
    return given;
}

wks_sheet* NewLibrarySheet(const wks_options* options) {
    wks_allocator allocator{DefaultAllocate, DefaultRelease, nullptr};
    if (options != nullptr && options->allocator != nullptr) allocator = *options->allocator;
    auto* sheet = static_cast<wks_sheet*>(allocator.allocate(allocator.user, sizeof(wks_sheet)));
    if (sheet == nullptr) return nullptr;
    std::memset(sheet, 0, sizeof(*sheet));
    sheet->allocator = allocator;
    sheet->source.fd = -1;
    sheet->texts = &sheet->sheetTexts;
    sheet->ended = WKS_OK;
    SetUnstyledRecord(sheet);
    BindServices(sheet);
    return sheet;
}

void FreeLibrarySheet(wks_sheet* sheet) {
    if (sheet->context != nullptr) CloseAndFreeSheet(sheet->context);
    CloseSource(&sheet->source);
    ArenaRelease(sheet, &sheet->cellTexts);
    ArenaRelease(sheet, &sheet->sheetTexts);
    LibraryRelease(sheet, sheet->lengths);
    ReleaseStyleRecords(sheet);
    const wks_allocator allocator = sheet->allocator;
    allocator.release(allocator.user, sheet);
}

// What the header scan's end means for the caller, before the memory and the reads have
// had their say.
wks_status StatusOfHeader(HeaderEnd end) {
    switch (end) {
    case HeaderEnd::FirstCell:
    case HeaderEnd::DataEnded: return WKS_OK;
    case HeaderEnd::EndOfFileRecord: return WKS_EMPTY_SHEET;
    case HeaderEnd::Refused:
    case HeaderEnd::NoFirstRecord: return WKS_NOT_WORKS_SHEET;
    case HeaderEnd::StreamRefused: break;
    }
    return WKS_IO_ERROR;
}

// The shared open, the locale, then the sheet's information.
wks_status OpenInto(wks_sheet* sheet, const wks_options* options) {
    sheet->context =
        NewSheet(&sheet->services, &sheet->stream, LibraryTextAllocator(), LibraryTextUser(sheet));
    if (sheet->context == nullptr) return WKS_OUT_OF_MEMORY;
    // The cells' styles are read from the sheet, not copied into each element first.
    sheet->context->styleLeftInSheet = true;
    sheet->context->numberTextBuffer = sheet->numberText;
    sheet->context->skipNumberTexts =
        options != nullptr && (options->flags & WKS_SKIP_NUMBER_TEXTS) != 0;
    if (options != nullptr && options->part_count > 1) {
        sheet->context->partCount = options->part_count;
        sheet->context->partIndex = options->part_index;
        sheet->context->partBlock =
            options->part_block != 0 ? options->part_block : WKS_PART_BLOCK_RECORDS;
    }
    const HeaderEnd end = ReadSheetHeader(sheet->context);
    wks_status status = FailureOr(sheet, StatusOfHeader(end));
    if (status == WKS_NOT_WORKS_SHEET) {
        gOpenRefusal = end == HeaderEnd::Refused ? WKS_REFUSAL_VERSION : WKS_REFUSAL_NO_RECORDS;
    }
    if (status != WKS_OK && status != WKS_EMPTY_SHEET) return status;
    SetLocale(sheet->context, LocaleOf(options));
    if (sheet->outOfMemory) return WKS_OUT_OF_MEMORY;
    sheet->texts = &sheet->cellTexts;
    const wks_status read = FailureOr(sheet, ReadSheetInformation(sheet));
    if (read != WKS_OK) return read;
    // A sheet whose data end before any cell, cleanly, holds no cell either.
    if (!sheet->cellPending && sheet->ended == WKS_END) status = WKS_EMPTY_SHEET;
    return status;
}

wks_status Open(wks_sheet* sheet, const wks_options* options, wks_sheet** out) {
    const wks_status status = OpenInto(sheet, options);
    if (status == WKS_OK || status == WKS_EMPTY_SHEET) {
        *out = sheet;
        return status;
    }
    if (status == WKS_IO_ERROR)
        gOpenErrno = sheet->source.failure != 0 ? sheet->source.failure : EIO;
    FreeLibrarySheet(sheet);
    return status;
}

// Every open: the arguments checked (sourceGiven: the source's own argument is sound), the
// sheet made, its source set up by setUp (0, or the error number of a failure), the shared
// open.
template <typename SetUp>
wks_status OpenFrom(bool sourceGiven, const wks_options* options, wks_sheet** out, SetUp setUp) {
    ResetOpenReport();
    if (out == nullptr) return WKS_BAD_ARGUMENT;
    *out = nullptr;
    if (!sourceGiven || !ValidOptions(options)) return WKS_BAD_ARGUMENT;
    wks_sheet* sheet = NewLibrarySheet(options);
    if (sheet == nullptr) return WKS_OUT_OF_MEMORY;
    const int failure = setUp(&sheet->source);
    if (failure != 0) {
        FreeLibrarySheet(sheet);
        gOpenErrno = failure;
        return failure == ENOMEM ? WKS_OUT_OF_MEMORY : WKS_IO_ERROR;
    }
    return Open(sheet, options, out);
}

} // namespace

extern "C" {

WKS_API void wks_options_init(wks_options* options) {
    if (options == nullptr) return;
    std::memset(options, 0, sizeof(*options));
    options->size = sizeof(wks_options);
}

WKS_API wks_status wks_open_path(const char* path, const wks_options* options, wks_sheet** out) {
    return OpenFrom(path != nullptr, options, out,
                    [path](ByteSource* source) { return OpenPathSource(source, path); });
}

WKS_API wks_status wks_open_fd(int fd, const wks_options* options, wks_sheet** out) {
    return OpenFrom(fd >= 0, options, out, [fd](ByteSource* source) {
        DescriptorSource(source, fd);
        return 0;
    });
}

WKS_API wks_status wks_open_read(wks_read_fn read, void* user, const wks_options* options,
                                 wks_sheet** out) {
    return OpenFrom(read != nullptr, options, out, [read, user](ByteSource* source) {
        CallbackSource(source, read, user);
        return 0;
    });
}

WKS_API int wks_open_errno(void) { return gOpenErrno; }

WKS_API wks_refusal wks_open_refusal(void) { return gOpenRefusal; }

WKS_API void wks_close(wks_sheet* sheet) {
    if (sheet != nullptr) FreeLibrarySheet(sheet);
}

} // extern "C"
