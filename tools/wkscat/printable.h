// File names as they may go into a message line.
#pragma once

#include <string>
#include <string_view>

namespace wkscat {

// The name with its control characters written as escapes (\n, \r, \t, \xHH), so that a
// name holding a line end cannot start a line of its own and pass for a message.
std::string Printable(std::string_view name);

} // namespace wkscat
