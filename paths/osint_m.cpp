/*
 * Records the tool kind during static initialization; the functions forward to Osint.
 */
#include "paths/osint_m.hpp"

namespace Osint::M {

namespace {
struct Elaboration {
  Elaboration() { Set_Program(Program_Type::Make); }
};
Elaboration The_Elaboration;
} // namespace

bool More_Source_Files() { return More_Files(); }

File_Name_Type Next_Main_Source() { return Next_Main_File(); }

// Unqualified, this call would find itself and recurse.
File_Name_Type Object_File_Name(File_Name_Type N) { return Osint::Object_File_Name(N); }

} // namespace Osint::M
