// Binder messages (insertions, counting, limits, summary) and unit names.

#include <gtest/gtest.h>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "paths/binderr.hpp"
#include "paths/butil.hpp"

using namespace Binderr;

namespace {

// Counters, message slots and options are global, so each test starts from Initialize_Binderr and
// TearDown puts the options back.
class BinderrTest : public ::testing::Test {
protected:
  void SetUp() override { Initialize_Binderr(); }
  void TearDown() override {
    // High enough that tests which set no limit of their own do not run into one.
    Opt::Maximum_Messages = 9999;
    Opt::Warning_Mode = Opt::Warning_Mode_Type::Normal;
    Opt::Verbose_Mode = false;
    Opt::Brief_Output = false;
    Info_Prefix_Suppress = false;
    Initialize_Binderr();
  }
};

// Each insertion character takes its slots in order: the first "{" is File_1, the second File_2,
// and "$" and "#" work alike. Slots keep their values between messages, and counting starts again
// at 1 for each message.
TEST_F(BinderrTest, InsertionsAndPrefixes) {
  Error_Msg_File_1 = Namet::Name_Find("pkg.ali");
  Error_Msg_File_2 = Namet::Name_Find("pkg.adb");
  Error_Msg_Unit_1 = Namet::Name_Find("pkg%s");
  Error_Msg_Unit_2 = Namet::Name_Find("pkg.child%b");
  Error_Msg_Name_1 = Namet::Name_Find("Stamp");
  Error_Msg_Nat_1 = 12;
  Error_Msg_Nat_2 = 7;
  ::testing::internal::CaptureStderr();
  Error_Msg("{ must be recompiled");
  Error_Msg("$ withs $, { and {");
  Error_Msg("# of #, %");
  // A "?" anywhere turns the prefix into "warning:" and is itself dropped, which leaves two spaces
  // in the text.
  Error_Msg("late ? in the text");
  const std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Err, "error: \"pkg.ali\" must be recompiled\n"
                 "error: \"pkg (spec)\" withs \"pkg.child (body)\", \"pkg.ali\" and \"pkg.adb\"\n"
                 "error: 12 of 7, \"Stamp\"\n"
                 "warning: late  in the text\n");
  // A "?" that does not come first still counts as an error.
  EXPECT_EQ(Errors_Detected, 4);
  EXPECT_EQ(Warnings_Detected, 0);

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Opt::Verbose_Mode = true;
  // In verbose mode information goes to standard output and leaves standard error empty.
  Error_Msg_Info("note {");
  Info_Prefix_Suppress = true;
  Error_Msg_Info("bare");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "info:  note \"pkg.ali\"\nbare\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(BinderrTest, ErrorLimitRaisesAfterItsMessage) {
  Opt::Maximum_Messages = 3;
  ::testing::internal::CaptureStderr();
  Error_Msg("one");
  Error_Msg("two");
  // The limit is reached at equality: the third error is still printed, then the fatal line, and
  // then the exception is raised. Callers therefore cannot count on Error_Msg returning.
  EXPECT_THROW(Error_Msg("three"), Types::Unrecoverable_Error);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "error: one\nerror: two\nerror: three\n"
            "fatal error: maximum number of errors exceeded\n");
}

// The second warning reaches the limit of 2, so the notice follows it and Warning_Mode becomes
// Suppress; w3 is then neither printed nor counted.
TEST_F(BinderrTest, WarningLimitSuppressesLaterWarnings) {
  Opt::Maximum_Messages = 2;
  ::testing::internal::CaptureStderr();
  Error_Msg("?w1");
  Error_Msg("?w2");
  Error_Msg("?w3");
  // Two warnings and this error make 3 messages against a limit of 2, so a fixed line replaces the
  // text e1. The warning count still equals the limit, so the notice is printed again. One error
  // is below the limit, so nothing is raised.
  Error_Msg("e1");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning: w1\nwarning: w2\n"
            "maximum number of warnings reached\nfurther warnings will be suppressed\n"
            "error: maximum errors exceeded\n"
            "maximum number of warnings reached\nfurther warnings will be suppressed\n");
  EXPECT_EQ(Warnings_Detected, 2);
  EXPECT_EQ(Errors_Detected, 1);
  EXPECT_EQ(Opt::Warning_Mode, Opt::Warning_Mode_Type::Suppress);
}

// Warnings treated as errors keep their "warning:" prefix but add to Errors_Detected. Verbose and
// brief output together send each message to both streams.
TEST_F(BinderrTest, WarningsTreatedAsErrorsAndVerboseOutput) {
  Opt::Warning_Mode = Opt::Warning_Mode_Type::Treat_As_Error;
  Opt::Verbose_Mode = true;
  Opt::Brief_Output = true;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Error_Msg("?careful");
  Error_Msg("?again");
  Finalize_Binderr();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: careful\nwarning: again\n");
  // One blank line precedes the first message and another the summary, which leaves out warnings
  // when there are none.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\nwarning: careful\nwarning: again\n\n2 errors\n");
  EXPECT_EQ(Errors_Detected, 2);
}

TEST_F(BinderrTest, Summary) {
  Opt::Verbose_Mode = true;
  struct Case {
    int Errors, Warnings;
    const char *Text;
  } Cases[] = {{0, 0, "\nNo errors\n"},
               {1, 1, "\n1 error, 1 warning\n"},
               {3, 2, "\n3 errors, 2 warnings\n"}};
  for (const Case &C : Cases) {
    // The counters are set directly, so the wording is checked without printing messages: 1 gives
    // "error", 3 gives "errors".
    Errors_Detected = C.Errors;
    Warnings_Detected = C.Warnings;
    ::testing::internal::CaptureStdout();
    Finalize_Binderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), C.Text);
  }
  Opt::Verbose_Mode = false;
  ::testing::internal::CaptureStdout();
  // The counters still hold 3 and 2 from the last case, so the silence comes from Verbose_Mode
  // being off.
  Finalize_Binderr();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(Butil, Classification) {
  // "adaptor%s" and "system_utils%s" merely begin like predefined names and must not match; "ada"
  // fails because it lacks the %s or %b ending.
  struct Case {
    const char *Unit;
    bool Predefined;
  } Cases[] = {{"ada%s", true},          {"ada.strings%b", true}, {"text_io%s", true},
               {"zorv.io%s", true},      {"system%s", true},      {"adaptor%s", false},
               {"system_utils%s", false}, {"ada", false},         {"interfaces.c%s", true}};
  for (const Case &C : Cases) {
    // The two checks take no argument and work on the name buffer, so the name has to be put there
    // first, and the first check must leave it intact for the second.
    Namet::Get_Name_String_In_Buffer(Namet::Name_Find(C.Unit));
    EXPECT_EQ(Butil::Is_Predefined_Unit(), C.Predefined) << C.Unit;
    EXPECT_EQ(Butil::Is_Internal_Unit(), C.Predefined) << C.Unit;
  }
}

TEST(Butil, OrderAndWriting) {
  auto N = [](const char *S) { return Namet::Name_Find(S); };
  // A body sorts before its spec, as 'b' comes before 's'. The next line puts a parent before its
  // child, as '%' comes before '.'.
  EXPECT_TRUE(Butil::Uname_Less(N("pkg%b"), N("pkg%s")));
  EXPECT_TRUE(Butil::Uname_Less(N("pkg%s"), N("pkg.child%b")));
  // The order is strict: a name is not less than itself, as sorting requires.
  EXPECT_FALSE(Butil::Uname_Less(N("pkg%s"), N("pkg%s")));
  EXPECT_TRUE(Butil::Uname_Less(N("ab"), N("abc")));
  EXPECT_FALSE(Butil::Uname_Less(N("abc"), N("ab")));

  ::testing::internal::CaptureStdout();
  Butil::Write_Unit_Name(N("ada.text_io%s"));
  // The name buffer is left holding the written form: 11 characters of "ada.text_io" plus 7 of "
  // (spec)" make 18.
  EXPECT_EQ(Namet::Name_Len, 18);
  Butil::Write_Unit_Name(N("p%b"));
  // Write_Unit_Name ends no line, so the two names run together until this call.
  Output::Write_Eol();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ada.text_io (spec)p (body)\n");
}

} // namespace
