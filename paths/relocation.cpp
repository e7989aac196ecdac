#include "paths/relocation.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "config/build_config.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "util/concat.hpp"
#include "util/filenames.hpp"
#include "util/xmalloc.hpp"

targetm_common_type targetm_common = {false};

namespace {

// The build-time prefix without its final separator.
const char *Build_Prefix_Without_Separator() {
  static const std::string P = [] {
    std::string S = Build_Config::Prefix;
    if (S.size() > 1 && S.back() == '/')
      S.pop_back();
    return S;
  }();
  return P.c_str();
}

char *std_prefix = nullptr;

const char *Current_Std_Prefix() {
  if (std_prefix == nullptr)
    std_prefix = xstrdup(Build_Prefix_Without_Separator());
  return std_prefix;
}

bool Is_Sep(char C) { return C == '/'; }

// A value that leads back to its own form would expand for ever; after
// this many expansions the text is taken as it stands.
constexpr int Max_Translations = 64;

// Replaces leading "@KEY" and "$VAR" forms by their values.
char *translate_name(char *name) {
  for (int Round = 0; Round < Max_Translations && (name[0] == '@' || name[0] == '$'); ++Round) {
    const char *Slash = std::strchr(name + 1, '/');
    std::size_t Key_Len = Slash ? static_cast<std::size_t>(Slash - (name + 1)) : std::strlen(name + 1);
    std::string Key(name + 1, Key_Len);
    const char *Rest = name + 1 + Key_Len;
    std::string Value;
    if (name[0] == '@') {
      auto V = Os::Getenv(Key + "_ROOT");
      Value = V ? *V : std::string(Current_Std_Prefix());
    } else {
      auto V = Os::Getenv(Key);
      Value = V ? *V : std::string(Build_Prefix_Without_Separator());
    }
    char *Next = concat(Value.c_str(), Rest, static_cast<const char *>(nullptr));
    std::free(name);
    name = Next;
  }
  return name;
}

// Removes "dir/../" steps whose directory cannot be searched; stops at the
// first step whose directory can.
void strip_dotdot(char *result) {
  char *p = result;
  while ((p = std::strchr(p, '.')) != nullptr) {
    if (!(p[1] == '.' && Is_Sep(p[2]) && p != result && Is_Sep(p[-1]))) {
      ++p;
      continue;
    }
    *p = '\0';
    if (!targetm_common.always_strip_dotdot && Os::Is_Searchable_Directory(result)) {
      *p = '.';
      return;
    }
    // The name before the step; a "." name takes one more name with it.
    char *dest = p;
    do {
      --dest;
      while (dest != result && Is_Sep(*dest))
        --dest;
      while (dest != result && !Is_Sep(dest[-1]))
        --dest;
    } while (dest != result && *dest == '.');
    if (*dest == '.' || Is_Sep(*dest)) {
      *p = '.';
      return;
    }
    p += 3;
    while (Is_Sep(*p))
      ++p;
    std::memmove(dest, p, std::strlen(p) + 1);
    p = dest;
  }
}

} // namespace

const char *get_std_prefix() { return Current_Std_Prefix(); }

void set_std_prefix(const char *text, int len) {
  std::size_t N = len < 0 ? 0 : static_cast<std::size_t>(len);
  char *Copy = static_cast<char *>(xmalloc(N + 1));
  std::memcpy(Copy, text, N);
  Copy[N] = '\0';
  std::free(std_prefix);
  std_prefix = Copy;
}

char *update_path(const char *path, const char *key) {
  const char *Prefix = Current_Std_Prefix();
  std::size_t L = std::strlen(Prefix);
  char *result;
  if (key != nullptr && filename_ncmp(path, Prefix, L) == 0 &&
      (path[L] == '/' || path[L] == '\0')) {
    if (key[0] == '$')
      result = concat(key, path + L, static_cast<const char *>(nullptr));
    else
      result = concat("@", key, path + L, static_cast<const char *>(nullptr));
    result = translate_name(result);
  } else {
    result = xstrdup(path);
  }
  strip_dotdot(result);
  return result;
}
