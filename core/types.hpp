#pragma once
// Basic types of every tool: integer types, the id bands that let one 32-bit
// value tell which table it indexes, sentinels, source locations, the
// 14-character time stamp with its tolerant comparison, character-code
// helpers and the exceptions that stop a tool.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Types {

// ---------------------------------------------------------------------------
// Integer types

using Int = int32_t;        // -2**31 .. 2**31-1
using Nat = int32_t;        // 0 .. 2**31-1
using Pos = int32_t;        // 1 .. 2**31-1
using Word = uint32_t;      // hash values, checksums, bit masks
using Short = int16_t;      // name lengths
using Byte = uint8_t;       // per-name byte info
using Char_Code = uint32_t; // 0 .. 2**31-1

constexpr Int Int_Last = INT32_MAX;
constexpr Int Int_First = INT32_MIN;

// ---------------------------------------------------------------------------
// Id bands. A Union_Id may hold an id of any kind; the band tells the kind.

using Union_Id = int32_t;

constexpr Union_Id List_Low_Bound = -100'000'000;
constexpr Union_Id List_High_Bound = 0;
constexpr Union_Id Node_Low_Bound = 0;
constexpr Union_Id Node_High_Bound = 99'999'999;
constexpr Union_Id Elist_Low_Bound = 100'000'000;
constexpr Union_Id Elist_High_Bound = 199'999'999;
constexpr Union_Id Elmt_Low_Bound = 200'000'000;
constexpr Union_Id Elmt_High_Bound = 299'999'999;
constexpr Union_Id Names_Low_Bound = 300'000'000;
constexpr Union_Id Names_High_Bound = 399'999'999;
constexpr Union_Id Strings_Low_Bound = 400'000'000;
constexpr Union_Id Strings_High_Bound = 499'999'999;
constexpr Union_Id Ureal_Low_Bound = 500'000'000;
constexpr Union_Id Ureal_High_Bound = 599'999'999;
constexpr Union_Id Uint_Low_Bound = 600'000'000;
constexpr Union_Id Uint_High_Bound = 2'099'999'999;

using List_Id = Union_Id;
constexpr List_Id No_List = 0;
constexpr List_Id Error_List = List_Low_Bound;
constexpr List_Id First_List_Id = List_Low_Bound;

using Node_Id = Union_Id;
using Entity_Id = Node_Id;
using Node_Or_Entity_Id = Node_Id;
constexpr Node_Id Empty = 0;
constexpr Node_Id Error = 1;
constexpr Node_Id Empty_Or_Error = Error; // upper bound of Empty .. Error
constexpr Node_Id First_Node_Id = Node_Low_Bound;

using Elist_Id = Union_Id;
constexpr Elist_Id No_Elist = Elist_Low_Bound;
constexpr Elist_Id First_Elist_Id = No_Elist + 1;

using Elmt_Id = Union_Id;
constexpr Elmt_Id No_Elmt = Elmt_Low_Bound;
constexpr Elmt_Id First_Elmt_Id = No_Elmt + 1;

// Names (the sentinels are repeated in Namet, which owns the table).
using Name_Id = Union_Id;
using File_Name_Type = Name_Id;
using Path_Name_Type = Name_Id;
using Unit_Name_Type = Name_Id;
constexpr Name_Id No_Name = Names_Low_Bound;
constexpr Name_Id Error_Name = Names_Low_Bound + 1;
constexpr Name_Id First_Name_Id = Names_Low_Bound + 2;
constexpr File_Name_Type No_File = No_Name;
constexpr File_Name_Type Error_File_Name = Error_Name;
constexpr Path_Name_Type No_Path = No_Name;
constexpr Unit_Name_Type No_Unit_Name = No_Name;
constexpr Unit_Name_Type Error_Unit_Name = Error_Name;

using String_Id = Union_Id;
constexpr String_Id No_String = Strings_Low_Bound;
constexpr String_Id First_String_Id = No_String + 1;

using Unit_Number_Type = Int; // -1 .. 2**31-1
constexpr Unit_Number_Type Main_Unit = 0;
constexpr Unit_Number_Type No_Unit = -1;

using Source_File_Index = Int; // -1 .. 2**31-1
constexpr Source_File_Index No_Source_File = 0;
constexpr Source_File_Index Internal_Source_File = -1;

// ---------------------------------------------------------------------------
// Source locations and lines

using Text_Ptr = Int;
using Source_Ptr = Text_Ptr;
constexpr Source_Ptr No_Location = -1;
constexpr Source_Ptr Standard_Location = -2;
constexpr Source_Ptr Standard_ASCII_Location = -3;
constexpr Source_Ptr System_Location = -4;
constexpr Source_Ptr First_Source_Ptr = 0;

using Logical_Line_Number = Int; // 0 .. 2**31-1
constexpr Logical_Line_Number No_Line_Number = 0;
using Physical_Line_Number = Int; // 1 .. 2**31-1

using Column_Number = int16_t; // 0 .. 32767
constexpr Column_Number No_Column_Number = 0;
constexpr Column_Number Column_Number_Last = 32767;

// The characters of the text space, indexed directly by Source_Ptr: the
// pointer is biased so that P[Ptr] is the character at Ptr.
using Source_Buffer_Ptr = const char *;
using Big_String_Ptr = char *;
using String_Ptr = std::shared_ptr<std::string>;

// The end-of-file character (SUB) placed after every text read whole.
// (The C library reserves the plain name.)
constexpr char EOF_Char = '\x1a';

// ---------------------------------------------------------------------------
// Time stamps: YYYYMMDDHHMMSS, or 14 blanks for a missing or invalid time.

constexpr int Time_Stamp_Length = 14;

struct Time_Stamp_Type {
  std::array<char, Time_Stamp_Length> Chars;

  // Empty_Time_Stamp.
  constexpr Time_Stamp_Type() : Chars{} {
    for (char &C : Chars)
      C = ' ';
  }
  // From exactly 14 characters; Constraint_Error otherwise.
  explicit Time_Stamp_Type(std::string_view S);

  // 1-based character access, as the stamp's positions are usually named.
  char operator()(int Pos1) const { return Chars[static_cast<size_t>(Pos1 - 1)]; }
  std::string_view Image() const { return {Chars.data(), Chars.size()}; }
  bool Identical(const Time_Stamp_Type &Other) const { return Chars == Other.Chars; }
};

extern const Time_Stamp_Type Empty_Time_Stamp; // 14 blanks
extern const Time_Stamp_Type Dummy_Time_Stamp; // 14 zero digits

// Equal when identical, or when neither is empty, the dates are the same and
// the times of day are at most 2 seconds apart.
bool operator==(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right);
inline bool operator!=(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right) {
  return !(Left == Right);
}
bool operator<(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right);
bool operator>(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right);
inline bool operator<=(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right) {
  return !(Left > Right);
}
inline bool operator>=(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right) {
  return !(Left < Right);
}

void Make_Time_Stamp(Nat Year, Nat Month, Nat Day, Nat Hour, Nat Minutes, Nat Seconds,
                     Time_Stamp_Type &TS);
void Split_Time_Stamp(const Time_Stamp_Type &TS, Nat &Year, Nat &Month, Nat &Day, Nat &Hour,
                      Nat &Minutes, Nat &Seconds);

// Always exactly 8 lower-case hexadecimal digits.
using Word_Hex_String = std::string;
Word_Hex_String Get_Hex_String(Word W);

// ---------------------------------------------------------------------------
// Character codes

inline Char_Code Get_Char_Code(char C) {
  return static_cast<unsigned char>(C);
}
inline bool In_Character_Range(Char_Code C) {
  return C < 256;
}
inline bool In_Wide_Character_Range(Char_Code C) {
  return C < 0x10000;
}
// Precondition: In_Character_Range (C).
inline char Get_Character(Char_Code C) {
  return static_cast<char>(static_cast<unsigned char>(C));
}
// Precondition: In_Wide_Character_Range (C).
inline char16_t Get_Wide_Character(Char_Code C) {
  return static_cast<char16_t>(C);
}

// ---------------------------------------------------------------------------
// Declarations kept for the compiler's data

constexpr int Check_Id_Count = 20;
using Suppress_Array = std::array<bool, Check_Id_Count>; // indexed by check id - 1

enum class Overflow_Mode_Type : uint8_t { Not_Set, Strict, Minimized, Eliminated };

struct Suppress_Record {
  Suppress_Array Suppress{};
  Overflow_Mode_Type Overflow_Mode_General = Overflow_Mode_Type::Not_Set;
  Overflow_Mode_Type Overflow_Mode_Assertions = Overflow_Mode_Type::Not_Set;
};

using RT_Exception_Code = int; // 0 .. 36
constexpr RT_Exception_Code Last_Reason_Code = 36;

enum class Reason_Kind : uint8_t { CE_Reason, PE_Reason, SE_Reason };

// Classification of the run-time check failure codes.
constexpr Reason_Kind Rkind(RT_Exception_Code Code) {
  return Code <= 13   ? Reason_Kind::CE_Reason
         : Code <= 31 ? Reason_Kind::PE_Reason
         : Code <= 35 ? Reason_Kind::SE_Reason
                      : Reason_Kind::PE_Reason;
}

// ---------------------------------------------------------------------------
// Exceptions

// Raised after a fatal condition has been reported.
struct Unrecoverable_Error : std::runtime_error {
  Unrecoverable_Error() : std::runtime_error("unrecoverable error") {}
};

// Raised by the exception form of the exit routine, after it stored the status.
struct Terminate_Program : std::runtime_error {
  Terminate_Program() : std::runtime_error("terminate program") {}
};

// The language-defined checks: a caller broke a precondition (an id outside
// its table, a full buffer, growth of a locked table). They end the tool.
struct Program_Error : std::logic_error {
  explicit Program_Error(const std::string &What) : std::logic_error(What) {}
};
struct Constraint_Error : std::logic_error {
  explicit Constraint_Error(const std::string &What) : std::logic_error(What) {}
};
struct Assert_Failure : std::logic_error {
  explicit Assert_Failure(const std::string &What) : std::logic_error(What) {}
};

// Raises Assert_Failure with Message unless Condition holds.
inline void Assert(bool Condition, const char *Message) {
  if (!Condition)
    throw Assert_Failure(Message);
}

} // namespace Types
