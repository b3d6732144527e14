/*
 * Runs the player's side of holding, readying and throwing a magnesium flare that is a smart
 * object. The start arms the input actions and plays the hold animation; input then moves the
 * frame between hold and ready through ThrowFlags, while the per-frame update swaps the throw and
 * release actions by how far the analog input is pressed. A throw merely starts an animation, and
 * the end of that animation does the lasting work: effect, inventory removal and completion.
 * Action and animation names are plain strings that have to agree across these methods.
 */
#include "GSOBActionMagnesiumFlarePlayerNode.h"

#include "3C/Gloam3CMessages.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOGameplaySettings.h"
#include "GloamActionMapManager.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnClassBuilder.h"
#include "UnDynamicLightEnvironment.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGSOBActionMagnesiumFlarePlayerNode) {
  PROPERTY(mThrowSettings, CPF_Edit);
  // This name picks the component and mFXEventName the entry inside it; SpawnFlareEffect needs
  // both to match.
  PROPERTY(mFXEventComponentName, CPF_Edit);
  PROPERTY(mFXEventName, CPF_Edit);
  PROPERTY(mUnused);
}

namespace {

// A null object or config data of another type gives null, so callers have to test the result.
UGSOConfigDataPickUpInstance* FindPickUp(AGloamSmartObject* _Object, FName _Group) {
  return _Object ? Cast<UGSOConfigDataPickUpInstance>(_Object->FindConfigDataType(UGSOConfigDataPickUp::StaticClass(), _Group)) : nullptr;
}

// Everything the hold, ready and throw may have opened.
#define GSOFLARE_ALL_ACTIONS                                                                                            \
  TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("InteractThrowReady"),           \
      TEXT("InteractThrowRelease"), TEXT("InteractThrow"), TEXT("InteractThrowCancel")

}  // namespace

// The delay is in seconds, since OnPlayerUpdate counts it down by frame time. Without assigned
// settings the class defaults of UGSOGameplaySettingsThrow supply it.
FLOAT UGSOBActionMagnesiumFlarePlayerNode::GetRearmDelay() const {
  return (mThrowSettings ? mThrowSettings : GetDefault<UGSOGameplaySettingsThrow>())->mSwapDelay;
}

// OnInputAction is handed a frame but no stack, and playing an animation takes the stack, so it is
// searched for among the main stacks. The result is null when no stack owns the frame.
UGSOBehaviorExecutionStack* UGSOBActionMagnesiumFlarePlayerNode::FindStack(UGSOBehaviorTreeInstance* _Instance,
                                                                           const FComplexInteractionFrame& _Frame) const {
  if (!_Instance) return nullptr;
  for (UGSOBehaviorExecutionStack* Stack : _Instance->MainStacks) {
    // Frames are matched by address, so two frames with equal contents are still told apart.
    if (FindPlayerFrame(Stack) == &_Frame) return Stack;
  }
  return nullptr;
}

// Selects the pick-up's item and opens the actions of the hold state. InteractThrowRelease is left
// out, because it becomes useful only after a ready or a cancel.
void UGSOBActionMagnesiumFlarePlayerNode::OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                        FComplexInteractionFrame& _Frame) {
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  auto* Owner = Cast<AGloamSmartObject>(_Instance ? _Instance->GetOwnerActor() : nullptr);
  if (const UGSOConfigDataPickUpInstance* PickUp = FindPickUp(Owner, GetActionGroup(_Instance, _Stack, nullptr))) {
    if (PickUp->mInventoryItems.Num() > 0 && Hero && Hero->mInventory) {
      // Just the first entry is selected, while the removal after the throw goes through the whole
      // list. An entry without an item still calls SelectItem, with the placeholder name.
      const UGloamInventoryItemSettings* Item = PickUp->mInventoryItems(0).mItem;
      Hero->mInventory->SelectItem(Item ? Item->GetFName() : FName(TEXT("<uninitialized>")));
    }
  }
  // InteractThrow is armed together with the ready action, and its branch in OnInputAction does
  // not test the ready flag, so a throw straight from the hold works.
  Send3CAddNames(Hero, {TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("InteractThrowReady"),
                        TEXT("InteractThrow")});
  Send3CRemoveNames(Hero, {TEXT("InteractThrowEnter")});
  if (GCurrentGameInfo && GCurrentGameInfo->SmartObjectPoolsManager) {
    GCurrentGameInfo->SmartObjectPoolsManager->SetContextualActionSimple(FName(TEXT("InteractThrow")), FName(TEXT("CA_ShowModeUse")), 0, 0);
  }
  PlayInteractantAnimState(_Instance, _Stack, FName(TEXT("HoldMagnesiumFlare")));
  if (Hero && Hero->mTargetingComponent) Hero->mTargetingComponent->mTargetingFlags |= TARGETINGFLAG_InteractionEnabled;
}

// Returns TRUE for the ready, release, cancel and throw actions and FALSE for others, leaving the
// state untouched then.
UBOOL UGSOBActionMagnesiumFlarePlayerNode::OnInputAction(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _PlayerFrame,
                                                         FName _Action) {
  // The cast is unchecked and relies on this node's frames being FGSOBehaviorThrowFrame objects.
  auto& Frame = static_cast<FGSOBehaviorThrowFrame&>(_PlayerFrame);
  AGloamPawn_Hero* Hero = GetHero(Frame);
  const UBOOL bReady = (Frame.ThrowFlags & GSOFLARE_Ready) != 0;
  if (_Action == FName(TEXT("InteractThrowReady"))) {
    PlayInteractantAnimState(_Instance, FindStack(_Instance, Frame), FName(TEXT("ReadyMagnesiumFlare")));
    Send3CRemoveNames(Hero, {TEXT("InteractThrowReady"), TEXT("Cancel")});
    Send3CAddNames(Hero, {TEXT("InteractThrowCancel")});
    Frame.ThrowFlags |= GSOFLARE_Ready;
    // Starts the countdown in OnPlayerUpdate at one second, so an input not yet fully pressed has
    // that long before the throw action is swapped for the release. With updates of 0.25 s the
    // fourth one swaps them.
    Frame.Timer = 1.f;
    return TRUE;
  }
  const UBOOL bRelease = _Action == FName(TEXT("InteractThrowRelease"));
  // A release without ready follows a cancel made while the input was still held. Cancel arms
  // release instead of ready, so the input must be let go before the flare can be readied again;
  // this branch then swaps the two back.
  if (bRelease && !bReady) {
    Send3CAddNames(Hero, {TEXT("InteractThrowReady")});
    Send3CRemoveNames(Hero, {TEXT("InteractThrowRelease")});
    return TRUE;
  }
  // Both ways lead back to the hold. After a release the input is already up and ready can be
  // armed at once; after a cancel the release is armed first.
  if (bRelease || _Action == FName(TEXT("InteractThrowCancel"))) {
    PlayInteractantAnimState(_Instance, FindStack(_Instance, Frame), FName(TEXT("HoldMagnesiumFlare")));
    Send3CAddNames(Hero, {bRelease ? TEXT("InteractThrowReady") : TEXT("InteractThrowRelease"), TEXT("Cancel"), TEXT("InteractThrow")});
    if (bRelease) Send3CRemoveNames(Hero, {TEXT("InteractThrowRelease"), TEXT("InteractThrowCancel")});
    else Send3CRemoveNames(Hero, {TEXT("InteractThrowCancel")});
    Frame.ThrowFlags &= ~GSOFLARE_Ready;
    return TRUE;
  }
  if (_Action == FName(TEXT("InteractThrow"))) {
    // With ready cleared, OnPlayerUpdate returns early and cannot arm the throw or release again
    // during the throw animation.
    Frame.ThrowFlags &= ~GSOFLARE_Ready;
    Send3CRemoveNames(Hero, {GSOFLARE_ALL_ACTIONS});
    PlayInteractantAnimState(_Instance, FindStack(_Instance, Frame), FName(TEXT("ThrowMagnesiumFlare")));
    return TRUE;
  }
  return FALSE;
}

// Keeps either throw or release armed while ready. A full press arms the throw; once the input has
// stayed below it for the delay, the release takes its place.
void UGSOBActionMagnesiumFlarePlayerNode::OnPlayerUpdate(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* /*_Stack*/,
                                                         FComplexInteractionFrame& _PlayerFrame, FLOAT _DeltaTime) {
  auto& Frame = static_cast<FGSOBehaviorThrowFrame&>(_PlayerFrame);
  if (!(Frame.ThrowFlags & GSOFLARE_Ready)) return;
  AGloamPawn_Hero* Hero = GetHero(Frame);
  AGloamPlayerController* Controller = GetController(Frame);
  const FLOAT Value =
      Controller && Controller->mActionMapManager ? Controller->mActionMapManager->GetAnalogAction(FName(TEXT("InteractThrowAnalog"))) : 0.f;
  if (IsFullyPressed(Value)) {
    // A timer at or below zero means the release is armed, so the swap is sent on the first full
    // press and not repeated while the timer is running.
    if (Frame.Timer <= 0.f) {
      Send3CRemoveNames(Hero, {TEXT("InteractThrowRelease")});
      Send3CAddNames(Hero, {TEXT("InteractThrow")});
    }
    // Refreshed on each fully pressed update, so the delay counts from the last one. With a delay
    // of 0.5 s and updates of 0.25 s, the second update after easing off swaps the actions.
    Frame.Timer = GetRearmDelay();
  } else if (Frame.Timer > 0.f) {
    Frame.Timer -= _DeltaTime;
    if (Frame.Timer <= 0.f) {
      Send3CRemoveNames(Hero, {TEXT("InteractThrow")});
      Send3CAddNames(Hero, {TEXT("InteractThrowRelease")});
    }
  }
}

// Returns how many effects were spawned, or 0 when the definition, hero or world is missing or the
// instance does not list the named component.
INT UGSOBActionMagnesiumFlarePlayerNode::SpawnFlareEffect(AGloamSmartObject* _Owner, AGloamPawn_Hero* _Hero) const {
  auto* Definition = _Owner ? Cast<UGloamSmartObjectInstanceDefinition>(_Owner->GetDefinition()) : nullptr;
  if (!Definition || !_Hero || !_Owner->GetWorld()) return 0;
  UBOOL bListed = FALSE;
  for (UGSOComponentInstanceDescriptor* Descriptor : Definition->mInstanceDescriptorList) {
    auto* Instance = Cast<UGSOComponentInstanceFXEventDescriptor>(Descriptor);
    if (Instance && Instance->mNameId == mFXEventComponentName) bListed = TRUE;
  }
  if (!bListed) return 0;
  // The entries are the component's, on the definition the instance was built from.
  UGloamSmartObjectDefinition* Source = Definition->mEditionDefinition;
  TArray<UGSOComponentDescriptor*> Descriptors;
  // A variation contributes its template's descriptors first and then its own. If both hold a
  // matching entry, both effects spawn and the result is 2.
  if (auto* Template = Cast<UGloamSmartObjectTemplateDefinition>(Source)) Descriptors = Template->mComponentDescriptorList;
  if (auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(Source)) {
    if (Variation->mDefinitionTemplate) Descriptors = Variation->mDefinitionTemplate->mComponentDescriptorList;
    Descriptors.Append(Variation->mComponentDescriptorList);
  }
  // Half the cylinder extent above the feet: an extent of 90 puts the effect 45 units up.
  const FVector Location = _Hero->GetFeetLocation() + FVector(0.f, 0.f, _Hero->GetCylinderExtent().Z * 0.5f);
  INT Spawned = 0;
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    auto* List = Cast<UGSOComponentFXEventDescriptor>(Descriptor);
    if (!List || List->mNameId != mFXEventComponentName) continue;
    for (const FGSOFXEventEntry& Entry : List->mFXEvents) {
      if (Entry.mEventId != mFXEventName) continue;
      if (AGloamFXEvent* Effect = AGloamFXEvent::SpawnFXEvent(_Owner->GetWorld(), Entry.mFXEvent, Location, _Owner->Rotation, _Owner)) {
        Effect->Start();
        ++Spawned;
      }
    }
  }
  return Spawned;
}

void UGSOBActionMagnesiumFlarePlayerNode::OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                           FComplexInteractionFrame& _PlayerFrame, FName _Event, UBOOL _bAnimationEnd) {
  auto& Frame = static_cast<FGSOBehaviorThrowFrame&>(_PlayerFrame);
  // Ends of the hold and ready animations also arrive here and are ignored. The thrown flag keeps
  // a second end of the throw animation from spawning effects and removing items again.
  if (!_bAnimationEnd || (Frame.ThrowFlags & GSOFLARE_Thrown) || _Event != FName(TEXT("ThrowMagnesiumFlare"))) return;
  AGloamPawn_Hero* Hero = GetHero(Frame);
  auto* Owner = Cast<AGloamSmartObject>(_Instance ? _Instance->GetOwnerActor() : nullptr);
  // The flare leaves the hero's hand lighting and shadow for its own.
  if (Owner && GetSystemComponent(_Instance)) {
    if (UPrimitiveComponent* Mesh = Owner->GetMainMesh()) {
      Mesh->SetLightEnvironment(Owner->mLightEnvironment);
      Mesh->SetShadowParent(nullptr);
    }
  }
  Frame.ThrowFlags |= GSOFLARE_Thrown;
  if (Owner) {
    SpawnFlareEffect(Owner, Hero);
    UGloamInventorySystem* Inventory = Hero ? Hero->mInventory : nullptr;
    const UGSOConfigDataPickUpInstance* PickUp = FindPickUp(Owner, FName(TEXT("Default")));
    if (Inventory && PickUp) {
      for (const FGSOLootEntry& Entry : PickUp->mInventoryItems) {
        if (!Entry.mItem) continue;
        // Entries the hero does not carry are skipped, so removal is asked only for items found in
        // the inventory.
        if (Inventory->HasItem(Entry.mItem->GetFName())) Inventory->RemoveItem(Entry.mItem, Entry.mCount, FALSE);
      }
    }
  }
  // Completion does not depend on the owner, hero or inventory being present, so the node cannot
  // hang on a missing one.
  CompletePlayerNode(_Instance, _Stack, TRUE);
}

// The node can be left from hold, ready or throw, each with other actions armed, so the full list
// is removed whatever the state.
void UGSOBActionMagnesiumFlarePlayerNode::OnPlayerExit(UGSOBehaviorTreeInstance* /*_Instance*/, FComplexInteractionFrame& _Frame) {
  Send3CRemoveNames(GetHero(_Frame), {GSOFLARE_ALL_ACTIONS});
}

void RegisterSmartObjectMagnesiumFlareNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionMagnesiumFlarePlayerNode>();
}
