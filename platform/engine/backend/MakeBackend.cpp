// Picks the backend implementation for a kind.
#include "../Backend.h"
#include "SdlBackend.h"

namespace engine {

std::unique_ptr<Backend> makeNullBackend();

std::unique_ptr<Backend> makeBackend(BackendKind kind) {
    if (kind == BackendKind::Null) return makeNullBackend();
    return std::make_unique<SdlBackend>(kind);
}

} // namespace engine
