/*
 * Implements the prime-sized tables and the htab of element pointers. A lookup or insertion hashes
 * its element, walks the slots with htab_probe and returns the element or slot where the walk
 * stopped; an insertion only hands out the slot, and the caller stores the element there. Removal
 * leaves a deleted marker so that other probe sequences stay whole, and htab_expand later drops
 * the markers while moving the elements to a new array. n_elements counts the markers too, so the
 * live count is n_elements minus n_deleted. Any rebuild makes slot pointers obtained earlier
 * stale.
 */
#include "util/hashtab.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/xmalloc.hpp"

// The primes must stay in ascending order for the binary search, and each row's constants belong
// to its own prime: changing one without the others gives wrong remainders.
const prime_ent prime_tab[prime_tab_size] = {
    {7u, 0x24924925u, 0x9999999Bu, 2},
    {13u, 0x3B13B13Cu, 0x745D1747u, 3},
    {31u, 0x08421085u, 0x1A7B9612u, 4},
    {61u, 0x0C9714FCu, 0x15B1E5F8u, 5},
    {127u, 0x02040811u, 0x0624DD30u, 6},
    {251u, 0x05197F7Eu, 0x073260A5u, 7},
    {509u, 0x01824366u, 0x02864FC8u, 8},
    {1021u, 0x00C0906Du, 0x014191F7u, 9},
    {2039u, 0x0121456Fu, 0x0161E69Eu, 10},
    {4093u, 0x00300902u, 0x00501908u, 11},
    {8191u, 0x00080041u, 0x00180241u, 12},
    {16381u, 0x000C0091u, 0x00140191u, 13},
    {32749u, 0x002605A5u, 0x002A06E6u, 14},
    {65521u, 0x000F00E2u, 0x00110122u, 15},
    {131071u, 0x00008001u, 0x00018003u, 16},
    {262139u, 0x00014002u, 0x0001C004u, 17},
    {524287u, 0x00002001u, 0x00006001u, 18},
    {1048573u, 0x00003001u, 0x00005001u, 19},
    {2097143u, 0x00004801u, 0x00005801u, 20},
    {4194301u, 0x00000C01u, 0x00001401u, 21},
    {8388593u, 0x00001E01u, 0x00002201u, 22},
    {16777213u, 0x00000301u, 0x00000501u, 23},
    {33554393u, 0x00001381u, 0x00001481u, 24},
    {67108859u, 0x00000141u, 0x000001C1u, 25},
    {134217689u, 0x000004E1u, 0x00000521u, 26},
    {268435399u, 0x00000391u, 0x000003B1u, 27},
    {536870909u, 0x00000019u, 0x00000029u, 28},
    {1073741789u, 0x0000008Du, 0x00000095u, 29},
    {2147483647u, 0x00000003u, 0x00000007u, 30},
    {4294967291u, 0x00000006u, 0x00000008u, 31},
};

unsigned htab_prime_index(unsigned long n) {
  unsigned low = 0;
  unsigned high = prime_tab_size;
  // Primes before low are below n and those from high on are not, so the two meet at the answer:
  // 31 gives index 2 (prime 31), 32 gives index 3 (prime 61). When n exceeds them all, low ends at
  // prime_tab_size.
  while (low != high) {
    unsigned mid = low + (high - low) / 2;
    if (n > prime_tab[mid].prime)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

namespace {

// The remainder of x by d through the inverse m of d (exact for every
// 32-bit x).
hashval_t mod_inverse(hashval_t x, hashval_t d, hashval_t m, hashval_t shift) {
  // The real multiplier is 2^32 + m, which does not fit 32 bits, so t1 holds only the part due to
  // m. For x = 100, d = 7, m = 0x24924925 and shift 2, t1 is 14.
  hashval_t t1 = hashval_t((std::uint64_t(x) * m) >> 32);
  // Adding half of x - t1 to t1 gives half of x + t1 without overflowing 32 bits. In the example
  // 14 + 43 = 57, shifted by 2 gives q = 14, and the remainder is 100 - 98 = 2.
  hashval_t q = (t1 + ((x - t1) >> 1)) >> shift;
  return x - q * d;
}

} // namespace

hashval_t htab_mod(hashval_t hash, unsigned index) {
  const prime_ent &p = prime_tab[index];
  return mod_inverse(hash, p.prime, p.inv, p.shift);
}

// The step lies between 1 and prime - 2, so it is never zero and shares no factor with the prime;
// a probe sequence therefore reaches every slot before repeating one.
hashval_t htab_mod_m2(hashval_t hash, unsigned index) {
  const prime_ent &p = prime_tab[index];
  return 1 + mod_inverse(hash, p.prime - 2, p.inv_m2, p.shift);
}

unsigned htab_rebuild_index(std::size_t live, unsigned index) {
  std::size_t size = prime_tab[index].prime;
  // With 61 slots, 31 live elements lead to 127 slots and 7 lead to 31, while 8 to 30 keep the
  // size. The result may be prime_tab_size, which the caller has to check.
  if (live * 2 > size || (live * 8 < size && size > 32))
    return htab_prime_index(live * 2);
  return index;
}

// ------------------------------------------------------------------ htab

namespace {

bool is_empty_slot(void *const &slot) {
  return slot == HTAB_EMPTY_ENTRY;
}
bool is_deleted_slot(void *const &slot) {
  return slot == HTAB_DELETED_ENTRY;
}
bool is_live_slot(void *slot) {
  return slot != HTAB_EMPTY_ENTRY && slot != HTAB_DELETED_ENTRY;
}

// Both creation paths pick their size here, so they can use the index unchecked: a size above the
// largest prime ends the program.
unsigned higher_prime_index(unsigned long n) {
  unsigned index = htab_prime_index(n);
  if (index == prime_tab_size) {
    std::fprintf(stderr, "Cannot find prime bigger than %lu\n", n);
    std::abort();
  }
  return index;
}

// The allocator must return zeroed memory, as calloc does: a null slot means empty, and the array
// is not cleared afterwards.
void **alloc_slots(htab_t htab, std::size_t n) {
  if (htab->alloc_with_arg_f != nullptr)
    return static_cast<void **>(htab->alloc_with_arg_f(htab->alloc_arg, n, sizeof(void *)));
  return static_cast<void **>(htab->alloc_f(n, sizeof(void *)));
}

// With neither free function set the block is simply left alone.
void free_block(htab_t htab, void *block) {
  if (htab->free_f != nullptr)
    htab->free_f(block);
  else if (htab->free_with_arg_f != nullptr)
    htab->free_with_arg_f(htab->alloc_arg, block);
}

// The lookup2 mixing step.
void mix(hashval_t &a, hashval_t &b, hashval_t &c) {
  // Each line can be undone given the other two values, so different triples stay different after
  // mixing.
  a -= b; a -= c; a ^= c >> 13;
  b -= c; b -= a; b ^= a << 8;
  c -= a; c -= b; c ^= b >> 13;
  a -= b; a -= c; a ^= c >> 12;
  b -= c; b -= a; b ^= a << 16;
  c -= a; c -= b; c ^= b >> 5;
  a -= b; a -= c; a ^= c >> 3;
  b -= c; b -= a; b ^= a << 10;
  c -= a; c -= b; c ^= b >> 15;
}

hashval_t hash_pointer(const void *p) {
  std::uint64_t v = reinterpret_cast<std::uintptr_t>(p);
  // Both halves of the address enter the hash, so pointers that differ only in their upper 32 bits
  // still give different inputs to the mixing.
  hashval_t a = 0x9e3779b9u + hashval_t(v >> 32);
  hashval_t b = 0x9e3779b9u + hashval_t(v);
  hashval_t c = 0x42135234u;
  mix(a, b, c);
  return c;
}

int eq_pointer(const void *a, const void *b) {
  return a == b;
}

// Rebuilds the slot array for the elements really present (a slot handed
// out for an insertion and left empty is not one), dropping the deleted
// markers; false, with the table unchanged, when the new array cannot be
// allocated.
bool htab_expand(htab_t htab) {
  void **oentries = htab->entries;
  std::size_t osize = htab->size;
  std::size_t live = 0;
  // The slots are counted afresh because n_elements also includes slots that were handed out and
  // never filled.
  for (std::size_t i = 0; i < osize; ++i)
    if (is_live_slot(oentries[i]))
      ++live;
  unsigned nindex = htab_rebuild_index(live, htab->size_prime_index);
  // No prime is large enough here, so this call reports the size and aborts.
  if (nindex == prime_tab_size)
    nindex = higher_prime_index(live * 2);
  std::size_t nsize = prime_tab[nindex].prime;
  // Allocation comes before any field changes, which is what keeps the table intact on failure.
  void **nentries = alloc_slots(htab, nsize);
  if (nentries == nullptr)
    return false;
  htab->entries = nentries;
  htab->size = nsize;
  htab->size_prime_index = nindex;
  htab->n_elements = live;
  htab->n_deleted = 0;
  // Probes made while moving elements go to this throwaway counter and stay out of the table's
  // collision statistics.
  unsigned ignored = 0;
  for (std::size_t i = 0; i < osize; ++i) {
    void *x = oentries[i];
    if (!is_live_slot(x))
      continue;
    // The elements are already known to be distinct, so nothing is compared and the walk ends at
    // the first empty slot. One exists because the new array has at least twice as many slots as
    // elements.
    void **slot = htab_probe(
        nentries, nindex, htab->hash_f(x), is_empty_slot, is_deleted_slot, [](void *) { return false; },
        static_cast<void ***>(nullptr), &ignored);
    *slot = x;
  }
  free_block(htab, oentries);
  return true;
}

// The fields of a new table besides its allocation functions.
void init_table(htab_t t, unsigned index, htab_hash hash_f, htab_eq eq_f, htab_del del_f) {
  t->size = prime_tab[index].prime;
  t->size_prime_index = index;
  t->hash_f = hash_f;
  t->eq_f = eq_f;
  t->del_f = del_f;
  t->n_elements = 0;
  t->n_deleted = 0;
  t->searches = 0;
  t->collisions = 0;
}

} // namespace

htab_hash htab_hash_pointer = hash_pointer;
htab_eq htab_eq_pointer = eq_pointer;

// The table record comes from alloc_tab_f and the slots from alloc_f, but free_f releases both, so
// it must suit both allocators. The size is rounded up to a prime: 100 gives 127 slots.
htab_t htab_create_typed_alloc(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f,
                               htab_alloc alloc_tab_f, htab_alloc alloc_f, htab_free free_f) {
  unsigned index = higher_prime_index(size);
  size = prime_tab[index].prime;
  htab_t result = static_cast<htab_t>(alloc_tab_f(1, sizeof(htab)));
  if (result == nullptr)
    return nullptr;
  result->entries = static_cast<void **>(alloc_f(size, sizeof(void *)));
  // The record is already allocated, so it is given back before reporting failure.
  if (result->entries == nullptr) {
    if (free_f != nullptr)
      free_f(result);
    return nullptr;
  }
  init_table(result, index, hash_f, eq_f, del_f);
  result->alloc_f = alloc_f;
  result->free_f = free_f;
  result->alloc_arg = nullptr;
  result->alloc_with_arg_f = nullptr;
  result->free_with_arg_f = nullptr;
  return result;
}

htab_t htab_create_alloc(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f, htab_alloc alloc_f,
                         htab_free free_f) {
  return htab_create_typed_alloc(size, hash_f, eq_f, del_f, alloc_f, alloc_f, free_f);
}

htab_t htab_create_alloc_ex(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f, void *alloc_arg,
                            htab_alloc_with_arg alloc_f, htab_free_with_arg free_f) {
  unsigned index = higher_prime_index(size);
  size = prime_tab[index].prime;
  htab_t result = static_cast<htab_t>(alloc_f(alloc_arg, 1, sizeof(htab)));
  if (result == nullptr)
    return nullptr;
  result->entries = static_cast<void **>(alloc_f(alloc_arg, size, sizeof(void *)));
  if (result->entries == nullptr) {
    if (free_f != nullptr)
      free_f(alloc_arg, result);
    return nullptr;
  }
  init_table(result, index, hash_f, eq_f, del_f);
  // The plain functions must be null here: free_block tries free_f first and would otherwise pass
  // over the variant that takes alloc_arg.
  result->alloc_f = nullptr;
  result->free_f = nullptr;
  result->alloc_arg = alloc_arg;
  result->alloc_with_arg_f = alloc_f;
  result->free_with_arg_f = free_f;
  return result;
}

htab_t htab_create(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f) {
  return htab_create_alloc(size, hash_f, eq_f, del_f, xcalloc, std::free);
}

// Differs from htab_create only in its allocator: calloc returns null when memory runs out, and
// that null reaches the caller.
htab_t htab_try_create(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f) {
  return htab_create_alloc(size, hash_f, eq_f, del_f, std::calloc, std::free);
}

// Nothing is rehashed, so for a table that already holds elements the new hash and equality
// functions must agree with the old ones.
void htab_set_functions_ex(htab_t htab, htab_hash hash_f, htab_eq eq_f, htab_del del_f, void *alloc_arg,
                           htab_alloc_with_arg alloc_f, htab_free_with_arg free_f) {
  htab->hash_f = hash_f;
  htab->eq_f = eq_f;
  htab->del_f = del_f;
  htab->alloc_arg = alloc_arg;
  htab->alloc_with_arg_f = alloc_f;
  htab->free_with_arg_f = free_f;
}

namespace {

void delete_live_elements(htab_t htab) {
  // Without a delete function the elements remain entirely the caller's to release.
  if (htab->del_f == nullptr)
    return;
  // Testing before decrementing lets the unsigned index cover slot 0 without wrapping.
  for (std::size_t i = htab->size; i-- > 0;)
    if (is_live_slot(htab->entries[i]))
      htab->del_f(htab->entries[i]);
}

} // namespace

void htab_delete(htab_t htab) {
  // The order matters: the elements are reached through the slot array, and the free function is
  // read from the table record, which therefore goes last.
  delete_live_elements(htab);
  free_block(htab, htab->entries);
  free_block(htab, htab);
}

void htab_empty(htab_t htab) {
  delete_live_elements(htab);
  // A large array is given back rather than cleared, so that an emptied
  // table does not keep its peak size.
  void **fresh = nullptr;
  unsigned nindex = 0;
  // With 8-byte pointers the limit is 131072 slots: a table of 131071 is cleared in place, while
  // one of 262139 is replaced by 251 slots, the first prime not below 128.
  if (htab->size > 1024 * 1024 / sizeof(void *)) {
    nindex = higher_prime_index(1024 / sizeof(void *));
    fresh = alloc_slots(htab, prime_tab[nindex].prime);
  }
  // If the small array could not be allocated, the old one is cleared instead, so emptying still
  // succeeds.
  if (fresh != nullptr) {
    free_block(htab, htab->entries);
    htab->entries = fresh;
    htab->size = prime_tab[nindex].prime;
    htab->size_prime_index = nindex;
  } else {
    std::memset(htab->entries, 0, htab->size * sizeof(void *));
  }
  htab->n_deleted = 0;
  htab->n_elements = 0;
}

void *htab_find_with_hash(htab_t htab, const void *element, hashval_t hash) {
  // Even a plain lookup writes to the search and collision counters, so it is not a read-only
  // operation on the table.
  htab->searches++;
  void **slot = htab_probe(
      htab->entries, htab->size_prime_index, hash, is_empty_slot, is_deleted_slot,
      [&](void *entry) { return htab->eq_f(entry, element) != 0; }, static_cast<void ***>(nullptr),
      &htab->collisions);
  // The walk stops at a match or at an empty slot, whose null value then serves as "not found".
  return *slot;
}

// The element is passed to hash_f and, as second argument, to eq_f, so a search key must be
// something both can read.
void *htab_find(htab_t htab, const void *element) {
  return htab_find_with_hash(htab, element, htab->hash_f(element));
}

void **htab_find_slot_with_hash(htab_t htab, const void *element, hashval_t hash, insert_option insert) {
  if (insert == INSERT) {
    // The reserved values would read back as an empty or deleted slot.
    if (element == HTAB_EMPTY_ENTRY || element == HTAB_DELETED_ENTRY)
      return nullptr;
    // Rebuilds once three quarters of the slots are used, markers included, so that an empty slot
    // always remains to end a probe. With 31 slots this happens at 24 used; if only 10 are live,
    // the size stays 31 and the 14 markers go. The test comes before the search, so even finding
    // an existing element can move the array.
    if (htab->size * 3 <= htab->n_elements * 4 && !htab_expand(htab))
      return nullptr;
  }
  htab->searches++;
  void **first_deleted = nullptr;
  void **slot = htab_probe(
      htab->entries, htab->size_prime_index, hash, is_empty_slot, is_deleted_slot,
      [&](void *entry) { return htab->eq_f(entry, element) != 0; }, &first_deleted, &htab->collisions);
  if (!is_empty_slot(*slot))
    return slot;
  if (insert == NO_INSERT)
    return nullptr;
  // The first marker passed is reused only now that the whole sequence has shown the element to be
  // absent; taking it earlier could store a duplicate.
  if (first_deleted != nullptr) {
    // The slot was already counted in n_elements, so only the marker count drops. It is reset to
    // null so that the caller can recognize a new entry, and it must then be filled: left empty,
    // it would cut off elements further along the sequence.
    htab->n_deleted--;
    *first_deleted = HTAB_EMPTY_ENTRY;
    return first_deleted;
  }
  htab->n_elements++;
  return slot;
}

void **htab_find_slot(htab_t htab, const void *element, insert_option insert) {
  // Checked before hashing, since hash_f may well dereference the element.
  if (insert == INSERT && (element == HTAB_EMPTY_ENTRY || element == HTAB_DELETED_ENTRY))
    return nullptr;
  return htab_find_slot_with_hash(htab, element, htab->hash_f(element), insert);
}

// An absent element is ignored. The slot gets the deleted marker rather than null, because null
// would end the probe sequences of other elements that pass through it.
void htab_remove_elt_with_hash(htab_t htab, const void *element, hashval_t hash) {
  void **slot = htab_find_slot_with_hash(htab, element, hash, NO_INSERT);
  if (slot == nullptr)
    return;
  if (htab->del_f != nullptr)
    htab->del_f(*slot);
  *slot = HTAB_DELETED_ENTRY;
  htab->n_deleted++;
}

void htab_remove_elt(htab_t htab, const void *element) {
  htab_remove_elt_with_hash(htab, element, htab->hash_f(element));
}

void htab_clear_slot(htab_t htab, void **slot) {
  // The slot must lie in the current array and hold an element; a pointer kept from before a
  // rebuild or a slot cleared twice aborts.
  if (slot < htab->entries || slot >= htab->entries + htab->size || !is_live_slot(*slot))
    std::abort();
  if (htab->del_f != nullptr)
    htab->del_f(*slot);
  *slot = HTAB_DELETED_ENTRY;
  htab->n_deleted++;
}

// A callback result of 0 stops the walk. The callback may clear the slot it is given, since that
// moves nothing, but an insertion may rebuild the array and make the walk skip or repeat elements.
void htab_traverse_noresize(htab_t htab, htab_trav callback, void *info) {
  for (std::size_t i = 0; i < htab->size; ++i) {
    void **slot = &htab->entries[i];
    if (is_live_slot(*slot) && !callback(slot, info))
      break;
  }
}

void htab_traverse(htab_t htab, htab_trav callback, void *info) {
  std::size_t live = htab_elements(htab);
  std::size_t least = live * 8 > 32 ? live * 8 : 32;
  // Shrinks a sparse table first, to save walking empty slots: 10 elements in 127 slots are above
  // the limit of 80 and move to 31 slots. A failed rebuild can be ignored, as the old array is
  // still complete.
  if (least < htab->size)
    htab_expand(htab);
  htab_traverse_noresize(htab, callback, info);
}

std::size_t htab_size(htab_t htab) {
  return htab->size;
}

std::size_t htab_elements(htab_t htab) {
  return htab->n_elements - htab->n_deleted;
}

double htab_collisions(htab_t htab) {
  // Before the first search there is nothing to average, and the division would be 0 by 0.
  if (htab->searches == 0)
    return 0.0;
  return double(htab->collisions) / htab->searches;
}

hashval_t htab_hash_string(const void *text) {
  const unsigned char *s = static_cast<const unsigned char *>(text);
  hashval_t r = 0;
  // The arithmetic wraps modulo 2^32: "a" gives 97 - 113, that is 4294967280, and an empty string
  // gives 0.
  for (unsigned char c; (c = *s++) != 0;)
    r = r * 67 + c - 113;
  return r;
}

hashval_t iterative_hash(const void *block, std::size_t length, hashval_t initval) {
  const unsigned char *k = static_cast<const unsigned char *>(block);
  hashval_t a = 0x9e3779b9u, b = 0x9e3779b9u, c = initval;
  // Words are assembled byte by byte, low byte first, so the hash does not depend on the machine's
  // byte order or on the block's alignment.
  auto word = [](const unsigned char *p) {
    return hashval_t(p[0]) | hashval_t(p[1]) << 8 | hashval_t(p[2]) << 16 | hashval_t(p[3]) << 24;
  };
  std::size_t len = length;
  while (len >= 12) {
    a += word(k);
    b += word(k + 4);
    c += word(k + 8);
    mix(a, b, c);
    k += 12;
    len -= 12;
  }
  // The length takes the low byte of c, which the tail cases leave free by starting at a shift of
  // 8.
  c += hashval_t(length);
  // The cases fall through to add the remaining 0 to 11 bytes: a block of 14 runs one full round,
  // then adds k[1] and k[0] to a.
  switch (len) {
  case 11: c += hashval_t(k[10]) << 24; [[fallthrough]];
  case 10: c += hashval_t(k[9]) << 16; [[fallthrough]];
  case 9: c += hashval_t(k[8]) << 8; [[fallthrough]];
  case 8: b += hashval_t(k[7]) << 24; [[fallthrough]];
  case 7: b += hashval_t(k[6]) << 16; [[fallthrough]];
  case 6: b += hashval_t(k[5]) << 8; [[fallthrough]];
  case 5: b += k[4]; [[fallthrough]];
  case 4: a += hashval_t(k[3]) << 24; [[fallthrough]];
  case 3: a += hashval_t(k[2]) << 16; [[fallthrough]];
  case 2: a += hashval_t(k[1]) << 8; [[fallthrough]];
  case 1: a += k[0]; [[fallthrough]];
  default: break;
  }
  // Runs even when no bytes remain, so the length and initval are mixed in for an empty block too.
  // Passing one result as the next initval chains several blocks.
  mix(a, b, c);
  return c;
}
