/*
 * Parses option strings into the global style switches and writes the switches back as such a
 * string. Each character is one option, and the parser changes the switches as it goes, on top of
 * what is already set. The two built-in sets go through the same parser after a reset, and the
 * options 'g' and 'y' call them from inside a parse. The saved form uses the same letters, so it
 * can be parsed again later.
 */
#include "scan/stylesw.hpp"

#include "core/opt.hpp"
#include "core/output.hpp"

namespace Stylesw {

namespace {

// Cuts the text to the size of the buffer and adds no terminator, so readers must use
// Style_Msg_Len.
void Set_Msg(std::string_view Text) {
  const std::size_t N = Text.size() < Style_Msg_Buf.size() ? Text.size() : Style_Msg_Buf.size();
  Text.copy(Style_Msg_Buf.data(), N);
  Style_Msg_Len = static_cast<Nat>(N);
}

}  // namespace

// Leaves the two limits and the comment spacing as they are; they have no effect while their
// switches are off. A new switch must be added here, in the parser and in
// Save_Style_Check_Options.
void Reset_Style_Check_Options() {
  Style_Check_Indentation = 0;
  Style_Check_Array_Attribute_Index = false;
  Style_Check_Attribute_Casing = false;
  Style_Check_Blanks_At_End = false;
  Style_Check_Blank_Lines = false;
  Style_Check_Boolean_And_Or = false;
  Style_Check_Comments = false;
  Style_Check_Dos_Line_Terminator = false;
  Style_Check_End_Labels = false;
  Style_Check_Form_Feeds = false;
  Style_Check_Horizontal_Tabs = false;
  Style_Check_If_Then_Layout = false;
  Style_Check_Keyword_Casing = false;
  Style_Check_Layout = false;
  Style_Check_Max_Line_Length = false;
  Style_Check_Max_Nesting_Level = false;
  Style_Check_Missing_Overriding = false;
  Style_Check_Mode_In = false;
  Style_Check_Order_Subprograms = false;
  Style_Check_Pragma_Casing = false;
  Style_Check_References = false;
  Style_Check_Separate_Stmt_Lines = false;
  Style_Check_Specs = false;
  Style_Check_Standard = false;
  Style_Check_Tokens = false;
  Style_Check_Xtra_Parens = false;
}

void Set_Default_Style_Check_Options() {
  Reset_Style_Check_Options();
  Set_Style_Check_Options(Default_Style);
}

// Zorv_Style is Default_Style with d, I, S, u and x added.
void Set_Zorv_Style_Check_Options() {
  Reset_Style_Check_Options();
  Set_Style_Check_Options(Zorv_Style);
}

// For the built-in strings, where a parse failure is a program error and not a user's mistake.
void Set_Style_Check_Options(std::string_view Options) {
  bool OK;
  Nat Err_Col;
  Set_Style_Check_Options(Options, OK, Err_Col);
  Types::Assert(OK, "invalid built-in style check options");
}

// On failure the options before the bad one stay in force, Opt::Style_Check is not changed, and
// the reason is in Style_Msg_Buf. On, the state set by '+' and '-', holds until the next sign:
// "-ab+c" turns a and b off and c on.
void Set_Style_Check_Options(std::string_view Options, bool &OK, Nat &Err_Col) {
  bool On = true;
  char Last_Option = ' ';
  const Nat Last = static_cast<Nat>(Options.size());
  auto At = [&](Nat Col) { return Options[static_cast<std::size_t>(Col - 1)]; };

  // The value of a limit after 'L' or 'M'; false on a parse failure.
  auto Scan_Limit = [&](Nat &Value, Nat Max, std::string_view No_Digit_Msg,
                        std::string_view Too_Large_Msg) {
    // Value is the global limit itself, so it is overwritten even when the scan then fails.
    Value = 0;
    if (Err_Col > Last || At(Err_Col) < '0' || At(Err_Col) > '9') {
      Set_Msg(No_Digit_Msg);
      return false;
    }
    while (Err_Col <= Last && At(Err_Col) >= '0' && At(Err_Col) <= '9') {
      Value = Value * 10 + (At(Err_Col) - '0');
      // Testing after each digit keeps the number small however many digits follow. "M99999" fails
      // at the fifth digit, with Err_Col 6.
      if (Value > Max) {
        Set_Msg(Too_Large_Msg);
        return false;
      }
      ++Err_Col;
    }
    return true;
  };

  Err_Col = 1;
  while (Err_Col <= Last) {
    const char C = At(Err_Col);
    Last_Option = C;
    // Moves on before the option is handled, so that Scan_Limit starts at the character after the
    // letter.
    ++Err_Col;
    bool Invalid = false;

    if (C == ' ') continue;
    if (C == '+') { On = true; continue; }
    if (C == '-') { On = false; continue; }

    if (C >= '0' && C <= '9') {
      // One digit is the whole setting: in "35" the 5 replaces the 3. After '-' any digit turns
      // the check off.
      Style_Check_Indentation = On ? C - '0' : 0;
      continue;
    }

    switch (C) {
      case 'a': Style_Check_Attribute_Casing = On; break;
      case 'A': Style_Check_Array_Attribute_Index = On; break;
      case 'b': Style_Check_Blanks_At_End = On; break;
      case 'B': Style_Check_Boolean_And_Or = On; break;
      // 'c' and 'C' share one switch and differ in the spacing, so the later one wins. Turning
      // them off keeps the spacing.
      case 'c':
        Style_Check_Comments = On;
        if (On) Style_Check_Comments_Spacing = 2;
        break;
      case 'C':
        Style_Check_Comments = On;
        if (On) Style_Check_Comments_Spacing = 1;
        break;
      case 'd': Style_Check_Dos_Line_Terminator = On; break;
      case 'e': Style_Check_End_Labels = On; break;
      case 'f': Style_Check_Form_Feeds = On; break;
      case 'g':
        // The nested parse has its own position and sign, so this one goes on undisturbed. The
        // built-in strings must not contain 'g' or 'y', or the calls would never end.
        if (On)
          Set_Zorv_Style_Check_Options();
        else
          Reset_Style_Check_Options();
        break;
      case 'h': Style_Check_Horizontal_Tabs = On; break;
      case 'i': Style_Check_If_Then_Layout = On; break;
      case 'I': Style_Check_Mode_In = On; break;
      case 'k': Style_Check_Keyword_Casing = On; break;
      case 'l': Style_Check_Layout = On; break;
      case 'L':
        if (On) {
          if (!Scan_Limit(Style_Max_Nesting_Level, 999, "invalid nesting level",
                          "max nesting level (999) exceeded in style check")) {
            OK = false;
            return;
          }
          // A limit of 0, as in "L0", turns the check off.
          Style_Check_Max_Nesting_Level = Style_Max_Nesting_Level != 0;
        } else {
          Style_Max_Nesting_Level = 0;
          Style_Check_Max_Nesting_Level = false;
        }
        break;
      case 'm':
        Style_Check_Max_Line_Length = On;
        // Equal to "M79".
        if (On) Style_Max_Line_Length = 79;
        break;
      case 'M':
        if (On) {
          if (!Scan_Limit(Style_Max_Line_Length, 32766, "invalid line length in style check",
                          "max line length allowed is 32766")) {
            OK = false;
            return;
          }
          Style_Check_Max_Line_Length = Style_Max_Line_Length != 0;
        } else {
          Style_Max_Line_Length = 0;
          Style_Check_Max_Line_Length = false;
        }
        break;
      case 'n': Style_Check_Standard = On; break;
      case 'N':
        if (On)
          Reset_Style_Check_Options();
        else
          Invalid = true;
        break;
      case 'o': Style_Check_Order_Subprograms = On; break;
      case 'O': Style_Check_Missing_Overriding = On; break;
      case 'p': Style_Check_Pragma_Casing = On; break;
      case 'r': Style_Check_References = On; break;
      case 's': Style_Check_Specs = On; break;
      case 'S': Style_Check_Separate_Stmt_Lines = On; break;
      case 't': Style_Check_Tokens = On; break;
      case 'u': Style_Check_Blank_Lines = On; break;
      case 'x': Style_Check_Xtra_Parens = On; break;
      case 'y':
        if (On)
          Set_Default_Style_Check_Options();
        else
          Invalid = true;
        break;
      default:
        Invalid = true;
        break;
    }

    if (Invalid) {
      // Skips just this one character and goes on with the rest of the string.
      if (Opt::Ignore_Unrecognized_VWY_Switches) {
        Output::Write_Str(On ? "unrecognized switch -zorvy" : "unrecognized switch -zorvy-");
        Output::Write_Char(C);
        Output::Write_Line(" ignored");
      } else {
        Set_Msg("invalid style switch");
        // Steps back so that Err_Col is the column of the bad letter itself.
        --Err_Col;
        OK = false;
        return;
      }
    }
  }

  // Only an 'N' as the very last character turns style checking off as a whole; "Na" resets the
  // switches, sets a and leaves checking on.
  Opt::Style_Check = Last_Option != 'N';
  OK = true;
}

void Save_Style_Check_Options(std::string &Options) {
  std::string S;
  auto Add = [&](bool On, char C) {
    if (On) S += C;
  };
  // The digit must come before the limits: placed after "M79" it would be read as part of the
  // number.
  if (Style_Check_Indentation != 0) S += static_cast<char>('0' + Style_Check_Indentation);
  Add(Style_Check_Attribute_Casing, 'a');
  Add(Style_Check_Array_Attribute_Index, 'A');
  Add(Style_Check_Blanks_At_End, 'b');
  Add(Style_Check_Boolean_And_Or, 'B');
  // The spacing chooses the letter, as the parser does in reverse.
  if (Style_Check_Comments) S += Style_Check_Comments_Spacing == 2 ? 'c' : 'C';
  Add(Style_Check_Dos_Line_Terminator, 'd');
  Add(Style_Check_End_Labels, 'e');
  Add(Style_Check_Form_Feeds, 'f');
  Add(Style_Check_Horizontal_Tabs, 'h');
  Add(Style_Check_If_Then_Layout, 'i');
  Add(Style_Check_Mode_In, 'I');
  Add(Style_Check_Keyword_Casing, 'k');
  Add(Style_Check_Layout, 'l');
  Add(Style_Check_Standard, 'n');
  Add(Style_Check_Order_Subprograms, 'o');
  Add(Style_Check_Missing_Overriding, 'O');
  Add(Style_Check_Pragma_Casing, 'p');
  Add(Style_Check_References, 'r');
  Add(Style_Check_Specs, 's');
  Add(Style_Check_Separate_Stmt_Lines, 'S');
  Add(Style_Check_Tokens, 't');
  Add(Style_Check_Blank_Lines, 'u');
  Add(Style_Check_Xtra_Parens, 'x');
  if (Style_Check_Max_Line_Length) S += 'M' + std::to_string(Style_Max_Line_Length);
  if (Style_Check_Max_Nesting_Level) S += 'L' + std::to_string(Style_Max_Nesting_Level);
  // The options the parser can set need at most 34 characters: one digit, 23 letters, "M32766" and
  // "L999".
  Types::Assert(S.size() <= 64, "style check options too long");
  // The parser skips spaces, so the padding changes no switch.
  S.resize(64, ' ');
  Options = S;
}

bool RM_Column_Check() { return Opt::Style_Check && Style_Check_Layout; }

}  // namespace Stylesw
