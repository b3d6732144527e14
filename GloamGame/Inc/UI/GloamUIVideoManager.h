// Full-screen videos and level-script cinematics, paused, skipped and faded the same way. A video
// plays in the HUD's "VideoPlayer_mc" clip; the manager hides the HUD, opens the cinematic
// actions, letterboxes the view to 16:9, picks the language's audio track, shows the video's
// subtitles, skips on a held "SkipCinematic", pauses with the player or the Steam overlay, fades
// out at the end and gives everything back. Its states run on a UGloamFSM.
#pragma once

#include "GloamFSM.h"
#include "GloamUIComponentManager.h"
#include "GloamUISubtitlesManager.h"

class UBroadcastPublisher;
class UGFxTimelineGauge;
class UGloamSeqAct_MoviePlayer;
class UGloamUIAudioSettings;

// Bits of UGloamUIVideo::Flags.
enum : DWORD {
  VIDEOFLAG_PausesGame = 0x1,
  VIDEOFLAG_AudioEvents = 0x2,
  VIDEOFLAG_Skippable = 0x4,
  VIDEOFLAG_FullScreen = 0x8,
};

// What the video manager plays: the description of one video.
class UGloamUIVideo : public UObject {
  DECLARE_CLASS(UGloamUIVideo, UObject, 0, GloamGame)

public:
  // The movie's file name; a video without one is never played.
  FString MovieName;
  DWORD Flags = 0;
  FLOAT Volume = 1.f;
  FString SubtitleContentId;
  UGloamUIAudioSettings* AudioSettings = nullptr;

  // "gamedir://Movies/<platform>/<MovieName>".
  FString GetMoviePath() const;
  // The audio manager's factor times Volume, within 0..1.
  FLOAT GetEffectiveVolume() const;
};

// The manager's states (-1 before Init). A video or cinematic is in progress in every state but
// idle, finished and none.
enum EGloamVideoState : INT {
  VIDEOSTATE_None = -1,
  VIDEOSTATE_Starting = 0,
  VIDEOSTATE_Idle = 1,
  VIDEOSTATE_Playing = 2,
  VIDEOSTATE_Paused = 3,
  VIDEOSTATE_Stopping = 4,
  VIDEOSTATE_Faded = 5,
  VIDEOSTATE_Finished = 6,
};

// What the video manager plays for: 0 a cinematic, 1 a video, 2 nothing.
enum EGloamVideoMode : BYTE {
  GLOAMVIDEOMODE_Cinematic = 0,
  GLOAMVIDEOMODE_Video = 1,
  GLOAMVIDEOMODE_None = 2,
};

class UGloamUIVideoManager : public UGloamUIComponent, public IGloamFSMInterface {
  DECLARE_CLASS(UGloamUIVideoManager, UGloamUIComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    VIDEOMGR_SkipAllowed = 0x1,
    VIDEOMGR_SkipHeld = 0x2,
    VIDEOMGR_TransitionCleared = 0x4,
  };
  // Held this long, the skip action skips; past the first second the picture fades to black.
  static constexpr FLOAT SkipHoldTime = 2.f;

  UGFxObject* VideoPlayerClip = nullptr;
  UGFxObject* PauseClip = nullptr;
  UGFxObject* SkipClip = nullptr;
  UGFxTimelineGauge* SkipGauge = nullptr;
  UGFxObject* BenchmarkTextClip = nullptr;
  UGloamUIVideo* Video = nullptr;
  UGloamSeqAct_MoviePlayer* Requester = nullptr;
  BYTE Mode = GLOAMVIDEOMODE_None;
  DWORD Flags = 0;
  FLOAT SkipHeldTime = 0.f;
  // The language codes of the movies' audio tracks, and the one chosen.
  TArray<FString> AudioTracks;
  INT AudioTrack = 0;
  FSubtitleLine SubtitleLine;
  UGloamUIAudioSettings* AudioSettings = nullptr;
  UBroadcastPublisher* SkipPublisher = nullptr;
  UGloamFSM* StateMachine = nullptr;
  BITFIELD bSpecialCinematicSeen : 1 = 0;
  // The story cinematic that is letterboxed and keeps the black after it (a full path name).
  FString SpecialCinematicName;
  // The suspend test's last answer (it acts on the frame it becomes true).
  NOT_REFLECTED UBOOL mbWasSuspended = FALSE;
  // The game viewport's video flag: set while a video plays or pauses (its picture grows 4 pixels
  // each way so that no edge shows).
  NOT_REFLECTED UBOOL mbViewportVideoFlag = FALSE;

  UGloamUIVideoManager();

  INT GetState() const { return StateMachine ? StateMachine->mCurrentState : VIDEOSTATE_None; }
  UBOOL IsVideoPlaying() const {
    const INT State = GetState();
    return State != VIDEOSTATE_None && State != VIDEOSTATE_Idle && State != VIDEOSTATE_Finished;
  }
  // A video that pauses the game is in progress (unpausing may not go through it).
  UBOOL IsPlayingUninterruptibleVideo() const {
    return IsVideoPlaying() && Mode == GLOAMVIDEOMODE_Video && Video && (Video->Flags & VIDEOFLAG_PausesGame);
  }

  // Ignored without either, for a video without a name, and while another video (not a
  // cinematic, which it takes over) is in progress.
  void PlayVideo(UGloamUIVideo* _Video, UGloamSeqAct_MoviePlayer* _Requester);
  void StopVideo();
  // A level-script camera has taken the view (state 0) or let it go (any other).
  void NotifyCinematic(BYTE _UIState);
  UBOOL CanSkip() const;
  // The player, pause, skip and gauge clips are bound and the game is not paused. (Not the
  // component's IsReady: the HUD is ready without a video's clips.)
  UBOOL IsPlayerReady() const;

  // -- Component --------------------------------------------------------------------------------
  void Init() override;
  void NotifyPause(UBOOL _bPaused) override;
  void Update(FLOAT _DeltaTime) override;
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  void OnUIStateChanged(BYTE _State) override { NotifyCinematic(_State); }
  virtual void FinishVideo();
  virtual void ReservedVideoHook() {}
  virtual void SetVideoSubtitle(const FString& _Key);

  // The player clip's callbacks.
  SCRIPT_NATIVE(void, OnVideoComplete, ())
  SCRIPT_NATIVE(void, OnVideoMetaData, ())
  SCRIPT_NATIVE(void, OnVideoSubtitle, (const FString& _Key))
  SCRIPT_NATIVE(void, OnVideoCuePoint, ())

  // -- State machine ----------------------------------------------------------------------------
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

private:
  void RequestState(INT _State) {
    if (StateMachine) StateMachine->SetNextState(_State, FALSE);
  }
  UBOOL IsStateRequested(INT _State) const { return StateMachine && StateMachine->mNextState == _State; }
  void ChooseAudioTrack();
  void PlayPauseClip(UBOOL _bIntro);
  void ClearFullScreenMovieTarget();
  void EnterStarting();
  void ExitStarting();
  void EnterPlaying();
  void UpdatePlaying(FLOAT _DeltaTime);
  void ExitPlaying();
  void EnterPaused();
  void ExitPaused();
  void UpdateStopping(FLOAT _DeltaTime);
  void ExitStopping();
  void EnterFinished();
  void ExitFinished();
  UBOOL IsLetterboxed() const;
  // The player clip's movie is drawn over the game viewport's wide HUD rectangle.
  void FitVideoViewport();
  void SetViewportVideoFlag(UBOOL _bOn) {
    mbViewportVideoFlag = _bOn;
    FitVideoViewport();
  }
  void SetVideoVolume(FLOAT _Volume);
};
