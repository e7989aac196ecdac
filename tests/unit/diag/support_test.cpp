// Vectors, prime-sized hash tables, the block pool, the allocation hooks
// and the statistics descriptors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diag/diagnostic.hpp"
#include "diag/hash_table.hpp"
#include "diag/mem_stats.hpp"
#include "diag/memory_block.hpp"
#include "diag/quib.hpp"
#include "diag/vec.hpp"
#include "util/obstack.hpp"

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

namespace {

// Exercises the containers and allocation helpers under the diagnostics code, checking exact
// capacities, table sizes and block counts. The fixture brings up global_dc because a broken
// precondition ends in an internal error with status 4, which the EXPECT_EXIT checks observe in a
// child process. The block pool and the vector statistics are shared by the whole process, so
// those tests compare counts relative to a starting value or release what they registered.
class SupportTest : public ::testing::Test {
protected:
  void SetUp() override {
    progname = "t";
    diagnostic_initialize(global_dc, 0);
  }
  void TearDown() override { diagnostic_finish(global_dc); }
};

TEST_F(SupportTest, VectorGrowth) {
  vec<int> v;
  std::vector<unsigned> allocations;
  for (int i = 1; i <= 17; ++i) {
    v.safe_push(i);
    // Samples are taken when an element no longer fits: the 5th after 4 slots, the 9th after 8,
    // the 17th after 16. Capacity doubles up to 16 and then grows by half, to 24.
    if (i == 1 || i == 5 || i == 9 || i == 17)
      allocations.push_back(v.allocated());
  }
  EXPECT_EQ(allocations, (std::vector<unsigned>{4, 8, 16, 24}));
  EXPECT_EQ(v[16], 17);
  vec<int> exact;
  // An exact reservation adds no headroom, so 3 stays 3 where a push would have allocated 4.
  exact.reserve_exact(3);
  EXPECT_EQ(exact.allocated(), 3U);
}

TEST_F(SupportTest, EmbeddedVectorMovesToTheHeap) {
  auto_vec<int, 2> v;
  v.safe_push(1);
  v.safe_push(2);
  EXPECT_TRUE(v.using_auto_storage());
  // The third element exceeds the two embedded slots; the first two are carried over to the heap.
  v.safe_push(3);
  EXPECT_FALSE(v.using_auto_storage());
  EXPECT_EQ(v.allocated(), 4U);
  EXPECT_EQ(v[0] + v[1] + v[2], 6);
}

TEST_F(SupportTest, ShrinkingAllocationIsAFailedCheck) {
  // Asking for 8 when 8 are already allocated is no growth, which the calculation refuses.
  EXPECT_EXIT(vec_prefix::calculate_allocation_1(8, 8), ExitedWithCode(4),
              HasSubstr("internal compiler error: in calculate_allocation_1"));
}

TEST_F(SupportTest, PrimeIndexes) {
  EXPECT_EQ(hash_table_higher_prime_index(7), 0U);
  EXPECT_EQ(prime_tab[hash_table_higher_prime_index(64)].prime, 127U);
  // This is the largest prime in the table, so a request one higher has no answer and fails the
  // check.
  EXPECT_EQ(prime_tab[hash_table_higher_prime_index(4294967291UL)].prime, 4294967291U);
  EXPECT_EXIT(hash_table_higher_prime_index(4294967292UL), ExitedWithCode(4),
              HasSubstr("in hash_table_higher_prime_index"));
}

// Makes distinct pointer values that are stored and compared but never dereferenced. Callers start
// at 1, which avoids the null pointer.
int *key(std::uintptr_t n) {
  return reinterpret_cast<int *>(n * 8);
}

// The lookup with INSERT reserves a slot but does not fill it; the caller has to store the entry.
void insert(hash_table<pointer_hash<int>> &t, int *k) {
  int **slot = t.find_slot_with_hash(k, pointer_hash<int>::hash(k), INSERT);
  *slot = k;
}

TEST_F(SupportTest, TableExpandsAtThreeQuartersFull) {
  hash_table<pointer_hash<int>> t(13);
  EXPECT_EQ(t.size(), 13U);
  for (std::uintptr_t i = 1; i <= 10; ++i)
    insert(t, key(i));
  EXPECT_EQ(t.size(), 13U);
  // The load is checked before inserting: 10 of 13 slots are in use, and 10 * 4 = 40 reaches 13 *
  // 3 = 39. The table then grows to 31.
  insert(t, key(11));
  EXPECT_EQ(t.size(), 31U);
  EXPECT_EQ(t.elements(), 11U);
  for (std::uintptr_t i = 1; i <= 11; ++i)
    EXPECT_NE(t.find_slot_with_hash(key(i), pointer_hash<int>::hash(key(i)), NO_INSERT), nullptr);
  EXPECT_EQ(t.find_slot_with_hash(key(99), pointer_hash<int>::hash(key(99)), NO_INSERT), nullptr);
}

TEST_F(SupportTest, DeletedSlotsAreReusedAndTheTableShrinks) {
  hash_table<pointer_hash<int>> t(100);
  EXPECT_EQ(t.size(), 127U);
  // 96 entries just fit without expansion: before the last insertion, 95 * 4 = 380 is still below
  // 127 * 3 = 381.
  for (std::uintptr_t i = 1; i <= 96; ++i)
    insert(t, key(i));
  for (std::uintptr_t i = 1; i <= 94; ++i)
    t.remove_elt_with_hash(key(i), pointer_hash<int>::hash(key(i)));
  EXPECT_EQ(t.elements(), 2U);
  // Removed entries go on counting as used until the table is rebuilt.
  EXPECT_EQ(t.elements_with_deleted(), 96U);
  // 96 of 127 slots in use: the next insertion expands, and with 2 live
  // entries the table shrinks to the prime for 4.
  insert(t, key(200));
  EXPECT_EQ(t.size(), 7U);
  EXPECT_EQ(t.elements(), 3U);
  EXPECT_EQ(t.elements_with_deleted(), 3U);
  EXPECT_NE(t.find_slot_with_hash(key(95), pointer_hash<int>::hash(key(95)), NO_INSERT), nullptr);
}

TEST_F(SupportTest, BlockPoolServesBlocksOfItsSizeOnly) {
  obstack ob;
  obstack_specify_allocation(&ob, memory_block_pool::block_size, 0, mempool_obstack_chunk_alloc,
                             mempool_obstack_chunk_free);
  void *first_chunk = ob.chunk;
  std::size_t before = memory_block_pool::instance.free_count();
  // Freeing to null gives up the whole obstack, and its chunk goes back to the pool. The next
  // request of that size gets the same block.
  _obstack_free(&ob, nullptr);
  EXPECT_EQ(memory_block_pool::instance.free_count(), before + 1);
  void *again = mempool_obstack_chunk_alloc(memory_block_pool::block_size);
  EXPECT_EQ(again, first_chunk);
  EXPECT_EQ(memory_block_pool::instance.free_count(), before);
  memory_block_pool::release(again);

  obstack small;
  obstack_specify_allocation(&small, 1000, 0, mempool_obstack_chunk_alloc, mempool_obstack_chunk_free);
  // A chunk of 1000 bytes is not of the pool's size, so the free count does not change.
  _obstack_free(&small, nullptr);
  EXPECT_EQ(memory_block_pool::instance.free_count(), before + 1);
  memory_block_pool::instance.clear_free_list();
  EXPECT_EQ(memory_block_pool::instance.free_count(), 0U);
}

TEST_F(SupportTest, AllocationHooksRefuseFinalisers) {
  void *p = quib_internal_cleared_alloc(16, nullptr, 16, 1);
  EXPECT_EQ(static_cast<unsigned char *>(p)[15], 0);
  p = quib_realloc_stat(p, 32);
  quib_free(p);
  EXPECT_EQ(quib_round_alloc_size(17), 17U);
  EXPECT_EXIT(quib_internal_alloc(8, [](void *) {}, 8, 1), ExitedWithCode(4), HasSubstr("in quib_internal_alloc"));
}

TEST_F(SupportTest, VectorStatisticsDump) {
  int object = 0;
  // The address of object serves as the key. Two registrations give 128 bytes and 8 items at the
  // peak; releasing 32 bytes leaves 96, while the item count stays at 8.
  vec_register_overhead(&object, 64, 4);
  vec_register_overhead(&object, 64, 4);
  vec_release_overhead(&object, 32, false);
  testing::internal::CaptureStderr();
  dump_vec_loc_statistics();
  std::string out = testing::internal::GetCapturedStderr();
  std::string dashes(140, '-');
  std::string expected = "\n";
  char line[512];
  std::snprintf(line, sizeof line, "%-48s %11s%15s%10s%17s%11s\n", "Heap vectors", "Leak", "Peak", "Times",
                "Leak items", "Peak items");
  expected += line + dashes + "\n";
  std::snprintf(line, sizeof line, "%-48s %10li:%4.1f%%%10li%10li:%4.1f%%%11li%11li\n", ":0 ()", 96L, 100.0, 128L,
                2L, 100.0, 8L, 8L);
  expected += line + dashes + "\n";
  std::snprintf(line, sizeof line, "%s%55li%25li%17li\n", "Total", 96L, 2L, 8L);
  expected += line + dashes + "\n\n";
  EXPECT_EQ(out, expected);
  // This releases the remaining 96 bytes, after which releasing even one more is a failed check.
  vec_release_overhead(&object, 96, true);
  EXPECT_EXIT(vec_release_overhead(&object, 1, false), ExitedWithCode(4), HasSubstr("internal compiler error"));
}

} // namespace
