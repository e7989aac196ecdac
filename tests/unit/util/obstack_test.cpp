/*
 * Tests an arena that carves objects out of larger chunks, where one object at a time can grow
 * before it is finished. The fixture starts each test with an arena on logging chunk functions, so
 * tests can compare the chunk requests and releases with the arena's own fields. TearDown frees
 * what is left and requires that no logged block is still live. The tests rely on exact addresses
 * and sizes, including the default chunk size and alignment.
 */
#include "util/obstack.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Chunk functions that record every block handed out and released.
struct Chunk_Log {
  // Blocks not yet released, with their sizes. The vector of requests also keeps the sizes of
  // released blocks, in order.
  std::map<void *, std::size_t> live;
  std::vector<std::size_t> requested;
  int released = 0;
};

// The plain chunk functions receive no user argument, so they reach the log of the running test
// through this pointer.
Chunk_Log *current_log = nullptr;

void *log_alloc(std::size_t size)
{
  void *block = std::malloc(size);
  current_log->live[block] = size;
  current_log->requested.push_back(size);
  return block;
}

void log_free(void *block)
{
  current_log->live.erase(block);
  ++current_log->released;
  std::free(block);
}

// Variant for _obstack_begin_1, which passes the log as first argument and so needs no global.
void *extra_alloc(void *arg, std::size_t size)
{
  static_cast<Chunk_Log *>(arg)->requested.push_back(size);
  return std::malloc(size);
}

void extra_free(void *arg, void *block)
{
  ++static_cast<Chunk_Log *>(arg)->released;
  std::free(block);
}

class Obstack : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Has to come first, because beginning the arena already allocates a chunk through log_alloc.
    current_log = &log;
    // Zero for size and alignment selects the defaults, 4064 bytes and 16.
    _obstack_begin(&ob, 0, 0, log_alloc, log_free);
  }
  void TearDown() override
  {
    // A test may have freed the whole arena already, which leaves the chunk pointer null. Freeing
    // to a null object releases all chunks.
    if (ob.chunk != nullptr)
      obstack_free(&ob, nullptr);
    EXPECT_TRUE(log.live.empty());
    current_log = nullptr;
  }

  std::uintptr_t contents_of(_obstack_chunk *c)
  {
    return reinterpret_cast<std::uintptr_t>(c) + offsetof(_obstack_chunk, contents);
  }

  Chunk_Log log;
  obstack ob;
};

TEST_F(Obstack, BeginTakesOneDefaultChunkAndAlignsTheFirstObject)
{
  ASSERT_EQ(log.requested, std::vector<std::size_t>{4064});
  EXPECT_EQ(ob.chunk_size, 4064u);
  EXPECT_EQ(ob.alignment_mask, 15u);
  EXPECT_EQ(_obstack_memory_used(&ob), 4064u);
  std::uintptr_t base = reinterpret_cast<std::uintptr_t>(obstack_base(&ob));
  EXPECT_EQ(base % 16, 0u);
  EXPECT_GE(base, contents_of(ob.chunk));
  // Aligning the first object skips at most 15 bytes after the chunk header.
  EXPECT_LT(base, contents_of(ob.chunk) + 16);
  EXPECT_EQ(ob.chunk_limit, reinterpret_cast<char *>(ob.chunk) + 4064);
  EXPECT_EQ(ob.chunk->prev, nullptr);
  EXPECT_TRUE(obstack_empty_p(&ob));
}

TEST_F(Obstack, GrowFinishAndAlignment)
{
  obstack_grow(&ob, "abc", 3);
  obstack_1grow(&ob, 'd');
  EXPECT_EQ(obstack_object_size(&ob), 4u);
  char *first = static_cast<char *>(obstack_finish(&ob));
  EXPECT_EQ(std::string(first, 4), "abcd");
  char *second = static_cast<char *>(obstack_copy0(&ob, "xy", 2));
  EXPECT_STREQ(second, "xy");
  // The first object has 4 bytes, and the next start is rounded up to the 16-byte boundary.
  EXPECT_EQ(second - first, 16);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(obstack_alloc(&ob, 1)) % 16, 0u);

  int x = 1;
  // The pointer goes in before the int, so both lie at aligned offsets, 0 and 8 with 8-byte
  // pointers.
  obstack_ptr_grow(&ob, &x);
  obstack_int_grow(&ob, 7);
  EXPECT_EQ(obstack_object_size(&ob), sizeof(void *) + sizeof(int));
  void **ptrs = static_cast<void **>(obstack_finish(&ob));
  EXPECT_EQ(ptrs[0], &x);
  EXPECT_EQ(log.requested.size(), 1u);
}

TEST_F(Obstack, UnalignedArenaPacksObjects)
{
  // Beginning again overwrites the arena's fields, so the fixture's chunk is released first;
  // otherwise it would stay live in the log.
  obstack_free(&ob, nullptr);
  _obstack_begin(&ob, 0, 1, log_alloc, log_free);
  char *a = static_cast<char *>(obstack_copy(&ob, "ab", 2));
  char *b = static_cast<char *>(obstack_copy(&ob, "c", 1));
  EXPECT_EQ(b, a + 2);
  // The mask can also be changed after begin.
  obstack_alignment_mask(&ob) = 7;
  char *c = static_cast<char *>(obstack_copy(&ob, "d", 1));
  // The start of this object was fixed when b was finished, so the new mask takes effect only from
  // the object after it.
  EXPECT_EQ(c, b + 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(obstack_alloc(&ob, 1)) % 8, 0u);
}

TEST_F(Obstack, FinishingAnEmptyObjectKeepsItsChunk)
{
  void *empty = obstack_finish(&ob);
  EXPECT_EQ(empty, obstack_base(&ob));
  // An empty object shares its address with the next one, so the arena has to remember that the
  // chunk may hold it. Without the flag, growing into a new chunk would release the old one and
  // leave that pointer dangling.
  EXPECT_EQ(ob.maybe_empty_object, 1u);
  _obstack_chunk *first = ob.chunk;
  std::vector<char> big(5000, 'q');
  obstack_grow(&ob, big.data(), big.size());
  EXPECT_EQ(log.released, 0);
  EXPECT_EQ(ob.chunk->prev, first);
  EXPECT_EQ(ob.maybe_empty_object, 0u);
}

TEST_F(Obstack, GrowingALoneObjectMovesItAndReleasesTheOldChunk)
{
  std::vector<char> data(5000);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(i * 7);
  obstack_grow(&ob, data.data(), 1000);
  obstack_grow(&ob, data.data() + 1000, 4000);
  // The second chunk is sized for the 5000 bytes, 15 for alignment, an eighth of the 1000 already
  // present (125) and 100 spare, 5240 in total.
  ASSERT_EQ(log.requested, (std::vector<std::size_t>{4064, 5240}));
  // Nothing finished lived in the first chunk, so it goes once the 1000 bytes have been copied.
  // Pointers into a growing object are therefore valid only until it grows again.
  EXPECT_EQ(log.released, 1);
  EXPECT_EQ(ob.chunk->prev, nullptr);
  EXPECT_EQ(obstack_object_size(&ob), 5000u);
  EXPECT_EQ(std::memcmp(obstack_base(&ob), data.data(), 5000), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(obstack_base(&ob)) % 16, 0u);
}

TEST_F(Obstack, GrowingAnObjectBehindFinishedOnesKeepsTheirChunk)
{
  char *kept = static_cast<char *>(obstack_copy0(&ob, "kept", 4));
  std::vector<char> data(8000, 'z');
  obstack_grow(&ob, data.data(), data.size());
  // Only the growing object moves; the finished one pins the first chunk, and its address stays
  // valid.
  EXPECT_EQ(log.released, 0);
  EXPECT_STREQ(kept, "kept");
  EXPECT_TRUE(_obstack_allocated_p(&ob, kept));
}

TEST_F(Obstack, FreeingToAnOlderObjectReleasesNewerChunks)
{
  char *a = static_cast<char *>(obstack_alloc(&ob, 100));
  _obstack_chunk *first = ob.chunk;
  for (int i = 0; i < 5; ++i)
    obstack_alloc(&ob, 3000);
  // Two objects of 3000 bytes do not fit into 4064, so the loop has to add chunks.
  EXPECT_GT(log.live.size(), 1u);
  // Frees a together with what was allocated after it, and the next object starts at its address.
  obstack_free(&ob, a);
  EXPECT_EQ(log.live.size(), 1u);
  EXPECT_EQ(ob.chunk, first);
  EXPECT_EQ(obstack_base(&ob), a);
  EXPECT_EQ(obstack_next_free(&ob), a);
  EXPECT_EQ(ob.maybe_empty_object, 1u);
  // The arena stays usable and reuses the freed space.
  EXPECT_EQ(obstack_alloc(&ob, 8), a);

  obstack_free(&ob, nullptr);
  EXPECT_TRUE(log.live.empty());
  EXPECT_EQ(ob.chunk, nullptr);
}

TEST_F(Obstack, ChunkLimitCountsAsInsideAndChunkStartDoesNot)
{
  char *limit = ob.chunk_limit;
  char *start = reinterpret_cast<char *>(ob.chunk);
  // The range of a chunk excludes its start, where the header lies, and includes its limit, where
  // an empty object may sit.
  EXPECT_EQ(_obstack_allocated_p(&ob, limit), 1);
  EXPECT_EQ(_obstack_allocated_p(&ob, start), 0);
  EXPECT_EQ(_obstack_allocated_p(&ob, start + 1), 1);
  EXPECT_EQ(_obstack_allocated_p(&ob, limit + 1), 0);

  // An empty object at the very end of a chunk is found by free.
  obstack_alloc(&ob, obstack_room(&ob));
  // The allocation took the remaining room, so the next object begins exactly at the limit.
  EXPECT_EQ(obstack_next_free(&ob), limit);
  obstack_alloc(&ob, 10); // moves to a new chunk
  ASSERT_NE(ob.chunk_limit, limit);
  _obstack_free(&ob, limit);
  // The newer chunk is gone and the old one is current again, because the limit address was
  // recognised as its own.
  EXPECT_EQ(ob.chunk_limit, limit);
  EXPECT_EQ(obstack_next_free(&ob), limit);
}

TEST_F(Obstack, ExtraArgumentFunctions)
{
  Chunk_Log own;
  obstack other;
  _obstack_begin_1(&other, 200, 8, extra_alloc, extra_free, &own);
  EXPECT_EQ(other.use_extra_arg, 1u);
  std::vector<char> data(300, 'a');
  obstack_grow(&other, data.data(), data.size());
  EXPECT_EQ(own.requested.size(), 2u);
  // The request covers the 300 bytes plus up to 7 for aligning to 8.
  EXPECT_GE(own.requested[1], 300u + 7);
  obstack_free(&other, nullptr);
  EXPECT_EQ(own.released, 2);
}

TEST_F(Obstack, MemoryUsedSumsEveryChunk)
{
  // This finished object keeps the first chunk alive, so the sum has more than one chunk to add.
  obstack_copy(&ob, "x", 1);
  std::vector<char> data(10000, 'b');
  obstack_grow(&ob, data.data(), data.size());
  std::size_t total = 0;
  for (auto &entry : log.live)
    total += entry.second;
  EXPECT_EQ(_obstack_memory_used(&ob), total);
}

using ObstackDeath = Obstack;

TEST_F(ObstackDeath, FreeingAForeignAddressAborts)
{
  int outside = 0;
  // The abort happens in a child process, so this arena stays intact for TearDown.
  EXPECT_DEATH(_obstack_free(&ob, &outside), "");
}

TEST_F(ObstackDeath, OverflowingSizeCallsTheFailureHandler)
{
  // With one byte present, adding SIZE_MAX wraps the total to 0. The overflow has to be noticed,
  // or a far too small chunk would be accepted.
  obstack_1grow(&ob, 'a');
  EXPECT_EXIT(obstack_blank(&ob, SIZE_MAX), ::testing::ExitedWithCode(1), "^memory exhausted\n$");
}

TEST_F(ObstackDeath, ChunkRefusedAtBeginCallsTheFailureHandler)
{
  // A lambda without captures converts to the plain function pointer that the arena takes.
  auto refuse = [](std::size_t) -> void * { return nullptr; };
  obstack other;
  EXPECT_EXIT(_obstack_begin(&other, 0, 0, refuse, std::free), ::testing::ExitedWithCode(1),
              "memory exhausted");
}

} // namespace
