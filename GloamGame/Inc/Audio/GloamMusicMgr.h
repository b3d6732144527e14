// The game's music manager: plays music events by number. The numbers index its table of sound
// events (script defaults); the music itself is the sound banks'.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"

class UAkEvent;

class UGloamMusicMgr : public UObject {
  DECLARE_CLASS(UGloamMusicMgr, UObject, CLASS_Config, GloamGame)

public:
  // The sound event of each music event number; an empty slot plays nothing.
  TArray<UAkEvent*> mMusicEvents;
  // The last number asked for (-1: none yet).
  INT mLastMusicEvent = -1;

  // Posts the event's sound globally when the table has one and an audio device runs; FALSE for a
  // number outside the table or an empty slot (it is still remembered as the last one asked).
  SCRIPT_NATIVE(UBOOL, PlayMusicEvent, (INT Event))

  // The music's start and stop, and whether it runs.
  UAkEvent* StartEvent = nullptr;
  UAkEvent* StopEvent = nullptr;
  BITFIELD bStarted : 1 = 0;
  // When not started: posts the start event (with an audio device) and marks it started.
  void StartMusic();
  // When started: posts the stop event (with an audio device) and marks it stopped.
  void StopMusic();
};
