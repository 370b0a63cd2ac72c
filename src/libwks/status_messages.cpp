// The statuses' names and sentences, in one table indexed by the status.
#include <cstddef>

#include "wks.h"

namespace {

struct StatusText {
    wks_status status;
    const char* name;
    const char* message;
};

// A status's value is its row number, so a new status needs its row at that same position, and a
// reordered enum needs the rows reordered with it.
constexpr StatusText kStatusTexts[] = {
    {WKS_OK, "WKS_OK", "success"},
    {WKS_END, "WKS_END", "no more cells"},
    {WKS_EMPTY_SHEET, "WKS_EMPTY_SHEET", "the sheet holds no cells"},
    {WKS_NOT_WORKS_SHEET, "WKS_NOT_WORKS_SHEET",
     "not a Works sheet (a version the reader does not read, or no records)"},
    {WKS_IO_ERROR, "WKS_IO_ERROR", "the file could not be read"},
    {WKS_OUT_OF_MEMORY, "WKS_OUT_OF_MEMORY", "out of memory"},
    {WKS_CUT_STREAM, "WKS_CUT_STREAM", "the data end inside a record (the file is cut short)"},
    {WKS_BAD_ARGUMENT, "WKS_BAD_ARGUMENT", "a bad argument"},
};

constexpr size_t kStatusCount = sizeof(kStatusTexts) / sizeof(kStatusTexts[0]);

// Runs at compile time through the static_assert below: a row at index 3 whose status is not 3
// stops the build, so Find can index without searching.
constexpr bool RowsInOrder() {
    for (size_t i = 0; i < kStatusCount; ++i) {
        if (static_cast<size_t>(kStatusTexts[i].status) != i) return false;
    }
    return true;
}
static_assert(RowsInOrder(), "the table is indexed by the status");

// Null for a value outside the table. The cast makes a negative value a huge index, so the one
// comparison covers both ends.
const StatusText* Find(wks_status status) {
    const auto index = static_cast<size_t>(status);
    return index < kStatusCount ? &kStatusTexts[index] : nullptr;
}

} // namespace

extern "C" {

// Never null, even for an unknown status; the text is a constant the caller must not free.
WKS_API const char* wks_status_message(wks_status status) {
    const StatusText* text = Find(status);
    return text != nullptr ? text->message : "an unknown status";
}

WKS_API const char* wks_status_name(wks_status status) {
    const StatusText* text = Find(status);
    return text != nullptr ? text->name : "WKS_UNKNOWN_STATUS";
}

} // extern "C"
