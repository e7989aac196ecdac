// Token spelling and output (being written).
#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

unsigned int cpp_token_len(const cpp_token *) { ruz_unreachable(); }
unsigned char *cpp_token_as_text(cpp_reader *, const cpp_token *) { ruz_unreachable(); }
unsigned char *cpp_spell_token(cpp_reader *, const cpp_token *, unsigned char *, bool) { ruz_unreachable(); }
const char *cpp_type2name(cpp_ttype, unsigned char) { ruz_unreachable(); }
void cpp_output_token(const cpp_token *, FILE *) { ruz_unreachable(); }
void cpp_output_line(cpp_reader *, FILE *) { ruz_unreachable(); }
unsigned char *cpp_output_line_to_string(cpp_reader *, const unsigned char *) { ruz_unreachable(); }
int cpp_avoid_paste(cpp_reader *, const cpp_token *, const cpp_token *) { ruz_unreachable(); }
int _cpp_equiv_tokens(const cpp_token *, const cpp_token *) { ruz_unreachable(); }
cpp_token_fld_kind cpp_token_val_index(const cpp_token *) { ruz_unreachable(); }
unsigned char *_cpp_spell_ident_ucns(unsigned char *, cpp_hashnode *) { ruz_unreachable(); }
unsigned char *utf8_to_ucn(unsigned char *, const unsigned char *) { ruz_unreachable(); }
