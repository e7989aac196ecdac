// Units and kinds from file names under one naming scheme, and the
// duplicate rules of registration within one project.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/namet.hpp"
#include "prj_nmsc_test.hpp"
#include "project/proc/prj_nmsc_internal.hpp"

namespace {

using namespace Prj;
using Nmsc_Test::Messages;
using Proc_Test::N;
using Proc_Test::Scratch;
using Proc_Test::Text;
using Proc_Test::Write;

// Checks how file names become unit names and kinds, and what happens when sources of one project
// share a file name or a unit. The first tests need no project on disk: Naming builds a scheme by
// hand, and Unit_Of runs Compute_Unit_Name with it and a Project_Processing_Data that the test
// frees. The last test loads real project files, gives them the default configuration and then
// runs Process_Naming_Scheme, in that order, before reading the messages and the tree's tables.
Lang_Naming_Data Naming(const char *Spec, const char *Body, const char *Dot,
                        Casing::Casing_Type C = Casing::Casing_Type::All_Lower_Case) {
  Lang_Naming_Data D;
  D.Spec_Suffix = N(Spec);
  D.Body_Suffix = N(Body);
  D.Separate_Suffix = N(Body);
  D.Dot_Replacement = N(Dot);
  D.Casing = C;
  return D;
}

// Returns "-" when the file name gives no unit; no unit name can look like that, so the two
// outcomes cannot be confused. The kind is handed back if the caller asks for it.
std::string Unit_Of(const char *File, const Lang_Naming_Data &D, Nmsc::Project_Processing_Data &P,
                    Source_Kind *Kind = nullptr) {
  Source_Kind K;
  Name_Id U;
  Nmsc::Compute_Unit_Name(N(File), D, K, U, P);
  if (Kind != nullptr)
    *Kind = K;
  return U == No_Name ? "-" : Text(U);
}

TEST(NmscNaming, UnitsAndKindsOfFileNames) {
  Nmsc::Project_Processing_Data P;
  const Lang_Naming_Data Std = Naming(".ads", ".adb", "-");
  Source_Kind K;
  EXPECT_EQ(Unit_Of("foo-bar.adb", Std, P, &K), "foo.bar");
  EXPECT_EQ(K, Source_Kind::Impl);
  EXPECT_EQ(Unit_Of("foo-bar.ads", Std, P, &K), "foo.bar");
  EXPECT_EQ(K, Source_Kind::Spec);
  EXPECT_EQ(Unit_Of("a-b.ads", Std, P), "a.b");
  // After the first letter a or g, "~" and "__" also stand for the dot, although the scheme says
  // "-". Other first letters do not get this, so "b__c" gives no unit.
  EXPECT_EQ(Unit_Of("g~x.ads", Std, P), "g.x");
  EXPECT_EQ(Unit_Of("a__b.ads", Std, P), "a.b");
  EXPECT_EQ(Unit_Of("b__c.ads", Std, P), "-");
  // When the dot is written "-", a real dot left in the name rules it out.
  EXPECT_EQ(Unit_Of("a.b.ads", Std, P), "-");
  // The scheme asks for lower case, so a capital is refused; the same name passes under mixed case
  // below.
  EXPECT_EQ(Unit_Of("Foo.ads", Std, P), "-");
  EXPECT_EQ(Unit_Of("foo.txt", Std, P), "-");
  EXPECT_EQ(Unit_Of("Foo.ads", Naming(".ads", ".adb", "-", Casing::Casing_Type::Mixed_Case), P),
            "foo");
  EXPECT_EQ(Unit_Of("a__b.ads", Naming(".ads", ".adb", "__"), P), "a.b");
  // The spec suffix ends with the body suffix, so "x.1.ada" matches both. The longer one must win,
  // or the file would be taken for a body.
  const Lang_Naming_Data Longer = Naming(".1.ada", ".ada", ".");
  EXPECT_EQ(Unit_Of("x.1.ada", Longer, P, &K), "x");
  EXPECT_EQ(K, Source_Kind::Spec);
  EXPECT_EQ(Unit_Of("x.ada", Longer, P, &K), "x");
  EXPECT_EQ(K, Source_Kind::Impl);

  // A naming exception that gives the body of u elsewhere masks u.adb.
  P.Unit_Exceptions.Set(N("u"), {N("u"), No_File, N("u_body.ada")});
  EXPECT_EQ(Unit_Of("u.adb", Std, P), "-");
  // The exception gives no spec file, so the spec keeps its usual name.
  EXPECT_EQ(Unit_Of("u.ads", Std, P), "u");
  Nmsc::Free(P);
}

// The units of many new file names, as a search of a large directory finds
// them: entering each unit may move the name table's characters while the
// file's name is still being read (and cached).
TEST(NmscNaming, FileNamesStayReadableWhileTheirUnitsAreEntered) {
  Nmsc::Project_Processing_Data P;
  const Lang_Naming_Data Std = Naming(".ads", ".adb", "-");
  // The cache is global. It is emptied first so that the answers come from this scheme, and
  // switched off again at the end.
  Nmsc::Internal::Unit_Name_Cache_On = true;
  Nmsc::Internal::Unit_Names.Clear();
  // Each turn enters two new file names and one new unit, enough in total to make the name table
  // grow many times. The assertions stop at the first mismatch.
  for (int J = 0; J < 20000; ++J) {
    const std::string Unit = "grown_unit_number_" + std::to_string(J);
    ASSERT_EQ(Unit_Of((Unit + ".adb").c_str(), Std, P), Unit);
    ASSERT_EQ(Unit_Of((Unit + ".ads").c_str(), Std, P), Unit);
  }
  Nmsc::Internal::Unit_Name_Cache_On = false;
  Nmsc::Free(P);
}

TEST(NmscNaming, DuplicatesWithinOneProject) {
  namespace fs = std::filesystem;
  fs::remove_all(Scratch() + "dup");
  // Empty files will do, since units are derived from file names alone.
  for (const char *F : {"src/a/h.h", "src/b/h.h", "src/a/x.ads", "src/b/x.ads", "one/y.ads",
                        "two/y.ads"})
    Write(std::string("dup/") + F, "");
  const std::string Naming_Text = "   for Languages use (\"ada\", \"c\");\n"
                                  "   package Naming is\n"
                                  "      for Spec_Suffix (\"c\") use \".h\";\n"
                                  "   end Naming;\n"
                                  "   package Compiler is\n"
                                  "      for Driver (\"c\") use \"cc\";\n"
                                  "   end Compiler;\n";
  // The pattern gives src/a and src/b one common rank, whereas q lists its two directories
  // separately and so gives them different ranks. That difference decides whether a duplicate is
  // reported.
  Write("dup/p.vqo", "project P is\n   for Source_Dirs use (\"src/**\");\n" + Naming_Text +
                         "end P;\n");
  Write("dup/q.vqo", "project Q is\n   for Source_Dirs use (\"one\", \"two\");\n" + Naming_Text +
                         "end Q;\n");
  {
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("dup/p.vqo"));
    Nmsc_Test::Default_Configuration(R);
    Nmsc::Process_Naming_Scheme(R.Tree, R.Project, R.Node_Tree, R.Flags);
    const std::string M = Messages();
    EXPECT_NE(M.find("duplicate source file name \"h.h\""), std::string::npos) << M;
    EXPECT_NE(M.find("duplicate unit \"x\""), std::string::npos) << M;
  }
  {
    // Different ranks: the first directory's file stands, silently.
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("dup/q.vqo"));
    Nmsc_Test::Default_Configuration(R);
    Nmsc::Process_Naming_Scheme(R.Tree, R.Project, R.Node_Tree, R.Flags);
    EXPECT_EQ(Messages().find("duplicate"), std::string::npos) << Messages();
    const Unit_Index Y = R.Tree->Units_HT.Get(N("y"));
    ASSERT_NE(Y, No_Unit_Index);
    EXPECT_EQ(Text(Y->File_Name(Source_Kind::Spec)->Path.Display_Name), Scratch() + "dup/one/y.ads");
  }
  {
    Nmsc_Test::Run R;
    R.Flags.Allow_Duplicate_Basenames = true;
    ASSERT_TRUE(R.Load("dup/p.vqo"));
    Nmsc_Test::Default_Configuration(R);
    Nmsc::Process_Naming_Scheme(R.Tree, R.Project, R.Node_Tree, R.Flags);
    EXPECT_EQ(Messages().find("duplicate source file name"), std::string::npos) << Messages();
    int Headers = 0;
    // Sources with the same file name share one table entry and are chained from it, so the count
    // shows that both headers were kept.
    for (Source_Id S = R.Tree->Source_Files_HT.Get(N("h.h")); S != No_Source;
         S = S->Next_With_File_Name)
      ++Headers;
    EXPECT_EQ(Headers, 2);
  }
}

} // namespace
