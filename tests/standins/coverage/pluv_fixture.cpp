// pluv-fixture: writes coverage notes and count files for the tests from a
// small text description, including deliberately damaged files. It stands
// in for the compiler's instrumentation and the run-time support, which
// write these files in real life, and writes every byte itself.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "os/output_file.hpp"
#include "os/signals.hpp"

namespace {

// Turns a line-based text description into binary files made of 32-bit words and raw bytes. main
// hands each input line to Writer::line, which splits it into words and appends Pieces to the
// current Output_File; a record is gathered in a Body first, because its length word stands before
// its contents. The content stays in memory until finish, which runs at the next "file" line or
// through finish_all at the end, so byte order, cuts and mode apply to a whole file wherever their
// lines stand. Bad input throws, and main reports it and stops, leaving files that were already
// finished in place.
const char Usage[] = R"(Usage: pluv-fixture [-d DIR] [-o FILE] [DESCRIPTION]

Writes coverage notes and count files from a text description, read from
the file DESCRIPTION or from standard input (none or "-").

  -d DIR    directory in which the paths of "file" lines are created (".")
  -o FILE   output for records that come before any "file" line
  -h        print this text

The description is a sequence of lines; "#" starts a comment and blanks
separate words (so a test file whose RUN and CHECK lines begin with "#"
can be its own description). A NUMBER is decimal (a leading "-"
allowed), hexadecimal with "0x", or four characters in single quotes
('plvd' is 0x706c7664, the first character in the most significant byte).
A STRING is written in double quotes with the escapes \" \\ \n \t and
\xHH.

Files:
  file PATH           start a new output file (parent directories are made)
  order little|big    byte order of the numbers of the current file; strings
                      are bytes and never reordered (default little)
  truncate BYTES      keep only the first BYTES bytes of the current file
  chop BYTES          drop the last BYTES bytes of the current file
  mode OCTAL          permission bits given to the current file

Words without record framing:
  header KIND STAMP [VERSION]
                      magic, version and stamp; KIND is data ('plvd'),
                      notes ('plvn') or any NUMBER; VERSION is 'A74*' unless
                      given
  word ITEM...        the items as they are
  end                 one 0 word, which ends the records
  bytes HEX...        raw bytes, for example "bytes 01 02" for half a word

Records (tag word, length word, body). Any record line may end with len=N
to write N as its length word in place of the body's real length:
  function IDENT LINENO_CHECKSUM CFG_CHECKSUM
                      a function of a count file (length 3)
  function IDENT LINENO_CHECKSUM CFG_CHECKSUM NAME SOURCE LINE
                      a function of a notes file; NAME and SOURCE are
                      STRINGs or "none" (no string)
  placeholder         a function record of length 0
  blocks FLAGS...     one flags word per basic block
  arcs BLOCK DEST:FLAGS...
                      the arcs leaving BLOCK (flags: 1 tree, 2 fake, 4 fall)
  lines BLOCK ITEM... NUMBERs are line numbers, STRINGs name the source file
                      of the numbers after them; the closing 0 word and empty
                      string are added
  counters KIND VALUE...
                      counters of a kind (0 to 8, or arcs, interval, pow2,
                      single, indirect_call, average, ior, time_profiler,
                      indirect_call_topn); VALUEs are signed 64-bit
  summary program|object CHECKSUM NUM RUNS SUM_ALL RUN_MAX SUM_MAX [B:N:MIN:CUM...]
                      a summary with histogram buckets B (0 to 255; 252 and
                      above do not exist and make a damaged summary), each
                      with N counters, minimum MIN and sum CUM
  record TAG ITEM...  any tag with any body

ITEMs of word and record lines: a NUMBER is one word, c:VALUE a counter
(two words, low word first), a STRING a string (word count, then the
NUL-terminated text padded to whole words), "none" a 0 word.

Example, a count file with one function and its arc counters:
  file a.plvd
  header data 12345
  summary program 0 2 1 5 4 4 1:1:1:1 4:1:4:4
  function 1 0x1111 0x2222
  counters arcs 1 4
  end
)";

constexpr std::uint32_t Tag_Function = 0x01000000;
constexpr std::uint32_t Tag_Blocks = 0x01410000;
constexpr std::uint32_t Tag_Arcs = 0x01430000;
constexpr std::uint32_t Tag_Lines = 0x01450000;
// The counter kind is added from bit 17 up: kind 2 gives 0x01A10000 + (2 << 17) = 0x01A50000, and
// kind 8 gives 0x01B10000.
constexpr std::uint32_t Tag_Counter_Base = 0x01A10000;
constexpr std::uint32_t Tag_Object_Summary = 0xA1000000;
constexpr std::uint32_t Tag_Program_Summary = 0xA3000000;
constexpr std::uint32_t Data_Magic = 0x706C7664;
constexpr std::uint32_t Note_Magic = 0x706C766E;
// The characters 'A74*' with the first one in the top byte, so a little-endian file holds them as
// the bytes "*47A".
constexpr std::uint32_t Version = 0x4137342A;

// The position of a name is its kind number; counter_kind relies on this order and on there being
// nine entries.
const char *const Kind_Names[] = {"arcs", "interval", "pow2", "single", "indirect_call",
                                  "average", "ior", "time_profiler", "indirect_call_topn"};

struct Failure {
  std::string message;
};

// The noreturn attribute matters to callers such as record, where tag has no value on the paths
// that end here.
[[noreturn]] void fail(const std::string &message) { throw Failure{message}; }

// One piece of file content: a number word (byte order applies) or raw
// bytes (strings and "bytes").
struct Piece {
  // Selects which of the other two fields counts: bytes when true, word when false. The unused one
  // is left zero or empty.
  bool raw;
  std::uint32_t word;
  std::string bytes;
};

struct Output_File {
  std::string path;
  // Read only when bytes() lays out the file, so an "order" line also changes the words given
  // before it, and the last such line wins.
  bool big_endian = false;
  std::vector<Piece> pieces;
  // Optional because "truncate 0" (an empty file) must differ from no truncate line at all; for
  // chop, 0 already means no cut.
  std::optional<std::size_t> truncate;
  std::size_t chop = 0;
  std::optional<unsigned> mode;

  // Lays out the pieces in order and then applies the cuts, truncate before chop whatever order
  // their lines had. With 20 bytes of content, truncate 10 and chop 4 leave 6.
  std::string bytes() const
  {
    std::string out;
    for (const Piece &p : pieces) {
      if (p.raw) {
        out += p.bytes;
        continue;
      }
      unsigned char b[4];
      for (int i = 0; i < 4; ++i) {
        // For 0x01000000, big-endian shifts of 24, 16, 8, 0 give 01 00 00 00; little-endian shifts
        // of 0, 8, 16, 24 give 00 00 00 01.
        int shift = big_endian ? 24 - 8 * i : 8 * i;
        b[i] = static_cast<unsigned char>(p.word >> shift);
      }
      out.append(reinterpret_cast<const char *>(b), 4);
    }
    // The size test keeps a large truncate value from lengthening the file, since resize would pad
    // it with zero bytes.
    if (truncate && *truncate < out.size())
      out.resize(*truncate);
    // A chop of the whole size or more yields an empty file; without the test the unsigned
    // subtraction would wrap round.
    out.resize(chop < out.size() ? out.size() - chop : 0);
    return out;
  }
};

// A body under construction: its pieces and its length in words.
struct Body {
  std::vector<Piece> pieces;
  // Kept beside the pieces because one raw piece can span several words, so the number of pieces
  // is not the length.
  std::uint64_t words = 0;

  void word(std::uint32_t w)
  {
    pieces.push_back({false, w, {}});
    ++words;
  }
  // The low word comes first in both byte orders; only the bytes inside each word are swapped. The
  // value -1 becomes two words of 0xFFFFFFFF.
  void counter(std::int64_t v)
  {
    auto u = static_cast<std::uint64_t>(v);
    word(static_cast<std::uint32_t>(u));
    word(static_cast<std::uint32_t>(u >> 32));
  }
  // The count covers the terminating NUL and the padding: "a.c" takes 4 bytes and gets count 1,
  // "main" takes 5, is padded to 8 and gets count 2. An empty string still has count 1 and four
  // NUL bytes, unlike "none", which is a single 0 word.
  void string(const std::string &text)
  {
    std::string padded = text;
    padded.push_back('\0');
    while (padded.size() % 4 != 0)
      padded.push_back('\0');
    word(static_cast<std::uint32_t>(padded.size() / 4));
    pieces.push_back({true, 0, padded});
    words += padded.size() / 4;
  }
};

// Splits a line into words; quoted strings stay one word, kept with their
// quotes and with their escapes resolved.
std::vector<std::string> split(const std::string &line)
{
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A comment starts only where a new word could start, so a#b stays one word and a "#" inside
    // quotes is text.
    if (c == '#')
      break;
    std::string word;
    bool in_string = false;
    while (i < line.size()) {
      c = line[i];
      if (!in_string && (c == ' ' || c == '\t' || c == '\r'))
        break;
      // A quote can also open in the middle of a word, and blanks up to the closing quote then
      // belong to that word.
      if (c == '"') {
        in_string = !in_string;
        word.push_back(c);
        ++i;
        continue;
      }
      // An escaped quote is stored here without switching in_string, so it does not end the
      // string. Outside quotes a backslash is an ordinary character.
      if (in_string && c == '\\' && i + 1 < line.size()) {
        char e = line[i + 1];
        i += 2;
        switch (e) {
        case 'n': word.push_back('\n'); break;
        case 't': word.push_back('\t'); break;
        case 'x': {
          // Two characters must remain after the x; \x41 gives the letter A.
          if (i + 2 > line.size())
            fail("bad \\x escape");
          word.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
          i += 2;
          break;
        }
        default: word.push_back(e); break;
        }
        continue;
      }
      // Refuses a NUL byte that stands in the input itself. One written as \x00 is stored by the
      // escape branch and does not come through this test.
      if (in_string && c == '\0')
        fail("NUL in a string");
      word.push_back(c);
      ++i;
    }
    // Each line is split by itself, so a string cannot continue on the next line.
    if (in_string)
      fail("unterminated string");
    words.push_back(word);
  }
  return words;
}

bool is_string(const std::string &w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; }

std::string string_text(const std::string &w)
{
  if (!is_string(w))
    fail("expected a string, got '" + w + "'");
  // Removes just the outer quotes; split has already resolved the escapes, so quotes left inside
  // are part of the text.
  return w.substr(1, w.size() - 2);
}

// A signed or unsigned number of up to 64 bits.
std::int64_t number64(const std::string &w)
{
  // Four characters between single quotes, each pushing the earlier ones up a byte: 'plvd' becomes
  // 0x706C7664. Single quotes mean nothing to split, so none of the four can be a blank.
  if (w.size() == 6 && w.front() == '\'' && w.back() == '\'') {
    std::uint32_t v = 0;
    for (int i = 1; i <= 4; ++i)
      v = (v << 8) | static_cast<unsigned char>(w[i]);
    return v;
  }
  if (w.empty())
    fail("missing number");
  // The conversions set errno on a range error but do not clear it on success, so an old value
  // would look like a failure below.
  errno = 0;
  char *end = nullptr;
  std::int64_t v;
  // Only negative text takes the signed conversion. The unsigned one admits the upper half of the
  // 64-bit range: 0xFFFFFFFFFFFFFFFF is accepted and kept as the bit pattern of -1, where strtoll
  // would report a range error.
  if (w[0] == '-') {
    v = std::strtoll(w.c_str(), &end, 0);
  } else {
    v = static_cast<std::int64_t>(std::strtoull(w.c_str(), &end, 0));
  }
  // The three tests catch a value out of range, text without digits, and trailing characters as in
  // "12x".
  if (errno != 0 || end == w.c_str() || *end != '\0')
    fail("bad number '" + w + "'");
  return v;
}

std::uint32_t number32(const std::string &w)
{
  std::int64_t v = number64(w);
  // Both signed and unsigned readings of a word are accepted: -1 and 4294967295 give 0xFFFFFFFF,
  // while 4294967296 and -2147483649 fail.
  if (v < INT32_MIN || v > static_cast<std::int64_t>(UINT32_MAX))
    fail("number '" + w + "' does not fit in a word");
  return static_cast<std::uint32_t>(v);
}

void item(Body &body, const std::string &w)
{
  // Strings are tested first, so "none" in quotes is written as text and only the bare word gives
  // the 0 word.
  if (is_string(w))
    body.string(string_text(w));
  else if (w == "none")
    body.word(0);
  else if (w.rfind("c:", 0) == 0)
    body.counter(number64(w.substr(2)));
  else
    body.word(number32(w));
}

unsigned counter_kind(const std::string &w)
{
  for (unsigned k = 0; k < 9; ++k)
    if (w == Kind_Names[k])
      return k;
  // Text that is no known name must be a number, so "pow2" and "2" both give 2. A negative number
  // turns into a large unsigned one and fails the range test.
  std::uint32_t k = number32(w);
  if (k > 8)
    fail("counter kind '" + w + "' is not 0 to 8 (use a record line for other tags)");
  return k;
}

// Holds at most one file under construction in current_. Lines add to it, and finish writes it out
// and empties current_.
class Writer {
public:
  Writer(std::string dir, std::string default_output)
      : dir_(std::move(dir)), default_output_(std::move(default_output)) {}

  void line(const std::string &text)
  {
    std::vector<std::string> w = split(text);
    if (w.empty())
      return;
    const std::string op = w[0];
    // Handled before the call of file() below, which would otherwise open the -o output or fail
    // for want of one.
    if (op == "file") {
      need(w, 2, 2);
      // The previous file is written at this point, so a failure to write it is reported with the
      // number of this "file" line.
      finish();
      current_ = Output_File{};
      // Joining paths this way lets an absolute PATH replace the -d directory. The -o output is
      // not joined to that directory.
      current_->path = (std::filesystem::path(dir_) / w[1]).string();
      return;
    }
    // Every line but "file" needs an output, so even a lone "order" line brings the -o file into
    // being.
    Output_File &out = file();
    if (op == "order") {
      need(w, 2, 2);
      if (w[1] != "little" && w[1] != "big")
        fail("order is little or big");
      out.big_endian = w[1] == "big";
    } else if (op == "truncate") {
      need(w, 2, 2);
      out.truncate = number32(w[1]);
    } else if (op == "chop") {
      need(w, 2, 2);
      out.chop = number32(w[1]);
    } else if (op == "mode") {
      need(w, 2, 2);
      out.mode = static_cast<unsigned>(std::stoul(w[1], nullptr, 8));
    } else if (op == "header") {
      need(w, 3, 4);
      // A header has no tag or length word, so its Body goes straight to the file; record frames
      // its own.
      Body b;
      b.word(w[1] == "data" ? Data_Magic : w[1] == "notes" ? Note_Magic : number32(w[1]));
      b.word(w.size() > 3 ? number32(w[3]) : Version);
      b.word(number32(w[2]));
      append(out, b);
    } else if (op == "word") {
      Body b;
      for (std::size_t i = 1; i < w.size(); ++i)
        item(b, w[i]);
      append(out, b);
    } else if (op == "end") {
      need(w, 1, 1);
      Body b;
      b.word(0);
      append(out, b);
    } else if (op == "bytes") {
      std::string raw;
      for (std::size_t i = 1; i < w.size(); ++i) {
        std::uint32_t v = static_cast<std::uint32_t>(std::stoul(w[i], nullptr, 16));
        if (v > 0xFF)
          fail("bytes take two hexadecimal digits each");
        raw.push_back(static_cast<char>(v));
      }
      // The bytes go in as one raw piece of any length, without padding, so words after it may
      // start at an offset that is no multiple of 4.
      out.pieces.push_back({true, 0, raw});
    } else {
      record(out, w);
    }
  }

  // Ends the description: an -o output that got no line is written empty.
  void finish_all()
  {
    // Every "file" line and every use of file() sets current_, so it is empty here only when no
    // line chose an output.
    if (!current_ && !default_output_.empty())
      file();
    finish();
  }

  void finish()
  {
    if (!current_)
      return;
    const Output_File &out = *current_;
    std::filesystem::path path(out.path);
    // A bare file name has no parent directory to create.
    if (path.has_parent_path())
      std::filesystem::create_directories(path.parent_path());
    std::string data = out.bytes();
    // Written whole or not at all, as the toolset writes its files; a file
    // an earlier description made read-only is made anew.
    Os::Output_File stream;
    if (!stream.Open(out.path, 0666, true))
      fail("cannot write " + out.path + ": " + Os::Cause_Text(stream.Error()));
    if (!stream.Write(data) || !stream.Commit())
      fail(Os::Write_Failure_Text(out.path, stream.Error()));
    // chmod goes by path, so it has to follow the commit that puts the file there.
    if (out.mode && chmod(out.path.c_str(), *out.mode) != 0)
      fail("cannot change the mode of " + out.path + ": " + Os::Cause_Text(errno));
    // From here on the reference named out is dangling. The reset also makes a second call of
    // finish do nothing.
    current_.reset();
  }

private:
  Output_File &file()
  {
    if (!current_) {
      if (default_output_.empty())
        fail("no output file: give -o FILE or start with a file line");
      current_ = Output_File{};
      current_->path = default_output_;
      // The -o name serves once; after this an empty name means there is no default left to open.
      default_output_.clear();
    }
    return *current_;
  }

  // The counts include the keyword itself: need(w, 3, 4) for a header means two or three words
  // after it.
  static void need(const std::vector<std::string> &w, std::size_t least, std::size_t most)
  {
    if (w.size() < least || w.size() > most)
      fail("wrong number of words for " + w[0]);
  }

  static void append(Output_File &out, const Body &b)
  {
    out.pieces.insert(out.pieces.end(), b.pieces.begin(), b.pieces.end());
  }

  // Takes the words by value because a trailing len= word is removed before the word counts are
  // checked. The body is gathered first and the tag and length are put in front of it at the end.
  void record(Output_File &out, std::vector<std::string> w)
  {
    std::optional<std::uint32_t> forced_length;
    // A string cannot be mistaken for this, since split keeps its opening quote. The forced number
    // replaces only the length word; the body is still written in full.
    if (w.size() > 1 && w.back().rfind("len=", 0) == 0) {
      forced_length = number32(w.back().substr(4));
      w.pop_back();
    }
    const std::string &op = w[0];
    std::uint32_t tag;
    Body b;
    if (op == "function") {
      if (w.size() != 4 && w.size() != 7)
        fail("function takes 3 or 6 words");
      tag = Tag_Function;
      for (int i = 1; i <= 3; ++i)
        b.word(number32(w[i]));
      if (w.size() == 7) {
        // Going through item lets "none" stand for a missing name. With name "f", source "a.c" and
        // a line number the body has 3 + 2 + 2 + 1 = 8 words.
        item(b, w[4]);
        item(b, w[5]);
        b.word(number32(w[6]));
      }
    } else if (op == "placeholder") {
      need(w, 1, 1);
      tag = Tag_Function;
    } else if (op == "blocks") {
      tag = Tag_Blocks;
      for (std::size_t i = 1; i < w.size(); ++i)
        b.word(number32(w[i]));
    } else if (op == "arcs") {
      if (w.size() < 2)
        fail("arcs takes a block number");
      tag = Tag_Arcs;
      b.word(number32(w[1]));
      for (std::size_t i = 2; i < w.size(); ++i) {
        std::size_t colon = w[i].find(':');
        if (colon == std::string::npos)
          fail("an arc is DEST:FLAGS");
        // Each arc adds two words after the block number, so a block with three arcs gives a
        // length of 7.
        b.word(number32(w[i].substr(0, colon)));
        b.word(number32(w[i].substr(colon + 1)));
      }
    } else if (op == "lines") {
      if (w.size() < 2)
        fail("lines takes a block number");
      tag = Tag_Lines;
      b.word(number32(w[1]));
      for (std::size_t i = 2; i < w.size(); ++i) {
        if (is_string(w[i])) {
          b.word(0);
          b.string(string_text(w[i]));
        } else {
          b.word(number32(w[i]));
        }
      }
      b.word(0);
      // The closing empty string is a bare count of 0. Body::string would write a count of 1 and
      // four NUL bytes for empty text.
      b.word(0);
    } else if (op == "counters") {
      if (w.size() < 2)
        fail("counters takes a kind");
      tag = Tag_Counter_Base + (counter_kind(w[1]) << 17);
      for (std::size_t i = 2; i < w.size(); ++i)
        b.counter(number64(w[i]));
    } else if (op == "summary") {
      // The eight words are the keyword, program or object, and the six numbers; buckets are
      // optional.
      if (w.size() < 8)
        fail("summary takes a kind and six numbers");
      if (w[1] == "program")
        tag = Tag_Program_Summary;
      else if (w[1] == "object")
        tag = Tag_Object_Summary;
      else
        fail("summary is program or object");
      summary(b, w);
    } else if (op == "record") {
      if (w.size() < 2)
        fail("record takes a tag");
      tag = number32(w[1]);
      for (std::size_t i = 2; i < w.size(); ++i)
        item(b, w[i]);
    } else {
      fail("unknown line '" + op + "'");
    }
    // The length must fit in one word, unless len= supplies the word to write.
    if (!forced_length && b.words > UINT32_MAX)
      fail("record too long");
    // The tag and length go into a Body of their own so that they are not counted in the record's
    // length.
    Body framed;
    framed.word(tag);
    framed.word(forced_length ? *forced_length : static_cast<std::uint32_t>(b.words));
    append(out, framed);
    append(out, b);
  }

  // The body has 3 words, three counters of 2 words, 8 bitmap words and 5 words for each bucket;
  // two buckets make 9 + 8 + 10 = 27 words.
  static void summary(Body &b, const std::vector<std::string> &w)
  {
    b.word(number32(w[2]));  // checksum
    b.word(number32(w[3]));  // num
    b.word(number32(w[4]));  // runs
    b.counter(number64(w[5]));
    b.counter(number64(w[6]));
    b.counter(number64(w[7]));
    struct Bucket {
      unsigned index;
      std::uint32_t num;
      std::int64_t min, cum;
    };
    std::vector<Bucket> buckets;
    // One bit for each of the 256 bucket indexes. Buckets 1 and 4 set bits[0] to 0x12, and bucket
    // 252 is bit 28 of bits[7].
    std::uint32_t bits[8] = {};
    for (std::size_t i = 8; i < w.size(); ++i) {
      std::stringstream parts(w[i]);
      std::string f[4];
      for (auto &s : f)
        if (!std::getline(parts, s, ':'))
          fail("a bucket is B:N:MIN:CUM");
      Bucket bk{number32(f[0]), number32(f[1]), number64(f[2]), number64(f[3])};
      if (bk.index > 255)
        fail("bucket index above 255");
      // A repeated index would set the same single bit but add a second bucket body, so the bitmap
      // and the bodies would no longer agree.
      if (bits[bk.index / 32] & (1u << (bk.index % 32)))
        fail("bucket given twice");
      bits[bk.index / 32] |= 1u << (bk.index % 32);
      buckets.push_back(bk);
    }
    for (std::uint32_t word : bits)
      b.word(word);
    // Bucket bodies follow in increasing index, whatever the order given.
    for (unsigned index = 0; index < 256; ++index)
      for (const Bucket &bk : buckets)
        if (bk.index == index) {
          b.word(bk.num);
          b.counter(bk.min);
          b.counter(bk.cum);
        }
  }

  std::string dir_;
  std::string default_output_;
  std::optional<Output_File> current_;
};

} // namespace

int main(int argc, char **argv)
{
  Os::Install_Ending_Signal_Handlers();
  std::string dir = ".";
  std::string output;
  std::string input = "-";
  bool have_input = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::cout << Usage;
      return 0;
    }
    // With nothing after it, -d or -o fails this test and ends up in the bad argument branch,
    // which exits with 2.
    if ((a == "-d" || a == "-o") && i + 1 < argc) {
      (a == "-d" ? dir : output) = argv[++i];
    } else if (!have_input && (a == "-" || a[0] != '-')) {
      input = a;
      have_input = true;
    } else {
      std::cerr << "pluv-fixture: bad argument '" << a << "'\n" << Usage;
      return 2;
    }
  }

  std::ifstream file;
  // Points at whichever stream is read, without owning it.
  std::istream *in = &std::cin;
  if (input != "-") {
    file.open(input);
    if (!file) {
      std::cerr << "pluv-fixture: cannot read " << input << "\n";
      return 1;
    }
    in = &file;
  }

  Writer writer(dir, output);
  std::string text;
  unsigned number = 0;
  try {
    while (std::getline(*in, text)) {
      ++number;
      writer.line(text);
    }
    // Zero marks the end of the description, so a Failure while writing the last file is reported
    // without a line number.
    number = 0;
    writer.finish_all();
  } catch (const Failure &f) {
    // The first error ends the run; the file being built at that moment has not been written.
    std::cerr << "pluv-fixture: " << (input == "-" ? "<stdin>" : input);
    if (number != 0)
      std::cerr << ":" << number;
    std::cerr << ": " << f.message << "\n";
    return 1;
  } catch (const std::exception &e) {
    // Reached by exceptions of the standard library, such as those std::stoul throws for text that
    // is no number or create_directories throws when it fails.
    std::cerr << "pluv-fixture: " << (input == "-" ? "<stdin>" : input) << ":" << number << ": "
              << e.what() << "\n";
    return 1;
  }
  return 0;
}
