/*
 * Prints coverage files record by record and computes working sets from the counter histogram of a
 * summary. dump_pluv_file reads the magic, version and stamp, then loops over tagged records:
 * lookup_tag picks a row, the row's handler prints the body, and pluv_sync realigns the reader for
 * the next record. The handlers share the reader's current position, record_base and the three
 * dump flags, so the flags must be set before a file is dumped and record_base before a handler
 * runs.
 */
#include "coverage/pluv_dump.hpp"

#include "config/build_config.hpp"
#include "coverage/pluv_tool.hpp"
#include "diag/diagnostic.hpp"
#include "diag/intl.hpp"
#include "os/output_file.hpp"
#include "util/unlocked_streams.hpp"
#include "util/xmalloc.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <getopt.h>

namespace {

// These hold for the whole process: pluv_dump_main only switches them on, while pluv_dump_file
// overwrites the three at each call.
bool flag_dump_contents = false;
bool flag_dump_positions = false;
bool flag_dump_working_sets = false;

// Position of the body of the record being dumped.
pluv_position_t record_base;

// A handler starts with the reader at the record body and the output in the middle of a line. It
// leaves its last line open, since dump_pluv_file prints the closing newline.
typedef void (*tag_proc)(const char *filename, pluv_unsigned_t tag, pluv_unsigned_t length);

struct tag_format_t {
  pluv_unsigned_t tag;
  const char *name;
  tag_proc proc;
};

void tag_function(const char *, pluv_unsigned_t, pluv_unsigned_t);
void tag_blocks(const char *, pluv_unsigned_t, pluv_unsigned_t);
void tag_arcs(const char *, pluv_unsigned_t, pluv_unsigned_t);
void tag_lines(const char *, pluv_unsigned_t, pluv_unsigned_t);
void tag_counters(const char *, pluv_unsigned_t, pluv_unsigned_t);
void tag_summary(const char *, pluv_unsigned_t, pluv_unsigned_t);

// lookup_tag refers to UNKNOWN and COUNTERS by their indexes 1 and 2, so these rows must keep
// their places. Counter tags have no rows of their own and are recognised after the search fails.
// The null name ends the search.
const tag_format_t tag_table[] = {
    {0, "NOP", nullptr},
    {0, "UNKNOWN", nullptr},
    {0, "COUNTERS", tag_counters},
    {PLUV_TAG_FUNCTION, "FUNCTION", tag_function},
    {PLUV_TAG_BLOCKS, "BLOCKS", tag_blocks},
    {PLUV_TAG_ARCS, "ARCS", tag_arcs},
    {PLUV_TAG_LINES, "LINES", tag_lines},
    {PLUV_TAG_OBJECT_SUMMARY, "OBJECT_SUMMARY", tag_summary},
    {PLUV_TAG_PROGRAM_SUMMARY, "PROGRAM_SUMMARY", tag_summary},
    {0, nullptr, nullptr},
};

const tag_format_t *lookup_tag(pluv_unsigned_t tag)
{
  for (const tag_format_t *row = tag_table; row->name != nullptr; ++row)
    if (row->tag == tag)
      return row;
  return pluv_tag_is_counter(tag) ? &tag_table[2] : &tag_table[1];
}

const option options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {"long", no_argument, nullptr, 'l'},
    {"positions", no_argument, nullptr, 'p'},
    {"working-sets", no_argument, nullptr, 'w'},
    {nullptr, 0, nullptr, 0},
};

void print_usage()
{
  std::printf("Usage: pluv-dump [OPTION] ... pluvfiles\n");
  std::printf("Print coverage file contents\n");
  std::printf("  -h, --help           Print this help\n");
  std::printf("  -l, --long           Dump record contents too\n");
  std::printf("  -p, --positions      Dump record positions\n");
  std::printf("  -v, --version        Print version number\n");
  std::printf("  -w, --working-sets   Dump working set computed from summary\n");
  std::printf("\nFor bug reporting instructions, please see:\n%s.\n", bug_report_url);
}

void print_version()
{
  std::printf("pluv-dump %s%s\n", "(Zorv) ", Build_Config::Compiler_Version);
  std::printf("Copyright (C) 2017 The Zorv Toolset Authors.\n");
  std::printf("This is free software; see the source for copying conditions.\n"
              "There is NO warranty; not even for MERCHANTABILITY or FITNESS FOR A "
              "PARTICULAR PURPOSE.\n\n");
}

void print_prefix(const char *filename, unsigned depth, pluv_position_t position)
{
  static const char Blanks[] = "    ";
  std::printf("%s:", filename);
  if (flag_dump_positions)
    std::printf("%lu:", static_cast<unsigned long>(position));
  // The precision cuts Blanks to the depth, so depth 2 indents by two; the cap is the length of
  // Blanks.
  std::printf("%.*s", static_cast<int>(depth <= 4 ? depth : 4), Blanks);
}

// The four characters of a word, most significant byte first.
void word_chars(pluv_unsigned_t w, char out[4])
{
  // No NUL is added, which is why callers print the result with %.4s.
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<char>(w >> (24 - 8 * i));
}

// One word of the file as a number; false at the end of the file, so that
// loops over counts taken from the file end with its words.
bool read_word(pluv_unsigned_t *out)
{
  const pluv_unsigned_t *w = pluv_read_words(1);
  if (w == nullptr)
    return false;
  *out = pluv_var.endian ? __builtin_bswap32(w[0]) : w[0];
  return true;
}

bool read_counter(pluv_type *out)
{
  const pluv_unsigned_t *w = pluv_read_words(2);
  if (w == nullptr)
    return false;
  std::uint64_t low = pluv_var.endian ? __builtin_bswap32(w[0]) : w[0];
  // The low word comes first in either byte order; a swapped file has its bytes reversed within
  // each word, not its words exchanged. Words 5 and 1 give 5 + 2^32 = 4294967301.
  std::uint64_t high = pluv_var.endian ? __builtin_bswap32(w[1]) : w[1];
  *out = static_cast<pluv_type>(low | (high << 32));
  return true;
}

void tag_function(const char *, pluv_unsigned_t, pluv_unsigned_t length)
{
  if (length == 0) {
    std::printf(" placeholder");
    return;
  }
  std::printf(" ident=%u", pluv_read_unsigned());
  std::printf(", lineno_checksum=0x%08x", pluv_read_unsigned());
  std::printf(", cfg_checksum=0x%08x", pluv_read_unsigned());
  // The names and the line are optional: a record whose length is used up by the three numbers
  // above ends here.
  if (pluv_position() - record_base < length) {
    const char *name = pluv_read_string();
    std::printf(", `%s'", name != nullptr ? name : "NULL");
    const char *source = pluv_read_string();
    std::printf(" %s", source != nullptr ? source : "NULL");
    std::printf(":%u", pluv_read_unsigned());
  }
}

void tag_blocks(const char *filename, pluv_unsigned_t, pluv_unsigned_t length)
{
  std::printf(" %u blocks", length);
  if (!flag_dump_contents)
    return;
  for (pluv_unsigned_t ix = 0; ix < length; ++ix) {
    // Taken before the read, so that a row's prefix shows where its first word lies. The arc and
    // counter loops do the same.
    pluv_position_t position = pluv_position();
    pluv_unsigned_t flags;
    if (!read_word(&flags))
      break;
    if (ix % 8 == 0) {
      std::printf("\n");
      print_prefix(filename, 0, position);
      std::printf("\t\t%u", ix);
    }
    std::printf(" %04x", flags);
  }
}

void tag_arcs(const char *filename, pluv_unsigned_t, pluv_unsigned_t length)
{
  // The body is one block number followed by two words for each arc, so a length of 7 means 3
  // arcs.
  pluv_unsigned_t n_arcs = (length - 1) / 2;
  std::printf(" %u arcs", n_arcs);
  if (!flag_dump_contents)
    return;
  pluv_unsigned_t blockno = pluv_read_unsigned();
  for (pluv_unsigned_t ix = 0; ix < n_arcs; ++ix) {
    pluv_position_t position = pluv_position();
    pluv_unsigned_t dst, flags;
    if (!read_word(&dst) || !read_word(&flags))
      break;
    if (ix % 4 == 0) {
      std::printf("\n");
      print_prefix(filename, 0, position);
      std::printf("\tblock %u:", blockno);
    }
    std::printf(" %u:%04x", dst, flags);
    if (flags != 0) {
      // The first name printed opens the parenthesis and later ones follow a comma, as in
      // "(tree,fake)".
      const char *sep = "(";
      if (flags & PLUV_ARC_ON_TREE) {
        std::printf("%stree", sep);
        sep = ",";
      }
      if (flags & PLUV_ARC_FAKE) {
        std::printf("%sfake", sep);
        sep = ",";
      }
      if (flags & PLUV_ARC_FALLTHROUGH)
        std::printf("%sfall", sep);
      std::printf(")");
    }
  }
}

void tag_lines(const char *filename, pluv_unsigned_t, pluv_unsigned_t)
{
  if (!flag_dump_contents)
    return;
  pluv_unsigned_t blockno = pluv_read_unsigned();
  // The list mixes line numbers with file names: a 0 announces a string, and a null string ends
  // the list. A null sep asks for a new output row, which each file name starts. The entries 0,
  // "a.c", 3, 4, 0, null print as `a.c':3, 4 after the block number.
  const char *sep = nullptr;
  for (;;) {
    pluv_position_t position = pluv_position();
    const char *source = nullptr;
    pluv_unsigned_t lineno = pluv_read_unsigned();
    if (lineno == 0) {
      source = pluv_read_string();
      if (source == nullptr)
        break;
      sep = nullptr;
    }
    if (sep == nullptr) {
      std::printf("\n");
      print_prefix(filename, 0, position);
      std::printf("\tblock %u:", blockno);
      sep = "";
    }
    if (lineno != 0) {
      std::printf("%s%u", sep, lineno);
      sep = ", ";
    } else {
      std::printf("%s`%s'", sep, source);
      sep = ":";
    }
  }
}

void tag_counters(const char *filename, pluv_unsigned_t tag, pluv_unsigned_t length)
{
  // Each count takes two words, so a length of 16 means 8 counts.
  pluv_unsigned_t n_counts = length / 2;
  std::printf(" %s %u counts", counter_names[pluv_counter_for_tag(tag)], n_counts);
  if (!flag_dump_contents)
    return;
  for (pluv_unsigned_t ix = 0; ix < n_counts; ++ix) {
    pluv_position_t position = pluv_position();
    pluv_type count;
    if (!read_counter(&count))
      break;
    if (ix % 8 == 0) {
      std::printf("\n");
      print_prefix(filename, 0, position);
      std::printf("\t\t%u", ix);
    }
    std::printf(" %ld", static_cast<long>(count));
  }
}

void dump_working_sets(const char *filename, const pluv_ctr_summary *summary)
{
  pluv_working_set_info ws_info[NUM_WORKING_SETS];
  unsigned filled = compute_working_sets(summary, ws_info);
  std::printf("\n");
  print_prefix(filename, 0, 0);
  std::printf("\t\tcounter working sets:");
  for (unsigned i = 0; i < filled; ++i) {
    // In hundredths of a percent: entry 0 gives 78, shown as 0.78%. The last entry is 99.90%
    // instead of a further step, in line with the final target of sum_all less 1/1024 in
    // compute_working_sets.
    unsigned p = i < NUM_WORKING_SETS - 1 ? 78 * (i + 1) : 9990;
    std::printf("\n");
    print_prefix(filename, 0, 0);
    std::printf("\t\t%u.%02u%%: num counts=%u, min counter=%ld", p / 100, p % 100,
                ws_info[i].num_counters, static_cast<long>(ws_info[i].min_counter));
  }
  // Entries from filled on were not written by compute_working_sets, so they are replaced by this
  // note.
  if (filled < NUM_WORKING_SETS) {
    std::printf("\n");
    print_prefix(filename, 0, 0);
    std::printf("\t\tcounter histogram short of sum_all, no further working sets");
  }
}

// The length is not consulted: pluv_read_summary decides how much is read, and a difference shows
// up in the size check that dump_pluv_file makes with --long.
void tag_summary(const char *filename, pluv_unsigned_t, pluv_unsigned_t)
{
  pluv_summary summary;
  pluv_read_summary(&summary);
  std::printf(" checksum=0x%08x", summary.checksum);
  const pluv_ctr_summary &c = summary.ctrs[PLUV_COUNTER_ARCS];
  std::printf("\n");
  print_prefix(filename, 0, 0);
  std::printf("\t\tcounts=%u, runs=%u", c.num, c.runs);
  std::printf(", sum_all=%ld", static_cast<long>(c.sum_all));
  std::printf(", run_max=%ld", static_cast<long>(c.run_max));
  std::printf(", sum_max=%ld", static_cast<long>(c.sum_max));
  std::printf("\n");
  print_prefix(filename, 0, 0);
  std::printf("\t\tcounter histogram:");
  for (unsigned h = 0; h < PLUV_HISTOGRAM_SIZE; ++h) {
    const pluv_bucket_type &b = c.histogram[h];
    if (b.num_counters == 0)
      continue;
    std::printf("\n");
    print_prefix(filename, 0, 0);
    std::printf("\t\t%d: num counts=%u, min counter=%ld, cum_counter=%ld", static_cast<int>(h),
                b.num_counters, static_cast<long>(b.min_value), static_cast<long>(b.cum_value));
  }
  if (flag_dump_working_sets)
    dump_working_sets(filename, &c);
}

// Reports a file that ends before its end word: it was cut short, and
// what it holds is not all that was written.
bool report_truncated(const char *filename)
{
  std::fprintf(stderr, "%s:truncated pluv file\n", filename);
  pluv_close();
  return false;
}

// False when the file ends before its end word.
bool dump_pluv_file(const char *filename)
{
  if (!pluv_open(filename, 1)) {
    std::fprintf(stderr, "%s:cannot open: %s\n", filename, Os::Cause_Text(errno).c_str());
    // A file that cannot be opened, or that has another magic, counts as handled: the false result
    // is kept for truncation.
    return true;
  }
  pluv_unsigned_t magic = pluv_read_unsigned();
  const char *type;
  // The result is zero for no match and negative for a match in the other byte order, so data and
  // note files are told apart by trying both.
  int endianness = pluv_magic(magic, PLUV_DATA_MAGIC);
  if (endianness != 0) {
    type = "data";
  } else if ((endianness = pluv_magic(magic, PLUV_NOTE_MAGIC)) != 0) {
    type = "note";
  } else {
    std::printf("%s:not a pluv file\n", filename);
    pluv_close();
    return true;
  }
  pluv_unsigned_t version;
  if (!read_word(&version))
    return report_truncated(filename);
  char m[4], v[4];
  word_chars(magic, m);
  word_chars(version, v);
  std::printf("%s:%s:magic `%.4s':version `%.4s'%s\n", filename, type, m, v,
              endianness < 0 ? " (swapped endianness)" : "");
  // Another version brings just a warning, and the dump goes on with the same record layout.
  if (version != PLUV_VERSION) {
    char e[4];
    word_chars(PLUV_VERSION, e);
    std::printf("%s:warning:current version is `%.4s'\n", filename, e);
  }
  pluv_unsigned_t stamp;
  if (!read_word(&stamp))
    return report_truncated(filename);
  std::printf("%s:stamp %lu\n", filename, static_cast<unsigned long>(stamp));

  pluv_tag_nesting nesting;
  for (;;) {
    pluv_position_t position = pluv_position();
    pluv_unsigned_t tag;
    if (!read_word(&tag))
      return report_truncated(filename);
    if (tag == 0)
      break;
    pluv_unsigned_t length = pluv_read_unsigned();
    // Must be taken right after the length word: tag_function, the size check and pluv_sync all
    // measure from here.
    record_base = pluv_position();
    const tag_format_t *row = lookup_tag(tag);
    bool invalid = false;
    unsigned depth = pluv_tag_depth(tag, &invalid);
    // A bad or misplaced tag is reported, yet its record is still printed below.
    if (invalid)
      std::printf("%s:tag `%08x' is invalid\n", filename, tag);
    if (!nesting.nest(tag, depth))
      std::printf("%s:tag `%08x' is incorrectly nested\n", filename, tag);
    print_prefix(filename, depth, position);
    std::printf("%08x:%4u:%s", tag, length, row->name);
    if (row->proc != nullptr)
      row->proc(filename, tag, length);
    std::printf("\n");
    // Without the contents flag several handlers return after their heading and leave words unread
    // on purpose, so a comparison would report mismatches for good records. Records with no
    // handler are left out for the same reason.
    if (flag_dump_contents && row->proc != nullptr) {
      pluv_position_t actual = pluv_position() - record_base;
      if (actual > length)
        std::printf("%s:record size mismatch %lu bytes overread\n", filename,
                    static_cast<unsigned long>(actual - length));
      else if (actual < length)
        std::printf("%s:record size mismatch %lu bytes unread\n", filename,
                    static_cast<unsigned long>(length - actual));
    }
    // Goes by the stored length and not by what the handler read, so that a skipped or misread
    // body does not shift the records after it.
    pluv_sync(record_base, length);
  }
  pluv_close();
  return true;
}

} // namespace

// Finds, for each target share of sum_all, how many of the largest counters are needed to reach it
// and the minimum value of the bucket where that happens. Buckets are walked from the highest
// index down, and targets are met in order. Returns the number of entries filled; the rest of
// ws_info is left as it was.
unsigned compute_working_sets(const pluv_ctr_summary *summary, pluv_working_set_info *ws_info)
{
  // Sums are exact in 128 bits, so that damaged counts cannot overflow.
  typedef __int128 wide;
  pluv_type sum_all = summary->sum_all;
  pluv_type incr = sum_all / static_cast<pluv_type>(NUM_WORKING_SETS);
  wide targets[NUM_WORKING_SETS];
  for (unsigned i = 0; i < NUM_WORKING_SETS - 1; ++i)
    targets[i] = static_cast<wide>(i + 1) * incr;
  targets[NUM_WORKING_SETS - 1] = static_cast<wide>(sum_all) - sum_all / 1024;

  unsigned ws = 0;
  wide cum = 0;
  std::uint64_t count = 0;
  // Counts are summed in 64 bits and held at UINT32_MAX when stored, where a plain cast would wrap
  // to a small number.
  auto clamp_count = [](std::uint64_t c) {
    return static_cast<pluv_unsigned_t>(c > UINT32_MAX ? UINT32_MAX : c);
  };
  for (int h = PLUV_HISTOGRAM_SIZE - 1; h >= 0 && ws < NUM_WORKING_SETS; --h) {
    const pluv_bucket_type &b = summary->histogram[h];
    // A bucket whose whole sum stays short of the next target is added in one step; reaching the
    // target exactly counts as meeting it.
    if (cum + b.cum_value < targets[ws]) {
      cum += b.cum_value;
      count += b.num_counters;
      continue;
    }
    // The counters of the bucket are taken one by one, the running sum
    // growing by the bucket's minimum for all but its last counter, which
    // brings it to the bucket's whole sum. The entries each counter
    // completes are found directly, so that the work does not grow with
    // the bucket's number of counters.
    std::uint64_t n = b.num_counters;
    wide min = b.min_value;
    // The running sum once counter j of the bucket, counted from 0, has been taken.
    auto value_at = [&](std::uint64_t j) -> wide {
      return j + 1 < n ? cum + static_cast<wide>(j + 1) * min : cum + b.cum_value;
    };
    std::uint64_t c = 0; // next counter to look at
    while (ws < NUM_WORKING_SETS && c < n) {
      wide target = targets[ws];
      std::uint64_t j = n; // first counter from c on that reaches the target
      if (c + 1 < n) {
        if (min > 0) {
          // Rounds need / min up to get the number of counters k, whose last index is k - 1. With
          // cum 0, four counters, min 10 and a target of 25, k is (25 + 9) / 10 = 3, so j is 2 and
          // the sum 30. An index that falls on the last counter is left to the test below.
          wide need = target - cum;
          wide k = need <= 0 ? 0 : (need + min - 1) / min;
          wide cand = k - 1 > static_cast<wide>(c) ? k - 1 : static_cast<wide>(c);
          if (cand + 1 < static_cast<wide>(n))
            j = static_cast<std::uint64_t>(cand);
        } else if (value_at(c) >= target) {
          // With a minimum of zero or less the sum does not grow before the last counter, so if c
          // falls short, those between fall short too.
          j = c;
        }
      }
      // The last counter is tested apart because it brings the bucket's whole sum: with a sum of
      // 50 in the example above, a target of 45 is met here and not by four times 10.
      if (j == n && value_at(n - 1) >= target)
        j = n - 1;
      if (j == n)
        break;
      wide tmp = value_at(j);
      // One large counter can pass several targets at once; each of them then gets the same count
      // and minimum.
      while (ws < NUM_WORKING_SETS && tmp >= targets[ws]) {
        ws_info[ws].num_counters = clamp_count(count + j + 1);
        ws_info[ws].min_counter = b.min_value;
        ++ws;
      }
      // The next target is above the sum at j, so the search resumes with the counter after it.
      c = j + 1;
    }
    count += n;
    cum += b.cum_value;
  }
  return ws;
}

bool pluv_dump_file(const char *filename, bool contents, bool positions, bool working_sets)
{
  // The values stay in force after the call, so a later dump in the same process starts from them
  // unless it sets its own.
  flag_dump_contents = contents;
  flag_dump_positions = positions;
  flag_dump_working_sets = working_sets;
  return dump_pluv_file(filename);
}

int pluv_dump_main(int argc, char **argv)
{
  pluv_program_start(argv[0]);

  int opt;
  // The options are gathered before the first file is opened, so they apply to every file named.
  // Help and version do not end the run: files given along with them are still dumped.
  while ((opt = getopt_long(argc, argv, "hlpvw", options, nullptr)) != -1) {
    switch (opt) {
    case 'h':
      print_usage();
      break;
    case 'v':
      print_version();
      break;
    case 'l':
      flag_dump_contents = true;
      break;
    case 'p':
      flag_dump_positions = true;
      break;
    case 'w':
      flag_dump_working_sets = true;
      break;
    default:
      std::fprintf(stderr, "unknown flag `%c'\n", opt);
    }
  }
  int status = 0;
  // A truncated file sets the exit status to 1 but does not keep the remaining files from being
  // dumped.
  while (optind < argc)
    if (!dump_pluv_file(argv[optind++]))
      status = 1;
  pluv_check_stdout();
  return status;
}
