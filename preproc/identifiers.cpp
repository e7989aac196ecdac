// The reader's identifier table: its own table or the client's, the
// special nodes, and the lookups the client uses.
#include <cstdlib>
#include <cstring>

#include "preproc/internal.hpp"

namespace {

// Nodes of a table the reader made itself come zeroed from its identifier
// arena.
hashnode alloc_node(ht *table) {
  cpp_hashnode *node = static_cast<cpp_hashnode *>(obstack_alloc(&table->pfile->hash_ob, sizeof(cpp_hashnode)));
  // Obstack memory arrives uninitialised, so the fields need clearing before the table sees the
  // node.
  std::memset(node, 0, sizeof(cpp_hashnode));
  return HT_NODE(node);
}

cpp_hashnode *lookup_literal(cpp_reader *pfile, const char *name) {
  return cpp_lookup(pfile, reinterpret_cast<const unsigned char *>(name), (unsigned int)std::strlen(name));
}

// Packs the client's callback and its argument behind the single pointer that ht_forall carries.
struct forall_closure {
  cpp_cb cb;
  void *data;
};

int forall_trampoline(cpp_reader *pfile, hashnode node, const void *data) {
  const forall_closure *c = static_cast<const forall_closure *>(data);
  return c->cb(pfile, CPP_HASHNODE(node), c->data);
}

}  // namespace

void _cpp_init_hashtable(cpp_reader *pfile, ht *table) {
  // A null table means the reader makes its own; our_hashtable records that for
  // _cpp_destroy_hashtable.
  if (table == nullptr) {
    pfile->our_hashtable = true;
    table = ht_create(13);
    table->alloc_node = alloc_node;
    _obstack_begin(&pfile->hash_ob, 0, 0, xmalloc, std::free);
  }
  // Must precede the first lookup, because alloc_node reaches the arena through table->pfile.
  table->pfile = pfile;
  pfile->hash_table = table;

  _cpp_init_directives(pfile);
  _cpp_init_internal_pragmas(pfile);

  spec_nodes *s = &pfile->spec_nodes;
  s->n_defined = lookup_literal(pfile, "defined");
  s->n_true = lookup_literal(pfile, "true");
  s->n_false = lookup_literal(pfile, "false");
  s->n__VA_ARGS__ = lookup_literal(pfile, "__VA_ARGS__");
  // Or-ing keeps flags that a node in a client's table may already have.
  s->n__VA_ARGS__->flags |= NODE_DIAGNOSTIC;
  s->n__has_include__ = lookup_literal(pfile, "__has_include__");
  s->n__has_include_next__ = lookup_literal(pfile, "__has_include_next__");
}

// A client's table is left alone. For the reader's own, freeing the obstack to null releases every
// node at once, so pointers such as those in spec_nodes then dangle.
void _cpp_destroy_hashtable(cpp_reader *pfile) {
  if (pfile->our_hashtable) {
    ht_destroy(pfile->hash_table);
    obstack_free(&pfile->hash_ob, nullptr);
  }
}

cpp_hashnode *cpp_lookup(cpp_reader *pfile, const unsigned char *str, unsigned int len) {
  return CPP_HASHNODE(ht_lookup(pfile->hash_table, str, len, HT_ALLOC));
}

// Looks up without inserting, so asking about an unknown name leaves the table unchanged and
// yields 0. A negative len would convert to a huge size.
int cpp_defined(cpp_reader *pfile, const unsigned char *str, int len) {
  cpp_hashnode *node = CPP_HASHNODE(ht_lookup(pfile->hash_table, str, (std::size_t)len, HT_NO_INSERT));
  return node != nullptr && cpp_macro_p(node);
}

void cpp_forall_identifiers(cpp_reader *pfile, cpp_cb cb, void *v) {
  // The closure lives on this stack frame, so its address is valid only until this call returns.
  forall_closure c{cb, v};
  ht_forall(pfile->hash_table, forall_trampoline, &c);
}
