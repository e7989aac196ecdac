#pragma once
// Shortening of the name part of a source file name (the text before the
// extension, the dots of the unit name already replaced by "-") to a
// maximum length, in the one reproducible way that every tool shares.
// Language-defined and toolset units get their short "a-", "i-", "s-" and
// "z-" names of 8 characters whatever the maximum.

#include <span>

// Rewrites the first Len characters of Buffer in place (Buffer[0] holds
// position 1 of the name) and sets Len to the length of the result; the
// characters after the old Len are left as they were. No_Predef skips the
// special rules for predefined units. Maxlen is the limit for ordinary
// names. Len must not exceed Buffer.size().
void Krunch(std::span<char> Buffer, int &Len, int Maxlen, bool No_Predef);
