// The pins of the pin-and-tumbler lock: where the pick touches each tumbler's key pin, the key and
// driver pins moved toward their targets at a bounded speed, the tumbler meshes posed to show
// them, and the pin sounds (the click and the pin-movement game parameter).
#pragma once

#include "UnName.h"

struct FPicklockFrame;

// Bones of a tumbler mesh: the driver pin, the key pin's reference, its top and its tip (where it
// rests on the pick), the driver's spring (moves with the driver) and the reference the main
// mesh's pose follows.
enum : INT {
  PICKLOCKBONE_DriverPin = 1,
  PICKLOCKBONE_KeyPin = 2,
  PICKLOCKBONE_KeyPinTop = 3,
  PICKLOCKBONE_KeyPinTip = 4,
  PICKLOCKBONE_DriverSpring = 5,
  PICKLOCKBONE_MainReference = 6,
};

// One step of the pins over the frame's lock (its lock instance's settings entry and gameplay
// settings) and visual actor: at the start with _bInitial (dt 0: the pins jump to their places),
// every tick with the tick's dt, and at an end that did not open the lock with dt 0.33 (the pins
// settle). Reads the tumbler locked flags, the current tumbler, the torsion (mTrigger), the
// collision line and the tumbler locked value; writes the key-pin and driver-pin heights, the
// contact point, the pin top and the click value, poses the tumbler and main meshes, posts the
// click (mPinClickEvent) on the hero and sets PINLOCK_PinMovementRTPC. Without a visual actor or
// lock data it does nothing; tumblers without a mesh or past the frame's pin lists are skipped.
void GSOPickLockPinStep(FPicklockFrame& _Frame, UBOOL _bInitial, FLOAT _DeltaSeconds);
