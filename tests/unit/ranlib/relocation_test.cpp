#include "ranlib/file_find.hpp"
#include "ranlib/make_relative_prefix.hpp"
#include "ranlib/make_temp_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::optional<std::string> take(char *text)
{
  if (text == nullptr)
    return std::nullopt;
  std::string result = text;
  std::free(text);
  return result;
}

fs::path fresh_dir(const char *name)
{
  fs::path dir = fs::path(ZORV_TEST_BINARY_DIR) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return fs::canonical(dir);
}

void make_file(const fs::path &path, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
  fs::permissions(path, perms);
}

const fs::perms executable = fs::perms::owner_all;

TEST(SplitDirectories, ComponentsKeepTheirSeparators)
{
  int count = -1;
  char **dirs = split_directories("/a//b/c", &count);
  ASSERT_EQ(count, 4);
  std::vector<std::string> got(dirs, dirs + count);
  EXPECT_EQ(got, (std::vector<std::string>{"/", "a//", "b/", "c"}));
  EXPECT_EQ(dirs[4], nullptr);
  free_split_directories(dirs);

  EXPECT_EQ(split_directories("", &count), nullptr);
  EXPECT_EQ(count, 0);
  dirs = split_directories("rel/dir/", &count);
  EXPECT_EQ(count, 2);
  free_split_directories(dirs);
}

TEST(MakeRelativePrefix, RelocatesFromTheProgramsDirectory)
{
  struct Case {
    const char *program, *bin, *dir;
    std::optional<std::string> expected;
  } cases[] = {
      {"/opt/tc/bin/ruz-ranlib", "/usr/local/bin/", "/usr/local/lib/ruz/",
       "/opt/tc/bin/../lib/ruz/"},
      // Still in the configured place.
      {"/usr/local/bin/ruz-ranlib", "/usr/local/bin/", "/usr/local/lib/ruz/", std::nullopt},
      // Only the root shared; nothing shared at all.
      {"/opt/tc/bin/ruz-ranlib", "/usr/local/bin/", "/srv/lib/", "/opt/tc/bin/../../../srv/lib/"},
      {"/opt/tc/bin/ruz-ranlib", "/usr/local/bin/", "srv/lib/", std::nullopt},
      // Deeper and shallower installations.
      {"/a/b/c/d/bin/prog", "/usr/bin/", "/usr/lib/ruz/x/", "/a/b/c/d/bin/../lib/ruz/x/"},
      {"/p/prog", "/usr/local/bin/", "/usr/local/libexec/", "/p/../libexec/"},
      // Separators are part of the component text.
      {"/opt/tc/bin/prog", "/usr//bin/", "/usr/lib/", "/opt/tc/bin/../../usr/lib/"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(take(make_relative_prefix_ignore_links(c.program, c.bin, c.dir)), c.expected)
        << c.program << " " << c.bin << " " << c.dir;
  }
  EXPECT_EQ(make_relative_prefix(nullptr, "/usr/bin/", "/usr/lib/"), nullptr);
  EXPECT_EQ(make_relative_prefix("/x/bin/p", nullptr, "/usr/lib/"), nullptr);
  EXPECT_EQ(make_relative_prefix("/x/bin/p", "/usr/bin/", nullptr), nullptr);
}

TEST(MakeRelativePrefix, ResolvesLinksAndSearchesPath)
{
  fs::path root = fresh_dir("relocation");
  make_file(root / "inst/bin/prog", executable);
  fs::create_directories(root / "links");
  fs::create_symlink(root / "inst/bin/prog", root / "links/prog");

  std::string link = (root / "links/prog").string();
  EXPECT_EQ(take(make_relative_prefix(link.c_str(), "/usr/bin/", "/usr/lib/")),
            (root / "inst/bin").string() + "/../lib/");
  EXPECT_EQ(take(make_relative_prefix_ignore_links(link.c_str(), "/usr/bin/", "/usr/lib/")),
            (root / "links").string() + "/../lib/");

  // A bare name is found along PATH; a non-executable or directory entry of
  // the same name is passed over, and an empty element is the current
  // directory.
  make_file(root / "noexec/prog");
  fs::create_directories(root / "dir/prog");
  std::string saved_path = getenv("PATH") != nullptr ? getenv("PATH") : "";
  std::string saved_cwd = fs::current_path();
  setenv("PATH", ((root / "noexec").string() + ":" + (root / "dir").string() + ":" +
                  (root / "inst/bin").string())
                     .c_str(),
         1);
  EXPECT_EQ(take(make_relative_prefix("prog", "/usr/bin/", "/usr/lib/")),
            (root / "inst/bin").string() + "/../lib/");
  fs::current_path(root / "inst/bin");
  setenv("PATH", (root / "noexec").string().append("::/nonexistent").c_str(), 1);
  EXPECT_EQ(take(make_relative_prefix("prog", "/usr/bin/", "/usr/lib/")),
            (root / "inst/bin").string() + "/../lib/");
  fs::current_path(saved_cwd);
  setenv("PATH", saved_path.c_str(), 1);
}

TEST(PrefixList, FromString)
{
  path_prefix list;
  prefix_from_string("a::b/", &list);
  std::vector<std::string> got;
  for (prefix_list *p = list.plist; p != nullptr; p = p->next)
    got.push_back(p->prefix);
  EXPECT_EQ(got, (std::vector<std::string>{"a/", "./", "b/"}));
  EXPECT_EQ(list.max_len, 2);
  add_prefix_begin(&list, "first/long/");
  add_prefix(&list, "z");
  EXPECT_STREQ(list.plist->prefix, "first/long/");
  EXPECT_EQ(list.max_len, 11);
  prefix_list *last = list.plist;
  while (last->next != nullptr)
    last = last->next;
  EXPECT_STREQ(last->prefix, "z");
  free_prefix_list(&list);
  EXPECT_EQ(list.plist, nullptr);
}

TEST(PrefixList, FromEnvironment)
{
  path_prefix list;
  unsetenv("ZORV_RANLIB_TEST_PATH");
  prefix_from_env("ZORV_RANLIB_TEST_PATH", &list);
  EXPECT_EQ(list.plist, nullptr);
  setenv("ZORV_RANLIB_TEST_PATH", "/x:y", 1);
  prefix_from_env("ZORV_RANLIB_TEST_PATH", &list);
  ASSERT_NE(list.plist, nullptr);
  EXPECT_STREQ(list.plist->prefix, "/x/");
  EXPECT_STREQ(list.plist->next->prefix, "y/");
  free_prefix_list(&list);
  unsetenv("ZORV_RANLIB_TEST_PATH");
}

TEST(FindAFile, FirstUsableCandidate)
{
  fs::path root = fresh_dir("find");
  fs::create_directories(root / "one/tool");  // a searchable directory named like the file
  make_file(root / "two/tool");               // readable, not executable
  make_file(root / "three/tool", executable);
  path_prefix list;
  for (const char *d : {"one", "two", "three"})
    add_prefix(&list, ((root / d).string() + "/").c_str());

  EXPECT_EQ(take(find_a_file(&list, "tool", X_OK)), (root / "three/tool").string());
  EXPECT_EQ(take(find_a_file(&list, "tool", R_OK)), (root / "two/tool").string());
  EXPECT_EQ(find_a_file(&list, "missing", R_OK), nullptr);

  // An absolute name is checked as it stands, whatever the list.
  std::string absolute = (root / "three/tool").string();
  EXPECT_EQ(take(find_a_file(&list, absolute.c_str(), X_OK)), absolute);
  EXPECT_EQ(find_a_file(&list, (root / "one/tool").c_str(), X_OK), nullptr);
  EXPECT_EQ(find_a_file(&list, (root / "none").c_str(), R_OK), nullptr);
  free_prefix_list(&list);

  path_prefix empty;
  EXPECT_EQ(find_a_file(&empty, "tool", R_OK), nullptr);
}

TEST(FindAFile, DebugTrace)
{
  find_file_set_debug(true);
  testing::internal::CaptureStderr();
  path_prefix list;
  prefix_from_string("d", &list);
  EXPECT_EQ(find_a_file(&list, "/no/such", R_OK), nullptr);
  path_prefix empty;
  EXPECT_EQ(find_a_file(&empty, "f", R_OK), nullptr);
  std::string trace = testing::internal::GetCapturedStderr();
  find_file_set_debug(false);
  free_prefix_list(&list);
  EXPECT_EQ(trace, "Convert string 'd' into prefixes, separator = ':'\n"
                   "  - add prefix: d/\n"
                   "Looking for '/no/such'\n"
                   "  - failed to locate using absolute path\n"
                   "Looking for 'f'\n"
                   "  - failed: no entries in prefix list\n");
}

// The temporary directory is chosen once per process, so each case runs in
// a child of its own.
TEST(TempFilesDeath, UnusableCandidatesArePassedOver)
{
  fs::path root = fresh_dir("tmpdirs");
  make_file(root / "a-file");
  fs::create_directories(root / "usable");
  EXPECT_EXIT(
      {
        setenv("TMPDIR", (root / "a-file").c_str(), 1);
        setenv("TMP", (root / "missing").c_str(), 1);
        setenv("TEMP", (root / "usable").c_str(), 1);
        std::string chosen = choose_tmpdir();
        std::exit(chosen == (root / "usable").string() + "/" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        unsetenv("TMPDIR");
        unsetenv("TMP");
        unsetenv("TEMP");
        std::exit(std::string(choose_tmpdir()) == "/tmp/" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(TempFilesDeath, NewFilesAreUniqueAndEmpty)
{
  fs::path root = fresh_dir("tmpfiles");
  EXPECT_EXIT(
      {
        setenv("TMPDIR", root.c_str(), 1);
        std::string a = take(make_temp_file(".o")).value();
        std::string b = take(make_temp_file(nullptr)).value();
        bool ok = a != b && a.starts_with(root.string() + "/cc") && a.ends_with(".o") &&
                  a.size() == root.string().size() + 1 + 8 + 2 && fs::is_regular_file(a) &&
                  fs::file_size(a) == 0 && b.size() == root.string().size() + 1 + 8 &&
                  fs::is_regular_file(b);
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // A directory where no file can be made ends the program with a message.
  fs::path gone = root / "gone";
  fs::create_directories(gone);
  EXPECT_EXIT(
      {
        setenv("TMPDIR", gone.c_str(), 1);
        choose_tmpdir();
        fs::remove(gone);
        make_temp_file(".s");
      },
      testing::ExitedWithCode(1),
      "Cannot create temporary file in " + gone.string() + "/: No such file or directory\n");
}

} // namespace
