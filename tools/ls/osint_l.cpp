/*
 * Registers the running program through a constructor that runs at static initialisation, and
 * forwards the file iteration calls unchanged.
 */
#include "tools/ls/osint_l.hpp"

namespace Osint::L {

namespace {
struct Elaboration {
  Elaboration() { Set_Program(Program_Type::Zorvls); }
};
Elaboration The_Elaboration;
} // namespace

bool More_Lib_Files() { return More_Files(); }

File_Name_Type Next_Main_Lib_File() { return Next_Main_File(); }

} // namespace Osint::L
