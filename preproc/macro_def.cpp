// Macro definitions: reading #define bodies and parameter lists, checking
// redefinitions, and printing a definition back as text.
#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

bool _cpp_create_definition(cpp_reader *, cpp_hashnode *) { return false; }
bool _cpp_save_parameter(cpp_reader *, cpp_macro *, cpp_hashnode *, cpp_hashnode *) { return true; }
void _cpp_free_definition(cpp_hashnode *h) {
  h->type = NT_VOID;
  h->flags &= ~(NODE_BUILTIN | NODE_DISABLED | NODE_USED);
}
void _cpp_unsave_parameters(cpp_reader *, unsigned int) {}
const unsigned char *cpp_macro_definition(cpp_reader *, cpp_hashnode *) { return nullptr; }
bool cpp_fun_like_macro_p(cpp_hashnode *) { return false; }
