/*
 * Checks the growable table: its size steps, its bookkeeping of Last and Max, trimming, saving,
 * locking, failure on exhaustion and the tree stream. A table starts at a given low bound with
 * Last one below it, and storing or raising Last beyond Max makes it grow. Indices stay valid over
 * a growth, while addresses may not. The output handler, the debug flag and the reallocation hook
 * are global, so the tests put them back, the first two through destructors.
 */
#include "core/table.hpp"

#include <cstdio>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/debug.hpp"
#include "core/output.hpp"
#include "core/tree_io.hpp"

namespace {

using Types::Int;

struct Rec {
  Int A;
  Int B;
};

// Collects the lines written through the output while it lives.
struct Capture {
  std::string Text;
  // The handler keeps a pointer to this object, so the object must stay where it is until its
  // destructor cancels the handler.
  Capture() {
    Output::Set_Special_Output([this](std::string_view S) { Text += S; });
  }
  ~Capture() { Output::Cancel_Special_Output(); }
};

// Appends the records I, -I for I from First to Last.
void Append_Numbered(Table::Table<Rec, Int> &T, Int First, Int Last) {
  for (Int I = First; I <= Last; ++I)
    T.Append(Rec{I, -I});
}

// Whether T holds exactly the records I, -I for I from 1 to Last.
::testing::AssertionResult Holds_Numbered(Table::Table<Rec, Int> &T, Int Last) {
  // Compared first, so that the loop below never reads past Last.
  if (T.Last() != Last)
    return ::testing::AssertionFailure() << "last " << T.Last() << ", not " << Last;
  for (Int I = 1; I <= Last; ++I)
    if (T[I].A != I || T[I].B != -I)
      return ::testing::AssertionFailure() << "element " << I;
  return ::testing::AssertionSuccess();
}

// Clears the flag on leaving the scope, also when a fatal assertion returns from the test early.
struct Debug_D {
  Debug_D() { Debug::Debug_Flag_D = true; }
  ~Debug_D() { Debug::Debug_Flag_D = false; }
};

// A low bound far from zero shows up any mix of an index with an offset into the storage.
constexpr Int Low = 300'000'002;

} // namespace

TEST(Table, InitAllocatesTheInitialSize) {
  Table::Table<Rec, Int> T{Low, 6000, 100, "Name_Entries"};
  T.Init();
  EXPECT_EQ(T.Last(), 300'000'001);
  EXPECT_EQ(T.Max(), 300'006'001);
  EXPECT_EQ(T.Length(), 6000);
  EXPECT_NE(T.Data(), nullptr);
}

// The increment is a percentage of the present size, but a step adds at least 10. So 500 at 150
// gives 500 + 750 = 1250, while 5 at 100 gives 15 and not 10.
TEST(Table, GrowthFollowsTheIncrementWithAFloorOfTen) {
  struct Case {
    Int Initial, Increment;
    std::vector<Int> Sizes;
  } Cases[] = {
      {6000, 100, {6000, 12000, 24000, 48000}},
      {500, 150, {500, 1250, 3125}},
      {5, 100, {5, 15, 30, 60}},
      {10, 200, {10, 30, 90}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Initial);
    Table::Table<Rec, Int> T{0, C.Initial, C.Increment, "T"};
    T.Init();
    for (Int Size : C.Sizes) {
      EXPECT_EQ(T.Length(), Size);
      // One index more than fits, so that exactly one step is taken.
      T.Set_Last(T.Max() + 1);
    }
  }
}

TEST(Table, OneSetLastStepsSeveralTimesButAllocatesOnce) {
  Debug_D D;
  Capture Out;
  Table::Table<Rec, Int> T{Low, 6000, 100, "Name_Entries"};
  T.Init();
  // Needs 100,001 elements. Doubling from 6000 passes 96,000, which is too small, and stops at
  // 192,000; the single trace line shows that the sizes between were not allocated.
  T.Set_Last(Low + 100'000);
  EXPECT_EQ(T.Length(), 192'000);
  EXPECT_EQ(T.Max(), Low + 191'999);
  EXPECT_EQ(Out.Text, "--> Allocating new Name_Entries table, size = 192000\n");
}

TEST(Table, FirstGrowthTraceUnderDebugFlagD) {
  Debug_D D;
  Capture Out;
  Table::Table<Rec, Int> T{Low, 6000, 100, "Name_Entries"};
  T.Init();
  EXPECT_EQ(Out.Text, "");
  // Fills the table without growing it, so the next increment is the first that must allocate.
  T.Set_Last(T.Max());
  T.Increment_Last();
  EXPECT_EQ(Out.Text, "--> Allocating new Name_Entries table, size = 12000\n");
}

TEST(Table, AppendOfAnOwnElementSurvivesTheMove) {
  Table::Table<Rec, Int> T{1, 5, 100, "T"};
  T.Init();
  for (Int I = 1; I <= 5; ++I)
    T.Append(Rec{I, -I});
  ASSERT_EQ(T.Max(), T.Last());
  // The argument refers into the full table, so the value has to be kept before the storage moves.
  // The Set_Item below repeats this with a jump from 15 places to 60.
  T.Append(T[T.Last()]);
  EXPECT_EQ(T.Last(), 6);
  EXPECT_EQ(T[6].A, 5);
  EXPECT_EQ(T[6].B, -5);
  T.Set_Item(40, T[2]);
  EXPECT_EQ(T[40].A, 2);
  EXPECT_EQ(T.Last(), 40);
}

TEST(Table, SetItemAndLastBookkeeping) {
  Table::Table<Rec, Int> T{0, 10, 100, "T"};
  T.Init();
  T.Append(Rec{1, 1});
  // Last is 0 here, so this stores at 3 and raises Last over indices 1 and 2, which were not
  // assigned.
  T.Set_Item(T.Last() + 3, Rec{4, 4});
  EXPECT_EQ(T.Last(), 3);
  T.Set_Item(1, Rec{2, 2}); // at or below Last: Last unchanged
  EXPECT_EQ(T.Last(), 3);
  EXPECT_EQ(T[1].A, 2);

  Rec *Before = T.Data();
  T.Decrement_Last();
  T.Append(Rec{9, 9});
  EXPECT_EQ(T.Data(), Before);
  EXPECT_EQ(T.Last(), 3);
  EXPECT_EQ(T[3].A, 9);

  T.Set_Last(1); // shrinking keeps the storage
  EXPECT_EQ(T.Length(), 10);
  T.Append_All({Rec{5, 5}, Rec{6, 6}});
  EXPECT_EQ(T.Last(), 3);
  EXPECT_EQ(T[3].A, 6);
}

TEST(Table, ReleaseTrimsToWhatIsInUse) {
  Table::Table<Rec, Int> T{Low, 6000, 100, "Name_Entries"};
  T.Init();
  for (Int I = 0; I < 7; ++I)
    T.Append(Rec{I, I});
  T.Release();
  EXPECT_EQ(T.Length(), 7);
  EXPECT_EQ(T.Max(), T.Last());
  EXPECT_EQ(T[Low + 6].A, 6);
  T.Append(Rec{7, 7});
  // The step goes by the 6000 from before the trim, which doubles to 12000; counted from the 7
  // left, it would give 17.
  EXPECT_EQ(T.Length(), 12000);
  EXPECT_EQ(T[Low + 7].A, 7);
}

TEST(Table, ReleaseAboveTheThresholdKeepsSpareRoom) {
  Debug_D D;
  Table::Table<Rec, Int> T{0, 10, 100, "Nodes", 100};
  T.Init();
  T.Set_Last(2999);
  // Captures only from here, to keep the growth traces of Set_Last out of the text. The length in
  // the message is in bytes: 3000 records of 8.
  Capture Out;
  T.Release();
  EXPECT_EQ(T.Length(), 3003);
  EXPECT_EQ(T.Max(), 3002);
  EXPECT_EQ(Out.Text,
            "--> Release_Threshold reached (length=24000): leaving room space for 3 components\n");
}

TEST(Table, FreeThenExtendAllocatesAFreshBlock) {
  Table::Table<Rec, Int> T{Low, 6000, 100, "Name_Entries"};
  T.Init();
  T.Free();
  EXPECT_EQ(T.Data(), nullptr);
  EXPECT_EQ(T.Length(), 0);
  EXPECT_EQ(T.Last(), Low - 1);
  T.Increment_Last();
  EXPECT_EQ(T.Length(), 12000);
  T[Low] = Rec{3, 3};
  EXPECT_EQ(T[Low].A, 3);
}

TEST(Table, SaveAndRestore) {
  Table::Table<Rec, Int> T{1, 5, 100, "T"};
  T.Init();
  for (Int I = 1; I <= 8; ++I)
    T.Append(Rec{I, I});
  Int Old_Max = T.Max();
  // Save takes the contents away and leaves a table at its initial size. Restore brings them back
  // and discards what was appended in between.
  auto Saved = T.Save();
  EXPECT_EQ(T.Last(), 0);
  EXPECT_EQ(T.Length(), 5);
  T.Append(Rec{100, 100});
  T.Restore(Saved);
  EXPECT_EQ(T.Last(), 8);
  EXPECT_EQ(T.Max(), Old_Max);
  EXPECT_EQ(T.Length(), Old_Max);
  for (Int I = 1; I <= 8; ++I)
    EXPECT_EQ(T[I].A, I);
}

TEST(Table, GrowingALockedTableIsAnInternalError) {
  Table::Table<Rec, Int> T{1, 5, 100, "T"};
  T.Init();
  // Fills the five places, so the increment below cannot succeed without a growth. Init afterwards
  // clears the lock.
  T.Set_Last(5);
  T.Locked = true;
  EXPECT_THROW(T.Increment_Last(), Types::Assert_Failure);
  T.Init();
  EXPECT_FALSE(T.Locked);
}

TEST(Table, ExhaustedMemoryIsReportedAndUnrecoverable) {
  Table::Table<Rec, Int> T{1, 5, 100, "T"};
  T.Init();
  T.Set_Last(5);
  Capture Out; // the message goes through the output, which is captured here
  Table::Realloc_Hook = [](void *, size_t) -> void * { return nullptr; };
  EXPECT_THROW(T.Increment_Last(), Types::Unrecoverable_Error);
  // The hook is shared by all tables, so leaving it in place would make later growths fail too.
  Table::Realloc_Hook = &Table::System_Realloc;
  EXPECT_EQ(Out.Text, "available memory exhausted\n");
}

// The index asked for fits in an Int, but the size does not: doubling from 10 until it covers
// 100,000,001 elements gives 167,772,160, and the low bound plus that passes 2,147,483,647.
// Elements of one byte keep the memory itself modest.
TEST(Table, IndexBeyondTheIntegerRangeIsExhaustion) {
  Table::Table<char, Int> T{2'000'000'000, 10, 100, "T"};
  T.Init();
  Capture Out;
  EXPECT_THROW(T.Set_Last(2'100'000'000), Types::Unrecoverable_Error);
  EXPECT_EQ(Out.Text, "available memory exhausted\n");
}

// A table that outgrows the heap keeps its contents through every growth,
// Save and Restore, Release and Free, on either side of that size.
TEST(Table, LargeTablesKeepTheirContentsThroughEveryResize) {
  Table::Table<Rec, Int> T{1, 10, 100, "Large"};
  T.Init();
  // Four times the threshold in bytes, so growth crosses it on the way up, and an eighth of the
  // count takes half the threshold.
  const Int Many = static_cast<Int>(4 * Table::Map_Threshold / sizeof(Rec));
  Append_Numbered(T, 1, Many);
  ASSERT_TRUE(Holds_Numbered(T, Many));
  auto Saved = T.Save();
  EXPECT_EQ(T.Last(), 0);
  T.Append(Rec{7, 7});
  T.Restore(Saved);
  ASSERT_TRUE(Holds_Numbered(T, Many));
  T.Set_Last(Many / 8); // below the size mapped apart, then trimmed to it
  T.Release();
  ASSERT_TRUE(Holds_Numbered(T, Many / 8));
  EXPECT_EQ(T.Length(), Many / 8);
  Append_Numbered(T, Many / 8 + 1, Many);
  ASSERT_TRUE(Holds_Numbered(T, Many));
  T.Free();
  T.Set_Item(3, Rec{3, -3});
  EXPECT_EQ(T[3].B, -3);
}

// A table grown through many remappings of a large block keeps its
// contents.
TEST(Table, GrowthOfALargeMappedBlockKeepsTheContents) {
  Table::Table<Rec, Int> T{1, 10, 100, "Huge"};
  T.Init();
  // 48 MiB of records, 6,291,456 of them, which takes 20 doublings from the initial 10.
  const Int Many = static_cast<Int>((size_t{48} << 20) / sizeof(Rec));
  Append_Numbered(T, 1, Many);
  EXPECT_TRUE(Holds_Numbered(T, Many));
}

TEST(Table, ElementsWithOwnStorageAreMovedOnGrowth) {
  Table::Table<std::string, Int> T{0, 2, 100, "Strings"};
  T.Init();
  // Strings this long hold memory of their own, so a growth has to move them as objects; copying
  // their bytes would not do for a general element type.
  for (int I = 0; I < 50; ++I)
    T.Append(std::string(40, static_cast<char>('a' + I % 26)));
  T.Append(T[3]);
  EXPECT_EQ(T.Last(), 50);
  EXPECT_EQ(T[50], std::string(40, 'd'));
  EXPECT_EQ(T[25], std::string(40, 'z'));
  auto Saved = T.Save();
  T.Restore(Saved);
  EXPECT_EQ(T[49], std::string(40, 'x'));
  T.Release();
  EXPECT_EQ(T.Length(), 51);
  EXPECT_EQ(T[0], std::string(40, 'a'));
}

TEST(Table, TreeWriteAndReadRoundTrip) {
  FILE *F = std::tmpfile();
  ASSERT_NE(F, nullptr);
  int Fd = fileno(F);
  Table::Table<Rec, Int> T{10, 4, 100, "T"};
  T.Init();
  for (Int I = 0; I < 9; ++I)
    T.Append(Rec{I * 1000, 0});
  Tree_Io::Tree_Write_Initialize(Fd);
  T.Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  Output::Set_Standard_Output();

  Table::Table<Rec, Int> U{10, 4, 100, "U"};
  U.Init();
  ASSERT_EQ(lseek(Fd, 0, SEEK_SET), 0);
  Tree_Io::Tree_Read_Initialize(Fd);
  U.Tree_Read();
  Tree_Io::Tree_Read_Terminate();
  EXPECT_EQ(U.Last(), 18);
  // The table read back is sized to the nine records in the stream, not to the four it was set up
  // with or to a growth step.
  EXPECT_EQ(U.Length(), 9);
  for (Int I = 0; I < 9; ++I)
    EXPECT_EQ(U[10 + I].A, I * 1000);
  std::fclose(F);
}
