// The one touch the game sees from the mouse and many fingers: the newest finger takes it over, so
// a resting thumb never blocks a tap, and fingers that lost it are ignored until they lift.
#include <engine/backend/SingleTouch.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// One input of a script. A cancel concerns no particular finger, so its id and x are left at 0 and
// not used.
struct Step {
    char what; // d(own), m(oved), u(p), c(ancel)
    int64_t id;
    float x;
};

// Runs a script on a fresh SingleTouch, so no case inherits a finger from another, and writes each
// event as a phase name with its whole-number x. A cancelled event is written without a place.
std::vector<std::string> play(const std::vector<Step>& steps) {
    SingleTouch touch;
    std::vector<std::string> out;
    for (const Step& s : steps) {
        const Vec2 at{s.x, 0};
        const SingleTouch::Events events = s.what == 'd'   ? touch.down(s.id, at)
                                           : s.what == 'm' ? touch.moved(s.id, at)
                                           : s.what == 'u' ? touch.up(s.id, at)
                                                           : touch.cancel();
        // One input can give no event, one, or two: a new finger taking over first cancels the old
        // touch and then begins its own.
        for (int i = 0; i < events.count; ++i) {
            const SingleTouch::Event& e = events.list[static_cast<size_t>(i)];
            out.push_back(std::string(touchPhaseName(e.phase)) +
                          (e.phase == TouchPhase::Cancelled ? "" : " " + std::to_string(int(e.at.x))));
        }
    }
    return out;
}

} // namespace

TEST(SingleTouch, EachNewFingerTakesTheTouchAndOldOnesAreIgnored) {
    // The mouse is just another id beside the fingers, so the same rules of taking over apply to
    // it.
    const int64_t thumb = 3, finger = 4, mouse = SingleTouch::kMouse;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> seen;
    };
    // In the second case the finger's landing gives "cancelled" and "began 50". The thumb's move
    // and lift then give nothing, and it does not get the touch back when the finger lifts. In the
    // last case the first cancel ends the touch, so the second cancel and the late lift find
    // nothing to report.
    const std::vector<Case> cases = {
        {"one finger taps",
         {{'d', finger, 10}, {'m', finger, 12}, {'u', finger, 12}},
         {"began 10", "moved 12", "ended 12"}},
        {"a resting thumb, then a tap",
         {{'d', thumb, 1}, {'d', finger, 50}, {'m', thumb, 2}, {'u', finger, 50}, {'u', thumb, 2}},
         {"began 1", "cancelled", "began 50", "ended 50"}},
        {"the thumb lifts while the other finger holds",
         {{'d', thumb, 1}, {'d', finger, 50}, {'u', thumb, 1}, {'u', finger, 51}},
         {"began 1", "cancelled", "began 50", "ended 51"}},
        {"a finger down twice is one touch",
         {{'d', finger, 5}, {'d', finger, 6}, {'u', finger, 6}},
         {"began 5", "ended 6"}},
        {"moves and lifts of fingers never down do nothing", {{'m', finger, 5}, {'u', finger, 5}}, {}},
        {"the mouse and a finger",
         {{'d', mouse, 7}, {'d', finger, 8}, {'u', mouse, 7}, {'u', finger, 9}},
         {"began 7", "cancelled", "began 8", "ended 9"}},
        {"a lost window cancels once",
         {{'d', finger, 5}, {'c', 0, 0}, {'c', 0, 0}, {'u', finger, 5}},
         {"began 5", "cancelled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(play(c.steps), c.seen);
    }
}
