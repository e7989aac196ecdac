/*
 * Answers the target-dependent questions of library building: tool names and options, file
 * extensions, the name and presence of a project's library file, and the making of a shared
 * library. A public function forwards to whatever its "_Ptr" entry holds, and the "_Default"
 * functions give the Unix-style answers. Static initialisation runs the target's own setup, which
 * can put other functions in those entries. The defaults that work out a file name call the public
 * functions, so they follow a replaced extension or prefix.
 */
#include "build/lib/mlib_tgt.hpp"

#include <stdexcept>

#include "build/lib/mlib_fil.hpp"
#include "build/lib/mlib_tgt_specific.hpp"
#include "core/namet.hpp"
#include "os/file_attributes.hpp"
#include "project/model/prj_com.hpp"

namespace Mlib::Tgt {

namespace {

// The simple name of the library file of a library project, or the empty
// string (after the failure routine returned) for another project.
std::string Library_File_Of(Prj::Project_Id Project, const char *Caller) {
  // The order of the tests matters: Library is read through Project only once No_Project is ruled
  // out.
  if (Project == Prj::No_Project || !Project->Library) {
    Prj::Com::Fail(std::string("INTERNAL ERROR: ") + Caller + " called for non library project");
    return "";
  }
  const std::string Lib_Name(Namet::Name_Spelling(Project->Library_Name));
  // The "lib" of an archive is fixed, while a shared library takes its prefix from the target.
  // With the defaults, a static library "foo" is made from "lib", "foo" and "a".
  if (Project->Library_Kind == Prj::Lib_Kind::Static)
    return "lib" + Fil::Append_To(Lib_Name, Archive_Ext());
  // Every kind other than Static is named as a shared library.
  return DLL_Prefix() + Fil::Append_To(Lib_Name, DLL_Ext());
}

// This target's entries replace the defaults before any tool runs.
const bool Target_Installed = [] {
  // The constant exists for the side effect of its initialiser, which makes this call during
  // static initialisation.
  Specific::Initialize();
  return true;
}();

} // namespace

std::string Archive_Builder_Default() { return "ar"; }
String_List Archive_Builder_Options_Default() { return {"cr"}; }
// With ar, "q" appends without looking for members of the same name, whereas the "r" of "cr"
// replaces them.
String_List Archive_Builder_Append_Options_Default() { return {"q"}; }
std::string Archive_Ext_Default() { return "a"; }
std::string Archive_Indexer_Default() { return "ranlib"; }
String_List Archive_Indexer_Options_Default() { return {}; }
std::string Default_Symbol_File_Name_Default() { return ""; }
std::string DLL_Ext_Default() { return "so"; }
std::string DLL_Prefix_Default() { return "lib"; }
std::string Dynamic_Option_Default() { return "-shared"; }
// The extension tests expect the leading dot, unlike Object_Ext and Archive_Ext, whose defaults
// are "o" and "a".
bool Is_Object_Ext_Default(const std::string &Ext) { return Ext == ".o"; }
bool Is_C_Ext_Default(const std::string &Ext) { return Ext == ".c"; }
bool Is_Archive_Ext_Default(const std::string &Ext) { return Ext == ".a"; }
std::string Libzorv_Default() { return "libzorv.a"; }

bool Library_Exists_For_Default(Prj::Project_Id Project, Prj::Project_Tree_Ref) {
  const std::string File = Library_File_Of(Project, "Library_Exists_For");
  if (File.empty())
    return false;
  std::string Lib_Dir(Namet::Name_Spelling(Project->Library_Dir.Display_Name));
  // The empty test must come first, as back() on an empty string is undefined. "/p/lib" becomes
  // "/p/lib/", and a directory that already ends in a slash is left alone.
  if (Lib_Dir.empty() || Lib_Dir.back() != '/')
    Lib_Dir += '/';
  return Os::Is_Regular_File((Lib_Dir + File).c_str());
}

Types::File_Name_Type Library_File_Name_For_Default(Prj::Project_Id Project,
                                                    Prj::Project_Tree_Ref) {
  // An empty result becomes No_File, so the empty string is not entered as a name.
  const std::string File = Library_File_Of(Project, "Library_File_Name_For");
  return File.empty() ? Types::No_File : Namet::Name_Find(File);
}

std::string Object_Ext_Default() { return "o"; }
std::string PIC_Option_Default() { return "-fPIC"; }
bool Standalone_Library_Auto_Init_Is_Supported_Default() { return true; }
Prj::Library_Support Support_For_Libraries_Default() { return Prj::Library_Support::Full; }
bool Library_Major_Minor_Id_Supported_Default() { return true; }

// The entry is read at each call, so a replacement takes effect from the next one. There is no
// null test here, so the entry must hold a function.
std::string Archive_Builder() { return Archive_Builder_Ptr(); }
String_List Archive_Builder_Options() { return Archive_Builder_Options_Ptr(); }
String_List Archive_Builder_Append_Options() { return Archive_Builder_Append_Options_Ptr(); }
std::string Archive_Ext() { return Archive_Ext_Ptr(); }
std::string Archive_Indexer() { return Archive_Indexer_Ptr(); }
String_List Archive_Indexer_Options() { return Archive_Indexer_Options_Ptr(); }
std::string Default_Symbol_File_Name() { return Default_Symbol_File_Name_Ptr(); }

void Build_Dynamic_Library(const String_List &Ofiles, const String_List &Options,
                           const String_List &Interfaces, const std::string &Lib_Filename,
                           const std::string &Lib_Dir, const Prj::Symbol_Record &Symbol_Data,
                           Types::Name_Id Driver_Name, const std::string &Lib_Version,
                           bool Auto_Init) {
  // This operation alone has no default here, hence the test: a target that sets no builder gets
  // an exception instead of a call through null.
  if (Build_Dynamic_Library_Ptr == nullptr)
    throw std::logic_error("Build_Dynamic_Library: no shared libraries on this target");
  Build_Dynamic_Library_Ptr(Ofiles, Options, Interfaces, Lib_Filename, Lib_Dir, Symbol_Data,
                            Driver_Name, Lib_Version, Auto_Init);
}

std::string DLL_Ext() { return DLL_Ext_Ptr(); }
std::string DLL_Prefix() { return DLL_Prefix_Ptr(); }
std::string Dynamic_Option() { return Dynamic_Option_Ptr(); }
bool Is_Object_Ext(const std::string &Ext) { return Is_Object_Ext_Ptr(Ext); }
bool Is_C_Ext(const std::string &Ext) { return Is_C_Ext_Ptr(Ext); }
bool Is_Archive_Ext(const std::string &Ext) { return Is_Archive_Ext_Ptr(Ext); }
std::string Libzorv() { return Libzorv_Ptr(); }
bool Library_Exists_For(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree) {
  return Library_Exists_For_Ptr(Project, In_Tree);
}
Types::File_Name_Type Library_File_Name_For(Prj::Project_Id Project,
                                            Prj::Project_Tree_Ref In_Tree) {
  return Library_File_Name_For_Ptr(Project, In_Tree);
}
std::string Object_Ext() { return Object_Ext_Ptr(); }
std::string PIC_Option() { return PIC_Option_Ptr(); }
bool Standalone_Library_Auto_Init_Is_Supported() {
  return Standalone_Library_Auto_Init_Is_Supported_Ptr();
}
Prj::Library_Support Support_For_Libraries() { return Support_For_Libraries_Ptr(); }
bool Library_Major_Minor_Id_Supported() { return Library_Major_Minor_Id_Supported_Ptr(); }

} // namespace Mlib::Tgt
