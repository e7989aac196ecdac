#pragma once
// The predefined names: a fixed list entered into the name table right after
// the 256 one-character names, so that each has a constant id; the
// classification of names by id range; and the small enumerations of
// pragmas, attributes, conventions and policies.

#include <cstdint>

#include "core/namet.hpp"
#include "core/table.hpp"
#include "core/types.hpp"

namespace Snames {

using Types::Int;
using Types::Name_Id;

// One-character names (fixed ids of the name table).

constexpr Name_Id Name_A = Types::First_Name_Id + 'a';
// The id is found by arithmetic, because a one-character name sits at First_Name_Id plus its
// character code. The predefined names start at 300000258, straight after 256 one-character
// entries, so First_Name_Id works out as 300000002. With code 98 for 'b', this constant is
// 300000100. The addition holds only while the name table is filled in character-code order before
// other names go in.
constexpr Name_Id Name_B = Types::First_Name_Id + 'b';
constexpr Name_Id Name_C = Types::First_Name_Id + 'c';
constexpr Name_Id Name_D = Types::First_Name_Id + 'd';
constexpr Name_Id Name_E = Types::First_Name_Id + 'e';
constexpr Name_Id Name_F = Types::First_Name_Id + 'f';
constexpr Name_Id Name_G = Types::First_Name_Id + 'g';
constexpr Name_Id Name_H = Types::First_Name_Id + 'h';
constexpr Name_Id Name_I = Types::First_Name_Id + 'i';
constexpr Name_Id Name_J = Types::First_Name_Id + 'j';
constexpr Name_Id Name_K = Types::First_Name_Id + 'k';
constexpr Name_Id Name_L = Types::First_Name_Id + 'l';
constexpr Name_Id Name_M = Types::First_Name_Id + 'm';
constexpr Name_Id Name_N = Types::First_Name_Id + 'n';
constexpr Name_Id Name_O = Types::First_Name_Id + 'o';
constexpr Name_Id Name_P = Types::First_Name_Id + 'p';
constexpr Name_Id Name_Q = Types::First_Name_Id + 'q';
constexpr Name_Id Name_R = Types::First_Name_Id + 'r';
constexpr Name_Id Name_S = Types::First_Name_Id + 's';
constexpr Name_Id Name_T = Types::First_Name_Id + 't';
// This is the plain letter 'u'. In longer constants such as Name_uTag a lower-case u stands for a
// leading underscore, and in Name_UA a capital U marks an upper-case letter, so the three uses
// must be kept apart.
constexpr Name_Id Name_U = Types::First_Name_Id + 'u';
constexpr Name_Id Name_V = Types::First_Name_Id + 'v';
constexpr Name_Id Name_W = Types::First_Name_Id + 'w';
constexpr Name_Id Name_X = Types::First_Name_Id + 'x';
constexpr Name_Id Name_Y = Types::First_Name_Id + 'y';
constexpr Name_Id Name_Z = Types::First_Name_Id + 'z';
// Upper-case letters are separate names with ids of their own: 'A' has code 65, which gives
// 300000067, against 300000099 for 'a'. The extra U is needed because Name_A is already taken by
// the lower-case letter. A comparison with one of these constants matches only a name whose text
// is really upper case.
constexpr Name_Id Name_UA = Types::First_Name_Id + 'A';
constexpr Name_Id Name_UB = Types::First_Name_Id + 'B';
constexpr Name_Id Name_UC = Types::First_Name_Id + 'C';
constexpr Name_Id Name_UD = Types::First_Name_Id + 'D';
constexpr Name_Id Name_UE = Types::First_Name_Id + 'E';
constexpr Name_Id Name_UF = Types::First_Name_Id + 'F';
constexpr Name_Id Name_UG = Types::First_Name_Id + 'G';
constexpr Name_Id Name_UH = Types::First_Name_Id + 'H';
constexpr Name_Id Name_UI = Types::First_Name_Id + 'I';
constexpr Name_Id Name_UJ = Types::First_Name_Id + 'J';
constexpr Name_Id Name_UK = Types::First_Name_Id + 'K';
constexpr Name_Id Name_UL = Types::First_Name_Id + 'L';
constexpr Name_Id Name_UM = Types::First_Name_Id + 'M';
constexpr Name_Id Name_UN = Types::First_Name_Id + 'N';
constexpr Name_Id Name_UO = Types::First_Name_Id + 'O';
constexpr Name_Id Name_UP = Types::First_Name_Id + 'P';
constexpr Name_Id Name_UQ = Types::First_Name_Id + 'Q';
constexpr Name_Id Name_UR = Types::First_Name_Id + 'R';
constexpr Name_Id Name_US = Types::First_Name_Id + 'S';
constexpr Name_Id Name_UT = Types::First_Name_Id + 'T';
constexpr Name_Id Name_UU = Types::First_Name_Id + 'U';
constexpr Name_Id Name_UV = Types::First_Name_Id + 'V';
constexpr Name_Id Name_UW = Types::First_Name_Id + 'W';
constexpr Name_Id Name_UX = Types::First_Name_Id + 'X';
constexpr Name_Id Name_UY = Types::First_Name_Id + 'Y';
// 'Z' has code 90 and so id 300000092. The block does not end with the letters: digits,
// punctuation and the remaining codes have ids by the same rule, without constants of their own,
// and together they fill the 256 places before 300000258.
constexpr Name_Id Name_UZ = Types::First_Name_Id + 'Z';

// The predefined names, in id order.
constexpr Name_Id Name_uParent = 300000258;                   // _parent
// The ids are now written as literals instead of being computed, so nothing but the order of the
// list ties a constant to its text. The first two words, _parent and _tag, take 300000258 and
// 300000259. A literal that disagrees with the position of its word in Preset_Names still
// compiles; the constant then denotes a neighbouring word, and comparisons with it match the wrong
// name.
constexpr Name_Id Name_uTag = 300000259;                      // _tag
// The counterpart Name_On is 300000740, far from this id, so code that accepts either word has to
// compare with both constants. No range covers the pair.
constexpr Name_Id Name_Off = 300000260;                       // off
constexpr Name_Id Name_Space = 300000261;                     // space
constexpr Name_Id Name_Time = 300000262;                      // time
constexpr Name_Id Name_Default_Value = 300000263;             // default_value
constexpr Name_Id Name_Default_Component_Value = 300000264;   // default_component_value
constexpr Name_Id Name_Dimension = 300000265;                 // dimension
constexpr Name_Id Name_Dimension_System = 300000266;          // dimension_system
constexpr Name_Id Name_Disable_Controlled = 300000267;        // disable_controlled
constexpr Name_Id Name_Dynamic_Predicate = 300000268;         // dynamic_predicate
constexpr Name_Id Name_Static_Predicate = 300000269;          // static_predicate
constexpr Name_Id Name_Synchronization = 300000270;           // synchronization
constexpr Name_Id Name_Unimplemented = 300000271;             // unimplemented
// An Ada identifier cannot begin with an underscore, so the words from _abort_signal to
// _disp_timed_select cannot clash with a name that a user declares. The block runs from 300000272
// to 300000312. It has no markers, and _parent, _tag and _call lie outside it, so a leading
// underscore cannot be detected by an id range.
constexpr Name_Id Name_uAbort_Signal = 300000272;             // _abort_signal
constexpr Name_Id Name_uAlignment = 300000273;                // _alignment
constexpr Name_Id Name_uAssign = 300000274;                   // _assign
constexpr Name_Id Name_uAtcb = 300000275;                     // _atcb
constexpr Name_Id Name_uChain = 300000276;                    // _chain
constexpr Name_Id Name_uController = 300000277;               // _controller
constexpr Name_Id Name_uCpu = 300000278;                      // _cpu
constexpr Name_Id Name_uDispatching_Domain = 300000279;       // _dispatching_domain
constexpr Name_Id Name_uEntry_Bodies = 300000280;             // _entry_bodies
constexpr Name_Id Name_uExpunge = 300000281;                  // _expunge
constexpr Name_Id Name_uFinalizer = 300000282;                // _finalizer
constexpr Name_Id Name_uIdepth = 300000283;                   // _idepth
constexpr Name_Id Name_uInit = 300000284;                     // _init
constexpr Name_Id Name_uInvariant = 300000285;                // _invariant
constexpr Name_Id Name_uMaster = 300000286;                   // _master
constexpr Name_Id Name_uObject = 300000287;                   // _object
constexpr Name_Id Name_uPost = 300000288;                     // _post
constexpr Name_Id Name_uPostconditions = 300000289;           // _postconditions
constexpr Name_Id Name_uPre = 300000290;                      // _pre
constexpr Name_Id Name_uPriority = 300000291;                 // _priority
constexpr Name_Id Name_uProcess_Atsd = 300000292;             // _process_atsd
constexpr Name_Id Name_uRelative_Deadline = 300000293;        // _relative_deadline
constexpr Name_Id Name_uResult = 300000294;                   // _result
constexpr Name_Id Name_uSecondary_Stack = 300000295;          // _secondary_stack
constexpr Name_Id Name_uSecondary_Stack_Size = 300000296;     // _secondary_stack_size
constexpr Name_Id Name_uService = 300000297;                  // _service
constexpr Name_Id Name_uSize = 300000298;                     // _size
constexpr Name_Id Name_uStack = 300000299;                    // _stack
constexpr Name_Id Name_uTags = 300000300;                     // _tags
constexpr Name_Id Name_uTask = 300000301;                     // _task
constexpr Name_Id Name_uTask_Id = 300000302;                  // _task_id
constexpr Name_Id Name_uTask_Info = 300000303;                // _task_info
constexpr Name_Id Name_uTask_Name = 300000304;                // _task_name
constexpr Name_Id Name_uTrace_Sp = 300000305;                 // _trace_sp
constexpr Name_Id Name_uType_Invariant = 300000306;           // _type_invariant
// The six _disp_ names are adjacent, from 300000307 to 300000312, but no markers are declared for
// them. Code that needs the group has to list the constants or rely on both ends staying where
// they are.
constexpr Name_Id Name_uDisp_Asynchronous_Select = 300000307; // _disp_asynchronous_select
constexpr Name_Id Name_uDisp_Conditional_Select = 300000308;  // _disp_conditional_select
constexpr Name_Id Name_uDisp_Get_Prim_Op_Kind = 300000309;    // _disp_get_prim_op_kind
constexpr Name_Id Name_uDisp_Get_Task_Id = 300000310;         // _disp_get_task_id
constexpr Name_Id Name_uDisp_Requeue = 300000311;             // _disp_requeue
constexpr Name_Id Name_uDisp_Timed_Select = 300000312;        // _disp_timed_select
// Initialize, Adjust and Finalize are the three operations of an Ada controlled type. The C++
// function Initialize of this namespace is a different thing: it fills the name table, while this
// constant is only the id of the word "initialize".
constexpr Name_Id Name_Initialize = 300000313;                // initialize
constexpr Name_Id Name_Adjust = 300000314;                    // adjust
constexpr Name_Id Name_Finalize = 300000315;                  // finalize
constexpr Name_Id Name_Finalize_Address = 300000316;          // finalize_address
// The short form prev at 300000318 and the full word previous at 300001264 are separate names.
// Ada's iterator interfaces use Previous, so Name_Prev does not match that operation, while Next
// serves for both and has just this one id.
constexpr Name_Id Name_Next = 300000317;                      // next
constexpr Name_Id Name_Prev = 300000318;                      // prev
// Allocate and Deallocate are the operations of an Ada storage pool. Name_Dereference at 300000321
// must not be confused with Name_Deref at 300000817, which is an attribute, or with
// Name_Implicit_Dereference at 300000841, which is another one.
constexpr Name_Id Name_Allocate = 300000319;                  // allocate
constexpr Name_Id Name_Deallocate = 300000320;                // deallocate
constexpr Name_Id Name_Dereference = 300000321;               // dereference
// The six generic packages nested in Ada.Text_IO have to stay adjacent, because
// First_Text_IO_Package and Last_Text_IO_Package repeat the ids of decimal_io and modular_io. A
// name placed between them would be taken for one of these packages by any test over that range.
constexpr Name_Id Name_Decimal_Io = 300000322;                // decimal_io
constexpr Name_Id Name_Enumeration_Io = 300000323;            // enumeration_io
constexpr Name_Id Name_Fixed_Io = 300000324;                  // fixed_io
constexpr Name_Id Name_Float_Io = 300000325;                  // float_io
constexpr Name_Id Name_Integer_Io = 300000326;                // integer_io
constexpr Name_Id Name_Modular_Io = 300000327;                // modular_io
constexpr Name_Id Name_Dim_Symbol = 300000328;                // dim_symbol
constexpr Name_Id Name_Item = 300000329;                      // item
constexpr Name_Id Name_Put_Dim_Of = 300000330;                // put_dim_of
constexpr Name_Id Name_Sqrt = 300000331;                      // sqrt
constexpr Name_Id Name_Symbol = 300000332;                    // symbol
constexpr Name_Id Name_Unit_Symbol = 300000333;               // unit_symbol
// Const, with id 300000334, is not the reserved word constant, which is 300001009. The words
// around it, such as go, put and to, are likewise single names without a range, so they can be
// used only by comparison with their own constant.
constexpr Name_Id Name_Const = 300000334;                     // const
constexpr Name_Id Name_Error = 300000335;                     // error
constexpr Name_Id Name_False = 300000336;                     // false
constexpr Name_Id Name_Go = 300000337;                        // go
constexpr Name_Id Name_Put = 300000338;                       // put
constexpr Name_Id Name_Put_Line = 300000339;                  // put_line
constexpr Name_Id Name_To = 300000340;                        // to
constexpr Name_Id Name_Defined = 300000341;                   // defined
constexpr Name_Id Name_Exception_Traces = 300000342;          // exception_traces
constexpr Name_Id Name_Finalization = 300000343;              // finalization
// Interfaces, Standard and System are root units of the Ada library. The fourth well-known root,
// Ada, is missing from this place because the word is also a convention and already has its id
// there, 300000641. A word has one id whatever it is used for, so Name_Ada serves for the package
// too.
constexpr Name_Id Name_Interfaces = 300000344;                // interfaces
constexpr Name_Id Name_Most_Recent_Exception = 300000345;     // most_recent_exception
constexpr Name_Id Name_Standard = 300000346;                  // standard
constexpr Name_Id Name_System = 300000347;                    // system
// These three ids, 300000348 to 300000350, name the enclosing Text_IO packages. The range
// First_Text_IO_Package to Last_Text_IO_Package does not contain them: it covers the generics
// nested inside, such as integer_io.
constexpr Name_Id Name_Text_Io = 300000348;                   // text_io
constexpr Name_Id Name_Wide_Text_Io = 300000349;              // wide_text_io
constexpr Name_Id Name_Wide_Wide_Text_Io = 300000350;         // wide_wide_text_io
// The words from abort_task to yield follow one another without markers. They mix packages, for
// example directories and streams, with subprograms, for example suspend_until_true, so being in
// this stretch says nothing about the kind of thing named.
constexpr Name_Id Name_Abort_Task = 300000351;                // abort_task
constexpr Name_Id Name_Bounded_Io = 300000352;                // bounded_io
constexpr Name_Id Name_C_Streams = 300000353;                 // c_streams
constexpr Name_Id Name_Complex_Io = 300000354;                // complex_io
constexpr Name_Id Name_Directories = 300000355;               // directories
constexpr Name_Id Name_Direct_Io = 300000356;                 // direct_io
constexpr Name_Id Name_Dispatching = 300000357;               // dispatching
constexpr Name_Id Name_Editing = 300000358;                   // editing
constexpr Name_Id Name_Edf = 300000359;                       // edf
constexpr Name_Id Name_Reset_Standard_Files = 300000360;      // reset_standard_files
constexpr Name_Id Name_Sequential_Io = 300000361;             // sequential_io
constexpr Name_Id Name_Streams = 300000362;                   // streams
constexpr Name_Id Name_Suspend_Until_True = 300000363;        // suspend_until_true
// Long names are wrapped, but the id still continues the sequence: 300000363 before it, 300000364
// here and 300000365 after it. When ids are renumbered by a script, the value of a wrapped
// constant has to be found after the line break.
constexpr Name_Id Name_Suspend_Until_True_And_Set_Deadline =
    300000364;                                               // suspend_until_true_and_set_deadline
constexpr Name_Id Name_Synchronous_Barriers = 300000365;     // synchronous_barriers
constexpr Name_Id Name_Task_Identification = 300000366;      // task_identification
constexpr Name_Id Name_Text_Streams = 300000367;             // text_streams
constexpr Name_Id Name_Unbounded_Io = 300000368;             // unbounded_io
constexpr Name_Id Name_Wait_For_Release = 300000369;         // wait_for_release
constexpr Name_Id Name_Yield = 300000370;                    // yield
// The three _dsa names carry the markers First_PCS_Name and Last_PCS_Name. No_dsa comes first, so
// the lower marker includes the "none" choice; code that wants only the other two has to start at
// 300000372.
constexpr Name_Id Name_No_Dsa = 300000371;                   // no_dsa
constexpr Name_Id Name_Fenwo_Dsa = 300000372;                // fenwo_dsa
constexpr Name_Id Name_Vexo_Dsa = 300000373;                 // vexo_dsa
// The words from addr to stub, 300000374 to 300000396, belong to no marked range. Several are
// ordinary words that a user may well declare, such as origin, target or handler, so finding one
// of these ids does not by itself show that a name has a special meaning.
constexpr Name_Id Name_Addr = 300000374;                     // addr
constexpr Name_Id Name_Async = 300000375;                    // async
constexpr Name_Id Name_Get_Active_Partition_Id = 300000376;  // get_active_partition_id
constexpr Name_Id Name_Get_Rci_Package_Receiver = 300000377; // get_rci_package_receiver
constexpr Name_Id Name_Get_Rci_Package_Ref = 300000378;      // get_rci_package_ref
constexpr Name_Id Name_Origin = 300000379;                   // origin
constexpr Name_Id Name_Params = 300000380;                   // params
constexpr Name_Id Name_Partition = 300000381;                // partition
constexpr Name_Id Name_Partition_Interface = 300000382;      // partition_interface
constexpr Name_Id Name_Ras = 300000383;                      // ras
// The leading underscore in _call sets it apart from an ordinary identifier, even though it stands
// among plain words and not in the block that begins with _abort_signal.
constexpr Name_Id Name_uCall = 300000384;                    // _call
constexpr Name_Id Name_Rci_Name = 300000385;                 // rci_name
constexpr Name_Id Name_Receiver = 300000386;                 // receiver
constexpr Name_Id Name_Rpc = 300000387;                      // rpc
constexpr Name_Id Name_Subp_Id = 300000388;                  // subp_id
constexpr Name_Id Name_Operation = 300000389;                // operation
constexpr Name_Id Name_Argument = 300000390;                 // argument
constexpr Name_Id Name_Arg_Modes = 300000391;                // arg_modes
constexpr Name_Id Name_Handler = 300000392;                  // handler
constexpr Name_Id Name_Target = 300000393;                   // target
constexpr Name_Id Name_Req = 300000394;                      // req
constexpr Name_Id Name_Obj_Typecode = 300000395;             // obj_typecode
constexpr Name_Id Name_Stub = 300000396;                     // stub
// Operator names are stored with a capital O before the word, so the operator "abs" is Oabs with
// id 300000397, while the reserved word abs is 300001000. The capital keeps the two spellings
// apart in the name table. From here to Name_Op_Expon the ids must stay unbroken, since the
// operator markers enclose exactly these 19 names.
constexpr Name_Id Name_Op_Abs = 300000397;                   // Oabs
constexpr Name_Id Name_Op_And = 300000398;                   // Oand
constexpr Name_Id Name_Op_Mod = 300000399;                   // Omod
constexpr Name_Id Name_Op_Not = 300000400;                   // Onot
constexpr Name_Id Name_Op_Or = 300000401;                    // Oor
constexpr Name_Id Name_Op_Rem = 300000402;                   // Orem
constexpr Name_Id Name_Op_Xor = 300000403;                   // Oxor
// The six relational operators are adjacent: Oeq, One, Olt, Ole, Ogt and Oge take 300000404 to
// 300000409. One is O followed by "ne", not the number word.
constexpr Name_Id Name_Op_Eq = 300000404;                    // Oeq
constexpr Name_Id Name_Op_Ne = 300000405;                    // One
constexpr Name_Id Name_Op_Lt = 300000406;                    // Olt
constexpr Name_Id Name_Op_Le = 300000407;                    // Ole
constexpr Name_Id Name_Op_Gt = 300000408;                    // Ogt
constexpr Name_Id Name_Op_Ge = 300000409;                    // Oge
// The operators named by symbols in Ada source appear under words, for example Oadd for "+" and
// Oconcat for "&". No separate ids exist for unary and binary forms: a unary minus and a
// subtraction share Osubtract, so the number of operands has to be looked at elsewhere.
constexpr Name_Id Name_Op_Add = 300000410;                   // Oadd
constexpr Name_Id Name_Op_Subtract = 300000411;              // Osubtract
constexpr Name_Id Name_Op_Concat = 300000412;                // Oconcat
constexpr Name_Id Name_Op_Multiply = 300000413;              // Omultiply
constexpr Name_Id Name_Op_Divide = 300000414;                // Odivide
constexpr Name_Id Name_Op_Expon = 300000415;                 // Oexpon
constexpr Name_Id Name_Ada_83 = 300000416;                   // ada_83
constexpr Name_Id Name_Ada_95 = 300000417;                   // ada_95
// Ada_05 and ada_2005 are two spellings with two ids, and so are ada_12 and ada_2012. They also
// have separate enumerators, 2 and 3, then 4 and 5, so code that handles one spelling has to list
// the other beside it.
constexpr Name_Id Name_Ada_05 = 300000418;                   // ada_05
constexpr Name_Id Name_Ada_2005 = 300000419;                 // ada_2005
constexpr Name_Id Name_Ada_12 = 300000420;                   // ada_12
constexpr Name_Id Name_Ada_2012 = 300000421;                 // ada_2012
constexpr Name_Id Name_Allow_Integer_Address = 300000422;    // allow_integer_address
constexpr Name_Id Name_Annotate = 300000423;                 // annotate
constexpr Name_Id Name_Assertion_Policy = 300000424;         // assertion_policy
constexpr Name_Id Name_Assume = 300000425;                   // assume
constexpr Name_Id Name_Assume_No_Invalid_Values = 300000426; // assume_no_invalid_values
constexpr Name_Id Name_Attribute_Definition = 300000427;     // attribute_definition
constexpr Name_Id Name_C_Pass_By_Copy = 300000428;           // c_pass_by_copy
constexpr Name_Id Name_Check_Float_Overflow = 300000429;     // check_float_overflow
constexpr Name_Id Name_Check_Name = 300000430;               // check_name
constexpr Name_Id Name_Check_Policy = 300000431;             // check_policy
constexpr Name_Id Name_Compile_Time_Error = 300000432;       // compile_time_error
constexpr Name_Id Name_Compile_Time_Warning = 300000433;     // compile_time_warning
constexpr Name_Id Name_Compiler_Unit = 300000434;            // compiler_unit
constexpr Name_Id Name_Compiler_Unit_Warning = 300000435;    // compiler_unit_warning
constexpr Name_Id Name_Component_Alignment = 300000436;      // component_alignment
constexpr Name_Id Name_Convention_Identifier = 300000437;    // convention_identifier
constexpr Name_Id Name_Debug_Policy = 300000438;             // debug_policy
constexpr Name_Id Name_Detect_Blocking = 300000439;          // detect_blocking
constexpr Name_Id Name_Default_Storage_Pool = 300000440;     // default_storage_pool
constexpr Name_Id Name_Disable_Atomic_Synchronization = 300000441; // disable_atomic_synchronization
constexpr Name_Id Name_Discard_Names = 300000442;                  // discard_names
constexpr Name_Id Name_Elaboration_Checks = 300000443;             // elaboration_checks
constexpr Name_Id Name_Eliminate = 300000444;                      // eliminate
constexpr Name_Id Name_Enable_Atomic_Synchronization = 300000445;  // enable_atomic_synchronization
constexpr Name_Id Name_Extend_System = 300000446;                  // extend_system
constexpr Name_Id Name_Extensions_Allowed = 300000447;             // extensions_allowed
constexpr Name_Id Name_External_Name_Casing = 300000448;           // external_name_casing
constexpr Name_Id Name_Favor_Top_Level = 300000449;                // favor_top_level
constexpr Name_Id Name_Ignore_Pragma = 300000450;                  // ignore_pragma
constexpr Name_Id Name_Implicit_Packing = 300000451;               // implicit_packing
constexpr Name_Id Name_Initialize_Scalars = 300000452;             // initialize_scalars
constexpr Name_Id Name_Interrupt_State = 300000453;                // interrupt_state
constexpr Name_Id Name_License = 300000454;                        // license
constexpr Name_Id Name_Locking_Policy = 300000455;                 // locking_policy
constexpr Name_Id Name_Loop_Optimize = 300000456;                  // loop_optimize
constexpr Name_Id Name_No_Run_Time = 300000457;                    // no_run_time
constexpr Name_Id Name_No_Strict_Aliasing = 300000458;             // no_strict_aliasing
constexpr Name_Id Name_No_Tagged_Streams = 300000459;              // no_tagged_streams
constexpr Name_Id Name_Normalize_Scalars = 300000460;              // normalize_scalars
constexpr Name_Id Name_Optimize_Alignment = 300000461;             // optimize_alignment
constexpr Name_Id Name_Overflow_Mode = 300000462;                  // overflow_mode
constexpr Name_Id Name_Overriding_Renamings = 300000463;           // overriding_renamings
constexpr Name_Id Name_Partition_Elaboration_Policy = 300000464;   // partition_elaboration_policy
constexpr Name_Id Name_Persistent_Bss = 300000465;                 // persistent_bss
constexpr Name_Id Name_Polling = 300000466;                        // polling
constexpr Name_Id Name_Prefix_Exception_Messages = 300000467;      // prefix_exception_messages
constexpr Name_Id Name_Priority_Specific_Dispatching = 300000468;  // priority_specific_dispatching
constexpr Name_Id Name_Profile = 300000469;                        // profile
constexpr Name_Id Name_Profile_Warnings = 300000470;               // profile_warnings
constexpr Name_Id Name_Propagate_Exceptions = 300000471;           // propagate_exceptions
constexpr Name_Id Name_Queuing_Policy = 300000472;                 // queuing_policy
constexpr Name_Id Name_Rational = 300000473;                       // rational
constexpr Name_Id Name_Ravenscar = 300000474;                      // ravenscar
constexpr Name_Id Name_Rename_Pragma = 300000475;                  // rename_pragma
constexpr Name_Id Name_Restricted_Run_Time = 300000476;            // restricted_run_time
constexpr Name_Id Name_Restrictions = 300000477;                   // restrictions
constexpr Name_Id Name_Restriction_Warnings = 300000478;           // restriction_warnings
constexpr Name_Id Name_Reviewable = 300000479;                     // reviewable
constexpr Name_Id Name_Short_Circuit_And_Or = 300000480;           // short_circuit_and_or
constexpr Name_Id Name_Short_Descriptors = 300000481;              // short_descriptors
constexpr Name_Id Name_Source_File_Name = 300000482;               // source_file_name
constexpr Name_Id Name_Source_File_Name_Project = 300000483;       // source_file_name_project
constexpr Name_Id Name_Spark_Mode = 300000484;                     // spark_mode
constexpr Name_Id Name_Style_Checks = 300000485;                   // style_checks
constexpr Name_Id Name_Suppress = 300000486;                       // suppress
constexpr Name_Id Name_Suppress_Exception_Locations = 300000487;   // suppress_exception_locations
constexpr Name_Id Name_Task_Dispatching_Policy = 300000488;        // task_dispatching_policy
constexpr Name_Id Name_Unevaluated_Use_Of_Old = 300000489;         // unevaluated_use_of_old
constexpr Name_Id Name_Universal_Data = 300000490;                 // universal_data
constexpr Name_Id Name_Unsuppress = 300000491;                     // unsuppress
constexpr Name_Id Name_Use_Vads_Size = 300000492;                  // use_vads_size
constexpr Name_Id Name_Validity_Checks = 300000493;                // validity_checks
constexpr Name_Id Name_Warning_As_Error = 300000494;               // warning_as_error
constexpr Name_Id Name_Warnings = 300000495;                       // warnings
constexpr Name_Id Name_Wide_Character_Encoding = 300000496;        // wide_character_encoding
constexpr Name_Id Name_Abort_Defer = 300000497;                    // abort_defer
constexpr Name_Id Name_Abstract_State = 300000498;                 // abstract_state
constexpr Name_Id Name_All_Calls_Remote = 300000499;               // all_calls_remote
constexpr Name_Id Name_Assert = 300000500;                         // assert
constexpr Name_Id Name_Assert_And_Cut = 300000501;                 // assert_and_cut
constexpr Name_Id Name_Async_Readers = 300000502;                  // async_readers
constexpr Name_Id Name_Async_Writers = 300000503;                  // async_writers
constexpr Name_Id Name_Asynchronous = 300000504;                   // asynchronous
constexpr Name_Id Name_Atomic = 300000505;                         // atomic
constexpr Name_Id Name_Atomic_Components = 300000506;              // atomic_components
constexpr Name_Id Name_Attach_Handler = 300000507;                 // attach_handler
constexpr Name_Id Name_Check = 300000508;                          // check
constexpr Name_Id Name_Comment = 300000509;                        // comment
constexpr Name_Id Name_Common_Object = 300000510;                  // common_object
constexpr Name_Id Name_Complete_Representation = 300000511;        // complete_representation
constexpr Name_Id Name_Complex_Representation = 300000512;         // complex_representation
constexpr Name_Id Name_Constant_After_Elaboration = 300000513;     // constant_after_elaboration
constexpr Name_Id Name_Contract_Cases = 300000514;                 // contract_cases
constexpr Name_Id Name_Controlled = 300000515;                     // controlled
constexpr Name_Id Name_Convention = 300000516;                     // convention
constexpr Name_Id Name_Cpp_Class = 300000517;                      // cpp_class
constexpr Name_Id Name_Cpp_Constructor = 300000518;                // cpp_constructor
constexpr Name_Id Name_Cpp_Virtual = 300000519;                    // cpp_virtual
constexpr Name_Id Name_Cpp_Vtable = 300000520;                     // cpp_vtable
constexpr Name_Id Name_Debug = 300000521;                          // debug
constexpr Name_Id Name_Default_Initial_Condition = 300000522;      // default_initial_condition
constexpr Name_Id Name_Depends = 300000523;                        // depends
constexpr Name_Id Name_Effective_Reads = 300000524;                // effective_reads
constexpr Name_Id Name_Effective_Writes = 300000525;               // effective_writes
constexpr Name_Id Name_Elaborate = 300000526;                      // elaborate
constexpr Name_Id Name_Elaborate_All = 300000527;                  // elaborate_all
constexpr Name_Id Name_Elaborate_Body = 300000528;                 // elaborate_body
constexpr Name_Id Name_Export = 300000529;                         // export
constexpr Name_Id Name_Export_Function = 300000530;                // export_function
constexpr Name_Id Name_Export_Object = 300000531;                  // export_object
constexpr Name_Id Name_Export_Procedure = 300000532;               // export_procedure
constexpr Name_Id Name_Export_Value = 300000533;                   // export_value
constexpr Name_Id Name_Export_Valued_Procedure = 300000534;        // export_valued_procedure
constexpr Name_Id Name_Extensions_Visible = 300000535;             // extensions_visible
constexpr Name_Id Name_External = 300000536;                       // external
constexpr Name_Id Name_Finalize_Storage_Only = 300000537;          // finalize_storage_only
constexpr Name_Id Name_Ghost = 300000538;                          // ghost
constexpr Name_Id Name_Global = 300000539;                         // global
constexpr Name_Id Name_Ident = 300000540;                          // ident
constexpr Name_Id Name_Implementation_Defined = 300000541;         // implementation_defined
constexpr Name_Id Name_Implemented = 300000542;                    // implemented
constexpr Name_Id Name_Import = 300000543;                         // import
constexpr Name_Id Name_Import_Function = 300000544;                // import_function
constexpr Name_Id Name_Import_Object = 300000545;                  // import_object
constexpr Name_Id Name_Import_Procedure = 300000546;               // import_procedure
constexpr Name_Id Name_Import_Valued_Procedure = 300000547;        // import_valued_procedure
constexpr Name_Id Name_Independent = 300000548;                    // independent
constexpr Name_Id Name_Independent_Components = 300000549;         // independent_components
constexpr Name_Id Name_Initial_Condition = 300000550;              // initial_condition
constexpr Name_Id Name_Initializes = 300000551;                    // initializes
constexpr Name_Id Name_Inline = 300000552;                         // inline
constexpr Name_Id Name_Inline_Always = 300000553;                  // inline_always
constexpr Name_Id Name_Inline_Generic = 300000554;                 // inline_generic
constexpr Name_Id Name_Inspection_Point = 300000555;               // inspection_point
constexpr Name_Id Name_Interface_Name = 300000556;                 // interface_name
constexpr Name_Id Name_Interrupt_Handler = 300000557;              // interrupt_handler
constexpr Name_Id Name_Invariant = 300000558;                      // invariant
constexpr Name_Id Name_Keep_Names = 300000559;                     // keep_names
constexpr Name_Id Name_Link_With = 300000560;                      // link_with
constexpr Name_Id Name_Linker_Alias = 300000561;                   // linker_alias
constexpr Name_Id Name_Linker_Constructor = 300000562;             // linker_constructor
constexpr Name_Id Name_Linker_Destructor = 300000563;              // linker_destructor
constexpr Name_Id Name_Linker_Options = 300000564;                 // linker_options
constexpr Name_Id Name_Linker_Section = 300000565;                 // linker_section
constexpr Name_Id Name_List = 300000566;                           // list
constexpr Name_Id Name_Loop_Invariant = 300000567;                 // loop_invariant
constexpr Name_Id Name_Loop_Variant = 300000568;                   // loop_variant
constexpr Name_Id Name_Machine_Attribute = 300000569;              // machine_attribute
constexpr Name_Id Name_Main = 300000570;                           // main
constexpr Name_Id Name_Main_Storage = 300000571;                   // main_storage
constexpr Name_Id Name_Max_Queue_Length = 300000572;               // max_queue_length
constexpr Name_Id Name_Memory_Size = 300000573;                    // memory_size
constexpr Name_Id Name_No_Body = 300000574;                        // no_body
constexpr Name_Id Name_No_Elaboration_Code_All = 300000575;        // no_elaboration_code_all
constexpr Name_Id Name_No_Inline = 300000576;                      // no_inline
constexpr Name_Id Name_No_Return = 300000577;                      // no_return
constexpr Name_Id Name_Obsolescent = 300000578;                    // obsolescent
constexpr Name_Id Name_Optimize = 300000579;                       // optimize
constexpr Name_Id Name_Ordered = 300000580;                        // ordered
constexpr Name_Id Name_Pack = 300000581;                           // pack
constexpr Name_Id Name_Page = 300000582;                           // page
constexpr Name_Id Name_Part_Of = 300000583;                        // part_of
constexpr Name_Id Name_Passive = 300000584;                        // passive
constexpr Name_Id Name_Post = 300000585;                           // post
constexpr Name_Id Name_Postcondition = 300000586;                  // postcondition
constexpr Name_Id Name_Post_Class = 300000587;                     // post_class
constexpr Name_Id Name_Pre = 300000588;                            // pre
constexpr Name_Id Name_Precondition = 300000589;                   // precondition
constexpr Name_Id Name_Predicate = 300000590;                      // predicate
constexpr Name_Id Name_Predicate_Failure = 300000591;              // predicate_failure
constexpr Name_Id Name_Preelaborable_Initialization = 300000592;   // preelaborable_initialization
constexpr Name_Id Name_Preelaborate = 300000593;                   // preelaborate
constexpr Name_Id Name_Pre_Class = 300000594;                      // pre_class
constexpr Name_Id Name_Provide_Shift_Operators = 300000595;        // provide_shift_operators
constexpr Name_Id Name_Psect_Object = 300000596;                   // psect_object
constexpr Name_Id Name_Pure = 300000597;                           // pure
constexpr Name_Id Name_Pure_Function = 300000598;                  // pure_function
constexpr Name_Id Name_Refined_Depends = 300000599;                // refined_depends
constexpr Name_Id Name_Refined_Global = 300000600;                 // refined_global
constexpr Name_Id Name_Refined_Post = 300000601;                   // refined_post
constexpr Name_Id Name_Refined_State = 300000602;                  // refined_state
constexpr Name_Id Name_Relative_Deadline = 300000603;              // relative_deadline
constexpr Name_Id Name_Remote_Access_Type = 300000604;             // remote_access_type
constexpr Name_Id Name_Remote_Call_Interface = 300000605;          // remote_call_interface
constexpr Name_Id Name_Remote_Types = 300000606;                   // remote_types
constexpr Name_Id Name_Share_Generic = 300000607;                  // share_generic
constexpr Name_Id Name_Shared = 300000608;                         // shared
constexpr Name_Id Name_Shared_Passive = 300000609;                 // shared_passive
constexpr Name_Id Name_Simple_Storage_Pool_Type = 300000610;       // simple_storage_pool_type
constexpr Name_Id Name_Source_Reference = 300000611;               // source_reference
constexpr Name_Id Name_Static_Elaboration_Desired = 300000612;     // static_elaboration_desired
constexpr Name_Id Name_Stream_Convert = 300000613;                 // stream_convert
constexpr Name_Id Name_Subtitle = 300000614;                       // subtitle
constexpr Name_Id Name_Suppress_All = 300000615;                   // suppress_all
constexpr Name_Id Name_Suppress_Debug_Info = 300000616;            // suppress_debug_info
constexpr Name_Id Name_Suppress_Initialization = 300000617;        // suppress_initialization
constexpr Name_Id Name_System_Name = 300000618;                    // system_name
constexpr Name_Id Name_Test_Case = 300000619;                      // test_case
constexpr Name_Id Name_Task_Info = 300000620;                      // task_info
constexpr Name_Id Name_Task_Name = 300000621;                      // task_name
constexpr Name_Id Name_Task_Storage = 300000622;                   // task_storage
constexpr Name_Id Name_Thread_Local_Storage = 300000623;           // thread_local_storage
constexpr Name_Id Name_Time_Slice = 300000624;                     // time_slice
constexpr Name_Id Name_Title = 300000625;                          // title
constexpr Name_Id Name_Type_Invariant = 300000626;                 // type_invariant
constexpr Name_Id Name_Type_Invariant_Class = 300000627;           // type_invariant_class
constexpr Name_Id Name_Unchecked_Union = 300000628;                // unchecked_union
constexpr Name_Id Name_Unimplemented_Unit = 300000629;             // unimplemented_unit
constexpr Name_Id Name_Universal_Aliasing = 300000630;             // universal_aliasing
constexpr Name_Id Name_Unmodified = 300000631;                     // unmodified
constexpr Name_Id Name_Unreferenced = 300000632;                   // unreferenced
constexpr Name_Id Name_Unreferenced_Objects = 300000633;           // unreferenced_objects
constexpr Name_Id Name_Unreserve_All_Interrupts = 300000634;       // unreserve_all_interrupts
constexpr Name_Id Name_Unused = 300000635;                         // unused
constexpr Name_Id Name_Volatile = 300000636;                       // volatile
constexpr Name_Id Name_Volatile_Components = 300000637;            // volatile_components
constexpr Name_Id Name_Volatile_Full_Access = 300000638;           // volatile_full_access
constexpr Name_Id Name_Volatile_Function = 300000639;              // volatile_function
constexpr Name_Id Name_Weak_External = 300000640;                  // weak_external
// The ten convention names run from ada to stubbed and are enclosed by the convention markers.
// They are in alphabetical order, whereas Convention_Id has another order, so the offset from
// First_Convention_Name does not give the enumerator: intrinsic has offset 7, but
// Convention_Intrinsic is 1.
constexpr Name_Id Name_Ada = 300000641;                            // ada
constexpr Name_Id Name_Ada_Pass_By_Copy = 300000642;               // ada_pass_by_copy
constexpr Name_Id Name_Ada_Pass_By_Reference = 300000643;          // ada_pass_by_reference
constexpr Name_Id Name_Assembler = 300000644;                      // assembler
constexpr Name_Id Name_Cobol = 300000645;                          // cobol
constexpr Name_Id Name_Cpp = 300000646;                            // cpp
constexpr Name_Id Name_Fortran = 300000647;                        // fortran
constexpr Name_Id Name_Intrinsic = 300000648;                      // intrinsic
constexpr Name_Id Name_Stdcall = 300000649;                        // stdcall
constexpr Name_Id Name_Stubbed = 300000650;                        // stubbed
// The six words from asm to win32 come straight after the convention range and are not part of it.
// Cpp at 300000646 is inside, c_plus_plus at 300000654 is outside, so a test against the markers
// treats the two spellings differently.
constexpr Name_Id Name_Asm = 300000651;                            // asm
constexpr Name_Id Name_Assembly = 300000652;                       // assembly
constexpr Name_Id Name_Default = 300000653;                        // default
constexpr Name_Id Name_C_Plus_Plus = 300000654;                    // c_plus_plus
constexpr Name_Id Name_Dll = 300000655;                            // dll
constexpr Name_Id Name_Win32 = 300000656;                          // win32
// A long stretch of loosely related words begins here and lasts until working_storage. No marker
// lies between Last_Convention_Name and First_Attribute_Name, so the 138 ids from 300000651 to
// 300000788 are in no range, and a word may be added among them without changing any enumerator.
// The later ids and markers still move.
constexpr Name_Id Name_Allow = 300000657;                          // allow
constexpr Name_Id Name_Amount = 300000658;                         // amount
constexpr Name_Id Name_As_Is = 300000659;                          // as_is
constexpr Name_Id Name_Attr_Long_Float = 300000660;                // attr_long_float
constexpr Name_Id Name_Assertion = 300000661;                      // assertion
constexpr Name_Id Name_Assertions = 300000662;                     // assertions
constexpr Name_Id Name_Attribute_Name = 300000663;                 // attribute_name
constexpr Name_Id Name_Body_File_Name = 300000664;                 // body_file_name
constexpr Name_Id Name_Boolean_Entry_Barriers = 300000665;         // boolean_entry_barriers
// By_any, by_entry and by_protected_procedure are choices for how a synchronized operation is
// implemented. The further choice optional is not adjacent; it stands at 300000741 in alphabetical
// order, so the set cannot be tested as a range.
constexpr Name_Id Name_By_Any = 300000666;                         // by_any
constexpr Name_Id Name_By_Entry = 300000667;                       // by_entry
constexpr Name_Id Name_By_Protected_Procedure = 300000668;         // by_protected_procedure
constexpr Name_Id Name_Casing = 300000669;                         // casing
constexpr Name_Id Name_Check_All = 300000670;                      // check_all
constexpr Name_Id Name_Code = 300000671;                           // code
constexpr Name_Id Name_Component = 300000672;                      // component
constexpr Name_Id Name_Component_Size_4 = 300000673;               // component_size_4
constexpr Name_Id Name_Copy = 300000674;                           // copy
constexpr Name_Id Name_D_Float = 300000675;                        // d_float
constexpr Name_Id Name_Decreases = 300000676;                      // decreases
constexpr Name_Id Name_Disable = 300000677;                        // disable
constexpr Name_Id Name_Dot_Replacement = 300000678;                // dot_replacement
constexpr Name_Id Name_Dynamic = 300000679;                        // dynamic
constexpr Name_Id Name_Eliminated = 300000680;                     // eliminated
constexpr Name_Id Name_Ensures = 300000681;                        // ensures
constexpr Name_Id Name_Entity = 300000682;                         // entity
constexpr Name_Id Name_Entry_Count = 300000683;                    // entry_count
constexpr Name_Id Name_External_Name = 300000684;                  // external_name
constexpr Name_Id Name_First_Optional_Parameter = 300000685;       // first_optional_parameter
constexpr Name_Id Name_Force = 300000686;                          // force
constexpr Name_Id Name_Form = 300000687;                           // form
constexpr Name_Id Name_G_Float = 300000688;                        // g_float
constexpr Name_Id Name_Ruz = 300000689;                            // ruz
constexpr Name_Id Name_General = 300000690;                        // general
constexpr Name_Id Name_Zorv = 300000691;                           // zorv
constexpr Name_Id Name_Zorv_Extended_Ravenscar = 300000692;        // zorv_extended_ravenscar
constexpr Name_Id Name_Zorvprove = 300000693;                      // zorvprove
constexpr Name_Id Name_Tanril = 300000694;                         // tanril
// High_order_first and low_order_first are the two values of Ada's Bit_Order type. They are
// 300000695 and 300000704, with unrelated words between them.
constexpr Name_Id Name_High_Order_First = 300000695;               // high_order_first
constexpr Name_Id Name_Ieee_Float = 300000696;                     // ieee_float
constexpr Name_Id Name_Ignore = 300000697;                         // ignore
// In_out is one identifier joined by an underscore. The reserved words in and out have ids of
// their own, 300001024 and 300001034, so a parameter mode written as two words in the source is
// not recognised through this constant.
constexpr Name_Id Name_In_Out = 300000698;                         // in_out
constexpr Name_Id Name_Increases = 300000699;                      // increases
constexpr Name_Id Name_Info = 300000700;                           // info
constexpr Name_Id Name_Internal = 300000701;                       // internal
constexpr Name_Id Name_Ivdep = 300000702;                          // ivdep
constexpr Name_Id Name_Link_Name = 300000703;                      // link_name
constexpr Name_Id Name_Low_Order_First = 300000704;                // low_order_first
constexpr Name_Id Name_Lowercase = 300000705;                      // lowercase
constexpr Name_Id Name_Max_Entry_Queue_Depth = 300000706;          // max_entry_queue_depth
constexpr Name_Id Name_Max_Entry_Queue_Length = 300000707;         // max_entry_queue_length
constexpr Name_Id Name_Max_Size = 300000708;                       // max_size
constexpr Name_Id Name_Mechanism = 300000709;                      // mechanism
constexpr Name_Id Name_Message = 300000710;                        // message
constexpr Name_Id Name_Minimized = 300000711;                      // minimized
constexpr Name_Id Name_Mixedcase = 300000712;                      // mixedcase
constexpr Name_Id Name_Mode = 300000713;                           // mode
constexpr Name_Id Name_Modified_Tanril = 300000714;                // modified_tanril
constexpr Name_Id Name_Name = 300000715;                           // name
constexpr Name_Id Name_Nca = 300000716;                            // nca
constexpr Name_Id Name_New_Name = 300000717;                       // new_name
constexpr Name_Id Name_No = 300000718;                             // no
// The 17 names from no_access_parameter_allocators to no_use_of_pragma are identifiers used as
// restrictions. They have no markers, and the words around them, no, no_unroll and no_vector, also
// begin with "no" without being restrictions. Neither the prefix nor the position is enough to
// classify them.
constexpr Name_Id Name_No_Access_Parameter_Allocators = 300000719; // no_access_parameter_allocators
constexpr Name_Id Name_No_Coextensions = 300000720;                // no_coextensions
constexpr Name_Id Name_No_Dependence = 300000721;                  // no_dependence
constexpr Name_Id Name_No_Dynamic_Attachment = 300000722;          // no_dynamic_attachment
constexpr Name_Id Name_No_Dynamic_Interrupts = 300000723;          // no_dynamic_interrupts
constexpr Name_Id Name_No_Elaboration_Code = 300000724;            // no_elaboration_code
constexpr Name_Id Name_No_Implementation_Extensions = 300000725;   // no_implementation_extensions
constexpr Name_Id Name_No_Obsolescent_Features = 300000726;        // no_obsolescent_features
constexpr Name_Id Name_No_Requeue = 300000727;                     // no_requeue
constexpr Name_Id Name_No_Requeue_Statements = 300000728;          // no_requeue_statements
constexpr Name_Id Name_No_Specification_Of_Aspect = 300000729;     // no_specification_of_aspect
constexpr Name_Id Name_No_Standard_Allocators_After_Elaboration =
    300000730;                                         // no_standard_allocators_after_elaboration
constexpr Name_Id Name_No_Task_Attributes = 300000731; // no_task_attributes
constexpr Name_Id Name_No_Task_Attributes_Package = 300000732;   // no_task_attributes_package
constexpr Name_Id Name_No_Use_Of_Attribute = 300000733;          // no_use_of_attribute
constexpr Name_Id Name_No_Use_Of_Entity = 300000734;             // no_use_of_entity
constexpr Name_Id Name_No_Use_Of_Pragma = 300000735;             // no_use_of_pragma
constexpr Name_Id Name_No_Unroll = 300000736;                    // no_unroll
constexpr Name_Id Name_No_Vector = 300000737;                    // no_vector
constexpr Name_Id Name_Nominal = 300000738;                      // nominal
constexpr Name_Id Name_Non_Volatile = 300000739;                 // non_volatile
constexpr Name_Id Name_On = 300000740;                           // on
constexpr Name_Id Name_Optional = 300000741;                     // optional
constexpr Name_Id Name_Policy = 300000742;                       // policy
constexpr Name_Id Name_Parameter_Types = 300000743;              // parameter_types
constexpr Name_Id Name_Proof_In = 300000744;                     // proof_in
constexpr Name_Id Name_Reason = 300000745;                       // reason
constexpr Name_Id Name_Reference = 300000746;                    // reference
constexpr Name_Id Name_Renamed = 300000747;                      // renamed
constexpr Name_Id Name_Requires = 300000748;                     // requires
constexpr Name_Id Name_Restricted = 300000749;                   // restricted
constexpr Name_Id Name_Result_Mechanism = 300000750;             // result_mechanism
constexpr Name_Id Name_Result_Type = 300000751;                  // result_type
constexpr Name_Id Name_Robustness = 300000752;                   // robustness
constexpr Name_Id Name_Runtime = 300000753;                      // runtime
constexpr Name_Id Name_Sb = 300000754;                           // sb
constexpr Name_Id Name_Section = 300000755;                      // section
constexpr Name_Id Name_Semaphore = 300000756;                    // semaphore
constexpr Name_Id Name_Simple_Barriers = 300000757;              // simple_barriers
constexpr Name_Id Name_Spark = 300000758;                        // spark
constexpr Name_Id Name_Spark_05 = 300000759;                     // spark_05
constexpr Name_Id Name_Spec_File_Name = 300000760;               // spec_file_name
constexpr Name_Id Name_State = 300000761;                        // state
constexpr Name_Id Name_Statement_Assertions = 300000762;         // statement_assertions
constexpr Name_Id Name_Static = 300000763;                       // static
constexpr Name_Id Name_Stack_Size = 300000764;                   // stack_size
constexpr Name_Id Name_Strict = 300000765;                       // strict
constexpr Name_Id Name_Subunit_File_Name = 300000766;            // subunit_file_name
constexpr Name_Id Name_Suppressed = 300000767;                   // suppressed
constexpr Name_Id Name_Suppressible = 300000768;                 // suppressible
constexpr Name_Id Name_Synchronous = 300000769;                  // synchronous
constexpr Name_Id Name_Task_Stack_Size_Default = 300000770;      // task_stack_size_default
constexpr Name_Id Name_Task_Type = 300000771;                    // task_type
constexpr Name_Id Name_Time_Slicing_Enabled = 300000772;         // time_slicing_enabled
constexpr Name_Id Name_Top_Guard = 300000773;                    // top_guard
constexpr Name_Id Name_Uba = 300000774;                          // uba
constexpr Name_Id Name_Ubs = 300000775;                          // ubs
constexpr Name_Id Name_Ubsb = 300000776;                         // ubsb
constexpr Name_Id Name_Unit_Name = 300000777;                    // unit_name
constexpr Name_Id Name_Unknown = 300000778;                      // unknown
constexpr Name_Id Name_Unrestricted = 300000779;                 // unrestricted
constexpr Name_Id Name_Unroll = 300000780;                       // unroll
constexpr Name_Id Name_Uppercase = 300000781;                    // uppercase
constexpr Name_Id Name_User = 300000782;                         // user
constexpr Name_Id Name_Variant = 300000783;                      // variant
constexpr Name_Id Name_Vax_Float = 300000784;                    // vax_float
constexpr Name_Id Name_Vector = 300000785;                       // vector
constexpr Name_Id Name_Vtable_Ptr = 300000786;                   // vtable_ptr
constexpr Name_Id Name_Warn = 300000787;                         // warn
constexpr Name_Id Name_Working_Storage = 300000788;              // working_storage
// The attribute names begin with 300000789, repeated by First_Attribute_Name, and from here to
// word_size they are roughly alphabetical. Attribute_Id has the same entries in the same order, so
// a name becomes its enumerator by subtraction: address is 300000791 and gives 2, the value of
// Attribute_Address.
constexpr Name_Id Name_Abort_Signal = 300000789;                 // abort_signal
// Access is both a reserved word and an attribute, and it has this id for both uses. The same
// holds for delta, digits, mod and range, so these five are missing from the block of reserved
// words that starts with abort. A test for reserved words by that block alone would overlook them.
constexpr Name_Id Name_Access = 300000790;                       // access
constexpr Name_Id Name_Address = 300000791;                      // address
constexpr Name_Id Name_Address_Size = 300000792;                 // address_size
constexpr Name_Id Name_Aft = 300000793;                          // aft
constexpr Name_Id Name_Alignment = 300000794;                    // alignment
constexpr Name_Id Name_Asm_Input = 300000795;                    // asm_input
constexpr Name_Id Name_Asm_Output = 300000796;                   // asm_output
constexpr Name_Id Name_Atomic_Always_Lock_Free = 300000797;      // atomic_always_lock_free
constexpr Name_Id Name_Bit = 300000798;                          // bit
constexpr Name_Id Name_Bit_Order = 300000799;                    // bit_order
constexpr Name_Id Name_Bit_Position = 300000800;                 // bit_position
constexpr Name_Id Name_Body_Version = 300000801;                 // body_version
constexpr Name_Id Name_Callable = 300000802;                     // callable
constexpr Name_Id Name_Caller = 300000803;                       // caller
constexpr Name_Id Name_Code_Address = 300000804;                 // code_address
constexpr Name_Id Name_Compiler_Version = 300000805;             // compiler_version
constexpr Name_Id Name_Component_Size = 300000806;               // component_size
constexpr Name_Id Name_Compose = 300000807;                      // compose
constexpr Name_Id Name_Constant_Indexing = 300000808;            // constant_indexing
constexpr Name_Id Name_Constrained = 300000809;                  // constrained
constexpr Name_Id Name_Count = 300000810;                        // count
constexpr Name_Id Name_Default_Bit_Order = 300000811;            // default_bit_order
constexpr Name_Id Name_Default_Scalar_Storage_Order = 300000812; // default_scalar_storage_order
constexpr Name_Id Name_Default_Iterator = 300000813;             // default_iterator
constexpr Name_Id Name_Definite = 300000814;                     // definite
constexpr Name_Id Name_Delta = 300000815;                        // delta
constexpr Name_Id Name_Denorm = 300000816;                       // denorm
constexpr Name_Id Name_Deref = 300000817;                        // deref
constexpr Name_Id Name_Descriptor_Size = 300000818;              // descriptor_size
constexpr Name_Id Name_Digits = 300000819;                       // digits
constexpr Name_Id Name_Elaborated = 300000820;                   // elaborated
constexpr Name_Id Name_Emax = 300000821;                         // emax
constexpr Name_Id Name_Enabled = 300000822;                      // enabled
constexpr Name_Id Name_Enum_Rep = 300000823;                     // enum_rep
constexpr Name_Id Name_Enum_Val = 300000824;                     // enum_val
constexpr Name_Id Name_Epsilon = 300000825;                      // epsilon
constexpr Name_Id Name_Exponent = 300000826;                     // exponent
constexpr Name_Id Name_External_Tag = 300000827;                 // external_tag
constexpr Name_Id Name_Fast_Math = 300000828;                    // fast_math
constexpr Name_Id Name_Finalization_Size = 300000829;            // finalization_size
constexpr Name_Id Name_First = 300000830;                        // first
constexpr Name_Id Name_First_Bit = 300000831;                    // first_bit
constexpr Name_Id Name_First_Valid = 300000832;                  // first_valid
constexpr Name_Id Name_Fixed_Value = 300000833;                  // fixed_value
constexpr Name_Id Name_Fore = 300000834;                         // fore
constexpr Name_Id Name_Has_Access_Values = 300000835;            // has_access_values
constexpr Name_Id Name_Has_Discriminants = 300000836;            // has_discriminants
constexpr Name_Id Name_Has_Same_Storage = 300000837;             // has_same_storage
constexpr Name_Id Name_Has_Tagged_Values = 300000838;            // has_tagged_values
constexpr Name_Id Name_Identity = 300000839;                     // identity
constexpr Name_Id Name_Img = 300000840;                          // img
constexpr Name_Id Name_Implicit_Dereference = 300000841;         // implicit_dereference
constexpr Name_Id Name_Integer_Value = 300000842;                // integer_value
constexpr Name_Id Name_Invalid_Value = 300000843;                // invalid_value
// Iterator_element comes before iterable, against the alphabet, and Attribute_Iterator_Element and
// Attribute_Iterable follow suit with 55 and 56. Sorting only this pair would exchange the two
// attributes without any error from the compiler.
constexpr Name_Id Name_Iterator_Element = 300000844;             // iterator_element
constexpr Name_Id Name_Iterable = 300000845;                     // iterable
constexpr Name_Id Name_Large = 300000846;                        // large
constexpr Name_Id Name_Last = 300000847;                         // last
constexpr Name_Id Name_Last_Bit = 300000848;                     // last_bit
constexpr Name_Id Name_Last_Valid = 300000849;                   // last_valid
constexpr Name_Id Name_Leading_Part = 300000850;                 // leading_part
constexpr Name_Id Name_Length = 300000851;                       // length
constexpr Name_Id Name_Library_Level = 300000852;                // library_level
constexpr Name_Id Name_Lock_Free = 300000853;                    // lock_free
constexpr Name_Id Name_Loop_Entry = 300000854;                   // loop_entry
constexpr Name_Id Name_Machine_Emax = 300000855;                 // machine_emax
constexpr Name_Id Name_Machine_Emin = 300000856;                 // machine_emin
constexpr Name_Id Name_Machine_Mantissa = 300000857;             // machine_mantissa
constexpr Name_Id Name_Machine_Overflows = 300000858;            // machine_overflows
constexpr Name_Id Name_Machine_Radix = 300000859;                // machine_radix
constexpr Name_Id Name_Machine_Rounding = 300000860;             // machine_rounding
constexpr Name_Id Name_Machine_Rounds = 300000861;               // machine_rounds
constexpr Name_Id Name_Machine_Size = 300000862;                 // machine_size
constexpr Name_Id Name_Mantissa = 300000863;                     // mantissa
constexpr Name_Id Name_Max_Alignment_For_Allocation = 300000864; // max_alignment_for_allocation
constexpr Name_Id Name_Max_Size_In_Storage_Elements = 300000865; // max_size_in_storage_elements
constexpr Name_Id Name_Maximum_Alignment = 300000866;            // maximum_alignment
constexpr Name_Id Name_Mechanism_Code = 300000867;               // mechanism_code
constexpr Name_Id Name_Mod = 300000868;                          // mod
constexpr Name_Id Name_Model_Emin = 300000869;                   // model_emin
constexpr Name_Id Name_Model_Epsilon = 300000870;                // model_epsilon
constexpr Name_Id Name_Model_Mantissa = 300000871;               // model_mantissa
constexpr Name_Id Name_Model_Small = 300000872;                  // model_small
constexpr Name_Id Name_Modulus = 300000873;                      // modulus
constexpr Name_Id Name_Null_Parameter = 300000874;               // null_parameter
constexpr Name_Id Name_Object_Size = 300000875;                  // object_size
constexpr Name_Id Name_Old = 300000876;                          // old
constexpr Name_Id Name_Overlaps_Storage = 300000877;             // overlaps_storage
constexpr Name_Id Name_Partition_Id = 300000878;                 // partition_id
constexpr Name_Id Name_Passed_By_Reference = 300000879;          // passed_by_reference
constexpr Name_Id Name_Pool_Address = 300000880;                 // pool_address
constexpr Name_Id Name_Pos = 300000881;                          // pos
constexpr Name_Id Name_Position = 300000882;                     // position
constexpr Name_Id Name_Priority = 300000883;                     // priority
constexpr Name_Id Name_Range = 300000884;                        // range
constexpr Name_Id Name_Range_Length = 300000885;                 // range_length
constexpr Name_Id Name_Ref = 300000886;                          // ref
constexpr Name_Id Name_Restriction_Set = 300000887;              // restriction_set
constexpr Name_Id Name_Result = 300000888;                       // result
constexpr Name_Id Name_Round = 300000889;                        // round
constexpr Name_Id Name_Safe_Emax = 300000890;                    // safe_emax
constexpr Name_Id Name_Safe_First = 300000891;                   // safe_first
constexpr Name_Id Name_Safe_Large = 300000892;                   // safe_large
constexpr Name_Id Name_Safe_Last = 300000893;                    // safe_last
constexpr Name_Id Name_Safe_Small = 300000894;                   // safe_small
constexpr Name_Id Name_Scalar_Storage_Order = 300000895;         // scalar_storage_order
constexpr Name_Id Name_Scale = 300000896;                        // scale
constexpr Name_Id Name_Scaling = 300000897;                      // scaling
constexpr Name_Id Name_Signed_Zeros = 300000898;                 // signed_zeros
constexpr Name_Id Name_Size = 300000899;                         // size
constexpr Name_Id Name_Small = 300000900;                        // small
constexpr Name_Id Name_Storage_Size = 300000901;                 // storage_size
constexpr Name_Id Name_Storage_Unit = 300000902;                 // storage_unit
constexpr Name_Id Name_Stream_Size = 300000903;                  // stream_size
constexpr Name_Id Name_System_Allocator_Alignment = 300000904;   // system_allocator_alignment
constexpr Name_Id Name_Tag = 300000905;                          // tag
constexpr Name_Id Name_Target_Name = 300000906;                  // target_name
constexpr Name_Id Name_Terminated = 300000907;                   // terminated
constexpr Name_Id Name_To_Address = 300000908;                   // to_address
constexpr Name_Id Name_Type_Class = 300000909;                   // type_class
constexpr Name_Id Name_Type_Key = 300000910;                     // type_key
constexpr Name_Id Name_Unbiased_Rounding = 300000911;            // unbiased_rounding
constexpr Name_Id Name_Unchecked_Access = 300000912;             // unchecked_access
constexpr Name_Id Name_Unconstrained_Array = 300000913;          // unconstrained_array
constexpr Name_Id Name_Universal_Literal_String = 300000914;     // universal_literal_string
constexpr Name_Id Name_Unrestricted_Access = 300000915;          // unrestricted_access
constexpr Name_Id Name_Update = 300000916;                       // update
constexpr Name_Id Name_Vads_Size = 300000917;                    // vads_size
constexpr Name_Id Name_Val = 300000918;                          // val
constexpr Name_Id Name_Valid = 300000919;                        // valid
constexpr Name_Id Name_Valid_Scalars = 300000920;                // valid_scalars
constexpr Name_Id Name_Value_Size = 300000921;                   // value_size
constexpr Name_Id Name_Variable_Indexing = 300000922;            // variable_indexing
constexpr Name_Id Name_Version = 300000923;                      // version
constexpr Name_Id Name_Wchar_T_Size = 300000924;                 // wchar_t_size
constexpr Name_Id Name_Wide_Wide_Width = 300000925;              // wide_wide_width
constexpr Name_Id Name_Wide_Width = 300000926;                   // wide_width
constexpr Name_Id Name_Width = 300000927;                        // width
constexpr Name_Id Name_Word_Size = 300000928;                    // word_size
// Alphabetical order restarts with the attributes that act as functions. The 24 names from
// adjacent to wide_wide_value are the range of the renamable function attributes, and their
// enumerators are 140 to 163. An attribute such as width stays in the first run and is therefore
// not in this class.
constexpr Name_Id Name_Adjacent = 300000929;                     // adjacent
constexpr Name_Id Name_Ceiling = 300000930;                      // ceiling
constexpr Name_Id Name_Copy_Sign = 300000931;                    // copy_sign
constexpr Name_Id Name_Floor = 300000932;                        // floor
constexpr Name_Id Name_Fraction = 300000933;                     // fraction
constexpr Name_Id Name_From_Any = 300000934;                     // from_any
constexpr Name_Id Name_Image = 300000935;                        // image
// Input is a function, because it returns the value it reads from a stream. Its companions output,
// read and write are procedures and begin the next group, so the four stream attributes are split
// over two ranges.
constexpr Name_Id Name_Input = 300000936;                        // input
constexpr Name_Id Name_Machine = 300000937;                      // machine
constexpr Name_Id Name_Max = 300000938;                          // max
constexpr Name_Id Name_Min = 300000939;                          // min
constexpr Name_Id Name_Model = 300000940;                        // model
constexpr Name_Id Name_Pred = 300000941;                         // pred
constexpr Name_Id Name_Remainder = 300000942;                    // remainder
constexpr Name_Id Name_Rounding = 300000943;                     // rounding
constexpr Name_Id Name_Succ = 300000944;                         // succ
constexpr Name_Id Name_To_Any = 300000945;                       // to_any
constexpr Name_Id Name_Truncation = 300000946;                   // truncation
constexpr Name_Id Name_Typecode = 300000947;                     // typecode
constexpr Name_Id Name_Value = 300000948;                        // value
constexpr Name_Id Name_Wide_Image = 300000949;                   // wide_image
constexpr Name_Id Name_Wide_Wide_Image = 300000950;              // wide_wide_image
constexpr Name_Id Name_Wide_Value = 300000951;                   // wide_value
constexpr Name_Id Name_Wide_Wide_Value = 300000952;              // wide_wide_value
// The three stream procedures output, read and write form a range of their own, 300000953 to
// 300000955, directly after the functions. A fourth name placed here would be treated as a
// procedure attribute once Last_Procedure_Attribute is raised.
constexpr Name_Id Name_Output = 300000953;                       // output
constexpr Name_Id Name_Read = 300000954;                         // read
constexpr Name_Id Name_Write = 300000955;                        // write
// Attributes that can stand for an entity begin here and run to stub_type. The group ends with a
// smaller one, the type attributes from base on, so those three names answer to both tests.
constexpr Name_Id Name_Elab_Body = 300000956;                    // elab_body
constexpr Name_Id Name_Elab_Spec = 300000957;                    // elab_spec
constexpr Name_Id Name_Elab_Subp_Body = 300000958;               // elab_subp_body
constexpr Name_Id Name_Simple_Storage_Pool = 300000959;          // simple_storage_pool
constexpr Name_Id Name_Storage_Pool = 300000960;                 // storage_pool
// Base, class and stub_type denote types. They must remain the last entity attributes, since
// First_Type_Attribute_Name points at base and both upper markers point at stub_type.
constexpr Name_Id Name_Base = 300000961;                         // base
constexpr Name_Id Name_Class = 300000962;                        // class
constexpr Name_Id Name_Stub_Type = 300000963;                    // stub_type
constexpr Name_Id Name_Cpu = 300000964;                          // cpu
constexpr Name_Id Name_Dispatching_Domain = 300000965;           // dispatching_domain
constexpr Name_Id Name_Interrupt_Priority = 300000966;           // interrupt_priority
constexpr Name_Id Name_Secondary_Stack_Size = 300000967;         // secondary_stack_size
// The locking policies are ceiling, inheritance and concurrent_readers, in that order of ids.
// Locking_Policy_Id puts inheritance first, so the order of the names is not the order of the
// enumerators.
constexpr Name_Id Name_Ceiling_Locking = 300000968;              // ceiling_locking
constexpr Name_Id Name_Inheritance_Locking = 300000969;          // inheritance_locking
constexpr Name_Id Name_Concurrent_Readers_Locking = 300000970;   // concurrent_readers_locking
// The two queuing policies agree in order with Queuing_Policy_Id: fifo_queuing is the lower id and
// the value 0, priority_queuing the higher id and the value 1.
constexpr Name_Id Name_Fifo_Queuing = 300000971;                 // fifo_queuing
constexpr Name_Id Name_Priority_Queuing = 300000972;             // priority_queuing
constexpr Name_Id Name_Edf_Across_Priorities = 300000973;        // edf_across_priorities
constexpr Name_Id Name_Fifo_Within_Priorities = 300000974;       // fifo_within_priorities
constexpr Name_Id Name_Non_Preemptive_Fifo_Within_Priorities =
    300000975; // non_preemptive_fifo_within_priorities
constexpr Name_Id Name_Round_Robin_Within_Priorities = 300000976; // round_robin_within_priorities
constexpr Name_Id Name_Concurrent = 300000977;                    // concurrent
constexpr Name_Id Name_Sequential = 300000978;                    // sequential
// The check names used with Suppress and Unsuppress start here and end with all_checks. Twenty ids
// are covered, from 300000979 to 300000998, and a name in between counts as a check whatever it is
// called.
constexpr Name_Id Name_Access_Check = 300000979;                  // access_check
constexpr Name_Id Name_Accessibility_Check = 300000980;           // accessibility_check
constexpr Name_Id Name_Alignment_Check = 300000981;               // alignment_check
constexpr Name_Id Name_Allocation_Check = 300000982;              // allocation_check
// Atomic_synchronization lacks the word "check" but is inside the check range, so it is accepted
// wherever a check name is. Recognising checks by the ending of their text would miss it, and
// would also miss container_checks and all_checks.
constexpr Name_Id Name_Atomic_Synchronization = 300000983;        // atomic_synchronization
constexpr Name_Id Name_Discriminant_Check = 300000984;            // discriminant_check
constexpr Name_Id Name_Division_Check = 300000985;                // division_check
constexpr Name_Id Name_Duplicated_Tag_Check = 300000986;          // duplicated_tag_check
constexpr Name_Id Name_Elaboration_Check = 300000987;             // elaboration_check
constexpr Name_Id Name_Index_Check = 300000988;                   // index_check
constexpr Name_Id Name_Length_Check = 300000989;                  // length_check
constexpr Name_Id Name_Overflow_Check = 300000990;                // overflow_check
constexpr Name_Id Name_Predicate_Check = 300000991;               // predicate_check
constexpr Name_Id Name_Range_Check = 300000992;                   // range_check
constexpr Name_Id Name_Storage_Check = 300000993;                 // storage_check
constexpr Name_Id Name_Tag_Check = 300000994;                     // tag_check
constexpr Name_Id Name_Validity_Check = 300000995;                // validity_check
constexpr Name_Id Name_Container_Checks = 300000996;              // container_checks
constexpr Name_Id Name_Tampering_Check = 300000997;               // tampering_check
// All_checks is kept last because it stands for the whole group and not for a single check. Code
// that walks over the individual checks has to stop one before Last_Check_Name, at 300000997.
constexpr Name_Id Name_All_Checks = 300000998;                    // all_checks
// The reserved words that Ada 83 already had begin with abort and end with xor at 300001056. There
// are 58 in this block; access, delta, digits, mod and range complete the set from the attribute
// range. No markers are declared for the block.
constexpr Name_Id Name_Abort = 300000999;                         // abort
constexpr Name_Id Name_Abs = 300001000;                           // abs
constexpr Name_Id Name_Accept = 300001001;                        // accept
// The words and, or, not, xor, abs, mod and rem are reserved words and operators as well. The ids
// here, and Name_Mod among the attributes, are for the plain words; the operators have separate
// names such as Oand at 300000398.
constexpr Name_Id Name_And = 300001002;                           // and
constexpr Name_Id Name_All = 300001003;                           // all
constexpr Name_Id Name_Array = 300001004;                         // array
constexpr Name_Id Name_At = 300001005;                            // at
constexpr Name_Id Name_Begin = 300001006;                         // begin
constexpr Name_Id Name_Body = 300001007;                          // body
constexpr Name_Id Name_Case = 300001008;                          // case
constexpr Name_Id Name_Constant = 300001009;                      // constant
constexpr Name_Id Name_Declare = 300001010;                       // declare
constexpr Name_Id Name_Delay = 300001011;                         // delay
constexpr Name_Id Name_Do = 300001012;                            // do
constexpr Name_Id Name_Else = 300001013;                          // else
constexpr Name_Id Name_Elsif = 300001014;                         // elsif
constexpr Name_Id Name_End = 300001015;                           // end
constexpr Name_Id Name_Entry = 300001016;                         // entry
constexpr Name_Id Name_Exception = 300001017;                     // exception
constexpr Name_Id Name_Exit = 300001018;                          // exit
constexpr Name_Id Name_For = 300001019;                           // for
constexpr Name_Id Name_Function = 300001020;                      // function
constexpr Name_Id Name_Generic = 300001021;                       // generic
constexpr Name_Id Name_Goto = 300001022;                          // goto
constexpr Name_Id Name_If = 300001023;                            // if
// In at 300001024 and out at 300001034 are the separate words of a parameter mode. The joined
// identifier in_out is another name, 300000698.
constexpr Name_Id Name_In = 300001024;                            // in
constexpr Name_Id Name_Is = 300001025;                            // is
constexpr Name_Id Name_Limited = 300001026;                       // limited
constexpr Name_Id Name_Loop = 300001027;                          // loop
constexpr Name_Id Name_New = 300001028;                           // new
constexpr Name_Id Name_Not = 300001029;                           // not
// Null is the reserved word. The plain identifier none has the id 300001199, so an option that is
// written as None must be compared with Name_None and not with this constant.
constexpr Name_Id Name_Null = 300001030;                          // null
constexpr Name_Id Name_Of = 300001031;                            // of
constexpr Name_Id Name_Or = 300001032;                            // or
constexpr Name_Id Name_Others = 300001033;                        // others
constexpr Name_Id Name_Out = 300001034;                           // out
constexpr Name_Id Name_Package = 300001035;                       // package
constexpr Name_Id Name_Pragma = 300001036;                        // pragma
constexpr Name_Id Name_Private = 300001037;                       // private
constexpr Name_Id Name_Procedure = 300001038;                     // procedure
constexpr Name_Id Name_Raise = 300001039;                         // raise
constexpr Name_Id Name_Record = 300001040;                        // record
constexpr Name_Id Name_Rem = 300001041;                           // rem
constexpr Name_Id Name_Renames = 300001042;                       // renames
constexpr Name_Id Name_Return = 300001043;                        // return
constexpr Name_Id Name_Reverse = 300001044;                       // reverse
constexpr Name_Id Name_Select = 300001045;                        // select
constexpr Name_Id Name_Separate = 300001046;                      // separate
constexpr Name_Id Name_Subtype = 300001047;                       // subtype
constexpr Name_Id Name_Task = 300001048;                          // task
constexpr Name_Id Name_Terminate = 300001049;                     // terminate
constexpr Name_Id Name_Then = 300001050;                          // then
constexpr Name_Id Name_Type = 300001051;                          // type
constexpr Name_Id Name_Use = 300001052;                           // use
constexpr Name_Id Name_When = 300001053;                          // when
constexpr Name_Id Name_While = 300001054;                         // while
constexpr Name_Id Name_With = 300001055;                          // with
constexpr Name_Id Name_Xor = 300001056;                           // xor
// The names of intrinsic subprograms start with compilation_iso_date and end with to_pointer, 24
// ids in all. The word intrinsic itself is a convention name, 300000648, and is not part of this
// range.
constexpr Name_Id Name_Compilation_Iso_Date = 300001057;          // compilation_iso_date
constexpr Name_Id Name_Compilation_Date = 300001058;              // compilation_date
constexpr Name_Id Name_Compilation_Time = 300001059;              // compilation_time
// Divide is the word used for an intrinsic subprogram. The operator "/" is Odivide with id
// 300000414, so an operator found in an expression does not match this constant.
constexpr Name_Id Name_Divide = 300001060;                        // divide
constexpr Name_Id Name_Enclosing_Entity = 300001061;              // enclosing_entity
constexpr Name_Id Name_Exception_Information = 300001062;         // exception_information
constexpr Name_Id Name_Exception_Message = 300001063;             // exception_message
constexpr Name_Id Name_Exception_Name = 300001064;                // exception_name
constexpr Name_Id Name_File = 300001065;                          // file
constexpr Name_Id Name_Generic_Dispatching_Constructor =
    300001066;                                                    // generic_dispatching_constructor
constexpr Name_Id Name_Import_Address = 300001067;                // import_address
constexpr Name_Id Name_Import_Largest_Value = 300001068;          // import_largest_value
constexpr Name_Id Name_Import_Value = 300001069;                  // import_value
constexpr Name_Id Name_Is_Negative = 300001070;                   // is_negative
constexpr Name_Id Name_Line = 300001071;                          // line
constexpr Name_Id Name_Rotate_Left = 300001072;                   // rotate_left
constexpr Name_Id Name_Rotate_Right = 300001073;                  // rotate_right
constexpr Name_Id Name_Shift_Left = 300001074;                    // shift_left
constexpr Name_Id Name_Shift_Right = 300001075;                   // shift_right
constexpr Name_Id Name_Shift_Right_Arithmetic = 300001076;        // shift_right_arithmetic
constexpr Name_Id Name_Source_Location = 300001077;               // source_location
constexpr Name_Id Name_Unchecked_Conversion = 300001078;          // unchecked_conversion
constexpr Name_Id Name_Unchecked_Deallocation = 300001079;        // unchecked_deallocation
// To_pointer is the last name within Last_Intrinsic_Name. Free follows with the next id but is
// outside the range, so a procedure that is merely called Free is not taken for an intrinsic by
// its name.
constexpr Name_Id Name_To_Pointer = 300001080;                    // to_pointer
constexpr Name_Id Name_Free = 300001081;                          // free
// Ada 95 added six reserved words, abstract to tagged. They are kept in a block of their own,
// marked by First_95_Reserved_Word and Last_95_Reserved_Word, so that in Ada 83 mode they can
// still be treated as ordinary identifiers.
constexpr Name_Id Name_Abstract = 300001082;                      // abstract
constexpr Name_Id Name_Aliased = 300001083;                       // aliased
constexpr Name_Id Name_Protected = 300001084;                     // protected
constexpr Name_Id Name_Until = 300001085;                         // until
constexpr Name_Id Name_Requeue = 300001086;                       // requeue
constexpr Name_Id Name_Tagged = 300001087;                        // tagged
constexpr Name_Id Name_Raise_Exception = 300001088;               // raise_exception
// The vocabulary of project files starts here, with words such as archive_builder, source_dirs and
// spec_suffix. The ids from raise_exception at 300001088 to get_element_access at 300001267 are in
// no marked range, so words may be added among them without affecting an enumerator, though the
// markers above them have to move.
constexpr Name_Id Name_Active = 300001089;                        // active
constexpr Name_Id Name_Aggregate = 300001090;                     // aggregate
constexpr Name_Id Name_Archive_Builder = 300001091;               // archive_builder
constexpr Name_Id Name_Archive_Builder_Append_Option = 300001092; // archive_builder_append_option
constexpr Name_Id Name_Archive_Indexer = 300001093;               // archive_indexer
constexpr Name_Id Name_Archive_Suffix = 300001094;                // archive_suffix
constexpr Name_Id Name_Artifacts = 300001095;                     // artifacts
constexpr Name_Id Name_Artifacts_In_Exec_Dir = 300001096;         // artifacts_in_exec_dir
constexpr Name_Id Name_Artifacts_In_Object_Dir = 300001097;       // artifacts_in_object_dir
constexpr Name_Id Name_Binder = 300001098;                        // binder
constexpr Name_Id Name_Body_Suffix = 300001099;                   // body_suffix
constexpr Name_Id Name_Builder = 300001100;                       // builder
constexpr Name_Id Name_Clean = 300001101;                         // clean
constexpr Name_Id Name_Compiler = 300001102;                      // compiler
constexpr Name_Id Name_Compiler_Command = 300001103;              // compiler_command
constexpr Name_Id Name_Config_Body_File_Name = 300001104;         // config_body_file_name
constexpr Name_Id Name_Config_Body_File_Name_Index = 300001105;   // config_body_file_name_index
constexpr Name_Id Name_Config_Body_File_Name_Pattern = 300001106; // config_body_file_name_pattern
constexpr Name_Id Name_Config_File_Switches = 300001107;          // config_file_switches
constexpr Name_Id Name_Config_File_Unique = 300001108;            // config_file_unique
constexpr Name_Id Name_Config_Spec_File_Name = 300001109;         // config_spec_file_name
constexpr Name_Id Name_Config_Spec_File_Name_Index = 300001110;   // config_spec_file_name_index
constexpr Name_Id Name_Config_Spec_File_Name_Pattern = 300001111; // config_spec_file_name_pattern
constexpr Name_Id Name_Configuration = 300001112;                 // configuration
constexpr Name_Id Name_Cross_Reference = 300001113;               // cross_reference
constexpr Name_Id Name_Default_Language = 300001114;              // default_language
constexpr Name_Id Name_Default_Switches = 300001115;              // default_switches
constexpr Name_Id Name_Dependency_Driver = 300001116;             // dependency_driver
constexpr Name_Id Name_Dependency_Kind = 300001117;               // dependency_kind
constexpr Name_Id Name_Dependency_Switches = 300001118;           // dependency_switches
constexpr Name_Id Name_Driver = 300001119;                        // driver
constexpr Name_Id Name_Excluded_Source_Dirs = 300001120;          // excluded_source_dirs
constexpr Name_Id Name_Excluded_Source_Files = 300001121;         // excluded_source_files
constexpr Name_Id Name_Excluded_Source_List_File = 300001122;     // excluded_source_list_file
constexpr Name_Id Name_Exec_Dir = 300001123;                      // exec_dir
constexpr Name_Id Name_Exec_Subdir = 300001124;                   // exec_subdir
constexpr Name_Id Name_Excluded_Patterns = 300001125;             // excluded_patterns
constexpr Name_Id Name_Executable = 300001126;                    // executable
constexpr Name_Id Name_Executable_Suffix = 300001127;             // executable_suffix
constexpr Name_Id Name_Extends = 300001128;                       // extends
constexpr Name_Id Name_External_As_List = 300001129;              // external_as_list
constexpr Name_Id Name_Externally_Built = 300001130;              // externally_built
constexpr Name_Id Name_Finder = 300001131;                        // finder
constexpr Name_Id Name_Global_Compilation_Switches = 300001132;   // global_compilation_switches
constexpr Name_Id Name_Global_Configuration_Pragmas = 300001133;  // global_configuration_pragmas
constexpr Name_Id Name_Global_Config_File = 300001134;            // global_config_file
// The names are listed roughly by the alphabet, but nothing relies on it in this part: a constant
// finds its word by position alone. Only a change of position that is not repeated in Preset_Names
// does harm.
constexpr Name_Id Name_Zorvls = 300001135;                        // zorvls
constexpr Name_Id Name_Zorvstub = 300001136;                      // zorvstub
constexpr Name_Id Name_Wuj = 300001137;                           // wuj
constexpr Name_Id Name_Ide = 300001138;                           // ide
constexpr Name_Id Name_Ignore_Source_Sub_Dirs = 300001139;        // ignore_source_sub_dirs
constexpr Name_Id Name_Implementation = 300001140;                // implementation
constexpr Name_Id Name_Implementation_Exceptions = 300001141;     // implementation_exceptions
constexpr Name_Id Name_Implementation_Suffix = 300001142;         // implementation_suffix
constexpr Name_Id Name_Included_Artifact_Patterns = 300001143;    // included_artifact_patterns
constexpr Name_Id Name_Included_Patterns = 300001144;             // included_patterns
constexpr Name_Id Name_Include_Switches = 300001145;              // include_switches
constexpr Name_Id Name_Include_Path = 300001146;                  // include_path
constexpr Name_Id Name_Include_Path_File = 300001147;             // include_path_file
constexpr Name_Id Name_Inherit_Source_Path = 300001148;           // inherit_source_path
constexpr Name_Id Name_Install = 300001149;                       // install
constexpr Name_Id Name_Install_Name = 300001150;                  // install_name
constexpr Name_Id Name_Languages = 300001151;                     // languages
constexpr Name_Id Name_Language_Kind = 300001152;                 // language_kind
constexpr Name_Id Name_Leading_Library_Options = 300001153;       // leading_library_options
constexpr Name_Id Name_Leading_Required_Switches = 300001154;     // leading_required_switches
constexpr Name_Id Name_Leading_Switches = 300001155;              // leading_switches
constexpr Name_Id Name_Lib_Subdir = 300001156;                    // lib_subdir
constexpr Name_Id Name_Link_Lib_Subdir = 300001157;               // link_lib_subdir
constexpr Name_Id Name_Library = 300001158;                       // library
constexpr Name_Id Name_Library_Ali_Dir = 300001159;               // library_ali_dir
constexpr Name_Id Name_Library_Auto_Init = 300001160;             // library_auto_init
constexpr Name_Id Name_Library_Auto_Init_Supported = 300001161;   // library_auto_init_supported
constexpr Name_Id Name_Library_Builder = 300001162;               // library_builder
constexpr Name_Id Name_Library_Dir = 300001163;                   // library_dir
constexpr Name_Id Name_Library_Ruz = 300001164;                   // library_ruz
constexpr Name_Id Name_Library_Install_Name_Option = 300001165;   // library_install_name_option
constexpr Name_Id Name_Library_Interface = 300001166;             // library_interface
constexpr Name_Id Name_Library_Kind = 300001167;                  // library_kind
constexpr Name_Id Name_Library_Name = 300001168;                  // library_name
constexpr Name_Id Name_Library_Major_Minor_Id_Supported =
    300001169;                                             // library_major_minor_id_supported
constexpr Name_Id Name_Library_Options = 300001170;        // library_options
constexpr Name_Id Name_Library_Partial_Linker = 300001171; // library_partial_linker
constexpr Name_Id Name_Library_Reference_Symbol_File = 300001172;  // library_reference_symbol_file
constexpr Name_Id Name_Library_Rpath_Options = 300001173;          // library_rpath_options
constexpr Name_Id Name_Library_Standalone = 300001174;             // library_standalone
constexpr Name_Id Name_Library_Encapsulated_Options = 300001175;   // library_encapsulated_options
constexpr Name_Id Name_Library_Encapsulated_Supported = 300001176; // library_encapsulated_supported
constexpr Name_Id Name_Library_Src_Dir = 300001177;                // library_src_dir
constexpr Name_Id Name_Library_Support = 300001178;                // library_support
constexpr Name_Id Name_Library_Symbol_File = 300001179;            // library_symbol_file
constexpr Name_Id Name_Library_Symbol_Policy = 300001180;          // library_symbol_policy
constexpr Name_Id Name_Library_Version = 300001181;                // library_version
constexpr Name_Id Name_Library_Version_Switches = 300001182;       // library_version_switches
constexpr Name_Id Name_Linker = 300001183;                         // linker
constexpr Name_Id Name_Linker_Executable_Option = 300001184;       // linker_executable_option
constexpr Name_Id Name_Linker_Lib_Dir_Option = 300001185;          // linker_lib_dir_option
constexpr Name_Id Name_Linker_Lib_Name_Option = 300001186;         // linker_lib_name_option
constexpr Name_Id Name_Local_Config_File = 300001187;              // local_config_file
constexpr Name_Id Name_Local_Configuration_Pragmas = 300001188;    // local_configuration_pragmas
constexpr Name_Id Name_Locally_Removed_Files = 300001189;          // locally_removed_files
constexpr Name_Id Name_Map_File_Option = 300001190;                // map_file_option
constexpr Name_Id Name_Mapping_File_Switches = 300001191;          // mapping_file_switches
constexpr Name_Id Name_Mapping_Spec_Suffix = 300001192;            // mapping_spec_suffix
constexpr Name_Id Name_Mapping_Body_Suffix = 300001193;            // mapping_body_suffix
constexpr Name_Id Name_Max_Command_Line_Length = 300001194;        // max_command_line_length
constexpr Name_Id Name_Metrics = 300001195;                        // metrics
constexpr Name_Id Name_Multi_Unit_Object_Separator = 300001196;    // multi_unit_object_separator
constexpr Name_Id Name_Multi_Unit_Switches = 300001197;            // multi_unit_switches
constexpr Name_Id Name_Naming = 300001198;                         // naming
// None is an ordinary word used as an option value. It is neither the reserved word null nor the
// word no, which have ids 300001030 and 300000718.
constexpr Name_Id Name_None = 300001199;                           // none
constexpr Name_Id Name_Object_Artifact_Extensions = 300001200;     // object_artifact_extensions
constexpr Name_Id Name_Object_File_Suffix = 300001201;             // object_file_suffix
constexpr Name_Id Name_Object_File_Switches = 300001202;           // object_file_switches
constexpr Name_Id Name_Object_Generated = 300001203;               // object_generated
constexpr Name_Id Name_Object_List = 300001204;                    // object_list
constexpr Name_Id Name_Object_Path_Switches = 300001205;           // object_path_switches
constexpr Name_Id Name_Objects_Linked = 300001206;                 // objects_linked
constexpr Name_Id Name_Objects_Path = 300001207;                   // objects_path
constexpr Name_Id Name_Objects_Path_File = 300001208;              // objects_path_file
constexpr Name_Id Name_Object_Dir = 300001209;                     // object_dir
constexpr Name_Id Name_Option_List = 300001210;                    // option_list
constexpr Name_Id Name_Path_Syntax = 300001211;                    // path_syntax
constexpr Name_Id Name_Pic_Option = 300001212;                     // pic_option
constexpr Name_Id Name_Pretty_Printer = 300001213;                 // pretty_printer
constexpr Name_Id Name_Prefix = 300001214;                         // prefix
constexpr Name_Id Name_Project = 300001215;                        // project
constexpr Name_Id Name_Project_Dir = 300001216;                    // project_dir
constexpr Name_Id Name_Project_Files = 300001217;                  // project_files
constexpr Name_Id Name_Project_Path = 300001218;                   // project_path
constexpr Name_Id Name_Project_Subdir = 300001219;                 // project_subdir
constexpr Name_Id Name_Remote = 300001220;                         // remote
constexpr Name_Id Name_Response_File_Format = 300001221;           // response_file_format
constexpr Name_Id Name_Response_File_Switches = 300001222;         // response_file_switches
constexpr Name_Id Name_Root_Dir = 300001223;                       // root_dir
constexpr Name_Id Name_Roots = 300001224;                          // roots
constexpr Name_Id Name_Required_Switches = 300001225;              // required_switches
constexpr Name_Id Name_Run_Path_Option = 300001226;                // run_path_option
constexpr Name_Id Name_Run_Path_Origin = 300001227;                // run_path_origin
constexpr Name_Id Name_Separate_Run_Path_Options = 300001228;      // separate_run_path_options
constexpr Name_Id Name_Shared_Library_Minimum_Switches =
    300001229;                                                 // shared_library_minimum_switches
constexpr Name_Id Name_Shared_Library_Prefix = 300001230;      // shared_library_prefix
constexpr Name_Id Name_Shared_Library_Suffix = 300001231;      // shared_library_suffix
constexpr Name_Id Name_Separate_Suffix = 300001232;            // separate_suffix
constexpr Name_Id Name_Source_Artifact_Extensions = 300001233; // source_artifact_extensions
constexpr Name_Id Name_Source_Dirs = 300001234;                // source_dirs
constexpr Name_Id Name_Source_File_Switches = 300001235;       // source_file_switches
constexpr Name_Id Name_Source_Files = 300001236;               // source_files
constexpr Name_Id Name_Source_List_File = 300001237;           // source_list_file
constexpr Name_Id Name_Sources_Subdir = 300001238;             // sources_subdir
// Spec and specification, like body_suffix and implementation_suffix, are pairs of words for
// similar things with a separate id for each. Code that accepts both forms has to test both
// constants.
constexpr Name_Id Name_Spec = 300001239;                       // spec
constexpr Name_Id Name_Spec_Suffix = 300001240;                // spec_suffix
constexpr Name_Id Name_Specification = 300001241;              // specification
constexpr Name_Id Name_Specification_Exceptions = 300001242;   // specification_exceptions
constexpr Name_Id Name_Specification_Suffix = 300001243;       // specification_suffix
// This is the plain word stack. The name _stack with the underscore is 300000299, and stack_size
// is 300000764.
constexpr Name_Id Name_Stack = 300001244;                      // stack
constexpr Name_Id Name_Switches = 300001245;                   // switches
constexpr Name_Id Name_Symbolic_Link_Supported = 300001246;    // symbolic_link_supported
constexpr Name_Id Name_Synchronize = 300001247;                // synchronize
constexpr Name_Id Name_Toolchain_Description = 300001248;      // toolchain_description
constexpr Name_Id Name_Toolchain_Version = 300001249;          // toolchain_version
constexpr Name_Id Name_Trailing_Required_Switches = 300001250; // trailing_required_switches
constexpr Name_Id Name_Trailing_Switches = 300001251;          // trailing_switches
constexpr Name_Id Name_Runtime_Library_Dir = 300001252;        // runtime_library_dir
constexpr Name_Id Name_Runtime_Source_Dir = 300001253;         // runtime_source_dir
constexpr Name_Id Name_Unaligned_Valid = 300001254;            // unaligned_valid
// Suspension_object and synchronous_task_control belong together in Ada: the first is a type in
// the package named by the second. The operation suspend_until_true of the same package was
// entered much earlier, with id 300000363.
constexpr Name_Id Name_Suspension_Object = 300001255;          // suspension_object
constexpr Name_Id Name_Synchronous_Task_Control = 300001256;   // synchronous_task_control
// The names for container iteration are gathered here, but not completely. First, last and next
// already have ids, as attributes at 300000830 and 300000847 and as a plain word at 300000317, so
// an iterator operation called First is matched with Name_First.
constexpr Name_Id Name_Cursor = 300001257;                     // cursor
constexpr Name_Id Name_Element = 300001258;                    // element
constexpr Name_Id Name_Element_Type = 300001259;               // element_type
constexpr Name_Id Name_Has_Element = 300001260;                // has_element
constexpr Name_Id Name_No_Element = 300001261;                 // no_element
constexpr Name_Id Name_Forward_Iterator = 300001262;           // forward_iterator
constexpr Name_Id Name_Reversible_Iterator = 300001263;        // reversible_iterator
constexpr Name_Id Name_Previous = 300001264;                   // previous
constexpr Name_Id Name_Pseudo_Reference = 300001265;           // pseudo_reference
constexpr Name_Id Name_Reference_Control_Type = 300001266;     // reference_control_type
constexpr Name_Id Name_Get_Element_Access = 300001267;         // get_element_access
constexpr Name_Id Name_Interface = 300001268;                  // interface
constexpr Name_Id Name_Overriding = 300001269;                 // overriding
constexpr Name_Id Name_Synchronized = 300001270;               // synchronized
// Some, reserved since Ada 2012, closes the list with id 300001271. Counting from 300000258 gives
// 1014 predefined names. A word appended after it has to raise Last_Predefined_Name, and it shifts
// no other constant, which makes the end the cheapest place for an addition.
constexpr Name_Id Name_Some = 300001271;                       // some

// Range markers.
constexpr Name_Id First_Text_IO_Package = 300000322;
// Both ends belong to the range, as with the other marker pairs: 300000322 to 300000327 covers the
// six names from decimal_io to modular_io. An upper test therefore needs <= and not <. The markers
// are literals and not derived from the name constants, so a change in the list must be carried
// over by hand.
constexpr Name_Id Last_Text_IO_Package = 300000327;
// This equals Name_No_Dsa, and the upper marker equals Name_Vexo_Dsa, so three names are covered,
// including the one that means no choice.
constexpr Name_Id First_PCS_Name = 300000371;
constexpr Name_Id Last_PCS_Name = 300000373;
// The range contains the names with the capital O prefix, Oabs to Oexpon. With both ends included
// it has 300000415 - 300000397 + 1 = 19 entries.
constexpr Name_Id First_Operator_Name = 300000397;
constexpr Name_Id Last_Operator_Name = 300000415;
constexpr Name_Id First_Pragma_Name = 300000416;
constexpr Name_Id Last_Configuration_Pragma_Name = 300000496;
constexpr Name_Id Last_Pragma_Name = 300000640;
// Ten names are covered, ada to stubbed. The convention C is not among them, since its name is the
// single letter with the id Name_C, and neither are entry and protected, which are reserved words.
// The markers alone do not describe the whole of Convention_Id.
constexpr Name_Id First_Convention_Name = 300000641;
constexpr Name_Id Last_Convention_Name = 300000650;
// The zero point of Attribute_Id. Subtraction is valid for the ordinary attributes, up to
// 300000963, and also for the internal ones up to 300000967, because the two ranges touch. A word
// inserted between them would break the second part.
constexpr Name_Id First_Attribute_Name = 300000789;
// This range, the procedure attributes and the entity attributes are consecutive pieces of the
// attribute range, beginning with 300000929, 300000953 and 300000956. Names below the first of
// them are attributes too, but belong to none of these classes.
constexpr Name_Id First_Renamable_Function_Attribute = 300000929;
constexpr Name_Id Last_Renamable_Function_Attribute = 300000952;
// The marker must remain one above Last_Renamable_Function_Attribute. A gap would leave an
// attribute without a class, and an overlap would make one a function and a procedure at once.
constexpr Name_Id First_Procedure_Attribute = 300000953;
constexpr Name_Id Last_Procedure_Attribute = 300000955;
// The entity attributes are the eight names from elab_body to stub_type. Their upper marker is
// declared after the type markers, because the type attributes are nested inside and end at the
// same id.
constexpr Name_Id First_Entity_Attribute_Name = 300000956;
// Three names, base, class and stub_type, are covered. As the range lies within the entity
// attributes, code that has to tell types from other entities must make this test first.
constexpr Name_Id First_Type_Attribute_Name = 300000961;
constexpr Name_Id Last_Type_Attribute_Name = 300000963;
// This has the same value as Last_Type_Attribute_Name and Last_Attribute_Name. The three constants
// are independent literals, so an attribute added at the end of the group means changing each of
// them.
constexpr Name_Id Last_Entity_Attribute_Name = 300000963;
constexpr Name_Id Last_Attribute_Name = 300000963;
// The internal attributes start directly after Last_Attribute_Name. Raising that marker without
// moving this one would give an id two classes. Code that indexes by Attribute_Id relies on the
// ranges being adjacent, since the enumerators run on from 174 to 175.
constexpr Name_Id First_Internal_Attribute_Name = 300000964;
constexpr Name_Id Last_Internal_Attribute_Name = 300000967;
// Three names are covered, 300000968 to 300000970. They come straight after the internal
// attributes, so an attribute added before them moves this group and the groups that follow.
constexpr Name_Id First_Locking_Policy_Name = 300000968;
constexpr Name_Id Last_Locking_Policy_Name = 300000970;
// The two markers enclose just fifo_queuing and priority_queuing, so an id in the range is one or
// the other and a single further comparison settles which.
constexpr Name_Id First_Queuing_Policy_Name = 300000971;
constexpr Name_Id Last_Queuing_Policy_Name = 300000972;
// Four names are covered, from edf_across_priorities to round_robin_within_priorities. The bare
// word edf, 300000359, is not a member, nor is dispatching.
constexpr Name_Id First_Task_Dispatching_Policy_Name = 300000973;
constexpr Name_Id Last_Task_Dispatching_Policy_Name = 300000976;
// Concurrent and sequential are the two members. Both are also common identifiers, so a match has
// meaning only where a policy name is expected.
constexpr Name_Id First_Partition_Elaboration_Policy_Name = 300000977;
constexpr Name_Id Last_Partition_Elaboration_Policy_Name = 300000978;
// Twenty names are covered. A check is identified by its Name_Id in this header, since no
// enumeration is declared for checks.
constexpr Name_Id First_Check_Name = 300000979;
constexpr Name_Id Last_Check_Name = 300000998;
// The range opens after the last of the old reserved words, xor at 300001056, and holds 24 names.
// It includes general operations such as shift_left and unchecked_conversion, so an id in the
// range shows that the word may name an intrinsic, not that a given declaration is one.
constexpr Name_Id First_Intrinsic_Name = 300001057;
constexpr Name_Id Last_Intrinsic_Name = 300001080;
// Six words are covered, abstract to tagged. The separate ranges by language version let a scanner
// decide with two comparisons whether a word is reserved in the version being compiled.
constexpr Name_Id First_95_Reserved_Word = 300001082;
constexpr Name_Id Last_95_Reserved_Word = 300001087;
// Three words are covered: interface, overriding and synchronized. The range touches the one for
// 2012, so the additions after Ada 95 can be tested together as 300001268 to 300001271.
constexpr Name_Id First_2005_Reserved_Word = 300001268;
constexpr Name_Id Last_2005_Reserved_Word = 300001270;
// First and last are equal, because some is the only member. The pair still follows the pattern of
// the others, so tests need no special case for a group of one.
constexpr Name_Id First_2012_Reserved_Word = 300001271;
constexpr Name_Id Last_2012_Reserved_Word = 300001271;
// The upper limit of the constant ids: a larger id is not one of the names fixed in this header.
// The value has to equal the id of the last word in Preset_Names, which is also the last of the
// 2012 words.
constexpr Name_Id Last_Predefined_Name = 300001271;

// Attributes, in the order of their names, then the internal attributes.
enum Attribute_Id : uint8_t {
  // The value 0 corresponds to First_Attribute_Name, and each later enumerator is its name id
  // minus 300000789. The numbers are implied by position and nothing in the declaration checks
  // them against the names, so an insertion has to be made at the same place in both lists.
  Attribute_Abort_Signal,                 // 0
  Attribute_Access,                       // 1
  Attribute_Address,                      // 2
  Attribute_Address_Size,                 // 3
  Attribute_Aft,                          // 4
  Attribute_Alignment,                    // 5
  Attribute_Asm_Input,                    // 6
  Attribute_Asm_Output,                   // 7
  Attribute_Atomic_Always_Lock_Free,      // 8
  Attribute_Bit,                          // 9
  Attribute_Bit_Order,                    // 10
  Attribute_Bit_Position,                 // 11
  Attribute_Body_Version,                 // 12
  Attribute_Callable,                     // 13
  Attribute_Caller,                       // 14
  Attribute_Code_Address,                 // 15
  Attribute_Compiler_Version,             // 16
  Attribute_Component_Size,               // 17
  Attribute_Compose,                      // 18
  Attribute_Constant_Indexing,            // 19
  Attribute_Constrained,                  // 20
  Attribute_Count,                        // 21
  Attribute_Default_Bit_Order,            // 22
  // The unusual order, with Default_Iterator after this entry, copies the order of the name ids
  // 300000812 and 300000813. It must not be sorted.
  Attribute_Default_Scalar_Storage_Order, // 23
  Attribute_Default_Iterator,             // 24
  Attribute_Definite,                     // 25
  Attribute_Delta,                        // 26
  Attribute_Denorm,                       // 27
  Attribute_Deref,                        // 28
  Attribute_Descriptor_Size,              // 29
  Attribute_Digits,                       // 30
  Attribute_Elaborated,                   // 31
  Attribute_Emax,                         // 32
  Attribute_Enabled,                      // 33
  Attribute_Enum_Rep,                     // 34
  Attribute_Enum_Val,                     // 35
  Attribute_Epsilon,                      // 36
  Attribute_Exponent,                     // 37
  Attribute_External_Tag,                 // 38
  Attribute_Fast_Math,                    // 39
  Attribute_Finalization_Size,            // 40
  Attribute_First,                        // 41
  Attribute_First_Bit,                    // 42
  Attribute_First_Valid,                  // 43
  Attribute_Fixed_Value,                  // 44
  Attribute_Fore,                         // 45
  Attribute_Has_Access_Values,            // 46
  Attribute_Has_Discriminants,            // 47
  Attribute_Has_Same_Storage,             // 48
  Attribute_Has_Tagged_Values,            // 49
  Attribute_Identity,                     // 50
  Attribute_Img,                          // 51
  Attribute_Implicit_Dereference,         // 52
  Attribute_Integer_Value,                // 53
  Attribute_Invalid_Value,                // 54
  Attribute_Iterator_Element,             // 55
  Attribute_Iterable,                     // 56
  Attribute_Large,                        // 57
  Attribute_Last,                         // 58
  Attribute_Last_Bit,                     // 59
  Attribute_Last_Valid,                   // 60
  Attribute_Leading_Part,                 // 61
  Attribute_Length,                       // 62
  Attribute_Library_Level,                // 63
  Attribute_Lock_Free,                    // 64
  Attribute_Loop_Entry,                   // 65
  Attribute_Machine_Emax,                 // 66
  Attribute_Machine_Emin,                 // 67
  Attribute_Machine_Mantissa,             // 68
  Attribute_Machine_Overflows,            // 69
  Attribute_Machine_Radix,                // 70
  Attribute_Machine_Rounding,             // 71
  Attribute_Machine_Rounds,               // 72
  Attribute_Machine_Size,                 // 73
  Attribute_Mantissa,                     // 74
  Attribute_Max_Alignment_For_Allocation, // 75
  Attribute_Max_Size_In_Storage_Elements, // 76
  Attribute_Maximum_Alignment,            // 77
  Attribute_Mechanism_Code,               // 78
  Attribute_Mod,                          // 79
  Attribute_Model_Emin,                   // 80
  Attribute_Model_Epsilon,                // 81
  Attribute_Model_Mantissa,               // 82
  Attribute_Model_Small,                  // 83
  Attribute_Modulus,                      // 84
  Attribute_Null_Parameter,               // 85
  Attribute_Object_Size,                  // 86
  Attribute_Old,                          // 87
  Attribute_Overlaps_Storage,             // 88
  Attribute_Partition_Id,                 // 89
  Attribute_Passed_By_Reference,          // 90
  Attribute_Pool_Address,                 // 91
  Attribute_Pos,                          // 92
  Attribute_Position,                     // 93
  Attribute_Priority,                     // 94
  // A spot check of the mapping: range has id 300000884, and 300000884 - 300000789 = 95. If this
  // entry agrees but a later one does not, the lists went out of step somewhere between the two.
  Attribute_Range,                        // 95
  Attribute_Range_Length,                 // 96
  Attribute_Ref,                          // 97
  Attribute_Restriction_Set,              // 98
  Attribute_Result,                       // 99
  Attribute_Round,                        // 100
  Attribute_Safe_Emax,                    // 101
  Attribute_Safe_First,                   // 102
  Attribute_Safe_Large,                   // 103
  Attribute_Safe_Last,                    // 104
  Attribute_Safe_Small,                   // 105
  Attribute_Scalar_Storage_Order,         // 106
  Attribute_Scale,                        // 107
  Attribute_Scaling,                      // 108
  Attribute_Signed_Zeros,                 // 109
  Attribute_Size,                         // 110
  Attribute_Small,                        // 111
  Attribute_Storage_Size,                 // 112
  Attribute_Storage_Unit,                 // 113
  Attribute_Stream_Size,                  // 114
  Attribute_System_Allocator_Alignment,   // 115
  Attribute_Tag,                          // 116
  Attribute_Target_Name,                  // 117
  Attribute_Terminated,                   // 118
  Attribute_To_Address,                   // 119
  Attribute_Type_Class,                   // 120
  Attribute_Type_Key,                     // 121
  Attribute_Unbiased_Rounding,            // 122
  Attribute_Unchecked_Access,             // 123
  Attribute_Unconstrained_Array,          // 124
  Attribute_Universal_Literal_String,     // 125
  Attribute_Unrestricted_Access,          // 126
  Attribute_Update,                       // 127
  Attribute_Vads_Size,                    // 128
  Attribute_Val,                          // 129
  Attribute_Valid,                        // 130
  Attribute_Valid_Scalars,                // 131
  Attribute_Value_Size,                   // 132
  Attribute_Variable_Indexing,            // 133
  Attribute_Version,                      // 134
  Attribute_Wchar_T_Size,                 // 135
  Attribute_Wide_Wide_Width,              // 136
  Attribute_Wide_Width,                   // 137
  Attribute_Width,                        // 138
  Attribute_Word_Size,                    // 139
  // The function attributes start with 140 and end with Attribute_Wide_Wide_Value at 163. The
  // classes visible in the name ranges are thus visible in the enumerators as well, and an
  // attribute moved to another class changes its number.
  Attribute_Adjacent,                     // 140
  Attribute_Ceiling,                      // 141
  Attribute_Copy_Sign,                    // 142
  Attribute_Floor,                        // 143
  Attribute_Fraction,                     // 144
  Attribute_From_Any,                     // 145
  Attribute_Image,                        // 146
  Attribute_Input,                        // 147
  Attribute_Machine,                      // 148
  Attribute_Max,                          // 149
  Attribute_Min,                          // 150
  Attribute_Model,                        // 151
  Attribute_Pred,                         // 152
  Attribute_Remainder,                    // 153
  Attribute_Rounding,                     // 154
  Attribute_Succ,                         // 155
  Attribute_To_Any,                       // 156
  Attribute_Truncation,                   // 157
  Attribute_Typecode,                     // 158
  Attribute_Value,                        // 159
  Attribute_Wide_Image,                   // 160
  Attribute_Wide_Wide_Image,              // 161
  Attribute_Wide_Value,                   // 162
  Attribute_Wide_Wide_Value,              // 163
  // Output, Read and Write have the values 164 to 166. In this part of the list the order is set
  // by the class of the attribute and not by the alphabet, so a new procedure attribute goes next
  // to these three.
  Attribute_Output,                       // 164
  Attribute_Read,                         // 165
  Attribute_Write,                        // 166
  Attribute_Elab_Body,                    // 167
  Attribute_Elab_Spec,                    // 168
  Attribute_Elab_Subp_Body,               // 169
  Attribute_Simple_Storage_Pool,          // 170
  Attribute_Storage_Pool,                 // 171
  // Base, Class and Stub_Type end the ordinary attributes. Stub_Type is 174, the offset of
  // Last_Attribute_Name, which makes 175 values for the attributes that can be written under the
  // ordinary names.
  Attribute_Base,                         // 172
  Attribute_Class,                        // 173
  Attribute_Stub_Type,                    // 174
  // The internal attributes continue without a gap: cpu is 300000964, and its offset is 175. The
  // capitals in CPU are only the spelling of the C++ enumerator; the name itself is stored as
  // "cpu".
  Attribute_CPU,                          // 175
  Attribute_Dispatching_Domain,           // 176
  Attribute_Interrupt_Priority,           // 177
  Attribute_Secondary_Stack_Size,         // 178
};
// Must be one more than the last enumerator, 178, and is kept by hand because the enumeration has
// no closing sentinel. It gives Attribute_Class_Array one bool for each attribute, so an
// Attribute_Id can be used directly as the index. If an attribute were added without raising the
// count, the last enumerator would index past the end of such an array. The uint8_t behind the
// enumeration leaves room up to 255.
constexpr int Attribute_Id_Count = 179;
using Attribute_Class_Array = bool[Attribute_Id_Count];

// Pragmas, in the order of their names, then the pragmas whose names are
// also other names, then Unknown_Pragma.
enum Pragma_Id : uint8_t {
  Pragma_Ada_83,                         // 0
  Pragma_Ada_95,                         // 1
  Pragma_Ada_05,                         // 2
  Pragma_Ada_2005,                       // 3
  Pragma_Ada_12,                         // 4
  Pragma_Ada_2012,                       // 5
  Pragma_Allow_Integer_Address,          // 6
  Pragma_Annotate,                       // 7
  Pragma_Assertion_Policy,               // 8
  Pragma_Assume,                         // 9
  Pragma_Assume_No_Invalid_Values,       // 10
  Pragma_Attribute_Definition,           // 11
  Pragma_C_Pass_By_Copy,                 // 12
  Pragma_Check_Float_Overflow,           // 13
  Pragma_Check_Name,                     // 14
  Pragma_Check_Policy,                   // 15
  Pragma_Compile_Time_Error,             // 16
  Pragma_Compile_Time_Warning,           // 17
  Pragma_Compiler_Unit,                  // 18
  Pragma_Compiler_Unit_Warning,          // 19
  Pragma_Component_Alignment,            // 20
  Pragma_Convention_Identifier,          // 21
  Pragma_Debug_Policy,                   // 22
  Pragma_Detect_Blocking,                // 23
  Pragma_Default_Storage_Pool,           // 24
  Pragma_Disable_Atomic_Synchronization, // 25
  Pragma_Discard_Names,                  // 26
  Pragma_Elaboration_Checks,             // 27
  Pragma_Eliminate,                      // 28
  Pragma_Enable_Atomic_Synchronization,  // 29
  Pragma_Extend_System,                  // 30
  Pragma_Extensions_Allowed,             // 31
  Pragma_External_Name_Casing,           // 32
  Pragma_Favor_Top_Level,                // 33
  Pragma_Ignore_Pragma,                  // 34
  Pragma_Implicit_Packing,               // 35
  Pragma_Initialize_Scalars,             // 36
  Pragma_Interrupt_State,                // 37
  Pragma_License,                        // 38
  Pragma_Locking_Policy,                 // 39
  Pragma_Loop_Optimize,                  // 40
  Pragma_No_Run_Time,                    // 41
  Pragma_No_Strict_Aliasing,             // 42
  Pragma_No_Tagged_Streams,              // 43
  Pragma_Normalize_Scalars,              // 44
  Pragma_Optimize_Alignment,             // 45
  Pragma_Overflow_Mode,                  // 46
  Pragma_Overriding_Renamings,           // 47
  Pragma_Partition_Elaboration_Policy,   // 48
  Pragma_Persistent_Bss,                 // 49
  Pragma_Polling,                        // 50
  Pragma_Prefix_Exception_Messages,      // 51
  Pragma_Priority_Specific_Dispatching,  // 52
  Pragma_Profile,                        // 53
  Pragma_Profile_Warnings,               // 54
  Pragma_Propagate_Exceptions,           // 55
  Pragma_Queuing_Policy,                 // 56
  Pragma_Rational,                       // 57
  Pragma_Ravenscar,                      // 58
  Pragma_Rename_Pragma,                  // 59
  Pragma_Restricted_Run_Time,            // 60
  Pragma_Restrictions,                   // 61
  Pragma_Restriction_Warnings,           // 62
  Pragma_Reviewable,                     // 63
  Pragma_Short_Circuit_And_Or,           // 64
  Pragma_Short_Descriptors,              // 65
  Pragma_Source_File_Name,               // 66
  Pragma_Source_File_Name_Project,       // 67
  Pragma_Spark_Mode,                     // 68
  Pragma_Style_Checks,                   // 69
  Pragma_Suppress,                       // 70
  Pragma_Suppress_Exception_Locations,   // 71
  Pragma_Task_Dispatching_Policy,        // 72
  Pragma_Unevaluated_Use_Of_Old,         // 73
  Pragma_Universal_Data,                 // 74
  Pragma_Unsuppress,                     // 75
  Pragma_Use_Vads_Size,                  // 76
  Pragma_Validity_Checks,                // 77
  Pragma_Warning_As_Error,               // 78
  Pragma_Warnings,                       // 79
  Pragma_Wide_Character_Encoding,        // 80
  Pragma_Abort_Defer,                    // 81
  Pragma_Abstract_State,                 // 82
  Pragma_All_Calls_Remote,               // 83
  Pragma_Assert,                         // 84
  Pragma_Assert_And_Cut,                 // 85
  Pragma_Async_Readers,                  // 86
  Pragma_Async_Writers,                  // 87
  Pragma_Asynchronous,                   // 88
  Pragma_Atomic,                         // 89
  Pragma_Atomic_Components,              // 90
  Pragma_Attach_Handler,                 // 91
  Pragma_Check,                          // 92
  Pragma_Comment,                        // 93
  Pragma_Common_Object,                  // 94
  Pragma_Complete_Representation,        // 95
  Pragma_Complex_Representation,         // 96
  Pragma_Constant_After_Elaboration,     // 97
  Pragma_Contract_Cases,                 // 98
  Pragma_Controlled,                     // 99
  Pragma_Convention,                     // 100
  Pragma_Cpp_Class,                      // 101
  Pragma_Cpp_Constructor,                // 102
  Pragma_Cpp_Virtual,                    // 103
  Pragma_Cpp_Vtable,                     // 104
  Pragma_Debug,                          // 105
  Pragma_Default_Initial_Condition,      // 106
  Pragma_Depends,                        // 107
  Pragma_Effective_Reads,                // 108
  Pragma_Effective_Writes,               // 109
  Pragma_Elaborate,                      // 110
  Pragma_Elaborate_All,                  // 111
  Pragma_Elaborate_Body,                 // 112
  Pragma_Export,                         // 113
  Pragma_Export_Function,                // 114
  Pragma_Export_Object,                  // 115
  Pragma_Export_Procedure,               // 116
  Pragma_Export_Value,                   // 117
  Pragma_Export_Valued_Procedure,        // 118
  Pragma_Extensions_Visible,             // 119
  Pragma_External,                       // 120
  Pragma_Finalize_Storage_Only,          // 121
  Pragma_Ghost,                          // 122
  Pragma_Global,                         // 123
  Pragma_Ident,                          // 124
  Pragma_Implementation_Defined,         // 125
  Pragma_Implemented,                    // 126
  Pragma_Import,                         // 127
  Pragma_Import_Function,                // 128
  Pragma_Import_Object,                  // 129
  Pragma_Import_Procedure,               // 130
  Pragma_Import_Valued_Procedure,        // 131
  Pragma_Independent,                    // 132
  Pragma_Independent_Components,         // 133
  Pragma_Initial_Condition,              // 134
  Pragma_Initializes,                    // 135
  Pragma_Inline,                         // 136
  Pragma_Inline_Always,                  // 137
  Pragma_Inline_Generic,                 // 138
  Pragma_Inspection_Point,               // 139
  Pragma_Interface_Name,                 // 140
  Pragma_Interrupt_Handler,              // 141
  Pragma_Invariant,                      // 142
  Pragma_Keep_Names,                     // 143
  Pragma_Link_With,                      // 144
  Pragma_Linker_Alias,                   // 145
  Pragma_Linker_Constructor,             // 146
  Pragma_Linker_Destructor,              // 147
  Pragma_Linker_Options,                 // 148
  Pragma_Linker_Section,                 // 149
  Pragma_List,                           // 150
  Pragma_Loop_Invariant,                 // 151
  Pragma_Loop_Variant,                   // 152
  Pragma_Machine_Attribute,              // 153
  Pragma_Main,                           // 154
  Pragma_Main_Storage,                   // 155
  Pragma_Max_Queue_Length,               // 156
  Pragma_Memory_Size,                    // 157
  Pragma_No_Body,                        // 158
  Pragma_No_Elaboration_Code_All,        // 159
  Pragma_No_Inline,                      // 160
  Pragma_No_Return,                      // 161
  Pragma_Obsolescent,                    // 162
  Pragma_Optimize,                       // 163
  Pragma_Ordered,                        // 164
  Pragma_Pack,                           // 165
  Pragma_Page,                           // 166
  Pragma_Part_Of,                        // 167
  Pragma_Passive,                        // 168
  Pragma_Post,                           // 169
  Pragma_Postcondition,                  // 170
  // Post_Class after Postcondition and Pre_Class after Preelaborate copy the order of the names.
  // The pairing is 300000587 with 171 and 300000594 with 178.
  Pragma_Post_Class,                     // 171
  Pragma_Pre,                            // 172
  Pragma_Precondition,                   // 173
  Pragma_Predicate,                      // 174
  Pragma_Predicate_Failure,              // 175
  Pragma_Preelaborable_Initialization,   // 176
  Pragma_Preelaborate,                   // 177
  Pragma_Pre_Class,                      // 178
  Pragma_Provide_Shift_Operators,        // 179
  Pragma_Psect_Object,                   // 180
  Pragma_Pure,                           // 181
  Pragma_Pure_Function,                  // 182
  Pragma_Refined_Depends,                // 183
  Pragma_Refined_Global,                 // 184
  Pragma_Refined_Post,                   // 185
  Pragma_Refined_State,                  // 186
  Pragma_Relative_Deadline,              // 187
  Pragma_Remote_Access_Type,             // 188
  Pragma_Remote_Call_Interface,          // 189
  Pragma_Remote_Types,                   // 190
  Pragma_Share_Generic,                  // 191
  Pragma_Shared,                         // 192
  Pragma_Shared_Passive,                 // 193
  Pragma_Simple_Storage_Pool_Type,       // 194
  Pragma_Source_Reference,               // 195
  Pragma_Static_Elaboration_Desired,     // 196
  Pragma_Stream_Convert,                 // 197
  Pragma_Subtitle,                       // 198
  Pragma_Suppress_All,                   // 199
  Pragma_Suppress_Debug_Info,            // 200
  Pragma_Suppress_Initialization,        // 201
  Pragma_System_Name,                    // 202
  Pragma_Test_Case,                      // 203
  Pragma_Task_Info,                      // 204
  Pragma_Task_Name,                      // 205
  Pragma_Task_Storage,                   // 206
  Pragma_Thread_Local_Storage,           // 207
  Pragma_Time_Slice,                     // 208
  Pragma_Title,                          // 209
  Pragma_Type_Invariant,                 // 210
  Pragma_Type_Invariant_Class,           // 211
  Pragma_Unchecked_Union,                // 212
  Pragma_Unimplemented_Unit,             // 213
  Pragma_Universal_Aliasing,             // 214
  Pragma_Unmodified,                     // 215
  Pragma_Unreferenced,                   // 216
  Pragma_Unreferenced_Objects,           // 217
  Pragma_Unreserve_All_Interrupts,       // 218
  Pragma_Unused,                         // 219
  Pragma_Volatile,                       // 220
  Pragma_Volatile_Components,            // 221
  Pragma_Volatile_Full_Access,           // 222
  Pragma_Volatile_Function,              // 223
  Pragma_Weak_External,                  // 224
  Pragma_CPU,                            // 225
  Pragma_Default_Scalar_Storage_Order,   // 226
  Pragma_Dispatching_Domain,             // 227
  Pragma_Fast_Math,                      // 228
  Pragma_Interface,                      // 229
  Pragma_Interrupt_Priority,             // 230
  Pragma_Lock_Free,                      // 231
  Pragma_Priority,                       // 232
  Pragma_Secondary_Stack_Size,           // 233
  Pragma_Storage_Size,                   // 234
  Pragma_Storage_Unit,                   // 235
  Unknown_Pragma                         // 236
};

// The order is independent of the name ids, so neither adding nor subtracting a constant converts
// between the two. The first seven values concern Ada itself or the compiler, and from
// Convention_Assembler on come the foreign conventions. Convention_Ada is 0, so zero-initialised
// storage of this type reads as the Ada convention.
enum Convention_Id : uint8_t {
  Convention_Ada,
  // Intrinsic has the value 1, although its name is eighth in the convention range, with id
  // 300000648. The offset 7 would select Convention_Assembler, which shows why a conversion has to
  // match the names one by one.
  Convention_Intrinsic,
  // Entry and Protected have no name in the convention range. Their words are the reserved words
  // with ids 300001016 and 300001084, so a range test for convention names does not accept either.
  Convention_Entry,
  Convention_Protected,
  Convention_Stubbed,
  Convention_Ada_Pass_By_Copy,
  Convention_Ada_Pass_By_Reference,
  Convention_Assembler,
  // The name of this convention is the single letter, so its id is First_Name_Id + 'c' = 300000101
  // and lies before the predefined names. Tests that rely only on First_Convention_Name and
  // Last_Convention_Name do not cover it.
  Convention_C,
  Convention_COBOL,
  // The stored name is cpp with id 300000646. The longer spelling c_plus_plus is another name,
  // 300000654, outside the convention range.
  Convention_CPP,
  Convention_Fortran,
  Convention_Stdcall
};

// Inheritance is 0 and Ceiling is 1, while among the names ceiling_locking has the lower id.
// Concurrent readers is third in both. The two orders are separate, so the id of a name says
// nothing by itself about the enumerator.
enum Locking_Policy_Id : uint8_t {
  Locking_Policy_Inheritance_Locking,
  Locking_Policy_Ceiling_Locking,
  Locking_Policy_Concurrent_Readers_Locking
};

// The values follow the name ids: 300000971 pairs with 0 and 300000972 with 1. A further policy
// would have to be added at the same place in both lists to keep this relation.
enum Queuing_Policy_Id : uint8_t { Queuing_Policy_FIFO_Queuing, Queuing_Policy_Priority_Queuing };

enum Task_Dispatching_Policy_Id : uint8_t { Task_Dispatching_FIFO_Within_Priorities };

// Names that stand for a convention besides the convention names themselves.
struct Convention_Id_Entry {
  // The id of the identifier that stands for the convention. It is a key to compare with, and
  // being a Name_Id it needs no text comparison.
  Name_Id Name;
  // The convention meant by that identifier. Several entries may hold the same value under
  // different names, so a search from convention to name would not be unique.
  Convention_Id Convention;
};
// Being inline, the table is a single object shared by the sources that include this header.
// Constinit makes the compiler reject the definition unless it is constant-initialised, so the
// table is ready before any dynamic initialisation of other static objects begins. Unlike the name
// constants, its contents are run-time state that can change while the program runs.
inline constinit Table::Table<Convention_Id_Entry, Int> Convention_Identifiers{
    1, 50, 200, "Name_Convention_Identifiers"};

// Enters the predefined names; the name table must hold only the 256
// one-character names.
void Initialize();

// Takes the same two values, in the same order, as a Convention_Id_Entry holds. Exchanged
// arguments do not compile, because an integer does not convert implicitly to the enumeration.
void Record_Convention_Identifier(Name_Id Id, Convention_Id Convention);

// Precondition: N is an attribute or internal attribute name.
Attribute_Id Get_Attribute_Id(Name_Id N);
// Unknown_Pragma for a name that is no pragma.
Pragma_Id Get_Pragma_Id(Name_Id N);
// Precondition: Is_Convention_Name (N); Program_Error otherwise.
Convention_Id Get_Convention_Id(Name_Id N);
// The opposite direction to Get_Convention_Id. The result cannot come from adding
// First_Convention_Name: Convention_Assembler is 7, but assembler is 300000644, which is offset 3.
// For Convention_C, Convention_Entry and Convention_Protected the names are not even in the
// convention range.
Name_Id Get_Convention_Name(Convention_Id C);
// Preconditions: N is a name of the policy group.
Locking_Policy_Id Get_Locking_Policy_Id(Name_Id N);
// The group is 300000971 to 300000972, and the names are in the order of the enumerators:
// fifo_queuing corresponds to 0, priority_queuing to 1. Is_Queuing_Policy_Name is the matching
// test for a caller that does not yet know whether the name qualifies.
Queuing_Policy_Id Get_Queuing_Policy_Id(Name_Id N);
Task_Dispatching_Policy_Id Get_Task_Dispatching_Policy_Id(Name_Id N);

// The markers for this class are First_Attribute_Name and Last_Attribute_Name. The internal
// attributes begin one id after the upper one and have a test of their own, so a caller of
// Get_Attribute_Id that admits both kinds has to ask both questions.
bool Is_Attribute_Name(Name_Id N);
// The class reaches from elab_body to stub_type, 300000956 to 300000963. The type attributes are
// inside it, so a positive answer does not rule out Is_Type_Attribute_Name.
bool Is_Entity_Attribute_Name(Name_Id N);
// The markers behind this class speak of renamable function attributes, 300000929 to 300000952.
// Attributes in the first run, such as size or width, yield values as well but are outside the
// range.
bool Is_Function_Attribute_Name(Name_Id N);
// Only output, read and write are in the range of this class. Input is a function attribute at
// 300000936, so code that handles the four stream attributes together needs the function test as
// well or a comparison with Name_Input.
bool Is_Procedure_Attribute_Name(Name_Id N);
// Covers base, class and stub_type by range. It is the narrower of two nested classes and so has
// to be asked before the entity test when the two are handled differently.
bool Is_Type_Attribute_Name(Name_Id N);
bool Is_Internal_Attribute_Name(Name_Id N);
// Concerns the encoded operator names, Oabs to Oexpon. The plain word abs, with id 300001000, is a
// reserved word and lies outside the operator range.
bool Is_Operator_Symbol_Name(Name_Id N);
// The range is 300000968 to 300000970. A positive answer fulfils the precondition of
// Get_Locking_Policy_Id.
bool Is_Locking_Policy_Name(Name_Id N);
bool Is_Queuing_Policy_Name(Name_Id N);
bool Is_Task_Dispatching_Policy_Name(Name_Id N);
// The range holds only concurrent and sequential. There is no Get function for this group, so
// after a positive answer the caller compares the name itself.
bool Is_Partition_Elaboration_Policy_Name(Name_Id N);
bool Is_Configuration_Pragma_Name(Name_Id N);
bool Is_Pragma_Name(Name_Id N);
// A caller asks this before Get_Convention_Id, whose precondition it is. The markers cover
// 300000641 to 300000650, while C, entry and protected have ids elsewhere, and identifiers
// recorded at run time are kept in Convention_Identifiers, so the id range is only part of the
// picture.
bool Is_Convention_Name(Name_Id N);
// A reserved word of the current Ada version (marked by the scanner through
// the name's byte info).
bool Is_Keyword_Name(Name_Id N);

// The list entered by Initialize: each name followed by "#", the whole
// ended by a second "#".
extern const char *const Preset_Names;

} // namespace Snames
