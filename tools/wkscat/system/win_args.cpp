/*
 * Builds the program's argument list as UTF-8 words with a null-ended pointer array over them, and
 * on Windows replaces wildcard inputs with file paths. There ExpandWildcards widens an input,
 * MatchingFiles lists its folder and keeps the names that Matches accepts, and the sorted paths go
 * back to UTF-8. Elsewhere the words and inputs are plain copies.
 */
#include "system/win_args.h"

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "input/file_names.h"
#endif

namespace wkscat {

#if defined(_WIN32)

namespace {

std::wstring Upper(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The matching Windows users know, without case; on the long name only, since the system's
// own search also matches the short 8.3 names ("*.wks" would find "old.wksx").
bool Matches(const std::wstring& pattern, const std::wstring& name) {
    size_t p = 0, n = 0, star = std::wstring::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring::npos) {
            // A mismatch after a star makes the latest star take one more character and retries
            // from just past it. With *.WKS on A.B.WKS the star ends up holding A.B: after taking
            // only A, the match fails at B against W.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

std::vector<std::wstring> MatchingFiles(const std::wstring& argument) {
    const size_t split = argument.find_last_of(L"\\/:");
    // The separator stays with the folder, so folder plus name is a usable path: C:*.wks gives C:
    // and *.wks.
    const std::wstring folder = split == std::wstring::npos ? L"" : argument.substr(0, split + 1);
    std::wstring pattern = Upper(argument.substr(folder.size()));
    if (pattern == L"*.*") pattern = L"*"; // every file, dotted or not, as ever on Windows
    std::vector<std::wstring> found;
    if (folder.find_first_of(L"*?") != std::wstring::npos) return found;

    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        if (Matches(pattern, Upper(entry.cFileName))) found.push_back(folder + entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // The listing's order depends on the file system; this one ignores case and locale.
    std::sort(found.begin(), found.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    return found;
}

} // namespace

CommandLine::CommandLine(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i) words_.push_back(Utf8FromWide(wide[i]));
        // The array and its strings are one block, so one free releases both once the words are
        // copied.
        LocalFree(wide);
    } else {
        words_.assign(argv, argv + argc); // no memory to split it: the narrow words will do
    }
    // Only after words_ is complete, since growing it could move the characters and leave earlier
    // pointers dangling.
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
}

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& inputs) {
    std::vector<std::string> expanded;
    for (const std::string& input : inputs) {
        std::vector<std::wstring> files;
        if (input.find_first_of("*?") != std::string::npos)
            files = MatchingFiles(WideFromUtf8(input));
        if (files.empty()) {
            expanded.push_back(input);
            continue;
        }
        for (const std::wstring& file : files) expanded.push_back(Utf8FromWide(file));
    }
    return expanded;
}

#else

CommandLine::CommandLine(int argc, char** argv) : words_(argv, argv + argc) {
    for (std::string& word : words_) pointers_.push_back(word.data());
    // argc() counts words_, so this null is left out.
    pointers_.push_back(nullptr);
}

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& inputs) { return inputs; }

#endif

} // namespace wkscat
