// Include file search and reading (first outline).
#include <sys/stat.h>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

void _cpp_init_files(cpp_reader *) {}
void _cpp_cleanup_files(cpp_reader *) {}
void cpp_clear_file_cache(cpp_reader *) {}
void cpp_set_include_chains(cpp_reader *pfile, cpp_dir *quote, cpp_dir *bracket, int quote_ignores_source_dir) {
  pfile->quote_include = quote;
  pfile->bracket_include = bracket ? bracket : quote;
  pfile->quote_ignores_source_dir = quote_ignores_source_dir != 0;
}
_cpp_file *_cpp_find_file(cpp_reader *, const char *, cpp_dir *, bool, int, bool, source_location) {
  ruz_unreachable();
}
bool _cpp_find_failed(_cpp_file *) { return true; }
bool _cpp_stack_file(cpp_reader *, _cpp_file *, bool, source_location) { return false; }
bool _cpp_stack_include(cpp_reader *, const char *, int, include_type, source_location) { return false; }
bool cpp_push_include(cpp_reader *, const char *) { return false; }
bool cpp_push_default_include(cpp_reader *, const char *) { return false; }
void _cpp_pop_file_buffer(cpp_reader *, _cpp_file *, const unsigned char *) {}
void _cpp_mark_file_once_only(cpp_reader *pfile, _cpp_file *) { pfile->seen_once_only = true; }
void _cpp_fake_include(cpp_reader *, const char *) {}
int _cpp_compare_file_date(cpp_reader *, const char *, int) { return -1; }
bool _cpp_has_header(cpp_reader *, const char *, int, include_type) { return false; }
bool cpp_included(cpp_reader *, const char *) { return false; }
bool cpp_included_before(cpp_reader *, const char *, source_location) { return false; }
void cpp_make_system_header(cpp_reader *, int, int) {}
void cpp_change_file(cpp_reader *, lc_reason, const char *) {}
void _cpp_report_missing_guards(cpp_reader *) {}
bool _cpp_save_file_entries(cpp_reader *, FILE *) { return false; }
bool _cpp_read_file_entries(cpp_reader *, FILE *) { return false; }
const char *_cpp_get_file_name(_cpp_file *) { return ""; }
struct stat *_cpp_get_file_stat(_cpp_file *) { return nullptr; }
const cpp_hashnode *_cpp_get_file_cmacro(_cpp_file *) { return nullptr; }
bool _cpp_file_is_main(cpp_reader *, _cpp_file *) { return false; }
const char *cpp_get_path(_cpp_file *) { return ""; }
cpp_dir *cpp_get_dir(_cpp_file *) { return nullptr; }
cpp_buffer *cpp_get_buffer(cpp_reader *pfile) { return pfile->buffer; }
_cpp_file *cpp_get_file(cpp_buffer *b) { return b->file; }
cpp_buffer *cpp_get_prev(cpp_buffer *b) { return b->prev; }
