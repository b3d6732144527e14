// The area-clearing behaviour: where its choice leads, which waypoints it holds beside the one it
// searches and gives back, how the chance of breaking off to the alert grows and resets, and how
// its knowledge ends it.
#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "Behaviors/GloamAIBehaviorInvolvedAlert.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "InvestigationTestSupport.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnWorld.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <iterator>

namespace {

constexpr FLOAT Frame = 0.1f;
constexpr INT RoomId = 0x00020304;

class GloamAIBehaviorClearAreaTest : public testing::Test {
protected:
  void SetUp() override {
    GConfig = &Config;
    // The switches are read from the "AI" file, here only the test's own cache.
    FConfigFileKind& Kind = appAddConfigFileKind(TEXT("AI"));
    appStrncpy(SavedGenerated, Kind.GeneratedIni, MAX_INI_FILENAME);
    // The cache writes what it was told on its way out: into a file of the test's own.
    IniPath = (std::filesystem::temp_directory_path() / ("ClearAreaTestAI-" + std::to_string(getpid()) + ".ini")).string();
    appStrncpy(Kind.GeneratedIni, IniPath.c_str(), MAX_INI_FILENAME);
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    ASSERT_TRUE(Game->AIManager && Game->AIManager->Stage);
    Pawn = SpawnNPC(FVector(0, 0, 100));
    ASSERT_TRUE(Pawn);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    Manager = Controller->mBehaviorManager;
    Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    ASSERT_TRUE(Room);
    Room->mRoomId = RoomId;
    Room->mActors.AddItem(Pawn);
    GetSpatializationRegistry().Rebuild(GWorld);
    // The search starts from here; the others lie along a line beside it.
    Start = AddWaypoint(FVector(0, 0, 100), 1);
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    GConfig = SavedConfig;
    appStrncpy(appAddConfigFileKind(TEXT("AI")).GeneratedIni, SavedGenerated, MAX_INI_FILENAME);
  }
  static void TearDownTestSuite() {
    std::error_code Ignored;
    std::filesystem::remove(std::filesystem::temp_directory_path() / ("ClearAreaTestAI-" + std::to_string(getpid()) + ".ini"),
                            Ignored);
  }

  AGloamPawn_NPC* SpawnNPC(const FVector& _At) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                     AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    auto* AI = Cast<AGloamAIController>(NPC->Controller);
    AI->mBehaviorManager = ConstructObject<UGloamAIBehaviorManager>(NPC);
    AI->mBehaviorManager->Init(AI);
    NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    NPC->mContainerManager->mCurrentContainer = NPC->mContainerManager->mRequestedContainer = 4;
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    for (const TCHAR* Key : {TEXT("AreaCleared"), TEXT("MustEndInvestigation")})
      NPC->mKnowledgeHolder->AddKnowledge(FName(Key), ConstructObject<UGAIK_Bool>(NPC));
    NPC->mKnowledgeHolder->AddKnowledge(FName(TEXT("AlertDisturbance")), ConstructObject<UGAIK_Disturbance>(NPC));
    return NPC;
  }
  // A waypoint worth clearing, linked both ways with the start, that companions may be taken from.
  AWaypointInvestigation* AddWaypoint(const FVector& _At, BYTE _Kind, UBOOL _bEnabled = TRUE) {
    auto* Waypoint = Level.Spawn<AWaypointInvestigation>(_At);
    Waypoint->mRoomID = RoomId;
    Waypoint->mInterest = 0.5f;
    Waypoint->mInvestigationKind = _Kind;
    auto* Attribute = ConstructObject<UWaypointAttribute_Investigation>(Waypoint);
    Attribute->mbEnabled = _bEnabled;
    Waypoint->mAttributes.AddItem(Attribute);
    if (Start) Link(Start, Waypoint);
    return Waypoint;
  }
  // A link is walked both ways: the next waypoint's previous one leads back.
  static void Link(AWaypointInvestigation* _From, AWaypointInvestigation* _To) {
    _From->mNextWaypoints.AddItem(_To);
    _To->mPreviousWaypoints.AddItem(_From);
  }
  void SetKnowledge(const TCHAR* _Key, UBOOL _bValue) { Pawn->SetBoolKnowledge(FName(_Key), _bValue); }
  static void SetForced(UBOOL _bOn) {
    GConfig->SetBool(TEXT("AI.Behaviors"), TEXT("Force InvolvedAlert"), _bOn,
                     *UObject::GetConfigFilename(UGloamAISettings::StaticClass()));
  }
  // Built as the planner's clear-area step builds it.
  UGloamAIBehaviorClearAreaNew* Run() {
    auto* Builder = ConstructObject<UGloamAIBehaviorBuilderClearArea>(Controller);
    Builder->SetController(Controller);
    auto* Behavior = Cast<UGloamAIBehaviorClearAreaNew>(Builder->Build(ConstructObject<UGGA_ClearArea>(Controller)));
    if (!Behavior) return nullptr;
    Behavior->mLastSearchedWaypoint = Start;
    Manager->StartBehavior(Behavior);
    Tick(2);
    return Behavior;
  }
  void Tick(INT _Frames) {
    for (INT i = 0; i < _Frames; ++i) Manager->Update(Frame);
  }
  // Ends the running search as if the NPC had searched its waypoint.
  void FinishSearch(UGloamAIBehaviorClearAreaNew* _Behavior) {
    ASSERT_TRUE(_Behavior->mSearchBehavior);
    _Behavior->mSearchBehavior->Complete(0);
    Tick(4);
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  TCHAR SavedGenerated[MAX_INI_FILENAME] = {};
  std::string IniPath;
  FTestLevelBuilder Level{TEXT("ClearAreaMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  AGloamKynapseRoom* Room = nullptr;
  AWaypointInvestigation* Start = nullptr;
};

TEST_F(GloamAIBehaviorClearAreaTest, TheChoiceSearchesAWaypointOrElseJoinsTheAlert) {
  AWaypointInvestigation* Next = AddWaypoint(FVector(200, 0, 100), 1);
  struct FCase {
    const char* What;
    UBOOL bForced;
    UBOOL bWaypoint;
    INT State;
  } Cases[] = {
      {"a waypoint to search", FALSE, TRUE, UGloamAIBehaviorClearAreaNew::CLEARAREA_Search},
      {"forced into the alert", TRUE, TRUE, UGloamAIBehaviorClearAreaNew::CLEARAREA_Involved},
      {"nothing left to search", FALSE, FALSE, UGloamAIBehaviorClearAreaNew::CLEARAREA_Involved},
  };
  for (const FCase& Case : Cases) {
    SetForced(Case.bForced);
    Next->mInterest = Case.bWaypoint ? 0.5f : 0.f;
    UGloamAIBehaviorClearAreaNew* Behavior = Run();
    ASSERT_TRUE(Behavior) << Case.What;
    EXPECT_EQ(Behavior->GetState(), Case.State) << Case.What;
    if (Case.State == UGloamAIBehaviorClearAreaNew::CLEARAREA_Search) {
      EXPECT_EQ(Behavior->mCurrentWaypoint, Next) << Case.What;
      EXPECT_EQ(Next->mReservingNPC, Pawn) << Case.What;
      ASSERT_TRUE(Behavior->mSearchBehavior) << Case.What;
      EXPECT_EQ(Behavior->mSearchBehavior->mWaypoint, Next) << Case.What;
      EXPECT_EQ(Pawn->mAlertActivity, 6) << Case.What;
    } else {
      EXPECT_TRUE(Behavior->mInvolvedAlertBehavior) << Case.What;
      EXPECT_EQ(Pawn->mAlertActivity, 1) << Case.What;
    }
    Manager->DestroyAllBehaviors();
    EXPECT_EQ(Next->mReservingNPC, nullptr) << Case.What << ": given back on abort";
  }
  SetForced(FALSE);
}

TEST_F(GloamAIBehaviorClearAreaTest, ItHoldsAtMostThreeFittingCompanionsAndAnAbortGivesBackOnlyItsOwn) {
  AWaypointInvestigation* Current = AddWaypoint(FVector(200, 0, 100), 1);
  // Fitting companions: linked within 600 units, enabled, of the same kind, free.
  AWaypointInvestigation* Fitting[] = {AddWaypoint(FVector(300, 100, 100), 1), AddWaypoint(FVector(300, -100, 100), 1),
                                       AddWaypoint(FVector(100, 100, 100), 1), AddWaypoint(FVector(100, -100, 100), 1)};
  AWaypointInvestigation* Disabled = AddWaypoint(FVector(0, 200, 100), 1, FALSE);
  AWaypointInvestigation* OtherKind = AddWaypoint(FVector(0, -200, 100), 2);
  AWaypointInvestigation* Blocked = AddWaypoint(FVector(-200, 0, 100), 1);
  FInvestigationTestDoor Door(Level, FVector(-250, 0, 100));
  Door.Lock(Blocked);
  AWaypointInvestigation* Taken = AddWaypoint(FVector(-100, 0, 100), 1);
  AGloamPawn_NPC* Other = SpawnNPC(FVector(1500, 0, 100));
  ASSERT_TRUE(Other);
  Taken->Reserve(Other);
  for (AWaypointInvestigation* Fit : Fitting) Link(Current, Fit);
  // Only Current is interesting to the activity map's choice; the start is worth nothing to clear.
  Start->mInterest = 0.f;
  for (AWaypointInvestigation* Dull : {Fitting[0], Fitting[1], Fitting[2], Fitting[3], Disabled, OtherKind, Blocked, Taken})
    Dull->mInterest = 0.f;
  for (AWaypointInvestigation* Fit : Fitting) Fit->SetBoost(TRUE);

  UGloamAIBehaviorClearAreaNew* Behavior = Run();
  ASSERT_TRUE(Behavior);
  ASSERT_EQ(Behavior->mCurrentWaypoint, Current);
  EXPECT_EQ(Behavior->mReservedWaypoints.Num(), 3);
  for (AWaypointInvestigation* Reserved : Behavior->mReservedWaypoints) {
    EXPECT_NE(std::find(std::begin(Fitting), std::end(Fitting), Reserved), std::end(Fitting)) << "only fitting ones";
    EXPECT_EQ(Reserved->mReservingNPC, Pawn);
  }
  for (AWaypointInvestigation* Left : {Disabled, OtherKind, Blocked}) EXPECT_EQ(Left->mReservingNPC, nullptr);

  Behavior->Abort();
  for (AWaypointInvestigation* Fit : Fitting) EXPECT_EQ(Fit->mReservingNPC, nullptr);
  EXPECT_EQ(Current->mReservingNPC, nullptr);
  EXPECT_EQ(Taken->mReservingNPC, Other) << "not its own to give back";
  EXPECT_EQ(Behavior->mReservedWaypoints.Num(), 0);
}

TEST_F(GloamAIBehaviorClearAreaTest, AReservedWaypointItCannotSearchNowIsSkippedForTheNextChoice) {
  AWaypointInvestigation* Next = AddWaypoint(FVector(200, 0, 100), 1);
  // Held for it, but this NPC has no way there (and another NPC searches it).
  AWaypointInvestigation* Held = AddWaypoint(FVector(-200, 0, 100), 1);
  Held->Reserve(Pawn);
  auto* Behavior = Cast<UGloamAIBehaviorClearAreaNew>(ConstructPooledObject(Pawn, UGloamAIBehaviorClearAreaNew::StaticClass()));
  Behavior->Init(Controller);
  Behavior->mReservedWaypoints.AddItem(Held);
  Behavior->mLastSearchedWaypoint = Start;
  Manager->StartBehavior(Behavior);
  Tick(2);
  EXPECT_EQ(Behavior->mCurrentWaypoint, Next);
  EXPECT_GE(Held->mCoolDownStart, 0.f) << "the refusal starts a cool-down period";
}

TEST_F(GloamAIBehaviorClearAreaTest, TheChanceToJoinTheAlertGrowsAfterTwoSearchesAndResetsWhenItJoins) {
  for (INT i = 1; i <= 6; ++i) AddWaypoint(FVector(150.f * i, 300, 100), 1);
  UGloamAIBehaviorClearAreaNew* Behavior = Run();
  ASSERT_TRUE(Behavior);
  const FLOAT Expected[] = {0.f, 0.f, 0.25f};
  for (INT i = 0; i < 3; ++i) {
    ASSERT_EQ(Behavior->GetState(), UGloamAIBehaviorClearAreaNew::CLEARAREA_Search) << "search " << i + 1;
    // The chance is taken after the search ends, before the next choice draws against it.
    Behavior->mSearchBehavior->Complete(0);
    for (INT Step = 0; Step < 6 && Behavior->mClearedCount == i; ++Step) Tick(1);
    EXPECT_EQ(Behavior->mClearedCount, i + 1);
    Tick(1);
    EXPECT_FLOAT_EQ(Behavior->mInvolvedAlertChance, Behavior->GetState() == UGloamAIBehaviorClearAreaNew::CLEARAREA_Involved ? 0.f : Expected[i])
        << "after search " << i + 1;
    if (Behavior->GetState() != UGloamAIBehaviorClearAreaNew::CLEARAREA_Search) break;
  }
  // Unless a draw has taken it there already, a sure one: it joins the alert, the chance starts
  // again, and after the alert so does the count.
  if (Behavior->GetState() != UGloamAIBehaviorClearAreaNew::CLEARAREA_Involved) {
    Behavior->mInvolvedAlertChance = 2.f;
    if (Behavior->mSearchBehavior) FinishSearch(Behavior);
    Tick(2);
  }
  ASSERT_EQ(Behavior->GetState(), UGloamAIBehaviorClearAreaNew::CLEARAREA_Involved);
  EXPECT_EQ(Behavior->mInvolvedAlertChance, 0.f);
  ASSERT_TRUE(Behavior->mInvolvedAlertBehavior);
  Behavior->mInvolvedAlertBehavior->Complete(0);
  for (INT Step = 0; Step < 6 && Behavior->mInvolvedAlertBehavior; ++Step) Tick(1);
  Tick(1);
  EXPECT_EQ(Behavior->mClearedCount, 0);
}

// Which knowledge ends it from where: told to end, it finishes itself (a search first runs to its
// end) and counts the area cleared; the area cleared by others completes it.
TEST_F(GloamAIBehaviorClearAreaTest, MustEndInvestigationFinishesItAndAreaClearedCompletesIt) {
  AddWaypoint(FVector(200, 0, 100), 1);
  struct FCase {
    const char* What;
    UBOOL bForced;
    const TCHAR* Key;
    bool bFinishedItself;
  } Cases[] = {
      {"searching, told to end", FALSE, TEXT("MustEndInvestigation"), true},
      {"in the alert, told to end", TRUE, TEXT("MustEndInvestigation"), true},
      {"searching, the area cleared", FALSE, TEXT("AreaCleared"), false},
      {"in the alert, the area cleared", TRUE, TEXT("AreaCleared"), false},
  };
  for (const FCase& Case : Cases) {
    SetKnowledge(TEXT("AreaCleared"), FALSE);
    SetKnowledge(TEXT("MustEndInvestigation"), FALSE);
    SetForced(Case.bForced);
    UGloamAIBehaviorClearAreaNew* Behavior = Run();
    ASSERT_TRUE(Behavior) << Case.What;
    ASSERT_EQ(Behavior->GetState(), Case.bForced ? UGloamAIBehaviorClearAreaNew::CLEARAREA_Involved
                                                 : UGloamAIBehaviorClearAreaNew::CLEARAREA_Search)
        << Case.What;
    SetKnowledge(Case.Key, TRUE);
    Tick(2);
    if (Case.bFinishedItself && Behavior->mSearchBehavior) {
      EXPECT_FALSE(Behavior->IsSucceeded()) << Case.What << ": the search runs to its end first";
      Behavior->mSearchBehavior->Complete(0);
    }
    for (INT Step = 0; Step < 12 && !Behavior->IsSucceeded(); ++Step) Tick(1);
    EXPECT_TRUE(Behavior->IsSucceeded()) << Case.What;
    EXPECT_EQ(Pawn->mAlertActivity == 8, Case.bFinishedItself) << Case.What;
    if (Case.bFinishedItself) {
      EXPECT_TRUE(Pawn->GetBoolKnowledge(FName(TEXT("AreaCleared")))) << Case.What << ": the planner's step asked for it";
    }
    Manager->DestroyAllBehaviors();
  }
  SetForced(FALSE);
}

TEST_F(GloamAIBehaviorClearAreaTest, AnInterruptForgetsWhereItSearchedAndTheChance) {
  UGloamAIBehaviorClearAreaNew* Behavior = Run();
  ASSERT_TRUE(Behavior);
  Behavior->mInvolvedAlertChance = 0.5f;
  Behavior->HandleInterrupt();
  EXPECT_EQ(Behavior->mLastSearchedWaypoint, nullptr);
  EXPECT_EQ(Behavior->mInvolvedAlertChance, 0.f);
}

// The involved alert it breaks off to: forced, it never ends by itself; else it ends once its
// decision time is over (the manager's reset, every frame here, ends it) and a waypoint is worth
// clearing.
TEST_F(GloamAIBehaviorClearAreaTest, TheInvolvedAlertEndsAfterItsDecisionTimeUnlessForced) {
  AddWaypoint(FVector(200, 0, 100), 1);
  Pawn->mCurrentWaypoint = Start;
  for (const UBOOL bForced : {FALSE, TRUE}) {
    SetForced(bForced);
    auto* Involved = Cast<UGloamAIBehaviorInvolvedAlert>(ConstructPooledObject(Pawn, UGloamAIBehaviorInvolvedAlert::StaticClass()));
    Involved->Init(Controller);
    Involved->mDecisionDuration = 2.f;
    Manager->StartBehavior(Involved);
    for (INT Step = 0; Step < 100 && !Involved->IsSucceeded(); ++Step) {
      Involved->HandleInterrupt();
      Tick(1);
    }
    EXPECT_EQ(static_cast<bool>(Involved->IsSucceeded()), !bForced) << "forced " << bForced;
    Manager->DestroyAllBehaviors();
  }
  SetForced(FALSE);
}

}  // namespace
