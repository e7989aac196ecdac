// The diagnostics of a reader under test, kept for the test to inspect.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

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
