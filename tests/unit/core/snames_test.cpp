#include "core/snames.hpp"

#include <gtest/gtest.h>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"

using namespace Snames;

namespace {

// One row of the table below: a constant and the text it must stand for. The rows carry no number
// of their own. The test derives the expected id from the row's place, beginning at 300000258, so
// the order of the rows is part of the check and a row must not be moved for the sake of tidiness.
struct Predefined {
  // The constant as the header defines it, known without a look at the name table. The test shows
  // that it agrees with the id handed out at run time.
  Name_Id Id;
  // The exact text in the name table. Case matters: operator names begin with a capital O, as in
  // "Oabs", which keeps them apart from reserved words such as "abs". A leading underscore is
  // written in the constant as a small u, as in Name_uParent for "_parent".
  const char *Spelling;
};

// Every predefined name with its constant, in id order.
const Predefined All_Names[] = {
    // from 300000258
    {Name_uParent, "_parent"}, {Name_uTag, "_tag"}, {Name_Off, "off"}, {Name_Space, "space"},
    {Name_Time, "time"}, {Name_Default_Value, "default_value"},
    {Name_Default_Component_Value, "default_component_value"}, {Name_Dimension, "dimension"},
    {Name_Dimension_System, "dimension_system"}, {Name_Disable_Controlled, "disable_controlled"},
    {Name_Dynamic_Predicate, "dynamic_predicate"}, {Name_Static_Predicate, "static_predicate"},
    {Name_Synchronization, "synchronization"}, {Name_Unimplemented, "unimplemented"},
    {Name_uAbort_Signal, "_abort_signal"}, {Name_uAlignment, "_alignment"},
    {Name_uAssign, "_assign"}, {Name_uAtcb, "_atcb"}, {Name_uChain, "_chain"},
    {Name_uController, "_controller"}, {Name_uCpu, "_cpu"},
    {Name_uDispatching_Domain, "_dispatching_domain"}, {Name_uEntry_Bodies, "_entry_bodies"},
    {Name_uExpunge, "_expunge"}, {Name_uFinalizer, "_finalizer"}, {Name_uIdepth, "_idepth"},
    {Name_uInit, "_init"}, {Name_uInvariant, "_invariant"}, {Name_uMaster, "_master"},
    {Name_uObject, "_object"}, {Name_uPost, "_post"}, {Name_uPostconditions, "_postconditions"},
    {Name_uPre, "_pre"}, {Name_uPriority, "_priority"}, {Name_uProcess_Atsd, "_process_atsd"},
    {Name_uRelative_Deadline, "_relative_deadline"}, {Name_uResult, "_result"},
    {Name_uSecondary_Stack, "_secondary_stack"},
    {Name_uSecondary_Stack_Size, "_secondary_stack_size"}, {Name_uService, "_service"},
    {Name_uSize, "_size"}, {Name_uStack, "_stack"}, {Name_uTags, "_tags"}, {Name_uTask, "_task"},
    {Name_uTask_Id, "_task_id"}, {Name_uTask_Info, "_task_info"}, {Name_uTask_Name, "_task_name"},
    {Name_uTrace_Sp, "_trace_sp"}, {Name_uType_Invariant, "_type_invariant"},
    {Name_uDisp_Asynchronous_Select, "_disp_asynchronous_select"},
    {Name_uDisp_Conditional_Select, "_disp_conditional_select"},
    {Name_uDisp_Get_Prim_Op_Kind, "_disp_get_prim_op_kind"},
    {Name_uDisp_Get_Task_Id, "_disp_get_task_id"}, {Name_uDisp_Requeue, "_disp_requeue"},
    {Name_uDisp_Timed_Select, "_disp_timed_select"}, {Name_Initialize, "initialize"},
    {Name_Adjust, "adjust"}, {Name_Finalize, "finalize"},
    {Name_Finalize_Address, "finalize_address"}, {Name_Next, "next"}, {Name_Prev, "prev"},
    {Name_Allocate, "allocate"}, {Name_Deallocate, "deallocate"},
    {Name_Dereference, "dereference"},
    // from 300000322
    {Name_Decimal_Io, "decimal_io"}, {Name_Enumeration_Io, "enumeration_io"},
    {Name_Fixed_Io, "fixed_io"}, {Name_Float_Io, "float_io"}, {Name_Integer_Io, "integer_io"},
    {Name_Modular_Io, "modular_io"},
    // from 300000328
    {Name_Dim_Symbol, "dim_symbol"}, {Name_Item, "item"}, {Name_Put_Dim_Of, "put_dim_of"},
    {Name_Sqrt, "sqrt"}, {Name_Symbol, "symbol"}, {Name_Unit_Symbol, "unit_symbol"},
    {Name_Const, "const"}, {Name_Error, "error"}, {Name_False, "false"}, {Name_Go, "go"},
    {Name_Put, "put"}, {Name_Put_Line, "put_line"}, {Name_To, "to"}, {Name_Defined, "defined"},
    {Name_Exception_Traces, "exception_traces"}, {Name_Finalization, "finalization"},
    {Name_Interfaces, "interfaces"}, {Name_Most_Recent_Exception, "most_recent_exception"},
    {Name_Standard, "standard"}, {Name_System, "system"}, {Name_Text_Io, "text_io"},
    {Name_Wide_Text_Io, "wide_text_io"}, {Name_Wide_Wide_Text_Io, "wide_wide_text_io"},
    {Name_Abort_Task, "abort_task"}, {Name_Bounded_Io, "bounded_io"},
    {Name_C_Streams, "c_streams"}, {Name_Complex_Io, "complex_io"},
    {Name_Directories, "directories"}, {Name_Direct_Io, "direct_io"},
    {Name_Dispatching, "dispatching"}, {Name_Editing, "editing"}, {Name_Edf, "edf"},
    {Name_Reset_Standard_Files, "reset_standard_files"}, {Name_Sequential_Io, "sequential_io"},
    {Name_Streams, "streams"}, {Name_Suspend_Until_True, "suspend_until_true"},
    {Name_Suspend_Until_True_And_Set_Deadline, "suspend_until_true_and_set_deadline"},
    {Name_Synchronous_Barriers, "synchronous_barriers"},
    {Name_Task_Identification, "task_identification"}, {Name_Text_Streams, "text_streams"},
    {Name_Unbounded_Io, "unbounded_io"}, {Name_Wait_For_Release, "wait_for_release"},
    {Name_Yield, "yield"},
    // from 300000371
    {Name_No_Dsa, "no_dsa"}, {Name_Fenwo_Dsa, "fenwo_dsa"}, {Name_Vexo_Dsa, "vexo_dsa"},
    // from 300000374
    {Name_Addr, "addr"}, {Name_Async, "async"},
    {Name_Get_Active_Partition_Id, "get_active_partition_id"},
    {Name_Get_Rci_Package_Receiver, "get_rci_package_receiver"},
    {Name_Get_Rci_Package_Ref, "get_rci_package_ref"}, {Name_Origin, "origin"},
    {Name_Params, "params"}, {Name_Partition, "partition"},
    {Name_Partition_Interface, "partition_interface"}, {Name_Ras, "ras"}, {Name_uCall, "_call"},
    {Name_Rci_Name, "rci_name"}, {Name_Receiver, "receiver"}, {Name_Rpc, "rpc"},
    {Name_Subp_Id, "subp_id"}, {Name_Operation, "operation"}, {Name_Argument, "argument"},
    {Name_Arg_Modes, "arg_modes"}, {Name_Handler, "handler"}, {Name_Target, "target"},
    {Name_Req, "req"}, {Name_Obj_Typecode, "obj_typecode"}, {Name_Stub, "stub"},
    // from 300000397
    {Name_Op_Abs, "Oabs"}, {Name_Op_And, "Oand"}, {Name_Op_Mod, "Omod"}, {Name_Op_Not, "Onot"},
    {Name_Op_Or, "Oor"}, {Name_Op_Rem, "Orem"}, {Name_Op_Xor, "Oxor"}, {Name_Op_Eq, "Oeq"},
    {Name_Op_Ne, "One"}, {Name_Op_Lt, "Olt"}, {Name_Op_Le, "Ole"}, {Name_Op_Gt, "Ogt"},
    {Name_Op_Ge, "Oge"}, {Name_Op_Add, "Oadd"}, {Name_Op_Subtract, "Osubtract"},
    {Name_Op_Concat, "Oconcat"}, {Name_Op_Multiply, "Omultiply"}, {Name_Op_Divide, "Odivide"},
    {Name_Op_Expon, "Oexpon"},
    // from 300000416
    {Name_Ada_83, "ada_83"}, {Name_Ada_95, "ada_95"}, {Name_Ada_05, "ada_05"},
    {Name_Ada_2005, "ada_2005"}, {Name_Ada_12, "ada_12"}, {Name_Ada_2012, "ada_2012"},
    {Name_Allow_Integer_Address, "allow_integer_address"}, {Name_Annotate, "annotate"},
    {Name_Assertion_Policy, "assertion_policy"}, {Name_Assume, "assume"},
    {Name_Assume_No_Invalid_Values, "assume_no_invalid_values"},
    {Name_Attribute_Definition, "attribute_definition"}, {Name_C_Pass_By_Copy, "c_pass_by_copy"},
    {Name_Check_Float_Overflow, "check_float_overflow"}, {Name_Check_Name, "check_name"},
    {Name_Check_Policy, "check_policy"}, {Name_Compile_Time_Error, "compile_time_error"},
    {Name_Compile_Time_Warning, "compile_time_warning"}, {Name_Compiler_Unit, "compiler_unit"},
    {Name_Compiler_Unit_Warning, "compiler_unit_warning"},
    {Name_Component_Alignment, "component_alignment"},
    {Name_Convention_Identifier, "convention_identifier"}, {Name_Debug_Policy, "debug_policy"},
    {Name_Detect_Blocking, "detect_blocking"},
    {Name_Default_Storage_Pool, "default_storage_pool"},
    {Name_Disable_Atomic_Synchronization, "disable_atomic_synchronization"},
    {Name_Discard_Names, "discard_names"}, {Name_Elaboration_Checks, "elaboration_checks"},
    {Name_Eliminate, "eliminate"},
    {Name_Enable_Atomic_Synchronization, "enable_atomic_synchronization"},
    {Name_Extend_System, "extend_system"}, {Name_Extensions_Allowed, "extensions_allowed"},
    {Name_External_Name_Casing, "external_name_casing"},
    {Name_Favor_Top_Level, "favor_top_level"}, {Name_Ignore_Pragma, "ignore_pragma"},
    {Name_Implicit_Packing, "implicit_packing"}, {Name_Initialize_Scalars, "initialize_scalars"},
    {Name_Interrupt_State, "interrupt_state"}, {Name_License, "license"},
    {Name_Locking_Policy, "locking_policy"}, {Name_Loop_Optimize, "loop_optimize"},
    {Name_No_Run_Time, "no_run_time"}, {Name_No_Strict_Aliasing, "no_strict_aliasing"},
    {Name_No_Tagged_Streams, "no_tagged_streams"}, {Name_Normalize_Scalars, "normalize_scalars"},
    {Name_Optimize_Alignment, "optimize_alignment"}, {Name_Overflow_Mode, "overflow_mode"},
    {Name_Overriding_Renamings, "overriding_renamings"},
    {Name_Partition_Elaboration_Policy, "partition_elaboration_policy"},
    {Name_Persistent_Bss, "persistent_bss"}, {Name_Polling, "polling"},
    {Name_Prefix_Exception_Messages, "prefix_exception_messages"},
    {Name_Priority_Specific_Dispatching, "priority_specific_dispatching"},
    {Name_Profile, "profile"}, {Name_Profile_Warnings, "profile_warnings"},
    {Name_Propagate_Exceptions, "propagate_exceptions"}, {Name_Queuing_Policy, "queuing_policy"},
    {Name_Rational, "rational"}, {Name_Ravenscar, "ravenscar"},
    {Name_Rename_Pragma, "rename_pragma"}, {Name_Restricted_Run_Time, "restricted_run_time"},
    {Name_Restrictions, "restrictions"}, {Name_Restriction_Warnings, "restriction_warnings"},
    {Name_Reviewable, "reviewable"}, {Name_Short_Circuit_And_Or, "short_circuit_and_or"},
    {Name_Short_Descriptors, "short_descriptors"}, {Name_Source_File_Name, "source_file_name"},
    {Name_Source_File_Name_Project, "source_file_name_project"}, {Name_Spark_Mode, "spark_mode"},
    {Name_Style_Checks, "style_checks"}, {Name_Suppress, "suppress"},
    {Name_Suppress_Exception_Locations, "suppress_exception_locations"},
    {Name_Task_Dispatching_Policy, "task_dispatching_policy"},
    {Name_Unevaluated_Use_Of_Old, "unevaluated_use_of_old"},
    {Name_Universal_Data, "universal_data"}, {Name_Unsuppress, "unsuppress"},
    {Name_Use_Vads_Size, "use_vads_size"}, {Name_Validity_Checks, "validity_checks"},
    {Name_Warning_As_Error, "warning_as_error"}, {Name_Warnings, "warnings"},
    {Name_Wide_Character_Encoding, "wide_character_encoding"},
    // from 300000497
    {Name_Abort_Defer, "abort_defer"}, {Name_Abstract_State, "abstract_state"},
    {Name_All_Calls_Remote, "all_calls_remote"}, {Name_Assert, "assert"},
    {Name_Assert_And_Cut, "assert_and_cut"}, {Name_Async_Readers, "async_readers"},
    {Name_Async_Writers, "async_writers"}, {Name_Asynchronous, "asynchronous"},
    {Name_Atomic, "atomic"}, {Name_Atomic_Components, "atomic_components"},
    {Name_Attach_Handler, "attach_handler"}, {Name_Check, "check"}, {Name_Comment, "comment"},
    {Name_Common_Object, "common_object"},
    {Name_Complete_Representation, "complete_representation"},
    {Name_Complex_Representation, "complex_representation"},
    {Name_Constant_After_Elaboration, "constant_after_elaboration"},
    {Name_Contract_Cases, "contract_cases"}, {Name_Controlled, "controlled"},
    {Name_Convention, "convention"}, {Name_Cpp_Class, "cpp_class"},
    {Name_Cpp_Constructor, "cpp_constructor"}, {Name_Cpp_Virtual, "cpp_virtual"},
    {Name_Cpp_Vtable, "cpp_vtable"}, {Name_Debug, "debug"},
    {Name_Default_Initial_Condition, "default_initial_condition"}, {Name_Depends, "depends"},
    {Name_Effective_Reads, "effective_reads"}, {Name_Effective_Writes, "effective_writes"},
    {Name_Elaborate, "elaborate"}, {Name_Elaborate_All, "elaborate_all"},
    {Name_Elaborate_Body, "elaborate_body"}, {Name_Export, "export"},
    {Name_Export_Function, "export_function"}, {Name_Export_Object, "export_object"},
    {Name_Export_Procedure, "export_procedure"}, {Name_Export_Value, "export_value"},
    {Name_Export_Valued_Procedure, "export_valued_procedure"},
    {Name_Extensions_Visible, "extensions_visible"}, {Name_External, "external"},
    {Name_Finalize_Storage_Only, "finalize_storage_only"}, {Name_Ghost, "ghost"},
    {Name_Global, "global"}, {Name_Ident, "ident"},
    {Name_Implementation_Defined, "implementation_defined"}, {Name_Implemented, "implemented"},
    {Name_Import, "import"}, {Name_Import_Function, "import_function"},
    {Name_Import_Object, "import_object"}, {Name_Import_Procedure, "import_procedure"},
    {Name_Import_Valued_Procedure, "import_valued_procedure"}, {Name_Independent, "independent"},
    {Name_Independent_Components, "independent_components"},
    {Name_Initial_Condition, "initial_condition"}, {Name_Initializes, "initializes"},
    {Name_Inline, "inline"}, {Name_Inline_Always, "inline_always"},
    {Name_Inline_Generic, "inline_generic"}, {Name_Inspection_Point, "inspection_point"},
    {Name_Interface_Name, "interface_name"}, {Name_Interrupt_Handler, "interrupt_handler"},
    {Name_Invariant, "invariant"}, {Name_Keep_Names, "keep_names"}, {Name_Link_With, "link_with"},
    {Name_Linker_Alias, "linker_alias"}, {Name_Linker_Constructor, "linker_constructor"},
    {Name_Linker_Destructor, "linker_destructor"}, {Name_Linker_Options, "linker_options"},
    {Name_Linker_Section, "linker_section"}, {Name_List, "list"},
    {Name_Loop_Invariant, "loop_invariant"}, {Name_Loop_Variant, "loop_variant"},
    {Name_Machine_Attribute, "machine_attribute"}, {Name_Main, "main"},
    {Name_Main_Storage, "main_storage"}, {Name_Max_Queue_Length, "max_queue_length"},
    {Name_Memory_Size, "memory_size"}, {Name_No_Body, "no_body"},
    {Name_No_Elaboration_Code_All, "no_elaboration_code_all"}, {Name_No_Inline, "no_inline"},
    {Name_No_Return, "no_return"}, {Name_Obsolescent, "obsolescent"}, {Name_Optimize, "optimize"},
    {Name_Ordered, "ordered"}, {Name_Pack, "pack"}, {Name_Page, "page"},
    {Name_Part_Of, "part_of"}, {Name_Passive, "passive"}, {Name_Post, "post"},
    {Name_Postcondition, "postcondition"}, {Name_Post_Class, "post_class"}, {Name_Pre, "pre"},
    {Name_Precondition, "precondition"}, {Name_Predicate, "predicate"},
    {Name_Predicate_Failure, "predicate_failure"},
    {Name_Preelaborable_Initialization, "preelaborable_initialization"},
    {Name_Preelaborate, "preelaborate"}, {Name_Pre_Class, "pre_class"},
    {Name_Provide_Shift_Operators, "provide_shift_operators"},
    {Name_Psect_Object, "psect_object"}, {Name_Pure, "pure"},
    {Name_Pure_Function, "pure_function"}, {Name_Refined_Depends, "refined_depends"},
    {Name_Refined_Global, "refined_global"}, {Name_Refined_Post, "refined_post"},
    {Name_Refined_State, "refined_state"}, {Name_Relative_Deadline, "relative_deadline"},
    {Name_Remote_Access_Type, "remote_access_type"},
    {Name_Remote_Call_Interface, "remote_call_interface"}, {Name_Remote_Types, "remote_types"},
    {Name_Share_Generic, "share_generic"}, {Name_Shared, "shared"},
    {Name_Shared_Passive, "shared_passive"},
    {Name_Simple_Storage_Pool_Type, "simple_storage_pool_type"},
    {Name_Source_Reference, "source_reference"},
    {Name_Static_Elaboration_Desired, "static_elaboration_desired"},
    {Name_Stream_Convert, "stream_convert"}, {Name_Subtitle, "subtitle"},
    {Name_Suppress_All, "suppress_all"}, {Name_Suppress_Debug_Info, "suppress_debug_info"},
    {Name_Suppress_Initialization, "suppress_initialization"}, {Name_System_Name, "system_name"},
    {Name_Test_Case, "test_case"}, {Name_Task_Info, "task_info"}, {Name_Task_Name, "task_name"},
    {Name_Task_Storage, "task_storage"}, {Name_Thread_Local_Storage, "thread_local_storage"},
    {Name_Time_Slice, "time_slice"}, {Name_Title, "title"},
    {Name_Type_Invariant, "type_invariant"}, {Name_Type_Invariant_Class, "type_invariant_class"},
    {Name_Unchecked_Union, "unchecked_union"}, {Name_Unimplemented_Unit, "unimplemented_unit"},
    {Name_Universal_Aliasing, "universal_aliasing"}, {Name_Unmodified, "unmodified"},
    {Name_Unreferenced, "unreferenced"}, {Name_Unreferenced_Objects, "unreferenced_objects"},
    {Name_Unreserve_All_Interrupts, "unreserve_all_interrupts"}, {Name_Unused, "unused"},
    {Name_Volatile, "volatile"}, {Name_Volatile_Components, "volatile_components"},
    {Name_Volatile_Full_Access, "volatile_full_access"},
    {Name_Volatile_Function, "volatile_function"}, {Name_Weak_External, "weak_external"},
    // from 300000641
    {Name_Ada, "ada"}, {Name_Ada_Pass_By_Copy, "ada_pass_by_copy"},
    {Name_Ada_Pass_By_Reference, "ada_pass_by_reference"}, {Name_Assembler, "assembler"},
    {Name_Cobol, "cobol"}, {Name_Cpp, "cpp"}, {Name_Fortran, "fortran"},
    {Name_Intrinsic, "intrinsic"}, {Name_Stdcall, "stdcall"}, {Name_Stubbed, "stubbed"},
    // from 300000651
    {Name_Asm, "asm"}, {Name_Assembly, "assembly"}, {Name_Default, "default"},
    {Name_C_Plus_Plus, "c_plus_plus"}, {Name_Dll, "dll"}, {Name_Win32, "win32"},
    // from 300000657
    {Name_Allow, "allow"}, {Name_Amount, "amount"}, {Name_As_Is, "as_is"},
    {Name_Attr_Long_Float, "attr_long_float"}, {Name_Assertion, "assertion"},
    {Name_Assertions, "assertions"}, {Name_Attribute_Name, "attribute_name"},
    {Name_Body_File_Name, "body_file_name"},
    {Name_Boolean_Entry_Barriers, "boolean_entry_barriers"}, {Name_By_Any, "by_any"},
    {Name_By_Entry, "by_entry"}, {Name_By_Protected_Procedure, "by_protected_procedure"},
    {Name_Casing, "casing"}, {Name_Check_All, "check_all"}, {Name_Code, "code"},
    {Name_Component, "component"}, {Name_Component_Size_4, "component_size_4"},
    {Name_Copy, "copy"}, {Name_D_Float, "d_float"}, {Name_Decreases, "decreases"},
    {Name_Disable, "disable"}, {Name_Dot_Replacement, "dot_replacement"},
    {Name_Dynamic, "dynamic"}, {Name_Eliminated, "eliminated"}, {Name_Ensures, "ensures"},
    {Name_Entity, "entity"}, {Name_Entry_Count, "entry_count"},
    {Name_External_Name, "external_name"},
    {Name_First_Optional_Parameter, "first_optional_parameter"}, {Name_Force, "force"},
    {Name_Form, "form"}, {Name_G_Float, "g_float"}, {Name_Ruz, "ruz"}, {Name_General, "general"},
    {Name_Zorv, "zorv"}, {Name_Zorv_Extended_Ravenscar, "zorv_extended_ravenscar"},
    {Name_Zorvprove, "zorvprove"}, {Name_Tanril, "tanril"},
    {Name_High_Order_First, "high_order_first"}, {Name_Ieee_Float, "ieee_float"},
    {Name_Ignore, "ignore"}, {Name_In_Out, "in_out"}, {Name_Increases, "increases"},
    {Name_Info, "info"}, {Name_Internal, "internal"}, {Name_Ivdep, "ivdep"},
    {Name_Link_Name, "link_name"}, {Name_Low_Order_First, "low_order_first"},
    {Name_Lowercase, "lowercase"}, {Name_Max_Entry_Queue_Depth, "max_entry_queue_depth"},
    {Name_Max_Entry_Queue_Length, "max_entry_queue_length"}, {Name_Max_Size, "max_size"},
    {Name_Mechanism, "mechanism"}, {Name_Message, "message"}, {Name_Minimized, "minimized"},
    {Name_Mixedcase, "mixedcase"}, {Name_Mode, "mode"}, {Name_Modified_Tanril, "modified_tanril"},
    {Name_Name, "name"}, {Name_Nca, "nca"}, {Name_New_Name, "new_name"}, {Name_No, "no"},
    {Name_No_Access_Parameter_Allocators, "no_access_parameter_allocators"},
    {Name_No_Coextensions, "no_coextensions"}, {Name_No_Dependence, "no_dependence"},
    {Name_No_Dynamic_Attachment, "no_dynamic_attachment"},
    {Name_No_Dynamic_Interrupts, "no_dynamic_interrupts"},
    {Name_No_Elaboration_Code, "no_elaboration_code"},
    {Name_No_Implementation_Extensions, "no_implementation_extensions"},
    {Name_No_Obsolescent_Features, "no_obsolescent_features"}, {Name_No_Requeue, "no_requeue"},
    {Name_No_Requeue_Statements, "no_requeue_statements"},
    {Name_No_Specification_Of_Aspect, "no_specification_of_aspect"},
    {Name_No_Standard_Allocators_After_Elaboration, "no_standard_allocators_after_elaboration"},
    {Name_No_Task_Attributes, "no_task_attributes"},
    {Name_No_Task_Attributes_Package, "no_task_attributes_package"},
    {Name_No_Use_Of_Attribute, "no_use_of_attribute"},
    {Name_No_Use_Of_Entity, "no_use_of_entity"}, {Name_No_Use_Of_Pragma, "no_use_of_pragma"},
    {Name_No_Unroll, "no_unroll"}, {Name_No_Vector, "no_vector"}, {Name_Nominal, "nominal"},
    {Name_Non_Volatile, "non_volatile"}, {Name_On, "on"}, {Name_Optional, "optional"},
    {Name_Policy, "policy"}, {Name_Parameter_Types, "parameter_types"},
    {Name_Proof_In, "proof_in"}, {Name_Reason, "reason"}, {Name_Reference, "reference"},
    {Name_Renamed, "renamed"}, {Name_Requires, "requires"}, {Name_Restricted, "restricted"},
    {Name_Result_Mechanism, "result_mechanism"}, {Name_Result_Type, "result_type"},
    {Name_Robustness, "robustness"}, {Name_Runtime, "runtime"}, {Name_Sb, "sb"},
    {Name_Section, "section"}, {Name_Semaphore, "semaphore"},
    {Name_Simple_Barriers, "simple_barriers"}, {Name_Spark, "spark"}, {Name_Spark_05, "spark_05"},
    {Name_Spec_File_Name, "spec_file_name"}, {Name_State, "state"},
    {Name_Statement_Assertions, "statement_assertions"}, {Name_Static, "static"},
    {Name_Stack_Size, "stack_size"}, {Name_Strict, "strict"},
    {Name_Subunit_File_Name, "subunit_file_name"}, {Name_Suppressed, "suppressed"},
    {Name_Suppressible, "suppressible"}, {Name_Synchronous, "synchronous"},
    {Name_Task_Stack_Size_Default, "task_stack_size_default"}, {Name_Task_Type, "task_type"},
    {Name_Time_Slicing_Enabled, "time_slicing_enabled"}, {Name_Top_Guard, "top_guard"},
    {Name_Uba, "uba"}, {Name_Ubs, "ubs"}, {Name_Ubsb, "ubsb"}, {Name_Unit_Name, "unit_name"},
    {Name_Unknown, "unknown"}, {Name_Unrestricted, "unrestricted"}, {Name_Unroll, "unroll"},
    {Name_Uppercase, "uppercase"}, {Name_User, "user"}, {Name_Variant, "variant"},
    {Name_Vax_Float, "vax_float"}, {Name_Vector, "vector"}, {Name_Vtable_Ptr, "vtable_ptr"},
    {Name_Warn, "warn"}, {Name_Working_Storage, "working_storage"},
    // from 300000789
    {Name_Abort_Signal, "abort_signal"}, {Name_Access, "access"}, {Name_Address, "address"},
    {Name_Address_Size, "address_size"}, {Name_Aft, "aft"}, {Name_Alignment, "alignment"},
    {Name_Asm_Input, "asm_input"}, {Name_Asm_Output, "asm_output"},
    {Name_Atomic_Always_Lock_Free, "atomic_always_lock_free"}, {Name_Bit, "bit"},
    {Name_Bit_Order, "bit_order"}, {Name_Bit_Position, "bit_position"},
    {Name_Body_Version, "body_version"}, {Name_Callable, "callable"}, {Name_Caller, "caller"},
    {Name_Code_Address, "code_address"}, {Name_Compiler_Version, "compiler_version"},
    {Name_Component_Size, "component_size"}, {Name_Compose, "compose"},
    {Name_Constant_Indexing, "constant_indexing"}, {Name_Constrained, "constrained"},
    {Name_Count, "count"}, {Name_Default_Bit_Order, "default_bit_order"},
    {Name_Default_Scalar_Storage_Order, "default_scalar_storage_order"},
    {Name_Default_Iterator, "default_iterator"}, {Name_Definite, "definite"},
    {Name_Delta, "delta"}, {Name_Denorm, "denorm"}, {Name_Deref, "deref"},
    {Name_Descriptor_Size, "descriptor_size"}, {Name_Digits, "digits"},
    {Name_Elaborated, "elaborated"}, {Name_Emax, "emax"}, {Name_Enabled, "enabled"},
    {Name_Enum_Rep, "enum_rep"}, {Name_Enum_Val, "enum_val"}, {Name_Epsilon, "epsilon"},
    {Name_Exponent, "exponent"}, {Name_External_Tag, "external_tag"},
    {Name_Fast_Math, "fast_math"}, {Name_Finalization_Size, "finalization_size"},
    {Name_First, "first"}, {Name_First_Bit, "first_bit"}, {Name_First_Valid, "first_valid"},
    {Name_Fixed_Value, "fixed_value"}, {Name_Fore, "fore"},
    {Name_Has_Access_Values, "has_access_values"}, {Name_Has_Discriminants, "has_discriminants"},
    {Name_Has_Same_Storage, "has_same_storage"}, {Name_Has_Tagged_Values, "has_tagged_values"},
    {Name_Identity, "identity"}, {Name_Img, "img"},
    {Name_Implicit_Dereference, "implicit_dereference"}, {Name_Integer_Value, "integer_value"},
    {Name_Invalid_Value, "invalid_value"}, {Name_Iterator_Element, "iterator_element"},
    {Name_Iterable, "iterable"}, {Name_Large, "large"}, {Name_Last, "last"},
    {Name_Last_Bit, "last_bit"}, {Name_Last_Valid, "last_valid"},
    {Name_Leading_Part, "leading_part"}, {Name_Length, "length"},
    {Name_Library_Level, "library_level"}, {Name_Lock_Free, "lock_free"},
    {Name_Loop_Entry, "loop_entry"}, {Name_Machine_Emax, "machine_emax"},
    {Name_Machine_Emin, "machine_emin"}, {Name_Machine_Mantissa, "machine_mantissa"},
    {Name_Machine_Overflows, "machine_overflows"}, {Name_Machine_Radix, "machine_radix"},
    {Name_Machine_Rounding, "machine_rounding"}, {Name_Machine_Rounds, "machine_rounds"},
    {Name_Machine_Size, "machine_size"}, {Name_Mantissa, "mantissa"},
    {Name_Max_Alignment_For_Allocation, "max_alignment_for_allocation"},
    {Name_Max_Size_In_Storage_Elements, "max_size_in_storage_elements"},
    {Name_Maximum_Alignment, "maximum_alignment"}, {Name_Mechanism_Code, "mechanism_code"},
    {Name_Mod, "mod"}, {Name_Model_Emin, "model_emin"}, {Name_Model_Epsilon, "model_epsilon"},
    {Name_Model_Mantissa, "model_mantissa"}, {Name_Model_Small, "model_small"},
    {Name_Modulus, "modulus"}, {Name_Null_Parameter, "null_parameter"},
    {Name_Object_Size, "object_size"}, {Name_Old, "old"},
    {Name_Overlaps_Storage, "overlaps_storage"}, {Name_Partition_Id, "partition_id"},
    {Name_Passed_By_Reference, "passed_by_reference"}, {Name_Pool_Address, "pool_address"},
    {Name_Pos, "pos"}, {Name_Position, "position"}, {Name_Priority, "priority"},
    {Name_Range, "range"}, {Name_Range_Length, "range_length"}, {Name_Ref, "ref"},
    {Name_Restriction_Set, "restriction_set"}, {Name_Result, "result"}, {Name_Round, "round"},
    {Name_Safe_Emax, "safe_emax"}, {Name_Safe_First, "safe_first"},
    {Name_Safe_Large, "safe_large"}, {Name_Safe_Last, "safe_last"},
    {Name_Safe_Small, "safe_small"}, {Name_Scalar_Storage_Order, "scalar_storage_order"},
    {Name_Scale, "scale"}, {Name_Scaling, "scaling"}, {Name_Signed_Zeros, "signed_zeros"},
    {Name_Size, "size"}, {Name_Small, "small"}, {Name_Storage_Size, "storage_size"},
    {Name_Storage_Unit, "storage_unit"}, {Name_Stream_Size, "stream_size"},
    {Name_System_Allocator_Alignment, "system_allocator_alignment"}, {Name_Tag, "tag"},
    {Name_Target_Name, "target_name"}, {Name_Terminated, "terminated"},
    {Name_To_Address, "to_address"}, {Name_Type_Class, "type_class"}, {Name_Type_Key, "type_key"},
    {Name_Unbiased_Rounding, "unbiased_rounding"}, {Name_Unchecked_Access, "unchecked_access"},
    {Name_Unconstrained_Array, "unconstrained_array"},
    {Name_Universal_Literal_String, "universal_literal_string"},
    {Name_Unrestricted_Access, "unrestricted_access"}, {Name_Update, "update"},
    {Name_Vads_Size, "vads_size"}, {Name_Val, "val"}, {Name_Valid, "valid"},
    {Name_Valid_Scalars, "valid_scalars"}, {Name_Value_Size, "value_size"},
    {Name_Variable_Indexing, "variable_indexing"}, {Name_Version, "version"},
    {Name_Wchar_T_Size, "wchar_t_size"}, {Name_Wide_Wide_Width, "wide_wide_width"},
    {Name_Wide_Width, "wide_width"}, {Name_Width, "width"}, {Name_Word_Size, "word_size"},
    // from 300000929
    {Name_Adjacent, "adjacent"}, {Name_Ceiling, "ceiling"}, {Name_Copy_Sign, "copy_sign"},
    {Name_Floor, "floor"}, {Name_Fraction, "fraction"}, {Name_From_Any, "from_any"},
    {Name_Image, "image"}, {Name_Input, "input"}, {Name_Machine, "machine"}, {Name_Max, "max"},
    {Name_Min, "min"}, {Name_Model, "model"}, {Name_Pred, "pred"}, {Name_Remainder, "remainder"},
    {Name_Rounding, "rounding"}, {Name_Succ, "succ"}, {Name_To_Any, "to_any"},
    {Name_Truncation, "truncation"}, {Name_Typecode, "typecode"}, {Name_Value, "value"},
    {Name_Wide_Image, "wide_image"}, {Name_Wide_Wide_Image, "wide_wide_image"},
    {Name_Wide_Value, "wide_value"}, {Name_Wide_Wide_Value, "wide_wide_value"},
    // from 300000953
    {Name_Output, "output"}, {Name_Read, "read"}, {Name_Write, "write"},
    // from 300000956
    {Name_Elab_Body, "elab_body"}, {Name_Elab_Spec, "elab_spec"},
    {Name_Elab_Subp_Body, "elab_subp_body"}, {Name_Simple_Storage_Pool, "simple_storage_pool"},
    {Name_Storage_Pool, "storage_pool"},
    // from 300000961
    {Name_Base, "base"}, {Name_Class, "class"}, {Name_Stub_Type, "stub_type"},
    // from 300000964
    {Name_Cpu, "cpu"}, {Name_Dispatching_Domain, "dispatching_domain"},
    {Name_Interrupt_Priority, "interrupt_priority"},
    {Name_Secondary_Stack_Size, "secondary_stack_size"},
    // from 300000968
    {Name_Ceiling_Locking, "ceiling_locking"}, {Name_Inheritance_Locking, "inheritance_locking"},
    {Name_Concurrent_Readers_Locking, "concurrent_readers_locking"},
    // from 300000971
    {Name_Fifo_Queuing, "fifo_queuing"}, {Name_Priority_Queuing, "priority_queuing"},
    // from 300000973
    {Name_Edf_Across_Priorities, "edf_across_priorities"},
    {Name_Fifo_Within_Priorities, "fifo_within_priorities"},
    {Name_Non_Preemptive_Fifo_Within_Priorities, "non_preemptive_fifo_within_priorities"},
    {Name_Round_Robin_Within_Priorities, "round_robin_within_priorities"},
    // from 300000977
    {Name_Concurrent, "concurrent"}, {Name_Sequential, "sequential"},
    // from 300000979
    {Name_Access_Check, "access_check"}, {Name_Accessibility_Check, "accessibility_check"},
    {Name_Alignment_Check, "alignment_check"}, {Name_Allocation_Check, "allocation_check"},
    {Name_Atomic_Synchronization, "atomic_synchronization"},
    {Name_Discriminant_Check, "discriminant_check"}, {Name_Division_Check, "division_check"},
    {Name_Duplicated_Tag_Check, "duplicated_tag_check"},
    {Name_Elaboration_Check, "elaboration_check"}, {Name_Index_Check, "index_check"},
    {Name_Length_Check, "length_check"}, {Name_Overflow_Check, "overflow_check"},
    {Name_Predicate_Check, "predicate_check"}, {Name_Range_Check, "range_check"},
    {Name_Storage_Check, "storage_check"}, {Name_Tag_Check, "tag_check"},
    {Name_Validity_Check, "validity_check"}, {Name_Container_Checks, "container_checks"},
    {Name_Tampering_Check, "tampering_check"}, {Name_All_Checks, "all_checks"},
    // from 300000999
    {Name_Abort, "abort"}, {Name_Abs, "abs"}, {Name_Accept, "accept"}, {Name_And, "and"},
    {Name_All, "all"}, {Name_Array, "array"}, {Name_At, "at"}, {Name_Begin, "begin"},
    {Name_Body, "body"}, {Name_Case, "case"}, {Name_Constant, "constant"},
    {Name_Declare, "declare"}, {Name_Delay, "delay"}, {Name_Do, "do"}, {Name_Else, "else"},
    {Name_Elsif, "elsif"}, {Name_End, "end"}, {Name_Entry, "entry"},
    {Name_Exception, "exception"}, {Name_Exit, "exit"}, {Name_For, "for"},
    {Name_Function, "function"}, {Name_Generic, "generic"}, {Name_Goto, "goto"}, {Name_If, "if"},
    {Name_In, "in"}, {Name_Is, "is"}, {Name_Limited, "limited"}, {Name_Loop, "loop"},
    {Name_New, "new"}, {Name_Not, "not"}, {Name_Null, "null"}, {Name_Of, "of"}, {Name_Or, "or"},
    {Name_Others, "others"}, {Name_Out, "out"}, {Name_Package, "package"},
    {Name_Pragma, "pragma"}, {Name_Private, "private"}, {Name_Procedure, "procedure"},
    {Name_Raise, "raise"}, {Name_Record, "record"}, {Name_Rem, "rem"}, {Name_Renames, "renames"},
    {Name_Return, "return"}, {Name_Reverse, "reverse"}, {Name_Select, "select"},
    {Name_Separate, "separate"}, {Name_Subtype, "subtype"}, {Name_Task, "task"},
    {Name_Terminate, "terminate"}, {Name_Then, "then"}, {Name_Type, "type"}, {Name_Use, "use"},
    {Name_When, "when"}, {Name_While, "while"}, {Name_With, "with"}, {Name_Xor, "xor"},
    // from 300001057
    {Name_Compilation_Iso_Date, "compilation_iso_date"},
    {Name_Compilation_Date, "compilation_date"}, {Name_Compilation_Time, "compilation_time"},
    {Name_Divide, "divide"}, {Name_Enclosing_Entity, "enclosing_entity"},
    {Name_Exception_Information, "exception_information"},
    {Name_Exception_Message, "exception_message"}, {Name_Exception_Name, "exception_name"},
    {Name_File, "file"},
    {Name_Generic_Dispatching_Constructor, "generic_dispatching_constructor"},
    {Name_Import_Address, "import_address"}, {Name_Import_Largest_Value, "import_largest_value"},
    {Name_Import_Value, "import_value"}, {Name_Is_Negative, "is_negative"}, {Name_Line, "line"},
    {Name_Rotate_Left, "rotate_left"}, {Name_Rotate_Right, "rotate_right"},
    {Name_Shift_Left, "shift_left"}, {Name_Shift_Right, "shift_right"},
    {Name_Shift_Right_Arithmetic, "shift_right_arithmetic"},
    {Name_Source_Location, "source_location"},
    {Name_Unchecked_Conversion, "unchecked_conversion"},
    {Name_Unchecked_Deallocation, "unchecked_deallocation"}, {Name_To_Pointer, "to_pointer"},
    // from 300001081
    {Name_Free, "free"},
    // from 300001082
    {Name_Abstract, "abstract"}, {Name_Aliased, "aliased"}, {Name_Protected, "protected"},
    {Name_Until, "until"}, {Name_Requeue, "requeue"}, {Name_Tagged, "tagged"},
    // from 300001088
    {Name_Raise_Exception, "raise_exception"}, {Name_Active, "active"},
    {Name_Aggregate, "aggregate"}, {Name_Archive_Builder, "archive_builder"},
    {Name_Archive_Builder_Append_Option, "archive_builder_append_option"},
    {Name_Archive_Indexer, "archive_indexer"}, {Name_Archive_Suffix, "archive_suffix"},
    {Name_Artifacts, "artifacts"}, {Name_Artifacts_In_Exec_Dir, "artifacts_in_exec_dir"},
    {Name_Artifacts_In_Object_Dir, "artifacts_in_object_dir"}, {Name_Binder, "binder"},
    {Name_Body_Suffix, "body_suffix"}, {Name_Builder, "builder"}, {Name_Clean, "clean"},
    {Name_Compiler, "compiler"}, {Name_Compiler_Command, "compiler_command"},
    {Name_Config_Body_File_Name, "config_body_file_name"},
    {Name_Config_Body_File_Name_Index, "config_body_file_name_index"},
    {Name_Config_Body_File_Name_Pattern, "config_body_file_name_pattern"},
    {Name_Config_File_Switches, "config_file_switches"},
    {Name_Config_File_Unique, "config_file_unique"},
    {Name_Config_Spec_File_Name, "config_spec_file_name"},
    {Name_Config_Spec_File_Name_Index, "config_spec_file_name_index"},
    {Name_Config_Spec_File_Name_Pattern, "config_spec_file_name_pattern"},
    {Name_Configuration, "configuration"}, {Name_Cross_Reference, "cross_reference"},
    {Name_Default_Language, "default_language"}, {Name_Default_Switches, "default_switches"},
    {Name_Dependency_Driver, "dependency_driver"}, {Name_Dependency_Kind, "dependency_kind"},
    {Name_Dependency_Switches, "dependency_switches"}, {Name_Driver, "driver"},
    {Name_Excluded_Source_Dirs, "excluded_source_dirs"},
    {Name_Excluded_Source_Files, "excluded_source_files"},
    {Name_Excluded_Source_List_File, "excluded_source_list_file"}, {Name_Exec_Dir, "exec_dir"},
    {Name_Exec_Subdir, "exec_subdir"}, {Name_Excluded_Patterns, "excluded_patterns"},
    {Name_Executable, "executable"}, {Name_Executable_Suffix, "executable_suffix"},
    {Name_Extends, "extends"}, {Name_External_As_List, "external_as_list"},
    {Name_Externally_Built, "externally_built"}, {Name_Finder, "finder"},
    {Name_Global_Compilation_Switches, "global_compilation_switches"},
    {Name_Global_Configuration_Pragmas, "global_configuration_pragmas"},
    {Name_Global_Config_File, "global_config_file"}, {Name_Zorvls, "zorvls"},
    {Name_Zorvstub, "zorvstub"}, {Name_Wuj, "wuj"}, {Name_Ide, "ide"},
    {Name_Ignore_Source_Sub_Dirs, "ignore_source_sub_dirs"},
    {Name_Implementation, "implementation"},
    {Name_Implementation_Exceptions, "implementation_exceptions"},
    {Name_Implementation_Suffix, "implementation_suffix"},
    {Name_Included_Artifact_Patterns, "included_artifact_patterns"},
    {Name_Included_Patterns, "included_patterns"}, {Name_Include_Switches, "include_switches"},
    {Name_Include_Path, "include_path"}, {Name_Include_Path_File, "include_path_file"},
    {Name_Inherit_Source_Path, "inherit_source_path"}, {Name_Install, "install"},
    {Name_Install_Name, "install_name"}, {Name_Languages, "languages"},
    {Name_Language_Kind, "language_kind"},
    {Name_Leading_Library_Options, "leading_library_options"},
    {Name_Leading_Required_Switches, "leading_required_switches"},
    {Name_Leading_Switches, "leading_switches"}, {Name_Lib_Subdir, "lib_subdir"},
    {Name_Link_Lib_Subdir, "link_lib_subdir"}, {Name_Library, "library"},
    {Name_Library_Ali_Dir, "library_ali_dir"}, {Name_Library_Auto_Init, "library_auto_init"},
    {Name_Library_Auto_Init_Supported, "library_auto_init_supported"},
    {Name_Library_Builder, "library_builder"}, {Name_Library_Dir, "library_dir"},
    {Name_Library_Ruz, "library_ruz"},
    {Name_Library_Install_Name_Option, "library_install_name_option"},
    {Name_Library_Interface, "library_interface"}, {Name_Library_Kind, "library_kind"},
    {Name_Library_Name, "library_name"},
    {Name_Library_Major_Minor_Id_Supported, "library_major_minor_id_supported"},
    {Name_Library_Options, "library_options"},
    {Name_Library_Partial_Linker, "library_partial_linker"},
    {Name_Library_Reference_Symbol_File, "library_reference_symbol_file"},
    {Name_Library_Rpath_Options, "library_rpath_options"},
    {Name_Library_Standalone, "library_standalone"},
    {Name_Library_Encapsulated_Options, "library_encapsulated_options"},
    {Name_Library_Encapsulated_Supported, "library_encapsulated_supported"},
    {Name_Library_Src_Dir, "library_src_dir"}, {Name_Library_Support, "library_support"},
    {Name_Library_Symbol_File, "library_symbol_file"},
    {Name_Library_Symbol_Policy, "library_symbol_policy"},
    {Name_Library_Version, "library_version"},
    {Name_Library_Version_Switches, "library_version_switches"}, {Name_Linker, "linker"},
    {Name_Linker_Executable_Option, "linker_executable_option"},
    {Name_Linker_Lib_Dir_Option, "linker_lib_dir_option"},
    {Name_Linker_Lib_Name_Option, "linker_lib_name_option"},
    {Name_Local_Config_File, "local_config_file"},
    {Name_Local_Configuration_Pragmas, "local_configuration_pragmas"},
    {Name_Locally_Removed_Files, "locally_removed_files"},
    {Name_Map_File_Option, "map_file_option"},
    {Name_Mapping_File_Switches, "mapping_file_switches"},
    {Name_Mapping_Spec_Suffix, "mapping_spec_suffix"},
    {Name_Mapping_Body_Suffix, "mapping_body_suffix"},
    {Name_Max_Command_Line_Length, "max_command_line_length"}, {Name_Metrics, "metrics"},
    {Name_Multi_Unit_Object_Separator, "multi_unit_object_separator"},
    {Name_Multi_Unit_Switches, "multi_unit_switches"}, {Name_Naming, "naming"},
    {Name_None, "none"}, {Name_Object_Artifact_Extensions, "object_artifact_extensions"},
    {Name_Object_File_Suffix, "object_file_suffix"},
    {Name_Object_File_Switches, "object_file_switches"},
    {Name_Object_Generated, "object_generated"}, {Name_Object_List, "object_list"},
    {Name_Object_Path_Switches, "object_path_switches"}, {Name_Objects_Linked, "objects_linked"},
    {Name_Objects_Path, "objects_path"}, {Name_Objects_Path_File, "objects_path_file"},
    {Name_Object_Dir, "object_dir"}, {Name_Option_List, "option_list"},
    {Name_Path_Syntax, "path_syntax"}, {Name_Pic_Option, "pic_option"},
    {Name_Pretty_Printer, "pretty_printer"}, {Name_Prefix, "prefix"}, {Name_Project, "project"},
    {Name_Project_Dir, "project_dir"}, {Name_Project_Files, "project_files"},
    {Name_Project_Path, "project_path"}, {Name_Project_Subdir, "project_subdir"},
    {Name_Remote, "remote"}, {Name_Response_File_Format, "response_file_format"},
    {Name_Response_File_Switches, "response_file_switches"}, {Name_Root_Dir, "root_dir"},
    {Name_Roots, "roots"}, {Name_Required_Switches, "required_switches"},
    {Name_Run_Path_Option, "run_path_option"}, {Name_Run_Path_Origin, "run_path_origin"},
    {Name_Separate_Run_Path_Options, "separate_run_path_options"},
    {Name_Shared_Library_Minimum_Switches, "shared_library_minimum_switches"},
    {Name_Shared_Library_Prefix, "shared_library_prefix"},
    {Name_Shared_Library_Suffix, "shared_library_suffix"},
    {Name_Separate_Suffix, "separate_suffix"},
    {Name_Source_Artifact_Extensions, "source_artifact_extensions"},
    {Name_Source_Dirs, "source_dirs"}, {Name_Source_File_Switches, "source_file_switches"},
    {Name_Source_Files, "source_files"}, {Name_Source_List_File, "source_list_file"},
    {Name_Sources_Subdir, "sources_subdir"}, {Name_Spec, "spec"},
    {Name_Spec_Suffix, "spec_suffix"}, {Name_Specification, "specification"},
    {Name_Specification_Exceptions, "specification_exceptions"},
    {Name_Specification_Suffix, "specification_suffix"}, {Name_Stack, "stack"},
    {Name_Switches, "switches"}, {Name_Symbolic_Link_Supported, "symbolic_link_supported"},
    {Name_Synchronize, "synchronize"}, {Name_Toolchain_Description, "toolchain_description"},
    {Name_Toolchain_Version, "toolchain_version"},
    {Name_Trailing_Required_Switches, "trailing_required_switches"},
    {Name_Trailing_Switches, "trailing_switches"},
    {Name_Runtime_Library_Dir, "runtime_library_dir"},
    {Name_Runtime_Source_Dir, "runtime_source_dir"}, {Name_Unaligned_Valid, "unaligned_valid"},
    {Name_Suspension_Object, "suspension_object"},
    {Name_Synchronous_Task_Control, "synchronous_task_control"}, {Name_Cursor, "cursor"},
    {Name_Element, "element"}, {Name_Element_Type, "element_type"},
    {Name_Has_Element, "has_element"}, {Name_No_Element, "no_element"},
    {Name_Forward_Iterator, "forward_iterator"},
    {Name_Reversible_Iterator, "reversible_iterator"}, {Name_Previous, "previous"},
    {Name_Pseudo_Reference, "pseudo_reference"},
    {Name_Reference_Control_Type, "reference_control_type"},
    {Name_Get_Element_Access, "get_element_access"},
    // from 300001268
    {Name_Interface, "interface"}, {Name_Overriding, "overriding"},
    {Name_Synchronized, "synchronized"},
    // from 300001271
    {Name_Some, "some"},
};

// Gives each test a name table that holds the predefined names and nothing that an earlier test
// entered. This matters because several tests add names of their own, and one leaves the table
// without the predefined names.
class SnamesTest : public testing::Test {
protected:
  // GoogleTest calls this before each test of the fixture, so the two steps run again for every
  // test and no test needs to clean up the name table behind itself.
  void SetUp() override {
    // Must come before Initialize, which refuses a table that already holds other names. From the
    // second test on, the table is still filled from the test before.
    Namet::Reinitialize();
    // Enters the predefined names. Lookups by spelling in the tests rely on it; the constants such
    // as Name_Abort have their values without it.
    Initialize();
  }
};

} // namespace

// Walks the table once and checks three things for each row: that the constant has the expected
// number, that looking up the spelling gives that number, and that the number gives back the
// spelling. Together they show that constants, table order and texts agree, in both directions.
TEST_F(SnamesTest, EveryPredefinedNameHasItsFixedId) {
  // Counts the rows before any is compared. With one row too few, each later row would be compared
  // with the id of its neighbour and the test would report hundreds of errors, so a wrong count
  // ends the test here.
  ASSERT_EQ(std::size(All_Names), 1014u);
  // Initialize must stop exactly at the last predefined name. 1014 names beginning at 300000258
  // end at 300000258 + 1013 = 300001271, the id of "some", which is the last row.
  EXPECT_EQ(Namet::Name_Entries.Last(), Last_Predefined_Name);
  // The id of "_parent", the first row. It is written as a number instead of Name_uParent, since
  // starting from the constant would let a shift of all names by the same amount go unnoticed.
  Name_Id Expected = 300'000'258;
  for (const Predefined &P : All_Names) {
    // Adds the spelling to the message of each failed check in this pass. The checks do not stop
    // the loop, so without it a report would show two numbers and not say which name they belong
    // to.
    SCOPED_TRACE(P.Spelling);
    // Compares the constant with the running number and does not touch the name table. If this
    // fails while the next check passes, the constant is wrong and the entered name is right.
    EXPECT_EQ(P.Id, Expected);
    // Looks the text up. A text that is missing from the table would be entered as a new name with
    // an id past the last predefined one, so the comparison would fail, and the check after the
    // loop would see the table grown.
    EXPECT_EQ(Namet::Name_Find(P.Spelling), Expected);
    // Goes the other way, from number to text. It is given Expected and not P.Id, so a wrong
    // constant does not hide whether the entry itself is right.
    EXPECT_EQ(Namet::Get_Name_String(Expected), P.Spelling);
    // Moves on for each row, even after a failed check, which keeps the numbers tied to the
    // position in the table.
    ++Expected;
  }
  // The same check as before the loop, now for another reason: 1014 lookups must not have added
  // anything. If the end has moved, at least one spelling was unknown to Initialize.
  EXPECT_EQ(Namet::Name_Entries.Last(), Last_Predefined_Name);
}

// Checks the first name of each group against a number written out here, without going through the
// long table. The groups follow one another without gaps, so the difference between two starts is
// the size of the first: 300000322 - 300000258 gives 64 names before "decimal_io". When a name is
// added to a group, the starts of all later groups move by one and have to be changed here too.
TEST_F(SnamesTest, GroupsStartAtTheirIds) {
  // Local to this test, since it pairs a number with a text and needs no constant. It differs from
  // Predefined in that the id is typed in by hand.
  struct Group {
    // The id at which the group starts. The group ends one before the start of the next entry, and
    // the last group consists of "some" alone.
    Name_Id First;
    // The text of the first name in the group, which is looked up in the filled table.
    const char *Spelling;
  } Groups[] = {
      {300000258, "_parent"},
      {300000322, "decimal_io"},
      {300000328, "dim_symbol"},
      {300000371, "no_dsa"},
      {300000374, "addr"},
      {300000397, "Oabs"},
      {300000416, "ada_83"},
      {300000497, "abort_defer"},
      {300000641, "ada"},
      {300000651, "asm"},
      {300000657, "allow"},
      {300000789, "abort_signal"},
      {300000929, "adjacent"},
      {300000953, "output"},
      {300000956, "elab_body"},
      {300000961, "base"},
      {300000964, "cpu"},
      {300000968, "ceiling_locking"},
      {300000971, "fifo_queuing"},
      {300000973, "edf_across_priorities"},
      {300000977, "concurrent"},
      {300000979, "access_check"},
      {300000999, "abort"},
      {300001057, "compilation_iso_date"},
      {300001081, "free"},
      {300001082, "abstract"},
      {300001088, "raise_exception"},
      {300001268, "interface"},
      {300001271, "some"}
  };
  // Looks up each first name and prints its spelling on failure. The first entry that fails points
  // to the group before it as the place where a name was added or lost, as the starts after it are
  // shifted by the same amount.
  for (const Group &G : Groups)
    EXPECT_EQ(Namet::Name_Find(G.Spelling), G.First) << G.Spelling;
  // The next three lines repeat a few numbers for the constants, at the start, in the middle and
  // at the end of the table. The loop above does not cover this, as it finds ids by spelling.
  EXPECT_EQ(Name_uParent, 300'000'258);
  EXPECT_EQ(Name_Abort, 300'000'999);
  // The highest predefined id. A name that is entered after Initialize gets a number above it.
  EXPECT_EQ(Name_Some, 300'001'271);
  // Ties the end of the operator group to its last name. The group runs from 300000397 to
  // 300000415, which makes 19 operators, and "ada_83" follows at 300000416.
  EXPECT_EQ(Name_Op_Expon, Last_Operator_Name);
  // Names of one character lie below the predefined names and are not in the long table, so they
  // are checked here. Name_A and Name_Z are 25 apart, which leaves room for the 26 letters of the
  // alphabet in a row.
  EXPECT_EQ(Name_A, 300'000'099);
  EXPECT_EQ(Name_Z, 300'000'124);
  // The capital letters form a second run. 300000099 - 300000067 = 32 is also the distance between
  // small and capital letters in ASCII, so the ids follow the character codes.
  EXPECT_EQ(Name_UA, 300'000'067);
  EXPECT_EQ(Name_UZ, 300'000'092);
  // The lookup does not fold case: "A" gives the id of the capital letter, 300000067, and not
  // Name_A at 300000099.
  EXPECT_EQ(Namet::Name_Find("A"), Name_UA);
}

// The constants are fixed numbers, so Initialize must find the table in the state in which the
// first name it enters gets the first predefined id. One name entered earlier would push all of
// them up by one, and each constant would then stand for the text of its neighbour. The call has
// to fail loudly instead.
TEST_F(SnamesTest, InitializeNeedsAFreshTable) {
  // SetUp has already entered the predefined names. They are removed again, so that the one name
  // entered next is the single difference from a fresh table and must be what makes Initialize
  // throw.
  Namet::Reinitialize();
  // Entered for its effect on the table; the id it returns is not needed.
  Namet::Name_Find("entered_first");
  // The failure is an exception that a caller can catch, not an abort of the process. The table is
  // left without its predefined names here, which the SetUp of the next test repairs.
  EXPECT_THROW(Initialize(), Types::Assert_Failure);
}

TEST_F(SnamesTest, PragmaAndAttributeIdentifiers) {
  EXPECT_EQ(Get_Pragma_Id(Name_Priority), Pragma_Priority);
  // The identifiers are compared with plain numbers as well as with each other. Without this a
  // shift of the enumeration would pass, as long as function and constant moved together.
  EXPECT_EQ(Pragma_Priority, 232);
  // The lower end of the direct range: 300000416 - 300000416 = 0.
  EXPECT_EQ(Get_Pragma_Id(Name_Ada_83), Pragma_Ada_83);
  EXPECT_EQ(Pragma_Ada_83, 0);
  // The upper end of the direct range: 300000640 - 300000416 = 224. The name after it, "ada",
  // belongs to the conventions.
  EXPECT_EQ(Get_Pragma_Id(Name_Weak_External), Pragma_Weak_External);
  EXPECT_EQ(Pragma_Weak_External, 224);
  // Name_Cpu is 300000964, so it is no member of the direct range. Its identifier 225 is the first
  // one behind the range, which shows that the separately handled names begin without a gap.
  EXPECT_EQ(Get_Pragma_Id(Name_Cpu), Pragma_CPU);
  EXPECT_EQ(Pragma_CPU, 225);
  EXPECT_EQ(Get_Pragma_Id(Name_Storage_Unit), Pragma_Storage_Unit);
  EXPECT_EQ(Pragma_Storage_Unit, 235);
  EXPECT_EQ(Get_Pragma_Id(Name_Abort), Unknown_Pragma);
  EXPECT_EQ(Unknown_Pragma, 236);

  // The lower end of the attribute range: 300000789 - 300000789 = 0.
  EXPECT_EQ(Get_Attribute_Id(Name_Abort_Signal), Attribute_Abort_Signal);
  EXPECT_EQ(Attribute_Abort_Signal, 0);
  // "stub_type" is the last name before the internal attributes: 300000963 - 300000789 = 174.
  EXPECT_EQ(Get_Attribute_Id(Name_Stub_Type), Attribute_Stub_Type);
  EXPECT_EQ(Attribute_Stub_Type, 174);
  // The internal attributes continue the same count: 300000967 - 300000789 = 178, the last of the
  // four names in their group.
  EXPECT_EQ(Get_Attribute_Id(Name_Secondary_Stack_Size), Attribute_Secondary_Stack_Size);
  EXPECT_EQ(Attribute_Secondary_Stack_Size, 178);
  EXPECT_EQ(Get_Attribute_Id(Name_Cpu), Attribute_CPU);

  EXPECT_TRUE(Is_Pragma_Name(Name_Interface));
  EXPECT_TRUE(Is_Pragma_Name(Name_Warnings));
  // Agrees with the lookup above, which gave Unknown_Pragma for the same name.
  EXPECT_FALSE(Is_Pragma_Name(Name_Abort));
  EXPECT_TRUE(Is_Configuration_Pragma_Name(Name_Wide_Character_Encoding));
  // "fast_math" stands among the attributes, outside the configuration range, and has to be
  // accepted by a separate test.
  EXPECT_TRUE(Is_Configuration_Pragma_Name(Name_Fast_Math));
  EXPECT_FALSE(Is_Configuration_Pragma_Name(Name_Abort_Defer));

  // The name lies in the attribute range, at 300000958, but counts as an attribute only while
  // Opt::Sarv_Mode is set. This first check needs the flag in its false state, which is why the
  // flag is cleared again further down.
  EXPECT_FALSE(Is_Attribute_Name(Name_Elab_Subp_Body));
  // The flag is a global that other tests share. It is set for the one check that follows.
  Opt::Sarv_Mode = true;
  EXPECT_TRUE(Is_Attribute_Name(Name_Elab_Subp_Body));
  // A failed EXPECT does not leave the function, so this line is reached whether or not the check
  // above it holds.
  Opt::Sarv_Mode = false;
  // An ordinary attribute, accepted without the flag, as a contrast to the name checked before.
  EXPECT_TRUE(Is_Attribute_Name(Name_Range));
  EXPECT_FALSE(Is_Attribute_Name(Name_Cpu)); // an internal attribute
  // Internal attributes have a predicate of their own. They are excluded from Is_Attribute_Name
  // although Get_Attribute_Id gives them an identifier, so code that wants both kinds has to ask
  // both predicates.
  EXPECT_TRUE(Is_Internal_Attribute_Name(Name_Cpu));
  // This check and the next three each take a name from one of the smaller attribute groups. Type
  // attributes run from 300000961 to 300000963, and "class" is the middle one.
  EXPECT_TRUE(Is_Type_Attribute_Name(Name_Class));
  // The last of the entity attributes, which run from 300000956 to 300000960. The type attributes
  // start right after it, so an upper limit set one too low would fail here.
  EXPECT_TRUE(Is_Entity_Attribute_Name(Name_Storage_Pool));
  // The last of the function attributes, at 300000952. The group starts at 300000929 and has 24
  // names.
  EXPECT_TRUE(Is_Function_Attribute_Name(Name_Wide_Wide_Value));
  // The last of the procedure attributes, at 300000955, after "output" at 300000953 and "read" at
  // 300000954.
  EXPECT_TRUE(Is_Procedure_Attribute_Name(Name_Write));
  // Name_Op_Add is 300000410, inside the operator group of 300000397 to 300000415.
  EXPECT_TRUE(Is_Operator_Symbol_Name(Name_Op_Add));
  // Name_Abs is the reserved word "abs" at 300001000 and not the operator symbol "Oabs" at
  // 300000397. The two are separate entries, and code that has one of them must not take it for
  // the other.
  EXPECT_FALSE(Is_Operator_Symbol_Name(Name_Abs));
}

// Covers the names with a small fixed meaning: conventions and the various policies. Conventions
// are the harder part, because several names may lead to one convention, because new names can be
// added while the program runs, and because the way back from a convention to a name has to settle
// on one of them.
TEST_F(SnamesTest, ConventionsAndPolicies) {
  // "win32" is another name for the stdcall convention. It is looked up by its text here, so the
  // check also shows that a name found in the table works as well as a constant does.
  EXPECT_EQ(Get_Convention_Id(Namet::Name_Find("win32")), Convention_Stdcall);
  // Name_C has no row in the long table above and lies outside the convention names that start at
  // 300000641, so it needs handling of its own.
  EXPECT_EQ(Get_Convention_Id(Name_C), Convention_C);
  // A second name for the C convention. Together with the line before it shows that the mapping
  // joins several names to one identifier and cannot simply be turned round.
  EXPECT_EQ(Get_Convention_Id(Name_Default), Convention_C);
  // An ordinary convention name from the group that starts at 300000641, where name and identifier
  // belong together one to one in spelling.
  EXPECT_EQ(Get_Convention_Id(Name_Cobol), Convention_COBOL);
  // "asm" is a short form; the main name "assembler" stands in the group before it, at 300000644.
  EXPECT_EQ(Get_Convention_Id(Name_Asm), Convention_Assembler);
  // A name that is no convention causes an exception and not a special result. A caller that is
  // not sure of its name has to ask Is_Convention_Name first.
  EXPECT_THROW(Get_Convention_Id(Name_Abort), Types::Program_Error);
  // The other names, from 300000651 to 300000656, are accepted just like the main ones.
  // "c_plus_plus" is one of them, at 300000654.
  EXPECT_TRUE(Is_Convention_Name(Name_C_Plus_Plus));
  // The last of the main convention names, at 300000650, right before the group with the other
  // names.
  EXPECT_TRUE(Is_Convention_Name(Name_Stubbed));
  EXPECT_FALSE(Is_Convention_Name(Name_Abort));
  // The text is not predefined, so the lookup enters it and gives it an id above 300001271. No
  // range test on the predefined names can cover such an id.
  Name_Id Mine = Namet::Name_Find("my_convention");
  // Has to be asked before the name is recorded. It shows that the success below comes from the
  // recording and not from the name as such.
  EXPECT_FALSE(Is_Convention_Name(Mine));
  // Adds a name for an existing convention at run time. The convention itself must already exist;
  // what is new is the name that leads to it.
  Record_Convention_Identifier(Mine, Convention_Fortran);
  // The recorded name now gives its convention where an unrecorded one would make this function
  // throw, as the check on Name_Abort shows. Predefined names and recorded names go through the
  // same function.
  EXPECT_EQ(Get_Convention_Id(Mine), Convention_Fortran);

  // The way back gives one name for each convention. Both Name_C and Name_Default lead to
  // Convention_C, and the answer is Name_C.
  EXPECT_EQ(Get_Convention_Name(Convention_C), Name_C);
  // This convention takes its name from a reserved word, at 300001016, and not from the group of
  // convention names.
  EXPECT_EQ(Get_Convention_Name(Convention_Entry), Name_Entry);
  // Another reserved word, this time from the group that starts at 300001082.
  EXPECT_EQ(Get_Convention_Name(Convention_Protected), Name_Protected);
  // One of the names within the convention group itself, at 300000642, right after "ada".
  EXPECT_EQ(Get_Convention_Name(Convention_Ada_Pass_By_Copy), Name_Ada_Pass_By_Copy);

  // Each policy has a small group of names of its own. The locking policies start at 300000968
  // with this one.
  EXPECT_EQ(Get_Locking_Policy_Id(Name_Ceiling_Locking), Locking_Policy_Ceiling_Locking);
  // The second locking policy, one after the first. Checking two neighbours shows that the result
  // follows the name and is not the same for the whole group.
  EXPECT_EQ(Get_Locking_Policy_Id(Name_Inheritance_Locking), Locking_Policy_Inheritance_Locking);
  // "priority_queuing" is the second and last queuing policy, at 300000972.
  EXPECT_EQ(Get_Queuing_Policy_Id(Name_Priority_Queuing), Queuing_Policy_Priority_Queuing);
  // The second of the four dispatching policies, which run from 300000973 to 300000976.
  EXPECT_EQ(Get_Task_Dispatching_Policy_Id(Name_Fifo_Within_Priorities),
            Task_Dispatching_FIFO_Within_Priorities);
  // The third and last locking policy, at 300000970. The queuing policies follow directly, so this
  // checks the upper limit.
  EXPECT_TRUE(Is_Locking_Policy_Name(Name_Concurrent_Readers_Locking));
  // The first queuing policy, at 300000971, which holds the lower limit right behind the locking
  // policies.
  EXPECT_TRUE(Is_Queuing_Policy_Name(Name_Fifo_Queuing));
  // The first dispatching policy, at 300000973, right behind the queuing policies.
  EXPECT_TRUE(Is_Task_Dispatching_Policy_Name(Name_Edf_Across_Priorities));
  // The last of the two partition elaboration policies, at 300000978. The check names follow at
  // 300000979.
  EXPECT_TRUE(Is_Partition_Elaboration_Policy_Name(Name_Sequential));
  // Belongs to another policy group, which ends before this one starts at 300000977. Being some
  // policy is not enough; the predicate must tell the groups apart.
  EXPECT_FALSE(Is_Partition_Elaboration_Policy_Name(Name_Fifo_Queuing));
}

// Whether a name is a keyword depends on two things: a mark in the name table and the Ada version
// in force. The test marks one or two names from different groups of reserved words and then moves
// the version through 95, 83 and 2012. The words come in by version: "abort" is in the oldest
// group, "tagged" arrives with Ada 95, "interface" and "overriding" with Ada 2005, and "some" with
// Ada 2012.
TEST_F(SnamesTest, KeywordsDependOnTheAdaVersion) {
  // SetUp does no marking, so the test does it itself. Without these marks the checks that expect
  // true would fail for a reason that has nothing to do with the version.
  for (Name_Id N : {Name_Interface, Name_Overriding, Name_Tagged, Name_Some, Name_Abort})
    Namet::Set_Name_Table_Byte(N, 1);
  // The name is left out of the loop above, and the default version is still in force here, so the
  // answer comes from the missing mark and not from a version that is too old.
  EXPECT_FALSE(Is_Keyword_Name(Name_Project)); // not marked

  using Opt::Ada_Version_Type;
  // Set explicitly, as the start value is Ada_2012 and would let all five marked names through.
  Opt::Ada_Version = Ada_Version_Type::Ada_95;
  // Marked, but reserved since Ada 2005, so it is an ordinary identifier in an Ada 95 program. The
  // mark alone must not decide.
  EXPECT_FALSE(Is_Keyword_Name(Name_Interface));
  EXPECT_FALSE(Is_Keyword_Name(Name_Overriding));
  // This debug flag makes "overriding" a keyword before its own version. The version stays at
  // Ada_95, so the flag is the one thing that changes between the two checks on this name.
  Debug::Debug_Flag_Dot_DD = true;
  EXPECT_TRUE(Is_Keyword_Name(Name_Overriding));
  // Cleared at once, because the flag is global and would otherwise stay set for the checks and
  // tests that follow.
  Debug::Debug_Flag_Dot_DD = false;
  // The newest group that Ada 95 accepts. With "interface" refused under the same version, this
  // shows on which side of the limit each group falls.
  EXPECT_TRUE(Is_Keyword_Name(Name_Tagged));
  // Two versions too new for Ada 95, as "some" came with Ada 2012.
  EXPECT_FALSE(Is_Keyword_Name(Name_Some));
  // Goes back to the oldest version, which must shut out the words that came with Ada 95 as well.
  Opt::Ada_Version = Ada_Version_Type::Ada_83;
  EXPECT_FALSE(Is_Keyword_Name(Name_Tagged));
  // Part of the oldest group, which starts at 300000999 with this very name. It stays a keyword
  // under Ada 83, so the version takes away the later groups and not all of the marked names.
  EXPECT_TRUE(Is_Keyword_Name(Name_Abort));
  // Does two jobs: it is the version in which all marked words count, and it is the start value of
  // the global, so later tests find it unchanged.
  Opt::Ada_Version = Ada_Version_Type::Ada_2012;
  // The newest word, in a group of its own at the end of the table.
  EXPECT_TRUE(Is_Keyword_Name(Name_Some));
  // Refused under Ada 95 and accepted now with the same mark in the table, so a change of version
  // takes effect without marking the names again.
  EXPECT_TRUE(Is_Keyword_Name(Name_Interface));
}
