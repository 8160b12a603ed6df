// What the browser front end asks of its page: address, size, clock, storage, and the page's
// functions behind the browser host.
#pragma once

#include <engine/Geometry.h>
#include <host/browser/BrowserHost.h>

#include <memory>
#include <string>

namespace page {

std::string query();
// The canvas's size in device pixels (its CSS size times the device pixel ratio).
engine::Size canvasPixels();
double seconds(); // monotonic
// Copies the data folder to the browser's persistent storage; a failure is reported in the console.
void syncStorage();
// Lines for the console, as errors or warnings.
void reportError(const std::string& line);
void reportWarning(const std::string& line);
// Milestones the page and its tests watch: the first frame, and counts of frames drawn and of
// game steps taken.
void firstFrameDrawn();
void frameDrawn();
void stepTaken();
void gameEnded();
void gameFailed(); // the game could not start; the console has said why
// A phone's life cycle (phone.js): the screen's wake lock follows the level in play; a touch
// screen gets its own words.
void levelInPlay(bool on);
bool touchScreen();

std::unique_ptr<host::PageCalls> makePageCalls();

} // namespace page
