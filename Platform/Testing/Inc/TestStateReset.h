// Process state a test may leave behind, put back before every test: the tests of a program share
// its process, and none may see what one before it changed. A module's test program registers the
// resets of the process state its code keeps, in a file of its tests:
//
//   static const FTestStateReset ResetFrameTime([] { GFrameTime = FFrameTime(); });
//
// The registrations run before main; the test start-up (Platform/Testing/Main/TestMain.cpp) calls
// them in that order before each test.
#pragma once

class FTestStateReset {
public:
  explicit FTestStateReset(void (*Reset)());
};
