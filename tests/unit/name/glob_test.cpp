// The glob patterns of the naming-scheme tool: what compiles and what a
// compiled pattern matches (whole names, case-sensitive).
#include <gtest/gtest.h>

#include "tools/name/prj_makr.hpp"

namespace {

using Prj::Makr::Glob_Pattern;

struct Case {
  const char *Pattern;
  const char *Name;
  bool Matches;
};

TEST(Glob, Matches) {
  // A "]" that comes first in a set, also after "!", is a member and does not close it, and a "-"
  // at the end stands for itself. Outside a set, characters such as "+", "|", "{" and "^" are
  // plain, so "a+b" does not match "aab".
  const Case Cases[] = {
      {"*.ada", "alpha.ada", true},   {"*.ada", "alpha.adb", false},
      {"*.ada", "x.ada.bak", false},  {"*.ADA", "alpha.ada", false},
      {"a?c", "abc", true},           {"a?c", "ac", false},
      {"a.c", "abc", false},          {"a.c", "a.c", true},
      {"[ab]*", "beta", true},        {"[!ab]*", "beta", false},
      {"[^ab]*", "cat", true},        {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},        {"[]]", "]", true},
      {"[!]]", "]", false},           {"[a-]", "-", true},
      {"[[:digit:]]*", "7z", true},   {"[[:digit:]]*", "z7", false},
      {"\\*", "*", true},             {"\\*", "a", false},
      {"[\\]]", "]", true},           {"a+b", "a+b", true},
      {"a+b", "aab", false},          {"(x)|y", "(x)|y", true},
      {"{a,b}", "{a,b}", true},       {"^a$", "^a$", true},
      {"*", ".hidden", true},         {"[!-]", "-", false},
  };
  for (const Case &C : Cases) {
    Glob_Pattern P;
    // Must stop here: a pattern that failed to compile matches nothing, so rows that expect false
    // would pass for the wrong reason.
    ASSERT_TRUE(P.Compile(C.Pattern)) << C.Pattern;
    EXPECT_EQ(P.Match(C.Name), C.Matches) << C.Pattern << " on " << C.Name;
  }
}

TEST(Glob, InvalidPatterns) {
  for (const char *Bad : {"[a", "a[", "[!", "[z-a]", "\\", "a\\", "[[:nosuch:]]", "[[:alpha:"}) {
    Glob_Pattern P;
    EXPECT_FALSE(P.Compile(Bad)) << Bad;
    EXPECT_FALSE(P.Match("a")) << Bad;
  }
}

TEST(Glob, FirstMatchingPatternInList) {
  Prj::Makr::Regexp_List L(2);
  ASSERT_TRUE(L[0].Compile("*.ads"));
  ASSERT_TRUE(L[1].Compile("*.adb"));
  // The second entry matches, which shows that the search goes on past a first pattern that does
  // not; an empty list matches nothing.
  EXPECT_TRUE(Prj::Makr::Matches("x.adb", L));
  EXPECT_FALSE(Prj::Makr::Matches("x.ada", L));
  EXPECT_FALSE(Prj::Makr::Matches("x.ada", {}));
}

} // namespace
