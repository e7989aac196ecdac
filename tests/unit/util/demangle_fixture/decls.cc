/*
 * Declares functions without bodies over many kinds of signature and uses each of them in geo_use,
 * so the compiled object refers to them all by mangled name.
 */
#include <cstddef>
namespace geo {
struct point { int x, y; point(int a, int b); ~point(); point &operator+=(const point &); bool operator==(const point &) const; operator bool() const; static point origin(); int &at(std::size_t i) &; };
template <typename T, int N> struct grid { T cells[N]; T *row(int r) const; template <typename U> void fill(U &&value, const U *hint = nullptr); };
enum class colour { red };
}
namespace { int hidden(long); }
void take_fn(int (*cb)(const char *, ...), void (geo::point::*pm)() const);
void take_arr(double (&a)[4][2], unsigned char *const *pp);
template <typename... Ts> void variadic(Ts... args);
template <typename T> auto plus_one(T t) -> decltype(t + 1);
void take_colour(geo::colour c, volatile long long *v, wchar_t w, char16_t c16, bool b);
extern int counter;
int geo_use() {
  geo::point p(1, 2);
  p += p;
  bool e = p == p;
  // operator bool isn't explicit, so this plain initialisation can call it.
  bool b = p;
  geo::point::origin();
  p.at(1);
  geo::grid<float, 3> g;
  g.row(0);
  g.fill(2.5f);
  take_fn(nullptr, nullptr);
  double a[4][2];
  take_arr(a, nullptr);
  // The pack is deduced as int, char, double; the next call leaves it empty.
  variadic(1, 'c', 2.0);
  variadic<>();
  // T is unsigned, so the decltype result is unsigned too.
  plus_one(3u);
  take_colour(geo::colour::red, nullptr, L'x', u'y', true);
  return hidden(counter) + e + b;
}
