// Traditional (pre-standard) preprocessing: logical lines are handled as
// text, macros are replaced textually.

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

bool _cpp_scan_out_logical_line(cpp_reader *, cpp_macro *, bool) { return true; }
bool _cpp_read_logical_line_trad(cpp_reader *) { return false; }
void _cpp_overlay_buffer(cpp_reader *, const unsigned char *, std::size_t) {}
void _cpp_remove_overlay(cpp_reader *) {}
bool _cpp_create_trad_definition(cpp_reader *, cpp_macro *) { return false; }
bool _cpp_expansions_different_trad(const cpp_macro *, const cpp_macro *) { return false; }
unsigned char *_cpp_copy_replacement_text(const cpp_macro *, unsigned char *dest) { return dest; }
std::size_t _cpp_replacement_text_len(const cpp_macro *) { return 0; }
