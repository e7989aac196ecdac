// The library information reader: every line kind into its table, the
// reading modes, the partition-wide settings and the cross-reference
// sections.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ali_test_support.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "paths/ali.hpp"

using namespace Ali;
using Ali_Test::Fixture;
using Ali_Test::Name;
using Ali_Test::Scan;
using Rident::Restriction_Id;

namespace {

// The length is given because the eight characters are taken as they are, without relying on a
// terminating NUL.
std::string Version(const Unit_Record &U) { return std::string(U.Version.data(), 8); }

// Scanning writes to globals that outlive a test, such as the merged restrictions and the Opt
// switches. The fixture puts back those that these tests depend on, so that a result does not
// depend on which test ran before.
class AliReader : public ::testing::Test {
protected:
  void SetUp() override {
    Stack_Check_Switch_Set = false;
    Initialize_Scalars_Used = false;
    Cumulative_Restrictions = Rident::No_Restrictions;
  }
  void TearDown() override {
    // Reading full.ali turns these four switches on. They apply to the whole program, so they are
    // turned off again for the tests that follow.
    Opt::Detect_Blocking = false;
    Opt::No_Run_Time_Mode = false;
    Opt::Configurable_Run_Time_Mode = false;
    Opt::Sec_Stack_Used = false;
    Cumulative_Restrictions = Rident::No_Restrictions;
  }
};

TEST_F(AliReader, HeaderLinesOfAFullFile) {
  const ALI_Id Id = Scan(Fixture("full.ali"));
  ASSERT_NE(Id, No_ALI_Id);
  const ALIs_Record &A = ALIs[Id];
  EXPECT_EQ(A.Version_Text(), "Zorv 7.4.0");
  EXPECT_EQ(Name(A.Afile), "t.ali");
  // The table entry of the file name leads back to the id, so a file that was read can be found by
  // its name.
  EXPECT_EQ(Namet::Get_Name_Table_Int(A.Afile), Id);
  EXPECT_EQ(A.Main_Program, Main_Program_Type::Proc);
  EXPECT_EQ(A.Main_Priority, 10);
  EXPECT_EQ(A.Time_Slice_Value, 5);
  EXPECT_EQ(A.Main_CPU, 2);
  EXPECT_EQ(A.WC_Encoding, '8');

  // First_Arg is an index into the shared Args table, and last minus first plus 1 gives three
  // arguments. The third one shows that a blank inside an argument does not split it.
  ASSERT_EQ(Args.Last() - Units[A.First_Unit].First_Arg + 1, 3);
  EXPECT_EQ(*Args[Units[A.First_Unit].First_Arg + 2], "--RTS=light tasking");
  EXPECT_TRUE(Stack_Check_Switch_Set);

  EXPECT_TRUE(A.Compile_Errors);
  EXPECT_TRUE(Opt::Detect_Blocking);
  EXPECT_EQ(A.Partition_Elaboration_Policy, 'C');
  EXPECT_EQ(Partition_Elaboration_Policy_Specified, 'C');
  EXPECT_TRUE(A.Frontend_Exceptions && Frontend_Exceptions_Specified);
  EXPECT_TRUE(A.ZORVprove_Mode && ZORVprove_Mode_Specified);
  EXPECT_EQ(A.Locking_Policy, 'C');
  EXPECT_TRUE(A.No_Object && No_Object_Specified);
  EXPECT_TRUE(Opt::No_Run_Time_Mode && Opt::Configurable_Run_Time_Mode);
  EXPECT_TRUE(A.Normalize_Scalars && Normalize_Scalars_Specified);
  EXPECT_FALSE(No_Normalize_Scalars_Specified);
  EXPECT_EQ(A.SSO_Default, 'H');
  EXPECT_TRUE(SSO_Default_Specified);
  EXPECT_EQ(Queuing_Policy_Specified, 'F');
  EXPECT_TRUE(A.SAL_Interface);
  EXPECT_TRUE(Opt::Sec_Stack_Used);
  EXPECT_EQ(A.Task_Dispatching_Policy, 'F');
  EXPECT_TRUE(Unreserve_All_Interrupts_Specified);
  EXPECT_TRUE(A.Unit_Exception_Table);
  EXPECT_TRUE(A.Zero_Cost_Exceptions && Zero_Cost_Exceptions_Specified);

  const Rident::Restrictions_Info &R = Restrictions_Of(Id);
  EXPECT_TRUE(R.Set[Rident::No_Abort_Statements]);
  // Set and Violated are independent marks: No_IO is violated here without being set.
  EXPECT_TRUE(R.Violated[Rident::No_IO]);
  EXPECT_FALSE(R.Set[Rident::No_IO]);
  EXPECT_TRUE(R.Set[Rident::SPARK_05]);
  EXPECT_TRUE(R.Set[Rident::Max_Tasks]);
  // Value is the limit that was set and Count the use that was recorded. Unknown marks that count
  // as not exact.
  EXPECT_EQ(R.Value[Rident::Max_Tasks], 10);
  EXPECT_EQ(R.Count[Rident::Max_Tasks], 3);
  EXPECT_TRUE(R.Unknown[Rident::Max_Tasks]);
  EXPECT_TRUE(R.Violated[Rident::Max_Protected_Entries]);
  EXPECT_EQ(R.Count[Rident::Max_Protected_Entries], 4);
  // This is the largest number a 32-bit signed integer holds, and it is still stored unchanged.
  EXPECT_EQ(R.Value[Rident::Max_Storage_At_Blocking], 2147483647);
  // SetUp emptied the merged set and one file has been read since, so the merge has to equal that
  // file's own restrictions.
  EXPECT_EQ(Cumulative_Restrictions, R);

  // No_Deps counts from 0, unlike Units, Withs or Sdep, so Last() is 0 for one entry and -1 for
  // none.
  ASSERT_EQ(No_Deps.Last(), 0);
  EXPECT_EQ(Name(No_Deps[0].No_Dep_Unit), "ada.calendar");
  EXPECT_EQ(No_Deps[0].ALI_File, Id);

  // Equal first and last indexes mean exactly one entry.
  ASSERT_EQ(A.Last_Interrupt_State, A.First_Interrupt_State);
  EXPECT_EQ(Interrupt_States[A.First_Interrupt_State].Interrupt_Id, 7);
  EXPECT_EQ(Interrupt_States[A.First_Interrupt_State].Interrupt_State, 's');
  EXPECT_EQ(Interrupt_States[A.First_Interrupt_State].IS_Pragma_Line, 12);
  ASSERT_EQ(A.Last_Specific_Dispatching, A.First_Specific_Dispatching);
  const Specific_Dispatching_Record &SD = Specific_Dispatching[A.First_Specific_Dispatching];
  EXPECT_EQ(SD.Dispatching_Policy, 'F');
  EXPECT_EQ(SD.First_Priority, 1);
  EXPECT_EQ(SD.Last_Priority, 10);
  EXPECT_EQ(SD.PSD_Pragma_Line, 33);
}

TEST_F(AliReader, UnitsWithsLinkerOptionsAndNotes) {
  const ALI_Id Id = Scan(Fixture("full.ali"), {.Directly_Scanned = true});
  ASSERT_NE(Id, No_ALI_Id);
  const ALIs_Record &A = ALIs[Id];
  // Both ends belong to the range, so a difference of 1 means two units. The body comes first,
  // then the spec.
  ASSERT_EQ(A.Last_Unit - A.First_Unit, 1);
  EXPECT_EQ(Name(A.Sfile), "pkg.adb");

  const Unit_Record &B = Units[A.First_Unit];
  EXPECT_EQ(Name(B.Uname), "pkg%b");
  EXPECT_EQ(Namet::Get_Name_Table_Int(B.Uname), A.First_Unit);
  // The kinds are Is_Body and Is_Spec because the file holds both; a unit alone in its file gets
  // one of the kinds ending in _Only.
  EXPECT_EQ(B.Utype, Unit_Type::Is_Body);
  EXPECT_EQ(Version(B), "1a2b3c4d");
  EXPECT_TRUE(B.No_Elab);
  EXPECT_EQ(B.Unit_Kind, 'p');
  EXPECT_EQ(B.Optimize_Alignment, 'O');
  EXPECT_TRUE(B.SAL_Interface);
  EXPECT_TRUE(B.Directly_Scanned);
  EXPECT_FALSE(B.Predefined);
  EXPECT_EQ(B.My_ALI, Id);
  EXPECT_EQ(B.Icasing, Casing::Casing_Type::Mixed_Case);
  EXPECT_EQ(B.Kcasing, Casing::Casing_Type::All_Lower_Case);
  // A difference of 2 means three with lines, looked at one by one below.
  ASSERT_EQ(B.Last_With - B.First_With, 2);

  const With_Record &W1 = Withs[B.First_With];
  EXPECT_EQ(Name(W1.Uname), "ada.text_io%s");
  EXPECT_EQ(Name(W1.Sfile), "a-textio.ads");
  EXPECT_EQ(Name(W1.Afile), "a-textio.ali");
  EXPECT_TRUE(W1.Elaborate && W1.Elaborate_All && W1.Elab_All_Desirable && W1.Elab_Desirable);
  EXPECT_FALSE(W1.Limited_With || W1.Implicit_With_From_Instantiation);
  EXPECT_TRUE(Withs[B.First_With + 1].Limited_With);
  const With_Record &W3 = Withs[B.First_With + 2];
  EXPECT_TRUE(W3.Implicit_With_From_Instantiation);
  // This entry has a unit name but no files, which is recorded as No_File.
  EXPECT_EQ(W3.Sfile, Types::No_File);
  EXPECT_EQ(W3.Afile, Types::No_File);

  // Both L lines of the unit make one entry, each option followed by NUL.
  ASSERT_EQ(Linker_Options.Last(), 1);
  // The length is needed because of the NULs inside: the first option and its NUL make 4
  // characters, the second and its NUL make 7. Without it the expected string would end after -lm.
  EXPECT_EQ(Name(Linker_Options[1].Name), std::string("-lm\0-lAb\"c\0", 11));
  EXPECT_EQ(Linker_Options[1].Unit, A.First_Unit);
  EXPECT_EQ(Linker_Options[1].Original_Pos, 1);
  EXPECT_FALSE(Linker_Options[1].Internal_File);

  ASSERT_EQ(Notes.Last(), 2);
  EXPECT_EQ(Notes[1].Pragma_Type, 'A');
  EXPECT_EQ(Notes[1].Pragma_Line, 12);
  EXPECT_EQ(Notes[1].Pragma_Col, 5);
  EXPECT_EQ(Name(Notes[1].Pragma_Source_File), "pkg.adb");
  EXPECT_EQ(Name(Notes[1].Pragma_Args), "annotate some text");
  EXPECT_EQ(Name(Notes[2].Pragma_Source_File), "other.adb");
  EXPECT_EQ(Notes[2].Pragma_Args, Types::No_Name);

  const Unit_Record &S = Units[A.Last_Unit];
  EXPECT_EQ(Name(S.Uname), "pkg%s");
  EXPECT_EQ(S.Utype, Unit_Type::Is_Spec);
  EXPECT_EQ(Version(S), "0000abcd");
  EXPECT_TRUE(S.Set_Elab_Entity && S.Is_Generic && S.Preelab && S.Pure);
  EXPECT_TRUE(S.Elaborate_Body_Desirable && S.Body_Needed_For_SAL && S.Dynamic_Elab);
  EXPECT_TRUE(S.Elaborate_Body && S.Init_Scalars && S.Has_RACW && S.RCI && S.Remote_Types);
  EXPECT_TRUE(S.Serious_Errors && S.Shared_Passive && S.Has_Finalizer);
  EXPECT_EQ(S.Icasing, Casing::Casing_Type::All_Lower_Case);
  EXPECT_EQ(S.Kcasing, Casing::Casing_Type::Mixed_Case);
  EXPECT_EQ(S.Unit_Kind, 's');
  EXPECT_EQ(S.Optimize_Alignment, 'T');
  EXPECT_TRUE(Dynamic_Elaboration_Checks_Specified && Initialize_Scalars_Used);
  // The arguments belong to the file, so both units refer to the same range of Args.
  EXPECT_EQ(S.First_Arg, B.First_Arg);
  EXPECT_EQ(S.Last_Arg, B.Last_Arg);
  ASSERT_EQ(S.Last_With, S.First_With);
  EXPECT_EQ(Name(Withs[S.First_With].Uname), "pkg.child%b");
}

TEST_F(AliReader, VersionReferencesAndDependencies) {
  const ALI_Id Id = Scan(Fixture("full.ali"));
  ASSERT_NE(Id, No_ALI_Id);
  EXPECT_TRUE(Version_Ref.Get("1a2b3c4d"));
  EXPECT_TRUE(Version_Ref.Get("pkg%s"));
  // Keys match as a whole, so the part before %s does not find the entry pkg%s.
  EXPECT_FALSE(Version_Ref.Get("pkg"));

  const ALIs_Record &A = ALIs[Id];
  ASSERT_EQ(A.First_Sdep, 1);
  ASSERT_EQ(A.Last_Sdep, 6);
  EXPECT_EQ(Name(Sdep[1].Sfile), "pkg.ads");
  EXPECT_EQ(Sdep[1].Stamp.Image(), "20200101120000");
  EXPECT_EQ(Sdep[1].Checksum, 0x1a2b3c4du);
  EXPECT_EQ(Name(Sdep[1].Unit_Name), "pkg");
  EXPECT_EQ(Sdep[1].Subunit_Name, Types::No_Name);
  EXPECT_EQ(Sdep[1].Rfile, Sdep[1].Sfile);
  EXPECT_EQ(Sdep[1].Start_Line, 1);
  EXPECT_FALSE(Sdep[1].Dummy_Entry);

  EXPECT_EQ(Sdep[2].Checksum, 0xdeadbeefu);
  EXPECT_EQ(Sdep[2].Start_Line, 10);
  EXPECT_EQ(Name(Sdep[2].Rfile), "other.adb");
  // Two ids can stand for the same text, so Rfile has to be compared by its characters and not by
  // its id.
  EXPECT_NE(Sdep[2].Rfile, Namet::Name_Find("other.adb")); // always a new entry

  EXPECT_EQ(Name(Sdep[3].Subunit_Name), "pkg.sep");
  EXPECT_EQ(Sdep[3].Unit_Name, Types::No_Name);
  EXPECT_TRUE(Sdep[4].Dummy_Entry);
  EXPECT_EQ(Sdep[5].Stamp.Image(), "19951231235959");
  EXPECT_EQ(Name(Sdep[6].Sfile), "q\"x.ads");

  // A two-character field is a subunit name even when it ends in '%'.
  const ALI_Id Short = Scan("V \"v\"\nP\nRN\nU a%b a.adb\nD a.adb 20200101000000 0123abcd a%\n");
  // The field is tested for its length first: a% is too short to be a unit name with an ending, so
  // it is kept whole and Unit_Name stays empty.
  ASSERT_NE(Short, No_ALI_Id);
  EXPECT_EQ(Name(Sdep[ALIs[Short].First_Sdep].Subunit_Name), "a%");
  EXPECT_EQ(Sdep[ALIs[Short].First_Sdep].Unit_Name, Types::No_Name);
}

TEST_F(AliReader, ReadingModes) {
  const std::string Text = Fixture("full.ali");
  // Lines of the ignored letters are passed over unread.
  ALI_Id Id = Scan(Text, {.Ignore_Lines = "DWL"});
  ASSERT_NE(Id, No_ALI_Id);
  // Sdep, Withs and Linker_Options count from 1, so a Last() of 0 means that they are empty. Notes
  // are not among the ignored letters and are still read.
  EXPECT_EQ(Sdep.Last(), 0);
  EXPECT_EQ(Withs.Last(), 0);
  EXPECT_EQ(Linker_Options.Last(), 0);
  EXPECT_EQ(Notes.Last(), 2);

  // Only the units and the letters asked for.
  Id = Scan(Text, {.Read_Lines = "D"});
  ASSERT_NE(Id, No_ALI_Id);
  // The header lines are not among the letters asked for, so their fields keep the values of an
  // empty record. Both units are there without being asked for.
  EXPECT_EQ(ALIs[Id].Ver_Len, 0);
  EXPECT_EQ(ALIs[Id].Main_Program, Main_Program_Type::None);
  EXPECT_FALSE(ALIs[Id].Compile_Errors);
  EXPECT_EQ(Withs.Last(), 0);
  EXPECT_EQ(Units.Last(), 2);
  EXPECT_EQ(Sdep.Last(), 6);

  // With the elaborate-desirable marks ignored, E and EA still count.
  Id = Scan(Text, {.Ignore_ED = true});
  const With_Record &W = Withs[Units[ALIs[Id].First_Unit].First_With];
  EXPECT_TRUE(W.Elaborate && W.Elaborate_All);
  EXPECT_FALSE(W.Elab_All_Desirable || W.Elab_Desirable);
}

TEST_F(AliReader, NamedRestrictionsMergeAcrossFiles) {
  // A scan without the last argument starts with empty tables, so this file gets id 1.
  ASSERT_NE(Scan(Fixture("named.ali")), No_ALI_Id);
  const Rident::Restrictions_Info &R = Restrictions_Of(1);
  EXPECT_TRUE(R.Set[Rident::No_Abort_Statements]);
  EXPECT_TRUE(R.Violated[Rident::No_IO]);
  EXPECT_EQ(R.Value[Rident::Max_Tasks], 10);
  EXPECT_EQ(R.Count[Rident::Max_Tasks], 3);
  EXPECT_TRUE(R.Unknown[Rident::Max_Task_Entries]);
  ASSERT_EQ(No_Deps.Last(), 0);
  EXPECT_EQ(ALIs[1].Main_Program, Main_Program_Type::None);
  // A file without normalized scalars sets this; full.ali, which has them, leaves it false.
  EXPECT_TRUE(No_Normalize_Scalars_Specified);

  const std::string Second = "V \"v\"\nP\nRN\nRR MAX_TASKS=5\nRV MAX_TASKS=4\n"
                             "RV MAX_TASK_ENTRIES=2\nU q%b q.adb 00000000\n";
  // The last argument, true, keeps what the earlier scan stored, so this file is added under the
  // next id and merged into the cumulative set. Without it the ids would start again at 1.
  ASSERT_NE(Scan(Second, {}, "q.ali", true), No_ALI_Id);
  // Of the limits 10 and 5 the merge holds 5, the stricter one, while the counts are added: 3 + 4
  // = 7.
  EXPECT_EQ(Cumulative_Restrictions.Value[Rident::Max_Tasks], 5);
  EXPECT_EQ(Cumulative_Restrictions.Count[Rident::Max_Tasks], 7);
  EXPECT_EQ(Cumulative_Restrictions.Count[Rident::Max_Task_Entries], 4);
  // The first file marked this count as unknown, and the exact count in the second does not clear
  // the mark.
  EXPECT_TRUE(Cumulative_Restrictions.Unknown[Rident::Max_Task_Entries]);
  EXPECT_FALSE(Cumulative_Restrictions.Unknown[Rident::Max_Tasks]);

  // A count sum beyond the 32-bit range saturates and becomes unknown.
  const std::string Big = "V \"v\"\nP\nRN\nRV MAX_TASKS=2147483646\nU r%b r.adb\n";
  ASSERT_NE(Scan(Big, {}, "r.ali", true), No_ALI_Id);
  // 7 + 2147483646 would be 2147483653, which is over 2147483647.
  EXPECT_EQ(Cumulative_Restrictions.Count[Rident::Max_Tasks], 2147483647);
  EXPECT_TRUE(Cumulative_Restrictions.Unknown[Rident::Max_Tasks]);
}

TEST_F(AliReader, EachFileAnswersItsOwnRestrictions) {
  // Files that set nothing, by either form of the R lines, between files
  // that do; and a fresh set of reads forgets every earlier answer.
  const std::string Positional_None =
      "V \"v\"\nP\nR " + std::string(Rident::SPARK_05 - Rident::Simple_Barriers + 1, 'n') +
      std::string(2 * (Rident::Max_Storage_At_Blocking - Rident::No_Specification_Of_Aspect + 1),
                  'n') +
      "\nU n%b n.adb\n";
  // The ids are checked with each scan, because the questions further down use them as plain
  // numbers 1 to 4.
  ASSERT_EQ(Scan("V \"v\"\nP\nRN\nU a%b a.adb\n"), 1);
  ASSERT_EQ(Scan("V \"v\"\nP\nRN\nRV NO_IO\nRR MAX_TASKS=3\nU b%b b.adb\n", {}, "b.ali", true),
            2);
  ASSERT_EQ(Scan(Positional_None, {}, "n.ali", true), 3);
  ASSERT_EQ(Scan("V \"v\"\nP\nRN\nRR NO_DELAY\nU c%b c.adb\n", {}, "c.ali", true), 4);
  // Files 1 and 3 compare equal to the empty set although file 2, read between them, has
  // restrictions and the merged set is not empty.
  EXPECT_EQ(Restrictions_Of(1), Rident::No_Restrictions);
  EXPECT_EQ(Restrictions_Of(3), Rident::No_Restrictions);
  const Rident::Restrictions_Info &B = Restrictions_Of(2);
  EXPECT_TRUE(B.Violated[Rident::No_IO]);
  EXPECT_FALSE(B.Set[Rident::No_IO]);
  EXPECT_EQ(B.Value[Rident::Max_Tasks], 3);
  // NO_DELAY comes from file 4, read after this one, and must not show up in the answer for file
  // 2.
  EXPECT_FALSE(B.Set[Rident::No_Delay]);
  EXPECT_TRUE(Restrictions_Of(4).Set[Rident::No_Delay]);
  EXPECT_FALSE(Restrictions_Of(4).Violated[Rident::No_IO]);

  ASSERT_EQ(Scan("V \"v\"\nP\nRN\nU d%b d.adb\n"), 1);
  // Id 2 belonged to the earlier b.ali, where NO_IO was violated. An answer left over from that
  // set of reads would show in the checks below.
  ASSERT_EQ(Scan("V \"v\"\nP\nRN\nU e%b e.adb\n", {}, "e.ali", true), 2);
  EXPECT_EQ(Restrictions_Of(1), Rident::No_Restrictions);
  EXPECT_EQ(Restrictions_Of(2), Rident::No_Restrictions);
}

TEST_F(AliReader, BadRestrictionLineIsDiscardedWhenErrorsAreTolerated) {
  ASSERT_NE(Scan("V \"v\"\nP\nRN\nRR NO_IO\nU a%b a.adb\n"), No_ALI_Id);
  const Rident::Restrictions_Info Before = Cumulative_Restrictions;
  // NO_IO takes no number, so RR NO_IO=3 is the bad line. A good restriction stands before it, and
  // a dependency restriction and an interrupt state after it, to show how far the loss reaches.
  const std::string Bad = "V \"v\"\nP\nRN\nRR NO_ABORT_STATEMENTS\nRR NO_IO=3\nR ada.calendar\n"
                          "I 3 s 4\nU b%b b.adb\n";
  EXPECT_EQ(Scan(Bad, {}, "b.ali", true), No_ALI_Id);
  // The refused scan may have changed the merged set before it failed, so the set is put back. The
  // tolerant scan then starts from the state that the comparison with Before expects.
  Cumulative_Restrictions = Before;
  const ALI_Id Id = Scan(Bad, {.Ignore_Errors = true}, "b.ali", true);
  ASSERT_NE(Id, No_ALI_Id);
  // The good NO_ABORT_STATEMENTS line is lost too, although it stands before the bad one: the
  // file's restrictions are dropped together.
  EXPECT_EQ(Restrictions_Of(Id), Rident::No_Restrictions);
  // Only the bad file's own restrictions are discarded.
  EXPECT_TRUE(Restrictions_Of(1).Set[Rident::No_IO]);
  EXPECT_FALSE(Restrictions_Of(1).Set[Rident::No_Abort_Statements]);
  EXPECT_EQ(Cumulative_Restrictions, Before);
  EXPECT_EQ(No_Deps.Last(), -1);
  EXPECT_EQ(ALIs[Id].Last_Interrupt_State, ALIs[Id].First_Interrupt_State);

  // RX (neither set nor violated) is a bad line too.
  EXPECT_EQ(Scan("V \"v\"\nP\nRN\nRX NO_IO\nU c%b c.adb\n"), No_ALI_Id);
}

TEST_F(AliReader, ArgumentsThatSelectStackChecking) {
  // The beginning of the argument decides: -fstack-checking counts like -fstack-check, while
  // -fstack-chec is one letter short. The form with =no is an exception and does not set the
  // switch.
  struct Case {
    const char *Arg;
    bool Sets;
  } Cases[] = {{"-fstack-check", true},
               {"-fstack-checking", true},
               {"-fstack-check=no", false},
               {"-fstack-chec", false},
               {"-O2", false}};
  for (const Case &C : Cases) {
    // Cleared for each row, so that the true from the first two rows cannot reach the rows that
    // expect false.
    Stack_Check_Switch_Set = false;
    // The 81 and 20 letters together make the 101 positions of the positional R line.
    const std::string Text = std::string("V \"v\"\nA ") + C.Arg + "\nP\nR " +
                             std::string(81, 'n') + std::string(20, 'n') + "\nU a%b a.adb\n";
    ASSERT_NE(Scan(Text), No_ALI_Id) << C.Arg;
    EXPECT_EQ(Stack_Check_Switch_Set, C.Sets) << C.Arg;
  }
}

// Each file keeps the text of its own version line, whatever is read after
// it; a text longer than the limit is cut at it, one not closed ends with
// the file.
TEST_F(AliReader, VersionTextsOfSeveralFiles) {
  // 300 characters are more than Ver_Max. A strict read refuses such a version, so the loop below
  // reads with Ignore_Errors.
  const std::string Long(300, 'x');
  struct Case {
    std::string Line;
    std::string Text;
  } Cases[] = {
      {"V \"v1\"\n", "v1"},
      {"V \"v2 and more\"\n", "v2 and more"},
      {"V \"v1\"\n", "v1"},
      {"V \"\"\n", ""},
      {"V \"" + Long + "\"\n", Long.substr(0, Ver_Max)},
      {"V \"v2 and more\"\n", "v2 and more"},
      {"V \"v2 and more\"\n", "v2 and more"},
  };
  const std::string Rest = "P\nRN\nU a%s a.ads\n";
  std::vector<ALI_Id> Ids;
  // The first scan starts afresh and the others add to it, because J > 0 is the argument that
  // keeps the tables. The texts are compared in a second loop, after all the reads, so that a
  // later file spoiling an earlier text would show.
  for (size_t J = 0; J < std::size(Cases); ++J) {
    Ids.push_back(Scan(Cases[J].Line + Rest, {.Ignore_Errors = true},
                       "f" + std::to_string(J) + ".ali", J > 0));
    ASSERT_NE(Ids.back(), No_ALI_Id) << J;
  }
  for (size_t J = 0; J < std::size(Cases); ++J) {
    EXPECT_EQ(ALIs[Ids[J]].Version_Text(), Cases[J].Text) << J;
    EXPECT_EQ(ALIs[Ids[J]].Ver_Len, static_cast<Nat>(Cases[J].Text.size())) << J;
  }
  // An unclosed text runs to the end of the file.
  Scan("V \"abc", {.Ignore_Errors = true});
  // The returned id is not looked at, since this text has no P or unit line. The entry made for
  // the file stays in the table and holds the version read so far.
  ASSERT_GE(ALIs.Last(), First_ALI_Entry);
  EXPECT_EQ(ALIs[ALIs.Last()].Ver_Len, Ver_Max);
  // The character 1A (hex) marks the end of the text and is taken into the version here. What
  // follows it, up to Ver_Max, is not compared.
  EXPECT_EQ(ALIs[ALIs.Last()].Version_Text().substr(0, 4), "abc\x1A");
}

TEST_F(AliReader, UnitTypesAndNameLinks) {
  const std::string Head = "V \"v\"\nP\nRN\n";
  ALI_Id Id = Scan(Head + "U a%b a.adb\n");
  EXPECT_EQ(Units[ALIs[Id].First_Unit].Utype, Unit_Type::Is_Body_Only);
  Id = Scan(Head + "U a%s a.ads\n");
  EXPECT_EQ(Units[ALIs[Id].First_Unit].Utype, Unit_Type::Is_Spec_Only);
  // A unit line without a version field gives eight zeros.
  EXPECT_EQ(Version(Units[ALIs[Id].First_Unit]), "00000000");

  // The same unit from the same source twice: the later one is linked.
  Scan(Head + "U a%s a.ads\n");
  const ALI_Id Again = Scan(Head + "U a%s a.ads\n", {}, "u.ali", true);
  ASSERT_NE(Again, No_ALI_Id);
  EXPECT_EQ(Namet::Get_Name_Table_Int(Namet::Name_Find("a%s")), ALIs[Again].First_Unit);

  // With Err, a unit of the same name from another source takes the link.
  const ALI_Id Other = Scan(Head + "U a%s other.ads\n", {}, "v.ali", true);
  ASSERT_NE(Other, No_ALI_Id);
  EXPECT_EQ(Namet::Get_Name_Table_Int(Namet::Name_Find("a%s")), ALIs[Other].First_Unit);

  // Initialize_ALI forgets the links.
  Initialize_ALI();
  // The names themselves stay in the name table; 0 in the entry means that nothing is linked to
  // the name.
  EXPECT_EQ(Namet::Get_Name_Table_Int(Namet::Name_Find("a%s")), 0);
  EXPECT_EQ(Namet::Get_Name_Table_Int(Namet::Name_Find("v.ali")), 0);
}

TEST_F(AliReader, DuplicateUnitNamesStopTheProgram) {
  const std::string Head = "V \"v\"\nP\nRN\n";
  // Both scans run in the child process. The first is accepted; the second has the same unit from
  // b.ads instead of a.ads and, with Err off, ends the program with status 4. The round brackets
  // are escaped because they would form a group in the pattern.
  EXPECT_EXIT(
      {
        Scan(Head + "U a%s a.ads\n", {.Err = false});
        Scan(Head + "U a%s b.ads\n", {.Err = false}, "b.ali", true);
      },
      ::testing::ExitedWithCode(4),
      "^error: duplicate unit name:\nerror: unit \"a \\(spec\\)\" found in file \"b.ads\"\n"
      "error: unit \"a \\(spec\\)\" found in file \"a.ads\"\n$");
}

TEST_F(AliReader, CrossReferenceSections) {
  const ALI_Id Id = Scan(Fixture("xref.ali"), {.Read_Xref = true});
  ASSERT_NE(Id, No_ALI_Id);
  ASSERT_EQ(Xref_Section.Last(), 2);
  EXPECT_EQ(Xref_Section[1].File_Num, 2);
  EXPECT_EQ(Name(Xref_Section[1].File_Name), "pkg.adb");
  EXPECT_EQ(Xref_Section[1].First_Entity, 1);
  // The sections divide the entity table without a gap: entities 1 to 6 here, entity 7 in the
  // second section.
  EXPECT_EQ(Xref_Section[1].Last_Entity, 6);
  EXPECT_EQ(Xref_Section[2].File_Num, 3);
  EXPECT_EQ(Xref_Section[2].First_Entity, 7);
  EXPECT_EQ(Xref_Section[2].Last_Entity, 7);

  // Writes the references of one entity as file|line, type and column, so that a whole range is
  // compared in one string. A name follows in round brackets, and an imported language and name in
  // angle brackets, where present. A last index below the first gives an empty string.
  auto Refs = [](Nat E) {
    std::string S;
    for (Nat X = Xref_Entity[E].First_Xref; X <= Xref_Entity[E].Last_Xref; ++X) {
      const Xref_Record &R = Xref[X];
      S += std::to_string(R.File_Num) + "|" + std::to_string(R.Line) + R.Rtype +
           std::to_string(R.Col);
      if (R.Name != Types::No_Name)
        S += "(" + Name(R.Name) + ")";
      if (R.Imported_Lang != Types::No_Name)
        S += "<" + Name(R.Imported_Lang) + "," + Name(R.Imported_Name) + ">";
      S += " ";
    }
    return S;
  };

  const Xref_Entity_Record &E1 = Xref_Entity[1];
  EXPECT_EQ(E1.Line, 3);
  EXPECT_EQ(E1.Etype, 'K');
  EXPECT_EQ(E1.Col, 9);
  EXPECT_EQ(E1.Visibility, Visibility_Kind::Global);
  EXPECT_EQ(Name(E1.Entity), "Pkg");
  // 3|3K9 makes file 3 the default for the entity's following references.
  EXPECT_EQ(Refs(1), "3|3K9 3|10e5 3|4r6 ");

  const Xref_Entity_Record &E2 = Xref_Entity[2];
  EXPECT_EQ(Name(E2.Entity), "Proc");
  EXPECT_EQ(E2.Tref, Tref_Kind::Tref_Type);
  EXPECT_EQ(Name(E2.Tref_Standard_Entity), "integer");
  // A standard entity has no place in a file of the list, hence file number 0.
  EXPECT_EQ(E2.Tref_File_Num, 0);
  // In "1|3 0" the type is a blank and the column 0: that record gives a file and a line alone.
  EXPECT_EQ(Refs(2), "2|5>20 2|7s4 2|9s5 1|3 0 2|11r2 ");

  const Xref_Entity_Record &E3 = Xref_Entity[3];
  EXPECT_EQ(E3.Tref, Tref_Kind::Tref_Access);
  EXPECT_EQ(E3.Tref_File_Num, 3);
  EXPECT_EQ(E3.Tref_Line, 2);
  EXPECT_EQ(E3.Tref_Type, 'E');
  EXPECT_EQ(E3.Tref_Col, 4);
  // The first record has zeros for its file, line and column and carries the name integer instead.
  EXPECT_EQ(Refs(3), "0|0*0(integer) 2|8r1 ");

  const Xref_Entity_Record &E4 = Xref_Entity[4];
  EXPECT_EQ(E4.Visibility, Visibility_Kind::Static);
  EXPECT_EQ(E4.Tref, Tref_Kind::Tref_Derived);
  EXPECT_EQ(E4.Tref_File_Num, 3);
  EXPECT_EQ(E4.Tref_Type, 'R');
  EXPECT_EQ(E4.Oref_File_Num, 1);
  EXPECT_EQ(E4.Oref_Line, 5);
  EXPECT_EQ(E4.Oref_Col, 7);
  EXPECT_EQ(Refs(4), "3|4I8 2|12r3 ");

  const Xref_Entity_Record &E5 = Xref_Entity[5];
  EXPECT_EQ(E5.Visibility, Visibility_Kind::Other);
  EXPECT_EQ(E5.Iref_File_Num, 2);
  EXPECT_EQ(E5.Iref_Line, 40);
  // The i reference also carries the language c and the foreign name count.
  EXPECT_EQ(Refs(5), "2|13m1 2|14i9<c,count> ");

  const Xref_Entity_Record &E6 = Xref_Entity[6];
  EXPECT_EQ(E6.Rref_Line, 3);
  EXPECT_EQ(E6.Rref_Col, 7);
  EXPECT_EQ(Refs(6), "2|15s1 2|6 0 2|7 0 ");

  EXPECT_EQ(Name(Xref_Entity[7].Entity), "Color");
  EXPECT_EQ(Refs(7), "3|5r20 ");

  // Without Read_Xref the default ignores X: the sections are not read.
  Scan(Fixture("xref.ali"), {.Ignore_Lines = "X"});
  EXPECT_EQ(Xref_Section.Last(), 0);
}

TEST_F(AliReader, BadEntityLinesAreDroppedWhenErrorsAreTolerated) {
  std::string Text = Fixture("xref.ali");
  // The added entity opens a bracket and does not close it. Were 12I4 missing from the fixture,
  // find would give npos and insert would throw std::out_of_range.
  Text.insert(Text.find("12I4"), "12I4 Bad[3 13m1\n");
  EXPECT_EQ(Scan(Text, {.Read_Xref = true}), No_ALI_Id);
  ASSERT_NE(Scan(Text, {.Read_Xref = true, .Ignore_Errors = true}), No_ALI_Id);
  EXPECT_EQ(Xref_Section[1].Last_Entity, 6);
  // Count is still entity 5, so the dropped line leaves no gap in the numbering.
  EXPECT_EQ(Name(Xref_Entity[5].Entity), "Count");
}

TEST_F(AliReader, InitializeAliOnEmptyTables) {
  Initialize_ALI();
  EXPECT_EQ(ALIs.Last(), 0);
  EXPECT_EQ(Linker_Options.Last(), 0);
  EXPECT_EQ(Notes.Last(), 0);
  // A blank stands for a policy that has not been specified.
  EXPECT_EQ(Locking_Policy_Specified, ' ');
  EXPECT_FALSE(No_Object_Specified);
}

TEST(AliHash, SHashAndSEq) {
  EXPECT_EQ(SHash(""), 0);
  EXPECT_EQ(SHash("a"), 97);
  // The value is lower than that of "a" alone, so the hash is not a plain sum of the characters.
  // These numbers pin its exact result.
  EXPECT_EQ(SHash("ab"), 94);
  EXPECT_TRUE(SEq("", ""));
  EXPECT_TRUE(SEq("abc", "abc"));
  EXPECT_FALSE(SEq("ab", "abc"));

  Version_Ref_Table T;
  T.Set("x", true);
  T.Set("y", true);
  int N = 0;
  // Get_Next takes no argument, so the table itself keeps the position and a second walk would
  // disturb the first. The order of the keys is left open here, and a null pointer ends the walk.
  for (const std::string *K = T.Get_First(); K != nullptr; K = T.Get_Next())
    ++N;
  EXPECT_EQ(N, 2);
  T.Remove("x");
  EXPECT_FALSE(T.Get("x"));
  EXPECT_TRUE(T.Get("y"));
}

} // namespace

// Sections far longer than the reader's look-ahead: every line is read in
// order, also when the text ends inside a section without its last line
// feed.
TEST_F(AliReader, LongWithAndDependencySections) {
  constexpr int Count = 300;
  std::string Text = "V \"v\"\nP\nRN\nU main%b main.adb\n";
  for (int I = 0; I < Count; ++I) {
    const std::string N = "unit_" + std::to_string(I);
    Text += "W " + N + "%s " + N + ".ads " + N + ".ali\n";
  }
  Text += "\n";
  for (int I = 0; I < Count; ++I) {
    const std::string N = "unit_" + std::to_string(I);
    Text += "D " + N + ".ads 20200101000000 0123abcd " + N + "%s\n";
  }
  for (const bool Final_Line_Feed : {true, false}) {
    // Cuts off the line feed of the last D line, so that the second pass ends the text right after
    // the %s of its unit name.
    const std::string T = Final_Line_Feed ? Text : Text.substr(0, Text.size() - 1);
    const ALI_Id Id = Scan(T);
    ASSERT_NE(Id, No_ALI_Id);
    const Unit_Record &U = Units[ALIs[Id].First_Unit];
    ASSERT_EQ(U.Last_With - U.First_With + 1, Count);
    const ALIs_Record &A = ALIs[Id];
    ASSERT_EQ(A.Last_Sdep - A.First_Sdep + 1, Count);
    for (int I = 0; I < Count; ++I) {
      const std::string N = "unit_" + std::to_string(I);
      const With_Record &W = Withs[U.First_With + I];
      EXPECT_EQ(Name(W.Uname), N + "%s");
      EXPECT_EQ(Name(W.Sfile), N + ".ads");
      EXPECT_EQ(Name(W.Afile), N + ".ali");
      const Sdep_Record &D = Sdep[A.First_Sdep + I];
      EXPECT_EQ(Name(D.Sfile), N + ".ads");
      // The D line has the name with its %s ending, and the record keeps it without, unlike the
      // Uname of a unit or with entry.
      EXPECT_EQ(Name(D.Unit_Name), N);
    }
  }
}
