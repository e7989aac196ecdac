#pragma once
// The source info file: a cache of the sources found in a project tree, so
// that a later run registers them without searching the source
// directories.  A file is trusted only while no source was added, removed
// or renamed and the projects it was made from are unchanged: a companion
// file ("<name>.stamps") keeps a digest of the cache it vouches for, of
// what the projects declare, and the stamps of the project files and of
// the source directories; both are written through the output routine of
// os/ and put in place only when both are complete. Only a regular file is
// a cache: a file named by a descriptor ("/dev/stdout", "/dev/fd/N"), a
// device or a FIFO is written without a companion, so no run takes its
// records; what is not a regular file is not even read.

#include <cstdint>
#include <string_view>

#include "core/types.hpp"
#include "project/model/prj.hpp"

namespace Prj::Source_Info {

struct Source_Info_Data {
  Name_Id Project = No_Name;
  Name_Id Language = No_Name;
  Source_Kind Kind = Source_Kind::Spec;
  Name_Id Display_Path_Name = No_Name;
  Name_Id Path_Name = No_Name;
  Name_Id Unit_Name = No_Name;
  Int Index = 0;
  Naming_Exception_Type Naming_Exception = Naming_Exception_Type::No;
};
using Source_Info = const Source_Info_Data *;
inline constexpr Source_Info No_Source_Info = nullptr;

struct Source_Info_Iterator {
  Source_Info Info = No_Source_Info;
  Nat Next = 0; // position of the next record of the same project, 0 at the end
};

// The digest of the bytes of a whole file that the companion file records
// of the source info file it vouches for.
uint64_t Digest(std::string_view Text);

// Writes every source of Tree (neither locally removed nor replaced) to the
// file the tree names.
void Write_Source_Info_File(Project_Tree_Ref Tree);

// Reads the file the tree names and sets Source_Info_File_Exists: true only
// for a well-formed file whose stamps still hold.
void Read_Source_Info_File(Project_Tree_Ref Tree);

// The records of the project named For_Project, from the last in the file
// to the first.
void Initialize(Source_Info_Iterator &Iter, Name_Id For_Project);
Source_Info Source_Info_Of(const Source_Info_Iterator &Iter);
void Next(Source_Info_Iterator &Iter);

} // namespace Prj::Source_Info
