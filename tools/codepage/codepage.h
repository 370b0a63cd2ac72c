// The code page a file's texts were written in, and their decoding into UTF-8. The same
// names work on Linux (iconv) and on Windows (the system's code page tables): cpNNN,
// windows-NNNN, ibmNNN or the bare number, iso-8859-N, koi8-r, koi8-u, utf-8; Linux takes
// any other name iconv knows as well.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace wkscat {

class CodePage {
  public:
    // The code page of that name, or nothing (and why in error) when this system cannot
    // decode it. Names are compared without regard to case.
    static std::optional<CodePage> Open(std::string_view name, std::string& error);
    // The code page the module's own texts are in, and wkscat's default.
    static CodePage Windows1252();

    // Every byte sequence the code page does not assign becomes U+FFFD; Windows-1252 alone
    // keeps each of its unassigned bytes as the C1 control of the same number, as wkscat
    // always has. Safe to call from several threads at once.
    std::string decode(std::string_view bytes) const;

    const std::string& name() const { return name_; }
    bool isWindows1252() const { return kind_ == Kind::Windows1252; }

  private:
    enum class Kind { Windows1252, SingleByte, MultiByte };
    CodePage() = default;
    std::string decodeMultiByte(std::string_view bytes) const;

    std::string name_;
    Kind kind_ = Kind::Windows1252;
    std::string systemName_; // what iconv is opened with (Linux)
    unsigned number_ = 0;    // the code page number (Windows)
    // A single-byte code page: each byte's UTF-8, made once when the page is opened.
    std::array<std::string, 256> table_;
};

// The one-call form for other hosts: bytes from the named code page as UTF-8. False (and
// utf8 untouched) when the name is not a code page this system can decode.
bool DecodeCodePage(std::string_view name, std::string_view bytes, std::string& utf8);

} // namespace wkscat
