// Macro expansion: the expanding token getter, token contexts, argument
// collection, substitution, stringifying, pasting and built-in macros.
#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

const cpp_token *_cpp_get_token_1(cpp_reader *, source_location *) { ruz_unreachable(); }
const cpp_token *cpp_get_token(cpp_reader *) { ruz_unreachable(); }
const cpp_token *cpp_get_token_with_location(cpp_reader *, source_location *) { ruz_unreachable(); }
void cpp_scan_nooutput(cpp_reader *) { ruz_unreachable(); }
bool cpp_sys_macro_p(cpp_reader *) { return false; }
unsigned char *cpp_quote_string(unsigned char *dest, const unsigned char *, unsigned int) { return dest; }
bool _cpp_arguments_ok(cpp_reader *, cpp_macro *, const cpp_hashnode *, unsigned int) { return false; }
const unsigned char *_cpp_builtin_macro_text(cpp_reader *, cpp_hashnode *, source_location) {
  ruz_unreachable();
}
int _cpp_warn_if_unused_macro(cpp_reader *, cpp_hashnode *, void *) { return 1; }
void _cpp_push_token_context(cpp_reader *, cpp_hashnode *, const cpp_token *, unsigned int) { ruz_unreachable(); }
void _cpp_push_text_context(cpp_reader *, cpp_hashnode *, const unsigned char *, std::size_t) {
  ruz_unreachable();
}
void _cpp_pop_context(cpp_reader *) { ruz_unreachable(); }
