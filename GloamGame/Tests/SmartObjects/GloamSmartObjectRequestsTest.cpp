// A smart object's requests are probed by its logic at once, queued when accepted and run on the
// component's next tick, after the queue is consolidated: duplicate requests and cancelled ones are
// reported, hits of one origin merge, and what the dispatch queues waits for the next tick.
#include "SaveTestSupport.h"
#include "BehaviorTree/GSOBActionLateNodes.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOInteractants.h"
#include "GSOLogicImplementor.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamSmartObject.h"
#include "GloamNames.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GameContent.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamGameInfo.h"
#include "GloamPawn.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectTickManager.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A smart object as far as its component asks: valid, interactible except in the groups listed,
// and counting the times it is asked to tick.
class ATestRequestOwner : public AActor, public IGloamSmartObjectInterface {
  DECLARE_CLASS(ATestRequestOwner, AActor, 0, SmartObjectRequestsTest)

public:
  // Read through IsConstructionValid. A test that clears it after queuing an event sees the
  // component leave its queue untouched on the next tick.
  UBOOL bConstructionValid = TRUE;
  // Empty by default, so every group can be interacted with. A group added after a request was
  // accepted lets a test change the answer between the probe and the run.
  TArray<FName> NotInteractible;
  // Counts only the calls that switch ticking on; a call that switches it off leaves the number as
  // it is. Tests use it to see whether an accepted request woke the object.
  INT TickRequests = 0;

  UObject* GetImplementor() override { return this; }
  FName GetTargetedGroup() override { return NAME_None; }
  UBOOL IsConstructionValid() override { return bConstructionValid; }
  UBOOL IsInteractible(FName _GroupName) override { return !NotInteractible.ContainsItem(_GroupName); }
  void SetSOTickingPolicy(UBOOL _bTickable) override {
    if (_bTickable) ++TickRequests;
  }
  void SetSOSkeletalMeshTickingPolicy(BYTE, FName) override {}
};
IMPLEMENT_CLASS(ATestRequestOwner) { IMPLEMENTS(IGloamSmartObjectInterface); }

// A logic that takes what it is given (the base implementor takes nothing): it answers probes
// (mode 0 records) with ProbeStatus and runs with RunStatus, and notes every call.
class UTestRequestLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UTestRequestLogic, UGSOLogicImplementor, 0, SmartObjectRequestsTest)

public:
  // A copy of the values a test compares, taken during the call. The event itself is not kept,
  // because queued records are freed once they have run and a pointer to one would dangle.
  struct FCall {
    std::string Operation;
    INT Kind = 0;
    BYTE Mode = 0;
    FName Group;
    FLOAT Damage = 0.f;
    DWORD HitTypes = 0;
    UObject* Request = nullptr;
  };
  // Status 0 accepts, and the tests use 4 to refuse. Probes and runs have separate statuses, so a
  // request can be accepted into the queue and still fail when it is dispatched.
  BYTE ProbeStatus = 0;
  BYTE RunStatus = 0;
  // The object the runs' results name.
  UObject* Answerer = nullptr;
  std::vector<FCall> Calls;
  // Runs inside each dispatch (not the probes).
  std::function<void(FGloamSmartObjectEvent&)> OnRun;

  // Filters the probes out of Calls and returns a fresh vector, so indexes into it count runs
  // only. After one request and one tick, Calls holds two entries and Runs() holds one, the entry
  // whose mode is not 0.
  std::vector<FCall> Runs() const {
    std::vector<FCall> Out;
    for (const FCall& Call : Calls) {
      if (Call.Mode != 0) Out.push_back(Call);
    }
    return Out;
  }

  // The three overrides below all end here. The order matters: the call is noted first, then the
  // result is filled, and OnRun comes last, so a callback that asks Runs().size() already counts
  // the run it is called from.
  void Answer(const char* _Operation, FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
    FCall Call{_Operation, _Event->GetEventKind(), _Event->mExecutionMode, _Event->mGroupName};
    // The kind is checked before the cast because only a hit event carries a hit description. For
    // other kinds Damage and HitTypes stay 0.
    if (_Event->GetEventKind() == SOEVENTKIND_Hit) {
      const auto& Hit = static_cast<FGloamSmartObjectHitEvent&>(*_Event).mHitDescription;
      Call.Damage = Hit.GetDamage();
      Call.HitTypes = Hit.GetHitTypes();
    }
    // The ticket is kept as a bare pointer, which lets tests tell two requests for the same group
    // apart by identity.
    if (_Event->GetEventKind() == SOEVENTKIND_ActionRequest) {
      Call.Request = static_cast<FGloamSmartObjectActionRequestEvent&>(*_Event).mRequest;
    }
    Calls.push_back(Call);
    // The result code is 0 for probes and runs alike, so a listener that hears 1 or 2 was given
    // that code by the component or by the test, not by this logic. A probe's result names no
    // object.
    _Result.InitRequestResult(0, _Event->mExecutionMode == 0 ? ProbeStatus : RunStatus,
                              _Event->mExecutionMode == 0 ? nullptr : Answerer, 0, 0);
    // Probes skip the callback. That lets OnRun queue new events, each of which is probed through
    // this same method, without calling itself again.
    if (_Event->mExecutionMode != 0 && OnRun) OnRun(*_Event);
  }
  void ProcessActionEvent(FGloamSmartObjectEvent* _Event, FName, FGloamSORequestResult& _Result) override {
    Answer("ActionEvent", _Event, _Result);
  }
  // Every override passes its own name to Answer, so a test can check which entry point the
  // component chose as well as the kind of event.
  void ProcessEvent(FGloamSmartObjectEvent* _Event, FName, BYTE, FGloamSORequestResult& _Result) override {
    Answer("Event", _Event, _Result);
  }
  void ProcessCancelEvent(FGloamSmartObjectCancelEvent* _Event, const FGSOGroupEntry*, FGloamSORequestResult& _Result) override {
    Answer("Cancel", _Event, _Result);
  }
};
IMPLEMENT_CLASS(UTestRequestLogic) {}

// Notes what it hears, in order, under its name; may run something while it hears.
class UTestResultListener : public UGloamSmartObjectResultListener {
  DECLARE_CLASS(UTestResultListener, UGloamSmartObjectResultListener, 0, SmartObjectRequestsTest)

public:
  // One entry per notification. Listener says who heard it, so entries from several listeners can
  // share a vector and still show the order between them.
  struct FHeard {
    std::string Listener;
    BYTE Code = 0;
    BYTE Status = 0;
    INT Kind = 0;
    UObject* Request = nullptr;
  };
  std::string Name;
  // Points to a vector owned by the fixture. It has to be set before the first result arrives,
  // since NotifyResult uses it without a check; both Listen helpers set it before they register
  // the listener.
  std::vector<FHeard>* Heard = nullptr;
  std::function<void()> OnHeard;

  // The entry is written before OnHeard runs, so a callback that changes the listener list cannot
  // lose or reorder what this listener heard.
  void NotifyResult(AActor*, const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result) override {
    UObject* Request = _Event.GetEventKind() == SOEVENTKIND_ActionRequest
                           ? static_cast<const FGloamSmartObjectActionRequestEvent&>(_Event).mRequest
                           : nullptr;
    Heard->push_back({Name, _Result.mResultCode, _Result.mStatus, _Event.GetEventKind(), Request});
    if (OnHeard) OnHeard();
  }
};
IMPLEMENT_CLASS(UTestResultListener) {}

// Takes what it picks up, and says so.
class ATestPicker : public AGSOInteractantKismet {
  DECLARE_CLASS(ATestPicker, AGSOInteractantKismet, 0, SmartObjectRequestsTest)

public:
  // Stays null until OnPickUpObject is called, so a null here shows that the pick-up never reached
  // its taker.
  AActor* Picked = nullptr;
  void OnPickUpObject(AActor* _Object) override { Picked = _Object; }
};
IMPLEMENT_CLASS(ATestPicker) {}

// Level-script events that note the outputs they are fired with.
INT FiredOutput(const TArray<INT>* _Indices) { return _Indices && _Indices->Num() == 1 ? (*_Indices)(0) : -1; }
class UTestStatusEvent : public UGloamSeqEvt_SOEventReceiverInteractionStatus {
  DECLARE_CLASS(UTestStatusEvent, UGloamSeqEvt_SOEventReceiverInteractionStatus, 0, SmartObjectRequestsTest)

public:
  TArray<INT> Fired;
  // Stands in for the engine's activation: it notes the output and lets no further script run. The
  // noted value is -1 when the index list is missing or does not hold exactly one index, so a
  // wrong call shows up as a mismatch.
  UBOOL CheckActivate(AActor*, AActor*, UBOOL, const TArray<INT>* ActivateIndices, UBOOL) override {
    Fired.AddItem(FiredOutput(ActivateIndices));
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestStatusEvent) {}
class UTestRangeEvent : public UGloamSeqEvt_SOEventReceiverRangeUpdate {
  DECLARE_CLASS(UTestRangeEvent, UGloamSeqEvt_SOEventReceiverRangeUpdate, 0, SmartObjectRequestsTest)

public:
  TArray<INT> Fired;
  UBOOL CheckActivate(AActor*, AActor*, UBOOL, const TArray<INT>* ActivateIndices, UBOOL) override {
    Fired.AddItem(FiredOutput(ActivateIndices));
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestRangeEvent) {}

namespace {

class GloamSmartObjectRequestsTest : public testing::Test {
protected:
  // Builds the smallest set a request needs: an owner in a level, a component whose outer is that
  // owner, a logic and a slot. No data system, shared data or configuration is set, so tests that
  // depend on one add it themselves.
  GloamSmartObjectRequestsTest() : Level(TEXT("RequestsMap")) {
    // The classes are registered before the first Spawn or ConstructObject below that needs one of
    // them.
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectRequestsTest"), [](FNativePackageContents& P) {
      P.Class<ATestRequestOwner>();
      P.Class<UTestRequestLogic>();
      P.Class<UTestResultListener>();
      P.Class<ATestPicker>();
      P.Class<UTestStatusEvent>();
      P.Class<UTestRangeEvent>();
    });
    Owner = Level.Spawn<ATestRequestOwner>(FVector(0, 0, 0));
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Owner);
    Logic = ConstructObject<UTestRequestLogic>(Component);
    Component->mLogicImplementor = Logic;
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    Interactant = Level.Spawn<AGSOInteractantKismet>(FVector(0, 0, 0));
  }

  // All listeners made here write into the fixture's one Heard vector, so its order is the order
  // in which they were told, across listeners.
  UTestResultListener* Listen(const char* _Name) {
    auto* Listener = ConstructObject<UTestResultListener>(UObject::GetTransientPackage());
    Listener->Name = _Name;
    Listener->Heard = &Heard;
    Component->RegisterResultListener(Listener);
    return Listener;
  }
  // Goes straight to the slot and so passes by the checks of ReserveInteractionSlot. This is how
  // tests can hold two exclusive tickets for one group at the same time, or a ticket for an action
  // the object does not offer.
  UGSOInteractionSlotTicket* Ticket(FName _Group, FName _Action = FName(TEXT("Open"))) {
    return Component->mInteractionSlot->CreateTicket(Interactant, 0, GSOTICKET_Exclusive, _Action, _Group);
  }
  // Returns the answer of the probe, or of a refusal before it. How the run itself went is known
  // only after Component->Tick, through Logic->Runs() or a listener.
  FGloamSORequestResult Request(UGSOInteractionSlotTicket* _Ticket) {
    FGloamSORequestResult Result;
    Component->RequestInteraction(_Ticket, SOEVENTMODE_OwnedByFlow, FALSE, Result);
    return Result;
  }
  FGloamSORequestResult Cancel(UGSOInteractionSlotTicket* _Ticket) {
    FGloamSORequestResult Result;
    Component->RequestInteractionCancellation(_Ticket, SOCT_Soft, SOEVENTMODE_OwnedByFlow, Result);
    return Result;
  }
  // _bForwarded is what sets the origin of a hit in these tests: two hits merge only if it matches
  // as well as the group.
  FGloamSORequestResult Hit(FName _Group, FLOAT _Damage, DWORD _HitTypes, UBOOL _bForwarded) {
    FGloamHitDescription Description;
    Description.SetDamage(_Damage);
    Description.SetHitTypes(_HitTypes);
    FGloamSORequestResult Result;
    Component->OnInteractantHitReceived(Description, _Group, NAME_None, Result, _bForwarded);
    return Result;
  }
  // Every custom event made here is aimed at the lid and has the owner as its source, so only the
  // event id tells one from another.
  FGloamSORequestResult Custom(FName _EventId) {
    FGloamSORequestResult Result;
    Component->RequestCustomBTEvent(Owner, _EventId, Lid, Result);
    return Result;
  }

  FTestLevelBuilder Level;
  const FName Lid{TEXT("Lid")};
  const FName Body{TEXT("Body")};
  const FName Open{TEXT("Open")};
  ATestRequestOwner* Owner = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UTestRequestLogic* Logic = nullptr;
  AGSOInteractantKismet* Interactant = nullptr;
  std::vector<UTestResultListener::FHeard> Heard;
};

TEST_F(GloamSmartObjectRequestsTest, AnAcceptedRequestIsProbedQueuedAndRunOnTheNextTick) {
  UTestResultListener* First = Listen("first");
  Listen("second");
  UGSOInteractionSlotTicket* Lidded = Ticket(Lid);

  const FGloamSORequestResult Result = Request(Lidded);
  EXPECT_EQ(Result.mStatus, 0);
  ASSERT_EQ(Logic->Calls.size(), 1u);
  EXPECT_EQ(Logic->Calls[0].Operation, "ActionEvent");
  EXPECT_EQ(Logic->Calls[0].Kind, SOEVENTKIND_ActionRequest);
  EXPECT_EQ(Logic->Calls[0].Mode, 0) << "probed";
  EXPECT_EQ(Component->mPendingRequests.Num(), 1);
  // Accepting the request has to ask the owner to tick, or a sleeping object would never reach its
  // queue.
  EXPECT_EQ(Owner->TickRequests, 1);
  EXPECT_TRUE(Heard.empty()) << "nothing runs before the tick";

  Component->Tick(0.1f);
  const auto Runs = Logic->Runs();
  ASSERT_EQ(Runs.size(), 1u);
  EXPECT_EQ(Runs[0].Kind, SOEVENTKIND_ActionRequest);
  EXPECT_EQ(Runs[0].Mode, SOEVENTMODE_OwnedByFlow);
  EXPECT_EQ(Runs[0].Group, Lid);
  EXPECT_EQ(Component->mPendingRequests.Num(), 0);
  EXPECT_EQ(Component->mInteractionSlot->mCurrentTicket, Lidded) << "the slot starts the ticket";
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[0].Listener, "second") << "newest first";
  EXPECT_EQ(Heard[1].Listener, "first");
  EXPECT_EQ(Heard[0].Code, 0);
  EXPECT_EQ(Heard[0].Status, 0);
  (void)First;
}

// Both ways into the queues are tried, an action request and a custom event. The logic hands its 4
// back to the caller, neither queue grows, and the owner is not asked to tick for nothing.
TEST_F(GloamSmartObjectRequestsTest, ARefusedProbeQueuesNothing) {
  Logic->ProbeStatus = 4;
  EXPECT_EQ(Request(Ticket(Lid)).mStatus, 4);
  EXPECT_EQ(Custom(FName(TEXT("Ping"))).mStatus, 4);
  EXPECT_EQ(Component->mPendingRequests.Num() + Component->mPendingEvents.Num(), 0);
  EXPECT_EQ(Owner->TickRequests, 0);
}

// The status matches that of a refused probe, so the empty call list is what shows that the
// component refused this by itself, before asking the logic.
TEST_F(GloamSmartObjectRequestsTest, ARequestWithNeitherActionNorGroupIsRefusedUnprobed) {
  // "Peek" is no contextual action of the object: nothing to resolve it to.
  const FGloamSORequestResult Result = Request(Ticket(NAME_None, FName(TEXT("Peek"))));
  EXPECT_EQ(Result.mResultCode, 0);
  EXPECT_EQ(Result.mStatus, 4);
  EXPECT_TRUE(Logic->Calls.empty());
}

TEST_F(GloamSmartObjectRequestsTest, ARequestOnAGroupThatIsNotInteractibleIsRefused) {
  Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
  // The property list is named after the group it describes. The owner still calls the lid
  // interactible, as its NotInteractible is empty, so the refusal can come only from this
  // property's 0.
  auto* List = new FGSOPropertyList(Lid);
  List->AddValue(new FGSOPropertyBool(FName(NAME_mIsInteractible), 0));
  Component->mDataSystem->AddProperty(List);
  const FGloamSORequestResult Result = Request(Ticket(Lid));
  EXPECT_EQ(Result.mResultCode, 0);
  EXPECT_EQ(Result.mStatus, 4);
  EXPECT_EQ(Result.mObject, nullptr);
  EXPECT_TRUE(Logic->Calls.empty());
}

// Consolidation compares groups, not tickets: Earlier and Later share the lid, so Earlier is
// dropped, while Other on the body is left alone. Three requests go in and two run.
TEST_F(GloamSmartObjectRequestsTest, OfTwoRequestsForOneGroupOnlyTheLaterRuns) {
  Listen("listener");
  UGSOInteractionSlotTicket* Earlier = Ticket(Lid);
  UGSOInteractionSlotTicket* Later = Ticket(Lid);
  UGSOInteractionSlotTicket* Other = Ticket(Body);
  Request(Earlier);
  Request(Later);
  Request(Other);
  Component->Tick(0.1f);

  const auto Runs = Logic->Runs();
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Runs[0].Request, Later);
  EXPECT_EQ(Runs[1].Request, Other) << "another group keeps its request";
  ASSERT_FALSE(Heard.empty());
  // The dropped request is the first thing heard because consolidation comes before the dispatch.
  // Code 0 with status 4 is how a replaced request is told from a cancelled one, which is reported
  // with code 1 and status 0.
  EXPECT_EQ(Heard[0].Request, Earlier);
  EXPECT_EQ(Heard[0].Code, 0);
  EXPECT_EQ(Heard[0].Status, 4);
}

TEST_F(GloamSmartObjectRequestsTest, APendingCancellationTakesTheRequestOfItsGroupWithIt) {
  Listen("listener");
  UGSOInteractionSlotTicket* Lidded = Ticket(Lid);
  UGSOInteractionSlotTicket* Bodied = Ticket(Body);
  Request(Lidded);
  Request(Bodied);
  // Asked after the request but before the tick, so both are still pending when the queue is
  // consolidated. The cancellation waits in mPendingEvents, not beside the request in
  // mPendingRequests.
  Cancel(Lidded);
  ASSERT_EQ(Component->mPendingEvents.Num(), 1) << "the cancellation was accepted and queued";
  Component->Tick(0.1f);

  const auto Runs = Logic->Runs();
  ASSERT_EQ(Runs.size(), 1u) << "neither the cancelled request nor its cancellation runs";
  EXPECT_EQ(Runs[0].Request, Bodied);
  ASSERT_FALSE(Heard.empty());
  EXPECT_EQ(Heard[0].Request, Lidded);
  EXPECT_EQ(Heard[0].Code, 1);
  EXPECT_EQ(Heard[0].Status, 0);
}

// The request comes first and is for another group, so the cancellation finds nothing to take away
// and must reach the logic. It still runs before the older request, because the order between the
// two queues counts for more than the order of arrival.
TEST_F(GloamSmartObjectRequestsTest, ACancellationWithoutARequestOfItsGroupRuns) {
  Request(Ticket(Body));
  Cancel(Ticket(Lid));
  Component->Tick(0.1f);
  const auto Runs = Logic->Runs();
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Runs[0].Kind, SOEVENTKIND_Cancel) << "events run before requests";
  EXPECT_EQ(Runs[1].Kind, SOEVENTKIND_ActionRequest);
}

TEST_F(GloamSmartObjectRequestsTest, HitsOfOneOriginOnOneGroupMerge) {
  constexpr DWORD Arrow = 1u << 2;
  constexpr DWORD Blade = 1u << 1;
  // Four hits become three runs. The first two share group and origin: 10 + 5 gives 15, and the
  // bits 4 and 2 join to 6. The third differs by group. The fourth matches the first in group and
  // type, and only its FALSE keeps its 3 out of the sum.
  Hit(Lid, 10.f, Arrow, TRUE);
  Hit(Lid, 5.f, Blade, TRUE);
  Hit(Body, 7.f, Arrow, TRUE);
  Hit(Lid, 3.f, Arrow, FALSE);
  Component->Tick(0.1f);

  const auto Runs = Logic->Runs();
  ASSERT_EQ(Runs.size(), 3u);
  EXPECT_EQ(Runs[0].Group, Lid);
  EXPECT_FLOAT_EQ(Runs[0].Damage, 15.f) << "damages add up";
  EXPECT_EQ(Runs[0].HitTypes, Arrow | Blade) << "types join";
  EXPECT_EQ(Runs[1].Group, Body) << "a hit on the body stays the body's";
  EXPECT_FLOAT_EQ(Runs[1].Damage, 7.f);
  EXPECT_EQ(Runs[2].Group, Lid) << "another origin stays apart";
  EXPECT_FLOAT_EQ(Runs[2].Damage, 3.f);
}

TEST_F(GloamSmartObjectRequestsTest, AHitOfIgnoredTypesOnlyIsDroppedBeforeAnyProbe) {
  // The entry holds the seconds left and the index of a bit, not a mask: 2 here stands for 1u <<
  // 2, the type of the hit below.
  Component->mIgnoredHitTypes.AddItem({1.f, 2});
  Hit(Lid, 10.f, 1u << 2, FALSE);
  EXPECT_TRUE(Logic->Calls.empty());
  // The ignored bit is taken off a hit that has others; the timer runs out with the frames.
  Hit(Lid, 10.f, (1u << 2) | (1u << 1), FALSE);
  ASSERT_EQ(Logic->Calls.size(), 1u);
  EXPECT_EQ(Logic->Calls[0].HitTypes, 1u << 1);
  // Takes the entry from 1.0 to 0.4 seconds, so it stays. The second tick of 0.6 brings it below
  // zero and the entry is removed.
  Component->Tick(0.6f);
  EXPECT_EQ(Component->mIgnoredHitTypes.Num(), 1);
  Component->Tick(0.6f);
  EXPECT_EQ(Component->mIgnoredHitTypes.Num(), 0);
}

// Guards the swap between the queue being run and the queue being filled. An event added during
// the dispatch must neither run in the same pass nor vanish when the records that ran are cleared.
TEST_F(GloamSmartObjectRequestsTest, WhatTheDispatchQueuesRunsOnTheNextTick) {
  INT Pings = 0;
  Logic->OnRun = [&](FGloamSmartObjectEvent& _Event) {
    // Pings is 0 only for the first custom run, so Ping queues one Pong and Pong queues nothing.
    // Without that limit every tick would leave another event behind and the final count of 0
    // could not hold.
    if (_Event.GetEventKind() == SOEVENTKIND_Custom && Pings++ == 0) Custom(FName(TEXT("Pong")));
  };
  Custom(FName(TEXT("Ping")));
  Component->Tick(0.1f);
  EXPECT_EQ(Logic->Runs().size(), 1u);
  EXPECT_EQ(Component->mPendingEvents.Num(), 1) << "kept, not lost with the queue it was run from";
  Component->Tick(0.1f);
  EXPECT_EQ(Logic->Runs().size(), 2u);
  EXPECT_EQ(Component->mPendingEvents.Num(), 0);
}

TEST_F(GloamSmartObjectRequestsTest, ARetickRunsTheQueueAgainInTheFrameAFewTimesAtMost) {
  // A retick asked once runs the record queued with it in the same frame.
  Logic->OnRun = [&](FGloamSmartObjectEvent&) {
    // True only inside the first run, since Answer has noted the call by then. The second run sees
    // 2 and asks for nothing, which ends the chain after two runs.
    if (Logic->Runs().size() == 1) {
      Custom(FName(TEXT("Again")));
      Component->bRetickRequested = 1;
    }
  };
  Custom(FName(TEXT("Ping")));
  Component->Tick(0.1f);
  EXPECT_EQ(Logic->Runs().size(), 2u);

  // One asked on every pass does not hold the frame.
  Logic->Calls.clear();
  INT Serial = 0;
  Logic->OnRun = [&](FGloamSmartObjectEvent&) {
    // The rising number gives each queued event a name of its own, so no two of them look like the
    // same event.
    Custom(FName(TEXT("Loop"), ++Serial));
    Component->bRetickRequested = 1;
  };
  Custom(FName(TEXT("Loop")));
  Component->Tick(0.1f);
  const size_t InOneFrame = Logic->Runs().size();
  // The test checks a range, not the exact limit: at least one retick must happen, and the frame
  // must end after eight runs at the latest. Each run queues one event, so exactly one is left
  // over wherever the limit falls.
  EXPECT_GE(InOneFrame, 2u);
  EXPECT_LE(InOneFrame, 8u);
  EXPECT_EQ(Component->mPendingEvents.Num(), 1) << "the last one waits for the next frame";
}

TEST_F(GloamSmartObjectRequestsTest, NothingRunsWhileTheConstructionIsInvalid) {
  Custom(FName(TEXT("Ping")));
  // Cleared after the event was accepted, so this covers the tick and not the request. The event
  // is kept in the queue rather than dropped or run.
  Owner->bConstructionValid = FALSE;
  Component->Tick(0.1f);
  EXPECT_TRUE(Logic->Runs().empty());
  EXPECT_EQ(Component->mPendingEvents.Num(), 1);
}

TEST_F(GloamSmartObjectRequestsTest, AnActionEventOnAGroupThatIsNotInteractibleIsReportedUnrun) {
  Listen("listener");
  Request(Ticket(Lid));
  // Done between the request and the tick: the probe accepted the lid while it was still
  // interactible. The component has to ask the owner again at dispatch, and it reports code 2 with
  // status 4 instead of calling the logic.
  Owner->NotInteractible.AddItem(Lid);
  Component->Tick(0.1f);
  EXPECT_TRUE(Logic->Runs().empty());
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Code, 2);
  EXPECT_EQ(Heard[0].Status, 4);
}

TEST_F(GloamSmartObjectRequestsTest, EventsTellTheirListenersOnlyWhenTheyFailed) {
  Listen("listener");
  // Each run answers 0, 2 and 4 in turn: only the last is heard.
  const BYTE Answers[] = {0, 2, 4};
  for (BYTE Answer : Answers) {
    // Only the run's answer changes. ProbeStatus stays 0, so all three events are accepted and
    // each gets a tick of its own.
    Logic->RunStatus = Answer;
    Custom(FName(TEXT("Ping")));
    Component->Tick(0.1f);
  }
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Status, 4);
  EXPECT_EQ(Heard[0].Kind, SOEVENTKIND_Custom);
}

TEST_F(GloamSmartObjectRequestsTest, SubActionsAreQueuedByKind) {
  FGloamSmartObjectSubActionEvent SubAction;
  // This event is of the sub-action class, so its kind lets the component queue it.
  SubAction.InitSmartObjectSubActionEvent(FName(TEXT("Search")), 4, SOIM_System, Owner);
  FGloamSORequestResult Result;
  Component->RequestSubActionEvent(SubAction, Result);
  EXPECT_EQ(Result.mStatus, 0);
  EXPECT_EQ(Component->mPendingEvents.Num(), 1);
  EXPECT_EQ(Owner->TickRequests, 1);

  // An accepted event of no sub-action kind is not queued, but the object still ticks.
  FGloamSmartObjectEvent Plain;
  // The type says sub-action, but the object is a plain base event, and it is the kind that
  // decides about the queue. The pending count therefore stays at 1 while the tick requests go up
  // to 2.
  Plain.InitSmartObjectEvent(SOET_SubAction, 1, Owner, NAME_None, 4, SOIM_System, SOEVENTMODE_OneShot, Lid, 0);
  Result.ResetRequestResult();
  Component->RequestSubActionEvent(Plain, Result);
  EXPECT_EQ(Result.mStatus, 0);
  EXPECT_EQ(Component->mPendingEvents.Num(), 1);
  EXPECT_EQ(Owner->TickRequests, 2);

  // An NPC's sub-action names a contextual action the object does not have.
  FGloamSmartObjectSubActionEvent Unknown;
  Unknown.InitSmartObjectAIEvent(FName(TEXT("Search")), Interactant);
  // Result is used again for each request; the reset keeps an earlier answer from passing for the
  // new one.
  Result.ResetRequestResult();
  Component->RequestSubActionEvent(Unknown, Result);
  EXPECT_EQ(Result.mResultCode, 0);
  EXPECT_EQ(Result.mStatus, 4);
}

TEST_F(GloamSmartObjectRequestsTest, AStateRequestAnswersItsQueueIndex) {
  FGloamSORequestResult Result;
  // Takes index 0 of the event queue, so the state request that follows must answer 1. An answer
  // of 0 would not show whether the index was real or just a default.
  Custom(FName(TEXT("Ping")));
  EXPECT_EQ(Component->RequestState(nullptr, 7, Lid, SOEVENTMODE_OwnedByFlow, Result), 1);
  Logic->ProbeStatus = 4;
  Result.ResetRequestResult();
  EXPECT_EQ(Component->RequestState(nullptr, 7, Lid, SOEVENTMODE_OwnedByFlow, Result), INDEX_NONE);
}

TEST_F(GloamSmartObjectRequestsTest, AListenerThatLeavesWhileTheResultIsToldLeavesNoneUntold) {
  UTestResultListener* Older = Listen("older");
  UTestResultListener* Newer = Listen("newer");
  // Runs while the results are being told: newer listeners hear first, so the older one is removed
  // just before its turn. It is still told once, and afterwards only the newer one is registered.
  Newer->OnHeard = [&] { Component->UnregisterResultListener(Older); };
  Request(Ticket(Lid));
  Component->Tick(0.1f);
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[0].Listener, "newer");
  EXPECT_EQ(Heard[1].Listener, "older") << "each listener of the walk's start once";
  EXPECT_EQ(Component->mResultListeners.Num(), 1);
}

TEST_F(GloamSmartObjectRequestsTest, AReportedResultEndsTheInteractionOfItsSource) {
  Listen("listener");
  UGSOInteractionSlotTicket* Lidded = Ticket(Lid);
  Request(Lidded);
  Component->Tick(0.1f);
  ASSERT_EQ(Component->mInteractionSlot->mCurrentTicket, Lidded);
  // Forgets the report of the run itself, so the entries counted below come from ReportResult
  // alone.
  Heard.clear();

  FGloamSmartObjectActionRequestEvent Ended;
  // Source, action and group repeat those of the running ticket. The event does not carry the
  // ticket; the component finds it from these, writes its id into the result and frees the slot.
  Ended.InitSmartObjectEvent(SOAET_Request, 0, Interactant, Open, 2, 0, SOEVENTMODE_OwnedByFlow, Lid, 0);
  FGloamSORequestResult Result;
  Result.InitRequestResult(1, 0, Owner, 0, 0);
  // Works at once, without a tick, which is why a local event is enough here.
  Component->ReportResult(Ended, Result);
  EXPECT_EQ(Result.mTicket, Lidded->mTicketId);
  EXPECT_EQ(Component->mInteractionSlot->mCurrentTicket, nullptr);
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Code, 1);

  // Codes 3 and above tell nobody.
  Result.InitRequestResult(3, 0, Owner, 0, 0);
  Component->ReportResult(Ended, Result);
  EXPECT_EQ(Heard.size(), 1u);
}

// Creates a level-script event on the actor, bound to one group, and adds it to the actor's
// GeneratedEvents, which is where the component's reports reach it.
template <class TEvent> TEvent* PlaceEvent(AActor* _Owner, FName _Group) {
  auto* Event = ConstructObject<TEvent>(_Owner);
  Event->mGroupName = _Group;
  _Owner->GeneratedEvents.AddItem(Event);
  return Event;
}

TEST_F(GloamSmartObjectRequestsTest, TheLevelScriptHearsOfTheInteractionsOfItsGroup) {
  auto* LidStatus = PlaceEvent<UTestStatusEvent>(Owner, Lid);
  auto* BodyStatus = PlaceEvent<UTestStatusEvent>(Owner, Body);
  // Without an object in the run's result the level script would not be told, and the first check
  // below would find no output.
  Logic->Answerer = Owner;
  Request(Ticket(Lid));
  Component->Tick(0.1f);
  EXPECT_EQ(LidStatus->Fired, TArray<INT>({0})) << "the action ran";
  EXPECT_EQ(BodyStatus->Fired.Num(), 0);

  FGloamSmartObjectActionRequestEvent Ended;
  Ended.InitSmartObjectEvent(SOAET_Request, 0, Interactant, Open, 2, 0, SOEVENTMODE_OwnedByFlow, Lid, 0);
  // The pair of outputs follows the interaction: 0 when the action ran and 1 when it ended. The
  // event on the body shares the owner but hears neither, as its group differs.
  FGloamSORequestResult Result;
  Result.InitRequestResult(2, 0, Owner, 0, 0);
  Component->ReportResult(Ended, Result);
  EXPECT_EQ(LidStatus->Fired, TArray<INT>({0, 1})) << "the interaction ended";

  // A ghost's interactions, and results that name no object, stay out of the level script.
  Ended.mSource = Level.Spawn<AGSOInteractantGhost>(FVector(0, 0, 0));
  Component->ReportResult(Ended, Result);
  Ended.mSource = Interactant;
  Result.InitRequestResult(1, 0, nullptr, 0, 0);
  Component->ReportResult(Ended, Result);
  EXPECT_EQ(LidStatus->Fired.Num(), 2);
}

// Output 0 is fired on entering the range and 1 on leaving it. The third call names the body, so
// the lid's event must not gain a third entry.
TEST_F(GloamSmartObjectRequestsTest, RangeEventsOfTheGroupHearTheHeroComeAndGo) {
  auto* LidRange = PlaceEvent<UTestRangeEvent>(Owner, Lid);
  Component->OnInsidePlayerInteractionRange(Lid, Interactant);
  Component->OnOutsidePlayerInteractionRange(Lid, Interactant);
  Component->OnInsidePlayerInteractionRange(Body, Interactant);
  EXPECT_EQ(LidRange->Fired, TArray<INT>({0, 1}));
}

// A chest whose lid offers "Open" to level scripts by hand, and the contextual action "Use" that
// stands for it.
class GloamSmartObjectReservationTest : public GloamSmartObjectRequestsTest {
protected:
  // Runs after the base constructor, so Component already exists. The shared data maps the
  // contextual action "Use" to "Open" on the lid, and the configuration says who may do "Open"
  // there, and how.
  GloamSmartObjectReservationTest() {
    auto* Shared = ConstructObject<UGSOComponentSystemDescriptor>(Component);
    Shared->mContextualActions.AddItem({FName(TEXT("Use")), Open, Lid});
    Component->mSharedData = Shared;
    auto* Global = ConstructObject<UGSOConfigDataGlobal>(Component);
    Global->mGroupName = Lid;
    auto* Action = ConstructObject<UGSOConfigSubDataAction>(Global);
    Action->mNameId = Open;
    // The pair is an interactant type and a method: type 2 may use method 0. The cases below
    // change one of the two at a time.
    Action->mInteractions.AddItem({2, 0});
    Global->mActionList.AddItem(Action);
    // Called when the action list is complete, and before the component is given the data.
    Global->FinalizeGlobalData();
    Component->mConfigDataList.AddItem(Global);
  }
};

TEST_F(GloamSmartObjectReservationTest, AReservationNeedsAnInteractionTheInteractantMayUse) {
  struct FCase {
    const char* What;
    BYTE InteractantType;
    BYTE Method;
    const TCHAR* Action;
    const TCHAR* Group;  // null: none
    bool bReserves;
  };
  // The configuration lists only type 2 with method 0. Type 0 passes with method 1 although no
  // entry names it, yet it is refused on the body: the player's exemption covers the list of
  // interactions, not a group without a configuration.
  const FCase Cases[] = {
      {"the level script opens the lid by hand", 2, 0, TEXT("Open"), TEXT("Lid"), true},
      {"a contextual action resolves to its group", 2, 0, TEXT("Use"), nullptr, true},
      {"another method is not offered", 2, 1, TEXT("Open"), TEXT("Lid"), false},
      {"an NPC is not offered it", 1, 0, TEXT("Open"), TEXT("Lid"), false},
      {"the player may always interact", 0, 1, TEXT("Open"), TEXT("Lid"), true},
      {"no configuration for the body", 0, 0, TEXT("Open"), TEXT("Body"), false},
      {"an unknown contextual action", 2, 0, TEXT("Peek"), nullptr, false},
  };
  for (const FCase& Case : Cases) {
    Interactant->mInteractantType = Case.InteractantType;
    const FName Action(Case.Action);
    const FName Group = Case.Group ? FName(Case.Group) : FName();
    // The question and the reservation have to agree in every case, and asking must not use up the
    // slot that the next statement reserves. The double negation turns a UBOOL of any value other
    // than 0 into true before the comparison.
    EXPECT_EQ(!!Component->CanReserveInteractionSlot(Interactant, GSOTICKET_Exclusive, Case.Method, Action, Group), Case.bReserves)
        << Case.What;
    UGSOInteractionSlotTicket* Reserved =
        Component->ReserveInteractionSlot(Interactant, GSOTICKET_Exclusive, Case.Method, Action, Group);
    EXPECT_EQ(Reserved != nullptr, Case.bReserves) << Case.What;
    if (!Reserved) continue;
    // Holds for "Use" with no group as well: the ticket carries the resolved action and group, not
    // the names that were asked for.
    EXPECT_EQ(Reserved->mGroupName, Lid) << Case.What;
    EXPECT_EQ(Reserved->mActionId, Open) << Case.What;
    EXPECT_EQ(Reserved->mInteractant, Interactant) << Case.What;
    EXPECT_TRUE(Reserved->mUseFlags & GSOTICKETUSE_Initialized) << Case.What;
    // Frees the exclusive ticket so that the next case starts with an open slot; otherwise a later
    // case could fail because of this one.
    Component->mInteractionSlot->ReleaseTicket(Interactant, Reserved);
  }
  EXPECT_EQ(!!Component->CanReserveInteractionSlot(nullptr, GSOTICKET_Exclusive, 0, Open, Lid), false);
}

// A reservation alone is not yet an interaction. The request and the tick make First the slot's
// current ticket, and from then on the same call that succeeded above is refused, and the question
// answers no too.
TEST_F(GloamSmartObjectReservationTest, NoReservationWhileAnInteractionRuns) {
  Interactant->mInteractantType = 2;
  UGSOInteractionSlotTicket* First = Component->ReserveInteractionSlot(Interactant, GSOTICKET_Exclusive, 0, Open, Lid);
  ASSERT_NE(First, nullptr);
  Request(First);
  Component->Tick(0.1f);
  ASSERT_EQ(Component->mInteractionSlot->mCurrentTicket, First);
  EXPECT_EQ(Component->ReserveInteractionSlot(Interactant, GSOTICKET_Exclusive, 0, Open, Lid), nullptr);
  EXPECT_FALSE(Component->CanReserveInteractionSlot(Interactant, GSOTICKET_Exclusive, 0, Open, Lid));
}

TEST_F(GloamSmartObjectReservationTest, ARequestThatNamesAContextualActionRunsOnItsGroup) {
  // The ticket has no group. The group is read from the probe, so the name was resolved before the
  // logic was asked and not only at the run.
  Request(Ticket(NAME_None, FName(TEXT("Use"))));
  ASSERT_EQ(Logic->Calls.size(), 1u);
  EXPECT_EQ(Logic->Calls[0].Group, Lid);
}

TEST_F(GloamSmartObjectRequestsTest, AIEventsOfIgnoredTypesAreDropped) {
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(UObject::GetTransientPackage());
  Stimulus->mType = 5;
  auto* Override = ConstructObject<UGloamAIEventOverride>(UObject::GetTransientPackage());
  Override->mType = 3;
  // Each entry holds seconds left and a type. Stimuli and overrides have separate lists, so the
  // same number in one does not silence the other.
  Component->mIgnoredAIStimulusTypes.AddItem({1.f, 5});
  Component->mIgnoredAIOverrideTypes.AddItem({1.f, 3});
  FGloamSORequestResult Result;
  Component->RequestAIEvent(Stimulus, FALSE, Lid, Result);
  Component->RequestAIEvent(Override, FALSE, Lid, Result);
  // The owner is neither a stimulus nor an override, and it is dropped without a probe as well.
  Component->RequestAIEvent(Owner, FALSE, Lid, Result);
  EXPECT_TRUE(Logic->Calls.empty());

  // Type 6 is not in the list, so the same object now gets through, is probed once and is queued.
  Stimulus->mType = 6;
  Component->RequestAIEvent(Stimulus, TRUE, Lid, Result);
  ASSERT_EQ(Logic->Calls.size(), 1u);
  EXPECT_EQ(Logic->Calls[0].Kind, SOEVENTKIND_AI);
  EXPECT_EQ(Component->mPendingEvents.Num(), 1);
}

TEST_F(GloamSmartObjectRequestsTest, APickedUpObjectIsMarkedTellsItsTakerAndLeaves) {
  auto* Loot = Level.Spawn<AGloamSmartObject>(FVector(100, 0, 0));
  ASSERT_NE(Loot, nullptr);
  auto* LootComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Loot);
  LootComponent->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(LootComponent);
  auto* List = new FGSOPropertyList(FName(TEXT("Default")));
  // The pointer is kept so that the test can read the flag after the pick-up. It starts at 0 and
  // lives in the loot's own data system, not in that of the component that carries out the
  // pick-up.
  auto* PickedUp = new FGSOPropertyBool(FName(NAME_mIsPickedUp), 0);
  List->AddValue(PickedUp);
  LootComponent->mDataSystem->AddProperty(List);
  Loot->mSystemComponent = LootComponent;
  auto* Picker = Level.Spawn<ATestPicker>(FVector(0, 0, 0));

  // Called on a component other than the loot's: the loot is marked through its own component, the
  // picker is told, and the loot is then removed.
  Component->PickUp(Picker, Loot);
  EXPECT_EQ(PickedUp->Value, 1);
  EXPECT_EQ(Picker->Picked, Loot);
  EXPECT_TRUE(Loot->bDeleteMe || Loot->IsPendingKill()) << "it leaves the world";

  // An actor without a system component is no smart object to pick up.
  auto* Plain = Level.Spawn<AGloamSmartObject>(FVector(200, 0, 0));
  Picker->Picked = nullptr;
  Component->PickUp(Picker, Plain);
  EXPECT_EQ(Picker->Picked, nullptr);
  EXPECT_FALSE(Plain->bDeleteMe);
}

}  // namespace

namespace {

// The road of a request on the test map's chest, through its interface, with a logic of the
// test's own in place of the chest's tree.
class GloamSmartObjectRequestRoadTest : public FSaveTest {
protected:
  // Each step needs the ones before it: content, then classes, then the map package, then the
  // level filled from it. A failed ASSERT leaves the method early with the later pointers still
  // null, and the test body is then not run.
  void SetUp() override {
    FSaveTest::SetUp();
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectRequestsTest"), [](FNativePackageContents& P) {
      P.Class<ATestRequestOwner>();
      P.Class<UTestRequestLogic>();
      P.Class<UTestResultListener>();
      P.Class<ATestPicker>();
    });
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
    Level = std::make_unique<FTestLevelBuilder>(TEXT("GloamTestMap"));
    ASSERT_TRUE(PopulateLevel(Level->GetWorld(), Level->GetLevel()));
    Game = Level->Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    // The world has to know its game before Init and before the pawn and the frames that follow.
    Level->GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    Level->SpawnPawn(FVector(-700, 0, 100), 30.f, 60.f, NAME_None, AGloamPawn::StaticClass(),
                     AGloamPlayerController::StaticClass());
    // A few frames let the level settle. The test's logic is put in place only afterwards, so its
    // Calls start empty.
    Level->Tick(1.f / 30.f, 3);
    Chest = Cast<AGloamSmartObject>(UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level->GetLevel(), TEXT("TestChest")));
    ASSERT_TRUE(Chest && Chest->mSystemComponent);
    Logic = ConstructObject<UTestRequestLogic>(Chest->mSystemComponent);
    Chest->mSystemComponent->mLogicImplementor = Logic;
    Interactant = Level->Spawn<AGSOInteractantKismet>(FVector(-650, 0, 100));
  }
  void TearDown() override {
    // The level goes before the base class tears down what it was built on. If SetUp stopped early
    // the pointer is null and the reset does nothing.
    Level.reset();
    FSaveTest::TearDown();
  }
  UGloamSmartObjectTickManager* TickManager() const {
    return Cast<UGloamSmartObjectTickManager>(Game->SmartObjectTickManager);
  }
  // Registers through the chest itself and not its component, so the object's own interface is
  // part of what is tested.
  UTestResultListener* Listen(const char* _Name) {
    auto* Listener = ConstructObject<UTestResultListener>(UObject::GetTransientPackage());
    Listener->Name = _Name;
    Listener->Heard = &Heard;
    Chest->RegisterResultListener(Listener);
    return Listener;
  }

  // Held by pointer because the level can be built only in SetUp, once the content and the map
  // package are loaded.
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* Chest = nullptr;
  UTestRequestLogic* Logic = nullptr;
  AGSOInteractantKismet* Interactant = nullptr;
  std::vector<UTestResultListener::FHeard> Heard;
};

TEST_F(GloamSmartObjectRequestRoadTest, ARequestIsProbedQueuedTickedAndRunAndItsListenersHearNewestFirst) {
  ASSERT_TRUE(Chest->IsConstructionValid());
  Listen("first");
  Listen("second");
  // The chest rests (unseen, nothing of it at work): it sleeps, and nothing makes it tick until a
  // request comes.
  ASSERT_TRUE(TickManager());
  // Ends as soon as the chest is dormant and gives up after 30 frames. The render time is set back
  // before each frame, so that the chest counts as unseen throughout.
  for (INT Frame = 0; Frame < 30 && !TickManager()->mDormantActors.ContainsItem(Chest); ++Frame) {
    Chest->LastRenderTime = -100.f;
    Level->Tick(1.f / 30.f, 1);
  }
  ASSERT_TRUE(TickManager()->mDormantActors.ContainsItem(Chest));
  ASSERT_FALSE(TickManager()->mTickableActors.ContainsItem(Chest));

  // Level scripts open the chest's lid by hand.
  Interactant->mInteractantType = 2;
  UGSOInteractionSlotTicket* Ticket = Chest->mSystemComponent->mInteractionSlot->CreateTicket(
      Interactant, 0, GSOTICKET_Exclusive, FName(TEXT("Open")), FName(TEXT("Lid")));
  const FGloamSORequestResult Result = Chest->RequestInteraction(Ticket, FALSE);
  EXPECT_EQ(Result.mStatus, 0);
  ASSERT_EQ(Logic->Calls.size(), 1u);
  EXPECT_EQ(Logic->Calls[0].Kind, SOEVENTKIND_ActionRequest);
  EXPECT_EQ(Logic->Calls[0].Mode, 0) << "probed first";
  // Called by hand so that the change of lists can be seen apart from the run: the chest is
  // tickable again, but its logic has had only the probe.
  TickManager()->Update();
  EXPECT_TRUE(TickManager()->mTickableActors.ContainsItem(Chest)) << "the request makes the chest tick";
  EXPECT_TRUE(Logic->Runs().empty());

  Level->Tick(1.f / 30.f, 1);
  const auto Runs = Logic->Runs();
  ASSERT_EQ(Runs.size(), 1u) << "run on the next tick";
  EXPECT_EQ(Runs[0].Mode, SOEVENTMODE_OwnedByFlow);
  EXPECT_EQ(Runs[0].Request, Ticket);
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[0].Listener, "second");
  EXPECT_EQ(Heard[1].Listener, "first");
}

TEST_F(GloamSmartObjectRequestRoadTest, ARequestOnAnInvalidObjectIsAnsweredEmptyAndNeverReachesItsLogic) {
  // The ticket is made while the chest is still valid, so the refusal below can come only from the
  // flag cleared after it.
  UGSOInteractionSlotTicket* Ticket = Chest->mSystemComponent->mInteractionSlot->CreateTicket(
      Interactant, 0, GSOTICKET_Exclusive, FName(TEXT("Open")), FName(TEXT("Lid")));
  Chest->mSmartObjectFlags &= ~SOF_ConstructionValid;
  const FGloamSORequestResult Result = Chest->RequestInteraction(Ticket, FALSE);
  // Code 3 with status 6 differs from the 0 and 4 of a refusal by the component, so a caller can
  // tell that the request was never considered.
  EXPECT_EQ(Result.mResultCode, 3);
  EXPECT_EQ(Result.mStatus, 6);
  EXPECT_TRUE(Logic->Calls.empty());
  EXPECT_EQ(Chest->mSystemComponent->mPendingRequests.Num(), 0);
}

}  // namespace

namespace {

// The queue frees its records once they ran: a tree's flow that goes on with one keeps its own.
TEST(GloamSmartObjectQueuedRunTest, AFlowKeepsItsOwnCopyOfAQueuedRecord) {
  FTestLevelBuilder Level(TEXT("QueuedRunMap"));
  auto* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  Level.GetWorld()->GetWorldInfo()->Game = Game;
  Game->Init();
  auto* Tree = ConstructObject<UGSOBehaviorSystemNode>(Level.GetPackage());
  auto* Node = ConstructObject<UGSOBActionWaitNode>(Tree);
  Tree->mLogicNode = Node;
  auto* Instance = ConstructObject<UGSOBehaviorTreeInstance>(Level.GetPackage());
  Instance->Tree = Tree;
  // No component is passed: the instance is driven directly, and the test takes the part of the
  // queue that owns the record.
  Instance->Initialize(nullptr);

  auto* Queued = new FGloamSmartObjectCustomEvent;
  // An action event, which the tree's root action takes.
  Queued->InitSmartObjectEvent(SOET_CustomBTEvent, 0, nullptr, NAME_None, 4, SOIM_System, SOEVENTMODE_OwnedByFlow,
                               FName(TEXT("Lid")), 0);
  Queued->mEventId = FName(TEXT("Ping"));
  FGloamSORequestResult Result;
  Instance->HandleActionEvent(Queued, Result);
  // The wait node keeps the main flow going after the call returns, so the flow must still have
  // its event at this point.
  const FGloamSmartObjectEvent* Kept = Instance->GetFlowEvent(GSOFLOW_Main);
  ASSERT_NE(Kept, nullptr);
  EXPECT_NE(Kept, Queued);
  // Does what the queue does after a run. The reads below would touch freed memory if the flow had
  // kept the pointer it was given.
  delete Queued;
  EXPECT_EQ(Kept->mGroupName, FName(TEXT("Lid"))) << "the flow's copy outlives the queue's record";
  // The copy must keep the class of the record and not only its base fields, or its kind would no
  // longer be that of a custom event.
  EXPECT_EQ(Kept->GetEventKind(), SOEVENTKIND_Custom);
  // Ending the flow also gives up its copy, so no event is left to find afterwards.
  Instance->ReleaseFlow(GSOFLOW_Main);
  EXPECT_EQ(Instance->GetFlowEvent(GSOFLOW_Main), nullptr);
}

}  // namespace
