/*
 * Checks merging of counter histograms, the building of output names and the summary of an object
 * without functions. The histogram tests fill single buckets with a count, a minimum and a sum,
 * merge the source into the target in place and look at where the counters end up. The other tests
 * call one function each and compare its result.
 */
#include "coverage/pluv_write_profile.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Histogram {
  pluv_bucket_type b[PLUV_HISTOGRAM_SIZE];
  Histogram() { std::memset(b, 0, sizeof b); }
};

TEST(PluvHistogramMerge, EqualCountersPairOneToOne)
{
  Histogram t, s;
  // Both counters pair up, 5 + 5 = 10 at least, and move to bucket 9, the one for 10; the sums add
  // to 11 + 11 = 22.
  t.b[5] = {2, 5, 11};
  s.b[5] = {2, 5, 11};
  pluv_histogram_merge(t.b, s.b);
  for (unsigned i = 0; i < PLUV_HISTOGRAM_SIZE; ++i) {
    if (i == 9) {
      EXPECT_EQ(t.b[i].num_counters, 2u);
      EXPECT_EQ(t.b[i].min_value, 10);
      EXPECT_EQ(t.b[i].cum_value, 22);
    } else {
      EXPECT_EQ(t.b[i].num_counters, 0u) << i;
    }
  }
}

TEST(PluvHistogramMerge, EmptySourceKeepsTarget)
{
  Histogram t, s;
  t.b[3] = {1, 3, 3};
  t.b[40] = {4, 1000, 4100};
  Histogram before = t;
  pluv_histogram_merge(t.b, s.b);
  EXPECT_EQ(std::memcmp(t.b, before.b, sizeof t.b), 0);
}

TEST(PluvHistogramMerge, UnequalCountsSplitTheSums)
{
  // Target: 3 counters of 4 (sum 12); source: 1 counter of 10. The largest
  // pair: 4 + 10 -> bucket of 14 gets one counter with 4 + 10; the other
  // two target counters are left with their share 8.
  Histogram t, s;
  t.b[4] = {3, 4, 12};
  s.b[8] = {1, 10, 10};
  pluv_histogram_merge(t.b, s.b);
  EXPECT_EQ(t.b[11].num_counters, 1u);
  EXPECT_EQ(t.b[11].min_value, 14);
  EXPECT_EQ(t.b[11].cum_value, 14);
  EXPECT_EQ(t.b[4].num_counters, 2u);
  EXPECT_EQ(t.b[4].min_value, 4);
  EXPECT_EQ(t.b[4].cum_value, 8);
}

TEST(PluvHistogramMerge, HugeSumsSaturate)
{
  Histogram t, s;
  t.b[251] = {3, INT64_MAX, INT64_MAX};
  s.b[251] = {2, INT64_MAX, INT64_MAX};
  pluv_histogram_merge(t.b, s.b);
  pluv_unsigned_t total = 0;
  for (const pluv_bucket_type &b : t.b)
    total += b.num_counters;
  // Two counters pair up and one target counter is left over, so the total is the larger count, 3,
  // not 5.
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(t.b[pluv_histo_index(INT64_MAX)].cum_value, INT64_MAX);
}

TEST(PluvOutputName, PrefixAndStrip)
{
  // Stripping takes effect only together with a usable prefix; a null, empty or "/" prefix leaves
  // the name alone. The "." of "./sub" counts as one directory, and the last component survives
  // any strip count, even one too large for 64 bits.
  struct Case {
    const char *name, *prefix, *strip, *expected;
  } cases[] = {
      {"./sub/a.plvd", "/out/", "1", "/out/sub/a.plvd"},
      {"./sub/a.plvd", nullptr, "1", "./sub/a.plvd"},
      {"./sub/a.plvd", "/p", "9", "/p/a.plvd"},
      {"./a.plvd", "rel", nullptr, "rel/./a.plvd"},
      {"./a.plvd", "", nullptr, "./a.plvd"},
      {"./a.plvd", "/", nullptr, "./a.plvd"},
      {"./a.plvd", "/", "1", "./a.plvd"},
      {"./a.plvd", nullptr, "-2", "./a.plvd"},
      {"./a.plvd", nullptr, " 2x", "./a.plvd"},
      {"/abs/b/c.plvd", "/p", "1", "/p/b/c.plvd"},
      {"./a.plvd", "/p", "99999999999999999999", "/p/a.plvd"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(pluv_output_name(c.name, c.prefix, c.strip), c.expected)
        << c.name << " " << (c.prefix ? c.prefix : "-") << " " << (c.strip ? c.strip : "-");
}

TEST(PluvComputeSummary, EmptyObjectHasZeroChecksum)
{
  pluv_info info{};
  char name[] = "./a.plvd";
  info.filename = name;
  // The summary and max_length start uninitialised, so compute_summary has to set both even when
  // there is nothing to count. The length is that of "./a.plvd", 8 without the terminator.
  pluv_summary s;
  std::size_t max_length;
  EXPECT_EQ(compute_summary(&info, &s, &max_length), 0u);
  EXPECT_EQ(max_length, 8u);
  EXPECT_EQ(s.ctrs[0].num, 0u);
}

} // namespace
