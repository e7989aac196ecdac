// The Ada subset of the stand-in compiler, translated to C in one pass
// over the tokens: declarations are entered as they are met (Ada declares
// before use), withed specs are read for their declarations only, and
// every construct outside the subset is refused with a message.

#include "translate.hpp"

#include "core/rident.hpp"

#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "driver.hpp"
#include "lexer.hpp"
#include "sources.hpp"
#include "units.hpp"

namespace Ruz {

// Writes S as a C string literal. Quotes and backslashes are escaped, and bytes outside 32 to 126
// become three-digit octal escapes. The fixed width matters: C reads at most three octal digits,
// so a newline followed by "1" gives \0121 and the 1 stays a separate character.
std::string C_Quote(const std::string &S) {
  std::string R = "\"";
  for (unsigned char C : S) {
    if (C == '"' || C == '\\') {
      R += '\\';
      R += static_cast<char>(C);
    } else if (C < 32 || C > 126) {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\%03o", C);
      R += Buf;
    } else {
      R += static_cast<char>(C);
    }
  }
  return R + "\"";
}

namespace {

enum class Ty { Int, Bool, Str, None };

const char *Type_Name(Ty T) {
  switch (T) {
    case Ty::Int: return "Integer";
    case Ty::Bool: return "Boolean";
    case Ty::Str: return "String";
    default: return "no value";
  }
}

const char *C_Type(Ty T) {
  switch (T) {
    case Ty::Int: return "int";
    case Ty::Bool: return "int";
    case Ty::Str: return "ruz_str";
    default: return "void";
  }
}

// A declared name: object, constant, subprogram or package. Context::Store owns the entities,
// while the scopes, Decls and Library hold plain pointers to them, so the spec, the body and the
// tables share one entity.
struct Entity {
  enum Kind { Object, Constant, Proc, Func, Package } K = Object;
  std::string Name;   // lower case
  std::string Full;   // full dotted name (library units and their declarations)
  std::string C_Name;
  // For a procedure this stays Int, the default. The conformance check in Subprogram relies on
  // that, and Flush_Protos and Need_Extern look at K before they use it as a result type.
  Ty Type = Ty::Int;
  std::vector<Ty> Params;
  std::map<std::string, Entity *> Decls; // a package's declarations
  int Level = 0;            // 0: library level; otherwise the subprogram depth
  // Together with Value this lets a use of the constant be replaced by its number and folded
  // further; Declaration leaves strings out.
  bool Static = false;      // a constant with a known value
  long Value = 0;
  bool Foreign = false;     // belongs to another compilation
  bool Has_Body = false;
  bool Imported = false;
  bool Is_Library_Unit = false;
  int Xref = -1;
};

struct Scope {
  std::map<std::string, Entity *> Names;
  int Level = 0;
};

// A translated expression: its C text, its type and, when Static is true, its value in V. V is
// also filled in for some expressions that are not static, so read it only after testing Static.
struct Value {
  std::string C;
  Ty T = Ty::None;
  bool Static = false;
  long V = 0;
};

// The length is that of S itself, not of its escaped form. For the two characters ab the text is
// ((ruz_str){"ab", 2}). Declaration looks for this opening when it decides whether a global can be
// initialized in place.
std::string C_String(const std::string &S) {
  return "((ruz_str){" + C_Quote(S) + ", " + std::to_string(S.size()) + "})";
}

std::string Mangle(const std::string &Dotted) {
  std::string R;
  for (char C : Dotted) {
    if (C == '.') R += "__";
    else R += C;
  }
  return R;
}

struct Failure {}; // unwinds a unit after a reported error

struct Context;

// A parser over the tokens of one file, positioned at one unit.
class Parser {
 public:
  Parser(Context &Cx, std::string Path, std::string File, int File_Index, std::vector<Token> Toks)
      : C(Cx), Path(std::move(Path)), File(std::move(File)), File_Index(File_Index),
        T(std::move(Toks)) {}

  Context &C;
  std::string Path;
  std::string File;
  int File_Index;
  std::vector<Token> T;
  int P = 0;

  // Looks ahead without moving. A position past the end gives the last token, so callers can peek
  // freely, but T must hold at least one token. The expression Tok::Identifier still names the
  // token kind, because C++ ignores functions when it looks up the name before "::".
  const Token &Tok(int Ahead = 0) const {
    const std::size_t I = static_cast<std::size_t>(P + Ahead);
    return I < T.size() ? T[I] : T.back();
  }
  [[noreturn]] void Error(const Token &At, const std::string &Msg);
  void Expect(const char *Word) {
    if (!Tok().Is(Word)) Error(Tok(), std::string("\"") + Word + "\" expected");
    ++P;
  }
  bool Accept(const char *Word) {
    if (Tok().Is(Word)) {
      ++P;
      return true;
    }
    return false;
  }
  // Returns the lower-case spelling, which the tables are keyed by since Ada ignores case. A
  // caller that needs the written form or the position copies Tok() before the call.
  std::string Identifier() {
    if (Tok().Kind != Tok::Identifier) {
      if (Tok().Kind == Tok::Keyword)
        Error(Tok(), "reserved word \"" + Tok().Lower + "\" cannot be used as identifier");
      Error(Tok(), "identifier expected");
    }
    return T[static_cast<std::size_t>(P++)].Lower;
  }
  std::string Dotted_Name() {
    std::string N = Identifier();
    while (Tok().Is(".") && Tok(1).Kind == Tok::Identifier) {
      ++P;
      N += "." + Identifier();
    }
    return N;
  }
};

// The state shared by the parsers of one compilation: the loaded units, the current environment,
// the records for the library information and the pieces of C text. Load_Unit swaps the
// environment part (Scopes, Used, Withed, Level and the current unit) while it reads another unit;
// the rest goes on growing.
struct Context {
  const Source_Lookup &Lookup;
  bool Predefined;
  int &Errors;
  std::map<std::string, Entity *> Library; // loaded library units by full name
  // Units whose declarations are being read at this moment; meeting one of them again means a
  // circular dependency.
  std::set<std::string> Loading;
  // Holding the entities by unique_ptr keeps their addresses fixed while the vector grows, which
  // the raw pointers in the other tables need.
  std::vector<std::unique_ptr<Entity>> Store;
  std::vector<Source_Read> Sources;
  std::vector<Xref_Entity> Xrefs;
  std::set<std::string> Withed;  // units named by with clauses of the compiled units
  std::vector<Entity *> Used;    // packages of use clauses
  std::vector<Scope> Scopes;
  int Level = 0;                 // current subprogram depth
  std::string Current_Unit;
  bool In_Spec = false;          // translating the spec part
  Unit_Summary *Summary = nullptr;
  std::set<std::string> Externs_Done;
  // Subprograms declared in the spec being compiled, entered by Flush_Protos. They get external
  // linkage, and in a package they must have a body or be imported by the end of the package body.
  std::set<Entity *> Spec_Entities;
  // Text is gathered by kind and joined at the end of Translate. Externs, globals and prototypes
  // therefore come before the functions, whatever order the Ada source has.
  std::ostringstream Externs, Globals, Protos, Funcs, Elab_Spec, Elab_Body;
  // One counter for loops, locals and nested subprograms, so that the numbers in their C names do
  // not repeat within the C file.
  int Temp_Counter = 0;

  Context(const Source_Lookup &L, bool Pre, int &E) : Lookup(L), Predefined(Pre), Errors(E) {}

  Entity *New_Entity() {
    Store.push_back(std::make_unique<Entity>());
    return Store.back().get();
  }
  // Returns the 0-based index of the file, adding it on first sight. Entries are not removed, so
  // an index stored in a cross-reference stays valid. A second call with the same path keeps the
  // first Unit_Field.
  int Add_Source(const std::string &Path, const std::string &Unit_Field) {
    for (std::size_t J = 0; J < Sources.size(); ++J)
      if (Sources[J].Path == Path) return static_cast<int>(J);
    const std::size_t Slash = Path.rfind('/');
    Sources.push_back({Path, Slash == std::string::npos ? Path : Path.substr(Slash + 1), Unit_Field});
    return static_cast<int>(Sources.size() - 1);
  }
  // Enters E in the innermost scope, replacing an earlier entry of the same name, so callers that
  // must refuse duplicates look there first. At must be the defining identifier, since its
  // position and written form go into the cross-reference record.
  void Declare(Entity *E, const Token &At, int File_Index, char Kind) {
    Scopes.back().Names[E->Name] = E;
    Xref_Entity X;
    X.File_Index = File_Index;
    X.Line = At.Line;
    X.Column = At.Column;
    X.Kind = Kind;
    X.Global = Level == 0;
    X.Name = At.Text;
    E->Xref = static_cast<int>(Xrefs.size());
    Xrefs.push_back(X);
  }
  void Reference(Entity *E, const Token &At, int File_Index, char Type) {
    if (E->Xref >= 0)
      Xrefs[static_cast<std::size_t>(E->Xref)].Refs.push_back({File_Index, At.Line, At.Column, Type});
  }
  // Declares a foreign name in the C file at its first use, so names that are withed but unused
  // leave no trace. Entities of the unit being compiled are not foreign and get their globals or
  // prototypes elsewhere.
  void Need_Extern(Entity *E) {
    if (!E->Foreign || Externs_Done.count(E->C_Name)) return;
    Externs_Done.insert(E->C_Name);
    if (E->K == Entity::Object || E->K == Entity::Constant) {
      Externs << "extern " << C_Type(E->Type) << ' ' << E->C_Name << ";\n";
    } else if (E->K == Entity::Proc || E->K == Entity::Func) {
      Externs << "extern " << C_Type(E->K == Entity::Func ? E->Type : Ty::None) << ' '
              << E->C_Name << '(';
      for (std::size_t J = 0; J < E->Params.size(); ++J)
        Externs << (J ? ", " : "") << C_Type(E->Params[J]);
      if (E->Params.empty()) Externs << "void";
      Externs << ");\n";
    }
  }
  Entity *Load_Unit(const std::string &Name, const Token &At, Parser &From);
};

// Reports, counts and throws, so code after a call to Error is not reached and needs no return. It
// is defined here because Parser is declared while Context is still incomplete.
void Parser::Error(const Token &At, const std::string &Msg) {
  Report_At(File, At.Line, At.Column, Msg);
  ++C.Errors;
  throw Failure{};
}

// The translator proper: declarations, statements and expressions.
class Unit_Parser : public Parser {
 public:
  using Parser::Parser;
  bool Emit = true;           // false: a withed spec, read for its declarations
  // The entity of the library unit being translated, whose Decls receive the library-level
  // declarations. A subunit's parser is given its parent's entity.
  Entity *Unit_Entity = nullptr;
  std::string Prefix;         // C prefix of library-level names
  Ty Result_Type = Ty::None;  // of the subprogram being translated
  std::string Sub_Prefix;     // C name of the enclosing subprogram
  std::vector<std::string> Loop_Exits;
  int Nesting = 0;

  // ---------------------------------------------------------------- names
  Entity *Lookup_Direct(const std::string &Name) {
    // Search order: scopes from the innermost outwards, then the packages of use clauses, then
    // library units. The first match wins, so a local declaration hides a used or withed one.
    for (auto S = C.Scopes.rbegin(); S != C.Scopes.rend(); ++S) {
      auto F = S->Names.find(Name);
      if (F != S->Names.end()) return F->second;
    }
    for (Entity *U : C.Used) {
      auto F = U->Decls.find(Name);
      if (F != U->Decls.end()) return F->second;
    }
    // Library units: withed ones, their ancestors and the unit's own.
    for (auto &[Full, E] : C.Library) {
      if (Full != Name) continue;
      bool Visible = C.Withed.count(Full) != 0;
      // A with clause for "p.q" also makes "p" visible, because "p.q" starts with "p.". The dot
      // keeps a withed "pq" from matching.
      for (const std::string &W : C.Withed)
        if (W.rfind(Full + ".", 0) == 0) Visible = true;
      if (C.Current_Unit == Full || C.Current_Unit.rfind(Full + ".", 0) == 0) Visible = true;
      if (Visible) return E;
    }
    return nullptr;
  }

  // A name: identifiers joined by dots, resolved left to right.
  Entity *Name(Token &First) {
    // On return First is the last identifier read, so that for P.Q.X the callers' messages point
    // at X and not at P.
    First = Tok();
    const std::string Id = Identifier();
    Entity *E = Lookup_Direct(Id);
    if (!E) Error(First, "\"" + First.Text + "\" is undefined");
    C.Reference(E, First, File_Index, 'r');
    // A selector is sought among the package's declarations and then as a child unit by its full
    // name, such as "p.q". The loop ends at the first entity that is not a package.
    while (E->K == Entity::Package && Tok().Is(".") && Tok(1).Kind == Tok::Identifier) {
      ++P;
      const Token Sel = Tok();
      const std::string S = Identifier();
      auto F = E->Decls.find(S);
      Entity *Next = F != E->Decls.end() ? F->second : nullptr;
      if (!Next) {
        auto L = C.Library.find(E->Full + "." + S);
        if (L != C.Library.end()) Next = L->second;
      }
      if (!Next) Error(Sel, "\"" + Sel.Text + "\" not declared in \"" + E->Full + "\"");
      C.Reference(Next, Sel, File_Index, 'r');
      E = Next;
      First = Sel;
    }
    // Nested subprograms become separate C functions, which cannot see each other's locals. With
    // the body at level 2, an object of level 1 is refused, while level 0 (global in C) and level
    // 2 itself are accepted.
    if (E->Level > 0 && E->Level != C.Level && (E->K == Entity::Object || E->K == Entity::Constant))
      Error(First, "reference to an object of an enclosing subprogram is not supported");
    return E;
  }

  // ---------------------------------------------------------- expressions
  std::vector<Value> Actuals(Entity *Sub, const Token &At) {
    // Without a parenthesis the list stays empty, which is how Ada calls a subprogram that has no
    // parameters. The count is checked before the types, so the second loop can index both lists
    // together.
    std::vector<Value> Args;
    if (Accept("(")) {
      do {
        if (Tok().Kind == Tok::Identifier && Tok(1).Is("=>"))
          Error(Tok(), "named parameter associations are not supported");
        Args.push_back(Expression());
      } while (Accept(","));
      Expect(")");
    }
    if (Args.size() != Sub->Params.size())
      Error(At, "wrong number of parameters in call to \"" + Sub->Name + "\"");
    for (std::size_t J = 0; J < Args.size(); ++J)
      if (Args[J].T != Sub->Params[J])
        Error(At, std::string("expected type ") + Type_Name(Sub->Params[J]) + ", found type " +
                      Type_Name(Args[J].T));
    return Args;
  }
  std::string Call_Text(Entity *Sub, const std::vector<Value> &Args) {
    C.Need_Extern(Sub);
    std::string R = Sub->C_Name + "(";
    for (std::size_t J = 0; J < Args.size(); ++J) R += (J ? ", " : "") + Args[J].C;
    return R + ")";
  }

  Value Primary() {
    const Token At = Tok();
    if (At.Kind == Tok::Integer) {
      ++P;
      if (At.Too_Large) Error(At, "integer literal out of the range of this compiler");
      return {std::to_string(At.Value), Ty::Int, true, At.Value};
    }
    if (At.Kind == Tok::String) {
      ++P;
      return {C_String(At.Text), Ty::Str, false, 0};
    }
    if (At.Kind == Tok::Real) Error(At, "real types are not supported by this compiler");
    if (At.Kind == Tok::Character) Error(At, "character literals are not supported by this compiler");
    if (Accept("(")) {
      // An open parenthesis recurses through the whole chain of expression methods. The limit
      // turns very deep nesting into a message: the 201st parenthesis still open is refused.
      if (++Nesting > 200) Error(At, "expression too deeply nested");
      Value V = Expression();
      --Nesting;
      Expect(")");
      V.C = "(" + V.C + ")";
      return V;
    }
    if (At.Kind == Tok::Identifier) {
      if (At.Lower == "true" || At.Lower == "false") {
        if (!Lookup_Direct(At.Lower)) {
          ++P;
          const bool B = At.Lower == "true";
          return {B ? "1" : "0", Ty::Bool, true, B ? 1 : 0};
        }
      }
      // Integer'Image is recognized by its tokens, since no entity is made for Integer that Name
      // could find.
      if (At.Lower == "integer" && Tok(1).Is("'")) {
        P += 2;
        const Token Attr = Tok();
        const std::string A = Identifier();
        if (A != "image") Error(Attr, "attribute \"" + Attr.Text + "\" is not supported");
        Expect("(");
        Value V = Expression();
        Expect(")");
        if (V.T != Ty::Int) Error(At, "expected type Integer");
        return {"__ruz_image(" + V.C + ")", Ty::Str, false, 0};
      }
      Token Last;
      Entity *E = Name(Last);
      if (Tok().Is("'")) Error(Tok(), "attributes other than Integer'Image are not supported");
      switch (E->K) {
        case Entity::Object:
        case Entity::Constant:
          C.Need_Extern(E);
          // A static constant is replaced by its number, which keeps expressions built on it
          // static: with N = 4, N + 1 folds to 5.
          if (E->Static) return {std::to_string(E->Value), E->Type, true, E->Value};
          return {E->C_Name, E->Type, false, 0};
        case Entity::Func: {
          std::vector<Value> Args = Actuals(E, Last);
          return {Call_Text(E, Args), E->Type, false, 0};
        }
        case Entity::Proc:
          Error(Last, "procedure \"" + E->Name + "\" cannot be used in an expression");
        case Entity::Package:
          Error(Last, "package \"" + E->Full + "\" cannot be used in an expression");
      }
    }
    Error(At, "expression expected");
  }

  Value Factor() {
    const Token At = Tok();
    if (Accept("not")) {
      Value V = Primary();
      if (V.T != Ty::Bool) Error(At, "operand of \"not\" must be Boolean");
      return {"(!" + V.C + ")", Ty::Bool, V.Static, !V.V};
    }
    if (Accept("abs")) {
      Value V = Primary();
      if (V.T != Ty::Int) Error(At, "operand of \"abs\" must be Integer");
      return {"__ruz_abs(" + V.C + ")", Ty::Int, V.Static, V.V < 0 ? -V.V : V.V};
    }
    Value L = Primary();
    if (Tok().Is("**")) Error(Tok(), "operator \"**\" is not supported by this compiler");
    return L;
  }

  // Computes a static operation within the 32-bit range of Integer, even where long is wider.
  // Returns false, leaving R unchanged, on a result out of range or a zero divisor: 2147483647 + 1
  // and 7 / 0 both fail.
  static bool Fold(long A, long B, const std::string &Op, long &R) {
    long long X = 0;
    // The zero test comes after +, - and *, which accept a zero operand. C's / and % truncate
    // towards zero like Ada's / and rem. The last case gives mod the sign of the divisor: -7 mod 3
    // is (-1 + 3) % 3 = 2, and 7 mod -3 is (1 - 3) % -3 = -2.
    if (Op == "+") X = static_cast<long long>(A) + B;
    else if (Op == "-") X = static_cast<long long>(A) - B;
    else if (Op == "*") X = static_cast<long long>(A) * B;
    else if (B == 0) return false;
    else if (Op == "/") X = A / B;
    else if (Op == "rem") X = A % B;
    else X = ((A % B) + B) % B;
    if (X > 2147483647LL || X < -2147483648LL) return false;
    R = static_cast<long>(X);
    return true;
  }

  Value Arith(Value L, const Token &Op_Tok, Value R) {
    const std::string Op = Op_Tok.Lower;
    if (L.T != Ty::Int || R.T != Ty::Int)
      Error(Op_Tok, "operands of \"" + Op + "\" must be Integer");
    Value V;
    V.T = Ty::Int;
    if (Op == "mod") V.C = "__ruz_mod(" + L.C + ", " + R.C + ")";
    else if (Op == "rem") V.C = "(" + L.C + " % " + R.C + ")";
    else V.C = "(" + L.C + " " + Op + " " + R.C + ")";
    if (L.Static && R.Static) {
      if (!Fold(L.V, R.V, Op, V.V)) Error(Op_Tok, "static expression fails overflow or division check");
      V.Static = true;
    }
    return V;
  }

  // Term, Simple, Relation and Expression each handle one level of precedence and call the next
  // tighter one. Feeding the result back into L makes the operators of a level group to the left:
  // 20 / 5 * 2 is (20 / 5) * 2 = 8.
  Value Term() {
    Value L = Factor();
    while (Tok().Is("*") || Tok().Is("/") || Tok().Is("mod") || Tok().Is("rem")) {
      const Token Op = Tok();
      ++P;
      L = Arith(L, Op, Factor());
    }
    return L;
  }

  Value Simple() {
    Value L;
    const Token Sign = Tok();
    // The sign covers the whole first term, as in Ada: -7 mod 3 is -(7 mod 3) = -1, where (-7) mod
    // 3 would give 2.
    if (Accept("-") || Accept("+")) {
      Value V = Term();
      if (V.T != Ty::Int) Error(Sign, "operand of unary \"" + Sign.Lower + "\" must be Integer");
      L = Sign.Is("-") ? Value{"(-" + V.C + ")", Ty::Int, V.Static, -V.V} : V;
    } else {
      L = Term();
    }
    while (Tok().Is("+") || Tok().Is("-") || Tok().Is("&")) {
      const Token Op = Tok();
      ++P;
      Value R = Term();
      if (Op.Is("&")) {
        if (L.T != Ty::Str || R.T != Ty::Str) Error(Op, "operands of \"&\" must be String");
        L = {"__ruz_concat(" + L.C + ", " + R.C + ")", Ty::Str, false, 0};
      } else {
        L = Arith(L, Op, R);
      }
    }
    return L;
  }

  Value Relation() {
    Value L = Simple();
    static const char *Ops[] = {"=", "/=", "<", "<=", ">", ">="};
    // At most one operator is read: the method returns after the right operand, so A < B < C
    // leaves the second "<" for a caller that does not expect it.
    for (const char *Op : Ops) {
      if (!Tok().Is(Op)) continue;
      const Token Op_Tok = Tok();
      ++P;
      Value R = Simple();
      if (L.T != R.T || L.T == Ty::Str || (L.T == Ty::Bool && std::string(Op).size() > 1 && Op[0] != '/'))
        Error(Op_Tok, std::string("invalid operand types for \"") + Op + "\"");
      const std::string COp = std::string(Op) == "=" ? "==" : std::string(Op) == "/=" ? "!=" : Op;
      Value V{"(" + L.C + " " + COp + " " + R.C + ")", Ty::Bool, false, 0};
      if (L.Static && R.Static) {
        V.Static = true;
        V.V = COp == "==" ? L.V == R.V : COp == "!=" ? L.V != R.V : COp == "<" ? L.V < R.V
            : COp == "<=" ? L.V <= R.V : COp == ">" ? L.V > R.V : L.V >= R.V;
      }
      return V;
    }
    if (Tok().Is("in") || (Tok().Is("not") && Tok(1).Is("in")))
      Error(Tok(), "membership tests are not supported by this compiler");
    return L;
  }

  Value Expression() {
    Value L = Relation();
    while (Tok().Is("and") || Tok().Is("or") || Tok().Is("xor")) {
      const Token Op = Tok();
      ++P;
      // "and" and "and then" both become &&, "or" and "or else" both become ||. "xor" becomes !=,
      // which gives the same result for operands that are 0 or 1.
      std::string COp = Op.Is("and") ? "&&" : Op.Is("or") ? "||" : "!=";
      if (Op.Is("and")) Accept("then");
      else if (Op.Is("or")) Accept("else");
      Value R = Relation();
      if (L.T != Ty::Bool || R.T != Ty::Bool)
        Error(Op, "operands of \"" + Op.Lower + "\" must be Boolean");
      const long V = COp == "&&" ? (L.V && R.V) : COp == "||" ? (L.V || R.V) : (L.V != R.V);
      L = {"(" + L.C + " " + COp + " " + R.C + ")", Ty::Bool, L.Static && R.Static, V};
    }
    return L;
  }

  // ----------------------------------------------------------- statements
  void Statements(std::ostream &Out, int Indent, std::initializer_list<const char *> Enders) {
    // Stops in front of an ending word without reading it, so that the caller can tell elsif, else
    // and end apart. The end of the file stops it too, and the caller's Expect then reports the
    // missing word.
    auto Ends = [&] {
      for (const char *E : Enders)
        if (Tok().Is(E)) return true;
      return Tok().Kind == Tok::End_Of_File;
    };
    bool Any = false;
    while (!Ends()) {
      Statement(Out, Indent);
      Any = true;
    }
    if (!Any) Error(Tok(), "statement expected");
  }

  void Statement(std::ostream &Out, int Indent) {
    const std::string Pad(static_cast<std::size_t>(Indent), ' ');
    const Token At = Tok();
    if (Accept("null")) {
      Expect(";");
      Out << Pad << ";\n";
      return;
    }
    if (Accept("pragma")) {
      Skip_Pragma(At);
      return;
    }
    if (Accept("if")) {
      Value Cond = Condition(At);
      Expect("then");
      Out << Pad << "if (" << Cond.C << ") {\n";
      Statements(Out, Indent + 2, {"elsif", "else", "end"});
      while (Tok().Is("elsif")) {
        const Token E = Tok();
        ++P;
        Value C2 = Condition(E);
        Expect("then");
        Out << Pad << "} else if (" << C2.C << ") {\n";
        Statements(Out, Indent + 2, {"elsif", "else", "end"});
      }
      if (Accept("else")) {
        Out << Pad << "} else {\n";
        Statements(Out, Indent + 2, {"end"});
      }
      Expect("end");
      Expect("if");
      Expect(";");
      Out << Pad << "}\n";
      return;
    }
    if (Tok().Is("while") || Tok().Is("loop") || Tok().Is("for")) {
      Loop(Out, Indent);
      return;
    }
    if (Accept("exit")) {
      if (Loop_Exits.empty()) Error(At, "exit statement must be inside a loop");
      // break leaves the innermost C loop, which is the innermost Ada loop because Loop writes one
      // C loop for each. A loop name after exit is not read and fails at the semicolon.
      if (Accept("when")) {
        Value Cond = Condition(At);
        Out << Pad << "if (" << Cond.C << ") break;\n";
      } else {
        Out << Pad << "break;\n";
      }
      Expect(";");
      return;
    }
    if (Accept("return")) {
      if (Result_Type == Ty::None) {
        if (C.Level == 0) Error(At, "return statement outside a subprogram");
        Expect(";");
        Out << Pad << "return;\n";
      } else {
        Value V = Expression();
        if (V.T != Result_Type) Error(At, std::string("expected type ") + Type_Name(Result_Type));
        Expect(";");
        Out << Pad << "return " << V.C << ";\n";
      }
      return;
    }
    if (At.Kind == Tok::Identifier) {
      Token Last;
      Entity *E = Name(Last);
      if (Tok().Is(":=")) {
        ++P;
        if (E->K != Entity::Object) {
          Error(Last, E->K == Entity::Constant ? "assignment to a constant is not allowed"
                                               : "left hand side of assignment must be a variable");
        }
        if (!C.Xrefs.empty() && E->Xref >= 0) {
          // Name has just recorded this occurrence as a read; it becomes a modification here,
          // before the right-hand side is parsed. In X := X + 1 the first X gets 'm' and the
          // second stays 'r'. After Expression, the last entry would be the second X.
          auto &Refs = C.Xrefs[static_cast<std::size_t>(E->Xref)].Refs;
          if (!Refs.empty()) Refs.back().Type = 'm';
        }
        Value V = Expression();
        if (V.T != E->Type)
          Error(At, std::string("expected type ") + Type_Name(E->Type) + ", found type " + Type_Name(V.T));
        Expect(";");
        C.Need_Extern(E);
        Out << Pad << E->C_Name << " = " << V.C << ";\n";
        return;
      }
      if (E->K != Entity::Proc) Error(Last, "\"" + E->Name + "\" is not a procedure");
      std::vector<Value> Args = Actuals(E, Last);
      Expect(";");
      Out << Pad << Call_Text(E, Args) << ";\n";
      return;
    }
    if (At.Is("declare") || At.Is("begin")) Error(At, "block statements are not supported by this compiler");
    if (At.Is("case")) Error(At, "case statements are not supported by this compiler");
    if (At.Is("raise")) Error(At, "exceptions are not supported by this compiler");
    if (At.Is("delay") || At.Is("accept") || At.Is("select") || At.Is("abort") || At.Is("requeue"))
      Error(At, "tasking is not supported by this compiler");
    if (At.Is("goto") || At.Is("<<")) Error(At, "goto statements are not supported by this compiler");
    Error(At, "statement expected");
  }

  Value Condition(const Token &At) {
    Value V = Expression();
    if (V.T != Ty::Bool) Error(At, "condition must be of type Boolean");
    return V;
  }

  void Loop(std::ostream &Out, int Indent) {
    const std::string Pad(static_cast<std::size_t>(Indent), ' ');
    const Token At = Tok();
    Scope Loop_Scope;
    Loop_Scope.Level = C.Level;
    bool Has_Scope = false;
    if (Accept("while")) {
      Value Cond = Condition(At);
      Out << Pad << "while (" << Cond.C << ") {\n";
    } else if (Accept("for")) {
      const Token Id = Tok();
      const std::string Var = Identifier();
      Expect("in");
      const bool Reverse = Accept("reverse");
      Value Lo = Expression();
      Expect("..");
      Value Hi = Expression();
      if (Lo.T != Ty::Int || Hi.T != Ty::Int) Error(Id, "loop bounds must be of type Integer");
      // The bounds are stored in C variables before the loop, so assignments in the body do not
      // change the range. With the number 1, the range 1 .. 3 gives a block with ruz_loop_1_lo = 1
      // and ruz_loop_1_hi = 3 around the C loop.
      const std::string N = "ruz_loop_" + std::to_string(++C.Temp_Counter);
      Out << Pad << "{ int " << N << "_lo = " << Lo.C << ", " << N << "_hi = " << Hi.C << ";\n";
      // The counter is long long because it goes one past the last bound: with an upper bound of
      // 2147483647 it reaches 2147483648, which a 32-bit int cannot hold. An empty range such as 5
      // .. 1 fails the first test, so the body does not run.
      Out << Pad << "for (long long " << N << " = " << (Reverse ? N + "_hi" : N + "_lo") << "; "
          << (Reverse ? N + " >= " + N + "_lo" : N + " <= " + N + "_hi") << "; "
          << (Reverse ? "--" : "++") << N << ") {\n";
      // The body sees an int copy of the counter; its entity is a Constant, so Statement refuses
      // an assignment to it.
      Out << Pad << "  const int " << N << "_v = (int)" << N << ";\n";
      Entity *E = C.New_Entity();
      E->K = Entity::Constant;
      E->Name = Var;
      E->C_Name = N + "_v";
      E->Level = C.Level;
      C.Scopes.push_back(Loop_Scope);
      Has_Scope = true;
      C.Declare(E, Id, File_Index, 'i');
    } else {
      Out << Pad << "for (;;) {\n";
    }
    Expect("loop");
    Loop_Exits.push_back("");
    Statements(Out, Indent + 2, {"end"});
    Loop_Exits.pop_back();
    Expect("end");
    Expect("loop");
    Expect(";");
    Out << Pad << "}\n";
    if (Has_Scope) {
      Out << Pad << "}\n";
      C.Scopes.pop_back();
    }
  }

  // -------------------------------------------------------------- pragmas
  // Reads the arguments of a pragma as plain texts.
  std::vector<Token> Pragma_Args() {
    std::vector<Token> Args;
    if (Accept("(")) {
      do {
        // The name in "Name => value" is skipped, so the arguments are taken by position, whatever
        // order the association names suggest.
        if (Tok().Kind == Tok::Identifier && Tok(1).Is("=>")) P += 2;
        const Token A = Tok();
        if (A.Kind == Tok::Identifier) {
          // A name argument keeps its whole dotted name in Lower.
          Args.push_back(A);
          // Text still holds the first identifier alone, so for Ada.Text_IO messages show Ada
          // while comparisons use "ada.text_io".
          Args.back().Lower = Dotted_Name();
        } else if (A.Kind == Tok::String || A.Kind == Tok::Integer) {
          Args.push_back(A);
          ++P;
        } else {
          Error(A, "pragma argument expected");
        }
      } while (Accept(","));
      Expect(")");
    }
    Expect(";");
    return Args;
  }

  void Skip_Pragma(const Token &At) {
    const Token Name_Tok = Tok();
    const std::string N = Identifier();
    std::vector<Token> Args = Pragma_Args();
    Pragma(At, Name_Tok, N, Args);
  }

  void Pragma(const Token &, const Token &Name_Tok, const std::string &N, const std::vector<Token> &Args) {
    Unit_Summary *S = C.Summary;
    if (N == "elaborate_body") {
      if (S) S->Elaborate_Body = true;
    } else if (N == "pure") {
      if (S) S->Pure = true;
    } else if (N == "preelaborate") {
      if (S) S->Preelaborate = true;
    } else if (N == "no_elaboration_code_all") {
      if (S) S->No_Elaboration_Code_All = true;
    } else if (N == "linker_options") {
      if (Args.size() != 1 || Args[0].Kind != Tok::String)
        Error(Name_Tok, "argument of pragma Linker_Options must be a string literal");
      if (S) S->Linker_Options.push_back(Args[0].Text);
    } else if (N == "import" || N == "export") {
      if (Args.size() < 2) Error(Name_Tok, "pragma " + Name_Tok.Text + " needs a convention and an entity");
      Entity *E = Lookup_Direct(Args[1].Lower);
      if (!E || (E->Foreign && Emit)) Error(Args[1], "\"" + Args[1].Text + "\" is not declared in this unit");
      // The external name is the third argument if it is a string, else the entity's lower-case
      // name; convention Ada with two arguments keeps the C name it already has. The change
      // reaches text written later, which includes the prototypes that wait in Pending_Protos.
      std::string Ext = E->Name;
      if (Args.size() >= 3 && Args[2].Kind == Tok::String) Ext = Args[2].Text;
      if (Args[0].Lower == "ada" && Args.size() < 3) Ext = E->C_Name;
      E->C_Name = Ext;
      if (N == "import") E->Imported = true;
    } else if (N == "elaborate" || N == "elaborate_all") {
      for (const Token &A : Args) {
        bool Found = false;
        if (S)
          for (With_Clause &W : S->Withs)
            if (W.Unit == A.Lower && !W.Implicit) {
              (N == "elaborate" ? W.Elaborate : W.Elaborate_All) = true;
              Found = true;
            }
        if (!Found) Error(A, "argument of pragma " + Name_Tok.Text + " must be a withed unit");
      }
    } else if (N == "ada_83" || N == "ada_95" || N == "ada_05" || N == "ada_2005" ||
               N == "ada_12" || N == "ada_2012" || N == "ada_2022" || N == "warnings" ||
               N == "inline" || N == "suppress" || N == "unsuppress" || N == "style_checks" ||
               N == "assertion_policy" || N == "source_file_name" ||
               N == "source_file_name_project" || N == "restrictions" || N == "discard_names" ||
               N == "unreferenced" || N == "convention" || N == "extensions_allowed" ||
               N == "wide_character_encoding" || N == "source_reference" || N == "volatile" ||
               N == "queuing_policy" || N == "locking_policy" || N == "task_dispatching_policy" ||
               N == "partition_elaboration_policy" || N == "normalize_scalars" ||
               N == "priority_specific_dispatching") {
      // no effect on the code this compiler generates (the partition
      // settings are read by Scan_Configuration_Pragmas)
    } else {
      Report_At(File, Name_Tok.Line, Name_Tok.Column,
                "warning: unrecognized pragma \"" + Name_Tok.Text + "\"");
    }
  }

  // --------------------------------------------------------- declarations
  Ty Type_Mark() {
    const Token At = Tok();
    const std::string N = Dotted_Name();
    // Natural and Positive become plain Int, so they mix freely with Integer in assignments,
    // parameters and profiles, and no range of their own is kept.
    if (N == "integer" || N == "natural" || N == "positive" || N == "standard.integer") return Ty::Int;
    if (N == "boolean" || N == "standard.boolean") return Ty::Bool;
    if (N == "string" || N == "standard.string") return Ty::Str;
    Error(At, "type \"" + At.Text + "\" is not supported by this compiler");
  }

  // One declarative item; Out receives code of subprogram bodies' locals.
  void Declaration(std::ostream *Local, std::ostream &Elab, bool &Has_Elab) {
    // Local is null for a package's declarations and receives the C declarations of locals inside
    // a subprogram body. Elab and Has_Elab collect the initial values that are not written as C
    // initializers of globals.
    const Token At = Tok();
    if (Accept("pragma")) {
      Skip_Pragma(At);
      return;
    }
    if (Accept("use")) {
      Use_Clause(At);
      return;
    }
    if (At.Is("procedure") || At.Is("function") || At.Is("overriding") ||
        (At.Is("not") && Tok(1).Is("overriding"))) {
      Subprogram(Local != nullptr);
      return;
    }
    if (At.Is("package")) Error(At, "nested packages are not supported by this compiler");
    if (At.Is("type") || At.Is("subtype")) Error(At, "type declarations are not supported by this compiler");
    if (At.Is("generic")) Error(At, "generic units are not supported by this compiler");
    if (At.Is("task") || At.Is("protected")) Error(At, "tasking is not supported by this compiler");
    if (At.Is("for")) Error(At, "representation clauses are not supported by this compiler");
    if (At.Kind != Tok::Identifier) Error(At, "declaration expected");
    std::vector<Token> Names;
    Names.push_back(Tok());
    Identifier();
    while (Accept(",")) {
      Names.push_back(Tok());
      Identifier();
    }
    Expect(":");
    const bool Is_Constant = Accept("constant");
    if (Tok().Is("exception")) Error(Tok(), "exceptions are not supported by this compiler");
    if (Tok().Is("array")) Error(Tok(), "array types are not supported by this compiler");
    const Ty Type = Type_Mark();
    if (Tok().Is("range")) Error(Tok(), "range constraints are not supported by this compiler");
    if (Tok().Is("renames")) Error(Tok(), "renamings are not supported by this compiler");
    Value Init;
    bool Has_Init = false;
    if (Accept(":=")) {
      // The initial value is parsed before the names are entered, so X : Integer := X refers to an
      // outer X. Its text is repeated for each name below: A, B : Integer := F calls F twice.
      Init = Expression();
      Has_Init = true;
      if (Init.T != Type)
        Error(At, std::string("expected type ") + Type_Name(Type) + ", found type " + Type_Name(Init.T));
    } else if (Is_Constant) {
      Error(Tok(), "constant declaration requires an initialization expression");
    }
    Expect(";");
    for (const Token &N : Names) {
      // Only the innermost scope is checked, so an outer name may be hidden. Parameters share the
      // scope of the subprogram's locals, so a local with a parameter's name is refused.
      if (C.Scopes.back().Names.count(N.Lower))
        Error(N, "\"" + N.Text + "\" conflicts with declaration in the same declarative part");
      Entity *E = C.New_Entity();
      E->K = Is_Constant ? Entity::Constant : Entity::Object;
      E->Name = N.Lower;
      E->Type = Type;
      E->Level = C.Level;
      E->Static = Is_Constant && Has_Init && Init.Static && Type != Ty::Str;
      E->Value = Init.V;
      E->Foreign = !Emit;
      if (C.Level == 0) {
        E->Full = Unit_Entity->Full + "." + E->Name;
        // Count in package P.Q becomes p__q__count, a name that other compilations rebuild from
        // the Ada names alone.
        E->C_Name = Prefix + "__" + E->Name;
        if (Unit_Entity) Unit_Entity->Decls[E->Name] = E;
      } else {
        // The number keeps locals of the same name apart and turns a name that is a C keyword,
        // such as double, into a usable one like double_3.
        E->C_Name = E->Name + "_" + std::to_string(++C.Temp_Counter);
      }
      C.Declare(E, N, File_Index, Type == Ty::Int ? 'i' : Type == Ty::Bool ? 'b' : 's');
      if (!Emit) continue;
      if (C.Level > 0) {
        *Local << "  " << C_Type(Type) << ' ' << E->C_Name;
        if (Has_Init) *Local << " = " << Init.C;
        *Local << ";\n";
      } else {
        // A C global needs a constant initializer. Static numbers qualify, and so does a plain
        // string literal, recognized by the opening that C_String writes. A parenthesized literal
        // has one more parenthesis in front and is assigned in the elaboration code instead.
        const bool Static_Init = Has_Init && (Init.Static || Init.C.rfind("((ruz_str){", 0) == 0);
        C.Globals << (C.In_Spec ? "" : "static ") << C_Type(Type) << ' ' << E->C_Name;
        // The compound literal is reduced to its brace list. For ((ruz_str){"ab", 2}), 20
        // characters long, substr(10, 9) drops the 10 characters before the brace and the closing
        // parenthesis, leaving {"ab", 2}.
        if (Static_Init) C.Globals << " = " << (Type == Ty::Str ? Init.C.substr(10, Init.C.size() - 11) : std::to_string(Init.V));
        C.Globals << ";\n";
        if (Has_Init && !Static_Init) {
          // Assigned when the unit is elaborated, in the order of the declarations, as a later
          // value may depend on an earlier one. For this the C object is not const, even for an
          // Ada constant.
          Elab << "  " << E->C_Name << " = " << Init.C << ";\n";
          Has_Elab = true;
        }
      }
    }
  }

  void Use_Clause(const Token &At) {
    if (Accept("type")) Error(At, "use type clauses are not supported by this compiler");
    do {
      const Token N = Tok();
      Token Last;
      Entity *E = Name(Last);
      if (E->K != Entity::Package) Error(N, "\"" + N.Text + "\" is not a package");
      C.Used.push_back(E);
    } while (Accept(","));
    Expect(";");
  }

  // A parsed subprogram heading. Param_Names, Param_Toks and Params run in parallel, one entry for
  // each parameter even when several share a type mark.
  struct Profile {
    bool Is_Function = false;
    std::string Name;
    Token Name_Tok;
    std::vector<std::string> Param_Names;
    std::vector<Token> Param_Toks;
    std::vector<Ty> Params;
    Ty Result = Ty::None;
  };

  Profile Subprogram_Spec() {
    Profile Pr;
    Accept("not");
    Accept("overriding");
    Pr.Is_Function = Tok().Is("function");
    ++P;
    Pr.Name_Tok = Tok();
    if (Tok().Kind == Tok::String) Error(Tok(), "operator functions are not supported by this compiler");
    Pr.Name = Identifier();
    if (Tok().Is(".")) {
      ++P;
      // A child library unit gives its full name, such as "p.go", while Name_Tok moves to the last
      // part, Go, for messages and cross-references.
      Pr.Name += "." + Dotted_Name();
      Pr.Name_Tok = T[static_cast<std::size_t>(P - 1)];
    }
    if (Accept("(")) {
      do {
        std::vector<Token> Names{Tok()};
        Identifier();
        while (Accept(",")) {
          Names.push_back(Tok());
          Identifier();
        }
        Expect(":");
        if (Tok().Is("out") || (Tok().Is("in") && Tok(1).Is("out")))
          Error(Tok(), "out parameters are not supported by this compiler");
        Accept("in");
        if (Tok().Is("access")) Error(Tok(), "access parameters are not supported by this compiler");
        const Ty Type = Type_Mark();
        if (Tok().Is(":=")) Error(Tok(), "default parameters are not supported by this compiler");
        for (const Token &N : Names) {
          Pr.Param_Names.push_back(N.Lower);
          Pr.Param_Toks.push_back(N);
          Pr.Params.push_back(Type);
        }
      } while (Accept(";"));
      Expect(")");
    }
    if (Pr.Is_Function) {
      Expect("return");
      Pr.Result = Type_Mark();
      // String results are let through only when the compilation is marked as predefined; the test
      // applies to withed specs as well, since they share C.
      if (Pr.Result == Ty::Str && !C.Predefined)
        Error(Pr.Name_Tok, "functions returning String are not supported by this compiler");
    }
    return Pr;
  }

  // With an empty Param_C this gives a prototype, such as "int p__f(int, ruz_str)". Otherwise
  // Param_C must have a name for each parameter, and the text heads a definition.
  std::string C_Profile(const std::string &Name, const Profile &Pr, const std::vector<std::string> &Param_C) {
    std::string R = std::string(C_Type(Pr.Result)) + " " + Name + "(";
    for (std::size_t J = 0; J < Pr.Params.size(); ++J)
      R += (J ? ", " : "") + std::string(C_Type(Pr.Params[J])) +
           (Param_C.empty() ? "" : " " + Param_C[J]);
    if (Pr.Params.empty()) R += "void";
    return R + ")";
  }

  // A subprogram declaration, body or stub in a declarative part.
  void Subprogram(bool Nested) {
    Profile Pr = Subprogram_Spec();
    if (Pr.Name.find('.') != std::string::npos) Error(Pr.Name_Tok, "unexpected dotted name");
    Entity *E = nullptr;
    // An earlier declaration is looked for in the current scope. While a package body is
    // translated, the spec's names lie in the scope outside it, so they are also sought in the
    // unit's Decls; finding one there makes this the body of the spec's subprogram.
    auto Existing = C.Scopes.back().Names.find(Pr.Name);
    if (Existing != C.Scopes.back().Names.end()) E = Existing->second;
    if (!E && C.Level == 0 && !C.In_Spec && Unit_Entity) {
      auto F = Unit_Entity->Decls.find(Pr.Name);
      if (F != Unit_Entity->Decls.end()) E = F->second;
    }
    // A second occurrence must agree in kind, parameter types and result; parameter names are not
    // compared. Overloading within a scope is therefore refused as a conflict.
    if (E && !((E->K == Entity::Proc || E->K == Entity::Func) && E->Params == Pr.Params &&
               (E->K == Entity::Func) == Pr.Is_Function && E->Type == (Pr.Is_Function ? Pr.Result : Ty::Int)))
      Error(Pr.Name_Tok, "\"" + Pr.Name_Tok.Text + "\" conflicts with an earlier declaration");
    const bool New = E == nullptr;
    if (New) {
      E = C.New_Entity();
      E->K = Pr.Is_Function ? Entity::Func : Entity::Proc;
      E->Name = Pr.Name;
      E->Type = Pr.Is_Function ? Pr.Result : Ty::Int;
      E->Params = Pr.Params;
      E->Level = C.Level;
      E->Foreign = !Emit;
      if (Nested) E->C_Name = Sub_Prefix + "__" + Pr.Name + "_" + std::to_string(++C.Temp_Counter);
      else E->C_Name = Prefix + "__" + Pr.Name;
      if (C.Level == 0 && Unit_Entity) {
        E->Full = Unit_Entity->Full + "." + Pr.Name;
        Unit_Entity->Decls[Pr.Name] = E;
      }
      C.Declare(E, Pr.Name_Tok, File_Index, Pr.Is_Function ? 'V' : 'U');
    } else {
      C.Reference(E, Pr.Name_Tok, File_Index, 'b');
    }
    if (Accept(";")) {
      if (!New) Error(Pr.Name_Tok, "\"" + Pr.Name_Tok.Text + "\" is declared twice");
      if (Emit) Pending_Protos.push_back(E);
      return;
    }
    Expect("is");
    if (Accept("separate")) {
      Expect(";");
      if (!Emit) return;
      if (C.Level > 0) Error(Pr.Name_Tok, "subunits of subprograms are not supported by this compiler");
      Separate_Body(E, Pr);
      return;
    }
    if (Tok().Is("new")) Error(Tok(), "generic instantiations are not supported by this compiler");
    if (Tok().Is("abstract") || Tok().Is("null") || Tok().Is("("))
      Error(Tok(), "this form of subprogram body is not supported by this compiler");
    if (C.In_Spec) Error(Pr.Name_Tok, "subprogram body not allowed in a package spec");
    Subprogram_Body(E, Pr, Nested);
  }

  std::vector<Entity *> Pending_Protos;

  // The body of E, whose "is" has just been read.
  void Subprogram_Body(Entity *E, const Profile &Pr, bool Nested) {
    if (E->Has_Body) Error(Pr.Name_Tok, "duplicate body for \"" + Pr.Name_Tok.Text + "\"");
    E->Has_Body = true;
    // Nested bodies come back here through Declaration, so the state of the enclosing body is
    // saved and put back at the end. An Error skips the restoring, as Failure ends the whole
    // translation.
    const Ty Saved_Result = Result_Type;
    const std::string Saved_Prefix = Sub_Prefix;
    Result_Type = Pr.Result;
    Sub_Prefix = E->C_Name;
    ++C.Level;
    Scope S;
    S.Level = C.Level;
    C.Scopes.push_back(S);
    std::vector<std::string> Param_C;
    for (std::size_t J = 0; J < Pr.Params.size(); ++J) {
      Entity *A = C.New_Entity();
      // Parameters are constants, which makes Statement refuse assignments to them, as Ada does
      // for mode in.
      A->K = Entity::Constant;
      A->Name = Pr.Param_Names[J];
      A->Type = Pr.Params[J];
      A->Level = C.Level;
      A->C_Name = "p_" + A->Name;
      Param_C.push_back(A->C_Name);
      C.Declare(A, Pr.Param_Toks[J], File_Index,
                A->Type == Ty::Int ? 'i' : A->Type == Ty::Bool ? 'b' : 's');
    }
    // Each body gathers its text in its own streams and appends a finished function to Funcs. A
    // nested subprogram is thus written out before the one around it, and C functions do not end
    // up inside each other.
    std::ostringstream Locals, Body;
    bool Dummy = false;
    std::ostringstream No_Elab;
    while (!Tok().Is("begin")) {
      if (Tok().Kind == Tok::End_Of_File) Error(Tok(), "\"begin\" expected");
      Declaration(&Locals, No_Elab, Dummy);
    }
    Expect("begin");
    Statements(Body, 2, {"end", "exception"});
    if (Tok().Is("exception")) Error(Tok(), "exception handlers are not supported by this compiler");
    Expect("end");
    if (Tok().Kind == Tok::Identifier) {
      // A child unit may repeat its full name ("end P.Go;").
      const Token N = Tok();
      const std::string Designator = Dotted_Name();
      // Accepts the full name or its last part. For a name without a dot, rfind gives npos and
      // npos + 1 wraps to 0, so the substring is the whole name.
      if (Designator != Pr.Name && Designator != Pr.Name.substr(Pr.Name.rfind('.') + 1))
        Error(N, "\"end " + Pr.Name_Tok.Text + ";\" expected");
    }
    Expect(";");
    C.Scopes.pop_back();
    --C.Level;
    Result_Type = Saved_Result;
    Sub_Prefix = Saved_Prefix;
    if (!Emit) return;
    // External linkage goes to library units and to subprograms declared in the spec. The others
    // cannot be named from another unit and become static, which has to agree with the prototype
    // that Flush_Protos writes.
    const bool Is_Static = Nested || (!E->Is_Library_Unit && !Declared_In_Spec(E));
    C.Protos << (Is_Static ? "static " : "") << C_Profile(E->C_Name, Pr, {}) << ";\n";
    C.Funcs << (Is_Static ? "static " : "") << C_Profile(E->C_Name, Pr, Param_C) << " {\n"
            << Locals.str() << Body.str();
    // A C function that reaches its end without returning gives no usable value, so a default
    // return follows the translated statements.
    if (Pr.Result != Ty::None) C.Funcs << "  return " << (Pr.Result == Ty::Str ? "__ruz_empty()" : "0") << ";\n";
    C.Funcs << "}\n\n";
  }

  bool Declared_In_Spec(Entity *E) { return C.Spec_Entities.count(E) != 0; }

  void Separate_Body(Entity *E, const Profile &Pr);

  // Prototypes of the subprograms declared so far.
  void Flush_Protos() {
    for (Entity *E : Pending_Protos) {
      Profile Pr;
      Pr.Params = E->Params;
      Pr.Result = E->K == Entity::Func ? E->Type : Ty::None;
      if (E->Imported)
        C.Protos << "extern " << C_Profile(E->C_Name, Pr, {}) << ";\n";
      else
        C.Protos << (C.In_Spec || E->Is_Library_Unit ? "" : "static ") << C_Profile(E->C_Name, Pr, {}) << ";\n";
      if (C.In_Spec) C.Spec_Entities.insert(E);
    }
    Pending_Protos.clear();
  }
};

// A source file read into tokens and units.
struct Loaded_File {
  std::string Text;
  std::vector<Token> Tokens;
  File_Structure Structure;
};

// Reads a file and splits it into tokens and units. Shown is the name used in messages. On false,
// the problems have been reported and counted, so callers stop without another message. On true,
// pointers to the items in F are valid as long as F is.
bool Load_File(const std::string &Path, Loaded_File &F, int &Errors, const std::string &Shown) {
  const Source_Text *Read = Read_Source(Path);
  if (Read == nullptr) {
    Report(Shown + ": cannot read file");
    ++Errors;
    return false;
  }
  F.Text = Read->Text;
  std::vector<Lex_Error> Lex;
  F.Tokens = Tokenize(F.Text, Lex);
  F.Structure = Find_Units(F.Tokens, Lex);
  for (const Lex_Error &E : Lex) Report_At(Shown, E.Line, E.Column, E.Message);
  Errors += static_cast<int>(Lex.size());
  return Lex.empty();
}

std::string Simple_Name(const std::string &Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Translates one library unit (spec, body or library subprogram) whose
// tokens start at the parser's position.
class Library_Unit_Parser : public Unit_Parser {
 public:
  using Unit_Parser::Unit_Parser;
  const File_Item *Item = nullptr;

  void Context_Clause(Unit_Summary &S) {
    while (true) {
      const Token At = Tok();
      if (At.Is("with") || At.Is("limited") || (At.Is("private") && Tok(1).Is("with"))) {
        const bool Limited = Accept("limited");
        const bool Private = Accept("private");
        Expect("with");
        do {
          const Token N = Tok();
          const std::string Name = Dotted_Name();
          With_Clause W;
          W.Unit = Name;
          W.Limited = Limited;
          W.Private = Private;
          S.Withs.push_back(W);
          // A limited with is recorded without reading the unit, so it can name a unit that
          // depends on this one; its declarations stay unknown here.
          if (!Limited) {
            C.Load_Unit(Name, N, *this);
            C.Withed.insert(Name);
            // The parents of a withed unit are withed too.
            for (std::size_t Dot = Name.find('.'); Dot != std::string::npos; Dot = Name.find('.', Dot + 1)) {
              With_Clause Parent;
              Parent.Unit = Name.substr(0, Dot);
              Parent.Implicit = true;
              // For "with A.B.C" the implicit clauses are A and A.B. The unit's own name is left
              // out, as when a parent's body withs its child.
              if (Parent.Unit != S.Name) S.Withs.push_back(Parent);
            }
          }
        } while (Accept(","));
        Expect(";");
      } else if (At.Is("use")) {
        ++P;
        Use_Clause(At);
      } else if (At.Is("pragma")) {
        ++P;
        Skip_Pragma(At);
      } else {
        return;
      }
    }
  }

  void Package_Part(Unit_Summary &S, bool Body) {
    std::ostringstream &Elab = Body ? C.Elab_Body : C.Elab_Spec;
    bool Has_Elab = false;
    while (!Tok().Is("end") && !Tok().Is("begin") && !Tok().Is("private")) {
      if (Tok().Kind == Tok::End_Of_File) Error(Tok(), "\"end\" expected");
      Declaration(nullptr, Elab, Has_Elab);
    }
    if (!Body && Accept("private")) {
      while (!Tok().Is("end")) {
        if (Tok().Kind == Tok::End_Of_File) Error(Tok(), "\"end\" expected");
        Declaration(nullptr, Elab, Has_Elab);
      }
    }
    Flush_Protos();
    if (Body && Accept("begin")) {
      Statements(Elab, 2, {"end", "exception"});
      if (Tok().Is("exception")) Error(Tok(), "exception handlers are not supported by this compiler");
      Has_Elab = true;
    } else if (Tok().Is("begin")) {
      Error(Tok(), "statements not allowed in a package spec");
    }
    Expect("end");
    if (Tok().Kind == Tok::Identifier) {
      const Token N = Tok();
      if (Dotted_Name() != Unit_Entity->Full) Error(N, "\"end " + Unit_Entity->Full + ";\" expected");
    }
    Expect(";");
    S.Has_Elab_Code = Has_Elab;
  }

  // The unit itself, after its context clause.
  void Unit(Unit_Summary &S, bool Is_Body) {
    Accept("private");
    const Token Head = Tok();
    if (Head.Is("generic")) Error(Head, "generic units are not supported by this compiler");
    if (Head.Is("package")) {
      ++P;
      S.Is_Package = true;
      if (Is_Body) Expect("body");
      Token N = Tok();
      const std::string Name = Dotted_Name();
      if (Name != S.Name) Error(N, "unit name does not match");
      N = T[static_cast<std::size_t>(P - 1)]; // the unit's simple name
      if (Tok().Is("renames")) Error(Tok(), "renamings are not supported by this compiler");
      Expect("is");
      if (Tok().Is("new")) Error(Tok(), "generic instantiations are not supported by this compiler");
      if (Tok().Is("separate")) Error(Tok(), "package body stubs are not supported by this compiler");
      // When a body follows its spec, the spec's entity is found here and reused, and this
      // occurrence is recorded as its body. Otherwise the entity is registered before the
      // declarations are read, so the unit can name itself.
      Entity *E = C.Library.count(Name) ? C.Library[Name] : nullptr;
      if (!E) {
        E = C.New_Entity();
        E->K = Entity::Package;
        E->Name = Name.substr(Name.rfind('.') == std::string::npos ? 0 : Name.rfind('.') + 1);
        E->Full = Name;
        E->Is_Library_Unit = true;
        E->Foreign = !Emit;
        C.Library[Name] = E;
        C.Declare(E, N, File_Index, 'K');
      } else {
        C.Reference(E, N, File_Index, 'b');
      }
      Unit_Entity = E;
      Prefix = Mangle(Name);
      // Package System is the target's description, read by the tools
      // line by line; its declarations are outside the subset.
      if (Name == "system" && Item && Item->Last >= 2) P = Item->Last - 2;
      // Own holds a copy of what the spec declared (empty while the spec itself is read), and
      // Inner takes the new declarations. Decls is updated as well, but Own is a copy and does not
      // follow it.
      Scope Own;
      Own.Names = E->Decls;
      C.Scopes.push_back(Own);
      Scope Inner;
      C.Scopes.push_back(Inner);
      Package_Part(S, Is_Body);
      C.Scopes.pop_back();
      C.Scopes.pop_back();
      if (Is_Body && Emit)
        for (Entity *D : C.Spec_Entities)
          if ((D->K == Entity::Proc || D->K == Entity::Func) && !D->Has_Body && !D->Imported)
            Error(N, "missing body for \"" + D->Name + "\" declared in the spec");
      return;
    }
    if (!(Head.Is("procedure") || Head.Is("function")))
      Error(Head, "compilation unit expected");
    S.Is_Package = false;
    Profile Pr = Subprogram_Spec();
    if (Pr.Name != S.Name) Error(Pr.Name_Tok, "unit name does not match");
    Entity *E = C.Library.count(Pr.Name) ? C.Library[Pr.Name] : nullptr;
    if (E && !(E->Params == Pr.Params && (E->K == Entity::Func) == Pr.Is_Function))
      Error(Pr.Name_Tok, "body does not conform to the spec of \"" + Pr.Name_Tok.Text + "\"");
    if (!E) {
      E = C.New_Entity();
      E->K = Pr.Is_Function ? Entity::Func : Entity::Proc;
      E->Name = Pr.Name.substr(Pr.Name.rfind('.') == std::string::npos ? 0 : Pr.Name.rfind('.') + 1);
      E->Full = Pr.Name;
      E->Type = Pr.Is_Function ? Pr.Result : Ty::Int;
      E->Params = Pr.Params;
      // The prefix sets library subprograms apart from names inside packages: library procedure
      // P.Go becomes _ada_p__go, while Go declared in package P is p__go.
      E->C_Name = "_ada_" + Mangle(Pr.Name);
      E->Is_Library_Unit = true;
      E->Foreign = !Emit;
      C.Library[Pr.Name] = E;
      C.Declare(E, Pr.Name_Tok, File_Index, Pr.Is_Function ? 'V' : 'U');
    }
    Unit_Entity = E;
    Prefix = E->C_Name;
    if (!Is_Body) {
      Expect(";");
      if (Emit) {
        Pending_Protos.push_back(E);
        Flush_Protos();
      }
      return;
    }
    Expect("is");
    if (Tok().Is("new")) Error(Tok(), "generic instantiations are not supported by this compiler");
    Subprogram_Body(E, Pr, false);
    // Marks a unit that can serve as the main program: a procedure without parameters ('P') or a
    // function without parameters that returns Integer ('F').
    if (Pr.Params.empty() && (!Pr.Is_Function || Pr.Result == Ty::Int))
      S.Main = Pr.Is_Function ? 'F' : 'P';
  }
};

} // namespace

// Reads the declarations of a library unit that a compiled unit names.
Entity *Context::Load_Unit(const std::string &Name, const Token &At, Parser &From) {
  auto Found = Library.find(Name);
  if (Found != Library.end()) return Found->second;
  if (Loading.count(Name)) From.Error(At, "circular unit dependency on \"" + Name + "\"");
  const std::size_t Dot = Name.rfind('.');
  // Parents come first: loading "a.b.c" loads "a.b", which loads "a". The scopes below depend on
  // this, as they take the parents' Decls from Library.
  if (Dot != std::string::npos) Load_Unit(Name.substr(0, Dot), At, From);
  bool Body_Only = false;
  std::optional<std::string> Path = Lookup.Find(Name + "%s", false);
  if (!Path) {
    Path = Lookup.Find(Name + "%b", false);
    Body_Only = Path.has_value();
  }
  if (!Path) From.Error(At, "file \"" + Default_File_Name(Name, false, 0) + "\" not found");
  Loaded_File F;
  if (!Load_File(*Path, F, Errors, Simple_Name(*Path))) throw Failure{};
  const File_Item *Item = nullptr;
  for (const File_Item &I : F.Structure.Items)
    if (!I.Is_Config && I.Name == Name && I.Is_Body == Body_Only) Item = &I;
  if (!Item) From.Error(At, "\"" + Simple_Name(*Path) + "\" does not hold the " +
                                 (Body_Only ? "body" : "spec") + " of \"" + Name + "\"");
  const int Index = Add_Source(*Path, Name + (Body_Only ? "%b" : "%s"));
  // The unit is read in an environment of its own.
  Loading.insert(Name);
  // The importing unit's scopes, use clauses and withed names must not be visible in the unit read
  // here. They are moved out and put back after it; on a Failure they are not, as the translation
  // ends.
  auto Saved_Scopes = std::move(Scopes);
  auto Saved_Used = std::move(Used);
  auto Saved_Withed = std::move(Withed);
  const std::string Saved_Unit = Current_Unit;
  Unit_Summary *Saved_Summary = Summary;
  const bool Saved_In_Spec = In_Spec;
  const int Saved_Level = Level;
  Scopes.clear();
  Used.clear();
  Withed.clear();
  Current_Unit = Name;
  Level = 0;
  In_Spec = true;
  Unit_Summary Ignored;
  Ignored.Name = Name;
  Summary = &Ignored;
  Library_Unit_Parser Sub(*this, *Path, Simple_Name(*Path), Index, F.Tokens);
  Sub.Emit = false;
  Sub.P = Item->First;
  Sub.Item = Item;
  Scopes.emplace_back();
  Sub.Context_Clause(Ignored);
  // The parents' declarations are visible in a child.
  for (std::size_t D = Name.find('.'); D != std::string::npos; D = Name.find('.', D + 1)) {
    Scope Parent;
    Parent.Names = Library[Name.substr(0, D)]->Decls;
    Scopes.push_back(Parent);
  }
  Sub.Unit(Ignored, Body_Only);
  Scopes = std::move(Saved_Scopes);
  Used = std::move(Saved_Used);
  Withed = std::move(Saved_Withed);
  Current_Unit = Saved_Unit;
  Summary = Saved_Summary;
  In_Spec = Saved_In_Spec;
  Level = Saved_Level;
  Loading.erase(Name);
  return Library[Name];
}

// Translates the subunit in the scopes current at the stub, so it sees the parent's declarations
// up to that point and no later ones. Entity, prefix and C streams are the parent's, while
// cross-references carry the subunit's own file index.
void Unit_Parser::Separate_Body(Entity *E, const Profile &Pr) {
  const std::string Full = Unit_Entity->Full + "." + Pr.Name;
  std::optional<std::string> Path = C.Lookup.Find(Full, true);
  if (!Path) Error(Pr.Name_Tok, "subunit \"" + Full + "\" not found");
  Loaded_File F;
  if (!Load_File(*Path, F, C.Errors, Simple_Name(*Path))) throw Failure{};
  const File_Item *Item = nullptr;
  for (const File_Item &I : F.Structure.Items)
    if (I.Is_Subunit && I.Name == Full) Item = &I;
  if (!Item) Error(Pr.Name_Tok, "\"" + Simple_Name(*Path) + "\" does not hold the subunit \"" + Full + "\"");
  const int Index = C.Add_Source(*Path, Full);
  Library_Unit_Parser Sub(C, *Path, Simple_Name(*Path), Index, F.Tokens);
  Sub.Emit = Emit;
  Sub.Unit_Entity = Unit_Entity;
  Sub.Prefix = Prefix;
  Sub.P = Item->First;
  // The subunit's with clauses are added to the parent unit's summary, because its code becomes
  // part of the parent's C file.
  if (C.Summary) Sub.Context_Clause(*C.Summary);
  // Reading resumes at the subprogram heading, past the clause that names the parent.
  Sub.P = Item->Header;
  const Token Head = Sub.Tok();
  if (!(Head.Is("procedure") || Head.Is("function")))
    Sub.Error(Head, "subunits other than subprogram bodies are not supported by this compiler");
  Profile Pr2 = Sub.Subprogram_Spec();
  if (Pr2.Name != Pr.Name || Pr2.Params != Pr.Params || Pr2.Result != Pr.Result)
    Sub.Error(Pr2.Name_Tok, "subunit does not conform to its stub");
  Sub.Expect("is");
  Sub.Subprogram_Body(E, Pr2, false);
}

void Scan_Configuration_Pragmas(const std::vector<Token> &Toks, int First, int Last,
                                Partition_Settings &S, std::vector<Lex_Error> &Errors) {
  if (Toks.empty()) return;
  Last = std::min<int>(Last, static_cast<int>(Toks.size()) - 1);
  auto Bad = [&](const Token &At, const std::string &Message) {
    Errors.push_back(Lex_Error{At.Line, At.Column, Message});
  };
  for (int J = First; J <= Last; ++J) {
    if (!Toks[static_cast<std::size_t>(J)].Is("pragma") || J + 1 > Last) continue;
    const Token &Name = Toks[static_cast<std::size_t>(J + 1)];
    if (Name.Kind != Tok::Identifier) continue;
    // The arguments: the tokens between the parentheses, split at commas.
    std::vector<std::vector<const Token *>> Args;
    int K = J + 2;
    if (K <= Last && Toks[static_cast<std::size_t>(K)].Is("(")) {
      // An open parenthesis starts one argument at once, so "()" gives one empty argument, which
      // the argument checks below refuse. The pointers refer into Toks and last as long as it
      // does.
      Args.emplace_back();
      for (++K; K <= Last && !Toks[static_cast<std::size_t>(K)].Is(")"); ++K) {
        const Token &T = Toks[static_cast<std::size_t>(K)];
        if (T.Is(",")) Args.emplace_back();
        else Args.back().push_back(&T);
      }
    }
    const std::string &N = Name.Lower;
    // Takes exactly one argument of one token and stores the capital first letter of the policy,
    // such as 'F' for fifo_queuing. On a mistake Into keeps its value, which the last case below
    // relies on.
    auto Policy = [&](std::initializer_list<const char *> Names, char &Into) {
      if (Args.size() != 1 || Args[0].size() != 1) {
        Bad(Name, "pragma " + Name.Text + " needs one policy identifier");
        return;
      }
      const Token &A = *Args[0][0];
      for (const char *P : Names)
        if (A.Lower == P) {
          Into = static_cast<char>(std::toupper(static_cast<unsigned char>(P[0])));
          return;
        }
      Bad(A, "invalid policy \"" + A.Text + "\" for pragma " + Name.Text);
    };
    if (N == "queuing_policy") {
      Policy({"fifo_queuing", "priority_queuing"}, S.Queuing);
    } else if (N == "locking_policy") {
      Policy({"ceiling_locking", "inheritance_locking", "concurrent_readers_locking"}, S.Locking);
    } else if (N == "task_dispatching_policy") {
      Policy({"fifo_within_priorities", "round_robin_within_priorities", "edf_across_priorities",
              "non_preemptive_fifo_within_priorities"},
             S.Task_Dispatching);
    } else if (N == "partition_elaboration_policy") {
      Policy({"sequential", "concurrent"}, S.Partition_Elaboration);
    } else if (N == "normalize_scalars") {
      S.Normalize_Scalars = true;
    } else if (N == "restrictions") {
      for (const std::vector<const Token *> &A : Args) {
        if (A.empty() || A[0]->Kind != Tok::Identifier) {
          Bad(Name, "restriction identifier expected");
          continue;
        }
        const std::optional<Rident::Restriction_Id> R = Rident::Restriction_Id_Value(A[0]->Lower);
        if (A[0]->Lower == "no_dependence") {
          std::string Unit;
          // The unit name was split into tokens and is joined again. In No_Dependence =>
          // Ada.Text_IO the name starts at index 2, after the identifier and the arrow, and
          // joining from there gives "ada.text_io".
          for (std::size_t X = 2; X < A.size(); ++X) Unit += A[X]->Lower;
          if (A.size() < 3 || !A[1]->Is("=>") || Unit.empty()) Bad(*A[0], "unit name expected for No_Dependence");
          else S.No_Dependence.push_back(Unit);
        } else if (!R) {
          Bad(*A[0], "invalid restriction identifier \"" + A[0]->Text + "\"");
        } else if (Rident::All_Boolean_Restrictions.Contains(*R)) {
          // A restriction without a parameter is stored with -1; one with a parameter, such as
          // Max_Tasks => 3, is stored with its number.
          if (A.size() != 1) Bad(*A[0], "restriction \"" + A[0]->Text + "\" takes no value");
          else S.Restrictions.emplace_back(std::string(Rident::Image(*R)), -1);
        } else if (A.size() == 3 && A[1]->Is("=>") && A[2]->Kind == Tok::Integer && !A[2]->Too_Large) {
          S.Restrictions.emplace_back(std::string(Rident::Image(*R)), A[2]->Value);
        } else {
          Bad(*A[0], "restriction \"" + A[0]->Text + "\" needs a static integer value");
        }
      }
    } else if (N == "priority_specific_dispatching") {
      char P = ' ';
      // Policy insists on a single argument, so it is given the first of three; the priorities are
      // read from the saved copy.
      std::vector<std::vector<const Token *>> Saved = Args;
      if (Args.size() == 3) Args.resize(1);
      Policy({"fifo_within_priorities", "round_robin_within_priorities", "edf_across_priorities",
              "non_preemptive_fifo_within_priorities"},
             P);
      if (Saved.size() != 3 || Saved[1].size() != 1 || Saved[2].size() != 1 ||
          Saved[1][0]->Kind != Tok::Integer || Saved[2][0]->Kind != Tok::Integer ||
          Saved[1][0]->Too_Large || Saved[2][0]->Too_Large || Saved[1][0]->Value > Saved[2][0]->Value ||
          Saved[2][0]->Value > 255) {
        Bad(Name, "pragma Priority_Specific_Dispatching needs a policy and a range of priorities");
      } else if (P != ' ') {
        // Reached with a valid policy and a range such as 10 .. 20, that is with the low end not
        // above the high one and the high end at most 255. The line is kept for the compatibility
        // messages of Translate.
        S.Specific_Dispatching.push_back({P, Saved[1][0]->Value, Saved[2][0]->Value, Name.Line});
      }
    }
  }
}

namespace {

// Program unit pragmas written before a library unit, naming it
// ("pragma Pure (System);" before "package System is"): they apply to
// that unit as if written inside it.
void Apply_Program_Unit_Pragmas_Before(const std::vector<Token> &Toks,
                                       const std::vector<File_Item> &Items, const File_Item &It,
                                       Unit_Summary &S) {
  // It must be an element of Items, as it is found by its address. Only the item directly before
  // it counts, and only if it is a configuration item.
  const File_Item *Before = nullptr;
  for (const File_Item &I : Items) {
    if (&I == &It) break;
    Before = &I;
  }
  if (!Before || !Before->Is_Config) return;
  auto At = [&](int J) -> const Token & {
    return Toks[static_cast<std::size_t>(std::min<int>(J, static_cast<int>(Toks.size()) - 1))];
  };
  for (int J = Before->First; J <= Before->Last; ++J) {
    if (!At(J).Is("pragma") || At(J + 1).Kind != Tok::Identifier || !At(J + 2).Is("(")) continue;
    const std::string Name = At(J + 1).Lower;
    std::string Arg;
    int K = J + 3;
    for (; K <= Before->Last && !At(K).Is(")"); ++K) Arg += At(K).Lower;
    if (!At(K).Is(")") || Arg != It.Name) continue;
    if (Name == "pure") S.Pure = true;
    else if (Name == "preelaborate") S.Preelaborate = true;
    else if (Name == "elaborate_body") S.Elaborate_Body = true;
    else if (Name == "no_elaboration_code_all") S.No_Elaboration_Code_All = true;
  }
}

} // namespace

Translation Translate(const std::string &Path, int Unit_Index, const Source_Lookup &Lookup,
                      bool Predefined, bool Spec_Has_Body_Allowed, int &Errors,
                      const Partition_Settings &Settings) {
  // R.Ok is set to true in the last step alone; the early returns come after a message and a
  // raised error count.
  Translation R;
  R.Settings = Settings;
  Loaded_File F;
  const std::string Shown = Path;
  if (!Load_File(Path, F, Errors, Shown)) return R;
  std::vector<const File_Item *> Units;
  for (const File_Item &I : F.Structure.Items)
    if (!I.Is_Config) Units.push_back(&I);
  if (Units.empty()) {
    Report_At(Shown, 1, 1, "compilation unit expected");
    ++Errors;
    return R;
  }
  const File_Item *Item = nullptr;
  if (Unit_Index > 0) {
    if (static_cast<std::size_t>(Unit_Index) > Units.size()) {
      Report(Shown + ": no unit with index " + std::to_string(Unit_Index));
      ++Errors;
      return R;
    }
    Item = Units[static_cast<std::size_t>(Unit_Index - 1)];
  } else {
    if (Units.size() > 1) {
      const Token &At = F.Tokens[static_cast<std::size_t>(Units[1]->First)];
      Report_At(Shown, At.Line, At.Column, "end of file expected, file can have only one compilation unit");
      ++Errors;
      return R;
    }
    Item = Units[0];
  }
  if (Item->Is_Generic) {
    const Token &At = F.Tokens[static_cast<std::size_t>(Item->First)];
    Report_At(Shown, At.Line, At.Column, "generic units are not supported by this compiler");
    ++Errors;
    return R;
  }
  if (Item->Is_Subunit) {
    Report("cannot compile subunit \"" + Item->Name + "\" by itself, compile its parent \"" +
           Item->Parent + "\" instead");
    ++Errors;
    return R;
  }
  {
    std::vector<Lex_Error> Bad;
    for (const File_Item &I : F.Structure.Items) {
      if (&I == Item) break;
      if (I.Is_Config) Scan_Configuration_Pragmas(F.Tokens, I.First, I.Last, R.Settings, Bad);
    }
    Scan_Configuration_Pragmas(F.Tokens, Item->First, Item->Header - 1, R.Settings, Bad);
    // Priority specific dispatching goes with ceiling locking and no
    // task dispatching policy.
    const Partition_Settings &PS = R.Settings;
    if (!PS.Specific_Dispatching.empty() && PS.Task_Dispatching != ' ')
      Bad.push_back({PS.Specific_Dispatching[0].Line, 1,
                     "pragma Priority_Specific_Dispatching incompatible with pragma Task_Dispatching_Policy"});
    if (!PS.Specific_Dispatching.empty() && PS.Locking != ' ' && PS.Locking != 'C')
      Bad.push_back({PS.Specific_Dispatching[0].Line, 1,
                     "pragma Priority_Specific_Dispatching incompatible with pragma Locking_Policy"});
    for (const Lex_Error &E : Bad) Report_At(Shown, E.Line, E.Column, E.Message);
    if (!Bad.empty()) {
      Errors += static_cast<int>(Bad.size());
      return R;
    }
  }
  Context Cx(Lookup, Predefined, Errors);
  try {
    std::optional<std::string> Spec_Path;
    if (Item->Is_Body) {
      Spec_Path = Lookup.Find(Item->Name + "%s", false);
    } else if (!Spec_Has_Body_Allowed) {
      // A spec whose body exists gets no object of its own, since compiling the body covers both;
      // Spec_Has_Body_Allowed lifts this check.
      if (std::optional<std::string> Body = Lookup.Find(Item->Name + "%b", false)) {
        Report("cannot generate code for file " + Simple_Name(Path) + " (spec of \"" + Item->Name +
               "\", whose body is " + Simple_Name(*Body) + ")");
        ++Errors;
        return R;
      }
    }
    auto Translate_Part = [&](const std::string &File_Path, const std::vector<Token> &Toks,
                              const std::vector<File_Item> &Items, const File_Item &It, bool Body,
                              Unit_Summary &S) {
      S.Name = It.Name;
      Apply_Program_Unit_Pragmas_Before(Toks, Items, It, S);
      S.Is_Body = Body;
      S.File = Simple_Name(File_Path);
      const int Index = Cx.Add_Source(File_Path, It.Name + (Body ? "%b" : "%s"));
      Cx.Summary = &S;
      Cx.In_Spec = !Body;
      Cx.Current_Unit = It.Name;
      Library_Unit_Parser Pa(Cx, File_Path, Body ? Shown : Simple_Name(File_Path), Index, Toks);
      Pa.Emit = true;
      Pa.Item = &It;
      Pa.P = It.First;
      // Scopes and use clauses start afresh for each part, while Library, Withed, Spec_Entities
      // and the text streams carry over. That is how a body sees its spec's entities and the units
      // the spec withs.
      Cx.Scopes.clear();
      Cx.Used.clear();
      Cx.Scopes.emplace_back();
      // The parents of a child unit: withed implicitly, their
      // declarations visible.
      for (std::size_t D = It.Name.find('.'); D != std::string::npos; D = It.Name.find('.', D + 1)) {
        const std::string Parent = It.Name.substr(0, D);
        // Parents are loaded before the context clause is read, but their scopes are added only
        // after it, so a name in the context clause is not taken from a parent's declarations.
        Cx.Load_Unit(Parent, Toks[static_cast<std::size_t>(It.Header)], Pa);
        With_Clause W;
        W.Unit = Parent;
        W.Implicit = true;
        S.Withs.push_back(W);
      }
      Pa.Context_Clause(S);
      for (std::size_t D = It.Name.find('.'); D != std::string::npos; D = It.Name.find('.', D + 1)) {
        Scope Parent;
        Parent.Names = Cx.Library[It.Name.substr(0, D)]->Decls;
        Cx.Scopes.push_back(Parent);
      }
      Pa.Unit(S, Body);
      if (Pa.Tok().Kind != Tok::End_Of_File && Pa.P <= It.Last)
        Pa.Error(Pa.Tok(), "end of compilation unit expected");
    };
    Unit_Summary Spec, Body;
    Loaded_File SF;
    if (Item->Is_Body && Spec_Path) {
      if (!Load_File(*Spec_Path, SF, Errors, Simple_Name(*Spec_Path))) return R;
      const File_Item *Spec_Item = nullptr;
      for (const File_Item &I : SF.Structure.Items)
        if (!I.Is_Config && !I.Is_Body && I.Name == Item->Name) Spec_Item = &I;
      if (!Spec_Item) {
        Report(Simple_Name(*Spec_Path) + " does not hold the spec of \"" + Item->Name + "\"");
        ++Errors;
        return R;
      }
      // The spec goes first: it enters the unit in Library and lists in Spec_Entities what the
      // body must complete.
      Translate_Part(*Spec_Path, SF.Tokens, SF.Structure.Items, *Spec_Item, false, Spec);
    }
    if (Item->Is_Body && !Spec_Path && F.Tokens[static_cast<std::size_t>(Item->Header)].Is("package")) {
      const Token &At = F.Tokens[static_cast<std::size_t>(Item->Header)];
      Report_At(Shown, At.Line, At.Column,
                "spec of package body \"" + Item->Name + "\" not found (file \"" +
                    Default_File_Name(Item->Name, false, 0) + "\")");
      ++Errors;
      return R;
    }
    if (Item->Is_Body) {
      Translate_Part(Path, F.Tokens, F.Structure.Items, *Item, true, Body);
      R.Units.push_back(Body);
      if (Spec_Path) R.Units.push_back(Spec);
    } else {
      Translate_Part(Path, F.Tokens, F.Structure.Items, *Item, false, Spec);
      R.Units.push_back(Spec);
    }
  } catch (const Failure &) {
    return R;
  }
  if (Errors > 0) return R;

  // A unit must not with what a No_Dependence restriction of its
  // compilation forbids.
  for (const Unit_Summary &U : R.Units)
    for (const With_Clause &W : U.Withs)
      for (const std::string &Forbidden : R.Settings.No_Dependence)
        if (W.Unit == Forbidden && !W.Implicit) {
          Report(Simple_Name(Path) + ": violation of restriction \"No_Dependence => " + Forbidden + "\"");
          ++Errors;
        }
  if (Errors > 0) return R;

  // Unit attributes shared by spec and body.
  Unit_Summary &Last = R.Units.back();
  const bool No_Counter = Last.Pure || Last.Preelaborate || Last.No_Elaboration_Code_All;
  for (Unit_Summary &U : R.Units) {
    U.Has_Counter = !No_Counter;
    if (U.Is_Body) {
      U.Pure = Last.Pure;
      U.Preelaborate = Last.Preelaborate;
    }
  }
  const std::string Unit_C = Mangle(Item->Name);
  std::ostringstream Out;
  // The order is what C needs: the string type and the run-time functions, then externs, globals
  // and prototypes, then the functions, and the elaboration code last, as it may refer to what
  // comes before.
  Out << "/* Generated by the stand-in compiler from " << Simple_Name(Path) << ". */\n"
      << "typedef struct { const char *p; int n; } ruz_str;\n"
      << "extern ruz_str __ruz_concat(ruz_str, ruz_str);\n"
      << "extern ruz_str __ruz_image(int);\n"
      << "extern ruz_str __ruz_empty(void);\n"
      << "extern int __ruz_mod(int, int);\n"
      << "extern int __ruz_abs(int);\n"
      << "extern void __ruz_trace_elab(const char *);\n\n"
      << Cx.Externs.str() << '\n'
      << Cx.Globals.str() << '\n'
      << Cx.Protos.str() << '\n'
      << Cx.Funcs.str();
  if (!No_Counter) Out << "short " << Unit_C << "_E = 0;\n";
  for (const Unit_Summary &U : R.Units) {
    if (!U.Has_Elab_Code) continue;
    // Unit A.B gets a__b___elabs for its spec and a__b___elabb for its body, each starting with a
    // call that traces the elaboration. A part without elaboration code has no function.
    Out << "void " << Unit_C << (U.Is_Body ? "___elabb" : "___elabs") << "(void) {\n"
        << "  __ruz_trace_elab(\"" << U.Name << (U.Is_Body ? " (body)" : " (spec)") << "\");\n"
        << (U.Is_Body ? Cx.Elab_Body.str() : Cx.Elab_Spec.str()) << "}\n";
  }
  R.C_Text = Out.str();
  R.Sources = Cx.Sources;
  R.Xrefs = Cx.Xrefs;
  R.Ok = true;
  return R;
}

} // namespace Ruz
