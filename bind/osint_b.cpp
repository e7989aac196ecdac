#include "bind/osint_b.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/files.hpp"

namespace Osint::B {

namespace {

// The temporary name of the open bound file, and its final name.
std::string Temporary_Name;
std::string Final_Name;

// The lines of the open bound file not yet written: they go out one block
// at a time, through the checked write, and the rest when the file is
// closed.
constexpr std::size_t Block_Size = 64 * 1024;
std::string Pending;

void Write_Pending() {
  if (Pending.empty())
    return;
  Write_With_Check(Pending.data(), Pending.size());
  Pending.clear();
}

// The same name as a C string that a signal handler may use.
char Temporary_For_Signal[4096];

void Remove_Temporary_At_Exit() { Delete_Binder_Output_Temporaries(); }

extern "C" void Remove_Temporary_On_Signal(int Sig) {
  if (Temporary_For_Signal[0] != '\0')
    ::unlink(Temporary_For_Signal);
  std::signal(Sig, SIG_DFL);
  std::raise(Sig);
}

void Set_Temporary(const std::string &Name) {
  Temporary_Name = Name;
  if (Name.size() < sizeof Temporary_For_Signal)
    std::memcpy(Temporary_For_Signal, Name.c_str(), Name.size() + 1);
  else
    Temporary_For_Signal[0] = '\0';
}

struct Elaboration {
  Elaboration() {
    Set_Program(Program_Type::Binder);
    std::atexit(Remove_Temporary_At_Exit);
  }
};
Elaboration The_Elaboration;

// Creates a new file beside Target, readable as an ordinary file would be,
// and returns its descriptor; Name receives its path.
File_Descriptor Create_Temporary_Beside(const std::string &Target, std::string &Name) {
  const std::string Base = Target + ".tmp" + std::to_string(::getpid());
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    Name = Attempt == 0 ? Base : Base + "_" + std::to_string(Attempt);
    const File_Descriptor FD = Os::Create_New_File(Name, 0666, Os::Mode::Text);
    if (FD != Invalid_FD)
      return FD;
    if (errno != EEXIST)
      break;
  }
  Name.clear();
  return Invalid_FD;
}

} // namespace

File_Name_Type Binder_Output_File_Name(std::string_view Output_File_Name, char Typ) {
  std::string Name;
  if (!Output_File_Name.empty()) {
    Name = Output_File_Name;
    if (Typ == 's')
      Name.back() = 's';
  } else {
    const std::string_view Lib = File_Name_Of_Index(Current_File_Name_Index());
    size_t Start = 0;
    for (size_t J = Lib.size(); J > 0; --J)
      if (Is_Directory_Separator(Lib[J - 1])) {
        Start = J;
        break;
      }
    size_t End = Lib.rfind('.');
    if (End == std::string_view::npos || End < Start)
      End = Lib.size();
    std::string_view Base = Lib.substr(Start, End - Start);
    if (Opt::Maximum_File_Name_Length > 0 &&
        static_cast<Int>(Base.size()) > Opt::Maximum_File_Name_Length - 2)
      Base = Base.substr(0, static_cast<size_t>(std::max<Int>(Opt::Maximum_File_Name_Length - 2, 0)));
    Name = "b~";
    Name += Base;
    Name += ".ad";
    Name += Typ;
  }
  return Namet::Name_Find(Name);
}

void Create_Binder_Output(std::string_view Output_File_Name, char Typ, File_Name_Type &Id) {
  Delete_Binder_Output_Temporaries();
  Id = Binder_Output_File_Name(Output_File_Name, Typ);
  Final_Name = Namet::Name_Spelling(Id);
  std::signal(SIGINT, Remove_Temporary_On_Signal);
  std::signal(SIGTERM, Remove_Temporary_On_Signal);
  std::string Temporary;
  const File_Descriptor FD = Create_Temporary_Beside(Final_Name, Temporary);
  if (FD == Invalid_FD)
    Fail("Cannot create: " + Final_Name);
  Set_Temporary(Temporary);
  Osint::Output_File_Name = Id;
  Osint::Output_FD = FD;
  Pending.reserve(Block_Size + 1024);
}

void Write_Binder_Info(std::string_view Info) {
  Pending.append(Info);
  Pending.push_back(EOL);
  if (Pending.size() >= Block_Size)
    Write_Pending();
}

void Close_Binder_Output() {
  Write_Pending();
  const bool Closed = Os::Close(Osint::Output_FD);
  Osint::Output_FD = Invalid_FD;
  if (!Closed || !Os::Rename_File(Temporary_Name, Final_Name))
    Fail("error while closing generated file " + Final_Name);
  Set_Temporary("");
}

void Delete_Binder_Output_Temporaries() {
  Pending.clear();
  if (Temporary_Name.empty())
    return;
  if (Osint::Output_FD != Invalid_FD) {
    Os::Close(Osint::Output_FD);
    Osint::Output_FD = Invalid_FD;
  }
  Os::Delete_File(Temporary_Name);
  Set_Temporary("");
}

void Set_List_File(std::string_view Name) {
  const File_Descriptor FD = Os::Create_File(std::string(Name), Os::Mode::Text);
  if (FD == Invalid_FD)
    Fail("cannot create list file: " + std::string(Name));
  Current_List_File = FD;
  Output::Set_Output(FD);
}

void Close_List_File() {
  if (Current_List_File == Invalid_FD)
    return;
  Output::Flush_Buffer();
  Os::Close(Current_List_File);
  Current_List_File = Invalid_FD;
  Output::Set_Standard_Output();
}

void Set_Current_File_Name_Index(Nat Index) { Osint::Set_Current_File_Name_Index(Index); }

bool More_Lib_Files() { return More_Files(); }

File_Name_Type Next_Main_Lib_File() { return Next_Main_File(); }

} // namespace Osint::B
