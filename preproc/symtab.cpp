// The identifier string table: open addressing over a power-of-two slot
// array, probing with an odd step so that every slot is reached, texts
// packed without alignment in the table's arena.
#include "preproc/symtab.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/internal_check.hpp"
#include "util/xmalloc.hpp"

namespace {

// Interns texts so that equal ones share a single node, which callers reach through a lookup that
// either finds it or, with HT_ALLOC, makes it. A lookup hashes the text, probes the slots until a
// match or a null slot, then fills a slot and may double the array. Probing ends only at a match
// or a null slot, so the load check after each insertion must keep null slots available. Removal
// leaves a marker instead of null, and expansion drops the markers. Searches and collisions
// gathered during lookups feed the statistics.
inline bool live_slot(hashnode node) { return node != nullptr && node != HT_DELETED; }

// The probe step of a hash in a table of the given mask; always odd.
inline unsigned int probe_step(unsigned int hash, unsigned int mask) { return ((hash * 17) & mask) | 1; }

// Doubles the slot array, placing every live node again on its stored hash.
void ht_expand(ht *table) {
  // The size must stay a power of two, since size - 1 serves as the bit mask for indexes.
  unsigned int size = table->nslots * 2;
  unsigned int mask = size - 1;
  hashnode *nentries = static_cast<hashnode *>(xcalloc(size, sizeof(hashnode)));
  for (unsigned int i = 0; i < table->nslots; i++) {
    hashnode node = table->entries[i];
    if (!live_slot(node))
      continue;
    unsigned int index = node->hash_value & mask;
    if (nentries[index] != nullptr) {
      unsigned int step = probe_step(node->hash_value, mask);
      do
        index = (index + step) & mask;
      while (nentries[index] != nullptr);
    }
    // Only the pointer moves, so nodes already handed to callers stay valid. Texts need no
    // comparison here because live nodes are already distinct.
    nentries[index] = node;
  }
  // An array supplied through ht_load with own false stays with its supplier; the replacement
  // belongs to the table.
  if (table->entries_owned)
    std::free(table->entries);
  table->entries_owned = true;
  table->entries = nentries;
  table->nslots = size;
}

// Square root by Newton steps, precise to a step of 0.0001.
double approx_sqrt(double x) {
  if (x < 0)
    ruz_unreachable();
  // Zero returns early because the step below divides by 2 * s.
  if (x == 0)
    return 0;
  double s = x;
  double d;
  do {
    d = (s * s - x) / (2 * s);
    s -= d;
  } while (d > .0001);
  return s;
}

// Its thresholds must match those of scale_label, as number and suffix are printed side by side:
// 10239 prints as is, 10240 as 10k.
inline unsigned long scale_bytes(std::size_t x) {
  return (unsigned long)(x < 10 * 1024 ? x : x < 10 * 1024 * 1024 ? x / 1024 : x / (1024 * 1024));
}
inline char scale_label(std::size_t x) { return x < 10 * 1024 ? ' ' : x < 10 * 1024 * 1024 ? 'k' : 'M'; }

// A quotient that stays defined for an empty table.
inline double ratio(double num, double den) { return den == 0 ? 0.0 : num / den; }

}  // namespace

// Arithmetic wraps modulo 2^32. For "a" (97) the step gives 97 - 113 = -16, stored as 4294967280,
// and adding length 1 gives 4294967281.
unsigned int ht_calc_hash(const unsigned char *str, std::size_t len) {
  unsigned int r = 0;
  for (std::size_t i = 0; i < len; i++)
    r = ht_hash_step(r, str[i]);
  return ht_hash_finish(r, len);
}

// The slot count is 2 to the power of order, so order 4 gives 16 slots. The zeroed table has no
// alloc_node, which must be set before the first inserting lookup; a null alloc_subobject selects
// the table's own arena for texts.
ht *ht_create(unsigned int order) {
  unsigned int nslots = 1u << order;
  ht *table = static_cast<ht *>(xcalloc(1, sizeof(ht)));
  _obstack_begin(&table->stack, 0, 0, xmalloc, std::free);
  // Texts are packed one after another.
  obstack_alignment_mask(&table->stack) = 0;
  table->entries = static_cast<hashnode *>(xcalloc(nslots, sizeof(hashnode)));
  table->entries_owned = true;
  table->nslots = nslots;
  return table;
}

// Texts held in the arena die with it, so their nodes' str must not be used afterwards.
void ht_destroy(ht *table) {
  obstack_free(&table->stack, nullptr);
  if (table->entries_owned)
    std::free(table->entries);
  std::free(table);
}

hashnode ht_lookup(ht *table, const unsigned char *str, std::size_t len, ht_lookup_option opt) {
  return ht_lookup_with_hash(table, str, len, ht_calc_hash(str, len), opt);
}

// The hash must equal what ht_calc_hash gives for the text, or an entry made through ht_lookup
// will be missed and interned twice.
hashnode ht_lookup_with_hash(ht *table, const unsigned char *str, std::size_t len, unsigned int hash,
                             ht_lookup_option opt) {
  unsigned int mask = table->nslots - 1;
  unsigned int index = hash & mask;
  // The slot count is never a valid index, so it means that no deleted slot has been seen.
  unsigned int deleted_index = table->nslots;
  table->searches++;

  hashnode node = table->entries[index];
  if (node != nullptr) {
    unsigned int step = 0;
    for (;;) {
      // The marker is not a real address and must be ruled out before the node is dereferenced.
      if (node == HT_DELETED) {
        if (deleted_index == table->nslots)
          deleted_index = index;
      } else if (node->hash_value == hash && node->len == len && std::memcmp(node->str, str, len) == 0) {
        return node;
      }
      // Computed only on the first collision; zero can mean "not yet" because a step is odd. With
      // hash 5 and 8 slots, the step is (85 & 7) | 1 = 5 and the probe visits 5, 2, 7, 4.
      if (step == 0)
        step = probe_step(hash, mask);
      index = (index + step) & mask;
      table->collisions++;
      node = table->entries[index];
      if (node == nullptr)
        break;
    }
  }

  if (opt == HT_NO_INSERT)
    return nullptr;

  // Reusing the first deleted slot must wait until a null slot has proved the text absent, since a
  // match may lie beyond the marker.
  if (deleted_index != table->nslots)
    index = deleted_index;

  // The callback must not insert into this table, because the index chosen above could then be
  // stale.
  node = (*table->alloc_node)(table);
  table->entries[index] = node;

  node->len = (std::uint32_t)len;
  node->hash_value = hash;
  unsigned char *chars;
  if (table->alloc_subobject != nullptr) {
    chars = static_cast<unsigned char *>(table->alloc_subobject(len + 1));
    std::memcpy(chars, str, len);
    chars[len] = '\0';
  } else {
    chars = static_cast<unsigned char *>(obstack_copy0(&table->stack, str, len));
  }
  node->str = chars;

  // Expands at three quarters full: with 16 slots, the insertion that brings the count to 12 does
  // it (48 >= 48).
  if (++table->nelements * 4 >= table->nslots * 3)
    ht_expand(table);

  return node;
}

// A zero result from the callback stops the walk. Inserting from the callback may expand the array
// and change which nodes the remaining indexes reach.
void ht_forall(ht *table, ht_cb cb, const void *data) {
  for (unsigned int i = 0; i < table->nslots; i++) {
    hashnode node = table->entries[i];
    if (live_slot(node) && (*cb)(table->pfile, node, data) == 0)
      break;
  }
}

// A nonzero result removes the node. The slot gets the marker because null would cut off nodes
// placed further along the same probe path; nelements is not lowered.
void ht_purge(ht *table, ht_cb cb, const void *data) {
  for (unsigned int i = 0; i < table->nslots; i++) {
    hashnode node = table->entries[i];
    if (live_slot(node) && (*cb)(table->pfile, node, data) != 0)
      table->entries[i] = HT_DELETED;
  }
}

// The slot count must be a power of two, and the nodes must sit where probing on their stored
// hashes finds them.
void ht_load(ht *table, hashnode *entries, unsigned int slots, unsigned int elements, bool own) {
  if (table->entries_owned)
    std::free(table->entries);
  table->entries = entries;
  table->nslots = slots;
  table->nelements = elements;
  table->entries_owned = own;
}

void ht_dump_statistics(ht *table) {
  std::size_t nelts = table->nelements;
  std::size_t nids = 0, deleted = 0, total_bytes = 0, longest = 0;
  double sum_of_squares = 0;
  for (unsigned int i = 0; i < table->nslots; i++) {
    hashnode node = table->entries[i];
    if (node == HT_DELETED) {
      deleted++;
    } else if (node != nullptr) {
      std::size_t n = node->len;
      nids++;
      total_bytes += n;
      sum_of_squares += (double)n * (double)n;
      if (n > longest)
        longest = n;
    }
  }
  std::size_t headers = table->nslots * sizeof(hashnode);
  std::size_t used = obstack_memory_used(&table->stack);
  // Clamped because the subtraction is unsigned, and texts from alloc_subobject are counted in
  // total_bytes without using the arena.
  std::size_t overhead_bytes = used > total_bytes ? used - total_bytes : 0;

  std::fprintf(stderr, "\nString pool\nentries\t\t%lu\n", (unsigned long)nelts);
  std::fprintf(stderr, "identifiers\t%lu (%.2f%%)\n", (unsigned long)nids, ratio(nids * 100.0, (double)nelts));
  std::fprintf(stderr, "slots\t\t%lu\n", (unsigned long)table->nslots);
  std::fprintf(stderr, "deleted\t\t%lu\n", (unsigned long)deleted);
  std::fprintf(stderr, "bytes\t\t%lu%c (%lu%c overhead)\n", scale_bytes(total_bytes), scale_label(total_bytes),
               scale_bytes(overhead_bytes), scale_label(overhead_bytes));
  std::fprintf(stderr, "table size\t%lu%c\n", scale_bytes(headers), scale_label(headers));

  // The deviation comes from the mean of squares minus the square of the mean: two entries of
  // lengths 2 and 4 give 10 - 9 = 1.
  double exp_len = ratio((double)total_bytes, (double)nelts);
  double exp2_len = exp_len * exp_len;
  double exp_len2 = ratio(sum_of_squares, (double)nelts);

  std::fprintf(stderr, "coll/search\t%.4f\n", ratio((double)table->collisions, (double)table->searches));
  std::fprintf(stderr, "ins/search\t%.4f\n", ratio((double)nelts, (double)table->searches));
  std::fprintf(stderr, "avg. entry\t%.2f bytes (+/- %.2f)\n", exp_len, approx_sqrt(exp_len2 - exp2_len));
  std::fprintf(stderr, "longest entry\t%lu\n", (unsigned long)longest);
}
