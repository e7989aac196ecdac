/*
 * Checks path basenames, byte-wise name comparison and hashing, path resolution through symbolic
 * links, and error number text. Most cases are literal strings; the lrealpath test builds a small
 * tree with a link under ZORV_TEST_BINARY_DIR and removes leftovers first, so a rerun starts from
 * the same state. Strings from lrealpath are released with std::free, those from xstrerror are
 * not.
 */
#include "util/filenames.hpp"
#include "util/lrealpath.hpp"
#include "util/xstrerror.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(Lbasename, LastComponent)
{
  struct Case {
    const char *path, *base;
  } cases[] = {
      {"/usr/bin/ruz", "ruz"}, {"ruz", "ruz"},         {"dir/", ""},
      {"a\\b", "a\\b"},       {"/", ""},               {"", ""},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(lbasename(c.path), c.base) << c.path;
    EXPECT_STREQ(unix_lbasename(c.path), c.base) << c.path;
  }
  const char *p = "x/y";
  // Pointer equality: the result points into the argument and is not a copy.
  EXPECT_EQ(lbasename(p), p + 2);
  EXPECT_STREQ(dos_lbasename("c:dir\\file.txt"), "file.txt");
  EXPECT_STREQ(dos_lbasename("C:name"), "name");
  EXPECT_STREQ(dos_lbasename("1:name"), "1:name");
  EXPECT_STREQ(dos_lbasename("a/b\\c"), "c");
}

TEST(Filenames, CompareByteForByte)
{
  EXPECT_EQ(filename_cmp("a/b", "a/b"), 0);
  EXPECT_LT(filename_cmp("A", "a"), 0);
  EXPECT_GT(filename_cmp("b", "a"), 0);
  // Both names start with the ten characters "/opt/zorv/"; the eleventh is 'b' against 'l'.
  EXPECT_EQ(filename_ncmp("/opt/zorv/bin", "/opt/zorv/lib", 10), 0);
  EXPECT_NE(filename_ncmp("/opt/zorv/bin", "/opt/zorv/lib", 11), 0);
  EXPECT_EQ(filename_eq("x", "x"), 1);
  EXPECT_EQ(filename_eq("x", "X"), 0);
}

TEST(Filenames, HashFoldsCaseAndBackslash)
{
  EXPECT_EQ(filename_hash("Dir\\File.C"), filename_hash("dir/file.c"));
  // Equal hashes do not mean equal names, since the comparison folds nothing.
  EXPECT_EQ(filename_eq("Dir\\File.C", "dir/file.c"), 0);
  EXPECT_NE(filename_hash("a"), filename_hash("b"));
  EXPECT_EQ(filename_hash(""), 0u);
  // r * 67 + c - 113, wrapping.
  EXPECT_EQ(filename_hash("a"), static_cast<unsigned>('a' - 113));
  // -16 * 67 - 15 is -1087, which wraps to 4294966209.
  EXPECT_EQ(filename_hash("ab"), static_cast<unsigned>(('a' - 113) * 67 + 'b' - 113));
}

TEST(Lrealpath, ResolvesOrCopies)
{
  namespace fs = std::filesystem;
  fs::path dir = fs::path(ZORV_TEST_BINARY_DIR) / "lrealpath";
  fs::remove_all(dir);
  fs::create_directories(dir / "real");
  fs::create_directory_symlink("real", dir / "link");
  std::string resolved = fs::canonical(dir / "real").string();

  // The link is followed before ".." applies, so the path goes through real, back to dir and to
  // real again.
  char *r = lrealpath((dir / "link" / "." / ".." / "link").c_str());
  EXPECT_EQ(std::string(r), resolved);
  std::free(r);
  char *missing = lrealpath("no/such/./path");
  EXPECT_STREQ(missing, "no/such/./path");
  std::free(missing);
  EXPECT_EQ(canonical_filename_eq((dir / "link").c_str(), (dir / "real/").c_str()), 1);
  EXPECT_EQ(canonical_filename_eq((dir / "link").c_str(), dir.c_str()), 0);
}

TEST(Xstrerror, KnownAndUnknownNumbers)
{
  EXPECT_STREQ(xstrerror(ENOENT), std::strerror(ENOENT));
  const char *first = xstrerror(98765);
  EXPECT_STREQ(first, "undocumented error #98765");
  const char *second = xstrerror(-2147483647 - 1);
  // Both calls return the same buffer, so the first text has to be checked before the second call
  // overwrites it.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(second, "undocumented error #-2147483648");
}

} // namespace
