#pragma once
// The zorvprep program: reads its switches and file arguments, builds the
// symbol table from "-D" switches and a definition file, and preprocesses
// one file into a file, one file into a directory, or a whole directory
// tree into another.
//
// An output file is written through the output routine of os/, which
// keeps the previous file as it was until the input was preprocessed
// without error and every write succeeded; the file the standard output or
// error already writes to, under another name, is written through that
// stream.  An input with errors leaves no output of its name: the name
// itself is deleted (a link, not the file it points to), and a name that
// cannot be deleted is a fatal error.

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
