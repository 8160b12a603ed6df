// The player's keyboard, or its controller: arrows to the cell or button it wants, then Enter, by the
// focus rules a person follows. It reads where the focus is off the screen, as a person sees the
// frame. A controller's buttons go through a virtual controller and the platform's event queue, a
// press in one frame and its release in the next.
#include "PlayerInput.h"

#include "screen/BoardView.h"
#include "screen/KeyboardFocus.h"
#include "screen/MainGameScreen.h"

#include <engine/Stage.h>
#include <engine/Taps.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace player {

namespace {

using engine::KeyCode;

void strike(KeyCode key) { engine::strikeKey(engine::Stage::get(), key); }

void repeat(std::vector<KeyCode>& keys, KeyCode key, int times) {
    for (int i = 0; i < times; ++i)
        keys.push_back(key);
}

// The arrow that moves the cursor one cell along a board step, as the screen shows the board.
KeyCode arrowFor(const BoardView& view, BoardView::Step board) {
    const BoardView::Step s = view.screenStep(board);
    if (s.dx != 0) return s.dx > 0 ? KeyCode::Right : KeyCode::Left;
    return s.dy > 0 ? KeyCode::Up : KeyCode::Down;
}

class KeyboardInput : public PlayerInput {
public:
    // With `pad`, keys are pressed as the controller's buttons that stand for them.
    KeyboardInput(double keyGap, std::unique_ptr<engine::VirtualPad> pad)
        : gap_(keyGap), pad_(std::move(pad)) {
        keys_.reserve(32);
    }

    bool pressButton(MainGameScreen& screen, const engine::Node* button) override {
        KeyboardFocus* focus = screen.keyboardFocus();
        if (!focus) return false;
        focus->refresh();
        const std::vector<engine::Button*>& buttons = focus->buttons();
        const auto it = std::find(buttons.begin(), buttons.end(), button);
        if (it == buttons.end()) return false;
        const int target = static_cast<int>(it - buttons.begin());
        const int at = focus->focusedIndex();
        keys_.clear();
        if (focus->group()) {
            // Arrows walk the popup's buttons in reading order.
            const int from = std::max(at, 0);
            repeat(keys_, target > from ? KeyCode::Right : KeyCode::Left, std::abs(target - from));
        } else {
            // In play Tab goes round the board and the menu row.
            const int stops = static_cast<int>(buttons.size()) + 1;
            repeat(keys_, KeyCode::Tab, ((target - at) % stops + stops) % stops);
        }
        keys_.push_back(KeyCode::Enter);
        start(&screen);
        return true;
    }

    void tapCell(MainGameScreen& screen, logic::BoardPos cell) override {
        KeyboardFocus* focus = screen.keyboardFocus();
        if (!focus) return;
        focus->refresh();
        if (focus->group()) return; // a popup is up: no cell can be reached
        keys_.clear();
        if (const int at = focus->focusedIndex(); at >= 0) {
            // From a menu button on to the board.
            const int stops = static_cast<int>(focus->buttons().size()) + 1;
            repeat(keys_, KeyCode::Tab, stops - (at + 1));
        }
        const logic::BoardPos from = focus->cursor();
        const int dx = cell.col() - from.col(), dy = cell.row() - from.row();
        const BoardView view = BoardView::of(screen.getRootNode());
        repeat(keys_, arrowFor(view, {dx > 0 ? 1 : -1, 0}), std::abs(dx));
        repeat(keys_, arrowFor(view, {0, dy > 0 ? 1 : -1}), std::abs(dy));
        keys_.push_back(KeyCode::Enter);
        start(&screen);
    }

    void closeAd(engine::Node& ad) override {
        (void)ad;
        keys_.assign(1, KeyCode::Enter);
        start(nullptr);
    }

    void pressBack() override {
        keys_.assign(1, KeyCode::Back);
        start(nullptr);
    }

    bool busy() const override { return next_ < keys_.size() || held_; }

    void sendNext() override {
        if (held_) {
            pad_->setButton(*held_, false);
            held_.reset();
            return;
        }
        if (!busy()) return;
        // Something else came up meanwhile (a new screen, a popup): the rest of the keys were meant
        // for what is gone.
        MainGameScreen* screen = MainGameScreen::s_Instance;
        if (screen_ && (screen != screen_ || !screen->keyboardFocus() || groupNow(*screen) != group_)) {
            next_ = keys_.size();
            return;
        }
        const KeyCode key = keys_[next_++];
        if (!pad_) {
            strike(key);
            return;
        }
        held_ = engine::padButtonForKey(key);
        if (held_) pad_->setButton(*held_, true);
    }

private:
    static engine::Node* groupNow(MainGameScreen& screen) {
        screen.keyboardFocus()->refresh();
        return screen.keyboardFocus()->group();
    }

    // All at once, or one key per sendNext() at a watchable pace.
    void start(MainGameScreen* screen) {
        next_ = 0;
        screen_ = screen;
        group_ = screen && screen->keyboardFocus() ? screen->keyboardFocus()->group() : nullptr;
        if (gap_ > 0 || pad_) return;
        while (next_ < keys_.size())
            strike(keys_[next_++]);
    }

    double gap_;
    std::unique_ptr<engine::VirtualPad> pad_;
    std::optional<engine::PadButton> held_; // pressed, to be released at the next step
    std::vector<KeyCode> keys_;
    size_t next_ = 0;
    MainGameScreen* screen_ = nullptr; // compared only: the screen the keys were chosen on
    engine::Node* group_ = nullptr;
};

} // namespace

std::unique_ptr<PlayerInput> makeKeyboardInput(double keyGap) {
    return std::make_unique<KeyboardInput>(keyGap, nullptr);
}

std::unique_ptr<PlayerInput> makeControllerInput(double keyGap, std::string& error) {
    std::unique_ptr<engine::VirtualPad> pad = engine::Stage::get().backend().plugVirtualPad(error);
    if (!pad) return nullptr;
    return std::make_unique<KeyboardInput>(keyGap, std::move(pad));
}

} // namespace player
