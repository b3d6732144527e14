/*
 * Lets the player turn a wheel by circling the stick. OnActionStart binds the configuration and
 * five smart object properties into the frame, and completes the action at once if one cannot be
 * bound. Each tick smooths the stick, converts its change of angle into a fraction of a turn,
 * limits it and hands it to TurnStep, a state machine that moves the counter, animations, shake
 * and sound. An enabled wheel rests at the target and completes at zero; a disabled one rests at
 * zero and completes at the target. The frame holds the state of the run, while the counter stays
 * with the object.
 */
#include "GSOBActionHandwheelPlayerNode.h"

#include "AkSoundEngine.h"
#include "AnimNotifyEvents.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectManager.h"
#include "BehaviorTree/Actions/GSOBActionObjectStateNodes.h"
#include "GSOPicklockProgress.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamShakeSystem.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnClassBuilder.h"

#include <cmath>

IMPLEMENT_CLASS(UGSOBActionHandwheelPlayerNode) { PROPERTY(mTurnNoiseEvent, CPF_Edit); }

void RegisterSmartObjectHandwheelNatives(FNativePackageContents& P) { P.Class<UGSOBActionHandwheelPlayerNode>(); }

namespace {

constexpr FLOAT WheelPi = 3.14159265f;
constexpr FLOAT WheelTwoPi = 2.f * WheelPi;
// The stick's smoothing lag, in seconds.
constexpr FLOAT WheelStickLag = 1.f / 6.f;
// A counter this close to an end is at that end.
constexpr FLOAT WheelEndSnap = 0.001f;
// The hero's cyclic turn animation runs three cycles a wheel turn.
constexpr FLOAT WheelInteractantCyclesPerTurn = 3.f;
// How long the hero's turn cycle takes to blend back to 0 once the wheel is released.
constexpr FLOAT WheelReleaseBlendTime = 1.f;

// The function-local static builds the name on the first call, not during static initialisation,
// and reuses it afterwards.
const FName& TurnAction() {
  static const FName Name(TEXT("CA_Turn"));
  return Name;
}
const FName& WheelRotationSound() {
  static const FName Name(TEXT("WheelRotation"));
  return Name;
}

UGloamUIContextualActionsComponent* WheelContextualActions() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
}

UGloamShakeSystemComponent* WheelShakes(const FHandwheelFrame& _Frame) {
  const AGloamPawn_Hero* Hero = UGSOBActionComplexInteractionNodeBase::GetHero(_Frame);
  return Hero ? Hero->mShakeSystem : nullptr;
}

void RemoveTurnShake(const FHandwheelFrame& _Frame) {
  if (UGloamShakeSystemComponent* Shakes = WheelShakes(_Frame)) Shakes->RemoveShake(Shakes->GetShakeOfKind(HANDWHEEL_ShakeKind));
}

// The one gate to the float properties: null for an invalid handle or another type. The value
// fetched first is not looked into until the handle has passed its test.
FGSOPropertyFloat* WheelFloat(const FGSOPropertyHandle& _Handle) {
  FGSOPropertyValue* Value = _Handle.GetValue();
  return _Handle.IsValid() && Value->GetType() == GSOPROP_Float ? static_cast<FGSOPropertyFloat*>(Value) : nullptr;
}

// An unreadable property reads as 0, the same as a wheel that has not been turned, which is why
// OnActionStart insists that the counter is a float.
FLOAT ReadWheelFloat(const FGSOPropertyHandle& _Handle) {
  const FGSOPropertyFloat* Float = WheelFloat(_Handle);
  return Float ? Float->Value : 0.f;
}

// A property that is not a float is left alone without a warning.
void WriteWheelFloat(UGSOBehaviorTreeInstance* _Instance, const FGSOPropertyHandle& _Handle, FLOAT _Value) {
  if (WheelFloat(_Handle)) SetNotifiedFloat(_Handle, _Value, _Instance ? _Instance->GetOwnerActor() : nullptr);
}

UBOOL IsWheelEnabled(const FHandwheelFrame& _Frame) {
  // The handle itself is not tested here, so mEnabled must already be bound, as OnActionStart
  // requires. A property of another type reads as disabled.
  const FGSOPropertyValue* Value = _Frame.mEnabled.GetValue();
  return Value->GetType() == GSOPROP_Bool && static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
}

// A target of 0 stands for an endless wheel throughout this node, and a missing configuration
// gives the same value.
FLOAT WheelTurnTarget(const FHandwheelFrame& _Frame) {
  const UGSOConfigDataHandwheelInstance* Config = UGSOBActionHandwheelPlayerNode::GetConfiguration(_Frame);
  return Config ? Config->mTurnTarget : 0.f;
}

DWORD WheelFlags(const FHandwheelFrame& _Frame) {
  const UGSOConfigDataHandwheelInstance* Config = UGSOBActionHandwheelPlayerNode::GetConfiguration(_Frame);
  return Config ? Config->mHandwheelFlags : 0u;
}

}  // namespace

// -- Queries ----------------------------------------------------------------------------------------

FHandwheelFrame* UGSOBActionHandwheelPlayerNode::FindHandwheelFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  // The kind is checked before the cast because the base class returns only the general frame
  // type.
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_Handwheel ? static_cast<FHandwheelFrame*>(Frame) : nullptr;
}

UGSOConfigDataHandwheelInstance* UGSOBActionHandwheelPlayerNode::GetConfiguration(const FHandwheelFrame& _Frame) {
  return Cast<UGSOConfigDataHandwheelInstance>(_Frame.mConfiguration);
}

// The instance supplies the target and the flags; the template behind it supplies rates,
// thresholds and the minimum stick deflection.
UGSOConfigDataHandwheel* UGSOBActionHandwheelPlayerNode::GetTemplate(const FHandwheelFrame& _Frame) {
  const UGSOConfigDataHandwheelInstance* Config = GetConfiguration(_Frame);
  return Config ? Cast<UGSOConfigDataHandwheel>(Config->mTemplate) : nullptr;
}

// -- The stick's turn --------------------------------------------------------------------------------

FVector2D UGSOBActionHandwheelPlayerNode::SmoothStick(const FVector2D& _Previous, const FVector2D& _Stick, FLOAT _DeltaTime) {
  // The share of the gap closed grows with the tick but stays below 1, so the result cannot
  // overshoot the stick. A tick of 1/30 s closes 1/6 of the gap, one of 1/6 s closes half, and one
  // of no time keeps the previous value.
  const FLOAT K = _DeltaTime > 0.f ? _DeltaTime / (_DeltaTime + WheelStickLag) : 0.f;
  return FVector2D(_Previous.X + (_Stick.X - _Previous.X) * K, _Previous.Y + (_Stick.Y - _Previous.Y) * K);
}

// Returns a signed fraction of a full turn, positive clockwise. From up (0, 1) to right (1, 0) the
// angle grows by a quarter circle, giving 0.25. A centred stick has no direction, so TurnStep
// checks the deflection before it uses the result.
FLOAT UGSOBActionHandwheelPlayerNode::GetTurnAmount(const FVector2D& _From, const FVector2D& _To) {
  // Angles from straight up, growing clockwise.
  FLOAT Delta = std::fmod(std::atan2(_To.X, _To.Y) - std::atan2(_From.X, _From.Y), WheelTwoPi);
  // Takes the shorter way round when the stick crosses straight down. From 170 to -170 degrees the
  // raw difference is -340, which becomes +20 instead of almost a full turn backwards.
  if (Delta > WheelPi)
    Delta -= WheelTwoPi;
  else if (Delta < -WheelPi)
    Delta += WheelTwoPi;
  // Changes below 0.0001 radians are treated as noise, so a resting stick gives exactly 0.
  if (std::fabs(Delta) < 0.0001f) Delta = 0.f;
  return Delta / WheelTwoPi;
}

FLOAT UGSOBActionHandwheelPlayerNode::LimitTurnRate(FLOAT _Turn, FLOAT _DeltaTime, FLOAT _MaxRate, FLOAT _Threshold) {
  const FLOAT Most = _DeltaTime * _MaxRate;
  const FLOAT Least = _DeltaTime * _Threshold;
  if (_Turn >= Least) return Max(Min(_Turn, Most), Least);
  if (_Turn <= -Least) return Max(_Turn, -Most);
  return _Turn;
}

// -- The wheel ----------------------------------------------------------------------------------------

UBOOL UGSOBActionHandwheelPlayerNode::CanTurn(const FHandwheelFrame& _Frame, FLOAT _Turn) const {
  // Refuses only a turn past the end the wheel rests at. With a target of 2, an enabled wheel at
  // 1.9 refuses +0.2, and a disabled wheel at 0.1 refuses -0.2. Passing the other end is allowed
  // here, because that completes the wheel and TurnStep clamps the counter.
  const FLOAT Target = WheelTurnTarget(_Frame);
  if (Target == 0.f) return TRUE;
  const FLOAT Counter = ReadWheelFloat(_Frame.mTurnCounter);
  if (IsWheelEnabled(_Frame)) return Target < Counter + _Turn ? FALSE : TRUE;
  return Counter + _Turn < 0.f ? FALSE : TRUE;
}

// Tests the end opposite to the one CanTurn guards. An endless wheel has no end and so is never
// complete.
UBOOL UGSOBActionHandwheelPlayerNode::IsComplete(const FHandwheelFrame& _Frame) const {
  const FLOAT Target = WheelTurnTarget(_Frame);
  if (Target == 0.f) return FALSE;
  const FLOAT Counter = ReadWheelFloat(_Frame.mTurnCounter);
  return IsWheelEnabled(_Frame) ? Counter <= 0.0001f : Target - Counter < 0.0001f;
}

UBOOL UGSOBActionHandwheelPlayerNode::IsAtRest(const FHandwheelFrame& _Frame) const {
  const FLOAT Target = WheelTurnTarget(_Frame);
  if (Target == 0.f) return FALSE;
  const FLOAT Counter = ReadWheelFloat(_Frame.mTurnCounter);
  // The exact comparison with the target holds because a failed turn writes the target itself back
  // into the counter.
  return IsWheelEnabled(_Frame) ? Counter == Target : Counter <= 0.f;
}

void UGSOBActionHandwheelPlayerNode::UpdateCompletion(UGSOBehaviorTreeInstance* _Instance, FHandwheelFrame& _Frame) const {
  const FLOAT Target = WheelTurnTarget(_Frame);
  FLOAT Counter = ReadWheelFloat(_Frame.mTurnCounter);
  FLOAT Amount = 0.f;
  // A bounded wheel reports its share of the target: a counter of 1 with a target of 4 gives 0.25.
  // An endless one reports its position within the turn, so 1.05 wraps to 0.05 and -0.1 to 0.9.
  if (Target != 0.f) {
    Amount = Counter / Target;
  } else {
    // An endless wheel keeps its counter within one turn.
    if (Counter >= 1.f)
      Counter -= 1.f;
    else if (Counter <= 0.f)
      Counter += 1.f;
    WriteWheelFloat(_Instance, _Frame.mTurnCounter, Counter);
    Amount = Counter;
  }
  // The clamp matters for a bounded wheel, since TurnStep calls this before it clamps the counter
  // and the share can briefly lie outside 0 to 1.
  WriteWheelFloat(_Instance, _Frame.mCompletion, Clamp(Amount, 0.f, 1.f));
}

void UGSOBActionHandwheelPlayerNode::UpdateWheelPositions(UGSOBehaviorTreeInstance* _Instance, FHandwheelFrame& _Frame) const {
  // The object's animation needs only the part within the current turn: a counter of 2.25 gives
  // 0.25.
  WriteWheelFloat(_Instance, _Frame.mObjectTurnPosition, std::fmod(ReadWheelFloat(_Frame.mTurnCounter), 1.f));
  // The hero's animation is a cycle, so reaching one end jumps to the other without a blend. A
  // blend would play the whole cycle backwards.
  if (_Frame.mInteractantTurn.Value >= 1.f)
    BlendedFloatSet(_Frame.mInteractantTurn, 0.f, 0.f);
  else if (_Frame.mInteractantTurn.Value <= 0.f)
    BlendedFloatSet(_Frame.mInteractantTurn, 1.f, 0.f);
  WriteWheelFloat(_Instance, _Frame.mInteractantTurnPosition, _Frame.mInteractantTurn.Value);
}

// Rises linearly from the shake's start to the maximum turn: with a start of 0.02 and a maximum of
// 0.06, a turn of 0.03 gives 0.25.
FLOAT UGSOBActionHandwheelPlayerNode::GetShakeScale(FLOAT _Turn, FLOAT _MaxTurn, FLOAT _ShakeTurn) {
  // No range above the shake's start (a threshold of 1, a maximum rate of 0, a tick of no time):
  // whatever passes the start shakes fully.
  const FLOAT Range = _MaxTurn - _ShakeTurn;
  if (!(Range > 0.f)) return 1.f;
  return Clamp((_Turn - _ShakeTurn) / Range, 0.f, 1.f);
}

// The test avoids a division by zero when the tick has no time or the maximum rate is 0.
FLOAT UGSOBActionHandwheelPlayerNode::GetTurnSpeedValue(FLOAT _Turn, FLOAT _MaxTurn) { return _MaxTurn > 0.f ? _Turn / _MaxTurn : 0.f; }

void UGSOBActionHandwheelPlayerNode::UpdateTurnFeedback(UGSOBehaviorTreeInstance* _Instance, FHandwheelFrame& _Frame, FLOAT _DeltaTime,
                                                        FLOAT _Turn) const {
  const UGSOConfigDataHandwheel* Template = GetTemplate(_Frame);
  if (!Template) return;
  const FLOAT C = std::fabs(_Turn);
  // The largest turn possible in this tick. The thresholds are fractions of it, so they compare
  // speeds and not raw distances: 0.1 s at a rate of 0.5 gives 0.05, and a shake threshold of 0.4
  // then starts the shake above 0.02.
  const FLOAT B = _DeltaTime * Template->mMaxTurnRate;
  const FLOAT E = B * Template->mShakeThreshold;
  if (UGloamShakeSystemComponent* Shakes = WheelShakes(_Frame)) {
    UGloamShakeEvent* Shake = Shakes->GetShakeOfKind(HANDWHEEL_ShakeKind);
    if (C > E)
      Shakes->AddShake(Shake, GetShakeScale(C, B, E), TRUE, TRUE);
    else
      Shakes->RemoveShake(Shake);
  }
  if (WheelFlags(_Frame) & UGSOConfigDataHandwheelInstance::HANDWHEEL_MakesNoise) {
    if (C > B * Template->mNoiseThreshold) {
      // The timer stands at 0 when a fast spell begins, so the first noise comes at once and the
      // next only after the countdown.
      if (_Frame.mNoiseTimer <= 0.f) {
        _Frame.mNoiseTimer = 1.f;
        RaiseAudioCue(mTurnNoiseEvent, _Instance ? _Instance->GetOwnerActor() : nullptr);
      } else {
        // A long fast spell repeats its noise once a second.
        _Frame.mNoiseTimer = Max(_Frame.mNoiseTimer - _DeltaTime, 0.f);
      }
    } else {
      // A slow tick clears the countdown, so the next fast spell is heard immediately.
      _Frame.mNoiseTimer = 0.f;
    }
  }
  SetTurnSpeedParameter(GetTurnSpeedValue(C, B));
}

void UGSOBActionHandwheelPlayerNode::SetTurnSpeedParameter(FLOAT _Value) {
  // With no game object given, the parameter is set globally in the sound engine. It therefore
  // outlives the node, and each state that stops the wheel, as well as OnActionEnd, has to set it
  // back to 0.
  AK::SoundEngine::SetRTPCValue(HANDWHEEL_TurnSpeedRTPC, _Value, AK_INVALID_GAME_OBJECT, HANDWHEEL_TurnSpeedTransitionMs,
                                AkCurveInterpolation_Sine);
}

// -- Start --------------------------------------------------------------------------------------------

void UGSOBActionHandwheelPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  FHandwheelFrame* Frame = FindHandwheelFrame(_Stack);
  if (!Frame) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  Frame->mConfiguration =
      Component ? Cast<UGSOConfigDataHandwheelInstance>(Component->FindConfigData(UGSOConfigDataHandwheel::StaticClass(), Group, TRUE)) : nullptr;
  // The configuration can only come from the component, so a true value here also means that
  // Component is not null in the loop below.
  UBOOL bBound = Frame->mConfiguration && GetTemplate(*Frame);
  const struct {
    FGSOPropertyHandle* Handle;
    EName Name;
  } Properties[] = {{&Frame->mEnabled, NAME_mIsEnabled},
                    {&Frame->mTurnCounter, NAME_mTurnCounter},
                    {&Frame->mObjectTurnPosition, NAME_mObjectTurnPosition},
                    {&Frame->mInteractantTurnPosition, NAME_mInteractantTurnPosition},
                    {&Frame->mCompletion, NAME_mCompletionAmount}};
  for (const auto& Property : Properties) {
    // Each handle is reset even after an earlier one failed, because the frame is reused and could
    // otherwise keep a handle from a previous run.
    Property.Handle->Reset();
    if (bBound) bBound = Component->FindProperty(*Property.Handle, FName(Property.Name), Group) && Property.Handle->IsValid();
  }
  // The counters are read and written as floats: another kind would leave the wheel unturnable.
  if (bBound) bBound = WheelFloat(Frame->mTurnCounter) && WheelFloat(Frame->mCompletion) ? TRUE : FALSE;
  // Ends before the sound and the prompt are started, so a badly set up object does not hold the
  // player.
  if (!bBound) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  if (AGloamSmartObject* Object = Cast<AGloamSmartObject>(_Instance->GetOwnerActor())) Object->PlayAudioComponent(WheelRotationSound());
  WriteWheelFloat(_Instance, Frame->mInteractantTurnPosition, 0.f);
  BlendedFloatSet(Frame->mInteractantTurn, 0.f, 0.f);
  PlayObjectAnimState(_Instance, _Stack, FName(TEXT("TurnIdle")));
  // Kept in the frame so that OnActionEnd removes the same prompt that is added below.
  Frame->ContextualAction = TurnAction();
  // Starting here makes the first step clear the speed parameter and the failure flag before any
  // turn is taken.
  Frame->mTurnState = HANDWHEEL_Reset;
  Frame->mTurnFlags = 0;
  Frame->mNoiseTimer = 0.f;
  if (UGloamUIContextualActionsComponent* Actions = WheelContextualActions()) Actions->AddAction(TurnAction(), 0);
}

// -- Tick -----------------------------------------------------------------------------------------------

void UGSOBActionHandwheelPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FHandwheelFrame* Frame = FindHandwheelFrame(_Stack);
  const UGSOConfigDataHandwheel* Template = Frame ? GetTemplate(*Frame) : nullptr;
  if (!Template) return;
  const FVector2D Previous(Frame->StickMemory[0], Frame->StickMemory[1]);
  const FVector2D Smoothed = SmoothStick(Previous, FVector2D(Frame->StickX, Frame->StickY), _DeltaTime);
  // The turn is measured between two smoothed positions, not from the raw stick, so jitter in the
  // input does not reach the wheel directly.
  const FLOAT Turn =
      LimitTurnRate(GetTurnAmount(Previous, Smoothed), _DeltaTime, Template->mMaxTurnRate, Template->mTurnRateThreshold);
  const UBOOL bStill = std::fabs(Turn) < HANDWHEEL_StillTurn;
  // Changed before TurnStep runs, so the movement that ends the settling already turns the wheel
  // in this tick.
  if (!bStill && Frame->mTurnState == HANDWHEEL_Settling) Frame->mTurnState = HANDWHEEL_Turning;
  TurnStep(_Instance, _Stack, *Frame, _DeltaTime, Turn, bStill, Smoothed.Size(), Previous.Size());
  // Stored whatever state the wheel is in, so a turn after a pause is measured from the stick's
  // latest direction and not from where the last turn ended.
  Frame->StickMemory[0] = Smoothed.X;
  Frame->StickMemory[1] = Smoothed.Y;
}

void UGSOBActionHandwheelPlayerNode::TurnStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FHandwheelFrame& _Frame,
                                              FLOAT _DeltaTime, FLOAT _Turn, UBOOL _bStill, FLOAT _SmoothedLength, FLOAT _PreviousLength) {
  static const FName Turning(TEXT("Turn")), TurnIdle(TEXT("TurnIdle"));
  const UGSOConfigDataHandwheel* Template = GetTemplate(_Frame);
  const FLOAT Target = WheelTurnTarget(_Frame);
  // One state is handled per tick, and a change of state takes effect on the next one, except that
  // Released runs on into Settling.
  switch (_Frame.mTurnState) {
    case HANDWHEEL_Reset:
      SetTurnSpeedParameter(0.f);
      _Frame.mTurnFlags &= ~HANDWHEEL_FailureAnimEnded;
      _Frame.mTurnState = HANDWHEEL_Turning;
      break;

    case HANDWHEEL_Turning: {
      // Near the centre a tiny movement swings the angle widely, so both positions must be far
      // enough out for the turn to mean anything. Otherwise the wheel simply waits in this state.
      if (_SmoothedLength < Template->mMinStickDeflection || _PreviousLength < Template->mMinStickDeflection) break;
      // A stick held out but no longer circling lets go of the wheel.
      if (_bStill) {
        _Frame.mTurnState = HANDWHEEL_Released;
        break;
      }
      // Asked before the counter is written, because CanTurn adds the turn to the stored counter
      // itself and would otherwise count it twice.
      const UBOOL bCanTurn = CanTurn(_Frame, _Turn);
      FLOAT Counter = ReadWheelFloat(_Frame.mTurnCounter) + _Turn;
      // Snapping lands the counter exactly on an end in spite of rounding: with a target of 3,
      // 2.9995 becomes 3.
      if (std::fabs(Counter - Target) <= WheelEndSnap)
        Counter = Target;
      else if (std::fabs(Counter) <= WheelEndSnap)
        Counter = 0.f;
      WriteWheelFloat(_Instance, _Frame.mTurnCounter, Counter);
      UpdateCompletion(_Instance, _Frame);
      // The counter has already been written past its end here; the FailedTurn state puts it back
      // on the next tick.
      if (!bCanTurn) {
        _Frame.mTurnState = HANDWHEEL_FailedTurn;
        break;
      }
      // The hero goes through three cycles per wheel turn, so 0.1 of a turn adds 0.3 of a cycle.
      // UpdateWheelPositions handles the wrap.
      BlendedFloatSet(_Frame.mInteractantTurn, _Frame.mInteractantTurn.Value + WheelInteractantCyclesPerTurn * _Turn, 0.f);
      PlayInteractantAnimState(_Instance, _Stack, Turning);
      PlayObjectAnimState(_Instance, _Stack, Turning);
      UBOOL bDone = IsComplete(_Frame);
      if (Target > 0.f) {
        // Removes an overshoot at the completing end, such as 3.05 with a target of 3. An endless
        // wheel is left out because a clamp to 0 would stop it from turning.
        WriteWheelFloat(_Instance, _Frame.mTurnCounter, Clamp(ReadWheelFloat(_Frame.mTurnCounter), 0.f, Target));
        if (GSOPicklock::HasDebugFlag(GSODEBUG_OpenLocks)) bDone = TRUE;
      }
      if (bDone) {
        // Without automatic completion the node goes on running in the Turning state, so the
        // player can still turn the wheel back from its end.
        if (WheelFlags(_Frame) & UGSOConfigDataHandwheelInstance::HANDWHEEL_AutoComplete) {
          CompleteAction(_Instance, _Stack, TRUE);
        } else {
          SetTurnSpeedParameter(0.f);
          PlayInteractantAnimState(_Instance, _Stack, TurnIdle);
          PlayObjectAnimState(_Instance, _Stack, TurnIdle);
        }
      } else {
        UpdateWheelPositions(_Instance, _Frame);
        UpdateTurnFeedback(_Instance, _Frame, _DeltaTime, _Turn);
      }
      break;
    }

    case HANDWHEEL_FailedTurn:
      // Returns the counter to the end it was pushed past: the target for an enabled wheel, 0 for
      // a disabled one.
      if (IsWheelEnabled(_Frame)) {
        PlayInteractantAnimState(_Instance, _Stack, FName(TEXT("TurnToTrueFail")));
        WriteWheelFloat(_Instance, _Frame.mTurnCounter, Target);
      } else {
        PlayInteractantAnimState(_Instance, _Stack, FName(TEXT("TurnToFalseFail")));
        WriteWheelFloat(_Instance, _Frame.mTurnCounter, 0.f);
      }
      _Frame.mTurnState = HANDWHEEL_WaitAfterFailure;
      SetTurnSpeedParameter(0.f);
      break;

    case HANDWHEEL_WaitAfterFailure:
      // Leaving takes more than the end of the animation or a moving stick: the counter must be
      // back at its resting end and the present turn must be allowed. Otherwise a player who keeps
      // pushing the wrong way would restart the failure again and again.
      if (((_Frame.mTurnFlags & HANDWHEEL_FailureAnimEnded) || !_bStill) && IsAtRest(_Frame) && CanTurn(_Frame, _Turn))
        _Frame.mTurnState = HANDWHEEL_Reset;
      break;

    case HANDWHEEL_Released:
      SetTurnSpeedParameter(0.f);
      BlendedFloatStart(_Frame.mInteractantTurn, 0.f, WheelReleaseBlendTime, 0.f, TRUE);
      PlayInteractantAnimState(_Instance, _Stack, TurnIdle);
      PlayObjectAnimState(_Instance, _Stack, TurnIdle);
      _Frame.mTurnState = HANDWHEEL_Settling;
      // Running on into Settling takes the first step of the blend in the same tick.
      [[fallthrough]];

    case HANDWHEEL_Settling:
      // Only the hero's cycle is blended back; the counter keeps what was turned. OnActionTick
      // leaves this state as soon as the stick turns again.
      BlendedFloatUpdate(_Frame.mInteractantTurn, _DeltaTime);
      WriteWheelFloat(_Instance, _Frame.mInteractantTurnPosition, _Frame.mInteractantTurn.Value);
      break;

    default: break;
  }
}

// -- Animation ends -------------------------------------------------------------------------------------

void UGSOBActionHandwheelPlayerNode::OnInteractantAnimEnd(FName /*_EventName*/, UAnimNotify_AnimationEvent* _Notify, UObject* /*_Instance*/,
                                                          UObject* _Stack) {
  // Compares the exact class, so notifies of a derived class are ignored as well.
  if (!_Notify || _Notify->GetClass() != UAnimNotify_OnAnimEndEvent::StaticClass()) return;
  auto* Stack = Cast<UGSOBehaviorExecutionStack>(_Stack);
  FHandwheelFrame* Frame = Stack ? FindHandwheelFrame(Stack) : nullptr;
  if (!Frame) return;
  const FName Ended = _Notify->mAnimEventName;
  // The state is checked too, so that an animation end arriving at another time cannot set the
  // flag in advance for a later failure.
  if ((Ended == FName(TEXT("TurnToTrueFail")) || Ended == FName(TEXT("TurnToFalseFail"))) && Frame->mTurnState == HANDWHEEL_WaitAfterFailure)
    Frame->mTurnFlags |= HANDWHEEL_FailureAnimEnded;
}

// -- End ------------------------------------------------------------------------------------------------

void UGSOBActionHandwheelPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Also undoes a run that stopped while turning, when the sound, the shake and the speed
  // parameter may still be active.
  if (FHandwheelFrame* Frame = FindHandwheelFrame(_Stack)) {
    if (AGloamSmartObject* Object = _Instance ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr)
      Object->StopAudioComponent(WheelRotationSound());
    SetTurnSpeedParameter(0.f);
    RemoveTurnShake(*Frame);
    if (UGloamUIContextualActionsComponent* Actions = WheelContextualActions()) Actions->RemoveAction(Frame->ContextualAction, 0);
    // The frame is never destroyed: its blend must not outlive the run.
    BlendedFloatSet(Frame->mInteractantTurn, Frame->mInteractantTurn.Value, 0.f);
  }
  Super::OnActionEnd(_Instance, _Stack);
}
