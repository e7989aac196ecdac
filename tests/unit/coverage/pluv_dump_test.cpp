/*
 * Checks compute_working_sets against a slow reference that spends buckets counter by counter,
 * over random summaries from a fixed seed, and against one summary worked out by hand. Both fill
 * entries in order and return how many they filled; only those are compared, because the arrays
 * start uninitialised.
 */
#include "coverage/pluv_dump.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The working sets by taking every counter of every bucket one by one.
unsigned walk_working_sets(const pluv_ctr_summary *s, pluv_working_set_info *ws_info)
{
  pluv_type incr = s->sum_all / 128;
  pluv_type targets[128];
  for (unsigned i = 0; i < 127; ++i)
    targets[i] = static_cast<pluv_type>(i + 1) * incr;
  targets[127] = s->sum_all - s->sum_all / 1024;
  unsigned ws = 0;
  pluv_type cum = 0;
  pluv_unsigned_t count = 0;
  for (int h = PLUV_HISTOGRAM_SIZE - 1; h >= 0 && ws < 128; --h) {
    const pluv_bucket_type &b = s->histogram[h];
    // A bucket that cannot reach the next target is taken whole.
    if (cum + b.cum_value < targets[ws]) {
      cum += b.cum_value;
      count += b.num_counters;
      continue;
    }
    pluv_type tmp = cum;
    for (pluv_unsigned_t c = 0; c < b.num_counters && ws < 128; ++c) {
      ++count;
      // The last counter lands exactly on the bucket's total, whatever min_value times the count
      // gives.
      if (c + 1 != b.num_counters)
        tmp += b.min_value;
      else
        tmp = cum + b.cum_value;
      // One large counter can pass several targets, and each gets the same entry.
      while (ws < 128 && tmp >= targets[ws]) {
        ws_info[ws].num_counters = count;
        ws_info[ws].min_counter = b.min_value;
        ++ws;
      }
    }
    cum += b.cum_value;
  }
  return ws;
}

TEST(PluvWorkingSets, SameAsCounterByCounter)
{
  std::mt19937 rng(1);
  for (int round = 0; round < 2000; ++round) {
    pluv_ctr_summary s;
    std::memset(&s, 0, sizeof s);
    int buckets = 1 + static_cast<int>(rng() % 6);
    pluv_type sum = 0;
    for (int k = 0; k < buckets; ++k) {
      pluv_bucket_type &b = s.histogram[rng() % PLUV_HISTOGRAM_SIZE];
      b.num_counters = rng() % 40;
      b.min_value = static_cast<pluv_type>(rng() % 50) - 5;
      b.cum_value = b.num_counters * b.min_value + static_cast<pluv_type>(rng() % 100);
      sum += b.cum_value;
    }
    // Every fifth round the total may exceed what the buckets hold, so the walk can run out before
    // entry 128.
    s.sum_all = round % 5 == 0 ? sum + static_cast<pluv_type>(rng() % 50) : sum;
    pluv_working_set_info a[128], b[128];
    unsigned na = compute_working_sets(&s, a);
    unsigned nb = walk_working_sets(&s, b);
    ASSERT_EQ(na, nb) << "round " << round;
    for (unsigned i = 0; i < na; ++i) {
      ASSERT_EQ(a[i].num_counters, b[i].num_counters) << "round " << round << " entry " << i;
      ASSERT_EQ(a[i].min_counter, b[i].min_counter) << "round " << round << " entry " << i;
    }
  }
}

TEST(PluvWorkingSets, OnesFillEveryEntry)
{
  pluv_ctr_summary s;
  std::memset(&s, 0, sizeof s);
  s.sum_all = 1024;
  // With 1024 counters of value 1 the step is 1024 / 128 = 8, and the last target is 1024 - 1 =
  // 1023.
  s.histogram[1] = {1024, 1, 1024};
  pluv_working_set_info ws[128];
  ASSERT_EQ(compute_working_sets(&s, ws), 128u);
  for (unsigned i = 0; i < 127; ++i)
    EXPECT_EQ(ws[i].num_counters, 8 * (i + 1));
  EXPECT_EQ(ws[127].num_counters, 1023u);
}

} // namespace
