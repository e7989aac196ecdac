/*
 * Parses expressions, variable and attribute references, string type lists and case labels of a
 * project file by recursive descent, building tree nodes as it reads. The scanner's current token
 * is shared state: a routine starts on the token it is to examine, and Scan replaces that token
 * together with its name, location and integer value, so whatever is needed later is copied first.
 * Parse_Expression calls Terms, which goes back to Parse_Expression for list elements and external
 * defaults. Syntax errors are mostly reported and parsing then goes on, so callers may receive
 * partly filled nodes. Case labels are checked against a stack: Start_New_Case_Construction pushes
 * an entry, Parse_Choice_List marks labels in the top one, and End_Case_Construction reports
 * unused values and pops it.
 */
#include "project/parser/prj_strt.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/namet.hpp"
#include "core/uintp.hpp"
#include "project/model/prj_attr.hpp"
#include "project/model/prj_err.hpp"
#include "scan/err_vars.hpp"
#include "scan/scans.hpp"

namespace Prj::Strt {

using namespace Prj::Tree;
using Scans::Token;
using Types::Name_Id;
using Types::Source_Ptr;
namespace Attr = Prj::Attr;

namespace {

// ---------------------------------------------------------------------------
// Label bookkeeping: for each open case construction, innermost last, the
// string type of its variable (Empty_Node for none) and the labels given
// so far.  A label is legal when the type has a literal of its value (the
// type's literals are found through the index of the tree), and a value of
// the type is used once the first of its literals is given as a label.

struct Open_Case {
  // Kept with the entry because End_Case_Construction is not given a tree, yet has to walk the
  // literals of the type.
  Project_Node_Tree_Ref In_Tree = nullptr;
  // Empty_Node makes each label that Parse_Choice_List checks illegal, and leaves
  // End_Case_Construction no values to list as unused.
  Project_Node_Id String_Type = Empty_Node;
  // Holds legal labels only. An illegal label given twice is therefore reported as illegal both
  // times, not as a duplicate.
  std::unordered_set<Name_Id> Used;
};
// A stack, because case constructions nest: labels are checked against the last entry, and popping
// it brings back the outer case with the labels it had already collected.
std::vector<Open_Case> Open_Cases;

// The parts of the dotted name being read.
struct Name_Location {
  Name_Id Name = No_Name;
  Source_Ptr Location = No_Location;
};
// Emptied at the start of each Parse_Variable_Reference, so its size and locations there describe
// one reference. The texts are kept apart because the split into project, package and last name is
// found by trying prefixes.
std::vector<Name_Location> Names;

void Add_To_Names(const Name_Location &NL) { Names.push_back(NL); }

// The length of Names[From .. To] joined by dots.
size_t Joined_Length(size_t From, size_t To) {
  // Counts the dots: for a, b and c at 0 .. 2 this starts at 2, and the three names bring it to 5,
  // the length of "a.b.c".
  size_t Length = To - From;
  for (size_t J = From; J <= To; ++J)
    Length += Namet::Name_Spelling(Names[J].Name).size();
  return Length;
}

// Names[From .. To] joined by dots, entered in the name table; No_Name
// when they are longer than a name can be.
Name_Id Joined(size_t From, size_t To) {
  // Measured before anything is built, so a prefix that is too long never reaches the name table.
  // Callers must be ready for No_Name.
  if (Joined_Length(From, To) > static_cast<size_t>(Namet::Name_Buffer_Max))
    return Types::No_Name;
  String_Ptr Buffer;
  Nat Buffer_Last = 0;
  for (size_t J = From; J <= To; ++J) {
    if (J > From)
      Prj::Add_To_Buffer(".", Buffer, Buffer_Last);
    Prj::Add_To_Buffer(Namet::Name_Spelling(Names[J].Name), Buffer, Buffer_Last);
  }
  // Only the first Buffer_Last characters of the buffer are the joined name, so the view is cut
  // there and not at the buffer's own size.
  return Namet::Name_Find(std::string_view(Buffer->data(), static_cast<size_t>(Buffer_Last)));
}

void Error(const Processing_Flags &Flags, std::string_view Msg, Source_Ptr At) {
  Prj::Err::Error_Msg(Flags, Msg, At);
}

// Reads "at <integer>" after a string literal into Node's source index.
void Source_Index_After_At(Project_Node_Tree_Ref T, Project_Node_Id Node, bool Allowed,
                           const Processing_Flags &Flags) {
  if (Token != Scans::Tok_At)
    return;
  if (!Allowed) {
    // Where no index may stand, the "at" and an integer after it are still consumed. Otherwise the
    // caller would meet them where it expects "&", a comma or a closing parenthesis.
    Error(Flags, "index not allowed here", Scans::Token_Ptr);
    Prj::Tree::Scan(T);
    if (Token == Scans::Tok_Integer_Literal)
      Prj::Tree::Scan(T);
    return;
  }
  Prj::Tree::Scan(T);
  Read_Source_Index(T, Node, Flags);
}

// Called with the token on the apostrophe. First_Attribute selects the list the name is looked up
// in, that of the project level or of one package. The result is Empty_Node for an unknown
// attribute, so callers test it before reading its kind.
Project_Node_Id Attribute_Reference(Project_Node_Tree_Ref In_Tree,
                                    Attr::Attribute_Node_Id First_Attribute,
                                    Project_Node_Id Current_Project,
                                    Project_Node_Id Current_Package,
                                    const Processing_Flags &Flags) {
  Project_Node_Id Reference = Default_Project_Node(In_Tree, N_Attribute_Reference);
  Set_Location_Of(Reference, In_Tree, Scans::Token_Ptr);
  Prj::Tree::Scan(In_Tree);
  // The scanner returns "body" as a reserved word, but it is also an attribute name. The token is
  // rewritten as an identifier so that the normal lookup below handles it.
  if (Token == Scans::Tok_Body) {
    Token = Scans::Tok_Identifier;
    Scans::Token_Name = Namet::Name_Find("body");
  }
  Expect(Scans::Tok_Identifier, "identifier");
  if (Token != Scans::Tok_Identifier)
    return Reference;

  Set_Name_Of(Reference, In_Tree, Scans::Token_Name);
  const Attr::Attribute_Node_Id Current_Attribute =
      Attr::Attribute_Node_Id_Of(Scans::Token_Name, First_Attribute);
  if (Current_Attribute == Attr::Empty_Attribute) {
    Err_Vars::Error_Msg_Name_1 = Scans::Token_Name;
    Error(Flags, "unknown attribute %%", Scans::Token_Ptr);
    // The node is given up, and the name with an index of the form ("x") is skipped, so that
    // parsing resumes after the whole reference and one mistake gives one message.
    Reference = Empty_Node;
    Prj::Tree::Scan(In_Tree);
    if (Token == Scans::Tok_Left_Paren) {
      Prj::Tree::Scan(In_Tree);
      if (Token == Scans::Tok_String_Literal) {
        Prj::Tree::Scan(In_Tree);
        if (Token == Scans::Tok_Right_Paren)
          Prj::Tree::Scan(In_Tree);
      }
    }
  } else {
    const Attr::Attribute_Kind Kind = Attr::Attribute_Kind_Of(Current_Attribute);
    Set_Project_Node_Of(Reference, In_Tree, Current_Project);
    Set_Package_Node_Of(Reference, In_Tree, Current_Package);
    // Terms reads this kind back from the node to tell whether the attribute may stand in a single
    // string expression.
    Set_Expression_Kind_Of(Reference, In_Tree, Attr::Variable_Kind_Of(Current_Attribute));
    Set_Case_Insensitive(
        Reference, In_Tree,
        Kind == Attr::Attribute_Kind::Case_Insensitive_Associative_Array ||
            Kind == Attr::Attribute_Kind::Optional_Index_Case_Insensitive_Associative_Array);
    Set_Default_Of(Reference, In_Tree, Attr::Attribute_Default_Of(Current_Attribute));
    Prj::Tree::Scan(In_Tree);
    // An attribute of any kind but Single needs an index in parentheses. A missing parenthesis or
    // literal is reported, and the node is returned without the index.
    if (Kind != Attr::Attribute_Kind::Single) {
      Expect(Scans::Tok_Left_Paren, "`(`");
      if (Token == Scans::Tok_Left_Paren) {
        Prj::Tree::Scan(In_Tree);
        const bool Others = Attr::Others_Allowed_For(Current_Attribute);
        if (Others && Token == Scans::Tok_Others) {
          // The index "others" is stored as a reserved name in the same field as a literal index,
          // so readers of the tree must compare with All_Other_Names.
          Set_Associative_Array_Index_Of(Reference, In_Tree, Prj::All_Other_Names);
          Prj::Tree::Scan(In_Tree);
        } else {
          Expect(Scans::Tok_String_Literal, Others ? "literal string or others" : "literal string");
          if (Token == Scans::Tok_String_Literal) {
            Set_Associative_Array_Index_Of(Reference, In_Tree, Scans::Token_Name);
            Prj::Tree::Scan(In_Tree);
          }
        }
      }
      Expect(Scans::Tok_Right_Paren, "`)`");
      if (Token == Scans::Tok_Right_Paren)
        Prj::Tree::Scan(In_Tree);
    }
  }

  // Older spellings are replaced only now, since the lookup above used the name as written. For
  // example, a reference to "specification" is stored as "spec".
  if (Reference != Empty_Node)
    Set_Name_Of(Reference, In_Tree, Current_Attribute_Name(Name_Of(Reference, In_Tree)));
  return Reference;
}

// Reads the parenthesised arguments after the keyword: a literal name, then a default expression,
// which is optional for the single form and required for the list form. On a missing name the node
// is returned without a reference, and the offending token is left for the caller.
Project_Node_Id External_Reference(Project_Node_Tree_Ref In_Tree, Project_Node_Id Current_Project,
                                   Project_Node_Id Current_Package, Variable_Kind &Expr_Kind,
                                   const Processing_Flags &Flags) {
  // Must be taken before the Scan below, which replaces the keyword in Token.
  const bool As_List = Token == Scans::Tok_External_As_List;
  const Variable_Kind Kind = As_List ? Variable_Kind::List : Variable_Kind::Single;
  const Project_Node_Id External_Value =
      Default_Project_Node(In_Tree, N_External_Value, Kind);
  Set_Location_Of(External_Value, In_Tree, Scans::Token_Ptr);
  Prj::Tree::Scan(In_Tree);
  // Sets the kind of the whole expression only when this is the first term to decide it; a kind
  // reached by earlier terms stays.
  if (Expr_Kind == Variable_Kind::Undefined)
    Expr_Kind = Kind;

  Expect(Scans::Tok_Left_Paren, "`(`");
  if (Token == Scans::Tok_Left_Paren)
    Prj::Tree::Scan(In_Tree);
  Expect(Scans::Tok_String_Literal, "literal string");
  if (Token != Scans::Tok_String_Literal)
    return External_Value;

  const Project_Node_Id Field_Id =
      Default_Project_Node(In_Tree, N_Literal_String, Variable_Kind::Single);
  Set_String_Value_Of(Field_Id, In_Tree, Scans::Token_Name);
  Set_External_Reference_Of(External_Value, In_Tree, Field_Id);
  Prj::Tree::Scan(In_Tree);

  if (Token == Scans::Tok_Right_Paren) {
    // With external_as_list a closing parenthesis right after the name means the second argument
    // is missing. The parenthesis is consumed all the same, so the caller continues behind it.
    if (As_List)
      Error(Flags, "`,` expected", Scans::Token_Ptr);
    Prj::Tree::Scan(In_Tree);
  } else if (Token == Scans::Tok_Comma) {
    Prj::Tree::Scan(In_Tree);
    // Saved because parsing the default moves Token_Ptr past it, and the message below should
    // point at its start.
    const Source_Ptr Loc = Scans::Token_Ptr;
    // The default is a full expression, so "a" & "b" is accepted, but source indexes are not. One
    // that turns out to be a list is reported and not attached.
    const Project_Node_Id Default =
        Parse_Expression(In_Tree, Current_Project, Current_Package, false, Flags);
    if (Expression_Kind_Of(Default, In_Tree) == Variable_Kind::List)
      Error(Flags, "expression must be a single string", Loc);
    else
      Set_External_Default_Of(External_Value, In_Tree, Default);
    Expect(Scans::Tok_Right_Paren, "`)`");
    if (Token == Scans::Tok_Right_Paren)
      Prj::Tree::Scan(In_Tree);
  } else {
    Error(Flags, As_List ? "`,` expected" : "`,` or `)` expected", Scans::Token_Ptr);
  }
  return External_Value;
}

// The chain of terms joined by "&"; Expr_Kind is the kind reached.
Project_Node_Id Terms(Project_Node_Tree_Ref In_Tree, Variable_Kind &Expr_Kind,
                      Project_Node_Id Current_Project, Project_Node_Id Current_Package,
                      bool Optional_Index, const Processing_Flags &Flags) {
  Project_Node_Id First = Empty_Node;
  Project_Node_Id Previous = Empty_Node;
  for (;;) {
    // Carries the kind reached by the terms before it, which is Undefined for the first. The term
    // is linked before its content is known, and the default branch below has to undo that link.
    const Project_Node_Id Term = Default_Project_Node(In_Tree, N_Term, Expr_Kind);
    const Source_Ptr Term_Location = Scans::Token_Ptr;
    Set_Location_Of(Term, In_Tree, Term_Location);
    if (Previous == Empty_Node)
      First = Term;
    else
      Set_Next_Term(Previous, In_Tree, Term);

    Project_Node_Id Current = Empty_Node;
    switch (Token) {
    case Scans::Tok_Left_Paren: {
      // A list may start an expression or follow a list, but not a string: ("a") & "b" is
      // accepted, while "a" & ("b") is reported. In both cases the kind ends as List.
      if (Expr_Kind == Variable_Kind::Single)
        Error(Flags, "literal string list cannot appear in a string", Scans::Token_Ptr);
      Expr_Kind = Variable_Kind::List;
      Current = Default_Project_Node(In_Tree, N_Literal_String_List, Variable_Kind::List);
      Set_Current_Term(Term, In_Tree, Current);
      Prj::Tree::Scan(In_Tree);
      // An empty list is legal and leaves the list node without a first expression.
      if (Token == Scans::Tok_Right_Paren) {
        Prj::Tree::Scan(In_Tree);
        break;
      }
      Project_Node_Id Last_Expression = Empty_Node;
      for (;;) {
        const Source_Ptr Loc = Scans::Token_Ptr;
        const Project_Node_Id Next_Expression =
            Parse_Expression(In_Tree, Current_Project, Current_Package, Optional_Index, Flags);
        if (Last_Expression == Empty_Node)
          Set_First_Expression_In_List(Current, In_Tree, Next_Expression);
        else
          Set_Next_Expression_In_List(Last_Expression, In_Tree, Next_Expression);
        Last_Expression = Next_Expression;
        // Lists do not nest: ("a", ("b")) is reported at the inner parenthesis. The element has
        // already been linked, so the chain stays whole.
        if (Expression_Kind_Of(Next_Expression, In_Tree) == Variable_Kind::List)
          Error(Flags, "single expression expected", Loc);
        if (Token != Scans::Tok_Comma)
          break;
        Prj::Tree::Scan(In_Tree);
      }
      Expect(Scans::Tok_Right_Paren, "`)`");
      if (Token == Scans::Tok_Right_Paren)
        Prj::Tree::Scan(In_Tree);
      break;
    }

    case Scans::Tok_String_Literal:
      // Only an undecided expression becomes Single here. A string appended to a list leaves the
      // kind as List.
      if (Expr_Kind == Variable_Kind::Undefined)
        Expr_Kind = Variable_Kind::Single;
      Current = Default_Project_Node(In_Tree, N_Literal_String, Variable_Kind::Single);
      Set_Current_Term(Term, In_Tree, Current);
      Set_String_Value_Of(Current, In_Tree, Scans::Token_Name);
      Prj::Tree::Scan(In_Tree);
      Source_Index_After_At(In_Tree, Current, Optional_Index, Flags);
      break;

    case Scans::Tok_Identifier:
      Current = Parse_Variable_Reference(In_Tree, Current_Project, Current_Package, Flags);
      Set_Current_Term(Term, In_Tree, Current);
      // An identifier can also lead to an attribute reference, and an unknown attribute comes back
      // as Empty_Node, which has no kind to read.
      if (Current != Empty_Node) {
        const Variable_Kind K = Expression_Kind_Of(Current, In_Tree);
        if (Expr_Kind == Variable_Kind::Undefined) {
          Expr_Kind = K;
        } else if (Expr_Kind == Variable_Kind::Single && K == Variable_Kind::List) {
          Expr_Kind = Variable_Kind::List;
          Error(Flags, "list variable cannot appear in single string expression", Term_Location);
        }
      }
      break;

    case Scans::Tok_Project:
      Prj::Tree::Scan(In_Tree);
      Expect(Scans::Tok_Apostrophe, "`'`");
      if (Token == Scans::Tok_Apostrophe) {
        // The form project'Name refers to the project being parsed, so the lookup starts at the
        // project level attributes and no package is given.
        Current = Attribute_Reference(In_Tree, Attr::Attribute_First, Current_Project,
                                      Empty_Node, Flags);
        Set_Current_Term(Term, In_Tree, Current);
      }
      if (Current != Empty_Node) {
        const Variable_Kind K = Expression_Kind_Of(Current, In_Tree);
        if (Expr_Kind == Variable_Kind::Undefined)
          Expr_Kind = K;
        else if (Expr_Kind == Variable_Kind::Single && K == Variable_Kind::List)
          Error(Flags, "lists cannot appear in single string expression", Term_Location);
      }
      break;

    case Scans::Tok_External:
    case Scans::Tok_External_As_List:
      Current = External_Reference(In_Tree, Current_Project, Current_Package, Expr_Kind, Flags);
      Set_Current_Term(Term, In_Tree, Current);
      break;

    default:
      Error(Flags, "cannot be part of an expression", Scans::Token_Ptr);
      // Unlinks the term made at the top of this round. For "a" & followed by a comma, the chain
      // returned holds just "a"; with no earlier term it is Empty_Node. The offending token is not
      // consumed.
      if (Previous == Empty_Node)
        First = Empty_Node;
      else
        Set_Next_Term(Previous, In_Tree, Empty_Node);
      return First;
    }

    if (Token != Scans::Tok_Ampersand)
      return First;
    Prj::Tree::Scan(In_Tree);
    Previous = Term;
  }
}

} // namespace

// Expects the token on the integer and stores it only when it fits and is not zero. A rejected
// integer is consumed too, so the caller goes on behind it; any other token is left unread.
void Read_Source_Index(Project_Node_Tree_Ref In_Tree, Project_Node_Id Node,
                       const Processing_Flags &Flags) {
  Expect(Scans::Tok_Integer_Literal, "integer literal");
  if (Token != Scans::Tok_Integer_Literal)
    return;
  // The range test comes first because the conversion to Int below is meaningful only for values
  // that fit.
  if (!Uintp::UI_Is_In_Int_Range(Scans::Int_Literal_Value))
    Error(Flags, "index out of range", Scans::Token_Ptr);
  else if (Uintp::UI_To_Int(Scans::Int_Literal_Value) == 0)
    Error(Flags, "index cannot be zero", Scans::Token_Ptr);
  else
    Set_Source_Index_Of(Node, In_Tree, Uintp::UI_To_Int(Scans::Int_Literal_Value));
  Prj::Tree::Scan(In_Tree);
}

// Maps four older attribute names to their present ones and returns other names, No_Name included,
// unchanged.
Types::Name_Id Current_Attribute_Name(Types::Name_Id Name) {
  const std::string_view S = Name == No_Name ? std::string_view() : Namet::Name_Spelling(Name);
  const char *Current = S == "specification"          ? "spec"
                        : S == "specification_suffix"  ? "spec_suffix"
                        : S == "implementation"        ? "body"
                        : S == "implementation_suffix" ? "body_suffix"
                                                       : nullptr;
  return Current == nullptr ? Name : Namet::Name_Find(Current);
}

Project_Node_Id Package_Named(Project_Node_Tree_Ref In_Tree, Project_Node_Id Project,
                              Types::Name_Id Name) {
  return Project == Empty_Node ? Empty_Node : Find_Package(Project, In_Tree, Name);
}

// Owner is either a project or a package; Parse_Variable_Reference relies on this to search both
// with one call.
Project_Node_Id Variable_Named(Project_Node_Tree_Ref In_Tree, Project_Node_Id Owner,
                               Types::Name_Id Name) {
  return Find_Variable(Owner, In_Tree, Name);
}

Project_Node_Id Parse_Expression(Project_Node_Tree_Ref In_Tree, Project_Node_Id Current_Project,
                                 Project_Node_Id Current_Package, bool Optional_Index,
                                 const Processing_Flags &Flags) {
  const Project_Node_Id Expression = Default_Project_Node(In_Tree, N_Expression);
  Set_Location_Of(Expression, In_Tree, Scans::Token_Ptr);
  // Each level of parentheses or external default comes back through here, so this one test bounds
  // the recursion. Running short of stack is not recoverable: the exception abandons the parse,
  // unlike the other errors, which are reported and passed over.
  if (!Stack_Room_Left()) {
    Error(Flags, "expression nested too deeply", Scans::Token_Ptr);
    throw Types::Unrecoverable_Error();
  }
  // Starts undecided and is passed by reference, so the terms settle it from left to right. It
  // stays Undefined when no term decides it.
  Variable_Kind Expr_Kind = Variable_Kind::Undefined;
  const Project_Node_Id First_Term_Node =
      Terms(In_Tree, Expr_Kind, Current_Project, Current_Package, Optional_Index, Flags);
  Set_First_Term(Expression, In_Tree, First_Term_Node);
  Set_Expression_Kind_Of(Expression, In_Tree, Expr_Kind);
  return Expression;
}

// Reads a dotted name first and decides afterwards what it is: with an apostrophe behind it an
// attribute reference, otherwise a variable. The result may be Empty_Node in the attribute case
// only; an unresolved variable still gives an N_Variable_Reference node.
Project_Node_Id Parse_Variable_Reference(Project_Node_Tree_Ref In_Tree,
                                         Project_Node_Id Current_Project,
                                         Project_Node_Id Current_Package,
                                         const Processing_Flags &Flags) {
  Names.clear();
  bool Look_For_Variable = true;
  for (;;) {
    Expect(Scans::Tok_Identifier, "identifier");
    if (Token != Scans::Tok_Identifier) {
      // Also reached for a name that ends in a dot. Names may then hold parts, but they are not
      // looked up and no further message is given. While the flag stays true, Names has at least
      // one part.
      Look_For_Variable = false;
      break;
    }
    Add_To_Names({Scans::Token_Name, Scans::Token_Ptr});
    Prj::Tree::Scan(In_Tree);
    if (Token != Scans::Tok_Dot)
      break;
    Prj::Tree::Scan(In_Tree);
  }

  const size_t Count = Names.size();
  const Name_Id Current_Name =
      Current_Project == Empty_Node ? No_Name : Name_Of(Current_Project, In_Tree);
  auto Visible = [&](Name_Id Name) {
    return Current_Project == Empty_Node || Name == No_Name
               ? Empty_Node
               : Imported_Or_Extended_Project_Of(Current_Project, In_Tree, Name);
  };
  // Neither the longer nor the shorter prefix names a project; a prefix
  // too long for a name (No_Name) names none and is left out.
  auto Unknown_Projects = [&](Name_Id Full, Name_Id Long) {
    // Full is the longer prefix, so it can be too long while Long still fits; the message then
    // names Long alone.
    if (Full == No_Name && Long == No_Name) {
      Error(Flags, "name too long", Names[0].Location);
    } else if (Full == No_Name || Long == No_Name) {
      Err_Vars::Error_Msg_Name_1 = Full == No_Name ? Long : Full;
      Error(Flags, "unknown project %", Names[0].Location);
    } else {
      Err_Vars::Error_Msg_Name_1 = Full;
      Err_Vars::Error_Msg_Name_2 = Long;
      Error(Flags, "unknown projects % or %", Names[0].Location);
    }
  };

  if (Look_For_Variable && Token == Scans::Tok_Apostrophe) {
    Project_Node_Id The_Project = Empty_Node;
    Project_Node_Id The_Package = Empty_Node;
    Attr::Attribute_Node_Id First_Attribute = Attr::Attribute_First;
    if (Count == 1) {
      const Name_Id N = Names[0].Name;
      // A single name before the apostrophe is tried as the current project, then as a visible
      // project, and last as a package kind, so a project hides a package of the same name.
      The_Project = N == Current_Name ? Current_Project : Visible(N);
      if (The_Project == Empty_Node) {
        const Attr::Package_Node_Id Pkg = Attr::Package_Node_Id_Of(N);
        if (Attr::First_Attribute_Of(Pkg) != Attr::Empty_Attribute) {
          // Set even if the project has not declared the package yet. The attribute is then still
          // checked against that package's own attributes, and the missing declaration is the only
          // thing reported for it.
          First_Attribute = Attr::First_Attribute_Of(Pkg);
          The_Package = Package_Named(In_Tree, Current_Project, N);
          if (The_Package == Empty_Node) {
            Err_Vars::Error_Msg_Name_1 = N;
            Error(Flags, "package % not yet defined", Names[0].Location);
          }
        } else {
          Err_Vars::Error_Msg_Name_1 = N;
          Error(Flags, "unknown project %", Names[0].Location);
          The_Package = Current_Package;
        }
      }
    } else {
      // The whole name is tried as a project first, then the name without its last part, which is
      // taken as a package. For a.b'X that means project a.b, then package b of project a.
      const Name_Id Full = Joined(0, Count - 1);
      const Name_Id Long = Joined(0, Count - 2);
      The_Project = Full == Current_Name ? Current_Project : Visible(Full);
      if (The_Project == Empty_Node) {
        The_Project = Long == Current_Name ? Current_Project : Visible(Long);
        if (The_Project == Empty_Node) {
          Unknown_Projects(Full, Long);
        } else {
          const Name_Location &Last = Names[Count - 1];
          The_Package = Package_Named(In_Tree, The_Project, Last.Name);
          if (The_Package == Empty_Node) {
            Err_Vars::Error_Msg_Name_1 = Last.Name;
            Err_Vars::Error_Msg_Name_2 = Long;
            Error(Flags, "package % not declared in project %", Last.Location);
          } else {
            First_Attribute = Attr::First_Attribute_Of(Package_Id_Of(The_Package, In_Tree));
          }
        }
      }
    }
    return Attribute_Reference(In_Tree, First_Attribute, The_Project, The_Package, Flags);
  }

  const Project_Node_Id Variable = Default_Project_Node(In_Tree, N_Variable_Reference);
  if (Look_For_Variable) {
    Project_Node_Id The_Project = Empty_Node;
    Project_Node_Id The_Package = Empty_Node;
    Set_Name_Of(Variable, In_Tree, Names[Count - 1].Name);
    // With a single name this whole chain is skipped and both nodes stay empty, which starts the
    // search below in the current package and project. With two parts, a visible project wins over
    // a package of the current project.
    if (Count == 2) {
      const Name_Id X = Names[0].Name;
      The_Project = Visible(X);
      if (The_Project == Empty_Node) {
        The_Package = Package_Named(In_Tree, Current_Project, X);
        if (The_Package == Empty_Node) {
          Err_Vars::Error_Msg_Name_1 = X;
          Error(Flags, "unknown package or project %", Names[0].Location);
          Look_For_Variable = false;
        }
      }
    } else if (Count >= 3) {
      // The last part is the variable, so the prefixes end one part earlier than for attributes.
      // For a.b.V the project a.b is tried first, then package b of project a.
      const Name_Id Full = Joined(0, Count - 2);
      const Name_Id Long = Joined(0, Count - 3);
      The_Project = Visible(Full);
      if (The_Project == Empty_Node) {
        The_Project = Visible(Long);
        if (The_Project == Empty_Node) {
          Unknown_Projects(Full, Long);
          Look_For_Variable = false;
        } else {
          const Name_Location &Pkg = Names[Count - 2];
          The_Package = Package_Named(In_Tree, The_Project, Pkg.Name);
          if (The_Package == Empty_Node) {
            Err_Vars::Error_Msg_Name_1 = Pkg.Name;
            Error(Flags, "unknown package %", Pkg.Location);
            Look_For_Variable = false;
          }
        }
      }
    }

    if (Look_For_Variable) {
      const Name_Id Name = Names[Count - 1].Name;
      Set_Project_Node_Of(Variable, In_Tree, The_Project);
      Set_Package_Node_Of(Variable, In_Tree, The_Package);
      Project_Node_Id Found = Empty_Node;
      if (The_Package != Empty_Node) {
        // A variable qualified by a package is searched in that package alone, with no fallback to
        // the project or its ancestors.
        Found = Variable_Named(In_Tree, The_Package, Name);
      } else {
        // For an unqualified name the enclosing package comes first, so its variables hide those
        // of the project.
        if (The_Project == Empty_Node && Current_Package != Empty_Node)
          Found = Variable_Named(In_Tree, Current_Package, Name);
        Project_Node_Id Proj = The_Project == Empty_Node ? Current_Project : The_Project;
        while (Found == Empty_Node && Proj != Empty_Node) {
          Found = Variable_Named(In_Tree, Proj, Name);
          if (Found != Empty_Node)
            break;
          // Climbs to the parent if there is one, otherwise to the extended project. From a.b,
          // where a extends e, the search visits a.b, a and then e.
          if (Parent_Project_Of(Proj, In_Tree) != Empty_Node) {
            Proj = Parent_Project_Of(Proj, In_Tree);
          } else {
            const Project_Node_Id Decl = Project_Declaration_Of(Proj, In_Tree);
            Proj = Decl == Empty_Node ? Empty_Node : Extended_Project_Of(Decl, In_Tree);
          }
          // Records the project now being searched, so the reference ends up pointing at the one
          // that really holds the variable, or at Empty_Node when the climb runs out.
          Set_Project_Node_Of(Variable, In_Tree, Proj);
        }
      }
      if (Found == Empty_Node) {
        Err_Vars::Error_Msg_Name_1 = Name;
        Error(Flags, "unknown variable %", Names[Count - 1].Location);
      } else {
        // The reference takes its kind from the declaration, which lets Terms catch a list
        // variable in a string expression.
        Set_Expression_Kind_Of(Variable, In_Tree, Expression_Kind_Of(Found, In_Tree));
        if (Kind_Of(Found, In_Tree) == N_Typed_Variable_Declaration &&
            String_Type_Of(Found, In_Tree) != Empty_Node)
          Set_String_Type_Of(Variable, In_Tree, String_Type_Of(Found, In_Tree));
      }
    }
  }

  if (Token == Scans::Tok_Left_Paren) {
    Error(Flags, "\\variables cannot be associative arrays", Scans::Token_Ptr);
    // The index is read and dropped, so that parsing continues after the closing parenthesis.
    Prj::Tree::Scan(In_Tree);
    Expect(Scans::Tok_String_Literal, "literal string");
    if (Token == Scans::Tok_String_Literal) {
      Prj::Tree::Scan(In_Tree);
      Expect(Scans::Tok_Right_Paren, "`)`");
      if (Token == Scans::Tok_Right_Paren)
        Prj::Tree::Scan(In_Tree);
    }
  }
  return Variable;
}

// Reads literals separated by commas and returns the first of the chain. That node is made before
// any token is checked, so the result is never Empty_Node, even when no literal is there.
Project_Node_Id Parse_String_Type_List(Project_Node_Tree_Ref In_Tree,
                                       const Processing_Flags &Flags) {
  const Project_Node_Id First_String =
      Default_Project_Node(In_Tree, N_Literal_String, Variable_Kind::Single);
  Project_Node_Id Current = First_String;
  // The values of the list so far.
  std::unordered_set<Name_Id> Values;
  for (;;) {
    Expect(Scans::Tok_String_Literal, "literal string");
    if (Token != Scans::Tok_String_Literal)
      return First_String;
    const Name_Id Value = Scans::Token_Name;
    Set_String_Value_Of(Current, In_Tree, Value);
    Set_Location_Of(Current, In_Tree, Scans::Token_Ptr);
    // A repeated value is reported but remains in the chain: "a", "b", "a" yields three nodes.
    // End_Case_Construction allows for such repeats.
    if (!Values.insert(Value).second) {
      Err_Vars::Error_Msg_Name_1 = Value;
      Error(Flags, "duplicate value %% in type", Scans::Token_Ptr);
    }
    Prj::Tree::Scan(In_Tree);
    if (Token != Scans::Tok_Comma)
      return First_String;
    const Project_Node_Id Next =
        Default_Project_Node(In_Tree, N_Literal_String, Variable_Kind::Single);
    Set_Next_Literal_String(Current, In_Tree, Next);
    Current = Next;
    Prj::Tree::Scan(In_Tree);
  }
}

// Reads the labels of one choice, separated by vertical bars. String_Type asks for the check
// against the innermost open case, so Start_New_Case_Construction must have been called before;
// when it is false the labels are stored unchecked.
Project_Node_Id Parse_Choice_List(Project_Node_Tree_Ref In_Tree, const Processing_Flags &Flags,
                                  bool String_Type) {
  const Project_Node_Id First_Choice =
      Default_Project_Node(In_Tree, N_Literal_String, Variable_Kind::Single);
  Project_Node_Id Current = First_Choice;
  for (;;) {
    Expect(Scans::Tok_String_Literal, "literal string");
    if (Token != Scans::Tok_String_Literal)
      return First_Choice;
    const Name_Id Value = Scans::Token_Name;
    Set_Location_Of(Current, In_Tree, Scans::Token_Ptr);
    Set_String_Value_Of(Current, In_Tree, Value);
    if (String_Type) {
      bool Found = false;
      if (!Open_Cases.empty() && Open_Cases.back().String_Type != Empty_Node &&
          Find_Literal_String(Open_Cases.back().String_Type, In_Tree, Value) != Empty_Node) {
        Found = true;
        Err_Vars::Error_Msg_Name_1 = Value;
        // The set belongs to the case and not to this list, so a label repeated in a later choice
        // of the same case is caught as well.
        if (!Open_Cases.back().Used.insert(Value).second)
          Error(Flags, "duplicate case label %%", Scans::Token_Ptr);
      }
      if (!Found) {
        Err_Vars::Error_Msg_Name_1 = Value;
        Error(Flags, "illegal case label %%", Scans::Token_Ptr);
      }
    }
    Prj::Tree::Scan(In_Tree);
    if (Token != Scans::Tok_Vertical_Bar)
      return First_Choice;
    const Project_Node_Id Next =
        Default_Project_Node(In_Tree, N_Literal_String, Variable_Kind::Single);
    Set_Next_Literal_String(Current, In_Tree, Next);
    Current = Next;
    Prj::Tree::Scan(In_Tree);
  }
}

// Must come before the labels of the case are parsed, and be matched by one End_Case_Construction;
// otherwise the labels of an outer case would be checked against the wrong entry.
void Start_New_Case_Construction(Project_Node_Tree_Ref In_Tree, Project_Node_Id String_Type) {
  Open_Cases.push_back({In_Tree, String_Type, {}});
}

void End_Case_Construction(bool Check_All_Labels, Types::Source_Ptr Case_Location,
                           const Processing_Flags &Flags, bool String_Type) {
  if (Open_Cases.empty())
    return;
  // A reference into the stack, valid only until the pop at the end, which therefore has to stay
  // the last step.
  const Open_Case &Case = Open_Cases.back();
  if (Check_All_Labels) {
    if (String_Type) {
      // The values of the type in its order, a value given twice in the
      // type standing twice, its second time never used.
      std::vector<Name_Id> Unused;
      if (Case.String_Type != Empty_Node)
        for (Project_Node_Id S = First_Literal_String(Case.String_Type, Case.In_Tree);
             S != Empty_Node; S = Next_Literal_String(S, Case.In_Tree)) {
          const Name_Id Value = String_Value_Of(S, Case.In_Tree);
          // The second test catches repeats within the type. With values "a", "b", "a" and the
          // label "a" given, the first "a" counts as used, while "b" and the second "a" are
          // listed.
          if (!Case.Used.contains(Value) ||
              Find_Literal_String(Case.String_Type, Case.In_Tree, Value) != S)
            Unused.push_back(Value);
        }
      // One unused value gets a single message; several get a heading followed by one line each,
      // in the order of the type.
      if (Unused.size() == 1) {
        Err_Vars::Error_Msg_Name_1 = Unused.front();
        Error(Flags, "?value %% is not used as label", Case_Location);
      } else if (Unused.size() > 1) {
        Error(Flags, "?the following values are not used as labels:", Case_Location);
        for (Name_Id V : Unused) {
          Err_Vars::Error_Msg_Name_1 = V;
          Error(Flags, "\\?%%", Case_Location);
        }
      }
    } else {
      // Without a string type there is no list of values to compare with, so only the lack of a
      // "when others" can be reported.
      Error(Flags, "?no when others for this case construction", Case_Location);
    }
  }
  // Done whether or not labels were checked, so that the outer case is on top again.
  Open_Cases.pop_back();
}

} // namespace Prj::Strt
