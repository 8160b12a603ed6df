// Sanitizer builds: the GL driver that SDL loads is unloaded again when a stage closes, and
// LeakSanitizer cannot name a library that is gone, so the driver's own leftovers could not be told
// from ours. Before each close this keeps the loaded GL libraries for the rest of the process, so
// that tests/lsan.supp can name them.
#include <engine/Stage.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

int keepIfGl(dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name;
    if (!path || !*path) return 0;
    for (const char* part : {"/dri/", "libEGL", "libGL", "mesa", "glapi", "LLVM", "gallium"})
        if (std::strstr(path, part)) {
            // Already loaded: this only marks it never to be unloaded.
            dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    return 0;
}

const bool registered = [] {
    engine::Stage::get().onShutdown([] { dl_iterate_phdr(keepIfGl, nullptr); });
    return true;
}();

} // namespace
