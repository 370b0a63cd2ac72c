// An input of wkscat's as the stream lent to a reader: a file by its UTF-8 name, or standard
// input for "-", whose reads of a pipe end on a stop request.
#pragma once

#include <string>

#include "host_services.h"

namespace wkscat {

class InputFile : public wkshost::FileStream {
  public:
    InputFile();

    // False with the reason in error when the file cannot be opened for reading. "-" is
    // standard input.
    bool open(const std::string& path, std::string& error);
    using FileStream::open; // the stream's own call, for each sheet
};

} // namespace wkscat
