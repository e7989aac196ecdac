/*
 * Gives the tools their view of the host: finding and reading source and library files, writing
 * checked output, ending the program and locating the installation. Look-ups go from a simple name
 * through the file map and the search directories to a full name, whose attributes travel along so
 * that later stamp queries can use them. Many routines pass text through the one global name
 * buffer, so a caller copies what it needs before the next call. The search paths are set up at
 * start-up, filled by the Add routines and then read by Find_File. Caches of answers and
 * attributes come into play once Source_File_Data turns them on.
 */
#include "paths/osint.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unordered_map>

#include "core/debug.hpp"
#include "core/hostparm.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/paths.hpp"
#include "paths/relocation.hpp"
#include "paths/sdefault.hpp"
#include "paths/fmap.hpp"
#include "paths/targparm.hpp"

namespace Osint {

using Types::Empty_Time_Stamp;
using Types::No_File;
using Types::No_Location;

namespace {

// ---------------------------------------------------------------------------
// The global name buffer, as text

std::string Buffer_Text() { return std::string(Namet::Global_Name_Buffer.View()); }

// Overwrites the global name buffer. The message shows at most 256 characters of the name, and
// Fail can print the program name without coming back here with too long a text, since
// Find_Program_Name cuts it to the buffer's size.
void Set_Buffer(std::string_view S) {
  if (S.size() > static_cast<size_t>(Namet::Name_Buffer_Max))
    Fail("name too long: " + std::string(S.substr(0, 256)) + "...");
  std::memcpy(Namet::Name_Buffer, S.data(), S.size());
  Namet::Name_Len = static_cast<Namet::Natural>(S.size());
}

// Returns a copy, which stays valid when a later look-up reuses the global buffer. The buffer's
// earlier content is lost.
std::string Name_Text(Types::Name_Id N) {
  Namet::Get_Name_String_In_Buffer(N);
  return Buffer_Text();
}

Types::Name_Id Find(std::string_view S) {
  Set_Buffer(S);
  return Namet::Name_Find();
}

Types::Name_Id Enter(std::string_view S) {
  Set_Buffer(S);
  return Namet::Name_Enter();
}

char Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + ('a' - 'A')) : C; }

// ---------------------------------------------------------------------------
// Package state

// Search paths: slot 0 is the primary directory.
std::vector<std::string> Src_Search_Directories;
// Initialize gives both lists one empty slot, so slot 0 can be assigned and read before a
// directory has been added. An empty slot 0 makes Locate_File try the name as it stands.
std::vector<std::string> Lib_Search_Directories;

// Command-line files.
std::vector<std::string> File_Names;
// Runs parallel to File_Names: Add_File appends to both and Initialize clears both.
std::vector<Int> File_Indexes;
Nat Number_File_Names = 0;
// Counts from 1 and names the file last handed out by Next_Main_File; 0 means none yet.
Nat Current_File_Index_Value = 0;

// Set by Read_Source_File at each call, also when the file is not found, in which case the name is
// No_File and the stamp is empty.
File_Name_Type Current_Full_Source_Name = No_File;
Time_Stamp_Type Current_Full_Source_Stamp;
// Set by Read_Library_Info_From_Full. The library stamp is renewed there only under
// Opt::Check_Object_Consistency, while the names and the precise times are reset at each call.
File_Name_Type Current_Full_Lib_Name = No_File;
Time_Stamp_Type Current_Full_Lib_Stamp;
File_Name_Type Current_Full_Obj_Name = No_File;
Time_Stamp_Type Current_Full_Obj_Stamp;
Os::Precise_Time Current_Full_Obj_Time;
Os::Precise_Time Current_Full_Lib_Time;

struct File_Info_Cache {
  File_Name_Type File = No_File;
  File_Attributes Attr = Unknown_Attributes;
};
// The answers of Smart_Find_File, in the order first asked, and the place
// of each name's answer (1-based, 0 none) by its id less First_Name_Id: two
// small dense arrays rather than a node per name. A file found is kept, with
// the attributes of its first look-up, until the program ends; a name not
// found is kept as not found only until it is asked for again, when it is
// searched anew.
std::vector<File_Info_Cache> File_Info;
std::vector<std::uint32_t> File_Info_Slot;

// Returns the place of N's answer, making an empty one at the first request. The reference may
// dangle after the next call, because a new answer can make the vector move its elements.
File_Info_Cache &File_Info_Of(File_Name_Type N) {
  static std::unordered_map<File_Name_Type, File_Info_Cache> Outside; // ids below the band
  if (N < Types::First_Name_Id)
    return Outside[N];
  const size_t I = static_cast<size_t>(N - Types::First_Name_Id);
  // Growing to at least twice the size keeps the cost of many rising ids low: with 100 slots,
  // index 100 gives max(101, 200) = 200 slots. New slots hold 0, which means no answer yet.
  if (I >= File_Info_Slot.size())
    File_Info_Slot.resize(std::max(I + 1, File_Info_Slot.size() * 2), 0);
  std::uint32_t &Slot = File_Info_Slot[I];
  if (Slot == 0) {
    File_Info.emplace_back();
    // Taken after the append, so the first answer gets slot value 1 and lives at File_Info[0].
    Slot = static_cast<std::uint32_t>(File_Info.size());
  }
  return File_Info[Slot - 1];
}
// Switched by Source_File_Data. It governs Smart_Find_File, the kept source attributes and the
// kept object stamps; turning it off empties none of them.
bool File_Cache_Enabled = false;

// A library file that a look-up opened, held open for the read that
// follows it. The next look-up of a library file, the read, or
// Release_Held_Lib_File closes it: a file read later is opened by its name
// again, since a compilation may have replaced it.
struct Held_File {
  // Stays No_File between the opening of a file in Locate_File and the entering of its full name.
  File_Name_Type Name = No_File;
  File_Descriptor FD = Invalid_FD;
  bool Held() const { return FD != Invalid_FD; }
};
Held_File Held_Lib_File;
// Set while a look-up is to open the library files it finds.
bool Open_Found_Lib_Files = false;

// May be called with nothing held. Resetting the record afterwards keeps the descriptor from being
// closed twice.
void Close_Held_Lib_File() {
  if (Held_Lib_File.FD != Invalid_FD)
    Os::Close(Held_Lib_File.FD);
  Held_Lib_File = Held_File{};
}

// Whether the library file at Full is a regular file; one found is held
// open as Name.
bool Open_Regular_Lib_File(const std::string &Full, File_Name_Type Name, File_Attributes &Attr) {
  // The descriptor held before is closed only once a new one has been opened. The answer comes
  // from Attr and not from the descriptor, so a regular file that could not be opened still counts
  // as found; the later read then opens it by name.
  const File_Descriptor FD = Os::Open_Regular_File(Full.c_str(), Attr);
  if (FD != Invalid_FD) {
    Close_Held_Lib_File();
    Held_Lib_File = Held_File{Name, FD};
  }
  return Attr.Regular == 1;
}
// The attributes of sources already looked at by full path, under the
// file-info cache, by the name of the path. Kept until the program ends:
// the sources do not change while a build runs (as the file-info cache
// assumes too).
std::unordered_map<File_Name_Type, File_Attributes> Source_Path_Attributes;
// The stamps of objects kept for the next read of their library
// information file. Each answers that one read and is dropped by it;
// Forget_Object_Stamps drops them all before a compilation starts, since a
// compilation may write any object.
std::unordered_map<std::string, std::pair<Time_Stamp_Type, Os::Precise_Time>> Kept_Object_Stamps;

// Full names of the user sources read, each followed by LF.
std::string File_Name_Chars;

// Installation.
bool Exec_Name_Set = false;
// Exec_Name, Std_Prefix and the include prefix are each worked out at first use. The flags beside
// them are needed because an empty string is a possible result and must not cause a new search.
std::string Exec_Name;
bool Std_Prefix_Set = false;
std::string Std_Prefix;
bool Include_Dir_Cached = false;
std::string The_Include_Dir_Default_Prefix;

// Start-up of the package, before any tool code runs.
struct Elaboration {
  // The object of this type is defined below the search paths and file lists. Static objects of
  // one file are constructed in order of definition, so Initialize finds them ready; moving the
  // object above them would break that.
  Elaboration() {
    if (auto V = Os::Getenv("ZORV_FILE_NAME_CASE_SENSITIVE")) {
      // A value other than "0" or "1" leaves the default setting as it is.
      if (*V == "0")
        File_Names_Case_Sensitive = false;
      else if (*V == "1")
        File_Names_Case_Sensitive = true;
    }
    Env_Vars_Case_Sensitive = true;
    Opt::Identifier_Character_Set = '1';
    // The host sets no limit on file name lengths.
    Opt::Maximum_File_Name_Length = INT_MAX;
    Initialize();
  }
};
Elaboration The_Elaboration;

} // namespace

// ===========================================================================
// Exit statuses, fatal errors and program names

int Exit_Status_Of(Exit_Code_Type Code) {
  switch (Code) {
  case Exit_Code_Type::E_Success:
  case Exit_Code_Type::E_Warnings:
    return 0;
  case Exit_Code_Type::E_No_Code:
    return 6;
  case Exit_Code_Type::E_No_Compile:
    return 1;
  case Exit_Code_Type::E_Errors:
    return 5;
  case Exit_Code_Type::E_Fatal:
    return 4;
  case Exit_Code_Type::E_Abort:
    return -1;
  }
  // Reached for a value outside the enumeration, which is treated like E_Fatal.
  return 4;
}

// Does not return. Buffered output is flushed first, so that it comes out before whatever the hook
// does and is not lost in an abort. E_Abort leaves through std::abort, which runs no exit
// handlers; the other codes become the process status.
void Exit_Program(Exit_Code_Type Code) {
  Output::Flush_Buffer();
  if (Exit_Program_Hook != nullptr)
    Exit_Program_Hook(Code);
  if (Code == Exit_Code_Type::E_Abort)
    std::abort();
  std::exit(Exit_Status_Of(Code));
}

// Ends the program with status 4 after writing "program: text" to standard error. Callers depend
// on its not returning: Set_Buffer, for one, goes straight on to copy the text whose length it has
// just refused.
void Fail(std::string_view S) {
  Output::Set_Standard_Error();
  Write_Program_Name();
  Output::Write_Str(": ");
  Output::Write_Str(S);
  Output::Write_Eol();
  Exit_Program(Exit_Code_Type::E_Fatal);
}

// From this call on, a name too long for the name table ends the program through Fail with the
// table's own message.
void Fail_On_Too_Long_Names() {
  Namet::Too_Long_Name_Handler = [](const Namet::Name_Too_Long &E) {
    Fail(Namet::Too_Long_Name_Message(E));
  };
}

// Throwing instead of calling exit lets the destructors of the active calls run. The status is
// stored before the throw, since the exception is built without it.
void OS_Exit_Through_Exception(std::int32_t Status) {
  Current_Exit_Status = Status;
  throw Types::Terminate_Program();
}

// May be called once per run; a second call is fatal. Next_Main_File chooses the search path to
// adjust by the program set here.
void Set_Program(Program_Type P) {
  if (Program_Set)
    Fail("Set_Program called twice");
  Program_Set = true;
  Running_Program = P;
}

// Leaves the simple name of the running program in the global name buffer. A directory part and a
// final ".exe" in any casing are dropped, so "/opt/bin/tool.EXE" gives "tool". A name that is just
// ".exe" is kept, since more than four characters are required.
void Find_Program_Name() {
  const std::string &Command = Os::Command_Name();
  if (Command.empty()) {
    Set_Buffer("");
    return;
  }
  size_t Start = 0;
  for (size_t J = Command.size(); J > 0; --J) {
    if (Is_Directory_Separator(Command[J - 1])) {
      Start = J;
      break;
    }
  }
  std::string Name = Command.substr(Start);
  if (Name.size() > 4) {
    std::string Tail = Name.substr(Name.size() - 4);
    for (char &C : Tail)
      C = Lower(C);
    if (Tail == ".exe")
      Name.resize(Name.size() - 4);
  }
  // Fail prints this name: never fail on it, keep what fits.
  Name.resize(std::min(Name.size(), static_cast<size_t>(Namet::Name_Buffer_Max)));
  Set_Buffer(Name);
}

// Saves and restores the global name buffer, which Find_Program_Name overwrites, so that printing
// the program name does not disturb a caller's text.
void Write_Program_Name() {
  std::string Saved = Buffer_Text();
  Find_Program_Name();
  std::string Name = Buffer_Text();
  for (char &C : Name)
    C = Lower(C);
  Output::Write_Str(Name);
  Set_Buffer(Saved);
}

// Builds the name of a sibling tool by replacing Prog with Nam in the running program's name. When
// run as "arm-elf-zorvmake-12" with Prog "zorvmake" and Nam "zorvbind", Prog is found at position
// 9, End_Of_Prefix is 8 and Start_Of_Suffix is 17, which gives "arm-elf-zorvbind-12". If Prog does
// not occur, the result is Nam alone.
std::string Program_Name(std::string_view Nam, std::string_view Prog) {
  Find_Program_Name();
  std::string Name = Buffer_Text();
  // 1-based positions, as the rule is stated.
  const Int N = static_cast<Int>(Name.size());
  const Int Prog_Len = static_cast<Int>(Prog.size());
  Int Start_Of_Prefix = 1;
  Int End_Of_Prefix = 0;
  Int Start_Of_Suffix = N + 1;
  // Find_Program_Name has already removed the directories, so ':' is the one character here that
  // can still move the start.
  for (Int J = N; J >= 1; --J) {
    char C = Name[static_cast<size_t>(J - 1)];
    if (C == '/' || C == Directory_Separator || C == ':') {
      Start_Of_Prefix = J + 1;
      break;
    }
  }
  // When Prog is longer than the name, the upper bound falls below the start and nothing is
  // compared.
  for (Int J = Start_Of_Prefix; J <= N - Prog_Len + 1; ++J) {
    if (Name.compare(static_cast<size_t>(J - 1), Prog.size(), Prog) == 0) {
      End_Of_Prefix = J - 1;
      break;
    }
  }
  if (End_Of_Prefix > 1)
    Start_Of_Suffix = End_Of_Prefix + Prog_Len + 1;
  std::string Result;
  if (End_Of_Prefix >= Start_Of_Prefix)
    Result = Name.substr(static_cast<size_t>(Start_Of_Prefix - 1),
                         static_cast<size_t>(End_Of_Prefix - Start_Of_Prefix + 1));
  Result += Nam;
  if (Start_Of_Suffix <= N)
    Result += Name.substr(static_cast<size_t>(Start_Of_Suffix - 1));
  return Result;
}

// Writes the line and its end to Output_FD in two steps. A failure in either ends the program
// inside Write_With_Check.
void Write_Info(std::string_view Info) {
  Write_With_Check(Info.data(), Info.size());
  Write_With_Check(&EOL, 1);
}

// ===========================================================================
// File attributes, time stamps and host file names

bool Is_Directory(const char *Name, File_Attributes *Attr) {
  // This wrapper and those after it dereference Attr without a test, so it must not be null.
  return Os::Is_Directory(Name, *Attr);
}
bool Is_Regular_File(const char *Name, File_Attributes *Attr) {
  return Os::Is_Regular_File(Name, *Attr);
}
bool Is_Symbolic_Link(const char *Name, File_Attributes *Attr) {
  return Os::Is_Symbolic_Link(Name, *Attr);
}
bool Is_Readable_File(const char *Name, File_Attributes *Attr) {
  return Os::Is_Readable_File(Name, *Attr);
}
bool Is_Writable_File(const char *Name, File_Attributes *Attr) {
  return Os::Is_Writable_File(Name, *Attr);
}
bool Is_Executable_File(const char *Name, File_Attributes *Attr) {
  return Os::Is_Executable_File(Name, *Attr);
}

std::int64_t File_Length(const char *Name, File_Attributes *Attr) {
  return Os::File_Length(Name, *Attr);
}

Os::OS_Time File_Time_Stamp(const char *Name, File_Attributes *Attr) {
  return Os::File_Time_Stamp(Name, *Attr);
}

Time_Stamp_Type File_Time_Stamp(Path_Name_Type Name, File_Attributes *Attr) {
  if (Name == Types::No_Path)
    return Empty_Time_Stamp;
  std::string Text = Name_Text(Name);
  return OS_Time_To_Zorv_Time(File_Time_Stamp(Text.c_str(), Attr));
}

Time_Stamp_Type File_Stamp(File_Name_Type Name) {
  if (Name == No_File)
    return Empty_Time_Stamp;
  std::string Text = Name_Text(Name);
  return OS_Time_To_Zorv_Time(Os::File_Time_Stamp(Text.c_str()));
}

// The stamp query fills Attr, and the precise time is then taken from it. Both results thus
// describe the same look at the file, and the two steps cannot be swapped.
Time_Stamp_Type File_Stamp(const char *Path, Os::Precise_Time &Time) {
  Os::File_Attributes Attr = Os::Unknown_Attributes;
  const Time_Stamp_Type Stamp = OS_Time_To_Zorv_Time(Os::File_Time_Stamp(Path, Attr));
  Time = Os::Precise_Time_Of(Attr);
  return Stamp;
}

// A time that is invalid or cannot be split gives the empty stamp. Read_Library_Info_From_Full
// recognizes that stamp by its blank first character and takes it to mean that there is no such
// file.
Time_Stamp_Type OS_Time_To_Zorv_Time(Os::OS_Time T) {
  Os::Calendar_Time C;
  if (T == Os::Invalid_Time || !Os::GM_Split(T, C))
    return Empty_Time_Stamp;
  Time_Stamp_Type TS;
  Types::Make_Time_Stamp(C.Year, C.Month, C.Day, C.Hour, C.Minute, C.Second, TS);
  return TS;
}

bool Is_Directory_Separator(char C) { return C == '/' || C == Directory_Separator; }

bool Is_Readonly_Library(File_Name_Type File) {
  std::string Text = Name_Text(File);
  return !Os::Is_Writable_File(Text.c_str());
}

File_Name_Type Append_Suffix_To_File_Name(File_Name_Type Name, std::string_view Suffix) {
  std::string Text = Name_Text(Name);
  Text += Suffix;
  return Find(Text);
}

// "src/main.adb" gives "main.adb", while "src/" comes back unchanged. Without a separator the same
// id is returned and nothing is entered.
File_Name_Type Strip_Directory(File_Name_Type Name) {
  std::string Text = Name_Text(Name);
  // The last character is never taken as the separator.
  for (size_t J = Text.size() >= 2 ? Text.size() - 1 : 0; J > 0; --J) {
    if (Is_Directory_Separator(Text[J - 1]))
      return Find(Text.substr(J));
  }
  return Name;
}

// "main.adb" gives "main" and ".cfg" stays as it is. Returning Name itself when there is nothing
// to strip is part of the contract: Next_Main_File compares the two ids to learn whether an
// extension was given.
File_Name_Type Strip_Suffix(File_Name_Type Name) {
  std::string Text = Name_Text(Name);
  // A dot in the first position does not count.
  for (size_t J = Text.size(); J >= 2; --J) {
    if (Text[J - 1] == '.')
      return Enter(Text.substr(0, J - 1));
  }
  return Name;
}

namespace {

// The suffix set through Targparm takes precedence over the built-in one. The result may be empty,
// in which case both forms of Executable_Name leave the name alone.
std::string Target_Exec_Suffix() {
  if (Targparm::Executable_Extension_On_Target != Types::No_Name)
    return Name_Text(Targparm::Executable_Extension_On_Target);
  return Target_Executable_Suffix;
}

// Whether Name (already read) should get Suffix: the rules shared by the
// two forms of Executable_Name.
bool Needs_Suffix(const std::string &Name, const std::string &Suffix, bool Only_If_No_Suffix) {
  std::string Folded = Name;
  Canonical_Case_File_Name(Folded);
  // A dot in the simple name is enough to refuse the suffix. The scan stops at the directory
  // separator, so the dot in "out.d/prog" does not count.
  if (Only_If_No_Suffix) {
    for (size_t J = Folded.size(); J > 0; --J) {
      char C = Folded[J - 1];
      if (C == '.')
        return false;
      if (Is_Directory_Separator(C))
        break;
    }
  }
  // The strict comparison means that a name consisting of nothing but the suffix is not taken as
  // having it.
  if (Folded.size() > Suffix.size() &&
      Folded.compare(Folded.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
    return false;
  return true;
}

} // namespace

File_Name_Type Executable_Name(File_Name_Type Name, bool Only_If_No_Suffix) {
  if (Name == No_File)
    return No_File;
  std::string Suffix = Target_Exec_Suffix();
  if (Suffix.empty())
    return Name;
  std::string Text = Name_Text(Name);
  if (!Needs_Suffix(Text, Suffix, Only_If_No_Suffix))
    return Name;
  return Find(Text + Suffix);
}

std::string Executable_Name(std::string_view Name, bool Only_If_No_Suffix) {
  std::string Suffix = Target_Exec_Suffix();
  std::string Text(Name);
  if (Suffix.empty() || !Needs_Suffix(Text, Suffix, Only_If_No_Suffix))
    return Text;
  return Text + Suffix;
}

namespace {
// Lower-cases ASCII and Latin-1 letters byte by byte, independently of the locale. The gap between
// the last two ranges is 0xD7, the multiplication sign, which has no lower case.
void Fold_Lower(std::string &S) {
  for (char &C : S) {
    unsigned char U = static_cast<unsigned char>(C);
    if ((U >= 'A' && U <= 'Z') || (U >= 0xC0 && U <= 0xD6) || (U >= 0xD8 && U <= 0xDE))
      C = static_cast<char>(U + 0x20);
  }
}
} // namespace

// Leaves S alone on a case-sensitive file system. Names that are to be compared or looked up must
// all pass through here, or else none of them.
void Canonical_Case_File_Name(std::string &S) {
  if (!File_Names_Case_Sensitive)
    Fold_Lower(S);
}

void Canonical_Case_Env_Var_Name(std::string &S) {
  if (!Env_Vars_Case_Sensitive)
    Fold_Lower(S);
}

std::size_t C_String_Length(const char *S) { return S == nullptr ? 0 : std::strlen(S); }

String_Ptr To_Path_String_Access(const char *Path_Addr, std::size_t Path_Len) {
  return std::make_shared<std::string>(Path_Addr, Path_Len);
}

namespace {
// The host conversion: the identity on this host.
String_Ptr Convert(std::string_view Text, bool Empty_Is_Null) {
  // The copy supplies the terminating NUL that a string_view need not have. The text is cut at its
  // first NUL, if it holds one.
  std::string Buffer(Text);
  std::size_t Len = C_String_Length(Buffer.c_str());
  if (Len == 0)
    return Empty_Is_Null ? nullptr : std::make_shared<std::string>();
  return To_Path_String_Access(Buffer.c_str(), Len);
}
} // namespace

String_Ptr To_Canonical_Dir_Spec(std::string_view Host_Dir, bool) { return Convert(Host_Dir, true); }
String_Ptr To_Canonical_File_Spec(std::string_view Host_File) { return Convert(Host_File, true); }
// Gives an empty string rather than null for empty text. Add_From_Env_Path and Get_RTS_Search_Dir
// depend on this, as they dereference the result without a test.
String_Ptr To_Canonical_Path_Spec(std::string_view Host_Path) { return Convert(Host_Path, false); }
std::vector<String_Ptr> To_Canonical_File_List(std::string_view, bool) { return {}; }
String_Ptr To_Host_Dir_Spec(std::string_view Canonical_Dir, bool) {
  return Convert(Canonical_Dir, true);
}
String_Ptr To_Host_File_Spec(std::string_view Canonical_File) {
  return Convert(Canonical_File, true);
}

namespace {
// The output of Create_File_And_Check, until it is closed or handed over.
std::unique_ptr<Os::Output_File> Checked_Output;

// Text and binary files are the same on this host: Fmode changes nothing.
File_Descriptor Create_Checked(bool Append, Os::Mode /*Fmode*/) {
  // The file name arrives in the global name buffer, so it is copied before Enter and the error
  // messages can overwrite it.
  std::string Name = Buffer_Text();
  // The buffer may carry the NUL its caller put after the name.
  if (size_t Nul = Name.find('\0'); Nul != std::string::npos)
    Name.resize(Nul);
  Output_File_Name = Enter(Name);
  // There is one checked output at a time. Whatever an earlier one still had open is abandoned
  // here and not committed, so a caller has to close or release it first.
  if (Checked_Output)
    Checked_Output->Abandon();
  else
    Checked_Output = std::make_unique<Os::Output_File>();
  // The caller must store the returned descriptor in Output_FD, because Write_With_Check
  // recognizes the checked output by comparing the two.
  Output_FD = Invalid_FD;
  // An append holds the file under its lock until the close, so that the
  // lines of other appenders are kept, and adds to its end only then.
  const bool Opened = Append ? Checked_Output->Open_To_Append(Name) : Checked_Output->Open(Name);
  if (!Opened)
    Fail("Cannot create: " + Name + ": " + Os::Cause_Text(Checked_Output->Error()));
  return Checked_Output->FD();
}

// Whether FD is the descriptor of the checked output, which is written
// through its object (an append is added at the close).
bool Is_Checked_Output(File_Descriptor FD) {
  return FD != Invalid_FD && Checked_Output && Checked_Output->Is_Open() &&
         Checked_Output->FD() == FD;
}
} // namespace

File_Descriptor Create_File_And_Check(Os::Mode Fmode) { return Create_Checked(false, Fmode); }

File_Descriptor Open_File_To_Append_And_Check(Os::Mode Fmode) {
  return Create_Checked(true, Fmode);
}

// Returns only when all N bytes were accepted; a short write counts as a failure. On failure it
// reports the file and the cause, drops the output and ends the program.
void Write_With_Check(const char *A, std::size_t N) {
  const bool Checked = Is_Checked_Output(Output_FD);
  int Error = 0;
  if (Checked) {
    if (Checked_Output->Write(A, N))
      return;
    Error = Checked_Output->Error();
  } else {
    // Cleared so that a value left by an earlier call is not reported as the cause. A short write
    // that sets no error leaves 0, which is turned into ENOSPC below.
    errno = 0;
    if (Os::Write(Output_FD, A, N) == N)
      return;
    Error = errno;
  }
  if (Error == 0)
    Error = ENOSPC;
  // The message goes to the output proper, even when the line-buffered
  // output was being handed to a writer of the failed file.
  Output::Cancel_Special_Output();
  // Loads the output's name into the global buffer in decoded form, cut if it does not fit, so
  // that a long name cannot cause a second failure while the first is being reported.
  Namet::Get_Decoded_Name_String_Cut(Output_File_Name);
  const std::string Name = Buffer_Text();
  Output::Write_Str("error: " + Os::Write_Failure_Text(Name, Error));
  Output::Write_Eol();
  // The partly written file is dropped; the file named keeps what it held.
  if (Checked) {
    // The error is recorded before the output is abandoned, so the object already knows the cause
    // when it gives up the file.
    Checked_Output->Note_Error(Error);
    Checked_Output->Abandon();
  } else {
    Os::Close(Output_FD);
  }
  Output_FD = Invalid_FD;
  Exit_Program(Exit_Code_Type::E_Fatal);
}

// Completes the checked output; its result tells whether the contents reached the file. Output_FD
// is invalidated in either case. With nothing open, errno is set to EBADF so that the caller has a
// cause to report.
bool Close_File_And_Check() {
  Output_FD = Invalid_FD;
  if (!Checked_Output || !Checked_Output->Is_Open()) {
    errno = EBADF;
    return false;
  }
  return Checked_Output->Commit();
}

// Hands the open output to the caller, who must then commit or abandon it. The move leaves
// Checked_Output null, and the next Create_Checked makes a new object.
std::unique_ptr<Os::Output_File> Release_Checked_Output() {
  Output_FD = Invalid_FD;
  return std::move(Checked_Output);
}

// ===========================================================================
// Search paths

void Initialize() {
  // Returns the file list and both search paths to their starting state. The caches of look-up
  // answers are not touched.
  Number_File_Names = 0;
  Current_File_Index_Value = 0;
  File_Names.clear();
  File_Indexes.clear();
  Src_Search_Directories.assign(1, std::string());
  Lib_Search_Directories.assign(1, std::string());
  Opt::Suppress_Options = Types::Suppress_Record{};
}

void Add_Src_Search_Dir(std::string_view Dir) {
  if (Dir.empty())
    Fail("missing source directory name");
  // Directories are searched in the order added. Unlike library directories, a repeated source
  // directory is added again.
  Src_Search_Directories.push_back(Normalize_Directory_Name(Dir));
}

void Add_Lib_Search_Dir(std::string_view Dir) {
  if (Dir.empty())
    Fail("missing library directory name");
  // Comparing after normalization makes "lib" and "lib/" one entry. The first occurrence keeps its
  // place in the search order.
  std::string Norm = Normalize_Directory_Name(Dir);
  for (const std::string &D : Lib_Search_Directories)
    if (D == Norm)
      return;
  Lib_Search_Directories.push_back(std::move(Norm));
}

void Add_Search_Dirs(std::string_view Search_Path, Search_File_Type Path_Type) {
  // The cursor is shared: keep the caller's.
  Int Saved = Search_Path_Pos;
  Get_Next_Dir_In_Path_Init(Search_Path);
  // The pieces returned are never empty, so the missing-name failures of the Add routines cannot
  // arise from stray separators. Null ends the loop.
  while (String_Ptr Dir = Get_Next_Dir_In_Path(Search_Path)) {
    if (Path_Type == Search_File_Type::Include)
      Add_Src_Search_Dir(*Dir);
    else
      Add_Lib_Search_Dir(*Dir);
  }
  Search_Path_Pos = Saved;
}

namespace {

// Adds every non-empty line of a path file; a file that cannot be opened
// is skipped.
void Add_Path_File(const std::string &File_Name, Search_File_Type Path_Type) {
  std::string Text;
  if (!Os::Read_Whole_File(File_Name, Text))
    return;
  size_t Start = 0;
  // Runs one step past the text and treats the end as a line end, so that a last line without a
  // terminator is added too.
  for (size_t J = 0; J <= Text.size(); ++J) {
    bool End = J == Text.size();
    char C = End ? '\n' : Text[J];
    if (C == '\r' || C == '\n' || C == '\f' || C == '\v') {
      // Skips empty lines, among them the one that appears between the two characters of a CR LF
      // pair.
      if (J > Start) {
        std::string_view Line(Text.data() + Start, J - Start);
        if (Path_Type == Search_File_Type::Include)
          Add_Src_Search_Dir(Line);
        else
          Add_Lib_Search_Dir(Line);
      }
      Start = J + 1;
    }
  }
}

void Add_From_Env_Path_File(const char *Var, Search_File_Type Path_Type) {
  std::string Value = Os::Getenv_Or_Empty(Var);
  if (!Value.empty())
    Add_Path_File(Value, Path_Type);
}

void Add_From_Env_Path(const char *Var, Search_File_Type Path_Type) {
  std::string Value = Os::Getenv_Or_Empty(Var);
  if (Value.empty())
    return;
  String_Ptr Canonical = To_Canonical_Path_Spec(Value);
  Add_Search_Dirs(*Canonical, Path_Type);
}

} // namespace

// The order of the calls is the order of search, so directories named by the path files and the
// environment come before the installed defaults. For objects, the file named by the option comes
// first of all.
void Add_Default_Search_Dirs() {
  if (Opt::Object_Path_File_Name)
    Add_Path_File(*Opt::Object_Path_File_Name, Search_File_Type::Objects);
  Add_From_Env_Path_File(Project_Include_Path_File, Search_File_Type::Include);
  Add_From_Env_Path_File(Project_Objects_Path_File, Search_File_Type::Objects);
  Add_From_Env_Path(Ada_Objects_Path, Search_File_Type::Objects);
  Add_From_Env_Path(Ada_Include_Path, Search_File_Type::Include);

  // With both runtime paths given, they stand in for the defaults below. One of them alone has no
  // effect here.
  if (Opt::RTS_Src_Path_Name && Opt::RTS_Lib_Path_Name) {
    Add_Search_Dirs(*Opt::RTS_Src_Path_Name, Search_File_Type::Include);
    Add_Search_Dirs(*Opt::RTS_Lib_Path_Name, Search_File_Type::Objects);
    return;
  }
  if (!Opt::No_Stdinc) {
    // The host lists no installed standard library directories.
    String_Ptr Search_Path =
        Read_Default_Search_Dirs(Update_Path(Sdefault::Search_Dir_Prefix()), Include_Search_File,
                                 std::make_shared<std::string>(
                                     Update_Path(Sdefault::Include_Dir_Default_Name())));
    if (Search_Path)
      Add_Search_Dirs(*Search_Path, Search_File_Type::Include);
  }
  // Independent of No_Stdinc, which holds back the source defaults alone.
  if (!Opt::RTS_Switch) {
    String_Ptr Search_Path =
        Read_Default_Search_Dirs(Update_Path(Sdefault::Search_Dir_Prefix()), Objects_Search_File,
                                 std::make_shared<std::string>(
                                     Update_Path(Sdefault::Object_Dir_Default_Name())));
    if (Search_Path)
      Add_Search_Dirs(*Search_Path, Search_File_Type::Objects);
  }
}

void Get_Next_Dir_In_Path_Init(std::string_view) { Search_Path_Pos = 0; }

// Returns the next non-empty piece and moves the shared cursor, a 0-based offset, to its end. With
// ':' as the separator, ":a::b" yields "a" with the cursor at 2, then "b" with the cursor at 5,
// then null. The same path must be passed until null comes back.
String_Ptr Get_Next_Dir_In_Path(std::string_view Search_Path) {
  size_t Pos = Search_Path_Pos < 0 ? 0 : static_cast<size_t>(Search_Path_Pos);
  while (Pos < Search_Path.size() && Search_Path[Pos] == Path_Separator)
    ++Pos;
  if (Pos >= Search_Path.size()) {
    Search_Path_Pos = static_cast<Int>(Pos);
    return nullptr;
  }
  size_t End = Search_Path.find(Path_Separator, Pos);
  if (End == std::string_view::npos)
    End = Search_Path.size();
  Search_Path_Pos = static_cast<Int>(End);
  return std::make_shared<std::string>(Search_Path.substr(Pos, End - Pos));
}

// Makes a directory name that a file name can be appended to directly: "src" becomes "src/" where
// '/' is the separator, and a quoted "src" loses its quotes first. A name already ending in a
// separator is returned as it is.
std::string Normalize_Directory_Name(std::string_view Directory) {
  if (Directory.empty())
    return std::string(Hostparm::Normalized_CWD);
  if (Is_Directory_Separator(Directory.back()))
    return std::string(Directory);
  // The length test keeps a lone quote from being taken as both the opening and the closing one.
  if (Directory.size() >= 2 &&
      ((Directory.front() == '\'' && Directory.back() == '\'') ||
       (Directory.front() == '"' && Directory.back() == '"'))) {
    std::string_view Inner = Directory.substr(1, Directory.size() - 2);
    // An empty quoted name is the current directory, as an empty one is.
    if (Inner.empty())
      return std::string(Hostparm::Normalized_CWD);
    return std::string(Inner) + Directory_Separator;
  }
  return std::string(Directory) + Directory_Separator;
}

// Keeps the final separator, so "src/main.adb" gives "src/" and the result can be joined with a
// simple name.
File_Name_Type Get_Directory(File_Name_Type Name) {
  std::string Text = Name_Text(Name);
  for (size_t J = Text.size(); J > 0; --J)
    if (Is_Directory_Separator(Text[J - 1]))
      return Find(Text.substr(0, J));
  return Find(std::string(Hostparm::Normalized_CWD));
}

// Slot 0 counts only when the primary directory is to be searched: three slots give 3 positions
// with Look_In_Primary_Dir and 2 without.
Nat Nb_Dir_In_Src_Search_Path() {
  Nat Last = static_cast<Nat>(Src_Search_Directories.size()) - 1;
  return Opt::Look_In_Primary_Dir ? Last + 1 : Last;
}

Nat Nb_Dir_In_Obj_Search_Path() {
  Nat Last = static_cast<Nat>(Lib_Search_Directories.size()) - 1;
  return Opt::Look_In_Primary_Dir ? Last + 1 : Last;
}

// Positions start at 1. Position 1 is slot 0 when the primary directory is searched and slot 1
// otherwise, in step with the count above.
std::string Dir_In_Src_Search_Path(Pos Position) {
  return Src_Search_Directory(Opt::Look_In_Primary_Dir ? Position - 1 : Position);
}

std::string Dir_In_Obj_Search_Path(Pos Position) {
  return Lib_Search_Directory(Opt::Look_In_Primary_Dir ? Position - 1 : Position);
}

std::string Get_Primary_Src_Search_Directory() { return Src_Search_Directories[0]; }

Nat Src_Search_Directories_Count() { return static_cast<Nat>(Src_Search_Directories.size()); }
Nat Lib_Search_Directories_Count() { return static_cast<Nat>(Lib_Search_Directories.size()); }

const std::string &Src_Search_Directory(Nat Slot) {
  Types::Assert(Slot >= 0 && static_cast<size_t>(Slot) < Src_Search_Directories.size(),
                "source search directory out of range");
  return Src_Search_Directories[static_cast<size_t>(Slot)];
}

const std::string &Lib_Search_Directory(Nat Slot) {
  Types::Assert(Slot >= 0 && static_cast<size_t>(Slot) < Lib_Search_Directories.size(),
                "object search directory out of range");
  return Lib_Search_Directories[static_cast<size_t>(Slot)];
}

// ===========================================================================
// File lookup and reading

void Add_File(std::string_view File_Name, Int Index) {
  ++Number_File_Names;
  File_Names.emplace_back(File_Name);
  File_Indexes.push_back(Index);
}

Nat Current_File_Name_Index() { return Current_File_Index_Value; }

// 0 is accepted and puts the list back before its first file.
void Set_Current_File_Name_Index(Nat Index) {
  Types::Assert(Index >= 0 && Index <= Number_File_Names, "file name index out of range");
  Current_File_Index_Value = Index;
}

// An index out of range gives an empty view. The view points into File_Names, so it must not be
// kept across Add_File or Initialize.
std::string_view File_Name_Of_Index(Nat Index) {
  if (Index < 1 || Index > Number_File_Names)
    return {};
  return File_Names[static_cast<size_t>(Index - 1)];
}

bool More_Files() { return Current_File_Index_Value < Number_File_Names; }

Nat Number_Of_Files() { return Number_File_Names; }

Int Current_File_Index() {
  if (Current_File_Index_Value < 1 || Current_File_Index_Value > Number_File_Names)
    return 0;
  return File_Indexes[static_cast<size_t>(Current_File_Index_Value - 1)];
}

// Takes the next command-line file, makes its directory the primary one of the running program and
// returns its simple name, which also becomes Current_Main. For "src/main.adb", Dir is "src/" and
// Simple is "main.adb". The caller checks More_Files first.
File_Name_Type Next_Main_File() {
  Types::Assert(More_Files(), "Next_Main_File called with no file left");
  ++Current_File_Index_Value;
  const std::string &File = File_Names[static_cast<size_t>(Current_File_Index_Value - 1)];
  size_t Fptr = 0; // start of the simple name
  for (size_t J = File.size(); J > 0; --J) {
    if (Is_Directory_Separator(File[J - 1])) {
      // A separator at the very end leaves no simple name to work with.
      if (J == File.size())
        Fail("File name missing");
      Fptr = J;
      break;
    }
  }
  std::string Dir = File.substr(0, Fptr);
  std::string Simple = File.substr(Fptr);

  switch (Running_Program) {
  case Program_Type::Compiler:
    // An empty Dir is stored as well, so a main file given without a directory is looked for under
    // its bare name.
    Src_Search_Directories[0] = Dir;
    Look_In_Primary_Directory_For_Current_Main = true;
    break;
  case Program_Type::Make:
    Src_Search_Directories[0] = Dir;
    if (!Dir.empty())
      Look_In_Primary_Directory_For_Current_Main = true;
    break;
  case Program_Type::Binder:
  case Program_Type::Zorvls:
    // Normalized, so that an empty directory becomes the current one and a file name can follow
    // directly.
    Lib_Search_Directories[0] = Normalize_Directory_Name(Dir);
    break;
  case Program_Type::Unspecified:
    break;
  }

  Canonical_Case_File_Name(Simple);
  Current_Main = Find(Simple);

  // Make accepts a name without an extension: "main" is tried as "main.adb", then as "main.ads",
  // and stays "main" if neither is found. Current_Main is assigned before each look-up because
  // Find_File compares the name with it to decide whether to look in the primary directory alone.
  if (Running_Program == Program_Type::Make && Strip_Suffix(Current_Main) == Current_Main) {
    File_Name_Type Given = Current_Main;
    Current_Main = Find(Simple + ".adb");
    if (Full_Source_Name(Current_Main) == No_File) {
      Current_Main = Find(Simple + ".ads");
      if (Full_Source_Name(Current_Main) == No_File)
        Current_Main = Given;
    }
  }
  return Current_Main;
}

namespace {

bool Source_Attributes_Kept() {
  return File_Cache_Enabled && !Source_Path_Attributes.empty();
}

// Attr := what is known of the source at the full path Full, if anything.
void Recall_Source_Attributes(File_Name_Type Full, File_Attributes &Attr) {
  // Attr is left as the caller set it when nothing is known, so callers reset it beforehand.
  if (!Source_Attributes_Kept())
    return;
  const auto Known = Source_Path_Attributes.find(Full);
  if (Known != Source_Path_Attributes.end())
    Attr = Known->second;
}

// Looks for Name in slot Dir of the path of T.
File_Name_Type Locate_File(File_Name_Type N, File_Type T, size_t Dir, const std::string &Name,
                           File_Attributes &Attr) {
  std::string Dir_Name;
  // An absolute name is tried as it stands, whatever the slot.
  if (!Os::Is_Absolute_Path(Name)) {
    const auto &Table = T == File_Type::Library ? Lib_Search_Directories : Src_Search_Directories;
    Dir_Name = Table[Dir];
  }
  // Joined without adding a separator: a directory slot is either empty or ends in one.
  std::string Full = Dir_Name + Name;
  // What the previous slot left in Attr describes another path and must not answer for this one.
  Attr = Unknown_Attributes;
  // What is known of a source at Full: its name is entered for that, file
  // or not, but only while sources' attributes are kept (under a project).
  if (T == File_Type::Source && Source_Attributes_Kept())
    Recall_Source_Attributes(Dir_Name.empty() ? N : Find(Full), Attr);
  if (T == File_Type::Library && Open_Found_Lib_Files) {
    // Opened under No_File because the full name is not entered yet. It is entered only for a file
    // that exists, which keeps failed tries out of the name table.
    if (!Open_Regular_Lib_File(Full, No_File, Attr))
      return No_File;
    const File_Name_Type Found = Dir_Name.empty() ? N : Find(Full);
    if (Held_Lib_File.Held())
      Held_Lib_File.Name = Found;
    return Found;
  }
  if (!Os::Is_Regular_File(Full.c_str(), Attr))
    return No_File;
  if (Dir_Name.empty())
    return N;
  return Find(Full);
}

bool Ends_With(const std::string &S, std::string_view Suffix) {
  return S.size() >= Suffix.size() && S.compare(S.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

} // namespace

// Tries its sources in a fixed order: names needing no search, the current main, the file map, the
// primary directory, then the other slots. The first hit wins. Attr describes the file found, as
// far as the way it was found has learnt about it, and is reset to unknown when nothing is found.
File_Name_Type Find_File(File_Name_Type N, File_Type T, File_Attributes &Attr, bool Full_Name) {
  std::string Name = Name_Text(N);
  // These names are returned without checking that the file exists; a missing one shows up when it
  // is opened.
  if (T == File_Type::Config ||
      (Opt::Debug_Generated_Code && Name.size() > 3 && Ends_With(Name, ".dg"))) {
    Attr = Unknown_Attributes;
    if (T == File_Type::Config && Full_Name)
      return Find(Os::Normalize_Pathname(Name));
    return N;
  }

  // The current main is looked for in slot 0 alone. If it is not there the search ends, so a file
  // of the same name elsewhere on the path is not taken for it.
  if (Look_In_Primary_Directory_For_Current_Main && N == Current_Main)
    return Locate_File(N, T, 0, Name, Attr);

  File_Name_Type Mapped = Fmap::Mapped_Path_Name(N);
  // This answer of the map ends the search as not found, without trying the directories.
  if (Mapped == Types::Error_File_Name) {
    Attr = Unknown_Attributes;
    return No_File;
  }
  // The mapped path is trusted without a look at the disk, so Attr stays unknown unless
  // Source_Path_Stamp recorded this path earlier.
  if (Mapped != No_File) {
    Attr = Unknown_Attributes;
    if (T == File_Type::Source)
      Recall_Source_Attributes(Mapped, Attr);
    return Mapped;
  }

  if (Opt::Look_In_Primary_Dir) {
    File_Name_Type Found = Locate_File(N, T, 0, Name, Attr);
    if (Found != No_File)
      return Found;
  }
  const size_t Last = (T == File_Type::Library ? Lib_Search_Directories.size()
                                               : Src_Search_Directories.size());
  // Starts at 1 because slot 0 has its own condition above.
  for (size_t Dir = 1; Dir < Last; ++Dir) {
    File_Name_Type Found = Locate_File(N, T, Dir, Name, Attr);
    if (Found != No_File)
      return Found;
  }
  Attr = Unknown_Attributes;
  return No_File;
}

File_Name_Type Find_File(File_Name_Type N, File_Type T, bool Full_Name) {
  File_Attributes Attr;
  return Find_File(N, T, Attr, Full_Name);
}

File_Name_Type Smart_Find_File(File_Name_Type N, File_Type T, File_Attributes &Attr) {
  if (!File_Cache_Enabled)
    return Find_File(N, T, Attr);
  File_Info_Cache *Info = &File_Info_Of(N);
  // No_File stands both for a name not asked for before and for one not found, so both lead to a
  // search. This lets a file created later be found.
  if (Info->File == No_File) {
    File_Attributes A;
    const File_Name_Type Found = Find_File(N, T, A);
    // Without this second call, Info could point into storage that the vector has given up while
    // growing.
    Info = &File_Info_Of(N); // the look-up may have added answers
    Info->File = Found;
    Info->Attr = A;
  }
  Attr = Info->Attr;
  return Info->File;
}

File_Name_Type Smart_Find_File(File_Name_Type N, File_Type T) {
  File_Attributes Attr;
  return Smart_Find_File(N, T, Attr);
}

File_Name_Type Full_Source_Name(File_Name_Type N) { return Smart_Find_File(N, File_Type::Source); }
File_Name_Type Full_Source_Name(File_Name_Type N, File_Attributes &Attr) {
  return Smart_Find_File(N, File_Type::Source, Attr);
}
File_Name_Type Full_Source_Name() { return Current_Full_Source_Name; }
// Library files are looked up afresh at each call, outside the cache that sources use, since a
// compilation may create or replace them.
File_Name_Type Full_Lib_File_Name(File_Name_Type N) { return Find_File(N, File_Type::Library); }
File_Name_Type Full_Lib_File_Name(File_Name_Type N, File_Attributes &Attr) {
  return Find_File(N, File_Type::Library, Attr);
}
void Release_Held_Lib_File() { Close_Held_Lib_File(); }
// Finds a library file and keeps it open, so that a following Read_Library_Info_From_Full on the
// returned name can take over the descriptor instead of opening the file again. The flag is set
// just for this one search.
File_Name_Type Full_Lib_File_Name_Held_Open(File_Name_Type N, File_Attributes &Attr) {
  Close_Held_Lib_File();
  Open_Found_Lib_Files = true;
  const File_Name_Type Found = Find_File(N, File_Type::Library, Attr);
  Open_Found_Lib_Files = false;
  // Keeps a descriptor only if it belongs to the name returned. A mapped path, for instance, comes
  // back without having been opened.
  if (Held_Lib_File.Name != Found)
    Close_Held_Lib_File();
  return Found;
}
bool Is_Regular_Lib_File_Held_Open(File_Name_Type Full, File_Attributes &Attr) {
  Close_Held_Lib_File();
  return Open_Regular_Lib_File(Name_Text(Full), Full, Attr);
}
File_Name_Type Full_Library_Info_Name() { return Current_Full_Lib_Name; }
File_Name_Type Full_Object_File_Name() { return Current_Full_Obj_Name; }

Time_Stamp_Type Current_Source_File_Stamp() { return Current_Full_Source_Stamp; }
Time_Stamp_Type Current_Library_File_Stamp() { return Current_Full_Lib_Stamp; }
Time_Stamp_Type Current_Object_File_Stamp() { return Current_Full_Obj_Stamp; }
Os::Precise_Time Current_Object_File_Time() { return Current_Full_Obj_Time; }
Os::Precise_Time Current_Library_File_Time() { return Current_Full_Lib_Time; }

namespace {

// Looks the file up and takes its stamp through the same Attr, so that what the search learnt can
// serve the stamp as well. Time is written only for a file that was found.
Time_Stamp_Type Smart_File_Stamp(File_Name_Type N, File_Type T, Os::Precise_Time *Time) {
  File_Attributes Attr;
  File_Name_Type Full = File_Cache_Enabled ? Smart_Find_File(N, T, Attr) : Find_File(N, T, Attr);
  if (Full == No_File)
    return Empty_Time_Stamp;
  std::string Text = Name_Text(Full);
  const Time_Stamp_Type Stamp = OS_Time_To_Zorv_Time(File_Time_Stamp(Text.c_str(), &Attr));
  if (Time != nullptr)
    *Time = Os::Precise_Time_Of(Attr);
  return Stamp;
}

} // namespace

Time_Stamp_Type Smart_File_Stamp(File_Name_Type N, File_Type T) {
  return Smart_File_Stamp(N, T, nullptr);
}

Time_Stamp_Type Source_File_Stamp(File_Name_Type N) { return Smart_File_Stamp(N, File_Type::Source); }

Time_Stamp_Type Source_File_Stamp(File_Name_Type N, Os::Precise_Time &Time) {
  // Set in advance because the call below leaves Time alone when there is no such file.
  Time = Os::No_Precise_Time;
  return Smart_File_Stamp(N, File_Type::Source, &Time);
}

void Source_File_Data(bool Cache) { File_Cache_Enabled = Cache; }

// Takes a new stamp of a source given by its full path and keeps the attributes, replacing older
// ones. Find_File and Locate_File recall them when they come to the same path. With the cache off,
// nothing is kept.
Time_Stamp_Type Source_Path_Stamp(File_Name_Type Path) {
  if (!File_Cache_Enabled || Path == No_File)
    return File_Stamp(Path);
  std::string Text = Name_Text(Path);
  File_Attributes Attr = Unknown_Attributes;
  const Time_Stamp_Type Stamp = OS_Time_To_Zorv_Time(File_Time_Stamp(Text.c_str(), &Attr));
  Source_Path_Attributes.insert_or_assign(Path, Attr);
  return Stamp;
}

// Saves the next read of the matching library file a look at the object. The key is the path's
// text, as the same path can have several ids. A later call for the same path replaces the stamp.
void Keep_Object_Stamp(File_Name_Type Path, const Time_Stamp_Type &Stamp,
                       const Os::Precise_Time &Time) {
  if (File_Cache_Enabled && Path != No_File)
    Kept_Object_Stamps.insert_or_assign(Name_Text(Path), std::pair{Stamp, Time});
}

void Forget_Object_Stamps() { Kept_Object_Stamps.clear(); }

// Finds the first source named N whose stamp is T. A file with another stamp does not end the
// search, so a matching copy in a later directory is still found. The file map and the answer
// cache are not consulted.
File_Name_Type Matching_Full_Source_Name(File_Name_Type N, const Time_Stamp_Type &T) {
  std::string Name = Name_Text(N);
  File_Attributes Attr;
  if (Opt::Look_In_Primary_Dir) {
    File_Name_Type Found = Locate_File(N, File_Type::Source, 0, Name, Attr);
    if (Found != No_File && File_Stamp(Found) == T)
      return Found;
  }
  for (size_t Dir = 1; Dir < Src_Search_Directories.size(); ++Dir) {
    File_Name_Type Found = Locate_File(N, File_Type::Source, Dir, Name, Attr);
    if (Found != No_File && File_Stamp(Found) == T)
      return Found;
  }
  return No_File;
}

namespace {

std::string Lib_File_Text(File_Name_Type Source_File, Nat Munit_Index) {
  std::string Text = Name_Text(Source_File);
  for (size_t J = Text.size(); J >= 2; --J) {
    if (Text[J - 1] == '.') {
      Text.resize(J - 1);
      break;
    }
  }
  // A unit of a multi-unit file gets its index in the name, so that the units do not share one
  // library file. "main.adb" with index 2 becomes "main", the index character, "2", a dot and the
  // suffix; with index 0 it is "main", the dot and the suffix.
  if (Munit_Index != 0) {
    Text += Multi_Unit_Index_Character;
    Text += std::to_string(Munit_Index);
  }
  Text += '.';
  Text += ALI_Suffix;
  return Text;
}

} // namespace

File_Name_Type Lib_File_Name(File_Name_Type Source_File, Nat Munit_Index) {
  return Find(Lib_File_Text(Source_File, Munit_Index));
}

namespace {

// The object's name for the library information file named Lib_Text.
std::string Object_Text(std::string Lib_Text) {
  // Counts the dot and the suffix, without checking that the name ends in them: a three-letter
  // suffix gives 4, so an 8-character name keeps 4. Nothing here adds the dot back. A name no
  // longer than Cut leaves just the object suffix.
  const size_t Cut = 1 + std::strlen(ALI_Suffix);
  Lib_Text.resize(Lib_Text.size() > Cut ? Lib_Text.size() - Cut : 0);
  Lib_Text += Target_Object_Suffix;
  return Lib_Text;
}

} // namespace

File_Name_Type Object_File_Name(File_Name_Type N) {
  if (N == No_File)
    return No_File;
  return Enter(Object_Text(Name_Text(N)));
}

std::string Prep_Suffix() { return ".prep"; }

void Read_Source_File(File_Name_Type N, Source_Ptr Lo, Source_Ptr &Hi, Source_Buffer_Ptr &Src,
                      File_Type T) {
  // Set first, so that each early return below reports that nothing was read.
  Hi = No_Location;
  Src = nullptr;
  // The stamp comes from the status the search took of the file it found.
  File_Attributes Attr;
  Current_Full_Source_Name = Find_File(N, T, Attr, true);
  // A second look at the file is needed only when the search did not take its status, as for a
  // mapped path with no kept attributes.
  Current_Full_Source_Stamp = Current_Full_Source_Name == No_File ? Empty_Time_Stamp
                              : Attr.Stat_Done ? OS_Time_To_Zorv_Time(Attr.Timestamp)
                                               : File_Stamp(Current_Full_Source_Name);
  if (Current_Full_Source_Name == No_File) {
    // A missing main file is fatal. For other names the caller has to test Src for null.
    if (N == Current_Main)
      Fail("Cannot find: " + Name_Text(N));
    return;
  }
  std::string Full = Name_Text(Current_Full_Source_Name);
  File_Descriptor FD = Os::Open_Read(Full);
  if (FD == Invalid_FD)
    return;

  if (T == File_Type::Source) {
    if (Debug::Debug_Flag_Dot_N)
      Output::Write_Line(Full);
    // Sources under the runtime directory are left out of the list that Dump_Source_File_Names
    // prints. The list grows at each read, so a source read twice appears twice.
    const std::string &Runtime = Include_Dir_Default_Prefix();
    bool In_Runtime = !Runtime.empty() && Runtime.size() < Full.size() &&
                      Full.compare(0, Runtime.size(), Runtime) == 0;
    if (!In_Runtime) {
      File_Name_Chars += Full;
      File_Name_Chars += '\n';
    }
  }

  std::int64_t Len = Os::File_Length(FD);
  if (Len < 0)
    Len = 0;
  // Keeps Hi at INT_MAX - 1 or below: with Lo = 0 the longest text accepted has INT_MAX - 1
  // characters. The descriptor is closed first because Fail does not return.
  if (Len > INT_MAX - 1 - (Lo > 0 ? Lo : 0)) {
    Os::Close(FD);
    Fail("file too large: " + Full);
  }
  char *Buffer = new char[static_cast<size_t>(Len) + 1];
  // Fewer characters may arrive than the length promised. The end mark and Hi follow the number
  // actually read.
  size_t Got = Os::Read_Fully(FD, Buffer, static_cast<size_t>(Len));
  Buffer[Got] = Types::EOF_Char;
  Os::Close(FD);
  Hi = Lo + static_cast<Source_Ptr>(Got);
  // Shifted so that Src is indexed by source position. With Lo = 100 and 5 characters read, the
  // text is at Src[100] to Src[104] and the end mark at Src[105], which is Hi.
  Src = Buffer - Lo;
}

// Undoes the shift, so Lo must be the value the buffer was read with; another one would pass
// delete[] a wrong address. Null is accepted.
void Free_Source_Buffer(Source_Buffer_Ptr Src, Source_Ptr Lo) {
  if (Src != nullptr)
    delete[] (Src + Lo);
}

Text_Buffer_Ptr Read_Library_Info(File_Name_Type Lib_File, bool Fatal_Err) {
  File_Attributes Attr;
  File_Name_Type File = Find_File(Lib_File, File_Type::Library, Attr);
  // The name buffer holds the library file's name for the message.
  Namet::Get_Name_String_In_Buffer(Lib_File);
  return Read_Library_Info_From_Full(File, &Attr, Fatal_Err);
}

// Reads a library file into a new buffer ending in EOF_Char and records its name, its object's
// name and their times. Null means that the file is absent or cannot be opened or, when
// consistency is checked, that its object is missing or older. With Fatal_Err, these cases end the
// program, except for an older object.
Text_Buffer_Ptr Read_Library_Info_From_Full(File_Name_Type Full_Lib_File,
                                            File_Attributes *Lib_File_Attr, bool Fatal_Err) {
  // The name asked for, for the message: it is in the name buffer now.
  const std::string Wanted = Fatal_Err && Full_Lib_File == No_File ? Buffer_Text() : std::string();
  Current_Full_Lib_Name = Full_Lib_File;
  // Overwrites the global name buffer, which is why Wanted was copied before it.
  Current_Full_Obj_Name = Object_File_Name(Full_Lib_File);
  Current_Full_Obj_Time = Os::No_Precise_Time;
  Current_Full_Lib_Time = Os::No_Precise_Time;

  if (Full_Lib_File == No_File) {
    if (Fatal_Err)
      Fail("Cannot find: " + Wanted);
    Current_Full_Obj_Stamp = Empty_Time_Stamp;
    return nullptr;
  }

  File_Attributes Local;
  File_Attributes *Attr = Lib_File_Attr != nullptr ? Lib_File_Attr : &Local;
  std::string Full = Name_Text(Full_Lib_File);
  File_Descriptor FD = Invalid_FD;
  // Takes over the descriptor left by the look-up. Clearing the record without closing it hands
  // ownership to FD, so that the descriptor is closed once, by Release.
  if (Held_Lib_File.Held() && Held_Lib_File.Name == Full_Lib_File) {
    FD = Held_Lib_File.FD;
    Held_Lib_File = Held_File{};
  } else {
    Close_Held_Lib_File();
    FD = Os::Open_Read(Full);
  }
  // Can be called more than once, as FD is invalidated after the close.
  const auto Release = [&FD] {
    if (FD != Invalid_FD)
      Os::Close(FD);
    FD = Invalid_FD;
  };
  if (FD == Invalid_FD) {
    if (Fatal_Err)
      Fail("Cannot open: " + Full);
    Current_Full_Obj_Stamp = Empty_Time_Stamp;
    return nullptr;
  }

  std::int64_t Len = File_Length(Full.c_str(), Attr);
  // Read after File_Length has had the chance to fill Attr.
  Current_Full_Lib_Time = Os::Precise_Time_Of(*Attr);

  if (Opt::Check_Object_Consistency) {
    Current_Full_Lib_Stamp = File_Time_Stamp(Full_Lib_File, Attr);
    // The object's name is entered anew by every read: it is known by its
    // text.
    if (const auto Kept = Kept_Object_Stamps.empty()
                              ? Kept_Object_Stamps.end()
                              : Kept_Object_Stamps.find(Name_Text(Current_Full_Obj_Name));
        Kept != Kept_Object_Stamps.end()) {
      // A kept stamp serves one read and is then erased, so a later read looks at the object
      // itself.
      Current_Full_Obj_Stamp = Kept->second.first;
      Current_Full_Obj_Time = Kept->second.second;
      Kept_Object_Stamps.erase(Kept);
    } else if (Current_Full_Obj_Name != No_File) {
      Current_Full_Obj_Stamp =
          File_Stamp(Name_Text(Current_Full_Obj_Name).c_str(), Current_Full_Obj_Time);
    } else {
      Current_Full_Obj_Stamp = Empty_Time_Stamp;
    }
    // A blank first character means that the object does not exist. Beside a read-only library
    // file this is accepted: the object takes the library file's stamp and so passes the
    // comparison below.
    if (Current_Full_Obj_Stamp(1) == ' ') {
      if (!Is_Writable_File(Full.c_str(), Attr)) {
        Current_Full_Obj_Stamp = Current_Full_Lib_Stamp;
      } else if (Fatal_Err) {
        Release();
        Fail("Cannot find: " + Name_Text(Current_Full_Obj_Name));
      } else {
        Current_Full_Obj_Stamp = Empty_Time_Stamp;
        Release();
        return nullptr;
      }
    }
    // Equal stamps are accepted; an object older than its library file makes the result null.
    if (Current_Full_Obj_Stamp < Current_Full_Lib_Stamp) {
      Release();
      return nullptr;
    }
  }

  auto Text = std::make_unique<std::string>();
  Text->reserve(static_cast<size_t>(Len > 0 ? Len : 0) + 1); // with the end-of-file character
  if (Len > 0) {
    Text->resize(static_cast<size_t>(Len));
    // Cuts the text to what was actually read, so that the end mark follows the last real
    // character.
    Text->resize(Os::Read_Fully(FD, Text->data(), Text->size()));
  }
  Text->push_back(Types::EOF_Char);
  Release();
  return Text;
}

void Dump_Source_File_Names() { Output::Write_Str(File_Name_Chars); }

// ===========================================================================
// Installation prefix and runtime directories

namespace {

// The directory holding the "bin" or "lib" directory of the program file.
std::string Get_Install_Dir(const std::string &Exec) {
  // For "/opt/zorv/bin/tool", Last is 18. The separator at position 14 is too near the end, and
  // the one at 10 is followed by "bin", so the result is "/opt/zorv/" with its final separator.
  // Without such a directory the result is empty.
  std::string Full = Os::Normalize_Pathname(Exec);
  // 1-based: a separator at J < Last - 5 followed by "bin" or "lib".
  const Int Last = static_cast<Int>(Full.size());
  for (Int J = Last; J >= 1; --J) {
    if (!(J < Last - 5))
      continue;
    if (!Is_Directory_Separator(Full[static_cast<size_t>(J - 1)]))
      continue;
    std::string Three = Full.substr(static_cast<size_t>(J), 3);
    for (char &C : Three)
      C = Lower(C);
    if (Three == "lib" || Three == "bin")
      return Full.substr(0, static_cast<size_t>(J));
  }
  return std::string();
}

} // namespace

// A program name with a directory part is used as given, and a bare one is searched for on the
// executable path. An empty result means that the installation could not be located.
std::string Executable_Prefix() {
  if (!Exec_Name_Set) {
    Exec_Name = Os::Command_Name();
    Exec_Name_Set = true;
  }
  std::string Program;
  bool Has_Separator = false;
  for (char C : Exec_Name)
    if (Is_Directory_Separator(C))
      Has_Separator = true;
  if (Has_Separator) {
    Program = Exec_Name;
  } else {
    auto Found = Os::Locate_Exec_On_Path(Exec_Name);
    if (!Found)
      return std::string();
    Program = *Found;
  }
  return Get_Install_Dir(Program);
}

// Moves a path from under Prefix to the actual installation. With Std_Prefix "/opt/zorv/", Prefix
// "/build/" and Path "/build/lib/x", the result is "/opt/zorv/lib/x". Prefix has to end in a
// separator, since Std_Prefix brings its own. Other paths come back unchanged, as do all paths
// when no installation was located.
std::string Relocate_Path(std::string_view Prefix, std::string_view Path) {
  if (!Std_Prefix_Set) {
    Std_Prefix = Executable_Prefix();
    Std_Prefix_Set = true;
    // Std_Prefix ends in a separator when it is not empty; the length passed leaves that separator
    // out.
    if (!Std_Prefix.empty())
      set_std_prefix(Std_Prefix.c_str(), static_cast<int>(Std_Prefix.size()) - 1);
  }
  if (Path.size() >= Prefix.size() && Path.substr(0, Prefix.size()) == Prefix &&
      !Std_Prefix.empty())
    return Std_Prefix + std::string(Path.substr(Prefix.size()));
  return std::string(Path);
}

std::string Update_Path(std::string_view Path) {
  std::string Copy(Path);
  // The result is heap memory owned by this function, so it is copied before being released with
  // std::free.
  char *Result = update_path(Copy.c_str(), "RUZ");
  std::string Text(Result);
  std::free(Result);
  return Text;
}

const std::string &Include_Dir_Default_Prefix() {
  if (!Include_Dir_Cached) {
    The_Include_Dir_Default_Prefix = Update_Path(Sdefault::Include_Dir_Default_Name());
    Include_Dir_Cached = true;
  }
  return The_Include_Dir_Default_Prefix;
}

std::string Object_Dir_Default_Prefix() {
  return Update_Path(Sdefault::Object_Dir_Default_Name());
}

// Reads a list of directories from Search_File under the prefix and returns it as one search path.
// If the file cannot be read, the default comes back, which may be null. With prefix "/opt/" and
// ':' as the separator, the lines "a" and "/b" give "/opt/a:/b:".
String_Ptr Read_Default_Search_Dirs(std::string_view Search_Dir_Prefix,
                                    std::string_view Search_File, String_Ptr Search_Dir_Default) {
  std::string Prefix(Search_Dir_Prefix);
  std::string Text;
  if (!Os::Read_Whole_File(Prefix + std::string(Search_File), Text))
    return Search_Dir_Default;
  const size_t Length = Text.size();
  // Length keeps the size before this extra separator, so the first pass stays within the file's
  // own text while the second copies the separator too.
  Text.push_back(Path_Separator);

  size_t Relative = 0;
  bool At_Entry_Start = true;
  for (size_t J = 0; J < Length; ++J) {
    // Line ends, tabs and other control characters all separate entries. Empty entries that arise
    // do no harm, as Get_Next_Dir_In_Path skips them.
    if (static_cast<unsigned char>(Text[J]) < ' ')
      Text[J] = Path_Separator;
    if (Text[J] == Path_Separator) {
      At_Entry_Start = true;
    } else if (At_Entry_Start) {
      At_Entry_Start = false;
      // Counts the entries that need the prefix, so that the exact room can be reserved and a list
      // without any is returned as it is.
      if (!Os::Is_Absolute_Path(std::string_view(Text).substr(J)))
        ++Relative;
    }
  }
  if (Relative == 0)
    return std::make_shared<std::string>(std::move(Text));

  auto Result = std::make_shared<std::string>();
  Result->reserve(Length + 1 + Relative * Prefix.size());
  At_Entry_Start = true;
  for (size_t J = 0; J <= Length; ++J) {
    char C = Text[J];
    if (C == Path_Separator) {
      At_Entry_Start = true;
    } else if (At_Entry_Start) {
      At_Entry_Start = false;
      if (!Is_Directory_Separator(C))
        *Result += Prefix;
    }
    Result->push_back(C);
  }
  return Result;
}

// Finds the source or object directories of the runtime named by Search_Dir; null when no
// candidate fits. An absolute name is tried alone. A relative one is tried under the current
// directory, then under the installation prefix, then there with "rts-" before it, so "native"
// ends as "rts-native/" where '/' is the separator.
String_Ptr Get_RTS_Search_Dir(std::string_view Search_Dir, Search_File_Type File_Type) {
  std::string Local_Search_Dir(Search_Dir);
  if (Local_Search_Dir.empty() || !Is_Directory_Separator(Local_Search_Dir.back()))
    Local_Search_Dir += Directory_Separator;

  const char *Search_File =
      File_Type == Search_File_Type::Include ? Include_Search_File : Objects_Search_File;
  const char *Default_Suffix_Dir = File_Type == Search_File_Type::Include ? "adainclude" : "adalib";

  // A directory list found in Dir takes precedence over its standard subdirectory, which must
  // exist to be returned.
  auto Try = [&](const std::string &Dir) -> String_Ptr {
    if (String_Ptr List = Read_Default_Search_Dirs(Dir, Search_File, nullptr))
      return List;
    std::string Default = Dir + Default_Suffix_Dir;
    if (Os::Is_Directory(Default.c_str()))
      return std::make_shared<std::string>(Default);
    return nullptr;
  };

  String_Ptr Canonical = To_Canonical_Path_Spec(Local_Search_Dir);
  if (Os::Is_Absolute_Path(*Canonical))
    return Try(Local_Search_Dir);

  if (String_Ptr R = Try(Os::Get_Current_Dir() + Local_Search_Dir))
    return R;
  std::string Prefix = Update_Path(Sdefault::Search_Dir_Prefix());
  if (String_Ptr R = Try(Prefix + Local_Search_Dir))
    return R;
  return Try(Prefix + "rts-" + Local_Search_Dir);
}

std::string Shared_Lib(std::string_view Name) {
  return "-l" + std::string(Name) + "-" + std::string(Zorvvsn::Library_Version);
}

// Drops what was worked out about the installation, so that the next request computes it again,
// and sets the prefix back to the one of the build.
void Reset_Installation_For_Testing() {
  Exec_Name_Set = false;
  Exec_Name.clear();
  Std_Prefix_Set = false;
  Std_Prefix.clear();
  Include_Dir_Cached = false;
  The_Include_Dir_Default_Prefix.clear();
  std::string Build = Sdefault::Build_Prefix();
  // The prefix is passed without its final separator, as Relocate_Path does. The length test keeps
  // a bare "/" from becoming empty.
  if (Build.size() > 1 && Build.back() == '/')
    Build.pop_back();
  set_std_prefix(Build.c_str(), static_cast<int>(Build.size()));
}

} // namespace Osint
