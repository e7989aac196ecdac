#pragma once
// The link driver: reads the object and option list back from the bound
// main program that the binder wrote for a main unit, compiles the bound
// body with the compiler driver and links the executable.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvlink {

// The main procedure: the whole run, ended through the exit routine with
// the run's status (0 after a link or a static-analysis compile, 4 on
// every failure and for the usage text).
int Zorvlink();

// The error exit of the run ends the process with status 4 after its
// message. A program that reads binder output on its own may install a
// hook here that the exit calls first, with the message; the hook must not
// return (it throws).
inline void (*Exit_With_Error_Hook)(std::string_view Error) = nullptr;

// Reads the object and option list at the end of the bound body Name: the
// objects and options are appended to the run's linker objects and
// options, the "-L" directories to its library path, and when the list is
// long or an object list file is required, the objects go into a response
// file made in the current directory. Errors go through the error exit.
void Process_Binder_File(const std::string &Name);

// What the run has read so far.
struct Binder_File_Tables {
  const std::vector<std::string> &Linker_Objects;
  const std::vector<std::string> &Linker_Options;
  const std::vector<std::string> &Response_File_Objects;
  const std::string &Libpath;
  const std::string &Tname; // the response file, empty when none was made
};
Binder_File_Tables Binder_File_Read();

// Empties the tables above, releasing their storage, and removes the
// response file, if one was made; List_File_Required stands for "-f".
void Reset_Binder_File_Tables(bool List_File_Required);

// The simple name without its directory and without its last extension; a
// dot at the start of the simple name does not count ("dir/main.ali" gives
// "main", ".profile" stays, "x." gives "x").
std::string Base_Name(std::string_view File_Name);

// Splits the text after "--RUZ=" into words: blanks and tabs separate them,
// double quotes group (and are removed), a backslash makes the next
// character part of the word.
std::vector<std::string> Split_Argument_String(std::string_view Text);

// One object name as a line of the response file: every blank and every
// backslash preceded by a backslash, then a line feed.
std::string Response_File_Line(std::string_view Object);

// The first stack-size setting and the first "-shared-libruz" of the link
// options win, later ones are removed. Keep is the index of an entry whose
// position the caller follows; it is moved with the removals (npos when
// that entry itself is removed). Returns whether "-shared-libruz" was seen.
bool Remove_Duplicate_Options(std::vector<std::string> &Options, std::size_t &Keep);

} // namespace Zorvlink
