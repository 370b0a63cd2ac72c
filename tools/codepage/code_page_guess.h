// A guess at the code page a sheet's texts were written in, made from all of its texts at
// once: one text alone is too short for any guess.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wkscat {

// The name wkscat's --codepage and the Python package's codepage= take for the guess. Code
// page names are compared without regard to case, and so is this one.
constexpr char kGuessedCodePageName[] = "auto";
bool NamesTheGuess(std::string_view name);

// The texts a guess is made from: those that hold a byte from 0x80 up (a text of plain ASCII
// reads the same in every page the guess may name), one after another with a line end
// between, up to kSampleBytes.
class TextSample {
  public:
    // The detector's answer settles within a few kilobytes of text, and it runs some hundred
    // models over each byte it is given: the bound keeps its time per file small and fixed
    // (every file is sampled, for the note of another page), and, with --codepage auto, the
    // part of a sheet held back before its first output is written.
    static constexpr size_t kSampleBytes = size_t{16} << 10;

    // Adds text, or as much of it as there is room for.
    void add(std::string_view text);
    bool full() const { return bytes_.size() >= kSampleBytes; }
    // The bytes from 0x80 up that the sample holds.
    size_t beyondAscii() const { return beyondAscii_; }
    std::string_view bytes() const { return bytes_; }

  private:
    std::string bytes_;
    size_t beyondAscii_ = 0;
};

// The fewest bytes from 0x80 up that a guess is made from: below it the detector guesses at
// random (a name such as "Café" is one byte), and Windows-1252, the default, is kept.
constexpr size_t kGuessMinimumBytes = 8;
// The fewest for wkscat's hint, which comes unasked and must not come for a Western sheet
// with a few accented names: a line of Cyrillic or Greek text has twice as many.
constexpr size_t kHintMinimumBytes = 16;

// The code page the sample's texts look written in, by a name --codepage takes ("cp1251",
// "cp850", "cp1252", ...): nothing when the sample has too few bytes beyond ASCII, when the
// detector names no page a .wks file holds, or when the page it names reads fewer of the
// characters as letters than Windows-1252 does. Safe to call from several threads at once.
std::optional<std::string> GuessCodePage(const TextSample& sample);

// The page to name in a hint to a reader of the sample as Windows-1252: a guess from at
// least kHintMinimumBytes that reads the texts otherwise than Windows-1252 does. Nothing for
// ASCII, for a Western sheet, and for too few bytes.
std::optional<std::string> HintCodePage(const TextSample& sample);

} // namespace wkscat
