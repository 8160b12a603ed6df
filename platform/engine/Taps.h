// Taps and key strikes as a person makes them: a touch that begins and ends at one design point,
// a key down and up again, between frames. The tests' driver and the built-in player both go
// through these.
#pragma once

#include "Geometry.h"
#include "Input.h"

namespace engine {

class Node;
class Stage;

void tap(Stage& stage, Vec2 designPoint);
// The centre of the node's content, in design coordinates.
Vec2 centreOf(const Node& node);
// Taps the centre of `node`. False, and nothing is touched, when the node is null or not shown.
bool tapNode(Stage& stage, const Node* node);
// Down and up again through the stage's whole key path, hooks first, as a keyboard does.
void strikeKey(Stage& stage, KeyCode key);

} // namespace engine
