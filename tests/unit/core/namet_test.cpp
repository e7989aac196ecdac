#include "core/namet.hpp"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/debug.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/tree_io.hpp"

using namespace Namet;

namespace {

struct Capture {
  std::string Text;
  Capture() {
    Output::Set_Special_Output([this](std::string_view S) { Text += S; });
  }
  ~Capture() { Output::Cancel_Special_Output(); }
};

// A fresh name table for each test.
class NametTest : public testing::Test {
protected:
  void SetUp() override { Reinitialize(); }
};

std::string Decoded(std::string_view Spelling) {
  Bounded_String B;
  Append_Decoded(B, Name_Find(Spelling));
  return To_String(B);
}

std::string Decoded_With_Brackets(std::string_view Spelling) {
  Bounded_String B;
  Append_Decoded_With_Brackets(B, Name_Find(Spelling));
  return To_String(B);
}

std::string Stripped(std::string_view S) {
  Bounded_String B;
  Append(B, S);
  Strip_Qualification_And_Suffixes(B);
  return To_String(B);
}

} // namespace

TEST_F(NametTest, OneCharacterNamesHaveFixedIdsAndAreNotHashed) {
  EXPECT_EQ(Name_Entries.Last(), 300'000'257);
  EXPECT_EQ(Name_Find("a"), 300'000'099);
  EXPECT_EQ(Name_Find(std::string_view("\0", 1)), 300'000'002);
  EXPECT_EQ(Name_Find("\xff"), 300'000'257);
  EXPECT_EQ(Name_Entries.Last(), 300'000'257);
  EXPECT_TRUE(Name_Entries[Name_Find("Q")].Name_Has_No_Encodings);
  EXPECT_EQ(Name_Find("abc"), 300'000'258);
}

TEST_F(NametTest, FindReturnsTheSameIdAndEnterAlwaysANewOne) {
  Name_Id Abc = Name_Find("abc");
  Global_Name_Buffer.Length = 0;
  Add_Str_To_Name_Buffer("abc");
  EXPECT_EQ(Name_Find(), Abc);
  Name_Id Entered = Name_Enter();
  EXPECT_NE(Entered, Abc);
  EXPECT_EQ(Name_Find("abc"), Abc);
  EXPECT_EQ(Name_Entries[Entered].Hash_Link, No_Name);
  EXPECT_EQ(Get_Name_String(Entered), "abc");
  EXPECT_TRUE(Name_Equals(Abc, Entered));
  EXPECT_FALSE(Name_Equals(Abc, Name_Find("abd")));
  EXPECT_EQ(Name_Entries_Count(), 256 + 3);
  EXPECT_EQ(Length_Of_Name(Abc), 3);
  // The characters are stored with a NUL after them.
  const char *P = Name_Chars.Data() + Name_Entries[Abc].Name_Chars_Index + 1;
  EXPECT_STREQ(P, "abc");
}

TEST_F(NametTest, HashAndChainOrder) {
  Bounded_String B;
  Append(B, "ab");
  EXPECT_EQ(Hash(B), 12514);
  // Three-letter spellings of the bucket of "zz", in their order; the first
  // two are entered before "zz".
  Int Want = Hash(std::string_view("zz"));
  std::vector<std::string> Same_Bucket;
  for (int C1 = 'a'; C1 <= 'z' && Same_Bucket.size() < 3; ++C1)
    for (int C2 = 'a'; C2 <= 'z' && Same_Bucket.size() < 3; ++C2)
      for (int C3 = 'a'; C3 <= 'z' && Same_Bucket.size() < 3; ++C3) {
        std::string S{static_cast<char>(C1), static_cast<char>(C2), static_cast<char>(C3)};
        if (Hash(S) == Want)
          Same_Bucket.push_back(S);
      }
  ASSERT_EQ(Same_Bucket.size(), 3u);
  const std::string &First = Same_Bucket[0], &Second = Same_Bucket[1], &Third = Same_Bucket[2];
  Name_Id N1 = Name_Find(First);
  Name_Id N2 = Name_Find(Second);
  Name_Id N0 = Name_Find("zz");
  Name_Entries_Address(); // makes the links
  EXPECT_EQ(Name_Entries[N1].Hash_Link, N2);
  EXPECT_EQ(Name_Entries[N2].Hash_Link, N0);
  EXPECT_EQ(Name_Entries[N0].Hash_Link, No_Name);
  // Once made, the links are kept as names are entered; a fresh entry of
  // the same spelling (Name_Enter) belongs to no chain.
  Name_Enter(Second);
  Name_Id N3 = Name_Find(Third);
  EXPECT_EQ(Name_Entries[N0].Hash_Link, N3);
  EXPECT_EQ(Name_Find(First), N1);
  EXPECT_EQ(Name_Find(Second), N2);
  EXPECT_EQ(Name_Find("zz"), N0);
}

TEST_F(NametTest, ManyNamesStayFindable) {
  std::vector<Name_Id> Ids;
  for (int I = 0; I < 100000; ++I)
    Ids.push_back(Name_Find("n" + std::to_string(I)));
  for (int I = 0; I < 100000; ++I)
    ASSERT_EQ(Name_Find("n" + std::to_string(I)), Ids[static_cast<size_t>(I)]);
  EXPECT_EQ(Ids.back(), 300'000'258 + 99999);
}

// Spellings of every length up to beyond what a look-up keeps in its index
// slot, differing only in their first, middle or last character.
TEST_F(NametTest, SpellingsOfEveryLengthAreFoundAndKeptApart) {
  std::vector<std::string> All;
  for (size_t Len : {size_t{0}, size_t{2}, size_t{3}, size_t{4}, size_t{7}, size_t{8}, size_t{9},
                     size_t{15}, size_t{16}, size_t{17}, size_t{19}, size_t{20}, size_t{21},
                     size_t{24}, size_t{25}, size_t{40}, size_t{4095}, size_t{4096}}) {
    const std::string Base(Len, 'k');
    All.push_back(Base);
    if (Len >= 2)
      for (size_t At : {size_t{0}, Len / 2, Len - 1}) {
        std::string S = Base;
        S[At] = 'z';
        if (All.back() != S)
          All.push_back(S);
      }
  }
  // Entered alternately without and with the key a hint returns.
  std::vector<Name_Id> Ids;
  for (size_t I = 0; I < All.size(); ++I) {
    const uint32_t Key = Prefetch(All[I]); // a hint changes nothing
    Ids.push_back(I % 2 == 0 ? Name_Find(All[I]) : Name_Find(All[I], Key));
  }
  for (size_t I = 0; I < All.size(); ++I) {
    const uint32_t Key = Prefetch(All[I]);
    EXPECT_EQ(Name_Find(All[I]), Ids[I]) << All[I].size();
    EXPECT_EQ(Name_Find(All[I], Key), Ids[I]) << All[I].size();
    EXPECT_EQ(Name_Find(All[I], 0), Ids[I]) << All[I].size(); // no key: computed
    EXPECT_EQ(Get_Name_String(Ids[I]), All[I]);
    for (size_t J = 0; J < I; ++J)
      EXPECT_NE(Ids[I], Ids[J]);
  }
  Name_Id Last = Name_Entries.Last();
  Prefetch("never_entered");
  EXPECT_EQ(Name_Entries.Last(), Last);
}

// A spelling handed over from the stored characters of another name stays
// intact when entering it moves those characters.
TEST_F(NametTest, SpellingTakenFromTheTableItself) {
  const Name_Id Long = Name_Find(std::string(4000, 'q') + "tail");
  for (int I = 1; I <= 40; ++I) {
    const std::string_view From = Name_Spelling(Long).substr(static_cast<size_t>(I));
    const std::string Want(From);
    const Name_Id N = Name_Find(From);
    EXPECT_EQ(Get_Name_String(N), Want);
    EXPECT_EQ(Name_Find(Want), N);
    const Name_Id E = Name_Enter(Name_Spelling(Long).substr(static_cast<size_t>(I), 30));
    EXPECT_EQ(Get_Name_String(E), Want.substr(0, 30));
  }
}

TEST_F(NametTest, BuildingBuffers) {
  Bounded_String B;
  Append_Nat(B, 0);
  Append(B, ' ');
  Append_Nat(B, 1234);
  Append(B, Name_Find("xy"));
  Bounded_String C;
  Append(C, "<>");
  Append(B, C);
  EXPECT_EQ(To_String(B), "0 1234xy<>");
  Insert_Str(B, "--", 1);
  Insert_Str(B, "!", B.Length + 1);
  EXPECT_EQ(To_String(B), "--0 1234xy<>!");

  Bounded_String Small(3);
  Append(Small, "abc");
  EXPECT_THROW(Append(Small, 'd'), Types::Program_Error);
  EXPECT_THROW(Append(Small, "de"), Types::Program_Error);
  EXPECT_EQ(To_String(Small), "abc");
  EXPECT_THROW(Name_Find(std::string(4097, 'x')), Types::Program_Error);
  EXPECT_NO_THROW(Name_Find(std::string(4096, 'x')));
  EXPECT_THROW(Append(B, Types::Int{12}), Types::Assert_Failure);
}

// A name that does not fit: its length and its first 64 characters reach
// the tool's handler, which ends the run; without a handler the exception
// carries them. Nothing is entered and the buffer is left as it was.
TEST_F(NametTest, NamesThatDoNotFit) {
  const std::string Long = std::string(100, 'a') + std::string(4000, 'b');
  const Nat Entries = Name_Entries_Count();
  try {
    Name_Find(Long);
    ADD_FAILURE() << "no exception";
  } catch (const Name_Too_Long &E) {
    EXPECT_EQ(E.Length, 4100u);
    EXPECT_EQ(E.Start, std::string(64, 'a'));
    EXPECT_EQ(Too_Long_Name_Message(E),
              "name too long (4100 characters): \"" + std::string(64, 'a') + "...\"");
  }
  EXPECT_THROW(Name_Enter(Long), Name_Too_Long);
  EXPECT_EQ(Name_Entries_Count(), Entries);

  // Appending past the end of a buffer: the name it would have made.
  Bounded_String Small(4);
  Append(Small, "abc");
  try {
    Append(Small, "defg");
    ADD_FAILURE() << "no exception";
  } catch (const Name_Too_Long &E) {
    EXPECT_EQ(E.Length, 7u);
    EXPECT_EQ(E.Start, "abcdefg");
    EXPECT_EQ(Too_Long_Name_Message(E), "name too long (7 characters): \"abcdefg\"");
  }
  EXPECT_EQ(To_String(Small), "abc");

  // The handler is called first; it is taken away while it runs, so that a
  // name too long met on its way out is raised.
  struct Handled {
    std::string Message;
  };
  static void (*const Handler)(const Name_Too_Long &) = [](const Name_Too_Long &E) {
    EXPECT_EQ(Too_Long_Name_Handler, nullptr);
    EXPECT_THROW(Name_Find(std::string(5000, 'z')), Name_Too_Long);
    throw Handled{Too_Long_Name_Message(E)};
  };
  Too_Long_Name_Handler = Handler;
  try {
    Add_Str_To_Name_Buffer(std::string(5000, 'c'));
    ADD_FAILURE() << "no exception";
  } catch (const Handled &H) {
    EXPECT_EQ(H.Message, "name too long (" + std::to_string(Name_Len + 5000) + " characters): \"" +
                             (std::string(Name_Buffer, static_cast<size_t>(Name_Len)) +
                              std::string(5000, 'c'))
                                 .substr(0, 64) +
                             "...\"");
  }
  // Once it has ended, it is in place for the next name.
  EXPECT_EQ(Too_Long_Name_Handler, Handler);
  Too_Long_Name_Handler = nullptr;
}

TEST_F(NametTest, GlobalBufferForms) {
  Name_Id N = Name_Find("hello");
  Name_Len = 0;
  Add_Char_To_Name_Buffer('[');
  Add_Nat_To_Name_Buffer(7);
  Get_Name_String_And_Append(N);
  Insert_Str_In_Name_Buffer("^", 2);
  EXPECT_EQ(std::string(Name_Buffer, static_cast<size_t>(Name_Len)), "[^7hello");
  std::string S = Get_Name_String(N);
  EXPECT_EQ(S, "hello");
  EXPECT_EQ(Name_Len, 8); // the function form leaves the buffer alone
  Get_Name_String_In_Buffer(N);
  EXPECT_EQ(Global_Name_Buffer.View(), "hello");
  char A, B;
  Get_Last_Two_Chars(N, A, B);
  EXPECT_EQ(A, 'l');
  EXPECT_EQ(B, 'o');
  Get_Last_Two_Chars(Name_Find("q"), A, B);
  EXPECT_EQ(A, '\0');
  EXPECT_EQ(B, '\0');
}

TEST_F(NametTest, EncodingOfCharacterCodes) {
  struct Case {
    Char_Code Code;
    const char *Encoded;
  } Cases[] = {
      {'a', "a"},    {'7', "7"},        {'A', "U41"},      {' ', "U20"},
      {0xE9, "Ue9"}, {0x0416, "W0416"}, {0xFFFF, "Wffff"}, {0x12345, "WW00012345"},
  };
  for (const Case &C : Cases) {
    Bounded_String B;
    Append_Encoded(B, C.Code);
    EXPECT_EQ(To_String(B), C.Encoded);
  }
  Bounded_String B;
  Set_Character_Literal_Name(B, 'A');
  EXPECT_EQ(To_String(B), "QU41");
  Set_Character_Literal_Name(B, 'a');
  EXPECT_EQ(To_String(B), "Qa");
  Name_Len = 0;
  Store_Encoded_Character('Z');
  EXPECT_EQ(Global_Name_Buffer.View(), "U5a");
}

TEST_F(NametTest, Decoding) {
  struct Case {
    const char *Spelling, *Decoded;
  } Cases[] = {
      {"Oexpon", "\"**\""},
      {"Oabs", "\"abs\""},
      {"Oadd", "\"+\""},
      {"Oand", "\"and\""},
      {"One", "\"/=\""},
      {"Oge", "\">=\""},
      {"Osubtract", "\"-\""},
      {"Qa", "'a'"},
      {"QU41", "'A'"},
      {"xU41y", "xAy"},
      {"U", "U"},
      {"plain_name", "plain_name"},
      {"aOb", "a\"b\""},
      {"xUAy", "xUAy"},
      {"OX", "OX"},
      // Spellings not made by the encoding are copied as they are.
      {"MyUnit", "MyUnit"},
      {"aUx", "aUx"},
      {"Wxyz1", "Wxyz1"},
      {"aU4", "aU4"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Decoded(C.Spelling), C.Decoded) << C.Spelling;

  // Wide characters take the current method (brackets by default).
  EXPECT_EQ(Decoded("aW0416b"), "a[\"0416\"]b");
  EXPECT_EQ(Decoded("WW00012345"), "[\"012345\"]");
  Types::Byte Saved = Opt::Wide_Character_Encoding_Method;
  Opt::Wide_Character_Encoding_Method = 5; // UTF-8
  EXPECT_EQ(Decoded("W0416"), "\xd0\x96");
  Opt::Upper_Half_Encoding = true;
  EXPECT_EQ(Decoded("xUe9"), "x\xc3\xa9");
  Opt::Upper_Half_Encoding = false;
  Opt::Wide_Character_Encoding_Method = Saved;
  EXPECT_EQ(Decoded("xUe9"), "x\xe9");

  // A plain name is marked so that the next decoding is a copy.
  Name_Id N = Name_Find("simple");
  EXPECT_FALSE(Name_Entries[N].Name_Has_No_Encodings);
  Get_Decoded_Name_String(N);
  EXPECT_TRUE(Name_Entries[N].Name_Has_No_Encodings);
  EXPECT_EQ(Global_Name_Buffer.View(), "simple");
}

TEST_F(NametTest, DecodingWithBrackets) {
  EXPECT_EQ(Decoded_With_Brackets("aW0416b"), "a[\"0416\"]b");
  EXPECT_EQ(Decoded_With_Brackets("xUe9y"), "x[\"e9\"]y");
  EXPECT_EQ(Decoded_With_Brackets("aWW00012345"), "a[\"00012345\"]");
  EXPECT_EQ(Decoded_With_Brackets("Oadd"), "\"+\"");
  EXPECT_EQ(Decoded_With_Brackets("QU41"), "'A'");
  EXPECT_EQ(Decoded_With_Brackets("aUB"), "aUB");
  Get_Decoded_Name_String_With_Brackets(Name_Find("U_x"));
  EXPECT_EQ(Global_Name_Buffer.View(), "[\"_x\"]");
}

// A name that fits as stored may pass the buffer once decoded. The raising
// forms raise; the forms for messages keep what fits, cutting before the
// character that would pass the end and never inside the encoded sequence
// of a wide character, whatever the encoding method.
TEST_F(NametTest, DecodingCutAtTheEndOfTheBuffer) {
  const std::string A4090(4090, 'a');
  const Name_Id Long = Name_Find(A4090 + "W03a0"); // 4095 characters stored
  Bounded_String B;
  EXPECT_THROW(Append_Decoded(B, Long), Name_Too_Long);
  EXPECT_EQ(B.Length, 0);
  EXPECT_FALSE(Append_Decoded_Cut(B, Long));
  EXPECT_EQ(To_String(B), A4090);
  Name_Len = 0;
  EXPECT_THROW(Get_Decoded_Name_String(Long), Name_Too_Long);
  EXPECT_FALSE(Get_Decoded_Name_String_Cut(Long));
  EXPECT_EQ(Global_Name_Buffer.View(), A4090);
  // Two characters fewer: the decoded text fills the buffer exactly.
  EXPECT_TRUE(Get_Decoded_Name_String_Cut(Name_Find(std::string(4088, 'a') + "W03a0")));
  EXPECT_EQ(Global_Name_Buffer.View(), std::string(4088, 'a') + "[\"03A0\"]");

  // The unqualified form strips first: what is left may fit.
  EXPECT_TRUE(
      Get_Unqualified_Decoded_Name_String_Cut(Name_Find(std::string(4080, 'p') + "__qW03a0")));
  EXPECT_EQ(Global_Name_Buffer.View(), "q[\"03A0\"]");
  EXPECT_FALSE(Get_Unqualified_Decoded_Name_String_Cut(Long));
  EXPECT_EQ(Global_Name_Buffer.View(), A4090);
  EXPECT_TRUE(Get_Unqualified_Decoded_Name_String_Cut(Name_Find("p__Oadd")));
  EXPECT_EQ(Global_Name_Buffer.View(), "\"+\"");

  // Each method, with the wide character last in the buffer: a buffer one
  // character short of it keeps the text before it.
  struct Case {
    Types::Byte Method;
    const char *Stored, *Sequence;
  } Cases[] = {
      {1, "W03a0", "\x1b\x30\x33\x41\x30"}, // ESC 03A0
      {2, "W8140", "\x81\x40"},
      {3, "W3021", "\x88\x9f"},
      {4, "W3021", "\xb0\xa1"},
      {5, "W03a0", "\xce\xa0"},
      {5, "WW0001f600", "\xf0\x9f\x98\x80"},
      {6, "W03a0", "[\"03A0\"]"},
      {6, "WW0001f600", "[\"01F600\"]"},
      // A code the method cannot write is shown in brackets, also whole.
      {2, "W03a0", "[\"03a0\"]"},
  };
  const Types::Byte Saved = Opt::Wide_Character_Encoding_Method;
  for (const Case &C : Cases) {
    Opt::Wide_Character_Encoding_Method = C.Method;
    const Name_Id N = Name_Find(std::string("x") + C.Stored + "y");
    const std::string Sequence = C.Sequence;
    const Natural Fits = static_cast<Natural>(1 + Sequence.size());
    for (Natural Max = 1; Max <= Fits + 1; ++Max) {
      Bounded_String Small(Max);
      const bool Whole = Append_Decoded_Cut(Small, N);
      const std::string Expected = Max < Fits    ? "x"
                                   : Max == Fits ? "x" + Sequence
                                                 : "x" + Sequence + "y";
      EXPECT_EQ(To_String(Small), Expected) << C.Stored << " in " << Max;
      EXPECT_EQ(Whole, Max > Fits) << C.Stored << " in " << Max;
    }
    // Room taken by what the buffer holds already counts the same way.
    Bounded_String Filled;
    Append(Filled, std::string(static_cast<size_t>(Name_Buffer_Max - Fits + 1), 'f'));
    EXPECT_FALSE(Append_Decoded_Cut(Filled, N));
    EXPECT_EQ(Filled.Length, Name_Buffer_Max - Fits + 2) << C.Stored;
    EXPECT_EQ(Filled.Chars[Filled.Length - 1], 'x');
  }
  Opt::Wide_Character_Encoding_Method = Saved;
}

// The bytes of a wide character's encoded sequence may look like an "X", a
// suffix letter, an underscore or a capital (a Shift-JIS or upper-half
// character whose second byte is "X" or "_"): the unqualified decodings
// strip and cut only between whole characters, in every method, cut at
// every length or not cut at all.
TEST_F(NametTest, DecodingsKeepWideCharactersWhole) {
  using Pieces = std::vector<std::string>;
  struct Case {
    Types::Byte Method;
    const char *Stored;
    Pieces Decoded, Unqualified; // one string per character
  } const Cases[] = {
      // Shift-JIS: W2539 is 83 58 ("X"), W2540 83 5F ("_"), W2522 83 41 ("A").
      {3, "claW2539", {"c", "l", "a", "\x83X"}, {"c", "l", "a", "\x83X"}},
      {3, "aW2540_b", {"a", "\x83_", "_", "b"}, {"a", "\x83_", "_", "b"}},
      {3, "rW2539b", {"r", "\x83X", "b"}, {"r", "\x83X", "b"}},
      {3, "aW2540_2", {"a", "\x83_", "_", "2"}, {"a", "\x83_", "_", "2"}},
      {3, "aW2522", {"a", "\x83" "A"}, {"a", "\x83" "A"}},
      // Real separators and suffixes beside such characters still count.
      {3, "p__qW2539", {"p", "_", "_", "q", "\x83X"}, {"q", "\x83X"}},
      {3, "pW2540__x", {"p", "\x83_", "_", "_", "x"}, {"x"}},
      {3, "rW2539Xb", {"r", "\x83X", "X", "b"}, {"r", "\x83X"}},
      {3, "p__W2539__3", {"p", "_", "_", "\x83X", "_", "_", "3"}, {"\x83X"}},
      // Upper half: W8158 is 81 58, W815f 81 5F.
      {2, "xW8158", {"x", "\x81X"}, {"x", "\x81X"}},
      {2, "aW815f_b", {"a", "\x81_", "_", "b"}, {"a", "\x81_", "_", "b"}},
      {2, "p__W8158Xn", {"p", "_", "_", "\x81X", "X", "n"}, {"\x81X"}},
      // Hex escapes: ESC and four capital hexadecimal digits.
      {1, "aW25ab", {"a", "\x1b" "25AB"}, {"a", "\x1b" "25AB"}},
      {1, "p__W0bb0Xb", {"p", "_", "_", "\x1b" "0BB0", "X", "b"}, {"\x1b" "0BB0"}},
      {4, "p__qW3021Xb", {"p", "_", "_", "q", "\xb0\xa1", "X", "b"}, {"q", "\xb0\xa1"}},
      {5, "p__W03a0", {"p", "_", "_", "\xce\xa0"}, {"\xce\xa0"}},
      {5, "aWW0001f600__b", {"a", "\xf0\x9f\x98\x80", "_", "_", "b"}, {"b"}},
      {6, "aW03a0__b", {"a", "[\"03A0\"]", "_", "_", "b"}, {"b"}},
      {6, "p__W0bb0", {"p", "_", "_", "[\"0BB0\"]"}, {"[\"0BB0\"]"}},
  };
  auto Join = [](const Pieces &P, size_t Room, bool &Whole) {
    std::string S;
    Whole = true;
    for (const std::string &C : P) {
      if (S.size() + C.size() > Room) {
        Whole = false;
        break;
      }
      S += C;
    }
    return S;
  };
  const Types::Byte Saved = Opt::Wide_Character_Encoding_Method;
  for (const Case &C : Cases) {
    Opt::Wide_Character_Encoding_Method = C.Method;
    const Name_Id N = Name_Find(C.Stored);
    bool All;
    const std::string Decoded_Text = Join(C.Decoded, 4096, All);
    const std::string Unqualified_Text = Join(C.Unqualified, 4096, All);
    const std::string Label = std::string(C.Stored) + " method " + std::to_string(C.Method);

    Bounded_String B;
    Append_Decoded(B, N);
    EXPECT_EQ(To_String(B), Decoded_Text) << Label;
    Get_Decoded_Name_String(N);
    EXPECT_EQ(Global_Name_Buffer.View(), Decoded_Text) << Label;
    Bounded_String U;
    Append_Unqualified_Decoded(U, N);
    EXPECT_EQ(To_String(U), Unqualified_Text) << Label;
    Get_Unqualified_Decoded_Name_String(N);
    EXPECT_EQ(Global_Name_Buffer.View(), Unqualified_Text) << Label;
    // The stored spelling has no wide character to split: the plain
    // unqualified form reads it as it is.
    Bounded_String Plain;
    Append_Unqualified(Plain, N);
    Bounded_String Expected_Plain;
    Append(Expected_Plain, N);
    Strip_Qualification_And_Suffixes(Expected_Plain);
    EXPECT_EQ(To_String(Plain), To_String(Expected_Plain)) << Label;

    for (Natural Max = 1; Max <= static_cast<Natural>(Decoded_Text.size()) + 1; ++Max) {
      const std::string Cut_Label = Label + " in " + std::to_string(Max);
      bool Whole;
      Bounded_String D(Max);
      const std::string D_Text = Join(C.Decoded, static_cast<size_t>(Max), Whole);
      EXPECT_EQ(Append_Decoded_Cut(D, N), Whole) << Cut_Label;
      EXPECT_EQ(To_String(D), D_Text) << Cut_Label;

      Bounded_String Q(Max);
      const std::string Q_Text = Join(C.Unqualified, static_cast<size_t>(Max), Whole);
      Nat Plain_Tail = -1;
      EXPECT_EQ(Append_Unqualified_Decoded_Cut(Q, N, Plain_Tail), Whole) << Cut_Label;
      EXPECT_EQ(To_String(Q), Q_Text) << Cut_Label;
      // The single-byte characters that end what went in.
      Nat Tail = 0;
      for (size_t I = 0; I < C.Unqualified.size(); ++I) {
        size_t Before = 0;
        for (size_t K = 0; K <= I; ++K)
          Before += C.Unqualified[K].size();
        if (Before > Q_Text.size())
          break;
        Tail = C.Unqualified[I].size() == 1 ? Tail + 1 : 0;
      }
      EXPECT_EQ(Plain_Tail, Tail) << Cut_Label;
    }
    // The global-buffer form cuts at the buffer's own end: the name filled
    // up to the longest spelling the table takes.
    const size_t Room = std::string_view(C.Stored).size();
    const std::string Long_Prefix(static_cast<size_t>(Name_Buffer_Max) - Room, 'z');
    const Name_Id Long = Name_Find(Long_Prefix + C.Stored);
    bool Whole_Long;
    const std::string Long_Tail = Join(C.Decoded, Room, Whole_Long);
    EXPECT_EQ(Get_Decoded_Name_String_Cut(Long), Whole_Long) << Label;
    EXPECT_EQ(Global_Name_Buffer.View(), Long_Prefix + Long_Tail) << Label;
  }
  Opt::Wide_Character_Encoding_Method = Saved;
}

TEST_F(NametTest, StrippingQualificationAndSuffixes) {
  struct Case {
    const char *In, *Out;
  } Cases[] = {
      {"p__q__r", "r"}, {"p__q__2", "q"}, {"rXb", "r"}, {"f$3", "f"},          {"rXbnp", "r"},
      {"abc", "abc"},   {"p__q", "q"},    {"xb", "xb"}, {"a__b__c__4$2", "c"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Stripped(C.In), C.Out) << C.In;

  Bounded_String B;
  Append_Unqualified(B, Name_Find("pkg__child__name"));
  EXPECT_EQ(To_String(B), "name");
  Get_Unqualified_Name_String(Name_Find("a__b"));
  EXPECT_EQ(Global_Name_Buffer.View(), "b");
  Get_Unqualified_Decoded_Name_String(Name_Find("p__Oadd"));
  EXPECT_EQ(Global_Name_Buffer.View(), "\"+\"");
}

TEST_F(NametTest, InternalNames) {
  struct Case {
    const char *Spelling;
    bool Internal;
  } Cases[] = {
      {"_x", true},  {"x_", true},     {"pAq", true},   {"abc", false},      {"'a'", false},
      {"aX", false}, {"aT__b", false}, {"a__bT", true}, {"a[\"T\"]", false},
  };
  for (const Case &C : Cases) {
    Bounded_String B;
    Append(B, C.Spelling);
    EXPECT_EQ(Is_Internal_Name(B), C.Internal) << C.Spelling;
    EXPECT_EQ(Is_Internal_Name(Name_Find(C.Spelling)), C.Internal) << C.Spelling;
  }
  EXPECT_FALSE(Is_Internal_Name(No_Name));
  EXPECT_FALSE(Is_Internal_Name(Error_Name));
  Get_Name_String_In_Buffer(Name_Find("qB"));
  EXPECT_TRUE(Is_Internal_Name());
  EXPECT_TRUE(Is_Operator_Name(Name_Find("Oadd")));
  EXPECT_FALSE(Is_Operator_Name(Name_Find("add")));
}

TEST_F(NametTest, ScratchFields) {
  Name_Id N = Name_Find("scratch");
  EXPECT_EQ(Get_Name_Table_Int(N), 0);
  EXPECT_EQ(Get_Name_Table_Byte(N), 0);
  Set_Name_Table_Int(N, -42);
  Set_Name_Table_Byte(N, 200);
  Set_Name_Table_Boolean1(N, true);
  Set_Name_Table_Boolean3(N, true);
  EXPECT_EQ(Get_Name_Table_Int(N), -42);
  EXPECT_EQ(Get_Name_Table_Byte(N), 200);
  EXPECT_TRUE(Get_Name_Table_Boolean1(N));
  EXPECT_FALSE(Get_Name_Table_Boolean2(N));
  EXPECT_TRUE(Get_Name_Table_Boolean3(N));
  // The flags' bits in byte 7 of the entry's image.
  Set_Name_Table_Boolean1(N, false);
  Set_Name_Table_Boolean2(N, true);
  Set_Name_Table_Boolean3(N, false);
  EXPECT_EQ(reinterpret_cast<const unsigned char *>(&Name_Entries[N])[7], 2);
  EXPECT_EQ(reinterpret_cast<const unsigned char *>(&Name_Entries[N])[6], 200);
  Set_Name_Table_Boolean1(N, true);
  Set_Name_Table_Boolean2(N, false);
  Set_Name_Table_Boolean3(N, true);
  Reset_Name_Table();
  EXPECT_EQ(Get_Name_Table_Int(N), 0);
  EXPECT_EQ(Get_Name_Table_Byte(N), 0);
  EXPECT_TRUE(Get_Name_Table_Boolean1(N)); // flags are kept
  EXPECT_THROW(Get_Name_Table_Int(No_Name), Types::Assert_Failure);
  EXPECT_THROW(Set_Name_Table_Byte(Name_Entries.Last() + 1, 1), Types::Assert_Failure);
  EXPECT_FALSE(Is_Valid_Name(Error_Name));
  EXPECT_TRUE(Is_Valid_Name(N));
}

TEST_F(NametTest, NamIn) {
  Name_Id A = Name_Find("aa"), B = Name_Find("bb"), C = Name_Find("cc");
  EXPECT_TRUE(Nam_In(A, B, A));
  EXPECT_FALSE(Nam_In(C, A, B));
  EXPECT_TRUE(Nam_In(C, A, A, A, A, A, A, A, A, A, A, A, C));
}

TEST_F(NametTest, WritingNames) {
  Capture Out;
  Write_Name(No_Name);
  Write_Name(Error_Name);
  Write_Name(Name_Find("Oadd"));
  Output::Write_Char(' ');
  Write_Name_Decoded(Name_Find("Oadd"));
  Output::Write_Eol();
  wn(No_Name);
  wn(Error_Name);
  wn(Types::Int{17});
  wn(Name_Find("ok"));
  EXPECT_EQ(Out.Text, "Oadd \"+\"\n<No_Name>\n<Error_Name>\n<invalid name_id>\nok\n");
}

TEST_F(NametTest, LockReservesRoomAndForbidsEntering) {
  Name_Id Before = Name_Entries.Last();
  Lock();
  EXPECT_EQ(Name_Entries.Length(), Before + 100 - First_Name_Id + 1);
  EXPECT_THROW(Name_Find("new_name_while_locked"), Types::Assert_Failure);
  Unlock();
  EXPECT_EQ(Name_Entries.Last(), Before);
  EXPECT_NO_THROW(Name_Find("new_name_after_unlock"));
}

TEST_F(NametTest, HashStatisticsUnderDebugFlagH) {
  Name_Find("ab");
  Name_Find("abc");
  Capture Out;
  Finalize();
  EXPECT_EQ(Out.Text, "");
  Debug::Debug_Flag_H = true;
  Finalize();
  Debug::Debug_Flag_H = false;
  // Two chains of length 1: 200 probes each, average 200 / 200 = 1.00.
  EXPECT_EQ(Out.Text, "\n"
                      "Number of hash chains of length  0 = 65534\n"
                      "Number of hash chains of length  1 = 2\n"
                      "\n"
                      "Average number of probes for lookup = 1.00\n"
                      "Max_Chain_Length = 1\n"
                      "Name_Chars'Length = 519\n"
                      "Name_Entries'Length = 258\n"
                      "Nsyms = 2\n");
}

TEST_F(NametTest, LongChainsAreCountedAsFiftyOrGreater) {
  // Three-character spellings of one bucket, built backwards from the hash:
  // Hash (c1 c2 c3) = rot7 (rot7 (c1) xor c2) xor c3.
  const Int Want = 0x1234;
  int Found = 0;
  for (int C3 = 0; C3 < 256 && Found < 51; ++C3) {
    uint32_t V = static_cast<uint32_t>(Want ^ C3);
    uint32_t H2 = ((V >> 7) | (V << 9)) & 0xFFFF;
    if (H2 >= 0x8000)
      continue;
    uint32_t C1 = H2 >> 7, C2 = H2 ^ (C1 << 7);
    std::string S{static_cast<char>(C1), static_cast<char>(C2), static_cast<char>(C3)};
    ASSERT_EQ(Hash(S), Want);
    Name_Find(S);
    ++Found;
  }
  ASSERT_EQ(Found, 51);
  Capture Out;
  Debug::Debug_Flag_H = true;
  Finalize();
  Debug::Debug_Flag_H = false;
  EXPECT_NE(Out.Text.find("Number of hash chains of length 50 or greater = 1\n"), std::string::npos)
      << Out.Text;
  EXPECT_NE(Out.Text.find("Max_Chain_Length = 51\n"), std::string::npos);
}

TEST_F(NametTest, TreeWriteAndReadRestoreTheTable) {
  Name_Id A = Name_Find("alpha");
  Name_Id B = Name_Find("beta");
  Name_Id E = Name_Enter("alpha");
  Set_Name_Table_Int(B, 99);
  FILE *F = std::tmpfile();
  int Fd = fileno(F);
  Tree_Io::Tree_Write_Initialize(Fd);
  Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  Output::Set_Standard_Output();

  Reinitialize();
  Name_Find("other");
  lseek(Fd, 0, SEEK_SET);
  Tree_Io::Tree_Read_Initialize(Fd);
  Tree_Read();
  Tree_Io::Tree_Read_Terminate();
  std::fclose(F);

  EXPECT_EQ(Name_Find("alpha"), A);
  EXPECT_EQ(Name_Find("beta"), B);
  EXPECT_EQ(Get_Name_Table_Int(B), 99);
  EXPECT_EQ(Get_Name_String(E), "alpha");
  EXPECT_EQ(Name_Entries.Last(), E);
  Name_Id Next = Name_Find("gamma");
  EXPECT_EQ(Next, E + 1);
  EXPECT_EQ(Name_Find("gamma"), Next);
}

TEST_F(NametTest, TreeReadRejectsChainsOutsideTheTable) {
  Name_Find("alpha");
  FILE *F = std::tmpfile();
  int Fd = fileno(F);
  Tree_Io::Tree_Write_Initialize(Fd);
  Name_Chars.Tree_Write();
  Name_Entries.Tree_Write();
  std::vector<Name_Id> Bad(Hash_Num, No_Name);
  Bad[5] = 399'999'999;
  Tree_Io::Tree_Write_Data(Bad.data(), static_cast<Int>(Bad.size() * sizeof(Name_Id)));
  Tree_Io::Tree_Write_Terminate();
  Output::Set_Standard_Output();

  lseek(Fd, 0, SEEK_SET);
  Tree_Io::Tree_Read_Initialize(Fd);
  EXPECT_THROW(Tree_Read(), Tree_Io::Tree_Format_Error);
  std::fclose(F);
}
