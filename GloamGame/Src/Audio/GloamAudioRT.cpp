/*
 * Plays a room tone on the hero pawn and steers it through game parameters: a blend value and,
 * with random panning on, two pan values. Starting it marks it as playing and draws a pan at once;
 * later calls feed in blend values and elapsed time until it is stopped. Parameter names come from
 * the tone's own name or, failing that, its event, so tones with the same name drive the same
 * parameters.
 */
#include "GloamAudioRT.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamAudioOcclusion.h"
#include "GloamHelpers.h"
#include "GloamMathHelpers.h"
#include "GloamPawn_Hero.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAudioRT) {
  PROPERTY(mRoomToneEvent, CPF_Edit);
  PROPERTY_INT(mRTFlags, CPF_Edit);
  PROPERTY(mPanInterval, CPF_Edit);
  PROPERTY(mRTPCName, CPF_Edit);
  PROPERTY(mInnerRadius, CPF_Edit);
  PROPERTY(mOuterRadius, CPF_Edit);
  PROPERTY(mFadeTime, CPF_Edit);
  PROPERTY(mPanTimer, CPF_Transient);
  PROPERTY(mValue, CPF_Transient);
}

namespace {

constexpr INT LinearCurve = 4;

void SetHeroParameter(AActor* _Hero, const FString& _Name, FLOAT _Value) {
  UGloamAudioDevice::SetActorGameParameter(_Hero, UAkAudioDevice::GetIDFromString(_Name), _Value, NAME_None, 0,
                                           LinearCurve);
}

}  // namespace

void UGloamAudioRT::StartRoomTone() {
  if (AGloamPawn_Hero* Hero = GetHeroPawn()) UGloamAudioDevice::PostSoundEvent(Hero, mRoomToneEvent, NAME_None);
  mRTFlags |= RT_Playing;
  // A timer at zero makes the update below draw a pan immediately.
  mPanTimer = 0.f;
  UpdateRoomTonePan(0.f);
}

void UGloamAudioRT::StopRoomTone() {
  // Cleared before the pawn check, so the tone counts as stopped even without a hero.
  mRTFlags &= ~(DWORD)RT_Playing;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  // Forced, so that 0 is sent even if the stored value is already 0.
  SetRoomToneValue(0.f, TRUE);
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  UAkComponent* SoundObject = Device ? Device->FindOrCreateEmitter(Hero, NAME_None) : nullptr;
  if (SoundObject && mRoomToneEvent) {
    UGloamAudioDevice::StopEventOnGameObject(mRoomToneEvent, SoundObject->GetGameObjectID(), mFadeTime);
  }
}

void UGloamAudioRT::SetRoomToneValue(FLOAT _Value, UBOOL _bForce) {
  if (_Value == mValue && !_bForce) return;
  mValue = _Value;
  if (AGloamPawn_Hero* Hero = GetHeroPawn()) SetHeroParameter(Hero, GetRoomToneRTPCName(), mValue);
}

void UGloamAudioRT::UpdateRoomTonePan(FLOAT _DeltaSeconds) {
  if (!UGloamAudioDevice::GetEngineAudioDevice() || !(mRTFlags & RT_RandomPan)) return;
  // The remaining time stops at 0, which triggers a draw. An interval of 2 seconds with steps of
  // 0.5 draws on every fourth call.
  mPanTimer = Clamp(mPanTimer - _DeltaSeconds, 0.f, 3.4028235e38f);
  if (mPanTimer != 0.f) return;
  // A cosmetic draw each time a tone pans: the game's own stream stays as it is.
  const INT FrontBack = AmbientRand() % 32768;
  const INT LeftRight = AmbientRand() % 32768;
  if (AGloamPawn_Hero* Hero = GetHeroPawn()) {
    const FString Name = GetRoomToneRTPCName();
    // Maps 0 to 32767 onto about -1 to 1: 0 gives -1 and 16384 gives roughly 0.
    SetHeroParameter(Hero, FString(TEXT("PanFR_")) + Name, (FLOAT)FrontBack * 3.051851e-05f * 2.f - 1.f);
    SetHeroParameter(Hero, FString(TEXT("PanLR_")) + Name, (FLOAT)LeftRight * 3.051851e-05f * 2.f - 1.f);
  }
  mPanTimer = mPanInterval;
}

FLOAT UGloamAudioRT::GetRoomToneFadeTime() const {
  const UGloamGlobalAudioSettings* Settings = UGloamAudioOcclusionManager::GetGlobalAudioSettings();
  // The tone's own time also serves when no global settings exist.
  if ((mRTFlags & RT_OverrideFadeTime) || !Settings) return mFadeTime;
  return Settings->mGlobalRoomToneFadeTime;
}

FString UGloamAudioRT::GetRoomToneRTPCName() const {
  if (mRTPCName.Len() > 0) return mRTPCName;
  return mRoomToneEvent ? mRoomToneEvent->GetName() : FString();
}
