#pragma once
// What the project-aware tools share beside the project model: absolute
// forms of relative paths, the installation prefix of the running tool, the
// progress and verbose lines of a build, the orderly end of a tool (its
// temporary files deleted first), "-X" external assignments, and the
// collection of a project closure's directories into a path file; the
// builder data of a project tree; argument lists, the switches a project
// gives a source and the linker options of a closure; source records
// completed with their object, dependency and switches files, the checks
// of library information against the project tree and the binder's
// mapping file.

#include <string>
#include <string_view>
#include <vector>

#include "core/opt.hpp"
#include "core/table.hpp"
#include "paths/ali.hpp"
#include "core/types.hpp"
#include "paths/osint.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_ext.hpp"
#include "project/parser/prj_tree.hpp"

namespace Makeutl {

using Types::File_Name_Type;
using Types::Int;
using Types::Name_Id;
using Types::No_Name;
using Types::Path_Name_Type;
using Types::String_Ptr;

// A procedure that reports a fatal error; it is not expected to return.
using Fail_Proc = void (*)(std::string_view Message);

using Name_Ids = std::vector<Name_Id>;

// The one language name "ada".
const Name_Ids &Ada_Only();

// ---------------------------------------------------------------------------
// Paths

// Path unchanged when absolute, else the display form of the project's
// directory (which ends with a separator) followed by Path.
std::string Absolute_Path(Path_Name_Type Path, Prj::Project_Id Project);

// Makes the path inside a search-path switch ("-I", "-L", "-A", "-aL",
// "-aO", "-aI", "-A=" for the binder, "--RTS=" when Including_RTS) and,
// with Including_Non_Switch, an argument that is no switch, absolute by
// putting Parent and "/" in front of it. With an empty Parent a relative
// path is reported through Do_Fail; when Do_Fail returns the switch is left
// as it was. Switch may be replaced by a new string; null is left alone.
void Ensure_Absolute_Path(String_Ptr &Switch, std::string_view Parent, Fail_Proc Do_Fail,
                          bool For_Zorvbind = false, bool Including_Non_Switch = true,
                          bool Including_RTS = false);

// The installation prefix of the running program, ending with a separator:
// the directory above the "bin" directory that holds it; empty when it
// lies in no directory named "bin".
std::string Executable_Prefix_Path();

// The prefix for a program file path (the work of Executable_Prefix_Path
// once the program is located).
std::string Install_Directory_Of(std::string Exec);

bool Aggregate_Libraries_In(Prj::Project_Tree_Ref Tree);

// ---------------------------------------------------------------------------
// Program end

// Writes the collected project-file messages when asked and any were
// counted (unless Opt.No_Exit_Message), then ends as Finish_Program with
// E_Fatal.
[[noreturn]] void Fail_Program(Prj::Project_Tree_Ref Project_Tree, std::string_view S,
                               bool Flush_Messages = true);

// Deletes the temporary files of the tree (unless debug flag "n"), then
// ends the process with Exit_Code. A message with any other code than
// E_Success is written as a fatal error, so the status is then that of
// E_Fatal; with E_Success it is written on the current output as it is.
[[noreturn]] void Finish_Program(Prj::Project_Tree_Ref Project_Tree,
                                 Osint::Exit_Code_Type Exit_Code, std::string_view S = "");

// ---------------------------------------------------------------------------
// Messages

// "<program>: " then the name between double quotes and a blank when there
// is one, then Msg, as one line. File names take the same form.
void Inform(Name_Id N, std::string_view Msg);

// In verbose mode at Minimum_Verbosity or above: Prefix, N1 between double
// quotes and a blank, S1, then (when N2 is a name) a blank, N2 between
// double quotes and a blank, then S2, as one line.
void Verbose_Msg(Name_Id N1, std::string_view S1, Name_Id N2 = No_Name,
                 std::string_view S2 = "", std::string_view Prefix = "  -> ",
                 Opt::Verbosity_Level_Type Minimum_Verbosity = Opt::Verbosity_Level_Type::Low);

// The full path, or only its simple name under debug flag "f".
std::string Path_Or_File_Name(Path_Name_Type Path);

// ---------------------------------------------------------------------------
// External assignments

// A "-X" argument: "-Xname=value" or "-X" with "name=value" between
// double quotes, recorded in External. False when it is none.
bool Is_External_Assignment(const Prj::Ext::External_References &External,
                            std::string_view Argv);

// The same on the external references of a project environment.
template <typename Environment>
  requires requires(Environment &E) { E.External; }
bool Is_External_Assignment(Environment &Env, std::string_view Argv) {
  return Is_External_Assignment(Env.External, Argv);
}

// ---------------------------------------------------------------------------
// Directories of a project closure

enum class Activity_Type { Compilation, Executable_Binding, SAL_Binding };

// The distinct existing directories collected by the last Get_Directories.
inline constinit Table::Table<Path_Name_Type, Int> Directories{1, 200, 100,
                                                               "Makevqo.Directories"};

// Collects into Directories, for For_Project and every project it imports
// or extends: for Compilation the source directories of the projects with
// one of the Languages; otherwise object directories (for SAL_Binding along
// the extension chain of For_Project) and library information directories
// of library projects.
void Get_Directories(Prj::Project_Tree_Ref Project_Tree, Prj::Project_Id For_Project,
                     Activity_Type Activity, const Name_Ids &Languages);

// Writes Directories to FD, one per line, and closes it.
void Write_Path_File(Osint::File_Descriptor FD);

// ---------------------------------------------------------------------------
// Builder data of project trees

// The long switches of the project-aware tools.
inline constexpr std::string_view Default_Config_Name = "default.cvqo";
inline constexpr std::string_view Source_Info_Option = "--source-info=";
inline constexpr std::string_view Subdirs_Option = "--subdirs=";
inline constexpr std::string_view Relocate_Build_Tree_Option = "--relocate-build-tree";
inline constexpr std::string_view Root_Dir_Option = "--root-dir";
inline constexpr std::string_view Unchecked_Shared_Lib_Imports =
    "--unchecked-shared-lib-imports";
inline constexpr std::string_view Single_Compile_Per_Obj_Dir_Switch =
    "--single-compile-per-obj-dir";
inline constexpr std::string_view Create_Map_File_Switch = "--create-map-file";
inline constexpr std::string_view No_Exit_Message_Option = "--no-exit-message";
inline constexpr std::string_view Keep_Temp_Files_Option = "--keep-temp-files";

// The project environment of the build engine: external references,
// project search path and processing flags.
inline Prj::Tree::Environment Root_Environment;

// Directories of additional configuration databases, and whether the
// standard one is loaded.
inline constinit Table::Table<Name_Id, Int> Db_Switch_Args{1, 200, 100,
                                                           "Makevqo.Db_Switch_Args"};
inline bool Load_Standard_Base = true;

// The empty set of language names.
inline const Name_Ids No_Names{};

// One binder driver of a tree's languages, in a singly linked list.
struct Binding_Data_Record;
using Binding_Data = Binding_Data_Record *;
struct Binding_Data_Record {
  Prj::Language_Ptr Language = Prj::No_Language_Index;
  Name_Id Language_Name = No_Name;
  File_Name_Type Binder_Driver_Name = Types::No_File;
  String_Ptr Binder_Driver_Path;
  Name_Id Binder_Prefix = No_Name;
  Binding_Data Next = nullptr;
};

// What a builder keeps per project tree, in the tree's application data.
struct Builder_Project_Tree_Data : Prj::Project_Tree_Appdata {
  Binding_Data Binding = nullptr;
  bool There_Are_Binder_Drivers = false;
  Types::Nat Number_Of_Mains = 0;
  bool Closure_Needed = false;
  bool Need_Compilation = true;
  bool Need_Binding = true;
  bool Need_Linking = true;

  Builder_Project_Tree_Data() = default;
  Builder_Project_Tree_Data(const Builder_Project_Tree_Data &) = delete;
  Builder_Project_Tree_Data &operator=(const Builder_Project_Tree_Data &) = delete;
  ~Builder_Project_Tree_Data() override;
  // Releases the binder-driver list.
  void Free() override;
};
using Builder_Data_Access = Builder_Project_Tree_Data *;

// The tree's builder data, created with the defaults on first use.
Builder_Data_Access Builder_Data(Prj::Project_Tree_Ref Tree);

// Releases the records of Data's binder-driver list (not the path texts
// other holders share) and leaves the list empty.
void Free(Builder_Project_Tree_Data &Data);

// Sets the closure and phase flags of Tree and, for an aggregate root, of
// the tree of every aggregated project.
void Compute_Compilation_Phases(Prj::Project_Tree_Ref Tree, Prj::Project_Id Root_Project,
                                bool Option_Unique_Compile, bool Option_Compile_Only,
                                bool Option_Bind_Only, bool Option_Link_Only);

// ---------------------------------------------------------------------------
// Argument lists, project switches and linker options

using String_List = Opt::String_List;
using String_List_Access = Opt::String_List_Access;

// Appends Option (stored itself) after slot Last of To, which doubles when
// full; a missing or empty list gets room first.
void Add(String_Ptr Option, String_List_Access &To, Types::Nat &Last);
// The same with a new heap copy of Option.
void Add(std::string_view Option, String_List_Access &To, Types::Nat &Last);

// The name id of the text, entered when new. File, path and unit names are
// name ids too, so this one form serves them all.
Name_Id Create_Name(std::string_view Name);

// The switches that package Pkg_Name of the ultimate extending project of
// Source_Prj gives the file Source_File of language Source_Lang: attribute
// Switches at the file name (glob indexes allowed), with Test_Without_Suffix
// at the name without the language's body or spec suffix, then, with
// Check_ALI_Suffix, at the name with the suffix "ali"; failing those
// (Is_Default true) Switches at the language, Switches at others and
// Default_Switches at the language. Nil_Variable_Value when none.
void Get_Switches(File_Name_Type Source_File, Name_Id Source_Lang, Prj::Project_Id Source_Prj,
                  Name_Id Pkg_Name, Prj::Project_Tree_Ref Project_Tree,
                  Prj::Variable_Value &Value, bool &Is_Default, bool Test_Without_Suffix = false,
                  bool Check_ALI_Suffix = false);
// The same for a source of the tree, by its file name, language and project.
void Get_Switches(Prj::Source_Id Source, Name_Id Pkg_Name, Prj::Project_Tree_Ref Project_Tree,
                  Prj::Variable_Value &Value, bool &Is_Default);

// A project that gives linker options, and the head of their values.
struct Linker_Options_Data {
  Prj::Project_Id Project = Prj::No_Project;
  Prj::String_List_Id Options = Prj::Nil_String;
};
inline constinit Table::Table<Linker_Options_Data, Int> Linker_Opts{1, 10, 100,
                                                                    "Make.Linker_Opts"};

// The options collected by the last Linker_Options_Switches, in slots
// 1 .. Last_Linker_Option (vector positions 0 .. Last_Linker_Option - 1);
// the buffer grows by 20 slots.
inline String_List_Access Linker_Options_Buffer = std::make_shared<String_List>(20);
inline Types::Nat Last_Linker_Option = 0;

// Appends a heap copy of a non-empty Option to Linker_Options_Buffer.
void Add_Linker_Option(std::string_view Option);

// The options of attribute Linker_Options of package Linker of Project and
// of every project it imports or extends, the importing project before
// what it imports; relative paths (also inside search-path switches) are
// made absolute under the directory of the project that gave them.
String_List Linker_Options_Switches(Prj::Project_Id Project, Fail_Proc Do_Fail,
                                    Prj::Project_Tree_Ref In_Tree);

// ---------------------------------------------------------------------------
// Source records and library-information checks

// Completes a source record once: its time stamp, a body that is truly a
// subunit, the object and the object project along the chain of extending
// projects, and the dependency and switches files beside the object.
void Initialize_Source_Record(Prj::Source_Id Source);

// The switches file of a completed source record, beside its object, and
// its stamp (empty unless the object was there when the record was
// completed). Nothing in a build looks at them, so they are worked out
// when first asked for.
Path_Name_Type Switches_Path_Of(Prj::Source_Id Source);
Types::Time_Stamp_Type Switches_Stamp_Of(Prj::Source_Id Source);

// Whether the source is a subunit; a body without a spec is read to tell.
bool Is_Subunit(Prj::Source_Id Source);

// The unit name (without "%s" or "%b") of the first unit of the library
// information file when every source it names is still the source of its
// unit in Tree; No_Name when a recompilation is needed.
Name_Id Check_Source_Info_In_ALI(Ali::ALI_Id The_ALI, Prj::Project_Tree_Ref Tree);

// True when the unit Uname (without suffix) of the tree has a spec or a
// body and Sfile is neither of them.
bool File_Not_A_Source_Of(Prj::Project_Tree_Ref Project_Tree, Name_Id Uname,
                          File_Name_Type Sfile);

// Writes a new temporary mapping file from every Ada unit of the tree to
// its library information file; No_Path when it could not be written.
Path_Name_Type Create_Binder_Mapping_File(Prj::Project_Tree_Ref Project_Tree);

// The unit index coded in a library information file name ("~" and digits
// before the last "."), 0 when there is none.
Int Unit_Index_Of(File_Name_Type ALI_File);

// The simple name of Main without its extension, followed, when Main_Index
// is above 0, by Index_Separator and the index.
File_Name_Type Base_Name_Index_For(std::string_view Main, Int Main_Index, char Index_Separator);

} // namespace Makeutl
