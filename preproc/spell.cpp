// Tokens turned back into text: spellings into buffers, strings and
// streams, whole lines, the test for a space between two tokens that would
// otherwise lex as one, and token equivalence for macro redefinition.
#include <cstdlib>
#include <cstring>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

namespace {

// These tests cover ASCII only and do not depend on the locale, as the ctype functions would.
constexpr bool is_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_idnum(unsigned char c) { return is_alpha(c) || (c >= '0' && c <= '9') || c == '_'; }
constexpr bool is_idst(unsigned char c) { return is_alpha(c) || c == '_'; }

// The spelling of an operator token: its digraph form, or the table's.
const unsigned char *operator_spelling(const cpp_token *token) {
  // The type is checked along with the flag because it becomes an index: digraph_spellings has
  // entries only from CPP_FIRST_DIGRAPH to CPP_CLOSE_BRACE.
  if ((token->flags & DIGRAPH) && token->type >= CPP_FIRST_DIGRAPH && token->type <= CPP_CLOSE_BRACE)
    return digraph_spellings[token->type - CPP_FIRST_DIGRAPH];
  return TOKEN_NAME(token);
}

// Whether every character of a number could continue an identifier.
bool number_is_name_p(cpp_reader *pfile, const cpp_string *number) {
  for (unsigned int i = 0; i < number->len; i++) {
    unsigned char c = number->text[i];
    if (!is_idnum(c) && !(c == '$' && CPP_OPTION(pfile, dollars_in_ident)))
      return false;
  }
  return true;
}

}  // namespace

// Writes one UTF-8 character as \U and eight hex digits, exactly 10 bytes without a NUL, and
// returns how many input bytes it used. The bytes C3 A9 become \U000000e9, and the result is 2.
std::size_t utf8_to_ucn(unsigned char *buffer, const unsigned char *name) {
  int ucn_len = 0;
  // Counts the leading one bits of the first byte, which give the sequence length: C3 is 11000011,
  // so 2.
  for (unsigned int t = *name; t & 0x80; t = (t << 1) & 0xFF)
    ucn_len++;
  // Keeps the payload bits of the first byte: for C3 the mask is 7F >> 2 = 1F, leaving 3. Each
  // further byte adds six bits, so A9 gives (3 << 6) | 29 = E9 in hex.
  unsigned long utf32 = *name & (0x7FU >> ucn_len);
  for (int i = 1; i < ucn_len; i++) {
    utf32 = (utf32 << 6) | (*++name & 0x3F);
    if ((*name & ~0x3F) != 0x80)
      ruz_unreachable();
  }
  *buffer++ = '\\';
  *buffer++ = 'U';
  for (int j = 7; j >= 0; j--)
    *buffer++ = (unsigned char)"0123456789abcdef"[(utf32 >> (4 * j)) & 0xF];
  // A plain ASCII byte has no leading one bits, yet it counts as one byte used.
  return ucn_len > 1 ? (std::size_t)ucn_len : 1;
}

// Returns the position after the last byte written and adds no NUL. The buffer needs up to 10
// bytes for each byte of the name.
unsigned char *_cpp_spell_ident_ucns(unsigned char *buffer, cpp_hashnode *ident) {
  const unsigned char *name = NODE_NAME(ident);
  for (std::size_t i = 0; i < NODE_LEN(ident); i++) {
    if (name[i] & ~0x7F) {
      // One less than the bytes used, since the loop's own i++ accounts for the last one.
      i += utf8_to_ucn(buffer, name + i) - 1;
      buffer += 10;
    } else {
      *buffer++ = name[i];
    }
  }
  return buffer;
}

// An upper bound for cpp_spell_token, not the exact length, and without room for a NUL.
// Identifiers count 10 bytes per name byte, the size of a universal character name: a three-letter
// name reserves 30 bytes but usually fills 3.
unsigned int cpp_token_len(const cpp_token *token) {
  switch (TOKEN_SPELL(token)) {
  case SPELL_LITERAL:
    return token->val.str.len;
  case SPELL_IDENT:
    return NODE_LEN(token->val.node.node) * 10;
  default:
    // A named operator is spelled as its identifier, which may have been
    // written with universal character names.
    if ((token->flags & NAMED_OP) && !(token->flags & DIGRAPH))
      return NODE_LEN(token->val.node.node) * 10;
    return 6;
  }
}

// The buffer must hold at least cpp_token_len(token) bytes. Returns the end of the text written,
// with no NUL, so the caller gets the real length by subtracting.
unsigned char *cpp_spell_token(cpp_reader *pfile, const cpp_token *token, unsigned char *buffer, bool forstring) {
  switch (TOKEN_SPELL(token)) {
  case SPELL_OPERATOR:
    // An operator written as a word, such as "and", must come out as that word and not as "&&", so
    // it takes the identifier path.
    if (!(token->flags & DIGRAPH) && (token->flags & NAMED_OP))
      goto spell_ident;
    for (const unsigned char *spelling = operator_spelling(token); *spelling; spelling++)
      *buffer++ = *spelling;
    break;

  spell_ident:
  case SPELL_IDENT:
    // For stringizing, the identifier is copied as the source spelled it. Otherwise the node's
    // name is written with non-ASCII characters as universal character names.
    if (forstring) {
      std::memcpy(buffer, NODE_NAME(token->val.node.spelling), NODE_LEN(token->val.node.spelling));
      buffer += NODE_LEN(token->val.node.spelling);
    } else {
      buffer = _cpp_spell_ident_ucns(buffer, token->val.node.node);
    }
    break;

  case SPELL_LITERAL:
    std::memcpy(buffer, token->val.str.text, token->val.str.len);
    buffer += token->val.str.len;
    break;

  case SPELL_NONE:
    // Nothing is written, so the caller sees an empty text. This path uses pfile, which is why
    // cpp_output_token, passing a null reader, returns early for such tokens.
    cpp_error(pfile, CPP_DL_ICE, "unspellable token %s", TOKEN_NAME(token));
    break;
  }
  return buffer;
}

unsigned char *cpp_token_as_text(cpp_reader *pfile, const cpp_token *token) {
  // The extra byte is for the NUL, which cpp_token_len leaves out.
  unsigned int len = cpp_token_len(token) + 1;
  unsigned char *start = _cpp_unaligned_alloc(pfile, len);
  unsigned char *end = cpp_spell_token(pfile, token, start, false);
  end[0] = '\0';
  return start;
}

// Works from type and flags alone, without a token, so a named operator is looked up by its type.
// The digraph test comes first and wins if both flags are set.
const char *cpp_type2name(cpp_ttype type, unsigned char flags) {
  if ((flags & DIGRAPH) && type >= CPP_FIRST_DIGRAPH && type <= CPP_CLOSE_BRACE)
    return (const char *)digraph_spellings[type - CPP_FIRST_DIGRAPH];
  if (flags & NAMED_OP)
    return cpp_named_operator2name(type);
  return (const char *)token_spellings[type].name;
}

void cpp_output_token(const cpp_token *token, FILE *fp) {
  // Kinds without spelling write nothing.
  if (TOKEN_SPELL(token) == SPELL_NONE)
    return;
  unsigned char local[256];
  unsigned int len = cpp_token_len(token);
  // Most tokens fit the stack buffer; only a larger bound goes to the heap. As the bound may far
  // exceed the real text, fwrite takes end - buf rather than len.
  unsigned char *buf = len <= sizeof local ? local : (unsigned char *)xmalloc(len);
  unsigned char *end = cpp_spell_token(nullptr, token, buf, false);
  std::fwrite(buf, 1, (std::size_t)(end - buf), fp);
  if (buf != local)
    std::free(buf);
}

// Reads tokens up to CPP_EOF and consumes them. White space before a token becomes a single blank,
// and that before the first token printed is dropped.
void cpp_output_line(cpp_reader *pfile, FILE *fp) {
  bool first = true;
  for (const cpp_token *token = cpp_get_token(pfile); token->type != CPP_EOF; token = cpp_get_token(pfile)) {
    // Padding stands for no text of its own.
    if (token->type == CPP_PADDING)
      continue;
    if (!first && (token->flags & PREV_WHITE))
      std::putc(' ', fp);
    cpp_output_token(token, fp);
    first = false;
  }
  std::putc('\n', fp);
}

// Returns a NUL-terminated string from xmalloc that the caller must free. A non-null dir_name is
// put in front as "#", the name and a blank.
unsigned char *cpp_output_line_to_string(cpp_reader *pfile, const unsigned char *dir_name) {
  std::size_t out = dir_name ? ustrlen(dir_name) : 0;
  std::size_t alloced = 120 + out;
  unsigned char *result = (unsigned char *)xmalloc(alloced);
  if (dir_name) {
    result[0] = '#';
    std::memcpy(result + 1, dir_name, out);
    result[out + 1] = ' ';
    out += 2;
  }
  bool first = true;
  for (const cpp_token *token = cpp_get_token(pfile); token->type != CPP_EOF; token = cpp_get_token(pfile)) {
    if (token->type == CPP_PADDING)
      continue;
    // Room for a space and the closing NUL.
    std::size_t need = out + cpp_token_len(token) + 2;
    if (need > alloced) {
      alloced *= 2;
      // Doubling may still not be enough for one long token, so the size then jumps to what is
      // needed.
      if (need > alloced)
        alloced = need;
      result = (unsigned char *)xrealloc(result, alloced);
    }
    if (!first && (token->flags & PREV_WHITE))
      result[out++] = ' ';
    // Advances by what was really written, which is often less than the cpp_token_len bound used
    // for the room check.
    out = (std::size_t)(cpp_spell_token(pfile, token, &result[out], false) - result);
    first = false;
  }
  result[out] = '\0';
  return result;
}

// Nonzero when printing the two tokens without a space could make them lex differently. It decides
// from the kinds and first characters, so it may ask for a space that is not strictly needed.
int cpp_avoid_paste(cpp_reader *pfile, const cpp_token *token1, const cpp_token *token2) {
  cpp_ttype a = (cpp_ttype)token1->type, b = (cpp_ttype)token2->type;
  // An operator written as a word joins with its neighbours like an identifier: "and" followed by
  // "x" would read as "andx".
  if (token1->flags & NAMED_OP)
    a = CPP_NAME;
  if (token2->flags & NAMED_OP)
    b = CPP_NAME;

  // First character of the second token when it is an operator, otherwise -1, which matches none
  // of the characters below. A digraph counts by its own spelling: "<:" gives '<', not '['.
  int c = -1;
  if ((token2->flags & DIGRAPH) && b >= CPP_FIRST_DIGRAPH && b <= CPP_CLOSE_BRACE)
    c = digraph_spellings[b - CPP_FIRST_DIGRAPH][0];
  else if (token_spellings[b].category == SPELL_OPERATOR)
    c = token_spellings[b].name[0];

  // Everything that can paste with an "=".
  if (a <= CPP_LAST_EQ && c == '=')
    return 1;

  switch (a) {
  case CPP_GREATER:
    return c == '>';
  case CPP_LESS:
    return c == '<' || c == '%' || c == ':';
  case CPP_PLUS:
    return c == '+';
  case CPP_MINUS:
    return c == '-' || c == '>';
  case CPP_DIV:
    return c == '/' || c == '*';
  case CPP_MOD:
  case CPP_COLON:
    return c == ':' || c == '>';
  case CPP_AND:
    return c == '&';
  case CPP_OR:
    return c == '|';
  case CPP_DEREF:
    return c == '*';
  case CPP_DOT:
    return c == '.' || c == '%' || b == CPP_NUMBER;
  case CPP_HASH:
    return c == '#' || c == '%';
  case CPP_NAME:
    // After "x", the number 12 would read as x12, and a string or character constant could take a
    // name such as L as its prefix.
    return (b == CPP_NUMBER && number_is_name_p(pfile, &token2->val.str)) || b == CPP_NAME || b == CPP_CHAR ||
           b == CPP_STRING;
  case CPP_NUMBER:
    // A preprocessing number also takes in letters, dots and a sign after an exponent: "1e"
    // followed by "+" would stay one token. The first number's text is not examined, so "1" before
    // "+" gets a space as well.
    return b == CPP_NUMBER || b == CPP_NAME || c == '.' || c == '+' || c == '-';
  case CPP_OTHER:
    // With empty text there is no first character to read below.
    if (token1->val.str.len == 0)
      return 0;
    return (token1->val.str.text[0] == '\\' && b == CPP_NAME) ||
           (CPP_OPTION(pfile, objc) && token1->val.str.text[0] == '@' && (b == CPP_NAME || b == CPP_STRING));
  case CPP_STRING:
  case CPP_WSTRING:
  case CPP_STRING16:
  case CPP_STRING32:
  case CPP_UTF8STRING:
    // With user-defined literals a name right after a string is read as its suffix. The same goes
    // for a literal that begins with a letter, such as L"b" after "a".
    return CPP_OPTION(pfile, user_literals) &&
           (b == CPP_NAME || (TOKEN_SPELL(token2) == SPELL_LITERAL && token2->val.str.len > 0 &&
                              is_idst(token2->val.str.text[0])));
  default:
    return 0;
  }
}

// Flags are compared whole, so two tokens that differ only in PREV_WHITE or in being a digraph are
// not equivalent.
int _cpp_equiv_tokens(const cpp_token *a, const cpp_token *b) {
  if (a->type != b->type || a->flags != b->flags)
    return 0;
  switch (TOKEN_SPELL(a)) {
  case SPELL_LITERAL:
    return a->val.str.len == b->val.str.len && !std::memcmp(a->val.str.text, b->val.str.text, a->val.str.len);
  case SPELL_IDENT:
    // Identifiers are compared by node pointer, not by text. The spelling must match too, so one
    // name written in two ways counts as different.
    return a->val.node.node == b->val.node.node && a->val.node.spelling == b->val.node.spelling;
  default:
    if (a->type == CPP_MACRO_ARG)
      return a->val.macro_arg.arg_no == b->val.macro_arg.arg_no &&
             a->val.macro_arg.spelling == b->val.macro_arg.spelling;
    // Paste operators also carry a token number, and equal types and flags alone would hide a
    // difference there.
    if (a->type == CPP_PASTE)
      return a->val.token_no == b->val.token_no;
    return 1;
  }
}

// Tells which member of val a token uses, so that code walking tokens reads the right one. The
// spelling class decides first; the type matters only for tokens that are neither identifiers nor
// literals.
cpp_token_fld_kind cpp_token_val_index(const cpp_token *tok) {
  switch (TOKEN_SPELL(tok)) {
  case SPELL_IDENT:
    return CPP_TOKEN_FLD_NODE;
  case SPELL_LITERAL:
    return CPP_TOKEN_FLD_STR;
  default:
    switch (tok->type) {
    case CPP_PASTE:
      return CPP_TOKEN_FLD_TOKEN_NO;
    case CPP_MACRO_ARG:
      return CPP_TOKEN_FLD_ARG_NO;
    case CPP_PADDING:
      return CPP_TOKEN_FLD_SOURCE;
    case CPP_PRAGMA:
      return CPP_TOKEN_FLD_PRAGMA;
    default:
      return CPP_TOKEN_FLD_NONE;
    }
  }
}
