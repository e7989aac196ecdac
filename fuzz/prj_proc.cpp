// Fuzzes project processing after the parse: a project file and one file it
// imports are parsed, then processed as the tools process them (phase 1,
// the built-in default configuration, phase 2 with the per-project checks
// and the search for sources). The first byte chooses the mode (bit 0
// accept missing imports, bit 1 warnings as errors, bit 2 the processing
// flags of the project builder rather than those of the build engine,
// bit 3 high debug verbosity); the rest is split at lines that are exactly
// "--imported--", "--list--" and "--env--" into the root project
// "root.vqo", "imported.vqo", the text of "sources.lst" and the
// environment of the run, one "NAME=VALUE" per line, which external
// references read. A few sources stand in the scratch directory and its
// subdirectory "src" for the search to find.
//
// Processing reads whatever directories and files the project names, so
// an input that could name a place below or outside the scratch directory
// (a text beginning with "/", a parent step or the pieces of one) is
// skipped: a walk of the whole file system is not a fault of the code under
// test. The environment holds only what the input gives (and TMPDIR), and
// the scratch directory is the current one, so that a relative value names
// a place inside it. A run that ends through the shared exit routine (an
// aggregated project file that is a directory, for one) ends that input.
// No input may crash processing or make it leak.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "fuzz/fuzz_exit.hpp"
#include "fuzz/fuzz_tables.hpp"
#include "os/env.hpp"
#include "project/env/prj_conf.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/parser/sinput_p.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"
#include "tests/standins/prj_startup.hpp"

namespace {

std::string Dir;

// A file is made anew rather than truncated: the file system would write
// the old blocks out first.
void Write(const std::string &Name, std::string_view Text) {
  std::remove((Dir + Name).c_str());
  std::ofstream(Dir + Name, std::ios::binary) << Text;
}


void Set_Up() {
  Initialize_Project_Tables();
  char Template[] = "/tmp/prj_proc_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr)
    std::abort();
  Dir = std::string(Template) + "/";
  std::filesystem::create_directory(Dir + "src");
  for (const char *Source : {"pkg.ads", "pkg.adb", "main.adb", "pkg-child.ads", "src/util.ads",
                             "src/util.adb", "src/other.c", "src/notes.txt"})
    Write(Source, "");
  if (chdir(Template) != 0)
    std::abort();
  // Messages go to a sink: they are formatted all the same.
  Output::Set_Special_Output([](std::string_view) {});
  Fuzz_Exit::Install();
}

bool Stays_In_Scratch(std::string_view Input) {
  std::string Lower(Input);
  std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  for (std::string_view Bad : {"..", "\"/", "./"})
    if (Lower.find(Bad) != std::string::npos)
      return false;
  return true;
}

// The environment of one run: the input's variables, none of the process.
// A value that begins with "/" would name a place outside the scratch
// directory; the input is then skipped.
bool Set_Environment(std::string_view Lines) {
  clearenv();
  Os::Setenv("TMPDIR", Dir);
  while (!Lines.empty()) {
    const size_t End = Lines.find('\n');
    const std::string_view Line = Lines.substr(0, End);
    Lines = End == std::string_view::npos ? std::string_view() : Lines.substr(End + 1);
    const size_t Eq = Line.find('=');
    if (Eq == std::string_view::npos)
      continue;
    const std::string_view Value = Line.substr(Eq + 1);
    if (!Value.empty() && Value[0] == '/')
      return false;
    if (Line.find('\0') == std::string_view::npos)
      Os::Setenv(Line.substr(0, Eq), Value);
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static const bool Ready = (Set_Up(), true);
  (void)Ready;
  if (Size == 0)
    return 0;
  const uint8_t Mode = Data[0];
  std::string_view Input(reinterpret_cast<const char *>(Data + 1), Size - 1);
  if (!Stays_In_Scratch(Input))
    return -1;
  Fuzz_Tables::Bound_Names(Initialize_Project_Tables);

  std::string_view Parts[4];
  constexpr std::string_view Markers[] = {"\n--imported--\n", "\n--list--\n", "\n--env--\n"};
  for (int J = 0; J < 3; ++J) {
    const size_t Cut = Input.find(Markers[J]);
    Parts[J] = Input.substr(0, Cut);
    Input = Cut == std::string_view::npos ? std::string_view()
                                          : Input.substr(Cut + Markers[J].size());
  }
  Parts[3] = Input;
  if (!Set_Environment(Parts[3]))
    return -1;
  Write("root.vqo", Parts[0]);
  Write("imported.vqo", Parts[1]);
  Write("sources.lst", Parts[2]);

  Opt::Warning_Mode = (Mode & 2) != 0 ? Opt::Warning_Mode_Type::Treat_As_Error
                                      : Opt::Warning_Mode_Type::Normal;
  Prj::Current_Verbosity = (Mode & 8) != 0 ? Prj::Verbosity::High : Prj::Verbosity::Default;

  auto *Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Node_Tree);
  Prj::Tree::Environment Env;
  Prj::Tree::Initialize(Env, (Mode & 4) != 0 ? Prj::Vqobuild_Flags : Prj::Zorvmake_Flags);
  Prj::Set_Ignore_Missing_With(Env.Flags, (Mode & 1) != 0);
  Prj::Env::Initialize_Empty(Env.Project_Path);
  Prj::Env::Add_Directories(Env.Project_Path, Dir);
  Prj::Project_Tree_Ref Tree = Prj::New_Project_Tree(true);
  Prj::Initialize(Tree);

  Errutil::Initialize();
  Sinput::P::Clear_Source_File_Table();
  try {
    const Prj::Tree::Project_Node_Id Root = Prj::Part::Parse(
        Node_Tree, Dir + "root.vqo", Prj::Part::Errout_Mode::Never_Finalize,
        Prj::Tree::All_Packages, false, Dir, false, Env, "-");
    if (Root != Prj::Tree::Empty_Node) {
      Prj::Project_Id Project = Prj::No_Project;
      bool Generated = false;
      Types::String_Ptr Config_File_Path;
      Prj::Conf::Process_Project_And_Apply_Config(
          Project, Root, Prj::Conf::No_Configuration_File, false, Tree, Node_Tree, Env, nullptr,
          false, Generated, Config_File_Path, "", "", &Prj::Conf::Add_Default_Zorv_Naming_Scheme);
    }
  } catch (const Prj::Conf::Invalid_Config &) {
    // A configuration the tools refuse with a message.
  } catch (const Fuzz_Exit::Exited &) {
    // The run ended as the tools end one: with a fatal error.
  }
  Errutil::Finalize("project");
  Prj::Free(Tree);
  Prj::Tree::Free(Node_Tree);
  Prj::Tree::Free(Env);
  return 0;
}
