// The page's side of the browser front end, as calls into the page's script (window.vorrelPage,
// defined by index.html, and Module.vorrelStorage, from storage.js).
#include "Page.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Carries calls from C++ to the page's script and back. Each EM_JS function holds a piece of
// JavaScript, and the page namespace and ScriptPageCalls wrap these in C++ types. Text going out
// is a pointer that UTF8ToString copies during the call; text coming back is allocated on the C++
// heap and freed by taken(). window.vorrelPage and Module.vorrelStorage must be set up before a
// function that uses them is called.
EM_JS(char*, js_query, (), { return allocateUTF8(window.location.search || ""); });
// The CSS size can be fractional, so the product is rounded to whole pixels: 411.4 wide at a ratio
// of 2.625 is 1079.925, giving 1080. A missing ratio counts as 1.
EM_JS(double, js_canvas_width, (),
      { return Math.round(Module.canvas.getBoundingClientRect().width * (window.devicePixelRatio || 1)); });
EM_JS(double, js_canvas_height, (),
      { return Math.round(Module.canvas.getBoundingClientRect().height * (window.devicePixelRatio || 1)); });
EM_JS(void, js_sync_storage, (), { Module.vorrelStorage.sync(); });
EM_JS(void, js_report_error, (const char* line), { console.error(UTF8ToString(line)); });
EM_JS(void, js_report_warning, (const char* line), { console.warn(UTF8ToString(line)); });
EM_JS(void, js_first_frame, (), { window.vorrelPage.firstFrame(); });
EM_JS(void, js_frame, (), { window.vorrelPage.frames++; });
EM_JS(void, js_step, (), { window.vorrelPage.steps++; });
EM_JS(void, js_game_ended, (), { window.vorrelPage.gameEnded(); });
EM_JS(void, js_game_failed, (), { window.vorrelPage.gameFailed(); });
EM_JS(void, js_analytics, (const char* json), { window.vorrelPage.analyticsEvent(UTF8ToString(json)); });
EM_JS(void, js_open_link, (const char* url), { window.vorrelPage.openLink(UTF8ToString(url)); });
EM_JS(void, js_level_in_play, (int on), { window.vorrelPage.levelInPlay(on); });
EM_JS(int, js_touch_screen, (), { return window.vorrelPage.touchScreen() ? 1 : 0; });
EM_JS(char*, js_version_text, (), { return allocateUTF8(String(window.vorrelPage.versionText)); });

// Takes ownership of text made by allocateUTF8: copies it, then frees it, so the pointer must not
// be used again. Null gives an empty string. Memory that did not come from malloc must not be
// passed in.
std::string taken(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

class ScriptPageCalls : public host::PageCalls {
public:
    void analyticsEvent(const std::string& json) override { js_analytics(json.c_str()); }
    void openLink(const std::string& url) override { js_open_link(url.c_str()); }
    std::string versionText() override { return taken(js_version_text()); }
};

} // namespace

namespace page {

std::string query() { return taken(js_query()); }
// Both sides are measured anew on each call, so a resized canvas shows in the next result.
engine::Size canvasPixels() {
    return {static_cast<float>(js_canvas_width()), static_cast<float>(js_canvas_height())};
}
double seconds() { return emscripten_get_now() / 1000.0; }
void syncStorage() { js_sync_storage(); }
void reportError(const std::string& line) { js_report_error(line.c_str()); }
void reportWarning(const std::string& line) { js_report_warning(line.c_str()); }
void firstFrameDrawn() { js_first_frame(); }
void frameDrawn() { js_frame(); }
void stepTaken() { js_step(); }
void gameEnded() { js_game_ended(); }
void gameFailed() { js_game_failed(); }
void levelInPlay(bool on) { js_level_in_play(on ? 1 : 0); }
bool touchScreen() { return js_touch_screen() != 0; }
// The caller owns the object, which adds no state of its own and forwards its calls to the script.
std::unique_ptr<host::PageCalls> makePageCalls() { return std::make_unique<ScriptPageCalls>(); }

} // namespace page
