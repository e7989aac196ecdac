/*
 * Builds the library of a project from the objects and library information files of its object
 * directories, and finds out whether that library is older than its objects. One Library_Build
 * object carries a build: Execute binds and compiles the bound body of a stand-alone library,
 * gathers objects and linker options, makes the library and its copies, then deletes stale files.
 * The steps pass results through shared tables and one argument list, which several of them refill
 * for their own use, so their order matters. Failures go through Fail_Now or Com_Fail_Now, which
 * do not return.
 */
#include "build/lib/mlib_prj.hpp"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_map>

#include "os/file_identity.hpp"
#include "build/lib/mlib.hpp"
#include "build/lib/mlib_fil.hpp"
#include "build/lib/mlib_tgt.hpp"
#include "build/lib/mlib_utl.hpp"
#include "build/util/makeutl.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "paths/ali.hpp"
#include "paths/ali_util.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "paths/tempdir.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_com.hpp"
#include "project/parser/sinput_p.hpp"
#include "project/proc/prj_util.hpp"

namespace Mlib::Prj {

namespace fs = std::filesystem;
using ::Prj::Is_None;
using ::Prj::Source_Id;
using ::Prj::Source_Kind;
using ::Prj::Unit_Index;
using ::Prj::Yes_No_Unknown;
using Types::File_Name_Type;
using Types::Name_Id;

namespace {

// Platform values: constructors initialise stand-alone libraries, and the
// longest command line a child is given.
constexpr bool SALs_Constructors = true;
constexpr std::size_t Max_Command_Line_Length = 8192;

// Entered in the name table by the first Execute that gets that far and kept for later builds.
// Check_Libs compares source names with it by id, so it must be set before objects are collected.
File_Name_Type S_Osinte_Ads = Types::No_File;

std::string Text(Name_Id N) {
  return N == Types::No_Name ? std::string() : std::string(Namet::Name_Spelling(N));
}

bool Starts_With(std::string_view S, std::string_view P) {
  // substr stops at the end of S, so an S shorter than P compares unequal without a length test.
  return S.substr(0, P.size()) == P;
}

bool Ends_With(std::string_view S, std::string_view P) {
  // The length test has to come first: with S shorter than P the unsigned subtraction would wrap
  // round and substr would throw.
  return S.size() >= P.size() && S.substr(S.size() - P.size()) == P;
}

// The first character and every character after an underscore in upper
// case, all others in lower case.
std::string Mixed_Case(std::string_view S) {
  // For example "my_LIB" becomes "My_Lib". A dot does not start a new capital, so "pack.child"
  // becomes "Pack.child". The casts to unsigned char are needed because toupper and tolower are
  // undefined for negative values.
  std::string R(S);
  bool Up = true;
  for (char &C : R) {
    C = static_cast<char>(Up ? std::toupper(static_cast<unsigned char>(C))
                             : std::tolower(static_cast<unsigned char>(C)));
    Up = C == '_';
  }
  return R;
}

// The entries of the directory Dir, in the order the listing yields them;
// false when it cannot be opened or read.
bool Read_Directory(const std::string &Dir, std::vector<std::string> &Entries) {
  // The error code overloads report a failure here instead of throwing. A failed increment turns
  // the iterator into the end one, which leaves the loop, so the final test of Ec is what reports
  // a listing cut short; Entries then still holds the names read before it.
  std::error_code Ec;
  fs::directory_iterator It(Dir.empty() ? std::string(".") : Dir, Ec);
  if (Ec)
    return false;
  for (const fs::directory_iterator End; It != End; It.increment(Ec)) {
    if (Ec)
      return false;
    Entries.push_back(It->path().filename().string());
  }
  return !Ec;
}

std::string Canonical(std::string S) {
  Osint::Canonical_Case_File_Name(S);
  return S;
}

// The regular files of the directory Dir (the current one when empty)
// whose names, in canonical case, Condition accepts: each with the file
// it was when listed (a link not followed) and the file that, when the
// entry is that very file, keeps it (empty for none).
struct Stale_File {
  std::string Path;
  std::string Unless_Same_As;
  Os::File_Id Id;
};

std::vector<Stale_File> Stale_Files_In(
    const std::string &Dir, const std::function<bool(const std::string &, std::string &)> &Condition) {
  std::vector<Stale_File> Found;
  std::vector<std::string> Entries;
  // The answer is not looked at: a directory that cannot be opened simply yields no stale files.
  // Callers that need the directory to be accessible test that themselves beforehand.
  Read_Directory(Dir.empty() ? std::string(".") : Dir, Entries);
  for (const std::string &E : Entries) {
    const std::string Path = Dir.empty() ? E : Mlib::Join(Dir, E);
    std::string Keep_If_Same;
    // The identity is taken at listing time and compared again by Delete_Stale_Files, so a name
    // that has since been given to another file is recognised. Condition comes last in the test
    // below, so it sees regular files that have an identity, and it may fill Keep_If_Same as a
    // side effect.
    const std::optional<Os::File_Id> Id = Os::File_Id_Of(Path, false);
    if (Os::Is_Regular_File(Path.c_str()) && Id && Condition(Canonical(E), Keep_If_Same))
      Found.push_back({Path, Keep_If_Same, *Id});
  }
  return Found;
}

// Whether the name Path leads to the file Other (links followed).
bool Leads_To(const std::string &Path, const std::string &Other) {
  if (Other.empty())
    return false;
  const std::optional<Os::File_Id> A = Os::File_Id_Of(Path, true);
  // A is tested on its own because two empty optionals compare equal: without that, two names that
  // both lead nowhere would count as the same file.
  return A && A == Os::File_Id_Of(Other, true);
}

// Deletes the stale files, each only while its name holds the file that
// was listed: never one that this build just put there, nor one another
// process put there since (another build's new file), nor one that is (or
// leads to) the file it must keep: a source or a library information file
// of the library itself, where a directory of copies is one of theirs
// under another name. Failures are ignored. The files are not made
// writable first: a deletion needs no write permission of the file, and
// a mode changed on a second hard link would change the file elsewhere.
void Delete_Stale_Files(const std::vector<Stale_File> &Files, const Staged_Products &Written) {
  for (const Stale_File &F : Files) {
    // When the name no longer holds a file, File_Id_Of gives an empty optional, which differs from
    // F.Id, so the entry is skipped. Written knows its products under whatever name they are
    // reached, so this must run after Put_In_Place has given them their names.
    if (Written.Holds_Product(F.Path) || Os::File_Id_Of(F.Path, false) != F.Id ||
        !Os::Is_Regular_File(F.Path.c_str()) ||
        Leads_To(F.Path, F.Unless_Same_As))
      continue;
    Os::Delete_File(F.Path);
  }
}

// When this run started: the temporaries of the library builder made
// before then are those of an earlier run.
const Os::Precise_Time Run_Start = [] {
  // The real-time clock is the one to read, since the value is compared with status change times
  // of files. It is taken while the program's static objects are initialised, before a build can
  // create temporaries of its own.
  struct timespec T;
  ::clock_gettime(CLOCK_REALTIME, &T);
  return Os::Precise_Time{T.tv_sec, static_cast<std::int32_t>(T.tv_nsec)};
}();

// Reads and scans a library information file; No_ALI_Id when it has no
// text or (with Err) is badly formed.
Ali::ALI_Id Read_ALI(File_Name_Type F, bool Fatal, bool Err, std::string_view Read_Lines = "") {
  const Osint::Text_Buffer_Ptr T = Osint::Read_Library_Info(F, Fatal);
  if (!T)
    return Ali::No_ALI_Id;
  return Ali::Scan_ALI(F, *T, false, Err, false, Read_Lines, "X", false, false);
}

// Arguments never shrinks when Argument_Number is set back, so entries past the count may be left
// from an earlier command. The copy therefore stops at the count and not at the end of the vector.
String_List Used_Arguments() {
  return String_List(Arguments.begin(), Arguments.begin() + Argument_Number);
}

String_List To_List(const Table::Table<std::string, Types::Int> &T) {
  // These tables are indexed from 1 and Last is the index of the last entry, hence the inclusive
  // bound.
  String_List L;
  for (Types::Int J = 1; J <= T.Last(); ++J)
    L.push_back(T[J]);
  return L;
}

// Calls Action on every unit of the tree, in the table's order, until it
// answers true.
void Walk_Units(Project_Tree_Ref In_Tree, const std::function<bool(Unit_Index)> &Action) {
  // The callback given to Iterate returns nothing, so the walk cannot be broken off. Done instead
  // makes the remaining calls do nothing, and Action is not called again once it has answered
  // true.
  bool Done = false;
  In_Tree->Units_HT.Iterate([&](Name_Id, Unit_Index U) {
    if (!Done && U != ::Prj::No_Unit_Index)
      Done = Action(U);
  });
}

// One line of the binder's response file: quoted when it holds a blank, a
// tab or a double quote, with the double quotes doubled.
std::string Quoted_Argument(const std::string &A) {
  if (A.find_first_of(" \t\"") == std::string::npos)
    return A + '\n';
  // For example the argument a "b is written as "a ""b" on its line, while -n is written as it
  // stands. A line break ends each argument, so the response file holds one argument to a line.
  std::string R = "\"";
  for (char C : A) {
    if (C == '"')
      R += '"';
    R += C;
  }
  return R + "\"\n";
}

// One call of Build_Library.
struct Library_Build {
  Project_Id For_Project;
  Project_Tree_Ref In_Tree;
  // The strings belong to the caller and are held by reference or pointer. That works because
  // Build_Library makes the object, runs Execute and drops it within one call. A null
  // Zorvbind_Path or Ruz_Path means that the program was not found, which is reported at the step
  // that needs it.
  const std::string &Zorvbind;
  const std::string *Zorvbind_Path;
  const std::string &Ruz;
  const std::string *Ruz_Path;
  bool Bind, Link;

  Library_Build(Project_Id P, Project_Tree_Ref T, const std::string &B, const std::string *B_Path,
                const std::string &R, const std::string *R_Path, bool Do_Bind, bool Do_Link)
      : For_Project(P), In_Tree(T), Zorvbind(B), Zorvbind_Path(B_Path), Ruz(R), Ruz_Path(R_Path),
        Bind(Do_Bind), Link(Do_Link) {}

  bool Standalone = false;
  std::string Project_Name;
  std::string Object_Directory_Path;
  std::string Current_Dir;
  std::string Lib_Filename;
  std::string Lib_Dirpath;
  std::string Lib_Version;
  Build_Mode_State The_Build_Mode = Build_Mode_State::None;
  Name_Id Driver_Name = Types::No_Name;
  Types::String_Ptr Path_Option;
  // The first library information file chosen by Select_ALIs. Add_Compilation_Arguments reads the
  // switches of the library's units from it, and does nothing while it is unset.
  File_Name_Type First_ALI = Types::No_File;
  // Starts from the answer stored in For_Project and turns to Yes as soon as one dependency on
  // S_Osinte_Ads is found. Once it is known, the searches through library information files stop.
  Yes_No_Unknown Libcrelm_Needed = Yes_No_Unknown::Unknown;
  bool Warning_For_Library = false;
  std::string Rpath;

  ::Prj::Shared_Project_Tree_Data *Shared() const { return In_Tree->Shared; }

  std::string Library_Name() const { return Text(For_Project->Library_Name); }
  // The binder is told to write this file and the compiler to compile it. The "b~" prefix is also
  // how Collect_Objects and Check_Library tell its object from those of ordinary units.
  std::string Bound_Body() const { return "b~" + Library_Name() + ".adb"; }

  bool Check_Project(Project_Id P) const {
    return P != ::Prj::No_Project && ::Prj::Is_Extending(For_Project, P);
  }

  // With Source "pack.adb" the name entered is "pack.ali". When binding, it becomes a binder
  // argument and a member of Library_ALIs; without binding, it serves only to set First_ALI.
  void Add_ALI_For(File_Name_Type Source) {
    const std::string Name = ALI_File_Name(Namet::Name_Spelling(Source));
    const File_Name_Type Id = Namet::Name_Find(Name);
    if (Bind) {
      Add_Argument(Name);
      Library_ALIs.Set(Id, true);
    }
    if (First_ALI == Types::No_File)
      First_ALI = Id;
  }

  // The first argument "--RTS=..." (any two characters before "RTS=") of
  // the first unit of First_ALI, or every argument the compiler driver
  // needs for the bound body.
  void Add_Compilation_Arguments(bool For_Compiler) {
    if (First_ALI == Types::No_File)
      return;
    // A file that cannot be read is fatal here, since the switches in it decide the runtime the
    // binder and compiler work with.
    const Ali::ALI_Id A = Read_ALI(First_ALI, true, false);
    if (A == Ali::No_ALI_Id)
      return;
    const Ali::Unit_Id U = Ali::ALIs[A].First_Unit;
    if (U == Ali::No_Unit_Id)
      return;
    for (Ali::Arg_Id J = Ali::Units[U].First_Arg;
         J != Ali::No_Arg_Id && J <= Ali::Units[U].Last_Arg; ++J) {
      if (!Ali::Args[J])
        continue;
      const std::string Arg = *Ali::Args[J];
      // The length must be at least 6 for the four characters "RTS=" to fit after the first two,
      // as in "--RTS=x". The test also keeps compare from being given a start past the end of a
      // shorter argument.
      const bool RTS = Arg.size() >= 6 && Arg.compare(2, 4, "RTS=") == 0;
      if (!For_Compiler && RTS) {
        Add_Argument(Arg);
        return;
      }
      // The compiler driver gets the runtime switch and those that are not front-end switches;
      // front-end ones describe how the user's sources were checked and are dropped for the
      // generated body.
      if (For_Compiler && (RTS || !Switch::Is_Front_End_Switch(Arg)))
        Add_Argument(Arg);
    }
  }

  void Reset_Arguments(std::initializer_list<const char *> First) {
    if (Arguments.empty())
      Arguments.resize(10);
    Argument_Number = 0;
    for (const char *A : First)
      Add_Argument(A);
  }

  void Select_ALIs() {
    // These three sets are cleared here and not in Reset_Tables. They must be empty before the
    // binder arguments are gathered, because Interface_Step later reads Library_ALIs to tell which
    // units belong to this library.
    Library_ALIs.Reset();
    Interface_ALIs.Reset();
    Processed_ALIs.Reset();
    Walk_Units(In_Tree, [&](Unit_Index U) {
      const Source_Id Body = U->File_Name(Source_Kind::Impl);
      const Source_Id Spec = U->File_Name(Source_Kind::Spec);
      Source_Id Selected = ::Prj::No_Source;
      if (Body != ::Prj::No_Source && !Body->Locally_Removed) {
        // A body that is present decides for its unit: when its project does not qualify, the unit
        // is skipped without trying the spec.
        if (!Check_Project(Body->Project))
          return false;
        bool Subunit = false;
        // Only a body without a spec can be a subunit, so the source is loaded and looked at in
        // that case alone. A subunit has no library information file of its own to bind and is
        // left out.
        if (Spec == ::Prj::No_Source)
          Subunit = Sinput::P::Source_File_Is_Subunit(
              Sinput::P::Load_Project_File(Namet::Name_Spelling(Body->Path.Name)));
        if (!Subunit)
          Selected = Body;
      } else if (Spec != ::Prj::No_Source && !Spec->Locally_Removed &&
                 Check_Project(Spec->Project)) {
        Selected = Spec;
      }
      if (Selected == ::Prj::No_Source)
        return false;
      Add_ALI_For(Selected->File);
      // Without binding, the walk ends at the first unit taken, as First_ALI is then all that is
      // wanted. With binding, it goes on so that each selected unit becomes a binder argument.
      return !Bind;
    });
  }

  // Writes the directories of P that Activity calls for into a newly created path file and returns
  // its name. Get_Directories has to come first, as Write_Path_File is given nothing but the
  // descriptor.
  Types::Path_Name_Type New_Path_File(::Prj::Project_Id P, Makeutl::Activity_Type Activity) {
    Makeutl::Get_Directories(In_Tree, P, Activity, {Namet::Name_Find("ada")});
    Os::File_Descriptor FD = Os::Invalid_FD;
    Types::Path_Name_Type Path = Types::No_Path;
    ::Prj::Env::Create_New_Path_File(Shared(), FD, Path);
    Makeutl::Write_Path_File(FD);
    return Path;
  }

  void Run_Binder() {
    // This relies on Select_ALIs having set First_ALI, and appends at most one argument, the
    // runtime switch, so that the binder uses the same runtime as the units it binds.
    Add_Compilation_Arguments(false);

    // The include path file is made once and kept in the project, and its variable is set again
    // only when another project's file is the current one. The objects path file, in contrast, is
    // made anew for each bind.
    if (For_Project->Include_Path_File == Types::No_Path)
      For_Project->Include_Path_File = New_Path_File(For_Project, Makeutl::Activity_Type::Compilation);
    if (::Prj::Current_Source_Path_File_Of(Shared()) != For_Project->Include_Path_File) {
      ::Prj::Set_Current_Source_Path_File_Of(Shared(), For_Project->Include_Path_File);
      ::Prj::Set_Path_File_Var(Osint::Project_Include_Path_File,
                               Text(For_Project->Include_Path_File));
    }
    const Types::Path_Name_Type Objects_File =
        New_Path_File(For_Project, Makeutl::Activity_Type::SAL_Binding);
    ::Prj::Set_Path_File_Var(Osint::Project_Objects_Path_File, Text(Objects_File));
    ::Prj::Set_Current_Object_Path_File_Of(Shared(), Objects_File);

    Display(Zorvbind);
    // Each argument counts one more than its length, for the blank that separates it from the
    // next: "-n" and "-o" together count 6. A total of exactly 8192 still goes on the command
    // line; above that, the arguments go through a response file.
    std::size_t Size = 0;
    for (std::size_t J = 0; J < Argument_Number; ++J)
      Size += Arguments[J].size() + 1;
    bool Success;
    if (Size <= Max_Command_Line_Length) {
      Success = Utl::Run(*Zorvbind_Path, Used_Arguments());
    } else {
      Os::File_Descriptor FD = Os::Invalid_FD;
      Types::Path_Name_Type Path = Types::No_Path;
      Tempdir::Create_Temp_File(FD, Path);
      if (FD == Os::Invalid_FD)
        Fail_Now("disk full");
      const std::string Response = Text(Path);
      // The first error is kept in a variable at once, because the later Close can change errno.
      // Close is still called after a failed write, and its own failure counts too, as some write
      // errors show up only then.
      int Error = 0;
      for (std::size_t J = 0; J < Argument_Number && Error == 0; ++J) {
        const std::string Line = Quoted_Argument(Arguments[J]);
        if (Os::Write(FD, Line.data(), Line.size()) != Line.size())
          Error = errno;
      }
      if (!Os::Close(FD) && Error == 0)
        Error = errno;
      if (Error != 0) {
        // The incomplete response file has to be deleted before Fail_Now, which does not return.
        Os::Delete_File(Response);
        Fail_Now(Utl::Write_Failure(Response, Error));
      }
      Success = Utl::Run(*Zorvbind_Path, {"@" + Response});
      // The response file is removed whether or not the binder succeeded, before Success is looked
      // at.
      Os::Delete_File(Response);
    }
    if (!Success)
      Com_Fail_Now("could not bind standalone library " + Library_Name());
  }

  void Compile_Bound_Body() {
    ::Prj::Env::Set_Ada_Paths(For_Project, In_Tree, true, true, true);
    // The bound body must stay the third argument: it is read back below as Arguments[2]. Further
    // switches are therefore appended after it, and the argument list is left untouched until
    // then.
    Reset_Arguments({"-c", "-zorvws"});
    Add_Argument(Bound_Body());
    const std::string PIC = Tgt::PIC_Option();
    if (!PIC.empty())
      Add_Argument(PIC);
    Add_Compilation_Arguments(true);
    Display(Ruz);
    if (Ruz_Path == nullptr)
      Com_Fail_Now("unable to locate " + Ruz);
    if (!Utl::Run(*Ruz_Path, Used_Arguments()))
      Com_Fail_Now("could not compile binder generated file for library " + Library_Name());
    // The generated body also carries the linker options the binder collected. They go into Opts
    // now, ahead of the project's library options and those that Collect_Objects adds.
    Process_Binder_File(Arguments[2]);
  }

  void Standalone_Steps() {
    if (Bind) {
      // Both programs are looked for before the binder runs, so a missing compiler is reported
      // before any binding is done.
      if (Zorvbind_Path == nullptr)
        Com_Fail_Now("unable to locate " + Zorvbind);
      if (Ruz_Path == nullptr)
        Com_Fail_Now("unable to locate " + Ruz);
      Reset_Arguments({"-n", "-o"});
      Add_Argument(Bound_Body());
      // The prefix given to the binder is the one Auto_Init_Symbol builds its name from, so both
      // have to come from Binder_Routines_Prefix.
      Add_Argument("-L" + Binder_Routines_Prefix(Library_Name()));
      if (For_Project->Lib_Auto_Init && SALs_Use_Constructors())
        Add_Argument("-a");
      const ::Prj::Package_Id Binder = ::Prj::Util::Value_Of(
          Namet::Name_Find("binder"), ::Prj::Util::In_Packages{For_Project->Decl.Packages},
          Shared());
      if (Binder != ::Prj::No_Package) {
        const ::Prj::Array_Element_Id Switches = ::Prj::Util::Value_Of(
            Namet::Name_Find("default_switches"),
            ::Prj::Util::In_Arrays{Shared()->Packages[Binder].Decl.Arrays}, Shared());
        const ::Prj::Variable_Value V = ::Prj::Util::Value_Of(
            Namet::Name_Find("ada"), 0, ::Prj::Util::In_Array{Switches}, Shared());
        // Only a list that the project sets itself is used. The switches are added before
        // Select_ALIs runs and so stand ahead of the library information files in the command.
        if (V.Kind == ::Prj::Variable_Kind::List && !V.Default)
          for (::Prj::String_List_Id S = V.Values; S != ::Prj::Nil_String;
               S = Shared()->String_Elements[S].Next)
            Add_Argument(Text(Shared()->String_Elements[S].Value));
      }
    }
    // Needed without binding too: Compile_Bound_Body takes the compiler switches from the
    // First_ALI found here.
    Select_ALIs();
    if (Bind)
      Run_Binder();
    if (Link)
      Compile_Bound_Body();
  }

  // The interface check of one library information file.
  void Process(File_Name_Type F) {
    if (Processed_ALIs.Get(F))
      return;
    // The mark is set before the file is read, so that units which depend on each other in a
    // circle do not recurse without end.
    Processed_ALIs.Set(F, true);
    const Ali::ALI_Id A = Read_ALI(F, false, true);
    if (A == Ali::No_ALI_Id)
      return;
    Ali::Unit_Id First = Ali::ALIs[A].First_Unit;
    const Ali::Unit_Id Last = Ali::ALIs[A].Last_Unit;
    if (First == Ali::No_Unit_Id)
      return;
    // With two units in the file, the body comes first and the spec last. When the body is not
    // needed by users of the library, First moves to the spec and only the spec's dependencies are
    // checked.
    if (Last == First + 1 && !Ali::Units[Last].Body_Needed_For_SAL)
      First = Last;
    for (Ali::Unit_Id U = First; U <= Last; ++U) {
      for (Ali::With_Id W = Ali::Units[U].First_With;
           W != Ali::No_With_Id && W <= Ali::Units[U].Last_With; ++W) {
        const File_Name_Type Afile = Ali::Withs[W].Afile;
        // Files outside Library_ALIs belong to other libraries or the runtime and are not
        // followed. Library_ALIs is filled only when binding, so without a bind step no dependency
        // is followed.
        if (Afile == Types::No_File || !Library_ALIs.Get(Afile) || Processed_ALIs.Get(Afile))
          continue;
        if (!Interface_ALIs.Get(Afile))
          Warn_Not_In_Interface(W, U);
        // A unit outside the interface is followed as well, since what it needs is needed in turn.
        // Being marked as processed by this call, it is reported once even when several units
        // depend on it.
        Process(Afile);
      }
    }
  }

  // Unit names carry a two-character ending that tells spec from body; for "my_pack%s" the result
  // is "My_Pack". Names shorter than two characters are kept whole.
  static std::string Unit_Without_Suffix(Name_Id Uname) {
    const std::string N = Text(Uname);
    return Mixed_Case(N.size() >= 2 ? std::string_view(N).substr(0, N.size() - 2) : N);
  }

  void Warn_Not_In_Interface(Ali::With_Id W, Ali::Unit_Id U) {
    if (!Warning_For_Library) {
      Output::Write_Line("Warning: In library project \"" + Mixed_Case(Project_Name) + "\"");
      Warning_For_Library = true;
    }
    Output::Write_Line("         Unit \"" + Unit_Without_Suffix(Ali::Withs[W].Uname) +
                       "\" is not in the interface set");
    const Ali::Unit_Type T = Ali::Units[U].Utype;
    const char *Part = T == Ali::Unit_Type::Is_Spec   ? "the spec of "
                       : T == Ali::Unit_Type::Is_Body ? "the body of "
                                                      : "";
    Output::Write_Line(std::string("         but it is needed by ") + Part + "\"" +
                       Unit_Without_Suffix(Ali::Units[U].Uname) + "\"");
  }

  void Interface_Step() {
    // From here until Execute copies them with Used_Arguments, the arguments are the interface
    // files. A library that is not stand-alone leaves the list empty, which makes Copy_ALI_Files
    // take every file.
    Argument_Number = 0;
    if (!Standalone)
      return;
    std::vector<File_Name_Type> Interface;
    for (::Prj::String_List_Id S = For_Project->Lib_Interface_ALIs; S != ::Prj::Nil_String;
         S = Shared()->String_Elements[S].Next) {
      const Name_Id V = Shared()->String_Elements[S].Value;
      Interface_ALIs.Set(V, true);
      Add_Argument(Text(V));
      Interface.push_back(V);
    }
    // The interface set must be complete before the first check, or a unit listed later would be
    // reported as missing from it. The check only prints warnings, so it is skipped in quiet mode.
    if (!Opt::Quiet_Output)
      for (File_Name_Type F : Interface)
        Process(F);
  }

  // Library options and, for a relocatable library, the PIC option.
  void Library_Options() {
    const ::Prj::Variable_Value V = ::Prj::Util::Value_Of(
        Namet::Name_Find("library_options"), ::Prj::Util::In_Variables{For_Project->Decl.Attributes},
        Shared());
    if (V.Default || V.Kind != ::Prj::Variable_Kind::List)
      return;
    for (::Prj::String_List_Id S = V.Values; S != ::Prj::Nil_String;
         S = Shared()->String_Elements[S].Next) {
      const std::string O = Text(Shared()->String_Elements[S].Value);
      if (!O.empty())
        Opts.Append(O);
    }
  }

  void Check_Libs(const std::string &Path, bool Main_Project) {
    if (Libcrelm_Needed == Yes_No_Unknown::Yes)
      return;
    const File_Name_Type F = Namet::Name_Find(Path);
    // "D" limits the scan to the dependency lines, the only ones wanted here. With Main_Project, a
    // find is also stored in For_Project; for an imported project, Process_Project stores it.
    const Ali::ALI_Id A = Read_ALI(F, true, true, "D");
    if (A == Ali::No_ALI_Id)
      return;
    for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep;
         D != Ali::No_Sdep_Id && D <= Ali::ALIs[A].Last_Sdep; ++D)
      if (Ali::Sdep[D].Sfile == S_Osinte_Ads) {
        Libcrelm_Needed = Yes_No_Unknown::Yes;
        if (Main_Project)
          For_Project->Libcrelm_Needed = Yes_No_Unknown::Yes;
        return;
      }
  }

  void Add_Rpath(const std::string &Dir) {
    if (!Rpath.empty())
      Rpath += Os::Path_Separator;
    Rpath += Dir;
  }

  // Visits the imports of P before P itself, so Library_Projs lists a library after the libraries
  // it depends on. Marking P before the recursion makes a project imported along several paths, or
  // in a circle, appear once. The project being built and projects without a library are passed
  // through but not listed.
  void Process_Project(Project_Id P) {
    if (Processed_Projects.Get(P->Name))
      return;
    Processed_Projects.Set(P->Name, true);
    for (::Prj::Project_List L = P->Imported_Projects; L != nullptr; L = L->Next)
      if (L->Project != ::Prj::No_Project)
        Process_Project(L->Project);
    if (P == For_Project || !P->Library)
      return;
    Library_Projs.Append(P);
    if (Libcrelm_Needed != Yes_No_Unknown::Unknown)
      return;
    // The object directory is searched only while the project has no answer of its own. A Yes is
    // stored in P as well as in For_Project, so a later build that imports P need not read those
    // files again.
    if (P->Libcrelm_Needed == Yes_No_Unknown::Unknown && !Is_None(P->Object_Directory)) {
      const std::string Dir = Text(P->Object_Directory.Display_Name);
      std::vector<std::string> Entries;
      if (Read_Directory(Dir, Entries))
        for (const std::string &E : Entries) {
          if (!Fil::Is_Obj(E))
            continue;
          const std::string ALI_Path =
              Fil::Ext_To(Os::Normalize_Pathname(Mlib::Join(Dir, E), "", true), "ali");
          if (!Os::Is_Regular_File(ALI_Path.c_str()))
            continue;
          Check_Libs(ALI_Path, false);
          if (Libcrelm_Needed == Yes_No_Unknown::Yes) {
            P->Libcrelm_Needed = Yes_No_Unknown::Yes;
            For_Project->Libcrelm_Needed = Yes_No_Unknown::Yes;
            break;
          }
        }
    }
    // This also covers a P whose answer was already Yes before this visit and whose directory was
    // therefore not searched.
    if (P->Libcrelm_Needed == Yes_No_Unknown::Yes) {
      Libcrelm_Needed = Yes_No_Unknown::Yes;
      For_Project->Libcrelm_Needed = Yes_No_Unknown::Yes;
    }
  }

  void Collect_Objects() {
    // More than one language means that objects of other languages may lie in the directory; these
    // have no library information file and are taken without one.
    const bool Foreign_Sources =
        For_Project->Languages != nullptr && For_Project->Languages->Next != nullptr;
    bool In_Main_Object_Directory = true;
    // The walk goes from the project to the one it extends, and so on. The extending project's
    // objects are met first, so once one is in Objects_Htable, an object of the same name further
    // down the chain is ignored.
    for (Project_Id P = For_Project; P != ::Prj::No_Project;
         P = P->Extends, In_Main_Object_Directory = false) {
      if (Is_None(P->Object_Directory))
        continue;
      const std::string Dir = Text(P->Object_Directory.Display_Name);
      std::vector<std::string> Entries;
      if (!Read_Directory(Dir, Entries))
        Com_Fail_Now("cannot find object directory \"" + Dir + "\"");
      for (const std::string &E : Entries) {
        if (!Fil::Is_Obj(E))
          continue;
        const std::string Object_Path = Os::Normalize_Pathname(Mlib::Join(Dir, E), "", true);
        const std::string Name = Canonical(E);
        // Five characters is the shortest such name, as in "b~x.o". Only the project's own bound
        // object may enter the library: one left in an extended project's directory belongs to
        // another library's binding.
        const bool Bound = Name.size() >= 5 && Starts_With(Name, "b~");
        if (!In_Main_Object_Directory && Bound)
          continue;
        const Name_Id Name_Id_Of = Namet::Name_Find(Name);
        if (Objects_Htable.Get(Name_Id_Of))
          continue;
        const std::string ALI_Name = Fil::Ext_To(Name, "ali");
        const std::string ALI_Path = Fil::Ext_To(Object_Path, "ali");
        // With a single language, an object must prove that it belongs here: some unit of the
        // project or of one it extends must have a source whose name gives the same library
        // information file. Objects left behind by removed units are thus not archived.
        bool Taken = Foreign_Sources || Bound;
        if (Os::Is_Regular_File(ALI_Path.c_str())) {
          if (!Taken)
            Walk_Units(In_Tree, [&](Unit_Index U) {
              Source_Id S = U->File_Name(Source_Kind::Impl);
              if (S == ::Prj::No_Source)
                S = U->File_Name(Source_Kind::Spec);
              if (S != ::Prj::No_Source && S->Project != ::Prj::No_Project &&
                  Check_Project(S->Project) &&
                  Fil::Ext_To(Namet::Name_Spelling(S->File), "ali") == ALI_Name)
                Taken = true;
              return Taken;
            });
          if (Taken) {
            Objects_Htable.Set(Name_Id_Of, true);
            Objects.Append(Object_Path);
            ALIs.Append(ALI_Path);
            Check_Libs(ALI_Path, true);
          }
        } else if (Foreign_Sources) {
          Objects.Append(Object_Path);
        }
      }
    }

    Process_Project(For_Project);
    // Going backwards puts a library before the ones it depends on, the order in which a linker
    // resolves static libraries. If A imports B, the table holds B, A and the options come out as
    // -lA, then -lB.
    for (Types::Int J = Library_Projs.Last(); J >= 1; --J) {
      const Project_Id P = Library_Projs[J];
      const std::string Dir = Text(P->Library_Dir.Display_Name);
      Opts.Append("-L" + Dir);
      if (Path_Option)
        Add_Rpath(Dir);
      Opts.Append("-l" + Text(P->Library_Name));
    }

    const std::string Runtime_Dir = Utl::Lib_Directory();
    if (!Runtime_Dir.empty())
      Opts.Append("-L" + Runtime_Dir);
    const bool Static = The_Build_Mode == Build_Mode_State::Static;
    if (Path_Option && !Runtime_Dir.empty()) {
      Add_Rpath(Runtime_Dir);
      if (!Static) {
        // Index answers the position from 1 of the last match, or 0. For "/usr/lib/x/" it is 5,
        // and the first 5 + 3 characters are "/usr/lib", the directory without its closing
        // separator. It is added to the run path after the runtime directory itself.
        std::size_t P = Index(Runtime_Dir, "/lib/");
        if (P == 0)
          P = Index(Runtime_Dir, std::string(1, Os::Directory_Separator) + "lib" +
                                     Os::Directory_Separator);
        if (P != 0)
          Add_Rpath(Runtime_Dir.substr(0, P + 3));
      }
    }
    if (Libcrelm_Needed == Yes_No_Unknown::Yes)
      Opts.Append(Static ? std::string("-lcrelm") : Osint::Shared_Lib("crelm"));
    Opts.Append(Static ? std::string("-lzorv") : Osint::Shared_Lib("zorv"));
    // The directories gathered so far become one linker option, joined with the path separator.
    // Path_Option and Rpath are then emptied, as their content is now in Opts.
    if (Opt::Run_Path_Option && Path_Option) {
      Opts.Append(*Path_Option + Rpath);
      Path_Option.reset();
      Rpath.clear();
    }

    Object_Files = To_List(Objects);
    ALI_Files = To_List(ALIs);
    Options = To_List(Opts);
  }

  // The previous library file stays until the new one is renamed over it;
  // one that could not be deleted (read-only, or in a directory that may
  // not be written) stops the run here, as its deletion would have.
  void Check_Previous_Library() {
    const std::string Name =
        The_Build_Mode == Build_Mode_State::Static
            ? Mlib::Join(Lib_Dirpath, "lib" + Lib_Filename + "." + Tgt::Archive_Ext())
            : Mlib::Join(Lib_Dirpath, Tgt::DLL_Prefix() + Lib_Filename + "." + Tgt::DLL_Ext());
    if (!Os::Is_Regular_File(Name.c_str()))
      return;
    std::string Dir = Os::Dir_Name_Of(Name);
    if (Dir.empty())
      Dir = ".";
    // Renaming over a file needs write and search permission on its directory. AT_EACCESS asks for
    // the effective user's rights, the ones the rename will be judged by, where plain access would
    // use the real user's.
    if (!Os::Is_Writable_File(Name.c_str()) ||
        ::faccessat(AT_FDCWD, Dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
      Com_Fail_Now("could not delete \"" + Name + "\"");
  }

  // Whether a unit of the library project (or of a project it extends)
  // has a part, the body first, whose file name matches.
  bool Owned_Unit_File(const std::function<bool(File_Name_Type)> &Matches) {
    bool Found = false;
    Walk_Units(In_Tree, [&](Unit_Index U) {
      for (Source_Kind K : {Source_Kind::Impl, Source_Kind::Spec}) {
        const Source_Id S = U->File_Name(K);
        if (S == ::Prj::No_Source || S->Project == ::Prj::No_Project)
          continue;
        // The first part that exists and has a project decides for its unit, and a spec is looked
        // at only when the body does not qualify as such. Found is true only for the unit that
        // ends the walk, so it is also the answer of the method.
        Found = ::Prj::Ultimate_Extending_Project_Of(S->Project) == For_Project &&
                Matches(S->File);
        return Found;
      }
      return false;
    });
    return Found;
  }

  // The library information files of the library directory that belong to
  // units of the library: they go once the new library is in place, but
  // for those the build copied there anew. The library file named without
  // its prefix is not the library's own, and is kept.
  std::vector<Stale_File> Library_Directory_Stale_Files() {
    const std::string Lib_Dir = Text(For_Project->Library_Dir.Display_Name);
    if (!Os::Is_Searchable_Directory(Lib_Dir.c_str()))
      Com_Fail_Now("unable to access library directory \"" + Lib_Dir + "\"");
    std::vector<Stale_File> Stale = Stale_Files_In(Lib_Dir, [&](const std::string &Name,
                                                                std::string &Keep) {
      // A name of four characters or fewer leaves no stem before ".ali". For "pack.ali" the stem
      // is "pack", which must equal the source name of an owned unit without its extension.
      if (Name.size() <= 4 || !Ends_With(Name, ".ali"))
        return false;
      const std::string_view Stem = std::string_view(Name).substr(0, Name.size() - 4);
      if (!Owned_Unit_File(
              [&](File_Name_Type F) { return Fil::Ext_To(Namet::Name_Spelling(F)) == Stem; }))
        return false;
      // When the library directory is the object directory under another name, the entry is the
      // very file the library was built from. Naming that file in Keep stops Delete_Stale_Files
      // from removing it.
      for (const std::string &A : ALI_Files)
        if (Os::Base_Name_Of(A) == Name)
          Keep = A;
      return true;
    });
    return Stale;
  }

  // The copies of the library's sources in the source copy directory: they
  // go once the new copies are in place, but for those copied anew. Every
  // unit's source counts, spec, body or subunit, as any of them may have
  // been an interface's copy.
  std::vector<Stale_File> Source_Copy_Stale_Files() {
    const std::string Src_Dir = Text(For_Project->Library_Src_Dir.Display_Name);
    if (!Os::Is_Searchable_Directory(Src_Dir.c_str()))
      Com_Fail_Now("unable to access library source copy directory \"" + Src_Dir + "\"");
    std::unordered_map<std::string, std::string> Sources; // file name -> path
    // Maps file names to full paths. The path goes into Keep, so that when the copy directory is
    // really a source directory, the original source is not deleted as a stale copy. For a
    // repeated file name, emplace keeps the first path.
    for (::Prj::Source_Iterator It = ::Prj::For_Each_Source(In_Tree);; ::Prj::Next(It)) {
      const Source_Id S = ::Prj::Element(It);
      if (S == ::Prj::No_Source)
        break;
      if (S->Unit != ::Prj::No_Unit_Index && S->Project != ::Prj::No_Project &&
          S->File != Types::No_File &&
          ::Prj::Ultimate_Extending_Project_Of(S->Project) == For_Project)
        Sources.emplace(Namet::Name_Spelling(S->File), Text(S->Path.Name));
    }
    return Stale_Files_In(Src_Dir, [&](const std::string &Name, std::string &Keep) {
      const auto Found = Sources.find(Name);
      if (Found == Sources.end())
        return false;
      Keep = Found->second;
      return true;
    });
  }

  // The temporaries that a killed build of this library left in its
  // directories.
  void Reclaim_Temporaries_Of_Earlier_Runs() {
    std::vector<std::string> Dirs{Text(For_Project->Library_Dir.Display_Name),
                                  Text(For_Project->Library_ALI_Dir.Display_Name)};
    if (Standalone && !Is_None(For_Project->Library_Src_Dir))
      Dirs.push_back(Text(For_Project->Library_Src_Dir.Display_Name));
    for (std::size_t J = 0; J < Dirs.size(); ++J) {
      // Directories often coincide, so one already handled earlier in the list is skipped, as is
      // an empty name. Run_Start bounds the age, which spares temporaries made since this run
      // began.
      if (Dirs[J].empty() ||
          std::find(Dirs.begin(), Dirs.begin() + static_cast<std::ptrdiff_t>(J), Dirs[J]) !=
              Dirs.begin() + static_cast<std::ptrdiff_t>(J))
        continue;
      Reclaim_Temporaries(Dirs[J], Lib_Filename, Run_Start);
    }
  }

  void Verbose_Listing() {
    Output::Write_Eol();
    Output::Write_Line("object files:");
    for (const std::string &O : Object_Files)
      Output::Write_Line("   " + O);
    Output::Write_Eol();
    if (ALI_Files.empty()) {
      Output::Write_Line("NO ALI files");
    } else {
      Output::Write_Line("ALI files:");
      for (const std::string &A : ALI_Files)
        Output::Write_Line("   " + A);
    }
    Output::Write_Eol();
  }

  static const char *Image(Build_Mode_State M) {
    switch (M) {
    case Build_Mode_State::Static:
      return "static";
    case Build_Mode_State::Dynamic:
      return "dynamic";
    case Build_Mode_State::Relocatable:
      return "relocatable";
    case Build_Mode_State::None:
      break;
    }
    return "none";
  }

  void Execute() {
    Libcrelm_Needed = For_Project->Libcrelm_Needed;
    Standalone = For_Project->Standalone_Library != ::Prj::Standalone::No;
    Project_Name = Text(For_Project->Name);
    Object_Directory_Path = Text(For_Project->Object_Directory.Display_Name);
    Current_Dir = Os::Get_Current_Dir();
    Path_Option = Linker_Library_Path_Option();
    // Must precede Standalone_Steps, which already puts the binder's linker options into Opts.
    Reset_Tables();

    if (!For_Project->Library)
      Com_Fail_Now("project \"" + Project_Name + "\" has no library");
    // A library built elsewhere is left untouched; the return comes before the change of
    // directory, so there is nothing to restore.
    if (For_Project->Externally_Built)
      return;
    if (S_Osinte_Ads == Types::No_File)
      S_Osinte_Ads = Namet::Name_Find("s-osinte.ads");

    // The bound body and the library information files are named without a directory in the steps
    // that follow, so they are found and created here. The former directory is restored at the end
    // of a successful build.
    if (!Os::Change_Dir(Object_Directory_Path))
      Com_Fail_Now("cannot find object directory \"" + Object_Directory_Path + "\"");
    if (Standalone)
      Standalone_Steps();

    if (Link) {
      if (For_Project->Config.Shared_Lib_Driver != Types::No_File)
        Driver_Name = For_Project->Config.Shared_Lib_Driver;
      Library_Options();
      Lib_Dirpath = Text(For_Project->Library_Dir.Display_Name);
      Lib_Filename = Text(For_Project->Library_Name);
      switch (For_Project->Library_Kind) {
      case ::Prj::Lib_Kind::Static:
        The_Build_Mode = Build_Mode_State::Static;
        break;
      case ::Prj::Lib_Kind::Dynamic:
        The_Build_Mode = Build_Mode_State::Dynamic;
        break;
      case ::Prj::Lib_Kind::Relocatable:
        The_Build_Mode = Build_Mode_State::Relocatable;
        if (const std::string PIC = Tgt::PIC_Option(); !PIC.empty())
          Opts.Append(PIC);
        break;
      }
      if (For_Project->Lib_Internal_Name != Types::No_Name)
        Lib_Version = Text(For_Project->Lib_Internal_Name);

      // Has to follow Standalone_Steps, so that the freshly compiled object of the bound body is
      // found in the object directory.
      Collect_Objects();
      if (Object_Files.empty())
        Com_Fail_Now("no object files for library \"" + Lib_Filename + "\"");

      if (!Opt::Quiet_Output) {
        Output::Write_Eol();
        Output::Write_Line(std::string("building ") + Image(The_Build_Mode) +
                           " library for project " + Project_Name);
        if (Opt::Verbose_Mode)
          Verbose_Listing();
      }
      Check_Context();
      Check_Previous_Library();
      Interface_Step();
      Reclaim_Temporaries_Of_Earlier_Runs();
      // The lists are drawn up before anything is made, while the directories still show their
      // previous content, and an inaccessible directory stops the run at this point. Nothing is
      // deleted until the new files are in place.
      const std::vector<Stale_File> Stale_In_Library_Dir = Library_Directory_Stale_Files();
      const bool Copies_Sources = Standalone && !Is_None(For_Project->Library_Src_Dir);
      std::vector<Stale_File> Stale_Copies;
      if (Copies_Sources)
        Stale_Copies = Source_Copy_Stale_Files();

      // Every product is made under a temporary name first; the previous
      // library stays whole until they all take their names together, and
      // only then does anything stale go.
      Staged_Products Staged(Lib_Filename);
      // Taken at once as a copy, since the list is shared and the next Add_Argument or
      // Reset_Arguments would change it.
      const String_List Interfaces = Used_Arguments();
      if (The_Build_Mode == Build_Mode_State::Static)
        Mlib::Build_Library(Object_Files, Lib_Filename, Lib_Dirpath, &Staged);
      else
        Tgt::Build_Dynamic_Library(Object_Files, Options, Interfaces, Lib_Filename, Lib_Dirpath,
                                   For_Project->Symbol_Data, Driver_Name, Lib_Version,
                                   For_Project->Lib_Auto_Init);
      Copy_ALI_Files(ALI_Files, For_Project->Library_ALI_Dir.Display_Name, Interfaces, &Staged);
      if (Copies_Sources)
        Copy_Interface_Sources(For_Project, In_Tree, Interfaces,
                               For_Project->Library_Src_Dir.Display_Name, &Staged);
      if (const std::string Failure = Staged.Put_In_Place(); !Failure.empty())
        Com_Fail_Now(Failure);
      Delete_Stale_Files(Stale_In_Library_Dir, Staged);
      Delete_Stale_Files(Stale_Copies, Staged);
    }
    Os::Change_Dir(Current_Dir);
  }
};

} // namespace

void Build_Library(Project_Id For_Project, Project_Tree_Ref In_Tree, const std::string &Zorvbind,
                   const std::string *Zorvbind_Path, const std::string &Ruz,
                   const std::string *Ruz_Path, bool Bind, bool Link) {
  Library_Build B{For_Project, In_Tree, Zorvbind, Zorvbind_Path, Ruz, Ruz_Path, Bind, Link};
  B.Execute();
}

void Process_Binder_File(const std::string &Name) {
  std::FILE *F = std::fopen(Name.c_str(), "r");
  if (F == nullptr)
    Fail_Now("Failed to open binder output");
  // Lines are read whole: a long option (a path, say) is never cut.
  std::string Line;
  // An end of file at the start of a line means that a marker was never found and ends the run,
  // after closing F. A last line without a line break is still accepted. Text from a carriage
  // return on is dropped, so that the markers also match in files with such line ends.
  auto Get_Next_Line = [&] {
    Line.clear();
    int C = std::fgetc(F);
    if (C == EOF) {
      std::fclose(F);
      Fail_Now("Error reading binder output");
    }
    for (; C != EOF && C != '\n'; C = std::fgetc(F))
      Line.push_back(static_cast<char>(C));
    const std::size_t Cr = Line.find('\r');
    if (Cr != std::string::npos)
      Line.resize(Cr);
  };
  // Drops the fixed prefix in front of each entry; a line with nothing behind the prefix gives "".
  auto Item = [&] {
    return Line.size() <= Item_Prefix_Length ? std::string() : Line.substr(Item_Prefix_Length);
  };

  do
    Get_Next_Line();
  while (Line != Begin_Info);

  const std::string Shared_Crelm = Osint::Shared_Lib("crelm");
  const std::string Shared_Zorv = Osint::Shared_Lib("zorv");
  bool In_Options = false;
  for (;;) {
    Get_Next_Line();
    if (Line == End_Info)
      break;
    const std::string T = Item();
    // Object files come first in the list and are skipped up to the first item that starts with
    // '-'. From then on In_Options stays true, and later items without a dash are kept only when
    // Add_Object_Files is set.
    if (!In_Options && (T.empty() || T[0] != '-'))
      continue; // an object file
    In_Options = true;
    // The link mode and the runtime libraries are decided by Collect_Objects, which adds its own
    // options for them; taking the binder's as well would repeat or contradict those.
    if (T == "-static" || T == "-shared" || T == "-lcrelm" || T == "-lzorv" ||
        Starts_With(T, Shared_Crelm) || Starts_With(T, Shared_Zorv))
      continue;
    if ((!T.empty() && T[0] == '-') || Add_Object_Files)
      Opts.Append(T);
  }
  std::fclose(F);
}

namespace {
// Filled by Check_Library and read by Library_Time, which answers No_Precise_Time for a project
// that has not been checked. A second check of the same project replaces its entry.
std::unordered_map<Project_Id, Os::Precise_Time> Library_Times;
} // namespace

Os::Precise_Time Library_Time(Project_Id For_Project) {
  const auto Found = Library_Times.find(For_Project);
  return Found == Library_Times.end() ? Os::No_Precise_Time : Found->second;
}

void Check_Library(Project_Id For_Project, Project_Tree_Ref In_Tree) {
  if (!For_Project->Library)
    return;
  const File_Name_Type Lib_File = Tgt::Library_File_Name_For(For_Project, In_Tree);
  const std::string Lib_Path =
      Mlib::Join(Text(For_Project->Library_Dir.Display_Name), Namet::Name_Spelling(Lib_File));
  Os::Precise_Time Lib_Time;
  // The stamp and precise time are recorded even for a library built elsewhere or already due to
  // be built, before the return below, because other code may ask for them.
  For_Project->Library_TS = Osint::File_Stamp(Lib_Path.c_str(), Lib_Time);
  Library_Times.insert_or_assign(For_Project, Lib_Time);
  if (For_Project->Externally_Built || For_Project->Need_To_Build_Lib ||
      Is_None(For_Project->Object_Directory))
    return;
  const std::string Dir = Text(For_Project->Object_Directory.Display_Name);
  std::vector<std::string> Entries;
  Read_Directory(Dir, Entries);
  for (const std::string &E : Entries) {
    // Objects named "b~..." are made by the library build itself, so they give no reason to build
    // again.
    if (!Fil::Is_Obj(E) || Starts_With(E, "b~"))
      continue;
    Os::Precise_Time Obj_Time;
    const Types::Time_Stamp_Type Obj = Osint::File_Stamp(Mlib::Join(Dir, E).c_str(), Obj_Time);
    // A missing library is older than any object.
    if (For_Project->Library_TS.Chars[0] == ' ' ||
        Ali::Util::Part_Later(Obj, Obj_Time, For_Project->Library_TS, Lib_Time)) {
      // One newer object is enough, so the search ends. The flag is only ever set here, never
      // cleared; a directory that cannot be read leaves it as it was.
      For_Project->Need_To_Build_Lib = true;
      break;
    }
  }
}

void Copy_Interface_Sources(Project_Id For_Project, Project_Tree_Ref In_Tree,
                            const String_List &Interfaces, Types::Path_Name_Type To_Dir,
                            Staged_Products *Into) {
  const std::string Saved = Os::Get_Current_Dir();
  // The interface files are given by simple name and are read from the object directory. The
  // former directory is restored at the end.
  Os::Change_Dir(Text(For_Project->Object_Directory.Display_Name));
  const std::string Target = Text(To_Dir);
  const std::string Failure = "could not copy interface sources to " + Target;
  auto Copy = [&](File_Name_Type File) {
    const Source_Id S = ::Prj::Find_Source(In_Tree, For_Project, false, true, File, 0);
    std::string Why;
    // A source that is not found, was removed or has been replaced by another is passed over
    // without a message; only a failed copy ends the run.
    if (S != ::Prj::No_Source && !S->Locally_Removed && S->Replaced_By == ::Prj::No_Source &&
        !Copy_File(Text(S->Path.Name), Target, Preserve, Into, Failure, &Why))
      Com_Fail_Now(Failure + ": " + Why);
  };
  for (const std::string &I : Interfaces) {
    const Ali::ALI_Id A = Read_ALI(Namet::Name_Find(I), false, false);
    if (A == Ali::No_ALI_Id)
      continue;
    Ali::Unit_Id First = Ali::ALIs[A].First_Unit;
    Ali::Unit_Id Second = Ali::No_Unit_Id;
    bool Copy_Separates = true;
    if (First == Ali::No_Unit_Id)
      continue;
    // When the first unit is a body, the last one is its spec. If users need the body, body, spec
    // and subunits are copied; if not, First is cleared and the spec alone is copied. A spec
    // without a body is copied alone as well.
    if (Ali::Units[First].Utype == Ali::Unit_Type::Is_Body) {
      Second = Ali::ALIs[A].Last_Unit;
      if (!Ali::Units[Second].Body_Needed_For_SAL) {
        First = Ali::No_Unit_Id;
        Copy_Separates = false;
      }
    } else if (Ali::Units[First].Utype == Ali::Unit_Type::Is_Spec_Only) {
      Copy_Separates = false;
    }
    if (First != Ali::No_Unit_Id)
      Copy(Ali::Units[First].Sfile);
    if (Second != Ali::No_Unit_Id)
      Copy(Ali::Units[Second].Sfile);
    if (Copy_Separates)
      for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep;
           D != Ali::No_Sdep_Id && D <= Ali::ALIs[A].Last_Sdep; ++D)
        if (Ali::Sdep[D].Subunit_Name != Types::No_Name)
          Copy(Ali::Sdep[D].Sfile);
  }
  Os::Change_Dir(Saved);
}

void Add_Argument(std::string_view S) {
  // Doubles the vector when it is full, from 10 to 20 to 40 and so on; the maximum with 10 covers
  // the empty vector, which doubling would leave empty.
  if (Argument_Number == Arguments.size())
    Arguments.resize(std::max<std::size_t>(10, 2 * Arguments.size()));
  Arguments[Argument_Number++] = std::string(S);
}

std::string ALI_File_Name(std::string_view Source) {
  // The search stops before the first character, so a leading dot does not count as an extension:
  // "a.b.adb" gives "a.b.ali", but ".x" gives ".x.ali".
  for (std::size_t J = Source.size(); J > 1; --J)
    if (Source[J - 1] == '.')
      return std::string(Source.substr(0, J - 1)) + ".ali";
  return std::string(Source) + ".ali";
}

void Check(const std::string &Filename) {
  if (!Os::Is_Regular_File(Filename.c_str()))
    Com_Fail_Now(Filename + " not found.");
}

void Check_Context() {
  for (const std::string &O : Object_Files)
    Check(O);
}

void Display(std::string_view Executable) {
  if (Opt::Quiet_Output)
    return;
  Output::Write_Str(Executable);
  for (std::size_t J = 1; J <= Argument_Number; ++J) {
    Output::Write_Char(' ');
    Output::Write_Str(Arguments[J - 1]);
    // Outside verbose mode the line ends with " ..." after the fifth argument.
    if (!Opt::Verbose_Mode && J == 5) {
      Output::Write_Str(" ...");
      break;
    }
  }
  Output::Write_Eol();
}

std::size_t Index(std::string_view S, std::string_view Pattern) {
  // Without this return the unsigned subtraction below would wrap round. It also ensures that the
  // loop starts at 1 or more, so J can count down to 0 and end it.
  if (Pattern.size() > S.size())
    return 0;
  // Searching from the end finds the last match: for "/lib/a/lib/" and "/lib/" the answer is 7,
  // not 1. Positions count from 1, which leaves 0 free to mean no match.
  for (std::size_t J = S.size() - Pattern.size() + 1; J >= 1; --J)
    if (S.substr(J - 1, Pattern.size()) == Pattern)
      return J;
  return 0;
}

// Empties what a previous build in the same run gathered, so that its objects and options do not
// leak into this one. Object_Files, ALI_Files and Options need no reset, as Collect_Objects
// assigns them whole.
void Reset_Tables() {
  Objects.Init();
  Objects_Htable.Reset();
  ALIs.Init();
  Opts.Init();
  Processed_Projects.Reset();
  Library_Projs.Init();
}

bool SALs_Use_Constructors() {
  return SALs_Constructors;
}

std::string Binder_Routines_Prefix(std::string_view Library_Name) {
  // Only the name "ada" gets an underscore, giving "ada_"; "mylib" stays "mylib".
  return Library_Name == "ada" ? std::string("ada_") : std::string(Library_Name);
}

std::string Auto_Init_Symbol(Project_Id P) {
  // Lib_Auto_Init and SALs_Use_Constructors are also what Standalone_Steps tests before giving the
  // binder "-a", so a name is returned under the same settings. In the other cases the answer is
  // an empty string.
  if (P == ::Prj::No_Project || !P->Library ||
      P->Standalone_Library == ::Prj::Standalone::No || !P->Lib_Auto_Init ||
      !SALs_Use_Constructors())
    return {};
  return Binder_Routines_Prefix(Text(P->Library_Name)) + Opt::Ada_Init_Suffix;
}

} // namespace Mlib::Prj
