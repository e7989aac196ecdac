// Registration of sources: adding a source under the duplicate rules,
// taking one out, and changing its kind.

#include "project/proc/prj_nmsc_internal.hpp"

#include <algorithm>
#include <string>
#include <vector>
namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Registration of sources

namespace {

// The images serve the trace lines of Override_Kind and Add_Source. The empty string after the
// switch covers a value outside the three kinds.
const char *Kind_Image(Source_Kind K) {
  switch (K) {
  case Source_Kind::Spec:
    return "SPEC";
  case Source_Kind::Impl:
    return "IMPL";
  case Source_Kind::Sep:
    return "SEP";
  }
  return "";
}

// Records the tree no longer owns through its language lists (sources
// taken out of them, units of inherited exceptions): they stay valid for
// the rest of the run, as other records may still refer to them.
void Keep(void *Record) {
  // The vector is allocated once and not freed, so no destructor drops the records' addresses
  // while the program exits.
  static auto *Kept = new std::vector<void *>;
  Kept->push_back(Record);
}

bool Has_Line_Break(std::string_view S) {
  return std::any_of(S.begin(), S.end(), [](char C) { return C == '\n' || C == '\r'; });
}

// The other part of Unit when it is a single-unit source of Lang whose file
// name has the stem of File_Name: a spec and its body then share their
// object and dependency names, formed once.
Source_Id Same_Stem_Part(Unit_Index Unit, Source_Kind Kind, Language_Ptr Lang,
                         File_Name_Type File_Name, Int Index) {
  // The language must match because the object suffix and the dependency kind come from its
  // configuration. A source with an index is one unit among several in its file, so it is left
  // out.
  if (Unit == No_Unit_Index || Lang == No_Language_Index || Index != 0 ||
      !Is_Spec_Or_Body(Kind))
    return No_Source;
  const Source_Id Other =
      Unit->File_Name(Kind == Source_Kind::Spec ? Source_Kind::Impl : Source_Kind::Spec);
  if (Other == No_Source || Other->Language != Lang || Other->Index != 0 ||
      Other->File == No_File ||
      Stem_Of(Namet::Name_Spelling(Other->File)) != Stem_Of(Namet::Name_Spelling(File_Name)))
    return No_Source;
  return Other;
}

} // namespace

// Works in two steps: it empties the unit slot of the old kind, then enters Source in the slot of
// the new one. Add_Source calls it with the kind the source already has, which pushes out the
// earlier occupant and enters the new source.
void Override_Kind(Source_Id Source, Source_Kind Kind) {
  if (Source->Unit != No_Unit_Index && Is_Spec_Or_Body(Source->Kind)) {
    Source_Id &Slot = Source->Unit->File_Name(Source->Kind);
    if (Slot != No_Source) {
      // An occupant other than Source loses its Unit before the slot is emptied, so it does not go
      // on pointing at a unit that no longer points back at it.
      if (Slot != Source)
        Slot->Unit = No_Unit_Index;
      Slot = No_Source;
    }
  }
  Source->Kind = Kind;
  if (High() && Source->File != No_File)
    Debug_Output("override kind for " + Str(Source->File) + " idx=" +
                 std::to_string(Source->Index) + " kind=" + Kind_Image(Kind));
  // A Sep shares the Impl slot. Changing a body from Impl to Sep therefore empties that slot above
  // and fills it again here with the same source.
  if (Source->Unit != No_Unit_Index)
    Source->Unit->File_Name(Kind == Source_Kind::Spec ? Source_Kind::Spec : Source_Kind::Impl) =
        Source;
}

// Unlinks Id from its language's list and flags it, but leaves it in the tree's file and path
// tables. A look-up by file name can still return it, so callers have to look at Locally_Removed
// and Replaced_By.
void Remove_Source(Project_Tree_Ref Tree, Source_Id Id, Source_Id Replaced_By) {
  if (High()) {
    std::string Line = "removing source " + Str(Id->File);
    if (Id->Index != 0)
      Line += " at" + std::to_string(Id->Index);
    Direct_Line(Line);
  }
  if (Replaced_By != No_Source) {
    Id->Replaced_By = Replaced_By;
    Replaced_By->Declared_In_Interfaces = Id->Declared_In_Interfaces;
    if (Id->File != Replaced_By->File) {
      // Replaced_Source_Number counts the keys of Replaced_Sources, so it grows just for a new
      // key. If a is replaced by b and later by c, the count stays 1 and a maps to c.
      if (Tree->Replaced_Sources.Get(Id->File) == No_File)
        ++Tree->Replaced_Source_Number;
      Tree->Replaced_Sources.Set(Id->File, Replaced_By->File);
    }
  }
  Id->In_Interfaces = false;
  Id->Locally_Removed = true;
  if (Id->Language != No_Language_Index) {
    // Link points at the field that refers to the current source, so the head of the list and a
    // later element are unlinked by the same assignment.
    Source_Id *Link = &Id->Language->First_Source;
    while (*Link != No_Source && *Link != Id)
      Link = &(*Link)->Next_In_Lang;
    if (*Link == Id) {
      *Link = Id->Next_In_Lang;
      // A list walk standing on Id would end here. Find_Sources therefore gathers its sources in a
      // vector and removes them after the walk.
      Id->Next_In_Lang = No_Source;
      Keep(Id);
    }
  }
}

// Looks for an earlier source of the same unit part or file name, decides whether the new one is
// refused, added or put in its place, and then links it into the tables. Id is assigned at the
// very end, so a caller that passes No_Source recognizes a refusal by finding it unchanged. On a
// refusal Alternate_Languages stays with the caller; otherwise the new source holds it.
void Add_Source(Source_Id &Id, Tree_Processing_Data &Data, Project_Id Project,
                Nat Source_Dir_Rank, Language_Ptr Lang_Id, Source_Kind Kind,
                File_Name_Type File_Name, File_Name_Type Display_File,
                Naming_Exception_Type Naming_Exception, Path_Information Path,
                Language_List Alternate_Languages, Name_Id Unit, Int Index, bool Locally_Removed,
                Source_Ptr Location) {
  Project_Tree_Ref Tree = Data.Tree;
  // Path, mapping and source info files hold one name a line.
  const std::string_view Shown = Namet::Name_Spelling(Display_File);
  if (Has_Line_Break(Shown) || Has_Line_Break(Namet::Name_Spelling(File_Name))) {
    // The line break is spelled out as a backslash and a letter, so that the message itself stays
    // on one line.
    std::string Visible;
    for (char C : Shown)
      Visible += C == '\n' ? std::string("\\n") : C == '\r' ? std::string("\\r") : std::string(1, C);
    Set_Msg_String(Visible);
    Error(Data, "file name \"~\" holds a line feed or a carriage return and cannot be a source",
          Location, Project);
    return;
  }
  Source_Id Prev = No_Source;
  Unit_Index Prev_Unit = No_Unit_Index;
  bool Clash = false;
  const Source_Id Same_File_Name = Tree->Source_Files_HT.Get(File_Name);
  if (Unit != No_Name)
    Prev_Unit = Tree->Units_HT.Get(Unit);
  // A unit part that is already taken outweighs an equal file name, as two files of different
  // names can hold the same part.
  if (Prev_Unit != No_Unit_Index && Is_Spec_Or_Body(Kind) &&
      Prev_Unit->File_Name(Kind) != No_Source) {
    Prev = Prev_Unit->File_Name(Kind);
    Clash = true;
  } else {
    Prev = Same_File_Name;
    // Units of one file differ by index: index 2 beside index 1 is no clash, while a second index
    // 1 is.
    Clash = Prev != No_Source && Prev->Index == Index;
  }

  bool Add = true;
  Source_Id To_Replace = No_Source;
  auto Err = [&](std::string_view Msg) { Error(Data, Msg, Location, Project); };

  if (Locally_Removed) {
    // An excluded file skips the clash rules but can still displace the source it inherits from an
    // extended project, which is how an exclusion reaches that source.
    if (Prev != No_Source && Is_Extending(Project, Prev->Project) &&
        Naming_Exception != Naming_Exception_Type::Inherited)
      To_Replace = Prev;
  } else if (Clash) {
    if (Project == Prev->Project) {
      if (Prev_Unit == No_Unit_Index) {
        if (Data.Flags.Allow_Duplicate_Basenames ||
            (Lang_Id != No_Language_Index && Lang_Id->Config.Compiler_Driver == Empty_File())) {
          Add = true;
        } else if (Prev->Source_Dir_Rank != Source_Dir_Rank) {
          // Within one project the directory searched first wins without a message: a file
          // registered from rank 1 makes the same name in rank 2 drop out here. Equal ranks give
          // no such order, hence the error below.
          Add = false;
        } else {
          Err_Vars::Error_Msg_File_1 = File_Name;
          Err("duplicate source file name {");
          Add = false;
        }
      } else if (Prev->Source_Dir_Rank != Source_Dir_Rank) {
        Add = false;
      } else if (Prev->Path.Name != Path.Name) {
        // The flag on Prev limits the message to one, however many further files hold the same
        // unit part.
        if (!Prev->Duplicate_Unit) {
          Err_Vars::Error_Msg_Name_1 = Unit;
          Err("\\duplicate unit %%");
          Prev->Duplicate_Unit = true;
        }
        Add = false;
      }
    } else if (Is_Extending(Project, Prev->Project)) {
      // An inherited exception does not displace Prev yet, since its file may not exist.
      // Check_File sets Replaced_By once the file is found.
      if (Naming_Exception != Naming_Exception_Type::Inherited)
        To_Replace = Prev;
    } else if (Prev_Unit != No_Unit_Index && Is_Spec_Or_Body(Kind) &&
               Prev_Unit->File_Name(Kind) != No_Source && !Prev->Locally_Removed &&
               Prev->Replaced_By == No_Source && !Data.In_Aggregate_Lib) {
      if (!Is_None(Path)) {
        Err_Vars::Error_Msg_Name_1 = Unit;
        Err("unit %% cannot belong to several projects");
        Err_Vars::Error_Msg_Name_1 = Project->Name;
        Err_Vars::Error_Msg_Name_2 = Path.Display_Name;
        Err("\\  project %%, %%");
        Err_Vars::Error_Msg_Name_1 = Prev->Project->Name;
        Err_Vars::Error_Msg_Name_2 = Prev->Path.Display_Name;
        Err("\\  project %%, %%");
      } else {
        Err_Vars::Error_Msg_Name_1 = Unit;
        Err_Vars::Error_Msg_Name_2 = Prev->Project->Name;
        Err("unit %% already belongs to project %%");
      }
      Add = false;
    } else if (!Prev->Locally_Removed && Prev->Replaced_By != No_Source &&
               !Data.Flags.Allow_Duplicate_Basenames && Unit_Based(Lang_Id) &&
               Unit_Based(Prev->Language) && !Data.In_Aggregate_Lib) {
      // Add stays true, so the file is reported and still registered, and the caller gets a source
      // back for it.
      Err_Vars::Error_Msg_File_1 = File_Name;
      Err_Vars::Error_Msg_File_2 = Prev->Project->Name;
      Err("{ is already a source of project {");
    }
  }
  if (!Add)
    return;

  auto *Src = new Source_Data;
  if (High()) {
    std::string Line = "adding source File: " + Str(Display_File);
    if (Index != 0)
      Line += " at" + std::to_string(Index);
    if (Unit_Based(Lang_Id))
      Line += std::string(" Unit: ") + Str(Unit) + " Kind: " + Kind_Image(Kind);
    Direct_Line(Line);
  }
  Src->Project = Project;
  Src->Location = Location;
  Src->Source_Dir_Rank = Source_Dir_Rank;
  Src->Language = Lang_Id;
  Src->Kind = Kind;
  Src->Alternate_Languages = Alternate_Languages;
  Src->Locally_Removed = Locally_Removed;
  Src->Index = Index;
  Src->File = File_Name;
  Src->Display_File = Display_File;
  if (const Source_Id Twin = Same_Stem_Part(Prev_Unit, Kind, Lang_Id, File_Name, Index);
      Twin != No_Source) {
    Src->Object = Twin->Object;
    Src->Dep_Name = Twin->Dep_Name;
  } else if (Lang_Id != No_Language_Index) {
    Src->Object = Object_Name(File_Name, Lang_Id->Config.Object_File_Suffix);
    Src->Dep_Name = Dependency_Name(File_Name, Lang_Id->Config.Dependency_Kind);
  }
  Src->Naming_Exception = Naming_Exception;

  if (Unit != No_Name) {
    Unit_Index U = Prev_Unit;
    if (U == No_Unit_Index) {
      U = new Unit_Data;
      U->Name = Unit;
      // The unit of an inherited exception stays out of Units_HT until Check_File finds the file
      // and enters it.
      if (Naming_Exception != Naming_Exception_Type::Inherited)
        Tree->Units_HT.Set(Unit, U);
      else
        Keep(U);
    }
    Src->Unit = U;
    // This call puts Src in its unit's slot. Excluded sources and inherited exceptions keep their
    // Unit but leave the slot to its present occupant.
    if (Naming_Exception != Naming_Exception_Type::Inherited && !Locally_Removed)
      Override_Kind(Src, Kind);
  }
  if (!Is_None(Path)) {
    Src->Path = Path;
    Tree->Source_Paths_HT.Set(Path.Name, Src);
  }
  // The newest source heads the chain of its file name, so the old head must be linked before the
  // table entry is overwritten.
  Src->Next_With_File_Name = Same_File_Name;
  Tree->Source_Files_HT.Set(File_Name, Src);
  if (Index != 0)
    Project->Has_Multi_Unit_Sources = true;
  if (Lang_Id != No_Language_Index) {
    Src->Next_In_Lang = Lang_Id->First_Source;
    Lang_Id->First_Source = Src;
  } else {
    Keep(Src);
  }
  // Comes after Src has its File, because Remove_Source compares the two file names to decide
  // whether to record a replacement.
  if (To_Replace != No_Source)
    Remove_Source(Tree, To_Replace, Src);
  // A name replaced earlier is a source again, so its entry goes and the count with it. A count of
  // zero spares the look-up.
  if (Tree->Replaced_Source_Number > 0 && Tree->Replaced_Sources.Get(File_Name) != No_File) {
    Tree->Replaced_Sources.Remove(File_Name);
    --Tree->Replaced_Source_Number;
  }
  Id = Src;
}

} // namespace Prj::Nmsc
