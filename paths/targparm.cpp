/*
 * Fills the target globals by scanning the text of system.ads and comparing the start of a line
 * with fixed strings. Get_Target_Parameters with callbacks alone loads the file and hands its
 * buffer to the overload that takes text, which sets Parameters_Obtained and runs one Parser over
 * it. Run keeps a cursor at the start of a line, takes the first form that matches, and stores the
 * result in the Opt flags, Restrictions_On_Target or the variable named in Parameters. A malformed
 * line is printed and remembered, and the exception for it is thrown at "end System;".
 */
#include "paths/targparm.hpp"

#include <string>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "paths/osint.hpp"

namespace Targparm {

using Types::Source_Ptr;

// The rows follow the order of Targparm_Tags, because the parser uses one index for both this
// table and Targparm_Flags. A new parameter needs its tag and its row at the same position. The
// third member repeats the initial value that the header gives the variable.
const std::array<Parameter, Targparm_Tag_Count> Parameters = {{
    {"AAMP", &AAMP_On_Target, false},
    {"Always_Compatible_Rep", &Always_Compatible_Rep_On_Target, true},
    {"Atomic_Sync_Default", &Atomic_Sync_Default_On_Target, true},
    {"Backend_Divide_Checks", &Backend_Divide_Checks_On_Target, false},
    {"Backend_Overflow_Checks", &Backend_Overflow_Checks_On_Target, false},
    {"Command_Line_Args", &Command_Line_Args_On_Target, true},
    {"Configurable_Run_Time", &Configurable_Run_Time_On_Target, false},
    {"Duration_32_Bits", &Duration_32_Bits_On_Target, false},
    {"Denorm", &Denorm_On_Target, false},
    {"Exit_Status_Supported", &Exit_Status_Supported_On_Target, true},
    {"Frontend_Layout", &Frontend_Layout_On_Target, false},
    {"Frontend_Exceptions", &Frontend_Exceptions_On_Target, true},
    {"Fractional_Fixed_Ops", &Fractional_Fixed_Ops_On_Target, false},
    {"Machine_Overflows", &Machine_Overflows_On_Target, false},
    {"Machine_Rounds", &Machine_Rounds_On_Target, true},
    {"Preallocated_Stacks", &Preallocated_Stacks_On_Target, false},
    {"Support_Aggregates", &Support_Aggregates_On_Target, true},
    {"Support_Atomic_Primitives", &Support_Atomic_Primitives_On_Target, false},
    {"Support_Composite_Assign", &Support_Composite_Assign_On_Target, true},
    {"Support_Composite_Compare", &Support_Composite_Compare_On_Target, true},
    {"Stack_Check_Default", &Stack_Check_Default_On_Target, false},
    {"Stack_Check_Limits", &Stack_Check_Limits_On_Target, false},
    {"Stack_Check_Probes", &Stack_Check_Probes_On_Target, false},
    {"Support_Long_Shifts", &Support_Long_Shifts_On_Target, true},
    {"Signed_Zeros", &Signed_Zeros_On_Target, true},
    {"Suppress_Standard_Library", &Suppress_Standard_Library_On_Target, false},
    {"Use_Ada_Main_Program_Name", &Use_Ada_Main_Program_Name_On_Target, false},
    {"ZCX_By_Default", &ZCX_By_Default_On_Target, false},
}};

void Set_Profile_Restrictions(Rident::Profile_Name P) {
  const Rident::Profile_Data &Profile = Rident::Profile_Info[P];
  for (int J = Rident::All_Restrictions.First; J <= Rident::All_Restrictions.Last; ++J) {
    const auto R = static_cast<Rident::Restriction_Id>(J);
    if (Profile.Set[R]) {
      Restrictions_On_Target.Set[R] = true;
      // Other restrictions are plain on/off switches, so their Value entry is left untouched.
      if (Rident::All_Parameter_Restrictions.Contains(R))
        Restrictions_On_Target.Value[R] = Profile.Value[R];
    }
  }
}

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';

// Plain ASCII ranges, so the result does not depend on the locale.
bool Is_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }

// One parse of one text; positions are those of the caller's buffer, and
// nothing is read outside First .. Last.
class Parser {
 public:
  // Keeps the text pointer and a reference to the callbacks, so both have to outlive the parser.
  // Get_Target_Parameters runs it as a temporary within one expression.
  Parser(const char *Text, Source_Ptr First, Source_Ptr Last, const Callbacks &C)
      : Text(Text), First(First), Last(Last), CB(C) {}

  void Run();

 private:
  const char *Text;
  Source_Ptr First;
  Source_Ptr Last;
  const Callbacks &CB;
  // The cursor, an absolute index into Text like First and Last, not an offset from First.
  Source_Ptr P = 0;
  // Set by a malformed line instead of throwing there, so that one run can report several bad
  // lines. Run tests it at "end System;".
  bool Fatal = false;

  // The character at J, or the end-of-file character outside the text.
  char At(Source_Ptr J) const { return J >= First && J <= Last ? Text[J] : Types::EOF_Char; }

  bool Looking_At_At(Source_Ptr J, std::string_view S) const {
    // Last is inclusive: with J at 10 and four characters to compare, the final one is at 13, so
    // Last may be as low as 13.
    if (J < First || static_cast<long>(J) + static_cast<long>(S.size()) - 1 > Last)
      return false;
    return std::string_view(Text + J, S.size()) == S;
  }
  // When the text at P starts with S, steps over it.
  bool Looking_At_Skip(std::string_view S) {
    // On a mismatch P stays where it is, which lets Run try one form after another in a single
    // else-if chain.
    if (!Looking_At_At(P, S))
      return false;
    P += static_cast<Source_Ptr>(S.size());
    return true;
  }

  bool Is_Line_End(Source_Ptr J) const { return At(J) == LF || At(J) == CR; }

  // Reports one line on standard error.
  void Error_Line(std::string_view S1, std::string_view S2 = {}) {
    // Leaves standard output selected afterwards, whatever was selected before.
    Output::Set_Standard_Error();
    Output::Write_Str(S1);
    Output::Write_Str(S2);
    Output::Write_Eol();
    Output::Set_Standard_Output();
  }

  void Restriction_Pragma(Source_Ptr Line_Start);
  void Bad_Restrictions_Pragma(Source_Ptr Paren);
  bool Integer_Value(Source_Ptr &J, std::int32_t &V, bool &Bad) const;
  bool Name_Valued_Restriction();
};

// Reads the value of an integer restriction at J up to its ")": digits,
// with underscores skipped. False, with Bad set, for any other character;
// false with Bad clear when the value leaves the 32-bit range (the line is
// then ignored).
bool Parser::Integer_Value(Source_Ptr &J, std::int32_t &V, bool &Bad) const {
  // The check below adds the character code, 48 to 57, instead of the digit's value, so the
  // largest number taken is 2147483599: its last step gives 2147483590 + 57, exactly Max.
  // 2147483600 already counts as out of range.
  constexpr std::int64_t Max = 2147483647;
  std::int64_t Value = 0;
  Bad = false;
  for (;; ++J) {
    // Past the end of the text At gives the end-of-file character, which is no digit, so a missing
    // ")" ends the loop with Bad set.
    const char C = At(J);
    if (C == ')')
      break;
    if (C == '_')
      continue;
    if (!Is_Digit(C)) {
      Bad = true;
      return false;
    }
    // The bound is checked with the character code of the digit, before
    // its value replaces it.
    if (Value * 10 + static_cast<unsigned char>(C) > Max)
      return false;
    Value = Value * 10 + (C - '0');
  }
  // V is written on success alone, and the bound above makes the cast exact.
  V = static_cast<std::int32_t>(Value);
  return true;
}

// The four name-valued forms at P; true when the line is done with (taken
// or ignored), false for a bad pragma.
bool Parser::Name_Valued_Restriction() {
  if (Looking_At_Skip("No_Dependence => ")) {
    // Without Make_Id there is nobody to record the unit, so the line is accepted unread.
    if (!CB.Make_Id)
      return true;
    Node_Id Unit = Types::Empty;
    bool Have_Unit = false;
    for (;;) {
      const Source_Ptr Start = P;
      // Stops at a dot, a closing parenthesis or the line end, so a name without its ")" cannot
      // run on into the next line.
      while (At(P) != '.' && At(P) != ')' && !Is_Line_End(P) && P < Last)
        ++P;
      if (At(P) != '.' && At(P) != ')')
        return false;
      const Node_Id Part = CB.Make_Id(std::string_view(Text + Start, static_cast<std::size_t>(P - Start)));
      // Builds the prefix from the left: "A.B.C)" becomes Make_SC(Make_SC(A, B), C). Without
      // Make_SC the latest part replaces what came before, leaving C.
      Unit = Have_Unit && CB.Make_SC ? CB.Make_SC(Unit, Part) : Part;
      Have_Unit = true;
      if (At(P) == ')')
        break;
      ++P;
    }
    if (CB.Set_NOD)
      CB.Set_NOD(Unit);
    return true;
  }

  const Set_Name_Type *Callback = nullptr;
  if (Looking_At_Skip("No_Specification_Of_Aspect => "))
    Callback = &CB.Set_NSA;
  else if (Looking_At_Skip("No_Use_Of_Attribute => "))
    Callback = &CB.Set_NUA;
  else if (Looking_At_Skip("No_Use_Of_Pragma => "))
    Callback = &CB.Set_NUP;
  else
    return false;

  if (!*Callback)
    return true;
  std::string Name;
  while (Is_Letter(At(P)) || Is_Digit(At(P)) || At(P) == '_') {
    char C = At(P);
    // Folding to lower case makes Inline and INLINE reach the callback as the same name.
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
    Name += C;
    ++P;
  }
  if (At(P) != ')')
    return false;
  return (*Callback)(Namet::Name_Find(Name));
}

void Parser::Bad_Restrictions_Pragma(Source_Ptr Paren) {
  Fatal = true;
  std::string Shown;
  // Shows the text from the opening parenthesis through the first closing one, or to the line end
  // if there is none.
  for (Source_Ptr J = Paren; J <= Last && !Is_Line_End(J) && At(J) != Types::EOF_Char; ++J) {
    Shown += At(J);
    if (At(J) == ')')
      break;
  }
  Error_Line("fatal error: system.ads is incorrectly formatted");
  Error_Line("unrecognized or incorrect restrictions pragma: ", Shown);
}

// "pragma Restrictions (" has been stepped over; P is on the text after
// the parenthesis.
void Parser::Restriction_Pragma(Source_Ptr Paren) {
  // The text is folded to upper case but Name is not, so Name must be given in upper case. The
  // bound on Last comes first in the test and keeps a long name from matching past the end.
  auto Name_At = [&](Source_Ptr J, std::string_view Name) {
    for (std::size_t K = 0; K < Name.size(); ++K)
      if (J + static_cast<Source_Ptr>(K) > Last || Csets::Fold_Upper[At(J + static_cast<Source_Ptr>(K))] != Name[K])
        return false;
    return true;
  };

  for (int R = Rident::All_Boolean_Restrictions.First; R <= Rident::All_Boolean_Restrictions.Last; ++R) {
    const auto Id = static_cast<Rident::Restriction_Id>(R);
    const std::string_view Name = Rident::Image(Id);
    // Demanding ")" right after the name keeps a restriction whose name merely begins another one
    // from matching it.
    if (Name_At(P, Name) && At(P + static_cast<Source_Ptr>(Name.size())) == ')') {
      Restrictions_On_Target.Set[Id] = true;
      return;
    }
  }

  for (int R = Rident::Integer_Parameter_Restrictions.First; R <= Rident::Integer_Parameter_Restrictions.Last;
       ++R) {
    const auto Id = static_cast<Rident::Restriction_Id>(R);
    const std::string_view Name = Rident::Image(Id);
    if (Name_At(P, Name) && Looking_At_At(P + static_cast<Source_Ptr>(Name.size()), " => ")) {
      // The 4 is the length of " => ", so J lands on the first character of the value.
      Source_Ptr J = P + static_cast<Source_Ptr>(Name.size()) + 4;
      std::int32_t V = 0;
      bool Bad = false;
      // Three outcomes: a good value is stored, a wrong character is fatal, and a value that is
      // too large falls through both branches and leaves the restriction as it was.
      if (Integer_Value(J, V, Bad)) {
        Restrictions_On_Target.Value[Id] = V;
        Restrictions_On_Target.Set[Id] = true;
      } else if (Bad) {
        Bad_Restrictions_Pragma(Paren);
      }
      return;
    }
  }

  if (!Name_Valued_Restriction())
    Bad_Restrictions_Pragma(Paren);
}

void Parser::Run() {
  P = First;
  // Cleared first, because the text states the property only by the presence of its line.
  Opt::Address_Is_Private = false;

  for (;;) {
    const Source_Ptr Line = P;

    // The one normal way out of the loop. It has to start in the first column, and the text after
    // it is not read.
    if (Looking_At_At(P, "end System;")) {
      if (Fatal)
        throw Types::Unrecoverable_Error();
      return;
    }

    if (At(P) == '-') {
      // A comment line.
    } else if (Looking_At_Skip("   type Address is private;")) {
      Opt::Address_Is_Private = true;
    } else if (Looking_At_Skip("pragma Profile (Ravenscar);")) {
      Set_Profile_Restrictions(Rident::Ravenscar);
      Opt::Task_Dispatching_Policy = 'F';
      Opt::Locking_Policy = 'C';
    } else if (Looking_At_Skip("pragma Profile (ZORV_Extended_Ravenscar);")) {
      Set_Profile_Restrictions(Rident::Zorv_Extended_Ravenscar);
      Opt::Task_Dispatching_Policy = 'F';
      Opt::Locking_Policy = 'C';
    } else if (Looking_At_Skip("pragma Profile (Restricted);")) {
      Set_Profile_Restrictions(Rident::Restricted);
    } else if (Looking_At_Skip("pragma Restrictions (")) {
      // P is already past the parenthesis, so P - 1 points back at it for error messages.
      Restriction_Pragma(P - 1);
    } else if (Looking_At_Skip("pragma Detect_Blocking;")) {
      Opt::Detect_Blocking = true;
    } else if (Looking_At_Skip("pragma Discard_Names;")) {
      Opt::Global_Discard_Names = true;
    } else if (Looking_At_Skip("pragma Locking_Policy (")) {
      // A policy is stored as the first letter of its name: "Ceiling_Locking" gives 'C'. The name
      // itself is not checked.
      Opt::Locking_Policy = At(P);
      Opt::Locking_Policy_Sloc = Types::System_Location;
    } else if (Looking_At_Skip("pragma Normalize_Scalars;")) {
      Opt::Normalize_Scalars = true;
      Opt::Init_Or_Norm_Scalars = true;
    } else if (Looking_At_Skip("pragma Partition_Elaboration_Policy (")) {
      Opt::Partition_Elaboration_Policy = At(P);
      Opt::Partition_Elaboration_Policy_Sloc = Types::System_Location;
    } else if (Looking_At_Skip("pragma Polling (On);")) {
      Opt::Polling_Required = true;
    } else if (Looking_At_Skip("pragma Queuing_Policy (")) {
      Opt::Queuing_Policy = At(P);
      Opt::Queuing_Policy_Sloc = Types::System_Location;
    } else if (Looking_At_Skip("pragma Suppress_Exception_Locations;")) {
      Opt::Exception_Locations_Suppressed = true;
    } else if (Looking_At_Skip("pragma Task_Dispatching_Policy (")) {
      Opt::Task_Dispatching_Policy = At(P);
      Opt::Task_Dispatching_Policy_Sloc = Types::System_Location;
    } else if (Looking_At_At(P, "pragma ")) {
      if (!Looking_At_At(P, "pragma Pure (System);")) {
        Fatal = true;
        std::string Shown;
        for (Source_Ptr J = P; J <= Last && At(J) != ')' && !Is_Line_End(J) && At(J) != Types::EOF_Char; ++J)
          Shown += At(J);
        Error_Line("unrecognized line in system.ads: ", Shown);
      }
    } else if (Looking_At_Skip("   Run_Time_Name : constant String := \"")) {
      const Source_Ptr Start = P;
      while (Is_Letter(At(P)) || Is_Digit(At(P)) || At(P) == ' ' || At(P) == '_')
        ++P;
      // The closing quote must be followed by a semicolon and the line end. A character outside
      // the set accepted above stops the scan early and fails here too.
      if (At(P) != '"' || At(P + 1) != ';' || !Is_Line_End(P + 2)) {
        Fatal = true;
        Error_Line("incorrectly formatted Run_Time_Name in system.ads");
      } else {
        Run_Time_Name_On_Target = Namet::Name_Find(std::string_view(Text + Start, static_cast<std::size_t>(P - Start)));
      }
    } else if (Looking_At_Skip("   Executable_Extension : constant String := \"")) {
      const Source_Ptr Start = P;
      // Unlike the runtime name, the extension may hold any character up to the quote, such as the
      // dot in ".exe".
      while (P < Last && At(P) != '"' && At(P) != LF)
        ++P;
      if (At(P) != '"' || At(P + 1) != ';') {
        Fatal = true;
        Error_Line("incorrectly formatted Executable_Extension in system.ads");
      } else {
        Executable_Extension_On_Target =
            Namet::Name_Find(std::string_view(Text + Start, static_cast<std::size_t>(P - Start)));
      }
    } else {
      // A Boolean parameter, named from the fourth character on.
      // A line too short to reach its fourth character names none.
      const bool Long_Enough = !Is_Line_End(P) && !Is_Line_End(P + 1) && !Is_Line_End(P + 2);
      for (int T = 0; Long_Enough && T < Targparm_Tag_Count; ++T) {
        // The name is compared from the fourth character because declarations are indented by
        // three. Those three characters are not themselves checked.
        if (!Looking_At_At(P + 3, Parameters[static_cast<std::size_t>(T)].Name))
          continue;
        const Parameter &Par = Parameters[static_cast<std::size_t>(T)];
        // A repeated parameter is fatal, but its line is still read, so the later value stands
        // while the scan goes on.
        if (Targparm_Flags[static_cast<std::size_t>(T)]) {
          Fatal = true;
          Error_Line("fatal error: system.ads is incorrectly formatted");
          Error_Line("duplicate line for parameter: ", Par.Name);
        } else {
          Targparm_Flags[static_cast<std::size_t>(T)] = true;
        }
        P += 3 + static_cast<Source_Ptr>(Par.Name.size());
        while (P < Last && !Looking_At_At(P, ":="))
          ++P;
        if (Looking_At_At(P, ":="))
          P += 2;
        // One capital letter decides: "True;" stores true, and "False;" or a lower-case "true;"
        // stores false.
        while (At(P) == ' ')
          ++P;
        *Par.Variable = At(P) == 'T';
        break;
      }
    }

    // On to the next line.
    if (P < Line)
      P = Line;
    while (P < Last && !Is_Line_End(P))
      ++P;
    // Swallows a run of line-end characters, so CR LF pairs and blank lines need no case of their
    // own.
    while (P < Last && Is_Line_End(P))
      ++P;
    // The text ran out before "end System;", so the exception is thrown whether or not a bad line
    // was seen.
    if (P >= Last) {
      Error_Line("fatal error, system.ads not formatted correctly");
      Error_Line("unexpected end of file");
      throw Types::Unrecoverable_Error();
    }
  }
}

} // namespace

void Get_Target_Parameters(const char *System_Text, Source_Ptr Source_First, Source_Ptr Source_Last,
                           const Callbacks &C) {
  if (Parameters_Obtained)
    return;
  // Set before parsing, so a parse that throws is not repeated by a later call, and the globals
  // keep what had been stored until then.
  Parameters_Obtained = true;
  Parser(System_Text, Source_First, Source_Last, C).Run();
}

void Get_Target_Parameters(const Callbacks &C) {
  // Tested here as well to avoid loading the file for nothing. The flag must not be set here, or
  // the overload called below would return without parsing.
  if (Parameters_Obtained)
    return;
  const Types::File_Name_Type System_File = Namet::Name_Find("system.ads");
  Source_Ptr Hi = Types::No_Location;
  Types::Source_Buffer_Ptr Text = nullptr;
  Osint::Read_Source_File(System_File, 0, Hi, Text, Osint::File_Type::Source);
  if (Text == nullptr) {
    Output::Write_Line("fatal error, run-time library not installed correctly");
    Output::Write_Line("cannot locate file system.ads");
    throw Types::Unrecoverable_Error();
  }
  // Frees the buffer on both ways out, including the exception thrown by the parser. The 0 is the
  // same lower position that was given to Read_Source_File.
  struct Buffer_Owner {
    Types::Source_Buffer_Ptr Src;
    ~Buffer_Owner() { Osint::Free_Source_Buffer(Src, 0); }
  } Owner{Text};
  Get_Target_Parameters(Text, 0, Hi, C);
}

} // namespace Targparm
