/*
 * Maps each reading result to its exception, or to a plain return.
 */
#include "read_errors.h"

namespace wkspy {

void ThrowUnlessConverted(wkscat::SessionResult result, const std::string& error, int errorNumber) {
    // The switch has no default, so compilers can warn of an unhandled result.
    switch (result) {
    case wkscat::SessionResult::Converted: return;
    case wkscat::SessionResult::Refused: throw NotAWorksSheet(error);
    case wkscat::SessionResult::Unreadable: throw UnreadableSource(error, errorNumber);
    case wkscat::SessionResult::OutOfMemory: throw OutOfMemory(error);
    }
    throw std::logic_error("unknown reading result");
}

} // namespace wkspy
