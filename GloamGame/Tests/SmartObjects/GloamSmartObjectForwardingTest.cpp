// The smart object's interface: operations an implementer leaves alone report themselves with
// their class's prefix and answer neutrally; the actor's gates keep requests away from its
// component until it is built and in play; an NPC without access keeps off objects of type 11;
// its ticking goes through the game's tick manager.
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "GSOInteractants.h"
#include "GSOLogicImplementor.h"
#include "GameTick.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSmartObjectTickManager.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Implements both interfaces and overrides nothing.
class UTestBareSmartObject : public UObject, public IGloamSmartObjectInterface, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UTestBareSmartObject, UObject, 0, SmartObjectForwardingTest)
};
// The interfaces are named here as well as in the C++ base list. The first test reaches both
// through InterfaceCast and asserts that neither cast comes back null.
IMPLEMENT_CLASS(UTestBareSmartObject) {
  IMPLEMENTS(IGloamSmartObjectInterface);
  IMPLEMENTS(IGloamSmartObjectInteractant);
}

// Takes every request and counts what reaches it.
class UTestForwardingLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UTestForwardingLogic, UGSOLogicImplementor, 0, SmartObjectForwardingTest)

public:
  // Nothing resets this count. It starts at 0 in each test because gtest builds a new fixture, and
  // with it a new logic object, per test.
  INT Calls = 0;
  // The three overrides share Take, so Calls is one total and does not tell which entry point was
  // used.
  void ProcessActionEvent(FGloamSmartObjectEvent*, FName, FGloamSORequestResult& _Result) override { Take(_Result); }
  void ProcessEvent(FGloamSmartObjectEvent*, FName, BYTE, FGloamSORequestResult& _Result) override { Take(_Result); }
  void ProcessCancelEvent(FGloamSmartObjectCancelEvent*, const FGSOGroupEntry*, FGloamSORequestResult& _Result) override {
    Take(_Result);
  }
  // Answers with code 0 and status 0, which differs from the 3 and 6 of a gated request, so a test
  // can tell from the result alone whether the logic was asked.
  void Take(FGloamSORequestResult& _Result) {
    ++Calls;
    _Result.InitRequestResult(0, 0, nullptr, 0, 0);
  }
};
IMPLEMENT_CLASS(UTestForwardingLogic) {}

namespace {

// What the last non-fatal report said, without the title the error history starts with.
std::string LastReport() {
  // Both buffers are copied into strings first. An empty history does not match a non-empty title
  // and comes back as the empty string; a history of title plus message comes back as the message
  // alone.
  const std::string History = GErrorHist;
  const std::string Title = GErrorTitle;
  return History.compare(0, Title.size(), Title) == 0 ? History.substr(Title.size()) : History;
}

// Builds by hand an object with one group and a component with its slot, logic and config data. It
// leaves the object's readiness to MakeReady, so a test that depends on the gates has to call that
// before it uses the object.
class GloamSmartObjectForwardingTest : public testing::Test {
protected:
  GloamSmartObjectForwardingTest() : Level(TEXT("ForwardingMap")) {
    // The two test classes have to be registered before ConstructObject asks for one of them, so
    // this comes ahead of the spawning.
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectForwardingTest"), [](FNativePackageContents& P) {
      P.Class<UTestBareSmartObject>();
      P.Class<UTestForwardingLogic>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    Object = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 0));
    // Its start of play has passed; one interactible group, "Default".
    Object->mInitStage = SOSTAGE_Complete;
    UStaticMeshComponent* Mesh = ConstructObject<UStaticMeshComponent>(Object);
    FGloamSOComponentEntry Entry;
    // The same name goes into the component entry, the mesh group and, further down, the global
    // config data. Requests in the tests pass "Default" as their group, so the three have to stay
    // in step.
    Entry.mName = FName(TEXT("Default"));
    Entry.mComponent = Mesh;
    Entry.mFlags = SOENTRY_Interactive;
    Object->mComponentList.AddItem(Entry);
    FGloamSOMeshGroup Group;
    Group.mGroupName = Entry.mName;
    Group.mMeshComponent = Mesh;
    Group.mGroupFlags = SOGROUP_Targetable | SOGROUP_MainMesh;
    Object->mGroups.AddItem(Group);
    // 0x3 sets bits 0 and 1. The reservation test later writes 0x2, which drops bit 0 alone, and
    // the object then counts as having nothing interactible.
    Object->mInteractivityLayers.AddItem(0x3);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    // The component is attached directly, with its slot, logic and config data filled in below, so
    // the tests know exactly which objects a forwarded call can reach.
    Object->mSystemComponent = Component;
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    Logic = ConstructObject<UTestForwardingLogic>(Component);
    Component->mLogicImplementor = Logic;
    Global = ConstructObject<UGSOConfigDataGlobal>(Object);
    Global->mGroupName = FName(TEXT("Default"));
    Component->mConfigDataList.AddItem(Global);
  }

  // Sets the two conditions independently: the construction flag, leaving the other bits of
  // mSmartObjectFlags alone, and the begun-play bit. MakeReady(FALSE, TRUE) gives an invalid
  // object in play, MakeReady(TRUE, FALSE) a valid one that is not.
  void MakeReady(UBOOL _bValid = TRUE, UBOOL _bInPlay = TRUE) {
    if (_bValid) Object->mSmartObjectFlags |= SOF_ConstructionValid;
    else Object->mSmartObjectFlags &= ~SOF_ConstructionValid;
    Object->bHasBegunPlay = _bInPlay ? 1 : 0;
  }

  UGSOInteractionSlotTicket* HeldTicket(UObject* _Interactant) {
    // Asks the slot itself rather than the actor, whose ReserveInteractionSlot returns null while
    // the object is not ready. A test can so hold a ticket before the gates open.
    return Component->mInteractionSlot->CreateTicket(_Interactant, 0, 0, NAME_None, FName(TEXT("Default")));
  }

  // The pointers below are plain references to objects made in the constructor; the fixture does
  // not delete them.
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UTestForwardingLogic* Logic = nullptr;
  UGSOConfigDataGlobal* Global = nullptr;
};

// Each row pairs the expected report with a call on an object that overrides nothing. The lambdas
// store their answers in the locals above the table, and those are checked once the loop is done.
TEST_F(GloamSmartObjectForwardingTest, AnOperationNotProvidedReportsItselfAndAnswersNeutrally) {
  UTestBareSmartObject* Bare = ConstructObject<UTestBareSmartObject>();
  IGloamSmartObjectInterface* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(Bare);
  IGloamSmartObjectInteractant* Interactant = InterfaceCast<IGloamSmartObjectInteractant>(Bare);
  ASSERT_TRUE(SmartObject && Interactant);
  FGloamSORequestResult Request;
  // Two rows write this, CanExecuteSubActionEvent first and IsTargetingHotspotEnabled later, so
  // the check after the loop sees the later answer. Starting at FALSE means a call that left it
  // alone would fail that check.
  UBOOL bResult = FALSE;
  WORD Version = 0;
  BYTE Type = 0;
  FGSOPropertyHandle Handle;
  const struct {
    const char* Report;
    std::function<void()> Call;
  } Cases[] = {
      // Operations 1 to 27 carry the native interface's name, 28 to 82 the script class's.
      {"IGloamSmartObjectInterface::GetVersion", [&] { Version = SmartObject->GetVersion(); }},
      {"IGloamSmartObjectInterface::RequestInteraction", [&] { Request = SmartObject->RequestInteraction(nullptr, FALSE); }},
      {"IGloamSmartObjectInterface::CanExecuteSubActionEvent", [&] {
         FGloamSmartObjectSubActionEvent Event;
         bResult = SmartObject->CanExecuteSubActionEvent(Event);
       }},
      {"UGloamSmartObjectInterface::FindPropertyList", [&] {
         FGSOPropertyList* List = nullptr;
         SmartObject->FindPropertyList(NAME_None, List);
       }},
      {"UGloamSmartObjectInterface::IsTargetingHotspotEnabled", [&] { bResult = SmartObject->IsTargetingHotspotEnabled(NAME_None); }},
      {"UGloamSmartObjectInterface::GetGeneratedEvents", [&] {
         TArray<UObject*> Events;
         SmartObject->GetGeneratedEvents(Events);
       }},
      {"UGloamSmartObjectInteractantInterface::GetInteractantType", [&] { Type = Interactant->GetInteractantType(); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Report);
    // Cleared before the call, so that the report of the previous row cannot stand in for a
    // missing one.
    GErrorHist[0] = 0;
    Case.Call();
    // For the first row the whole text has to be "Pure virtual not implemented
    // (IGloamSmartObjectInterface::GetVersion)".
    EXPECT_EQ(LastReport(), std::string("Pure virtual not implemented (") + Case.Report + ")");
  }
  EXPECT_EQ(Version, 0xFFFF) << "all bits";
  // Code 3 with status 6 is the same pair the actor returns for a gated request in the next test.
  EXPECT_EQ(Request.mResultCode, 3);
  EXPECT_EQ(Request.mStatus, 6);
  EXPECT_TRUE(bResult) << "IsTargetingHotspotEnabled answers true";
  EXPECT_EQ(Type, IT_SmartObjectSystem);
  // From here on the operations are called outside the table, so their answers are checked but not
  // their reports.
  EXPECT_EQ(SmartObject->GetDefinitionVersion(), 0xFFFF);
  EXPECT_TRUE(SmartObject->OnInteractantHitReceived(nullptr, FGloamHitDescription()));
  EXPECT_TRUE(Interactant->CanPickUpObject(nullptr));
  EXPECT_FALSE(SmartObject->FindProperty(Handle, NAME_None, NAME_None));
}

TEST_F(GloamSmartObjectForwardingTest, RequestsOfAnInvalidOrUnreadyObjectGetTheEmptyResultAndNeverReachTheComponent) {
  AGSOInteractantKismet* Player = Level.Spawn<AGSOInteractantKismet>(FVector(0, 0, 0));
  Player->mInteractantType = IT_Player;
  UGSOInteractionSlotTicket* Ticket = HeldTicket(Player);
  FGloamSmartObjectSubActionEvent SubAction;
  const FName Default(TEXT("Default"));
  // The first pass is invalid but in play, the second valid but not in play. Each lacks just one
  // condition, which shows that either one alone is enough to close the gates.
  for (const UBOOL bValid : {FALSE, TRUE}) {
    SCOPED_TRACE(bValid ? "valid, not in play" : "invalid, in play");
    MakeReady(bValid, !bValid);
    // The list is built in full before the loop body runs, so all seven requests have already been
    // made when the first result is checked.
    for (const FGloamSORequestResult& Result :
         {Object->RequestInteraction(Ticket, FALSE), Object->RequestInteractionCancellation(Ticket, 0, 0),
          Object->RequestState(1, nullptr, Default, 0), Object->RequestAIKismetEvent(1, Player, Default),
          Object->RequestCustomBTEvent(Player, FName(TEXT("Go")), Default), Object->RequestAIEvent(nullptr, FALSE, Player, Default),
          Object->RequestSubActionEvent(SubAction)}) {
      EXPECT_EQ(Result.mResultCode, 3);
      EXPECT_EQ(Result.mStatus, 6);
    }
    EXPECT_FALSE(Object->CanReserveInteractionSlot(Player, 0, 0, NAME_None, Default));
    EXPECT_FALSE(Object->ReserveInteractionSlot(Player, 0, 0, NAME_None, Default));
    EXPECT_EQ(Logic->Calls, 0) << "the component's logic is never asked";
    // A request could also be parked for later without the logic being called, so the component's
    // two queues are checked along with the count.
    EXPECT_TRUE(Component->mPendingRequests.Num() == 0 && Component->mPendingEvents.Num() == 0);
  }
  // Built and in play, the same request reaches the logic.
  MakeReady();
  // The ticket is the one used in both closed passes, so being turned away did not spend it. Calls
  // then reaches 1, counted over the whole test.
  EXPECT_TRUE(Object->RequestInteraction(Ticket, FALSE).ResultMatchesMode(0));
  EXPECT_EQ(Logic->Calls, 1);
}

TEST_F(GloamSmartObjectForwardingTest, AnNPCWithoutAccessCannotReserveOnAnObjectOfType11TheHeroCan) {
  MakeReady();
  AGloamPawn_NPC* Guard = Level.Spawn<AGloamPawn_NPC>(FVector(100, 0, 90));
  auto* Hero = Cast<AGloamPawn_Hero>(
      Level.SpawnPawn(FVector(-100, 0, 90), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Guard && Hero);
  const FName Default(TEXT("Default"));
  // The type is added to the config data and to the object itself. The assertion below makes sure
  // the object really reports it, since otherwise the guard's refusals would prove nothing.
  Global->mSupportedObjectTypes.AddItem(SOTYPE_NPCRestricted);
  Object->mSupportedObjectTypes.AddItem(SOTYPE_NPCRestricted);
  ASSERT_TRUE(Object->IsObjectTypeSupported(SOTYPE_NPCRestricted));

  // Bit 0 of mStateFlags is the access flag. Clearing and setting it with a mask leaves the pawn's
  // other state bits as they were.
  Guard->mStateFlags &= ~0x1u;
  EXPECT_FALSE(Object->PassesInteractantRule(Guard));
  EXPECT_FALSE(Object->CanReserveInteractionSlot(Guard, 0, 0, NAME_None, Default));
  EXPECT_FALSE(Object->ReserveInteractionSlot(Guard, 0, 0, NAME_None, Default));
  Guard->mStateFlags |= 0x1u;
  EXPECT_TRUE(Object->PassesInteractantRule(Guard)) << "with its access flag the rule lets it through";

  // Asking does not take the slot: the reservation right after it still gets a ticket.
  EXPECT_TRUE(Object->CanReserveInteractionSlot(Hero, 0, 0, NAME_None, Default));
  UGSOInteractionSlotTicket* Ticket = Object->ReserveInteractionSlot(Hero, 0, 0, NAME_None, Default);
  ASSERT_TRUE(Ticket);
  EXPECT_EQ(Ticket->mInteractant, Hero);

  // Without the object type the guard is not kept off.
  Object->mSupportedObjectTypes.Empty();
  Global->mSupportedObjectTypes.Empty();
  // Access is taken away again, so that the pass below can only come from the missing object type.
  Guard->mStateFlags &= ~0x1u;
  EXPECT_TRUE(Object->PassesInteractantRule(Guard));
  // Nothing interactible: nobody passes.
  Object->mInteractivityLayers[0] = 0x2;
  EXPECT_FALSE(Object->PassesInteractantRule(Hero));
}

TEST_F(GloamSmartObjectForwardingTest, WhileItsLevelLoadsListenersAndLookupsPassButGateBOperationsDoNot) {
  MakeReady(TRUE, FALSE);
  // The object is valid but not in play, and now also marked as still loading. That mark is what
  // lets the registration below through.
  Object->SetFlags(RF_NeedLoad);
  auto* Listener = ConstructObject<UGloamSmartObjectInternalResultListener>();
  EXPECT_TRUE(Object->RegisterResultListener(Listener)) << "gate C";
  EXPECT_TRUE(Component->mResultListeners.ContainsItem(Listener));
  // The refusal has to leave the listener in place, which the next line confirms; the same call
  // succeeds at the end, once the object is in play.
  EXPECT_FALSE(Object->UnregisterResultListener(Listener)) << "gate B";
  EXPECT_TRUE(Component->mResultListeners.ContainsItem(Listener));
  // Not in play: init listeners are not kept.
  Object->RegisterInitListener(FScriptInterface(Listener, nullptr));
  EXPECT_EQ(Object->mInitListeners.Num(), 0);
  Object->ClearFlags(RF_NeedLoad);
  // A new listener is offered, so the refusal cannot be put down to the first one being registered
  // already.
  EXPECT_FALSE(Object->RegisterResultListener(ConstructObject<UGloamSmartObjectInternalResultListener>())) << "loaded, not in play";
  MakeReady();
  EXPECT_TRUE(Object->UnregisterResultListener(Listener));
  EXPECT_FALSE(Component->mResultListeners.ContainsItem(Listener));
}

TEST_F(GloamSmartObjectForwardingTest, UnregisterInitListenerRemovesEveryEqualEntryKeepingTheOthersInOrder) {
  MakeReady();
  UObject* A = ConstructObject<UGloamSmartObjectInternalResultListener>();
  UObject* B = ConstructObject<UGloamSmartObjectInternalResultListener>();
  UObject* C = ConstructObject<UGloamSmartObjectInternalResultListener>();
  // The interface pointer is null in each reference, so the entries differ by their object alone.
  auto Ref = [](UObject* _Object) { return FScriptInterface(_Object, nullptr); };
  // The rows cover separated duplicates, adjacent ones, no match and null. In {B, A, A, C} a
  // forward loop that stepped on after a removal would skip the second A; in {A, B, A, C} filling
  // the gap with the last entry would put C before B. A null reference matches null entries like
  // any other.
  const struct {
    std::vector<UObject*> Before;
    UObject* Removed;
    INT Count;
    std::vector<UObject*> After;
  } Cases[] = {
      {{A, B, A, C}, A, 2, {B, C}},
      {{B, A, A, C}, A, 2, {B, C}},
      {{A, B}, C, 0, {A, B}},
      {{nullptr, A, nullptr}, nullptr, 2, {A}},
  };
  for (const auto& Case : Cases) {
    Object->mInitListeners.Empty();
    for (UObject* Each : Case.Before) Object->mInitListeners.AddItem(Ref(Each));
    EXPECT_EQ(Object->UnregisterInitListener(Ref(Case.Removed)), Case.Count);
    std::vector<UObject*> After;
    for (const FScriptInterface& Each : Object->mInitListeners) After.push_back(Each.GetObject());
    EXPECT_EQ(After, Case.After);
  }
  MakeReady(TRUE, FALSE);
  Object->mInitListeners.Empty();
  // Added straight to the list, so there is an entry to find and the 0 below can only come from
  // the gate.
  Object->mInitListeners.AddItem(Ref(A));
  EXPECT_EQ(Object->UnregisterInitListener(Ref(A)), 0) << "gate D";
}

TEST_F(GloamSmartObjectForwardingTest, AnAIEventWithoutAGroupFromASourceInNoneBecomesNotHandled) {
  MakeReady();
  // The interactant type is left at its default, unlike the player in the earlier test, and the
  // request names no group either.
  AGSOInteractantKismet* Stranger = Level.Spawn<AGSOInteractantKismet>(FVector(0, 0, 0));
  const FGloamSORequestResult Result = Object->RequestAIEvent(nullptr, FALSE, Stranger, NAME_None);
  // Code 0 with status 2 is neither the gated answer, 3 and 6, nor the logic's own 0 and 0.
  // Together with the unchanged call count, it shows that the request passed the gate and was
  // answered before the logic.
  EXPECT_EQ(Result.mResultCode, 0);
  EXPECT_EQ(Result.mStatus, 2);
  EXPECT_EQ(Logic->Calls, 0);
}

TEST_F(GloamSmartObjectForwardingTest, TheGatesDefaultsOfTargetingAndTheHitReceivedByItsInteractant) {
  MakeReady(FALSE, TRUE);
  EXPECT_TRUE(Object->IsTargetingHotspotEnabled(FName(TEXT("Any")))) << "true when gated out";
  // False when gated out, whereas the interface's own neutral answer to the same call, checked in
  // the first test, is true.
  EXPECT_FALSE(Object->OnInteractantHitReceived(nullptr, FGloamHitDescription()));
  EXPECT_EQ(Object->GetTargetedGroup(), NAME_None);
  MakeReady();
  // The fixture's single group is "Default", so this name matches nothing and the targeted group
  // stays NAME_None.
  Object->SetTargetingGroup(FName(TEXT("Nowhere")));
  EXPECT_EQ(Object->GetTargetedGroup(), NAME_None) << "a name no group has selects none";
  EXPECT_EQ(Object->GetGroupFromMesh(nullptr), NAME_None);
  EXPECT_EQ(Object->GetSmartObjectComponent(), Component);
}

TEST_F(GloamSmartObjectForwardingTest, TickingGoesThroughTheTickManagerWhenTheObjectIsBuilt) {
  auto* Ticks = static_cast<UGloamSmartObjectTickManager*>(GetSmartObjectTickManager(Level.GetWorld()));
  ASSERT_TRUE(Ticks);
  // The request the object queued this frame, if any.
  const auto Queued = [&]() -> const FSmartObjectTickChange* {
    for (const FSmartObjectTickChange& Change : Ticks->mPendingChanges) {
      if (Change.Actor == Object) return &Change;
    }
    return nullptr;
  };
  ASSERT_TRUE(Queued()) << "its begin-play asked to tick";
  EXPECT_TRUE(Queued()->bTickable);
  EXPECT_TRUE(Object->bTickedApart) << "the world's own passes leave it to the manager";
  // The begin-play request is dropped, because the next check expects to find none and would
  // otherwise see the old one.
  Ticks->mPendingChanges.Empty();
  // Unseen for a while: only its policy keeps it ticking.
  Level.GetWorldInfo()->TimeSeconds = 10.f;
  MakeReady(FALSE, TRUE);
  Object->SetSOTickingPolicy(FALSE);
  EXPECT_FALSE(Queued()) << "gate A: an invalid object's policy is not passed on";
  MakeReady();
  Object->SetTickIsDisabled(TRUE);
  ASSERT_TRUE(Queued());
  EXPECT_FALSE(Queued()->bTickable) << "the tick switch stands for the policy";
  // The actor's own flag stays clear: the switch shows up in the queued request and not on the
  // actor.
  EXPECT_FALSE(Object->bTickIsDisabled);
  Object->SetTickIsDisabled(FALSE);
  EXPECT_TRUE(Queued()->bTickable);
  Object->SetSOTickingPriority(2);
  EXPECT_EQ(Queued()->Priority, 2);
  Object->SetSOTickingPriority(0);
  EXPECT_EQ(Queued()->Priority, 0);
  // The entry was tickable until now. Switching the policy off first lets the next check see
  // whether hiding touches it, and gives showing the object something to change.
  Object->SetSOTickingPolicy(FALSE);
  Object->SetHidden(TRUE);
  EXPECT_FALSE(Queued()->bTickable) << "hiding leaves ticking as it is";
  Object->SetHidden(FALSE);
  EXPECT_TRUE(Queued()->bTickable) << "shown again, it ticks";
  // The setters called since the list was emptied have all updated the same entry instead of
  // adding more.
  EXPECT_EQ(Ticks->mPendingChanges.Num(), 1) << "one request for the frame";
}

}  // namespace
