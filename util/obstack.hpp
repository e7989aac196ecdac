#pragma once
// Object-stack arena: memory handed out from large chunks in stack order.
// One object at a time grows at the top of the current chunk; finishing it
// fixes its address, and freeing back to an object releases it and every
// object allocated after it in one step. The user supplies the functions
// that obtain and release chunks.
//
// The everyday operations are inline and call out of line only when the
// current chunk cannot serve them. Finished objects never move; only the
// growing object moves, into a new chunk, when the current one runs out.

#include <cstddef>
#include <cstdint>
#include <cstring>

// Header at the start of every block obtained from the chunk function; the
// usable space follows the two pointers.
struct _obstack_chunk {
  char *limit;            // first byte after the chunk
  _obstack_chunk *prev;   // older chunk, none for the first
  char contents[16];      // start of the usable space (the size is nominal)
};

struct obstack {
  std::size_t chunk_size;   // preferred size of a chunk
  _obstack_chunk *chunk;    // current (newest) chunk
  char *object_base;        // start of the object being grown
  char *next_free;          // first free byte
  char *chunk_limit;        // end of the current chunk
  union {
    std::size_t i;
    void *p;
  } temp;                   // scratch value of the inline operations
  std::size_t alignment_mask;  // alignment - 1
  union {
    void *(*plain)(std::size_t);
    void *(*extra)(void *, std::size_t);
  } chunkfun;
  union {
    void (*plain)(void *);
    void (*extra)(void *, void *);
  } freefun;
  void *extra_arg;
  unsigned use_extra_arg : 1;       // the functions take extra_arg first
  unsigned maybe_empty_object : 1;  // the chunk may hold an empty object
  unsigned alloc_failed : 1;        // cleared at begin; otherwise unused
};

// Called when a chunk cannot be obtained or a size would overflow; it must
// not return. The default prints "memory exhausted" on standard error and
// ends the program with status 1.
extern void (*obstack_alloc_failed_handler)();

// Sets up the arena with its first chunk; size 0 means 4064 bytes,
// alignment 0 means 16 (it must be a power of two). Returns 1.
int _obstack_begin(obstack *h, std::size_t size, std::size_t alignment,
                   void *(*chunkfun)(std::size_t), void (*freefun)(void *));

// The same with functions that take arg first.
int _obstack_begin_1(obstack *h, std::size_t size, std::size_t alignment,
                     void *(*chunkfun)(void *, std::size_t),
                     void (*freefun)(void *, void *), void *arg);

// Moves the growing object into a new chunk with room for length more bytes.
void _obstack_newchunk(obstack *h, std::size_t length);

// Releases every object from obj upwards; with a null obj releases every
// chunk, after which the arena must be begun again. An obj that lies in no
// chunk of the arena ends the program abnormally.
void _obstack_free(obstack *h, void *obj);

// 1 when the address lies in one of the arena's chunks (a chunk's limit
// counts as inside, its start does not), else 0.
int _obstack_allocated_p(obstack *h, void *obj);

// Total size in bytes of all chunks.
std::size_t _obstack_memory_used(obstack *h);

// ---- Inline operations ---------------------------------------------------

inline int obstack_specify_allocation(obstack *h, std::size_t size, std::size_t alignment,
                                      void *(*chunkfun)(std::size_t),
                                      void (*freefun)(void *))
{
  return _obstack_begin(h, size, alignment, chunkfun, freefun);
}

inline int obstack_specify_allocation_with_arg(obstack *h, std::size_t size,
                                               std::size_t alignment,
                                               void *(*chunkfun)(void *, std::size_t),
                                               void (*freefun)(void *, void *), void *arg)
{
  return _obstack_begin_1(h, size, alignment, chunkfun, freefun, arg);
}

// Default chunk size and alignment, chunks from xmalloc and free.
int obstack_init(obstack *h);

inline void *obstack_base(const obstack *h) { return h->object_base; }
inline void *obstack_next_free(const obstack *h) { return h->next_free; }
// Both may be set after begin (an alignment mask of 0 packs objects).
inline std::size_t &obstack_alignment_mask(obstack *h) { return h->alignment_mask; }
inline std::size_t &obstack_chunk_size(obstack *h) { return h->chunk_size; }
inline std::size_t obstack_memory_used(obstack *h) { return _obstack_memory_used(h); }

inline std::size_t obstack_object_size(const obstack *h)
{
  return static_cast<std::size_t>(h->next_free - h->object_base);
}

inline std::size_t obstack_room(const obstack *h)
{
  return static_cast<std::size_t>(h->chunk_limit - h->next_free);
}

inline bool obstack_empty_p(const obstack *h)
{
  return h->chunk->prev == nullptr &&
         h->next_free ==
             reinterpret_cast<char *>(
                 (reinterpret_cast<std::uintptr_t>(h->chunk->contents) + h->alignment_mask) &
                 ~static_cast<std::uintptr_t>(h->alignment_mask));
}

// Grows the object by n bytes without storing anything in them.
inline void obstack_blank(obstack *h, std::size_t n)
{
  if (obstack_room(h) < n)
    _obstack_newchunk(h, n);
  h->next_free += n;
}

inline void obstack_grow(obstack *h, const void *data, std::size_t n)
{
  if (obstack_room(h) < n)
    _obstack_newchunk(h, n);
  if (n != 0)
    std::memcpy(h->next_free, data, n);
  h->next_free += n;
}

// Grows by the n bytes and a terminating NUL.
inline void obstack_grow0(obstack *h, const void *data, std::size_t n)
{
  if (n == SIZE_MAX || obstack_room(h) < n + 1)
    _obstack_newchunk(h, n == SIZE_MAX ? n : n + 1);
  if (n != 0)
    std::memcpy(h->next_free, data, n);
  h->next_free += n;
  *h->next_free++ = '\0';
}

inline void obstack_1grow(obstack *h, char c)
{
  if (h->next_free == h->chunk_limit)
    _obstack_newchunk(h, 1);
  *h->next_free++ = c;
}

inline void obstack_1grow_fast(obstack *h, char c) { *h->next_free++ = c; }
inline void obstack_blank_fast(obstack *h, std::ptrdiff_t n) { h->next_free += n; }

inline void obstack_ptr_grow(obstack *h, const void *ptr)
{
  if (obstack_room(h) < sizeof(void *))
    _obstack_newchunk(h, sizeof(void *));
  std::memcpy(h->next_free, &ptr, sizeof ptr);
  h->next_free += sizeof(void *);
}

inline void obstack_ptr_grow_fast(obstack *h, const void *ptr)
{
  std::memcpy(h->next_free, &ptr, sizeof ptr);
  h->next_free += sizeof(void *);
}

inline void obstack_int_grow(obstack *h, int value)
{
  if (obstack_room(h) < sizeof(int))
    _obstack_newchunk(h, sizeof(int));
  std::memcpy(h->next_free, &value, sizeof value);
  h->next_free += sizeof(int);
}

// Ends the growing object and returns its address; the next object starts
// at the next multiple of the alignment.
inline void *obstack_finish(obstack *h)
{
  char *object = h->object_base;
  if (h->next_free == object)
    h->maybe_empty_object = 1;
  std::uintptr_t next = reinterpret_cast<std::uintptr_t>(h->next_free);
  std::uintptr_t aligned = (next + h->alignment_mask) & ~static_cast<std::uintptr_t>(h->alignment_mask);
  std::uintptr_t limit = reinterpret_cast<std::uintptr_t>(h->chunk_limit);
  // An aligned address that wraps or passes the limit is clamped to it.
  if (aligned < next || aligned > limit)
    h->next_free = h->chunk_limit;
  else
    h->next_free += aligned - next;
  h->object_base = h->next_free;
  return object;
}

inline void *obstack_alloc(obstack *h, std::size_t n)
{
  obstack_blank(h, n);
  return obstack_finish(h);
}

inline void *obstack_copy(obstack *h, const void *data, std::size_t n)
{
  obstack_grow(h, data, n);
  return obstack_finish(h);
}

inline void *obstack_copy0(obstack *h, const void *data, std::size_t n)
{
  obstack_grow0(h, data, n);
  return obstack_finish(h);
}

// Releases obj and everything allocated after it; a null obj releases all.
inline void obstack_free(obstack *h, void *obj)
{
  std::uintptr_t p = reinterpret_cast<std::uintptr_t>(obj);
  if (p > reinterpret_cast<std::uintptr_t>(h->chunk) &&
      p < reinterpret_cast<std::uintptr_t>(h->chunk_limit)) {
    h->object_base = static_cast<char *>(obj);
    h->next_free = static_cast<char *>(obj);
  } else {
    _obstack_free(h, obj);
  }
}
