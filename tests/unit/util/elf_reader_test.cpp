/*
 * Feeds files to the ELF reader and checks its return value and the messages it reports. The
 * failure tests write made-up headers or altered copies of the running executable to disk, since
 * the reader works on a file descriptor. Each call of read starts with a fresh state and an empty
 * error list, and whole lists are compared, so an extra error fails a test too.
 */
#include "util/backtrace.hpp"
#include "util/elf_reader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct elf_result {
  int ret;
  int found_sym;
  int found_dwarf;
  std::vector<std::string> errors;
};

void on_error(void *data, const char *msg, int) {
  static_cast<std::vector<std::string> *>(data)->push_back(msg);
}

std::string temp_file(const std::string &name, const std::vector<char> &content) {
  std::string path = std::string(ZORV_TEST_BINARY_DIR) + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // out is closed on return, so the content is written before the caller opens the path.
  return path;
}

elf_result read(const std::string &path) {
  elf_result r{};
  backtrace_state *state = backtrace_create_state(nullptr, 0, on_error, &r.errors);
  int fd = backtrace_open(path.c_str(), on_error, &r.errors, nullptr);
  EXPECT_GE(fd, 0);
  fileline fn = elf_nodebug;
  r.ret = elf_add(state, fd, 0, on_error, &r.errors, &fn, &r.found_sym, &r.found_dwarf, 0);
  return r;
}

std::vector<char> own_executable() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// 64 bytes is the size of a 64-bit ELF header. The values 2, 1, 1 would pass the three field
// checks, and each case in HeaderChecks that calls this changes one of them.
std::vector<char> header(unsigned char cls, unsigned char data, unsigned char version) {
  std::vector<char> h(64, 0);
  h[0] = 0x7f;
  h[1] = 'E';
  h[2] = 'L';
  h[3] = 'F';
  h[4] = static_cast<char>(cls);
  h[5] = static_cast<char>(data);
  h[6] = static_cast<char>(version);
  return h;
}

} // namespace

TEST(ElfReader, HeaderChecks) {
  struct {
    std::vector<char> content;
    const char *message;
  } cases[] = {
      {std::vector<char>(64, 'x'), "executable file is not ELF"},
      {header(2, 1, 3), "executable file is unrecognized ELF version"},
      {header(1, 1, 1), "executable file is unexpected ELF class"},
      {header(2, 3, 1), "executable file has unknown endianness"},
      {std::vector<char>(10, 0), "file view lies outside the file"},
  };
  int n = 0;
  for (auto &c : cases) {
    elf_result r = read(temp_file("elf_header_" + std::to_string(n++), c.content));
    EXPECT_EQ(r.ret, 0) << c.message;
    EXPECT_EQ(r.errors, (std::vector<std::string>{c.message}));
  }
}

TEST(ElfReader, OwnExecutableHasSymbols) {
  elf_result r = read("/proc/self/exe");
  EXPECT_EQ(r.ret, 1);
  // found_dwarf is left unchecked, so the test doesn't depend on debug information in the build.
  EXPECT_EQ(r.found_sym, 1);
}

TEST(ElfReader, OffsetsPastTheFileFailCleanly) {
  std::vector<char> exe = own_executable();
  // Ensures that half the file still holds the 64-byte header, so the reader gets as far as the
  // section headers.
  ASSERT_GT(exe.size(), 4096u);
  // Cut before the section headers, which sit at the end of the file.
  std::vector<char> cut(exe.begin(), exe.begin() + static_cast<long>(exe.size() / 2));
  elf_result r = read(temp_file("elf_truncated", cut));
  EXPECT_EQ(r.ret, 0);
  EXPECT_EQ(r.errors, (std::vector<std::string>{"file view lies outside the file"}));

  // A section name table index beyond the section count.
  std::vector<char> bad = exe;
  // The header's last two bytes hold the index, low byte first: 0x7ffe, or 32766. That stays below
  // 0xff00, where ELF's reserved indexes begin.
  bad[62] = static_cast<char>(0xfe);
  bad[63] = static_cast<char>(0x7f);
  r = read(temp_file("elf_bad_shstrndx", bad));
  EXPECT_EQ(r.ret, 0);
  EXPECT_EQ(r.errors, (std::vector<std::string>{"ELF section name table index out of range"}));
}
