// The end of the program's output: what it wrote is really out, or the run fails saying so.
#pragma once

// Ignores SIGPIPE: a reader that went away is a write error to report, not the end of the game
// before its leave steps.
void ignoreBrokenPipes();

// Writes out the debug log (counting the lines that were dropped) and standard output; a write
// error on standard output is one line on stderr and turns `status` into 1.
int finishOutput(int status);
