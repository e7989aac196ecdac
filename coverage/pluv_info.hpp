#pragma once
// Coverage objects as pluv-tool holds a profile in memory, and the merge
// functions that combine the counters of one run with another's.
//
// A profile is a list of objects (one per count file) linked through
// `next`. An object has one function slot per function of its source file;
// a slot holds no function (a placeholder) or a function owned by the
// object (its `key`), which carries one counter array per active counter
// kind of the object, in increasing kind order. A kind is active when the
// object's merge slot for it is set.
//
// A merge function combines a target array in place with counters taken
// from the merge source, which merge_wrapper (or the merge-on-write of the
// count-file writer) sets up before each call; the source values may be
// weighted by a signed integer factor. Counter arithmetic saturates at the
// limits of the 64-bit counter range, so damaged or extreme counts never
// wrap around.

#include "coverage/pluv_io.hpp"

#include <cstdint>

typedef void (*pluv_merge_fn)(pluv_type *, pluv_unsigned_t);

struct pluv_ctr_info {
  pluv_unsigned_t num; // number of counters
  pluv_type *values;   // owned
};

struct pluv_info;

struct pluv_fn_info {
  const pluv_info *key; // the object that owns the function
  pluv_unsigned_t ident;
  pluv_unsigned_t lineno_checksum;
  pluv_unsigned_t cfg_checksum;
  // One entry per active kind of the owner, in increasing kind order; the
  // entries beyond the number of active kinds are unused.
  pluv_ctr_info ctrs[PLUV_COUNTERS];
};

struct pluv_info {
  pluv_unsigned_t version;
  pluv_info *next;
  pluv_unsigned_t stamp;
  char *filename; // owned
  pluv_merge_fn merge[PLUV_COUNTERS];
  pluv_unsigned_t n_functions;
  pluv_fn_info **functions; // n_functions slots, each possibly null
};

// Merge function of each counter kind.
extern const pluv_merge_fn ctr_merge_functions[PLUV_COUNTERS];

// Number of counters that make up one group of a kind: 3 for the
// single-value kinds, 9 for the top-N kind, 1 otherwise. Arrays are
// combined, scaled and sorted group by group; a partial group left at the
// end of a damaged array is never touched.
unsigned pluv_counter_group_size(unsigned kind);

// The function of a slot when the object owns it, else null.
inline pluv_fn_info *pluv_owned_function(const pluv_info *info, pluv_unsigned_t ix)
{
  pluv_fn_info *fn = info->functions[ix];
  return fn != nullptr && fn->key == info ? fn : nullptr;
}

// Number of active kinds of an object, and the index in ctrs of a kind
// (-1 when the kind is not active).
unsigned pluv_active_kinds(const pluv_info *info);
int pluv_ctr_index(const pluv_info *info, unsigned kind);

// Saturating counter arithmetic.
inline pluv_type pluv_sat_add(pluv_type a, pluv_type b)
{
  pluv_type r;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}
inline pluv_type pluv_sat_sub(pluv_type a, pluv_type b)
{
  pluv_type r;
  if (__builtin_sub_overflow(a, b, &r))
    return b < 0 ? INT64_MAX : INT64_MIN;
  return r;
}
inline pluv_type pluv_sat_mul(pluv_type a, pluv_type b)
{
  pluv_type r;
  if (__builtin_mul_overflow(a, b, &r))
    return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
  return r;
}
// A 128-bit intermediate clamped into the counter range.
inline pluv_type pluv_sat_narrow(__int128 v)
{
  if (v > INT64_MAX)
    return INT64_MAX;
  if (v < INT64_MIN)
    return INT64_MIN;
  return static_cast<pluv_type>(v);
}

// The merge source.
extern const pluv_type *pluv_value_buf;
extern pluv_unsigned_t pluv_value_buf_size;
extern pluv_unsigned_t pluv_value_buf_pos;
extern int pluv_merge_weight;

// The next source counter multiplied by the weight (saturating), and the
// next source counter as it is.
pluv_type pluv_get_counter();
pluv_type pluv_get_counter_target();
int pluv_get_merge_weight();

void __pluv_merge_add(pluv_type *counters, pluv_unsigned_t n);
void __pluv_merge_ior(pluv_type *counters, pluv_unsigned_t n);
void __pluv_merge_time_profile(pluv_type *counters, pluv_unsigned_t n);
void __pluv_merge_single(pluv_type *counters, pluv_unsigned_t n);
void __pluv_merge_icall_topn(pluv_type *counters, pluv_unsigned_t n);

// Sets the merge source to the n counters of source with the weight and
// runs the merge function on the n counters of target.
void merge_wrapper(pluv_merge_fn fn, pluv_type *target, pluv_unsigned_t n, const pluv_type *source,
                   int weight);

// Merges the counters of the source object into the target object with the
// weight, function slot by function slot; target and source may be the
// same object. Both must have the same number of slots. A function whose
// cfg_checksum differs, or whose counter arrays differ in number (a damaged
// or unrelated file), is reported and left unmerged; objects whose active
// kinds differ are reported and not merged at all. 0, or 1 when anything
// was left unmerged.
int pluv_merge(pluv_info *target, const pluv_info *source, int weight);

// Sorts the (value, count) pairs in the first n entries by count, largest
// first; pairs of equal count keep their order.
void pluv_sort_n_vals(pluv_type *value_array, int n);
