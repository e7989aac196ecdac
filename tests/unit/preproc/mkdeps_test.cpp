// Dependency rules: targets, quoting for make, vpath reduction, wrapping,
// phony targets and the saved list.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "preproc/mkdeps.hpp"

namespace {

// Fills dependency lists and compares the stored strings, the written make rule or the saved bytes
// with expected text. Names are quoted as they are added, so the stored strings are already in
// make's form; writing only lays them out, and restoring must not quote them again. Each list sits
// in an owner that frees it at the end of the scope, also when a failed assertion leaves the test
// early. The owner must not be copied, as both copies would free the same list.
struct DepsPtr {
  deps *d = deps_init();
  ~DepsPtr() { deps_free(d); }
};

std::string written(const deps *d, unsigned int colmax, bool phony = false) {
  char *text = nullptr;
  std::size_t size = 0;
  FILE *fp = open_memstream(&text, &size);
  deps_write(d, fp, colmax);
  if (phony)
    deps_phony_targets(d, fp);
  // The buffer and its size are valid only after a flush or close, so the string is built
  // afterwards. The buffer then belongs to the caller, hence the free.
  std::fclose(fp);
  std::string s(text, size);
  std::free(text);
  return s;
}

// The target is the name after the last slash with its last suffix replaced by ".o", so
// "a.b/c.tar.gz" gives "c.tar.o" and the dot in the directory does not count. The result is
// quoted, and an empty name becomes "-".
TEST(DepsTest, DefaultTarget) {
  struct {
    const char *name, *target;
  } cases[] = {{"src/foo.c", "foo.o"}, {"Makefile", "Makefile.o"}, {"", "-"},
               {"a.b/c.tar.gz", "c.tar.o"}, {"dir/my file.c", "my\\ file.o"}};
  for (const auto &c : cases) {
    DepsPtr p;
    deps_add_default_target(p.d, c.name);
    ASSERT_EQ(p.d->ntargets, 1u) << c.name;
    EXPECT_STREQ(p.d->targetv[0], c.target) << c.name;
  }
  DepsPtr p;
  deps_add_target(p.d, "first.o", 0);
  // A default is added only to a list without targets, so this call changes nothing.
  deps_add_default_target(p.d, "x.c");
  EXPECT_EQ(p.d->ntargets, 1u);
}

// A blank or tab gets a backslash, and backslashes directly before it are doubled: two and a tab
// become 2 * 2 + 1 = 5 and the tab. Elsewhere a backslash stays single, as in "back\slash".
TEST(DepsTest, QuotingForMake) {
  struct {
    const char *name, *quoted;
  } cases[] = {{"a b", "a\\ b"},       {"a\\ b", "a\\\\\\ b"}, {"a\\\\\tb", "a\\\\\\\\\\\tb"},
               {"x$y", "x$$y"},       {"n#1", "n\\#1"},     {"back\\slash", "back\\slash"},
               {"plain.h", "plain.h"}};
  for (const auto &c : cases) {
    DepsPtr p;
    deps_add_dep(p.d, c.name);
    EXPECT_STREQ(p.d->depv[0], c.quoted) << c.name;
  }
  DepsPtr p;
  deps_add_target(p.d, "t $x", 0);
  // The last argument asks for quoting; with 0 the same name is stored as given.
  deps_add_target(p.d, "t $x", 1);
  EXPECT_STREQ(p.d->targetv[0], "t $x");
  EXPECT_STREQ(p.d->targetv[1], "t\\ $$x");
}

TEST(DepsTest, VpathAndDotSlash) {
  DepsPtr p;
  deps_add_vpath(p.d, "src:inc::lib");
  // The empty part between the two colons is kept as an entry of length 0.
  ASSERT_EQ(p.d->nvpaths, 4u);
  EXPECT_EQ(p.d->vpathlv[2], 0u);
  // A vpath directory is removed only as a whole component, so "srcx/z.h" stays, and not before
  // "..", where removal would name another file. Leading "./" is stripped repeatedly, also after a
  // vpath was removed.
  const char *in[] = {"src/x.h", "src/../x.h", "inc/y.h", "./././x.h", ".//a/b.h", "srcx/z.h", "/usr/a.h",
                      "src/./q.h"};
  const char *out[] = {"x.h", "src/../x.h", "y.h", "x.h", "a/b.h", "srcx/z.h", "/usr/a.h", "q.h"};
  for (unsigned i = 0; i < sizeof in / sizeof *in; i++) {
    deps_add_dep(p.d, in[i]);
    EXPECT_STREQ(p.d->depv[i], out[i]) << in[i];
  }
}

TEST(DepsTest, WritingWrapsBeforeTheMaximumColumn) {
  DepsPtr p;
  deps_add_target(p.d, "a.o", 0);
  std::string dep30(30, 'd');
  deps_add_dep(p.d, dep30.c_str());  // "a.o: " + 30 ends at column 35
  std::string dep34(34, 'e');
  deps_add_dep(p.d, dep34.c_str());
  // Raised to 34: the first dependency ends at 35 and is wrapped too.
  EXPECT_EQ(written(p.d, 20), "a.o: \\\n " + dep30 + " \\\n " + dep34 + "\n");
  // The first dependency ends at column 35 and just fits; the second no longer does.
  EXPECT_EQ(written(p.d, 35), "a.o: " + dep30 + " \\\n " + dep34 + "\n");
  EXPECT_EQ(written(p.d, 0), "a.o: " + dep30 + " " + dep34 + "\n");
  // A dependency ending exactly at the maximum column stays on the line.
  EXPECT_EQ(written(p.d, 70), "a.o: " + dep30 + " " + dep34 + "\n");
  // 35 columns, a blank and 34 more make 70, one too many here.
  EXPECT_EQ(written(p.d, 69), "a.o: " + dep30 + " \\\n " + dep34 + "\n");
}

TEST(DepsTest, WritingTargetsAndNoTargets) {
  DepsPtr p;
  EXPECT_EQ(written(p.d, 72), ":\n");
  std::string t(40, 't');
  deps_add_target(p.d, t.c_str(), 0);
  deps_add_target(p.d, t.c_str(), 0);
  deps_add_dep(p.d, "x.c");
  // Targets wrap as well: 40 + 1 + 40 is beyond 72.
  EXPECT_EQ(written(p.d, 72), t + " \\\n " + t + ": x.c\n");
}

// The first dependency is taken for the main file, so it has to be added first. The others each
// get an empty rule, which keeps make from failing when a header has been deleted.
TEST(DepsTest, PhonyTargetsSkipTheMainFile) {
  DepsPtr p;
  deps_add_target(p.d, "m.o", 0);
  deps_add_dep(p.d, "m.c");
  deps_add_dep(p.d, "a b.h");
  deps_add_dep(p.d, "c.h");
  EXPECT_EQ(written(p.d, 72, true), "m.o: m.c a\\ b.h c.h\n\na\\ b.h:\n\nc.h:\n");
}

TEST(DepsTest, ManyEntriesGrow) {
  DepsPtr p;
  for (int i = 0; i < 1000; i++) {
    std::string number = std::to_string(i);
    std::string dep = "f", target = "t";
    dep += number;
    target += number;
    deps_add_dep(p.d, dep.c_str());
    deps_add_target(p.d, target.c_str(), 1);
  }
  EXPECT_EQ(p.d->ndeps, 1000u);
  EXPECT_EQ(p.d->ntargets, 1000u);
  EXPECT_STREQ(p.d->depv[999], "f999");
}

TEST(DepsTest, SaveAndRestore) {
  DepsPtr p;
  deps_add_dep(p.d, "main.c");
  deps_add_dep(p.d, "with blank.h");
  deps_add_dep(p.d, "");
  deps_add_dep(p.d, "x$.h");
  FILE *f = std::tmpfile();
  ASSERT_EQ(deps_save(p.d, f), 0);
  long size = std::ftell(f);
  // A 4-byte count, an 8-byte length for each of the four entries, then the quoted texts without
  // terminators: 4 + 32 + 24 = 60.
  EXPECT_EQ(size, 4 + 4 * 8 + 6 + 13 + 0 + 5);

  // Besides going back to the start, this is the positioning C requires between writing and
  // reading one stream.
  std::rewind(f);
  DepsPtr q;
  ASSERT_EQ(deps_restore(q.d, f, "main.c"), 0);
  ASSERT_EQ(q.d->ndeps, 3u);
  // Kept as saved: quoted once, not twice.
  EXPECT_STREQ(q.d->depv[0], "with\\ blank.h");
  EXPECT_STREQ(q.d->depv[1], "");
  EXPECT_STREQ(q.d->depv[2], "x$$.h");

  std::rewind(f);
  DepsPtr r;
  ASSERT_EQ(deps_restore(r.d, f, "with blank.h"), 0);
  EXPECT_EQ(r.d->ndeps, 3u);
  EXPECT_STREQ(r.d->depv[0], "main.c");

  std::rewind(f);
  DepsPtr all;
  // Without a name to skip, all four entries come back.
  ASSERT_EQ(deps_restore(all.d, f, nullptr), 0);
  EXPECT_EQ(all.d->ndeps, 4u);
  std::fclose(f);
}

TEST(DepsTest, RestoreRejectsCountsBeyondTheFile) {
  struct Case {
    std::uint32_t count;
    std::uint64_t len;
    const char *text;
  } cases[] = {
      {0xFFFFFFFFu, 1, "a"},           // count far beyond the file
      {1, 0xFFFFFFFFFFFFFFFFull, "a"},  // length beyond the file
      {1, 1000000000000ull, "abc"},     // a terabyte, not allocated
      {2, 1, "a"},                      // second entry missing
      {1, 5, "abc"},                    // text cut short
  };
  for (const Case &c : cases) {
    FILE *f = std::tmpfile();
    // Writes the layout of deps_save by hand: count, length, text without a terminator.
    std::fwrite(&c.count, sizeof c.count, 1, f);
    std::fwrite(&c.len, sizeof c.len, 1, f);
    std::fputs(c.text, f);
    std::rewind(f);
    DepsPtr p;
    EXPECT_EQ(deps_restore(p.d, f, nullptr), -1) << c.count << " " << c.len;
    // An entry read before the failure may stay in the list, as in the case whose second entry is
    // missing.
    EXPECT_LE(p.d->ndeps, 1u);
    std::fclose(f);
  }
  FILE *f = std::tmpfile();
  DepsPtr p;
  EXPECT_EQ(deps_restore(p.d, f, nullptr), -1);  // no count at all
  std::fclose(f);
}

// A pipe has no size to check the length against. The entry claims 2^40 bytes but only 5 arrive,
// so the shortage shows only while reading.
TEST(DepsTest, RestoreFromAPipeReadsAsBytesArrive) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  FILE *w = fdopen(fds[1], "w");
  FILE *r = fdopen(fds[0], "r");
  std::uint32_t count = 1;
  std::uint64_t len = 1ull << 40;
  std::fwrite(&count, sizeof count, 1, w);
  std::fwrite(&len, sizeof len, 1, w);
  std::fputs("short", w);
  // Closing the write end lets the reader see the end of input instead of waiting for more. The 17
  // bytes fit into the pipe's buffer, so writing them before anyone reads does not block.
  std::fclose(w);
  DepsPtr p;
  EXPECT_EQ(deps_restore(p.d, r, nullptr), -1);
  EXPECT_EQ(p.d->ndeps, 0u);
  std::fclose(r);
}

}  // namespace
