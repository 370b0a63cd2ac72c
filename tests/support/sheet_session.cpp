/*
 * Drives the reader module's function table, filled in by the constructor, over an in-memory file.
 * open() comes first: without a sheet, readAll() returns an empty vector. close() releases the
 * sheet before its instance and may be called twice.
 */
#include "sheet_session.h"

#include <cstring>

extern "C" void WKS_CALL tprGetSSReaderInterface(WksReaderInterface* table);

namespace wkstest {

SheetSession::SheetSession(std::vector<uint8_t> file) : stream(std::move(file)) {
    tprGetSSReaderInterface(&api);
}

// The body runs before the members are destroyed, so heap, stream and texts still exist while the
// module lets go of them.
SheetSession::~SheetSession() { close(); }

bool SheetSession::open() {
    // An instance left by a failed OpenSheet is reused, so a second try repeats only that call.
    if (instance == nullptr) {
        instance = api.CreateInstance(0, 0, stream.stream(), heap.services(), 0, 0);
        if (instance == nullptr) return false;
    }
    sheet = api.OpenSheet(instance, texts.user(), 0, texts.function(), 0);
    return sheet != nullptr;
}

std::vector<Delivered> SheetSession::readAll(size_t limit) {
    std::vector<Delivered> out;
    while (sheet != nullptr && out.size() < limit) {
        Delivered d;
        std::memset(&d.element, 0, sizeof(d.element));
        if (api.ReadElement(sheet, &d.element) != 0) break;
        if (d.element.kind == WKS_ELEMENT_CELL && d.element.cell.text != nullptr) {
            d.hasText = true;
            d.text = d.element.cell.text;
        }
        out.push_back(d);
    }
    return out;
}

void SheetSession::close() {
    if (sheet != nullptr) {
        api.CloseSheet(sheet);
        sheet = nullptr;
    }
    if (instance != nullptr) {
        api.DestroyInstance(instance);
        instance = nullptr;
    }
}

std::vector<Delivered> CellsOf(const std::vector<Delivered>& elements) {
    std::vector<Delivered> cells;
    for (const Delivered& d : elements) {
        if (d.element.kind == WKS_ELEMENT_CELL) cells.push_back(d);
    }
    return cells;
}

} // namespace wkstest
