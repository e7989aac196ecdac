// Dependency rules for make: targets, the files they depend on, and the
// directories of make's vpath.
#pragma once

#include <cstddef>
#include <cstdio>

struct deps {
  const char **targetv;
  unsigned int ntargets;
  unsigned int targets_size;

  const char **depv;
  unsigned int ndeps;
  unsigned int deps_size;

  const char **vpathv;
  std::size_t *vpathlv;
  unsigned int nvpaths;
  unsigned int vpaths_size;
};

deps *deps_init();
void deps_free(deps *d);
void deps_add_vpath(deps *d, const char *vpath);
void deps_add_target(deps *d, const char *t, int quote);
void deps_add_default_target(deps *d, const char *tgt);
void deps_add_dep(deps *d, const char *t);
void deps_write(const deps *d, FILE *fp, unsigned int colmax);
void deps_phony_targets(const deps *d, FILE *fp);
int deps_save(deps *d, FILE *f);
int deps_restore(deps *d, FILE *f, const char *self);
