// The fuzz targets' shared stage and text checks.
#include "FuzzSupport.h"

#include <engine/Stage.h>

#include <cstdio>
#include <cstdlib>

#ifndef VORREL_FUZZ_RESOURCES
#define VORREL_FUZZ_RESOURCES ""
#endif

namespace fuzz {

namespace {

// Gives the fuzz targets one process-wide stage with no picture or sound, plus byte-level text
// checks. A target that needs the stage calls startStageOnce before its first input, and starting
// it runs launch here. A failed start or a broken promise goes through broken, which ends the
// process.
struct FuzzApp : engine::Application {
    bool launch() override {
        engine::Stage& stage = engine::Stage::get();
        stage.setView(engine::View::create("fuzz", {1365, 768}));
        // The view must be installed first, because this call goes through stage.view().
        stage.view()->setDesignResolution(1365, 768, engine::FitPolicy::FixedHeight);
        for (const char* folder : {"CSD16x9", "CSD", "Plists", "Commons", "Tuvo", "Sounds"})
            stage.files().addSearchPath(folder);
        return true;
    }
};

} // namespace

void startStageOnce() {
    if (engine::Stage::exists()) return;
    static FuzzApp app; // the stage keeps a pointer to it for the process
    engine::StageOptions options;
    options.backend.kind = engine::BackendKind::Null;
    options.audio = engine::AudioKind::Silent;
    options.resourceRoot = VORREL_FUZZ_RESOURCES;
    if (!engine::Stage::get().start(app, options))
        broken("the stage does not start: " + engine::Stage::get().error());
}

void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    // Aborting, unlike a normal exit, makes the fuzzer treat the current input as a crash and keep
    // it.
    std::abort();
}

std::vector<std::string> splitAtNul(const uint8_t* data, size_t size) {
    // Starting with one empty part means even empty input yields one string, so callers may read
    // index 0. The bytes "a", NUL, NUL, "b" give "a", "" and "b".
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    return parts;
}

bool isOneLine(const std::string& text) { return text.find('\n') == std::string::npos; }

bool isValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 stay outside this range because they could only begin overlong forms of
            // ASCII, so two-byte sequences need no minimum check below.
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false; // cut short
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0u) != 0x80u) return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace fuzz
