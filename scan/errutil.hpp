#pragma once
// The message reporter of every tool: posts errors, warnings and style
// messages against locations of loaded texts, keeps them sorted by
// location, drops redundant ones, and prints them all at the end in a
// brief or a verbose layout with a summary.

#include <string_view>

#include "core/types.hpp"
#include "scan/styleg.hpp"

namespace Errutil {

using Types::Source_Ptr;

// While set, every posting is ignored.
inline bool Errors_Must_Be_Ignored = false;

void Error_Msg(std::string_view Msg, Source_Ptr Flag_Location);
// At Scans::Scan_Ptr.
void Error_Msg_S(std::string_view Msg);
// At the current token; at the end of the file just after the previous
// token.
void Error_Msg_SC(std::string_view Msg);
// At the previous token.
void Error_Msg_SP(std::string_view Msg);

void Initialize();
void Finalize(std::string_view Source_Type = "project");
void Set_Ignore_Errors(bool To);

// The message procedures of the style checks.
struct Style_Messages {
  static void Error_Msg(std::string_view Msg, Source_Ptr Flag_Location) {
    Errutil::Error_Msg(Msg, Flag_Location);
  }
  static void Error_Msg_S(std::string_view Msg) { Errutil::Error_Msg_S(Msg); }
  static void Error_Msg_SC(std::string_view Msg) { Errutil::Error_Msg_SC(Msg); }
  static void Error_Msg_SP(std::string_view Msg) { Errutil::Error_Msg_SP(Msg); }
};

using Style = Styleg::Generic<Style_Messages>;

// The message formals of a scanner instance that reports through this
// package; an instance adds its own Post_Scan.
struct Scanner_Messages : Style_Messages {
  using Style = Errutil::Style;
};

}  // namespace Errutil
