#pragma once
// The compilation queue of the build tools: the process-wide work list of
// sources a build still has to look at. A source enters at most once until
// the marks are cleared; entries come out in the order they went in. In
// the mode with one queue per object directory an entry whose object
// directory is in use by a running compilation is passed over until the
// directory is free again; the entries waiting for each directory are kept
// apart, so that taking one entry never rescans those passed over.

#include "core/types.hpp"
#include "paths/ali.hpp"
#include "project/model/prj.hpp"

namespace Makeutl {

enum class Source_Info_Format : unsigned char { Format_Vqobuild, Format_Zorvmake };

} // namespace Makeutl

namespace Makeutl::Queue {

using Types::File_Name_Type;
using Types::Int;
using Types::Nat;
using Types::Path_Name_Type;
using Types::Unit_Name_Type;

// One queued source. Tree, Id and Closure describe a Format_Vqobuild
// entry; File, Unit, Index, Project and Sid a Format_Zorvmake entry.
struct Source_Info {
  Source_Info_Format Format = Source_Info_Format::Format_Vqobuild;
  // Format_Vqobuild
  Prj::Project_Tree_Ref Tree = Prj::No_Project_Tree;
  Prj::Source_Id Id = Prj::No_Source;
  bool Closure = false;
  // Format_Zorvmake
  File_Name_Type File = Types::No_File;
  Unit_Name_Type Unit = Types::No_Unit_Name;
  Int Index = 0;
  Prj::Project_Id Project = Prj::No_Project;
  Prj::Source_Id Sid = Prj::No_Source;
};

// Equal format and equal fields of that format.
bool operator==(const Source_Info &L, const Source_Info &R);

inline const Source_Info No_Source_Info{};

// A Format_Zorvmake entry.
inline Source_Info Zorvmake_Source(File_Name_Type File, Unit_Name_Type Unit, Int Index,
                                   Prj::Project_Id Project, Prj::Source_Id Sid) {
  Source_Info S;
  S.Format = Source_Info_Format::Format_Zorvmake;
  S.File = File;
  S.Unit = Unit;
  S.Index = Index;
  S.Project = Project;
  S.Sid = Sid;
  return S;
}

// Empties the queue and selects the mode, the first time or with Force;
// otherwise nothing. Marks and busy directories are kept.
void Initialize(bool Queue_Per_Obj_Dir, bool Force = false);

// Queues Source unless its processed mark is set; true when it was queued
// (or, for a Format_Vqobuild source, when the same file of the same
// extension chain is already queued). The procedure form of the callers
// simply ignores the answer. With_Roots queues the roots of a newly queued
// Format_Vqobuild source too (Insert_Roots).
bool Insert(const Source_Info &Source, bool With_Roots = false);

// Queues a Format_Zorvmake source once more, whatever its mark: a source
// to compile again in the same run.
void Insert_Again(const Source_Info &Source);

// The next entry that may be taken; Found false (Source unchanged) when none.
void Extract(bool &Found, Source_Info &Source);

// Every queued entry has been extracted.
bool Is_Empty();
// No entry can be extracted now.
bool Is_Virtually_Empty();
// Entries queued since the queue was initialised; entries extracted.
Nat Size();
Nat Processed();
// The file of entry Rank (1 .. Size), No_File above.
File_Name_Type Element(Int Rank);

// The Format_Zorvmake entry queued last for File and Index since the queue
// was initialised, in Source; false (Source unchanged) when there is none.
// It looks through the whole queue: for the rare source queued again.
bool Find_Zorvmake_Entry(File_Name_Type File, Int Index, Source_Info &Source);

// Only in the mode with one queue per object directory.
void Set_Obj_Dir_Busy(Path_Name_Type Obj_Dir);
void Set_Obj_Dir_Free(Path_Name_Type Obj_Dir);

// Forgets the Format_Zorvmake marks, so that sources can be queued again.
void Remove_Marks();

// ---------------------------------------------------------------------------
// Queueing of project sources and roots (makeutl_queue_project.cpp)

// Insert without the roots step.
bool Insert_No_Roots(const Source_Info &Source);

// The roots step of Insert for the Format_Vqobuild main just queued: the
// units that attribute Roots of its project names for its file, its
// language or "*" are queued and recorded in the main's Roots list.
void Insert_Roots(const Source_Info &Source);

// Queues the compilable sources of the tree (and of the trees of aggregated
// projects) that a build of the whole project compiles: of every project
// with All_Projects, else of Project and what it extends; in a stand-alone
// library only its interface units, with their closure. Nothing for a tree
// with mains under Unique_Compile.
void Insert_Project_Sources(Prj::Project_Id Project, Prj::Project_Tree_Ref Project_Tree,
                            bool All_Projects, bool Unique_Compile);

// Queues, with their closure, the sources of the units withed by the units
// of the library information file; with Excluding_Shared_SALs not those of
// shared stand-alone libraries.
void Insert_Withed_Sources_For(Ali::ALI_Id The_ALI, Prj::Project_Tree_Ref Project_Tree,
                               bool Excluding_Shared_SALs = false);

} // namespace Makeutl::Queue
