#pragma once
// The files a compilation makes and the C compiler it runs. The ending
// signals (the policy of os/signals.hpp, installed by Clean_Up_On_Interrupt)
// stop the C compiler, wait for it to end and remove the files that are not
// complete yet before the compilation ends by the signal, so that a stopped
// compilation leaves neither a temporary file nor half of its outputs
// behind. Every file is made through os/, which records it for removal in
// the same step as it creates it.

#include <string>
#include <string_view>
#include <vector>

#include "os/output_file.hpp"
#include "os/process.hpp"

namespace Ruz {

// The status of a run that could not write one of its files; the message
// names the file and the cause. Errors in the input give 1.
inline constexpr int Write_Failure_Status = 4;

// Installs the handlers of the ending signals.
void Clean_Up_On_Interrupt();

// Every temporary file of a run is made in its private directory, in
// TMPDIR (else /tmp), which the exit or an ending signal empties and
// removes; one that a killed run left is removed by a later run.

// A new temporary file holding Text; "" when it cannot be made or written,
// after a message naming the file and the cause.
std::string Write_Temporary(std::string_view Text);

// A new empty temporary file, for another program to write; "" after a
// message when it cannot be made.
std::string New_Temporary();

// Empties and removes the private directory now, for a run about to end
// without its exit.
void Remove_Temporaries();

// Removes the temporary file F (nothing when F is empty).
void Remove_Temporary(const std::string &F);

// Opens Name as an output of the compilation: a file made anew, with the
// permissions 0666 less the process's mask. False (with a message naming
// the file and the cause) when it cannot be opened.
bool Open_Output(Os::Output_File &F, const std::string &Name);

// Reports the failed write of the output F: "ruz: disk full writing <F>" or
// "ruz: cannot write <F>: <cause>". Returns Write_Failure_Status.
int Output_Failed(const Os::Output_File &F);

// Writes Text on the standard output; on a failure, reports it and returns
// Write_Failure_Status, else 0.
int Write_Standard_Output(std::string_view Text);

// Runs the C compiler with the argument vector Argv (Argv[0] looked up on
// PATH) and waits for it; while it runs, an ending signal is passed to it
// and to every program it started, and the compilation waits for it to end
// before it removes its files.
Os::Run_Result Run_C_Compiler(const std::vector<std::string> &Argv);

} // namespace Ruz
