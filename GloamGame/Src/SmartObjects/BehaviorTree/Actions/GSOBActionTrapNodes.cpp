/*
 * Carries out trap and lock steps of a behaviour tree: hanging or removing a rope, toggling a
 * switch, winding a handwheel, resetting a lock and shooting an arrow. The rope, switch, handwheel
 * and lock steps look up properties of the action's group on the owner's component, write them and
 * queue the changes with the data system. The handwheel is the one step that can last:
 * OnActionStart leaves two blends in its frame and OnActionTick advances them until both run out.
 * The others complete within OnActionStart. Rope, switch and arrow also publish a message when the
 * statistics publisher has subscribers.
 */
#include "BehaviorTree/Actions/GSOBActionTrapNodes.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "3C/GloamRopeActor.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GSOValidationMessage.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOGameplaySettings.h"
#include "GloamAudioDevice.h"
#include "GloamGameInfo.h"
#include "GloamGuidanceMaterial.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPCInterface.h"
#include "GloamProjectile.h"
#include "UnAkAudioDevice.h"
#include "UnSkeletalMeshComponent.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGSOBActionShootArrowNode) {
  PROPERTY(mProjectileTemplate, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSpawnRopeNode) {
  PROPERTY_BOOL(mRopeAnimationFlag, CPF_Edit);
  PROPERTY_BOOL(mRemoveRope, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionToggleSwitchPlayerNode) { PROPERTY(mSwitchValueAction, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetHandwheelToStartNode) { PROPERTY_BOOL(mToCompleted, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionResetLockpickNode) {}

void RegisterSmartObjectTrapNatives(FNativePackageContents& P) {
  P.Class<AGloamRopeActor>();
  P.Class<UGSOBActionShootArrowNode>();
  P.Class<UGSOBActionSpawnRopeNode>();
  P.Class<UGSOBActionToggleSwitchPlayerNode>();
  P.Class<UGSOBActionSetHandwheelToStartNode>();
  P.Class<UGSOBActionResetLockpickNode>();
}

namespace {

// The sound parameter that follows the handwheel's winding.
constexpr DWORD TRAP_HandwheelRtpc = 0x4A4F6CA9;

UGloamSmartObjectSystemComponent* TrapComponent(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// The group's property of that kind; null when it is missing or of another kind.
template <class T> T* FindTrapProperty(const UGSOBehaviorTreeInstance* _Instance, FName _Name, FName _Group, FGSOPropertyHandle& _OutHandle) {
  // The handle is filled before the type is checked, so it may refer to a property even when the
  // result is null. Callers have to test the returned pointer, not the handle.
  const UGloamSmartObjectSystemComponent* Component = TrapComponent(_Instance);
  if (!Component || !Component->FindProperty(_OutHandle, _Name, _Group)) return nullptr;
  FGSOPropertyValue* Value = _OutHandle.GetValue();
  return Value->GetType() == T::StaticType ? static_cast<T*>(Value) : nullptr;
}

void QueueTrapChange(const FGSOPropertyHandle& _Handle, UBOOL _bChanged, FGSOPropertyValue* _Value) {
  // The value and the handle must come from the same lookup, as the handle supplies the data
  // system that is to announce the value.
  if (_bChanged && _Handle.DataSystem) _Handle.DataSystem->QueueChangedValue(_Value);
}

UBroadcastPublisher* TrapPublisher() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UBroadcastPublisher* Publisher = Game ? Game->mGameStatisticsPublisher : nullptr;
  // A publisher nobody listens to is treated as none, which spares callers from building a
  // message.
  return Publisher && Publisher->IsSubscribed() ? Publisher : nullptr;
}

const FGloamSmartObjectEvent* TrapFlowEvent(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  // The event belonging to the flow this stack runs in, which is not necessarily the one in the
  // root frame. Null when the instance or the stack is missing.
  return _Instance && _Stack ? _Instance->GetFlowEvent(_Stack->FlowId) : nullptr;
}

// An action event (not an "SOEventType" one) of one of the types.
UBOOL IsActionEventOf(const FGloamSmartObjectEvent* _Event, std::initializer_list<BYTE> _Types) {
  // Events flagged by bIsEventType carry a number from another enum, so equal numbers mean
  // different things. Such an event of type 1 does not match {0, 1}, and a null event matches
  // nothing.
  if (!_Event || _Event->bIsEventType != 0) return FALSE;
  for (BYTE Type : _Types) {
    if (_Event->mType == Type) return TRUE;
  }
  return FALSE;
}

FString TrapEnumValueName(const TCHAR* _EnumName, BYTE _Value) {
  const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, _EnumName, TRUE);
  // An index past the end of the enum, or an enum that is not found, gives an empty string, so a
  // description can still be built.
  return Enum && _Value < Enum->NumEnums() ? Enum->GetEnum(_Value).ToString() : FString();
}

}  // namespace

// Gives a mask with one set bit for each tumbler: 3 tumblers give (1 << 3) - 1 = 7 and 5 give 31.
// Zero or a negative count gives 0, meaning no tumbler is locked.
INT GSOAllTumblersLocked(INT _TumblerCount) {
  if (_TumblerCount <= 0) return 0;
  // The mask is an int property: 31 and more tumblers lock every bit it has.
  if (_TumblerCount >= 31) return 0x7FFFFFFF;
  // Counts from 1 to 30 arrive here. The shift is unsigned, and the largest result, 0x3FFFFFFF,
  // fits in an INT.
  return static_cast<INT>((1u << _TumblerCount) - 1u);
}

// ----------------------------------------------------------------------------------------------
// Rope.

void UGSOBActionSpawnRopeNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  auto* Object = _Instance ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr;
  UGloamSmartObjectSystemComponent* Component = TrapComponent(_Instance);
  auto* Rope = Component ? Cast<UGSOConfigDataRopeInstance>(Component->FindConfigData(UGSOConfigDataRope::StaticClass(), Group, TRUE)) : nullptr;
  FGSOPropertyHandle Handle;
  // May be null, and a rope can still be spawned then; it is just not remembered for a later
  // removal.
  auto* RopeActor = FindTrapProperty<FGSOPropertyObject>(_Instance, FName(NAME_mRopeActor), Group, Handle);

  if (mRemoveRope) {
    if (RopeActor && RopeActor->Value) {
      // Only an AGloamRopeActor is destroyed. Another object held by the property is left alive
      // and merely forgotten by the write below.
      if (auto* Spawned = Cast<AGloamRopeActor>(RopeActor->Value)) {
        if (UWorld* World = Spawned->GetWorld()) World->DestroyActor(Spawned);
      }
      // Cleared in the same step as the destruction, so the property does not keep pointing at an
      // actor that is gone.
      QueueTrapChange(Handle, SetObjectValue(*RopeActor, nullptr, TRUE), RopeActor);
    }
  } else if (Object && Rope) {
    const auto* Template = Cast<UGSOConfigDataRope>(Rope->mTemplate);
    FVector SocketLocation;
    FRotator SocketRotation;
    UWorld* World = Object->GetWorld();
    AGloamPawn_Hero* Hero = GetHeroPawn();
    // The template, the world, the hero and the socket are all required. If one is missing no rope
    // appears and the property keeps its value, but the step still completes.
    if (Template && World && Hero && Component->GetSocketTransform(Group, Template->mRopeSpawnSocketName, SocketLocation, SocketRotation)) {
      // The socket answers in world space already: the rope hangs from it, facing along its X axis,
      // for the hero's guidance; played unless the event sets it up as it was.
      auto* Spawned = UGloamEnvironmentProbeComponent::SpawnRopeActor(
          Object, SocketLocation, FRotationMatrix(SocketRotation).GetAxis(0), Rope->mRopeLength,
          Cast<UGloamGuidanceMaterial>(Template->mRopeGuidanceMaterial), Cast<AActor>(Rope->mRopeArchetype),
          mRopeAnimationFlag ? FALSE : TRUE);
      if (Spawned) {
        // Its deploy has yet to end.
        Spawned->bDeployAnimEnded = 0;
        // The rope's point stays with the hero's probe while its mesh lives.
        if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero)) {
          Probe->AddRuntimePoint(Spawned->mGuidancePoint, Spawned->SkeletalMeshComponent);
        }
        // Stores the new rope where a later step with mRemoveRope set will look for it, provided
        // it runs for the same group.
        if (RopeActor) QueueTrapChange(Handle, SetObjectValue(*RopeActor, Spawned, TRUE), RopeActor);
        // The immediate events set the rope up as it was; only a played one counts.
        if (!IsActionEventOf(TrapFlowEvent(_Instance, _Stack), {0, 1})) {
          if (UBroadcastPublisher* Publisher = TrapPublisher()) Publisher->Publish(FBroadcastMessage{BROADCAST_RopeSpawned, 0, nullptr});
        }
      }
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
FString UGSOBActionSpawnRopeNode::BTI_GetCategory() { return TEXT("Object"); }

// ----------------------------------------------------------------------------------------------
// The player's switch.

void UGSOBActionToggleSwitchPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  FGSOPropertyHandle Handle;
  auto* Toggled = FindTrapProperty<FGSOPropertyBool>(_Instance, FName(NAME_mToggled), Group, Handle);
  // mToggled is what makes the group a switch for this step. Without it mIsEnabled is not touched
  // either.
  if (!Toggled) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // mToggled records that the switch was used, so it becomes TRUE even when the switch is being
  // turned off. It has to be queued before the next lookup, which reuses the same handle.
  QueueTrapChange(Handle, SetBoolValue(*Toggled, TRUE, TRUE), Toggled);

  if (auto* Enabled = FindTrapProperty<FGSOPropertyBool>(_Instance, FName(NAME_mIsEnabled), Group, Handle)) {
    const UBOOL bCurrent = Enabled->Value != 0;
    UBOOL bWrite = TRUE, bNew = bCurrent;
    // Action 0 flips the current value, 1 turns it on and 2 turns it off. Other values write
    // nothing, yet the listeners below are still told the current state.
    switch (mSwitchValueAction) {
      case 0: bNew = !bCurrent; break;
      case 1: bNew = TRUE; break;
      case 2: bNew = FALSE; break;
      default: bWrite = FALSE; break;
    }
    // The && keeps the setter from running when there is nothing to write. Turning on a switch
    // that is already on leaves bChanged FALSE, and the statistics message is then skipped.
    const UBOOL bChanged = bWrite && SetBoolValue(*Enabled, bNew, TRUE);
    QueueTrapChange(Handle, bChanged, Enabled);

    const FGloamSmartObjectEvent* Event = TrapFlowEvent(_Instance, _Stack);
    // Unlike the rope's test, this one needs an event: without one, or with type 0, no statistics
    // are published.
    if (Event && Event->mType != 0 && bChanged) {
      if (UBroadcastPublisher* Publisher = TrapPublisher()) {
        const FBroadcastValue Values[3] = {FBroadcastValue::MakeObject(_Instance->GetOwnerActor()), FBroadcastValue::MakeName(Group),
                                           FBroadcastValue::MakeBoolean(Enabled->Value != 0)};
        Publisher->Publish(FBroadcastMessage{BROADCAST_SwitchToggled, 3, Values});
      }
    }
    // Read after the write, so listeners get the new state, and they are told even when the value
    // did not change. State is a local, so the pointer passed on is good for the length of the
    // call only.
    const INT State = Enabled->Value ? 1 : 0;
    _Instance->NotifyEvent(_Stack, GSONOTIFY_ToggleSwitch, Group, _Instance->GetOwnerActor(), &State);
    if (auto* Frame = _Stack ? static_cast<TGSOBehaviorFrameOfKind<16>::Type*>(_Stack->FindFrameForNode(this)) : nullptr) {
      // The kind check has to come before the write, since Data belongs to frames of kind 16. It
      // clears the first INT there and leaves the rest of Data as it was.
      if (Frame->GetKind() == 16) std::memset(Frame->Data, 0, sizeof(INT));
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
void UGSOBActionToggleSwitchPlayerNode::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *Base, *TrapEnumValueName(TEXT("SOSwitchValueAction"), mSwitchValueAction));
}
FString UGSOBActionToggleSwitchPlayerNode::BTI_GetCategory() { return TEXT("Interactant: Player"); }

// ----------------------------------------------------------------------------------------------
// Handwheel.

namespace {
// The handles and blends of one run live in the frame, not in the node. Null when the stack has no
// frame for this node or the frame is of another kind.
FGSOFrameKind37* HandwheelFrame(UGSOBActionNode* _Node, const UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(_Node) : nullptr;
  return Frame && Frame->GetKind() == 37 ? static_cast<FGSOFrameKind37*>(Frame) : nullptr;
}

FGSOPropertyFloat* HandwheelFloat(const FGSOPropertyHandle& _Handle) {
  FGSOPropertyValue* Value = _Handle.GetValue();
  // IsValid is tested before Value is read, so an empty handle gives null, as does a property that
  // is not a float.
  return _Handle.IsValid() && Value->GetType() == GSOPROP_Float ? static_cast<FGSOPropertyFloat*>(Value) : nullptr;
}

void WriteHandwheelFloat(const FGSOPropertyHandle& _Handle, FLOAT _Value) {
  // Does nothing on an empty handle or one of another type, so callers need no test of their own
  // before writing.
  if (FGSOPropertyFloat* Float = HandwheelFloat(_Handle)) QueueTrapChange(_Handle, SetFloatValue(*Float, _Value, TRUE), Float);
}
}  // namespace

void UGSOBActionSetHandwheelToStartNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = TrapComponent(_Instance);
  auto* Config = Component ? Cast<UGSOConfigDataHandwheelInstance>(Component->FindConfigData(UGSOConfigDataHandwheel::StaticClass(), Group, TRUE)) : nullptr;
  FGSOFrameKind37* Frame = HandwheelFrame(this, _Stack);
  if (Frame) {
    // Emptied first so that a failed lookup leaves no handle from before; the check below then
    // ends the action.
    Frame->mTurnCounter.Reset();
    Frame->mCompletionAmount.Reset();
    Component->FindProperty(Frame->mTurnCounter, FName(NAME_mTurnCounter), Group);
    Component->FindProperty(Frame->mCompletionAmount, FName(NAME_mCompletionAmount), Group);
  }
  // Both floats are needed: one holds the turns wound and the other how far along the winding is,
  // from 0 to 1. They are driven side by side and must agree at the end.
  FGSOPropertyFloat* Turns = Frame ? HandwheelFloat(Frame->mTurnCounter) : nullptr;
  FGSOPropertyFloat* Completion = Frame ? HandwheelFloat(Frame->mCompletionAmount) : nullptr;
  if (!Config || !Turns || !Completion) {
    // Nothing to wind: the ticks would write through empty handles, so the action ends here.
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // Winding to the end aims at mTurnTarget turns and a completion of 1; winding back aims at 0 for
  // both.
  const FLOAT TurnTarget = mToCompleted ? Config->mTurnTarget : 0.f;
  const FLOAT CompletionTarget = mToCompleted ? 1.f : 0.f;
  // For action events of these types the wheel jumps to its target: both properties are written at
  // once and no blend is started.
  if (IsActionEventOf(TrapFlowEvent(_Instance, _Stack), {0, 1, 6})) {
    WriteHandwheelFloat(Frame->mTurnCounter, TurnTarget);
    WriteHandwheelFloat(Frame->mCompletionAmount, CompletionTarget);
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // Each blend starts from the property's present value, so a wheel that is partly wound moves on
  // from where it stands.
  BlendedFloatSet(Frame->mTurnCounterBlend, Turns->Value, 0.f);
  BlendedFloatSet(Frame->mCompletionBlend, Completion->Value, 0.f);
  // The share of the way still to go, which scales the blend time. With a completion of 0.25 and
  // mFullBlendTime of 4, winding to the end takes 0.75 * 4 = 3, and winding back takes 0.25 * 4 =
  // 1.
  const FLOAT Fraction = mToCompleted ? 1.f - Completion->Value : Completion->Value;
  const FLOAT Duration = Fraction * Config->mFullBlendTime;
  // Both blends get the same duration so that turns and completion arrive together. CompleteAction
  // is not called on this path; the ticks do that once the blends have run out.
  BlendedFloatStart(Frame->mTurnCounterBlend, TurnTarget, Duration, 0.f, FALSE);
  BlendedFloatStart(Frame->mCompletionBlend, CompletionTarget, Duration, 0.f, FALSE);
}

void UGSOBActionSetHandwheelToStartNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  FGSOFrameKind37* Frame = HandwheelFrame(this, _Stack);
  // Looked at again on each tick, so the action ends instead of blending on when a property can no
  // longer be reached.
  if (!Frame || !HandwheelFloat(Frame->mTurnCounter) || !HandwheelFloat(Frame->mCompletionAmount)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // Has to be read before the update below, because the sound is driven by the difference between
  // the two readings.
  const FLOAT Before = Frame->mCompletionBlend.Value;
  BlendedFloatUpdate(Frame->mTurnCounterBlend, _DeltaTime);
  BlendedFloatUpdate(Frame->mCompletionBlend, _DeltaTime);
  // Written before the test for the end, so the last blended values reach the properties before
  // the action completes.
  WriteHandwheelFloat(Frame->mTurnCounter, Frame->mTurnCounterBlend.Value);
  WriteHandwheelFloat(Frame->mCompletionAmount, Frame->mCompletionBlend.Value);
  // Copied out of the frame here, since the action may complete below and the sound call after it
  // no longer needs the frame.
  const FLOAT After = Frame->mCompletionBlend.Value;
  // Both blends must have run out; the action does not end on the first of them.
  if (BlendedFloatGetRemainingTime(Frame->mTurnCounterBlend) <= 0.f && BlendedFloatGetRemainingTime(Frame->mCompletionBlend) <= 0.f) {
    CompleteAction(_Instance, _Stack, TRUE);
  }
  if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice()) {
    // Sends the change made in this tick, not the position: going from 0.50 to 0.52 sends 0.02,
    // and winding back sends a negative number. It is also sent on the tick that completes the
    // action.
    Device->SetRTPCValue(nullptr, TRAP_HandwheelRtpc, After - Before, NAME_None, 0, static_cast<AkCurveInterpolation>(4));
  }
}
FString UGSOBActionSetHandwheelToStartNode::BTI_GetCategory() { return TEXT("Object"); }

// ----------------------------------------------------------------------------------------------
// Lock reset.

void UGSOBActionResetLockpickNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = TrapComponent(_Instance);
  auto* Lock = Component ? Cast<UGSOConfigDataPickingLockInstance>(Component->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), Group, TRUE)) : nullptr;
  // Without picking-lock data for the group nothing is reset, and the step just completes.
  if (Lock) {
    FGSOPropertyHandle Handle;
    // Each of the three properties is looked up by itself, so a lock that lacks one still has the
    // others reset. The handle is shared, which is why each change is queued before the next
    // lookup.
    if (auto* Index = FindTrapProperty<FGSOPropertyInt>(_Instance, FName(NAME_mCurrentTargetIndex), Group, Handle)) {
      QueueTrapChange(Handle, SetIntValue(*Index, 0, TRUE), Index);
    }
    FGSOPicklockSetting Setting;
    // The attempts and the tumbler count come from the lock's current setting, so the reset
    // follows that setting rather than fixed numbers.
    Lock->GetSetting(Setting);
    if (auto* Attempts = FindTrapProperty<FGSOPropertyInt>(_Instance, FName(NAME_mRemainingAttempts), Group, Handle)) {
      QueueTrapChange(Handle, SetIntValue(*Attempts, Setting.mAttemptCount, TRUE), Attempts);
    }
    if (auto* Locked = FindTrapProperty<FGSOPropertyInt>(_Instance, FName(NAME_mTumblerLocked), Group, Handle)) {
      // Locks all tumblers again: a setting with 4 tumblers stores 15, one bit for each.
      QueueTrapChange(Handle, SetIntValue(*Locked, GSOAllTumblersLocked(Setting.mTumblerCount), TRUE), Locked);
    }
    // Called after the property writes, so it runs with the index, attempts and mask already back
    // at their starting values.
    Lock->InitializeRuntime();
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
FString UGSOBActionResetLockpickNode::BTI_GetCategory() { return TEXT("Object"); }

// ----------------------------------------------------------------------------------------------
// Arrow.

namespace {
constexpr FLOAT ARROW_Reach = 1000.f;
// cos(25 degrees): the widest a pawn may stand off the trap's direction, seen from above.
const FLOAT ARROW_ConeCos = appCos(0.43633232f);

// The pawn the trap aims at and the bone its hit touched; none when nothing in front qualifies.
struct FArrowTarget {
  AGloamPawn* Pawn = nullptr;
  FName BoneName;
};

FArrowTarget FindArrowTarget(const TArray<FCollisionQueryHit>& _Hits, const FVector& _SpawnLocation, const FRotator& _SpawnRotation) {
  // Height is dropped from both directions, so a pawn far above or below can still qualify. A trap
  // pointing straight up or down has no flat direction, the product is 0, and nobody is chosen.
  const FVector Ahead = _SpawnRotation.Vector().SafeNormal2D();
  // Returns the first hit that qualifies in the order given; the hits are neither sorted nor
  // compared by distance here.
  for (const FCollisionQueryHit& Hit : _Hits) {
    FCheckResult Result;
    Hit.ToCheckResult(Result);
    AGloamPawn* Candidate = nullptr;
    if (auto* Npc = Cast<AGloamPawn_NPCInterface>(Result.Actor)) {
      // A dead NPC is passed over without ending the search, so a living pawn later in the list
      // can still be chosen.
      if (!Npc->IsDead()) Candidate = Npc;
    } else if (auto* Hero = Cast<AGloamPawn_Hero>(Result.Actor)) {
      Candidate = Hero;
    }
    if (!Candidate) continue;
    const FVector Toward = (Candidate->Location - _SpawnLocation).SafeNormal2D();
    // The dot product of two unit vectors is the cosine of the angle between them, so larger means
    // closer to straight ahead. The limit is about 0.906: a pawn 20 degrees off gives 0.940 and
    // passes, one 30 degrees off gives 0.866 and fails.
    if ((Ahead | Toward) > ARROW_ConeCos) return FArrowTarget{Candidate, Hit.BoneName};
  }
  return FArrowTarget();
}
}  // namespace

void UGSOBActionShootArrowNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  AActor* Object = _Instance ? _Instance->GetOwnerActor() : nullptr;
  UWorld* World = Object ? Object->GetWorld() : nullptr;
  if (!World) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // The object's own transform is the fallback when there is no component or the named socket is
  // not found.
  FVector SpawnLocation = Object->Location;
  FRotator SpawnRotation = Object->Rotation;
  FVector SocketLocation;
  FRotator SocketRotation;
  UGloamSmartObjectSystemComponent* Component = TrapComponent(_Instance);
  if (Component && Component->GetSocketTransform(Group, mSocketName, SocketLocation, SocketRotation)) {
    const FMatrix Spawn = FScaleRotationTranslationMatrix(FVector(1.f, 1.f, 1.f), SocketRotation, SocketLocation) * Object->LocalToWorld();
    SpawnLocation = Spawn.GetOrigin();
    SpawnRotation = Spawn.Rotator();
  }
  // A template that is no projectile, or a spawn that fails, fires nothing.
  auto* Template = Cast<AGloamProjectile>(mProjectileTemplate);
  AGloamProjectile* Projectile = nullptr;
  // No template at all still fires a plain AGloamProjectile. A template that is set but is of
  // another class fails this test, and the step completes without a shot.
  if (Template || !mProjectileTemplate) {
    UClass* Class = Template ? Template->GetClass() : AGloamProjectile::StaticClass();
    Projectile = Cast<AGloamProjectile>(World->SpawnActor(Class, NAME_None, SpawnLocation, SpawnRotation, Template, FALSE, FALSE, Object, nullptr));
  }
  if (!Projectile) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }

  // Kept when no target is found: the arrow then flies the way the object faces.
  FRotator LaunchRotation = Object->Rotation;
  AGloamPawn* TargetPawn = nullptr;
  {
    // Releases what is taken from this thread's memory stack when the block closes, so the gathers
    // must not be used after it. Only the launch rotation and the pawn pointer are carried out.
    FMemMark Mark(GetThreadMemStack());
    const FVector SweepEnd = SpawnLocation + Object->Rotation.Vector().SafeNormal() * ARROW_Reach;
    // A thin slab, 1 along its own X axis and 100 along Y and Z, swept forward. It finds pawns
    // beside the exact line of fire, which the cone test then narrows down.
    const FGJKGeomBox Box(1.f, 100.f, 100.f, FRotationMatrix(SpawnRotation));
    FPrimitiveGather* Candidates = FPrimitiveGather::ConstructForShapeSweep(SpawnLocation, SweepEnd, Box, GCC_BlockingAndWorld, 0);
    if (Candidates) {
      // The trap's own primitives are no target and no cover.
      for (INT Index = Candidates->Num - 1; Index >= 0; --Index) {
        if (Candidates->Elements[Index] && Candidates->Elements[Index]->Actor != Object) continue;
        for (INT Next = Index + 1; Next < Candidates->Num; ++Next) Candidates->Elements[Next - 1] = Candidates->Elements[Next];
        --Candidates->Num;
      }
      TArray<FCollisionQueryHit> Hits;
      FCollisionQuery::GatherHits(FCollisionQuery::ShapeSweep(SpawnLocation, SweepEnd, Box, GCC_BlockingAndWorld, 0, 0, Candidates), nullptr, Hits);
      const FArrowTarget Target = FindArrowTarget(Hits, SpawnLocation, SpawnRotation);
      if (Target.Pawn) {
        USkeletalMeshComponent* Mesh = Target.Pawn->Mesh;
        const INT Bone = Mesh ? Mesh->MatchRefBone(Target.BoneName) : INDEX_NONE;
        // Falls back to the pawn's location when there is no mesh or the hit bone is not in it, so
        // there is still a point to trace to.
        const FMatrix BoneMatrix = Mesh && Bone != INDEX_NONE ? Mesh->GetBoneMatrix(Bone) : FTranslationMatrix(Target.Pawn->Location);
        const FVector BoneOrigin = BoneMatrix.GetOrigin();
        // Built from the filtered list, so the trap's own primitives stay out of the line check as
        // well.
        FPrimitiveGather* LineCandidates = FPrimitiveGather::ConstructFromGather(SpawnLocation, BoneOrigin, GCC_BlockingAndWorld, *Candidates, 0);
        TArray<FCollisionQueryHit> LineHits;
        // Homing and the aimed launch need a hit on this line. Without one the arrow is fired
        // straight ahead, although a pawn was found.
        if (LineCandidates &&
            FCollisionQuery::GatherHits(FCollisionQuery::Line(SpawnLocation, BoneOrigin, GCC_BlockingAndWorld, 0, 0, LineCandidates), nullptr, LineHits) &&
            LineHits.Num()) {
          const FRotationMatrix BoneFrame(BoneMatrix.GetAxis(0).Rotation());
          // The hit point is stored as an offset from the bone's origin, in a frame built from the
          // bone's X axis, so it is relative to the bone and not a fixed place in the world.
          Projectile->SetHomingTarget(Target.Pawn, Bone, BoneFrame.InverseTransformNormal(LineHits(0).Location - BoneOrigin));
          // The launch points from the object to the pawn's location, not to the bone; the bone
          // and the offset serve the homing alone.
          LaunchRotation = (Target.Pawn->Location - Object->Location).SafeNormal().Rotation();
          TargetPawn = Target.Pawn;
        }
      }
    }
  }
  // Comes after SetHomingTarget, so the projectile already knows its target when it is launched.
  Projectile->LaunchWithRotation(LaunchRotation);
  if (UBroadcastPublisher* Publisher = TrapPublisher()) {
    // TargetPawn is null for a shot without a target, and the message is published in that case
    // too.
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeObject(Object), FBroadcastValue::MakeObject(TargetPawn),
                                       FBroadcastValue::MakeFloat(Projectile->mProjectileType)};
    Publisher->Publish(FBroadcastMessage{BROADCAST_ArrowShot, 3, Values});
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionShootArrowNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  Super::Validate(_Errors);
  // Reported as an error for whoever edits the tree, even though OnActionStart would shoot a plain
  // projectile with no template set.
  if (!mProjectileTemplate) AddValidationMessage(_Errors, 1, TEXT("GSOBActionShootArrowNode: mProjectileTemplate is invalid!"));
}

FString UGSOBActionShootArrowNode::BTI_GetCategory() { return TEXT("Object"); }
