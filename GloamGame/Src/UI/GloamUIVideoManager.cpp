/*
 * Runs full-screen videos and accompanies cinematics with one state machine. PlayVideo() and
 * NotifyCinematic() set Mode and request Starting, which waits for the player clips before Playing
 * begins; a skip passes through Stopping, and Finished leads back to Idle. Update() reads the
 * pause input and ticks the machine, whose calls UpdateFSM() hands to the enter, update and exit
 * methods. These work in pairs: ExitStarting() changes the HUD, pause, action lock and black
 * screen, and EnterFinished() puts them back. The requester is told of the end on leaving
 * Finished.
 */
#include "GloamUIVideoManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "EngineVideoState.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMusicMgr.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamSeqAct_MoviePlayer.h"
#include "GloamUILoadingScreen.h"
#include "GloamUIHelpers.h"
#include "GloamUIText.h"
#include "GSOQuestGiver.h"
#include "HUD/GloamUIHUD.h"
#include "PortServices.h"
#include "RenderingThread.h"
#include "SteamOverlayWatcher.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnMath.h"
#include "UnMoviePlayer.h"
#include "UnObject.h"
#include "UnPackage.h"
#include "UnViewport.h"
#include "UnWorld.h"
#include "ViewportRatioConstraints.h"
#include "Widgets/GFxGauge.h"

IMPLEMENT_CLASS(UGloamUIVideo) {
  PROPERTY(MovieName, CPF_Edit);
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Volume, CPF_Edit);
  PROPERTY(SubtitleContentId, CPF_Edit);
  PROPERTY(AudioSettings, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUIVideoManager) {
  CONFIG(UI);
  IMPLEMENTS(IGloamFSMInterface);
  PROPERTY(VideoPlayerClip, CPF_Transient);
  PROPERTY(PauseClip, CPF_Transient);
  PROPERTY(SkipClip, CPF_Transient);
  PROPERTY(SkipGauge, CPF_Transient);
  PROPERTY(BenchmarkTextClip, CPF_Transient);
  PROPERTY(Video, CPF_Transient);
  PROPERTY(Requester, CPF_Transient);
  PROPERTY(Mode, CPF_Transient);
  PROPERTY_INT(Flags, CPF_Transient);
  PROPERTY(SkipHeldTime, CPF_Transient);
  PROPERTY(AudioTracks, CPF_Config);
  PROPERTY(AudioTrack, CPF_Transient);
  PROPERTY(SubtitleLine, CPF_Transient);
  PROPERTY(AudioSettings, CPF_Config);
  PROPERTY(SkipPublisher, CPF_Transient);
  PROPERTY(StateMachine, CPF_Transient);
  PROPERTY_BOOL(bSpecialCinematicSeen, CPF_Transient);
  PROPERTY(SpecialCinematicName, CPF_Config);
  NATIVE(OnVideoComplete);
  NATIVE(OnVideoMetaData);
  NATIVE(OnVideoSubtitle);
  NATIVE(OnVideoCuePoint);
}

namespace {

FName NAME_VideoPlayerMovie() { return FName(TEXT("VideoPlayer_mc")); }
FName NAME_CinematicsGroup() { return FName(TEXT("Cinematics")); }
// ExitStarting() unlocks the action group at this level and EnterFinished() locks it at the same
// one; the two calls must agree.
constexpr BYTE CinematicsLockLevel = 5;
constexpr FLOAT WideAspect = 1.7777778f;
// The viewport's aspect constraints by owner: a video, a cinematic, a paused video.
constexpr INT ASPECT_Video = 4;
constexpr INT ASPECT_Cinematic = 5;
constexpr INT ASPECT_Paused = 7;
// A skip held to its end tells the bus.
constexpr INT BROADCAST_VideoSkipped = 0x6060001;
constexpr FLOAT StopFadeTime = 1.f / 30.f;

UGloamAudioManager* GameAudioManager() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->AudioManager : nullptr;
}

void PostUIEvent(UAkEvent* _Event) {
  if (_Event) UGloamAudioDevice::PostEvent2D(_Event);
}

// A component that has no manager of its own falls back to the global one. The result may be null,
// and the callers test for it.
UGloamUITransitionScreenComponent* TransitionScreen(const UGloamUIComponent& _Component) {
  UGloamUIComponentManager* Manager = _Component.GetManager() ? _Component.GetManager() : GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen) : nullptr;
}

AGloamUIHUD* VideoHUD(const UGloamUIComponent& _Component) {
  UGloamUIComponentManager* Manager = _Component.GetManager() ? _Component.GetManager() : GetUIComponentManager();
  return Manager ? Manager->GetHUD() : nullptr;
}

UBOOL IsGamePaused() { return GWorld && GWorld->IsPaused(); }

// The black released at once: the fade back runs four seconds on the spot.
void ReleaseTransitionAtOnce(UGloamUITransitionScreenComponent& _Screen) {
  _Screen.FadeIn(0.f, TRANSITIONREASON_LevelScript);
  _Screen.Update(4.f);
}

}  // namespace

// -- The video -------------------------------------------------------------------------------------

FString UGloamUIVideo::GetMoviePath() const {
  return FString::Printf(TEXT("gamedir://Movies/%s/%s"), GetMoviePlatformFolder(), *MovieName);
}

FLOAT UGloamUIVideo::GetEffectiveVolume() const {
  const UGloamAudioManager* Audio = GameAudioManager();
  // Without an audio manager the factor is 1. The clamp keeps the product within the player's
  // range: a factor of 1.5 and a volume of 0.8 give 1, not 1.2.
  return Clamp((Audio ? Audio->GetVolumeFactor() : 1.f) * Volume, 0.f, 1.f);
}

// -- Requests --------------------------------------------------------------------------------------

UGloamUIVideoManager::UGloamUIVideoManager() {
  bAlwaysUpdate = 1;
  // A video may pause the game itself, and the Paused state has to notice the action that closes
  // it. Without ticks during a pause neither could go on.
  bTickWhenPaused = 1;
}

// Builds the state machine and the publisher once; a second call keeps both and only requests
// Idle. Update() does nothing until this has run.
void UGloamUIVideoManager::Init() {
  if (!StateMachine) {
    StateMachine = ConstructObject<UGloamFSM>(UObject::GetTransientPackage());
    // The machine calls back through this interface, which is how UpdateFSM() gets its enter,
    // update and exit calls.
    StateMachine->mOwner = TScriptInterface<IGloamFSMInterface>(this);
    StateMachine->mCurrentState = StateMachine->mNextState = VIDEOSTATE_None;
  }
  if (!SkipPublisher) {
    SkipPublisher = ConstructObject<UBroadcastPublisher>(this);
    // The upper 16 bits of the message number are the channel: 0x6060001 gives 0x6060000.
    SkipPublisher->SetChannel(BROADCAST_VideoSkipped & (INT)0xFFFF0000);
  }
  RequestState(VIDEOSTATE_Idle);
}

// A request needs a named video and a requester to report to. It is dropped while another video
// plays, but a running cinematic gives way to it.
void UGloamUIVideoManager::PlayVideo(UGloamUIVideo* _Video, UGloamSeqAct_MoviePlayer* _Requester) {
  if (!_Video || !_Requester || _Video->MovieName.IsEmpty()) return;
  if (IsVideoPlaying() && Mode == GLOAMVIDEOMODE_Video) return;
  Video = _Video;
  Requester = _Requester;
  Mode = GLOAMVIDEOMODE_Video;
  RequestState(VIDEOSTATE_Starting);
}

// Stops by way of Stopping, which fades the picture and tells the requester of the skip.
// FinishVideo() goes to the end directly.
void UGloamUIVideoManager::StopVideo() {
  if (IsVideoPlaying()) RequestState(VIDEOSTATE_Stopping);
}

void UGloamUIVideoManager::FinishVideo() { RequestState(VIDEOSTATE_Finished); }

void UGloamUIVideoManager::NotifyCinematic(BYTE _UIState) {
  // No UI state means a cinematic begins, and any other value ends it. The end is heeded only in
  // cinematic mode, so a UI change during a video does not cut it off.
  if (_UIState == UIState_None) {
    Mode = GLOAMVIDEOMODE_Cinematic;
    RequestState(VIDEOSTATE_Starting);
  } else if (Mode == GLOAMVIDEOMODE_Cinematic) {
    RequestState(VIDEOSTATE_Finished);
  }
}

void UGloamUIVideoManager::OnVideoComplete() { FinishVideo(); }
void UGloamUIVideoManager::OnVideoMetaData() {}
void UGloamUIVideoManager::OnVideoSubtitle(const FString& _Key) { SetVideoSubtitle(_Key); }
void UGloamUIVideoManager::OnVideoCuePoint() {}

// Shows one line at a time: the previous one is taken down first, so an empty key only clears. The
// label is looked up in the section the video names, and the line runs on while the game is
// paused, as a video may pause the game.
void UGloamUIVideoManager::SetVideoSubtitle(const FString& _Key) {
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  UGloamUISubtitlesManager* Subtitles = Manager ? Manager->GetComponent<UGloamUISubtitlesManager>(GLOAMUI_Subtitles) : nullptr;
  if (Subtitles && !SubtitleLine.ContentId().IsEmpty() && !SubtitleLine.Key().IsEmpty())
    Subtitles->RemoveSubtitleLine(SubtitleLine.ContentId(), SubtitleLine.Key());
  if (_Key.IsEmpty() || !Subtitles) return;
  SubtitleLine.TextRef.LabelKey = _Key;
  SubtitleLine.TextRef.LabelSection = Video ? Video->SubtitleContentId : FString();
  SubtitleLine.Flags = SUBTITLEFLAG_RunsWhilePaused;
  SubtitleLine.Speaker = GetHeroPawn();
  SubtitleLine.Duration = SubtitleLine.DurationOverride = 5000.f;
  Subtitles->AddSubtitle(SubtitleLine);
}

void UGloamUIVideoManager::NotifyPause(UBOOL _bPaused) {
  // Once Finished is requested a pause is ignored, or it could replace that request and the
  // clean-up would be put off.
  if (!StateMachine || IsStateRequested(VIDEOSTATE_Finished)) return;
  if (GetPortServices().IsBenchmarkRun()) {
    StopVideo();
    return;
  }
  const INT State = GetState();
  // Cinematics and videos that leave the game running follow the flag they are given. Only the two
  // matching changes act, so a repeated pause or resume does nothing.
  if (Mode == GLOAMVIDEOMODE_Cinematic || !Video || !(Video->Flags & VIDEOFLAG_PausesGame)) {
    if (_bPaused && State == VIDEOSTATE_Playing) RequestState(VIDEOSTATE_Paused);
    if (!_bPaused && State == VIDEOSTATE_Paused) RequestState(VIDEOSTATE_Playing);
    return;
  }
  // It pauses the game itself: each call toggles.
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // The game is already paused by the video, so _bPaused says nothing about the video itself and
  // the current state decides. Resuming waits while the controller reports a pause for cinematics.
  if (State == VIDEOSTATE_Playing) RequestState(VIDEOSTATE_Paused);
  else if (State == VIDEOSTATE_Paused && !(Player && Player->IsPausedForCinematics())) RequestState(VIDEOSTATE_Playing);
}

// A benchmark run may always skip, a video by its own flag. ExitStarting() stores the answer in
// Flags, so the object search for cinematics is not repeated every tick and a later change of the
// answer has no effect on the current run.
UBOOL UGloamUIVideoManager::CanSkip() const {
  if (GetPortServices().IsBenchmarkRun()) return TRUE;
  if (Mode == GLOAMVIDEOMODE_Video) return Video && (Video->Flags & VIDEOFLAG_Skippable) ? TRUE : FALSE;
  if (Mode != GLOAMVIDEOMODE_Cinematic) return FALSE;
  // A cinematic: the quest giver the hero talks to decides.
  for (TObjectIterator<AGSOQuestGiver> It; It; ++It)
    if (It->mActiveInteraction && !It->IsPendingKillActor()) return It->CanSkip();
  // With no quest giver in an active interaction the cinematic cannot be skipped.
  return FALSE;
}

// -- Clips -----------------------------------------------------------------------------------------

UBOOL UGloamUIVideoManager::IsPlayerReady() const {
  // Starting waits on this every tick. A paused game counts as not ready, so playback begins only
  // after the pause ends. The benchmark text is optional and not asked for.
  return VideoPlayerClip && PauseClip && SkipClip && SkipGauge && !IsGamePaused() ? TRUE : FALSE;
}

// Binds the player movie once it has loaded. FALSE leaves the movie to others; TRUE claims it even
// when the content is null, and then Starting goes on waiting.
UBOOL UGloamUIVideoManager::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != NAME_VideoPlayerMovie()) return FALSE;
  VideoPlayerClip = _Content;
  if (!_Content) return TRUE;
  // The content calls these members by name, and each is tied to a native function of this class.
  // OnVideoComplete matters most: after a skip it is what leads from Faded to Finished.
  _Content->SetFunction(TEXT("onVideoCompleteCPP"), this, FName(TEXT("OnVideoComplete")));
  _Content->SetFunction(TEXT("onVideoMetaDataCPP"), this, FName(TEXT("OnVideoMetaData")));
  _Content->SetFunction(TEXT("onVideoSubtitleCPP"), this, FName(TEXT("OnVideoSubtitle")));
  _Content->SetFunction(TEXT("onVideoCuePointCPP"), this, FName(TEXT("OnVideoCuePoint")));
  _Content->SetFloat(TEXT("bufferTime"), GetMovieBufferTime());
  PauseClip = _Content->GetObject(TEXT("pause_mc"));
  SkipClip = _Content->GetObject(TEXT("skip_mc"));
  SkipGauge = SkipClip ? Cast<UGFxTimelineGauge>(SkipClip->GetObject(TEXT("skipGauge_mc"), UGFxTimelineGauge::StaticClass())) : nullptr;
  // The gauge runs over the hold time, so UpdatePlaying() can pass the held seconds without
  // scaling them.
  if (SkipGauge) SkipGauge->SetRange(0.f, SkipHoldTime);
  BenchmarkTextClip = _Content->GetObject(TEXT("benchmarkText_mc"));
  // Starts opaque because UpdateStopping() fades this same alpha, and also takes its volume from
  // it.
  _Content->SetAlpha(1.f);
  ChooseAudioTrack();
  if (SkipClip) SkipClip->SetVisible(FALSE);
  if (SkipGauge) SkipGauge->SetValue(0.f);
  if (BenchmarkTextClip) BenchmarkTextClip->SetVisible(FALSE);
  return TRUE;
}

// The clips belong to the movie that is going away. Clearing them makes IsPlayerReady() fail until
// the next load, so the following video waits for fresh ones.
void UGloamUIVideoManager::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != NAME_VideoPlayerMovie()) return;
  VideoPlayerClip = PauseClip = SkipClip = nullptr;
  SkipGauge = nullptr;
}

// The position in AudioTracks is the track number given to the player, so the configured order
// must be that of the tracks in the movies. The language is compared without regard to case, then
// INT is tried. If that is missing too it is appended: a list of two entries then yields track 2.
void UGloamUIVideoManager::ChooseAudioTrack() {
  const FString Language = GetPortServices().GetSteamLanguageExt();
  INT Index = INDEX_NONE;
  for (INT Track = 0; Track < AudioTracks.Num() && Index == INDEX_NONE; ++Track)
    if (appStricmp(*AudioTracks(Track), *Language) == 0) Index = Track;
  for (INT Track = 0; Track < AudioTracks.Num() && Index == INDEX_NONE; ++Track)
    if (appStricmp(*AudioTracks(Track), TEXT("INT")) == 0) Index = Track;
  if (Index == INDEX_NONE) Index = AudioTracks.AddItem(FString(TEXT("INT")));
  AudioTrack = Index;
  if (VideoPlayerClip) VideoPlayerClip->SetInt(TEXT("audioTrack"), AudioTrack);
}

void UGloamUIVideoManager::PlayPauseClip(UBOOL _bIntro) {
  if (PauseClip) PauseClip->GotoAndPlay(_bIntro ? TEXT("_Intro") : TEXT("_Outro"));
}

void UGloamUIVideoManager::ClearFullScreenMovieTarget() {
  // Runs on the render thread at a later time, so the movie pointer is tested there and not when
  // the command is queued.
  EnqueueRenderCommand(TEXT("FClearFullScreenMovieGFxCommand"), []() {
    if (GFullScreenMovie) GFullScreenMovie->ClearGFxTarget();
  });
}

void UGloamUIVideoManager::SetVideoVolume(FLOAT _Volume) {
  if (VideoPlayerClip) VideoPlayerClip->SetFloat(TEXT("volume"), _Volume);
}

// Places the player in the wide rectangle of the HUD's display region. When the viewport, the clip
// or the region is missing the old placement stays. With the video flag set the rectangle grows by
// 4 pixels right and down, so 1280 by 720 becomes 1284 by 724 from the same corner.
void UGloamUIVideoManager::FitVideoViewport() {
  const UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  FViewport* Target = Client ? Client->Viewport : nullptr;
  UGFxMoviePlayer* Movie = VideoPlayerClip ? VideoPlayerClip->mMoviePlayer : nullptr;
  FPortDisplayRegion Region;
  if (!Target || !Movie || !GetPortServices().FindDisplayRegion(GetPortServices().GetHudRegionId(), Region)) return;
  const FPortDisplayRegion Wide = GetPortServices().ComputeWideHudRect(Region);
  const INT Grow = mbViewportVideoFlag ? 4 : 0;
  FGFxViewport View;
  View.BufferWidth = (INT)Target->GetSizeX();
  View.BufferHeight = (INT)Target->GetSizeY();
  View.Left = Wide.X;
  View.Top = Wide.Y;
  View.Width = Wide.Width + Grow;
  View.Height = Wide.Height + Grow;
  Movie->SetViewport(View);
}

UBOOL UGloamUIVideoManager::IsLetterboxed() const {
  // Cinematics are letterboxed by their own matinee; the named story cinematic is level data this
  // build has no matinee for.
  return Mode == GLOAMVIDEOMODE_Video ? TRUE : FALSE;
}

// -- The frame -------------------------------------------------------------------------------------

void UGloamUIVideoManager::Update(FLOAT _DeltaTime) {
  if (!StateMachine) return;
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  if (Player && Actions) {
    // PauseCinematic works both ways, while the other two actions only open or only close. Which
    // of the two results counts depends on the state tested below.
    const UBOOL bPauseOpen = Actions->IsActionRequested(FName(TEXT("PauseCinematic"))) ||
                             Actions->IsActionRequested(FName(TEXT("PauseCinematic_OpenOnly")));
    const UBOOL bPauseClose = Actions->IsActionRequested(FName(TEXT("PauseCinematic"))) ||
                              Actions->IsActionRequested(FName(TEXT("PauseCinematic_CloseOnly")));
    // The frame the game stops running normally or the overlay opens.
    const UBOOL bSuspendedNow = !GetPortServices().IsRunningNormally() || GetSteamOverlayWatcher().IsOverlayActive();
    // Only the change into suspension counts. An overlay that stays open for many frames pauses
    // once, and the player can resume beneath it without being paused again on the next frame.
    const UBOOL bSuspend = bSuspendedNow && !mbWasSuspended;
    mbWasSuspended = bSuspendedNow;
    if (GetPortServices().IsBenchmarkRun() && BenchmarkTextClip) {
      FLOAT Min = 0.f, Max = 0.f, Average = 0.f, Current = 0.f;
      GetPortServices().GetBenchmarkFrameRates(Min, Max, Average, Current);
      // The localized texts serve as format strings: the first must take four numbers in the order
      // minimum, maximum, average, current, the second just one.
      const FString Text = GetPortServices().IsBenchmarkCapturing()
                               ? FString::Printf(*LocalizeGlobalUIText(TEXT("Global_Benchmark_FPS"), TRUE), Min, Max, Average, Current)
                               : FString::Printf(*LocalizeGlobalUIText(TEXT("Global_Benchmark_DelayedStart"), TRUE), Current);
      SetGFxTextFieldText(BenchmarkTextClip, Text);
    }
    const INT State = GetState();
    // A suspension can only pause; resuming takes a close action. No state is requested here: the
    // controller is told, and NotifyPause() is where Paused is entered and left.
    if ((State == VIDEOSTATE_Playing && (bPauseOpen || bSuspend)) || (State == VIDEOSTATE_Paused && bPauseClose)) {
      if (IsGamePaused()) PreparePausedFramePool();
      if (Mode == GLOAMVIDEOMODE_Cinematic) Player->eventOnUIChanged(IsGamePaused() ? 0 : 1);
      else Player->eventOnUIChanged(State == VIDEOSTATE_Playing ? 1 : 0);
    }
  }
  // Outside the player check, so loading, fading and finishing go on when there is no local
  // player.
  StateMachine->Update(_DeltaTime);
}

// Sends each call of the state machine to the method for that state. Faded has no case: nothing
// happens there until the clip reports completion.
UBOOL UGloamUIVideoManager::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  switch (_State) {
    case VIDEOSTATE_Starting:
      if (_Kind == GloamFSMCall_Enter) EnterStarting();
      if (_Kind == GloamFSMCall_Update && IsPlayerReady()) RequestState(VIDEOSTATE_Playing);
      // The same test guards the exit, so when a stop or finish arrives before the clips are
      // ready, none of the playback set-up is done.
      if (_Kind == GloamFSMCall_Exit && IsPlayerReady()) ExitStarting();
      break;
    case VIDEOSTATE_Idle:
      if (_Kind == GloamFSMCall_Enter) {
        Requester = nullptr;
        Mode = GLOAMVIDEOMODE_None;
      }
      break;
    case VIDEOSTATE_Playing:
      if (_Kind == GloamFSMCall_Enter) EnterPlaying();
      if (_Kind == GloamFSMCall_Update) UpdatePlaying(_DeltaTime);
      if (_Kind == GloamFSMCall_Exit) ExitPlaying();
      break;
    case VIDEOSTATE_Paused:
      if (_Kind == GloamFSMCall_Enter) EnterPaused();
      if (_Kind == GloamFSMCall_Exit) ExitPaused();
      break;
    case VIDEOSTATE_Stopping:
      if (_Kind == GloamFSMCall_Update) UpdateStopping(_DeltaTime);
      if (_Kind == GloamFSMCall_Exit) ExitStopping();
      break;
    case VIDEOSTATE_Finished:
      if (_Kind == GloamFSMCall_Enter) EnterFinished();
      if (_Kind == GloamFSMCall_Exit) ExitFinished();
      break;
    default: break;
  }
  return TRUE;
}

// -- States ----------------------------------------------------------------------------------------

void UGloamUIVideoManager::EnterStarting() { LoadSubMovieByName(NAME_VideoPlayerMovie()); }

void UGloamUIVideoManager::ExitStarting() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Player && Player->mActionMapManager) Player->mActionMapManager->UnlockGroup(NAME_CinematicsGroup(), CinematicsLockLevel);
  const UBOOL bSkip = CanSkip();
  Flags = bSkip ? (Flags | VIDEOMGR_SkipAllowed) : (Flags & ~VIDEOMGR_SkipAllowed);
  if (SkipClip) SkipClip->SetVisible(bSkip);
  if (Mode == GLOAMVIDEOMODE_Video && Video) {
    // The video's own sounds take precedence over the manager's configured ones.
    UGloamUIAudioSettings* Sounds = Video->AudioSettings ? Video->AudioSettings : AudioSettings;
    if ((Video->Flags & VIDEOFLAG_AudioEvents) && Sounds) PostUIEvent(Sounds->VideoStartEvent);
    // The same event both pauses and resumes; EnterFinished() uses it for the way back. The pause
    // state is therefore tested first, or an already paused game would be set running.
    if ((Video->Flags & VIDEOFLAG_PausesGame) && !IsGamePaused() && Player) Player->eventPauseVideo();
    if (Video->Flags & VIDEOFLAG_FullScreen) SetLocalPlayerFullScreen(TRUE);
    if (UGloamAudioManager* Audio = GameAudioManager()) {
      Audio->PlayVideoStartEvent();
      if (Audio->mMusicManager) Audio->mMusicManager->PlayMusicEvent(MUSICEVENT_VideoStart);
    }
    if (AGloamUIHUD* HUD = VideoHUD(*this)) HUD->HideHUDElements(0);
    Flags &= ~VIDEOMGR_TransitionCleared;
    // A black screen would hide the video, so it is lifted at once. The flag records that this
    // worked, and EnterFinished() then restores the black, so the game does not show between the
    // video and what follows.
    if (UGloamUITransitionScreenComponent* Screen = TransitionScreen(*this)) {
      if (Screen->IsFading() || Screen->IsFullyBlack()) {
        ReleaseTransitionAtOnce(*Screen);
        if (!Screen->IsFullyBlack()) Flags |= VIDEOMGR_TransitionCleared;
      }
    }
    if (VideoPlayerClip) VideoPlayerClip->Invoke(TEXT("PlayVideo"), TArray<FASValue>{FASValue::String(Video->GetMoviePath())});
  }
  // Set for cinematics as well as videos; EnterFinished() clears it.
  GIsPlayingVideo = TRUE;
  if (GetPortServices().IsBenchmarkRun() && GetPortServices().TakeBenchmarkVideoPending()) {
    GetPortServices().StartBenchmark(5.f);
    if (BenchmarkTextClip) BenchmarkTextClip->SetVisible(TRUE);
  }
}

void UGloamUIVideoManager::EnterPlaying() {
  // Also reached on return from Paused, so a skip hold begins again from zero after a pause.
  SkipHeldTime = 0.f;
  Flags &= ~VIDEOMGR_SkipHeld;
  bSpecialCinematicSeen = 0;
  if (!IsLetterboxed()) return;
  PushAspectConstraint(Mode == GLOAMVIDEOMODE_Video ? ASPECT_Video : ASPECT_Cinematic, TRUE, WideAspect);
  SetViewportVideoFlag(TRUE);
}

// Runs the hold-to-skip and keeps the volume current. Skipping is looked at only if ExitStarting()
// allowed it.
void UGloamUIVideoManager::UpdatePlaying(FLOAT _DeltaTime) {
  if (Mode == GLOAMVIDEOMODE_Video) ClearFullScreenMovieTarget();
  if (Flags & VIDEOMGR_SkipAllowed) {
    const AGloamPlayerController* Player = GetLocalGloamPlayerController();
    const UBOOL bHeld = Player && Player->mActionMapManager && Player->mActionMapManager->IsActionRequested(FName(TEXT("SkipCinematic"))) &&
                        !GetPortServices().IsPortSuspended();
    UGloamUITransitionScreenComponent* Screen = TransitionScreen(*this);
    // Letting go, or a suspended port, throws away the time held so far. If the hold had already
    // begun to darken the screen, it is brought back quickly.
    if (!bHeld) {
      SkipHeldTime = 0.f;
      Flags &= ~VIDEOMGR_SkipHeld;
      if (SkipGauge) SkipGauge->SetValue(0.f);
      if (Screen && (Screen->IsFullyBlack() || Screen->IsFading()) && Screen->IsHeld()) Screen->FadeIn(0.1f, TRANSITIONREASON_LevelScript);
    } else {
      Flags |= VIDEOMGR_SkipHeld;
      // The darkening starts after the first second of holding and lasts as long as the hold still
      // needs, so black is reached as the skip takes effect. With a hold time of 3 seconds and
      // 1.02 held, the fade takes 1.98.
      if (Screen && SkipHeldTime > 1.f && !Screen->IsHeld()) Screen->FadeOut(SkipHoldTime - SkipHeldTime, TRANSITIONREASON_LevelScript);
      SkipHeldTime += _DeltaTime;
      if (SkipGauge) SkipGauge->SetValue(SkipHeldTime);
      if (SkipHeldTime >= SkipHoldTime) {
        if (SkipPublisher && SkipPublisher->IsSubscribed()) SkipPublisher->PublishEmpty(BROADCAST_VideoSkipped);
        // Reset together with the request, so that a further update before the state changes does
        // not announce the skip a second time.
        SkipHeldTime = 0.f;
        Flags &= ~VIDEOMGR_SkipHeld;
        RequestState(VIDEOSTATE_Stopping);
      }
    }
  }
  if (Mode == GLOAMVIDEOMODE_Video && Video) {
    // Set every tick, so a change of the game's volume is heard while the video runs.
    SetVideoVolume(Video->GetEffectiveVolume());
  } else if (IsLetterboxed()) {
    bSpecialCinematicSeen = 1;
  }
}

// Undoes EnterPlaying() whichever state follows. Mode must still be what it was on entry, since it
// picks the aspect constraint to remove.
void UGloamUIVideoManager::ExitPlaying() {
  if (IsLetterboxed()) {
    SetViewportVideoFlag(FALSE);
    PopAspectConstraint(Mode == GLOAMVIDEOMODE_Video ? ASPECT_Video : ASPECT_Cinematic);
  }
  UGloamUITransitionScreenComponent* Screen = TransitionScreen(*this);
  if (!Screen || !(Screen->IsFullyBlack() || Screen->IsFading())) return;
  // A paused picture must be visible right away, so a darkened screen is released at once. On any
  // other way out it fades back over 0.2 seconds.
  if (IsStateRequested(VIDEOSTATE_Paused)) {
    ReleaseTransitionAtOnce(*Screen);
  } else if (bSpecialCinematicSeen) {
    bSpecialCinematicSeen = 0;
  } else {
    Screen->FadeIn(0.2f, TRANSITIONREASON_LevelScript);
  }
}

void UGloamUIVideoManager::EnterPaused() {
  PlayPauseClip(TRUE);
  if (Mode == GLOAMVIDEOMODE_Video && VideoPlayerClip) VideoPlayerClip->Invoke(TEXT("PauseVideo"));
  UGloamUIAudioSettings* Sounds = Video && Video->AudioSettings ? Video->AudioSettings : AudioSettings;
  if (Sounds) PostUIEvent(Sounds->VideoPauseEvent);
  // A constraint of its own, because ExitPlaying() has just removed the one for playback. It is
  // used for cinematics too, while the video flag is set only for videos.
  PushAspectConstraint(ASPECT_Paused, TRUE, WideAspect);
  if (Mode == GLOAMVIDEOMODE_Video) SetViewportVideoFlag(TRUE);
}

// Undoes EnterPaused() on every way out. A video stopped from the pause is therefore resumed first
// and fades while it runs.
void UGloamUIVideoManager::ExitPaused() {
  PlayPauseClip(FALSE);
  if (Mode == GLOAMVIDEOMODE_Video && VideoPlayerClip) VideoPlayerClip->Invoke(TEXT("ResumeVideo"));
  UGloamUIAudioSettings* Sounds = Video && Video->AudioSettings ? Video->AudioSettings : AudioSettings;
  if (Sounds) PostUIEvent(Sounds->VideoResumeEvent);
  if (Mode == GLOAMVIDEOMODE_Video) SetViewportVideoFlag(FALSE);
  PopAspectConstraint(ASPECT_Paused);
}

void UGloamUIVideoManager::UpdateStopping(FLOAT _DeltaTime) {
  // A cinematic has no player clip to fade; ExitStopping() cancels its matinee as the state is
  // left.
  if (Mode == GLOAMVIDEOMODE_Cinematic) {
    RequestState(VIDEOSTATE_Finished);
    return;
  }
  ClearFullScreenMovieTarget();
  FLOAT Alpha = VideoPlayerClip ? VideoPlayerClip->GetAlpha() : 0.f;
  // Takes off a share that grows with the frame time, so the fade does not hang on the frame rate
  // too strongly. At 1/30 second the share is one half: 1, 0.5, 0.25 and so on. Such a fade never
  // arrives at 0, hence the small limit below, passed after 27 such frames. Without a clip the
  // alpha is 0 and the fade ends at once.
  Alpha -= _DeltaTime + StopFadeTime > 0.f ? Alpha * _DeltaTime / (_DeltaTime + StopFadeTime) : 0.f;
  if (VideoPlayerClip) VideoPlayerClip->SetAlpha(Alpha);
  // The sound fades by the same alpha as the picture.
  SetVideoVolume((Video ? Video->GetEffectiveVolume() : 1.f) * Alpha);
  if (Alpha < 1e-8f) RequestState(VIDEOSTATE_Faded);
}

void UGloamUIVideoManager::ExitStopping() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Mode == GLOAMVIDEOMODE_Cinematic) {
    if (Player) Player->ConsoleCommand(TEXT("CANCELMATINEE"), FALSE);
  } else {
    // The clip is asked to skip and its completion call then brings Finished. The requester hears
    // of the skip here, ahead of the OnMovieFinished() that ExitFinished() sends.
    if (VideoPlayerClip) VideoPlayerClip->Invoke(TEXT("SkipVideo"));
    if (Requester) Requester->OnMovieSkipped();
    // Without a player clip no completion call will come to end it.
    if (!VideoPlayerClip) RequestState(VIDEOSTATE_Finished);
  }
  if (GetPortServices().IsBenchmarkRun()) GetPortServices().SetBenchmarkEndResultFlags();
}

void UGloamUIVideoManager::EnterFinished() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Mode == GLOAMVIDEOMODE_Video && Video) {
    ClearFullScreenMovieTarget();
    // Calls the toggle only if the game is still paused; otherwise it would pause a game that
    // something else has already resumed.
    if ((Video->Flags & VIDEOFLAG_PausesGame) && IsGamePaused() && Player) Player->eventPauseVideo();
    UGloamUIAudioSettings* Sounds = Video->AudioSettings ? Video->AudioSettings : AudioSettings;
    if ((Video->Flags & VIDEOFLAG_AudioEvents) && Sounds) PostUIEvent(Sounds->VideoEndEvent);
    if (Video->Flags & VIDEOFLAG_FullScreen) SetLocalPlayerFullScreen(FALSE);
  }
  if (UGloamAudioManager* Audio = GameAudioManager()) {
    Audio->PlayVideoEndEvent();
    if (Audio->mMusicManager) Audio->mMusicManager->PlayMusicEvent(MUSICEVENT_VideoEnd);
  }
  // The empty key takes down the last line. The text reference is cleared only afterwards, because
  // its content id and key are what finds the line to remove.
  SetVideoSubtitle(FString());
  SubtitleLine.TextRef = FUITextRef();
  if (AGloamUIHUD* HUD = VideoHUD(*this)) HUD->ShowHUDElements(0);
  // Puts back the black that ExitStarting() lifted, at once and without a visible fade.
  if ((Flags & VIDEOMGR_TransitionCleared))
    if (UGloamUITransitionScreenComponent* Screen = TransitionScreen(*this)) Screen->FadeOut(0.f, TRANSITIONREASON_LevelScript);
  Flags &= ~VIDEOMGR_TransitionCleared;
  GIsPlayingVideo = FALSE;
  if (Player && Player->mActionMapManager) Player->mActionMapManager->LockGroup(NAME_CinematicsGroup(), CinematicsLockLevel);
  UnloadSubMovieByName(NAME_VideoPlayerMovie());
  // Finished lasts no longer than its clean-up. The request for Idle leads to ExitFinished(),
  // where the requester is told.
  RequestState(VIDEOSTATE_Idle);
}

void UGloamUIVideoManager::ExitFinished() {
  // Idle before the requester hears of it, so that what it starts next may play a video.
  UGloamSeqAct_MoviePlayer* const Listener = Requester;
  Requester = nullptr;
  Video = nullptr;
  if (Listener) Listener->OnMovieFinished();
  if (!GetPortServices().IsBenchmarkRun()) return;
  GetPortServices().StopBenchmark();
  static const TCHAR* const Commands[] = {TEXT("open 000_Prog_Menus_MainMenu?QUIET"), TEXT("open Gloam_Benchmark?QUIET"), TEXT("EXIT")};
  const INT Run = GetPortServices().GetBenchmarkRunFlags();
  // The run flags choose the command that follows a benchmark: 0 the main menu, 1 the benchmark
  // again, 2 exit. Any other value falls back to the main menu, which also keeps the index inside
  // the table.
  if (GEngine) GEngine->Exec(Commands[Run >= 0 && Run < 3 ? Run : 0], *GLog);
  if (BenchmarkTextClip) BenchmarkTextClip->SetVisible(FALSE);
}
