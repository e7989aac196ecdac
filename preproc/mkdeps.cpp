// Dependency rules for make.
#include "preproc/mkdeps.hpp"

#include "util/internal_check.hpp"

deps *deps_init() { return nullptr; }
void deps_free(deps *) {}
void deps_add_vpath(deps *, const char *) {}
void deps_add_target(deps *, const char *, int) {}
void deps_add_default_target(deps *, const char *) {}
void deps_add_dep(deps *, const char *) {}
void deps_write(const deps *, FILE *, unsigned int) {}
void deps_phony_targets(const deps *, FILE *) {}
int deps_save(deps *, FILE *) { return -1; }
int deps_restore(deps *, FILE *, const char *) { return -1; }
