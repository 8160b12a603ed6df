// How the built-in player's hands reach the game: taps of the mouse, the keys of keyboard play
// alone, or a controller. Each presses what a person would press, through the stage's input path.
#pragma once

#include "board/BoardTypes.h"

#include <memory>
#include <string>

class MainGameScreen;
namespace engine {
class Node;
}

namespace player {

enum class InputKind { Mouse, Keyboard, Controller };

class PlayerInput {
public:
    virtual ~PlayerInput() = default;
    // A button the player can see; false when it cannot be reached (hidden, disabled, covered).
    virtual bool pressButton(MainGameScreen& screen, const engine::Node* button) = 0;
    // Touches a board cell: selects, lets go or matches, as a tap there does.
    virtual void tapCell(MainGameScreen& screen, logic::BoardPos cell) = 0;
    // Dismisses the ad placeholder without visiting it.
    virtual void closeAd(engine::Node& ad) = 0;
    virtual void pressBack() = 0;
    // Keys still to go out one at a time (watchable pace); the player decides nothing meanwhile.
    virtual bool busy() const { return false; }
    virtual void sendNext() {}
};

// `keyGap` > 0: keys go out one at a time, one per sendNext(); 0: all of a step's keys at once. A
// controller's buttons always go out one press or release per sendNext(). Null, with `error` set,
// when the input cannot be had (no controllers on this platform).
std::unique_ptr<PlayerInput> makePlayerInput(InputKind kind, double keyGap, std::string& error);

} // namespace player
