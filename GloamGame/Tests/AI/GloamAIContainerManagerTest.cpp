// An NPC's AI containers: what the manager builds from the NPC's definition for the running
// difficulty, how the requests of one frame compete by priority, what an application tells its
// listeners, the accessors' defaults, the sensor statistics reset, and the pawn's tick applying
// the winner before its controller runs.
#include "WorldLifeTestSupport.h"

#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamDifficultyManager.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"
#include "UnController.h"

#include <string>
#include <vector>

// Bound to the listeners' delegates: a log of the changes told.
class UContainerTestHandler : public UObject {
  DECLARE_CLASS(UContainerTestHandler, UObject, 0, GloamAIContainerManagerTest)

public:
  // Every listener in a test logs here, so the vector gives the order across listeners and not
  // just the calls of one. The tests compare it whole, so a missing, extra or reordered call
  // fails.
  std::vector<std::string> mCalls;
  APawn* mLastPawn = nullptr;
  // ChangedA unregisters something only when both this and mLeaveWith are set. With either one
  // null the handler just records.
  UGloamAIContainerManager* mManager = nullptr;
  UGloamAIContainerManagerListener* mLeaveWith = nullptr;

  // Delegates find these functions by name, so the names must match the NATIVE lines below and the
  // strings passed to Listener().
  SCRIPT_NATIVE(void, ChangedA, (BYTE _Previous, BYTE _New, APawn* _Pawn))
  SCRIPT_NATIVE(void, ChangedB, (BYTE _Previous, BYTE _New, APawn* _Pawn))
};
IMPLEMENT_CLASS(UContainerTestHandler) {
  NATIVE(ChangedA);
  NATIVE(ChangedB);
}
void UContainerTestHandler::ChangedA(BYTE _Previous, BYTE _New, APawn* _Pawn) {
  // The BYTE promotes to int in std::to_string, so the entry holds digits, such as "A 0 -> 2", and
  // not a raw character.
  mCalls.push_back("A " + std::to_string(_Previous) + " -> " + std::to_string(_New));
  mLastPawn = _Pawn;
  // Leaves while it is told (the others are told all the same).
  if (mManager && mLeaveWith) mManager->UnregisterListener(mLeaveWith);
}
// Only records and never unregisters anything, so it serves as the witness next to an A that
// changes the list.
void UContainerTestHandler::ChangedB(BYTE _Previous, BYTE _New, APawn* _Pawn) {
  mCalls.push_back("B " + std::to_string(_Previous) + " -> " + std::to_string(_New));
  mLastPawn = _Pawn;
}

// Records the container its NPC is in when a controller pass runs.
class AContainerTestController : public AGloamAIController {
  DECLARE_CLASS(AContainerTestController, AGloamAIController, 0, GloamAIContainerManagerTest)

public:
  // One entry per controller pass: the length counts the passes and each value is the container at
  // that moment.
  std::vector<INT> mSeenContainers;
  // The base update is not called, so a pass does nothing but record.
  void UpdateAI(FLOAT /*_DeltaTime*/) override {
    AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
    // -1 lies outside the range of a BYTE container id, so a pass without an NPC cannot be
    // mistaken for one in container 0.
    mSeenContainers.push_back(NPC ? NPC->GetContainerId() : -1);
  }
};
IMPLEMENT_CLASS(AContainerTestController) {}

using Calls = std::vector<std::string>;

// Holds one NPC with a definition, a manager and a call log. The helpers add to the definition; a
// test then calls Init and drives the manager by hand.
class GloamAIContainerManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The name has to match the package given in the two DECLARE_CLASS lines. The registration
    // comes before the handler is constructed at the end of this method.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIContainerManagerTest"), [](FNativePackageContents& P) {
      P.Class<UContainerTestHandler>();
      P.Class<AContainerTestController>();
    });
    Game = StartGame();
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use these
    // pointers without checking them again.
    ASSERT_NE(Game, nullptr);
    ASSERT_NE(Game->DifficultyManager, nullptr);
    // The controller is a plain AController and not an AI one, so container changes on this NPC
    // come from the test's own calls.
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    Definition = ConstructObject<UGloamNPCDefinition>(Game);
    // These four become the priorities of containers 1, 2, 4 and 5; container 3 gets none. They
    // differ from each other so that no request ties by accident. A test that wants a tie changes
    // one before Init.
    Definition->mCalmPriority = 1;
    Definition->mSuspiciousPriority = 10;
    Definition->mAlertPriority = 20;
    Definition->mChasePriority = 30;
    NPC->mNPCDefinition = Definition;
    // Init is left to the test because it builds from the definition as it stands at that moment:
    // containers, priorities and the difficulty index have to be set first.
    Manager = ConstructObject<UGloamAIContainerManager>(NPC);
    NPC->mContainerManager = Manager;
    Handler = ConstructObject<UContainerTestHandler>(Game);
  }

  // The sense kind doubles as a tag: tests give templates distinct kinds and recognise the built
  // copies by them.
  UGloamAISensorConfig* Template(BYTE _Kind, FLOAT _Priority) {
    auto* Config = ConstructObject<UGloamAISensorConfig>(Game);
    Config->mSenseKind = _Kind;
    Config->mPriority = _Priority;
    // Enabled from the start, so the statistics test can check that a reset leaves this flag
    // alone.
    Config->mConfigFlags = UGloamAISensorConfig::bEnabled;
    return Config;
  }
  // An overload beside the fixture's SetUp(), told apart by its arguments; it makes the entry for
  // one difficulty. The rules and the disturbance config are two separate objects of the same
  // class, so accessors that mixed them up would fail the comparisons.
  UGloamAIContainerSensorConfig* SetUp(std::initializer_list<UGloamAISensorConfig*> _Sensors,
                                       std::initializer_list<UGloamAISensorConfig*> _Env, FLOAT _Factor, FLOAT _Bias) {
    auto* Entry = ConstructObject<UGloamAIContainerSensorConfig>(Game);
    for (UGloamAISensorConfig* Config : _Sensors) Entry->mSensorConfigs.AddItem(Config);
    for (UGloamAISensorConfig* Config : _Env) Entry->mEnvSensorConfigs.AddItem(Config);
    Entry->mReactionRules = ConstructObject<UGloamAIReactionRuleSet>(Game);
    Entry->mDisturbanceFactor = _Factor;
    Entry->mDisturbanceBias = _Bias;
    Entry->mDisturbanceConfig = ConstructObject<UGloamAIReactionRuleSet>(Game);
    return Entry;
  }
  // A planner container with its set-ups by difficulty (null entries allowed) and a planner.
  UGloamAIPlannerContainer* AddContainer(BYTE _ID, std::initializer_list<UGloamAIContainerSensorConfig*> _ByDifficulty) {
    auto* Container = ConstructObject<UGloamAIPlannerContainer>(Game);
    Container->mContainerID = _ID;
    // The position in this array is the difficulty index. A null entry is added like any other and
    // keeps those after it in place: with {easy, hard}, index 1 selects hard.
    for (UGloamAIContainerSensorConfig* Entry : _ByDifficulty) Container->mDifficultyConfigs.AddItem(Entry);
    Container->mPlanner = ConstructObject<UGloamAIPlanner>(Game);
    // The id is part of the name, so container 1 carries "Audio1" in slot 0 and a record taken
    // from the wrong container shows.
    Container->mAudio.mValues[0] = FName(*FString::Printf("Audio%d", (INT)_ID));
    // Has to happen before Init, which reads this list.
    Definition->mContainers.AddItem(Container);
    return Container;
  }
  UGloamAIContainerManagerListener* Listener(const TCHAR* _Function) {
    auto* Made = ConstructObject<UGloamAIContainerManagerListener>(Game);
    // Each call makes a new listener, yet they share the one Handler. Two listeners are told apart
    // by the function they are bound to.
    Made->__OnContainerChanged__Delegate.Bind(Handler, FName(_Function));
    return Made;
  }
  // Enters the container as if a frame had requested it.
  void Enter(BYTE _ID) {
    // Works towards a lower priority too, because each application puts the request priority back
    // to -1. A stronger request still pending would win instead and fail the check below.
    Manager->PushChangeContainerRequest(_ID);
    Manager->ApplyContainerChangeRequest();
    ASSERT_EQ(Manager->mCurrentContainer, _ID);
  }
  // An id of 0 asks for the container the manager is in, so tests using the default call Enter
  // first. Any other id names a container directly.
  std::vector<BYTE> KindsOf(UBOOL _bEnvironment, BYTE _ID = 0) const {
    TArray<UGloamAISensorConfig*> Configs;
    Manager->GetSensorConfigs(Configs, _bEnvironment, _ID);
    std::vector<BYTE> Kinds;
    for (UGloamAISensorConfig* Config : Configs) Kinds.push_back(Config->mSenseKind);
    return Kinds;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCDefinition* Definition = nullptr;
  UGloamAIContainerManager* Manager = nullptr;
  UContainerTestHandler* Handler = nullptr;
};

// -- Building from the definition ------------------------------------------------------------------

TEST_F(GloamAIContainerManagerTest, InitBuildsEachContainersSetUpForTheRunningDifficulty) {
  UGloamAISensorConfig* Easy = Template(2, 5.f);
  UGloamAISensorConfig* Hard = Template(3, 7.f);
  UGloamAISensorConfig* HardEnv = Template(12, 1.f);
  // 2.5 and 0.4 differ both from the easy entry's 1 and 0 and from the accessors' defaults of 1
  // and -0.1, so a value from either wrong source is noticed.
  UGloamAIContainerSensorConfig* HardSetUp = SetUp({Hard}, {HardEnv}, 2.5f, 0.4f);
  UGloamAIPlannerContainer* Calm = AddContainer(1, {SetUp({Easy}, {}, 1.f, 0.f), HardSetUp});
  // Set before Init, because the entry is chosen while building. Index 1 is the second entry,
  // HardSetUp.
  Game->DifficultyManager->mCurrentIndex = 1;
  Manager->Init(NPC);

  EXPECT_EQ(Manager->mOwner, NPC);
  // Pairs of container id and expected priority: calm gives 1 to container 1, suspicious 10 to 2,
  // alert 20 to 4 and chase 30 to 5.
  for (auto [ID, Priority] : std::vector<std::pair<BYTE, INT>>{{1, 1}, {2, 10}, {4, 20}, {5, 30}}) {
    // Find returns a pointer that is null for a missing key, so it is checked before the next line
    // reads through it.
    ASSERT_NE(Manager->mPriorities.Find(ID), nullptr) << (INT)ID;
    EXPECT_EQ(*Manager->mPriorities.Find(ID), Priority) << (INT)ID;
  }
  // Four, although only container 1 was added: the priorities come from the definition's own
  // fields and not from its container list.
  EXPECT_EQ(Manager->mPriorities.Num(), 4);
  // The accessors below answer for the current container, so one has to be entered first.
  Enter(1);
  TArray<UGloamAISensorConfig*> Built;
  Manager->GetSensorConfigs(Built, FALSE);
  ASSERT_EQ(Built.Num(), 1);
  // A configuration of the NPC's own, made from the template of the level's set-up.
  EXPECT_NE(Built[0], Hard);
  // The NPC as outer marks the copy as its own, while the archetype still points to the template.
  // Kind 3 and priority 7 below are the values carried over from it.
  EXPECT_EQ(Built[0]->GetOuter(), NPC);
  EXPECT_EQ(Built[0]->GetArchetype(), Hard);
  EXPECT_EQ(Built[0]->mSenseKind, 3);
  EXPECT_FLOAT_EQ(Built[0]->mPriority, 7.f);
  EXPECT_EQ(KindsOf(TRUE), std::vector<BYTE>{12});
  EXPECT_EQ(Manager->GetPlanner(), Calm->mPlanner);
  EXPECT_EQ(Manager->GetReactionRules(), HardSetUp->mReactionRules);
  EXPECT_EQ(Manager->GetDisturbanceConfig(), HardSetUp->mDisturbanceConfig);
  EXPECT_FLOAT_EQ(Manager->GetDisturbanceFactor(), 2.5f);
  EXPECT_FLOAT_EQ(Manager->GetDisturbanceBias(), 0.4f);
  FGloamAIContainerAudio Audio;
  Manager->GetAudioRecord(Audio);
  EXPECT_EQ(Audio.mValues[0], FName(TEXT("Audio1")));
  EXPECT_EQ(Manager->mSpareMap.Num(), 0);
}

TEST_F(GloamAIContainerManagerTest, AContainerWithoutASetUpForTheDifficultyKeepsOnlyItsPlannerAndAudio) {
  // Difficulty 1: container 2 has a null entry there, container 4 has no entry at all.
  UGloamAIPlannerContainer* Suspicious = AddContainer(2, {SetUp({Template(2, 1.f)}, {}, 3.f, 3.f), nullptr});
  UGloamAIPlannerContainer* Alert = AddContainer(4, {SetUp({Template(4, 1.f)}, {}, 3.f, 3.f)});
  // Index 1 hits the null in container 2's list and lies past the end of container 4's single
  // entry, so both ways of having no set-up are covered.
  Game->DifficultyManager->mCurrentIndex = 1;
  Manager->Init(NPC);
  for (UGloamAIPlannerContainer* Container : {Suspicious, Alert}) {
    SCOPED_TRACE((INT)Container->mContainerID);
    Enter(Container->mContainerID);
    EXPECT_EQ(Manager->GetPlanner(), Container->mPlanner);
    FGloamAIContainerAudio Audio;
    Manager->GetAudioRecord(Audio);
    EXPECT_EQ(Audio.mValues[0], Container->mAudio.mValues[0]);
    EXPECT_TRUE(KindsOf(FALSE).empty());
    EXPECT_TRUE(KindsOf(TRUE).empty());
    EXPECT_EQ(Manager->GetReactionRules(), nullptr);
    EXPECT_EQ(Manager->GetDisturbanceConfig(), nullptr);
    // The entry at index 0 has 3 and 3, so getting 1 and -0.1 shows that the manager does not fall
    // back to another difficulty's set-up.
    EXPECT_FLOAT_EQ(Manager->GetDisturbanceFactor(), 1.f);
    EXPECT_FLOAT_EQ(Manager->GetDisturbanceBias(), -0.1f);
  }
}

TEST_F(GloamAIContainerManagerTest, WithoutAnyEntryTheAccessorsGiveTheirDefaults) {
  Manager->Init(NPC);
  // Container 5 can be entered although the definition lists no containers, since its priority of
  // 30 comes from the chase field.
  Enter(5);
  FGloamAIContainerAudio Audio;
  // Set beforehand in a slot of its own, to show that the call leaves the caller's record as it
  // was instead of clearing it when the container has no audio.
  Audio.mValues[2] = FName(TEXT("Untouched"));
  Manager->GetAudioRecord(Audio);
  EXPECT_EQ(Audio.mValues[2], FName(TEXT("Untouched")));
  EXPECT_EQ(Manager->GetPlanner(), nullptr);
  EXPECT_EQ(Manager->GetReactionRules(), nullptr);
  EXPECT_EQ(Manager->GetDisturbanceConfig(), nullptr);
  EXPECT_FLOAT_EQ(Manager->GetDisturbanceFactor(), 1.f);
  EXPECT_FLOAT_EQ(Manager->GetDisturbanceBias(), -0.1f);
  EXPECT_TRUE(KindsOf(FALSE).empty());
}

TEST_F(GloamAIContainerManagerTest, ALaterContainerOfTheSameIDReplacesTheEarlierAndOthersAreAskedByID) {
  // This first container has an environment sensor and the later one has none. The empty
  // environment list below therefore shows a whole replacement and not a merge of the two.
  AddContainer(4, {SetUp({Template(4, 1.f)}, {Template(40, 1.f)}, 1.f, 0.f)});
  UGloamAIPlannerContainer* Later = AddContainer(4, {SetUp({Template(5, 1.f), Template(6, 1.f)}, {}, 1.f, 0.f)});
  AddContainer(2, {SetUp({Template(2, 1.f)}, {Template(20, 1.f)}, 1.f, 0.f)});
  Manager->Init(NPC);
  Enter(4);
  EXPECT_EQ(KindsOf(FALSE), (std::vector<BYTE>{5, 6}));
  EXPECT_TRUE(KindsOf(TRUE).empty());
  EXPECT_EQ(Manager->GetPlanner(), Later->mPlanner);
  // Another container by its id, appended after what the array held.
  TArray<UGloamAISensorConfig*> Configs;
  // The array is not emptied between the calls: container 4 gives kinds 5 and 6, then the
  // environment list of container 2 appends 20 at index 2. Container 2 is not the current one.
  Manager->GetSensorConfigs(Configs, FALSE, 4);
  Manager->GetSensorConfigs(Configs, TRUE, 2);
  ASSERT_EQ(Configs.Num(), 3);
  EXPECT_EQ(Configs[2]->mSenseKind, 20);
}

TEST_F(GloamAIContainerManagerTest, EachNPCGetsConfigurationsOfItsOwn) {
  AddContainer(1, {SetUp({Template(2, 1.f)}, {}, 1.f, 0.f)});
  Manager->Init(NPC);
  auto* Other = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                      AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_NE(Other, nullptr);
  Other->mNPCDefinition = Definition;
  auto* OtherManager = ConstructObject<UGloamAIContainerManager>(Other);
  // This manager is not stored on the pawn. The owner passed to Init decides whose configurations
  // they are, as the outer checked below shows.
  OtherManager->Init(Other);
  TArray<UGloamAISensorConfig*> Mine, Theirs;
  // Both managers read the same definition, and the id is passed because neither has entered a
  // container.
  Manager->GetSensorConfigs(Mine, FALSE, 1);
  OtherManager->GetSensorConfigs(Theirs, FALSE, 1);
  ASSERT_EQ(Mine.Num(), 1);
  ASSERT_EQ(Theirs.Num(), 1);
  EXPECT_NE(Mine[0], Theirs[0]);
  EXPECT_EQ(Theirs[0]->GetOuter(), Other);
}

TEST_F(GloamAIContainerManagerTest, TheBuiltConfigurationsSurviveACollection) {
  AddContainer(1, {SetUp({Template(2, 1.f)}, {Template(9, 1.f)}, 1.f, 0.f)});
  Manager->Init(NPC);
  // Rooted so that the manager itself outlives the collection whether or not the NPC is reached.
  // What it holds then survives only if its references are visible to the collector.
  Manager->AddToRoot();
  // Drops the definition's path to the templates, so the test does not lean on the definition
  // keeping objects alive.
  Definition->mContainers.Empty();
  UObject::CollectGarbage(RF_NoFlags);
  TArray<UGloamAISensorConfig*> Configs;
  Manager->GetSensorConfigs(Configs, FALSE, 1);
  Manager->GetSensorConfigs(Configs, TRUE, 1);
  ASSERT_EQ(Configs.Num(), 2);
  // RF_Unreachable marks an object to which the collector found no reference.
  for (UGloamAISensorConfig* Config : Configs) EXPECT_FALSE(Config->HasAnyFlags(RF_Unreachable));
  // A rooted object would otherwise stay alive beyond this test.
  Manager->RemoveFromRoot();
}

// -- Requests and their application ----------------------------------------------------------------

TEST_F(GloamAIContainerManagerTest, RequestsOfOneFrameCompeteByPriority) {
  struct FCase {
    const char* Name;
    std::vector<BYTE> Requests;
    BYTE Winner;
  };
  // Worked through for {2, 4, 2}: starting from -1, priority 10 takes the request, 20 replaces it,
  // and the last 10 loses to 20, so 4 remains. Containers 3, 7 and 9 have no entry in the priority
  // map and change nothing.
  const FCase Cases[] = {
      {"2, 4, 2 leave 4", {2, 4, 2}, 4},
      {"a lower one after a higher one loses", {5, 1}, 5},
      {"a container without a priority is ignored", {3, 7}, 0},
      {"an unknown one does not displace the winner", {2, 9}, 2},
      {"the same container twice stays", {4, 4}, 4},
  };
  Manager->Init(NPC);
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // No application runs between the cases, so the state it would reset is put back by hand.
    // Otherwise a strong request of one case would still beat those of the next.
    Manager->mCurrentContainer = 0;
    Manager->mRequestedContainer = 0;
    Manager->mRequestPriority = -1;
    for (BYTE Request : Case.Requests) Manager->PushChangeContainerRequest(Request);
    EXPECT_EQ(Manager->mRequestedContainer, Case.Winner);
    // The current container is 0 here, so a request counts as a change exactly when the winner is
    // not 0.
    EXPECT_EQ(Manager->HaveContainerChangeRequest(), Case.Winner != 0);
  }
}

TEST_F(GloamAIContainerManagerTest, AnEqualPriorityDoesNotReplaceTheEarlierRequest) {
  // Changed before Init, which copies the priorities into the manager.
  Definition->mAlertPriority = 10;  // the same as container 2's
  Manager->Init(NPC);
  Manager->mRequestPriority = -1;
  Manager->PushChangeContainerRequest(2);
  Manager->PushChangeContainerRequest(4);
  // A request must be strictly higher to win: 10 beats the initial -1, but the second 10 does not
  // beat 10. The first one asked for stays.
  EXPECT_EQ(Manager->mRequestedContainer, 2);
  EXPECT_EQ(Manager->mRequestPriority, 10);
}

TEST_F(GloamAIContainerManagerTest, ApplyingTellsEveryListenerInOrderAndKeepsThePreviousContainer) {
  Manager->Init(NPC);
  UGloamAIContainerManagerListener* A = Listener(TEXT("ChangedA"));
  UGloamAIContainerManagerListener* B = Listener(TEXT("ChangedB"));
  Manager->RegisterListener(A);
  Manager->RegisterListener(nullptr);
  Manager->RegisterListener(B);
  Manager->RegisterListener(A);
  // Three out of four registrations: the null is dropped, while the second A is kept as an entry
  // of its own and is told twice below.
  EXPECT_EQ(Manager->mListeners.Num(), 3);
  Enter(2);
  EXPECT_EQ(Handler->mCalls, (Calls{"A 0 -> 2", "B 0 -> 2", "A 0 -> 2"}));
  EXPECT_EQ(Handler->mLastPawn, NPC);
  EXPECT_EQ(Manager->mCurrentPriority, 10);
  // Back at -1, below any priority of the definition used here, so the next frame's first request
  // can win.
  EXPECT_EQ(Manager->mRequestPriority, -1);
  // The next frame: a lower priority than the current container's may win again.
  Manager->UnregisterListener(A);
  // One call removes both entries of A, taking the list from three to one.
  EXPECT_EQ(Manager->mListeners.Num(), 1);
  Handler->mCalls.clear();
  // Priority 1 is below the current container's 10 and wins all the same, because requests are
  // compared with the pending request's priority and not with mCurrentPriority.
  Enter(1);
  EXPECT_EQ(Handler->mCalls, (Calls{"B 2 -> 1"}));
  EXPECT_EQ(Manager->mPreviousContainer, 2);
  EXPECT_EQ(Manager->mPreviousPriority, 10);
  EXPECT_EQ(Manager->mCurrentPriority, 1);
}

TEST_F(GloamAIContainerManagerTest, ApplyingTheCurrentContainerTellsNobodyAndResetsTheRequestPriority) {
  Manager->Init(NPC);
  Enter(4);
  // Registered after the first entry, so the log covers only the second application.
  Manager->RegisterListener(Listener(TEXT("ChangedB")));
  Manager->PushChangeContainerRequest(4);
  // The request is taken by priority even though it names the current container. It is
  // HaveContainerChangeRequest that tells whether anything would change.
  EXPECT_EQ(Manager->mRequestPriority, 20);
  EXPECT_FALSE(Manager->HaveContainerChangeRequest());
  Manager->ApplyContainerChangeRequest();
  EXPECT_TRUE(Handler->mCalls.empty());
  EXPECT_EQ(Manager->mRequestPriority, -1);
  // Still 0 from the first entry. Had the second application counted as a change, this would be 4.
  EXPECT_EQ(Manager->mPreviousContainer, 0);
  EXPECT_EQ(Manager->mCurrentContainer, 4);
}

TEST_F(GloamAIContainerManagerTest, ListenersThatLeaveWhileToldMakeNoOtherMissTheChange) {
  Manager->Init(NPC);
  UGloamAIContainerManagerListener* A = Listener(TEXT("ChangedA"));
  UGloamAIContainerManagerListener* B = Listener(TEXT("ChangedB"));
  Handler->mManager = Manager;
  // A takes itself out: the B after it is told all the same.
  Manager->RegisterListener(B);
  // The list is B, A, B. If A were removed during a plain index loop over it, the last B would
  // slide to index 1 and the loop would step past it.
  Manager->RegisterListener(A);
  Manager->RegisterListener(B);
  Handler->mLeaveWith = A;
  Enter(2);
  EXPECT_EQ(Handler->mCalls, (Calls{"B 0 -> 2", "A 0 -> 2", "B 0 -> 2"}));
  // A takes B out before B's turn: B is no longer told.
  Manager->UnregisterListener(B);
  // The list is empty at this point: A took itself out during the first change and the call above
  // removed both entries of B. It now becomes A, B.
  Manager->RegisterListener(A);
  Manager->RegisterListener(B);
  Handler->mLeaveWith = B;
  Handler->mCalls.clear();
  Enter(4);
  // A copy of the list made before the calls would not be enough for this result, since B was
  // still in it. Membership has to hold when the listener's turn comes.
  EXPECT_EQ(Handler->mCalls, (Calls{"A 2 -> 4"}));
}

TEST_F(GloamAIContainerManagerTest, ActivatingTheAIEntersTheCurrentContainerFromNone) {
  Manager->Init(NPC);
  Enter(2);
  // Registered after the entry into container 2, so that change is not in the log and an empty log
  // speaks for the two calls below.
  Manager->RegisterListener(Listener(TEXT("ChangedB")));
  Manager->OnAIActivated();
  Manager->OnAIDeactivated();
  // The container stays and nobody is told: entering is the extension point's.
  EXPECT_EQ(Manager->mCurrentContainer, 2);
  EXPECT_TRUE(Handler->mCalls.empty());
}

// -- Sensor statistics -----------------------------------------------------------------------------

TEST_F(GloamAIContainerManagerTest, ResettingTheSensorStatisticsLeavesTheEnvironmentConfigurations) {
  AddContainer(1, {SetUp({Template(2, 1.f)}, {Template(9, 1.f)}, 1.f, 0.f)});
  AddContainer(4, {SetUp({Template(4, 1.f), Template(5, 1.f)}, {}, 1.f, 0.f)});
  Manager->Init(NPC);
  TArray<UGloamAISensorConfig*> Sensors, Env;
  Manager->GetSensorConfigs(Sensors, FALSE, 1);
  // Appends to the first result: one sensor from container 1 and two from container 4 make three.
  // No container has been entered, so the reset has to reach the configurations of each container
  // and not just of a current one.
  Manager->GetSensorConfigs(Sensors, FALSE, 4);
  Manager->GetSensorConfigs(Env, TRUE, 1);
  ASSERT_EQ(Sensors.Num(), 3);
  ASSERT_EQ(Env.Num(), 1);
  for (UGloamAISensorConfig* Config : {Sensors[0], Sensors[1], Sensors[2], Env[0]}) {
    // The first update starts sensing at frame 40 and adds 0.5 to the time with a value of 0.75.
    // The second, with state 1, sets the end frame to 41 and leaves time and value alone. The
    // untouched environment configuration shows these numbers at the end.
    Config->UpdateRunningState(2, 0.75f, 0.5f, 40);
    Config->UpdateRunningState(1, 0.f, 0.5f, 41);
  }
  Manager->ResetSensorStatistics();
  for (UGloamAISensorConfig* Config : Sensors) {
    EXPECT_EQ(Config->mSensedTime, 0.f);
    EXPECT_EQ(Config->mSensedValue, 0.f);
    EXPECT_EQ(Config->mSensingStartFrame, 0u);
    EXPECT_EQ(Config->mSensingEndFrame, 0u);
    // The reset clears what was measured but not the configuration's own flags.
    EXPECT_TRUE(Config->IsEnabled());
  }
  EXPECT_FLOAT_EQ(Env[0]->mSensedTime, 0.5f);
  EXPECT_FLOAT_EQ(Env[0]->mSensedValue, 0.75f);
  EXPECT_EQ(Env[0]->mSensingStartFrame, 40u);
  EXPECT_EQ(Env[0]->mSensingEndFrame, 41u);
}

// -- The pawn's tick -------------------------------------------------------------------------------

TEST_F(GloamAIContainerManagerTest, ThePawnsTickAppliesTheWinnerBeforeItsControllerRuns) {
  // A second pawn is needed because the fixture's NPC has a plain controller that records nothing.
  auto* Guard = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                      AGloamPawn_NPC::StaticClass(), AContainerTestController::StaticClass()));
  ASSERT_NE(Guard, nullptr);
  auto* AI = Cast<AContainerTestController>(Guard->Controller);
  ASSERT_NE(AI, nullptr);
  // The controller's state is set by hand here, in place of a full start-up, so that the tick
  // below gives it a pass.
  AI->bInitialized = TRUE;
  AI->mIsActive = 1;
  Guard->mNPCDefinition = Definition;
  // Keeps a manager the pawn may already have and makes one only if there is none, so the test
  // inspects the same manager that the tick uses.
  if (!Guard->mContainerManager) Guard->mContainerManager = ConstructObject<UGloamAIContainerManager>(Guard);
  UGloamAIContainerManager* Containers = Guard->mContainerManager;
  Containers->Init(Guard);
  Containers->PushChangeContainerRequest(2);
  Containers->PushChangeContainerRequest(4);
  Containers->PushChangeContainerRequest(2);
  // Drops any pass recorded before the requests, so the log holds the one tick that follows.
  AI->mSeenContainers.clear();
  Guard->TickSpecial(0.1f);
  // A single 4 says two things: the controller ran once, and the change was applied before that.
  // Had the controller run first, it would have seen the container from before the requests.
  EXPECT_EQ(AI->mSeenContainers, std::vector<INT>{4});
  EXPECT_EQ(Containers->mRequestPriority, -1);
}
