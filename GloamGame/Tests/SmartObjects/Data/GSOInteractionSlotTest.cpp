// A smart object's interaction slot admits one interactant at a time by its tickets, tells its
// ticket listeners of a release and resets the slot's values; the ghost interactant watches a smart
// object and goes when the interaction ends.
#include "ActorEventRecorder.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "GSOInteractants.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks who may enter an interaction slot, what a release does and how tickets are numbered, then
// how two interactants clean up after themselves. The fixture gives a bare slot a property list of
// its own, and its helpers put tickets straight into the slot's array so that a test can choose
// holder and mode freely. A ticket first belongs to the slot, then becomes the current one, and is
// released by the interactant that holds it, which also resets the slot's values. The ghost test
// builds its smart objects by hand and reports a result directly to the ghost's listener.
class GSOInteractionSlotTest : public testing::Test {
protected:
  GSOInteractionSlotTest() : Level(TEXT("SlotMap")) {
    Slot = ConstructObject<UGSOInteractionSlot>(UObject::GetTransientPackage());
    Properties = std::make_unique<FGSOPropertyList>(FName(TEXT("DefaultSlotProperty")));
    Properties->AddValue(new FGSOPropertyName(FName(NAME_mCurrentActionId), NAME_None));
    Properties->AddValue(new FGSOPropertyName(FName(NAME_mInteractantAnimStateId), NAME_None));
    Properties->AddValue(new FGSOPropertyBool(FName(NAME_mInteractantForceLastAnimFrame), 0));
    // The slot gets a bare pointer while the unique_ptr stays the owner, so the list has to live
    // as long as the slot uses it.
    Slot->mSlotProperties = Properties.get();
  }
  AGSOInteractantKismet* Interactant(BYTE _Type) {
    auto* Made = Level.Spawn<AGSOInteractantKismet>(FVector(0, 0, 0));
    Made->mInteractantType = _Type;
    return Made;
  }
  // Puts the ticket in the slot's array without making it current and without giving it a number.
  // A test calls ActivateTicket itself when it wants the slot taken.
  UGSOInteractionSlotTicket* Ticket(UObject* _Interactant, INT _Mode) {
    auto* Made = ConstructObject<UGSOInteractionSlotTicket>(Slot);
    Made->mInteractant = _Interactant;
    Made->mReservationMode = _Mode;
    Slot->mTickets.AddItem(Made);
    return Made;
  }
  template <class T> T* Value(EName _Name) { return Properties->Find<T>(FName(_Name)); }

  FTestLevelBuilder Level;
  UGSOInteractionSlot* Slot = nullptr;
  std::unique_ptr<FGSOPropertyList> Properties;
};

TEST_F(GSOInteractionSlotTest, TheSlotAcceptsByItsTickets) {
  AGSOInteractantKismet* Player = Interactant(0);
  AGSOInteractantKismet* Npc = Interactant(1);
  AActor* Plain = Level.Spawn<AActor>(FVector(0, 0, 0));
  EXPECT_FALSE(Slot->CanAccept(nullptr));
  EXPECT_FALSE(Slot->CanAccept(Plain)) << "no interactant interface";
  EXPECT_TRUE(Slot->CanAccept(Npc)) << "no tickets: anyone";

  // Reserved, none current: a shared ticket lets type 0 in; an own ticket lets its holder in.
  UGSOInteractionSlotTicket* Shared = Ticket(Npc, GSOTICKET_Shared);
  EXPECT_TRUE(Slot->CanAccept(Player));
  EXPECT_TRUE(Slot->CanAccept(Npc));
  // The same ticket changes mode in place and the answer for Player changes with it, so CanAccept
  // reads the tickets afresh at each call.
  Shared->mReservationMode = GSOTICKET_Exclusive;
  EXPECT_FALSE(Slot->CanAccept(Player));
  EXPECT_TRUE(Slot->CanAccept(Npc));

  // Occupied: nobody.
  Slot->ActivateTicket(Shared);
  EXPECT_EQ(Slot->GetCurrentInteractant(), Npc);
  EXPECT_TRUE(Slot->IsOccupied());
  EXPECT_FALSE(Slot->CanAccept(Player));

  // A current ticket without an interactant: type 0 only when it is shared.
  UGSOInteractionSlotTicket* Empty = Ticket(nullptr, GSOTICKET_Shared);
  // Makes another ticket current without releasing the first. Being occupied depends on the
  // current ticket having an interactant, not on there being a current ticket.
  Slot->ActivateTicket(Empty);
  EXPECT_FALSE(Slot->IsOccupied());
  EXPECT_TRUE(Slot->CanAccept(Player));
  // Npc still holds an exclusive ticket in the array, but that counts only while no ticket is
  // current.
  EXPECT_FALSE(Slot->CanAccept(Npc));

  // A ticket that is not the slot's changes nothing.
  auto* Stranger = ConstructObject<UGSOInteractionSlotTicket>(Slot);
  Slot->ActivateTicket(Stranger);
  EXPECT_EQ(Slot->mCurrentTicket, Empty);
}

TEST_F(GSOInteractionSlotTest, ReleasingTellsTheListenersAndResetsTheSlotValuesQuietly) {
  AGSOInteractantKismet* Player = Interactant(0);
  AGSOInteractantKismet* Other = Interactant(0);
  UGSOInteractionSlotTicket* Held = Ticket(Player, GSOTICKET_Exclusive);
  Slot->ActivateTicket(Held);
  // Two listeners, so one release has to show up as two recorded events.
  for (INT i = 0; i < 2; ++i) Slot->AddTicketListener(ConstructObject<UGSOInteractionSlotTicketListener>(Slot));
  FActorEventRecorder Events({TEXT("OnTicketReleased")}, UGSOInteractionSlotTicketListener::StaticClass());
  // Written directly instead of through a setter, so LastValue is still none. Finding "PickLock"
  // there afterwards shows that the reset moved the old value across.
  Value<FGSOPropertyName>(NAME_mCurrentActionId)->Value = FName(TEXT("PickLock"));
  Value<FGSOPropertyName>(NAME_mInteractantAnimStateId)->Value = FName(TEXT("Kneel"));

  // Other has the same interactant type as Player, so the holder is matched by object and not by
  // type.
  Slot->ReleaseCurrent(Other);
  EXPECT_TRUE(Events.GetLog().empty()) << "another interactant: nobody hears";
  EXPECT_EQ(Slot->mCurrentTicket, Held);

  Slot->ReleaseCurrent(Player);
  ASSERT_EQ(Events.GetLog().size(), 2u);
  EXPECT_FALSE(Slot->mCurrentTicket);
  EXPECT_FALSE(Slot->GetCurrentInteractant());
  EXPECT_TRUE(Slot->mTickets.ContainsItem(Held)) << "removing it is the runtime's part";
  auto* Action = Value<FGSOPropertyName>(NAME_mCurrentActionId);
  EXPECT_EQ(Action->Value, FName());
  EXPECT_EQ(Action->LastValue, FName(TEXT("PickLock")));
  EXPECT_EQ(Value<FGSOPropertyName>(NAME_mInteractantAnimStateId)->LastValue, FName(TEXT("Kneel")));

  // The force flag is reset only when it was set; a clear one keeps its last value.
  auto* Force = Value<FGSOPropertyBool>(NAME_mInteractantForceLastAnimFrame);
  // The 7 is a marker that no reset would write. With the flag at 0 it survives; with the flag at
  // 1 the reset stores 0 as the value and 1 as the last value.
  for (const BYTE Was : {BYTE(0), BYTE(1)}) {
    Force->Value = Was;
    Force->LastValue = 7;
    // The release left no current ticket. Held is still in the slot's array, so it can be made
    // current again for each round.
    Slot->ActivateTicket(Held);
    Slot->ReleaseCurrent(Player);
    EXPECT_EQ(Force->Value, 0);
    EXPECT_EQ(Force->LastValue, Was ? 1 : 7) << Was;
  }
}

TEST_F(GSOInteractionSlotTest, TheSlotHandsOutNumberedTicketsOneUserAtATime) {
  // Hides the fixture's slot of the same name. This one gets no property list and no hand-made
  // tickets from the test.
  UGSOInteractionSlot* Slot = ConstructObject<UGSOInteractionSlot>(UObject::GetTransientPackage());
  AGSOInteractantKismet* Player = Interactant(0);
  AGSOInteractantKismet* Npc = Interactant(1);
  UGSOInteractionSlotTicket* First = Slot->CreateTicket(Player, 0, 0, NAME_None, FName(TEXT("Default")));
  ASSERT_TRUE(First);
  Slot->StartTicket(First);
  EXPECT_NE(First->mTicketId, 0u);
  EXPECT_FALSE(Slot->CanAccept(Npc)) << "one user at a time";
  EXPECT_EQ(Slot->GetCurrentInteractant(), Player);
  Slot->ReleaseCurrent(Player);
  // ReleaseCurrent ends the use of the slot, and ReleaseTicket then gives the ticket back. Both
  // come before the second ticket, so a higher number shows that a returned one is not used again.
  Slot->ReleaseTicket(Player, First);
  UGSOInteractionSlotTicket* Second = Slot->CreateTicket(Npc, 0, 0, NAME_None, FName(TEXT("Default")));
  ASSERT_TRUE(Second);
  EXPECT_GT(Second->mTicketId, First->mTicketId) << "numbers are never handed out twice";
}

TEST_F(GSOInteractionSlotTest, TheGhostWatchesUntilTheInteractionEndsThenGoes) {
  // Sets by hand the state of an object in play: the valid-construction flag, the begun-play flag,
  // and a system component with an interaction slot. Each part has its owner as outer.
  auto MakeInPlay = [this](FLOAT _X) {
    AGloamSmartObject* Object = Level.Spawn<AGloamSmartObject>(FVector(_X, 0, 0));
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->bHasBegunPlay = TRUE;
    Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Object->mSystemComponent);
    return Object;
  };
  AGloamSmartObject* Chest = MakeInPlay(0);
  AGloamSmartObject* Other = MakeInPlay(100);
  AGSOInteractantGhost* Ghost = Level.Spawn<AGSOInteractantGhost>(FVector(0, 0, 0));
  Ghost->BeginWatching(Chest, TScriptInterface<IGloamSmartObjectInterface>(Chest));
  // The first BeginWatching made this listener. The pointer is kept to compare after the second
  // call, and to reach the listener once the ghost is gone.
  UGloamSmartObjectResultListener* Listener = Ghost->mResultListener;
  ASSERT_TRUE(Listener);
  EXPECT_EQ(Listener->GetOuter(), UObject::GetTransientPackage());
  // Watching again keeps the listener and registers it with the new object.
  Ghost->BeginWatching(Other, TScriptInterface<IGloamSmartObjectInterface>(Other));
  EXPECT_EQ(Ghost->mResultListener, Listener);
  UGloamSmartObjectSystemComponent* Component = Other->mSystemComponent;
  EXPECT_TRUE(Component->mResultListeners.ContainsItem(Listener));
  EXPECT_EQ(Ghost->GetInteractingSmartObject(), Other);

  // Handed to the ghost without being started, so that the last check can show the ghost lets go
  // of it.
  Ghost->mTicket = Component->mInteractionSlot->CreateTicket(Ghost, 0, 0, NAME_None, FName(TEXT("Default")));
  ASSERT_TRUE(Ghost->mTicket);
  // The smart object reports the end of the interaction (code 1).
  FGloamSmartObjectActionRequestEvent Event;
  FGloamSORequestResult End;
  End.InitRequestResult(1, 0, nullptr, 0, 0);
  // One result has to reach the ghost through its listener and undo everything: the ghost is
  // marked for destruction, the listener leaves the component, and the object and ticket pointers
  // are cleared.
  Listener->NotifyResult(Other, Event, End);
  EXPECT_TRUE(Ghost->IsPendingKillActor()) << "the end of the interaction ends the ghost";
  EXPECT_FALSE(Component->mResultListeners.ContainsItem(Listener));
  EXPECT_FALSE(Ghost->mSmartObject);
  EXPECT_FALSE(Ghost->mTicket);
}

TEST_F(GSOInteractionSlotTest, TheLevelScriptInteractantForgetsItsEntriesOnReset) {
  AGSOInteractantKismet* Kismet = Interactant(0);
  // The actor stands in as its own entry, since only the presence of an entry matters here.
  Kismet->mPendingEntries.AddItem(Kismet);
  Kismet->mCurrentEntry = Kismet;
  // Pending and current entries do not count as interacting; the active count alone turns the
  // answer to true.
  EXPECT_FALSE(Kismet->IsInteracting());
  Kismet->mActiveCount = 1;
  EXPECT_TRUE(Kismet->IsInteracting());
  Kismet->Reset();
  EXPECT_EQ(Kismet->mPendingEntries.Num(), 0);
  EXPECT_FALSE(Kismet->mCurrentEntry);
}

}  // namespace
