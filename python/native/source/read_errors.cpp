/*
 * Maps a libwks status to an exception, using what InputBytes recorded to tell apart the causes of
 * an I/O error.
 */
#include "source/read_errors.h"

#include <cstring>

namespace wkspy {

void ThrowForStatus(wks_status status, int errorNumber, const InputBytes& input) {
    switch (status) {
    case WKS_NOT_WORKS_SHEET:
        throw NotAWorksSheet(std::string("the reader cannot open it: ") +
                             wks_status_message(status));
    case WKS_IO_ERROR:
        // The recorded causes come before errno: an interrupted read also left EINTR and an
        // overlong one EFBIG, which would otherwise surface as plain system errors.
        input.throwIfInterrupted();
        if (input.overlong()) {
            throw UnreadableSource("cannot read it: longer than the " +
                                   std::to_string(kMaxInputBytes >> 20) + " MiB an input may have");
        }
        if (input.outOfMemory()) throw OutOfMemory("out of memory");
        if (errorNumber == 0) throw UnreadableSource("cannot read it");
        throw UnreadableSource(std::strerror(errorNumber), errorNumber);
    case WKS_OUT_OF_MEMORY: throw OutOfMemory("out of memory");
    default: break;
    }
    throw std::logic_error(std::string("libwks: ") + wks_status_name(status));
}

} // namespace wkspy
