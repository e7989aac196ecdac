/*
 * Checks the layout of source text while it is being scanned and posts style messages through the
 * Formals class. The scanner's state is the input: Token_Ptr is the first character of the current
 * token, Scan_Ptr the character just after it, and both index Sinput::Source. The token checks
 * therefore need a token that is fully scanned but not yet left. Check_Comment and
 * Check_Line_Terminator instead expect Scan_Ptr on the comment's first hyphen and on the line's
 * terminator. Check_Line_Terminator also counts blank lines, and Check_EOF reads that count when
 * the file ends.
 */
#pragma once
// The source style checks, generic in how they post their messages.  An
// instance is made from a class of formals with the static members
//
//   static void Error_Msg(std::string_view Msg, Types::Source_Ptr Flag_Location);
//   static void Error_Msg_S(std::string_view Msg);   // at Scans::Scan_Ptr
//   static void Error_Msg_SC(std::string_view Msg);  // at the current token
//   static void Error_Msg_SP(std::string_view Msg);  // at the previous token
//
// Each check tests its own switch of Stylesw first.  Every message is a
// style message ("(style)" first).

#include <string_view>

#include "core/casing.hpp"
#include "core/csets.hpp"
#include "core/opt.hpp"
#include "core/types.hpp"
#include "scan/err_vars.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/stylesw.hpp"

namespace Styleg {

using Types::Source_Ptr;

// The Boolean operator check reads the syntax tree, which builds on this
// library: the tree units install the query at start-up. It answers whether
// an operator node from the source needs a short-circuit form, and where to
// report it. Without a tree there is nothing to check.
enum class Boolean_Operator_Style { Accepted, And_Then_Required, Or_Else_Required };
using Boolean_Operator_Query = Boolean_Operator_Style (*)(Types::Node_Id Node, Source_Ptr &Loc);
// One pointer shared by all instances of Generic. While it is null, Check_Boolean_Operator returns
// without a message.
inline Boolean_Operator_Query Boolean_Operator_Check = nullptr;

// All members are static, so no object is needed. The blank line state is separate for each
// Formals class. Apart from Mode_In_Check, no member reads Opt::Style_Check; the others look only
// at their own switches.
template <typename Formals> class Generic {
 public:
  // -------------------------------------------------------------------------
  // Helpers

  static void Error_Space_Required(Source_Ptr S) { Formals::Error_Msg("(style) space required", S); }
  static void Error_Space_Not_Allowed(Source_Ptr S) {
    Formals::Error_Msg("(style) space not allowed", S);
  }

  static bool Is_White_Space(char C) { return C == ' ' || C == '\t'; }

  // The test against First_Position comes first, so that a token at the very start of the file
  // does not read the character before the text.
  static void Require_Preceding_Space() {
    if (Scans::Token_Ptr > First_Position() && Above_Blank(Ch(Scans::Token_Ptr - 1)))
      Error_Space_Required(Scans::Token_Ptr);
  }

  // Silent when a blank or a line end follows, since neither is above blank; an operator may
  // therefore end its line.
  static void Require_Following_Space() {
    if (Above_Blank(Ch(Scans::Scan_Ptr))) Error_Space_Required(Scans::Scan_Ptr);
  }

  // A token that is first on its line is exempt, because the blanks before it are indentation.
  static void Check_No_Space_Before() {
    if (Scans::Token_Ptr > Scans::First_Non_Blank_Location && !Above_Blank(Ch(Scans::Token_Ptr - 1)))
      Error_Space_Not_Allowed(Scans::Token_Ptr - 1);
  }

  // Blanks are accepted when they lead up to a comment, as in "(  -- note". Otherwise the first
  // blank is flagged, even if only the line end follows.
  static void Check_No_Space_After() {
    if (!Is_White_Space(Ch(Scans::Scan_Ptr))) return;
    Source_Ptr S = Scans::Scan_Ptr + 1;
    while (Is_White_Space(Ch(S))) ++S;
    if (Ch(S) == '-' && Ch(S + 1) == '-') return;
    Error_Space_Not_Allowed(Scans::Scan_Ptr);
  }

  // Judges the source characters from Token_Ptr up to, but not including, Scan_Ptr.
  static Casing::Casing_Type Determine_Token_Casing() {
    return Casing::Determine_Casing(std::string_view(
        Sinput::Source + Scans::Token_Ptr,
        static_cast<std::size_t>(Scans::Scan_Ptr - Scans::Token_Ptr)));
  }

  // Posts nothing: it only tells the caller whether the check is wanted.
  static bool Mode_In_Check() { return Opt::Style_Check && Stylesw::Style_Check_Mode_In; }

  // -------------------------------------------------------------------------
  // Token spacing

  static void Check_Abs_Not() {
    if (Stylesw::Style_Check_Tokens && Above_Blank(Ch(Scans::Scan_Ptr)))
      Error_Space_Required(Scans::Scan_Ptr);
  }

  static void Check_Apostrophe() {
    if (Stylesw::Style_Check_Tokens) Check_No_Space_After();
  }

  static void Check_Arrow(bool Inside_Depends = false) {
    if (!Stylesw::Style_Check_Tokens) return;
    Require_Preceding_Space();
    // In this context a plus sign belongs directly to the arrow: "=>+" passes, "=> +" is flagged
    // at the space, and "=>X" lacks its space.
    if (Inside_Depends) {
      const char C = Ch(Scans::Scan_Ptr);
      if (C == ' ' && Ch(Scans::Scan_Ptr + 1) == '+')
        Error_Space_Not_Allowed(Scans::Scan_Ptr);
      else if (C != ' ' && C != '+')
        Require_Following_Space();
    } else {
      Require_Following_Space();
    }
  }

  static void Check_Binary_Operator() {
    if (!Stylesw::Style_Check_Tokens) return;
    Require_Preceding_Space();
    Require_Following_Space();
  }

  static void Check_Box() {
    // No space is needed right after a left parenthesis, so "(<>" passes.
    if (Stylesw::Style_Check_Tokens && Scans::Prev_Token != Scans::Tok_Left_Paren)
      Require_Preceding_Space();
  }

  static void Check_Colon() { Check_Binary_Operator(); }
  static void Check_Colon_Equal() { Check_Binary_Operator(); }
  static void Check_Dot_Dot() { Check_Binary_Operator(); }
  static void Check_Vertical_Bar() { Check_Binary_Operator(); }

  // A space must follow unless the line ends there, and none may precede unless the token starts
  // its line. Check_Semicolon applies the same rule.
  static void Check_Comma() {
    if (!Stylesw::Style_Check_Tokens) return;
    Check_No_Space_Before();
    if (Above_Blank(Ch(Scans::Scan_Ptr))) Error_Space_Required(Scans::Scan_Ptr);
  }
  static void Check_Semicolon() { Check_Comma(); }

  static void Check_Left_Paren() {
    if (!Stylesw::Style_Check_Tokens) return;
    // Only an identifier character directly before the parenthesis is flagged: "F(X)" is reported,
    // while "((X" is not.
    if (Scans::Token_Ptr > First_Position() && Csets::Identifier_Char[Ch(Scans::Token_Ptr - 1)])
      Error_Space_Required(Scans::Token_Ptr);
    Check_No_Space_After();
  }

  static void Check_Right_Paren() {
    if (!Stylesw::Style_Check_Tokens) return;
    // The token is one character long, so Token_Ptr + 1 is the character that follows the
    // parenthesis.
    if (Csets::Identifier_Char[Ch(Scans::Scan_Ptr)]) Error_Space_Required(Scans::Token_Ptr + 1);
    Check_No_Space_Before();
  }

  static void Check_Not_In() {
    if (!Stylesw::Style_Check_Tokens) return;
    // The current token is IN and the previous one NOT. NOT has three characters, so a distance of
    // 4 between the token starts leaves room for exactly one separator, and the first test makes
    // sure that it is a space and not a tab or a line end.
    if (Ch(Scans::Token_Ptr - 1) != ' ' || Scans::Token_Ptr - Scans::Prev_Token_Ptr != 4)
      Formals::Error_Msg("(style) single space must separate NOT and IN", Scans::Token_Ptr - 1);
  }

  static void Check_Unary_Plus_Or_Minus(bool Inside_Depends = false) {
    if (!Stylesw::Style_Check_Tokens) return;
    // The sign needs a space after it inside such a clause, but must touch its operand elsewhere:
    // "- X" is flagged there.
    if (Inside_Depends)
      Require_Following_Space();
    else
      Check_No_Space_After();
  }

  // Accepts any spacing around the operator, so there is nothing to test.
  static void Check_Exponentiation_Operator() {}

  // -------------------------------------------------------------------------
  // Casing

  static void Check_Attribute_Name(bool /*Reserved*/) {
    if (Stylesw::Style_Check_Attribute_Casing &&
        Determine_Token_Casing() != Casing::Casing_Type::Mixed_Case)
      Formals::Error_Msg_SC("(style) bad capitalization, mixed case required");
  }

  static void Check_Pragma_Name() {
    if (Stylesw::Style_Check_Pragma_Casing &&
        Determine_Token_Casing() != Casing::Casing_Type::Mixed_Case)
      Formals::Error_Msg_SC("(style) bad capitalization, mixed case required");
  }

  // Does not look at the token: the caller must already have found that the keyword is not all
  // lower case.
  static void Non_Lower_Case_Keyword() {
    if (Stylesw::Style_Check_Keyword_Casing)
      Formals::Error_Msg_SC("(style) reserved words must be all lower case");
  }

  // -------------------------------------------------------------------------
  // Comments, tabs, lines

  static void Check_Comment();
  static void Check_Line_Terminator(Types::Int Len);

  // Uses the count left by Check_Line_Terminator. A count of 1 is accepted: when that check also
  // runs at the end-of-file character, the empty text after the last line end counts as one. A
  // file ending in "X;" and two line ends then gives 2, which is one real blank line.
  static void Check_EOF() {
    if (!Stylesw::Style_Check_Blank_Lines) return;
    if (Blank_Lines == 2)
      Formals::Error_Msg("(style) blank line not allowed at end of file", Blank_Line_Location);
    else if (Blank_Lines > 2)
      Formals::Error_Msg("(style) blank lines not allowed at end of file", Blank_Line_Location);
  }

  static void Check_HT() {
    if (Stylesw::Style_Check_Horizontal_Tabs)
      Formals::Error_Msg_S("(style) horizontal tab not allowed");
  }

  static void Check_Indentation() {
    // The test for zero must come first, as it keeps the remainder from dividing by zero. With a
    // setting of 3, a first token with Start_Column 6 passes and one with 7 is flagged.
    if (Stylesw::Style_Check_Indentation != 0 &&
        Scans::Token_Ptr == Scans::First_Non_Blank_Location &&
        Scans::Start_Column % Stylesw::Style_Check_Indentation != 0)
      Formals::Error_Msg_SC("(style) bad indentation");
  }

  // The message points at the first character beyond the limit. With a limit of 79, offsets 0 to
  // 78 from the line start fit and offset 79 is flagged.
  static void Check_Line_Max_Length(Types::Int Len) {
    if (Stylesw::Style_Check_Max_Line_Length && Len > Stylesw::Style_Max_Line_Length)
      Formals::Error_Msg("(style) this line is too long",
                         Scans::Current_Line_Start + Stylesw::Style_Max_Line_Length);
  }

  // -------------------------------------------------------------------------
  // Statement layout

  static void Check_Separate_Stmt_Lines() {
    if (Stylesw::Style_Check_Separate_Stmt_Lines) Check_Separate_Stmt_Lines_Cont();
  }

  // Must be called while THEN or ELSE is the current token, as it looks at what follows Scan_Ptr
  // on the same line.
  static void Check_Separate_Stmt_Lines_Cont();

  // THEN may stand on the line of its IF or be the first token of a later line. Only a THEN after
  // other text on a later line is misplaced.
  static void Check_Then(Source_Ptr If_Loc) {
    if (Stylesw::Style_Check_If_Then_Layout &&
        Sinput::Get_Physical_Line_Number(Scans::Token_Ptr) !=
            Sinput::Get_Physical_Line_Number(If_Loc) &&
        Scans::Token_Ptr != Scans::First_Non_Blank_Location)
      Formals::Error_Msg_SC("(style) misplaced THEN");
  }

  static void Check_Xtra_Parens(Source_Ptr Loc) {
    if (Stylesw::Style_Check_Xtra_Parens) Formals::Error_Msg("(style) redundant parentheses", Loc);
  }

  // -------------------------------------------------------------------------
  // Checks on syntax-tree nodes

  static void Check_Boolean_Operator(Types::Node_Id Node);

  // The caller has already found that the name is missing. The node is stored before the message
  // is posted, because the text itself holds only the "&" mark.
  static void No_End_Name(Types::Node_Id Name) {
    if (!Stylesw::Style_Check_End_Labels) return;
    Err_Vars::Error_Msg_Node_1 = Name;
    Formals::Error_Msg_SP("(style) `END &` required");
  }

  static void No_Exit_Name(Types::Node_Id Name) {
    if (!Stylesw::Style_Check_End_Labels) return;
    Err_Vars::Error_Msg_Node_1 = Name;
    Formals::Error_Msg_SP("(style) `EXIT &` required");
  }

 private:
  // The length of the current run of blank lines, reset by a line with text and by the first
  // logical line of a file.
  static inline Types::Nat Blank_Lines = 0;
  // The terminator of the first line in the current run; meaningful only while Blank_Lines is
  // above zero.
  static inline Source_Ptr Blank_Line_Location = Types::No_Location;

  // Has no range check. Looking a few characters ahead relies on end-of-file characters standing
  // after the text.
  static char Ch(Source_Ptr P) { return Sinput::Source[P]; }
  // The cast makes characters from 128 up count as above blank even where char is signed.
  static bool Above_Blank(char C) { return static_cast<unsigned char>(C) > ' '; }
  // The range covers line feed, vertical tab, form feed and carriage return.
  static bool Is_Line_Terminator(char C) { return C >= '\n' && C <= '\r'; }
  static Source_Ptr First_Position() { return Sinput::Source_First(Sinput::Current_Source_File); }

  // Characters that may follow "--" without a space. Outside Zorv_Mode the first range includes
  // the hyphen, so a comment starting with "---" is accepted without looking further.
  static bool Is_Special_Character(char C) {
    if (Opt::Zorv_Mode) return C == '!';
    return (C >= '!' && C <= '/') || (C >= ':' && C <= '?');
  }
};

// Runs in stages, several of which end the check: the space before the comment, then comments that
// follow code, then the column, then the space after the hyphens. P + 2 is the first character
// after "--".
template <typename F> void Generic<F>::Check_Comment() {
  const Source_Ptr P = Scans::Scan_Ptr;

  // A line whose last two characters are "--".
  auto Is_Box_Comment = [&]() {
    // Starting at P + 3 steps over the opening hyphens and one character. The closing hyphens must
    // end the line: "-- text --" matches, but not with a blank after it.
    Source_Ptr S = P + 3;
    while (!Is_Line_Terminator(Ch(S)) && Ch(S) != Types::EOF_Char) ++S;
    return Ch(S - 1) == '-' && Ch(S - 2) == '-';
  };

  if (Stylesw::Style_Check_Comments && P > First_Position() && Above_Blank(Ch(P - 1)))
    F::Error_Msg_S("(style) space required");

  // A comment after code on the same line is not tied to a column, and one space after "--" is
  // enough whatever the spacing setting.
  if (P != Scans::First_Non_Blank_Location) {
    if (Stylesw::Style_Check_Comments && Above_Blank(Ch(P + 2)) && !Is_Special_Character(Ch(P + 2)))
      F::Error_Msg("(style) space required", P + 2);
    return;
  }

  // A comment off the indentation grid is still accepted if it lines up with the next non-blank
  // line or with the line just before it. Either way the check ends here, so the text after "--"
  // is not examined for such a comment.
  if (Stylesw::Style_Check_Indentation != 0 &&
      Scans::Start_Column % Stylesw::Style_Check_Indentation != 0) {
    const auto Column = Sinput::Get_Column_Number(P);
    // The column of the next non-blank line.
    Source_Ptr S = P + 2;
    while (!Is_Line_Terminator(Ch(S)) && Ch(S) != Types::EOF_Char) ++S;
    while (static_cast<unsigned char>(Ch(S)) <= ' ' && Ch(S) != Types::EOF_Char) ++S;
    bool Accepted = Sinput::Get_Column_Number(S) == Column;
    if (!Accepted) {
      // The column of the previous line, unless it holds only blanks.
      Source_Ptr L = Sinput::Line_Start(P);
      // The first line of the file has no previous line to back up to.
      if (L > First_Position()) {
        Sinput::Backup_Line(L);
        while (Is_White_Space(Ch(L))) ++L;
        if (!Is_Line_Terminator(Ch(L)) && Ch(L) != Types::EOF_Char)
          Accepted = Sinput::Get_Column_Number(L) == Column;
      }
    }
    if (!Accepted) F::Error_Msg_S("(style) bad column");
    return;
  }

  if (!Stylesw::Style_Check_Comments) return;

  const char C = Ch(P + 2);
  if (C == ' ') {
    // A visible character at P + 3 means that only one space follows "--". This is enough when the
    // spacing is 1 or the comment is boxed.
    if (Above_Blank(Ch(P + 3)) && Stylesw::Style_Check_Comments_Spacing != 1 && !Is_Box_Comment())
      Error_Space_Required(P + 3);
    return;
  }
  // A control character such as the line end follows directly, so a bare "--" passes.
  if (static_cast<unsigned char>(C) < ' ') return;
  if (Is_Special_Character(C)) return;
  // No space follows the hyphens here. A line made up of hyphens alone runs through the loop
  // without a message; the first other character brings one. For "--x" it asks for one space if
  // the spacing is 1, and for two if it is 2.
  for (Source_Ptr S = P + 2; static_cast<unsigned char>(Ch(S)) >= ' '; ++S) {
    if (Ch(S) != '-') {
      if (Is_Box_Comment() || Stylesw::Style_Check_Comments_Spacing == 1)
        Error_Space_Required(P + 2);
      else
        F::Error_Msg("(style) two spaces required", P + 2);
      return;
    }
  }
}

// Len is the length of the line without its terminator; Scan_Ptr stands on that terminator.
template <typename F> void Generic<F>::Check_Line_Terminator(Types::Int Len) {
  const Source_Ptr P = Scans::Scan_Ptr;
  // Drops a run left over from the file scanned before.
  if (Sinput::Get_Logical_Line_Number(P) == 1) Blank_Lines = 0;

  if (Stylesw::Style_Check_Form_Feeds) {
    if (Ch(P) == '\f')
      F::Error_Msg_S("(style) form feed not allowed");
    else if (Ch(P) == '\v')
      F::Error_Msg_S("(style) vertical tab not allowed");
  }

  // Only a line feed is a correct terminator; the end-of-file character is let through.
  if (Stylesw::Style_Check_Dos_Line_Terminator && Ch(P) != '\n' && Ch(P) != Types::EOF_Char)
    F::Error_Msg_S("(style) incorrect line terminator");

  Source_Ptr S = P;
  Types::Int L = Len;
  // L stops the walk at the line start. For "X;" and three spaces, Len is 5, L ends at 2 and S is
  // the first trailing space.
  while (L > 0 && Is_White_Space(Ch(S - 1))) {
    --S;
    --L;
  }
  if (Stylesw::Style_Check_Blanks_At_End && L < Len)
    F::Error_Msg("(style) trailing spaces not permitted", S);

  // A line holding only blanks counts as blank too, since L has been cut to 0.
  if (L == 0) {
    ++Blank_Lines;
    if (Blank_Lines == 1) Blank_Line_Location = P;
  } else {
    // The run is reported when text follows it, so it gives one message however long it is. A run
    // that reaches the end of the file is left to Check_EOF.
    if (Stylesw::Style_Check_Blank_Lines && Blank_Lines > 1)
      F::Error_Msg("(style) multiple blank lines", Blank_Line_Location);
    Blank_Lines = 0;
  }
}

template <typename F> void Generic<F>::Check_Separate_Stmt_Lines_Cont() {
  Source_Ptr S = Scans::Scan_Ptr;
  while (Is_White_Space(Ch(S))) ++S;
  if (Is_Line_Terminator(Ch(S)) || Ch(S) == Types::EOF_Char) return;
  if (Ch(S) == '-' && Ch(S + 1) == '-') return;

  // W must be in upper case, as only the source characters are folded. The character after the
  // word must be a space or a line end, so "ABORTED" does not match "ABORT".
  auto Word_Follows = [&](std::string_view W) {
    for (std::size_t J = 0; J < W.size(); ++J) {
      char C = Ch(S + static_cast<Source_Ptr>(J));
      if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
      if (C != W[J]) return false;
    }
    const char N = Ch(S + static_cast<Source_Ptr>(W.size()));
    return N == ' ' || Is_Line_Terminator(N);
  };
  // Any token other than THEN is treated as ELSE.
  if (Scans::Token == Scans::Tok_Then) {
    if (Word_Follows("ABORT")) return;
    F::Error_Msg("(style) no statements may follow THEN on same line", S);
  } else {
    if (Word_Follows("PRAGMA")) return;
    F::Error_Msg("(style) no statements may follow ELSE on same line", S);
  }
}

template <typename F> void Generic<F>::Check_Boolean_Operator(Types::Node_Id Node) {
  if (!Stylesw::Style_Check_Boolean_And_Or || Boolean_Operator_Check == nullptr) return;
  // Filled in by the query through its reference parameter, and read only when a message is
  // posted.
  Types::Source_Ptr Loc = Types::No_Location;
  switch (Boolean_Operator_Check(Node, Loc)) {
    case Boolean_Operator_Style::Accepted:
      return;
    case Boolean_Operator_Style::And_Then_Required:
      F::Error_Msg("(style) `AND THEN` required", Loc);
      return;
    case Boolean_Operator_Style::Or_Else_Required:
      F::Error_Msg("(style) `OR ELSE` required", Loc);
      return;
  }
}

}  // namespace Styleg
