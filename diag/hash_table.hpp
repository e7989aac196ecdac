#pragma once
// Open-addressing hash tables of entries by value, on the sizes, probe
// sequence and rebuild rule of util/hashtab.hpp. Slots whose key is the
// empty key (all bits zero) are free; removed entries become a deleted
// marker until the next expansion.
//
// A Descriptor gives the entry type and its key handling:
//   typedef ... value_type;      the slot contents (empty = zero bits)
//   typedef ... compare_type;    what lookups compare with
//   static std::uint32_t hash(const value_type &);
//   static bool equal(const value_type &, const compare_type &);
//   static bool is_empty(const value_type &);    the key is the empty key
//   static bool is_deleted(const value_type &);
//   static void mark_deleted(value_type &);

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "diag/diagnostic.hpp"
#include "diag/quib.hpp"
#include "util/hashtab.hpp"
#include "util/xmalloc.hpp"

// Where a statistics descriptor says an allocation came from.
enum mem_alloc_origin {
  HASH_TABLE_ORIGIN,
  HASH_MAP_ORIGIN,
  HASH_SET_ORIGIN,
  VEC_ORIGIN,
  BITMAP_ORIGIN,
  QUIB_ORIGIN,
  ALLOC_POOL_ORIGIN,
  MEM_ALLOC_ORIGIN_LENGTH
};

// Index of the smallest prime of the table not below n; a larger n is a
// failed internal check.
unsigned int hash_table_higher_prime_index(unsigned long n);

// Records the slot memory of tables that gather statistics (defined with
// the statistics descriptors).
void hash_table_register_overhead(const void *table, std::size_t size);
void hash_table_release_overhead(const void *table, std::size_t size, bool remove_from_map);

// Pointer keys: empty 0, deleted 1, hashed by the address shifted right 3.
template <typename T> struct pointer_hash {
  typedef T *value_type;
  typedef const T *compare_type;
  static hashval_t hash(const value_type &p) { return hashval_t(std::uintptr_t(p) >> 3); }
  static bool equal(const value_type &a, const compare_type &b) { return a == b; }
  static bool is_empty(const value_type &p) { return p == nullptr; }
  static bool is_deleted(const value_type &p) { return p == reinterpret_cast<T *>(1); }
  static void mark_deleted(value_type &p) { p = reinterpret_cast<T *>(1); }
};

template <typename Descriptor> class hash_table {
public:
  typedef typename Descriptor::value_type value_type;
  typedef typename Descriptor::compare_type compare_type;

  explicit hash_table(std::size_t size, bool quib = false, bool gather_mem_stats = false)
      : m_n_elements(0), m_n_deleted(0), m_searches(0), m_collisions(0), m_quib(quib),
        m_gather_mem_stats(gather_mem_stats) {
    m_size_prime_index = hash_table_higher_prime_index(size);
    m_size = prime_tab[m_size_prime_index].prime;
    m_entries = alloc_entries(m_size);
    if (m_gather_mem_stats)
      hash_table_register_overhead(this, sizeof(value_type) * m_size);
  }
  ~hash_table() {
    if (m_gather_mem_stats)
      hash_table_release_overhead(this, sizeof(value_type) * m_size, true);
    free_entries(m_entries);
  }
  hash_table(const hash_table &) = delete;
  hash_table &operator=(const hash_table &) = delete;

  std::size_t size() const { return m_size; }
  std::size_t elements() const { return m_n_elements - m_n_deleted; }
  std::size_t elements_with_deleted() const { return m_n_elements; }
  unsigned searches() const { return m_searches; }
  unsigned collisions() const { return m_collisions; }

  static bool is_empty(const value_type &v) { return Descriptor::is_empty(v); }
  static bool is_live(const value_type &v) { return !is_empty(v) && !Descriptor::is_deleted(v); }

  // The slot holding the key, or the empty slot where the search ended.
  value_type &find_with_hash(const compare_type &comparable, hashval_t hash) {
    m_searches++;
    return *probe(comparable, hash, nullptr);
  }

  // The key's slot; with INSERT the slot to fill when absent (the caller
  // stores the entry), without it none when absent.
  value_type *find_slot_with_hash(const compare_type &comparable, hashval_t hash, insert_option insert) {
    if (insert == INSERT && m_size * 3 <= m_n_elements * 4)
      expand();
    m_searches++;
    value_type *first_deleted_slot = nullptr;
    value_type *entry = probe(comparable, hash, &first_deleted_slot);
    if (!is_empty(*entry))
      return entry;
    if (insert == NO_INSERT)
      return nullptr;
    if (first_deleted_slot != nullptr) {
      m_n_deleted--;
      *first_deleted_slot = value_type{};
      return first_deleted_slot;
    }
    m_n_elements++;
    return entry;
  }

  // Turns the key's slot into the deleted marker.
  void remove_elt_with_hash(const compare_type &comparable, hashval_t hash) {
    value_type *slot = find_slot_with_hash(comparable, hash, NO_INSERT);
    if (slot == nullptr)
      return;
    Descriptor::mark_deleted(*slot);
    m_n_deleted++;
  }

  // Re-sizes for the entries really present (a slot handed out for an
  // insertion and left empty is not one) and drops the deleted markers.
  void expand() {
    value_type *oentries = m_entries;
    std::size_t osize = m_size;
    std::size_t elts = 0;
    for (std::size_t i = 0; i < osize; ++i)
      if (is_live(oentries[i]))
        ++elts;
    unsigned int nindex = htab_rebuild_index(elts, m_size_prime_index);
    if (nindex == prime_tab_size)
      nindex = hash_table_higher_prime_index(elts * 2);
    std::size_t nsize = prime_tab[nindex].prime;
    value_type *nentries = alloc_entries(nsize);
    if (m_gather_mem_stats) {
      hash_table_release_overhead(this, sizeof(value_type) * osize, false);
      hash_table_register_overhead(this, sizeof(value_type) * nsize);
    }
    m_entries = nentries;
    m_size = nsize;
    m_size_prime_index = nindex;
    m_n_elements = elts;
    m_n_deleted = 0;
    for (std::size_t i = 0; i < osize; ++i) {
      value_type &x = oentries[i];
      if (is_live(x))
        *find_empty_slot_for_expand(Descriptor::hash(x)) = x;
    }
    free_entries(oentries);
  }

  template <typename F> void traverse(F f) {
    for (std::size_t i = 0; i < m_size; ++i)
      if (is_live(m_entries[i]))
        f(m_entries[i]);
  }

private:
  value_type *alloc_entries(std::size_t n) {
    value_type *entries;
    if (m_quib)
      entries = static_cast<value_type *>(quib_internal_cleared_alloc(n * sizeof(value_type), nullptr, 0, 0));
    else
      entries = static_cast<value_type *>(xcalloc(n, sizeof(value_type)));
    return entries;
  }

  void free_entries(value_type *entries) {
    if (m_quib)
      quib_free(entries);
    else
      std::free(entries);
  }

  // The probe sequence of the shared rule over these slots.
  value_type *probe(const compare_type &comparable, hashval_t hash, value_type **first_deleted) {
    return htab_probe(
        m_entries, m_size_prime_index, hash, [](const value_type &v) { return is_empty(v); },
        [](const value_type &v) { return Descriptor::is_deleted(v); },
        [&](const value_type &v) { return Descriptor::equal(v, comparable); }, first_deleted, &m_collisions);
  }

  value_type *find_empty_slot_for_expand(hashval_t hash) {
    unsigned ignored = 0;
    return htab_probe(
        m_entries, m_size_prime_index, hash, [](const value_type &v) { return is_empty(v); },
        [](const value_type &) { return false; }, [](const value_type &) { return false; },
        static_cast<value_type **>(nullptr), &ignored);
  }

  value_type *m_entries;
  std::size_t m_size;
  std::size_t m_n_elements;
  std::size_t m_n_deleted;
  unsigned int m_searches;
  unsigned int m_collisions;
  unsigned int m_size_prime_index;
  bool m_quib;
  bool m_gather_mem_stats;
};
