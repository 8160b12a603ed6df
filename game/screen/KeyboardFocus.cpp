// The focus rules of keyboard play: groups, reading order, the focus stack and key presses.
#include "screen/KeyboardFocus.h"

#include "screen/BoardView.h"
#include "screen/MainGameScreen.h"
#include "screen/MenuButtons.h"

#include <engine/Log.h>
#include <engine/Stage.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr engine::Color4B kRingColor{255, 214, 0, 255};   // warm yellow round buttons
constexpr engine::Color4B kCursorColor{0, 224, 255, 255}; // cyan brackets, unlike the tile's own frame
constexpr float kRingThickness = 5;
constexpr float kCursorThickness = 4;
// Above everything on the screen; an ad, in the scene above the screen, still covers it.
constexpr int kFrameZ = 1 << 29;
constexpr int kMaxGroups = 16;

// Keeps the focus ticking with the screen even while the screen's own step is stopped.
class ScreenFocusFrame : public engine::FocusFrame {
public:
    static engine::RefPtr<ScreenFocusFrame> create(KeyboardFocus& focus) {
        return engine::initNode(new ScreenFocusFrame(focus));
    }
    void update(float dt) override {
        (void)dt;
        focus_.refresh();
    }
    void onEnter() override {
        engine::FocusFrame::onEnter();
        scheduleUpdate(StepPace::WithOthers); // it follows the screen; alone it changes nothing
    }

private:
    explicit ScreenFocusFrame(KeyboardFocus& focus) : focus_(focus) {}
    KeyboardFocus& focus_;
};

engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size s = node.contentSize();
    return node.toWorldSpace({s.width / 2, s.height / 2});
}

engine::Rect worldBox(const engine::Node& node) {
    const engine::Size s = node.contentSize();
    return node.nodeToWorld().applyToRect({0, 0, s.width, s.height});
}

bool reachable(const engine::Button* b) {
    return b && b->isEnabled() && b->isShownInTree() && b->isRunning();
}

// Top to bottom, then left to right; buttons whose centres lie within half a button's height count as
// one row.
bool readsBefore(const engine::Button* p, const engine::Button* q) {
    const engine::Rect a = worldBox(*p), b = worldBox(*q);
    const float tolerance = std::min(a.size.height, b.size.height) / 2;
    if (std::fabs(a.midY() - b.midY()) > tolerance) return a.midY() > b.midY();
    return a.midX() < b.midX();
}

} // namespace

KeyboardFocus::KeyboardFocus(MainGameScreen& screen) : screen_(screen) {
    buttons_.reserve(16);
    stack_.reserve(kMaxGroups);
    engine::RefPtr<ScreenFocusFrame> frame = ScreenFocusFrame::create(*this);
    frame->setName("KeyboardFocus");
    frame->setVisible(false); // until placed
    frame_ = frame.get();
    screen_.addChild(frame, kFrameZ);
}

bool KeyboardFocus::isPlayKey(engine::KeyCode key) {
    using engine::KeyCode;
    switch (key) {
    case KeyCode::Enter:
    case KeyCode::Space:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Tab:
    case KeyCode::BackTab:
    case KeyCode::P:
        return true;
    default:
        return false;
    }
}

int KeyboardFocus::focusedIndex() const {
    const auto it = std::find(buttons_.begin(), buttons_.end(), focused_);
    return it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin());
}

// The popup or overlay drawn on top of the others, found in drawing order.
engine::Node* KeyboardFocus::topmostGroup() const {
    if (screen_.getIsShowRate()) return &screen_; // the dialog's nodes lie on the screen, above the layout
    engine::Node* root = screen_.getRootNode();
    if (!root) return nullptr;
    const engine::Node* const groups[] = {screen_.getReadyLayer(),     screen_.getPauseLayer(),
                                          screen_.getExitPopup(),      screen_.getNewGamePopup(),
                                          screen_.getHighScorePopup(), screen_.getFirstTimePopup()};
    engine::Node* popups = root->child("PopupsLayer");
    engine::Node* top = nullptr;
    root->sortChildrenIfNeeded();
    for (const engine::RefPtr<engine::Node>& child : root->children()) {
        if (!child->isVisible()) continue;
        if (child.get() == popups) {
            // Win, Lose and the mode-completion popup.
            popups->sortChildrenIfNeeded();
            for (const engine::RefPtr<engine::Node>& popup : popups->children())
                if (popup->isVisible()) top = popup.get();
        } else if (std::find(std::begin(groups), std::end(groups), child.get()) != std::end(groups)) {
            top = child.get();
        }
    }
    return top;
}

void KeyboardFocus::collectButtonsUnder(engine::Node* node) {
    if (!node->isVisible()) return;
    if (auto* b = dynamic_cast<engine::Button*>(node); b && reachable(b)) buttons_.push_back(b);
    for (const engine::RefPtr<engine::Node>& child : node->children())
        collectButtonsUnder(child.get());
}

void KeyboardFocus::collectButtons() {
    buttons_.clear();
    if (!group_) {
        if (!screen_.getRootNode()) return;
        for (const char* name : kMenuButtons)
            if (auto* b = dynamic_cast<engine::Button*>(screen_.getRootNode()->child(name)); reachable(b))
                buttons_.push_back(b);
        return;
    }
    if (group_ == &screen_) {
        for (const char* name : {MainGameScreen::kDialogRateName, MainGameScreen::kDialogQuitName})
            if (auto* b = dynamic_cast<engine::Button*>(screen_.child(name)); reachable(b))
                buttons_.push_back(b);
    } else {
        collectButtonsUnder(group_);
    }
    std::sort(buttons_.begin(), buttons_.end(), readsBefore);
}

// A group that opens takes the focus to its first button; going back to a group left earlier gives
// it the focus it had.
void KeyboardFocus::enter(engine::Node* group) {
    for (size_t i = 0; i < stack_.size(); ++i) {
        if (stack_[i].group != group) continue;
        focused_ = stack_[i].focused;
        stack_.resize(i);
        group_ = group;
        return;
    }
    if (entered_ && stack_.size() < kMaxGroups) stack_.push_back({group_, focused_});
    entered_ = true;
    group_ = group;
    focused_ = nullptr;
    collectButtons();
    if (group_ && !buttons_.empty()) focused_ = buttons_.front();
}

void KeyboardFocus::relink(const std::function<engine::Node*(engine::Node*)>& twin) {
    group_ = twin(group_);
    focused_ = dynamic_cast<engine::Button*>(twin(focused_));
    for (Left& left : stack_) {
        left.group = twin(left.group);
        left.focused = dynamic_cast<engine::Button*>(twin(left.focused));
    }
    collectButtons();
    placeFrame();
}

void KeyboardFocus::refresh() {
    engine::Node* top = topmostGroup();
    const bool sameGroup = entered_ && top == group_;
    if (!sameGroup) enter(top);
    collectButtons();
    if (focusedIndex() < 0) {
        // A button that gave way to another in its place (sound on and off) hands the focus on.
        engine::Button* inItsPlace = sameGroup && focused_ ? buttonAt(focusedAt_) : nullptr;
        focused_ = inItsPlace ? inItsPlace : group_ && !buttons_.empty() ? buttons_.front() : nullptr;
    }
    placeFrame();
}

engine::Button* KeyboardFocus::buttonAt(engine::Vec2 point) const {
    for (engine::Button* b : buttons_)
        if (worldBox(*b).contains(point)) return b;
    return nullptr;
}

engine::Vec2 KeyboardFocus::cellCentre(BoardPos cell) const {
    return screen_.getRootNode()->nodeToWorld().apply(screen_.convertPosInBoardToWord(cell));
}

void KeyboardFocus::placeFrame() {
    const bool onBoard = !group_ && !focused_ && screen_.getRootNode();
    const bool shown = !engine::Stage::get().pointerInUse() && (focused_ || onBoard);
    if (focused_) focusedAt_ = centreOf(*focused_);
    if (frame_->isVisible() != shown) {
        frame_->setVisible(shown);
        engine::log("focus: frame %s", shown ? "shown" : "hidden");
    }
    if (!shown) return;
    engine::Rect area;
    engine::FocusFrame::Shape shape;
    if (focused_) {
        area = worldBox(*focused_);
        shape = engine::FocusFrame::Shape::Ring;
    } else {
        const engine::Vec2 c = cellCentre(cursor_);
        const float pitch =
            cellCentre(cellAt(kFirstCol + 1, kFirstRow)).distance(cellCentre(cellAt(kFirstCol, kFirstRow)));
        area = {c.x - pitch / 2, c.y - pitch / 2, pitch, pitch};
        shape = engine::FocusFrame::Shape::Corners;
    }
    area = screen_.worldToNode().applyToRect(area);
    if (area == frame_->area() && shape == frame_->shape()) return;
    const bool ring = shape == engine::FocusFrame::Shape::Ring;
    frame_->surround(area, shape, ring ? kRingColor : kCursorColor, ring ? kRingThickness : kCursorThickness);
}

// Arrows move in screen directions, whichever way the board is turned.
void KeyboardFocus::moveCursor(int dx, int dy) {
    const BoardView::Step step = BoardView::of(screen_.getRootNode()).boardStep({dx, dy});
    cursor_ = cellAt(std::clamp(cursor_.col() + step.dx, kFirstCol, kLastCol),
                     std::clamp(cursor_.row() + step.dy, kFirstRow, kLastRow));
}

// Along the buttons in reading order; `wrap` goes round at the ends instead of stopping.
void KeyboardFocus::moveAlong(int step, bool wrap) {
    if (buttons_.empty()) return;
    const int n = static_cast<int>(buttons_.size());
    int i = focusedIndex();
    if (i < 0) i = step > 0 ? -1 : n;
    i += step;
    if (wrap)
        i = (i % n + n) % n;
    else
        i = std::clamp(i, 0, n - 1);
    focused_ = buttons_[static_cast<size_t>(i)];
}

// Tab and Shift+Tab: through the buttons and, in play, the board as one more stop.
void KeyboardFocus::cycle(int step) {
    if (group_) {
        moveAlong(step, true);
        return;
    }
    const int stops = static_cast<int>(buttons_.size()) + 1; // the board is stop 0
    const int at = focusedIndex() + 1;
    const int next = ((at + step) % stops + stops) % stops;
    focused_ = next == 0 ? nullptr : buttons_[static_cast<size_t>(next - 1)];
}

void KeyboardFocus::pressAt(engine::Vec2 point, engine::KeyCode key) {
    engine::Stage& stage = engine::Stage::get();
    if (stage.touchActive()) return; // one touch at a time (a mouse button may be down)
    stage.dispatchTouch(engine::TouchPhase::Began, point, engine::TouchSource::Keys);
    if (!stage.touchActive()) return; // nothing there takes a touch
    pressedKey_ = key;
    pressedAt_ = point;
}

void KeyboardFocus::pressFocus(engine::KeyCode key) {
    if (focused_)
        pressAt(centreOf(*focused_), key);
    else if (!group_ && screen_.getRootNode())
        pressAt(cellCentre(cursor_), key);
}

void KeyboardFocus::pressPauseOrResume() {
    engine::Node* root = screen_.getRootNode();
    if (!root) return;
    engine::Node* target = nullptr;
    if (!group_)
        target = root->child("Pause");
    else if (group_ == screen_.getPauseLayer())
        target = root->find("PauseLayer/Resume");
    if (std::find(buttons_.begin(), buttons_.end(), target) != buttons_.end())
        pressAt(centreOf(*target), engine::KeyCode::P);
}

bool KeyboardFocus::keyPressed(engine::KeyCode key, engine::KeyRepeat repeat) {
    using engine::KeyCode;
    if (!isPlayKey(key)) return false;
    refresh();
    const bool onBoard = !group_ && !focused_;
    switch (key) {
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Up:
    case KeyCode::Down: {
        const int dx = key == KeyCode::Left ? -1 : key == KeyCode::Right ? 1 : 0;
        const int dy = key == KeyCode::Down ? -1 : key == KeyCode::Up ? 1 : 0;
        if (onBoard)
            moveCursor(dx, dy);
        else if (!group_ && key == KeyCode::Down)
            focused_ = nullptr; // from the menu row at the top down to the board
        else if (group_ || dx != 0)
            moveAlong(dx + (group_ ? -dy : 0), false);
        break;
    }
    case KeyCode::Tab:
        cycle(1);
        break;
    case KeyCode::BackTab:
        cycle(-1);
        break;
    case KeyCode::Enter:
    case KeyCode::Space:
        if (repeat == engine::KeyRepeat::First) pressFocus(key);
        break;
    case KeyCode::P:
        if (repeat == engine::KeyRepeat::First) pressPauseOrResume();
        break;
    default:
        break;
    }
    placeFrame();
    return true;
}

bool KeyboardFocus::keyReleased(engine::KeyCode key) {
    if (!isPlayKey(key)) return false;
    if (key != pressedKey_) return true;
    pressedKey_ = engine::KeyCode::Unknown;
    // The touch's end may replace this screen (and this object): nothing of it is used after.
    engine::Stage::get().dispatchTouch(engine::TouchPhase::Ended, pressedAt_, engine::TouchSource::Keys);
    return true;
}
