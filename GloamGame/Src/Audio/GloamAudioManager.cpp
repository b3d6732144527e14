#include "GloamAudioManager.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamElevationDetectionVolume.h"
#include "GloamAudioOcclusion.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamMusicMgr.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"

IMPLEMENT_CLASS(UGloamAudioManager) {
  CONFIG(Game);
  PROPERTY(mMapTransitionEvent, CPF_Config);
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
  PROPERTY_BOOL(mbStartedInWorld, CPF_Transient);
  PROPERTY(mMapTransitionSoundsPlayed, CPF_Transient);
  PROPERTY_INT(mAudioFlags, CPF_Config);
  PROPERTY(mNoSurfaceSoundEvent, CPF_Config);
  PROPERTY(mMusicManager);
  PROPERTY(mStopAllEvent, CPF_Config);
  PROPERTY(mMusicStartEvent, CPF_Config);
  PROPERTY(mPauseAllEvent, CPF_Config);
  PROPERTY(mResumeAllEvent, CPF_Config);
  PROPERTY(mFocusOnEvent, CPF_Config);
  PROPERTY(mFocusOffEvent, CPF_Config);
  PROPERTY(mImpactChoiceEvent, CPF_Config);
  PROPERTY(mImpactFeedbackEvent, CPF_Config);
  PROPERTY(mImpactRefusedEvent, CPF_Config);
  PROPERTY(mAudioMode, CPF_Transient);
  PROPERTY(mElevationVolumes, CPF_Transient);
  PROPERTY(mCurrentElevationVolume, CPF_Transient);
  NATIVE(Initialize);
  NATIVE(Terminate);
  NATIVE(AudioSetDebug);
  NATIVE(SetDebugOcclusion);
  NATIVE(SetBankDebugInfo);
  NATIVE(SetStreamingDebugInfo);
  NATIVE(SetDebugFOF);
  NATIVE(SetDebugMissingSurface);
}

namespace {

void StoreFlag(DWORD& _Flags, DWORD _Bit, UBOOL _bOn) { _Flags = (_bOn & 1) ? (_Flags | _Bit) : (_Flags & ~_Bit); }

void PostGlobalByName(FName _Event) {
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (Device && !_Event.IsNone()) Device->PostGlobalEvent(UAkAudioDevice::GetIDFromString(_Event.ToString()));
}

}  // namespace

void UGloamAudioManager::PostInitProperties() {
  Super::PostInitProperties();
  if (!IsTemplate() && !mMusicManager) mMusicManager = ConstructObject<UGloamMusicMgr>(this);
}

void UGloamAudioManager::Initialize(UBOOL bInWorld) {
  mbInitialized = 1;
  mbStartedInWorld = bInWorld ? 1 : 0;
  if (!UGloamAudioDevice::GetEngineAudioDevice()) return;
  if (mMusicManager) mMusicManager->ResetMusic();
  PostGlobalByName(mStopAllEvent);
  mAudioFlags |= AUDIOFLAG_MusicStartPending;
}

void UGloamAudioManager::Update(FLOAT /*_DeltaSeconds*/) {
  if (mMusicManager && (mAudioFlags & AUDIOFLAG_MusicStartPending)) {
    mAudioFlags &= ~AUDIOFLAG_MusicStartPending;
    PostGlobalByName(mMusicStartEvent);
    mMusicManager->StartMusic();
  }
}

UBOOL UGloamAudioManager::Exec(const TCHAR* Cmd, FOutputDevice& Ar) {
  const TCHAR* Command = Cmd;
  if (ParseCommand(&Command, TEXT("BANKINFO"))) {
    SetBankDebugInfo(!(mAudioFlags & AUDIOFLAG_BankDebugInfo));
    return TRUE;
  }
  if (ParseCommand(&Command, TEXT("DEBUGFOF"))) {
    mAudioFlags ^= AUDIOFLAG_DebugFOF;
    return TRUE;
  }
  if (ParseCommand(&Command, TEXT("DEBUGRT"))) {
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    if (UGloamAudioOcclusionManager* Occlusion = Game ? Game->AudioOcclusionManager : nullptr) {
      Occlusion->SetDebugRT(!Occlusion->IsDebugRendering());
    }
    return TRUE;
  }
  if (ParseCommand(&Command, TEXT("TOGGLECONVOLUTION"))) {
    // The device hands the reverb switch to the sound engine every frame.
    if (UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice()) Device->mbReverbEnabled = !Device->mbReverbEnabled;
    return TRUE;
  }
  return mMusicManager && mMusicManager->Exec(Cmd, Ar);
}

void UGloamAudioManager::Terminate() {
  mbInitialized = 0;
  if (UGloamAudioDevice::GetEngineAudioDevice() && AK::SoundEngine::IsInitialized()) AK::SoundEngine::RenderAudio();
  if (mMusicManager) mMusicManager->StopMusic();
}

void UGloamAudioManager::BeginDestroy() {
  Terminate();
  Super::BeginDestroy();
}

void UGloamAudioManager::AudioSetDebug(UBOOL bOn) { StoreFlag(mAudioFlags, AUDIOFLAG_Debug, bOn); }
void UGloamAudioManager::SetDebugOcclusion(UBOOL bOn) { StoreFlag(mAudioFlags, AUDIOFLAG_DebugOcclusion, bOn); }
void UGloamAudioManager::SetBankDebugInfo(UBOOL bOn) { StoreFlag(mAudioFlags, AUDIOFLAG_BankDebugInfo, bOn); }

void UGloamAudioManager::SetStreamingDebugInfo(UBOOL bOn) {
  if (UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice()) Device->SetStreamStatistics(bOn & 1);
  StoreFlag(mAudioFlags, AUDIOFLAG_StreamingDebugInfo, bOn);
}

void UGloamAudioManager::SetDebugFOF(UBOOL bOn) { StoreFlag(mAudioFlags, AUDIOFLAG_DebugFOF, bOn); }
void UGloamAudioManager::SetDebugMissingSurface(UBOOL bOn) { StoreFlag(mAudioFlags, AUDIOFLAG_NoSurfaceSound, bOn); }

void UGloamAudioManager::PlayMapTransitionSound() {
  if (!mbInitialized || mMapTransitionEvent.IsNone()) return;
  ++mMapTransitionSoundsPlayed;
  if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice()) {
    Device->PostGlobalEvent(UAkAudioDevice::GetIDFromString(mMapTransitionEvent.ToString()));
  }
}

void UGloamAudioManager::PostPauseAll(UBOOL _bPause) {
  const FName Event = _bPause ? mPauseAllEvent : mResumeAllEvent;
  if (Event.IsNone()) return;
  if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice()) {
    Device->PostGlobalEvent(UAkAudioDevice::GetIDFromString(Event.ToString()));
  }
}

void UGloamAudioManager::PlayNoSurfaceSound() {
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  if (!Device || !mNoSurfaceSoundEvent) return;
  Device->PostGlobalEvent(mNoSurfaceSoundEvent->GetEventID());
}

void UGloamAudioManager::AddElevationVolume(AGloamElevationDetectionVolume* _Volume) {
  if (!_Volume) return;
  mElevationVolumes.AddUniqueItem(_Volume);
  ChooseElevationVolume();
}

void UGloamAudioManager::RemoveElevationVolume(AGloamElevationDetectionVolume* _Volume) {
  if (!_Volume) return;
  mElevationVolumes.RemoveItem(_Volume);
  if (mCurrentElevationVolume == _Volume) ChooseElevationVolume();
}

void UGloamAudioManager::ChooseElevationVolume() {
  mCurrentElevationVolume = nullptr;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  INT Best = 0;
  for (AGloamElevationDetectionVolume* Volume : mElevationVolumes) {
    if (!Volume || Volume->mPriority < Best) continue;
    if (!Volume->Encompasses(Hero->Location)) continue;
    mCurrentElevationVolume = Volume;
    Best = Volume->mPriority;
  }
}
