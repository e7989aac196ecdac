#pragma once
// Errors and scanning of project files: the project-file instance of the
// scanner, which reports through Errutil and turns string literals into
// names.

#include <string_view>

#include "core/types.hpp"
#include "scan/errutil.hpp"
#include "scan/scng.hpp"

namespace Prj::Err {

// After a string literal or operator symbol: the token becomes a string
// literal whose Token_Name is the name of its text.  Other tokens are left
// as they are.
void Post_Scan();

struct Scanner_Formals : Errutil::Scanner_Messages {
  static void Post_Scan() { Prj::Err::Post_Scan(); }
};

using Scanner = Scng::Generic<Scanner_Formals>;

}  // namespace Prj::Err
