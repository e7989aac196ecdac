#pragma once
// The usage text of the build engine, followed by the list of the compiler
// switches it passes through (Usage).

namespace Makeusg {

void Makeusg();

} // namespace Makeusg
