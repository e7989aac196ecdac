#pragma once
// Work on the library information tables: the closure of the units withed
// by a file, the table of the sources named by dependency lines with the
// stamps to compare against, the first out-of-date dependency of a file
// (with a checksum fall-back under minimal recompilation), and the token
// checksum of a source file.
//
// Calling order: Initialize_ALI_Source (and Ali::Initialize_ALI) before a
// new set of reads; the reads; Set_Source_Table for the files to check;
// then Time_Stamp_Mismatch.
//
// The token checksum comes from the checksum scanner of the source input
// subsystem, which builds on this one: a program that needs checksums
// installs it once at start-up (Ali::Util::Install_Checksum_Scanner,
// scan/ali_util_checksum.hpp). Until then every checksum is Checksum_Error,
// which never matches, so no source is ever taken as unchanged by mistake.

#include <array>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"
#include "os/os_time.hpp"
#include "paths/ali.hpp"

namespace Ali::Util {

using Types::File_Name_Type;
using Types::Time_Stamp_Type;
using Types::Word;

using Source_Id = Types::Int;
constexpr Source_Id No_Source_Id = 0;
constexpr Source_Id First_Source_Entry = 1;

// One distinct source file named by dependency lines.
struct Source_Record {
  File_Name_Type Sfile = Types::No_File;
  // The source's own stamp when it was found, else the latest stamp of a
  // dependency line on it.
  Time_Stamp_Type Stamp;
  bool Source_Found = false;
  // The source file, or the library information file whose line gave Stamp.
  File_Name_Type Stamp_File = Types::No_File;
  bool All_Timestamps_Match = true;
  bool All_Checksums_Match = true;
  // The checksum of the dependency line read last.
  Word Checksum = 0;
  // The source's modification time at full precision, when it was found.
  Os::Precise_Time Time;
};

// The name-table integer of each Sfile holds its Source_Id.
inline Table::Table<Source_Record, Source_Id> Source{First_Source_Entry, 1000, 200, "Source"};

// The checksum of a file that cannot be read; it never matches.
constexpr Word Checksum_Error = 0xFFFF'FFFFu;

// F's name id modulo 1001.
Types::Int Hash(File_Name_Type F);

// The library information files found to be interfaces of stand-alone
// libraries: 1001 buckets, element Boolean (absent = False).
class Interfaces_Table {
public:
  static constexpr Types::Int Buckets = 1001;
  void Set(File_Name_Type F, bool Element);
  bool Get(File_Name_Type F) const;
  void Reset();

private:
  struct Entry {
    File_Name_Type Key;
    bool Element;
  };
  // Buckets lists, made by the first Set: a run that enters nothing neither
  // builds nor destroys them.
  std::vector<std::vector<Entry>> Table_;
};
inline Interfaces_Table Interfaces;

// Clears the name-table links and Source_Found of every source entry,
// empties Source and resets Interfaces.
void Initialize_ALI_Source();

// Reads, recursively, the library information files of the units withed by
// Id that were not read yet. Missing files, files with errors and files
// without object are reported through Binderr.
void Read_Withed_ALIs(Ali::ALI_Id Id, bool Ignore_Errors = false);

// Enters the dependency lines of A (of every file, in order) into Source.
void Set_Source_Table(Ali::ALI_Id A);
void Set_Source_Table();

// How the source found stands against a dependency line on it. Stamps of
// whole seconds at most 2 seconds apart are equal, and an edit made inside
// that window keeps an equal stamp: there the recorded checksum decides.
enum class Dependency_State {
  Same,           // the stamps are identical and the source is not later
                  // than the library information file
  Changed,        // the stamps differ by more than the tolerance
  Check_Checksum, // equal only by the tolerance, or the source's time is
                  // later than its library information file's
};

// Recorded: the stamp of the dependency line; Found: the source's stamp;
// Source_Time and Lib_Time: the times of the source and of the library
// information file at full precision (either unknown: not compared).
Dependency_State Compare_Dependency(const Time_Stamp_Type &Recorded, const Time_Stamp_Type &Found,
                                    const Os::Precise_Time &Source_Time,
                                    const Os::Precise_Time &Lib_Time);

// The full time of the library information file A was scanned from, as
// the read just before its scan gave it (Record_Lib_Time); unknown for a
// file not recorded. Initialize_ALI_Source forgets every time.
void Record_Lib_Time(Ali::ALI_Id A);
Os::Precise_Time Lib_Time_Of(Ali::ALI_Id A);

// Whether a part (its stamp and full time) is later than a product made of
// it: its stamp later beyond the tolerance, or equal by the tolerance with
// a later full time (where both full times are known).
bool Part_Later(const Time_Stamp_Type &Part, const Os::Precise_Time &Part_Time,
                const Time_Stamp_Type &Product, const Os::Precise_Time &Product_Time);

// The Sfile of the first dependency of A that is out of date, or No_File.
// A source that was not found counts as out of date unless Read_Only.
// Lib_Time is the time of A's library information file at full precision,
// when the caller knows it.
File_Name_Type Time_Stamp_Mismatch(Ali::ALI_Id A, bool Read_Only = false,
                                   const Os::Precise_Time &Lib_Time = Os::No_Precise_Time);

// The token checksum of the source file, found along the source search
// path; Checksum_Error when it cannot be found or read.
Word Get_File_Checksum(File_Name_Type Fname);

// How many files Get_File_Checksum has loaded: a caller that keeps no
// loaded source compares it before and after a check.
inline Types::Nat Checksum_Loads = 0;

// Equal and not Checksum_Error.
bool Checksums_Match(Word Checksum1, Word Checksum2);

// The checksum scanner: loads the file at Path and stores its token
// checksum in Checksum; false when the file cannot be loaded.
using Checksum_Scanner_Function = bool (*)(std::string_view Path, Word &Checksum);
inline Checksum_Scanner_Function Checksum_Scanner = nullptr;

} // namespace Ali::Util
