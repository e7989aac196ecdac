// Character sets and string literals (being written).
#include <cstdlib>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

void cpp_init_iconv(cpp_reader *) {}
void _cpp_destroy_iconv(cpp_reader *) {}
unsigned char *_cpp_convert_input(cpp_reader *, const char *, unsigned char *buffer, std::size_t, std::size_t,
                                  const unsigned char **buffer_start, off_t *) {
  *buffer_start = buffer;
  return buffer;
}
const char *_cpp_default_encoding() { return "UTF-8"; }
cpp_hashnode *_cpp_interpret_identifier(cpp_reader *, const unsigned char *, std::size_t) { ruz_unreachable(); }
bool _cpp_valid_ucn(cpp_reader *, const unsigned char **, const unsigned char *, int, normalize_state *,
                    cppchar_t *, source_range *, cpp_string_location_reader *) {
  ruz_unreachable();
}
int one_cppchar_to_utf8(cppchar_t, unsigned char **, std::size_t *) { ruz_unreachable(); }
int one_utf8_to_cppchar(const unsigned char **, std::size_t *, cppchar_t *) { ruz_unreachable(); }
bool cpp_valid_utf8_p(const unsigned char *, std::size_t) { ruz_unreachable(); }
cppchar_t cpp_host_to_exec_charset(cpp_reader *, cppchar_t c) { return c; }
bool cpp_interpret_string(cpp_reader *, const cpp_string *, std::size_t, cpp_string *, cpp_ttype) {
  ruz_unreachable();
}
bool cpp_interpret_string_notranslate(cpp_reader *, const cpp_string *, std::size_t, cpp_string *, cpp_ttype) {
  ruz_unreachable();
}
cppchar_t cpp_interpret_charconst(cpp_reader *, const cpp_token *, unsigned int *, int *) { ruz_unreachable(); }
cpp_string_location_reader::cpp_string_location_reader(source_location src_loc, line_maps *line_table)
    : m_loc(src_loc), m_offset_per_column(1), m_line_table(line_table) {}
source_range cpp_string_location_reader::get_next() { ruz_unreachable(); }
cpp_substring_ranges::cpp_substring_ranges() : m_ranges(nullptr), m_num_ranges(0), m_alloc_ranges(0) {}
cpp_substring_ranges::~cpp_substring_ranges() { std::free(m_ranges); }
void cpp_substring_ranges::add_range(source_range) { ruz_unreachable(); }
void cpp_substring_ranges::add_n_ranges(int, cpp_string_location_reader &) { ruz_unreachable(); }
const char *cpp_interpret_string_ranges(cpp_reader *, const cpp_string *, cpp_string_location_reader *,
                                        std::size_t, cpp_substring_ranges *, cpp_ttype) {
  ruz_unreachable();
}
