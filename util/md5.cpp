/*
 * Computes MD5 digests incrementally. A context starts in md5_init_ctx, takes input through
 * md5_process_bytes or, for whole blocks, md5_process_block, and ends in md5_finish_ctx, which
 * pads and writes the digest. compress mixes each 64-byte block into the chaining values, while up
 * to 64 trailing bytes wait in the context's buffer. The totals leave out the waiting bytes until
 * the finish step adds them.
 */
#include "util/md5.hpp"

#include <cstring>

namespace {

// 0x80 and zeros: the padding.
const unsigned char fillbuf[64] = {0x80};

// Assembles the word byte by byte, so neither the host's byte order nor the alignment of p
// matters; bytes 01 02 00 00 give 0x201.
md5_uint32 load_le(const unsigned char *p) {
  return md5_uint32(p[0]) | md5_uint32(p[1]) << 8 | md5_uint32(p[2]) << 16 | md5_uint32(p[3]) << 24;
}

void store_le(unsigned char *p, md5_uint32 v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// s must stay within 1 to 31, since shifting by 32 is undefined; the shifts in S run from 4 to 23.
md5_uint32 rol(md5_uint32 x, int s) {
  return (x << s) | (x >> (32 - s));
}

md5_uint32 F(md5_uint32 x, md5_uint32 y, md5_uint32 z) {
  return (x & y) | (~x & z);
}
md5_uint32 G(md5_uint32 x, md5_uint32 y, md5_uint32 z) {
  return (x & z) | (y & ~z);
}
md5_uint32 H(md5_uint32 x, md5_uint32 y, md5_uint32 z) {
  return x ^ y ^ z;
}
md5_uint32 I(md5_uint32 x, md5_uint32 y, md5_uint32 z) {
  return y ^ (x | ~z);
}

// The sine constants, the shifts of each round and the message word of
// each step.
const md5_uint32 T[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
const int S[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void compress(md5_ctx *ctx, const unsigned char *block) {
  md5_uint32 X[16];
  for (int i = 0; i < 16; ++i)
    X[i] = load_le(block + 4 * i);
  md5_uint32 a = ctx->A, b = ctx->B, c = ctx->C, d = ctx->D;
  for (int i = 0; i < 64; ++i) {
    int round = i / 16;
    md5_uint32 f;
    int k;
    switch (round) {
    case 0:
      f = F(b, c, d);
      k = i;
      break;
    case 1:
      f = G(b, c, d);
      // Steps 16, 17 and 18 read words 1, 6 and 11. As 5 has no common factor with 16, the round
      // uses each word once.
      k = (5 * i + 1) % 16;
      break;
    case 2:
      f = H(b, c, d);
      k = (3 * i + 5) % 16;
      break;
    default:
      f = I(b, c, d);
      k = (7 * i) % 16;
      break;
    }
    md5_uint32 next = b + rol(a + f + X[k] + T[i], S[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  ctx->A += a;
  ctx->B += b;
  ctx->C += c;
  ctx->D += d;
}

} // namespace

void md5_init_ctx(md5_ctx *ctx) {
  ctx->A = 0x67452301;
  ctx->B = 0xefcdab89;
  ctx->C = 0x98badcfe;
  ctx->D = 0x10325476;
  ctx->total[0] = ctx->total[1] = 0;
  ctx->buflen = 0;
}

void md5_process_block(const void *buffer, std::size_t len, md5_ctx *ctx) {
  const unsigned char *p = static_cast<const unsigned char *>(buffer);
  // The byte count, carried into the high word.
  md5_uint32 low = md5_uint32(len);
  ctx->total[0] += low;
  // Unsigned addition wraps, so a sum below the addend means a carry: 0xffffffc0 plus 0x80 gives
  // 0x40, and the high word gains one.
  ctx->total[1] += md5_uint32(std::uint64_t(len) >> 32) + (ctx->total[0] < low ? 1 : 0);
  for (std::size_t done = 0; done + 64 <= len; done += 64)
    compress(ctx, p + done);
}

void md5_process_bytes(const void *buffer, std::size_t len, md5_ctx *ctx) {
  const unsigned char *p = static_cast<const unsigned char *>(buffer);
  if (ctx->buflen != 0) {
    std::size_t left_over = ctx->buflen;
    // Tops the buffer up to at most 128 bytes. With 10 waiting and 200 arriving, 118 are taken,
    // two blocks are compressed and the other 82 go on below.
    std::size_t add = 128 - left_over > len ? len : 128 - left_over;
    std::memcpy(&ctx->buffer[left_over], p, add);
    ctx->buflen += md5_uint32(add);
    if (ctx->buflen > 64) {
      md5_process_block(ctx->buffer, ctx->buflen & ~63u, ctx);
      ctx->buflen &= 63;
      std::memcpy(ctx->buffer, &ctx->buffer[(left_over + add) & ~std::size_t(63)], ctx->buflen);
    }
    p += add;
    len -= add;
  }
  if (len > 64) {
    if (reinterpret_cast<std::uintptr_t>(p) % alignof(md5_uint32) != 0) {
      // Unaligned input goes through the buffer one block at a time.
      while (len > 64) {
        std::memcpy(ctx->buffer, p, 64);
        md5_process_block(ctx->buffer, 64, ctx);
        p += 64;
        len -= 64;
      }
    } else {
      md5_process_block(p, len & ~std::size_t(63), ctx);
      p += len & ~std::size_t(63);
      len &= 63;
    }
  }
  // Input is left here only when the buffer is empty, because the top-up above either takes all of
  // it or fills and drains 128 bytes. The copy therefore overwrites nothing that waits.
  if (len > 0) {
    std::memcpy(ctx->buffer, p, len);
    ctx->buflen = md5_uint32(len);
  }
}

void *md5_read_ctx(const md5_ctx *ctx, void *resbuf) {
  unsigned char *r = static_cast<unsigned char *>(resbuf);
  store_le(r, ctx->A);
  store_le(r + 4, ctx->B);
  store_le(r + 8, ctx->C);
  store_le(r + 12, ctx->D);
  return resbuf;
}

void *md5_finish_ctx(md5_ctx *ctx, void *resbuf) {
  md5_uint32 bytes = ctx->buflen;
  ctx->total[0] += bytes;
  if (ctx->total[0] < bytes)
    ++ctx->total[1];
  // Pads to 56 modulo 64, leaving eight bytes for the length. With 10 bytes waiting the pad is 46
  // and one block results; with 60 it is 60, which makes two blocks.
  std::size_t pad = bytes >= 56 ? 64 + 56 - bytes : 56 - bytes;
  std::memcpy(&ctx->buffer[bytes], fillbuf, pad);
  // The length is stored in bits, low word first, with the three bits shifted out moved into the
  // high word. This must precede md5_process_block, which would add the padding to the totals.
  store_le(&ctx->buffer[bytes + pad], ctx->total[0] << 3);
  store_le(&ctx->buffer[bytes + pad + 4], (ctx->total[1] << 3) | (ctx->total[0] >> 29));
  md5_process_block(ctx->buffer, bytes + pad + 8, ctx);
  return md5_read_ctx(ctx, resbuf);
}

void *md5_buffer(const char *buffer, std::size_t len, void *resblock) {
  md5_ctx ctx;
  md5_init_ctx(&ctx);
  md5_process_bytes(buffer, len, &ctx);
  return md5_finish_ctx(&ctx, resblock);
}

int md5_stream(std::FILE *stream, void *resblock) {
  constexpr std::size_t Block_Size = 4096;
  alignas(md5_uint32) char buffer[Block_Size + 72];
  md5_ctx ctx;
  md5_init_ctx(&ctx);
  for (;;) {
    std::size_t sum = 0;
    std::size_t n;
    // fread may deliver less than asked, so reading goes on until the block is full or a call
    // returns nothing.
    do {
      n = std::fread(buffer + sum, 1, Block_Size - sum, stream);
      sum += n;
    } while (sum < Block_Size && n != 0);
    if (n == 0 && std::ferror(stream))
      return 1;
    if (n == 0) {
      if (sum > 0)
        md5_process_bytes(buffer, sum, &ctx);
      md5_finish_ctx(&ctx, resblock);
      return 0;
    }
    md5_process_block(buffer, Block_Size, &ctx);
  }
}
