// Reader creation, options, start-up, built-in macros, the main file and
// the end of a run.
#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

cpp_reader *cpp_create_reader(c_lang, ht *, line_maps *) { ruz_unreachable(); }
void cpp_set_line_map(cpp_reader *pfile, line_maps *line_table) { pfile->line_table = line_table; }
void cpp_set_lang(cpp_reader *pfile, c_lang lang) { pfile->opts.lang = lang; }
cpp_options *cpp_get_options(cpp_reader *pfile) { return &pfile->opts; }
cpp_callbacks *cpp_get_callbacks(cpp_reader *pfile) { return &pfile->cb; }
void cpp_set_callbacks(cpp_reader *pfile, cpp_callbacks *cb) { pfile->cb = *cb; }
deps *cpp_get_deps(cpp_reader *pfile) { return pfile->deps; }
void cpp_post_options(cpp_reader *) {}
void cpp_init_special_builtins(cpp_reader *) {}
void cpp_init_builtins(cpp_reader *, int) {}
const char *cpp_read_main_file(cpp_reader *, const char *) { return nullptr; }
void cpp_finish(cpp_reader *, FILE *) {}
void cpp_destroy(cpp_reader *) {}
const char *cpp_named_operator2name(cpp_ttype) { return nullptr; }
