// Character sets and string literals: the converters between the input,
// source (UTF-8) and execution character sets, escape sequences and
// universal character names, the characters allowed in identifiers, the
// values of character constants, the conversion of a whole input file, and
// the source range of each byte of an interpreted string.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <strings.h>

#include "preproc/internal.hpp"
#include "preproc/ucnid.hpp"
#include "util/internal_check.hpp"

namespace {

// Every text inside the preprocessor is in this set.
constexpr const char *SOURCE_CHARSET = "UTF-8";

// Growth of an output buffer that is full.
constexpr std::size_t OUTBUF_BLOCK_SIZE = 256;

// The highest character of the basic source character set.
constexpr cppchar_t LAST_POSSIBLY_BASIC_SOURCE_CHAR = 0x7e;

// Shifting by the full width of the type is undefined in C++, so code that shifts by a target
// width compares it with this first.
constexpr std::size_t BITS_PER_CPPCHAR_T = 8 * sizeof(cppchar_t);

// Fills the descriptor slot of a converter that holds no iconv handle.
void *const no_descriptor = reinterpret_cast<void *>(-1);

// Byte-order selectors of the built-in converters.
void *const little_endian = reinterpret_cast<void *>(0);
// The built-in converters have no handle, so the descriptor argument carries the byte order
// instead and their signature stays that of the iconv one.
void *const big_endian = reinterpret_cast<void *>(1);

bool is_big_endian(void *cd) { return cd == big_endian; }

// A mask of the low WIDTH bits.
std::size_t width_to_mask(std::size_t width) {
  // A shift by the full width would be undefined, hence the separate case. A width of 8 gives
  // 0xFF.
  if (width >= 8 * sizeof(std::size_t))
    return ~std::size_t(0);
  return (std::size_t(1) << width) - 1;
}

bool hex_p(unsigned char c) { return std::isxdigit(c) != 0; }

// C must have passed hex_p: whatever is not a decimal digit or a to f is treated as A to F.
unsigned int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return c - 'A' + 10;
}

// ---------------------------------------------------------------------------
// Converters.

bool convert_no_conversion(void *, const unsigned char *from, std::size_t flen, _cpp_strbuf *to) {
  // Grows to a quarter more than needed, so that many small appends do not reallocate each time:
  // 200 bytes held plus 100 new ones in a buffer of 256 give a buffer of 375.
  if (to->len + flen > to->asize) {
    std::size_t needed = to->len + flen;
    to->asize = needed + needed / 4;
    to->text = static_cast<unsigned char *>(xrealloc(to->text, to->asize));
  }
  // memcpy must not be given a null pointer even for zero bytes.
  if (flen != 0)
    std::memcpy(to->text + to->len, from, flen);
  to->len += flen;
  return true;
}

bool convert_using_iconv(void *cd_v, const unsigned char *from, std::size_t flen, _cpp_strbuf *to) {
  iconv_t cd = static_cast<iconv_t>(cd_v);
  // Puts the descriptor back in its initial shift state, since the same one serves many strings
  // and an earlier failure may have left it in the middle of a sequence.
  if (iconv(cd, nullptr, nullptr, nullptr, nullptr) == (std::size_t)-1)
    return false;

  char *inbuf = const_cast<char *>(reinterpret_cast<const char *>(from));
  std::size_t inbytesleft = flen;
  // Set once the input is used up. One more call without input then writes the bytes that return a
  // stateful encoding to its initial state.
  bool flushing = false;
  for (;;) {
    char *outbuf = reinterpret_cast<char *>(to->text + to->len);
    std::size_t outbytesleft = to->asize - to->len;
    std::size_t rc = flushing ? iconv(cd, nullptr, nullptr, &outbuf, &outbytesleft)
                              : iconv(cd, &inbuf, &inbytesleft, &outbuf, &outbytesleft);
    int err = errno;
    // Updated after a failure too, so the bytes already converted remain counted.
    to->len = to->asize - outbytesleft;
    if (rc != (std::size_t)-1) {
      if (flushing)
        return true;
      flushing = true;
      continue;
    }
    // A full buffer is the one error that can be cured here. The others, bad or cut-off input, go
    // back to the caller through errno.
    if (err != E2BIG) {
      errno = err;
      return false;
    }
    // The next round recomputes the output pointer, because the block may have moved. The input
    // pointer and count were advanced by iconv, so the conversion resumes where it stopped.
    to->asize += OUTBUF_BLOCK_SIZE;
    to->text = static_cast<unsigned char *>(xrealloc(to->text, to->asize));
  }
}

// One character of a built-in conversion: 0, or the error number (EILSEQ,
// EINVAL for input cut off, E2BIG when the output is full, in which case
// nothing was consumed).
typedef int (*one_conversion_f)(void *cd, const unsigned char **inbufp, std::size_t *inbytesleftp,
                                unsigned char **outbufp, std::size_t *outbytesleftp);

// Drives a one-character converter over the whole input and appends to TO. It ends when the input
// is used up, or at the first error other than a full buffer, which it passes on in errno.
bool conversion_loop(one_conversion_f one_conversion, void *cd, const unsigned char *from, std::size_t flen,
                     _cpp_strbuf *to) {
  const unsigned char *inbuf = from;
  std::size_t inbytesleft = flen;
  unsigned char *outbuf = to->text + to->len;
  std::size_t outbytesleft = to->asize - to->len;
  for (;;) {
    int rval = 0;
    while (inbytesleft != 0 && rval == 0)
      rval = one_conversion(cd, &inbuf, &inbytesleft, &outbuf, &outbytesleft);
    if (inbytesleft == 0) {
      to->len = to->asize - outbytesleft;
      return true;
    }
    if (rval != E2BIG) {
      to->len = to->asize - outbytesleft;
      errno = rval;
      return false;
    }
    // Size and free space grow by the same amount, so their difference is still the number of
    // bytes in use. With 2 of 256 bytes free, growth gives 258 free of 512 and writing goes on at
    // 254.
    outbytesleft += OUTBUF_BLOCK_SIZE;
    to->asize += OUTBUF_BLOCK_SIZE;
    to->text = static_cast<unsigned char *>(xrealloc(to->text, to->asize));
    outbuf = to->text + to->asize - outbytesleft;
  }
}

int one_utf8_to_utf32(void *cd, const unsigned char **inbufp, std::size_t *inbytesleftp, unsigned char **outbufp,
                      std::size_t *outbytesleftp) {
  // The output size is fixed, so the room is checked before decoding and a full buffer leaves the
  // input untouched.
  if (*outbytesleftp < 4)
    return E2BIG;
  cppchar_t s = 0;
  int rval = one_utf8_to_cppchar(inbufp, inbytesleftp, &s);
  if (rval)
    return rval;
  bool bigend = is_big_endian(cd);
  unsigned char *outbuf = *outbufp;
  for (int i = 0; i < 4; i++)
    outbuf[bigend ? 3 - i : i] = (unsigned char)((s >> (8 * i)) & 0xFF);
  *outbufp += 4;
  *outbytesleftp -= 4;
  return 0;
}

int one_utf8_to_utf16(void *cd, const unsigned char **inbufp, std::size_t *inbytesleftp, unsigned char **outbufp,
                      std::size_t *outbytesleftp) {
  // Decoding moves the input before the output size, two or four bytes, is known. The saved
  // position lets a full buffer be reported as if nothing had been read, which conversion_loop
  // needs to retry the character.
  const unsigned char *save_inbuf = *inbufp;
  std::size_t save_inbytesleft = *inbytesleftp;
  cppchar_t s = 0;
  int rval = one_utf8_to_cppchar(inbufp, inbytesleftp, &s);
  if (rval)
    return rval;
  auto restore = [&](int err) {
    *inbufp = save_inbuf;
    *inbytesleftp = save_inbytesleft;
    return err;
  };
  // The decoder accepts values up to 0x7FFFFFFF, but surrogate pairs end at U+10FFFF.
  if (s > 0x0010FFFF)
    return restore(EILSEQ);
  bool bigend = is_big_endian(cd);
  unsigned char *outbuf = *outbufp;
  auto put = [&](unsigned int unit, int at) {
    outbuf[at + (bigend ? 1 : 0)] = (unsigned char)(unit & 0xFF);
    outbuf[at + (bigend ? 0 : 1)] = (unsigned char)((unit >> 8) & 0xFF);
  };
  // One unit is enough here; the decoder has already refused the surrogate values in this range.
  if (s <= 0xFFFF) {
    if (*outbytesleftp < 2)
      return restore(E2BIG);
    put(s, 0);
    *outbufp += 2;
    *outbytesleftp -= 2;
    return 0;
  }
  if (*outbytesleftp < 4)
    return restore(E2BIG);
  // The 20 bits left after subtracting 0x10000 are split in two halves of 10. For U+1F600 that is
  // 0xF600, giving 0x3D and 0x200, so the pair is D83D DE00.
  unsigned int hi = (s - 0x10000) / 0x400 + 0xD800;
  unsigned int lo = (s - 0x10000) % 0x400 + 0xDC00;
  put(hi, 0);
  put(lo, 2);
  *outbufp += 4;
  *outbytesleftp -= 4;
  return 0;
}

int one_utf32_to_utf8(void *cd, const unsigned char **inbufp, std::size_t *inbytesleftp, unsigned char **outbufp,
                      std::size_t *outbytesleftp) {
  // Fewer than four bytes remain, so the input was cut inside a character.
  if (*inbytesleftp < 4)
    return EINVAL;
  bool bigend = is_big_endian(cd);
  const unsigned char *inbuf = *inbufp;
  cppchar_t s = 0;
  for (int i = 0; i < 4; i++)
    s |= cppchar_t(inbuf[bigend ? 3 - i : i]) << (8 * i);
  if (s >= 0x7FFFFFFF || (s >= 0xD800 && s <= 0xDFFF))
    return EILSEQ;
  // The input pointers move after this has succeeded, so a full output buffer makes the loop read
  // the same four bytes again.
  int rval = one_cppchar_to_utf8(s, outbufp, outbytesleftp);
  if (rval)
    return rval;
  *inbufp += 4;
  *inbytesleftp -= 4;
  return 0;
}

int one_utf16_to_utf8(void *cd, const unsigned char **inbufp, std::size_t *inbytesleftp, unsigned char **outbufp,
                      std::size_t *outbytesleftp) {
  if (*inbytesleftp < 2)
    return EINVAL;
  bool bigend = is_big_endian(cd);
  const unsigned char *inbuf = *inbufp;
  // Puts together the 16-bit unit at byte offset AT in the chosen byte order.
  auto unit = [&](int at) {
    return (cppchar_t(inbuf[at + (bigend ? 0 : 1)]) << 8) | inbuf[at + (bigend ? 1 : 0)];
  };
  cppchar_t s = unit(0);
  std::size_t inlen = 2;
  // A low surrogate may appear only as the second half of a pair, which is read below.
  if (s >= 0xDC00 && s <= 0xDFFF)
    return EILSEQ;
  if (s >= 0xD800 && s <= 0xDBFF) {
    if (*inbytesleftp < 4)
      return EINVAL;
    cppchar_t s2 = unit(2);
    if (s2 < 0xDC00 || s2 > 0xDFFF)
      return EILSEQ;
    // The reverse of the split in one_utf8_to_utf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200,
    // which is U+1F600.
    s = 0x10000 + ((s - 0xD800) << 10) + (s2 - 0xDC00);
    inlen = 4;
  }
  int rval = one_cppchar_to_utf8(s, outbufp, outbytesleftp);
  if (rval)
    return rval;
  *inbufp += inlen;
  *inbytesleftp -= inlen;
  return 0;
}

// These four wrappers give the one-character converters the signature that conversion_tab and
// cset_converter store.
bool convert_utf8_utf32(void *cd, const unsigned char *from, std::size_t flen, _cpp_strbuf *to) {
  return conversion_loop(one_utf8_to_utf32, cd, from, flen, to);
}
bool convert_utf8_utf16(void *cd, const unsigned char *from, std::size_t flen, _cpp_strbuf *to) {
  return conversion_loop(one_utf8_to_utf16, cd, from, flen, to);
}
bool convert_utf32_utf8(void *cd, const unsigned char *from, std::size_t flen, _cpp_strbuf *to) {
  return conversion_loop(one_utf32_to_utf8, cd, from, flen, to);
}
bool convert_utf16_utf8(void *cd, const unsigned char *from, std::size_t flen, _cpp_strbuf *to) {
  return conversion_loop(one_utf16_to_utf8, cd, from, flen, to);
}

// The conversions done without the platform converter.
struct conversion {
  // Source and target names joined by a slash, compared without regard to case.
  const char *pair;
  convert_f func;
  // A byte-order selector, not a handle, so close_converter must leave it alone. It does so by
  // looking at the function.
  void *fake_cd;
};
// The UTF-16 and UTF-32 entries name their byte order. A plain "UTF-16" matches no row and goes to
// iconv.
const conversion conversion_tab[] = {
    {"UTF-8/UTF-32LE", convert_utf8_utf32, little_endian}, {"UTF-8/UTF-32BE", convert_utf8_utf32, big_endian},
    {"UTF-8/UTF-16LE", convert_utf8_utf16, little_endian}, {"UTF-8/UTF-16BE", convert_utf8_utf16, big_endian},
    {"UTF-32LE/UTF-8", convert_utf32_utf8, little_endian}, {"UTF-32BE/UTF-8", convert_utf32_utf8, big_endian},
    {"UTF-16LE/UTF-8", convert_utf16_utf8, little_endian}, {"UTF-16BE/UTF-8", convert_utf16_utf8, big_endian},
};

bool apply_conversion(const cset_converter &cvt, const unsigned char *from, std::size_t flen, _cpp_strbuf *to) {
  return cvt.func(cvt.cd, from, flen, to);
}

// A converter from FROM to TO: none when the names are equal, a built-in
// one for the pairs above, else the platform's. A pair the platform cannot
// convert is reported and left unconverted.
cset_converter init_iconv_desc(cpp_reader *pfile, const char *to, const char *from) {
  cset_converter ret;
  // Marks the width as not set. The code that emits numeric escapes depends on it, so
  // cpp_init_iconv fills it in for the converters it keeps.
  ret.width = -1;
  if (strcasecmp(to, from) == 0) {
    ret.func = convert_no_conversion;
    ret.cd = no_descriptor;
    return ret;
  }

  std::size_t from_len = std::strlen(from);
  std::size_t to_len = std::strlen(to);
  // Two extra bytes: one for the slash and one for the terminating NUL, which the second copy
  // brings along.
  char *pair = static_cast<char *>(xmalloc(from_len + to_len + 2));
  std::memcpy(pair, from, from_len);
  pair[from_len] = '/';
  std::memcpy(pair + from_len + 1, to, to_len + 1);
  for (const conversion &c : conversion_tab)
    if (strcasecmp(pair, c.pair) == 0) {
      std::free(pair);
      ret.func = c.func;
      ret.cd = c.fake_cd;
      return ret;
    }
  std::free(pair);

  ret.func = convert_using_iconv;
  iconv_t cd = iconv_open(to, from);
  ret.cd = static_cast<void *>(cd);
  if (cd == (iconv_t)-1) {
    // iconv_open uses EINVAL for a pair it cannot convert; other errors are reported with the
    // system's own text.
    if (errno == EINVAL)
      cpp_error(pfile, CPP_DL_ERROR, "conversion from %s to %s not supported by iconv", from, to);
    else
      cpp_errno(pfile, CPP_DL_ERROR, "iconv_open");
    // Replacing the function also keeps close_converter from passing the failed descriptor to
    // iconv_close.
    ret.func = convert_no_conversion;
    ret.cd = no_descriptor;
  }
  return ret;
}

void close_converter(cset_converter &cvt) {
  // Only an iconv descriptor owns anything. Resetting the converter afterwards makes a second call
  // do nothing.
  if (cvt.func == convert_using_iconv) {
    iconv_close(static_cast<iconv_t>(cvt.cd));
    cvt.func = convert_no_conversion;
    cvt.cd = no_descriptor;
  }
}

// Returns a reference into the reader, so a temporary change to a descriptor there takes effect at
// once; cpp_interpret_string_notranslate relies on that. Types not listed use the narrow set.
const cset_converter &converter_for_type(cpp_reader *pfile, cpp_ttype type) {
  switch (type) {
  case CPP_WSTRING:
  case CPP_WCHAR:
    return pfile->wide_cset_desc;
  case CPP_STRING16:
  case CPP_CHAR16:
    return pfile->char16_cset_desc;
  case CPP_STRING32:
  case CPP_CHAR32:
    return pfile->char32_cset_desc;
  case CPP_UTF8STRING:
  case CPP_UTF8CHAR:
    return pfile->utf8_cset_desc;
  default:
    return pfile->narrow_cset_desc;
  }
}

// ---------------------------------------------------------------------------
// Characters in identifiers.

// The table row of C (at most U+10FFFF).
const ucnid::ucnrange &ucn_row(cppchar_t c) {
  // The rows are sorted by their end, and the search finds the first row whose end is not below C.
  // The last row has to reach U+10FFFF, because the result is dereferenced without a test.
  const ucnid::ucnrange *first = ucnid::ucnranges;
  const ucnid::ucnrange *last = ucnid::ucnranges + ucnid::num_ucnranges;
  const ucnid::ucnrange *row =
      std::lower_bound(first, last, c, [](const ucnid::ucnrange &r, cppchar_t v) { return r.end < v; });
  return *row;
}

// Whether C, a character whose normalisation depends on the one before,
// combines canonically with P. A character the table knows no composition
// for is a fault of the table.
bool composes_with(cpp_reader *pfile, cppchar_t c, cppchar_t p) {
  // The table is sorted by the second character, and one second character may have several rows,
  // one for each first character it combines with. The binary search finds the first of them and
  // the loop below walks the rest.
  const ucnid::composition *first = ucnid::compositions;
  const ucnid::composition *last = ucnid::compositions + ucnid::num_compositions;
  const ucnid::composition *it =
      std::lower_bound(first, last, c, [](const ucnid::composition &e, cppchar_t v) { return e.second < v; });
  if (it == last || it->second != c) {
    cpp_error(pfile, CPP_DL_ICE, "Character %x might not be NFKC", c);
    return false;
  }
  for (; it != last && it->second == c; ++it)
    if (it->first == p)
      return true;
  return false;
}

// 0 when C is not allowed in an identifier, 2 when it is allowed but not
// at the start, else 1; the normalisation state is updated.
int ucn_valid_in_identifier(cpp_reader *pfile, cppchar_t c, normalize_state *nst) {
  // Must come before the table lookup, which has no row for higher values.
  if (c > 0x10FFFF)
    return 0;
  const ucnid::ucnrange &row = ucn_row(c);

  // Without pedantic mode a character is accepted if one of the three standards allows it.
  // Pedantic mode narrows this to the standard in force, with the C11 rules tested first.
  unsigned int valid_flags = ucnid::C99 | ucnid::CXX | ucnid::C11;
  if (CPP_PEDANTIC(pfile)) {
    if (CPP_OPTION(pfile, c11_identifiers))
      valid_flags = ucnid::C11;
    else if (CPP_OPTION(pfile, c99))
      valid_flags = ucnid::C99;
    else if (CPP_OPTION(pfile, cplusplus))
      valid_flags = ucnid::CXX;
  }
  if (!(row.flags & valid_flags))
    return 0;
  // Applies in pedantic and other modes alike. With neither C11 identifiers nor C99 selected it
  // stays 0, so the function does not return 2.
  unsigned int invalid_start_flags = 0;
  if (CPP_OPTION(pfile, c11_identifiers))
    invalid_start_flags = ucnid::N11;
  else if (CPP_OPTION(pfile, c99))
    invalid_start_flags = ucnid::N99;

  // Can raise the recorded level but not lower it, so the worst character seen so far decides.
  auto raise = [nst](cpp_normalize_level level) { nst->level = std::max(nst->level, level); };
  // In normalised text, combining marks after a base character come in rising order of class. A
  // mark of class 220 after one of class 230 breaks that order. Class 0, a base character, is
  // exempt.
  if (row.combine != 0 && row.combine < nst->prev_class) {
    nst->level = normalized_none;
  } else if (row.flags & ucnid::CTX) {
    // Hangul syllables compose algorithmically: a leading consonant and a
    // vowel, then optionally a trailing consonant.
    cppchar_t p = nst->previous;
    bool hangul_vowel = c >= 0x1161 && c <= 0x1175;
    bool hangul_trail = c >= 0x11A8 && c <= 0x11C2;
    bool safe;
    // A vowel joins a leading consonant, U+1100 to U+1112. A trailing consonant joins a syllable
    // that has none yet, which is where the offset from U+AC00 divides by 28: U+AC00 is such a
    // syllable, while U+AC01 leaves remainder 1 and is safe.
    if (hangul_vowel)
      safe = p < 0x1100 || p > 0x1112;
    else if (hangul_trail)
      safe = p < 0xAC00 || p > 0xD7A3 || (p - 0xAC00) % 28 != 0;
    else
      safe = !composes_with(pfile, c, p);
    if (!safe) {
      if (hangul_vowel || hangul_trail)
        raise(normalized_identifier_C);
      else
        nst->level = normalized_none;
    }
  } else if (!(row.flags & ucnid::NKC)) {
    // The character is not in NFKC form. The flags tell how much weaker a form still covers it,
    // and the level recorded follows from that.
    if (row.flags & ucnid::NFC)
      raise(normalized_C);
    else if (row.flags & ucnid::CID)
      raise(normalized_identifier_C);
    else
      nst->level = normalized_none;
  }
  // Marks do not replace the previous character, because a later mark may still combine with the
  // base character they follow.
  if (row.combine == 0)
    nst->previous = c;
  nst->prev_class = row.combine;

  if (row.flags & invalid_start_flags)
    return 2;
  return 1;
}

// Extends CHAR_RANGE to the next source character when locations are read.
void extend_char_range(source_range *char_range, cpp_string_location_reader *loc_reader) {
  // The reader moves on by one character per call, so this must be called exactly once for each
  // source character consumed, or the later ranges shift.
  if (loc_reader != nullptr) {
    ruz_assert(char_range != nullptr);
    char_range->m_finish = loc_reader->get_next().m_finish;
  }
}

// ---------------------------------------------------------------------------
// Escape sequences.

// Appends N as one character of the target set: one byte, or for a wider
// target its width / char_precision bytes in the target byte order.
// Gives the number of bytes appended.
std::size_t emit_numeric_escape(cpp_reader *pfile, cppchar_t n, _cpp_strbuf *tbuf, const cset_converter &cvt) {
  // Numeric escapes do not go through the character set converter: the number written in the
  // source is the value stored.
  std::size_t width = (std::size_t)cvt.width;
  std::size_t cwidth = CPP_OPTION(pfile, char_precision);
  // True when the target character spans several units. With a width of 32 and 8-bit units, 0x1234
  // is written as 34 12 00 00 in little-endian order and 00 00 12 34 in big-endian order.
  if (width != cwidth && cwidth != 0 && width / cwidth > 1) {
    bool bigend = CPP_OPTION(pfile, bytes_big_endian);
    std::size_t cmask = width_to_mask(cwidth);
    std::size_t nbwc = width / cwidth;
    // Without a buffer only the count is wanted, which the caller uses to add ranges.
    if (tbuf == nullptr)
      return nbwc;
    if (tbuf->len + nbwc > tbuf->asize) {
      tbuf->asize += std::max(nbwc, OUTBUF_BLOCK_SIZE);
      tbuf->text = static_cast<unsigned char *>(xrealloc(tbuf->text, tbuf->asize));
    }
    std::size_t off = tbuf->len;
    for (std::size_t i = 0; i < nbwc; i++) {
      cppchar_t c = cppchar_t(n & cmask);
      // Takes the lowest unit first. The test avoids a shift by the full width of cppchar_t.
      n = cwidth >= BITS_PER_CPPCHAR_T ? 0 : n >> cwidth;
      tbuf->text[off + (bigend ? nbwc - i - 1 : i)] = (unsigned char)c;
    }
    tbuf->len += nbwc;
    return nbwc;
  }
  if (tbuf == nullptr)
    return 1;
  if (tbuf->len + 1 > tbuf->asize) {
    tbuf->asize += OUTBUF_BLOCK_SIZE;
    tbuf->text = static_cast<unsigned char *>(xrealloc(tbuf->text, tbuf->asize));
  }
  tbuf->text[tbuf->len++] = (unsigned char)n;
  return 1;
}

// The bytes made by one escape share the range of the whole escape.
void add_ranges(cpp_substring_ranges *ranges, source_range range, std::size_t count) {
  if (ranges != nullptr)
    for (std::size_t i = 0; i < count; i++)
      ranges->add_range(range);
}

// A universal character name; FROM is at the u or U.
const unsigned char *convert_ucn(cpp_reader *pfile, const unsigned char *from, const unsigned char *limit,
                                 _cpp_strbuf *tbuf, const cset_converter &cvt, source_range char_range,
                                 cpp_string_location_reader *loc_reader, cpp_substring_ranges *ranges) {
  ruz_assert((loc_reader != nullptr) == (ranges != nullptr));
  // Steps over the letter. The range already covers the backslash, and the next call extends it
  // over the letter.
  from++;
  extend_char_range(&char_range, loc_reader);

  // _cpp_valid_ucn wants a normalisation state but uses it for identifiers alone. Position 0 says
  // that this is a string or a character constant.
  normalize_state nst = INITIAL_NORMALIZE_STATE;
  cppchar_t ucn = 0;
  // A wrong name has been reported when this returns and yields the value 1, so the conversion
  // below can go on as usual.
  _cpp_valid_ucn(pfile, &from, limit, 0, &nst, &ucn, &char_range, loc_reader);

  // Six bytes are the longest form that one_cppchar_to_utf8 writes.
  unsigned char buf[6];
  unsigned char *bufp = buf;
  std::size_t bytesleft = sizeof buf;
  int rval = one_cppchar_to_utf8(ucn, &bufp, &bytesleft);
  if (rval) {
    errno = rval;
    cpp_errno(pfile, CPP_DL_ERROR, "converting UCN to source character set");
    return from;
  }
  std::size_t num_encoded_bytes = sizeof buf - bytesleft;
  if (tbuf != nullptr && !apply_conversion(cvt, buf, num_encoded_bytes, tbuf))
    cpp_errno(pfile, CPP_DL_ERROR, "converting UCN to execution character set");
  // Counts the UTF-8 bytes, which are also the output bytes, since ranges are collected only for a
  // set that needs no conversion.
  add_ranges(ranges, char_range, num_encoded_bytes);
  return from;
}

// A hexadecimal escape; FROM is at the x.
const unsigned char *convert_hex(cpp_reader *pfile, const unsigned char *from, const unsigned char *limit,
                                 _cpp_strbuf *tbuf, const cset_converter &cvt, source_range char_range,
                                 cpp_string_location_reader *loc_reader, cpp_substring_ranges *ranges) {
  if (CPP_WTRADITIONAL(pfile))
    cpp_warning(pfile, CPP_W_TRADITIONAL, "the meaning of '\\x' is different in traditional C");
  from++;
  extend_char_range(&char_range, loc_reader);

  cppchar_t n = 0, overflow = 0;
  bool digits_found = false;
  // There is no limit on the number of digits: the escape runs to the first character that is not
  // a hex digit.
  while (from < limit && hex_p(*from)) {
    unsigned char c = *from++;
    extend_char_range(&char_range, loc_reader);
    // Must run before the shift below. It becomes nonzero when the top four bits are about to be
    // lost: with a 32-bit cppchar_t, 0x12345678 shifted up and down gives 0x02345678, and the
    // difference 0x10000000 is kept.
    overflow |= n ^ (n << 4 >> 4);
    n = (n << 4) + hex_value(c);
    digits_found = true;
  }
  // Nothing is written to the output here, so a constant made of this escape alone ends up without
  // a character.
  if (!digits_found) {
    cpp_error(pfile, CPP_DL_ERROR, "\\x used with no following hex digits");
    return from;
  }
  std::size_t mask = width_to_mask((std::size_t)cvt.width);
  // Out of range if bits were lost on the way or the value is wider than a target character. With
  // a width of 8, \x123 is cut to 0x23 after the diagnostic.
  if (overflow | (n != (n & mask))) {
    cpp_error(pfile, CPP_DL_PEDWARN, "hex escape sequence out of range");
    n &= cppchar_t(mask);
  }
  add_ranges(ranges, char_range, emit_numeric_escape(pfile, n, tbuf, cvt));
  return from;
}

// An octal escape; FROM is at its first digit.
const unsigned char *convert_oct(cpp_reader *pfile, const unsigned char *from, const unsigned char *limit,
                                 _cpp_strbuf *tbuf, const cset_converter &cvt, source_range char_range,
                                 cpp_string_location_reader *loc_reader, cpp_substring_ranges *ranges) {
  cppchar_t n = 0;
  // Takes at most three digits, so \1234 is \123 followed by the character 4. Three digits hold
  // nine bits, hence no overflow test as in convert_hex.
  for (int count = 0; from < limit && count < 3 && *from >= '0' && *from <= '7'; count++) {
    n = (n << 3) + (*from++ - '0');
    extend_char_range(&char_range, loc_reader);
  }
  std::size_t mask = width_to_mask((std::size_t)cvt.width);
  // Nine bits may still exceed an 8-bit character: \777 is 511 and is cut to 255.
  if (n != (n & mask)) {
    cpp_error(pfile, CPP_DL_PEDWARN, "octal escape sequence out of range");
    n &= cppchar_t(mask);
  }
  add_ranges(ranges, char_range, emit_numeric_escape(pfile, n, tbuf, cvt));
  return from;
}

// One escape sequence; FROM is just after the backslash. Gives the
// position after the escape.
const unsigned char *convert_escape(cpp_reader *pfile, const unsigned char *from, const unsigned char *limit,
                                    _cpp_strbuf *tbuf, const cset_converter &cvt,
                                    cpp_string_location_reader *loc_reader, cpp_substring_ranges *ranges) {
  source_range char_range = source_range::from_location(0);
  // Reads the location of the backslash, which starts the range. The helpers extend it over the
  // rest of the escape.
  if (loc_reader != nullptr)
    char_range = loc_reader->get_next();

  // This byte is there even when the backslash is the last one before LIMIT, because the closing
  // quote lies at LIMIT.
  unsigned char c = *from;
  switch (c) {
  case 'u':
  case 'U':
    return convert_ucn(pfile, from, limit, tbuf, cvt, char_range, loc_reader, ranges);
  case 'x':
    return convert_hex(pfile, from, limit, tbuf, cvt, char_range, loc_reader, ranges);
  case '0':
  case '1':
  case '2':
  case '3':
  case '4':
  case '5':
  case '6':
  case '7':
    return convert_oct(pfile, from, limit, tbuf, cvt, char_range, loc_reader, ranges);

  case '\\':
  case '\'':
  case '"':
  case '?':
    break;

  case '(':
  case '{':
  case '[':
  case '%':
    // Used to keep editors and version-control keywords from misreading
    // a string; accepted unless pedantic.
    if (CPP_PEDANTIC(pfile))
      goto unknown;
    break;

  case 'b':
    // These are ASCII codes, as suits the UTF-8 source set. The conversion at the end turns them
    // into the execution set.
    c = 8;
    break;
  case 'f':
    c = 12;
    break;
  case 'n':
    c = 10;
    break;
  case 'r':
    c = 13;
    break;
  case 't':
    c = 9;
    break;
  case 'v':
    c = 11;
    break;
  case 'a':
    if (CPP_WTRADITIONAL(pfile))
      cpp_warning(pfile, CPP_W_TRADITIONAL, "the meaning of '\\a' is different in traditional C");
    c = 7;
    break;
  case 'e':
  case 'E':
    // Pedantic mode adds a diagnostic, but the escape still gives the ESC character.
    if (CPP_PEDANTIC(pfile))
      cpp_error(pfile, CPP_DL_PEDWARN, "non-ISO-standard escape sequence, '\\%c'", (int)c);
    c = 27;
    break;

  default:
  unknown:
    // An unknown escape stands for the character itself, so \q gives q after the diagnostic. A
    // character that cannot be shown is named by its octal code instead.
    if (std::isgraph(c))
      cpp_error(pfile, CPP_DL_PEDWARN, "unknown escape sequence: '\\%c'", (int)c);
    else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%03o", (unsigned int)c);
      cpp_error(pfile, CPP_DL_PEDWARN, "unknown escape sequence: '\\%s'", buf);
    }
  }

  // Simple escapes are characters of the source set and must be converted, unlike the numeric
  // ones.
  if (tbuf != nullptr && !apply_conversion(cvt, &c, 1, tbuf))
    cpp_errno(pfile, CPP_DL_ERROR, "converting escape sequence to execution character set");
  if (loc_reader != nullptr) {
    char_range.m_finish = loc_reader->get_next().m_finish;
    ranges->add_range(char_range);
  }
  return from + 1;
}

// ---------------------------------------------------------------------------
// Strings.

// Interprets COUNT string literal tokens into one string of the execution
// set of TYPE. With TO, the string (NUL-terminated, newly allocated) is
// handed out there; with LOC_READERS (one per token) and OUT, the source
// range of each byte is added to OUT. Every read stays inside the tokens'
// texts, which need not come from the lexer.
bool cpp_interpret_string_1(cpp_reader *pfile, const cpp_string *from, std::size_t count, cpp_string *to,
                            cpp_ttype type, cpp_string_location_reader *loc_readers, cpp_substring_ranges *out) {
  // Readers and ranges come as a pair: both for collecting locations, neither for plain
  // interpretation.
  ruz_assert((out != nullptr) == (loc_readers != nullptr));
  const cset_converter &cvt = converter_for_type(pfile, type);

  _cpp_strbuf tbuf;
  // The length of the first token is a first guess that avoids regrowth for a single long string;
  // the converters enlarge the buffer when more is needed.
  tbuf.asize = std::max<std::size_t>(OUTBUF_BLOCK_SIZE, count > 0 ? from[0].len : 0);
  tbuf.text = static_cast<unsigned char *>(xmalloc(tbuf.asize));
  tbuf.len = 0;

  // Declared outside the loop because the reader of the last token is used once more after it, for
  // the terminating NUL.
  cpp_string_location_reader *loc_reader = nullptr;
  for (std::size_t i = 0; i < count; i++) {
    if (loc_readers != nullptr)
      loc_reader = &loc_readers[i];
    const unsigned char *p = from[i].text;
    const unsigned char *end = from[i].text + from[i].len;
    // Moves P and the location reader together, and stops at the end of the token. Moving P alone
    // would shift the ranges that follow.
    auto skip = [&](std::size_t n) {
      for (std::size_t k = 0; k < n && p < end; k++) {
        p++;
        if (loc_reader != nullptr)
          loc_reader->get_next();
      }
    };

    // Steps over the prefix u, u8, L or U without using it: TYPE decides the set for the whole
    // sequence, since joined tokens may carry different prefixes.
    if (p < end && *p == 'u') {
      skip(1);
      if (p < end && *p == '8')
        skip(1);
    } else if (p < end && (*p == 'L' || *p == 'U')) {
      skip(1);
    }

    if (p < end && *p == 'R') {
      // Over the R and the opening quote.
      skip(2);
      const unsigned char *prefix = p;
      while (p < end && *p != '(')
        skip(1);
      skip(1);
      const unsigned char *limit = end;
      // P is already past the parenthesis, so this counts the delimiter plus one. For R"x(abc)x"
      // it is 2, and taking 3 from the end, 10, gives 7, the position of the closing parenthesis.
      std::size_t delim = (std::size_t)(p - prefix);
      if (limit >= p && (std::size_t)(limit - p) >= delim + 1)
        limit -= delim + 1;
      if (limit < p)
        limit = p;
      // The text of a raw string is converted in one piece, with backslashes left as they are.
      if (!apply_conversion(cvt, p, (std::size_t)(limit - p), &tbuf))
        goto fail;
      if (loc_reader != nullptr) {
        // Ranges need one source byte per output byte, which only the
        // absence of conversion gives.
        ruz_assert(cvt.func == convert_no_conversion);
        out->add_n_ranges((int)(limit - p), *loc_reader);
        // Past the closing parenthesis and delimiter, so that the closing
        // quote stands for the NUL as it does for other strings.
        for (const unsigned char *q = limit; q + 1 < end; q++)
          loc_reader->get_next();
      }
      continue;
    }

    if (p >= end || (*p != '"' && *p != '\'')) {
      // A token without an opening quote is expected only when ranges are being collected from
      // text that did not come from the lexer.
      ruz_assert(out != nullptr);
      cpp_error(pfile, CPP_DL_ERROR, "missing open quote");
      std::free(tbuf.text);
      return false;
    }
    skip(1);

    const unsigned char *limit = end - 1;  // the closing quote
    if (limit < p)
      limit = p;
    // Alternates between a run of ordinary characters, converted as a block, and one escape.
    for (;;) {
      const unsigned char *base = p;
      while (p < limit && *p != '\\')
        p++;
      if (p > base) {
        if (!apply_conversion(cvt, base, (std::size_t)(p - base), &tbuf))
          goto fail;
        if (loc_reader != nullptr) {
          ruz_assert(cvt.func == convert_no_conversion);
          out->add_n_ranges((int)(p - base), *loc_reader);
        }
      }
      // An escape may end one past LIMIT, when a backslash right before the closing quote takes
      // that quote, so equality would not be enough here.
      if (p >= limit)
        break;
      // Without TO no bytes of the escape are stored; it is read for its ranges and diagnostics.
      p = convert_escape(pfile, p + 1, limit, to != nullptr ? &tbuf : nullptr, cvt, loc_reader, out);
    }
  }

  if (to != nullptr) {
    // Ends the string with a zero of the full target width, so a string of 32-bit characters gets
    // four zero bytes. The length handed out includes them.
    emit_numeric_escape(pfile, 0, &tbuf, cvt);
    tbuf.text = static_cast<unsigned char *>(xrealloc(tbuf.text, tbuf.len));
    // The caller now owns the buffer and releases it with free.
    to->text = tbuf.text;
    to->len = (unsigned int)tbuf.len;
  } else {
    std::free(tbuf.text);
  }
  // The closing quote stands for the terminating NUL.
  if (loc_reader != nullptr)
    out->add_range(loc_reader->get_next());
  return true;

fail:
  // Reads the errno left by the converter, so it has to come before the call to free.
  cpp_errno(pfile, CPP_DL_ERROR, "converting to execution character set");
  std::free(tbuf.text);
  return false;
}

// The value of a narrow character constant from its interpreted bytes.
cppchar_t narrow_str_to_charconst(cpp_reader *pfile, cpp_string str, unsigned int *pchars_seen, int *unsignedp) {
  std::size_t width = CPP_OPTION(pfile, char_precision);
  // How many characters fit an int: 4 with a 32-bit int and 8-bit characters.
  std::size_t max_chars = width != 0 ? CPP_OPTION(pfile, int_precision) / width : 0;
  std::size_t mask = width_to_mask(width);

  // Bytes are read as one big-endian number; the high ones are lost when
  // there are too many.
  cppchar_t result = 0;
  std::size_t i;
  // Stops before the terminating NUL. For 'ab' the loop gives 0x61, then 0x6162, which is 24930.
  for (i = 0; i + 1 < str.len; i++) {
    cppchar_t c = cppchar_t(str.text[i] & mask);
    if (width < BITS_PER_CPPCHAR_T)
      result = (result << width) | c;
    else
      result = c;
  }

  // With room for four, 'abcde' keeps the last four bytes, 0x62636465, and the count is cut down
  // to 4.
  if (i > max_chars) {
    i = max_chars;
    cpp_error(pfile, CPP_DL_WARNING, "character constant too long for its type");
  } else if (i > 1 && CPP_OPTION(pfile, warn_multichar)) {
    cpp_warning(pfile, CPP_W_MULTICHAR, "multi-character character constant");
  }

  // Several characters make an int; one is a char.
  bool unsigned_p = i > 1 ? false : CPP_OPTION(pfile, unsigned_char);
  if (i > 1)
    width = CPP_OPTION(pfile, int_precision);
  // Extends the sign from the top bit of the type. With signed 8-bit characters '\377' is 0xFF and
  // becomes the cppchar_t pattern of -1; with unsigned ones it stays 255. A width equal to that of
  // cppchar_t needs no extension.
  if (width > 0 && width < BITS_PER_CPPCHAR_T) {
    cppchar_t m = (cppchar_t(1) << width) - 1;
    if (unsigned_p || !(result & (cppchar_t(1) << (width - 1))))
      result &= m;
    else
      result |= ~m;
  }
  *pchars_seen = (unsigned int)i;
  *unsignedp = unsigned_p;
  return result;
}

// The value of a wide character constant: its last character.
cppchar_t wide_str_to_charconst(cpp_reader *pfile, cpp_string str, unsigned int *pchars_seen, int *unsignedp,
                                cpp_ttype type) {
  bool bigend = CPP_OPTION(pfile, bytes_big_endian);
  std::size_t width = (std::size_t)converter_for_type(pfile, type).width;
  std::size_t cwidth = CPP_OPTION(pfile, char_precision);
  std::size_t mask = width_to_mask(width);
  std::size_t cmask = width_to_mask(cwidth);
  // The number of string bytes in one wide character, at least 1 so that the offsets below remain
  // meaningful.
  std::size_t nbwc = cwidth != 0 ? std::max<std::size_t>(width / cwidth, 1) : 1;

  // The string is in the target byte order; only the last character before
  // the terminating NUL counts. A constant whose only escape was in error
  // holds no character at all.
  cppchar_t result = 0;
  if (str.len >= nbwc * 2) {
    // Steps back over the NUL and one character. With 4 bytes per character L'ab' has length 12,
    // so the offset is 4, where the b starts.
    std::size_t off = str.len - nbwc * 2;
    for (std::size_t i = 0; i < nbwc; i++) {
      // Reads from the most significant byte down in both byte orders, so each earlier byte is
      // shifted up by the next one.
      cppchar_t c = bigend ? str.text[off + i] : str.text[off + nbwc - i - 1];
      result = (cwidth >= BITS_PER_CPPCHAR_T ? 0 : result << cwidth) | cppchar_t(c & cmask);
    }
  }
  // More than one character before the NUL: the last one is the value and the others are dropped
  // with a warning.
  if (str.len > nbwc * 2)
    cpp_error(pfile, CPP_DL_WARNING, "character constant too long for its type");

  // The 16-bit and 32-bit character types are unsigned; for wchar_t the target option decides.
  bool unsigned_p = type == CPP_CHAR16 || type == CPP_CHAR32 || CPP_OPTION(pfile, unsigned_wchar);
  if (width > 0 && width < BITS_PER_CPPCHAR_T) {
    if (unsigned_p || !(result & (cppchar_t(1) << (width - 1))))
      result &= cppchar_t(mask);
    else
      result |= ~cppchar_t(mask);
  }
  *unsignedp = unsigned_p;
  *pchars_seen = 1;
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// UTF-8.

int one_utf8_to_cppchar(const unsigned char **inbufp, std::size_t *inbytesleftp, cppchar_t *cp) {
  // Both tables are indexed by the sequence length minus one: the payload bits of the first byte,
  // and the fixed bits around them.
  static const unsigned char masks[6] = {0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
  static const unsigned char patns[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  if (*inbytesleftp == 0)
    return EINVAL;
  // The caller's pointer and count change on success alone, so after an error they still stand at
  // the faulty character.
  const unsigned char *inbuf = *inbufp;
  cppchar_t c = *inbuf;
  if (c < 0x80) {
    *cp = c;
    *inbytesleftp -= 1;
    *inbufp += 1;
    return 0;
  }
  std::size_t nbytes;
  // A stray continuation byte, 80 to BF, and the bytes FE and FF match no pattern and leave the
  // length at 7.
  for (nbytes = 2; nbytes < 7; nbytes++)
    if ((c & ~masks[nbytes - 1]) == patns[nbytes - 1])
      break;
  if (nbytes == 7)
    return EILSEQ;
  if (*inbytesleftp < nbytes)
    return EINVAL;
  c &= masks[nbytes - 1];
  // Appends six bits per continuation byte. E2 82 AC starts with 2, becomes 0x82 and ends as
  // 0x20AC.
  for (std::size_t i = 1; i < nbytes; i++) {
    cppchar_t n = inbuf[i];
    if ((n & 0xC0) != 0x80)
      return EILSEQ;
    c = (c << 6) + (n & 0x3F);
  }
  // Only the shortest form is valid.
  static const cppchar_t longest[6] = {0x7F, 0x7FF, 0xFFFF, 0x1FFFFF, 0x3FFFFFF, 0x7FFFFFFF};
  // The entry is the largest value that a sequence one byte shorter can hold. C0 80 decodes to 0,
  // not above 0x7F, and is refused.
  if (c <= longest[nbytes - 2])
    return EILSEQ;
  // Surrogates belong to UTF-16 and are no characters by themselves.
  if (c > 0x7FFFFFFF || (c >= 0xD800 && c <= 0xDFFF))
    return EILSEQ;
  *cp = c;
  *inbufp += nbytes;
  *inbytesleftp -= nbytes;
  return 0;
}

int one_cppchar_to_utf8(cppchar_t c, unsigned char **outbufp, std::size_t *outbytesleftp) {
  static const unsigned char patns[6] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  std::size_t nbytes;
  if (c < 0x80)
    nbytes = 1;
  else if (c < 0x800)
    nbytes = 2;
  else if (c < 0x10000)
    nbytes = 3;
  else if (c < 0x200000)
    nbytes = 4;
  else if (c < 0x4000000)
    nbytes = 5;
  else if (c <= 0x7FFFFFFF)
    nbytes = 6;
  else
    return EILSEQ;
  // Tested before writing, so a full buffer stays unchanged and the call can be repeated with more
  // room.
  if (*outbytesleftp < nbytes)
    return E2BIG;
  unsigned char *out = *outbufp;
  // Fills the sequence from its last byte, six bits at a time; what is left goes into the first
  // byte. U+20AC gives AC, then 82, then E0 | 2 = E2.
  for (std::size_t i = nbytes - 1; i > 0; i--) {
    out[i] = (unsigned char)((c & 0x3F) | 0x80);
    c >>= 6;
  }
  out[0] = (unsigned char)(patns[nbytes - 1] | c);
  *outbufp += nbytes;
  *outbytesleftp -= nbytes;
  return 0;
}

bool cpp_valid_utf8_p(const unsigned char *data, std::size_t num_bytes) {
  const unsigned char *iter = data;
  std::size_t bytesleft = num_bytes;
  // Empty data is valid, and a sequence cut off at the end is not.
  while (bytesleft > 0) {
    cppchar_t cp;
    if (one_utf8_to_cppchar(&iter, &bytesleft, &cp) != 0)
      return false;
    // Unicode ends at U+10FFFF.
    if (cp > 0x10FFFF)
      return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The reader's converters.

void cpp_init_iconv(cpp_reader *pfile) {
  // The target options for precision, byte order and character sets must have their final values
  // before this runs, since the converters and widths are fixed from them here.
  bool be = CPP_OPTION(pfile, bytes_big_endian);
  const char *default_wcset;
  // The default wide set follows the size of wchar_t, and a type narrower than 16 bits gets UTF-8.
  if (CPP_OPTION(pfile, wchar_precision) >= 32)
    default_wcset = be ? "UTF-32BE" : "UTF-32LE";
  else if (CPP_OPTION(pfile, wchar_precision) >= 16)
    default_wcset = be ? "UTF-16BE" : "UTF-16LE";
  else
    default_wcset = SOURCE_CHARSET;
  const char *ncset = CPP_OPTION(pfile, narrow_charset);
  if (ncset == nullptr)
    ncset = SOURCE_CHARSET;
  const char *wcset = CPP_OPTION(pfile, wide_charset);
  if (wcset == nullptr)
    wcset = default_wcset;

  pfile->narrow_cset_desc = init_iconv_desc(pfile, ncset, SOURCE_CHARSET);
  // Set after each creation, because init_iconv_desc returns a converter whose width is still -1.
  pfile->narrow_cset_desc.width = (int)CPP_OPTION(pfile, char_precision);
  // Equal names give the converter that copies bytes, so UTF-8 literals are stored as they are.
  pfile->utf8_cset_desc = init_iconv_desc(pfile, SOURCE_CHARSET, SOURCE_CHARSET);
  pfile->utf8_cset_desc.width = (int)CPP_OPTION(pfile, char_precision);
  pfile->char16_cset_desc = init_iconv_desc(pfile, be ? "UTF-16BE" : "UTF-16LE", SOURCE_CHARSET);
  pfile->char16_cset_desc.width = 16;
  pfile->char32_cset_desc = init_iconv_desc(pfile, be ? "UTF-32BE" : "UTF-32LE", SOURCE_CHARSET);
  pfile->char32_cset_desc.width = 32;
  pfile->wide_cset_desc = init_iconv_desc(pfile, wcset, SOURCE_CHARSET);
  pfile->wide_cset_desc.width = (int)CPP_OPTION(pfile, wchar_precision);
}

void _cpp_destroy_iconv(cpp_reader *pfile) {
  // A converter without an iconv descriptor is left as it is, so the equal and built-in cases need
  // no test here.
  close_converter(pfile->narrow_cset_desc);
  close_converter(pfile->utf8_cset_desc);
  close_converter(pfile->char16_cset_desc);
  close_converter(pfile->char32_cset_desc);
  close_converter(pfile->wide_cset_desc);
}

// Gives 0 for a character that cannot be converted to exactly one byte, after reporting it as an
// internal error.
cppchar_t cpp_host_to_exec_charset(cpp_reader *pfile, cppchar_t c) {
  if (c > LAST_POSSIBLY_BASIC_SOURCE_CHAR) {
    cpp_error(pfile, CPP_DL_ICE, "character 0x%lx is not in the basic source character set\n", (unsigned long)c);
    return 0;
  }
  unsigned char sbuf[1] = {(unsigned char)c};
  _cpp_strbuf tbuf;
  // One byte is the expected result. The converters enlarge the buffer if a set needs more, and
  // the length test then finds that.
  tbuf.asize = 1;
  tbuf.text = static_cast<unsigned char *>(xmalloc(tbuf.asize));
  tbuf.len = 0;
  cppchar_t result = 0;
  if (!apply_conversion(pfile->narrow_cset_desc, sbuf, 1, &tbuf))
    cpp_errno(pfile, CPP_DL_ICE, "converting to execution character set");
  else if (tbuf.len != 1)
    cpp_error(pfile, CPP_DL_ICE, "character 0x%lx is not unibyte in execution character set", (unsigned long)c);
  else
    result = tbuf.text[0];
  std::free(tbuf.text);
  return result;
}

// ---------------------------------------------------------------------------
// Universal character names and identifiers.

bool _cpp_valid_ucn(cpp_reader *pfile, const unsigned char **pstr, const unsigned char *limit, int identifier_pos,
                    normalize_state *nst, cppchar_t *cp, source_range *char_range,
                    cpp_string_location_reader *loc_reader) {
  const unsigned char *str = *pstr;
  const unsigned char *base = str - 2;

  if (!CPP_OPTION(pfile, cplusplus) && !CPP_OPTION(pfile, c99))
    cpp_error(pfile, CPP_DL_WARNING, "universal character names are only valid in C++ and C99");
  else if (CPP_OPTION(pfile, cpp_warn_c90_c99_compat) > 0 && !CPP_OPTION(pfile, cplusplus))
    cpp_error(pfile, CPP_DL_WARNING, "C99's universal character names are incompatible with C90");
  else if (CPP_WTRADITIONAL(pfile) && identifier_pos == 0)
    cpp_warning(pfile, CPP_W_TRADITIONAL, "the meaning of '\\%c' is different in traditional C", (int)str[-1]);

  unsigned int length;
  if (str[-1] == 'u')
    length = 4;
  else if (str[-1] == 'U')
    length = 8;
  else {
    cpp_error(pfile, CPP_DL_ICE, "In _cpp_valid_ucn but not a UCN");
    length = 4;
  }

  cppchar_t result = 0;
  while (length != 0 && str < limit && hex_p(*str)) {
    result = (result << 4) + hex_value(*str);
    str++;
    extend_char_range(char_range, loc_reader);
    length--;
  }

  // A partial name inside an identifier is no name at all: the backslash
  // ends the identifier.
  if (length != 0 && identifier_pos) {
    *cp = 0;
    // *PSTR has not moved, so the caller can go on from the same place.
    return false;
  }

  *pstr = str;
  int spelled = (int)(str - base);
  if (length != 0) {
    cpp_error(pfile, CPP_DL_ERROR, "incomplete universal character name %.*s", spelled, base);
    result = 1;
  } else if ((result < 0xa0 && !CPP_OPTION(pfile, cplusplus) && result != 0x24 && result != 0x40 &&
              result != 0x60) ||
             (result & 0x80000000) || (result >= 0xD800 && result <= 0xDFFF)) {
    cpp_error(pfile, CPP_DL_ERROR, "%.*s is not a valid universal character", spelled, base);
    result = 1;
  } else if (identifier_pos && result == 0x24 && CPP_OPTION(pfile, dollars_in_ident)) {
    if (CPP_OPTION(pfile, warn_dollars) && !pfile->state.skipping) {
      // Turning the option off here means that the dollar sign is reported once.
      CPP_OPTION(pfile, warn_dollars) = 0;
      cpp_error(pfile, CPP_DL_PEDWARN, "'$' in identifier or number");
    }
    NORMALIZE_STATE_UPDATE_IDNUM(nst, result);
  } else if (identifier_pos) {
    // Also updates the normalisation state, so the call is needed even for a valid character. A
    // position of 1 means the start of the identifier, where a result of 2 is an error too.
    int validity = ucn_valid_in_identifier(pfile, result, nst);
    if (validity == 0)
      cpp_error(pfile, CPP_DL_ERROR, "universal character %.*s is not valid in an identifier", spelled, base);
    else if (validity == 2 && identifier_pos == 1)
      cpp_error(pfile, CPP_DL_ERROR, "universal character %.*s is not valid at the start of an identifier",
                spelled, base);
  }

  *cp = result;
  // True even after most errors: it says that a name was consumed, not that it was valid.
  return true;
}

cpp_hashnode *_cpp_interpret_identifier(cpp_reader *pfile, const unsigned char *id, std::size_t len) {
  // Every UCN is longer than its UTF-8 encoding.
  unsigned char *buf = static_cast<unsigned char *>(xmalloc(len + 1));
  unsigned char *bufp = buf;
  for (std::size_t idp = 0; idp < len; idp++) {
    // Bytes outside a universal character name are copied as they are.
    if (id[idp] != '\\' || idp + 1 >= len || (id[idp + 1] != 'u' && id[idp + 1] != 'U')) {
      *bufp++ = id[idp];
      continue;
    }
    unsigned int length = id[idp + 1] == 'u' ? 4 : 8;
    cppchar_t value = 0;
    idp += 2;
    while (length != 0 && idp < len && hex_p(id[idp])) {
      value = (value << 4) + hex_value(id[idp]);
      idp++;
      length--;
    }
    // The inner loop stopped after the last digit, and the for statement steps forward once more.
    idp--;

    if (value == 0x24) {
      *bufp++ = '$';
      continue;
    }
    // The room from the write position to the end of the buffer of LEN + 1 bytes.
    std::size_t bufleft = len + 1 - (std::size_t)(bufp - buf);
    int rval = one_cppchar_to_utf8(value, &bufp, &bufleft);
    if (rval) {
      errno = rval;
      cpp_errno(pfile, CPP_DL_ERROR, "converting UCN to source character set");
      break;
    }
  }
  cpp_hashnode *node = CPP_HASHNODE(ht_lookup(pfile->hash_table, buf, (std::size_t)(bufp - buf), HT_ALLOC));
  std::free(buf);
  return node;
}

// ---------------------------------------------------------------------------
// String literals and character constants.

bool cpp_interpret_string(cpp_reader *pfile, const cpp_string *from, std::size_t count, cpp_string *to,
                          cpp_ttype type) {
  return cpp_interpret_string_1(pfile, from, count, to, type, nullptr, nullptr);
}

bool cpp_interpret_string_notranslate(cpp_reader *pfile, const cpp_string *from, std::size_t count, cpp_string *to,
                                      cpp_ttype) {
  // Saved and put back as a whole. In between the reader's narrow converter is changed in place,
  // and both results of the call pass through the line that restores it.
  cset_converter save_narrow_cset_desc = pfile->narrow_cset_desc;
  pfile->narrow_cset_desc.func = convert_no_conversion;
  pfile->narrow_cset_desc.cd = no_descriptor;
  pfile->narrow_cset_desc.width = (int)CPP_OPTION(pfile, char_precision);
  // CPP_STRING is passed whatever the caller's type, because it selects the narrow converter that
  // was just replaced.
  bool retval = cpp_interpret_string(pfile, from, count, to, CPP_STRING);
  pfile->narrow_cset_desc = save_narrow_cset_desc;
  return retval;
}

const char *cpp_interpret_string_ranges(cpp_reader *pfile, const cpp_string *from,
                                        cpp_string_location_reader *loc_readers, std::size_t count,
                                        cpp_substring_ranges *out, cpp_ttype type) {
  // Each output byte must come from one source byte.
  if (converter_for_type(pfile, type).func != convert_no_conversion)
    return "execution character set != source character set";

  // The strings were lexed already, so a diagnostic here only comes from
  // bad location data: it must not reach the user.
  auto saved_error = pfile->cb.error;
  // Silences errors during the call; the callback is restored before the result is examined.
  pfile->cb.error = noop_error_cb;
  bool result = cpp_interpret_string_1(pfile, from, count, nullptr, type, loc_readers, out);
  pfile->cb.error = saved_error;
  if (!result)
    return "cpp_interpret_string_1 failed";
  // Null means success. Otherwise the result is a fixed text giving the reason, which the caller
  // must not free.
  return nullptr;
}

cppchar_t cpp_interpret_charconst(cpp_reader *pfile, const cpp_token *token, unsigned int *pchars_seen,
                                  int *unsignedp) {
  cpp_ttype type = (cpp_ttype)token->type;
  // True for the types with a one-letter prefix: L, u and U.
  bool wide = type != CPP_CHAR && type != CPP_UTF8CHAR;
  unsigned int u8 = type == CPP_UTF8CHAR ? 2 : 0;
  cpp_string str = {0, nullptr};

  // The length counts quotes and prefix, so an empty constant has length 2 for '', 3 for L'' and 4
  // for u8''.
  if (token->val.str.len == 2 + (wide ? 1 : 0) + u8) {
    cpp_error(pfile, CPP_DL_ERROR, "empty character constant");
    *pchars_seen = 0;
    *unsignedp = 0;
    return 0;
  }
  if (!cpp_interpret_string(pfile, &token->val.str, 1, &str, type)) {
    *pchars_seen = 0;
    *unsignedp = 0;
    return 0;
  }
  cppchar_t result = wide ? wide_str_to_charconst(pfile, str, pchars_seen, unsignedp, type)
                          : narrow_str_to_charconst(pfile, str, pchars_seen, unsignedp);
  // The interpreted string was allocated for this call alone and ends here, after its value has
  // been taken.
  std::free(const_cast<unsigned char *>(str.text));
  return result;
}

// ---------------------------------------------------------------------------
// Input files.

const char *_cpp_default_encoding() { return SOURCE_CHARSET; }

// Takes over INPUT, which must come from malloc: it is freed after a conversion, or kept and
// possibly reallocated as the result. The caller goes on with the returned pointer and releases
// the block through *BUFFER_START.
unsigned char *_cpp_convert_input(cpp_reader *pfile, const char *input_charset, unsigned char *input,
                                  std::size_t size, std::size_t len, const unsigned char **buffer_start,
                                  off_t *st_size) {
  if (input_charset == nullptr)
    input_charset = SOURCE_CHARSET;
  cset_converter input_cset = init_iconv_desc(pfile, SOURCE_CHARSET, input_charset);
  _cpp_strbuf to;
  if (input_cset.func == convert_no_conversion) {
    // No copy is made when the file is already UTF-8.
    to.text = input;
    to.asize = size;
    to.len = len;
  } else {
    to.asize = std::max<std::size_t>(65536, len);
    to.text = static_cast<unsigned char *>(xmalloc(to.asize));
    to.len = 0;
    // A failure is reported, and the part converted so far is still used as the text.
    if (!apply_conversion(input_cset, input, len, &to))
      cpp_error(pfile, CPP_DL_ERROR, "failure to convert %s to %s", input_charset, SOURCE_CHARSET);
    std::free(input);
  }
  close_converter(input_cset);

  // The lexer reads 16 bytes past the text: keep them, and no more than a
  // page of slack otherwise.
  if (to.asize < to.len + 16 || to.asize - to.len > 4096) {
    to.asize = to.len + 16;
    to.text = static_cast<unsigned char *>(xrealloc(to.text, to.asize));
  }
  // Clears the padding first; its first byte is then replaced by the line end below. Neither is
  // counted in *ST_SIZE.
  std::memset(to.text + to.len, 0, 16);
  // A file with old Mac line endings ends in another carriage return, so
  // that the last one is not read as half of a DOS line end.
  if (to.len != 0 && to.text[to.len - 1] == '\r')
    to.text[to.len] = '\r';
  else
    to.text[to.len] = '\n';

  unsigned char *buffer = to.text;
  *st_size = (off_t)to.len;
  if (to.len >= 3 && to.text[0] == 0xef && to.text[1] == 0xbb && to.text[2] == 0xbf) {
    *st_size -= 3;
    // Skips a UTF-8 byte-order mark. The text then begins inside the block, which is why the start
    // of the block is handed out separately.
    buffer += 3;
  }
  *buffer_start = to.text;
  return buffer;
}

// ---------------------------------------------------------------------------
// Locations of the bytes of a string.

cpp_string_location_reader::cpp_string_location_reader(source_location src_loc, line_maps *line_table)
    : m_line_table(line_table) {
  // A location may stand for a range, and reading has to begin at its first character.
  src_loc = get_range_from_loc(line_table, src_loc).m_start;
  m_loc = linemap_resolve_location(line_table, src_loc, LRK_SPELLING_LOCATION, nullptr);
  // A location in no ordinary map (none, built-in) steps by one.
  const line_map *map = linemap_lookup(line_table, m_loc);
  // Locations of one line are spaced by two to the power of the map's range bits: with 5 such
  // bits, neighbouring columns are 32 apart.
  m_offset_per_column = 1;
  if (map != nullptr && MAP_ORDINARY_P(map))
    m_offset_per_column = 1 << static_cast<const line_map_ordinary *>(map)->m_range_bits;
}

source_range cpp_string_location_reader::get_next() {
  source_range result = source_range::from_location(m_loc);
  // Above this limit locations carry no column, so adding an offset would be meaningless and the
  // same location is returned again.
  if (m_loc <= LINE_MAP_MAX_LOCATION_WITH_COLS)
    m_loc += (source_location)m_offset_per_column;
  return result;
}

cpp_substring_ranges::cpp_substring_ranges() : m_ranges(nullptr), m_num_ranges(0), m_alloc_ranges(8) {
  m_ranges = static_cast<source_range *>(xmalloc(sizeof(source_range) * (std::size_t)m_alloc_ranges));
}

cpp_substring_ranges::~cpp_substring_ranges() { std::free(m_ranges); }

void cpp_substring_ranges::add_range(source_range range) {
  // Doubling the room keeps the number of reallocations small for long strings: 8, 16, 32 and so
  // on.
  if (m_num_ranges >= m_alloc_ranges) {
    m_alloc_ranges *= 2;
    m_ranges =
        static_cast<source_range *>(xrealloc(m_ranges, sizeof(source_range) * (std::size_t)m_alloc_ranges));
  }
  m_ranges[m_num_ranges++] = range;
}

// Suits text in which one source character gives one output byte. The reader is passed by
// reference, so it stands after the last of them on return.
void cpp_substring_ranges::add_n_ranges(int num, cpp_string_location_reader &loc_reader) {
  for (int i = 0; i < num; i++)
    add_range(loc_reader.get_next());
}
