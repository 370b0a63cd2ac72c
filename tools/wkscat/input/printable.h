// File names as they may go into a message line.
#pragma once

#include <string>
#include <string_view>

namespace wkscat {

// The name with its control characters (C0, DEL and C1) written as escapes (\n, \r, \t,
// \xHH for each byte), so that a name holding a line end cannot start a line of its own and
// pass for a message, nor one holding a terminal's control sequence act on the terminal.
std::string Printable(std::string_view name);

} // namespace wkscat
