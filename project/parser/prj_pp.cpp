/*
 * Turns a project syntax tree back into project source text. Pretty_Print builds one Printer per
 * call, whose Print dispatches on the node kind and recurses through declarations, expressions and
 * attached comments. Text goes through Write_String, Output_Name and Output_String, which track
 * Column so that lines can be broken or cut at the length limit, and then to the caller's
 * callbacks or, where a callback is empty, to Output. Layout state such as Column and
 * Last_Line_Is_Empty lasts for one Printer, while Not_Tested is shared by successive calls and
 * feeds Output_Statistics.
 */
#include "project/parser/prj_pp.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/namet.hpp"
#include "core/output.hpp"

namespace Prj::PP {

using namespace Prj::Tree;
using Types::Int;
using Types::Name_Id;

namespace {

// One flag per node kind, true until Indicate_Tested clears it. It has to be filled explicitly,
// because a value-initialized array would start as false and report every kind as already printed.
// Nothing here sets a flag back to true, so the record grows over the whole run.
std::array<bool, Project_Node_Kind_Count> Not_Tested = [] {
  std::array<bool, Project_Node_Kind_Count> A{};
  A.fill(true);
  return A;
}();

// No_Name gives an empty view without asking the name table, so callers can pass an optional name
// directly.
std::string_view Spelling(Name_Id N) {
  return N == No_Name ? std::string_view() : Namet::Name_Spelling(N);
}

// One call of Pretty_Print.
class Printer {
public:
  // The three callbacks are kept as references, so they must outlive the Printer; Pretty_Print
  // meets this by using it only within its own call. The line limit is clamped to 50..255: 10
  // becomes 50 and 300 becomes 255.
  Printer(Project_Node_Id Project, Project_Node_Tree_Ref In_Tree, Int Increment,
          bool Eliminate_Empty_Case_Constructions, bool Minimize_Empty_Lines,
          const Write_Char_Ap &W_Char, const Write_Eol_Ap &W_Eol, const Write_Str_Ap &W_Str,
          bool Backward_Compatibility, Project_Id Id, Int Max_Line_Length)
      : Project(Project), T(In_Tree), Increment(Increment),
        Eliminate_Empty_Case_Constructions(Eliminate_Empty_Case_Constructions),
        Minimize_Empty_Lines(Minimize_Empty_Lines), W_Char(W_Char), W_Eol(W_Eol), W_Str(W_Str),
        Backward_Compatibility(Backward_Compatibility), Id(Id),
        Max_Line_Length(std::clamp<Int>(Max_Line_Length, 50, 255)) {}

  void Print(Project_Node_Id Node, Int Indent);

private:
  // The root being printed. References to it are written as "project", and type visibility is
  // judged from it.
  Project_Node_Id Project;
  Project_Node_Tree_Ref T;
  // Columns added per nesting level, and also the extra indentation of a continuation line.
  Int Increment;
  bool Eliminate_Empty_Case_Constructions;
  bool Minimize_Empty_Lines;
  const Write_Char_Ap &W_Char;
  const Write_Eol_Ap &W_Eol;
  const Write_Str_Ap &W_Str;
  bool Backward_Compatibility;
  Project_Id Id;
  Int Max_Line_Length;

  // Characters already written on the current line, which the length checks rely on. Code that
  // writes through Put_Char or Put_Str directly must advance it itself.
  Int Column = 0;
  // Set by Write_Empty_Line and cleared by Write_Line, which keeps two requests for a blank line
  // in a row from producing two.
  bool Last_Line_Is_Empty = false;
  // True when the next with clause starts a new "with" list rather than continuing one after a
  // comma.
  bool First_With_In_List = true;

  // Each of the three output routines falls back to Output on its own, so a caller that supplies
  // only some callbacks gets its text split between two destinations.
  void Put_Char(char C) {
    if (W_Char)
      W_Char(C);
    else
      Output::Write_Char(C);
  }
  void Put_Str(std::string_view S) {
    if (W_Str)
      W_Str(S);
    else
      Output::Write_Str(S);
  }
  void End_Line() {
    if (W_Eol)
      W_Eol();
    else
      Output::Write_Eol();
    // Without this reset the next line would be measured as if it continued the old one, and its
    // indentation would be skipped.
    Column = 0;
  }

  // Expects to be called at the start of a line, since it adds Indent to Column rather than
  // setting it. Under Minimize_Empty_Lines it writes no indentation at all and Column stays 0.
  void Start_Line(Int Indent) {
    if (Minimize_Empty_Lines)
      return;
    Put_Str(std::string(static_cast<size_t>(std::max<Int>(Indent, 0)), ' '));
    Column += Indent;
  }

  // A break before text that would pass the end of the line.
  void Break_If_Needed(Int Length, Int Indent) {
    // Column 0 here means no indentation was written yet, so this text continues a statement and
    // goes one Increment deeper. With Indent 3 and Increment 3 it starts at column 6. An Indent of
    // 0 suppresses this.
    if (Column == 0 && Indent != 0)
      Start_Line(Indent + Increment);
    if (Column + Length > Max_Line_Length) {
      End_Line();
      if (Indent != 0)
        Start_Line(Indent + Increment);
    }
  }

  // Text that does not fit moves whole to a new line, or, when Truncated, is cut at the limit and
  // the rest is dropped. With a limit of 80 and Column at 75, a 20-character comment keeps its
  // first 5 characters. Only comment text may be truncated, as cutting syntax would change the
  // project.
  void Write_String(std::string_view S, Int Indent, bool Truncated = false) {
    if (Column == 0 && Indent != 0)
      Start_Line(Indent + Increment);
    Int Length = static_cast<Int>(S.size());
    if (Column + Length > Max_Line_Length) {
      if (Truncated) {
        // Column can already be past the limit, so the remaining room is held at 0 instead of
        // going negative and becoming a huge size in the substr call.
        Length = std::max<Int>(Max_Line_Length - Column, 0);
      } else {
        End_Line();
        if (Indent != 0)
          Start_Line(Indent + Increment);
      }
    }
    Put_Str(S.substr(0, static_cast<size_t>(Length)));
    Column += Length;
  }

  // Passing Indent 0 means an empty S only ends the current line, which is how callers finish a
  // statement written in pieces.
  void Write_Line(std::string_view S) {
    Write_String(S, 0);
    Last_Line_Is_Empty = false;
    End_Line();
  }

  // Always keeps the blank line even under Minimize_Empty_Lines; it does not override the check
  // against a second blank line in a row. The current line must already be ended, otherwise
  // End_Line would merely finish it.
  void Write_Empty_Line(bool Always) {
    if ((Always || !Minimize_Empty_Lines) && !Last_Line_Is_Empty) {
      End_Line();
      Last_Line_Is_Empty = true;
    }
  }

  // Capitalizes the first letter and any letter after an underscore or digit: "body_suffix"
  // becomes "Body_Suffix" and "x86b" becomes "X86B". The break is decided for the whole name
  // beforehand, because the characters then go out one by one and a name cannot be split.
  void Output_Name(Name_Id Name, Int Indent, bool Capitalize = true) {
    const std::string_view S = Spelling(Name);
    Break_If_Needed(static_cast<Int>(S.size()), Indent);
    bool Capital = Capitalize;
    for (char C : S) {
      Put_Char(Capital && C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C);
      Capital = Capitalize && (C == '_' || (C >= '0' && C <= '9'));
    }
    Column += static_cast<Int>(S.size());
  }

  // With Backward_Compatibility, four attribute names are replaced by their older spellings, so
  // "spec_suffix" comes out as "Specification_Suffix". The comparison is with lower-case
  // spellings, and other names pass through unchanged.
  void Output_Attribute_Name(Name_Id Name, Int Indent) {
    if (Backward_Compatibility) {
      const std::string_view S = Spelling(Name);
      const char *Old = S == "body"          ? "implementation"
                        : S == "body_suffix" ? "implementation_suffix"
                        : S == "spec"        ? "specification"
                        : S == "spec_suffix" ? "specification_suffix"
                                             : nullptr;
      if (Old != nullptr) {
        // Output_Name takes a name id, so the older spelling is looked up in the name table first.
        Output_Name(Namet::Name_Find(Old), Indent);
        return;
      }
    }
    Output_Name(Name, Indent);
  }

  // Writes a quoted literal, doubling embedded quotes. One too long for a line is split into
  // pieces joined by "&", which together denote the same string.
  void Output_String(Name_Id S, Int Indent) {
    // The index that stands for "others" has no spelling of its own.
    if (S == Prj::All_Other_Names) {
      Write_String("others", Indent);
      return;
    }
    const std::string_view Text = Spelling(S);
    if (Column == 0 && Indent != 0)
      Start_Line(Indent + Increment);
    // Assumes the worst case, in which every character is a quote and takes two columns. At Column
    // 60 with a limit of 80, 10 characters give 60 + 20 + 1 = 81 and start a new line, while 9
    // give 79 and stay.
    if (Column + 2 * static_cast<Int>(Text.size()) + 1 >= Max_Line_Length) {
      End_Line();
      if (Indent != 0)
        Start_Line(Indent + Increment);
    }
    Put_Char('"');
    ++Column;
    for (size_t J = 0; J < Text.size(); ++J) {
      if (Text[J] == '"') {
        Put_Char('"');
        Put_Char('"');
        Column += 2;
      } else {
        Put_Char(Text[J]);
        ++Column;
      }
      // Checked after the whole character is out, so a doubled quote is never divided between two
      // pieces. The test on J avoids ending with an empty literal when the last character just
      // reaches the limit.
      if (J + 1 < Text.size() && Column >= Max_Line_Length) {
        Put_Str("\" &");
        End_Line();
        Start_Line(Indent + Increment);
        Put_Char('"');
        ++Column;
      }
    }
    Put_Char('"');
    ++Column;
  }

  // A path is written whole as one literal, however long, with embedded quotes doubled. It
  // bypasses the break checks and leaves Column as it was.
  void Output_Project_File(Name_Id S) {
    Put_Char('"');
    for (char C : Spelling(S)) {
      if (C == '"')
        Put_Char('"');
      Put_Char(C);
    }
    Put_Char('"');
  }

  // Also ends the line, with or without a comment, so it must be the last write of a statement.
  // Comment text past the line limit is cut.
  void Write_End_Of_Line_Comment(Project_Node_Id Node) {
    const Name_Id Value = End_Of_Line_Comment(Node, T);
    if (Value != No_Name) {
      Write_String(" --", 0);
      Write_String(Spelling(Value), 0, true);
    }
    Write_Line("");
  }

  // Index 0 means there is none and prints nothing; index 2 prints " at 2". The two writes let a
  // line break fall between the word and the number.
  void Write_Source_Index(Int Index, Int Indent) {
    if (Index != 0) {
      Write_String(" at", Indent);
      Write_String(" " + std::to_string(Index), Indent);
    }
  }

  // The type's name, with the prefix of the project that declares it when
  // the name alone would find another type (or none) from this project.
  void Output_Type_Name(Project_Node_Id Type, Int Indent) {
    const Name_Id Name = Name_Of(Type, T);
    Project_Node_Id Visible = Empty_Node;
    // Looks in the printed project first and then up its chain of parents, stopping at the first
    // type with this name.
    for (Project_Node_Id P = Project; P != Empty_Node && Visible == Empty_Node;
         P = Parent_Project_Of(P, T))
      Visible = Find_String_Type(P, T, Name);
    // A different node, or none, was found under the plain name, so the declaring project has to
    // be named as a prefix.
    if (Visible != Type) {
      Name_Id Owner = No_Name;
      T->Projects_HT.Iterate([&](Name_Id, const Project_Name_And_Node &E) {
        // The callback has no way to stop the iteration, so once the owner is known the remaining
        // entries are passed over here.
        if (Owner != No_Name || E.Node == Empty_Node)
          return;
        for (Project_Node_Id S = First_String_Type_Of(E.Node, T); S != Empty_Node;
             S = Next_String_Type(S, T))
          if (S == Type) {
            Owner = Name_Of(E.Node, T);
            return;
          }
      });
      if (Owner != No_Name) {
        Output_Name(Owner, Indent);
        Write_String(".", Indent);
      }
    }
    Output_Name(Name, Indent);
  }

  // Used for both the header and the "end" line, so the two agree. The display name from Id takes
  // precedence over the name stored in the tree.
  Name_Id Project_Name() const {
    return Id != No_Project ? Id->Display_Name : Name_Of(Project, T);
  }

  void Print_Project(Project_Node_Id Node, Int Indent);
  void Print_With_Clauses(Project_Node_Id First, Int Indent);
  void Print_Package(Project_Node_Id Node, Int Indent);
  void Print_Case_Construction(Project_Node_Id Node, Int Indent);
  void Print_Case_Item(Project_Node_Id Node, Int Indent);
};

void Printer::Print_Project(Project_Node_Id Node, Int Indent) {
  if (First_With_Clause_Of(Node, T) != Empty_Node) {
    First_With_In_List = true;
    Print(First_With_Clause_Of(Node, T), Indent);
    // Forced, so the blank line between the context clause and the project remains under
    // Minimize_Empty_Lines.
    Write_Empty_Line(true);
  }
  Print(First_Comment_Before(Node, T), Indent);
  Start_Line(Indent);
  // A qualifier not listed here prints no word. Each word carries its own trailing blank, so
  // "project" can follow directly.
  switch (Project_Qualifier_Of(Node, T)) {
  case Project_Qualifier::Library: Write_String("library ", Indent); break;
  case Project_Qualifier::Configuration: Write_String("configuration ", Indent); break;
  case Project_Qualifier::Abstract_Project: Write_String("abstract ", Indent); break;
  case Project_Qualifier::Aggregate: Write_String("aggregate ", Indent); break;
  case Project_Qualifier::Aggregate_Library: Write_String("aggregate library ", Indent); break;
  default: break;
  }
  Write_String("project ", Indent);
  Output_Name(Project_Name(), Indent);
  if (Extended_Project_Path_Of(Node, T) != No_Name) {
    Write_String(" extends ", Indent);
    if (Is_Extending_All(Node, T))
      Write_String("all ", Indent);
    Output_Project_File(Extended_Project_Path_Of(Node, T));
  }
  Write_String(" is", Indent);
  Write_End_Of_Line_Comment(Node);
  Print(First_Comment_After(Node, T), Indent + Increment);
  Write_Empty_Line(true);
  Print(Project_Declaration_Of(Node, T), Indent);
  Print(First_Comment_Before_End(Node, T), Indent + Increment);
  Start_Line(Indent);
  Write_String("end ", Indent);
  Output_Name(Project_Name(), Indent);
  Write_Line(";");
  Print(First_Comment_After_End(Node, T), Indent);
}

// Takes the first clause and walks the whole chain itself. Clauses joined in one list share a
// single "with", giving with "a.gpr", "b.gpr"; while separate clauses each get their own.
void Printer::Print_With_Clauses(Project_Node_Id First, Int Indent) {
  for (Project_Node_Id Node = First; Node != Empty_Node; Node = Next_With_Clause_Of(Node, T)) {
    Indicate_Tested(N_With_Clause);
    // A clause lacking a name or a path has no source text to reproduce, so it is passed over.
    if (Name_Of(Node, T) == No_Name || String_Value_Of(Node, T) == No_Name)
      continue;
    if (First_With_In_List) {
      Print(First_Comment_Before(Node, T), Indent);
      Start_Line(Indent);
      // The absence of a non-limited project node is what marks the clause as limited. This is
      // read only from the first clause of a list, since the word covers the whole list.
      if (Non_Limited_Project_Node_Of(Node, T) == Empty_Node)
        Write_String("limited ", Indent);
      Write_String("with ", Indent);
    }
    Output_Project_File(String_Value_Of(Node, T));
    if (Is_Not_Last_In_List(Node, T)) {
      Write_String(", ", Indent);
      First_With_In_List = false;
    } else {
      Write_String(";", Indent);
      Write_End_Of_Line_Comment(Node);
      Print(First_Comment_After(Node, T), Indent);
      First_With_In_List = true;
    }
  }
}

// Picks one of three forms: a plain "package X is ... end X;", a one-line "package X renames P.X;"
// or "package X extends P.X is ... end X;". The package name is repeated after the dot, so the
// other package is taken to have the same name.
void Printer::Print_Package(Project_Node_Id Node, Int Indent) {
  Write_Empty_Line(true);
  Print(First_Comment_Before(Node, T), Indent);
  Start_Line(Indent);
  Write_String("package ", Indent);
  Output_Name(Name_Of(Node, T), Indent);
  const Project_Node_Id Renamed = Project_Of_Renamed_Package_Of(Node, T);
  const Project_Node_Id Items = First_Declarative_Item_Of(Node, T);
  // An extending package keeps its "is ... end" even without items.
  const bool Extending = Items != Empty_Node || Is_Extending_Package(Node, T);
  if (Renamed != Empty_Node) {
    Write_String(Extending ? " extends " : " renames ", Indent);
    Output_Name(Name_Of(Renamed, T), Indent);
    Write_String(".", Indent);
    Output_Name(Name_Of(Node, T), Indent);
  }
  if (Renamed == Empty_Node || Extending) {
    Write_String(" is", Indent);
    Write_End_Of_Line_Comment(Node);
    Print(First_Comment_After(Node, T), Indent + Increment);
    Print(Items, Indent + Increment);
    Print(First_Comment_Before_End(Node, T), Indent + Increment);
    Start_Line(Indent);
    Write_String("end ", Indent);
    Output_Name(Name_Of(Node, T), Indent);
    Write_Line(";");
    Print(First_Comment_After_End(Node, T), Indent);
    Write_Empty_Line(false);
  } else {
    Write_String(";", Indent);
    Write_End_Of_Line_Comment(Node);
    Print(First_Comment_After_End(Node, T), Indent);
  }
}

// With Eliminate_Empty_Case_Constructions, a construction whose items all lack declarations is
// dropped together with its comments. One with no items at all is dropped whatever the option.
void Printer::Print_Case_Construction(Project_Node_Id Node, Int Indent) {
  bool Is_Non_Empty = false;
  for (Project_Node_Id Item = First_Case_Item_Of(Node, T); Item != Empty_Node;
       Item = Next_Case_Item(Item, T))
    if (First_Declarative_Item_Of(Item, T) != Empty_Node || !Eliminate_Empty_Case_Constructions) {
      Is_Non_Empty = true;
      break;
    }
  if (!Is_Non_Empty)
    return;
  Write_Empty_Line(false);
  Print(First_Comment_Before(Node, T), Indent);
  Start_Line(Indent);
  Write_String("case ", Indent);
  Print(Case_Variable_Reference_Of(Node, T), Indent);
  Write_String(" is", Indent);
  Write_End_Of_Line_Comment(Node);
  Print(First_Comment_After(Node, T), Indent + Increment);
  for (Project_Node_Id Item = First_Case_Item_Of(Node, T); Item != Empty_Node;
       Item = Next_Case_Item(Item, T))
    Print_Case_Item(Item, Indent + Increment);
  Print(First_Comment_Before_End(Node, T), Indent + Increment);
  Start_Line(Indent);
  Write_Line("end case;");
  Print(First_Comment_After_End(Node, T), Indent);
}

void Printer::Print_Case_Item(Project_Node_Id Node, Int Indent) {
  Indicate_Tested(N_Case_Item);
  const Project_Node_Id Items = First_Declarative_Item_Of(Node, T);
  // Repeats the option per item: a construction kept because one alternative has declarations
  // still loses its empty alternatives.
  if (Items == Empty_Node && Eliminate_Empty_Case_Constructions)
    return;
  Write_Empty_Line(false);
  Print(First_Comment_Before(Node, T), Indent);
  Start_Line(Indent);
  Write_String("when ", Indent);
  // An item without choices is the "others" alternative; there is no separate flag for it.
  if (First_Choice_Of(Node, T) == Empty_Node) {
    Write_String("others", Indent);
  } else {
    for (Project_Node_Id Label = First_Choice_Of(Node, T); Label != Empty_Node;
         Label = Next_Literal_String(Label, T)) {
      Print(Label, Indent);
      if (Next_Literal_String(Label, T) != Empty_Node)
        Write_String(" | ", Indent);
    }
  }
  Write_String(" =>", Indent);
  Write_End_Of_Line_Comment(Node);
  Print(First_Comment_After(Node, T), Indent + Increment);
  if (Items != Empty_Node)
    Print(Items, Indent + Increment);
  else
    Write_Empty_Line(false);
}

// An empty node prints nothing, so callers pass optional links such as comments without testing
// them. For declarative items, with clauses and comments, the node given is the head of a chain
// and its successors are printed too, so a caller must not loop over those chains itself.
void Printer::Print(Project_Node_Id Node, Int Indent) {
  if (Node == Empty_Node)
    return;
  const Project_Node_Kind Kind = Kind_Of(Node, T);
  if (Kind != N_Comment_Zones)
    Indicate_Tested(Kind);

  switch (Kind) {
  case N_Project:
    Print_Project(Node, Indent);
    break;

  case N_With_Clause:
    Print_With_Clauses(Node, Indent);
    break;

  case N_Project_Declaration:
    // The trailing blank line belongs to the declarations, so an empty project gets only the one
    // written after its header.
    if (First_Declarative_Item_Of(Node, T) != Empty_Node) {
      Print(First_Declarative_Item_Of(Node, T), Indent + Increment);
      Write_Empty_Line(true);
    }
    break;

  case N_Declarative_Item:
    for (Project_Node_Id Item = Node; Item != Empty_Node; Item = Next_Declarative_Item(Item, T)) {
      Indicate_Tested(N_Declarative_Item);
      Print(Current_Item_Node(Item, T), Indent);
    }
    break;

  case N_Package_Declaration:
    Print_Package(Node, Indent);
    break;

  case N_String_Type_Declaration:
    Print(First_Comment_Before(Node, T), Indent);
    Start_Line(Indent);
    Write_String("type ", Indent);
    Output_Name(Name_Of(Node, T), Indent);
    Write_Line(" is");
    Start_Line(Indent + Increment);
    Write_String("(", Indent);
    for (Project_Node_Id S = First_Literal_String(Node, T); S != Empty_Node;
         S = Next_Literal_String(S, T)) {
      Output_String(String_Value_Of(S, T), Indent);
      if (Next_Literal_String(S, T) != Empty_Node)
        Write_String(", ", Indent);
    }
    Write_String(");", Indent);
    Write_End_Of_Line_Comment(Node);
    Print(First_Comment_After(Node, T), Indent);
    break;

  case N_Literal_String:
    Output_String(String_Value_Of(Node, T), Indent);
    Write_Source_Index(Source_Index_Of(Node, T), Indent);
    break;

  case N_Attribute_Declaration:
    Print(First_Comment_Before(Node, T), Indent);
    Start_Line(Indent);
    Write_String("for ", Indent);
    Output_Attribute_Name(Name_Of(Node, T), Indent);
    // No_Name marks an attribute without an index, as in "for Main use"; with one the result is
    // like "for Switches ("ada") use".
    if (Associative_Array_Index_Of(Node, T) != No_Name) {
      Write_String(" (", Indent);
      Output_String(Associative_Array_Index_Of(Node, T), Indent);
      Write_Source_Index(Source_Index_Of(Node, T), Indent);
      Write_String(")", Indent);
    }
    Write_String(" use ", Indent);
    // Without an expression, the declaration takes over a whole associative array from elsewhere.
    // It prints the source project, package or both, then the same attribute name, as in "for
    // Switches use Base.Compiler'Switches;".
    if (Expression_Of(Node, T) != Empty_Node) {
      Print(Expression_Of(Node, T), Indent);
    } else {
      if (Associative_Project_Of(Node, T) != Empty_Node) {
        Output_Name(Name_Of(Associative_Project_Of(Node, T), T), Indent);
        if (Associative_Package_Of(Node, T) != Empty_Node) {
          Write_String(".", Indent);
          Output_Name(Name_Of(Associative_Package_Of(Node, T), T), Indent);
        }
      } else if (Associative_Package_Of(Node, T) != Empty_Node) {
        Output_Name(Name_Of(Associative_Package_Of(Node, T), T), Indent);
      }
      Write_String("'", Indent);
      Output_Attribute_Name(Name_Of(Node, T), Indent);
    }
    Write_String(";", Indent);
    Write_End_Of_Line_Comment(Node);
    Print(First_Comment_After(Node, T), Indent);
    break;

  case N_Typed_Variable_Declaration:
  case N_Variable_Declaration:
    Print(First_Comment_Before(Node, T), Indent);
    Start_Line(Indent);
    Output_Name(Name_Of(Node, T), Indent);
    if (Kind == N_Typed_Variable_Declaration) {
      Write_String(" : ", Indent);
      if (String_Type_Of(Node, T) != Empty_Node)
        Output_Type_Name(String_Type_Of(Node, T), Indent);
    }
    Write_String(" := ", Indent);
    Print(Expression_Of(Node, T), Indent);
    Write_String(";", Indent);
    Write_End_Of_Line_Comment(Node);
    Print(First_Comment_After(Node, T), Indent);
    break;

  case N_Expression:
    // Terms are joined by "&", with the separator written only when another term follows, so a
    // single term prints alone.
    for (Project_Node_Id Term = First_Term(Node, T); Term != Empty_Node;
         Term = Next_Term(Term, T)) {
      Print(Term, Indent);
      if (Next_Term(Term, T) != Empty_Node)
        Write_String(" & ", Indent);
    }
    break;

  case N_Term:
    Print(Current_Term(Node, T), Indent);
    break;

  case N_Literal_String_List:
    Write_String("(", Indent);
    for (Project_Node_Id E = First_Expression_In_List(Node, T); E != Empty_Node;
         E = Next_Expression_In_List(E, T)) {
      Print(E, Indent);
      if (Next_Expression_In_List(E, T) != Empty_Node)
        Write_String(", ", Indent);
    }
    Write_String(")", Indent);
    break;

  case N_Variable_Reference:
    // Prefixes are written only where the reference node records them, giving X, Pkg.X, Prj.X or
    // Prj.Pkg.X.
    if (Project_Node_Of(Node, T) != Empty_Node) {
      Output_Name(Name_Of(Project_Node_Of(Node, T), T), Indent);
      Write_String(".", Indent);
    }
    if (Package_Node_Of(Node, T) != Empty_Node) {
      Output_Name(Name_Of(Package_Node_Of(Node, T), T), Indent);
      Write_String(".", Indent);
    }
    Output_Name(Name_Of(Node, T), Indent);
    break;

  case N_External_Value:
    // The expression kind alone selects the list form of the external reference; arguments print
    // the same way in both.
    Write_String(Expression_Kind_Of(Node, T) == Variable_Kind::List ? "external_as_list ("
                                                                     : "external (",
                 Indent);
    Print(External_Reference_Of(Node, T), Indent);
    if (External_Default_Of(Node, T) != Empty_Node) {
      Write_String(", ", Indent);
      Print(External_Default_Of(Node, T), Indent);
    }
    Write_String(")", Indent);
    break;

  case N_Attribute_Reference: {
    const Project_Node_Id P = Project_Node_Of(Node, T);
    const Project_Node_Id Pkg = Package_Node_Of(Node, T);
    // A reference within the printed project needs no project name: it becomes "project'Name", or
    // "Pkg'Name" when a package is given. Other projects are written by name, as in
    // "Base.Compiler'Switches".
    if (P == Empty_Node || P == Project) {
      if (Pkg == Empty_Node)
        Write_String("project", Indent);
      else
        Output_Name(Name_Of(Pkg, T), Indent);
    } else {
      Output_Name(Name_Of(P, T), Indent);
      if (Pkg != Empty_Node) {
        Write_String(".", Indent);
        Output_Name(Name_Of(Pkg, T), Indent);
      }
    }
    Write_String("'", Indent);
    Output_Attribute_Name(Name_Of(Node, T), Indent);
    if (Associative_Array_Index_Of(Node, T) != No_Name) {
      Write_String(" (", Indent);
      Output_String(Associative_Array_Index_Of(Node, T), Indent);
      Write_String(")", Indent);
    }
    break;
  }

  case N_Case_Construction:
    Print_Case_Construction(Node, Indent);
    break;

  case N_Case_Item:
    Print_Case_Item(Node, Indent);
    break;

  // Comment zones have no text of their own. The comments they hold are reached through the
  // First_Comment accessors of the commented node.
  case N_Comment_Zones:
    break;

  case N_Comment:
    for (Project_Node_Id C = Node; C != Empty_Node; C = Next_Comment(C, T)) {
      Indicate_Tested(N_Comment);
      // Blank lines around comments are reproduced from flags on the comment node. One recorded
      // both after a comment and before the next still comes out once, thanks to
      // Last_Line_Is_Empty.
      if (Follows_Empty_Line(C, T))
        Write_Empty_Line(false);
      Start_Line(Indent);
      Write_String("--", Indent);
      // No blank is added after the dashes; the stored text follows them directly. Text too long
      // for the line is cut rather than wrapped, because a wrapped remainder would no longer be a
      // comment.
      Write_String(Spelling(String_Value_Of(C, T)), Indent, true);
      Write_Line("");
      if (Is_Followed_By_Empty_Line(C, T))
        Write_Empty_Line(false);
    }
    break;
  }
}

} // namespace

void Pretty_Print(Project_Node_Id Project, Project_Node_Tree_Ref In_Tree, Int Increment,
                  bool Eliminate_Empty_Case_Constructions, bool Minimize_Empty_Lines,
                  const Write_Char_Ap &W_Char, const Write_Eol_Ap &W_Eol,
                  const Write_Str_Ap &W_Str, bool Backward_Compatibility, Project_Id Id,
                  Max_Length_Of_Line Max_Line_Length) {
  Printer P(Project, In_Tree, Increment, Eliminate_Empty_Case_Constructions,
            Minimize_Empty_Lines, W_Char, W_Eol, W_Str, Backward_Compatibility, Id,
            Max_Line_Length);
  P.Print(Project, 0);
}

// Shorthand that leaves every option to the defaults declared for Pretty_Print.
void Wpr(Project_Node_Id Project, Project_Node_Tree_Ref In_Tree) {
  Pretty_Print(Project, In_Tree);
}

// Lists the node kinds that no call so far has marked, in upper case, to show what the printing
// done in this run has not covered.
void Output_Statistics() {
  Output::Write_Line("Project_Node_Kinds not tested:");
  for (int K = 0; K < Project_Node_Kind_Count; ++K) {
    const auto Kind = static_cast<Project_Node_Kind>(K);
    // Print deliberately leaves comment zones unmarked, so listing them would be noise.
    if (Kind == N_Comment_Zones || !Not_Tested[static_cast<size_t>(K)])
      continue;
    std::string Image = Kind_Image(Kind);
    for (char &C : Image)
      if (C >= 'a' && C <= 'z')
        C = static_cast<char>(C - 'a' + 'A');
    Output::Write_Line("   " + Image);
  }
  Output::Write_Eol();
}

// The kind is used directly as an index and is not checked, so it must be a real enumerator below
// Project_Node_Kind_Count.
void Indicate_Tested(Project_Node_Kind Kind) {
  Not_Tested[static_cast<size_t>(Kind)] = false;
}

} // namespace Prj::PP
