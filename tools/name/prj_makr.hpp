#pragma once
// The naming engine of zorvname: prepares the run (compiler arguments,
// output file names, an existing project file parsed and stripped of what
// is regenerated, its backup), walks the source directories of each
// argument section asking the compiler driver which units every selected
// file holds, and writes either a configuration pragmas file or a project
// file with its naming project and source list.
//
// Initialize runs once, Process once per argument section, Finalize once.
// Every output file goes through the output routine of os/, and none is
// put in place before all of them are complete, so a failed run leaves
// the files of the previous one as they were.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"
#include "project/model/prj.hpp"
#include "project/parser/prj_tree.hpp"

namespace Prj::Makr {

using Types::File_Name_Type;
using Types::Int;
using Types::Name_Id;

// ---------------------------------------------------------------------------
// Glob patterns

// A compiled glob: "*" any text, "?" any character, "[...]" a set ("!" or
// "^" first negates it, ranges and "[:class:]" inside), "\" quotes the next
// character. A pattern matches a whole file name, case-sensitive.
class Glob_Pattern {
public:
  // False when Pattern is not a valid glob (an unclosed set, a reversed
  // range, an unknown class, a final "\").
  bool Compile(std::string_view Pattern);
  bool Match(std::string_view Name) const;

private:
  struct Regex;
  std::shared_ptr<Regex> R;
};

using Regexp_List = std::vector<Glob_Pattern>;

// True when one of the patterns matches Name (tried in list order).
bool Matches(std::string_view Name, const Regexp_List &Patterns);

// ---------------------------------------------------------------------------
// Tables of the run

struct Source {
  File_Name_Type File_Name = Types::No_File;
  Name_Id Unit_Name = Types::No_Name; // No_Name: a foreign source
  std::int32_t Index = 0;             // 0: the only unit of its file
  bool Spec = false;
};

enum class Matched_Type { True, False, Excluded };

inline constexpr std::string_view Naming_File_Suffix = "_naming";
inline constexpr std::string_view Source_List_File_Suffix = "_source_list.txt";

inline Table::Table<Source, Int> Sources{1, 10, 100, "Prj.Makr.Sources"};
inline Table::Table<std::string, Int> Source_Directories{1, 10, 100,
                                                         "Prj.Makr.Source_Directories"};
inline Table::Table<std::string, Int> Processed_Directories{1, 10, 100,
                                                            "Prj.Makr.Processed_Directories"};

// The node storage of every project syntax tree the run reads or builds.
inline Prj::Tree::Project_Node_Tree_Ref Tree = nullptr;
inline Prj::Tree::Project_Node_Id Project_Node = Prj::Tree::Empty_Node;

// The compiler driver's arguments; the last one is the source path.
inline std::vector<std::string> Args;
// Full path of the compiler driver, once located.
inline std::unique_ptr<std::string> Ruz_Path;

// ---------------------------------------------------------------------------
// The three phases

void Initialize(std::string_view File_Path, bool Project_File,
                const std::vector<std::string> &Preproc_Switches, bool Very_Verbose,
                const Prj::Processing_Flags &Flags);

void Process(const std::vector<std::string> &Directories, const Regexp_List &Name_Patterns,
             const Regexp_List &Excluded_Patterns, const Regexp_List &Foreign_Patterns);

void Finalize();

// Appends a record to Sources for every unit line ("Unit <name> (spec)"
// or "(body)", then anything) of a compiler's unit listing of file F;
// every other line is ignored. Returns the first unit name too long for
// the name table (it gets no record), or an empty view.
std::string_view Read_Unit_Listing(std::string_view Listing, File_Name_Type F);

// Output of the file being written; the pretty printer's three procedures.
void Write_A_String(std::string_view S);
void Write_A_Char(char C);
void Write_Eol();

// The operating system's dup and dup2.
int Dup(int Fd);
void Dup2(int Old_Fd, int New_Fd);

} // namespace Prj::Makr
