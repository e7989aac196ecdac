/*
 * Maps a program counter to a file name, line and function name, using DWARF sections that the
 * caller holds in memory. backtrace_dwarf_add scans the units of a module once for their address
 * ranges, sorts these, appends the module to a list kept in the state and hands back
 * dwarf_fileline as the lookup function. A lookup walks that list, finds the unit whose range
 * holds the pc, and decodes the unit's line table and functions on first use, keeping them in the
 * unit for later lookups. Section bytes are read through dwarf_buf, whose bounds checks turn a
 * read past the end into an error report and a zero value. File and function names mostly point
 * straight into the sections, so the section memory must outlive the state's use of it.
 */
#include "util/dwarf_reader.hpp"

#include <cstdio>
#include <cstring>

const char *const debug_section_names[DEBUG_MAX] = {".debug_info", ".debug_line", ".debug_abbrev", ".debug_ranges",
                                                    ".debug_str"};

namespace {

// Nesting of entries, chains of specifications and indirect forms beyond
// these limits are taken as damaged data: the reader must not recurse
// without bound on hostile input.
constexpr int Max_Entry_Depth = 256;
constexpr int Max_Reference_Depth = 16;

// Tags that matter to the two walks over the entries. The address scan takes ranges from compile
// units and subprograms; the function reader makes records for subprograms, entry points and
// inlined subroutines. An entry with another tag is still decoded attribute by attribute, because
// that is how the reader finds where the next entry starts.
enum : unsigned {
  DW_TAG_entry_point = 0x03,
  DW_TAG_compile_unit = 0x11,
  DW_TAG_inlined_subroutine = 0x1d,
  DW_TAG_subprogram = 0x2e,
};

// Attributes whose values are kept. The two linkage name numbers are handled alike, and a linkage
// name replaces a plain name found earlier in the same entry.
enum : unsigned {
  DW_AT_name = 0x03,
  DW_AT_stmt_list = 0x10,
  DW_AT_low_pc = 0x11,
  DW_AT_high_pc = 0x12,
  DW_AT_comp_dir = 0x1b,
  DW_AT_abstract_origin = 0x31,
  DW_AT_specification = 0x47,
  DW_AT_ranges = 0x55,
  DW_AT_call_file = 0x58,
  DW_AT_call_line = 0x59,
  DW_AT_linkage_name = 0x6e,
  DW_AT_MIPS_linkage_name = 0x2007,
};

// A form tells how many bytes an attribute takes, so read_attribute has to know even the forms
// whose values nobody uses. A form missing here stops the reading of the unit, since the position
// of what follows would be unknown.
enum : unsigned {
  DW_FORM_addr = 0x01,
  DW_FORM_block2 = 0x03,
  DW_FORM_block4 = 0x04,
  DW_FORM_data2 = 0x05,
  DW_FORM_data4 = 0x06,
  DW_FORM_data8 = 0x07,
  DW_FORM_string = 0x08,
  DW_FORM_block = 0x09,
  DW_FORM_block1 = 0x0a,
  DW_FORM_data1 = 0x0b,
  DW_FORM_flag = 0x0c,
  DW_FORM_sdata = 0x0d,
  DW_FORM_strp = 0x0e,
  DW_FORM_udata = 0x0f,
  DW_FORM_ref_addr = 0x10,
  DW_FORM_ref1 = 0x11,
  DW_FORM_ref2 = 0x12,
  DW_FORM_ref4 = 0x13,
  DW_FORM_ref8 = 0x14,
  DW_FORM_ref_udata = 0x15,
  DW_FORM_indirect = 0x16,
  DW_FORM_sec_offset = 0x17,
  DW_FORM_exprloc = 0x18,
  DW_FORM_flag_present = 0x19,
  DW_FORM_ref_sig8 = 0x20,
  DW_FORM_GNU_addr_index = 0x1f01,
  DW_FORM_GNU_str_index = 0x1f02,
  DW_FORM_GNU_ref_alt = 0x1f20,
  DW_FORM_GNU_strp_alt = 0x1f21,
};

// Standard opcodes of the line program. They are recognised when below the header's opcode_base; a
// byte at or above it is a special opcode, even if its number is in this list.
enum : unsigned {
  DW_LNS_copy = 1,
  DW_LNS_advance_pc = 2,
  DW_LNS_advance_line = 3,
  DW_LNS_set_file = 4,
  DW_LNS_set_column = 5,
  DW_LNS_negate_stmt = 6,
  DW_LNS_set_basic_block = 7,
  DW_LNS_const_add_pc = 8,
  DW_LNS_fixed_advance_pc = 9,
  DW_LNS_set_prologue_end = 10,
  DW_LNS_set_epilogue_begin = 11,
  DW_LNS_set_isa = 12,
};

// Extended opcodes. In the program they follow a zero byte and a length that counts the opcode
// byte itself.
enum : unsigned {
  DW_LNE_end_sequence = 1,
  DW_LNE_set_address = 2,
  DW_LNE_define_file = 3,
  DW_LNE_set_discriminator = 4,
};

// A read position in one section. Copying the struct is the way to look ahead: the copy moves on
// its own and has its own underflow flag, while the original stays where it was. start remains the
// start of the section even when reading begins in the middle, so that error messages give
// positions within the section.
struct dwarf_buf {
  const char *name;
  const unsigned char *start;
  const unsigned char *buf;
  // Bytes that may still be read from buf. Setting it lower confines the reader to one unit or one
  // header; buf and left must change together, as advance does.
  std::size_t left;
  int is_bigendian;
  backtrace_error_callback error_callback;
  void *data;
  // Set at the first read past the end. It keeps one damaged buffer from causing a flood of
  // messages, and it is what callers test after a run of reads, because the read functions
  // themselves return a plain 0.
  int reported_underflow;
};

struct attr {
  unsigned name;
  unsigned form;
};

// The shape shared by the entries that carry this code: their tag, whether children follow, and
// the attributes in the order in which their values are stored. attrs is an array owned by the
// abbrev and stays null when num_attrs is 0.
struct abbrev {
  std::uint64_t code;
  unsigned tag;
  int has_children;
  std::size_t num_attrs;
  attr *attrs;
};

// Sorted by code once read_abbrevs has succeeded; lookup_abbrev depends on that order.
struct abbrevs {
  std::size_t num_abbrevs;
  abbrev *abbrevs;
};

// Tells which field of attr_val holds the value: sint for SINT, string for STRING, and uint for
// the address, unsigned and reference kinds. Blocks and expressions are skipped over, so for them
// no field is filled.
enum attr_val_encoding {
  ATTR_VAL_ADDRESS,
  ATTR_VAL_UINT,
  ATTR_VAL_SINT,
  ATTR_VAL_STRING,
  // Offset counted from the first byte of the unit, its length field included.
  // read_referenced_name subtracts the header size before using it.
  ATTR_VAL_REF_UNIT,
  ATTR_VAL_REF_INFO,
  ATTR_VAL_REF_SECTION,
  ATTR_VAL_REF_TYPE,
  ATTR_VAL_BLOCK,
  ATTR_VAL_EXPR,
};

struct attr_val {
  attr_val_encoding encoding;
  std::uint64_t uint;
  std::int64_t sint;
  const char *string;
};

// One row of a unit's line table. It covers the addresses from its pc up to the pc of the next
// row, so a row has no end of its own. idx is the position at which the row was added and keeps
// rows with the same pc in program order when sorted.
struct line {
  std::uintptr_t pc;
  const char *filename;
  int lineno;
  int idx;
};

struct function;

// A half-open range: low belongs to it, high does not. A function made of several pieces has
// several of these, pointing to the same function.
struct function_addrs {
  std::uint64_t low;
  std::uint64_t high;
  function *func;
};

// A function, or one inlined call of it. For an inlined call, caller_filename and caller_lineno
// tell where the call was written. function_addrs_ lists the calls inlined directly into this
// function; deeper ones hang from those calls in turn, which gives a tree.
struct function {
  const char *name;
  const char *caller_filename;
  int caller_lineno;
  function_addrs *function_addrs_;
  std::size_t function_addrs_count;
};

// One compilation unit. The address scan fills the fields up to comp_dir and abbrevs_; the tables
// of lines and functions stay empty until a pc inside the unit is looked up.
struct unit {
  const unsigned char *unit_data;
  std::size_t unit_data_len;
  // Size of the unit's header, length field included, which is the distance from the unit's start
  // to unit_data. For 32-bit DWARF that is 4 + 2 + 4 + 1 = 11 bytes, for 64-bit DWARF 12 + 2 + 8 +
  // 1 = 23.
  std::size_t unit_data_offset;
  int version;
  int is_dwarf64;
  int addrsize;
  std::uint64_t lineoff;
  const char *filename;
  const char *comp_dir;
  // Name reported when a pc has no line row. It is worked out at the first such lookup and then
  // kept.
  const char *abs_filename;
  abbrevs abbrevs_;
  // Has three states: null while the table has not been read, Useless_Lines after a read that gave
  // nothing, otherwise the sorted rows followed by a sentinel that lines_count leaves out.
  line *lines;
  std::size_t lines_count;
  function_addrs *function_addrs_;
  std::size_t function_addrs_count;
};

// Marks a unit whose line table was tried and gave no rows. It differs from null so that later
// lookups don't decode the same bad data again, and it must not be dereferenced.
line *const Useless_Lines = reinterpret_cast<line *>(static_cast<std::uintptr_t>(-1));

// A half-open address range of a unit, with the module's base address already added once
// add_unit_addr has stored it. A unit may own several.
struct unit_addrs {
  std::uint64_t low;
  std::uint64_t high;
  unit *u;
};

// The vector keeps its size in bytes; count is the number of rows and has to be raised with each
// successful grow.
struct unit_addrs_vector {
  backtrace_vector vec;
  std::size_t count;
};

struct line_vector {
  backtrace_vector vec;
  std::size_t count;
};

struct function_vector {
  backtrace_vector vec;
  std::size_t count;
};

// Header of a line program. The arrays dirs and filenames belong to it and go with
// free_line_header, but the texts they point to do not: line rows and function records go on using
// them.
struct line_header {
  int version;
  unsigned min_insn_len;
  unsigned max_ops_per_insn;
  int line_base;
  unsigned line_range;
  unsigned opcode_base;
  // Points into the section, not to a copy. Entry i holds the number of operands of standard
  // opcode i + 1.
  const unsigned char *opcode_lengths;
  std::size_t dirs_count;
  const char **dirs;
  std::size_t filenames_count;
  const char **filenames;
};

// One module, linked through next in the order of adding. It holds pointers to the sections, not
// copies. The abbreviation section is absent because read_abbrevs has already turned it into
// arrays of the units.
struct dwarf_data {
  dwarf_data *next;
  std::uintptr_t base_address;
  unit_addrs *addrs;
  std::size_t addrs_count;
  const unsigned char *dwarf_info;
  std::size_t dwarf_info_size;
  const unsigned char *dwarf_line;
  std::size_t dwarf_line_size;
  const unsigned char *dwarf_ranges;
  std::size_t dwarf_ranges_size;
  const unsigned char *dwarf_str;
  std::size_t dwarf_str_size;
  int is_bigendian;
  // Working memory passed from unit to unit while functions are read. It is used when the state
  // isn't threaded; threaded lookups take a local vector instead, since two of them could be
  // reading functions at once.
  function_vector fvec;
};

// ---------------------------------------------------------------- reads

void dwarf_buf_error(dwarf_buf *buf, const char *msg) {
  // The text is cut to fit these 200 bytes. The callback gets 0 as error number, as the trouble
  // lies in the data and not in a system call.
  char b[200];
  std::snprintf(b, sizeof b, "%s in %s at %d", msg, buf->name, static_cast<int>(buf->buf - buf->start));
  buf->error_callback(buf->data, b, 0);
}

// Checks without moving. After the first failure the same buffer fails silently. Callers that have
// found a length to be too large ask for left + 1 bytes, which cannot be met, to get the usual
// underflow report.
bool require(dwarf_buf *buf, std::size_t count) {
  if (buf->left >= count)
    return true;
  if (!buf->reported_underflow) {
    dwarf_buf_error(buf, "DWARF underflow");
    buf->reported_underflow = 1;
  }
  return false;
}

// Moves by count bytes or not at all: on failure both position and left stay as they were.
bool advance(dwarf_buf *buf, std::size_t count) {
  if (!require(buf, count))
    return false;
  buf->buf += count;
  buf->left -= count;
  return true;
}

// Builds the value byte by byte, so neither the alignment of the data nor the byte order of the
// host matters. The bytes 12 34 (hex) give 0x1234 when big-endian and 0x3412 when little-endian. n
// is at most 8, the width of the result. On underflow the result is 0 and nothing is consumed.
std::uint64_t read_fixed(dwarf_buf *buf, int n) {
  const unsigned char *p = buf->buf;
  if (!advance(buf, static_cast<std::size_t>(n)))
    return 0;
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i)
    v = buf->is_bigendian ? (v << 8) | p[i] : v | (static_cast<std::uint64_t>(p[i]) << (8 * i));
  return v;
}

unsigned char read_byte(dwarf_buf *buf) {
  return static_cast<unsigned char>(read_fixed(buf, 1));
}

signed char read_sbyte(dwarf_buf *buf) {
  return static_cast<signed char>(read_byte(buf));
}

std::uint16_t read_uint16(dwarf_buf *buf) {
  return static_cast<std::uint16_t>(read_fixed(buf, 2));
}

std::uint32_t read_uint32(dwarf_buf *buf) {
  return static_cast<std::uint32_t>(read_fixed(buf, 4));
}

std::uint64_t read_uint64(dwarf_buf *buf) {
  return read_fixed(buf, 8);
}

// Offsets into other sections are 8 bytes wide in 64-bit DWARF and 4 bytes otherwise. This depends
// on the unit's length prefix, not on the size of a target address.
std::uint64_t read_offset(dwarf_buf *buf, int is_dwarf64) {
  return is_dwarf64 ? read_uint64(buf) : read_uint32(buf);
}

// With an address size other than 1, 2, 4 or 8 this reports an error, returns 0 and leaves the
// position alone. The range readers then see a pair of zeros and stop as at the end of a list.
std::uint64_t read_address(dwarf_buf *buf, int addrsize) {
  switch (addrsize) {
  case 1:
  case 2:
  case 4:
  case 8:
    return read_fixed(buf, addrsize);
  default:
    dwarf_buf_error(buf, "unrecognized address size");
    return 0;
  }
}

// Tests for all bits set in an address of the given width. In a range list such a low value
// announces a new base address, so 0xffffffff has that meaning with 4-byte addresses but is an
// ordinary value with 8-byte ones.
bool is_highest_address(std::uint64_t address, int addrsize) {
  switch (addrsize) {
  case 1:
    return address == 0xff;
  case 2:
    return address == 0xffff;
  case 4:
    return address == 0xffffffffu;
  case 8:
    return address == ~static_cast<std::uint64_t>(0);
  default:
    return false;
  }
}

// Takes seven bits per byte, lowest group first, until a byte without the top bit. The bytes 0x96
// 0x01 give 0x16 + (1 << 7) = 150. Underflow returns 0, which also ends the loops that read up to
// a zero, so these don't spin on cut-off data; they must check reported_underflow to tell the two
// cases apart.
std::uint64_t read_uleb128(dwarf_buf *buf) {
  std::uint64_t ret = 0;
  unsigned shift = 0;
  bool overflow = false;
  unsigned char b;
  do {
    const unsigned char *p = buf->buf;
    if (!advance(buf, 1))
      return 0;
    b = *p;
    // Shifting a 64-bit value by 64 or more is undefined, so further bytes are consumed without
    // being used and reported once. Consuming them keeps the position right for the next value.
    if (shift < 64)
      ret |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    else if (!overflow) {
      dwarf_buf_error(buf, "LEB128 overflows uint64_t");
      overflow = true;
    }
    shift += 7;
  } while ((b & 0x80) != 0);
  return ret;
}

// Like read_uleb128, but bit 0x40 of the last byte is the sign. The single byte 0x7e has it set:
// shift is 7 by then, the bits from 7 upward are filled with ones, and the result is -2. The bytes
// 0xff 0x00 give 127, because the last byte has the bit clear.
std::int64_t read_sleb128(dwarf_buf *buf) {
  std::uint64_t val = 0;
  unsigned shift = 0;
  bool overflow = false;
  unsigned char b;
  do {
    const unsigned char *p = buf->buf;
    if (!advance(buf, 1))
      return 0;
    b = *p;
    if (shift < 64)
      val |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    else if (!overflow) {
      dwarf_buf_error(buf, "signed LEB128 overflows uint64_t");
      overflow = true;
    }
    shift += 7;
  } while ((b & 0x80) != 0);
  // When ten or more bytes were read, shift has passed 63: there are no upper bits left to fill,
  // and the shift below would be undefined.
  if ((b & 0x40) != 0 && shift < 64)
    val |= ~static_cast<std::uint64_t>(0) << shift;
  return static_cast<std::int64_t>(val);
}

// A text that ends inside the buffer; none (after an underflow report)
// otherwise.
const char *read_string(dwarf_buf *buf) {
  const char *p = reinterpret_cast<const char *>(buf->buf);
  const void *nul = std::memchr(p, '\0', buf->left);
  if (nul == nullptr) {
    // Asks for more than there is, just for the underflow report; the result is known to be false.
    require(buf, buf->left + 1);
    return nullptr;
  }
  std::size_t len = static_cast<const char *>(nul) - p;
  advance(buf, len + 1);
  return p;
}

// ---------------------------------------------------------------- abbreviations

void free_abbrevs(backtrace_state *state, abbrevs *abbrevs_, backtrace_error_callback error_callback, void *data) {
  for (std::size_t i = 0; i < abbrevs_->num_abbrevs; ++i)
    backtrace_free(state, abbrevs_->abbrevs[i].attrs, abbrevs_->abbrevs[i].num_attrs * sizeof(attr), error_callback,
                   data);
  backtrace_free(state, abbrevs_->abbrevs, abbrevs_->num_abbrevs * sizeof(abbrev), error_callback, data);
  abbrevs_->num_abbrevs = 0;
  abbrevs_->abbrevs = nullptr;
}

// Orders by code. The codes are unsigned 64-bit, so a difference cast to int could get the sign
// wrong; hence the two comparisons.
int abbrev_compare(const void *a, const void *b) {
  auto *x = static_cast<const abbrev *>(a);
  auto *y = static_cast<const abbrev *>(b);
  if (x->code < y->code)
    return -1;
  if (x->code > y->code)
    return 1;
  return 0;
}

// Decodes one abbreviation table in two passes: a copy of the buffer counts the entries, then an
// array of that size is filled and sorted by code. Returns 1 with an empty list when the table
// holds nothing but its end mark. On failure the result is an empty list that owns no memory.
int read_abbrevs(backtrace_state *state, std::uint64_t abbrev_offset, const unsigned char *dwarf_abbrev,
                 std::size_t dwarf_abbrev_size, int is_bigendian, backtrace_error_callback error_callback, void *data,
                 abbrevs *abbrevs_) {
  abbrevs_->num_abbrevs = 0;
  abbrevs_->abbrevs = nullptr;
  if (abbrev_offset >= dwarf_abbrev_size) {
    error_callback(data, "abbrev offset out of range", 0);
    return 0;
  }
  dwarf_buf abbrev_buf{".debug_abbrev", dwarf_abbrev, dwarf_abbrev + abbrev_offset,
                       dwarf_abbrev_size - static_cast<std::size_t>(abbrev_offset), is_bigendian, error_callback, data,
                       0};

  // Count the entries first.
  dwarf_buf count_buf = abbrev_buf;
  std::size_t num_abbrevs = 0;
  // A code of 0 ends the table. An underflow also reads as 0, so the flag is tested again after
  // the loop; otherwise a table cut off in the middle would pass as complete.
  while (read_uleb128(&count_buf) != 0) {
    if (count_buf.reported_underflow)
      return 0;
    ++num_abbrevs;
    read_uleb128(&count_buf);
    read_byte(&count_buf);
    while (read_uleb128(&count_buf) != 0) {
      read_uleb128(&count_buf);
      if (count_buf.reported_underflow)
        return 0;
    }
    // The attribute list ends with a pair of zeros. The loop condition took the first, this takes
    // the second.
    read_uleb128(&count_buf);
    if (count_buf.reported_underflow)
      return 0;
  }
  if (count_buf.reported_underflow)
    return 0;
  if (num_abbrevs == 0)
    return 1;

  abbrevs_->abbrevs =
      static_cast<abbrev *>(backtrace_alloc(state, num_abbrevs * sizeof(abbrev), error_callback, data));
  if (abbrevs_->abbrevs == nullptr)
    return 0;
  // The zeros matter for cleanup: free_abbrevs walks num_abbrevs entries, including those not yet
  // filled when a later step fails.
  std::memset(abbrevs_->abbrevs, 0, num_abbrevs * sizeof(abbrev));
  abbrevs_->num_abbrevs = num_abbrevs;

  std::size_t n = 0;
  for (;;) {
    std::uint64_t code = read_uleb128(&abbrev_buf);
    if (code == 0 || n >= num_abbrevs)
      break;
    abbrev a{};
    a.code = code;
    a.tag = static_cast<unsigned>(read_uleb128(&abbrev_buf));
    a.has_children = read_byte(&abbrev_buf);
    // The attributes are counted on a second copy, so that abbrev_buf still stands at the first of
    // them when they are read for good.
    dwarf_buf attrs_buf = abbrev_buf;
    std::size_t num_attrs = 0;
    while (read_uleb128(&attrs_buf) != 0) {
      read_uleb128(&attrs_buf);
      ++num_attrs;
    }
    read_uleb128(&attrs_buf);
    // At this point a owns no memory, so freeing the list is enough.
    if (attrs_buf.reported_underflow || abbrev_buf.reported_underflow) {
      free_abbrevs(state, abbrevs_, error_callback, data);
      return 0;
    }
    if (num_attrs > 0) {
      a.attrs = static_cast<attr *>(backtrace_alloc(state, num_attrs * sizeof(attr), error_callback, data));
      if (a.attrs == nullptr) {
        free_abbrevs(state, abbrevs_, error_callback, data);
        return 0;
      }
      for (std::size_t i = 0; i < num_attrs; ++i) {
        a.attrs[i].name = static_cast<unsigned>(read_uleb128(&abbrev_buf));
        a.attrs[i].form = static_cast<unsigned>(read_uleb128(&abbrev_buf));
      }
      a.num_attrs = num_attrs;
    }
    read_uleb128(&abbrev_buf);
    read_uleb128(&abbrev_buf);
    // Stored before the underflow test, so that free_abbrevs finds the attribute array of this
    // entry too.
    abbrevs_->abbrevs[n++] = a;
    if (abbrev_buf.reported_underflow) {
      free_abbrevs(state, abbrevs_, error_callback, data);
      return 0;
    }
  }
  backtrace_qsort(abbrevs_->abbrevs, abbrevs_->num_abbrevs, sizeof(abbrev), abbrev_compare);
  return 1;
}

// Finds an abbreviation by code. Codes usually run 1, 2, 3 and so on, and then code 3 sits at
// index 2 and is found at once. With gaps the binary search takes over. A code of 0 wraps to a
// huge index and fails the first test; callers treat 0 as an end mark before they get here. An
// unknown code is reported and gives null.
const abbrev *lookup_abbrev(const abbrevs *abbrevs_, std::uint64_t code, backtrace_error_callback error_callback,
                            void *data) {
  if (code - 1 < abbrevs_->num_abbrevs && abbrevs_->abbrevs[code - 1].code == code)
    return &abbrevs_->abbrevs[code - 1];
  std::size_t lo = 0, hi = abbrevs_->num_abbrevs;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (code < abbrevs_->abbrevs[mid].code)
      hi = mid;
    else if (code > abbrevs_->abbrevs[mid].code)
      lo = mid + 1;
    else
      return &abbrevs_->abbrevs[mid];
  }
  error_callback(data, "invalid abbreviation code", 0);
  return nullptr;
}

// ---------------------------------------------------------------- attributes

int read_attribute(unsigned form, dwarf_buf *buf, int is_dwarf64, int version, int addrsize,
                   const unsigned char *dwarf_str, std::size_t dwarf_str_size, attr_val *val) {
  std::memset(val, 0, sizeof *val);
  // An indirect form names the real form; loop rather than recurse.
  while (form == DW_FORM_indirect) {
    std::uint64_t f = read_uleb128(buf);
    if (buf->reported_underflow)
      return 0;
    // A number too large for the 32-bit form variable must not be cut down to one that looks
    // valid, so it becomes 0, which ends in the default case as an unknown form.
    form = f > 0xffffffffu ? 0 : static_cast<unsigned>(f);
  }
  switch (form) {
  case DW_FORM_addr:
    val->encoding = ATTR_VAL_ADDRESS;
    val->uint = read_address(buf, addrsize);
    return 1;
  case DW_FORM_block2:
    val->encoding = ATTR_VAL_BLOCK;
    return advance(buf, read_uint16(buf));
  case DW_FORM_block4:
    val->encoding = ATTR_VAL_BLOCK;
    return advance(buf, read_uint32(buf));
  case DW_FORM_data2:
    val->encoding = ATTR_VAL_UINT;
    val->uint = read_uint16(buf);
    return 1;
  case DW_FORM_data4:
    val->encoding = ATTR_VAL_UINT;
    val->uint = read_uint32(buf);
    return 1;
  case DW_FORM_data8:
    val->encoding = ATTR_VAL_UINT;
    val->uint = read_uint64(buf);
    return 1;
  case DW_FORM_string:
    val->encoding = ATTR_VAL_STRING;
    val->string = read_string(buf);
    return val->string == nullptr ? 0 : 1;
  case DW_FORM_block: {
    val->encoding = ATTR_VAL_BLOCK;
    std::uint64_t len = read_uleb128(buf);
    // Compared while still 64 bits wide: where size_t is narrower, the cast further down could
    // turn a huge length into a small one that fits.
    if (len > buf->left)
      return require(buf, buf->left + 1) ? 1 : 0;
    return advance(buf, static_cast<std::size_t>(len));
  }
  case DW_FORM_block1:
    val->encoding = ATTR_VAL_BLOCK;
    return advance(buf, read_byte(buf));
  case DW_FORM_data1:
  case DW_FORM_flag:
    val->encoding = ATTR_VAL_UINT;
    val->uint = read_byte(buf);
    return 1;
  case DW_FORM_sdata:
    val->encoding = ATTR_VAL_SINT;
    val->sint = read_sleb128(buf);
    return 1;
  case DW_FORM_strp: {
    std::uint64_t offset = read_offset(buf, is_dwarf64);
    // Both the start and the terminator must lie inside the string section. With that checked
    // here, the pointer can be handed out and used as an ordinary C string for as long as the
    // section stays in memory.
    if (offset >= dwarf_str_size ||
        std::memchr(dwarf_str + offset, '\0', dwarf_str_size - static_cast<std::size_t>(offset)) == nullptr) {
      dwarf_buf_error(buf, "DW_FORM_strp out of range");
      return 0;
    }
    val->encoding = ATTR_VAL_STRING;
    val->string = reinterpret_cast<const char *>(dwarf_str + offset);
    return 1;
  }
  case DW_FORM_udata:
    val->encoding = ATTR_VAL_UINT;
    val->uint = read_uleb128(buf);
    return 1;
  case DW_FORM_ref_addr:
    val->encoding = ATTR_VAL_REF_INFO;
    // DWARF 2 gave this reference the size of a target address; later versions give it the size of
    // an offset. Using the wrong one would shift everything that follows in the unit.
    val->uint = version == 2 ? read_address(buf, addrsize) : read_offset(buf, is_dwarf64);
    return 1;
  case DW_FORM_ref1:
    val->encoding = ATTR_VAL_REF_UNIT;
    val->uint = read_byte(buf);
    return 1;
  case DW_FORM_ref2:
    val->encoding = ATTR_VAL_REF_UNIT;
    val->uint = read_uint16(buf);
    return 1;
  case DW_FORM_ref4:
    val->encoding = ATTR_VAL_REF_UNIT;
    val->uint = read_uint32(buf);
    return 1;
  case DW_FORM_ref8:
    val->encoding = ATTR_VAL_REF_UNIT;
    val->uint = read_uint64(buf);
    return 1;
  case DW_FORM_ref_udata:
    val->encoding = ATTR_VAL_REF_UNIT;
    val->uint = read_uleb128(buf);
    return 1;
  case DW_FORM_sec_offset:
    val->encoding = ATTR_VAL_REF_SECTION;
    val->uint = read_offset(buf, is_dwarf64);
    return 1;
  case DW_FORM_exprloc: {
    val->encoding = ATTR_VAL_EXPR;
    std::uint64_t len = read_uleb128(buf);
    if (len > buf->left)
      return require(buf, buf->left + 1) ? 1 : 0;
    return advance(buf, static_cast<std::size_t>(len));
  }
  case DW_FORM_flag_present:
    val->encoding = ATTR_VAL_UINT;
    // Present means true: the form takes no bytes from the entry.
    val->uint = 1;
    return 1;
  case DW_FORM_ref_sig8:
    val->encoding = ATTR_VAL_REF_TYPE;
    val->uint = read_uint64(buf);
    return 1;
  // These index or point into tables that this reader does not have. The number is consumed to
  // stay in step, and the encoding keeps it from being taken for a string or an address.
  case DW_FORM_GNU_addr_index:
  case DW_FORM_GNU_str_index:
    val->encoding = ATTR_VAL_REF_SECTION;
    val->uint = read_uleb128(buf);
    return 1;
  case DW_FORM_GNU_ref_alt:
  case DW_FORM_GNU_strp_alt:
    val->encoding = ATTR_VAL_REF_SECTION;
    val->uint = read_offset(buf, is_dwarf64);
    return 1;
  default:
    dwarf_buf_error(buf, "unrecognized DWARF form");
    return 0;
  }
}

// ---------------------------------------------------------------- unit ranges

int unit_addrs_compare(const void *a, const void *b) {
  auto *x = static_cast<const unit_addrs *>(a);
  auto *y = static_cast<const unit_addrs *>(b);
  if (x->low != y->low)
    return x->low < y->low ? -1 : 1;
  if (x->high != y->high)
    return x->high > y->high ? -1 : 1;
  if (x->u->lineoff != y->u->lineoff)
    return x->u->lineoff < y->u->lineoff ? -1 : 1;
  return 0;
}

// Adds a range after moving it by the module's load address, so lookups can compare a raw pc. A
// range that starts where the previous one of the same unit ended, or one byte later, extends that
// one: [0x1000, 0x1010) followed by [0x1010, 0x1020) is kept as [0x1000, 0x1020). The merge looks
// at the last row alone, which suffices for functions laid out one after another.
int add_unit_addr(backtrace_state *state, std::uintptr_t base_address, unit_addrs addrs,
                  backtrace_error_callback error_callback, void *data, unit_addrs_vector *vec) {
  addrs.low += base_address;
  addrs.high += base_address;
  if (vec->count > 0) {
    auto *p = static_cast<unit_addrs *>(vec->vec.base) + (vec->count - 1);
    if ((addrs.low == p->high || addrs.low == p->high + 1) && addrs.u == p->u) {
      if (addrs.high > p->high)
        p->high = addrs.high;
      return 1;
    }
  }
  auto *p = static_cast<unit_addrs *>(backtrace_vector_grow(state, sizeof(unit_addrs), error_callback, data, &vec->vec));
  if (p == nullptr)
    return 0;
  *p = addrs;
  ++vec->count;
  return 1;
}

// Reads a list of address pairs up to a pair of zeros. The values are relative to base: with base
// 0x400000 the pair 0x10, 0x20 means 0x400010 up to 0x400020. A pair whose low value has all bits
// set adds no range but makes its second value the base for the pairs that follow.
int add_unit_ranges(backtrace_state *state, std::uintptr_t base_address, unit *u, std::uint64_t ranges,
                    std::uint64_t base, int is_bigendian, const unsigned char *dwarf_ranges,
                    std::size_t dwarf_ranges_size, backtrace_error_callback error_callback, void *data,
                    unit_addrs_vector *addrs) {
  if (ranges >= dwarf_ranges_size) {
    error_callback(data, "ranges offset out of range", 0);
    return 0;
  }
  dwarf_buf ranges_buf{".debug_ranges", dwarf_ranges, dwarf_ranges + ranges,
                       dwarf_ranges_size - static_cast<std::size_t>(ranges), is_bigendian, error_callback, data, 0};
  for (;;) {
    std::uint64_t low = read_address(&ranges_buf, u->addrsize);
    std::uint64_t high = read_address(&ranges_buf, u->addrsize);
    // Tested before the end mark, because reads past the end also return zeros and would look like
    // a proper end.
    if (ranges_buf.reported_underflow)
      return 0;
    if (low == 0 && high == 0)
      break;
    if (is_highest_address(low, u->addrsize))
      base = high;
    else {
      unit_addrs a{low + base, high + base, u};
      if (!add_unit_addr(state, base_address, a, error_callback, data, addrs))
        return 0;
    }
  }
  return 1;
}

// Walks entries and their children to collect the address ranges of unit u, and on the compile
// unit entry also notes its line offset, name and directory. Each call handles one list of
// siblings up to its zero code; children are stored directly behind their parent, so a recursive
// call leaves the buffer at the parent's next sibling. A compile unit that states its own range
// ends the walk early, with the buffer in the middle of the unit. This does no harm, as the caller
// has already moved its own position past the unit.
int find_address_ranges(backtrace_state *state, std::uintptr_t base_address, dwarf_buf *unit_buf,
                        const unsigned char *dwarf_str, std::size_t dwarf_str_size,
                        const unsigned char *dwarf_ranges, std::size_t dwarf_ranges_size, int is_bigendian,
                        backtrace_error_callback error_callback, void *data, unit *u, unit_addrs_vector *addrs,
                        int depth) {
  if (depth > Max_Entry_Depth) {
    dwarf_buf_error(unit_buf, "DWARF entries nested too deeply");
    return 0;
  }
  while (unit_buf->left > 0) {
    std::uint64_t code = read_uleb128(unit_buf);
    if (code == 0)
      return 1;
    const abbrev *a = lookup_abbrev(&u->abbrevs_, code, error_callback, data);
    if (a == nullptr)
      return 0;
    std::uint64_t lowpc = 0, highpc = 0, ranges = 0;
    bool have_lowpc = false, have_highpc = false, highpc_is_relative = false, have_ranges = false;
    for (std::size_t i = 0; i < a->num_attrs; ++i) {
      attr_val val;
      if (!read_attribute(a->attrs[i].form, unit_buf, u->is_dwarf64, u->version, u->addrsize, dwarf_str,
                          dwarf_str_size, &val))
        return 0;
      switch (a->attrs[i].name) {
      case DW_AT_low_pc:
        if (val.encoding == ATTR_VAL_ADDRESS) {
          lowpc = val.uint;
          have_lowpc = true;
        }
        break;
      case DW_AT_high_pc:
        // The high pc may be an address or a length. The encoding tells which: low 0x1000 with a
        // constant 0x40 ends at 0x1040. The sum is left until after the loop, since the low pc may
        // come later among the attributes.
        if (val.encoding == ATTR_VAL_ADDRESS) {
          highpc = val.uint;
          have_highpc = true;
        } else if (val.encoding == ATTR_VAL_UINT) {
          highpc = val.uint;
          have_highpc = true;
          highpc_is_relative = true;
        }
        break;
      case DW_AT_ranges:
        if (val.encoding == ATTR_VAL_UINT || val.encoding == ATTR_VAL_REF_SECTION) {
          ranges = val.uint;
          have_ranges = true;
        }
        break;
      case DW_AT_stmt_list:
        // Many kinds of entry have a name; without the tag test those of functions and variables
        // would replace the unit's file name.
        if (a->tag == DW_TAG_compile_unit &&
            (val.encoding == ATTR_VAL_UINT || val.encoding == ATTR_VAL_REF_SECTION))
          u->lineoff = val.uint;
        break;
      case DW_AT_name:
        if (a->tag == DW_TAG_compile_unit && val.encoding == ATTR_VAL_STRING)
          u->filename = val.string;
        break;
      case DW_AT_comp_dir:
        if (a->tag == DW_TAG_compile_unit && val.encoding == ATTR_VAL_STRING)
          u->comp_dir = val.string;
        break;
      default:
        break;
      }
    }
    // Catches the fixed-size reads that reported success on cut-off data, before made-up zeros are
    // stored as ranges.
    if (unit_buf->reported_underflow)
      return 0;
    if (a->tag == DW_TAG_compile_unit || a->tag == DW_TAG_subprogram) {
      if (have_ranges) {
        if (!add_unit_ranges(state, base_address, u, ranges, lowpc, is_bigendian, dwarf_ranges, dwarf_ranges_size,
                             error_callback, data, addrs))
          return 0;
      } else if (have_lowpc && have_highpc) {
        if (highpc_is_relative)
          highpc += lowpc;
        unit_addrs ua{lowpc, highpc, u};
        if (!add_unit_addr(state, base_address, ua, error_callback, data, addrs))
          return 0;
      }
      // A compile unit that gave its ranges needs no scan of its children.
      if (a->tag == DW_TAG_compile_unit && (have_ranges || (have_lowpc && have_highpc)))
        return 1;
    }
    if (a->has_children) {
      if (!find_address_ranges(state, base_address, unit_buf, dwarf_str, dwarf_str_size, dwarf_ranges,
                               dwarf_ranges_size, is_bigendian, error_callback, data, u, addrs, depth + 1))
        return 0;
    }
  }
  return 1;
}

// Splits .debug_info into units, creates a record for each one it understands and collects their
// address ranges. On success the unit records live on through the rows of addrs. On failure the
// records, their abbreviations and the ranges are given back, while the memory of the units vector
// stays with the caller in both cases.
int build_address_map(backtrace_state *state, std::uintptr_t base_address, const unsigned char *dwarf_info,
                      std::size_t dwarf_info_size, const unsigned char *dwarf_abbrev, std::size_t dwarf_abbrev_size,
                      const unsigned char *dwarf_ranges, std::size_t dwarf_ranges_size,
                      const unsigned char *dwarf_str, std::size_t dwarf_str_size, int is_bigendian,
                      backtrace_error_callback error_callback, void *data, unit_addrs_vector *addrs,
                      backtrace_vector *units, std::size_t *units_count, std::size_t *skipped_units) {
  std::memset(&addrs->vec, 0, sizeof addrs->vec);
  addrs->count = 0;
  dwarf_buf info{".debug_info", dwarf_info, dwarf_info, dwarf_info_size, is_bigendian, error_callback, data, 0};
  // Abbreviations that no unit owns yet. Once a unit record takes them over, this is emptied, so
  // that fail frees them through one owner and not two.
  abbrevs pending{0, nullptr};

  auto fail = [&]() {
    free_abbrevs(state, &pending, error_callback, data);
    auto **us = static_cast<unit **>(units->base);
    for (std::size_t i = 0; i < *units_count; ++i) {
      free_abbrevs(state, &us[i]->abbrevs_, error_callback, data);
      backtrace_free(state, us[i], sizeof(unit), error_callback, data);
    }
    if (addrs->vec.base != nullptr)
      backtrace_free(state, addrs->vec.base, addrs->vec.size + addrs->vec.alc, error_callback, data);
    std::memset(&addrs->vec, 0, sizeof addrs->vec);
    addrs->count = 0;
    return 0;
  };

  while (info.left > 0) {
    if (info.reported_underflow)
      return fail();
    // Taken ahead of the length field, because references within a unit are counted from there.
    const unsigned char *unit_data_start = info.buf;
    int is_dwarf64 = 0;
    std::uint64_t len = read_uint32(&info);
    // This length is an escape: the true one follows in 8 bytes, and offsets in the unit are 8
    // bytes wide too.
    if (len == 0xffffffffu) {
      len = read_uint64(&info);
      is_dwarf64 = 1;
    }
    if (info.reported_underflow)
      return fail();
    // Copied before info moves on, so it stands at the version field. Limited to len, it cannot
    // run into the next unit, and however far it gets, info already stands at the start of that
    // next unit.
    dwarf_buf unit_buf = info;
    if (len > info.left) {
      require(&info, info.left + 1);
      return fail();
    }
    unit_buf.left = static_cast<std::size_t>(len);
    advance(&info, static_cast<std::size_t>(len));

    int version = read_uint16(&unit_buf);
    if (unit_buf.reported_underflow)
      return fail();
    if (version < 2 || version > 4) {
      // A unit of another version (such as a start-up object of the
      // toolchain's own runtime) is left out; the module's other units
      // still serve.
      if (*skipped_units == 0)
        dwarf_buf_error(&unit_buf, "unrecognized DWARF version");
      ++*skipped_units;
      continue;
    }
    std::uint64_t abbrev_offset = read_offset(&unit_buf, is_dwarf64);
    if (unit_buf.reported_underflow)
      return fail();
    if (!read_abbrevs(state, abbrev_offset, dwarf_abbrev, dwarf_abbrev_size, is_bigendian, error_callback, data,
                      &pending))
      return fail();
    int addrsize = read_byte(&unit_buf);
    if (unit_buf.reported_underflow)
      return fail();

    auto *u = static_cast<unit *>(backtrace_alloc(state, sizeof(unit), error_callback, data));
    if (u == nullptr)
      return fail();
    std::memset(u, 0, sizeof *u);
    auto **slot = static_cast<unit **>(backtrace_vector_grow(state, sizeof(unit *), error_callback, data, units));
    // The record is not in the vector yet, so fail would miss it and it has to be freed here.
    if (slot == nullptr) {
      backtrace_free(state, u, sizeof(unit), error_callback, data);
      return fail();
    }
    *slot = u;
    ++*units_count;
    u->unit_data = unit_buf.buf;
    u->unit_data_len = unit_buf.left;
    u->unit_data_offset = static_cast<std::size_t>(unit_buf.buf - unit_data_start);
    u->version = version;
    u->is_dwarf64 = is_dwarf64;
    u->addrsize = addrsize;
    u->abbrevs_ = pending;
    pending = {0, nullptr};

    if (!find_address_ranges(state, base_address, &unit_buf, dwarf_str, dwarf_str_size, dwarf_ranges,
                             dwarf_ranges_size, is_bigendian, error_callback, data, u, addrs, 0) ||
        unit_buf.reported_underflow)
      return fail();
  }
  if (info.reported_underflow)
    return fail();
  return 1;
}

// ---------------------------------------------------------------- line table

int line_compare(const void *a, const void *b) {
  auto *x = static_cast<const line *>(a);
  auto *y = static_cast<const line *>(b);
  if (x->pc != y->pc)
    return x->pc < y->pc ? -1 : 1;
  if (x->idx != y->idx)
    return x->idx < y->idx ? -1 : 1;
  return 0;
}

// Appends a row at pc plus the load address. A row equal to the last one is dropped. File names
// are compared by address, which is enough as rows take theirs from the same header table; equal
// texts at different addresses merely cost an extra row.
int add_line(backtrace_state *state, dwarf_data *ddata, std::uintptr_t pc, const char *filename, int lineno,
             backtrace_error_callback error_callback, void *data, line_vector *vec) {
  pc += ddata->base_address;
  if (vec->count > 0) {
    line *last = static_cast<line *>(vec->vec.base) + (vec->count - 1);
    if (last->pc == pc && last->filename == filename && last->lineno == lineno)
      return 1;
  }
  auto *ln = static_cast<line *>(backtrace_vector_grow(state, sizeof(line), error_callback, data, &vec->vec));
  if (ln == nullptr)
    return 0;
  ln->pc = pc;
  ln->filename = filename;
  ln->lineno = lineno;
  ln->idx = static_cast<int>(vec->count);
  ++vec->count;
  return 1;
}

// Frees the two arrays and clears the pointers, so a second call does nothing. That happens when
// read_line_info fails: it frees the header itself, and then dwarf_lookup_pc does so again.
void free_line_header(backtrace_state *state, line_header *hdr, backtrace_error_callback error_callback, void *data) {
  if (hdr->dirs != nullptr)
    backtrace_free(state, hdr->dirs, hdr->dirs_count * sizeof(const char *), error_callback, data);
  if (hdr->filenames != nullptr)
    backtrace_free(state, hdr->filenames, hdr->filenames_count * sizeof(char *), error_callback, data);
  hdr->dirs = nullptr;
  hdr->filenames = nullptr;
}

// dir "/" name in the library's memory; none when allocation fails.
const char *join_path(backtrace_state *state, const char *dir, const char *name,
                      backtrace_error_callback error_callback, void *data) {
  std::size_t dir_len = std::strlen(dir);
  std::size_t name_len = std::strlen(name);
  auto *s = static_cast<char *>(backtrace_alloc(state, dir_len + name_len + 2, error_callback, data));
  if (s == nullptr)
    return nullptr;
  std::memcpy(s, dir, dir_len);
  s[dir_len] = '/';
  std::memcpy(s + dir_len + 1, name, name_len + 1);
  return s;
}

// A file name of the header or of a define-file instruction, joined to its
// directory.
const char *file_with_dir(backtrace_state *state, const unit *u, const line_header *hdr, const char *name,
                          std::uint64_t dir_index, dwarf_buf *buf, const char *bad_index_message) {
  // An absolute name needs no directory, and without a compilation directory index 0 has nothing
  // to add. The name is then returned as it stands in the section, without a copy.
  if (name[0] == '/' || (dir_index == 0 && u->comp_dir == nullptr))
    return name;
  const char *dir;
  if (dir_index == 0)
    dir = u->comp_dir;
  else if (dir_index - 1 < hdr->dirs_count)
    dir = hdr->dirs[dir_index - 1];
  else {
    dwarf_buf_error(buf, bad_index_message);
    return nullptr;
  }
  return join_path(state, dir, name, buf->error_callback, buf->data);
}

// Reads the header and leaves line_buf at the first opcode. The position comes from the stated
// header length and not from where the parsing stopped, so extra fields at the end of a header are
// passed over. On failure the arrays allocated so far stay in hdr for the caller to free, which
// requires hdr to be zeroed beforehand.
int read_line_header(backtrace_state *state, unit *u, int is_dwarf64, dwarf_buf *line_buf, line_header *hdr) {
  hdr->version = read_uint16(line_buf);
  if (hdr->version < 2 || hdr->version > 4) {
    dwarf_buf_error(line_buf, "unsupported line number version");
    return 0;
  }
  std::uint64_t hdrlen = read_offset(line_buf, is_dwarf64);
  if (line_buf->reported_underflow)
    return 0;
  dwarf_buf hdr_buf = *line_buf;
  if (hdrlen > line_buf->left) {
    require(line_buf, line_buf->left + 1);
    return 0;
  }
  hdr_buf.left = static_cast<std::size_t>(hdrlen);
  advance(line_buf, static_cast<std::size_t>(hdrlen));

  hdr->min_insn_len = read_byte(&hdr_buf);
  // The field exists from version 4 on. A value of 1 for older tables makes the arithmetic in
  // read_line_program work for both.
  hdr->max_ops_per_insn = hdr->version < 4 ? 1 : read_byte(&hdr_buf);
  read_byte(&hdr_buf); // default is_stmt
  hdr->line_base = read_sbyte(&hdr_buf);
  hdr->line_range = read_byte(&hdr_buf);
  hdr->opcode_base = read_byte(&hdr_buf);
  hdr->opcode_lengths = hdr_buf.buf;
  // The table has one entry per standard opcode, and these run from 1 to opcode_base - 1: a base
  // of 13 means 12 bytes. Checking the length here is what allows the line program to index the
  // table freely.
  if (hdr->opcode_base > 0 && !advance(&hdr_buf, hdr->opcode_base - 1))
    return 0;
  if (hdr_buf.reported_underflow)
    return 0;
  // Both values divide in the line program.
  if (hdr->line_range == 0 || hdr->max_ops_per_insn == 0) {
    dwarf_buf_error(&hdr_buf, "invalid line number program header");
    return 0;
  }

  // Directories: counted first, then kept.
  dwarf_buf count_buf = hdr_buf;
  hdr->dirs_count = 0;
  for (;;) {
    const char *s = read_string(&count_buf);
    if (s == nullptr)
      return 0;
    if (*s == '\0')
      break;
    ++hdr->dirs_count;
  }
  hdr->dirs = nullptr;
  if (hdr->dirs_count > 0) {
    hdr->dirs = static_cast<const char **>(backtrace_alloc(state, hdr->dirs_count * sizeof(const char *),
                                                           line_buf->error_callback, line_buf->data));
    if (hdr->dirs == nullptr)
      return 0;
  }
  for (std::size_t i = 0; i < hdr->dirs_count; ++i)
    hdr->dirs[i] = read_string(&hdr_buf);
  // Takes the empty string that ends the directory list, which puts hdr_buf at the first file.
  read_string(&hdr_buf);

  count_buf = hdr_buf;
  hdr->filenames_count = 0;
  for (;;) {
    const char *s = read_string(&count_buf);
    if (s == nullptr)
      return 0;
    if (*s == '\0')
      break;
    // Behind each name come a directory index, a modification time and a length, all LEB128.
    read_uleb128(&count_buf);
    read_uleb128(&count_buf);
    read_uleb128(&count_buf);
    if (count_buf.reported_underflow)
      return 0;
    ++hdr->filenames_count;
  }
  hdr->filenames = nullptr;
  if (hdr->filenames_count > 0) {
    hdr->filenames = static_cast<const char **>(backtrace_alloc(state, hdr->filenames_count * sizeof(char *),
                                                                line_buf->error_callback, line_buf->data));
    if (hdr->filenames == nullptr)
      return 0;
  }
  for (std::size_t i = 0; i < hdr->filenames_count; ++i) {
    const char *name = read_string(&hdr_buf);
    std::uint64_t dir_index = read_uleb128(&hdr_buf);
    read_uleb128(&hdr_buf);
    read_uleb128(&hdr_buf);
    if (name == nullptr || hdr_buf.reported_underflow)
      return 0;
    // Names are joined to their directories now, so rows can share one pointer per file. The
    // directory table must be complete by this point.
    const char *f = file_with_dir(state, u, hdr, name, dir_index, &hdr_buf,
                                  "invalid directory index in line number program header");
    if (f == nullptr)
      return 0;
    hdr->filenames[i] = f;
  }
  return hdr_buf.reported_underflow ? 0 : 1;
}

// Line arithmetic wraps instead of overflowing on damaged programs.
int add_line_delta(int lineno, std::int64_t delta) {
  return static_cast<int>(static_cast<std::uint32_t>(lineno) + static_cast<std::uint32_t>(delta));
}

// Runs the line program, a small state machine whose registers are address, op_index, filename and
// lineno. Special opcodes and the copy opcode add a row with the present values; the others just
// change registers or skip their operands. Rows come out in program order, which need not be
// address order, and read_line_info sorts them afterwards. Returns 0 on damaged data or lack of
// memory, and the caller frees the rows.
int read_line_program(backtrace_state *state, dwarf_data *ddata, unit *u, const line_header *hdr,
                      dwarf_buf *line_buf, line_vector *vec) {
  std::uint64_t address = 0;
  unsigned op_index = 0;
  const char *reset_filename = hdr->filenames_count > 0 ? hdr->filenames[0] : "";
  const char *filename = reset_filename;
  int lineno = 1;
  // Advances by operations, several of which may share one instruction. With 3 per instruction and
  // op_index 2, advancing by 2 gives 4: one whole instruction, and op_index 1. With 1 per
  // instruction op_index stays 0 and the address moves by min_insn_len times the advance. address
  // has to be computed first, as it needs the old op_index.
  auto step = [&](std::uint64_t advance_by) {
    address += hdr->min_insn_len * ((op_index + advance_by) / hdr->max_ops_per_insn);
    op_index = static_cast<unsigned>((op_index + advance_by) % hdr->max_ops_per_insn);
  };
  while (line_buf->left > 0) {
    unsigned op = read_byte(line_buf);
    if (op >= hdr->opcode_base) {
      // One byte moves both address and line. With opcode_base 13, line_base -5 and line_range 14,
      // opcode 75 gives a = 62: the address advances by 62 / 14 = 4 and the line by -5 + 62 % 14 =
      // 1.
      unsigned a = op - hdr->opcode_base;
      step(a / hdr->line_range);
      lineno = add_line_delta(lineno, hdr->line_base + static_cast<int>(a % hdr->line_range));
      if (!add_line(state, ddata, address, filename, lineno, line_buf->error_callback, line_buf->data, vec))
        return 0;
    } else if (op == 0) {
      std::uint64_t len = read_uleb128(line_buf);
      unsigned sub = read_byte(line_buf);
      switch (sub) {
      case DW_LNE_end_sequence:
        // The next sequence starts from fresh registers. This opcode adds no row of its own.
        address = 0;
        op_index = 0;
        filename = reset_filename;
        lineno = 1;
        break;
      case DW_LNE_set_address:
        address = read_address(line_buf, u->addrsize);
        break;
      case DW_LNE_define_file: {
        const char *f = read_string(line_buf);
        if (f == nullptr)
          return 0;
        std::uint64_t dir_index = read_uleb128(line_buf);
        read_uleb128(line_buf);
        read_uleb128(line_buf);
        if (line_buf->reported_underflow)
          return 0;
        f = file_with_dir(state, u, hdr, f, dir_index, line_buf, "invalid directory index in line number program");
        if (f == nullptr)
          return 0;
        filename = f;
        break;
      }
      case DW_LNE_set_discriminator:
        read_uleb128(line_buf);
        break;
      default:
        if (len == 0 || len - 1 > line_buf->left) {
          if (len != 0) {
            require(line_buf, line_buf->left + 1);
            return 0;
          }
          break;
        }
        // The length includes the opcode byte, which has been read, so len - 1 bytes remain to be
        // skipped. This lets the program go on past extended opcodes that are unknown here.
        if (!advance(line_buf, static_cast<std::size_t>(len - 1)))
          return 0;
        break;
      }
    } else {
      switch (op) {
      case DW_LNS_copy:
        if (!add_line(state, ddata, address, filename, lineno, line_buf->error_callback, line_buf->data, vec))
          return 0;
        break;
      case DW_LNS_advance_pc:
        step(read_uleb128(line_buf));
        break;
      case DW_LNS_advance_line:
        lineno = add_line_delta(lineno, read_sleb128(line_buf));
        break;
      case DW_LNS_set_file: {
        std::uint64_t fileno = read_uleb128(line_buf);
        // Files count from 1, so number 1 is filenames[0]. Number 0 names no file and gives an
        // empty text instead of an error.
        if (fileno == 0)
          filename = "";
        else if (fileno - 1 < hdr->filenames_count)
          filename = hdr->filenames[fileno - 1];
        else {
          dwarf_buf_error(line_buf, "invalid file number in line number program");
          return 0;
        }
        break;
      }
      case DW_LNS_set_column:
      case DW_LNS_set_isa:
        read_uleb128(line_buf);
        break;
      case DW_LNS_negate_stmt:
      case DW_LNS_set_basic_block:
      case DW_LNS_set_prologue_end:
      case DW_LNS_set_epilogue_begin:
        break;
      case DW_LNS_const_add_pc:
        // Moves the address as special opcode 255 would, but leaves the line alone and adds no
        // row. With opcode_base 13 and line_range 14 that is 242 / 14 = 17.
        step((255 - hdr->opcode_base) / hdr->line_range);
        break;
      case DW_LNS_fixed_advance_pc:
        // The operand is a fixed two-byte number of bytes; it is not multiplied by min_insn_len as
        // the other advances are.
        address += read_uint16(line_buf);
        op_index = 0;
        break;
      default:
        // For a standard opcode unknown here the header tells how many LEB128 operands to skip. op
        // is between 1 and opcode_base - 1 at this point, so the index stays within the table.
        for (unsigned i = hdr->opcode_lengths[op - 1]; i > 0; --i)
          read_uleb128(line_buf);
        break;
      }
    }
    if (line_buf->reported_underflow)
      return 0;
  }
  return 1;
}

// Reads the unit's line table; 1 with lines and count set, 0 when the
// lines are useless (everything read so far has been given back).
int read_line_info(backtrace_state *state, dwarf_data *ddata, backtrace_error_callback error_callback, void *data,
                   unit *u, line_header *hdr, line **lines, std::size_t *lines_count) {
  line_vector vec{};
  // Done ahead of the first possible failure, since fail and the caller both hand hdr to
  // free_line_header, which goes by its pointers.
  std::memset(hdr, 0, sizeof *hdr);
  auto fail = [&]() {
    if (vec.vec.base != nullptr)
      backtrace_free(state, vec.vec.base, vec.vec.size + vec.vec.alc, error_callback, data);
    free_line_header(state, hdr, error_callback, data);
    *lines = Useless_Lines;
    *lines_count = 0;
    return 0;
  };
  if (u->lineoff >= ddata->dwarf_line_size) {
    error_callback(data, "unit line offset out of range", 0);
    return fail();
  }
  dwarf_buf line_buf{".debug_line",
                     ddata->dwarf_line,
                     ddata->dwarf_line + u->lineoff,
                     ddata->dwarf_line_size - static_cast<std::size_t>(u->lineoff),
                     ddata->is_bigendian,
                     error_callback,
                     data,
                     0};
  int is_dwarf64 = 0;
  std::uint64_t len = read_uint32(&line_buf);
  if (len == 0xffffffffu) {
    len = read_uint64(&line_buf);
    is_dwarf64 = 1;
  }
  if (line_buf.reported_underflow)
    return fail();
  // Ends the reading with this unit's program. A stated length beyond the section is not taken
  // over, so left goes on marking the end of the section.
  if (len < line_buf.left)
    line_buf.left = static_cast<std::size_t>(len);

  if (!read_line_header(state, u, is_dwarf64, &line_buf, hdr))
    return fail();
  if (!read_line_program(state, ddata, u, hdr, &line_buf, &vec))
    return fail();
  // A table without rows counts as a failure, so a successful result holds at least one.
  if (line_buf.reported_underflow || vec.count == 0)
    return fail();

  // The lookup compares a pc with the row after the current one, and the sentinel provides such a
  // row for the last. Its pc is the highest possible address. It isn't counted, so the sort below
  // leaves it in its place at the end.
  auto *sentinel = static_cast<line *>(backtrace_vector_grow(state, sizeof(line), error_callback, data, &vec.vec));
  if (sentinel == nullptr)
    return fail();
  sentinel->pc = ~static_cast<std::uintptr_t>(0);
  sentinel->filename = nullptr;
  sentinel->lineno = 0;
  sentinel->idx = 0;
  if (!backtrace_vector_release(state, &vec.vec, error_callback, data))
    return fail();
  // Taken after the release, so that the pointer is right even if releasing the spare memory moved
  // the block.
  auto *ln = static_cast<line *>(vec.vec.base);
  backtrace_qsort(ln, vec.count, sizeof(line), line_compare);
  *lines = ln;
  *lines_count = vec.count;
  return 1;
}

// ---------------------------------------------------------------- functions

int function_addrs_compare(const void *a, const void *b) {
  auto *x = static_cast<const function_addrs *>(a);
  auto *y = static_cast<const function_addrs *>(b);
  if (x->low != y->low)
    return x->low < y->low ? -1 : 1;
  if (x->high != y->high)
    return x->high > y->high ? -1 : 1;
  return std::strcmp(x->func->name, y->func->name);
}

// Finds the name of the entry at offset, counted from the start of the unit. A linkage name ends
// the search at once; otherwise the last plain name or the name behind a specification is
// returned, or null when there is none. The depth limit stops chains of entries that refer to each
// other in a circle.
const char *read_referenced_name(dwarf_data *ddata, unit *u, std::uint64_t offset,
                                 backtrace_error_callback error_callback, void *data, int depth) {
  if (depth > Max_Reference_Depth) {
    error_callback(data, "abstract origin or specification chain too long", 0);
    return nullptr;
  }
  // An offset smaller than the header would point into the header itself. With an 11-byte header,
  // offset 43 becomes 32 within unit_data.
  if (offset < u->unit_data_offset || offset - u->unit_data_offset >= u->unit_data_len) {
    error_callback(data, "abstract origin or specification out of range", 0);
    return nullptr;
  }
  offset -= u->unit_data_offset;
  dwarf_buf unit_buf{".debug_info",
                     ddata->dwarf_info,
                     u->unit_data + offset,
                     u->unit_data_len - static_cast<std::size_t>(offset),
                     ddata->is_bigendian,
                     error_callback,
                     data,
                     0};
  std::uint64_t code = read_uleb128(&unit_buf);
  if (code == 0) {
    dwarf_buf_error(&unit_buf, "invalid abstract origin or specification");
    return nullptr;
  }
  const abbrev *a = lookup_abbrev(&u->abbrevs_, code, error_callback, data);
  if (a == nullptr)
    return nullptr;
  const char *ret = nullptr;
  for (std::size_t i = 0; i < a->num_attrs; ++i) {
    attr_val val;
    if (!read_attribute(a->attrs[i].form, &unit_buf, u->is_dwarf64, u->version, u->addrsize, ddata->dwarf_str,
                        ddata->dwarf_str_size, &val))
      break;
    switch (a->attrs[i].name) {
    case DW_AT_name:
      if (val.encoding == ATTR_VAL_STRING)
        ret = val.string;
      break;
    case DW_AT_linkage_name:
    case DW_AT_MIPS_linkage_name:
      if (val.encoding == ATTR_VAL_STRING)
        return val.string;
      break;
    case DW_AT_specification:
      // These two forms don't count from the start of this unit, so their values must not be used
      // as offsets into it.
      if (a->attrs[i].form != DW_FORM_ref_addr && a->attrs[i].form != DW_FORM_ref_sig8 &&
          (val.encoding == ATTR_VAL_UINT || val.encoding == ATTR_VAL_REF_UNIT)) {
        const char *name = read_referenced_name(ddata, u, val.uint, error_callback, data, depth + 1);
        if (name != nullptr)
          ret = name;
      }
      break;
    default:
      break;
    }
  }
  return ret;
}

// Counterpart of add_unit_addr for functions: shifts the range by the load address and joins it to
// the last row if that belongs to the same function and ends at this start or one byte before it.
int add_function_range(backtrace_state *state, dwarf_data *ddata, function *func, std::uint64_t lowpc,
                       std::uint64_t highpc, backtrace_error_callback error_callback, void *data,
                       function_vector *vec) {
  lowpc += ddata->base_address;
  highpc += ddata->base_address;
  if (vec->count > 0) {
    auto *p = static_cast<function_addrs *>(vec->vec.base) + (vec->count - 1);
    if ((lowpc == p->high || lowpc == p->high + 1) && func == p->func) {
      if (highpc > p->high)
        p->high = highpc;
      return 1;
    }
  }
  auto *p = static_cast<function_addrs *>(
      backtrace_vector_grow(state, sizeof(function_addrs), error_callback, data, &vec->vec));
  if (p == nullptr)
    return 0;
  p->low = lowpc;
  p->high = highpc;
  p->func = func;
  ++vec->count;
  return 1;
}

// Reads a range list in the same way as add_unit_ranges, with base starting at the unit's low pc.
// One function may get several rows from it.
int add_function_ranges(backtrace_state *state, dwarf_data *ddata, unit *u, function *func, std::uint64_t ranges,
                        std::uint64_t base, backtrace_error_callback error_callback, void *data,
                        function_vector *vec) {
  if (ranges >= ddata->dwarf_ranges_size) {
    error_callback(data, "function ranges offset out of range", 0);
    return 0;
  }
  dwarf_buf ranges_buf{".debug_ranges",
                       ddata->dwarf_ranges,
                       ddata->dwarf_ranges + ranges,
                       ddata->dwarf_ranges_size - static_cast<std::size_t>(ranges),
                       ddata->is_bigendian,
                       error_callback,
                       data,
                       0};
  for (;;) {
    std::uint64_t low = read_address(&ranges_buf, u->addrsize);
    std::uint64_t high = read_address(&ranges_buf, u->addrsize);
    if (ranges_buf.reported_underflow)
      return 0;
    if (low == 0 && high == 0)
      break;
    if (is_highest_address(low, u->addrsize))
      base = high;
    else if (!add_function_range(state, ddata, func, low + base, high + base, error_callback, data, vec))
      return 0;
  }
  return 1;
}

// Reads one list of sibling entries and, by recursion, their children, and sorts the functions
// found into two vectors. Inlined calls go to vec_inlined, other functions to vec_function.
// Beneath a function the recursion keeps vec_function but passes a new vector for inlined calls,
// so a nested ordinary function still ends up in the unit's main list while an inlined call is
// attached to the function around it.
int read_function_entry(backtrace_state *state, dwarf_data *ddata, unit *u, std::uint64_t base, dwarf_buf *unit_buf,
                        const line_header *lhdr, backtrace_error_callback error_callback, void *data,
                        function_vector *vec_function, function_vector *vec_inlined, int depth) {
  if (depth > Max_Entry_Depth) {
    dwarf_buf_error(unit_buf, "DWARF entries nested too deeply");
    return 0;
  }
  while (unit_buf->left > 0) {
    std::uint64_t code = read_uleb128(unit_buf);
    if (code == 0)
      return 1;
    const abbrev *a = lookup_abbrev(&u->abbrevs_, code, error_callback, data);
    if (a == nullptr)
      return 0;
    bool is_function =
        a->tag == DW_TAG_subprogram || a->tag == DW_TAG_entry_point || a->tag == DW_TAG_inlined_subroutine;
    function_vector *vec = a->tag == DW_TAG_inlined_subroutine ? vec_inlined : vec_function;
    function *func = nullptr;
    if (is_function) {
      func = static_cast<function *>(backtrace_alloc(state, sizeof(function), error_callback, data));
      if (func == nullptr)
        return 0;
      std::memset(func, 0, sizeof *func);
    }
    std::uint64_t lowpc = 0, highpc = 0, ranges = 0;
    bool have_lowpc = false, have_highpc = false, highpc_is_relative = false, have_ranges = false;
    for (std::size_t i = 0; i < a->num_attrs; ++i) {
      attr_val val;
      if (!read_attribute(a->attrs[i].form, unit_buf, u->is_dwarf64, u->version, u->addrsize, ddata->dwarf_str,
                          ddata->dwarf_str_size, &val)) {
        if (func != nullptr)
          backtrace_free(state, func, sizeof(function), error_callback, data);
        return 0;
      }
      // Range lists deeper in the unit are relative to this address. base is a parameter, so the
      // children receive the new value through the recursive call.
      if (a->tag == DW_TAG_compile_unit && a->attrs[i].name == DW_AT_low_pc && val.encoding == ATTR_VAL_ADDRESS)
        base = val.uint;
      if (!is_function)
        continue;
      switch (a->attrs[i].name) {
      case DW_AT_call_file:
        if (val.encoding == ATTR_VAL_UINT) {
          if (val.uint == 0)
            func->caller_filename = "";
          else if (val.uint - 1 < lhdr->filenames_count)
            func->caller_filename = lhdr->filenames[val.uint - 1];
          else {
            dwarf_buf_error(unit_buf, "invalid file number in DW_AT_call_file attribute");
            backtrace_free(state, func, sizeof(function), error_callback, data);
            return 0;
          }
        }
        break;
      case DW_AT_call_line:
        if (val.encoding == ATTR_VAL_UINT)
          func->caller_lineno = static_cast<int>(val.uint);
        break;
      case DW_AT_abstract_origin:
      case DW_AT_specification:
        if (a->attrs[i].form != DW_FORM_ref_addr && a->attrs[i].form != DW_FORM_ref_sig8 &&
            (val.encoding == ATTR_VAL_UINT || val.encoding == ATTR_VAL_REF_UNIT)) {
          // An inlined call, or a definition outside its class, often has its name in another
          // entry. A name found there replaces one that this entry gave earlier.
          const char *name = read_referenced_name(ddata, u, val.uint, error_callback, data, 0);
          if (name != nullptr)
            func->name = name;
        }
        break;
      case DW_AT_name:
        // The plain name serves if nothing better has come yet; a linkage name or a referenced
        // name, if present, replaces it whatever the order.
        if (val.encoding == ATTR_VAL_STRING && func->name == nullptr)
          func->name = val.string;
        break;
      case DW_AT_linkage_name:
      case DW_AT_MIPS_linkage_name:
        if (val.encoding == ATTR_VAL_STRING)
          func->name = val.string;
        break;
      case DW_AT_low_pc:
        if (val.encoding == ATTR_VAL_ADDRESS) {
          lowpc = val.uint;
          have_lowpc = true;
        }
        break;
      case DW_AT_high_pc:
        if (val.encoding == ATTR_VAL_ADDRESS) {
          highpc = val.uint;
          have_highpc = true;
        } else if (val.encoding == ATTR_VAL_UINT) {
          highpc = val.uint;
          have_highpc = true;
          highpc_is_relative = true;
        }
        break;
      case DW_AT_ranges:
        if (val.encoding == ATTR_VAL_UINT || val.encoding == ATTR_VAL_REF_SECTION) {
          ranges = val.uint;
          have_ranges = true;
        }
        break;
      default:
        break;
      }
    }

    // Without a name there is nothing to report. The record goes, but the children are still read
    // below, as though the entry were an ordinary block.
    if (is_function && func->name == nullptr) {
      backtrace_free(state, func, sizeof(function), error_callback, data);
      is_function = false;
    }
    if (is_function) {
      if (have_ranges) {
        if (!add_function_ranges(state, ddata, u, func, ranges, base, error_callback, data, vec))
          return 0;
      } else if (have_lowpc && have_highpc) {
        if (highpc_is_relative)
          highpc += lowpc;
        if (!add_function_range(state, ddata, func, lowpc, highpc, error_callback, data, vec))
          return 0;
      } else {
        // No code belongs to this entry, as with a declaration or the abstract form of an inlined
        // function. Clearing is_function matters: the branch for children would otherwise use the
        // freed record.
        backtrace_free(state, func, sizeof(function), error_callback, data);
        is_function = false;
      }
    }

    if (a->has_children) {
      if (!is_function) {
        if (!read_function_entry(state, ddata, u, base, unit_buf, lhdr, error_callback, data, vec_function,
                                 vec_inlined, depth + 1))
          return 0;
      } else {
        function_vector fvec{};
        if (!read_function_entry(state, ddata, u, base, unit_buf, lhdr, error_callback, data, vec_function, &fvec,
                                 depth + 1))
          return 0;
        // For a function without inlined calls the list stays null with count 0, which is where
        // report_inlined_functions stops.
        if (fvec.count > 0) {
          if (!backtrace_vector_release(state, &fvec.vec, error_callback, data))
            return 0;
          auto *faddrs = static_cast<function_addrs *>(fvec.vec.base);
          backtrace_qsort(faddrs, fvec.count, sizeof(function_addrs), function_addrs_compare);
          func->function_addrs_ = faddrs;
          func->function_addrs_count = fvec.count;
        }
      }
    }
  }
  return 1;
}

// Reads the functions of a unit and returns their sorted ranges. On failure, or when there are
// none, the outputs aren't touched, so the caller has to preset them to null and 0; lookups in the
// unit then still give file and line. fvec is the module's shared vector, or null to work with a
// local one.
void read_function_info(backtrace_state *state, dwarf_data *ddata, const line_header *lhdr,
                        backtrace_error_callback error_callback, void *data, unit *u, function_vector *fvec,
                        function_addrs **ret_addrs, std::size_t *ret_addrs_count) {
  function_vector lvec{};
  function_vector *pfvec = fvec != nullptr ? fvec : &lvec;
  dwarf_buf unit_buf{".debug_info", ddata->dwarf_info, u->unit_data, u->unit_data_len, ddata->is_bigendian,
                     error_callback, data, 0};
  bool ok = true;
  while (unit_buf.left > 0) {
    // Both vectors are the same at the top level, so an inlined call without a function around it
    // is put in the main list and not lost.
    if (!read_function_entry(state, ddata, u, 0, &unit_buf, lhdr, error_callback, data, pfvec, pfvec, 0)) {
      ok = false;
      break;
    }
  }
  if (!ok || pfvec->count == 0) {
    // The rows read so far are dropped; a reused vector keeps its memory.
    if (fvec == nullptr) {
      if (lvec.vec.base != nullptr)
        backtrace_free(state, lvec.vec.base, lvec.vec.size + lvec.vec.alc, error_callback, data);
    } else {
      // The used bytes count as free again, so the next unit can write over them.
      fvec->vec.alc += fvec->vec.size;
      fvec->vec.size = 0;
      fvec->count = 0;
    }
    return;
  }
  auto *addrs = static_cast<function_addrs *>(pfvec->vec.base);
  backtrace_qsort(addrs, pfvec->count, sizeof(function_addrs), function_addrs_compare);
  std::size_t count = pfvec->count;
  if (fvec == nullptr) {
    if (!backtrace_vector_release(state, &lvec.vec, error_callback, data))
      return;
    addrs = static_cast<function_addrs *>(lvec.vec.base);
  } else {
    addrs = static_cast<function_addrs *>(backtrace_vector_finish(state, &fvec->vec, error_callback, data));
    // The finished rows now belong to the unit. The count starts again at 0 for the next unit that
    // uses the vector.
    fvec->count = 0;
  }
  *ret_addrs = addrs;
  *ret_addrs_count = count;
}

// ---------------------------------------------------------------- lookup

template <typename T> T *search_range(T *base, std::size_t count, std::uintptr_t pc) {
  std::size_t lo = 0, hi = count;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (pc < base[mid].low)
      hi = mid;
    else if (pc >= base[mid].high)
      lo = mid + 1;
    else
      return &base[mid];
  }
  return nullptr;
}

// Reports the calls inlined into func at pc, innermost first; filename and
// lineno move to the call site of each reported call.
int report_inlined_functions(std::uintptr_t pc, const function *func, backtrace_full_callback callback, void *data,
                             const char **filename, int *lineno) {
  if (func->function_addrs_count == 0)
    return 0;
  function_addrs *p = search_range(func->function_addrs_, func->function_addrs_count, pc);
  if (p == nullptr)
    return 0;
  function_addrs *end = func->function_addrs_ + func->function_addrs_count;
  // Among neighbours that also hold pc the last is taken; the sort puts narrower ranges later, so
  // this is the closest fit.
  while (p + 1 < end && pc >= p[1].low && pc < p[1].high)
    ++p;
  const function *inlined = p->func;
  // Recursion comes before the callback, which gives the innermost call first. Suppose main
  // contains an inlined f and f an inlined g, with pc in g: g is reported at the line table's
  // position, then f at the place where it calls g, and the caller of this function reports main
  // at the place where it calls f. A nonzero result from the callback ends the walk at once.
  int ret = report_inlined_functions(pc, inlined, callback, data, filename, lineno);
  if (ret != 0)
    return ret;
  ret = callback(data, pc, *filename, *lineno, inlined->name);
  if (ret != 0)
    return ret;
  *filename = inlined->caller_filename;
  *lineno = inlined->caller_lineno;
  return 0;
}

// Acquire load in threaded states: whatever another thread wrote before its matching release store
// can be seen after this. Otherwise a plain read.
template <typename T> T load(backtrace_state *state, T *p) {
  return state->threaded ? __atomic_load_n(p, __ATOMIC_ACQUIRE) : *p;
}

template <typename T> void store(backtrace_state *state, T *p, T v) {
  if (state->threaded)
    __atomic_store_n(p, v, __ATOMIC_RELEASE);
  else
    *p = v;
}

// Looks pc up in one module. Sets found to 0 when no unit covers pc, so that dwarf_fileline tries
// the next module; otherwise the callback has been called and its result is returned. The loop
// repeats when a unit read for the first time turns out to have no usable lines. Each repetition
// leaves one more unit marked as read, so it comes to an end.
int dwarf_lookup_pc(backtrace_state *state, dwarf_data *ddata, std::uintptr_t pc, backtrace_full_callback callback,
                    backtrace_error_callback error_callback, void *data, int *found) {
  *found = 1;
  for (;;) {
    unit_addrs *entry = search_range(ddata->addrs, ddata->addrs_count, pc);
    if (entry == nullptr) {
      *found = 0;
      return 0;
    }
    unit_addrs *end = ddata->addrs + ddata->addrs_count;
    // Overlapping units: moves on to the last neighbour that holds pc, which by the sort order
    // starts latest or is the narrowest.
    while (entry + 1 < end && pc >= entry[1].low && pc < entry[1].high)
      ++entry;
    unit *u = entry->u;
    line *lines = load(state, &u->lines);
    // Goes back over units already known to be useless, as long as the one before also covers pc.
    // This is the step that makes another round of the loop pick a different unit.
    while (lines == Useless_Lines && entry > ddata->addrs && pc >= entry[-1].low && pc < entry[-1].high) {
      --entry;
      u = entry->u;
      lines = load(state, &u->lines);
    }

    bool new_data = false;
    if (lines == nullptr) {
      line_header lhdr;
      std::size_t count = 0;
      function_addrs *function_addrs_ = nullptr;
      std::size_t function_addrs_count = 0;
      if (read_line_info(state, ddata, error_callback, data, u, &lhdr, &lines, &count))
        read_function_info(state, ddata, &lhdr, error_callback, data, u, state->threaded ? nullptr : &ddata->fvec,
                           &function_addrs_, &function_addrs_count);
      // The header's tables are not needed after the functions are read;
      // the file names they point to stay.
      free_line_header(state, &lhdr, error_callback, data);
      store(state, &u->lines_count, count);
      store(state, &u->function_addrs_count, function_addrs_count);
      store(state, &u->function_addrs_, function_addrs_);
      // Stored last, and it must stay so: a thread that loads a non-null lines with acquire also
      // sees the counts and the function list stored before it. In the other order a thread could
      // use the rows with a count of 0.
      store(state, &u->lines, lines);
      new_data = true;
    }

    if (lines == Useless_Lines) {
      if (new_data)
        continue; // look again: an earlier overlapping unit may serve
      // pc lies in a known unit, but no unit covering it has lines. The callback still gets the
      // pc, without file or function.
      return callback(data, pc, nullptr, 0, nullptr);
    }

    std::size_t lines_count = load(state, &u->lines_count);
    line *ln = nullptr;
    {
      std::size_t lo = 0, hi = lines_count;
      while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (pc < lines[mid].pc)
          hi = mid;
        else if (pc >= lines[mid + 1].pc)
          lo = mid + 1;
        else {
          ln = &lines[mid];
          break;
        }
      }
    }
    if (ln == nullptr) {
      if (u->abs_filename == nullptr) {
        const char *filename = u->filename;
        if (filename != nullptr && filename[0] != '/' && u->comp_dir != nullptr) {
          filename = join_path(state, u->comp_dir, filename, error_callback, data);
          if (filename == nullptr) {
            *found = 0;
            return 0;
          }
        }
        u->abs_filename = filename;
      }
      return callback(data, pc, u->abs_filename, 0, nullptr);
    }

    std::size_t faddrs_count = load(state, &u->function_addrs_count);
    function_addrs *faddrs = load(state, &u->function_addrs_);
    function_addrs *p = faddrs_count == 0 ? nullptr : search_range(faddrs, faddrs_count, pc);
    // The line is known but no named function covers pc, so the name is passed as null.
    if (p == nullptr)
      return callback(data, pc, ln->filename, ln->lineno, nullptr);
    function_addrs *fend = faddrs + faddrs_count;
    while (p + 1 < fend && pc >= p[1].low && pc < p[1].high)
      ++p;
    const function *func = p->func;
    const char *filename = ln->filename;
    int lineno = ln->lineno;
    // Reports the inlined calls and moves filename and lineno to the outermost call site, which is
    // the position in func itself that the last callback then reports. Without inlined calls both
    // stay at the line row.
    int ret = report_inlined_functions(pc, func, callback, data, &filename, &lineno);
    if (ret != 0)
      return ret;
    return callback(data, pc, filename, lineno, func->name);
  }
}

// Puts the module at the end of the list, so modules are searched in the order of adding. ddata
// must be complete and its next null, since other threads may read it as soon as it is linked.
void append_dwarf_data(backtrace_state *state, dwarf_data *ddata) {
  if (!state->threaded) {
    auto **pp = reinterpret_cast<dwarf_data **>(&state->fileline_data);
    while (*pp != nullptr)
      pp = &(*pp)->next;
    *pp = ddata;
    return;
  }
  for (;;) {
    auto **pp = reinterpret_cast<dwarf_data **>(&state->fileline_data);
    for (;;) {
      dwarf_data *p = __atomic_load_n(pp, __ATOMIC_ACQUIRE);
      if (p == nullptr)
        break;
      pp = &p->next;
    }
    dwarf_data *expected = nullptr;
    // Links the module if the end of the list is still null. If another thread has linked one
    // there first, the exchange fails and the search for the end starts over. Release order makes
    // the contents of ddata visible to threads that reach it through load.
    if (__atomic_compare_exchange_n(pp, &expected, ddata, false, __ATOMIC_RELEASE, __ATOMIC_RELAXED))
      return;
  }
}

} // namespace

// Tries the modules in turn until one covers pc or returns a nonzero result. If none does, the
// callback is still called once with the bare pc, so a frame without debug information isn't left
// out of the trace.
int dwarf_fileline(backtrace_state *state, std::uintptr_t pc, backtrace_full_callback callback,
                   backtrace_error_callback error_callback, void *data) {
  auto *ddata = load(state, reinterpret_cast<dwarf_data **>(&state->fileline_data));
  for (; ddata != nullptr; ddata = load(state, &ddata->next)) {
    int found = 0;
    int ret = dwarf_lookup_pc(state, ddata, pc, callback, error_callback, data, &found);
    if (ret != 0 || found)
      return ret;
  }
  return callback(data, pc, nullptr, 0, nullptr);
}

// Registers the sections of one module under its load address and sets fileline_fn on success.
// Only the address ranges are worked out here; lines and functions wait for the first lookup. The
// section pointers are kept, not copied, except for the abbreviations, which are needed during
// this call alone. Returns 0 when the data is damaged, memory runs out or the module consists of
// nothing but unsupported units. Sections without units and without errors count as success.
int backtrace_dwarf_add(backtrace_state *state, std::uintptr_t base_address, const unsigned char *dwarf_info,
                        std::size_t dwarf_info_size, const unsigned char *dwarf_line, std::size_t dwarf_line_size,
                        const unsigned char *dwarf_abbrev, std::size_t dwarf_abbrev_size,
                        const unsigned char *dwarf_ranges, std::size_t dwarf_ranges_size,
                        const unsigned char *dwarf_str, std::size_t dwarf_str_size, int is_bigendian,
                        backtrace_error_callback error_callback, void *data, fileline *fileline_fn) {
  // Left unset here because build_address_map clears it before doing anything that can fail.
  unit_addrs_vector addrs_vec;
  backtrace_vector units{};
  std::size_t units_count = 0, skipped_units = 0;
  int ok = build_address_map(state, base_address, dwarf_info, dwarf_info_size, dwarf_abbrev, dwarf_abbrev_size,
                             dwarf_ranges, dwarf_ranges_size, dwarf_str, dwarf_str_size, is_bigendian, error_callback,
                             data, &addrs_vec, &units, &units_count, &skipped_units);
  // The list of units was only needed to give them back on failure.
  if (units.base != nullptr)
    backtrace_free(state, units.base, units.size + units.alc, error_callback, data);
  if (!ok)
    return 0;
  // A module made only of units this reader does not understand has no
  // debug information for it.
  if (units_count == 0 && skipped_units > 0)
    return 0;
  if (!backtrace_vector_release(state, &addrs_vec.vec, error_callback, data))
    return 0;
  auto *addrs = static_cast<unit_addrs *>(addrs_vec.vec.base);
  // search_range needs this order. It has to be established before the module is linked into the
  // list, because a lookup in another thread may start right after that.
  backtrace_qsort(addrs, addrs_vec.count, sizeof(unit_addrs), unit_addrs_compare);

  auto *ddata = static_cast<dwarf_data *>(backtrace_alloc(state, sizeof(dwarf_data), error_callback, data));
  if (ddata == nullptr)
    return 0;
  // Also sets next to null, which append_dwarf_data relies on to find the end of the list, and
  // makes fvec an empty vector.
  std::memset(ddata, 0, sizeof *ddata);
  ddata->base_address = base_address;
  ddata->addrs = addrs;
  ddata->addrs_count = addrs_vec.count;
  ddata->dwarf_info = dwarf_info;
  ddata->dwarf_info_size = dwarf_info_size;
  ddata->dwarf_line = dwarf_line;
  ddata->dwarf_line_size = dwarf_line_size;
  ddata->dwarf_ranges = dwarf_ranges;
  ddata->dwarf_ranges_size = dwarf_ranges_size;
  ddata->dwarf_str = dwarf_str;
  ddata->dwarf_str_size = dwarf_str_size;
  ddata->is_bigendian = is_bigendian;
  append_dwarf_data(state, ddata);
  *fileline_fn = dwarf_fileline;
  return 1;
}
