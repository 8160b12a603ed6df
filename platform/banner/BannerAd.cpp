// The banner's recorded state.
#include "banner/BannerAd.h"

#include <engine/Log.h>

namespace banner {

namespace {
// Keeps the banner's state in one process-wide record that show() and hide() change and the
// getters read; nothing is drawn.
struct State {
    bool shown = false;
    int position = -1;
    std::vector<int> history;
};
State& state() {
    static State* instance = new State(); // lives for the process
    return *instance;
}
const char* describe(int position) { return position == 0 ? "bottom edge" : "top edge"; }
} // namespace

void show(int position) {
    State& s = state();
    s.shown = true;
    s.position = position;
    s.history.push_back(position);
    engine::log("banner: shown at position %d (%s)", position, describe(position));
}

void hide() {
    // The position and the history stay, so position() still gives the last place shown.
    state().shown = false;
    engine::log("banner: hidden");
}

bool isShown() { return state().shown; }
int position() { return state().position; }
const std::vector<int>& shownPositions() { return state().history; }

// Assigns into the same record, so a reference from shownPositions() stays valid and sees an empty
// list.
void reset() { state() = State{}; }

} // namespace banner
