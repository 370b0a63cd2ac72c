#include "writers/page_choosing_writer.h"

#include <utility>

namespace wkscat {

namespace {

// The most elements held back for a guess before it is made from the texts that came: a
// sheet's labels stand in its first rows, and a sheet of numbers is not to be held whole
// (at some hundred bytes an element) before the first of its output is written.
constexpr size_t kMostHeldElements = size_t{1} << 16;

} // namespace

void SampleElement(TextSample& sample, const Element& element) {
    if (sample.full() || element.raw.kind != WKS_ELEMENT_CELL || !element.hasText) return;
    if (element.typed != nullptr && element.typed->type != WKS_CELL_TEXT) return;
    sample.add(element.text);
}

PageChoosingWriter::Held::Held(const Element& element)
    : raw(element.raw), hasText(element.hasText), text(element.text),
      hasTyped(element.typed != nullptr) {
    if (hasTyped) typed = *element.typed;
}

Element PageChoosingWriter::Held::view() {
    Element element{raw, hasText, text, nullptr};
    if (hasTyped) {
        typed.text = hasText ? text.data() : nullptr;
        element.typed = &typed;
    }
    return element;
}

PageChoosingWriter::PageChoosingWriter(const Options& options, WriterFor writerFor)
    : options_(options), writerFor_(std::move(writerFor)),
      // Bytes written as they are (--encoding raw) are decoded by no page.
      sampling_(options.codePageChoice == CodePageChoice::Guessed ||
                (options.codePageChoice == CodePageChoice::Default &&
                 options.encoding != Encoding::Raw)) {
    if (options.codePageChoice != CodePageChoice::Guessed) {
        writer_ = writerFor_(options_.codePage);
    }
}

void PageChoosingWriter::add(const Element& element) {
    if (sampling_) SampleElement(sample_, element);
    if (writer_ != nullptr) {
        writer_->add(element);
        return;
    }
    held_.emplace_back(element);
    if (sample_.full() || held_.size() >= kMostHeldElements) guess();
}

void PageChoosingWriter::guess() {
    const std::optional<std::string> name = GuessCodePage(sample_);
    std::string error;
    if (name) guessed_ = CodePage::Open(*name, error);
    if (!guessed_) guessed_ = CodePage::Windows1252();
    writer_ = writerFor_(*guessed_);
    for (Held& held : held_) writer_->add(held.view());
    held_ = {};
}

void PageChoosingWriter::finish() {
    if (writer_ == nullptr) guess();
    writer_->finish();
}

std::optional<std::string> PageChoosingWriter::otherPage() const {
    if (options_.codePageChoice != CodePageChoice::Default || !sampling_) {
        return std::nullopt;
    }
    return HintCodePage(sample_);
}

} // namespace wkscat
