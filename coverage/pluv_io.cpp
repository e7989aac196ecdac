#include "coverage/pluv_io.hpp"

#include "diag/diagnostic.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "util/xmalloc.hpp"

#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const counter_names[PLUV_COUNTERS] = {
    "arcs", "interval", "pow2", "single", "indirect_call",
    "average", "ior", "time_profiler", "indirect_call_topn",
};

pluv_var_t pluv_var;

namespace {

// The count file open by the read-write variant: created when missing and
// locked by the output routine, read from its contents under the lock, and
// rewritten in place through it. Never destroyed: a program that exits
// with it open leaves it to the output routine's own exit handling, which
// outlives any order of destruction.
Os::Output_File &shared_output = *new Os::Output_File;
// What pluv_rewrite collects for it, and whether it was rewritten.
std::string shared_words;
bool shared_rewritten = false;
// Whether the open created it, and its name.
bool shared_made = false;
std::string shared_name;

// The growable buffer never holds more than this many words, so that its
// 32-bit indexes and its byte size stay exact.
constexpr std::size_t Max_Buffer_Words = 0x3FFFFFFF;

pluv_unsigned_t from_file(pluv_unsigned_t value)
{
  if (pluv_var.endian)
    value = __builtin_bswap32(value);
  return value;
}

// Waits for a whole-file lock, again while a signal interrupts the wait;
// any other failure leaves the file unlocked.
void lock_whole_file(int fd, short type)
{
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  while (fcntl(fd, F_SETLKW, &lock) == -1 && errno == EINTR)
    continue;
}

void reset_state(std::FILE *file, bool read_only)
{
  pluv_var.file = file;
  pluv_var.start = 0;
  pluv_var.offset = 0;
  pluv_var.length = 0;
  pluv_var.overread = UINT32_MAX;
  pluv_var.error = 0;
  pluv_var.cause = 0;
  pluv_var.mode = 1;
  pluv_var.ended = false;
  pluv_var.sink = nullptr;
  pluv_var.read_only = read_only;
  pluv_var.endian = 0;
  bool growable = pluv_var.buffer != nullptr && pluv_var.buffer != pluv_var.fixed_buffer;
  if (read_only && !growable) {
    pluv_var.buffer = nullptr;
    pluv_var.alloc = 0;
  } else if (!read_only) {
    if (growable)
      std::free(pluv_var.buffer);
    pluv_var.buffer = pluv_var.fixed_buffer;
    pluv_var.alloc = 0;
  }
}

// Words of the file not yet read from the stream, when the stream is a
// regular file; SIZE_MAX when that cannot be told.
std::size_t words_left_in_stream()
{
  struct stat st;
  int fd = fileno(pluv_var.file);
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return SIZE_MAX;
  off_t here = ftello(pluv_var.file);
  if (here < 0 || st.st_size < here)
    return 0;
  return static_cast<std::size_t>((st.st_size - here) / 4);
}

std::size_t read_into(pluv_unsigned_t *to, std::size_t words)
{
  return std::fread(to, 1, words * 4, pluv_var.file) / 4;
}

// A request that the file cannot satisfy: the buffer is dropped.
const pluv_unsigned_t *short_read(std::size_t wanted)
{
  pluv_var.ended = true;
  if (wanted > pluv_var.length)
    pluv_var.overread += static_cast<pluv_unsigned_t>(wanted - pluv_var.length);
  pluv_var.length = 0;
  return nullptr;
}

// Refills the growable buffer so that it holds at least n unread words;
// kept words are already at its front.
bool fill_growable(std::size_t n)
{
  std::size_t kept = pluv_var.length;
  std::size_t wanted = kept + n;
  if (wanted > Max_Buffer_Words)
    return false;
  std::size_t left = words_left_in_stream();
  if (left != SIZE_MAX) {
    // A regular file: never allocate for words it does not have. Reading
    // it to its end keeps the stream where a full read would leave it.
    if (kept + left < wanted) {
      std::fseek(pluv_var.file, 0, SEEK_END);
      return false;
    }
    if (pluv_var.alloc < wanted) {
      std::size_t base = pluv_var.alloc != 0 ? pluv_var.alloc : PLUV_BLOCK_SIZE;
      std::size_t size = 2 * (base + kept + n);
      if (size > Max_Buffer_Words)
        size = wanted;
      pluv_var.buffer = static_cast<pluv_unsigned_t *>(xrealloc(pluv_var.buffer, size * 4));
      pluv_var.alloc = size;
    }
    pluv_var.length += static_cast<pluv_unsigned_t>(
        read_into(pluv_var.buffer + kept, pluv_var.alloc - kept));
    return pluv_var.length >= wanted;
  }
  // A pipe or device: its size is unknown, so the buffer grows only as
  // words actually arrive.
  while (pluv_var.length < wanted) {
    if (pluv_var.length == pluv_var.alloc) {
      std::size_t size = pluv_var.alloc != 0 ? 2 * pluv_var.alloc : 2 * PLUV_BLOCK_SIZE;
      if (size > Max_Buffer_Words)
        size = Max_Buffer_Words;
      if (size <= pluv_var.alloc)
        return false;
      pluv_var.buffer = static_cast<pluv_unsigned_t *>(xrealloc(pluv_var.buffer, size * 4));
      pluv_var.alloc = size;
    }
    std::size_t got = read_into(pluv_var.buffer + pluv_var.length, pluv_var.alloc - pluv_var.length);
    if (got == 0)
      break;
    pluv_var.length += static_cast<pluv_unsigned_t>(got);
  }
  return pluv_var.length >= wanted;
}

// Writing into memory: the bytes of the open file from `from` up to `to`
// (its end when to is SIZE_MAX) are appended to the sink; the words an
// in-place write would leave as a hole read as zeros.
void copy_from_source(std::size_t from, std::size_t to)
{
  std::string &sink = *pluv_var.sink;
  if (pluv_var.file != nullptr && fseeko(pluv_var.file, static_cast<off_t>(from), SEEK_SET) == 0) {
    char chunk[4 * PLUV_BLOCK_SIZE];
    while (from < to) {
      std::size_t want = to - from < sizeof chunk ? to - from : sizeof chunk;
      std::size_t got = std::fread(chunk, 1, want, pluv_var.file);
      if (got == 0) {
        if (std::ferror(pluv_var.file) && pluv_var.error == 0) {
          pluv_var.error = 1;
          pluv_var.cause = errno != 0 ? errno : EIO;
        }
        break;
      }
      sink.append(chunk, got);
      from += got;
    }
  }
  if (to != SIZE_MAX && sink.size() < to)
    sink.resize(to, '\0');
}

// Writing into memory: n words at the current position.
void write_to_sink(const pluv_unsigned_t *words, pluv_unsigned_t n)
{
  std::string &sink = *pluv_var.sink;
  std::size_t at = static_cast<std::size_t>(pluv_var.start) * 4;
  if (sink.size() < at)
    copy_from_source(sink.size(), at);
  std::size_t bytes = std::size_t{n} * 4;
  if (sink.size() < at + bytes)
    sink.resize(at + bytes);
  std::memcpy(&sink[at], words, bytes);
}

} // namespace

unsigned pluv_tag_depth(pluv_unsigned_t tag, bool *invalid)
{
  unsigned depth = 4;
  bool bad = false;
  for (pluv_unsigned_t m = pluv_tag_mask(tag) >> 1; m != 0; m >>= 8) {
    if ((m & 0xFF) != 0xFF) {
      bad = true;
      break;
    }
    --depth;
  }
  if (invalid != nullptr)
    *invalid = bad;
  return depth;
}

bool pluv_tag_nesting::nest(pluv_unsigned_t tag, unsigned tag_depth)
{
  bool ok = true;
  if (tag_depth < 1 || tag_depth > 4)
    tag_depth = 4;
  if (depth != 0 && tag_depth > depth && !pluv_tag_is_subtag(tags[depth - 1], tag))
    ok = false;
  depth = tag_depth;
  tags[tag_depth - 1] = tag;
  return ok;
}

unsigned pluv_histo_index(pluv_type value)
{
  std::uint64_t v = static_cast<std::uint64_t>(value);
  if (v == 0)
    return 0;
  unsigned r = 63 - static_cast<unsigned>(std::countl_zero(v));
  if (r < 2)
    return static_cast<unsigned>(v);
  return (r - 1) * 4 + static_cast<unsigned>((v >> (r - 2)) & 3);
}

pluv_unsigned_t pluv_crc32_unsigned(pluv_unsigned_t crc, pluv_unsigned_t value)
{
  for (int i = 0; i < 32; ++i) {
    bool feedback = ((crc ^ value) & 0x80000000u) != 0;
    crc <<= 1;
    if (feedback)
      crc ^= 0x04C11DB7u;
    value <<= 1;
  }
  return crc;
}

int pluv_open(const char *name) { return pluv_open(name, 0); }

namespace {

// The read-write variant: the output routine creates the file when missing
// and waits for its lock; the contents it read under the lock are what is
// read here.
int open_shared(const char *name)
{
  // A FIFO or a device would block or misbehave: only a regular file is a
  // count file to rewrite.
  struct stat st;
  bool existed = true;
  if (stat(name, &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return 0;
    }
  } else {
    existed = errno != ENOENT;
  }
  if (!shared_output.Open_Shared(name, 0666))
    return 0;
  if (shared_output.How() != Os::Output_File::Road::Shared) {
    shared_output.Abandon();
    errno = EINVAL;
    return 0;
  }
  const std::string &old = shared_output.Old_Contents();
  std::FILE *file = fmemopen(const_cast<char *>(old.data()), old.size(), "rb");
  if (file == nullptr) {
    int saved = errno;
    shared_output.Abandon();
    errno = saved;
    return 0;
  }
  reset_state(file, false);
  shared_rewritten = false;
  // Another writer may have made it first: then it holds their counts.
  shared_made = !existed && old.empty();
  shared_name = name;
  return 1;
}

} // namespace

int pluv_open(const char *name, int mode)
{
  bool read_only = mode > 0;
  if (read_only)
    ruz_assert(pluv_var.file == nullptr);
  if (mode == 0)
    return open_shared(name);
  // An existing file only. The read-only variant reads whatever it is
  // given, pipes included; for the other, anything but a regular file (a
  // FIFO or a device met in a profile tree) is refused unopened.
  struct stat st;
  if (!read_only && stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return 0;
  }
  int fd;
  // A writer that replaces the file renames a new one over its name while
  // this process waits for the old one's lock: once the lock is held, a
  // name that has come to name another file is opened again.
  for (int attempt = 0;; ++attempt) {
    fd = read_only ? Os::Open_Read(name) : Os::Open_Read_Write(name);
    if (fd < 0)
      return 0;
    if (!read_only && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      Os::Close(fd);
      errno = EINVAL;
      return 0;
    }
    lock_whole_file(fd, read_only ? F_RDLCK : F_WRLCK);
    if (read_only || attempt == 100)
      break;
    struct stat held, named;
    if (fstat(fd, &held) != 0)
      break;
    if (stat(name, &named) != 0) {
      int saved = errno;
      Os::Close(fd);
      errno = saved;
      return 0;
    }
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      break;
    Os::Close(fd);
  }
  std::FILE *file = fdopen(fd, "rb");
  if (file == nullptr) {
    int saved = errno;
    Os::Close(fd);
    errno = saved;
    return 0;
  }
  std::setbuf(file, nullptr);
  reset_state(file, read_only);
  return 1;
}

int pluv_open_bytes(const std::string &bytes)
{
  std::FILE *file = fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "rb");
  if (file == nullptr)
    return 0;
  reset_state(file, false);
  return 1;
}

int pluv_close()
{
  if (pluv_var.sink != nullptr)
    pluv_end_rewrite();
  if (pluv_var.file != nullptr) {
    std::fclose(pluv_var.file);
    pluv_var.file = nullptr;
    pluv_var.length = 0;
  }
  if (shared_output.Is_Open()) {
    if (shared_rewritten && pluv_var.error == 0) {
      // The whole file becomes the words written; its old bytes come back
      // if any of that fails.
      shared_output.Keep_Old_Up_To(0);
      if (!shared_output.Write(shared_words) || !shared_output.Commit()) {
        pluv_var.error = 1;
        pluv_var.cause = shared_output.Error();
      } else if (shared_made && pluv_made_file_hook != nullptr) {
        pluv_made_file_hook(shared_name.c_str());
      }
    }
    shared_output.Abandon();
    shared_rewritten = false;
    std::string().swap(shared_words);
  }
  if (pluv_var.read_only && pluv_var.buffer != pluv_var.fixed_buffer) {
    std::free(pluv_var.buffer);
    pluv_var.buffer = nullptr;
    pluv_var.alloc = 0;
  }
  pluv_var.mode = 0;
  return pluv_var.error;
}

int pluv_magic(pluv_unsigned_t magic, pluv_unsigned_t expected)
{
  if (magic == expected)
    return 1;
  if (magic == __builtin_bswap32(expected)) {
    pluv_var.endian = 1;
    return -1;
  }
  return 0;
}

const pluv_unsigned_t *pluv_read_words(pluv_unsigned_t n)
{
  if (pluv_var.mode <= 0 || pluv_var.file == nullptr)
    return nullptr;
  pluv_unsigned_t excess = pluv_var.length - pluv_var.offset;
  if (excess < n) {
    pluv_var.start += pluv_var.offset;
    if (excess != 0)
      std::memmove(pluv_var.buffer, pluv_var.buffer + pluv_var.offset, std::size_t{excess} * 4);
    pluv_var.offset = 0;
    pluv_var.length = excess;
    if (pluv_var.read_only) {
      if (!fill_growable(n))
        return short_read(std::size_t{excess} + n);
    } else {
      // Never more than the fixed buffer holds beyond the kept words.
      std::size_t room = PLUV_BLOCK_SIZE + 1 - excess;
      if (room > PLUV_BLOCK_SIZE)
        room = PLUV_BLOCK_SIZE;
      pluv_var.length += static_cast<pluv_unsigned_t>(read_into(pluv_var.buffer + excess, room));
    }
    if (pluv_var.length < n)
      return short_read(n);
  }
  const pluv_unsigned_t *result = pluv_var.buffer + pluv_var.offset;
  pluv_var.offset += n;
  return result;
}

pluv_unsigned_t pluv_read_unsigned()
{
  const pluv_unsigned_t *w = pluv_read_words(1);
  return w != nullptr ? from_file(w[0]) : 0;
}

pluv_type pluv_read_counter()
{
  const pluv_unsigned_t *w = pluv_read_words(2);
  if (w == nullptr)
    return 0;
  std::uint64_t low = from_file(w[0]);
  std::uint64_t high = from_file(w[1]);
  return static_cast<pluv_type>(low | (high << 32));
}

const char *pluv_read_string()
{
  pluv_unsigned_t length = pluv_read_unsigned();
  if (length == 0)
    return nullptr;
  const pluv_unsigned_t *w = pluv_read_words(length);
  if (w == nullptr)
    return nullptr;
  // The words belong to the string alone; a missing terminator is put in
  // place of its last byte.
  char *text = reinterpret_cast<char *>(pluv_var.buffer + (w - pluv_var.buffer));
  text[std::size_t{length} * 4 - 1] = '\0';
  return text;
}

void pluv_read_summary(pluv_summary *summary)
{
  summary->checksum = pluv_read_unsigned();
  pluv_ctr_summary *csum = &summary->ctrs[PLUV_COUNTER_ARCS];
  csum->num = pluv_read_unsigned();
  csum->runs = pluv_read_unsigned();
  csum->sum_all = pluv_read_counter();
  csum->run_max = pluv_read_counter();
  csum->sum_max = pluv_read_counter();
  std::memset(csum->histogram, 0, sizeof csum->histogram);

  pluv_unsigned_t bitvector[PLUV_HISTOGRAM_BITVECTOR_SIZE];
  for (unsigned i = 0; i < PLUV_HISTOGRAM_BITVECTOR_SIZE; ++i)
    bitvector[i] = pluv_read_unsigned();

  for (unsigned w = 0; w < PLUV_HISTOGRAM_BITVECTOR_SIZE; ++w) {
    for (unsigned bit = 0; bit < 32; ++bit) {
      if ((bitvector[w] & (1u << bit)) == 0)
        continue;
      unsigned index = 32 * w + bit;
      pluv_bucket_type discarded;
      pluv_bucket_type *bucket = &discarded;
      if (index < PLUV_HISTOGRAM_SIZE) {
        bucket = &csum->histogram[index];
      } else if (pluv_var.read_only) {
        fatal_error(UNKNOWN_LOCATION, "corrupted profile info: summary histogram index is corrupt");
      } else {
        // No such bucket: its words are read and dropped.
        pluv_error("corrupted profile info: summary histogram index is corrupt");
      }
      bucket->num_counters = pluv_read_unsigned();
      bucket->min_value = pluv_read_counter();
      bucket->cum_value = pluv_read_counter();
    }
  }
}

pluv_position_t pluv_position()
{
  if (pluv_var.read_only)
    ruz_assert(pluv_var.mode > 0);
  return pluv_var.start + pluv_var.offset;
}

int pluv_is_error()
{
  return pluv_var.file != nullptr || pluv_var.sink != nullptr ? pluv_var.error : 1;
}

int pluv_is_eof() { return pluv_var.ended ? 1 : 0; }

void pluv_sync(pluv_position_t base, pluv_unsigned_t length)
{
  if (pluv_var.mode <= 0 || pluv_var.file == nullptr)
    return;
  pluv_position_t target = base + length;
  if (target >= pluv_var.start && target - pluv_var.start <= pluv_var.length) {
    pluv_var.offset = static_cast<pluv_unsigned_t>(target - pluv_var.start);
    return;
  }
  pluv_position_t stream_at = pluv_var.start + pluv_var.length;
  pluv_var.offset = 0;
  pluv_var.length = 0;
  // Positions beyond what a file offset can express read as the end.
  off_t bytes = target <= static_cast<pluv_position_t>(INT64_MAX / 4) ? static_cast<off_t>(target * 4)
                                                                       : INT64_MAX;
  if (fseeko(pluv_var.file, bytes, SEEK_SET) != 0) {
    // A pipe cannot seek: words up to the target are read and dropped.
    pluv_var.start = target;
    pluv_unsigned_t scratch[PLUV_BLOCK_SIZE];
    for (pluv_position_t skip = target > stream_at ? target - stream_at : 0; skip != 0;) {
      std::size_t words = skip < PLUV_BLOCK_SIZE ? static_cast<std::size_t>(skip) : PLUV_BLOCK_SIZE;
      std::size_t got = read_into(scratch, words);
      if (got == 0)
        break;
      skip -= got;
    }
    return;
  }
  off_t here = ftello(pluv_var.file);
  pluv_var.start = here >= 0 ? static_cast<pluv_position_t>(here) / 4 : target;
}

void pluv_rewrite()
{
  ruz_assert(!pluv_var.read_only && pluv_var.file != nullptr && shared_output.Is_Open());
  shared_rewritten = true;
  pluv_rewrite_into(&shared_words);
}

void pluv_rewrite_into(std::string *bytes)
{
  ruz_assert(!pluv_var.read_only || pluv_var.file == nullptr);
  if (pluv_var.file == nullptr)
    reset_state(nullptr, false);
  bytes->clear();
  pluv_var.sink = bytes;
  pluv_var.mode = -1;
  pluv_var.start = 0;
  pluv_var.offset = 0;
}

int pluv_end_rewrite()
{
  if (pluv_var.sink != nullptr) {
    if (pluv_var.mode < 0 && pluv_var.offset != 0)
      pluv_write_block(pluv_var.offset);
    copy_from_source(pluv_var.sink->size(), SIZE_MAX);
    pluv_var.sink = nullptr;
    // The file, if any, was only read.
    pluv_var.mode = pluv_var.file != nullptr ? 1 : 0;
    pluv_var.offset = 0;
    pluv_var.length = 0;
  }
  return pluv_var.error;
}

void pluv_seek(pluv_position_t base)
{
  ruz_assert(pluv_var.mode < 0 && pluv_var.sink != nullptr);
  if (pluv_var.offset != 0)
    pluv_write_block(pluv_var.offset);
  pluv_var.start = base;
}

void pluv_write_block(pluv_unsigned_t n)
{
  ruz_assert(pluv_var.sink != nullptr);
  write_to_sink(pluv_var.buffer, n);
  pluv_var.start += n;
  pluv_var.offset -= n;
}

pluv_unsigned_t *pluv_write_words(pluv_unsigned_t n)
{
  ruz_assert(pluv_var.mode < 0 && !pluv_var.read_only && n <= 2);
  if (pluv_var.offset >= PLUV_BLOCK_SIZE) {
    pluv_write_block(PLUV_BLOCK_SIZE);
    if (pluv_var.offset != 0)
      pluv_var.buffer[0] = pluv_var.buffer[PLUV_BLOCK_SIZE];
  }
  pluv_unsigned_t *room = pluv_var.buffer + pluv_var.offset;
  pluv_var.offset += n;
  return room;
}

void pluv_write_unsigned(pluv_unsigned_t value) { pluv_write_words(1)[0] = value; }

void pluv_write_counter(pluv_type value)
{
  pluv_unsigned_t *w = pluv_write_words(2);
  std::uint64_t v = static_cast<std::uint64_t>(value);
  w[0] = static_cast<pluv_unsigned_t>(v);
  w[1] = static_cast<pluv_unsigned_t>(v >> 32);
}

void pluv_write_tag_length(pluv_unsigned_t tag, pluv_unsigned_t length)
{
  pluv_unsigned_t *w = pluv_write_words(2);
  w[0] = tag;
  w[1] = length;
}

void pluv_write_summary(pluv_unsigned_t tag, const pluv_summary *summary)
{
  const pluv_ctr_summary *csum = &summary->ctrs[PLUV_COUNTER_ARCS];
  pluv_unsigned_t bitvector[PLUV_HISTOGRAM_BITVECTOR_SIZE] = {};
  unsigned present = 0;
  for (unsigned i = 0; i < PLUV_HISTOGRAM_SIZE; ++i)
    if (csum->histogram[i].num_counters != 0) {
      bitvector[i / 32] |= 1u << (i % 32);
      ++present;
    }
  pluv_write_tag_length(tag, pluv_tag_summary_length(present));
  pluv_write_unsigned(summary->checksum);
  pluv_write_unsigned(csum->num);
  pluv_write_unsigned(csum->runs);
  pluv_write_counter(csum->sum_all);
  pluv_write_counter(csum->run_max);
  pluv_write_counter(csum->sum_max);
  for (pluv_unsigned_t word : bitvector)
    pluv_write_unsigned(word);
  for (unsigned i = 0; i < PLUV_HISTOGRAM_SIZE; ++i) {
    const pluv_bucket_type &bucket = csum->histogram[i];
    if (bucket.num_counters == 0)
      continue;
    pluv_write_unsigned(bucket.num_counters);
    pluv_write_counter(bucket.min_value);
    pluv_write_counter(bucket.cum_value);
  }
}

int pluv_error(const char *format, ...)
{
  std::va_list args;
  va_start(args, format);
  int printed = std::vfprintf(stderr, format, args);
  va_end(args);
  return printed;
}
