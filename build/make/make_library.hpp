#pragma once
// The build engine's library steps: queueing the sources of library
// projects whose library is missing, the library phase that rebuilds the
// libraries after the compilations of a main, the option for position-
// independent code of a shared library's sources, the library time stamp
// of the executable's up-to-date rule, and the library switches of the
// bind and link steps.
//
// Every step is behind the target's capability gate: where the target
// supports no library (Mlib::Tgt::Support_For_Libraries answers None) none
// of them does anything. The decisions are taken from what the callers
// pass; the actions that belong to the rest of the engine (queueing a
// project's sources) are passed in too.

#include <string>
#include <vector>

#include "core/types.hpp"
#include "os/os_time.hpp"
#include "project/model/prj.hpp"

namespace Make {

// Whether the target builds libraries at all.
bool Libraries_Supported();

// Queues the sources of one project: Insert_Sources (The_Project,
// All_Projects => false, Into_Q => true) of the engine.
using Queue_Project_Sources = void (*)(Prj::Project_Id Project);

// Before the compilations: every library project whose library file does
// not exist (and that is not externally built) is to be built, and its
// sources are queued. Nothing under "-u" (Unique_Compile).
void Queue_Library_Project_Sources(Prj::Project_Tree_Ref Tree, bool Unique_Compile,
                                   Queue_Project_Sources Queue_Sources);

// When a source of Project is compiled: when the project at the end of
// its chain of extensions is a library whose sources are not yet queued
// for a rebuild (and that may be compiled), queues all of them and marks
// its library to be built. Nothing under "-u".
void Queue_Sources_Of_Library(Prj::Project_Id Project, bool Must_Compile, bool Unique_Compile,
                              Queue_Project_Sources Queue_Sources);

// The option for position-independent code that the sources of Project
// get: the target's option for a library that is not static, else "".
std::string PIC_Option_For(Prj::Project_Id Project);

// The programs the library builder starts: the binder and the compiler
// driver, with their located paths (null when not found).
struct Library_Programs {
  std::string Zorvbind;
  const std::string *Zorvbind_Path = nullptr;
  std::string Ruz;
  const std::string *Ruz_Path = nullptr;
};

// Inserts Project into Projs after the projects of greater depth and
// before those of smaller depth: the deepest (most imported) first,
// projects of equal depth in the order they were added.
void Add_Deepest_First(std::vector<Prj::Project_Id> &Projs, Prj::Project_Id Project);

// The library phase after the compilations of a main: decides which
// libraries must be rebuilt (missing, older than an object, or older than
// a library they import) and rebuilds them, deepest first. Sets
// Stand_Alone_Libraries when the tree holds a stand-alone library; true
// when a library was rebuilt.
bool Library_Phase(Prj::Project_Tree_Ref Tree, bool &Stand_Alone_Libraries,
                   const Library_Programs &Programs);

// The first library project of the tree whose library is later than the
// executable (its stamp and full time), none when there is none.
Prj::Project_Id Library_Newer_Than(Prj::Project_Tree_Ref Tree,
                                   const Types::Time_Stamp_Type &Executable_Stamp,
                                   const Os::Precise_Time &Executable_Time);

// Whether the tree holds a library that is not static (the binder then
// gets "-shared" and the link driver "-shared-libruz").
bool Shared_Libraries_In(Prj::Project_Tree_Ref Tree);

// The facts of one library project that the link step needs.
struct Library_For_Link {
  Types::Nat Depth = 0;
  bool Static = true;
  bool Extended = false;
  std::string Dir;  // its library directory (ends with a separator)
  std::string Name; // its library name
};

// The link switches of the libraries other than the main project's:
// ordered by increasing depth (equal depths in the given order), "-L" and
// "-l" for a shared library and the archive's full name for a static one,
// then the run path of the shared ones and of the runtime library
// directory when Run_Path_Option holds and the target has a run-path
// option (Path_Option, empty when none).
std::vector<std::string> Library_Link_Switches(const std::vector<Library_For_Link> &Libraries,
                                               const std::string &Path_Option,
                                               bool Separate_Run_Path_Options,
                                               bool Run_Path_Option,
                                               const std::string &Runtime_Library_Dir,
                                               const std::string &Archive_Ext);

// The same for the libraries of Tree other than Main_Project, with the
// target's settings; nothing where the target supports no library.
std::vector<std::string> Library_Link_Switches(Prj::Project_Tree_Ref Tree,
                                               Prj::Project_Id Main_Project,
                                               bool Run_Path_Option);

// A library main project without file names: refuses to bind a library
// that is not stand-alone ("-b" or "-l" alone may still be given), then
// builds its library and ends the run with success.
[[noreturn]] void Build_Main_Library(Prj::Project_Tree_Ref Tree, Prj::Project_Id Main_Project,
                                     bool Do_Bind_Step, const Library_Programs &Programs,
                                     bool Bind, bool Link);

} // namespace Make
