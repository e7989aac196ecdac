#pragma once
// Demangling of symbol names mangled under the Itanium C++ ABI ("_Z..."),
// of global constructor and destructor names ("_GLOBAL_...") and, on
// request, of bare mangled types, into C++ (or Java) text.

#include <cstddef>

// Option word bits.
constexpr int DEMANGLE_OPT_PARAMS = 1;       // parameters; the whole text must be used
constexpr int DEMANGLE_OPT_ANSI = 2;         // accepted and ignored
constexpr int DEMANGLE_OPT_JAVA = 4;         // Java output
constexpr int DEMANGLE_OPT_VERBOSE = 8;      // standard substitutions in full
constexpr int DEMANGLE_OPT_TYPES = 16;       // other texts are parsed as types
constexpr int DEMANGLE_OPT_RET_POSTFIX = 32; // function type's return type after its parameters
constexpr int DEMANGLE_OPT_RET_DROP = 64;    // function type's return type not printed
constexpr int DEMANGLE_OPT_V3 = 16384;       // the v3 scheme; accepted and ignored

// Receives the text in pieces of at most 255 characters, each terminated.
typedef void (*demangle_callbackref)(const char *text, std::size_t len, void *opaque);

// A new text owned by the caller (free it with free()), or none when the
// name cannot be demangled or memory ran out.
char *cplus_demangle_v3(const char *mangled, int options);
int cplus_demangle_v3_callback(const char *mangled, int options, demangle_callbackref callback, void *opaque);

char *java_demangle_v3(const char *mangled);
int java_demangle_v3_callback(const char *mangled, demangle_callbackref callback, void *opaque);

// Kind of constructor (1 to 5) or destructor (1 to 5) a name is, else 0.
int is_wuj_v3_mangled_ctor(const char *name);
int is_wuj_v3_mangled_dtor(const char *name);
