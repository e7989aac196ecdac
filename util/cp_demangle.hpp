#pragma once
// The component model of the demangler, its constant tables, the parse
// state and the low-level interface shared by the parser and the printer.
//
// Hostile names are bounded: the parser and the printer refuse names
// nested deeper than a fixed limit, the parser refuses names that need more
// work than a fixed multiple of their length, and the printer refuses
// output and work beyond fixed sizes, so neither recursion, time nor
// output grows without bound.

#include "util/demangle.hpp"

#include <cstddef>

enum demangle_component_type {
  DEMANGLE_COMPONENT_NAME,
  DEMANGLE_COMPONENT_QUAL_NAME,
  DEMANGLE_COMPONENT_LOCAL_NAME,
  DEMANGLE_COMPONENT_TYPED_NAME,
  DEMANGLE_COMPONENT_TEMPLATE,
  DEMANGLE_COMPONENT_TEMPLATE_PARAM,
  DEMANGLE_COMPONENT_FUNCTION_PARAM,
  DEMANGLE_COMPONENT_CTOR,
  DEMANGLE_COMPONENT_DTOR,
  DEMANGLE_COMPONENT_VTABLE,
  DEMANGLE_COMPONENT_VTT,
  DEMANGLE_COMPONENT_CONSTRUCTION_VTABLE,
  DEMANGLE_COMPONENT_TYPEINFO,
  DEMANGLE_COMPONENT_TYPEINFO_NAME,
  DEMANGLE_COMPONENT_TYPEINFO_FN,
  DEMANGLE_COMPONENT_THUNK,
  DEMANGLE_COMPONENT_VIRTUAL_THUNK,
  DEMANGLE_COMPONENT_COVARIANT_THUNK,
  DEMANGLE_COMPONENT_JAVA_CLASS,
  DEMANGLE_COMPONENT_GUARD,
  DEMANGLE_COMPONENT_TLS_INIT,
  DEMANGLE_COMPONENT_TLS_WRAPPER,
  DEMANGLE_COMPONENT_REFTEMP,
  DEMANGLE_COMPONENT_HIDDEN_ALIAS,
  DEMANGLE_COMPONENT_SUB_STD,
  DEMANGLE_COMPONENT_RESTRICT,
  DEMANGLE_COMPONENT_VOLATILE,
  DEMANGLE_COMPONENT_CONST,
  DEMANGLE_COMPONENT_RESTRICT_THIS,
  DEMANGLE_COMPONENT_VOLATILE_THIS,
  DEMANGLE_COMPONENT_CONST_THIS,
  DEMANGLE_COMPONENT_REFERENCE_THIS,
  DEMANGLE_COMPONENT_RVALUE_REFERENCE_THIS,
  DEMANGLE_COMPONENT_VENDOR_TYPE_QUAL,
  DEMANGLE_COMPONENT_POINTER,
  DEMANGLE_COMPONENT_REFERENCE,
  DEMANGLE_COMPONENT_RVALUE_REFERENCE,
  DEMANGLE_COMPONENT_COMPLEX,
  DEMANGLE_COMPONENT_IMAGINARY,
  DEMANGLE_COMPONENT_BUILTIN_TYPE,
  DEMANGLE_COMPONENT_VENDOR_TYPE,
  DEMANGLE_COMPONENT_FUNCTION_TYPE,
  DEMANGLE_COMPONENT_ARRAY_TYPE,
  DEMANGLE_COMPONENT_PTRMEM_TYPE,
  DEMANGLE_COMPONENT_FIXED_TYPE,
  DEMANGLE_COMPONENT_VECTOR_TYPE,
  DEMANGLE_COMPONENT_ARGLIST,
  DEMANGLE_COMPONENT_TEMPLATE_ARGLIST,
  DEMANGLE_COMPONENT_INITIALIZER_LIST,
  DEMANGLE_COMPONENT_OPERATOR,
  DEMANGLE_COMPONENT_EXTENDED_OPERATOR,
  DEMANGLE_COMPONENT_CAST,
  DEMANGLE_COMPONENT_CONVERSION,
  DEMANGLE_COMPONENT_NULLARY,
  DEMANGLE_COMPONENT_UNARY,
  DEMANGLE_COMPONENT_BINARY,
  DEMANGLE_COMPONENT_BINARY_ARGS,
  DEMANGLE_COMPONENT_TRINARY,
  DEMANGLE_COMPONENT_TRINARY_ARG1,
  DEMANGLE_COMPONENT_TRINARY_ARG2,
  DEMANGLE_COMPONENT_LITERAL,
  DEMANGLE_COMPONENT_LITERAL_NEG,
  DEMANGLE_COMPONENT_JAVA_RESOURCE,
  DEMANGLE_COMPONENT_COMPOUND_NAME,
  DEMANGLE_COMPONENT_CHARACTER,
  DEMANGLE_COMPONENT_NUMBER,
  DEMANGLE_COMPONENT_DECLTYPE,
  DEMANGLE_COMPONENT_GLOBAL_CONSTRUCTORS,
  DEMANGLE_COMPONENT_GLOBAL_DESTRUCTORS,
  DEMANGLE_COMPONENT_LAMBDA,
  DEMANGLE_COMPONENT_DEFAULT_ARG,
  DEMANGLE_COMPONENT_UNNAMED_TYPE,
  DEMANGLE_COMPONENT_TRANSACTION_CLONE,
  DEMANGLE_COMPONENT_NONTRANSACTION_CLONE,
  DEMANGLE_COMPONENT_PACK_EXPANSION,
  DEMANGLE_COMPONENT_TAGGED_NAME,
  DEMANGLE_COMPONENT_TRANSACTION_SAFE,
  DEMANGLE_COMPONENT_CLONE,
  DEMANGLE_COMPONENT_NOEXCEPT,
  DEMANGLE_COMPONENT_THROW_SPEC,
};

enum wuj_v3_ctor_kinds {
  wuj_v3_complete_object_ctor = 1,
  wuj_v3_base_object_ctor,
  wuj_v3_complete_object_allocating_ctor,
  wuj_v3_unified_ctor,
  wuj_v3_object_ctor_group,
};

enum wuj_v3_dtor_kinds {
  wuj_v3_deleting_dtor = 1,
  wuj_v3_complete_object_dtor,
  wuj_v3_base_object_dtor,
  wuj_v3_unified_dtor,
  wuj_v3_object_dtor_group,
};

struct demangle_operator_info {
  const char *code;
  const char *name;
  int len;
  int args;
};

enum d_builtin_type_print {
  D_PRINT_DEFAULT,
  D_PRINT_INT,
  D_PRINT_UNSIGNED,
  D_PRINT_LONG,
  D_PRINT_UNSIGNED_LONG,
  D_PRINT_LONG_LONG,
  D_PRINT_UNSIGNED_LONG_LONG,
  D_PRINT_BOOL,
  D_PRINT_FLOAT,
  D_PRINT_VOID,
};

struct demangle_builtin_type_info {
  const char *name;
  int len;
  const char *java_name;
  int java_len;
  d_builtin_type_print print;
};

constexpr int D_BUILTIN_TYPE_COUNT = 33;
extern const demangle_operator_info cplus_demangle_operators[];
extern const demangle_builtin_type_info cplus_demangle_builtin_types[D_BUILTIN_TYPE_COUNT];

struct demangle_component {
  demangle_component_type type;
  int d_printing;
  union {
    struct {
      const char *s;
      int len;
    } s_name;
    struct {
      const demangle_operator_info *op;
    } s_operator;
    struct {
      int args;
      demangle_component *name;
    } s_extended_operator;
    struct {
      demangle_component *length;
      short accum;
      short sat;
    } s_fixed;
    struct {
      wuj_v3_ctor_kinds kind;
      demangle_component *name;
    } s_ctor;
    struct {
      wuj_v3_dtor_kinds kind;
      demangle_component *name;
    } s_dtor;
    struct {
      const demangle_builtin_type_info *type;
    } s_builtin;
    struct {
      const char *string;
      int len;
    } s_string;
    struct {
      long number;
    } s_number;
    struct {
      int character;
    } s_character;
    struct {
      demangle_component *left;
      demangle_component *right;
    } s_binary;
    struct {
      demangle_component *sub;
      int num;
    } s_unary_num;
  } u;
};

// The parse state of one call.
struct d_info {
  const char *s;
  const char *send;
  int options;
  const char *n;
  demangle_component *comps;
  int next_comp;
  int num_comps;
  demangle_component **subs;
  int next_sub;
  int num_subs;
  demangle_component *last_name;
  int expansion;
  int is_expression;
  int is_conversion;
  // Nesting of the productions in progress; beyond the limit the parse fails.
  int recursion_level;
  // Work done so far (productions entered, components made, backtracked
  // work included) and the most one name may take, in proportion to its
  // length: beyond it the parse fails, so that backtracking cannot make
  // the time grow faster than the input.
  long steps;
  long max_steps;
};

// The parser's work budget for a name of len characters.
long d_parse_step_budget(std::size_t len);

void cplus_demangle_init_info(const char *mangled, int options, std::size_t len, d_info *di);
demangle_component *cplus_demangle_mangled_name(d_info *di, int top_level);
demangle_component *cplus_demangle_type(d_info *di);

int cplus_demangle_fill_name(demangle_component *p, const char *s, int len);
int cplus_demangle_fill_extended_operator(demangle_component *p, int args, demangle_component *name);
int cplus_demangle_fill_ctor(demangle_component *p, wuj_v3_ctor_kinds kind, demangle_component *name);
int cplus_demangle_fill_dtor(demangle_component *p, wuj_v3_dtor_kinds kind, demangle_component *name);

// The common engine of the entry points: 1 when demangled and printed.
int d_demangle_callback(const char *mangled, int options, demangle_callbackref callback, void *opaque);
// A new text with its capacity in *palc (1 after an allocation failure, 0
// when the name could not be demangled), or none.
char *d_demangle(const char *mangled, int options, std::size_t *palc);

// The printer.
int cplus_demangle_print_callback(int options, demangle_component *dc, demangle_callbackref callback,
                                  void *opaque);
char *cplus_demangle_print(int options, demangle_component *dc, int estimate, std::size_t *palc);
// Appends a piece to a growable text (the collector of the string forms).
void d_growable_string_callback_adapter(const char *s, std::size_t l, void *opaque);

// Function qualifiers: they apply to the object parameter or wrap a
// function type.
bool is_fnqual_component_type(demangle_component_type type);
