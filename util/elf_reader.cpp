/*
 * Reads the section headers of the running program and its loaded modules, and gives the backtrace
 * state what it needs to turn addresses into symbols and source lines. backtrace_initialize reads
 * the executable first, then walks the loaded modules, and both paths go through elf_add. For each
 * file elf_add builds a sorted symbol array, appends it to the list at state->syminfo_data, and
 * hands the debug sections to backtrace_dwarf_add. elf_syminfo later searches that list, module by
 * module. When state->threaded is set, the list and the function pointers are accessed with
 * atomics, so lookups can run while another thread appends.
 */
#include "util/elf_reader.hpp"

#include "util/dwarf_reader.hpp"

#include <cstring>
#include <link.h>

namespace {

constexpr std::size_t Ehdr_Size = 64;
constexpr std::size_t Shdr_Size = 64;
constexpr std::size_t Sym_Size = 24;

constexpr unsigned ELFCLASS64_ = 2;
constexpr unsigned EV_CURRENT_ = 1;
constexpr unsigned ELFDATA2LSB_ = 1;
constexpr unsigned ELFDATA2MSB_ = 2;
constexpr unsigned ET_DYN_ = 3;
constexpr unsigned SHN_XINDEX_ = 0xffff;
constexpr unsigned SHT_SYMTAB_ = 2;
constexpr unsigned SHT_NOBITS_ = 8;
constexpr unsigned SHT_DYNSYM_ = 11;
constexpr std::uint64_t SHF_COMPRESSED_ = 0x800;
constexpr unsigned STT_OBJECT_ = 1;
constexpr unsigned STT_FUNC_ = 2;

// Fixed-size fields in the file's own byte order.
struct elf_bytes {
  bool big;
  // Assembles n bytes into an integer without needing p to be aligned. The bytes 12 34 (hex) give
  // 0x1234 when big is set and 0x3412 otherwise. n must not exceed 8, the width of the result.
  std::uint64_t get(const unsigned char *p, int n) const {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
      v = big ? (v << 8) | p[i] : v | (static_cast<std::uint64_t>(p[i]) << (8 * i));
    return v;
  }
  std::uint16_t u16(const unsigned char *p) const { return static_cast<std::uint16_t>(get(p, 2)); }
  std::uint32_t u32(const unsigned char *p) const { return static_cast<std::uint32_t>(get(p, 4)); }
  std::uint64_t u64(const unsigned char *p) const { return get(p, 8); }
};

struct shdr {
  std::uint32_t sh_name;
  std::uint32_t sh_type;
  std::uint64_t sh_flags;
  std::uint64_t sh_offset;
  std::uint64_t sh_size;
  std::uint32_t sh_link;
};

// Picks the needed fields out of a 64-byte section header at their ELF64 offsets. The address
// field at 16 is skipped, which is why the offsets jump from 8 to 24.
shdr read_shdr(const elf_bytes &e, const unsigned char *p) {
  shdr s;
  s.sh_name = e.u32(p);
  s.sh_type = e.u32(p + 4);
  s.sh_flags = e.u64(p + 8);
  s.sh_offset = e.u64(p + 24);
  s.sh_size = e.u64(p + 32);
  s.sh_link = e.u32(p + 40);
  return s;
}

// Orders by address with comparisons instead of a subtraction, since a 64-bit difference would not
// fit the int result.
int symbol_compare(const void *a, const void *b) {
  auto *x = static_cast<const elf_symbol *>(a);
  auto *y = static_cast<const elf_symbol *>(b);
  if (x->address < y->address)
    return -1;
  if (x->address > y->address)
    return 1;
  return 0;
}

// Appends a filled-in node at the tail. The node must be complete before the call, because a
// concurrent lookup may read it as soon as it is linked.
void add_syminfo_data(backtrace_state *state, elf_syminfo_data *edata) {
  if (!state->threaded) {
    // Treating the head slot and every next field alike as a pointer to a node pointer means an
    // empty list needs no special case.
    auto **pp = reinterpret_cast<elf_syminfo_data **>(&state->syminfo_data);
    while (*pp != nullptr)
      pp = &(*pp)->next;
    *pp = edata;
    return;
  }
  for (;;) {
    auto **pp = reinterpret_cast<elf_syminfo_data **>(&state->syminfo_data);
    for (;;) {
      elf_syminfo_data *p = __atomic_load_n(pp, __ATOMIC_ACQUIRE);
      if (p == nullptr)
        break;
      pp = &p->next;
    }
    elf_syminfo_data *expected = nullptr;
    // The swap succeeds only if the tail slot is still null. If another thread appended first, the
    // outer loop walks the list again to find the new tail. The release order pairs with the
    // acquire loads in elf_syminfo, so a reader that sees the node also sees its contents.
    if (__atomic_compare_exchange_n(pp, &expected, edata, false, __ATOMIC_RELEASE, __ATOMIC_RELAXED))
      return;
  }
}

// The module walk record.
struct phdr_data {
  backtrace_state *state;
  backtrace_error_callback error_callback;
  void *data;
  fileline *fileline_fn;
  int *found_sym;
  int *found_dwarf;
  // Open descriptor of an executable that elf_add declined with -1, or -1 when there is none or it
  // has been used up.
  int exe_descriptor;
};

// Runs once per loaded object. It returns 0 on every path because any other value would end the
// walk, so a module that cannot be read does not keep the later ones from being tried.
int phdr_callback(dl_phdr_info *info, std::size_t, void *pdata) {
  auto *pd = static_cast<phdr_data *>(pdata);
  int descriptor;
  // An empty name stands for the main program. It is read here only when backtrace_initialize left
  // its descriptor pending; otherwise it has already been loaded and a second pass would duplicate
  // its symbols.
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') {
    if (pd->exe_descriptor == -1)
      return 0;
    descriptor = pd->exe_descriptor;
    // elf_add takes over the descriptor, so it is cleared here to prevent a second close after the
    // walk.
    pd->exe_descriptor = -1;
  } else {
    if (pd->exe_descriptor != -1) {
      backtrace_close(pd->exe_descriptor, pd->error_callback, pd->data);
      pd->exe_descriptor = -1;
    }
    int does_not_exist = 0;
    descriptor = backtrace_open(info->dlpi_name, pd->error_callback, pd->data, &does_not_exist);
    if (descriptor < 0)
      return 0;
  }
  fileline elf_fileline_fn = nullptr;
  int found_sym = 0, found_dwarf = 0;
  // dlpi_addr is the difference between the addresses in the file and those in memory. The final 0
  // lets elf_add accept ET_DYN files, which shared objects are.
  int ret = elf_add(pd->state, descriptor, info->dlpi_addr, pd->error_callback, pd->data, &elf_fileline_fn,
                    &found_sym, &found_dwarf, 0);
  if (found_sym)
    *pd->found_sym = 1;
  if (ret == 1 && found_dwarf) {
    *pd->found_dwarf = 1;
    *pd->fileline_fn = elf_fileline_fn;
  }
  return 0;
}

} // namespace

void elf_nosyms(backtrace_state *, std::uintptr_t, backtrace_syminfo_callback, backtrace_error_callback error_callback,
                void *data) {
  error_callback(data, "no symbol table in ELF executable", -1);
}

// Besides reporting the absence of debug information, the address of this function serves
// backtrace_initialize as the mark for "nothing better found yet".
int elf_nodebug(backtrace_state *, std::uintptr_t, backtrace_full_callback, backtrace_error_callback error_callback,
                void *data) {
  error_callback(data, "no debug info in ELF executable", -1);
  return 0;
}

// Binary search in each module's array until one symbol covers addr. The callback runs exactly
// once, with a null name and zeros when nothing matches.
void elf_syminfo(backtrace_state *state, std::uintptr_t addr, backtrace_syminfo_callback callback,
                 backtrace_error_callback, void *data) {
  auto *edata = state->threaded
                    ? __atomic_load_n(reinterpret_cast<elf_syminfo_data **>(&state->syminfo_data), __ATOMIC_ACQUIRE)
                    : static_cast<elf_syminfo_data *>(state->syminfo_data);
  for (; edata != nullptr; edata = state->threaded ? __atomic_load_n(&edata->next, __ATOMIC_ACQUIRE) : edata->next) {
    // The candidates are the half-open range [lo, hi). A symbol at 0x1000 of size 0x20 matches
    // 0x101f, while 0x1020 moves the search to the right. A symbol of size 0 can never match.
    std::size_t lo = 0, hi = edata->count;
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      const elf_symbol &s = edata->symbols[mid];
      if (addr < s.address)
        hi = mid;
      else if (addr >= s.address + s.size)
        lo = mid + 1;
      else {
        callback(data, addr, s.name, s.address, s.size);
        return;
      }
    }
  }
  callback(data, addr, nullptr, 0, 0);
}

// Loads one file. Returns 1 when the file was handled, even if it held neither symbols nor debug
// data, so callers must look at the found flags; 0 on failure; and -1 when exe is set and the file
// is ET_DYN. The descriptor is consumed in every case but -1, where it stays open for the caller.
int elf_add(backtrace_state *state, int descriptor, std::uintptr_t base_address,
            backtrace_error_callback error_callback, void *data, fileline *fileline_fn, int *found_sym,
            int *found_dwarf, int exe) {
  backtrace_view ehdr_view{}, shdrs_view{}, names_view{}, symtab_view{}, strtab_view{}, debug_view{};
  bool strtab_view_valid = false, debug_view_valid = false;
  unsigned char ehdr[Ehdr_Size];
  elf_symbol *symbols = nullptr;
  std::size_t symbols_size = 0;

  *found_sym = 0;
  *found_dwarf = 0;

  // Common exit for errors. It acts on the current values of symbols, descriptor and the two valid
  // flags, so each of these must be reset as soon as its resource is handed on or closed.
  auto fail = [&]() {
    if (symbols != nullptr)
      backtrace_free(state, symbols, symbols_size, error_callback, data);
    backtrace_release_view(state, &shdrs_view, error_callback, data);
    backtrace_release_view(state, &names_view, error_callback, data);
    backtrace_release_view(state, &symtab_view, error_callback, data);
    if (strtab_view_valid)
      backtrace_release_view(state, &strtab_view, error_callback, data);
    if (debug_view_valid)
      backtrace_release_view(state, &debug_view, error_callback, data);
    if (descriptor != -1)
      backtrace_close(descriptor, error_callback, data);
    return 0;
  };

  if (!backtrace_get_view(state, descriptor, 0, Ehdr_Size, error_callback, data, &ehdr_view))
    return fail();
  // The header is copied so that its view can be released at once while later steps still read
  // fields from it.
  std::memcpy(ehdr, ehdr_view.data, Ehdr_Size);
  backtrace_release_view(state, &ehdr_view, error_callback, data);

  if (ehdr[0] != 0x7f || ehdr[1] != 'E' || ehdr[2] != 'L' || ehdr[3] != 'F') {
    error_callback(data, "executable file is not ELF", 0);
    return fail();
  }
  if (ehdr[6] != EV_CURRENT_) {
    error_callback(data, "executable file is unrecognized ELF version", 0);
    return fail();
  }
  if (ehdr[4] != ELFCLASS64_) {
    error_callback(data, "executable file is unexpected ELF class", 0);
    return fail();
  }
  if (ehdr[5] != ELFDATA2LSB_ && ehdr[5] != ELFDATA2MSB_) {
    error_callback(data, "executable file has unknown endianness", 0);
    return fail();
  }
  const elf_bytes e{ehdr[5] == ELFDATA2MSB_};

  // The load address of a position-independent executable is not known yet, so symbols built now
  // with base 0 would be wrong. The module walk supplies the address and calls again with exe set
  // to 0.
  if (exe && e.u16(ehdr + 16) == ET_DYN_)
    return -1;

  std::uint64_t shoff = e.u64(ehdr + 40);
  std::uint64_t shnum = e.u16(ehdr + 60);
  std::uint64_t shstrndx = e.u16(ehdr + 62);

  // Counts and indexes too large for the 16-bit header fields are kept in section header 0: the
  // section count in sh_size, the name table index in sh_link.
  if ((shnum == 0 || shstrndx == SHN_XINDEX_) && shoff != 0) {
    backtrace_view first{};
    if (!backtrace_get_view(state, descriptor, static_cast<std::int64_t>(shoff), Shdr_Size, error_callback, data,
                            &first))
      return fail();
    shdr s0 = read_shdr(e, static_cast<const unsigned char *>(first.data));
    if (shnum == 0)
      shnum = s0.sh_size;
    if (shstrndx == SHN_XINDEX_) {
      // With 0x10010 sections, a stored index of 0x10105 is out of range and becomes 0x10005. An
      // index already in range is left alone.
      shstrndx = s0.sh_link;
      // Some linkers write the index 0x100 too high.
      if (shstrndx >= shnum && shstrndx >= 0x10000)
        shstrndx -= 0x100;
    }
    backtrace_release_view(state, &first, error_callback, data);
  }

  if (shnum == 0 || shoff == 0) {
    // No section headers: nothing to read.
    if (!backtrace_close(descriptor, error_callback, data))
      return 0;
    return 1;
  }
  if (shstrndx >= shnum) {
    error_callback(data, "ELF section name table index out of range", 0);
    return fail();
  }
  // Keeps the size multiplication below from wrapping and the file offset within a signed 64-bit
  // value.
  if (shnum - 1 > (UINT64_MAX - 64) / Shdr_Size || shoff > static_cast<std::uint64_t>(INT64_MAX) - Shdr_Size) {
    error_callback(data, "ELF section headers out of range", 0);
    return fail();
  }
  // Header 0 describes no section, so the view starts at header 1. With a single header there is
  // nothing to map, and the zero index test below returns before the view is used.
  if (shnum > 1 && !backtrace_get_view(state, descriptor, static_cast<std::int64_t>(shoff + Shdr_Size),
                                       (shnum - 1) * Shdr_Size, error_callback, data, &shdrs_view))
    return fail();
  auto *shdrs = static_cast<const unsigned char *>(shdrs_view.data);
  // Takes the file's own section index, from 1 to shnum - 1. Index 1 reads at byte 0 of the view
  // and index 3 at byte 128; index 0 would read before it.
  auto section = [&](std::uint64_t index) { return read_shdr(e, shdrs + (index - 1) * Shdr_Size); };

  if (shstrndx == 0) {
    error_callback(data, "ELF section name table index out of range", 0);
    return fail();
  }
  shdr names_shdr = section(shstrndx);
  if (!backtrace_get_view(state, descriptor, static_cast<std::int64_t>(names_shdr.sh_offset), names_shdr.sh_size,
                          error_callback, data, &names_view))
    return fail();
  auto *names = static_cast<const char *>(names_view.data);
  std::uint64_t names_size = names_shdr.sh_size;

  std::uint64_t sections_offset[DEBUG_MAX] = {};
  // A size of 0 marks a section as absent in all the steps below.
  std::uint64_t sections_size[DEBUG_MAX] = {};
  std::uint64_t symtab_shndx = 0, dynsym_shndx = 0;
  for (std::uint64_t i = 1; i < shnum; ++i) {
    shdr s = section(i);
    if (s.sh_type == SHT_SYMTAB_)
      symtab_shndx = i;
    else if (s.sh_type == SHT_DYNSYM_)
      dynsym_shndx = i;
    if (s.sh_name >= names_size) {
      error_callback(data, "ELF section name out of range", 0);
      return fail();
    }
    const char *name = names + s.sh_name;
    std::size_t room = static_cast<std::size_t>(names_size - s.sh_name);
    for (int j = 0; j < DEBUG_MAX; ++j) {
      std::size_t len = std::strlen(debug_section_names[j]);
      // Comparing len + 1 bytes includes the terminator, so a longer name with the same beginning
      // does not match. Requiring len < room keeps that comparison inside the name table.
      if (len < room && std::memcmp(name, debug_section_names[j], len + 1) == 0) {
        // Compressed contents cannot be read as they stand, and a NOBITS section has no bytes in
        // the file; both are left as absent.
        if ((s.sh_flags & SHF_COMPRESSED_) == 0 && s.sh_type != SHT_NOBITS_) {
          sections_offset[j] = s.sh_offset;
          sections_size[j] = s.sh_size;
        }
        break;
      }
    }
  }

  // The full symbol table is preferred; the dynamic one is a fallback, as it normally lists just
  // the symbols needed for linking at run time.
  std::uint64_t sym_shndx = symtab_shndx != 0 ? symtab_shndx : dynsym_shndx;
  if (sym_shndx != 0) {
    shdr symtab = section(sym_shndx);
    if (symtab.sh_link == 0 || symtab.sh_link >= shnum) {
      error_callback(data, "ELF symbol table strtab link out of range", 0);
      return fail();
    }
    shdr strtab = section(symtab.sh_link);
    if (!backtrace_get_view(state, descriptor, static_cast<std::int64_t>(symtab.sh_offset), symtab.sh_size,
                            error_callback, data, &symtab_view))
      return fail();
    if (!backtrace_get_view(state, descriptor, static_cast<std::int64_t>(strtab.sh_offset), strtab.sh_size,
                            error_callback, data, &strtab_view))
      return fail();
    strtab_view_valid = true;
    auto *syms = static_cast<const unsigned char *>(symtab_view.data);
    auto *strings = static_cast<const char *>(strtab_view.data);
    std::uint64_t sym_count = symtab.sh_size / Sym_Size;
    // First pass counts the entries so that the array can be allocated in one piece. Its filter,
    // functions and objects whose section index is not 0 (undefined), must stay identical to that
    // of the second pass, or the array could overflow.
    std::size_t wanted = 0;
    for (std::uint64_t i = 0; i < sym_count; ++i) {
      const unsigned char *p = syms + i * Sym_Size;
      unsigned type = p[4] & 0xf;
      if ((type == STT_OBJECT_ || type == STT_FUNC_) && e.u16(p + 6) != 0)
        ++wanted;
    }
    if (wanted > 0) {
      symbols_size = wanted * sizeof(elf_symbol);
      symbols = static_cast<elf_symbol *>(backtrace_alloc(state, symbols_size, error_callback, data));
      if (symbols == nullptr)
        return fail();
      std::size_t n = 0;
      for (std::uint64_t i = 0; i < sym_count; ++i) {
        const unsigned char *p = syms + i * Sym_Size;
        unsigned type = p[4] & 0xf;
        if (!((type == STT_OBJECT_ || type == STT_FUNC_) && e.u16(p + 6) != 0))
          continue;
        std::uint32_t st_name = e.u32(p);
        // The name must end inside the string table.
        if (st_name >= strtab.sh_size ||
            std::memchr(strings + st_name, '\0', static_cast<std::size_t>(strtab.sh_size - st_name)) == nullptr) {
          error_callback(data, "symbol string index out of range", 0);
          return fail();
        }
        symbols[n].name = strings + st_name;
        // Addresses are stored as they are in memory, so a lookup compares them with a program
        // counter directly. A value of 0x1234 in a module loaded at 0x7f0000000000 becomes
        // 0x7f0000001234.
        symbols[n].address = e.u64(p + 8) + base_address;
        symbols[n].size = e.u64(p + 16);
        ++n;
      }
      // elf_syminfo relies on this order for its binary search.
      backtrace_qsort(symbols, n, sizeof(elf_symbol), symbol_compare);
      auto *sdata = static_cast<elf_syminfo_data *>(backtrace_alloc(state, sizeof(elf_syminfo_data), error_callback, data));
      if (sdata == nullptr)
        return fail();
      sdata->next = nullptr;
      sdata->symbols = symbols;
      sdata->count = n;
      symbols = nullptr; // owned by the list now
      strtab_view_valid = false;  // stays mapped for the names
      add_syminfo_data(state, sdata);
      *found_sym = 1;
    }
    // The addresses and sizes have been copied out, so this view can go. The string table differs:
    // the stored names point into it.
    backtrace_release_view(state, &symtab_view, error_callback, data);
  }

  backtrace_release_view(state, &shdrs_view, error_callback, data);
  backtrace_release_view(state, &names_view, error_callback, data);
  // Still set only when the table had no wanted symbols, so no name refers to the strings.
  if (strtab_view_valid) {
    backtrace_release_view(state, &strtab_view, error_callback, data);
    strtab_view_valid = false;
  }

  // One view is made to span all the debug sections, including whatever lies between them.
  // Sections at 1000 (size 200) and 1500 (size 100) give a view of 600 bytes from offset 1000,
  // with data starting at 0 and 500.
  std::uint64_t min_offset = 0, max_offset = 0;
  bool any = false;
  for (int i = 0; i < DEBUG_MAX; ++i) {
    if (sections_size[i] == 0)
      continue;
    if (sections_offset[i] > UINT64_MAX - sections_size[i]) {
      error_callback(data, "ELF debug section out of range", 0);
      return fail();
    }
    std::uint64_t end = sections_offset[i] + sections_size[i];
    if (!any || sections_offset[i] < min_offset)
      min_offset = sections_offset[i];
    if (!any || end > max_offset)
      max_offset = end;
    any = true;
  }
  // No usable debug section is not an error: symbols found above remain in use and *found_dwarf
  // stays 0.
  if (!any) {
    int ok = backtrace_close(descriptor, error_callback, data);
    descriptor = -1;
    return ok ? 1 : 0;
  }
  if (min_offset > static_cast<std::uint64_t>(INT64_MAX)) {
    error_callback(data, "ELF debug section out of range", 0);
    return fail();
  }
  if (!backtrace_get_view(state, descriptor, static_cast<std::int64_t>(min_offset), max_offset - min_offset,
                          error_callback, data, &debug_view))
    return fail();
  debug_view_valid = true;
  // The mapped data is all that is needed from here on. The descriptor is set to -1 on both
  // outcomes so that fail does not close it again.
  if (!backtrace_close(descriptor, error_callback, data)) {
    descriptor = -1;
    return fail();
  }
  descriptor = -1;

  const unsigned char *sec_data[DEBUG_MAX] = {};
  // Absent sections keep a null pointer together with their size of 0.
  for (int i = 0; i < DEBUG_MAX; ++i)
    if (sections_size[i] != 0)
      sec_data[i] = static_cast<const unsigned char *>(debug_view.data) + (sections_offset[i] - min_offset);

  if (!backtrace_dwarf_add(state, base_address, sec_data[DEBUG_INFO], sections_size[DEBUG_INFO], sec_data[DEBUG_LINE],
                           sections_size[DEBUG_LINE], sec_data[DEBUG_ABBREV], sections_size[DEBUG_ABBREV],
                           sec_data[DEBUG_RANGES], sections_size[DEBUG_RANGES], sec_data[DEBUG_STR],
                           sections_size[DEBUG_STR], ehdr[5] == ELFDATA2MSB_, error_callback, data, fileline_fn))
    return fail();
  *found_dwarf = 1;
  // The debug view is deliberately not released on success, because the DWARF reader goes back to
  // the section data when a program counter first falls into a unit.
  return 1;
}

// Entry point: fills the symbol list, installs the symbol lookup in the state and passes the file
// and line lookup back through *fileline_fn. It returns 0 only when the executable itself cannot
// be loaded; missing symbols or debug data instead select the functions that report their absence.
int backtrace_initialize(backtrace_state *state, int descriptor, backtrace_error_callback error_callback, void *data,
                         fileline *fileline_fn) {
  int found_sym = 0, found_dwarf = 0;
  fileline elf_fileline_fn = elf_nodebug;
  int ret = elf_add(state, descriptor, 0, error_callback, data, &elf_fileline_fn, &found_sym, &found_dwarf, 1);
  if (ret == 0)
    return 0;

  phdr_data pd;
  pd.state = state;
  pd.error_callback = error_callback;
  pd.data = data;
  pd.fileline_fn = &elf_fileline_fn;
  int module_sym = 0, module_dwarf = 0;
  pd.found_sym = &module_sym;
  pd.found_dwarf = &module_dwarf;
  // A result of -1 means elf_add left the descriptor open, so it goes to the walk. After a result
  // of 1 it is already closed, and -1 makes the walk skip the main program.
  pd.exe_descriptor = ret < 0 ? descriptor : -1;
  dl_iterate_phdr(phdr_callback, &pd);
  // Reached with an open descriptor when the walk met no entry that used or closed it.
  if (pd.exe_descriptor != -1)
    backtrace_close(pd.exe_descriptor, error_callback, data);
  found_sym = found_sym || module_sym;
  found_dwarf = found_dwarf || module_dwarf;

  // elf_syminfo replaces whatever is installed, but elf_nosyms goes in only where nothing is set,
  // so a call that finds no symbols cannot displace a working lookup. The threaded branch gets the
  // same effect from a compare-and-swap against null.
  if (!state->threaded) {
    if (found_sym)
      state->syminfo_fn = elf_syminfo;
    else if (state->syminfo_fn == nullptr)
      state->syminfo_fn = elf_nosyms;
  } else {
    if (found_sym)
      __atomic_store_n(&state->syminfo_fn, static_cast<syminfo>(elf_syminfo), __ATOMIC_RELEASE);
    else {
      syminfo expected = nullptr;
      __atomic_compare_exchange_n(&state->syminfo_fn, &expected, static_cast<syminfo>(elf_nosyms), false, __ATOMIC_RELEASE,
                                  __ATOMIC_RELAXED);
    }
  }

  // A lookup already installed in the state is kept, unless it is the elf_nodebug placeholder,
  // which this call's result may replace.
  fileline current =
      state->threaded ? __atomic_load_n(&state->fileline_fn, __ATOMIC_ACQUIRE) : state->fileline_fn;
  if (current == nullptr || current == elf_nodebug)
    *fileline_fn = elf_fileline_fn;
  else
    *fileline_fn = current;
  return 1;
}
