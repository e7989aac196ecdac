#pragma once
// Memory-use statistics of vectors and hash tables: descriptors that map
// an allocation site to its usage and every registered object to the usage
// of its site. Two program-wide descriptors exist from before main to
// exit; nothing in the toolset records into them.

#include <cstddef>
#include <cstdio>

#include "diag/hash_table.hpp"

struct mem_location {
  const char *m_filename;
  const char *m_function;
  int m_line;
  mem_alloc_origin m_origin;
  bool m_quib;

  hashval_t hash() const;
  bool operator==(const mem_location &other) const;
  // "file:line (function)", the file with everything up to the last "ruz/"
  // removed.
  void to_text(char *buffer, std::size_t size) const;
};

struct mem_usage {
  std::size_t m_allocated = 0;
  std::size_t m_times = 0;
  std::size_t m_peak = 0;
  std::size_t m_instances = 1;

  void register_overhead(std::size_t size);
  void release_overhead(std::size_t size);
};

struct vec_usage : mem_usage {
  std::size_t m_items = 0;
  std::size_t m_items_peak = 0;
};

// Entry of the maps of a descriptor: a pointer key and its value.
template <typename K, typename V> struct mem_map_entry {
  K *m_key;
  V m_value;
};

template <typename V> struct mem_object_traits {
  typedef mem_map_entry<const void, V> value_type;
  typedef const void *compare_type;
  static hashval_t hash(const value_type &e) { return hashval_t(std::uintptr_t(e.m_key) >> 3); }
  static hashval_t hash_key(const void *k) { return hashval_t(std::uintptr_t(k) >> 3); }
  static bool equal(const value_type &e, const compare_type &k) { return e.m_key == k; }
  static bool is_empty(const value_type &e) { return e.m_key == nullptr; }
  static bool is_deleted(const value_type &e) { return e.m_key == reinterpret_cast<const void *>(1); }
  static void mark_deleted(value_type &e) { e.m_key = reinterpret_cast<const void *>(1); }
};

template <typename V> struct mem_location_traits {
  typedef mem_map_entry<mem_location, V> value_type;
  typedef const mem_location *compare_type;
  static hashval_t hash(const value_type &e) { return e.m_key->hash(); }
  static bool equal(const value_type &e, const compare_type &k) { return *e.m_key == *k; }
  static bool is_empty(const value_type &e) { return e.m_key == nullptr; }
  static bool is_deleted(const value_type &e) { return e.m_key == reinterpret_cast<mem_location *>(1); }
  static void mark_deleted(value_type &e) { e.m_key = reinterpret_cast<mem_location *>(1); }
};

template <typename T> class mem_alloc_description {
public:
  struct object_usage {
    T *usage;
    std::size_t size;
  };

  mem_alloc_description() : m_map(13), m_reverse_map(13), m_reverse_object_map(13) {}
  ~mem_alloc_description() {
    m_map.traverse([](typename mem_location_traits<T *>::value_type &e) {
      delete e.m_key;
      delete e.m_value;
    });
  }
  mem_alloc_description(const mem_alloc_description &) = delete;
  mem_alloc_description &operator=(const mem_alloc_description &) = delete;

  // The usage of the site, created on first use; the object is mapped to it.
  T *register_descriptor(const void *ptr, const mem_location &loc) {
    auto *slot = m_map.find_slot_with_hash(&loc, loc.hash(), INSERT);
    if (slot->m_key == nullptr) {
      slot->m_key = new mem_location(loc);
      slot->m_value = new T();
    }
    T *usage = slot->m_value;
    auto *rslot = m_reverse_map.find_slot_with_hash(ptr, mem_object_traits<object_usage>::hash_key(ptr), INSERT);
    rslot->m_key = ptr;
    rslot->m_value = object_usage{usage, 0};
    return usage;
  }

  bool contains_descriptor_for_instance(const void *ptr) {
    return m_reverse_map.find_slot_with_hash(ptr, mem_object_traits<object_usage>::hash_key(ptr), NO_INSERT)
           != nullptr;
  }

  T *register_instance_overhead(std::size_t size, const void *ptr) {
    auto *rslot = m_reverse_map.find_slot_with_hash(ptr, mem_object_traits<object_usage>::hash_key(ptr), NO_INSERT);
    if (rslot == nullptr)
      return nullptr;
    rslot->m_value.usage->register_overhead(size);
    rslot->m_value.size += size;
    return rslot->m_value.usage;
  }

  void release_instance_overhead(const void *ptr, std::size_t size, bool remove_from_map) {
    auto *rslot = m_reverse_map.find_slot_with_hash(ptr, mem_object_traits<object_usage>::hash_key(ptr), NO_INSERT);
    ruz_assert(rslot != nullptr);
    rslot->m_value.usage->release_overhead(size);
    if (remove_from_map)
      m_reverse_map.remove_elt_with_hash(ptr, mem_object_traits<object_usage>::hash_key(ptr));
  }

  template <typename F> void for_each_location(F f) {
    m_map.traverse([&](typename mem_location_traits<T *>::value_type &e) { f(*e.m_key, *e.m_value); });
  }

  std::size_t map_slots() const { return m_map.size(); }

private:
  hash_table<mem_location_traits<T *>> m_map;
  hash_table<mem_object_traits<object_usage>> m_reverse_map;
  hash_table<mem_object_traits<T *>> m_reverse_object_map;
};

extern mem_alloc_description<vec_usage> vec_mem_desc;
extern mem_alloc_description<mem_usage> hash_table_usage;

// Statistics of a vector object (size in bytes, elements).
void vec_register_overhead(const void *ptr, std::size_t size, std::size_t elements);
void vec_release_overhead(const void *ptr, std::size_t size, bool in_dtor);

// Prints the vector statistics on standard error.
void dump_vec_loc_statistics();
// Prints nothing.
void dump_hash_table_loc_statistics();
