#pragma once
// Joining of texts. Every function takes any number of texts, the list
// ended by a null pointer.

#include <cstddef>

// Destination of concat_copy2; the caller points it at a buffer of at least
// concat_length + 1 bytes before the call.
extern char *kelbrin_concat_ptr;

// Sum of the lengths of the texts.
std::size_t concat_length(const char *first, ...) __attribute__((sentinel));

// Copies the texts one after the other into dst, terminated; returns dst.
char *concat_copy(char *dst, const char *first, ...) __attribute__((sentinel));

// concat_copy into kelbrin_concat_ptr; returns kelbrin_concat_ptr.
char *concat_copy2(const char *first, ...) __attribute__((sentinel));

// A new heap text holding the texts joined (empty when first is null).
char *concat(const char *first, ...) __attribute__((sentinel));

// As concat; optr (which may be one of the pieces) is freed afterwards.
char *reconcat(char *optr, const char *first, ...) __attribute__((sentinel));
