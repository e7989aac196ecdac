#pragma once
// The list of the main programs of a build: the mains named on the command
// line or, failing those, declared by the attribute Main of the root
// project (and of the projects an aggregate aggregates). Complete_Mains
// finds every main among the sources of the project tree; the build engine
// walks the list with Reset and Next_Main.

#include <string>
#include <string_view>

#include "core/types.hpp"
#include "project/model/prj.hpp"

namespace Makeutl {

struct Main_Info {
  Types::File_Name_Type File = Types::No_File;
  Types::Int Index = 0;
  Types::Source_Ptr Location = Types::No_Location;
  Prj::Source_Id Source = Prj::No_Source;
  Prj::Project_Id Project = Prj::No_Project;
  Prj::Project_Tree_Ref Tree = Prj::No_Project_Tree;
  bool operator==(const Main_Info &) const = default;
};

inline constexpr Main_Info No_Main_Info{};

} // namespace Makeutl

namespace Makeutl::Mains {

using Types::Int;
using Types::Nat;

void Add_Main(std::string_view Name, Int Index, Types::Source_Ptr Location,
              Prj::Project_Id Project, Prj::Project_Tree_Ref Tree);

// The mains of attribute Main of the root project and of the projects it
// aggregates, when none was given on the command line.
void Fill_From_Project(Prj::Project_Id Root_Project, Prj::Project_Tree_Ref Project_Tree);

// Finds every main among the sources of the tree; ends the tool on a main
// that is not a source.
void Complete_Mains(const Prj::Processing_Flags &Flags, Prj::Project_Id Root_Project,
                    Prj::Project_Tree_Ref Project_Tree);

// The next main, No_Main_Info at the end; the string form gives its file
// name, or the empty string at the end.
Main_Info Next_Main();
std::string Next_Main_Name();

// With a null tree the number of entries of the list, else the mains
// counted for that tree.
Nat Number_Of_Mains(Prj::Project_Tree_Ref Tree);

void Reset();
// Empties the list; the counts of mains are kept.
void Delete();

// Sets the unit index of the single main (0: nothing); ends the tool when
// there is no main or more than one.
void Set_Multi_Unit_Index(Prj::Project_Tree_Ref Project_Tree, Int Index);

} // namespace Makeutl::Mains
