#include "build/make/make_internal.hpp"

#include "build/make/make_executable.hpp"

#include <sys/stat.h>

#include <unordered_set>

#include "build/lib/mlib_prj.hpp"
#include "build/util/project_sources.hpp"
#include "core/hostparm.hpp"
#include "os/file_identity.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "paths/ali.hpp"
#include "paths/osint.hpp"
#include "paths/targparm.hpp"
#include "project/env/prj_env.hpp"

// The bind and link steps of a main: its executable, whether that is out
// of date by the linker options, and the binder and link driver runs.

namespace Make {

namespace {

bool Objects_In_Subdirs() {
  return Main_Project == Prj::No_Project && Prj::Subdirs && Object_Directory_Path;
}

// Without a project, "--subdirs=" binds and links in the object directory
// (where the executable is then written); the directory the tool was
// started in is restored afterwards, so that later mains and their
// relative names are found as given.
class In_Object_Directory_For_Subdirs {
public:
  In_Object_Directory_For_Subdirs() {
    if (!Objects_In_Subdirs())
      return;
    Start_Dir = Os::Get_Current_Dir();
    if (!Os::Change_Dir(*Object_Directory_Path))
      Make_Failed("unable to change to object directory \"" + *Object_Directory_Path + '"');
  }
  ~In_Object_Directory_For_Subdirs() {
    if (!Start_Dir.empty() && !Os::Change_Dir(Start_Dir))
      Make_Failed("unable to change to directory \"" + Start_Dir + '"');
  }
  In_Object_Directory_For_Subdirs(const In_Object_Directory_For_Subdirs &) = delete;
  In_Object_Directory_For_Subdirs &operator=(const In_Object_Directory_For_Subdirs &) = delete;

private:
  std::string Start_Dir;
};

void Bind(File_Name_Type ALI_File, Argument_List Args) {
  if (Args.size() == 2 && *Args[0] == std::string("-aO") + Hostparm::Normalized_CWD &&
      *Args[1] == "-I-" && Osint::Strip_Directory(ALI_File) == ALI_File)
    Args.clear();
  std::vector<std::string> Bind_Args = Texts(Args);
  Bind_Args.emplace_back("-x");
  Bind_Args.push_back(Spelling(ALI_File));
  Display(Zorvbind, Bind_Args);
  if (!Zorvbind_Path)
    Make_Failed("error, unable to locate " + Zorvbind);
  if (!Run_And_Wait(*Zorvbind_Path, Zorvbind, Bind_Args)) {
    Executable_Replacement_Failed();
    Make_Failed("*** bind failed.");
  }
}

bool Link(File_Name_Type ALI_File, const Argument_List &Args) {
  std::vector<std::string> Link_Args;
  Link_Args.push_back(Spelling(ALI_File));
  for (const String_Ptr &S : Args)
    Link_Args.push_back(*S);
  Display(Zorvlink, Link_Args);
  if (!Zorvlink_Path)
    Make_Failed("error, unable to locate " + Zorvlink);
  return Run_And_Wait(*Zorvlink_Path, Zorvlink, Link_Args);
}

// The static stand-alone libraries of the tree that initialise themselves
// keep that initialisation in their bound object, which nothing in the
// program refers to: the linker would leave it in the archive, and the
// library would never be elaborated. Naming the routine as undefined makes
// the linker take it.
std::vector<std::string> Static_Auto_Init_Switches() {
  std::vector<std::string> Switches;
  if (!Libraries_Supported())
    return Switches;
  for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next) {
    const Prj::Project_Id P = L->Project;
    if (P == Main_Project || !P->Library || P->Library_Kind != Prj::Lib_Kind::Static ||
        P->Extended_By != Prj::No_Project)
      continue;
    const std::string Symbol = Mlib::Prj::Auto_Init_Symbol(P);
    if (!Symbol.empty())
      Switches.push_back("-Wl,-u," + Symbol);
  }
  return Switches;
}

} // namespace

void Compute_Executable(File_Name_Type Main_Source_File, File_Name_Type &Executable,
                        bool &Non_Std_Executable) {
  Executable = No_File;
  Non_Std_Executable = Targparm::Executable_Extension_On_Target != No_Name;
  for (std::size_t J = Linker_Switches.size(); J > 0; --J) {
    if (*Linker_Switches[J - 1] == "-o" && J < Linker_Switches.size()) {
      if (Osint::Number_Of_Files() > 1)
        Make_Failed("cannot specify a single executable for several mains");
      Executable = Namet::Name_Find(*Linker_Switches[J]);
      Verbose(Executable, "final executable");
      break;
    }
  }
  if (Executable == No_File) {
    if (Main_Project == Prj::No_Project)
      Executable = Osint::Executable_Name(Osint::Strip_Suffix(Main_Source_File));
    else
      Executable = Prj::Util::Executable_Of(Main_Project, Shared(), Main_Source_File,
                                            Opt::Main_Index, true, "", true);
  }
  if (Main_Project != Prj::No_Project && !Prj::Is_None(Main_Project->Exec_Directory)) {
    const std::string E = Spelling(Executable);
    if (!Os::Is_Absolute_Path(E))
      Executable =
          Namet::Name_Find(Spelling(Main_Project->Exec_Directory.Display_Name) + E);
    Non_Std_Executable = true;
  }
}

// Youngest file named by a linker option that is newer than the
// executable, else the first missing one.
File_Name_Type Check_Linker_Options(const Time_Stamp_Type &E_Stamp, const Os::Precise_Time &E_Time,
                                    File_Name_Type &O_File, Time_Stamp_Type &O_Stamp) {
  O_File = No_File;
  O_Stamp = Types::Empty_Time_Stamp;
  Os::Precise_Time O_Time;

  auto Get_Library_File = [](std::string_view Name) {
    // The host's library file template is "lib*.a".
    return Osint::Full_Lib_File_Name(Namet::Name_Find("lib" + std::string(Name) + ".a"));
  };
  auto Check_File = [&](std::string Text) {
    while (!Text.empty() && Text.back() == '\0')
      Text.pop_back();
    if (Text.empty())
      return;
    File_Name_Type File = No_File;
    if (Text[0] == '-') {
      if (Text.size() < 2 || Text[1] != 'l')
        return;
      File = Get_Library_File(std::string_view(Text).substr(2));
      if (File == No_File)
        return;
    } else {
      File = Namet::Name_Find(Text);
    }
    Os::Precise_Time Time;
    const Time_Stamp_Type Stamp = Osint::File_Stamp(Spelling(File).c_str(), Time);
    if ((Part_Later(Stamp, Time, O_Stamp, O_Time) && Part_Later(Stamp, Time, E_Stamp, E_Time)) ||
        (O_File == No_File && Stamp.Chars[0] == ' ')) {
      O_File = File;
      O_Stamp = Stamp;
      O_Time = Time;
    }
  };

  for (Int J = 1; J <= Ali::Linker_Options.Last(); ++J) {
    const std::string Options = Spelling(Ali::Linker_Options[J].Name);
    // The options of one unit, each followed by a NUL.
    std::size_t Start = 0;
    while (Start < Options.size()) {
      std::size_t End = Options.find('\0', Start);
      if (End == std::string::npos)
        End = Options.size();
      Check_File(Options.substr(Start, End - Start));
      Start = End + 1;
    }
  }
  for (std::size_t J = 0; J < Linker_Switches.size(); ++J) {
    if (J > 0) {
      const std::string &Before = *Linker_Switches[J - 1];
      if (Before == "-u" || Before == "-Xlinker" || Before == "-L")
        continue;
    }
    Check_File(*Linker_Switches[J]);
  }
  return O_File;
}

namespace {

// The sources of the project tree, of every language, recorded at the
// first check of an executable name of the run.
Makeutl::Project_Sources Tree_Sources;
bool Tree_Sources_Recorded = false;

// The executable's name as the checks look at it now: with a project, a
// relative name is one in the object directory of the main project,
// where the link runs.
std::string Executable_Path_Now(File_Name_Type Executable) {
  const std::string Name = Spelling(Executable_Seen_From_Start(Executable));
  if (Main_Project == Prj::No_Project || Os::Is_Absolute_Path(Name) ||
      Prj::Is_None(Main_Project->Object_Directory))
    return Name;
  return Os::Normalize_Pathname(Name, Spelling(Main_Project->Object_Directory.Display_Name), false);
}

[[noreturn]] void Refuse_Executable_Name(File_Name_Type Executable, std::string_view Kind,
                                         const std::string &File) {
  Make_Failed("executable name \"" + Spelling(Executable) + "\" matches " + std::string(Kind) +
              " file name \"" + File + '"');
}

} // namespace

// Before anything is compiled: an executable name at which stands a file
// that a link would not replace by a program (a directory, a FIFO, a
// device; a descriptor name is written through whatever it is), or a
// source of the project tree of any language, by any name that reaches
// it, is refused.
void Check_Executable_Name(File_Name_Type Executable) {
  const std::string Path = Executable_Path_Now(Executable);
  const std::optional<Os::File_Status> St = Os::Status_Of(Path, true);
  if (St && !S_ISREG(St->Mode) && Os::Descriptor_Named(Path) < 0)
    Make_Failed("executable name \"" + Spelling(Executable) + "\" is not a regular file");
  // Where nothing is, nothing can be written over.
  if (Main_Project == Prj::No_Project || !St)
    return;
  if (!Tree_Sources_Recorded) {
    Tree_Sources.Record(Project_Tree);
    Tree_Sources_Recorded = true;
  }
  if (const std::optional<std::string> Source = Tree_Sources.Source_At(Path, true))
    Refuse_Executable_Name(Executable, "source", *Source);
}

// After the compilation of a main's closure, before its executable is
// judged: a name that reaches a source, library information file or
// object of the closure, where the compilations found them, is refused.
// Only an existing file can be written over. A file of the closure is
// asked for only where it can be that file: when it has the simple name of
// the file the executable's name leads to (a file of one link has no other
// name), or, for a file of several links, every one; each once. (A file of
// the closure reached through a symbolic link of another name is found by
// the link driver, which judges the file's contents.)
void Check_Executable_Against_Closure(File_Name_Type Executable) {
  const std::string Path = Executable_Path_Now(Executable);
  const std::optional<Os::File_Status> Target = Os::Status_Of(Path, true);
  if (!Target)
    return;
  const std::string Resolved = Os::Normalize_Pathname(Path, "", true);
  const std::string Simple = Resolved.substr(Resolved.rfind('/') + 1);
  auto Reaches = [&](File_Name_Type F) {
    if (F == No_File)
      return false;
    const std::string Name = Spelling(F);
    if (Target->Links == 1 && (Name.size() < Simple.size() || !Name.ends_with(Simple) ||
                               (Name.size() > Simple.size() &&
                                Name[Name.size() - Simple.size() - 1] != '/')))
      return false;
    return Os::File_Id_Of(Name, true) == Target->Id;
  };
  std::unordered_set<File_Name_Type> Sources_Seen;
  for (Ali::ALI_Id A = Ali::First_ALI_Entry; A <= Ali::ALIs.Last(); ++A) {
    const Ali::ALIs_Record &R = Ali::ALIs[A];
    if (R.Afile != No_File) {
      const std::string Own = Spelling(R.Afile);
      if (Target->Links > 1 || Own == Simple || Own.ends_with("/" + Simple)) {
        const File_Name_Type Lib = Osint::Full_Lib_File_Name(R.Afile);
        if (Reaches(Lib))
          Refuse_Executable_Name(Executable, "library information", Spelling(Lib));
      }
    }
    if (Reaches(R.Ofile_Full_Name))
      Refuse_Executable_Name(Executable, "object", Spelling(R.Ofile_Full_Name));
    for (Ali::Sdep_Id D = R.First_Sdep; D != Ali::No_Sdep_Id && D <= R.Last_Sdep; ++D) {
      const File_Name_Type S = Ali::Sdep[D].Sfile;
      if (S == No_File || !Sources_Seen.insert(S).second)
        continue;
      // Where the name cannot be the file's, it is not looked for.
      const std::string Own = Spelling(S);
      if (Target->Links == 1 && Own != Simple && !Own.ends_with("/" + Simple))
        continue;
      const File_Name_Type Full = Osint::Full_Source_Name(S);
      if (Reaches(Full))
        Refuse_Executable_Name(Executable, "source", Spelling(Full));
    }
  }
}

// A descriptor name is always written: what it stands for (a pipe, a
// terminal, a file the shell opened) is no executable to judge.
bool Executable_Never_Up_To_Date(File_Name_Type Executable) {
  return Os::Descriptor_Named(Executable_Path_Now(Executable)) >= 0;
}

// The executable as seen from the directory the tool was started in.
File_Name_Type Executable_Seen_From_Start(File_Name_Type Executable) {
  const std::string E = Spelling(Executable);
  if (Objects_In_Subdirs() && !Os::Is_Absolute_Path(E))
    return Namet::Name_Find(*Object_Directory_Path + E);
  return Executable;
}

void Binding_Phase(bool Stand_Alone_Libraries, File_Name_Type Main_ALI_File) {
  bool Shared_Libs = false;
  if (Main_Project != Prj::No_Project && Shared_Libraries_In(Project_Tree)) {
    Shared_Libs = true;
    Bind_Shared = &Shared_Switch;
  }
  for (const String_Ptr &S : Binder_Switches)
    if (*S == "-shared")
      Shared_Libs = true;
  if (Shared_Libs)
    Link_With_Shared_Libruz = &Shared_Libruz_Switch;

  Argument_List Args = Binder_Switches;
  if (Stand_Alone_Libraries)
    Args.push_back(New_String("-F"));
  if (Opt::Sarv_Mode)
    Args.push_back(New_String("-P"));

  Path_Name_Type Mapping_Path = No_Path;
  if (Main_Project != Prj::No_Project) {
    Prj::Env::Set_Ada_Paths(Main_Project, Project_Tree, true, Opt::Use_Include_Path_File, true);
    if (Opt::Create_Mapping_File) {
      Mapping_Path = Makeutl::Create_Binder_Mapping_File(Project_Tree);
      if (Mapping_Path != No_Path)
        Args.push_back(New_String("-F=" + Spelling(Mapping_Path)));
    }
    Keep_Temporary_Files_If_Asked();
  }

  // The binder's mapping file lives for this one bind, whatever its end.
  struct Mapping_File_Guard {
    Path_Name_Type Path;
    ~Mapping_File_Guard() {
      if (Path != No_Path)
        Prj::Delete_Temporary_File(Project_Tree->Shared, Path);
    }
  } Guard{Mapping_Path};

  In_Object_Directory_For_Subdirs In_Objects;
  Argument_List All = *Bind_Shared;
  All.insert(All.end(), Args.begin(), Args.end());
  Bind(Main_ALI_File, All);
}

void Linking_Phase(bool Non_Std_Executable, File_Name_Type Executable,
                   File_Name_Type Main_ALI_File) {
  const std::size_t Linker_Switches_Last = Linker_Switches.size();
  if (!Opt::Run_Path_Option)
    Linker_Switches.push_back(New_String("-R"));
  if (Main_Project != Prj::No_Project) {
    for (const std::string &S : Static_Auto_Init_Switches())
      Linker_Switches.push_back(New_String(S));
    for (const std::string &S :
         Library_Link_Switches(Project_Tree, Main_Project, Opt::Run_Path_Option))
      Linker_Switches.push_back(New_String(S));
    Prj::Env::Set_Ada_Paths(Main_Project, Project_Tree, false, false, true);
    Keep_Temporary_Files_If_Asked();
    for (const String_Ptr &Option : Makeutl::Linker_Options_Switches(
             Main_Project, [](std::string_view S) { Make_Failed(S); }, Project_Tree))
      if (Option)
        Linker_Switches.push_back(Option);
  }
  if (Opt::Sarv_Mode)
    Linker_Switches.push_back(New_String("-P"));
  if (Map_File)
    Linker_Switches.push_back(New_String("-M" + *Map_File));

  Argument_List Args;
  for (std::size_t J = 0; J < Linker_Switches.size(); ++J) {
    if (Non_Std_Executable && *Linker_Switches[J] == "-o") {
      ++J;
      continue;
    }
    Args.push_back(Linker_Switches[J]);
  }
  if (Non_Std_Executable) {
    Args.push_back(New_String("-o"));
    Args.push_back(New_String(Spelling(Executable)));
  }

  Argument_List All = *Link_With_Shared_Libruz;
  All.insert(All.end(), Args.begin(), Args.end());
  bool Linked;
  {
    In_Object_Directory_For_Subdirs In_Objects;
    Linked = Link(Main_ALI_File, All);
  }
  if (Linked) {
    End_Executable_Replacement();
    Successful_Links.push_back(Main_ALI_File);
  } else {
    Executable_Replacement_Failed();
    if (Osint::Number_Of_Files() == 1 || !Opt::Keep_Going)
      Make_Failed("*** link failed.");
    Output::Set_Standard_Error();
    Write_Line("*** link failed");
    if (Opt::Commands_To_Stdout)
      Output::Set_Standard_Output();
    Failed_Links.push_back(Main_ALI_File);
  }
  Linker_Switches.resize(Linker_Switches_Last);
}

} // namespace Make
