#pragma once
// The files a compilation writes before they are complete, and the C
// compiler it runs. An interrupt or a termination signal stops the C
// compiler, waits for it to end and removes those files before the
// compilation ends by the signal, so that a stopped compilation leaves
// neither a temporary file nor half of its outputs behind.
//
// The handler reads only the record of them kept here, and every change of
// the record is made with the two signals blocked: a file is created and
// recorded in one step, the C compiler is started and recorded in one step,
// and the handler never sees either half done.

#include <string>
#include <vector>

#include "os/process.hpp"

namespace Ruz {

// Installs the handler of the interrupt and termination signals.
void Clean_Up_On_Interrupt();

// A new empty file with a name of its own in Dir (ending with a separator;
// empty for the current directory), recorded; "" when it cannot be created.
std::string New_Temporary(const std::string &Dir);

// Renames the recorded file Temp to Final. Final is then recorded in its
// place: an interrupt removes it too, until Keep_Outputs.
bool Move_Into_Place(const std::string &Temp, const std::string &Final);

// Removes the recorded file F and forgets it.
void Remove_Temporary(const std::string &F);

// Removes every recorded file and forgets it.
void Remove_Temporaries();

// Forgets the recorded files: what was moved into place is complete.
void Keep_Outputs();

// Runs the C compiler with the argument vector Argv (Argv[0] looked up on
// PATH) and waits for it; while it runs, an interrupt stops it first.
Os::Run_Result Run_C_Compiler(const std::vector<std::string> &Argv);

}  // namespace Ruz
