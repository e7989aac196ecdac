// External references: "-X" declarations, External attributes and the
// environment, their precedence, the environment cache, the export of
// attribute values to child processes, and the copy for aggregated trees.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/namet.hpp"
#include "os/env.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_ext.hpp"

namespace {

using namespace Prj::Ext;
using Prj::Verbosity;

Types::Name_Id N(std::string_view S) {
  return Namet::Name_Find(S);
}

std::string Value(const External_References &Refs, std::string_view Name,
                  Types::Name_Id Default = Types::No_Name) {
  const Types::Name_Id V = Value_Of(Refs, N(Name), Default);
  return V == Types::No_Name ? "<none>" : Namet::Get_Name_String(V);
}

// Every variable these tests read or set.
const char *const Variables[] = {"ZORV_EXT_A", "ZORV_EXT_B", "ZORV_EXT_C", "ZORV_EXT_D",
                                 "ZORV_EXT_E"};

class Prj_Ext_Test : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char *V : Variables)
      Os::Unsetenv(V);
    Prj::Current_Verbosity = Verbosity::Default;
    Initialize(Refs);
  }
  void TearDown() override {
    Prj::Current_Verbosity = Verbosity::Default;
    Free(Refs);
    for (const char *V : Variables)
      Os::Unsetenv(V);
  }

  // The debug lines that Action writes on standard error.
  template <typename F> std::string Trace(Verbosity V, F Action) {
    Prj::Current_Verbosity = V;
    ::testing::internal::CaptureStderr();
    Action();
    std::string Text = ::testing::internal::GetCapturedStderr();
    Prj::Current_Verbosity = Verbosity::Default;
    return Text;
  }

  External_References Refs;
};

TEST_F(Prj_Ext_Test, CheckSplitsAtTheFirstEqualSign) {
  struct Case {
    const char *Declaration;
    bool Accepted;
    const char *Value; // of ZORV_EXT_A afterwards
  } Cases[] = {
      {"", false, "<none>"},
      {"=value", false, "<none>"},
      {"ZORV_EXT_A", false, "<none>"},
      {"ZORV_EXT_A=", true, ""},
      {"ZORV_EXT_A=x=y", true, "x=y"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Declaration);
    External_References Fresh;
    Initialize(Fresh);
    EXPECT_EQ(Check(Fresh, C.Declaration), C.Accepted);
    EXPECT_EQ(Value(Fresh, "ZORV_EXT_A"), C.Value);
    Free(Fresh);
  }
}

TEST_F(Prj_Ext_Test, LaterCommandLineValueWins) {
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=first"));
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=second"));
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "second");
}

TEST_F(Prj_Ext_Test, CommandLineBeatsAttributeWhichIsStillExported) {
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=cmd"));
  const std::string Text = Trace(Verbosity::Medium, [&] {
    Add(Refs, "ZORV_EXT_A", "attr", External_Source::From_External_Attribute);
  });
  EXPECT_EQ(Text, "Environment variable \"ZORV_EXT_A\" = \"attr\"\n"
                  "Not overriding existing external reference 'ZORV_EXT_A', value was "
                  "defined in FROM_COMMAND_LINE\n");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "cmd");
  EXPECT_EQ(Os::Getenv("ZORV_EXT_A"), "attr");
}

TEST_F(Prj_Ext_Test, LaterAttributeWinsAndSetVariableIsKept) {
  Os::Setenv("ZORV_EXT_B", "from env");
  const std::string Text = Trace(Verbosity::Medium, [&] {
    Add(Refs, "ZORV_EXT_A", "one", External_Source::From_External_Attribute);
    Add(Refs, "ZORV_EXT_A", "two", External_Source::From_External_Attribute);
    Add(Refs, "ZORV_EXT_B", "attr", External_Source::From_External_Attribute);
  });
  EXPECT_EQ(Text, "Environment variable \"ZORV_EXT_A\" = \"one\"\n"
                  "Add external (ZORV_EXT_A) is \"one\"\n"
                  "Not overriding existing environment variable \"ZORV_EXT_A\", value is \"one\"\n"
                  "Add external (ZORV_EXT_A) is \"two\"\n"
                  "Not overriding existing environment variable \"ZORV_EXT_B\", value is "
                  "\"from env\"\n"
                  "Add external (ZORV_EXT_B) is \"attr\"\n");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "two");
  // The environment is exported once, with the first value.
  EXPECT_EQ(Os::Getenv("ZORV_EXT_A"), "one");
  // The variable was never read through the table, so the attribute wins.
  EXPECT_EQ(Value(Refs, "ZORV_EXT_B"), "attr");
  EXPECT_EQ(Os::Getenv("ZORV_EXT_B"), "from env");
}

TEST_F(Prj_Ext_Test, SilentAddWritesNothing) {
  const std::string Text = Trace(Verbosity::High, [&] {
    Add(Refs, "ZORV_EXT_A", "v", External_Source::From_External_Attribute, true);
    Add(Refs, "ZORV_EXT_A", "w", External_Source::From_External_Attribute, true);
  });
  EXPECT_EQ(Text, "");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "w");
  EXPECT_EQ(Os::Getenv("ZORV_EXT_A"), "v");
}

TEST_F(Prj_Ext_Test, UnknownNameGivesDefaultAndIsNotCached) {
  std::string Text = Trace(Verbosity::High, [&] {
    EXPECT_EQ(Value(Refs, "ZORV_EXT_A", N("dflt")), "dflt");
    EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "<none>");
  });
  EXPECT_EQ(Text, "Value_Of (ZORV_EXT_A) is default \"dflt\"\n"
                  "Value_Of (ZORV_EXT_A) is default <no_name>\n");
  Os::Setenv("ZORV_EXT_A", "now set");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A", N("dflt")), "now set");
}

TEST_F(Prj_Ext_Test, EnvironmentValueIsCachedAndBeatsAttributes) {
  Os::Setenv("ZORV_EXT_A", "env");
  std::string Text = Trace(Verbosity::High, [&] {
    EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "env");
    EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "env");
  });
  EXPECT_EQ(Text, "Value_Of (ZORV_EXT_A) is \"env\"\n"
                  "Value_Of (ZORV_EXT_A) is in cache \"env\"\n");
  // A later change of the variable is not seen by the same table.
  Os::Setenv("ZORV_EXT_A", "changed");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "env");
  Text = Trace(Verbosity::Medium, [&] {
    Add(Refs, "ZORV_EXT_A", "attr", External_Source::From_External_Attribute);
  });
  EXPECT_NE(Text.find("value was defined in FROM_ENVIRONMENT\n"), std::string::npos) << Text;
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "env");
  // A command-line value still replaces it.
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=cmd"));
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "cmd");
}

TEST_F(Prj_Ext_Test, EmptyVariableCountsAsUnset) {
  Os::Setenv("ZORV_EXT_A", "");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A", N("dflt")), "dflt");
  Add(Refs, "ZORV_EXT_A", "attr", External_Source::From_External_Attribute);
  EXPECT_EQ(Os::Getenv("ZORV_EXT_A"), "attr");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "attr");
}

TEST_F(Prj_Ext_Test, ValuesKeepTheirCase) {
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=Mixed Case"));
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "Mixed Case");
  // Environment variable names differ by case on this host.
  EXPECT_EQ(Value(Refs, "zorv_ext_a"), "<none>");
}

// An aggregated tree sees what its parent sees: for a name entered twice,
// the later value, with its source.
TEST_F(Prj_Ext_Test, CopyKeepsTheVisibleEntries) {
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=old"));
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=new"));
  Add(Refs, "ZORV_EXT_B", "b1", External_Source::From_External_Attribute, true);
  Add(Refs, "ZORV_EXT_B", "b2", External_Source::From_External_Attribute, true);

  External_References Copy;
  Initialize(Copy, Refs);
  EXPECT_EQ(Value(Copy, "ZORV_EXT_A"), "new");
  EXPECT_EQ(Value(Copy, "ZORV_EXT_B"), "b2");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "new");

  // The copy is a table of its own, and its entries keep their sources.
  Add(Copy, "ZORV_EXT_A", "attr", External_Source::From_External_Attribute, true);
  Add(Copy, "ZORV_EXT_B", "b3", External_Source::From_External_Attribute, true);
  EXPECT_EQ(Value(Copy, "ZORV_EXT_A"), "new");
  EXPECT_EQ(Value(Copy, "ZORV_EXT_B"), "b3");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_B"), "b2");

  // A handle that has a table keeps it.
  Initialize(Copy, No_External_Refs);
  EXPECT_EQ(Value(Copy, "ZORV_EXT_B"), "b3");
  Free(Copy);
}

TEST_F(Prj_Ext_Test, ResetAndFree) {
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=cmd"));
  EXPECT_EQ(Trace(Verbosity::Medium, [&] { Reset(Refs); }), "Reset external references\n");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "<none>");
  ASSERT_TRUE(Check(Refs, "ZORV_EXT_A=again"));
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "again");

  Free(Refs);
  EXPECT_FALSE(Refs.Refs);
  EXPECT_EQ(Trace(Verbosity::High, [&] { Reset(Refs); }), "");
  // Without a table the environment is read but not cached.
  Os::Setenv("ZORV_EXT_A", "env");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "env");
  Os::Setenv("ZORV_EXT_A", "changed");
  EXPECT_EQ(Value(Refs, "ZORV_EXT_A"), "changed");
  EXPECT_THROW(Check(Refs, "ZORV_EXT_A=x"), Types::Program_Error);
}

// A NUL in a name would make the C library see a shorter name: another
// variable would be read or set.
TEST_F(Prj_Ext_Test, NamesWithNulTouchNoOtherVariable) {
  Os::Setenv("ZORV_EXT_C", "kept");
  const std::string Name("ZORV_EXT_C\0X", 12);
  Add(Refs, Name, "changed", External_Source::From_External_Attribute, true);
  EXPECT_EQ(Os::Getenv("ZORV_EXT_C"), "kept");
  External_References None;
  EXPECT_EQ(Value_Of(None, N(Name), N("dflt")), N("dflt"));
}

} // namespace
