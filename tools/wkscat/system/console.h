// What wkscat says on standard output and standard error (help, version, messages) goes
// through std::cout and std::cerr; the converted data goes to stdout as bytes.
#pragma once

namespace wkscat {

// On Windows: the data stays byte for byte, every line of the program's own text ends in
// CR LF, and text bound for a console window is written as UTF-16 so that file names show
// as they are. Elsewhere a standard descriptor that is closed stays unusable, never taken
// by a file wkscat opens.
void SetUpConsole();

// Flushes what was printed on standard output (help, version); false, with a message on
// standard error, when it could not be written.
bool PrintedWhole();

} // namespace wkscat
