// The sound assets the game's content references: a sound event names the sound engine's event it
// stands for (its own name unless content gives another).
#pragma once

#include "AkSoundEngine.h"
#include "UnObject.h"
#include "UnString.h"

class UAkBaseSoundObject : public UObject {
  DECLARE_ABSTRACT_CLASS(UAkBaseSoundObject, UObject, 0, Engine)

public:
  virtual UBOOL IsAudible() const { return FALSE; }
};

class UAkEvent : public UAkBaseSoundObject {
  DECLARE_CLASS(UAkEvent, UAkBaseSoundObject, 0, Engine)

public:
  enum : DWORD {
    // mEventName was filled from the object's name.
    EVENTFLAG_NameFromObject = 1u << 5,
  };
  DWORD mEventFlags = 0;
  FString mEventName;

  UBOOL IsAudible() const override { return TRUE; }
  // mEventName, or the object's name while it is empty.
  FString GetEventName() const;
  // The sound engine's id of the event name.
  AkUniqueID GetEventID() const;
};
