// Reads arbitrary bytes as debug sections, or as a whole ELF file, and looks
// program counters up in what was read. Input: a mode byte; in mode 0 five
// little-endian 32-bit section sizes (.debug_info, .debug_line,
// .debug_abbrev, .debug_ranges, .debug_str) followed by the sections; in
// mode 1 the ELF file itself.

#include "util/backtrace.hpp"
#include "util/dwarf_reader.hpp"
#include "util/elf_reader.hpp"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void on_error(void *, const char *, int) {}

int on_frame(void *, std::uintptr_t, const char *file, int, const char *function) {
  // Touch the texts: they must be terminated inside readable memory.
  volatile std::size_t n = 0;
  if (file != nullptr)
    n = n + std::strlen(file);
  if (function != nullptr)
    n = n + std::strlen(function);
  return 0;
}

backtrace_state *shared_state() {
  static backtrace_state *state = backtrace_create_state(nullptr, 0, on_error, nullptr);
  return state;
}

const std::uintptr_t probes[] = {0, 1, 0x10, 0x400, 0x1000, 0x1004, 0x1010, 0x1025, 0x2000, 0x401000, 0x401100};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  backtrace_state *state = shared_state();
  // Each input starts from an empty module list; what the readers keep
  // for earlier inputs stays unreachable in the library's own pages.
  state->fileline_data = nullptr;
  state->syminfo_data = nullptr;
  std::uint8_t mode = data[0] & 1;
  ++data;
  --size;

  if (mode == 0) {
    std::size_t sizes[DEBUG_MAX];
    std::size_t at = 4 * DEBUG_MAX;
    if (size < at)
      return 0;
    std::vector<std::uint8_t> copy(data + at, data + size);
    const std::uint8_t *sec[DEBUG_MAX];
    std::size_t pos = 0;
    for (int i = 0; i < DEBUG_MAX; ++i) {
      std::uint32_t n;
      std::memcpy(&n, data + 4 * i, 4);
      sizes[i] = n > copy.size() - pos ? copy.size() - pos : n;
      sec[i] = copy.data() + pos;
      pos += sizes[i];
    }
    fileline fn = nullptr;
    if (backtrace_dwarf_add(state, 0, sec[DEBUG_INFO], sizes[DEBUG_INFO], sec[DEBUG_LINE], sizes[DEBUG_LINE],
                            sec[DEBUG_ABBREV], sizes[DEBUG_ABBREV], sec[DEBUG_RANGES], sizes[DEBUG_RANGES],
                            sec[DEBUG_STR], sizes[DEBUG_STR], 0, on_error, nullptr, &fn)) {
      for (std::uintptr_t pc : probes)
        dwarf_fileline(state, pc, on_frame, on_error, nullptr);
    }
    return 0;
  }

  int fd = memfd_create("elf", MFD_CLOEXEC);
  if (fd < 0)
    return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  fileline fn = elf_nodebug;
  int found_sym = 0, found_dwarf = 0;
  int ret = elf_add(state, fd, 0, on_error, nullptr, &fn, &found_sym, &found_dwarf, 0);
  if (ret < 0)
    close(fd);
  if (ret == 1 && found_dwarf)
    for (std::uintptr_t pc : probes)
      fn(state, pc, on_frame, on_error, nullptr);
  if (ret == 1 && found_sym)
    for (std::uintptr_t pc : probes)
      elf_syminfo(state, pc, [](void *, std::uintptr_t, const char *, std::uintptr_t, std::uintptr_t) {}, on_error,
                  nullptr);
  return 0;
}
