#pragma once
// Errors and scanning of project files: the one door through which every
// message about a project file passes, and the project-file instance of the
// scanner, which reports through Errutil and turns string literals into
// names.

#include <string_view>

#include "core/types.hpp"
#include "project/model/prj.hpp"
#include "scan/errutil.hpp"
#include "scan/scng.hpp"

namespace Prj::Err {

// Reports one message (a template of Errutil) at Location, or at the
// project's location when Location is No_Location; a message that has
// neither is dropped, and so is every message once Flags has
// Incomplete_Withs.  The Report_Error callback of Flags, when set, is called
// after the message is posted, with the project and whether the message is a
// warning.
void Error_Msg(const Processing_Flags &Flags, std::string_view Msg,
               Types::Source_Ptr Location = Types::No_Location, Project_Id Project = No_Project);

// After a string literal or operator symbol: the token becomes a string
// literal whose Token_Name is the name of its text.  Other tokens are left
// as they are.
void Post_Scan();

struct Scanner_Formals : Errutil::Scanner_Messages {
  static void Post_Scan() { Prj::Err::Post_Scan(); }
};

using Scanner = Scng::Generic<Scanner_Formals>;

}  // namespace Prj::Err
