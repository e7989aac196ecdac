#pragma once
// The compilation queue of the build tools: the process-wide work list of
// sources a build still has to look at. A source enters at most once until
// the marks are cleared; entries come out in the order they went in. In
// the mode with one queue per object directory an entry whose object
// directory is in use by a running compilation is passed over until the
// directory is free again; the entries waiting for each directory are kept
// apart, so that taking one entry never rescans those passed over.

#include "core/types.hpp"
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
// simply ignores the answer. Roots are never followed here.
bool Insert(const Source_Info &Source, bool With_Roots = false);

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

// Only in the mode with one queue per object directory.
void Set_Obj_Dir_Busy(Path_Name_Type Obj_Dir);
void Set_Obj_Dir_Free(Path_Name_Type Obj_Dir);

// Forgets the Format_Zorvmake marks, so that sources can be queued again.
void Remove_Marks();

} // namespace Makeutl::Queue
