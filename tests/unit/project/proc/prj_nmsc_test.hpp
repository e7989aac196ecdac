#pragma once
// The per-project checks run over trees parsed from the scratch directory
// and processed by phase 1, with the built-in language configuration of
// the tools (Ada: unit based, .ads/.adb, "-", the compiler driver ruz)
// standing in for the configuration step; the messages with their lines
// and columns.

#include <string>
#include <string_view>

#include "proc_test_support.hpp"
#include "project/proc/prj_nmsc.hpp"

namespace Nmsc_Test {

// What the configuration gives a project that does not declare it: the
// default language ada and, in package Naming, the dot replacement "-".
// (Also the suffixes .ads and .adb, the unit-based kind, the compiler
// driver, the dependency kind and the object suffix of ada.)
void Default_Configuration(Prj::Project_Id Project, Prj::Shared_Project_Tree_Data *Shared);
// The same on every project of the root tree.
void Default_Configuration(Proc_Test::Processed &R);

// The configuration's settings of the language ada, once the project's
// languages are known.
void Configure_Ada(Prj::Project_Id Project);

// Every message so far, one a line: "<line>:<col>: <text>", warnings
// with "warning: " before the text.
std::string Messages();

struct Run : Proc_Test::Processed {
  Prj::Processing_Flags Flags = Prj::Zorvmake_Flags;
  // Loads File (relative to the scratch directory); false on parse errors.
  bool Load(std::string_view File) { return Proc_Test::Processed::Load(File); }
  Prj::Project_Id Find(std::string_view Name) const;
};

} // namespace Nmsc_Test
