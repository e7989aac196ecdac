/*
 * Holds the program-wide table of standard entities and the variables that go with it. Entities
 * with a Standard_Entity_Type value live in one array, and named references give direct access to
 * its slots. The remaining ids are separate variables, which the tree functions reach through
 * pointer tables in the source file. Everything is an inline variable, so all source files that
 * include this header share one copy, and a call to Tree_Read changes what each of them sees.
 */
#pragma once
// The predefined entities of the language (package Standard, its types,
// literals, operators and exceptions, and the constants of package ASCII),
// and their saving and restoring in tree files. The ids are set only when a
// tree file is read or the standard package is built; in the tools they
// stay Empty.

#include <cstdint>

#include "core/types.hpp"

namespace Stand {

using Types::Elist_Id;
using Types::Entity_Id;
using Types::List_Id;
using Types::Node_Id;

// Each value is an index into Standard_Entity, and so also a position in the block that is saved
// to the tree file. Inserting or reordering enumerators shifts the later positions, and files
// saved before would then load ids into the wrong slots. The values run without gaps from 0 to
// 129, which fits the 8-bit underlying type.
enum Standard_Entity_Type : std::uint8_t {
  S_Standard = 0,
  S_ASCII,
  S_Boolean,
  S_Short_Short_Integer,
  S_Short_Integer,
  S_Integer,
  S_Long_Integer,
  S_Long_Long_Integer,
  S_Natural,
  S_Positive,
  S_Short_Float,
  S_Float,
  S_Long_Float,
  S_Long_Long_Float,
  S_Character,
  S_Wide_Character,
  S_Wide_Wide_Character,
  S_String,
  S_Wide_String,
  S_Wide_Wide_String,
  S_Duration,
  // The two literals follow each other, False at 21 and True at 22, so S_False plus 0 or 1 selects
  // the matching one.
  S_False,
  S_True,
  // The five exceptions take 23 to 27.
  S_Constraint_Error,
  S_Numeric_Error,
  S_Program_Error,
  S_Storage_Error,
  S_Tasking_Error,
  // Operators take 28 to 50. The binary ones come first, up to S_Op_Xor at 46, and the unary ones
  // follow from S_Op_Abs at 47.
  S_Op_Add,
  S_Op_And,
  S_Op_Concat,
  S_Op_Concatw,
  S_Op_Concatww,
  S_Op_Divide,
  S_Op_Eq,
  S_Op_Expon,
  S_Op_Ge,
  S_Op_Gt,
  S_Op_Le,
  S_Op_Lt,
  S_Op_Mod,
  S_Op_Multiply,
  S_Op_Ne,
  S_Op_Or,
  S_Op_Rem,
  S_Op_Subtract,
  S_Op_Xor,
  S_Op_Abs,
  // Unary minus; the binary operator is S_Op_Subtract. Likewise S_Op_Plus is the unary partner of
  // S_Op_Add.
  S_Op_Minus,
  S_Op_Not,
  S_Op_Plus,
  // The 32 control characters are in code order, so the index is the character code plus 51: S_LF,
  // code 10, is 61.
  S_NUL,
  S_SOH,
  S_STX,
  S_ETX,
  S_EOT,
  S_ENQ,
  S_ACK,
  S_BEL,
  S_BS,
  S_HT,
  S_LF,
  S_VT,
  S_FF,
  S_CR,
  S_SO,
  S_SI,
  S_DLE,
  S_DC1,
  S_DC2,
  S_DC3,
  S_DC4,
  S_NAK,
  S_SYN,
  S_ETB,
  S_CAN,
  S_EM,
  S_SUB,
  S_ESC,
  S_FS,
  S_GS,
  S_RS,
  S_US,
  // From here to S_Grave the index can't be computed from the character code, because only some
  // punctuation characters are listed. S_Ampersand, code 38, is 88, while the next entry, S_Colon,
  // code 58, is 89.
  S_Exclam,
  S_Quotation,
  S_Sharp,
  S_Dollar,
  S_Percent,
  S_Ampersand,
  S_Colon,
  S_Semicolon,
  S_Query,
  S_At_Sign,
  S_L_Bracket,
  S_Back_Slash,
  S_R_Bracket,
  S_Circumflex,
  S_Underline,
  S_Grave,
  // From here to S_DEL the entries are in code order again, without gaps, and the index is the
  // code plus 2: S_LC_A, code 97, is 99.
  S_LC_A,
  S_LC_B,
  S_LC_C,
  S_LC_D,
  S_LC_E,
  S_LC_F,
  S_LC_G,
  S_LC_H,
  S_LC_I,
  S_LC_J,
  S_LC_K,
  S_LC_L,
  S_LC_M,
  S_LC_N,
  S_LC_O,
  S_LC_P,
  S_LC_Q,
  S_LC_R,
  S_LC_S,
  S_LC_T,
  S_LC_U,
  S_LC_V,
  S_LC_W,
  S_LC_X,
  S_LC_Y,
  S_LC_Z,
  S_L_Brace,
  S_Bar,
  S_R_Brace,
  S_Tilde,
  S_DEL
};
// S_DEL is 129, which gives 130 entries. This relies on S_DEL staying the last enumerator; one
// added after it would index past the end of the array.
constexpr int Standard_Entity_Count = S_DEL + 1;

// The entities of Standard, indexed by Standard_Entity_Type.
inline Entity_Id Standard_Entity[Standard_Entity_Count] = {};

// Other names for the entries of Standard_Entity.
inline Entity_Id &Standard_Standard = Standard_Entity[S_Standard];
// These are references, not copies. Assigning to Standard_Boolean changes Standard_Entity[2], and
// a Tree_Read that refills the array shows through every name at once. They need no entry of their
// own in the tree file.
inline Entity_Id &Standard_ASCII = Standard_Entity[S_ASCII];
inline Entity_Id &Standard_Boolean = Standard_Entity[S_Boolean];
inline Entity_Id &Standard_Short_Short_Integer = Standard_Entity[S_Short_Short_Integer];
inline Entity_Id &Standard_Short_Integer = Standard_Entity[S_Short_Integer];
inline Entity_Id &Standard_Integer = Standard_Entity[S_Integer];
inline Entity_Id &Standard_Long_Integer = Standard_Entity[S_Long_Integer];
inline Entity_Id &Standard_Long_Long_Integer = Standard_Entity[S_Long_Long_Integer];
inline Entity_Id &Standard_Natural = Standard_Entity[S_Natural];
inline Entity_Id &Standard_Positive = Standard_Entity[S_Positive];
inline Entity_Id &Standard_Short_Float = Standard_Entity[S_Short_Float];
inline Entity_Id &Standard_Float = Standard_Entity[S_Float];
inline Entity_Id &Standard_Long_Float = Standard_Entity[S_Long_Float];
inline Entity_Id &Standard_Long_Long_Float = Standard_Entity[S_Long_Long_Float];
inline Entity_Id &Standard_Character = Standard_Entity[S_Character];
inline Entity_Id &Standard_Wide_Character = Standard_Entity[S_Wide_Character];
inline Entity_Id &Standard_Wide_Wide_Character = Standard_Entity[S_Wide_Wide_Character];
inline Entity_Id &Standard_String = Standard_Entity[S_String];
inline Entity_Id &Standard_Wide_String = Standard_Entity[S_Wide_String];
inline Entity_Id &Standard_Wide_Wide_String = Standard_Entity[S_Wide_Wide_String];
inline Entity_Id &Standard_Duration = Standard_Entity[S_Duration];
inline Entity_Id &Standard_False = Standard_Entity[S_False];
inline Entity_Id &Standard_True = Standard_Entity[S_True];
inline Entity_Id &Standard_Constraint_Error = Standard_Entity[S_Constraint_Error];
inline Entity_Id &Standard_Numeric_Error = Standard_Entity[S_Numeric_Error];
inline Entity_Id &Standard_Program_Error = Standard_Entity[S_Program_Error];
inline Entity_Id &Standard_Storage_Error = Standard_Entity[S_Storage_Error];
inline Entity_Id &Standard_Tasking_Error = Standard_Entity[S_Tasking_Error];
inline Entity_Id &Standard_Op_Add = Standard_Entity[S_Op_Add];
inline Entity_Id &Standard_Op_And = Standard_Entity[S_Op_And];
inline Entity_Id &Standard_Op_Concat = Standard_Entity[S_Op_Concat];
inline Entity_Id &Standard_Op_Concatw = Standard_Entity[S_Op_Concatw];
inline Entity_Id &Standard_Op_Concatww = Standard_Entity[S_Op_Concatww];
inline Entity_Id &Standard_Op_Divide = Standard_Entity[S_Op_Divide];
inline Entity_Id &Standard_Op_Eq = Standard_Entity[S_Op_Eq];
inline Entity_Id &Standard_Op_Expon = Standard_Entity[S_Op_Expon];
inline Entity_Id &Standard_Op_Ge = Standard_Entity[S_Op_Ge];
inline Entity_Id &Standard_Op_Gt = Standard_Entity[S_Op_Gt];
inline Entity_Id &Standard_Op_Le = Standard_Entity[S_Op_Le];
inline Entity_Id &Standard_Op_Lt = Standard_Entity[S_Op_Lt];
inline Entity_Id &Standard_Op_Mod = Standard_Entity[S_Op_Mod];
inline Entity_Id &Standard_Op_Multiply = Standard_Entity[S_Op_Multiply];
inline Entity_Id &Standard_Op_Ne = Standard_Entity[S_Op_Ne];
inline Entity_Id &Standard_Op_Or = Standard_Entity[S_Op_Or];
inline Entity_Id &Standard_Op_Rem = Standard_Entity[S_Op_Rem];
inline Entity_Id &Standard_Op_Subtract = Standard_Entity[S_Op_Subtract];
inline Entity_Id &Standard_Op_Xor = Standard_Entity[S_Op_Xor];
inline Entity_Id &Standard_Op_Abs = Standard_Entity[S_Op_Abs];
inline Entity_Id &Standard_Op_Minus = Standard_Entity[S_Op_Minus];
inline Entity_Id &Standard_Op_Not = Standard_Entity[S_Op_Not];
inline Entity_Id &Standard_Op_Plus = Standard_Entity[S_Op_Plus];

// Single variables, in the order of the tree file.
inline Node_Id Standard_Package_Node = Types::Empty;
// Variables from here to Standard_Debug_Renaming_Type are saved through the first pointer table of
// the source file. A new one must be added there too, or it won't be saved or restored.
inline Node_Id Last_Standard_Node_Id = Types::Empty;
// Holds a list id, so it starts as No_List rather than Empty.
inline List_Id Last_Standard_List_Id = Types::No_List;
// Indexed by truth value, 0 for False and 1 for True. This is storage apart from Standard_False
// and Standard_True, so setting one pair doesn't update the other.
inline Entity_Id Boolean_Literals[2] = {};  // False, True
inline Entity_Id Standard_Void_Type = Types::Empty;
inline Entity_Id Standard_Exception_Type = Types::Empty;
inline Entity_Id Standard_A_String = Types::Empty;
inline Entity_Id Standard_A_Char = Types::Empty;
inline Entity_Id Standard_Debug_Renaming_Type = Types::Empty;
// An element list rather than a single id. It stands in neither pointer table; Tree_Write and
// Tree_Read handle its elements separately, between the two tables. No element may be Empty, since
// that value ends the list in the file.
inline Elist_Id Predefined_Float_Types = Types::No_Elist;
// The 35 variables from here to the last one are the second pointer table, in the same order.
inline Entity_Id Any_Id = Types::Empty;
inline Entity_Id Any_Type = Types::Empty;
inline Entity_Id Any_Access = Types::Empty;
inline Entity_Id Any_Array = Types::Empty;
inline Entity_Id Any_Boolean = Types::Empty;
inline Entity_Id Any_Character = Types::Empty;
inline Entity_Id Any_Composite = Types::Empty;
inline Entity_Id Any_Discrete = Types::Empty;
inline Entity_Id Any_Fixed = Types::Empty;
inline Entity_Id Any_Integer = Types::Empty;
inline Entity_Id Any_Modular = Types::Empty;
inline Entity_Id Any_Numeric = Types::Empty;
inline Entity_Id Any_Real = Types::Empty;
inline Entity_Id Any_Scalar = Types::Empty;
inline Entity_Id Any_String = Types::Empty;
inline Entity_Id Raise_Type = Types::Empty;
inline Entity_Id Universal_Integer = Types::Empty;
inline Entity_Id Universal_Real = Types::Empty;
inline Entity_Id Universal_Fixed = Types::Empty;
// Unlike Standard_Integer and its neighbours, the sized and unsigned types have no enumerator and
// no slot in Standard_Entity, so a loop over the array misses them.
inline Entity_Id Standard_Integer_8 = Types::Empty;
inline Entity_Id Standard_Integer_16 = Types::Empty;
inline Entity_Id Standard_Integer_32 = Types::Empty;
inline Entity_Id Standard_Integer_64 = Types::Empty;
inline Entity_Id Standard_Short_Short_Unsigned = Types::Empty;
inline Entity_Id Standard_Short_Unsigned = Types::Empty;
inline Entity_Id Standard_Unsigned = Types::Empty;
inline Entity_Id Standard_Long_Unsigned = Types::Empty;
inline Entity_Id Standard_Long_Long_Unsigned = Types::Empty;
inline Entity_Id Standard_Unsigned_64 = Types::Empty;
inline Entity_Id Abort_Signal = Types::Empty;
// The shift and rotate operators are also kept outside the array, apart from the S_Op_ range.
inline Entity_Id Standard_Op_Rotate_Left = Types::Empty;
inline Entity_Id Standard_Op_Rotate_Right = Types::Empty;
inline Entity_Id Standard_Op_Shift_Left = Types::Empty;
inline Entity_Id Standard_Op_Shift_Right = Types::Empty;
inline Entity_Id Standard_Op_Shift_Right_Arithmetic = Types::Empty;

// Saves and restores the standard entities through the tree stream.
void Tree_Read();
// Only reads the variables above, while Tree_Read overwrites all of them. Both must run at the
// same point of the stream, as nothing in the data marks where this part begins.
void Tree_Write();

}  // namespace Stand
