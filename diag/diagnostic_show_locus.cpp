#include "diag/diagnostic_show_locus.hpp"

void diagnostic_show_locus(diagnostic_context *context, rich_location *richloc, diagnostic_t) {
  pp_newline(context->printer);
  source_location loc = richloc->get_loc();
  if (!context->show_caret || loc <= BUILTINS_LOCATION)
    return;
}
