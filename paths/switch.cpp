#include "paths/switch.hpp"

#include "core/output.hpp"
#include "os/command_line.hpp"
#include "paths/osint.hpp"

namespace Switch {

namespace {
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }
char At(std::string_view S, int J) { return S[static_cast<size_t>(J)]; }
} // namespace

bool Is_Switch(std::string_view Switch_Chars) {
  return Switch_Chars.size() >= 2 && Switch_Chars[0] == '-';
}

int Switch_Last(std::string_view Switch_Chars) {
  int Last = static_cast<int>(Switch_Chars.size()) - 1;
  if (Last >= 0 && Switch_Chars[static_cast<size_t>(Last)] == '\0')
    --Last;
  return Last;
}

bool Is_Front_End_Switch(std::string_view Switch_Chars) {
  if (!Is_Switch(Switch_Chars))
    return false;
  const std::string_view S = Switch_Chars;
  return S[1] == 'I' || (S.size() >= 5 && S.substr(1, 4) == "zorv") ||
         (S.size() >= 5 && S.substr(2, 3) == "RTS");
}

bool Is_Internal_RUZ_Switch(std::string_view Switch_Chars) {
  if (!Is_Switch(Switch_Chars))
    return false;
  int Last = Switch_Last(Switch_Chars);
  if (Last < 1)
    return false;
  std::string_view Body = Switch_Chars.substr(1, static_cast<size_t>(Last));
  return Body == "-param" || Body == "dumpbase" || Body == "auxbase-strip" || Body == "auxbase";
}

bool Nat_Present(std::string_view Switch_Chars, int Max, int Ptr) {
  const int Size = static_cast<int>(Switch_Chars.size());
  if (Max >= Size)
    Max = Size - 1;
  if (Ptr < 0)
    return false;
  return (Ptr <= Max && Is_Digit(At(Switch_Chars, Ptr))) ||
         (Ptr < Max && At(Switch_Chars, Ptr) == '=' && Is_Digit(At(Switch_Chars, Ptr + 1)));
}

void Scan_Nat(std::string_view Switch_Chars, int Max, int &Ptr, Nat &Result, char Switch) {
  Result = 0;
  const int Size = static_cast<int>(Switch_Chars.size());
  if (Max >= Size)
    Max = Size - 1;
  if (!Nat_Present(Switch_Chars, Max, Ptr))
    Osint::Fail(std::string("missing numeric value for switch: ") + Switch);
  if (At(Switch_Chars, Ptr) == '=')
    ++Ptr;
  while (Ptr <= Max && Is_Digit(At(Switch_Chars, Ptr))) {
    Result = Result * 10 + (At(Switch_Chars, Ptr) - '0');
    ++Ptr;
    if (Result > Max_Nat_Value)
      Osint::Fail(std::string("numeric value out of range for switch: ") + Switch);
  }
}

void Scan_Pos(std::string_view Switch_Chars, int Max, int &Ptr, Nat &Result, char Switch) {
  Scan_Nat(Switch_Chars, Max, Ptr, Result, Switch);
  if (Result == 0)
    Osint::Fail(std::string("numeric value out of range for switch: ") + Switch);
}

void Bad_Switch(char Switch) { Osint::Fail(std::string("invalid switch: ") + Switch); }

void Bad_Switch(std::string_view Switch) {
  Osint::Fail("invalid switch: " + std::string(Switch));
}

void Display_Version(std::string_view Tool_Name, std::string_view Initial_Year,
                     std::string_view Version_String) {
  Output::Write_Str(Tool_Name);
  Output::Write_Char(' ');
  Output::Write_Str(Version_String);
  Output::Write_Eol();
  Output::Write_Str(Copyright_Opening);
  Output::Write_Str(Initial_Year);
  Output::Write_Char('-');
  Output::Write_Str(Zorvvsn::Current_Year);
  Output::Write_Str(", ");
  Output::Write_Str(Zorvvsn::Copyright_Holder());
  Output::Write_Eol();
}

void Display_Usage_Version_And_Help() {
  Output::Write_Str("  --version   Display version and exit");
  Output::Write_Eol();
  Output::Write_Str("  --help      Display usage and exit");
  Output::Write_Eol();
  Output::Write_Eol();
}

void Check_Version_And_Help_G(const std::function<void()> &Usage, std::string_view Tool_Name,
                              std::string_view Initial_Year, std::string_view Version_String) {
  bool Version_Switch_Present = false;
  bool Help_Switch_Present = false;
  for (int J = 1; J <= Os::Argument_Count(); ++J) {
    const std::string &Arg = Os::Argument(J);
    if (Arg == Version_Switch)
      Version_Switch_Present = true;
    else if (Arg == Help_Switch)
      Help_Switch_Present = true;
  }
  if (Version_Switch_Present) {
    Output::Set_Standard_Output();
    Display_Version(Tool_Name, Initial_Year, Version_String);
    Output::Write_Str(Zorvvsn::Zorv_Free_Software());
    Output::Write_Eol();
    Output::Write_Eol();
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
  }
  if (Help_Switch_Present) {
    Output::Set_Standard_Output();
    if (Usage)
      Usage();
    Output::Write_Eol();
    Output::Write_Str("Report bugs to ");
    Output::Write_Str(Report_Bugs_Address);
    Output::Write_Eol();
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
  }
}

} // namespace Switch
