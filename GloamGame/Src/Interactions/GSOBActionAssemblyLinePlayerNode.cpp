/*
 * Runs the hero's side of a ride on a smart object that carries him. The start bases him on the
 * object's mesh, gives the object his lighting and shadow, and locks Cancel if he starts inside a
 * fixed box. The update then keeps the drop prompt in step with the state of Cancel, and the exit
 * lets go of hero, prompt, lock and lighting. The three share the interaction frame, which
 * remembers whether the prompt is up and whether this ride took the lock, so the exit gives back
 * only what was taken.
 */
#include "GSOBActionAssemblyLinePlayerNode.h"

#include "3C/GloamCameraAimComponent.h"
#include "GSOBActionHidingSpotPlayerNode.h"
#include "GloamActionMapManager.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnClassBuilder.h"
#include "UnDynamicLightEnvironment.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGSOBActionAssemblyLinePlayerNode) {}

namespace {

// Where the line passes a drop the hero must not take.
constexpr FLOAT NoDropBox[2][3] = {{-9300.f, -4080.f, 600.f}, {-9100.f, -3880.f, 800.f}};

UGloamActionMapManager* AssemblyLineActionMap(const FComplexInteractionFrame& _Frame) {
  // Without a controller there is no map either; callers must test the result for null.
  const AGloamPlayerController* Controller = UGSOBActionComplexInteractionNodeBase::GetController(_Frame);
  return Controller ? Controller->mActionMapManager : nullptr;
}

}  // namespace

UBOOL UGSOBActionAssemblyLinePlayerNode::IsInNoDropBox(const FVector& _Location) {
  const FLOAT Point[3] = {_Location.X, _Location.Y, _Location.Z};
  for (INT Axis = 0; Axis < 3; ++Axis) {
    // Both bounds are exclusive: (-9200, -3980, 700) is inside, while a point with X at exactly
    // -9300 is not. The test is negated as a whole so that a NaN coordinate also counts as
    // outside.
    if (!(Point[Axis] > NoDropBox[0][Axis] && Point[Axis] < NoDropBox[1][Axis])) return FALSE;
  }
  return TRUE;
}

FRotator UGSOBActionAssemblyLinePlayerNode::GetViewRotation(FRotator& _OutRotation, FLOAT /*_DeltaTime*/, FRotator& _HeroRotation,
                                                            AGloamPawn_Hero* _Hero) {
  return _OutRotation = _Hero ? _Hero->Rotation : _HeroRotation;
}

void UGSOBActionAssemblyLinePlayerNode::GetViewLimits(FViewLimits& _OutLimits) const { GetHoldViewLimits(_OutLimits); }

void UGSOBActionAssemblyLinePlayerNode::OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                      FComplexInteractionFrame& _Frame) {
  // The kind must be checked before the static_cast, which does not verify the type itself.
  if (_Frame.GetKind() != GSOFRAME_AssemblyLine) return;
  auto& Frame = static_cast<FGSOAssemblyLineFrame&>(_Frame);
  AGloamPawn_Hero* Hero = GetHero(Frame);
  if (!Hero) return;
  if (AGloamSmartObject* Object = Cast<AGloamSmartObject>(_Instance->GetOwnerActor())) {
    // Only an animated mesh can carry him; on any other the rest still runs.
    if (auto* Carrier = Cast<USkeletalMeshComponent>(Object->GetMesh(GetActionGroup(_Instance, _Stack, nullptr)))) {
      Hero->SetCrouched(FALSE, FALSE);
      Hero->SetBase(Object, Hero->Floor, FALSE, Carrier, FName(GSOASSEMBLY_AttachPoint));
      Hero->mHeroStateFlags |= HEROSTATEFLAG_OnAssemblyLine;
    }
    Object->UpdateMeshComponentVisibility(FALSE);
    // Lit and shadowed together with the hero who rides it.
    if (UPrimitiveComponent* Main = Object->GetMainMesh()) {
      // A hero without a mesh leaves the object with neither a light environment nor a shadow
      // parent.
      Main->SetLightEnvironment(Hero->Mesh ? Hero->Mesh->LightEnvironment : nullptr);
      Main->SetShadowParent(Hero->Mesh);
    }
  }
  ReleaseRotationOverride(Hero);
  if (UGloamCameraAimComponent* Aim = Hero->mCameraAimComponent) Aim->SetRotationMode(0, 0.f);
  UGloamActionMapManager* Map = AssemblyLineActionMap(Frame);
  if (Map && IsInNoDropBox(Hero->Location)) {
    Map->LockAction(FName(TEXT("Cancel")), GSOASSEMBLY_CancelLockLevel);
    // Remembered in the frame so that the exit unlocks Cancel only if this ride locked it.
    Frame.SetLockedCancel(TRUE);
  }
}

void UGSOBActionAssemblyLinePlayerNode::OnPlayerUpdate(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* /*_Stack*/,
                                                       FComplexInteractionFrame& _Frame, FLOAT /*_DeltaTime*/) {
  if (_Frame.GetKind() != GSOFRAME_AssemblyLine) return;
  auto& Frame = static_cast<FGSOAssemblyLineFrame&>(_Frame);
  UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent();
  if (!Prompts) return;
  UGloamActionMapManager* Map = AssemblyLineActionMap(Frame);
  // The map is asked rather than the frame's flag, so a lock taken elsewhere hides the prompt too.
  // Without a map Cancel counts as unlocked.
  const UBOOL bCancelLocked = Map && Map->IsActionLocked(FName(TEXT("Cancel")));
  // Prompts change only when the lock and the shown flag disagree: the first unlocked update adds
  // the prompt and sets the flag, and the following ones take neither branch.
  if (!bCancelLocked && !Frame.IsDropPromptShown()) {
    Prompts->AddAction(FName(NAME_CA_Drop), 0);
    Frame.SetDropPromptShown(TRUE);
  } else if (bCancelLocked && Frame.IsDropPromptShown()) {
    Prompts->RemoveAction(FName(NAME_CA_Drop), 0);
    Frame.SetDropPromptShown(FALSE);
  }
}

void UGSOBActionAssemblyLinePlayerNode::OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) {
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  if (_Frame.GetKind() == GSOFRAME_AssemblyLine) {
    auto& Frame = static_cast<FGSOAssemblyLineFrame&>(_Frame);
    UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent();
    if (Prompts && Frame.IsDropPromptShown()) Prompts->RemoveAction(FName(NAME_CA_Drop), 0);
    Frame.SetDropPromptShown(FALSE);
    // What the start locked would otherwise stay locked after the ride.
    if (Frame.HasLockedCancel()) {
      // The level has to match the one the start locked with.
      if (UGloamActionMapManager* Map = AssemblyLineActionMap(Frame)) Map->UnlockAction(FName(TEXT("Cancel")), GSOASSEMBLY_CancelLockLevel);
      Frame.SetLockedCancel(FALSE);
    }
    if (Hero) {
      Hero->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE, nullptr, NAME_None);
      Hero->mHeroStateFlags &= ~HEROSTATEFLAG_OnAssemblyLine;
      if (UGloamCameraAimComponent* Aim = Hero->mCameraAimComponent) Aim->SetRotationMode(1, 1.f);
    }
  }
  // Outside the kind check, so the object gets its lighting back for a frame of another kind as
  // well.
  if (AGloamSmartObject* Object = Cast<AGloamSmartObject>(_Instance->GetOwnerActor())) {
    Object->RestoreMeshComponentLighting();
    if (UPrimitiveComponent* Main = Object->GetMainMesh()) {
      // Replaces the hero's light environment, which the start put on the main mesh, with the
      // object's own.
      Main->SetLightEnvironment(Object->mLightEnvironment);
      Main->SetShadowParent(nullptr);
    }
  }
}
