// A smart object's interaction slot admits one interactant at a time by its tickets, tells its
// ticket listeners of a release and resets the slot's values; the ghost interactant watches a smart
// object and goes when the interaction ends.
#include "ActorEventRecorder.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "GSOInteractants.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "TestLevelBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GSOInteractionSlotTest : public testing::Test {
protected:
  GSOInteractionSlotTest() : Level(TEXT("SlotMap")) {
    Slot = ConstructObject<UGSOInteractionSlot>(UObject::GetTransientPackage());
    Properties = std::make_unique<FGSOPropertyList>(FName(TEXT("DefaultSlotProperty")));
    Properties->AddValue(new FGSOPropertyName(FName(NAME_mCurrentActionId), NAME_None));
    Properties->AddValue(new FGSOPropertyName(FName(NAME_mInteractantAnimStateId), NAME_None));
    Properties->AddValue(new FGSOPropertyBool(FName(NAME_mInteractantForceLastAnimFrame), 0));
    Slot->mSlotProperties = Properties.get();
  }
  AGSOInteractantKismet* Interactant(BYTE _Type) {
    auto* Made = Level.Spawn<AGSOInteractantKismet>(FVector(0, 0, 0));
    Made->mInteractantType = _Type;
    return Made;
  }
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
  Slot->ActivateTicket(Empty);
  EXPECT_FALSE(Slot->IsOccupied());
  EXPECT_TRUE(Slot->CanAccept(Player));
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
  for (INT i = 0; i < 2; ++i) Slot->AddTicketListener(ConstructObject<UGSOInteractionSlotTicketListener>(Slot));
  FActorEventRecorder Events({TEXT("OnTicketReleased")}, UGSOInteractionSlotTicketListener::StaticClass());
  Value<FGSOPropertyName>(NAME_mCurrentActionId)->Value = FName(TEXT("PickLock"));
  Value<FGSOPropertyName>(NAME_mInteractantAnimStateId)->Value = FName(TEXT("Kneel"));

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
  for (const BYTE Was : {BYTE(0), BYTE(1)}) {
    Force->Value = Was;
    Force->LastValue = 7;
    Slot->ActivateTicket(Held);
    Slot->ReleaseCurrent(Player);
    EXPECT_EQ(Force->Value, 0);
    EXPECT_EQ(Force->LastValue, Was ? 1 : 7) << Was;
  }
}

TEST_F(GSOInteractionSlotTest, TheSmartObjectHandsOutTicketsThroughItsSlot) {
  AGloamSmartObject* Chest = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 0));
  AGSOInteractantKismet* Player = Interactant(0);
  AGSOInteractantKismet* Npc = Interactant(1);
  const QWORD First = Chest->ReserveInteractionSlot(Player, 0, 0, FName());
  ASSERT_NE(First, 0u);
  EXPECT_EQ(Chest->ReserveInteractionSlot(Player, 0, 0, FName()), First) << "the holder's own ticket";
  EXPECT_EQ(Chest->ReserveInteractionSlot(Npc, 0, 0, FName()), 0u) << "one user at a time";
  EXPECT_EQ(Chest->GetSlotUser(), Player);
  Chest->ReleaseInteractionSlot(Player, First);
  EXPECT_EQ(Chest->GetSlotTicket(), 0u);
  const QWORD Second = Chest->ReserveInteractionSlot(Npc, 0, 0, FName());
  EXPECT_GT(Second, First) << "numbers are never handed out twice";
}

TEST_F(GSOInteractionSlotTest, TheGhostWatchesUntilTheInteractionEndsThenGoes) {
  AGloamSmartObject* Chest = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 0));
  AGloamSmartObject* Other = Level.Spawn<AGloamSmartObject>(FVector(100, 0, 0));
  Other->mSmartObjectFlags |= SOF_ConstructionValid;
  Other->bHasBegunPlay = TRUE;
  AGSOInteractantGhost* Ghost = Level.Spawn<AGSOInteractantGhost>(FVector(0, 0, 0));
  Ghost->BeginWatching(Chest, TScriptInterface<IGloamSmartObjectInterface>(Chest));
  UGloamSOResultListener* Listener = Ghost->mResultListener;
  ASSERT_TRUE(Listener);
  EXPECT_EQ(Listener->GetOuter(), UObject::GetTransientPackage());
  // Watching again keeps the listener and registers it with the new object.
  Ghost->BeginWatching(Other, TScriptInterface<IGloamSmartObjectInterface>(Other));
  EXPECT_EQ(Ghost->mResultListener, Listener);
  EXPECT_TRUE(Other->mResultListeners.ContainsItem(Listener));
  EXPECT_EQ(Ghost->GetInteractingSmartObject(), Other);

  const QWORD Id = Other->ReserveInteractionSlot(Ghost, 0, 0, FName());
  Ghost->mTicket = Other->GetInteractionSlot()->FindTicket(Id);
  ASSERT_TRUE(Ghost->mTicket);
  ASSERT_TRUE(Other->RequestInteraction(Id, FALSE).IsAccepted());
  Other->CompleteInteraction();
  Other->ReportInteractionResults();
  EXPECT_TRUE(Ghost->IsPendingKillActor()) << "the end of the interaction ends the ghost";
  EXPECT_EQ(Other->GetSlotTicket(), 0u) << "its slot is given back";
  EXPECT_FALSE(Other->mResultListeners.ContainsItem(Listener));
  EXPECT_FALSE(Ghost->mSmartObject);
}

TEST_F(GSOInteractionSlotTest, TheLevelScriptInteractantForgetsItsEntriesOnReset) {
  AGSOInteractantKismet* Kismet = Interactant(0);
  Kismet->mPendingEntries.AddItem(Kismet);
  Kismet->mCurrentEntry = Kismet;
  EXPECT_FALSE(Kismet->IsInteracting());
  Kismet->mActiveCount = 1;
  EXPECT_TRUE(Kismet->IsInteracting());
  Kismet->Reset();
  EXPECT_EQ(Kismet->mPendingEntries.Num(), 0);
  EXPECT_FALSE(Kismet->mCurrentEntry);
}

}  // namespace
