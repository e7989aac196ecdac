#pragma once
// The listing tool: for every file named on the command line it finds and
// reads the library information file of the unit, then lists the object
// file, the units and the sources that the file records, each source with a
// status telling whether it still matches what was compiled. "-d" adds the
// sources the units depend on, "-v" a detailed form of every unit (and,
// first, the version banner and the search paths in use), "-V" a structured
// keyword form of the whole library information (Zorvdist).
//
//   zorvls [switches] [file ...]
//
// The state of one run is the namespace state below; Zorvls() runs the
// whole program and ends the process through Osint::Exit_Program.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/rident.hpp"
#include "core/types.hpp"
#include "paths/ali.hpp"
#include "paths/osint.hpp"
#include "project/env/prj_env.hpp"

namespace Zorvls {

using Types::File_Name_Type;

// ---------------------------------------------------------------------------
// Switches and state of the run

// Which columns the listing prints.
inline bool Print_Unit = true;
inline bool Print_Source = true;
inline bool Print_Object = true;
// Set by the first of "-o", "-s", "-u": only the selected columns print,
// and source statuses are left out.
inline bool Selective_Output = false;
inline bool Print_Usage = false;       // "-h"
inline bool Also_Predef = false;       // "-a"
inline bool Dependable = false;        // "-d"
inline bool License = false;           // "-l"
inline bool Very_Verbose_Mode = false; // "-V": the structured listing
inline bool Too_Long = false;          // every column starts a new line

// The runtime named by "--RTS=" (null when none).
inline Types::String_Ptr RTS_Specified;

inline Prj::Env::Project_Search_Path Prj_Path;

// The source and object directories of the command line, in their order.
inline std::vector<std::string> Source_Dirs;
inline std::vector<std::string> Lib_Dirs;

// The default runtime's "system.ads" is not on the source search path.
inline bool No_Runtime = false;

inline Osint::Exit_Code_Type Exit_Status = Osint::Exit_Code_Type::E_Success;

// Printed in place of the object file of a unit compiled without object.
inline constexpr std::string_view No_Obj = "<no_obj>";

// Columns of the one-line listing (column 1 is the first of a line).
inline int Object_Start = 1;
inline int Object_End = 0;
inline int Unit_Start = 0;
inline int Unit_End = 0;
inline int Source_Start = 0;

// The text of N; empty for a name that a tolerated error in a library
// information file left unset.
std::string Text_Of(Types::Name_Id N);

// ---------------------------------------------------------------------------
// Source statuses

enum class File_Status { OK, Checksum_OK, Not_Found, Not_Same, Not_First_On_Path };

// The five-character short form and the long form (with its leading blank).
std::string_view Short_Status(File_Status S);
std::string_view Long_Status(File_Status S);

// ---------------------------------------------------------------------------
// Command line and set-up

// Handles one argument.
void Scan_Ls_Arg(std::string_view Argv);

// The first of "-o", "-s", "-u" clears all three column switches.
void Reset_Print();

void Add_Source_Dir(std::string_view Dir);
void Add_Lib_Dir(std::string_view Dir);

// Puts the directories of the runtime named by "--RTS=" on the search
// paths; a runtime without them is fatal.
void Search_RTS(std::string_view Name);

// Path made absolute against the current directory, links resolved.
std::string Normalize(std::string_view Path);

// The usage text on the current output.
void Usage();

// The licence notice, then the end of the run.
[[noreturn]] void Output_License_Information();

// ---------------------------------------------------------------------------
// The listing

// Computes the columns and Too_Long from all entries read.
void Find_General_Layout();

void Output_Object(File_Name_Type O);
void Output_Unit(Ali::ALI_Id ALI, Ali::Unit_Id U_Id);
void Output_Source(Ali::Sdep_Id Sdep_I, const Os::Precise_Time &Lib_Time = Os::No_Precise_Time);
void Output_Status(File_Status FS, bool Verbose);

// Looks FS up along the source search path and compares it with the stamp
// and checksum recorded for it; FS becomes the file to print. Lib_Time is
// the full time of the library information file that recorded them: a
// source later than it, or a stamp equal only by the tolerance, is judged
// by its checksum.
void Find_Status(File_Name_Type &FS, const Types::Time_Stamp_Type &Stamp, Types::Word Checksum,
                 File_Status &Status, const Os::Precise_Time &Lib_Time = Os::No_Precise_Time);

// The dependency line of U's source in A; its absence is fatal.
Ali::Sdep_Id Corresponding_Sdep_Entry(Ali::ALI_Id A, Ali::Unit_Id U);

// The restriction name in mixed case ("No_Abort_Statements").
std::string Image(Rident::Restriction_Id Restriction);

// The whole listing of the entries read.
void List_ALIs();

// ---------------------------------------------------------------------------

// The main procedure: runs the tool and ends the process.
int Zorvls();

} // namespace Zorvls
