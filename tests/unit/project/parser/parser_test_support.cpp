/*
 * Sets up the global tables once per test process through a registered gtest environment, then
 * lets tests write project files, parse them and read the results back as text. A test usually
 * calls Write, then Parse on a Parsed, then Print on the resulting tree or Messages for the
 * diagnostics. The message list is global and nothing here empties it, so a test that wants only
 * its own messages reinitializes it before parsing.
 */
#include "parser_test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/env/prj_env.hpp"
#include "project/parser/prj_pp.hpp"
#include "scan/erroutc.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"

namespace Parser_Test {

namespace {
class Environment : public ::testing::Environment {
public:
  void SetUp() override {
    Snames::Initialize();
    Csets::Initialize();
    Stringt::Initialize();
    Uintp::Initialize();
    Urealp::Initialize();
    Sinput::Initialize();
    Prj::Initialize(Prj::No_Project_Tree);
  }
};
// Runs during static initialization, so the environment is registered before the tests start;
// gtest owns and deletes it.
const auto *Registered = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace

std::string Scratch() { return std::string(ZORV_TEST_BINARY_DIR) + "/"; }

std::string Write(std::string_view Name, std::string_view Text) {
  const std::filesystem::path P = Scratch() + std::string(Name);
  std::filesystem::create_directories(P.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is returned.
  std::ofstream(P, std::ios::binary) << Text;
  return P.string();
}

Parsed::Parsed() : Tree(new Prj::Tree::Project_Node_Tree_Data) {
  Prj::Tree::Initialize(Tree);
  Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
}

Parsed::~Parsed() {
  Prj::Tree::Free(Tree);
  Prj::Tree::Free(Env);
}

Prj::Tree::Project_Node_Id Parsed::Parse(std::string_view File, bool Comments,
                                         std::string_view Dirs) {
  // Drops the directories of an earlier Parse on the same object.
  Prj::Env::Free(Env.Project_Path);
  std::string Path;
  // For "a:b", Start goes 0, 2, 4; std::min turns a missing colon into the end.
  for (size_t Start = 0; Start <= Dirs.size() && !Dirs.empty();) {
    const size_t Colon = std::min(Dirs.find(':', Start), Dirs.size());
    if (!Path.empty())
      Path += ':';
    Path += Scratch() + std::string(Dirs.substr(Start, Colon - Start));
    Start = Colon + 1;
  }
  if (!Path.empty())
    Prj::Env::Add_Directories(Env.Project_Path, Path);
  Root = Prj::Part::Parse(Tree, Scratch() + std::string(File),
                          Prj::Part::Errout_Mode::Never_Finalize, Prj::Tree::All_Packages,
                          Comments, Scratch(), false, Env, "-");
  return Root;
}

std::string Print(Prj::Tree::Project_Node_Id Project, Prj::Tree::Project_Node_Tree_Ref Tree,
                  int Max_Line_Length) {
  std::string Out;
  Prj::PP::Pretty_Print(
      Project, Tree, 3, false, false, [&](char C) { Out += C; }, [&] { Out += '\n'; },
      [&](std::string_view S) { Out += S; }, false, Prj::No_Project, Max_Line_Length);
  return Out;
}

std::string Messages() {
  std::string Out;
  for (Erroutc::Error_Msg_Id E = Erroutc::First_Error_Msg; E != Erroutc::No_Error_Msg;
       E = Erroutc::Errors[E].Next)
    if (!Erroutc::Errors[E].Deleted)
      Out += *Erroutc::Errors[E].Text + "\n";
  return Out;
}

} // namespace Parser_Test
