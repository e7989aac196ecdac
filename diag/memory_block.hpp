#pragma once
// A pool of fixed-size memory blocks, the chunk allocator of the printer's
// arenas: blocks of the pool's size are kept on a free list when released
// and served from it again; chunks of any other size go to and come from
// the heap.

#include <cstddef>

class memory_block_pool {
public:
  static constexpr std::size_t block_size = 64 * 1024;

  // A block of block_size bytes, from the free list when it has one.
  static void *allocate();
  // Puts a block of block_size bytes on the free list.
  static void release(void *block);
  // Frees every block on the free list.
  void clear_free_list();
  // Blocks on the free list.
  std::size_t free_count() const;

  static memory_block_pool instance;

private:
  struct block_list {
    block_list *m_next;
  };
  block_list *m_blocks = nullptr;
};

// Chunk functions for arenas.
void *mempool_obstack_chunk_alloc(std::size_t size);
void mempool_obstack_chunk_free(void *chunk);
