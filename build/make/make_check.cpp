#include "build/make/make_internal.hpp"

#include <algorithm>

#include "build/util/switch_m.hpp"
#include "core/debug.hpp"
#include "os/paths.hpp"
#include "paths/ali_util.hpp"
#include "paths/fname_uf.hpp"
#include "project/env/prj_env.hpp"

// The up-to-date check of one unit, and the small services that the
// up-to-date decisions of a run share: the obsoleted sources, the Ada
// library directories and the trace lines of debug flag "w".

namespace Make {

namespace {

File_Name_Type Simple_File(File_Name_Type F) {
  const std::string S = Spelling(F);
  const std::size_t Last = S.find_last_of(Directory_Separator);
  return Last == std::string::npos ? F : Namet::Name_Find(std::string_view(S).substr(Last + 1));
}

// The object-directory rule of the up-to-date check: a library
// information file is taken only from the object directory of its
// project, or of a project that extends it without replacing any of the
// sources it depends on.
bool Object_Directory_Rejects(Ali::ALI_Id A, File_Name_Type Source_File,
                              File_Name_Type Lib_File, File_Name_Type Full_Lib_File) {
  const Name_Id Uname = Makeutl::Check_Source_Info_In_ALI(A, Project_Tree);
  if (Uname == No_Name)
    return true;
  const Prj::Unit_Index Unit = Project_Tree->Units_HT.Get(Uname);
  if (Unit == Prj::No_Unit_Index)
    return false;
  Prj::Project_Id Owner = Prj::No_Project;
  for (Prj::Source_Kind K : {Prj::Source_Kind::Impl, Prj::Source_Kind::Spec}) {
    const Prj::Source_Id S = Unit->File_Name(K);
    if (Owner == Prj::No_Project && S != Prj::No_Source && S->File == Source_File)
      Owner = S->Project;
  }
  if (Owner == Prj::No_Project)
    return false;
  // The directory as found on the object path is most often already the
  // canonical name of an object directory of the chain.
  const File_Name_Type Found_Dir = Osint::Get_Directory(Full_Lib_File);
  Prj::Project_Id P = Owner;
  while (P != Prj::No_Project && P->Object_Directory.Name != Found_Dir)
    P = P->Extended_By;
  if (P == Prj::No_Project) {
    std::string Dir = Os::Normalize_Pathname(Spelling(Found_Dir), "", Opt::Follow_Links_For_Dirs);
    if (Dir.empty() || Dir.back() != Directory_Separator)
      Dir += Directory_Separator;
    const Name_Id Dir_Name = Namet::Name_Find(Dir);
    P = Owner;
    while (P != Prj::No_Project && P->Object_Directory.Name != Dir_Name)
      P = P->Extended_By;
  }
  auto Reject = [&] {
    Verbose(Lib_File, " wrong object directory");
    return true;
  };
  if (P == Prj::No_Project)
    return Reject();
  if (P->Extended_By == Prj::No_Project)
    return false;
  std::unordered_set<Prj::Project_Id> Extending;
  for (Prj::Project_Id E = P->Extended_By; E != Prj::No_Project; E = E->Extended_By)
    Extending.insert(E);
  for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep; D <= Ali::ALIs[A].Last_Sdep; ++D) {
    const Prj::Source_Id S = Project_Tree->Source_Files_HT.Get(Ali::Sdep[D].Sfile);
    if (S != Prj::No_Source && Extending.contains(S->Project))
      return Reject();
  }
  return false;
}

// The spec of a body-only unit, or of a withed body-only unit, that has
// appeared on the source path since the library information was written.
File_Name_Type First_New_Spec(Ali::ALI_Id A) {
  File_Name_Type Spec_File_Name = No_File;
  auto New_Spec = [&](Unit_Name_Type Uname) {
    std::string U = Spelling(Uname);
    if (U.size() < 2 || U.back() != 'b')
      return false;
    U.back() = 's';
    const File_Name_Type F = Fname::UF::Get_File_Name(Namet::Name_Find(U), false, false);
    for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep; D <= Ali::ALIs[A].Last_Sdep; ++D)
      if (Ali::Sdep[D].Sfile == F)
        return false;
    if (Osint::Full_Source_Name(F) == No_File)
      return false;
    Spec_File_Name = F;
    return true;
  };
  for (Ali::Unit_Id U = Ali::ALIs[A].First_Unit; U <= Ali::ALIs[A].Last_Unit; ++U) {
    if (Ali::Units[U].Utype == Ali::Unit_Type::Is_Body_Only && New_Spec(Ali::Units[U].Uname))
      return Spec_File_Name;
    for (Ali::With_Id W = Ali::Units[U].First_With; W <= Ali::Units[U].Last_With; ++W)
      if (Ali::Withs[W].Afile != No_File && New_Spec(Ali::Withs[W].Uname))
        return Spec_File_Name;
  }
  return No_File;
}

// Whether a library information file has a dependency line for its own
// source, as every file a compiler finishes writing has.
bool Names_Own_Source(Ali::ALI_Id A) {
  const Ali::ALIs_Record &R = Ali::ALIs[A];
  for (Ali::Sdep_Id D = R.First_Sdep; D != Ali::No_Sdep_Id && D <= R.Last_Sdep; ++D)
    if (Ali::Sdep[D].Sfile == R.Sfile)
      return true;
  return false;
}

} // namespace

void Enter_Into_Obsoleted(File_Name_Type F) {
  const File_Name_Type Name = Simple_File(F);
  Debug_Msg("New entry in Obsoleted table:", Name);
  Obsoleted.insert(Name);
}

bool Is_In_Obsoleted(File_Name_Type F) {
  if (F == No_File)
    return false;
  return Obsoleted.contains(Simple_File(F));
}

void Mark_Directory(std::string_view Dir, Types::Byte Mark, bool On_Command_Line) {
  const std::string Base = On_Command_Line ? Os::Get_Current_Dir() : Project_Directory();
  std::string Real = Os::Normalize_Pathname(Dir, Base, true);
  if (Real.empty())
    Real = std::string(Dir);
  if (Real.empty() || Real.back() != Directory_Separator)
    Real += Directory_Separator;
  const Name_Id N = Namet::Name_Find(Real);
  Namet::Set_Name_Table_Byte(N, static_cast<Types::Byte>(Namet::Get_Name_Table_Byte(N) | Mark));
}

bool In_Ada_Lib_Dir(File_Name_Type File) {
  const File_Name_Type D = Osint::Get_Directory(File);
  return (Namet::Get_Name_Table_Byte(D) & Ada_Lib_Dir) != 0;
}

void Debug_Msg(std::string_view S, Name_Id N) {
  if (Debug::Debug_Flag_W) {
    Output::Write_Str("   ... ");
    Output::Write_Str(S);
    Output::Write_Str(" ");
    Output::Write_Str(Namet::Name_Spelling(N));
    Output::Write_Eol();
  }
}

// Whether a library information file lies in the object directory of the
// project that owns its source.
bool Is_In_Object_Directory(File_Name_Type Source_File, File_Name_Type Full_Lib_File) {
  if (Main_Project == Prj::No_Project)
    return true;
  Prj::Project_Id Project = Prj::No_Project;
  Path_Name_Type Path = No_Path;
  Prj::Env::Get_Reference(Spelling(Source_File), Project_Tree, Project, Path);
  if (Project == Prj::No_Project)
    return true;
  auto Norm = [](const std::string &D) {
    std::string N = Os::Normalize_Pathname(D, "", true);
    if (N.empty())
      N = D;
    if (N.size() > 1 && N.back() == Directory_Separator)
      N.pop_back();
    return N;
  };
  return Norm(Spelling(Project->Object_Directory.Display_Name)) ==
         Norm(Spelling(Osint::Get_Directory(Full_Lib_File)));
}

Switch_Comparison Compare_Switches(const std::vector<std::string> &To_Check,
                                   const std::vector<std::string> &Recorded) {
  Switch_Comparison R;
  std::string Opener = "- ";
  std::size_t Cursor = 0;
  for (const std::string &S : To_Check) {
    const bool New_Group =
        S.size() < 2 || S[1] != Opener[1] ||
        (S.size() >= 6 && Opener.size() >= 6 && S.compare(1, 4, "zorv") == 0 &&
         Opener.compare(1, 4, "zorv") == 0 && S[5] != Opener[5]);
    if (New_Group) {
      Opener = S;
      Cursor = 0;
    }
    std::size_t J = Cursor;
    while (J < Recorded.size() && Recorded[J] != S)
      ++J;
    if (J == Recorded.size()) {
      R.Result = Switch_Comparison::Outcome::Missing;
      R.Switch = S;
      return R;
    }
    Cursor = J + 1;
  }
  const std::size_t Count =
      static_cast<std::size_t>(std::count_if(Recorded.begin(), Recorded.end(),
                                             [](const std::string &S) { return S != "-mrtp"; }));
  if (Count != To_Check.size())
    R.Result = Switch_Comparison::Outcome::Different_Number;
  return R;
}

void Check(File_Name_Type Source_File, const Argument_List &The_Args, File_Name_Type Lib_File,
           File_Name_Type Full_Lib_File, Osint::File_Attributes *Lib_File_Attr, bool Read_Only,
           Ali::ALI_Id &ALI, File_Name_Type &O_File, Time_Stamp_Type &O_Stamp) {
  // 1: the read.
  const bool Saved_Consistency = Opt::Check_Object_Consistency;
  if (Read_Only)
    Opt::Check_Object_Consistency = false;
  Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info_From_Full(Full_Lib_File, Lib_File_Attr);
  Opt::Check_Object_Consistency = Saved_Consistency;

  const File_Name_Type Full_Obj_File = Osint::Full_Object_File_Name();
  const Time_Stamp_Type Lib_Stamp = Osint::Current_Library_File_Stamp();
  const Time_Stamp_Type Obj_Stamp = Osint::Current_Object_File_Stamp();

  Verbose(Full_Lib_File == No_File ? Lib_File : Full_Lib_File, "being checked ...", No_Name, "",
          "  ", Opt::Verbosity_Level_Type::Medium);

  ALI = Ali::No_ALI_Id;
  O_File = Full_Obj_File;
  O_Stamp = Obj_Stamp;

  if (!Text) {
    if (Full_Lib_File == No_File)
      Verbose(Lib_File, "missing.");
    else if (Obj_Stamp.Chars[0] == ' ')
      Verbose(Full_Obj_File, "missing.");
    else
      Verbose(Full_Lib_File, "(" + Stamp_Text(Lib_Stamp) + ") newer than", Full_Obj_File,
              "(" + Stamp_Text(Obj_Stamp) + ")");
    return;
  }

  // 2: the scan. A file without a dependency line for its own source was
  // cut short (the compiler was stopped while writing it): it is no more
  // usable than one that does not scan.
  Ali::ALI_Id A = Ali::Scan_ALI(Lib_File, *Text, false, true);
  Text.reset();
  if (A == Ali::No_ALI_Id || !Names_Own_Source(A)) {
    Verbose(Full_Lib_File, "incorrectly formatted ALI file");
    return;
  }
  const Ali::ALIs_Record &R = Ali::ALIs[A];
  if (R.Version_Text() != "ZORV Lib v7") {
    Verbose(Full_Lib_File, "compiled with old ZORV version");
    return;
  }
  if (R.Compile_Errors) {
    Verbose(Full_Lib_File, "had errors, must be recompiled");
    return;
  }
  if (Opt::Operating_Mode != Opt::Operating_Mode_Type::Check_Semantics && R.No_Object) {
    Verbose(Full_Lib_File, "has no corresponding object");
    return;
  }
  if (Opt::Operating_Mode == Opt::Operating_Mode_Type::Check_Semantics) {
    std::string Source = Spelling(Source_File);
    Osint::Canonical_Case_File_Name(Source);
    bool Same = false;
    for (Ali::Unit_Id U = R.First_Unit; U <= R.Last_Unit && !Same; ++U)
      Same = Spelling(Ali::Units[U].Sfile) == Source;
    if (!Same) {
      Verbose(Full_Lib_File, "not generated for the same source");
      return;
    }
  }

  // Switches, under "-s".
  if (Opt::Check_Switches) {
    Collect_Arguments(Source_File, The_Args);
    std::vector<std::string> To_Check;
    for (const String_Ptr &Arg : Arguments) {
      const std::string &S = *Arg;
      if (S.size() < 2 || S[0] != '-' || S[1] == 'c' || S[1] == 'o' || S[1] == 'I')
        continue;
      for (const String_Ptr &N : Switch::M::Normalize_Compiler_Switches(S))
        To_Check.push_back(*N);
    }
    std::vector<std::string> Recorded;
    if (R.First_Unit != Ali::No_Unit_Id)
      for (Ali::Arg_Id J = Ali::Units[R.First_Unit].First_Arg;
           J != Ali::No_Arg_Id && J <= Ali::Units[R.First_Unit].Last_Arg; ++J)
        Recorded.push_back(*Ali::Args[J]);
    const Switch_Comparison C = Compare_Switches(To_Check, Recorded);
    if (C.Result == Switch_Comparison::Outcome::Missing) {
      Verbose(R.Sfile, "switch mismatch \"" + C.Switch + '"');
      return;
    }
    if (C.Result == Switch_Comparison::Outcome::Different_Number) {
      Verbose(R.Sfile, "different number of switches");
      if (Opt::Verbose_Mode) {
        for (const std::string &S : Recorded) {
          Output::Write_Str(S);
          Output::Write_Char(' ');
        }
        Output::Write_Eol();
        for (const std::string &S : To_Check) {
          Output::Write_Str(S);
          Output::Write_Char(' ');
        }
        Output::Write_Eol();
      }
      return;
    }
  }

  // Source dependencies.
  Ali::Util::Set_Source_Table(A);
  const File_Name_Type Modified = Ali::Util::Time_Stamp_Mismatch(A, Read_Only);
  if (Modified != No_File) {
    if (Opt::Verbose_Mode) {
      const File_Name_Type Full = Osint::Full_Source_Name(Modified);
      if (Full != No_File)
        Verbose(Full, "time stamp mismatch");
      else
        Verbose(Modified, "missing");
    }
    return;
  }

  const File_Name_Type New_Spec = First_New_Spec(A);
  if (New_Spec != No_File) {
    Verbose(Osint::Full_Source_Name(New_Spec), "new spec");
    return;
  }

  if (!Read_Only && Main_Project != Prj::No_Project &&
      Object_Directory_Rejects(A, Source_File, Lib_File, Full_Lib_File))
    return;

  ALI = A;
}

} // namespace Make
