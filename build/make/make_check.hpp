#pragma once
// The up-to-date check of one unit as a decision on its facts: what was
// read of its library information file, the stamps of that file and of
// its object, and the switches of the run. The facts that need the file
// system, the project tree or the arguments of the compilation are asked
// for through Unit_Queries, only when the check reaches them, so that the
// check runs without a build around it.

#include <functional>
#include <string>
#include <vector>

#include "core/types.hpp"
#include "paths/ali.hpp"

namespace Make {

// Why a unit must be compiled again, or Up_To_Date.
enum class Unit_Status {
  Up_To_Date,
  Lib_File_Missing,             // no library information file was found
  Object_Missing,               // the file was found, its object not
  Lib_File_Newer,               // the file is newer than its object
  Badly_Formatted,              // it does not scan, or was cut short
  Old_Version,                  // written by another version of the compiler
  Compile_Errors,               // written by a compilation that failed
  No_Object,                    // written by a compilation without object
  Other_Source,                 // under -zorvc: written for another source
  Switch_Mismatch,              // under -s: a switch is not recorded
  Different_Number_Of_Switches, // under -s: more switches are recorded
  Source_Changed,               // a source it depends on changed or is gone
  New_Spec,                     // a spec of a body-only unit has appeared
  Foreign_Sources,              // its sources are not those of the project tree
  Wrong_Object_Directory,       // not in the object directory of its project
};

// Where a library information file stands against the project tree.
enum class Object_Directory_Status { Accepted, Foreign_Sources, Wrong_Directory };

// What the check decides on.
struct Unit_Facts {
  Types::File_Name_Type Lib_File = Types::No_File; // its simple name, for the scan
  bool Lib_File_Found = false;                     // found on the object path
  const std::string *Text = nullptr; // its text, null when the read refused it
  Types::Time_Stamp_Type Lib_Stamp = Types::Empty_Time_Stamp;
  Types::Time_Stamp_Type Obj_Stamp = Types::Empty_Time_Stamp; // blank: no object
  bool Check_Semantics = false; // "-zorvc": no object is written
  std::string Source;           // under Check_Semantics: the source, canonical case
  bool Check_Switches = false;  // "-s"
};

// The facts that cost a look-up, each asked for at most once and in this
// order; one left empty finds nothing against the unit.
struct Unit_Queries {
  // Under Check_Switches: the normalised switches the compilation would get.
  std::function<std::vector<std::string>()> Switches;
  // A source of the scanned file whose stamp differs from the recorded one
  // (or that is gone), else No_File.
  std::function<Types::File_Name_Type(Ali::ALI_Id)> Modified_Source;
  // The spec of a body-only unit that appeared since, else No_File.
  std::function<Types::File_Name_Type(Ali::ALI_Id)> New_Spec;
  std::function<Object_Directory_Status(Ali::ALI_Id)> Object_Directory;
};

struct Unit_Verdict {
  Unit_Status Status = Unit_Status::Up_To_Date;
  Ali::ALI_Id ALI = Ali::No_ALI_Id; // the scan, once the text scanned
  std::string Switch;               // Switch_Mismatch: the switch not recorded
  std::vector<std::string> Recorded, To_Check; // the two lists compared under -s
  Types::File_Name_Type File = Types::No_File; // Source_Changed, New_Spec
};

Unit_Verdict Check_Unit(const Unit_Facts &Facts, const Unit_Queries &Queries);

} // namespace Make
