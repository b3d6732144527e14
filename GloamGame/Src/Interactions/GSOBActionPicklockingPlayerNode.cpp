/*
 * Runs the player's side of picking a lock as a behavior tree node. Starting copies the lock's
 * tumbler angles, tolerances and saved progress into a per-execution frame, which the later steps
 * read and change. Each tick turns stick and trigger into a pick angle, advances or fails the
 * current tumbler, then drives shake, sound, animation and saving from the result. Flags in the
 * frame order the phases: Active begins picking once the rest state is seen, Ready drops while a
 * fail or set animation plays, and Open leads to completion. The animation-end callback raises
 * Ready again, so the tick and that callback must agree on the state names. Ending the node
 * removes the shake, sound and HUD and reports a picked lock.
 */
#include "GSOBActionPicklockingPlayerNode.h"

#include "3C/Gloam3CComponentManager.h"
#include "AnimNotifyEvents.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOGameplaySettings.h"
#include "GSOPicklockProgress.h"
#include "GloamDifficultyManager.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamShakeSystem.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamUILockpick.h"
#include "GloamUINotifierSystem.h"
#include "GloamUpgradeManager.h"
#include "PCKeyboardMouseInput.h"
#include "UnCanvas.h"
#include "UnClassBuilder.h"
#include "UnHUDCanvas.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

// The four state names also mark phases: the tick steps compare the interactant's current state
// with them, and OnInteractantAnimEnd matches them against the animation that ended. If two states
// shared a name, the first matching branch would answer for both.
IMPLEMENT_CLASS(UGSOBActionPicklockingPlayerNode) {
  PROPERTY(mRestAnimState, CPF_Edit);
  PROPERTY(mProbeAnimState, CPF_Edit);
  PROPERTY(mFailAnimState, CPF_Edit);
  PROPERTY(mTumblerSetAnimState, CPF_Edit);
}

IMPLEMENT_CLASS(UGSOPicklockDebugDrawComponent) { PROPERTY(mText, CPF_Transient); }

void RegisterSmartObjectPicklockingNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionPicklockingPlayerNode>();
  P.Class<UGSOPicklockDebugDrawComponent>();
}

// Draws the lines and text gathered since the last draw, then empties both. DrawAngleDisplay has
// to refill them on each tick, so the display disappears by itself once that stops.
void UGSOPicklockDebugDrawComponent::DrawDebug(UCanvas* _Canvas) {
  Super::DrawDebug(_Canvas);
  if (_Canvas && _Canvas->Canvas) {
    const FVector2D Centre(_Canvas->ClipX * 0.5f, _Canvas->ClipY * 0.5f);
    const FLOAT Radius = 0.1f * (FLOAT)_Canvas->SizeX;
    for (const FLine& Line : mLines) {
      // Subtracting the cosine and sine undoes the half turn InputStep adds to its angles. An
      // angle of pi has cosine -1, so its line points right, matching a stick pushed right.
      const FVector2D End(Centre.X - Radius * Line.Length * std::cos(Line.Angle), Centre.Y - Radius * Line.Length * std::sin(Line.Angle));
      DrawLine2D(_Canvas->Canvas, Centre, End, FLinearColor(Line.Color));
    }
    _Canvas->SetDrawColor(255, 255, 255);
    _Canvas->SetPos(Centre.X - Radius, Centre.Y + Radius);
    _Canvas->DrawText(mText);
  }
  mLines.Empty();
  mText.Empty();
}

namespace {

constexpr FLOAT Pi = 3.14159265f;
constexpr FLOAT TwoPi = 2.f * Pi;
constexpr FLOAT RadiansToDegrees = 180.f / Pi;
// The stick counts as deflected from this far out on either axis.
constexpr FLOAT StickDeadZone = 0.0001f;
// A pick direction this close to the middle on both axes is at rest.
constexpr FLOAT CentredDirection = 0.2f;
// The HUD widgets' show and hide reason of the interactions.
constexpr INT InteractionHUDReason = 2;

using GSOPicklock::ForceShakeKind;
using GSOPicklock::HasDebugFlag;
using GSOPicklock::HeroShakes;
using GSOPicklock::LockComponent;
using GSOPicklock::LockObject;
using GSOPicklock::PickLockTumblerAction;
using GSOPicklock::ReadLockFloat;
using GSOPicklock::ReadLockInt;
using GSOPicklock::SpotShakeKind;
using GSOPicklock::WriteLockFloat;

// -- The HUD ----------------------------------------------------------------------------------------

UGloamUILockpick* LockpickHUD() { return GetHUDComponent<UGloamUILockpick>(GLOAMUI_Lockpick); }

// -- The hero ---------------------------------------------------------------------------------------

void SetHeroAnimVariable(const FPicklockFrame& _Frame, const TCHAR* _Name, FLOAT _Value) {
  AGloamPawn_Hero* Hero = UGSOBActionComplexInteractionNodeBase::GetHero(_Frame);
  if (Hero && Hero->Mesh) Hero->Mesh->SetAnimVariable(FName(_Name), _Value);
}

void SetCursorMode(INT _Mode) {
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->SetCursorMode(_Mode);
}

FLOAT ReadTrigger(const FPicklockFrame& _Frame) {
  return UGSOBActionComplexInteractionNodeBase::GetInputAxis(UGSOBActionComplexInteractionNodeBase::GetController(_Frame),
                                                             TEXT("InteractRightTrigger"));
}

// A missing hero, upgrade manager or upgrade list reads as the upgrade not being owned.
UBOOL OwnsFocusLockPick(const AGloamPawn_Hero* _Hero) {
  const auto* Focus = _Hero ? Cast<UGloamFocusUpgradeManager>(_Hero->mUpgradeManagers[HEROUPGRADES_Second]) : nullptr;
  return Focus && Focus->mUpgrades && Focus->IsUpgradeOwned(Focus->mUpgrades->mLockpickFocusUpgrade);
}

// The result multiplies the tumbler tolerances, so 1 stands for no upgrade when there is no hero
// or gear manager.
FLOAT TargetZoneUpgradeValue(const AGloamPawn_Hero* _Hero) {
  const auto* Gear = _Hero ? Cast<UGloamGearUpgradeManager>(_Hero->mUpgradeManagers[HEROUPGRADES_First]) : nullptr;
  return Gear ? Gear->GetOwnedUpgradeValue(Gear->GetList(&UGloamUpgrades::mLockPickTargetZoneUpgrades)) : 1.f;
}

// Radians between two angles, the short way round (0 to pi).
FLOAT AngularDistance(FLOAT _A, FLOAT _B) {
  // The remainder drops whole turns before the short way is chosen. For 0.1 and 6.2 the difference
  // is 6.1, more than pi, so the result is about 0.18.
  FLOAT D = std::fmod(std::fabs(_A - _B), TwoPi);
  return D > Pi ? TwoPi - D : D;
}

}  // namespace

// -- Queries ------------------------------------------------------------------------------------------

FPicklockFrame* UGSOBActionPicklockingPlayerNode::FindPicklockFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_Picklock ? static_cast<FPicklockFrame*>(Frame) : nullptr;
}

// Gives degrees between a target in degrees and a pick angle in radians, the short way round. A
// target of 350 and a pick at 10 differ by 340, which wraps to 20. One wrap is enough while the
// target lies between 0 and 360, since the pick angle runs from 0 to two pi.
FLOAT UGSOBActionPicklockingPlayerNode::GetTargetDistance(FLOAT _TargetDegrees, FLOAT _AngleRadians) {
  FLOAT D = std::fabs(_TargetDegrees - _AngleRadians * RadiansToDegrees);
  if (D > 180.f) D = std::fabs(D - 360.f);
  return D;
}

// The comparison is strict, so a tolerance of zero matches nothing. With a target of 90, a
// tolerance of 15 and a factor of 0.5, the pick must be less than 7.5 degrees away.
UBOOL UGSOBActionPicklockingPlayerNode::IsOnTargetZone(const FPicklockFrame& _Frame, FLOAT _ToleranceFactor) {
  if (!_Frame.IsPickingTumbler()) return FALSE;
  const INT Tumbler = _Frame.mCurrentTumbler;
  return GetTargetDistance(_Frame.mTargetAngles[Tumbler], _Frame.mCurrentAngle) < _Frame.mTolerances[Tumbler] * _ToleranceFactor;
}

// Widens or narrows both the target zone and the shake band around it. Without running difficulty
// settings the factor is 1, which leaves the tolerances as they are.
FLOAT UGSOBActionPicklockingPlayerNode::GetLockToleranceFactor() {
  const UGloamDifficultySettingsGP* GP = GetRunningDifficultyGPSettings();
  return GP ? GP->LockpickToleranceScale : 1.f;
}

UBOOL UGSOBActionPicklockingPlayerNode::IsInProgress(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack) const {
  const FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  return Frame && !(Frame->mPicklockFlags & PICKLOCK_Open);
}

// Success means that the whole chain from lock instance to template to settings is there. On
// failure the settings come back null, while the instance may still be set, so callers should go
// by the return value.
UBOOL UGSOBActionPicklockingPlayerNode::GetLockData(const FPicklockFrame& _Frame, UGSOConfigDataPickingLockInstance*& _OutInstance,
                                                     UGSOGameplaySettingsPicklock*& _OutSettings) {
  _OutInstance = Cast<UGSOConfigDataPickingLockInstance>(_Frame.mLockInstance);
  const auto* Lock = _OutInstance ? Cast<UGSOConfigDataPickingLock>(_OutInstance->mTemplate) : nullptr;
  _OutSettings = Lock ? Lock->mGPSettings : nullptr;
  return _OutSettings != nullptr;
}

// A value that is not of the name type yields a default name instead of being cast.
FName UGSOBActionPicklockingPlayerNode::GetInteractantAnimState(const FPicklockFrame& _Frame) {
  const FGSOPropertyValue* Value = _Frame.InteractantAnimState.GetValue();
  return Value->GetType() == GSOPROP_Name ? static_cast<const FGSOPropertyName*>(Value)->Value : FName();
}

// -- Start ----------------------------------------------------------------------------------------------

void UGSOBActionPicklockingPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  if (!Frame) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = LockComponent(_Instance);
  Frame->mLockInstance =
      Component ? Cast<UGSOConfigDataPickingLockInstance>(Component->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), Group, TRUE))
                : nullptr;
  UGSOConfigDataPickingLockInstance* Lock = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  if (!GetLockData(*Frame, Lock, Settings)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  FGSOPicklockSetting Setting;
  Lock->GetSetting(Setting);

  Frame->mPickDirectionX = Frame->mPickDirectionY = 0.f;
  Frame->mCurrentTumbler = 0;
  Frame->mHoldTime = Frame->mForcingTime = Frame->mAngularSpeed = Frame->mCurrentAngle = 0.f;
  Frame->mFailProgress = Frame->mSetProgress = 0.f;
  // Ready is set but Active is not, so OnActionTick skips input until AnimationStep has seen the
  // rest state. Flags other than these three keep their value.
  Frame->mPicklockFlags = (Frame->mPicklockFlags & ~(PICKLOCK_Active | PICKLOCK_Open)) | PICKLOCK_Ready;
  Frame->mTargetZoneFlags = 0;
  Frame->mRemainingAttempts = ReadLockInt(_Instance, Group, FName(NAME_mRemainingAttempts));
  Frame->mCameraShakeKind = PICKLOCK_NoShake;

  // The lists hold what every one of the instance's lists has: a tumbler index is never used past
  // the shortest of them, nor past the last tumbler.
  const INT Slots = Min(Min(Min(Lock->mTargetAngles.Num(), Lock->mTargetValuesB.Num()), Min(Lock->mTargetValuesA.Num(), Lock->mTargetValuesC.Num())),
                        PICKLOCK_MaxTumblers);
  Frame->mTumblerSlots = Slots;
  // Clamping to the slots keeps later indexing inside the frame's arrays. With an empty list the
  // last tumbler becomes -1, and the loops that run up to it do nothing.
  Frame->mLastTumbler = Min(Lock->mLastTumblerIndex, Slots - 1);
  const FLOAT Upgrade = TargetZoneUpgradeValue(GetHero(*Frame));
  for (INT Index = 0; Index < Slots; ++Index) {
    Frame->mTargetAngles[Index] = Lock->mTargetAngles(Index);
    Frame->mForcingTimes[Index] = Lock->mTargetValuesB(Index);
    // The zone's half-width in degrees is the product of three factors. A lock value of 10 with a
    // scale of 1 and an upgrade of 1.5 gives 15. The shake tolerance multiplies that again, so a
    // value of 2 makes it 30, and the upgrade widens both.
    Frame->mTolerances[Index] = Setting.mToleranceScale * Upgrade * Lock->mTargetValuesA(Index);
    Frame->mShakeTolerances[Index] = Lock->mTargetValuesC(Index) * Frame->mTolerances[Index];
  }

  const DWORD Mask = (DWORD)ReadLockInt(_Instance, Group, FName(NAME_mTumblerLocked));
  // The tumbler count is the starting guess and stays if no locked tumbler is found. The loop then
  // lowers it to the first locked one.
  Frame->mCurrentTumbler = Setting.mTumblerCount;
  for (INT Index = 0; Index <= Frame->mLastTumbler; ++Index) {
    // One bit per tumbler, set while it is locked. A mask of 6 means tumbler 0 is already set and
    // 1 and 2 are locked, so picking starts at 1 and the HUD marks pin 0 as completed.
    Frame->mTumblerLocked[Index] = (Mask >> (Index % 32)) & 1;
    if (Frame->mTumblerLocked[Index] && Index < Frame->mCurrentTumbler) Frame->mCurrentTumbler = Index;
  }

  PlayInteractantAnimState(_Instance, _Stack, mRestAnimState);

  if (GetUIComponentManager()) {
    Frame->ContextualAction = PickLockTumblerAction();
    if (auto* Actions = GetHUDComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions)) {
      Actions->SetActionState(Frame->ContextualAction, 0);
      Actions->AddAction(Frame->ContextualAction, 0);
    }
    if (UGloamUILockpick* HUD = LockpickHUD()) {
      HUD->SetTumblers(0, Setting.mTumblerCount);
      HUD->SelectTumbler(Frame->mCurrentTumbler);
      for (INT Index = 0; Index <= Frame->mLastTumbler; ++Index) {
        if (!Frame->mTumblerLocked[Index]) HUD->MarkPinCompleted(Index);
      }
    }
    GetUIComponentManager()->ShowComponent(GLOAMUI_Lockpick, InteractionHUDReason);
    if (auto* Notifier = GetHUDComponent<UGloamUINotifierSystem>(GLOAMUI_Notifier)) Notifier->SkipSpecialLootNotification();
  }

  if (HasDebugFlag(GSODEBUG_OpenLocks)) {
    Frame->mPicklockFlags |= PICKLOCK_Open;
    // Past the last tumbler, whatever the lock's count, so that the end finds it open.
    Frame->mCurrentTumbler = Frame->mLastTumbler + 1;
  }
  SetCursorMode(PCCURSOR_VirtualStick);
}

// -- Tick -----------------------------------------------------------------------------------------------

void UGSOBActionPicklockingPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  if (!Frame) return;
  UGSOConfigDataPickingLockInstance* Lock = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  if (!GetLockData(*Frame, Lock, Settings)) return;
  if (!GetHero(*Frame) || !GetController(*Frame)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // The entry by reference: a copy would allocate its lists every tick. None matching reads as an
  // empty entry.
  static const FGSOPicklockSetting NoSetting;
  const FGSOPicklockSetting* Entry = Settings->GetSetting(Lock->mSettingId);
  const FGSOPicklockSetting& Setting = Entry ? *Entry : NoSetting;
  if ((Frame->mPicklockFlags & PICKLOCK_Active) && !(Frame->mPicklockFlags & PICKLOCK_Open)) {
    // The order matters: ProgressStep reads the zone flag and trigger that InputStep has just
    // written, and FeedbackStep reads the angular speed along with the tumbler and flags that
    // ProgressStep may have changed.
    InputStep(_Instance, _Stack, *Frame, Setting, _DeltaTime);
    ProgressStep(_Instance, _Stack, *Frame, Setting, _DeltaTime);
    FeedbackStep(*Frame, Setting, *Settings);
  }
  TargetZoneSoundStep(_Instance, *Frame);
  // This has to stay outside the check above. It is the step that raises Active in the first place
  // and that completes the action once Open is set; under that check, picking could not begin.
  AnimationStep(_Instance, _Stack, *Frame);
  // The node may have completed, its frame staying until the executor ends it.
  SaveStep(_Instance, _Stack, *Frame);
}

// Turns the stick into a smoothed, speed-limited pick angle and decides whether it lies on the
// target zone. It also moves the interactant between the rest and probe states, leaving fail and
// set animations to play out.
void UGSOBActionPicklockingPlayerNode::InputStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FPicklockFrame& _Frame,
                                                 const FGSOPicklockSetting& _Setting, FLOAT _DeltaTime) {
  _Frame.mStickCopyX = _Frame.StickX;
  _Frame.mStickCopyY = _Frame.StickY;
  const UBOOL bWasDeflected = (_Frame.mPicklockFlags & PICKLOCK_StickDeflected) != 0;
  const UBOOL bDeflected = std::fabs(_Frame.mStickCopyX) >= StickDeadZone || std::fabs(_Frame.mStickCopyY) >= StickDeadZone;
  if (bDeflected)
    _Frame.mPicklockFlags |= PICKLOCK_StickDeflected;
  else
    _Frame.mPicklockFlags &= ~PICKLOCK_StickDeflected;
  _Frame.mTrigger = ReadTrigger(_Frame);

  const FName State = GetInteractantAnimState(_Frame);
  // These are the states a deflected stick must not interrupt. Rest counts among them only until
  // Ready is raised; after that, moving the stick starts the probe state.
  const UBOOL bIdleLike = (State == mRestAnimState && !(_Frame.mPicklockFlags & PICKLOCK_Ready)) || State == mFailAnimState ||
                          State == mTumblerSetAnimState;
  if (bDeflected && !bIdleLike) {
    if (State != mProbeAnimState) PlayInteractantAnimState(_Instance, _Stack, mProbeAnimState);
  } else if (State != mRestAnimState && State != mFailAnimState && State != mTumblerSetAnimState) {
    PlayInteractantAnimState(_Instance, _Stack, mRestAnimState);
  }

  // Last tick's zone flag is kept before this tick changes it. TargetZoneSoundStep compares the
  // two to start or stop the sound on the change alone.
  if (_Frame.mTargetZoneFlags & PICKZONE_OnZone)
    _Frame.mTargetZoneFlags |= PICKZONE_WasOnZone;
  else
    _Frame.mTargetZoneFlags &= ~PICKZONE_WasOnZone;

  // After a tumbler is set the trigger must be let go, and during a fail or set animation the pick
  // is not ready. Either way the angle and speed are zeroed and the zone is left, so ProgressStep
  // cannot count hold time. The smoothed direction keeps its value for when input resumes.
  if ((_Frame.mTargetZoneFlags & PICKZONE_MustRelease) || !(_Frame.mPicklockFlags & PICKLOCK_Ready)) {
    _Frame.mAngularSpeed = 0.f;
    _Frame.mCurrentAngle = 0.f;
    _Frame.mTargetZoneFlags &= ~PICKZONE_OnZone;
    return;
  }
  // The vertical axis is flipped and the length normalised, so how far the stick is pushed does
  // not matter. A stick at (0.3, 0.4) becomes (0.6, -0.8). A released stick becomes zero, and the
  // blend below then shrinks the direction towards the middle without turning it.
  FLOAT VX = _Frame.mStickCopyX, VY = -_Frame.mStickCopyY;
  const FLOAT LengthSquared = VX * VX + VY * VY;
  if (LengthSquared > 1e-8f) {
    const FLOAT Scale = 1.f / std::sqrt(LengthSquared);
    VX *= Scale;
    VY *= Scale;
  } else {
    VX = VY = 0.f;
  }
  // The share of the way to the stick covered this tick depends on the frame time. With a
  // smoothing of 0.6 and a tick of 0.1 the lag is 0.2, so the direction moves halfway. Without
  // smoothing it moves all the way, and the guard keeps a zero lag from dividing.
  const FLOAT Lag = _Setting.mSmoothing / 6.f + _DeltaTime;
  const FLOAT Alpha = Lag > 0.f ? _DeltaTime / Lag : 1.f;
  const FLOAT DirX = _Frame.mPickDirectionX, DirY = _Frame.mPickDirectionY;
  FLOAT NewX = DirX + (VX - DirX) * Alpha, NewY = DirY + (VY - DirY) * Alpha;
  // The angle comes from the direction before this tick's blend, so it trails the stick by a tick.
  // Adding pi shifts the range from minus pi..pi to 0..two pi; a pick pointing right reads as pi,
  // or 180 degrees.
  FLOAT Angle = std::atan2(DirY, DirX) + Pi;
  if (bDeflected && !bWasDeflected && std::fabs(DirX) <= CentredDirection && std::fabs(DirY) <= CentredDirection) {
    // The pick at rest in the middle jumps to the stick.
    Angle = std::atan2(VY, VX) + Pi;
    // Setting the current angle as well makes the speed computed next come out as zero, so the
    // jump is not slowed by the speed limit.
    _Frame.mCurrentAngle = Angle;
  }
  _Frame.mAngularSpeed = _DeltaTime > 0.f ? AngularDistance(_Frame.mCurrentAngle, Angle) * RadiansToDegrees / _DeltaTime : 0.f;
  // The limit shortens the step of the direction, which shapes the next tick's angle. A turn of 9
  // degrees in 0.05 seconds is 180 degrees per second; against a limit of 90, half of the step is
  // taken.
  if (_Frame.mAngularSpeed > _Setting.mMaxAngularSpeed) {
    const FLOAT Slow = _Setting.mMaxAngularSpeed / _Frame.mAngularSpeed;
    NewX = DirX + (NewX - DirX) * Slow;
    NewY = DirY + (NewY - DirY) * Slow;
    _Frame.mAngularSpeed = _Setting.mMaxAngularSpeed;
  }
  _Frame.mPickDirectionX = NewX;
  _Frame.mPickDirectionY = NewY;
  _Frame.mCurrentAngle = Angle;
  // Let go on the target zone, the pick stays on it while the trigger is held.
  if (bDeflected) {
    if (IsOnTargetZone(_Frame, GetLockToleranceFactor()))
      _Frame.mTargetZoneFlags |= PICKZONE_OnZone;
    else
      _Frame.mTargetZoneFlags &= ~PICKZONE_OnZone;
  }
}

// Starts the lock over after the last attempt is used up: the tumblers are locked again, the
// attempts refilled and the HUD rebuilt. The loop stops at the slot count because the settings may
// name more tumblers than the lock's lists hold.
void UGSOBActionPicklockingPlayerNode::RelockAll(FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting) const {
  _Frame.mCurrentTumbler = 0;
  for (INT Index = 0; Index < Min(_Setting.mTumblerCount, _Frame.mTumblerSlots); ++Index) _Frame.mTumblerLocked[Index] = 1;
  _Frame.mRemainingAttempts = _Setting.mAttemptCount;
  if (UGloamUILockpick* HUD = LockpickHUD()) {
    HUD->Clean();
    HUD->SetTumblers(0, _Setting.mTumblerCount);
    HUD->SelectTumbler(0);
  }
}

// Advances either failure or success for the current tumbler, depending on the zone flag, then
// decides whether the lock is open. The time spent on the lock grows only while a tumbler is being
// picked and the trigger is not waiting to be released.
void UGSOBActionPicklockingPlayerNode::ProgressStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FPicklockFrame& _Frame,
                                                    const FGSOPicklockSetting& _Setting, FLOAT _DeltaTime) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  if (!(_Frame.mTargetZoneFlags & PICKZONE_MustRelease) && _Frame.IsPickingTumbler()) {
    WriteLockFloat(_Instance, Group, FName(NAME_mTimeSpent), ReadLockFloat(_Instance, Group, FName(NAME_mTimeSpent)) + _DeltaTime);
    const INT Tumbler = _Frame.mCurrentTumbler;
    if (!(_Frame.mTargetZoneFlags & PICKZONE_OnZone)) {
      // Leaving the zone loses all hold time, so a tumbler has to be set in one unbroken stay. The
      // forcing time is not cleared by entering the zone or easing off the trigger; it goes back
      // to zero when the tumbler fails or is set.
      _Frame.mHoldTime = 0.f;
      _Frame.mSetProgress = 0.f;
      const FLOAT Limit = _Frame.mForcingTimes[Tumbler];
      if (_Frame.mTrigger > 0.f && (_Frame.mPicklockFlags & PICKLOCK_Ready)) {
        // Forcing counts full time for any pull of the trigger, unlike holding, which is scaled by
        // it. With a limit of 2 seconds, half a second of forcing gives a fail progress of 0.25.
        if (_Frame.mForcingTime < Limit) _Frame.mForcingTime += _DeltaTime;
        if (_Frame.mForcingTime >= Limit) {
          _Frame.mForcingTime = 0.f;
          PlayInteractantAnimState(_Instance, _Stack, mFailAnimState);
          // Dropping Ready stops input and further forcing until the fail animation has ended and
          // the rest animation after it has ended too.
          _Frame.mPicklockFlags &= ~PICKLOCK_Ready;
          // With three attempts the first two failures only mark the pin on the HUD; the third
          // brings the count to 0 and relocks everything.
          if (--_Frame.mRemainingAttempts < 1) {
            RelockAll(_Frame, _Setting);
          } else if (UGloamUILockpick* HUD = LockpickHUD()) {
            HUD->PlayPinFailed(Tumbler);
          }
        }
      }
      _Frame.mFailProgress = _Frame.mForcingTime / Max(Limit, 0.0001f);
    } else {
      // Hold time grows with the trigger's pull: a hold time of 1 second takes 2 seconds at half
      // pull.
      if (_Frame.mHoldTime < _Setting.mHoldTime) _Frame.mHoldTime += _DeltaTime * _Frame.mTrigger;
      if (_Frame.mHoldTime >= _Setting.mHoldTime) {
        if (Tumbler == _Frame.mLastTumbler) {
          if (AGloamSmartObject* Object = LockObject(_Instance)) Object->PlayAudioComponent(FName(TEXT("LockPickSuccess")));
        }
        PlayInteractantAnimState(_Instance, _Stack, mTumblerSetAnimState);
        _Frame.mPicklockFlags &= ~PICKLOCK_Ready;
        _Frame.mTargetZoneFlags |= PICKZONE_MustRelease;
        _Frame.mTumblerLocked[Tumbler] = 0;
        UGloamUILockpick* HUD = LockpickHUD();
        if (HUD) HUD->MarkPinCompleted(Tumbler);
        // The search skips tumblers already set. If 0 was just set, 1 was set earlier and 2 is
        // locked, picking moves to 2. With none left it stops one past the last, which is what
        // marks the lock as done.
        INT Next = Tumbler;
        while (Next <= _Frame.mLastTumbler && !_Frame.mTumblerLocked[Next]) ++Next;
        _Frame.mCurrentTumbler = Next;
        if (HUD) HUD->SelectTumbler(Next);
        _Frame.mHoldTime = _Frame.mForcingTime = _Frame.mFailProgress = 0.f;
        _Frame.mTargetZoneFlags &= ~PICKZONE_OnZone;
      }
      _Frame.mSetProgress = _Frame.mHoldTime / Max(_Setting.mHoldTime, 0.0001f);
    }
  }

  // Waiting for Ready lets the last tumbler's set animation finish before the lock opens, since
  // Ready was dropped when that animation began.
  if (_Frame.mCurrentTumbler > _Frame.mLastTumbler && (_Frame.mPicklockFlags & PICKLOCK_Ready)) {
    _Frame.mPicklockFlags |= PICKLOCK_Open;
  } else {
    AGloamPawn_Hero* Hero = GetHero(_Frame);
    UGSOConfigDataPickingLockInstance* Lock = Cast<UGSOConfigDataPickingLockInstance>(_Frame.mLockInstance);
    const auto* LockData = Lock ? Cast<UGSOConfigDataPickingLock>(Lock->mTemplate) : nullptr;
    if (Hero && Hero->mFocusComponent && Hero->mFocusComponent->IsFocusModeActive() && OwnsFocusLockPick(Hero) && LockData &&
        LockData->mbFocusOpensLock)
      _Frame.mPicklockFlags |= PICKLOCK_Open;
  }
  // Clearing this after the picking above means the next tumbler can be worked on from the next
  // tick at the earliest.
  if ((_Frame.mTargetZoneFlags & PICKZONE_MustRelease) && std::fabs(_Frame.mTrigger) < 1e-8f) _Frame.mTargetZoneFlags &= ~PICKZONE_MustRelease;
  if (HasDebugFlag(GSODEBUG_LockPickAngles)) DrawAngleDisplay(_Frame, GetLockToleranceFactor());
}

// Chooses the camera shake and the HUD's spot highlight from how close the pick is. The branches
// are in order of priority: turning too fast or an unreleased trigger silences everything, and the
// nearness cue wins over the shake of forcing.
void UGSOBActionPicklockingPlayerNode::FeedbackStep(FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting,
                                                    const UGSOGameplaySettingsPicklock& _Settings) {
  if (!_Frame.IsPickingTumbler()) return;
  const INT Tumbler = _Frame.mCurrentTumbler;
  const FLOAT Factor = GetLockToleranceFactor();
  const FLOAT Distance = GetTargetDistance(_Frame.mTargetAngles[Tumbler], _Frame.mCurrentAngle);
  const FLOAT Band = (_Setting.mShakeMargin + _Frame.mShakeTolerances[Tumbler]) * Factor;
  // Closeness is 1 on the target, 0 at the edge of the band and negative outside it. A band of 30
  // degrees and a distance of 15 give 0.5, which the curve below turns into about 0.87 of the full
  // amplitude. An empty band counts as outside.
  const FLOAT Closeness = Band > 0.f ? 1.f - Distance / Band : -1.f;
  const UBOOL bMustRelease = (_Frame.mTargetZoneFlags & PICKZONE_MustRelease) != 0;
  const UBOOL bOnZone = (_Frame.mTargetZoneFlags & PICKZONE_OnZone) != 0;
  INT Kind = _Frame.mCameraShakeKind;
  FLOAT Amplitude = 0.f;
  if (_Frame.mAngularSpeed > _Setting.mShakeMaxSpeed || bMustRelease) {
    Kind = PICKLOCK_NoShake;
  } else if (_Frame.mTrigger > 0.f && bOnZone) {
    Kind = SpotShakeKind;
    Amplitude = _Settings.mOnSpotShake;
  } else if (Closeness >= 0.f && (_Frame.mPicklockFlags & PICKLOCK_StickDeflected) && (_Frame.mPicklockFlags & PICKLOCK_Ready)) {
    // A quarter circle: 0 at the edge of the band, the full amplitude on the target.
    const FLOAT N = _Settings.mNearSpotShake;
    const FLOAT Off = (Closeness - 1.f) * N;
    Kind = SpotShakeKind;
    Amplitude = std::sqrt(Max(N * N - Off * Off, 0.f));
  } else if (_Frame.mTrigger > 0.f) {
    Kind = ForceShakeKind;
    // The trigger blends between the two bounds: with a minimum of 1 and a maximum of 3, half a
    // pull gives 2.
    Amplitude = _Settings.mForceShakeMin + (_Settings.mForceShakeMax - _Settings.mForceShakeMin) * _Frame.mTrigger;
  }
  GSOPicklock::ApplyLockShake(_Frame, Kind, Amplitude);
  // The highlight is hidden while forcing, as that shake's strength says nothing about where the
  // target is.
  if (UGloamUILockpick* HUD = LockpickHUD()) HUD->SetPinSpotAlpha(Tumbler, Kind == ForceShakeKind ? 0.f : Amplitude);
}

// Acts on the change of the zone flag, so the sound is started once on entering and stopped once
// on leaving, including when ProgressStep clears the flag after setting a tumbler.
void UGSOBActionPicklockingPlayerNode::TargetZoneSoundStep(UGSOBehaviorTreeInstance* _Instance, const FPicklockFrame& _Frame) {
  const UBOOL bOn = (_Frame.mTargetZoneFlags & PICKZONE_OnZone) != 0;
  const UBOOL bWasOn = (_Frame.mTargetZoneFlags & PICKZONE_WasOnZone) != 0;
  if (bOn == bWasOn) return;
  AGloamSmartObject* Object = LockObject(_Instance);
  if (!Object) return;
  static const FName SweetSpot(TEXT("LockPickSweetSpot"));
  if (bOn)
    Object->PlayAudioComponent(SweetSpot);
  else
    Object->StopAudioComponent(SweetSpot);
}

void UGSOBActionPicklockingPlayerNode::AnimationStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FPicklockFrame& _Frame) {
  const FName State = GetInteractantAnimState(_Frame);
  if (!(_Frame.mPicklockFlags & PICKLOCK_Active) && State == mRestAnimState) _Frame.mPicklockFlags |= PICKLOCK_Active;
  // While the fail state is current the progress variables keep the values last sent, although the
  // frame's own fail progress has already gone back to zero.
  if ((_Frame.mPicklockFlags & PICKLOCK_Active) && !(_Frame.mPicklockFlags & PICKLOCK_Open) && State != mFailAnimState) {
    // The factor is one over two pi, so the animation gets a fraction of a turn: an angle of pi
    // becomes 0.5.
    if (State == mProbeAnimState) SetHeroAnimVariable(_Frame, TEXT("PickingLockPosition"), _Frame.mCurrentAngle * 0.15915494f);
    SetHeroAnimVariable(_Frame, TEXT("Lockpick_fFailProgress"), _Frame.mFailProgress);
    SetHeroAnimVariable(_Frame, TEXT("Lockpick_fSucceedProgress"), _Frame.mSetProgress);
  }
  SetHeroAnimVariable(_Frame, TEXT("Lockpick_bIsOnSweetSpot"), (_Frame.mTargetZoneFlags & PICKZONE_OnZone) ? 1.f : 0.f);
  SetHeroAnimVariable(_Frame, TEXT("Lockpick_fTorsion"), (_Frame.mTargetZoneFlags & PICKZONE_MustRelease) ? 0.f : _Frame.mTrigger);
  if (!(_Frame.mPicklockFlags & PICKLOCK_Open)) return;
  // An open lock whose pick is still busy is sent to the rest state. The end of that animation
  // raises Ready, and a later tick then completes the action.
  if (!(_Frame.mPicklockFlags & PICKLOCK_Ready))
    PlayInteractantAnimState(_Instance, _Stack, mRestAnimState);
  else
    CompleteAction(_Instance, _Stack, TRUE);
}

// Runs on every tick that has lock data, and once more at the end, so leaving partway keeps the
// tumblers already set. The count is limited to the slots that were filled at the start.
void UGSOBActionPicklockingPlayerNode::SaveStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, const FPicklockFrame& _Frame) {
  GSOPicklock::SaveLockProgress(_Instance, GetActionGroup(_Instance, _Stack, nullptr), _Frame,
                                Min(_Frame.mLastTumbler + 1, _Frame.mTumblerSlots));
}

// -- Animation ends -----------------------------------------------------------------------------------

void UGSOBActionPicklockingPlayerNode::OnInteractantAnimEnd(FName /*_EventName*/, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance,
                                                            UObject* _Stack) {
  // Only the ends of animations and of their loops say which state ended.
  if (!_Notify || (_Notify->GetClass() != UAnimNotify_OnAnimEndEvent::StaticClass() &&
                   _Notify->GetClass() != UAnimNotify_OnAnimLoopEndEvent::StaticClass()))
    return;
  auto* Instance = Cast<UGSOBehaviorTreeInstance>(_Instance);
  auto* Stack = Cast<UGSOBehaviorExecutionStack>(_Stack);
  FPicklockFrame* Frame = Stack ? FindPicklockFrame(Stack) : nullptr;
  if (!Instance || !Frame) return;
  const FName Ended = _Notify->mAnimEventName;
  // A failure leads to the rest state without raising Ready; that waits for the rest animation's
  // own end.
  if (Ended == mFailAnimState) {
    PlayInteractantAnimState(Instance, Stack, mRestAnimState);
  } else if (Ended == mTumblerSetAnimState) {
    PlayInteractantAnimState(Instance, Stack, (Frame->mPicklockFlags & PICKLOCK_StickDeflected) ? mRestAnimState : mProbeAnimState);
    // After a set tumbler, input is allowed again at once, though the trigger must still be
    // released first. For the last tumbler this is also what lets ProgressStep open the lock.
    Frame->mPicklockFlags |= PICKLOCK_Ready;
  } else if (Ended == mRestAnimState) {
    Frame->mCurrentAngle = 0.f;
    Frame->mPicklockFlags |= PICKLOCK_Ready;
  }
}

// -- End --------------------------------------------------------------------------------------------------

void UGSOBActionPicklockingPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FPicklockFrame* Frame = FindPicklockFrame(_Stack);
  if (Frame) {
    SetCursorMode(PCCURSOR_Ordinary);
    if (GetController(*Frame)) {
      if (UGloamShakeSystemComponent* Shakes = HeroShakes(*Frame)) Shakes->RemoveShake(Shakes->GetShakeOfKind(Frame->mCameraShakeKind));
    }
    if (AGloamSmartObject* Object = LockObject(_Instance)) Object->StopAudioComponent(FName(TEXT("LockPickSweetSpot")));
    // The tumbler index decides the outcome: past the last one means every tumbler is set. Leaving
    // with one still locked closes the HUD and removes the action as not opened.
    const UBOOL bOpen = Frame->mCurrentTumbler > Frame->mLastTumbler;
    const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
    UGSOConfigDataPickingLockInstance* Lock = nullptr;
    UGSOGameplaySettingsPicklock* Settings = nullptr;
    const UBOOL bLockData = GetLockData(*Frame, Lock, Settings);
    // Without its lock data the node ended at its start: nothing was picked.
    if (bOpen && bLockData) GSOPicklock::OnLockPicked(_Instance, Group, GetHero(*Frame));
    if (bLockData) SaveStep(_Instance, _Stack, *Frame);
    if (auto* Actions = GetHUDComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions))
      Actions->RemoveAction(Frame->ContextualAction, bOpen ? 1 : 0);
    if (UGloamUILockpick* HUD = LockpickHUD()) HUD->Close(bOpen);
    if (UGloamUIComponentManager* Manager = GetUIComponentManager()) Manager->HideComponent(GLOAMUI_Lockpick, InteractionHUDReason);
  }
  Super::OnActionEnd(_Instance, _Stack);
}

// Shows the pick, the targets and the current zone's edges for debugging. The display component is
// looked up on the hero first and attached only if absent, so repeated ticks share one.
void UGSOBActionPicklockingPlayerNode::DrawAngleDisplay(const FPicklockFrame& _Frame, FLOAT _ToleranceFactor) const {
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  if (!Hero) return;
  UGSOPicklockDebugDrawComponent* Display = nullptr;
  for (UActorComponent* Component : Hero->Components) {
    if ((Display = Cast<UGSOPicklockDebugDrawComponent>(Component)) != nullptr) break;
  }
  if (!Display) {
    Display = ConstructObject<UGSOPicklockDebugDrawComponent>(Hero);
    Hero->AttachComponent(Display);
  }
  constexpr FLOAT DegreesToRadians = Pi / 180.f;
  const FColor PickColor(255, 255, 255), ZoneColor(0, 255, 0), LockedColor(255, 0, 0), SetColor(0, 128, 255);
  Display->mLines.Empty();
  if ((_Frame.mPicklockFlags & PICKLOCK_StickDeflected) && (_Frame.mPicklockFlags & PICKLOCK_Ready)) {
    Display->mLines.AddItem({_Frame.mCurrentAngle, 1.f, (_Frame.mTargetZoneFlags & PICKZONE_OnZone) ? ZoneColor : PickColor});
  }
  for (INT Index = 0; Index <= _Frame.mLastTumbler && _Frame.IsTumblerSlot(Index); ++Index) {
    Display->mLines.AddItem({_Frame.mTargetAngles[Index] * DegreesToRadians, 0.5f, _Frame.mTumblerLocked[Index] ? LockedColor : SetColor});
  }
  if (_Frame.IsPickingTumbler()) {
    const INT Tumbler = _Frame.mCurrentTumbler;
    const FLOAT Target = _Frame.mTargetAngles[Tumbler], Tolerance = _Frame.mTolerances[Tumbler] * _ToleranceFactor;
    // The target and both edges of its zone, with the difficulty factor applied as in
    // IsOnTargetZone. A target of 90 with a tolerance of 15 draws lines at 90, 75 and 105 degrees.
    for (FLOAT Degrees : {Target, Target - Tolerance, Target + Tolerance}) Display->mLines.AddItem({Degrees * DegreesToRadians, 1.f, LockedColor});
  }
  Display->mText = FString::Printf(TEXT("Current Angle: %3.02f, Current Pos X: %2.03f, Y: %2.03f"), _Frame.mCurrentAngle * RadiansToDegrees,
                                   _Frame.mPickDirectionX, _Frame.mPickDirectionY);
}
