/*
 * Carries the shared work of the project-aware build tools: turning relative switches into
 * absolute ones, ending the program, collecting directories and switches from the project tree,
 * and checking library information files against the project's sources. Results pass partly
 * through shared tables: the directory walk fills Directories, which the path file writer then
 * dumps, and linker options gather in one reused buffer. Source records are filled once, and their
 * switches path and stamp are left pending until an accessor asks for them. Temporary files are
 * recorded on the tree's shared data, from which the program-end routines delete them.
 */
#include "build/util/makeutl.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/output.hpp"
#include "os/command_line.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "paths/fname.hpp"
#include "paths/tempdir.hpp"
#include "project/model/prj_com.hpp"
#include "project/parser/sinput_p.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/errutil.hpp"
#include "tree/atree.hpp"

namespace Makeutl {

namespace {

constexpr char Directory_Separator = Osint::Directory_Separator;

std::string Quoted(std::string_view S) {
  std::string Q = "\"";
  Q += S;
  Q += '"';
  return Q;
}

// The text of a name; none for No_Name and Error_Name.
std::string Text_Of(Name_Id N) {
  return N >= Types::First_Name_Id ? Namet::Get_Name_String(N) : std::string();
}

bool Is_Directory(Path_Name_Type Dir) {
  Osint::File_Attributes Attr = Osint::Unknown_Attributes;
  return Osint::Is_Directory(Text_Of(Dir).c_str(), &Attr);
}

// Returns a view into Path, not a copy, so the caller's characters must outlive the result.
// "obj/a.o" gives "a.o", a path without a separator comes back whole, and one ending in a
// separator gives an empty view.
std::string_view Simple_Name(std::string_view Path) {
  for (std::size_t I = Path.size(); I > 0; --I)
    if (Osint::Is_Directory_Separator(Path[I - 1]))
      return Path.substr(I);
  return Path;
}

} // namespace

const Name_Ids &Ada_Only() {
  static const Name_Ids Names{Namet::Name_Find("ada")};
  return Names;
}

// ---------------------------------------------------------------------------
// Paths

std::string Absolute_Path(Path_Name_Type Path, Prj::Project_Id Project) {
  const std::string Text = Text_Of(Path);
  if (Os::Is_Absolute_Path(Text))
    return Text;
  // No separator is put between the two parts, so the project directory's display name has to end
  // with one.
  return Text_Of(Project->Directory.Display_Name) + Text;
}

// Rewrites Switch when it carries a relative path, by pointing it at a new string; the old string
// is left alone, so other holders of it keep the text they had. With Parent "/p", "-Isrc" becomes
// "-I/p/src". Null and empty switches, unknown switches and absolute paths stay as they are.
void Ensure_Absolute_Path(String_Ptr &Switch, std::string_view Parent, Fail_Proc Do_Fail,
                          bool For_Zorvbind, bool Including_Non_Switch, bool Including_RTS) {
  if (!Switch || Switch->empty())
    return;
  const std::string Sw = *Switch;

  if (Sw[0] == '-') {
    std::size_t Start = 0;
    // Start is the length of the switch prefix before the path. The size tests ask for at least
    // one character after the prefix, so a bare "-I" falls through to the last branch and is left
    // alone. "-A" must not match here when For_Zorvbind is set, because "-A=" is then the prefix
    // and is handled in the next branch.
    if (Sw.size() >= 3 &&
        (Sw[1] == 'I' || (!For_Zorvbind && (Sw[1] == 'L' || Sw[1] == 'A')))) {
      // "-I-" is a switch of its own; without this test its second "-" would be taken for a
      // relative directory.
      if (Sw == "-I-")
        return;
      Start = 2;
    } else if (Sw.size() >= 4 &&
               (Sw.compare(1, 2, "aL") == 0 || Sw.compare(1, 2, "aO") == 0 ||
                Sw.compare(1, 2, "aI") == 0 || (For_Zorvbind && Sw.compare(1, 2, "A=") == 0))) {
      Start = 3;
    } else if (Including_RTS && Sw.size() >= 7 && Sw.compare(1, 5, "-RTS=") == 0) {
      Start = 6;
    } else {
      return;
    }
    const std::string_view Path = std::string_view(Sw).substr(Start);
    if (Os::Is_Absolute_Path(Path))
      return;
    if (Parent.empty()) {
      // Do_Fail may come back to this point; the return then leaves Switch unchanged instead of
      // building a path from an empty Parent.
      Do_Fail("relative search path switches (" + Quoted(Sw) + ") are not allowed");
      return;
    }
    // With Including_RTS, a value without a separator is taken as a plain name, not a path:
    // "--RTS=abc" is kept, while "--RTS=a/b" under "/p" becomes "--RTS=/p/a/b". The test applies
    // to the other prefixes too, so "-Isrc" is also kept in this mode.
    if (Including_RTS) {
      bool Has_Separator = false;
      for (char C : Path)
        Has_Separator = Has_Separator || Osint::Is_Directory_Separator(C);
      if (!Has_Separator)
        return;
    }
    Switch = std::make_shared<std::string>(Sw.substr(0, Start) + std::string(Parent) +
                                           Directory_Separator + std::string(Path));

  } else if (Including_Non_Switch && !Os::Is_Absolute_Path(Sw)) {
    if (Parent.empty()) {
      Do_Fail("relative paths (" + Quoted(Sw) + ") are not allowed");
      return;
    }
    Switch = std::make_shared<std::string>(std::string(Parent) + Directory_Separator + Sw);
  }
}

// Gives the directory above the "bin" that holds the program, ending in a separator, or an empty
// string when the program is not in such a directory. For "/usr/bin/tool", Dir_End is 8 and Bin is
// 5; Exec[4] is a separator, so Above is "/usr" and the result "/usr/" if normalising leaves it
// unchanged. Exec is taken by value because its letters are changed below.
std::string Install_Directory_Of(std::string Exec) {
  // 0-based: Exec[0 .. Dir_End) is the directory holding the program.
  std::size_t Dir_End = 0;
  for (std::size_t I = Exec.size(); I > 0; --I)
    if (Osint::Is_Directory_Separator(Exec[I - 1])) {
      Dir_End = I - 1;
      break;
    }
  // Fewer than three characters cannot spell "bin". This also covers a name without a separator,
  // where Dir_End is still 0, and keeps the unsigned subtraction below from wrapping.
  if (Dir_End < 3)
    return std::string();
  const std::size_t Bin = Dir_End - 3;
  // Only these three letters are lowered, so "BIN" and "Bin" are accepted while the rest of the
  // path keeps its case.
  for (std::size_t I = Bin; I < Dir_End; ++I)
    if (Exec[I] >= 'A' && Exec[I] <= 'Z')
      Exec[I] = static_cast<char>(Exec[I] - 'A' + 'a');
  if (Exec.compare(Bin, 3, "bin") != 0 ||
      (Bin > 0 && !Osint::Is_Directory_Separator(Exec[Bin - 1])))
    return std::string();
  // The directory above "bin"; "bin" as the first component of a relative
  // name lies in the current directory.
  std::string Above = Bin == 0 ? std::string(".") : Exec.substr(0, Bin - 1);
  // For "/bin/tool" nothing is left before the separator, and the directory above is the root.
  if (Above.empty())
    Above = "/";
  std::string Result = Os::Normalize_Pathname(Above, "", Opt::Follow_Links_For_Dirs);
  if (Result.empty() || Result.back() != Directory_Separator)
    Result += Directory_Separator;
  return Result;
}

// A command name with a separator says where the program is and is used directly; a bare name is
// looked up on the search path. An empty result means the program was not found or does not lie in
// a "bin" directory.
std::string Executable_Prefix_Path() {
  const std::string &Exec = Os::Command_Name();
  for (char C : Exec)
    if (Osint::Is_Directory_Separator(C))
      return Install_Directory_Of(Exec);
  const auto Found = Os::Locate_Exec_On_Path(Exec);
  if (!Found)
    return std::string();
  return Install_Directory_Of(*Found);
}

bool Aggregate_Libraries_In(Prj::Project_Tree_Ref Tree) {
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next)
    if (L->Project->Qualifier == Prj::Project_Qualifier::Aggregate_Library)
      return true;
  return false;
}

// ---------------------------------------------------------------------------
// Program end

void Fail_Program(Prj::Project_Tree_Ref Project_Tree, std::string_view S, bool Flush_Messages) {
  // Pending messages are flushed before the temporary files go and the program ends. Nothing is
  // flushed when no error or warning was counted, or when exit messages are switched off.
  if (Flush_Messages && !Opt::No_Exit_Message &&
      (Atree::Total_Errors_Detected != 0 || Atree::Warnings_Detected != 0))
    Errutil::Finalize("project");
  Finish_Program(Project_Tree, Osint::Exit_Code_Type::E_Fatal, S);
}

// Cleans up first and reports afterwards, because the failure and exit calls below can end the
// program before any later statement runs. An empty S skips the message and exits with Exit_Code
// as given.
void Finish_Program(Prj::Project_Tree_Ref Project_Tree, Osint::Exit_Code_Type Exit_Code,
                    std::string_view S) {
  // This debug flag keeps the temporary files for inspection. The configuration files are handled
  // even without a project tree; the other files need the tree's shared data, hence the inner
  // test.
  if (!Debug::Debug_Flag_N) {
    Prj::Delete_Temp_Config_Files(Project_Tree);
    if (Project_Tree != Prj::No_Project_Tree)
      Prj::Delete_All_Temp_Files(Project_Tree->Shared);
  }
  if (!S.empty()) {
    if (Exit_Code != Osint::Exit_Code_Type::E_Success) {
      // With messages switched off, a failure that has a text exits with E_Fatal, whichever
      // failing code was passed in; S is dropped.
      if (Opt::No_Exit_Message)
        Osint::Exit_Program(Osint::Exit_Code_Type::E_Fatal);
      Osint::Fail(S);
    } else if (!Opt::No_Exit_Message) {
      Output::Write_Str(S);
    }
  }
  Namet::Finalize();
  Osint::Exit_Program(Exit_Code);
}

// ---------------------------------------------------------------------------
// Messages

void Inform(Name_Id N, std::string_view Msg) {
  Osint::Write_Program_Name();
  Output::Write_Str(": ");
  if (N != No_Name) {
    Output::Write_Char('"');
    const std::string Name = Text_Of(N);
    // The debug flag shortens absolute names only; a relative name is printed in full, unlike in
    // Path_Or_File_Name, which cuts the directory from either.
    if (Debug::Debug_Flag_F && Os::Is_Absolute_Path(Name))
      Output::Write_Str(Simple_Name(Name));
    else
      Output::Write_Str(Name);
    Output::Write_Str("\" ");
  }
  Output::Write_Str(Msg);
  Output::Write_Eol();
}

void Verbose_Msg(Name_Id N1, std::string_view S1, Name_Id N2, std::string_view S2,
                 std::string_view Prefix, Opt::Verbosity_Level_Type Minimum_Verbosity) {
  // Both conditions must hold: verbose mode on and a level of at least Minimum_Verbosity. The line
  // then reads Prefix, "N1", S1, "N2", S2, and the second quoted name is left out for No_Name.
  if (!Opt::Verbose_Mode || Opt::Verbosity_Level < Minimum_Verbosity)
    return;
  Output::Write_Str(Prefix);
  Output::Write_Char('"');
  Namet::Write_Name(N1);
  Output::Write_Str("\" ");
  Output::Write_Str(S1);
  if (N2 != No_Name) {
    Output::Write_Str(" \"");
    Namet::Write_Name(N2);
    Output::Write_Str("\" ");
  }
  Output::Write_Str(S2);
  Output::Write_Eol();
}

std::string Path_Or_File_Name(Path_Name_Type Path) {
  const std::string Text = Text_Of(Path);
  if (Debug::Debug_Flag_F)
    return std::string(Simple_Name(Text));
  return Text;
}

// ---------------------------------------------------------------------------
// External assignments

bool Is_External_Assignment(const Prj::Ext::External_References &External,
                            std::string_view Argv) {
  // The first two characters are the switch itself and are not looked at here, so the caller must
  // have matched them. Five characters are the least that leave room for a one-letter name, "="
  // and a one-letter value, as in "-Xa=b".
  if (Argv.size() < 5)
    return false;
  std::string_view Declaration;
  if (Argv[2] == '"') {
    if (Argv.size() < 7 || Argv.back() != '"')
      return false;
    // Drops the switch and both quotes: in -X"a=b", of 7 characters, it takes 3 from position 3
    // and yields a=b.
    Declaration = Argv.substr(3, Argv.size() - 4);
  } else {
    Declaration = Argv.substr(2);
  }
  return Prj::Ext::Check(External, Declaration);
}

// ---------------------------------------------------------------------------
// Directories of a project closure

void Get_Directories(Prj::Project_Tree_Ref Project_Tree, Prj::Project_Id For_Project,
                     Activity_Type Activity, const Name_Ids &Languages) {
  // Directories is shared and starts afresh on each call, so a caller must use the result, for
  // example with Write_Path_File, before asking for another activity.
  Directories.Init();

  auto Add_Directory = [](Path_Name_Type Dir) {
    if (Dir == Types::No_Path || !Is_Directory(Dir))
      return;
    // A repeated directory keeps its first place, which preserves the search order of the walk.
    // Names are compared by their ids, so two spellings of one directory count as two entries.
    for (Int J = 1; J <= Directories.Last(); ++J)
      if (Directories[J] == Dir)
        return;
    Directories.Append(Dir);
  };

  // Stays true until the walk has visited a project that extends nothing. It is cleared after that
  // project's directory is added, so the project that ends the chain still counts as extended. The
  // outcome therefore depends on the order of the walk, which is why Imported_First is false.
  bool Extended = true;
  Prj::Walk_Imported_Projects(
      For_Project, Project_Tree, Extended,
      [&](Prj::Project_Id Project, Prj::Project_Tree_Ref Tree, bool &Still_Extended) {
        // Compiling needs source directories, and only of projects that have one of the given
        // languages; an empty Languages adds none. The other activities need the directory that
        // holds the library information files.
        if (Activity == Activity_Type::Compilation) {
          bool Has_Language = false;
          for (Prj::Language_Ptr L = Project->Languages; L != Prj::No_Language_Index && !Has_Language;
               L = L->Next)
            for (Name_Id N : Languages)
              Has_Language = Has_Language || L->Name == N;
          if (Has_Language) {
            auto &Elements = Tree->Shared->String_Elements;
            for (Prj::String_List_Id Dir = Project->Source_Dirs; Dir != Prj::Nil_String;
                 Dir = Elements[Dir].Next)
              Add_Directory(Elements[Dir].Value);
          }
        } else if (Project->Library) {
          // For SAL_Binding, libraries met while the flag is still true contribute their object
          // directory; every other library contributes its library information directory.
          if (Activity == Activity_Type::SAL_Binding && Still_Extended)
            Add_Directory(Project->Object_Directory.Display_Name);
          else
            Add_Directory(Project->Library_ALI_Dir.Display_Name);
        } else {
          Add_Directory(Project->Object_Directory.Display_Name);
        }
        if (Project->Extends == Prj::No_Project)
          Still_Extended = false;
      },
      /*Include_Aggregated=*/true, /*Imported_First=*/false);
}

// Writes the list left by Get_Directories, one directory per line, and takes over FD: the file is
// closed here whether or not the write succeeded.
void Write_Path_File(Osint::File_Descriptor FD) {
  std::string Text;
  for (Int J = 1; J <= Directories.Last(); ++J) {
    Text += Namet::Name_Spelling(Directories[J]);
    Text += '\n';
  }
  const bool Written = Os::Write(FD, Text.data(), Text.size()) == Text.size();
  const bool Closed = Os::Close(FD);
  // A failed close counts like a short write, since the data may not have reached the file. The
  // throw makes sure the caller does not go on with an incomplete file should Fail return.
  if (!Written || !Closed) {
    Prj::Com::Fail("could not write temporary file");
    throw Types::Unrecoverable_Error();
  }
}

} // namespace Makeutl

// ---------------------------------------------------------------------------
// Builder data of project trees

namespace Makeutl {

Builder_Project_Tree_Data::~Builder_Project_Tree_Data() { Makeutl::Free(*this); }

// The qualification is needed: inside the class, a plain Free would find this member and hide the
// function of the namespace.
void Builder_Project_Tree_Data::Free() { Makeutl::Free(*this); }

// Deletes the binding list that Data owns. The list is detached first, so a second call, such as
// the destructor after an explicit Free, finds nothing to delete. Next is read before its node is
// deleted.
void Free(Builder_Project_Tree_Data &Data) {
  Binding_Data B = Data.Binding;
  Data.Binding = nullptr;
  while (B != nullptr) {
    Binding_Data Next = B->Next;
    delete B;
    B = Next;
  }
}

// Attaches the builder's data to the tree on first use and returns the same object afterwards. The
// tree owns it, so callers must not delete the pointer. Data of another type in that slot raises
// Program_Error instead of being misread.
Builder_Data_Access Builder_Data(Prj::Project_Tree_Ref Tree) {
  if (!Tree->Appdata)
    Tree->Appdata = std::make_unique<Builder_Project_Tree_Data>();
  auto *Data = dynamic_cast<Builder_Data_Access>(Tree->Appdata.get());
  if (Data == nullptr)
    throw Types::Program_Error("project tree data of another tool");
  return Data;
}

// Sets the phases of each aggregated tree from the options and its own count of mains, so the
// mains must be counted before this call. Without an "only" option and with no mains, compile and
// bind are true and link is false. Two "only" options add up: compile and bind together select
// both phases.
void Compute_Compilation_Phases(Prj::Project_Tree_Ref Tree, Prj::Project_Id Root_Project,
                                bool Option_Unique_Compile, bool Option_Compile_Only,
                                bool Option_Bind_Only, bool Option_Link_Only) {
  // Taken from the root project alone and applied to all the trees of the walk: a standalone
  // library needs its closure even though it has no main.
  const bool Standalone_Root = Root_Project->Library &&
                               Root_Project->Standalone_Library != Prj::Standalone::No;
  Prj::Walk_Aggregated_Projects(
      Root_Project, Tree,
      [&](Prj::Project_Id Project, Prj::Project_Tree_Ref T, const Prj::Project_Context &) {
        Builder_Data_Access Data = Builder_Data(T);
        const bool All_Phases = !Option_Compile_Only && !Option_Bind_Only && !Option_Link_Only;
        const bool Has_Mains = Data->Number_Of_Mains > 0;
        // Compiling single files overrides the other options: even with Option_Bind_Only set, only
        // compilation is left on.
        if (Option_Unique_Compile) {
          Data->Closure_Needed = false;
          Data->Need_Compilation = true;
          Data->Need_Binding = false;
          Data->Need_Linking = false;
        } else {
          Data->Closure_Needed = Has_Mains || Standalone_Root;
          Data->Need_Compilation = All_Phases || Option_Compile_Only;
          Data->Need_Binding = All_Phases || Option_Bind_Only;
          Data->Need_Linking = (All_Phases || Option_Link_Only) && Has_Mains;
        }
        if (Prj::Current_Verbosity == Prj::Verbosity::High) {
          auto Image = [](bool B) { return B ? "TRUE" : "FALSE"; };
          std::string Trace = "compilation phases:  compile=";
          Trace += Image(Data->Need_Compilation);
          Trace += " bind=";
          Trace += Image(Data->Need_Binding);
          Trace += " link=";
          Trace += Image(Data->Need_Linking);
          Trace += " closure=";
          Trace += Image(Data->Closure_Needed);
          Trace += " mains= " + std::to_string(Data->Number_Of_Mains);
          Prj::Debug_Output(Trace, Project->Name);
        }
      });
}

} // namespace Makeutl

// ---------------------------------------------------------------------------
// Argument lists, project switches and linker options

namespace Makeutl {

namespace {

// Replaces List by a list of New_Size slots holding its references.
void Grow(String_List_Access &List, std::size_t New_Size) {
  // New_Size must not be below the old size, or the copy would run past the new list. The
  // references are moved, so anyone still sharing the old list sees emptied slots.
  auto Larger = std::make_shared<String_List>(New_Size);
  if (List)
    for (std::size_t J = 0; J < List->size(); ++J)
      (*Larger)[J] = std::move((*List)[J]);
  List = std::move(Larger);
}

} // namespace

// Last is the number of slots in use, and the list may be longer. It grows when Last reaches the
// size, from nothing to 10, then 20, then 40, so repeated calls seldom copy. The new option lands
// at index Last - 1 after the increment; a null list is allowed.
void Add(String_Ptr Option, String_List_Access &To, Types::Nat &Last) {
  const std::size_t Size = To ? To->size() : 0;
  if (static_cast<std::size_t>(Last) >= Size)
    Grow(To, Size == 0 ? 10 : 2 * Size);
  ++Last;
  (*To)[static_cast<std::size_t>(Last) - 1] = std::move(Option);
}

void Add(std::string_view Option, String_List_Access &To, Types::Nat &Last) {
  Add(std::make_shared<std::string>(Option), To, Last);
}

Name_Id Create_Name(std::string_view Name) { return Namet::Name_Find(Name); }

// Searches from the most to the least specific place and stops at the first value found: the file
// name, the name without its suffix, the library information file name, the language, all other
// names, and last the default switches of the language. Is_Default tells the caller that none of
// the file-specific steps matched; it is also true when nothing was found at all.
void Get_Switches(File_Name_Type Source_File, Name_Id Source_Lang, Prj::Project_Id Source_Prj,
                  Name_Id Pkg_Name, Prj::Project_Tree_Ref Project_Tree,
                  Prj::Variable_Value &Value, bool &Is_Default, bool Test_Without_Suffix,
                  bool Check_ALI_Suffix) {
  using Prj::Util::In_Package;
  using Prj::Util::Value_Of;
  const Prj::Shared_Project_Tree_Data *Shared = Project_Tree->Shared;
  // Switches come from the project that finally extends the source's own, so an extending project
  // can replace those of the project it extends.
  const Prj::Project_Id Project = Prj::Ultimate_Extending_Project_Of(Source_Prj);
  const Prj::Package_Id Pkg =
      Project == Prj::No_Project
          ? Prj::No_Package
          : Value_Of(Pkg_Name, Prj::Util::In_Packages{Project->Decl.Packages}, Shared);
  const Name_Id Switches = Namet::Name_Find("switches");
  auto Found = [&Value] { return !(Value == Prj::Nil_Variable_Value); };

  Is_Default = false;
  Value = Prj::Nil_Variable_Value;
  if (Pkg == Prj::No_Package) {
    Is_Default = true;
    return;
  }

  if (Source_File != Types::No_File) {
    Value = Value_Of(Source_File, 0, Switches, In_Package{Pkg}, Shared, false, true);

    // Lang stays unset unless Test_Without_Suffix is given, and that closes the whole block below;
    // Check_ALI_Suffix has no effect on its own.
    const Prj::Language_Ptr Lang =
        Test_Without_Suffix ? Prj::Get_Language_From_Name(Project, Text_Of(Source_Lang))
                            : Prj::No_Language_Index;
    if (!Found() && Lang != Prj::No_Language_Index) {
      const std::string File = Text_Of(Source_File);
      auto Suffix_Of = [](File_Name_Type S) {
        std::string Text = Text_Of(S);
        Osint::Canonical_Case_File_Name(Text);
        return Text;
      };
      const std::string Body = Suffix_Of(Lang->Config.Naming_Data.Body_Suffix);
      const std::string Spec = Suffix_Of(Lang->Config.Naming_Data.Spec_Suffix);
      // Cut is the length of the suffix to drop, 4 for "main.adb" with body suffix ".adb", which
      // leaves "main". The file must be longer than the suffix so that the remaining name is not
      // empty. The body suffix is tried before the spec suffix.
      std::size_t Cut = 0;
      if (!Body.empty() && File.size() > Body.size() && File.ends_with(Body))
        Cut = Body.size();
      else if (!Spec.empty() && File.size() > Spec.size() && File.ends_with(Spec))
        Cut = Spec.size();
      if (Cut > 0)
        Value = Value_Of(Create_Name(std::string_view(File).substr(0, File.size() - Cut)), 0,
                         Switches, In_Package{Pkg}, Shared, false, true);

      // Cuts at the last dot whatever the suffix: "main.adb" is looked up as "main.ali".
      if (!Found() && Check_ALI_Suffix) {
        const std::size_t Dot = File.rfind('.');
        if (Dot != std::string::npos)
          Value = Value_Of(Create_Name(File.substr(0, Dot + 1) + "ali"), 0, Switches,
                           In_Package{Pkg}, Shared, false, true);
      }
    }
  }

  // From here on the value does not belong to the file itself, and this is recorded before the
  // language lookup, whatever that finds.
  if (!Found()) {
    Is_Default = true;
    Value = Value_Of(Source_Lang, 0, Switches, In_Package{Pkg}, Shared, true, false);
  }
  if (!Found())
    Value = Value_Of(Prj::All_Other_Names, 0, Switches, In_Package{Pkg}, Shared, false, false);
  if (!Found())
    Value = Value_Of(Source_Lang, 0, Namet::Name_Find("default_switches"), In_Package{Pkg},
                     Shared, false, false);
}

void Get_Switches(Prj::Source_Id Source, Name_Id Pkg_Name, Prj::Project_Tree_Ref Project_Tree,
                  Prj::Variable_Value &Value, bool &Is_Default) {
  Get_Switches(Source->File,
               Source->Language == Prj::No_Language_Index ? No_Name : Source->Language->Name,
               Source->Project, Pkg_Name, Project_Tree, Value, Is_Default, false, false);
}

// Appends to the shared buffer, which grows by 20 slots when full. An empty option is ignored and
// leaves Last_Linker_Option where it was.
void Add_Linker_Option(std::string_view Option) {
  if (Option.empty())
    return;
  const std::size_t Size = Linker_Options_Buffer ? Linker_Options_Buffer->size() : 0;
  if (static_cast<std::size_t>(Last_Linker_Option) >= Size)
    Grow(Linker_Options_Buffer, Size + 20);
  ++Last_Linker_Option;
  (*Linker_Options_Buffer)[static_cast<std::size_t>(Last_Linker_Option) - 1] =
      std::make_shared<std::string>(Option);
}

// Works in two passes: the walk first records which projects have a linker option list, then the
// lists are joined into the buffer with their relative paths made absolute against the directory
// of the project that declared them.
String_List Linker_Options_Switches(Prj::Project_Id Project, Fail_Proc Do_Fail,
                                    Prj::Project_Tree_Ref In_Tree) {
  Linker_Opts.Init();
  const Name_Id Linker = Namet::Name_Find("linker");
  const Name_Id Linker_Options = Namet::Name_Find("linker_options");
  const Name_Id Ada = Namet::Name_Find("ada");

  bool Unused = false;
  Prj::Walk_Imported_Projects(
      Project, In_Tree, Unused,
      [&](Prj::Project_Id P, Prj::Project_Tree_Ref Tree, bool &) {
        const Prj::Shared_Project_Tree_Data *Shared = Tree->Shared;
        const Prj::Package_Id Pkg =
            Prj::Util::Value_Of(Linker, Prj::Util::In_Packages{P->Decl.Packages}, Shared);
        const Prj::Variable_Value Options = Prj::Util::Value_Of(
            Ada, 0, Linker_Options, Prj::Util::In_Package{Pkg}, Shared, false, false);
        if (Options.Kind == Prj::Variable_Kind::List && Options.Values != Prj::Nil_String)
          Linker_Opts.Append({P, Options.Values});
      },
      /*Include_Aggregated=*/true, /*Imported_First=*/true);

  // Only the count is reset; the buffer and its slots are kept and overwritten by the new options.
  Last_Linker_Option = 0;
  const auto &Elements = In_Tree->Shared->String_Elements;
  // The walk puts imported projects first and is read backwards here. If A imports B, the records
  // are B, A and the options come out as A's, then B's, the order wanted by linkers that resolve
  // libraries from left to right.
  for (Int J = Linker_Opts.Last(); J >= 1; --J) {
    const Linker_Options_Data Data = Linker_Opts[J];
    const std::string Dir = Text_Of(Data.Project->Directory.Name);
    for (Prj::String_List_Id L = Data.Options; L != Prj::Nil_String; L = Elements[L].Next) {
      const std::string Option = Text_Of(Elements[L].Value);
      // This test must stay in step with Add_Linker_Option, which adds nothing for an empty
      // option. Without it, the next call would rework the previous option, or use an index below
      // zero when there is none.
      if (Option.empty())
        continue;
      Add_Linker_Option(Option);
      Ensure_Absolute_Path((*Linker_Options_Buffer)[static_cast<std::size_t>(Last_Linker_Option) - 1],
                           Dir, Do_Fail, /*For_Zorvbind=*/false, /*Including_Non_Switch=*/true,
                           /*Including_RTS=*/false);
    }
  }
  return String_List(Linker_Options_Buffer->begin(),
                     Linker_Options_Buffer->begin() + Last_Linker_Option);
}

} // namespace Makeutl

// ---------------------------------------------------------------------------
// Source records and library-information checks

namespace Makeutl {

namespace {

using Types::Time_Stamp_Type;

// Name in Dir, absolute and normalised, as a path name; none for no name.
Path_Name_Type Normalized_In(File_Name_Type Name, const std::string &Dir) {
  if (Name == Types::No_File)
    return Types::No_Path;
  return Create_Name(Os::Normalize_Pathname(Text_Of(Name), Dir, Opt::Follow_Links_For_Files));
}

// The names of the files of a source in one object directory. Without link
// resolution, a simple file name in an absolute directory normalises to the
// directory's own normal form joined with the name, so the directory is
// normalised once and each name is built once, in a buffer that keeps its
// storage from one source to the next.
class Object_Dir_Names {
public:
  // The object has no data of its own; the directory and its prefix live in statics shared by all
  // instances. An instance must therefore be finished with before one for another directory is
  // built, or it will answer for the newer directory. Asking again for the same directory costs
  // one comparison.
  explicit Object_Dir_Names(Path_Name_Type Dir_Name) {
    const std::string_view Dir = Namet::Name_Spelling(Dir_Name);
    if (Dir != Last_Dir()) {
      Last_Dir().assign(Dir);
      Last_Prefix().clear();
      // A relative directory leaves the prefix empty, which sends its names through the general
      // normalisation in Path_Of.
      if (Os::Is_Absolute_Path(Dir)) {
        Last_Prefix() = Os::Normalize_Pathname(Dir, "", false);
        if (!Last_Prefix().empty() && Last_Prefix().back() != '/')
          Last_Prefix().push_back('/');
      }
    }
  }

  const std::string &Dir() const { return Last_Dir(); }

  Path_Name_Type Path_Of(File_Name_Type Name) const {
    if (Name == Types::No_File)
      return Types::No_Path;
    std::string &Path = Buffer();
    if (!Joined(Name, Path))
      return Normalized_In(Name, Last_Dir());
    return Create_Name(Path);
  }

private:
  // Path: the directory's normal form joined with Name, when that is the
  // normal form of Name in the directory.
  static bool Joined(File_Name_Type Name, std::string &Path) {
    const std::string_view Simple = Namet::Name_Spelling(Name);
    // Plain joining equals normalisation only for a simple name without link resolution. In
    // "/p/obj/", "a.o" gives "/p/obj/a.o", but ".." would have to become "/p", so such names are
    // refused and Path_Of takes the slower way.
    if (Opt::Follow_Links_For_Files || Last_Prefix().empty() || Simple.empty() ||
        Simple == "." || Simple == ".." || Simple.find('/') != std::string_view::npos)
      return false;
    Path.assign(Last_Prefix()).append(Simple);
    return true;
  }

  // The directory last asked for and its normal form followed by a
  // separator, empty when names in it take the general normalisation;
  // both are replaced as soon as another directory is asked for.
  static std::string &Last_Dir() {
    static std::string Dir;
    return Dir;
  }
  static std::string &Last_Prefix() {
    static std::string Prefix;
    return Prefix;
  }
  static std::string &Buffer() {
    static std::string Path;
    return Path;
  }
};

// Moves the source to Project's object directory; Dir must have been built for that same
// directory. It can run several times for one source, as better candidates turn up, so it sets
// every dependent field anew and puts off the switches file, whose path and stamp would be wasted
// on a candidate that is replaced later.
void Set_Object_Project(Prj::Source_Id Source, const Object_Dir_Names &Dir,
                        Prj::Project_Id Project, Path_Name_Type Object_Path,
                        const Time_Stamp_Type &Stamp) {
  Source->Object_Project = Project;
  Source->Object_Path = Object_Path;
  Source->Object_TS = Stamp;
  if (Source->Language->Config.Dependency_Kind != Prj::Dependency_File_Kind::None) {
    Source->Dep_Path = Dir.Path_Of(Source->Dep_Name);
    // Attributes kept for an earlier dependency path would not hold for the new one.
    Source->Dep_TS = Osint::Unknown_Attributes;
  }
  Source->Switches_Path = Types::No_Path;
  Source->Switches_TS = Types::Empty_Time_Stamp;
  Source->Switches_Pending = true;
  // Without an object file the switches file is not queried, and its stamp stays empty.
  Source->Switches_Stamp_Due = !Stamp.Identical(Types::Empty_Time_Stamp);
}

// Does the work put off by Set_Object_Project, at most once for each time that the flag is set.
// The directory is built again from Object_Project, because the shared one may have changed since.
void Complete_Switches(Prj::Source_Id Source) {
  if (!Source->Switches_Pending)
    return;
  Source->Switches_Pending = false;
  const Object_Dir_Names Dir(Source->Object_Project->Object_Directory.Display_Name);
  Source->Switches_Path = Dir.Path_Of(Prj::Switches_Of(Source));
  if (Source->Switches_Stamp_Due)
    Source->Switches_TS = Osint::File_Stamp(Source->Switches_Path);
}

// Whether each body file without a spec holds a subunit, by display path:
// a file is read once however often its sources are asked about. Kept until
// the program ends: the sources do not change while a build runs.
std::unordered_map<Path_Name_Type, bool> &Subunit_Files() {
  static std::unordered_map<Path_Name_Type, bool> Files;
  return Files;
}

// The unit name of a library information file without its "%s" or "%b".
Name_Id Without_Unit_Suffix(Name_Id Uname) {
  // Drops the last two characters without looking at them: "pkg%b" gives "pkg". A name shorter
  // than two characters is kept whole.
  const std::string_view Text = Namet::Name_Spelling(Uname);
  return Create_Name(Text.size() >= 2 ? Text.substr(0, Text.size() - 2) : Text);
}

} // namespace

// Callers should come through here and Switches_Stamp_Of: until one of them has run, the fields in
// the record may still hold the empty values of a pending source.
Path_Name_Type Switches_Path_Of(Prj::Source_Id Source) {
  Complete_Switches(Source);
  return Source->Switches_Path;
}

Types::Time_Stamp_Type Switches_Stamp_Of(Prj::Source_Id Source) {
  Complete_Switches(Source);
  return Source->Switches_TS;
}

// Answers from the record where it can and reads the file only for a body whose unit has no other
// part, the one case where kind and unit do not settle the question.
bool Is_Subunit(Prj::Source_Id Source) {
  if (Source->Kind == Prj::Source_Kind::Sep)
    return true;
  if (Source->Kind == Prj::Source_Kind::Spec || Source->Unit == Prj::No_Unit_Index ||
      Prj::Other_Part(Source) != Prj::No_Source)
    return false;
  const Path_Name_Type Path = Source->Path.Display_Name;
  const auto Known = Subunit_Files().find(Path);
  if (Known != Subunit_Files().end())
    return Known->second;
  const Types::Source_File_Index File = Sinput::P::Load_Project_File(Text_Of(Path));
  const bool Answer = Sinput::P::Source_File_Is_Subunit(File);
  // An answer is kept only if the file could be loaded, so a failed load is tried again at the
  // next question.
  if (File != Types::No_Source_File)
    Subunit_Files().emplace(Path, Answer);
  return Answer;
}

namespace {

// A spec whose unit has a body: the body's object is the unit's.
bool Is_Spec_With_Body(Prj::Source_Id Source) {
  return Source->Kind == Prj::Source_Kind::Spec && Source->Unit != Prj::No_Unit_Index &&
         Source->Unit->File_Name(Prj::Source_Kind::Impl) != Prj::No_Source;
}

} // namespace

// Fills in the stamps, names and object location of a source. Initialized is set at the end and
// makes later calls return at once, so changes on disk after the first call are not seen here.
void Initialize_Source_Record(Prj::Source_Id Source) {
  if (Source->Initialized)
    return;
  const Prj::Language_Ptr Lang = Source->Language;
  Source->Source_TS = Osint::Source_Path_Stamp(Source->Path.Display_Name);

  // A body that turns out to hold a subunit has its kind corrected before the compilability test
  // below; later calls of Is_Subunit then answer from the kind alone.
  if (Lang != Prj::No_Language_Index && Lang->Config.Kind == Prj::Language_Kind::Unit_Based &&
      Source->Kind == Prj::Source_Kind::Impl && Is_Subunit(Source))
    Source->Kind = Prj::Source_Kind::Sep;

  if (Lang != Prj::No_Language_Index && Lang->Config.Object_Generated &&
      Prj::Is_Compilable(Source)) {
    // Units sharing one source file need separate objects, so the object name is built from the
    // index, and the dependency name has to follow from the new object name. With index 0 the
    // names already in the record stand.
    if (Source->Index != 0) {
      Source->Object = Prj::Object_Name(Source->File, Source->Index,
                                        Lang->Config.Multi_Unit_Object_Separator,
                                        Lang->Config.Object_File_Suffix);
      Source->Dep_Name = Prj::Dependency_Name(Source->Object, Lang->Config.Dependency_Kind);
    }
    // The last project of the extension chain whose object directory holds
    // the object; when none does, the ultimate extending project.
    const bool Spec_With_Body = Is_Spec_With_Body(Source);
    bool Chosen = false;
    Os::Precise_Time Object_Time; // of the object chosen, from its stamp's query
    // Each existing object replaces the choice made before it. With A extended by B and B by C,
    // objects in A and B select B; with none, C is selected at the last step. Projects without an
    // object directory are passed over, so if C has none and no object exists, nothing is chosen.
    for (Prj::Project_Id P = Source->Project; P != Prj::No_Project; P = P->Extended_By) {
      if (P->Object_Directory.Display_Name == Types::No_Path)
        continue;
      const Object_Dir_Names Dir(P->Object_Directory.Display_Name);
      const Path_Name_Type Object_Path = Dir.Path_Of(Source->Object);
      Time_Stamp_Type Stamp = Types::Empty_Time_Stamp;
      Os::Precise_Time Time;
      // For a spec whose unit has a body no object is looked for. Its stamp stays empty and the
      // source goes to the last project of the chain.
      if (!Spec_With_Body && Object_Path != Types::No_Path) {
        // As Osint::File_Stamp, which leaves the name in the name buffer.
        Namet::Get_Name_String_In_Buffer(Object_Path);
        Stamp = Osint::File_Stamp(std::string(Namet::Global_Name_Buffer.View()).c_str(), Time);
      }
      if (!Stamp.Identical(Types::Empty_Time_Stamp) ||
          (P->Extended_By == Prj::No_Project && !Chosen)) {
        Set_Object_Project(Source, Dir, P, Object_Path, Stamp);
        Object_Time = Time;
        Chosen = true;
      }
    }
    // The check of the library information file that follows takes the
    // object's stamp from here.
    if (Chosen && !Spec_With_Body)
      Osint::Keep_Object_Stamp(Source->Object_Path, Source->Object_TS, Object_Time);
  } else if (Lang != Prj::No_Language_Index &&
             Lang->Config.Dependency_Kind == Prj::Dependency_File_Kind::Makefile &&
             Source->Project != Prj::No_Project) {
    // No object is produced here, but the dependency file still has a place: the object directory
    // of the source's own project, without a search along the extension chain.
    Source->Dep_Path =
        Normalized_In(Source->Dep_Name, Text_Of(Source->Project->Object_Directory.Display_Name));
    Source->Dep_TS = Osint::Unknown_Attributes;
  }
  Source->Initialized = true;
}

// Returns true only on firm evidence: the unit is known, has at least one source, and neither its
// spec nor its body is Sfile. Without a tree, for an unknown unit or for a unit without sources
// the answer is false, so units outside the project do not cause a mismatch.
bool File_Not_A_Source_Of(Prj::Project_Tree_Ref Project_Tree, Name_Id Uname,
                          File_Name_Type Sfile) {
  if (Project_Tree == Prj::No_Project_Tree)
    return false;
  const Prj::Unit_Index Unit = Project_Tree->Units_HT.Get(Uname);
  if (Unit == Prj::No_Unit_Index)
    return false;
  bool Has_Source = false;
  for (Prj::Source_Kind K : {Prj::Source_Kind::Spec, Prj::Source_Kind::Impl}) {
    const Prj::Source_Id S = Unit->File_Name(K);
    if (S == Prj::No_Source)
      continue;
    Has_Source = true;
    if (S->File == Sfile)
      return false;
  }
  if (!Has_Source)
    return false;
  Verbose_Msg(Uname, "sources do not include ", Sfile);
  return true;
}

// Compares the units, withs and source dependencies recorded in the file with the project. It
// returns the name of the first unit when all agree and No_Name at the first mismatch; a file
// without units also gives No_Name.
Name_Id Check_Source_Info_In_ALI(Ali::ALI_Id The_ALI, Prj::Project_Tree_Ref Tree) {
  Name_Id Result = No_Name;
  const Ali::ALIs_Record &A = Ali::ALIs[The_ALI];
  for (Ali::Unit_Id U = A.First_Unit; U != Ali::No_Unit_Id && U <= A.Last_Unit; ++U) {
    const Ali::Unit_Record &Unit = Ali::Units[U];
    const Name_Id Unit_Name = Without_Unit_Suffix(Unit.Uname);
    if (File_Not_A_Source_Of(Tree, Unit_Name, Unit.Sfile))
      return No_Name;
    if (U == A.First_Unit)
      Result = Unit_Name;
    for (Ali::With_Id W = Unit.First_With; W != Ali::No_With_Id && W <= Unit.Last_With; ++W) {
      const Ali::With_Record &With = Ali::Withs[W];
      if (With.Sfile != Types::No_File &&
          File_Not_A_Source_Of(Tree, Without_Unit_Suffix(With.Uname), With.Sfile))
        return No_Name;
    }
  }

  for (Ali::Sdep_Id D = A.First_Sdep; D != Ali::No_Sdep_Id && D <= A.Last_Sdep; ++D) {
    const Ali::Sdep_Record &Dep = Ali::Sdep[D];
    // Dependencies fall into two groups. An ordinary one fails if the project has replaced its
    // source or if its unit has other sources. A subunit fails if the project has no such source,
    // except for internal files, which fail only when read-only files are checked and the source
    // cannot be found.
    if (Dep.Subunit_Name == No_Name) {
      if (Tree != Prj::No_Project_Tree && Tree->Replaced_Source_Number > 0) {
        const File_Name_Type Replacement = Tree->Replaced_Sources.Get(Dep.Sfile);
        if (Replacement != Types::No_File) {
          if (Opt::Verbose_Mode)
            Output::Write_Line("source file " + Text_Of(Dep.Sfile) + " has been replaced by " +
                               Text_Of(Replacement));
          return No_Name;
        }
      }
      if (Dep.Unit_Name != No_Name && !Fname::Is_Internal_File_Name(Dep.Sfile, true) &&
          File_Not_A_Source_Of(Tree, Dep.Unit_Name, Dep.Sfile))
        return No_Name;
    } else if (Prj::Find_Source(Tree, Prj::No_Project, false, false, Dep.Sfile, 0) ==
                   Prj::No_Source &&
               (!Fname::Is_Internal_File_Name(Dep.Sfile, true) ||
                (Opt::Check_Readonly_Files &&
                 Osint::Full_Source_Name(Dep.Sfile) == Types::No_File))) {
      if (Opt::Verbose_Mode)
        Output::Write_Line("While parsing ALI file, file " + Text_Of(Dep.Sfile) +
                           " is indicated as containing subunit " + Text_Of(Dep.Subunit_Name) +
                           " but this does not match what was found while" +
                           " parsing the project. Will recompile");
      return No_Name;
    }
  }
  return Result;
}

// Writes a file that tells the binder where to find each unit's library information file. No_Path
// is returned if the file cannot be created, written or closed.
Path_Name_Type Create_Binder_Mapping_File(Prj::Project_Tree_Ref Project_Tree) {
  Osint::File_Descriptor FD = Osint::Invalid_FD;
  Path_Name_Type Mapping_Path = Types::No_Path;
  Tempdir::Create_Temp_File(FD, Mapping_Path);
  if (Mapping_Path == Types::No_Path)
    return Types::No_Path;
  // Recorded before anything is written, so that the file is known to the cleanup even if a later
  // step fails.
  Prj::Record_Temp_File(Project_Tree->Shared, Mapping_Path);

  bool Status = true;
  for (Prj::Source_Iterator It = Prj::For_Each_Source(Project_Tree, Prj::No_Project,
                                                      Namet::Name_Find("ada"), false, false);
       Status && Prj::Element(It) != Prj::No_Source; Prj::Next(It)) {
    const Prj::Source_Id Source = Prj::Element(It);
    if (Source->Replaced_By != Prj::No_Source || Source->Unit == Prj::No_Unit_Index ||
        Source->Unit->Name == No_Name)
      continue;
    const Prj::Source_Id Body = Source->Unit->File_Name(Prj::Source_Kind::Impl);
    const Prj::Source_Id Spec = Source->Unit->File_Name(Prj::Source_Kind::Spec);
    Prj::Source_Id Part = Prj::No_Source;
    const char *Suffix = "";
    // Gives one entry per unit: the body if there is one, otherwise the spec. A spec with a body
    // is skipped because the body's own turn in the loop covers it, and subunits are skipped as
    // well.
    if (Source->Kind == Prj::Source_Kind::Impl && Body != Prj::No_Source &&
        Body->Project != Prj::No_Project) {
      Part = Body;
      Suffix = "%b";
    } else if (Source->Kind == Prj::Source_Kind::Spec && Body == Prj::No_Source &&
               Spec != Prj::No_Source && Spec->Project != Prj::No_Project) {
      Part = Spec;
      Suffix = "%s";
    } else {
      continue;
    }
    const File_Name_Type ALI_Name = Osint::Lib_File_Name(Part->Display_File, 0);
    const std::string ALI_Text = Text_Of(ALI_Name);

    // The last of the project and the projects extending it whose library
    // information (or object) directory holds the file.
    std::string ALI_Path;
    for (Prj::Project_Id P = Part->Project; P != Prj::No_Project; P = P->Extended_By) {
      const Path_Name_Type Dir =
          P->Library ? P->Library_ALI_Dir.Display_Name : P->Object_Directory.Display_Name;
      if (Dir == Types::No_Path)
        continue;
      // The directory name must already end with a separator, as none is added here.
      std::string Candidate = Text_Of(Dir) + ALI_Text;
      if (Os::Is_Regular_File(Candidate.c_str()))
        ALI_Path = std::move(Candidate);
    }
    if (ALI_Path.empty())
      continue;

    // Three lines make one entry, for example "pkg%b", "pkg.ali" and "/p/obj/pkg.ali". Their order
    // and number must be kept, and after a failed write the remaining lines are skipped.
    for (const std::string &Line :
         {Text_Of(Source->Unit->Name) + Suffix + '\n', ALI_Text + '\n', ALI_Path + '\n'})
      if (Status && Os::Write(FD, Line.data(), Line.size()) != Line.size())
        Status = false;
  }
  // Closed even after a failed write, so the descriptor is not left open.
  if (!Os::Close(FD))
    Status = false;
  return Status ? Mapping_Path : Types::No_Path;
}

// Reads the index back from a name such as "main~2.ali": the dot is at 6, the digits start at 5
// and "~" stands before them, so the result is 2. "main.ali" has no digits, "main2.ali" has no "~"
// and "12.ali" has nothing before the digits; these all give 0, meaning no index.
Int Unit_Index_Of(File_Name_Type ALI_File) {
  const std::string_view Name = Namet::Name_Spelling(ALI_File);
  const std::size_t Dot = Name.rfind('.');
  if (Dot == std::string_view::npos || Dot == 0)
    return 0;
  std::size_t Start = Dot;
  while (Start > 0 && Name[Start - 1] >= '0' && Name[Start - 1] <= '9')
    --Start;
  if (Start == Dot || Start == 0 || Name[Start - 1] != '~')
    return 0;
  // An index too large for an integer is no index the compiler writes.
  std::int64_t Value = 0;
  // The limit is tested after each digit, so Value never enters a step above the largest Int and
  // the 64-bit product cannot overflow, however many digits there are.
  for (std::size_t J = Start; J < Dot; ++J) {
    Value = Value * 10 + (Name[J] - '0');
    if (Value > std::numeric_limits<Int>::max())
      return 0;
  }
  return static_cast<Int>(Value);
}

// Builds the base name for a main: "src/main.adb" with index 2 and separator "~" gives "main~2",
// and with index 0 just "main". Only the last extension goes, so "a.b.adb" gives "a.b", and a name
// whose only dot comes first is kept whole.
File_Name_Type Base_Name_Index_For(std::string_view Main, Int Main_Index, char Index_Separator) {
  std::string Name(Simple_Name(Main));
  const std::size_t Dot = Name.rfind('.');
  if (Dot != std::string::npos && Dot > 0)
    Name.resize(Dot);
  if (Main_Index > 0) {
    Name += Index_Separator;
    Name += std::to_string(Main_Index);
  }
  return Create_Name(Name);
}

} // namespace Makeutl
