#pragma once
// The naming-scheme tool zorvname: reads its argument sections (naming
// patterns, source directories, exclusion and foreign patterns, separated
// by "--and"), hands "-P" runs to the project builder family when it is
// installed, and drives the naming engine (Prj::Makr): Initialize once,
// Process once per section, Finalize once.
//
//   zorvname [switches] naming-pattern [naming-patterns]
//            {--and [switches] naming-pattern [naming-patterns]}

#include <memory>
#include <string>
#include <string_view>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Zorvname {

using Types::Int;

// A list of command-line texts, numbered from 1.
using Patterns = Table::Table<std::string, Int>;

struct Argument_Data {
  Patterns Directories{1, 10, 100, "Zorvname.Directories"};
  Patterns Name_Patterns{1, 10, 100, "Zorvname.Name_Patterns"};
  Patterns Excluded_Patterns{1, 10, 100, "Zorvname.Excluded_Patterns"};
  Patterns Foreign_Patterns{1, 10, 100, "Zorvname.Foreign_Patterns"};
};

// The argument sections; the current one is the last. Sections are held
// by pointer so that growing the table never copies one.
inline Table::Table<std::shared_ptr<Argument_Data>, Int> Arguments{1, 10, 100,
                                                                   "Zorvname.Arguments"};
inline Patterns Preprocessor_Switches{1, 10, 100, "Zorvname.Preprocessor_Switches"};

// The program: returns the exit status (0; failures end the process).
int Zorvname();

void Scan_Args();
void Add_Source_Directory(std::string_view S);
void Get_Directories(std::string_view From_File);
void Output_Version();
void Usage();

} // namespace Zorvname
