#include "util/obstack.hpp"

#include "util/xexit.hpp"
#include "util/xmalloc.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t Default_Alignment = 16;
constexpr std::size_t Default_Chunk_Size = 4064;

[[noreturn]] void print_and_abort()
{
  std::fprintf(stderr, "%s\n", "memory exhausted");
  xexit(1);
}

// The handler must not return; should a user's handler return all the
// same, the program ends here rather than use memory it does not have.
[[noreturn]] void alloc_failed(obstack *)
{
  obstack_alloc_failed_handler();
  std::abort();
}

char *aligned(char *p, std::size_t mask)
{
  std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
  return p + (((a + mask) & ~static_cast<std::uintptr_t>(mask)) - a);
}

char *chunk_contents(_obstack_chunk *c)
{
  return reinterpret_cast<char *>(c) + offsetof(_obstack_chunk, contents);
}

_obstack_chunk *call_chunkfun(obstack *h, std::size_t size)
{
  void *block = h->use_extra_arg ? h->chunkfun.extra(h->extra_arg, size) : h->chunkfun.plain(size);
  return static_cast<_obstack_chunk *>(block);
}

void call_freefun(obstack *h, _obstack_chunk *c)
{
  if (h->use_extra_arg)
    h->freefun.extra(h->extra_arg, c);
  else
    h->freefun.plain(c);
}

int begin_common(obstack *h, std::size_t size, std::size_t alignment)
{
  if (alignment == 0)
    alignment = Default_Alignment;
  if (size == 0)
    size = Default_Chunk_Size;
  h->chunk_size = size;
  h->alignment_mask = alignment - 1;
  // A chunk must at least hold its header and the alignment padding.
  std::size_t least = offsetof(_obstack_chunk, contents) + h->alignment_mask;
  if (size < least)
    size = h->chunk_size = least;
  _obstack_chunk *c = call_chunkfun(h, size);
  h->chunk = c;
  if (c == nullptr)
    alloc_failed(h);
  h->next_free = h->object_base = aligned(chunk_contents(c), h->alignment_mask);
  h->chunk_limit = c->limit = reinterpret_cast<char *>(c) + size;
  c->prev = nullptr;
  h->maybe_empty_object = 0;
  h->alloc_failed = 0;
  return 1;
}

} // namespace

void (*obstack_alloc_failed_handler)() = print_and_abort;

int _obstack_begin(obstack *h, std::size_t size, std::size_t alignment,
                   void *(*chunkfun)(std::size_t), void (*freefun)(void *))
{
  h->chunkfun.plain = chunkfun;
  h->freefun.plain = freefun;
  h->extra_arg = nullptr;
  h->use_extra_arg = 0;
  return begin_common(h, size, alignment);
}

int _obstack_begin_1(obstack *h, std::size_t size, std::size_t alignment,
                     void *(*chunkfun)(void *, std::size_t), void (*freefun)(void *, void *),
                     void *arg)
{
  h->chunkfun.extra = chunkfun;
  h->freefun.extra = freefun;
  h->extra_arg = arg;
  h->use_extra_arg = 1;
  return begin_common(h, size, alignment);
}

int obstack_init(obstack *h)
{
  return _obstack_begin(h, 0, 0, xmalloc, std::free);
}

void _obstack_newchunk(obstack *h, std::size_t length)
{
  _obstack_chunk *old_chunk = h->chunk;
  std::size_t obj_size = static_cast<std::size_t>(h->next_free - h->object_base);

  // The header, the alignment padding and the object must all fit.
  std::size_t header = offsetof(_obstack_chunk, contents);
  std::size_t sum1 = obj_size + length;
  std::size_t sum2 = sum1 + h->alignment_mask;
  if (sum1 < obj_size || sum2 < sum1 || sum2 + header < sum2)
    alloc_failed(h);
  std::size_t new_size = sum2 + obj_size / 8 + 100;
  if (new_size < sum2)
    new_size = sum2;
  if (new_size < h->chunk_size)
    new_size = h->chunk_size;
  // The header lives inside the chunk; make sure the object still fits
  // after it when the chunk size alone was chosen.
  if (new_size < sum2 + header)
    new_size = sum2 + header;

  _obstack_chunk *new_chunk = call_chunkfun(h, new_size);
  if (new_chunk == nullptr)
    alloc_failed(h);
  h->chunk = new_chunk;
  new_chunk->prev = old_chunk;
  new_chunk->limit = h->chunk_limit = reinterpret_cast<char *>(new_chunk) + new_size;

  char *object_base = aligned(chunk_contents(new_chunk), h->alignment_mask);
  if (obj_size != 0)
    std::memcpy(object_base, h->object_base, obj_size);

  // The old chunk goes when the growing object was the only thing in it
  // and no empty finished object may sit there.
  if (!h->maybe_empty_object &&
      h->object_base == aligned(chunk_contents(old_chunk), h->alignment_mask)) {
    new_chunk->prev = old_chunk->prev;
    call_freefun(h, old_chunk);
  }

  h->object_base = object_base;
  h->next_free = object_base + obj_size;
  h->maybe_empty_object = 0;
}

int _obstack_allocated_p(obstack *h, void *obj)
{
  std::uintptr_t p = reinterpret_cast<std::uintptr_t>(obj);
  for (_obstack_chunk *c = h->chunk; c != nullptr; c = c->prev)
    if (p > reinterpret_cast<std::uintptr_t>(c) && p <= reinterpret_cast<std::uintptr_t>(c->limit))
      return 1;
  return 0;
}

void _obstack_free(obstack *h, void *obj)
{
  std::uintptr_t p = reinterpret_cast<std::uintptr_t>(obj);
  _obstack_chunk *c = h->chunk;
  while (c != nullptr &&
         (p <= reinterpret_cast<std::uintptr_t>(c) || p > reinterpret_cast<std::uintptr_t>(c->limit))) {
    _obstack_chunk *prev = c->prev;
    call_freefun(h, c);
    c = prev;
    // The chunk we land in may hold an empty object that must survive.
    h->maybe_empty_object = 1;
  }
  if (c != nullptr) {
    h->object_base = h->next_free = static_cast<char *>(obj);
    h->chunk_limit = c->limit;
    h->chunk = c;
  } else if (obj != nullptr) {
    std::abort();
  } else {
    h->chunk = nullptr;
  }
}

std::size_t _obstack_memory_used(obstack *h)
{
  std::size_t total = 0;
  for (_obstack_chunk *c = h->chunk; c != nullptr; c = c->prev)
    total += static_cast<std::size_t>(c->limit - reinterpret_cast<char *>(c));
  return total;
}
