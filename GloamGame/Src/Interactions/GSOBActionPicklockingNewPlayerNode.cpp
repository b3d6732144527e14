/*
 * Runs a pin-tumbler lockpicking interaction as a small state machine held in FPicklockFrame:
 * picking, tumbler set, failed and open. The start ties the frame to the lock's data and to a
 * visual actor; each tick reads the pose from that actor's bones, turns stick and trigger into
 * pick position, height and progress, and writes the result back as animation variables and saved
 * lock progress. States that wait for an animation are released by the actor's animation listener.
 * The end saves once more and detaches from the actor, and it depends on the start having stored
 * both lock and actor.
 */
#include "GSOBActionPicklockingNewPlayerNode.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "UnAkAudioDevice.h"
#include "UnAkComponent.h"
#include "AnimNotifyEvents.h"
#include "BehaviorTree/Actions/GSOBActionObjectStateNodes.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOBActionPicklockingPlayerNode.h"
#include "GSOGameplaySettings.h"
#include "GSOPickLockGameplayActor.h"
#include "GSOPickLockPins.h"
#include "GSOPicklockProgress.h"
#include "GloamAudioDevice.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "TimeDilationManager.h"
#include "UnClassBuilder.h"
#include "UnDistributions.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <cmath>

// The animation callback is exposed as a native because the listener binds it by name in
// OnActionStart; the two names have to stay the same.
IMPLEMENT_CLASS(UGSOBActionPicklockingNewPlayerNode) {
  PROPERTY(mHighlightFadeInTime, CPF_Edit);
  PROPERTY(mHighlightFadeOutTime, CPF_Edit);
  PROPERTY(mOutOfAttemptsAIEvent, CPF_Edit);
  NATIVE(OnPicklockVisualActorAnimEnd);
}

void RegisterSmartObjectPicklockingNewNatives(FNativePackageContents& P) { P.Class<UGSOBActionPicklockingNewPlayerNode>(); }

using GSOPicklock::ReadLockFloat;
using GSOPicklock::ReadLockInt;
using GSOPicklock::WriteLockFloat;
using GSOPicklock::WriteLockInt;

namespace {

// Serves as the tolerance for the pick being under its tumbler, as the least torsion that counts,
// and as the nudge that makes a leftward search start at the right index.
constexpr FLOAT PinEpsilon = 0.0001f;
// The settling step of an end that did not open the lock.
constexpr FLOAT PinSettleSeconds = 0.33f;

// One shared name for setting and resetting the actor's dilation, so that the reset removes
// exactly the entry the tick put in.
const FName& PinLockDilationName() {
  static const FName Name(TEXT("PickLockVisualActor"));
  return Name;
}

// Zero maps to 0 and not to a side, which SlideStep uses to tell a centred stick from a direction.
FLOAT PinLockSign(FLOAT _Value) { return _Value > 0.f ? 1.f : _Value < 0.f ? -1.f : 0.f; }

// Scales appRand() linearly, so that 0 gives _Min and 32767 gives _Max.
FLOAT PinRandRange(FLOAT _Min, FLOAT _Max) { return _Min + (_Max - _Min) * (FLOAT)appRand() / 32767.f; }

// A missing curve passes its input through.
FLOAT EvaluatePinCurve(const UDistributionFloat* _Curve, FLOAT _In) { return _Curve ? _Curve->GetFloatValue(_In) : _In; }

UGloamLockPickAudioSettings* PinLockAudio(const UGSOGameplaySettingsPicklock* _Settings) { return _Settings ? _Settings->mAudioSettings : nullptr; }

UBOOL IsPinLockHeroInFocus(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->mFocusComponent && _Hero->mFocusComponent->IsFocusModeActive();
}

// The height stays 0 if the bone lookup writes nothing.
FLOAT LockBoneZ(const USkeletalMeshComponent* _Mesh, const TCHAR* _Bone) {
  FVector Location(0.f, 0.f, 0.f);
  AGSOPickLockGameplayActor::GetBoneLocationInLock(_Mesh, FName(_Bone), Location);
  return Location.Z;
}

void LockSocketLocation(const USkeletalMeshComponent* _Mesh, const TCHAR* _Socket, FVector& _Out) {
  _Out = FVector(0.f, 0.f, 0.f);
  AGSOPickLockGameplayActor::GetSocketLocationInLock(_Mesh, FName(_Socket), _Out);
}

// A fade asked again toward the target it already goes to would start over from where the last
// one began, and never arrive: only a new target starts one.
void FadeTumblerHighlight(USkeletalMeshComponent* _Mesh, FLOAT _Target, FLOAT _Time) {
  if (!_Mesh) return;
  for (const FMeshParameterFade& Fade : _Mesh->FadedParameters) {
    // PickingTick asks for the previous tumbler's fade-out on every tick, so this test runs
    // constantly. A parameter without an entry yet falls through and starts its first fade.
    if (Fade.ParameterIndex != PINLOCK_HighlightEffect) continue;
    const UBOOL bFading = Fade.FadeTime > 0.f;
    if ((bFading && Fade.TargetValue == _Target) || (!bFading && Fade.CurrentValue == _Target)) return;
  }
  _Mesh->SetFadedParameter(PINLOCK_HighlightEffect, _Target, _Time);
}

// Stops the event on the hero's own emitter, the same pawn PostPinLockEvent posts on.
void StopPinLockEventOnHero(UAkEvent* _Event) {
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!_Event || !Device || !Hero) return;
  UAkComponent* Emitter = Device->FindOrCreateEmitter(Hero, NAME_None);
  const AkGameObjectID Object = Emitter ? Emitter->GetGameObjectID() : AK_INVALID_GAME_OBJECT;
  // In Wwise the invalid id addresses all game objects, so going on with it would stop the event
  // everywhere and not just on the hero.
  if (Object == AK_INVALID_GAME_OBJECT) return;
  AK::SoundEngine::ExecuteActionOnEvent(_Event->GetEventID(), AK::SoundEngine::AkActionOnEventType_Stop, Object, 0, AkCurveInterpolation_Linear);
}

// Any index is accepted: -1 or one past the last tumbler counts as not locked, which spares
// callers a range check.
UBOOL IsTumblerLocked(const FPicklockFrame& _Frame, INT _Tumbler) {
  return _Tumbler >= 0 && _Tumbler < PICKLOCK_MaxTumblers && _Tumbler <= _Frame.mLastTumbler && _Frame.mTumblerLocked[_Tumbler] != 0;
}

}  // namespace

// -- The lock's data --------------------------------------------------------------------------------

FPicklockFrame* UGSOBActionPicklockingNewPlayerNode::FindPicklockFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  // The kind is tested before the downcast, so a stack holding another sort of frame gives null.
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_Picklock ? static_cast<FPicklockFrame*>(Frame) : nullptr;
}

// Succeeds as soon as the settings are found; _OutSetting may still be null when the lock's
// setting id has no entry. Callers then fall back on a default-constructed setting.
UBOOL UGSOBActionPicklockingNewPlayerNode::GetPinLockData(const FPicklockFrame& _Frame, UGSOConfigDataPickingLockInstance*& _OutInstance,
                                                         UGSOGameplaySettingsPicklock*& _OutSettings, const FGSOPicklockSetting*& _OutSetting) {
  _OutInstance = Cast<UGSOConfigDataPickingLockInstance>(_Frame.mLockInstance);
  const auto* Lock = _OutInstance ? Cast<UGSOConfigDataPickingLock>(_OutInstance->mTemplate) : nullptr;
  _OutSettings = Lock ? Lock->mGPSettings : nullptr;
  _OutSetting = _OutSettings ? _OutSettings->GetSetting(_OutInstance->mSettingId) : nullptr;
  return _OutSettings != nullptr;
}

// The fallback is static because a reference is returned and has to outlive the call.
const FGSOPicklockSetting& UGSOBActionPicklockingNewPlayerNode::GetPinLockSetting(const FPicklockFrame& _Frame) {
  static const FGSOPicklockSetting NoSetting;
  UGSOConfigDataPickingLockInstance* Instance = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  const FGSOPicklockSetting* Setting = nullptr;
  GetPinLockData(_Frame, Instance, Settings, Setting);
  return Setting ? *Setting : NoSetting;
}

// An actor about to be destroyed is treated as absent, so the tick's steps skip it without a test
// of their own.
AGSOPickLockGameplayActor* UGSOBActionPicklockingNewPlayerNode::GetVisualActor(const FPicklockFrame& _Frame) {
  auto* Actor = Cast<AGSOPickLockGameplayActor>(_Frame.mVisualActor);
  return Actor && !Actor->IsPendingKill() ? Actor : nullptr;
}

void UGSOBActionPicklockingNewPlayerNode::PostPinLockEvent(UAkEvent* _Event) {
  if (_Event && UGloamAudioDevice::GetEngineAudioDevice()) UGloamAudioDevice::PostSoundEvent(GetHeroPawn(), _Event, NAME_None);
}

// The invalid game object makes this a global value in Wwise, and a transition time of 0 applies
// it at once.
void UGSOBActionPicklockingNewPlayerNode::SetPinLockRTPC(DWORD _Id, FLOAT _Value) {
  AK::SoundEngine::SetRTPCValue(_Id, _Value, AK_INVALID_GAME_OBJECT, 0, AkCurveInterpolation_Linear);
}

FLOAT UGSOBActionPicklockingNewPlayerNode::GetPinClickThreshold(const UGloamLockPickAudioSettings* _Audio) {
  return _Audio ? _Audio->mPinClickThreshold : PINLOCK_DefaultPinClickThreshold;
}

// Measures the pick on the skeleton and scales it so that 0 is the collision line and 1 its
// maximum. With the line at 10, the maximum at 30 and the bone at 15, Height is 0.25. The shear
// band is taken from tumbler 0 and serves for whichever tumbler is being picked.
FPinLockPose UGSOBActionPicklockingNewPlayerNode::ReadPose(const FPicklockFrame& _Frame, const AGSOPickLockGameplayActor* _Actor) {
  FPinLockPose Pose;
  const FLOAT Range = _Frame.mCollisionLineMax.Z - _Frame.mCollisionLine.Z;
  if (_Actor && _Actor->mMainMesh && Range != 0.f) Pose.Height = (LockBoneZ(_Actor->mMainMesh, TEXT("Bone_PickColision")) - _Frame.mCollisionLine.Z) / Range;
  const USkeletalMeshComponent* First = _Actor ? _Actor->GetTumblerMesh(0) : nullptr;
  Pose.BandBottom = LockBoneZ(First, TEXT("Bone_Sherline_ScaleDown"));
  Pose.BandTop = LockBoneZ(First, TEXT("Bone_Sherline_Scale"));
  Pose.BandMid = Pose.BandBottom + (Pose.BandTop - Pose.BandBottom) * 0.5f;
  return Pose;
}

// The open state already counts as finished here, although the node still waits for the opening
// animation before it completes.
UBOOL UGSOBActionPicklockingNewPlayerNode::IsInProgress(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack) const {
  const FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  return Frame && Frame->mGameplayState != PINLOCK_Open;
}

// -- Start ----------------------------------------------------------------------------------------------

void UGSOBActionPicklockingNewPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Looks up the visual actor and the lock's settings, and completes at once if either is missing.
  // After that it restores saved progress into the frame, measures the fixed points of the lock
  // and sets up sound and the on-screen action.
  Super::OnActionStart(_Instance, _Stack);
  FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  if (!Frame) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = GSOPicklock::LockComponent(_Instance);

  const auto* Setup = Component ? Cast<UGSOConfigDataSetupAlternateGameplayInstance>(
                                      Component->FindConfigData(UGSOConfigDataSetupAlternateGameplay::StaticClass(), Group, TRUE))
                                : nullptr;
  auto* Actor = Setup ? Cast<AGSOPickLockGameplayActor>(Setup->mSpawnedPrefabActor) : nullptr;
  if (!Actor || Actor->IsPendingKill()) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  auto* Lock = Component ? Cast<UGSOConfigDataPickingLockInstance>(Component->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), Group, TRUE))
                         : nullptr;
  const auto* LockData = Lock ? Cast<UGSOConfigDataPickingLock>(Lock->mTemplate) : nullptr;
  UGSOGameplaySettingsPicklock* Settings = LockData ? LockData->mGPSettings : nullptr;
  if (!Settings) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // Only a start that found both keeps them: an end without them knows the start failed.
  Frame->mLockInstance = Lock;
  Frame->mVisualActor = Actor;
  const FGSOPicklockSetting& Setting = GetPinLockSetting(*Frame);
  WriteLockInt(_Instance, Group, FName(NAME_mFocusUsed), 1);
  const UGloamLockPickAudioSettings* Audio = PinLockAudio(Settings);

  // Socket names count from 1. With three tumblers the meshes go to Sherline_1 to Sherline_3 and
  // the end piece to Sherline_4. A count above the number of meshes leaves all of them where they
  // are.
  if (Setting.mTumblerCount <= PICKLOCKVISUAL_TumblerMeshes) {
    for (INT Index = 0; Index < Setting.mTumblerCount; ++Index) {
      USkeletalMeshComponent* Tumbler = Actor->GetTumblerMesh(Index);
      if (!Tumbler) continue;
      Actor->AttachComponent(Tumbler);
      Actor->PlaceAtMainMeshSocket(Tumbler, FName(*FString::Printf(TEXT("Sherline_%d"), Index + 1)));
    }
    if (Actor->mEndMesh) Actor->PlaceAtMainMeshSocket(Actor->mEndMesh, FName(*FString::Printf(TEXT("Sherline_%d"), Setting.mTumblerCount + 1)));
  }

  auto* Listener = ConstructObject<UGloamSmartObjectAnimListener>(this);
  Listener->__OnAnimationEvent__Delegate.Bind(this, FName(TEXT("OnPicklockVisualActorAnimEnd")));
  // The stack travels as payload so that the callback, which receives no frame, can find the frame
  // again.
  Listener->ListenerContext = _Instance;
  Listener->ListenerPayload = _Stack;
  Frame->mVisualActorListener = Listener;
  Actor->AddAnimListener(Listener);

  Frame->mGameplayState = PINLOCK_Picking;
  Frame->mPicklockFlags &= ~PICKLOCK_WaitVisualActor;
  Frame->mTargetZoneFlags = 0;
  // -1 stands for no previous tumbler, so there is no highlight to fade out until the pick has
  // moved.
  Frame->mPreviousTumbler = -1;
  Frame->mRemainingAttempts = ReadLockInt(_Instance, Group, FName(NAME_mRemainingAttempts));
  Frame->mSetProgress = Frame->mFailProgress = Frame->mJitterTarget = Frame->mJitter = 0.f;
  // Capped so that the index stays inside the frame's fixed-size arrays, which the loop below
  // fills up to and including it.
  Frame->mLastTumbler = Min(Lock->mLastTumblerIndex, PICKLOCK_MaxTumblers - 1);
  // The older node leaves the index past its last tumbler once the lock is open, and its debug
  // switch leaves it further still: the pick stands under one of the tumblers held.
  Frame->mCurrentTumbler = Clamp(ReadLockInt(_Instance, Group, FName(NAME_mCurrentTargetIndex)), 0, Max(Frame->mLastTumbler, 0));
  Frame->mCameraShakeKind = PICKLOCK_NoShake;

  if (USkeletalMeshComponent* Main = Actor->mMainMesh) {
    Main->SetAnimVariable(FName(TEXT("SweetSpot_fSize")), Setting.mSpotVisualSize);
    Main->SetAnimVariableInt(FName(TEXT("Lockpick_iTumblerCount")), Setting.mTumblerCount);
  }
  // A set bit means the tumbler is still locked: a mask of 5 locks tumblers 0 and 2 and leaves 1
  // open. The modulo keeps the shift below 32.
  const DWORD Mask = (DWORD)ReadLockInt(_Instance, Group, FName(NAME_mTumblerLocked));
  Frame->mPinSlots = Clamp(Frame->mLastTumbler + 1, 0, PICKLOCK_MaxPinTumblers);
  for (INT Index = 0; Index <= Frame->mLastTumbler; ++Index) {
    Frame->mTumblerLocked[Index] = (Mask >> (Index % 32)) & 1;
    // Pin heights exist for a limited number of slots, so tumblers beyond them keep a lock flag
    // but no heights.
    if (Frame->IsPinSlot(Index)) Frame->mKeyPinHeights[Index] = Frame->mDriverPinHeights[Index] = 0.f;
    if (USkeletalMeshComponent* Tumbler = Actor->GetTumblerMesh(Index)) {
      if (Lock->mTumblerSizes.IsValidIndex(Index)) Tumbler->SetAnimVariable(FName(TEXT("Tumbler_fSize")), Lock->mTumblerSizes(Index));
      Tumbler->SetAnimVariable(FName(TEXT("SweetSpot_fSize")), Setting.mSpotVisualSize);
    }
  }
  // These points are measured once and kept in the frame, as the scale for ReadPose and for the
  // height target in PickingStep.
  LockSocketLocation(Actor->mMainMesh, TEXT("Collision_Line"), Frame->mCollisionLine);
  LockSocketLocation(Actor->mMainMesh, TEXT("Collision_Line_Max"), Frame->mCollisionLineMax);
  LockSocketLocation(Actor->GetTumblerMesh(0), TEXT("Tumbler_Max_Value"), Frame->mTumblerMax);
  LockSocketLocation(Actor->GetTumblerMesh(0), TEXT("Tumbler_Locked_Value"), Frame->mTumblerLockedValue);
  WriteLockInt(_Instance, Group, FName(NAME_mHasFailed), 0);
  // Positions run from 1 while tumbler indices run from 0, so the pick under tumbler 0 stands at
  // 1.0.
  Frame->mPickPosition = (FLOAT)(Frame->mCurrentTumbler + 1);

  GSOPickLockPinStep(*Frame, TRUE, 0.f);
  PostPinLockEvent(Audio ? Audio->mEnterEvent : nullptr);
  SetPinLockRTPC(PINLOCK_PinMovementRTPC, 0.f);

  // Kept in the frame so that the end removes the same action that was added here.
  Frame->ContextualAction = GSOPicklock::PickLockTumblerAction();
  if (UGloamUIContextualActionsComponent* Actions = GSOPicklock::ContextualActions()) {
    Actions->SetActionState(Frame->ContextualAction, 0);
    Actions->AddAction(Frame->ContextualAction, 0);
  }
  if (GSOPicklock::HasDebugFlag(GSODEBUG_OpenLocks)) {
    CompleteAction(_Instance, _Stack, TRUE);
    // With the state open, OnActionEnd takes its picked branch instead of treating the node as
    // abandoned.
    Frame->mGameplayState = PINLOCK_Open;
  }
}

// -- Tick -----------------------------------------------------------------------------------------------

void UGSOBActionPicklockingNewPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                       FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  if (!Frame) return;
  UGSOConfigDataPickingLockInstance* Lock = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  const FGSOPicklockSetting* Entry = nullptr;
  // A start that failed stored no lock instance, so its tick ends here too. The state is not set
  // to open, and the end therefore does not report the lock as picked.
  if (!GetPinLockData(*Frame, Lock, Settings, Entry) || !GetHero(*Frame) || !GetController(*Frame)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  static const FGSOPicklockSetting NoSetting;
  // The order matters: picking changes the frame, the meshes are then given this tick's values,
  // and the progress is saved last.
  PickingTick(_Instance, _Stack, *Frame, Entry ? *Entry : NoSetting, *Settings, _DeltaTime);
  AnimationStep(*Frame, Entry ? *Entry : NoSetting);
  // The node may have completed, its frame staying until the executor ends it.
  SaveStep(_Instance, _Stack, *Frame);
}

// Advances the state machine first, so that a finished animation can free the input within the
// same tick. Sliding, zone detection, camera shake and picking follow, with bInput holding the
// pick still while an animation is awaited.
void UGSOBActionPicklockingNewPlayerNode::PickingTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                      FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting,
                                                      const UGSOGameplaySettingsPicklock& _Settings, FLOAT _DeltaTime) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  // Kept in the lock's data and added to, so the time carries over from one attempt at the lock to
  // the next.
  WriteLockFloat(_Instance, Group, FName(NAME_mTimeSpent), ReadLockFloat(_Instance, Group, FName(NAME_mTimeSpent)) + _DeltaTime);
  AGSOPickLockGameplayActor* Actor = GetVisualActor(_Frame);
  // Taken once, before the pin step, so that all later steps of this tick work from the same
  // measured pose.
  const FPinLockPose Pose = ReadPose(_Frame, Actor);
  GSOPickLockPinStep(_Frame, FALSE, _DeltaTime);
  UpdateTimeCompensation(Actor);

  const UGloamLockPickAudioSettings* Audio = PinLockAudio(&_Settings);
  UBOOL bInput = TRUE;
  // The stronger axis wins and the other is zeroed, so the pick either slides or lifts. A stick at
  // (0.6, 0.5) gives (0.6, 0), and a tie goes to the vertical axis.
  if (std::fabs(_Frame.StickX) > std::fabs(_Frame.StickY)) {
    _Frame.mStickCopyX = _Frame.StickX;
    _Frame.mStickCopyY = 0.f;
  } else {
    _Frame.mStickCopyX = 0.f;
    _Frame.mStickCopyY = _Frame.StickY;
  }
  // The sign of the trigger is dropped before the curve, and without a curve the plain value is
  // used.
  const FLOAT Torsion = EvaluatePinCurve(_Settings.mTorsionCurve, std::fabs(GetInputAxis(GetController(_Frame), TEXT("InteractRightTrigger"))));
  _Frame.mTrigger = Torsion;

  const INT TumblerCount = Min(_Setting.mTumblerCount, PICKLOCK_MaxTumblers);
  if (_Frame.mGameplayState == PINLOCK_TumblerSet) {
    // PickingStep raised this flag when the tumbler was set. The tumbler stays locked in the frame
    // until the animation end clears the flag.
    if (_Frame.mPicklockFlags & PICKLOCK_WaitVisualActor) {
      bInput = FALSE;
    } else {
      if (_Frame.mCurrentTumbler >= 0 && _Frame.mCurrentTumbler < PICKLOCK_MaxTumblers) _Frame.mTumblerLocked[_Frame.mCurrentTumbler] = 0;
      // With tumblers 0 and 2 already open, freeing tumbler 1 opens the lock. If one is still
      // locked, play returns to picking with the trigger release still owed.
      UBOOL bAllSet = TRUE;
      for (INT Index = 0; Index < TumblerCount; ++Index) bAllSet = bAllSet && !_Frame.mTumblerLocked[Index];
      if (bAllSet) {
        _Frame.mGameplayState = PINLOCK_Open;
        // Raised again for the opening animation, so completion waits for another animation end.
        _Frame.mPicklockFlags |= PICKLOCK_WaitVisualActor;
        PostPinLockEvent(Audio ? Audio->mOpenedEvent : nullptr);
      } else {
        _Frame.mGameplayState = PINLOCK_Picking;
      }
    }
  } else if (_Frame.mGameplayState == PINLOCK_Failed) {
    if (_Frame.mPicklockFlags & PICKLOCK_WaitVisualActor) {
      bInput = FALSE;
    } else {
      _Frame.mGameplayState = PINLOCK_Picking;
      // A failure costs one attempt and keeps the tumblers already set. The last attempt costs
      // them all: going from 1 to 0 refills the count and locks every tumbler again.
      if (--_Frame.mRemainingAttempts <= 0) {
        _Frame.mRemainingAttempts = _Setting.mAttemptCount;
        for (INT Index = 0; Index < TumblerCount; ++Index) _Frame.mTumblerLocked[Index] = 1;
        OutOfAttemptsStep(_Instance, _Settings);
      }
    }
  }

  AGloamPawn_Hero* Hero = GetHero(_Frame);
  const UBOOL bFocus = IsPinLockHeroInFocus(Hero);
  const auto* Lock = Cast<UGSOConfigDataPickingLockInstance>(_Frame.mLockInstance);
  const auto* LockData = Lock ? Cast<UGSOConfigDataPickingLock>(Lock->mTemplate) : nullptr;
  // For a lock tied to focus, leaving focus ends the node before it is open, so its progress is
  // saved as unfinished.
  if (!bFocus && LockData && LockData->mbFocusOpensLock) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  if (_Frame.mGameplayState == PINLOCK_Open) {
    if (!(_Frame.mPicklockFlags & PICKLOCK_WaitVisualActor)) {
      CompleteAction(_Instance, _Stack, TRUE);
      return;
    }
    bInput = FALSE;
  }

  // Silences the sliding sound where the pick cannot move on, such as pushing left at position 1
  // or standing at the last tumbler.
  const UBOOL bSlides =
      (_Frame.mPickPosition > 1.f || _Frame.mStickCopyX >= 0.f) && appTrunc(_Frame.mPickPosition - 1.f) < _Frame.mLastTumbler && _Frame.mClickValue <= 1.f;
  SetPinLockRTPC(PINLOCK_PickSlideRTPC, bSlides ? std::fabs(_Frame.mStickCopyX) : 0.f);

  // The pick must be lowered before it can slide, otherwise it would pass through raised pins.
  if (bInput && Pose.Height < PINLOCK_LoweredHeight) SlideStep(_Frame, _Settings, _DeltaTime);
  const UBOOL bAtTarget = std::fabs(_Frame.mPickPosition - (FLOAT)(_Frame.mCurrentTumbler + 1)) <= PinEpsilon;

  // The highlight follows the pin top in and out of the shear band.
  const FLOAT Factor = UGSOBActionPicklockingPlayerNode::GetLockToleranceFactor();
  if (_Frame.mPreviousTumbler >= 0 && Actor) FadeTumblerHighlight(Actor->GetTumblerMesh(_Frame.mPreviousTumbler), 0.f, mHighlightFadeOutTime);
  // The tolerance factor widens or narrows the band around its middle. A band from 10 to 14
  // accepts pin tops between 10 and 14 at a factor of 1, and between 9 and 15 at 1.5.
  const UBOOL bOnLine = std::fabs(_Frame.mPinTop.Z - Pose.BandMid) < std::fabs(Pose.BandTop - Pose.BandBottom) * 0.5f * Factor;
  const UBOOL bCurrentLocked = IsTumblerLocked(_Frame, _Frame.mCurrentTumbler);
  USkeletalMeshComponent* Current = Actor ? Actor->GetTumblerMesh(_Frame.mCurrentTumbler) : nullptr;
  // The flag still holds last tick's answer here, so the highlight and sound start on entering the
  // band and stop on leaving it, without repeating in between.
  if (!(_Frame.mTargetZoneFlags & PICKZONE_OnZone) && bOnLine && bCurrentLocked) {
    FadeTumblerHighlight(Current, 1.f, mHighlightFadeInTime);
    PostPinLockEvent(Audio ? Audio->mShearLineEvent : nullptr);
  } else if ((_Frame.mTargetZoneFlags & PICKZONE_OnZone) && !bOnLine) {
    FadeTumblerHighlight(Current, 0.f, mHighlightFadeOutTime);
    StopPinLockEventOnHero(Audio ? Audio->mShearLineEvent : nullptr);
  }
  // Last tick's state has to be saved before the next statement overwrites the flag it comes from.
  const DWORD WasOn = (_Frame.mTargetZoneFlags & PICKZONE_OnZone) ? DWORD(PICKZONE_WasOnZone) : 0u;
  _Frame.mTargetZoneFlags = (_Frame.mTargetZoneFlags & ~DWORD(PICKZONE_OnZone | PICKZONE_WasOnZone)) | WasOn | (bOnLine ? DWORD(PICKZONE_OnZone) : 0u);

  INT Kind = _Frame.mCameraShakeKind;
  FLOAT Amplitude = 0.f;
  // Setting a tumbler outranks forcing, and forcing outranks merely resting in the band. With none
  // of them the previous kind is kept at an amplitude of 0.
  if (_Frame.mSetProgress > 0.f) {
    Kind = GSOPicklock::SpotShakeKind;
    Amplitude = _Settings.mOnSpotShake;
  } else if (_Frame.mFailProgress > 0.f) {
    Kind = GSOPicklock::ForceShakeKind;
    // Grows with the failure: a minimum of 0.2 and a maximum of 1.0 give 0.6 at half progress.
    Amplitude = _Settings.mForceShakeMin + (_Settings.mForceShakeMax - _Settings.mForceShakeMin) * _Frame.mFailProgress;
  } else if ((_Frame.mTargetZoneFlags & PICKZONE_OnZone) && bCurrentLocked) {
    Kind = GSOPicklock::SpotShakeKind;
    Amplitude = _Settings.mNearSpotShake;
  }
  GSOPicklock::ApplyLockShake(_Frame, Kind, Amplitude);

  if (bInput && _Frame.mGameplayState == PINLOCK_Picking) {
    PickingStep(_Frame, _Setting, _Settings, Pose, bAtTarget, bFocus, Factor, _DeltaTime);
  }
  // PickingStep demands a release after a tumbler is set or a pick fails. Letting the trigger go
  // is what lifts that, so holding it down cannot run straight on into the next tumbler.
  if (std::fabs(Torsion) < 1e-8f && bInput) _Frame.mTargetZoneFlags &= ~PICKZONE_MustRelease;
}

// Picks the next locked tumbler in the stick's direction and moves the pick toward the current
// one. The movement goes on with a centred stick, so the pick does not stop between tumblers.
void UGSOBActionPicklockingNewPlayerNode::SlideStep(FPicklockFrame& _Frame, const UGSOGameplaySettingsPicklock& _Settings, FLOAT _DeltaTime) const {
  const INT Direction = (INT)PinLockSign(_Frame.mStickCopyX);
  if (Direction != 0) {
    // Finds the tumbler the search starts behind. At position 2.5 a push right starts at index 1
    // and looks from 2 on, while a push left starts at 2 and looks from 1 down. At exactly 2 both
    // start at index 1, the tumbler above the pick.
    const INT Start = appTrunc(_Frame.mPickPosition - (Direction > 0 ? 1.f : PinEpsilon));
    INT Candidate = INDEX_NONE;
    FLOAT Nearest = 0.f;
    for (INT Index = Start; Index >= 0 && Index <= _Frame.mLastTumbler; Index += Direction) {
      // Tumblers already open are passed over, so the pick travels directly to the next one that
      // still needs work.
      if (Index == Start || !IsTumblerLocked(_Frame, Index)) continue;
      const FLOAT Distance = std::fabs((FLOAT)(Index + 1) - _Frame.mPickPosition);
      if (Candidate == INDEX_NONE || Distance < Nearest) {
        Candidate = Index;
        Nearest = Distance;
      }
    }
    if (Candidate != INDEX_NONE && Candidate != _Frame.mCurrentTumbler) {
      // Remembered so that PickingTick can fade out the highlight of the tumbler just left.
      _Frame.mPreviousTumbler = _Frame.mCurrentTumbler;
      _Frame.mCurrentTumbler = Candidate;
      const UGloamLockPickAudioSettings* Audio = PinLockAudio(&_Settings);
      PostPinLockEvent(Audio ? Audio->mTumblerChangeEvent : nullptr);
      SetPinLockRTPC(PINLOCK_PinMovementRTPC, 0.f);
    }
  }
  const FLOAT Target = (FLOAT)(_Frame.mCurrentTumbler + 1);
  const FLOAT Step = _Settings.mPickSlideSpeed * _DeltaTime;
  const FLOAT Gap = Target - _Frame.mPickPosition;
  // Lands exactly on the target when the step would reach it. At 1.9 with a step of 0.2 the pick
  // stops at 2 and not at 2.1, which would make it swing around the target and miss the at-target
  // test.
  _Frame.mPickPosition = std::fabs(Gap) <= Step ? Target : _Frame.mPickPosition + PinLockSign(Gap) * Step;
}

// First turns torsion into set or failure progress, depending on the zone, and then moves the
// pick's height toward the stick's target. It runs in the picking state only, and leaves it by
// switching the state and waiting for the animation.
void UGSOBActionPicklockingNewPlayerNode::PickingStep(FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting,
                                                      const UGSOGameplaySettingsPicklock& _Settings, const FPinLockPose& _Pose, UBOOL _bAtTarget,
                                                      UBOOL _bFocus, FLOAT _ToleranceFactor, FLOAT _DeltaTime) const {
  const FLOAT Torsion = _Frame.mTrigger;
  const FLOAT Mid = _Pose.BandMid;
  const UGloamLockPickAudioSettings* Audio = PinLockAudio(&_Settings);
  // Easing off the trigger, sliding away or still owing a release drops all progress; nothing
  // partial is kept.
  if ((_Frame.mTargetZoneFlags & PICKZONE_MustRelease) || !_bAtTarget || Torsion <= PinEpsilon) {
    _Frame.mSetProgress = _Frame.mFailProgress = _Frame.mJitterTarget = _Frame.mJitter = 0.f;
  } else {
    // The jitter runs toward a random target, faster with more torsion, and draws a new one on
    // arrival. After a reset both values are 0, which counts as arrived, so a target is drawn in
    // the first tick.
    const FLOAT Toward = PinLockSign(_Frame.mJitterTarget - _Frame.mJitter);
    _Frame.mJitter += (Toward > 0.f ? _Setting.mJitterUpRate : _Setting.mJitterDownRate) * Torsion * Toward * _DeltaTime;
    if ((Toward >= 0.f && _Frame.mJitter >= _Frame.mJitterTarget) || (Toward <= 0.f && _Frame.mJitter <= _Frame.mJitterTarget)) {
      _Frame.mJitter = _Frame.mJitterTarget;
      _Frame.mJitterTarget = PinRandRange(_Setting.mJitterMin, _Setting.mJitterMax) * PinLockSign(PinRandRange(-1.f, 1.f));
    }
    if (_Frame.mTargetZoneFlags & PICKZONE_OnZone) {
      _Frame.mFailProgress = 0.f;
      const FLOAT Hold = _Setting.mHoldTime * _ToleranceFactor;
      // With a rate of 1, a torsion of 0.5 and a scaled hold time of 0.5 s, progress grows by 1
      // per second. A light squeeze therefore takes longer.
      const FLOAT Rate = _bFocus ? _Setting.mFocusSetRate : _Setting.mSetRate;
      // No hold time sets the tumbler at once.
      _Frame.mSetProgress = Hold > 0.f ? _Frame.mSetProgress + Rate * Torsion * _DeltaTime / Hold : 1.f;
      if (_Frame.mSetProgress >= 1.f) {
        _Frame.mSetProgress = 1.f;
        // The state change alone does not open the tumbler; PickingTick clears its lock after the
        // animation has ended.
        _Frame.mTargetZoneFlags |= PICKZONE_MustRelease;
        _Frame.mGameplayState = PINLOCK_TumblerSet;
        _Frame.mPicklockFlags |= PICKLOCK_WaitVisualActor;
        PostPinLockEvent(Audio ? Audio->mTumblerSetEvent : nullptr);
      }
    } else {
      // Slipping out of the band loses the whole set progress. Failure grows with time alone, not
      // with torsion: a rate of 0.5 fails after two seconds.
      _Frame.mSetProgress = 0.f;
      _Frame.mFailProgress += (_bFocus ? _Setting.mFocusFailRate : _Setting.mFailRate) * _DeltaTime;
      if (_Frame.mFailProgress >= 1.f) {
        _Frame.mFailProgress = 1.f;
        _Frame.mTargetZoneFlags |= PICKZONE_MustRelease;
        _Frame.mGameplayState = PINLOCK_Failed;
        _Frame.mPicklockFlags |= PICKLOCK_WaitVisualActor;
      }
      // The jitter is still 0 in the first tick after a reset, so forcing that begins outside the
      // band posts its sound there and not again on each tick.
      if (_Frame.mJitter == 0.f) PostPinLockEvent(Audio ? Audio->mForcingEvent : nullptr);
    }
  }

  // Full stick lifts the key pin's top to the tumbler's highest point.
  const FLOAT Range = _Frame.mCollisionLineMax.Z - _Frame.mCollisionLine.Z;
  // The stick lifts nothing while the pick is between tumblers, so the target falls back to the
  // line.
  const FLOAT Raise = _bAtTarget ? EvaluatePinCurve(_Settings.mRaiseCurve, _Frame.mStickCopyY) : 0.f;
  const FLOAT PinLength = _Frame.mPinTop.Z - _Frame.mContactPoint.Z;
  // Expressed in the same scale as the measured height. With the line at 0, its maximum at 40, the
  // tumbler's top at 30 and a pin length of 10, full raise gives 0.5 before jitter.
  FLOAT Target = Range != 0.f ? ((_Frame.mTumblerMax.Z - PinLength) - _Frame.mCollisionLine.Z) / Range * Raise + _Frame.mJitter : _Frame.mJitter;
  if (_bFocus && Range != 0.f) {
    // Focus pulls the target toward the height that puts the pin's top in the band's middle, the
    // more the nearer it is.
    const FLOAT Band = (_Pose.BandTop - _Pose.BandBottom) * _Setting.mFocusAssistBand * 0.5f;
    const FLOAT Contact = _Frame.mCollisionLine.Z + Range * Target;
    const FLOAT Deviation = Contact - (Mid - PinLength);
    // 1 at the middle of the band, 0 at the edge of the assisted range and negative outside it,
    // where the target is left alone.
    const FLOAT Closeness = Band != 0.f ? 1.f - std::fabs(Deviation) / std::fabs(Band) : 0.f;
    if (Closeness > 0.f) {
      const FLOAT Assist = EvaluatePinCurve(_Settings.mFocusAssistCurve, Closeness);
      const FLOAT Edge = PinLockSign(Deviation) * Band + Mid;
      // Take a middle of 20, a range of 4 and an unassisted pin top of 21, so a closeness of 0.75.
      // A curve value of 0.75 leaves the top at 21, while 0.9 pulls it to 20.4. The pull therefore
      // comes from how far the curve lies above a straight line.
      const FLOAT Z = (Mid - Edge) * Assist + Edge;
      Target = (Z - PinLength - _Frame.mCollisionLine.Z) / Range;
    }
  }
  FLOAT Height = _Pose.Height;
  // The height approaches the target at a limited speed, and Min and Max stop it from
  // overshooting. The raising speed blends from the bottom to the top value by where the pin's top
  // stands; lowering has one speed.
  if (Target > Height) {
    const FLOAT TopRange = _Frame.mTumblerMax.Z - _Frame.mCollisionLine.Z;
    const FLOAT Q = TopRange != 0.f ? (_Frame.mPinTop.Z - _Frame.mCollisionLine.Z) / TopRange : 0.f;
    Height = Min(Target, Height + (_Settings.mRaiseSpeedBottom + (_Settings.mRaiseSpeedTop - _Settings.mRaiseSpeedBottom) * Q) * _DeltaTime);
  } else {
    Height = Max(Target, Height - _Settings.mLowerSpeed * _DeltaTime);
  }
  // The height is not stored in the frame. The mesh gets it as an animation variable, and the next
  // tick starts from what ReadPose measures on the bone.
  if (AGSOPickLockGameplayActor* Actor = GetVisualActor(_Frame); Actor && Actor->mMainMesh)
    Actor->mMainMesh->SetAnimVariable(FName(TEXT("Lockpick_fPosition")), Height);
}

// Gives the actor the inverse of the world's dilation, so the lock keeps its pace while the world
// slows down: 0.25 for the world gives 4 for the actor.
void UGSOBActionPicklockingNewPlayerNode::UpdateTimeCompensation(AGSOPickLockGameplayActor* _Actor) const {
  UTimeDilationManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->TimeDilationManager : nullptr;
  const AWorldInfo* Info = _Actor ? _Actor->GetWorldInfo() : nullptr;
  if (!Manager || !Info) return;
  // A stopped or reversed world has no speed to make up for.
  const FLOAT Dilation = const_cast<AWorldInfo*>(Info)->GetCustomTimeDilation();
  if (Dilation > 0.f) Manager->SetCustomTimeDilation(_Actor, 1.f / Dilation, PinLockDilationName());
}

// Called after PickingTick has refilled the attempts and locked the tumblers again; it changes no
// state and only makes the failure heard.
void UGSOBActionPicklockingNewPlayerNode::OutOfAttemptsStep(UGSOBehaviorTreeInstance* _Instance, const UGSOGameplaySettingsPicklock& _Settings) const {
  const UGloamLockPickAudioSettings* Audio = PinLockAudio(&_Settings);
  PostPinLockEvent(Audio ? Audio->mOutOfAttemptsEvent : nullptr);
  // Without an event asset there is nothing for the AI to hear.
  if (mOutOfAttemptsAIEvent) RaiseAudioCue(mOutOfAttemptsAIEvent, _Instance ? _Instance->GetOwnerActor() : nullptr);
}

// Copies the frame to the meshes and changes nothing in it, so the animations follow the state
// that PickingTick left behind.
void UGSOBActionPicklockingNewPlayerNode::AnimationStep(const FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting) const {
  const AGSOPickLockGameplayActor* Actor = GetVisualActor(_Frame);
  if (!Actor) return;
  Actor->SetMeshesAnimVariableInt(FName(TEXT("Lockpick_iGameplayState")), _Frame.mGameplayState, TRUE, TRUE);
  Actor->SetMeshesAnimVariable(FName(TEXT("Lockpick_fTorsion")), _Frame.mSetProgress, TRUE, TRUE);
  Actor->SetMeshesAnimVariable(FName(TEXT("Lockpick_fTorsionFail")), _Frame.mFailProgress, TRUE, TRUE);
  Actor->SetMeshesAnimVariable(FName(TEXT("Lockpick_fCurrentTumbler")), _Frame.mPickPosition, TRUE, FALSE);
  Actor->SetMeshesAnimVariable(FName(TEXT("Focus_bEnabled")), IsPinLockHeroInFocus(GetHero(_Frame)) ? 1.f : 0.f, TRUE, FALSE);
  // Despite its name the variable receives the attempts used up: 5 allowed and 3 remaining sends
  // 2.
  Actor->SetMeshesAnimVariable(FName(TEXT("Lockpick_fRemainingAttempts")), (FLOAT)(_Setting.mAttemptCount - _Frame.mRemainingAttempts), FALSE,
                               TRUE);
}

void UGSOBActionPicklockingNewPlayerNode::SaveStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                   const FPicklockFrame& _Frame) {
  // The count is one more than the last index. The tick and the end both save through here, so the
  // stored progress keeps the same shape.
  GSOPicklock::SaveLockProgress(_Instance, GetActionGroup(_Instance, _Stack, nullptr), _Frame, _Frame.mLastTumbler + 1);
}

// -- Animation ends -----------------------------------------------------------------------------------

void UGSOBActionPicklockingNewPlayerNode::OnPicklockVisualActorAnimEnd(FName /*_EventName*/, UAnimNotify_AnimationEvent* _Notify,
                                                                       UObject* /*_Instance*/, UObject* _Stack) {
  // Whichever animation ended: the node waits for one at a time.
  if (!Cast<UAnimNotify_OnAnimEndEvent>(_Notify)) return;
  // Set, failed and open all wait on this one flag, and clearing it lets the next tick leave the
  // state. A payload without a picklock frame is ignored.
  if (FPicklockFrame* Frame = FindPicklockFrame(Cast<UGSOBehaviorExecutionStack>(_Stack))) Frame->mPicklockFlags &= ~PICKLOCK_WaitVisualActor;
}

// -- End --------------------------------------------------------------------------------------------------

void UGSOBActionPicklockingNewPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionEnd(_Instance, _Stack);
  FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  // A start that failed took nothing over: its end has nothing to undo and must not overwrite the
  // lock's progress (an empty save would open it for the older node).
  if (!Frame || !Frame->mLockInstance || !Frame->mVisualActor) return;
  UGSOConfigDataPickingLockInstance* Lock = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  const FGSOPicklockSetting* Entry = nullptr;
  // The result is not needed: a lock whose settings have gone leaves Settings null, which means no
  // exit sound while the rest of the cleanup still runs.
  GetPinLockData(*Frame, Lock, Settings, Entry);
  const UGloamLockPickAudioSettings* Audio = PinLockAudio(Settings);
  PostPinLockEvent(Audio ? Audio->mExitEvent : nullptr);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const UBOOL bOpen = Frame->mGameplayState == PINLOCK_Open;
  if (bOpen) {
    AGloamPawn_Hero* Hero = GetHero(*Frame);
    // Falls back on the global hero pawn, so a picked lock is reported even if the frame no longer
    // has its hero.
    GSOPicklock::OnLockPicked(_Instance, Group, Hero ? Hero : GetHeroPawn());
  } else {
    GSOPickLockPinStep(*Frame, FALSE, PinSettleSeconds);
  }
  if (UGloamUIContextualActionsComponent* Actions = GSOPicklock::ContextualActions()) Actions->RemoveAction(Frame->ContextualAction, bOpen ? 1 : 0);
  // Follows the pin settling above, so the saved frame includes it.
  SaveStep(_Instance, _Stack, *Frame);
  auto* Actor = Cast<AGSOPickLockGameplayActor>(Frame->mVisualActor);
  if (Actor && !Actor->IsPendingKill()) {
    // The actor can outlive the node, so its altered time, its listener with this stack as payload
    // and its ticking are all taken back here.
    if (UTimeDilationManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->TimeDilationManager : nullptr)
      Manager->ResetCustomTimeDilation(Actor, PinLockDilationName());
    Actor->RemoveAnimListener(Cast<UGloamSmartObjectAnimListener>(Frame->mVisualActorListener));
    Actor->SetTickIsDisabled(TRUE);
  }
  // A second end finds no actor and returns at the guard above, so nothing is reported or saved
  // twice.
  Frame->mVisualActor = nullptr;
}
