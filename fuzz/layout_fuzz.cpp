// Fuzz target: the layout loader turns any text into a node tree or one error naming the file.
#include "FuzzSupport.h"

#include <engine/Layout.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startStageOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::LayoutResult result = engine::parseLayout(text, "fuzz.csb");
    if (result.root) {
        if (!result.error.empty()) fuzz::broken("a layout was built and reported: " + result.error);
        return 0;
    }
    if (result.error.rfind("fuzz.csb: ", 0) != 0)
        fuzz::broken("the error does not name the file: " + result.error);
    if (!fuzz::isOneLine(result.error)) fuzz::broken("the error is not one line: " + result.error);
    return 0;
}
