#pragma once
// The general switches of the build tool: Scan_Make_Switches recognises one
// switch of the command line, sets the global options it stands for and
// tells whether it was one; the build tool passes any other switch on to
// the compiler. A bad form of one of these switches is fatal. The
// normalisation of compiler switches of the same package is declared in
// paths/switch_m.hpp, so that the compiler driver can use it too.

#include <string_view>

#include "paths/switch_m.hpp"
#include "project/env/prj_env.hpp"

namespace Switch::M {

// Success is false for a switch that is not one of the build switches; the
// "-aP" directories are added to Project_Path.
void Scan_Make_Switches(Prj::Env::Project_Search_Path &Project_Path,
                        std::string_view Switch_Chars, bool &Success);

// The same on the project search path of a project environment.
template <typename Environment>
  requires requires(Environment &E) { E.Project_Path; }
void Scan_Make_Switches(Environment &Env, std::string_view Switch_Chars, bool &Success) {
  Scan_Make_Switches(Env.Project_Path, Switch_Chars, Success);
}

} // namespace Switch::M
