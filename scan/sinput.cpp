/*
 * Turns a 32-bit position in one shared text space into a file, line, column or printable
 * location, and keeps the storage behind that. A position divided by Source_Align selects a chunk
 * slot, the slot names a Source_File entry, and that entry's line table is searched for the line.
 * Entries that are instances borrow text and line tables from a template entry, so storage is
 * released only through entries whose Instance is No_Instance_Id. Position queries need the
 * entry's chunks entered by Set_Source_File_Index_Table and its line tables allocated first.
 * Tree_Write and Tree_Read must handle the same data in the same order.
 */
#include "scan/sinput.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/debug.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/tree_io.hpp"
#include "core/widechar.hpp"
#include "scan/scans.hpp"

namespace Sinput {

using Types::EOF_Char;
using Types::No_Location;

// The largest 32-bit position, 2147483647, divided by 4096 gives 524287, so every non-negative
// position has a slot here.
Source_File_Index Source_File_Index_Table[Chunks_Of_Text_Space];
char Internal_Source[81];
// Shifted by one so that it is indexed by position like other source texts: position 1 names
// Internal_Source[0] and position 81 names Internal_Source[80].
const Source_Buffer_Ptr Internal_Source_Ptr = Internal_Source - 1;

namespace {

// Text blocks owned by the source table, one per loaded file (index 0
// unused), released by Initialize.
std::vector<std::unique_ptr<char[]>> &Owned_Texts() {
  // A function-local static is built on first use, so the list is ready even for a caller that
  // runs during static initialization.
  static std::vector<std::unique_ptr<char[]>> Texts;
  return Texts;
}

void Free_Entry_Storage(Source_File_Record &R);

// Sets the tables up at start-up and gives the line tables back at exit.
struct Table_Setup {
  Table_Setup() {
    Source_File.Init();
    Instances.Init();
    // So that a file loaded before Initialize maps to no instantiation.
    Instances.Append(No_Location);
  }
  ~Table_Setup() {
    for (Source_File_Index X = 1; X <= Source_File.Last(); ++X) Free_Entry_Storage(Source_File[X]);
  }
};
// The two tables are defined earlier in this translation unit through the header, so they are
// constructed before Setup and destroyed after it; the destructor can still walk Source_File.
const Table_Setup Setup;

// Grows or allocates an array of N elements; the storage error on refusal.
template <typename T> T *Reallocate_Array(T *Old, Nat N) {
  // At least one element is requested, because realloc with size zero need not return a usable
  // block.
  const std::size_t Bytes = static_cast<std::size_t>(N > 0 ? N : 1) * sizeof(T);
  void *New = std::realloc(Old, Bytes);
  // A failed realloc leaves the old block allocated, and the caller's pointer is not yet
  // overwritten, so the record still owns it.
  if (New == nullptr) throw std::bad_alloc();
  return static_cast<T *>(New);
}

// Instance entries point at their template's line tables, so freeing those here as well would free
// the same block twice. The text is only forgotten, since Owned_Texts owns it.
void Free_Entry_Storage(Source_File_Record &R) {
  if (R.Instance == No_Instance_Id) {
    std::free(R.Lines_Table);
    std::free(R.Logical_Lines_Table);
  }
  R.Lines_Table = nullptr;
  R.Logical_Lines_Table = nullptr;
  R.Source_Text = nullptr;
}

}  // namespace

void Initialize() {
  // The line tables have to go before Source_File.Init, as the records hold the only pointers to
  // them.
  for (Source_File_Index X = 1; X <= Source_File.Last(); ++X)
    Free_Entry_Storage(Source_File[X]);
  Owned_Texts().clear();
  First_Time_Around = true;
  Source_File.Init();
  Instances.Init();
  Instances.Append(No_Location);
  // No_Instance_Id is 0, so element 0 must be No_Location for Instantiation to report that an
  // ordinary file has no instantiation.
  Types::Assert(Instances.Last() == 0, "instance table must start at 0");
}

void Lock() {
  Source_File.Locked = true;
  Source_File.Release();
}

void Unlock() {
  Source_File.Locked = false;
  Source_File.Release();
}

void Adopt_Text(Source_File_Index X, char *Block) {
  auto &Texts = Owned_Texts();
  if (Texts.size() <= static_cast<std::size_t>(X)) Texts.resize(static_cast<std::size_t>(X) + 1);
  // The slot releases its block with delete[], so Block must come from new char[] and be the true
  // start of the allocation, not the shifted Source_Text pointer. A block already in the slot is
  // deleted.
  Texts[static_cast<std::size_t>(X)].reset(Block);
}

// ---------------------------------------------------------------------------
// Line tables

void Alloc_Line_Tables(Source_File_Record &S, Nat New_Max) {
  // Index 0 is unused so that the tables are indexed from 1.
  S.Lines_Table = Reallocate_Array(S.Lines_Table, New_Max + 1);
  // The logical table, once needed, keeps the same capacity as the physical one, because
  // Add_Line_Tables_Entry checks only Lines_Table_Max before writing to both.
  if (S.Num_Sref_Pragmas != 0 || S.Logical_Lines_Table != nullptr)
    S.Logical_Lines_Table = Reallocate_Array(S.Logical_Lines_Table, New_Max + 1);
  S.Lines_Table_Max = New_Max;
}

void Add_Line_Tables_Entry(Source_File_Record &S, Source_Ptr P) {
  if (S.Last_Source_Line == S.Lines_Table_Max) {
    // Doubling keeps the number of reallocations small: a full table of 200 lines grows to 400. It
    // relies on Last_Source_Line being at least 1, as the record's default makes it.
    Alloc_Line_Tables(S, S.Last_Source_Line * 2);
    if (Debug::Debug_Flag_D) {
      Output::Write_Str("--> Reallocating lines table, size = ");
      Output::Write_Int(S.Lines_Table_Max);
      Output::Write_Eol();
    }
  }
  S.Last_Source_Line += 1;
  S.Lines_Table[S.Last_Source_Line] = P;
  if (S.Logical_Lines_Table != nullptr)
    S.Logical_Lines_Table[S.Last_Source_Line] = S.Logical_Lines_Table[S.Last_Source_Line - 1] + 1;
}

// Moves P past one line terminator of the current file and records the start of the following
// line. Physical tells the caller whether a physical line ended.
void Skip_Line_Terminators(Source_Ptr &P, bool &Physical) {
  const char C = Source[P];
  if (C == '\r') {
    // CR LF counts as one terminator, while LF CR is taken as two by successive calls.
    P += (Source[P + 1] == '\n') ? 2 : 1;
  } else if (C == '\n') {
    P += 1;
  } else if (C == '\f' || C == '\v') {
    P += 1;
    // Form feed and vertical tab do not end a physical line, so the function returns before the
    // line table is touched.
    Physical = false;
    return;
  } else {
    // A wide character that is a line terminator.
    const Source_Ptr Start = P;
    try {
      Widechar::Skip_Wide(Source, P);
    } catch (const Widechar::Encoding_Error &) {
      // On a broken sequence P is set from Start, wherever Skip_Wide left it, so the scan still
      // advances by exactly one character.
      P = Start + 1;
    }
  }
  Physical = true;
  Source_File_Record &S = Source_File[Current_Source_File];
  // No line is entered when the text ends right after the terminator. The comparison with the last
  // entry keeps the table strictly ascending and avoids a duplicate when the same terminator is
  // passed again.
  if (Source[P] != EOF_Char && P > S.Lines_Table[S.Last_Source_Line])
    Add_Line_Tables_Entry(S, P);
}

void Trim_Lines_Table(Source_File_Index X) {
  Source_File_Record &S = Source_File[X];
  // One element more than the line count is kept, because index 0 is unused.
  S.Lines_Table = Reallocate_Array(S.Lines_Table, S.Last_Source_Line + 1);
  S.Lines_Table_Max = S.Last_Source_Line;
}

void Register_Source_Ref_Pragma(File_Name_Type File_Name, File_Name_Type Stripped_File_Name,
                                Nat Mapped_Line, Physical_Line_Number Line_After_Pragma) {
  Source_File_Record &S = Source_File[Current_Source_File];
  if (File_Name != Types::No_File) {
    S.Reference_Name = Stripped_File_Name;
    S.Full_Ref_Name = File_Name;
    if (!Opt::Debug_Generated_Code) {
      S.Debug_Source_Name = Stripped_File_Name;
      S.Full_Debug_Name = File_Name;
    }
    S.Num_Sref_Pragmas += 1;
  }
  if (S.Num_Sref_Pragmas == 1) S.First_Mapped_Line = Mapped_Line;
  if (S.Logical_Lines_Table == nullptr)
    S.Logical_Lines_Table = Reallocate_Array<Logical_Line_Number>(nullptr, S.Lines_Table_Max + 1);
  S.Logical_Lines_Table[Line_After_Pragma - 1] = Types::No_Line_Number;
  // Lines already entered in the table are renumbered here; those still to come are numbered by
  // Add_Line_Tables_Entry.
  for (Physical_Line_Number J = Line_After_Pragma; J <= S.Last_Source_Line; ++J)
    S.Logical_Lines_Table[J] = Mapped_Line + (J - Line_After_Pragma);
}

// ---------------------------------------------------------------------------
// Position queries

Source_File_Index Get_Source_File_Index(Source_Ptr S) {
  // For example, position 8202 falls in slot 2. This works without a search because no chunk is
  // shared by two files.
  return Source_File_Index_Table[S / Source_Align];
}

Physical_Line_Number Get_Physical_Line_Number(Source_Ptr P) {
  if (P < 1) return 1;
  const Source_File_Record &S = Source_File[Get_Source_File_Index(P)];
  // Sloc_Adjust shifts the position into the range the line table was recorded for, which matters
  // when an entry shares the table of another one.
  const Source_Ptr Loc = P + S.Sloc_Adjust;
  const Source_Ptr *Table = S.Lines_Table;
  Physical_Line_Number Lo = 1;
  Physical_Line_Number Hi = S.Last_Source_Line;
  for (;;) {
    const Physical_Line_Number Mid = (Lo + Hi) / 2;
    if (Loc < Table[Mid]) {
      // Narrowing Hi keeps the rule that Loc lies before the start of line Hi + 1, if there is
      // one. That is why Mid == Hi is enough to accept Mid, and why no element past the last line
      // is read.
      Hi = Mid - 1;
    } else if (Mid == Hi || Loc < Table[Mid + 1]) {
      return Mid;
    } else {
      Lo = Mid + 1;
    }
  }
}

Logical_Line_Number Physical_To_Logical(Physical_Line_Number Line, Source_File_Index X) {
  const Source_File_Record &S = Source_File[X];
  if (S.Num_Sref_Pragmas == 0) return Line;
  return S.Logical_Lines_Table[Line];
}

Logical_Line_Number Get_Logical_Line_Number(Source_Ptr P) {
  const Physical_Line_Number L = Get_Physical_Line_Number(P);
  // Get_Physical_Line_Number answers 1 for positions below 1, which belong to no loaded file and
  // so must not be looked up for a mapping.
  if (P < 1) return L;
  return Physical_To_Logical(L, Get_Source_File_Index(P));
}

std::string Get_Logical_Line_Number_Img(Source_Ptr P) {
  return std::to_string(Get_Logical_Line_Number(P));
}

// Scans the text backwards and so needs no line table; Source_First stops it on the first line,
// which has no terminator before it.
Source_Ptr Line_Start(Source_Ptr P) {
  const Source_File_Index X = Get_Source_File_Index(P);
  const Source_Buffer_Ptr Src = Source_File[X].Source_Text;
  const Source_Ptr First = Source_File[X].Source_First;
  Source_Ptr S = P;
  while (S > First && Src[S - 1] != '\r' && Src[S - 1] != '\n') --S;
  return S;
}

Source_Ptr Line_Start(Physical_Line_Number L, Source_File_Index S) {
  return Source_File[S].Lines_Table[L];
}

// Columns count from 1, by characters rather than bytes, walking from the start of the line up to
// P. Results beyond Column_Number_Last are cut to that value.
Column_Number Get_Column_Number(Source_Ptr P) {
  if (P < 1) return 1;
  const Source_Buffer_Ptr Src = Source_File[Get_Source_File_Index(P)].Source_Text;
  Types::Int Col = 1;
  Source_Ptr S = Line_Start(P);
  while (S < P) {
    const char C = Src[S];
    if (C == '\t') {
      // A tab advances to the next column of the form 8n + 1: from column 3 to 9, and from column
      // 9 to 17.
      Col = (Col - 1) / 8 * 8 + 9;
      ++S;
    } else if (C != '[' && Widechar::Is_Start_Of_Wide_Char(Src, S)) {
      ++Col;
      // The column of a line holding a broken sequence still counts: its
      // first byte is taken as one character.
      const Source_Ptr Start = S;
      try {
        Widechar::Skip_Wide(Src, S);
      } catch (const Widechar::Encoding_Error &) {
        S = Start + 1;
      }
    } else {
      ++Col;
      ++S;
    }
  }
  return static_cast<Column_Number>(Col > Types::Column_Number_Last ? Types::Column_Number_Last : Col);
}

// Moves P from the start of a line to the start of the line before it; P must lie after
// Source_First. In the text a, b, CR, LF, c from 4096, P = 4100 steps to the LF at 4099, then to
// the CR at 4098, and the loop ends at 4096.
void Backup_Line(Source_Ptr &P) {
  const Source_File_Index X = Get_Source_File_Index(P);
  const Source_Buffer_Ptr Src = Source_File[X].Source_Text;
  const Source_Ptr First = Source_File[X].Source_First;
  P -= 1;
  // The first line is empty here, and the test also keeps the Src[P - 1] below from reading before
  // the text.
  if (P == First) return;
  if ((Src[P] == '\r' && Src[P - 1] == '\n') || (Src[P] == '\n' && Src[P - 1] == '\r')) P -= 1;
  while (P > First && Src[P - 1] != '\n' && Src[P - 1] != '\r') P -= 1;
}

Nat Num_Source_Lines(Source_File_Index S) { return Source_File[S].Last_Source_Line; }

Nat Source_Offset(Source_Ptr S) {
  return S - Source_File[Get_Source_File_Index(S)].Source_First;
}

// Enters Xnew for each chunk its text touches: positions 8192 to 12300 fill slots 2 and 3.
void Set_Source_File_Index_Table(Source_File_Index Xnew) {
  Source_Ptr SP = Source_File[Xnew].Source_First;
  // From an unaligned start the steps of 4096 could jump over the last chunk: 8200 to 12290 would
  // fill slot 2 but miss slot 3.
  Types::Assert(SP % Source_Align == 0, "text must start on a chunk boundary");
  const Source_Ptr Last = Source_File[Xnew].Source_Last;
  while (SP <= Last) {
    Source_File_Index_Table[SP / Source_Align] = Xnew;
    SP += Source_Align;
  }
}

Source_File_Index Last_Source_File() { return Source_File.Last(); }
Source_File_Index Num_Source_Files() { return Source_File.Last(); }

// ---------------------------------------------------------------------------
// Instantiation chains

Source_Ptr Instantiation(Source_File_Index S) {
  const Source_File_Record &R = Source_File[S];
  if (R.Inlined_Body || R.Inherited_Pragma) return R.Inlined_Call;
  return Instances[R.Instance];
}

Source_Ptr Instantiation_Location(Source_Ptr S) {
  return Instantiation(Get_Source_File_Index(S));
}

// Follows the chain outwards and returns the last location that is not itself inside an instance,
// which is S for an ordinary file. The chain must end in No_Location, or the loop does not stop.
Source_Ptr Top_Level_Location(Source_Ptr S) {
  Source_Ptr Oldloc = S;
  for (;;) {
    const Source_Ptr Newloc = Instantiation_Location(Oldloc);
    if (Newloc == No_Location) return Oldloc;
    Oldloc = Newloc;
  }
}

Nat Instantiation_Depth(Source_Ptr S) {
  Nat Depth = 0;
  Source_Ptr Sval = S;
  for (;;) {
    Sval = Instantiation_Location(Sval);
    if (Sval == No_Location) return Depth;
    ++Depth;
  }
}

// Maps a position in an instance to the same character of the outermost template's text, unlike
// Top_Level_Location, which goes to the place of instantiation. If the instance starts at 20480
// and the template at 4096, position 20490 becomes 4106.
Source_Ptr Original_Location(Source_Ptr S) {
  if (S < 0) return S;
  const Source_File_Index F = Get_Source_File_Index(S);
  if (Instantiation(F) == No_Location) return S;
  Source_File_Index T = F;
  do {
    T = Source_File[T].Template;
  } while (Instantiation(T) != No_Location);
  return S - Source_File[F].Source_First + Source_File[T].Source_First;
}

bool Comes_From_Inlined_Body(Source_Ptr S) {
  return Source_File[Get_Source_File_Index(S)].Inlined_Body;
}

bool Comes_From_Inherited_Pragma(Source_Ptr S) {
  return Source_File[Get_Source_File_Index(S)].Inherited_Pragma;
}

// ---------------------------------------------------------------------------
// Printing

void Write_Location(Source_Ptr P) {
  if (P == No_Location) {
    Output::Write_Str("<no location>");
  } else if (P <= Types::Standard_Location) {
    Output::Write_Str("<standard location>");
  } else {
    const Source_File_Index SI = Get_Source_File_Index(P);
    Output::Write_Str(Namet::Get_Name_String(Source_File[SI].Debug_Source_Name));
    Output::Write_Char(':');
    Output::Write_Int(Get_Logical_Line_Number(P));
    Output::Write_Char(':');
    Output::Write_Int(Get_Column_Number(P));
    // The recursion nests one bracket for each level of instantiation, as in a:5:3 [b:10:4
    // [c:2:1]].
    if (Instantiation(SI) != No_Location) {
      Output::Write_Str(" [");
      Write_Location(Instantiation(SI));
      Output::Write_Char(']');
    }
  }
}

void Write_Time_Stamp(Source_File_Index S) {
  const Time_Stamp_Type &T = Source_File[S].Time_Stamp;
  int P;
  // A stamp starting with 9 is taken to have a two-digit year: 990131120000 prints as 1999-01-31
  // 12:00:00. Otherwise the first two digits are written here and P skips them, so 20240131120000
  // prints as 2024-01-31 12:00:00.
  if (T(1) == '9') {
    Output::Write_Str("19");
    P = 0;
  } else {
    Output::Write_Char(T(1));
    Output::Write_Char(T(2));
    P = 2;
  }
  // P characters of the stamp are used; write the rest of the year, then
  // month, day, hour, minute and second.
  Output::Write_Char(T(P + 1));
  Output::Write_Char(T(P + 2));
  const char Seps[] = {'-', '-', ' ', ':', ':'};
  for (int J = 0; J < 5; ++J) {
    Output::Write_Char(Seps[J]);
    Output::Write_Char(T(P + 3 + 2 * J));
    Output::Write_Char(T(P + 4 + 2 * J));
  }
}

// Unlike Write_Location, this uses the reference name, leaves out the column and puts the chain in
// words, as in a:5 instantiated at b:10. Loc must be a position in a loaded file, as there is no
// test for special locations.
void Build_Location_String(Namet::Bounded_String &Buf, Source_Ptr Loc) {
  Source_Ptr Ptr = Loc;
  for (;;) {
    Namet::Append(Buf, Reference_Name(Get_Source_File_Index(Ptr)));
    Namet::Append(Buf, ':');
    Namet::Append_Nat(Buf, Get_Logical_Line_Number(Ptr));
    Ptr = Instantiation_Location(Ptr);
    if (Ptr == No_Location) break;
    Namet::Append(Buf, " instantiated at ");
  }
}

std::string Build_Location_String(Source_Ptr Loc) {
  Namet::Bounded_String Buf(4096);
  Build_Location_String(Buf, Loc);
  return Namet::To_String(Buf);
}

void Tree_Write() {
  Source_File.Tree_Write();
  Instances.Tree_Write();
  for (Source_File_Index X = 1; X <= Source_File.Last(); ++X) {
    const Source_File_Record &S = Source_File[X];
    // An instance shares its template's tables and text, so its record alone is enough for
    // Tree_Read to rebuild it.
    if (S.Instance != No_Instance_Id) continue;
    for (Physical_Line_Number L = 1; L <= S.Last_Source_Line; ++L)
      Tree_Io::Tree_Write_Int(S.Lines_Table[L]);
    if (S.Num_Sref_Pragmas != 0)
      for (Physical_Line_Number L = 1; L <= S.Last_Source_Line; ++L)
        Tree_Io::Tree_Write_Int(S.Logical_Lines_Table[L]);
    Tree_Io::Tree_Write_Data(S.Source_Text + S.Source_First, S.Source_Last - S.Source_First + 1);
  }
}

void Tree_Read() {
  if (!First_Time_Around) {
    // The old storage must be released before Source_File.Tree_Read replaces the records that
    // point to it.
    for (Source_File_Index X = 1; X <= Source_File.Last(); ++X) Free_Entry_Storage(Source_File[X]);
    Owned_Texts().clear();
  }
  Source_File.Tree_Read();
  Instances.Tree_Read();
  for (Source_File_Index X = 1; X <= Source_File.Last(); ++X) {
    Source_File_Record &S = Source_File[X];
    // The pointers read back name nothing of this process.
    S.Source_Text = nullptr;
    S.Lines_Table = nullptr;
    S.Logical_Lines_Table = nullptr;
    if (S.Instance == No_Instance_Id) {
      First_Time_Around = false;
      const Nat Lines = S.Last_Source_Line;
      const Nat Sref = S.Num_Sref_Pragmas;
      // With the count at zero, Alloc_Line_Tables allocates only the physical table; the logical
      // one is made below if the saved count calls for it.
      S.Num_Sref_Pragmas = 0;
      Alloc_Line_Tables(S, Lines);
      for (Physical_Line_Number L = 1; L <= Lines; ++L) S.Lines_Table[L] = Tree_Io::Tree_Read_Int();
      S.Num_Sref_Pragmas = Sref;
      if (Sref != 0) {
        S.Logical_Lines_Table = Reallocate_Array<Logical_Line_Number>(nullptr, Lines + 1);
        for (Physical_Line_Number L = 1; L <= Lines; ++L)
          S.Logical_Lines_Table[L] = Tree_Io::Tree_Read_Int();
      }
      const Nat Length = S.Source_Last - S.Source_First + 1;
      // Source_First and Source_Last come from the stream, so a range without characters is
      // rejected before it is used as an allocation size.
      if (Length < 1) throw Tree_Io::Tree_Format_Error();
      char *Block = new char[static_cast<std::size_t>(Length) + 8];
      Tree_Io::Tree_Read_Data(Block, Length);
      // The trailing end marks let the scanner look a few characters ahead of the last one, as
      // Skip_Line_Terminators does, without leaving the block.
      std::memset(Block + Length, Types::EOF_Char, 8);
      // Shifted so that the text is indexed by position; Adopt_Text still gets the unshifted
      // block, which is the one to delete.
      S.Source_Text = Block - S.Source_First;
      Adopt_Text(X, Block);
    } else {
      // The template must have a lower index, because its tables and text are copied from an entry
      // this loop has already restored.
      if (S.Template < 1 || S.Template >= X) throw Tree_Io::Tree_Format_Error();
      const Source_File_Record &T = Source_File[S.Template];
      S.Lines_Table = T.Lines_Table;
      S.Logical_Lines_Table = T.Logical_Lines_Table;
      // Rebases the shared text to the instance's own positions: with the template at 4096 and the
      // instance at 20480, S.Source_Text[20490] is the template's character 4106.
      S.Source_Text = T.Source_Text + (T.Source_First - S.Source_First);
    }
    Set_Source_File_Index_Table(X);
  }
}

// Sloc_Range_Walk is null until a walk is installed, so this must not be called before then.
void Sloc_Range(Types::Node_Id N, Source_Ptr &Min, Source_Ptr &Max) { Sloc_Range_Walk(N, Min, Max); }

// ---------------------------------------------------------------------------
// Byte order mark

void Check_For_Bom() {
  const Source_Ptr P = Scans::Scan_Ptr;
  unsigned char B[5];
  for (int J = 0; J < 5; ++J) {
    if (Source[P + J] == EOF_Char) return;
    // Plain char may be signed, in which case a byte such as 0xEF would be negative and never
    // equal the constants below.
    B[J] = static_cast<unsigned char>(Source[P + J]);
  }
  const char *Failure = nullptr;
  if (B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF) {
    Scans::Scan_Ptr += 3;
    Opt::Wide_Character_Encoding_Method = Widechar::WCEM_UTF8;
    Opt::Upper_Half_Encoding = true;
    return;
  }
  // The four-byte marks are tested first, because FF FE 00 00 also begins with the UTF-16 mark FF
  // FE and would be reported as that.
  if (B[0] == 0x00 && B[1] == 0x00 && B[2] == 0xFE && B[3] == 0xFF)
    Failure = "UTF-32 encoding format not recognized";
  else if (B[0] == 0xFF && B[1] == 0xFE && B[2] == 0x00 && B[3] == 0x00)
    Failure = "UTF-32 encoding format not recognized";
  else if ((B[0] == 0xFE && B[1] == 0xFF) || (B[0] == 0xFF && B[1] == 0xFE))
    Failure = "UTF-16 encoding format not recognized";
  if (Failure != nullptr) {
    Output::Set_Standard_Error();
    Output::Write_Line(Failure);
    // Standard output is selected again before the throw, so a handler does not go on writing to
    // standard error.
    Output::Set_Standard_Output();
    throw Types::Unrecoverable_Error();
  }
}

// ---------------------------------------------------------------------------
// Field accessors

File_Name_Type File_Name(Source_File_Index S) { return Source_File[S].File_Name; }
// These accessors index the table directly, so S must be a table entry; only Source_First,
// Source_Last and Source_Text also accept Internal_Source_File.
File_Name_Type Reference_Name(Source_File_Index S) { return Source_File[S].Reference_Name; }
File_Name_Type Debug_Source_Name(Source_File_Index S) { return Source_File[S].Debug_Source_Name; }
File_Name_Type Full_Debug_Name(Source_File_Index S) { return Source_File[S].Full_Debug_Name; }
File_Name_Type Full_File_Name(Source_File_Index S) { return Source_File[S].Full_File_Name; }
File_Name_Type Full_Ref_Name(Source_File_Index S) { return Source_File[S].Full_Ref_Name; }
Nat Num_Sref_Pragmas(Source_File_Index S) { return Source_File[S].Num_Sref_Pragmas; }
Logical_Line_Number First_Mapped_Line(Source_File_Index S) { return Source_File[S].First_Mapped_Line; }
Word Source_Checksum(Source_File_Index S) { return Source_File[S].Source_Checksum; }
Physical_Line_Number Last_Source_Line(Source_File_Index S) { return Source_File[S].Last_Source_Line; }
Instance_Id Instance(Source_File_Index S) { return Source_File[S].Instance; }
Source_File_Index Template(Source_File_Index S) { return Source_File[S].Template; }
Unit_Number_Type Unit(Source_File_Index S) { return Source_File[S].Unit; }
Time_Stamp_Type Time_Stamp(Source_File_Index S) { return Source_File[S].Time_Stamp; }
Type_Of_File File_Type(Source_File_Index S) { return Source_File[S].File_Type; }
bool Inlined_Body(Source_File_Index S) { return Source_File[S].Inlined_Body; }
bool Inherited_Pragma(Source_File_Index S) { return Source_File[S].Inherited_Pragma; }
License_Type License(Source_File_Index S) { return Source_File[S].License; }
Casing::Casing_Type Keyword_Casing(Source_File_Index S) { return Source_File[S].Keyword_Casing; }
Casing::Casing_Type Identifier_Casing(Source_File_Index S) { return Source_File[S].Identifier_Casing; }
Source_Ptr Inlined_Call(Source_File_Index S) { return Source_File[S].Inlined_Call; }

Source_Ptr Source_First(Source_File_Index S) {
  return S == Types::Internal_Source_File ? 1 : Source_File[S].Source_First;
}
Source_Ptr Source_Last(Source_File_Index S) {
  // Must agree with the size of Internal_Source, whose positions run from 1 to 81.
  return S == Types::Internal_Source_File ? 81 : Source_File[S].Source_Last;
}
Source_Buffer_Ptr Source_Text(Source_File_Index S) {
  return S == Types::Internal_Source_File ? Internal_Source_Ptr : Source_File[S].Source_Text;
}

void Set_Keyword_Casing(Source_File_Index S, Casing::Casing_Type C) { Source_File[S].Keyword_Casing = C; }
void Set_Identifier_Casing(Source_File_Index S, Casing::Casing_Type C) { Source_File[S].Identifier_Casing = C; }
void Set_License(Source_File_Index S, License_Type L) { Source_File[S].License = L; }
void Set_Unit(Source_File_Index S, Unit_Number_Type U) { Source_File[S].Unit = U; }

}  // namespace Sinput

extern "C" void wl(Types::Source_Ptr P) {
  Sinput::Write_Location(P);
  Output::Write_Eol();
}
