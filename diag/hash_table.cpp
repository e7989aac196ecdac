#include "diag/hash_table.hpp"

unsigned int hash_table_higher_prime_index(unsigned long n) {
  unsigned int index = htab_prime_index(n);
  // No table is larger than the last prime.
  ruz_assert(index < prime_tab_size);
  return index;
}
