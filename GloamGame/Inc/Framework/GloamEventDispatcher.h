// Game-wide event dispatchers: listeners register for a kind of record and each hears a copy of
// every record broadcast; with the debug bit set the dispatcher keeps what it sent for the debug
// display. The audio-cue dispatcher carries the sound cues the world raises for the AI to hear.
#pragma once

#include "UnHook.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;

// A position that is not given.
inline constexpr FLOAT GLOAMCUE_UnsetComponent = -3.4028235e38f;

// Bits of FGloamAudioCue::mFlags.
enum : DWORD { GLOAMCUE_Enabled = 0x1 };

struct FGloamAudioCue {
  DWORD mFlags = 0;
  FLOAT mRadius = 0.f;
  BYTE mKind = 0;
  FLOAT mDuration = 0.f;
  FVector mFirstPosition = FVector(GLOAMCUE_UnsetComponent, GLOAMCUE_UnsetComponent, GLOAMCUE_UnsetComponent);
  FVector mSecondPosition = FVector(GLOAMCUE_UnsetComponent, GLOAMCUE_UnsetComponent, GLOAMCUE_UnsetComponent);
  AActor* mSource = nullptr;
  INT mId = -1;
  // Where the hit that made the sound landed (zero without one), and the source's navigation room.
  FVector mHitLocation = FVector(0.f, 0.f, 0.f);
  INT mRoomId = -1;
};

// Bits of UGloamEventDispatcher::mFlags.
enum : DWORD { GLOAMDISPATCH_Debug = 0x1 };

class UGloamEventDispatcher : public UObject {
  DECLARE_CLASS(UGloamEventDispatcher, UObject, 0, GloamGame)

public:
  DWORD mFlags = 0;
};

class UGloamAudioCueDispatcher : public UGloamEventDispatcher {
  DECLARE_CLASS(UGloamAudioCueDispatcher, UGloamEventDispatcher, 0, GloamGame)

public:
  // Each listener is handed a copy of its own.
  NOT_REFLECTED TMulticastHook<void(FGloamAudioCue _Cue)> OnAudioCue;
  // What was sent while the debug bit was on, with the world time it was sent at.
  struct FSentCue {
    FGloamAudioCue Cue;
    FLOAT Time = 0.f;
  };
  NOT_REFLECTED TArray<FSentCue> mDebugCues;

  // Draws a sphere of each kept cue's radius at its first position for its duration (enabled
  // cues of positive radius and a duration that is not negative); spent ones leave.
  void DrawDebug(FLOAT _WorldTime);
};

// Every listener hears a copy of the record.
void Broadcast(UGloamAudioCueDispatcher* _Dispatcher, const FGloamAudioCue& _Cue);
