// The waypoint level-script events: the outputs an interruption fires, a waypoint event deleted
// from its sequence letting go of the actions that fire it, and an event let go by its waypoint.
#include "GloamSeqEvt_WaypointEvent.h"
#include "GloamSeqEvt_WaypointInterrupted.h"

#include <gtest/gtest.h>

#include <vector>

#include "GloamPawn_NPC.h"
#include "GloamWaypointVariableActions.h"
#include "Navigation/WaypointFlowActions.h"
#include "TestLevelBuilder.h"
#include "UnCallbackEvent.h"
#include "Waypoint.h"

namespace {

// Shared setup for the waypoint event tests: a floor, a sequence that holds the events, and one
// waypoint to act as their originator. A test places events with PlaceEvent, ties actions to them
// with Firing, triggers or deletes the event, and then reads the result from the output links,
// from the actions' mEvent pointers or from Heard, which gathers the callback types sent
// meanwhile.
class GloamSeqEvtWaypointEventsTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Sequence = ConstructObject<USequence>(Level.GetPackage());
    Waypoint = Level.Spawn<AWaypoint>(FVector(0, 0, 100));
    ASSERT_TRUE(Waypoint);
    Callbacks = GCallbackEvent.Add([this](INT _Type, DWORD, UObject*) { Heard.push_back(_Type); });
  }

  template <class T> T* PlaceEvent(AActor* _Originator) {
    T* Event = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Event);
    Event->Originator = _Originator;
    Event->MaxTriggerCount = 0;
    Event->RegisterEvent();
    return Event;
  }
  // The action is only pointed at the event here. It belongs to no waypoint until the test adds it
  // to one, directly or inside another action.
  UWaypointAction_Kismet* Firing(USequenceEvent* _Event) {
    auto* Action = ConstructObject<UWaypointAction_Kismet>(Level.GetPackage());
    Action->mEvent = _Event;
    return Action;
  }
  // Gives the indexes in ascending order, so comparing the whole list catches an extra output as
  // well as a missing one.
  static std::vector<INT> FiredOutputs(const USequenceEvent* _Event) {
    std::vector<INT> Fired;
    for (INT Index = 0; Index < _Event->OutputLinks.Num(); ++Index) {
      if (_Event->OutputLinks[Index].bHasImpulse) Fired.push_back(Index);
    }
    return Fired;
  }

  FTestLevelBuilder Level;
  USequence* Sequence = nullptr;
  AWaypoint* Waypoint = nullptr;
  // Declared before Callbacks, so it is destroyed after the registration whose lambda appends to
  // it.
  std::vector<INT> Heard;
  FHookRegistration Callbacks;
};

// Output 0 fires whatever the flags say; the first flag adds output 1 and the second adds output
// 2, independently of each other. With only the second set the list is 0, 2, so the outputs are
// fixed by flag and not filled in order.
TEST_F(GloamSeqEvtWaypointEventsTest, AnInterruptionFiresOutputZeroAndOneOutputMorePerFlagSet) {
  auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(100, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(NPC);
  const struct {
    UBOOL bFirst;
    UBOOL bSecond;
    std::vector<INT> Expected;
  } Cases[] = {
      {FALSE, FALSE, {0}},
      {TRUE, FALSE, {0, 1}},
      {FALSE, TRUE, {0, 2}},
      {TRUE, TRUE, {0, 1, 2}},
  };
  for (const auto& Case : Cases) {
    // Each case gets a new event, so an impulse left on the links by one case cannot be counted in
    // the next.
    auto* Event = PlaceEvent<UGloamSeqEvt_WaypointInterrupted>(Waypoint);
    ASSERT_EQ(Event->OutputLinks.Num(), 3);
    Event->TriggerInterrupted(NPC, Case.bFirst, Case.bSecond);
    EXPECT_EQ(FiredOutputs(Event), Case.Expected) << Case.bFirst << Case.bSecond;
    // The pawn stands for the waypoint that had it registered.
    EXPECT_EQ(Event->Originator, NPC);
    EXPECT_EQ(Event->Instigator, NPC);
  }
}

TEST_F(GloamSeqEvtWaypointEventsTest, DeletingAWaypointEventClearsEveryActionOfItsWaypointThatFiresItWithOneEditorCallback) {
  auto* Event = PlaceEvent<UGloamSeqEvt_WaypointEvent>(Waypoint);
  auto* OtherEvent = PlaceEvent<UGloamSeqEvt_WaypointEvent>(Waypoint);
  UWaypointAction_Kismet* Top = Firing(Event);
  UWaypointAction_Kismet* Sub = Firing(Event);
  UWaypointAction_Kismet* InBranch = Firing(Event);
  UWaypointAction_Kismet* Other = Firing(OtherEvent);
  // The three actions that fire Event sit at different depths: Top directly on the waypoint, Sub
  // below another action, and InBranch in the else branch of a condition. A search of the
  // waypoint's top-level actions alone would miss the last two.
  Top->SubActions.AddItem(Sub);
  auto* Condition = ConstructObject<UWaypointAction_If>(Level.GetPackage());
  Condition->mElseActions.AddItem(InBranch);
  Waypoint->AddWaypointAction(Top);
  Waypoint->AddWaypointAction(Condition);
  Waypoint->AddWaypointAction(Other);

  Event->OnDelete();
  EXPECT_EQ(Top->mEvent, nullptr);
  EXPECT_EQ(Sub->mEvent, nullptr);
  EXPECT_EQ(InBranch->mEvent, nullptr);
  EXPECT_EQ(Other->mEvent, OtherEvent);
  // Three actions were cleared, yet the list must hold exactly one entry: the refresh is sent once
  // per deletion, not once per action.
  EXPECT_EQ(Heard, std::vector<INT>{UGloamSeqEvt_WaypointEvent::CALLBACK_RefreshEditor});

  // Nothing left that fires it, no originator, or one that is no waypoint: nothing to tell.
  Heard.clear();
  Event->OnDelete();
  AActor* NotAWaypoint = Level.Spawn<AActor>(FVector(300, 0, 100));
  for (AActor* Originator : {static_cast<AActor*>(nullptr), NotAWaypoint}) {
    OtherEvent->Originator = Originator;
    OtherEvent->OnDelete();
  }
  // Other still sits on Waypoint, but OtherEvent no longer names that waypoint as its originator,
  // so the deletion does not reach the action.
  EXPECT_EQ(Other->mEvent, OtherEvent);
  EXPECT_TRUE(Heard.empty());
}

TEST_F(GloamSeqEvtWaypointEventsTest, AnActionTakenOffItsWaypointLeavesItsEventWithoutOriginatorAndNamedAfterItself) {
  auto* Event = PlaceEvent<UGloamSeqEvt_WaypointEvent>(Waypoint);
  Event->ObjComment = TEXT("Fired by an action");
  UWaypointAction_Kismet* Action = Firing(Event);
  Waypoint->AddWaypointAction(Action);
  // Here the link is cut from the action's side. The event loses its originator and its old
  // comment, while the action keeps mEvent, so the pair can still be matched up afterwards.
  Action->OnDetached();
  EXPECT_EQ(Event->Originator, nullptr);
  EXPECT_EQ(Event->ObjComment, Event->GetName());
  EXPECT_EQ(Action->mEvent, Event);
  // The originator is already null at this point, and a further detach must still answer true.
  EXPECT_TRUE(Event->DetachFromWaypoint());
}

}  // namespace
