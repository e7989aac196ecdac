#pragma once
// The binder's file operations: the main library information files of the
// command line, the bound main program files (spec and body) and the list
// files of "-A=", "-O=" and the like.
//
// Every file is written as an Os::Output_File, which keeps what the file
// is (a descriptor name such as "/dev/stdout" written through its
// descriptor, a file with a second link or another owner written into),
// put in place only once complete, so a run that fails never leaves a
// truncated file behind nor loses the previous one. The spec goes in place
// together with the body, when the body is closed: a run that fails on the
// body leaves the previous pair as it was. The temporaries of a run that
// ends early are removed when the process exits, or when a signal ends it
// (the program's start-up installs that).
//
// Linking this unit records the running program as the binder.

#include <string_view>

#include "core/types.hpp"
#include "paths/osint.hpp"

namespace Osint::B {

// Descriptor of the open list file; Invalid_FD when none is open.
inline File_Descriptor Current_List_File = Invalid_FD;

// The name of a bound file: Output_File_Name (with its last character
// replaced by 's' for the spec) when not empty, else "b~" followed by the
// base name of the command-line file selected by the current file name
// index, ".ad" and Typ. The result is entered in the name table.
File_Name_Type Binder_Output_File_Name(std::string_view Output_File_Name, char Typ);

// Creates the bound file of kind Typ ('s' spec, 'b' body) and makes it the
// current output file of Write_Binder_Info; Id is its final name. A name
// that cannot be created or replaced (a directory, or in a missing or
// unwritable directory) ends the run before anything is written: "Cannot
// create: <name>".
void Create_Binder_Output(std::string_view Output_File_Name, char Typ, File_Name_Type &Id);

// Writes Info and a line feed to the current output file. The lines are
// kept and written a block at a time through Osint.Write_With_Check, the
// last ones by Close_Binder_Output; a short write of a block is reported
// as the checked write reports it.
void Write_Binder_Info(std::string_view Info);

// Closes the current output file. The body is put in place under its
// final name, after the spec held since its own close: "error while
// closing generated file <name>" when that fails for either.
void Close_Binder_Output();

// Removes the temporaries of the bound files not yet in place.
void Delete_Binder_Output_Temporaries();

// Creates the list file Name and sends the line-buffered output to it;
// "cannot create list file: <name>: <cause>" when it cannot be created,
// and "error: disk full writing <name>" (status 4) when a write fails for
// a full disk ("error: cannot write <name>: <cause>" for another cause),
// the previous file left as it was.
void Set_List_File(std::string_view Name);

// Closes the open list file (if any), puts it in place and sends the
// line-buffered output to standard output again.
void Close_List_File();

// Selects the command-line file Create_Binder_Output derives its name from.
void Set_Current_File_Name_Index(Nat Index);

bool More_Lib_Files();
File_Name_Type Next_Main_Lib_File();

} // namespace Osint::B
