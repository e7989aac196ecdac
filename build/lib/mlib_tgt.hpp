/*
 * Pairs each target question with a default function, an inline variable that points to it and a
 * public wrapper that calls through the variable. Build code such as Mlib::Utl asks only through
 * the wrappers, so replacing a pointer changes the answer of every later call and no caller needs
 * to know which target is in use. The variables are inline, so the whole program shares one table.
 * A replacement belongs before the first question: Mlib::Utl keeps the archive answers it has read
 * and does not ask again for each archive.
 */
#pragma once
// What the target can do with libraries and how library files are named
// and built on it.  Every entry is a replaceable operation: the public
// function calls through the package variable <operation>_Ptr, which holds
// the default implementation until the target's own package replaces it at
// start-up (Mlib::Tgt::Specific).

#include <string>
#include <vector>

#include "core/types.hpp"
#include "project/model/prj.hpp"

namespace Mlib::Tgt {

using String_List = std::vector<std::string>;

using String_Function = std::string (*)();
// Each call gives a new list, which the caller owns.
using String_List_Access_Function = String_List (*)();
using Is_Ext_Function = bool (*)(const std::string &Ext);
using Library_Exists_For_Function = bool (*)(::Prj::Project_Id Project, ::Prj::Project_Tree_Ref In_Tree);
using Library_File_Name_For_Function = Types::File_Name_Type (*)(::Prj::Project_Id Project,
                                                                 ::Prj::Project_Tree_Ref In_Tree);
using Boolean_Function = bool (*)();
using Library_Support_Function = ::Prj::Library_Support (*)();
using Build_Dynamic_Library_Function = void (*)(const String_List &Ofiles,
                                                const String_List &Options,
                                                const String_List &Interfaces,
                                                const std::string &Lib_Filename,
                                                const std::string &Lib_Dir,
                                                const ::Prj::Symbol_Record &Symbol_Data,
                                                Types::Name_Id Driver_Name,
                                                const std::string &Lib_Version, bool Auto_Init);

// An inline constant, so it is one object for the whole program and can be passed by reference
// wherever a list of options or interfaces is empty.
inline const String_List No_Argument_List{};

// The defaults.
std::string Archive_Builder_Default();
// These options open the first archive command; Mlib::Utl::Ar puts them before the archive name.
String_List Archive_Builder_Options_Default();
// Options for the second and later commands when the objects do not fit on one. An empty list
// tells Mlib::Utl::Ar that the archive cannot be extended, and it then puts every object on a
// single command, whatever its length.
String_List Archive_Builder_Append_Options_Default();
std::string Archive_Ext_Default();
// Mlib::Utl looks for an indexer only when the program name it makes from this one is not empty.
// An indexer that is not found is no error: the archive is then left without the indexing step.
std::string Archive_Indexer_Default();
String_List Archive_Indexer_Options_Default();
std::string Default_Symbol_File_Name_Default();
std::string DLL_Ext_Default();
std::string DLL_Prefix_Default();
// May be empty, in which case the shared link gets no such option.
std::string Dynamic_Option_Default();
bool Is_Object_Ext_Default(const std::string &Ext);
bool Is_C_Ext_Default(const std::string &Ext);
bool Is_Archive_Ext_Default(const std::string &Ext);
// Lib_Directory searches the library path for this name and cuts its length off the end of the
// path found, so the name must be exactly what such a path ends with.
std::string Libzorv_Default();
bool Library_Exists_For_Default(::Prj::Project_Id Project, ::Prj::Project_Tree_Ref In_Tree);
Types::File_Name_Type Library_File_Name_For_Default(::Prj::Project_Id Project,
                                                    ::Prj::Project_Tree_Ref In_Tree);
std::string Object_Ext_Default();
std::string PIC_Option_Default();
bool Standalone_Library_Auto_Init_Is_Supported_Default();
::Prj::Library_Support Support_For_Libraries_Default();
bool Library_Major_Minor_Id_Supported_Default();

// The table.
inline String_Function Archive_Builder_Ptr = &Archive_Builder_Default;
// The initializers here are function addresses, hence constant: the table holds its defaults
// before any dynamic initialization runs, and start-up code can overwrite an entry without being
// overwritten in turn.
inline String_List_Access_Function Archive_Builder_Options_Ptr = &Archive_Builder_Options_Default;
inline String_List_Access_Function Archive_Builder_Append_Options_Ptr =
    &Archive_Builder_Append_Options_Default;
inline String_Function Archive_Ext_Ptr = &Archive_Ext_Default;
inline String_Function Archive_Indexer_Ptr = &Archive_Indexer_Default;
inline String_List_Access_Function Archive_Indexer_Options_Ptr = &Archive_Indexer_Options_Default;
inline String_Function Default_Symbol_File_Name_Ptr = &Default_Symbol_File_Name_Default;
// The one entry without a default function. It stays null until a target installs a builder, so a
// target that answers Full for library support has to set this variable too.
inline Build_Dynamic_Library_Function Build_Dynamic_Library_Ptr = nullptr;
inline String_Function DLL_Ext_Ptr = &DLL_Ext_Default;
inline String_Function DLL_Prefix_Ptr = &DLL_Prefix_Default;
inline String_Function Dynamic_Option_Ptr = &Dynamic_Option_Default;
inline Is_Ext_Function Is_Object_Ext_Ptr = &Is_Object_Ext_Default;
inline Is_Ext_Function Is_C_Ext_Ptr = &Is_C_Ext_Default;
inline Is_Ext_Function Is_Archive_Ext_Ptr = &Is_Archive_Ext_Default;
inline String_Function Libzorv_Ptr = &Libzorv_Default;
inline Library_Exists_For_Function Library_Exists_For_Ptr = &Library_Exists_For_Default;
inline Library_File_Name_For_Function Library_File_Name_For_Ptr = &Library_File_Name_For_Default;
inline String_Function Object_Ext_Ptr = &Object_Ext_Default;
inline String_Function PIC_Option_Ptr = &PIC_Option_Default;
inline Boolean_Function Standalone_Library_Auto_Init_Is_Supported_Ptr =
    &Standalone_Library_Auto_Init_Is_Supported_Default;
// Replaced by Mlib::Tgt::Specific::Initialize on a target that builds no libraries.
inline Library_Support_Function Support_For_Libraries_Ptr = &Support_For_Libraries_Default;
inline Boolean_Function Library_Major_Minor_Id_Supported_Ptr =
    &Library_Major_Minor_Id_Supported_Default;

// The public operations: each calls its variable.
std::string Archive_Builder();
String_List Archive_Builder_Options();
String_List Archive_Builder_Append_Options();
std::string Archive_Ext();
std::string Archive_Indexer();
String_List Archive_Indexer_Options();
std::string Default_Symbol_File_Name();
// Only a target whose Support_For_Libraries answers Full provides it; a
// call while the variable is null raises Program_Error.
void Build_Dynamic_Library(const String_List &Ofiles, const String_List &Options,
                           const String_List &Interfaces, const std::string &Lib_Filename,
                           const std::string &Lib_Dir, const ::Prj::Symbol_Record &Symbol_Data,
                           Types::Name_Id Driver_Name, const std::string &Lib_Version,
                           bool Auto_Init);
std::string DLL_Ext();
std::string DLL_Prefix();
std::string Dynamic_Option();
bool Is_Object_Ext(const std::string &Ext);
bool Is_C_Ext(const std::string &Ext);
bool Is_Archive_Ext(const std::string &Ext);
std::string Libzorv();
bool Library_Exists_For(::Prj::Project_Id Project, ::Prj::Project_Tree_Ref In_Tree);
Types::File_Name_Type Library_File_Name_For(::Prj::Project_Id Project,
                                            ::Prj::Project_Tree_Ref In_Tree);
std::string Object_Ext();
std::string PIC_Option();
bool Standalone_Library_Auto_Init_Is_Supported();
::Prj::Library_Support Support_For_Libraries();
bool Library_Major_Minor_Id_Supported();

} // namespace Mlib::Tgt
