// The debug log's way to standard error: the frame only queues a line, a thread of its own writes
// it, so a full pipe or a stopped terminal never holds a frame. Lines that find the queue full, or
// standard error closed, are dropped and counted.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Queues one line (a line break is added); never waits for standard error. Lines longer than a
// queue slot are cut.
void queueStderrLine(std::string_view line);
// Waits up to `seconds` for the queued lines to be written out.
void drainStderrLines(double seconds);
// The lines dropped so far, whether the queue was full or standard error would take no more.
uint64_t droppedStderrLines();

} // namespace engine
