#include "bind/osint_b.hpp"

#include <memory>
#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"

namespace Osint::B {

namespace {

// The final name of the open bound file, and its kind ('s' or 'b').
std::string Final_Name;
char Current_Typ = ' ';

// The spec, complete but not yet in place: it replaces the previous spec
// only together with the body, so that a run that fails while writing the
// body leaves the previous pair as it was.
std::unique_ptr<Os::Output_File> Held_Spec;
std::string Held_Spec_Name;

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

// The open list file.
std::unique_ptr<Os::Output_File> List_Output;

// A failed write or a failure to put the complete file in place names
// its cause ("disk full writing" only for a full disk).
[[noreturn]] void List_Write_Failed() {
  Output::Cancel_Special_Output();
  Output::Set_Standard_Output();
  Output::Write_Str("error: " + Os::Write_Failure_Text(List_Output->Name(), List_Output->Error()));
  Output::Write_Eol();
  List_Output->Abandon();
  Current_List_File = Invalid_FD;
  Exit_Program(Exit_Code_Type::E_Fatal);
}

// A bound file that could not be put in place (its contents are written
// there when it is written into a file with other links) names the cause
// as a failed write does; the file keeps what it held.
[[noreturn]] void Bound_File_Failed(const std::string &Name, Os::Output_File &Out) {
  const std::string Text = Os::Write_Failure_Text(Name, Out.Error());
  Out.Abandon();
  Output::Cancel_Special_Output();
  Output::Write_Str("error: " + Text);
  Output::Write_Eol();
  Exit_Program(Exit_Code_Type::E_Fatal);
}

void Write_List_Line(std::string_view Line) {
  if (!List_Output->Write(Line))
    List_Write_Failed();
}

struct Elaboration {
  Elaboration() { Set_Program(Program_Type::Binder); }
};
Elaboration The_Elaboration;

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
  Pending.clear();
  Id = Binder_Output_File_Name(Output_File_Name, Typ);
  Final_Name = Namet::Name_Spelling(Id);
  Current_Typ = Typ;
  // "Cannot create: <name>" when the name cannot be created or replaced;
  // nothing is written before that is known.
  Namet::Get_Name_String_In_Buffer(Id);
  Osint::Output_FD = Create_File_And_Check(Os::Mode::Text);
  Osint::Output_File_Name = Id;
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
  if (Current_Typ == 's') {
    Held_Spec = Release_Checked_Output();
    Held_Spec_Name = Final_Name;
    return;
  }
  std::unique_ptr<Os::Output_File> Body = Release_Checked_Output();
  if (!Body || !Body->Is_Open())
    Fail("error while closing generated file " + Final_Name);
  // A body written into its file (one with other links, say) is written
  // only now, after the spec is in place, and may still fail: the previous
  // spec is kept to be put back then, so that the pair stays the previous
  // one.
  std::string Old_Spec;
  bool Spec_Kept = false;
  if (Held_Spec) {
    using Road = Os::Output_File::Road;
    const Road Spec_Road = Held_Spec->How();
    if (Body->How() == Road::In_Place && (Spec_Road == Road::Replace || Spec_Road == Road::In_Place))
      Spec_Kept = Os::Read_Whole_File(Held_Spec_Name, Old_Spec);
    if (!Held_Spec->Commit())
      Bound_File_Failed(Held_Spec_Name, *Held_Spec);
    Held_Spec.reset();
  }
  if (!Body->Commit()) {
    if (Spec_Kept)
      (void)Os::Write_Output_File(Held_Spec_Name, Old_Spec);
    Bound_File_Failed(Final_Name, *Body);
  }
}

void Delete_Binder_Output_Temporaries() {
  Pending.clear();
  if (std::unique_ptr<Os::Output_File> Open = Release_Checked_Output())
    Open->Abandon();
  Held_Spec.reset();
}

void Set_List_File(std::string_view Name) {
  if (!List_Output)
    List_Output = std::make_unique<Os::Output_File>();
  if (!List_Output->Open(std::string(Name)))
    Fail("cannot create list file: " + std::string(Name) + ": " +
         Os::Cause_Text(List_Output->Error()));
  Current_List_File = List_Output->FD();
  Output::Flush_Buffer();
  Output::Set_Special_Output(Write_List_Line);
}

void Close_List_File() {
  if (Current_List_File == Invalid_FD)
    return;
  Output::Flush_Buffer();
  Output::Cancel_Special_Output();
  Output::Set_Standard_Output();
  if (!List_Output->Commit())
    List_Write_Failed();
  Current_List_File = Invalid_FD;
}

void Set_Current_File_Name_Index(Nat Index) { Osint::Set_Current_File_Name_Index(Index); }

bool More_Lib_Files() { return More_Files(); }

File_Name_Type Next_Main_Lib_File() { return Next_Main_File(); }

} // namespace Osint::B
