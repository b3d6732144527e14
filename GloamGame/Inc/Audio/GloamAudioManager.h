// The game's audio manager, held by the engine object for the whole run: it starts with the
// engine, plays the map-transition sound when a map loads, and shuts down at exit.
#pragma once

#include "UnArray.h"
#include "UnExec.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"

class AGloamElevationDetectionVolume;
class UAkEvent;
class UGloamMusicMgr;

// Its link in the engine's command chain (after the engine object's own).
inline constexpr const TCHAR* EXECLINK_AudioManager = TEXT("AudioManager");

class UGloamAudioManager : public UObject, public FExec {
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
    // The debug switches: a general one nothing reads, the occlusion, sound-bank and streaming
    // displays of the update, and the FOF switch nothing reads.
    AUDIOFLAG_Debug = 0x2,
    AUDIOFLAG_DebugOcclusion = 0x4,
    AUDIOFLAG_BankDebugInfo = 0x8,
    AUDIOFLAG_StreamingDebugInfo = 0x10,
    AUDIOFLAG_DebugFOF = 0x20,
    // The hero's steps on no known surface play mNoSurfaceSoundEvent (the missing-surface debug
    // sound).
    AUDIOFLAG_NoSurfaceSound = 0x40,
    // Set by Initialize: the next update starts the music.
    AUDIOFLAG_MusicStartPending = 0x100,
  };
  DWORD mAudioFlags = 0;
  // What the hero's surface sounds on no known surface add (configured).
  UAkEvent* mNoSurfaceSoundEvent = nullptr;
  // The music manager the game info takes; made with the audio manager.
  UGloamMusicMgr* mMusicManager = nullptr;
  // Posted globally (their scope is the sound project's): every sound stops as the audio starts,
  // and the music's own start event goes with the music manager's.
  FName mStopAllEvent;
  FName mMusicStartEvent;

  void PostInitProperties() override;
  // With an audio device: the music is reset, every sound is stopped, and the next update starts
  // the music.
  SCRIPT_NATIVE(void, Initialize, (UBOOL bInWorld))
  // Once per frame (the engine object's tick).
  void Update(FLOAT _DeltaSeconds);
  // "BANKINFO", "DEBUGFOF", "DEBUGRT", "TOGGLECONVOLUTION"; any other command is the music
  // manager's.
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
  // Lets the sound engine do what is pending once (with an audio device), then stops the music.
  SCRIPT_NATIVE(void, Terminate, ())
  // Each stores its switch's bit from the argument's lowest bit, the other bits kept.
  SCRIPT_NATIVE(void, AudioSetDebug, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetDebugOcclusion, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetBankDebugInfo, (UBOOL bOn))
  // Turns the audio device's stream statistics on or off first, when there is a device.
  SCRIPT_NATIVE(void, SetStreamingDebugInfo, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetDebugFOF, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetDebugMissingSurface, (UBOOL bOn))
  // Going away always stops the music first.
  void BeginDestroy() override;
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
