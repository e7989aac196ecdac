#pragma once
// Open-addressing hash tables whose sizes are primes, with double hashing:
// the first probe of a hash h in a table of p slots is h mod p, the step
// 1 + h mod (p - 2). This unit holds the size table, the remainders and the
// probe and rebuild rules that every table of the system shares, and the
// generic table of element pointers (htab) built on them, with the string,
// pointer and byte-block hashes that go with it.
//
// In an htab the null pointer marks an empty slot and the value 1 a deleted
// one; any other value is a caller-owned element. An insertion with one of
// those two reserved values as the element is refused.

#include <cstddef>
#include <cstdint>

typedef std::uint32_t hashval_t;

enum insert_option { NO_INSERT, INSERT };

// One size of the tables: the prime and the constants that turn the
// remainders by the prime and by the prime minus 2 into a multiplication
// (shift is the prime's bit count minus 1).
struct prime_ent {
  hashval_t prime;
  hashval_t inv;
  hashval_t inv_m2;
  hashval_t shift;
};

inline constexpr unsigned prime_tab_size = 30;
extern const prime_ent prime_tab[prime_tab_size];

// Index of the smallest prime of the table not below n, or prime_tab_size
// when n is above the largest.
unsigned htab_prime_index(unsigned long n);

// h mod the prime of the index, and the probe step 1 + h mod (prime - 2).
hashval_t htab_mod(hashval_t hash, unsigned index);
hashval_t htab_mod_m2(hashval_t hash, unsigned index);

// The prime index a rebuild of a table of the given index gives when it
// holds `live` elements: the prime for twice the elements when that many
// overfill half the table or fill less than an eighth of a table above 32
// slots, else the same.
unsigned htab_rebuild_index(std::size_t live, unsigned index);

// Walks the probe sequence of a hash through a table of the given prime
// index: returns the first slot that `matches` accepts (never called for
// empty or deleted slots) or the empty slot that ends the sequence. The
// first deleted slot passed is stored in *first_deleted when asked for;
// every probe after the first counts one collision.
template <typename Slot, typename IsEmpty, typename IsDeleted, typename Matches>
Slot *htab_probe(Slot *entries, unsigned index, hashval_t hash, IsEmpty is_empty, IsDeleted is_deleted,
                 Matches matches, Slot **first_deleted, unsigned *collisions) {
  hashval_t size = prime_tab[index].prime;
  hashval_t at = htab_mod(hash, index);
  hashval_t step = 0;
  for (;;) {
    Slot *slot = &entries[at];
    if (is_empty(*slot))
      return slot;
    if (is_deleted(*slot)) {
      if (first_deleted != nullptr && *first_deleted == nullptr)
        *first_deleted = slot;
    } else if (matches(*slot)) {
      return slot;
    }
    if (step == 0)
      step = htab_mod_m2(hash, index);
    ++*collisions;
    // at + step stays below 2^33 only in 64 bits.
    std::uint64_t next = std::uint64_t(at) + step;
    at = hashval_t(next >= size ? next - size : next);
  }
}

// ------------------------------------------------------------------ htab

typedef hashval_t (*htab_hash)(const void *);
typedef int (*htab_eq)(const void *, const void *);
typedef void (*htab_del)(void *);
typedef int (*htab_trav)(void **, void *);
typedef void *(*htab_alloc)(std::size_t, std::size_t);
typedef void (*htab_free)(void *);
typedef void *(*htab_alloc_with_arg)(void *, std::size_t, std::size_t);
typedef void (*htab_free_with_arg)(void *, void *);

#define HTAB_EMPTY_ENTRY (static_cast<void *>(nullptr))
#define HTAB_DELETED_ENTRY (reinterpret_cast<void *>(1))

struct htab {
  htab_hash hash_f;
  htab_eq eq_f;
  htab_del del_f;
  void **entries;
  std::size_t size;
  std::size_t n_elements;
  std::size_t n_deleted;
  unsigned int searches;
  unsigned int collisions;
  htab_alloc alloc_f;
  htab_free free_f;
  void *alloc_arg;
  htab_alloc_with_arg alloc_with_arg_f;
  htab_free_with_arg free_with_arg_f;
  unsigned int size_prime_index;
};
typedef htab *htab_t;

extern htab_hash htab_hash_pointer;
extern htab_eq htab_eq_pointer;

htab_t htab_create_typed_alloc(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f,
                               htab_alloc alloc_tab_f, htab_alloc alloc_f, htab_free free_f);
htab_t htab_create_alloc(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f, htab_alloc alloc_f,
                         htab_free free_f);
htab_t htab_create_alloc_ex(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f, void *alloc_arg,
                            htab_alloc_with_arg alloc_f, htab_free_with_arg free_f);
htab_t htab_create(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f);
htab_t htab_try_create(std::size_t size, htab_hash hash_f, htab_eq eq_f, htab_del del_f);
void htab_set_functions_ex(htab_t htab, htab_hash hash_f, htab_eq eq_f, htab_del del_f, void *alloc_arg,
                           htab_alloc_with_arg alloc_f, htab_free_with_arg free_f);
void htab_delete(htab_t htab);
void htab_empty(htab_t htab);
void *htab_find(htab_t htab, const void *element);
void *htab_find_with_hash(htab_t htab, const void *element, hashval_t hash);
void **htab_find_slot(htab_t htab, const void *element, insert_option insert);
void **htab_find_slot_with_hash(htab_t htab, const void *element, hashval_t hash, insert_option insert);
void htab_remove_elt(htab_t htab, const void *element);
void htab_remove_elt_with_hash(htab_t htab, const void *element, hashval_t hash);
void htab_clear_slot(htab_t htab, void **slot);
void htab_traverse_noresize(htab_t htab, htab_trav callback, void *info);
void htab_traverse(htab_t htab, htab_trav callback, void *info);
std::size_t htab_size(htab_t htab);
std::size_t htab_elements(htab_t htab);
double htab_collisions(htab_t htab);

hashval_t htab_hash_string(const void *text);
hashval_t iterative_hash(const void *block, std::size_t length, hashval_t initval);
