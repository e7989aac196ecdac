/*
 * Parses the declarations of a project file by recursive descent and builds their tree nodes.
 * Parse sets up the project declaration, and Parse_Declarative_Items then loops over the items,
 * picking a parser by the first token; package bodies and case branches come back to that loop
 * with another zone. All the parsers share the global scanner state (Token, Token_Name,
 * Token_Ptr), so a name or position needed later is saved before the next Scan. Each one is
 * expected to stop on the semicolon that ends its declaration, which the loop checks. Most errors
 * are posted and parsing goes on, so that one run can report several.
 */
#include "project/parser/prj_dect.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/uintp.hpp"
#include "project/model/prj_attr.hpp"
#include "project/model/prj_err.hpp"
#include "project/parser/prj_strt.hpp"
#include "scan/err_vars.hpp"
#include "scan/scans.hpp"

namespace Prj::Dect {

using namespace Prj::Tree;
using Scans::Token;
using Types::Name_Id;
using Types::Source_Ptr;
namespace Attr = Prj::Attr;

namespace {

// What stays the same during one call of Parse, handed down by reference. Flags is itself a
// reference, so the caller's flags must outlive the parse.
struct Context {
  Project_Node_Tree_Ref In_Tree;
  Project_Node_Id Current_Project;
  const Package_List *Packages_To_Check;
  bool Is_Config_File;
  const Processing_Flags &Flags;
};

// No_Name gives an empty text, so messages and comparisons can use the result without testing the
// name first.
std::string Text(Name_Id N) {
  return N == No_Name ? std::string() : std::string(Namet::Name_Spelling(N));
}

// The default for At is evaluated at each call, so it is the position of the token current at that
// moment. To point at something already scanned, the caller has to pass a saved location.
void Error(const Context &C, std::string_view Msg, Source_Ptr At = Scans::Token_Ptr) {
  Prj::Err::Error_Msg(C.Flags, Msg, At);
}

// The name travels through a global that replaces the % or %% of the message, so it must be set
// just before the message is posted.
void Error_Name(const Context &C, std::string_view Msg, Name_Id Name,
                Source_Ptr At = Scans::Token_Ptr) {
  Err_Vars::Error_Msg_Name_1 = Name;
  Error(C, Msg, At);
}

void Scan(const Context &C) { Prj::Tree::Scan(C.In_Tree); }

// Parse_Package_Declaration marks a package it does not know with the expression kind Ignored, and
// this reads that mark back. At project level, where there is no package, the answer is false.
bool Is_Unknown_Package(Project_Node_Tree_Ref T, Project_Node_Id Package) {
  return Package != Empty_Node && Expression_Kind_Of(Package, T) == Ignored;
}

// Judges an attribute by its name alone, whichever package it stands in. The lists are in lower
// case and compared exactly, so the names in the tree have to be in lower case too. For example,
// library_dir is refused in an Aggregate project but accepted in an Aggregate_Library one, while
// object_dir is refused in both. A refused attribute is only reported, and its node stays.
void Check_Attribute_Allowed(const Context &C, Project_Node_Id Attribute) {
  static constexpr std::array<std::string_view, 17> Not_In_Aggregates = {
      "languages",       "source_files",          "source_list_file", "locally_removed_files",
      "excluded_source_files", "excluded_source_list_file", "interfaces", "object_dir",
      "exec_dir",        "source_dirs",           "inherit_source_path", "main",
      "roots",           "externally_built",      "executable",       "executable_suffix",
      "default_switches"};
  static constexpr std::array<std::string_view, 2> Not_In_Aggregate = {"library_dir",
                                                                       "library_name"};
  static constexpr std::array<std::string_view, 3> Only_In_Aggregates = {"project_files",
                                                                         "project_path", "external"};
  const Name_Id Name = Name_Of(Attribute, C.In_Tree);
  const std::string Spelling = Text(Name);
  auto In = [&](const auto &List) {
    return std::find(List.begin(), List.end(), Spelling) != List.end();
  };
  const Project_Qualifier Q = Project_Qualifier_Of(C.Current_Project, C.In_Tree);
  const Source_Ptr Loc = Location_Of(Attribute, C.In_Tree);
  if (Q == Project_Qualifier::Aggregate || Q == Project_Qualifier::Aggregate_Library) {
    if (In(Not_In_Aggregates) || (Q == Project_Qualifier::Aggregate && In(Not_In_Aggregate)))
      Error_Name(C, "%% is not valid in aggregate projects", Name, Loc);
  } else if (In(Only_In_Aggregates)) {
    Error_Name(C, "%% is only valid in aggregate projects", Name, Loc);
  }
}

// An aggregate project may have only the packages ide and builder, and an aggregate library also
// install. The package is reported but still parsed, so errors in its body are found as well.
void Check_Package_Allowed(const Context &C, Project_Node_Id Package) {
  const Project_Qualifier Q = Project_Qualifier_Of(C.Current_Project, C.In_Tree);
  const std::string Name = Text(Name_Of(Package, C.In_Tree));
  const bool Forbidden =
      (Q == Project_Qualifier::Aggregate && Name != "ide" && Name != "builder") ||
      (Q == Project_Qualifier::Aggregate_Library && Name != "ide" && Name != "builder" &&
       Name != "install");
  if (Forbidden)
    Error_Name(C, "package %% is forbidden in aggregate projects", Name_Of(Package, C.In_Tree),
               Location_Of(Package, C.In_Tree));
}

// Changes the name in the node only. The caller's own copy keeps the name as written, and messages
// and the check of an array copy go on using it.
void Rename_Obsolescent_Attributes(Project_Node_Tree_Ref T, Project_Node_Id Attribute,
                                   Project_Node_Id Current_Package) {
  if (Current_Package != Empty_Node && !Is_Unknown_Package(T, Current_Package))
    Set_Name_Of(Attribute, T, Prj::Strt::Current_Attribute_Name(Name_Of(Attribute, T)));
}

// Declared ahead because package and case parsers call the item loop, which in turn calls them.
Project_Node_Id Parse_Declarative_Items(const Context &C, Zone In_Zone,
                                        Attr::Attribute_Node_Id First_Attribute,
                                        Project_Node_Id Current_Package);

// ---------------------------------------------------------------------------
// Attribute declaration

Project_Node_Id Parse_Attribute_Declaration(const Context &C,
                                            Attr::Attribute_Node_Id First_Attribute,
                                            Project_Node_Id Current_Package) {
  // The parts are read in order: name, optional index, then the value or the array to copy.
  // Current_Attribute decides the outcome: if it is empty at the end, the node is dropped and
  // Empty_Node returned, though the tokens have been consumed all the same.
  Project_Node_Tree_Ref T = C.In_Tree;
  const Project_Node_Id Attribute = Default_Project_Node(T, N_Attribute_Declaration);
  Set_Location_Of(Attribute, T, Scans::Token_Ptr);
  Set_Previous_Line_Node(Attribute);
  Name_Id Attribute_Name = No_Name;
  bool Optional_Index = false;
  Attr::Attribute_Node_Id Current_Attribute = Attr::Empty_Attribute;

  Scan(C);
  // Both words are reserved for the scanner but are also attribute names. Turning the token into
  // an identifier and giving it a name by hand lets the code below treat it like the others.
  if (Token == Scans::Tok_Body) {
    Token = Scans::Tok_Identifier;
    Scans::Token_Name = Namet::Name_Find("body");
  } else if (Token == Scans::Tok_External) {
    Token = Scans::Tok_Identifier;
    Scans::Token_Name = Namet::Name_Find("external");
  }
  Expect(Scans::Tok_Identifier, "identifier");

  // The attribute's name and its entry in the table.
  if (Token == Scans::Tok_Identifier) {
    Attribute_Name = Scans::Token_Name;
    Set_Name_Of(Attribute, T, Attribute_Name);
    Set_Location_Of(Attribute, T, Scans::Token_Ptr);
    // The search starts at First_Attribute, the head of the list for the project level or the
    // enclosing package, so the same name can mean different attributes in different packages.
    Current_Attribute = Attr::Attribute_Node_Id_Of(Attribute_Name, First_Attribute);
    if (Current_Attribute != Attr::Empty_Attribute) {
      if (Attr::Is_Read_Only(Current_Attribute))
        Error_Name(C, "read-only attribute %% cannot be given a value", Attribute_Name);
      // This flag has to be set before the index is read, because the index is folded to lower
      // case according to it.
      const Attr::Attribute_Kind K = Attr::Attribute_Kind_Of(Current_Attribute);
      if (K == Attr::Attribute_Kind::Case_Insensitive_Associative_Array ||
          K == Attr::Attribute_Kind::Optional_Index_Case_Insensitive_Associative_Array)
        Set_Case_Insensitive(Attribute, T, true);
    } else if (Is_Unknown_Package(T, Current_Package)) {
      // An unknown package has no predefined attributes to check against, so the name is
      // registered with it instead of being reported.
      Attr::Pm::Add_Attribute(Package_Id_Of(Current_Package, T), Attribute_Name,
                              Current_Attribute);
    } else {
      // In a package that is not in Packages_To_Check an undefined attribute passes without a
      // message. If the list holds only "ide", a wrong attribute in package "compiler" is ignored,
      // but one at project level is still reported. In both cases Current_Attribute stays empty
      // and the declaration is dropped.
      bool Ignore = false;
      if (Current_Package != Empty_Node && C.Packages_To_Check != All_Packages) {
        const std::string Pkg = Text(Name_Of(Current_Package, T));
        Ignore = std::find(C.Packages_To_Check->begin(), C.Packages_To_Check->end(), Pkg) ==
                 C.Packages_To_Check->end();
      }
      if (!Ignore)
        Error_Name(C, "undefined attribute %%", Attribute_Name);
    }
  }
  Scan(C);
  if (Current_Attribute != Attr::Empty_Attribute) {
    Set_Expression_Kind_Of(Attribute, T, Attr::Variable_Kind_Of(Current_Attribute));
    Optional_Index = Attr::Optional_Index_Of(Current_Attribute);
  }

  // The renaming comes after the table lookup, which needs the name as written, and before the
  // check of the project's qualifier, which therefore sees the current name.
  Rename_Obsolescent_Attributes(T, Attribute, Current_Package);
  if (Attribute_Name != No_Name)
    Check_Attribute_Allowed(C, Attribute);

  bool Full_Associative_Array = false;
  if (Token == Scans::Tok_Left_Paren) {
    // The index of an associative array element.
    const Attr::Attribute_Kind K = Attr::Attribute_Kind_Of(Current_Attribute);
    // An attribute of Unknown kind is settled by its first use: with an index it becomes an
    // associative array, without one (see the other branch) a single attribute. After "for A ("x")
    // use ...", a plain "for A use ..." is therefore read as the copy of a whole array.
    if (Current_Attribute != Attr::Empty_Attribute && K == Attr::Attribute_Kind::Single)
      Error(C,
            "the attribute \"" + Text(Attr::Attribute_Name_Of(Current_Attribute)) +
                "\" cannot be an associative array",
            Location_Of(Attribute, T));
    else if (K == Attr::Attribute_Kind::Unknown)
      Attr::Set_Attribute_Kind_Of(Current_Attribute, Attr::Attribute_Kind::Associative_Array);
    Scan(C);
    // "others" stands for the names without an element of their own, and is accepted only for
    // attributes that allow it. Elsewhere it meets the demand for a string literal and is
    // reported.
    const bool Others = Attr::Others_Allowed_For(Current_Attribute);
    if (Others && Token == Scans::Tok_Others) {
      Set_Associative_Array_Index_Of(Attribute, T, Prj::All_Other_Names);
      Scan(C);
    } else {
      Expect(Scans::Tok_String_Literal, Others ? "literal string or others" : "literal string");
      if (Token == Scans::Tok_String_Literal) {
        std::string Index = Text(Scans::Token_Name);
        // Only A to Z are folded, so "Main.ADB" becomes "main.adb" and bytes outside ASCII stay as
        // they are.
        if (Case_Insensitive(Attribute, T))
          std::transform(Index.begin(), Index.end(), Index.begin(), [](char Ch) {
            return Ch >= 'A' && Ch <= 'Z' ? static_cast<char>(Ch - 'A' + 'a') : Ch;
          });
        Set_Associative_Array_Index_Of(Attribute, T, Namet::Name_Find(Index));
        Scan(C);
        // An "at" part, as in ("file" at 2), picks one unit of a source and is valid for the two
        // Optional_Index kinds only. For the others it is reported and skipped with its number, so
        // that the closing parenthesis is still found.
        if (Token == Scans::Tok_At) {
          const Attr::Attribute_Kind KA = Attr::Attribute_Kind_Of(Current_Attribute);
          if (Current_Attribute != Attr::Empty_Attribute &&
              (KA == Attr::Attribute_Kind::Optional_Index_Associative_Array ||
               KA == Attr::Attribute_Kind::Optional_Index_Case_Insensitive_Associative_Array)) {
            Scan(C);
            Prj::Strt::Read_Source_Index(C.In_Tree, Attribute, C.Flags);
          } else {
            Error(C, "index not allowed here");
            Scan(C);
            if (Token == Scans::Tok_Integer_Literal)
              Scan(C);
          }
        }
      }
    }
    Expect(Scans::Tok_Right_Paren, "`)`");
    if (Token == Scans::Tok_Right_Paren)
      Scan(C);
  } else if (Current_Attribute != Attr::Empty_Attribute) {
    // An array attribute without an index can only be a copy of the whole array, so what follows
    // "use" is then a reference and not an expression.
    const Attr::Attribute_Kind K = Attr::Attribute_Kind_Of(Current_Attribute);
    if (K == Attr::Attribute_Kind::Unknown)
      Attr::Set_Attribute_Kind_Of(Current_Attribute, Attr::Attribute_Kind::Single);
    else if (K != Attr::Attribute_Kind::Single)
      Full_Associative_Array = true;
  }

  Expect(Scans::Tok_Use, "USE");
  if (Token == Scans::Tok_Use) {
    Scan(C);
    // The form is Project'Attribute at project level and Project.Package'Attribute inside a
    // package. Both the package and the attribute must have the same names as the ones being
    // declared.
    if (Full_Associative_Array) {
      // A copy of a whole associative array of another project.
      bool Failed = true;
      Project_Node_Id The_Project = Empty_Node;
      Project_Node_Id The_Package = Empty_Node;
      Expect(Scans::Tok_Identifier, "identifier");
      if (Token == Scans::Tok_Identifier) {
        Failed = false;
        const Name_Id Project_Name = Scans::Token_Name;
        The_Project = Imported_Or_Extended_Project_Of(C.Current_Project, T, Project_Name);
        // When the tree has Incomplete_With set, a project that is not found is no error: the rest
        // of the reference is read for its syntax, and the declaration is dropped at the end.
        if (The_Project == Empty_Node && !T->Incomplete_With) {
          Error(C, "unknown project");
          Scan(C);
          Failed = true;
        } else {
          Scan(C);
          if (Current_Package != Empty_Node) {
            Expect(Scans::Tok_Dot, "`.`");
            if (Token != Scans::Tok_Dot) {
              Failed = true;
            } else {
              Scan(C);
              Expect(Scans::Tok_Identifier, "identifier");
              if (Token != Scans::Tok_Identifier) {
                Failed = true;
              } else if (Scans::Token_Name != Name_Of(Current_Package, T)) {
                Error(C, "not the same package as " + Text(Name_Of(Current_Package, T)));
                Failed = true;
              } else {
                if (The_Project != Empty_Node) {
                  The_Package = Prj::Strt::Package_Named(T, The_Project, Scans::Token_Name);
                  if (The_Package == Empty_Node) {
                    Err_Vars::Error_Msg_Name_1 = Scans::Token_Name;
                    Err_Vars::Error_Msg_Name_2 = Name_Of(The_Project, T);
                    Error(C, "package % not declared in project %");
                    Failed = true;
                  }
                }
                if (!Failed)
                  Scan(C);
              }
            }
          }
        }
      }
      if (!Failed && (The_Project != Empty_Node || T->Incomplete_With)) {
        Expect(Scans::Tok_Apostrophe, "`''`");
        if (Token != Scans::Tok_Apostrophe) {
          Failed = true;
        } else {
          Scan(C);
          Expect(Scans::Tok_Identifier, "identifier");
          if (Token != Scans::Tok_Identifier) {
            Failed = true;
          } else {
            // The comparison uses the name as written in this declaration, not the one the node
            // may have received from the renaming.
            if (Scans::Token_Name != Attribute_Name) {
              Error_Name(C, "invalid name, should be %", Attribute_Name);
              Failed = true;
            }
            Scan(C);
          }
        }
      }
      // The links are set only when the reference was valid and its project is known. Otherwise
      // emptying Current_Attribute makes the function return no node.
      if (!Failed && The_Project != Empty_Node) {
        Set_Associative_Project_Of(Attribute, T, The_Project);
        Set_Associative_Package_Of(Attribute, T, The_Package);
      } else {
        Current_Attribute = Attr::Empty_Attribute;
      }
    } else {
      // Saved because parsing the expression moves the scanner on, and a wrong kind is to be
      // reported where the expression starts.
      const Source_Ptr Expression_Location = Scans::Token_Ptr;
      const Project_Node_Id Expression = Prj::Strt::Parse_Expression(
          T, C.Current_Project, Current_Package, Optional_Index, C.Flags);
      Set_Expression_Of(Attribute, T, Expression);
      if (Current_Attribute != Attr::Empty_Attribute && Expression != Empty_Node) {
        const Variable_Kind EK = Expression_Kind_Of(Expression, T);
        const Variable_Kind AK = Attr::Variable_Kind_Of(Current_Attribute);
        if (EK != AK) {
          // An attribute of Undefined kind takes the kind of its first expression. The node needs
          // the same update, since it copied the undefined kind earlier. If the first value is a
          // single string, a later list for the same attribute is reported as the wrong kind.
          if (AK == Variable_Kind::Undefined) {
            Attr::Set_Variable_Kind_Of(Current_Attribute, EK);
            Set_Expression_Kind_Of(Attribute, T, EK);
          } else {
            Error(C,
                  "wrong expression kind for attribute \"" +
                      Text(Attr::Attribute_Name_Of(Current_Attribute)) + "\"",
                  Expression_Location);
          }
        }
      }
    }
  }

  const Project_Node_Id Result =
      Current_Attribute == Attr::Empty_Attribute ? Empty_Node : Attribute;
  Set_End_Of_Line(Result);
  Set_Previous_Line_Node(Result);
  return Result;
}

// ---------------------------------------------------------------------------
// Package declaration

Project_Node_Id Parse_Package_Declaration(const Context &C) {
  // A package either renames another one and has no body, extends another one and has a body, or
  // just has a body. The node is returned after errors too, so the caller adds it as an item in
  // every case.
  Project_Node_Tree_Ref T = C.In_Tree;
  const Project_Node_Id Package = Default_Project_Node(T, N_Package_Declaration);
  Set_Location_Of(Package, T, Scans::Token_Ptr);
  // Stays empty for an unknown package. Lookups in its body then find no predefined attribute and
  // end in the branch that registers new ones.
  Attr::Attribute_Node_Id First_Attribute = Attr::Empty_Attribute;

  Scan(C);
  Expect(Scans::Tok_Identifier, "identifier");
  if (Token == Scans::Tok_Identifier) {
    const Name_Id Name = Scans::Token_Name;
    Set_Name_Of(Package, T, Name);
    Attr::Package_Node_Id Id = Attr::Package_Node_Id_Of(Name);
    if (Id == Attr::Empty_Package) {
      // An unknown package is no error; the leading "?" makes the message a warning. Without
      // verbose mode it appears only when a known name is close, so "compilr" is reported if
      // "compiler" is in the list, while an unrelated name passes silently.
      if (!Opt::Quiet_Output) {
        const std::string Spelling = Text(Name);
        std::string Close;
        for (const std::string &Known : Attr::Package_Name_List())
          if (Is_Likely_Misspelling(Spelling, Known)) {
            Close = Known;
            break;
          }
        if (Opt::Verbose_Mode || !Close.empty()) {
          Error(C, "?\"" + Spelling + "\" is not a known package name");
          if (!Close.empty())
            Error(C, "\\?possible misspelling of \"" + Close + "\"");
        }
      }
      // The Ignored kind is what Is_Unknown_Package tests while the body is parsed, so it must be
      // set before the items are read.
      Set_Expression_Kind_Of(Package, T, Ignored);
      Attr::Pm::Add_Unknown_Package(Name, Id);
    } else if (Id == Attr::Unknown_Package) {
      Set_Expression_Kind_Of(Package, T, Ignored);
    } else {
      First_Attribute = Attr::First_Attribute_Of(Id);
    }
    // Stored before the body is parsed, because attributes of an unknown package are registered
    // under this id.
    Set_Package_Id_Of(Package, T, Id);

    // A second package of the same name is reported and left out of the project's list, so lookups
    // go on finding the first one. Its body is still parsed. New packages go to the front, which
    // makes the list run from last to first declared.
    if (Prj::Strt::Package_Named(T, C.Current_Project, Name) != Empty_Node) {
      Error(C, "package \"" + Text(Name) + "\" is declared twice in the same project");
    } else {
      Set_Next_Package_In_Project(Package, T, First_Package_Of(C.Current_Project, T));
      Set_First_Package_Of(C.Current_Project, T, Package);
    }
    Scan(C);
  }

  Check_Package_Allowed(C, Package);

  if (Token == Scans::Tok_Renames || Token == Scans::Tok_Extends) {
    const bool Renaming = Token == Scans::Tok_Renames;
    if (!Renaming)
      Set_Is_Extending_Package(Package, T);
    if (C.Is_Config_File)
      Error(C, "no package rename or extension in configuration projects");
    Scan(C);
    Expect(Scans::Tok_Identifier, "identifier");
    if (Token == Scans::Tok_Identifier) {
      const Name_Id Project_Name = Scans::Token_Name;
      // A clause whose non-limited project node is empty is passed over, so it cannot supply the
      // package. Leaving the loop by break keeps Clause set, and that is how the test below knows
      // that a project was found.
      Project_Node_Id Clause = First_With_Clause_Of(C.Current_Project, T);
      while (Clause != Empty_Node) {
        const Project_Node_Id P = Non_Limited_Project_Node_Of(Clause, T);
        if (P != Empty_Node && Name_Of(P, T) == Project_Name) {
          Set_Project_Of_Renamed_Package_Of(Package, T, P);
          break;
        }
        Clause = Next_With_Clause_Of(Clause, T);
      }
      // The extended project is the second place to look. It can be found already at this point
      // because Parse stores it in the project declaration before reading any item.
      if (Clause == Empty_Node) {
        const Project_Node_Id Decl = Project_Declaration_Of(C.Current_Project, T);
        const Project_Node_Id Extended =
            Decl == Empty_Node ? Empty_Node : Extended_Project_Of(Decl, T);
        if (Extended != Empty_Node && Name_Of(Extended, T) == Project_Name)
          Set_Project_Of_Renamed_Package_Of(Package, T, Extended);
        else
          Error_Name(C, "% is not an imported or extended project", Project_Name);
      }
      Scan(C);
      Expect(Scans::Tok_Dot, "`.`");
      if (Token == Scans::Tok_Dot) {
        Scan(C);
        Expect(Scans::Tok_Identifier, "identifier");
        if (Token == Scans::Tok_Identifier) {
          // Empty when the project name was wrong. That has been reported, so the package is then
          // not looked up and no second message follows.
          const Project_Node_Id Renamed = Project_Of_Renamed_Package_Of(Package, T);
          if (Scans::Token_Name != Name_Of(Package, T))
            Error(C, "not the same package name");
          else if (Renamed != Empty_Node &&
                   Prj::Strt::Package_Named(T, Renamed, Scans::Token_Name) == Empty_Node)
            Error(C, "\"" + Text(Scans::Token_Name) + "\" is not a package declared by the project");
          Scan(C);
        }
      }
    }
    // A renaming ends here with the semicolon as current token. An extension goes on to "is" and
    // its body.
    if (Renaming) {
      Expect(Scans::Tok_Semicolon, "`;`");
      Set_End_Of_Line(Package);
      Set_Previous_Line_Node(Package);
      return Package;
    }
  }

  if (Token != Scans::Tok_Is) {
    Error(C, "expected IS");
    return Package;
  }
  Set_End_Of_Line(Package);
  Set_Previous_Line_Node(Package);
  // Must be matched by the Remove_Next_End_Node after the body. The early returns above leave
  // before this call, so they have nothing to remove.
  Set_Next_End_Node(Package);
  // The item loop reads until a token that starts no declaration, normally "end", and leaves that
  // token current for the check below.
  Set_First_Declarative_Item_Of(
      Package, T, Parse_Declarative_Items(C, Zone::In_Package, First_Attribute, Package));
  Expect(Scans::Tok_End, "END");
  if (Token == Scans::Tok_End)
    Scan(C);
  Expect(Scans::Tok_Identifier, "identifier");
  if (Token == Scans::Tok_Identifier && Name_Of(Package, T) != No_Name &&
      Scans::Token_Name != Name_Of(Package, T))
    Error_Name(C, "expected %%", Name_Of(Package, T));
  // If the name after "end" is missing and the semicolon is already current, scanning would step
  // over the terminator that is expected next.
  if (Token != Scans::Tok_Semicolon)
    Scan(C);
  Expect(Scans::Tok_Semicolon, "`;`");
  Remove_Next_End_Node();
  return Package;
}

// ---------------------------------------------------------------------------
// String type and variable declarations

Project_Node_Id Parse_String_Type_Declaration(const Context &C) {
  // Reads a declaration such as type Mode is ("debug", "release"). Tokens that are missing are
  // reported without skipping the one found in their place, so the following steps can still match
  // it.
  Project_Node_Tree_Ref T = C.In_Tree;
  const Project_Node_Id String_Type = Default_Project_Node(T, N_String_Type_Declaration);
  Set_Location_Of(String_Type, T, Scans::Token_Ptr);
  Scan(C);
  Expect(Scans::Tok_Identifier, "identifier");
  if (Token == Scans::Tok_Identifier) {
    const Name_Id Name = Scans::Token_Name;
    Set_Name_Of(String_Type, T, Name);
    // Types and variables of a project may not share a name. A clashing type is reported and kept
    // out of the project's list, so the earlier declaration stays the one that is found, but its
    // literals are still read.
    if (Find_String_Type(C.Current_Project, T, Name) != Empty_Node) {
      Error(C, "duplicate string type name \"" + Text(Name) + "\"");
    } else if (Prj::Strt::Variable_Named(T, C.Current_Project, Name) != Empty_Node) {
      Error(C, "\"" + Text(Name) + "\" is already a variable name");
    } else {
      Set_Next_String_Type(String_Type, T, First_String_Type_Of(C.Current_Project, T));
      Set_First_String_Type_Of(C.Current_Project, T, String_Type);
    }
    Scan(C);
  }
  Expect(Scans::Tok_Is, "IS");
  if (Token == Scans::Tok_Is)
    Scan(C);
  Expect(Scans::Tok_Left_Paren, "`(`");
  if (Token == Scans::Tok_Left_Paren)
    Scan(C);
  Set_First_Literal_String(String_Type, T, Prj::Strt::Parse_String_Type_List(T, C.Flags));
  Expect(Scans::Tok_Right_Paren, "`)`");
  if (Token == Scans::Tok_Right_Paren)
    Scan(C);
  return String_Type;
}

// Unlike the parsers that start at a keyword, this one is entered with the variable's name as
// current token. The node is returned even after errors; OK only decides whether it is entered in
// the list of variables or compared with an earlier declaration.
Project_Node_Id Parse_Variable_Declaration(const Context &C, Project_Node_Id Current_Package) {
  Project_Node_Tree_Ref T = C.In_Tree;
  Project_Node_Id Variable = Default_Project_Node(T, N_Variable_Declaration);
  const Name_Id Variable_Name = Scans::Token_Name;
  Set_Name_Of(Variable, T, Variable_Name);
  Set_Location_Of(Variable, T, Scans::Token_Ptr);
  bool OK = true;
  Scan(C);

  if (Token == Scans::Tok_Colon) {
    Scan(C);
    Set_Kind_Of(Variable, T, N_Typed_Variable_Declaration);
    Expect(Scans::Tok_Identifier, "identifier");
    OK = Token == Scans::Tok_Identifier;
    Name_Id Type_Name = No_Name;
    Source_Ptr Type_Location = No_Location;
    Name_Id Project_Name = No_Name;
    Source_Ptr Project_Location = No_Location;
    if (OK) {
      Type_Name = Scans::Token_Name;
      Type_Location = Scans::Token_Ptr;
      Scan(C);
      // Until the dot is seen, the first identifier is taken for the type. In V : Shared.Mode it
      // turns out to be the project, so it moves to Project_Name and Mode becomes the type.
      if (Token == Scans::Tok_Dot) {
        Project_Name = Type_Name;
        Project_Location = Type_Location;
        Scan(C);
        Expect(Scans::Tok_Identifier, "identifier");
        if (Token == Scans::Tok_Identifier) {
          Type_Name = Scans::Token_Name;
          Type_Location = Scans::Token_Ptr;
          Scan(C);
        } else {
          OK = false;
        }
      }
    }
    if (OK) {
      Project_Node_Id String_Type = Empty_Node;
      if (Project_Name == No_Name) {
        // An unqualified type is searched for in the current project and then upwards through its
        // parents, and the nearest one wins.
        for (Project_Node_Id P = C.Current_Project; P != Empty_Node && String_Type == Empty_Node;
             P = Parent_Project_Of(P, T))
          String_Type = Find_String_Type(P, T, Type_Name);
      } else {
        // A qualified type is looked up through the tree's table of projects by name, without a
        // search of the parents.
        const Project_Node_Id The_Project = T->Projects_HT.Get(Project_Name).Node;
        if (The_Project == Empty_Node) {
          Error(C, "unknown project \"" + Text(Project_Name) + "\"", Project_Location);
          OK = false;
        } else {
          String_Type = Find_String_Type(The_Project, T, Type_Name);
        }
      }
      if (OK) {
        if (String_Type == Empty_Node) {
          Error(C, "unknown string type \"" + Text(Type_Name) + "\"", Type_Location);
          OK = false;
        } else {
          Set_String_Type_Of(Variable, T, String_Type);
        }
      }
    }
  }

  // The expression is parsed even when ":=" is missing, so that its tokens are consumed and its
  // own errors reported. The variable is then not entered.
  Expect(Scans::Tok_Colon_Equal, "`:=`");
  OK = OK && Token == Scans::Tok_Colon_Equal;
  if (Token == Scans::Tok_Colon_Equal)
    Scan(C);

  const Source_Ptr Expression_Location = Scans::Token_Ptr;
  const Project_Node_Id Expression =
      Prj::Strt::Parse_Expression(T, C.Current_Project, Current_Package, false, C.Flags);
  Set_Expression_Of(Variable, T, Expression);
  if (Expression != Empty_Node) {
    // A string type lists single values, so a typed variable cannot take a list. The kind is
    // copied to the node nonetheless.
    if (Kind_Of(Variable, T) == N_Typed_Variable_Declaration &&
        Expression_Kind_Of(Expression, T) == Variable_Kind::List)
      Error(C, "expression must be a single string", Expression_Location);
    Set_Expression_Kind_Of(Variable, T, Expression_Kind_Of(Expression, T));
  }

  if (OK) {
    // Variables belong to the enclosing package if there is one, so a package and its project can
    // each have a variable of the same name.
    const Project_Node_Id Owner = Current_Package != Empty_Node ? Current_Package
                                                                : C.Current_Project;
    const Project_Node_Id The_Variable = Prj::Strt::Variable_Named(T, Owner, Variable_Name);
    // Only the first declaration enters the list. A later one is a new assignment: its node
    // becomes a declarative item, but lookups still find the first. The kinds must agree, so V :=
    // "a" followed by V := ("b", "c") is reported, unless the first kind was still undefined and
    // can take over the new one.
    if (The_Variable == Empty_Node) {
      Set_Next_Variable(Variable, T, First_Variable_Of(Owner, T));
      Set_First_Variable_Of(Owner, T, Variable);
    } else if (Expression_Kind_Of(Variable, T) != Variable_Kind::Undefined) {
      const Variable_Kind Earlier = Expression_Kind_Of(The_Variable, T);
      if (Earlier == Variable_Kind::Undefined)
        Set_Expression_Kind_Of(The_Variable, T, Expression_Kind_Of(Variable, T));
      else if (Earlier != Expression_Kind_Of(Variable, T))
        Error(C, "wrong expression kind for variable \"" + Text(Variable_Name) + "\"",
              Expression_Location);
    }
  }
  return Variable;
}

// ---------------------------------------------------------------------------
// Case construction

Project_Node_Id Parse_Case_Construction(const Context &C, Attr::Attribute_Node_Id First_Attribute,
                                        Project_Node_Id Current_Package) {
  // Reads "case V is", the branches and "end case". The construction, each branch and the
  // declarations inside become nodes, and which branch applies is not decided here.
  Project_Node_Tree_Ref T = C.In_Tree;
  const Project_Node_Id Case_Construction = Default_Project_Node(T, N_Case_Construction);
  const Source_Ptr Case_Location = Scans::Token_Ptr;
  Set_Location_Of(Case_Construction, T, Case_Location);
  // Remains empty unless the case variable is a reference to a typed variable. Choices are then
  // parsed without a type to compare them with.
  Project_Node_Id String_Type = Empty_Node;
  bool Others_Given = false;

  Scan(C);
  Expect(Scans::Tok_Identifier, "identifier");
  if (Token == Scans::Tok_Identifier) {
    const Source_Ptr Variable_Location = Scans::Token_Ptr;
    const Project_Node_Id Reference =
        Prj::Strt::Parse_Variable_Reference(T, C.Current_Project, Current_Package, C.Flags);
    Set_Case_Variable_Reference_Of(Case_Construction, T, Reference);
    if (Reference != Empty_Node) {
      if (Kind_Of(Reference, T) == N_Variable_Reference)
        String_Type = String_Type_Of(Reference, T);
      if (Expression_Kind_Of(Reference, T) != Variable_Kind::Single)
        Error(C, "variable \"" + Text(Name_Of(Reference, T)) + "\" is not a single string",
              Variable_Location);
    }
  } else if (Token != Scans::Tok_Is) {
    // Skips a token that is not a name, but the branch condition keeps an "is" in place, since the
    // next step expects it.
    Scan(C);
  }

  Expect(Scans::Tok_Is, "IS");
  if (Token == Scans::Tok_Is) {
    Set_End_Of_Line(Case_Construction);
    Set_Previous_Line_Node(Case_Construction);
    Set_Next_End_Node(Case_Construction);
    Scan(C);
  }

  // Starts the bookkeeping of choices for this construction, so it has to come before the first
  // choice list and be closed by End_Case_Construction. A nested case makes its own pair of calls
  // while a branch is parsed.
  Prj::Strt::Start_New_Case_Construction(T, String_Type);
  Project_Node_Id Current_Item = Empty_Node;
  while (Token == Scans::Tok_When) {
    const Project_Node_Id Item = Default_Project_Node(T, N_Case_Item);
    Set_Location_Of(Item, T, Scans::Token_Ptr);
    // Branches are appended at the end and so keep their source order, unlike the package, type
    // and variable lists, which grow at the front.
    if (Current_Item == Empty_Node)
      Set_First_Case_Item_Of(Case_Construction, T, Item);
    else
      Set_Next_Case_Item(Current_Item, T, Item);
    Current_Item = Item;
    Scan(C);

    if (Token == Scans::Tok_Others) {
      Others_Given = true;
      Scan(C);
      Expect(Scans::Tok_Arrow, "`=>`");
      Set_End_Of_Line(Item);
      Set_Previous_Line_Node(Item);
      Set_First_Declarative_Item_Of(
          Item, T,
          Parse_Declarative_Items(C, Zone::In_Case_Construction, First_Attribute,
                                  Current_Package));
      // "others" must be the last branch. After leaving the loop, a further "when" meets the
      // demand for "end case" and is reported.
      break;
    }
    Set_First_Choice_Of(Item, T,
                        Prj::Strt::Parse_Choice_List(T, C.Flags, String_Type != Empty_Node));
    Expect(Scans::Tok_Arrow, "`=>`");
    Set_End_Of_Line(Item);
    Set_Previous_Line_Node(Item);
    // The item loop stops at a token that starts no declaration. If that is "when", the next
    // branch begins; if it is "end", the loop here is over.
    Set_First_Declarative_Item_Of(
        Item, T,
        Parse_Declarative_Items(C, Zone::In_Case_Construction, First_Attribute, Current_Package));
  }

  // The first argument is false when an "others" branch was given or output is quiet. The position
  // of the "case" keyword was saved for this call, as the scanner now stands at the end of the
  // construction.
  Prj::Strt::End_Case_Construction(!Others_Given && !Opt::Quiet_Output, Case_Location, C.Flags,
                                   String_Type != Empty_Node);

  Expect(Scans::Tok_End, "`END CASE`");
  Remove_Next_End_Node();
  if (Token == Scans::Tok_End) {
    Scan(C);
    Expect(Scans::Tok_Case, "CASE");
  }
  Scan(C);
  Expect(Scans::Tok_Semicolon, "`;`");
  // The construction is complete and the semicolon is current, as the item loop expects.
  Set_Previous_End_Node(Case_Construction);
  return Case_Construction;
}

// ---------------------------------------------------------------------------
// Declarative items

Project_Node_Id Parse_Declarative_Items(const Context &C, Zone In_Zone,
                                        Attr::Attribute_Node_Id First_Attribute,
                                        Project_Node_Id Current_Package) {
  Project_Node_Tree_Ref T = C.In_Tree;
  // Each nested case or package adds a level of recursion. Running out of stack could not be
  // caught, so the parse is abandoned with a message while there is still room.
  if (!Stack_Room_Left()) {
    Error(C, "declarations nested too deeply");
    throw Types::Unrecoverable_Error();
  }
  Project_Node_Id First = Empty_Node;
  Project_Node_Id Previous = Empty_Node;
  for (;;) {
    // The loop scans before it looks, so a caller must leave the token in front of the first item
    // current: "is" for a package, "=>" for a branch. In later rounds it is the semicolon.
    Scan(C);
    const Source_Ptr Item_Location = Scans::Token_Ptr;
    Project_Node_Id Declaration = Empty_Node;
    switch (Token) {
    case Scans::Tok_Identifier:
      // A branch may only assign to a variable that already exists in its owner. Inside a package
      // the owner is the package, so a project variable of the same name does not count. The
      // declaration is parsed after the message all the same.
      if (In_Zone == Zone::In_Case_Construction &&
          Prj::Strt::Variable_Named(T, Current_Package != Empty_Node ? Current_Package : C.Current_Project,
                        Scans::Token_Name) == Empty_Node)
        Error(C, "a variable cannot be declared for the first time here");
      Declaration = Parse_Variable_Declaration(C, Current_Package);
      Set_End_Of_Line(Declaration);
      Set_Previous_Line_Node(Declaration);
      break;
    case Scans::Tok_For:
      Declaration = Parse_Attribute_Declaration(C, First_Attribute, Current_Package);
      Set_End_Of_Line(Declaration);
      Set_Previous_Line_Node(Declaration);
      break;
    // "null" declares nothing, so no item is made, but the semicolon after it is still required.
    case Scans::Tok_Null:
      Scan(C);
      break;
    case Scans::Tok_Package:
      // Packages are accepted at project level only, neither inside another package nor in a case
      // branch. A misplaced one is reported and parsed, so that its tokens do not cause further
      // errors.
      if (In_Zone != Zone::In_Project)
        Error(C, "a package cannot be declared here");
      Declaration = Parse_Package_Declaration(C);
      Set_Previous_End_Node(Declaration);
      break;
    case Scans::Tok_Type:
      if (In_Zone != Zone::In_Project)
        Error(C, "a string type cannot be declared here");
      Declaration = Parse_String_Type_Declaration(C);
      Set_End_Of_Line(Declaration);
      Set_Previous_Line_Node(Declaration);
      break;
    case Scans::Tok_Case:
      Declaration = Parse_Case_Construction(C, First_Attribute, Current_Package);
      Set_Previous_End_Node(Declaration);
      break;
    // The token that ends the list is not consumed, because the caller has to check whether it is
    // the right one. A list without declarations gives Empty_Node.
    default:
      return First;
    }

    Expect(Scans::Tok_Semicolon, "`;` after declarative items");

    // Declaration is empty after "null" and after an attribute that was dropped. Such items leave
    // no gap in the chain, because Previous moves only when an item is added.
    if (Declaration != Empty_Node) {
      const Project_Node_Id Item = Default_Project_Node(T, N_Declarative_Item);
      Set_Current_Item_Node(Item, T, Declaration);
      Set_Location_Of(Item, T, Item_Location);
      if (Previous == Empty_Node)
        First = Item;
      else
        Set_Next_Declarative_Item(Previous, T, Item);
      Previous = Item;
    }
  }
}

} // namespace

// Tells whether U is K with one slip: a wrong, missing or extra character, or two neighbours
// swapped. Equal texts also count as close. The first characters must agree, except that a zero in
// U may stand for the letter o.
bool Is_Likely_Misspelling(std::string_view U, std::string_view K) {
  if (U.empty() && K.empty())
    return true;
  if (U.empty() || K.empty())
    return false;
  if (U[0] != K[0] && !(U[0] == '0' && K[0] == 'o'))
    return false;
  // In very short names one different character is too much to suggest a slip, so two names of at
  // most two characters are not matched.
  if (U.size() <= 2 && K.size() <= 2)
    return false;
  auto Digit = [](char C) { return C >= '0' && C <= '9'; };
  // With equal lengths the first difference decides. "compilar" and "compiler" agree again after
  // one character, and "complier" and "compiler" agree after the swapped pair.
  if (U.size() == K.size()) {
    for (size_t J = 1; J < U.size(); ++J) {
      if (U[J] == K[J])
        continue;
      // Names that differ in a digit, such as "lib1" and "lib2", are taken as different names and
      // not as a slip.
      if (Digit(U[J]) && Digit(K[J]))
        return false;
      if (U.substr(J + 1) == K.substr(J + 1))
        return true;
      // The test of J + 1 comes first so that neither the next characters nor substr(J + 2) go
      // past the end.
      return J + 1 < U.size() && U[J] == K[J + 1] && U[J + 1] == K[J] &&
             U.substr(J + 2) == K.substr(J + 2);
    }
    return true;
  }
  // U lacks one character. For "bulder" and "builder" the difference is at index 2, and "lder"
  // remains on both sides once the i is passed over. If there is no difference, only the last
  // character is missing, as in "builde".
  if (U.size() + 1 == K.size()) {
    for (size_t J = 1; J < U.size(); ++J)
      if (U[J] != K[J])
        return U.substr(J) == K.substr(J + 1);
    return true;
  }
  // U has one character too many. For "buillder" and "builder" the difference is at index 4, and
  // "der" follows in both once the second l is passed over.
  if (U.size() == K.size() + 1) {
    for (size_t J = 1; J < K.size(); ++J)
      if (U[J] != K[J])
        return U.substr(J + 1) == K.substr(J);
    return true;
  }
  return false;
}

// Parses the declarations of Current_Project and returns the project declaration node. The scanner
// must stand on the token before the first declaration, and on return it stands on the token that
// ended the list, which is left to the caller.
Project_Node_Id Parse(Project_Node_Tree_Ref In_Tree, Project_Node_Id Current_Project,
                      Project_Node_Id Extends, const Package_List *Packages_To_Check,
                      bool Is_Config_File, const Processing_Flags &Flags) {
  const Context C{In_Tree, Current_Project, Packages_To_Check, Is_Config_File, Flags};
  const Project_Node_Id Declarations = Default_Project_Node(In_Tree, N_Project_Declaration);
  Set_Location_Of(Declarations, In_Tree, Scans::Token_Ptr);
  Set_Extended_Project_Of(Declarations, In_Tree, Extends);
  // The extended project and this link must be in place before the items are parsed, because a
  // package that renames or extends one of the extended project looks it up through them.
  Set_Project_Declaration_Of(Current_Project, In_Tree, Declarations);
  // The outermost level uses the attribute list of projects and has no current package.
  Set_First_Declarative_Item_Of(
      Declarations, In_Tree,
      Parse_Declarative_Items(C, Zone::In_Project, Attr::Attribute_First, Empty_Node));
  return Declarations;
}

} // namespace Prj::Dect
