// Keeping the GL driver loaded until exit in sanitizer builds.
#include "LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORREL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORREL_LEAK_CHECK 1
#endif
#endif

#ifdef VORREL_LEAK_CHECK
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

#ifdef VORREL_LEAK_CHECK
namespace {
int keepIfGl(dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name;
    if (!path || !*path) return 0;
    static const char* const kGlParts[] = {"/dri/", "libEGL", "libGL", "mesa", "glapi", "LLVM", "gallium"};
    for (const char* part : kGlParts)
        if (std::strstr(path, part)) {
            // Already loaded: this only marks it never to be unloaded.
            dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    return 0;
}
} // namespace

void keepGlDriverForLeakCheck() { dl_iterate_phdr(keepIfGl, nullptr); }
#else
void keepGlDriverForLeakCheck() {}
#endif

} // namespace engine
