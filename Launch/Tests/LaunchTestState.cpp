// The launch code's process state that tests change, put back before every test of the program.
#include "LaunchFrameTime.h"
#include "TestStateReset.h"

namespace {

// A test of fixed steps (its length, the catch-up mode) leaves them to the next one otherwise.
const FTestStateReset ResetFrameTime([] { GFrameTime = FFrameTime(); });

}  // namespace
