// Sounds the UI plays in 2D, tied to no place in the world: the engine object's transition sound
// is one, played while a transition hides a level load and closed when the transition goes away.
#pragma once

#include "UnObject.h"

class UAkEvent;

class UGloamUISoundHolder : public UObject {
  DECLARE_CLASS(UGloamUISoundHolder, UObject, 0, GloamGame)

public:
  UAkEvent* mSound = nullptr;
  // From a play until the close.
  BITFIELD mbOpen : 1 = 0;

  // The transition is over.
  virtual void Close() { mbOpen = 0; }
};

// Posts the holder's sound in 2D when a sound device runs; the post's playing id, 0 when nothing
// played.
DWORD PlayUISound2D(UGloamUISoundHolder* _Holder);
