// The compilation queue: one entry per source until the marks are cleared,
// insertion order, and the mode in which entries wait for a busy object
// directory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/util/makeutl_queue.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/output.hpp"
#include "project/model/prj.hpp"

namespace {

namespace Q = Makeutl::Queue;

Types::File_Name_Type F(const char *S) { return Namet::Name_Find(S); }

Q::Source_Info Entry(const char *File, Types::Int Index = 0, Prj::Project_Id P = Prj::No_Project) {
  return Q::Zorvmake_Source(F(File), Types::No_Unit_Name, Index, P, Prj::No_Source);
}

// A project whose object directory is Dir.
Prj::Project_Data Project_In(const char *Dir) {
  // Entries refer to this record by address, so a test keeps it in a local variable while it takes
  // them out.
  Prj::Project_Data P{};
  P.Object_Directory.Name = Namet::Name_Find(Dir);
  P.Object_Directory.Display_Name = P.Object_Directory.Name;
  return P;
}

std::string Take() {
  bool Found = false;
  Q::Source_Info S;
  Q::Extract(Found, S);
  return Found ? std::string(Namet::Name_Spelling(S.File)) : std::string("<none>");
}

class QueueTest : public ::testing::Test {
protected:
  // Marks and entries are separate state, so both are cleared. The first argument of Initialize
  // selects the per-directory mode and the second forces a restart of a queue already in use.
  void SetUp() override {
    Q::Remove_Marks();
    Q::Initialize(false, true);
  }
};

// Size counts the extracted entries too: two are inserted, one is taken, and the next insertion
// makes three. Positions start at 1, and one past the end gives No_File.
TEST_F(QueueTest, EachFileAndIndexOnceUntilTheMarksAreCleared) {
  EXPECT_TRUE(Q::Insert(Entry("a.adb")));
  EXPECT_FALSE(Q::Insert(Entry("a.adb")));
  EXPECT_TRUE(Q::Insert(Entry("a.adb", 2))); // another unit of the same file
  EXPECT_EQ(Q::Size(), 2);
  EXPECT_EQ(Take(), "a.adb");
  Q::Remove_Marks();
  EXPECT_TRUE(Q::Insert(Entry("a.adb")));
  EXPECT_EQ(Q::Size(), 3);
  EXPECT_EQ(Q::Element(3), F("a.adb"));
  EXPECT_EQ(Q::Element(4), Types::No_File);
}

TEST_F(QueueTest, ASourceQueuedAgainComesOutOnceMoreAndStaysMarked) {
  Q::Insert(Entry("a.adb"));
  Q::Insert(Entry("b.adb"));
  EXPECT_EQ(Take(), "a.adb");
  // Insert_Again gets past the mark without clearing it, so the plain Insert that follows is still
  // refused.
  Q::Insert_Again(Entry("a.adb"));
  EXPECT_FALSE(Q::Insert(Entry("a.adb")));
  EXPECT_EQ(Q::Size(), 3);
  EXPECT_EQ(Take(), "b.adb");
  EXPECT_EQ(Take(), "a.adb");
  EXPECT_TRUE(Q::Is_Empty());
}

// The entry of a source that must be compiled again is found by its file
// and unit index, extracted or not, the one queued last first.
TEST_F(QueueTest, AnEntryIsFoundAgainByItsFileAndIndex) {
  Prj::Project_Data P = Project_In("/obj/");
  Q::Insert(Entry("a.adb"));
  Q::Insert(Entry("m.ada", 2));
  EXPECT_EQ(Take(), "a.adb");
  // Without this the second a.adb would be refused as a duplicate. Its project P tells it apart
  // from the first entry, so the lookup shows which of the two was found.
  Q::Remove_Marks();
  Q::Insert(Entry("a.adb", 0, &P));
  struct Case {
    const char *File;
    Types::Int Index;
    bool Found;
    Prj::Project_Id Project;
  } Cases[] = {
      {"a.adb", 0, true, &P},
      {"m.ada", 2, true, Prj::No_Project},
      {"m.ada", 1, false, Prj::No_Project},
      {"b.adb", 0, false, Prj::No_Project},
  };
  for (const Case &C : Cases) {
    Q::Source_Info S;
    EXPECT_EQ(Q::Find_Zorvmake_Entry(F(C.File), C.Index, S), C.Found) << C.File << C.Index;
    if (C.Found)
      EXPECT_EQ(S, Entry(C.File, C.Index, C.Project)) << C.File;
    else
      EXPECT_EQ(S, Q::No_Source_Info) << C.File;
  }
}

TEST_F(QueueTest, PlainModeKeepsInsertionOrder) {
  for (const char *N : {"c.adb", "a.adb", "b.adb"})
    Q::Insert(Entry(N));
  EXPECT_FALSE(Q::Is_Empty());
  EXPECT_EQ(Take(), "c.adb");
  EXPECT_EQ(Take(), "a.adb");
  EXPECT_EQ(Take(), "b.adb");
  EXPECT_TRUE(Q::Is_Empty());
  EXPECT_TRUE(Q::Is_Virtually_Empty());
  EXPECT_EQ(Take(), "<none>");
  // The failed extraction just before is not counted.
  EXPECT_EQ(Q::Processed(), 3);
}

// The busy state belongs to the directory name. While d1 is busy, e1 and e3 are passed over and e2
// and e4 come out; once it is free, the two that waited come out in their insertion order.
TEST_F(QueueTest, EntriesWaitForABusyObjectDirectory) {
  Prj::Project_Data D1 = Project_In("/o/d1/"), D2 = Project_In("/o/d2/");
  Q::Initialize(true, true);
  Q::Insert(Entry("e1.adb", 0, &D1));
  Q::Insert(Entry("e2.adb", 0, &D2));
  Q::Insert(Entry("e3.adb", 0, &D1));
  Q::Insert(Entry("e4.adb", 0, Prj::No_Project)); // never held back
  Q::Set_Obj_Dir_Busy(D1.Object_Directory.Name);
  EXPECT_EQ(Take(), "e2.adb");
  EXPECT_EQ(Take(), "e4.adb");
  EXPECT_FALSE(Q::Is_Empty());
  // Is_Empty is false because e1 and e3 remain, while Is_Virtually_Empty says that none of them
  // can be taken now. A caller needs both to tell waiting from being finished.
  EXPECT_TRUE(Q::Is_Virtually_Empty());
  EXPECT_EQ(Take(), "<none>");
  Q::Set_Obj_Dir_Free(D1.Object_Directory.Name);
  EXPECT_FALSE(Q::Is_Virtually_Empty());
  EXPECT_EQ(Take(), "e1.adb");
  EXPECT_EQ(Take(), "e3.adb");
  EXPECT_TRUE(Q::Is_Empty());
}

TEST_F(QueueTest, BusyDirectoriesCountOnlyInTheirMode) {
  Prj::Project_Data D1 = Project_In("/o/plain/");
  Q::Set_Obj_Dir_Busy(D1.Object_Directory.Name); // plain mode: no effect
  Q::Initialize(true, true);
  Q::Insert(Entry("x.adb", 0, &D1));
  EXPECT_EQ(Take(), "x.adb");
}

TEST_F(QueueTest, ASecondInitializeWithoutForceKeepsTheQueue) {
  Q::Insert(Entry("k.adb"));
  // With true as the second argument k.adb would be lost.
  Q::Initialize(true, false);
  EXPECT_EQ(Q::Size(), 1);
  EXPECT_EQ(Take(), "k.adb");
}

// Extraction in the per-directory mode passes over waiting entries without
// rescanning them: many entries of a busy directory do not slow it down.
TEST_F(QueueTest, ManyWaitingEntriesStayCheap) {
  Prj::Project_Data Busy = Project_In("/o/busy/"), Free = Project_In("/o/free/");
  Q::Initialize(true, true);
  constexpr int N = 200000;
  std::vector<std::string> Names;
  for (int I = 0; I < N; ++I) {
    const std::string B = "b" + std::to_string(I) + ".adb";
    const std::string Fr = "f" + std::to_string(I) + ".adb";
    Q::Insert(Entry(B.c_str(), 0, &Busy));
    Q::Insert(Entry(Fr.c_str(), 0, &Free));
  }
  Q::Set_Obj_Dir_Busy(Busy.Object_Directory.Name);
  for (int I = 0; I < N; ++I)
    ASSERT_EQ(Take(), "f" + std::to_string(I) + ".adb");
  EXPECT_TRUE(Q::Is_Virtually_Empty());
  Q::Set_Obj_Dir_Free(Busy.Object_Directory.Name);
  EXPECT_EQ(Take(), "b0.adb");
}

TEST_F(QueueTest, TracesUnderDebugFlagQ) {
  std::string Out;
  Output::Set_Special_Output([&](std::string_view L) { Out += L; });
  Debug::Debug_Flag_Q = true;
  Q::Insert(Entry("m.adb", 2));
  Take();
  Debug::Debug_Flag_Q = false;
  Output::Cancel_Special_Output();
  // Q_First is the position of the next entry to take and Q.Last that of the last one inserted.
  // Taking the single entry moves Q_First from 1 to 2, past Q.Last, which is how an empty queue
  // looks.
  EXPECT_EQ(Out, "   Q := Q + [ m.adb, 2 ]\n   Q_First =1\n   Q.Last =1\n"
                 "   Q := Q - [ m.adb, 2 ]\n   Q_First =2\n   Q.Last =1\n");
}

} // namespace
