// Controlling expressions of #if and #elif, and the classification and
// interpretation of numeric literals.

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

struct op {
  const cpp_token *token;
  cpp_num value;
  source_location loc;
  int op;
};

bool _cpp_parse_expr(cpp_reader *, bool) { return false; }
op *_cpp_expand_op_stack(cpp_reader *) { ruz_unreachable(); }
void _cpp_check_precision_options(cpp_reader *) {}

unsigned int cpp_classify_number(cpp_reader *, const cpp_token *, const char **ud_suffix, source_location) {
  if (ud_suffix) *ud_suffix = nullptr;
  return CPP_N_INVALID;
}
cpp_num cpp_interpret_integer(cpp_reader *, const cpp_token *, unsigned int) { return cpp_num{0, 0, false, false}; }
unsigned int cpp_interpret_int_suffix(cpp_reader *, const char *, std::size_t) { return 0; }
unsigned int cpp_interpret_float_suffix(cpp_reader *, const char *, std::size_t) { return 0; }
bool cpp_userdef_string_p(cpp_ttype) { return false; }
bool cpp_userdef_char_p(cpp_ttype) { return false; }
cpp_ttype cpp_userdef_string_add_type(cpp_ttype type) { return type; }
cpp_ttype cpp_userdef_char_add_type(cpp_ttype type) { return type; }
cpp_ttype cpp_userdef_string_remove_type(cpp_ttype type) { return type; }
cpp_ttype cpp_userdef_char_remove_type(cpp_ttype type) { return type; }
const char *cpp_get_userdef_suffix(const cpp_token *) { return ""; }
cpp_num cpp_num_sign_extend(cpp_num num, std::size_t) { return num; }
