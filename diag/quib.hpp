#pragma once
// Allocation hooks for "collected" objects. There is no collector in this
// system: they are plain heap allocation, and a finaliser (which only a
// collector could run) is refused as a failed internal check.

#include <cstddef>

void *quib_internal_alloc(std::size_t size, void (*f)(void *), std::size_t s, std::size_t n);
void *quib_internal_cleared_alloc(std::size_t size, void (*f)(void *), std::size_t s, std::size_t n);
void *quib_realloc_stat(void *p, std::size_t size);
void quib_free(void *p);
std::size_t quib_round_alloc_size(std::size_t requested_size);
void quib_grow();
