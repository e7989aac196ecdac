#pragma once
// What the tests of the path, mapping and configuration pragmas files and
// of the source queries share: a scratch directory of each test that is
// also the temporary directory, a failure routine that raises, the Ada
// language with its naming scheme, source and object directories, and the
// readers of what was written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/env.hpp"
#include "paths/fmap.hpp"
#include "paths/tempdir.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_com.hpp"
#include "tests/unit/project/model/prj_model_support.hpp"

namespace Env_Test {

namespace fs = std::filesystem;
using Prj_Test::Model;
using Prj_Test::N;
using Prj_Test::Text;

// What the project failure routine reported.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
inline void Raise_Failure(std::string_view Message) {
  throw Failure(std::string(Message));
}

// The name table's id of a file name.
inline Types::File_Name_Type F(std::string_view S) {
  return Namet::Name_Find(S);
}

class Env_Files_Test : public ::testing::Test {
protected:
  void SetUp() override {
    Prj::Initialize(Prj::No_Project_Tree);
    Saved_Dir = fs::current_path();
    const ::testing::TestInfo *I = ::testing::UnitTest::GetInstance()->current_test_info();
    Root = fs::path(ZORV_TEST_BINARY_DIR) / (std::string(I->test_suite_name()) + "." + I->name());
    fs::remove_all(Root);
    fs::create_directories(Root / "tmp");
    fs::current_path(Root);
    Os::Setenv("TMPDIR", (Root / "tmp").string());
    Tempdir::Use_Temp_Dir(true);
    Os::Unsetenv("ADA_PRJ_INCLUDE_FILE");
    Os::Unsetenv("ADA_PRJ_OBJECTS_FILE");
    Saved_Fail = Prj::Com::Fail;
    Prj::Com::Fail = &Raise_Failure;
    Reset_Switches();
  }
  void TearDown() override {
    Reset_Switches();
    Prj::Com::Fail = Saved_Fail;
    Output::Cancel_Special_Output();
    Os::Unsetenv("ADA_PRJ_INCLUDE_FILE");
    Os::Unsetenv("ADA_PRJ_OBJECTS_FILE");
    Os::Unsetenv("TMPDIR");
    Tempdir::Use_Temp_Dir(true);
    Fmap::Reset_Tables();
    fs::current_path(Saved_Dir);
  }
  static void Reset_Switches() {
    Prj::Current_Verbosity = Prj::Verbosity::Default;
    Prj::Debug_Level = 0;
    Opt::Verbose_Mode = false;
    Opt::Keep_Temporary_Files = false;
  }

  // The Ada language of P, unit based, with the default naming scheme.
  static Prj::Language_Ptr Ada(Prj::Project_Id P) {
    Prj::Language_Ptr L = Model::Language(P, "ada");
    L->Config.Kind = Prj::Language_Kind::Unit_Based;
    Prj::Lang_Naming_Data &Nd = L->Config.Naming_Data;
    Nd.Dot_Replacement = F("-");
    Nd.Casing = Casing::Casing_Type::All_Lower_Case;
    Nd.Spec_Suffix = F(".ads");
    Nd.Body_Suffix = F(".adb");
    Nd.Separate_Suffix = F(".adb");
    return L;
  }

  // The source directories of P, in this order (Value and Display_Value
  // alike).
  static void Source_Dirs(Model &M, Prj::Project_Id P, const std::vector<std::string> &Dirs) {
    // By index: the table moves when it grows.
    Prj::String_Element_Table &T = M.Tree->Shared->String_Elements;
    Prj::String_List_Id Last = P->Source_Dirs;
    while (Last != Prj::Nil_String && T[Last].Next != Prj::Nil_String)
      Last = T[Last].Next;
    for (const std::string &D : Dirs) {
      T.Append(Prj::String_Element{N(D), 0, N(D)});
      (Last == Prj::Nil_String ? P->Source_Dirs : T[Last].Next) = T.Last();
      Last = T.Last();
    }
  }

  // The spec <unit>.ads and the body <unit>.adb of a unit of P.
  static void Spec_And_Body(Model &M, Prj::Project_Id P, Prj::Language_Ptr L,
                            const std::string &Unit) {
    M.Unit(Unit, M.Source(P, L, Unit + ".ads", Prj::Source_Kind::Spec));
    M.Unit(Unit, M.Source(P, L, Unit + ".adb", Prj::Source_Kind::Impl));
  }

  static void Object_Dir(Prj::Project_Id P, const std::string &Dir) {
    P->Object_Directory.Name = N(Dir);
    P->Object_Directory.Display_Name = N(Dir);
  }

  // A source that lies at Path.
  static void At(Model &M, Prj::Source_Id S, const std::string &Path) {
    M.Tree->Source_Paths_HT.Remove(S->Path.Name);
    S->Path.Name = N(Path);
    S->Path.Display_Name = S->Path.Name;
    M.Tree->Source_Paths_HT.Set(S->Path.Name, S);
  }

  std::string Abs(const std::string &Name) const { return (Root / Name).string(); }

  // A file of the scratch directory with that text, its directories made.
  void Write(const std::string &Name, const std::string &Contents) const {
    fs::create_directories(fs::path(Abs(Name)).parent_path());
    std::ofstream(Abs(Name), std::ios::binary) << Contents;
  }

  static std::string Read(const std::string &Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  static std::string Read(Types::Path_Name_Type Path) { return Read(Text(Path)); }

  // The permission bits of a file.
  static unsigned Mode_Of(const std::string &Path) {
    struct stat St;
    return ::stat(Path.c_str(), &St) == 0 ? St.st_mode & 07777 : ~0u;
  }

  // The files of the temporary directory.
  std::vector<std::string> Temp_Files() const {
    std::vector<std::string> R;
    for (const fs::directory_entry &E : fs::directory_iterator(Root / "tmp"))
      R.push_back(E.path().string());
    return R;
  }

  // The paths recorded for deletion at exit.
  static std::vector<std::string> Recorded(Model &M) {
    std::vector<std::string> R;
    const Prj::Temp_Files_Table &T = M.Tree->Shared->Private_Part.Temp_Files;
    for (Types::Int J = 1; J <= T.Last(); ++J)
      if (T[J] != Types::No_Path)
        R.push_back(Text(T[J]));
    return R;
  }

  fs::path Root;

private:
  fs::path Saved_Dir;
  Prj::Com::Fail_Procedure Saved_Fail = nullptr;
};

} // namespace Env_Test
