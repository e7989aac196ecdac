/*
 * Keeps ordered, singly linked lists of directory prefixes and probes a file name against each in
 * turn until one fits. Single prefixes, colon-separated text and environment variables all end in
 * one insertion helper that stores its own copy of the text. The search joins prefix and name with
 * nothing between them, so a prefix added directly must bring its own final slash. One flag turns
 * tracing on for all lists.
 */
#include "ranlib/file_find.hpp"

#include "os/env.hpp"
#include "util/concat.hpp"
#include "util/xmalloc.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool debug = false;

void do_add_prefix(path_prefix *list, const char *prefix, bool first)
{
  int length = static_cast<int>(std::strlen(prefix));
  if (length > list->max_len)
    list->max_len = length;
  prefix_list *entry = static_cast<prefix_list *>(xmalloc(sizeof(prefix_list)));
  entry->prefix = xstrdup(prefix);
  if (first) {
    entry->next = list->plist;
    list->plist = entry;
    return;
  }
  entry->next = nullptr;
  // Walking the address of each link lets an empty list and a filled one end in the same store.
  prefix_list **last = &list->plist;
  while (*last != nullptr)
    last = &(*last)->next;
  *last = entry;
}

bool usable(const char *path, int mode)
{
  struct stat st;
  // Directories are ruled out explicitly because a searchable directory would also pass an X_OK
  // check.
  return stat(path, &st) == 0 && !S_ISDIR(st.st_mode) && access(path, mode) == 0;
}

} // namespace

void find_file_set_debug(bool on)
{
  debug = on;
}

void add_prefix(path_prefix *list, const char *prefix)
{
  do_add_prefix(list, prefix, false);
}

void add_prefix_begin(path_prefix *list, const char *prefix)
{
  do_add_prefix(list, prefix, true);
}

void prefix_from_string(const char *text, path_prefix *list)
{
  if (debug)
    std::fprintf(stderr, "Convert string '%s' into prefixes, separator = '%c'\n", text, ':');
  const char *start = text;
  // "/a::b/" adds "/a/", "./" and "b/" in that order; an empty text still adds "./".
  for (;;) {
    const char *end = std::strchr(start, ':');
    std::string element =
        end != nullptr ? std::string(start, static_cast<std::size_t>(end - start)) : start;
    if (element.empty())
      element = "./";
    else if (element.back() != '/')
      element += '/';
    if (debug)
      std::fprintf(stderr, "  - add prefix: %s\n", element.c_str());
    add_prefix(list, element.c_str());
    if (end == nullptr)
      break;
    start = end + 1;
  }
}

void prefix_from_env(const char *variable, path_prefix *list)
{
  if (std::optional<std::string> value = Os::Getenv(variable))
    prefix_from_string(value->c_str(), list);
}

char *find_a_file(const path_prefix *list, const char *name, int mode)
{
  if (debug)
    std::fprintf(stderr, "Looking for '%s'\n", name);

  if (name[0] == '/') {
    if (usable(name, mode)) {
      if (debug)
        std::fprintf(stderr, "  - found: absolute path\n");
      return xstrdup(name);
    }
    if (debug)
      std::fprintf(stderr, "  - failed to locate using absolute path\n");
    return nullptr;
  }

  for (const prefix_list *p = list->plist; p != nullptr; p = p->next) {
    char *candidate = concat(p->prefix, name, nullptr);
    // A match is handed to the caller, who must free it; a rejected candidate is freed here.
    if (usable(candidate, mode))
      return candidate;
    std::free(candidate);
  }
  if (debug && list->plist == nullptr)
    std::fprintf(stderr, "  - failed: no entries in prefix list\n");
  return nullptr;
}

void free_prefix_list(path_prefix *list)
{
  prefix_list *p = list->plist;
  while (p != nullptr) {
    // The link is read before its node is freed.
    prefix_list *next = p->next;
    std::free(p->prefix);
    std::free(p);
    p = next;
  }
  list->plist = nullptr;
  list->max_len = 0;
}
