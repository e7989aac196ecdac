// The binder's bound files: lines written a block at a time, and a failed
// write still reported and the run ended.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bind/osint_b.hpp"
#include "tests/unit/bind/scratch_dir.hpp"
#include "core/output.hpp"

namespace fs = std::filesystem;

namespace {

class BoundFile : public Scratch_Dir_Test {};

TEST_F(BoundFile, LinesOfManyBlocksArriveWholeAndInOrder) {
  Types::File_Name_Type Id;
  Osint::B::Create_Binder_Output("b~big.adb", 'b', Id);
  std::string Expected;
  for (int J = 0; J < 20000; ++J) {
    const std::string Line = "   --  line " + std::to_string(J) + std::string(J % 17, 'x');
    Osint::B::Write_Binder_Info(Line);
    Expected += Line + "\n";
  }
  Osint::B::Write_Binder_Info("");
  Expected += "\n";
  Osint::B::Close_Binder_Output();
  std::ostringstream Got;
  Got << std::ifstream("b~big.adb", std::ios::binary).rdbuf();
  EXPECT_EQ(Got.str(), Expected);
  // Only the bound file is left: no temporary beside it.
  int Entries = 0;
  for (const auto &E : fs::directory_iterator(Dir)) {
    (void)E;
    ++Entries;
  }
  EXPECT_EQ(Entries, 1);
}

using BoundFileDeathTest = BoundFile;

TEST_F(BoundFileDeathTest, AFailedBlockWriteNamesItsCause) {
  // A write that fails while the line output is handed to the bound file
  // still reports on the output proper.
  EXPECT_EXIT(
      {
        Types::File_Name_Type Id;
        Osint::B::Create_Binder_Output("b~x.adb", 'b', Id);
        int Fds[2];
        if (::pipe(Fds) != 0)
          std::exit(99);
        ::close(Fds[0]);
        std::signal(SIGPIPE, SIG_IGN);
        ::close(Osint::Output_FD);
        Osint::Output_FD = Fds[1];
        Output::Set_Standard_Error();
        Output::Set_Special_Output(
            [](std::string_view S) { Osint::B::Write_Binder_Info(S.substr(0, S.size() - 1)); });
        for (int J = 0; J < 10000; ++J) {
          Output::Write_Str("   a generated line of some length, number " + std::to_string(J));
          Output::Write_Eol();
        }
        Output::Cancel_Special_Output();
        Osint::B::Close_Binder_Output();
        std::exit(0);
      },
      ::testing::ExitedWithCode(4), "error: cannot write b~x.adb: Broken pipe");
  // The temporary of the failed file is gone.
  EXPECT_TRUE(fs::is_empty(Dir));
}

} // namespace
