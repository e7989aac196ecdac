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

// The Sfile of the first dependency of A that is out of date, or No_File.
// A source that was not found counts as out of date unless Read_Only.
File_Name_Type Time_Stamp_Mismatch(Ali::ALI_Id A, bool Read_Only = false);

// The token checksum of the source file, found along the source search
// path; Checksum_Error when it cannot be found or read.
Word Get_File_Checksum(File_Name_Type Fname);

// Equal and not Checksum_Error.
bool Checksums_Match(Word Checksum1, Word Checksum2);

// The checksum scanner: loads the file at Path and stores its token
// checksum in Checksum; false when the file cannot be loaded.
using Checksum_Scanner_Function = bool (*)(std::string_view Path, Word &Checksum);
inline Checksum_Scanner_Function Checksum_Scanner = nullptr;

} // namespace Ali::Util
