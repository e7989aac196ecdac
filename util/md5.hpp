#pragma once
// The MD5 message digest over a memory block, over the rest of a stdio
// stream, or over pieces fed in one after another. The digest is the 16
// bytes of the chaining values A, B, C and D, each in little-endian order.

#include <cstddef>
#include <cstdint>
#include <cstdio>

typedef std::uint32_t md5_uint32;

struct md5_ctx {
  md5_uint32 A;
  md5_uint32 B;
  md5_uint32 C;
  md5_uint32 D;
  md5_uint32 total[2];
  md5_uint32 buflen;
  alignas(md5_uint32) unsigned char buffer[128];
};

void md5_init_ctx(md5_ctx *ctx);
// len must be a multiple of 64.
void md5_process_block(const void *buffer, std::size_t len, md5_ctx *ctx);
void md5_process_bytes(const void *buffer, std::size_t len, md5_ctx *ctx);
void *md5_finish_ctx(md5_ctx *ctx, void *resbuf);
void *md5_read_ctx(const md5_ctx *ctx, void *resbuf);
void *md5_buffer(const char *buffer, std::size_t len, void *resblock);
// 0 with the digest of the rest of the stream in resblock; 1 after a read
// error, resblock untouched.
int md5_stream(std::FILE *stream, void *resblock);
