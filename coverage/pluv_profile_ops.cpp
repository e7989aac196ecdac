/*
 * Merges two profiles by weight, and rescales the counters of one by a fraction or a float factor.
 * pluv_profile_merge pairs objects by file name and moves source objects without a partner to the
 * end of the target list. pluv_profile_normalize finds the largest counter and hands the resulting
 * factor to pluv_profile_scale, which picks an operation for each counter kind from ctr_functions.
 */
#include "coverage/pluv_profile_ops.hpp"

#include "coverage/pluv_read_profile.hpp"
#include "diag/diagnostic.hpp"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The operands of one scaling: n/d when d is not 0, else f.
struct scale_operands {
  float f;
  int n;
  int d;
};

pluv_type scale_value(pluv_type v, const scale_operands &op)
{
  // int_scale divides by d, so it relies on this test; d = 0 is how a caller selects the float
  // factor.
  return op.d != 0 ? int_scale(v, op.n, op.d) : fp_scale(v, op.f);
}

void __pluv_add_counter_op(pluv_type *counters, pluv_unsigned_t n, const scale_operands &op)
{
  for (pluv_unsigned_t i = 0; i < n; ++i)
    counters[i] = scale_value(counters[i], op);
}

void __pluv_single_counter_op(pluv_type *counters, pluv_unsigned_t n, const scale_operands &op)
{
  // The first word of each group of three is kept and the other two are scaled. An incomplete
  // group at the end is not touched.
  for (pluv_unsigned_t i = 0; i + 3 <= n; i += 3) {
    counters[i + 1] = scale_value(counters[i + 1], op);
    counters[i + 2] = scale_value(counters[i + 2], op);
  }
}

void __pluv_ior_counter_op(pluv_type *, pluv_unsigned_t, const scale_operands &) {}

void __pluv_time_profile_counter_op(pluv_type *, pluv_unsigned_t, const scale_operands &) {}

void __pluv_icall_topn_counter_op(pluv_type *counters, pluv_unsigned_t n, const scale_operands &op)
{
  // Only words 2, 4, 6 and 8 of each group of nine are scaled. With n = 20 the groups at 0 and 9
  // are handled and the last two words stay as they are.
  for (pluv_unsigned_t i = 0; i + 9 <= n; i += 9)
    for (unsigned k = 2; k <= 8; k += 2)
      counters[i + k] = scale_value(counters[i + k], op);
}

typedef void (*counter_op_fn)(pluv_type *, pluv_unsigned_t, const scale_operands &);

// Indexed by counter kind, so the order must follow the kind constants. The entries for
// PLUV_COUNTER_IOR and PLUV_TIME_PROFILER do nothing, which leaves those values unscaled.
const counter_op_fn ctr_functions[PLUV_COUNTERS] = {
    __pluv_add_counter_op,    __pluv_add_counter_op,    __pluv_add_counter_op,
    __pluv_single_counter_op, __pluv_single_counter_op, __pluv_add_counter_op,
    __pluv_ior_counter_op,    __pluv_time_profile_counter_op, __pluv_icall_topn_counter_op,
};

} // namespace

// Adding d / 2 rounds the quotient to nearest for positive operands, and this happens before the
// multiplication: 10 scaled by 2/3 gives (10 + 1) / 3 = 3, then 6. d must not be 0.
pluv_type int_scale(pluv_type v, int n, int d)
{
  return pluv_sat_mul(pluv_sat_add(v, d / 2) / d, n);
}

// The product is a float with 24 significant bits, so 16777217 scaled by 1 gives 16777216. The
// final cast drops the fraction: 5 scaled by 0.5 gives 2.
pluv_type fp_scale(pluv_type v, float f)
{
  float r = static_cast<float>(v) * f;
  if (std::isnan(r))
    return 0;
  // 2^63 is the first float beyond the counter range.
  if (r >= 9223372036854775808.0f)
    return INT64_MAX;
  if (r < -9223372036854775808.0f)
    return INT64_MIN;
  return static_cast<pluv_type>(r);
}

int pluv_profile_merge(pluv_info *tgt_profile, pluv_info *src_profile, int w1, int w2)
{
  // The target objects by name, each name's objects in list order; cursor
  // marks how many of them are already taken.
  struct entries {
    std::vector<pluv_info *> objects;
    std::size_t cursor = 0;
  };
  std::unordered_map<std::string_view, entries> table;
  pluv_info *last = nullptr;
  for (pluv_info *t = tgt_profile; t != nullptr; t = t->next) {
    table[t->filename].objects.push_back(t);
    last = t;
  }

  // This runs before any source object is merged in, so that w1 applies to the target's own
  // counters alone. With w1 = 3 each object is merged into itself with weight 2.
  if (w1 > 1)
    for (pluv_info *t = tgt_profile; t != nullptr; t = t->next)
      pluv_merge(t, t, w1 - 1);

  // Kept aside until the walk ends, because appending an object resets the next pointer that the
  // walk still needs.
  std::vector<pluv_info *> unmatched;
  for (pluv_info *s = src_profile; s != nullptr; s = s->next) {
    pluv_info *partner = nullptr;
    auto found = table.find(s->filename);
    if (found != table.end() && found->second.cursor < found->second.objects.size())
      partner = found->second.objects[found->second.cursor++];
    // The cursor has already moved on, so no later source object can take this target object; the
    // source object becomes an entry of its own.
    if (partner != nullptr && partner->n_functions != s->n_functions) {
      fnotice(stderr, "mismatched profiles in %s (%d functions vs %d functions)\n",
              partner->filename, static_cast<int>(partner->n_functions),
              static_cast<int>(s->n_functions));
      partner = nullptr;
    }
    if (partner != nullptr)
      pluv_merge(partner, s, w2);
    else
      unmatched.push_back(s);
  }

  for (pluv_info *s : unmatched) {
    pluv_merge(s, s, w2 - 1);
    // The source object itself is relinked, not copied, so the source list cannot be walked as
    // before once this loop has run.
    s->next = nullptr;
    if (last != nullptr)
      last->next = s;
    last = s;
  }
  return 0;
}

void pluv_profile_scale(pluv_info *profile, float scale_factor, int n, int d)
{
  if (pluv_get_verbose())
    fnotice(stdout, "scale_factor is %f or %d/%d\n", static_cast<double>(scale_factor), n, d);
  scale_operands op{scale_factor, n, d};
  for (pluv_info *info = profile; info != nullptr; info = info->next)
    for (pluv_unsigned_t i = 0; i < info->n_functions; ++i) {
      pluv_fn_info *fn = pluv_owned_function(info, i);
      if (fn == nullptr)
        continue;
      // j steps through the active kinds only, as ctrs has no slot for the others. With only kinds
      // 0 and 7 active, ctrs[1] belongs to kind 7.
      unsigned j = 0;
      for (unsigned t = 0; t < PLUV_COUNTERS; ++t) {
        if (info->merge[t] == nullptr)
          continue;
        ctr_functions[t](fn->ctrs[j].values, fn->ctrs[j].num, op);
        ++j;
      }
    }
}

void pluv_profile_normalize(pluv_info *profile, pluv_type max_val)
{
  pluv_type curr = 0;
  for (const pluv_info *info = profile; info != nullptr; info = info->next) {
    // Without an active kind there is no ctrs[0] to read.
    if (pluv_active_kinds(info) == 0)
      continue;
    for (pluv_unsigned_t i = 0; i < info->n_functions; ++i) {
      const pluv_fn_info *fn = pluv_owned_function(info, i);
      if (fn == nullptr)
        continue;
      for (pluv_unsigned_t k = 0; k < fn->ctrs[0].num; ++k)
        if (fn->ctrs[0].values[k] > curr)
          curr = fn->ctrs[0].values[k];
    }
  }
  if (pluv_get_verbose())
    fnotice(stdout, "max_val is %ld\n", static_cast<long>(curr));
  // The factor below divides by curr, which starts at 0 and is raised only by positive counters.
  if (curr == 0) {
    warning(0, "no counter above 0 to normalize, profile left unscaled");
    return;
  }
  float factor = static_cast<float>(max_val) / static_cast<float>(curr);
  // Passing d = 0 selects the factor. A largest counter of 200 and a max_val of 1000 give 5, so a
  // counter of 40 becomes 200.
  pluv_profile_scale(profile, factor, 0, 0);
}
