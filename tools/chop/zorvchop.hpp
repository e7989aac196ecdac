#pragma once
// The source chopper: splits files that hold several compilation units into
// one file per unit. For every input it runs the compiler driver in syntax
// mode with unit listing on, reads where each unit starts (line and byte
// offset) and under which file name the naming rules want it, then copies
// every unit's bytes into a file of that name. Configuration pragmas found
// in an input are merged into the following unit or, in compilation mode,
// repeated in front of every unit, or written to "zorv.adc".
//
//   zorvchop [-c] [-h] [-k#] [-r] [-p] [-q] [-v] [-w] [-x] [--RUZ=xx]
//            file [file ...] [dir]
//
// The state of a run lives in the variables below; Initialize gives them
// their start-up values (Zorvchop calls it first). Without "-w" no existing
// file is ever replaced, and an input is never written to, even with "-w".

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Os {
class Output_File;
}

namespace Zorvchop {

using File_Num = Types::Nat;    // inputs, from 1
using Line_Num = Types::Nat;    // lines as the compiler lists them
using File_Offset = Types::Nat; // byte offsets, 0 being the first byte
using Unit_Num = Types::Pos;    // entries of the unit table, from 1
using Sunit_Num = Types::Int;   // positions of the sorted table, from 0

// ---------------------------------------------------------------------------
// Inputs

struct File_Entry {
  std::string Name;                   // as written on the command line
  std::optional<std::string> SR_Name; // file named by the input's own
                                      // Source_Reference pragma
};

// ---------------------------------------------------------------------------
// Units

enum class Unit_Kind : std::uint8_t { Unit_Spec, Unit_Body, Config_Pragmas };

// The text of an input's head of configuration pragmas, shared by the units
// it is written in front of.
using Pragmas_Text = std::shared_ptr<const std::string>;

struct Unit_Info {
  std::string File_Name;      // output file name, with the output directory
  File_Num Chop_File = 0;     // the input
  Line_Num Start_Line = 0;    // as listed
  File_Offset Offset = 0;     // as listed
  bool SR_Present = false;    // the unit has its own Source_Reference pragma
  File_Offset Length = 0;     // bytes of the entry; 0: up to the input's end
  Unit_Kind Kind = Unit_Kind::Unit_Spec;
  Sunit_Num Sorted_Index = 0; // set by Sort_Units
  Pragmas_Text Bufferg;       // compilation mode: pragmas written in front
};

// A line terminator copied from an input; Len 0: the text ends without one.
struct EOL_String {
  int Len = 0;
  char Str[2] = {0, 0};
  std::string_view Text() const { return {Str, static_cast<std::size_t>(Len)}; }
};

// ---------------------------------------------------------------------------
// State of the run

// Every text read whole is followed by Types::EOF_Char (the C library
// reserves the plain name EOF).

// The host sets no limit on file names.
inline constexpr int Maximum_File_Name_Length = -1;
// The decimal image of the limit; a non-negative value has a leading blank.
inline const std::string Maximum_File_Name_Length_String = "-1";

inline std::string Config_File_Name;
inline std::string Ruz;
inline bool Ruz_Set = false;
inline std::optional<std::string> Zorv_Cmd;
inline std::vector<std::string> Zorv_Args;
inline int BOM_Length = 0;
inline std::string Directory; // "" or a directory ending in a separator
inline bool Compilation_Mode = false;
inline bool Overwrite_Files = false;
inline bool Preserve_Mode = false;
inline bool Quiet_Mode = false;
inline bool Source_References = false;
inline bool Verbose_Mode = false;
inline bool Exit_On_Error = false;
inline bool Write_zorv_adc = false;
inline Types::Nat Warning_Count = 0;
// 0, or 1 once an error was reported.
inline int Exit_Status = 0;

inline Table::Table<File_Entry, File_Num> File{1, 100, 100, "Zorvchop.File"};
inline Table::Table<Unit_Info, Unit_Num> Unit{1, 500, 100, "Zorvchop.Unit"};
inline Table::Table<Unit_Num, Sunit_Num> Sorted_Units{0, 500, 100, "Zorvchop.Sorted_Units"};

// Gives the state its start-up values and empties the tables.
void Initialize();

// ---------------------------------------------------------------------------
// Command line and run

// The program: returns the exit status (0, or 1 after an error).
int Zorvchop();

void Usage();

// "--version" and "--help" anywhere on the command line end the process.
void Check_Version_And_Help(std::string_view Tool_Name, std::string_view Initial_Year,
                            std::string_view Version_String);

// Reads switches, inputs and the output directory; false: the command line
// cannot be used (the reason was reported).
bool Scan_Arguments();

// The full path of the program, looked for under the running tool's target
// prefix and suffix when Look_For_Prefix; reports and gives nothing when it
// is not found.
std::optional<std::string> Locate_Executable(std::string_view Program_Name,
                                             bool Look_For_Prefix = true);

// Message and line end on standard error. An error (not Warning) sets the
// exit status to 1 and, under "-x", raises Types::Terminate_Program.
void Error_Msg(std::string_view Message, bool Warning = false);

// "warning: " and the message on standard error; counted.
void Warning_Msg(std::string_view Message);

// ---------------------------------------------------------------------------
// Unit listing and unit table

// Runs the compiler driver on input Num and adds the units of its listing
// to the unit table; false: the run goes no further.
bool Parse_File(File_Num Num);

// The rest of the open file followed by EOF; Success when exactly the
// file's length was read.
std::string Read_File(int FD, bool &Success);

// Adds the entries of listing S (ending with EOF) of input Num.
void Parse_Offset_Info(File_Num Num, std::string_view S);

// The token at or after Ptr (0-based; blanks and commas skipped): Ptr ends
// just after it, Token_Start at its first character.
void Parse_Token(std::string_view S, std::size_t &Ptr, std::size_t &Token_Start);

// Ptr moves to the start of the next line of S.
void Parse_EOL(std::string_view S, std::size_t &Ptr);

// The configuration pragmas text of entry U of input Num: the input's bytes
// from its start (after any byte order mark) to the end of the entry.
Pragmas_Text Get_Config_Pragmas(File_Num Num, Unit_Num U);

// Fills Sorted_Units and every Sorted_Index: by output name, then input,
// then offset.
void Sort_Units();

// The entry at sorted position P is followed by one with the same name.
bool Is_Duplicated(Sunit_Num P);

// Reports groups of entries with one output name; true when there are any.
bool Report_Duplicate_Units();

// The operating system's descriptor duplication (the copy is not inherited
// by children); Invalid_FD on failure.
int Dup(int Fd);
// Makes To a copy of From; To, or Invalid_FD on failure.
int Dup2(int From, int To);

// ---------------------------------------------------------------------------
// Writing the chopped files

// Reports every output file that exists and may be written; true when
// there is one.
bool Files_Exist();

// Reports every output file that is one of the inputs; true when there is
// one (such a file is never written).
bool Inputs_Overwritten();

// Writes the units of input Num; false at the first failure.
bool Write_Chopped_Files(File_Num Num);

// The modification time of an input, given to its units under "-p".
struct Input_Stamp {
  bool Valid = false;
  struct timespec Time = {0, 0};
};

// Writes unit U from text T (an input followed by EOF); Write_BOM puts the
// input's byte order mark in front. Without "-w" the file is created new
// (nothing of its name may exist) and removed again when the unit fails;
// with "-w" it replaces what stood under its name only once written whole.
// Any failed write (of the mark, a pragma or the unit's bytes) is reported
// with the file's name and its cause, and leaves the old file as it was.
bool Write_Unit(std::string_view T, Unit_Num U, const Input_Stamp &Stamp, bool Write_BOM);

// The first line terminator at or after Start of T.
EOL_String Get_EOL(std::string_view T, std::size_t Start);

// The line "pragma Source_Reference (<line>, "<file>");" and EOL, unless
// Success is false, "-r" was not given or the unit has its own pragma.
// False when the line could not be written.
bool Write_Source_Reference_Pragma(const Unit_Info &E, Line_Num Line, Os::Output_File &Out,
                                   const EOL_String &EOL, bool Success);

// The text of that line without its terminator: six digits at least.
std::string Source_Reference_Pragma(Line_Num Line, std::string_view File_Name);

// Appends the configuration pragmas of entry U of input Num to "zorv.adc",
// under an exclusive lock on the whole file (created under it when
// missing), so that concurrent runs lose nothing; what follows an
// end-of-file character in the old text is dropped. A failure leaves the
// file as it was.
void Write_Config_File(File_Num Num, Unit_Num U);

// The length of the Unicode byte order mark (UTF-8, UTF-16, UTF-32) at the
// start of T, 0 when there is none.
int BOM_Length_Of(std::string_view T);

} // namespace Zorvchop
