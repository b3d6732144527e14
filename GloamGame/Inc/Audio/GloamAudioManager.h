// The game's audio manager, held by the engine object for the whole run: it starts with the
// engine, plays the map-transition sound when a map loads, and shuts down at exit.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"

class AGloamElevationDetectionVolume;
class UAkEvent;
class UGloamMusicMgr;

class UGloamAudioManager : public UObject {
  DECLARE_CLASS(UGloamAudioManager, UObject, CLASS_Config, GloamGame)

public:
  // The sound event of a map transition (configured).
  FName mMapTransitionEvent;
  BITFIELD mbInitialized : 1 = 0;
  // The world information's flag the engine hands it at start-up.
  BITFIELD mbStartedInWorld : 1 = 0;
  INT mMapTransitionSoundsPlayed = 0;
  enum : DWORD {
    // Animation notifies play no sounds (level scripting toggles it).
    AUDIOFLAG_AnimSoundsOff = 0x1,
    // The hero's steps on no known surface play mNoSurfaceSoundEvent.
    AUDIOFLAG_NoSurfaceSound = 0x40,
  };
  DWORD mAudioFlags = 0;
  // What the hero's surface sounds on no known surface add (configured).
  UAkEvent* mNoSurfaceSoundEvent = nullptr;
  // The music manager the game info takes (script default).
  UGloamMusicMgr* mMusicManager = nullptr;

  SCRIPT_NATIVE(void, Initialize, (UBOOL bInWorld))
  SCRIPT_NATIVE(void, Terminate, ())
  // The sound events that pause and resume every sound (configured).
  FName mPauseAllEvent;
  FName mResumeAllEvent;
  // Posts the pause-all or the resume-all event, when it is set and an audio device runs.
  virtual void PostPauseAll(UBOOL _bPause);
  // Posts the map-transition event when there is one and an audio device runs.
  virtual void PlayMapTransitionSound();
  // Posts the no-surface sound through the game's audio device, when there is one and the event is
  // set.
  virtual void PlayNoSurfaceSound();

  // The focus mode's sounds (any may be none) and the audio mode it holds while on.
  UAkEvent* mFocusOnEvent = nullptr;
  UAkEvent* mFocusOffEvent = nullptr;
  UAkEvent* mImpactChoiceEvent = nullptr;
  UAkEvent* mImpactFeedbackEvent = nullptr;
  UAkEvent* mImpactRefusedEvent = nullptr;
  enum : INT { AUDIOMODE_None = 0, AUDIOMODE_Focus = 7 };
  INT mAudioMode = AUDIOMODE_None;
  void EnterAudioMode(INT _Mode) { mAudioMode = _Mode; }
  void LeaveAudioMode() { mAudioMode = AUDIOMODE_None; }

  // The game-mode states pushed and not popped yet, the current last (4 while a weapon menu is
  // open); none: the game's own.
  NOT_REFLECTED TArray<INT> mGameModeStates;
  void PushGameModeState(INT _State) { mGameModeStates.AddItem(_State); }
  void PopGameModeState() {
    if (mGameModeStates.Num() > 0) mGameModeStates.Pop();
  }
  INT GetGameModeState() const { return mGameModeStates.Num() > 0 ? mGameModeStates.Last() : -1; }

  // The elevation volumes the hero touches, in the order he touched them, and the one he is in
  // (null: none).
  TArray<AGloamElevationDetectionVolume*> mElevationVolumes;
  AGloamElevationDetectionVolume* mCurrentElevationVolume = nullptr;
  // Adds the volume once and chooses again.
  virtual void AddElevationVolume(AGloamElevationDetectionVolume* _Volume);
  // Removes it; chooses again only when it was the current one.
  virtual void RemoveElevationVolume(AGloamElevationDetectionVolume* _Volume);
  // Of the listed volumes that hold the hero, the highest priority, the later of equals; none
  // without a hero.
  void ChooseElevationVolume();
};
