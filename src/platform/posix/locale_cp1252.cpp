#include "platform/posix/locale_cp1252.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "resources/windows_1252.h"

namespace wks {

namespace {

// Code points decoded from one value. A setting is read into a 128-byte buffer and each
// character gives at most one byte, so more could never reach the module.
constexpr size_t kMaxCharacters = 128;
constexpr size_t kBytesPerCodePoint = 4;

constexpr char32_t kNoBreakSpace = 0x00A0;
// Windows' own French settings separate thousands with the no-break space, where the
// locales now give the narrow one.
constexpr char32_t kNarrowNoBreakSpace = 0x202F;
constexpr char32_t kThinSpace = 0x2009;

// The Windows-1252 byte of a code point, or -1 when it has none.
int ByteOf(char32_t c) {
    if (c == kNarrowNoBreakSpace || c == kThinSpace) c = kNoBreakSpace;
    if (c != 0 && (c < 0x80 || (c >= 0xA0 && c <= 0xFF))) return static_cast<int>(c);
    for (unsigned i = 0; i < kWindows1252HighCount; ++i) {
        if (kWindows1252High[i] == c && c != 0) return kWindows1252HighFirst + static_cast<int>(i);
    }
    return -1;
}

struct Decoded {
    size_t count = 0;
    bool stopped = false; // a character that could not be decoded follows the last one
};

// The value's leading 7-bit bytes as code points, up to kMaxCharacters.
Decoded DecodeAscii(const char* value, char32_t* out) {
    Decoded decoded;
    size_t& n = decoded.count;
    while (n < kMaxCharacters && value[n] != '\0' && static_cast<unsigned char>(value[n]) < 0x80) {
        out[n] = static_cast<unsigned char>(value[n]);
        ++n;
    }
    decoded.stopped = n < kMaxCharacters && value[n] != '\0';
    return decoded;
}

bool IsAscii(const char* value) {
    for (; *value != '\0'; ++value) {
        if (static_cast<unsigned char>(*value) >= 0x80) return false;
    }
    return true;
}

// The value's leading characters as code points, up to the first that cannot be decoded.
// The 7-bit bytes are the only ones whose meaning every character set shares: a value of
// them alone (the C locale's, most separators and designators) is taken as it is, without
// opening a converter, which loads the character set's module; and a character set iconv
// does not know leaves them alone.
Decoded Decode(const char* value, const char* codeset, char32_t* out) {
    if (IsAscii(value)) return DecodeAscii(value, out);
    Decoded decoded;
    iconv_t cd = iconv_open("UTF-32LE", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return DecodeAscii(value, out);
    unsigned char bytes[kMaxCharacters * kBytesPerCodePoint];
    char* in = const_cast<char*>(value);
    size_t inLeft = std::strlen(value);
    char* outPosition = reinterpret_cast<char*>(bytes);
    size_t outLeft = sizeof bytes;
    // Stops at an invalid or incomplete sequence or a full buffer; what came before stands.
    // A full buffer is no fault: the characters beyond it could not reach the module.
    if (iconv(cd, &in, &inLeft, &outPosition, &outLeft) == static_cast<size_t>(-1)) {
        decoded.stopped = errno != E2BIG;
    }
    iconv_close(cd);
    decoded.count = (sizeof bytes - outLeft) / kBytesPerCodePoint;
    for (size_t i = 0; i < decoded.count; ++i) {
        const unsigned char* b = bytes + i * kBytesPerCodePoint;
        out[i] = static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 |
                                       static_cast<uint32_t>(b[3]) << 24);
    }
    return decoded;
}

} // namespace

uint32_t LocaleValueToWindows1252(const char* value, const char* codeset, bool whole, char* buffer,
                                  uint32_t size) {
    if (size == 0) return 0;
    buffer[0] = '\0';
    if (value == nullptr || value[0] == '\0') return 0;
    char32_t characters[kMaxCharacters];
    const Decoded decoded = Decode(value, codeset != nullptr ? codeset : "", characters);
    bool missing = decoded.stopped;
    uint32_t length = 0;
    for (size_t i = 0; i < decoded.count && length < size - 1; ++i) {
        const int byte = ByteOf(characters[i]);
        if (byte < 0) {
            missing = true;
            break;
        }
        buffer[length++] = static_cast<char>(byte);
    }
    if (whole && missing) length = 0;
    buffer[length] = '\0';
    return length;
}

} // namespace wks
