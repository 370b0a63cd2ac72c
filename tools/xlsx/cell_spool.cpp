#include "cell_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "xlsxwriter.h"

namespace wksxlsx {

namespace {

// A cell in the file: this head, then its text's bytes and a NUL, so that a text handed back
// from the gathered bytes is a C string as libxlsxwriter takes it.
struct Head {
    uint32_t row;
    uint32_t column;
    uint32_t style;
    uint32_t textLength;
    double number;
    uint8_t put;
    uint8_t unused[7];
};
static_assert(sizeof(Head) == 32, "no padding of its own");

Head HeadOf(const SpooledCell& cell) {
    Head head{};
    head.row = cell.row;
    head.column = cell.column;
    head.style = cell.style;
    head.textLength = static_cast<uint32_t>(cell.text.size());
    head.number = cell.number;
    head.put = static_cast<uint8_t>(cell.put);
    return head;
}

SpooledCell CellOf(const Head& head, std::string_view text) {
    return {head.row, head.column, static_cast<Put>(head.put), head.style, head.number, text};
}

bool ReadExactly(std::FILE* file, void* to, size_t size) {
    if (size == 0) return true;
    if (std::fread(to, 1, size, file) == size) return true;
    if (!std::ferror(file)) errno = EIO; // shorter than what was written
    return false;
}

} // namespace

CellSpool::~CellSpool() {
    if (file_ != nullptr) std::fclose(file_);
}

bool CellSpool::open() {
    // libxlsxwriter's own temporary files go to the same place.
    file_ = lxw_tmpfile(nullptr);
    return file_ != nullptr;
}

bool CellSpool::add(const SpooledCell& cell) {
    if (count_ > 0 && cell.row < lastRow_) inRowOrder_ = false;
    lastRow_ = cell.row;
    const Head head = HeadOf(cell);
    if (std::fwrite(&head, sizeof head, 1, file_) != 1) return false;
    if (std::fwrite(cell.text.data(), 1, cell.text.size(), file_) != cell.text.size() ||
        std::fputc('\0', file_) == EOF) {
        return false;
    }
    ++count_;
    bytes_ += sizeof head + cell.text.size() + 1;
    return true;
}

bool CellSpool::replay(const std::function<void(const SpooledCell&)>& visit) {
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
    return inRowOrder_ ? replayInOrder(visit) : replayGathered(visit);
}

bool CellSpool::replayInOrder(const std::function<void(const SpooledCell&)>& visit) {
    std::string text;
    for (uint64_t i = 0; i < count_; ++i) {
        Head head;
        if (!ReadExactly(file_, &head, sizeof head)) return false;
        text.resize(head.textLength + 1);
        if (!ReadExactly(file_, text.data(), text.size())) return false;
        visit(CellOf(head, std::string_view(text.data(), head.textLength)));
    }
    return true;
}

bool CellSpool::replayGathered(const std::function<void(const SpooledCell&)>& visit) {
    std::vector<char> bytes(bytes_);
    if (!ReadExactly(file_, bytes.data(), bytes.size())) return false;
    struct Place {
        uint32_t row;
        uint64_t at;
    };
    std::vector<Place> places;
    places.reserve(count_);
    for (uint64_t at = 0; at < bytes.size();) {
        Head head;
        std::memcpy(&head, bytes.data() + at, sizeof head);
        places.push_back({head.row, at});
        at += sizeof head + head.textLength + 1;
    }
    // Stable: the cells of a row keep their delivery order, so that of two at one position
    // the later one is written last and wins.
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.row < b.row; });
    for (const Place& place : places) {
        Head head;
        std::memcpy(&head, bytes.data() + place.at, sizeof head);
        visit(
            CellOf(head, std::string_view(bytes.data() + place.at + sizeof head, head.textLength)));
    }
    return true;
}

} // namespace wksxlsx
