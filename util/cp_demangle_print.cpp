// The printer of demangled names: places the parts of C++ declarators,
// resolves template parameters, expands packs, collapses references and
// writes expressions, literals and special names. Text leaves through the
// callback in pieces of at most 255 characters.

#include "util/cp_demangle.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Bounds against hostile names: nesting of printing, total output and
// the work of one print call (the counting walk, every component printed
// and every step of the searches along lists), however often
// substitutions make the walks revisit shared parts of the tree. Each
// bound is reached in a few milliseconds, far beyond any real name.
constexpr int Max_Print_Depth = 2048;
constexpr unsigned long Max_Pieces = 1024; // 1024 pieces of 255: about 256 KiB
// This is 1048576 steps, and one counter covers the counting walk and the printing together. A
// tree that is expensive to count therefore leaves less for printing.
constexpr long Max_Steps = 1L << 20;
// This and the next constant cap the two arrays that cplus_demangle_print_callback allocates. A
// name that needs more slots is not cut short: d_save_scope finds the array full and the whole
// print fails.
constexpr int Max_Scopes = 1 << 12;
constexpr long Max_Copy_Templates = 1L << 16;

// One link in the chain of templates whose arguments are in scope, innermost first. The nodes are
// locals of the printing functions or slots of copy_templates. A local node must be unlinked
// before its function returns, or dpi->templates would point into a dead frame.
struct d_print_template {
  d_print_template *next;
  const demangle_component *template_decl;
};

// A modifier whose text is still to be placed, such as a pointer, a qualifier or the name being
// declared. The nodes are locals linked innermost first. Whoever writes the text early sets
// printed, so that the function that pushed the node does not write it again. The templates field
// keeps the scope from the time of the push, because the text may be written while another scope
// is active.
struct d_print_mod {
  d_print_mod *next;
  demangle_component *mod;
  int printed;
  d_print_template *templates;
};

// The chain of components being printed at this moment, one node per active d_print_comp call.
// d_print_reference walks it to find out whether it is already inside the parameter it is about to
// resolve.
struct d_component_stack {
  const demangle_component *dc;
  const d_component_stack *parent;
};

// The template chain that was in force when a reference to a template parameter was first printed.
// The container is that parameter's node and is matched by address, not by content.
struct d_saved_scope {
  const demangle_component *container;
  d_print_template *templates;
};

// The state of one print call. The buffer holds 255 characters plus the terminator. last_char
// outlives a flush, so spacing decisions still work at the start of a new piece. is_lambda_arg is
// a nesting counter, not a flag. pack_index picks the element of a pack to print, and a negative
// value means the whole pack.
struct d_print_info {
  char buf[256];
  std::size_t len;
  char last_char;
  demangle_callbackref callback;
  void *opaque;
  d_print_template *templates;
  struct d_print_mod *modifiers;
  int demangle_failure;
  int is_lambda_arg;
  int pack_index;
  unsigned long flush_count;
  const d_component_stack *component_stack;
  d_saved_scope *saved_scopes;
  int next_saved_scope;
  int num_saved_scopes;
  d_print_template *copy_templates;
  int next_copy_template;
  int num_copy_templates;
  const demangle_component *current_template;
  int depth;
  long steps;
};

using dc_t = demangle_component;

// Valid just for components that store their data in u.s_binary. Names, numbers, constructors and
// others keep different members in the same union, which is why the tree walks below handle those
// types before they fall through to left and right.
dc_t *d_left(const dc_t *dc) {
  return dc->u.s_binary.left;
}
dc_t *d_right(const dc_t *dc) {
  return dc->u.s_binary.right;
}

// The failure is sticky: nothing in the printer clears it. Text that has already gone through the
// callback is not taken back, so the caller has to rely on the return value.
void d_print_error(d_print_info *dpi) {
  dpi->demangle_failure = 1;
}

bool d_print_saw_error(const d_print_info *dpi) {
  return dpi->demangle_failure != 0;
}

// Counts one step of work; true (with a failure recorded) once the call
// has used up its budget.
bool over_budget(d_print_info *dpi) {
  // The counter goes up before the test, so step 1048576 still passes and the next one fails.
  // Loops that call this in their condition stop early with a partial result, which does no harm
  // because the recorded failure voids the whole print.
  if (++dpi->steps > Max_Steps) {
    d_print_error(dpi);
    return true;
  }
  return false;
}

void d_print_flush(d_print_info *dpi) {
  // The length is at most 255 here, so the terminator fits in the last byte. A flush with an empty
  // buffer still calls the callback, with length 0.
  dpi->buf[dpi->len] = '\0';
  dpi->callback(dpi->buf, dpi->len, dpi->opaque);
  dpi->len = 0;
  ++dpi->flush_count;
}

void d_append_char(d_print_info *dpi, char c) {
  // The flush happens just before the 256th character is stored, not right after the 255th. Once
  // the piece limit is reached the character is dropped and the failure recorded, with the buffer
  // left full.
  if (dpi->len == sizeof(dpi->buf) - 1) {
    if (dpi->flush_count >= Max_Pieces) {
      d_print_error(dpi);
      return;
    }
    d_print_flush(dpi);
  }
  dpi->buf[dpi->len++] = c;
  dpi->last_char = c;
}

void d_append_buffer(d_print_info *dpi, const char *s, std::size_t l) {
  for (std::size_t i = 0; i < l; ++i)
    d_append_char(dpi, s[i]);
}

void d_append_string(d_print_info *dpi, const char *s) {
  d_append_buffer(dpi, s, std::strlen(s));
}

void d_append_num(d_print_info *dpi, long l) {
  // A 64-bit long needs at most 20 characters with its sign, so 32 bytes hold it and the
  // terminator.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld", l);
  d_append_string(dpi, buf);
}

// Callers use this to keep tokens apart, for example to write a space between two angle brackets
// or to leave one out after an opening parenthesis.
char d_last_char(const d_print_info *dpi) {
  return dpi->last_char;
}

// ---------------------------------------------------------------- counting

void d_count_templates_scopes(d_print_info *dpi, long *num_templates, long *num_scopes, const dc_t *dc, int depth) {
  // This walk prints nothing. It counts the templates and the references to template parameters so
  // that the two scope arrays can be allocated before printing starts. A subtree shared through
  // substitutions is counted each time it is reached, as it may also be printed more than once.
  if (dc == nullptr || d_print_saw_error(dpi))
    return;
  if (depth > Max_Print_Depth || over_budget(dpi)) {
    d_print_error(dpi);
    return;
  }
  switch (dc->type) {
  case DEMANGLE_COMPONENT_NAME:
  case DEMANGLE_COMPONENT_TEMPLATE_PARAM:
  case DEMANGLE_COMPONENT_FUNCTION_PARAM:
  case DEMANGLE_COMPONENT_SUB_STD:
  case DEMANGLE_COMPONENT_BUILTIN_TYPE:
  case DEMANGLE_COMPONENT_OPERATOR:
  case DEMANGLE_COMPONENT_CHARACTER:
  case DEMANGLE_COMPONENT_NUMBER:
  case DEMANGLE_COMPONENT_UNNAMED_TYPE:
    // These types have no child components. Going on to the left and right at the end would read
    // other union members as pointers.
    return;
  case DEMANGLE_COMPONENT_TEMPLATE:
    ++*num_templates;
    break;
  case DEMANGLE_COMPONENT_REFERENCE:
  case DEMANGLE_COMPONENT_RVALUE_REFERENCE:
    // d_print_reference saves a scope for exactly this shape, a reference directly to a template
    // parameter, so other references need no slot.
    if (d_left(dc) != nullptr && d_left(dc)->type == DEMANGLE_COMPONENT_TEMPLATE_PARAM)
      ++*num_scopes;
    break;
  case DEMANGLE_COMPONENT_CTOR:
    d_count_templates_scopes(dpi, num_templates, num_scopes, dc->u.s_ctor.name, depth + 1);
    return;
  case DEMANGLE_COMPONENT_DTOR:
    d_count_templates_scopes(dpi, num_templates, num_scopes, dc->u.s_dtor.name, depth + 1);
    return;
  case DEMANGLE_COMPONENT_EXTENDED_OPERATOR:
    d_count_templates_scopes(dpi, num_templates, num_scopes, dc->u.s_extended_operator.name, depth + 1);
    return;
  case DEMANGLE_COMPONENT_FIXED_TYPE:
    d_count_templates_scopes(dpi, num_templates, num_scopes, dc->u.s_fixed.length, depth + 1);
    return;
  case DEMANGLE_COMPONENT_LAMBDA:
  case DEMANGLE_COMPONENT_DEFAULT_ARG:
    d_count_templates_scopes(dpi, num_templates, num_scopes, dc->u.s_unary_num.sub, depth + 1);
    return;
  default:
    break;
  }
  d_count_templates_scopes(dpi, num_templates, num_scopes, d_left(dc), depth + 1);
  d_count_templates_scopes(dpi, num_templates, num_scopes, d_right(dc), depth + 1);
}

// ---------------------------------------------------------------- templates

dc_t *d_index_template_argument(d_print_info *dpi, dc_t *args, int i) {
  // A negative index asks for the whole list. d_maybe_print_fold_expression sets pack_index to -1
  // to get this, because a fold shows its pack unexpanded.
  if (i < 0)
    return args;
  dc_t *a;
  // Walks the list while counting i down. With elements A, B, C and i = 1, the first round lowers
  // i to 0, the second stops at B and B is returned. With i = 3 the list ends first, a is null and
  // so is the result.
  for (a = args; a != nullptr; a = d_right(a)) {
    if (a->type != DEMANGLE_COMPONENT_TEMPLATE_ARGLIST || over_budget(dpi))
      return nullptr;
    if (i <= 0)
      break;
    --i;
  }
  if (i != 0 || a == nullptr)
    return nullptr;
  return d_left(a);
}

// Resolves a parameter number against the innermost template in scope, whose right child is its
// argument list. With no template in scope it records a failure itself. An index out of range just
// gives null, and the caller decides whether that is an error. The result may itself be an
// argument list, when the parameter is a pack.
dc_t *d_lookup_template_argument(d_print_info *dpi, const dc_t *dc) {
  if (dpi->templates == nullptr) {
    d_print_error(dpi);
    return nullptr;
  }
  long n = dc->u.s_number.number;
  // The range is checked before the cast to int, since a long that does not fit could turn into
  // some other, valid-looking index.
  if (n < 0 || n > __INT_MAX__)
    return nullptr;
  return d_index_template_argument(dpi, d_right(dpi->templates->template_decl), static_cast<int>(n));
}

// Searches depth first, left before right, for the first template parameter that is bound to an
// argument list, and returns that list. The pack found first sets the number of repetitions of the
// entire pattern. Null means that no pack was found or that the search failed.
dc_t *d_find_pack(d_print_info *dpi, const dc_t *dc, int depth) {
  if (dc == nullptr)
    return nullptr;
  if (depth > Max_Print_Depth || over_budget(dpi)) {
    d_print_error(dpi);
    return nullptr;
  }
  switch (dc->type) {
  case DEMANGLE_COMPONENT_TEMPLATE_PARAM: {
    dc_t *a = d_lookup_template_argument(dpi, dc);
    if (a != nullptr && a->type == DEMANGLE_COMPONENT_TEMPLATE_ARGLIST)
      return a;
    return nullptr;
  }
  case DEMANGLE_COMPONENT_PACK_EXPANSION:
  case DEMANGLE_COMPONENT_LAMBDA:
  case DEMANGLE_COMPONENT_NAME:
  case DEMANGLE_COMPONENT_TAGGED_NAME:
  case DEMANGLE_COMPONENT_OPERATOR:
  case DEMANGLE_COMPONENT_BUILTIN_TYPE:
  case DEMANGLE_COMPONENT_SUB_STD:
  case DEMANGLE_COMPONENT_CHARACTER:
  case DEMANGLE_COMPONENT_FUNCTION_PARAM:
  case DEMANGLE_COMPONENT_UNNAMED_TYPE:
  case DEMANGLE_COMPONENT_FIXED_TYPE:
  case DEMANGLE_COMPONENT_DEFAULT_ARG:
  case DEMANGLE_COMPONENT_NUMBER:
    // The search stops here for two reasons. A nested pack expansion repeats over its own pack,
    // which must not drive the outer one, and several of the other types hold no left and right
    // children at all.
    return nullptr;
  case DEMANGLE_COMPONENT_EXTENDED_OPERATOR:
    return d_find_pack(dpi, dc->u.s_extended_operator.name, depth + 1);
  case DEMANGLE_COMPONENT_CTOR:
    return d_find_pack(dpi, dc->u.s_ctor.name, depth + 1);
  case DEMANGLE_COMPONENT_DTOR:
    return d_find_pack(dpi, dc->u.s_dtor.name, depth + 1);
  default: {
    dc_t *a = d_find_pack(dpi, d_left(dc), depth + 1);
    if (a != nullptr)
      return a;
    return d_find_pack(dpi, d_right(dc), depth + 1);
  }
  }
}

// Counts list nodes that have an element. A node with a null left child ends the count, so an
// empty pack, stored as a single node without an element, has length 0. A null argument gives 0 as
// well.
int d_pack_length(d_print_info *dpi, const dc_t *dc) {
  int count = 0;
  while (dc != nullptr && dc->type == DEMANGLE_COMPONENT_TEMPLATE_ARGLIST && d_left(dc) != nullptr &&
         !over_budget(dpi)) {
    ++count;
    dc = d_right(dc);
  }
  return count;
}

// Counts arguments as they would be after expansion. For a list of one plain type and one
// expansion whose pack holds three elements, the count goes 1 and then 1 + 3 = 4. An expansion
// over an empty pack adds nothing.
int d_args_length(d_print_info *dpi, const dc_t *dc) {
  int count = 0;
  for (; dc != nullptr && dc->type == DEMANGLE_COMPONENT_TEMPLATE_ARGLIST; dc = d_right(dc)) {
    const dc_t *elt = d_left(dc);
    if (elt == nullptr || over_budget(dpi))
      break;
    if (elt->type == DEMANGLE_COMPONENT_PACK_EXPANSION) {
      dc_t *a = d_find_pack(dpi, d_left(elt), 0);
      count += d_pack_length(dpi, a);
    } else
      ++count;
  }
  return count;
}

// Remembers the current template chain for a container. The chain has to be copied, because its
// nodes are mostly locals of functions that will have returned by the time the scope is used
// again. The template components themselves belong to the tree and are shared, not copied. Running
// out of either array fails the print.
bool d_save_scope(d_print_info *dpi, const dc_t *container) {
  if (dpi->next_saved_scope >= dpi->num_saved_scopes) {
    d_print_error(dpi);
    return false;
  }
  d_saved_scope *scope = &dpi->saved_scopes[dpi->next_saved_scope++];
  scope->container = container;
  // The link points at the place where the next copy must be hooked in, first the head in the
  // scope and then the next field of the last copy. This keeps the innermost-first order, and an
  // empty chain ends as a null head without a special case.
  d_print_template **link = &scope->templates;
  for (d_print_template *src = dpi->templates; src != nullptr; src = src->next) {
    if (dpi->next_copy_template >= dpi->num_copy_templates) {
      d_print_error(dpi);
      return false;
    }
    d_print_template *dst = &dpi->copy_templates[dpi->next_copy_template++];
    dst->template_decl = src->template_decl;
    *link = dst;
    link = &dst->next;
  }
  *link = nullptr;
  return true;
}

// A linear search by address, charged to the step budget because it runs for each reference to a
// template parameter. Null tells d_print_reference that this is the first visit.
d_saved_scope *d_get_saved_scope(d_print_info *dpi, const dc_t *container) {
  for (int i = 0; i < dpi->next_saved_scope && !over_budget(dpi); ++i)
    if (dpi->saved_scopes[i].container == container)
      return &dpi->saved_scopes[i];
  return nullptr;
}

// ---------------------------------------------------------------- printing

void d_print_comp(d_print_info *dpi, int options, dc_t *dc);
void d_print_mod_list(d_print_info *dpi, int options, struct d_print_mod *mods, int suffix);
void d_print_mod(d_print_info *dpi, int options, dc_t *mod);
void d_print_function_type(d_print_info *dpi, int options, dc_t *dc, struct d_print_mod *mods);
void d_print_array_type(d_print_info *dpi, int options, dc_t *dc, struct d_print_mod *mods);

void d_print_java_identifier(d_print_info *dpi, const char *name, int len) {
  const char *end = name + len;
  for (const char *p = name; p < end; ++p) {
    // Turns an escape of the form __U, hex digits, underscore into one character. For "__U24_" the
    // digits give 2 and then 2 * 16 + 4 = 36, which is the dollar sign. Setting p to the closing
    // underscore makes the loop continue right after it.
    if (end - p > 3 && p[0] == '_' && p[1] == '_' && p[2] == 'U') {
      unsigned long c = 0;
      const char *q;
      for (q = p + 3; q < end; ++q) {
        int dig;
        if (*q >= '0' && *q <= '9')
          dig = *q - '0';
        else if (*q >= 'A' && *q <= 'F')
          dig = *q - 'A' + 10;
        else if (*q >= 'a' && *q <= 'f')
          dig = *q - 'a' + 10;
        else
          break;
        // Once the value has left the one-byte range further digits are ignored, so a long run of
        // digits cannot overflow c. Such a value fails the test below, and the escape is then
        // copied character by character as it stands.
        if (c < 256)
          c = c * 16 + static_cast<unsigned long>(dig);
      }
      if (q < end && *q == '_' && c < 256) {
        d_append_char(dpi, static_cast<char>(c));
        p = q;
        continue;
      }
    }
    d_append_char(dpi, *p);
  }
}

// Prints an operand in parentheses unless it is of a kind that reads unambiguously without them. A
// null operand does not count as simple: it goes on to d_print_comp, which records the failure.
void d_print_subexpr(d_print_info *dpi, int options, dc_t *dc) {
  bool simple = dc != nullptr && (dc->type == DEMANGLE_COMPONENT_NAME || dc->type == DEMANGLE_COMPONENT_QUAL_NAME ||
                                  dc->type == DEMANGLE_COMPONENT_INITIALIZER_LIST ||
                                  dc->type == DEMANGLE_COMPONENT_FUNCTION_PARAM);
  if (!simple)
    d_append_char(dpi, '(');
  d_print_comp(dpi, options, dc);
  if (!simple)
    d_append_char(dpi, ')');
}

// Writes just the symbol of an operator, as an expression needs it. Passing the operator to
// d_print_comp would put the word "operator" in front.
void d_print_expr_op(d_print_info *dpi, int options, dc_t *dc) {
  if (dc != nullptr && dc->type == DEMANGLE_COMPONENT_OPERATOR)
    d_append_buffer(dpi, dc->u.s_operator.op->name, static_cast<std::size_t>(dc->u.s_operator.op->len));
  else
    d_print_comp(dpi, options, dc);
}

// Gives the two-letter code of an operator component, or null for other components such as casts
// and extended operators. Callers must test for null before they compare.
const char *operator_code(const dc_t *dc) {
  if (dc != nullptr && dc->type == DEMANGLE_COMPONENT_OPERATOR)
    return dc->u.s_operator.op->code;
  return nullptr;
}

// Matches sc, dc, cc and rc, the codes of static_cast, dynamic_cast, const_cast and
// reinterpret_cast, which share the layout of a type in angle brackets followed by an operand in
// parentheses.
bool op_is_new_cast(const dc_t *op) {
  const char *code = operator_code(op);
  return code != nullptr && code[1] == 'c' && (code[0] == 's' || code[0] == 'd' || code[0] == 'c' || code[0] == 'r');
}

void d_print_conversion(d_print_info *dpi, int options, dc_t *dc) {
  d_print_template dpt;
  // The target type of a conversion operator may name parameters of the very template that is
  // being printed, as in a member template "operator T". That template is not yet on the chain
  // while its own name prints, so it is pushed here. Both branches below pop it again, since the
  // node is a local.
  if (dpi->current_template != nullptr) {
    dpt.next = dpi->templates;
    dpi->templates = &dpt;
    dpt.template_decl = dpi->current_template;
  }
  dc_t *type = d_left(dc);
  if (type == nullptr || type->type != DEMANGLE_COMPONENT_TEMPLATE) {
    d_print_comp(dpi, options, type);
    if (dpi->current_template != nullptr)
      dpi->templates = dpt.next;
  } else {
    // The operator's own template stays in scope for the type's
    // arguments too: they may name its parameters.
    d_print_comp(dpi, options, d_left(type));
    // The space keeps two angle brackets from merging into a shift operator. The same precaution
    // is taken for the closing bracket.
    if (d_last_char(dpi) == '<')
      d_append_char(dpi, ' ');
    d_append_char(dpi, '<');
    d_print_comp(dpi, options, d_right(type));
    if (d_last_char(dpi) == '>')
      d_append_char(dpi, ' ');
    d_append_char(dpi, '>');
    if (dpi->current_template != nullptr)
      dpi->templates = dpt.next;
  }
}

// Handles the operator codes that start with f and returns true when it has dealt with the node,
// also when it recorded a failure. On false nothing has been written and the caller prints an
// ordinary expression. For a parameter shown as {parm#1} and an operator named +, the code fl
// gives (...+{parm#1}) and fr gives ({parm#1}+...).
bool d_maybe_print_fold_expression(d_print_info *dpi, int options, dc_t *dc) {
  const char *fold_code = operator_code(d_left(dc));
  if (fold_code == nullptr || fold_code[0] != 'f')
    return false;
  dc_t *ops = d_right(dc);
  dc_t *operator_ = d_left(ops);
  dc_t *op1 = d_right(ops);
  dc_t *op2 = nullptr;
  // A fold with one operand arrives as a binary node, with op1 directly to the right. A fold with
  // an initial value arrives as a trinary node, where that place holds a pair that is split into
  // op1 and op2 here.
  if (op1 != nullptr && op1->type == DEMANGLE_COMPONENT_TRINARY_ARG2) {
    op2 = d_right(op1);
    op1 = d_left(op1);
  }
  int save_idx = dpi->pack_index;
  // With -1 a parameter pack resolves to its whole list instead of one element. The old index is
  // put back at the end, because the fold may stand inside a pack expansion that is still
  // counting.
  dpi->pack_index = -1;
  switch (fold_code[1]) {
  case 'l':
    d_append_string(dpi, "(...");
    d_print_expr_op(dpi, options, operator_);
    d_print_subexpr(dpi, options, op1);
    d_append_char(dpi, ')');
    break;
  case 'r':
    d_append_char(dpi, '(');
    d_print_subexpr(dpi, options, op1);
    d_print_expr_op(dpi, options, operator_);
    d_append_string(dpi, "...)");
    break;
  case 'L':
  // Left and right folds with two operands look the same in text. Which operand is the pack is
  // already settled by their order in the tree.
  case 'R':
    d_append_char(dpi, '(');
    d_print_subexpr(dpi, options, op1);
    d_print_expr_op(dpi, options, operator_);
    d_append_string(dpi, "...");
    d_print_expr_op(dpi, options, operator_);
    d_print_subexpr(dpi, options, op2);
    d_append_char(dpi, ')');
    break;
  default:
    d_print_error(dpi);
    break;
  }
  dpi->pack_index = save_idx;
  return true;
}

// A node whose text is placed by the type printing below it: pushed as a
// pending modifier while its operand prints.
void print_modifier_node(d_print_info *dpi, int options, dc_t *dc, dc_t *operand) {
  // For a pointer to int the operand writes "int" without looking at the modifiers, so the star is
  // added afterwards: int*. For a pointer to a function taking char and returning int, the
  // function type finds the star in the list, writes it inside its parentheses and marks it
  // printed: int (*)(char). Nothing is then added here.
  struct d_print_mod dpm;
  dpm.next = dpi->modifiers;
  dpi->modifiers = &dpm;
  dpm.mod = dc;
  dpm.printed = 0;
  dpm.templates = dpi->templates;
  d_print_comp(dpi, options, operand);
  if (!dpm.printed)
    d_print_mod(dpi, options, dc);
  dpi->modifiers = dpm.next;
}

// The name is not printed first but pushed as a modifier, and then the type is printed. This lets
// a function type put the return type before the name and the parameters after it. The modifiers
// of the surrounding text are set aside meanwhile and put back on each way out.
void d_print_typed_name(d_print_info *dpi, int options, dc_t *dc) {
  struct d_print_mod *hold_modifiers = dpi->modifiers;
  dpi->modifiers = nullptr;
  struct d_print_mod adpm[4];
  unsigned i = 0;
  dc_t *typed_name = d_left(dc);
  // Peels off the function qualifiers around the name, giving each an entry of its own, until the
  // name itself is on top of the list. The name thus comes out before the parameters, while the
  // qualifiers wait for the suffix pass, as in "f() const". More than four entries in all fail the
  // print.
  while (typed_name != nullptr) {
    if (i >= sizeof adpm / sizeof adpm[0]) {
      d_print_error(dpi);
      dpi->modifiers = hold_modifiers;
      return;
    }
    adpm[i].next = dpi->modifiers;
    dpi->modifiers = &adpm[i];
    adpm[i].mod = typed_name;
    adpm[i].printed = 0;
    adpm[i].templates = dpi->templates;
    ++i;
    if (!is_fnqual_component_type(typed_name->type))
      break;
    typed_name = d_left(typed_name);
  }
  if (typed_name == nullptr) {
    d_print_error(dpi);
    dpi->modifiers = hold_modifiers;
    return;
  }
  // The arguments of a function template apply to its parameter types,
  // also when the template is the entity of a local name.
  const dc_t *template_decl = typed_name->type == DEMANGLE_COMPONENT_TEMPLATE ? typed_name : nullptr;
  if (typed_name->type == DEMANGLE_COMPONENT_LOCAL_NAME) {
    dc_t *local_name = d_right(typed_name);
    if (local_name != nullptr && local_name->type == DEMANGLE_COMPONENT_DEFAULT_ARG)
      local_name = local_name->u.s_unary_num.sub;
    if (local_name == nullptr) {
      d_print_error(dpi);
      dpi->modifiers = hold_modifiers;
      return;
    }
    // Qualifiers of a local entity sit inside the local name, on its right side. Each one is
    // slipped in beneath the name's entry: the entry is copied one slot up and its old slot takes
    // the qualifier. With one qualifier, slot 0 ends up holding the qualifier and slot 1 the name,
    // so the name stays on top.
    while (is_fnqual_component_type(local_name->type)) {
      if (i >= sizeof adpm / sizeof adpm[0]) {
        d_print_error(dpi);
        dpi->modifiers = hold_modifiers;
        return;
      }
      adpm[i] = adpm[i - 1];
      adpm[i].next = &adpm[i - 1];
      dpi->modifiers = &adpm[i];
      adpm[i - 1].mod = local_name;
      adpm[i - 1].printed = 0;
      adpm[i - 1].templates = dpi->templates;
      ++i;
      local_name = d_left(local_name);
      if (local_name == nullptr) {
        d_print_error(dpi);
        dpi->modifiers = hold_modifiers;
        return;
      }
    }
    if (local_name->type == DEMANGLE_COMPONENT_TEMPLATE)
      template_decl = local_name;
  }
  d_print_template dpt;
  // Parameter numbers in the signature refer to the arguments of this template, so it must be in
  // scope while the type prints and must be taken out directly afterwards.
  if (template_decl != nullptr) {
    dpt.next = dpi->templates;
    dpi->templates = &dpt;
    dpt.template_decl = template_decl;
  }
  d_print_comp(dpi, options, d_right(dc));
  if (template_decl != nullptr)
    dpi->templates = dpt.next;
  // Writes what the type did not place, such as the name when the type is not a function. Going
  // down from the last entry puts the name before its qualifiers.
  while (i > 0) {
    --i;
    if (!adpm[i].printed) {
      d_append_char(dpi, ' ');
      d_print_mod(dpi, options, adpm[i].mod);
    }
  }
  dpi->modifiers = hold_modifiers;
}

// Prints a reference and collapses it when it refers to a template parameter that is itself bound
// to a reference. Substitutions can bring the same parameter node back under a different template
// chain, so the chain of the first visit is saved and used again on later visits.
void d_print_reference(d_print_info *dpi, int options, dc_t *dc) {
  dc_t *sub = d_left(dc);
  dc_t *mod_inner = nullptr;
  d_print_template *saved_templates = nullptr;
  bool need_template_restore = false;
  // Inside a lambda's parameter list template parameters are printed as auto:1, auto:2 and so on,
  // so there is no argument to look up here.
  if (!dpi->is_lambda_arg && sub != nullptr && sub->type == DEMANGLE_COMPONENT_TEMPLATE_PARAM) {
    d_saved_scope *scope = d_get_saved_scope(dpi, sub);
    if (scope == nullptr) {
      if (!d_save_scope(dpi, sub))
        return;
    } else {
      bool found_self_or_parent = false;
      for (const d_component_stack *dcse = dpi->component_stack; dcse != nullptr && !over_budget(dpi);
           dcse = dcse->parent) {
        // Finding the parameter, or this same reference further up, on the component stack means
        // that its printing is still under way, and then the current chain is kept. The top entry
        // is left out of the second test because it is this very call.
        if (dcse->dc == sub || (dcse->dc == dc && dcse != dpi->component_stack)) {
          found_self_or_parent = true;
          break;
        }
      }
      if (!found_self_or_parent) {
        saved_templates = dpi->templates;
        dpi->templates = scope->templates;
        need_template_restore = true;
      }
    }
    dc_t *a = d_lookup_template_argument(dpi, sub);
    if (a != nullptr && a->type == DEMANGLE_COMPONENT_TEMPLATE_ARGLIST)
      a = d_index_template_argument(dpi, a, dpi->pack_index);
    if (a == nullptr) {
      if (need_template_restore)
        dpi->templates = saved_templates;
      d_print_error(dpi);
      return;
    }
    sub = a;
  }
  // Collapsing follows the C++ rule that an lvalue reference wins. For T&& with T = int& the inner
  // node replaces the outer and gives int&. For T& with T = int&& the outer node stays and its
  // operand becomes int, again giving int&. Two rvalue references give a single int&&. An argument
  // that is no reference leaves the node as it was.
  if (sub != nullptr && (sub->type == DEMANGLE_COMPONENT_REFERENCE || sub->type == dc->type))
    dc = sub;
  else if (sub != nullptr && sub->type == DEMANGLE_COMPONENT_RVALUE_REFERENCE)
    mod_inner = d_left(sub);
  if (mod_inner == nullptr)
    mod_inner = d_left(dc);
  print_modifier_node(dpi, options, dc, mod_inner);
  if (need_template_restore)
    dpi->templates = saved_templates;
}

// Integer literals are written with the suffix C++ uses, so 5 of type unsigned long becomes 5ul
// and a negated int 3 becomes -3. Bool values 0 and 1 become false and true. The remaining cases
// fall through to a cast in front of the value, with the minus sign after the cast.
void d_print_literal(d_print_info *dpi, int options, dc_t *dc) {
  d_builtin_type_print tp = D_PRINT_DEFAULT;
  dc_t *type = d_left(dc);
  dc_t *value = d_right(dc);
  bool neg = dc->type == DEMANGLE_COMPONENT_LITERAL_NEG;
  if (type->type == DEMANGLE_COMPONENT_BUILTIN_TYPE) {
    tp = type->u.s_builtin.type->print;
    switch (tp) {
    case D_PRINT_INT:
    case D_PRINT_UNSIGNED:
    case D_PRINT_LONG:
    case D_PRINT_UNSIGNED_LONG:
    case D_PRINT_LONG_LONG:
    case D_PRINT_UNSIGNED_LONG_LONG:
      if (value->type == DEMANGLE_COMPONENT_NAME) {
        if (neg)
          d_append_char(dpi, '-');
        d_print_comp(dpi, options, value);
        switch (tp) {
        case D_PRINT_UNSIGNED:
          d_append_char(dpi, 'u');
          break;
        case D_PRINT_LONG:
          d_append_char(dpi, 'l');
          break;
        case D_PRINT_UNSIGNED_LONG:
          d_append_string(dpi, "ul");
          break;
        case D_PRINT_LONG_LONG:
          d_append_string(dpi, "ll");
          break;
        case D_PRINT_UNSIGNED_LONG_LONG:
          d_append_string(dpi, "ull");
          break;
        default:
          break;
        }
        return;
      }
      break;
    case D_PRINT_BOOL:
      if (value->type == DEMANGLE_COMPONENT_NAME && value->u.s_name.len == 1 && !neg) {
        if (value->u.s_name.s[0] == '0') {
          d_append_string(dpi, "false");
          return;
        }
        if (value->u.s_name.s[0] == '1') {
          d_append_string(dpi, "true");
          return;
        }
      }
      break;
    default:
      break;
    }
  }
  d_append_char(dpi, '(');
  d_print_comp(dpi, options, type);
  d_append_char(dpi, ')');
  if (neg)
    d_append_char(dpi, '-');
  // The value of a floating literal is copied as it is encoded in the mangled name, not converted
  // to decimal. The square brackets mark it as such.
  if (tp == D_PRINT_FLOAT)
    d_append_char(dpi, '[');
  d_print_comp(dpi, options, value);
  if (tp == D_PRINT_FLOAT)
    d_append_char(dpi, ']');
}

void d_print_unary(d_print_info *dpi, int options, dc_t *dc) {
  dc_t *op = d_left(dc);
  dc_t *operand = d_right(dc);
  const char *code = operator_code(op);
  // Taking the address of a qualified function needs just its name, so the signature is dropped:
  // &A::f rather than the name with its return and parameter types.
  if (code != nullptr && std::strcmp(code, "ad") == 0 && operand->type == DEMANGLE_COMPONENT_TYPED_NAME &&
      d_left(operand)->type == DEMANGLE_COMPONENT_QUAL_NAME &&
      d_right(operand)->type == DEMANGLE_COMPONENT_FUNCTION_TYPE)
    operand = d_left(operand);
  if (operand->type == DEMANGLE_COMPONENT_BINARY_ARGS) {
    // Postfix increment or decrement.
    d_print_subexpr(dpi, options, d_left(operand));
    d_print_expr_op(dpi, options, op);
    return;
  }
  // The size of a pack is printed as a number, not as an expression: a pack of three elements
  // prints 3, and when no pack is found the result is 0. The sP case below does the same for an
  // argument list that may mix plain arguments and expansions.
  if (code != nullptr && std::strcmp(code, "sZ") == 0) {
    dc_t *a = d_find_pack(dpi, operand, 0);
    d_append_num(dpi, d_pack_length(dpi, a));
    return;
  }
  if (code != nullptr && std::strcmp(code, "sP") == 0) {
    d_append_num(dpi, d_args_length(dpi, operand));
    return;
  }
  if (op->type != DEMANGLE_COMPONENT_CAST)
    d_print_expr_op(dpi, options, op);
  else {
    d_append_char(dpi, '(');
    d_print_comp(dpi, options, d_left(op));
    d_append_char(dpi, ')');
  }
  // A global scope prefix must stand directly before the name, without parentheses. The sizeof of
  // a type is the opposite case and has parentheses even for a plain name, where d_print_subexpr
  // would leave them out.
  if (code != nullptr && std::strcmp(code, "gs") == 0)
    d_print_comp(dpi, options, operand);
  else if (code != nullptr && std::strcmp(code, "st") == 0) {
    d_append_char(dpi, '(');
    d_print_comp(dpi, options, operand);
    d_append_char(dpi, ')');
  } else
    d_print_subexpr(dpi, options, operand);
}

void d_print_binary(d_print_info *dpi, int options, dc_t *dc) {
  dc_t *op = d_left(dc);
  dc_t *args = d_right(dc);
  if (args->type != DEMANGLE_COMPONENT_BINARY_ARGS) {
    d_print_error(dpi);
    return;
  }
  // These casts have to be picked out before the general path, which would write the operator
  // between its two operands.
  if (op_is_new_cast(op)) {
    d_print_expr_op(dpi, options, op);
    d_append_char(dpi, '<');
    d_print_comp(dpi, options, d_left(args));
    d_append_string(dpi, ">(");
    d_print_comp(dpi, options, d_right(args));
    d_append_char(dpi, ')');
    return;
  }
  if (d_maybe_print_fold_expression(dpi, options, dc))
    return;
  const char *code = operator_code(op);
  // A ">" inside a template argument list needs parentheses.
  bool paren = op->type == DEMANGLE_COMPONENT_OPERATOR && op->u.s_operator.op->len == 1 &&
               op->u.s_operator.op->name[0] == '>';
  if (paren)
    d_append_char(dpi, '(');
  // In a call, the callee may carry its full signature. Just its name is printed, since the
  // signature would read like a second parameter list.
  if (code != nullptr && std::strcmp(code, "cl") == 0 && d_left(args)->type == DEMANGLE_COMPONENT_TYPED_NAME) {
    if (d_right(d_left(args))->type != DEMANGLE_COMPONENT_FUNCTION_TYPE)
      d_print_error(dpi);
    d_print_subexpr(dpi, options, d_left(d_left(args)));
  } else
    d_print_subexpr(dpi, options, d_left(args));
  if (code != nullptr && std::strcmp(code, "ix") == 0) {
    d_append_char(dpi, '[');
    d_print_comp(dpi, options, d_right(args));
    d_append_char(dpi, ']');
  } else {
    // A call has no symbol between callee and arguments. The argument list is not a simple
    // operand, so d_print_subexpr supplies the parentheses of the call.
    if (code == nullptr || std::strcmp(code, "cl") != 0)
      d_print_expr_op(dpi, options, op);
    d_print_subexpr(dpi, options, d_right(args));
  }
  if (paren)
    d_append_char(dpi, ')');
}

void d_print_trinary(d_print_info *dpi, int options, dc_t *dc) {
  dc_t *arg1 = d_right(dc);
  // Checks the shape of the operand chain once, so that the code below, and the fold printer, can
  // take the three operands apart without further tests.
  if (arg1->type != DEMANGLE_COMPONENT_TRINARY_ARG1 || d_right(arg1) == nullptr ||
      d_right(arg1)->type != DEMANGLE_COMPONENT_TRINARY_ARG2) {
    d_print_error(dpi);
    return;
  }
  if (d_maybe_print_fold_expression(dpi, options, dc))
    return;
  dc_t *op = d_left(dc);
  dc_t *first = d_left(arg1);
  dc_t *second = d_left(d_right(arg1));
  dc_t *third = d_right(d_right(arg1));
  const char *code = operator_code(op);
  if (code != nullptr && std::strcmp(code, "qu") == 0) {
    d_print_subexpr(dpi, options, first);
    d_print_expr_op(dpi, options, op);
    d_print_subexpr(dpi, options, second);
    d_append_string(dpi, " : ");
    d_print_subexpr(dpi, options, third);
  } else {
    d_append_string(dpi, "new ");
    // An empty placement list is a node without a left child, so nothing is written for it. A
    // missing initializer is a null third operand and leaves out the parentheses after the type.
    if (d_left(first) != nullptr) {
      d_print_subexpr(dpi, options, first);
      d_append_char(dpi, ' ');
    }
    d_print_comp(dpi, options, second);
    if (third != nullptr)
      d_print_subexpr(dpi, options, third);
  }
}

// Qualifiers on an array belong to its elements, so pending ones are moved inward before the
// element type prints. A const array of 3 int first writes "int", then the moved " const", then
// the bound, which gives: int const [3].
void d_print_array(d_print_info *dpi, int options, dc_t *dc) {
  struct d_print_mod *hold_modifiers = dpi->modifiers;
  struct d_print_mod adpm[4];
  adpm[0].next = hold_modifiers;
  dpi->modifiers = &adpm[0];
  adpm[0].mod = dc;
  adpm[0].printed = 0;
  adpm[0].templates = dpi->templates;
  unsigned i = 1;
  struct d_print_mod *pdpm = hold_modifiers;
  while (pdpm != nullptr && !over_budget(dpi) &&
         (pdpm->mod->type == DEMANGLE_COMPONENT_RESTRICT || pdpm->mod->type == DEMANGLE_COMPONENT_VOLATILE ||
          pdpm->mod->type == DEMANGLE_COMPONENT_CONST)) {
    if (!pdpm->printed) {
      if (i >= sizeof adpm / sizeof adpm[0]) {
        d_print_error(dpi);
        dpi->modifiers = hold_modifiers;
        return;
      }
      adpm[i] = *pdpm;
      adpm[i].next = dpi->modifiers;
      dpi->modifiers = &adpm[i];
      // The copy in the local array takes over the job of writing the text. Marking the original
      // keeps the function that pushed it from writing the qualifier a second time.
      pdpm->printed = 1;
      ++i;
    }
    pdpm = pdpm->next;
  }
  d_print_comp(dpi, options, d_right(dc));
  dpi->modifiers = hold_modifiers;
  // The element type, for example an inner array, may have written this array's bounds already
  // while it worked through the modifier list.
  if (adpm[0].printed)
    return;
  while (i > 1) {
    --i;
    d_print_mod(dpi, options, adpm[i].mod);
  }
  d_print_array_type(dpi, options, dc, dpi->modifiers);
}

// Writes one component by its type. It is reached through d_print_comp, which rejects null, limits
// the nesting and keeps the component stack that d_print_reference reads. Recursion from here must
// go through d_print_comp as well.
void d_print_comp_inner(d_print_info *dpi, int options, dc_t *dc) {
  if (d_print_saw_error(dpi))
    return;
  bool java = (options & DEMANGLE_OPT_JAVA) != 0;
  switch (dc->type) {
  case DEMANGLE_COMPONENT_NAME:
    if (java)
      d_print_java_identifier(dpi, dc->u.s_name.s, dc->u.s_name.len);
    else
      d_append_buffer(dpi, dc->u.s_name.s, static_cast<std::size_t>(dc->u.s_name.len));
    return;
  case DEMANGLE_COMPONENT_TAGGED_NAME:
    d_print_comp(dpi, options, d_left(dc));
    d_append_string(dpi, "[abi:");
    d_print_comp(dpi, options, d_right(dc));
    d_append_char(dpi, ']');
    return;
  case DEMANGLE_COMPONENT_QUAL_NAME:
  case DEMANGLE_COMPONENT_LOCAL_NAME: {
    d_print_comp(dpi, options, d_left(dc));
    d_append_string(dpi, java ? "." : "::");
    dc_t *right = d_right(dc);
    if (right != nullptr && right->type == DEMANGLE_COMPONENT_DEFAULT_ARG) {
      d_append_string(dpi, "{default arg#");
      // Default arguments and lambdas are stored counting from 0 and shown counting from 1.
      d_append_num(dpi, right->u.s_unary_num.num + 1L);
      d_append_string(dpi, "}::");
      right = right->u.s_unary_num.sub;
    }
    d_print_comp(dpi, options, right);
    return;
  }
  case DEMANGLE_COMPONENT_TYPED_NAME:
    d_print_typed_name(dpi, options, dc);
    return;
  case DEMANGLE_COMPONENT_TEMPLATE: {
    struct d_print_mod *hold_dpm = dpi->modifiers;
    // Pending modifiers apply to the template as a whole. If they stayed visible, a function type
    // among the arguments would take a star that belongs after the closing bracket.
    dpi->modifiers = nullptr;
    const demangle_component *hold_current = dpi->current_template;
    // Lets a conversion operator in the template's name find the template it belongs to. The
    // previous value is restored below, as templates nest.
    dpi->current_template = dc;
    dc_t *dcl = d_left(dc);
    if (java && dcl->type == DEMANGLE_COMPONENT_NAME && dcl->u.s_name.len == 6 &&
        std::strncmp(dcl->u.s_name.s, "JArray", 6) == 0) {
      d_print_comp(dpi, options, d_right(dc));
      d_append_string(dpi, "[]");
    } else {
      d_print_comp(dpi, options, dcl);
      if (d_last_char(dpi) == '<')
        d_append_char(dpi, ' ');
      d_append_char(dpi, '<');
      d_print_comp(dpi, options, d_right(dc));
      // Nested templates are written with a space between the closing brackets, as in A<B<int> >.
      if (d_last_char(dpi) == '>')
        d_append_char(dpi, ' ');
      d_append_char(dpi, '>');
    }
    dpi->modifiers = hold_dpm;
    dpi->current_template = hold_current;
    return;
  }
  case DEMANGLE_COMPONENT_TEMPLATE_PARAM: {
    if (dpi->is_lambda_arg) {
      d_append_string(dpi, "auto:");
      d_append_num(dpi, dc->u.s_number.number + 1);
      return;
    }
    dc_t *a = d_lookup_template_argument(dpi, dc);
    if (a != nullptr && a->type == DEMANGLE_COMPONENT_TEMPLATE_ARGLIST)
      a = d_index_template_argument(dpi, a, dpi->pack_index);
    if (a == nullptr) {
      d_print_error(dpi);
      return;
    }
    // The argument may refer to parameters of an enclosing template.
    d_print_template *hold_dpt = dpi->templates;
    // While the argument prints, the template that supplied it is taken off the chain. Otherwise a
    // parameter inside the argument would be looked up in the same list again and could lead back
    // to itself. The chain cannot be empty here, since the lookup above would have given null.
    dpi->templates = hold_dpt->next;
    d_print_comp(dpi, options, a);
    dpi->templates = hold_dpt;
    return;
  }
  case DEMANGLE_COMPONENT_FUNCTION_PARAM:
    if (dc->u.s_number.number == 0)
      d_append_string(dpi, "this");
    else {
      d_append_string(dpi, "{parm#");
      d_append_num(dpi, dc->u.s_number.number);
      d_append_char(dpi, '}');
    }
    return;
  case DEMANGLE_COMPONENT_CTOR:
    d_print_comp(dpi, options, dc->u.s_ctor.name);
    return;
  case DEMANGLE_COMPONENT_DTOR:
    d_append_char(dpi, '~');
    d_print_comp(dpi, options, dc->u.s_dtor.name);
    return;
  case DEMANGLE_COMPONENT_VTABLE:
    d_append_string(dpi, "vtable for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_VTT:
    d_append_string(dpi, "VTT for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_CONSTRUCTION_VTABLE:
    d_append_string(dpi, "construction vtable for ");
    d_print_comp(dpi, options, d_left(dc));
    d_append_string(dpi, "-in-");
    d_print_comp(dpi, options, d_right(dc));
    return;
  case DEMANGLE_COMPONENT_TYPEINFO:
    d_append_string(dpi, "typeinfo for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_TYPEINFO_NAME:
    d_append_string(dpi, "typeinfo name for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_TYPEINFO_FN:
    d_append_string(dpi, "typeinfo fn for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_THUNK:
    d_append_string(dpi, "non-virtual thunk to ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_VIRTUAL_THUNK:
    d_append_string(dpi, "virtual thunk to ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_COVARIANT_THUNK:
    d_append_string(dpi, "covariant return thunk to ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_JAVA_CLASS:
    d_append_string(dpi, "java Class for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_GUARD:
    d_append_string(dpi, "guard variable for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_TLS_INIT:
    d_append_string(dpi, "TLS init function for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_TLS_WRAPPER:
    d_append_string(dpi, "TLS wrapper function for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_REFTEMP:
    d_append_string(dpi, "reference temporary #");
    d_print_comp(dpi, options, d_right(dc));
    d_append_string(dpi, " for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_HIDDEN_ALIAS:
    d_append_string(dpi, "hidden alias for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_TRANSACTION_CLONE:
    d_append_string(dpi, "transaction clone for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_NONTRANSACTION_CLONE:
    d_append_string(dpi, "non-transaction clone for ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_SUB_STD:
    d_append_buffer(dpi, dc->u.s_string.string, static_cast<std::size_t>(dc->u.s_string.len));
    return;
  case DEMANGLE_COMPONENT_RESTRICT:
  case DEMANGLE_COMPONENT_VOLATILE:
  case DEMANGLE_COMPONENT_CONST:
    // A substitution can apply a qualifier that is already waiting, for instance const T with T =
    // const int. If the same qualifier is found among the unprinted ones, this one is skipped and
    // const appears once. The search ends at the first unprinted modifier of another kind, because
    // a const beyond a pointer qualifies something else.
    for (struct d_print_mod *pdpm = dpi->modifiers; pdpm != nullptr && !over_budget(dpi); pdpm = pdpm->next) {
      if (!pdpm->printed) {
        if (pdpm->mod->type != DEMANGLE_COMPONENT_RESTRICT && pdpm->mod->type != DEMANGLE_COMPONENT_VOLATILE &&
            pdpm->mod->type != DEMANGLE_COMPONENT_CONST)
          break;
        if (pdpm->mod->type == dc->type) {
          d_print_comp(dpi, options, d_left(dc));
          return;
        }
      }
    }
    print_modifier_node(dpi, options, dc, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_REFERENCE:
  case DEMANGLE_COMPONENT_RVALUE_REFERENCE:
    d_print_reference(dpi, options, dc);
    return;
  case DEMANGLE_COMPONENT_RESTRICT_THIS:
  case DEMANGLE_COMPONENT_VOLATILE_THIS:
  case DEMANGLE_COMPONENT_CONST_THIS:
  case DEMANGLE_COMPONENT_REFERENCE_THIS:
  case DEMANGLE_COMPONENT_RVALUE_REFERENCE_THIS:
  case DEMANGLE_COMPONENT_VENDOR_TYPE_QUAL:
  case DEMANGLE_COMPONENT_POINTER:
  case DEMANGLE_COMPONENT_COMPLEX:
  case DEMANGLE_COMPONENT_IMAGINARY:
  case DEMANGLE_COMPONENT_TRANSACTION_SAFE:
  case DEMANGLE_COMPONENT_NOEXCEPT:
  case DEMANGLE_COMPONENT_THROW_SPEC:
    print_modifier_node(dpi, options, dc, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_BUILTIN_TYPE:
    if (java)
      d_append_buffer(dpi, dc->u.s_builtin.type->java_name, static_cast<std::size_t>(dc->u.s_builtin.type->java_len));
    else
      d_append_buffer(dpi, dc->u.s_builtin.type->name, static_cast<std::size_t>(dc->u.s_builtin.type->len));
    return;
  case DEMANGLE_COMPONENT_VENDOR_TYPE:
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_FUNCTION_TYPE: {
    // The options about the return type hold for the outermost function alone. Function types
    // among its parameters, or in its return type, print their own return types in the usual
    // place.
    int inner = options & ~(DEMANGLE_OPT_RET_POSTFIX | DEMANGLE_OPT_RET_DROP);
    if ((options & DEMANGLE_OPT_RET_POSTFIX) != 0)
      d_print_function_type(dpi, inner, dc, dpi->modifiers);
    if (d_left(dc) != nullptr && (options & DEMANGLE_OPT_RET_POSTFIX) != 0)
      d_print_comp(dpi, inner, d_left(dc));
    else if (d_left(dc) != nullptr && (options & DEMANGLE_OPT_RET_DROP) == 0) {
      // The function type is pushed as a modifier while its return type prints. If the function
      // returns a pointer to a function, its name and parameters belong inside the declarator of
      // the return type. The inner function type then writes them and sets printed, and nothing is
      // left to do here.
      struct d_print_mod dpm;
      dpm.next = dpi->modifiers;
      dpi->modifiers = &dpm;
      dpm.mod = dc;
      dpm.printed = 0;
      dpm.templates = dpi->templates;
      d_print_comp(dpi, inner, d_left(dc));
      dpi->modifiers = dpm.next;
      if (dpm.printed)
        return;
      d_append_char(dpi, ' ');
    }
    if ((options & DEMANGLE_OPT_RET_POSTFIX) == 0)
      d_print_function_type(dpi, inner, dc, dpi->modifiers);
    return;
  }
  case DEMANGLE_COMPONENT_ARRAY_TYPE:
    d_print_array(dpi, options, dc);
    return;
  case DEMANGLE_COMPONENT_PTRMEM_TYPE:
  case DEMANGLE_COMPONENT_VECTOR_TYPE:
    // For these two types the right child is the type that is modified. The left child, the class
    // or the vector size, is part of the modifier's own text in d_print_mod.
    print_modifier_node(dpi, options, dc, d_right(dc));
    return;
  case DEMANGLE_COMPONENT_FIXED_TYPE: {
    if (dc->u.s_fixed.sat)
      d_append_string(dpi, "_Sat ");
    const dc_t *length = dc->u.s_fixed.length;
    // The length int is implied and left out, so the result is "_Accum" alone. It is recognised by
    // the address of its table entry, index 'i' - 'a' = 8, and not by its name.
    if (!(length->type == DEMANGLE_COMPONENT_BUILTIN_TYPE &&
          length->u.s_builtin.type == &cplus_demangle_builtin_types['i' - 'a'])) {
      d_print_comp(dpi, options, dc->u.s_fixed.length);
      d_append_char(dpi, ' ');
    }
    d_append_string(dpi, dc->u.s_fixed.accum ? "_Accum" : "_Fract");
    return;
  }
  case DEMANGLE_COMPONENT_ARGLIST:
  case DEMANGLE_COMPONENT_TEMPLATE_ARGLIST: {
    // Length and flush count together tell whether anything was written. The length alone is not
    // enough, as it can come back to the same value after a flush.
    std::size_t left_len = dpi->len;
    unsigned long left_flush_count = dpi->flush_count;
    if (d_left(dc) != nullptr)
      d_print_comp(dpi, options, d_left(dc));
    if (d_right(dc) == nullptr)
      return;
    // An element that printed nothing (an empty pack) takes no separator.
    if (dpi->flush_count == left_flush_count && dpi->len == left_len) {
      d_print_comp(dpi, options, d_right(dc));
      return;
    }
    // Makes room so that the two separator characters land in the buffer without a flush between
    // or before them. With 253 characters they still fit, up to 255; from 254 on the buffer is
    // emptied first. Text that has gone to the callback could not be withdrawn below.
    if (dpi->len >= sizeof(dpi->buf) - 2)
      d_print_flush(dpi);
    char before = dpi->last_char;
    d_append_string(dpi, ", ");
    std::size_t len = dpi->len;
    unsigned long flush_count = dpi->flush_count;
    d_print_comp(dpi, options, d_right(dc));
    // Nothing followed (the rest was empty packs): take the separator back.
    if (dpi->flush_count == flush_count && dpi->len == len) {
      // The last character is restored along with the length, because the code that closes a
      // template looks at it to decide about a space.
      dpi->len -= 2;
      dpi->last_char = before;
    }
    return;
  }
  case DEMANGLE_COMPONENT_INITIALIZER_LIST:
    if (d_left(dc) != nullptr)
      d_print_comp(dpi, options, d_left(dc));
    d_append_char(dpi, '{');
    d_print_comp(dpi, options, d_right(dc));
    d_append_char(dpi, '}');
    return;
  case DEMANGLE_COMPONENT_OPERATOR: {
    const demangle_operator_info *op = dc->u.s_operator.op;
    d_append_string(dpi, "operator");
    // A name that starts with a letter needs a space after the keyword, as in "operator new",
    // while a symbol is attached, as in "operator+". A trailing space in the table, useful within
    // expressions, is cut off below.
    if (op->name[0] >= 'a' && op->name[0] <= 'z')
      d_append_char(dpi, ' ');
    int len = op->len;
    if (len > 0 && op->name[len - 1] == ' ')
      --len;
    d_append_buffer(dpi, op->name, static_cast<std::size_t>(len));
    return;
  }
  case DEMANGLE_COMPONENT_EXTENDED_OPERATOR:
    d_append_string(dpi, "operator ");
    d_print_comp(dpi, options, dc->u.s_extended_operator.name);
    return;
  case DEMANGLE_COMPONENT_CONVERSION:
    d_append_string(dpi, "operator ");
    d_print_conversion(dpi, options, dc);
    return;
  case DEMANGLE_COMPONENT_NULLARY:
    d_print_expr_op(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_UNARY:
    d_print_unary(dpi, options, dc);
    return;
  case DEMANGLE_COMPONENT_BINARY:
    d_print_binary(dpi, options, dc);
    return;
  case DEMANGLE_COMPONENT_TRINARY:
    d_print_trinary(dpi, options, dc);
    return;
  case DEMANGLE_COMPONENT_LITERAL:
  case DEMANGLE_COMPONENT_LITERAL_NEG:
    d_print_literal(dpi, options, dc);
    return;
  case DEMANGLE_COMPONENT_NUMBER:
    d_append_num(dpi, dc->u.s_number.number);
    return;
  case DEMANGLE_COMPONENT_JAVA_RESOURCE:
    d_append_string(dpi, "java resource ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_COMPOUND_NAME:
    d_print_comp(dpi, options, d_left(dc));
    d_print_comp(dpi, options, d_right(dc));
    return;
  case DEMANGLE_COMPONENT_CHARACTER:
    d_append_char(dpi, static_cast<char>(dc->u.s_character.character));
    return;
  case DEMANGLE_COMPONENT_DECLTYPE:
    d_append_string(dpi, "decltype (");
    d_print_comp(dpi, options, d_left(dc));
    d_append_char(dpi, ')');
    return;
  case DEMANGLE_COMPONENT_PACK_EXPANSION: {
    dc_t *a = d_find_pack(dpi, d_left(dc), 0);
    if (a == nullptr) {
      // No pack in scope: the pattern is shown with an ellipsis.
      d_print_subexpr(dpi, options, d_left(dc));
      d_append_string(dpi, "...");
      return;
    }
    int len = d_pack_length(dpi, a);
    dc_t *pattern = d_left(dc);
    for (int i = 0; i < len; ++i) {
      // The pattern is printed once for each element, and template parameters bound to a pack pick
      // the element at this index. Three elements give three copies with two separators. An empty
      // pack writes nothing, which the argument list printer notices and then drops its comma.
      dpi->pack_index = i;
      d_print_comp(dpi, options, pattern);
      if (i < len - 1)
        d_append_string(dpi, ", ");
    }
    return;
  }
  case DEMANGLE_COMPONENT_GLOBAL_CONSTRUCTORS:
    d_append_string(dpi, "global constructors keyed to ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_GLOBAL_DESTRUCTORS:
    d_append_string(dpi, "global destructors keyed to ");
    d_print_comp(dpi, options, d_left(dc));
    return;
  case DEMANGLE_COMPONENT_LAMBDA:
    d_append_string(dpi, "{lambda(");
    // While this is above 0, template parameters print as auto:N instead of being looked up. A
    // counter rather than a flag lets a lambda inside another lambda's parameters end without
    // ending the outer one.
    ++dpi->is_lambda_arg;
    d_print_comp(dpi, options, dc->u.s_unary_num.sub);
    --dpi->is_lambda_arg;
    d_append_string(dpi, ")#");
    d_append_num(dpi, dc->u.s_unary_num.num + 1L);
    d_append_char(dpi, '}');
    return;
  case DEMANGLE_COMPONENT_UNNAMED_TYPE:
    d_append_string(dpi, "{unnamed type#");
    d_append_num(dpi, dc->u.s_number.number + 1);
    d_append_char(dpi, '}');
    return;
  case DEMANGLE_COMPONENT_CLONE:
    d_print_comp(dpi, options, d_left(dc));
    d_append_string(dpi, " [clone ");
    d_print_comp(dpi, options, d_right(dc));
    d_append_char(dpi, ']');
    return;
  default:
    // Components that make sense just as part of a parent, such as the operand pairs of an
    // expression, end up here when they are met on their own.
    d_print_error(dpi);
    return;
  }
}

void d_print_comp(d_print_info *dpi, int options, dc_t *dc) {
  // A component may be entered again while it is being printed, since substitutions share nodes,
  // but a third nested entry is taken for a cycle and fails. The test comes before the counters
  // change, so a refused call leaves nothing to undo.
  if (dc == nullptr || dc->d_printing > 1 || dpi->depth >= Max_Print_Depth || over_budget(dpi)) {
    d_print_error(dpi);
    return;
  }
  if (d_print_saw_error(dpi))
    return;
  // The mark is kept in the tree itself, so each increment needs its decrement on the way out. A
  // mark left behind would make a later print of the same tree fail.
  ++dc->d_printing;
  ++dpi->depth;
  d_component_stack self;
  self.dc = dc;
  self.parent = dpi->component_stack;
  dpi->component_stack = &self;
  d_print_comp_inner(dpi, options, dc);
  dpi->component_stack = self.parent;
  --dpi->depth;
  --dc->d_printing;
}

// Writes the pending modifiers from the innermost outward. Function types call it twice: with
// suffix 0, before the parameters, function qualifiers are passed over; with suffix 1, after the
// parameters, these are written too. The printed marks keep the second pass from repeating the
// first.
void d_print_mod_list(d_print_info *dpi, int options, struct d_print_mod *mods, int suffix) {
  for (; mods != nullptr && !d_print_saw_error(dpi) && !over_budget(dpi); mods = mods->next) {
    if (mods->printed || (!suffix && is_fnqual_component_type(mods->mod->type)))
      continue;
    mods->printed = 1;
    d_print_template *hold_dpt = dpi->templates;
    // A modifier may contain template parameters, for example in its name, and these must be
    // resolved in the scope in which it was pushed.
    dpi->templates = mods->templates;
    dc_t *mod = mods->mod;
    if (mod->type == DEMANGLE_COMPONENT_FUNCTION_TYPE) {
      // A function type or an array type takes over the rest of the list, because the remaining
      // modifiers belong inside its own declarator. That is why this pass ends after it.
      d_print_function_type(dpi, options, mod, mods->next);
      dpi->templates = hold_dpt;
      return;
    }
    if (mod->type == DEMANGLE_COMPONENT_ARRAY_TYPE) {
      d_print_array_type(dpi, options, mod, mods->next);
      dpi->templates = hold_dpt;
      return;
    }
    if (mod->type == DEMANGLE_COMPONENT_LOCAL_NAME) {
      struct d_print_mod *hold_modifiers = dpi->modifiers;
      dpi->modifiers = nullptr;
      d_print_comp(dpi, options, d_left(mod));
      dpi->modifiers = hold_modifiers;
      d_append_string(dpi, (options & DEMANGLE_OPT_JAVA) != 0 ? "." : "::");
      dc_t *dc = d_right(mod);
      if (dc != nullptr && dc->type == DEMANGLE_COMPONENT_DEFAULT_ARG) {
        d_append_string(dpi, "{default arg#");
        d_append_num(dpi, dc->u.s_unary_num.num + 1L);
        d_append_string(dpi, "}::");
        dc = dc->u.s_unary_num.sub;
      }
      // d_print_typed_name has given these qualifiers entries of their own, which are written
      // after the parameters. Printing them with the name would show them twice.
      while (dc != nullptr && is_fnqual_component_type(dc->type))
        dc = d_left(dc);
      d_print_comp(dpi, options, dc);
      dpi->templates = hold_dpt;
      return;
    }
    d_print_mod(dpi, options, mod);
    dpi->templates = hold_dpt;
  }
}

void d_print_mod(d_print_info *dpi, int options, dc_t *mod) {
  switch (mod->type) {
  case DEMANGLE_COMPONENT_RESTRICT:
  case DEMANGLE_COMPONENT_RESTRICT_THIS:
    d_append_string(dpi, " restrict");
    return;
  case DEMANGLE_COMPONENT_VOLATILE:
  case DEMANGLE_COMPONENT_VOLATILE_THIS:
    d_append_string(dpi, " volatile");
    return;
  case DEMANGLE_COMPONENT_CONST:
  case DEMANGLE_COMPONENT_CONST_THIS:
    d_append_string(dpi, " const");
    return;
  case DEMANGLE_COMPONENT_TRANSACTION_SAFE:
    d_append_string(dpi, " transaction_safe");
    return;
  case DEMANGLE_COMPONENT_NOEXCEPT:
    d_append_string(dpi, " noexcept");
    if (d_right(mod) != nullptr) {
      d_append_char(dpi, '(');
      d_print_comp(dpi, options, d_right(mod));
      d_append_char(dpi, ')');
    }
    return;
  case DEMANGLE_COMPONENT_THROW_SPEC:
    d_append_string(dpi, " throw");
    if (d_right(mod) != nullptr) {
      d_append_char(dpi, '(');
      d_print_comp(dpi, options, d_right(mod));
      d_append_char(dpi, ')');
    }
    return;
  case DEMANGLE_COMPONENT_VENDOR_TYPE_QUAL:
    d_append_char(dpi, ' ');
    d_print_comp(dpi, options, d_right(mod));
    return;
  case DEMANGLE_COMPONENT_POINTER:
    if ((options & DEMANGLE_OPT_JAVA) == 0)
      d_append_char(dpi, '*');
    return;
  case DEMANGLE_COMPONENT_REFERENCE_THIS:
    d_append_string(dpi, " &");
    return;
  case DEMANGLE_COMPONENT_RVALUE_REFERENCE_THIS:
    d_append_string(dpi, " &&");
    return;
  case DEMANGLE_COMPONENT_REFERENCE:
    d_append_char(dpi, '&');
    return;
  case DEMANGLE_COMPONENT_RVALUE_REFERENCE:
    d_append_string(dpi, "&&");
    return;
  case DEMANGLE_COMPONENT_COMPLEX:
    d_append_string(dpi, " _Complex");
    return;
  case DEMANGLE_COMPONENT_IMAGINARY:
    d_append_string(dpi, " _Imaginary");
    return;
  case DEMANGLE_COMPONENT_PTRMEM_TYPE:
    // After an opening parenthesis no space is needed, as in "int (A::*)(char)". A pointer to a
    // data member follows its type and gets one, as in "int A::*".
    if (d_last_char(dpi) != '(')
      d_append_char(dpi, ' ');
    d_print_comp(dpi, options, d_left(mod));
    d_append_string(dpi, "::*");
    return;
  case DEMANGLE_COMPONENT_TYPED_NAME:
    d_print_comp(dpi, options, d_left(mod));
    return;
  case DEMANGLE_COMPONENT_VECTOR_TYPE:
    d_append_string(dpi, " __vector(");
    d_print_comp(dpi, options, d_left(mod));
    d_append_char(dpi, ')');
    return;
  default:
    d_print_comp(dpi, options, mod);
    return;
  }
}

// Writes everything of a function type except the return type, which the caller handles. For a
// pointer as the first pending modifier the order is an opening parenthesis, the star, a closing
// parenthesis and then the parameters.
void d_print_function_type(d_print_info *dpi, int options, dc_t *dc, struct d_print_mod *mods) {
  bool need_paren = false, need_space = false;
  for (struct d_print_mod *p = mods; p != nullptr && !over_budget(dpi); p = p->next) {
    // From an entry that is already written outward, the modifiers belong to text that exists
    // already and have no say in the parentheses here.
    if (p->printed)
      break;
    switch (p->mod->type) {
    case DEMANGLE_COMPONENT_POINTER:
    case DEMANGLE_COMPONENT_REFERENCE:
    case DEMANGLE_COMPONENT_RVALUE_REFERENCE:
      need_paren = true;
      break;
    case DEMANGLE_COMPONENT_RESTRICT:
    case DEMANGLE_COMPONENT_VOLATILE:
    case DEMANGLE_COMPONENT_CONST:
    case DEMANGLE_COMPONENT_VENDOR_TYPE_QUAL:
    case DEMANGLE_COMPONENT_COMPLEX:
    case DEMANGLE_COMPONENT_IMAGINARY:
    case DEMANGLE_COMPONENT_PTRMEM_TYPE:
      need_space = true;
      need_paren = true;
      break;
    default:
      break;
    }
    if (need_paren)
      break;
  }
  if (need_paren) {
    // A space is added when the parenthesis would otherwise touch the preceding text. The check
    // for an existing space matters because the caller has already written one after the return
    // type.
    if (!need_space && d_last_char(dpi) != '(' && d_last_char(dpi) != '*')
      need_space = true;
    if (need_space && d_last_char(dpi) != ' ')
      d_append_char(dpi, ' ');
    d_append_char(dpi, '(');
  }
  struct d_print_mod *hold_modifiers = dpi->modifiers;
  // The modifiers go on as an explicit argument. The shared list is emptied so that names, classes
  // and parameter types printed from here do not pick up modifiers of this function type.
  dpi->modifiers = nullptr;
  d_print_mod_list(dpi, options, mods, 0);
  if (need_paren)
    d_append_char(dpi, ')');
  d_append_char(dpi, '(');
  if (d_right(dc) != nullptr)
    d_print_comp(dpi, options, d_right(dc));
  d_append_char(dpi, ')');
  d_print_mod_list(dpi, options, mods, 1);
  dpi->modifiers = hold_modifiers;
}

// Writes the declarator and the bound of an array; the element type is already out. A pointer to
// an array of 3 int continues "int" with " (", the star, ")" and " [3]", which gives: int (*) [3].
void d_print_array_type(d_print_info *dpi, int options, dc_t *dc, struct d_print_mod *mods) {
  bool need_space = true;
  if (mods != nullptr) {
    bool need_paren = false;
    for (struct d_print_mod *p = mods; p != nullptr && !over_budget(dpi); p = p->next) {
      if (!p->printed) {
        // An outer array among the modifiers writes its bound first, and this bound follows
        // without a space. For 2 arrays of 3 int the outer call adds " [2]" and this one "[3]":
        // int [2][3].
        if (p->mod->type == DEMANGLE_COMPONENT_ARRAY_TYPE)
          need_space = false;
        else {
          need_paren = true;
          need_space = true;
        }
        break;
      }
    }
    if (need_paren)
      d_append_string(dpi, " (");
    d_print_mod_list(dpi, options, mods, 0);
    if (need_paren)
      d_append_char(dpi, ')');
  }
  if (need_space)
    d_append_char(dpi, ' ');
  d_append_char(dpi, '[');
  if (d_left(dc) != nullptr)
    d_print_comp(dpi, options, d_left(dc));
  d_append_char(dpi, ']');
}

// Collects the pieces into one text. The length excludes the terminator while the capacity
// includes it. The buffer comes from realloc, so it has to be released with free, not delete.
struct growable_string {
  char *buf = nullptr;
  std::size_t len = 0;
  std::size_t alc = 0;
  int allocation_failure = 0;
};

void d_growable_string_resize(growable_string *dgs, std::size_t need) {
  if (dgs->allocation_failure)
    return;
  // Doubling keeps the number of reallocations low. From an empty string a need of 100 runs
  // through 2, 4, 8 and so on up to 128.
  std::size_t newalc = dgs->alc > 0 ? dgs->alc : 2;
  while (newalc < need)
    newalc <<= 1;
  char *newbuf = static_cast<char *>(std::realloc(dgs->buf, newalc));
  if (newbuf == nullptr) {
    // A failed realloc leaves the old block allocated, so it is released here. The failure flag
    // then makes later pieces be ignored, so that no text with a gap in it can come out.
    std::free(dgs->buf);
    dgs->buf = nullptr;
    dgs->len = 0;
    dgs->alc = 0;
    dgs->allocation_failure = 1;
    return;
  }
  dgs->buf = newbuf;
  dgs->alc = newalc;
}

} // namespace

void d_growable_string_callback_adapter(const char *s, std::size_t l, void *opaque) {
  auto *dgs = static_cast<growable_string *>(opaque);
  // The extra byte is for the terminator, which is rewritten after each piece. The text is
  // therefore a valid C string at any time, and even an empty piece leaves a terminated buffer.
  std::size_t need = dgs->len + l + 1;
  if (need > dgs->alc)
    d_growable_string_resize(dgs, need);
  if (dgs->allocation_failure)
    return;
  std::memcpy(dgs->buf + dgs->len, s, l);
  dgs->buf[dgs->len + l] = '\0';
  dgs->len += l;
}

// Prints a component tree through the callback and returns 1 on success. Two walks are made: the
// first sizes the scope arrays, the second prints. On a return of 0 the callback may already have
// received part of the text, which the caller has to discard.
int cplus_demangle_print_callback(int options, demangle_component *dc, demangle_callbackref callback,
                                  void *opaque) {
  d_print_info dpi{};
  dpi.len = 0;
  dpi.last_char = '\0';
  dpi.callback = callback;
  dpi.opaque = opaque;
  dpi.pack_index = 0;

  long num_templates = 0, num_scopes = 0;
  d_count_templates_scopes(&dpi, &num_templates, &num_scopes, dc, 0);
  if (d_print_saw_error(&dpi)) {
    d_print_flush(&dpi);
    return 0;
  }
  long scopes = num_scopes > 0 ? num_scopes : 1;
  if (scopes > Max_Scopes)
    scopes = Max_Scopes;
  // Each saved scope may copy a whole chain of templates, hence the product: 3 templates and 2
  // scopes give 6 slots. Both factors count as at least 1, so the arrays are not empty.
  long copies = (num_templates > 0 ? num_templates : 1) * scopes;
  if (copies > Max_Copy_Templates || copies <= 0)
    copies = Max_Copy_Templates;
  // The nothrow form turns lack of memory into a return of 0 instead of an exception. If just one
  // of the two allocations failed, deleting both is still correct, as delete[] accepts null.
  auto *saved = new (std::nothrow) d_saved_scope[static_cast<std::size_t>(scopes)];
  auto *copy = new (std::nothrow) d_print_template[static_cast<std::size_t>(copies)];
  if (saved == nullptr || copy == nullptr) {
    delete[] saved;
    delete[] copy;
    return 0;
  }
  dpi.saved_scopes = saved;
  dpi.num_saved_scopes = static_cast<int>(scopes);
  dpi.copy_templates = copy;
  dpi.num_copy_templates = static_cast<int>(copies);

  d_print_comp(&dpi, options, dc);
  // Delivers the remainder in the buffer, also after a failure, and before the result is read.
  d_print_flush(&dpi);
  delete[] saved;
  delete[] copy;
  return !d_print_saw_error(&dpi);
}

// Prints into a new buffer that the caller owns and must release with free. The estimate just sets
// the first capacity; zero or less means that the buffer starts with the first piece.
char *cplus_demangle_print(int options, demangle_component *dc, int estimate, std::size_t *palc) {
  growable_string dgs;
  if (estimate > 0)
    d_growable_string_resize(&dgs, static_cast<std::size_t>(estimate));
  // A result of 1 does not prove that the text is complete, as the callback has no way to report
  // that memory ran out. The flag in the string is therefore checked below, and in that case the
  // buffer is null and the capacity is given as 1.
  if (!cplus_demangle_print_callback(options, dc, d_growable_string_callback_adapter, &dgs)) {
    std::free(dgs.buf);
    *palc = 0;
    return nullptr;
  }
  *palc = dgs.allocation_failure ? 1 : dgs.alc;
  return dgs.buf;
}
