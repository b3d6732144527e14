/*
 * Posts the game's system sounds through the audio device, keeps the sound engine's game mode
 * state in step with a stack, and draws the audio debug displays. The events come from two
 * settings objects, and a missing object or event makes the posting methods here do nothing.
 * Callers report threat levels during a frame; Tick hands the highest of each kind to the sound
 * engine and clears them for the next frame. Initialize arms a startup flag that a later Tick
 * consumes, so the music's start follows the initialization event. The display switches are bits
 * of one flags word that Tick reads.
 */
#include "GloamAudioManager.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamAudioOcclusion.h"
#include "GloamDebugDraw.h"
#include "GloamDebugGameComponent.h"
#include "GloamElevationDetectionVolume.h"
#include "GloamFoleyDefinition.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMusicMgr.h"
#include "GloamPawn_Hero.h"
#include "GloamRestrictedClassObjectList.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnWorld.h"

#include <algorithm>

// The order matters: a state's number is its position here, and ResetGameModeState relies on 0
// being GMS_Gameplay. ApplyGameModeState cuts the first four characters, so a new name needs a
// prefix of that length.
IMPLEMENT_ENUM(GameModeState, GloamGame, "GMS_Gameplay", "GMS_Menu", "GMS_Cinematic", "GMS_Focus", "GMS_WeaponMenu",
               "GMS_Pause")

IMPLEMENT_CLASS(UGloamAudioManager) {
  CONFIG(Game);
  PROPERTY(mSmoothedMotionA, CPF_Transient);
  PROPERTY(mSmoothedMotionB, CPF_Transient);
  PROPERTY_INT(mAudioManagerFlags, CPF_Config);
  PROPERTY(mGlobalAudioSettings, CPF_Config);
  PROPERTY(mEventSettings, CPF_Config);
  PROPERTY(mPeakStreams, CPF_Transient);
  PROPERTY(mMusicManager);
  PROPERTY(mCurrentGameModeState, CPF_Transient);
  PROPERTY(mGameModeStateStack, CPF_Transient);
  PROPERTY(mAppliedSuspicion, CPF_Transient);
  PROPERTY(mFrameSuspicion, CPF_Transient);
  PROPERTY(mAppliedDetection, CPF_Transient);
  PROPERTY(mFrameDetection, CPF_Transient);
  PROPERTY(mMapTransitionEvent, CPF_Config);
  PROPERTY(mMapTransitionSoundsPlayed, CPF_Transient);
  PROPERTY(mNoSurfaceSoundEvent, CPF_Config);
  PROPERTY(mPauseAllEvent, CPF_Config);
  PROPERTY(mResumeAllEvent, CPF_Config);
  PROPERTY(mFocusOnEvent, CPF_Config);
  PROPERTY(mFocusOffEvent, CPF_Config);
  PROPERTY(mImpactChoiceEvent, CPF_Config);
  PROPERTY(mImpactFeedbackEvent, CPF_Config);
  PROPERTY(mImpactRefusedEvent, CPF_Config);
  PROPERTY(mAudioMode, CPF_Transient);
  PROPERTY(mAudioModeStack, CPF_Transient);
  NATIVE(Initialize);
  NATIVE(FlushMusic);
  NATIVE(SetOptionBit1);
  NATIVE(SetFallOffDisplay);
  NATIVE(SetBankDisplay);
  NATIVE(SetStreamsDisplay);
  NATIVE(SetFallOffRequest);
  NATIVE(SetGameInfoEventEnabled);
  NATIVE(SetConvolution);
  NATIVE(ResetGameModeState);
  NATIVE(PlayEvent1);
  NATIVE(PlayEvent2AndResetGameModeState);
  NATIVE(SetDebugMissingSurface);
}

namespace {

// A threat level at or below this counts as silence when UpdateThreatParameters looks for a start
// or an end.
constexpr FLOAT ThreatEpsilon = 1e-8f;
constexpr INT CurveLinear = 4;

// Only the lowest bit of the argument counts: 1 sets the flag, but 2, though non-zero, clears it.
void StoreFlag(DWORD& _Flags, DWORD _Bit, UBOOL _bOn) { _Flags = (_bOn & 1) ? (_Flags | _Bit) : (_Flags & ~_Bit); }

UGloamAudioDevice* GameDevice() { return UGloamAudioDevice::GetGameAudioDevice(); }

void Post2D(UAkEvent* _Event) {
  if (GameDevice() && _Event) UGloamAudioDevice::PostEvent2D(_Event);
}

// Bank names by family: the first prefix that matches, in this order.
const struct {
  // GetBankCategory lowers the bank's name before comparing, so prefixes are written in lower
  // case.
  const TCHAR* Prefix;
  const TCHAR* Category;
} BankCategories[] = {
    {TEXT("qv7_000_cha"), TEXT("NPC")},       {TEXT("wat"), TEXT("BARK")},           {TEXT("freak"), TEXT("BARK")},
    {TEXT("aggr"), TEXT("BARK")},             {TEXT("civ"), TEXT("BARK")},           {TEXT("beggar"), TEXT("BARK")},
    {TEXT("mrc"), TEXT("BARK")},              {TEXT("thug"), TEXT("BARK")},          {TEXT("gvn"), TEXT("BARK")},
    {TEXT("mstrai"), TEXT("BARK")},           {TEXT("qv7_010"), TEXT("MISSION1")},   {TEXT("qv7_020"), TEXT("MISSION2")},
    {TEXT("qv7_030"), TEXT("MISSION3")},      {TEXT("qv7_040"), TEXT("MISSION4")},   {TEXT("qv7_050"), TEXT("MISSION5")},
    {TEXT("qv7_060"), TEXT("MISSION6")},      {TEXT("qv7_065"), TEXT("MISSION6")},   {TEXT("qv7_070"), TEXT("MISSION7")},
    {TEXT("qv7_080"), TEXT("MISSION8")},      {TEXT("qv7_hub"), TEXT("HUB")},        {TEXT("qv7_000_menu"), TEXT("GUI")},
    {TEXT("qv7_000_common"), TEXT("CORE")},   {TEXT("qv7_999"), TEXT("GYM")},
};

const TCHAR* BankStateText(INT _State) {
  switch (_State) {
    case 1: return TEXT("Loading");
    case 2: return TEXT("Loaded");
    default: return TEXT("None");
  }
}

const TCHAR* BankResultText(INT _Result) { return _Result == 1 ? TEXT("OK") : TEXT("FAILED"); }

const FLinearColor PaleYellow = FLinearColor(FColor(255, 255, 200));
const FLinearColor Grey = FLinearColor(FColor(200, 200, 200));

// Keys of the displays' 2D texts, so that each frame's lines replace the last ones.
constexpr INT BankTextKey = 0x42530000;
// The three bases lie far apart because each display counts upwards from its own. Bank number 3,
// for instance, takes its base plus 6 and plus 7.
constexpr INT StreamTextKey = 0x53540000;
constexpr INT FallOffTextKey = 0x464F0000;

// Does nothing without a world or its debug component, so the displays need no check of their own.
// The callers draw again each frame under the same keys.
void DrawText2D(INT _Key, const FString& _Text, FLOAT _X, FLOAT _Y, const FLinearColor& _Color) {
  UGloamDebugGameComponent* Debug = GWorld ? GWorld->DebugGameComponent : nullptr;
  if (Debug) Debug->AddText(_Key, _Text, FVector(_X, _Y, 0.f), _Color, 0.f, SDPG_Foreground);
}

}  // namespace

// Templates stop early because they only carry default values and need no music manager. One that
// is already set is kept.
void UGloamAudioManager::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  if (!mMusicManager) mMusicManager = ConstructObject<UGloamMusicMgr>(this);
  FindSettings();
}

// Looks up only what is still null, so configured objects are kept and repeated calls cost little.
// Initialize calls it again for settings that were not loaded when the object was built.
void UGloamAudioManager::FindSettings() {
  // The sound design's values come with the start-up content.
  if (!mGlobalAudioSettings) mGlobalAudioSettings = FindObject<UGloamGlobalAudioSettings>(ANY_PACKAGE, TEXT("GlobalAudioSettings"));
  if (!mEventSettings) mEventSettings = FindObject<UGloamSystemEventsSettings>(ANY_PACKAGE, TEXT("SystemEventsSettings"));
}

// Without a device this returns before the startup flag is set, so Tick posts no start events
// until a later call finds one.
void UGloamAudioManager::Initialize(UBOOL bFlag) {
  FindSettings();
  UGloamAudioDevice* Device = GameDevice();
  if (!Device) return;
  Device->mbReverbEnabled = TRUE;
  // The music's play state is cleared here, ahead of the PostStartEvent that the startup flag
  // brings about in Tick.
  if (mMusicManager) mMusicManager->ResetPlayState();
  if (mGlobalAudioSettings && mGlobalAudioSettings->mInitializationEvent) {
    UGloamAudioDevice::PostEventOnGameObject(mGlobalAudioSettings->mInitializationEvent, AllGameObjects);
  }
  StoreFlag(mAudioManagerFlags, AUDIOFLAG_AnimSoundsOff, bFlag);
  // The start events are left to Tick, which posts them once and clears this bit. Calling
  // Initialize again arms them again.
  mAudioManagerFlags |= AUDIOFLAG_StartupPending;
  // Forced, because the state may already have been recorded while there was no device to send it
  // to; an unforced call would then see no change.
  ApplyGameModeState(TRUE);
}

// Also runs from BeginDestroy, possibly after the sound engine has shut down, hence the
// IsInitialized test before touching it.
void UGloamAudioManager::FlushMusic() {
  // RenderAudio makes the engine take up the calls queued so far, so they go ahead of the music's
  // end event.
  if (UGloamAudioDevice::GetEngineAudioDevice() && AK::SoundEngine::IsInitialized()) AK::SoundEngine::RenderAudio();
  if (mMusicManager) mMusicManager->PostEndEvent();
}

void UGloamAudioManager::SetOptionBit1(UBOOL bOn) { StoreFlag(mAudioManagerFlags, AUDIOFLAG_OptionBit1, bOn); }
void UGloamAudioManager::SetFallOffDisplay(UBOOL bOn) { StoreFlag(mAudioManagerFlags, AUDIOFLAG_FallOffDisplay, bOn); }

void UGloamAudioManager::SetBankDisplay(UBOOL bOn) {
  StoreFlag(mAudioManagerFlags, AUDIOFLAG_BankDisplay, bOn);
  // Switching on writes one full report to the log; the on-screen list is then drawn by Tick.
  // Switching on twice logs twice.
  if (mAudioManagerFlags & AUDIOFLAG_BankDisplay) ShowBankInfo(TRUE);
}

void UGloamAudioManager::SetStreamsDisplay(UBOOL bOn) {
  // The device gets the same lowest bit that StoreFlag looks at, so monitoring and display agree
  // for odd values too.
  if (UGloamAudioDevice* Device = GameDevice()) Device->SetStreamsMonitoring(bOn & 1);
  StoreFlag(mAudioManagerFlags, AUDIOFLAG_StreamsDisplay, bOn);
}

// Tick draws by AUDIOFLAG_FallOffDisplay, which is a different bit from this one. The DEBUGFOF
// command toggles this one.
void UGloamAudioManager::SetFallOffRequest(UBOOL bOn) { StoreFlag(mAudioManagerFlags, AUDIOFLAG_FallOffRequest, bOn); }
void UGloamAudioManager::SetGameInfoEventEnabled(UBOOL bOn) { StoreFlag(mAudioManagerFlags, AUDIOFLAG_GameInfoEvent, bOn); }
void UGloamAudioManager::SetDebugMissingSurface(UBOOL bOn) { StoreFlag(mAudioManagerFlags, AUDIOFLAG_NoSurfaceSound, bOn); }

void UGloamAudioManager::SetConvolution(UBOOL bOn) {
  UGloamAudioDevice* Device = GameDevice();
  // Unlike the flag setters, any non-zero value means on here. Both sides of the comparison below
  // are reduced to TRUE or FALSE, so differing non-zero values do not look like a change.
  const UBOOL bWanted = bOn ? TRUE : FALSE;
  if (!Device || (Device->mbReverbEnabled ? TRUE : FALSE) == bWanted) return;
  // The device hands the switch to the sound engine every frame.
  Device->mbReverbEnabled = bWanted;
  const FString Text = FString::Printf(TEXT("WWise Convolution Reverbs : %s"), bWanted ? TEXT("ON") : TEXT("OFF"));
  if (UGloamDebugGameComponent* Debug = GWorld ? GWorld->DebugGameComponent : nullptr) {
    Debug->AddText(0x434F4E56, Text, FVector(250.f, 250.f, 0.f), FLinearColor(1.f, 1.f, 1.f, 1.f), 5.f, SDPG_Foreground);
  }
}

// Drops whatever was pushed and leaves a single 0, GMS_Gameplay, at the bottom. The forced apply
// sends the state even if it was already the current one.
void UGloamAudioManager::ResetGameModeState() {
  mGameModeStateStack.Empty();
  mGameModeStateStack.AddItem(0);
  ApplyGameModeState(TRUE);
}

void UGloamAudioManager::PlayEvent1() { Post2D(mEventSettings ? mEventSettings->mEvent1 : nullptr); }

// The state is reset even when the settings or the event are missing.
void UGloamAudioManager::PlayEvent2AndResetGameModeState() {
  Post2D(mEventSettings ? mEventSettings->mEvent2 : nullptr);
  ResetGameModeState();
}

// Returns the playing ID, or 0 when nothing was posted, which is also Wwise's invalid playing ID.
INT UGloamAudioManager::PlayUISound2D() {
  UAkEvent* Event = mEventSettings ? mEventSettings->mUIEvent : nullptr;
  if (!GameDevice() || !Event) return 0;
  return (INT)UGloamAudioDevice::PostEvent2D(Event);
}

void UGloamAudioManager::PlayLoadingEndedEvent() { Post2D(mEventSettings ? mEventSettings->mLoadingEndedEvent : nullptr); }

void UGloamAudioManager::PlayVideoStartEvent() { Post2D(mEventSettings ? mEventSettings->mVideoStartEvent : nullptr); }
void UGloamAudioManager::PlayVideoEndEvent() { Post2D(mEventSettings ? mEventSettings->mVideoEndEvent : nullptr); }
// Falls back to 1, a neutral factor, without settings. The value is not clamped, unlike the result
// of GetMaxVolumeScale.
FLOAT UGloamAudioManager::GetVolumeFactor() const { return mGlobalAudioSettings ? mGlobalAudioSettings->mVolumeScale : 1.f; }

void UGloamAudioManager::PlayCinematicStartEvent() { Post2D(mEventSettings ? mEventSettings->mCinematicStartEvent : nullptr); }
void UGloamAudioManager::PlayCinematicEndEvent() { Post2D(mEventSettings ? mEventSettings->mCinematicEndEvent : nullptr); }
void UGloamAudioManager::PlayPlayerEventA() { Post2D(mEventSettings ? mEventSettings->mPlayerEventA : nullptr); }
void UGloamAudioManager::PlayPlayerEventB() { Post2D(mEventSettings ? mEventSettings->mPlayerEventB : nullptr); }

void UGloamAudioManager::PlayGameInfoEvent() {
  if (!mGlobalAudioSettings || !(mAudioManagerFlags & AUDIOFLAG_GameInfoEvent)) return;
  const TArray<UAkEvent*>& Events = mGlobalAudioSettings->mCameraEvents;
  // Entry 1 of the camera events belongs to this method; entry 0 is the one StopCameraEvent posts.
  // Reordering the array in the settings swaps the two sounds.
  if (Events.IsValidIndex(1) && Events(1)) UGloamAudioDevice::PostEventOnGameObject(Events(1), GameObject2D);
}

void UGloamAudioManager::PlayCameraEvent() {
  if (mGlobalAudioSettings && mGlobalAudioSettings->mCameraEvent) {
    UGloamAudioDevice::PostEventOnGameObject(mGlobalAudioSettings->mCameraEvent, GameObject2D);
  }
}

void UGloamAudioManager::StopCameraEvent() {
  // Without a camera event there is nothing to stop, and then entry 0 is not posted either.
  if (!mGlobalAudioSettings || !mGlobalAudioSettings->mCameraEvent) return;
  const TArray<UAkEvent*>& Events = mGlobalAudioSettings->mCameraEvents;
  // A dedicated stop event takes precedence. Only when entry 0 is absent or null is the playing
  // event stopped directly, faded over mCameraFadeTime.
  if (Events.IsValidIndex(0) && Events(0)) {
    UGloamAudioDevice::PostEventOnGameObject(Events(0), GameObject2D);
  } else {
    UGloamAudioDevice::StopEventOnGameObject(mGlobalAudioSettings->mCameraEvent, GameObject2D,
                                             mGlobalAudioSettings->mCameraFadeTime);
  }
}

// Moves each value towards its target by the share delta / (time + delta), where time is a sixth
// of the fade time. With a fade time of 0.6 and a frame of 0.1 the share is 0.1 / 0.2, so a value
// at 0 with target 10 goes to 5, then to 7.5. The share never exceeds 1 for non-negative times, so
// a long frame cannot overshoot. With no fade time, a moving frame reaches the target at once.
void UGloamAudioManager::SmoothMotionValues(FLOAT _DeltaSeconds, FLOAT _A, FLOAT _B) {
  const FLOAT Time = (mGlobalAudioSettings ? mGlobalAudioSettings->mCameraFadeTime : 0.f) * 0.16666667f;
  const FLOAT Denominator = Time + _DeltaSeconds;
  // A still frame with no fade time would divide 0 by 0: the values take their targets then.
  if (Denominator <= 0.f) {
    mSmoothedMotionA = _A;
    mSmoothedMotionB = _B;
    return;
  }
  mSmoothedMotionA += (_A - mSmoothedMotionA) * _DeltaSeconds / Denominator;
  mSmoothedMotionB += (_B - mSmoothedMotionB) * _DeltaSeconds / Denominator;
}

// Keeps the highest report of the frame: 0.3, 0.8 and 0.5 leave 0.8, and 1.7 is stored as 1. Since
// UpdateThreatParameters starts each frame at 0, a frame without reports means no threat, and a
// lasting threat must be reported every frame.
void UGloamAudioManager::ReportThreatDetection(FLOAT _Level) {
  if (_Level > mFrameDetection) mFrameDetection = Clamp(_Level, 0.f, 1.f);
}

// Kept apart from detection because it feeds its own sound engine parameter.
void UGloamAudioManager::ReportSuspiciousBuildUp(FLOAT _Level) {
  if (_Level > mFrameSuspicion) mFrameSuspicion = Clamp(_Level, 0.f, 1.f);
}

FLOAT UGloamAudioManager::GetMaxVolumeScale() const {
  // Full volume is assumed when there is no platform manager or profile.
  FLOAT Percent = 100.f;
  UPlatformManager* Platform = UPlatformManager::Get();
  if (UPlatformProfileSettings* Profile = Platform ? Platform->mProfileSettings : nullptr) {
    const FLOAT* Volumes = Profile->GetProfileSettingsData()->AudioVolumes;
    // The effects' and the voices' volumes.
    Percent = std::max(Volumes[2], Volumes[3]);
  }
  const FLOAT Scale = mGlobalAudioSettings ? mGlobalAudioSettings->mVolumeScale : 1.f;
  // Profile volumes are percentages. Volumes of 80 and 60 with a scale of 0.5 give 80 * 0.01 * 0.5
  // = 0.4; a scale above 1 cannot push the result past 1.
  return Clamp(Percent * 0.01f * Scale, 0.f, 1.f);
}

// Compares this frame's reported levels with those last sent. If detection goes from 0 to 0.4, the
// start event is posted and 0.4 is sent; if the next frame has no report, the end event is posted
// and 0 is sent.
void UGloamAudioManager::UpdateThreatParameters() {
  if (GameDevice()) {
    UAkEvent* Start = mGlobalAudioSettings ? mGlobalAudioSettings->mThreatStartEvent : nullptr;
    UAkEvent* End = mGlobalAudioSettings ? mGlobalAudioSettings->mThreatEndEvent : nullptr;
    // Start is posted when either level leaves silence, and once only if both do so in the same
    // frame. These tests need the old applied values, so they must stay ahead of the assignments
    // below.
    if ((mAppliedDetection <= ThreatEpsilon && mFrameDetection > ThreatEpsilon) ||
        (mAppliedSuspicion <= ThreatEpsilon && mFrameSuspicion > ThreatEpsilon)) {
      if (Start) UGloamAudioDevice::PostEventOnGameObject(Start, GameObject2D);
    }
    if ((mAppliedDetection > ThreatEpsilon && mFrameDetection <= ThreatEpsilon) ||
        (mAppliedSuspicion > ThreatEpsilon && mFrameSuspicion <= ThreatEpsilon)) {
      if (End) {
        // A separate end event is preferred; without one the start event is cut off with no fade.
        UGloamAudioDevice::PostEventOnGameObject(End, GameObject2D);
      } else if (Start) {
        UGloamAudioDevice::StopEventOnGameObject(Start, GameObject2D, 0.f);
      }
    }
    // An exact comparison is enough, since the applied value is a copy of what was sent. A steady
    // level causes no further calls.
    if (mFrameDetection != mAppliedDetection) {
      UGloamAudioDevice::SetRTPCValueGlobal(DetectionRtpc, mFrameDetection, GameObject2D, 0, CurveLinear);
      mAppliedDetection = mFrameDetection;
    }
    if (mFrameSuspicion != mAppliedSuspicion) {
      UGloamAudioDevice::SetRTPCValueGlobal(SuspicionRtpc, mFrameSuspicion, GameObject2D, 0, CurveLinear);
      mAppliedSuspicion = mFrameSuspicion;
    }
  }
  // Cleared outside the device check, so reports from frames without a device do not linger. The
  // applied levels stay as they were, so a threat that is still reported counts as new when a
  // device appears.
  mFrameDetection = 0.f;
  mFrameSuspicion = 0.f;
}

void UGloamAudioManager::PushGameModeState(BYTE _State) {
  // Pushing the state already in force sends nothing, yet it still adds an entry, so every push
  // needs its own pop.
  mGameModeStateStack.AddItem(_State);
  ApplyGameModeState(FALSE);
}

// Popping an empty stack returns 0, which is also the number of GMS_Gameplay, so the result alone
// does not show that the stack was empty.
BYTE UGloamAudioManager::PopGameModeState() {
  BYTE Removed = 0;
  if (mGameModeStateStack.Num() > 0) Removed = mGameModeStateStack.Pop();
  ApplyGameModeState(FALSE);
  return Removed;
}

void UGloamAudioManager::ApplyGameModeState(UBOOL _bForce) {
  const BYTE State = GetCurrentGameModeState();
  // Pushes and pops that leave the same state on top send nothing; the forced callers want it sent
  // again regardless.
  if (State == mCurrentGameModeState && !_bForce) return;
  mCurrentGameModeState = State;
  UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, TEXT("GameModeState"), TRUE);
  if (!GameDevice() || !Enum) return;
  // A number past the enum's end gives an empty name instead of an invalid lookup.
  FString Name = State < Enum->NumEnums() ? Enum->GetEnum(State).ToString() : FString();
  // Strips the four-character prefix, so GMS_Menu is sent as Menu. The names in the sound project
  // must match what is left.
  Name = Name.Len() > 4 ? Name.Mid(4) : FString();
  GameDevice()->SetState(GameModeStateGroup, UAkAudioDevice::GetIDFromString(Name));
}

void UGloamAudioManager::PlayFoleyEvent(const UGloamFoleyDefinition* _Definition, AActor* _Actor, FName _SocketName,
                                        INT _Index) {
  // The definition has fourteen entries: an index past them names no event.
  if (!_Definition || _Index < 0 || _Index >= NumFoleyEvents) return;
  // The definition's array may be shorter than the limit tested above, so its real length is
  // checked as well.
  UAkEvent* Event = _Definition->mFoleyEvents.IsValidIndex(_Index) ? _Definition->mFoleyEvents(_Index) : nullptr;
  if (!GameDevice() || !Event) return;
  // With an actor the sound plays at its socket; without one it plays on the shared 2D object, and
  // the socket name is ignored.
  if (_Actor) {
    UGloamAudioDevice::PostSoundEvent(_Actor, Event, _SocketName);
  } else {
    UGloamAudioDevice::PostEventOnGameObject(Event, GameObject2D);
  }
}

UBOOL UGloamAudioManager::Exec(const TCHAR* Cmd, FOutputDevice& Ar) {
  // ParseCommand moves this copy forward on a match, which leaves Cmd whole for the music manager.
  const TCHAR* Command = Cmd;
  if (ParseCommand(&Command, TEXT("BANKINFO"))) {
    SetBankDisplay(!(mAudioManagerFlags & AUDIOFLAG_BankDisplay));
    return TRUE;
  }
  if (ParseCommand(&Command, TEXT("DEBUGFOF"))) {
    mAudioManagerFlags ^= AUDIOFLAG_FallOffRequest;
    return TRUE;
  }
  if (ParseCommand(&Command, TEXT("DEBUGRT"))) {
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    if (UGloamAudioOcclusionManager* Occlusion = Game ? Game->AudioOcclusionManager : nullptr) {
      Occlusion->SetRoomToneDebug(!Occlusion->IsRoomToneDebugOn());
    }
    // The command counts as handled even when no occlusion manager is running, so it is not
    // offered to anyone else.
    return TRUE;
  }
  if (ParseCommand(&Command, TEXT("TOGGLECONVOLUTION"))) {
    if (UGloamAudioDevice* Device = GameDevice()) SetConvolution(!Device->mbReverbEnabled);
    return TRUE;
  }
  // Whatever is not recognised here goes to the music manager, whose answer becomes the result.
  return mMusicManager && mMusicManager->Exec(Cmd, Ar);
}

// Matches the start of the lowered name, so WAT_Guard falls under BARK and qv7_065_x under
// MISSION6. A name that fits no prefix gives Other.
const TCHAR* UGloamAudioManager::GetBankCategory(const FString& _BankName) {
  const FString Name = _BankName.ToLower();
  for (const auto& Entry : BankCategories) {
    if (Name.StartsWith(Entry.Prefix)) return Entry.Category;
  }
  return TEXT("Other");
}

FString UGloamAudioManager::FormatThousands(QWORD _Value) {
  const FString Digits = FString::Printf(TEXT("%llu"), (unsigned long long)_Value);
  FString Out;
  const INT Count = Digits.Len();
  for (INT Index = 0; Index < Count; ++Index) {
    // A comma goes in wherever the number of digits left is a multiple of three. For 1234567 that
    // is before index 1, with six left, and index 4, with three left, giving 1,234,567. The test
    // on Index keeps 123 from becoming ,123.
    if (Index > 0 && (Count - Index) % 3 == 0) Out += TEXT(",");
    Out += Digits.Mid(Index, 1);
  }
  return Out;
}

// Either writes comma-separated lines to the log or draws the list on screen, never both in one
// call. The total is summed in both cases.
void UGloamAudioManager::ShowBankInfo(UBOOL _bToLog) {
  UGloamAudioDevice* Device = GameDevice();
  if (!Device) return;
  const TArray<FAkBankStatus> Banks = Device->GetLoadedBanks();
  QWORD Total = 0;
  for (INT Index = 0; Index < Banks.Num(); ++Index) {
    const FAkBankStatus& Bank = Banks(Index);
    Total += Bank.Size;
    if (_bToLog) {
      debugf(NAME_Log, TEXT("%s,%s,%d,%s,%d,%s,%.2f"), *Bank.Name, GetBankCategory(Bank.Name), (INT)Bank.Size,
             BankResultText(Bank.Result), Bank.Result, BankStateText(Bank.State), Bank.LoadTime);
      continue;
    }
    // Fifty banks fill a column, and the integer division picks the column. Bank 53 lands in the
    // second column, offset 575, on row 3 at Y = 3 * 12 + 40 = 76.
    const FLOAT Column = (FLOAT)(Index / 50) * 575.f;
    const FLOAT Y = (FLOAT)(Index % 50) * 12.f + 40.f;
    const FLinearColor& Color = (Index % 2) == 0 ? PaleYellow : Grey;
    // Each bank uses two keys, even for the name and odd for the figures. With a single key the
    // second text would replace the first.
    DrawText2D(BankTextKey + Index * 2, FString::Printf(TEXT("%s : "), *Bank.Name), Column + 150.f, Y, Color);
    DrawText2D(BankTextKey + Index * 2 + 1,
               FString::Printf(TEXT("%s -> %s (%d) %s (%.2f)"), *FormatThousands(Bank.Size), BankResultText(Bank.Result),
                               Bank.Result, BankStateText(Bank.State), Bank.LoadTime),
               Column + 500.f, Y, Color);
  }
  if (_bToLog) {
    debugf(NAME_Log, TEXT("Total,%d"), (INT)Total);
  } else {
    // The key just below the base cannot collide with a bank's row, however many banks there are.
    DrawText2D(BankTextKey - 1, FString::Printf(TEXT("== Total Bank Size : %s"), *FormatThousands(Total)), 150.f, 20.f,
               FLinearColor(FColor(0, 200, 0)));
  }
}

void UGloamAudioManager::ShowStreamsInfo() {
  UGloamAudioDevice* Device = GameDevice();
  const FLinearColor Title(FColor(0, 200, 64));
  // Drawn before this frame's count is taken, so the peak shown is the one reached up to the
  // previous call.
  DrawText2D(StreamTextKey, FString::Printf(TEXT("Streams debugging information:   Peak usage (%d) streams."), mPeakStreams),
             150.f, 12.f, Title);
  DrawText2D(StreamTextKey + 1, TEXT("ID: Device Name    (NumStreams) (NumBanks)"), 150.f, 24.f, Title);
  if (!Device) return;
  INT Sum = 0;
  const INT Devices = Device->GetStreamDeviceCount();
  for (INT Index = 0; Index < Devices; ++Index) {
    const INT Streams = Device->CountStreams(Index, FALSE);
    const INT Banks = Device->CountStreams(Index, TRUE);
    // Only streams enter the sum; the banks are displayed but do not count towards the peak.
    Sum += Streams;
    DrawText2D(StreamTextKey + 2 + Index,
               FString::Printf(TEXT("%d : %s    (%d)   (%d)"), Device->GetStreamDeviceId(Index),
                               *Device->GetStreamDeviceName(Index), Streams, Banks),
               150.f, 40.f + 12.f * Index, (Index % 2) == 0 ? PaleYellow : Grey);
  }
  // The peak is of the sum over all devices, and this method never lowers it.
  mPeakStreams = std::max(mPeakStreams, Sum);
}

void UGloamAudioManager::ShowFallOff() {
  DrawText2D(FallOffTextKey, TEXT("== Objects not occluded, checking for obstruction =="), 150.f, 40.f, Grey);
  UGloamAudioDevice* Device = GameDevice();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAudioOcclusionManager* Occlusion = Game ? Game->AudioOcclusionManager : nullptr;
  const APawn* Pawn = GetHeroPawn();
  // Both the title and this check come first, so the title still shows that the display is on when
  // there is nothing to draw.
  if (!Device || !Occlusion || !Pawn || !GWorld) return;
  const FVector Hero = Pawn->Location;
  if (!Occlusion->FindVolumeAtPoint(Hero)) {
    DrawText2D(FallOffTextKey + 1, FString::Printf(TEXT("Hero not in a volume: (%.2f, %.2f, %.2f)"), Hero.X, Hero.Y, Hero.Z),
               150.f, 52.f, Grey);
  }
  for (TObjectIterator<UAkComponent> It; It; ++It) {
    UAkComponent* Sound = *It;
    AActor* Owner = Sound->GetOwner();
    // The iterator visits every component object there is, including templates and ones without an
    // owner, which have no place in the world.
    if (!Owner || Sound->IsTemplate()) continue;
    const AkGameObjectID Id = Sound->GetGameObjectID();
    FColor Color(0, 255, 0);
    // Red marks a sound whose smoothed occlusion or obstruction is exactly 100. The activity test
    // follows, so grey overrides red and green for a sound that is not playing.
    if (Sound->mSmoothedOcclusion == 100.f || Sound->mSmoothedObstruction == 100.f) Color = FColor(255, 0, 0);
    if (!AK::SoundEngine::Query::GetIsGameObjectActive(Id)) Color = FColor(128, 128, 128);
    // Starts at 0 so that the radius is defined even if the query does not fill it in.
    FLOAT Radius = 0.f;
    AK::SoundEngine::Query::GetMaxRadius(Id, Radius);
    DrawDebugPoint(Owner->Location, Color, 10.f, FALSE, 0.f);
    // Squared lengths are compared to avoid a root. The sphere's colour tells whether the hero is
    // within range, apart from the point's colour for occlusion.
    const UBOOL bInside = (Hero - Owner->Location).SizeSquared() <= Radius * Radius;
    DrawDebugSphere(Owner->Location, Radius, 32, bInside ? FColor(0, 255, 0) : FColor(255, 0, 0), FALSE, 0.f);
  }
}

// Startup comes first, then the threat levels, then whichever displays are switched on.
void UGloamAudioManager::Tick(FLOAT /*_DeltaSeconds*/) {
  if (mMusicManager && (mAudioManagerFlags & AUDIOFLAG_StartupPending)) {
    // Cleared before posting, so the start events go out once per Initialize. Until there is a
    // music manager the bit stays set and the startup waits.
    mAudioManagerFlags &= ~AUDIOFLAG_StartupPending;
    if (GameDevice() && mEventSettings && mEventSettings->mStartupEvent) {
      UGloamAudioDevice::PostEvent2D(mEventSettings->mStartupEvent);
    }
    mMusicManager->PostStartEvent();
  }
  UpdateThreatParameters();
  if (mAudioManagerFlags & AUDIOFLAG_FallOffDisplay) ShowFallOff();
  if (mAudioManagerFlags & AUDIOFLAG_BankDisplay) ShowBankInfo(FALSE);
  if (mAudioManagerFlags & AUDIOFLAG_StreamsDisplay) ShowStreamsInfo();
}

void UGloamAudioManager::BeginDestroy() {
  // Runs before the base class takes the object down, while the music manager can still be reached
  // to post its end event.
  FlushMusic();
  Super::BeginDestroy();
}

void UGloamAudioManager::PlayMapTransitionSound() {
  if (mMapTransitionEvent.IsNone()) return;
  // Counts requests with an event configured, even when there is no device to play it.
  ++mMapTransitionSoundsPlayed;
  if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice()) {
    Device->PostGlobalEvent(UAkAudioDevice::GetIDFromString(mMapTransitionEvent.ToString()));
  }
}

void UGloamAudioManager::PostPauseAll(UBOOL _bPause) {
  // These two are configured by name, and the ID is computed from the name, so no event object has
  // to be loaded to pause or resume.
  const FName Event = _bPause ? mPauseAllEvent : mResumeAllEvent;
  if (Event.IsNone()) return;
  if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice()) {
    Device->PostGlobalEvent(UAkAudioDevice::GetIDFromString(Event.ToString()));
  }
}

// Does not look at the missing-surface flag itself; that decision is left to the caller.
void UGloamAudioManager::PlayNoSurfaceSound() {
  UGloamAudioDevice* Device = GameDevice();
  if (!Device || !mNoSurfaceSoundEvent) return;
  Device->PostGlobalEvent(mNoSurfaceSoundEvent->GetEventID());
}
