#include "diag/hash_table.hpp"

const prime_ent prime_tab[prime_tab_size] = {
    {7},         {13},        {31},        {61},         {127},        {251},        {509},        {1021},
    {2039},      {4093},      {8191},      {16381},      {32749},      {65521},      {131071},     {262139},
    {524287},    {1048573},   {2097143},   {4194301},    {8388593},    {16777213},   {33554393},   {67108859},
    {134217689}, {268435399}, {536870909}, {1073741789}, {2147483647}, {4294967291U}};

unsigned int hash_table_higher_prime_index(unsigned long n) {
  unsigned int low = 0;
  unsigned int high = prime_tab_size;
  while (low != high) {
    unsigned int mid = low + (high - low) / 2;
    if (n > prime_tab[mid].prime)
      low = mid + 1;
    else
      high = mid;
  }
  // No table is larger than the last prime.
  ruz_assert(n <= prime_tab[low < prime_tab_size ? low : prime_tab_size - 1].prime && low < prime_tab_size);
  return low;
}
