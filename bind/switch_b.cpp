/*
 * Turns one binder switch into settings of the global Opt options. Each call builds a Scanner over
 * one text and runs Scan, which reads the letter after the "-", lets a helper consume a value
 * where the letter takes one, and moves Ptr past what was used. Characters left over at the end
 * make the switch invalid. Nothing is kept between calls except the options, so for switches that
 * set the same option the last one given decides.
 */
#include "bind/switch_b.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "bind/bindgen.hpp"
#include "core/debug.hpp"
#include "core/opt.hpp"
#include "core/widechar.hpp"
#include "os/file_attributes.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"

namespace Switch::B {

namespace {

bool Is_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }

// One scan: the switch text and the position (0-based) of the next
// character to read; Max is the position of the last one.
class Scanner {
public:
  // Max is signed so that an empty text gives -1 and the tests of Ptr against Max need no special
  // case.
  explicit Scanner(std::string_view S) : Switch_Chars(S), Max(static_cast<int>(S.size()) - 1) {}

  void Scan();

private:
  std::string_view Switch_Chars;
  int Max;
  // Starts at 1 because character 0 is the leading "-".
  int Ptr = 1;

  char At(int J) const { return Switch_Chars[static_cast<size_t>(J)]; }
  [[noreturn]] void Bad() const { Switch::Bad_Switch(Switch_Chars); }

  // The letter must be followed by a value.
  void Need_Value() const {
    if (Ptr > Max)
      Bad();
  }

  // After "=", the rest of the switch; none without "=".
  Types::String_Ptr Get_Optional_Filename() {
    // For "-A=list", Ptr is 2 at the "=" and the name starts at 3. In "-A=" the "=" is also the
    // last character, so the name is empty and the switch is refused.
    if (Ptr <= Max && At(Ptr) == '=') {
      if (Ptr == Max)
        Bad();
      auto Name = std::make_shared<std::string>(Switch_Chars.substr(static_cast<size_t>(Ptr) + 1));
      // Marks the whole text as consumed; without it the closing check of Scan would refuse the
      // name as trailing characters.
      Ptr = Max + 1;
      return Name;
    }
    // Ptr has not moved, so in "-Ax" the "x" is still there for the closing check to refuse.
    return nullptr;
  }

  // The number after switch letter S (0 refused when Positive).
  Types::Nat Number(char S, bool Positive) {
    Need_Value();
    Types::Nat N = 0;
    if (Positive)
      Switch::Scan_Pos(Switch_Chars, Max, Ptr, N, S);
    else
      Switch::Scan_Nat(Switch_Chars, Max, Ptr, N, S);
    return N;
  }

  // A positive number of bytes, optionally followed by "k" or "m".
  Types::Int Get_Stack_Size(char S) {
    Types::Nat Result = 0;
    Switch::Scan_Pos(Switch_Chars, Max, Ptr, Result, S);
    // Widened to 64 bits so that the product can be compared with the 32-bit limit: "2047m" gives
    // 2146435072 and passes, "2048m" gives 2147483648, one too many, and is refused.
    std::int64_t Size = Result;
    if (Ptr <= Max && At(Ptr) == 'k') {
      Size *= 1024;
      ++Ptr;
    } else if (Ptr <= Max && At(Ptr) == 'm') {
      Size *= 1048576;
      ++Ptr;
    }
    if (Size > std::numeric_limits<std::int32_t>::max())
      Osint::Fail(std::string("numeric value out of range for switch: ") + S);
    return static_cast<Types::Int>(Size);
  }

  void Scan_RTS();
};

void Scanner::Scan_RTS() {
  // "--RTS" followed by at least one character.
  if (Switch_Chars.size() < 6 || Switch_Chars.substr(0, 5) != "--RTS")
    Bad();
  // "--RTS=" and "--RTSx" both end here, while a bare "--RTS" has only five characters and was
  // refused above as a bad switch.
  if (At(5) != '=' || Switch_Chars.size() == 6)
    Osint::Fail("missing path for --RTS");
  const std::string_view Dir = Switch_Chars.substr(6);
  Opt::No_Stdinc = true;
  Opt::RTS_Switch = true;
  Opt::RTS_Src_Path_Name = Osint::Get_RTS_Search_Dir(Dir, Osint::Search_File_Type::Include);
  Opt::RTS_Lib_Path_Name = Osint::Get_RTS_Search_Dir(Dir, Osint::Search_File_Type::Objects);
  // Both directories are looked up before either is judged, so that the message can tell which of
  // the two is missing.
  if (Opt::RTS_Src_Path_Name && Opt::RTS_Lib_Path_Name)
    return;
  if (Opt::RTS_Src_Path_Name)
    Osint::Fail("RTS path not valid: missing adalib directory");
  if (Opt::RTS_Lib_Path_Name)
    Osint::Fail("RTS path not valid: missing adainclude directory");
  Osint::Fail("RTS path not valid: missing adainclude and adalib directories");
}

void Scanner::Scan() {
  // Tested before the letters, since "-zorv..." would otherwise be read as the switch "z" with
  // trailing characters and get a less helpful message.
  if (Switch_Chars.size() >= 5 && Switch_Chars.substr(1, 4) == "zorv")
    Osint::Fail("invalid switch: \"" + std::string(Switch_Chars) + "\" (zorv not needed here)");
  // Refuses an empty text and a lone "-", so that the read of character 1 below stays in range.
  if (Max < 1)
    Bad();

  // Leaves Ptr at 2, the first character after the letter, which is where the helpers start.
  const char C = At(Ptr++);
  switch (C) {
  case '-':
    Scan_RTS();
    return;
  case 'A':
    Opt::Output_ALI_List = true;
    if (Types::String_Ptr Name = Get_Optional_Filename())
      Opt::ALI_List_Filename = Name;
    break;
  case 'a':
    Opt::Use_Pragma_Linker_Constructor = true;
    break;
  case 'b':
    Opt::Brief_Output = true;
    break;
  case 'c':
    Opt::Check_Only = true;
    break;
  case 'D':
    Need_Value();
    Opt::Default_Sec_Stack_Size = Get_Stack_Size('D');
    break;
  case 'd':
    Need_Value();
    // A digit selects the stack size, as in "-d16k", which stores 16384; otherwise each remaining
    // letter is a debug flag, as in "-dab", which sets "a" and "b".
    if (Is_Digit(At(Ptr))) {
      Opt::Default_Stack_Size = Get_Stack_Size('d');
    } else {
      for (; Ptr <= Max; ++Ptr) {
        if (!Is_Letter(At(Ptr)))
          Bad();
        Debug::Set_Debug_Flag(At(Ptr));
      }
    }
    break;
  case 'e':
    Opt::Elab_Dependency_Output = true;
    break;
  case 'E':
    Opt::Exception_Tracebacks = true;
    if (Ptr <= Max && At(Ptr) == 'a') {
      ++Ptr;
    } else if (Ptr <= Max && At(Ptr) == 's') {
      Opt::Exception_Tracebacks_Symbolic = true;
      ++Ptr;
    }
    break;
  case 'f': {
    Need_Value();
    const std::string File(Switch_Chars.substr(static_cast<size_t>(Ptr)));
    Ptr = Max + 1;
    Opt::Force_Elab_Order_File = std::make_shared<std::string>(File);
    // The name is the entire rest of the switch, and a directory counts as not found.
    if (!Os::Is_Readable_File(File.c_str()) || Os::Is_Directory(File.c_str()))
      Osint::Fail(File + ": file not found");
    break;
  }
  case 'F':
    Opt::Force_Checking_Of_Elaboration_Flags = true;
    break;
  case 'g':
    // A digit outside the range is not consumed: "-g" gives level 2, while "-g7" is refused by the
    // closing check.
    if (Ptr <= Max && At(Ptr) >= '0' && At(Ptr) <= '3') {
      Opt::Debugger_Level = At(Ptr) - '0';
      ++Ptr;
    } else {
      Opt::Debugger_Level = 2;
    }
    break;
  case 'h':
    Opt::Usage_Requested = true;
    break;
  case 'i': {
    Need_Value();
    const char Set = At(Ptr++);
    if (std::string_view("123458pfnw").find(Set) == std::string_view::npos)
      Bad();
    Opt::Identifier_Character_Set = Set;
    break;
  }
  case 'K':
    Opt::Output_Linker_Option_List = true;
    break;
  case 'l':
    Opt::Elab_Order_Output = true;
    break;
  case 'm':
    Opt::Maximum_Messages = Number('m', true);
    break;
  case 'n':
    Opt::Bind_Main_Program = false;
    break;
  case 'o':
    // Records only that "-o" was seen. The name is the next argument, which the driver takes
    // without calling this scanner.
    if (Opt::Output_File_Name_Present)
      Osint::Fail("duplicate -o switch");
    Opt::Output_File_Name_Present = true;
    break;
  case 'O':
    Opt::Output_Object_List = true;
    if (Types::String_Ptr Name = Get_Optional_Filename())
      Opt::Object_List_Filename = Name;
    break;
  case 'p':
    Opt::Pessimistic_Elab_Order = true;
    break;
  case 'P':
    Opt::Sarv_Mode = true;
    break;
  case 'q':
    Opt::Quiet_Output = true;
    break;
  case 'r':
    Opt::List_Restrictions = true;
    break;
  case 'R':
    Opt::List_Closure = true;
    if (Ptr <= Max && At(Ptr) == 'a') {
      Opt::List_Closure_All = true;
      ++Ptr;
    }
    break;
  case 's':
    Opt::All_Sources = true;
    Opt::Check_Source_Files = true;
    break;
  case 't':
    Opt::Tolerate_Consistency_Errors = true;
    break;
  case 'T':
    Opt::Time_Slice_Value = Number('T', false) * 1000;
    Opt::Time_Slice_Set = true;
    break;
  case 'u':
    Opt::Dynamic_Stack_Measurement_Array_Size = Number('u', false);
    Opt::Dynamic_Stack_Measurement = true;
    break;
  case 'v':
    Opt::Verbose_Mode = true;
    break;
  case 'V': {
    // For "-V" alone Ptr equals the size, where substr still gives an empty text. "-Vkey=val"
    // gives the pair, "-Vkey" an empty value, and "-V=val" and "-Vkey=" are refused.
    const std::string_view Rest = Switch_Chars.substr(static_cast<size_t>(Ptr));
    const size_t Eq = Rest.find('=');
    const std::string_view Key = Rest.substr(0, Eq);
    if (Key.empty() || (Eq != std::string_view::npos && Eq + 1 == Rest.size()))
      Bad();
    const std::string_view Value =
        Eq == std::string_view::npos ? std::string_view() : Rest.substr(Eq + 1);
    Bindgen::Set_Bind_Env(Key, Value);
    Ptr = Max + 1;
    break;
  }
  case 'w':
    Need_Value();
    if (At(Ptr) == 'e')
      Opt::Warning_Mode = Opt::Warning_Mode_Type::Treat_As_Error;
    else if (At(Ptr) == 's')
      Opt::Warning_Mode = Opt::Warning_Mode_Type::Suppress;
    else
      Bad();
    ++Ptr;
    break;
  case 'W': {
    Need_Value();
    const char L = At(Ptr++);
    // Index 0 stands for no match, which is why the search starts at 1.
    Opt::WC_Encoding_Method Method = 0;
    for (Opt::WC_Encoding_Method M = 1; M < sizeof Widechar::WC_Encoding_Letters; ++M)
      if (Widechar::WC_Encoding_Letters[M] == L)
        Method = M;
    if (Method == 0)
      Bad();
    Opt::Wide_Character_Encoding_Method = Method;
    Opt::Wide_Character_Encoding_Method_Specified = true;
    Opt::Upper_Half_Encoding = Method == Widechar::WCEM_Upper ||
                               Method == Widechar::WCEM_Shift_JIS ||
                               Method == Widechar::WCEM_EUC || Method == Widechar::WCEM_UTF8;
    break;
  }
  case 'x':
    Opt::All_Sources = false;
    Opt::Check_Source_Files = false;
    break;
  case 'X':
    Opt::Default_Exit_Status = Number('X', true);
    break;
  case 'y':
    Opt::Leap_Seconds_Support = true;
    break;
  case 'z':
    Opt::No_Main_Subprogram = true;
    break;
  case 'Z':
    Opt::Zero_Formatting = true;
    break;
  default:
    Bad();
  }

  // Catches whatever the selected case did not consume, such as the "x" of "-bx".
  if (Ptr <= Max)
    Bad();
}

} // namespace

void Scan_Binder_Switches(std::string_view Switch_Chars) { Scanner(Switch_Chars).Scan(); }

} // namespace Switch::B
