// The five cell handlers.
#include "elements/cell_records.h"

#include <cstring>

#include "base/assert.h"
#include "elements/apply_cell_style.h"
#include "elements/cell_value_text.h"
#include "records/record_reader.h"
#include "records/record_table.h"
#include "records/record_view.h"
#include "sheet/dup_text.h"

namespace wks {

namespace {

// Body offsets from the record's first byte.
constexpr uint32_t kColumnOffset = 4;
constexpr uint32_t kRowOffset = 6;
constexpr uint32_t kStyleOffset = 8;
constexpr uint32_t kValueOffset = 10;

// The width handed to the formatter for a column whose stored width is 0.
constexpr int32_t kZeroWidthColumn = 32;

// Alignment groups and the defaults each kind of cell fills into an empty group.
constexpr uint16_t kVerticalMask = 0x03;
constexpr uint16_t kHorizontalMask = 0x0C;
constexpr uint16_t kUpperMask = 0xF0;
constexpr uint16_t kDefaultVertical = 0x02;
constexpr uint16_t kLeft = 0x0C;
constexpr uint16_t kRight = 0x08;
constexpr uint16_t kTextGeneral = 0x80;

// The texts of a formula whose value is one of the two error marks.
constexpr char kNotAvailable[] = "N/A ";
constexpr char kError[] = "ERR ";

void AddAlignDefaults(WksCell* cell, uint16_t horizontal, bool textDefault) {
    uint16_t flags = cell->alignFlags;
    if ((flags & kVerticalMask) == 0) flags |= kDefaultVertical;
    if ((flags & kHorizontalMask) == 0) flags |= horizontal;
    if (textDefault && (flags & kUpperMask) == 0) flags |= kTextGeneral;
    cell->alignFlags = flags;
}

// Column, row and style, shared by every cell record.
void StartCell(WksSheet* context, WksCell* cell, const RecordView& record) {
    cell->column = record.u8(kColumnOffset) + 1u;
    cell->row = record.u16(kRowOffset) + 1u;
    ApplyCellStyle(context, cell, record.u16(kStyleOffset));
}

// The value of a cell that holds a double, then its text.
CellOutcome FormatAndFinish(WksSheet* context, WksCell* cell, CellKind kind, double value) {
    context->cellValue = {kind, value};
    SetCellValueText(context, cell, value, FormatterWidth(context, cell->column));
    ConsumeRecord(context);
    return CellOutcome::Element;
}

// Joins one continuation of the text just read, when the next record is one for the same
// cell; leaves any other record current for the stream to read next.
void JoinContinuation(WksSheet* context, WksCell* cell) {
    if (NextRecord(context) == RecordRead::EndOfData) return;
    const uint32_t type = context->recordType;
    if (type != kTextContinuationType && type != kTextContinuation2Type) return;
    RecordView record(context);
    if (BodyTooShort(context)) return;
    if (record.u8(kColumnOffset) + 1u != cell->column || record.u16(kRowOffset) + 1u != cell->row) {
        return;
    }
    const uint32_t firstLength = static_cast<uint32_t>(std::strlen(cell->text));
    const uint32_t moreLength = record.textLength(kValueOffset);
    auto* joined = static_cast<char*>(
        context->textAlloc(context->textAllocUser, 0, firstLength + moreLength + 1, 0));
    if (joined != nullptr) {
        std::memcpy(joined, cell->text, firstLength);
        record.copy(kValueOffset, moreLength, joined + firstLength);
        joined[firstLength + moreLength] = '\0';
        cell->text = joined;
    }
    ConsumeRecord(context);
}

// A record too short for its fields: consumed, no element.
CellOutcome Decline(WksSheet* context) {
    ConsumeRecord(context);
    return CellOutcome::NoElement;
}

// The start shared by the two cells that hold a double: head, style, the right-aligned
// defaults, and the value's eight bytes as the file stores them.
WksCell* StartDoubleCell(WksSheet* context, WksOutputElement* element, uint8_t bytes[8]) {
    WksCell* cell = &element->cell;
    RecordView record(context);
    StartCell(context, cell, record);
    AddAlignDefaults(cell, kRight, false);
    record.copy(kValueOffset, 8, bytes);
    return cell;
}

bool IsSpecial(const uint8_t b[8]) { return (b[6] & 0xF0) == 0xF0 && (b[7] & 0x7F) == 0x7F; }

// The handlers take a cell's double through these, stored rather than returned: 32-bit x86
// returns a double on the x87 stack, and loading a signalling NaN there makes it quiet, so
// the typed value would no longer be the file's bits. Marked inline: the fortified builds'
// checked form of its copies made the compiler keep it a call of its own, made on every
// cell that holds a double, where the plain build folds it into the handler.
inline void StoreDouble(const WksSheet* context, const uint8_t bytes[8], double* out) {
    // The order is the host's, fixed for the sheet: test it once, not once a byte.
    if (context->swapDoubles == 0) {
        std::memcpy(out, bytes, sizeof(*out));
        return;
    }
    uint8_t host[8];
    for (uint32_t i = 0; i < 8; ++i) host[i] = bytes[7 - i];
    std::memcpy(out, host, sizeof(*out));
}

void StoreCompactNumber(const WksSheet* context, uint32_t v, double* out) {
    if (v & 2u) {
        // Arithmetic shift of the signed word, sign kept.
        const int32_t signedValue = static_cast<int32_t>(v);
        *out = static_cast<double>(signedValue >> 2);
    } else {
        // The word is the upper half of a double whose lower half is zero, in the host's
        // own order: the last four bytes of a little-endian double, the first four of a
        // big-endian one.
        const uint32_t upper = v & ~3u;
        uint8_t bytes[8] = {};
        std::memcpy(bytes + (context->swapDoubles ? 0 : 4), &upper, sizeof(upper));
        std::memcpy(out, bytes, sizeof(*out));
    }
    if (v & 1u) *out /= 100.0;
}

} // namespace

CellOutcome ReadBlankCell(WksSheet* context, WksOutputElement* element) {
    if (BodyTooShort(context)) return Decline(context);
    WksCell* cell = &element->cell;
    StartCell(context, cell, RecordView(context));
    AddAlignDefaults(cell, kLeft, false);
    cell->text = nullptr;
    context->cellValue = {CellKind::Blank, 0.0};
    ConsumeRecord(context);
    return CellOutcome::Element;
}

CellOutcome ReadNumberCell(WksSheet* context, WksOutputElement* element) {
    if (BodyTooShort(context)) return Decline(context);
    uint8_t bytes[8];
    WksCell* cell = StartDoubleCell(context, element, bytes);
    double value;
    StoreDouble(context, bytes, &value);
    return FormatAndFinish(context, cell, CellKind::Number, value);
}

CellOutcome ReadTextCell(WksSheet* context, WksOutputElement* element) {
    if (BodyTooShort(context)) return Decline(context);
    WksCell* cell = &element->cell;
    RecordView record(context);
    StartCell(context, cell, record);
    AddAlignDefaults(cell, kLeft, true);
    context->cellValue = {CellKind::Text, 0.0};
    const uint32_t length = record.textLength(kValueOffset);
    if (length == 0) {
        cell->text = nullptr;
        ConsumeRecord(context);
        return CellOutcome::Element;
    }
    cell->text = DupTextN(context, record.textAt(kValueOffset), length);
    ConsumeRecord(context);
    if (cell->text == nullptr) return CellOutcome::NoElement;
    JoinContinuation(context, cell);
    return CellOutcome::Element;
}

CellOutcome ReadFormulaCell(WksSheet* context, WksOutputElement* element) {
    if (BodyTooShort(context)) return Decline(context);
    uint8_t bytes[8];
    WksCell* cell = StartDoubleCell(context, element, bytes);
    // The marks are read from the file's own bytes, whatever the host's byte order.
    if (IsSpecial(bytes)) {
        CellOutcome status = CellOutcome::NoElement;
        if (bytes[7] & 0x80) {
            cell->text = DupText(context, kNotAvailable);
            context->cellValue = {CellKind::NotAvailable, 0.0};
            status = CellOutcome::Element;
        } else if ((bytes[0] | bytes[1] | bytes[2] | bytes[3] | bytes[4] | bytes[5]) == 0 &&
                   (bytes[6] & 0x0F) == 0) {
            cell->text = DupText(context, kError);
            context->cellValue = {CellKind::Error, 0.0};
            status = CellOutcome::Element;
        }
        ConsumeRecord(context);
        return status;
    }
    double value;
    StoreDouble(context, bytes, &value);
    return FormatAndFinish(context, cell, CellKind::Formula, value);
}

CellOutcome ReadCompactNumberCell(WksSheet* context, WksOutputElement* element) {
    if (BodyTooShort(context)) return Decline(context);
    WksCell* cell = &element->cell;
    RecordView record(context);
    StartCell(context, cell, record);
    double value;
    StoreCompactNumber(context, record.u32(kValueOffset), &value);
    AddAlignDefaults(cell, kRight, false);
    return FormatAndFinish(context, cell, CellKind::Number, value);
}

int32_t FormatterWidth(const WksSheet* context, uint32_t column) {
    WKS_ASSERT(column >= 1 && column <= kColumnTableSize);
    // A cell's column is its record's column byte plus one, so every one has its slot.
    static_assert(kColumnTableSize > UINT8_MAX, "a slot for every column byte");
    const uint32_t width = context->columnWidths[column - 1];
    return width == 0 ? kZeroWidthColumn : static_cast<int32_t>(width);
}

double DecodeCompactNumber(const WksSheet* context, uint32_t v) {
    double value;
    StoreCompactNumber(context, v, &value);
    return value;
}

double ReadDouble(const WksSheet* context, const uint8_t bytes[8]) {
    double value;
    StoreDouble(context, bytes, &value);
    return value;
}

} // namespace wks
