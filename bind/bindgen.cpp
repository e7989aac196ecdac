#include "bind/bindgen.hpp"

#include <array>
#include <memory>
#include <string>

#include "bind/osint_b.hpp"
#include "core/casing.hpp"
#include "core/hostparm.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/rident.hpp"
#include "core/stringt.hpp"
#include "core/zorvvsn.hpp"
#include "paths/fname.hpp"
#include "paths/osint.hpp"
#include "paths/targparm.hpp"

namespace Bindgen {

using Ali::ALIs;
using Ali::Unit_Id;
using Ali::Unit_Type;
using Ali::Units;
using Types::Int;
using Types::Name_Id;
using Types::Nat;
using Elab_Order_Type = std::span<const Unit_Id>;

namespace {

// ---------------------------------------------------------------------------
// Statement buffer. It grows with the statement, so a statement of any
// length (a very long unit name, pragma tables of many entries) is written
// whole as one line.

std::string Statement_Buffer;

void Set_Char(char C) { Statement_Buffer += C; }
void Set_String(std::string_view S) { Statement_Buffer += S; }

// Overwrites the last characters of the buffer with S.
void Set_String_Replace(std::string_view S) {
  // The count is capped at the buffer length, so a short buffer cannot make the start position
  // wrap. The list generators use this to close a list: with "True, " in the buffer, replacing by
  // ")," leaves "True),".
  const size_t N = std::min(S.size(), Statement_Buffer.size());
  Statement_Buffer.replace(Statement_Buffer.size() - N, N, S.substr(0, N));
}

void Set_Int(Int N) { Statement_Buffer += std::to_string(N); }
void Set_Boolean(bool B) { Set_String(B ? "True" : "False"); }
// Reads the global name buffer, so Get_Name or another loader must have run just before, with no
// other name lookup into that buffer in between.
void Set_Name_Buffer() { Set_String(Namet::Global_Name_Buffer.View()); }

// The unit name in the name buffer without its "%s"/"%b", "." as "__".
void Set_Unit_Name() {
  const std::string_view N = Namet::Global_Name_Buffer.View();
  // Drops the two-character suffix; a name shorter than that yields nothing instead of an
  // underflowed length. For example "ada.tags%s" is written as "ada__tags".
  const size_t Len = N.size() >= 2 ? N.size() - 2 : 0;
  for (size_t J = 0; J < Len; ++J) {
    if (N[J] == '.')
      Set_String("__");
    else
      Set_Char(N[J]);
  }
}

// Gives the link name of a main subprogram from the name buffer: "hello%b" becomes "_ada_hello".
// Gen_Main imports by this name, and the spec stores the same text in Ada_Main_Program_Name.
void Set_Main_Program_Name() {
  Set_String("_ada_");
  Set_Unit_Name();
}

// Pads with zeros so that counter names line up: with 120 units, unit 7 gives "007" and unit 42
// gives "042". Padding stops at three digits, and names stay distinct beyond that because the
// number itself is always written in full. Declarations and uses of a counter must both go through
// here to get the same name.
void Set_Unit_Number(Unit_Id U) {
  const Int Count = Units.Last();
  if (Count > 9 && U <= 9)
    Set_Char('0');
  if (Count > 99 && U <= 99)
    Set_Char('0');
  Set_Int(U);
}

void Write_Statement_Buffer() {
  Osint::B::Write_Binder_Info(Statement_Buffer);
  // Clearing here is what lets the next statement start from an empty buffer. Text set but not
  // written would otherwise become the head of the next line.
  Statement_Buffer.clear();
}

void Write_Statement_Buffer(std::string_view S) {
  Set_String(S);
  Write_Statement_Buffer();
}

// One line, written directly: the statement buffer is empty between
// statements.
void WBI(std::string_view S) { Osint::B::Write_Binder_Info(S); }

// Receives the lines of the line-buffered output while a generator writes
// through it; the final line feed is dropped.
void Write_Bind_Line(std::string_view S) {
  // The binder writer takes a line without its terminator, as the other callers pass it, so the
  // line feed is cut to avoid passing it along.
  if (!S.empty() && S.back() == '\n')
    S.remove_suffix(1);
  Osint::B::Write_Binder_Info(S);
}

void Get_Name(Name_Id N) { Namet::Get_Name_String_In_Buffer(N); }

// ---------------------------------------------------------------------------
// Partition facts

bool Restriction_Set(Rident::Restriction_Id R) { return Ali::Cumulative_Restrictions.Set[R]; }

bool Suppress_Standard_Library() { return Targparm::Suppress_Standard_Library_On_Target; }

// The spec unit of an elaboration entry: for a body with a separate spec
// the next unit of the table, else the entry itself.
Unit_Id Spec_Unit(Unit_Id U) { return Units[U].Utype == Unit_Type::Is_Body ? U + 1 : U; }

bool Is_Spec_Kind(Unit_Type T) { return T == Unit_Type::Is_Spec || T == Unit_Type::Is_Spec_Only; }

// Units for which this holds get no counter import, no elaboration call and no counter step.
// Gen_Elab_Externals, Has_Elab_Call and Gen_Elab_Calls share the test, so that no generated
// statement names a counter left undeclared for this reason.
bool Predefined_In_No_Run_Time(Unit_Id U) {
  return Opt::No_Run_Time_Mode && Fname::Is_Predefined_File_Name(Units[U].Sfile, true);
}

// The first ALI entry speaks for the main program: its priority, CPU, time slice, encoding, kind
// and first unit are read from here. The table must hold at least one entry.
const Ali::ALIs_Record &First_ALI() { return ALIs[ALIs.First]; }

// Decides both whether the body withs Ada.Exceptions and whether Gen_Finalize_Library runs at all.
// When it is false, Lib_Final_Built stays false and the later generators write null in place of
// finalize_library.
bool Has_Finalizer(Elab_Order_Type Elab_Order) {
  if (Targparm::Configurable_Run_Time_On_Target)
    return false;
  for (size_t J = Elab_Order.size(); J > 0; --J) {
    const Ali::Unit_Record &U = Units[Elab_Order[J - 1]];
    if (U.Unit_Kind == 'p' && U.Has_Finalizer && !U.Is_Generic && !U.No_Elab)
      return true;
  }
  return false;
}

// The names are compared with their "%s" suffix, so a flag is set by the spec entry and not by the
// body. Flags are only raised here; Initialize lowers them. It has to run before the body's with
// clauses and Gen_Adainit, which read the flags.
void Resolve_Binder_Options(Elab_Order_Type Elab_Order) {
  for (Unit_Id U : Elab_Order) {
    const std::string_view N = Namet::Name_Spelling(Units[U].Uname);
    if (N == "system.os_interface%s")
      With_CRELM = true;
    else if (N == "system.tasking.restricted.stages%s")
      System_Tasking_Restricted_Stages_Used = true;
    else if (N == "system.interrupts%s")
      System_Interrupts_Used = true;
    else if (N == "system.multiprocessors.dispatching_domains%s")
      Dispatching_Domains_Used = true;
    else if (N == "system.restrictions%s")
      System_Restrictions_Used = true;
    else if (N == "system.bb.cpu_primitives.multiprocessors%s")
      System_BB_CPU_Primitives_Multiprocessors_Used = true;
  }
}

// ---------------------------------------------------------------------------
// Bind-time environment: 37 buckets (the last one unused), chains headed
// by the most recent key.

struct Bind_Env_Element {
  // A key occurs at most once over the whole table, because Set_Bind_Env replaces the value of an
  // existing one.
  Name_Id Key;
  Name_Id Value;
  // Each element owns the rest of its chain, so resetting a bucket head frees the whole chain.
  std::unique_ptr<Bind_Env_Element> Next;
};

constexpr Int Bind_Env_Buckets = 37;
std::array<std::unique_ptr<Bind_Env_Element>, Bind_Env_Buckets> Bind_Environment;

// The remainder is taken by 36, giving buckets 0 to 35: a key 40 above No_Name lands in bucket 4.
// The key must not lie below No_Name, since a negative remainder would be a bad index. The bucket
// order is also the order in which pairs are written to the bound file.
Int Bind_Env_Bucket(Name_Id Key) { return (Key - Types::No_Name) % (Bind_Env_Buckets - 1); }

// The string literal of a name preceded by its length as one character.
void Write_Name_With_Len(Name_Id Nam) {
  const std::string_view Text = Nam == Types::No_Name ? std::string_view() : Namet::Name_Spelling(Nam);
  Stringt::Start_String();
  Stringt::Store_String_Char(static_cast<Types::Char_Code>(Text.size()));
  Stringt::Store_String_Chars(Text);
  Stringt::Write_String_Table_Entry(Stringt::End_String());
}

void Gen_Bind_Env_String() {
  bool First = true;
  for (const auto &Head : Bind_Environment) {
    for (const Bind_Env_Element *E = Head.get(); E != nullptr; E = E->Next.get()) {
      // The declaration is opened at the first pair found, not before the loop. With an empty
      // table nothing is written, Bind_Env_String_Built stays false and Gen_Adainit leaves out the
      // assignment of its address.
      if (First) {
        // Text already pending in the line buffer must leave by its old destination before the
        // output is redirected into the bound file.
        Output::Flush_Buffer();
        Output::Set_Special_Output(Write_Bind_Line);
        Output::Write_Str("   Bind_Env : aliased constant String :=");
        Output::Write_Eol();
      }
      Output::Write_Str("     ");
      // The first pair starts the expression and each later one is joined to it with "&", so the
      // pairs form a single string constant.
      Output::Write_Str(First ? " " : "&");
      Output::Write_Str(" ");
      Write_Name_With_Len(E->Key);
      Output::Write_Str(" & ");
      Write_Name_With_Len(E->Value);
      Output::Write_Eol();
      First = false;
    }
  }
  if (First)
    return;
  Output::Write_Str("     & ASCII.NUL;");
  Output::Write_Eol();
  // The closing line has been ended by Write_Eol before this, so no part of the declaration is
  // left in the buffer when the output returns to its normal destination.
  Output::Cancel_Special_Output();
  // Gen_Adainit reads this flag to know that Bind_Env exists, so this procedure has to run before
  // it.
  Bind_Env_String_Built = true;
}

// ---------------------------------------------------------------------------
// Spec parts

void Gen_Versions() {
  WBI("");
  WBI("   type Version_32 is mod 2 ** 32;");
  // Counts the units written, not the table positions, so the constants run u00001, u00002 and so
  // on without gaps where units are skipped.
  Int Ubuf = 0;
  for (Unit_Id U = Units.First; U <= Units.Last(); ++U) {
    const Ali::Unit_Record &R = Units[U];
    // Units of an interfaced library are left out, and so are units not directly scanned when a
    // library is being bound.
    if (R.SAL_Interface || (Opt::Bind_For_Library && !R.Directly_Scanned))
      continue;
    ++Ubuf;
    std::string V = std::to_string(Ubuf);
    if (V.size() < 5)
      V.insert(0, 5 - V.size(), '0');
    Set_String("   u");
    Set_String(V);
    Set_String(" : constant Version_32 := 16#");
    Set_String(std::string_view(R.Version.data(), R.Version.size()));
    Write_Statement_Buffer("#;");
    Set_String("   pragma Export (C, u");
    Set_String(V);
    Set_String(", \"");
    Get_Name(R.Uname);
    Set_Unit_Name();
    // Set_Unit_Name drops the suffix, so the kind is read from the full spelling. The spec
    // "ada.tags%s" is exported as "ada__tagsS" and its body as "ada__tagsB", which keeps the two
    // link names apart.
    const std::string_view N = Namet::Name_Spelling(R.Uname);
    Set_Char(!N.empty() && N.back() == 's' ? 'S' : 'B');
    Write_Statement_Buffer("\");");
  }
}

void Gen_Elab_Order(Elab_Order_Type Elab_Order) {
  WBI("   --  BEGIN ELABORATION ORDER");
  for (Unit_Id U : Elab_Order) {
    Set_String("   --  ");
    // The name is written whole, with its suffix, so that a spec and its body can be told apart in
    // the listing.
    Get_Name(Units[U].Uname);
    Set_Name_Buffer();
    Write_Statement_Buffer();
  }
  WBI("   --  END ELABORATION ORDER");
  WBI("");
}

// ---------------------------------------------------------------------------
// Elaboration routine

void Gen_Elab_Externals(Elab_Order_Type Elab_Order) {
  if (Opt::Sarv_Mode)
    return;
  for (Unit_Id U : Elab_Order) {
    const Ali::Unit_Record &R = Units[U];
    // Only units with an elaboration entity have a counter to import. Gen_Elab_Calls tests the
    // same flag on the spec unit before it names a counter.
    if (!R.Set_Elab_Entity || R.SAL_Interface || Predefined_In_No_Run_Time(U))
      continue;
    // For unit 5 named "ada.tags%s" in a table of 20 units, this gives the object E05 imported as
    // "ada__tags_E". The import makes the counter shared: every bound package that elaborates the
    // unit works on the same object.
    Set_String("   E");
    Set_Unit_Number(U);
    Set_String(" : Short_Integer; pragma Import (Ada, E");
    Set_Unit_Number(U);
    Set_String(", \"");
    Get_Name(R.Uname);
    Set_Unit_Name();
    Write_Statement_Buffer("_E\");");
  }
  WBI("");
}

// S is the spec unit, since a spec and its separate body share one counter. Any Op other than '+'
// gives the decrement.
void Set_Counter_Step(Unit_Id S, std::string_view Indent, char Op) {
  Set_String(Indent);
  Set_String("E");
  Set_Unit_Number(S);
  Set_String(" := E");
  Set_Unit_Number(S);
  Set_String(Op == '+' ? " + 1;" : " - 1;");
  Write_Statement_Buffer();
}

// Walks the elaboration order backwards, so a unit is finalized before the units elaborated ahead
// of it. The header is written when the first statement needs it, and Lib_Final_Built then tells
// Gen_Adafinal and Gen_Adainit that finalize_library can be named. This must therefore run before
// both of them.
void Gen_Finalize_Library(Elab_Order_Type Elab_Order) {
  if (Opt::Sarv_Mode)
    return;
  Int Count = 1;
  auto Gen_Header = [] {
    if (!Lib_Final_Built) {
      WBI("   procedure finalize_library is");
      WBI("   begin");
      Lib_Final_Built = true;
    }
  };
  for (size_t J = Elab_Order.size(); J > 0; --J) {
    const Unit_Id U = Elab_Order[J - 1];
    const Ali::Unit_Record &R = Units[U];
    const Unit_Id S = Spec_Unit(U);
    if (R.Unit_Kind != 'p' || R.Is_Generic || R.SAL_Interface)
      continue;
    if (!R.Has_Finalizer) {
      // A body without a finalizer still counts down, because elaborating it counted up the
      // counter it shares with its spec. Without this step the spec's finalizer, tested later in
      // this backward walk, would not find the counter at 0.
      if (R.Utype == Unit_Type::Is_Body && Units[S].Has_Finalizer) {
        Gen_Header();
        Set_Counter_Step(S, "      ", '-');
      }
      continue;
    }
    Gen_Header();
    WBI("      declare");
    Set_String("         procedure F");
    Set_Int(Count);
    Write_Statement_Buffer(";");
    Set_String("         pragma Import (Ada, F");
    Set_Int(Count);
    Set_String(", \"");
    Get_Name(Units[S].Uname);
    Set_Unit_Name();
    // The link name is the unit name plus the part it belongs to: "ada.tags%b" gives
    // "ada__tags__finalize_body". A spec and its body may each have a finalizer, hence the two
    // endings.
    Set_String("__finalize_");
    Set_String(Is_Spec_Kind(R.Utype) ? "spec" : "body");
    Write_Statement_Buffer("\");");
    WBI("      begin");
    // A spec with a separate body does not count down here, as the body's entry has done so
    // already. This mirrors Gen_Elab_Calls, which counts up at the body and not at such a spec.
    if (R.Utype != Unit_Type::Is_Spec)
      Set_Counter_Step(S, "         ", '-');
    // Where several bound packages may have elaborated the unit, the finalizer has to wait for the
    // last user. With two users the counter stands at 2: the first finalization takes it to 1 and
    // skips the call, the second takes it to 0 and makes it. With an Ada main program there is one
    // user, so the call needs no test.
    if (!Opt::Bind_Main_Program || Opt::Interface_Library_Unit) {
      Set_String("         if E");
      Set_Unit_Number(S);
      Write_Statement_Buffer(" = 0 then");
      Set_String("            F");
      Set_Int(Count);
      Write_Statement_Buffer(";");
      WBI("         end if;");
    } else {
      Set_String("         F");
      Set_Int(Count);
      Write_Statement_Buffer(";");
    }
    WBI("      end;");
    // Advances only for entries that declared an F procedure, so the names run F1, F2 and so on.
    ++Count;
  }
  // The closing part is written only if the header was. The reraise comes after all the finalizer
  // calls, so an exception saved during one of them does not keep the others from running.
  if (Lib_Final_Built) {
    WBI("      declare");
    WBI("         procedure Reraise_Library_Exception_If_Any;");
    WBI("            pragma Import (Ada, Reraise_Library_Exception_If_Any, "
        "\"__zorv_reraise_library_exception_if_any\");");
    WBI("      begin");
    WBI("         Reraise_Library_Exception_If_Any;");
    WBI("      end;");
    WBI("   end finalize_library;");
    WBI("");
  }
}

// Reads Lib_Final_Built, so it has to follow Gen_Finalize_Library. When a library is bound,
// finalize_library is called directly from here. Otherwise the call goes to the standard library's
// finalization, and finalize_library is reached through the access value that Gen_Adainit stores
// in Finalize_Library_Objects.
void Gen_Adafinal() {
  const std::string &F = *Opt::Ada_Final_Name;
  Write_Statement_Buffer("   procedure " + F + " is");
  if (!Opt::Bind_For_Library && !Opt::Sarv_Mode) {
    WBI("      procedure s_stalib_adafinal;");
    WBI("      pragma Import (C, s_stalib_adafinal, \"system__standard_library__adafinal\");");
  }
  WBI("");
  WBI("      procedure Runtime_Finalize;");
  WBI("      pragma Import (C, Runtime_Finalize, \"__zorv_runtime_finalize\");");
  WBI("");
  WBI("   begin");
  if (!Opt::Sarv_Mode) {
    WBI("      if not Is_Elaborated then");
    WBI("         return;");
    WBI("      end if;");
    // The flag is cleared before any finalization starts, so a repeated or nested call of the
    // generated procedure returns at once.
    WBI("      Is_Elaborated := False;");
  }
  WBI("      Runtime_Finalize;");
  if (Opt::Sarv_Mode)
    WBI("      System.Standard_Library.Adafinal;");
  else if (!Opt::Bind_For_Library)
    WBI("      s_stalib_adafinal;");
  else if (Lib_Final_Built)
    WBI("      finalize_library;");
  else
    WBI("      null;");
  Write_Statement_Buffer("   end " + F + ";");
  WBI("");
}

void Gen_Restriction_Flags(const Rident::Restriction_Flags &Flags) {
  Set_String("          (");
  for (int R = Rident::All_Restrictions.First; R <= Rident::All_Restrictions.Last; ++R) {
    Set_Boolean(Flags[static_cast<Rident::Restriction_Id>(R)]);
    Set_String(", ");
    // Breaks the line after each eighth flag, except after the last one. If the last flag also
    // ended a line, the buffer would hold only the indent, and the closing replacement below would
    // overwrite blanks instead of the trailing comma.
    if ((R - Rident::All_Restrictions.First + 1) % 8 == 0 && R != Rident::All_Restrictions.Last) {
      Write_Statement_Buffer();
      Set_String("           ");
    }
  }
  Set_String_Replace("),");
  Write_Statement_Buffer();
}

void Gen_Restriction_Values(std::string_view Head, const Rident::Restriction_Values &Values) {
  Set_String(Head);
  // Only the restrictions that take a parameter have a value, so this list runs over a shorter
  // range than the flags do.
  for (int R = Rident::All_Parameter_Restrictions.First; R <= Rident::All_Parameter_Restrictions.Last;
       ++R) {
    Set_Int(Values[static_cast<Rident::Restriction_Id>(R)]);
    Set_String(", ");
  }
  Set_String_Replace("),");
  Write_Statement_Buffer();
}

void Gen_Restrictions() {
  // The assignment names System.Restrictions, so it is written under the same condition as the
  // with clause for that package in the body.
  if (!System_Restrictions_Used || Suppress_Standard_Library())
    return;
  const Rident::Restrictions_Info &C = Ali::Cumulative_Restrictions;
  WBI("      System.Restrictions.Run_Time_Restrictions :=");
  WBI("        (Set =>");
  Gen_Restriction_Flags(C.Set);
  Gen_Restriction_Values("         Value => (", C.Value);
  WBI("         Violated =>");
  Gen_Restriction_Flags(C.Violated);
  Gen_Restriction_Values("         Count => (", C.Count);
  Set_String("         Unknown => (");
  for (int R = Rident::All_Parameter_Restrictions.First; R <= Rident::All_Parameter_Restrictions.Last;
       ++R) {
    Set_Boolean(C.Unknown[static_cast<Rident::Restriction_Id>(R)]);
    Set_String(", ");
  }
  // Two parentheses are needed here: one closes the Unknown list and the other the whole aggregate
  // opened before Set.
  Set_String_Replace("))");
  Write_Statement_Buffer(";");
}

// A method given by switch wins, then the first ALI decides. Without a main subprogram that ALI
// does not speak for a main program, so the fixed letter is used.
char Get_WC_Encoding() {
  if (Opt::Wide_Character_Encoding_Method_Specified) {
    static constexpr std::string_view Letters = "huse8b";
    const unsigned M = Opt::Wide_Character_Encoding_Method;
    // Methods are numbered from 1, so method 1 gives 'h' and method 6 gives 'b'. A number outside
    // 1 to 6 falls back to 'b' instead of reading past the letters.
    return M >= 1 && M <= Letters.size() ? Letters[M - 1] : 'b';
  }
  if (Opt::No_Main_Subprogram)
    return 'b';
  return First_ALI().WC_Encoding;
}

// True when unit U of the elaboration order gets an elaboration call.
bool Has_Elab_Call(Unit_Id U) {
  const Ali::Unit_Record &R = Units[U];
  if (Predefined_In_No_Run_Time(U) || R.SAL_Interface)
    return false;
  const bool Subprogram_Body =
      R.Unit_Kind == 's' && (R.Utype == Unit_Type::Is_Body || R.Utype == Unit_Type::Is_Body_Only);
  return !R.No_Elab || (Opt::Sarv_Mode && Subprogram_Body);
}

// Under No_Multiple_Elaboration the elaboration calls cannot be guarded by
// their counters: the switches that ask for guards end the run. Checked
// before anything is written, so that a refused run leaves the bound files
// of an earlier run as they were.
void Check_Multiple_Elaboration(Elab_Order_Type Elab_Order) {
  if (Opt::Sarv_Mode || !Restriction_Set(Rident::No_Multiple_Elaboration))
    return;
  for (Unit_Id U : Elab_Order) {
    // The switches are tested inside the loop on purpose: an order in which no unit gets a call
    // has nothing to guard, and is accepted whatever the switches say.
    if (!Has_Elab_Call(U))
      continue;
    if (Opt::Force_Checking_Of_Elaboration_Flags)
      Osint::Fail("-F (force elaboration checks) switch not allowed with restriction "
                  "No_Multiple_Elaboration active");
    if (Opt::Interface_Library_Unit)
      Osint::Fail("binding of interfaced libraries not allowed with restriction "
                  "No_Multiple_Elaboration active");
    if (!Opt::Bind_Main_Program)
      Osint::Fail("non-Ada main program not allowed with restriction "
                  "No_Multiple_Elaboration active");
  }
}

// The elaboration calls of every unit, in elaboration order.
void Gen_Elab_Calls(Elab_Order_Type Elab_Order) {
  const bool No_Multiple = Restriction_Set(Rident::No_Multiple_Elaboration);
  for (Unit_Id U : Elab_Order) {
    const Ali::Unit_Record &R = Units[U];
    const Unit_Id S = Spec_Unit(U);
    const bool S_Counter = Units[S].Set_Elab_Entity;
    if (Predefined_In_No_Run_Time(U) || R.SAL_Interface)
      continue;
    if (!Has_Elab_Call(U)) {
      // A body with nothing to elaborate still counts as elaborated. Its counter is stepped so
      // that guards and the count-down in Gen_Finalize_Library see the unit as in use.
      if (R.Utype == Unit_Type::Is_Body && S_Counter && !Opt::Sarv_Mode)
        Set_Counter_Step(S, "      ", '+');
      continue;
    }
    // A guard is needed where the unit may already have been elaborated by another bound package,
    // or where checks are asked for. It also needs a counter to test, so units whose spec has none
    // are called without one.
    const bool Guard = !Opt::Sarv_Mode && !No_Multiple && S_Counter &&
                       (Opt::Force_Checking_Of_Elaboration_Flags || Opt::Interface_Library_Unit ||
                        !Opt::Bind_Main_Program);
    if (Guard) {
      Set_String("      if E");
      Set_Unit_Number(S);
      Write_Statement_Buffer(" = 0 then");
    }
    // The attribute name is built in place in the global name buffer: "ada.tags%s" loses its
    // suffix and becomes "ada.tags'elab_spec". No other name may be loaded between here and
    // Set_Name_Buffer.
    Namet::Get_Decoded_Name_String_With_Brackets(R.Uname);
    if (Namet::Name_Len >= 2) {
      const char Kind = Namet::Name_Buffer[Namet::Name_Len - 1];
      Namet::Name_Len -= 2;
      if (Kind == 's')
        Namet::Add_Str_To_Name_Buffer("'elab_spec");
      else if (Opt::Sarv_Mode && R.Unit_Kind == 's')
        Namet::Add_Str_To_Name_Buffer("'elab_subp_body");
      else
        Namet::Add_Str_To_Name_Buffer("'elab_body");
    }
    // Applied after the attribute has been added, and with the casing recorded for this unit, so
    // the call follows the unit's own style.
    Casing::Set_Casing(R.Icasing);
    Set_String(Guard ? "         " : "      ");
    Set_Name_Buffer();
    Write_Statement_Buffer(";");
    if (Guard)
      WBI("      end if;");
    // The step stands after "end if;", so it is made even when the guard skips the call. The
    // counter thus counts users: the first package elaborates and leaves 1, the second skips the
    // call and leaves 2. A spec with a separate body is not counted, because the body's entry
    // follows and does it.
    if (R.Utype != Unit_Type::Is_Spec && !Opt::Sarv_Mode && S_Counter)
      Set_Counter_Step(S, "      ", '+');
  }
}

// Writes a declaration and its import, indented for the declarative part of the init procedure.
// The name is the one used in the generated assignments, Link the symbol it stands for.
void Import_Pair(std::string_view Name, std::string_view Type, std::string_view Link) {
  Write_Statement_Buffer("      " + std::string(Name) + " : " + std::string(Type) + ";");
  Write_Statement_Buffer("      pragma Import (C, " + std::string(Name) + ", \"" + std::string(Link) +
                         "\");");
}

// Takes one of three forms: bare elaboration calls in Sarv_Mode, a few assignments when the
// standard library is suppressed, or the full setting of the run time's variables. The steps
// common to all forms follow. What is declared before "begin" must match what is used after it, so
// paired pieces test the same conditions.
void Gen_Adainit(Elab_Order_Type Elab_Order) {
  const std::string &I = *Opt::Ada_Init_Name;
  const Ali::ALIs_Record &Main = First_ALI();
  // A value of -1 means that none was given. The form without the standard library then leaves the
  // variable out altogether, while the full form stores the -1 for the run time to see.
  const Int P = Main.Main_Priority;
  const Int C = Main.Main_CPU;
  // Under policy 'S', handlers are attached and tasks activated after all elaboration calls. The
  // flag governs both the declarations of those procedures and the calls at the end.
  const bool Policy_S = Ali::Partition_Elaboration_Policy_Specified == 'S';
  const bool Stack_Limit = Targparm::Stack_Check_Limits_On_Target &&
                           (Targparm::Stack_Check_Default_On_Target || Ali::Stack_Check_Switch_Set);
  const bool Allocators = Restriction_Set(Rident::No_Standard_Allocators_After_Elaboration);

  auto Restricted_Handlers_Decl = [] {
    WBI("      procedure Install_Restricted_Handlers_Sequential;");
    WBI("      pragma Import (C,Install_Restricted_Handlers_Sequential, "
        "\"__zorv_attach_all_handlers\");");
    WBI("");
  };
  auto Activate_Tasks_Decl = [] {
    WBI("      Partition_Elaboration_Policy : Character;");
    WBI("      pragma Import (C, Partition_Elaboration_Policy, "
        "\"__zorv_partition_elaboration_policy\");");
    WBI("");
    WBI("      procedure Activate_All_Tasks_Sequential;");
    WBI("      pragma Import (C, Activate_All_Tasks_Sequential, \"__zorv_activate_all_tasks\");");
  };
  auto Slave_CPUs_Decl = [] {
    WBI("      procedure Start_Slave_CPUs;");
    WBI("      pragma Import (C, Start_Slave_CPUs, \"__zorv_start_slave_cpus\");");
  };

  // The access type is needed by Finalize_Library_Objects, which is declared under the same three
  // conditions. It stands ahead of the procedure at package level, so that finalize_library,
  // itself at that level, can be taken with 'access.
  if (!Suppress_Standard_Library() && !Opt::Sarv_Mode &&
      !Targparm::Configurable_Run_Time_On_Target) {
    WBI("   type No_Param_Proc is access procedure;");
    WBI("");
  }
  Write_Statement_Buffer("   procedure " + I + " is");

  if (Opt::Sarv_Mode) {
    WBI("   begin");
  } else if (Suppress_Standard_Library()) {
    if (P != -1) {
      WBI("      Main_Priority : Integer;");
      WBI("      pragma Import (C, Main_Priority, \"__gl_main_priority\");");
      WBI("");
    }
    if (C != -1) {
      WBI("      Main_CPU : Integer;");
      WBI("      pragma Import (C, Main_CPU, \"__gl_main_cpu\");");
      WBI("");
    }
    if (System_Interrupts_Used && Policy_S)
      Restricted_Handlers_Decl();
    if (System_Tasking_Restricted_Stages_Used && Policy_S) {
      Activate_Tasks_Decl();
      WBI("");
    }
    if (System_BB_CPU_Primitives_Multiprocessors_Used)
      Slave_CPUs_Decl();
    WBI("   begin");
    if (P != -1) {
      Set_String("      Main_Priority := ");
      Set_Int(P);
      Write_Statement_Buffer(";");
    }
    if (C != -1) {
      Set_String("      Main_CPU := ");
      Set_Int(C);
      Write_Statement_Buffer(";");
    }
    if (System_Tasking_Restricted_Stages_Used && Policy_S) {
      Set_String("      Partition_Elaboration_Policy := '");
      Set_Char(Ali::Partition_Elaboration_Policy_Specified);
      Write_Statement_Buffer("';");
    }
    // Nothing was assigned in this branch, and Ada wants at least one statement in the body even
    // when no elaboration call follows.
    if (P == -1 && C == -1 && !System_Tasking_Restricted_Stages_Used)
      WBI("      null;");
  } else {
    Import_Pair("Main_Priority", "Integer", "__gl_main_priority");
    Import_Pair("Time_Slice_Value", "Integer", "__gl_time_slice_val");
    Import_Pair("WC_Encoding", "Character", "__gl_wc_encoding");
    Import_Pair("Locking_Policy", "Character", "__gl_locking_policy");
    Import_Pair("Queuing_Policy", "Character", "__gl_queuing_policy");
    Import_Pair("Task_Dispatching_Policy", "Character", "__gl_task_dispatching_policy");
    Import_Pair("Priority_Specific_Dispatching", "System.Address",
                "__gl_priority_specific_dispatching");
    Import_Pair("Num_Specific_Dispatching", "Integer", "__gl_num_specific_dispatching");
    Import_Pair("Main_CPU", "Integer", "__gl_main_cpu");
    Import_Pair("Interrupt_States", "System.Address", "__gl_interrupt_states");
    Import_Pair("Num_Interrupt_States", "Integer", "__gl_num_interrupt_states");
    Import_Pair("Unreserve_All_Interrupts", "Integer", "__gl_unreserve_all_interrupts");
    // The symbolic form implies plain tracebacks, so either option brings in the first variable.
    // The assignments further down repeat the same two tests.
    if (Opt::Exception_Tracebacks || Opt::Exception_Tracebacks_Symbolic)
      Import_Pair("Exception_Tracebacks", "Integer", "__gl_exception_tracebacks");
    if (Opt::Exception_Tracebacks_Symbolic)
      Import_Pair("Exception_Tracebacks_Symbolic", "Integer", "__gl_exception_tracebacks_symbolic");
    Import_Pair("Detect_Blocking", "Integer", "__gl_detect_blocking");
    Import_Pair("Default_Stack_Size", "Integer", "__gl_default_stack_size");
    Import_Pair("Leap_Seconds_Support", "Integer", "__gl_leap_seconds_support");
    Import_Pair("Bind_Env_Addr", "System.Address", "__gl_bind_env_addr");
    WBI("");
    WBI("      procedure Runtime_Initialize (Install_Handler : Integer);");
    WBI("      pragma Import (C, Runtime_Initialize, \"__zorv_runtime_initialize\");");
    if (System_Interrupts_Used && Policy_S)
      Restricted_Handlers_Decl();
    if (System_Tasking_Restricted_Stages_Used && Policy_S)
      Activate_Tasks_Decl();
    if (System_BB_CPU_Primitives_Multiprocessors_Used)
      Slave_CPUs_Decl();
    if (!Targparm::Configurable_Run_Time_On_Target) {
      WBI("");
      WBI("      Finalize_Library_Objects : No_Param_Proc;");
      WBI("      pragma Import (C, Finalize_Library_Objects, \"__zorv_finalize_library_objects\");");
    }
    if (Stack_Limit) {
      WBI("");
      WBI("      procedure Initialize_Stack_Limit;");
      WBI("      pragma Import (C, Initialize_Stack_Limit, \"__zorv_initialize_stack_limit\");");
    }
    if (Dispatching_Domains_Used) {
      WBI("      procedure Freeze_Dispatching_Domains;");
      WBI("      pragma Import");
      WBI("        (Ada, Freeze_Dispatching_Domains, \"__zorv_freeze_dispatching_domains\");");
    }

    WBI("   begin");
    // A second call of the init procedure returns here, before it can reset run-time variables or
    // step the counters again. The final procedure clears the flag, so a later call can elaborate
    // afresh.
    WBI("      if Is_Elaborated then");
    WBI("         return;");
    WBI("      end if;");
    WBI("      Is_Elaborated := True;");
    if (Allocators)
      WBI("      System.Elaboration_Allocators.Mark_Start_Of_Elaboration;");
    Set_String("      Main_Priority := ");
    Set_Int(P);
    Write_Statement_Buffer(";");
    Set_String("      Time_Slice_Value := ");
    // Under dispatching policy 'F' an unset time slice (-1) is written as 0; an explicit value is
    // kept whatever the policy. Gen_Output_File has already put a value given by switch into this
    // ALI entry.
    if (Ali::Task_Dispatching_Policy_Specified == 'F' && Main.Time_Slice_Value == -1)
      Set_Int(0);
    else
      Set_Int(Main.Time_Slice_Value);
    Write_Statement_Buffer(";");
    Set_String("      WC_Encoding := '");
    Set_Char(Get_WC_Encoding());
    Write_Statement_Buffer("';");
    Set_String("      Locking_Policy := '");
    Set_Char(Ali::Locking_Policy_Specified);
    Write_Statement_Buffer("';");
    Set_String("      Queuing_Policy := '");
    Set_Char(Ali::Queuing_Policy_Specified);
    Write_Statement_Buffer("';");
    Set_String("      Task_Dispatching_Policy := '");
    Set_Char(Ali::Task_Dispatching_Policy_Specified);
    Write_Statement_Buffer("';");
    if (System_Tasking_Restricted_Stages_Used && Policy_S) {
      Set_String("      Partition_Elaboration_Policy := '");
      Set_Char(Ali::Partition_Elaboration_Policy_Specified);
      Write_Statement_Buffer("';");
    }
    Gen_Restrictions();
    WBI("      Priority_Specific_Dispatching :=");
    WBI("        Local_Priority_Specific_Dispatching'Address;");
    Set_String("      Num_Specific_Dispatching := ");
    // The table is indexed from 0, so its last index plus one is its length: settings up to
    // priority 7 give 8. This is also the length of the string whose address is stored just
    // before.
    Set_Int(PSD_Pragma_Settings.Last() + 1);
    Write_Statement_Buffer(";");
    Set_String("      Main_CPU := ");
    Set_Int(C);
    Write_Statement_Buffer(";");
    WBI("      Interrupt_States := Local_Interrupt_States'Address;");
    Set_String("      Num_Interrupt_States := ");
    Set_Int(IS_Pragma_Settings.Last() + 1);
    Write_Statement_Buffer(";");
    WBI(Ali::Unreserve_All_Interrupts_Specified ? "      Unreserve_All_Interrupts := 1;"
                                                : "      Unreserve_All_Interrupts := 0;");
    if (Opt::Exception_Tracebacks || Opt::Exception_Tracebacks_Symbolic)
      WBI("      Exception_Tracebacks := 1;");
    if (Opt::Exception_Tracebacks_Symbolic)
      WBI("      Exception_Tracebacks_Symbolic := 1;");
    WBI(Opt::Detect_Blocking ? "      Detect_Blocking := 1;" : "      Detect_Blocking := 0;");
    Set_String("      Default_Stack_Size := ");
    Set_Int(Opt::Default_Stack_Size);
    Write_Statement_Buffer(";");
    WBI(Opt::Leap_Seconds_Support ? "      Leap_Seconds_Support := 1;"
                                  : "      Leap_Seconds_Support := 0;");
    // Bind_Env is declared only if at least one pair was set, so its address may be taken only
    // then.
    if (Bind_Env_String_Built)
      WBI("      Bind_Env_Addr := Bind_Env'Address;");
    WBI("");
    // Comes after the assignments, so the run time is initialized with the values of this
    // partition already in place.
    WBI("      Runtime_Initialize (1);");
  }

  // The same test writes the with clause for System.Scalar_Values in the spec. The call has to
  // come before the elaboration calls, whose units may declare scalars that rely on it.
  if (Ali::Initialize_Scalars_Used) {
    WBI("");
    Set_String("      System.Scalar_Values.Initialize ('");
    Set_Char(Opt::Initialize_Scalars_Mode1);
    Set_String("', '");
    Set_Char(Opt::Initialize_Scalars_Mode2);
    Write_Statement_Buffer("');");
  }
  // A size of -1 means that no default was given, and the package's own value stands. The with
  // clause in the spec is written under the same test.
  if (Opt::Sec_Stack_Used && Opt::Default_Sec_Stack_Size != -1) {
    WBI("");
    Set_String("      System.Secondary_Stack.Default_Secondary_Stack_Size := ");
    Set_Int(Opt::Default_Sec_Stack_Size);
    Write_Statement_Buffer(";");
  }
  if (Stack_Limit) {
    WBI("");
    WBI("      Initialize_Stack_Limit;");
  }
  if (!Opt::Sarv_Mode) {
    if (!Opt::Bind_For_Library && !Targparm::Configurable_Run_Time_On_Target &&
        !Suppress_Standard_Library()) {
      WBI("");
      // finalize_library exists only when Gen_Finalize_Library wrote it. Under No_Finalization
      // that generator is not run, so null is stored here.
      WBI(Lib_Final_Built ? "      Finalize_Library_Objects := finalize_library'access;"
                          : "      Finalize_Library_Objects := null;");
    }
    WBI("");
  }

  Gen_Elab_Calls(Elab_Order);

  if (!Opt::Sarv_Mode) {
    // These steps close the elaboration phase and rely on all units being elaborated. Handlers are
    // installed before the held-back tasks start, so a task finds its interrupts already attached.
    if (Allocators)
      WBI("      System.Elaboration_Allocators.Mark_End_Of_Elaboration;");
    if (Dispatching_Domains_Used)
      WBI("      Freeze_Dispatching_Domains;");
    if (Policy_S) {
      if (System_Interrupts_Used)
        WBI("      Install_Restricted_Handlers_Sequential;");
      if (System_Tasking_Restricted_Stages_Used)
        WBI("      Activate_All_Tasks_Sequential;");
    }
    if (System_BB_CPU_Primitives_Multiprocessors_Used)
      WBI("      Start_Slave_CPUs;");
  }
  Write_Statement_Buffer("   end " + I + ";");
  WBI("");
}

// ---------------------------------------------------------------------------
// Main function

Ali::Main_Program_Type Main_Kind() { return First_ALI().Main_Program; }

Unit_Id Main_Unit() { return First_ALI().First_Unit; }

// The static-analysis wrapper that calls the main subprogram.
void Gen_Sarv_Wrapper(bool Func) {
  const std::string W(Sarv_Wrapper_Name);
  if (Func) {
    Write_Statement_Buffer("   function " + W + " return Integer is");
    WBI("   begin");
    WBI("      return Ada_Main_Program;");
  } else {
    Write_Statement_Buffer("   procedure " + W + " is ");
    WBI("   begin");
    WBI("      Ada_Main_Program;");
  }
  Write_Statement_Buffer("   end " + W + ";");
  WBI("");
}

// The generated body runs in a fixed order: store the arguments, initialize the run time,
// elaborate, call the main subprogram, finalize, return the status. Its profile has to repeat the
// one in the spec, so the choice of function or procedure and of parameters rests on the same
// target flags there.
void Gen_Main() {
  const std::string M = Get_Main_Name();
  const bool Func = Main_Kind() == Ali::Main_Program_Type::Func;
  const bool No_Finalization = Restriction_Set(Rident::No_Finalization);
  const bool Args = Targparm::Command_Line_Args_On_Target;
  const bool Exit_Status = Targparm::Exit_Status_Supported_On_Target;
  const bool Set_Status =
      Opt::Default_Exit_Status != 0 && Opt::Bind_Main_Program && !Opt::Configurable_Run_Time_Mode;

  if (!Opt::No_Main_Subprogram) {
    WBI(Func ? "   function Ada_Main_Program return Integer;" : "   procedure Ada_Main_Program;");
    Set_String("   pragma Import (Ada, Ada_Main_Program, \"");
    Get_Name(Units[Main_Unit()].Uname);
    Set_Main_Program_Name();
    Write_Statement_Buffer("\");");
    WBI("");
    if (Opt::Sarv_Mode)
      Gen_Sarv_Wrapper(Func);
  }

  if (Args) {
    Write_Statement_Buffer((Exit_Status ? "   function " : "   procedure ") + M);
    WBI("     (argc : Integer;");
    WBI("      argv : System.Address;");
    WBI("      envp : System.Address)");
    if (Exit_Status)
      WBI("      return Integer");
    WBI("   is");
  } else {
    Write_Statement_Buffer(Exit_Status ? "   function " + M + " return Integer is"
                                       : "   procedure " + M + " is");
  }

  if (Set_Status) {
    WBI("      procedure Set_Exit_Status (Status : Integer);");
    WBI("      pragma Import (C, Set_Exit_Status, \"__zorv_set_exit_status\");");
    WBI("");
  }
  if (!Opt::Sarv_Mode && !No_Finalization) {
    WBI("      procedure Initialize (Addr : System.Address);");
    WBI("      pragma Import (C, Initialize, \"__zorv_initialize\");");
    WBI("");
    WBI("      procedure Finalize;");
    WBI("      pragma Import (C, Finalize, \"__zorv_finalize\");");
  }
  if (Opt::Dynamic_Stack_Measurement) {
    WBI("");
    WBI("      procedure Output_Results;");
    WBI("      pragma Import (C, Output_Results, \"__zorv_stack_usage_output_results\");");
    WBI("");
    WBI("      procedure Initialize_Stack_Analysis (Buffer_Size : Natural);");
    WBI("      pragma Import (C, Initialize_Stack_Analysis, \"__zorv_stack_usage_initialize\");");
  }
  if (!Opt::No_Main_Subprogram) {
    if (Func) {
      WBI("      Result : Integer;");
      WBI("");
    }
    // The array is passed to Initialize under these same conditions; in the other cases a null
    // address is passed and no array is declared.
    if (Opt::Bind_Main_Program && !Suppress_Standard_Library() && !Opt::Sarv_Mode) {
      WBI("      SEH : aliased array (1 .. 2) of Integer;");
      WBI("");
    }
  }
  if (Opt::Bind_Main_Program && !Opt::Sarv_Mode) {
    // Taking the address into a volatile object keeps a reference to the program name in the code,
    // so the constant is not dropped as unused.
    WBI("      Ensure_Reference : aliased System.Address := Ada_Main_Program_Name'Address;");
    WBI("      pragma Volatile (Ensure_Reference);");
    WBI("");
  }
  WBI("   begin");
  // Nothing is stored in this mode; the empty branch keeps it out of the two cases below.
  if (Opt::Sarv_Mode) {
  } else if (Args) {
    WBI("      zorv_argc := argc;");
    WBI("      zorv_argv := argv;");
    WBI("      zorv_envp := envp;");
    WBI("");
  } else if (!Targparm::Configurable_Run_Time_On_Target) {
    WBI("      zorv_argc := 0;");
    WBI("      zorv_argv := System.Null_Address;");
    WBI("      zorv_envp := System.Null_Address;");
  }
  if (Set_Status) {
    Set_String("      Set_Exit_Status (");
    Set_Int(Opt::Default_Exit_Status);
    Write_Statement_Buffer(");");
  }
  if (Opt::Dynamic_Stack_Measurement) {
    Set_String("      Initialize_Stack_Analysis (");
    Set_Int(static_cast<Int>(Opt::Dynamic_Stack_Measurement_Array_Size));
    Write_Statement_Buffer(");");
  }
  if (!No_Finalization && !Opt::Sarv_Mode) {
    if (!Opt::No_Main_Subprogram && Opt::Bind_Main_Program && !Suppress_Standard_Library())
      WBI("      Initialize (SEH'Address);");
    else
      WBI("      Initialize (System.Null_Address);");
  }
  Write_Statement_Buffer("      " + *Opt::Ada_Init_Name + ";");
  if (!Opt::No_Main_Subprogram) {
    if (Opt::Sarv_Mode)
      Write_Statement_Buffer((Func ? "      Result := " : "      ") + std::string(Sarv_Wrapper_Name) +
                             ";");
    else
      WBI(Func ? "      Result := Ada_Main_Program;" : "      Ada_Main_Program;");
  }
  if (!No_Finalization)
    WBI("      adafinal;");
  if (Opt::Dynamic_Stack_Measurement)
    WBI("      Output_Results;");
  if (!No_Finalization && !Opt::Sarv_Mode)
    WBI("      Finalize;");
  if (Exit_Status)
    WBI(Opt::No_Main_Subprogram || !Func ? "      return (zorv_exit_status);"
                                         : "      return (Result);");
  WBI("   end;");
  WBI("");
}

// ---------------------------------------------------------------------------
// Object file and option list

constexpr std::string_view List_Prefix = "   --   ";

// Writes one entry of the list, of any length: its readers take each line
// whole. An entry that they would not get back as one line (it holds a
// line break) ends the run rather than produce a wrong link.
void Write_List_Entry(std::string_view Text, std::string_view What) {
  if (Text.find_first_of("\n\r") != std::string_view::npos)
    Osint::Fail(std::string(What) + " holds a line break and cannot be listed for the link: \"" +
                std::string(Text.substr(0, Text.find_first_of("\n\r"))) + "...\"");
  Set_String(List_Prefix);
  Set_String(Text);
  Write_Statement_Buffer();
}

// Lets the heading of the option list appear once, however many names and units bring options.
// Initialize resets it for the next run.
bool Linker_Option_List_Started = false;

// Writes each of the NUL-separated options of Text as an entry, and lists
// it under "-K".
void Write_Linker_Option(std::string_view Text) {
  const size_t Len = Text.size();
  if (Len <= 1)
    return;
  size_t Start = 0;
  // With the seven characters of "-lm", NUL, "-lc", the first pass takes positions 0 to 2 and
  // moves Start to 4; the second takes 4 to 6 and moves it to 8, which ends the loop. At least two
  // characters must remain for another option, so a NUL at the very end adds no empty entry.
  while (Start + 1 < Len) {
    size_t Stop = Start + 1;
    while (Stop < Len && Text[Stop] != '\0')
      ++Stop;
    const std::string_view Option = Text.substr(Start, Stop - Start);
    if (Opt::Output_Linker_Option_List) {
      if (!Opt::Zero_Formatting) {
        if (!Linker_Option_List_Started) {
          Linker_Option_List_Started = true;
          Output::Write_Eol();
          Output::Write_Line("     LINKER OPTION LIST");
          Output::Write_Eol();
        }
        Output::Write_Str("   ");
      }
      Output::Write_Str(Option);
      Output::Write_Eol();
    }
    Write_List_Entry(Option, "linker option");
    Start = Stop + 1;
  }
}

// True when entry Op1 of the linker options goes before entry Op2.
bool Lt_Linker_Option(Int Op1, Int Op2) {
  const Ali::Linker_Option_Record &A = Ali::Linker_Options[Op1];
  const Ali::Linker_Option_Record &B = Ali::Linker_Options[Op2];
  // Options of internal files go behind all others, which lets the caller place the run-time
  // libraries between the two groups. Within a group the unit elaborated later comes first, so its
  // options stand ahead of those of the units it may depend on. Equal entries give false both
  // ways, as the sort needs.
  if (A.Internal_File != B.Internal_File)
    return B.Internal_File;
  return Units[A.Unit].Elab_Position > Units[B.Unit].Elab_Position;
}

// Slot 0 is part of the table for this purpose and holds no option of its own; real entries start
// at 1.
void Move_Linker_Option(Int From, Int To) {
  Ali::Linker_Options[To] = Ali::Linker_Options[From];
}

// Heap sort of entries 1 .. N with slot 0 as the spare slot: a heap whose
// root is the entry that goes last, whose roots are taken to the end.
void Sort_Linker_Options(Int N) {
  // Shrinks as sorted entries collect at the end. Sift holds it by reference and so sees the
  // current heap size.
  Int Max = N;
  // Puts the entry held in slot 0 into the heap below position S.
  auto Sift = [&Max](Int S) {
    Int C = S;
    while (true) {
      // The sons of position C are 2C and 2C + 1, which is why the heap is numbered from 1.
      Int Son = 2 * C;
      if (Son > Max)
        break;
      // Picks the son that goes later in the final order. It moves up if the held entry goes
      // before it; otherwise the held entry belongs at C.
      if (Son < Max && Lt_Linker_Option(Son, Son + 1))
        ++Son;
      if (!Lt_Linker_Option(0, Son))
        break;
      Move_Linker_Option(Son, C);
      C = Son;
    }
    Move_Linker_Option(0, C);
  };
  // Builds the heap from the last position that has a son back to the root: for five entries,
  // positions 2 and 1. With no entry or a single one, neither loop runs.
  for (Int J = Max / 2; J >= 1; --J) {
    Move_Linker_Option(J, 0);
    Sift(J);
  }
  while (Max > 1) {
    // The entry at the end is saved in slot 0 first, because the root is about to take its place.
    // It is then sifted in from the top of the heap, now one shorter.
    Move_Linker_Option(Max, 0);
    Move_Linker_Option(1, Max);
    --Max;
    Sift(1);
  }
}

// The name of an object as the list holds it: a relative name that begins
// with "-" gets "./" in front, so that it cannot be taken for an option.
std::string Listed_Object_Name(std::string_view Name) {
  std::string R;
  if (!Name.empty() && Name.front() == '-')
    R = Hostparm::Normalized_CWD;
  R += Name;
  return R;
}

// The order of entries matters to a linker that reads from left to right: objects, search
// directories, the shared or static switch, the program's own options, the run-time libraries,
// then the options of internal files. The entries are Ada comments inside the package body, so
// they do not affect its compilation.
void Gen_Object_Files_Options(Elab_Order_Type Elab_Order) {
  WBI("--  BEGIN Object file/option list");
  const bool List_File = Opt::Output_Object_List && Opt::Object_List_Filename != nullptr;
  if (List_File)
    Osint::B::Set_List_File(*Opt::Object_List_Filename);

  std::vector<std::string> Objects;
  for (Unit_Id U : Elab_Order) {
    const Ali::Unit_Record &R = Units[U];
    // A spec with a separate body is passed over, since the body's own entry brings in the object.
    // A spec without a body is kept.
    if (R.SAL_Interface || R.Utype == Unit_Type::Is_Spec)
      continue;
    const Types::File_Name_Type Obj = ALIs[R.My_ALI].Ofile_Full_Name;
    if (Obj != Types::No_File)
      Objects.emplace_back(Namet::Name_Spelling(Obj));
  }
  // The results match the names by position, so no name may be added to or removed from Objects
  // between this call and the loop. An object that is not a regular file is left out without a
  // message.
  const std::vector<bool> Present = Regular_Files(Objects);
  for (size_t J = 0; J < Objects.size(); ++J) {
    if (!Present[J])
      continue;
    Write_List_Entry(Listed_Object_Name(Objects[J]), "object file name");
    // The user's list gets the name as recorded, without the "./" that the link list may have in
    // front.
    if (Opt::Output_Object_List)
      Output::Write_Line(Objects[J]);
  }
  if (List_File)
    Osint::B::Close_List_File();

  for (Nat J = 1; J <= Osint::Nb_Dir_In_Obj_Search_Path(); ++J)
    Write_Linker_Option("-L" + Osint::Dir_In_Obj_Search_Path(J));

  const bool Runtime = !Opt::No_Run_Time_Mode && !Opt::No_Stdlib;
  if (Runtime)
    Write_List_Entry(Opt::Shared_Libzorv ? "-shared" : "-static", "linker option");

  // Must precede the search below, which takes the first internal entry as the start of a group
  // reaching to the end.
  Sort_Linker_Options(Ali::Linker_Options.Last());

  // If no internal option exists this stays one past the end, and the last loop writes nothing.
  // With three sorted entries of which the third is internal, entries 1 and 2 go before the
  // run-time libraries and entry 3 after them.
  Int Lzorv = Ali::Linker_Options.Last() + 1;
  for (Int J = 1; J <= Ali::Linker_Options.Last(); ++J) {
    if (Ali::Linker_Options[J].Internal_File) {
      Lzorv = J;
      break;
    }
    Write_Linker_Option(Namet::Name_Spelling(Ali::Linker_Options[J].Name));
  }

  if (Runtime) {
    if (With_CRELM)
      Write_Linker_Option(Opt::Shared_Libzorv ? Osint::Shared_Lib("crelm") : "-lcrelm");
    Write_Linker_Option(Opt::Shared_Libzorv ? Osint::Shared_Lib("zorv") : "-lzorv");
  }

  for (Int J = Lzorv; J <= Ali::Linker_Options.Last(); ++J)
    Write_Linker_Option(Namet::Name_Spelling(Ali::Linker_Options[J].Name));

  if (Opt::Output_Linker_Option_List && !Opt::Zero_Formatting)
    Output::Write_Eol();

  WBI("--  END Object file/option list   ");
}

// ---------------------------------------------------------------------------
// The two files

void Gen_Output_File_Ada(std::string_view Output_File_Name, Elab_Order_Type Elab_Order) {
  const std::string P = Get_Ada_Main_Name();
  const bool Bind_Main = Opt::Bind_Main_Program;
  const bool No_Finalization = Restriction_Set(Rident::No_Finalization);
  const bool Finalizer = Has_Finalizer(Elab_Order);
  Types::File_Name_Type Spec_Name = Types::No_File;
  Types::File_Name_Type Body_Name = Types::No_File;

  // The spec goes in place with the body (Osint.B): a run that ends early
  // leaves the pair of an earlier run as it was.
  Osint::B::Create_Binder_Output(Output_File_Name, 's', Spec_Name);
  WBI("pragma Ada_95;");
  WBI("pragma Warnings (Off);");
  if (Restriction_Set(Rident::No_Exception_Handlers))
    WBI("pragma Restrictions (No_Exception_Handlers);");
  if (Restriction_Set(Rident::No_Exception_Propagation))
    WBI("pragma Restrictions (No_Exception_Propagation);");
  if (Opt::No_Run_Time_Mode)
    WBI("pragma No_Run_Time;");
  WBI("with System;");
  if (Ali::Initialize_Scalars_Used)
    WBI("with System.Scalar_Values;");
  if (Opt::Sec_Stack_Used && Opt::Default_Sec_Stack_Size != -1)
    WBI("with System.Secondary_Stack;");
  // Runs here since the units named in the elaboration order decide which run-time packages the
  // body must with, declare and call.
  Resolve_Binder_Options(Elab_Order);
  if (!Suppress_Standard_Library() && Opt::Sarv_Mode)
    WBI("with System.Standard_Library;");
  Write_Statement_Buffer("package " + P + " is");

  if (Bind_Main) {
    if (Targparm::Command_Line_Args_On_Target || !Targparm::Configurable_Run_Time_On_Target) {
      WBI("");
      WBI("   zorv_argc : Integer;");
      WBI("   zorv_argv : System.Address;");
      WBI("   zorv_envp : System.Address;");
      // With the standard library the three variables are defined elsewhere and imported; without
      // it these declarations are themselves the definitions.
      if (!Suppress_Standard_Library()) {
        WBI("");
        WBI("   pragma Import (C, zorv_argc);");
        WBI("   pragma Import (C, zorv_argv);");
        WBI("   pragma Import (C, zorv_envp);");
      }
    }
    WBI("");
    // A configurable run time need not supply the exit status, so the variable is defined here and
    // starts at 0. Otherwise it is imported and must have no initial value.
    if (Opt::Configurable_Run_Time_Mode) {
      if (Targparm::Exit_Status_Supported_On_Target)
        WBI("   zorv_exit_status : Integer := 0;");
    } else {
      WBI("   zorv_exit_status : Integer;");
      WBI("   pragma Import (C, zorv_exit_status);");
    }
    WBI("");
    WBI("   ZORV_Version : constant String :=");
    Write_Statement_Buffer(std::string(20, ' ') + "\"ZORV Version: " + Zorvvsn::Zorv_Version_String() +
                           "\" & ASCII.NUL;");
    WBI("   pragma Export (C, ZORV_Version, \"__zorv_version\");");
    WBI("");
    Set_String("   Ada_Main_Program_Name : constant String := \"");
    Get_Name(Units[Main_Unit()].Uname);
    Set_Main_Program_Name();
    Write_Statement_Buffer("\" & ASCII.NUL;");
    WBI("   pragma Export (C, Ada_Main_Program_Name, \"__zorv_ada_main_program_name\");");
  }

  const std::string &I = *Opt::Ada_Init_Name;
  const std::string &F = *Opt::Ada_Final_Name;
  WBI("");
  Write_Statement_Buffer("   procedure " + I + ";");
  Write_Statement_Buffer("   pragma Export (C, " + I + ", \"" + I + "\");");
  if (Opt::Use_Pragma_Linker_Constructor)
    Write_Statement_Buffer("   pragma Linker_Constructor (" + I + ");");
  // Gen_Adafinal writes the body of this procedure under the same test, so a declaration without a
  // body cannot arise.
  if (!No_Finalization) {
    WBI("");
    Write_Statement_Buffer("   procedure " + F + ";");
    Write_Statement_Buffer("   pragma Export (C, " + F + ", \"" + F + "\");");
    if (Opt::Use_Pragma_Linker_Constructor)
      Write_Statement_Buffer("   pragma Linker_Destructor (" + F + ");");
  }

  // Gen_Main must write the same name, parameters and result again, as Ada requires the body to
  // conform to this declaration.
  if (Bind_Main) {
    const std::string M = Get_Main_Name();
    const bool Exit_Status = Targparm::Exit_Status_Supported_On_Target;
    WBI("");
    if (Targparm::Command_Line_Args_On_Target) {
      Write_Statement_Buffer((Exit_Status ? "   function " : "   procedure ") + M);
      WBI("     (argc : Integer;");
      WBI("      argv : System.Address;");
      if (Exit_Status) {
        WBI("      envp : System.Address)");
        WBI("      return Integer;");
      } else {
        WBI("      envp : System.Address);");
      }
    } else {
      Write_Statement_Buffer(Exit_Status ? "   function " + M + " return Integer;"
                                         : "   procedure " + M + ";");
    }
    Write_Statement_Buffer("   pragma Export (C, " + M + ", \"" + M + "\");");
  }

  Gen_Versions();
  Gen_Elab_Order(Elab_Order);
  WBI("");
  Write_Statement_Buffer("end " + P + ";");
  Osint::B::Close_Binder_Output();

  Osint::B::Create_Binder_Output(Output_File_Name, 'b', Body_Name);
  WBI("pragma Ada_95;");
  WBI("pragma Warnings (Off);");
  Write_Statement_Buffer("pragma Source_File_Name (" + P + ", Spec_File_Name => \"" +
                         std::string(Namet::Name_Spelling(Spec_Name)) + "\");");
  Write_Statement_Buffer("pragma Source_File_Name (" + P + ", Body_File_Name => \"" +
                         std::string(Namet::Name_Spelling(Body_Name)) + "\");");
  WBI("pragma Suppress (Overflow_Check);");
  if (System_Restrictions_Used && !Suppress_Standard_Library()) {
    WBI("");
    WBI("with System.Restrictions;");
  }
  if (Finalizer)
    WBI("with Ada.Exceptions;");
  if (Restriction_Set(Rident::No_Standard_Allocators_After_Elaboration))
    WBI("with System.Elaboration_Allocators;");
  WBI("");
  Write_Statement_Buffer("package body " + P + " is");
  WBI("");

  // These objects are named in the init and final procedures, so their declarations have to stand
  // ahead of both.
  if (!Opt::Sarv_Mode) {
    Gen_Elab_Externals(Elab_Order);
    if (!Suppress_Standard_Library()) {
      Set_String("   Local_Priority_Specific_Dispatching : constant String := \"");
      // One character per priority, with the position as the priority; the interrupt string below
      // is laid out the same way by interrupt number.
      for (Int J = 0; J <= PSD_Pragma_Settings.Last(); ++J)
        Set_Char(PSD_Pragma_Settings[J]);
      Write_Statement_Buffer("\";");
      Set_String("   Local_Interrupt_States : constant String := \"");
      for (Int J = 0; J <= IS_Pragma_Settings.Last(); ++J)
        Set_Char(IS_Pragma_Settings[J]);
      Write_Statement_Buffer("\";");
      WBI("");
      WBI("   Is_Elaborated : Boolean := False;");
      Gen_Bind_Env_String();
    }
    WBI("");
  }

  if (!No_Finalization) {
    // The order is needed twice over: the later procedures name finalize_library, and their
    // generators read the flag that this call sets.
    if (Finalizer)
      Gen_Finalize_Library(Elab_Order);
    Gen_Adafinal();
  }
  Gen_Adainit(Elab_Order);
  if (Bind_Main)
    Gen_Main();
  Gen_Object_Files_Options(Elab_Order);
  WBI("");
  Write_Statement_Buffer("end " + P + ";");
  Osint::B::Close_Binder_Output();
}

} // namespace

// ---------------------------------------------------------------------------

void Initialize() {
  // All of this state outlives a single run, so leftovers would mix the settings, flags and bind
  // environment of one binding into the next.
  IS_Pragma_Settings.Init();
  PSD_Pragma_Settings.Init();
  for (auto &Head : Bind_Environment)
    Head.reset();
  With_CRELM = System_Tasking_Restricted_Stages_Used = System_Interrupts_Used = false;
  Dispatching_Domains_Used = System_Restrictions_Used = false;
  System_BB_CPU_Primitives_Multiprocessors_Used = false;
  Lib_Final_Built = Bind_Env_String_Built = false;
  Linker_Option_List_Started = false;
  Statement_Buffer.clear();
}

void Set_Bind_Env(std::string_view Key, std::string_view Value) {
  // The limit comes from Write_Name_With_Len, which puts the length in front of the text as a
  // single character. A text of 255 characters is still accepted.
  if (Key.size() > 255)
    Osint::Fail("bind environment key \"" + std::string(Key) + "\" too long");
  if (Value.size() > 255)
    Osint::Fail("bind environment value \"" + std::string(Value) + "\" too long");
  // Copies: an empty view may carry no storage at all.
  const Name_Id K = Namet::Name_Find(std::string(Key));
  const Name_Id V = Namet::Name_Find(std::string(Value));
  auto &Head = Bind_Environment[static_cast<size_t>(Bind_Env_Bucket(K))];
  for (Bind_Env_Element *E = Head.get(); E != nullptr; E = E->Next.get())
    if (E->Key == K) {
      // The last setting of a key wins. The element stays where it is in its chain, so the order
      // of the written pairs does not change.
      E->Value = V;
      return;
    }
  // The old chain is moved into the new element before the head is assigned, so nothing is lost
  // and the newest key comes first.
  Head = std::make_unique<Bind_Env_Element>(Bind_Env_Element{K, V, std::move(Head)});
}

std::string Get_Ada_Main_Name() {
  // The package is named after the first unit: "pkg.main%b" gives "ada_main_for_pkg_main". Dots
  // become underscores because the result has to be a simple Ada name.
  if (Opt::Sarv_Mode) {
    std::string N(Namet::Name_Spelling(Units[Units.First].Uname));
    N.resize(N.size() >= 2 ? N.size() - 2 : 0);
    for (char &C : N)
      if (C == '.')
        C = '_';
    return "ada_main_for_" + N;
  }
  const std::string &Base = *Opt::Ada_Main_Name;
  auto Taken = [](std::string_view Candidate) {
    for (Unit_Id U = Units.First; U <= Units.Last(); ++U) {
      std::string_view N = Namet::Name_Spelling(Units[U].Uname);
      // Units are compared without their suffix, so a spec and a body both block the name. The
      // package must not share its name with a unit of the program.
      N.remove_suffix(N.size() >= 2 ? 2 : N.size());
      if (N == Candidate)
        return true;
    }
    return false;
  };
  if (!Taken(Base))
    return Base;
  // Tries the base with "_01", "_02" and so on up to "_99". The fixed name after the loop is
  // returned without being compared with the units.
  for (int J = 1; J <= 99; ++J) {
    std::string Candidate = Base + (J < 10 ? "_0" : "_") + std::to_string(J);
    if (!Taken(Candidate))
      return Candidate;
  }
  return "Qwertyuiop";
}

std::string Get_Main_Name() {
  if (Opt::Bind_Alternate_Main_Name && Opt::Alternate_Main_Name != nullptr)
    return *Opt::Alternate_Main_Name;
  if (Targparm::Use_Ada_Main_Program_Name_On_Target) {
    std::string N(Namet::Name_Spelling(Units[Main_Unit()].Uname));
    N.resize(N.size() >= 2 ? N.size() - 2 : 0);
    const size_t Dot = N.rfind('.');
    // Keeps the last component of an expanded name, as the result is used as a simple identifier
    // and link name: "pkg.hello%b" gives "hello".
    return Dot == std::string::npos ? N : N.substr(Dot + 1);
  }
  return "main";
}

// The settings must be complete before any text is written, because their strings and lengths go
// into the body. The check for multiple elaboration comes next, while no output file has been
// created yet.
void Gen_Output_File(std::string_view Output_File_Name, std::span<const Ali::Unit_Id> Elab_Order) {
  // Interrupt states and priority-specific dispatching of every file read;
  // a later pragma overrides an earlier one.
  for (Ali::ALI_Id A = ALIs.First; A <= ALIs.Last(); ++A) {
    const Ali::ALIs_Record &R = ALIs[A];
    for (Int J = R.First_Interrupt_State; J <= R.Last_Interrupt_State; ++J) {
      const Ali::Interrupt_State_Record &S = Ali::Interrupt_States[J];
      const Int Inum = static_cast<Int>(S.Interrupt_Id);
      while (IS_Pragma_Settings.Last() < Inum)
        IS_Pragma_Settings.Append('n');
      IS_Pragma_Settings[Inum] = S.Interrupt_State;
    }
    for (Int J = R.First_Specific_Dispatching; J <= R.Last_Specific_Dispatching; ++J) {
      const Ali::Specific_Dispatching_Record &D = Ali::Specific_Dispatching[J];
      const Int Last = static_cast<Int>(D.Last_Priority);
      while (PSD_Pragma_Settings.Last() < Last)
        PSD_Pragma_Settings.Append('F');
      for (Int Prio = static_cast<Int>(D.First_Priority); Prio <= Last; ++Prio)
        PSD_Pragma_Settings[Prio] = D.Dispatching_Policy;
    }
  }
  // A switch overrides the value from the main program's ALI. It is stored in the table, where
  // Gen_Adainit reads it; the test on the bounds keeps an empty table from being indexed.
  if (Opt::Time_Slice_Set && ALIs.Last() >= ALIs.First)
    ALIs[ALIs.First].Time_Slice_Value = static_cast<Int>(Opt::Time_Slice_Value);
  Check_Multiple_Elaboration(Elab_Order);
  Gen_Output_File_Ada(Output_File_Name, Elab_Order);
}

std::vector<bool> Regular_Files(std::span<const std::string> Names) {
  std::vector<bool> Present(Names.size());
  for (size_t J = 0; J < Names.size(); ++J) {
    // Starts from unknown attributes for each name, so that nothing learned about one file is
    // taken as the answer for the next.
    Osint::File_Attributes Attr = Osint::Unknown_Attributes;
    Present[J] = Osint::Is_Regular_File(Names[J].c_str(), &Attr);
  }
  return Present;
}

} // namespace Bindgen
