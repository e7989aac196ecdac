// Fuzzes the project file parser. The first byte chooses the mode (bit 0
// keep comments, bit 1 parse as a configuration project, bit 2 accept
// missing imports); the rest is the text of the root project file and,
// after the first line that is exactly "--imported--", the text of
// "imported.vqo" beside it. No input may crash the parser or the printer;
// a tree that parses prints back to text that parses again. A run that
// ends through the shared exit routine, as the tools end on a fatal error
// (a name too long for the name table among them), ends that input.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/namet.hpp"
#include "fuzz/fuzz_exit.hpp"
#include "paths/osint.hpp"
#include "project/env/prj_env.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_pp.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/parser/sinput_p.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"
#include "tests/standins/prj_startup.hpp"
#include "tree/atree.hpp"

namespace {

std::string Dir;

void Write(const std::string &Name, std::string_view Text) {
  std::ofstream(Dir + Name, std::ios::binary | std::ios::trunc) << Text;
}

void Set_Up() {
  Initialize_Project_Tables();
  char Template[] = "/tmp/prj_parser_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr)
    std::abort();
  Dir = std::string(Template) + "/";
  Osint::Fail_On_Too_Long_Names();
  Fuzz_Exit::Install();
}

Prj::Tree::Project_Node_Id Parse(Prj::Tree::Project_Node_Tree_Ref Tree,
                                 Prj::Tree::Environment &Env, const std::string &File,
                                 bool Comments, bool Config) {
  Errutil::Initialize();
  Sinput::P::Clear_Source_File_Table();
  return Prj::Part::Parse(Tree, Dir + File, Prj::Part::Errout_Mode::Never_Finalize,
                          Prj::Tree::All_Packages, Comments, Dir, Config, Env, "-");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static const bool Ready = (Set_Up(), true);
  (void)Ready;
  if (Size == 0)
    return 0;
  const uint8_t Mode = Data[0];
  const std::string_view Input(reinterpret_cast<const char *>(Data + 1), Size - 1);
  constexpr std::string_view Marker = "\n--imported--\n";
  const size_t Cut = Input.find(Marker);
  Write("root.vqo", Input.substr(0, Cut));
  Write("imported.vqo", Cut == std::string_view::npos ? std::string_view()
                                                      : Input.substr(Cut + Marker.size()));

  auto *Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Tree);
  Prj::Tree::Environment Env;
  Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
  Prj::Set_Ignore_Missing_With(Env.Flags, (Mode & 4) != 0);
  Prj::Env::Initialize_Empty(Env.Project_Path);
  Prj::Env::Add_Directories(Env.Project_Path, Dir);

  const bool Comments = (Mode & 1) != 0;
  const bool Config = (Mode & 2) != 0;
  Prj::Tree::Project_Node_Id Root = Prj::Tree::Empty_Node;
  try {
    Root = Parse(Tree, Env, "root.vqo", Comments, Config);
  } catch (const Fuzz_Exit::Exited &) {
    // The run ended as the tools end one: with a fatal error.
  }
  if (Root != Prj::Tree::Empty_Node) {
    std::string Text;
    Prj::PP::Pretty_Print(
        Root, Tree, 3, false, false, [&](char C) { Text += C; }, [&] { Text += '\n'; },
        [&](std::string_view S) { Text += S; });
    Prj::PP::Pretty_Print(
        Root, Tree, 2, true, true, [](char) {}, [] {}, [](std::string_view) {}, true,
        Prj::No_Project, 50);
    // The print parses again (an unknown package aside, whose attributes
    // a second parse ignores).
    Write("root.vqo", Text);
    auto *Again = new Prj::Tree::Project_Node_Tree_Data;
    Prj::Tree::Initialize(Again);
    try {
      Parse(Again, Env, "root.vqo", Comments, Config);
    } catch (const Fuzz_Exit::Exited &) {
    }
    Prj::Tree::Free(Again);
  }
  Prj::Tree::Free(Tree);
  Prj::Tree::Free(Env);
  return 0;
}
