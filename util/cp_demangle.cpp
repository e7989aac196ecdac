/*
 * Parses a mangled name by recursive descent into a tree of components and hands that tree to the
 * printer. d_demangle_callback classifies the name, sets up d_info and its storage, parses, and
 * prints only if parsing succeeded. All parsing functions share d_info: the cursor n, the
 * component pool, the table of substitution candidates and last_name, from which constructors take
 * their name. Failure travels upwards as a null pointer, so d_make_comp and d_add_substitution
 * accept null operands and pass the failure on. Pool size, nesting depth and a step budget bound
 * the work for any input.
 */
#include "util/cp_demangle.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

// Operators, sorted by code in byte order; searched by bisection.
const demangle_operator_info cplus_demangle_operators[] = {
    {"aN", "&=", 2, 2},
    {"aS", "=", 1, 2},
    {"aa", "&&", 2, 2},
    {"ad", "&", 1, 1},
    {"an", "&", 1, 2},
    {"at", "alignof ", 8, 1},
    {"az", "alignof ", 8, 1},
    {"cc", "const_cast", 10, 2},
    {"cl", "()", 2, 2},
    {"cm", ",", 1, 2},
    {"co", "~", 1, 1},
    {"dV", "/=", 2, 2},
    {"da", "delete[] ", 9, 1},
    {"dc", "dynamic_cast", 12, 2},
    {"de", "*", 1, 1},
    {"dl", "delete ", 7, 1},
    {"ds", ".*", 2, 2},
    {"dt", ".", 1, 2},
    {"dv", "/", 1, 2},
    {"eO", "^=", 2, 2},
    {"eo", "^", 1, 2},
    {"eq", "==", 2, 2},
    {"fL", "...", 3, 3},
    {"fR", "...", 3, 3},
    {"fl", "...", 3, 2},
    {"fr", "...", 3, 2},
    {"ge", ">=", 2, 2},
    {"gs", "::", 2, 1},
    {"gt", ">", 1, 2},
    {"ix", "[]", 2, 2},
    {"lS", "<<=", 3, 2},
    {"le", "<=", 2, 2},
    {"li", "operator\"\" ", 11, 1},
    {"ls", "<<", 2, 2},
    {"lt", "<", 1, 2},
    {"mI", "-=", 2, 2},
    {"mL", "*=", 2, 2},
    {"mi", "-", 1, 2},
    {"ml", "*", 1, 2},
    {"mm", "--", 2, 1},
    {"na", "new[]", 5, 3},
    {"ne", "!=", 2, 2},
    {"ng", "-", 1, 1},
    {"nt", "!", 1, 1},
    {"nw", "new", 3, 3},
    {"oR", "|=", 2, 2},
    {"oo", "||", 2, 2},
    {"or", "|", 1, 2},
    {"pL", "+=", 2, 2},
    {"pl", "+", 1, 2},
    {"pm", "->*", 3, 2},
    {"pp", "++", 2, 1},
    {"ps", "+", 1, 1},
    {"pt", "->", 2, 2},
    {"qu", "?", 1, 3},
    {"rM", "%=", 2, 2},
    {"rS", ">>=", 3, 2},
    {"rc", "reinterpret_cast", 16, 2},
    {"rm", "%", 1, 2},
    {"rs", ">>", 2, 2},
    {"sP", "sizeof...", 9, 1},
    {"sZ", "sizeof...", 9, 1},
    {"sc", "static_cast", 11, 2},
    {"st", "sizeof ", 7, 1},
    {"sz", "sizeof ", 7, 1},
    {"tr", "throw", 5, 0},
    {"tw", "throw ", 6, 1},
    {nullptr, nullptr, 0, 0},
};

namespace {

// Must equal the number of entries before the null one in cplus_demangle_operators, because
// d_operator_name bisects exactly this range.
constexpr int Operator_Count = 67;

// Deeper nesting than this is refused (a hostile name could otherwise
// exhaust the stack).
constexpr int Max_Recursion_Level = 1024;

// A parse that reads its input once takes a few steps per character; only
// the backtracking of conversion-operator types can repeat work, and each
// nested level of it could double the work of what it covers.
constexpr long Parse_Steps_Per_Char = 64;
// A flat allowance for short names: 20 characters get 64 * 20 + 4096 = 5376 steps.
constexpr long Parse_Steps_Base = 4096;

// Fills two neighbouring fields, the text and its length without the terminator: NL("int") gives
// "int" and 3.
#define NL(s) s, (sizeof(s) - 1)

} // namespace

// Entries 0 to 25 are found by type letter minus 'a', with null entries for letters that name no
// builtin type. Entries 26 to 32 belong to two-letter codes starting with D and are picked by
// number in cplus_demangle_type, so the order must not change. Each entry has a C++ name, a Java
// name and the way literals of the type are printed.
const demangle_builtin_type_info cplus_demangle_builtin_types[D_BUILTIN_TYPE_COUNT] = {
    {NL("signed char"), NL("signed char"), D_PRINT_DEFAULT},
    {NL("bool"), NL("boolean"), D_PRINT_BOOL},
    {NL("char"), NL("byte"), D_PRINT_DEFAULT},
    {NL("double"), NL("double"), D_PRINT_FLOAT},
    {NL("long double"), NL("long double"), D_PRINT_FLOAT},
    {NL("float"), NL("float"), D_PRINT_FLOAT},
    {NL("__float128"), NL("__float128"), D_PRINT_FLOAT},
    {NL("unsigned char"), NL("unsigned char"), D_PRINT_DEFAULT},
    {NL("int"), NL("int"), D_PRINT_INT},
    {NL("unsigned int"), NL("unsigned"), D_PRINT_UNSIGNED},
    {nullptr, 0, nullptr, 0, D_PRINT_DEFAULT},
    {NL("long"), NL("long"), D_PRINT_LONG},
    {NL("unsigned long"), NL("unsigned long"), D_PRINT_UNSIGNED_LONG},
    {NL("__int128"), NL("__int128"), D_PRINT_DEFAULT},
    {NL("unsigned __int128"), NL("unsigned __int128"), D_PRINT_DEFAULT},
    {nullptr, 0, nullptr, 0, D_PRINT_DEFAULT},
    {nullptr, 0, nullptr, 0, D_PRINT_DEFAULT},
    {nullptr, 0, nullptr, 0, D_PRINT_DEFAULT},
    {NL("short"), NL("short"), D_PRINT_DEFAULT},
    {NL("unsigned short"), NL("unsigned short"), D_PRINT_DEFAULT},
    {nullptr, 0, nullptr, 0, D_PRINT_DEFAULT},
    {NL("void"), NL("void"), D_PRINT_VOID},
    {NL("wchar_t"), NL("char"), D_PRINT_DEFAULT},
    {NL("long long"), NL("long"), D_PRINT_LONG_LONG},
    {NL("unsigned long long"), NL("unsigned long long"), D_PRINT_UNSIGNED_LONG_LONG},
    {NL("..."), NL("..."), D_PRINT_DEFAULT},
    {NL("decimal32"), NL("decimal32"), D_PRINT_DEFAULT},
    {NL("decimal64"), NL("decimal64"), D_PRINT_DEFAULT},
    {NL("decimal128"), NL("decimal128"), D_PRINT_DEFAULT},
    {NL("half"), NL("half"), D_PRINT_FLOAT},
    {NL("char16_t"), NL("char16_t"), D_PRINT_DEFAULT},
    {NL("char32_t"), NL("char32_t"), D_PRINT_DEFAULT},
    {NL("decltype(nullptr)"), NL("decltype(nullptr)"), D_PRINT_DEFAULT},
};

namespace {

// One standard abbreviation, "S" plus code, with a short and a full text. d_substitution picks
// between the two.
struct d_standard_sub_info {
  char code;
  const char *simple_expansion;
  int simple_len;
  const char *full_expansion;
  int full_len;
  // The name a following constructor or destructor takes, or null to leave last_name alone.
  const char *set_last_name;
  int set_last_name_len;
};

// The entry for 't' is a bare namespace, hence no last name. For "Ss" the short text is
// std::string, but a constructor is still called basic_string.
const d_standard_sub_info standard_subs[] = {
    {'t', NL("std"), NL("std"), nullptr, 0},
    {'a', NL("std::allocator"), NL("std::allocator"), NL("allocator")},
    {'b', NL("std::basic_string"), NL("std::basic_string"), NL("basic_string")},
    {'s', NL("std::string"), NL("std::basic_string<char, std::char_traits<char>, std::allocator<char> >"),
     NL("basic_string")},
    {'i', NL("std::istream"), NL("std::basic_istream<char, std::char_traits<char> >"), NL("basic_istream")},
    {'o', NL("std::ostream"), NL("std::basic_ostream<char, std::char_traits<char> >"), NL("basic_ostream")},
    {'d', NL("std::iostream"), NL("std::basic_iostream<char, std::char_traits<char> >"), NL("basic_iostream")},
};

#undef NL

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}

char d_peek_char(const d_info *di) {
  return *di->n;
}
// At the end of the text there is no next character to read, so NUL is returned again.
char d_peek_next_char(const d_info *di) {
  return di->n[0] == '\0' ? '\0' : di->n[1];
}
void d_advance(d_info *di, int i) {
  // Never past the terminating NUL.
  while (i-- > 0 && *di->n != '\0')
    ++di->n;
}
// Moves on only when the character matches. c must not be NUL, or the cursor would step over the
// end of the text.
bool d_check_char(d_info *di, char c) {
  if (*di->n == c) {
    ++di->n;
    return true;
  }
  return false;
}
// At the end it returns NUL without moving, so reading too far is harmless and shows up as an
// unknown code.
char d_next_char(d_info *di) {
  char c = *di->n;
  if (c != '\0')
    ++di->n;
  return c;
}
const char *d_str(const d_info *di) {
  return di->n;
}
// Characters left, which d_identifier and d_java_resource compare with a length taken from the
// name.
long remaining(const d_info *di) {
  return di->send - di->n;
}

// Counts one more step of work; false once the name has used up its
// budget (and from then on for every later step).
bool d_step(d_info *di) {
  // Once over the limit the counter stands still, so it cannot overflow and each later call fails
  // as well.
  if (di->steps > di->max_steps)
    return false;
  return ++di->steps <= di->max_steps;
}

// Counts one more production in progress; false when the nesting limit is
// reached or the work budget is used up.
struct recursion_guard {
  d_info *di;
  bool ok;
  // The depth is raised even when the guard refuses, and the destructor lowers it in both cases,
  // so the count stays balanced on every return path.
  explicit recursion_guard(d_info *d) : di(d), ok(++d->recursion_level <= Max_Recursion_Level && d_step(d)) {}
  ~recursion_guard() { --di->recursion_level; }
};

// Takes the next component from the pool. Components are not freed one by one; backtracking just
// lowers next_comp. Null means that the pool or the step budget is exhausted.
demangle_component *d_make_empty(d_info *di) {
  if (di->next_comp >= di->num_comps || !d_step(di))
    return nullptr;
  demangle_component *p = &di->comps[di->next_comp++];
  p->d_printing = 0;
  return p;
}

// Builds a component with two operands after checking that the ones its type needs are present.
// Since a null operand yields null, callers can nest parsing calls as arguments without testing
// each result.
demangle_component *d_make_comp(d_info *di, demangle_component_type type, demangle_component *left,
                                demangle_component *right) {
  switch (type) {
  case DEMANGLE_COMPONENT_QUAL_NAME:
  case DEMANGLE_COMPONENT_LOCAL_NAME:
  case DEMANGLE_COMPONENT_TYPED_NAME:
  case DEMANGLE_COMPONENT_TAGGED_NAME:
  case DEMANGLE_COMPONENT_TEMPLATE:
  case DEMANGLE_COMPONENT_CONSTRUCTION_VTABLE:
  case DEMANGLE_COMPONENT_VENDOR_TYPE_QUAL:
  case DEMANGLE_COMPONENT_PTRMEM_TYPE:
  case DEMANGLE_COMPONENT_UNARY:
  case DEMANGLE_COMPONENT_BINARY:
  case DEMANGLE_COMPONENT_BINARY_ARGS:
  case DEMANGLE_COMPONENT_TRINARY:
  case DEMANGLE_COMPONENT_TRINARY_ARG1:
  case DEMANGLE_COMPONENT_LITERAL:
  case DEMANGLE_COMPONENT_LITERAL_NEG:
  case DEMANGLE_COMPONENT_COMPOUND_NAME:
  case DEMANGLE_COMPONENT_VECTOR_TYPE:
  case DEMANGLE_COMPONENT_CLONE:
    // These types need both operands.
    if (left == nullptr || right == nullptr)
      return nullptr;
    break;
  case DEMANGLE_COMPONENT_VTABLE:
  case DEMANGLE_COMPONENT_VTT:
  case DEMANGLE_COMPONENT_TYPEINFO:
  case DEMANGLE_COMPONENT_TYPEINFO_NAME:
  case DEMANGLE_COMPONENT_TYPEINFO_FN:
  case DEMANGLE_COMPONENT_THUNK:
  case DEMANGLE_COMPONENT_VIRTUAL_THUNK:
  case DEMANGLE_COMPONENT_COVARIANT_THUNK:
  case DEMANGLE_COMPONENT_JAVA_CLASS:
  case DEMANGLE_COMPONENT_GUARD:
  case DEMANGLE_COMPONENT_TLS_INIT:
  case DEMANGLE_COMPONENT_TLS_WRAPPER:
  case DEMANGLE_COMPONENT_REFTEMP:
  case DEMANGLE_COMPONENT_HIDDEN_ALIAS:
  case DEMANGLE_COMPONENT_TRANSACTION_CLONE:
  case DEMANGLE_COMPONENT_NONTRANSACTION_CLONE:
  case DEMANGLE_COMPONENT_POINTER:
  case DEMANGLE_COMPONENT_REFERENCE:
  case DEMANGLE_COMPONENT_RVALUE_REFERENCE:
  case DEMANGLE_COMPONENT_COMPLEX:
  case DEMANGLE_COMPONENT_IMAGINARY:
  case DEMANGLE_COMPONENT_VENDOR_TYPE:
  case DEMANGLE_COMPONENT_CAST:
  case DEMANGLE_COMPONENT_CONVERSION:
  case DEMANGLE_COMPONENT_JAVA_RESOURCE:
  case DEMANGLE_COMPONENT_DECLTYPE:
  case DEMANGLE_COMPONENT_PACK_EXPANSION:
  case DEMANGLE_COMPONENT_GLOBAL_CONSTRUCTORS:
  case DEMANGLE_COMPONENT_GLOBAL_DESTRUCTORS:
  case DEMANGLE_COMPONENT_NULLARY:
  case DEMANGLE_COMPONENT_TRINARY_ARG2:
    // These need only the left one. The right one may be null, as for the third operand in
    // TRINARY_ARG2.
    if (left == nullptr)
      return nullptr;
    break;
  case DEMANGLE_COMPONENT_ARRAY_TYPE:
  case DEMANGLE_COMPONENT_INITIALIZER_LIST:
    // Here the left operand is optional: an array without a bound, or an initializer list without
    // a type.
    if (right == nullptr)
      return nullptr;
    break;
  case DEMANGLE_COMPONENT_FUNCTION_TYPE:
  case DEMANGLE_COMPONENT_RESTRICT:
  case DEMANGLE_COMPONENT_VOLATILE:
  case DEMANGLE_COMPONENT_CONST:
  case DEMANGLE_COMPONENT_RESTRICT_THIS:
  case DEMANGLE_COMPONENT_VOLATILE_THIS:
  case DEMANGLE_COMPONENT_CONST_THIS:
  case DEMANGLE_COMPONENT_REFERENCE_THIS:
  case DEMANGLE_COMPONENT_RVALUE_REFERENCE_THIS:
  case DEMANGLE_COMPONENT_ARGLIST:
  case DEMANGLE_COMPONENT_TEMPLATE_ARGLIST:
  case DEMANGLE_COMPONENT_TRANSACTION_SAFE:
  case DEMANGLE_COMPONENT_NOEXCEPT:
  case DEMANGLE_COMPONENT_THROW_SPEC:
    // No operand is required yet. Qualifiers are created before the thing they qualify is parsed,
    // and an empty list has a node without operands.
    break;
  default:
    // All other types have makers of their own that fill different members of the union.
    return nullptr;
  }
  demangle_component *p = d_make_empty(di);
  if (p != nullptr) {
    p->type = type;
    p->u.s_binary.left = left;
    p->u.s_binary.right = right;
  }
  return p;
}

// Stores the pointer, not a copy, so the text s must outlive the tree. An empty text is refused.
demangle_component *d_make_name(d_info *di, const char *s, int len) {
  demangle_component *p = d_make_empty(di);
  if (!cplus_demangle_fill_name(p, s, len))
    return nullptr;
  return p;
}

demangle_component *d_make_builtin_type(d_info *di, const demangle_builtin_type_info *type) {
  if (type == nullptr)
    return nullptr;
  demangle_component *p = d_make_empty(di);
  if (p != nullptr) {
    p->type = DEMANGLE_COMPONENT_BUILTIN_TYPE;
    p->u.s_builtin.type = type;
  }
  return p;
}

demangle_component *d_make_operator(d_info *di, const demangle_operator_info *op) {
  demangle_component *p = d_make_empty(di);
  if (p != nullptr) {
    p->type = DEMANGLE_COMPONENT_OPERATOR;
    p->u.s_operator.op = op;
  }
  return p;
}

demangle_component *d_make_extended_operator(d_info *di, int args, demangle_component *name) {
  demangle_component *p = d_make_empty(di);
  if (!cplus_demangle_fill_extended_operator(p, args, name))
    return nullptr;
  return p;
}

demangle_component *d_make_default_arg(d_info *di, demangle_component *sub, int num) {
  demangle_component *p = d_make_empty(di);
  if (p != nullptr) {
    p->type = DEMANGLE_COMPONENT_DEFAULT_ARG;
    p->u.s_unary_num.num = num;
    p->u.s_unary_num.sub = sub;
  }
  return p;
}

// Fails for a null name, which happens when no name preceded the constructor code.
demangle_component *d_make_ctor(d_info *di, wuj_v3_ctor_kinds kind, demangle_component *name) {
  demangle_component *p = d_make_empty(di);
  if (!cplus_demangle_fill_ctor(p, kind, name))
    return nullptr;
  return p;
}

demangle_component *d_make_dtor(d_info *di, wuj_v3_dtor_kinds kind, demangle_component *name) {
  demangle_component *p = d_make_empty(di);
  if (!cplus_demangle_fill_dtor(p, kind, name))
    return nullptr;
  return p;
}

demangle_component *d_make_number_comp(d_info *di, demangle_component_type type, long number) {
  demangle_component *p = d_make_empty(di);
  if (p != nullptr) {
    p->type = type;
    p->u.s_number.number = number;
  }
  return p;
}

demangle_component *d_make_character(d_info *di, int c) {
  demangle_component *p = d_make_empty(di);
  if (p != nullptr) {
    p->type = DEMANGLE_COMPONENT_CHARACTER;
    p->u.s_character.character = c;
  }
  return p;
}

demangle_component *d_make_sub(d_info *di, const char *name, int len) {
  demangle_component *p = d_make_empty(di);
  if (p != nullptr) {
    p->type = DEMANGLE_COMPONENT_SUB_STD;
    p->u.s_string.string = name;
    p->u.s_string.len = len;
  }
  return p;
}

// Appends a component that later "S" codes can refer to by position. It fails for null, so callers
// also use it to check the component they have just built.
bool d_add_substitution(d_info *di, demangle_component *dc) {
  if (dc == nullptr || di->next_sub >= di->num_subs)
    return false;
  di->subs[di->next_sub++] = dc;
  return true;
}

// ---------------------------------------------------------------- numbers

int d_number(d_info *di) {
  bool negative = false;
  char peek = d_peek_char(di);
  if (peek == 'n') {
    negative = true;
    d_advance(di, 1);
    peek = d_peek_char(di);
  }
  // Unsigned arithmetic lets an overlong run of digits wrap around without undefined behaviour;
  // callers check the range where it matters.
  unsigned ret = 0;
  while (is_digit(peek)) {
    ret = ret * 10 + static_cast<unsigned>(peek - '0');
    d_advance(di, 1);
    peek = d_peek_char(di);
  }
  int value = static_cast<int>(ret);
  // "n12" gives -12. Without digits the result is 0.
  return negative ? static_cast<int>(0u - ret) : value;
}

demangle_component *d_number_component(d_info *di) {
  return d_make_number_comp(di, DEMANGLE_COMPONENT_NUMBER, d_number(di));
}

// Reads a number closed by "_", where a lone "_" is the first value: "_" gives 0, "0_" gives 1 and
// "4_" gives 5. The result -1 means malformed.
int d_compact_number(d_info *di) {
  int num;
  if (d_peek_char(di) == '_')
    num = 0;
  else if (d_peek_char(di) == 'n')
    return -1;
  else {
    int n = d_number(di);
    // The largest int is refused because adding 1 would overflow.
    if (n < 0 || n == __INT_MAX__)
      return -1;
    num = n + 1;
  }
  if (!d_check_char(di, '_'))
    return -1;
  return num;
}

// Skips an optional discriminator such as "_3" or "__12_" and drops its value. The result only
// tells whether it was well formed; none at all is fine.
bool d_discriminator(d_info *di) {
  if (d_peek_char(di) != '_')
    return true;
  d_advance(di, 1);
  int num_underscores = 1;
  if (d_peek_char(di) == '_') {
    ++num_underscores;
    d_advance(di, 1);
  }
  int discrim = d_number(di);
  if (discrim < 0)
    return false;
  // After two underscores a number of 10 or more must be closed by another one, while "__5" stands
  // without.
  if (num_underscores > 1 && discrim >= 10) {
    if (d_peek_char(di) == '_')
      d_advance(di, 1);
    else
      return false;
  }
  return true;
}

// Skips the offset of a thunk and drops its numbers: "h16_" has one and "v0_n24_" has two. When c
// is NUL the kind letter is still unread and is taken from the text.
bool d_call_offset(d_info *di, char c) {
  if (c == '\0')
    c = d_next_char(di);
  if (c == 'h')
    d_number(di);
  else if (c == 'v') {
    d_number(di);
    if (!d_check_char(di, '_'))
      return false;
    d_number(di);
  } else
    return false;
  return d_check_char(di, '_');
}

// ---------------------------------------------------------------- forward

demangle_component *d_encoding(d_info *di, int top_level);
demangle_component *d_name(d_info *di);
demangle_component *d_unqualified_name(d_info *di);
demangle_component *d_source_name(d_info *di);
demangle_component *d_template_args(d_info *di);
demangle_component *d_template_param(d_info *di);
demangle_component *d_expression(d_info *di);
demangle_component *d_expr_primary(d_info *di);
demangle_component *d_bare_function_type(d_info *di, int has_return_type);
demangle_component *d_function_type(d_info *di);
demangle_component *d_parmlist(d_info *di);
demangle_component *d_substitution(d_info *di, int prefix);
demangle_component *d_operator_name(d_info *di);

// Follows the right side of qualified and local names down to the last name, which decides.
bool is_ctor_dtor_or_conversion(demangle_component *dc) {
  for (;;) {
    if (dc == nullptr)
      return false;
    switch (dc->type) {
    case DEMANGLE_COMPONENT_QUAL_NAME:
    case DEMANGLE_COMPONENT_LOCAL_NAME:
      dc = dc->u.s_binary.right;
      break;
    case DEMANGLE_COMPONENT_CTOR:
    case DEMANGLE_COMPONENT_DTOR:
    case DEMANGLE_COMPONENT_CONVERSION:
      return true;
    default:
      return false;
    }
  }
}

// A function template has a return type, also when it is named inside a
// local name (the entity after the function's encoding decides).
bool has_return_type(demangle_component *dc) {
  for (;;) {
    if (dc == nullptr)
      return false;
    // Constructors, destructors and conversion operators have no encoded return type even as
    // templates.
    if (dc->type == DEMANGLE_COMPONENT_TEMPLATE)
      return !is_ctor_dtor_or_conversion(dc->u.s_binary.left);
    if (dc->type == DEMANGLE_COMPONENT_LOCAL_NAME)
      dc = dc->u.s_binary.right;
    else if (dc->type == DEMANGLE_COMPONENT_DEFAULT_ARG)
      dc = dc->u.s_unary_num.sub;
    else if (is_fnqual_component_type(dc->type))
      dc = dc->u.s_binary.left;
    else
      return false;
  }
}

// ---------------------------------------------------------------- names

demangle_component *d_make_abi_tags(d_info *di, demangle_component *dc) {
  // d_source_name records each tag as the last name. Restoring the old value makes a later
  // constructor take the name of the class and not that of its tag.
  demangle_component *hold_last_name = di->last_name;
  while (d_peek_char(di) == 'B') {
    d_advance(di, 1);
    demangle_component *tag = d_source_name(di);
    dc = d_make_comp(di, DEMANGLE_COMPONENT_TAGGED_NAME, dc, tag);
  }
  di->last_name = hold_last_name;
  return dc;
}

demangle_component *d_identifier(d_info *di, int len) {
  const char *name = d_str(di);
  // Refuses a length that reaches beyond the text, such as "9foo".
  if (remaining(di) < len)
    return nullptr;
  d_advance(di, len);
  // In Java mode a "$" may follow the name without being counted in its length, so it is skipped
  // here.
  if ((di->options & DEMANGLE_OPT_JAVA) != 0 && d_peek_char(di) == '$')
    d_advance(di, 1);
  // The minimum of 10 keeps the two characters read after the prefix inside the name.
  // "_GLOBAL__N_1" matches: '_' and 'N' follow the 8 characters of the prefix.
  if (len >= 10 && std::memcmp(name, "_GLOBAL_", 8) == 0) {
    const char *s = name + 8;
    if ((*s == '.' || *s == '_' || *s == '$') && s[1] == 'N') {
      // Adjusts the size estimate by the difference between the mangled identifier and the text
      // shown instead.
      di->expansion -= len - static_cast<int>(sizeof "(anonymous namespace)");
      return d_make_name(di, "(anonymous namespace)", static_cast<int>(sizeof "(anonymous namespace)" - 1));
    }
  }
  return d_make_name(di, name, len);
}

// Reads a length followed by that many characters, as in "3foo". The result becomes last_name, so
// a failed read clears the name for constructors too.
demangle_component *d_source_name(d_info *di) {
  int len = d_number(di);
  if (len <= 0)
    return nullptr;
  demangle_component *ret = d_identifier(di, len);
  di->last_name = ret;
  return ret;
}

// The code holds only the kind; the name comes from last_name, the most recent class name read.
// Its length is added to the estimate because it will be printed a second time.
demangle_component *d_ctor_dtor_name(d_info *di) {
  if (di->last_name != nullptr) {
    if (di->last_name->type == DEMANGLE_COMPONENT_NAME)
      di->expansion += di->last_name->u.s_name.len;
    else if (di->last_name->type == DEMANGLE_COMPONENT_SUB_STD)
      di->expansion += di->last_name->u.s_string.len;
  }
  switch (d_peek_char(di)) {
  case 'C': {
    bool inheriting = false;
    // For "CI2" the cursor moves to the 'I', so that the digit is again the next character for the
    // switch below.
    if (d_peek_next_char(di) == 'I') {
      inheriting = true;
      d_advance(di, 1);
    }
    wuj_v3_ctor_kinds kind;
    switch (d_peek_next_char(di)) {
    case '1':
      kind = wuj_v3_complete_object_ctor;
      break;
    case '2':
      kind = wuj_v3_base_object_ctor;
      break;
    case '3':
      kind = wuj_v3_complete_object_allocating_ctor;
      break;
    case '4':
      kind = wuj_v3_unified_ctor;
      break;
    case '5':
      kind = wuj_v3_object_ctor_group;
      break;
    default:
      return nullptr;
    }
    d_advance(di, 2);
    // The type following an inheriting constructor is parsed only to move past it; its result is
    // not used.
    if (inheriting)
      cplus_demangle_type(di);
    return d_make_ctor(di, kind, di->last_name);
  }
  case 'D': {
    wuj_v3_dtor_kinds kind;
    switch (d_peek_next_char(di)) {
    case '0':
      kind = wuj_v3_deleting_dtor;
      break;
    case '1':
      kind = wuj_v3_complete_object_dtor;
      break;
    case '2':
      kind = wuj_v3_base_object_dtor;
      break;
    case '4':
      kind = wuj_v3_unified_dtor;
      break;
    case '5':
      kind = wuj_v3_object_dtor_group;
      break;
    default:
      return nullptr;
    }
    d_advance(di, 2);
    return d_make_dtor(di, kind, di->last_name);
  }
  default:
    return nullptr;
  }
}

// Parses "Ul", a parameter list, "E" and a number: "UlvE_" has number 0 and "UlvE0_" has number 1.
demangle_component *d_lambda(d_info *di) {
  if (!d_check_char(di, 'U') || !d_check_char(di, 'l'))
    return nullptr;
  demangle_component *tl = d_parmlist(di);
  if (tl == nullptr)
    return nullptr;
  if (!d_check_char(di, 'E'))
    return nullptr;
  int num = d_compact_number(di);
  if (num < 0)
    return nullptr;
  demangle_component *ret = d_make_empty(di);
  if (ret != nullptr) {
    ret->type = DEMANGLE_COMPONENT_LAMBDA;
    ret->u.s_unary_num.sub = tl;
    ret->u.s_unary_num.num = num;
  }
  // Enters the closure type as a candidate here, so that a later "S" code can refer to it.
  if (!d_add_substitution(di, ret))
    return nullptr;
  return ret;
}

// Parses "Ut" and a number, "Ut_" being 0 and "Ut0_" being 1, and enters the type as a candidate.
demangle_component *d_unnamed_type(d_info *di) {
  if (!d_check_char(di, 'U') || !d_check_char(di, 't'))
    return nullptr;
  int num = d_compact_number(di);
  if (num < 0)
    return nullptr;
  demangle_component *ret = d_make_number_comp(di, DEMANGLE_COMPONENT_UNNAMED_TYPE, num);
  if (!d_add_substitution(di, ret))
    return nullptr;
  return ret;
}

// Chooses by the first character: a digit starts a source name, a lower-case letter an operator,
// 'C' or 'D' a constructor or destructor, 'L' a source name with optional discriminator, and 'U' a
// lambda or unnamed type.
demangle_component *d_unqualified_name(d_info *di) {
  demangle_component *ret;
  char peek = d_peek_char(di);
  if (is_digit(peek))
    ret = d_source_name(di);
  else if (is_lower(peek)) {
    // An "on" prefix before the operator code carries no information for the output and is
    // skipped.
    if (peek == 'o' && d_peek_next_char(di) == 'n')
      d_advance(di, 2);
    ret = d_operator_name(di);
    if (ret != nullptr && ret->type == DEMANGLE_COMPONENT_OPERATOR) {
      // Replaces the two code letters in the estimate by the word operator and the symbol; sizeof
      // also counts the terminator.
      di->expansion += static_cast<int>(sizeof "operator") + ret->u.s_operator.op->len - 2;
      // A literal operator is followed by its suffix name, which becomes the operand of a unary
      // node.
      if (std::strcmp(ret->u.s_operator.op->code, "li") == 0)
        ret = d_make_comp(di, DEMANGLE_COMPONENT_UNARY, ret, d_source_name(di));
    }
  } else if (peek == 'C' || peek == 'D')
    ret = d_ctor_dtor_name(di);
  else if (peek == 'L') {
    d_advance(di, 1);
    ret = d_source_name(di);
    if (ret == nullptr)
      return nullptr;
    if (!d_discriminator(di))
      return nullptr;
  } else if (peek == 'U') {
    switch (d_peek_next_char(di)) {
    case 'l':
      ret = d_lambda(di);
      break;
    case 't':
      ret = d_unnamed_type(di);
      break;
    default:
      return nullptr;
    }
  } else
    return nullptr;
  // Tags may follow any of the forms above. If ret is null the tagged node fails as well.
  if (d_peek_char(di) == 'B')
    ret = d_make_abi_tags(di, ret);
  return ret;
}

demangle_component *d_operator_name(d_info *di) {
  // Both letters are consumed before they are known to be valid, so a failure here cannot be
  // retried at the same place.
  char c1 = d_next_char(di);
  char c2 = d_next_char(di);
  // A 'v' and a digit name a vendor operator: the digit is its operand count and a source name
  // follows.
  if (c1 == 'v' && is_digit(c2))
    return d_make_extended_operator(di, c2 - '0', d_source_name(di));
  if (c1 == 'c' && c2 == 'v') {
    int was_conversion = di->is_conversion;
    // "cv" in a name is a conversion operator, but inside an expression it is a cast. The flag
    // also tells cplus_demangle_type how to treat template arguments after a template parameter,
    // so it must be set before the type is read.
    di->is_conversion = !di->is_expression;
    demangle_component *type = cplus_demangle_type(di);
    demangle_component *res =
        d_make_comp(di, di->is_conversion ? DEMANGLE_COMPONENT_CONVERSION : DEMANGLE_COMPONENT_CAST, type, nullptr);
    // Restored only after d_make_comp has used it, since a conversion operator may sit inside the
    // type of another.
    di->is_conversion = was_conversion;
    return res;
  }
  // Bisection over the sorted table. For "pl" the entries 33, 50, 42, 46, 48 and 49 are compared,
  // and the last one matches.
  int low = 0, high = Operator_Count;
  for (;;) {
    int i = low + (high - low) / 2;
    const demangle_operator_info *p = cplus_demangle_operators + i;
    if (c1 == p->code[0] && c2 == p->code[1])
      return d_make_operator(di, p);
    if (c1 < p->code[0] || (c1 == p->code[0] && c2 < p->code[1]))
      high = i;
    else
      low = i + 1;
    // The range is empty, so the code is unknown.
    if (low == high)
      return nullptr;
  }
}

// Reads the pieces of a nested name up to, but not including, its "E". ret holds everything joined
// so far, so "1A1BE" becomes QUAL_NAME of A and B. The result is null when "E" comes before any
// piece.
demangle_component *d_prefix(d_info *di) {
  demangle_component *ret = nullptr;
  for (;;) {
    char peek = d_peek_char(di);
    if (peek == '\0')
      return nullptr;
    demangle_component_type comb_type = DEMANGLE_COMPONENT_QUAL_NAME;
    demangle_component *dc;
    if (peek == 'D') {
      char peek2 = d_peek_next_char(di);
      // "DT" and "Dt" start a decltype; any other 'D' here is a destructor.
      if (peek2 == 'T' || peek2 == 't')
        dc = cplus_demangle_type(di);
      else
        dc = d_unqualified_name(di);
    } else if (is_digit(peek) || is_lower(peek) || peek == 'C' || peek == 'U' || peek == 'L')
      dc = d_unqualified_name(di);
    else if (peek == 'S')
      dc = d_substitution(di, 1);
    else if (peek == 'I') {
      // Template arguments need a name in front of them. They are joined with TEMPLATE, not with
      // QUAL_NAME.
      if (ret == nullptr)
        return nullptr;
      comb_type = DEMANGLE_COMPONENT_TEMPLATE;
      dc = d_template_args(di);
    } else if (peek == 'T')
      dc = d_template_param(di);
    else if (peek == 'E')
      return ret;
    else if (peek == 'M') {
      // A lambda's initializer scope: nothing is shown.
      if (ret == nullptr)
        return nullptr;
      d_advance(di, 1);
      continue;
    } else
      return nullptr;

    if (ret == nullptr)
      ret = dc;
    else
      ret = d_make_comp(di, comb_type, ret, dc);

    // Enters each prefix as a candidate unless it ends in an "S" piece or is the whole name. For
    // "1A1B1CE" these are A and A::B; the full name is entered by cplus_demangle_type when it is
    // used as a type.
    if (peek != 'S' && d_peek_char(di) != 'E') {
      if (!d_add_substitution(di, ret))
        return nullptr;
    }
  }
}

demangle_component **d_cv_qualifiers(d_info *di, demangle_component **pret, int member_fn);
demangle_component *d_ref_qualifier(d_info *di, demangle_component *sub);

demangle_component *d_nested_name(d_info *di) {
  if (!d_check_char(di, 'N'))
    return nullptr;
  demangle_component *ret;
  // ret is the outermost qualifier and pret the slot where the name belongs. For "NK1A1fE" the
  // result is CONST_THIS around A::f. Without qualifiers pret points at ret itself.
  demangle_component **pret = d_cv_qualifiers(di, &ret, 1);
  if (pret == nullptr)
    return nullptr;
  // The ref-qualifier wraps the whole qualifier chain.
  demangle_component *rqual = nullptr;
  if (d_peek_char(di) == 'R' || d_peek_char(di) == 'O') {
    rqual = d_ref_qualifier(di, nullptr);
    if (rqual == nullptr)
      return nullptr;
  }
  *pret = d_prefix(di);
  if (*pret == nullptr)
    return nullptr;
  if (rqual != nullptr) {
    // The ref-qualifier was built without an operand because it stands before the name; now it
    // receives the whole chain.
    rqual->u.s_binary.left = ret;
    ret = rqual;
  }
  if (!d_check_char(di, 'E'))
    return nullptr;
  return ret;
}

// Parses something declared inside a function: "Z", the encoding of the function, "E" and then the
// entity. The function goes to the left and the entity to the right.
demangle_component *d_local_name(d_info *di) {
  if (!d_check_char(di, 'Z'))
    return nullptr;
  demangle_component *function = d_encoding(di, 0);
  if (function == nullptr)
    return nullptr;
  if (!d_check_char(di, 'E'))
    return nullptr;
  // An 's' stands for a string literal of the function. It has no name, so a fixed text is used.
  if (d_peek_char(di) == 's') {
    d_advance(di, 1);
    if (!d_discriminator(di))
      return nullptr;
    demangle_component *name = d_make_name(di, "string literal", static_cast<int>(sizeof "string literal" - 1));
    return d_make_comp(di, DEMANGLE_COMPONENT_LOCAL_NAME, function, name);
  }
  // -1 means that the entity is not inside a default argument. "d_" gives 0 and "d0_" gives 1.
  int num = -1;
  if (d_peek_char(di) == 'd') {
    d_advance(di, 1);
    num = d_compact_number(di);
    if (num < 0)
      return nullptr;
  }
  demangle_component *name = d_name(di);
  // Lambdas and unnamed types contain a number of their own, so no discriminator is looked for
  // after them.
  if (name != nullptr && name->type != DEMANGLE_COMPONENT_LAMBDA && name->type != DEMANGLE_COMPONENT_UNNAMED_TYPE) {
    if (!d_discriminator(di))
      return nullptr;
  }
  if (num >= 0)
    name = d_make_default_arg(di, name, num);
  return d_make_comp(di, DEMANGLE_COMPONENT_LOCAL_NAME, function, name);
}

// Entry point for all names. Nested, local and template names come back here, so the guard at the
// top limits their depth.
demangle_component *d_name(d_info *di) {
  recursion_guard guard(di);
  if (!guard.ok)
    return nullptr;
  char peek = d_peek_char(di);
  demangle_component *dc;
  switch (peek) {
  case 'N':
    return d_nested_name(di);
  case 'Z':
    return d_local_name(di);
  case 'U':
    return d_unqualified_name(di);
  case 'S': {
    bool subst;
    // "St" is a prefix with a name still to come, as in "St3foo" for std::foo; all other "S" codes
    // are complete on their own.
    if (d_peek_next_char(di) != 't') {
      dc = d_substitution(di, 0);
      subst = true;
    } else {
      d_advance(di, 2);
      // The order in which the two arguments are evaluated does not matter, because only
      // d_unqualified_name moves the cursor.
      dc = d_make_comp(di, DEMANGLE_COMPONENT_QUAL_NAME, d_make_name(di, "std", 3), d_unqualified_name(di));
      di->expansion += 3;
      subst = false;
    }
    if (d_peek_char(di) != 'I')
      return dc;
    // The template name itself is a candidate, separate from the name with its arguments. One that
    // came from an "S" code is not entered again.
    if (!subst) {
      if (!d_add_substitution(di, dc))
        return nullptr;
    }
    return d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, dc, d_template_args(di));
  }
  default:
    dc = d_unqualified_name(di);
    // For "1AIiE", A is entered before its arguments are parsed, so candidates inside them get
    // higher numbers. Changing that order would shift all later references.
    if (d_peek_char(di) == 'I') {
      if (!d_add_substitution(di, dc))
        return nullptr;
      dc = d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, dc, d_template_args(di));
    }
    return dc;
  }
}

// ---------------------------------------------------------------- special names

demangle_component *d_java_resource(d_info *di) {
  // The length counts the "_" behind it too. In "5_a$_b" the text is the 4 characters "a$_b",
  // which becomes a, '.' and b.
  int len = d_number(di);
  if (len <= 1)
    return nullptr;
  if (!d_check_char(di, '_'))
    return nullptr;
  --len;
  const char *str = d_str(di);
  if (remaining(di) < len)
    return nullptr;
  demangle_component *p = nullptr;
  while (len > 0) {
    demangle_component *next;
    int i;
    for (i = 0; i < len; ++i)
      if (str[i] == '$' || str[i] == '\0')
        break;
    // A "$" at the front starts an escape of two characters. Otherwise the i characters before the
    // next "$" form a plain name.
    if (i == 0) {
      if (str[0] == '\0')
        return nullptr;
      if (len < 2)
        return nullptr;
      switch (str[1]) {
      case 'S':
        next = d_make_character(di, '/');
        break;
      case '_':
        next = d_make_character(di, '.');
        break;
      case '$':
        next = d_make_character(di, '$');
        break;
      default:
        return nullptr;
      }
      str += 2;
      len -= 2;
      d_advance(di, 2);
    } else {
      next = d_make_name(di, str, i);
      str += i;
      len -= i;
      d_advance(di, i);
    }
    if (next == nullptr)
      return nullptr;
    // Joins the pieces to the left, so the first one ends up deepest in the tree.
    p = p == nullptr ? next : d_make_comp(di, DEMANGLE_COMPONENT_COMPOUND_NAME, p, next);
    if (p == nullptr)
      return nullptr;
  }
  return d_make_comp(di, DEMANGLE_COMPONENT_JAVA_RESOURCE, p, nullptr);
}

demangle_component *d_special_name(d_info *di) {
  // Every special name prints a descriptive phrase. 20 is a rough size for it, corrected below for
  // some kinds.
  di->expansion += 20;
  if (d_check_char(di, 'T')) {
    switch (d_next_char(di)) {
    case 'V':
      di->expansion -= 5;
      return d_make_comp(di, DEMANGLE_COMPONENT_VTABLE, cplus_demangle_type(di), nullptr);
    case 'T':
      di->expansion -= 10;
      return d_make_comp(di, DEMANGLE_COMPONENT_VTT, cplus_demangle_type(di), nullptr);
    case 'I':
      return d_make_comp(di, DEMANGLE_COMPONENT_TYPEINFO, cplus_demangle_type(di), nullptr);
    case 'S':
      return d_make_comp(di, DEMANGLE_COMPONENT_TYPEINFO_NAME, cplus_demangle_type(di), nullptr);
    case 'h':
      // The letter is already consumed and is passed on. The covariant case passes NUL, because
      // each of its two offsets starts with a letter of its own.
      if (!d_call_offset(di, 'h'))
        return nullptr;
      return d_make_comp(di, DEMANGLE_COMPONENT_THUNK, d_encoding(di, 0), nullptr);
    case 'v':
      if (!d_call_offset(di, 'v'))
        return nullptr;
      return d_make_comp(di, DEMANGLE_COMPONENT_VIRTUAL_THUNK, d_encoding(di, 0), nullptr);
    case 'c':
      if (!d_call_offset(di, '\0'))
        return nullptr;
      if (!d_call_offset(di, '\0'))
        return nullptr;
      return d_make_comp(di, DEMANGLE_COMPONENT_COVARIANT_THUNK, d_encoding(di, 0), nullptr);
    case 'C': {
      // The derived type comes first in the text but is stored on the right. The calls are
      // separate statements so that the text is read in this order.
      demangle_component *derived_type = cplus_demangle_type(di);
      int offset = d_number(di);
      if (offset < 0)
        return nullptr;
      if (!d_check_char(di, '_'))
        return nullptr;
      demangle_component *base_type = cplus_demangle_type(di);
      di->expansion += 5;
      return d_make_comp(di, DEMANGLE_COMPONENT_CONSTRUCTION_VTABLE, base_type, derived_type);
    }
    case 'F':
      return d_make_comp(di, DEMANGLE_COMPONENT_TYPEINFO_FN, cplus_demangle_type(di), nullptr);
    case 'J':
      return d_make_comp(di, DEMANGLE_COMPONENT_JAVA_CLASS, cplus_demangle_type(di), nullptr);
    case 'H':
      return d_make_comp(di, DEMANGLE_COMPONENT_TLS_INIT, d_name(di), nullptr);
    case 'W':
      return d_make_comp(di, DEMANGLE_COMPONENT_TLS_WRAPPER, d_name(di), nullptr);
    default:
      return nullptr;
    }
  }
  if (d_check_char(di, 'G')) {
    switch (d_next_char(di)) {
    case 'V':
      return d_make_comp(di, DEMANGLE_COMPONENT_GUARD, d_name(di), nullptr);
    case 'R': {
      // Read into a variable first: both calls move the cursor, and the evaluation order of
      // arguments is not fixed.
      demangle_component *name = d_name(di);
      return d_make_comp(di, DEMANGLE_COMPONENT_REFTEMP, name, d_number_component(di));
    }
    case 'A':
      return d_make_comp(di, DEMANGLE_COMPONENT_HIDDEN_ALIAS, d_encoding(di, 0), nullptr);
    case 'T':
      switch (d_next_char(di)) {
      case 'n':
        return d_make_comp(di, DEMANGLE_COMPONENT_NONTRANSACTION_CLONE, d_encoding(di, 0), nullptr);
      default:
        // Also the end of the text: nothing was consumed and the
        // encoding below fails.
        return d_make_comp(di, DEMANGLE_COMPONENT_TRANSACTION_CLONE, d_encoding(di, 0), nullptr);
      }
    case 'r':
      return d_java_resource(di);
    default:
      return nullptr;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- encodings

demangle_component *d_encoding(d_info *di, int top_level) {
  recursion_guard guard(di);
  if (!guard.ok)
    return nullptr;
  char peek = d_peek_char(di);
  // Names starting with 'G' or 'T' are not ordinary functions or objects, and no parameter list is
  // read after them here.
  if (peek == 'G' || peek == 'T')
    return d_special_name(di);
  demangle_component *dc = d_name(di);
  // Without parameters the parse stops after the name and leaves the rest unread.
  // d_demangle_callback therefore demands a fully read text only when parameters are wanted.
  if (dc != nullptr && top_level && (di->options & DEMANGLE_OPT_PARAMS) == 0) {
    // Without parameters the qualifiers of the object are not shown.
    while (dc->type == DEMANGLE_COMPONENT_RESTRICT_THIS || dc->type == DEMANGLE_COMPONENT_VOLATILE_THIS ||
           dc->type == DEMANGLE_COMPONENT_CONST_THIS || dc->type == DEMANGLE_COMPONENT_REFERENCE_THIS ||
           dc->type == DEMANGLE_COMPONENT_RVALUE_REFERENCE_THIS)
      dc = dc->u.s_binary.left;
    // In a local name the qualifiers hang on the entity at the right, so they are removed there.
    if (dc->type == DEMANGLE_COMPONENT_LOCAL_NAME) {
      demangle_component *dcr = dc->u.s_binary.right;
      while (dcr != nullptr && is_fnqual_component_type(dcr->type))
        dcr = dcr->u.s_binary.left;
      dc->u.s_binary.right = dcr;
    }
    return dc;
  }
  peek = d_peek_char(di);
  // Nothing after the name means an object and not a function. An "E" closes an enclosing local
  // name.
  if (dc == nullptr || peek == '\0' || peek == 'E')
    return dc;
  // In "_Z1fIiEvT_" the name is a template, so the "v" is read as return type and T_ as the only
  // parameter. For a plain "_Z1fv" the "v" already belongs to the parameters.
  return d_make_comp(di, DEMANGLE_COMPONENT_TYPED_NAME, dc, d_bare_function_type(di, has_return_type(dc)));
}

// Takes one suffix such as ".isra.0" and wraps the encoding in it. A further ".constprop.1" is
// left to the next round of the loop in cplus_demangle_mangled_name, which calls this only when at
// least two characters will be consumed.
demangle_component *d_clone_suffix(d_info *di, demangle_component *encoding) {
  const char *suffix = d_str(di);
  const char *pend = suffix;
  if (*pend == '.' && (is_lower(pend[1]) || pend[1] == '_')) {
    pend += 2;
    while (is_lower(*pend) || *pend == '_')
      ++pend;
  }
  while (*pend == '.' && is_digit(pend[1])) {
    pend += 2;
    while (is_digit(*pend))
      ++pend;
  }
  d_advance(di, static_cast<int>(pend - suffix));
  demangle_component *n = d_make_name(di, suffix, static_cast<int>(pend - suffix));
  return d_make_comp(di, DEMANGLE_COMPONENT_CLONE, encoding, n);
}

// ---------------------------------------------------------------- types

bool next_is_type_qual(d_info *di) {
  char peek = d_peek_char(di);
  if (peek == 'r' || peek == 'V' || peek == 'K')
    return true;
  // Only these four letters after 'D' are qualifiers. Others, as in "Da" or "DT", are types and
  // are left to cplus_demangle_type.
  if (peek == 'D') {
    peek = d_peek_next_char(di);
    if (peek == 'x' || peek == 'o' || peek == 'O' || peek == 'w')
      return true;
  }
  return false;
}

// Reads a chain of qualifiers into *pret; the result is the slot of the
// chain's innermost operand, or none on failure.
demangle_component **d_cv_qualifiers(d_info *di, demangle_component **pret, int member_fn) {
  // Remembers the first slot, so that the chain can be walked again after it is complete.
  demangle_component **pstart = pret;
  *pret = nullptr;
  char peek = d_peek_char(di);
  while (next_is_type_qual(di)) {
    demangle_component_type t;
    demangle_component *right = nullptr;
    // peek still holds the letter just passed and decides the kind below.
    d_advance(di, 1);
    if (peek == 'r') {
      t = member_fn ? DEMANGLE_COMPONENT_RESTRICT_THIS : DEMANGLE_COMPONENT_RESTRICT;
      di->expansion += static_cast<int>(sizeof "restrict");
    } else if (peek == 'V') {
      t = member_fn ? DEMANGLE_COMPONENT_VOLATILE_THIS : DEMANGLE_COMPONENT_VOLATILE;
      di->expansion += static_cast<int>(sizeof "volatile");
    } else if (peek == 'K') {
      t = member_fn ? DEMANGLE_COMPONENT_CONST_THIS : DEMANGLE_COMPONENT_CONST;
      di->expansion += static_cast<int>(sizeof "const");
    } else {
      peek = d_next_char(di);
      if (peek == 'x') {
        t = DEMANGLE_COMPONENT_TRANSACTION_SAFE;
        di->expansion += static_cast<int>(sizeof "transaction_safe");
      } else if (peek == 'o' || peek == 'O') {
        t = DEMANGLE_COMPONENT_NOEXCEPT;
        di->expansion += static_cast<int>(sizeof "noexcept");
        if (peek == 'O') {
          // "DO" carries an expression closed by "E", while "Do" stands alone.
          right = d_expression(di);
          if (right == nullptr)
            return nullptr;
          if (!d_check_char(di, 'E'))
            return nullptr;
        }
      } else { // 'w'
        t = DEMANGLE_COMPONENT_THROW_SPEC;
        right = d_parmlist(di);
        if (right == nullptr)
          return nullptr;
        if (!d_check_char(di, 'E'))
          return nullptr;
      }
    }
    *pret = d_make_comp(di, t, nullptr, right);
    if (*pret == nullptr)
      return nullptr;
    // The next qualifier goes into the left slot of this one, so "VKi" gives VOLATILE around CONST
    // around the still open slot.
    pret = &(*pret)->u.s_binary.left;
    peek = d_peek_char(di);
  }
  // Qualifiers in front of a function type apply to the object the function is called on, so each
  // one is changed to its THIS form. Other kinds in the chain stay as they are.
  if (!member_fn && peek == 'F') {
    while (pstart != pret) {
      switch ((*pstart)->type) {
      case DEMANGLE_COMPONENT_RESTRICT:
        (*pstart)->type = DEMANGLE_COMPONENT_RESTRICT_THIS;
        break;
      case DEMANGLE_COMPONENT_VOLATILE:
        (*pstart)->type = DEMANGLE_COMPONENT_VOLATILE_THIS;
        break;
      case DEMANGLE_COMPONENT_CONST:
        (*pstart)->type = DEMANGLE_COMPONENT_CONST_THIS;
        break;
      default:
        break;
      }
      pstart = &(*pstart)->u.s_binary.left;
    }
  }
  return pret;
}

// Without a qualifier sub is returned unchanged. sub may be null, as d_nested_name needs the node
// before it has the operand.
demangle_component *d_ref_qualifier(d_info *di, demangle_component *sub) {
  demangle_component *ret = sub;
  char peek = d_peek_char(di);
  if (peek == 'R' || peek == 'O') {
    demangle_component_type t;
    if (peek == 'R') {
      t = DEMANGLE_COMPONENT_REFERENCE_THIS;
      di->expansion += static_cast<int>(sizeof "&");
    } else {
      t = DEMANGLE_COMPONENT_RVALUE_REFERENCE_THIS;
      di->expansion += static_cast<int>(sizeof "&&");
    }
    d_advance(di, 1);
    ret = d_make_comp(di, t, ret, nullptr);
  }
  return ret;
}

demangle_component *d_function_type(d_info *di) {
  recursion_guard guard(di);
  if (!guard.ok)
    return nullptr;
  if (!d_check_char(di, 'F'))
    return nullptr;
  // An optional 'Y' is skipped and not recorded.
  if (d_peek_char(di) == 'Y')
    d_advance(di, 1);
  // A function type always has its return type in the text, unlike the name of a plain function.
  demangle_component *ret = d_bare_function_type(di, 1);
  // The qualifier stands behind the parameters but wraps the function type. cplus_demangle_type
  // moves it outside any cv-qualifiers.
  ret = d_ref_qualifier(di, ret);
  if (!d_check_char(di, 'E'))
    return nullptr;
  return ret;
}

// Builds a chain of ARGLIST nodes, each with one type on the left and the rest on the right. The
// ending character is left for the caller.
demangle_component *d_parmlist(d_info *di) {
  demangle_component *tl = nullptr;
  demangle_component **ptl = &tl;
  for (;;) {
    char peek = d_peek_char(di);
    if (peek == '\0' || peek == 'E' || peek == '.')
      break;
    // "RE" or "OE" is the ref-qualifier of the enclosing function type, not a reference parameter.
    if ((peek == 'R' || peek == 'O') && d_peek_next_char(di) == 'E')
      break;
    demangle_component *type = cplus_demangle_type(di);
    if (type == nullptr)
      return nullptr;
    *ptl = d_make_comp(di, DEMANGLE_COMPONENT_ARGLIST, type, nullptr);
    if (*ptl == nullptr)
      return nullptr;
    ptl = &(*ptl)->u.s_binary.right;
  }
  // Even an empty list has to be written as "v", so no type at all is an error.
  if (tl == nullptr)
    return nullptr;
  // A lone void parameter is an empty list.
  if (tl->u.s_binary.right == nullptr && tl->u.s_binary.left->type == DEMANGLE_COMPONENT_BUILTIN_TYPE &&
      tl->u.s_binary.left->u.s_builtin.type->print == D_PRINT_VOID) {
    // Takes back what parsing the void type had added. The node stays with a null operand, which
    // tells an empty list from a failure.
    di->expansion -= tl->u.s_binary.left->u.s_builtin.type->len;
    tl->u.s_binary.left = nullptr;
  }
  return tl;
}

demangle_component *d_bare_function_type(d_info *di, int has_return_type_) {
  // A 'J' says that a return type follows, whatever the caller assumed.
  if (d_peek_char(di) == 'J') {
    d_advance(di, 1);
    has_return_type_ = 1;
  }
  demangle_component *return_type = nullptr;
  if (has_return_type_) {
    return_type = cplus_demangle_type(di);
    if (return_type == nullptr)
      return nullptr;
  }
  demangle_component *tl = d_parmlist(di);
  if (tl == nullptr)
    return nullptr;
  return d_make_comp(di, DEMANGLE_COMPONENT_FUNCTION_TYPE, return_type, tl);
}

demangle_component *d_class_enum_type(d_info *di) {
  return d_name(di);
}

demangle_component *d_array_type(d_info *di) {
  if (!d_check_char(di, 'A'))
    return nullptr;
  demangle_component *dim;
  char peek = d_peek_char(di);
  // "A_i" has no bound, "A10_i" the bound 10, kept as text, and anything else is an expression
  // such as a template parameter.
  if (peek == '_')
    dim = nullptr;
  else if (is_digit(peek)) {
    const char *s = d_str(di);
    do {
      d_advance(di, 1);
      peek = d_peek_char(di);
    } while (is_digit(peek));
    dim = d_make_name(di, s, static_cast<int>(d_str(di) - s));
    if (dim == nullptr)
      return nullptr;
  } else {
    dim = d_expression(di);
    if (dim == nullptr)
      return nullptr;
  }
  if (!d_check_char(di, '_'))
    return nullptr;
  return d_make_comp(di, DEMANGLE_COMPONENT_ARRAY_TYPE, dim, cplus_demangle_type(di));
}

demangle_component *d_vector_type(d_info *di) {
  demangle_component *dim;
  char peek = d_peek_char(di);
  // In "Dv4_f" the text after "Dv" is a number, 4. An underscore in that place announces an
  // expression instead.
  if (peek == '_') {
    d_advance(di, 1);
    dim = d_expression(di);
  } else
    dim = d_number_component(di);
  if (dim == nullptr)
    return nullptr;
  if (!d_check_char(di, '_'))
    return nullptr;
  return d_make_comp(di, DEMANGLE_COMPONENT_VECTOR_TYPE, dim, cplus_demangle_type(di));
}

demangle_component *d_pointer_to_member_type(d_info *di) {
  if (!d_check_char(di, 'M'))
    return nullptr;
  // The class is read before the member type, in statements of their own to fix the order.
  demangle_component *cl = cplus_demangle_type(di);
  if (cl == nullptr)
    return nullptr;
  demangle_component *mem = cplus_demangle_type(di);
  if (mem == nullptr)
    return nullptr;
  return d_make_comp(di, DEMANGLE_COMPONENT_PTRMEM_TYPE, cl, mem);
}

demangle_component *d_template_param(d_info *di) {
  if (!d_check_char(di, 'T'))
    return nullptr;
  // "T_" is parameter 0 and "T0_" is parameter 1.
  int param = d_compact_number(di);
  if (param < 0)
    return nullptr;
  di->expansion += 1;
  return d_make_number_comp(di, DEMANGLE_COMPONENT_TEMPLATE_PARAM, param);
}

// Resolves an "S" code, either to an earlier candidate by number or to a standard abbreviation. A
// nonzero prefix says that the code stands inside a nested name.
demangle_component *d_substitution(d_info *di, int prefix) {
  if (!d_check_char(di, 'S'))
    return nullptr;
  char c = d_next_char(di);
  if (c == '_' || is_digit(c) || is_upper(c)) {
    // The number is in base 36 and shifted by one, since "S_" is entry 0: "S0_" is 1, "SA_" is 11
    // and "S10_" is 37.
    unsigned id = 0;
    if (c != '_') {
      do {
        unsigned new_id;
        if (is_digit(c))
          new_id = id * 36 + static_cast<unsigned>(c - '0');
        else if (is_upper(c))
          new_id = id * 36 + static_cast<unsigned>(c - 'A') + 10;
        else
          return nullptr;
        // Stops before the number can wrap around or exceed an int. The end of the text also
        // leaves the loop, because NUL is neither a digit nor a capital.
        if (new_id < id || new_id > 0x7fffffffu)
          return nullptr;
        id = new_id;
        c = d_next_char(di);
      } while (c != '_');
      ++id;
    }
    // Only entries made so far can be referred to, which keeps the lookup inside the table.
    if (id >= static_cast<unsigned>(di->next_sub))
      return nullptr;
    return di->subs[id];
  }
  bool verbose = (di->options & DEMANGLE_OPT_VERBOSE) != 0;
  // Before a constructor or destructor the full text is used, so that std::basic_string<...>
  // stands in front of basic_string.
  if (!verbose && prefix) {
    char peek = d_peek_char(di);
    if (peek == 'C' || peek == 'D')
      verbose = true;
  }
  for (const d_standard_sub_info &p : standard_subs) {
    if (c != p.code)
      continue;
    // Lets a constructor that follows find its name, which does not appear in the text.
    if (p.set_last_name != nullptr)
      di->last_name = d_make_sub(di, p.set_last_name, p.set_last_name_len);
    const char *s;
    int len;
    if (verbose) {
      s = p.full_expansion;
      len = p.full_len;
    } else {
      s = p.simple_expansion;
      len = p.simple_len;
    }
    di->expansion += len;
    demangle_component *dc = d_make_sub(di, s, len);
    // The tagged form is a new entity, so it becomes a candidate, unlike the plain abbreviation.
    if (d_peek_char(di) == 'B') {
      dc = d_make_abi_tags(di, dc);
      if (!d_add_substitution(di, dc))
        return nullptr;
    }
    return dc;
  }
  return nullptr;
}

// ---------------------------------------------------------------- template arguments

demangle_component *d_template_arg(d_info *di);

demangle_component *d_template_args_1(d_info *di) {
  if (d_peek_char(di) == 'E') {
    d_advance(di, 1);
    // An empty list is a node without operands, since null is reserved for failure.
    return d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE_ARGLIST, nullptr, nullptr);
  }
  demangle_component *al = nullptr;
  demangle_component **pal = &al;
  for (;;) {
    demangle_component *a = d_template_arg(di);
    if (a == nullptr)
      return nullptr;
    *pal = d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE_ARGLIST, a, nullptr);
    if (*pal == nullptr)
      return nullptr;
    // pal points at the open right slot of the last node, so arguments are appended in order
    // without walking the list.
    pal = &(*pal)->u.s_binary.right;
    if (d_peek_char(di) == 'E') {
      d_advance(di, 1);
      break;
    }
  }
  return al;
}

demangle_component *d_template_args(d_info *di) {
  if (d_peek_char(di) != 'I' && d_peek_char(di) != 'J')
    return nullptr;
  d_advance(di, 1);
  // The arguments contain names that change last_name. After "1AIiE" a constructor must still be
  // called A, so the old value is put back.
  demangle_component *hold_last_name = di->last_name;
  demangle_component *al = d_template_args_1(di);
  di->last_name = hold_last_name;
  return al;
}

demangle_component *d_template_arg(d_info *di) {
  recursion_guard guard(di);
  if (!guard.ok)
    return nullptr;
  // 'X' brackets an expression with "E", 'L' is a literal or an external name, and 'I' or 'J' is
  // an argument pack, parsed as a nested list. Everything else is a type.
  switch (d_peek_char(di)) {
  case 'X': {
    d_advance(di, 1);
    demangle_component *ret = d_expression(di);
    if (!d_check_char(di, 'E'))
      return nullptr;
    return ret;
  }
  case 'L':
    return d_expr_primary(di);
  case 'I':
  case 'J':
    return d_template_args(di);
  default:
    return cplus_demangle_type(di);
  }
}

// ---------------------------------------------------------------- expressions

demangle_component *d_exprlist(d_info *di, char terminator) {
  // An immediate terminator gives an empty node. In both cases the terminator is consumed here,
  // unlike in d_parmlist.
  if (d_peek_char(di) == terminator) {
    d_advance(di, 1);
    return d_make_comp(di, DEMANGLE_COMPONENT_ARGLIST, nullptr, nullptr);
  }
  demangle_component *list = nullptr;
  demangle_component **p = &list;
  for (;;) {
    demangle_component *arg = d_expression(di);
    if (arg == nullptr)
      return nullptr;
    *p = d_make_comp(di, DEMANGLE_COMPONENT_ARGLIST, arg, nullptr);
    if (*p == nullptr)
      return nullptr;
    p = &(*p)->u.s_binary.right;
    if (d_peek_char(di) == terminator) {
      d_advance(di, 1);
      break;
    }
  }
  return list;
}

bool op_is_new_cast(demangle_component *op) {
  const char *code = op->u.s_operator.op->code;
  // True for the codes sc, dc, cc and rc, the four named casts, whose first operand is a type.
  return code[1] == 'c' && (code[0] == 's' || code[0] == 'd' || code[0] == 'c' || code[0] == 'r');
}

// Parses one expression in prefix notation: the operator first, then as many operands as it takes.
// Callers outside the expression parser use d_expression, which sets the flag that d_operator_name
// reads.
demangle_component *d_expression_1(d_info *di) {
  recursion_guard guard(di);
  if (!guard.ok)
    return nullptr;
  char peek = d_peek_char(di);
  if (peek == 'L')
    return d_expr_primary(di);
  if (peek == 'T')
    return d_template_param(di);
  if (peek == 's' && d_peek_next_char(di) == 'r') {
    d_advance(di, 2);
    // Type and name are read in separate statements because both move the cursor.
    demangle_component *type = cplus_demangle_type(di);
    demangle_component *name = d_unqualified_name(di);
    if (d_peek_char(di) != 'I')
      return d_make_comp(di, DEMANGLE_COMPONENT_QUAL_NAME, type, name);
    return d_make_comp(di, DEMANGLE_COMPONENT_QUAL_NAME, type,
                       d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, name, d_template_args(di)));
  }
  if (peek == 's' && d_peek_next_char(di) == 'p') {
    d_advance(di, 2);
    return d_make_comp(di, DEMANGLE_COMPONENT_PACK_EXPANSION, d_expression_1(di), nullptr);
  }
  if (peek == 'f' && d_peek_next_char(di) == 'p') {
    // "fpT" gives 0, "fp_" gives 1 and "fp0_" gives 2, so 0 is kept for the form with 'T'.
    int index;
    d_advance(di, 2);
    if (d_peek_char(di) == 'T') {
      d_advance(di, 1);
      index = 0;
    } else {
      index = d_compact_number(di);
      if (index == __INT_MAX__ || index == -1)
        return nullptr;
      ++index;
    }
    return d_make_number_comp(di, DEMANGLE_COMPONENT_FUNCTION_PARAM, index);
  }
  if (is_digit(peek) || (peek == 'o' && d_peek_next_char(di) == 'n')) {
    if (peek == 'o')
      d_advance(di, 2);
    demangle_component *name = d_unqualified_name(di);
    if (name == nullptr)
      return nullptr;
    if (d_peek_char(di) == 'I')
      return d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, name, d_template_args(di));
    return name;
  }
  if ((peek == 'i' || peek == 't') && d_peek_next_char(di) == 'l') {
    d_advance(di, 2);
    demangle_component *type = nullptr;
    // With "tl" a type comes first; with "il" the list has none and the left operand stays null.
    if (peek == 't')
      type = cplus_demangle_type(di);
    if (d_peek_char(di) == '\0')
      return nullptr;
    return d_make_comp(di, DEMANGLE_COMPONENT_INITIALIZER_LIST, type, d_exprlist(di, 'E'));
  }

  // Everything else has to begin with an operator code, whose operand count selects the layout
  // below.
  demangle_component *op = d_operator_name(di);
  if (op == nullptr)
    return nullptr;
  if (op->type == DEMANGLE_COMPONENT_OPERATOR) {
    di->expansion += op->u.s_operator.op->len - 2;
    // The operand of this form of sizeof is a type, so it cannot take the general path, which
    // would read an expression.
    if (std::strcmp(op->u.s_operator.op->code, "st") == 0)
      return d_make_comp(di, DEMANGLE_COMPONENT_UNARY, op, cplus_demangle_type(di));
  }
  int args;
  switch (op->type) {
  case DEMANGLE_COMPONENT_OPERATOR:
    args = op->u.s_operator.op->args;
    break;
  case DEMANGLE_COMPONENT_EXTENDED_OPERATOR:
    args = op->u.s_extended_operator.args;
    break;
  case DEMANGLE_COMPONENT_CAST:
    // A cast takes one operand after its type, which d_operator_name has already read.
    args = 1;
    break;
  default:
    return nullptr;
  }
  switch (args) {
  case 0:
    return d_make_comp(di, DEMANGLE_COMPONENT_NULLARY, op, nullptr);
  case 1: {
    demangle_component *operand;
    bool suffix = false;
    if (op->type == DEMANGLE_COMPONENT_OPERATOR) {
      const char *code = op->u.s_operator.op->code;
      // Covers "pp" and "mm". "pp_" is the prefix form and plain "pp" the suffix form.
      if ((code[0] == 'p' || code[0] == 'm') && code[1] == code[0])
        // "_" marks the prefix form.
        suffix = !d_check_char(di, '_');
    }
    // An underscore after the type of a cast starts a list of values closed by "E".
    if (op->type == DEMANGLE_COMPONENT_CAST && d_check_char(di, '_'))
      operand = d_exprlist(di, 'E');
    else if (op->type == DEMANGLE_COMPONENT_OPERATOR && std::strcmp(op->u.s_operator.op->code, "sP") == 0) {
      // The operand is a list of template arguments without a leading 'I', ended by its "E".
      operand = d_template_args_1(di);
    } else
      operand = d_expression_1(di);
    // The suffix form is marked by a pair that holds the same operand twice. The tree thereby
    // shares a node.
    if (suffix)
      operand = d_make_comp(di, DEMANGLE_COMPONENT_BINARY_ARGS, operand, operand);
    return d_make_comp(di, DEMANGLE_COMPONENT_UNARY, op, operand);
  }
  case 2: {
    if (op->type != DEMANGLE_COMPONENT_OPERATOR)
      return nullptr;
    const char *code = op->u.s_operator.op->code;
    demangle_component *left;
    // What the first operand is depends on the operator: a type for a named cast, another operator
    // for the fold codes, an expression otherwise.
    if (op_is_new_cast(op))
      left = cplus_demangle_type(di);
    else if (code[0] == 'f')
      left = d_operator_name(di);
    else
      left = d_expression_1(di);
    demangle_component *right;
    // A call has any number of arguments up to "E". Member access through "dt" or "pt" is followed
    // by a name, perhaps with template arguments.
    if (std::strcmp(code, "cl") == 0)
      right = d_exprlist(di, 'E');
    else if (std::strcmp(code, "dt") == 0 || std::strcmp(code, "pt") == 0) {
      right = d_unqualified_name(di);
      if (d_peek_char(di) == 'I')
        right = d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, right, d_template_args(di));
    } else
      right = d_expression_1(di);
    // The tree only has two operand slots per node, so the operands are paired first: BINARY holds
    // the operator and BINARY_ARGS the two sides.
    return d_make_comp(di, DEMANGLE_COMPONENT_BINARY, op,
                       d_make_comp(di, DEMANGLE_COMPONENT_BINARY_ARGS, left, right));
  }
  case 3: {
    if (op->type != DEMANGLE_COMPONENT_OPERATOR)
      return nullptr;
    const char *code = op->u.s_operator.op->code;
    demangle_component *first, *second, *third;
    if (std::strcmp(code, "qu") == 0) {
      first = d_expression_1(di);
      second = d_expression_1(di);
      third = d_expression_1(di);
      // Only the third operand is tested by hand. d_make_comp rejects a null first or second one,
      // but TRINARY_ARG2 accepts a missing right side.
      if (third == nullptr)
        return nullptr;
    } else if (code[0] == 'f') {
      // A fold with an initial value: the folded operator first, then the two operands.
      first = d_operator_name(di);
      second = d_expression_1(di);
      third = d_expression_1(di);
      if (third == nullptr)
        return nullptr;
    } else if (code[0] == 'n') {
      if (code[1] != 'w' && code[1] != 'a')
        return nullptr;
      // Placement arguments up to "_" come first, then the allocated type, then the initializer.
      first = d_exprlist(di, '_');
      second = cplus_demangle_type(di);
      if (d_peek_char(di) == 'E') {
        d_advance(di, 1);
        // A direct "E" means no initializer, which is the reason why TRINARY_ARG2 allows null.
        third = nullptr;
      } else if (d_peek_char(di) == 'p' && d_peek_next_char(di) == 'i') {
        d_advance(di, 2);
        third = d_exprlist(di, 'E');
      } else if (d_peek_char(di) == 'i' && d_peek_next_char(di) == 'l')
        third = d_expression_1(di);
      else
        return nullptr;
    } else
      return nullptr;
    return d_make_comp(
        di, DEMANGLE_COMPONENT_TRINARY, op,
        d_make_comp(di, DEMANGLE_COMPONENT_TRINARY_ARG1, first,
                    d_make_comp(di, DEMANGLE_COMPONENT_TRINARY_ARG2, second, third)));
  }
  default:
    return nullptr;
  }
}

demangle_component *d_expression(d_info *di) {
  // The old value is put back so that a name containing an expression is read as a name again
  // afterwards.
  int was_expression = di->is_expression;
  di->is_expression = 1;
  demangle_component *ret = d_expression_1(di);
  di->is_expression = was_expression;
  return ret;
}

demangle_component *d_expr_primary(d_info *di) {
  if (!d_check_char(di, 'L'))
    return nullptr;
  demangle_component *ret;
  // "L_Z1fE" is a reference to an external name. A value such as "Li5E" starts with its type.
  if (d_peek_char(di) == '_' || d_peek_char(di) == 'Z')
    ret = cplus_demangle_mangled_name(di, 0);
  else {
    demangle_component *type = cplus_demangle_type(di);
    if (type == nullptr)
      return nullptr;
    // Literals of these types can be printed without the type name, so its length is taken off the
    // estimate again.
    if (type->type == DEMANGLE_COMPONENT_BUILTIN_TYPE && type->u.s_builtin.type->print != D_PRINT_DEFAULT)
      di->expansion -= type->u.s_builtin.type->len;
    demangle_component_type t = DEMANGLE_COMPONENT_LITERAL;
    // "Lin5E" is a negative 5: the sign is kept in the node type and the digits without it.
    if (d_peek_char(di) == 'n') {
      t = DEMANGLE_COMPONENT_LITERAL_NEG;
      d_advance(di, 1);
    }
    const char *s = d_str(di);
    // The value is kept as raw text up to "E" and its digits are not checked. An empty value fails
    // in d_make_name.
    while (d_peek_char(di) != 'E') {
      if (d_peek_char(di) == '\0')
        return nullptr;
      d_advance(di, 1);
    }
    ret = d_make_comp(di, t, type, d_make_name(di, s, static_cast<int>(d_str(di) - s)));
  }
  if (!d_check_char(di, 'E'))
    return nullptr;
  return ret;
}

// ---------------------------------------------------------------- ctor/dtor queries

bool is_ctor_or_dtor(const char *mangled, wuj_v3_ctor_kinds *ctor_kind, wuj_v3_dtor_kinds *dtor_kind);

} // namespace

// The kinds that qualify a function and not a type; has_return_type and d_encoding look through
// them at the function name.
bool is_fnqual_component_type(demangle_component_type type) {
  switch (type) {
  case DEMANGLE_COMPONENT_RESTRICT_THIS:
  case DEMANGLE_COMPONENT_VOLATILE_THIS:
  case DEMANGLE_COMPONENT_CONST_THIS:
  case DEMANGLE_COMPONENT_REFERENCE_THIS:
  case DEMANGLE_COMPONENT_RVALUE_REFERENCE_THIS:
  case DEMANGLE_COMPONENT_TRANSACTION_SAFE:
  case DEMANGLE_COMPONENT_NOEXCEPT:
  case DEMANGLE_COMPONENT_THROW_SPEC:
    return true;
  default:
    return false;
  }
}

// Parses one type and enters it as a candidate where later codes may refer to it. Compound types
// call this function for their parts first, so inner types get lower numbers than the types built
// from them.
demangle_component *cplus_demangle_type(d_info *di) {
  recursion_guard guard(di);
  if (!guard.ok)
    return nullptr;
  demangle_component *ret;

  if (next_is_type_qual(di)) {
    demangle_component *chain;
    // chain is the outermost qualifier and pret the open slot of the innermost one, filled below
    // with the qualified type.
    demangle_component **pret = d_cv_qualifiers(di, &chain, 0);
    if (pret == nullptr)
      return nullptr;
    if (d_peek_char(di) == 'F')
      *pret = d_function_type(di);
    else
      *pret = cplus_demangle_type(di);
    if (*pret == nullptr)
      return nullptr;
    if ((*pret)->type == DEMANGLE_COMPONENT_RVALUE_REFERENCE_THIS ||
        (*pret)->type == DEMANGLE_COMPONENT_REFERENCE_THIS) {
      // A function type's trailing ref-qualifier moves outside the
      // cv-qualifiers, so that they print in the right order.
      demangle_component *rq = *pret;
      *pret = rq->u.s_binary.left;
      rq->u.s_binary.left = chain;
      chain = rq;
    }
    // The complete chain counts as one candidate: "VKi" adds a single entry and none for the "Ki"
    // inside it.
    if (!d_add_substitution(di, chain))
      return nullptr;
    return chain;
  }

  // Cleared for builtin types and for codes that merely repeat an entry, since neither gets a
  // number of its own.
  bool can_subst = true;
  char peek = d_peek_char(di);
  switch (peek) {
  case 'a':
  case 'b':
  case 'c':
  case 'd':
  case 'e':
  case 'f':
  case 'g':
  case 'h':
  case 'i':
  case 'j':
  case 'l':
  case 'm':
  case 'n':
  case 'o':
  case 's':
  case 't':
  case 'v':
  case 'w':
  case 'x':
  case 'y':
  case 'z':
    // The case labels leave out the letters whose table entries are null.
    ret = d_make_builtin_type(di, &cplus_demangle_builtin_types[peek - 'a']);
    if (ret != nullptr)
      di->expansion += ret->u.s_builtin.type->len;
    can_subst = false;
    d_advance(di, 1);
    break;
  case 'u':
    d_advance(di, 1);
    ret = d_make_comp(di, DEMANGLE_COMPONENT_VENDOR_TYPE, d_source_name(di), nullptr);
    break;
  case 'F':
    ret = d_function_type(di);
    break;
  case '0':
  case '1':
  case '2':
  case '3':
  case '4':
  case '5':
  case '6':
  case '7':
  case '8':
  case '9':
  case 'N':
  case 'Z':
    ret = d_class_enum_type(di);
    break;
  case 'A':
    ret = d_array_type(di);
    break;
  case 'M':
    ret = d_pointer_to_member_type(di);
    break;
  case 'T':
    ret = d_template_param(di);
    if (d_peek_char(di) == 'I') {
      // A template template parameter with arguments. Inside a
      // conversion operator's type the arguments may belong to the
      // operator instead; keep them only when another list follows.
      if (!di->is_conversion) {
        // The bare parameter is a candidate of its own and must be entered before its arguments.
        if (!d_add_substitution(di, ret))
          return nullptr;
        ret = d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, ret, d_template_args(di));
      } else {
        // These four values are all that has to be undone: d_template_args restores last_name
        // itself, and the pool is cut back through next_comp. The step count is deliberately
        // absent, so repeated attempts still use up the budget.
        const char *checkpoint_n = di->n;
        int checkpoint_next_comp = di->next_comp;
        int checkpoint_next_sub = di->next_sub;
        int checkpoint_expansion = di->expansion;
        demangle_component *args = d_template_args(di);
        if (d_peek_char(di) == 'I') {
          if (!d_add_substitution(di, ret))
            return nullptr;
          ret = d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, ret, args);
        } else {
          // The arguments belong to the operator. They are given back to the text, and d_prefix or
          // d_name reads them again.
          di->n = checkpoint_n;
          di->next_comp = checkpoint_next_comp;
          di->next_sub = checkpoint_next_sub;
          di->expansion = checkpoint_expansion;
        }
      }
    }
    break;
  case 'S': {
    char peek_next = d_peek_next_char(di);
    // A digit, a capital or "_" refers to an earlier candidate. Lower-case codes such as "Ss" or
    // "St" go through d_name.
    if (is_digit(peek_next) || peek_next == '_' || is_upper(peek_next)) {
      ret = d_substitution(di, 0);
      // With arguments the result is a new type and is entered; a bare reference is not entered
      // twice.
      if (d_peek_char(di) == 'I')
        ret = d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, ret, d_template_args(di));
      else
        can_subst = false;
    } else {
      ret = d_class_enum_type(di);
      // A lone abbreviation like "Ss" gets no entry, while "St3foo" comes back as a qualified name
      // and does.
      if (ret != nullptr && ret->type == DEMANGLE_COMPONENT_SUB_STD)
        can_subst = false;
    }
    break;
  }
  case 'O':
    d_advance(di, 1);
    ret = d_make_comp(di, DEMANGLE_COMPONENT_RVALUE_REFERENCE, cplus_demangle_type(di), nullptr);
    break;
  case 'P':
    d_advance(di, 1);
    ret = d_make_comp(di, DEMANGLE_COMPONENT_POINTER, cplus_demangle_type(di), nullptr);
    break;
  case 'R':
    d_advance(di, 1);
    ret = d_make_comp(di, DEMANGLE_COMPONENT_REFERENCE, cplus_demangle_type(di), nullptr);
    break;
  case 'C':
    d_advance(di, 1);
    ret = d_make_comp(di, DEMANGLE_COMPONENT_COMPLEX, cplus_demangle_type(di), nullptr);
    break;
  case 'G':
    d_advance(di, 1);
    ret = d_make_comp(di, DEMANGLE_COMPONENT_IMAGINARY, cplus_demangle_type(di), nullptr);
    break;
  case 'U':
    d_advance(di, 1);
    // The qualifier name comes first in the text but is stored on the right, with the qualified
    // type on the left.
    ret = d_source_name(di);
    if (d_peek_char(di) == 'I')
      ret = d_make_comp(di, DEMANGLE_COMPONENT_TEMPLATE, ret, d_template_args(di));
    ret = d_make_comp(di, DEMANGLE_COMPONENT_VENDOR_TYPE_QUAL, cplus_demangle_type(di), ret);
    break;
  case 'D':
    // The two-letter codes are mostly builtin, so entering is off by default and is switched on
    // for decltype, pack expansions and vectors.
    can_subst = false;
    d_advance(di, 1);
    peek = d_next_char(di);
    switch (peek) {
    case 'T':
    case 't':
      ret = d_make_comp(di, DEMANGLE_COMPONENT_DECLTYPE, d_expression(di), nullptr);
      // The expression must be closed by "E"; otherwise the result is dropped and the type fails.
      if (ret != nullptr && d_next_char(di) != 'E')
        ret = nullptr;
      can_subst = true;
      break;
    case 'p':
      ret = d_make_comp(di, DEMANGLE_COMPONENT_PACK_EXPANSION, cplus_demangle_type(di), nullptr);
      can_subst = true;
      break;
    case 'a':
      ret = d_make_name(di, "auto", 4);
      break;
    case 'c':
      ret = d_make_name(di, "decltype(auto)", 14);
      break;
    case 'f':
      // The numbers here and below are positions behind the 26 letter entries of the builtin
      // table.
      ret = d_make_builtin_type(di, &cplus_demangle_builtin_types[26]);
      break;
    case 'd':
      ret = d_make_builtin_type(di, &cplus_demangle_builtin_types[27]);
      break;
    case 'e':
      ret = d_make_builtin_type(di, &cplus_demangle_builtin_types[28]);
      break;
    case 'h':
      ret = d_make_builtin_type(di, &cplus_demangle_builtin_types[29]);
      break;
    case 's':
      ret = d_make_builtin_type(di, &cplus_demangle_builtin_types[30]);
      break;
    case 'i':
      ret = d_make_builtin_type(di, &cplus_demangle_builtin_types[31]);
      break;
    case 'n':
      ret = d_make_builtin_type(di, &cplus_demangle_builtin_types[32]);
      break;
    case 'F': {
      ret = d_make_empty(di);
      if (ret == nullptr)
        return nullptr;
      ret->type = DEMANGLE_COMPONENT_FIXED_TYPE;
      ret->u.s_fixed.accum = is_digit(d_peek_char(di)) ? 1 : 0;
      // The numbers around the type are read only to move past them. Whether the first one exists
      // is all that is kept.
      if (ret->u.s_fixed.accum)
        d_number(di);
      ret->u.s_fixed.length = cplus_demangle_type(di);
      if (ret->u.s_fixed.length == nullptr)
        return nullptr;
      d_number(di);
      peek = d_next_char(di);
      ret->u.s_fixed.sat = peek == 's' ? 1 : 0;
      break;
    }
    case 'v':
      ret = d_vector_type(di);
      can_subst = true;
      break;
    default:
      return nullptr;
    }
    break;
  default:
    return nullptr;
  }
  if (can_subst) {
    // Also catches a null ret from any branch above, since a null component is refused.
    if (!d_add_substitution(di, ret))
      return nullptr;
  }
  return ret;
}

demangle_component *cplus_demangle_mangled_name(d_info *di, int top_level) {
  // Below top level old compilers wrote "Z" without the "_".
  if (!d_check_char(di, '_') && top_level)
    return nullptr;
  if (!d_check_char(di, 'Z'))
    return nullptr;
  demangle_component *p = d_encoding(di, top_level);
  // Suffixes are read only when the whole text is parsed; without parameters the name may end
  // before them. Several suffixes nest, the first one innermost.
  if (top_level && (di->options & DEMANGLE_OPT_PARAMS) != 0) {
    while (p != nullptr && d_peek_char(di) == '.' &&
           (is_lower(d_peek_next_char(di)) || d_peek_next_char(di) == '_' || is_digit(d_peek_next_char(di))))
      p = d_clone_suffix(di, p);
  }
  return p;
}

void cplus_demangle_init_info(const char *mangled, int options, std::size_t len, d_info *di) {
  // Prepares a parse but leaves the two arrays null. parse_storage::setup must run before any
  // parsing function, since the limits set here assume arrays of those sizes.
  di->s = mangled;
  di->send = mangled + len;
  di->options = options;
  di->n = mangled;
  // Room for two components per character and one candidate per character. A name that needs more
  // fails to parse instead of writing past the arrays.
  di->num_comps = static_cast<int>(2 * len);
  di->next_comp = 0;
  di->comps = nullptr;
  di->num_subs = static_cast<int>(len);
  di->next_sub = 0;
  di->subs = nullptr;
  di->last_name = nullptr;
  di->expansion = 0;
  di->is_expression = 0;
  di->is_conversion = 0;
  di->recursion_level = 0;
  di->steps = 0;
  di->max_steps = d_parse_step_budget(len);
}

// A name of 100 characters gets 64 * 100 + 4096 = 10496 steps.
long d_parse_step_budget(std::size_t len) {
  return Parse_Steps_Per_Char * static_cast<long>(len) + Parse_Steps_Base;
}

int cplus_demangle_fill_name(demangle_component *p, const char *s, int len) {
  // p may be null because the makers pass the result of d_make_empty on unchecked. The return
  // value 0 then covers pool exhaustion and bad input alike.
  if (p == nullptr || s == nullptr || len == 0)
    return 0;
  p->d_printing = 0;
  p->type = DEMANGLE_COMPONENT_NAME;
  p->u.s_name.s = s;
  p->u.s_name.len = len;
  return 1;
}

int cplus_demangle_fill_extended_operator(demangle_component *p, int args, demangle_component *name) {
  if (p == nullptr || args < 0 || name == nullptr)
    return 0;
  p->d_printing = 0;
  p->type = DEMANGLE_COMPONENT_EXTENDED_OPERATOR;
  p->u.s_extended_operator.args = args;
  p->u.s_extended_operator.name = name;
  return 1;
}

int cplus_demangle_fill_ctor(demangle_component *p, wuj_v3_ctor_kinds kind, demangle_component *name) {
  // Accepts kinds from the first to the last enumerator named here, so a new kind has to lie
  // between them.
  if (p == nullptr || name == nullptr || static_cast<int>(kind) < wuj_v3_complete_object_ctor ||
      static_cast<int>(kind) > wuj_v3_object_ctor_group)
    return 0;
  p->d_printing = 0;
  p->type = DEMANGLE_COMPONENT_CTOR;
  p->u.s_ctor.kind = kind;
  p->u.s_ctor.name = name;
  return 1;
}

int cplus_demangle_fill_dtor(demangle_component *p, wuj_v3_dtor_kinds kind, demangle_component *name) {
  if (p == nullptr || name == nullptr || static_cast<int>(kind) < wuj_v3_deleting_dtor ||
      static_cast<int>(kind) > wuj_v3_object_dtor_group)
    return 0;
  p->d_printing = 0;
  p->type = DEMANGLE_COMPONENT_DTOR;
  p->u.s_dtor.kind = kind;
  p->u.s_dtor.name = name;
  return 1;
}

namespace {

// The pool and the table of one call; heap storage so that long names do
// not use up the stack.
struct parse_storage {
  demangle_component *comps = nullptr;
  demangle_component **subs = nullptr;
  // At least one element is allocated, so the arrays are valid even for an empty name. The nothrow
  // form turns lack of memory into a false result instead of an exception.
  bool setup(d_info *di) {
    comps = new (std::nothrow) demangle_component[di->num_comps > 0 ? di->num_comps : 1];
    subs = new (std::nothrow) demangle_component *[di->num_subs > 0 ? di->num_subs : 1];
    di->comps = comps;
    di->subs = subs;
    return comps != nullptr && subs != nullptr;
  }
  // Frees whatever was allocated, also after a setup that got only one of the arrays. The tree
  // lives in comps, so it must be printed before this object goes away.
  ~parse_storage() {
    delete[] comps;
    delete[] subs;
  }
};

enum class name_class { mangled, global_ctor, global_dtor, type, none };

name_class classify(const char *mangled, int options) {
  // The tests go from left to right and stop at the first mismatch, so a short name is not read
  // past its terminator.
  if (mangled[0] == '_' && mangled[1] == 'Z')
    return name_class::mangled;
  // For "_GLOBAL__I_x" the separator is at 8, the kind at 9 and "_" at 10, so the name proper
  // starts at 11.
  if (std::strncmp(mangled, "_GLOBAL_", 8) == 0 &&
      (mangled[8] == '.' || mangled[8] == '_' || mangled[8] == '$') && (mangled[9] == 'D' || mangled[9] == 'I') &&
      mangled[10] == '_')
    return mangled[9] == 'I' ? name_class::global_ctor : name_class::global_dtor;
  // Almost any text could be a type, so this comes last and only when the caller asked for types.
  if ((options & DEMANGLE_OPT_TYPES) != 0)
    return name_class::type;
  return name_class::none;
}

// Gathers the printed pieces into one heap text. len leaves out the terminator and alc is the full
// size of buf.
struct growable_collector {
  char *buf = nullptr;
  std::size_t len = 0;
  std::size_t alc = 0;
  int allocation_failure = 0;
};

void collect(const char *s, std::size_t l, void *opaque) {
  auto *g = static_cast<growable_collector *>(opaque);
  if (g->allocation_failure)
    return;
  // One byte more for the terminator. Doubling starts at 2: after "int" the size is 4, and 5 more
  // characters need 9 and give 16.
  std::size_t need = g->len + l + 1;
  if (need > g->alc) {
    std::size_t n = g->alc == 0 ? 2 : g->alc;
    while (n < need)
      n *= 2;
    char *nb = static_cast<char *>(std::realloc(g->buf, n));
    if (nb == nullptr) {
      // A failed realloc leaves the old block alive, so it is freed here. The flag makes later
      // pieces do nothing, and d_demangle reads it afterwards.
      std::free(g->buf);
      g->buf = nullptr;
      g->len = 0;
      g->alc = 0;
      g->allocation_failure = 1;
      return;
    }
    g->buf = nb;
    g->alc = n;
  }
  std::memcpy(g->buf + g->len, s, l);
  g->len += l;
  g->buf[g->len] = '\0';
}

bool is_ctor_or_dtor(const char *mangled, wuj_v3_ctor_kinds *ctor_kind, wuj_v3_dtor_kinds *dtor_kind) {
  *ctor_kind = static_cast<wuj_v3_ctor_kinds>(0);
  *dtor_kind = static_cast<wuj_v3_dtor_kinds>(0);
  // Parses without printing and inspects the tree. Both kinds start at 0, so the one that does not
  // apply stays 0 for the caller.
  d_info di;
  cplus_demangle_init_info(mangled, DEMANGLE_OPT_V3, std::strlen(mangled), &di);
  parse_storage storage;
  if (!storage.setup(&di))
    return false;
  demangle_component *dc = cplus_demangle_mangled_name(&di, 1);
  // Descends to the innermost name: left through types and template arguments, right through
  // qualifiers. "_ZN1AC1Ev" goes from TYPED_NAME over QUAL_NAME to CTOR.
  while (dc != nullptr) {
    switch (dc->type) {
    case DEMANGLE_COMPONENT_TYPED_NAME:
    case DEMANGLE_COMPONENT_TEMPLATE:
      dc = dc->u.s_binary.left;
      break;
    case DEMANGLE_COMPONENT_QUAL_NAME:
    case DEMANGLE_COMPONENT_LOCAL_NAME:
      dc = dc->u.s_binary.right;
      break;
    case DEMANGLE_COMPONENT_CTOR:
      *ctor_kind = dc->u.s_ctor.kind;
      return true;
    case DEMANGLE_COMPONENT_DTOR:
      *dtor_kind = dc->u.s_dtor.kind;
      return true;
    default:
      return false;
    }
  }
  return false;
}

} // namespace

// Returns 0 when the name is unknown, cannot be parsed or memory is short, without having called
// callback in any of these cases. Otherwise the result is that of the printer.
int d_demangle_callback(const char *mangled, int options, demangle_callbackref callback, void *opaque) {
  if (mangled == nullptr)
    return 0;
  name_class kind = classify(mangled, options);
  if (kind == name_class::none)
    return 0;
  d_info di;
  cplus_demangle_init_info(mangled, options, std::strlen(mangled), &di);
  parse_storage storage;
  if (!storage.setup(&di))
    return 0;
  demangle_component *dc;
  switch (kind) {
  case name_class::mangled:
    dc = cplus_demangle_mangled_name(&di, 1);
    break;
  case name_class::type:
    dc = cplus_demangle_type(&di);
    break;
  default: {
    // Skips "_GLOBAL_", the separator, the kind letter and "_", which are 8 + 3 characters.
    d_advance(&di, 11);
    demangle_component *inner;
    if (d_peek_char(&di) == '_' && d_peek_next_char(&di) == 'Z') {
      d_advance(&di, 2);
      // Parsed as not being at top level, so parameters are read whether or not the options ask
      // for them.
      inner = d_encoding(&di, 0);
    } else {
      // What follows is not a mangled name, so the rest of the text is shown as it stands.
      inner = d_make_name(&di, d_str(&di), static_cast<int>(std::strlen(d_str(&di))));
    }
    dc = d_make_comp(&di,
                     kind == name_class::global_ctor ? DEMANGLE_COMPONENT_GLOBAL_CONSTRUCTORS
                                                     : DEMANGLE_COMPONENT_GLOBAL_DESTRUCTORS,
                     inner, nullptr);
    // Counts the whole text as read, so that the test for leftovers below does not reject it.
    di.n = di.send;
    break;
  }
  }
  // Leftover characters mean the name was not understood completely, so no partial result is
  // given.
  if ((options & DEMANGLE_OPT_PARAMS) != 0 && d_peek_char(&di) != '\0')
    dc = nullptr;
  if (dc == nullptr)
    return 0;
  return cplus_demangle_print_callback(options, dc, callback, opaque);
}

// Collects the output in a heap text that the caller frees with free. A null result is explained
// by *palc: 0 when the name could not be demangled, 1 when memory ran out.
char *d_demangle(const char *mangled, int options, std::size_t *palc) {
  growable_collector g;
  int status = d_demangle_callback(mangled, options, collect, &g);
  if (status == 0) {
    // The printer may have delivered some pieces before it failed; they are thrown away.
    std::free(g.buf);
    *palc = 0;
    return nullptr;
  }
  *palc = g.allocation_failure ? 1 : g.alc;
  if (g.buf == nullptr && !g.allocation_failure) {
    // An empty text still is a text.
    g.buf = static_cast<char *>(std::malloc(2));
    if (g.buf == nullptr) {
      *palc = 1;
      return nullptr;
    }
    g.buf[0] = '\0';
    *palc = 2;
  }
  return g.buf;
}

// Drops the size, so a null result does not tell an unknown name from a lack of memory.
char *cplus_demangle_v3(const char *mangled, int options) {
  std::size_t alc;
  return d_demangle(mangled, options, &alc);
}

int cplus_demangle_v3_callback(const char *mangled, int options, demangle_callbackref callback, void *opaque) {
  return d_demangle_callback(mangled, options, callback, opaque);
}

char *java_demangle_v3(const char *mangled) {
  std::size_t alc;
  return d_demangle(mangled, DEMANGLE_OPT_JAVA | DEMANGLE_OPT_PARAMS | DEMANGLE_OPT_RET_POSTFIX, &alc);
}

int java_demangle_v3_callback(const char *mangled, demangle_callbackref callback, void *opaque) {
  return d_demangle_callback(mangled, DEMANGLE_OPT_JAVA | DEMANGLE_OPT_PARAMS | DEMANGLE_OPT_RET_POSTFIX, callback,
                             opaque);
}

// Gives the kind of constructor, or 0. A destructor parses well too, but leaves ctor_kind at 0 and
// so also gives 0.
int is_wuj_v3_mangled_ctor(const char *name) {
  wuj_v3_ctor_kinds ctor_kind;
  wuj_v3_dtor_kinds dtor_kind;
  if (!is_ctor_or_dtor(name, &ctor_kind, &dtor_kind))
    return 0;
  return ctor_kind;
}

// The counterpart for destructors: a constructor leaves dtor_kind at 0.
int is_wuj_v3_mangled_dtor(const char *name) {
  wuj_v3_ctor_kinds ctor_kind;
  wuj_v3_dtor_kinds dtor_kind;
  if (!is_ctor_or_dtor(name, &ctor_kind, &dtor_kind))
    return 0;
  return dtor_kind;
}
