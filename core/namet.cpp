#include "core/namet.hpp"

#include <array>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <vector>

#include "core/debug.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/tree_io.hpp"
#include "core/widechar.hpp"

namespace Namet {

namespace {

// The hash chains, indexed by Hash: the head of each, and beside it its
// last entry.
struct Chain {
  Name_Id Head;
  Name_Id Tail;
};
std::array<Chain, Hash_Num> Chains;

// The chains are the table's defined structure (they go to tree files and
// to the statistics of Finalize), but nothing else reads them: a run that
// never asks for them does not keep them. Until then Chained lists, in the
// order entered, the names that belong to a chain; a chain holds its names
// in that order, so that Build_Chains makes exactly the chains that linking
// each name on entry would have made. Once built (or read from a tree
// file), the chains are kept as names are entered.
bool Chains_Kept = false;
std::vector<Name_Id> Chained;

// ---------------------------------------------------------------------------
// Look-up index.
//
// With only 65536 buckets a chain walk gets long once a tool holds many
// names. Look-ups therefore go through an open-addressing index over the
// same set of names: every name that is in a hash chain, and no other, is in
// the index, so a look-up finds exactly what the chain walk would.
//
// A slot holds the strong hash of the spelling and the id: eight slots to a
// cache line, so that the index of a tool's names stays small and near. A
// miss, or a slot of another name, is told apart by the hash alone; a match
// is confirmed against the entry's characters.

struct Slot {
  uint32_t Key; // strong hash with its top bit set; 0 in a free slot
  Name_Id Id;
};
static_assert(sizeof(Slot) == 8, "eight slots per cache line");

// The slots, zeroed.
class Slot_Array {
public:
  constexpr Slot_Array() = default;
  Slot_Array(const Slot_Array &) = delete;
  Slot_Array &operator=(const Slot_Array &) = delete;
  ~Slot_Array() { std::free(Slots); }

  void assign(size_t N) {
    std::free(Slots);
    Slots = static_cast<Slot *>(std::calloc(N, sizeof(Slot)));
    Count = N;
    if (Slots == nullptr) {
      Count = 0;
      Table::Memory_Exhausted();
    }
  }
  void swap(Slot_Array &Other) {
    std::swap(Slots, Other.Slots);
    std::swap(Count, Other.Count);
  }
  Slot *data() { return Slots; }
  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  Slot &operator[](size_t I) { return Slots[I]; }
  const Slot *begin() const { return Slots; }
  const Slot *end() const { return Slots + Count; }

private:
  Slot *Slots = nullptr;
  size_t Count = 0;
};

constinit Slot_Array Index;
uint32_t Index_Mask = 0;
uint32_t Index_Used = 0;

inline uint64_t Mix(uint64_t A, uint64_t B) {
  __uint128_t R = static_cast<__uint128_t>(A) * B;
  return static_cast<uint64_t>(R) ^ static_cast<uint64_t>(R >> 64);
}

inline uint32_t Strong_Hash(const char *S, size_t N) {
  uint64_t H = 0x9E3779B97F4A7C15ULL ^ N;
  while (N >= 8) {
    uint64_t V;
    std::memcpy(&V, S, 8);
    H = Mix(H ^ V, 0xBF58476D1CE4E5B9ULL);
    S += 8;
    N -= 8;
  }
  // The last 0 to 7 characters, read with two overlapping loads (or three
  // single characters) rather than a copy of variable length.
  uint64_t V = 0;
  if (N >= 4) {
    uint32_t Lo, Hi;
    std::memcpy(&Lo, S, 4);
    std::memcpy(&Hi, S + N - 4, 4);
    V = Lo | static_cast<uint64_t>(Hi) << 32;
  } else if (N > 0) {
    V = static_cast<uint64_t>(static_cast<unsigned char>(S[0])) |
        static_cast<uint64_t>(static_cast<unsigned char>(S[N / 2])) << 8 |
        static_cast<uint64_t>(static_cast<unsigned char>(S[N - 1])) << 16;
  }
  H = Mix(H ^ V, 0x94D049BB133111EBULL);
  // The top bit tells a used slot from a free one.
  return static_cast<uint32_t>(H ^ (H >> 32)) | 0x80000000u;
}

template <typename T> inline T Load(const char *P) {
  T V;
  std::memcpy(&V, P, sizeof V);
  return V;
}

// Whether A and B have the same N characters; short spellings are compared
// with a few overlapping word loads, reading nothing outside the N.
inline bool Same_Chars(const char *A, const char *B, size_t N) {
  if (N >= 8) {
    if (N > 24)
      return std::memcmp(A, B, N) == 0;
    uint64_t D = (Load<uint64_t>(A) ^ Load<uint64_t>(B)) |
                 (Load<uint64_t>(A + N - 8) ^ Load<uint64_t>(B + N - 8));
    if (N > 16)
      D |= Load<uint64_t>(A + 8) ^ Load<uint64_t>(B + 8);
    return D == 0;
  }
  if (N >= 4)
    return ((Load<uint32_t>(A) ^ Load<uint32_t>(B)) |
            (Load<uint32_t>(A + N - 4) ^ Load<uint32_t>(B + N - 4))) == 0;
  if (N >= 2)
    return ((Load<uint16_t>(A) ^ Load<uint16_t>(B)) |
            (Load<uint16_t>(A + N - 2) ^ Load<uint16_t>(B + N - 2))) == 0;
  return N == 0 || A[0] == B[0];
}

inline const char *Chars_Of(const Name_Entry &E) {
  return Name_Chars.Data() + (E.Name_Chars_Index + 1);
}

void Index_Clear(uint32_t Capacity) {
  Index.assign(Capacity);
  Index_Mask = Capacity - 1;
  Index_Used = 0;
}

// The slot of a name that is not in the index, at the free slot At where a
// look-up of it ended.
inline void Index_Fill(uint32_t At, uint32_t Key, Name_Id Id) { Index[At] = Slot{Key, Id}; }

// The index doubled, when one more name would fill more than half of it.
void Index_Reserve_One() {
  if ((static_cast<size_t>(Index_Used) + 1) * 2 <= Index.size())
    return;
  Slot_Array Old;
  Old.swap(Index);
  Index_Clear(static_cast<uint32_t>(Old.size() * 2));
  for (const Slot &S : Old)
    if (S.Id != 0) {
      uint32_t I = S.Key & Index_Mask;
      while (Index[I].Id != 0)
        I = (I + 1) & Index_Mask;
      Index[I] = S;
      ++Index_Used;
    }
}

// The chained entry with this spelling, or No_Name; At is then the free slot
// where the probe ended.
inline Name_Id Index_Find(uint32_t Key, const char *S, Nat Len, uint32_t &At) {
  const Slot *Slots = Index.data();
  const Name_Entry *Entries = &Name_Entries[First_Name_Id];
  const size_t N = static_cast<size_t>(Len);
  uint32_t I = Key & Index_Mask;
  for (;;) {
    const Slot Sl = Slots[I];
    if (Sl.Key == Key) {
      const Name_Entry &E = Entries[Sl.Id - First_Name_Id];
      if (E.Name_Len == Len && Same_Chars(Chars_Of(E), S, N))
        return Sl.Id;
    } else if (Sl.Key == 0) {
      At = I;
      return No_Name;
    }
    I = (I + 1) & Index_Mask;
  }
}

// ---------------------------------------------------------------------------
// Entries

void Check_Valid(Name_Id Id) {
  if (!Is_Valid_Name(Id))
    throw Types::Assert_Failure("name id outside the name table");
}

Name_Entry &Entry(Name_Id Id) {
  Check_Valid(Id);
  return Name_Entries[Id];
}

// Appends a new unchained entry for S and its characters, then a NUL.
Name_Id New_Entry(const char *S, Nat Len, bool No_Encodings) {
  Types::Assert(!Name_Entries.Locked, "name entered while the name table is locked");
  Name_Entry E;
  std::memset(&E, 0, sizeof E); // the unused flag bits of the image are 0
  E.Name_Chars_Index = Name_Chars.Last();
  E.Name_Len = static_cast<Short>(Len);
  E.Byte_Info = 0;
  E.Boolean1_Info = false;
  E.Boolean2_Info = false;
  E.Boolean3_Info = false;
  E.Name_Has_No_Encodings = No_Encodings;
  E.Hash_Link = No_Name;
  E.Int_Info = 0;
  Name_Entries.Append(E);
  Int First = Name_Chars.Last() + 1;
  // A spelling taken from the characters of another name is copied from its
  // place after the growth, which may move them.
  const uintptr_t Base = reinterpret_cast<uintptr_t>(Name_Chars.Data());
  const uintptr_t From = reinterpret_cast<uintptr_t>(S);
  const bool Inside = Base != 0 && From >= Base && From < Base + static_cast<uintptr_t>(First);
  Name_Chars.Set_Last(First + Len);
  if (Inside)
    S = Name_Chars.Data() + (From - Base);
  if (Len > 0) // an empty spelling may come with a null pointer
    std::memcpy(Name_Chars.Data() + First, S, static_cast<size_t>(Len));
  Name_Chars.Data()[First + Len] = '\0';
  return Name_Entries.Last();
}

// A name that does not fit: the tool's handler ends the run on it, else it
// is raised. The handler is taken away while it runs, so that a name too
// long met on its way out is raised rather than handled again, and put back
// when it ends (by an exception, where a test or a fuzz target turns the
// tool's exit into one and goes on with the next run).
[[noreturn]] void Too_Long(size_t Length, std::string_view Start) {
  const Name_Too_Long E(Length, Start);
  if (Too_Long_Name_Handler != nullptr) {
    struct Put_Back {
      decltype(Too_Long_Name_Handler) Handler;
      ~Put_Back() { Too_Long_Name_Handler = Handler; }
    } Back{std::exchange(Too_Long_Name_Handler, nullptr)};
    Back.Handler(E);
  }
  throw E;
}

void Check_Length(std::string_view S) {
  if (S.size() > static_cast<size_t>(Name_Buffer_Max))
    Too_Long(S.size(), S);
}

// The buffer cannot take Added more characters, the first of which are
// More.
[[noreturn]] void Overflow(const Bounded_String &Buf, size_t Added, std::string_view More) {
  std::string Start(Buf.View().substr(0, Name_Too_Long::Start_Shown));
  Start += More.substr(0, Name_Too_Long::Start_Shown - Start.size());
  Too_Long(static_cast<size_t>(Buf.Length) + Added, Start);
}

// The table is set up at start-up; a unit whose own start-up code enters
// names before that gets it set up on first use.
inline void Ensure_Started() {
  if (Index.empty())
    Reinitialize();
}

// Links the entry Id, just entered, at the end of its hash chain.
void Link_To_Chain(Name_Id Id) {
  const Name_Entry &E = Name_Entries[Id];
  Chain &C = Chains[static_cast<size_t>(
      Hash(std::string_view(Chars_Of(E), static_cast<size_t>(E.Name_Len))))];
  if (C.Head == No_Name)
    C.Head = Id;
  else
    Name_Entries[C.Tail].Hash_Link = Id;
  C.Tail = Id;
}

// Makes the chains of the names entered so far, and keeps them from now on.
void Build_Chains() {
  if (Chains_Kept)
    return;
  Chains.fill(Chain{No_Name, No_Name});
  for (const Name_Id Id : Chained)
    Link_To_Chain(Id);
  Chained = std::vector<Name_Id>();
  Chains_Kept = true;
}

// Key: Strong_Hash (S, Len) when already known, else 0.
Name_Id Find(const char *S, Nat Len, uint32_t Key = 0) {
  if (Len == 1)
    return First_Name_Id + static_cast<unsigned char>(S[0]);
  Ensure_Started();
  if (Key == 0)
    Key = Strong_Hash(S, static_cast<size_t>(Len));
  uint32_t At;
  const Name_Id Found = Index_Find(Key, S, Len, At);
  if (Found != No_Name)
    return Found;

  const Name_Id New_Id = New_Entry(S, Len, false);
  if (Chains_Kept)
    Link_To_Chain(New_Id);
  else
    Chained.push_back(New_Id);
  if ((static_cast<size_t>(Index_Used) + 1) * 2 > Index.size()) {
    Index_Reserve_One();
    S = Chars_Of(Name_Entries[New_Id]); // the caller's S may have moved with Name_Chars
    Index_Find(Key, S, Len, At);
  }
  Index_Fill(At, Key, New_Id);
  ++Index_Used;
  return New_Id;
}

// Rebuilds the chain tails and the index from the hash chains, checking that the
// chains only link valid entries and hold no cycle. Only the entries a chain
// walk can return go into the index: the first of each spelling in the
// bucket of its hash.
void Rebuild_Index() {
  Nat Count = Name_Entries_Count();
  uint32_t Capacity = 1024;
  while (Capacity < static_cast<uint32_t>(Count) * 2 + 2)
    Capacity *= 2;
  Index_Clear(Capacity);
  Nat Steps = 0;
  for (Int H = 0; H < Hash_Num; ++H) {
    Chains[static_cast<size_t>(H)].Tail = No_Name;
    for (Name_Id Id = Chains[static_cast<size_t>(H)].Head; Id != No_Name;
         Id = Name_Entries[Id].Hash_Link) {
      if (!Is_Valid_Name(Id) || ++Steps > Count)
        throw Tree_Io::Tree_Format_Error();
      Chains[static_cast<size_t>(H)].Tail = Id;
      const Name_Entry &E = Name_Entries[Id];
      const char *S = Chars_Of(E);
      const Nat Len = E.Name_Len;
      if (Hash(std::string_view(S, static_cast<size_t>(Len))) != H)
        continue;
      const uint32_t Key = Strong_Hash(S, static_cast<size_t>(Len));
      uint32_t At;
      if (Index_Find(Key, S, Len, At) == No_Name) {
        Index_Fill(At, Key, Id);
        ++Index_Used;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Decoding helpers (positions are 1-based: T(P) is S[P - 1])

// The characters First .. Last - 1 of a decoded text: the encoded sequence
// of one wide character.
struct Span {
  size_t First;
  size_t Last;
};

inline bool Is_Upper(char C) {
  return C >= 'A' && C <= 'Z';
}
inline bool Is_Lower(char C) {
  return C >= 'a' && C <= 'z';
}
inline bool Is_Digit(char C) {
  return C >= '0' && C <= '9';
}

struct Operator_Row {
  char Key[2];
  const char *Text; // empty: the operator is the word after the "O"
};

constexpr Operator_Row Operators[19] = {
    {{'a', 'b'}, ""},   {{'a', 'd'}, "+"},  {{'a', 'n'}, ""},   {{'c', 'o'}, "&"},
    {{'d', 'i'}, "/"},  {{'e', 'q'}, "="},  {{'e', 'x'}, "**"}, {{'g', 't'}, ">"},
    {{'g', 'e'}, ">="}, {{'l', 'e'}, "<="}, {{'l', 't'}, "<"},  {{'m', 'o'}, ""},
    {{'m', 'u'}, "*"},  {{'n', 'e'}, "/="}, {{'n', 'o'}, ""},   {{'o', 'r'}, ""},
    {{'r', 'e'}, ""},   {{'s', 'u'}, "-"},  {{'x', 'o'}, ""},
};

// The decoding of one encoded spelling T into R. When Spans is given, the
// encoded sequence of every decoded wide character longer than one
// character is listed in it (offsets in R), so that a cut never splits one.
class Decoder {
public:
  Decoder(std::string_view T, std::string &R, std::vector<Span> *Spans = nullptr)
      : T(T), Len(static_cast<Nat>(T.size())), R(R), Spans(Spans) {}

  void Run() {
    while (P <= Len) {
      if (At(P) == 'Q' && P < Len) {
        ++P;
        R += '\'';
        Copy_One();
        R += '\'';
      } else if (At(P) == 'O' && P < Len && !Is_Upper(At(P + 1)) && At(P + 1) != '_') {
        ++P;
        R += '"';
        const char *Text = "";
        if (P + 1 <= Len)
          for (const Operator_Row &Row : Operators)
            if (Row.Key[0] == At(P) && Row.Key[1] == At(P + 1)) {
              Text = Row.Text;
              break;
            }
        if (*Text == '\0') {
          // The operator word (also for an unknown key: its letters as they are).
          while (P <= Len && Is_Lower(At(P)))
            R += At(P++);
        } else {
          R += Text;
          while (P <= Len && Is_Lower(At(P)))
            ++P;
        }
        R += '"';
      } else {
        Copy_One();
      }
    }
  }

private:
  std::string_view T;
  Nat Len;
  Nat P = 1;
  std::string &R;
  std::vector<Span> *Spans;

  char At(Nat Pos) const { return Pos >= 1 && Pos <= Len ? T[static_cast<size_t>(Pos - 1)] : '\0'; }

  static bool Is_Hex(char D) { return Is_Digit(D) || (D >= 'a' && D <= 'f'); }

  // True when Digits hexadecimal digits follow the Skip characters at P.
  bool Hex_Follows(Nat Skip, int Digits) const {
    for (int I = 0; I < Digits; ++I)
      if (!Is_Hex(At(P + Skip + I)))
        return false;
    return true;
  }

  Char_Code Hex(int Digits) {
    Char_Code C = 0;
    for (int I = 0; I < Digits; ++I) {
      char D = At(P++);
      C = C * 16 + static_cast<Char_Code>(Is_Digit(D) ? D - '0' : D - 'a' + 10);
    }
    return C;
  }

  void Wide(Char_Code C) {
    const size_t First = R.size();
    Wide_Text(C);
    if (Spans != nullptr && R.size() - First > 1)
      Spans->push_back(Span{First, R.size()});
  }

  void Wide_Text(Char_Code C) {
    try {
      Widechar::Set_Wide(C, R);
    } catch (const Widechar::Encoding_Error &) {
      // A code the current method cannot write is shown in brackets notation.
      static constexpr char Digit[] = "0123456789abcdef";
      std::string Image;
      for (Char_Code V = C; V != 0 || Image.empty(); V /= 16)
        Image.insert(Image.begin(), Digit[V % 16]);
      while (Image.size() < 4 || Image.size() % 2 != 0)
        Image.insert(Image.begin(), '0');
      R += "[\"" + Image + "\"]";
    }
  }

  // A letter that is not followed by its hexadecimal digits (a spelling
  // that was not built by the encoding, such as a file name) is copied as
  // it is.
  void Copy_One() {
    char C = At(P);
    if (C == 'U' && P < Len && !Is_Upper(At(P + 1)) && At(P + 1) != '_' && Hex_Follows(1, 2)) {
      ++P;
      Char_Code Code = Hex(2);
      if (!Opt::Upper_Half_Encoding)
        R += static_cast<char>(Code);
      else
        Wide(Code);
    } else if (C == 'W' && P < Len && At(P + 1) == 'W' && Hex_Follows(2, 8)) {
      P += 2;
      Wide(Hex(8));
    } else if (C == 'W' && P < Len && !Is_Upper(At(P + 1)) && At(P + 1) != '_' &&
               Hex_Follows(1, 4)) {
      ++P;
      Wide(Hex(4));
    } else {
      R += C;
      ++P;
    }
  }
};

// Appends the decoded spelling of Id to Out (with the spans of its wide
// characters, when asked for).
void Decode(Name_Id Id, std::string &Out, std::vector<Span> *Spans = nullptr) {
  Name_Entry &E = Entry(Id);
  std::string_view T = Name_Spelling(Id);
  if (E.Name_Has_No_Encodings) {
    Out += T;
    return;
  }
  bool Encoded = false;
  for (size_t I = 0; I + 1 < T.size(); ++I)
    if (T[I] == 'U' || T[I] == 'W' || T[I] == 'Q' || T[I] == 'O') {
      Encoded = true;
      break;
    }
  if (!Encoded) {
    E.Name_Has_No_Encodings = true;
    Out += T;
    return;
  }
  Decoder(T, Out, Spans).Run();
}

// The result of a private buffer of the standard capacity, checked.
void Append_Checked(Bounded_String &Buf, const std::string &S) {
  Check_Length(S);
  Append(Buf, std::string_view(S));
}

// What Strip_Qualification_And_Suffixes keeps of a text: its characters
// First + 1 .. First + Length.
struct Kept {
  Nat First;
  Nat Length;
};
Kept Strip_Range(const char *S, Nat Len, const std::vector<Span> &Spans = {}); // below
Nat Strip(char *T, Nat Len);                                                    // below

// Appends the first characters of Text to Buf, as many as fit: the text is
// cut before the first character that would pass the end of Buf, and never
// inside one of the Spans (offsets in the text Text was taken from, Shift
// characters before it). True when all of Text went in.
bool Append_Cut(Bounded_String &Buf, std::string_view Text, const std::vector<Span> &Spans,
                size_t Shift = 0) {
  const size_t Room = static_cast<size_t>(Buf.Max_Length - Buf.Length);
  size_t Cut = Text.size();
  if (Cut > Room) {
    Cut = Room;
    for (const Span &S : Spans)
      if (S.First < Shift + Cut && Shift + Cut < S.Last) {
        Cut = S.First > Shift ? S.First - Shift : 0;
        break;
      }
  }
  Append(Buf, Text.substr(0, Cut));
  return Cut == Text.size();
}

} // namespace

// ---------------------------------------------------------------------------
// Names that do not fit

Name_Too_Long::Name_Too_Long(std::size_t Length, std::string_view Start)
    : Types::Program_Error("name longer than the name buffer"), Length(Length),
      Start(Start.substr(0, Start_Shown)) {}

std::string Too_Long_Name_Message(const Name_Too_Long &E) {
  std::string M = "name too long (" + std::to_string(E.Length) + " characters): \"" + E.Start;
  if (E.Length > E.Start.size())
    M += "...";
  return M + '"';
}

// ---------------------------------------------------------------------------
// Looking up and entering

Int Hash(std::string_view S) {
  uint32_t H = 0;
  for (char C : S) {
    H = ((H << 7) | (H >> 9)) & 0xFFFF;
    H ^= static_cast<unsigned char>(C);
  }
  return static_cast<Int>(H);
}

Name_Id Name_Find(const Bounded_String &Buf) {
  return Find(Buf.Chars, Buf.Length);
}

Name_Id Name_Find(std::string_view S) {
  Check_Length(S);
  return Find(S.data(), static_cast<Nat>(S.size()));
}

Name_Id Name_Find(std::string_view S, uint32_t Key) {
  Check_Length(S);
  return Find(S.data(), static_cast<Nat>(S.size()), Key);
}

uint32_t Prefetch(std::string_view S) {
  if (S.size() < 2 || S.size() > static_cast<size_t>(Name_Buffer_Max) || Index.empty())
    return 0;
  const uint32_t Key = Strong_Hash(S.data(), S.size());
  __builtin_prefetch(&Index[Key & Index_Mask]);
  return Key;
}

Name_Id Name_Enter(const Bounded_String &Buf) {
  Ensure_Started();
  return New_Entry(Buf.Chars, Buf.Length, false);
}

Name_Id Name_Enter(std::string_view S) {
  Check_Length(S);
  Ensure_Started();
  return New_Entry(S.data(), static_cast<Nat>(S.size()), false);
}

bool Is_Valid_Name(Name_Id Id) {
  return Id >= First_Name_Id && Id <= Name_Entries.Last();
}

Nat Length_Of_Name(Name_Id Id) {
  return Entry(Id).Name_Len;
}

Nat Name_Entries_Count() {
  return Name_Entries.Last() - First_Name_Id + 1;
}

void *Name_Chars_Address() {
  return Name_Chars.Address();
}
void *Name_Entries_Address() {
  Build_Chains(); // the entries' chain links are part of what is shown
  return Name_Entries.Address();
}

std::string_view Name_Spelling(Name_Id Id) {
  const Name_Entry &E = Entry(Id);
  return {Chars_Of(E), static_cast<size_t>(E.Name_Len)};
}

bool Name_Equals(Name_Id N1, Name_Id N2) {
  return N1 == N2 || Name_Spelling(N1) == Name_Spelling(N2);
}

// ---------------------------------------------------------------------------
// Building names

void Append(Bounded_String &Buf, char C) {
  if (Buf.Length >= Buf.Max_Length)
    Overflow(Buf, 1, std::string_view(&C, 1));
  Buf.Chars[Buf.Length++] = C;
}

void Append(Bounded_String &Buf, std::string_view S) {
  if (S.size() > static_cast<size_t>(Buf.Max_Length - Buf.Length))
    Overflow(Buf, S.size(), S);
  std::memcpy(Buf.Chars + Buf.Length, S.data(), S.size());
  Buf.Length += static_cast<Natural>(S.size());
}

void Append(Bounded_String &Buf, const Bounded_String &Buf2) {
  Append(Buf, Buf2.View());
}

void Append(Bounded_String &Buf, Name_Id Id) {
  if (!Is_Valid_Name(Id))
    throw Types::Assert_Failure("Append: id is not a name (numbers go through Append_Nat)");
  Append(Buf, Name_Spelling(Id));
}

void Append_Nat(Bounded_String &Buf, Nat V) {
  if (V < 0)
    throw Types::Constraint_Error("Append_Nat: negative value");
  if (V >= 10)
    Append_Nat(Buf, V / 10);
  Append(Buf, static_cast<char>('0' + V % 10));
}

void Append_Encoded(Bounded_String &Buf, Char_Code C) {
  static constexpr char Hex[] = "0123456789abcdef";
  auto Pair = [&Buf](Char_Code B) {
    Append(Buf, Hex[(B / 16) % 16]);
    Append(Buf, Hex[B % 16]);
  };
  if (C < 256 && (Is_Lower(static_cast<char>(C)) || Is_Digit(static_cast<char>(C)))) {
    Append(Buf, static_cast<char>(C));
  } else if (C < 256) {
    Append(Buf, 'U');
    Pair(C);
  } else if (C < 65536) {
    Append(Buf, 'W');
    Pair(C / 256);
    Pair(C % 256);
  } else {
    Append(Buf, "WW");
    Pair(C >> 24);
    Pair((C >> 16) & 0xFF);
    Pair((C >> 8) & 0xFF);
    Pair(C & 0xFF);
  }
}

void Append_Decoded(Bounded_String &Buf, Name_Id Id) {
  std::string R;
  Decode(Id, R);
  Append_Checked(Buf, R);
}

void Append_Decoded_With_Brackets(Bounded_String &Buf, Name_Id Id) {
  std::string_view S = Name_Spelling(Id);
  if (!S.empty() && (S[0] == 'O' || S[0] == 'Q')) {
    Append_Decoded(Buf, Id);
    return;
  }
  std::string T(S);
  // T(P) is T[P - 1]; Len follows the insertions.
  auto At = [&T](size_t P) { return P >= 1 && P <= T.size() ? T[P - 1] : '\0'; };
  auto Plain = [](char C) { return !Is_Upper(C) && C != '_'; };
  size_t P = 1;
  while (P < T.size()) {
    size_t Len = T.size();
    // "WW" is looked for first: its second "W" would otherwise count as an
    // upper-case letter that ends the search at the first one.
    if (At(P) == 'W' && P + 9 <= Len && At(P + 1) == 'W' && Plain(At(P + 2))) {
      T.replace(P - 1, 10, "[\"" + T.substr(P + 1, 8) + "\"]");
      P += 12;
    } else if (Is_Upper(At(P + 1))) {
      ++P;
    } else if (At(P) == 'U' && P + 2 <= Len) {
      T.replace(P - 1, 3, "[\"" + T.substr(P, 2) + "\"]");
      P += 6;
    } else if (At(P) == 'W' && P + 4 <= Len && Plain(At(P + 1))) {
      T.replace(P - 1, 5, "[\"" + T.substr(P, 4) + "\"]");
      P += 8;
    } else {
      ++P;
    }
  }
  Append_Checked(Buf, T);
}

void Append_Unqualified(Bounded_String &Buf, Name_Id Id) {
  Bounded_String T;
  Append(T, Id);
  T.Length = Strip(T.Chars, T.Length);
  Append(Buf, T);
}

void Append_Unqualified_Decoded(Bounded_String &Buf, Name_Id Id) {
  std::string R;
  std::vector<Span> Spans;
  Decode(Id, R, &Spans);
  Check_Length(R);
  const Kept K = Strip_Range(R.data(), static_cast<Nat>(R.size()), Spans);
  Append(Buf, std::string_view(R).substr(static_cast<size_t>(K.First), static_cast<size_t>(K.Length)));
}

bool Append_Decoded_Cut(Bounded_String &Buf, Name_Id Id) {
  std::string R;
  std::vector<Span> Spans;
  Decode(Id, R, &Spans);
  return Append_Cut(Buf, R, Spans);
}

bool Append_Unqualified_Decoded_Cut(Bounded_String &Buf, Name_Id Id) {
  Nat Plain_Tail;
  return Append_Unqualified_Decoded_Cut(Buf, Id, Plain_Tail);
}

bool Append_Unqualified_Decoded_Cut(Bounded_String &Buf, Name_Id Id, Nat &Plain_Tail) {
  std::string R;
  std::vector<Span> Spans;
  Decode(Id, R, &Spans);
  const Kept K = Strip_Range(R.data(), static_cast<Nat>(R.size()), Spans);
  const Natural Before = Buf.Length;
  const bool Whole = Append_Cut(
      Buf, std::string_view(R).substr(static_cast<size_t>(K.First), static_cast<size_t>(K.Length)),
      Spans, static_cast<size_t>(K.First));
  // The text appended ends at End in R; its last wide character (if any)
  // ends at Last_Wide.
  const size_t End = static_cast<size_t>(K.First) + static_cast<size_t>(Buf.Length - Before);
  size_t Last_Wide = static_cast<size_t>(K.First);
  for (const Span &W : Spans)
    if (W.Last <= End && W.Last > Last_Wide)
      Last_Wide = W.Last;
  Plain_Tail = static_cast<Nat>(End - Last_Wide);
  return Whole;
}

void Insert_Str(Bounded_String &Buf, std::string_view S, Natural Index) {
  if (Index < 1 || Index > Buf.Length + 1)
    throw Types::Constraint_Error("Insert_Str: index outside the buffer");
  if (S.size() > static_cast<size_t>(Buf.Max_Length - Buf.Length))
    Overflow(Buf, S.size(), S);
  size_t At = static_cast<size_t>(Index - 1);
  std::memmove(Buf.Chars + At + S.size(), Buf.Chars + At, static_cast<size_t>(Buf.Length) - At);
  std::memcpy(Buf.Chars + At, S.data(), S.size());
  Buf.Length += static_cast<Natural>(S.size());
}

std::string To_String(const Bounded_String &Buf) {
  return std::string(Buf.View());
}

namespace {

// Strip_Qualification_And_Suffixes over T(1 .. Len), which is left as it
// is: what it keeps of it. Spans lists the encoded sequences of the wide
// characters in the text (offsets from S): a byte of one is never taken for
// an "X", a suffix letter, a "$", an underscore or a digit, so that the
// text is only ever cut between whole characters.
Kept Strip_Range(const char *S, Nat Len, const std::vector<Span> &Spans) {
  std::vector<bool> In_Wide;
  if (!Spans.empty()) {
    In_Wide.assign(static_cast<size_t>(Len) + 1, false);
    for (const Span &W : Spans)
      for (size_t I = W.First; I < W.Last && I < In_Wide.size(); ++I)
        In_Wide[I] = true;
  }
  // T(P) is the character at P, or NUL for a byte of a wide character.
  auto T = [S, &In_Wide](Nat P) {
    const size_t I = static_cast<size_t>(P - 1);
    return I < In_Wide.size() && In_Wide[I] ? '\0' : S[I];
  };
  // A trailing "X" followed only by b, n and p.
  for (Nat J = Len; J >= 2; --J) {
    if (T(J) == 'X') {
      Len = J - 1;
      break;
    }
    if (T(J) != 'b' && T(J) != 'n' && T(J) != 'p')
      break;
  }
  Nat J;
  if (Len >= 1 && T(Len) == '\'') {
    J = Len - 2;
    while (J > 0 && T(J) != '\'')
      --J;
  } else {
    J = Len - 1;
  }
  while (J > 1) {
    if (T(J) == '$') {
      Len = J - 1;
      J = Len - 1;
    } else if (T(J) == '_' && J + 1 <= Len && T(J + 1) == '_') {
      if (J + 2 <= Len && Is_Digit(T(J + 2))) {
        Len = J - 1;
        J = Len - 1;
      } else {
        return {J + 1, Len - J - 1};
      }
    } else {
      --J;
    }
  }
  return {0, Len < 0 ? 0 : Len};
}

// The same over T(1 .. Len), moved to the front; returns the new length.
Nat Strip(char *S, Nat Len) {
  const Kept K = Strip_Range(S, Len);
  if (K.First > 0)
    std::memmove(S, S + K.First, static_cast<size_t>(K.Length));
  return K.Length;
}

} // namespace

void Strip_Qualification_And_Suffixes(Bounded_String &Buf) {
  Buf.Length = Strip(Buf.Chars, Buf.Length);
}

void Add_Char_To_Name_Buffer(char C) {
  Append(Global_Name_Buffer, C);
}
void Add_Nat_To_Name_Buffer(Nat V) {
  Append_Nat(Global_Name_Buffer, V);
}
void Add_Str_To_Name_Buffer(std::string_view S) {
  Append(Global_Name_Buffer, S);
}
void Insert_Str_In_Name_Buffer(std::string_view S, Natural Index) {
  Insert_Str(Global_Name_Buffer, S, Index);
}

std::string Get_Name_String(Name_Id Id) {
  return std::string(Name_Spelling(Id));
}

void Get_Name_String_In_Buffer(Name_Id Id) {
  std::string_view S = Name_Spelling(Id);
  Name_Len = 0;
  Append(Global_Name_Buffer, S);
}

void Get_Name_String_And_Append(Name_Id Id) {
  Append(Global_Name_Buffer, Id);
}

void Get_Decoded_Name_String(Name_Id Id) {
  Check_Valid(Id);
  Name_Len = 0;
  Append_Decoded(Global_Name_Buffer, Id);
}

void Get_Decoded_Name_String_With_Brackets(Name_Id Id) {
  Check_Valid(Id);
  Name_Len = 0;
  Append_Decoded_With_Brackets(Global_Name_Buffer, Id);
}

void Get_Unqualified_Name_String(Name_Id Id) {
  Check_Valid(Id);
  Name_Len = 0;
  Append_Unqualified(Global_Name_Buffer, Id);
}

void Get_Unqualified_Decoded_Name_String(Name_Id Id) {
  Check_Valid(Id);
  Name_Len = 0;
  Append_Unqualified_Decoded(Global_Name_Buffer, Id);
}

bool Get_Decoded_Name_String_Cut(Name_Id Id) {
  Check_Valid(Id);
  Name_Len = 0;
  return Append_Decoded_Cut(Global_Name_Buffer, Id);
}

bool Get_Unqualified_Decoded_Name_String_Cut(Name_Id Id) {
  Check_Valid(Id);
  Name_Len = 0;
  return Append_Unqualified_Decoded_Cut(Global_Name_Buffer, Id);
}

bool Get_Unqualified_Decoded_Name_String_Cut(Name_Id Id, Nat &Plain_Tail) {
  Check_Valid(Id);
  Name_Len = 0;
  return Append_Unqualified_Decoded_Cut(Global_Name_Buffer, Id, Plain_Tail);
}

void Get_Last_Two_Chars(Name_Id N, char &First, char &Second) {
  std::string_view S = Name_Spelling(N);
  if (S.size() >= 2) {
    First = S[S.size() - 2];
    Second = S[S.size() - 1];
  } else {
    First = '\0';
    Second = '\0';
  }
}

void Set_Character_Literal_Name(Bounded_String &Buf, Char_Code C) {
  Buf.Length = 0;
  Append(Buf, 'Q');
  Append_Encoded(Buf, C);
}

void Set_Character_Literal_Name(Char_Code C) {
  Set_Character_Literal_Name(Global_Name_Buffer, C);
}

void Store_Encoded_Character(Char_Code C) {
  Append_Encoded(Global_Name_Buffer, C);
}

// ---------------------------------------------------------------------------
// Scratch fields

Int Get_Name_Table_Int(Name_Id Id) {
  return Entry(Id).Int_Info;
}
Byte Get_Name_Table_Byte(Name_Id Id) {
  return Entry(Id).Byte_Info;
}
bool Get_Name_Table_Boolean1(Name_Id Id) {
  return Entry(Id).Boolean1_Info;
}
bool Get_Name_Table_Boolean2(Name_Id Id) {
  return Entry(Id).Boolean2_Info;
}
bool Get_Name_Table_Boolean3(Name_Id Id) {
  return Entry(Id).Boolean3_Info;
}
void Set_Name_Table_Int(Name_Id Id, Int Val) {
  Entry(Id).Int_Info = Val;
}
void Set_Name_Table_Byte(Name_Id Id, Byte Val) {
  Entry(Id).Byte_Info = Val;
}
void Set_Name_Table_Boolean1(Name_Id Id, bool Val) {
  Entry(Id).Boolean1_Info = Val;
}
void Set_Name_Table_Boolean2(Name_Id Id, bool Val) {
  Entry(Id).Boolean2_Info = Val;
}
void Set_Name_Table_Boolean3(Name_Id Id, bool Val) {
  Entry(Id).Boolean3_Info = Val;
}

void Reset_Name_Table() {
  for (Name_Id Id = First_Name_Id; Id <= Name_Entries.Last(); ++Id) {
    Name_Entries[Id].Int_Info = 0;
    Name_Entries[Id].Byte_Info = 0;
  }
}

// ---------------------------------------------------------------------------
// Tests

bool Is_Internal_Name(const Bounded_String &Buf) {
  Nat Len = Buf.Length;
  if (Len == 0)
    return false;
  auto T = [&Buf](Nat P) { return Buf.Chars[P - 1]; };
  if (T(1) == '_' || T(Len) == '_')
    return true;
  if (T(1) == '\'')
    return false;
  for (Nat J = Len; J != 0; --J) {
    char C = T(J);
    if (C == ']') {
      while (J > 1 && T(J) != '[')
        --J;
    } else if (Is_Upper(C) && C != 'O' && C != 'Q' && C != 'U' && C != 'W' && C != 'X') {
      return true;
    } else if (C == '_' && J >= 3 && T(J - 1) == '_' && T(J - 2) != '_') {
      return false;
    }
  }
  return false;
}

bool Is_Internal_Name() {
  return Is_Internal_Name(Global_Name_Buffer);
}

bool Is_Internal_Name(Name_Id Id) {
  if (Id == No_Name || Id == Error_Name)
    return false;
  Bounded_String T;
  Append(T, Id);
  return Is_Internal_Name(T);
}

bool Is_Operator_Name(Name_Id Id) {
  std::string_view S = Name_Spelling(Id);
  return !S.empty() && S[0] == 'O';
}

// ---------------------------------------------------------------------------
// Life cycle

void Initialize() {}

void Reinitialize() {
  Name_Chars.Init();
  Name_Entries.Init();
  for (int C = 0; C < 256; ++C) {
    char Ch = static_cast<char>(C);
    New_Entry(&Ch, 1, true);
  }
  Chains_Kept = false;
  Chained.clear();
  Index_Clear(4096);
}

void Lock() {
  Name_Chars.Set_Last(Name_Chars.Last() + 5000);
  Name_Entries.Set_Last(Name_Entries.Last() + 100);
  Name_Chars.Locked = true;
  Name_Entries.Locked = true;
  Name_Chars.Release();
  Name_Entries.Release();
}

void Unlock() {
  Name_Chars.Set_Last(Name_Chars.Last() - 5000);
  Name_Entries.Set_Last(Name_Entries.Last() - 100);
  Name_Chars.Locked = false;
  Name_Entries.Locked = false;
  Name_Chars.Release();
  Name_Entries.Release();
}

void Finalize() {
  if (!Debug::Debug_Flag_H)
    return;
  Build_Chains();
  using namespace Output;
  constexpr int Max_Length_Counted = 50;
  Int Counts[Max_Length_Counted + 1] = {};
  Int Max_Chain_Length = 0;
  Int Nsyms = 0;
  int64_t Probes = 0;
  for (Int H = 0; H < Hash_Num; ++H) {
    Int Len = 0;
    for (Name_Id Id = Chains[static_cast<size_t>(H)].Head; Id != No_Name;
         Id = Name_Entries[Id].Hash_Link)
      ++Len;
    if (Len > 0) {
      ++Nsyms;
      Probes += (1 + static_cast<int64_t>(Len)) * 100;
      Max_Chain_Length = std::max(Max_Chain_Length, Len);
    }
    ++Counts[std::min(Len, Max_Length_Counted)];
  }

  Write_Eol();
  for (Int L = 0; L <= Max_Length_Counted; ++L) {
    if (Counts[L] == 0)
      continue;
    Write_Str("Number of hash chains of length ");
    if (L < 10)
      Write_Char(' ');
    Write_Int(L);
    if (L == Max_Length_Counted)
      Write_Str(" or greater");
    Write_Str(" = ");
    Write_Int(Counts[L]);
    Write_Eol();
  }

  Write_Eol();
  Write_Str("Average number of probes for lookup = ");
  if (Nsyms > 0) {
    int64_t A = Probes / Nsyms;
    Write_Int(static_cast<Int>(A / 200));
    Write_Char('.');
    int64_t Frac = (A % 200) / 2;
    Write_Char(static_cast<char>('0' + Frac / 10));
    Write_Char(static_cast<char>('0' + Frac % 10));
  } else {
    Write_Str("0.00");
  }
  Write_Eol();

  Write_Str("Max_Chain_Length = ");
  Write_Int(Max_Chain_Length);
  Write_Eol();
  Write_Str("Name_Chars'Length = ");
  Write_Int(Name_Chars.Last() + 1);
  Write_Eol();
  Write_Str("Name_Entries'Length = ");
  Write_Int(Name_Entries_Count());
  Write_Eol();
  Write_Str("Nsyms = ");
  Write_Int(Nsyms);
  Write_Eol();
}

void Tree_Write() {
  Build_Chains();
  Name_Chars.Tree_Write();
  Name_Entries.Tree_Write();
  // The heads alone, as one array.
  std::vector<Name_Id> Heads(Chains.size());
  for (size_t H = 0; H < Chains.size(); ++H)
    Heads[H] = Chains[H].Head;
  Tree_Io::Tree_Write_Data(Heads.data(), static_cast<Int>(Heads.size() * sizeof(Name_Id)));
}

void Tree_Read() {
  Name_Chars.Tree_Read();
  Name_Entries.Tree_Read();
  std::vector<Name_Id> Heads(Chains.size());
  Tree_Io::Tree_Read_Data(Heads.data(), static_cast<Int>(Heads.size() * sizeof(Name_Id)));
  for (size_t H = 0; H < Chains.size(); ++H)
    Chains[H].Head = Heads[H];
  // Every entry must lie inside the characters read.
  for (Name_Id Id = First_Name_Id; Id <= Name_Entries.Last(); ++Id) {
    const Name_Entry &E = Name_Entries[Id];
    if (E.Name_Len < 0 || E.Name_Chars_Index < -1 ||
        static_cast<int64_t>(E.Name_Chars_Index) + E.Name_Len >= Name_Chars.Last() + int64_t{1})
      throw Tree_Io::Tree_Format_Error();
  }
  Rebuild_Index();
  Chained.clear();
  Chains_Kept = true;
}

// ---------------------------------------------------------------------------
// Output

void Write_Name(Name_Id Id) {
  if (Id >= First_Name_Id)
    Output::Write_Str(Name_Spelling(Id));
}

void Write_Name_Decoded(Name_Id Id) {
  if (Id >= First_Name_Id) {
    std::string R;
    Decode(Id, R);
    Output::Write_Str(R);
  }
}

void wn(Name_Id Id) {
  if (Id == No_Name)
    Output::Write_Str("<No_Name>");
  else if (Id == Error_Name)
    Output::Write_Str("<Error_Name>");
  else if (!Is_Valid_Name(Id))
    Output::Write_Str("<invalid name_id>");
  else
    Output::Write_Str(Name_Spelling(Id));
  Output::Write_Eol();
}

namespace {

// Start-up: the 256 one-character names.
struct Start_Up {
  Start_Up() { Ensure_Started(); }
} The_Start_Up;

} // namespace

} // namespace Namet
