// The parser's token check: a wrong token is reported at its location with
// the build tool's flags, and nothing else happens.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "project/model/prj.hpp"
#include "project/model/prj_err.hpp"
#include "scan/erroutc.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"
#include "scan/sinput_c.hpp"
#include "tree/atree.hpp"

namespace {

TEST(Prj_Expect, WrongTokenIsReportedWhereItStands) {
  Prj::Initialize(Prj::No_Project_Tree);
  Errutil::Initialize();
  const std::string Path = std::string(ZORV_TEST_BINARY_DIR) + "/expect.vqo";
  std::ofstream(Path) << "project P is\n";
  const Types::Source_File_Index X = Sinput::C::Load_File(Path);
  ASSERT_NE(X, Types::No_Source_File);
  Prj::Err::Scanner::Initialize_Scanner(X);
  Prj::Err::Scanner::Scan(); // project
  Prj::Err::Scanner::Scan(); // P
  const Types::Source_Ptr At = Scans::Token_Ptr;
  const int Errors = Atree::Total_Errors_Detected;

  Prj::Expect(Scans::Tok_Identifier, "identifier");
  EXPECT_EQ(Atree::Total_Errors_Detected, Errors);

  Prj::Expect(Scans::Tok_Is, "`IS`");
  EXPECT_EQ(Atree::Total_Errors_Detected, Errors + 1);
  EXPECT_EQ(*Erroutc::Errors[Erroutc::Cur_Msg].Text, "\"is\" expected");
  EXPECT_EQ(Erroutc::Errors[Erroutc::Cur_Msg].Sptr, At);
  EXPECT_EQ(Scans::Token, Scans::Tok_Identifier); // no token skipped
  Erroutc::First_Error_Msg = Erroutc::No_Error_Msg;
}

} // namespace
