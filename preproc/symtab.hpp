// String table of identifiers: every name is interned once; its entry is
// the caller's node, which begins with the interned string.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/obstack.hpp"

struct cpp_reader;

// The interned string: text (NUL-terminated, not owned by the node),
// its length and its hash.
struct ht_identifier {
  const unsigned char *str;
  std::uint32_t len;
  std::uint32_t hash_value;
};

#define HT_LEN(NODE) ((NODE)->len)
#define HT_STR(NODE) ((NODE)->str)

typedef ht_identifier *hashnode;

enum ht_lookup_option { HT_NO_INSERT = 0, HT_ALLOC = 1 };

struct ht {
  obstack stack;
  hashnode *entries;
  hashnode (*alloc_node)(ht *);
  void *(*alloc_subobject)(std::size_t);
  unsigned int nslots;
  unsigned int nelements;
  cpp_reader *pfile;
  unsigned int searches;
  unsigned int collisions;
  bool entries_owned;
};

typedef int (*ht_cb)(cpp_reader *, hashnode, const void *);

// Slot value of a removed entry.
#define HT_DELETED ((hashnode)-1)

// The table's hash of a text: r = r * 67 + (c - 113), plus the length.
inline unsigned int ht_hash_step(unsigned int r, unsigned char c) { return r * 67 + (unsigned int)(c - 113); }
inline unsigned int ht_hash_finish(unsigned int r, std::size_t len) { return r + (unsigned int)len; }
unsigned int ht_calc_hash(const unsigned char *str, std::size_t len);

ht *ht_create(unsigned int order);
void ht_destroy(ht *table);
hashnode ht_lookup(ht *table, const unsigned char *str, std::size_t len, ht_lookup_option opt);
hashnode ht_lookup_with_hash(ht *table, const unsigned char *str, std::size_t len, unsigned int hash,
                             ht_lookup_option opt);
void ht_forall(ht *table, ht_cb cb, const void *data);
void ht_purge(ht *table, ht_cb cb, const void *data);
void ht_load(ht *table, hashnode *entries, unsigned int slots, unsigned int elements, bool own);
void ht_dump_statistics(ht *table);
