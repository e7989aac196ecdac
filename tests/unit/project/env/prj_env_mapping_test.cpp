// Mapping files for the compiler and the in-memory map of a project tree:
// the entries of a closure, which sources are left out or marked removed,
// the order of the projects, and the reading back with the toolset's own
// mapping-file reader.

#include <string>
#include <vector>

#include "prj_env_files_support.hpp"

namespace {

using namespace Env_Test;
using Prj::Project_Id;
using Prj::Source_Kind;
using Strings = std::vector<std::string>;

// Checks the entries a project closure yields, both as a mapping file and as the in-memory map,
// and looks them up again through Fmap. Mapping_Of creates the file, checks where and how it was
// made and returns its text, while Last_Path keeps its name for Fmap::Initialize. An entry with a
// unit is three lines: the unit name with its suffix, the file name and the path. The Fmap tables
// outlive a single test, so the base TearDown empties them.
class Mapping : public Env_Files_Test {
protected:
  // The mapping file of P for Ada, checked to be a new, private, recorded
  // temporary file.
  std::string Mapping_Of(Model &M, Project_Id P, const char *Language = "ada") {
    // Starts as No_Path so that the check after the call proves a name was stored.
    Types::Path_Name_Type Name = Types::No_Path;
    Prj::Env::Create_Mapping_File(P, N(Language), M.Tree, Name);
    EXPECT_NE(Name, Types::No_Path);
    const std::string Path = Text(Name);
    EXPECT_EQ(fs::path(Path).parent_path(), Root / "tmp");
    EXPECT_EQ(Mode_Of(Path), 0600u);
    // Files from earlier calls stay recorded, so the new one is looked for at the end; the
    // emptiness test guards back().
    const Strings R = Recorded(M);
    EXPECT_TRUE(!R.empty() && R.back() == Path);
    Last_Path = Path;
    return Read(Path);
  }
  static std::string Lines(const Strings &L) {
    std::string R;
    for (const std::string &S : L)
      R += S + "\n";
    return R;
  }
  std::string Last_Path;
};

TEST_F(Mapping, SpecBodyAndSubunitOfAUnitAreThreeLinesEach) {
  Model M;
  const Project_Id P = M.Project("p");
  const Prj::Language_Ptr L = Ada(P);
  Spec_And_Body(M, P, L, "pkg");
  // A subunit has its own kind but is written with the %b suffix of a body, under its full name
  // pkg.sub.
  M.Unit("pkg.sub", M.Source(P, L, "pkg-sub.adb", Source_Kind::Sep));
  const std::string Dir = Text(P->Path.Name);
  EXPECT_EQ(Mapping_Of(M, P),
            Lines({"pkg%s", "pkg.ads", Dir + "/pkg.ads#0", "pkg%b", "pkg.adb", Dir + "/pkg.adb#0",
                   "pkg.sub%b", "pkg-sub.adb", Dir + "/pkg-sub.adb#0"}));

  // The toolset's reader takes every entry back.
  Fmap::Initialize(Last_Path);
  EXPECT_EQ(Fmap::Mapped_File_Name(N("pkg%s")), F("pkg.ads"));
  EXPECT_EQ(Fmap::Mapped_File_Name(N("pkg%b")), F("pkg.adb"));
  EXPECT_EQ(Fmap::Mapped_File_Name(N("pkg.sub%b")), F("pkg-sub.adb"));
  // The path comes back exactly as the model stored it, with #0 still part of the text.
  EXPECT_EQ(Fmap::Mapped_Path_Name(F("pkg-sub.adb")), N(Dir + "/pkg-sub.adb#0"));
}

TEST_F(Mapping, WhichSourcesAreWrittenAndHow) {
  Model M;
  const Project_Id P = M.Project("p");
  const Prj::Language_Ptr L = Ada(P);
  const Prj::Source_Id Removed = M.Source(P, L, "removed.adb");
  M.Unit("removed", Removed);
  // Still written, but with "/" in place of its path.
  Removed->Locally_Removed = true;
  const Prj::Source_Id Suppressed = M.Source(P, L, "suppressed.adb");
  M.Unit("suppressed", Suppressed);
  // Leaves the source out of the file altogether, unlike a local removal.
  Suppressed->Suppressed = true;
  M.Source(P, L, "no_unit.adb"); // unit based, without a unit
  const Prj::Source_Id No_Path = M.Source(P, L, "no_path.adb");
  M.Unit("no_path", No_Path);
  // Without a path there is no third line to write, and the whole entry is dropped.
  No_Path->Path = Prj::No_Path_Information;
  const Prj::Source_Id Accented = M.Source(P, L, "cafe.adb");
  // The byte E9 in the unit name is written as U and its two hex digits, so caf\xe9 becomes
  // cafUe9; the file name is plain.
  M.Unit("caf\xe9", Accented);
  // A file-based language: two lines, or three with a unit and its
  // mapping suffixes.
  const Prj::Language_Ptr C = Model::Language(P, "c");
  // The spec suffix is not set, so y.c is listed under y%c and y.h under a bare y.
  C->Config.Mapping_Body_Suffix = F("%c");
  M.Source(P, C, "x.c");
  M.Unit("y", M.Source(P, C, "y.c"));
  const Prj::Source_Id H = M.Source(P, C, "y.h", Source_Kind::Spec);
  M.Unit("y", H);
  const std::string Dir = Text(P->Path.Name);
  EXPECT_EQ(Mapping_Of(M, P),
            Lines({"removed%b", "removed.adb", "/", "cafUe9%b", "cafe.adb", Dir + "/cafe.adb#0"}));
  // x.c has no unit and gives two lines, while no_unit.adb of the unit-based language gives none.
  EXPECT_EQ(Mapping_Of(M, P, "c"), Lines({"x.c", Dir + "/x.c#0", "y%c", "y.c", Dir + "/y.c#0", "y",
                                          "y.h", Dir + "/y.h#0"}));

  // A removed source is refused by the reader.
  Mapping_Of(M, P);
  // Last_Path names the Ada file again thanks to the call just before; after the C mapping it
  // named that one.
  Fmap::Initialize(Last_Path);
  // The "/" line comes back as Error_File_Name, which marks the file as removed and not merely
  // unknown.
  EXPECT_EQ(Fmap::Mapped_Path_Name(F("removed.adb")), Types::Error_File_Name);
  EXPECT_EQ(Fmap::Mapped_File_Name(N("cafUe9%b")), F("cafe.adb"));
}

TEST_F(Mapping, ExtendingProjectsComeFirstReplacedSourcesAreLeftOutSharedImportsOnce) {
  Model M;
  const Project_Id X = M.Project("x"); // extends B, imports S
  const Project_Id B = M.Project("b"); // imports S
  const Project_Id S = M.Project("s");
  const Project_Id U = M.Project("u"); // not in the closure
  Model::Extend(X, B);
  Model::Import(X, S);
  Model::Import(B, S);
  const Prj::Source_Id Old = M.Source(B, Ada(B), "a.adb");
  M.Unit("a", Old);
  const Prj::Source_Id New = M.Source(X, Ada(X), "a.adb");
  M.Unit("a", New);
  // The link makes B's a.adb drop out; both sources must exist before it can be set.
  Old->Replaced_By = New;
  // Ada(B) has already made B's language, so it is taken from the project's list here.
  M.Unit("kept", M.Source(B, B->Languages, "kept.adb"));
  M.Unit("shared", M.Source(S, Ada(S), "shared.adb"));
  M.Unit("other", M.Source(U, Ada(U), "other.adb"));
  // X comes before the B it extends, S appears once although X and B both import it, and U is
  // absent because nothing in the closure leads to it.
  EXPECT_EQ(Mapping_Of(M, X),
            Lines({"a%b", "a.adb", "/prj/x.vqo/a.adb#0", "kept%b", "kept.adb",
                   "/prj/b.vqo/kept.adb#0", "shared%b", "shared.adb", "/prj/s.vqo/shared.adb#0"}));
}

TEST_F(Mapping, AnEmptyClosureGivesAnEmptyFileAndALongOneIsWrittenWhole) {
  Model M;
  const Project_Id P = M.Project("p");
  // A language without sources, and not the one asked for, so there is nothing to write.
  Model::Language(P, "c");
  EXPECT_EQ(Mapping_Of(M, P), "");
  const std::string First = Last_Path;
  const Project_Id Q = M.Project("q");
  const Prj::Language_Ptr L = Ada(Q);
  Strings Expected;
  // 200 specs of three lines each make 600 lines, expected in the order they were added.
  for (int J = 0; J < 200; ++J) {
    const std::string U = "unit_number_" + std::to_string(J);
    M.Unit(U, M.Source(Q, L, U + ".ads", Source_Kind::Spec));
    Expected.insert(Expected.end(), {U + "%s", U + ".ads", "/prj/q.vqo/" + U + ".ads#0"});
  }
  EXPECT_EQ(Mapping_Of(M, Q), Lines(Expected));
  EXPECT_NE(Last_Path, First); // a new file on every call
}

TEST_F(Mapping, TheInMemoryMapKnowsUnitsFilesAndRemovedFiles) {
  Model M;
  const Project_Id P = M.Project("p");
  const Prj::Language_Ptr L = Ada(P);
  Spec_And_Body(M, P, L, "pkg");
  const Prj::Source_Id Gone = M.Source(P, L, "gone.adb");
  M.Unit("gone", Gone);
  Gone->Locally_Removed = true;
  const Prj::Source_Id Both = M.Source(P, L, "both.adb");
  M.Unit("both", Both);
  // With both marks set, suppression wins: the path is kept, whereas gone.adb with the removal
  // mark alone is refused.
  Both->Locally_Removed = Both->Suppressed = true;
  M.Source(P, L, "nounit.adb");
  M.Unit("caf\xe9", M.Source(P, L, "cafe.adb"));
  // Planted beforehand to show that Create_Mapping clears old entries before it fills the map.
  Fmap::Add_To_File_Map(N("stale%b"), F("stale.adb"), N("/old/stale.adb"));
  Prj::Env::Create_Mapping(M.Tree);
  EXPECT_EQ(Fmap::Mapped_File_Name(N("stale%b")), Types::No_File);
  EXPECT_EQ(Fmap::Mapped_File_Name(N("pkg%s")), F("pkg.ads"));
  EXPECT_EQ(Fmap::Mapped_File_Name(N("pkg%b")), F("pkg.adb"));
  EXPECT_EQ(Fmap::Mapped_Path_Name(F("pkg.adb")), N("/prj/p.vqo/pkg.adb#0"));
  EXPECT_EQ(Fmap::Mapped_Path_Name(F("gone.adb")), Types::Error_File_Name);
  EXPECT_EQ(Fmap::Mapped_Path_Name(F("both.adb")), N("/prj/p.vqo/both.adb#0"));
  // No_File means the map does not know the file, since a source without a unit is not entered.
  EXPECT_EQ(Fmap::Mapped_Path_Name(F("nounit.adb")), Types::No_File);
  EXPECT_EQ(Fmap::Mapped_File_Name(N("cafUe9%b")), F("cafe.adb")); // as the mapping file has it
}

TEST_F(Mapping, TracesFollowTheProjectVerbosity) {
  Model M;
  const Project_Id P = M.Project("p");
  M.Unit("p", M.Source(P, Ada(P), "p.adb"));
  Prj::Current_Verbosity = Prj::Verbosity::Medium;
  // Reading the captured text ends a capture, so each of the two runs starts its own.
  testing::internal::CaptureStderr();
  Mapping_Of(M, P);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Add mapping for project \"p\"\nDone create mapping file\n");
  Prj::Current_Verbosity = Prj::Verbosity::High;
  testing::internal::CaptureStderr();
  Mapping_Of(M, P);
  const std::string Err = testing::internal::GetCapturedStderr();
  // Searched for in parts, since high verbosity writes more than the two lines compared whole
  // above.
  EXPECT_NE(Err.find("Create mapping file for \"Tree [p]\"\n"), std::string::npos) << Err;
  EXPECT_NE(Err.find("\n  p%b\n  p.adb\n"), std::string::npos) << Err;
  // The level must be back at the 0 that SetUp gave it once the traced call is done.
  EXPECT_EQ(Prj::Debug_Level, 0);
}

} // namespace
