/*
 * Lets the hero hold a breakable object, aim it and throw it. Input actions move the frame between
 * holding, aiming and throwing and swap the enabled actions to match. While aiming, each tick
 * predicts the flight path and places a marker where it lands. The throw input only starts an
 * animation; that animation's event sets the release flag, and the next tick launches the object
 * and completes the node. The frame's flags, timer, direction and hand offset tie these steps
 * together. A small separate node plays the holding loop for persistent pickups.
 */
#include "GSOBActionThrowPlayerNode.h"

#include "3C/Gloam3CComponentManager.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectManager.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOBreakable.h"
#include "GSOGameplaySettings.h"
#include "GloamAimActor.h"
#include "GloamActionMapManager.h"
#include "GloamCommandManager.h"
#include "GloamDebugDraw.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnProjectilePath.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGSOBActionPersistentPickupPlayerNode) {}
IMPLEMENT_CLASS(UGSOBActionThrowPlayerNode) { PROPERTY(mSettings, CPF_Edit); }

namespace {

// Rotation units per degree.
constexpr FLOAT RotationUnitsPerDegree = 182.04445f;
// The analog throw input counts as fully pressed this close to 1.
constexpr FLOAT FullPressTolerance = 1e-4f;
// More segments than this to the landing point, and the path is worth showing.
constexpr INT ShownPathSegments = 5;

// The launch: the object flies as a projectile under its own gravity, spinning.
class FGloamThrowLaunchCommand : public TGloamCommand<FGloamThrowLaunchCommand> {
public:
  // Velocity and spin are copied in, so the launch does not depend on the throw frame still
  // existing when the command runs.
  FGloamThrowLaunchCommand(AActor* _Object, const FVector& _Velocity, const FVector& _Spin)
      : TGloamCommand(_Object), mVelocity(_Velocity), mSpin(_Spin) {}
  void Execute() override {
    // The cast is made at execution; an object that is no smart object is logged and left as it
    // is.
    AGloamSmartObject* Object = Cast<AGloamSmartObject>(mObject);
    if (!Object) {
      debugf(NAME_Warning, TEXT("Throw launch: %s is no smart object"), *mObject->GetName());
      return;
    }
    const AGSOBreakable* Breakable = Cast<AGSOBreakable>(Object);
    // A breakable marked as thrown uses its own throw gravity, anything else its ordinary gravity.
    // The flag is read when the command runs, not when it is created.
    const FLOAT GravityZ = Breakable && (Breakable->mBreakableFlags & BREAKABLE_Thrown) ? Breakable->GetThrowGravityZ() : Object->GetGravityZ();
    Object->SetPhysics(PHYS_Projectile);
    Object->Velocity = mVelocity;
    // Gravity acts along Z alone and keeps its sign, so a negative value pulls the object down.
    Object->Acceleration = FVector(0.f, 0.f, 1.f) * GravityZ;
    Object->AngularVelocity = mSpin;
    // In flight it touches and blocks what it meets, and nothing carries it.
    Object->SetCollision(TRUE, TRUE, FALSE);
    Object->SetBase(nullptr);
    if (UPrimitiveComponent* Mesh = Object->GetMainMesh()) {
      Mesh->BlockRigidBody = TRUE;
      Mesh->bNotifyRigidBodyCollision = TRUE;
    }
  }
  FVector mVelocity;
  FVector mSpin;
};

// The body of a skeletal object collides in flight.
class FGloamThrowBodyCommand : public TGloamCommand<FGloamThrowBodyCommand> {
public:
  using TGloamCommand::TGloamCommand;
  void Execute() override {
    AGloamSmartObject* Object = Cast<AGloamSmartObject>(mObject);
    // Objects whose main mesh is not skeletal are left unchanged.
    auto* Mesh = Object ? Cast<USkeletalMeshComponent>(Object->GetMainMesh()) : nullptr;
    if (!Mesh) return;
    // Turns on touching but passes the object's present blocking and encroaching flags back in, so
    // those two stay as they were.
    Object->SetCollision(TRUE, Object->bBlockActors, Object->bIgnoreEncroachers);
    Mesh->CollideActors = TRUE;
    Mesh->BlockRigidBody = TRUE;
  }
};

UGSOConfigDataPickUpInstance* FindPickUp(AGloamSmartObject* _Object) {
  // Looks in the Default group only; null stands for no object or no pickup data there, and
  // callers test for it.
  return _Object ? Cast<UGSOConfigDataPickUpInstance>(_Object->FindConfigDataType(UGSOConfigDataPickUp::StaticClass(), FName(TEXT("Default"))))
                 : nullptr;
}

UGloamInventorySystem* GetInventory(AGloamPawn_Hero* _Hero) { return _Hero ? _Hero->mInventory : nullptr; }

}  // namespace

// ----------------------------------------------------------------------------------------------
// Persistent pickup.

void UGSOBActionPersistentPickupPlayerNode::OnPlayerStart(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* /*_Stack*/,
                                                          FComplexInteractionFrame& _Frame) {
  RequestAnimation(_Frame, FName(TEXT("HoldLoop")));
}

void UGSOBActionPersistentPickupPlayerNode::OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                             FComplexInteractionFrame& /*_Frame*/, FName _Event, UBOOL _bAnimationEnd) {
  const FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
  // The end of the loop counts only while this node is the active one, so a late end event cannot
  // complete it after the tree has moved on.
  if (_bAnimationEnd && _Event == FName(TEXT("HoldLoop")) && Root && Root->ActiveNode == this) {
    CompletePlayerNode(_Instance, _Stack, TRUE);
  }
}

// ----------------------------------------------------------------------------------------------
// Throw.

const UGSOGameplaySettingsThrow& UGSOBActionThrowPlayerNode::GetSettings() const {
  // Falls back to the class defaults, so callers always get usable settings without testing
  // mSettings.
  return mSettings ? *mSettings : *GetDefault<UGSOGameplaySettingsThrow>();
}

// One event carries a whole list with a single on or off state, so a swap of actions takes two
// calls. Without a hero or a component manager nothing happens.
void UGSOBActionThrowPlayerNode::SetActions(const FComplexInteractionFrame& _Frame, UBOOL _bEnable,
                                            std::initializer_list<const TCHAR*> _Actions) const {
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  UGloam3CComponentManager* Manager = Hero ? Hero->m3CComponentManager : nullptr;
  if (!Manager) return;
  FGloam3CActionListEvent Event(Hero, nullptr);
  Event.mbEnable = _bEnable;
  for (const TCHAR* Action : _Actions) Event.mActions.AddItem(FName(Action));
  Manager->HandleEvent(Event);
}

void UGSOBActionThrowPlayerNode::OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* /*_Stack*/,
                                               FComplexInteractionFrame& _PlayerFrame) {
  auto& Frame = static_cast<FGSOBehaviorThrowFrame&>(_PlayerFrame);
  AGloamPawn_Hero* Hero = GetHero(Frame);
  if (AGSOBreakable* Object = Cast<AGSOBreakable>(_Instance ? _Instance->GetOwnerActor() : nullptr)) {
    if (auto* Definition = Cast<UGloamSmartObjectInstanceDefinition>(Object->GetDefinition())) {
      for (UGSOComponentInstanceDescriptor* Descriptor : Definition->mInstanceDescriptorList) {
        auto* HitSource = Cast<UGSOComponentHitSourceInstanceDescriptor>(Descriptor);
        // The hit source is switched on in the object's definition, found by type and name among
        // its descriptors.
        if (HitSource && HitSource->mNameId == FName(TEXT("HitSource"))) HitSource->mbEnabled = TRUE;
      }
    }
    const UGSOConfigDataPickUpInstance* PickUp = FindPickUp(Object);
    UGloamInventorySystem* Inventory = GetInventory(Hero);
    // Only the first entry is selected in the inventory, although Release later removes every
    // entry that has an item.
    if (PickUp && PickUp->mInventoryItems.Num() > 0 && Inventory && PickUp->mInventoryItems(0).mItem) {
      Inventory->SelectItem(PickUp->mInventoryItems(0).mItem->GetFName());
    }
  }
  SetActions(Frame, TRUE, {TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("InteractThrowReady"),
                           TEXT("InteractThrow")});
  SetActions(Frame, FALSE, {TEXT("InteractThrowEnter")});
  if (GCurrentGameInfo && GCurrentGameInfo->SmartObjectPoolsManager) {
    GCurrentGameInfo->SmartObjectPoolsManager->SetContextualActionSimple(FName(TEXT("InteractThrow")), FName(TEXT("CA_ShowModeUse")), 0, 0);
  }
  if (Hero && Hero->GetWorld()) {
    if (AGloamAimActor* Aim = Hero->GetWorld()->SpawnActor<AGloamAimActor>(Hero->Location, FRotator(), NAME_None, Hero, TRUE)) {
      // Hidden until UpdateAimDisplay has a landing point to show. If the spawn fails, AimActor is
      // not set here, and the methods that use it test for that.
      Aim->SetHidden(TRUE);
      Frame.AimActor = Aim;
    }
  }
  Frame.Timer = GetSettings().mStartValue;
  RequestAnimation(Frame, FName(TEXT("HoldBreakable")));
  // Tells the rest of the game that the hero holds something to throw; OnPlayerExit takes the flag
  // back.
  if (AGloamPlayerController* Controller = GetController(Frame)) Controller->mControllerFlags |= PCFLAG_HoldingThrowable;
}

// Raises the hero's view by the configured launch angle, so an object aimed straight ahead flies
// in an arc. The aim display and the release both call this, which keeps them in agreement.
FVector UGSOBActionThrowPlayerNode::ComputeLaunchDirection(const FGSOBehaviorThrowFrame& _Frame) const {
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  FRotator View = Hero ? Hero->GetViewRotation() : FRotator();
  // Degrees become whole rotation units, with the fraction cut off: 10 degrees is 1820.4 units, so
  // 1820 is added to the pitch.
  View.Pitch += appTrunc(GetSettings().mLaunchAngle * RotationUnitsPerDegree);
  return View.Vector();
}

void UGSOBActionThrowPlayerNode::OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                FComplexInteractionFrame& _PlayerFrame, FLOAT _DeltaTime) {
  auto& Frame = static_cast<FGSOBehaviorThrowFrame&>(_PlayerFrame);
  // Release is checked before anything else, since the throw has already cleared the aiming flag
  // and the test below would leave early.
  if (Frame.ThrowFlags & GSOTHROW_Release) {
    // Computed again from the present view, because the hero may have turned during the throw
    // animation.
    Frame.Direction = ComputeLaunchDirection(Frame);
    if (AGSOBreakable* Object = Cast<AGSOBreakable>(_Instance ? _Instance->GetOwnerActor() : nullptr)) {
      Object->PreThrow();
      Release(Frame, Object);
    }
    // Completes even when the owner is not a breakable, so the node does not stay stuck with the
    // release flag set.
    CompletePlayerNode(_Instance, _Stack, TRUE);
    return;
  }
  if (!(Frame.ThrowFlags & GSOTHROW_Aiming)) return;
  UpdateAimDisplay(Frame);
  AGloamPlayerController* Controller = GetController(Frame);
  const FLOAT Value =
      Controller && Controller->mActionMapManager ? Controller->mActionMapManager->GetAnalogAction(FName(TEXT("InteractThrowAnalog"))) : 0.f;
  // Below a full press the timer runs down, and at its end the throw action is swapped for the
  // release action. With a delay of 0.25 and ticks of 0.1 the timer goes 0.15, 0.05, -0.05, and
  // the swap comes on the third tick. A short dip of the input therefore does not cancel the
  // throw.
  if (Abs(Value - 1.f) >= FullPressTolerance) {
    // Once the timer is at or below 0 the swap has been made, so this test also keeps it from
    // being sent again on every tick.
    if (Frame.Timer > 0.f) {
      Frame.Timer -= _DeltaTime;
      if (Frame.Timer <= 0.f) {
        SetActions(Frame, FALSE, {TEXT("InteractThrow")});
        SetActions(Frame, TRUE, {TEXT("InteractThrowRelease")});
      }
    }
  } else {
    // A timer that has run out means the actions are swapped, so a full press swaps them back
    // before the delay is set anew.
    if (Frame.Timer <= 0.f) {
      SetActions(Frame, FALSE, {TEXT("InteractThrowRelease")});
      SetActions(Frame, TRUE, {TEXT("InteractThrow")});
    }
    Frame.Timer = GetSettings().mSwapDelay;
  }
}

// Hands the object over to flight: it queues the launch, tells the object it was thrown, takes the
// items out of the inventory and then refreshes the flight collision.
void UGSOBActionThrowPlayerNode::Release(FGSOBehaviorThrowFrame& _Frame, AGSOBreakable* _Object) const {
  const UGSOGameplaySettingsThrow& Settings = GetSettings();
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  const FVector Velocity = _Frame.Direction * Settings.mSpeed;
  const FVector Spin = _Object->Rotation.Vector() * Settings.mSpinFactor;
  if (UGloamCommandManager* Commands = UGloamCommandManager::Get()) {
    Commands->AddCommand(FGloamThrowLaunchCommand(_Object, Velocity, Spin), 0.f);
    Commands->AddCommand(FGloamThrowBodyCommand(_Object), 0.f);
  }
  // The offset is in the mesh's space, so the launch point follows a hero who has moved or turned
  // since it was stored. Without a mesh the object's own location serves.
  const FVector LaunchLocation = Hero && Hero->Mesh ? Hero->Mesh->LocalToWorld.TransformFVector(_Frame.LaunchOffset) : _Object->Location;
  UWorld* World = _Object->GetWorld();
  const FLOAT GravityZ = World && World->GetWorldInfo() ? World->GetWorldInfo()->GetGravityZ() : 0.f;
  // Gets the same gravity and scale that UpdateAimDisplay uses for its prediction; changing one
  // side alone would make the shown path differ from these launch values.
  _Object->Throw(LaunchLocation, Velocity, GravityZ, Settings.mGravityScale, Hero);
  if (UGloamInventorySystem* Inventory = GetInventory(Hero)) {
    if (const UGSOConfigDataPickUpInstance* PickUp = FindPickUp(_Object)) {
      for (const FGSOLootEntry& Entry : PickUp->mInventoryItems) {
        // Entries without an item are skipped, and each of the others is removed by its full
        // count.
        if (Entry.mItem) Inventory->RemoveItem(Entry.mItem, Entry.mCount, FALSE);
      }
    }
  }
  _Object->UpdateFlightCollision();
  _Object->UpdateFlightRigidBodyCollision();
}

// Hides the marker but keeps the actor, so aiming again can reuse it; OnPlayerExit destroys it.
void UGSOBActionThrowPlayerNode::HideAimDisplay(FGSOBehaviorThrowFrame& _Frame) {
  if (auto* Aim = Cast<AGloamAimActor>(_Frame.AimActor)) {
    Aim->SetHidden(TRUE);
    Aim->ClearPath();
  }
}

void UGSOBActionThrowPlayerNode::UpdateAimDisplay(FGSOBehaviorThrowFrame& _Frame) const {
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  USkeletalMeshComponent* Mesh = Hero ? Hero->Mesh : nullptr;
  if (!Mesh) return;
  // The launch point: the hand's socket, else between the hand's guidance bone and the prop bone.
  FVector Hand;
  const FName Socket(_Frame.ThrowFlags & GSOTHROW_Throwing ? TEXT("//ThrowBreakable") : TEXT("//HoldBreakable"));
  if (!Mesh->GetSocketWorldLocationAndRotation(Socket, Hand)) {
    const FName Guidance(TEXT("Bone-R-Hand-Guidance"));
    const FName Prop(TEXT("Bone-R-Prop"));
    const UBOOL bGuidance = Mesh->MatchRefBone(Guidance) != INDEX_NONE;
    const UBOOL bProp = Mesh->MatchRefBone(Prop) != INDEX_NONE;
    // With both bones the hand is taken as their midpoint: at X 10 and X 14 it is 12. With one
    // bone that one is used, and with neither the last stored offset stands in.
    if (bGuidance && bProp) Hand = (Mesh->GetBoneLocation(Guidance) + Mesh->GetBoneLocation(Prop)) * 0.5f;
    else if (bGuidance || bProp) Hand = Mesh->GetBoneLocation(bGuidance ? Guidance : Prop);
    else Hand = Mesh->LocalToWorld.TransformFVector(_Frame.LaunchOffset);
  }
  // Stored relative to the mesh, so that Release and the last fallback above can turn it back into
  // a world position later.
  _Frame.LaunchOffset = Mesh->LocalToWorld.InverseTransformFVector(Hand);
  _Frame.Direction = ComputeLaunchDirection(_Frame);

  const UGSOGameplaySettingsThrow& Settings = GetSettings();
  const FVector Start = Mesh->LocalToWorld.TransformFVector(_Frame.LaunchOffset);
  UWorld* World = Hero->GetWorld();
  const FLOAT GravityZ = World && World->GetWorldInfo() ? World->GetWorldInfo()->GetGravityZ() : 0.f;
  FProjectilePathResult Path;
  // Speed, direction, gravity and scale are those of Release, so the prediction stands for the
  // throw that would happen now.
  PredictProjectilePath(World, Hero, Start, _Frame.Direction * Settings.mSpeed, GravityZ, Settings.mGravityScale,
                        Settings.mPredictionDistance, TRACE_AllBlocking, Path);
  if (GCurrentGameInfo && GCurrentGameInfo->SmartObjectManager &&
      (GCurrentGameInfo->SmartObjectManager->DebugFlags & GSODEBUG_ThrowTrajectories)) {
    // The launch frame: the direction, and the mesh's side and up axes at the launch point.
    DrawDebugLine(Start, Start + _Frame.Direction * 30.f, FColor(255, 0, 0), FALSE, 0.f);
    DrawDebugLine(Start, Start + Mesh->LocalToWorld.GetAxis(1).SafeNormal() * 15.f, FColor(0, 255, 0), FALSE, 0.f);
    DrawDebugLine(Start, Start + Mesh->LocalToWorld.GetAxis(2).SafeNormal() * 15.f, FColor(0, 0, 255), FALSE, 0.f);
  }
  auto* Aim = Cast<AGloamAimActor>(_Frame.AimActor);
  // Tested this late because the offset and direction on the frame must be refreshed even when
  // there is no aim actor.
  if (!Aim) return;
  // A path of six segments is shown and one of five is not; for such a close target the landing
  // marker alone remains.
  if (Path.NumSegments() > ShownPathSegments) Aim->ShowPath(Path.Points);
  else Aim->ClearPath();
  if (!Path.bHit) {
    Aim->SetHidden(TRUE);
    return;
  }
  const FVector Normal = Path.Hit.Normal.SafeNormal();
  FVector Second;
  // For a nearly vertical normal the cross product with the up axis shrinks towards zero and gives
  // no usable direction, so a fixed X axis is taken. A floor normal (0, 0, 1) gives (1, 0, 0) as
  // second axis and (0, 1, 0) as third.
  if (Abs(Normal.Z) > 0.99f) Second = FVector(Normal.Z > 0.f ? 1.f : -1.f, 0.f, 0.f);
  else Second = (FVector(0.f, 0.f, 1.f) ^ Normal).SafeNormal();
  const FVector Third = Normal ^ Second;
  // Lifted slightly along the normal, so the marker does not lie in the surface itself.
  Aim->SetLocation(Path.Hit.Location + Normal * 0.1f);
  Aim->SetRotation(FMatrix(Normal, Second, Third, FVector()).Rotator());
  Aim->SetHidden(FALSE);
}

// Switches between holding, aiming and throwing. Returns TRUE for the four actions it handles and
// FALSE for any other, which changes nothing here.
UBOOL UGSOBActionThrowPlayerNode::OnInputAction(UGSOBehaviorTreeInstance* /*_Instance*/, FComplexInteractionFrame& _PlayerFrame, FName _Action) {
  auto& Frame = static_cast<FGSOBehaviorThrowFrame&>(_PlayerFrame);
  const UBOOL bAiming = (Frame.ThrowFlags & GSOTHROW_Aiming) != 0;
  if (_Action == FName(TEXT("InteractThrowReady"))) {
    RequestAnimation(Frame, FName(TEXT("ReadyThrowBreakable")));
    SetActions(Frame, FALSE, {TEXT("InteractThrowReady"), TEXT("Cancel")});
    SetActions(Frame, TRUE, {TEXT("InteractThrow"), TEXT("InteractThrowCancel")});
    Frame.ThrowFlags |= GSOTHROW_Aiming;
    // Gives the player one second to reach a full press before OnPlayerUpdate first offers the
    // release action; after a full press the configured delay applies.
    Frame.Timer = 1.f;
    return TRUE;
  }
  const UBOOL bRelease = _Action == FName(TEXT("InteractThrowRelease"));
  // With no aim to leave, only the actions are put back; the animation and the aim display are not
  // touched.
  if (bRelease && !bAiming) {
    SetActions(Frame, TRUE, {TEXT("InteractThrowReady")});
    SetActions(Frame, FALSE, {TEXT("InteractThrowRelease")});
    return TRUE;
  }
  if (bRelease || _Action == FName(TEXT("InteractThrowCancel"))) {
    RequestAnimation(Frame, FName(TEXT("HoldBreakable")));
    SetActions(Frame, TRUE, {bRelease ? TEXT("InteractThrowReady") : TEXT("InteractThrowRelease"), TEXT("Cancel"), TEXT("InteractThrow")});
    if (bRelease) SetActions(Frame, FALSE, {TEXT("InteractThrowRelease"), TEXT("InteractThrowCancel")});
    else SetActions(Frame, FALSE, {TEXT("InteractThrowCancel")});
    // Clearing the flag stops the tick from updating the aim, so hiding the display just after it
    // lasts.
    Frame.ThrowFlags &= ~GSOTHROW_Aiming;
    HideAimDisplay(Frame);
    return TRUE;
  }
  if (_Action == FName(TEXT("InteractThrow"))) {
    // Aiming ends here, but the object is still in the hand: the launch waits for the animation's
    // event. All throw actions are disabled meanwhile, so a second input cannot restart the
    // animation.
    Frame.ThrowFlags &= ~GSOTHROW_Aiming;
    Frame.ThrowFlags |= GSOTHROW_Throwing;
    SetActions(Frame, FALSE, {TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("InteractThrowReady"),
                              TEXT("InteractThrowRelease"), TEXT("InteractThrow"), TEXT("InteractThrowCancel")});
    RequestAnimation(Frame, FName(TEXT("ThrowBreakable")));
    return TRUE;
  }
  return FALSE;
}

void UGSOBActionThrowPlayerNode::OnAnimationEvent(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* /*_Stack*/,
                                                  FComplexInteractionFrame& _PlayerFrame, FName _Event, UBOOL _bAnimationEnd) {
  auto& Frame = static_cast<FGSOBehaviorThrowFrame&>(_PlayerFrame);
  // Reacts to the event inside the animation, not to the animation's end, so the object leaves the
  // hand in mid-swing. Only a flag is set; the launch itself happens in the next OnPlayerUpdate.
  if (!_bAnimationEnd && _Event == FName(TEXT("ThrowBreakable")) && !(Frame.ThrowFlags & GSOTHROW_Release)) Frame.ThrowFlags |= GSOTHROW_Release;
}

void UGSOBActionThrowPlayerNode::OnPlayerExit(UGSOBehaviorTreeInstance* /*_Instance*/, FComplexInteractionFrame& _PlayerFrame) {
  auto& Frame = static_cast<FGSOBehaviorThrowFrame&>(_PlayerFrame);
  // The node may also end without a throw, while these actions are still enabled, so they are all
  // disabled here whatever state the frame was in.
  SetActions(Frame, FALSE, {TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("InteractThrowReady"),
                            TEXT("InteractThrowRelease"), TEXT("InteractThrow"), TEXT("InteractThrowCancel")});
  // The hero no longer holds anything to throw.
  if (AGloamPlayerController* Controller = GetController(Frame)) Controller->mControllerFlags &= ~PCFLAG_HoldingThrowable;
  if (auto* Aim = Cast<AActor>(Frame.AimActor)) {
    if (Aim->GetWorld()) Aim->GetWorld()->DestroyActor(Aim);
  }
  // Cleared so that nothing reaches the destroyed actor through the frame.
  Frame.AimActor = nullptr;
}
