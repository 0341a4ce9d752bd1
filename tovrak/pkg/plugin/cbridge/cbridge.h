// The module's exported entry points and its start-up.
//
// Loading the library starts the module's initialisation on a thread of its
// own and returns at once, so the host's loader is not held up; every export
// first waits until that initialisation has finished. Initialisation calls
// each package's Init explicitly, in dependency order: the framework's own
// first, then the list that the module's entry package supplies, whose last
// entry is the entry package itself (which registers the plug-in classes).
#pragma once

#include <span>

namespace tovrak::cbridge {

using InitFunc = void (*)();

// Defined by the module's entry package: its dependencies' Init functions in
// dependency order and its own last. A fault in any of them is reported once
// on standard error and leaves the module without a factory.
std::span<const InitFunc> ModuleInitFunctions();

// Blocks until initialisation has finished; true when it succeeded.
bool waitForInit();

}  // namespace tovrak::cbridge
