/*
 * Runs the reader on a sheet held in memory: the constructor fills the interface table, open
 * creates an instance on the test heap and stream, and readAll gathers what the session delivers
 * until close.
 */
#include "sheet_session.h"

extern "C" void WKS_CALL tprGetSSReaderInterface(WksReaderInterface* table);

namespace wkstest {

SheetSession::SheetSession(std::vector<uint8_t> file) : stream(std::move(file)) {
    tprGetSSReaderInterface(&api);
}

SheetSession::~SheetSession() { close(); }

bool SheetSession::open() {
    // An instance already present is kept, so a test may create it before calling open.
    if (instance == nullptr && !session_.create(stream.stream(), heap.services())) return false;
    return session_.open(texts.user(), texts.function());
}

std::vector<Delivered> SheetSession::readAll(size_t limit) {
    std::vector<Delivered> out;
    if (sheet == nullptr) return out;
    WksOutputElement element;
    session_.read(
        element,
        [&](const WksOutputElement& e) {
            Delivered d;
            d.element = e;
            if (e.kind == WKS_ELEMENT_CELL && e.cell.text != nullptr) {
                // Tells an empty text, flagged true, from a null one, which leaves the flag false.
                d.hasText = true;
                d.text = e.cell.text;
            }
            out.push_back(d);
        },
        limit, 0);
    return out;
}

void SheetSession::close() { session_.destroy(); }

std::vector<Delivered> CellsOf(const std::vector<Delivered>& elements) {
    std::vector<Delivered> cells;
    for (const Delivered& d : elements) {
        // Copies the matches in delivery order; the input stays whole.
        if (d.element.kind == WKS_ELEMENT_CELL) cells.push_back(d);
    }
    return cells;
}

} // namespace wkstest
