/*
 * Gives a sheet's cells either held whole or through a reading made for one frame or xlsx file.
 * The constructor opens the sheet to copy its settings; reading() hands that opened sheet to its
 * first taker, unless guessing the code page has used it up, and opens the source anew for the
 * others. mutex_ guards the choice: withReading() drops it early for a rereadable source, while
 * whole() keeps it until the cells are held.
 */
#include "cells/lazy_sheet.h"

#include "cells/code_page_sample.h"

#include <new>
#include <stdexcept>

#include "python_thread.h"
#include "source/read_errors.h"

namespace wkspy {

LazySheet::LazySheet(std::shared_ptr<SheetSource> source, const std::optional<std::string>& locale,
                     std::optional<wkscat::CodePage> codePage)
    : source_(std::move(source)), options_(locale),
      codePage_(codePage ? std::move(*codePage) : wkscat::CodePage::Windows1252()) {
    source_->keepStreamBytes();
    WithoutGil([&] {
        opened_ =
            std::make_unique<OpenSheet>(std::make_unique<InputBytes>(source_), options_.options());
        const wks_sheet_info& info = opened_->info();
        info_ = info;
        // The tables are copied while opened_ lives and info_'s pointers cleared afterwards, since
        // info_ outlasts that reading.
        columnWidths_.assign(info.column_widths, info.column_widths + info.column_width_count);
        rowHeights_.assign(info.row_heights, info.row_heights + info.row_height_count);
        info_.column_widths = nullptr;
        info_.row_heights = nullptr;
        empty_ = opened_->empty();
        if (!codePage) {
            // The reading that guesses is used up: the cells come from another. A stream's
            // is read to its end, which keeps its bytes for that one.
            codePage_ = GuessedCodePage(*opened_, !source_->rereadable());
            opened_.reset();
        }
    });
}

bool LazySheet::streamsFrames() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // For a stream this holds only until its first reading is taken; a rereadable source goes on
    // streaming until whole() has held the cells.
    return whole_ == nullptr && (source_->rereadable() || opened_ != nullptr);
}

bool LazySheet::hasWhole() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return whole_ != nullptr;
}

std::unique_ptr<OpenSheet> LazySheet::reading() {
    if (opened_ != nullptr) {
        source_->checkUnchanged();
        // The move leaves opened_ null, so the next call opens the source again.
        return std::move(opened_);
    }
    return std::make_unique<OpenSheet>(std::make_unique<InputBytes>(source_), options_.options());
}

template <bool OrHeld, typename Use> auto LazySheet::withReading(Use&& use) {
    std::unique_lock<std::mutex> lock(mutex_);
    if constexpr (OrHeld) {
        // Another thread made the held cells meanwhile: the frame comes from them.
        if (whole_ != nullptr) return decltype(use(std::declval<OpenSheet&>())){};
    }
    // Taken under the lock, so that two threads cannot both get opened_.
    std::unique_ptr<OpenSheet> sheet = reading();
    if (source_->rereadable()) lock.unlock();
    return use(*sheet);
}

WholeSheet& LazySheet::whole() {
    return *WithoutGil([this] {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A second caller waits for the first one's reading and then finds whole_ set. If the
        // reading throws, whole_ stays null and the next call reads again.
        if (whole_ == nullptr) whole_ = ReadWholeSheet(*reading(), codePage_);
        return whole_.get();
    });
}

std::unique_ptr<FrameSlots> LazySheet::frameSlots(uint32_t headerRow) {
    return WithoutGil([&] {
        try {
            return withReading<true>([&](OpenSheet& sheet) {
                auto slots = std::make_unique<FrameSlots>(info_, headerRow, codePage_);
                slots->read(sheet);
                return slots;
            });
        } catch (const std::bad_alloc&) {
            throw OutOfMemory("out of memory");
        }
    });
}

wksxlsx::XlsxResult LazySheet::writeXlsx(const std::string& sheetName, const std::string& path,
                                         ForeignSigns& foreign) {
    return WithoutGil([&] {
        return withReading<false>([&](OpenSheet& sheet) {
            wksxlsx::XlsxSettings settings =
                wksxlsx::SettingsFor(options_.options(), sheetName, codePage_);
            // Counts the cells outside the extent while the sheet is being written, so that the
            // foreign signs need no second pass over it.
            settings.cellRead = [&](const wks_cell& cell) {
                foreign.add(info_, cell.column, cell.row);
                return true;
            };
            wksxlsx::XlsxResult result = wksxlsx::WriteSheetAsXlsx(sheet.sheet(), settings, path);
            // A cut stream is written as every other output takes it: its cells before the cut.
            if (result.readStatus == WKS_END || result.readStatus == WKS_CUT_STREAM) sheet.ended();
            if (result.outcome == wksxlsx::XlsxOutcome::ReadFailed) {
                sheet.throwFailure(result.readStatus, result.readErrno);
            }
            return result;
        });
    });
}

} // namespace wkspy
