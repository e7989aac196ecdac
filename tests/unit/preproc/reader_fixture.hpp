// A reader under test: its line table, made the current one, and its
// diagnostics, kept for the test to inspect.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "diag/input.hpp"
#include "preproc/cpplib.hpp"
#include "preproc/rich_location.hpp"

struct cpp_report {
  int level;
  std::string text;
  int reason = CPP_W_NONE;
  source_location loc = 0;
  int column = 0;  // of range 0, with an override applied; 0 without a current table
};

// Where capture_report puts what it sees; the test points it at its own list.
inline std::vector<cpp_report> *cpp_reports;

// An error callback that records every diagnostic and shows none.
inline bool capture_report(cpp_reader *, int level, int reason, rich_location *richloc, const char *msgid,
                           va_list *ap) {
  char buf[1024];
  va_list copy;
  va_copy(copy, *ap);
  std::vsnprintf(buf, sizeof buf, msgid, copy);
  va_end(copy);
  // Columns are known only when the test has made its table the current one.
  int column = richloc->get_loc() == 0 || line_table == nullptr ? 0 : richloc->get_expanded_location(0).column;
  cpp_reports->push_back({level, buf, reason, richloc->get_loc(), column});
  return true;
}

// The line table is the current one while a test runs; a reader made by
// new_reader reports into `seen` and is destroyed after the test.
class ReaderFixture : public ::testing::Test {
protected:
  void SetUp() override {
    cpp_reports = &seen;
    linemap_init(&table, BUILTINS_LOCATION);
    saved = line_table;
    line_table = &table;
  }
  void TearDown() override {
    if (pfile != nullptr)
      cpp_destroy(pfile);
    pfile = nullptr;
    line_table = saved;
    cpp_reports = nullptr;
  }
  // An empty directory of this test's own, named after PREFIX and the test.
  static std::filesystem::path scratch_dir(const std::string &prefix) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (prefix + std::to_string(getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }
  cpp_reader *new_reader(c_lang lang) {
    pfile = cpp_create_reader(lang, nullptr, &table);
    cpp_get_callbacks(pfile)->error = capture_report;
    return pfile;
  }

  line_maps table{};
  line_maps *saved = nullptr;
  cpp_reader *pfile = nullptr;
  std::vector<cpp_report> seen;
};
