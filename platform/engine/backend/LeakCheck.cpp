// Keeping the libraries SDL loaded until exit in sanitizer builds.
#include "LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORREL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORREL_LEAK_CHECK 1
#endif
#endif

#ifdef VORREL_LEAK_CHECK
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

#ifdef VORREL_LEAK_CHECK
namespace {
int keepLoaded(dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name;
    // Already loaded: this only marks it never to be unloaded.
    if (path && *path) dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
} // namespace

void keepGlDriverForLeakCheck() { dl_iterate_phdr(keepLoaded, nullptr); }
#else
void keepGlDriverForLeakCheck() {}
#endif

} // namespace engine
