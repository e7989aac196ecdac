#pragma once
// The scanner instance that computes source checksums for the up-to-date
// check: it reports nothing, so a source with lexical errors still gets a
// checksum, and its style checks post nothing either.

#include <string_view>

#include "core/types.hpp"
#include "scan/scng.hpp"
#include "scan/styleg.hpp"

namespace Ali::Util {

struct Null_Messages {
  static void Error_Msg(std::string_view, Types::Source_Ptr) {}
  static void Error_Msg_S(std::string_view) {}
  static void Error_Msg_SC(std::string_view) {}
  static void Error_Msg_SP(std::string_view) {}
};

using Style = Styleg::Generic<Null_Messages>;

struct Scanner_Formals : Null_Messages {
  static void Post_Scan() {}
  using Style = Ali::Util::Style;
};

using Scanner = Scng::Generic<Scanner_Formals>;

}  // namespace Ali::Util
