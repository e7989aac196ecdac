#include "build/make/make_internal.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "core/debug.hpp"

// Interrupts of the build. The handler reads only what was prepared for it
// outside the handler: the process ids of the running compilations, the
// outputs those compilations write and the temporary files to delete, as C
// strings. It calls only async-signal-safe functions and ends the process
// without waiting for the compilations.
//
// The running compilations change with every compilation, so they are
// published without blocking the signal: each has a record at a fixed
// place, filled before an entry points to it, and the count of entries is
// raised only once the entry is written. The handler runs between two
// instructions of this thread, so it sees either the old or the new value
// of each entry and of the count, never a record being filled.
//
// A compilation stopped by the interrupt may have left its library
// information file or its object half written, in either order; neither
// may survive for a later build to trust. Nor may the executable that an
// interrupted bind or link was to replace.

namespace Make {

namespace {

struct Running_Record {
  pid_t Pid = 0;
  std::string Lib_Path, Object_Path;
  const char *Outputs[2] = {nullptr, nullptr};
};

using Entry = std::atomic<const Running_Record *>;
static_assert(Entry::is_always_lock_free);
static_assert(std::atomic<std::size_t>::is_always_lock_free);

std::unique_ptr<Running_Record[]> Records;
std::unique_ptr<Entry[]> Entries;
std::atomic<std::size_t> Entry_Count = 0;
std::vector<Running_Record *> Free_Records;

std::vector<std::string> Interrupt_File_Names;
std::vector<const char *> Interrupt_Files;
volatile sig_atomic_t Interrupt_File_Count = 0;

std::string Executable_Name;
const char *volatile Executable_Being_Replaced = nullptr;

extern "C" void Sigint_Intercepted(int) {
  static const char Msg[] = "*** Interrupted ***\n";
  ssize_t Ignored = write(STDERR_FILENO, Msg, sizeof Msg - 1);
  (void)Ignored;
  const std::size_t Count = Entry_Count.load(std::memory_order_acquire);
  for (std::size_t J = 0; J < Count; ++J)
    kill(Entries[J].load(std::memory_order_relaxed)->Pid, SIGINT);
  for (std::size_t J = 0; J < Count; ++J)
    for (const char *Output : Entries[J].load(std::memory_order_relaxed)->Outputs)
      if (Output != nullptr)
        unlink(Output);
  for (sig_atomic_t J = 0; J < Interrupt_File_Count; ++J)
    unlink(Interrupt_Files[static_cast<std::size_t>(J)]);
  if (const char *Executable = Executable_Being_Replaced; Executable != nullptr)
    unlink(Executable);
  _exit(Osint::Exit_Status_Of(Exit_Code_Type::E_No_Compile));
}

} // namespace

void Prepare_Running_Compilations(std::size_t Slots) {
  Entry_Count.store(0, std::memory_order_release);
  Entries = std::make_unique<Entry[]>(Slots);
  Records = std::make_unique<Running_Record[]>(Slots);
  Free_Records.clear();
  for (std::size_t J = Slots; J > 0; --J)
    Free_Records.push_back(&Records[J - 1]);
}

void Publish_Started_Compilation(const Compilation_Data &Slot) {
  Running_Record *R = Free_Records.back();
  Free_Records.pop_back();
  R->Pid = Slot.Pid;
  R->Lib_Path = Slot.Lib_Path;
  R->Object_Path = Slot.Object_Path;
  R->Outputs[0] = R->Lib_Path.empty() ? nullptr : R->Lib_Path.c_str();
  R->Outputs[1] = R->Object_Path.empty() ? nullptr : R->Object_Path.c_str();
  const std::size_t Count = Entry_Count.load(std::memory_order_relaxed);
  Entries[Count].store(R, std::memory_order_relaxed);
  Entry_Count.store(Count + 1, std::memory_order_release);
}

void Withdraw_Compilation(std::size_t J) {
  const std::size_t Last = Entry_Count.load(std::memory_order_relaxed) - 1;
  const Running_Record *R = Entries[J].load(std::memory_order_relaxed);
  // Until the count drops, the last compilation is seen twice: killed and
  // cleaned twice, which is harmless.
  Entries[J].store(Entries[Last].load(std::memory_order_relaxed), std::memory_order_release);
  Entry_Count.store(Last, std::memory_order_release);
  Free_Records.push_back(const_cast<Running_Record *>(R));
}

void Publish_Temporary_Files() {
  Sigint_Block Block;
  Interrupt_File_Count = 0;
  Interrupt_File_Names.clear();
  if (!Debug::Debug_Flag_N) {
    Interrupt_File_Names = Own_Temp_Files;
    if (Project_Tree != Prj::No_Project_Tree && Project_Tree->Shared != nullptr) {
      const auto &Files = Project_Tree->Shared->Private_Part.Temp_Files;
      for (Int J = 1; J <= Files.Last(); ++J)
        if (Files[J] != No_Path)
          Interrupt_File_Names.push_back(Spelling(Files[J]));
    }
  }
  Interrupt_Files.clear();
  for (const std::string &F : Interrupt_File_Names)
    Interrupt_Files.push_back(F.c_str());
  Interrupt_File_Count = static_cast<sig_atomic_t>(Interrupt_Files.size());
}

void Publish_Executable_Being_Replaced(const std::string &Path) {
  Sigint_Block Block;
  Executable_Being_Replaced = nullptr;
  Executable_Name = Path;
  if (!Executable_Name.empty())
    Executable_Being_Replaced = Executable_Name.c_str();
}

void Install_Interrupt_Handler() {
  struct sigaction Action {};
  Action.sa_handler = Sigint_Intercepted;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &Action, nullptr);
}

} // namespace Make
