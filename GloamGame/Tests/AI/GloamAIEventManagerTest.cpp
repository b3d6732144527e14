// An NPC's AI event manager: what it keeps of stimuli and overrides, in which order it hands
// overrides out, which stimulus it finds most pressing, whom it tells, and its demo channel.
#include "GloamAIEventManager.h"

#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Hears what the manager's listeners are told, in order.
class UAIEventManagerTestListener : public UObject {
  DECLARE_CLASS(UAIEventManagerTestListener, UObject, 0, GloamAIEventManagerTest)

public:
  // Each event with the pawn handed over beside it, in the order told. Keeping plain UObject
  // pointers lets stimuli and overrides share one list, so their relative order can be compared.
  std::vector<std::pair<UObject*, APawn*>> mHeard;
  // Removes this listener object from the manager while it is told.
  UGloamAIEventManager* mLeaveFrom = nullptr;
  UGloamAIEventManagerListener* mLeaving = nullptr;
  SCRIPT_NATIVE(void, HeardStimulus, (UGloamAIEventStimulus * _Stimulus, APawn* _Pawn))
  SCRIPT_NATIVE(void, HeardOverride, (UGloamAIEventOverride * _Override, APawn* _Pawn))
};
// The delegates are bound by function name, so both handlers have to be registered here for that
// name to lead to them.
IMPLEMENT_CLASS(UAIEventManagerTestListener) {
  NATIVE(HeardStimulus);
  NATIVE(HeardOverride);
}
void UAIEventManagerTestListener::HeardStimulus(UGloamAIEventStimulus* _Stimulus, APawn* _Pawn) {
  mHeard.emplace_back(_Stimulus, _Pawn);
  // Recorded first and left second, so the call during which the listener removes itself still
  // counts as heard.
  if (mLeaveFrom) mLeaveFrom->RemoveListener(mLeaving);
}
void UAIEventManagerTestListener::HeardOverride(UGloamAIEventOverride* _Override, APawn* _Pawn) {
  mHeard.emplace_back(_Override, _Pawn);
}

namespace {

class GloamAIEventManagerTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    UObject::StaticRegisterNativePackage(TEXT("GloamAIEventManagerTest"),
                                         [](FNativePackageContents& P) { P.Class<UAIEventManagerTestListener>(); });
  }
  void SetUp() override {
    NPC = Level.Spawn<AGloamPawn_NPC>(FVector(0, 0, 0));
    Other = Level.Spawn<AGloamPawn_NPC>(FVector(500, 0, 0));
    ASSERT_TRUE(NPC && Other);
    Manager = ConstructObject<UGloamAIEventManager>(NPC);
    // Init makes NPC the owner. It is the owner that gets stamped as receiver on incoming events,
    // while Other serves in these tests as the pawn passed along with them.
    Manager->Init(NPC);
    Heard = ConstructObject<UAIEventManagerTestListener>(Level.GetPackage());
    // Made but not yet added. Each test adds it when it wants to be told, so anything received
    // before that goes unheard.
    Listener = NewListener(Heard);
  }
  // One listener object carries both delegates, bound to the same hearer. Adding it to a manager
  // once is therefore enough to hear stimuli and overrides alike.
  UGloamAIEventManagerListener* NewListener(UAIEventManagerTestListener* _Hearer) {
    auto* Made = ConstructObject<UGloamAIEventManagerListener>(Level.GetPackage());
    Made->__OnNewStimulus__Delegate.Bind(_Hearer, FName(TEXT("HeardStimulus")));
    Made->__OnNewOverride__Delegate.Bind(_Hearer, FName(TEXT("HeardOverride")));
    return Made;
  }
  // The event starts out with Other as its receiver, so a later change to NPC can only be the
  // manager's doing. Severity is not among InitEvent's arguments and is set separately.
  UGloamAIEventStimulus* Stimulus(BYTE _Type, BYTE _Severity, const FVector& _At = FVector()) {
    auto* Made = ConstructObject<UGloamAIEventStimulus>(NPC);
    Made->InitEvent(Other, _Type, _At, _At, 3);
    Made->mSeverity = _Severity;
    return Made;
  }
  // Without priorities the list stays empty, and GetPriorityIndex then answers -1.
  UGloamAIEventOverride* Override(BYTE _Type, std::vector<BYTE> _Priorities = {}) {
    auto* Made = ConstructObject<UGloamAIEventOverride>(NPC);
    Made->InitEvent(Other, _Type, FVector(), FVector(), 0);
    for (BYTE Type : _Priorities) Made->mPriorityTypes.AddItem(Type);
    return Made;
  }

  FTestLevelBuilder Level{TEXT("AIEventMap")};
  AGloamPawn_NPC* NPC = nullptr;
  AGloamPawn_NPC* Other = nullptr;
  UGloamAIEventManager* Manager = nullptr;
  UAIEventManagerTestListener* Heard = nullptr;
  UGloamAIEventManagerListener* Listener = nullptr;
};

TEST_F(GloamAIEventManagerTest, AStimulusIsKeptOnceAnnouncedEachTimeAndAddressedToTheOwner) {
  Manager->AddListener(Listener);
  // A null listener must do no harm: the announcements below still reach the real one.
  Manager->AddListener(nullptr);
  UGloamAIEventStimulus* Noise = Stimulus(6, 1);
  EXPECT_EQ(Noise->mReceiver, Other);
  EXPECT_EQ(Noise->mIndex, -1);
  // The same object is pushed twice. It is stored once, but the listener hears it both times, so
  // keeping and announcing are separate steps. The null push adds nothing to either.
  Manager->ReceiveStimulus(Noise, Other);
  Manager->ReceiveStimulus(Noise, Other);
  Manager->ReceiveStimulus(nullptr, Other);
  ASSERT_EQ(Manager->mStimuli.Num(), 1);
  EXPECT_EQ(Noise->mReceiver, NPC) << "the owner is stamped over the creator's receiver";
  EXPECT_EQ(Heard->mHeard, (std::vector<std::pair<UObject*, APawn*>>{{Noise, Other}, {Noise, Other}}));

  // Switched off: neither kept nor announced.
  Manager->ClearStimuli();
  Heard->mHeard.clear();
  Manager->mAcceptStimuli = 0;
  Manager->ReceiveStimulus(Stimulus(6, 1), Other);
  EXPECT_FALSE(Manager->HasStimuli());
  EXPECT_TRUE(Heard->mHeard.empty());

  // An owner of no NPC kind leaves the creator's receiver.
  Manager->mAcceptStimuli = 1;
  // The manager now belongs to a package, which is no NPC, so there is nothing to stamp and the
  // receiver remains Other.
  Manager->mOwner = Level.GetPackage();
  UGloamAIEventStimulus* Kept = Stimulus(6, 1);
  Manager->ReceiveStimulus(Kept, Other);
  EXPECT_EQ(Kept->mReceiver, Other);
}

TEST_F(GloamAIEventManagerTest, AListenerThatLeavesWhileToldMakesNoOtherMissTheEvent) {
  auto* Second = ConstructObject<UAIEventManagerTestListener>(Level.GetPackage());
  UGloamAIEventManagerListener* SecondListener = NewListener(Second);
  Manager->AddListener(Listener);
  Manager->AddListener(SecondListener);
  // Adding the same listener twice is allowed and gives it two entries, around the second
  // listener's: three in all.
  Manager->AddListener(Listener);
  // The first leaves while it is told: its later entry goes too, and the second still hears.
  Heard->mLeaveFrom = Manager;
  Heard->mLeaving = Listener;
  UGloamAIEventStimulus* Noise = Stimulus(6, 1);
  // The first entry is told and removes both of its own, leaving one of three. Were the list
  // walked by index without care for this, the second listener would slide into slot 0 while the
  // walk went on to slot 1, and would miss the event. The removed third entry must not be told
  // either.
  Manager->ReceiveStimulus(Noise, Other);
  EXPECT_EQ(Heard->mHeard.size(), 1u);
  EXPECT_EQ(Second->mHeard.size(), 1u);
  EXPECT_EQ(Manager->mListeners.Num(), 1);

  Manager->ReceiveOverride(Override(30), Other);
  EXPECT_EQ(Second->mHeard.size(), 2u);
  // Removal outside an announcement: with the last listener gone, the next override reaches nobody
  // and the count stays at 2.
  Manager->RemoveListener(SecondListener);
  Manager->ReceiveOverride(Override(30), Other);
  EXPECT_EQ(Second->mHeard.size(), 2u);
}

TEST_F(GloamAIEventManagerTest, TheBestStimulusIsTheMostSevereThenTheMostImportantTypeThenTheNearest) {
  EXPECT_EQ(Manager->GetBestStimulus(FVector()), nullptr);
  // Winner is 0 for the stimulus received first and 1 for the second. The pairs swap order between
  // rows, so a rule that merely took the first or the last would fail.
  struct FCase {
    const char* What;
    BYTE FirstType, FirstSeverity;
    FLOAT FirstX;
    BYTE SecondType, SecondSeverity;
    FLOAT SecondX;
    int Winner;
  } const Cases[] = {
      // Type 1 has priority 0, type 8 priority 20.
      {"severity before type priority", 1, 2, 0.f, 8, 1, 0.f, 0},
      {"severity before type priority, later", 8, 1, 0.f, 1, 2, 0.f, 1},
      {"type priority between equals", 2, 1, 0.f, 30, 1, 0.f, 1},
      {"a listed type beats an unlisted one", 48, 1, 0.f, 47, 1, 0.f, 1},
      {"the nearer between equal types", 22, 1, 300.f, 24, 1, 100.f, 1},
      {"the earlier at equal distance", 26, 1, 100.f, 27, 1, -100.f, 0},
  };
  for (const FCase& Case : Cases) {
    // Stimuli stay in the manager after being asked for, so without clearing, those of the
    // previous row would compete in this one.
    Manager->ClearStimuli();
    UGloamAIEventStimulus* First = Stimulus(Case.FirstType, Case.FirstSeverity, FVector(Case.FirstX, 0, 0));
    UGloamAIEventStimulus* Second = Stimulus(Case.SecondType, Case.SecondSeverity, FVector(Case.SecondX, 0, 0));
    Manager->ReceiveStimulus(First, Other);
    Manager->ReceiveStimulus(Second, Other);
    // Distance is measured from the origin passed in. At 300 against 100 the second wins; at 100
    // and -100 the distances are equal and the one received first is kept.
    EXPECT_EQ(Manager->GetBestStimulus(FVector()), Case.Winner == 0 ? First : Second) << Case.What;
  }
  // Nothing is taken away by asking.
  EXPECT_EQ(Manager->mStimuli.Num(), 2);
}

TEST_F(GloamAIEventManagerTest, TheTypePriorityTable) {
  // Samples both ends of the runs that share a priority, such as 2 and 7 or 8 and 18, and types
  // just beside them. Types without a listed priority, up to the largest BYTE value 255, give 0.
  struct FCase {
    BYTE Type;
    INT Priority;
  } const Cases[] = {{0, 0},   {1, 0},   {2, 5},   {7, 5},   {8, 20},  {18, 20}, {19, 0},  {21, 0},
                     {22, 10}, {24, 10}, {25, 0},  {26, 15}, {27, 15}, {28, 20}, {29, 15}, {30, 20},
                     {31, 0},  {33, 10}, {37, 0},  {38, 20}, {39, 20}, {40, 0},  {47, 10}, {255, 0}};
  for (const FCase& Case : Cases) EXPECT_EQ(UGloamAIEventStimulus::GetTypePriority(Case.Type), Case.Priority) << (INT)Case.Type;
}

TEST_F(GloamAIEventManagerTest, OverridesQueueByTypeAndPopLastOrByPriorityAfterSorting) {
  Manager->AddListener(Listener);
  UGloamAIEventOverride* FirstThirty = Override(30);
  UGloamAIEventOverride* Ten = Override(10);
  UGloamAIEventOverride* SecondThirty = Override(30);
  Manager->ReceiveOverride(FirstThirty, Other);
  Manager->ReceiveOverride(Ten, Other);
  Manager->ReceiveOverride(SecondThirty, Other);
  Manager->ReceiveOverride(nullptr, Other);
  // Received as 30, 10, 30 and stored as 10, 30, 30: the queue is kept in ascending type, and
  // equal types stay in order of arrival. The null override is neither stored nor announced.
  ASSERT_EQ(Manager->mOverrides.Num(), 3);
  EXPECT_EQ(Manager->mOverrides(0), Ten);
  EXPECT_EQ(Manager->mOverrides(1), FirstThirty);
  EXPECT_EQ(Manager->mOverrides(2), SecondThirty);
  EXPECT_EQ(Heard->mHeard.size(), 3u);
  EXPECT_EQ(Ten->mReceiver, NPC);
  EXPECT_EQ(Ten->mSource, Other) << "an override's source is the receiver it was initialised with";
  // Taken from the end of the queue, so the highest type comes out first, and among equals the
  // latest arrival.
  EXPECT_EQ(Manager->PopOverride(), SecondThirty);
  Manager->ClearOverrides();
  EXPECT_FALSE(Manager->HasOverrides());
  EXPECT_EQ(Manager->PopOverride(), nullptr);

  // Priority indices 2, 0, 1 and -1 (its type is not in its list).
  UGloamAIEventOverride* Two = Override(61, {5, 6, 61});
  UGloamAIEventOverride* Zero = Override(62, {62, 61});
  // Its own type 63 stands in the list twice. The first occurrence counts, giving index 1.
  UGloamAIEventOverride* One = Override(63, {1, 63, 63});
  UGloamAIEventOverride* Missing = Override(64, {1, 2});
  // Queued by type as 61, 62, 63, 64, so popping now would give Missing, One, Zero, Two. That
  // differs from the order expected after sorting, and so shows that SortOverrides did its work.
  for (UGloamAIEventOverride* Each : {Two, Zero, One, Missing}) Manager->ReceiveOverride(Each, Other);
  EXPECT_EQ(Two->GetPriorityIndex(), 2);
  EXPECT_EQ(Missing->GetPriorityIndex(), -1);
  EXPECT_EQ(Override(64)->GetPriorityIndex(), -1) << "an empty list";
  // Sorting puts the lowest index at the end, where PopOverride takes from: -1, 0, 1, 2 come out
  // in turn. An override missing from its own list thus goes ahead of index 0. Sorting is a
  // separate call; receiving an override orders by type alone.
  Manager->SortOverrides();
  EXPECT_EQ(Manager->PopOverride(), Missing);
  EXPECT_EQ(Manager->PopOverride(), Zero);
  EXPECT_EQ(Manager->PopOverride(), One);
  EXPECT_EQ(Manager->PopOverride(), Two);

  // Switched off: nothing queued, nobody told.
  Heard->mHeard.clear();
  Manager->mAcceptOverrides = 0;
  Manager->ReceiveOverride(Override(10), Other);
  EXPECT_FALSE(Manager->HasOverrides());
  EXPECT_TRUE(Heard->mHeard.empty());
}

TEST_F(GloamAIEventManagerTest, AnEventIsInitialisedAndResetForItsReceiver) {
  auto* Lite = Level.Spawn<AGloamNPCLite>(FVector(0, 0, 0));
  auto* Event = ConstructObject<UGloamAIEventStimulus>(NPC);
  // Set to something other than -1 beforehand, so that the check below proves InitEvent resets the
  // index.
  Event->mIndex = 9;
  Event->InitEvent(Lite, 28, FVector(1, 2, 3), FVector(4, 5, 6), 12);
  EXPECT_EQ(Event->mReceiver, Lite);
  EXPECT_EQ(Event->mType, 28);
  EXPECT_EQ(Event->mLocation, FVector(1, 2, 3));
  EXPECT_EQ(Event->mSecondLocation, FVector(4, 5, 6));
  EXPECT_EQ(Event->mRoomID, 12);
  EXPECT_EQ(Event->mIndex, -1);
  EXPECT_EQ(Event->mSource, nullptr) << "a stimulus's creator sets its source afterwards";
  // A reset clears the receiver and takes the new type but leaves the location as it was. Whoever
  // reuses an event has to set its location again.
  Event->ResetEvent(30);
  EXPECT_EQ(Event->mReceiver, nullptr);
  EXPECT_EQ(Event->mType, 30);
  EXPECT_EQ(Event->mLocation, FVector(1, 2, 3));
  Event->SetReceiver(NPC);
  EXPECT_EQ(Event->mReceiver, NPC);
}

TEST_F(GloamAIEventManagerTest, TheSTAGEsManagerOnlyRelaysEachEventToItsListenersWithItsOwner) {
  auto* Stage = ConstructObject<UGloamAISTAGEEventManager>(Level.GetPackage());
  Stage->Init(NPC);
  UGloamAIEventStimulus* Noise = Stimulus(6, 1);
  // Types 70 and 60 are later relayed with 70 first created but 60 first sent. A queue sorted by
  // type could not be told from plain relaying by this order alone, hence the separate checks that
  // nothing is stored.
  UGloamAIEventOverride* Fall = Override(70);

  // No listeners: nothing kept, nothing stamped.
  Stage->ReceiveStimulus(Noise, Other);
  Stage->ReceiveOverride(Fall, Other);
  EXPECT_FALSE(Stage->HasStimuli());
  EXPECT_FALSE(Stage->HasOverrides());
  // The receiver is still Other, so this manager does not stamp its owner on the event, unlike the
  // one in the tests above.
  EXPECT_EQ(Noise->mReceiver, Other);

  // Two listeners in order, each with the owner rather than the caller's pawn; empty pushes tell
  // nobody, and switched-off kinds are relayed all the same.
  auto* Second = ConstructObject<UAIEventManagerTestListener>(Level.GetPackage());
  Stage->AddListener(Listener);
  Stage->AddListener(NewListener(Second));
  // The ordinary manager would ignore stimuli from here on. This one must relay them regardless of
  // the switch.
  Stage->mAcceptStimuli = 0;
  Stage->ReceiveStimulus(nullptr, Other);
  Stage->ReceiveOverride(nullptr, Other);
  EXPECT_TRUE(Heard->mHeard.empty());
  Stage->ReceiveStimulus(Noise, Other);
  UGloamAIEventOverride* Stun = Override(60);
  Stage->ReceiveOverride(Stun, Other);
  Stage->ReceiveOverride(Fall, Other);
  // Other was passed in each call, yet the listeners are given NPC, the owner set by Init.
  const std::vector<std::pair<UObject*, APawn*>> Expected{{Noise, NPC}, {Stun, NPC}, {Fall, NPC}};
  EXPECT_EQ(Heard->mHeard, Expected);
  EXPECT_EQ(Second->mHeard, Expected);
  EXPECT_FALSE(Stage->HasStimuli());
  EXPECT_FALSE(Stage->HasOverrides()) << "no override is queued or reordered";
}

TEST_F(GloamAIEventManagerTest, AListenerLeavingTheSTAGEsManagerWhileToldMakesNoOtherMissTheEvent) {
  auto* Stage = ConstructObject<UGloamAISTAGEEventManager>(Level.GetPackage());
  Stage->Init(NPC);
  auto* Second = ConstructObject<UAIEventManagerTestListener>(Level.GetPackage());
  Stage->AddListener(Listener);
  Stage->AddListener(NewListener(Second));
  Heard->mLeaveFrom = Stage;
  Heard->mLeaving = Listener;
  UGloamAIEventStimulus* Noise = Stimulus(6, 1);
  Stage->ReceiveStimulus(Noise, Other);
  EXPECT_EQ(Heard->mHeard.size(), 1u);
  // The first listener removed itself from slot 0 during this announcement. The second one must be
  // told in the same round, not just from the next event on.
  EXPECT_EQ(Second->mHeard.size(), 1u) << "the next listener missed the event";
  Stage->ReceiveStimulus(Noise, Other);
  EXPECT_EQ(Heard->mHeard.size(), 1u);
  EXPECT_EQ(Second->mHeard.size(), 2u);
}

// -- The demo channel -----------------------------------------------------------------------------

class GloamAIEventManagerDemoTest : public GloamAIEventManagerTest {
protected:
  void SetUp() override {
    GloamAIEventManagerTest::SetUp();
    // mkdtemp writes the generated name over the six X characters in place, so it needs a writable
    // buffer and not a constant string.
    std::string Pattern = (std::filesystem::temp_directory_path() / "gloam-aievents-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(Pattern.data()));
    Folder = Pattern;
    UDemoRecDriver::DemoFolder = FString(Folder.c_str());
    Engine = ConstructObject<UGameEngine>(UObject::GetTransientPackage());
    // Rooted because the raw pointer in this fixture does not keep the engine from being garbage
    // collected. TearDown removes it from the root again.
    Engine->AddToRoot();
    // GEngine and DemoFolder are global, so both are put back in TearDown; otherwise later tests
    // would see this engine and a deleted folder.
    PreviousEngine = GEngine;
    GEngine = Engine;
  }
  void TearDown() override {
    // A test that failed midway may leave a recording running. It is stopped before the engine is
    // swapped back and the folder is deleted.
    if (Engine->DemoRecDriver) Engine->DemoRecDriver->StopDemo();
    Engine->DemoRecDriver = nullptr;
    GEngine = PreviousEngine;
    Engine->RemoveFromRoot();
    UDemoRecDriver::DemoFolder.Empty();
    // With an error code passed, remove_all reports a failure without throwing, so leftover files
    // cannot make the tear-down itself fail.
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
  }
  void StartRecording(const TCHAR* _Name) {
    // The driver is placed on the engine that GEngine points to, so that code looking there for a
    // running recording finds it.
    Engine->DemoRecDriver = ConstructObject<UDemoRecDriver>(Level.GetPackage());
    FString Error;
    ASSERT_TRUE(Engine->DemoRecDriver->InitListen(FURL(nullptr, _Name, TRAVEL_Absolute), Error)) << *Error;
  }
  void StopRecording() {
    Engine->DemoRecDriver->StopDemo();
    Engine->DemoRecDriver = nullptr;
  }
  // Plays the demo back a frame a tick until it ends.
  void PlayBack(const FString& _Name) {
    // The player stays a local object and is not stored on the engine, so playback does not look
    // like a recording in progress.
    UDemoRecDriver* Player = ConstructObject<UDemoRecDriver>(Level.GetPackage());
    FString Error;
    ASSERT_TRUE(Player->InitConnect(FURL(nullptr, *(_Name + TEXT("?timedemo")), TRAVEL_Absolute), Error)) << *Error;
    // The limit of 20 ticks keeps a demo that never ends from hanging the test; the check after
    // the loop then reports it.
    for (INT Tick = 0; Tick < 20 && Player->IsPlaying(); ++Tick) Player->TickDemo(0.1f);
    EXPECT_FALSE(Player->IsPlaying());
  }
  // A record of the manager's channel with these objects.
  void Record(std::vector<UObject*> _Objects) {
    // The manager's path name is the channel's key, so records written here end up with the same
    // manager on playback as its own do.
    FDemoRecChannelRecord Record(Manager->GetPathName());
    for (UObject* Object : _Objects) Record << Object;
  }

  std::string Folder;
  UGameEngine* Engine = nullptr;
  UEngine* PreviousEngine = nullptr;
  FScopedFakeClock Clock;
};

TEST_F(GloamAIEventManagerDemoTest, ARecordedStimulusReachesTheListenersAgainOnPlayback) {
  Manager->AddListener(Listener);
  UGloamAIEventStimulus* Noise = Stimulus(6, 1);
  StartRecording(TEXT("Stimuli"));
  Manager->ReceiveStimulus(Noise, Other);
  Engine->DemoRecDriver->TickDemo(0.1f);
  // The fake clock moves one second between the two demo ticks without the test having to wait.
  Clock.Advance(1.0);
  Engine->DemoRecDriver->TickDemo(0.1f);
  // Overrides are not recorded; a stimulus while switched off is not either.
  Manager->ReceiveOverride(Override(10), Other);
  Manager->mAcceptStimuli = 0;
  Manager->ReceiveStimulus(Stimulus(8, 2), Other);
  Manager->mAcceptStimuli = 1;
  StopRecording();
  // Noise and the override were both heard live. The stimulus sent while switched off was not.
  EXPECT_EQ(Heard->mHeard.size(), 2u);

  // Both the heard list and the stored stimuli are emptied, so whatever turns up after PlayBack
  // must have come from the demo.
  Heard->mHeard.clear();
  Manager->ClearStimuli();
  PlayBack(TEXT("Stimuli"));
  // A single entry shows that the override and the refused stimulus were not recorded. Stimulus
  // and pawn are the very same objects as before, since the records refer to them and do not hold
  // copies.
  EXPECT_EQ(Heard->mHeard, (std::vector<std::pair<UObject*, APawn*>>{{Noise, Other}}));
  EXPECT_EQ(Manager->mStimuli.Num(), 1);

  // A manager that is gone hears nothing of its channel.
  const FString Channel = Manager->GetPathName();
  // The channel name is fetched beforehand, as it is needed to look the channel up once the
  // manager is destroyed. The same demo is then replayed: its record finds no channel, and
  // playback must still run to its end.
  Manager->ConditionalBeginDestroy();
  EXPECT_EQ(FDemoRecChannels::Find(Channel), nullptr);
  Heard->mHeard.clear();
  PlayBack(TEXT("Stimuli"));
  EXPECT_TRUE(Heard->mHeard.empty());
}

TEST_F(GloamAIEventManagerDemoTest, PlayedBackRecordsOfOtherObjectsAreDropped) {
  Manager->AddListener(Listener);
  UGloamAIEventStimulus* Noise = Stimulus(6, 1);
  UGloamAIEventOverride* Fall = Override(70);
  auto* Lite = Level.Spawn<AGloamNPCLite>(FVector(0, 0, 0));
  StartRecording(TEXT("Wrong"));
  // A sound record holds an NPC pawn followed by a stimulus. This one has them swapped; those
  // after it have a pawn of the wrong class, an override in the stimulus's place, a null in either
  // place, one object too few and none at all.
  Record({Noise, Other});
  Record({Lite, Noise});
  Record({Other, Fall});
  Record({Other, nullptr});
  Record({nullptr, Noise});
  Record({Other});
  Record({});
  {
    // Bytes that are no references at all.
    FDemoRecChannelRecord Garbage(Manager->GetPathName());
    // The largest INT, 2147483647, lies far beyond any object reference the demo could hold, so
    // reading it must fail without upsetting the records that follow.
    INT Huge = 0x7fffffff;
    Garbage << Huge << Huge;
  }
  // Last, a sound record: the channel still works after the bad ones.
  Record({Other, Noise});
  StopRecording();
  EXPECT_TRUE(Heard->mHeard.empty()) << "records written directly tell nobody while recording";

  PlayBack(TEXT("Wrong"));
  EXPECT_EQ(Heard->mHeard, (std::vector<std::pair<UObject*, APawn*>>{{Noise, Other}}));
  // Only the final record is kept and announced, so each of the eight bad ones was dropped whole,
  // without leaving a half-read stimulus behind.
  EXPECT_EQ(Manager->mStimuli.Num(), 1);
  EXPECT_FALSE(Manager->HasOverrides());
}

}  // namespace
