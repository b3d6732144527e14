// The game's audio manager, held by the engine object for the whole run: it holds the global audio
// settings the propagation reads, plays the game's fixed 2D cues, turns the HUD's detection and
// suspicion into sound-engine parameters each frame, mirrors a stack of game-mode states into a
// state group, starts the music manager, and answers the audio console commands and displays.
#pragma once

#include "UnArray.h"
#include "UnExec.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnTick.h"

class AActor;
class UAkEvent;
class UGloamFoleyDefinition;
class UGloamMusicMgr;
class UGloamGlobalAudioSettings;
class UGloamSystemEventsSettings;

// Its link in the engine's command chain (after the engine object's own).
inline constexpr const TCHAR* EXECLINK_AudioManager = TEXT("AudioManager");

// The states the game-mode stack holds; the sound engine's state is the name without "GMS_".
enum GameModeState : BYTE {
  GMS_Gameplay = 0,
  GMS_Menu = 1,
  GMS_Cinematic = 2,
  GMS_Focus = 3,
  GMS_WeaponMenu = 4,
  GMS_Pause = 5,
};
DECLARE_ENUM(GameModeState)

class UGloamAudioManager : public UObject, public FTickableObject, public FExec {
  DECLARE_CLASS(UGloamAudioManager, UObject, CLASS_Config, GloamGame)

public:
  // The sound engine's parameters and state group the manager drives.
  static constexpr DWORD DetectionRtpc = 0x15126E5Au;
  static constexpr DWORD SuspicionRtpc = 0xF46B3F02u;
  static constexpr DWORD GameModeStateGroup = 0x7FE26E3Du;
  // The fixed 2D game object and "every object".
  static constexpr QWORD GameObject2D = 2;
  static constexpr QWORD AllGameObjects = ~0ull;
  enum { NumFoleyEvents = 14 };

  FLOAT mSmoothedMotionA = 0.f;
  FLOAT mSmoothedMotionB = 0.f;
  enum : DWORD {
    // Initialize's flag; while set, the animations' sound notifies play nothing.
    AUDIOFLAG_AnimSoundsOff = 0x1,
    AUDIOFLAG_OptionBit1 = 0x2,
    AUDIOFLAG_FallOffDisplay = 0x4,
    AUDIOFLAG_BankDisplay = 0x8,
    AUDIOFLAG_StreamsDisplay = 0x10,
    AUDIOFLAG_FallOffRequest = 0x20,
    AUDIOFLAG_GameInfoEvent = 0x40,
    // The hero's steps on no known surface play mNoSurfaceSoundEvent (the missing-surface debug
    // sound).
    AUDIOFLAG_NoSurfaceSound = 0x80,
    // Set by Initialize: the first tick that sees the music manager starts it.
    AUDIOFLAG_StartupPending = 0x100,
  };
  DWORD mAudioManagerFlags = 0;
  UGloamGlobalAudioSettings* mGlobalAudioSettings = nullptr;
  UGloamSystemEventsSettings* mEventSettings = nullptr;
  INT mPeakStreams = 0;
  // The music manager the game info takes; made with the audio manager.
  UGloamMusicMgr* mMusicManager = nullptr;
  BYTE mCurrentGameModeState = 0;
  TArray<BYTE> mGameModeStateStack;
  // 0..1: the frame's largest reports, and the values last sent.
  FLOAT mAppliedSuspicion = 0.f;
  FLOAT mFrameSuspicion = 0.f;
  FLOAT mAppliedDetection = 0.f;
  FLOAT mFrameDetection = 0.f;

  // The sound event of a map transition (configured).
  FName mMapTransitionEvent;
  INT mMapTransitionSoundsPlayed = 0;
  // What the hero's surface sounds on no known surface add (configured).
  UAkEvent* mNoSurfaceSoundEvent = nullptr;

  void PostInitProperties() override;
  // The start-up content's settings objects, when none are set.
  void FindSettings();

  // -- In slot order --------------------------------------------------------------------------
  // With a sound-engine device: convolution on, the music reset, the settings' initialisation
  // event on every object; bit 0 takes the flag, the start-up becomes pending, the game-mode state
  // is sent again.
  SCRIPT_NATIVE(void, Initialize, (UBOOL bFlag))
  // One frame of audio, then the music's end event.
  SCRIPT_NATIVE(void, FlushMusic, ())
  SCRIPT_NATIVE(void, SetOptionBit1, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetFallOffDisplay, (UBOOL bOn))
  // Setting it writes the bank list to the log once.
  SCRIPT_NATIVE(void, SetBankDisplay, (UBOOL bOn))
  // The device's stream monitoring follows it.
  SCRIPT_NATIVE(void, SetStreamsDisplay, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetFallOffRequest, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetGameInfoEventEnabled, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetConvolution, (UBOOL bOn))
  SCRIPT_NATIVE(void, ResetGameModeState, ())
  SCRIPT_NATIVE(void, PlayEvent1, ())
  SCRIPT_NATIVE(void, PlayEvent2AndResetGameModeState, ())

  // -- 2D cues and reports --------------------------------------------------------------------
  INT PlayUISound2D();
  // The end of a load (a black-out released, a loading screen gone).
  void PlayLoadingEndedEvent();
  void PlayVideoStartEvent();
  void PlayVideoEndEvent();
  // What videos' volumes are scaled by (1 unless the global audio settings say otherwise).
  FLOAT GetVolumeFactor() const;
  void PlayCinematicStartEvent();
  void PlayCinematicEndEvent();
  void PlayPlayerEventA();
  void PlayPlayerEventB();
  void PlayGameInfoEvent();
  void PlayCameraEvent();
  void StopCameraEvent();
  void SmoothMotionValues(FLOAT _DeltaSeconds, FLOAT _A, FLOAT _B);
  // The frame keeps the largest level, clamped to 0..1.
  void ReportThreatDetection(FLOAT _Level);
  void ReportSuspiciousBuildUp(FLOAT _Level);
  FLOAT GetMaxVolumeScale() const;
  // Each post in UpdateThreatParameters once per frame.
  void UpdateThreatParameters();

  // -- Game-mode states -----------------------------------------------------------------------
  BYTE GetCurrentGameModeState() const { return mGameModeStateStack.Num() > 0 ? mGameModeStateStack.Last() : 0; }
  void PushGameModeState(BYTE _State);
  // The removed state; 0 when the stack was empty.
  BYTE PopGameModeState();
  void ApplyGameModeState(UBOOL _bForce);

  // Nothing for an index outside the definition's fourteen; on the actor at the socket, else on the
  // fixed 2D object.
  static void PlayFoleyEvent(const UGloamFoleyDefinition* _Definition, AActor* _Actor, FName _SocketName, INT _Index);

  // -- Debugging ------------------------------------------------------------------------------
  // "BANKINFO", "DEBUGFOF", "DEBUGRT", "TOGGLECONVOLUTION"; any other command is the music
  // manager's.
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
  // The bank list to the development log (one line per bank, then the total), or on screen.
  void ShowBankInfo(UBOOL _bToLog);
  void ShowStreamsInfo();
  void ShowFallOff();
  // 1234567 as "1,234,567".
  static FString FormatThousands(QWORD _Value);
  // The bank's family by its name ("Other" when none).
  static const TCHAR* GetBankCategory(const FString& _BankName);

  // -- Tickable -------------------------------------------------------------------------------
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override { return !IsTemplate() && !HasAnyFlags(RF_Unreachable | RF_PendingKill); }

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
  SCRIPT_NATIVE(void, SetDebugMissingSurface, (UBOOL bOn))

  // The focus mode's sounds (any may be none) and the audio mode it holds while on.
  UAkEvent* mFocusOnEvent = nullptr;
  UAkEvent* mFocusOffEvent = nullptr;
  UAkEvent* mImpactChoiceEvent = nullptr;
  UAkEvent* mImpactFeedbackEvent = nullptr;
  UAkEvent* mImpactRefusedEvent = nullptr;
  // The game-mode sound states, a stack: the focus mode holds 7, plain focus sight 8 when the hero
  // hears NPCs through it, else 9; the top one is the sound engine's.
  enum : INT { AUDIOMODE_None = 0, AUDIOMODE_Focus = 7, AUDIOMODE_FocusVisionSound = 8, AUDIOMODE_FocusVision = 9 };
  INT mAudioMode = AUDIOMODE_None;
  TArray<INT> mAudioModeStack;
  void EnterAudioMode(INT _Mode) {
    mAudioModeStack.AddItem(_Mode);
    mAudioMode = _Mode;
  }
  void LeaveAudioMode() {
    if (mAudioModeStack.Num() > 0) mAudioModeStack.Remove(mAudioModeStack.Num() - 1);
    mAudioMode = mAudioModeStack.Num() > 0 ? mAudioModeStack.Last() : (INT)AUDIOMODE_None;
  }
};
