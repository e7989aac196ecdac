/*
 * Keeps the cross-reference tables in memory: files, declared entities, their references, the
 * search directories and the source lines to show. Add_To_Xref_File enters a file, Add_Declaration
 * an entity at a position in it, and Add_Reference links references to that entity; the getters
 * then sort or count what was gathered. Records stay in place in their stores, so callers hold
 * plain pointers, while records link to one another by store number plus one, with 0 for none.
 * Create_Project_File must run before functions that walk or search directories, and
 * Grep_Source_Files before Get_Source_Line can find a line.
 */
#include "tools/xref/xr_tabls.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"

namespace Xr_Tabls {

namespace {

// Storage of records whose addresses stay valid until exit: blocks of a
// fixed capacity filled in turn, so that records made one after the other
// lie side by side and a record costs no allocation of its own.
template <typename Record> class Record_Store {
public:
  // Reserving the whole block at once is what keeps addresses valid: a new block is begun when the
  // capacity is reached, so records are not moved. Growing the outer vector moves the inner
  // vectors but not their buffers.
  Record &emplace_back() {
    if (Blocks.empty() || Blocks.back().size() == Blocks.back().capacity()) {
      Blocks.emplace_back();
      Blocks.back().reserve(Block_Size);
    }
    ++Count;
    return Blocks.back().emplace_back();
  }
  template <typename Value> Record &emplace_back(Value &&V) {
    Record &R = emplace_back();
    R = std::forward<Value>(V);
    return R;
  }
  void clear() {
    Blocks.clear();
    Count = 0;
  }
  std::size_t size() const { return Count; }
  // Counts from 0 and relies on each block before the last holding exactly Block_Size records: J =
  // 5000 is place 904 of block 1.
  Record &operator[](std::size_t J) { return Blocks[J / Block_Size][J % Block_Size]; }

  // Do (record) for every record, in the order made, or newest first.
  template <typename Action> void Each(Action &&Do) {
    for (std::vector<Record> &B : Blocks)
      for (Record &R : B)
        Do(R);
  }
  template <typename Action> void Each_Newest_First(Action &&Do) {
    for (auto B = Blocks.rbegin(); B != Blocks.rend(); ++B)
      for (auto R = B->rbegin(); R != B->rend(); ++R)
        Do(*R);
  }

private:
  static constexpr std::size_t Block_Size = 4096;
  std::vector<std::vector<Record>> Blocks;
  std::size_t Count = 0;
};

// Texts kept until exit, side by side in large blocks.
class Text_Store {
public:
  // Copies the text without a terminating zero, so the caller must keep the length. An empty text
  // takes no room and gives a null pointer.
  const char *Add(std::string_view S) {
    if (S.empty())
      return nullptr;
    if (Blocks.empty() || Room < S.size()) {
      // A text longer than Block_Size gets a block of exactly its own size. Room left in the
      // previous block is given up.
      const std::size_t Size = std::max(Block_Size, S.size());
      Blocks.push_back(std::make_unique<char[]>(Size));
      Next = Blocks.back().get();
      Room = Size;
    }
    char *Text = Next;
    std::memcpy(Text, S.data(), S.size());
    Next += S.size();
    Room -= S.size();
    return Text;
  }
  void clear() {
    Blocks.clear();
    Next = nullptr;
    Room = 0;
  }

private:
  static constexpr std::size_t Block_Size = 1 << 16;
  std::vector<std::unique_ptr<char[]>> Blocks;
  char *Next = nullptr;
  std::size_t Room = 0;
};

Hashed_Table File_HTable;
Record_Store<File_Record> File_Store;
// The entities of each file (by file number), found by their position:
// one small table per file rather than one for all, so that the entities
// of the file being read are looked up where the last ones were.
std::vector<Hashed_Table> Entities_By_File;
Record_Store<Reference_Record> Reference_Store;
// Declarations in insertion order; a removed placeholder stays, marked.
Record_Store<Declaration_Record> Declaration_Store;
Text_Store Symbols;
// The source lines of Grep_Source_Files, and the line of each reference
// that has one (numbers plus one in Line_Store).
Record_Store<std::string> Line_Store;
// Keyed by record address, which identifies a reference as long as the stores keep their records
// in place.
std::unordered_map<const Reference_Record *, std::uint32_t> Source_Lines;

// Id is used as an index without a check, so each file record needs its own table from the moment
// it is made.
Hashed_Table &Entities_Of(File_Reference File) {
  return Entities_By_File[File->Id];
}

// Takes a number in its linked form: 1 is the first record, and 0, the end of a list, must not be
// passed.
Reference_Record &Reference_Numbered(std::uint32_t Number) {
  return Reference_Store[Number - 1];
}

// Counts the entities now in the tables. A removed placeholder is subtracted although its record
// stays in Declaration_Store.
Nat Entities_Count_Value = 0;
Nat Longest_File_Name_In_Table = 0;
// Used as a stack: the file pushed last is handed out first.
std::vector<File_Reference> Unvisited_Files;
// When set, Enter_Declaration does not ask the position set of the file.
bool Default_Match = false;

std::string Image(Nat N) {
  return std::to_string(N);
}

void Raise_Longest(File_Reference F) {
  if (F != nullptr && F->File.size() > static_cast<std::size_t>(Longest_File_Name_In_Table))
    Longest_File_Name_In_Table = static_cast<Nat>(F->File.size());
}

// A new reference, and its number in the store plus one, which links it.
std::pair<Reference, std::uint32_t> New_Reference(File_Reference F, Nat Line, Nat Column) {
  Reference_Record &R = Reference_Store.emplace_back();
  R.File = static_cast<std::uint32_t>(F->Id);
  R.Line = Line;
  R.Column = Column;
  return {&R, static_cast<std::uint32_t>(Reference_Store.size())};
}

// Latin-1 lower case.
constexpr unsigned char To_Lower(unsigned char C) {
  // Adding 32 turns 'A' (65) into 'a' (97) and 0xC9 into 0xE9. 0xD7 is left out because it is the
  // multiplication sign, not a letter.
  if ((C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7))
    return static_cast<unsigned char>(C + 32);
  return C;
}

// Gives -1, 0 or 1; when one text is the beginning of the other, the shorter comes first. Bytes
// are compared as unsigned values, so accented letters sort after the ASCII ones whether or not
// char is signed.
int Compare_Lower(std::string_view A, std::string_view B) {
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t J = 0; J < N; ++J) {
    const unsigned char X = To_Lower(static_cast<unsigned char>(A[J]));
    const unsigned char Y = To_Lower(static_cast<unsigned char>(B[J]));
    if (X != Y)
      return X < Y ? -1 : 1;
  }
  return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

int Compare_Bytes(std::string_view A, std::string_view B) {
  const int C = A.compare(B);
  return C < 0 ? -1 : C > 0 ? 1 : 0;
}

} // namespace

// ===========================================================================
// Hashing

namespace {

// Works byte by byte modulo 2 to the power 32, so hashing A and continuing with B equals hashing A
// and B joined. Key_Hash depends on this to agree with the hash of the text that Key_From_Ref
// builds.
std::uint32_t Continue_Hash(std::uint32_t H, std::string_view Bytes) {
  for (char C : Bytes)
    H = H * 65599u + static_cast<unsigned char>(C);
  return H;
}

// What a position key holds after the file name: " line column".
class Key_Suffix {
public:
  Key_Suffix(Nat Line, Nat Column) {
    char *P = Text;
    *P++ = ' ';
    P = std::to_chars(P, Text + sizeof Text, Line).ptr;
    *P++ = ' ';
    P = std::to_chars(P, Text + sizeof Text, Column).ptr;
    Length = static_cast<std::size_t>(P - Text);
  }
  // The view points into this object and must not outlive it; Key_Hash uses it within one
  // expression for that reason.
  std::string_view View() const { return {Text, Length}; }

private:
  char Text[26];
  std::size_t Length;
};

// The hash of the position key, continued from that of the file name
// (which its record keeps), so that no key is made for it.
std::uint32_t Key_Hash(File_Reference File, Nat Line, Nat Column) {
  return Continue_Hash(File->Hash, Key_Suffix(Line, Column).View());
}

// The byte order of the position keys of two entities. A file record
// stands for one base name, so entities are the same key exactly when
// their file, line and column agree.
int Compare_Keys(const Declaration_Record &A, const Declaration_Record &B) {
  const std::string_view Name_A = A.File()->File, Name_B = B.File()->File;
  const Key_Suffix Suffix_A(A.Decl.Line, A.Decl.Column), Suffix_B(B.Decl.Line, B.Decl.Column);
  const std::string_view Rest_A = Suffix_A.View(), Rest_B = Suffix_B.View();
  const std::size_t Length_A = Name_A.size() + Rest_A.size();
  const std::size_t Length_B = Name_B.size() + Rest_B.size();
  std::size_t J = 0;
  // The same file number means the same name, so the comparison can start at the blank behind it.
  if (A.Decl.File == B.Decl.File)
    J = Name_A.size();
  for (const std::size_t N = std::min(Length_A, Length_B); J < N; ++J) {
    const auto X = static_cast<unsigned char>(J < Name_A.size() ? Name_A[J] : Rest_A[J - Name_A.size()]);
    const auto Y = static_cast<unsigned char>(J < Name_B.size() ? Name_B[J] : Rest_B[J - Name_B.size()]);
    if (X != Y)
      return X < Y ? -1 : 1;
  }
  return Length_A < Length_B ? -1 : Length_A > Length_B ? 1 : 0;
}

bool Is_At(const Declaration_Record &E, File_Reference File, Nat Line, Nat Column) {
  return E.Decl.File == static_cast<std::uint32_t>(File->Id) && E.Decl.Line == Line && E.Decl.Column == Column;
}

} // namespace

std::uint32_t Hash_Value(std::string_view Key) {
  return Continue_Hash(0, Key);
}

// Adding 1 makes the range 1 to HTable_Size, whereas Get_Declarations uses the bare remainder and
// counts its buckets from 0.
HTable_Headers Hash(std::string_view Key) {
  return static_cast<HTable_Headers>(Hash_Value(Key) % HTable_Size + 1);
}

std::string Key_From_Ref(File_Reference File, Nat Line, Nat Column) {
  std::string K = File->File;
  K += Key_Suffix(Line, Column).View();
  return K;
}

// ===========================================================================
// Entities and references

namespace {

// The number of the entity at (File, Line, Column) of hash H, 0 for none.
std::uint32_t Entity_Number(File_Reference File, std::uint32_t H, Nat Line, Nat Column) {
  // Different positions can share a hash, so the real file, line and column decide.
  return Entities_Of(File).Get(H, [&](std::uint32_t Number) {
    return Is_At(Declaration_Store[Number - 1], File, Line, Column);
  });
}

Declaration_Reference Declaration_Numbered(std::uint32_t Number) {
  return Number == 0 ? nullptr : &Declaration_Store[Number - 1];
}

// Add_Declaration, answering with the number of the entity (0 for none).
std::uint32_t Enter_Declaration(File_Reference File_Ref, std::string_view Symbol, Nat Line,
                                Nat Column, char Decl_Type, bool Is_Parameter, bool Remove_Only,
                                bool Symbol_Match) {
  const std::uint32_t H = Key_Hash(File_Ref, Line, Column);
  // An entity is found by its position alone; the symbol plays no part in the lookup.
  std::uint32_t Number = Entity_Number(File_Ref, H, Line, Column);
  Declaration_Reference E = Declaration_Numbered(Number);
  bool Param = Is_Parameter;

  // An empty symbol is the mark of a placeholder. It leaves the table and the count, but its
  // record stays with Removed set, because store numbers are places and later ones would shift if
  // it were taken out. Its parameter flag passes to the entity that replaces it.
  if (E != nullptr && E->Symbol_Length == 0) {
    // A placeholder left by a parameter-mode reference.
    Param = Param || E->Is_Parameter;
    Entities_Of(File_Ref).Remove(H, Number);
    --Entities_Count_Value;
    E->Removed = true;
    E = nullptr;
  }

  if (E == nullptr) {
    // With Remove_Only nothing new is made, though a placeholder at this position has been taken
    // out by now.
    if (Remove_Only)
      return 0;
    E = &Declaration_Store.emplace_back();
    // Read after the record was added, so the first entity gets number 1 and 0 stays free to mean
    // none.
    Number = static_cast<std::uint32_t>(Declaration_Store.size());
    E->Symbol_Text = Symbols.Add(Symbol);
    E->Symbol_Length = static_cast<std::uint32_t>(Symbol.size());
    E->Decl.File = static_cast<std::uint32_t>(File_Ref->Id);
    E->Decl.Line = Line;
    E->Decl.Column = Column;
    E->Is_Parameter = Param;
    E->Decl_Type = Decl_Type;
    // Symbol_Match false keeps a new entity from matching here whatever Default_Match says.
    // Otherwise the default is enough, and the position is asked only when the default is off.
    E->Match = Symbol_Match && (Default_Match || Match(File_Ref, Line, Column));
    Entities_Of(File_Ref).Insert(H, Number);
    ++Entities_Count_Value;
    if (E->Match)
      Raise_Longest(File_Ref);
    return Number;
  }

  if (!E->Match)
    E->Match = Default_Match || Match(File_Ref, Line, Column);
  // The flag is only switched on, so a later call without Is_Parameter does not undo an earlier
  // one.
  E->Is_Parameter = E->Is_Parameter || Param;
  // An entry made for a parent type learns its kind from the type's own
  // line.
  if (E->Decl_Type == ' ' && !Remove_Only)
    E->Decl_Type = Decl_Type;
  return Number;
}

} // namespace

Declaration_Reference Add_Declaration(File_Reference File_Ref, std::string_view Symbol, Nat Line,
                                      Nat Column, char Decl_Type, bool Is_Parameter,
                                      bool Remove_Only, bool Symbol_Match) {
  return Declaration_Numbered(Enter_Declaration(File_Ref, Symbol, Line, Column, Decl_Type,
                                                Is_Parameter, Remove_Only, Symbol_Match));
}

void Add_Parent(Declaration_Reference &Declaration, std::string_view Symbol, Nat Line, Nat Column,
                File_Reference File_Ref) {
  // The blank type marks the parent's kind as not yet known; Enter_Declaration fills it in when
  // the parent's own declaration arrives. Symbol_Match is false, so a parent first entered here
  // does not start out as a match. An entity already at that position is used again.
  Declaration->Par_Symbol =
      Enter_Declaration(File_Ref, Symbol, Line, Column, ' ', false, false, false);
}

void Add_Reference(Declaration_Reference Declaration, File_Reference File_Ref, Nat Line,
                   Nat Column, char Ref_Type, bool Labels_As_Ref) {
  // The type is examined twice: here to decide whether the reference counts at all, and further
  // down to choose its list. Types that return here leave no record, and a character not listed is
  // reported and dropped.
  switch (Ref_Type) {
  case ' ': case 'H': case 'R': case 'b': case 'c': case 'i': case 'm': case 'o': case 'r':
  case 's': case 'x':
    break;
  case 'l': case 'w':
    if (!Labels_As_Ref)
      return;
    break;
  // The empty symbol makes a placeholder when no named entity is at the position yet; a named one
  // gets its parameter flag set instead.
  case '<': case '=': case '>': case '^':
    // The parameter's own declaration is marked, or a placeholder waits
    // for it at its position.
    (void)Add_Declaration(File_Ref, "", Line, Column, ' ', true, false, true);
    break;
  case 'E': case 'P': case 'd': case 'e': case 'k': case 'p': case 't': case 'z':
    return;
  default:
    Output::Write_Str("Unknown reference type: ");
    Output::Write_Char(Ref_Type);
    Output::Write_Eol();
    return;
  }

  // A parameter-mode reference may have replaced Declaration's own
  // placeholder: it is then no longer in the table and gets nothing.
  if (Declaration == nullptr || Declaration->Symbol_Length == 0)
    return;

  const auto [New, Number] = New_Reference(File_Ref, Line, Column);
  switch (Ref_Type) {
  case 'b': case 'c':
    New->Next = Declaration->Body_Ref;
    Declaration->Body_Ref = Number;
    break;
  case 'm':
    New->Next = Declaration->Modif_Ref;
    Declaration->Modif_Ref = Number;
    break;
  case '<': case '=': case '>': case '^':
    // These join no list.
    break;
  default:
    New->Next = Declaration->Ref_Ref;
    Declaration->Ref_Ref = Number;
    break;
  }

  // The place of a single reference is enough to select the whole entity. Default_Match is not
  // asked here, only the position set of the file that holds the reference.
  if (!Declaration->Match)
    Declaration->Match = Match(File_Ref, Line, Column);
  if (Declaration->Match)
    Raise_Longest(File_Ref);
}

// Null when nothing is entered at the position. A placeholder still in the table is returned like
// a named entity, with an empty symbol.
Declaration_Reference Get_Declaration(File_Reference File_Ref, Nat Line, Nat Column) {
  const std::uint32_t Number = Entity_Number(File_Ref, Key_Hash(File_Ref, Line, Column), Line, Column);
  return Number == 0 ? nullptr : &Declaration_Store[Number - 1];
}

namespace {

// A declaration with the first sixteen bytes of its lower-case symbol read
// as two big-endian numbers (bytes past its end as zeros), which decide
// most comparisons of the sorted order.
struct Keyed_Entry {
  std::uint64_t Word[2];
  Declaration_Reference Decl;
};

// To_Lower of every byte.
struct Lower_Table {
  unsigned char Of[256];
  constexpr Lower_Table() : Of() {
    for (unsigned C = 0; C < 256; ++C)
      Of[C] = To_Lower(static_cast<unsigned char>(C));
  }
};
constexpr Lower_Table Lower;

Keyed_Entry Keyed(Declaration_Reference D) {
  Keyed_Entry E{{0, 0}, D};
  const std::string_view S = D->Symbol();
  // For the symbol "Ab" the bytes are 0x61, 0x62 and fourteen zeros, so Word[0] becomes
  // 0x6162000000000000 and Word[1] becomes 0. Zero is the lowest byte value, which puts a short
  // symbol ahead of longer ones that begin with it.
  const std::size_t N = std::min<std::size_t>(S.size(), 16);
  unsigned char Bytes[16] = {};
  for (std::size_t J = 0; J < N; ++J)
    Bytes[J] = Lower.Of[static_cast<unsigned char>(S[J])];
  // Big-endian: the first byte weighs most.
  for (std::size_t W = 0; W < 2; ++W) {
    std::uint64_t V;
    std::memcpy(&V, Bytes + 8 * W, 8);
    // The value was loaded in the machine's byte order; without the swap on a little-endian
    // machine the last of the eight bytes would weigh most and the integer order would not be the
    // text order.
    if constexpr (std::endian::native == std::endian::little)
      V = __builtin_bswap64(V);
    E.Word[W] = V;
  }
  return E;
}

// The order of the sorted declarations: the symbols in lower case, then
// the position keys. Keys are unique, so the order is total.
bool Keyed_Less(const Keyed_Entry &A, const Keyed_Entry &B) {
  if (A.Word[0] != B.Word[0])
    return A.Word[0] < B.Word[0];
  if (A.Word[1] != B.Word[1])
    return A.Word[1] < B.Word[1];
  // The first sixteen bytes agree, or the shorter symbol ends in what the
  // padding holds.
  const std::size_t Length_A = A.Decl->Symbol_Length, Length_B = B.Decl->Symbol_Length;
  int C;
  // When neither symbol is longer than sixteen bytes, equal words leave only zero bytes at the end
  // as a possible difference, and the length settles that. With a longer symbol the words do not
  // show everything, so the whole texts are compared.
  if (Length_A <= 16 && Length_B <= 16)
    C = Length_A < Length_B ? -1 : Length_A > Length_B ? 1 : 0;
  else
    C = Compare_Lower(A.Decl->Symbol(), B.Decl->Symbol());
  if (C != 0)
    return C < 0;
  // Reached for symbols that are equal in lower case, such as "Put" and "PUT"; their positions
  // then decide.
  return Compare_Keys(*A.Decl, *B.Decl) < 0;
}

// Depth 0 is the top byte of Word[0], 7 its lowest, and 8 the top byte of Word[1]. Depth must stay
// below 16.
unsigned Key_Byte(const Keyed_Entry &E, unsigned Depth) {
  return static_cast<unsigned>(E.Word[Depth / 8] >> (56 - 8 * (Depth % 8))) & 0xFF;
}

// Sorts entries that agree on their first Depth key bytes: distributed in
// place by the next byte, each group sorted the same way from the byte
// after; small groups, and groups that agree on all sixteen bytes, by
// comparison.
void Sort_Keyed(Keyed_Entry *First, Keyed_Entry *Last, unsigned Depth) {
  for (;;) {
    const std::size_t N = static_cast<std::size_t>(Last - First);
    // This also takes empty and one-entry ranges. Depth 16 has to stop here, since there is no
    // third word to read.
    if (N < 48 || Depth == 16) {
      std::sort(First, Last, Keyed_Less);
      return;
    }
    // Bytes that every entry of the group shares are passed over at once.
    const unsigned Word = Depth / 8;
    // Collects the bits in which some entry differs from the first. The shift brings byte Depth to
    // the top, so the leading zeros divided by 8 count the shared bytes: at Depth 2 with the first
    // difference in byte 5 that is 3, and Depth becomes 5.
    std::uint64_t Differ = 0;
    for (const Keyed_Entry *E = First + 1; E != Last; ++E)
      Differ |= E->Word[Word] ^ First->Word[Word];
    Differ <<= 8 * (Depth % 8);
    // The rest of this word is shared, so Depth moves to 8, the start of the second word, or to
    // 16, where the next round sorts by comparison.
    if (Differ == 0) {
      Depth = 8 * (Word + 1);
      continue;
    }
    Depth += static_cast<unsigned>(std::countl_zero(Differ)) / 8;
    std::size_t Count[256] = {};
    for (const Keyed_Entry *E = First; E != Last; ++E)
      ++Count[Key_Byte(*E, Depth)];
    // Next[B] is the first slot of group B not yet settled, End[B] one past its last. Counts of 2,
    // 0 and 3 for the first three byte values give starts 0, 2, 2 and ends 2, 2, 5.
    std::size_t Next[256], End[256];
    std::size_t Sum = 0;
    for (unsigned B = 0; B < 256; ++B) {
      Next[B] = Sum;
      Sum += Count[B];
      End[B] = Sum;
    }
    for (unsigned B = 0; B < 256; ++B)
      while (Next[B] < End[B]) {
        // Lifts out one entry and swaps it into the next open slot of its own group, until the
        // entry in hand belongs to group B and fills the slot that was opened. Every swap settles
        // one entry, so the distribution takes time in proportion to N and needs no second array.
        Keyed_Entry E = First[Next[B]];
        for (unsigned D = Key_Byte(E, Depth); D != B; D = Key_Byte(E, Depth))
          std::swap(E, First[Next[D]++]);
        First[Next[B]++] = E;
      }
    std::size_t Start = 0;
    for (unsigned B = 0; B < 256; ++B) {
      // Next has been moved on by the distribution, so the group bounds are worked out again from
      // Count. Groups of one entry need no sorting. Each call goes at least one byte deeper, which
      // limits the recursion to sixteen levels below the first call.
      if (Count[B] > 1)
        Sort_Keyed(First + Start, First + Start + Count[B], Depth + 1);
      Start += Count[B];
    }
    return;
  }
}

} // namespace

Declaration_Array Get_Declarations(bool Sorted) {
  Declaration_Array Arr;
  if (Sorted) {
    std::vector<Keyed_Entry> Entries;
    Entries.reserve(static_cast<std::size_t>(Entities_Count_Value));
    Declaration_Store.Each([&](Declaration_Record &D) {
      if (!D.Removed)
        Entries.push_back(Keyed(&D));
    });
    Sort_Keyed(Entries.data(), Entries.data() + Entries.size(), 0);
    Arr.resize(Entries.size());
    for (std::size_t J = 0; J < Entries.size(); ++J)
      Arr[J] = Entries[J].Decl;
    return Arr;
  }
  // Buckets 1 .. 10000 in order, each newest first: a stable distribution
  // of the entries taken newest first.
  std::vector<std::size_t> Start(HTable_Size + 2, 0);
  // The bucket of each entity, by its number.
  std::vector<std::uint16_t> Bucket(Declaration_Store.size());
  // Runs in step with the walk, removed records included, so that it is the record's place in the
  // store. The backward walk further down counts it down again to find the same Bucket entries.
  std::size_t Number = 0;
  Declaration_Store.Each([&](Declaration_Record &D) {
    const std::uint32_t H = Key_Hash(D.File(), D.Decl.Line, D.Decl.Column);
    Bucket[Number++] = static_cast<std::uint16_t>(H % HTable_Size);
    // Counting one place further on lets the sums below become start positions: two entries in
    // bucket 0 and three in bucket 1 give Start[0] = 0, Start[1] = 2 and Start[2] = 5.
    if (!D.Removed)
      ++Start[H % HTable_Size + 1];
  });
  for (std::size_t B = 1; B < Start.size(); ++B)
    Start[B] += Start[B - 1];
  // After the summing this element holds the number of entities not removed, since the counts of
  // all buckets lie at or before it.
  Arr.assign(static_cast<std::size_t>(Start[HTable_Size]), nullptr);
  Declaration_Store.Each_Newest_First([&](Declaration_Record &D) {
    --Number;
    if (!D.Removed)
      Arr[Start[Bucket[Number]]++] = &D;
  });
  return Arr;
}

namespace {

// Do (reference) for each reference of the selected lists, in the order
// reads, writes, bodies, each newest first.
template <typename Action>
void Each_Reference(Declaration_Reference Decl, bool Get_Reads, bool Get_Writes, bool Get_Bodies,
                    Action &&Do) {
  auto List = [&](std::uint32_t Number) {
    while (Number != 0) {
      Reference_Record &R = Reference_Numbered(Number);
      Do(&R);
      Number = R.Next;
    }
  };
  if (Get_Reads)
    List(Decl->Ref_Ref);
  if (Get_Writes)
    List(Decl->Modif_Ref);
  if (Get_Bodies)
    List(Decl->Body_Ref);
}

} // namespace

Nat References_Count(Declaration_Reference Decl, bool Get_Reads, bool Get_Writes,
                     bool Get_Bodies) {
  // With the same selection this is the room Store_References fills, plus one when the declaration
  // itself is wanted.
  Nat N = 0;
  Each_Reference(Decl, Get_Reads, Get_Writes, Get_Bodies, [&](Reference) { ++N; });
  return N;
}

// Arr must already be large enough from Index on, because elements are assigned and not appended.
// The result is the next free index, so calls can be chained; the entries are left unsorted.
// Writes come before reads in the parameter list here, the reverse of References_Count.
std::size_t Store_References(Declaration_Reference Decl, bool Get_Writes, bool Get_Reads,
                             bool Get_Bodies, bool Get_Declaration, Reference_Array &Arr,
                             std::size_t Index) {
  if (Get_Declaration)
    Arr[Index++] = &Decl->Decl;
  Each_Reference(Decl, Get_Reads, Get_Writes, Get_Bodies, [&](Reference R) { Arr[Index++] = R; });
  return Index;
}

Reference_Array Get_References(Declaration_Reference Decl, bool Get_Reads, bool Get_Writes,
                               bool Get_Bodies) {
  Reference_Array Arr;
  Get_References(Decl, Get_Reads, Get_Writes, Get_Bodies, Arr);
  return Arr;
}

const Reference_Array &Get_References(Declaration_Reference Decl, bool Get_Reads,
                                      bool Get_Writes, bool Get_Bodies, Reference_Array &Arr) {
  // Clearing lets the caller use one array for many entities without allocating each time. The
  // result is Arr itself, so the next call with the same array overwrites it.
  Arr.clear();
  Each_Reference(Decl, Get_Reads, Get_Writes, Get_Bodies, [&](Reference R) { Arr.push_back(R); });
  Sort(Arr);
  return Arr;
}

void Sort(Reference_Array &Arr) {
  std::sort(Arr.begin(), Arr.end(), [](Reference A, Reference B) { return Is_Less_Than(A, B); });
}

// Gives the same order as Keyed_Less but without prepared keys; a change to one has to be made in
// the other.
bool Is_Less_Than(Declaration_Reference Decl1, Declaration_Reference Decl2) {
  const int C = Compare_Lower(Decl1->Symbol(), Decl2->Symbol());
  if (C != 0)
    return C < 0;
  return Compare_Keys(*Decl1, *Decl2) < 0;
}

bool Is_Less_Than(Reference Ref1, Reference Ref2) {
  // Null sorts behind the real references, and neither of two nulls is less than the other, as
  // std::sort requires of a comparison.
  if (Ref1 == nullptr)
    return false;
  if (Ref2 == nullptr)
    return true;
  if (Ref1->File != Ref2->File) {
    const int C = Compare_Bytes(File_Of(Ref1->File)->File, File_Of(Ref2->File)->File);
    if (C != 0)
      return C < 0;
  }
  return Ref1->Line < Ref2->Line || (Ref1->Line == Ref2->Line && Ref1->Column < Ref2->Column);
}

bool Match(Declaration_Reference Decl) {
  return Decl->Match;
}

void Ref_In_File_Set::Add(Ref_In_File R) {
  if (R.Line == 0 && R.Column == 0)
    Every = true;
  else if (R.Column == 0)
    Lines_Any_Column.insert(R.Line);
  else if (R.Line == 0)
    Columns_Any_Line.insert(R.Column);
  else
    Positions.insert(Position_Key(R.Line, R.Column));
}

bool Ref_In_File_Set::Holds(Nat Line, Nat Column) const {
  // One hit in any of the forms is enough. The tests for empty sets spare a lookup, as this is
  // asked while declarations and references are being entered.
  return Every || (!Lines_Any_Column.empty() && Lines_Any_Column.count(Line) != 0) ||
         (!Columns_Any_Line.empty() && Columns_Any_Line.count(Column) != 0) ||
         (!Positions.empty() && Positions.count(Position_Key(Line, Column)) != 0);
}

bool Match(File_Reference File, Nat Line, Nat Column) {
  // A file without added positions holds none, so it matches nothing by position.
  return File != nullptr && File->Lines.Holds(Line, Column);
}

void Set_Default_Match(bool Value) {
  Default_Match = Value;
}

bool Default_Match_Value() {
  return Default_Match;
}

Nat Longest_File_Name() {
  return Longest_File_Name_In_Table;
}

Nat Entities_Count() {
  return Entities_Count_Value;
}

// ===========================================================================
// Files and the reading stack

bool Has_ALI_Suffix(std::string_view Name, bool Longer_Only) {
  // Built on each call because the "--ext" switch can change the suffix during the run.
  // Longer_Only turns away a name that consists of the suffix alone.
  const std::string Suffix = std::string(".") + Osint::ALI_Suffix;
  if (Name.size() < Suffix.size() || (Longer_Only && Name.size() == Suffix.size()))
    return false;
  return Name.substr(Name.size() - Suffix.size()) == Suffix;
}

File_Reference Add_To_Xref_File(std::string_view File_Name, bool Visited, bool Emit_Warning,
                                std::string_view Zorvchop_File, Int Zorvchop_Offset) {
  // The base name alone identifies a file: with '/' as separator, "x/a.adb" and "y/a.adb" share
  // one record. For a name already entered, the directory and the other arguments of the later
  // call are not used.
  const std::size_t Slash = File_Name.rfind(Osint::Directory_Separator);
  const std::string_view Base =
      Slash == std::string_view::npos ? File_Name : File_Name.substr(Slash + 1);
  const std::uint32_t H = Hash_Value(Base);
  if (const std::uint32_t Number = File_HTable.Get(
          H, [&](std::uint32_t N) { return File_Store[N - 1].File == Base; }))
    return &File_Store[Number - 1];

  File_Record &F = File_Store.emplace_back();
  // Taken before the table is added, so the first file gets 0. The Id is the file's place in
  // Entities_By_File, and the file lists must grow together to keep it so.
  F.Id = static_cast<Nat>(Entities_By_File.size());
  Entities_By_File.emplace_back();
  Files_By_Id.push_back(&F);
  F.File = Base;
  // Without a directory in the name Dir stays unset, which is what makes Get_File search for the
  // file later.
  if (Slash != std::string_view::npos)
    F.Dir = std::string(File_Name.substr(0, Slash + 1));
  F.Visited = Visited;
  F.Emit_Warning = Emit_Warning;
  F.Zorvchop_File = Zorvchop_File;
  F.Zorvchop_Offset = Zorvchop_Offset;
  F.Hash = H;
  File_HTable.Insert(H, static_cast<std::uint32_t>(File_Store.size()));
  if (!Visited)
    Set_Unvisited(&F);
  return &F;
}

void Add_Line(File_Reference File, Nat Line, Nat Column) {
  File->Lines.Add({Line, Column});
}

void Set_Unvisited(File_Reference File_Ref) {
  File_Ref->Visited = false;
  // A file without the suffix is marked as unvisited but not queued, so Next_Unvisited_File does
  // not return it.
  if (Has_ALI_Suffix(File_Ref->File, true))
    Unvisited_Files.push_back(File_Ref);
}

File_Reference Next_Unvisited_File() {
  // Empty_File tells the caller that the stack is used up. Visited is not changed when a file is
  // handed out.
  if (Unvisited_Files.empty())
    return Empty_File;
  const File_Reference F = Unvisited_Files.back();
  Unvisited_Files.pop_back();
  return F;
}

bool Get_Emit_Warning(File_Reference File) {
  return File->Emit_Warning;
}

// ===========================================================================
// Accessors

std::string_view Get_Symbol(Declaration_Reference Decl) {
  return Decl->Symbol();
}
char Get_Type(Declaration_Reference Decl) {
  return Decl->Decl_Type;
}
bool Is_Parameter(Declaration_Reference Decl) {
  return Decl->Is_Parameter;
}
Declaration_Reference Get_Parent(Declaration_Reference Decl) {
  return Declaration_Numbered(Decl->Par_Symbol);
}
std::string Get_Line(Declaration_Reference Decl) {
  return Image(Decl->Decl.Line);
}
std::string Get_Line(Reference Ref) {
  return Image(Ref->Line);
}
std::string Get_Column(Declaration_Reference Decl) {
  return Image(Decl->Decl.Column);
}
std::string Get_Column(Reference Ref) {
  return Image(Ref->Column);
}

// ===========================================================================
// Search directories

namespace {

bool Is_Line_End(char C) {
  return C == '\n' || C == '\r';
}

// Calls Action (line) for every line of Text; a CR LF pair ends one line.
template <typename Action> void For_Each_Line(std::string_view Text, Action &&Do) {
  // A line end at the very end of the text starts no further empty line, while an empty line
  // between two line ends is passed on.
  std::size_t P = 0;
  while (P < Text.size()) {
    std::size_t E = P;
    while (E < Text.size() && !Is_Line_End(Text[E]))
      ++E;
    Do(Text.substr(P, E - P));
    if (E < Text.size() && Text[E] == '\r' && E + 1 < Text.size() && Text[E + 1] == '\n')
      ++E;
    P = E + 1;
  }
}

std::string Trim_Blanks(std::string_view S) {
  std::size_t F = 0, L = S.size();
  while (F < L && S[F] == ' ')
    ++F;
  while (L > F && S[L - 1] == ' ')
    --L;
  return std::string(S.substr(F, L - F));
}

std::string Search_Path_List(bool Objects) {
  std::string List;
  const Nat N = Objects ? Osint::Nb_Dir_In_Obj_Search_Path() : Osint::Nb_Dir_In_Src_Search_Path();
  for (Nat J = 1; J <= N; ++J) {
    const std::string D =
        Objects ? Osint::Dir_In_Obj_Search_Path(J) : Osint::Dir_In_Src_Search_Path(J);
    // An empty entry is written as ".". The separator follows every directory, the last one
    // included, so that lists can be joined end to end.
    List += D.empty() ? std::string(".") : D;
    List += Osint::Path_Separator;
  }
  return List;
}

} // namespace

void Create_Project_File(std::string_view Name) {
  std::string Src_List, Obj_List, Build_Dir;
  std::string Contents;
  if (!Name.empty() && Os::Read_Whole_File(std::string(Name), Contents)) {
    // The build directory is found in a pass of its own, because the other lines are resolved
    // against it and may stand before it. If there are several such lines, the last one counts.
    For_Each_Line(Contents, [&](std::string_view Line) {
      if (Line.starts_with("build_dir=")) {
        std::string_view V = Line.substr(10);
        while (!V.empty() && (V.front() == ' ' || V.front() == '\t'))
          V.remove_prefix(1);
        Build_Dir = V;
      }
    });
    For_Each_Line(Contents, [&](std::string_view Line) {
      std::string *List = nullptr;
      if (Line.starts_with("src_dir="))
        List = &Src_List;
      else if (Line.starts_with("obj_dir="))
        List = &Obj_List;
      if (List == nullptr)
        return;
      const std::string Value = Trim_Blanks(Line.substr(8));
      *List += Os::Normalize_Pathname(Value, Build_Dir, true);
      *List += Osint::Path_Separator;
    });
  }

  // Must come before the two lists are built, since they copy the search path as it stands at that
  // moment. The directories of the project file are put in front of it.
  Osint::Add_Default_Search_Dirs();

  Directories = std::make_unique<Project_File>();
  Directories->Src_Dir = Src_List + Parse_Zorvls_Src();
  Directories->Obj_Dir = Obj_List + Parse_Zorvls_Obj();
  Directories->Current_Dir = Os::Get_Current_Dir();
}

std::string Parse_Zorvls_Src() {
  return Search_Path_List(false);
}

std::string Parse_Zorvls_Obj() {
  return Search_Path_List(true);
}

std::string Next_Obj_Dir() {
  // With ':' as separator and the list "a:bb:", the first call gives "a" and moves the index to 2,
  // the second gives "bb" and moves it to 5, and the third gives an empty text. Directories must
  // have been made by Create_Project_File.
  Project_File &D = *Directories;
  if (D.Obj_Dir_Index >= D.Obj_Dir.size())
    return std::string();
  const std::size_t First = D.Obj_Dir_Index;
  std::size_t Sep = D.Obj_Dir.find(Osint::Path_Separator, First);
  if (Sep == std::string::npos)
    Sep = D.Obj_Dir.size();
  D.Last_Obj_Dir_Start = First;
  D.Obj_Dir_Index = Sep + 1;
  return D.Obj_Dir.substr(First, Sep - First);
}

std::string Current_Obj_Dir() {
  const Project_File &D = *Directories;
  // An index of 0 means that nothing was handed out since the start or the last reset. Otherwise
  // the index stands one past the separator: start 2 and index 5 give a length of 5 - 1 - 2 = 2,
  // the "bb" of the last call.
  if (D.Obj_Dir_Index < D.Last_Obj_Dir_Start + 1)
    return std::string();
  return D.Obj_Dir.substr(D.Last_Obj_Dir_Start, D.Obj_Dir_Index - 1 - D.Last_Obj_Dir_Start);
}

void Reset_Obj_Dir() {
  Directories->Obj_Dir_Index = 0;
}

std::string ALI_File_Name(std::string_view Ada_File_Name) {
  const std::size_t Dot = Ada_File_Name.rfind('.');
  std::string R;
  // "pkg.adb" keeps "pkg." and gets the current suffix; a name without a dot has one added first.
  if (Dot != std::string_view::npos)
    R = Ada_File_Name.substr(0, Dot + 1);
  else
    R = std::string(Ada_File_Name) + ".";
  R += Osint::ALI_Suffix;
  return R;
}

std::string Internal_Strip(std::string_view Name, Nat Strip) {
  // Cuts the last Strip dash-separated parts before the extension: "a-b-c.ads" gives "a-b.ads" for
  // 1 and "a.ads" for 2. A Strip of 0 returns the name as it is, even without an extension.
  if (Strip == 0)
    return std::string(Name);
  const std::size_t Dot = Name.rfind('.');
  if (Dot == std::string_view::npos)
    return std::string();
  // Walk back from the character before the extension; stop after the
  // Strip-th '-'.
  std::size_t J = Dot;
  Nat Dashes = 0;
  while (J > 0) {
    --J;
    if (Name[J] == '-' && ++Dashes == Strip)
      break;
  }
  // Too few dashes, or a dash in first place, would leave no name in front of the extension, so
  // the result is empty.
  if (Dashes < Strip || J == 0)
    return std::string();
  std::string R(Name.substr(0, J));
  R += Name.substr(Dot);
  return R;
}

std::string Get_File(File_Reference File, bool With_Dir, Nat Strip) {
  // The search is made once for each file and its outcome kept, a failure too: Dir is then empty
  // rather than unset, and the bare name is returned from then on. Reset_Directory makes the next
  // call search again.
  if (With_Dir && !File->Dir) {
    const std::string &Base = File->File;
    const std::string_view Suffix = Osint::ALI_Suffix;
    std::optional<std::string> Found;
    // Names ending in the suffix are searched for in the object directories, with Strip applied;
    // the others in the source directories under their full name.
    if (Base.size() >= Suffix.size() && Base.substr(Base.size() - Suffix.size()) == Suffix)
      Found = Os::Locate_Regular_File(Internal_Strip(Base, Strip), Directories->Obj_Dir);
    else
      Found = Os::Locate_Regular_File(Base, Directories->Src_Dir);
    // The full path of what was found: a relative directory of the lists
    // is taken against the current directory.
    if (Found && !Os::Is_Absolute_Path(*Found))
      Found = Os::Normalize_Pathname(*Found, Directories->Current_Dir, false);
    File->Dir = Found ? Os::Dir_Name_Of(*Found) : std::string();
  }
  if (With_Dir)
    return Internal_Strip(*File->Dir + File->File, Strip);
  return Internal_Strip(File->File, Strip);
}

std::string Get_File(Declaration_Reference Decl, bool With_Dir) {
  return Get_File(Decl->File(), With_Dir, 0);
}

std::string Get_File(Reference Ref, bool With_Dir) {
  return Get_File(Get_File_Ref(Ref), With_Dir, 0);
}

void Reset_Directory(File_Reference File) {
  File->Dir.reset();
}

std::string Get_Zorvchop_File(File_Reference File, bool With_Dir) {
  // A recorded name is returned as it stands, so With_Dir has an effect only when there is none.
  if (!File->Zorvchop_File.empty())
    return File->Zorvchop_File;
  return Get_File(File, With_Dir, 0);
}

std::string Get_Zorvchop_File(Declaration_Reference Decl, bool With_Dir) {
  return Get_Zorvchop_File(Decl->File(), With_Dir);
}

std::string Get_Zorvchop_File(Reference Ref, bool With_Dir) {
  return Get_Zorvchop_File(Get_File_Ref(Ref), With_Dir);
}

void Reset_For_Testing() {
  // The stores refer to one another by number and by address, so they are emptied together.
  // Pointers that callers took earlier are no longer valid afterwards.
  File_HTable.Clear();
  Entities_By_File.clear();
  Files_By_Id.clear();
  Declaration_Store.clear();
  Symbols.clear();
  File_Store.clear();
  Reference_Store.clear();
  Line_Store.clear();
  Source_Lines.clear();
  Entities_Count_Value = 0;
  Longest_File_Name_In_Table = 0;
  Unvisited_Files.clear();
  Default_Match = false;
  Directories.reset();
}

// ===========================================================================
// Whole files and source lines

Read_Status Read_File(const std::string &File_Name, std::string &Contents) {
  const Os::File_Descriptor FD = Os::Open_Read(File_Name);
  if (FD == Os::Invalid_FD)
    return Read_Status::Open_Failure;
  const std::int64_t Size = Os::File_Length(FD);
  // One byte more than the file's length, for the EOF_Char that goes into the last place on
  // success. A negative length is treated as 0.
  Contents.assign(static_cast<std::size_t>(Size < 0 ? 0 : Size) + 1, '\0');
  const std::size_t Got = Os::Read_Fully(FD, Contents.data(), Contents.size() - 1);
  (void)Os::Close(FD);
  // The descriptor is already closed here. On a short read Contents holds partial text followed by
  // zeros, so a caller must look at the status before using it.
  if (Got < Contents.size() - 1)
    return Read_Status::Short_Read;
  Contents.back() = Types::EOF_Char;
  return Read_Status::Ok;
}

void Grep_Source_Files() {
  Reference_Array Arr;
  Declaration_Store.Each([&](Declaration_Record &D) {
    if (D.Removed)
      return;
    Arr.push_back(&D.Decl);
    Each_Reference(&D, true, true, true, [&](Reference R) { Arr.push_back(R); });
  });
  if (Arr.empty())
    return;
  // Sorted by file, line and column, the references of a file lie together and in rising order, so
  // each file is read once and scanned only forwards.
  Sort(Arr);

  File_Reference Current_File = nullptr;
  std::string Text;
  bool Readable = false;
  Nat Line = 0;
  std::size_t End = 0; // one past the end of the last line reached
  std::uint32_t Current_Line = 0;
  bool First = true;

  for (Reference R : Arr) {
    // With a new file the line count and the text position start again, and Current_Line is
    // cleared so that no line of the previous file is given to a reference of this one.
    if (First || Get_File_Ref(R) != Current_File) {
      First = false;
      Current_File = Get_File_Ref(R);
      Text.clear();
      Readable = Read_File(Get_File(Current_File, true, 0), Text) == Read_Status::Ok;
      Line = 0;
      End = 0;
      Current_Line = 0;
      if (!Readable)
        Text.clear();
    }
    if (Readable && R->Line > Line) {
      std::size_t Start = End;
      while (Line < R->Line) {
        // The next line starts after the line feed that ended the last one.
        Start = Line == 0 ? 0 : End + 1;
        // A line number beyond the end of the file stops at the end of the text and yields an
        // empty line.
        if (Start > Text.size())
          Start = Text.size();
        End = Start;
        while (End < Text.size() && Text[End] != '\n')
          ++End;
        ++Line;
      }
      std::size_t First_Char = Start;
      while (First_Char < End && (Text[First_Char] == ' ' || Text[First_Char] == '\t'))
        ++First_Char;
      Line_Store.emplace_back(Text.substr(First_Char, End - First_Char));
      Current_Line = static_cast<std::uint32_t>(Line_Store.size());
    }
    // An entry from an earlier run is dropped when the file cannot be read now or no line was
    // reached, as for line number 0.
    if (Readable && Current_Line != 0)
      Source_Lines[R] = Current_Line;
    else
      Source_Lines.erase(R);
  }
}

std::string_view Get_Source_Line(Reference Ref) {
  // An empty view means that no line is known for the reference, because the lines were not
  // gathered or its file could not be read.
  if (Source_Lines.empty())
    return {};
  const auto Found = Source_Lines.find(Ref);
  if (Found == Source_Lines.end())
    return {};
  // The map holds the number plus one, hence the subtraction. The view points into Line_Store and
  // lasts until that is cleared.
  return Line_Store[Found->second - 1];
}

std::string_view Get_Source_Line(Declaration_Reference Decl) {
  return Get_Source_Line(&Decl->Decl);
}

} // namespace Xr_Tabls
