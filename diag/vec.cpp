/*
 * Computes how many elements a vector's next block holds; vec::reserve turns that count into bytes
 * and reallocates.
 */
#include "diag/vec.hpp"

#include "diag/mem_stats.hpp"

unsigned vec_prefix::calculate_allocation(const vec_prefix *pfx, unsigned reserve, bool exact) {
  if (exact)
    return (pfx != nullptr ? pfx->m_num : 0) + reserve;
  // With no header yet, reserving 1 gives 4 and reserving 9 gives 9.
  if (pfx == nullptr)
    return reserve > 4 ? reserve : 4;
  return calculate_allocation_1(pfx->m_alloc, pfx->m_num + reserve);
}

unsigned vec_prefix::calculate_allocation_1(unsigned alloc, unsigned desired) {
  // Only growth is computed here.
  ruz_assert(alloc < desired);
  if (alloc == 0)
    alloc = 4;
  else if (alloc < 16)
    alloc = alloc * 2;
  else
    alloc = alloc * 3 / 2;
  // From 16, growth gives 24; a need of 30 overrides it.
  return alloc < desired ? desired : alloc;
}

void vec_prefix::register_overhead(void *ptr, std::size_t size, std::size_t elements) {
  vec_register_overhead(ptr, size, elements);
}

void vec_prefix::release_overhead(void *ptr, std::size_t size, bool in_dtor) {
  vec_release_overhead(ptr, size, in_dtor);
}
