#include "code_page_guess.h"

#include "charset_detector.h"
#include "codepage.h"
#include "letters.h"

namespace wkscat {

namespace {

// The detector's names, and the page a .wks file's texts are in when the detector names it.
// A Works file holds the Windows page of its writer's system, or the DOS page under DOS;
// the detector's ISO pages are taken as the Windows page of the same script, which places
// the letters the two share alike (and the ISO pages' models cannot tell them apart by the
// rest: cp1253 texts read as ISO-8859-7). A name not here (ASCII, KOI8-R, the Mac and the
// other ISO pages, EUC-JP, ISO-2022-*, UTF-16) gives no guess.
struct Known {
    const char* detected;
    const char* page;
};
constexpr Known kPages[] = {
    {"UTF-8", "utf-8"},         {"WINDOWS-1250", "cp1250"}, {"WINDOWS-1251", "cp1251"},
    {"WINDOWS-1252", "cp1252"}, {"WINDOWS-1253", "cp1253"}, {"WINDOWS-1254", "cp1254"},
    {"WINDOWS-1255", "cp1255"}, {"WINDOWS-1256", "cp1256"}, {"WINDOWS-1257", "cp1257"},
    {"WINDOWS-1258", "cp1258"}, {"ISO-8859-1", "cp1252"},   {"ISO-8859-15", "cp1252"},
    {"ISO-8859-2", "cp1250"},   {"ISO-8859-7", "cp1253"},   {"ISO-8859-9", "cp1254"},
    {"ISO-8859-8", "cp1255"},   {"ISO-8859-13", "cp1257"},  {"TIS-620", "cp874"},
    {"ISO-8859-11", "cp874"},   {"IBM852", "cp852"},        {"IBM855", "cp855"},
    {"IBM866", "cp866"},        {"SHIFT_JIS", "cp932"},     {"GB18030", "cp936"},
    {"EUC-KR", "cp949"},        {"UHC", "cp949"},           {"BIG5", "cp950"},
};

// The DOS page of Western Europe, which the detector has no model for: its letters stand
// where Windows-1252 has punctuation and unassigned bytes (ä at 0x84, ö at 0x94, ü at 0x81),
// so the detector takes its texts for one Latin page or another. cp437, the American DOS
// page, places every letter of Western Europe's that it has at the same byte.
constexpr char kDosWestern[] = "cp850";

// No guess is taken that reads fewer of the characters beyond ASCII as letters than
// Windows-1252 does: the letters of one page stand in the places of another's letters, not
// of its signs, so a guess that turns letters into signs and unassigned bytes is a wrong one.
// The DOS page is taken over the detector's when it reads nearly every character as a letter
// and this much more often than the detector's page does.
constexpr double kDosLetterShare = 0.9;
constexpr double kDosMargin = 0.2;

std::optional<CodePage> PageOf(const char* name) {
    std::string error;
    return CodePage::Open(name, error);
}

const char* PageOfDetected(const std::string& detected) {
    for (const Known& known : kPages) {
        if (detected == known.detected) return known.page;
    }
    return nullptr;
}

double LettersIn(const CodePage& page, std::string_view bytes) {
    return LetterShare(page.decode(bytes));
}

} // namespace

bool NamesTheGuess(std::string_view name) {
    const std::string_view guess = kGuessedCodePageName;
    if (name.size() != guess.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c =
            name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != guess[i]) return false;
    }
    return true;
}

void TextSample::add(std::string_view text) {
    size_t beyond = 0;
    for (const char c : text) beyond += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    if (beyond == 0 || full()) return;
    if (!bytes_.empty()) bytes_ += '\n';
    const std::string_view kept = text.substr(0, kSampleBytes - bytes_.size());
    if (kept.size() < text.size()) {
        beyond = 0;
        for (const char c : kept) beyond += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    }
    bytes_ += kept;
    beyondAscii_ += beyond;
}

std::optional<std::string> GuessCodePage(const TextSample& sample) {
    if (sample.beyondAscii() < kGuessMinimumBytes) return std::nullopt;
    std::string detected;
    if (!DetectCharset(sample.bytes(), detected)) return std::nullopt;
    const char* name = PageOfDetected(detected);
    const std::optional<CodePage> page = name != nullptr ? PageOf(name) : std::nullopt;
    const double windowsLetters = LettersIn(CodePage::Windows1252(), sample.bytes());
    double letters = page ? LettersIn(*page, sample.bytes()) : windowsLetters;
    if (const std::optional<CodePage> dos = PageOf(kDosWestern)) {
        const double dosLetters = LettersIn(*dos, sample.bytes());
        if (dosLetters >= kDosLetterShare && dosLetters >= letters + kDosMargin) {
            name = kDosWestern;
            letters = dosLetters;
        }
    }
    if (name == nullptr || letters < windowsLetters) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> HintCodePage(const TextSample& sample) {
    if (sample.beyondAscii() < kHintMinimumBytes) return std::nullopt;
    std::optional<std::string> guess = GuessCodePage(sample);
    if (!guess) return std::nullopt;
    const std::optional<CodePage> page = PageOf(guess->c_str());
    const CodePage windows = CodePage::Windows1252();
    if (!page || page->isWindows1252()) return std::nullopt;
    // A page that reads the texts as Windows-1252 does is no other page for them.
    if (page->decode(sample.bytes()) == windows.decode(sample.bytes())) return std::nullopt;
    return guess;
}

} // namespace wkscat
