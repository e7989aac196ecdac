#pragma once
// The zorvprep program: reads its switches and file arguments, builds the
// symbol table from "-D" switches and a definition file, and preprocesses
// one file into a file, one file into a directory, or a whole directory
// tree into another.
//
// An output file is written beside its target under a temporary name and
// renamed into place only when its input was preprocessed without error,
// so a failed run never leaves a half-written file, and an existing file is
// never emptied by it.  A device, a pipe, or the file the standard output
// or error already writes to, is written in place.

#include <string>
#include <string_view>

#include "core/types.hpp"
#include "scan/errutil.hpp"
#include "scan/scng.hpp"

namespace Zprep {

// Called by the scanner after every token; does nothing here.
void Post_Scan();

struct Scanner_Formals : Errutil::Scanner_Messages {
  static void Post_Scan() { Zprep::Post_Scan(); }
};

// This program's instance of the scanner.
using Scanner = Scng::Generic<Scanner_Formals>;

// The file arguments and the directories of the run.  File names are kept
// as texts: a path may be longer than a name of the name table.
inline std::string Infile_Name;
inline std::string Outfile_Name;
inline std::string Deffile_Name;  // empty when none
inline bool Has_Infile = false;
inline bool Has_Outfile = false;
inline bool Has_Deffile = false;
inline std::string Output_Directory;  // empty when none
inline std::string Input_Directory;   // empty when none
inline bool Source_Ref_Pragma = false;
inline bool Unix_Line_Terminators = false;

// The output file being written.
void Put_Char_To_Outfile(char C);
void New_EOL_To_Outfile();

// The usage text on the current output.
void Usage();

// The output name of Infile_Name inside Output_Directory, with symbols
// written "$name" in it replaced by their values.
std::string Preprocess_Infile_Name();

// The whole run; returns the exit status (fatal errors end the process
// through the shared exit routine).
int Zorvprep();

}  // namespace Zprep
