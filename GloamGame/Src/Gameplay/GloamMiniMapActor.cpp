/*
 * Shows and hides mini-map icons by attaching or detaching a map component on a marker actor. The
 * base marker attaches its icon when play begins. The inventory item marker does so only while the
 * hero carries its item, so it tries again once it is initialised, after a checkpoint load and
 * whenever the item's count changes. Registering and unregistering both check the current state
 * first, so repeated calls do no harm.
 */
#include "GloamMiniMapActor.h"

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamHelpers.h"
#include "GloamInventorySystem.h"
#include "GloamUIMapActorComponent.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnController.h"

IMPLEMENT_CLASS(AGloamMiniMapActor) {
  PROPERTY(MiniMapComponent);
  PROPERTY_INT(IconFlags, CPF_Edit);
  PROPERTY(IconByte1, CPF_Edit);
  PROPERTY(IconByte2, CPF_Edit);
}
IMPLEMENT_CLASS(AGloamHideoutMiniMapActor) {}
IMPLEMENT_CLASS(AGloamInventoryItemMiniMapActor) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mSubscriber, CPF_Transient);
  PROPERTY(Item, CPF_Edit);
}
IMPLEMENT_CLASS(AGloamQuestGiverMiniMapActor) {}
IMPLEMENT_CLASS(AGloamStationMiniMapActor) {}
IMPLEMENT_CLASS(AGloamStashMiniMapActor) {}
IMPLEMENT_CLASS(AGloamTolloMiniMapActor) {}
IMPLEMENT_CLASS(AGloamMorvellMiniMapActor) {}
IMPLEMENT_CLASS(AGloamDurnamMiniMapActor) {}
IMPLEMENT_CLASS(AGloamHollowdameMiniMapActor) {}

// The icon is made here but not listed among the components: listing it is what shows it.
AGloamMiniMapActor::AGloamMiniMapActor() { MiniMapComponent = CreateComponent<UGloamUIMapActorComponent>(TEXT("MiniMapComponent0")); }

UBOOL AGloamMiniMapActor::IsIconAttached() const { return MiniMapComponent && Components.ContainsItem(MiniMapComponent); }

void AGloamMiniMapActor::RegisterOnMiniMap() {
  if (!MiniMapComponent || IsIconAttached()) return;
  // Only the two low bits come from IconFlags; the others keep their value. Flags of 14 with
  // IconFlags 1 become 13. The fields are filled in before attaching, and an icon that is already
  // attached is not refreshed.
  MiniMapComponent->mMarkerFlags = (MiniMapComponent->mMarkerFlags & ~3u) | (IconFlags & 3u);
  MiniMapComponent->mIconKind = IconByte1;
  MiniMapComponent->mObjectiveKind = IconByte2;
  AttachComponent(MiniMapComponent);
}

void AGloamMiniMapActor::UnregisterFromMiniMap() {
  if (IsIconAttached()) DetachComponent(MiniMapComponent);
}

void AGloamMiniMapActor::PostBeginPlay() {
  Super::PostBeginPlay();
  RegisterOnMiniMap();
}

// ----------------------------------------------------------------------------------------------

void AGloamInventoryItemMiniMapActor::RegisterOnMiniMap() {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero || !Item) return;
  // Without an inventory, or with a count of zero, nothing is attached. This never takes an icon
  // off; that is left to the count message.
  if (Hero->mInventory && Hero->mInventory->GetItemCount(Item->GetFName()) > 0) Super::RegisterOnMiniMap();
}

void AGloamInventoryItemMiniMapActor::PostBeginPlay() {
  // Made once, so a second call adds no second set of subscriptions.
  if (!mSubscriber) {
    // The subscriber hands what it hears to its outer, the marker.
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    mSubscriber->Subscribe(BROADCAST_EngineCheckpointLoadEnded);
    mSubscriber->Subscribe(BROADCAST_ItemCountChanged);
  }
  Super::PostBeginPlay();
  // The hero may come later than the marker: the initialisation pass waits for him.
  if (!bActorInitialized) AController::AddPendingInitialization(this);
}

void AGloamInventoryItemMiniMapActor::PostScriptDestroyed() {
  // The marker stops being a receiver before the base class tears it down, so that no message is
  // handed to a destroyed actor.
  if (mSubscriber) mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
  Super::PostScriptDestroyed();
}

// Holding back until a hero pawn exists means that NotifyActorInitialized can ask his inventory.
UBOOL AGloamInventoryItemMiniMapActor::IsReadyForInitialization() { return GetHeroPawn() && Super::IsReadyForInitialization(); }

void AGloamInventoryItemMiniMapActor::NotifyActorInitialized() {
  Super::NotifyActorInitialized();
  RegisterOnMiniMap();
}

void AGloamInventoryItemMiniMapActor::OnMessage(const FBroadcastMessage& _Message) {
  switch (_Message.Channel) {
    case BROADCAST_EngineCheckpointLoadEnded:
      RegisterOnMiniMap();
      break;
    case BROADCAST_ItemCountChanged: {
      const FBroadcastValue* Name = _Message.GetValue(0);
      const FBroadcastValue* Count = _Message.GetValue(1);
      // The message names the item first and its count second. Messages about other items, or
      // lacking either value, are ignored.
      if (!Item || !Name || !Count || Name->GetName() != Item->GetFName()) break;
      if (Count->GetInteger() <= 0) UnregisterFromMiniMap();
      else RegisterOnMiniMap();
      break;
    }
    default:
      break;
  }
}
