// What the smart object answers from its mesh groups: mesh and group lookups, the targeted group,
// the interactivity layers and their "mIsInteractible" property, targetability, the targeting
// hotspots, the highlight while the player is in range and the ticking of skeletal group meshes.
#include "GloamSmartObject.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Framework/GloamContextualPrompts.h"
#include "GameModes/GloamPropertyForwarding.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "3C/GloamActionRequest.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSocketTransforms.h"
#include "PlatformManager.h"
#include "Targeting/GloamTargetingTypes.h"
#include "Tools/GloamMarksmanComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

// A group's 2-bit field of one layer: bit 1 the layer is set, bit 0 its interactible value.
constexpr BYTE LayerSetBit(INT _Layer) { return (BYTE)(0x2 << (2 * _Layer)); }
// The fields sit side by side: layer 0 uses bits 0 and 1, layer 3 uses bits 6 and 7. Layer 1, for
// example, has set bit 0x8 and value bit 0x4.
constexpr BYTE LayerValueBit(INT _Layer) { return (BYTE)(0x1 << (2 * _Layer)); }

// A group without its byte (a layer list shorter than the groups) counts as never set.
BYTE LayerByteOf(const TArray<BYTE>& _Layers, INT _Index) { return _Layers.IsValidIndex(_Index) ? _Layers[_Index] : 0; }

}  // namespace

// ----------------------------------------------------------------------------------------------
// Lookups.

INT AGloamSmartObject::FindGroupIndex(FName _GroupName, UBOOL _bTargetableOnly) const {
  // Groups are searched in array order and the first hit wins. With a repeated name, a later group
  // is reached only when the targetable filter rejects the earlier ones, so the same name can give
  // one index with the filter and another without it.
  for (INT i = 0; i < mGroups.Num(); ++i) {
    const FGloamSOMeshGroup& Group = mGroups[i];
    if (Group.mGroupName != _GroupName) continue;
    if (_bTargetableOnly && !(Group.mGroupFlags & SOGROUP_Targetable)) continue;
    return i;
  }
  return INDEX_NONE;
}

UBOOL AGloamSmartObject::IsEngineInitialized() const { return bHasBegunPlay; }

UPrimitiveComponent* AGloamSmartObject::GetMesh(FName _GroupName) {
  const INT Index = FindGroupIndex(_GroupName, FALSE);
  return Index == INDEX_NONE ? nullptr : mGroups[Index].mMeshComponent;
}

UPrimitiveComponent* AGloamSmartObject::GetTargetableMesh(FName _GroupName) {
  const INT Index = FindGroupIndex(_GroupName, TRUE);
  return Index == INDEX_NONE ? nullptr : mGroups[Index].mMeshComponent;
}

INT AGloamSmartObject::GetGroupCount() { return mGroups.Num(); }

// Copies the group out, so assigning to _OutGroup does not reach the object. A failed call leaves
// _OutGroup as it was.
UBOOL AGloamSmartObject::GetGroup(BYTE _Index, FGloamSOMeshGroup& _OutGroup) {
  if (_Index >= mGroups.Num()) return FALSE;
  _OutGroup = mGroups[_Index];
  return TRUE;
}

FName AGloamSmartObject::GetTargetedGroup() {
  // The index can outlive the groups: ClearComponentsOf empties mGroups without resetting it, so
  // it is checked against the current count as well as against the none value.
  if (!PassesGateC() || mTargetedGroupIndex == SOGROUP_NoneTargeted || mTargetedGroupIndex >= mGroups.Num()) return NAME_None;
  return mGroups[mTargetedGroupIndex].mGroupName;
}

void AGloamSmartObject::SetTargetingGroup(FName _GroupName) {
  if (!IsReadyForPlay()) return;
  // Cleared first, so that None, an unknown name or an index too large for the byte leaves nothing
  // targeted instead of the former group.
  mTargetedGroupIndex = SOGROUP_NoneTargeted;
  if (_GroupName.IsNone()) return;
  const INT Index = FindGroupIndex(_GroupName, FALSE);
  // Only 255 groups can be targeted by index.
  if (Index != INDEX_NONE && Index < SOGROUP_NoneTargeted) mTargetedGroupIndex = (BYTE)Index;
}

FName AGloamSmartObject::GetGroupFromMesh(UPrimitiveComponent* _Mesh) {
  // Without this test a null argument would match the first group that has no mesh.
  if (!_Mesh) return NAME_None;
  for (const FGloamSOMeshGroup& Group : mGroups) {
    if (Group.mMeshComponent == _Mesh) return Group.mGroupName;
  }
  return NAME_None;
}

UPrimitiveComponent* AGloamSmartObject::GetMainMesh() {
  for (const FGloamSOMeshGroup& Group : mGroups) {
    if (Group.mGroupFlags & SOGROUP_MainMesh) return Group.mMeshComponent;
  }
  return nullptr;
}

// ----------------------------------------------------------------------------------------------
// Interactivity layers.

UBOOL AGloamSmartObject::IsInteractible(FName _GroupName) {
  if (mInteractivityLayers.Num() == 0) return FALSE;
  if (_GroupName.IsNone()) {
    // Here each layer counts by itself: layer 1 does not cancel layer 0.
    for (INT i = 0; i < mGroups.Num(); ++i) {
      // A byte of 0x0B has layer 0 set and interactible (0x3) and layer 1 set but not interactible
      // (0x8). This query answers TRUE from layer 0, while the named query below answers FALSE for
      // the same byte. The named query also turns away groups that are not targetable, which this
      // one does not check.
      const BYTE Layers = LayerByteOf(mInteractivityLayers, i);
      for (INT Layer = 0; Layer < 2; ++Layer) {
        const BYTE Both = LayerSetBit(Layer) | LayerValueBit(Layer);
        if ((Layers & Both) == Both) return TRUE;
      }
    }
    return FALSE;
  }
  const INT Index = FindGroupIndex(_GroupName, TRUE);
  if (Index == INDEX_NONE) return FALSE;
  const BYTE Layers = LayerByteOf(mInteractivityLayers, Index);
  // Layer 1 overrides layer 0; no layer set: not interactible.
  UBOOL bInteractible = FALSE;
  for (INT Layer = 0; Layer < 2; ++Layer) {
    // Layers run upwards and the last set one wins. In byte 0x07 layer 1 holds only its value bit
    // (0x4), so it is passed over and layer 0 keeps the answer TRUE.
    if (Layers & LayerSetBit(Layer)) bInteractible = (Layers & LayerValueBit(Layer)) != 0;
  }
  return bInteractible;
}

// Writes one layer's field, then refreshes the property derived from it. None writes every group,
// a name only the first targetable group called so. With _bSet off the layer drops out of the
// decision whatever _bInteractible says, since IsInteractible counts a value bit only beside its
// set bit. Layers 2 and 3 can be stored, but IsInteractible reads only 0 and 1.
void AGloamSmartObject::SetInteractivityLayer(INT _Layer, UBOOL _bSet, UBOOL _bInteractible, FName _GroupName) {
  // A byte holds four layers.
  if (_Layer < 0 || _Layer > 3) return;
  const BYTE Field = (BYTE)((_bSet ? LayerSetBit(_Layer) : 0) | (_bInteractible ? LayerValueBit(_Layer) : 0));
  const BYTE Mask = LayerSetBit(_Layer) | LayerValueBit(_Layer);
  auto Write = [&](INT _Index) {
    // A group without its byte gets one (bytes between stay 0, never set).
    while (mInteractivityLayers.Num() <= _Index) mInteractivityLayers.AddItem(0);
    BYTE& Layers = mInteractivityLayers[_Index];
    // The whole field is cleared before the new one goes in, which leaves the other layers alone.
    // Making layer 1 interactible in 0x0B uses mask 0xC and field 0xC: 0x0B becomes 0x03, then
    // 0x0F.
    Layers = (BYTE)((Layers & ~Mask) | Field);
  };
  if (!_GroupName.IsNone()) {
    const INT Index = FindGroupIndex(_GroupName, TRUE);
    if (Index == INDEX_NONE || Index == SOGROUP_NoneTargeted || mInteractivityLayers.Num() == 0) return;
    Write(Index);
    // The property is computed from the stored byte, so the write has to come first.
    UpdateInteractibleProperty(_GroupName);
    return;
  }
  // Every group's byte (an object without layers keeps none), then every group's property.
  if (mInteractivityLayers.Num() > 0) {
    for (INT i = 0; i < mGroups.Num(); ++i) Write(i);
  }
  for (INT i = 0; i < mGroups.Num(); ++i) UpdateInteractibleProperty(mGroups[i].mGroupName);
}

void AGloamSmartObject::UpdateInteractibleProperty(FName _GroupName) {
  FGSOPropertyHandle Handle;
  // A group need not have this property. Where it does, the property takes the combined answer of
  // the layers, so writing layer 0 beneath a set layer 1 changes nothing and is not forwarded.
  if (!FindProperty(Handle, FName(NAME_mIsInteractible), _GroupName) || !Handle.Value) return;
  // The owner's listeners hear of a change only.
  if (SetByteValue(*Handle.Value, IsInteractible(_GroupName) ? 1 : 0, TRUE)) ForwardToOwnerComponent(Handle, Handle.Value);
}

// ----------------------------------------------------------------------------------------------
// Targetability and hotspots.

UBOOL AGloamSmartObject::IsTargetableSlow(AGloamPawn_Hero* _Hero, INT _Mode, FName& _OutActionName, UBOOL& _bOutRedirect,
                                          FString* _OutTexts5, FName _GroupName) {
  (void)_OutTexts5;
  // Asks the logic about the interactible groups in turn and stops at the first it accepts. The
  // action name and the redirect flag go to each attempt without a reset, so use them only after
  // TRUE. _OutTexts5 is left untouched.
  if (!IsConstructionValid() || !IsEngineInitialized() || !mSystemComponent) return FALSE;
  for (INT i = 0; i < mGroups.Num(); ++i) {
    const FName Group = mGroups[i].mGroupName;
    if (!IsInteractible(Group) || (!_GroupName.IsNone() && _GroupName != Group)) continue;
    FString TargetingData[5];
    if (mSystemComponent->CanBeTargeted(_Hero, (BYTE)_Mode, _OutActionName, _bOutRedirect, TargetingData, Group)) return TRUE;
  }
  return FALSE;
}

UBOOL AGloamSmartObject::IsTargetableFast() {
  // The logic's CanBeTargeted is not asked here: TRUE says only that some group is interactible,
  // and IsTargetableSlow can still refuse.
  if (!IsConstructionValid() || !IsEngineInitialized() || !SupportTargeting()) return FALSE;
  for (const FGloamSOMeshGroup& Group : mGroups) {
    if (IsInteractible(Group.mGroupName)) return TRUE;
  }
  return FALSE;
}

INT AGloamSmartObject::GetTargetingHotspotCount() {
  const UGSOComponentSystemDescriptor* Shared = mSystemComponent ? mSystemComponent->mSharedData : nullptr;
  // GetTargetingHotspot checks the same gate and shared data, so a caller can loop up to this
  // count; if either check fails the count is 0.
  return PassesGateB() && Shared ? Shared->mTargetingHotspots.Num() : 0;
}

UBOOL AGloamSmartObject::GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _OutHotspot) {
  const UGSOComponentSystemDescriptor* Shared = mSystemComponent ? mSystemComponent->mSharedData : nullptr;
  if (!PassesGateB() || !Shared || !Shared->mTargetingHotspots.IsValidIndex(_Index)) return FALSE;
  // The shared hotspot is copied out and completed in the copy, so the descriptor's own entry is
  // not written. A failure further down returns FALSE with this copy already in _OutHotspot.
  _OutHotspot = Shared->mTargetingHotspots[_Index];
  if (_OutHotspot.mName.IsNone()) {
    // No socket: the main mesh's bounds, at least 6 units across.
    UPrimitiveComponent* Main = GetMainMesh();
    if (!Main) return FALSE;
    _OutHotspot.mCentre = Main->Bounds.Origin;
    // The floor applies to the radius: 2.5 becomes 6, while 40 stays 40. mFacing keeps the
    // descriptor's value.
    _OutHotspot.mRadius = Max(Main->Bounds.SphereRadius, 6.0f);
    return TRUE;
  }
  UPrimitiveComponent* Mesh = GetTargetableMesh(_OutHotspot.mGroupName);
  if (!Mesh) return FALSE;
  FVector Location, Scale;
  FRotator Rotation;
  if (!GetSocketWorldTransform(_OutHotspot.mName, Mesh, Location, Rotation, Scale) &&
      !GetSocketWorldTransform(_OutHotspot.mName, GetMainMesh(), Location, Rotation, Scale)) {
    return FALSE;
  }
  // Only the place and the direction come from the socket, the direction as a unit vector along
  // its forward axis; mRadius keeps the descriptor's value.
  _OutHotspot.mCentre = Location;
  _OutHotspot.mFacing = Rotation.Vector();
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// The player's interaction range.

void AGloamSmartObject::UpdateInteractionHighlight(AGloamPawn_Hero* _Pawn, UBOOL _bInside) {
  UGloamContextualPromptRegistry* Prompts = UGloamContextualPromptRegistry::GetCurrent();
  // The highlight belongs to the targeted group, so SetTargetingGroup has to run before this, and
  // the target must still be set when the highlight is to go off.
  if (!IsConstructionValid() || mTargetedGroupIndex == SOGROUP_NoneTargeted || !mGroups.IsValidIndex(mTargetedGroupIndex) ||
      !Prompts) {
    return;
  }
  const FGloamSOMeshGroup& Targeted = mGroups[mTargetedGroupIndex];
  UBOOL bHighlighted = FALSE;
  UPlatformManager* Platform = UPlatformManager::Get();
  const UBOOL bOption = Platform && (Platform->GetProfileSettingsData().HudFlagsB & PROFILE_HighlightInteractive);
  // If one of these conditions fails, the value written below is 0, which is also how leaving the
  // range clears the highlight.
  if (_bInside && bOption && mSystemComponent && IsInteractible(Targeted.mGroupName)) {
    const UGloamMarksmanComponent* Marksman = _Pawn ? _Pawn->mMarksmanComponent : nullptr;
    const UBOOL bBow = Marksman && (IsHeroInMarksmanAimState(_Pawn) || IsHeroInMarksmanState(_Pawn)) && Marksman->IsAimValueNonZero();
    bHighlighted = mSystemComponent->ShouldHighlight(_Pawn, bBow ? 1 : 0, Targeted.mGroupName);
  }
  const FLOAT Value = bHighlighted ? 1.f : 0.f;
  const FName TargetedName = Targeted.mGroupName;
  UPrimitiveComponent* TargetedMesh = Targeted.mMeshComponent;
  SetPrimitiveParameter(TargetedMesh, SOPRIMPARAM_InteractionHighlight, Value, 0.f);
  CommitPrimitiveParameters(TargetedMesh);
  // Groups that name the targeted one in mHighlightGroupName take the same value, so several
  // meshes can light up together. The link goes one step only: a group that names such a follower
  // is not reached.
  for (const FGloamSOMeshGroup& Group : mGroups) {
    if (Group.mHighlightGroupName.IsNone() || Group.mHighlightGroupName != TargetedName) continue;
    SetPrimitiveParameter(Group.mMeshComponent, SOPRIMPARAM_InteractionHighlight, Value, 0.f);
    CommitPrimitiveParameters(Group.mMeshComponent);
  }
}

void AGloamSmartObject::OnOutsidePlayerInteractionRange(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Target) {
  if (!IsReadyForPlay()) return;
  UpdateInteractionHighlight(_Hero, FALSE);
  if (UGloamContextualPromptRegistry* Prompts = UGloamContextualPromptRegistry::GetCurrent()) {
    // The key must equal the one used when the prompt was added, which is the target's action name
    // and not the prompt finally shown.
    Prompts->RemoveContextualPrompt(_Target.mContextualActionName);
  }
  if (mSystemComponent) mSystemComponent->OnOutsidePlayerInteractionRange(_Target.mGroupName, _Hero);
}

void AGloamSmartObject::OnInsidePlayerInteractionRange(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Target, UBOOL _bHighlight) {
  if (!IsReadyForPlay()) return;
  // Without a player controller there is neither highlight nor prompt, but the logic is still told
  // at the end.
  auto* Controller = _Hero ? Cast<AGloamPlayerController>(_Hero->Controller) : nullptr;
  if (Controller) {
    UpdateInteractionHighlight(_Hero, _bHighlight);
    const UGloamMarksmanComponent* Marksman = _Hero->mMarksmanComponent;
    const UBOOL bAiming = Marksman && IsPawnMarksmanActive(_Hero) &&
                          (IsHeroInMarksmanAimState(_Hero) || IsHeroInMarksmanState(_Hero)) && Marksman->IsAimValueNonZero();
    const FActionRequestDelegate* Action = nullptr;
    UGloamContextualPromptRegistry* Prompts = UGloamContextualPromptRegistry::GetCurrent();
    // Aiming only keeps a prompt from being added; this call does not remove one added earlier.
    if (!bAiming && Prompts) {
      // The prompt the controller's table pairs with the key, else the target's own contextual
      // action ("CA_Interact" for one without).
      FName Prompt = _Target.mContextualActionName.IsNone() ? FName(NAME_CA_Interact) : _Target.mContextualActionName;
      if (Controller->FindContextualAction(_Target.mContextualActionName, Action) && !Action->ContextualAction.IsNone())
        Prompt = Action->ContextualAction;
      const FUITextRef Label{_Target.mTexts[0], _Target.mTexts[1], _Target.mTexts[2], _Target.mTexts[3], _Target.mTexts[4]};
      // Over the targeted part where its mesh marks the place with a "Prompt" socket.
      const auto* Part = Cast<UStaticMeshComponent>(_Target.mTargetMesh);
      const FName PromptSocket(TEXT("Prompt"));
      const UBOOL bSocket = Part && Part->StaticMesh && Part->StaticMesh->FindSocket(PromptSocket);
      Prompts->AddContextualPrompt(_Target.mContextualActionName, Prompt, Label, 0, 0, _Target.mTargetActor ? _Target.mTargetActor : this,
                                   bSocket ? PromptSocket : FName(NAME_None));
    }
  }
  if (mSystemComponent) mSystemComponent->OnInsidePlayerInteractionRange(_Target.mGroupName, _Hero);
}

// ----------------------------------------------------------------------------------------------
// Ticking of the skeletal group meshes.

void AGloamSmartObject::SetSOSkeletalMeshTickingPolicy(BYTE _Policy, FName _GroupName) {
  if (!IsConstructionValid()) return;
  const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(mDefinition);
  const UGloamSmartObjectDescriptor* Shared = Instance ? Instance->GetInstanceObjectDescriptor() : nullptr;
  if (Shared && (Shared->mFlags & GSOSHARED_AlwaysTickable)) return;
  const UBOOL bTickable = _Policy != 0;
  for (const FGloamSOMeshGroup& Group : mGroups) {
    if (!_GroupName.IsNone() && Group.mGroupName != _GroupName) continue;
    auto* Skeletal = Cast<USkeletalMeshComponent>(Group.mMeshComponent);
    // Meshes of other kinds are passed over. A mesh switched off here is also skipped by
    // PerformPhysics when it warns the pawns standing on moving meshes.
    if (Skeletal && (UBOOL)Skeletal->bTickComponent != bTickable) Skeletal->bTickComponent = bTickable;
  }
}
