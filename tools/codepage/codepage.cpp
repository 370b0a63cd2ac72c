#include "codepage.h"

#include <cctype>
#include <cstdint>

#include "cp1252.h"
#include "file_name.h"
#include "utf8.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace wkscat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned kWindows1252 = 1252;
constexpr unsigned kUtf8 = 65001;
constexpr unsigned kUsAscii = 20127;
constexpr unsigned kIsoBase = 28590; // iso-8859-N is code page 28590 + N
constexpr unsigned kLargestCodePage = 65535;
// The longest byte sequence of one character in any code page (UTF-8 and GB18030).
constexpr size_t kLongestCharacter = 4;
// iconv's output is taken in pieces of this size; any one character fits many times over.
constexpr size_t kChunkBytes = 256;

std::string Lower(std::string_view name) {
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The number in text when it is nothing but decimal digits naming a code page, else 0.
unsigned Digits(std::string_view text) {
    if (text.empty() || text.size() > 5) return 0;
    unsigned n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n <= kLargestCodePage ? n : 0;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The code page number of a name both targets take, 0 for any other name.
unsigned NumberOf(const std::string& lower) {
    for (const std::string_view prefix : {"cp", "windows-", "ibm", ""}) {
        if (StartsWith(lower, prefix)) {
            if (const unsigned n = Digits(std::string_view(lower).substr(prefix.size()))) return n;
        }
    }
    for (const std::string_view prefix : {"iso-8859-", "iso8859-"}) {
        if (!StartsWith(lower, prefix)) continue;
        const unsigned part = Digits(std::string_view(lower).substr(prefix.size()));
        if ((part >= 1 && part <= 9) || part == 13 || part == 15) return kIsoBase + part;
    }
    if (lower == "koi8-r") return 20866;
    if (lower == "koi8-u") return 21866;
    if (lower == "utf-8" || lower == "utf8") return kUtf8;
    if (lower == "us-ascii" || lower == "ascii") return kUsAscii;
    return 0;
}

#if defined(_WIN32)

// Windows' own tables give a byte that some pages leave unassigned the control of the same
// number (the C1 controls in its ANSI pages and two DOS ones), and in US-ASCII the character
// of its low seven bits; here it is U+FFFD, as on Linux. Windows-1252 keeps its own table,
// and the ISO pages do assign the C1 controls.
bool UnassignedByte(unsigned number, unsigned byte, const wchar_t* wide, int length) {
    if (byte < 0x80) return false;
    if (number == kUsAscii) return true;
    const bool fills =
        number == 864 || number == 869 || number == 874 || (number >= 1250 && number <= 1258);
    return fills && byte <= 0x9F && length == 1 && static_cast<unsigned>(wide[0]) == byte;
}

// Some code pages refuse MB_ERR_INVALID_CHARS; they have no invalid sequences to report.
int ToWide(unsigned number, std::string_view bytes, wchar_t* out, int size) {
    const int length = static_cast<int>(bytes.size());
    int n = MultiByteToWideChar(number, MB_ERR_INVALID_CHARS, bytes.data(), length, out, size);
    if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        n = MultiByteToWideChar(number, 0, bytes.data(), length, out, size);
    }
    return n;
}

void AppendWide(std::string& out, const wchar_t* text, int length) {
    for (int i = 0; i < length; ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, c);
    }
}

#else

// iconv's names for the numbered code pages, tried in turn.
std::string IconvName(const std::string& lower, unsigned number, int attempt) {
    if (number == 0) return attempt == 0 ? lower : "";
    if (number == kUtf8) return attempt == 0 ? "UTF-8" : "";
    if (number > kIsoBase && number <= kIsoBase + 15) {
        return attempt == 0 ? "ISO-8859-" + std::to_string(number - kIsoBase) : "";
    }
    if (number == 20866) return attempt == 0 ? "KOI8-R" : "";
    if (number == 21866) return attempt == 0 ? "KOI8-U" : "";
    if (number == kUsAscii) return attempt == 0 ? "ASCII" : "";
    if (attempt == 0) return "CP" + std::to_string(number);
    if (attempt == 1) return "IBM" + std::to_string(number);
    return "";
}

class Iconv {
  public:
    explicit Iconv(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Decodes bytes onto out; each sequence iconv rejects, or leaves unfinished at the end,
    // becomes U+FFFD and decoding goes on after its first byte.
    void decode(std::string_view bytes, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char chunk[kChunkBytes];
        while (inLeft > 0) {
            char* o = chunk;
            size_t oLeft = sizeof chunk;
            const size_t result = iconv(cd_, &in, &inLeft, &o, &oLeft);
            out.append(chunk, sizeof chunk - oLeft);
            if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
            AppendUtf8(out, kReplacement);
            ++in;
            --inLeft;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* o = chunk;
        size_t oLeft = sizeof chunk;
        iconv(cd_, nullptr, nullptr, &o, &oLeft); // the closing shift of a stateful page
        out.append(chunk, sizeof chunk - oLeft);
    }

    // One byte alone: its text, U+FFFD when the page does not assign it, or nothing when
    // it opens a longer sequence.
    std::optional<std::string> single(unsigned char byte) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(byte)};
        char* i = in;
        size_t inLeft = 1;
        char chunk[kChunkBytes];
        char* o = chunk;
        size_t oLeft = sizeof chunk;
        if (iconv(cd_, &i, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) {
            if (errno == EINVAL) return std::nullopt;
            std::string replacement;
            AppendUtf8(replacement, kReplacement);
            return replacement;
        }
        // Pages whose letters may take a combining mark after them (cp1255, cp1258) hold
        // each letter back until the next byte or the end; this is the end.
        iconv(cd_, nullptr, nullptr, &o, &oLeft);
        return std::string(chunk, sizeof chunk - oLeft);
    }

  private:
    iconv_t cd_;
};

#endif

} // namespace

CodePage CodePage::Windows1252() {
    CodePage page;
    page.name_ = "cp1252";
    page.number_ = kWindows1252;
    return page;
}

std::optional<CodePage> CodePage::Open(std::string_view name, std::string& error) {
    CodePage page;
    page.name_ = std::string(name);
    const std::string lower = Lower(name);
    const unsigned number = NumberOf(lower);
    page.number_ = number;
    if (number == kWindows1252) return page;
    const std::string unknown = "the code page " + page.name_ + " is not known here";
#if defined(_WIN32)
    CPINFO info;
    if (number == 0 || !IsValidCodePage(number) || !GetCPInfo(number, &info)) {
        error = unknown + "; Windows takes cpNNN, windows-NNNN, ibmNNN, iso-8859-N, koi8-r, "
                          "koi8-u and utf-8";
        return std::nullopt;
    }
    if (info.MaxCharSize != 1) {
        page.kind_ = Kind::MultiByte;
        return page;
    }
    for (unsigned b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide[4];
        const int n = ToWide(number, std::string_view(&byte, 1), wide, 4);
        if (n > 0 && !UnassignedByte(number, b, wide, n)) {
            AppendWide(page.table_[b], wide, n);
        } else {
            AppendUtf8(page.table_[b], kReplacement);
        }
    }
    page.kind_ = Kind::SingleByte;
    return page;
#else
    for (int attempt = 0;; ++attempt) {
        const std::string system = IconvName(lower, number, attempt);
        if (system.empty()) break;
        Iconv cd(system);
        if (!cd.ok()) continue;
        page.systemName_ = system;
        page.kind_ = Kind::SingleByte;
        for (unsigned b = 0; b < 256; ++b) {
            std::optional<std::string> text = cd.single(static_cast<unsigned char>(b));
            if (!text) {
                page.kind_ = Kind::MultiByte;
                break;
            }
            page.table_[b] = std::move(*text);
        }
        if (page.kind_ == Kind::MultiByte) page.table_ = {};
        return page;
    }
    error = unknown + "; iconv --list names those iconv takes";
    return std::nullopt;
#endif
}

std::string CodePage::decode(std::string_view bytes) const {
    switch (kind_) {
    case Kind::Windows1252: return Cp1252ToUtf8(bytes);
    case Kind::SingleByte: {
        std::string out;
        out.reserve(bytes.size());
        for (const char byte : bytes) out += table_[static_cast<unsigned char>(byte)];
        return out;
    }
    case Kind::MultiByte: break;
    }
    // The system's decoders are not to be trusted with every sequence: glibc passes UTF-8
    // beyond U+10FFFF through as it came, which no writer of JSON or HTML may emit.
    return ValidUtf8(decodeMultiByte(bytes));
}

#if defined(_WIN32)

std::string CodePage::decodeMultiByte(std::string_view bytes) const {
    std::string out;
    if (bytes.empty()) return out;
    // The usual case: the whole text is valid in one call.
    std::wstring wide(bytes.size() + 1, L'\0');
    int n = ToWide(number_, bytes, wide.data(), static_cast<int>(wide.size()));
    if (n > 0) {
        AppendWide(out, wide.data(), n);
        return out;
    }
    // Else character by character: the shortest sequence that decodes, or U+FFFD for the
    // first byte of none.
    size_t at = 0;
    while (at < bytes.size()) {
        size_t length = 1;
        wchar_t one[4];
        int got = 0;
        for (; length <= kLongestCharacter && at + length <= bytes.size(); ++length) {
            got = ToWide(number_, bytes.substr(at, length), one, 4);
            if (got > 0) break;
        }
        if (got > 0) {
            AppendWide(out, one, got);
            at += length;
        } else {
            AppendUtf8(out, kReplacement);
            ++at;
        }
    }
    return out;
}

#else

std::string CodePage::decodeMultiByte(std::string_view bytes) const {
    std::string out;
    // A descriptor of its own for each call, so that threads never share one.
    Iconv cd(systemName_);
    if (!cd.ok()) {
        for (size_t i = 0; i < bytes.size(); ++i) AppendUtf8(out, kReplacement);
        return out;
    }
    cd.decode(bytes, out);
    return out;
}

#endif

bool DecodeCodePage(std::string_view name, std::string_view bytes, std::string& utf8) {
    std::string error;
    const std::optional<CodePage> page = CodePage::Open(name, error);
    if (!page) return false;
    utf8 = page->decode(bytes);
    return true;
}

} // namespace wkscat
