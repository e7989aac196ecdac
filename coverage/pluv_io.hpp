#pragma once
// Coverage notes files (magic "plvn") and count files (magic "plvd"): their
// words, header, records, tags, summary record, histogram and checksum, and
// the word-level reader and writer of the one coverage file a program has
// open at a time.
//
// A file is a sequence of 32-bit words: the magic, the version, the
// compilation stamp, then records (a tag word, a length word counted in
// words, and that many body words), ended by a 0 tag word or by the end of
// the file. Counters are signed 64-bit values stored low word first.
// Strings are a word count followed by that many words of NUL-terminated,
// NUL-padded bytes; they are never byte-reversed.
//
// Two variants of the open-file state exist, chosen when the file is
// opened:
// - read-write (pluv_open (name)): the count file is opened, created when
//   missing, and held under an exclusive lock on the whole file until it
//   is closed, so that a concurrent writer waits; its contents are read
//   as they were when the lock was taken. Words go through a fixed buffer
//   of 1025 words in the host's byte order. After pluv_rewrite the words
//   written (pluv_seek, pluv_write_*) are collected in memory, and
//   pluv_close puts them in place in the same file: the bytes they
//   overwrite are kept until the write is complete and put back on any
//   failure, so a failed rewrite leaves the file as it was.
// - read-only (pluv_open (name, 1)): the file is locked shared and read
//   through a growable buffer; pluv_magic detects a file written in the
//   other byte order, after which every number read is byte-reversed.
//
// A rewrite may also go into memory alone (pluv_rewrite_into): the file,
// when one is open, is then only read, and the bytes it would hold after
// the same rewrite are collected, to be written out by the caller.
//
// A read beyond the end of the file yields 0 words, 0 counters and no
// string, so a truncated file reads as if it ended with zeros and record
// loops end at the 0 tag the short read produces. Damaged files never make
// the reader read or write outside its buffer or allocate more than the
// file can hold.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

typedef std::uint32_t pluv_unsigned_t;
// Positions count words from the start of the file. They are 64 bits wide
// so that the end of a record (its base plus a 32-bit length) never wraps
// around to a place before the record.
typedef std::uint64_t pluv_position_t;
typedef std::int64_t pluv_type;

inline constexpr pluv_unsigned_t PLUV_DATA_MAGIC = 0x706C7664; // "plvd"
inline constexpr pluv_unsigned_t PLUV_NOTE_MAGIC = 0x706C766E; // "plvn"
inline constexpr pluv_unsigned_t PLUV_VERSION = 0x4137342A;    // "A74*"

// Record tags.
inline constexpr pluv_unsigned_t PLUV_TAG_FUNCTION = 0x01000000;
inline constexpr pluv_unsigned_t PLUV_TAG_FUNCTION_LENGTH = 3; // in count files
inline constexpr pluv_unsigned_t PLUV_TAG_BLOCKS = 0x01410000;
inline constexpr pluv_unsigned_t PLUV_TAG_ARCS = 0x01430000;
inline constexpr pluv_unsigned_t PLUV_TAG_LINES = 0x01450000;
inline constexpr pluv_unsigned_t PLUV_TAG_COUNTER_BASE = 0x01A10000;
inline constexpr pluv_unsigned_t PLUV_TAG_COUNTER_LAST = 0x01B2FFFF;
inline constexpr pluv_unsigned_t PLUV_TAG_OBJECT_SUMMARY = 0xA1000000;
inline constexpr pluv_unsigned_t PLUV_TAG_PROGRAM_SUMMARY = 0xA3000000;

// Counter kinds.
inline constexpr unsigned PLUV_COUNTER_ARCS = 0;
inline constexpr unsigned PLUV_COUNTER_V_INTERVAL = 1;
inline constexpr unsigned PLUV_COUNTER_V_POW2 = 2;
inline constexpr unsigned PLUV_COUNTER_V_SINGLE = 3;
inline constexpr unsigned PLUV_COUNTER_V_INDIR = 4;
inline constexpr unsigned PLUV_COUNTER_AVERAGE = 5;
inline constexpr unsigned PLUV_COUNTER_IOR = 6;
inline constexpr unsigned PLUV_TIME_PROFILER = 7;
inline constexpr unsigned PLUV_COUNTER_ICALL_TOPNV = 8;
inline constexpr unsigned PLUV_COUNTERS = 9;
// Only the arc counters are summarised.
inline constexpr unsigned PLUV_COUNTERS_SUMMABLE = 1;

// Names of the counter kinds, as pluv-dump prints them.
extern const char *const counter_names[PLUV_COUNTERS];

// Arc flag bits of an arcs record.
inline constexpr pluv_unsigned_t PLUV_ARC_ON_TREE = 1u << 0;
inline constexpr pluv_unsigned_t PLUV_ARC_FAKE = 1u << 1;
inline constexpr pluv_unsigned_t PLUV_ARC_FALLTHROUGH = 1u << 2;

inline constexpr unsigned PLUV_HISTOGRAM_SIZE = 252;
inline constexpr unsigned PLUV_HISTOGRAM_BITVECTOR_SIZE = 8;

// Tag of the counters record of a kind, and the kind of a counter tag.
constexpr pluv_unsigned_t pluv_tag_for_counter(unsigned kind)
{
  return PLUV_TAG_COUNTER_BASE + (static_cast<pluv_unsigned_t>(kind) << 17);
}
constexpr unsigned pluv_counter_for_tag(pluv_unsigned_t tag)
{
  return static_cast<unsigned>((tag - PLUV_TAG_COUNTER_BASE) >> 17);
}
constexpr bool pluv_tag_is_counter(pluv_unsigned_t tag)
{
  return (tag & 0xFFFF) == 0 && tag >= PLUV_TAG_COUNTER_BASE && tag <= PLUV_TAG_COUNTER_LAST;
}

// Length of a summary record with the given number of present buckets.
constexpr pluv_unsigned_t pluv_tag_summary_length(unsigned buckets)
{
  return 17 + 5 * static_cast<pluv_unsigned_t>(buckets);
}

// Tag nesting. The mask of a tag is its lowest set bit and every bit
// below it; a sub-tag refines its parent within the parent's mask.
constexpr pluv_unsigned_t pluv_tag_mask(pluv_unsigned_t tag) { return (tag - 1) ^ tag; }
constexpr bool pluv_tag_is_subtag(pluv_unsigned_t parent, pluv_unsigned_t sub)
{
  return (pluv_tag_mask(parent) >> 8) == pluv_tag_mask(sub) &&
         ((sub ^ parent) & ~pluv_tag_mask(parent)) == 0;
}

// Depth of a tag, 1 to 4: function and summary tags have depth 1; blocks,
// arcs, lines and counters tags depth 2. Sets *invalid (when given) to
// whether the bits below the tag's lowest set bit are not whole 0xFF bytes.
unsigned pluv_tag_depth(pluv_unsigned_t tag, bool *invalid);

// The last tag met at each depth and the depth of the previous record, as
// a record loop checks them.
struct pluv_tag_nesting {
  pluv_unsigned_t tags[4] = {0, 0, 0, 0};
  unsigned depth = 0; // 0 before the first record

  // Records a tag of the given depth (1 to 4). False when the record is
  // deeper than the previous one and no sub-tag of the last tag met at the
  // previous record's depth (the record is still remembered).
  bool nest(pluv_unsigned_t tag, unsigned tag_depth);
};

// One bucket of the histogram of arc counter values.
struct pluv_bucket_type {
  pluv_unsigned_t num_counters;
  pluv_type min_value;
  pluv_type cum_value;
};

// Summary of the arc counters of a program or object.
struct pluv_ctr_summary {
  pluv_unsigned_t num;      // number of counters
  pluv_unsigned_t runs;     // runs merged into the summary
  pluv_type sum_all;        // sum of all counters
  pluv_type run_max;        // largest counter of one run
  pluv_type sum_max;        // sum over the runs of each run's largest counter
  pluv_bucket_type histogram[PLUV_HISTOGRAM_SIZE];
};

struct pluv_summary {
  pluv_unsigned_t checksum;
  pluv_ctr_summary ctrs[PLUV_COUNTERS_SUMMABLE];
};

// Histogram bucket of a counter value: 0 to 3 for themselves, then four
// buckets per power of two; negative values land in 248 to 251.
unsigned pluv_histo_index(pluv_type value);

// One word fed into the summary checksum: a CRC-32 with the polynomial
// 0x04C11DB7, most significant bit first, no final inversion.
pluv_unsigned_t pluv_crc32_unsigned(pluv_unsigned_t crc, pluv_unsigned_t value);

// ---- The open file ---------------------------------------------------------

inline constexpr unsigned PLUV_BLOCK_SIZE = 1024; // words per block transfer

struct pluv_var_t {
  std::FILE *file;
  pluv_position_t start;    // file position of buffer[0]
  pluv_unsigned_t offset;   // index of the next word to read or write
  pluv_unsigned_t length;   // number of valid words (reading)
  pluv_unsigned_t overread; // words asked for beyond the end of the file
  int error;                // 0 ok, 1 failed write, < 0 counter overflow
  int cause;                // errno of the failure that set error to 1
  int mode;                 // 0 no file, 1 reading, -1 writing
  bool ended;               // a read asked for words beyond the end
  std::string *sink;        // writing into memory: the bytes collected
  bool read_only;           // which variant the open file uses
  int endian;               // read-only: every number read is byte-reversed
  std::size_t alloc;        // read-only: words allocated for buffer
  pluv_unsigned_t *buffer;  // fixed_buffer or the growable one
  pluv_unsigned_t fixed_buffer[PLUV_BLOCK_SIZE + 1];
};

extern pluv_var_t pluv_var;

// Read-write variant: opens (creating with 0666 before the mask) for reading
// and writing, waits for an exclusive lock on the whole file, and enters
// reading mode at position 0. Anything but a regular file is refused.
// 1 on success, 0 (errno set) on failure.
int pluv_open(const char *name);
// mode > 0: the read-only variant (shared lock, no creation); mode 0: the
// read-write variant; mode < 0: an existing regular file, read under an
// exclusive lock and never created nor written (the inputs of a merge).
// Once that lock is held, a name that has been given to another file
// meanwhile (a writer that replaced the file) is opened again, so that
// what is read is what the last writer left.
int pluv_open(const char *name, int mode);

// The read-write variant over words in memory (no lock): for reading, and
// as the source of a rewrite into memory. The bytes must stay unchanged
// until the close.
int pluv_open_bytes(const std::string &bytes);

// Writes pending words, closes the file and returns the error state (0 when
// all went well). A file rewritten by pluv_rewrite gets its new contents
// here; when they cannot be written, the error is 1, cause holds the
// errno, and the file keeps its old contents. A read-write file not
// rewritten is left as it was. The read-only variant also releases its
// buffer.
int pluv_close();

// Called by pluv_close with the name of a count file that the read-write
// variant created (none was there when it was opened) once its contents
// are in place; nothing is called when null.
inline void (*pluv_made_file_hook)(const char *name) = nullptr;

// Compares the first word read with a magic: 1 for the host's order, -1 for
// the byte-reversed magic (every later number is then byte-reversed), 0 for
// neither.
int pluv_magic(pluv_unsigned_t magic, pluv_unsigned_t expected);

// The next n words as stored (not byte-reversed), or null outside reading
// mode or when fewer than n words remain. A loop over a count taken from
// the file (the blocks of a record, its counters) should stop at the first
// null: that bounds the loop, and whatever it collects, by the file's real
// size rather than by the count. The read-write variant serves at most
// 1025 words at a time.
const pluv_unsigned_t *pluv_read_words(pluv_unsigned_t n);
pluv_unsigned_t pluv_read_unsigned();
pluv_type pluv_read_counter();
// A length word and that many words of text; null for length 0 or a short
// read. The text is always NUL-terminated within its words and stays valid
// until the next read.
const char *pluv_read_string();
// Decodes a summary body. A present histogram bucket above 251 is reported
// (the read-only variant stops with a fatal error) and its words skipped.
void pluv_read_summary(pluv_summary *summary);

pluv_position_t pluv_position();
// 1 when no file is open, else the error state.
int pluv_is_error();
// 1 once a read of the open file asked for words beyond its end: the file
// ended before what its records announce.
int pluv_is_eof();
// Reading: moves to base + length, the end of a record whose body starts at
// base. The end is computed in 64 bits, so it always lies beyond the
// record's tag; a record loop that reads the tag and length, handles the
// body and syncs thus always moves forward and ends at the 0 tag that the
// end of the file produces. A stream that cannot seek (a pipe) is read
// forward to the target.
void pluv_sync(pluv_position_t base, pluv_unsigned_t length);

// Read-write variant (pluv_open (name)) only: switches to writing from
// position 0; pluv_close puts what is written in place.
void pluv_rewrite();
// Switches to writing from position 0 into *bytes (emptied first), open
// file or not. The open file stays as it is and is only read: words that
// a seek passes over, and whatever lies beyond the last word written, are
// copied from it, so that *bytes ends as the file would after the same
// rewrite in place (its old tail kept). pluv_end_rewrite completes the
// bytes and leaves the file open (and locked); pluv_close does both.
void pluv_rewrite_into(std::string *bytes);
// Writing into memory: writes the pending words, copies the open file's
// tail and returns the error state. Nothing more goes into the bytes.
int pluv_end_rewrite();
void pluv_seek(pluv_position_t base);
pluv_unsigned_t *pluv_write_words(pluv_unsigned_t n);
void pluv_write_block(pluv_unsigned_t n);
void pluv_write_unsigned(pluv_unsigned_t value);
void pluv_write_counter(pluv_type value);
void pluv_write_tag_length(pluv_unsigned_t tag, pluv_unsigned_t length);
void pluv_write_summary(pluv_unsigned_t tag, const pluv_summary *summary);

// Prints the formatted text on standard error, untranslated; returns the
// number of characters printed.
int pluv_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
