#pragma once
// The caret display: after the message line of a diagnostic, the source
// lines its rich location covers, with carets and underlines under them,
// the fix-it hints, optional colours and an optional column ruler.

#include "diag/diagnostic.hpp"

// Ends the message line and, when the context shows carets and the
// location is a real one, prints the excerpt through the context's printer.
// Spans after the first are headed by the context's start_span callback,
// which sets a heap-allocated prefix that the display frees.
void diagnostic_show_locus(diagnostic_context *context, rich_location *richloc, diagnostic_t diagnostic_kind);
