#pragma once
// What the parts of the elaboration order share inside the binder: the
// component search over the dependency graph and the per-run state of the
// ordering.

#include <functional>
#include <span>

#include "bind/binde.hpp"

namespace Binde::Graph {

Unit_Id Last_Unit();

// True when the source of U is a predefined or toolset file.
bool Is_Internal(Unit_Id U);

// Calls Found once for every strongly connected component of the graph, in
// the order Tarjan's search completes them, with the members in stack order
// (the root first). With Spec_Edge every body also leads to its spec, so a
// spec and its body always share a component; with Unchosen_Only the units
// already chosen are left out.
void Components(bool Spec_Edge, bool Unchosen_Only,
                const std::function<void(std::span<const Unit_Id>)> &Found);

// Forgets the ordering state of the previous algorithm run (called by Init).
void Reset_Run();

} // namespace Binde::Graph
