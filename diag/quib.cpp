/*
 * Forwards to the malloc family, ignoring the last two size arguments, so quib_realloc_stat and
 * quib_free work on blocks from either allocator.
 */
#include "diag/quib.hpp"

#include <cstdlib>

#include "diag/diagnostic.hpp"
#include "util/xmalloc.hpp"

void *quib_internal_alloc(std::size_t size, void (*f)(void *), std::size_t, std::size_t) {
  ruz_assert(f == nullptr);
  return xmalloc(size);
}

void *quib_internal_cleared_alloc(std::size_t size, void (*f)(void *), std::size_t, std::size_t) {
  ruz_assert(f == nullptr);
  return xcalloc(size, 1);
}

void *quib_realloc_stat(void *p, std::size_t size) {
  return xrealloc(p, size);
}

void quib_free(void *p) {
  std::free(p);
}

// Nothing is rounded up, so callers gain no slack.
std::size_t quib_round_alloc_size(std::size_t requested_size) {
  return requested_size;
}

void quib_grow() {}
