// An NPC's typed knowledge: when entries announce changes (once, at the holder's tick), how markers
// move and announce, the NPC entry's override-state filter, the disturbance entry's bookkeeping,
// and the holder's filing, withdrawal and tick (with listeners that change the map under it).
#include "WorldLifeTestSupport.h"

#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamKynapseRoom.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnTargetPoint.h"

#include <functional>
#include <string>
#include <vector>

namespace {
// Keys are turned into std::string so that call logs compare by content and print legibly when a
// check fails.
std::string KeyOf(const UGloamAITypedKnowledge* _Knowledge) { return std::string(*_Knowledge->mKey.ToString()); }
}  // namespace

// What the listeners' delegates are bound to: a log of calls, and an optional action run inside a
// notification (to change lists and maps while they are walked).
class UKnowledgeTestHandler : public UObject {
  // A UObject, because the listeners' delegates are bound to an object and a function name, not to
  // a C++ callable.
  DECLARE_CLASS(UKnowledgeTestHandler, UObject, 0, GloamAIKnowledgeTest)

public:
  // The calls of all kinds in the order they came, so one comparison checks both what was
  // announced and in which order.
  std::vector<std::string> mCalls;
  std::vector<UGloamAITypedKnowledge*> mChanged;
  // Both move handlers append here, so index n of mFrom and mTo belongs to the nth move of either
  // kind.
  std::vector<FVector> mFrom;
  std::vector<FVector> mTo;
  APawn* mLastOwner = nullptr;
  AGloamPawn_NPC* mLastNPC = nullptr;
  // Empty in most tests. When set, it runs inside the notification, while the holder is still in
  // the middle of its tick.
  std::function<void(UGloamAITypedKnowledge*)> mOnChanged;

  // The function names matter: the Bind calls in the fixture look them up as text, so a renamed
  // function needs its string and its NATIVE line changed too.
  SCRIPT_NATIVE(void, Changed, (APawn * _Owner, UGloamAITypedKnowledge* _Knowledge))
  SCRIPT_NATIVE(void, Moved, (UGAIK_Actor * _Knowledge, FVector _From, FVector _To))
  SCRIPT_NATIVE(void, DisturbanceMoved, (UGAIK_Disturbance * _Knowledge, FVector _From, FVector _To))
  SCRIPT_NATIVE(void, StateChanged, (AGloamPawn_NPC * _NPC, BYTE _Previous, BYTE _New))
  SCRIPT_NATIVE(void, Added, (APawn * _Owner, UGloamAITypedKnowledge* _Knowledge))
  SCRIPT_NATIVE(void, Removed, (APawn * _Owner, UGloamAITypedKnowledge* _Knowledge))
};
// Makes each function findable by name; a delegate bound to a name that is not registered here
// would have nothing to call.
IMPLEMENT_CLASS(UKnowledgeTestHandler) {
  NATIVE(Changed);
  NATIVE(Moved);
  NATIVE(DisturbanceMoved);
  NATIVE(StateChanged);
  NATIVE(Added);
  NATIVE(Removed);
}
void UKnowledgeTestHandler::Changed(APawn* _Owner, UGloamAITypedKnowledge* _Knowledge) {
  // Recorded before mOnChanged runs, so whatever the action causes appears in the log after the
  // change that set it off.
  mCalls.push_back("changed " + KeyOf(_Knowledge));
  mChanged.push_back(_Knowledge);
  mLastOwner = _Owner;
  if (mOnChanged) mOnChanged(_Knowledge);
}
void UKnowledgeTestHandler::Moved(UGAIK_Actor*, FVector _From, FVector _To) {
  mCalls.push_back("moved");
  mFrom.push_back(_From);
  mTo.push_back(_To);
}
void UKnowledgeTestHandler::DisturbanceMoved(UGAIK_Disturbance*, FVector _From, FVector _To) {
  mCalls.push_back("disturbance moved");
  mFrom.push_back(_From);
  mTo.push_back(_To);
}
void UKnowledgeTestHandler::StateChanged(AGloamPawn_NPC* _NPC, BYTE _Previous, BYTE _New) {
  mCalls.push_back("state " + std::to_string(_Previous) + " -> " + std::to_string(_New));
  mLastNPC = _NPC;
}
void UKnowledgeTestHandler::Added(APawn* _Owner, UGloamAITypedKnowledge* _Knowledge) {
  mCalls.push_back("added " + KeyOf(_Knowledge));
  mLastOwner = _Owner;
}
void UKnowledgeTestHandler::Removed(APawn* _Owner, UGloamAITypedKnowledge* _Knowledge) {
  mCalls.push_back("removed " + KeyOf(_Knowledge));
  mLastOwner = _Owner;
}

namespace {

// Gives every test an owner NPC, a knowledge holder initialised for him, and one handler to which
// all listeners report. Tests file entries, attach listeners, and call the holder's Update
// themselves: that call is the tick at which pending changes are announced. Moves, additions and
// removals are announced at once.
class GloamAIKnowledgeTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The handler's class must be registered before the handler is constructed at the end of
    // SetUp.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIKnowledgeTest"),
                                         [](FNativePackageContents& P) { P.Class<UKnowledgeTestHandler>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Owner = SpawnNPC(FVector(0.f, 0.f, 100.f));
    ASSERT_NE(Owner, nullptr);
    Holder = ConstructObject<UGloamAIKnowledgeHolder>(Owner);
    // The owner given here is the one passed to the change, add and remove listeners.
    Holder->Init(Owner);
    Handler = ConstructObject<UKnowledgeTestHandler>(Game);
  }

  AGloamPawn_NPC* SpawnNPC(const FVector& _At) {
    return Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  }
  AActor* SpawnMarker(const FVector& _At) { return Level->Spawn<ATargetPoint>(_At); }
  AGloamKynapseRoom* AddRoom(DWORD _Id, const FVector& _Centre) {
    AGloamKynapseRoom* Room = Level->Spawn<AGloamKynapseRoom>(_Centre);
    // Room ids are DWORD while an entry's mRoomID is INT with -1 for none, so tests cast when they
    // compare the two.
    Room->mRoomId = _Id;
    Room->mExtent = FVector(500.f, 500.f, 500.f);
    return Room;
  }

  template <class T> T* File(const TCHAR* _Key) {
    T* Entry = ConstructObject<T>(Owner);
    // The entry's own key is set as well as the map's, because withdrawal goes by the entry's key.
    // Filing under a key in use replaces the earlier entry.
    Entry->mKey = FName(_Key);
    Holder->AddKnowledge(Entry->mKey, Entry);
    return Entry;
  }
  // Each call makes a new listener, but all of them report to the same handler. To register one
  // listener twice, a test must keep the pointer.
  UGloamAITypedKnowledgeListener* ChangeListener() {
    auto* Listener = ConstructObject<UGloamAITypedKnowledgeListener>(Game);
    Listener->__OnKnowledgeChanged__Delegate.Bind(Handler, FName(TEXT("Changed")));
    return Listener;
  }
  UGloamAIKnowledgeActorListener* MoveListener() {
    auto* Listener = ConstructObject<UGloamAIKnowledgeActorListener>(Game);
    Listener->__OnLocationChanged__Delegate.Bind(Handler, FName(TEXT("Moved")));
    return Listener;
  }
  UGloamAIKnowledgeDisturbanceListener* DisturbanceListener() {
    auto* Listener = ConstructObject<UGloamAIKnowledgeDisturbanceListener>(Game);
    Listener->__OnDisturbanceLocationChanged__Delegate.Bind(Handler, FName(TEXT("DisturbanceMoved")));
    return Listener;
  }
  UGloamAIKnowledgeNPCListener* StateListener() {
    auto* Listener = ConstructObject<UGloamAIKnowledgeNPCListener>(Game);
    Listener->__OnOverrideStateChanged__Delegate.Bind(Handler, FName(TEXT("StateChanged")));
    return Listener;
  }
  UGloamAIKnowledgeHolderListener* HolderListener() {
    auto* Listener = ConstructObject<UGloamAIKnowledgeHolderListener>(Game);
    // Both delegates are bound, so the log shows additions and removals in their true order.
    Listener->__OnKnowledgeAdded__Delegate.Bind(Handler, FName(TEXT("Added")));
    Listener->__OnKnowledgeRemoved__Delegate.Bind(Handler, FName(TEXT("Removed")));
    return Listener;
  }
  // A disturbance entry filed in the holder, its marker waiting at the no-position point.
  UGAIK_Disturbance* FileDisturbance(const TCHAR* _Key) {
    UGAIK_Disturbance* Entry = File<UGAIK_Disturbance>(_Key);
    // Placed before any listener is attached, so giving the entry its marker leaves nothing in the
    // log.
    Entry->SetMarker(SpawnMarker(GetKnowledgeNoPosition()));
    Entry->mRoomID = -1;
    return Entry;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* Owner = nullptr;
  UGloamAIKnowledgeHolder* Holder = nullptr;
  UKnowledgeTestHandler* Handler = nullptr;
};

using Calls = std::vector<std::string>;

// -- The change protocol --------------------------------------------------------------------------

TEST_F(GloamAIKnowledgeTest, ChangesInOneFrameAreAnnouncedOnceAtTheNextHolderTick) {
  UGAIK_Bool* Entry = File<UGAIK_Bool>(TEXT("AreaSecured"));
  Entry->AddListener(ChangeListener());
  // SetValue and MarkChanged each raise the same flag, so two changes before a tick leave one
  // announcement, not a queue of two.
  Entry->SetValue(TRUE);
  Entry->MarkChanged();
  // Nothing until the holder ticks.
  EXPECT_TRUE(Handler->mCalls.empty());
  EXPECT_TRUE(Entry->IsChanged());
  Holder->Update(0.1f);
  EXPECT_EQ(Handler->mCalls, Calls({"changed AreaSecured"}));
  EXPECT_EQ(Handler->mLastOwner, Owner);
  // Announcing clears the flag, so the next tick is silent unless something changes again.
  EXPECT_FALSE(Entry->IsChanged());
  // Setting the value it has is no change.
  Entry->SetValue(TRUE);
  Holder->Update(0.1f);
  EXPECT_EQ(Handler->mCalls.size(), 1u);
  EXPECT_TRUE(Entry->GetValue());
}

// Listeners are kept as a plain list with duplicates allowed. Here the list is Twice, Other,
// Twice: three calls for one change, and removing Twice leaves Other alone.
TEST_F(GloamAIKnowledgeTest, AListenerAddedTwiceHearsTwiceAndOneRemovalTakesBothOut) {
  UGAIK_Float* Entry = File<UGAIK_Float>(TEXT("Value"));
  UGloamAITypedKnowledgeListener* Twice = ChangeListener();
  UGloamAITypedKnowledgeListener* Other = ChangeListener();
  Entry->AddListener(Twice);
  Entry->AddListener(Other);
  Entry->AddListener(Twice);
  // Null is ignored and takes no slot, as the count of three below shows.
  Entry->AddListener(nullptr);
  ASSERT_EQ(Entry->mListeners.Num(), 3);
  Entry->MarkChanged();
  // Called directly, without the holder's tick, to look at the list on its own.
  Entry->NotifyChanged();
  EXPECT_EQ(Handler->mCalls.size(), 3u);
  Entry->RemoveListener(nullptr);
  Entry->RemoveListener(Twice);
  ASSERT_EQ(Entry->mListeners.Num(), 1);
  EXPECT_EQ(Entry->mListeners(0), Other);
  // A notification with the flag clear tells nobody.
  Entry->NotifyChanged();
  EXPECT_EQ(Handler->mCalls.size(), 3u);
}

// -- Actor entries and their markers ----------------------------------------------------------------

TEST_F(GloamAIKnowledgeTest, SetLocationMovesAndAnnouncesOnlyBeyondOneUnitIn2D) {
  struct FCase {
    FVector Offset;
    bool bMoves;
  };
  // Distance is taken in X and Y alone. Offset 0.6, 0.6 is about 0.85 units and stays, whatever
  // its height, and 500 units straight up are no move at all, while 1.1 along either axis is.
  const FCase Cases[] = {
      {FVector(0.9f, 0.f, 0.f), false},
      {FVector(0.f, 0.f, 500.f), false},
      {FVector(0.6f, 0.6f, 40.f), false},
      {FVector(1.1f, 0.f, 0.f), true},
      {FVector(0.f, -1.1f, 0.f), true},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Offset.X << " " << Case.Offset.Y << " " << Case.Offset.Z);
    Handler->mCalls.clear();
    Handler->mFrom.clear();
    Handler->mTo.clear();
    // Filed under the same key each round, so it takes the last round's place and the holder's
    // tick reaches just the current entry.
    UGAIK_Actor* Entry = File<UGAIK_Actor>(TEXT("Target"));
    const FVector Start(100.f, 100.f, 100.f);
    Entry->SetMarker(SpawnMarker(Start));
    Entry->AddActorListener(MoveListener());
    Entry->AddListener(ChangeListener());
    Entry->SetLocation(Start + Case.Offset);
    if (!Case.bMoves) {
      // Small offsets are dropped completely: the marker keeps its old place, so it does not creep
      // along unannounced.
      EXPECT_EQ(Entry->GetMarker()->Location, Start);
      EXPECT_TRUE(Handler->mCalls.empty());
      continue;
    }
    // Once the move counts, the full offset is applied, height included.
    EXPECT_EQ(Entry->GetMarker()->Location, Start + Case.Offset);
    ASSERT_EQ(Handler->mCalls, Calls({"moved"}));
    EXPECT_EQ(Handler->mFrom[0], Start);
    EXPECT_EQ(Handler->mTo[0], Start + Case.Offset);
    // A move is no value change: the tick announces nothing.
    Holder->Update(0.f);
    EXPECT_EQ(Handler->mCalls, Calls({"moved"}));
  }
}

TEST_F(GloamAIKnowledgeTest, SetLocationInRoomAnnouncesANewRoomAtTheSamePoint) {
  UGAIK_Actor* Entry = File<UGAIK_Actor>(TEXT("Target"));
  const FVector Start(100.f, 100.f, 100.f);
  Entry->SetMarker(SpawnMarker(Start));
  Entry->mRoomID = 3;
  // Raised by hand to see which of the two calls below settles the room.
  Entry->mIsRoomPending = 1;
  Entry->AddActorListener(MoveListener());
  Entry->SetLocationInRoom(Start + FVector(0.5f, 0.f, 0.f), 3);
  EXPECT_TRUE(Handler->mCalls.empty());
  // Half a unit and the same room: the call does nothing at all, so the pending flag stays up.
  EXPECT_TRUE(Entry->mIsRoomPending);
  Entry->SetLocationInRoom(Start, 4);
  // The distance is zero, so the new room number alone caused this announcement.
  EXPECT_EQ(Handler->mCalls, Calls({"moved"}));
  EXPECT_EQ(Entry->mRoomID, 4);
  EXPECT_FALSE(Entry->mIsRoomPending);
}

TEST_F(GloamAIKnowledgeTest, ANewMarkerTakesTheOldOnesPlaceAndLocationFallsBackToTheActor) {
  UGAIK_Actor* Entry = File<UGAIK_Actor>(TEXT("Target"));
  AGloamPawn_NPC* Known = SpawnNPC(FVector(300.f, 0.f, 100.f));
  // With neither marker nor actor, the location is the zero vector.
  EXPECT_EQ(Entry->GetLocation(), FVector(0.f, 0.f, 0.f));
  Entry->SetActor(Known, FALSE);
  EXPECT_EQ(Entry->GetLocation(), Known->Location);
  AActor* First = SpawnMarker(FVector(50.f, 60.f, 70.f));
  // Starts at the no-position point, so the location it has after SetMarker can just have come
  // from the first marker.
  AActor* Second = SpawnMarker(GetKnowledgeNoPosition());
  Entry->SetMarker(First);
  // The marker wins over the known actor as soon as there is one: the entry tells where the actor
  // is believed to be, not where he is.
  EXPECT_EQ(Entry->GetLocation(), FVector(50.f, 60.f, 70.f));
  Entry->SetMarker(Second);
  EXPECT_EQ(Entry->GetMarker(), Second);
  EXPECT_EQ(Second->Location, FVector(50.f, 60.f, 70.f));
  Entry->SnapMarkerToActor();
  // Snapping brings the believed place up to date with the actor's real one.
  EXPECT_EQ(Second->Location, Known->Location);
}

TEST_F(GloamAIKnowledgeTest, AnUnresolvedRoomIsTriedAgainAtEveryTick) {
  UGAIK_Actor* Entry = File<UGAIK_Actor>(TEXT("Target"));
  Entry->SetMarker(SpawnMarker(FVector(2000.f, 2000.f, 100.f)));
  // The actor stands at 3000 and the marker at 2000. The room added below lies around the marker,
  // so finding it shows that the marker's place is looked up and not the actor's.
  Entry->SetActor(SpawnNPC(FVector(3000.f, 3000.f, 100.f)), FALSE);
  Entry->mRoomID = 9;
  Entry->ResolveRoom();
  // No room there: pending, the old room kept.
  EXPECT_TRUE(Entry->mIsRoomPending);
  // The failed lookup leaves the old number, so readers must check the pending flag before relying
  // on the room.
  EXPECT_EQ(Entry->mRoomID, 9);
  AddRoom(0x01020304, FVector(2000.f, 2000.f, 100.f));
  // A tick of zero length is enough: the retry depends on the tick happening, not on time passing.
  Holder->Update(0.f);
  EXPECT_FALSE(Entry->mIsRoomPending);
  EXPECT_EQ(Entry->mRoomID, 0x01020304);
  // Without a known actor the room is not looked up.
  Entry->SetActor(nullptr, FALSE);
  Entry->mRoomID = 5;
  Entry->ResolveRoom();
  EXPECT_FALSE(Entry->mIsRoomPending);
  // The marker still stands inside the room, yet the 5 stays: with no actor, no lookup is made and
  // none is left pending.
  EXPECT_EQ(Entry->mRoomID, 5);
}

// -- NPC entries --------------------------------------------------------------------------------------

TEST_F(GloamAIKnowledgeTest, ADeadNPCFilteredToDeadFarAwayFrom2000Units2D) {
  struct FCase {
    FVector At;
    BYTE Filtered;
  };
  // State 6 becomes 17 from 2000 units on, the limit included. Height is ignored: at 1999 units
  // across and 800 up the straight distance is about 2153, and the state is still 6.
  const FCase Cases[] = {
      {FVector(1999.f, 0.f, 100.f), 6},
      {FVector(1999.f, 0.f, 900.f), 6},
      {FVector(2000.f, 0.f, 100.f), 17},
      {FVector(0.f, -2500.f, 100.f), 17},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.At.X << " " << Case.At.Y << " " << Case.At.Z);
    UGAIK_NPC* Entry = File<UGAIK_NPC>(TEXT("Other"));
    // The owner stands at X and Y zero, so each case's own X or Y is the distance.
    Owner->Location = FVector(0.f, 0.f, 100.f);
    Entry->SetMarker(SpawnMarker(Case.At));
    Entry->OnOverrideStateChanged(nullptr, 0, 6);
    // The raw state is stored when it is reported; the filtered one is worked out at the holder's
    // tick.
    Holder->Update(0.f);
    EXPECT_EQ(Entry->mRawOverrideState, 6);
    EXPECT_EQ(Entry->mOverrideState, Case.Filtered);
  }
}

// The raw and filtered states follow along unperceived, but listeners hear of them once
// mIsPerceived is set. The change flag stays up meanwhile, so the news is delayed and not lost.
TEST_F(GloamAIKnowledgeTest, AnNPCEntryWaitsToAnnounceUntilTheOwnerPerceivesTheNPC) {
  UGAIK_NPC* Entry = File<UGAIK_NPC>(TEXT("Other"));
  AGloamPawn_NPC* Known = SpawnNPC(FVector(400.f, 0.f, 100.f));
  Entry->SetActor(Known, FALSE);
  Entry->SetMarker(SpawnMarker(Known->Location));
  Entry->AddListener(ChangeListener());
  Entry->AddNPCListener(StateListener());
  Entry->OnOverrideStateChanged(Known, 0, 3);
  // The same state again is no change.
  Entry->mIsChanged = 0;
  Entry->OnOverrideStateChanged(Known, 0, 3);
  // The flag was lowered by hand just before, so it would be up again had the repeated state
  // counted as a change.
  EXPECT_FALSE(Entry->IsChanged());
  Entry->SetRawOverrideState(3);
  for (INT Frame = 0; Frame < 3; ++Frame) Holder->Update(0.f);
  EXPECT_TRUE(Handler->mCalls.empty());
  // Three ticks without perception leave the flag up, ready for the tick that may announce.
  EXPECT_TRUE(Entry->IsChanged());
  EXPECT_EQ(Entry->mOverrideState, 3);
  Entry->mIsPerceived = 1;
  Holder->Update(0.f);
  // The state listeners are told before the general ones, and with the state last announced, 0, as
  // the previous one.
  EXPECT_EQ(Handler->mCalls, Calls({"state 0 -> 3", "changed " + KeyOf(Entry)}));
  EXPECT_EQ(Handler->mLastNPC, Known);
  // Perception holds for one tick: the update uses it up, and it must be set again for the next
  // announcement.
  EXPECT_FALSE(Entry->mIsPerceived);
  EXPECT_FALSE(Entry->IsChanged());
  // A change with the same filtered state announces the change alone.
  Entry->MarkChanged();
  Entry->mIsPerceived = 1;
  Holder->Update(0.f);
  // Two calls from before and one now: the filtered state is still 3, so the state listener is
  // left out.
  EXPECT_EQ(Handler->mCalls.size(), 3u);
  EXPECT_EQ(Handler->mCalls.back(), "changed " + KeyOf(Entry));
}

// An NPC entry puts its own state listener into the known NPC's list. That registration follows
// SetActor to the next NPC and ends with the holder's clear, so the old NPC no longer changes the
// entry.
TEST_F(GloamAIKnowledgeTest, AnNPCEntryHearsTheNPCItKnowsUntilItKnowsAnotherOrIsCleared) {
  UGAIK_NPC* Entry = ConstructObject<UGAIK_NPC>(Owner);
  AGloamPawn_NPC* Known = SpawnNPC(FVector(400.f, 0.f, 100.f));
  AGloamPawn_NPC* Next = SpawnNPC(FVector(-400.f, 0.f, 100.f));
  Entry->SetMarker(SpawnMarker(GetKnowledgeNoPosition()));
  // TRUE also brings the marker to the NPC. The key is taken from the NPC's name.
  Entry->SetActor(Known, TRUE);
  EXPECT_EQ(Entry->mKey, Known->GetFName());
  EXPECT_EQ(Entry->GetMarker()->Location, Known->Location);
  ASSERT_EQ(Known->mStateChangedListeners.Num(), 1);
  EXPECT_EQ(Known->mStateChangedListeners(0), Entry->mStateListener);
  Known->NotifyOverrideStateChanged(0, 4);
  EXPECT_EQ(Entry->mRawOverrideState, 4);
  EXPECT_TRUE(Entry->IsChanged());
  // Knowing another NPC moves the registration.
  Entry->SetActor(Next, FALSE);
  EXPECT_EQ(Known->mStateChangedListeners.Num(), 0);
  ASSERT_EQ(Next->mStateChangedListeners.Num(), 1);
  EXPECT_EQ(Entry->mKey, Next->GetFName());
  Known->NotifyOverrideStateChanged(4, 9);
  // The raw state heard from the first NPC is still 4: switching to another does not reset it, and
  // the first one's later 9 is no longer heard.
  EXPECT_EQ(Entry->mRawOverrideState, 4);
  // The holder's clear lets go of the NPC and of the entry's own listeners; the entry stays filed.
  Entry->AddNPCListener(StateListener());
  // Filed by hand, as the entry was constructed outside the File helper and the holder's clear
  // must reach it.
  Holder->AddKnowledge(Entry->mKey, Entry);
  Holder->ClearAllKnowledge();
  EXPECT_EQ(Entry->mNPCListeners.Num(), 0);
  EXPECT_EQ(Next->mStateChangedListeners.Num(), 0);
  EXPECT_EQ(Entry->mStateListener, nullptr);
  // Clearing empties the entry but leaves it in the map, so pointers and lookups by key go on
  // working.
  EXPECT_EQ(Holder->FindKnowledge(Next->GetFName()), Entry);
}

// -- Disturbance entries ---------------------------------------------------------------------------------

TEST_F(GloamAIKnowledgeTest, ADisturbanceMoveAlwaysMovesTheMarkerButAnnouncesOnlyAChange) {
  // The entry starts at the no-position point with room -1, so the first call changes both place
  // and room.
  UGAIK_Disturbance* Entry = FileDisturbance(TEXT("SuspiciousDisturbance"));
  Entry->AddDisturbanceListener(DisturbanceListener());
  const FVector Place(500.f, 0.f, 100.f);
  Entry->SetDisturbanceLocation(Place, FVector(1.f, 2.f, 3.f), 7);
  EXPECT_EQ(Handler->mCalls, Calls({"disturbance moved"}));
  EXPECT_EQ(Handler->mFrom[0], GetKnowledgeNoPosition());
  EXPECT_EQ(Handler->mTo[0], Place);
  // Same room, within a unit: moved (even in height) and stored, not announced.
  Entry->SetDisturbanceLocation(Place + FVector(0.5f, 0.f, 50.f), FVector(4.f, 5.f, 6.f), 7);
  EXPECT_EQ(Handler->mCalls.size(), 1u);
  // Unlike SetLocation, small moves and heights are stored here: the marker now stands 50 units
  // higher with nothing announced.
  EXPECT_EQ(Entry->GetLocation(), Place + FVector(0.5f, 0.f, 50.f));
  EXPECT_EQ(Entry->mSourceLocation, FVector(4.f, 5.f, 6.f));
  // Another room at the same point is announced.
  Entry->SetDisturbanceLocation(Place + FVector(0.5f, 0.f, 50.f), FVector(4.f, 5.f, 6.f), 8);
  EXPECT_EQ(Handler->mCalls.size(), 2u);
  EXPECT_EQ(Entry->GetRoomID(), 8);
}

// A disturbance keeps, for each NPC, the knowledge entries that refer to it. Both entries here
// belong to the same owner, so they share one record, and that record goes with the last of them.
TEST_F(GloamAIKnowledgeTest, ADisturbanceEntryRegistersWithItsDisturbanceAndResetLetsGo) {
  UGAIK_Disturbance* Entry = FileDisturbance(TEXT("AlertDisturbance"));
  UGAIK_Disturbance* Other = FileDisturbance(TEXT("ChaseDisturbance"));
  auto* First = ConstructObject<UGloamAIDisturbance>(Game);
  auto* Second = ConstructObject<UGloamAIDisturbance>(Game);
  Entry->SetDisturbance(First);
  Other->SetDisturbance(First);
  ASSERT_NE(First->KnowledgeByNPC.Find(Owner), nullptr);
  EXPECT_EQ(First->KnowledgeByNPC.Find(Owner)->Num(), 2);
  // The mark is kept per NPC on the disturbance, not on the entry, so an entry pointed at another
  // disturbance reads that one's mark.
  First->EntryByNPC.Set(Owner, UGloamAIDisturbance::ENTRY_Flagged);
  EXPECT_TRUE(Entry->IsFlaggedForOwner());
  // Moving to another disturbance takes the registration along.
  Entry->SetDisturbance(Second);
  EXPECT_EQ(First->KnowledgeByNPC.Find(Owner)->Num(), 1);
  EXPECT_EQ(Second->KnowledgeByNPC.Find(Owner)->Num(), 1);
  EXPECT_FALSE(Entry->IsFlaggedForOwner());
  // The NPC's last knowledge of a disturbance takes it out of the bookkeeping; the disturbance,
  // known by nobody, starts to expire.
  Other->mKind = 3;
  // Non-zero values are set in every field looked at below, so what Reset clears can be told from
  // what it leaves.
  Other->mReactionKind = 2;
  Other->mLevel = 1;
  Other->mExtra = 9;
  // Done before the listener is added, so the one announcement in the log is the one from Reset.
  Other->SetDisturbanceLocation(FVector(10.f, 20.f, 30.f), FVector(1.f, 1.f, 1.f), 4);
  Other->AddDisturbanceListener(DisturbanceListener());
  Other->Reset();
  EXPECT_EQ(Other->mDisturbance, nullptr);
  EXPECT_EQ(First->KnowledgeByNPC.Num(), 0);
  EXPECT_EQ(First->EntryByNPC.Num(), 0);
  // The last knowledge has gone, which starts a countdown from 2; filing the disturbance again
  // sets it to -1, meaning none is running.
  EXPECT_EQ(First->ExpiryTimer, 2.f);
  EXPECT_EQ(Other->GetLocation(), GetKnowledgeNoPosition());
  EXPECT_EQ(Other->GetRoomID(), -1);
  EXPECT_EQ(Other->mKind, 0);
  EXPECT_EQ(Other->mReactionKind, 0);
  EXPECT_EQ(Other->mLevel, 0);
  // Reset leaves mExtra alone although it clears kind, reaction kind and level.
  EXPECT_EQ(Other->mExtra, 9);
  EXPECT_EQ(Handler->mCalls, Calls({"disturbance moved"}));
  // Reset where it already is: nothing to announce.
  Other->Reset();
  EXPECT_EQ(Handler->mCalls.size(), 1u);
  // Known again: no longer expiring.
  Other->SetDisturbance(First);
  EXPECT_EQ(First->ExpiryTimer, -1.f);
}

// GetReachableKind returns the entry's kind when the owner is alive and in the entry's room, and
// otherwise 0. CopyFrom stores that answer, not the raw kind, so a copy made while the room is out
// of reach would hold 0.
TEST_F(GloamAIKnowledgeTest, TheReachableKindNeedsALivingOwnerInTheDisturbancesRoom) {
  AGloamKynapseRoom* Room = AddRoom(0x0A0B0C0D, FVector(0.f, 0.f, 100.f));
  UGAIK_Disturbance* Entry = FileDisturbance(TEXT("ReactionDisturbance"));
  Entry->mKind = 5;
  Entry->SetDisturbanceLocation(FVector(100.f, 0.f, 100.f), FVector(100.f, 0.f, 100.f), (INT)Room->mRoomId);
  // The owner stands in the room but the room does not list it yet: its current room decides.
  Owner->mCurrentRoomId = -1;
  EXPECT_EQ(Entry->GetReachableKind(), 0);
  // Listing him in the room is enough, even though his own current room number is still -1.
  Room->AddActor(Owner);
  EXPECT_EQ(Entry->GetReachableKind(), 5);
  // Copying takes the reachable kind and the rest of the entry.
  UGAIK_Disturbance* Copy = FileDisturbance(TEXT("AlertDisturbance"));
  auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Game);
  Entry->SetDisturbance(Disturbance);
  Entry->mLevel = 2;
  Entry->mExtra = 4;
  Copy->CopyFrom(Entry);
  EXPECT_EQ(Copy->mDisturbance, Disturbance);
  EXPECT_EQ(Copy->mKind, 5);
  EXPECT_EQ(Copy->GetLocation(), FVector(100.f, 0.f, 100.f));
  EXPECT_EQ(Copy->GetRoomID(), (INT)Room->mRoomId);
  EXPECT_EQ(Copy->mLevel, 2);
  EXPECT_EQ(Copy->mExtra, 4);
  // The copy registered itself with the disturbance too, so the owner now has two entries there.
  EXPECT_EQ(Disturbance->KnowledgeByNPC.Find(Owner)->Num(), 2);
  // Another room, an unknown room, a dead owner or no holder at all: 0.
  Entry->SetDisturbanceLocation(FVector(100.f, 0.f, 100.f), FVector(100.f, 0.f, 100.f), 77);
  EXPECT_EQ(Entry->GetReachableKind(), 0);
  // The right room is put back so that the owner's health is all that stands in the way of the
  // next check.
  Entry->mRoomID = (INT)Room->mRoomId;
  Owner->Health = 0;
  EXPECT_EQ(Entry->GetReachableKind(), 0);
  Owner->Health = 100;
  EXPECT_EQ(Entry->GetReachableKind(), 5);
  UGAIK_Disturbance* Unfiled = ConstructObject<UGAIK_Disturbance>(Owner);
  Unfiled->mKind = 5;
  Unfiled->mRoomID = (INT)Room->mRoomId;
  // The owner is reached through the holder, so an unfiled entry has none, even though it was
  // constructed with him as its outer object.
  EXPECT_EQ(Unfiled->GetReachableKind(), 0);
  EXPECT_EQ(Unfiled->TakeDisturbanceSlot(), 0.f);
}

// Takers share one timer per disturbance type, kept by the AI manager, so reactions to the same
// type are spread out instead of starting together.
TEST_F(GloamAIKnowledgeTest, AReactionSlotIsTakenFromTheAIManagersTimerOfTheDisturbancesType) {
  UGloamAIManager* Manager = Game->AIManager;
  ASSERT_NE(Manager, nullptr);
  ASSERT_NE(Manager->Settings, nullptr);
  // Fixed steps of 3 for type 4: the first slot starts the type's timer, every slot advances it.
  Manager->Settings->RangeTable.Empty();
  // Six rows make index 4 valid; the zeroed ones are not used.
  Manager->Settings->RangeTable.AddZeroed(6);
  // An equal minimum and maximum take the randomness out: every step is exactly 3.
  Manager->Settings->RangeTable(4).Min = 3.f;
  Manager->Settings->RangeTable(4).Max = 3.f;
  UGAIK_Disturbance* Entry = FileDisturbance(TEXT("ReactionDisturbance"));
  // Without a disturbance there is no type to look up, so the slot is 0 and no timer is made.
  EXPECT_EQ(Entry->TakeDisturbanceSlot(), 0.f);
  auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Game);
  Disturbance->Type = 4;
  Entry->SetDisturbance(Disturbance);
  EXPECT_EQ(Entry->TakeDisturbanceSlot(), 3.f);
  EXPECT_EQ(Entry->TakeDisturbanceSlot(), 6.f) << "the second taker already waits a step longer";
  EXPECT_EQ(Entry->TakeDisturbanceSlot(), 9.f);
  // Three slots were taken from one timer, whose id is the disturbance's type.
  ASSERT_EQ(Manager->mTimedValues.Num(), 1);
  EXPECT_EQ(Manager->mTimedValues(0).mID, 4);
}

// -- The holder -------------------------------------------------------------------------------------------

TEST_F(GloamAIKnowledgeTest, FilingAnnouncesOnlyNewKeysAndRemovalFollowsTheEntrysOwnKey) {
  // Attached before anything is filed, so the log holds every addition from the first on.
  Holder->AddListener(HolderListener());
  TArray<FName> Keys;
  Holder->GetKnowledgeKeys(Keys);
  EXPECT_EQ(Keys.Num(), 0);
  UGAIK_Bool* First = File<UGAIK_Bool>(TEXT("AreaCleared"));
  EXPECT_EQ(First->mHolder, Holder);
  EXPECT_EQ(Handler->mCalls, Calls({"added AreaCleared"}));
  EXPECT_EQ(Handler->mLastOwner, Owner);
  // A second entry under the key replaces the first silently.
  UGAIK_Bool* Second = File<UGAIK_Bool>(TEXT("AreaCleared"));
  EXPECT_EQ(Handler->mCalls.size(), 1u);
  EXPECT_EQ(Holder->FindKnowledge(FName(TEXT("AreaCleared"))), Second);
  // Being replaced does not unhook the first entry: it still names the holder, though the holder
  // no longer lists it.
  EXPECT_EQ(First->mHolder, Holder);
  // Withdrawing the replaced one takes out the slot of its key (the second) and announces it.
  Holder->RemoveKnowledge(First);
  EXPECT_EQ(Holder->FindKnowledge(FName(TEXT("AreaCleared"))), nullptr);
  EXPECT_EQ(Handler->mCalls, Calls({"added AreaCleared", "removed AreaCleared"}));
  // An entry never filed is announced too; an absent key is not.
  UGAIK_Int* Stray = ConstructObject<UGAIK_Int>(Owner);
  Stray->mKey = FName(TEXT("Stray"));
  Holder->RemoveKnowledge(Stray);
  Holder->RemoveKnowledgeByKey(FName(TEXT("Nothing")));
  Holder->RemoveKnowledge(nullptr);
  EXPECT_EQ(Handler->mCalls, Calls({"added AreaCleared", "removed AreaCleared", "removed Stray"}));
  UGAIK_Vector* Filed = File<UGAIK_Vector>(TEXT("Filed"));
  File<UGAIK_Sound>(TEXT("Heard"));
  // Keys and entries are both returned in filing order, so index 0 of one belongs to index 0 of
  // the other.
  Holder->GetKnowledgeKeys(Keys);
  ASSERT_EQ(Keys.Num(), 2);
  EXPECT_EQ(Keys(0), FName(TEXT("Filed")));
  EXPECT_EQ(Keys(1), FName(TEXT("Heard")));
  TArray<UGloamAITypedKnowledge*> Entries;
  Holder->GetKnowledgeList(Entries);
  ASSERT_EQ(Entries.Num(), 2);
  EXPECT_EQ(Entries(0), Filed);
  Holder->RemoveKnowledgeByKey(FName(TEXT("Filed")));
  EXPECT_EQ(Handler->mCalls.back(), "removed Filed");
  EXPECT_EQ(Holder->FindKnowledge<UGAIK_Sound>(FName(TEXT("Heard"))), Entries(1));
  // The typed lookup checks the class: a sound entry under the key is not returned as a bool
  // entry.
  EXPECT_EQ(Holder->FindKnowledge<UGAIK_Bool>(FName(TEXT("Heard"))), nullptr);
}

// Listeners may file and withdraw entries while the holder ticks them: the tick must go on over
// what is filed, never over a withdrawn entry or a slot the map moved.
TEST_F(GloamAIKnowledgeTest, ListenersThatFileAndWithdrawDuringTheTickLeaveItSound) {
  std::vector<UGAIK_Bool*> Entries;
  // One listener serves every entry, so the handler's mChanged shows the order in which the holder
  // reached them.
  UGloamAITypedKnowledgeListener* Listener = ChangeListener();
  for (INT Index = 0; Index < 12; ++Index) {
    UGAIK_Bool* Entry = File<UGAIK_Bool>(*FString::Printf("Entry%d", Index));
    Entry->AddListener(Listener);
    Entry->MarkChanged();
    Entries.push_back(Entry);
  }
  std::vector<UGAIK_Bool*> Filed;
  // Captures the test's locals by reference, so it must not be called after this test's body has
  // ended.
  Handler->mOnChanged = [&](UGloamAITypedKnowledge* _Changed) {
    // Acts for one entry alone; without this check, every later notification would withdraw and
    // file again.
    if (_Changed != Entries[1]) return;
    // The second entry's listener withdraws most of the others (enough for the map to pack its
    // slots) and files new ones, changed already.
    for (INT Index = 2; Index < 10; ++Index) Holder->RemoveKnowledge(Entries[Index]);
    // This entry has been announced already in this tick, so withdrawing it shifts what lies
    // behind the holder's current position.
    Holder->RemoveKnowledge(Entries[0]);
    for (INT Index = 0; Index < 4; ++Index) {
      UGAIK_Bool* Entry = File<UGAIK_Bool>(*FString::Printf("New%d", Index));
      Entry->AddListener(Listener);
      // Changed before the tick ends, so they would show up in the first result if the holder
      // walked on into them.
      Entry->MarkChanged();
      Filed.push_back(Entry);
    }
  };
  Holder->Update(0.1f);
  // 0 and 1 are announced before the withdrawal, 2 to 9 are gone when their turn comes, and 10 and
  // 11 must still be reached although the map has changed around them.
  const std::vector<UGloamAITypedKnowledge*> FirstTick = {Entries[0], Entries[1], Entries[10], Entries[11]};
  EXPECT_EQ(Handler->mChanged, FirstTick);
  // Their flag is still up, which shows that the tick did not touch them after they were
  // withdrawn.
  for (INT Index = 2; Index < 10; ++Index) EXPECT_TRUE(Entries[Index]->IsChanged());
  // The new entries get their first tick next time.
  Handler->mChanged.clear();
  Holder->Update(0.1f);
  // Entries 1, 10 and 11 are still filed but had their flags cleared by the first tick, so just
  // the four new ones are announced.
  EXPECT_EQ(Handler->mChanged, std::vector<UGloamAITypedKnowledge*>(Filed.begin(), Filed.end()));
}

TEST_F(GloamAIKnowledgeTest, TheHolderKeepsItsEntriesFromTheCollector) {
  // Rooted so that the holder itself survives the collection; otherwise the test would say nothing
  // about its entries.
  Holder->AddToRoot();
  // No local pointer is kept. Both objects have the holder as outer, so being inside it is not
  // what saves one: the map's reference is the single difference between Kept and Loose.
  ConstructObject<UGAIK_Bool>(Holder, FName(TEXT("Kept")));
  Holder->AddKnowledge(FName(TEXT("Kept")), FindObject<UGAIK_Bool>(Holder, TEXT("Kept")));
  ConstructObject<UGAIK_Bool>(Holder, FName(TEXT("Loose")));
  UObject::CollectGarbage();
  EXPECT_NE(FindObject<UGAIK_Bool>(Holder, TEXT("Kept")), nullptr);
  EXPECT_EQ(FindObject<UGAIK_Bool>(Holder, TEXT("Loose")), nullptr);
  // A rooted object would outlast the test, so the root is taken away again.
  Holder->RemoveFromRoot();
}

}  // namespace
