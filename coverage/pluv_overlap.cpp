/*
 * Scores how alike two profiles are and prints the result, with optional lines per object and
 * function. calculate_overlap first summarises both profiles into file-level totals, then pairs
 * objects by name and function count, flags each row as zero, cold or hot, and adds up the scores
 * from compute_one_pluv. The totals must be set before the flags and scores, since both are
 * measured against them. The statistics counts are file-level too and are only incremented, so
 * they carry over from one call to the next.
 */
#include "coverage/pluv_overlap.hpp"

#include "coverage/pluv_write_profile.hpp"
#include "diag/diagnostic.hpp"
#include "util/xmalloc.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

int overlap_func_level;
int overlap_obj_level;
int overlap_hot_only;
int overlap_use_fullname;
// A fraction of a profile's total, so 0.005 means half a percent. threshold_of turns it into a
// counter value for judging whole objects, while calculate_2_entries compares shares with it
// directly.
double overlap_hot_threshold = 0.005;

namespace {

// Totals of profile 1 and profile 2, set by calculate_overlap before any share is taken. The
// doubles are the divisors of the shares; the integers below are kept for the closing statistics.
double overlap_sum_1, overlap_sum_2;
pluv_type p1_sum_all, p2_sum_all, p1_run_max, p2_run_max;

// One row of the comparison: an object of profile 1, an object of profile 2, or a pair. A row with
// two null pointers has given its object to an earlier row and must be skipped.
struct overlap_t {
  pluv_info *obj1;
  pluv_info *obj2;
  // The low four bits describe obj1 and the high four obj2, in the same order: zero, cold, hot,
  // absent. set_flag sets one bit in each half, so a hot obj1 without a partner gives 0x04 | 0x80
  // = 0x84.
  unsigned char flag;
};

// Index 0 counts for profile 1, index 1 for profile 2.
unsigned plvd_files[2], unique_plvd_files[2], zero_plvd_files[2], cold_plvd_files[2],
    hot_plvd_files[2];
unsigned both_hot_cnt, both_cold_cnt, both_zero_cnt;

// A counter's share of its profile's total; 0 for a profile whose total is
// 0, which has no shares.
double share(pluv_type v, double sum) { return sum != 0 ? static_cast<double>(v) / sum : 0.0; }

// The object threshold, an integer; saturates for absurd thresholds.
pluv_type threshold_of(double sum)
{
  // With a total of 1500 and the default threshold this is about 7.5, cut to 7 by the cast, so an
  // object needs a counter of at least 8 to be hot.
  double t = sum * overlap_hot_threshold;
  if (std::isnan(t))
    return 0;
  // The constant is 2^63, one past INT64_MAX. Converting a NaN or an out-of-range double to an
  // integer is undefined, so these tests must come before the cast.
  if (t >= 9223372036854775808.0)
    return INT64_MAX;
  if (t < -9223372036854775808.0)
    return INT64_MIN;
  return static_cast<pluv_type>(t);
}

// Null when the object has no arc counters or pluv_owned_function yields no function. Arcs are
// kind 0 and ctrs holds the active kinds only, in kind order, so arcs come first when present.
const pluv_ctr_info *arc_counters(const pluv_info *info, pluv_unsigned_t ix)
{
  if (info->merge[PLUV_COUNTER_ARCS] == nullptr)
    return nullptr;
  const pluv_fn_info *fn = pluv_owned_function(info, ix);
  return fn != nullptr ? &fn->ctrs[0] : nullptr;
}

void set_flag(overlap_t &e)
{
  if (e.obj1 != nullptr) {
    ++plvd_files[0];
    // Zero is tested before cold because an all-zero object would also pass the cold test at a
    // threshold of 0 or more.
    if (pluv_info_count_all_zero(e.obj1)) {
      ++zero_plvd_files[0];
      e.flag |= 0x01;
    } else if (pluv_info_count_all_cold(e.obj1, threshold_of(overlap_sum_1))) {
      ++cold_plvd_files[0];
      e.flag |= 0x02;
    } else {
      ++hot_plvd_files[0];
      e.flag |= 0x04;
    }
  } else {
    // The index crosses over: an object missing from profile 1 is unique to profile 2.
    ++unique_plvd_files[1];
    e.flag |= 0x08;
  }
  if (e.obj2 != nullptr) {
    ++plvd_files[1];
    if (pluv_info_count_all_zero(e.obj2)) {
      ++zero_plvd_files[1];
      e.flag |= 0x10;
    } else if (pluv_info_count_all_cold(e.obj2, threshold_of(overlap_sum_2))) {
      ++cold_plvd_files[1];
      e.flag |= 0x20;
    } else {
      ++hot_plvd_files[1];
      e.flag |= 0x40;
    }
  } else {
    ++unique_plvd_files[0];
    e.flag |= 0x80;
  }
  if ((e.flag & 0x04) != 0 || (e.flag & 0x40) != 0)
    ++both_hot_cnt;
  if ((e.flag & 0x02) != 0 && (e.flag & 0x20) != 0)
    ++both_cold_cnt;
  if ((e.flag & 0x01) != 0 && (e.flag & 0x10) != 0)
    ++both_zero_cnt;
}

// The cumulative fraction of an object present in one profile only.
double cum_of(const pluv_info *info, double sum)
{
  double cum = 0;
  for (pluv_unsigned_t i = 0; i < info->n_functions; ++i)
    if (const pluv_ctr_info *ctr = arc_counters(info, i))
      for (pluv_unsigned_t k = 0; k < ctr->num; ++k)
        cum += share(ctr->values[k], sum);
  return cum;
}

// Scores one pair of functions. A profile-2 array shorter than the
// profile-1 one reads as 0 beyond its end.
double calculate_2_entries(const pluv_ctr_info *c1, const pluv_ctr_info *c2, double *cum_1,
                           double *cum_2, bool *nonzero, bool *hot)
{
  double score = 0;
  for (pluv_unsigned_t k = 0; k < c1->num; ++k) {
    pluv_type v1 = c1->values[k];
    pluv_type v2 = c2 != nullptr && k < c2->num ? c2->values[k] : 0;
    // Skipping pairs of zeros keeps nonzero false for a function whose counters are 0 in both
    // profiles, which then gets no line.
    if (v1 == 0 && v2 == 0)
      continue;
    double s1 = share(v1, overlap_sum_1);
    double s2 = share(v2, overlap_sum_2);
    // A counter of 30 in a total of 100 and one of 10 in a total of 200 have shares 0.3 and 0.05,
    // so the pair adds 0.05.
    score += s1 < s2 ? s1 : s2;
    *cum_1 += s1;
    *cum_2 += s2;
    *nonzero = true;
    if (s1 >= overlap_hot_threshold || s2 >= overlap_hot_threshold)
      *hot = true;
  }
  return score;
}

double compute_one_pluv(const pluv_info *obj1, const pluv_info *obj2, double *cum_1,
                        double *cum_2)
{
  *cum_1 = 0;
  *cum_2 = 0;
  // At least one object must be non-null. An unpaired object scores 0 but still reports its
  // cumulative share.
  if (obj1 == nullptr || obj2 == nullptr) {
    if (obj1 != nullptr)
      *cum_1 = cum_of(obj1, overlap_sum_1);
    else
      *cum_2 = cum_of(obj2, overlap_sum_2);
    return 0;
  }
  double score = 0;
  // The count of obj1 bounds both objects, because only objects with equal n_functions are paired.
  for (pluv_unsigned_t i = 0; i < obj1->n_functions; ++i) {
    const pluv_fn_info *f1 = pluv_owned_function(obj1, i);
    const pluv_fn_info *f2 = pluv_owned_function(obj2, i);
    // A function owned by just one of the objects is left out of the score and of both cumulative
    // sums.
    if (f1 == nullptr || f2 == nullptr)
      continue;
    const pluv_ctr_info *c1 = arc_counters(obj1, i);
    if (c1 == nullptr)
      continue;
    double f_score = 0, f_cum_1 = 0, f_cum_2 = 0;
    bool nonzero = false, hot = false;
    f_score = calculate_2_entries(c1, arc_counters(obj2, i), &f_cum_1, &f_cum_2, &nonzero, &hot);
    score += f_score;
    *cum_1 += f_cum_1;
    *cum_2 += f_cum_2;
    if (overlap_func_level && nonzero && (!overlap_hot_only || hot))
      fnotice(stdout, "   \tfunc_id=%10d \toverlap =%6.5f%% (%5.5f%% %5.5f%%)\n",
              static_cast<int>(f1->ident), f_score * 100, f_cum_1 * 100, f_cum_2 * 100);
  }
  return score;
}

} // namespace

int pluv_info_count_all_cold(const pluv_info *info, pluv_type threshold)
{
  for (pluv_unsigned_t i = 0; i < info->n_functions; ++i)
    if (const pluv_ctr_info *ctr = arc_counters(info, i))
      for (pluv_unsigned_t k = 0; k < ctr->num; ++k)
        if (ctr->values[k] > threshold)
          return 0;
  return 1;
}

// Only counters above 0 matter here, so a negative counter also passes as zero.
int pluv_info_count_all_zero(const pluv_info *info) { return pluv_info_count_all_cold(info, 0); }

// The caller releases the copy with std::free. "dir/a" gives "a", a name without a slash is copied
// whole, and a name ending in a slash gives an empty string.
char *extract_file_basename(const char *name)
{
  const char *slash = std::strrchr(name, '/');
  return xstrdup(slash != nullptr ? slash + 1 : name);
}

double calculate_overlap(pluv_info *profile1, pluv_info *profile2)
{
  pluv_summary p1, p2;
  std::size_t max_length;
  compute_summary(profile1, &p1, &max_length);
  compute_summary(profile2, &p2, &max_length);
  p1_sum_all = p1.ctrs[PLUV_COUNTER_ARCS].sum_all;
  p2_sum_all = p2.ctrs[PLUV_COUNTER_ARCS].sum_all;
  p1_run_max = p1.ctrs[PLUV_COUNTER_ARCS].run_max;
  p2_run_max = p2.ctrs[PLUV_COUNTER_ARCS].run_max;
  overlap_sum_1 = static_cast<double>(p1_sum_all);
  overlap_sum_2 = static_cast<double>(p2_sum_all);

  std::vector<overlap_t> all;
  for (pluv_info *p = profile1; p != nullptr; p = p->next)
    all.push_back({p, nullptr, 0});
  // Rows below first_2 come from profile 1, the rest from profile 2. Once the next loop ends no
  // row is added, so indexes and references into the vector stay valid.
  std::size_t first_2 = all.size();
  for (pluv_info *p = profile2; p != nullptr; p = p->next)
    all.push_back({nullptr, p, 0});

  // The unpaired profile-1 entries of each name, in order.
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_name;
  // The keys only view the filename strings, which must stay unchanged while the pairing runs.
  for (std::size_t i = 0; i < first_2; ++i)
    by_name[all[i].obj1->filename].push_back(i);
  for (std::size_t i = first_2; i < all.size(); ++i) {
    pluv_info *obj2 = all[i].obj2;
    auto found = by_name.find(obj2->filename);
    if (found == by_name.end())
      continue;
    std::vector<std::size_t> &candidates = found->second;
    // Objects of the same name are tried in list order until the function counts agree. Each one
    // that differs is reported and stays available to later profile-2 objects.
    for (auto c = candidates.begin(); c != candidates.end(); ++c) {
      overlap_t &e = all[*c];
      if (e.obj1->n_functions == obj2->n_functions) {
        e.obj2 = obj2;
        // Emptying this row keeps the object from being flagged and scored twice.
        all[i].obj2 = nullptr;
        // Removing the candidate limits a profile-1 object to one partner. The erase invalidates
        // c, so the loop has to end here.
        candidates.erase(c);
        break;
      }
      fnotice(stderr, "mismatched profiles in %s (%d functions vs %d functions)\n",
              obj2->filename, static_cast<int>(obj2->n_functions),
              static_cast<int>(e.obj1->n_functions));
    }
  }

  for (overlap_t &e : all)
    if (e.obj1 != nullptr || e.obj2 != nullptr)
      set_flag(e);

  double prg_val = 0, sum_val = 0, sum_cum_1 = 0, sum_cum_2 = 0;
  for (overlap_t &e : all) {
    if (e.obj1 == nullptr && e.obj2 == nullptr)
      continue;
    // Both halves must say zero: an unpaired zero object has an absent bit in its other half and
    // is still processed.
    if ((e.flag & 0x01) != 0 && (e.flag & 0x10) != 0)
      continue;
    const char *full = e.obj1 != nullptr ? e.obj1->filename : e.obj2->filename;
    char *name = overlap_use_fullname ? xstrdup(full) : extract_file_basename(full);
    if (overlap_func_level)
      fnotice(stdout, "\n   processing %36s:\n", name);
    double cum_1, cum_2;
    double val = compute_one_pluv(e.obj1, e.obj2, &cum_1, &cum_2);
    if (overlap_obj_level && (!overlap_hot_only || (e.flag & 0x04) != 0 || (e.flag & 0x40) != 0)) {
      fnotice(stdout, "   obj=%36s  overlap = %6.2f%% (%5.2f%% %5.2f%%)\n", name, val * 100,
              cum_1 * 100, cum_2 * 100);
      // The SUM line covers only the objects printed, while prg_val takes in each scored object,
      // so the two can differ under overlap_hot_only.
      sum_val += val;
      sum_cum_1 += cum_1;
      sum_cum_2 += cum_2;
    }
    prg_val += val;
    std::free(name);
  }
  if (overlap_obj_level)
    fnotice(stdout, "   SUM:%36s  overlap = %6.2f%% (%5.2f%% %5.2f%%)\n", "", sum_val * 100,
            sum_cum_1 * 100, sum_cum_2 * 100);

  fnotice(stdout, "  Statistics:\n"
                  "                    profile1_#     profile2_#       overlap_#\n");
  // The last column is the number of paired objects: those of profile 1 less those without a
  // partner.
  fnotice(stdout, "    plvd files:  %12u\t%12u\t%12u\n", plvd_files[0], plvd_files[1],
          plvd_files[0] - unique_plvd_files[0]);
  fnotice(stdout, "  unique files:  %12u\t%12u\n", unique_plvd_files[0], unique_plvd_files[1]);
  fnotice(stdout, "     hot files:  %12u\t%12u\t%12u\n", hot_plvd_files[0], hot_plvd_files[1],
          both_hot_cnt);
  fnotice(stdout, "    cold files:  %12u\t%12u\t%12u\n", cold_plvd_files[0], cold_plvd_files[1],
          both_cold_cnt);
  fnotice(stdout, "    zero files:  %12u\t%12u\t%12u\n", zero_plvd_files[0], zero_plvd_files[1],
          both_zero_cnt);
  fnotice(stdout, "       sum_all:  %12ld\t%12ld\n", static_cast<long>(p1_sum_all),
          static_cast<long>(p2_sum_all));
  fnotice(stdout, "       run_max:  %12ld\t%12ld\n", static_cast<long>(p1_run_max),
          static_cast<long>(p2_run_max));
  return prg_val;
}

int pluv_profile_overlap(pluv_info *profile1, pluv_info *profile2)
{
  double result = calculate_overlap(profile1, profile2);
  if (result > 0) {
    fnotice(stdout, "\nProgram level overlap result is %3.2f%%\n\n", result * 100);
    return 0;
  }
  return 1;
}
