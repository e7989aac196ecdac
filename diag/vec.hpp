#pragma once
// Growable vectors of trivially copyable elements: a header and the
// elements in one allocation, grown geometrically (4 at first, doubled
// below 16 elements, then by half). An auto_vec starts in storage embedded
// in its owner and moves to the heap when it has to grow.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "diag/diagnostic.hpp"
#include "util/xmalloc.hpp"

struct vec_prefix {
  // New allocation of a vector that needs room for reserve more elements.
  static unsigned calculate_allocation(const vec_prefix *pfx, unsigned reserve, bool exact);
  // Allocation after alloc when desired elements are needed.
  static unsigned calculate_allocation_1(unsigned alloc, unsigned desired);

  // Statistics of the vector (never recorded in this toolset).
  void register_overhead(void *ptr, std::size_t size, std::size_t elements);
  void release_overhead(void *ptr, std::size_t size, bool in_dtor);

  unsigned m_alloc : 31;
  unsigned m_using_auto_storage : 1;
  unsigned m_num;
};

template <typename T> class vec {
  static_assert(std::is_trivially_copyable_v<T>, "vector elements are moved bytewise");

public:
  vec() = default;
  vec(const vec &) = delete;
  vec &operator=(const vec &) = delete;
  ~vec() { release(); }

  unsigned length() const { return m_vec != nullptr ? m_vec->m_num : 0; }
  unsigned allocated() const { return m_vec != nullptr ? m_vec->m_alloc : 0; }
  bool is_empty() const { return length() == 0; }
  bool using_auto_storage() const { return m_vec != nullptr && m_vec->m_using_auto_storage; }
  T &operator[](unsigned ix) {
    ruz_assert(ix < length());
    return data()[ix];
  }
  const T &operator[](unsigned ix) const {
    ruz_assert(ix < length());
    return data()[ix];
  }
  T *begin() { return m_vec != nullptr ? data() : nullptr; }
  T *end() { return m_vec != nullptr ? data() + length() : nullptr; }

  // Room for nelems more elements; exact reservations get exactly that.
  void reserve(unsigned nelems, bool exact = false) {
    unsigned num = length();
    if (m_vec != nullptr && m_vec->m_alloc - num >= nelems)
      return;
    unsigned alloc = vec_prefix::calculate_allocation(m_vec, nelems, exact);
    std::size_t size = data_offset + sizeof(T) * alloc;
    vec_prefix *fresh;
    if (m_vec != nullptr && m_vec->m_using_auto_storage) {
      // The embedded storage stays where it is; its elements are copied.
      fresh = static_cast<vec_prefix *>(xmalloc(size));
      if (num != 0)
        std::memcpy(static_cast<void *>(data_of(fresh)), static_cast<const void *>(data()), sizeof(T) * num);
    } else {
      fresh = static_cast<vec_prefix *>(xrealloc(m_vec, size));
    }
    fresh->m_alloc = alloc;
    fresh->m_using_auto_storage = 0;
    fresh->m_num = num;
    m_vec = fresh;
  }
  void reserve_exact(unsigned nelems) { reserve(nelems, true); }

  T *safe_push(const T &obj) {
    reserve(1);
    T *slot = &data()[m_vec->m_num++];
    *slot = obj;
    return slot;
  }
  void pop() {
    ruz_assert(length() > 0);
    m_vec->m_num--;
  }
  void truncate(unsigned size) {
    ruz_assert(size <= length());
    if (m_vec != nullptr)
      m_vec->m_num = size;
  }
  void release() {
    if (m_vec != nullptr && !m_vec->m_using_auto_storage)
      std::free(m_vec);
    m_vec = nullptr;
  }

protected:
  // The elements follow the header in the same block.
  static constexpr std::size_t data_offset = (sizeof(vec_prefix) + alignof(T) - 1) / alignof(T) * alignof(T);
  static T *data_of(vec_prefix *pfx) {
    return reinterpret_cast<T *>(reinterpret_cast<unsigned char *>(pfx) + data_offset);
  }
  T *data() const { return data_of(m_vec); }
  vec_prefix *m_vec = nullptr;
};

// A vector whose first N elements live inside the object.
template <typename T, unsigned N> class auto_vec : public vec<T> {
public:
  auto_vec() {
    static_assert(offsetof(embedded, m_data) == vec<T>::data_offset);
    m_auto.m_vecpfx.m_alloc = N;
    m_auto.m_vecpfx.m_using_auto_storage = 1;
    m_auto.m_vecpfx.m_num = 0;
    this->m_vec = &m_auto.m_vecpfx;
  }

private:
  struct embedded {
    vec_prefix m_vecpfx;
    alignas(T) unsigned char m_data[sizeof(T) * N];
  };
  embedded m_auto;
};
