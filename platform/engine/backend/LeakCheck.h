// Sanitizer builds: what the leak check at exit needs from the backend.
#pragma once

namespace engine {

// Keeps every library loaded so far (among them the GL driver that SDL loaded, Mesa's and its LLVM)
// loaded for the rest of the process. Unloaded, a driver's process-wide state would count as leaked
// with no library to name, and the thread-local blocks of an unloaded library can crash the leak
// check itself. Does nothing outside AddressSanitizer builds.
void keepGlDriverForLeakCheck();

} // namespace engine
