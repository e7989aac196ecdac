/*
 * Checks the rounding and clamping of scaled counters, then merges and normalises whole profiles
 * built in memory. Profile links one pluv_info per name into a list, each leading through a
 * function slot to a counter in a plain vector. Merging and normalising write through those
 * pointers, so results are read from the vector, or from the list where a merge has lengthened it.
 */
#include "coverage/pluv_profile_ops.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PluvScale, IntScaleDividesFirst)
{
  EXPECT_EQ(int_scale(1, 1, 2), 1);
  EXPECT_EQ(int_scale(2, 1, 2), 1);
  EXPECT_EQ(int_scale(3, 1, 2), 2);
  EXPECT_EQ(int_scale(5, 1, 2), 3);
  // The division is rounded half up before the multiplication: 5 / 2 gives 3, then 3 * 3 gives 9.
  EXPECT_EQ(int_scale(5, 3, 2), 9);
  EXPECT_EQ(int_scale(4, 3, 2), 6);
  EXPECT_EQ(int_scale(INT64_MAX, 3, 1), INT64_MAX);
  EXPECT_EQ(int_scale(INT64_MAX, 1, 3), (INT64_MAX) / 3);
  EXPECT_EQ(int_scale(INT64_MIN, 2, 1), INT64_MIN);
}

TEST(PluvScale, FpScaleInSinglePrecision)
{
  EXPECT_EQ(fp_scale(3, 0.5f), 1);
  EXPECT_EQ(fp_scale((1 << 25) + 1, 0.5f), 1 << 24);
  EXPECT_EQ(fp_scale(3, 2.5f), 7);
  EXPECT_EQ(fp_scale(-3, 0.5f), -1);
  // As a float, INT64_MAX becomes 2^63, one more than the integer type holds, so the result has to
  // be clamped.
  EXPECT_EQ(fp_scale(INT64_MAX, 1.0f), INT64_MAX);
  EXPECT_EQ(fp_scale(5, 1e30f), INT64_MAX);
  EXPECT_EQ(fp_scale(-5, 1e30f), INT64_MIN);
}

// Objects of one arc counter each, named as given.
struct Profile {
  std::vector<pluv_info> infos;
  std::vector<pluv_fn_info> fns;
  std::vector<pluv_fn_info *> slots;
  std::vector<pluv_type> values;
  std::vector<std::string> names;

  // The first three vectors take their sizes from n, which is still intact because names is
  // declared, and so initialised, last. No vector may grow later, as they hold pointers into one
  // another.
  Profile(std::vector<std::string> n, std::vector<pluv_type> v)
      : infos(n.size()), fns(n.size()), slots(n.size()), values(std::move(v)), names(std::move(n))
  {
    for (std::size_t i = 0; i < infos.size(); ++i) {
      pluv_info &info = infos[i];
      info = pluv_info{};
      info.filename = names[i].data();
      info.merge[0] = ctr_merge_functions[0];
      fns[i] = pluv_fn_info{};
      fns[i].key = &info;
      fns[i].ctrs[0] = pluv_ctr_info{1, &values[i]};
      slots[i] = &fns[i];
      info.n_functions = 1;
      info.functions = &slots[i];
      info.next = i + 1 < infos.size() ? &infos[i + 1] : nullptr;
    }
  }
  pluv_info *head() { return &infos[0]; }
};

TEST(PluvProfileMerge, PairsByNameInOrder)
{
  Profile target({"./a", "./b", "./a"}, {1, 2, 3});
  Profile source({"./a", "./c", "./a", "./a"}, {10, 20, 30, 40});
  EXPECT_EQ(pluv_profile_merge(target.head(), source.head(), 1, 2), 0);
  // The first source ./a goes to the first target ./a, the second to the
  // second; the third and ./c find no partner and are appended in order.
  std::vector<std::pair<std::string, pluv_type>> got;
  // Appended entries are reached only through next, as target.infos still has three elements.
  for (pluv_info *p = target.head(); p != nullptr; p = p->next)
    got.emplace_back(p->filename, p->functions[0]->ctrs[0].values[0]);
  std::vector<std::pair<std::string, pluv_type>> expected{
      {"./a", 21}, {"./b", 2}, {"./a", 63}, {"./c", 40}, {"./a", 80}};
  EXPECT_EQ(got, expected);
}

TEST(PluvProfileMerge, FirstWeightMultipliesTheTarget)
{
  Profile target({"./a", "./b"}, {4, 5});
  Profile source({"./a"}, {5});
  pluv_profile_merge(target.head(), source.head(), 2, 3);
  EXPECT_EQ(target.values[0], 23);
  EXPECT_EQ(target.values[1], 10);
}

TEST(PluvProfileNormalize, LargestArcCounterReachesTheValue)
{
  // The factor comes from the largest counter of the whole list, 1000 / 400 = 2.5, so 3 becomes
  // 7.5 and is cut to 7.
  Profile p({"./a", "./b"}, {400, 3});
  pluv_profile_normalize(p.head(), 1000);
  EXPECT_EQ(p.values[0], 1000);
  EXPECT_EQ(p.values[1], 7);
}

} // namespace
