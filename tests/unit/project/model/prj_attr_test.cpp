// The attribute table of project files: every predefined package and
// attribute with its properties, the lookups, and the registration of more
// by tools and by the parser.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/namet.hpp"
#include "paths/osint.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_attr.hpp"
#include "project/model/prj_com.hpp"

namespace {

using namespace Prj::Attr;
using D = Prj::Attribute_Default_Value;
using K = Attribute_Kind;
using V = Prj::Variable_Kind;

// Unscoped on purpose of brevity: the rows can say plain S or L. Check_Predefined_Table turns S
// into V::Single and any other value into V::List, so a third column value would be compared as a
// list unless that test is extended.
enum Value_Column { S, L };
// A row holds one of these values, and the table check compares three separate properties against
// it. Ro, for example, demands that Is_Read_Only is true and that Optional_Index_Of and
// Others_Allowed_For are both false.
enum Flags_Column { No, Ro, Ot, Oi }; // none, read-only, others, optional index

// One expected attribute. The rows have to stand in the order of their ids and be grouped by
// package in the order of Packages, because Check_Predefined_Table walks them once with a single
// cursor and never goes back.
struct Row {
  // The position in the attribute table, counted from 1 across all levels without restarting at a
  // package: project level ends at 66 and naming begins at 67. Inserting a predefined attribute
  // therefore shifts the ids of the rows after it.
  Attribute_Node_Id Id;
  const char *Package; // "" at project level
  const char *Name;
  Value_Column Value;
  // Kind_Of_Index translates the letter. The letters b and c give different kinds depending on
  // whether file names are case sensitive, while -, A and a give the same kind on both sorts of
  // host.
  char Index; // '-' not indexed, else the index letter of the table
  // Independent of the index letter. Row 81 has the letter c, which gives an optional-index kind,
  // yet its flag is Ot, so Optional_Index_Of must be false; row 74 has the plain letter a and the
  // flag Oi, so it must be true.
  Flags_Column Flags;
  D Default;
};

// The predefined table, row by row.
const Row Rows[] = {
    {1, "", "name", S, '-', Ro, D::Read_Only_Value},
    {2, "", "project_dir", S, '-', Ro, D::Read_Only_Value},
    {3, "", "main", L, '-', Oi, D::Empty_Value},
    {4, "", "languages", L, '-', No, D::Empty_Value},
    {5, "", "roots", L, 'b', No, D::Empty_Value},
    {6, "", "externally_built", S, '-', No, D::Empty_Value},
    {7, "", "object_dir", S, '-', No, D::Dot_Value},
    {8, "", "exec_dir", S, '-', No, D::Object_Dir_Value},
    {9, "", "source_dirs", L, '-', No, D::Dot_Value},
    {10, "", "inherit_source_path", L, 'a', No, D::Empty_Value},
    {11, "", "excluded_source_dirs", L, '-', No, D::Empty_Value},
    {12, "", "ignore_source_sub_dirs", L, '-', No, D::Empty_Value},
    {13, "", "source_files", L, '-', No, D::Empty_Value},
    {14, "", "locally_removed_files", L, '-', No, D::Empty_Value},
    {15, "", "excluded_source_files", L, '-', No, D::Empty_Value},
    {16, "", "source_list_file", S, '-', No, D::Empty_Value},
    {17, "", "excluded_source_list_file", S, '-', No, D::Empty_Value},
    {18, "", "interfaces", L, '-', No, D::Empty_Value},
    {19, "", "project_files", L, '-', No, D::Empty_Value},
    {20, "", "project_path", L, '-', No, D::Empty_Value},
    {21, "", "external", S, 'A', No, D::Empty_Value},
    {22, "", "library_dir", S, '-', No, D::Empty_Value},
    {23, "", "library_name", S, '-', No, D::Empty_Value},
    {24, "", "library_kind", S, '-', No, D::Empty_Value},
    {25, "", "library_version", S, '-', No, D::Empty_Value},
    {26, "", "library_interface", L, '-', No, D::Empty_Value},
    {27, "", "library_standalone", S, '-', No, D::Empty_Value},
    {28, "", "library_encapsulated_options", L, '-', No, D::Empty_Value},
    {29, "", "library_encapsulated_supported", S, '-', No, D::Empty_Value},
    {30, "", "library_auto_init", S, '-', No, D::Empty_Value},
    {31, "", "leading_library_options", L, '-', No, D::Empty_Value},
    {32, "", "library_options", L, '-', No, D::Empty_Value},
    {33, "", "library_rpath_options", L, 'a', No, D::Empty_Value},
    {34, "", "library_src_dir", S, '-', No, D::Empty_Value},
    {35, "", "library_ali_dir", S, '-', No, D::Empty_Value},
    {36, "", "library_ruz", S, '-', No, D::Empty_Value},
    {37, "", "library_symbol_file", S, '-', No, D::Empty_Value},
    {38, "", "library_symbol_policy", S, '-', No, D::Empty_Value},
    {39, "", "library_reference_symbol_file", S, '-', No, D::Empty_Value},
    {40, "", "default_language", S, '-', No, D::Empty_Value},
    {41, "", "run_path_option", L, '-', No, D::Empty_Value},
    {42, "", "run_path_origin", S, '-', No, D::Empty_Value},
    {43, "", "separate_run_path_options", S, '-', No, D::Empty_Value},
    {44, "", "toolchain_version", S, 'a', No, D::Empty_Value},
    {45, "", "toolchain_description", S, 'a', No, D::Empty_Value},
    {46, "", "object_generated", S, 'a', No, D::Empty_Value},
    {47, "", "objects_linked", S, 'a', No, D::Empty_Value},
    {48, "", "target", S, '-', No, D::Target_Value},
    {49, "", "runtime", S, 'a', No, D::Runtime_Value},
    {50, "", "library_builder", S, '-', No, D::Empty_Value},
    {51, "", "library_support", S, '-', No, D::Empty_Value},
    {52, "", "archive_builder", L, '-', No, D::Empty_Value},
    {53, "", "archive_builder_append_option", L, '-', No, D::Empty_Value},
    {54, "", "archive_indexer", L, '-', No, D::Empty_Value},
    {55, "", "archive_suffix", S, '-', No, D::Empty_Value},
    {56, "", "library_partial_linker", L, '-', No, D::Empty_Value},
    {57, "", "shared_library_prefix", S, '-', No, D::Empty_Value},
    {58, "", "shared_library_suffix", S, '-', No, D::Empty_Value},
    {59, "", "symbolic_link_supported", S, '-', No, D::Empty_Value},
    {60, "", "library_major_minor_id_supported", S, '-', No, D::Empty_Value},
    {61, "", "library_auto_init_supported", S, '-', No, D::Empty_Value},
    {62, "", "shared_library_minimum_switches", L, '-', No, D::Empty_Value},
    {63, "", "library_version_switches", L, '-', No, D::Empty_Value},
    {64, "", "library_install_name_option", S, '-', No, D::Empty_Value},
    {65, "", "runtime_library_dir", S, 'a', No, D::Empty_Value},
    {66, "", "runtime_source_dir", S, 'a', No, D::Empty_Value},
    {67, "naming", "specification_suffix", S, 'a', No, D::Empty_Value},
    {68, "naming", "spec_suffix", S, 'a', No, D::Empty_Value},
    {69, "naming", "implementation_suffix", S, 'a', No, D::Empty_Value},
    {70, "naming", "body_suffix", S, 'a', No, D::Empty_Value},
    {71, "naming", "separate_suffix", S, '-', No, D::Empty_Value},
    {72, "naming", "casing", S, '-', No, D::Empty_Value},
    {73, "naming", "dot_replacement", S, '-', No, D::Empty_Value},
    {74, "naming", "specification", S, 'a', Oi, D::Empty_Value},
    {75, "naming", "spec", S, 'a', Oi, D::Empty_Value},
    {76, "naming", "implementation", S, 'a', Oi, D::Empty_Value},
    {77, "naming", "body", S, 'a', Oi, D::Empty_Value},
    {78, "naming", "specification_exceptions", L, 'a', No, D::Empty_Value},
    {79, "naming", "implementation_exceptions", L, 'a', No, D::Empty_Value},
    {80, "compiler", "default_switches", L, 'a', No, D::Empty_Value},
    {81, "compiler", "switches", L, 'c', Ot, D::Empty_Value},
    {82, "compiler", "local_configuration_pragmas", S, '-', No, D::Empty_Value},
    {83, "compiler", "local_config_file", S, 'a', No, D::Empty_Value},
    {84, "compiler", "driver", S, 'a', No, D::Empty_Value},
    {85, "compiler", "language_kind", S, 'a', No, D::Empty_Value},
    {86, "compiler", "dependency_kind", S, 'a', No, D::Empty_Value},
    {87, "compiler", "required_switches", L, 'a', No, D::Empty_Value},
    {88, "compiler", "leading_required_switches", L, 'a', No, D::Empty_Value},
    {89, "compiler", "trailing_required_switches", L, 'a', No, D::Empty_Value},
    {90, "compiler", "pic_option", L, 'a', No, D::Empty_Value},
    {91, "compiler", "path_syntax", S, 'a', No, D::Empty_Value},
    {92, "compiler", "source_file_switches", L, 'a', No, D::Empty_Value},
    {93, "compiler", "object_file_suffix", S, 'a', No, D::Empty_Value},
    {94, "compiler", "object_file_switches", L, 'a', No, D::Empty_Value},
    {95, "compiler", "multi_unit_switches", L, 'a', No, D::Empty_Value},
    {96, "compiler", "multi_unit_object_separator", S, 'a', No, D::Empty_Value},
    {97, "compiler", "mapping_file_switches", L, 'a', No, D::Empty_Value},
    {98, "compiler", "mapping_spec_suffix", S, 'a', No, D::Empty_Value},
    {99, "compiler", "mapping_body_suffix", S, 'a', No, D::Empty_Value},
    {100, "compiler", "config_file_switches", L, 'a', No, D::Empty_Value},
    {101, "compiler", "config_body_file_name", S, 'a', No, D::Empty_Value},
    {102, "compiler", "config_body_file_name_index", S, 'a', No, D::Empty_Value},
    {103, "compiler", "config_body_file_name_pattern", S, 'a', No, D::Empty_Value},
    {104, "compiler", "config_spec_file_name", S, 'a', No, D::Empty_Value},
    {105, "compiler", "config_spec_file_name_index", S, 'a', No, D::Empty_Value},
    {106, "compiler", "config_spec_file_name_pattern", S, 'a', No, D::Empty_Value},
    {107, "compiler", "config_file_unique", S, 'a', No, D::Empty_Value},
    {108, "compiler", "dependency_switches", L, 'a', No, D::Empty_Value},
    {109, "compiler", "dependency_driver", L, 'a', No, D::Empty_Value},
    {110, "compiler", "include_switches", L, 'a', No, D::Empty_Value},
    {111, "compiler", "include_path", S, 'a', No, D::Empty_Value},
    {112, "compiler", "include_path_file", S, 'a', No, D::Empty_Value},
    {113, "compiler", "object_path_switches", L, 'a', No, D::Empty_Value},
    {114, "builder", "default_switches", L, 'a', No, D::Empty_Value},
    {115, "builder", "switches", L, 'c', Ot, D::Empty_Value},
    {116, "builder", "global_compilation_switches", L, 'c', No, D::Empty_Value},
    {117, "builder", "executable", S, 'c', No, D::Empty_Value},
    {118, "builder", "executable_suffix", S, '-', No, D::Empty_Value},
    {119, "builder", "global_configuration_pragmas", S, '-', No, D::Empty_Value},
    {120, "builder", "global_config_file", S, 'a', No, D::Empty_Value},
    {121, "zorvls", "switches", L, '-', No, D::Empty_Value},
    {122, "binder", "default_switches", L, 'a', No, D::Empty_Value},
    {123, "binder", "switches", L, 'c', Ot, D::Empty_Value},
    {124, "binder", "driver", S, 'a', No, D::Empty_Value},
    {125, "binder", "required_switches", L, 'a', No, D::Empty_Value},
    {126, "binder", "prefix", S, 'a', No, D::Empty_Value},
    {127, "binder", "objects_path", S, 'a', No, D::Empty_Value},
    {128, "binder", "objects_path_file", S, 'a', No, D::Empty_Value},
    {129, "linker", "required_switches", L, '-', No, D::Empty_Value},
    {130, "linker", "default_switches", L, 'a', No, D::Empty_Value},
    {131, "linker", "leading_switches", L, 'c', Ot, D::Empty_Value},
    {132, "linker", "switches", L, 'c', Ot, D::Empty_Value},
    {133, "linker", "trailing_switches", L, 'c', Ot, D::Empty_Value},
    {134, "linker", "linker_options", L, '-', No, D::Empty_Value},
    {135, "linker", "map_file_option", S, '-', No, D::Empty_Value},
    {136, "linker", "driver", S, '-', No, D::Empty_Value},
    {137, "linker", "max_command_line_length", S, '-', No, D::Empty_Value},
    {138, "linker", "response_file_format", S, '-', No, D::Empty_Value},
    {139, "linker", "response_file_switches", L, '-', No, D::Empty_Value},
    {140, "clean", "switches", L, '-', No, D::Empty_Value},
    {141, "clean", "source_artifact_extensions", L, 'a', No, D::Empty_Value},
    {142, "clean", "object_artifact_extensions", L, 'a', No, D::Empty_Value},
    {143, "clean", "artifacts_in_exec_dir", L, '-', No, D::Empty_Value},
    {144, "clean", "artifacts_in_object_dir", L, '-', No, D::Empty_Value},
    {145, "cross_reference", "default_switches", L, 'a', No, D::Empty_Value},
    {146, "cross_reference", "switches", L, 'b', Ot, D::Empty_Value},
    {147, "finder", "default_switches", L, 'a', No, D::Empty_Value},
    {148, "finder", "switches", L, 'b', Ot, D::Empty_Value},
    {149, "pretty_printer", "default_switches", L, 'a', No, D::Empty_Value},
    {150, "pretty_printer", "switches", L, 'b', Ot, D::Empty_Value},
    {151, "zorvstub", "default_switches", L, 'a', No, D::Empty_Value},
    {152, "zorvstub", "switches", L, 'b', Ot, D::Empty_Value},
    {153, "check", "default_switches", L, 'a', No, D::Empty_Value},
    {154, "check", "switches", L, 'b', Ot, D::Empty_Value},
    {155, "eliminate", "default_switches", L, 'a', No, D::Empty_Value},
    {156, "eliminate", "switches", L, 'b', Ot, D::Empty_Value},
    {157, "metrics", "default_switches", L, 'a', No, D::Empty_Value},
    {158, "metrics", "switches", L, 'b', Ot, D::Empty_Value},
    {159, "ide", "default_switches", L, 'a', No, D::Empty_Value},
    {160, "ide", "remote_host", S, '-', No, D::Empty_Value},
    {161, "ide", "program_host", S, '-', No, D::Empty_Value},
    {162, "ide", "communication_protocol", S, '-', No, D::Empty_Value},
    {163, "ide", "compiler_command", S, 'a', No, D::Empty_Value},
    {164, "ide", "debugger_command", S, '-', No, D::Empty_Value},
    {165, "ide", "zorvlist", S, '-', No, D::Empty_Value},
    {166, "ide", "vcs_kind", S, '-', No, D::Empty_Value},
    {167, "ide", "vcs_file_check", S, '-', No, D::Empty_Value},
    {168, "ide", "vcs_log_check", S, '-', No, D::Empty_Value},
    {169, "ide", "documentation_dir", S, '-', No, D::Empty_Value},
    {170, "install", "prefix", S, '-', No, D::Empty_Value},
    {171, "install", "sources_subdir", S, '-', No, D::Empty_Value},
    {172, "install", "exec_subdir", S, '-', No, D::Empty_Value},
    {173, "install", "lib_subdir", S, '-', No, D::Empty_Value},
    {174, "install", "project_subdir", S, '-', No, D::Empty_Value},
    {175, "install", "active", S, '-', No, D::Empty_Value},
    {176, "install", "artifacts", L, 'A', No, D::Empty_Value},
    {177, "install", "mode", S, '-', No, D::Empty_Value},
    {178, "install", "install_name", S, '-', No, D::Empty_Value},
    {179, "remote", "root_dir", S, '-', No, D::Empty_Value},
    {180, "remote", "excluded_patterns", L, '-', No, D::Empty_Value},
    {181, "remote", "included_patterns", L, '-', No, D::Empty_Value},
    {182, "remote", "included_artifact_patterns", L, '-', No, D::Empty_Value},
    {183, "stack", "switches", L, '-', No, D::Empty_Value},
    {184, "sarv", "output_directory", S, '-', No, D::Empty_Value},
    {185, "sarv", "database_directory", S, '-', No, D::Empty_Value},
    {186, "sarv", "message_patterns", S, '-', No, D::Empty_Value},
    {187, "sarv", "additional_patterns", S, '-', No, D::Empty_Value},
    {188, "sarv", "switches", L, '-', No, D::Empty_Value},
    {189, "sarv", "excluded_source_files", L, '-', No, D::Empty_Value},
};

// The position gives the package id: the entry at index 0 is package 1, the one at index 20 is
// package 21. The last two names own no rows and stand for packages whose attribute chain is
// empty.
const char *const Packages[] = {
    "naming",   "compiler",       "builder",     "zorvls",  "binder",    "linker",
    "clean",    "cross_reference", "finder",     "pretty_printer", "zorvstub", "check",
    "eliminate", "metrics",       "ide",         "install", "remote",    "stack",
    "sarv",     "prove",          "zorvtest"};

// Works out the expected kind without asking the code under test. With the letter b, row 146 is
// Associative_Array when file names are case sensitive and Case_Insensitive_Associative_Array when
// they are not. The default branch serves the letter c, but it would also accept a mistyped letter
// in a row and expect an optional-index kind for it.
K Kind_Of_Index(char Index, bool Case_Sensitive_Files) {
  switch (Index) {
  case '-':
    return K::Single;
  case 'A':
    return K::Associative_Array;
  case 'a':
    return K::Case_Insensitive_Associative_Array;
  case 'b':
    return Case_Sensitive_Files ? K::Associative_Array : K::Case_Insensitive_Associative_Array;
  default:
    return Case_Sensitive_Files ? K::Optional_Index_Associative_Array
                                : K::Optional_Index_Case_Insensitive_Associative_Array;
  }
}

// Passes the text on as it stands, without folding case. The lookups in these tests therefore
// spell names in lower case, which is how the table holds them even when they were registered in
// mixed case.
Name_Id N(const char *S) {
  return Namet::Name_Find(S);
}

// The project failure routine of these tests records the message and
// returns, so that what follows the report shows.
std::vector<std::string> Failures;
// The text is copied into a std::string because a string_view does not own its characters, and the
// tests read Failures after the reporting call has returned.
void Record_Failure(std::string_view S) {
  Failures.emplace_back(S);
}

// The tables are global and a repeated Initialize neither clears nor refills them, so what one
// test registers is still there for later tests in the same process. Each test here therefore uses
// package names of its own, and none adds attributes to a predefined package, which would put a
// foreign entry in a chain that the row-by-row check compares.
class Prj_Attr_Test : public ::testing::Test {
protected:
  // Initialize runs before the failure routine is swapped, so only reports made by the test body
  // reach Record_Failure. Failures is a global and has to be emptied here, or messages from an
  // earlier test would show up in this one.
  void SetUp() override {
    Initialize();
    Failures.clear();
    Saved_Fail = Prj::Com::Fail;
    Prj::Com::Fail = &Record_Failure;
  }
  // Puts back both globals that a test may have changed. The case flag is set to true rather than
  // to a saved value, since the tests of this fixture take case-sensitive file names as their
  // starting point; RegisterAttribute leaves it false when it ends.
  void TearDown() override {
    Prj::Com::Fail = Saved_Fail;
    Osint::File_Names_Case_Sensitive = true;
  }
  // Holds the routine that was installed before SetUp, for the time of one test.
  Prj::Com::Fail_Procedure Saved_Fail = nullptr;
};

// Walks every chain and compares it with the rows: the chains list exactly
// the ids of their level in order, and every field is as the table says.
void Check_Predefined_Table(bool Case_Sensitive_Files) {
  // Lower bounds and not equalities, because packages and attributes registered by other tests of
  // the same process come after the predefined ones. A failed ASSERT leaves only this function,
  // not its caller.
  ASSERT_GE(Attrs.Last(), 189);
  ASSERT_GE(Package_Attributes.Last(), 21);
  // Declared outside the loop over the levels so that it carries on from one package to the next:
  // after level 0 it stands at index 66, the first naming row.
  size_t R = 0;
  for (int Level = 0; Level <= 21; ++Level) {
    const char *Pkg = Level == 0 ? "" : Packages[Level - 1];
    // Level 0 is the project level, which has no package entry; its chain starts at
    // Attribute_First. The other levels get their start from the package table below.
    Attribute_Node_Id A = Attribute_First;
    if (Level > 0) {
      SCOPED_TRACE(Pkg);
      EXPECT_EQ(Package_Node_Id_Of(N(Pkg)), Level);
      EXPECT_TRUE(Package_Attributes[Level].Known);
      A = First_Attribute_Of(Level);
    }
    // Row and chain advance together until the package text changes. The comparison goes through
    // std::string because two const char pointers would be compared by address. For prove and
    // zorvtest no row matches, the body never runs, and the check after the loop then requires
    // their first attribute to be Empty_Attribute.
    for (; R < std::size(Rows) && std::string(Rows[R].Package) == Pkg; ++R, A = Next_Attribute(A)) {
      const Row &Expected = Rows[R];
      SCOPED_TRACE(Expected.Name);
      // An assertion and not an expectation: once the chain is at the wrong id, the remaining rows
      // would be compared with the wrong attributes and produce a flood of misleading failures.
      ASSERT_EQ(A, Expected.Id);
      EXPECT_EQ(Namet::Get_Name_String(Attribute_Name_Of(A)), Expected.Name);
      EXPECT_EQ(Variable_Kind_Of(A), Expected.Value == S ? V::Single : V::List);
      EXPECT_EQ(Attribute_Kind_Of(A), Kind_Of_Index(Expected.Index, Case_Sensitive_Files));
      EXPECT_EQ(Optional_Index_Of(A), Expected.Flags == Oi);
      EXPECT_EQ(Is_Read_Only(A), Expected.Flags == Ro);
      EXPECT_EQ(Others_Allowed_For(A), Expected.Flags == Ot);
      EXPECT_EQ(Attribute_Default_Of(A), Expected.Default);
    }
    // The chain of one level never runs into the next.
    EXPECT_EQ(A, Empty_Attribute) << "level " << Level;
  }
  // Catches rows that no level consumed. If a package name in Rows were misspelled or out of
  // order, the cursor would stop there and the later levels could not move past it.
  EXPECT_EQ(R, std::size(Rows));
}

// Covers a host with case-sensitive file names. The size assertion guards the expected rows
// themselves, so that a row lost in editing is noticed as such.
TEST_F(Prj_Attr_Test, PredefinedTableRowByRow) {
  ASSERT_EQ(std::size(Rows), 189u);
  Check_Predefined_Table(true);
  const std::vector<std::string> Names = Package_Name_List();
  ASSERT_GE(Names.size(), 21u);
  // Only the first 21 names are compared, since packages registered by other tests are appended to
  // the list.
  EXPECT_EQ(std::vector<std::string>(Names.begin(), Names.begin() + 21),
            std::vector<std::string>(std::begin(Packages), std::end(Packages)));
  EXPECT_EQ(First_Attribute_Of(Package_Node_Id_Of(N("prove"))), Empty_Attribute);
  EXPECT_EQ(First_Attribute_Of(Package_Node_Id_Of(N("zorvtest"))), Empty_Attribute);
}

// SetUp has already initialized the tables, so the call in the body is at least the second one. It
// must leave both tables and the list of names at the sizes recorded just before; otherwise the
// predefined entries would be doubled.
TEST_F(Prj_Attr_Test, SecondInitializeAddsNothing) {
  const Attribute_Node_Id Attributes = Attrs.Last();
  const Package_Node_Id Packages_Count = Package_Attributes.Last();
  const size_t Listed = Package_Name_List().size();
  Initialize();
  EXPECT_EQ(Attrs.Last(), Attributes);
  EXPECT_EQ(Package_Attributes.Last(), Packages_Count);
  EXPECT_EQ(Package_Name_List().size(), Listed);
}

// A fresh process of a host whose file names do not differ by case.
TEST(Prj_Attr_Host_Test, FileNameIndexesFollowTheHost) {
  // In this style the child process runs the test binary afresh and executes only this test, so
  // its tables are still empty. A plain fork would inherit tables that an earlier test had filled
  // with the flag at true, and Initialize would then change nothing. For the same reason the test
  // does not use the fixture, whose SetUp initializes first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Failed expectations inside the child do not reach the parent, so the child reports them
  // through its exit status. An ASSERT that fails in Check_Predefined_Table merely returns from
  // it, and the exit line is still reached.
  EXPECT_EXIT(
      {
        Osint::File_Names_Case_Sensitive = false;
        Initialize();
        Check_Predefined_Table(false);
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Attribute lookups search from the attribute they are given to the end of its chain. That is why
// switches is found as 81 from the start of compiler but not from Attribute_First: the
// project-level chain ends before any package begins.
TEST_F(Prj_Attr_Test, Lookups) {
  EXPECT_EQ(Package_Node_Id_Of(N("naming")), 1);
  EXPECT_EQ(Package_Node_Id_Of(N("no_such_package")), Empty_Package);
  EXPECT_EQ(Attribute_Node_Id_Of(N("object_dir"), Attribute_First), 7);
  EXPECT_EQ(Attribute_Node_Id_Of(N("switches"), First_Attribute_Of(Package_Node_Id_Of(N("compiler")))),
            81);
  EXPECT_EQ(Attribute_Node_Id_Of(N("switches"), Attribute_First), Empty_Attribute);
  EXPECT_EQ(Attribute_Node_Id_Of(N("switches"), Empty_Attribute), Empty_Attribute);
  EXPECT_EQ(Name_Id_Of("Object_DIR"), N("object_dir"));

  Package_Node_Id Unknown = Empty_Package;
  // The entry gets a real id through the out parameter, yet a lookup by name answers with the
  // marker Unknown_Package instead of that id. Such a package is also left out of
  // Package_Name_List until it is registered.
  Pm::Add_Unknown_Package(N("my_tool_pkg"), Unknown);
  EXPECT_EQ(Unknown, Package_Attributes.Last());
  EXPECT_EQ(Package_Node_Id_Of(N("my_tool_pkg")), Unknown_Package);
  EXPECT_EQ(First_Attribute_Of(Unknown_Package), Empty_Attribute);
  EXPECT_EQ(First_Attribute_Of(Empty_Package), Empty_Attribute);
  EXPECT_THAT(Package_Name_List(), ::testing::Not(::testing::Contains("my_tool_pkg")));
}

// Empty_Attribute is the end marker of a chain and the result of a failed lookup, so callers may
// pass it on unchecked: the queries answer with neutral values, and the setters leave it as it
// was.
TEST_F(Prj_Attr_Test, QueriesOfNoAttribute) {
  EXPECT_EQ(Next_Attribute(Empty_Attribute), Empty_Attribute);
  EXPECT_EQ(Attribute_Name_Of(Empty_Attribute), Types::No_Name);
  EXPECT_EQ(Variable_Kind_Of(Empty_Attribute), V::Undefined);
  EXPECT_EQ(Attribute_Kind_Of(Empty_Attribute), K::Unknown);
  EXPECT_FALSE(Optional_Index_Of(Empty_Attribute));
  EXPECT_FALSE(Others_Allowed_For(Empty_Attribute));
  EXPECT_EQ(Attribute_Default_Of(Empty_Attribute), D::Empty_Value);
  Set_Variable_Kind_Of(Empty_Attribute, V::List);
  Set_Attribute_Kind_Of(Empty_Attribute, K::Single);
  EXPECT_EQ(Variable_Kind_Of(Empty_Attribute), V::Undefined);
}

// An attribute entered by the parser starts with kind Unknown and variable kind Undefined, and the
// two setters fill these in later.
TEST_F(Prj_Attr_Test, UnknownAttributesAreSettledByTheParser) {
  Package_Node_Id Pkg = Empty_Package;
  Pm::Add_Unknown_Package(N("parser_pkg"), Pkg);
  Attribute_Node_Id First = Empty_Attribute, Second = Empty_Attribute;
  Pm::Add_Attribute(Pkg, N("first"), First);
  Pm::Add_Attribute(Pkg, N("second"), Second);
  // The entry is read through its id, because a lookup by name would yield Unknown_Package. New
  // attributes go to the head of the chain, so after first and second have been added the order is
  // second, first.
  EXPECT_EQ(Package_Attributes[Pkg].First_Attribute, Second);
  EXPECT_EQ(Next_Attribute(Second), First);
  EXPECT_EQ(Next_Attribute(First), Empty_Attribute);
  EXPECT_EQ(Attribute_Kind_Of(First), K::Unknown);
  EXPECT_EQ(Variable_Kind_Of(First), V::Undefined);
  EXPECT_FALSE(Is_Read_Only(First));
  EXPECT_EQ(Attribute_Default_Of(First), D::Empty_Value);

  Set_Variable_Kind_Of(First, V::List);
  Set_Attribute_Kind_Of(First, K::Associative_Array);
  EXPECT_EQ(Variable_Kind_Of(First), V::List);
  EXPECT_EQ(Attribute_Kind_Of(First), K::Associative_Array);

  // No entry for an unknown or an absent package; the out value stays.
  const Attribute_Node_Id Last = Attrs.Last();
  for (Package_Node_Id P : {Unknown_Package, Empty_Package}) {
    // An arbitrary value that the call has no reason to produce, so an out parameter that was
    // written to would show.
    Attribute_Node_Id Out = 12345;
    Pm::Add_Attribute(P, N("lost"), Out);
    EXPECT_EQ(Out, 12345);
  }
  EXPECT_EQ(Attrs.Last(), Last);
}

// This overload reports a refusal through Prj::Com::Fail and then returns, provided the routine
// does, with the id set to Empty_Package. The overload that takes an array of attributes throws
// instead.
TEST_F(Prj_Attr_Test, RegisterPackageById) {
  // A package the parser entered as unknown is taken over, and loses the
  // attributes the parser gave it.
  Package_Node_Id Unknown = Empty_Package;
  Pm::Add_Unknown_Package(N("later_known"), Unknown);
  Attribute_Node_Id A = Empty_Attribute;
  Pm::Add_Attribute(Unknown, N("guess"), A);
  Package_Node_Id Id = Empty_Package;
  // The mixed-case spelling has to match the entry made in lower case. The id stays the same, so
  // ids handed out while the package was unknown remain usable, but the chain is emptied and the
  // attribute guess is no longer reachable from it.
  Register_New_Package("Later_Known", Id);
  EXPECT_EQ(Id, Unknown);
  EXPECT_EQ(Package_Node_Id_Of(N("later_known")), Unknown);
  EXPECT_EQ(First_Attribute_Of(Id), Empty_Attribute);
  EXPECT_EQ(Package_Name_List().back(), "later_known");
  EXPECT_TRUE(Failures.empty());

  // A package of mixed case is entered, found and listed in lower case.
  Register_New_Package("My_TOOL", Id);
  EXPECT_EQ(Id, Package_Attributes.Last());
  EXPECT_EQ(Package_Node_Id_Of(N("my_tool")), Id);
  EXPECT_EQ(Package_Name_List().back(), "my_tool");

  // Id still holds the id of my_tool here, so the expected Empty_Package shows that a refused name
  // overwrites the out value. Before the call with an empty name it is set to 7 for the same
  // purpose.
  Register_New_Package("naming", Id);
  EXPECT_EQ(Id, Empty_Package);
  Id = 7;
  Register_New_Package("", Id);
  EXPECT_EQ(Id, Empty_Package);
  EXPECT_EQ(Failures, (std::vector<std::string>{
                          "cannot register a package with a non unique name \"naming\"",
                          "cannot register a package with no name"}));
}

// Shortens the arrays below for attributes where only the name matters; the remaining properties
// keep the defaults of the constructor.
Attribute_Data Data(const char *Name) {
  return Attribute_Data(Name, K::Single, V::Single);
}

// Registers a package together with its attributes in one call and reads them back through the
// chain.
TEST_F(Prj_Attr_Test, RegisterPackageWithAttributes) {
  Attribute_Data_Array Attributes = {
      Data("X"),
      Attribute_Data("y", K::Optional_Index_Associative_Array, V::List, true, true,
                     D::Dot_Value),
      Data("z")};
  Register_New_Package("With_Attrs", Attributes);
  const Package_Node_Id Pkg = Package_Node_Id_Of(N("with_attrs"));
  ASSERT_EQ(Pkg, Package_Attributes.Last());
  EXPECT_EQ(Package_Name_List().back(), "with_attrs");
  std::vector<std::string> Chain;
  for (Attribute_Node_Id A = First_Attribute_Of(Pkg); A != Empty_Attribute; A = Next_Attribute(A))
    Chain.push_back(Namet::Get_Name_String(Attribute_Name_Of(A)));
  // The reverse of the array, because each attribute is put at the head of the chain: x, then y
  // before it, then z before both. The name given as X has been folded to lower case.
  EXPECT_EQ(Chain, (std::vector<std::string>{"z", "y", "x"}));
  const Attribute_Node_Id Y = Attribute_Node_Id_Of(N("y"), First_Attribute_Of(Pkg));
  EXPECT_EQ(Attribute_Kind_Of(Y), K::Optional_Index_Associative_Array);
  EXPECT_EQ(Variable_Kind_Of(Y), V::List);
  EXPECT_TRUE(Optional_Index_Of(Y));
  EXPECT_FALSE(Is_Read_Only(Y));
  EXPECT_FALSE(Others_Allowed_For(Y));
  EXPECT_EQ(Attribute_Default_Of(Y), D::Dot_Value);
  EXPECT_TRUE(Failures.empty());
}

// The array overload is stricter than the one that returns an id: parsed_unknown is refused here,
// although the other overload would take over an entry of that sort.
TEST_F(Prj_Attr_Test, RegisterPackageWithAttributesRefusals) {
  Package_Node_Id Unknown = Empty_Package;
  Pm::Add_Unknown_Package(N("parsed_unknown"), Unknown);
  struct Case {
    const char *Name;
    Attribute_Data_Array Attributes;
    const char *Message;
  } Cases[] = {
      {"", {}, "cannot register a package with no name"},
      {"Builder", {}, "cannot register a package with a non unique name \"Builder\""},
      {"parsed_unknown", {}, "cannot register a package with a non unique name \"parsed_unknown\""},
      {"Twice", {Data("a"), Data("B"), Data("b")},
       "duplicate attribute name \"b\" in new package \"Twice\""},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Message);
    Failures.clear();
    const Package_Node_Id Last = Package_Attributes.Last();
    // The recorded routine returns, so it is the exception that ends the call. Exactly one message
    // is expected, and the package count must be unchanged afterwards.
    EXPECT_THROW(Register_New_Package(C.Name, C.Attributes), Prj::Project_Error);
    EXPECT_EQ(Failures, std::vector<std::string>{C.Message});
    EXPECT_EQ(Package_Attributes.Last(), Last);
  }
  // A package refused because of its attributes must not stay behind under its name, even though
  // the first two attributes were acceptable.
  EXPECT_EQ(Package_Node_Id_Of(N("twice")), Empty_Package);
}

// The limits are 1 and 64 characters. A name of 65 raises Constraint_Error instead of being cut,
// as two long names could otherwise become equal. A default-constructed value already has length
// 1, so it keeps to the same range.
TEST_F(Prj_Attr_Test, AttributeNamesAreBoundedWithoutTruncation) {
  EXPECT_NO_THROW(Attribute_Data(std::string(64, 'n'), K::Single, V::Single));
  EXPECT_THROW(Attribute_Data(std::string(65, 'n'), K::Single, V::Single), Types::Constraint_Error);
  EXPECT_THROW(Attribute_Data("", K::Single, V::Single), Types::Constraint_Error);
  const Attribute_Data Fresh;
  EXPECT_EQ(Fresh.Name_Length, 1);
  EXPECT_EQ(Fresh.Default, D::Empty_Value);
}

// Covers single attributes added to an existing package: their properties, the effect of the host
// on file-name indexes, and the refusals.
TEST_F(Prj_Attr_Test, RegisterAttribute) {
  Package_Node_Id Pkg = Empty_Package;
  Register_New_Package("attr_host", Pkg);
  Register_New_Attribute("First", Pkg, K::Single, V::Single);
  // The first flag marks the index as a file name, the second makes the index optional. File names
  // are case sensitive at this point, so the kind is stored as given.
  Register_New_Attribute("Second", Pkg, K::Associative_Array, V::List, true, true,
                         D::Target_Value);
  const Attribute_Node_Id Second = First_Attribute_Of(Pkg);
  EXPECT_EQ(Attribute_Name_Of(Second), N("second"));
  EXPECT_EQ(Attribute_Name_Of(Next_Attribute(Second)), N("first"));
  EXPECT_EQ(Attribute_Kind_Of(Second), K::Associative_Array);
  EXPECT_EQ(Variable_Kind_Of(Second), V::List);
  EXPECT_TRUE(Optional_Index_Of(Second));
  EXPECT_EQ(Attribute_Default_Of(Second), D::Target_Value);

  // A file-name index compares without case where file names do.
  Osint::File_Names_Case_Sensitive = false;
  Register_New_Attribute("files", Pkg, K::Associative_Array, V::List, true);
  Register_New_Attribute("files_opt", Pkg, K::Optional_Index_Associative_Array, V::List, true);
  // The counterpart of the two above: its index is not a file name, so the kind stays
  // Associative_Array although the host ignores case.
  Register_New_Attribute("not_files", Pkg, K::Associative_Array, V::List, false);
  EXPECT_EQ(Attribute_Kind_Of(Attribute_Node_Id_Of(N("files"), First_Attribute_Of(Pkg))),
            K::Case_Insensitive_Associative_Array);
  EXPECT_EQ(Attribute_Kind_Of(Attribute_Node_Id_Of(N("files_opt"), First_Attribute_Of(Pkg))),
            K::Optional_Index_Case_Insensitive_Associative_Array);
  EXPECT_EQ(Attribute_Kind_Of(Attribute_Node_Id_Of(N("not_files"), First_Attribute_Of(Pkg))),
            K::Associative_Array);
  EXPECT_TRUE(Failures.empty());

  struct Case {
    const char *Name;
    Package_Node_Id In;
    const char *Message;
  } Cases[] = {
      {"", Pkg, "cannot register an attribute with no name"},
      {"Orphan", Empty_Package, "attempt to add attribute \"Orphan\" to an undefined package"},
      {"FIRST", Pkg, "duplicate attribute name \"FIRST\" in package \"attr_host\""},
      {"switches", Package_Node_Id_Of(N("compiler")),
       "duplicate attribute name \"switches\" in package \"compiler\""},
  };
  // A refusal must both report and throw, and must leave the attribute table at its former length.
  // The names in the messages keep the spelling of the caller, as FIRST shows against the stored
  // first.
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Message);
    Failures.clear();
    const Attribute_Node_Id Last = Attrs.Last();
    EXPECT_THROW(Register_New_Attribute(C.Name, C.In, K::Single, V::Single), Prj::Project_Error);
    EXPECT_EQ(Failures, std::vector<std::string>{C.Message});
    EXPECT_EQ(Attrs.Last(), Last);
  }
}

// Errors in an initialisation string stop the tool with the fatal status.
TEST(Prj_Attr_Init_Test, BadInitialisationStrings) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char *Data;
    const char *Message;
  } Cases[] = {
      {"Pone#SVa#Ptwo#PONE##", "duplicate name \"ONE\" in predefined packages\\."},
      {"SVa#LVb#SVa##", "duplicate attribute \"a\" in project level attributes"},
      {"SVa#Pone#SVb#Lab##", "duplicate attribute \"b\" in attribute of package \"one\""},
      {"SVaDno_such_value##", "illegal default value \"no_such_value\" for attribute a"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Data);
    EXPECT_EXIT(Initialize_From(C.Data), ::testing::ExitedWithCode(4), C.Message);
  }
  // An unknown leading letter raises Program_Error instead of ending the process. The child turns
  // the exception into status 3, distinct from the fatal status 4, and if nothing were thrown the
  // statement would finish without exiting and the test would fail.
  EXPECT_EXIT(
      {
        try {
          Initialize_From("XVa##");
        } catch (const Types::Program_Error &) {
          std::exit(3);
        }
      },
      ::testing::ExitedWithCode(3), "");
}

// A small string read by the initialisation: levels, flags and defaults.
TEST(Prj_Attr_Init_Test, InitialisationStringFormat) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Initialize_From("SVRname#lVmain#SVdirDDot_Value#Pp#LbOsw#sAx##garbage");
        bool Ok = Initialized && Attrs.Last() == 5 && Package_Attributes.Last() == 1 &&
                  Is_Read_Only(1) && Attribute_Default_Of(1) == D::Read_Only_Value &&
                  Optional_Index_Of(2) && Variable_Kind_Of(2) == V::List &&
                  Attribute_Default_Of(3) == D::Dot_Value && Next_Attribute(3) == Empty_Attribute &&
                  First_Attribute_Of(1) == 4 && Others_Allowed_For(4) &&
                  Attribute_Kind_Of(4) == K::Associative_Array && Next_Attribute(4) == 5 &&
                  Optional_Index_Of(5) && Variable_Kind_Of(5) == V::Single &&
                  Package_Name_List() == std::vector<std::string>{"p"};
        std::exit(Ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
