#pragma once
// Normalisation of compiler switches: one switch text of the compiler's
// command line turns into the switches, one per text, in the form the
// library information file records them (its argument lines). Grouped
// front-end switches are split, some driver switches are rewritten and
// switches that do not affect the object are dropped. The build engine
// compares its switches in this form with the recorded ones, and the
// compiler driver writes them in this form, so both use this one unit.
//
// Every distinct normalised text is stored once for the whole run; the
// switch lists refer to those shared strings, which callers never free.
//
// The switch scanner of the build tool belongs to the same package; it is
// declared in build/util/switch_m.hpp beside the project environment it
// updates.

#include <memory>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Switch::M {

using Types::Int;
using Types::Nat;
using Types::String_Ptr;

// A list of switches indexed from 1: entry I is at position I - 1 and the
// list's length is size(). Null stands for a list not created yet.
using Argument_List = std::vector<String_Ptr>;
using Argument_List_Access = std::shared_ptr<Argument_List>;

// Room of a list created by the first normalised switch.
inline constexpr Nat Initial_Number_Of_Switches = 10;

// Every distinct normalised text of the run, in the order first produced.
inline constinit Table::Table<String_Ptr, Int> Normalized_Switches{
    1, 20, 100, "Switch.M.Normalized_Switches"};

// The list of the function form.
inline Argument_List_Access Global_Switches;

// Normalises one switch text: entries 1 .. Last of Switches hold its
// normalised switches afterwards (Last = 0 when it yields none); entries
// beyond Last keep what they held. The list is created with room for 10
// entries when null and doubled in length whenever it is full. A switch
// that cannot be read yields nothing; it never fails.
void Normalize_Compiler_Switches(std::string_view Switch_Chars, Argument_List_Access &Switches,
                                 Nat &Last);

// The same, on Global_Switches: a new list holding exactly the normalised
// switches of the text (empty when there are none).
Argument_List Normalize_Compiler_Switches(std::string_view Switch_Chars);

} // namespace Switch::M
