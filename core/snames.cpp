#include "core/snames.hpp"

#include "core/debug.hpp"
#include "core/opt.hpp"

namespace Snames {

const char *const Preset_Names =
    "_parent#_tag#off#space#time#default_value#default_component_value#"
    "dimension#dimension_system#disable_controlled#dynamic_predicate#"
    "static_predicate#synchronization#unimplemented#_abort_signal#_alignment#"
    "_assign#_atcb#_chain#_controller#_cpu#_dispatching_domain#_entry_bodies#"
    "_expunge#_finalizer#_idepth#_init#_invariant#_master#_object#_post#"
    "_postconditions#_pre#_priority#_process_atsd#_relative_deadline#_result#"
    "_secondary_stack#_secondary_stack_size#_service#_size#_stack#_tags#_task#"
    "_task_id#_task_info#_task_name#_trace_sp#_type_invariant#"
    "_disp_asynchronous_select#_disp_conditional_select#_disp_get_prim_op_kind#"
    "_disp_get_task_id#_disp_requeue#_disp_timed_select#initialize#adjust#"
    "finalize#finalize_address#next#prev#allocate#deallocate#dereference#"
    "decimal_io#enumeration_io#fixed_io#float_io#integer_io#modular_io#"
    "dim_symbol#item#put_dim_of#sqrt#symbol#unit_symbol#const#error#false#go#"
    "put#put_line#to#defined#exception_traces#finalization#interfaces#"
    "most_recent_exception#standard#system#text_io#wide_text_io#"
    "wide_wide_text_io#abort_task#bounded_io#c_streams#complex_io#directories#"
    "direct_io#dispatching#editing#edf#reset_standard_files#sequential_io#"
    "streams#suspend_until_true#suspend_until_true_and_set_deadline#"
    "synchronous_barriers#task_identification#text_streams#unbounded_io#"
    "wait_for_release#yield#no_dsa#fenwo_dsa#vexo_dsa#addr#async#"
    "get_active_partition_id#get_rci_package_receiver#get_rci_package_ref#"
    "origin#params#partition#partition_interface#ras#_call#rci_name#receiver#"
    "rpc#subp_id#operation#argument#arg_modes#handler#target#req#obj_typecode#"
    "stub#Oabs#Oand#Omod#Onot#Oor#Orem#Oxor#Oeq#One#Olt#Ole#Ogt#Oge#Oadd#"
    "Osubtract#Oconcat#Omultiply#Odivide#Oexpon#ada_83#ada_95#ada_05#ada_2005#"
    "ada_12#ada_2012#allow_integer_address#annotate#assertion_policy#assume#"
    "assume_no_invalid_values#attribute_definition#c_pass_by_copy#"
    "check_float_overflow#check_name#check_policy#compile_time_error#"
    "compile_time_warning#compiler_unit#compiler_unit_warning#"
    "component_alignment#convention_identifier#debug_policy#detect_blocking#"
    "default_storage_pool#disable_atomic_synchronization#discard_names#"
    "elaboration_checks#eliminate#enable_atomic_synchronization#extend_system#"
    "extensions_allowed#external_name_casing#favor_top_level#ignore_pragma#"
    "implicit_packing#initialize_scalars#interrupt_state#license#locking_policy#"
    "loop_optimize#no_run_time#no_strict_aliasing#no_tagged_streams#"
    "normalize_scalars#optimize_alignment#overflow_mode#overriding_renamings#"
    "partition_elaboration_policy#persistent_bss#polling#"
    "prefix_exception_messages#priority_specific_dispatching#profile#"
    "profile_warnings#propagate_exceptions#queuing_policy#rational#ravenscar#"
    "rename_pragma#restricted_run_time#restrictions#restriction_warnings#"
    "reviewable#short_circuit_and_or#short_descriptors#source_file_name#"
    "source_file_name_project#spark_mode#style_checks#suppress#"
    "suppress_exception_locations#task_dispatching_policy#"
    "unevaluated_use_of_old#universal_data#unsuppress#use_vads_size#"
    "validity_checks#warning_as_error#warnings#wide_character_encoding#"
    "abort_defer#abstract_state#all_calls_remote#assert#assert_and_cut#"
    "async_readers#async_writers#asynchronous#atomic#atomic_components#"
    "attach_handler#check#comment#common_object#complete_representation#"
    "complex_representation#constant_after_elaboration#contract_cases#"
    "controlled#convention#cpp_class#cpp_constructor#cpp_virtual#cpp_vtable#"
    "debug#default_initial_condition#depends#effective_reads#effective_writes#"
    "elaborate#elaborate_all#elaborate_body#export#export_function#"
    "export_object#export_procedure#export_value#export_valued_procedure#"
    "extensions_visible#external#finalize_storage_only#ghost#global#ident#"
    "implementation_defined#implemented#import#import_function#import_object#"
    "import_procedure#import_valued_procedure#independent#"
    "independent_components#initial_condition#initializes#inline#inline_always#"
    "inline_generic#inspection_point#interface_name#interrupt_handler#invariant#"
    "keep_names#link_with#linker_alias#linker_constructor#linker_destructor#"
    "linker_options#linker_section#list#loop_invariant#loop_variant#"
    "machine_attribute#main#main_storage#max_queue_length#memory_size#no_body#"
    "no_elaboration_code_all#no_inline#no_return#obsolescent#optimize#ordered#"
    "pack#page#part_of#passive#post#postcondition#post_class#pre#precondition#"
    "predicate#predicate_failure#preelaborable_initialization#preelaborate#"
    "pre_class#provide_shift_operators#psect_object#pure#pure_function#"
    "refined_depends#refined_global#refined_post#refined_state#"
    "relative_deadline#remote_access_type#remote_call_interface#remote_types#"
    "share_generic#shared#shared_passive#simple_storage_pool_type#"
    "source_reference#static_elaboration_desired#stream_convert#subtitle#"
    "suppress_all#suppress_debug_info#suppress_initialization#system_name#"
    "test_case#task_info#task_name#task_storage#thread_local_storage#time_slice#"
    "title#type_invariant#type_invariant_class#unchecked_union#"
    "unimplemented_unit#universal_aliasing#unmodified#unreferenced#"
    "unreferenced_objects#unreserve_all_interrupts#unused#volatile#"
    "volatile_components#volatile_full_access#volatile_function#weak_external#"
    "ada#ada_pass_by_copy#ada_pass_by_reference#assembler#cobol#cpp#fortran#"
    "intrinsic#stdcall#stubbed#asm#assembly#default#c_plus_plus#dll#win32#allow#"
    "amount#as_is#attr_long_float#assertion#assertions#attribute_name#"
    "body_file_name#boolean_entry_barriers#by_any#by_entry#"
    "by_protected_procedure#casing#check_all#code#component#component_size_4#"
    "copy#d_float#decreases#disable#dot_replacement#dynamic#eliminated#ensures#"
    "entity#entry_count#external_name#first_optional_parameter#force#form#"
    "g_float#ruz#general#zorv#zorv_extended_ravenscar#zorvprove#tanril#"
    "high_order_first#ieee_float#ignore#in_out#increases#info#internal#ivdep#"
    "link_name#low_order_first#lowercase#max_entry_queue_depth#"
    "max_entry_queue_length#max_size#mechanism#message#minimized#mixedcase#mode#"
    "modified_tanril#name#nca#new_name#no#no_access_parameter_allocators#"
    "no_coextensions#no_dependence#no_dynamic_attachment#no_dynamic_interrupts#"
    "no_elaboration_code#no_implementation_extensions#no_obsolescent_features#"
    "no_requeue#no_requeue_statements#no_specification_of_aspect#"
    "no_standard_allocators_after_elaboration#no_task_attributes#"
    "no_task_attributes_package#no_use_of_attribute#no_use_of_entity#"
    "no_use_of_pragma#no_unroll#no_vector#nominal#non_volatile#on#optional#"
    "policy#parameter_types#proof_in#reason#reference#renamed#requires#"
    "restricted#result_mechanism#result_type#robustness#runtime#sb#section#"
    "semaphore#simple_barriers#spark#spark_05#spec_file_name#state#"
    "statement_assertions#static#stack_size#strict#subunit_file_name#suppressed#"
    "suppressible#synchronous#task_stack_size_default#task_type#"
    "time_slicing_enabled#top_guard#uba#ubs#ubsb#unit_name#unknown#unrestricted#"
    "unroll#uppercase#user#variant#vax_float#vector#vtable_ptr#warn#"
    "working_storage#abort_signal#access#address#address_size#aft#alignment#"
    "asm_input#asm_output#atomic_always_lock_free#bit#bit_order#bit_position#"
    "body_version#callable#caller#code_address#compiler_version#component_size#"
    "compose#constant_indexing#constrained#count#default_bit_order#"
    "default_scalar_storage_order#default_iterator#definite#delta#denorm#deref#"
    "descriptor_size#digits#elaborated#emax#enabled#enum_rep#enum_val#epsilon#"
    "exponent#external_tag#fast_math#finalization_size#first#first_bit#"
    "first_valid#fixed_value#fore#has_access_values#has_discriminants#"
    "has_same_storage#has_tagged_values#identity#img#implicit_dereference#"
    "integer_value#invalid_value#iterator_element#iterable#large#last#last_bit#"
    "last_valid#leading_part#length#library_level#lock_free#loop_entry#"
    "machine_emax#machine_emin#machine_mantissa#machine_overflows#machine_radix#"
    "machine_rounding#machine_rounds#machine_size#mantissa#"
    "max_alignment_for_allocation#max_size_in_storage_elements#"
    "maximum_alignment#mechanism_code#mod#model_emin#model_epsilon#"
    "model_mantissa#model_small#modulus#null_parameter#object_size#old#"
    "overlaps_storage#partition_id#passed_by_reference#pool_address#pos#"
    "position#priority#range#range_length#ref#restriction_set#result#round#"
    "safe_emax#safe_first#safe_large#safe_last#safe_small#scalar_storage_order#"
    "scale#scaling#signed_zeros#size#small#storage_size#storage_unit#"
    "stream_size#system_allocator_alignment#tag#target_name#terminated#"
    "to_address#type_class#type_key#unbiased_rounding#unchecked_access#"
    "unconstrained_array#universal_literal_string#unrestricted_access#update#"
    "vads_size#val#valid#valid_scalars#value_size#variable_indexing#version#"
    "wchar_t_size#wide_wide_width#wide_width#width#word_size#adjacent#ceiling#"
    "copy_sign#floor#fraction#from_any#image#input#machine#max#min#model#pred#"
    "remainder#rounding#succ#to_any#truncation#typecode#value#wide_image#"
    "wide_wide_image#wide_value#wide_wide_value#output#read#write#elab_body#"
    "elab_spec#elab_subp_body#simple_storage_pool#storage_pool#base#class#"
    "stub_type#cpu#dispatching_domain#interrupt_priority#secondary_stack_size#"
    "ceiling_locking#inheritance_locking#concurrent_readers_locking#"
    "fifo_queuing#priority_queuing#edf_across_priorities#fifo_within_priorities#"
    "non_preemptive_fifo_within_priorities#round_robin_within_priorities#"
    "concurrent#sequential#access_check#accessibility_check#alignment_check#"
    "allocation_check#atomic_synchronization#discriminant_check#division_check#"
    "duplicated_tag_check#elaboration_check#index_check#length_check#"
    "overflow_check#predicate_check#range_check#storage_check#tag_check#"
    "validity_check#container_checks#tampering_check#all_checks#abort#abs#"
    "accept#and#all#array#at#begin#body#case#constant#declare#delay#do#else#"
    "elsif#end#entry#exception#exit#for#function#generic#goto#if#in#is#limited#"
    "loop#new#not#null#of#or#others#out#package#pragma#private#procedure#raise#"
    "record#rem#renames#return#reverse#select#separate#subtype#task#terminate#"
    "then#type#use#when#while#with#xor#compilation_iso_date#compilation_date#"
    "compilation_time#divide#enclosing_entity#exception_information#"
    "exception_message#exception_name#file#generic_dispatching_constructor#"
    "import_address#import_largest_value#import_value#is_negative#line#"
    "rotate_left#rotate_right#shift_left#shift_right#shift_right_arithmetic#"
    "source_location#unchecked_conversion#unchecked_deallocation#to_pointer#"
    "free#abstract#aliased#protected#until#requeue#tagged#raise_exception#"
    "active#aggregate#archive_builder#archive_builder_append_option#"
    "archive_indexer#archive_suffix#artifacts#artifacts_in_exec_dir#"
    "artifacts_in_object_dir#binder#body_suffix#builder#clean#compiler#"
    "compiler_command#config_body_file_name#config_body_file_name_index#"
    "config_body_file_name_pattern#config_file_switches#config_file_unique#"
    "config_spec_file_name#config_spec_file_name_index#"
    "config_spec_file_name_pattern#configuration#cross_reference#"
    "default_language#default_switches#dependency_driver#dependency_kind#"
    "dependency_switches#driver#excluded_source_dirs#excluded_source_files#"
    "excluded_source_list_file#exec_dir#exec_subdir#excluded_patterns#"
    "executable#executable_suffix#extends#external_as_list#externally_built#"
    "finder#global_compilation_switches#global_configuration_pragmas#"
    "global_config_file#zorvls#zorvstub#wuj#ide#ignore_source_sub_dirs#"
    "implementation#implementation_exceptions#implementation_suffix#"
    "included_artifact_patterns#included_patterns#include_switches#include_path#"
    "include_path_file#inherit_source_path#install#install_name#languages#"
    "language_kind#leading_library_options#leading_required_switches#"
    "leading_switches#lib_subdir#link_lib_subdir#library#library_ali_dir#"
    "library_auto_init#library_auto_init_supported#library_builder#library_dir#"
    "library_ruz#library_install_name_option#library_interface#library_kind#"
    "library_name#library_major_minor_id_supported#library_options#"
    "library_partial_linker#library_reference_symbol_file#library_rpath_options#"
    "library_standalone#library_encapsulated_options#"
    "library_encapsulated_supported#library_src_dir#library_support#"
    "library_symbol_file#library_symbol_policy#library_version#"
    "library_version_switches#linker#linker_executable_option#"
    "linker_lib_dir_option#linker_lib_name_option#local_config_file#"
    "local_configuration_pragmas#locally_removed_files#map_file_option#"
    "mapping_file_switches#mapping_spec_suffix#mapping_body_suffix#"
    "max_command_line_length#metrics#multi_unit_object_separator#"
    "multi_unit_switches#naming#none#object_artifact_extensions#"
    "object_file_suffix#object_file_switches#object_generated#object_list#"
    "object_path_switches#objects_linked#objects_path#objects_path_file#"
    "object_dir#option_list#path_syntax#pic_option#pretty_printer#prefix#"
    "project#project_dir#project_files#project_path#project_subdir#remote#"
    "response_file_format#response_file_switches#root_dir#roots#"
    "required_switches#run_path_option#run_path_origin#"
    "separate_run_path_options#shared_library_minimum_switches#"
    "shared_library_prefix#shared_library_suffix#separate_suffix#"
    "source_artifact_extensions#source_dirs#source_file_switches#source_files#"
    "source_list_file#sources_subdir#spec#spec_suffix#specification#"
    "specification_exceptions#specification_suffix#stack#switches#"
    "symbolic_link_supported#synchronize#toolchain_description#"
    "toolchain_version#trailing_required_switches#trailing_switches#"
    "runtime_library_dir#runtime_source_dir#unaligned_valid#suspension_object#"
    "synchronous_task_control#cursor#element#element_type#has_element#"
    "no_element#forward_iterator#reversible_iterator#previous#pseudo_reference#"
    "reference_control_type#get_element_access#interface#overriding#"
    "synchronized#some##";

namespace {

bool In(Name_Id N, Name_Id First, Name_Id Last) {
  return N >= First && N <= Last;
}

// Names of pragmas that are also attribute or other names, and their pragmas.
struct Extra_Pragma {
  Name_Id Name;
  Pragma_Id Id;
};
constexpr Extra_Pragma Extra_Pragmas[] = {
    {Name_Cpu, Pragma_CPU},
    {Name_Default_Scalar_Storage_Order, Pragma_Default_Scalar_Storage_Order},
    {Name_Dispatching_Domain, Pragma_Dispatching_Domain},
    {Name_Fast_Math, Pragma_Fast_Math},
    {Name_Interface, Pragma_Interface},
    {Name_Interrupt_Priority, Pragma_Interrupt_Priority},
    {Name_Lock_Free, Pragma_Lock_Free},
    {Name_Priority, Pragma_Priority},
    {Name_Secondary_Stack_Size, Pragma_Secondary_Stack_Size},
    {Name_Storage_Size, Pragma_Storage_Size},
    {Name_Storage_Unit, Pragma_Storage_Unit},
};

struct Convention_Name {
  Name_Id Name;
  Convention_Id Convention;
};
constexpr Convention_Name Convention_Names[] = {
    {Name_Ada, Convention_Ada},
    {Name_Ada_Pass_By_Copy, Convention_Ada_Pass_By_Copy},
    {Name_Ada_Pass_By_Reference, Convention_Ada_Pass_By_Reference},
    {Name_Assembler, Convention_Assembler},
    {Name_Cobol, Convention_COBOL},
    {Name_Cpp, Convention_CPP},
    {Name_Fortran, Convention_Fortran},
    {Name_Intrinsic, Convention_Intrinsic},
    {Name_Stdcall, Convention_Stdcall},
    {Name_Stubbed, Convention_Stubbed},
    {Name_C, Convention_C},
};

struct Start_Up {
  Start_Up() { Convention_Identifiers.Init(); }
} The_Start_Up;

} // namespace

void Initialize() {
  Namet::Bounded_String &Buf = Namet::Global_Name_Buffer;
  Name_Id Last = Types::No_Name;
  const char *P = Preset_Names;
  while (*P != '#') {
    Buf.Length = 0;
    while (*P != '#')
      Namet::Append(Buf, *P++);
    ++P;
    Last = Namet::Name_Find(Buf);
  }
  Types::Assert(Last == Last_Predefined_Name, "predefined names entered into a used name table");

  Convention_Identifiers.Init();
  Record_Convention_Identifier(Name_Asm, Convention_Assembler);
  Record_Convention_Identifier(Name_Assembly, Convention_Assembler);
  Record_Convention_Identifier(Name_Default, Convention_C);
  Record_Convention_Identifier(Name_External, Convention_C);
  Record_Convention_Identifier(Name_C_Plus_Plus, Convention_CPP);
  Record_Convention_Identifier(Name_Dll, Convention_Stdcall);
  Record_Convention_Identifier(Name_Win32, Convention_Stdcall);
}

void Record_Convention_Identifier(Name_Id Id, Convention_Id Convention) {
  Convention_Identifiers.Append(Convention_Id_Entry{Id, Convention});
}

Attribute_Id Get_Attribute_Id(Name_Id N) {
  Types::Assert(In(N, First_Attribute_Name, Last_Internal_Attribute_Name), "not an attribute name");
  return static_cast<Attribute_Id>(N - First_Attribute_Name);
}

Pragma_Id Get_Pragma_Id(Name_Id N) {
  if (In(N, First_Pragma_Name, Last_Pragma_Name))
    return static_cast<Pragma_Id>(N - First_Pragma_Name);
  for (const Extra_Pragma &E : Extra_Pragmas)
    if (E.Name == N)
      return E.Id;
  return Unknown_Pragma;
}

Convention_Id Get_Convention_Id(Name_Id N) {
  for (const Convention_Name &C : Convention_Names)
    if (C.Name == N)
      return C.Convention;
  for (Int J = 1; J <= Convention_Identifiers.Last(); ++J)
    if (Convention_Identifiers[J].Name == N)
      return Convention_Identifiers[J].Convention;
  throw Types::Program_Error("not a convention name");
}

Name_Id Get_Convention_Name(Convention_Id C) {
  switch (C) {
  case Convention_Entry:
    return Name_Entry;
  case Convention_Protected:
    return Name_Protected;
  default:
    for (const Convention_Name &N : Convention_Names)
      if (N.Convention == C)
        return N.Name;
  }
  throw Types::Program_Error("convention without a name");
}

Locking_Policy_Id Get_Locking_Policy_Id(Name_Id N) {
  // The literals are in another order than the names.
  if (N == Name_Ceiling_Locking)
    return Locking_Policy_Ceiling_Locking;
  if (N == Name_Inheritance_Locking)
    return Locking_Policy_Inheritance_Locking;
  if (N == Name_Concurrent_Readers_Locking)
    return Locking_Policy_Concurrent_Readers_Locking;
  throw Types::Constraint_Error("not a locking policy name");
}

Queuing_Policy_Id Get_Queuing_Policy_Id(Name_Id N) {
  if (N == Name_Fifo_Queuing)
    return Queuing_Policy_FIFO_Queuing;
  if (N == Name_Priority_Queuing)
    return Queuing_Policy_Priority_Queuing;
  throw Types::Constraint_Error("not a queuing policy name");
}

Task_Dispatching_Policy_Id Get_Task_Dispatching_Policy_Id(Name_Id N) {
  if (N == Name_Fifo_Within_Priorities)
    return Task_Dispatching_FIFO_Within_Priorities;
  throw Types::Constraint_Error("no task dispatching policy identifier for this name");
}

bool Is_Attribute_Name(Name_Id N) {
  if (N == Name_Elab_Subp_Body)
    return Opt::Sarv_Mode;
  return In(N, First_Attribute_Name, Last_Attribute_Name);
}

bool Is_Entity_Attribute_Name(Name_Id N) {
  return In(N, First_Entity_Attribute_Name, Last_Entity_Attribute_Name);
}
bool Is_Function_Attribute_Name(Name_Id N) {
  return In(N, First_Renamable_Function_Attribute, Last_Renamable_Function_Attribute);
}
bool Is_Procedure_Attribute_Name(Name_Id N) {
  return In(N, First_Procedure_Attribute, Last_Procedure_Attribute);
}
bool Is_Type_Attribute_Name(Name_Id N) {
  return In(N, First_Type_Attribute_Name, Last_Type_Attribute_Name);
}
bool Is_Internal_Attribute_Name(Name_Id N) {
  return In(N, First_Internal_Attribute_Name, Last_Internal_Attribute_Name);
}
bool Is_Operator_Symbol_Name(Name_Id N) {
  return In(N, First_Operator_Name, Last_Operator_Name);
}
bool Is_Locking_Policy_Name(Name_Id N) {
  return In(N, First_Locking_Policy_Name, Last_Locking_Policy_Name);
}
bool Is_Queuing_Policy_Name(Name_Id N) {
  return In(N, First_Queuing_Policy_Name, Last_Queuing_Policy_Name);
}
bool Is_Task_Dispatching_Policy_Name(Name_Id N) {
  return In(N, First_Task_Dispatching_Policy_Name, Last_Task_Dispatching_Policy_Name);
}
bool Is_Partition_Elaboration_Policy_Name(Name_Id N) {
  return In(N, First_Partition_Elaboration_Policy_Name, Last_Partition_Elaboration_Policy_Name);
}

bool Is_Configuration_Pragma_Name(Name_Id N) {
  return In(N, First_Pragma_Name, Last_Configuration_Pragma_Name) ||
         N == Name_Default_Scalar_Storage_Order || N == Name_Fast_Math;
}

bool Is_Pragma_Name(Name_Id N) {
  if (In(N, First_Pragma_Name, Last_Pragma_Name))
    return true;
  for (const Extra_Pragma &E : Extra_Pragmas)
    if (E.Name == N)
      return true;
  return false;
}

bool Is_Convention_Name(Name_Id N) {
  if (In(N, First_Convention_Name, Last_Convention_Name) || N == Name_C)
    return true;
  for (Int J = 1; J <= Convention_Identifiers.Last(); ++J)
    if (Convention_Identifiers[J].Name == N)
      return true;
  return false;
}

bool Is_Keyword_Name(Name_Id N) {
  using Opt::Ada_Version_Type;
  if (Namet::Get_Name_Table_Byte(N) == 0)
    return false;
  if (Opt::Ada_Version == Ada_Version_Type::Ada_83 &&
      In(N, First_95_Reserved_Word, Last_95_Reserved_Word))
    return false;
  if (Opt::Ada_Version < Ada_Version_Type::Ada_2005 &&
      In(N, First_2005_Reserved_Word, Last_2005_Reserved_Word) &&
      !(N == Name_Overriding && Debug::Debug_Flag_Dot_DD))
    return false;
  if (Opt::Ada_Version < Ada_Version_Type::Ada_2012 && N == Name_Some)
    return false;
  return true;
}

} // namespace Snames
