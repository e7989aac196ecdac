// The bound main program ("b~" files) that the binder writes, translated
// to C by a strict reader of exactly the line shapes the binder produces:
// any other line is a loud failure, so that compiling the bound program
// also checks the binder's output.

#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "core/namet.hpp"
#include "driver.hpp"
#include "translate.hpp"
#include "paths/ali.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "sources.hpp"
#include "temporaries.hpp"

namespace Ruz {

std::string Ali_Text_For_Bound(const Options &O, const std::string &Unit, const std::string &File,
                               const std::string &Path);

namespace {

// Carries a translation failure out of the translator. Compile_Bound_Body catches it, puts the
// file name in front and returns status 1.
struct Bound_Error {
  std::string Message;
};

// An Ada string literal with doubled quotes and ["hh"] brackets, decoded.
std::string Decode_Literal(const std::string &Lit) {
  std::string R;
  // The bounds leave out the enclosing quotes, so the literal "" decodes to an empty string.
  for (std::size_t J = 1; J + 1 < Lit.size(); ++J) {
    // Two quotes stand for one: "a""b" decodes to a"b. The extra step skips the second of the
    // pair.
    if (Lit[J] == '"' && Lit[J + 1] == '"') {
      R += '"';
      // A bracket form takes six characters, from [ to ], with the two hex digits at offsets 2 and
      // 3. ["0a"] becomes the single byte 10; the index moves on by 5 and the loop adds the sixth.
      ++J;
    } else if (Lit[J] == '[' && J + 5 < Lit.size() && Lit[J + 1] == '"' && Lit[J + 4] == '"' &&
               Lit[J + 5] == ']') {
      R += static_cast<char>(std::stoi(Lit.substr(J + 2, 2), nullptr, 16));
      J += 5;
    } else {
      R += Lit[J];
    }
  }
  return R;
}

struct Declared {
  std::string Kind; // "var", "proc", "func"
  std::string C_Type;
  std::string Params; // C parameter list of a subprogram
  std::string Link;   // link name once imported
};

// Translates line by line and keeps its place in the fields between calls. The caller must feed
// the whole spec to Spec_Line, call End_Of_Spec once, and then feed the body to Body_Line, because
// the body is checked against the routine names settled by the spec.
class Bound_Translator {
 public:
  // Top collects file-scope declarations and Out the function bodies. They are separate because an
  // import is often met inside a routine whose C text has already begun; the final text puts Top
  // first, so declarations precede their uses.
  std::ostringstream Top, Out;
  // One flat map for the whole program, without scopes. Declaring a name again in another routine
  // replaces its entry, and with it the link name used from there on.
  std::map<std::string, Declared> Names;
  std::string Pending_Name; // declared, waiting for its pragma Import
  std::map<std::string, std::string> Versions;
  std::string Package;
  std::string Main_Name = "main";
  bool Main_Is_Function = true;
  bool Main_Has_Args = true;
  // The subprograms the spec declares, in order: the initial routine, the
  // final routine (unless finalization is restricted) and, when a main
  // program is bound, the main function last.
  std::vector<std::string> Spec_Subprograms;
  bool Main_Bound = false; // the spec names the main program
  std::string Init_Name = "adainit";
  std::string Final_Name = "adafinal";
  std::string Constructor, Destructor; // routines run at load and exit
  // Zero means that no aggregate is being read. Body_Line sets it to 1 to start one, and
  // Restriction_Aggregate_Line counts it up and sets it back to 0 after the last line.
  int Restriction_Line = 0;            // position in the restrictions aggregate
  // The slots hold, in order, the Set flags, the Value numbers, the Violated flags, the Count
  // numbers and the Unknown flags, already spelled as C initializers.
  std::vector<std::string> Restriction_Items[5];
  std::string Bind_Env;
  bool In_Bind_Env = false;
  int Depth = 0; // open C blocks
  int Line_No = 0;
  std::string Pending_Header; // "main" header lines being read
  // Zero outside the main header; 1 to 3 while the three parameter lines are expected; 4 when the
  // return line or "is" may come; 5 when only "is" may.
  int Header_Step = 0;
  bool In_Elab_Order = false;
  bool In_Object_List = false;
  bool In_Version_Text = false;

  // Does not return, which is why Value_Of and the line readers can end in it without a result.
  [[noreturn]] void Fail(const std::string &Line) {
    throw Bound_Error{"line " + std::to_string(Line_No) + ": unexpected line in bound program: \"" + Line + "\""};
  }

  // An imported name gives its link name, so E012 imported as "ada__text_io_E" yields
  // ada__text_io_E. A name without one keeps its Ada spelling.
  std::string C_Of_Name(const std::string &N) {
    auto F = Names.find(N);
    if (F != Names.end() && !F->second.Link.empty()) return F->second.Link;
    if (F != Names.end()) return N; // declared locally
    return N;
  }

  // An unknown type gives an empty string. The type for No_Param_Proc cannot simply be put before
  // a name in C, so Import spells out that declaration itself.
  static std::string C_Type_Of(const std::string &Ada) {
    if (Ada == "Integer" || Ada == "Natural") return "int";
    if (Ada == "Character") return "char";
    if (Ada == "Short_Integer") return "short";
    if (Ada == "System.Address") return "void *";
    if (Ada == "No_Param_Proc") return "void (*)(void)";
    if (Ada == "Boolean") return "unsigned char";
    return "";
  }

  // The name must have been declared by an earlier line, otherwise the line is refused. From here
  // on C_Of_Name turns the Ada name into Link.
  void Import(const std::string &Name, const std::string &Link, const std::string &Line) {
    auto F = Names.find(Name);
    if (F == Names.end()) Fail(Line);
    F->second.Link = Link;
    const Declared &D = F->second;
    if (D.Kind == "var") {
      if (D.C_Type == "void (*)(void)") Top << "extern void (*" << Link << ")(void);\n";
      else Top << "extern " << D.C_Type << ' ' << Link << ";\n";
    } else {
      Top << "extern " << (D.Kind == "func" ? "int" : "void") << ' ' << Link << '(' << D.Params << ");\n";
    }
  }

  // The value of an assignment or argument.
  std::string Value_Of(const std::string &V, const std::string &Line) {
    static const std::regex Int("-?[0-9]+");
    static const std::regex Chr("'(.)'");
    static const std::regex Addr("([A-Za-z_][A-Za-z_0-9]*)'Address");
    static const std::regex Sum("(E[0-9]+) ([-+]) 1");
    std::smatch M;
    if (std::regex_match(V, Int)) return V;
    // A quote or a backslash needs an escape in a C character constant; other characters are
    // copied between quotes as they are.
    if (std::regex_match(V, M, Chr)) return M[1] == "'" || M[1] == "\\" ? "'\\" + M[1].str() + "'" : "'" + M[1].str() + "'";
    if (std::regex_match(V, M, Addr)) return "(void *)&" + C_Of_Name(M[1]);
    if (std::regex_match(V, M, Sum)) return C_Of_Name(M[1]) + " " + M[2].str() + " 1";
    if (V == "finalize_library'access") return "&finalize_library";
    if (V == "null" || V == "System.Null_Address") return "0";
    if (V == "True") return "1";
    if (V == "False") return "0";
    // Ada calls a parameterless function by its bare name, so Ada_Main_Program needs the
    // parentheses added in C.
    if (V == "argc" || V == "Ada_Main_Program" || V == "zorv_exit_status" || V == "Result")
      return V == "Ada_Main_Program" ? C_Of_Name(V) + "()" : C_Of_Name(V);
    if (V == "call_main_subprogram" && Names.count(V)) return "call_main_subprogram()";
    if (V == "(char **)argv" ) return V;
    // The Ada side stores these as System.Address, which is void * in C, hence the cast.
    if (V == "argv" || V == "envp") return "(void *)" + V;
    Fail(Line);
  }

  // Builds the link name of an elaboration routine: Ada.Text_IO with Elab_Spec gives
  // ada__text_io___elabs, and with Elab_Body ada__text_io___elabb. The part is lowered first
  // because the callers' patterns accept it in mixed case.
  static std::string Elab_Symbol(const std::string &Unit, const std::string &Part) {
    std::string R;
    for (char C : Unit) {
      if (C == '.') R += "__";
      else R += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    }
    std::string P = Part;
    for (char &C : P) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return R + (P == "elab_spec" ? "___elabs" : "___elabb");
  }

  // Reads one line of the spec. The first form that matches consumes the line, and a line that no
  // form matches is an error, even if it would be harmless Ada.
  void Spec_Line(const std::string &L) {
    static const std::regex Version_Decl(R"(   (u[0-9]{5}) : constant Version_32 := 16#([0-9a-f]{8})#;)");
    static const std::regex Export(R"re(   pragma Export \(C, ([A-Za-z_0-9]+), "([A-Za-z_0-9.]+)"\);)re");
    static const std::regex Elab_Entry(R"(   --  [a-z0-9_.]+%[sb])");
    static const std::regex Pkg(R"(package ([a-z_0-9]+) is)");
    static const std::regex End_Pkg(R"(end ([a-z_0-9]+);)");
    static const std::regex Version_Text(R"re(                    "(ZORV Version: [^"]*)" & ASCII\.NUL;)re");
    static const std::regex Main_Name_Line(R"re(   Ada_Main_Program_Name : constant String := "([A-Za-z_0-9]+)" & ASCII\.NUL;)re");
    static const std::regex Func_Header(R"(   (function|procedure) ([A-Za-z_0-9]+)( return Integer)?;?)");
    std::smatch M;
    static const std::regex Runtime_Import(R"(   pragma Import \(C, (zorv_argc|zorv_argv|zorv_envp|zorv_exit_status)\);)");
    // The import without a link name uses the Ada name itself as the C symbol, so the entry is
    // recorded as already linked.
    if (std::regex_match(L, M, Runtime_Import)) {
      const std::string N = M[1];
      const std::string Type = N == "zorv_argv" || N == "zorv_envp" ? "void *" : "int";
      Names[N] = {"var", Type, "", N};
      Top << "extern " << Type << ' ' << N << ";\n";
      return;
    }
    // With an initial value the variable belongs to the bound program, so it is defined here as
    // static instead of being declared extern.
    if (L == "   zorv_exit_status : Integer := 0;") {
      Names["zorv_exit_status"] = {"var", "int", "", "zorv_exit_status"};
      Top << "static int zorv_exit_status = 0;\n";
      return;
    }
    // Lines that need no C text of their own. They are compared in full, so a change in spacing or
    // wording is still reported.
    if (L.empty() || L == "pragma Ada_95;" || L == "pragma Warnings (Off);" || L == "with System;" ||
        L == "pragma Restrictions (No_Exception_Handlers);" ||
        L == "pragma Restrictions (No_Exception_Propagation);" || L == "with System.Standard_Library;" ||
        L == "   zorv_argc : Integer;" || L == "   zorv_argv : System.Address;" ||
        L == "   zorv_envp : System.Address;" || L == "   pragma Import (C, zorv_argc);" ||
        L == "   pragma Import (C, zorv_argv);" || L == "   pragma Import (C, zorv_envp);" ||
        L == "   zorv_exit_status : Integer;" || L == "   pragma Import (C, zorv_exit_status);" ||
        L == "   type Version_32 is mod 2 ** 32;" || L == "   ZORV_Version : constant String :=" ||
        L == "pragma No_Run_Time;" || L == "with System.Scalar_Values;" ||
        L == "with System.Secondary_Stack;")
      return;
    if (L == "   --  BEGIN ELABORATION ORDER") { In_Elab_Order = true; return; }
    if (L == "   --  END ELABORATION ORDER") { In_Elab_Order = false; return; }
    // Unit names in comment form are accepted only between the two markers; the same line
    // elsewhere falls through to the failure.
    if (In_Elab_Order && std::regex_match(L, Elab_Entry)) return;
    if (std::regex_match(L, M, Pkg)) { Package = M[1]; return; }
    if (std::regex_match(L, M, End_Pkg) && M[1] == Package) return;
    if (std::regex_match(L, M, Version_Text)) {
      Top << "const char __zorv_version[] = " << C_Quote(M[1]) << ";\n";
      return;
    }
    if (std::regex_match(L, M, Main_Name_Line)) {
      Main_Bound = true;
      Top << "const char __zorv_ada_main_program_name[] = " << C_Quote(M[1]) << ";\n";
      return;
    }
    if (std::regex_match(L, M, Version_Decl)) { Versions[M[1]] = M[2]; return; }
    if (std::regex_match(L, M, Export)) {
      const std::string N = M[1], X = M[2];
      // The constant is written out only now that its C name is known: u00001 with 0123abcd
      // exported as "fooB" gives const unsigned int fooB = 0x0123abcd. The two strings were
      // emitted at their declarations, and a subprogram's export must come after its own
      // declaration, before the next one, under an unchanged name.
      if (Versions.count(N)) Top << "const unsigned int " << X << " = 0x" << Versions[N] << ";\n";
      else if (N == "ZORV_Version" && X == "__zorv_version") {}
      else if (N == "Ada_Main_Program_Name" && X == "__zorv_ada_main_program_name") {}
      else if (!Spec_Subprograms.empty() && N == Spec_Subprograms.back() && X == N) {}
      else Fail(L);
      return;
    }
    static const std::regex Linker_Pragma(R"(   pragma Linker_(Constructor|Destructor) \(([A-Za-z_0-9]+)\);)");
    if (std::regex_match(L, M, Linker_Pragma) && !Spec_Subprograms.empty() &&
        M[2] == Spec_Subprograms.back()) {
      (M[1] == "Constructor" ? Constructor : Destructor) = M[2];
      return;
    }
    if (std::regex_match(L, M, Func_Header)) {
      Spec_Subprograms.push_back(M[2]);
      if (M[1] == "function" || L.back() != ';') {
        // Only the main function returns a value or takes arguments.
        Main_Is_Function = M[1] == "function";
        Main_Has_Args = !(M[3].matched || L.back() == ';');
      }
      return;
    }
    // The rest of a profile spread over several lines. It is accepted without tracking, since the
    // C signature is built from the header in the body.
    if (L == "     (argc : Integer;" || L == "      argv : System.Address;" ||
        L == "      envp : System.Address)" || L == "      envp : System.Address);" ||
        L == "      return Integer;")
      return;
    Fail(L);
  }

  // Which of the spec's subprograms is which, once the spec is read.
  void End_Of_Spec() {
    const std::size_t N = Spec_Subprograms.size();
    const std::size_t Routines = Main_Bound ? N - 1 : N;
    if (N == 0 || (Main_Bound && N < 2) || Routines > 2)
      throw Bound_Error{"the spec does not declare the bound program's routines"};
    Init_Name = Spec_Subprograms[0];
    Final_Name = Routines == 2 ? Spec_Subprograms[1] : "";
    if (Main_Bound) Main_Name = Spec_Subprograms.back();
    if ((!Constructor.empty() && Constructor != Init_Name) ||
        (!Destructor.empty() && Destructor != Final_Name))
      throw Bound_Error{"Linker_Constructor or Linker_Destructor names the wrong routine"};
  }

  // finalize_library is accepted although the spec does not declare it. The test for an empty
  // Final_Name keeps it from counting as a routine when finalization is restricted.
  bool Is_Routine(const std::string &N) const {
    return N == Init_Name || (!Final_Name.empty() && N == Final_Name) || N == "finalize_library";
  }

  // A routine of the runtime that this stand-in's runtime may lack: called
  // only when the program is linked with it.
  void Weak_Call(const std::string &Sym, const std::string &Params, const std::string &Args) {
    // A weak function that the linker does not find has a null address, so the generated test
    // skips the call. Repeating the same extern declaration is valid C, so several calls for one
    // symbol do no harm.
    Top << "extern void " << Sym << "(" << Params << ") __attribute__((weak));\n";
    Stmt("if (" + Sym + ") " + Sym + "(" + Args + ");");
  }

  // The aggregate assigned to System.Restrictions.Run_Time_Restrictions,
  // line by line; false when L is not the line expected next.
  bool Restriction_Aggregate_Line(const std::string &L) {
    static const std::regex First_Flags(R"(          \(((?:(?:True|False), ){8}))");
    static const std::regex More_Flags(R"(           ((?:(?:True|False), ){8}))");
    static const std::regex Last_Flags(R"(           ((?:(?:True|False), ){2}(?:True|False))\),)");
    static const std::regex Values(R"(         (Value|Count) => \(((?:-?[0-9]+, ){9}-?[0-9]+)\),)");
    static const std::regex Unknown(R"(         Unknown => \(((?:(?:True|False), ){9}(?:True|False))\)\);)");
    std::smatch M;
    const int K = Restriction_Line++;
    auto Items = [this](int Slot, const std::string &Text) {
      static const std::regex Item("-?[0-9]+|True|False");
      for (auto I = std::sregex_iterator(Text.begin(), Text.end(), Item); I != std::sregex_iterator(); ++I)
        Restriction_Items[Slot].push_back((*I)[0] == "True" ? "1" : (*I)[0] == "False" ? "0" : (*I)[0].str());
    };
    if (K == 1) return L == "        (Set =>";
    if (K == 15) return L == "         Violated =>";
    if (K == 2 || K == 16) { if (!std::regex_match(L, M, First_Flags)) return false; Items(K == 2 ? 0 : 2, M[1]); return true; }
    if ((K > 2 && K < 13) || (K > 16 && K < 27)) { if (!std::regex_match(L, M, More_Flags)) return false; Items(K < 15 ? 0 : 2, M[1]); return true; }
    if (K == 13 || K == 27) { if (!std::regex_match(L, M, Last_Flags)) return false; Items(K == 13 ? 0 : 2, M[1]); return true; }
    if (K == 14 || K == 28) {
      if (!std::regex_match(L, M, Values) || M[1] != (K == 14 ? "Value" : "Count")) return false;
      Items(K == 14 ? 1 : 3, M[2]);
      return true;
    }
    if (K != 29 || !std::regex_match(L, M, Unknown)) return false;
    Items(4, M[1]);
    // Ends the aggregate, so that Body_Line returns to its normal forms with the next line.
    Restriction_Line = 0;
    auto Join = [this](int Slot) {
      std::string R;
      for (const std::string &I : Restriction_Items[Slot]) R += (R.empty() ? "" : ", ") + I;
      return R;
    };
    Top << "struct Run_Time_Restrictions_Type { unsigned char Set[91]; int Value[10]; unsigned char Violated[91]; "
           "int Count[10]; unsigned char Unknown[10]; };\n"
        << "extern struct Run_Time_Restrictions_Type system__restrictions__run_time_restrictions "
           "__attribute__((weak));\n";
    // The two statements form a single C block, opened in the first and closed in the second. The
    // address test leaves the assignment out when the linked runtime does not define the weak
    // variable.
    Stmt("{ static const struct Run_Time_Restrictions_Type R = {{" + Join(0) + "}, {" + Join(1) + "}, {" + Join(2) +
         "}, {" + Join(3) + "}, {" + Join(4) + "}};");
    Stmt("  if (&system__restrictions__run_time_restrictions) system__restrictions__run_time_restrictions = R; }");
    for (auto &V : Restriction_Items) V.clear();
    return true;
  }

  // The text passed in must contain the opening brace, since Close writes the matching one.
  // Indentation is two columns for each open block.
  void Open(const std::string &C_Line) {
    Out << std::string(static_cast<std::size_t>(2 * Depth), ' ') << C_Line << '\n';
    ++Depth;
  }
  void Close() {
    // Lowered before writing, so that the brace lines up with the line that opened the block.
    --Depth;
    if (Depth < 0) throw Bound_Error{"line " + std::to_string(Line_No) + ": unbalanced end"};
    Out << std::string(static_cast<std::size_t>(2 * Depth), ' ') << "}\n";
  }
  void Stmt(const std::string &C_Line) {
    Out << std::string(static_cast<std::size_t>(2 * Depth), ' ') << C_Line << '\n';
  }

  // Translates one line of the body, and the order of the tests matters. Multi-line constructs in
  // progress come first, then fixed lines, then general patterns. The call pattern also matches
  // "null;", "end;" and "return (Result);", so those must be handled before it, or they would be
  // refused as calls to unknown names.
  void Body_Line(const std::string &L) {
    static const std::regex Counter(R"re(   (E[0-9]+) : Short_Integer; pragma Import \(Ada, (E[0-9]+), "([a-z_0-9]+_E)"\);)re");
    static const std::regex Str_Const(R"re(   (Local_Priority_Specific_Dispatching|Local_Interrupt_States) : constant String := "([A-Za-z]*)";)re");
    static const std::regex Var_Decl(R"( +([A-Za-z_0-9]+) : (Integer|Character|System\.Address|No_Param_Proc|Natural);)");
    static const std::regex Proc_Decl(R"( +(procedure|function) ([A-Za-z_0-9]+)( \(([A-Za-z_]+) : (Integer|Natural|System\.Address)\))?( return Integer)?;)");
    static const std::regex Import_Re(R"re( +pragma Import \((C|Ada), ?([A-Za-z_0-9]+), "([A-Za-z_0-9.]+)"\);)re");
    static const std::regex Import_Split(R"re(        \((Ada|C), ([A-Za-z_0-9]+), "([A-Za-z_0-9.]+)"\);)re");
    static const std::regex Assign(R"( +([A-Za-z_0-9]+) := (.+);)");
    static const std::regex Elab_Call(R"( +([A-Za-z_0-9.]+)'([Ee][Ll][Aa][Bb]_([Ss][Pp][Ee][Cc]|[Bb][Oo][Dd][Yy]));)");
    static const std::regex If_Counter(R"( +if (E[0-9]+) = 0 then)");
    static const std::regex Call(R"( +([A-Za-z_0-9.]+)( \(([^()]*)\))?;)");
    static const std::regex Srcname(R"re(pragma Source_File_Name \(([a-z_0-9]+), (Spec|Body)_File_Name => "([^"]+)"\);)re");
    static const std::regex Pkg(R"(package body ([a-z_0-9]+) is)");
    static const std::regex End_Pkg(R"(end ([a-z_0-9]+);)");
    static const std::regex Env_Line(
        R"re(     ( |&) ("(?:\["[0-9a-f]{2}"\]|[^"]|"")*") & ("(?:\["[0-9a-f]{2}"\]|[^"]|"")*"))re");
    static const std::regex List_Entry(R"(   --   .*)");
    static const std::regex Proc_Is(R"(   procedure ([A-Za-z_0-9]+) is)");
    static const std::regex End_Proc(R"(   end ([A-Za-z_0-9]+);)");
    static const std::regex Main_Head(R"(   (function|procedure) ([A-Za-z_0-9]+)( return Integer)?( is)?)");
    std::smatch M;
    if (In_Object_List) {
      if (L == "--  END Object file/option list   ") { In_Object_List = false; return; }
      if (std::regex_match(L, List_Entry)) return;
      Fail(L);
    }
    if (Restriction_Line > 0) {
      if (!Restriction_Aggregate_Line(L)) Fail(L);
      return;
    }
    if (In_Bind_Env) {
      if (L == "     & ASCII.NUL;") {
        In_Bind_Env = false;
        // The text is written as a list of byte numbers, so no character needs escaping in C: the
        // text A becomes 65, 0. The loop variable is unsigned to keep bytes above 127 from coming
        // out negative.
        Top << "static const char Bind_Env[] = {";
        for (unsigned char C : Bind_Env) Top << static_cast<int>(C) << ", ";
        Top << "0};\n";
        return;
      }
      if (std::regex_match(L, M, Env_Line)) {
        Bind_Env += Decode_Literal(M[2]) + Decode_Literal(M[3]);
        return;
      }
      Fail(L);
    }
    // Opens the function only at "is", because the header lines before it have no C text of their
    // own. The return line is optional, as a main procedure has none.
    if (Header_Step > 0) {
      // The profile of the main function.
      static const char *Steps[] = {"     (argc : Integer;", "      argv : System.Address;", "      envp : System.Address)"};
      if (Header_Step <= 3 && L == Steps[Header_Step - 1]) { ++Header_Step; return; }
      if (Header_Step == 4 && L == "      return Integer") { Header_Step = 5; return; }
      if (Header_Step >= 4 && L == "   is") {
        Header_Step = 0;
        Open(std::string(Main_Is_Function ? "int " : "void ") + Main_Name +
             "(int argc, char **argv, char **envp) {");
        return;
      }
      Fail(L);
    }
    if (L.empty() || L == "pragma Ada_95;" || L == "pragma Warnings (Off);" ||
        L == "pragma Suppress (Overflow_Check);" || L == "   type No_Param_Proc is access procedure;" ||
        L == "      SEH : aliased array (1 .. 2) of Integer;" ||
        L == "      pragma Volatile (Ensure_Reference);" || L == "with System.Restrictions;" ||
        L == "with Ada.Exceptions;" || L == "with System.Elaboration_Allocators;")
      return;
    if (L == "      System.Restrictions.Run_Time_Restrictions :=" && Depth == 1) {
      Restriction_Line = 1;
      return;
    }
    if (L == "      System.Elaboration_Allocators.Mark_Start_Of_Elaboration;" ||
        L == "      System.Elaboration_Allocators.Mark_End_Of_Elaboration;") {
      Weak_Call(L.find("Start") != std::string::npos ? "system__elaboration_allocators__mark_start_of_elaboration"
                                                       : "system__elaboration_allocators__mark_end_of_elaboration",
                "void", "");
      return;
    }
    static const std::regex Scalar_Values(R"(      System\.Scalar_Values\.Initialize \('(.)', '(.)'\);)");
    // The two characters are put back between quotes and passed through Value_Of, which escapes
    // them where C needs it.
    if (std::regex_match(L, M, Scalar_Values)) {
      Weak_Call("system__scalar_values__initialize", "char, char",
                Value_Of("'" + M[1].str() + "'", L) + ", " + Value_Of("'" + M[2].str() + "'", L));
      return;
    }
    static const std::regex Sec_Stack(R"(      System\.Secondary_Stack\.Default_Secondary_Stack_Size := ([0-9]+);)");
    if (std::regex_match(L, M, Sec_Stack)) {
      // A weak variable rather than a function, so the generated test is on its address; the size
      // is stored only if the linked runtime defines the variable.
      Top << "extern int system__secondary_stack__default_secondary_stack_size __attribute__((weak));\n";
      Stmt("if (&system__secondary_stack__default_secondary_stack_size) "
           "system__secondary_stack__default_secondary_stack_size = " + M[1].str() + ";");
      return;
    }
    // The static-analysis wrapper around the main subprogram.
    if (Depth == 0 && (L == "   procedure call_main_subprogram is " ||
                       L == "   function call_main_subprogram return Integer is")) {
      Open(std::string(L[3] == 'f' ? "static int" : "static void") + " call_main_subprogram(void) {");
      Names["call_main_subprogram"] = {L[3] == 'f' ? "func" : "proc", "", "void", "call_main_subprogram"};
      return;
    }
    if (L == "      return Ada_Main_Program;" && Depth == 1) {
      Stmt("return " + Value_Of("Ada_Main_Program", L) + ";");
      return;
    }
    if (std::regex_match(L, Srcname)) return;
    if (std::regex_match(L, M, Pkg)) { Package = M[1]; return; }
    if (std::regex_match(L, M, End_Pkg) && M[1] == Package && Depth == 0) return;
    // The declaration and the import share one line and must agree on the name. E012 imported as
    // "ada__text_io_E" gives extern short ada__text_io_E, and later uses of E012 are written with
    // that symbol.
    if (std::regex_match(L, M, Counter) && M[1] == M[2]) {
      Names[M[1]] = {"var", "short", "", M[3]};
      Top << "extern short " << M[3] << ";\n";
      return;
    }
    if (std::regex_match(L, M, Str_Const)) {
      Top << "static const char " << M[1] << "[] = " << C_Quote(M[2]) << ";\n";
      return;
    }
    if (L == "   Is_Elaborated : Boolean := False;") {
      Top << "static unsigned char Is_Elaborated = 0;\n";
      return;
    }
    if (L == "   Bind_Env : aliased constant String :=") { In_Bind_Env = true; return; }
    if (L == "      Ensure_Reference : aliased System.Address := Ada_Main_Program_Name'Address;") {
      // The volatile pointer keeps a reference to the main program's name, which Spec_Line defined
      // at file scope, so the compiler does not drop the access.
      Stmt("extern const char __zorv_ada_main_program_name[]; volatile const void *Ensure_Reference = __zorv_ada_main_program_name; (void)Ensure_Reference;");
      return;
    }
    if (L == "--  BEGIN Object file/option list") { In_Object_List = true; return; }
    // A main procedure without parameters has this same shape, so it is excluded here and left to
    // the main header pattern below.
    if (std::regex_match(L, M, Proc_Is) && !(Main_Bound && M[1] == Main_Name)) {
      const std::string N = M[1];
      if (Depth != 0 || !Is_Routine(N)) Fail(L);
      std::string Attr = N == Constructor ? "__attribute__((constructor)) "
                       : N == Destructor ? "__attribute__((destructor)) " : "";
      Open(Attr + (N == "finalize_library" ? "static void " : "void ") + N + "(void) {");
      // finalize_library may be called or have its address taken by a routine that stands earlier
      // in the text, so it needs a prototype in Top.
      if (N == "finalize_library") Top << "static void finalize_library(void);\n";
      return;
    }
    if (std::regex_match(L, M, End_Proc) && Depth == 1) { Close(); Out << '\n'; return; }
    if (L == "   end;" && Depth == 1) { Close(); Out << '\n'; return; }
    if (std::regex_match(L, M, Main_Head) && Depth == 0 && M[2] == Main_Name) {
      Main_Is_Function = M[1] == "function";
      if (M[4].matched) {
        Open(std::string(Main_Is_Function ? "int " : "void ") + Main_Name + "(void) {");
        // Without a profile there are no parameters, yet Value_Of can still produce argc, argv and
        // envp. The locals let such statements compile.
        Stmt("int argc = 0; char **argv = 0; char **envp = 0; (void)argc; (void)argv; (void)envp;");
      } else {
        Header_Step = 1;
      }
      return;
    }
    if (std::regex_match(L, M, Var_Decl) && Depth >= 1) {
      const std::string N = M[1];
      Names[N] = {"var", C_Type_Of(M[2]), "", ""};
      if (N == "Result") {
        Names[N].Link = "Result";
        Stmt("int Result = 0;");
      }
      return;
    }
    if (std::regex_match(L, M, Proc_Decl)) {
      // Recorded without a link name, so a call is refused until the import line has been read. A
      // subprogram without a parameter gets "void" as its C parameter list.
      Declared D{M[1] == "function" || M[6].matched ? "func" : "proc", "", "", ""};
      D.Params = M[3].matched ? C_Type_Of(M[5]) : "void";
      Names[M[2]] = D;
      return;
    }
    if (std::regex_match(L, M, Import_Re)) { Import(M[2], M[3], L); return; }
    if (L == "      pragma Import") return;
    if (std::regex_match(L, M, Import_Split)) { Import(M[2], M[3], L); return; }
    // The outer begin adds nothing, because the brace was written with the routine's header. The
    // deeper one opens a block of its own, which its "end;" closes.
    if (L == "   begin" || L == "      begin") {
      if (L == "      begin") Open("{");
      return;
    }
    if (L == "      declare") return;
    if (L == "      end;") { Close(); return; }
    if (L == "      if Is_Elaborated then") { Open("if (Is_Elaborated) {"); return; }
    if (L == "      if not Is_Elaborated then") { Open("if (!Is_Elaborated) {"); return; }
    if (std::regex_match(L, M, If_Counter)) { Open("if (" + C_Of_Name(M[1]) + " == 0) {"); return; }
    if (L == "      end if;" || L == "         end if;") { Close(); return; }
    if (L == "         return;") { Stmt("return;"); return; }
    if (L == "      return (zorv_exit_status);") { Stmt("return zorv_exit_status;"); return; }
    if (L == "      return (Result);") { Stmt("return Result;"); return; }
    if (L == "      null;") { Stmt(";"); return; }
    // The assignment is split over two lines. This half is dropped and the whole C statement is
    // written when the second half is read.
    if (L == "      Priority_Specific_Dispatching :=") return;
    if (L == "        Local_Priority_Specific_Dispatching'Address;") {
      Stmt(C_Of_Name("Priority_Specific_Dispatching") + " = (void *)Local_Priority_Specific_Dispatching;");
      return;
    }
    static const std::regex Subp_Elab_Call(R"( +([A-Za-z_0-9.]+)'[Ee][Ll][Aa][Bb]_[Ss][Uu][Bb][Pp]_[Bb][Oo][Dd][Yy];)");
    if (std::regex_match(L, M, Subp_Elab_Call)) {
      // A library subprogram has no elaboration code of its own here.
      Weak_Call(Elab_Symbol(M[1], "elab_body"), "void", "");
      return;
    }
    if (std::regex_match(L, M, Elab_Call)) {
      const std::string Sym = Elab_Symbol(M[1], M[2]);
      // An ordinary reference, unlike Weak_Call: a unit whose elaboration routine does not exist
      // shows up as a link error.
      Top << "extern void " << Sym << "(void);\n";
      Stmt(Sym + "();");
      return;
    }
    if (std::regex_match(L, M, Assign)) {
      const std::string Target = M[1], V = M[2];
      if (Target == "Is_Elaborated") {
        if (V != "True" && V != "False") Fail(L);
        Stmt(std::string("Is_Elaborated = ") + (V == "True" ? "1;" : "0;"));
        return;
      }
      if (Target == "Result") { Stmt("Result = " + Value_Of(V, L) + ";"); return; }
      // Other targets must have been declared, which catches a misspelled or new variable. "E012
      // := E012 + 1;" becomes an increment of the linked counter, and a target of type
      // No_Param_Proc gets a cast to the function pointer type.
      if (Names.count(Target) == 0) Fail(L);
      std::string Value = Value_Of(V, L);
      if (Names[Target].C_Type == "void (*)(void)") Value = "(void (*)(void))" + Value;
      Stmt(C_Of_Name(Target) + " = " + Value + ";");
      return;
    }
    if (std::regex_match(L, M, Call)) {
      const std::string N = M[1];
      std::string Args = M[3].matched ? M[3].str() : "";
      if ((Is_Routine(N) || N == "adafinal") && Args.empty()) { Stmt(N + "();"); return; }
      if (N == "System.Standard_Library.Adafinal") {
        Top << "extern void system__standard_library__adafinal(void);\n";
        Stmt("system__standard_library__adafinal();");
        return;
      }
      auto F = Names.find(N);
      // A subprogram that is not a routine of the bound program must be both declared and imported
      // before it is called.
      if (F == Names.end() || F->second.Link.empty()) Fail(L);
      std::string C_Args;
      if (!Args.empty()) {
        // The SEH array has no C counterpart, as its declaration is skipped, so a null pointer is
        // passed in its place.
        if (Args == "SEH'Address") C_Args = "0";
        else C_Args = Value_Of(Args, L);
      }
      Stmt(F->second.Link + "(" + C_Args + ");");
      return;
    }
    Fail(L);
  }
};

// A final newline does not add an empty line, while empty lines in between are kept, so the count
// matches the file: "a\n\nb\n" gives a, an empty string and b. A carriage return at the end is
// removed because the line forms are compared exactly.
std::vector<std::string> Lines_Of(const std::string &Text) {
  std::vector<std::string> R;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    std::string L = Text.substr(Start, End - Start);
    if (!L.empty() && L.back() == '\r') L.pop_back();
    R.push_back(L);
    Start = End + 1;
  }
  return R;
}

} // namespace

// Runs the whole compilation of a bound body: translate the spec and the body to C, compile that
// to a temporary object, check the library information and write both outputs. It returns 1 for
// bad input or a failed compilation and 3 for library information that does not read back;
// Write_Failure_Status reports that a temporary could not be made.
int Compile_Bound_Body(const Options &O, const std::string &Source) {
  const Source_Text *Body = Read_Source(Source);
  if (Body == nullptr) {
    Report(Source + ": No such file or directory");
    return 1;
  }
  const std::string &Body_Text = Body->Text;
  std::string Spec_Text;
  const std::string Simple = Os::Base_Name_Of(Source);
  // Source must end in .adb: replacing the last letter turns b~x.adb into b~x.ads. Base below
  // relies on the same four-character ending.
  std::string Spec_Path = Source.substr(0, Source.size() - 1) + "s";
  if (!Os::Read_Whole_File(Spec_Path, Spec_Text)) {
    Report(Spec_Path + ": No such file or directory");
    return 1;
  }
  Bound_Translator B;
  try {
    for (const std::string &L : Lines_Of(Spec_Text)) {
      ++B.Line_No;
      B.Spec_Line(L);
    }
    B.End_Of_Spec();
    // Starts again at 0 so that error messages count lines within the body.
    B.Line_No = 0;
    for (const std::string &L : Lines_Of(Body_Text)) {
      ++B.Line_No;
      B.Body_Line(L);
    }
    // A block, object list or Bind_Env text still open after the last line means that the body was
    // cut short.
    if (B.Depth != 0 || B.In_Object_List || B.In_Bind_Env)
      throw Bound_Error{"the bound program ends early"};
  } catch (const Bound_Error &E) {
    Report(Simple + ": " + E.Message);
    return 1;
  }
  const std::string C_Text = "/* Translated by the stand-in compiler from " + Simple + ". */\n" +
                             B.Top.str() + "\n" + B.Out.str();
  std::string Base = Simple.substr(0, Simple.size() - 4);
  const std::string Obj = O.Output.empty() ? Base + ".o" : O.Output;
  // The library file sits beside the object under the same base name: obj/b~x.o goes with
  // obj/b~x.ali.
  const std::string Ali = Obj.substr(0, Obj.rfind('.')) + ".ali";
  // Earlier outputs are removed before compiling, so a failure below does not leave an old pair
  // that looks current.
  Os::Delete_File(Ali);
  Os::Delete_File(Obj);
  const std::string C_File = Write_Temporary(C_Text);
  if (C_File.empty()) return Write_Failure_Status;
  const std::string Obj_Temp = New_Temporary();
  if (Obj_Temp.empty()) {
    // From here on, an exit on failure has to remove the temporaries made so far; on success
    // Obj_Temp is handed to Write_Outputs.
    Remove_Temporary(C_File);
    return Write_Failure_Status;
  }
  std::vector<std::string> Argv{C_Compiler(), "-c", "-w"};
  for (const std::string &S : O.CC_Switches) Argv.push_back(S);
  // The -x c option applies to the files after it, so the temporary is read as C whatever its name
  // ends in.
  Argv.insert(Argv.end(), {"-x", "c", C_File, "-o", Obj_Temp});
  const Os::Run_Result R = Run_C_Compiler(Argv);
  Remove_Temporary(C_File);
  // Covers both a compiler that could not be started and one that ended with an error.
  if (!R.Start || !R.Wait.Status.Success()) {
    Report("code generation failed for " + Source);
    Remove_Temporary(Obj_Temp);
    return 1;
  }
  const std::string Ali_Body = Ali_Text_For_Bound(O, B.Package, Simple, Source);
  // The library text is scanned from memory before anything is written, so text that the ALI
  // reader rejects does not reach the disk. The reader's tables are initialized first.
  Ali::Initialize_ALI();
  if (Ali::Scan_ALI(Namet::Name_Find(Ali), Ali_Body, false, true) == Ali::No_ALI_Id) {
    Report("internal error: the library information written for " + Source + " does not read back");
    Remove_Temporary(Obj_Temp);
    return 3;
  }
  return Write_Outputs(Ali, Ali_Body, Obj_Temp, Obj);
}

} // namespace Ruz
