#pragma once
// The edit context: collects the fix-it hints of the diagnostics of a run,
// applies them to in-memory copies of the affected source lines, and gives
// back the edited contents of a file or a unified diff of every edited
// file. The first hint that cannot be applied makes the whole context
// invalid: from then on it gives no contents and no diff.

#include "diag/pretty_print.hpp"
#include "preproc/rich_location.hpp"
#include "util/splay_tree.hpp"

class edited_file;

class edit_context {
public:
  edit_context();
  ~edit_context();
  edit_context(const edit_context &) = delete;
  edit_context &operator=(const edit_context &) = delete;

  void add_fixits(rich_location *richloc);
  // The edited text of the file (a new string for free()), or none when
  // the context is invalid, the file has no edits or a line cannot be read.
  char *get_content(const char *filename);
  // The column in the edited line of a column of the unedited line.
  int get_effective_column(const char *filename, int line, int column);
  // The unified diff of every edited file, in file-name order (a new
  // string for free()), or none when the context is invalid.
  char *generate_diff(bool show_filenames);
  void print_diff(pretty_printer *pp, bool show_filenames);

private:
  bool apply_fixit(const fixit_hint *hint);
  edited_file *get_file(const char *filename);
  edited_file &get_or_insert_file(const char *filename);

  bool m_valid;
  splay_tree m_files;
};
