/*
 * Checks the counter merge functions on plain arrays and then pluv_merge on whole objects. The
 * merged helper runs one function over a copy of the target, so that each expectation can be
 * written as a literal. Object builds the linked info, function and counter structures that
 * pluv_merge and the kind queries walk.
 */
#include "coverage/pluv_info.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The target is taken by value and changed in place by merge_wrapper, so the caller's literal is
// only the starting state.
std::vector<pluv_type> merged(pluv_merge_fn fn, std::vector<pluv_type> target,
                              const std::vector<pluv_type> &source, int weight)
{
  merge_wrapper(fn, target.data(), static_cast<pluv_unsigned_t>(target.size()), source.data(),
                weight);
  return target;
}

TEST(PluvMerge, AddWeighsTheSource)
{
  // 1 + 3 * 5 = 16 and 2 + 3 * 5 = 17; weight 0 adds nothing and a negative weight subtracts.
  EXPECT_EQ(merged(__pluv_merge_add, {1, 2}, {5, 5}, 3), (std::vector<pluv_type>{16, 17}));
  EXPECT_EQ(merged(__pluv_merge_add, {1, 2}, {5, 5}, 0), (std::vector<pluv_type>{1, 2}));
  EXPECT_EQ(merged(__pluv_merge_add, {4}, {4}, -1), (std::vector<pluv_type>{0}));
}

TEST(PluvMerge, AddSaturates)
{
  // Three ways to leave the range: the sum overflows, the weighted product alone overflows, and
  // the sum falls below INT64_MIN.
  EXPECT_EQ(merged(__pluv_merge_add, {INT64_MAX - 1}, {1000}, 2),
            (std::vector<pluv_type>{INT64_MAX}));
  EXPECT_EQ(merged(__pluv_merge_add, {0}, {INT64_MAX / 2}, 5), (std::vector<pluv_type>{INT64_MAX}));
  EXPECT_EQ(merged(__pluv_merge_add, {-5}, {INT64_MIN}, 1), (std::vector<pluv_type>{INT64_MIN}));
}

TEST(PluvMerge, SingleValue)
{
  // Each triple is value, count, total. Equal values add their counts; otherwise the smaller count
  // is taken from the larger, whose value stays: 12 for 9 against 10 for 7 leaves 9 with 2. A tie
  // keeps the target's value with count 0. Totals are added in every case.
  struct Case {
    std::vector<pluv_type> source, expected;
  } cases[] = {
      {{7, 4, 6}, {7, 14, 26}},
      {{9, 4, 6}, {7, 6, 26}},
      {{9, 12, 6}, {9, 2, 26}},
      {{9, 10, 6}, {7, 0, 26}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(merged(__pluv_merge_single, {7, 10, 20}, c.source, 1), c.expected);
  // The weight applies to count and total, not to the value.
  EXPECT_EQ(merged(__pluv_merge_single, {7, 10, 20}, {9, 4, 6}, 3),
            (std::vector<pluv_type>{9, 2, 38}));
}

TEST(PluvMerge, TimeProfileKeepsTheEarliestNonZero)
{
  // Zero means no time, so it loses to the other side: 0 and 5 give 5, 3 and 5 give 3, 5 and 0
  // give 5.
  EXPECT_EQ(merged(__pluv_merge_time_profile, {0, 3, 5}, {5, 5, 0}, 7),
            (std::vector<pluv_type>{5, 3, 5}));
}

TEST(PluvMerge, IorIgnoresTheWeight)
{
  EXPECT_EQ(merged(__pluv_merge_ior, {5}, {10}, 0), (std::vector<pluv_type>{15}));
}

TEST(PluvMerge, TopN)
{
  const pluv_type x = 100, y = 200, z = 300;
  // A group is one leading number, kept from the target, and four value and count pairs. Equal
  // values are summed, y to 4 + 7 = 11, and the pairs end up with the largest count first.
  EXPECT_EQ(merged(__pluv_merge_icall_topn, {3, x, 10, y, 4, 0, 0, 0, 0},
                   {8, y, 7, z, 5, 0, 0, 0, 0}, 1),
            (std::vector<pluv_type>{3, y, 11, x, 10, z, 5, 0, 0}));
  // A full target: the smallest of the eight candidates are dropped.
  EXPECT_EQ(merged(__pluv_merge_icall_topn, {0, 1, 10, 2, 9, 3, 8, 4, 7},
                   {0, 5, 20, 6, 1, 2, 5, 7, 1}, 1),
            (std::vector<pluv_type>{0, 5, 20, 2, 14, 1, 10, 3, 8}));
}

TEST(PluvMerge, PartialGroupsAreLeftAlone)
{
  // Groups have three elements here, so the fourth is left over and keeps its 5.
  EXPECT_EQ(merged(__pluv_merge_single, {7, 10, 20, 5}, {7, 1, 1, 9}, 1),
            (std::vector<pluv_type>{7, 11, 21, 5}));
}

TEST(PluvSortNVals, ByCountLargestFirstStable)
{
  const pluv_type u = 1, v = 2, w = 3;
  std::vector<pluv_type> a{u, 1, v, 3, w, 3};
  pluv_sort_n_vals(a.data(), 6);
  EXPECT_EQ(a, (std::vector<pluv_type>{v, 3, w, 3, u, 1}));
  std::vector<pluv_type> b{u, 1, v, 3};
  // The length counts array elements, not pairs: 2 covers the first pair alone, so nothing moves.
  pluv_sort_n_vals(b.data(), 2);
  EXPECT_EQ(b, (std::vector<pluv_type>{u, 1, v, 3}));
}

// An object with one owned function carrying the given arrays of the
// given kinds.
struct Object {
  pluv_info info{};
  pluv_fn_info fn{};
  pluv_fn_info *slots[2];
  std::vector<std::vector<pluv_type>> arrays;

  // The arrays must come in ascending order of kind, because ctrs is packed: entry j belongs to
  // the j-th active kind. A non-null merge function is what marks a kind as active. The structures
  // point into the object itself, so it must not be copied or moved.
  Object(std::vector<unsigned> kinds, std::vector<std::vector<pluv_type>> values)
      : arrays(std::move(values))
  {
    static char name[] = "./a.plvd";
    info.filename = name;
    for (unsigned k : kinds)
      info.merge[k] = ctr_merge_functions[k];
    fn.key = &info;
    fn.cfg_checksum = 7;
    for (std::size_t j = 0; j < arrays.size(); ++j)
      fn.ctrs[j] = pluv_ctr_info{static_cast<pluv_unsigned_t>(arrays[j].size()), arrays[j].data()};
    slots[0] = &fn;
    // n_functions counts slots, so the merge has to step over this null one.
    slots[1] = nullptr;
    info.n_functions = 2;
    info.functions = slots;
  }
};

TEST(PluvMergeObject, SelfMergeDoublesWhatAdds)
{
  // Source and target share the same memory here. Kinds 0, 3 and 8 double their counts, while 6
  // and 7 stay as they are.
  Object o({0, 3, 6, 7, 8}, {{1, 2}, {7, 10, 20}, {5}, {3}, {4, 11, 10, 22, 4, 0, 0, 0, 0}});
  EXPECT_EQ(pluv_merge(&o.info, &o.info, 1), 0);
  EXPECT_EQ(o.arrays[0], (std::vector<pluv_type>{2, 4}));
  EXPECT_EQ(o.arrays[1], (std::vector<pluv_type>{7, 20, 40}));
  EXPECT_EQ(o.arrays[2], (std::vector<pluv_type>{5}));
  EXPECT_EQ(o.arrays[3], (std::vector<pluv_type>{3}));
  EXPECT_EQ(o.arrays[4], (std::vector<pluv_type>{4, 11, 20, 22, 8, 0, 0, 0, 0}));
}

TEST(PluvMergeObject, MismatchesLeaveTheTarget)
{
  // The three sources differ in checksum, in number of counters and in kind; the target is
  // compared once at the end and so covers all three refusals.
  Object target({0}, {{1, 2}});
  Object other_cfg({0}, {{5, 5}});
  other_cfg.fn.cfg_checksum = 8;
  EXPECT_EQ(pluv_merge(&target.info, &other_cfg.info, 1), 1);
  Object other_size({0}, {{5}});
  EXPECT_EQ(pluv_merge(&target.info, &other_size.info, 1), 1);
  Object other_kinds({1}, {{5, 5}});
  EXPECT_EQ(pluv_merge(&target.info, &other_kinds.info, 1), 1);
  EXPECT_EQ(target.arrays[0], (std::vector<pluv_type>{1, 2}));
}

TEST(PluvInfo, CtrIndexCountsActiveKinds)
{
  Object o({1, 4, 8}, {{}, {}, {}});
  EXPECT_EQ(pluv_active_kinds(&o.info), 3u);
  // The index is the number of active kinds below the given one, and -1 for a kind that is not
  // active.
  EXPECT_EQ(pluv_ctr_index(&o.info, 1), 0);
  EXPECT_EQ(pluv_ctr_index(&o.info, 4), 1);
  EXPECT_EQ(pluv_ctr_index(&o.info, 8), 2);
  EXPECT_EQ(pluv_ctr_index(&o.info, 0), -1);
}

} // namespace
