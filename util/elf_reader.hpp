#pragma once
// Reader of the running executable and the shared objects loaded with it,
// as 64-bit ELF files: an address-sorted symbol table per module for
// address-to-symbol queries, and the DWARF sections handed to the
// debug-information reader.

#include "util/backtrace.hpp"

// A symbol of a module; the name points into the mapped string table.
struct elf_symbol {
  const char *name;
  std::uintptr_t address;
  std::size_t size;
};

// The symbol table of one module; the state's syminfo_data heads a list
// of these in the order the modules were read.
struct elf_syminfo_data {
  elf_syminfo_data *next;
  elf_symbol *symbols;
  std::size_t count;
};

// Reads the executable open on descriptor and every loaded module, sets the
// state's symbol function and stores the file/line function; 1, or 0 when
// the executable could not be read.
int backtrace_initialize(backtrace_state *state, int descriptor, backtrace_error_callback error_callback, void *data,
                         fileline *fileline_fn);

// Reads one ELF file (the descriptor is closed unless the result is -1): 1
// read, 0 failed, -1 when exe is set and the file is a position-independent
// executable that must be read through the module walk instead.
int elf_add(backtrace_state *state, int descriptor, std::uintptr_t base_address,
            backtrace_error_callback error_callback, void *data, fileline *fileline_fn, int *found_sym,
            int *found_dwarf, int exe);

void elf_syminfo(backtrace_state *state, std::uintptr_t addr, backtrace_syminfo_callback callback,
                 backtrace_error_callback error_callback, void *data);
void elf_nosyms(backtrace_state *state, std::uintptr_t addr, backtrace_syminfo_callback callback,
                backtrace_error_callback error_callback, void *data);
int elf_nodebug(backtrace_state *state, std::uintptr_t pc, backtrace_full_callback callback,
                backtrace_error_callback error_callback, void *data);
