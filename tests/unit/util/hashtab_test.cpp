/*
 * Tests a hash table of untyped element pointers: its prime sizes and fast remainders, growth,
 * removal, emptying, and the hash functions. The tests own the elements, and the table stores
 * their addresses. A search with INSERT returns a slot that the caller fills, which the insert
 * helper does for the int tests. The delete callback appends to the global vector deleted, so
 * tests that read it clear it first.
 */
#include "util/hashtab.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

// Elements are ints owned by the tests; they hash to their value.
hashval_t hash_int(const void *p) {
  return hashval_t(*static_cast<const int *>(p));
}
int eq_int(const void *a, const void *b) {
  return *static_cast<const int *>(a) == *static_cast<const int *>(b);
}
std::vector<const void *> deleted;
void record_delete(void *p) {
  deleted.push_back(p);
}

// Stores e if no equal element is present and returns what the slot then holds. With an equal
// element already there, the old pointer stays and is returned.
int *insert(htab_t t, int *e) {
  void **slot = htab_find_slot(t, e, INSERT);
  EXPECT_NE(slot, nullptr);
  if (slot == nullptr)
    return nullptr;
  if (*slot == HTAB_EMPTY_ENTRY)
    *slot = e;
  return static_cast<int *>(*slot);
}

} // namespace

TEST(Hashtab, PrimesAndRemainders) {
  EXPECT_EQ(prime_tab[0].inv, 0x24924925u);
  EXPECT_EQ(prime_tab[0].inv_m2, 0x9999999Bu);
  EXPECT_EQ(prime_tab[3].inv, 0x0C9714FCu);
  EXPECT_EQ(prime_tab[3].inv_m2, 0x15B1E5F8u);
  EXPECT_EQ(prime_tab[prime_tab_size - 1].shift, 31u);
  std::mt19937 rng(7);
  std::vector<hashval_t> xs = {0, 1, 2, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u};
  for (int i = 0; i < 20000; ++i)
    xs.push_back(rng());
  for (unsigned i = 0; i < prime_tab_size; ++i) {
    hashval_t p = prime_tab[i].prime;
    // The shift is the position of the prime's highest set bit: 7 has 29 leading zeros in 32 bits,
    // giving 2.
    EXPECT_EQ(prime_tab[i].shift, 31u - unsigned(__builtin_clz(p)));
    // The remainders wrap to zero at p and p - 2, so the values around them join the list. They
    // stay in it for the primes that follow.
    for (hashval_t x : {p, p - 1, p - 2, p + 1})
      xs.push_back(x);
    for (hashval_t x : xs) {
      ASSERT_EQ(htab_mod(x, i), x % p) << p << " " << x;
      // The second remainder lies between 1 and p - 2. It is never zero, so a probe that steps by
      // it leaves the slot it started from.
      ASSERT_EQ(htab_mod_m2(x, i), 1 + x % (p - 2)) << p << " " << x;
    }
  }
  EXPECT_EQ(htab_prime_index(0), 0u);
  // 127 is too small for a request of 128, so the next prime in the table is taken.
  EXPECT_EQ(prime_tab[htab_prime_index(128)].prime, 251u);
  // No 32-bit prime is this large, and the table size serves as the "not found" index.
  EXPECT_EQ(htab_prime_index(4294967292UL), prime_tab_size);
}

TEST(Hashtab, SizesAndRebuilds) {
  htab_t t = htab_create(1, hash_int, eq_int, nullptr);
  EXPECT_EQ(htab_size(t), 7u);
  std::vector<int> v(10);
  // Multiples of 7 share remainder 0 in a table of 7 slots, so these inserts collide. The vector
  // has its full size beforehand because the table keeps the addresses of its items.
  for (int i = 0; i < 5; ++i)
    insert(t, &(v[i] = i * 7));
  insert(t, &(v[5] = 35)); // five in use: no rebuild
  EXPECT_EQ(htab_size(t), 7u);
  insert(t, &(v[6] = 42)); // six in use: rebuilt into 13 first
  EXPECT_EQ(htab_size(t), 13u);
  EXPECT_EQ(htab_elements(t), 7u);
  htab_delete(t);
  t = htab_create(128, hash_int, eq_int, nullptr);
  EXPECT_EQ(htab_size(t), 251u);
  // Before any search the collision ratio is 0.0 rather than a division by zero.
  EXPECT_EQ(htab_collisions(t), 0.0);
  htab_delete(t);
  // The statement runs in a child process, so the abort does not end the test run.
  EXPECT_EXIT(htab_create(4294967292UL, hash_int, eq_int, nullptr), testing::KilledBySignal(SIGABRT),
              "Cannot find prime bigger than 4294967292\n");
}

// Random inserts, lookups and removals agree with a standard container;
// the delete callback sees every element that leaves the table.
TEST(Hashtab, RandomRunsAgreeWithAStandardSet) {
  std::mt19937 rng(42);
  std::vector<int> pool(4096);
  for (int i = 0; i < 4096; ++i)
    pool[i] = i * 37; // distinct values, colliding in every table size
  deleted.clear();
  htab_t t = htab_create(0, hash_int, eq_int, record_delete);
  std::set<int *> in;
  std::size_t removed = 0;
  for (int step = 0; step < 200000; ++step) {
    // Two of the four cases insert, so the set fills up while removals keep leaving deleted slots
    // behind.
    int *e = &pool[rng() % pool.size()];
    switch (rng() % 4) {
    case 0:
    case 1:
      insert(t, e);
      in.insert(e);
      break;
    case 2:
      htab_remove_elt(t, e);
      // erase returns 0 for an absent element, so a delete callback fired for a removal that found
      // nothing would break the size check below.
      removed += in.erase(e);
      break;
    default:
      // The pool values are distinct, so a hit has to return this very pointer.
      ASSERT_EQ(htab_find(t, e), in.count(e) ? e : nullptr);
    }
    ASSERT_EQ(htab_elements(t), in.size());
    ASSERT_EQ(deleted.size(), removed);
  }
  std::size_t seen = 0;
  // Returning 1 continues the walk, and 0 would end it. The counter travels through the untyped
  // second argument.
  htab_traverse(t, [](void **slot, void *n) {
    ++*static_cast<std::size_t *>(n);
    return *slot != nullptr ? 1 : 0;
  }, &seen);
  EXPECT_EQ(seen, in.size());
  EXPECT_LE(htab_size(t), 8 * in.size() + 64);
  htab_delete(t);
  EXPECT_EQ(deleted.size(), removed + in.size());
}

TEST(Hashtab, RemovalClearingAndReuse) {
  deleted.clear();
  htab_t t = htab_create(13, hash_int, eq_int, record_delete);
  // 5 and 18 both leave remainder 5 with 13 slots, so b has to be placed by probing past a.
  int a = 5, b = 5 + 13, c = 99, absent = 7;
  insert(t, &a);
  insert(t, &b); // collides with a
  htab_remove_elt(t, &absent);
  EXPECT_TRUE(deleted.empty());
  htab_remove_elt(t, &a);
  EXPECT_EQ(deleted, std::vector<const void *>{&a});
  EXPECT_EQ(htab_elements(t), 1u);
  // The raw count still includes the deleted slot: 2 counted minus 1 deleted gives the one element
  // reported. The slot must stay marked, or the search for b would stop at the gap left by a.
  EXPECT_EQ(t->n_elements, 2u);
  EXPECT_EQ(htab_find(t, &b), &b);
  // Inserting a again passes the deleted slot and reuses it.
  insert(t, &a);
  EXPECT_EQ(t->n_elements, 2u);
  EXPECT_EQ(t->n_deleted, 0u);
  void **slot = htab_find_slot(t, &c, INSERT);
  *slot = &c;
  htab_clear_slot(t, slot);
  EXPECT_EQ(deleted.back(), &c);
  EXPECT_EXIT(htab_clear_slot(t, slot), testing::KilledBySignal(SIGABRT), "");
  htab_empty(t);
  EXPECT_EQ(htab_elements(t), 0u);
  // The four are a and c from the single removals, then a and b from emptying the table.
  EXPECT_EQ(deleted.size(), 4u);
  htab_delete(t);
}

TEST(Hashtab, EmptyingALargeTableGivesItsArrayBack) {
  std::vector<int> v(140000);
  for (int n : {131071, 262139}) {
    htab_t t = htab_create(n, hash_int, eq_int, nullptr);
    for (int i = 0; i < 1000; ++i)
      insert(t, &(v[i] = i));
    htab_empty(t);
    // With 8-byte pointers the smaller array takes 1048568 bytes and is kept. The larger takes
    // 2097112 bytes and is replaced by one of 251 slots.
    EXPECT_EQ(htab_size(t), n == 131071 ? 131071u : 251u);
    EXPECT_EQ(htab_find(t, &v[3]), nullptr);
    htab_delete(t);
  }
}

// The reserved slot values cannot be stored, and slots handed out but never
// filled do not make the table grow beyond its contents.
TEST(Hashtab, ReservedValuesAndUnfilledSlots) {
  htab_t t = htab_create(7, htab_hash_pointer, htab_eq_pointer, nullptr);
  // These two values mark empty and deleted slots inside the table, so an element equal to one
  // could not be told from a mark.
  EXPECT_EQ(htab_find_slot(t, HTAB_EMPTY_ENTRY, INSERT), nullptr);
  EXPECT_EQ(htab_find_slot(t, HTAB_DELETED_ENTRY, INSERT), nullptr);
  EXPECT_EQ(htab_elements(t), 0u);
  std::vector<int> keys(100000);
  for (int &k : keys)
    ASSERT_NE(htab_find_slot(t, &k, INSERT), nullptr);
  EXPECT_LE(htab_size(t), 61u);
  htab_delete(t);
}

TEST(Hashtab, Hashes) {
  EXPECT_EQ(htab_hash_string(""), 0u);
  // 97 - 113 is -16, which wraps to 4294967280.
  EXPECT_EQ(htab_hash_string("a"), 4294967280u);
  EXPECT_EQ(htab_hash_string("ab"), (97u - 113u) * 67u + 98u - 113u);
  unsigned char buf[64];
  for (int i = 0; i < 64; ++i)
    buf[i] = static_cast<unsigned char>(i * 37 + 1);
  unsigned char shifted[65];
  // The lengths fall on and around multiples of 12. The copy starts one byte into its array, so
  // the hash has to depend on the bytes, the length and the seed, not on the address.
  for (std::size_t len : {0u, 1u, 11u, 12u, 13u, 24u, 35u, 63u}) {
    std::memcpy(shifted + 1, buf, len);
    EXPECT_EQ(iterative_hash(buf, len, 17), iterative_hash(shifted + 1, len, 17)) << len;
  }
  EXPECT_NE(iterative_hash(buf, 12, 0), iterative_hash(buf, 12, 1));
  int x;
  EXPECT_EQ(htab_hash_pointer(&x), htab_hash_pointer(&x));
  EXPECT_TRUE(htab_eq_pointer(&x, &x));
}
