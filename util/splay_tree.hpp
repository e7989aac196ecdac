#pragma once
// Self-adjusting binary search trees of pointer-sized keys and values,
// ordered by a caller's comparison: every lookup, insertion and removal
// first splays the tree on its key, so that the node found (or the last
// node met) becomes the root. No operation recurses, so degenerate trees
// of any depth are handled on a small stack.

#include <cstdint>

typedef std::uintptr_t splay_tree_key;
typedef std::uintptr_t splay_tree_value;

struct splay_tree_node_s {
  splay_tree_key key;
  splay_tree_value value;
  splay_tree_node_s *left;
  splay_tree_node_s *right;
};
typedef splay_tree_node_s *splay_tree_node;

typedef int (*splay_tree_compare_fn)(splay_tree_key, splay_tree_key);
typedef void (*splay_tree_delete_key_fn)(splay_tree_key);
typedef void (*splay_tree_delete_value_fn)(splay_tree_value);
typedef int (*splay_tree_foreach_fn)(splay_tree_node, void *);
typedef void *(*splay_tree_allocate_fn)(int, void *);
typedef void (*splay_tree_deallocate_fn)(void *, void *);

struct splay_tree_s {
  splay_tree_node root;
  splay_tree_compare_fn comp;
  splay_tree_delete_key_fn delete_key;
  splay_tree_delete_value_fn delete_value;
  splay_tree_allocate_fn allocate;
  splay_tree_deallocate_fn deallocate;
  void *allocate_data;
};
typedef splay_tree_s *splay_tree;

void *splay_tree_xmalloc_allocate(int size, void *data);
void splay_tree_xmalloc_deallocate(void *object, void *data);

splay_tree splay_tree_new(splay_tree_compare_fn comp, splay_tree_delete_key_fn delete_key,
                          splay_tree_delete_value_fn delete_value);
splay_tree splay_tree_new_with_allocator(splay_tree_compare_fn comp, splay_tree_delete_key_fn delete_key,
                                         splay_tree_delete_value_fn delete_value, splay_tree_allocate_fn allocate,
                                         splay_tree_deallocate_fn deallocate, void *allocate_data);
splay_tree splay_tree_new_typed_alloc(splay_tree_compare_fn comp, splay_tree_delete_key_fn delete_key,
                                      splay_tree_delete_value_fn delete_value,
                                      splay_tree_allocate_fn tree_allocate, splay_tree_allocate_fn node_allocate,
                                      splay_tree_deallocate_fn deallocate, void *allocate_data);
void splay_tree_delete(splay_tree sp);
splay_tree_node splay_tree_insert(splay_tree sp, splay_tree_key key, splay_tree_value value);
void splay_tree_remove(splay_tree sp, splay_tree_key key);
splay_tree_node splay_tree_lookup(splay_tree sp, splay_tree_key key);
splay_tree_node splay_tree_predecessor(splay_tree sp, splay_tree_key key);
splay_tree_node splay_tree_successor(splay_tree sp, splay_tree_key key);
splay_tree_node splay_tree_max(splay_tree sp);
splay_tree_node splay_tree_min(splay_tree sp);
int splay_tree_foreach(splay_tree sp, splay_tree_foreach_fn fn, void *data);
int splay_tree_compare_ints(splay_tree_key k1, splay_tree_key k2);
int splay_tree_compare_pointers(splay_tree_key k1, splay_tree_key k2);
