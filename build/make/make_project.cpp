#include "build/make/make_internal.hpp"

#include "build/make/make_executable.hpp"

#include <algorithm>

#include "build/util/makeutl_queue.hpp"
#include "os/paths.hpp"
#include "paths/fname.hpp"
#include "paths/osint_m.hpp"

// The steps of a build around its compilation loop: the search
// directories and depths of the project tree, the object directory, the
// sources of a project, and the compilation phase of one main.

namespace Make {

namespace {

void Add_Source_Dir(std::string_view N) {
  Osint::Add_Src_Search_Dir(N);
  if (Opt::Verbose_Mode)
    Write_Line("Adding source directory \"" + std::string(N) + "\".");
}

void Add_Object_Dir(std::string_view N) {
  Osint::Add_Lib_Search_Dir(N);
  if (Opt::Verbose_Mode)
    Write_Line("Adding object directory \"" + std::string(N) + "\".");
}

// The source directories (Sources) or the object directories of the
// project and of everything it imports, the importing project first.
void Add_Project_Directories(Prj::Project_Id Project, bool Sources) {
  int No_State = 0;
  Prj::Walk_Imported_Projects(
      Project, Project_Tree, No_State,
      [Sources](Prj::Project_Id P, Prj::Project_Tree_Ref, int &) {
        if (Sources) {
          if (Prj::Has_Ada_Sources(P))
            For_Each_String(P->Source_Dirs, [](const Prj::String_Element &E) {
              Add_Source_Dir(Spelling(E.Display_Value != No_Name ? E.Display_Value : E.Value));
            });
        } else if (!Prj::Is_None(P->Object_Directory)) {
          Add_Object_Dir(Spelling(P->Object_Directory.Display_Name));
        }
      },
      true, false);
}

void List_Depend() {
  Output::Set_Standard_Output();
  for (Ali::ALI_Id A = Ali::First_ALI_Entry; A <= Ali::ALIs.Last(); ++A) {
    File_Name_Type Lib = Ali::ALIs[A].Afile;
    if (Opt::In_Place_Mode) {
      const File_Name_Type Full = Osint::Full_Lib_File_Name(Lib);
      if (Full != No_File)
        Lib = Full;
    }
    const std::string Obj = Spelling(Osint::M::Object_File_Name(Lib));
    Output::Write_Str(Obj);
    Output::Write_Str(" :");
    std::size_t Line_Size = Obj.size() + 2;
    for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep; D <= Ali::ALIs[A].Last_Sdep; ++D) {
      const File_Name_Type Sfile = Ali::Sdep[D].Sfile;
      if (Fname::Is_Internal_File_Name(Sfile, true) && !Opt::Check_Readonly_Files)
        continue;
      std::string Name;
      if (Opt::Quiet_Output) {
        Name = Spelling(Sfile);
      } else {
        const File_Name_Type Full = Osint::Full_Source_Name(Sfile);
        Name = Spelling(Full == No_File ? Sfile : Full);
      }
      if (Line_Size + Name.size() > 76) {
        Output::Write_Str(" \\");
        Output::Write_Eol();
        Line_Size = 0;
      }
      Line_Size += Name.size() + 1;
      Output::Write_Char(' ');
      Output::Write_Str(Name);
    }
    Output::Write_Eol();
  }
  if (!Opt::Commands_To_Stdout)
    Output::Set_Standard_Error();
}

} // namespace

void Add_Source_Directories(Prj::Project_Id Project) { Add_Project_Directories(Project, true); }

void Add_Object_Directories(Prj::Project_Id Project) { Add_Project_Directories(Project, false); }

// The depth of a project is the length of the longest chain of imports
// from the main project; a cycle through limited imports is cut where it
// closes.
void Recursive_Compute_Depth(Prj::Project_Id Main) {
  for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next)
    L->Project->Depth = 0;
  std::unordered_set<Prj::Project_Id> On_Path;
  struct Visitor {
    std::unordered_set<Prj::Project_Id> &On_Path;
    void Visit(Prj::Project_Id P, Nat Depth) {
      if (P->Depth >= Depth || On_Path.contains(P))
        return;
      On_Path.insert(P);
      P->Depth = Depth;
      for (Prj::Project_List L = P->Imported_Projects; L != nullptr; L = L->Next)
        Visit(L->Project, Depth + 1);
      On_Path.erase(P);
    }
  } V{On_Path};
  V.Visit(Main, 1);
}

void Change_To_Object_Directory(Prj::Project_Id Project) {
  if (Project == Project_Of_Current_Object_Directory)
    return;
  Project_Of_Current_Object_Directory = Project;
  const std::string Dir = Spelling(Project->Object_Directory.Display_Name);
  if (Opt::Verbose_Mode)
    Write_Line("Changing to object directory of \"" + Spelling(Project->Display_Name) + "\": \"" +
               Dir + '"');
  if (!Os::Change_Dir(Dir))
    Make_Failed("unable to change to object directory \"" +
                Makeutl::Path_Or_File_Name(Project->Object_Directory.Display_Name) +
                "\" of project " + Spelling(Project->Display_Name));
}

// Queues the sources of The_Project (of every project with All_Projects);
// while Put_In_Q is off the first one is also taken as the main that
// drives the compilation loop.
void Insert_Project_Sources(Prj::Project_Id The_Project, bool All_Projects, bool Into_Q) {
  bool Put_In_Q = Into_Q;
  auto Usable = [&](Prj::Source_Id S) {
    return S != Prj::No_Source && !S->Locally_Removed &&
           (All_Projects || Prj::Is_Extending(The_Project, S->Project));
  };
  std::vector<Prj::Source_Id> Selected;
  Project_Tree->Units_HT.Iterate([&](Name_Id, Prj::Unit_Index Unit) {
    Prj::Source_Id Sid = Prj::No_Source;
    const Prj::Source_Id Impl = Unit->File_Name(Prj::Source_Kind::Impl);
    const Prj::Source_Id Spec = Unit->File_Name(Prj::Source_Kind::Spec);
    if (Usable(Impl)) {
      if (Spec != Prj::No_Source || !Makeutl::Is_Subunit(Impl))
        Sid = Impl;
      else
        return;
    } else if (Usable(Spec)) {
      Sid = Spec;
    }
    if (Sid != Prj::No_Source)
      Selected.push_back(Sid);
  });
  for (Prj::Source_Id Sid : Selected) {
    Makeutl::Queue::Initialize(Main_Project != Prj::No_Project && Opt::One_Compilation_Per_Obj_Dir,
                               false);
    Makeutl::Queue::Insert(
        Makeutl::Queue::Zorvmake_Source(Sid->Display_File, No_Unit_Name, Sid->Index, Sid->Project,
                                        Sid));
    if (!Put_In_Q) {
      Osint::Add_File(Spelling(Sid->Display_File), Sid->Index);
      if (Opt::Verbose_Mode)
        Write_Line("Adding \"" + Spelling(Sid->Display_File) + "\" as if on the command line");
      Put_In_Q = true;
    }
  }
}

void Queue_Library_Sources(Prj::Project_Id Project) { Insert_Project_Sources(Project, false, true); }

Library_Programs Library_Programs_Now() {
  return {Zorvbind, Zorvbind_Path ? &*Zorvbind_Path : nullptr, Ruz,
          Ruz_Path ? &*Ruz_Path : nullptr};
}

bool Compilation_Phase(File_Name_Type Main_Source_File, Int Current_Main_Index,
                       Nat &Total_Compilation_Failures, bool &Stand_Alone_Libraries,
                       File_Name_Type Executable, bool Is_Last_Main) {
  const Argument_List Args = Ruz_Switches;
  const Nat Failures_Before = static_cast<Nat>(Bad_Compilation.size());
  const Compile_Result R = Compile_Sources(Main_Source_File, Args, Current_Main_Index,
                                           std::max<Nat>(Saved_Maximum_Processes, 1));

  if (Opt::Verbose_Mode)
    Write_Line("End of compilation");
  // Only the failures of this main stop it: under -k a main whose own
  // closure compiled is still bound and linked after an earlier one failed.
  Total_Compilation_Failures = R.Compilation_Failures;
  if (R.Compilation_Failures != Failures_Before)
    return true;

  // A dry run ("-n", and "-M", which implies it) builds no library: it
  // starts no program and writes nothing.
  bool Library_Rebuilt = false;
  if (Main_Project != Prj::No_Project && !Opt::Sarv_Mode && !Opt::Do_Not_Execute &&
      Libraries_Supported() &&
      (Do_Bind_Step || Unique_Compile_All_Projects || !Opt::Compile_Only) &&
      (Do_Link_Step || Is_Last_Main)) {
    Library_Rebuilt = Library_Phase(Project_Tree, Stand_Alone_Libraries, Library_Programs_Now());
    if (Library_Rebuilt)
      Executable_Obsolete = true;
  }

  if (Opt::List_Dependencies) {
    if (R.First_Compiled_File != No_File)
      Inform(R.First_Compiled_File, "must be recompiled. Can't generate dependence list.");
    else
      List_Depend();
  } else if (R.First_Compiled_File == No_File && !Do_Bind_Step && !Opt::Quiet_Output &&
             !Library_Rebuilt && Osint::Number_Of_Files() == 1) {
    Inform(No_Name, "objects up to date.");
    return true;
  } else if (Opt::Do_Not_Execute && R.First_Compiled_File != No_File) {
    Write_Line(Spelling(R.First_Compiled_File));
  }

  // Under "-n" (and "-M", which implies it) nothing is bound or linked,
  // whatever the kind of main: the main's library information file may not
  // even exist yet.
  if (Unique_Compile || Opt::Do_Not_Execute)
    return true;
  if ((!Do_Bind_Step || !R.Main_Unit) && !Opt::No_Main_Subprogram &&
      !Opt::Build_Bind_And_Link_Full_Project)
    return true;

  if (Do_Link_Step)
    Check_Executable_Against_Closure(Executable);
  if (R.First_Compiled_File != No_File || Opt::Sarv_Mode)
    return false;
  if (Executable_Never_Up_To_Date(Executable))
    Executable_Obsolete = true;

  // The executable against its parts: inside the window of equal stamps
  // their full times decide.
  Os::Precise_Time Executable_Time;
  const Time_Stamp_Type Executable_Stamp =
      Osint::File_Stamp(Spelling(Executable_Seen_From_Start(Executable)).c_str(), Executable_Time);
  File_Name_Type Youngest = R.Most_Recent_Obj_File;
  Time_Stamp_Type Youngest_Stamp = R.Most_Recent_Obj_Stamp;
  Os::Precise_Time Youngest_Time = R.Most_Recent_Obj_Time;
  // An object whose full time is not known (a stamp made up for a
  // read-only library) is asked only where the stamps alone cannot decide.
  if (Youngest != No_File && !Youngest_Time.Known() && Youngest_Stamp == Executable_Stamp &&
      Executable_Time.Known()) {
    Os::File_Attributes Attr = Os::Unknown_Attributes;
    Youngest_Time = Os::File_Precise_Time(Spelling(Youngest).c_str(), Attr);
  }

  if (!Executable_Obsolete)
    Executable_Obsolete = Youngest != No_File && Part_Later(Youngest_Stamp, Youngest_Time,
                                                            Executable_Stamp, Executable_Time);
  if (!Executable_Obsolete) {
    for (std::size_t J = Dependencies.size(); J > 0; --J)
      if (Is_In_Obsoleted(Dependencies[J - 1].Depends_On))
        Enter_Into_Obsoleted(Dependencies[J - 1].This);
    Executable_Obsolete = Is_In_Obsoleted(Main_Source_File);
    Dependencies.clear();
  }
  if (!Executable_Obsolete) {
    File_Name_Type O_File = No_File;
    Time_Stamp_Type O_Stamp;
    if (Check_Linker_Options(Executable_Stamp, Executable_Time, O_File, O_Stamp) != No_File) {
      Executable_Obsolete = true;
      Youngest = O_File;
      Youngest_Stamp = O_Stamp;
    }
  }
  if (!Executable_Obsolete && Main_Project != Prj::No_Project) {
    const Prj::Project_Id Newer =
        Library_Newer_Than(Project_Tree, Executable_Stamp, Executable_Time);
    if (Newer != Prj::No_Project) {
      Executable_Obsolete = true;
      Youngest = Namet::Name_Find("library " + Spelling(Newer->Library_Name));
      Youngest_Stamp = Newer->Library_TS;
    }
  }

  if (!Executable_Obsolete) {
    if (!Opt::Quiet_Output)
      Inform(Executable, "up to date.");
    return true;
  }

  if (Executable_Stamp.Chars[0] == ' ') {
    if (!Opt::No_Main_Subprogram)
      Verbose(Executable, "missing.", No_Name, "", "  ");
  } else if (Youngest != No_File && Youngest_Stamp.Chars[0] == ' ') {
    Verbose(Youngest, "missing.", No_Name, "", "  ");
  } else if (Youngest != No_File && Youngest_Stamp >= Executable_Stamp) {
    Verbose(Youngest, "(" + Stamp_Text(Youngest_Stamp) + ") newer than", Executable,
            "(" + Stamp_Text(Executable_Stamp) + ")");
  } else {
    Verbose(Executable, "needs to be rebuilt", No_Name, "", "  ");
  }
  return false;
}

} // namespace Make
