#include "charset_detector.h"

#include <uchardet.h>

#include <memory>

namespace wkscat {

namespace {

struct DetectorDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

} // namespace

bool DetectCharset(std::string_view bytes, std::string& charset) {
    // A detector of its own for each call: they are cheap to make, and threads never share one.
    const std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (detector == nullptr) return false;
    if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return false;
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    charset = name != nullptr ? name : "";
    return true;
}

} // namespace wkscat
