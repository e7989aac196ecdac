/*
 * Builds diagnostics from message templates, keeps them in one chain and prints them. The
 * node-based posters go through Error_Msg_NEL, which filters by the state of the tree, and then
 * Error_Msg, which handles generic instances; Error_Msg_Internal expands the template with
 * Set_Msg_Text, stores a record in Errors, links it in source order and updates the counters of
 * Atree. The template is expanded into a shared message buffer, and its insertion characters take
 * their values from globals such as Error_Msg_Node_1 and Error_Msg_Sloc, which callers set just
 * before posting. Flags left by Prescan_Message and the Last_Killed mark decide whether a message
 * and the continuations after it are kept. Initialize comes first and Finalize must run before
 * Output_Messages or Compilation_Errors, both of which raise Program_Error otherwise.
 */
#include "tree/errout.hpp"

#include <cstring>

#include "core/casing.hpp"
#include "core/csets.hpp"
#include "core/debug.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/stand.hpp"
#include "core/zorvvsn.hpp"
#include "paths/fname.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/stylesw.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/lib.hpp"
#include "tree/nlists.hpp"
#include "tree/sem_aux.hpp"
#include "tree/sinfo.hpp"
#include "tree/uname.hpp"

namespace Errout {

using namespace Erroutc;
using Err_Vars::Error_Msg_Node_1;
using Err_Vars::Error_Msg_Node_2;
using Err_Vars::Error_Msg_Sloc;
using Sinfo::Node_Kind;
using Types::Empty;
using Types::No_Location;
using Types::Standard_Location;

namespace {

// File indices start at 1. The test comes before lookups by file index, since a message may have a
// location that lies in no file.
bool Is_Loaded(Types::Source_File_Index X) { return X >= 1 && X <= Sinput::Last_Source_File(); }

// Negative locations lie in no file, so the source table is not asked about them.
Types::Source_File_Index File_Of(Source_Ptr P) {
  return P < 0 ? Types::No_Source_File : Sinput::Get_Source_File_Index(P);
}

// The comparison keeps Error, and ids below it such as Empty, away from the kind lookup; callers
// rely on this and pass nodes that may be Empty.
bool Is_Entity(Node_Id N) { return N > Types::Error && Sinfo::Is_Entity_Kind(Atree::Nkind(N)); }

bool Is_Type_Entity(Node_Id N) { return Is_Entity(N) && Einfo::Is_Type(N); }

// ---------------------------------------------------------------------------
// Posting

void Handle_Serious_Error(Source_Ptr Sptr) {
  // A serious error ends code generation for good: the mode drops to semantic checking, and the
  // expander goes off with it because its output would have no use.
  if (Opt::Operating_Mode == Opt::Operating_Mode_Type::Generate_Code) {
    Opt::Operating_Mode = Opt::Operating_Mode_Type::Check_Semantics;
    Opt::Expander_Active = false;
  }
  // Early messages can come before there is a unit table or a current unit; then there is no unit
  // to mark.
  if (Current_Source_Unit == Types::No_Unit || Lib::Last_Unit() < Types::Main_Unit) return;
  const Types::Unit_Number_Type U = Lib::Get_Source_Unit(Sptr);
  if (U > Lib::Last_Unit()) return;
  // With Try_Semantics the unit gets the weaker mark, and just when it has none, so an earlier
  // Error_Detected is not weakened. Otherwise Error_Detected overrides whatever was there.
  if (Opt::Try_Semantics) {
    if (Lib::Fatal_Error(U) == Lib::Fatal_Type::None)
      Lib::Set_Fatal_Error(U, Lib::Fatal_Type::Error_Ignored);
  } else {
    Lib::Set_Fatal_Error(U, Lib::Fatal_Type::Error_Detected);
  }
}

bool Main_Cunit_Missing() {
  // The order matters: Cunit may be asked for the main unit only once the table holds it.
  return Lib::Last_Unit() < Types::Main_Unit || Lib::Cunit(Types::Main_Unit) == Empty;
}

void Merge_Continuation() {
  // A continuation is joined to the record stored last, so no new record is made and no counter
  // changes.
  Cur_Msg = Errors.Last();
  Error_Msg_Object &M = Errors[Cur_Msg];
  std::string Oldm = M.Text ? *M.Text : std::string();
  const std::string_view Buf = Msg_Text();
  size_t From = 0;
  // The joined text must not repeat the prefix in mid-sentence. The size test drops the prefix
  // only when some text follows it.
  if (Buf.size() > 8 && Buf.starts_with("(style) "))
    From = 8;
  else if (Buf.size() > 6 && Buf.starts_with("info: "))
    From = 6;
  std::string Rest(Buf.substr(From));
  std::string Result;
  if (Continuation_New_Line) {
    Result = Oldm + "\n" + Rest;
  } else if (!Rest.empty() && Rest.front() == '(' && Rest.back() == ')') {
    // Two parenthesised remarks become one: "a (b)" followed by "(c)" has its last ')' turned into
    // ',' and the new '(' into a blank, which gives "a (b, c)".
    if (!Oldm.empty() && Oldm.back() == ')') {
      Oldm.back() = ',';
      Rest.front() = ' ';
      Result = Oldm + Rest;
    } else {
      Result = Oldm + " " + Rest;
    }
  } else {
    Result = Oldm + ", " + Rest;
  }
  M.Text = Store_Text(Result);
  // A warning joined to a message that is no warning makes the whole record a warning. If it
  // already is one, its tag character changes only when the continuation brings a tag of its own.
  if (Is_Warning_Msg) {
    if (!M.Warn) {
      M.Warn = true;
      M.Warn_Chr = Warning_Msg_Char;
    } else if (Warning_Msg_Char != ' ') {
      M.Warn_Chr = Warning_Msg_Char;
    }
  }
}

void Error_Msg_Internal(std::string_view Msg, Source_Ptr Sptr, Source_Ptr Optr, bool Msg_Cont) {
  // A caller can ask for an exception in place of a message; it is raised before any state
  // changes.
  if (Err_Vars::Raise_Exception_On_Error != 0) throw Err_Vars::Error_Msg_Exception();
  // These flags must be cleared before Set_Msg_Text runs, because expanding the template sets
  // them: a backslash sets Continuation, and inserting a node or a type can set Suppress_Message
  // or Kill_Message.
  Continuation = Msg_Cont;
  Continuation_New_Line = false;
  Suppress_Message = false;
  Kill_Message = false;
  Set_Msg_Text(Msg, Sptr);

  // A continuation shares the fate of its head message, which Last_Killed records; without this
  // test it would appear alone or attach to an unrelated message.
  if (Continuation && Last_Killed) return;
  // Suppress_Message means that the inserted node is itself the result of an error. Warnings and
  // unconditional messages go through all the same.
  if (Suppress_Message && !Opt::All_Errors_Mode && !Is_Warning_Msg && !Is_Unconditional_Msg) {
    if (!Continuation) Last_Killed = true;
    return;
  }
  // A junk message is dropped only when some error has been counted already. Otherwise it is kept,
  // as it may be the one sign that the compilation failed.
  if (Kill_Message && !Opt::All_Errors_Mode && Atree::Total_Errors_Detected != 0) {
    if (!Continuation) Last_Killed = true;
    return;
  }
  if (Is_Warning_Msg) {
    // In an instance the two locations differ: Optr is the flagged place in the template and Sptr
    // the place of the instantiation. Suppression at either one is enough.
    if (Warnings_Suppressed(Optr) != Types::No_String ||
        Warnings_Suppressed(Sptr) != Types::No_String) {
      Cur_Msg = No_Error_Msg;
      return;
    }
    // Warnings are kept for the main unit's own source. Those from elsewhere need a reason: an
    // instance in the main code unit, a missing main unit, the debug flag, or a doubled
    // exclamation mark.
    const bool Keep = Lib::In_Extended_Main_Source_Unit(Sptr) || Main_Cunit_Missing() ||
                      (Lib::In_Extended_Main_Code_Unit(Sptr) && Warn_On_Instance) ||
                      Debug::Debug_Flag_GG || Has_Double_Exclam;
    if (!Keep) {
      Cur_Msg = No_Error_Msg;
      if (!Continuation) Last_Killed = true;
      return;
    }
  }
  // While errors are being ignored nothing is stored or counted, but a serious error still stops
  // code generation and marks its unit.
  if (Ignore_Errors_Enable > 0) {
    if (Is_Serious_Error) Handle_Serious_Error(Sptr);
    return;
  }
  // With a line length set, a continuation becomes part of the previous record; this needs at
  // least one record to exist.
  if (Opt::Error_Msg_Line_Length != 0 && Continuation && Errors.Last() >= Errors.First) {
    Merge_Continuation();
    return;
  }

  // Sptr is where the message is shown and sorted, Optr where the problem was flagged. Next and
  // Prev start out empty: Next is set below, Prev in Finalize.
  Error_Msg_Object M;
  M.Text = Store_Text(Msg_Text());
  M.Next = No_Error_Msg;
  M.Prev = No_Error_Msg;
  M.Sfile = File_Of(Sptr);
  M.Sptr = Sptr;
  M.Optr = Optr;
  M.Line = Is_Loaded(M.Sfile) ? Sinput::Get_Physical_Line_Number(Sptr) : 1;
  M.Col = Is_Loaded(M.Sfile) ? Sinput::Get_Column_Number(Sptr) : 1;
  M.Warn = Is_Warning_Msg;
  M.Info = Is_Info_Msg;
  M.Check = Is_Check_Msg;
  M.Warn_Err = false;
  M.Warn_Chr = Warning_Msg_Char;
  M.Style = Is_Style_Msg;
  M.Serious = Is_Serious_Error;
  M.Uncond = Is_Unconditional_Msg;
  M.Msg_Cont = Continuation;
  M.Deleted = false;
  Errors.Append(M);
  Cur_Msg = Errors.Last();

  if (Is_Warning_Msg) {
    // Either the text or the tag may match a setting that turns warnings into errors. The result
    // is written back over the continuations up to and including the head, so the group is marked
    // alike.
    const bool As_Error = Warning_Treated_As_Error(Msg_Text()) ||
                          Warning_Treated_As_Error(Get_Warning_Tag(Cur_Msg));
    for (Error_Msg_Id J = Cur_Msg; J >= Errors.First; --J) {
      Errors[J].Warn_Err = As_Error;
      if (!Errors[J].Msg_Cont) break;
    }
  }

  // In these debug modes the message is printed at once and not linked into the chain.
  // Output_Error_Msgs moves its argument along the chain, hence the copy in Temp.
  if (Debug::Debug_Flag_OO || Debug::Debug_Flag_1) {
    Output::Write_Eol();
    Output_Source_Line(Errors[Cur_Msg].Line, Errors[Cur_Msg].Sfile, true);
    Error_Msg_Id Temp = Cur_Msg;
    Output_Error_Msgs(Temp);
  } else {
    // The chain is ordered by file, then Sptr, then Optr. Messages mostly arrive in source order,
    // so the place after the last one is tried first; only if that fails is the chain searched
    // from its head.
    Error_Msg_Id Prev_Msg = No_Error_Msg, Next_Msg = No_Error_Msg;
    const Error_Msg_Object &New = Errors[Cur_Msg];
    if (Last_Error_Msg != No_Error_Msg && Errors[Last_Error_Msg].Sfile == New.Sfile &&
        (Sptr > Errors[Last_Error_Msg].Sptr ||
         (Sptr == Errors[Last_Error_Msg].Sptr && Optr > Errors[Last_Error_Msg].Optr))) {
      Prev_Msg = Last_Error_Msg;
    } else {
      Next_Msg = First_Error_Msg;
      while (Next_Msg != No_Error_Msg) {
        const Error_Msg_Object &X = Errors[Next_Msg];
        if (New.Sfile < X.Sfile) break;
        // Both comparisons are strict, so a message with the same locations as older ones goes
        // behind them. This keeps continuations after their head, as they carry the same
        // locations.
        if (New.Sfile == X.Sfile && (Sptr < X.Sptr || (Sptr == X.Sptr && Optr < X.Optr))) break;
        Prev_Msg = Next_Msg;
        Next_Msg = X.Next;
      }
    }
    // While parsing, one bad token tends to give several errors on its line. A new message there
    // is dropped if the one before it in the chain is an error, or if the new one is just a
    // warning or style message; an error after a warning stays.
    if (Prev_Msg != No_Error_Msg && Errors[Prev_Msg].Line == New.Line &&
        Errors[Prev_Msg].Sfile == New.Sfile &&
        Lib::Compiler_State == Lib::Compiler_State_Type::Parsing && !Opt::All_Errors_Mode &&
        !New.Uncond && !Continuation) {
      const bool Prev_Error = !Errors[Prev_Msg].Warn && !Errors[Prev_Msg].Style;
      if (Prev_Error || New.Warn || New.Style) {
        // The record stays in Errors but is neither linked nor counted, so it is not printed.
        // Last_Killed takes its continuations away too.
        Last_Killed = true;
        return;
      }
    }
    // Cleared once the head message is sure to stay, so that the continuations that follow are
    // accepted.
    if (!Continuation) Last_Killed = false;
    if (Prev_Msg == No_Error_Msg)
      First_Error_Msg = Cur_Msg;
    else
      Errors[Prev_Msg].Next = Cur_Msg;
    Errors[Cur_Msg].Next = Next_Msg;
    if (Next_Msg == No_Error_Msg) Last_Error_Msg = Cur_Msg;
  }

  const Error_Msg_Object &E = Errors[Cur_Msg];
  // An info message that is also a warning counts in both totals, which is why the summary
  // subtracts the info messages from the warnings.
  if (E.Info) {
    ++Atree::Info_Messages;
    if (E.Warn) ++Atree::Warnings_Detected;
  } else if (E.Warn || E.Style) {
    ++Atree::Warnings_Detected;
  } else if (E.Check) {
    ++Atree::Check_Messages;
  } else {
    ++Atree::Total_Errors_Detected;
    if (E.Serious) {
      ++Atree::Serious_Errors_Detected;
      Handle_Serious_Error(Sptr);
    } else if (Lib::Last_Unit() >= Types::Main_Unit) {
      // An error that is not serious leaves the unit usable: it gets the weaker mark, and only if
      // it has none yet.
      const Types::Unit_Number_Type U = Lib::Get_Source_Unit(Sptr);
      if (U <= Lib::Last_Unit() && Lib::Fatal_Error(U) == Lib::Fatal_Type::None)
        Lib::Set_Fatal_Error(U, Lib::Fatal_Type::Error_Ignored);
    }
  }
  // Remembers the head of the latest warning, not a continuation: Delete_Warning_And_Continuations
  // accepts nothing but a head.
  if (E.Warn && !E.Msg_Cont) Warning_Msg = Cur_Msg;

  // Zero means no limit. Each message raises a counter by one, so equality catches the moment the
  // limit is reached: from there warnings are suppressed, while for errors the compilation is
  // given up, with the last message already in the chain.
  if (Opt::Maximum_Messages != 0) {
    if (Atree::Warnings_Detected == Opt::Maximum_Messages)
      Opt::Warning_Mode = Opt::Warning_Mode_Type::Suppress;
    if (Atree::Total_Errors_Detected == Opt::Maximum_Messages) throw Types::Unrecoverable_Error();
  }
}

bool No_Warnings(Node_Or_Entity_Id N) {
  if (N == Empty) return false;
  // A node that already has an error gets no warnings, as they would most likely follow from that
  // error.
  if (Atree::Error_Posted(N)) return true;
  if (Is_Entity(N) && Einfo::Has_Warnings_Off(N)) return true;
  // For a name the setting belongs to the entity it denotes. Entity may be read only for such
  // names, hence the test before it.
  if (N > Types::Error && Einfo::Is_Entity_Name(N)) {
    const Node_Id E = Sinfo::Entity(N);
    if (E != Empty && Is_Entity(E) && Einfo::Has_Warnings_Off(E)) return true;
  }
  return false;
}

bool OK_Node(Node_Id N) {
  // An error on the node, on its type or on the entity it denotes makes a further error here a
  // likely consequence. The fields are read only for the kinds named in the tests.
  if (Atree::Error_Posted(N)) return false;
  const Node_Kind K = Atree::Nkind(N);
  if (Sinfo::Is_Typed_Kind(K)) {
    const Node_Id T = Sinfo::Etype(N);
    if (T != Empty && Atree::Error_Posted(T)) return false;
  }
  if (Sinfo::Is_Operator_Kind(K) ||
      Sinfo::Nkind_In(K, Node_Kind::N_Attribute_Reference, Node_Kind::N_Character_Literal,
                      Node_Kind::N_Expanded_Name, Node_Kind::N_Identifier,
                      Node_Kind::N_Operator_Symbol)) {
    const Node_Id E = Sinfo::Entity(N);
    if (E != Empty && Atree::Error_Posted(E)) return false;
  }
  return true;
}

void Set_Posted(Node_Id N) {
  // Warnings and errors that are not serious leave no mark, so they do not silence later messages
  // on the same node.
  if (!Is_Serious_Error) return;
  Atree::Set_Error_Posted(N, true);
  Node_Id P = N;
  // Marks the enclosing expressions up to and including the first node that is no expression,
  // usually the statement or declaration. For an error on B in X := A + B that covers the sum and
  // the assignment. The step count ends the walk even if the parent links form a loop.
  for (Types::Int Steps = 0; Steps <= Atree::Last_Node_Id(); ++Steps) {
    const Node_Id Up = Atree::Parent(P);
    if (Up == Empty) break;
    P = Up;
    Atree::Set_Error_Posted(P, true);
    if (!Sinfo::Is_Expression_Kind(Atree::Nkind(P))) break;
  }
  // The walk stops at an association, which is only a wrapper; the construct that holds it is
  // marked as well so that it causes no further errors.
  if (Atree::Nkind_In(P, Node_Kind::N_Pragma_Argument_Association,
                      Node_Kind::N_Component_Association, Node_Kind::N_Discriminant_Association,
                      Node_Kind::N_Generic_Association, Node_Kind::N_Parameter_Association)) {
    if (Atree::Parent(P) != Empty) Atree::Set_Error_Posted(Atree::Parent(P), true);
  } else if (Atree::Nkind(P) == Node_Kind::N_Attribute_Definition_Clause) {
    // An error in an attribute definition clause also spoils the entity it is given for, so that
    // entity is marked too.
    const Node_Id Nam = Sinfo::Name(P);
    if (Nam != Empty && Einfo::Is_Entity_Name(Nam) && Sinfo::Entity(Nam) != Empty)
      Atree::Set_Error_Posted(Sinfo::Entity(Nam), true);
  }
}

// Whether a representation pragma named Name applies to type E: one among
// its representation items or those of its base type.
bool Has_Rep_Pragma(Entity_Id E, Types::Name_Id Name) {
  for (Entity_Id T : {E, Einfo::Base_Type(E)}) {
    Types::Int Steps = 0;
    // The step count ends the search should the chain of items run in a circle.
    for (Node_Id N = Einfo::First_Rep_Item(T); N != Empty && Steps <= Atree::Last_Node_Id();
         N = Sinfo::Next_Rep_Item(N), ++Steps)
      if (Atree::Nkind(N) == Node_Kind::N_Pragma && Sinfo::Pragma_Name(N) == Name) return true;
  }
  return false;
}

// Finds messages that would mislead by comparing the whole template text. A change to one of these
// templates where it is posted must be made here too, or the deletion silently stops working.
bool Special_Msg_Delete(std::string_view Msg, Node_Id N, Node_Id E) {
  if (Debug::Debug_Flag_OO) return false;
  if (Msg == "atomic access to & cannot be guaranteed")
    return Is_Type_Entity(E) && Einfo::Is_Atomic(E) && !Has_Rep_Pragma(E, Snames::Name_Atomic);
  if (Msg == "volatile full access to & cannot be guaranteed")
    return Is_Type_Entity(E) && Einfo::Is_Volatile_Full_Access(E) &&
           !Has_Rep_Pragma(E, Snames::Name_Volatile_Full_Access);
  if (Msg == "size for& too small, minimum allowed is ^") {
    if (Opt::Sarv_Mode) return true;
    // Without Sarv_Mode the message goes only if it is probably a consequence: the entity is
    // frozen, serious errors exist, no component clause is involved, and none of the three size
    // attributes was given explicitly.
    return Is_Entity(E) && Einfo::Is_Frozen(E) && Atree::Serious_Errors_Detected > 0 &&
           Atree::Nkind(N) != Node_Kind::N_Component_Clause &&
           (Atree::Parent(N) == Empty ||
            Atree::Nkind(Atree::Parent(N)) != Node_Kind::N_Component_Clause) &&
           Einfo::Get_Attribute_Definition_Clause(E, Snames::Attribute_Size) == Empty &&
           Einfo::Get_Attribute_Definition_Clause(E, Snames::Attribute_Object_Size) == Empty &&
           Einfo::Get_Attribute_Definition_Clause(E, Snames::Attribute_Value_Size) == Empty;
  }
  return false;
}

}  // namespace

// Unlike Initialize, this also clears Non_Instance_Msgs, the list Error_Msg uses to spot repeats
// in instances; a later Initialize leaves that list as it is.
void Start_Up() {
  Non_Instance_Msgs.Init();
  List_Pragmas.Init();
}

void Initialize() {
  Errors.Init();
  First_Error_Msg = No_Error_Msg;
  Last_Error_Msg = No_Error_Msg;
  Cur_Msg = No_Error_Msg;
  Atree::Serious_Errors_Detected = 0;
  Atree::Total_Errors_Detected = 0;
  List_Pragmas.Init();
  // Errors were zeroed just above; this resets the warning and info counts, so the counters agree
  // with the emptied table.
  Reset_Warnings();
  Warnings.Init();
  Specific_Warnings.Init();
}

// Touches the counters only: records already in the table and the chain stay.
void Reset_Warnings() {
  Atree::Warnings_Treated_As_Errors = 0;
  Atree::Warnings_Detected = 0;
  Atree::Info_Messages = 0;
  Opt::Warnings_As_Errors_Count = 0;
}

void Set_Ignore_Errors(bool To) { Errors_Must_Be_Ignored = To; }
bool Get_Ignore_Errors() { return Errors_Must_Be_Ignored; }

void Error_Msg(std::string_view Msg, Source_Ptr Flag_Location) {
  // Locations in the internal source mean nothing to a user, so posting while it is current is
  // treated as a programming error.
  Types::Assert(Sinput::Source != Sinput::Internal_Source_Ptr,
                "errout: message posted while the internal source is current");
  if (Errors_Must_Be_Ignored) return;
  // A message without a location is of use only if there is nothing better, so it is dropped once
  // an error has been counted.
  if (Flag_Location == No_Location && Atree::Total_Errors_Detected > 0) return;
  const Types::Source_File_Index Sindex = File_Of(Flag_Location);
  // Sets Is_Warning_Msg, Is_Style_Msg and the related flags from the template. It must come before
  // the tests below and before Error_Msg_Internal, which read them.
  Prescan_Message(Msg);
  const Source_Ptr Orig_Loc = Sinput::Original_Location(Flag_Location);

  // The two locations differ when the flagged code is a copy made for an instance. If the same
  // text was already posted at the template itself, repeating it for the instance adds nothing,
  // unless the debug flag asks for it.
  if (Orig_Loc != Flag_Location) {
    if (!Debug::Debug_Flag_GG)
      for (Types::Int J = Non_Instance_Msgs.First; J <= Non_Instance_Msgs.Last(); ++J)
        if (Non_Instance_Msgs[J].Msg == Msg && Non_Instance_Msgs[J].Loc == Orig_Loc) return;
    Warn_On_Instance = Is_Warning_Msg;
  } else {
    // Remembered with its own copy of the text, so that later instances of this code can be
    // compared with it.
    Non_Instance_Msgs.Append(NIM_Record{std::string(Msg), Flag_Location});
    Warn_On_Instance = false;
  }

  if (Is_Warning_Msg && Warnings_Suppressed(Orig_Loc) != Types::No_String) return;
  if (Is_Style_Msg && Opt::Maximum_Messages != 0 &&
      Atree::Warnings_Detected >= Opt::Maximum_Messages)
    return;

  // Outside any instance the message is shown where it was flagged, so both locations are the
  // same.
  if (!Is_Loaded(Sindex) || Sinput::Instantiation(Sindex) == No_Location) {
    Error_Msg_Internal(Msg, Flag_Location, Flag_Location, false);
    return;
  }

  // The loop below uses Error_Msg_Sloc for its own '#' insertions. The caller's value is put back
  // before the caller's message is expanded, as that may contain a '#' as well.
  const Source_Ptr Save_Sloc = Error_Msg_Sloc;
  // The outermost instantiation; every step leaves one instance for the
  // enclosing one, and a chain longer than the number of files ends there.
  Types::Source_File_Index X = Sindex;
  Source_Ptr Actual_Error_Loc = Flag_Location;
  for (Nat Steps = 0; Steps <= Sinput::Last_Source_File(); ++Steps) {
    Actual_Error_Loc = Sinput::Instantiation(X);
    X = File_Of(Actual_Error_Loc);
    if (!Is_Loaded(X) || Sinput::Instantiation(X) == No_Location) break;
  }
  // The lines posted below already describe the instances, so Set_Msg_Insertion_Type_Reference
  // must not add its own "from instance".
  Suppress_Instance_Location = true;
  bool Msg_Cont_Status = false;
  // Posts one line for each level, from the inside out, all shown at the outermost instantiation.
  // Take code flagged in instance 2, which is instantiated inside instance 1, which is
  // instantiated in the main file: the first line's '#' gives the flagged place, the second's the
  // place in instance 1, and then the loop ends and the message follows as a continuation.
  Error_Msg_Sloc = Flag_Location;
  X = File_Of(Flag_Location);
  for (Nat Steps = 0; Is_Loaded(X) && Sinput::Instantiation(X) != No_Location &&
                      Steps <= Sinput::Last_Source_File();
       ++Steps) {
    // For a continuation the head message has already posted these lines, so they are not
    // repeated; the loop still runs and marks the message as a continuation.
    if (Msg.empty() || Msg.front() != '\\') {
      std::string Line;
      const bool Warn_Like = Is_Warning_Msg || Is_Style_Msg;
      // The line has the same class and tag as the message it introduces, because the flags from
      // Prescan_Message stay in force and Warn_Insertion rebuilds the tag.
      if (Sinput::Inlined_Body(X))
        Line = Warn_Like ? Warn_Insertion() + "in inlined body #" : "error in inlined body #";
      else
        Line = Warn_Like ? Warn_Insertion() + "in instantiation #" : "instantiation error #";
      Error_Msg_Internal(Line, Actual_Error_Loc, Flag_Location, Msg_Cont_Status);
    }
    Error_Msg_Sloc = Sinput::Instantiation(X);
    X = File_Of(Error_Msg_Sloc);
    Msg_Cont_Status = true;
  }
  Suppress_Instance_Location = false;
  Error_Msg_Sloc = Save_Sloc;
  Error_Msg_Internal(Msg, Actual_Error_Loc, Flag_Location, Msg_Cont_Status);
}

void Error_Msg_S(std::string_view Msg) { Error_Msg(Msg, Scans::Scan_Ptr); }

void Error_Msg_SC(std::string_view Msg) {
  // At the end of the file there is no token to point at, so the message goes just after the last
  // real one.
  if (Scans::Token == Scans::Tok_EOF)
    Error_Msg_AP(Msg);
  else
    Error_Msg(Msg, Scans::Token_Ptr);
}

void Error_Msg_SP(std::string_view Msg) { Error_Msg(Msg, Scans::Prev_Token_Ptr); }

// Posts just after the previous token. Only the start of that token is known, so its end is found
// by reading the source again.
void Error_Msg_AP(std::string_view Msg) {
  Source_Ptr S = Scans::Prev_Token_Ptr;
  const Types::Source_Buffer_Ptr Src = Sinput::Source;
  // The range takes in line feed, vertical tab, form feed and carriage return.
  auto Terminator = [](char C) { return C >= '\n' && C <= '\r'; };
  if (Src != nullptr) {
    const char C = Src[S];
    if (Scans::Prev_Token == Scans::Tok_String_Literal) {
      // C is the opening delimiter, and a doubled one inside the literal stands for itself. For
      // "a""b" with S at 0, the pair at 2 and 3 is stepped over and the delimiter at 5 is followed
      // by something else, so S ends at 6. A line end also stops the loop, for a literal that was
      // not closed.
      for (;;) {
        ++S;
        if (Src[S] == C) {
          ++S;
          if (Src[S] != C) break;
        } else if (Terminator(Src[S]) || Src[S] == 0x1A) {
          break;
        }
      }
    } else if (Scans::Prev_Token == Scans::Tok_Char_Literal) {
      // A character literal is a quote, one character and a quote.
      S += 3;
    } else {
      // Other tokens end at a blank, a line end, the start of a comment or the current token. The
      // last test is needed when tokens touch: in "X;" with X as the previous token, S stops at
      // the semicolon.
      while (!Terminator(Src[S]) && Src[S] != ' ' && Src[S] != '\t' && Src[S] != 0x1A &&
             !(Src[S] == '-' && Src[S + 1] == '-') && S != Scans::Token_Ptr)
        ++S;
    }
  }
  Error_Msg(Msg, S);
}

void Error_Msg_BC(std::string_view Msg) {
  if (Scans::Token == Scans::Tok_EOF) {
    Error_Msg_AP(Msg);
  } else if (Scans::Token_Ptr == Sinput::Source_First(Sinput::Get_Source_File_Index(Scans::Token_Ptr))) {
    Error_Msg_SC(Msg);
  } else {
    const char C = Sinput::Source[Scans::Token_Ptr - 1];
    // The message points at the blank before the token if there is one; otherwise at the token, so
    // as not to point into the previous one.
    Error_Msg(Msg, C == ' ' || C == '\t' ? Scans::Token_Ptr - 1 : Scans::Token_Ptr);
  }
}

void Error_Msg_NEL(std::string_view Msg, Node_Or_Entity_Id N, Node_Or_Entity_Id E,
                   Source_Ptr Flag_Location) {
  if (Special_Msg_Delete(Msg, N, E)) return;
  // Error_Msg scans the template again, but the flags are needed here already, to choose the tests
  // that apply and for Set_Posted at the end.
  Prescan_Message(Msg);
  if (Is_Warning_Msg) {
    if (No_Warnings(N) || No_Warnings(E)) {
      // Makes the continuations of this warning disappear with it.
      Last_Killed = true;
      return;
    }
    // A loop can have its warnings switched off as a whole, so the enclosing nodes are searched
    // for one. The step count bounds the climb.
    Node_Id P = Atree::Parent(N);
    for (Types::Int Steps = 0; P != Empty && Steps <= Atree::Last_Node_Id(); ++Steps) {
      if (Atree::Nkind(P) == Node_Kind::N_Loop_Statement && Sinfo::Suppress_Loop_Warnings(P))
        return;
      P = Atree::Parent(P);
    }
  }
  // OK_Node filters consequential errors. A continuation needs its own condition: Set_Posted has
  // marked N after the head message, so OK_Node now fails for it, and Last_Killed tells whether
  // the head was posted.
  if (Opt::All_Errors_Mode || Is_Unconditional_Msg || Is_Warning_Msg || OK_Node(N) ||
      (!Msg.empty() && Msg.front() == '\\' && !Last_Killed)) {
    Debug_Output(N);
    // The first '&' or '}' in the template refers to E, which may be another entity than the
    // flagged node N.
    Error_Msg_Node_1 = E;
    Error_Msg(Msg, Flag_Location);
  } else {
    Last_Killed = true;
  }
  // The node is marked even when the message was held back. This has to come after the OK_Node
  // test, which would otherwise reject the message because of its own mark.
  Set_Posted(N);
}

void Error_Msg_N(std::string_view Msg, Node_Or_Entity_Id N) {
  Error_Msg_NEL(Msg, N, N, Atree::Sloc(N));
}
void Error_Msg_NE(std::string_view Msg, Node_Or_Entity_Id N, Node_Or_Entity_Id E) {
  Error_Msg_NEL(Msg, N, E, Atree::Sloc(N));
}
void Error_Msg_F(std::string_view Msg, Node_Id N) {
  // Flags the leftmost node of the expression, since a node's own location may lie in the middle
  // of its text.
  Error_Msg_NEL(Msg, N, N, Atree::Sloc(First_Node(N)));
}
void Error_Msg_FE(std::string_view Msg, Node_Id N, Node_Or_Entity_Id E) {
  Error_Msg_NEL(Msg, N, E, Atree::Sloc(First_Node(N)));
}
void Error_Msg_NW(bool Eflag, std::string_view Msg, Node_Or_Entity_Id N) {
  if (Eflag && Lib::In_Extended_Main_Source_Unit_Of_Node(N) && Atree::Comes_From_Source(N))
    Error_Msg_NEL(Msg, N, N, Atree::Sloc(N));
}
void SPARK_Msg_N(std::string_view Msg, Node_Or_Entity_Id N) {
  if (Opt::SPARK_Mode != Opt::SPARK_Mode_Type::Off) Error_Msg_N(Msg, N);
}
void SPARK_Msg_NE(std::string_view Msg, Node_Or_Entity_Id N, Node_Or_Entity_Id E) {
  if (Opt::SPARK_Mode != Opt::SPARK_Mode_Type::Off) Error_Msg_NE(Msg, N, E);
}

void Error_Msg_CRT(std::string_view Feature, Node_Id N) {
  // Set_Msg_Text skips the bar, so it does not show in the output. The '>' at the end of the
  // second wording is replaced by Set_Msg_Insertion_Run_Time_Name.
  std::string CNRT = "|" + std::string(Feature);
  if (Opt::No_Run_Time_Mode) {
    CNRT += " not allowed in no run time mode";
  } else {
    Types::Assert(Opt::Configurable_Run_Time_Mode,
                  "errout: run-time configuration message outside a restricted run time");
    CNRT += " not supported by configuration>";
  }
  Error_Msg_N(CNRT, N);
  // The violation is counted even if Error_Msg_N held the message back, since the construct is
  // unsupported either way.
  ++Atree::Configurable_Run_Time_Violations;
}

void Error_Msg_PT(Entity_Id E, Entity_Id Iface_Prim) {
  Error_Msg_N("illegal overriding of subprogram inherited from interface", E);
  // Set for the '#' of the continuation. An insertion value must be in place before the call that
  // expands it.
  Error_Msg_Sloc = Atree::Sloc(Iface_Prim);
  if (Is_Entity(E) && Einfo::Ekind(E) == Einfo::Entity_Kind::E_Function)
    Error_Msg_N("\\first formal of & declared # must be of mode `IN` or access-to-constant", E);
  else
    Error_Msg_N(
        "\\first formal of & declared # must be of mode `OUT`, `IN OUT` or access-to-variable",
        E);
}

void Error_Msg_Ada_2012_Feature(std::string_view Feature, Source_Ptr Loc) {
  if (Opt::Ada_Version >= Opt::Ada_Version_Type::Ada_2012) return;
  Error_Msg(std::string(Feature) + " is an Ada 2012 feature", Loc);
  if (Opt::Ada_Version_Pragma == Empty) {
    Error_Msg("\\unit must be compiled with -zorv2012 switch", Loc);
  } else {
    Error_Msg_Sloc = Atree::Sloc(Opt::Ada_Version_Pragma);
    Error_Msg("\\incompatible with Ada version set#", Loc);
  }
}

// ---------------------------------------------------------------------------
// Composition

std::string Warn_Insertion() {
  const char C = Warning_Msg_Char;
  if (C == '?') return "??";
  if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '*' || C == '$')
    return std::string("?") + C + "?";
  if (C == ' ') return "?";
  throw Types::Program_Error("errout: unexpected warning tag character");
}

void Adjust_Name_Case(Namet::Bounded_String &Buf, Source_Ptr Loc) {
  // A negative location has no source text to take the spelling from.
  if (Loc < 0) {
    Casing::Set_Casing(Buf, Casing::Casing_Type::Mixed_Case);
    return;
  }
  const Types::Source_File_Index Src_Ind = Sinput::Get_Source_File_Index(Loc);
  const Types::Source_Buffer_Ptr Src = Sinput::Source_Text(Src_Ind);
  const Source_Ptr Last = Sinput::Source_Last(Src_Ind);
  // Tests that the name would fit before the end of the file, so that the comparison does not read
  // past it: three letters at Loc need Loc + 2 to be no more than Last.
  bool Same = Loc + Buf.Length - 1 <= Last;
  for (Types::Int J = 0; Same && J < Buf.Length; ++J)
    if (Csets::Fold_Lower[static_cast<unsigned char>(Src[Loc + J])] !=
        Csets::Fold_Lower[static_cast<unsigned char>(Buf.Chars[J])])
      Same = false;
  // If the source has the same letters at Loc, its own spelling is copied: my_var becomes My_Var
  // if it is written so there. Otherwise the identifier casing usual in that file is applied, or
  // mixed case if none is known.
  if (Same) {
    for (Types::Int J = 0; J < Buf.Length; ++J) Buf.Chars[J] = Src[Loc + J];
  } else {
    Casing::Casing_Type C = Sinput::Identifier_Casing(Src_Ind);
    if (C == Casing::Casing_Type::Unknown) C = Casing::Casing_Type::Mixed_Case;
    Casing::Set_Casing(Buf, C);
  }
}

void Adjust_Name_Case(Source_Ptr Loc) { Adjust_Name_Case(Namet::Global_Name_Buffer, Loc); }

// Leaves the result in the global name buffer, cutting a name that does not fit. If no loaded file
// has the given name, mixed case is used.
void Set_Identifier_Casing(const char *Identifier_Name, const char *File_Name) {
  const size_t Flen = std::strlen(File_Name);
  Casing::Casing_Type Desired = Casing::Casing_Type::Mixed_Case;
  for (Types::Source_File_Index J = 1; J <= Sinput::Last_Source_File(); ++J) {
    if (Namet::Name_Spelling(Sinput::Full_Debug_Name(J)) == std::string_view(File_Name, Flen)) {
      Desired = Sinput::Identifier_Casing(J);
      break;
    }
  }
  Types::Int L = 0;
  while (L < Namet::Name_Buffer_Max && Identifier_Name[L] != '\0') {
    Namet::Name_Buffer[L] = Identifier_Name[L];
    ++L;
  }
  Namet::Name_Len = L;
  Casing::Set_Casing(Desired, Casing::Casing_Type::Mixed_Case);
}

void Set_Qualification(Nat N, Entity_Id E) {
  // Scopes nest no deeper than there are nodes.
  if (N > Atree::Last_Node_Id()) N = Atree::Last_Node_Id();
  // The recursion comes before the output, so outer scopes are written first. With N = 2 and E in
  // B, B in A, the call for A has N = 0 and writes nothing, then "A." and "B." are added and the
  // caller appends E. Standard is left out.
  if (N != 0 && Is_Entity(E)) {
    const Node_Id S = Sinfo::Scope(E);
    if (S != Empty && S != Stand::Standard_Standard) {
      Set_Qualification(N - 1, S);
      Set_Msg_Node(S);
      Set_Msg_Char('.');
    }
  }
}

// Replaces a type with an internal name by a related one that can be shown, and writes the
// relation into the message as it goes, such as "access to " or "subtype of ". The caller then
// inserts the name of the resulting Ent.
void Unwind_Internal_Type(Entity_Id &Ent) {
  bool Derived = false;
  const char Mchar = Msglen > 0 ? Msg_Buffer[static_cast<size_t>(Msglen - 1)] : ' ';
  // An opening quote already in the buffer is taken off, so that the words go before it, and put
  // back at the end.
  if (Mchar == '"') --Msglen;
  // Each pass moves to another type; a chain that comes back to an earlier
  // type (a corrupt tree) is cut after as many passes as there are nodes and
  // the message is junk.
  for (Types::Int Passes = 0;; ++Passes) {
    if (Passes > Atree::Last_Node_Id()) {
      Kill_Message = true;
      break;
    }
    const Entity_Id Old_Ent = Ent;
    if (Einfo::Is_Access_Type(Ent)) {
      const Einfo::Entity_Kind K = Einfo::Ekind(Ent);
      if (K == Einfo::Entity_Kind::E_Access_Subprogram_Type ||
          K == Einfo::Entity_Kind::E_Anonymous_Access_Subprogram_Type ||
          Einfo::Is_Access_Protected_Subprogram_Type(Ent)) {
        // An access to subprogram ends the search: the words already describe it, and what is
        // designated is no type that could be followed further.
        Ent = Einfo::Directly_Designated_Type(Ent);
        if (!Atree::Comes_From_Source(Ent) && Buffer_Ends_With("type ")) Buffer_Remove("type ");
        if (Is_Entity(Ent) && Einfo::Ekind(Ent) == Einfo::Entity_Kind::E_Function)
          Set_Msg_Str("access to function ");
        else if (Is_Entity(Ent) && Einfo::Ekind(Ent) == Einfo::Entity_Kind::E_Procedure)
          Set_Msg_Str("access to procedure ");
        else
          Set_Msg_Str("access to subprogram");
        break;
      }
      Set_Msg_Str("access to ");
      Ent = Einfo::Directly_Designated_Type(Ent);
    } else if (Einfo::Is_Class_Wide_Type(Ent)) {
      // The name shown will be that of the root type, so the flag keeps the fact that the
      // class-wide type was meant.
      Class_Flag = true;
      Ent = Einfo::Root_Type(Ent);
    } else if (Einfo::Base_Type(Ent) != Ent) {
      // "type " is replaced, not extended: "type " becomes "subtype of " and the name of the base
      // type follows.
      Buffer_Remove("type ");
      if (!Buffer_Ends_With("subtype of ") && !Buffer_Ends_With("derived from "))
        Set_Msg_Str("subtype of ");
      Ent = Einfo::Base_Type(Ent);
    } else {
      // The internal type is its own base type here, and the user's declaration may have named its
      // first subtype, so that name is preferred.
      const Entity_Id FST = Sem_Aux::First_Subtype(Ent);
      if (!Namet::Is_Internal_Name(Sinfo::Chars(FST))) {
        Ent = FST;
        break;
      }
      // The chain may pass through several unnamed parents, but the words are written once.
      if (!Derived) {
        Buffer_Remove("type ");
        Buffer_Remove("subtype of");
        if (!Buffer_Ends_With("type derived from ")) Set_Msg_Str("type derived from ");
        Derived = true;
      }
      Ent = Sinfo::Etype(Ent);
    }
    // No progress: the message is junk.
    if (Ent == Old_Ent || !Is_Entity(Ent)) {
      Kill_Message = true;
      // Ent goes back to the last valid entity, because the caller still reads its name even
      // though the message is junk.
      if (!Is_Entity(Ent)) Ent = Old_Ent;
      break;
    }
    if (!Namet::Is_Internal_Name(Sinfo::Chars(Ent))) break;
  }
  if (Mchar == '"') Set_Msg_Char('"');
}

void Set_Msg_Node(Node_Id Node) {
  const Node_Kind K = Atree::Nkind(Node);
  // Compound names are written from their parts, each through a further call, with a dot between
  // them.
  switch (K) {
    case Node_Kind::N_Designator:
      Set_Msg_Node(Sinfo::Name(Node));
      Set_Msg_Char('.');
      Set_Msg_Node(Sinfo::Identifier(Node));
      return;
    case Node_Kind::N_Defining_Program_Unit_Name:
      Set_Msg_Node(Sinfo::Name(Node));
      Set_Msg_Char('.');
      Set_Msg_Node(Sinfo::Defining_Identifier(Node));
      return;
    case Node_Kind::N_Expanded_Name:
    case Node_Kind::N_Selected_Component:
      Set_Msg_Node(Sinfo::Prefix(Node));
      Set_Msg_Char('.');
      Set_Msg_Node(Sinfo::Selector_Name(Node));
      return;
    default:
      break;
  }
  Types::Name_Id Nam;
  Source_Ptr Loc;
  if (K == Node_Kind::N_Pragma) {
    Nam = Sinfo::Pragma_Name(Node);
    Loc = Atree::Sloc(Node);
  } else if (!Sinfo::Is_Named_Kind(K)) {
    Nam = Types::No_Name;
    Loc = Atree::Sloc(Node);
  } else {
    Nam = Sinfo::Chars(Node);
    Loc = Atree::Sloc(Node);
    const Node_Id Orig = Atree::Original_Node(Node);
    if (Namet::Is_Internal_Name(Nam)) {
      // An internal name often belongs to a node that replaced the user's. The original name is
      // the best choice, together with its location, which Adjust_Name_Case needs to find the
      // spelling.
      if (Sinfo::Is_Named_Kind(Atree::Nkind(Orig)) &&
          !Namet::Is_Internal_Name(Sinfo::Chars(Orig))) {
        Nam = Sinfo::Chars(Orig);
        Loc = Atree::Sloc(Orig);
      } else {
        Entity_Id Ent = Empty;
        if (K != Node_Kind::N_Defining_Identifier && Einfo::Is_Entity_Name(Node) &&
            Sinfo::Entity(Node) != Empty && Is_Type_Entity(Sinfo::Entity(Node)))
          Ent = Sinfo::Entity(Node);
        else if (K == Node_Kind::N_Defining_Identifier && Is_Type_Entity(Node))
          Ent = Node;
        if (Ent != Empty) {
          Loc = Atree::Sloc(Ent);
          // There is no name to insert, so the buffer is left as it is;
          // Set_Msg_Insertion_Type_Reference looks for this case afterwards.
          if (Einfo::Ekind(Ent) == Einfo::Entity_Kind::E_Subprogram_Type) return;
          Unwind_Internal_Type(Ent);
          Nam = Sinfo::Chars(Ent);
        }
      }
    }
  }
  // A name that fits the name buffer may pass it once decoded: it is
  // inserted cut, and a cut text has no suffix letters to drop.
  // Only whole single-byte characters are dropped: the last byte of a wide
  // character's encoding may look like a capital letter.
  Types::Nat Plain_Tail = 0;
  const bool Whole = Namet::Get_Unqualified_Decoded_Name_String_Cut(Nam, Plain_Tail);
  // Drops the capital letters at the end, keeping at least one character: "fooTS" becomes "foo".
  // This must come before Adjust_Name_Case, which can bring capitals in from the source; the
  // comparison there also needs the shortened length.
  while (Whole && Plain_Tail > 0 && Namet::Name_Len > 1 &&
         Namet::Name_Buffer[Namet::Name_Len - 1] >= 'A' &&
         Namet::Name_Buffer[Namet::Name_Len - 1] <= 'Z') {
    --Namet::Name_Len;
    --Plain_Tail;
  }
  const std::string_view B = Namet::Global_Name_Buffer.View();
  // Names that begin with "any " belong to the placeholder types used after an error, so a message
  // that shows one is a consequence of it.
  if (B.size() > 4 && B.starts_with("any ")) Kill_Message = true;
  if (Namet::Is_Internal_Name()) Kill_Message = true;
  Adjust_Name_Case(Loc);
  Set_Msg_Name_Buffer();
  Add_Class();
}

void Set_Msg_Insertion_Node() {
  const Node_Id N = Error_Msg_Node_1;
  // Error and Any_Type are what is left of something already reported, so the message is marked
  // for suppression.
  Suppress_Message = N == Types::Error || (N != Empty && N == Stand::Any_Type);
  if (N == Empty) {
    Set_Msg_Blank_Conditional();
    Set_Msg_Str("<empty>");
  } else if (N == Types::Error) {
    Set_Msg_Blank();
    Set_Msg_Str("<error>");
  } else if (N == Stand::Standard_Void_Type) {
    Set_Msg_Blank();
    Set_Msg_Str("procedure name");
  } else if (Is_Entity(N) &&
             Einfo::Ekind(N) == Einfo::Entity_Kind::E_Anonymous_Access_Subprogram_Type) {
    Set_Msg_Blank();
    Set_Msg_Str("access to subprogram");
  } else {
    Set_Msg_Blank_Conditional();
    const Node_Kind K = Atree::Nkind(N);
    // Operators are inserted without added quotes or scope names. The symbol can appear as an
    // operator node, as an operator symbol, or as an identifier whose name is that of an operator.
    const bool Operator = Sinfo::Is_Operator_Kind(K) || K == Node_Kind::N_Operator_Symbol ||
                          K == Node_Kind::N_Defining_Operator_Symbol ||
                          (Sinfo::Nkind_In(K, Node_Kind::N_Identifier,
                                           Node_Kind::N_Defining_Identifier) &&
                           Namet::Is_Operator_Name(Sinfo::Chars(N)));
    if (Operator) {
      Set_Msg_Node(N);
    } else {
      Set_Msg_Quote();
      Set_Qualification(Err_Vars::Error_Msg_Qual_Level, N);
      Set_Msg_Node(N);
      Set_Msg_Quote();
    }
  }
  // Moves the second node up, so that in a template with two '&' the second one refers to
  // Error_Msg_Node_2.
  Error_Msg_Node_1 = Error_Msg_Node_2;
}

void Set_Msg_Insertion_Type_Reference(Source_Ptr Flag) {
  const Node_Id T = Error_Msg_Node_1;
  Set_Msg_Blank();
  struct Fixed {
    Node_Id Node;
    const char *Text;
  };
  if (T != Empty) {
    if (T == Stand::Standard_Void_Type) {
      Set_Msg_Str("package or procedure name");
      return;
    }
    if (T == Stand::Standard_Exception_Type) {
      Set_Msg_Str("exception name");
      return;
    }
    // These placeholder types are shown by their plain names, without the word "type", quotes or a
    // place of declaration.
    const Node_Id Any_Types[] = {Stand::Any_Access, Stand::Any_Array, Stand::Any_Boolean,
                                 Stand::Any_Character, Stand::Any_Composite, Stand::Any_Discrete,
                                 Stand::Any_Fixed, Stand::Any_Integer, Stand::Any_Modular,
                                 Stand::Any_Numeric, Stand::Any_Real, Stand::Any_Scalar,
                                 Stand::Any_String};
    for (Node_Id A : Any_Types)
      if (A != Empty && T == A) {
        Namet::Get_Decoded_Name_String_Cut(Sinfo::Chars(T));
        Set_Msg_Name_Buffer();
        return;
      }
    const Fixed Universal[] = {{Stand::Universal_Real, "type universal real"},
                               {Stand::Universal_Integer, "type universal integer"},
                               {Stand::Universal_Fixed, "type universal fixed"}};
    for (const Fixed &U : Universal)
      if (U.Node != Empty && T == U.Node) {
        Set_Msg_Str(U.Text);
        return;
      }
  }
  // The type of an array object declared without a named type has no name the user would know, so
  // it is described by way of the object.
  if (Is_Entity(T) && Einfo::Is_Array_Type(T) && Einfo::Related_Array_Object(T) != Empty) {
    const Node_Id Obj = Einfo::Related_Array_Object(T);
    Set_Msg_Str("type of ");
    Set_Msg_Node(Obj);
    Set_Msg_Str(" declared");
    Set_Msg_Insertion_Line_Number(Atree::Sloc(Obj), Flag);
    return;
  }
  Set_Msg_Str(Is_Entity(T) && Einfo::Is_Private_Type(T) ? "private type " : "type ");
  // Ent is the type whose name is shown and may change in the unwinding; T stays the same and
  // gives the location at the end.
  Entity_Id Ent = T;
  if (Sinfo::Is_Named_Kind(Atree::Nkind(Ent)) && Namet::Is_Internal_Name(Sinfo::Chars(Ent)) &&
      Is_Entity(Ent))
    Unwind_Internal_Type(Ent);

  auto Predefined_Unit_Of = [](Node_Id N) {
    // Without a main unit in the table there is no unit to ask about.
    if (Lib::Last_Unit() < Types::Main_Unit) return false;
    return Fname::Is_Predefined_File_Name(Lib::Unit_File_Name(Lib::Get_Source_Unit_Of_Node(N)));
  };
  // Entities of Standard have no source location, which is how they are recognised, and are always
  // shown with their package.
  if (Atree::Sloc(Ent) <= Standard_Location) {
    Set_Msg_Quote();
    Set_Msg_Str("Standard.");
    Set_Msg_Node(Ent);
    Add_Class();
    Set_Msg_Quote();
  } else if (Predefined_Unit_Of(Ent)) {
    // The unit's name without its "%s" or "%b", which a cut text has lost.
    if (Namet::Get_Unqualified_Decoded_Name_String_Cut(
            Lib::Unit_Name(Lib::Get_Source_Unit_Of_Node(Ent))))
      Namet::Name_Len = std::max(Namet::Name_Len - 2, 0);
    Set_Msg_Blank_Conditional();
    Set_Msg_Quote();
    Casing::Set_Casing(Casing::Casing_Type::Mixed_Case);
    Set_Msg_Name_Buffer();
    Set_Msg_Char('.');
    Set_Msg_Node(Ent);
    Add_Class();
    Set_Msg_Quote();
  } else {
    Set_Msg_Quote();
    Set_Qualification(Err_Vars::Error_Msg_Qual_Level, Ent);
    Set_Msg_Node(Ent);
    Add_Class();
    // When Set_Msg_Node inserted nothing, the buffer still ends with the opening quote. That quote
    // is removed, where adding another would leave an empty pair.
    if (Buffer_Ends_With('"'))
      Buffer_Remove('"');
    else
      Set_Msg_Quote();
  }
  // The line given is that of T itself. For a type from a predefined unit a line there would be no
  // help, so the place of the instantiation is given, if there is one and Error_Msg has not
  // described it already.
  if (Atree::Sloc(T) > Standard_Location) {
    if (!Predefined_Unit_Of(T)) {
      Set_Msg_Str(" defined");
      Set_Msg_Insertion_Line_Number(Atree::Sloc(T), Flag);
    } else {
      const Source_Ptr Iloc = Sinput::Instantiation_Location(Atree::Sloc(T));
      if (Iloc != No_Location && !Suppress_Instance_Location) {
        Set_Msg_Str(" from instance");
        Set_Msg_Insertion_Line_Number(Iloc, Flag);
      }
    }
  }
}

void Set_Msg_Insertion_Unit_Name(bool Suffix) {
  using Err_Vars::Error_Msg_Unit_1;
  // Without a unit name nothing is inserted, not even a blank; the second name still moves up
  // below.
  if (Error_Msg_Unit_1 == Types::No_Unit_Name) {
  } else if (Error_Msg_Unit_1 == Types::Error_Unit_Name) {
    Set_Msg_Blank();
    Set_Msg_Str("<error>");
  } else {
    Uname::Get_Unit_Name_String(Error_Msg_Unit_1, Suffix);
    Set_Msg_Blank();
    Set_Msg_Quote();
    Set_Msg_Name_Buffer();
    Set_Msg_Quote();
  }
  Error_Msg_Unit_1 = Err_Vars::Error_Msg_Unit_2;
}

void Set_Msg_Insertion_Column() {
  if (Stylesw::RM_Column_Check()) {
    Set_Msg_Str(" in column ");
    // The stored column counts from zero: 3 is shown as column 4.
    Set_Msg_Int(Err_Vars::Error_Msg_Col + 1);
  }
}

void Set_Msg_Text(std::string_view Text, Source_Ptr Flag) {
  Manual_Quote_Mode = false;
  // The buffer is shared, so each expansion begins by emptying it; a caller that needs the result
  // must store it before the next message.
  Msglen = 0;
  Flag_Source = File_Of(Flag);
  size_t P = 0;
  // The prefix is not part of the stored text. It is skipped only if something follows it.
  if (Text.size() > 6 && Text.starts_with("info: ")) P = 6;
  auto Is_Upper = [](char C) { return C >= 'A' && C <= 'Z'; };
  auto Is_Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
  while (P < Text.size()) {
    // From here on P stands one past C, so Text[P] is the character after it.
    const char C = Text[P++];
    const bool Has_Next = P < Text.size();
    switch (C) {
      case '%':
        if (Has_Next && Text[P] == '%') {
          ++P;
          Set_Msg_Insertion_Name_Literal();
        } else {
          Set_Msg_Insertion_Name();
        }
        break;
      case '$':
        if (Has_Next && Text[P] == '$') {
          ++P;
          Set_Msg_Insertion_Unit_Name(false);
        } else {
          Set_Msg_Insertion_Unit_Name(true);
        }
        break;
      case '{': Set_Msg_Insertion_File_Name(); break;
      case '}': Set_Msg_Insertion_Type_Reference(Flag); break;
      case '*': Set_Msg_Insertion_Reserved_Name(); break;
      case '&': Set_Msg_Insertion_Node(); break;
      case '#': Set_Msg_Insertion_Line_Number(Error_Msg_Sloc, Flag); break;
      case '\\':
        // A single backslash marks a continuation. A doubled one also asks Merge_Continuation to
        // start a new line where it would otherwise join the texts with a comma.
        Continuation = true;
        if (Has_Next && Text[P] == '\\') {
          Continuation_New_Line = true;
          ++P;
        }
        break;
      case '@': Set_Msg_Insertion_Column(); break;
      case '>': Set_Msg_Insertion_Run_Time_Name(); break;
      case '^': Set_Msg_Insertion_Uint(); break;
      case '`':
        Manual_Quote_Mode = !Manual_Quote_Mode;
        Set_Msg_Char('"');
        break;
      case '!':
      // These characters control how the message is treated and add nothing to the text.
      case '|':
        break;
      case '?':
      case '<':
        if (Has_Next && Text[P] == C) {
          ++P;
        } else if (P + 1 < Text.size() &&
                   (Is_Letter(Text[P]) || Text[P] == '*' || Text[P] == '$') && Text[P + 1] == C) {
          P += 2;
        }
        break;
      case '\'':
        // The quote makes the next character literal: "'&" puts a plain '&' in the message.
        if (Has_Next) Set_Msg_Char(Text[P++]);
        break;
      case '~':
        // The length comes from Error_Msg_Strlen, so a caller must set both the string and its
        // length.
        Set_Msg_Str(std::string_view(Err_Vars::Error_Msg_String.data(),
                                     static_cast<size_t>(Err_Vars::Error_Msg_Strlen)));
        break;
      case '[':
        Set_Msg_Str(Is_Warning_Msg ? "will be raised at run time"
                                   : "would have been raised at run time");
        break;
      case ']':
        Set_Msg_Str(Is_Warning_Msg ? "may be raised at run time"
                                   : "might have been raised at run time");
        break;
      default:
        // Two capitals in a row begin a reserved word, so a word such as "Ada" is copied letter by
        // letter. P, one past the index of C, is also the position of C counted from one; the
        // subtraction brings the result back to an index counted from zero.
        if (Is_Upper(C) && Has_Next && Is_Upper(Text[P])) {
          P = static_cast<size_t>(
              Set_Msg_Insertion_Reserved_Word(Text, static_cast<Nat>(P)) - 1);
        } else {
          Set_Msg_Char(C);
        }
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Output and editing

void Finalize(bool Last_Call) {
  // The backward links are built only now, since messages may be inserted anywhere in the chain
  // until this point. The deletion below needs them to get from a continuation to its head.
  for (Error_Msg_Id Cur = First_Error_Msg; Cur != No_Error_Msg; Cur = Errors[Cur].Next)
    if (Errors[Cur].Next != No_Error_Msg) Errors[Errors[Cur].Next].Prev = Cur;

  // The chain is sorted by location, so possible duplicates stand next to each other and the inner
  // loop can stop at the first other location.
  for (Error_Msg_Id Cur = First_Error_Msg; Cur != No_Error_Msg; Cur = Errors[Cur].Next)
    for (Error_Msg_Id F = Errors[Cur].Next; F != No_Error_Msg && Errors[F].Sptr == Errors[Cur].Sptr;
         F = Errors[F].Next)
      Check_Duplicate_Message(Cur, F);

  auto Delete_Msg = [](Error_Msg_Id D) {
    Error_Msg_Object &M = Errors[D];
    // A record can be reached more than once, as itself and as part of a group; the test keeps the
    // counters from being lowered twice. Deleted records stay in the chain and the printers skip
    // them.
    if (M.Deleted) return;
    M.Deleted = true;
    --Atree::Warnings_Detected;
    if (M.Info) --Atree::Info_Messages;
    if (M.Warn_Err) --Atree::Warnings_Treated_As_Errors;
  };
  for (Error_Msg_Id CE = First_Error_Msg; CE != No_Error_Msg; CE = Errors[CE].Next) {
    const Error_Msg_Object &M = Errors[CE];
    if (!M.Warn || M.Deleted) continue;
    const std::string Tag = Get_Warning_Tag(CE);
    const std::string_view Text = M.Text ? std::string_view(*M.Text) : std::string_view();
    // As in posting, a warning in an instance may be suppressed at the place shown or at the place
    // flagged.
    if (Warning_Specifically_Suppressed(M.Sptr, Text, Tag) == Types::No_String &&
        Warning_Specifically_Suppressed(M.Optr, Text, Tag) == Types::No_String)
      continue;
    Delete_Msg(CE);
    // One match removes the whole group: this loop goes back to and including the head, the next
    // one forward through the remaining continuations.
    for (Error_Msg_Id P = CE; Errors[P].Msg_Cont;) {
      P = Errors[P].Prev;
      if (P == No_Error_Msg) break;
      Delete_Msg(P);
    }
    for (Error_Msg_Id F = Errors[CE].Next; F != No_Error_Msg && Errors[F].Msg_Cont;
         F = Errors[F].Next)
      Delete_Msg(F);
  }
  Finalize_Called = true;
  // Must come after the suppression above, which shows which settings had an effect. It receives
  // Error_Msg so that it can post messages of its own.
  if (Last_Call) Validate_Specific_Warnings(&Error_Msg);
}

namespace {

void Write_Header(Types::Source_File_Index Sfile) {
  if (!Opt::Verbose_Mode && !Opt::Full_List) return;
  Output::Write_Str(Opt::Original_Operating_Mode == Opt::Operating_Mode_Type::Generate_Code
                        ? "Compiling: "
                        : "Checking: ");
  Output::Write_Str(Namet::Name_Spelling(Sinput::Full_File_Name(Sfile)));
  if (!Debug::Debug_Flag_7) {
    Output::Write_Eol();
    Output::Write_Str("Source file time stamp: ");
    Sinput::Write_Time_Stamp(Sfile);
    Output::Write_Eol();
    Output::Write_Str("Compiled at: ");
    Output::Write_Str(Compilation_Time);
  }
  Output::Write_Eol();
}

void Write_Error_Summary() {
  const Nat Total = Atree::Total_Errors_Detected;
  // Info messages that are warnings were counted in both totals, so they are taken out here and
  // listed separately.
  const Nat W = Atree::Warnings_Detected - Atree::Info_Messages;
  if (Total + Atree::Warnings_Detected > 0 || Opt::Full_List) Output::Write_Eol();
  // With messages present in a verbose or full listing, the summary goes to standard error;
  // standard output is restored at the end.
  if (Total + Atree::Warnings_Detected != 0 && !Opt::Brief_Output &&
      (Opt::Verbose_Mode || Opt::Full_List))
    Output::Set_Standard_Error();
  if (Is_Loaded(Sinput::Main_Source_File)) {
    Output::Write_Str(" ");
    const Nat Lines = Sinput::Num_Source_Lines(Sinput::Main_Source_File);
    Output::Write_Int(Lines);
    Output::Write_Str(Lines == 1 ? " line: " : " lines: ");
  }
  if (Total == 0) {
    Output::Write_Str("No errors");
  } else if (Total == 1) {
    Output::Write_Str("1 error");
  } else {
    Output::Write_Int(Total);
    Output::Write_Str(" errors");
  }
  if (W != 0) {
    Output::Write_Str(", ");
    Output::Write_Int(W);
    Output::Write_Str(" warning");
    if (W != 1) Output::Write_Char('s');
    if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Treat_As_Error) {
      Output::Write_Str(" (treated as error");
      if (W != 1) Output::Write_Char('s');
      Output::Write_Char(')');
    } else if (Atree::Warnings_Treated_As_Errors != 0) {
      Output::Write_Str(" (");
      Output::Write_Int(Atree::Warnings_Treated_As_Errors);
      Output::Write_Str(" treated as errors)");
    }
  }
  if (Atree::Info_Messages != 0) {
    Output::Write_Str(", ");
    Output::Write_Int(Atree::Info_Messages);
    Output::Write_Str(" info message");
    if (Atree::Info_Messages > 1) Output::Write_Char('s');
  }
  Output::Write_Eol();
  Output::Set_Standard_Output();
}

void Write_Max_Errors() {
  if (Opt::Maximum_Messages == 0) return;
  if (Atree::Warnings_Detected >= Opt::Maximum_Messages) {
    Output::Set_Standard_Error();
    Output::Write_Line("maximum number of warnings output");
    Output::Write_Line("any further warnings suppressed");
    Output::Set_Standard_Output();
  }
  if (Atree::Total_Errors_Detected >= Opt::Maximum_Messages) {
    Output::Set_Standard_Error();
    Output::Write_Line("fatal error: maximum number of errors detected");
    Output::Set_Standard_Output();
  }
}

}  // namespace

void Output_Source_Line(Types::Physical_Line_Number L, Types::Source_File_Index Sfile, bool Errs) {
  if (!Is_Loaded(Sfile)) return;
  // The banner appears only when the file differs from that of the line printed before.
  // Output_Messages sets or clears Current_Error_Source_File to control this.
  if (Sfile != Err_Vars::Current_Error_Source_File) {
    Output::Write_Str("==============Error messages for ");
    switch (Sinput::File_Type(Sfile)) {
      case Sinput::Type_Of_File::Src: Output::Write_Str("source"); break;
      case Sinput::Type_Of_File::Config: Output::Write_Str("configuration pragmas"); break;
      case Sinput::Type_Of_File::Def: Output::Write_Str("symbol definition"); break;
      case Sinput::Type_Of_File::Preproc: Output::Write_Str("preprocessing data"); break;
    }
    Output::Write_Str(" file: ");
    Output::Write_Str(Namet::Name_Spelling(Sinput::Full_File_Name(Sfile)));
    Output::Write_Eol();
    if (Sinput::Num_Sref_Pragmas(Sfile) > 0) {
      Output::Write_Str("--------------Line numbers from file: ");
      Output::Write_Str(Namet::Name_Spelling(Sinput::Full_Ref_Name(Sfile)));
      Output::Write_Str(" (starting at line ");
      Output::Write_Int(Sinput::First_Mapped_Line(Sfile));
      Output::Write_Char(')');
      Output::Write_Eol();
    }
    Err_Vars::Current_Error_Source_File = Sfile;
  }
  bool Line_Number_Output = false;
  if (Errs || List_Pragmas_Mode) {
    Output_Line_Number(Sinput::Physical_To_Logical(L, Sfile));
    Line_Number_Output = true;
  }
  const Types::Source_Buffer_Ptr Src = Sinput::Source_Text(Sfile);
  Source_Ptr S = Sinput::Line_Start(L, Sfile);
  const Source_Ptr Last = Sinput::Source_Last(Sfile);
  bool Empty_Line = true;
  for (; S <= Last; ++S) {
    const char C = Src[S];
    if (C == '\n' || C == '\r' || C == 0x1A) break;
    Empty_Line = false;
    if (Opt::Full_List && List_Pragmas_Index <= List_Pragmas.Last() &&
        List_Pragmas_Index >= List_Pragmas.First && S == List_Pragmas[List_Pragmas_Index].Ploc) {
      switch (List_Pragmas[List_Pragmas_Index].Ptyp) {
        case List_Pragma_Type::Page:
          Output::Write_Char(C);
          // No page break when the line has errors, as that would part it from its messages.
          if (!Errs) Output::Write_Char('\f');
          break;
        case List_Pragma_Type::List_On:
          List_Pragmas_Mode = true;
          if (!Line_Number_Output) {
            Output_Line_Number(Sinput::Physical_To_Logical(L, Sfile));
            Line_Number_Output = true;
          }
          Output::Write_Char(C);
          break;
        case List_Pragma_Type::List_Off:
          Output::Write_Char(C);
          List_Pragmas_Mode = false;
          break;
      }
      ++List_Pragmas_Index;
    } else if (Errs || List_Pragmas_Mode) {
      Output::Write_Char(C);
    }
  }
  if (Line_Number_Output) {
    // Trailing blanks are kept on a line that has text, so that the source is shown exactly.
    if (Empty_Line)
      Output::Write_Eol();
    else
      Output::Write_Eol_Keep_Blanks();
  }
}

void Output_Messages() {
  if (!Finalize_Called) throw Types::Program_Error("errout: Output_Messages before Finalize");
  if (!Is_Loaded(Sinput::Main_Source_File) || Sinput::Num_Sref_Pragmas(Sinput::Main_Source_File) != 0)
    Err_Vars::Current_Error_Source_File = Types::No_Source_File;

  // The brief form, one line for each message, is used when it is asked for or when neither of the
  // longer forms is.
  if (Opt::Brief_Output || (!Opt::Full_List && !Opt::Verbose_Mode)) {
    Output::Set_Standard_Error();
    for (Error_Msg_Id E = First_Error_Msg; E != No_Error_Msg; E = Errors[E].Next) {
      if (Errors[E].Deleted || Debug::Debug_Flag_KK) continue;
      const Error_Msg_Object &M = Errors[E];
      if (Is_Loaded(M.Sfile)) {
        Output::Write_Str(Namet::Name_Spelling(Opt::Full_Path_Name_For_Brief_Errors
                                                   ? Sinput::Full_Ref_Name(M.Sfile)
                                                   : Sinput::Reference_Name(M.Sfile)));
        Output::Write_Char(':');
        Output::Write_Int(Sinput::Physical_To_Logical(M.Line, M.Sfile));
        Output::Write_Char(':');
        if (M.Col < 10) Output::Write_Char('0');
        Output::Write_Int(M.Col);
        Output::Write_Str(": ");
      }
      Output_Msg_Text(E);
      Output::Write_Eol();
    }
    Output::Set_Standard_Output();
  }

  bool To_File = false;
  if (Opt::Full_List) {
    List_Pragmas_Index = 1;
    List_Pragmas_Mode = true;
    Error_Msg_Id E = First_Error_Msg;
    if (Opt::Full_List_File_Name == nullptr) {
      if (!Debug::Debug_Flag_7) Output::Write_Eol();
    } else if (Opt::Create_List_File_Access != nullptr && Opt::Write_List_Info_Access != nullptr) {
      Opt::Create_List_File_Access(*Opt::Full_List_File_Name);
      const auto Writer = Opt::Write_List_Info_Access;
      // From here on what Output writes goes to the listing file, until Cancel_Special_Output.
      Output::Set_Special_Output([Writer](std::string_view S) { Writer(S); });
      To_File = true;
      if (!Debug::Debug_Flag_7) {
        Output::Write_Str("ZORV ");
        Output::Write_Str(Zorvvsn::Zorv_Version_String());
        Output::Write_Eol();
        Output::Write_Str("Copyright the authors of the toolset; see the notice of the toolset.");
        Output::Write_Eol();
      }
    }
    auto Skip_Deleted = [&]() {
      while (E != No_Error_Msg && Errors[E].Deleted) E = Errors[E].Next;
    };
    for (Types::Unit_Number_Type U = Types::Main_Unit; U <= Lib::Last_Unit(); ++U) {
      const Node_Id Ent = Lib::Cunit_Entity(U);
      const Node_Id Cu = Lib::Cunit(U);
      // Lists units of the extended main source that the user wrote, and leaves out generated
      // subprograms and units without a tree.
      const bool Listed =
          (Ent == Empty || Lib::In_Extended_Main_Source_Unit_Of_Node(Ent)) &&
          (U == Types::Main_Unit || !Debug::Debug_Flag_Dot_M) &&
          (Ent == Empty || Atree::Comes_From_Source(Ent) || !Einfo::Is_Subprogram(Ent)) &&
          Cu != Empty && Atree::Comes_From_Source(Cu);
      if (!Listed) continue;
      const Types::Source_File_Index Sfile = Lib::Source_Index(U);
      Output::Write_Eol();
      if (Is_Loaded(Sfile)) {
        Write_Header(Sfile);
        Output::Write_Eol();
      }
      // The header already names the file, so this keeps Output_Source_Line from printing its
      // banner.
      if (!Debug::Debug_Flag_Dot_M) Err_Vars::Current_Error_Source_File = Sfile;
      if (!Is_Loaded(Sfile)) continue;
      for (Types::Physical_Line_Number N = 1; N <= Sinput::Last_Source_Line(Sfile); ++N) {
        Skip_Deleted();
        // E is the next message not yet printed. Output_Error_Msgs moves it past the messages it
        // prints, so the next line is compared with the next message.
        const bool Err_Flag = E != No_Error_Msg && Errors[E].Line == N && Errors[E].Sfile == Sfile;
        Output_Source_Line(N, Sfile, Err_Flag);
        if (Err_Flag) {
          Output_Error_Msgs(E);
          if (!Debug::Debug_Flag_2) Output::Write_Eol();
        }
      }
    }
    while (E != No_Error_Msg) {
      // Messages left over belong to files that were not listed, so each is shown with its own
      // source line.
      const bool Outside = Debug::Debug_Flag_Dot_M
                               ? Lib::Get_Source_Unit(Errors[E].Sptr) != Types::Main_Unit
                               : !Lib::In_Extended_Main_Source_Unit(Errors[E].Sptr);
      if (!Outside) break;
      if (Errors[E].Deleted) {
        E = Errors[E].Next;
        continue;
      }
      Output::Write_Eol();
      Output_Source_Line(Errors[E].Line, Errors[E].Sfile, true);
      Output_Error_Msgs(E);
    }
    if (To_File) {
      // The file gets its own summary. It must be written before the file is closed and the output
      // goes back to its normal place.
      Write_Error_Summary();
      Write_Max_Errors();
      if (Opt::Close_List_File_Access != nullptr) Opt::Close_List_File_Access();
      Output::Cancel_Special_Output();
    }
  }

  // When the listing went to a file the user has seen no messages yet, so the verbose form is
  // still printed.
  if (Opt::Verbose_Mode && (!Opt::Full_List || To_File)) {
    Output::Write_Eol();
    if (Is_Loaded(Sinput::Main_Source_File)) Write_Header(Sinput::Main_Source_File);
    Error_Msg_Id E = First_Error_Msg;
    while (E != No_Error_Msg) {
      if (Errors[E].Deleted) {
        E = Errors[E].Next;
        continue;
      }
      Output::Write_Eol();
      Output_Source_Line(Errors[E].Line, Errors[E].Sfile, true);
      Output_Error_Msgs(E);
    }
  }

  if (Opt::Verbose_Mode || Opt::Full_List) Write_Error_Summary();
  Write_Max_Errors();

  if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Treat_As_Error) {
    // Done after the summary, which still shows the warnings as warnings. With 2 errors, 5
    // warnings and 1 info message, the errors become 6 and the warnings 1.
    Atree::Total_Errors_Detected += Atree::Warnings_Detected - Atree::Info_Messages;
    Atree::Warnings_Detected = Atree::Info_Messages;
  }
}

bool Compilation_Errors() {
  if (!Finalize_Called) throw Types::Program_Error("errout: Compilation_Errors before Finalize");
  // Once true, the answer stays true, even if Initialize clears the counters for a later run.
  Record_Compilation_Errors = Record_Compilation_Errors || Erroutc::Compilation_Errors();
  return Record_Compilation_Errors;
}

void Change_Error_Text(Error_Msg_Id Error_Id, std::string_view New_Msg) {
  if (Error_Id < Errors.First || Error_Id > Errors.Last()) return;
  // Only the text changes: the position in the chain, the class and the counters of the message
  // remain. An id outside the table is ignored.
  Set_Msg_Text(New_Msg, Errors[Error_Id].Sptr);
  Errors[Error_Id].Text = Store_Text(Msg_Text());
  if (Debug::Debug_Flag_OO) {
    // The link is cut for the moment so that Output_Error_Msgs prints this message alone, and then
    // restored.
    const Error_Msg_Id Save_Next = Errors[Error_Id].Next;
    Errors[Error_Id].Next = No_Error_Msg;
    Output::Write_Eol();
    Output_Source_Line(Errors[Error_Id].Line, Errors[Error_Id].Sfile, true);
    Error_Msg_Id Temp = Error_Id;
    Output_Error_Msgs(Temp);
    Errors[Error_Id].Next = Save_Next;
  }
}

void Delete_Warning_And_Continuations(Error_Msg_Id Msg) {
  // The loop only goes forward, so starting at a continuation would leave the head behind.
  Types::Assert(!Errors[Msg].Msg_Cont, "errout: deletion starting at a continuation");
  Error_Msg_Id Id = Msg;
  for (;;) {
    Error_Msg_Object &M = Errors[Id];
    if (!M.Deleted) {
      M.Deleted = true;
      --Atree::Warnings_Detected;
      if (M.Info) --Atree::Info_Messages;
      if (M.Warn_Err) --Atree::Warnings_Treated_As_Errors;
    }
    Id = M.Next;
    if (Id == No_Error_Msg || !Errors[Id].Msg_Cont) break;
  }
}

namespace {

// Takes warnings flagged at the location of N out of the chain, unless they are unconditional.
// Unlike Finalize it unlinks them and does not mark them as deleted. The place flagged is
// compared, not the one shown, since in an instance these differ.
Atree::Traverse_Result Check_For_Warning(Node_Id N) {
  const Source_Ptr Loc = Atree::Sloc(N);
  auto Removable = [Loc](Error_Msg_Id E) {
    return E != No_Error_Msg && Errors[E].Optr == Loc && Errors[E].Warn && !Errors[E].Uncond;
  };
  auto Take_Off = [](Error_Msg_Id E) {
    --Atree::Warnings_Detected;
    if (Errors[E].Info) --Atree::Info_Messages;
  };
  while (Removable(First_Error_Msg)) {
    Take_Off(First_Error_Msg);
    First_Error_Msg = Errors[First_Error_Msg].Next;
    // The last link has to follow, or the next message would be attached to a record no longer in
    // the chain.
    if (First_Error_Msg == No_Error_Msg) Last_Error_Msg = No_Error_Msg;
  }
  for (Error_Msg_Id E = First_Error_Msg; E != No_Error_Msg; E = Errors[E].Next) {
    // Repeated because several warnings in a row may belong to this node; E moves on only when its
    // successor stays.
    while (Removable(Errors[E].Next)) {
      const Error_Msg_Id Gone = Errors[E].Next;
      Take_Off(Gone);
      Errors[E].Next = Errors[Gone].Next;
      if (Errors[E].Next == No_Error_Msg) Last_Error_Msg = E;
    }
  }
  if (Atree::Nkind(N) == Node_Kind::N_Raise_Constraint_Error && Atree::Is_Rewrite_Substitution(N) &&
      Sinfo::Condition(N) == Empty) {
    // The original tree is put back and walked.
    if (Nlists::Is_List_Member(N)) {
      // N keeps its place in the list and the original goes below it as its condition. As the
      // condition is then no longer Empty, a second walk does not do this again.
      Sinfo::Set_Condition(N, Atree::Original_Node(N));
      Remove_Warning_Messages(Sinfo::Condition(N));
    } else {
      Atree::Rewrite(N, Atree::Original_Node(N));
      Remove_Warning_Messages(N);
    }
    // The original tree has been walked by the call above, so the traversal need not go below N.
    return Atree::Traverse_Result::Skip;
  }
  return Atree::Traverse_Result::OK;
}

}  // namespace

void Remove_Warning_Messages(Node_Id N) {
  if (Atree::Warnings_Detected == 0) return;
  Atree::Traverse_Proc(N, Check_For_Warning);
}

void Remove_Warning_Messages_Of_List(Types::List_Id L) {
  if (!Nlists::Is_Non_Empty_List(L)) return;
  for (Node_Id N = Nlists::First(L); N != Empty; N = Nlists::Next(N)) Remove_Warning_Messages(N);
}

Node_Id First_Node(Node_Id C) {
  // The original node is used because a rewritten tree may no longer have the locations of what
  // the user wrote.
  const Node_Id Orig = Atree::Original_Node(C);
  const Source_Ptr Loc = Atree::Sloc(Orig);
  // For anything but an expression the node itself is the right place, and its parts are not
  // searched.
  if (!Sinfo::Is_Expression_Kind(Atree::Nkind(Orig))) return Orig;
  const Types::Source_File_Index Sfile = File_Of(Loc);
  Node_Id Earliest = Orig;
  Source_Ptr Eloc = Loc;
  Atree::Traverse_Proc(Orig, [&](Node_Id N) {
    const Node_Id Norig = Atree::Original_Node(N);
    const Source_Ptr L = Atree::Sloc(Norig);
    // Finds the smallest location in the tree: with the node at 20 and operands at 15 and 24, the
    // one at 15 is returned. Special locations and those in other files are left out, since they
    // cannot be compared with it.
    if (L < Eloc && L != Standard_Location && L != No_Location && File_Of(L) == Sfile) {
      Earliest = Norig;
      Eloc = L;
    }
    return Atree::Traverse_Result::OK_Orig;
  });
  return Earliest;
}

Source_Ptr First_Sloc(Node_Id N) {
  const Types::Source_File_Index SI = Lib::Source_Index(Lib::Get_Source_Unit_Of_Node(N));
  const Source_Ptr SF = Sinput::Source_First(SI);
  const Types::Source_Buffer_Ptr Src = Sinput::Source_Text(SI);
  Node_Id F = First_Node(N);
  Source_Ptr S = Atree::Sloc(F);
  // Starts at the leftmost node and climbs to N, stepping back over the parentheses of each
  // expression on the way. In "( (A) + B)" with A at 3, A's own parenthesis gives 2, then the
  // sum's skips the blank and gives 0.
  for (Types::Int Steps = 0; Steps <= Atree::Last_Node_Id(); ++Steps) {
    const Nat Parens = Sinfo::Is_Expression_Kind(Atree::Nkind(F)) ? Atree::Paren_Count(F) : 0;
    for (Nat J = 0; J < Parens; ++J) {
      for (int K = 0; K < 12; ++K) {
        // The start of the file is the limit, so that Src is not read before its first character.
        if (S <= SF) break;
        const unsigned char Before = static_cast<unsigned char>(Src[S - 1]);
        if (Before == '(') {
          --S;
          break;
        }
        // Blanks and control characters, line ends included, may stand between parentheses. At
        // most 12 characters are examined for each one, and anything else ends the search.
        if (Before <= ' ') {
          --S;
          continue;
        }
        break;
      }
    }
    if (F == N) break;
    F = Atree::Parent(F);
    // If N is not met on the way up, for instance because it was rewritten, the climb ends where
    // the expression does.
    if (F == Empty || !Sinfo::Is_Expression_Kind(Atree::Nkind(F))) break;
  }
  return S;
}

}  // namespace Errout
