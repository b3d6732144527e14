#include "GSOBActionPicklockingNewPlayerNode.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "BehaviorTree/Actions/GSOBActionObjectStateNodes.h"
#include "Data/GSOConfigDataLocks.h"
#include "GSOGameplaySettings.h"
#include "GSOPickLockGameplayActor.h"
#include "GloamAudioDevice.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOBActionPicklockingNewPlayerNode) {
  PROPERTY(mHighlightFadeInTime, CPF_Edit);
  PROPERTY(mHighlightFadeOutTime, CPF_Edit);
  PROPERTY(mOutOfAttemptsAIEvent, CPF_Edit);
  NATIVE(OnPicklockVisualActorAnimEnd);
}

void RegisterSmartObjectPicklockingNewNatives(FNativePackageContents& P) { P.Class<UGSOBActionPicklockingNewPlayerNode>(); }

// -- The lock's data --------------------------------------------------------------------------------

FPicklockFrame* UGSOBActionPicklockingNewPlayerNode::FindPicklockFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_Picklock ? static_cast<FPicklockFrame*>(Frame) : nullptr;
}

UBOOL UGSOBActionPicklockingNewPlayerNode::GetPinLockData(const FPicklockFrame& _Frame, UGSOConfigDataPickingLockInstance*& _OutInstance,
                                                         UGSOGameplaySettingsPicklock*& _OutSettings, const FGSOPicklockSetting*& _OutSetting) {
  _OutInstance = Cast<UGSOConfigDataPickingLockInstance>(_Frame.mLockInstance);
  const auto* Lock = _OutInstance ? Cast<UGSOConfigDataPickingLock>(_OutInstance->mTemplate) : nullptr;
  _OutSettings = Lock ? Lock->mGPSettings : nullptr;
  _OutSetting = _OutSettings ? _OutSettings->GetSetting(_OutInstance->mSettingId) : nullptr;
  return _OutSettings != nullptr;
}

const FGSOPicklockSetting& UGSOBActionPicklockingNewPlayerNode::GetPinLockSetting(const FPicklockFrame& _Frame) {
  static const FGSOPicklockSetting NoSetting;
  UGSOConfigDataPickingLockInstance* Instance = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  const FGSOPicklockSetting* Setting = nullptr;
  GetPinLockData(_Frame, Instance, Settings, Setting);
  return Setting ? *Setting : NoSetting;
}

AGSOPickLockGameplayActor* UGSOBActionPicklockingNewPlayerNode::GetVisualActor(const FPicklockFrame& _Frame) {
  auto* Actor = Cast<AGSOPickLockGameplayActor>(_Frame.mVisualActor);
  return Actor && !Actor->IsPendingKill() ? Actor : nullptr;
}

void UGSOBActionPicklockingNewPlayerNode::PostPinLockEvent(UAkEvent* _Event) {
  if (_Event && UGloamAudioDevice::GetEngineAudioDevice()) UGloamAudioDevice::PostSoundEvent(GetHeroPawn(), _Event, NAME_None);
}

void UGSOBActionPicklockingNewPlayerNode::SetPinLockRTPC(DWORD _Id, FLOAT _Value) {
  AK::SoundEngine::SetRTPCValue(_Id, _Value, AK_INVALID_GAME_OBJECT, 0, AkCurveInterpolation_Linear);
}

FLOAT UGSOBActionPicklockingNewPlayerNode::GetPinClickThreshold(const UGloamLockPickAudioSettings* _Audio) {
  return _Audio ? _Audio->mPinClickThreshold : 0.7f;
}

// -- The run ----------------------------------------------------------------------------------------

void UGSOBActionPicklockingNewPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
}

void UGSOBActionPicklockingNewPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                       FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
}

void UGSOBActionPicklockingNewPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionEnd(_Instance, _Stack);
}

UBOOL UGSOBActionPicklockingNewPlayerNode::IsInProgress(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack) const {
  const FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  return Frame && Frame->mGameplayState != PINLOCK_Open;
}

void UGSOBActionPicklockingNewPlayerNode::OnPicklockVisualActorAnimEnd(FName /*_EventName*/, UAnimNotify_AnimationEvent* /*_Notify*/,
                                                                       UObject* /*_Instance*/, UObject* /*_Stack*/) {}
