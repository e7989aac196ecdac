// Preprocessing directives, the pragma registry, _Pragma, input buffers and
// the client's definition entry points.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

const char *const directive_names[] = {"define", "include", "endif", "ifdef", "if", "else", "ifndef",
                                       "undef", "line", "elif", "error", "pragma", "warning",
                                       "include_next", "ident", "import", "assert", "unassert", "sccs",
                                       nullptr};

int _cpp_handle_directive(cpp_reader *, bool) { return 0; }
void _cpp_define_builtin(cpp_reader *, const char *) {}
char **_cpp_save_pragma_names(cpp_reader *) { return nullptr; }
void _cpp_restore_pragma_names(cpp_reader *, char **) {}
int _cpp_do__Pragma(cpp_reader *, source_location) { return 0; }
void _cpp_init_directives(cpp_reader *) {}
void _cpp_init_internal_pragmas(cpp_reader *) {}
void _cpp_do_file_change(cpp_reader *, lc_reason, const char *, linenum_type, unsigned int) {}
void _cpp_pop_buffer(cpp_reader *) { ruz_unreachable(); }
char *_cpp_bracket_include(cpp_reader *) { return nullptr; }
bool _cpp_test_assertion(cpp_reader *, unsigned int *value) {
  *value = 0;
  return true;
}
void _cpp_free_pushed_macros(cpp_reader *) {}
void _cpp_free_pragmas(cpp_reader *) {}
bool _cpp_directive_is_define(cpp_reader *) { return false; }
unsigned int _cpp_directive_flags(cpp_reader *) { return 0; }
int _cpp_in_main_source_file(cpp_reader *) { return 0; }

void cpp_define(cpp_reader *, const char *) {}
void cpp_define_formatted(cpp_reader *, const char *, ...) {}
void cpp_undef(cpp_reader *, const char *) {}
void cpp_assert(cpp_reader *, const char *) {}
void cpp_unassert(cpp_reader *, const char *) {}
void cpp_undef_all(cpp_reader *) {}
void cpp_register_pragma(cpp_reader *, const char *, const char *, pragma_cb, bool) {}
void cpp_register_deferred_pragma(cpp_reader *, const char *, const char *, unsigned int, bool, bool) {}
cpp_buffer *cpp_push_buffer(cpp_reader *, const unsigned char *, std::size_t, int) { ruz_unreachable(); }
