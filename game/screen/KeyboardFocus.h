// Keyboard play: what has the focus (a board cell or a button), how keys move and press it, and
// the frame that shows it. A press is a touch at the focus's centre, so every rule stays the tap's.
#pragma once

#include "screen/BoardNames.h"

#include <engine/FocusFrame.h>
#include <engine/Input.h>
#include <engine/Widgets.h>

#include <functional>
#include <vector>

class MainGameScreen;

class KeyboardFocus {
public:
    explicit KeyboardFocus(MainGameScreen& screen);

    // The keys of keyboard play (arrows, Tab, Shift+Tab, Enter, Space, P); true when the key is one
    // of them: it goes no further, whether or not it had anything to do.
    bool keyPressed(engine::KeyCode key, engine::KeyRepeat repeat);
    bool keyReleased(engine::KeyCode key);
    // Follows popups and overlays as they open and close, and puts the frame where the focus is.
    void refresh();
    // The screen's layout was replaced: every node the focus remembers becomes its twin in the new
    // one (null where there is none), and the frame follows.
    void relink(const std::function<engine::Node*(engine::Node*)>& twin);

    // What the focus is on (the built-in player reads it off the screen as a person would).
    // The topmost popup or overlay, or null in play (the rate-or-quit dialog is the screen itself).
    engine::Node* group() const { return group_; }
    // The buttons the focus can reach: the group's enabled buttons in reading order, or in play the
    // menu row (New, Pause, Top, Rate, sound, Exit) as far as enabled.
    const std::vector<engine::Button*>& buttons() const { return buttons_; }
    // Null while the board cursor has the focus.
    engine::Button* focusedButton() const { return focused_; }
    // The place of the focused button in buttons(); -1 for the board cursor.
    int focusedIndex() const;
    BoardPos cursor() const { return cursor_; }
    engine::FocusFrame* frame() const { return frame_; }
    static bool isPlayKey(engine::KeyCode key);

private:
    struct Left {
        engine::Node* group;
        engine::Button* focused; // compared only, never followed: the group may have gone
    };
    engine::Node* topmostGroup() const;
    void collectButtons();
    void collectButtonsUnder(engine::Node* node);
    void enter(engine::Node* group);
    void moveCursor(int dx, int dy);
    void moveAlong(int step, bool wrap);
    void cycle(int step);
    void pressAt(engine::Vec2 point, engine::KeyCode key);
    void pressFocus(engine::KeyCode key);
    void pressPauseOrResume();
    // The reachable button whose box holds `point` (world space).
    engine::Button* buttonAt(engine::Vec2 point) const;
    void placeFrame();
    engine::Vec2 cellCentre(BoardPos cell) const;

    MainGameScreen& screen_;
    engine::FocusFrame* frame_ = nullptr; // a child of the screen
    engine::Node* group_ = nullptr;
    bool entered_ = false;
    engine::Button* focused_ = nullptr;
    engine::Vec2 focusedAt_; // the focused button's centre, where a button taking its place would be
    BoardPos cursor_ = cellAt(kFirstCol, kLastRow);
    std::vector<engine::Button*> buttons_;
    std::vector<Left> stack_; // the groups left for the one on top, oldest first
    engine::KeyCode pressedKey_ = engine::KeyCode::Unknown;
    engine::Vec2 pressedAt_;
};
