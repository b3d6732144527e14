// The investigation machine and its behaviour: the roads through notice, recheck and finish, the
// stop-on-sight setting, the boss's road, the bark voice holding the root, and what success writes.
#include "Behaviors/GloamInvestigationHsm.h"
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorInvolved.h"
#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkManager.h"
#include "GloamCustomAction.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GSODoor.h"
#include "UnSkeletalMeshComponent.h"
#include "Navigation/WaypointPlayAnimAction.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnTargetPoint.h"
#include "UnWorld.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Puts one NPC on a small floor, gives it a knowledge record pointing at a disturbance 1000 units
// ahead, and steps investigation behaviours through its behaviour manager a tenth of a second at a
// time. Knowledge, flags or waypoint must be set before Init, which prepares the run from them.
// Between updates the tests write pawn, settings or child-behaviour state to steer the run, then
// read the active state, the NPC's phase and what success wrote. The waypoint and smart-object
// fixtures build on the first one and add their own target.
constexpr FLOAT Frame = 0.1f;
// Shared by the knowledge and by the room that PutPawnInKnowledgeRoom spawns. Until a test spawns
// that room the two do not meet, and the knowledge's stage does not count.
constexpr INT KnowledgeRoomId = 0x00020304;

class GloamInvestigationHsmTest : public testing::Test {
protected:
  // Builds from the outside in: config, level, game with its managers, pawn, then the pawn's
  // behaviour, container and knowledge objects. Later steps read what earlier ones made, such as
  // Settings through the AI manager.
  void SetUp() override {
    // Swapped in before the game and its managers exist, so config access during the test goes to
    // the fixture's own cache.
    GConfig = &Config;
    Level.AddFloor(FVector(0, 0, 0), 3000.f, 3000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    ASSERT_TRUE(Game->AIManager && Game->AIManager->Settings);
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(Pawn);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_TRUE(Controller);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Pawn->mContainerManager = ConstructObject<UGloamAIContainerManager>(Pawn);
    // Level 3 is the neutral start: level 2 makes the builder set all three flags and opens other
    // roads, so tests that want it set it themselves.
    SetAwareness(3);
    Pawn->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Pawn);
    Pawn->mKnowledgeHolder->Init(Pawn);
    Knowledge = ConstructObject<UGAIK_Disturbance>(Pawn);
    Pawn->mKnowledgeHolder->AddKnowledge(FName(TEXT("SuspiciousDisturbance")), Knowledge);
    // The behaviours and tests reach these two flags by name, so both are registered here as plain
    // bools.
    for (const TCHAR* Key : {TEXT("AreaCleared"), TEXT("MustEndDisturbanceInvestigation")}) {
      Pawn->mKnowledgeHolder->AddKnowledge(FName(Key), ConstructObject<UGAIK_Bool>(Pawn));
    }
    Disturbance = ConstructObject<UGloamAIDisturbance>(Pawn);
    Disturbance->Type = 3;
    // All three locations are the same point, so a test does not depend on which of them a state
    // reads. A test that needs another target sets a marker or a source.
    Disturbance->Location = Disturbance->InvestigateLocation = Disturbance->SourceLocation = FVector(1000, 0, 100);
    Knowledge->mDisturbance = Disturbance;
    Knowledge->mRoomID = KnowledgeRoomId;
    // With no rows per disturbance type the single FirstNoticeLookTime applies. The test for type
    // 1 fills the rows again.
    Settings()->FirstNoticeLookTimes.Empty();
    Settings()->FirstNoticeLookTime = 1.f;
  }
  void TearDown() override {
    // Both globals are put back here, before the fixture's members are destroyed, so GConfig never
    // points at a Config that is gone.
    GCurrentGameInfo = SavedGame;
    GConfig = SavedConfig;
  }

  UGloamAISettings* Settings() const { return Game->AIManager->Settings; }
  // Sets the requested level along with the current one, so no change of awareness is left pending
  // to alter the level during a test.
  void SetAwareness(BYTE _Level) {
    Pawn->mContainerManager->mCurrentContainer = _Level;
    Pawn->mContainerManager->mRequestedContainer = _Level;
  }
  // Writes through GConfig, so it belongs after SetUp has put the fixture's cache there.
  static void SetStopOnVisualContact(UBOOL _bOn) {
    const FString Ini = UObject::GetConfigFilename(UGloamAISettings::StaticClass());
    GConfig->SetBool(TEXT("AI.Behaviors"), TEXT("StopOnVisualContact"), _bOn, *Ini);
  }
  // The knowledge's stage counts only while its owner stands in the knowledge's room.
  void PutPawnInKnowledgeRoom(BYTE _Stage) {
    auto* Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    ASSERT_TRUE(Room);
    Room->mRoomId = KnowledgeRoomId;
    // The pawn is listed by hand; standing inside the room's place is not relied on. The registry
    // is rebuilt after the room has its id and its occupant.
    Room->mActors.AddItem(Pawn);
    GetSpatializationRegistry().Rebuild(GWorld);
    Knowledge->mKind = _Stage;
    // Checks the set-up itself: the reachable stage equals the stored one only if the room, the
    // pawn and the knowledge's room id really match.
    ASSERT_EQ(Knowledge->GetReachableKind(), _Stage);
  }

  // Knowledge and flags go in before Init, because Init prepares the machine and leaves it
  // unstarted when there is no knowledge. The behaviour is not yet handed to the manager.
  UGloamAIBehaviorInvestigateDisturbance* Make(DWORD _Flags = 0) {
    auto* Behavior = Cast<UGloamAIBehaviorInvestigateDisturbance>(
        ConstructPooledObject(Pawn, UGloamAIBehaviorInvestigateDisturbance::StaticClass()));
    Behavior->mKnowledge = Knowledge;
    Behavior->mFlags = _Flags;
    Behavior->Init(Controller);
    return Behavior;
  }
  // Returns after one frame, so the machine has already chosen its first states when the caller
  // looks.
  UGloamAIBehaviorInvestigateDisturbance* Run(DWORD _Flags = 0) {
    UGloamAIBehaviorInvestigateDisturbance* Behavior = Make(_Flags);
    Manager->StartBehavior(Behavior);
    Manager->Update(Frame);
    return Behavior;
  }
  // True for each state on the active path, not just the deepest one: the root and the notice
  // state are active together. Without a machine the answer is false.
  template <class TState> static UBOOL IsActive(UGloamAIBehaviorInvestigateDisturbance* _Behavior) {
    return _Behavior->mMachine && _Behavior->mMachine->IsInState(TState::StaticStateTypeId());
  }

  // Initialised when the fixture is constructed, which is before SetUp overwrites the global; the
  // same goes for SavedConfig.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  FTestLevelBuilder Level{TEXT("InvestigationMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UGAIK_Disturbance* Knowledge = nullptr;
  UGloamAIDisturbance* Disturbance = nullptr;
};

TEST_F(GloamInvestigationHsmTest, AFirstNoticeLooksThenConcludesAndMarksTheDisturbanceInvestigated) {
  Settings()->FirstNoticeLookTime = 0.5f;
  UGloamAIBehaviorInvestigateDisturbance* Behavior = Run(UGloamAIBehaviorInvestigateDisturbance::INVESTIGATE_AreaCleared);
  ASSERT_TRUE(Behavior->IsMachineStarted());
  EXPECT_TRUE(IsActive<InvestigationRootState>(Behavior));
  EXPECT_TRUE(IsActive<InvestigationNoticeState>(Behavior));
  EXPECT_EQ(Pawn->mInvestigationPhase, 4) << "noticing";
  EXPECT_FALSE(IsActive<InvestigationRecheckState>(Behavior));

  // Thirty frames are 3 seconds, well past the half second of looking. The bound only keeps a
  // stuck machine from looping forever.
  for (INT i = 0; i < 30 && !Behavior->IsSucceeded(); ++i) Manager->Update(Frame);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_EQ(Pawn->mInvestigationPhase, 5);
  EXPECT_EQ(Disturbance->bInvestigated, 1);
  EXPECT_TRUE(Pawn->GetBoolKnowledge(FName(TEXT("AreaCleared"))));
}

TEST_F(GloamInvestigationHsmTest, WithoutKnowledgeThereIsNoMachineAndTheBehaviourDoesNotStart) {
  auto* Behavior = Cast<UGloamAIBehaviorInvestigateDisturbance>(
      ConstructPooledObject(Pawn, UGloamAIBehaviorInvestigateDisturbance::StaticClass()));
  // Neither knowledge nor flags are set before this, so Init has nothing to investigate and Start
  // then has to refuse.
  Behavior->Init(Controller);
  EXPECT_FALSE(Behavior->IsMachineStarted());
  Behavior->Start();
  EXPECT_FALSE(Behavior->IsStarted());
}

TEST_F(GloamInvestigationHsmTest, TheKnowledgesStageChoosesRecheckOrAnImmediateFinish) {
  PutPawnInKnowledgeRoom(1);
  UGloamAIBehaviorInvestigateDisturbance* Recheck = Run();
  EXPECT_TRUE(IsActive<InvestigationRecheckState>(Recheck)) << "noticed again";
  EXPECT_FALSE(IsActive<InvestigationNoticeState>(Recheck));
  // The first run is ended and given a frame to wind down, so the second starts on a manager that
  // is no longer busy with it.
  Recheck->Complete(0);
  Manager->Update(Frame);

  // The room from PutPawnInKnowledgeRoom still holds the pawn, so writing the stage directly is
  // enough for it to count.
  Knowledge->mKind = 2;
  UGloamAIBehaviorInvestigateDisturbance* Done = Run();
  Manager->Update(Frame);
  EXPECT_TRUE(Done->IsSucceeded()) << "stage 2 finishes at once";
  EXPECT_EQ(Disturbance->bInvestigated, 1);
}

TEST_F(GloamInvestigationHsmTest, TheBarkVoiceHoldsTheRootUnlessItClosesWithABark) {
  Pawn->mBarkVoice = ConstructObject<UGloamBarkVoice>(Pawn);
  auto* Playing = ConstructObject<UGloamBarkRequestBase>(Pawn);
  // A playing state, the voice's current request and a playing id are set together; the assertion
  // below confirms that the pawn then counts as speaking.
  Playing->mState = UGloamBarkRequestBase::BARKSTATE_Playing;
  Pawn->mBarkVoice->CurrentRequest = Playing;
  Pawn->mBarkVoice->PlayingId = 1;
  ASSERT_TRUE(Pawn->IsBarkPlaying());

  UGloamAIBehaviorInvestigateDisturbance* Held = Run();
  // This alone would close the investigation. The five frames show that the playing voice is
  // checked first and holds back closing as well as finishing.
  Pawn->SetBoolKnowledge(FName(TEXT("MustEndDisturbanceInvestigation")), TRUE);
  for (INT i = 0; i < 5; ++i) Manager->Update(Frame);
  EXPECT_TRUE(IsActive<InvestigationRootState>(Held)) << "neither closing nor finishing while the voice plays";
  EXPECT_FALSE(IsActive<InvestigationCloseState>(Held));
  EXPECT_FALSE(Held->IsSucceeded());

  // Only the request's state changes while the voice keeps pointing at it, so a completed request
  // must count as quiet.
  Playing->mState = UGloamBarkRequestBase::BARKSTATE_Completed;
  Manager->Update(Frame);
  Manager->Update(Frame);
  EXPECT_TRUE(Held->IsSucceeded()) << "finished once the voice is quiet";
}

TEST_F(GloamInvestigationHsmTest, StopOnVisualContactSetsTheMoveFlagForTypeTwelveOnly) {
  struct FCase {
    UBOOL bSetting;
    BYTE Type;
    INT Expected;
  };
  // The "AI" file under a name of the test's own, in the test program's own folder (removed as it
  // ends): the cache writes what it was told on its way out.
  FConfigFileKind& Kind = appAddConfigFileKind(TEXT("AI"));
  // Holds the shared path of the "AI" config kind, which is global to the program, until the end
  // of the test.
  TCHAR Saved[MAX_INI_FILENAME] = {};
  appStrncpy(Saved, Kind.GeneratedIni, MAX_INI_FILENAME);
  // An unset or empty variable falls back to the system's temporary folder.
  const char* TestRoot = getenv("GLOAM_TEST_ROOT");
  const std::filesystem::path Folder = TestRoot && *TestRoot ? std::filesystem::path(TestRoot) : std::filesystem::temp_directory_path();
  // The process id keeps test programs that run at the same time from writing to one file.
  const std::string IniPath = (Folder / ("InvestigationTestAI-" + std::to_string(getpid()) + ".ini")).string();
  appStrncpy(Kind.GeneratedIni, IniPath.c_str(), MAX_INI_FILENAME);
  // The setting and type 12 are both needed: the first row has only the type, the last only the
  // setting, and the middle one has both and gives 1.
  for (const FCase& Case : {FCase{FALSE, 12, 0}, FCase{TRUE, 12, 1}, FCase{TRUE, 7, 0}}) {
    SetStopOnVisualContact(Case.bSetting);
    Disturbance->Type = Case.Type;
    // A bare context without a behaviour is enough, since the answer needs only the knowledge and
    // the setting.
    FInvestigationHsmContext Context(nullptr);
    Context.Knowledge = Knowledge;
    EXPECT_EQ(Context.ReadStopOnVisualContact(), Case.Expected) << "setting " << Case.bSetting << " type " << INT(Case.Type);
  }
  // The loop uses EXPECT and never returns early, so this restore is reached even after a failed
  // case.
  appStrncpy(Kind.GeneratedIni, Saved, MAX_INI_FILENAME);
}

// A door's disturbance is walked to from the side of the door nearer the NPC; without both sides (or
// for another type) the point stays.
TEST_F(GloamInvestigationHsmTest, ADoorDisturbanceIsApproachedFromTheNearerOpeningSide) {
  auto* Door = Level.Spawn<AGSODoor>(FVector(500, 0, 100));
  ASSERT_TRUE(Door);
  auto* Mesh = ConstructObject<USkeletalMeshComponent>(Door);
  auto* Asset = ConstructObject<USkeletalMesh>(Door);
  FSocketTransformRecord Front, Back;
  Front.SocketName = FName(TEXT("OpenFront"));
  // Socket positions are relative to the door at X = 500, so the two sides lie at 440 and 560 in
  // the world.
  Front.Location = FVector(-60, 0, 0);
  Back.SocketName = FName(TEXT("OpenBack"));
  Back.Location = FVector(60, 0, 0);
  // Only the front socket is added at first; the back one follows after the check that a single
  // side leaves the point as it was.
  Asset->mSocketTransforms.AddItem(Front);
  Mesh->SetSkeletalMesh(Asset);
  Door->AttachComponent(Mesh);
  FGloamSOMeshGroup Group;
  Group.mGroupFlags = SOGROUP_MainMesh;
  Group.mMeshComponent = Mesh;
  Door->mGroups.AddItem(Group);
  Disturbance->Type = 7;
  Disturbance->Source = Door;
  FInvestigationHsmContext Context(nullptr);
  Context.Pawn = Pawn;
  Context.Knowledge = Knowledge;

  const FVector Given(480, 0, 100);
  FVector Point = Given;
  Context.DoorSideFor(Point);
  EXPECT_EQ(Point, Given) << "one side alone: no choice";

  // Added to the mesh asset that the component already uses, so nothing has to be attached again
  // for the second side to be found.
  Asset->mSocketTransforms.AddItem(Back);
  struct FCase {
    // From X = 0 the front side is 440 away and the back 560, so 440 is chosen; from X = 1000 the
    // distances swap and 560 is chosen.
    FVector PawnAt;
    FVector Expected;
  } const Cases[] = {
      {FVector(0, 0, 100), FVector(440, 0, 100)},
      {FVector(1000, 0, 100), FVector(560, 0, 100)},
  };
  for (const FCase& Case : Cases) {
    Pawn->Location = Case.PawnAt;
    // DoorSideFor changes the point in place, so each case starts again from the given one.
    Point = Given;
    Context.DoorSideFor(Point);
    EXPECT_TRUE(Point.Equals(Case.Expected, 0.01f)) << Point.X << " from " << Case.PawnAt.X;
  }
  // The door stays as the source and has both sides, so the unchanged point shows that the
  // disturbance's type decides.
  Disturbance->Type = 3;
  Point = Given;
  Context.DoorSideFor(Point);
  EXPECT_EQ(Point, Given) << "only a door's own disturbance (type 7)";
}

TEST_F(GloamInvestigationHsmTest, ABossTurnsFirstThenGoesToTheArrowStateNeverToTheReactState) {
  Pawn->mNPCKind = 8;
  Disturbance->Type = 1;
  auto* Subject = Level.Spawn<ATargetPoint>(FVector(1000, 0, 100));
  ASSERT_TRUE(Subject);
  // The marker gives the boss something to turn to and is also the arrow's target later.
  Knowledge->SetMarker(Subject);
  // He faces away from the subject: his hips have not reached it.
  Pawn->Rotation = FRotator(0, 16384, 0);
  UGloamAIBehaviorInvestigateDisturbance* Behavior = Run();
  EXPECT_TRUE(IsActive<LookAtTargetState>(Behavior)) << "a boss always turns first";
  // The pawn ticks before the manager: its tick measures how far he has turned, and the machine
  // acts on that in the update after it.
  Pawn->TickSpecial(Frame);
  Manager->Update(Frame);
  EXPECT_TRUE(IsActive<LookAtTargetState>(Behavior)) << "still turning";

  // Facing it, his focus tells the machine the look is done.
  Pawn->Rotation = FRotator(0, 0, 0);
  Pawn->TickSpecial(Frame);
  // Checked between the two calls to show that the pawn's own tick sets the flag, before the
  // machine has had a chance to move on.
  EXPECT_EQ(Behavior->GetBaseHSMContext()->bLookDone, 1);
  Manager->Update(Frame);
  ASSERT_TRUE(IsActive<InvestigationBossArrowState>(Behavior));
  auto* Arrow = Cast<UGloamAIBehaviorRVKFireExplosiveArrow>(Behavior->mBossArrowBehavior);
  ASSERT_TRUE(Arrow) << "the arrow state fires at the subject";
  EXPECT_EQ(Arrow->mTarget, Subject);
  // The arrow runs as a child behaviour under the investigation and is the leaf the manager is
  // running.
  EXPECT_EQ(Manager->mLeafBehavior, Arrow);
  // The react state is checked before each frame, so passing through it briefly on the way to the
  // end would show.
  for (INT i = 0; i < 6 && !Behavior->IsSucceeded(); ++i) {
    EXPECT_FALSE(IsActive<InvestigationReactState>(Behavior));
    Manager->Update(Frame);
  }
  EXPECT_TRUE(Behavior->IsSucceeded()) << "without an attack to shoot with the arrow succeeds and the boss concludes";
  EXPECT_EQ(Behavior->mBossArrowBehavior, nullptr);
}

TEST_F(GloamInvestigationHsmTest, ANonBossNoticingTheHeroKeepsLookingUntilItsTimerRunsOut) {
  Disturbance->Type = 1;
  // Rows are indexed by disturbance type, so type 1 reads 0.6. Using row 0 would fail: the test
  // runs at most 15 frames, or 1.5 seconds, which is short of 3.
  Settings()->FirstNoticeLookTimes = {3.f, 0.6f};
  UGloamAIBehaviorInvestigateDisturbance* Behavior = Run();
  // The frame in Run and these four stay below 0.6 seconds, so he must still be looking at each
  // check.
  for (INT i = 0; i < 4; ++i) {
    EXPECT_TRUE(IsActive<LookAtTargetState>(Behavior)) << "frame " << i;
    EXPECT_FALSE(IsActive<InvestigationReactState>(Behavior));
    Manager->Update(Frame);
  }
  for (INT i = 0; i < 10 && !Behavior->IsSucceeded(); ++i) Manager->Update(Frame);
  EXPECT_TRUE(Behavior->IsSucceeded()) << "the type-1 row's 0.6 s ran out";
}

// The hero glimpsed (subtype 28) is the map's first reaction, a fleeing critter's alarm (52) the
// highest subtype a reaction meets: the shipped table staggers both.
TEST_F(GloamInvestigationHsmTest, TheShippedRangeTableStaggersReactionsToAGlimpse) {
  // The shipped config is read from the source tree, and the test fails rather than skips when the
  // variable is missing.
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  ASSERT_TRUE(Source) << "GLOAM_SOURCE_DIR is not set";
  const FString Ini = FString(Source) + TEXT("/GloamGame/Config/DefaultAI.ini");
  // Loaded into the fixture's cache, which GConfig points at, so the settings below take the
  // file's values instead of those from SetUp.
  ASSERT_TRUE(Config.LoadFile(*Ini)) << *Ini;
  Settings()->LoadConfig(nullptr, *Ini);
  for (const BYTE Subtype : {BYTE(28), BYTE(52)}) {
    // The subtype is used as an index, so the table needs more rows than its number: at least 53
    // for subtype 52.
    ASSERT_GT(Settings()->RangeTable.Num(), Subtype);
    // The two calls must stay in this order: the manager remembers the earlier reaction, and the
    // later one has to get a larger value.
    const INT First = Game->AIManager->NextTimedValue(Subtype);
    const INT Second = Game->AIManager->NextTimedValue(Subtype);
    EXPECT_GE(First, 1) << INT(Subtype);
    EXPECT_GT(Second, First) << INT(Subtype) << ": the next guard reacts after the first";
  }
}

TEST_F(GloamInvestigationHsmTest, SuccessAfterTheBehaviourEndedWritesNothingButStillSucceeds) {
  UGloamAIBehaviorInvestigateDisturbance* Behavior = Make(UGloamAIBehaviorInvestigateDisturbance::INVESTIGATE_AreaCleared);
  // Ended before it was ever given to the manager. Success is still recorded on the behaviour, but
  // the AreaCleared knowledge and the disturbance stay untouched even though the flag asks for the
  // former.
  Behavior->MarkEnded();
  Behavior->OnInvestigationSucceeded();
  EXPECT_TRUE(Behavior->mIsSucceeded);
  EXPECT_FALSE(Pawn->GetBoolKnowledge(FName(TEXT("AreaCleared"))));
  EXPECT_EQ(Disturbance->bInvestigated, 0);
}

TEST_F(GloamInvestigationHsmTest, TheBuilderSetsAllThreeFlagsAtLevelTwoOrForABossOnly) {
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderInvestigate>(Pawn);
  Builder->SetController(Controller);
  auto* Step = ConstructObject<UGGA_Investigate>(Pawn);
  // The step is how the builder learns what to investigate; the same knowledge must come out on
  // the behaviour.
  Step->mDisturbanceKnowledge = Knowledge;
  struct FCase {
    BYTE Level;
    BYTE Kind;
    DWORD Expected;
  };
  // 7 is all three low flag bits. Level 3 gives none for an ordinary NPC but all of them for kind
  // 8, so either condition alone is enough.
  for (const FCase& Case : {FCase{2, 0, 7u}, FCase{3, 0, 0u}, FCase{3, 8, 7u}}) {
    SetAwareness(Case.Level);
    Pawn->mNPCKind = Case.Kind;
    auto* Behavior = Cast<UGloamAIBehaviorInvestigateDisturbance>(Builder->Build(Step));
    ASSERT_TRUE(Behavior);
    EXPECT_EQ(Behavior->mKnowledge, Knowledge);
    EXPECT_EQ(Behavior->mFlags, Case.Expected) << "level " << INT(Case.Level) << " kind " << INT(Case.Kind);
    EXPECT_TRUE(Behavior->IsMachineStarted()) << "built ready, with its machine";
    // These behaviours never reach the manager, so the test closes each one before the next is
    // built.
    Behavior->Abort();
  }
}

// The waypoint investigation: its roads through walk, act, bark and finish.
class GloamInvestigateWaypointTest : public GloamInvestigationHsmTest {
protected:
  void SetUp() override {
    GloamInvestigationHsmTest::SetUp();
    Waypoint = Level.Spawn<AWaypointInvestigation>(FVector(500, 0, 100));
    ASSERT_TRUE(Waypoint);
  }
  // Starts the behaviour without running a frame, unlike Run, so the caller has to update once
  // before looking at the state or the move.
  UGloamAIBehaviorInvestigateWaypoint* RunWaypoint(AWaypointInvestigation* _Waypoint) {
    auto* Behavior = Cast<UGloamAIBehaviorInvestigateWaypoint>(
        ConstructPooledObject(Pawn, UGloamAIBehaviorInvestigateWaypoint::StaticClass()));
    Behavior->mWaypoint = _Waypoint;
    Behavior->mSpeedMode = 3;
    Behavior->Init(Controller);
    Manager->StartBehavior(Behavior);
    return Behavior;
  }
  // As the game ticks them: a bark nobody voices expires in the bark manager.
  void RunUntilSucceeded(UGloamAIBehaviorInvestigateWaypoint* _Behavior) {
    // At most 6 seconds. Both managers must tick: with only the behaviours running, the bark would
    // never expire and the bark state would keep waiting.
    for (INT i = 0; i < 60 && !_Behavior->IsSucceeded(); ++i) {
      Manager->Update(Frame);
      Game->BarkManager->Tick(Frame);
    }
  }
  AWaypointInvestigation* Waypoint = nullptr;
};

TEST_F(GloamInvestigateWaypointTest, WithoutAWaypointItSucceedsAtOnce) {
  UGloamAIBehaviorInvestigateWaypoint* Behavior = RunWaypoint(nullptr);
  Manager->Update(Frame);
  Manager->Update(Frame);
  EXPECT_TRUE(Behavior->IsSucceeded());
}

TEST_F(GloamInvestigateWaypointTest, TheHolderWalksThereActsAndMarksTheWaypointInvestigatedAndFree) {
  // The reservation decides the end: only a waypoint held by this pawn is marked and released.
  Waypoint->mInvestigator = Pawn;
  // With this bit set the walk must carry a final direction, which the flag check below confirms.
  Waypoint->mFlags |= 1 << 2;
  UGloamAIBehaviorInvestigateWaypoint* Behavior = RunWaypoint(Waypoint);
  Manager->Update(Frame);
  ASSERT_EQ(Behavior->GetState(), UGloamAIBehaviorInvestigateWaypoint::INVESTWP_Walk);
  ASSERT_TRUE(Behavior->mMoveBehavior);
  EXPECT_EQ(Behavior->mMoveBehavior->GetDestination(), Waypoint->Location);
  EXPECT_TRUE(Behavior->mMoveBehavior->mGotoFlags & UGloamAIBehaviorGoto::GOTO_FinalDirectionSet)
      << "the waypoint asks for its facing";

  // He arrives: the walk succeeds.
  Behavior->mMoveBehavior->OnCompleted(0);
  // The remaining roads, act, bark and finish, need no further help here: the waypoint has no
  // actions to play.
  RunUntilSucceeded(Behavior);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_TRUE(Waypoint->IsCoolingDown()) << "marked investigated";
  EXPECT_EQ(Waypoint->mInvestigator, nullptr) << "its reservation released";
}

TEST_F(GloamInvestigateWaypointTest, AWaypointAnotherNPCTookIsLeftUnmarked) {
  APawn* Other = Level.SpawnPawn(FVector(800, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                 AGloamAIPuppetController::StaticClass());
  ASSERT_TRUE(Other);
  // The other NPC holds the waypoint from the start, yet the walk still begins; ownership matters
  // when the waypoint would be marked and released.
  Waypoint->mInvestigator = Other;
  UGloamAIBehaviorInvestigateWaypoint* Behavior = RunWaypoint(Waypoint);
  Manager->Update(Frame);
  ASSERT_TRUE(Behavior->mMoveBehavior);
  Behavior->mMoveBehavior->OnCompleted(0);
  RunUntilSucceeded(Behavior);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_FALSE(Waypoint->IsCoolingDown());
  EXPECT_EQ(Waypoint->mInvestigator, Other) << "not ours to release";
}

TEST_F(GloamInvestigateWaypointTest, ANewSearchInterruptsOnlyTheWalk) {
  Waypoint->mInvestigator = Pawn;
  UGloamAIBehaviorInvestigateWaypoint* Behavior = RunWaypoint(Waypoint);
  Manager->Update(Frame);
  ASSERT_TRUE(Behavior->mMoveBehavior);
  Behavior->mMoveBehavior->OnCompleted(0);
  // Steps one frame at a time because the test needs to stop exactly in the bark state; the
  // assertion after the loop catches a run that never got there.
  for (INT i = 0; i < 5 && Behavior->GetState() != UGloamAIBehaviorInvestigateWaypoint::INVESTWP_Bark; ++i) {
    Manager->Update(Frame);
  }
  ASSERT_EQ(Behavior->GetState(), UGloamAIBehaviorInvestigateWaypoint::INVESTWP_Bark);
  Manager->InterruptAllBehaviors();
  EXPECT_FALSE(Behavior->IsEnded()) << "past the walk the waypoint is kept";
  // Closes the first run so that the second one can start from the walk.
  Behavior->Complete(0);
  RunUntilSucceeded(Behavior);

  Waypoint->mInvestigator = Pawn;
  // Clears what the first run left on the waypoint, so the cooling-down check at the end speaks
  // only for the interrupted run.
  Waypoint->ResetAll();
  Behavior = RunWaypoint(Waypoint);
  Manager->Update(Frame);
  ASSERT_EQ(Behavior->GetState(), UGloamAIBehaviorInvestigateWaypoint::INVESTWP_Walk);
  Manager->InterruptAllBehaviors();
  EXPECT_TRUE(Behavior->IsEnded());
  // An interrupted behaviour is ended but not yet succeeded; it needs further frames to wind down
  // and release the waypoint.
  RunUntilSucceeded(Behavior);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_FALSE(Waypoint->IsCoolingDown()) << "given up, not investigated";
  EXPECT_EQ(Waypoint->mInvestigator, nullptr);
}

TEST_F(GloamInvestigateWaypointTest, TheActPlaysTheFirstPlayAnimationThatAcceptsTheNPCOnce) {
  // Adds one play-animation action that differs from the others only in its smart-object demand,
  // accepted skinning type and name, and returns its animation for comparison. The waypoint tries
  // actions in the order they were added.
  auto AddPlayAnim = [&](UBOOL _bInSmartObject, BYTE _Type, const TCHAR* _Name) {
    auto* Action = ConstructObject<UWaypointAction_PlayAnim>(Waypoint);
    // Set on each action, so that a rejected one is turned down for its smart-object demand or its
    // skinning type and not because it may not start.
    Action->ActionFlags = UWaypointAction::ACTIONFLAG_CanStart;
    Action->SetOwnerWaypoint(FGloamWaypointRef{Waypoint, Waypoint});
    Action->mSmartObjectInUseRequired = _bInSmartObject;
    Action->mAcceptedSkinningTypes.AddItem(_Type);
    FWaypointAnimationEntry Entry;
    Entry.mAnimation = ConstructObject<UGloamCustomAction>(Waypoint, FName(_Name));
    Entry.mParameters.AddItem(FName(TEXT("Idle")));
    Action->Animations.AddItem(Entry);
    Waypoint->mActions.AddItem(Action);
    return Entry.mAnimation;
  };
  // Two misfits come first, one that needs a smart object in use and one for skinning type 9. The
  // third fits, and so does the fourth, which must lose because it comes later.
  AddPlayAnim(TRUE, 0, TEXT("InSmartObject"));
  AddPlayAnim(FALSE, 9, TEXT("OtherSkinning"));
  UGloamCustomAction* Fitting = AddPlayAnim(FALSE, 0, TEXT("Fitting"));
  AddPlayAnim(FALSE, 0, TEXT("Later"));
  // A new definition, left at its defaults, supplies the skinning type that the actions are
  // matched against.
  Pawn->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Pawn);
  Waypoint->mInvestigator = Pawn;
  UGloamAIBehaviorInvestigateWaypoint* Behavior = RunWaypoint(Waypoint);
  Manager->Update(Frame);
  ASSERT_TRUE(Behavior->mMoveBehavior);
  Behavior->mMoveBehavior->OnCompleted(0);
  for (INT i = 0; i < 5 && Behavior->GetState() != UGloamAIBehaviorInvestigateWaypoint::INVESTWP_Act; ++i) {
    Manager->Update(Frame);
  }
  ASSERT_EQ(Behavior->GetState(), UGloamAIBehaviorInvestigateWaypoint::INVESTWP_Act);
  auto* Played = Cast<UGloamAIBehaviorCustomAnimation>(Behavior->mActionBehavior);
  ASSERT_TRUE(Played);
  EXPECT_TRUE(Played->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd);
  // One entry, not two: the later fitting action is not queued behind the first.
  ASSERT_EQ(Played->mAnimations.Num(), 1);
  EXPECT_EQ(Played->mAnimations(0).mAnimation, Fitting);
}

// A walk's end reason and whether the behaviour ends with it.
class GloamInvestigateWaypointWalkEndTest : public GloamInvestigateWaypointTest,
                                            public testing::WithParamInterface<std::pair<BYTE, bool>> {};

// Reason 4 is the unreachable destination and ends the whole behaviour; after reason 3 it carries
// on. The move pointer is cleared either way, so a finished walk is not kept.
TEST_P(GloamInvestigateWaypointWalkEndTest, OnlyAnUnreachableDestinationEndsTheBehaviourWithTheWalk) {
  const auto [Reason, bEnds] = GetParam();
  Waypoint->mInvestigator = Pawn;
  UGloamAIBehaviorInvestigateWaypoint* Behavior = RunWaypoint(Waypoint);
  Manager->Update(Frame);
  ASSERT_TRUE(Behavior->mMoveBehavior);
  // The end is reported to the behaviour directly, so the reason is exactly the one under test
  // whatever the move itself would have given.
  Behavior->OnBehaviorEnded(Behavior->mMoveBehavior, Reason);
  EXPECT_EQ(static_cast<bool>(Behavior->IsEnded()), bEnds);
  EXPECT_FALSE(Behavior->mMoveBehavior);
}

INSTANTIATE_TEST_SUITE_P(Reasons, GloamInvestigateWaypointWalkEndTest,
                         testing::Values(std::make_pair(BYTE(3), false), std::make_pair(BYTE(4), true)));

}  // namespace

namespace {

TEST_F(GloamInvestigationHsmTest, ARecheckWalksToTheSpotThenSearchesAndConcludes) {
  // Stage 1 in the knowledge's room takes the recheck road instead of a first notice.
  PutPawnInKnowledgeRoom(1);
  UGloamAIBehaviorInvestigateDisturbance* Behavior = Run();
  Manager->Update(Frame);
  // Straight ahead of him: no turn first; not at awareness 2: no action before deciding; no smart
  // object to use: he walks.
  ASSERT_TRUE(IsActive<InvestigationApproachState>(Behavior));
  // The spot is 1000 units away, outside the 800-unit range at which the approach stops, so he has
  // a walk to make.
  FBehaviorHsmContext* Context = Behavior->GetBaseHSMContext();
  EXPECT_EQ(Pawn->mInvestigationPhase, 3) << "approaching";
  EXPECT_EQ(Context->MoveFlagA, 0) << "type 3 never stops on sight";
  EXPECT_TRUE(Behavior->mMoveBehavior) << "the walk runs as his move";
  EXPECT_EQ(Context->MoveTarget, Disturbance->InvestigateLocation) << "first toward the spot itself";

  // He arrives: the walk ends.
  Behavior->mMoveBehavior->Complete(0);
  Manager->Update(Frame);
  EXPECT_FALSE(Behavior->IsEnded());
  // Either he is searching or he has already reached phase 5, the one a finished investigation
  // shows; both are accepted one frame after arrival.
  EXPECT_TRUE(IsActive<InvestigationSearchState>(Behavior) || Pawn->mInvestigationPhase == 5) << "arrived, nobody in sight";
  // 120 frames are 12 seconds, which leaves 2 beyond the longest search.
  for (INT i = 0; i < 120 && !Behavior->IsSucceeded(); ++i) Manager->Update(Frame);
  EXPECT_TRUE(Behavior->IsSucceeded()) << "the search lasts at most 10 seconds";
  EXPECT_EQ(Pawn->mInvestigationPhase, 5);
  EXPECT_EQ(Disturbance->bInvestigated, 1);
}

}  // namespace

// A bed or post the NPC is busy in: it answers the investigation sub-action as the test sets it.
class AInvestigateTestBed : public AGloamSmartObject {
  DECLARE_CLASS(AInvestigateTestBed, AGloamSmartObject, 0, InvestigateFromSOTests)

public:
  UBOOL bCanInvestigate = TRUE;
  // Status 0 lets the sub-action start; the test of a refusing bed returns 4.
  BYTE Status = 0;
  INT Requests = 0;
  FName ActionId;
  UObject* Interactant = nullptr;

  // Only the AI investigation kind is accepted, so a builder asking with another kind of event
  // would not get this bed to agree.
  UBOOL CanExecuteSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) override {
    return bCanInvestigate && _Event.GetEventKind() == SOEVENTKIND_AIInvestigation;
  }
  // Records the request and answers at once with Status. It never reports the sub-action as
  // finished; the tests do that through NotifySOSubActionDone.
  FGloamSORequestResult RequestSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) override {
    ++Requests;
    ActionId = _Event.mActionId;
    Interactant = _Event.mSource;
    FGloamSORequestResult Result;
    Result.mStatus = Status;
    return Result;
  }
  UObject* GetImplementor() override { return this; }
};
IMPLEMENT_CLASS(AInvestigateTestBed) {}

class GloamInvestigateFromSOTest : public GloamInvestigationHsmTest {
protected:
  void SetUp() override {
    // Registered before the level is built and the bed spawned, under the same package name as in
    // the bed's DECLARE_CLASS.
    UObject::StaticRegisterNativePackage(TEXT("InvestigateFromSOTests"),
                                         [](FNativePackageContents& P) { P.Class<AInvestigateTestBed>(); });
    GloamInvestigationHsmTest::SetUp();
    Bed = Level.Spawn<AInvestigateTestBed>(FVector(40, 0, 100));
    ASSERT_TRUE(Bed);
    // The object, the interaction's name and its request are set together; this is what makes the
    // NPC count as busy in the bed.
    Pawn->mInteractingSmartObject = Bed;
    Pawn->mCurrentInteractionName = FName(TEXT("Sleep"));
    Pawn->mCurrentInteractionRequest = ConstructObject<UGloamPawnARInteract>(Pawn);
    // Placed 600 units to the side and away from the disturbance, so a look at the marker cannot
    // be mistaken for one at the disturbance or straight ahead.
    Marker = Level.Spawn<ATargetPoint>(FVector(0, -600, 100));
    ASSERT_TRUE(Marker);
    Knowledge->SetMarker(Marker);
  }
  UGloamAIBehaviorInvestigateFromSO* BuildInvestigation() {
    auto* Builder = ConstructObject<UGloamAIBehaviorBuilderInvestigate>(Pawn);
    Builder->SetController(Controller);
    auto* Step = ConstructObject<UGGA_Investigate>(Pawn);
    Step->mDisturbanceKnowledge = Knowledge;
    // Null when the builder chose the full investigation, so callers must check the result.
    return Cast<UGloamAIBehaviorInvestigateFromSO>(Builder->Build(Step));
  }
  // Returns the base type because the outcome depends on awareness: either the smart object's
  // investigation or the usual involvement.
  UGloamAIBehavior* BuildInvolvement() {
    auto* Builder = ConstructObject<UGloamAIBehaviorBuilderInvolved>(Pawn);
    Builder->SetController(Controller);
    return Builder->Build(ConstructObject<UGGA_Involved>(Pawn));
  }
  UGloamAIBehaviorInvestigateFromSO* RunInvestigation() {
    UGloamAIBehaviorInvestigateFromSO* Behavior = BuildInvestigation();
    if (!Behavior) return nullptr;
    Manager->StartBehavior(Behavior);
    Manager->Update(Frame);
    return Behavior;
  }

  AInvestigateTestBed* Bed = nullptr;
  ATargetPoint* Marker = nullptr;
};

TEST_F(GloamInvestigateFromSOTest, TheBuildersLetTheSmartObjectInvestigateOnlyForABusyNPCItAccepts) {
  SetAwareness(2);
  UGloamAIBehaviorInvestigateFromSO* FromSO = BuildInvestigation();
  ASSERT_TRUE(FromSO);
  EXPECT_EQ(FromSO->mKnowledge, Knowledge);
  FromSO->Abort();
  UGloamAIBehavior* Involved = BuildInvolvement();
  ASSERT_TRUE(Cast<UGloamAIBehaviorInvestigateFromSO>(Involved)) << "suspicious and in bed";
  // The involvement step has no disturbance to pass on, so the behaviour runs without knowledge
  // and later looks straight ahead.
  EXPECT_EQ(Cast<UGloamAIBehaviorInvestigateFromSO>(Involved)->mKnowledge, nullptr);
  Involved->Abort();

  SetAwareness(3);
  Involved = BuildInvolvement();
  EXPECT_TRUE(Cast<UGloamAIBehaviorInvolved>(Involved)) << "above level 2 the involvement is the usual one";
  if (Involved) Involved->Abort();

  // A bed that cannot play it, and a sleeper whose request is ending, get the full investigation.
  Bed->bCanInvestigate = FALSE;
  // Built by hand here: BuildInvestigation casts to the smart object's behaviour and would turn
  // the full investigation into null.
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderInvestigate>(Pawn);
  Builder->SetController(Controller);
  auto* Step = ConstructObject<UGGA_Investigate>(Pawn);
  Step->mDisturbanceKnowledge = Knowledge;
  UGloamAIBehavior* Full = Builder->Build(Step);
  EXPECT_TRUE(Cast<UGloamAIBehaviorInvestigateDisturbance>(Full));
  if (Full) Full->Abort();
  Bed->bCanInvestigate = TRUE;
  // Bit 0 marks the interaction as ending. The bed accepts again by now, so this bit alone is what
  // sends the builder to the full investigation.
  Pawn->mCurrentInteractionFlags |= 0x1;
  Full = Builder->Build(Step);
  EXPECT_TRUE(Cast<UGloamAIBehaviorInvestigateDisturbance>(Full));
  if (Full) Full->Abort();
}

TEST_F(GloamInvestigateFromSOTest, TheSleeperLooksAtTheKnowledgeOrAheadAndWaitsForTheSubAction) {
  UGloamAIBehaviorInvestigateFromSO* Behavior = RunInvestigation();
  ASSERT_TRUE(Behavior);
  EXPECT_EQ(Bed->Requests, 1);
  EXPECT_EQ(Bed->ActionId, FName(TEXT("Investigate")));
  EXPECT_EQ(Bed->Interactant, Pawn);
  EXPECT_EQ(Pawn->mInterestPoint, Marker->Location);
  // The bed answered with status 0, so the interaction counts as started and a listener waits with
  // the pawn for its end.
  EXPECT_EQ(Behavior->mbInteractionStarted, 1);
  ASSERT_TRUE(Behavior->mSubActionListener);
  EXPECT_TRUE(Pawn->mTrackedObjects.ContainsItem(Behavior->mSubActionListener));

  for (INT i = 0; i < 5; ++i) Manager->Update(Frame);
  EXPECT_FALSE(Behavior->IsSucceeded()) << "waits for the bed";
  // The argument matters: TRUE leaves the behaviour waiting with its listener in place, while
  // FALSE below removes the listener and lets the next update succeed.
  Pawn->NotifySOSubActionDone(TRUE);
  Manager->Update(Frame);
  EXPECT_FALSE(Behavior->IsSucceeded()) << "only result 1 ends the wait";
  Pawn->NotifySOSubActionDone(FALSE);
  EXPECT_FALSE(Pawn->mTrackedObjects.ContainsItem(Behavior->mSubActionListener));
  // Stepped directly rather than through the manager, so that the success is read before the
  // manager acts on it.
  Behavior->Update(Frame);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_TRUE(Pawn->GetBoolKnowledge(FName(TEXT("AreaCleared"))));
  EXPECT_TRUE(Pawn->mAIFlags & AGloamPawn_NPC::NPCAI_ReactionInSmartObject) << "he stays in bed";
}

TEST_F(GloamInvestigateFromSOTest, WithoutKnowledgeItLooksAheadAndARefusingBedLeavesItWaiting) {
  // Level 2 is needed for the involvement builder to choose the smart object; above it the usual
  // involvement would come back.
  SetAwareness(2);
  // A quarter turn to face +Y, so the expected point ahead keeps the pawn's X and adds 200 to its
  // Y.
  Pawn->SetRotation(FRotator(0, 16384, 0));
  // Set before the start, because the bed is asked during the first update and its refusal means
  // no listener is made.
  Bed->Status = 4;
  auto* Behavior = Cast<UGloamAIBehaviorInvestigateFromSO>(BuildInvolvement());
  ASSERT_TRUE(Behavior);
  Manager->StartBehavior(Behavior);
  Manager->Update(Frame);
  EXPECT_NEAR(Pawn->mInterestPoint.X, Pawn->Location.X, 0.01f);
  EXPECT_NEAR(Pawn->mInterestPoint.Y, Pawn->Location.Y + 200.f, 0.01f) << "200 units along his facing";
  EXPECT_EQ(Behavior->mbInteractionStarted, 0);
  EXPECT_FALSE(Behavior->mSubActionListener);
  Pawn->mAIFlags |= 1u << 21;
  for (INT i = 0; i < 5; ++i) Manager->Update(Frame);
  EXPECT_FALSE(Behavior->IsSucceeded()) << "never by itself";
  // Ended from outside, it goes at once instead of waiting for an answer that never comes.
  Behavior->Complete(0);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_FALSE(Pawn->GetBoolKnowledge(FName(TEXT("AreaCleared"))));
}

TEST_F(GloamInvestigateFromSOTest, AnInvestigationEndedBeforeTheBedAnsweredLeavesNoListenerWithTheNPC) {
  UGloamAIBehaviorInvestigateFromSO* Behavior = RunInvestigation();
  ASSERT_TRUE(Behavior && Behavior->mSubActionListener);
  // Saved because the behaviour may drop its own pointer when it ends, and the lists have to be
  // searched for this very object.
  UGloamPawn_NPCSOSubActionListener* Listener = Behavior->mSubActionListener;
  Behavior->Complete(0);
  Manager->Update(Frame);
  // The manager must have moved on first; only then does the check show what the finished
  // behaviour left behind.
  ASSERT_NE(Manager->mRootBehavior, Behavior);
  // The pooled object runs again later: a late answer of this bed must not reach that run.
  EXPECT_FALSE(Pawn->mSOSubActionListeners.ContainsItem(Listener));
  EXPECT_FALSE(Pawn->mTrackedObjects.ContainsItem(Listener));
}

TEST(GloamInvestigateFromSOAngleTest, TheSignedAngleIsZeroAheadNearPiBehindAndNegativeOnTheNegativeSide) {
  FTestLevelBuilder Level{TEXT("InvestigateAngleMap")};
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  // A plain target point is enough: the angle needs only an actor's location and facing, here the
  // default one along +X.
  auto* Pawn = Level.Spawn<ATargetPoint>(FVector(0, 0, 100));
  ASSERT_TRUE(Pawn);
  struct FCase {
    FVector Point;
    // Height is ignored, so the point 300 units higher is still 0. The 1 in (-300, 1) keeps the
    // point behind on the positive side of the seam, about 0.003 short of PI. The actor's own
    // place gives 0.
    FLOAT Expected;
  } const Cases[] = {
      {FVector(300, 0, 100), 0.f},
      {FVector(300, 0, 400), 0.f},
      {FVector(-300, 1, 100), (FLOAT)PI},
      {FVector(0, 300, 100), (FLOAT)PI / 2.f},
      {FVector(0, -300, 100), -(FLOAT)PI / 2.f},
      {FVector(0, 0, 100), 0.f},
  };
  for (const FCase& Case : Cases) {
    EXPECT_NEAR(SignedAngleTo(Pawn, Case.Point), Case.Expected, 0.01f)
        << Case.Point.X << " " << Case.Point.Y;
  }
}

// The approach stops walking once the path left is within the 800-unit range (the disturbance gives
// it squared: a path under 640,000 units is not near).
TEST(GloamInvestigationRangeTest, TheRemainingPathIsComparedWithTheRangeNotItsSquare) {
  // 800 itself still counts as near. 639999 lies just below 800 squared and would pass if the
  // length were compared with the square; 3.4e38 is close to the largest float, so squaring it
  // would overflow.
  struct FCase {
    FLOAT Length;
    UBOOL bNear;
  } const Cases[] = {
      {0.f, TRUE}, {799.f, TRUE}, {800.f, TRUE}, {801.f, FALSE}, {639999.f, FALSE}, {3.4e38f, FALSE},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(IsPathWithinInvestigationRange(Case.Length), Case.bNear) << Case.Length;
  }
}
