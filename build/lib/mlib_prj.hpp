#pragma once
// The library of a library project: the binding and compilation of a
// stand-alone library's interface, the collection of its objects and link
// options, the build through the target layer and the copies of the
// library information files and interface sources, all made under
// temporary names and put in place together, then the removal of stale
// library information files and source copies; with the reader of
// the object and option list of a bound body and the rebuild rule.

#include <string>
#include <string_view>
#include <vector>

// Included first: its "Prj::" names must not be read inside Mlib::Prj.
#include "build/lib/mlib_tgt.hpp"
#include "build/lib/mlib.hpp"
#include "core/table.hpp"
#include "core/types.hpp"
#include "os/os_time.hpp"
#include "project/model/prj.hpp"

namespace Mlib::Prj {

using String_List = std::vector<std::string>;
using ::Prj::Project_Id;
using ::Prj::Project_Tree_Ref;

enum class Build_Mode_State { None, Static, Dynamic, Relocatable };

// The lines that delimit the object and option list of a bound body, and
// the prefix of every item line between them.
inline constexpr std::string_view Begin_Info = "--  BEGIN Object file/option list";
inline constexpr std::string_view End_Info = "--  END Object file/option list   ";
inline constexpr std::size_t Item_Prefix_Length = 8; // "   --   "

// Arguments of the next child process; entries 1 .. Argument_Number (here
// Arguments[0 .. Argument_Number - 1]) are in use.
inline String_List Arguments;
inline std::size_t Argument_Number = 0;

inline Table::Table<std::string, Types::Int> Opts{1, 5, 100, "Mlib.Prj.Opts"};
inline Table::Table<std::string, Types::Int> Objects{1, 50, 100, "Mlib.Prj.Objects"};
inline Table::Table<std::string, Types::Int> ALIs{1, 50, 100, "Mlib.Prj.Alis"};
inline Table::Table<Project_Id, Types::Int> Library_Projs{1, 10, 10, "Make.Library_Projs"};

using Name_Set = ::Prj::Simple_HTable<Types::Name_Id, bool, false>;
inline Name_Set Objects_Htable;
inline Name_Set Library_ALIs;
inline Name_Set Interface_ALIs;
inline Name_Set Processed_ALIs;
inline Name_Set Processed_Projects;

// The lists the last library build was given.
inline String_List Object_Files;
inline String_List ALI_Files;
inline String_List Options;

// Whether items that are not options, after the first option of a bound
// body's list, are kept.
inline bool Add_Object_Files = true;

// Builds the library of For_Project (see the unit's description); every
// failure ends the tool through a failure routine.
void Build_Library(Project_Id For_Project, Project_Tree_Ref In_Tree, const std::string &Zorvbind,
                   const std::string *Zorvbind_Path, const std::string &Ruz,
                   const std::string *Ruz_Path, bool Bind = true, bool Link = true);

// Appends to Opts the options of the object and option list of the bound
// body Name that the library link needs.
void Process_Binder_File(const std::string &Name);

// Records the stamp of the library file in Library_TS (and its full time,
// Library_Time) and sets Need_To_Build_Lib when an object of the project
// is later.
void Check_Library(Project_Id For_Project, Project_Tree_Ref In_Tree);

// The full time of the library file of the project that Check_Library
// took last (unknown before); kept for the run, as Library_TS is.
Os::Precise_Time Library_Time(Project_Id For_Project);

// Copies the sources of the interface units (simple names of their
// library information files) into To_Dir, each replacing what is at its
// name, at once or, with Into, with the build's other products.
void Copy_Interface_Sources(Project_Id For_Project, Project_Tree_Ref In_Tree,
                            const String_List &Interfaces, Types::Path_Name_Type To_Dir,
                            Staged_Products *Into = nullptr);

void Add_Argument(std::string_view S);
std::string ALI_File_Name(std::string_view Source);
// Fails with "<Filename> not found." unless Filename is a regular file.
void Check(const std::string &Filename);
void Check_Context();
void Display(std::string_view Executable);
// 1-based position of the last occurrence of Pattern in S; 0 when none.
std::size_t Index(std::string_view S, std::string_view Pattern);
void Reset_Tables();
bool SALs_Use_Constructors();

// The prefix that the binder of a stand-alone library gets with "-L", from
// which it names the library's initialisation and finalisation routines:
// the library name, or "ada_" for the library "ada".
std::string Binder_Routines_Prefix(std::string_view Library_Name);

// The symbol of the initialisation routine of the library project P when
// it is a stand-alone library that initialises itself (bound with "-a");
// empty otherwise. A static library's bound object is linked only when
// something names this symbol: nothing else in the program refers to it.
std::string Auto_Init_Symbol(Project_Id P);

} // namespace Mlib::Prj
