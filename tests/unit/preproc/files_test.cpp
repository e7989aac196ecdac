// Include files below the directives: the lookup caches, what is refused
// before anything is read, and the saved file list of a precompiled header.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "tests/unit/preproc/reader_fixture.hpp"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

class FilesTest : public ReaderFixture {
protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    dir = scratch_dir("files_test_");
    new_reader(CLK_WUJC11);
    cpp_post_options(pfile);
    cpp_init_iconv(pfile);
  }
  void TearDown() override {
    ReaderFixture::TearDown();
    fs::remove_all(dir);
  }
  std::string write(const std::string &name, const std::string &text) {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  _cpp_file *find(const std::string &path) {
    return _cpp_find_file(pfile, path.c_str(), &pfile->no_search_path, false, 0, false, 0);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const cpp_report &r : seen)
      t.push_back(r.text);
    return t;
  }

  fs::path dir;
};

TEST_F(FilesTest, LookupsAreCachedPerNameAndStartDirectory) {
  std::string path = write("a.h", "int a;\n");
  _cpp_file *f = find(path);
  ASSERT_FALSE(_cpp_find_failed(f));
  EXPECT_STREQ(cpp_get_path(f), path.c_str());
  EXPECT_STREQ(_cpp_get_file_name(f), path.c_str());
  EXPECT_EQ(cpp_get_dir(f), &pfile->no_search_path);
  EXPECT_EQ(find(path), f);
  EXPECT_TRUE(cpp_included(pfile, path.c_str()));
  EXPECT_FALSE(cpp_included(pfile, (dir / "other.h").c_str()));
  EXPECT_TRUE(seen.empty());
}

TEST_F(FilesTest, MissingFileIsReportedOnceAndRemembered) {
  std::string path = (dir / "nothere.h").string();
  _cpp_file *f = find(path);
  ASSERT_TRUE(_cpp_find_failed(f));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].level, CPP_DL_FATAL);
  EXPECT_THAT(seen[0].text, HasSubstr("nothere.h"));
  // The failed record is cached: no second report.
  EXPECT_EQ(find(path), f);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(cpp_included(pfile, path.c_str()));
  // Creating the file now does not help: the failed lookup is cached.
  write("nothere.h", "x\n");
  pfile->state.in__has_include__ = 1;
  EXPECT_FALSE(_cpp_has_header(pfile, path.c_str(), 0, IT_INCLUDE));
  pfile->state.in__has_include__ = 0;
}

TEST_F(FilesTest, DirectoryCountsAsNotFound) {
  fs::create_directories(dir / "sub.h");
  _cpp_file *f = find((dir / "sub.h").string());
  EXPECT_TRUE(_cpp_find_failed(f));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].level, CPP_DL_FATAL);
  EXPECT_THAT(seen[0].text, HasSubstr("No such file or directory"));
}

TEST_F(FilesTest, HasHeaderTellsFoundFromMissingWithoutReporting) {
  std::string path = write("h.h", "\n");
  pfile->state.in__has_include__ = 1;
  EXPECT_TRUE(_cpp_has_header(pfile, path.c_str(), 0, IT_INCLUDE));
  EXPECT_FALSE(_cpp_has_header(pfile, (dir / "none.h").c_str(), 0, IT_INCLUDE));
  pfile->state.in__has_include__ = 0;
  EXPECT_TRUE(seen.empty());
}

TEST_F(FilesTest, BlockDeviceIsNotRead) {
  const char *dev = nullptr;
  struct stat st;
  for (const char *candidate : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"})
    if (stat(candidate, &st) == 0 && S_ISBLK(st.st_mode) && access(candidate, R_OK) == 0) {
      dev = candidate;
      break;
    }
  if (dev == nullptr)
    GTEST_SKIP() << "no readable block device";
  _cpp_file *f = find(dev);
  ASSERT_FALSE(_cpp_find_failed(f));
  EXPECT_FALSE(_cpp_stack_file(pfile, f, false, 0));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].level, CPP_DL_ERROR);
  EXPECT_EQ(seen[0].text, std::string(dev) + " is a block device");
  // The failure is remembered: no second attempt, no second report.
  EXPECT_FALSE(_cpp_stack_file(pfile, f, false, 0));
  EXPECT_EQ(seen.size(), 1u);
}

// The saved file list: a 16-byte header (count, once-only flag) and
// 32-byte entries.
std::string saved_list(std::uint64_t count, std::size_t entries_written) {
  std::string s(16, '\0');
  std::memcpy(&s[0], &count, 8);
  s[8] = 1;
  for (std::size_t i = 0; i < entries_written; i++) {
    std::string e(32, '\0');
    std::uint64_t size = 10 + i;
    std::memcpy(&e[0], &size, 8);
    e[24] = 1;
    s += e;
  }
  return s;
}

bool read_entries(cpp_reader *pfile, const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  bool ok = _cpp_read_file_entries(pfile, f);
  std::fclose(f);
  return ok;
}

TEST_F(FilesTest, SavedListIsReadWhole) {
  EXPECT_TRUE(read_entries(pfile, write("ok.pch", saved_list(2, 2))));
  EXPECT_NE(pfile->pchf, nullptr);
  EXPECT_TRUE(read_entries(pfile, write("empty.pch", saved_list(0, 0))));
}

TEST_F(FilesTest, SavedListShortOrOverstatedIsRefused) {
  // A header cut off, entries missing, and counts no file could hold: the
  // last would ask for 2^64 - 1 entries if believed.
  EXPECT_FALSE(read_entries(pfile, write("cut.pch", saved_list(1, 0).substr(0, 9))));
  EXPECT_FALSE(read_entries(pfile, write("few.pch", saved_list(3, 2))));
  EXPECT_FALSE(read_entries(pfile, write("huge.pch", saved_list(std::uint64_t(1) << 40, 1))));
  EXPECT_FALSE(read_entries(pfile, write("max.pch", saved_list(~std::uint64_t(0), 1))));
  EXPECT_EQ(pfile->pchf, nullptr);
}

TEST_F(FilesTest, SavedListFromAPipeIsBoundedByWhatArrives) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string data = saved_list(std::uint64_t(1) << 50, 3);
  ASSERT_EQ(::write(fds[1], data.data(), data.size()), (ssize_t)data.size());
  close(fds[1]);
  std::FILE *f = fdopen(fds[0], "rb");
  EXPECT_FALSE(_cpp_read_file_entries(pfile, f));
  std::fclose(f);
}

// The names the reader gives up to the end of its input.
std::vector<std::string> names_read(cpp_reader *pfile) {
  std::vector<std::string> names;
  for (const cpp_token *t = cpp_get_token(pfile); t->type != CPP_EOF; t = cpp_get_token(pfile))
    if (t->type == CPP_NAME)
      names.emplace_back(reinterpret_cast<const char *>(NODE_NAME(t->val.node.node)));
  return names;
}

// The names a reader's main file gives, its includes entered.
std::vector<std::string> names_of(cpp_reader *pfile, const std::string &main) {
  if (cpp_read_main_file(pfile, main.c_str()) == nullptr)
    return {};
  return names_read(pfile);
}

cpp_reader *started_reader(line_maps *table) {
  cpp_reader *pfile = cpp_create_reader(CLK_WUJC11, nullptr, table);
  cpp_get_callbacks(pfile)->error = capture_report;
  cpp_post_options(pfile);
  cpp_init_iconv(pfile);
  cpp_set_include_chains(pfile, nullptr, nullptr, 0);
  return pfile;
}

// A precompiled header keeps the files it entered: a later run skips a
// file with the text of a once-only one, and an import of any of them, but
// still includes the text of a plain one.
TEST_F(FilesTest, SavedListKeepsOnceOnlyTextsOut) {
  std::string once_text = "#pragma once\nonce_tok\n";
  std::string plain_text = "plain_tok\n";
  write("o.h", once_text);
  write("p.h", plain_text);
  std::string main_a = write("a.c", "#include \"o.h\"\n#include \"p.h\"\na_tok\n");
  EXPECT_THAT(names_of(pfile, main_a), ElementsAre("once_tok", "plain_tok", "a_tok"));

  std::string saved = (dir / "list.bin").string();
  std::FILE *out = std::fopen(saved.c_str(), "wb");
  ASSERT_TRUE(_cpp_save_file_entries(pfile, out));
  std::fclose(out);
  // Three files entered: the header and three 32-byte entries.
  EXPECT_EQ(fs::file_size(saved), 16u + 3 * 32u);

  write("copy_o.h", once_text);
  write("copy_p.h", plain_text);
  write("copy_p2.h", plain_text);
  std::string main_b = write("b.c", "#include \"copy_o.h\"\n#include \"copy_p.h\"\n#import \"copy_p2.h\"\nb_tok\n");
  line_maps table_b{};
  linemap_init(&table_b, BUILTINS_LOCATION);
  cpp_reader *b = started_reader(&table_b);
  std::FILE *in = std::fopen(saved.c_str(), "rb");
  ASSERT_TRUE(_cpp_read_file_entries(b, in));
  std::fclose(in);
  EXPECT_THAT(names_of(b, main_b), ElementsAre("plain_tok", "b_tok"));
  cpp_destroy(b);
}

// Precompiled headers: the path with ".qtb", or each entry of a directory
// of that name, offered to the client, for the first include of the main
// file only.
struct pch_log {
  std::vector<std::string> offered, read;
  std::string valid_suffix;
};
pch_log *pch;

int valid_pch(cpp_reader *, const char *name, int fd) {
  pch->offered.push_back(fs::path(name).filename().string());
  EXPECT_GE(fd, 0);
  std::string n = name;
  return !pch->valid_suffix.empty() && n.size() >= pch->valid_suffix.size() &&
         n.compare(n.size() - pch->valid_suffix.size(), std::string::npos, pch->valid_suffix) == 0;
}

void read_pch(cpp_reader *, const char *name, int fd, const char *orig) {
  pch->read.push_back(fs::path(name).filename().string() + " for " + fs::path(orig).filename().string());
  close(fd);
}

TEST_F(FilesTest, PrecompiledHeaderStandsInForTheFirstInclude) {
  pch_log log;
  pch = &log;
  cpp_get_callbacks(pfile)->valid_pch = valid_pch;
  cpp_get_callbacks(pfile)->read_pch = read_pch;
  write("x.h", "x_tok\n");
  write("y.h", "y_tok\n");
  write("y.h.qtb", "");
  fs::create_directories(dir / "x.h.qtb");
  write("x.h.qtb/bad", "");
  write("x.h.qtb/good", "");
  log.valid_suffix = "good";
  std::string main = write("m.c", "#include \"x.h\"\n#include \"y.h\"\nm_tok\n");
  // x.h comes from its valid candidate; y.h is not the first include and
  // is read as it stands.
  EXPECT_THAT(names_of(pfile, main), ElementsAre("y_tok", "m_tok"));
  EXPECT_THAT(log.read, ElementsAre("good for x.h"));
  EXPECT_THAT(log.offered, ::testing::Contains("good"));
  EXPECT_THAT(log.offered, ::testing::Not(::testing::Contains("y.h.qtb")));
  EXPECT_TRUE(seen.empty());
  pch = nullptr;
}

TEST_F(FilesTest, OnlyInvalidPrecompiledHeadersAreReported) {
  pch_log log;
  pch = &log;
  cpp_get_callbacks(pfile)->valid_pch = valid_pch;
  cpp_get_callbacks(pfile)->read_pch = read_pch;
  write("gone.h.qtb", "");
  std::string main = write("m.c", "#include \"gone.h\"\n");
  names_of(pfile, main);
  EXPECT_THAT(log.offered, ElementsAre("gone.h.qtb"));
  EXPECT_TRUE(log.read.empty());
  std::vector<std::string> t = texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], "one or more PCH files were found, but they were invalid");
  EXPECT_EQ(t[1], "use -Winvalid-pch for more information");
  EXPECT_THAT(t[2], HasSubstr("gone.h: No such file or directory"));
  pch = nullptr;
}

TEST_F(FilesTest, IncludedBeforeCountsEntriesUpToALocation) {
  write("i.h", "i_tok\n");
  std::string main = write("m.c", "#include \"i.h\"\n");
  names_of(pfile, main);
  EXPECT_TRUE(cpp_included(pfile, "i.h"));
  EXPECT_TRUE(cpp_included_before(pfile, "i.h", pfile->line_table->highest_location));
  EXPECT_FALSE(cpp_included_before(pfile, "i.h", 1));
  EXPECT_FALSE(cpp_included_before(pfile, "other.h", pfile->line_table->highest_location));
}

// An implicit pre-include is looked for along the bracket chain and may
// be missing without a word.
TEST_F(FilesTest, DefaultPreIncludeMayBeMissing) {
  fs::create_directories(dir / "sys");
  std::string sys = (dir / "sys").string();
  cpp_dir d{nullptr, sys.data(), 0, 1, true, nullptr, nullptr, nullptr, 0, 0};
  cpp_set_include_chains(pfile, &d, &d, 0);
  write("sys/pre.h", "pre_tok\n");
  std::string main = write("m.c", "m_tok\n");
  ASSERT_NE(cpp_read_main_file(pfile, main.c_str()), nullptr);
  EXPECT_FALSE(cpp_push_default_include(pfile, "absent.h"));
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(cpp_included(pfile, "absent.h"));
  EXPECT_TRUE(cpp_push_default_include(pfile, "pre.h"));
  EXPECT_THAT(names_read(pfile), ElementsAre("pre_tok", "m_tok"));
  EXPECT_TRUE(seen.empty());
  cpp_set_include_chains(pfile, nullptr, nullptr, 0);
}

TEST_F(FilesTest, IncludeChainsSetLengthsAndBracketTail) {
  std::string n1 = (dir / "q").string(), n2 = (dir / "b").string();
  cpp_dir b{nullptr, n2.data(), 0, 0, true, nullptr, nullptr, nullptr, 0, 0};
  cpp_dir q{&b, n1.data(), 0, 0, true, nullptr, nullptr, nullptr, 0, 0};
  cpp_set_include_chains(pfile, &q, &b, 0);
  EXPECT_EQ(pfile->quote_include, &q);
  EXPECT_EQ(pfile->bracket_include, &b);
  EXPECT_EQ(q.len, n1.size());
  EXPECT_EQ(b.len, n2.size());
  // A bracket chain not reached from the quote chain starts at its head.
  cpp_dir stray{nullptr, n2.data(), 0, 0, true, nullptr, nullptr, nullptr, 0, 0};
  cpp_set_include_chains(pfile, &q, &stray, 0);
  EXPECT_EQ(pfile->bracket_include, &q);
  cpp_set_include_chains(pfile, nullptr, nullptr, 0);
}

TEST_F(FilesTest, ClearingTheCacheForgetsFiles) {
  std::string path = write("c.h", "\n");
  _cpp_file *f = find(path);
  ASSERT_FALSE(_cpp_find_failed(f));
  cpp_clear_file_cache(pfile);
  EXPECT_FALSE(cpp_included(pfile, path.c_str()));
  EXPECT_EQ(pfile->main_file, nullptr);
  EXPECT_FALSE(_cpp_find_failed(find(path)));
}

}  // namespace
