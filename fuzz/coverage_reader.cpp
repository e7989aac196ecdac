// Fuzzes the reader of coverage count and notes files: the input is read as
// a file through both variants of the open-file state, record by record as
// pluv-tool and pluv-dump read them (header, tag depth and nesting, every
// record kind, strings, counters, summaries, skipping to each record's
// declared end). The summaries read are then written back through the
// writer and must read back unchanged.

#include "coverage/pluv_io.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

int memory_fd = -1;
std::string memory_path;

void keep(const void *p, std::size_t n)
{
  // Touch what the reader handed out, so that the sanitizers see any
  // access outside it.
  volatile unsigned char sum = 0;
  const unsigned char *b = static_cast<const unsigned char *>(p);
  for (std::size_t i = 0; i < n; ++i)
    sum = static_cast<unsigned char>(sum + b[i]);
  (void)sum;
}

void read_string()
{
  const char *s = pluv_read_string();
  if (s != nullptr)
    keep(s, std::strlen(s));
}

// Reads up to length words one at a time; stops at the end of the file.
void read_words(pluv_unsigned_t length)
{
  for (pluv_unsigned_t i = 0; i < length; ++i) {
    const pluv_unsigned_t *w = pluv_read_words(1);
    if (w == nullptr)
      break;
    keep(w, 4);
  }
}

bool same(const pluv_summary &a, const pluv_summary &b)
{
  const pluv_ctr_summary &x = a.ctrs[0];
  const pluv_ctr_summary &y = b.ctrs[0];
  if (a.checksum != b.checksum || x.num != y.num || x.runs != y.runs || x.sum_all != y.sum_all ||
      x.run_max != y.run_max || x.sum_max != y.sum_max)
    return false;
  for (unsigned i = 0; i < PLUV_HISTOGRAM_SIZE; ++i) {
    const pluv_bucket_type &p = x.histogram[i];
    const pluv_bucket_type &q = y.histogram[i];
    // A bucket without counters is not written and reads back as zero.
    if (p.num_counters == 0) {
      if (q.num_counters != 0 || q.min_value != 0 || q.cum_value != 0)
        return false;
    } else if (p.num_counters != q.num_counters || p.min_value != q.min_value ||
               p.cum_value != q.cum_value) {
      return false;
    }
  }
  return true;
}

// One pass over the file; returns the summaries read (read-write variant).
std::vector<pluv_summary> read_file(bool read_only)
{
  std::vector<pluv_summary> summaries;
  if (!pluv_open(memory_path.c_str(), read_only ? 1 : -1))
    std::abort();
  pluv_unsigned_t magic = pluv_read_unsigned();
  if (read_only && pluv_magic(magic, PLUV_DATA_MAGIC) == 0)
    pluv_magic(magic, PLUV_NOTE_MAGIC);
  pluv_read_unsigned(); // version
  pluv_read_unsigned(); // stamp

  pluv_tag_nesting nesting;
  pluv_position_t last = pluv_position();
  while (pluv_unsigned_t tag = pluv_read_unsigned()) {
    pluv_unsigned_t length = pluv_read_unsigned();
    pluv_position_t base = pluv_position();
    bool invalid = false;
    unsigned depth = pluv_tag_depth(tag, &invalid);
    nesting.nest(tag, depth);

    if (tag == PLUV_TAG_FUNCTION) {
      if (length != 0) {
        pluv_read_unsigned();
        pluv_read_unsigned();
        pluv_read_unsigned();
        if (pluv_position() - base < length) {
          read_string();
          read_string();
          pluv_read_unsigned();
        }
      }
    } else if (tag == PLUV_TAG_BLOCKS) {
      read_words(length);
    } else if (tag == PLUV_TAG_ARCS) {
      read_words(length);
    } else if (tag == PLUV_TAG_LINES) {
      pluv_read_unsigned();
      for (;;) {
        const pluv_unsigned_t *w = pluv_read_words(1);
        if (w == nullptr)
          break;
        if (*w == 0) {
          const char *s = pluv_read_string();
          if (s == nullptr)
            break;
          keep(s, std::strlen(s));
        }
      }
    } else if (pluv_tag_is_counter(tag)) {
      if (pluv_counter_for_tag(tag) >= PLUV_COUNTERS)
        std::abort();
      for (pluv_unsigned_t i = 0; i < length / 2; ++i) {
        if (pluv_read_words(2) == nullptr)
          break;
      }
    } else if (tag == PLUV_TAG_PROGRAM_SUMMARY || tag == PLUV_TAG_OBJECT_SUMMARY) {
      // The read-only variant ends the program on a damaged histogram;
      // its summaries are skipped here.
      if (!read_only) {
        pluv_summary s;
        pluv_read_summary(&s);
        summaries.push_back(s);
      }
    }
    pluv_sync(base, length);
    // Every record moves the reader forward.
    pluv_position_t now = pluv_position();
    if (now <= last)
      std::abort();
    last = now;
  }
  pluv_close();
  return summaries;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The reader's own messages on damaged summaries would flood the log:
  // they go to the bit bucket. The fuzzer and the sanitizers keep writing
  // their reports to the real standard error.
  if (std::FILE *sink = std::fopen("/dev/null", "w"))
    stderr = sink;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  if (memory_fd < 0) {
    memory_fd = memfd_create("coverage_reader", 0);
    if (memory_fd < 0)
      std::abort();
    memory_path = "/proc/self/fd/" + std::to_string(memory_fd);
  }
  if (ftruncate(memory_fd, 0) != 0 ||
      pwrite(memory_fd, data, size, 0) != static_cast<ssize_t>(size))
    std::abort();

  read_file(true);
  std::vector<pluv_summary> summaries = read_file(false);
  if (summaries.size() > 64)
    summaries.resize(64);

  // Write the summaries back through the writer and read them again.
  std::string bytes;
  pluv_rewrite_into(&bytes);
  pluv_write_unsigned(PLUV_DATA_MAGIC);
  for (const pluv_summary &s : summaries)
    pluv_write_summary(PLUV_TAG_PROGRAM_SUMMARY, &s);
  pluv_write_unsigned(0);
  if (pluv_close() != 0)
    std::abort();
  if (ftruncate(memory_fd, 0) != 0 ||
      pwrite(memory_fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    std::abort();

  if (!pluv_open(memory_path.c_str(), -1))
    std::abort();
  if (pluv_read_unsigned() != PLUV_DATA_MAGIC)
    std::abort();
  for (const pluv_summary &s : summaries) {
    if (pluv_read_unsigned() != PLUV_TAG_PROGRAM_SUMMARY)
      std::abort();
    pluv_read_unsigned();
    pluv_summary back;
    pluv_read_summary(&back);
    if (!same(s, back))
      std::abort();
  }
  if (pluv_read_unsigned() != 0)
    std::abort();
  pluv_close();
  return 0;
}
