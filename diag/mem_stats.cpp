/*
 * Keeps allocation figures for heap vectors and hash tables, and prints those of the vectors on
 * stderr. Each container is known by its address: the first registration attaches a descriptor
 * with a location, later ones add to the usage reached through that address, and releases go to
 * the same map.
 */
#include "diag/mem_stats.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

mem_alloc_description<vec_usage> vec_mem_desc;
mem_alloc_description<mem_usage> hash_table_usage;

namespace {

hashval_t mix_text(hashval_t h, const char *s) {
  for (; s != nullptr && *s != '\0'; ++s)
    h = h * 31 + static_cast<unsigned char>(*s);
  return h;
}

bool same_text(const char *a, const char *b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::strcmp(a, b) == 0;
}

const mem_location empty_location{"", "", 0, VEC_ORIGIN, false};

} // namespace

// Mixes the same three fields that operator== compares, so equal locations hash alike. Null and
// empty text also hash alike though they compare unequal, which costs only a collision.
hashval_t mem_location::hash() const {
  hashval_t h = mix_text(0x9E3779B9U, m_filename);
  h = mix_text(h, m_function);
  return h * 31 + hashval_t(m_line);
}

bool mem_location::operator==(const mem_location &other) const {
  return same_text(m_filename, other.m_filename) && same_text(m_function, other.m_function)
         && m_line == other.m_line;
}

void mem_location::to_text(char *buffer, std::size_t size) const {
  const char *file = m_filename != nullptr ? m_filename : "";
  const char *last = nullptr;
  for (const char *p = std::strstr(file, "ruz/"); p != nullptr; p = std::strstr(p + 1, "ruz/"))
    last = p;
  if (last != nullptr)
    file = last + 4;
  std::snprintf(buffer, size, "%s:%i (%s)", file, m_line, m_function != nullptr ? m_function : "");
}

void mem_usage::register_overhead(std::size_t size) {
  m_allocated += size;
  m_times++;
  if (m_peak < m_allocated)
    m_peak = m_allocated;
}

void mem_usage::release_overhead(std::size_t size) {
  // The sizes are unsigned, so releasing more than is registered would wrap round to a huge count.
  ruz_assert(size <= m_allocated);
  m_allocated -= size;
}

void hash_table_register_overhead(const void *table, std::size_t size) {
  mem_location loc = empty_location;
  loc.m_origin = HASH_TABLE_ORIGIN;
  // The descriptor has to exist before overhead is booked to the address; a table that grows again
  // keeps its first one.
  if (!hash_table_usage.contains_descriptor_for_instance(table))
    hash_table_usage.register_descriptor(table, loc);
  hash_table_usage.register_instance_overhead(size, table);
}

void hash_table_release_overhead(const void *table, std::size_t size, bool remove_from_map) {
  hash_table_usage.release_instance_overhead(table, size, remove_from_map);
}

void vec_register_overhead(const void *ptr, std::size_t size, std::size_t elements) {
  if (!vec_mem_desc.contains_descriptor_for_instance(ptr))
    vec_mem_desc.register_descriptor(ptr, empty_location);
  vec_usage *usage = vec_mem_desc.register_instance_overhead(size, ptr);
  usage->m_items += elements;
  if (usage->m_items_peak < usage->m_items)
    usage->m_items_peak = usage->m_items;
}

void vec_release_overhead(const void *ptr, std::size_t size, bool in_dtor) {
  // in_dtor takes the place that remove_from_map has for hash tables.
  vec_mem_desc.release_instance_overhead(ptr, size, in_dtor);
}

void dump_vec_loc_statistics() {
  struct row {
    const mem_location *loc;
    const vec_usage *usage;
  };
  std::vector<row> rows;
  std::size_t total_allocated = 0, total_times = 0, total_items = 0;
  vec_mem_desc.for_each_location([&](const mem_location &loc, const vec_usage &usage) {
    // Rows hold addresses, not copies, so the map must stay unchanged until printing ends.
    rows.push_back(row{&loc, &usage});
    total_allocated += usage.m_allocated;
    total_times += usage.m_times;
    total_items += usage.m_items;
  });
  // Largest current allocation first, ties broken by peak and then by number of registrations.
  std::sort(rows.begin(), rows.end(), [](const row &a, const row &b) {
    if (a.usage->m_allocated != b.usage->m_allocated)
      return a.usage->m_allocated > b.usage->m_allocated;
    if (a.usage->m_peak != b.usage->m_peak)
      return a.usage->m_peak > b.usage->m_peak;
    return a.usage->m_times > b.usage->m_times;
  });

  std::string dashes(140, '-');
  std::fprintf(stderr, "\n");
  std::fprintf(stderr, "%-48s %11s%15s%10s%17s%11s\n", "Heap vectors", "Leak", "Peak", "Times", "Leak items",
               "Peak items");
  std::fprintf(stderr, "%s\n", dashes.c_str());
  for (const row &r : rows) {
    char text[4096];
    r.loc->to_text(text, sizeof text);
    // Cuts the location to the 48 columns of its field; a shorter text already ends earlier.
    text[48] = '\0';
    // The zero check avoids dividing by zero when everything has been released; 300 of 1200 bytes
    // gives 25.0.
    double allocated_pct = total_allocated != 0 ? 100.0 * double(r.usage->m_allocated) / double(total_allocated) : 0;
    double times_pct = total_times != 0 ? 100.0 * double(r.usage->m_times) / double(total_times) : 0;
    std::fprintf(stderr, "%-48s %10li:%4.1f%%%10li%10li:%4.1f%%%11li%11li\n", text, long(r.usage->m_allocated),
                 allocated_pct, long(r.usage->m_peak), long(r.usage->m_times), times_pct, long(r.usage->m_items),
                 long(r.usage->m_items_peak));
  }
  std::fprintf(stderr, "%s\n", dashes.c_str());
  // Peaks have no total, so the width of 25 skips that column: 5 + 55 + 25 ends at column 85,
  // where the rows' times end too (48 + 1 + 10 + 6 + 10 + 10).
  std::fprintf(stderr, "%s%55li%25li%17li\n", "Total", long(total_allocated), long(total_times), long(total_items));
  std::fprintf(stderr, "%s\n", dashes.c_str());
  std::fprintf(stderr, "\n");
}

void dump_hash_table_loc_statistics() {}
