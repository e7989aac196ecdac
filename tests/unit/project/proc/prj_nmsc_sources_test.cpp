// The sources of the projects of a tree through the whole driver: the
// source search, units and kinds, exclusions, registration between
// projects, interfaces, and the source info file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/namet.hpp"
#include "prj_nmsc_test.hpp"
#include "project/proc/prj_source_info.hpp"

namespace {

using namespace Prj;
using Nmsc_Test::Messages;
using Proc_Test::N;
using Proc_Test::Scratch;
using Proc_Test::Text;
using Proc_Test::Write;
namespace fs = std::filesystem;

// The configuration has to be added first, because the test projects leave the ada suffixes and
// kind undeclared and the naming check reads them. What a project declares itself wins over these
// defaults. R.Flags is read only at this call, so a test can still change it between Load and
// Process.
void Process(Nmsc_Test::Run &R) {
  Nmsc_Test::Default_Configuration(R);
  Nmsc::Process_Naming_Scheme(R.Tree, R.Project, R.Node_Tree, R.Flags);
}

// "file:kind:unit" of every source of project P that is not removed,
// sorted.
std::string Sources_Of(Nmsc_Test::Run &R, Project_Id P) {
  // Entries end in a space, the last one too, so an expected list also ends in a space and a
  // project without sources gives the empty string.
  std::vector<std::string> V;
  for (Source_Iterator It = For_Each_Source(R.Tree, P, No_Name, true, false);
       Element(It) != No_Source; Next(It)) {
    const Source_Id S = Element(It);
    // The iterator may also reach sources of other projects; only those that P itself owns are
    // listed.
    if (S->Project != P)
      continue;
    // Whatever is neither Spec nor Impl prints as "sep". A source that belongs to no unit prints
    // "-" in place of the unit name.
    const char *K = S->Kind == Source_Kind::Spec ? "spec" : S->Kind == Source_Kind::Impl ? "body" : "sep";
    V.push_back(Text(S->File) + ":" + K + ":" + (S->Unit ? Text(S->Unit->Name) : "-"));
  }
  // Sorting makes the result independent of the order in which the directory was read. Bodies come
  // before specs of the same stem, since ".adb" sorts before ".ads".
  std::sort(V.begin(), V.end());
  std::string Out;
  for (const std::string &S : V)
    Out += S + " ";
  return Out;
}

TEST(NmscSources, OnlyRegularFilesWithOneLineNamesAreSources) {
  const std::string D = Scratch() + "reg/src/";
  fs::remove_all(Scratch() + "reg");
  // This creates the source directory and, inside it, a directory whose name ends like a spec, so
  // a test of the name alone would take it for a source.
  fs::create_directories(D + "dir.ads");
  // The name with the line feed ends in ".c", which the project gives to C bodies, so only the
  // line feed keeps it out. For "x.h" neither the project nor the configuration assigns the
  // suffix. "Upper.ads" is missing from the expected list as well.
  for (const char *F : {"foo.ads", "foo.adb", "bar-baz.adb", "Upper.ads", "x.h", "a\nb.c"})
    std::ofstream(D + F) << "package X is end X;\n";
  // Opening a FIFO for reading blocks until a writer appears, so a search that opened this entry
  // instead of checking its type would hang.
  ASSERT_EQ(::mkfifo((D + "fifo.adb").c_str(), 0600), 0);
  Write("reg/p.vqo", "project P is\n"
                     "   for Source_Dirs use (\"src\");\n"
                     "   for Languages use (\"ada\", \"c\");\n"
                     "   package Naming is\n"
                     "      for Body_Suffix (\"c\") use \".c\";\n"
                     "   end Naming;\n"
                     "end P;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("reg/p.vqo"));
  Process(R);
  EXPECT_EQ(Sources_Of(R, R.Project), "bar-baz.adb:body:bar.baz foo.adb:body:foo foo.ads:spec:foo ");
  EXPECT_NE(Messages().find("1:9: file name \"a\\nb.c\" holds a line feed or a carriage return "
                            "and cannot be a source"),
            std::string::npos)
      << Messages();
}

// The units that file names give in a directory of many units, each as
// spec and body, and under two unit-based naming schemes whose suffixes
// differ: the scheme of the ".ads" and ".adb" files reads "a__b" as the
// unit a.b (and "b__b" as none), the other finds no unit in either stem,
// whichever file the directory lists first; reserved words and malformed names are no units
// under either.
TEST(NmscSources, UnitsOfTheFilesOfOneDirectory) {
  // Files left by an earlier run would be found as sources too, so the directory starts out empty.
  fs::remove_all(Scratch() + "units");
  std::vector<std::string> Expected;
  for (int I = 0; I < 700; ++I) {
    // 7919 and 1000 have no common factor, so the 700 tags are all different, and they come in
    // scattered order: 0, 919, 838 and so on. The largest product, 699 * 7919, still fits in an
    // int.
    const std::string Tag = std::to_string(I * 7919 % 1000);
    for (const char *Suffix : {".ads", ".adb"})
      Write("units/src/u" + Tag + Suffix, "");
    for (const char *Suffix : {".os", ".ob"})
      Write("units/src/v" + Tag + Suffix, "");
    // The tag is added on both sides, as file stem and as unit name: tag 919 gives
    // "u919.adb:body:u919".
    for (const char *Kind : {".adb:body:u", ".ads:spec:u"})
      Expected.push_back("u" + Tag + Kind + Tag);
    for (const char *Kind : {".ob:body:v", ".os:spec:v"})
      Expected.push_back("v" + Tag + Kind + Tag);
  }
  // Each letter gets four files, which makes 104 in all, but only eight of them are expected as
  // sources: the ".ads" and ".adb" files of a, g, i and s.
  for (char C = 'a'; C <= 'z'; ++C) {
    const std::string Stem = std::string(1, C) + "__b";
    for (const char *Suffix : {".ads", ".adb", ".os", ".ob"})
      Write("units/src/" + Stem + Suffix, "");
    // For these four first letters the double underscore stands for the dot, so "a__b.adb" is the
    // body of a.b. For the other letters the stem is no valid unit name.
    if (C == 'a' || C == 'g' || C == 'i' || C == 's') {
      Expected.push_back(Stem + ".adb:body:" + C + ".b");
      Expected.push_back(Stem + ".ads:spec:" + C + ".b");
    }
  }
  // Only the last of these names a unit: with "-" read as the dot, "x-y-z" becomes x.y.z. The
  // others fail on the reserved word body, an empty part after the dash, trailing underscores or a
  // leading digit.
  for (const char *F : {"body.ads", "body.os", "x.body.adb", "x-body.adb", "x-.ads", "x__.os",
                        "1x.adb", "x-y-z.ads"})
    Write(std::string("units/src/") + F, "");
  Expected.push_back("x-y-z.ads:spec:x.y.z");
  // Sources_Of sorts the same kind of strings in the same way, so the two lists can be compared as
  // one string.
  std::sort(Expected.begin(), Expected.end());
  std::string Want;
  for (const std::string &S : Expected)
    Want += S + " ";
  // Only the language other is configured here. The suffixes, kind and driver of ada are added
  // later to these same Naming and Compiler packages by the default configuration, which leaves
  // the entries for other alone.
  Write("units/p.vqo", "project P is\n"
                       "   for Source_Dirs use (\"src\");\n"
                       "   for Languages use (\"ada\", \"other\");\n"
                       "   package Naming is\n"
                       "      for Spec_Suffix (\"other\") use \".os\";\n"
                       "      for Body_Suffix (\"other\") use \".ob\";\n"
                       "   end Naming;\n"
                       "   package Compiler is\n"
                       "      for Language_Kind (\"other\") use \"unit_based\";\n"
                       "      for Driver (\"other\") use \"oc\";\n"
                       "   end Compiler;\n"
                       "end P;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("units/p.vqo"));
  Process(R);
  EXPECT_EQ(Sources_Of(R, R.Project), Want);
  // Files such as "a__b.ads" and "a__b.os" share a stem, but only one scheme finds a unit in it,
  // so no unit may be reported twice.
  EXPECT_EQ(Messages().find("duplicate"), std::string::npos) << Messages();
}

// The object, dependency and switches names of a source follow its own
// file name, whether or not the other part of its unit has the same stem.
TEST(NmscSources, DerivedNamesFollowEachFileName) {
  fs::remove_all(Scratch() + "drv");
  for (const char *F : {"src/pkg.ads", "src/pkg.adb", "src/q.ads", "src/q_impl.ada"})
    Write(std::string("drv/") + F, "");
  // The suffix ".ada" belongs to no naming scheme here, so q_impl.ada is a source only through
  // this exception, which makes it the body of q.
  Write("drv/p.vqo", "project P is\n"
                     "   for Source_Dirs use (\"src\");\n"
                     "   package Naming is\n"
                     "      for Body (\"q\") use \"q_impl.ada\";\n"
                     "   end Naming;\n"
                     "end P;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("drv/p.vqo"));
  Process(R);
  std::vector<std::string> V;
  for (Source_Iterator It = For_Each_Source(R.Tree, R.Project); Element(It) != No_Source;
       Next(It)) {
    const Source_Id S = Element(It);
    V.push_back(Text(S->File) + ":" + Text(S->Object) + ":" + Text(S->Dep_Name) + ":" +
                Text(Switches_Of(S)));
  }
  std::sort(V.begin(), V.end());
  // Both parts of pkg share pkg.o because their stems agree. The spec of q keeps q.o although the
  // body of the same unit has q_impl.o.
  EXPECT_EQ(V, (std::vector<std::string>{"pkg.adb:pkg.o:pkg.ali:pkg.cswi",
                                         "pkg.ads:pkg.o:pkg.ali:pkg.cswi",
                                         "q.ads:q.o:q.ali:q.cswi",
                                         "q_impl.ada:q_impl.o:q_impl.ali:q_impl.cswi"}));
}

TEST(NmscSources, ListedSourcesExceptionsAndDuplicates) {
  fs::remove_all(Scratch() + "lst");
  Write("lst/src/a/dup.ads", "");
  Write("lst/src/b/dup.ads", "");
  Write("lst/src/one.ads", "");
  Write("lst/src/body_of_u.ada", "");
  // The "**" makes the search go below src, so both copies of dup.ads are met. Each listed file
  // stands on a line of its own, so the line of a message tells which entry it is about.
  Write("lst/p.vqo", "project P is\n"
                     "   for Source_Dirs use (\"src/**\");\n"
                     "   for Source_Files use\n"
                     "     (\"one.ads\",\n"
                     "      \"dup.ads\",\n"
                     "      \"gone.ads\",\n"
                     "      \"body_of_u.ada\");\n"
                     "   package Naming is\n"
                     "      for Body (\"u\") use \"body_of_u.ada\";\n"
                     "      for Spec (\"v\") use \"v_spec.ada\";\n"
                     "   end Naming;\n"
                     "end P;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("lst/p.vqo"));
  Process(R);
  // One dup.ads stays a source in spite of the error about its two places.
  EXPECT_EQ(Sources_Of(R, R.Project),
            "body_of_u.ada:body:u dup.ads:spec:dup one.ads:spec:one ");
  const std::string M = Messages();
  EXPECT_NE(M.find("5:7: \"dup.ads\" is found in several source directories"), std::string::npos)
      << M;
  EXPECT_NE(M.find("6:7: source file \"gone.ads\" not found"), std::string::npos) << M;
  // The place is the file name in the exception for unit v. There are two blanks after the colon
  // because Messages adds "warning: " and the text itself starts with a blank.
  EXPECT_NE(M.find("10:26: warning:  unknown source file \"v_spec.ada\""), std::string::npos) << M;
}

TEST(NmscSources, ExcludedSourcesAndMissingLanguages) {
  fs::remove_all(Scratch() + "exc");
  Write("exc/src/keep.ads", "");
  Write("exc/src/drop.ads", "");
  Write("exc/list.txt", "-- comment\n\ndrop.ads\nnowhere.ads\n");
  Write("exc/p.vqo", "project P is\n"
                     "   for Source_Dirs use (\"src\");\n"
                     "   for Excluded_Source_List_File use \"list.txt\";\n"
                     "end P;\n");
  Write("exc/q.vqo", "project Q is\n"
                     "   for Languages use (\"ada\", \"c\");\n"
                     "   for Source_Dirs use (\"empty\");\n"
                     "end Q;\n");
  // The directory exists but is empty, so the run for Q is about missing sources and not about a
  // missing directory.
  fs::create_directories(Scratch() + "exc/empty");
  {
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("exc/p.vqo"));
    Process(R);
    // An excluded source keeps its record in the table and is marked by flags, so code that looks
    // up a file name must test them.
    const Source_Id Drop = R.Tree->Source_Files_HT.Get(N("drop.ads"));
    ASSERT_NE(Drop, No_Source);
    EXPECT_TRUE(Drop->Locally_Removed);
    EXPECT_TRUE(Drop->Suppressed);
    // The position in front is that of "list.txt" in the project file; the position inside the
    // list follows in the text.
    EXPECT_NE(Messages().find("3:38: in list.txt:4: unknown file \"nowhere.ads\""),
              std::string::npos)
        << Messages();
  }
  {
    Nmsc_Test::Run R;
    // This has to be set before Process, which passes the flags on to the check.
    R.Flags.When_No_Sources = Error_Warning::Warning;
    ASSERT_TRUE(R.Load("exc/q.vqo"));
    Process(R);
    const std::string M = Messages();
    EXPECT_NE(M.find("warning: there are no ada sources in this project"), std::string::npos) << M;
  }
}

TEST(NmscSources, ExtendingProjectsReplaceAndUnrelatedOnesClash) {
  fs::remove_all(Scratch() + "ext");
  // The unit u exists in the extended and the extending project, where the newer one replaces it.
  // The unit w exists in base and in the merely imported other, where neither may replace the
  // other.
  Write("ext/base/u.ads", "");
  Write("ext/base/w.ads", "");
  Write("ext/new/u.ads", "");
  Write("ext/other/w.ads", "");
  Write("ext/base/base.vqo", "project Base is\nend Base;\n");
  Write("ext/other/other.vqo", "project Other is\nend Other;\n");
  Write("ext/new/ext.vqo", "with \"../other/other.vqo\";\n"
                           "project Ext extends \"../base/base.vqo\" is\nend Ext;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("ext/new/ext.vqo"));
  Process(R);
  const Unit_Index U = R.Tree->Units_HT.Get(N("u"));
  ASSERT_NE(U, No_Unit_Index);
  EXPECT_EQ(U->File_Name(Source_Kind::Spec)->Project, R.Find("ext"));
  // Both files are called u.ads. The table gives one source for the name and Next_With_File_Name
  // links the rest, so the loop walks on to the one of base. It stops at No_Source if there is
  // none, and the assertion then fails before Old is used.
  Source_Id Old = R.Tree->Source_Files_HT.Get(N("u.ads"));
  while (Old != No_Source && Old->Project != R.Find("base"))
    Old = Old->Next_With_File_Name;
  ASSERT_NE(Old, No_Source);
  EXPECT_EQ(Old->Replaced_By, U->File_Name(Source_Kind::Spec));
  const std::string M = Messages();
  EXPECT_NE(M.find("unit \"w\" cannot belong to several projects"), std::string::npos) << M;
  // The two leading blanks mark a follow-up line of the clash, which names one of the projects and
  // the full path of its file.
  EXPECT_NE(M.find("  project \"base\", \"" + Scratch() + "ext/base/w.ads\""), std::string::npos)
      << M;
}

TEST(NmscSources, InterfacesAndStandAloneAttributes) {
  fs::remove_all(Scratch() + "itf");
  Write("itf/i.ads", "");
  Write("itf/i.adb", "");
  Write("itf/j.ads", "");
  Write("itf/p.vqo", "project P is\n"
                     "   for Interfaces use (\"i.ads\", \"nope.ads\");\n"
                     "end P;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("itf/p.vqo"));
  Process(R);
  const Source_Id I_Spec = R.Tree->Source_Files_HT.Get(N("i.ads"));
  const Source_Id I_Body = R.Tree->Source_Files_HT.Get(N("i.adb"));
  const Source_Id J = R.Tree->Source_Files_HT.Get(N("j.ads"));
  // The pointers are checked with ASSERT because the lines below dereference them.
  ASSERT_TRUE(I_Spec && I_Body && J);
  // Only i.ads is listed, but the interface covers the whole unit, so its body is marked as well,
  // while j stays outside.
  EXPECT_TRUE(I_Spec->In_Interfaces && I_Body->In_Interfaces);
  EXPECT_FALSE(J->In_Interfaces);
  EXPECT_TRUE(R.Project->Interfaces_Defined);
  ASSERT_NE(R.Project->Lib_Interface_ALIs, Nil_String);
  // The list holds the dependency file name of the interface unit, derived from i.ads, and not the
  // source name that was declared.
  EXPECT_EQ(Text(R.Tree->Shared->String_Elements[R.Project->Lib_Interface_ALIs].Value), "i.ali");
  EXPECT_NE(Messages().find("2:33: \"nope.ads\" cannot be an interface of project \"p\" as it is "
                            "not one of its sources"),
            std::string::npos)
      << Messages();
}

TEST(NmscSources, AggregatesCheckTheirProjectsOnly) {
  fs::remove_all(Scratch() + "agx");
  Write("agx/a/a.vqo", "project A is\n   for Externally_Built use \"false\";\nend A;\n");
  Write("agx/g.vqo", "aggregate project G is\n"
                     "   for Project_Files use (\"a/a.vqo\");\n"
                     "end G;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("agx/g.vqo"));
  Process(R);
  // The project appears as its file spells it, "A", whereas the clash message of the extension
  // test gives the lower-case name "base".
  EXPECT_NE(Messages().find("2:29: cannot aggregate externally built project \"A\""),
            std::string::npos)
      << Messages();
}

TEST(NmscSources, SourceInfoFileWrittenAndTrustedWhileUnchanged) {
  fs::remove_all(Scratch() + "sif");
  Write("sif/src/k.ads", "");
  Write("sif/src/k.adb", "");
  Write("sif/p.vqo", "project P is\n   for Source_Dirs use (\"src\");\nend P;\n");
  const std::string Info = Scratch() + "sif/sources.txt";
  {
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("sif/p.vqo"));
    // The file name must be set before the read. No such file exists on this first run, so Process
    // searches the directories, and only then is there something to write.
    R.Tree->Source_Info_File_Name = std::make_shared<std::string>(Info);
    Source_Info::Read_Source_Info_File(R.Tree);
    EXPECT_FALSE(R.Tree->Source_Info_File_Exists);
    Process(R);
    Source_Info::Write_Source_Info_File(R.Tree);
  }
  std::string Text_Written;
  {
    std::ifstream In(Info);
    Text_Written.assign(std::istreambuf_iterator<char>(In), {});
  }
  // A record is the project, the language, the kind and the path on a line each, then optional
  // lines such as "U=k" for the unit, closed by an empty line.
  EXPECT_NE(Text_Written.find("p\nada\nSPEC\n" + Scratch() + "sif/src/k.ads\nU=k\n\n"),
            std::string::npos)
      << Text_Written;
  {
    // Read back: the sources come from the file, the directory is not read.
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("sif/p.vqo"));
    R.Tree->Source_Info_File_Name = std::make_shared<std::string>(Info);
    Source_Info::Read_Source_Info_File(R.Tree);
    ASSERT_TRUE(R.Tree->Source_Info_File_Exists);
    // With k.adb gone a directory search could find only the spec, so the body in the result
    // proves that the records were used. The move comes after the read, because that is when a
    // changed directory is noticed.
    fs::rename(Scratch() + "sif/src/k.adb", Scratch() + "sif/k.adb.away");
    Process(R);
    EXPECT_EQ(Sources_Of(R, R.Project), "k.adb:body:k k.ads:spec:k ");
    // The blocks below expect the directory to match the written file again.
    fs::rename(Scratch() + "sif/k.adb.away", Scratch() + "sif/src/k.adb");
  }
  {
    // What a build writes beside the sources leaves the cache trusted.
    for (const char *Product : {"sif/src/k.o", "sif/src/k.ali", "sif/src/b~k.adb", "sif/src/b~k.ads",
                                "sif/src/k", "sif/src/sources.txt"})
      Write(Product, "x");
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("sif/p.vqo"));
    R.Tree->Source_Info_File_Name = std::make_shared<std::string>(Info);
    Source_Info::Read_Source_Info_File(R.Tree);
    EXPECT_TRUE(R.Tree->Source_Info_File_Exists);
  }
  {
    // A new file in a source directory: the cache is stale.
    Write("sif/src/n.ads", "");
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("sif/p.vqo"));
    R.Tree->Source_Info_File_Name = std::make_shared<std::string>(Info);
    Source_Info::Read_Source_Info_File(R.Tree);
    // The recorded list lacks n.ads, so trusting it would hide a source; the next Process has to
    // search again.
    EXPECT_FALSE(R.Tree->Source_Info_File_Exists);
  }
}

TEST(NmscSources, SourceInfoFileFormat) {
  // Good means that the reader reports no errors. Line ends may be LF, CR LF or a lone CR. Errors
  // are a record without its closing empty line, an unknown kind such as BODY, an option without
  // "=", an empty path after "P=", and values such as "X" for N or "z" for I.
  struct Case {
    const char *Text;
    bool Good;
  } Cases[] = {
      {"p\r\nada\r\nSPEC\r\n/x/a.ads\r\nU=a\r\n\r\n", true},
      {"p\rada\rSPEC\r/x/a.ads\rU=a\r\r", true},
      {"p\r\nada\r\nSPEC\r\n/x/a.ads\r\nU\r\n\r\n", false},
      {"p\nada\nSEP\n/x/a.adb\nI=2\n\n", true},
      {"p\nada\nSPEC\n/x/a.ads", false},
      {"p\nada\nBODY\n/x/a.ads\n\n", false},
      {"p\nada\nSPEC\n/x/a.ads\nP=\n\n", false},
      {"p\nada\nSPEC\n/x/a.ads\nN=X\n\n", false},
      {"p\nada\nSPEC\n/x/a.ads\nI=z\n\n", false},
  };
  // A line of 4096 characters fills the reader's buffer: its line end
  // reads as the empty line that ends the record; one character more is
  // read as a line of its own.
  const std::string Long_Path = "/" + std::string(4095, 'a');
  // There is just one line end after the path here, which is enough at exactly this length. In the
  // longer text the left-over "b" stands where an option line is expected, hence the error.
  const std::string Exactly_4096 = "p\nada\nSPEC\n" + Long_Path + "\n";
  const std::string Longer = "p\nada\nSPEC\n" + Long_Path + "b\n\n";
  const std::string Info = Scratch() + "fmt.txt";
  std::vector<Case> All(std::begin(Cases), std::end(Cases));
  // The cases hold plain pointers into these two strings, which must therefore stay alive and
  // unchanged until the loop is done.
  All.push_back({Exactly_4096.c_str(), true});
  All.push_back({Longer.c_str(), false});
  for (const Case &C : All) {
    // Binary mode keeps the line ends as given on every platform. The temporary stream closes at
    // the end of the statement, so the file is complete before it is read.
    std::ofstream(Info, std::ios::binary) << C.Text;
    Nmsc_Test::Run R;
    Project_Tree_Ref T = R.Tree;
    T->Source_Info_File_Name = std::make_shared<std::string>(Info);
    // The reader reports format errors on standard output, so only its call is captured.
    testing::internal::CaptureStdout();
    Source_Info::Read_Source_Info_File(T);
    const std::string Out = testing::internal::GetCapturedStdout();
    // No stamps vouch for these files: a good one is still not trusted.
    EXPECT_FALSE(T->Source_Info_File_Exists) << C.Text;
    // The comparison works both ways: a bad text must be reported and a good one must not.
    EXPECT_EQ(Out.find("errors in source info file \"" + Info + "\"") != std::string::npos, !C.Good)
        << C.Text << "\n" << Out;
  }
}

} // namespace
