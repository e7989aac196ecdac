// The token checksum of a source file as the library information checks
// take it: found along the source path, scanned silently, with the
// project-file keywords read as identifiers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/namet.hpp"
#include "core/snames.hpp"
#include "paths/ali_util.hpp"
#include "paths/osint.hpp"
#include "scan/ali_util_checksum.hpp"
#include "scan/scans.hpp"
#include "scan_test_support.hpp"

namespace fs = std::filesystem;

namespace {

class AliUtilChecksum : public ::testing::Test {
protected:
  fs::path Dir = fs::path(ZORV_TEST_BINARY_DIR) / "ali-util-checksum";
  void SetUp() override {
    Scan_Test::Reset_Switches();
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Osint::Initialize();
    Osint::Add_Src_Search_Dir(Dir.string() + "/");
    Ali::Util::Install_Checksum_Scanner();
  }
  void TearDown() override {
    Ali::Util::Checksum_Scanner = nullptr;
    Osint::Initialize();
    fs::remove_all(Dir);
    Scan_Test::Reset_Switches();
  }
  Types::Word Of(const char *File, const char *Text) {
    std::ofstream(Dir / File, std::ios::binary) << Text;
    return Ali::Util::Get_File_Checksum(Namet::Name_Find(File));
  }
};

TEST_F(AliUtilChecksum, FoundSourcesAreScanned) {
  EXPECT_EQ(Of("p.ads", "package P is end P;\n"), 0xC253DD2Eu);
  EXPECT_EQ(Of("q.ads", "PACKAGE p IS\n   END p ;"), 0xC253DD2Eu);
  EXPECT_EQ(Ali::Util::Get_File_Checksum(Namet::Name_Find("none.ads")),
            Ali::Util::Checksum_Error);
}

TEST_F(AliUtilChecksum, ProjectKeywordsAreIdentifiersInSources) {
  const char *Text = "Project := External (Extends);\n";
  // As the project parser leaves them: keywords.
  for (const Types::Name_Id N : {Snames::Name_Project, Snames::Name_Extends, Snames::Name_External})
    Namet::Set_Name_Table_Byte(N, static_cast<Types::Byte>(Scans::Tok_Project));
  const Types::Word First = Of("k.adb", Text);
  for (const Types::Name_Id N : {Snames::Name_Project, Snames::Name_Extends, Snames::Name_External,
                                 Snames::Name_External_As_List})
    EXPECT_EQ(Namet::Get_Name_Table_Byte(N), 0);
  EXPECT_EQ(Of("l.adb", Text), First);
  EXPECT_EQ(First, Of("m.adb", "Project := External (Extends) ;"));
}

} // namespace
