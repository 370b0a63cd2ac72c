// The code page a conversion decodes its texts with, as --codepage chooses it: the one named,
// or Windows-1252 unasked, with the page the texts look written in for a hint; or a guess
// from the sheet's texts, for which the first elements are held back until it is made.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "code_page_guess.h"
#include "codepage.h"
#include "options.h"
#include "reading/sheet_session.h"
#include "wks.h"
#include "writers/sheet_writer.h"

namespace wkscat {

// Adds to sample the text of element that a guess reads: a text cell's (a number's text is
// the locale's, written in Windows-1252 whatever the file's page), or any cell's of a module
// build, which does not tell which cells are texts.
void SampleElement(TextSample& sample, const Element& element);

// A writer in front of another, which it makes once the page is known.
class PageChoosingWriter {
  public:
    // The writer the elements go to, made for the page when it is known.
    using WriterFor = std::function<std::unique_ptr<SheetWriter>(const CodePage& codePage)>;

    PageChoosingWriter(const Options& options, WriterFor writerFor);

    // Hands element on to the writer, or holds it while the page is yet to be guessed.
    void add(const Element& element);
    // Guesses the page if it is still to be, writes what is held, and finishes the writer.
    void finish();
    // After finish: the page the texts look written in when Windows-1252 was taken unasked
    // and they look like another's, for a hint; else nothing.
    std::optional<std::string> otherPage() const;

  private:
    // A held element, with copies of its text and its typed cell.
    struct Held {
        explicit Held(const Element& element);
        // The element, its pointers on this copy's text and cell: valid until the next change
        // of the list that holds it.
        Element view();

        WksOutputElement raw;
        bool hasText;
        std::string text;
        bool hasTyped;
        wks_cell typed{};
    };

    void guess();

    const Options& options_;
    WriterFor writerFor_;
    std::optional<CodePage> guessed_; // the page once guessed; the writer's, so kept here
    std::unique_ptr<SheetWriter> writer_;
    TextSample sample_;
    bool sampling_;
    std::vector<Held> held_;
};

} // namespace wkscat
