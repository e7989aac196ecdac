// The lexer (being written).
#include <cstdlib>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

#define OP(e, s) {CPP_##e == CPP_EOF ? SPELL_NONE : SPELL_OPERATOR, (const unsigned char *)(CPP_##e == CPP_EOF ? "EOF" : s)},
#define TK(e, s) {SPELL_##s, (const unsigned char *)#e},
const token_spelling token_spellings[N_TTYPES] = {TTYPE_TABLE};
#undef OP
#undef TK

const unsigned char *const digraph_spellings[] = {
    (const unsigned char *)"%:", (const unsigned char *)"%:%:", (const unsigned char *)"<:",
    (const unsigned char *)":>", (const unsigned char *)"<%",   (const unsigned char *)"%>"};

void _cpp_init_lexer() {}
void _cpp_init_tokenrun(tokenrun *run, unsigned int count) {
  run->base = (cpp_token *)xmalloc(count * sizeof(cpp_token));
  run->limit = run->base + count;
  run->next = nullptr;
}
void _cpp_process_line_notes(cpp_reader *, int) { ruz_unreachable(); }
void _cpp_clean_line(cpp_reader *) { ruz_unreachable(); }
bool _cpp_get_fresh_line(cpp_reader *) { ruz_unreachable(); }
bool _cpp_skip_block_comment(cpp_reader *) { ruz_unreachable(); }
cpp_token *_cpp_temp_token(cpp_reader *) { ruz_unreachable(); }
const cpp_token *_cpp_lex_token(cpp_reader *) { ruz_unreachable(); }
cpp_token *_cpp_lex_direct(cpp_reader *) { ruz_unreachable(); }
const cpp_token *_cpp_lex_identifier(cpp_reader *, const char *) { ruz_unreachable(); }
void _cpp_backup_tokens(cpp_reader *, unsigned int) { ruz_unreachable(); }
void _cpp_backup_tokens_direct(cpp_reader *, unsigned int) { ruz_unreachable(); }
const cpp_token *cpp_peek_token(cpp_reader *, int) { ruz_unreachable(); }
int cpp_ideq(const cpp_token *, const char *) { ruz_unreachable(); }
cpp_comment_table *cpp_get_comments(cpp_reader *pfile) { return &pfile->comments; }
void cpp_force_token_locations(cpp_reader *pfile, source_location *loc) { pfile->forced_token_location_p = loc; }
void cpp_stop_forcing_token_locations(cpp_reader *pfile) { pfile->forced_token_location_p = nullptr; }
int _cpp_remaining_tokens_num_in_context(cpp_context *) { ruz_unreachable(); }

_cpp_buff *_cpp_get_buff(cpp_reader *, std::size_t len) {
  if (len < 8000)
    len = 8000;
  unsigned char *base = (unsigned char *)xmalloc(len + sizeof(_cpp_buff));
  _cpp_buff *result = (_cpp_buff *)(base + len);
  result->base = base;
  result->cur = base;
  result->limit = base + len;
  result->next = nullptr;
  return result;
}
void _cpp_release_buff(cpp_reader *, _cpp_buff *) { ruz_unreachable(); }
void _cpp_extend_buff(cpp_reader *, _cpp_buff **, std::size_t) { ruz_unreachable(); }
_cpp_buff *_cpp_append_extend_buff(cpp_reader *, _cpp_buff *, std::size_t) { ruz_unreachable(); }
void _cpp_free_buff(_cpp_buff *buff) {
  for (_cpp_buff *next; buff; buff = next) {
    next = buff->next;
    std::free(buff->base);
  }
}
unsigned char *_cpp_aligned_alloc(cpp_reader *, std::size_t) { ruz_unreachable(); }
unsigned char *_cpp_unaligned_alloc(cpp_reader *, std::size_t) { ruz_unreachable(); }
