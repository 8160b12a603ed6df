// Sanitizer builds: what the leak check at exit needs from the backend.
#pragma once

namespace engine {

// Keeps the GL libraries that SDL loaded (Mesa's driver and its LLVM) loaded for the rest of the
// process. Unloaded, their process-wide state would count as leaked, and LeakSanitizer could not
// even name the library. Does nothing outside AddressSanitizer builds.
void keepGlDriverForLeakCheck();

} // namespace engine
