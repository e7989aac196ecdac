/*
 * Keeps key and value pairs in a self-adjusting binary search tree. Insert, remove, lookup,
 * predecessor and successor splay the key first and then work from the root, so even a lookup
 * changes the tree's shape, though nodes keep their addresses. The minimum, maximum and foreach
 * walks only follow links. The tree object carries the comparison, the optional release callbacks
 * and the allocator functions with their data. Comparisons are made with the arguments in either
 * order, so swapping them must reverse the sign.
 */
#include "util/splay_tree.hpp"

#include <cstdlib>
#include <initializer_list>

#include "util/xmalloc.hpp"

namespace {

// Rotates the left child of parent up over it; *pp is parent's link.
void rotate_left(splay_tree_node *pp, splay_tree_node p, splay_tree_node n) {
  // The right subtree of n holds the keys between n and p, so it can become p's left child without
  // breaking the order.
  splay_tree_node tmp = n->right;
  n->right = p;
  p->left = tmp;
  *pp = n;
}

// Rotates the right child of parent up over it.
void rotate_right(splay_tree_node *pp, splay_tree_node p, splay_tree_node n) {
  splay_tree_node tmp = n->left;
  n->left = p;
  p->right = tmp;
  *pp = n;
}

// Brings the node of the key, or the last node met on its path, to the
// root. Each round works on the root and the two nodes below it on the
// key's path, so the loop needs no stack.
void splay_tree_splay(splay_tree sp, splay_tree_key key) {
  if (sp->root == nullptr)
    return;
  for (;;) {
    splay_tree_node n = sp->root;
    int cmp1 = sp->comp(key, n->key);
    if (cmp1 == 0)
      return;
    splay_tree_node c = cmp1 < 0 ? n->left : n->right;
    if (c == nullptr)
      return;
    int cmp2 = sp->comp(key, c->key);
    // Stops when c has the key or the path ends at c; a single rotation then lifts c to the root.
    // Past this test the next node on the path exists, which the double rotations below rely on.
    if (cmp2 == 0 || (cmp2 < 0 && c->left == nullptr) || (cmp2 > 0 && c->right == nullptr)) {
      if (cmp1 < 0)
        rotate_left(&sp->root, n, c);
      else
        rotate_right(&sp->root, n, c);
      return;
    }
    // For two steps in the same direction the lower node rises over c, then over n. A left chain
    // 30, 20, 10 splayed for 10 ends with 10 on top, 30 as its right child and 20 to the left of
    // 30.
    if (cmp1 < 0 && cmp2 < 0) {
      rotate_left(&n->left, c, c->left);
      rotate_left(&sp->root, n, n->left);
    } else if (cmp1 > 0 && cmp2 > 0) {
      rotate_right(&n->right, c, c->right);
      rotate_right(&sp->root, n, n->right);
    } else if (cmp1 < 0 && cmp2 > 0) {
      // For a turn in the path the lower node ends up between the other two: with 30 at the root,
      // 10 to its left and 20 to the right of 10, 20 becomes the parent of both.
      rotate_right(&n->left, c, c->right);
      rotate_left(&sp->root, n, n->left);
    } else {
      rotate_left(&n->right, c, c->left);
      rotate_right(&sp->root, n, n->right);
    }
  }
}

splay_tree_node new_node(splay_tree sp, splay_tree_key key, splay_tree_value value) {
  auto *node = static_cast<splay_tree_node>(sp->allocate(sizeof(splay_tree_node_s), sp->allocate_data));
  node->key = key;
  node->value = value;
  node->left = nullptr;
  node->right = nullptr;
  return node;
}


} // namespace

void *splay_tree_xmalloc_allocate(int size, void *) {
  return xmalloc(static_cast<std::size_t>(size));
}

void splay_tree_xmalloc_deallocate(void *object, void *) {
  std::free(object);
}

splay_tree splay_tree_new(splay_tree_compare_fn comp, splay_tree_delete_key_fn delete_key,
                          splay_tree_delete_value_fn delete_value) {
  return splay_tree_new_typed_alloc(comp, delete_key, delete_value, splay_tree_xmalloc_allocate,
                                    splay_tree_xmalloc_allocate, splay_tree_xmalloc_deallocate, nullptr);
}

splay_tree splay_tree_new_with_allocator(splay_tree_compare_fn comp, splay_tree_delete_key_fn delete_key,
                                         splay_tree_delete_value_fn delete_value, splay_tree_allocate_fn allocate,
                                         splay_tree_deallocate_fn deallocate, void *allocate_data) {
  return splay_tree_new_typed_alloc(comp, delete_key, delete_value, allocate, allocate, deallocate, allocate_data);
}

// One deallocate function releases both the nodes and the tree object, so it must accept blocks
// from either allocator. A null delete_key or delete_value leaves the keys or values to the
// caller.
splay_tree splay_tree_new_typed_alloc(splay_tree_compare_fn comp, splay_tree_delete_key_fn delete_key,
                                      splay_tree_delete_value_fn delete_value,
                                      splay_tree_allocate_fn tree_allocate, splay_tree_allocate_fn node_allocate,
                                      splay_tree_deallocate_fn deallocate, void *allocate_data) {
  auto *sp = static_cast<splay_tree>(tree_allocate(sizeof(splay_tree_s), allocate_data));
  sp->root = nullptr;
  sp->comp = comp;
  sp->delete_key = delete_key;
  sp->delete_value = delete_value;
  sp->allocate = node_allocate;
  sp->deallocate = deallocate;
  sp->allocate_data = allocate_data;
  return sp;
}

void splay_tree_delete(splay_tree sp) {
  splay_tree_node active = sp->root;
  if (active != nullptr) {
    // Every node's key and value are released when it is first reached;
    // released nodes are threaded through their key field into the list
    // of the next level, so the walk needs no stack.
    if (sp->delete_key != nullptr)
      sp->delete_key(active->key);
    if (sp->delete_value != nullptr)
      sp->delete_value(active->value);
    // Zero ends the list, since the root is alone on its level. The key has already been released,
    // so its field is free to hold the link.
    active->key = 0;
    while (active != nullptr) {
      splay_tree_node pending = nullptr;
      while (active != nullptr) {
        splay_tree_node temp = active;
        for (splay_tree_node child : {temp->left, temp->right}) {
          if (child == nullptr)
            continue;
          if (sp->delete_key != nullptr)
            sp->delete_key(child->key);
          if (sp->delete_value != nullptr)
            sp->delete_value(child->value);
          child->key = reinterpret_cast<splay_tree_key>(pending);
          pending = child;
        }
        // The link must be read before the node that holds it is released.
        active = reinterpret_cast<splay_tree_node>(temp->key);
        sp->deallocate(temp, sp->allocate_data);
      }
      active = pending;
    }
  }
  sp->deallocate(sp, sp->allocate_data);
}

splay_tree_node splay_tree_insert(splay_tree sp, splay_tree_key key, splay_tree_value value) {
  int comparison = 0;
  splay_tree_splay(sp, key);
  if (sp->root != nullptr)
    comparison = sp->comp(sp->root->key, key);
  if (sp->root != nullptr && comparison == 0) {
    // The first key object stays; only the old value is released.
    if (sp->delete_value != nullptr)
      sp->delete_value(sp->root->value);
    sp->root->value = value;
    return sp->root;
  }
  splay_tree_node node = new_node(sp, key, value);
  if (sp->root != nullptr) {
    // The old root is smaller than the key, so it goes left and hands over its right subtree,
    // whose keys are all greater. Inserting 25 at root 20 with right child 30 puts 25 on top,
    // between 20 and 30.
    if (comparison < 0) {
      node->left = sp->root;
      node->right = node->left->right;
      node->left->right = nullptr;
    } else {
      node->right = sp->root;
      node->left = node->right->left;
      node->right->left = nullptr;
    }
  }
  sp->root = node;
  return node;
}

void splay_tree_remove(splay_tree sp, splay_tree_key key) {
  splay_tree_splay(sp, key);
  if (sp->root == nullptr || sp->comp(sp->root->key, key) != 0)
    return;
  // Both subtrees are saved first, because the root is released before they are joined.
  splay_tree_node left = sp->root->left;
  splay_tree_node right = sp->root->right;
  // The node leaves the tree with its key and its value.
  if (sp->delete_key != nullptr)
    sp->delete_key(sp->root->key);
  if (sp->delete_value != nullptr)
    sp->delete_value(sp->root->value);
  sp->deallocate(sp->root, sp->allocate_data);
  if (left != nullptr) {
    sp->root = left;
    if (right != nullptr) {
      // Every key on the left is below every key on the right, so the right subtree can hang from
      // the largest left node, whose right link is empty.
      while (left->right != nullptr)
        left = left->right;
      left->right = right;
    }
  } else {
    sp->root = right;
  }
}

splay_tree_node splay_tree_lookup(splay_tree sp, splay_tree_key key) {
  splay_tree_splay(sp, key);
  if (sp->root != nullptr && sp->comp(sp->root->key, key) == 0)
    return sp->root;
  return nullptr;
}

splay_tree_node splay_tree_max(splay_tree sp) {
  splay_tree_node n = sp->root;
  if (n == nullptr)
    return nullptr;
  // Walks down without splaying, so the shape stays as it is and the cost is the length of the
  // right edge.
  while (n->right != nullptr)
    n = n->right;
  return n;
}

splay_tree_node splay_tree_min(splay_tree sp) {
  splay_tree_node n = sp->root;
  if (n == nullptr)
    return nullptr;
  while (n->left != nullptr)
    n = n->left;
  return n;
}

splay_tree_node splay_tree_predecessor(splay_tree sp, splay_tree_key key) {
  if (sp->root == nullptr)
    return nullptr;
  splay_tree_splay(sp, key);
  // For an absent key the splay leaves one of its neighbours at the root, so a smaller root is the
  // answer. Otherwise it is the largest node on the left, or null if there is none. With 10, 20
  // and 30 stored, key 20 gives 10 and key 25 gives 20.
  if (sp->comp(sp->root->key, key) < 0)
    return sp->root;
  splay_tree_node node = sp->root->left;
  if (node != nullptr)
    while (node->right != nullptr)
      node = node->right;
  return node;
}

splay_tree_node splay_tree_successor(splay_tree sp, splay_tree_key key) {
  if (sp->root == nullptr)
    return nullptr;
  splay_tree_splay(sp, key);
  // The mirror image of the predecessor: with the same three keys, 20 gives 30 and 30 gives null.
  if (sp->comp(sp->root->key, key) > 0)
    return sp->root;
  splay_tree_node node = sp->root->right;
  if (node != nullptr)
    while (node->left != nullptr)
      node = node->left;
  return node;
}

int splay_tree_foreach(splay_tree sp, splay_tree_foreach_fn fn, void *data) {
  // An in-order walk with a stack of its own, grown by doubling.
  int stack_size = 100;
  int stack_ptr = 0;
  auto *stack = static_cast<splay_tree_node *>(xmalloc(sizeof(splay_tree_node) * stack_size));
  splay_tree_node node = sp->root;
  int result = 0;
  for (;;) {
    while (node != nullptr) {
      if (stack_ptr == stack_size) {
        stack_size *= 2;
        stack = static_cast<splay_tree_node *>(xrealloc(stack, sizeof(splay_tree_node) * stack_size));
      }
      // The stack holds the nodes whose left subtree is still being visited, so its depth follows
      // the height of the tree.
      stack[stack_ptr++] = node;
      node = node->left;
    }
    if (stack_ptr == 0)
      break;
    node = stack[--stack_ptr];
    // A nonzero result ends the walk and is returned. fn must not change the tree, not even by a
    // lookup, because the stacked nodes and the right link are used after it returns.
    result = fn(node, data);
    if (result != 0)
      break;
    node = node->right;
  }
  std::free(stack);
  return result;
}

int splay_tree_compare_ints(splay_tree_key k1, splay_tree_key k2) {
  // Only the low 32 bits of each key count, read as signed. Comparing instead of subtracting
  // avoids overflow for values far apart.
  auto a = static_cast<std::int32_t>(k1), b = static_cast<std::int32_t>(k2);
  return a < b ? -1 : a > b ? 1 : 0;
}

int splay_tree_compare_pointers(splay_tree_key k1, splay_tree_key k2) {
  return k1 < k2 ? -1 : k1 > k2 ? 1 : 0;
}
