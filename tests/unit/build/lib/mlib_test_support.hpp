#pragma once
// What the tests of the library builder share: failure routines that throw
// the message, captured output, scratch directories and the programs of the
// staged installation (the stand-in compiler driver and the binder).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "build/lib/mlib.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/env.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "project/model/prj_com.hpp"

namespace Mlib_Test {

namespace fs = std::filesystem;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Throw_Failure(std::string_view Message) {
  throw Failure(std::string(Message));
}

// Installs the throwing failure routines, captures the output lines, works
// in a fresh scratch directory and puts everything back at the end.
class Library_Test : public ::testing::Test {
protected:
  void SetUp() override {
    Saved_Fail = Mlib::Fail;
    Saved_Com_Fail = Prj::Com::Fail;
    Mlib::Fail = &Throw_Failure;
    Prj::Com::Fail = &Throw_Failure;
    Saved_Cwd = Os::Get_Current_Dir();
    Saved_Path = Os::Getenv_Or_Empty("PATH");
    Dir = std::string(ZORV_TEST_BINARY_DIR) + "/" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Output::Set_Special_Output([this](std::string_view S) { Out += S; });
  }

  void TearDown() override {
    Output::Cancel_Special_Output();
    Mlib::Fail = Saved_Fail;
    Prj::Com::Fail = Saved_Com_Fail;
    Opt::Verbose_Mode = false;
    Opt::Quiet_Output = false;
    Os::Change_Dir(Saved_Cwd);
    Os::Setenv("PATH", Saved_Path);
  }

  // The message of the failure that F ends with, or "" when it returns.
  template <typename F> std::string Failure_Of(F &&Action) {
    try {
      Action();
    } catch (const Failure &E) {
      return E.what();
    }
    return "";
  }

  static std::string Read(const std::string &Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
  }

  static void Write(const std::string &Path, std::string_view Text) {
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
  }

  // The stand-in compiler driver and the binder of the staged installation.
  static std::string Stage_Bin() { return std::string(ZORV_STAGE_DIR) + "/bin/"; }
  static bool Have_Stage_Programs() {
    return fs::exists(Stage_Bin() + "ruz") && fs::exists(Stage_Bin() + "zorvbind");
  }
  // The directory of the stand-in runtime library (with its separator).
  static std::string Runtime_Adalib() {
    std::error_code Ec;
    for (auto It = fs::recursive_directory_iterator(std::string(ZORV_STAGE_DIR) + "/lib", Ec);
         !Ec && It != fs::recursive_directory_iterator(); It.increment(Ec))
      if (It->path().filename() == "libzorv.a")
        return It->path().parent_path().string() + "/";
    return "";
  }

  // Compiles Source (in Directory) with the stand-in driver.
  static bool Compile(const std::string &Directory, const std::string &Source,
                      std::vector<std::string> Switches = {}) {
    std::vector<std::string> Argv{"ruz", "-c"};
    Argv.insert(Argv.end(), Switches.begin(), Switches.end());
    Argv.push_back(Source);
    const std::string Saved = Os::Get_Current_Dir();
    Os::Change_Dir(Directory);
    const Os::Run_Result R = Os::Run_Process(Stage_Bin() + "ruz", Argv);
    Os::Change_Dir(Saved);
    return R.Start && R.Wait.Status.Success();
  }

  // The members of an archive, as "ar t" lists them.
  static std::string Members(const std::string &Archive) {
    const std::string List = Archive + ".members";
    Os::Process_Options O;
    O.Search_Path = true;
    O.Stdout_File = List;
    const Os::Run_Result R = Os::Run_Process("ar", {"ar", "t", Archive}, O);
    return R.Start && R.Wait.Status.Success() ? Read(List) : "<ar t failed>";
  }

  // The entries of a directory whose name holds "TEMP" (temporary files).
  static int Temporary_Files_In(const std::string &Directory) {
    int N = 0;
    for (const auto &E : fs::directory_iterator(Directory))
      N += E.path().filename().string().find("TEMP") != std::string::npos ||
           E.path().filename().string().starts_with("zorvlib-");
    return N;
  }

  std::string Dir;
  std::string Out;

private:
  Mlib::Fail_Proc Saved_Fail = nullptr;
  Prj::Com::Fail_Procedure Saved_Com_Fail = nullptr;
  std::string Saved_Cwd;
  std::string Saved_Path;
};

} // namespace Mlib_Test
