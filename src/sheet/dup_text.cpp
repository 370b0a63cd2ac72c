/*
 * Measures a text if needed, then allocates, copies and terminates it in one shared routine.
 */
#include "sheet/dup_text.h"

#include <cstring>

#include "base/short_copy.h"

namespace wks {

const char* DupTextN(WksSheet* context, const char* text, uint32_t length) {
    // The extra byte holds the terminator: "Hello" asks for 6, an empty text for 1.
    auto* copy = static_cast<char*>(context->textAlloc(context->textAllocUser, 0, length + 1, 0));
    if (copy == nullptr) return nullptr;
    CopyShort(copy, text, length);
    copy[length] = '\0';
    return copy;
}

const char* DupText(WksSheet* context, const char* text) {
    return DupTextN(context, text, static_cast<uint32_t>(std::strlen(text)));
}

} // namespace wks
