#include "units.hpp"

namespace Ruz {

namespace {

// One entry for each open construct that has its own "end". Unit_Is and Declare mark a declarative
// part whose "begin" is still to come; Begun and Other expect no further "begin" of their own.
enum class Frame { Unit_Is, Begun, Declare, Other };

struct Splitter {
  const std::vector<Token> &T;
  std::vector<Lex_Error> &Errors;
  int P = 0;

  // Clamps the index, so looking one token back or ahead needs no bounds check. The list must not
  // be empty and must finish with End_Of_File, because that repeated token is what stops the
  // scanning loops.
  const Token &At(int I) const {
    const int Last = static_cast<int>(T.size()) - 1;
    return T[static_cast<std::size_t>(I < 0 ? 0 : (I > Last ? Last : I))];
  }
  void Error(const Token &At_Tok, const std::string &Msg) {
    Errors.push_back({At_Tok.Line, At_Tok.Column, Msg});
  }

  // Skips to the ";" that ends the current clause or pragma; returns its
  // index, or -1 at the end of the file.
  int Skip_To_Semicolon(int I) {
    int Paren = 0;
    for (;; ++I) {
      const Token &X = At(I);
      if (X.Kind == Tok::End_Of_File) return -1;
      // Semicolons inside parentheses separate parameters or the like and do not end the clause.
      if (X.Is("(")) ++Paren;
      else if (X.Is(")")) --Paren;
      else if (X.Is(";") && Paren <= 0) return I;
    }
  }

  // Reads a dotted name starting at I; returns the index after it.
  int Read_Name(int I, std::string &Name) {
    // Gives -1 if no name starts here. Names come out in lower case, so Foo.Bar is returned as
    // foo.bar, three tokens further on.
    Name.clear();
    if (At(I).Kind == Tok::String) { // operator symbol of a function
      Name = "\"" + At(I).Text + "\"";
      return I + 1;
    }
    if (At(I).Kind != Tok::Identifier) return -1;
    Name = At(I).Lower;
    ++I;
    while (At(I).Is(".") && At(I + 1).Kind == Tok::Identifier) {
      Name += "." + At(I + 1).Lower;
      I += 2;
    }
    return I;
  }

  // From the unit keyword at I, finds the ";" that ends the unit. Sets
  // Is_Body when the unit has a body part.
  int Unit_End(int I, bool &Opened) {
    std::vector<Frame> Stack;
    // True from a declaring keyword until its "is" opens a body or its ";" ends the declaration.
    bool Pending = false;
    bool After_Final_End = false;
    int Paren = 0;
    Opened = false;
    for (;; ++I) {
      const Token &X = At(I);
      if (X.Kind == Tok::End_Of_File) {
        Error(X, "unexpected end of file");
        return -1;
      }
      if (X.Is("(")) { ++Paren; continue; }
      if (X.Is(")")) { --Paren; continue; }
      // Conditional expressions such as (if A then B else C) have no "end", so counting their
      // keywords would unbalance the stack.
      if (Paren > 0) continue;
      const Token &Prev = At(I - 1);
      if (X.Is("package") || X.Is("procedure") || X.Is("function") || X.Is("task") ||
          X.Is("protected") || X.Is("entry")) {
        // After "access" the keyword belongs to an access type and declares nothing.
        if (!Prev.Is("access") && !(X.Is("protected") && Prev.Is("not")))
          Pending = true;
      } else if (X.Is("is") && Pending) {
        const Token &Next = At(I + 1);
        // These forms have no matching "end". Pending stays set, so for "package X is new G (T);"
        // the next ";" outside parentheses ends the unit.
        if (!(Next.Is("new") || Next.Is("separate") || Next.Is("abstract") || Next.Is("null") ||
              Next.Is("<>") || Next.Is("("))) {
          Pending = false;
          Stack.push_back(Frame::Unit_Is);
          Opened = true;
        }
      } else if (X.Is(";")) {
        if (Pending) {
          Pending = false;
          // With frames still open this was only a nested declaration, and the scan goes on.
          if (Stack.empty()) return I;
        } else if (Stack.empty() && After_Final_End) {
          return I;
        }
      } else if (X.Is("begin")) {
        // A declarative part and its statements share one "end", so the frame is changed rather
        // than a second one pushed. A bare block gets a frame of its own.
        if (!Stack.empty() && (Stack.back() == Frame::Unit_Is || Stack.back() == Frame::Declare))
          Stack.back() = Frame::Begun;
        else
          Stack.push_back(Frame::Other);
      } else if (X.Is("declare")) {
        Stack.push_back(Frame::Declare);
      } else if (X.Is("if") || X.Is("case") || X.Is("loop") || X.Is("select") || X.Is("do") ||
                 X.Is("record")) {
        // In "end if" or "end loop" the keyword closes a construct, and "null record" has no
        // "end".
        if (!Prev.Is("end") && !(X.Is("record") && Prev.Is("null")))
          Stack.push_back(Frame::Other);
      } else if (X.Is("end")) {
        if (Stack.empty()) {
          Error(X, "unexpected \"end\"");
          return -1;
        }
        Stack.pop_back();
        // The unit's name may follow the last "end", so the unit is complete only at the next ";".
        if (Stack.empty()) After_Final_End = true;
      }
    }
  }

  File_Structure Run() {
    File_Structure S;
    int Previous_Last_Offset = -1;
    // Must run before the item is added and Previous_Last_Offset is updated. The first item takes
    // in any leading comments. A later one starts at its line's beginning, unless the previous
    // item ends on that line: in "end A; procedure B;" the second starts at "procedure".
    auto Start_Of = [&](File_Item &Item, const Token &First) {
      if (S.Items.empty() && !S.Has_Source_Reference) {
        Item.Start_Offset = 0;
        Item.Start_Line = 1;
      } else if (First.Line_Start > Previous_Last_Offset) {
        Item.Start_Offset = First.Line_Start;
        Item.Start_Line = First.Line;
      } else {
        Item.Start_Offset = First.Offset;
        Item.Start_Line = First.Line;
      }
    };
    // A leading Source_Reference pragma names the file the text came from.
    if (At(0).Is("pragma") && At(1).Kind == Tok::Identifier && At(1).Lower == "source_reference") {
      const int Semi = Skip_To_Semicolon(0);
      for (int J = 2; Semi > 0 && J < Semi; ++J)
        if (At(J).Kind == Tok::String) S.Source_Reference_File = At(J).Text;
      if (Semi > 0) {
        S.Has_Source_Reference = true;
        P = Semi + 1;
      }
    }
    while (At(P).Kind != Tok::End_Of_File) {
      File_Item Item;
      const Token &First = At(P);
      Item.First = P;
      if (First.Is("pragma")) {
        // A run of configuration pragmas, unless a context clause follows
        // directly (then they are part of the next unit's context).
        Item.Is_Config = true;
        int I = P;
        int Last = -1;
        while (At(I).Is("pragma")) {
          Last = Skip_To_Semicolon(I);
          if (Last < 0) {
            Error(At(I), "unexpected end of file in pragma");
            return S;
          }
          I = Last + 1;
        }
        Item.Last = Last;
        Start_Of(Item, First);
        Previous_Last_Offset = At(Last).Offset;
        S.Items.push_back(Item);
        P = Last + 1;
        continue;
      }
      // Context clause.
      int I = P;
      while (true) {
        const Token &X = At(I);
        if (X.Is("with") || X.Is("use") || X.Is("pragma") ||
            (X.Is("limited") && (At(I + 1).Is("with") || At(I + 1).Is("private"))) ||
            (X.Is("private") && At(I + 1).Is("with"))) {
          const int Semi = Skip_To_Semicolon(I);
          if (Semi < 0) {
            Error(X, "unexpected end of file in context clause");
            return S;
          }
          I = Semi + 1;
        } else {
          break;
        }
      }
      // Passes over the "private" of a private child unit, so that the header keyword comes next.
      if (At(I).Is("private") && !At(I + 1).Is("with")) ++I;
      if (At(I).Is("separate")) {
        Item.Is_Subunit = true;
        Item.Is_Body = true;
        if (!At(I + 1).Is("(")) {
          Error(At(I + 1), "\"(\" expected");
          return S;
        }
        const int After = Read_Name(I + 2, Item.Parent);
        if (After < 0 || !At(After).Is(")")) {
          Error(At(I + 2), "parent unit name expected");
          return S;
        }
        I = After + 1;
      }
      if (At(I).Is("generic")) {
        Item.Is_Generic = true;
        ++I;
        // Skips the formal part. "with procedure" and "with package" introduce formal parameters,
        // so only a keyword without "with" or "access" before it is the unit's header.
        while (At(I).Kind != Tok::End_Of_File &&
               !((At(I).Is("package") || At(I).Is("procedure") || At(I).Is("function")) &&
                 !At(I - 1).Is("with") && !At(I - 1).Is("access")))
          ++I;
      }
      const Token &Head = At(I);
      if (!(Head.Is("package") || Head.Is("procedure") || Head.Is("function") ||
            (Item.Is_Subunit && (Head.Is("task") || Head.Is("protected"))))) {
        Error(Head, "compilation unit expected");
        return S;
      }
      Item.Header = I;
      int Name_At = I + 1;
      bool Package_Body = false;
      if (At(Name_At).Is("body")) {
        Package_Body = true;
        ++Name_At;
      }
      std::string Name;
      if (Read_Name(Name_At, Name) < 0) {
        Error(At(Name_At), "unit name expected");
        return S;
      }
      bool Opened = false;
      const int Last = Unit_End(I, Opened);
      if (Last < 0) return S;
      Item.Last = Last;
      if (Item.Is_Subunit) {
        Item.Name = Item.Parent + "." + Name;
      } else {
        Item.Name = Name;
        // A package spec has an "is" part too, so Opened cannot tell it from a body and the word
        // "body" decides. For subprograms Opened decides: "procedure P;" and "procedure P is new
        // G;" leave it false.
        Item.Is_Body = Head.Is("package") ? Package_Body : Opened;
      }
      Start_Of(Item, First);
      if (S.Items.empty() && S.Has_Source_Reference) {
        Item.Source_Reference = true;
        Item.Start_Offset = 0;
        Item.Start_Line = 1;
      }
      Previous_Last_Offset = At(Last).Offset;
      S.Items.push_back(Item);
      P = Last + 1;
    }
    return S;
  }
};

} // namespace

// Errors are appended to the caller's list, which is the only sign that the result may be
// incomplete.
File_Structure Find_Units(const std::vector<Token> &Tokens, std::vector<Lex_Error> &Errors) {
  Splitter Sp{Tokens, Errors};
  return Sp.Run();
}

} // namespace Ruz
