// The NPC pawn's listener registries: who hears which news in which order, how removals reorder the
// arrays, the group role and goal bookkeeping, and the news the pawn puts on the bus.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAIContainerManager.h"
#include "GloamAINPCObjects.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamNPCWaypoint.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "WaypointNPCSpawner.h"
#include "WorldLifeTestSupport.h"

#include <string>
#include <vector>

// Records every delegate call as text, with the handler's tag.
class UNPCRegistriesTestHandler : public UObject {
  // The package name given here must match the one SetUp registers, since that registration is
  // what lists this class.
  DECLARE_CLASS(UNPCRegistriesTestHandler, UObject, 0, NPCRegistriesTest)

public:
  // Points at the fixture's log and is not owned. Log uses it without a null check, so handlers
  // have to be made through the fixture's Handler.
  std::vector<std::string>* mLog = nullptr;
  std::string mTag;
  // Called back once from OnRoomEntered, to join or leave the registry while it is walked.
  void (*mOnRoom)(UNPCRegistriesTestHandler*) = nullptr;
  // The pawn and listener pointers serve the callbacks in mOnRoom, which are plain functions and
  // cannot capture anything. RoomListener fills this one and mListener; mOther is set by the test
  // that needs it.
  AGloamPawn_NPC* mPawn = nullptr;
  UGloamPawn_NPCRoomChangedListener* mListener = nullptr;
  UGloamPawn_NPCRoomChangedListener* mOther = nullptr;

  // Delegates are bound to these functions by name, so renaming one means changing the text in the
  // matching Bind call as well. The parameters follow what the delegate passes.
  SCRIPT_NATIVE(void, GroupRole, (AGloamPawn_NPC * _NPC, BYTE _Previous, BYTE _New))
  SCRIPT_NATIVE(INT, Goal, (AGloamPawn_NPC * _NPC, INT _Previous, INT _New))
  SCRIPT_NATIVE(void, Room, (AGloamPawn_NPC * _NPC, INT _Old, INT _New))
  SCRIPT_NATIVE(void, Ragdoll, ())
  SCRIPT_NATIVE(void, PathNotFound, (INT _A, INT _B, INT _C))
  SCRIPT_NATIVE(void, Duty, (AGloamPawn_NPC * _NPC, UObject* _New, UObject* _Old))
  SCRIPT_NATIVE(void, Cue, (AGloamPawn_NPC * _NPC, FGloamNPCAudioCue _Cue, UObject* _Object))
  // Logs the cue and raises its kind by one in the caller's record.
  SCRIPT_NATIVE(void, RaiseCue, (AGloamPawn_NPC * _NPC, FGloamNPCAudioCue& _Cue, UObject* _Object))

  void Log(const std::string& _Text) { mLog->push_back(mTag + " " + _Text); }
};
// Each function that a test binds by name is listed here; a new handler function needs its own
// line.
IMPLEMENT_CLASS(UNPCRegistriesTestHandler) {
  NATIVE(GroupRole);
  NATIVE(Goal);
  NATIVE(Room);
  NATIVE(Ragdoll);
  NATIVE(PathNotFound);
  NATIVE(Duty);
  NATIVE(Cue);
  NATIVE(RaiseCue);
}
void UNPCRegistriesTestHandler::Cue(AGloamPawn_NPC*, FGloamNPCAudioCue _Cue, UObject*) { Log("cue " + std::to_string(_Cue.mKind)); }
void UNPCRegistriesTestHandler::RaiseCue(AGloamPawn_NPC*, FGloamNPCAudioCue& _Cue, UObject* _Object) {
  // The kind is logged before it is raised, so the log shows what this listener received and the
  // next listener's line shows what it left behind.
  Log("raise " + std::to_string(_Cue.mKind) + (_Object ? " " + std::string(*_Object->GetName()) : std::string()));
  ++_Cue.mKind;
}
void UNPCRegistriesTestHandler::GroupRole(AGloamPawn_NPC*, BYTE _Previous, BYTE _New) {
  Log("role " + std::to_string(_Previous) + "->" + std::to_string(_New));
}
// This delegate returns a value, and the handler hands the new pair back unchanged.
INT UNPCRegistriesTestHandler::Goal(AGloamPawn_NPC*, INT _Previous, INT _New) {
  Log("goal " + std::to_string(_Previous) + "->" + std::to_string(_New));
  return _New;
}
void UNPCRegistriesTestHandler::Room(AGloamPawn_NPC*, INT _Old, INT _New) {
  Log("room " + std::to_string(_Old) + "->" + std::to_string(_New));
  // The callback is cleared before it runs, so it happens once even if the same handler is told
  // again during the walk. The log line is already written by then, which keeps the order of the
  // news readable.
  if (auto* Call = mOnRoom) {
    mOnRoom = nullptr;
    Call(this);
  }
}
void UNPCRegistriesTestHandler::Ragdoll() { Log("ragdoll"); }
void UNPCRegistriesTestHandler::PathNotFound(INT _A, INT _B, INT _C) {
  Log("path " + std::to_string(_A) + "," + std::to_string(_B) + "," + std::to_string(_C));
}

// The new duty is written first and the old one after the arrow, with "none" for null, so a first
// duty reads as its name followed by "<-none".
void UNPCRegistriesTestHandler::Duty(AGloamPawn_NPC*, UObject* _New, UObject* _Old) {
  Log("duty " + (_New ? std::string(*_New->GetName()) : std::string("none")) + "<-" +
      (_Old ? std::string(*_Old->GetName()) : std::string("none")));
}

namespace {

// One message as heard: its channel and its values as text.
struct FHeardNews {
  INT Channel;
  std::string Values;
};

// Each value gets a prefix for its kind, so an integer 1 and a float 1 cannot be mistaken for each
// other. An override change from 0 to 6 reads "o:", the pawn's name, then "i6 i0".
std::string Describe(const FBroadcastMessage& _Message) {
  std::string Text;
  for (INT i = 0; i < _Message.ValueCount; ++i) {
    const FBroadcastValue& Value = _Message.Values[i];
    if (!Text.empty()) Text += " ";
    switch (Value.Kind) {
      case BVK_Integer: Text += "i" + std::to_string(Value.GetInteger()); break;
      // The fraction is cut off, so 10.0 reads "f10". That is enough for the whole numbers used
      // here, but would hide a difference behind the decimal point.
      case BVK_Float: Text += "f" + std::to_string((INT)Value.GetFloat()); break;
      case BVK_Object: Text += Value.GetObject() ? "o:" + std::string(*Value.GetObject()->GetName()) : "o:none"; break;
      // Only whether the pointer is set is written, because its address differs from run to run.
      case BVK_Pointer: Text += Value.GetPointer() ? "p" : "p:none"; break;
      // A kind not handled above still leaves a mark with its number, so it fails the comparison
      // instead of vanishing.
      default: Text += "?" + std::to_string(Value.Kind); break;
    }
  }
  return Text;
}

// Gives each test a spawned NPC, one shared text log and helpers that make handlers and listeners.
// All handlers write to the same log, so it shows the order in which different listeners were
// told, and their tags show who was told. Messages on the bus are collected apart from it in
// Heard, and only after a test calls ListenToTheBus.
class NPCListenerRegistriesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The handler class has to be registered before a test constructs one, so this comes ahead of
    // the game and the helpers.
    UObject::StaticRegisterNativePackage(TEXT("NPCRegistriesTest"), [](FNativePackageContents& P) { P.Class<UNPCRegistriesTestHandler>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
  }
  void TearDown() override {
    // The receiver writes into Heard, a member of this fixture, so the bus connection is cut
    // before the rest is torn down. Both pointers stay null in tests that never listen to the bus.
    if (Receiver) Receiver->Unbind();
    if (Subscriber) Subscriber->UnsubscribeAll();
    FWorldLifeTest::TearDown();
  }

  UNPCRegistriesTestHandler* Handler(const char* _Tag) {
    auto* Made = ConstructObject<UNPCRegistriesTestHandler>(Game);
    Made->mLog = &Log;
    Made->mTag = _Tag;
    return Made;
  }
  UGloamPawn_NPCStateChangedListener* StateListener(UNPCRegistriesTestHandler* _Handler) {
    auto* Listener = ConstructObject<UGloamPawn_NPCStateChangedListener>(Game);
    Listener->__OnGroupRoleChanged__Delegate.Bind(_Handler, FName(TEXT("GroupRole")));
    // One listener carries both delegates, so role and goal news land in the log in the order they
    // were sent.
    Listener->__OnGoalChanged__Delegate.Bind(_Handler, FName(TEXT("Goal")));
    return Listener;
  }
  UGloamPawn_NPCRoomChangedListener* RoomListener(UNPCRegistriesTestHandler* _Handler) {
    auto* Listener = ConstructObject<UGloamPawn_NPCRoomChangedListener>(Game);
    Listener->__OnRoomEntered__Delegate.Bind(_Handler, FName(TEXT("Room")));
    // The handler remembers its pawn and its own listener so that a callback can add or remove
    // them in the middle of a walk.
    _Handler->mPawn = NPC;
    _Handler->mListener = Listener;
    return Listener;
  }
  // The test hears the group of the NPC's news.
  void ListenToTheBus() {
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
    // The lambda captures nothing and gets Heard through the context pointer. The message is
    // turned into text during the call, so no pointer into it is kept.
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      static_cast<std::vector<FHeardNews>*>(_Context)->push_back({_Message->Channel, Describe(*_Message)});
    }, &Heard, FALSE);
    // One subscription covers the whole group: messages on channels 0x02030001 to 0x02030006
    // arrive through it.
    Subscriber->Subscribe(0x02030000);
  }

  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  std::vector<std::string> Log;
  std::vector<FHeardNews> Heard;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
};

TEST_F(NPCListenerRegistriesTest, AListenerAddedTwiceHearsTwiceAndRemovalsFillGapsFromTheEnd) {
  auto* A = RoomListener(Handler("A"));
  auto* B = RoomListener(Handler("B"));
  auto* C = RoomListener(Handler("C"));
  NPC->AddRoomChangedListener(A);
  NPC->AddRoomChangedListener(nullptr);
  NPC->AddRoomChangedListener(B);
  NPC->AddRoomChangedListener(A);
  NPC->AddRoomChangedListener(C);
  ASSERT_EQ(NPC->mRoomChangedListeners.Num(), 4) << "null is ignored";
  NPC->NotifyRoomEntered(1, 2);
  EXPECT_EQ(Log, (std::vector<std::string>{"A room 1->2", "B room 1->2", "A room 1->2", "C room 1->2"}));

  // [A, B, A, C] without A: C fills the first gap and the second closes at the end.
  NPC->RemoveRoomChangedListener(A);
  // The order of the others is not kept: C came after B and now stands before it, so it would hear
  // the next news first.
  EXPECT_EQ(NPC->mRoomChangedListeners, (TArray<UGloamPawn_NPCRoomChangedListener*>{C, B}));

  // The AI-event registry keeps the order of the others.
  auto* E1 = ConstructObject<UGloamPawn_NPCAIEventListener>(Game);
  auto* E2 = ConstructObject<UGloamPawn_NPCAIEventListener>(Game);
  auto* E3 = ConstructObject<UGloamPawn_NPCAIEventListener>(Game);
  for (auto* Listener : {E1, E2, E1, E3}) NPC->AddAIEventListener(Listener);
  // From [E1, E2, E1, E3] both copies go in one call.
  NPC->RemoveAIEventListener(E1);
  EXPECT_EQ(NPC->mAIEventListeners, (TArray<UGloamPawn_NPCAIEventListener*>{E2, E3}));

  // Tracked objects: every copy goes, the others keep their order; a waypoint condition object
  // leaves one occurrence at a time.
  UObject* X = Handler("x");
  UObject* Y = Handler("y");
  UObject* Z = Handler("z");
  for (UObject* Object : {X, Y, X, Z, X}) NPC->AddTrackedObject(Object);
  NPC->RemoveTrackedObject(X);
  EXPECT_EQ(NPC->mTrackedObjects, (TArray<UObject*>{Y, Z}));
  for (UObject* Object : {X, Y, X}) NPC->AddWaypointConditionObject(Object);
  // From [X, Y, X] the first copy goes and the last stays, so an object added twice has to be
  // removed twice.
  NPC->RemoveWaypointConditionObject(X);
  EXPECT_EQ(NPC->mWaypointConditionObjects, (TArray<UObject*>{Y, X}));

  // The ragdoll removal counts; the attack removal leaves an unlisted object alone.
  auto* Ragdoll = ConstructObject<UGloamPawn_NPCRagdollRequestListener>(Game);
  NPC->AddRagdollRequestListener(Ragdoll);
  NPC->AddRagdollRequestListener(Ragdoll);
  // The result is the number of copies removed: two for the listener added twice, then zero once
  // none is left.
  EXPECT_EQ(NPC->RemoveRagdollRequestListener(Ragdoll), 2);
  EXPECT_EQ(NPC->RemoveRagdollRequestListener(Ragdoll), 0);
  auto* Attack = ConstructObject<UGloamPawn_NPCAttackListener>(Game);
  NPC->AddAttackListener(Attack);
  // The listener passed here was never added, so the one that is listed must stay.
  NPC->RemoveAttackListener(ConstructObject<UGloamPawn_NPCAttackListener>(Game));
  EXPECT_EQ(NPC->mAttackListeners.Num(), 1);
}

TEST_F(NPCListenerRegistriesTest, AListenerThatJoinsOrLeavesWhileTheNewsGoesRoundMovesTheWalksBound) {
  UNPCRegistriesTestHandler* First = Handler("A");
  auto* LateListener = RoomListener(Handler("L"));
  NPC->AddRoomChangedListener(RoomListener(First));
  // A lets L join while it is told: L is reached in the same round.
  First->mOther = LateListener;
  First->mOnRoom = [](UNPCRegistriesTestHandler* _Self) { _Self->mPawn->AddRoomChangedListener(_Self->mOther); };
  // The walk starts with one listener. A adds L while slot 0 is being told, the count becomes 2,
  // and the walk goes on to slot 1. The bound is thus read again at each step, not taken once at
  // the start.
  NPC->NotifyRoomEntered(3, 4);
  EXPECT_EQ(Log, (std::vector<std::string>{"A room 3->4", "L room 3->4"}));

  // A takes itself out while it is told: L moves into its slot, which the walk has passed.
  Log.clear();
  First->mOnRoom = [](UNPCRegistriesTestHandler* _Self) { _Self->mPawn->RemoveRoomChangedListener(_Self->mListener); };
  // The list is [A, L]. A leaves during slot 0, L drops into that slot and the count falls to 1,
  // so the walk ends before slot 1 and L misses this round.
  NPC->NotifyRoomEntered(4, 5);
  EXPECT_EQ(Log, (std::vector<std::string>{"A room 4->5"}));
  EXPECT_EQ(NPC->mRoomChangedListeners, (TArray<UGloamPawn_NPCRoomChangedListener*>{LateListener}));
}

TEST_F(NPCListenerRegistriesTest, TheGroupRoleFollowsTheHighestSourceWithARequestAndGoalsPassBothPairs) {
  NPC->AddStateChangedListener(StateListener(Handler("S")));
  NPC->SetGroupRoleRequest(7, 1);
  NPC->SetGroupRoleRequest(9, 2);  // not a requesting source: nothing stored, nothing changes
  NPC->SetGroupRoleRequest(5, 4);
  NPC->SetGroupRoleRequest(6, 3);  // source 4 still outranks it
  // Clearing from the highest source down uncovers the next request each time: 5 gives way to 6
  // from source 3, then to 7 from source 1, and with nothing left the role returns to 0.
  NPC->ClearGroupRoleRequest(4);
  NPC->ClearGroupRoleRequest(3);
  NPC->ClearGroupRoleRequest(1);
  EXPECT_EQ(Log, (std::vector<std::string>{"S role 0->7", "S role 7->5", "S role 5->6", "S role 6->7", "S role 7->0"}));
  EXPECT_EQ(NPC->mGroupRole, 0);

  // Container ids map to the sources: 2 to source 1, 3 and 4 to source 3, 5 to source 4.
  NPC->SetGroupRoleRequest(11, 1);
  NPC->SetGroupRoleRequest(13, 3);
  NPC->SetGroupRoleRequest(14, 4);
  // Containers 1 and 6 map to no requesting source and read 0, even though three requests are
  // stored.
  const std::vector<std::pair<BYTE, BYTE>> Table = {{1, 0}, {2, 11}, {3, 13}, {4, 13}, {5, 14}, {6, 0}};
  for (const auto& [Container, Role] : Table) EXPECT_EQ(NPC->GetGroupRoleRequest(Container), Role) << "container " << (INT)Container;

  // The three requests above also sent role news, which must not mix with the goal lines.
  Log.clear();
  // The container fills the high byte, so the pair (3, 2) is 2 * 256 + 3 = 515 and (8, 4) is 4 *
  // 256 + 8 = 1032. The second call must report 515 as the previous pair.
  NPC->SetCurrentGoal(3, 2);
  NPC->SetCurrentGoal(8, 4);
  // Pairs as 16-bit values, goal id in the low byte: (3, 2) is 0x0203, (8, 4) is 0x0408.
  EXPECT_EQ(Log, (std::vector<std::string>{"S goal 0->515", "S goal 515->1032"}));
}

TEST_F(NPCListenerRegistriesTest, PathNotFoundMarksThePawnAndReachesTheNavigationListeners) {
  UNPCRegistriesTestHandler* Nav = Handler("N");
  auto* Listener = ConstructObject<UGloamPawn_NPCNavigationListener>(Game);
  Listener->__OnPathNotFound__Delegate.Bind(Nav, FName(TEXT("PathNotFound")));
  NPC->AddNavigationListener(Listener);
  NPC->NotifyPathNotFound(4, 5, 6);
  // The mark is bit 26 of the first flag word.
  EXPECT_NE(NPC->mNPCFlags & (1u << 26), 0u);
  EXPECT_EQ(Log, (std::vector<std::string>{"N path 4,5,6"}));

  auto* Ragdoll = ConstructObject<UGloamPawn_NPCRagdollRequestListener>(Game);
  Ragdoll->__OnRagdollRequest__Delegate.Bind(Nav, FName(TEXT("Ragdoll")));
  NPC->AddRagdollRequestListener(Ragdoll);
  NPC->NotifyRagdollRequest();
  // The handler also serves the navigation listener, so the log already holds the path line and
  // only the last entry is compared.
  EXPECT_EQ(Log.back(), "N ragdoll");
}

TEST_F(NPCListenerRegistriesTest, TheNewsGoesOnTheBusOnlyThroughAnEnabledPublisher) {
  ListenToTheBus();
  FGloamHitDescription Hit;
  // Every NPC comes with a publisher on the group of its news.
  UBroadcastPublisher* Own = NPC->mStatePublisher;
  // The pawn's own publisher is kept in Own because the field is overwritten twice below before it
  // is put back.
  ASSERT_NE(Own, nullptr);
  EXPECT_EQ(Own->Channel, (INT)BROADCAST_NPCNews);
  // No publisher: the listeners hear it, nothing is published and nothing fails.
  NPC->mStatePublisher = nullptr;
  NPC->NotifyRoomEntered(1, 2);
  NPC->NotifyAttackAllowed(TRUE);
  EXPECT_TRUE(Heard.empty());
  // A publisher on a group nobody hears (the stats tracker hears 0x0204) is not enabled: skipped too.
  NPC->mStatePublisher = ConstructObject<UBroadcastPublisher>(NPC);
  NPC->mStatePublisher->SetChannel(0x02FE0000);
  NPC->NotifyRoomEntered(1, 2);
  EXPECT_TRUE(Heard.empty());

  NPC->mStatePublisher = Own;
  // The name of the spawned pawn is read at run time, so the expected text does not depend on how
  // it was numbered.
  const std::string Pawn = "o:" + std::string(*NPC->GetName());
  // The call takes the previous state first, but the message carries the new one first, so 0 and 6
  // are heard as "i6 i0". Room news is turned round in the same way.
  NPC->NotifyOverrideStateChanged(0, 6);
  // Any object will do as a duty here; the game is used because its name is at hand for the
  // expected text.
  NPC->SetCurrentDuty(Game, nullptr);
  NPC->NotifyWaypointReached(FVector(10, 20, 30));
  NPC->NotifyAttackAllowed(TRUE);
  NPC->NotifyAttackHit(nullptr, Hit);
  NPC->NotifyRoomEntered(1, 2);
  // Unpublished news: goals, group roles, projectiles.
  NPC->SetCurrentGoal(1, 1);
  NPC->SetGroupRoleRequest(3, 1);
  NPC->NotifyProjectileActivated();
  const std::vector<std::pair<INT, std::string>> Expected = {
      {0x02030001, Pawn + " i6 i0"},
      {0x02030002, Pawn + " o:" + std::string(*Game->GetName()) + " o:none"},
      {0x02030003, Pawn + " f10 f20 f30"},
      {0x02030004, Pawn + " i1"},
      {0x02030005, Pawn + " o:none p"},
      {0x02030006, Pawn + " i2 i1"},
  };
  // The loop indexes Heard by the expected count, so a wrong size has to stop the test before it
  // reads past the end.
  ASSERT_EQ(Heard.size(), Expected.size());
  for (size_t i = 0; i < Expected.size(); ++i) {
    EXPECT_EQ(Heard[i].Channel, Expected[i].first) << i;
    EXPECT_EQ(Heard[i].Values, Expected[i].second) << i;
  }
}

TEST_F(NPCListenerRegistriesTest, TheDutyOfTheAwarenessLevelIsTheFirstFoundFromItsSlotDown) {
  // A duty waypoint sends the NPC to its duty attribute.
  auto Post = [&](const TCHAR* _Name, FLOAT _X) {
    auto* Waypoint = Level->Spawn<AWaypointNPCSpawner>(FVector(_X, 0.f, 0.f));
    // The attribute gets the given name, which lets the duty lines in the log tell one post from
    // another.
    Waypoint->mAttributes.AddItem(ConstructObject<UWaypointAttribute_Duty>(Waypoint, FName(_Name)));
    return Waypoint;
  };
  AWaypointNPCSpawner* CalmPost = Post(TEXT("CalmDuty"), 500.f);
  AWaypointNPCSpawner* AlertPost = Post(TEXT("AlertDuty"), 600.f);
  UObject* Calm = CalmPost->GetDutyTarget();
  UObject* Alert = AlertPost->GetDutyTarget();
  ASSERT_TRUE(Calm && Alert);
  auto* Listener = ConstructObject<UGloamPawn_NPCDutyChangedListener>(Game);
  Listener->__OnOccupationChanged__Delegate.Bind(Handler("D"), FName(TEXT("Duty")));
  NPC->AddDutyListener(Listener);
  NPC->mDutyContainer = ConstructObject<UGloamAIDutyContainer>(NPC);
  NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);

  // A new container has no duty and the empty name, whatever the level.
  NPC->mContainerManager->mCurrentContainer = 2;
  EXPECT_EQ(NPC->GetDutyName(), FName(NAME_None));
  EXPECT_EQ(NPC->GetDutyForAlertLevel(), nullptr);

  // Slots 0 and 2 hold duties, slot 1 a name but no waypoint.
  FGloamDutySet Set;
  Set.mDuties[0] = {CalmPost, FName(TEXT("Sweep"))};
  Set.mDuties[1].mDutyName = FName(TEXT("Unused"));
  Set.mDuties[2] = {AlertPost, FName(TEXT("Guard"))};
  NPC->mDutyContainer->CopyDuties(Set);
  const struct {
    BYTE Container;
    UObject* Duty;
    const TCHAR* Name;
  } Table[] = {{0, Calm, TEXT("Sweep")},  {1, Calm, TEXT("Sweep")},  {2, Calm, TEXT("Sweep")}, {3, Calm, TEXT("Sweep")},
               {4, Alert, TEXT("Guard")}, {5, Alert, TEXT("Guard")}, {6, Calm, TEXT("Sweep")}};
  // The name in slot 1 appears in no row, because a slot without a waypoint is passed over
  // together with its name. Containers 2 and 3 therefore end at slot 0, while 4 and 5 stop at slot
  // 2.
  for (const auto& Row : Table) {
    NPC->mContainerManager->mCurrentContainer = Row.Container;
    EXPECT_EQ(NPC->GetDutyForAlertLevel(), Row.Duty) << "container " << (INT)Row.Container;
    EXPECT_EQ(NPC->GetDutyName(), FName(Row.Name)) << "container " << (INT)Row.Container;
  }

  // With all three slots held, level 3 reads its name from slot 0 but takes slot 1's duty.
  AWaypointNPCSpawner* SearchPost = Post(TEXT("SearchDuty"), 700.f);
  // Only the waypoint is set. Slot 1 keeps the name "Unused", which container 2 reads further down
  // now that the slot holds a duty.
  NPC->mDutyContainer->SetDuty(1, SearchPost);
  NPC->mContainerManager->mCurrentContainer = 3;
  EXPECT_EQ(NPC->GetDutyName(), FName(TEXT("Sweep")));
  NPC->RefreshCurrentDuty();
  EXPECT_EQ(NPC->GetCurrentDuty(), SearchPost->GetDutyTarget());
  NPC->mContainerManager->mCurrentContainer = 2;
  EXPECT_EQ(NPC->GetDutyName(), FName(TEXT("Unused")));
  NPC->mDutyContainer->SetDuty(1, nullptr);
  Log.clear();
  // With no current duty the next refresh has to report a change from none. Dropping the old duty
  // is news itself, so the log is cleared again afterwards.
  NPC->SetCurrentDuty(nullptr, nullptr);
  Log.clear();

  NPC->mContainerManager->mCurrentContainer = 1;
  NPC->RefreshCurrentDuty();
  // The second refresh finds the same duty and must add no line, so the log ends up with two
  // entries for three refreshes.
  NPC->RefreshCurrentDuty();
  // With bit 0 of the second flag word, the alerted slot comes first whatever the level.
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_AlertDutyFirst;
  // The container is still 1, which gave the calm duty a moment ago, so the flag alone moves the
  // choice to slot 2.
  NPC->RefreshCurrentDuty();
  EXPECT_EQ(NPC->GetCurrentDuty(), Alert);
  EXPECT_EQ(Log, (std::vector<std::string>{"D duty " + std::string(*Calm->GetName()) + "<-none",
                                           "D duty " + std::string(*Alert->GetName()) + "<-" + std::string(*Calm->GetName())}))
      << "a duty it already has is news to nobody";
}

TEST_F(NPCListenerRegistriesTest, TheDutyContainersSlotsKeepTheirNamesAndIgnoreIndexesOutsideTheThree) {
  // This container is never assigned to the pawn, so only its own slots are under test.
  auto* Duties = ConstructObject<UGloamAIDutyContainer>(NPC);
  auto* Waypoint = Level->Spawn<AWaypointNPCSpawner>(FVector(500.f, 0.f, 0.f));
  auto* Other = Level->Spawn<AWaypointNPCSpawner>(FVector(600.f, 0.f, 0.f));
  // The range runs one past each end of the valid slots 0 to 2, so the index checks of the three
  // getters are covered along with the empty slots.
  for (INT Index = -1; Index <= 3; ++Index) {
    EXPECT_EQ(Duties->GetDuty(Index), nullptr) << Index;
    EXPECT_EQ(Duties->GetDutyTarget(Index), nullptr) << Index;
    EXPECT_EQ(Duties->GetDutyName(Index), FName(NAME_None)) << Index;
  }
  FGloamDutySet Set;
  Set.mDuties[1] = {Waypoint, FName(TEXT("Patrol"))};
  Set.mDuties[2] = {Waypoint, FName(TEXT("Post"))};
  Duties->CopyDuties(Set);
  Duties->SetDuty(1, Other);
  EXPECT_EQ(Duties->GetDuty(1), Other);
  EXPECT_EQ(Duties->GetDutyName(1), FName(TEXT("Patrol"))) << "SetDuty keeps the slot's name";
  EXPECT_EQ(Duties->GetDutyTarget(1), nullptr) << "a waypoint without a duty attribute sends nowhere";
  Duties->SetDuty(3, Other);
  Duties->SetDuty(-1, Other);
  // Slot 2 lies next to the refused index 3, so a write that was moved to the nearest valid slot
  // would show up here.
  EXPECT_EQ(Duties->GetDuty(2), Waypoint);

  // A copied set replaces every slot, clearing the ones it leaves empty.
  FGloamDutySet Only;
  Only.mDuties[0] = {Other, FName(TEXT("Rest"))};
  Duties->CopyDuties(Only);
  EXPECT_EQ(Duties->GetDuty(0), Other);
  // Slot 1 held a waypoint and slot 2 a name before the copy, so both parts of a slot are seen to
  // be cleared.
  EXPECT_EQ(Duties->GetDuty(1), nullptr);
  EXPECT_EQ(Duties->GetDutyName(2), FName(NAME_None));
  // The set passed in is emptied in place, waypoint and name alike, and the call returns 0.
  EXPECT_EQ(UGloamAIDutyContainer::ClearDutySet(Only), 0);
  EXPECT_EQ(Only.mDuties[0].mDutyWaypoint, nullptr);
  EXPECT_EQ(Only.mDuties[0].mDutyName, FName(NAME_None));
}

TEST_F(NPCListenerRegistriesTest, ADeadNPCVoicesNoCueWhileItIsNotDying) {
  auto* Listener = ConstructObject<UGloamPawn_AudioCueListener>(Game);
  Listener->__OnAudioCue__Delegate.Bind(Handler("C"), FName(TEXT("Cue")));
  NPC->AddAudioCueListener(Listener);
  FGloamNPCAudioCue Cue;
  Cue.mKind = 3;
  NPC->NotifyAudioCue(Cue, nullptr);
  // The state is written directly, without the pawn's own notification. The same cue is then sent
  // again, so the single line in the log belongs to the first call.
  NPC->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  NPC->NotifyAudioCue(Cue, nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"C cue 3"}));
}

TEST_F(NPCListenerRegistriesTest, ACueListenerThatChangesTheCueChangesItForTheListenersAfterItAndTheCaller) {
  auto* Quiet = ConstructObject<UGloamPawn_AudioCueListener>(Game);
  auto* Raiser = ConstructObject<UGloamPawn_AudioCueListener>(Game);
  Raiser->__OnAudioCue__Delegate.Bind(Handler("R"), FName(TEXT("RaiseCue")));
  auto* Hearer = ConstructObject<UGloamPawn_AudioCueListener>(Game);
  Hearer->__OnAudioCue__Delegate.Bind(Handler("H"), FName(TEXT("Cue")));
  FGloamNPCAudioCue Cue;
  Cue.mKind = 3;
  // The radius is there so that a second field can prove that only the kind is changed.
  Cue.mRadius = 250.f;

  // A listener that binds nothing leaves the record as it was.
  NPC->AddAudioCueListener(Quiet);
  NPC->NotifyAudioCue(Cue, nullptr);
  EXPECT_EQ(Cue.mKind, 3);
  EXPECT_FLOAT_EQ(Cue.mRadius, 250.f);

  // The order of joining matters: the raiser must stand before the hearer for the hearer to get
  // the changed cue.
  NPC->AddAudioCueListener(Raiser);
  NPC->AddAudioCueListener(Hearer);
  UObject* Notify = Handler("N");
  NPC->NotifyAudioCue(Cue, Notify);
  // The cue goes in as kind 3, the raiser logs 3 and makes it 4, and the hearer logs 4. The hearer
  // takes its cue by value, so it could not change the record itself.
  EXPECT_EQ(Log, (std::vector<std::string>{"R raise 3 " + std::string(*Notify->GetName()), "H cue 4"}));
  EXPECT_EQ(Cue.mKind, 4) << "the change reaches the caller";
  EXPECT_FLOAT_EQ(Cue.mRadius, 250.f) << "and only the change";
}

}  // namespace
