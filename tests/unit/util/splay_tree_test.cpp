/*
 * Tests a self-adjusting binary search tree whose keys and values are integers wide enough for
 * pointers. Random operations are mirrored in a std::map, and small cases cover replacement, empty
 * trees and the two comparison functions. The delete callbacks record into two global vectors, so
 * tests that use them clear these first. A last test builds chains of a million nodes on a thread
 * with a small stack, to show that the depth of the tree does not become depth of recursion.
 */
#include "util/splay_tree.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

// Global because the delete callbacks receive only the key or value, with no user argument.
std::vector<splay_tree_key> keys_deleted;
std::vector<splay_tree_value> values_deleted;
void delete_key(splay_tree_key k) {
  keys_deleted.push_back(k);
}
void delete_value(splay_tree_value v) {
  values_deleted.push_back(v);
}

// Returning 0 lets the walk go on; another value would end it.
int collect(splay_tree_node n, void *data) {
  static_cast<std::vector<splay_tree_key> *>(data)->push_back(n->key);
  return 0;
}

} // namespace

// Random operations agree with a standard map, node by node.
TEST(SplayTree, RandomRunsAgreeWithAStandardMap) {
  keys_deleted.clear();
  values_deleted.clear();
  std::mt19937 rng(3);
  splay_tree sp = splay_tree_new(splay_tree_compare_ints, delete_key, delete_value);
  std::map<int, splay_tree_value> ref;
  std::size_t values_released = 0, keys_released = 0;
  for (int step = 0; step < 100000; ++step) {
    int k = int(rng() % 2000) - 1000;
    // Going through 32 bits keeps a negative number from being sign-extended: -1 becomes
    // 0xFFFFFFFF. The int comparison turns it back, so -1 still sorts before 0.
    splay_tree_key key = static_cast<splay_tree_key>(static_cast<std::uint32_t>(k));
    switch (rng() % 5) {
    case 0:
    case 1: {
      splay_tree_value v = rng();
      // Inserting a present key releases the old value, but no key.
      if (ref.count(k) != 0)
        ++values_released;
      ref[k] = v;
      splay_tree_node n = splay_tree_insert(sp, key, v);
      // An insertion leaves its node at the root.
      ASSERT_EQ(n, sp->root);
      ASSERT_EQ(n->value, v);
      break;
    }
    case 2:
      if (ref.erase(k) != 0) {
        ++values_released;
        ++keys_released;
      }
      // Also runs for absent keys, where neither callback may fire.
      splay_tree_remove(sp, key);
      break;
    case 3: {
      splay_tree_node n = splay_tree_lookup(sp, key);
      auto it = ref.find(k);
      ASSERT_EQ(n != nullptr, it != ref.end());
      if (n != nullptr) {
        ASSERT_EQ(n->value, it->second);
      }
      break;
    }
    default: {
      splay_tree_node p = splay_tree_predecessor(sp, key);
      // lower_bound finds the first key not below k, so the entry before it is the largest key
      // strictly smaller. A present k is not its own predecessor.
      auto it = ref.lower_bound(k);
      if (it == ref.begin()) {
        ASSERT_EQ(p, nullptr);
      } else {
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(static_cast<int>(p->key), std::prev(it)->first);
      }
      splay_tree_node s = splay_tree_successor(sp, key);
      // upper_bound skips k itself, so the successor is strictly greater.
      auto jt = ref.upper_bound(k);
      if (jt == ref.end()) {
        ASSERT_EQ(s, nullptr);
      } else {
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(static_cast<int>(s->key), jt->first);
      }
    }
    }
    ASSERT_EQ(values_deleted.size(), values_released);
    ASSERT_EQ(keys_deleted.size(), keys_released);
  }
  std::vector<splay_tree_key> order;
  EXPECT_EQ(splay_tree_foreach(sp, collect, &order), 0);
  ASSERT_EQ(order.size(), ref.size());
  auto it = ref.begin();
  for (splay_tree_key k : order)
    EXPECT_EQ(static_cast<int>(k), (it++)->first);
  EXPECT_EQ(static_cast<int>(splay_tree_min(sp)->key), ref.begin()->first);
  EXPECT_EQ(static_cast<int>(splay_tree_max(sp)->key), ref.rbegin()->first);
  splay_tree_delete(sp);
  // Deleting the tree passes each remaining key and value to the callbacks once.
  EXPECT_EQ(keys_deleted.size(), keys_released + ref.size());
  EXPECT_EQ(values_deleted.size(), values_released + ref.size());
}

TEST(SplayTree, ReplacingKeepsTheFirstKeyAndComparisons) {
  keys_deleted.clear();
  values_deleted.clear();
  splay_tree sp = splay_tree_new(splay_tree_compare_pointers, delete_key, delete_value);
  splay_tree_insert(sp, 5, 50);
  splay_tree_insert(sp, 5, 51);
  EXPECT_TRUE(keys_deleted.empty());
  EXPECT_EQ(values_deleted, std::vector<splay_tree_value>{50});
  splay_tree_remove(sp, 6);
  EXPECT_EQ(splay_tree_lookup(sp, 5)->value, 51u);
  EXPECT_EQ(splay_tree_predecessor(sp, 4), nullptr);
  EXPECT_EQ(splay_tree_predecessor(sp, 9)->key, 5u);
  // The first nonzero result stops the walk and becomes the return value of the whole call.
  EXPECT_EQ(splay_tree_foreach(sp, [](splay_tree_node, void *) { return 7; }, nullptr), 7);
  splay_tree_delete(sp);
  // Both delete callbacks may be null when nothing needs releasing.
  splay_tree empty = splay_tree_new(splay_tree_compare_ints, nullptr, nullptr);
  EXPECT_EQ(splay_tree_min(empty), nullptr);
  EXPECT_EQ(splay_tree_lookup(empty, 1), nullptr);
  EXPECT_EQ(splay_tree_successor(empty, 1), nullptr);
  splay_tree_delete(empty);
  splay_tree_key minus_one = 0xFFFFFFFFu;
  // The same bits order differently: as an int the key is -1 and below 0, as a pointer value it is
  // 4294967295 and above it.
  EXPECT_LT(splay_tree_compare_ints(minus_one, 0), 0);
  EXPECT_GT(splay_tree_compare_pointers(minus_one, 0), 0);
}

namespace {

// Builds chains of a million nodes both ways and walks, splays and deletes
// them; run on a thread with a small stack, so any recursion as deep as
// the tree would overflow it.
void *chains(void *result) {
  constexpr splay_tree_key N = 1000000;
  bool ok = true;
  for (int increasing = 0; increasing < 2; ++increasing) {
    splay_tree sp = splay_tree_new(splay_tree_compare_pointers, nullptr, nullptr);
    // Each new extreme key becomes the root with the old tree as its only child. Rising keys give
    // a chain to the left, falling keys one to the right.
    for (splay_tree_key i = 0; i < N; ++i)
      splay_tree_insert(sp, increasing ? i : N - 1 - i, i);
    splay_tree_key expect = 0;
    // The walk passes a single untyped pointer, so the running key and the result flag travel
    // together as a pair.
    std::pair<splay_tree_key *, bool *> st{&expect, &ok};
    // Runs before any lookup, while the tree is still one chain of N nodes; the splay done by a
    // lookup would shorten it.
    splay_tree_foreach(
        sp,
        [](splay_tree_node n, void *d) {
          auto *s = static_cast<std::pair<splay_tree_key *, bool *> *>(d);
          // The keys are 0 to N - 1 without gaps, so in sorted order each one equals the number of
          // nodes visited before it.
          if (n->key != (*s->first)++)
            *s->second = false;
          return 0;
        },
        &st);
    // Catches a walk that ended early, which the comparison of single keys cannot see.
    ok = ok && expect == N;
    // The deepest node first, then its neighbours.
    splay_tree_node deepest = splay_tree_lookup(sp, increasing ? 0 : N - 1);
    // The key inserted first lies at the bottom of the chain, and looking it up has to bring it
    // all the way to the root.
    ok = ok && deepest != nullptr && deepest == sp->root;
    ok = ok && splay_tree_successor(sp, N / 2)->key == N / 2 + 1;
    splay_tree_remove(sp, N / 3);
    ok = ok && splay_tree_lookup(sp, N / 3) == nullptr;
    splay_tree_delete(sp);
  }
  *static_cast<bool *>(result) = ok;
  return nullptr;
}

} // namespace

TEST(SplayTree, MillionNodeChainsOnASmallStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Enough for the calls themselves (and the sanitizers), far too little
  // for a million nested frames.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  bool ok = false;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, chains, &ok), 0);
  // The thread writes to ok on this stack, so the flag may be read only after joining.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(ok);
}
