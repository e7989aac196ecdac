#pragma once
// Operating-system interface of the tools: the exit routine and fatal
// errors, the program's own name and the names of its siblings, file
// attributes and time stamps, the source and object search paths, file
// lookup along them, whole-file reading, and the installation directories.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/os_time.hpp"

namespace Osint {

using Types::File_Name_Type;
using Types::Int;
using Types::Nat;
using Types::Path_Name_Type;
using Types::Pos;
using Types::Source_Buffer_Ptr;
using Types::Source_Ptr;
using Types::String_Ptr;
using Types::Time_Stamp_Type;

using File_Descriptor = Os::File_Descriptor;
inline constexpr File_Descriptor Invalid_FD = Os::Invalid_FD;

// ---------------------------------------------------------------------------
// Exit statuses, fatal errors and program names

enum class Exit_Code_Type : std::uint8_t {
  E_Success,    // status 0
  E_Warnings,   // status 0
  E_No_Code,    // status 6
  E_No_Compile, // status 1
  E_Errors,     // status 5
  E_Fatal,      // status 4
  E_Abort       // ends the process through abort
};

// The process status of an exit code (-1 for E_Abort).
int Exit_Status_Of(Exit_Code_Type Code);

enum class Program_Type : std::uint8_t { Compiler, Binder, Make, Zorvls, Unspecified };

inline Program_Type Running_Program = Program_Type::Unspecified;
inline bool Program_Set = false;
inline std::int32_t Current_Exit_Status = 0;

// The file Write_Info and Write_With_Check write to, and its name.
inline File_Descriptor Output_FD = Invalid_FD;
inline File_Name_Type Output_File_Name = Types::No_File;
inline char EOL = '\n';

// Flushes the output buffer and ends the process with the status of Code.
[[noreturn]] void Exit_Program(Exit_Code_Type Code);

// When set, Exit_Program calls it after the flush, before the process
// ends; a harness that runs a tool's code many times in one process throws
// from it, so that a run ends and the process goes on. When it returns,
// the process ends as usual.
inline void (*Exit_Program_Hook)(Exit_Code_Type Code) = nullptr;

// "<program>: <S>" on standard error, then Exit_Program (E_Fatal).
[[noreturn]] void Fail(std::string_view S);

// From now on a name too long for the name table ends the run through Fail,
// with the message that gives its length and its start. Called at the
// start-up of the tools.
void Fail_On_Too_Long_Names();

// Stores Status in Current_Exit_Status and raises Types::Terminate_Program.
[[noreturn]] void OS_Exit_Through_Exception(std::int32_t Status);

// Records the kind of the running tool; a second call is fatal.
void Set_Program(Program_Type P);

// The simple name of the running program (directory and a final ".exe" in
// any case removed) into the global name buffer.
void Find_Program_Name();

// The running program's name in lower case on the current output; the
// global name buffer is left as it was.
void Write_Program_Name();

// The name of a sibling program: the running program's prefix, Nam, and
// (when the prefix has at least two characters) its suffix; Prog is the
// running tool's own bare name. The global name buffer holds the running
// program's name afterwards.
std::string Program_Name(std::string_view Nam, std::string_view Prog);

// Info and EOL to Output_FD, through Write_With_Check.
void Write_Info(std::string_view Info);

// ---------------------------------------------------------------------------
// File attributes, time stamps and host file names

using File_Attributes = Os::File_Attributes;
inline constexpr int File_Attributes_Size = 32;
static_assert(sizeof(File_Attributes) <= File_Attributes_Size);
inline constexpr File_Attributes Unknown_Attributes = Os::Unknown_Attributes;

inline bool File_Names_Case_Sensitive = true;
inline bool Env_Vars_Case_Sensitive = true;

inline constexpr char Directory_Separator = '/';
inline constexpr char Path_Separator = ':';

// Tests through the caller's attribute block, which they may fill.
bool Is_Directory(const char *Name, File_Attributes *Attr);
bool Is_Regular_File(const char *Name, File_Attributes *Attr);
bool Is_Symbolic_Link(const char *Name, File_Attributes *Attr);
bool Is_Readable_File(const char *Name, File_Attributes *Attr);
// The process may write the file; when running as root the file must also
// carry a write bit, so that a read-only installation stays read-only.
bool Is_Writable_File(const char *Name, File_Attributes *Attr);
bool Is_Executable_File(const char *Name, File_Attributes *Attr);

std::int64_t File_Length(const char *Name, File_Attributes *Attr);
Os::OS_Time File_Time_Stamp(const char *Name, File_Attributes *Attr);
Time_Stamp_Type File_Time_Stamp(Path_Name_Type Name, File_Attributes *Attr);

// Stamp of the named file by a direct query; empty for No_File or a
// missing file. (File and path names share one id type.)
Time_Stamp_Type File_Stamp(File_Name_Type Name);
// The stamp of the file at Path and its time at full precision, from one
// status query (an empty stamp and an unknown time for a missing file).
Time_Stamp_Type File_Stamp(const char *Path, Os::Precise_Time &Time);

Time_Stamp_Type OS_Time_To_Zorv_Time(Os::OS_Time T);

bool Is_Directory_Separator(char C);

// True when Name is a file name without any directory part: not empty, not
// "." or "..", no directory separator (nor a NUL that would cut it short).
// The names a library information file holds are such names; one that is
// not is never taken as a path.
inline bool Is_Simple_File_Name(std::string_view Name) {
  if (Name.empty() || Name == "." || Name == "..")
    return false;
  constexpr auto None = std::string_view::npos;
  return Name.find('/') == None && Name.find('\0') == None &&
         (Directory_Separator == '/' || Name.find(Directory_Separator) == None);
}

// True when the library information file is not writable by the process.
bool Is_Readonly_Library(File_Name_Type File);

File_Name_Type Append_Suffix_To_File_Name(File_Name_Type Name, std::string_view Suffix);
File_Name_Type Strip_Directory(File_Name_Type Name);
File_Name_Type Strip_Suffix(File_Name_Type Name);

// The name with the target's executable suffix added when needed.
File_Name_Type Executable_Name(File_Name_Type Name, bool Only_If_No_Suffix = false);
std::string Executable_Name(std::string_view Name, bool Only_If_No_Suffix = false);

// The executable suffix of the target built into the toolset (empty).
inline constexpr const char *Target_Executable_Suffix = "";

void Canonical_Case_File_Name(std::string &S);
void Canonical_Case_Env_Var_Name(std::string &S);

std::size_t C_String_Length(const char *S);
String_Ptr To_Path_String_Access(const char *Path_Addr, std::size_t Path_Len);

// Host and canonical file specifications are the same on this host. The
// results are null when empty, except To_Canonical_Path_Spec, which gives
// an empty string.
String_Ptr To_Canonical_Dir_Spec(std::string_view Host_Dir, bool Prefix_Style);
String_Ptr To_Canonical_File_Spec(std::string_view Host_File);
String_Ptr To_Canonical_Path_Spec(std::string_view Host_Path);
std::vector<String_Ptr> To_Canonical_File_List(std::string_view Wildcard_Host_File,
                                               bool Only_Dirs);
String_Ptr To_Host_Dir_Spec(std::string_view Canonical_Dir, bool Prefix_Style);
String_Ptr To_Host_File_Spec(std::string_view Canonical_File);

// Opens the file named in the global name buffer as the checked output
// (Os::Output_File: the new contents replace the file only when the output
// is closed with Close_File_And_Check) and records its name in
// Output_File_Name; "Cannot create: <name>: <cause>" is fatal, and a name
// that is a directory or lies in a missing or unwritable directory is found
// here, before anything is written. The caller stores the result in
// Output_FD. A checked output still open is abandoned first.
File_Descriptor Create_File_And_Check(Os::Mode Fmode = Os::Mode::Binary);
// The same, but the file (created when missing) is held under an exclusive
// lock, shared with its other writers, until it is closed, and what is
// written is added to its end by the close, so that the lines other
// processes add are kept and a failure leaves the file as it was.
File_Descriptor Open_File_To_Append_And_Check(Os::Mode Fmode = Os::Mode::Binary);

// Writes to Output_FD (through the checked output when it is that one); a
// failed write prints "error: disk full writing <file>" ("error: cannot
// write <file>: <cause>" when the disk is not full), abandons the checked
// output (the file named keeps its previous contents) and ends with
// status 4.
void Write_With_Check(const char *A, std::size_t N);

// Closes the checked output and puts it in place; false (errno set, the
// file named left as it was) when a write, the close or the rename failed.
// Output_FD is invalid afterwards.
bool Close_File_And_Check();

// Hands the checked output over to the caller, still open and not yet in
// place, so that it can be put in place later (with Commit) while another
// output is written; Output_FD is invalid afterwards.
std::unique_ptr<Os::Output_File> Release_Checked_Output();

// ---------------------------------------------------------------------------
// Search paths

enum class Search_File_Type { Include, Objects };

inline constexpr const char *Ada_Include_Path = "ADA_INCLUDE_PATH";
inline constexpr const char *Ada_Objects_Path = "ADA_OBJECTS_PATH";
inline constexpr const char *Project_Include_Path_File = "ADA_PRJ_INCLUDE_FILE";
inline constexpr const char *Project_Objects_Path_File = "ADA_PRJ_OBJECTS_FILE";

inline constexpr const char *ALI_Default_Suffix = "ali";
inline const char *ALI_Suffix = ALI_Default_Suffix;
inline std::string Target_Object_Suffix = ".o";

// Cursor of Get_Next_Dir_In_Path (0-based position in the path text).
inline Int Search_Path_Pos = 0;

// Resets the command-line file list and both search paths (slot 0 only,
// the empty primary directory) and clears the check-suppression options.
void Initialize();

void Add_Src_Search_Dir(std::string_view Dir);
void Add_Lib_Search_Dir(std::string_view Dir);
void Add_Search_Dirs(std::string_view Search_Path, Search_File_Type Path_Type);

// Appends the directories of the path files, the environment, the runtime
// and the installation; called once after the command-line directories.
void Add_Default_Search_Dirs();

void Get_Next_Dir_In_Path_Init(std::string_view Search_Path);
// The next non-empty entry of the path list, null at its end.
String_Ptr Get_Next_Dir_In_Path(std::string_view Search_Path);

// Dir with a final separator ("./" for the empty text; surrounding quotes
// removed).
std::string Normalize_Directory_Name(std::string_view Directory);

// The directory part of a name, up to its last separator; "./" for none.
File_Name_Type Get_Directory(File_Name_Type Name);

Nat Nb_Dir_In_Src_Search_Path();
Nat Nb_Dir_In_Obj_Search_Path();
std::string Dir_In_Src_Search_Path(Pos Position);
std::string Dir_In_Obj_Search_Path(Pos Position);
std::string Get_Primary_Src_Search_Directory();

// Number of entries (slot 0 included) and raw slots of the two paths.
Nat Src_Search_Directories_Count();
Nat Lib_Search_Directories_Count();
const std::string &Src_Search_Directory(Nat Slot);
const std::string &Lib_Search_Directory(Nat Slot);

// ---------------------------------------------------------------------------
// File lookup and reading

enum class File_Type { Source, Library, Config, Definition, Preprocessing_Data };

inline constexpr char Multi_Unit_Index_Character = '~';

inline File_Name_Type Current_Main = Types::No_File;
inline bool Look_In_Primary_Directory_For_Current_Main = false;

void Add_File(std::string_view File_Name, Int Index = 0);
bool More_Files();
Nat Number_Of_Files();
Int Current_File_Index();
// The next command-line file; sets the primary directory.
File_Name_Type Next_Main_File();
// The index of the command-line file returned last (0 before the first),
// and a way to select another one (1 .. Number_Of_Files).
Nat Current_File_Name_Index();
void Set_Current_File_Name_Index(Nat Index);
// The command-line file of that index as it was recorded ("" outside the
// range).
std::string_view File_Name_Of_Index(Nat Index);

File_Name_Type Find_File(File_Name_Type N, File_Type T, bool Full_Name = false);
File_Name_Type Find_File(File_Name_Type N, File_Type T, File_Attributes &Attr,
                         bool Full_Name = false);
File_Name_Type Smart_Find_File(File_Name_Type N, File_Type T);
File_Name_Type Smart_Find_File(File_Name_Type N, File_Type T, File_Attributes &Attr);

File_Name_Type Full_Source_Name(File_Name_Type N);
File_Name_Type Full_Source_Name(File_Name_Type N, File_Attributes &Attr);
File_Name_Type Full_Source_Name();
File_Name_Type Full_Lib_File_Name(File_Name_Type N);
File_Name_Type Full_Lib_File_Name(File_Name_Type N, File_Attributes &Attr);
// As Full_Lib_File_Name, and as Is_Regular_File of a library file's full
// name; the file found is also opened and held open for the
// Read_Library_Info_From_Full of the same full name that follows (the next
// such look-up or read releases it otherwise), so that it is looked up by
// path once rather than twice.
File_Name_Type Full_Lib_File_Name_Held_Open(File_Name_Type N, File_Attributes &Attr);
bool Is_Regular_Lib_File_Held_Open(File_Name_Type Full, File_Attributes &Attr);
// Closes the library file held open, if any: a later read opens the file
// by its name again (it may have been replaced meanwhile).
void Release_Held_Lib_File();
File_Name_Type Full_Library_Info_Name();
File_Name_Type Full_Object_File_Name();

Time_Stamp_Type Current_Source_File_Stamp();
Time_Stamp_Type Current_Library_File_Stamp();
Time_Stamp_Type Current_Object_File_Stamp();
// The object's time at full precision, from the status query that gave its
// stamp (unknown when the stamp was kept or made up).
Os::Precise_Time Current_Object_File_Time();
// The library information file's time at full precision, from the status
// query of the last read (unknown when it was not read).
Os::Precise_Time Current_Library_File_Time();

Time_Stamp_Type Smart_File_Stamp(File_Name_Type N, File_Type T);
Time_Stamp_Type Source_File_Stamp(File_Name_Type N);
// The same, with the file's time at full precision from the same status
// query (unknown when the file is not found).
Time_Stamp_Type Source_File_Stamp(File_Name_Type N, Os::Precise_Time &Time);

// Turns the file-info cache on or off.
void Source_File_Data(bool Cache);

// Stamp of the source at the full path Path, as File_Stamp; while the
// file-info cache is on, what was learnt of the file also answers a later
// search of the source path that finds it there (the sources do not change
// while a build runs).
Time_Stamp_Type Source_Path_Stamp(File_Name_Type Path);

// While the file-info cache is on, the stamp that the caller took of the
// object at the full path Path answers the next read of the library
// information file of that object, which then does not look at the object
// again. Forget_Object_Stamps drops every stamp kept: a compilation may
// write any object from the time it starts.
// Time is the object's full time from the same query, when known.
void Keep_Object_Stamp(File_Name_Type Path, const Time_Stamp_Type &Stamp,
                       const Os::Precise_Time &Time = Os::No_Precise_Time);
void Forget_Object_Stamps();

File_Name_Type Matching_Full_Source_Name(File_Name_Type N, const Time_Stamp_Type &T);

File_Name_Type Lib_File_Name(File_Name_Type Source_File, Nat Munit_Index = 0);
File_Name_Type Object_File_Name(File_Name_Type N);
std::string Prep_Suffix();

// Reads the whole file N (found along the path of its type) into a new
// buffer: positions Lo .. Hi - 1 hold the file, position Hi the end-of-file
// character. Src is biased so that Src[Lo] is the first character; release
// it with Free_Source_Buffer. Not found or not readable: Hi = No_Location
// and Src null ("Cannot find: " is fatal for the current main file).
void Read_Source_File(File_Name_Type N, Source_Ptr Lo, Source_Ptr &Hi, Source_Buffer_Ptr &Src,
                      File_Type T = File_Type::Source);
void Free_Source_Buffer(Source_Buffer_Ptr Src, Source_Ptr Lo);

// A library information text: indices 0 .. Len - 1 hold the file, index Len
// the end-of-file character (size() is Len + 1).
using Text_Buffer_Ptr = std::unique_ptr<std::string>;

Text_Buffer_Ptr Read_Library_Info(File_Name_Type Lib_File, bool Fatal_Err = false);
Text_Buffer_Ptr Read_Library_Info_From_Full(File_Name_Type Full_Lib_File,
                                            File_Attributes *Lib_File_Attr,
                                            bool Fatal_Err = false);

// The user source files read so far, each followed by LF.
void Dump_Source_File_Names();

// ---------------------------------------------------------------------------
// Installation prefix and runtime directories

inline constexpr const char *Include_Search_File = "ada_source_path";
inline constexpr const char *Objects_Search_File = "ada_object_path";

// The installation directory of the running program (with a final
// separator), or the empty string.
std::string Executable_Prefix();

// Path with a leading Prefix replaced by the installation directory found
// at run time.
std::string Relocate_Path(std::string_view Prefix, std::string_view Path);

// Path relocated with the key "RUZ".
std::string Update_Path(std::string_view Path);

// The relocated runtime source directory (cached at the first call).
const std::string &Include_Dir_Default_Prefix();
// The relocated runtime object directory.
std::string Object_Dir_Default_Prefix();

// The entries of the directory-list file Prefix & File_Name as one
// path-separator list (relative entries put below Prefix), or Default
// when the file cannot be opened.
String_Ptr Read_Default_Search_Dirs(std::string_view Search_Dir_Prefix,
                                    std::string_view Search_File, String_Ptr Search_Dir_Default);

// The source or object directory (or list of them) of the runtime named by
// a "--RTS=" value; null when none is found.
String_Ptr Get_RTS_Search_Dir(std::string_view Search_Dir, Search_File_Type File_Type);

// "-l<Name>-<library version>".
std::string Shared_Lib(std::string_view Name);

// Forgets the installation directory found so far (for tests that move a
// tree or change the command name).
void Reset_Installation_For_Testing();

} // namespace Osint
