/*
 * Brings up the global tables once per test program and gives the tests their shared helpers.
 * Processed carries one project through its life: the constructor makes the node tree, environment
 * and project tree, Load parses a scratch file and runs phase 1 on it, and the destructor frees
 * the three.
 */
#include "proc_test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/parser/prj_part.hpp"
#include "project/proc/prj_proc.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"

namespace Proc_Test {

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
// Registered while statics are initialized, before the tests run; the framework takes ownership
// and deletes the object.
const auto *Registered = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace

std::string Scratch() { return std::string(zorv_test_scratch_dir()) + "/"; }

std::string Write(std::string_view Name, std::string_view Text) {
  const std::filesystem::path P = Scratch() + std::string(Name);
  std::filesystem::create_directories(P.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete when its
  // path is returned.
  std::ofstream(P, std::ios::binary) << Text;
  return P.string();
}

Types::Name_Id N(std::string_view S) { return Namet::Name_Find(S); }

std::string Text(Types::Name_Id Id) {
  return Id == Types::No_Name ? std::string() : std::string(Namet::Name_Spelling(Id));
}

Processed::Processed()
    : Node_Tree(new Prj::Tree::Project_Node_Tree_Data), Tree(Prj::New_Project_Tree(true)) {
  Prj::Tree::Initialize(Node_Tree);
  Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
  Prj::Initialize(Tree);
}

Processed::~Processed() {
  Prj::Free(Tree);
  Prj::Tree::Free(Node_Tree);
  Prj::Tree::Free(Env);
}

bool Processed::Load(std::string_view File) {
  Errutil::Initialize();
  Root = Prj::Part::Parse(Node_Tree, Scratch() + std::string(File),
                          Prj::Part::Errout_Mode::Never_Finalize, Prj::Tree::All_Packages, false,
                          Scratch(), false, Env, "-");
  // Without a root node phase 1 has nothing to work on, and Project stays No_Project.
  if (Root == Prj::Tree::Empty_Node)
    return false;
  Prj::Proc::Process_Project_Tree_Phase_1(Tree, Project, Prj::Tree::All_Packages, Success, Root,
                                          Node_Tree, Env, true, nullptr);
  // True only means that the parse gave a project; the outcome of phase 1 is in Success.
  return true;
}

} // namespace Proc_Test
