/*
 * Combines the counters of one profile object into another, in place. pluv_merge pairs functions
 * by slot index and passes each of their counter arrays to merge_wrapper, which points a global
 * read cursor at the source array and calls the kind's merge function. That function pulls source
 * counters one by one, weighted or raw, and folds them into the target. The cursor and the weight
 * are shared state, so one merge call must finish before the next is set up.
 */
#include "coverage/pluv_info.hpp"

#include "diag/diagnostic.hpp"

// Indexed by counter kind, in the same order as counter_names.
const pluv_merge_fn ctr_merge_functions[PLUV_COUNTERS] = {
    __pluv_merge_add,    __pluv_merge_add,    __pluv_merge_add,
    __pluv_merge_single, __pluv_merge_single, __pluv_merge_add,
    __pluv_merge_ior,    __pluv_merge_time_profile, __pluv_merge_icall_topn,
};

const pluv_type *pluv_value_buf;
pluv_unsigned_t pluv_value_buf_size;
pluv_unsigned_t pluv_value_buf_pos;
int pluv_merge_weight;

namespace {

// One leading counter plus Topn_Pairs pairs of id and count: 1 + 2 * 4 = 9.
constexpr unsigned Topn_Group = 9;
constexpr unsigned Topn_Pairs = 4;

pluv_type pluv_read_counter_mem()
{
  ruz_assert(pluv_value_buf_pos < pluv_value_buf_size);
  return pluv_value_buf[pluv_value_buf_pos++];
}

// Number of counters in whole groups of the given size.
pluv_unsigned_t whole_groups(pluv_unsigned_t n, unsigned group) { return n - n % group; }

} // namespace

unsigned pluv_counter_group_size(unsigned kind)
{
  switch (kind) {
  case PLUV_COUNTER_V_SINGLE:
  case PLUV_COUNTER_V_INDIR:
    return 3;
  case PLUV_COUNTER_ICALL_TOPNV:
    return Topn_Group;
  default:
    return 1;
  }
}

unsigned pluv_active_kinds(const pluv_info *info)
{
  unsigned n = 0;
  for (unsigned t = 0; t < PLUV_COUNTERS; ++t)
    if (info->merge[t] != nullptr)
      ++n;
  return n;
}

// ctrs is dense: with kinds 0, 3 and 8 active, kind 8 is at index 2.
int pluv_ctr_index(const pluv_info *info, unsigned kind)
{
  if (kind >= PLUV_COUNTERS || info->merge[kind] == nullptr)
    return -1;
  int ix = 0;
  for (unsigned t = 0; t < kind; ++t)
    if (info->merge[t] != nullptr)
      ++ix;
  return ix;
}

pluv_type pluv_get_counter() { return pluv_sat_mul(pluv_read_counter_mem(), pluv_merge_weight); }

// For ids, bit sets and times, which a weight would turn into different values.
pluv_type pluv_get_counter_target() { return pluv_read_counter_mem(); }

int pluv_get_merge_weight() { return pluv_merge_weight; }

void __pluv_merge_add(pluv_type *counters, pluv_unsigned_t n)
{
  for (pluv_unsigned_t i = 0; i < n; ++i)
    counters[i] = pluv_sat_add(counters[i], pluv_get_counter());
}

void __pluv_merge_ior(pluv_type *counters, pluv_unsigned_t n)
{
  for (pluv_unsigned_t i = 0; i < n; ++i)
    counters[i] |= pluv_get_counter_target();
}

void __pluv_merge_time_profile(pluv_type *counters, pluv_unsigned_t n)
{
  for (pluv_unsigned_t i = 0; i < n; ++i) {
    pluv_type s = pluv_get_counter_target();
    // Zero means no time recorded, so it never replaces one: 0 with 7 gives 7, 5 with 7 stays 5.
    if (s != 0 && (counters[i] == 0 || s < counters[i]))
      counters[i] = s;
  }
}

void __pluv_merge_single(pluv_type *counters, pluv_unsigned_t n)
{
  n = whole_groups(n, 3);
  for (pluv_unsigned_t i = 0; i < n; i += 3) {
    // All three are read before the group is written, since source and target may be the same
    // array.
    pluv_type value = pluv_get_counter_target();
    pluv_type count = pluv_get_counter();
    pluv_type total = pluv_get_counter();
    if (counters[i] == value) {
      counters[i + 1] = pluv_sat_add(counters[i + 1], count);
    } else if (count > counters[i + 1]) {
      // The larger count wins and keeps only its lead: (A, 10, 15) merged with (B, 12, 20) gives
      // (B, 2, 35), while (B, 4, 6) would give (A, 6, 21). On a tie the target's value stays with
      // count 0.
      counters[i] = value;
      counters[i + 1] = pluv_sat_sub(count, counters[i + 1]);
    } else {
      counters[i + 1] = pluv_sat_sub(counters[i + 1], count);
    }
    counters[i + 2] = pluv_sat_add(counters[i + 2], total);
  }
}

void __pluv_merge_icall_topn(pluv_type *counters, pluv_unsigned_t n)
{
  n = whole_groups(n, Topn_Group);
  for (pluv_unsigned_t g = 0; g < n; g += Topn_Group) {
    pluv_type *group = counters + g;
    // Room for eight pairs, the case where target and source share no id.
    pluv_type scratch[4 * Topn_Pairs] = {};
    for (unsigned k = 0; k < 2 * Topn_Pairs; ++k)
      scratch[k] = group[1 + k];
    int j = 2 * Topn_Pairs;
    // The source's eviction count is consumed and dropped.
    (void)pluv_get_counter();
    for (unsigned p = 0; p < Topn_Pairs; ++p) {
      pluv_type id = pluv_get_counter_target();
      pluv_type count = pluv_get_counter();
      int k = 0;
      // The search also covers pairs just added, so an id repeated in the source is summed too.
      for (; k < j; k += 2)
        if (scratch[k] == id)
          break;
      if (k < j) {
        scratch[k + 1] = pluv_sat_add(scratch[k + 1], count);
      } else {
        scratch[j] = id;
        scratch[j + 1] = count;
        j += 2;
      }
    }
    // Only the four largest counts survive. The sort is stable and the target's pairs come first,
    // so they win ties. The target's own leading counter stays as it was.
    pluv_sort_n_vals(scratch, j);
    for (unsigned k = 0; k < 2 * Topn_Pairs; ++k)
      group[1 + k] = scratch[k];
  }
}

void merge_wrapper(pluv_merge_fn fn, pluv_type *target, pluv_unsigned_t n, const pluv_type *source,
                   int weight)
{
  pluv_value_buf = source;
  pluv_value_buf_pos = 0;
  pluv_value_buf_size = n;
  pluv_merge_weight = weight;
  fn(target, n);
}

int pluv_merge(pluv_info *target, const pluv_info *source, int weight)
{
  ruz_assert(target->n_functions == source->n_functions);
  for (unsigned t = 0; t < PLUV_COUNTERS; ++t)
    if (target->merge[t] != source->merge[t]) {
      fnotice(stderr, "in %s, counter kinds mismatch, skipping\n", target->filename);
      return 1;
    }
  unsigned kinds = pluv_active_kinds(target);
  int has_mismatch = 0;
  for (pluv_unsigned_t i = 0; i < target->n_functions; ++i) {
    pluv_fn_info *tgt = pluv_owned_function(target, i);
    const pluv_fn_info *src = pluv_owned_function(source, i);
    if (tgt == nullptr || src == nullptr)
      continue;
    if (tgt->cfg_checksum != src->cfg_checksum) {
      fnotice(stderr, "in %s, cfg_checksum mismatch, skipping\n", target->filename);
      has_mismatch = 1;
      continue;
    }
    // Every array is checked before the first is merged, so a function is merged whole or not at
    // all.
    bool same_sizes = true;
    for (unsigned j = 0; j < kinds; ++j)
      if (tgt->ctrs[j].num != src->ctrs[j].num)
        same_sizes = false;
    if (!same_sizes) {
      fnotice(stderr, "in %s, counter number mismatch, skipping\n", target->filename);
      has_mismatch = 1;
      continue;
    }
    // t runs over all kinds, j over the dense ctrs entries, so j advances for active kinds only.
    unsigned j = 0;
    for (unsigned t = 0; t < PLUV_COUNTERS; ++t) {
      if (target->merge[t] == nullptr)
        continue;
      merge_wrapper(target->merge[t], tgt->ctrs[j].values, tgt->ctrs[j].num, src->ctrs[j].values,
                    weight);
      ++j;
    }
  }
  return has_mismatch;
}

void pluv_sort_n_vals(pluv_type *value_array, int n)
{
  if (n < 3)
    return;
  for (int j = 2; j + 1 < n; j += 2) {
    pluv_type value = value_array[j];
    pluv_type count = value_array[j + 1];
    int k = j - 2;
    // Insertion sort moving whole pairs; the strict comparison keeps equal counts in order.
    for (; k >= 0 && value_array[k + 1] < count; k -= 2) {
      value_array[k + 2] = value_array[k];
      value_array[k + 3] = value_array[k + 1];
    }
    value_array[k + 2] = value;
    value_array[k + 3] = count;
  }
}
