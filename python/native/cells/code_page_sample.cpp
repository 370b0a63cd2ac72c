/*
 * Feeds the sheet's text cells to a sample and opens the code page guessed from it; Windows-1252
 * is given both when there is no guess and when the guessed page cannot be opened.
 */
#include "cells/code_page_sample.h"

#include <optional>
#include <string>

#include "code_page_guess.h"

namespace wkspy {

wkscat::CodePage GuessedCodePage(OpenSheet& sheet, bool toEnd) {
    wkscat::TextSample sample;
    wks_cell cell;
    // The sample is tested first, so no cell is read once it is full, unless toEnd asks for the
    // rest.
    while ((toEnd || !sample.full()) && sheet.next(cell)) {
        // A number's text is the locale's, in Windows-1252 whatever the file's page.
        if (cell.type == WKS_CELL_TEXT && cell.text != nullptr) {
            sample.add(std::string_view(cell.text, cell.text_length));
        }
    }
    const std::optional<std::string> name = wkscat::GuessCodePage(sample);
    std::string error;
    std::optional<wkscat::CodePage> page =
        name ? wkscat::CodePage::Open(*name, error) : std::nullopt;
    return page ? std::move(*page) : wkscat::CodePage::Windows1252();
}

} // namespace wkspy
