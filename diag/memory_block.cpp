/*
 * Serves arena chunks from a free list of equal-sized blocks, falling back to the heap. The chunk
 * functions route by size: block_size chunks go through the pool, others straight to xmalloc and
 * free.
 */
#include "diag/memory_block.hpp"

#include <cstdlib>

#include "util/obstack.hpp"
#include "util/xmalloc.hpp"

memory_block_pool memory_block_pool::instance;

void *memory_block_pool::allocate() {
  if (instance.m_blocks == nullptr)
    return xmalloc(block_size);
  void *result = instance.m_blocks;
  instance.m_blocks = instance.m_blocks->m_next;
  return result;
}

void memory_block_pool::release(void *block) {
  // The link overlays the block's first bytes, so its old contents are lost once it is released.
  block_list *b = static_cast<block_list *>(block);
  b->m_next = instance.m_blocks;
  instance.m_blocks = b;
}

void memory_block_pool::clear_free_list() {
  while (m_blocks != nullptr) {
    // Read the link before free, since it lives inside the block being freed.
    block_list *next = m_blocks->m_next;
    std::free(m_blocks);
    m_blocks = next;
  }
}

std::size_t memory_block_pool::free_count() const {
  std::size_t n = 0;
  for (const block_list *b = m_blocks; b != nullptr; b = b->m_next)
    ++n;
  return n;
}

void *mempool_obstack_chunk_alloc(std::size_t size) {
  if (size == memory_block_pool::block_size)
    return memory_block_pool::allocate();
  return xmalloc(size);
}

void mempool_obstack_chunk_free(void *chunk) {
  // A chunk's limit tells its size.
  std::size_t size = std::size_t(static_cast<_obstack_chunk *>(chunk)->limit - static_cast<char *>(chunk));
  if (size == memory_block_pool::block_size)
    memory_block_pool::release(chunk);
  else
    std::free(chunk);
}
