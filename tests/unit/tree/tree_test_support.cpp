/*
 * Prepares the global tables the tree tests run on. Tables that serve the whole run are filled
 * once by a global test environment, while the fixture resets nodes, lists, units, messages and
 * options before each test. The helpers build on each other: loading a source gives an index and
 * records its lines, positions are computed from those lines, and a unit ties the source to a
 * node. Positions therefore depend on the source having been loaded first.
 */
#include "tree_test_support.hpp"

#include <fstream>

#include "core/csets.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "scan/err_vars.hpp"
#include "scan/erroutc.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "tree/aspects.hpp"
#include "tree/atree.hpp"
#include "tree/errout.hpp"
#include "tree/lib.hpp"
#include "tree/nlists.hpp"
#include "tree/restrict.hpp"

namespace Tree_Test {

namespace {
// Runs once, before the first test. The fixture does not repeat these calls, so what a test adds
// to these tables, such as a loaded source, is still there for the next.
class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    Snames::Initialize();
    Csets::Initialize();
    Stringt::Initialize();
    Uintp::Initialize();
    Urealp::Initialize();
    Sinput::Initialize();
  }
};
// The variable exists so that registration happens during static initialization, before the tests
// are run. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto *Registered = ::testing::AddGlobalTestEnvironment(new Environment);
}  // namespace

// Locks are released before the tables are initialized, since an earlier test may have left them
// locked. The switches and counters that follow are set by hand so that no test sees another's
// values.
void Fixture::SetUp() {
  Atree::Unlock();
  Atree::Locked = false;
  Nlists::Locked = false;
  Atree::Initialize();
  Nlists::Initialize();
  Lib::Initialize();
  Aspects::Start_Up();
  Restrict::Start_Up();
  Errout::Initialize();
  Errout::Finalize_Called = false;
  Errout::Record_Compilation_Errors = false;
  Erroutc::Last_Killed = false;
  Atree::Check_Messages = 0;
  Atree::Configurable_Run_Time_Violations = 0;
  Lib::Compiler_State = Lib::Compiler_State_Type::Analyzing;
  Lib::Current_Sem_Unit = Types::Main_Unit;
  Opt::Maximum_Messages = 9999;
  Opt::Warning_Mode = Opt::Warning_Mode_Type::Normal;
  Opt::Brief_Output = false;
  Opt::Verbose_Mode = false;
  Opt::Full_List = false;
  Opt::All_Errors_Mode = false;
  Opt::Error_Msg_Line_Length = 0;
  Opt::Ghost_Mode = Opt::Ghost_Mode_Type::None;
  Err_Vars::Current_Error_Source_File = Types::No_Source_File;
  Err_Vars::Error_Msg_Qual_Level = 0;
  Atree::Set_Comes_From_Source_Default(false);
}

void Fixture::TearDown() {
  // SetUp does not touch this flag, so a test that turned it on would change the ones after it.
  Debug::Debug_Flag_N = false;
  Atree::Locked = false;
  Nlists::Locked = false;
}

Types::Source_File_Index Load_Source(std::string_view Text, std::string_view Name) {
  const std::string Path = std::string(zorv_test_scratch_dir()) + "/" + std::string(Name);
  {
    // The inner block closes the stream, which flushes it, before Load_File opens the file. Binary
    // mode keeps the line ends exactly as given in Text.
    std::ofstream Out(Path, std::ios::binary);
    Out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  }
  const Types::Source_File_Index X = Sinput::C::Load_File(Path);
  // Record the lines, as a scan would.
  Sinput::Current_Source_File = X;
  // The loop reads through this global, so it must point at the new text first.
  Sinput::Source = Sinput::Source_Text(X);
  for (Types::Source_Ptr P = Sinput::Source_First(X); Sinput::Source[P] != Types::EOF_Char;) {
    if (Sinput::Source[P] == '\n' || Sinput::Source[P] == '\r') {
      bool Physical;
      Sinput::Skip_Line_Terminators(P, Physical);
    } else {
      ++P;
    }
  }
  return X;
}

Types::Source_Ptr At(Types::Source_File_Index X, int L, int C) {
  // Columns count from 1, so column 1 is the line start itself and column 9 is the line start plus
  // 8.
  return Sinput::Line_Start(L, X) + C - 1;
}

Types::Unit_Number_Type Add_Unit(Types::Source_File_Index X, Types::Node_Id Cunit,
                                 std::string_view Unit_Name) {
  // The braces give the fields not set below a zero value instead of an indeterminate one.
  Lib::Unit_Record R{};
  R.Unit_File_Name = Sinput::File_Name(X);
  R.Unit_Name = Namet::Name_Find(Unit_Name);
  R.Expected_Unit = R.Unit_Name;
  R.Source_Index = X;
  R.Cunit = Cunit;
  R.Cunit_Entity = Types::Empty;
  R.Main_Priority = Lib::Default_Main_Priority;
  R.Main_CPU = Lib::Default_Main_CPU;
  R.Error_Location = Types::No_Location;
  R.Fatal_Error = Lib::Fatal_Type::None;
  R.OA_Setting = 'O';
  // Appending comes first because Last is then the number of the new unit, which the source is
  // given and the caller receives.
  Lib::Units.Append(R);
  Sinput::Set_Unit(X, Lib::Units.Last());
  return Lib::Units.Last();
}

}  // namespace Tree_Test
