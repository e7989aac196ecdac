// The identifier string table: hashing, interning, probing, growth,
// removal, visiting, statistics, and the reader's identifier lookups.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "preproc/symtab.hpp"

using ::testing::HasSubstr;

namespace {

// Tests the identifier string table, first through a fixture and then through a preprocessor
// reader that owns its table or borrows one. The table takes its nodes from a client callback,
// which records each one in the vector behind a file-level pointer, so that pointer must be set
// before the first insertion, and the test frees the nodes itself. Slots are predicted by masking
// ht_calc_hash with the slot count less one, which is why several tests read the slot array
// directly. Purged nodes leave a marker behind, and a group of tests follows its effect on
// probing, counting and growth.
const unsigned char *U(const char *s) { return reinterpret_cast<const unsigned char *>(s); }

// A client node that embeds the interned string first.
struct client_node {
  ht_identifier id;
  int payload;
};

// The allocation callback is handed only the table, so it reaches the running test's vector
// through this pointer. It is null between tests, when an insertion would dereference null.
std::vector<client_node *> *allocated_nodes;

// calloc zeroes the node, so a field that nobody sets reads as zero. The caller gets the address
// of the embedded identifier, while the vector keeps the whole node for freeing.
hashnode alloc_client_node(ht *) {
  client_node *n = static_cast<client_node *>(std::calloc(1, sizeof(client_node)));
  allocated_nodes->push_back(n);
  return &n->id;
}

// A test calls make before lookup or live, since both dereference the table. The nodes belong to
// the fixture and outlive the table in TearDown.
class HtTest : public ::testing::Test {
protected:
  void SetUp() override { allocated_nodes = &nodes; }
  void TearDown() override {
    // The hash test never calls make, so the table can still be null here.
    if (table != nullptr)
      ht_destroy(table);
    for (client_node *n : nodes)
      std::free(n);
    allocated_nodes = nullptr;
  }
  // The table has 2 to the power of order slots, so make(4) gives 16. Call it once per test,
  // because a second call would drop the first table without destroying it.
  ht *make(unsigned order) {
    table = ht_create(order);
    table->alloc_node = alloc_client_node;
    return table;
  }
  // Inserts by default; with HT_NO_INSERT a text that is not in the table gives null.
  hashnode lookup(const std::string &s, ht_lookup_option opt = HT_ALLOC) {
    return ht_lookup(table, U(s.c_str()), s.size(), opt);
  }
  // Counts by scanning the slots, because nelements still includes purged nodes. A slot adds 1
  // only if it is neither empty nor the deletion marker.
  unsigned live() const {
    unsigned n = 0;
    for (unsigned i = 0; i < table->nslots; i++)
      n += table->entries[i] != nullptr && table->entries[i] != HT_DELETED;
    return n;
  }
  std::vector<client_node *> nodes;
  ht *table = nullptr;
};

TEST_F(HtTest, HashIsMultiplicativeOverBytesPlusLength) {
  EXPECT_EQ(ht_calc_hash(U(""), 0), 0u);
  // 'a' is 97: 0 * 67 + (97 - 113) wraps, then the length is added.
  EXPECT_EQ(ht_calc_hash(U("a"), 1), 0u - 16u + 1u);
  // For "ab" this is -16 * 67 - 15 = -1087, and the length brings the hash to -1085, modulo the
  // range of unsigned.
  unsigned r = (0u - 16u) * 67u + (unsigned)('b' - 113);
  EXPECT_EQ(ht_calc_hash(U("ab"), 2), r + 2u);
  // Bytes above 127 count as unsigned.
  unsigned char high[] = {0xC3};
  // 195 - 113 + 1 = 83; taken as a signed byte, 0xC3 would be -61 and give -173 instead.
  EXPECT_EQ(ht_calc_hash(high, 1), (unsigned)(0xC3 - 113) + 1u);
}

TEST_F(HtTest, CreateSizesTheSlotsAndStartsEmpty) {
  make(13);
  EXPECT_EQ(table->nslots, 8192u);
  EXPECT_EQ(table->nelements, 0u);
  EXPECT_TRUE(table->entries_owned);
  EXPECT_EQ(live(), 0u);
}

TEST_F(HtTest, InterningGivesOneNodePerTextWithItsCopy) {
  make(4);
  char text[] = "alpha";
  hashnode a = lookup(text);
  ASSERT_NE(a, nullptr);
  text[0] = 'X';  // the table keeps its own copy
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(a->str)), "alpha");
  EXPECT_EQ(a->len, 5u);
  EXPECT_EQ(a->hash_value, ht_calc_hash(U("alpha"), 5));
  EXPECT_EQ(a->str[5], '\0');
  EXPECT_EQ(lookup("alpha"), a);
  EXPECT_EQ(table->nelements, 1u);
  // A prefix, a longer text and an equal hash with another text are other nodes.
  EXPECT_NE(lookup("alph"), a);
  EXPECT_NE(lookup("alphas"), a);
  EXPECT_EQ(table->nelements, 3u);
}

TEST_F(HtTest, EmptyTextCanBeInterned) {
  make(4);
  hashnode e = lookup("");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->len, 0u);
  // Zero is an ordinary hash value: a free slot is told by its null pointer, not by a hash.
  EXPECT_EQ(e->hash_value, 0u);
  EXPECT_EQ(e->str[0], '\0');
  EXPECT_EQ(lookup(""), e);
}

TEST_F(HtTest, NoInsertChangesOnlyTheCounters) {
  make(4);
  lookup("one");
  unsigned searches = table->searches;
  // A copy of the whole slot array, so that a change to any slot shows up, not just one where the
  // missing text would have gone.
  std::vector<hashnode> before(table->entries, table->entries + table->nslots);
  EXPECT_EQ(lookup("two", HT_NO_INSERT), nullptr);
  EXPECT_EQ(table->searches, searches + 1);
  EXPECT_EQ(table->nelements, 1u);
  EXPECT_EQ(std::vector<hashnode>(table->entries, table->entries + table->nslots), before);
  EXPECT_NE(lookup("one", HT_NO_INSERT), nullptr);
}

TEST_F(HtTest, TextsArePackedWithoutAlignment) {
  make(4);
  hashnode a = lookup("x");
  hashnode b = lookup("yz");
  // "x" and its terminator take two bytes, so the next text starts at offset 2.
  EXPECT_EQ(b->str, a->str + 2);
}

TEST_F(HtTest, SubobjectAllocatorTakesTheTexts) {
  make(4);
  // Static because a lambda that becomes a plain function pointer cannot capture locals.
  static std::vector<void *> blocks;
  table->alloc_subobject = [](std::size_t n) {
    void *p = std::malloc(n);
    blocks.push_back(p);
    return p;
  };
  hashnode a = lookup("abc");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(static_cast<const void *>(a->str), blocks[0]);
  // Comparing four bytes includes the terminator, so the block requested must hold the length plus
  // one.
  EXPECT_EQ(std::memcmp(a->str, "abc", 4), 0);
  // The test releases the text blocks itself; a->str dangles from here on.
  for (void *p : blocks)
    std::free(p);
  blocks.clear();
}

// Growth comes when nelements * 4 reaches nslots * 3, counting the insertion just made: 6143 * 4 =
// 24572 is below 8192 * 3 = 24576, and 6144 * 4 equals it.
TEST_F(HtTest, TableDoublesAtThreeQuartersFull) {
  make(13);
  std::vector<hashnode> all;
  for (int i = 0; i < 6143; i++)
    all.push_back(lookup("n" + std::to_string(i)));
  EXPECT_EQ(table->nslots, 8192u);
  all.push_back(lookup("n6143"));
  EXPECT_EQ(table->nslots, 16384u);
  EXPECT_EQ(table->nelements, 6144u);
  EXPECT_EQ(live(), 6144u);
  // Every node is found again after the move, and is the same node.
  for (int i = 0; i < 6144; i++)
    ASSERT_EQ(lookup("n" + std::to_string(i), HT_NO_INSERT), all[i]) << i;
}

TEST_F(HtTest, CollisionsCountProbeSteps) {
  make(1);  // two slots: the second text of equal low hash bit probes
  lookup("a");
  unsigned c = table->collisions;
  // Find a text landing on the slot of "a".
  std::string other;
  for (char ch = 'b'; ch <= 'z'; ch++) {
    std::string s(1, ch);
    // A one-letter text c hashes to c - 112. That is -15 for "a", -14 for "b" and -13 for "c", so
    // "c" is the first with the same low bit.
    if ((ht_calc_hash(U(s.c_str()), 1) & 1) == (ht_calc_hash(U("a"), 1) & 1)) {
      other = s;
      break;
    }
  }
  ASSERT_FALSE(other.empty());
  // The search steps once past "a" and ends at the empty slot. Inserting instead would make two of
  // two slots full and double the table.
  EXPECT_EQ(lookup(other, HT_NO_INSERT), nullptr);
  EXPECT_EQ(table->collisions, c + 1);
}

// A nonzero result tells ht_purge to delete the node, so this removes the one whose text equals
// the given name.
int purge_named(cpp_reader *, hashnode node, const void *name) {
  return std::strcmp(reinterpret_cast<const char *>(node->str), static_cast<const char *>(name)) == 0;
}

TEST_F(HtTest, PurgeMarksSlotsDeletedAndTheyAreReused) {
  make(6);
  // Texts sharing a first slot, so that later ones probe through it.
  unsigned mask = table->nslots - 1;
  std::vector<std::string> same;
  // "k0" matches itself, so it is always same[0]; the loop runs on until two more texts share its
  // slot.
  for (int i = 0; same.size() < 3; i++) {
    std::string s = "k" + std::to_string(i);
    if ((ht_calc_hash(U(s.c_str()), s.size()) & mask) == (ht_calc_hash(U("k0"), 2) & mask))
      same.push_back(s);
  }
  hashnode first = lookup(same[0]);
  hashnode second = lookup(same[1]);
  unsigned first_slot = ht_calc_hash(U(same[0].c_str()), same[0].size()) & mask;
  ASSERT_EQ(table->entries[first_slot], first);

  ht_purge(table, purge_named, same[0].c_str());
  // The slot gets a marker, not null. Null ends a search, so the second text, stored further along
  // the probe path, could no longer be reached.
  EXPECT_EQ(table->entries[first_slot], HT_DELETED);
  EXPECT_EQ(table->nelements, 2u);  // not lowered
  EXPECT_EQ(lookup(same[0], HT_NO_INSERT), nullptr);
  // The second is still found through the deleted slot.
  EXPECT_EQ(lookup(same[1], HT_NO_INSERT), second);
  // A new text probing through the deleted slot takes it.
  hashnode third = lookup(same[2]);
  EXPECT_EQ(table->entries[first_slot], third);
}

TEST_F(HtTest, GrowthDropsDeletedSlots) {
  make(2);  // four slots: the third insertion doubles
  // With hashes of c - 112, "p", "q" and "r" go to slots 0, 1 and 2, so "r" does not reuse the
  // purged slot.
  lookup("p");
  lookup("q");
  ht_purge(table, purge_named, "p");
  // nelements becomes 3 although only two nodes are live, and 3 * 4 reaches 4 * 3: purged entries
  // bring growth nearer too.
  lookup("r");
  EXPECT_EQ(table->nslots, 8u);
  unsigned deleted = 0;
  for (unsigned i = 0; i < table->nslots; i++)
    deleted += table->entries[i] == HT_DELETED;
  EXPECT_EQ(deleted, 0u);
  EXPECT_EQ(live(), 2u);
}

struct visit_log {
  std::vector<std::string> seen;
  std::size_t stop_after;
};

// Returns zero, which ends the walk, once stop_after texts are logged: with 2, the first call
// gives 1 and the second 0. Casting away const is valid because the logs passed in are not const
// objects.
int visit(cpp_reader *, hashnode node, const void *data) {
  visit_log *log = const_cast<visit_log *>(static_cast<const visit_log *>(data));
  log->seen.emplace_back(reinterpret_cast<const char *>(node->str));
  return log->seen.size() < log->stop_after;
}

TEST_F(HtTest, ForallVisitsLiveNodesInSlotOrderAndStopsOnZero) {
  make(4);
  for (const char *s : {"a", "b", "c", "d"})
    lookup(s);
  // "a" to "d" hash to slots 1 to 4 of 16, so this leaves a marker between "b" and "d" that the
  // walk has to skip.
  ht_purge(table, purge_named, "c");
  std::vector<std::string> order;
  for (unsigned i = 0; i < table->nslots; i++)
    if (table->entries[i] != nullptr && table->entries[i] != HT_DELETED)
      order.emplace_back(reinterpret_cast<const char *>(table->entries[i]->str));
  visit_log all{{}, 100};
  ht_forall(table, visit, &all);
  EXPECT_EQ(all.seen, order);
  EXPECT_EQ(all.seen.size(), 3u);
  visit_log two{{}, 2};
  ht_forall(table, visit, &two);
  EXPECT_EQ(two.seen, std::vector<std::string>(order.begin(), order.begin() + 2));
}

TEST_F(HtTest, LoadReplacesTheSlotArray) {
  make(2);
  hashnode a = lookup("a");
  // Zeroed memory makes every slot empty. The true passed to ht_load hands the array over to the
  // table, so the test does not free it.
  hashnode *saved = static_cast<hashnode *>(std::calloc(16, sizeof(hashnode)));
  // The node must sit where a search for it starts: -15 & 15 is slot 1.
  saved[a->hash_value & 15] = a;
  ht_load(table, saved, 16, 1, true);
  EXPECT_EQ(table->nslots, 16u);
  EXPECT_EQ(table->entries, saved);
  EXPECT_EQ(lookup("a", HT_NO_INSERT), a);
  // A borrowed array is not freed by the table.
  static hashnode borrowed[4];
  // Only the given array counts after a load, so "a" is gone and the element count restarts at 0.
  ht_load(table, borrowed, 4, 0, false);
  EXPECT_FALSE(table->entries_owned);
  EXPECT_EQ(lookup("zz", HT_NO_INSERT), nullptr);
}

TEST_F(HtTest, StatisticsReportTheTable) {
  make(4);
  lookup("a");
  lookup("bb");
  lookup("ccc");
  ht_purge(table, purge_named, "bb");
  testing::internal::CaptureStderr();
  ht_dump_statistics(table);
  std::string out = testing::internal::GetCapturedStderr();
  // Entries come from nelements and so include the purged "bb"; the identifiers line has the two
  // live ones, 2 / 3 = 66.67%.
  EXPECT_THAT(out, HasSubstr("\nString pool\nentries\t\t3\n"));
  EXPECT_THAT(out, HasSubstr("identifiers\t2 (66.67%)\n"));
  EXPECT_THAT(out, HasSubstr("slots\t\t16\n"));
  EXPECT_THAT(out, HasSubstr("deleted\t\t1\n"));
  // Only the live texts are added up: 1 for "a" and 3 for "ccc".
  EXPECT_THAT(out, HasSubstr("bytes\t\t4  ("));
  // 16 slots of 8-byte pointers.
  EXPECT_THAT(out, HasSubstr("table size\t128 \n"));
  // Mean 4/3 per entry; squares (1 + 9) / 3; deviation sqrt(10/3 - 16/9).
  EXPECT_THAT(out, HasSubstr("avg. entry\t1.33 bytes (+/- 1.25)\n"));
  EXPECT_THAT(out, HasSubstr("longest entry\t3\n"));
  EXPECT_THAT(out, HasSubstr("ins/search\t"));
}

TEST_F(HtTest, StatisticsScaleLargeByteCounts) {
  make(12);  // 4096 slots of 8 bytes: 32768 bytes, shown as 32k
  testing::internal::CaptureStderr();
  ht_dump_statistics(table);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_THAT(out, HasSubstr("table size\t32k\n"));
  EXPECT_THAT(out, HasSubstr("entries\t\t0\n"));
}

// ---------------------------------------------------------------------------
// The reader's identifiers.

bool quiet_error(cpp_reader *, int, int, rich_location *, const char *, va_list *) { return false; }

// Here the table member is the line map, not a string table; the null argument makes the reader
// create its own string table.
class ReaderIdentTest : public ::testing::Test {
protected:
  void SetUp() override {
    linemap_init(&table, BUILTINS_LOCATION);
    pfile = cpp_create_reader(CLK_WUJC11, nullptr, &table);
    cpp_get_callbacks(pfile)->error = quiet_error;
  }
  void TearDown() override { cpp_destroy(pfile); }
  line_maps table{};
  cpp_reader *pfile = nullptr;
};

TEST_F(ReaderIdentTest, OwnTableWithSpecialNodes) {
  EXPECT_TRUE(pfile->our_hashtable);
  ASSERT_NE(pfile->hash_table, nullptr);
  EXPECT_EQ(pfile->hash_table->pfile, pfile);
  const spec_nodes &s = pfile->spec_nodes;
  // cpp_lookup enters a missing name, so it is the equal pointers that show the special node lives
  // in this same table.
  EXPECT_EQ(s.n_defined, cpp_lookup(pfile, U("defined"), 7));
  EXPECT_EQ(s.n_true, cpp_lookup(pfile, U("true"), 4));
  EXPECT_EQ(s.n_false, cpp_lookup(pfile, U("false"), 5));
  EXPECT_EQ(s.n__has_include__, cpp_lookup(pfile, U("__has_include__"), 15));
  EXPECT_EQ(s.n__has_include_next__, cpp_lookup(pfile, U("__has_include_next__"), 20));
  ASSERT_EQ(s.n__VA_ARGS__, cpp_lookup(pfile, U("__VA_ARGS__"), 11));
  EXPECT_TRUE(s.n__VA_ARGS__->flags & NODE_DIAGNOSTIC);
  EXPECT_FALSE(s.n_defined->flags & NODE_DIAGNOSTIC);
}

TEST_F(ReaderIdentTest, NodesStartZeroed) {
  cpp_hashnode *n = cpp_lookup(pfile, U("fresh_name"), 10);
  EXPECT_EQ(n->type, NT_VOID);
  EXPECT_EQ(n->flags, 0u);
  EXPECT_EQ(n->is_directive, 0u);
  EXPECT_EQ(n->rid_code, 0u);
  EXPECT_EQ(n->value.macro, nullptr);
  EXPECT_EQ(NODE_LEN(n), 10u);
}

TEST_F(ReaderIdentTest, DefinedOnlyForMacros) {
  EXPECT_FALSE(cpp_defined(pfile, U("looked_up"), 9));
  cpp_lookup(pfile, U("looked_up"), 9);
  EXPECT_FALSE(cpp_defined(pfile, U("looked_up"), 9));
  // cpp_defined never enters a name.
  unsigned before = pfile->hash_table->nelements;
  EXPECT_FALSE(cpp_defined(pfile, U("never_seen"), 10));
  EXPECT_EQ(pfile->hash_table->nelements, before);
  cpp_hashnode *m = cpp_lookup(pfile, U("as_macro"), 8);
  m->type = NT_MACRO;
  EXPECT_TRUE(cpp_defined(pfile, U("as_macro"), 8));
  // The node was marked a macro with no definition behind it, so the mark is taken back before
  // TearDown destroys the reader.
  m->type = NT_VOID;
}

// Returning 1 keeps the walk going.
int count_idents(cpp_reader *, cpp_hashnode *node, void *data) {
  auto *names = static_cast<std::vector<std::string> *>(data);
  names->emplace_back(reinterpret_cast<const char *>(NODE_NAME(node)), NODE_LEN(node));
  return 1;
}

TEST_F(ReaderIdentTest, ForallIdentifiersSeesEveryNode) {
  cpp_lookup(pfile, U("zeta_ident"), 10);
  std::vector<std::string> names;
  cpp_forall_identifiers(pfile, count_idents, &names);
  // The two counts agree only because nothing has been purged from this table.
  EXPECT_EQ(names.size(), pfile->hash_table->nelements);
  EXPECT_THAT(names, ::testing::Contains("zeta_ident"));
  EXPECT_THAT(names, ::testing::Contains("defined"));
}

// A table the client made and shares: the reader uses its nodes and leaves
// the table to the client.
TEST(ReaderIdentShared, ClientTableIsUsedNotOwned) {
  std::vector<client_node *> nodes;
  allocated_nodes = &nodes;
  ht *shared = ht_create(8);
  // Must be set before the reader is created, as creation already enters the special names. The
  // nodes have to be full cpp_hashnode objects, since the reader uses the fields beyond the
  // identifier.
  shared->alloc_node = [](ht *) -> hashnode {
    cpp_hashnode *n = static_cast<cpp_hashnode *>(std::calloc(1, sizeof(cpp_hashnode)));
    // The vector only keeps the address for std::free; nothing reads the node as a client_node.
    allocated_nodes->push_back(reinterpret_cast<client_node *>(n));
    return HT_NODE(n);
  };
  line_maps lt{};
  linemap_init(&lt, BUILTINS_LOCATION);
  cpp_reader *pfile = cpp_create_reader(CLK_WUJC11, shared, &lt);
  cpp_get_callbacks(pfile)->error = quiet_error;
  EXPECT_FALSE(pfile->our_hashtable);
  EXPECT_EQ(pfile->hash_table, shared);
  EXPECT_EQ(shared->pfile, pfile);
  cpp_hashnode *n = cpp_lookup(pfile, U("shared_name"), 11);
  EXPECT_EQ(CPP_HASHNODE(ht_lookup(shared, U("shared_name"), 11, HT_NO_INSERT)), n);
  cpp_destroy(pfile);
  // The table survives the reader.
  EXPECT_EQ(CPP_HASHNODE(ht_lookup(shared, U("shared_name"), 11, HT_NO_INSERT)), n);
  ht_destroy(shared);
  for (client_node *c : nodes)
    std::free(c);
  allocated_nodes = nullptr;
}

}  // namespace
