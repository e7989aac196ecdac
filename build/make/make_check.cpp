/*
 * Decides whether a unit's existing library information file and object can be kept or the unit
 * must be compiled again. Check reads the file, gathers stamps and options into a Unit_Facts, and
 * wraps the lookups that need the source path, the project tree or the switch tables as
 * Unit_Queries. Check_Unit takes both, tests them in a fixed order and stops at the first reason
 * to recompile, and Report turns that reason into a trace line. The remaining functions work on
 * state shared by the run: the Obsoleted set, keyed by simple file name, and mark bits kept in the
 * name table entries of directories.
 */
#include "build/make/make_check.hpp"

#include "build/make/make_internal.hpp"

#include <algorithm>

#include "build/util/switch_m.hpp"
#include "core/debug.hpp"
#include "os/paths.hpp"
#include "paths/ali_util.hpp"
#include "paths/fname_uf.hpp"
#include "project/env/prj_env.hpp"
#include "project/parser/sinput_p.hpp"

// The up-to-date check of one unit, and the small services that the
// up-to-date decisions of a run share: the obsoleted sources, the Ada
// library directories and the trace lines of debug flag "w".

namespace Make {

namespace {

// Drops the directory part, so "src/a.adb" becomes "a.adb". A name without a separator comes back
// as the same id, with nothing entered in the name table.
File_Name_Type Simple_File(File_Name_Type F) {
  const std::string_view S = Namet::Name_Spelling(F);
  const std::size_t Last = S.find_last_of(Directory_Separator);
  // Copied first: entering a name may move the characters S views.
  return Last == std::string_view::npos ? F : Namet::Name_Find(std::string(S.substr(Last + 1)));
}

// The object-directory rule of the up-to-date check: a library
// information file is taken only from the object directory of its
// project, or of a project that extends it without replacing any of the
// sources it depends on.
Object_Directory_Status Object_Directory_Of(Ali::ALI_Id A, File_Name_Type Source_File,
                                            File_Name_Type Full_Lib_File) {
  using enum Object_Directory_Status;
  // No_Name here means the project tree does not agree with the sources the file lists. That is
  // reported apart from a wrong directory, because Report stays silent for it.
  const Name_Id Uname = Makeutl::Check_Source_Info_In_ALI(A, Project_Tree);
  if (Uname == No_Name)
    return Foreign_Sources;
  const Prj::Unit_Index Unit = Project_Tree->Units_HT.Get(Uname);
  if (Unit == Prj::No_Unit_Index)
    return Accepted;
  Prj::Project_Id Owner = Prj::No_Project;
  // The body is asked first, and the first part whose file is Source_File settles the owner. A
  // unit that the tree does not know, or whose files are not this source, has no owner to judge by
  // and is accepted.
  for (Prj::Source_Kind K : {Prj::Source_Kind::Impl, Prj::Source_Kind::Spec}) {
    const Prj::Source_Id S = Unit->File_Name(K);
    if (Owner == Prj::No_Project && S != Prj::No_Source && S->File == Source_File)
      Owner = S->Project;
  }
  if (Owner == Prj::No_Project)
    return Accepted;
  // The directory as found on the object path is most often already the
  // canonical name of an object directory of the chain.
  const File_Name_Type Found_Dir = Osint::Get_Directory(Full_Lib_File);
  // Walks from the owner up through the projects that extend it, comparing name ids, which costs
  // no file system access. The normalised comparison below runs only when this walk finds nothing.
  Prj::Project_Id P = Owner;
  while (P != Prj::No_Project && P->Object_Directory.Name != Found_Dir)
    P = P->Extended_By;
  if (P == Prj::No_Project) {
    // Second attempt, for a directory spelled differently on the object path. The trailing
    // separator is put back because the ids match only when the whole spelling does.
    std::string Dir = Os::Normalize_Pathname(Spelling(Found_Dir), "", Opt::Follow_Links_For_Dirs);
    if (Dir.empty() || Dir.back() != Directory_Separator)
      Dir += Directory_Separator;
    const Name_Id Dir_Name = Namet::Name_Find(Dir);
    P = Owner;
    while (P != Prj::No_Project && P->Object_Directory.Name != Dir_Name)
      P = P->Extended_By;
  }
  if (P == Prj::No_Project)
    return Wrong_Directory;
  // Nothing extends this project, so no later project can have replaced a source, and the
  // dependencies need not be looked at.
  if (P->Extended_By == Prj::No_Project)
    return Accepted;
  // Say A is extended by B and B by C, and the file was found in A's directory. The set is then
  // {B, C}, and one dependency now owned by either makes the file unusable, since it was compiled
  // against a source that has been replaced. Found in B's directory, only a dependency owned by C
  // would count.
  std::unordered_set<Prj::Project_Id> Extending;
  for (Prj::Project_Id E = P->Extended_By; E != Prj::No_Project; E = E->Extended_By)
    Extending.insert(E);
  for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep; D <= Ali::ALIs[A].Last_Sdep; ++D) {
    const Prj::Source_Id S = Project_Tree->Source_Files_HT.Get(Ali::Sdep[D].Sfile);
    if (S != Prj::No_Source && Extending.contains(S->Project))
      return Wrong_Directory;
  }
  return Accepted;
}

// The spec of a body-only unit, or of a withed body-only unit, that has
// appeared on the source path since the library information was written.
File_Name_Type First_New_Spec(Ali::ALI_Id A) {
  File_Name_Type Spec_File_Name = No_File;
  // Returns true, and leaves the file in Spec_File_Name, only when the name ends in 'b', the
  // matching spec name maps to a file, the library information does not already depend on that
  // file, and the file can be found now.
  auto New_Spec = [&](Unit_Name_Type Uname) {
    const std::string_view Body = Namet::Name_Spelling(Uname);
    if (Body.size() < 2 || Body.back() != 'b')
      return false;
    // Only the last character changes, from 'b' to 's'; the rest of the unit name is shared by
    // body and spec.
    std::string U(Body);
    U.back() = 's';
    const File_Name_Type F = Fname::UF::Get_File_Name(Namet::Name_Find(U), false, false);
    if (F == No_File) // a name that names no file
      return false;
    // A spec already among the dependencies was there at compile time, so it is not new. This scan
    // comes before the source path search, which it often makes unnecessary.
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
    // Withs without a library information file are passed over. For the others, a name ending in
    // 'b' means that the with was recorded against a body.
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

// The directory is dropped here and in Is_In_Obsoleted alike; the two must go on using the same
// key, or entries would not be found again. Adding a file twice changes nothing.
void Enter_Into_Obsoleted(File_Name_Type F) {
  const File_Name_Type Name = Simple_File(F);
  Debug_Msg("New entry in Obsoleted table:", Name);
  Obsoleted.insert(Name);
}

bool Is_In_Obsoleted(File_Name_Type F) {
  if (F == No_File || Obsoleted.empty())
    return false;
  return Obsoleted.contains(Simple_File(F));
}

// Records Mark on the directory's name table entry. A relative Dir is taken from the current
// directory when it was given on the command line, and from the project directory otherwise.
// Symbolic links are resolved, and the name ends in exactly the separator form used as key, so
// "lib" and "lib/" mark one entry.
void Mark_Directory(std::string_view Dir, Types::Byte Mark, bool On_Command_Line) {
  const std::string Base = On_Command_Line ? Os::Get_Current_Dir() : Project_Directory();
  std::string Real = Os::Normalize_Pathname(Dir, Base, true);
  if (Real.empty())
    Real = std::string(Dir);
  if (Real.empty() || Real.back() != Directory_Separator)
    Real += Directory_Separator;
  const Name_Id N = Namet::Name_Find(Real);
  // The new bit is combined with those already there, so a directory can carry several marks. A
  // plain assignment would lose the earlier ones.
  Namet::Set_Name_Table_Byte(N, static_cast<Types::Byte>(Namet::Get_Name_Table_Byte(N) | Mark));
}

// Looks up the mark by the directory's spelling alone; no path is resolved here, unlike in
// Mark_Directory.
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
  // Without a project, or for a source no project owns, there is no object directory to compare
  // with, and the answer is true.
  if (Main_Project == Prj::No_Project)
    return true;
  Prj::Project_Id Project = Prj::No_Project;
  Path_Name_Type Path = No_Path;
  Prj::Env::Get_Reference(Spelling(Source_File), Project_Tree, Project, Path);
  if (Project == Prj::No_Project)
    return true;
  // Brings both sides to one form: links resolved, the given text kept if normalising yields
  // nothing, and a final separator removed. "/p/obj/" becomes "/p/obj", while "/" alone stays as
  // it is.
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

// Order counts within a group of related switches but not between groups. With {"-fa", "-fb"} to
// check and {"-fb", "-fa"} recorded, "-fa" is found at index 1, the search for "-fb" starts at 2,
// and "-fb" is reported missing. With {"-O2", "-g"} against {"-g", "-O2"} each switch opens its
// own group and the result is Same.
Switch_Comparison Compare_Switches(const std::vector<std::string> &To_Check,
                                   const std::vector<std::string> &Recorded) {
  Switch_Comparison R;
  // A placeholder whose second character is a blank, so that the first ordinary switch opens a
  // group.
  std::string Opener = "- ";
  std::size_t Cursor = 0;
  for (const std::string &S : To_Check) {
    // Switches belong together when their second characters agree. Those starting with "-zorv"
    // must also agree in the sixth character, so "-zorvwa" and "-zorvwb" keep their order while
    // "-zorvwa" and "-zorvo" may be swapped.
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
    // Moving past the match means a repeated switch in a group needs a second recorded copy:
    // {"-g", "-g"} against {"-g"} reports "-g" missing.
    Cursor = J + 1;
  }
  // The loop above only finds switches that were not recorded; the count catches recorded ones no
  // longer given. {"-g"} against {"-g", "-O2"} compares 1 with 2. A recorded "-mrtp" is left out
  // of the count, so {"-g"} against {"-g", "-mrtp"} is still Same.
  const std::size_t Count =
      static_cast<std::size_t>(std::count_if(Recorded.begin(), Recorded.end(),
                                             [](const std::string &S) { return S != "-mrtp"; }));
  if (Count != To_Check.size())
    R.Result = Switch_Comparison::Outcome::Different_Number;
  return R;
}

// Pure decision over the facts and queries. The order matters: each test relies on those before
// it, and the queries run last, so a unit that fails early costs no lookups. A query left empty
// skips its test.
Unit_Verdict Check_Unit(const Unit_Facts &Facts, const Unit_Queries &Queries) {
  Unit_Verdict V;
  auto Fail = [&V](Unit_Status Status) {
    V.Status = Status;
    return V;
  };

  // No text means the read gave nothing usable, and the facts tell why: no file was found, the
  // object has a blank stamp, or, with both present, the object is older than the library
  // information.
  if (Facts.Text == nullptr) {
    if (!Facts.Lib_File_Found)
      return Fail(Unit_Status::Lib_File_Missing);
    if (Facts.Obj_Stamp.Chars[0] == ' ')
      return Fail(Unit_Status::Object_Missing);
    return Fail(Unit_Status::Lib_File_Newer);
  }

  // A file without a dependency line for its own source was cut short (the
  // compiler was stopped while writing it): it is no more usable than one
  // that does not scan.
  const Ali::ALI_Id A = Ali::Scan_ALI(Facts.Lib_File, *Facts.Text, false, true);
  if (A == Ali::No_ALI_Id || !Names_Own_Source(A))
    return Fail(Unit_Status::Badly_Formatted);
  // Set before the later tests because Report finds the source name through it for the switch
  // verdicts. Check still hands out No_ALI_Id when one of them fails.
  V.ALI = A;
  const Ali::ALIs_Record &R = Ali::ALIs[A];
  if (R.Version_Text() != "ZORV Lib v7")
    return Fail(Unit_Status::Old_Version);
  if (R.Compile_Errors)
    return Fail(Unit_Status::Compile_Errors);
  if (!Facts.Check_Semantics && R.No_Object)
    return Fail(Unit_Status::No_Object);
  // A semantics-only run accepts a file without an object, but then one of the units in it must
  // come from the very source being checked.
  if (Facts.Check_Semantics) {
    bool Same = false;
    for (Ali::Unit_Id U = R.First_Unit; U <= R.Last_Unit && !Same; ++U)
      Same = Spelling(Ali::Units[U].Sfile) == Facts.Source;
    if (!Same)
      return Fail(Unit_Status::Other_Source);
  }

  if (Facts.Check_Switches) {
    if (Queries.Switches)
      V.To_Check = Queries.Switches();
    // The switches are taken from the first unit only. With no units or no arguments Recorded
    // stays empty, and any switch to check is then missing.
    if (R.First_Unit != Ali::No_Unit_Id)
      for (Ali::Arg_Id J = Ali::Units[R.First_Unit].First_Arg;
           J != Ali::No_Arg_Id && J <= Ali::Units[R.First_Unit].Last_Arg; ++J)
        V.Recorded.push_back(*Ali::Args[J]);
    const Switch_Comparison C = Compare_Switches(V.To_Check, V.Recorded);
    if (C.Result == Switch_Comparison::Outcome::Missing) {
      V.Switch = C.Switch;
      return Fail(Unit_Status::Switch_Mismatch);
    }
    if (C.Result == Switch_Comparison::Outcome::Different_Number)
      return Fail(Unit_Status::Different_Number_Of_Switches);
  }

  if (Queries.Modified_Source) {
    V.File = Queries.Modified_Source(A);
    if (V.File != No_File)
      return Fail(Unit_Status::Source_Changed);
  }
  if (Queries.New_Spec) {
    V.File = Queries.New_Spec(A);
    if (V.File != No_File)
      return Fail(Unit_Status::New_Spec);
  }
  if (Queries.Object_Directory) {
    switch (Queries.Object_Directory(A)) {
    case Object_Directory_Status::Accepted:
      break;
    case Object_Directory_Status::Foreign_Sources:
      return Fail(Unit_Status::Foreign_Sources);
    case Object_Directory_Status::Wrong_Directory:
      return Fail(Unit_Status::Wrong_Object_Directory);
    }
  }
  return V;
}

namespace {

void Write_Words(const std::vector<std::string> &Words) {
  for (const std::string &S : Words) {
    Output::Write_Str(S);
    Output::Write_Char(' ');
  }
  Output::Write_Eol();
}

// The trace line of a unit found out of date.
void Report(const Unit_Verdict &V, const Unit_Facts &Facts, File_Name_Type Full_Lib_File,
            File_Name_Type Full_Obj_File) {
  switch (V.Status) {
  case Unit_Status::Up_To_Date:
  case Unit_Status::Foreign_Sources: // the source check said why
    break;
  case Unit_Status::Lib_File_Missing:
    Verbose(Facts.Lib_File, "missing.");
    break;
  case Unit_Status::Object_Missing:
    Verbose(Full_Obj_File, "missing.");
    break;
  case Unit_Status::Lib_File_Newer:
    Verbose(Full_Lib_File, "(" + Stamp_Text(Facts.Lib_Stamp) + ") newer than", Full_Obj_File,
            "(" + Stamp_Text(Facts.Obj_Stamp) + ")");
    break;
  case Unit_Status::Badly_Formatted:
    Verbose(Full_Lib_File, "incorrectly formatted ALI file");
    break;
  case Unit_Status::Old_Version:
    Verbose(Full_Lib_File, "compiled with old ZORV version");
    break;
  case Unit_Status::Compile_Errors:
    Verbose(Full_Lib_File, "had errors, must be recompiled");
    break;
  case Unit_Status::No_Object:
    Verbose(Full_Lib_File, "has no corresponding object");
    break;
  case Unit_Status::Other_Source:
    Verbose(Full_Lib_File, "not generated for the same source");
    break;
  case Unit_Status::Switch_Mismatch:
    Verbose(Ali::ALIs[V.ALI].Sfile, "switch mismatch \"" + V.Switch + '"');
    break;
  case Unit_Status::Different_Number_Of_Switches:
    Verbose(Ali::ALIs[V.ALI].Sfile, "different number of switches");
    // The recorded switches come first, then those wanted now, so the two lines can be compared by
    // eye.
    if (Opt::Verbose_Mode) {
      Write_Words(V.Recorded);
      Write_Words(V.To_Check);
    }
    break;
  case Unit_Status::Source_Changed:
    // Tested here so that the source path is searched only when the line will be written.
    if (Opt::Verbose_Mode) {
      const File_Name_Type Full = Osint::Full_Source_Name(V.File);
      if (Full != No_File)
        Verbose(Full, "time stamp mismatch");
      else
        Verbose(V.File, "missing");
    }
    break;
  case Unit_Status::New_Spec:
    Verbose(Osint::Full_Source_Name(V.File), "new spec");
    break;
  case Unit_Status::Wrong_Object_Directory:
    Verbose(Facts.Lib_File, " wrong object directory");
    break;
  }
}

} // namespace

// O_File, O_Stamp and O_Time are set whatever the verdict; ALI is a valid id only when the unit is
// up to date, so callers can test it alone.
void Check(File_Name_Type Source_File, const Argument_List &The_Args, File_Name_Type Lib_File,
           File_Name_Type Full_Lib_File, Osint::File_Attributes *Lib_File_Attr, bool Read_Only,
           Ali::ALI_Id &ALI, File_Name_Type &O_File, Time_Stamp_Type &O_Stamp,
           Os::Precise_Time &O_Time) {
  // For a read-only file the consistency option is switched off during the read alone. It is
  // global, so it must be restored before anything else consults it.
  const bool Saved_Consistency = Opt::Check_Object_Consistency;
  if (Read_Only)
    Opt::Check_Object_Consistency = false;
  // Facts.Text points into this buffer without owning it, so Text has to outlive the call of
  // Check_Unit.
  const Osint::Text_Buffer_Ptr Text =
      Osint::Read_Library_Info_From_Full(Full_Lib_File, Lib_File_Attr);
  Opt::Check_Object_Consistency = Saved_Consistency;

  const File_Name_Type Full_Obj_File = Osint::Full_Object_File_Name();
  Unit_Facts Facts;
  Facts.Lib_File = Lib_File;
  Facts.Lib_File_Found = Full_Lib_File != No_File;
  Facts.Text = Text.get();
  Facts.Lib_Stamp = Osint::Current_Library_File_Stamp();
  Facts.Obj_Stamp = Osint::Current_Object_File_Stamp();
  O_Time = Osint::Current_Object_File_Time();
  Facts.Check_Semantics = Opt::Operating_Mode == Opt::Operating_Mode_Type::Check_Semantics;
  if (Facts.Check_Semantics) {
    Facts.Source = Spelling(Source_File);
    Osint::Canonical_Case_File_Name(Facts.Source);
  }
  Facts.Check_Switches = Opt::Check_Switches;

  Verbose(Full_Lib_File == No_File ? Lib_File : Full_Lib_File, "being checked ...", No_Name, "",
          "  ", Opt::Verbosity_Level_Type::Medium);

  Unit_Queries Queries;
  // Runs only if the switch check is reached, and refills the shared Arguments table through
  // Collect_Arguments as it does so.
  Queries.Switches = [&] {
    Collect_Arguments(Source_File, The_Args);
    std::vector<std::string> To_Check;
    for (const String_Ptr &Arg : Arguments) {
      const std::string &S = *Arg;
      // Judged by the first two characters: "-c", "-o" and "-Idir" are dropped, and so is the file
      // name after "-o", as it has no leading '-'. Changing them therefore does not by itself make
      // a unit out of date.
      if (S.size() < 2 || S[0] != '-' || S[1] == 'c' || S[1] == 'o' || S[1] == 'I')
        continue;
      for (const String_Ptr &N : Switch::M::Normalize_Compiler_Switches(S))
        To_Check.push_back(*N);
    }
    return To_Check;
  };
  const Os::Precise_Time Lib_Time =
      Lib_File_Attr != nullptr ? Os::Precise_Time_Of(*Lib_File_Attr) : Os::No_Precise_Time;
  Queries.Modified_Source = [Read_Only, Lib_Time](Ali::ALI_Id A) {
    Ali::Util::Set_Source_Table(A);
    // Remembered so that a change in the counter shows whether this check loaded any source.
    const Nat Loads = Ali::Util::Checksum_Loads;
    const File_Name_Type Modified = Ali::Util::Time_Stamp_Mismatch(A, Read_Only, Lib_Time);
    // The sources read for their checksums are not kept.
    if (Opt::Minimal_Recompilation || Ali::Util::Checksum_Loads != Loads)
      Sinput::P::Clear_Source_File_Table();
    return Modified;
  };
  Queries.New_Spec = First_New_Spec;
  // Left empty for read-only files and for runs without a project, which turns the object
  // directory rule off.
  if (!Read_Only && Main_Project != Prj::No_Project)
    Queries.Object_Directory = [&](Ali::ALI_Id A) {
      return Object_Directory_Of(A, Source_File, Full_Lib_File);
    };

  const Unit_Verdict V = Check_Unit(Facts, Queries);
  Report(V, Facts, Full_Lib_File, Full_Obj_File);
  ALI = V.Status == Unit_Status::Up_To_Date ? V.ALI : Ali::No_ALI_Id;
  O_File = Full_Obj_File;
  O_Stamp = Facts.Obj_Stamp;
}

} // namespace Make
