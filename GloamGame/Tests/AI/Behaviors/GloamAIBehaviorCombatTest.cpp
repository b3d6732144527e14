// The combat behaviour and the clearing of the hero's last position under a real behaviour
// manager: the clearing-token pool shared by several NPCs (and the boss, who holds a token only
// when he got one), the stimuli that abandon a clearing, the fight states swapping their
// sub-behaviour when the mode changes, the ranged keep rule, the clearing states' keep conditions
// and what a clearing finished on its own or from outside leaves behind.
#include "Behaviors/GloamAIBehaviorClearLTP.h"
#include "Behaviors/GloamAIBehaviorCombat.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamASGPManager.h"
#include "GloamPlayerController.h"
#include "GloamAIPuppetController.h"
#include "GloamAISTAGE.h"
#include "GloamAITypedKnowledge.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamAISchmittTrigger.h"
#include "GloamBarkParams.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnTargetPoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

// A fight sub-behaviour that runs until it is asked to complete.
class UTestFightBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UTestFightBehavior, UGloamAIBehavior, 0, GloamAIBehaviorCombatTest)

public:
  INT mCompletions = 0;
  // Counts the requests to end before passing them on to the base class, so the normal completion
  // still takes place. The tests read the count to tell a fight that was kept (0) from one that
  // was asked to stop (1).
  void Complete(INT _Result) override {
    ++mCompletions;
    UGloamAIBehavior::Complete(_Result);
  }
};
IMPLEMENT_CLASS(UTestFightBehavior) {}

// The melee and ranged fights are separate classes with no behaviour of their own, so that a cast
// shows which of the two the combat has started.
class UTestMeleeFight : public UTestFightBehavior {
  DECLARE_CLASS(UTestMeleeFight, UTestFightBehavior, 0, GloamAIBehaviorCombatTest)
};
IMPLEMENT_CLASS(UTestMeleeFight) {}

class UTestRangedFight : public UTestFightBehavior {
  DECLARE_CLASS(UTestRangedFight, UTestFightBehavior, 0, GloamAIBehaviorCombatTest)
};
IMPLEMENT_CLASS(UTestRangedFight) {}

// The combat behaviour with fights of its own for the melee and ranged states.
class UTestCombat : public UGloamAIBehaviorCombat {
  DECLARE_CLASS(UTestCombat, UGloamAIBehaviorCombat, 0, GloamAIBehaviorCombatTest)

public:
  // The combat asks these two functions which class to build for a fight. Answering with the test
  // fights keeps real attacks out of the tests, so a change of state comes from the combat's own
  // rules.
  UClass* GetMeleeFightClass() const override { return UTestMeleeFight::StaticClass(); }
  UClass* GetRangedFightClass() const override { return UTestRangedFight::StaticClass(); }
};
IMPLEMENT_CLASS(UTestCombat) {}

namespace {

// The room, the NPC's chase disturbance and the NPC itself share this id, so an NPC starts in the
// very room it was disturbed in.
constexpr INT ChaseRoomId = 0x01020001;
constexpr BYTE FreakNPCKind = 7;
// Seconds per update. Waiting times in the tests follow from it: 50 frames are 5 seconds.
constexpr FLOAT CombatFrame = 0.1f;

// Gives the tests a level with a game info, its AI manager, one room and a marker for the hero's
// last known place. NPCs are made on demand by MakeNPC, behaviours are started by Run and moved on
// by Tick, and LoseHero sets what the AI manager believes about the hero. The NPCs of a test share
// one AI manager and therefore one token pool.
class GloamAIBehaviorCombatTest : public testing::Test {
protected:
  void SetUp() override {
    // The test classes have to be known to the object system before a behaviour of theirs can be
    // taken from the pool.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorCombatTest"), [](FNativePackageContents& P) {
      P.Class<UTestFightBehavior>();
      P.Class<UTestMeleeFight>();
      P.Class<UTestRangedFight>();
      P.Class<UTestCombat>();
    });
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    AI = Game->AIManager;
    ASSERT_TRUE(AI && AI->Stage && AI->Stage->mActivityMap);
    // TokenMax is the size of a full pool and TokenCount is what is left in it. A clearing that
    // takes a token lowers the count and gives it back when it ends, so 2 means that nobody is
    // walking up.
    AI->TokenMax = 2;
    AI->TokenCount = 2;
    auto* Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    ASSERT_TRUE(Room);
    Room->mRoomId = ChaseRoomId;
    ChaseRoom = Room;
    // Rebuilt from the world after the room has been spawned and given its id, so that the room is
    // in it under that id.
    GetSpatializationRegistry().Rebuild(GWorld);
    Place = Level.Spawn<ATargetPoint>(FVector(800, 0, 100));
  }
  // SavedGame was read when the fixture was constructed, before SetUp replaced the global, so
  // later tests find the value that was there before.
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // Makes an NPC ready to fight: a puppet controller with its own behaviour manager, a knowledge
  // holder, and a chase disturbance marked at Place. Tests change the kind, style or flags of the
  // returned NPC before they start a behaviour on it.
  AGloamPawn_NPC* MakeNPC(const FVector& _Where, UClass* _Class = AGloamPawn_NPC::StaticClass()) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(_Where, 30.f, 80.f, NAME_None, _Class,
                                                     AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    auto* NPCController = Cast<AGloamAIController>(NPC->Controller);
    auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(NPCController);
    NPCController->mBehaviorManager = Behaviors;
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    if (!NPC->mContainerManager) NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    // The current and the requested container are the same, so the NPC is not in the middle of a
    // change between two.
    NPC->mContainerManager->mCurrentContainer = 5;
    NPC->mContainerManager->mRequestedContainer = 5;
    auto* Chase = ConstructObject<UGAIK_Disturbance>(NPC);
    NPC->mKnowledgeHolder->AddKnowledge(FName(NAME_ChaseDisturbance), Chase);
    Chase->mRoomID = ChaseRoomId;
    Chase->SetMarker(Place);
    NPC->mCurrentRoomId = ChaseRoomId;
    // In the hero's room: the mode follows the combat style.
    NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
    NPC->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Melee;
    return NPC;
  }
  static UGloamAIBehaviorManager* BehaviorsOf(AGloamPawn_NPC* _NPC) {
    return Cast<AGloamAIController>(_NPC->Controller)->mBehaviorManager;
  }
  // Takes a behaviour from the pool, binds it to the NPC's controller, makes it the running one
  // and updates it once. What a test checks right after this call is therefore the state after one
  // frame of 0.1 seconds, not the state before the first update.
  template <class T> static T* Run(AGloamPawn_NPC* _NPC, UClass* _Class = T::StaticClass()) {
    auto* Behavior = Cast<T>(ConstructPooledObject(_NPC, _Class));
    Behavior->Init(Cast<AGloamAIController>(_NPC->Controller));
    BehaviorsOf(_NPC)->StartBehavior(Behavior);
    BehaviorsOf(_NPC)->Update(CombatFrame);
    return Behavior;
  }
  // Updates the manager of this one NPC, while the other NPCs stand still. Tests with several NPCs
  // use this to decide who finishes first.
  static void Tick(AGloamPawn_NPC* _NPC, INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) BehaviorsOf(_NPC)->Update(CombatFrame);
  }
  // The hero lost: off the mesh (a pending hero marker) in a room of the class, or on it (in no
  // room the activity map knows).
  void LoseHero(UBOOL _bOffMesh, INT _RoomClass) {
    AI->mbHeroLost = TRUE;
    // The hero is spawned on the first call and used again by later calls in the same test, so a
    // loop over cases does not pile up heroes.
    if (!Hero) {
      Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(1500, 0, 100), 34.f, 86.f, NAME_None,
                                                   AGloamPawn_Hero::StaticClass()));
      AI->mHero = Hero;
    }
    Hero->mCurrentRoomId = _bOffMesh ? ChaseRoomId : 0x7777;
    AI->mPendingHeroMarker = _bOffMesh ? static_cast<AActor*>(Place) : nullptr;
    UGloamAIActivityRecognitionMap* Map = AI->Stage->mActivityMap;
    // Class 1 sets the first delimiter, class 2 the second, and class 0 neither. Both are written
    // on each call, so a class chosen by an earlier case does not linger.
    Map->mOOBDelimiter = _RoomClass == 1 ? static_cast<AActor*>(Place) : nullptr;
    Map->mOOTDelimiter = _RoomClass == 2 ? static_cast<AActor*>(Place) : nullptr;
  }
  // The event carries just a kind and a severity. Its other members keep their defaults, so a
  // reaction in these tests depends on those two values and on the state of the NPC and the hero.
  UGloamAIEventStimulus* Stimulus(AGloamPawn_NPC* _NPC, BYTE _Kind, BYTE _Severity) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(_NPC);
    Event->mType = _Kind;
    Event->mSeverity = _Severity;
    return Event;
  }

  // Initialised with the fixture object, which happens before SetUp runs. Reading the global any
  // later would save the test's own game info.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("CombatBehaviorMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* AI = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  ATargetPoint* Place = nullptr;
  AGloamKynapseRoom* ChaseRoom = nullptr;
};

// == Clearing ==========================================================================================

TEST_F(GloamAIBehaviorCombatTest, TheTokenPoolLetsTwoNPCsWalkUpAndHoldsTheThirdBackUntilItIsFull) {
  AGloamPawn_NPC* NPCs[3] = {MakeNPC(FVector(0, 0, 100)), MakeNPC(FVector(0, 200, 100)), MakeNPC(FVector(0, 400, 100))};
  UGloamAIBehaviorClearLTP* Clearings[3];
  // The order of starting decides who gets what. The first finds the full pool, takes a token (2
  // to 1) and becomes the leader, the second takes the last one (1 to 0) without leading, and the
  // third finds the pool empty and can only look.
  for (INT i = 0; i < 3; ++i) Clearings[i] = Run<UGloamAIBehaviorClearLTP>(NPCs[i]);

  EXPECT_EQ(Clearings[0]->mTokenFlags, UGloamAIBehaviorClearLTP::CLEARTOKEN_Held | UGloamAIBehaviorClearLTP::CLEARTOKEN_Leader);
  EXPECT_EQ(Clearings[1]->mTokenFlags, UGloamAIBehaviorClearLTP::CLEARTOKEN_Held);
  EXPECT_EQ(Clearings[2]->mTokenFlags, 0u);
  EXPECT_EQ(AI->TokenCount, 0);
  EXPECT_EQ(Clearings[2]->GetState(), UGloamAIBehaviorClearLTP::CLEARLTP_Look);

  // The third stays back while one token is out.
  Tick(NPCs[0], 5);
  // The first NPC has finished within its five frames and returned its token, so the count goes
  // from 0 to 1. One free token is not enough for the third, which waits for the full count of 2.
  EXPECT_EQ(AI->TokenCount, 1);
  Tick(NPCs[2], 5);
  EXPECT_FALSE(Clearings[2]->IsSucceeded());
  EXPECT_EQ(Clearings[2]->GetState(), UGloamAIBehaviorClearLTP::CLEARLTP_Look);

  // The second NPC gives back the last token that was out, which fills the pool and releases the
  // third.
  Tick(NPCs[1], 5);
  EXPECT_EQ(AI->TokenCount, 2);
  Tick(NPCs[2], 3);
  EXPECT_EQ(BehaviorsOf(NPCs[2])->mRootBehavior, nullptr) << "finished and ended";
  // The count stays at 2 because the third NPC never held a token and so has none to return.
  EXPECT_EQ(AI->TokenCount, 2);
}

TEST_F(GloamAIBehaviorCombatTest, TheBossHoldsATokenOnlyWhenThePoolHadOne) {
  // Count is what the pool holds when the boss starts. With 2 he takes one, leaving 1, and with 0
  // he still leads but holds nothing, and the count stays at 0.
  struct Case {
    INT Count;
    DWORD Flags;
    INT CountWhileRunning;
  };
  const Case Cases[] = {
      {2, UGloamAIBehaviorClearLTP::CLEARTOKEN_Held | UGloamAIBehaviorClearLTP::CLEARTOKEN_Leader, 1},
      // Giving back a token never taken would let one NPC too many walk up.
      {0, UGloamAIBehaviorClearLTP::CLEARTOKEN_Leader, 0},
  };
  for (const Case& C : Cases) {
    AI->TokenCount = C.Count;
    AGloamPawn_NPC* Boss = MakeNPC(FVector(0, 0, 100));
    // Set before the clearing starts, since the token flags are checked after its first update.
    Boss->mNPCKind = AGloamPawn_NPC::NPCKIND_Boss;
    auto* Clearing = Run<UGloamAIBehaviorClearLTP>(Boss);
    EXPECT_EQ(Clearing->mTokenFlags, C.Flags) << C.Count;
    EXPECT_EQ(AI->TokenCount, C.CountWhileRunning) << C.Count;
    BehaviorsOf(Boss)->DestroyAllBehaviors();
    // Ending the behaviour has to restore the starting count in both cases: 1 goes back to 2, and
    // 0 stays 0.
    EXPECT_EQ(AI->TokenCount, C.Count) << C.Count;
  }
}

TEST_F(GloamAIBehaviorCombatTest, TheBossFiresHisArrowAtHisTargetMovedJustPastThePlace) {
  auto* Boss = Cast<AGloamPawn_RVK>(MakeNPC(FVector(0, 0, 100), AGloamPawn_RVK::StaticClass()));
  ASSERT_TRUE(Boss);
  Boss->mNPCKind = AGloamPawn_NPC::NPCKIND_Boss;
  // The target starts 1000 units below the floor, far from where the arrow should go, so the
  // distance check further down can pass only if the clearing has moved it.
  Boss->mArrowTarget = Level.Spawn<ATargetPoint>(FVector(0, 0, -1000));
  ASSERT_TRUE(Boss->mArrowTarget);
  auto* Clearing = Run<UGloamAIBehaviorClearLTP>(Boss);
  ASSERT_EQ(Clearing->GetState(), UGloamAIBehaviorClearLTP::CLEARLTP_BossArrow);
  auto* Arrow = Cast<UGloamAIBehaviorRVKFireExplosiveArrow>(Clearing->mArrow);
  ASSERT_TRUE(Arrow);
  EXPECT_EQ(Arrow->mTarget, Boss->mArrowTarget);
  EXPECT_EQ(BehaviorsOf(Boss)->mLeafBehavior, Arrow);
  // The boss stands at x 0 and the place at x 800 on the same line and height, so "past the place"
  // is simply further along x, and the overshoot is added to that axis alone.
  const FVector Aim = Place->Location + FVector(UGloamAIBehaviorClearLTP::ArrowAimOvershoot, 0, 0);
  EXPECT_NEAR((Boss->mArrowTarget->Location - Aim).Size(), 0.f, 0.01f);
  // With no attack to shoot with the arrow is over at once; the boss then looks.
  Tick(Boss, 3);
  EXPECT_EQ(Clearing->mArrow, nullptr);
  EXPECT_EQ(Clearing->GetState(), UGloamAIBehaviorClearLTP::CLEARLTP_Look);
}

TEST_F(GloamAIBehaviorCombatTest, AThreatOfTheListedKindsAbandonsTheClearingAndGivesItsTokenBack) {
  struct Case {
    BYTE Kind;
    BYTE Severity;
    INT RoomClass;  // -1: the hero is not off the mesh
    UBOOL bAbandons;
  };
  // For kind 9 the severity decides: 3 abandons the clearing and 2 does not. For kind 29 the
  // hero's whereabouts decide: at severity 3 it is ignored while he is not off the mesh, yet at
  // severity 0 it abandons once he is off the mesh in a room of class 1. Kind 33 is ignored even
  // there.
  const Case Cases[] = {
      {9, 3, -1, TRUE},   {47, 3, -1, TRUE}, {9, 2, -1, FALSE}, {29, 3, -1, FALSE},
      {29, 0, 1, TRUE},   {33, 3, 1, FALSE},
  };
  for (const Case& C : Cases) {
    AI->TokenCount = 2;
    AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 0, 100));
    if (C.RoomClass >= 0) LoseHero(TRUE, C.RoomClass);
    auto* Clearing = Run<UGloamAIBehaviorClearLTP>(NPC);
    ASSERT_TRUE(Clearing->mTokenFlags & UGloamAIBehaviorClearLTP::CLEARTOKEN_Held) << (INT)C.Kind;
    // Marked as held by hand, so that the check below can tell whether abandoning the clearing
    // lets go of it.
    NPC->mEngagementHandle.mFlags = FGloamBehaviorHandle::HANDLE_Held;
    EXPECT_EQ(Clearing->HandleStimulusEvent(Stimulus(NPC, C.Kind, C.Severity)), 0) << "never claimed";
    EXPECT_EQ(Clearing->IsEnded(), C.bAbandons) << (INT)C.Kind;
    EXPECT_EQ((NPC->mNPCFlags & (1u << 13)) != 0, C.bAbandons) << (INT)C.Kind;
    EXPECT_EQ((NPC->mEngagementHandle.mFlags & FGloamBehaviorHandle::HANDLE_Held) == 0, C.bAbandons) << (INT)C.Kind;
    if (C.bAbandons) {
      // The stimulus ends the clearing at once, but the manager needs updates to drop it as its
      // root, and the token is checked after that.
      Tick(NPC, 3);
      EXPECT_EQ(BehaviorsOf(NPC)->mRootBehavior, nullptr);
      EXPECT_EQ(AI->TokenCount, 2) << (INT)C.Kind;
      EXPECT_FALSE(NPC->mCombatFlags & AGloamPawn_NPC::COMBATFLAG_ClearingFinished) << "abandoned, not finished";
    }
    BehaviorsOf(NPC)->DestroyAllBehaviors();
    // The hero's state lives in the shared AI manager and would carry over into the next case. The
    // other delimiter needs no reset, because the cases here use class 1 or none.
    AI->mbHeroLost = FALSE;
    AI->mPendingHeroMarker = nullptr;
    AI->Stage->mActivityMap->mOOBDelimiter = nullptr;
  }
}

TEST_F(GloamAIBehaviorCombatTest, AnNPCOfTheDisturbancesRoomWalksUpOnlyWhenThePlaceIsFarEnough) {
  auto* Spawner = Level.Spawn<AWaypointNPCSpawner>(FVector(0, -300, 100));
  ASSERT_TRUE(Spawner);
  // The spawner is listed among the actors of the chase room, and the NPCs below name it as
  // theirs. That makes them NPCs of the disturbance's room.
  ChaseRoom->mActors.AddItem(Spawner);
  struct Case {
    FLOAT Distance;
    UBOOL bLeader;
    UBOOL bWalks;
  };
  // The distance needed depends on the role. The leader walks at 150 units but not at 90, while an
  // NPC that does not lead stays at 150 and walks at 250.
  const Case Cases[] = {{150.f, TRUE, TRUE}, {90.f, TRUE, FALSE}, {150.f, FALSE, FALSE}, {250.f, FALSE, TRUE}};
  // The places share the AI manager's positioning round the first one, analysed there (the map has
  // no navigation data): the leader goes to the place itself, the others to a sector round it. Its
  // managers tick while the hero plays.
  ASSERT_TRUE(Level.SpawnPawn(FVector(-1500, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                              AGloamPlayerController::StaticClass()));
  const FVector First(Cases[0].Distance, 0, 100);
  UGloamASGPManager* Positioning = AI->GetGenericPositionManager(First, ChaseRoomId);
  // The analyser counts in hundredths of level units with y mirrored, so the first place (150, 0,
  // 100) becomes (1.5, 0, 1).
  Positioning->mAnalyzer->Rebuild({First.X * 0.01f, First.Y * -0.01f, First.Z * 0.01f});
  Positioning->mAnalyzer->MarkWalls(nullptr, 0, nullptr, 0, {First.X * 0.01f, First.Y * -0.01f, First.Z * 0.01f}, 45.f,
                                    {1.f, 0.f, 0.f}, 45.f);
  for (const Case& C : Cases) {
    // The leader takes the first token of a full pool.
    AI->TokenCount = C.bLeader ? 2 : 1;
    AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 0, 100));
    NPC->mSpawner = Spawner;
    // The disturbance's marker is this actor, so moving it sets how far the NPC at x 0 has to go.
    // It has to be moved before the clearing starts and chooses between walking and looking.
    Place->SetLocation(FVector(C.Distance, 0, 100));
    auto* Clearing = Run<UGloamAIBehaviorClearLTP>(NPC);
    EXPECT_EQ((Clearing->mTokenFlags & UGloamAIBehaviorClearLTP::CLEARTOKEN_Leader) != 0, C.bLeader) << C.Distance;
    EXPECT_EQ(Clearing->mWalk != nullptr, C.bWalks) << C.Distance << " " << C.bLeader;
    EXPECT_EQ(Clearing->GetState(), C.bWalks ? UGloamAIBehaviorClearLTP::CLEARLTP_Walk : UGloamAIBehaviorClearLTP::CLEARLTP_Look)
        << C.Distance << " " << C.bLeader;
    if (C.bWalks && C.bLeader) { EXPECT_EQ(Clearing->mDestination, Place->Location); }
    if (C.bWalks && !C.bLeader) {
      // Measured from the first place at x 150, although the marker of this case stands at x 250,
      // because the shared positioning keeps its first centre. The radius is in the analyser's
      // units, and the factor 100 turns it back into level units.
      EXPECT_NEAR(FDist2D(Clearing->mDestination, First), 100.f * Positioning->mAnalyzer->MiddleRadius, 1.f)
          << "on the second ring";
    }
    if (C.bWalks) {
      EXPECT_EQ(NPC->PositionKind, C.bLeader ? UGloamASGPManager::POSITION_ClientCenter : 2);
    }
    BehaviorsOf(NPC)->DestroyAllBehaviors();
    EXPECT_EQ(NPC->mPositionManager, nullptr) << "let go of its place";
  }
}

// == Combat ============================================================================================

TEST_F(GloamAIBehaviorCombatTest, AModeChangeFromMeleeToRangedEndsTheMeleeFightThenStartsTheRangedOneInOneFrame) {
  AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 0, 100));
  auto* Combat = Run<UTestCombat>(NPC);
  // The combat has had two updates by now, one in Run and one here, before its state is checked.
  Tick(NPC);
  ASSERT_EQ(Combat->GetState(), UGloamAIBehaviorCombat::COMBATSTATE_Melee);
  auto* Melee = Cast<UTestFightBehavior>(Combat->mMeleeFight);
  ASSERT_TRUE(Melee);
  EXPECT_EQ(NPC->mCombatMode, UGloamAIBehaviorCombat::COMBATMODE_Melee);
  EXPECT_TRUE(NPC->mCombatFlags & AGloamPawn_NPC::COMBATFLAG_InCombat);

  // The style is the only thing changed. The NPC is still in the hero's room, where the mode
  // follows the style.
  NPC->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Ranged;
  Tick(NPC);
  EXPECT_EQ(Melee->mCompletions, 1);
  EXPECT_EQ(Combat->mMeleeFight, nullptr) << "ended by the manager";
  // The first frame after the change is spent ending the old fight: it is asked once to complete
  // and the manager drops it, while the state is still melee.
  EXPECT_EQ(Combat->GetState(), UGloamAIBehaviorCombat::COMBATSTATE_Melee);

  // The second frame both enters the ranged state and starts its fight, so the new fight is
  // already the leaf behaviour when the frame is over.
  Tick(NPC);
  EXPECT_EQ(Combat->GetState(), UGloamAIBehaviorCombat::COMBATSTATE_Ranged);
  EXPECT_TRUE(Cast<UTestRangedFight>(Combat->mRangedFight));
  EXPECT_EQ(BehaviorsOf(NPC)->mLeafBehavior, Combat->mRangedFight);
}

TEST_F(GloamAIBehaviorCombatTest, TheRangedFightKeepsRunningForARangedStyleWhenTheModeTurnsToMelee) {
  // The mode ends up as melee in both cases, so the style alone decides whether the running ranged
  // fight is kept.
  struct Case {
    BYTE Style;
    UBOOL bKept;
  };
  for (const Case C : {Case{AGloamPawn_NPC::COMBATSTYLE_Ranged, TRUE}, Case{AGloamPawn_NPC::COMBATSTYLE_Melee, FALSE}}) {
    // A fresh NPC for each case, because the case changes its kind or its room flag.
    AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 0, 100));
    NPC->mCombatStyle = C.Style;
    // Out of the hero's room an NPC that is not a freak fights from range.
    NPC->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_InHeroRoom;
    auto* Combat = Run<UTestCombat>(NPC);
    Tick(NPC);
    ASSERT_EQ(Combat->GetState(), UGloamAIBehaviorCombat::COMBATSTATE_Ranged) << (INT)C.Style;
    auto* Ranged = Cast<UTestFightBehavior>(Combat->mRangedFight);
    ASSERT_TRUE(Ranged);

    // The mode turns to melee: a freak out of the hero's room, or a melee style back in it.
    if (C.Style == AGloamPawn_NPC::COMBATSTYLE_Ranged) NPC->mNPCKind = FreakNPCKind;
    else NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
    // Three frames leave room for a full swap, which takes one frame to end the old fight and
    // another to enter the new state. A fight still running after that has really been kept.
    Tick(NPC, 3);
    EXPECT_EQ(NPC->mCombatMode, UGloamAIBehaviorCombat::COMBATMODE_Melee) << (INT)C.Style;
    EXPECT_EQ(Ranged->mCompletions, C.bKept ? 0 : 1) << (INT)C.Style;
    EXPECT_EQ(Combat->GetState(), C.bKept ? UGloamAIBehaviorCombat::COMBATSTATE_Ranged : UGloamAIBehaviorCombat::COMBATSTATE_Melee)
        << (INT)C.Style;
  }
}

TEST_F(GloamAIBehaviorCombatTest, EveryClearingStateKeepsItsClearingWhileTheHeroStaysLostThatWay) {
  struct Case {
    UBOOL bOffMesh;
    INT RoomClass;
    INT State;
  };
  // On the mesh the combat clears in one state. Off the mesh the room class picks the state: 1 out
  // of bounds, 2 out of territory, and 0 the plain off-mesh one.
  const Case Cases[] = {
      {FALSE, 0, UGloamAIBehaviorCombat::COMBATSTATE_ClearOnMesh},
      {TRUE, 1, UGloamAIBehaviorCombat::COMBATSTATE_ClearOutOfBounds},
      {TRUE, 2, UGloamAIBehaviorCombat::COMBATSTATE_ClearOutOfTerritory},
      {TRUE, 0, UGloamAIBehaviorCombat::COMBATSTATE_ClearOffMesh},
  };
  for (const Case& C : Cases) {
    // Without a token the clearing waits for the pool, so it does not finish on its own.
    AI->TokenCount = 0;
    AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 0, 100));
    LoseHero(C.bOffMesh, C.RoomClass);
    auto* Combat = Run<UTestCombat>(NPC);
    Tick(NPC);
    ASSERT_EQ(Combat->GetState(), C.State) << C.State;
    // Remembered as a pointer so that the check after five more frames also notices a clearing
    // that was ended and replaced by another one in the same state.
    UGloamAIBehavior* Clearing = Combat->mClearing;
    ASSERT_TRUE(Cast<UGloamAIBehaviorClearLTP>(Clearing)) << C.State;
    Tick(NPC, 5);
    EXPECT_EQ(Combat->mClearing, Clearing) << C.State;
    EXPECT_FALSE(Clearing->IsEnded()) << C.State;
    EXPECT_EQ(Combat->GetState(), C.State);
    BehaviorsOf(NPC)->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIBehaviorCombatTest, OnlyAClearingThatFinishesOnItsOwnEndsTheCombat) {
  // Off the mesh in a room of class 0 the clearing looks for 4 seconds and finishes.
  AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 0, 100));
  LoseHero(TRUE, 0);
  auto* Combat = Run<UTestCombat>(NPC);
  Tick(NPC, 2);
  ASSERT_TRUE(Combat->mClearing);
  // Fifty frames of 0.1 seconds are 5 seconds, enough to outlast the look of 4 seconds and the
  // frames needed to end the clearing and the combat.
  Tick(NPC, 50);
  EXPECT_TRUE(NPC->mCombatFlags & AGloamPawn_NPC::COMBATFLAG_ClearingFinished);
  EXPECT_EQ(BehaviorsOf(NPC)->mRootBehavior, nullptr) << "the combat succeeded and ended";

  // Found again while clearing: the clearing is completed from outside and the fight resumes.
  AGloamPawn_NPC* Other = MakeNPC(FVector(0, 200, 100));
  // The hero still counts as lost here, so the second NPC goes into a clearing first and has one
  // that can be interrupted.
  auto* Resumed = Run<UTestCombat>(Other);
  Tick(Other, 2);
  UGloamAIBehavior* Clearing = Resumed->mClearing;
  ASSERT_TRUE(Clearing);
  // The three frames after this cover the whole way back: the clearing is completed, the manager
  // ends it, and the combat enters melee. The finished flag must stay unset, since it would stand
  // for a clearing that ran to its own end.
  AI->mbHeroLost = FALSE;
  Tick(Other, 3);
  EXPECT_TRUE(Clearing->IsEnded());
  EXPECT_FALSE(Other->mCombatFlags & AGloamPawn_NPC::COMBATFLAG_ClearingFinished);
  EXPECT_EQ(Resumed->GetState(), UGloamAIBehaviorCombat::COMBATSTATE_Melee);
  EXPECT_FALSE(Resumed->IsSucceeded());
}

TEST_F(GloamAIBehaviorCombatTest, TheFightsOverrideAndStimuliAreTakenOverWhileInCombat) {
  AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 0, 100));
  auto* Combat = Run<UTestCombat>(NPC);
  Tick(NPC);
  // The answer is 1 while the NPC is in combat. The same kind and severity give 0 at the end of
  // the test, where just the in-combat flag has been removed.
  EXPECT_EQ(Combat->HandleStimulusEvent(Stimulus(NPC, 9, 3)), 1);
  auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
  Override->mType = UGloamAIBehaviorCombat::FightOverrideKind;
  EXPECT_EQ(Combat->HandleOverrideEvent(Override), 2);
  // The same event object is used again with another kind, so the change from 2 to 0 comes from
  // the kind alone.
  Override->mType = 74;
  EXPECT_EQ(Combat->HandleOverrideEvent(Override), 0);
  NPC->mCombatFlags &= ~AGloamPawn_NPC::COMBATFLAG_InCombat;
  EXPECT_EQ(Combat->HandleStimulusEvent(Stimulus(NPC, 9, 3)), 0);
}

TEST_F(GloamAIBehaviorCombatTest, TheMoodBarksWaitTheirTurnAndOnlyThePressureDemotionAsksForTheDefensiveOne) {
  // The two rounds differ in one bit of the combat profile. With it set, the defensive mood is
  // acted on, and without it the defensive trigger is left alone.
  for (const DWORD Flags : {1u, 0u}) {
    AGloamPawn_NPC* NPC = MakeNPC(FVector(0, 0, 100));
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    FGloamNPCCombatProfile Profile;
    Profile.mFlags = Flags;
    NPC->mNPCDefinition->mCombatProfiles.AddItem(Profile);
    UGloamAISchmittTrigger** const Triggers[] = {&NPC->mDefensiveMoodTrigger, &NPC->mOffensiveMoodTrigger,
                                                 &NPC->mExhaustedMoodTrigger};
    for (UGloamAISchmittTrigger** Trigger : Triggers) *Trigger = ConstructObject<UGloamAISchmittTrigger>(NPC);
    // Exhausted for a while; the defensive and offensive moods switch on now.
    NPC->mExhaustedMoodTrigger->SetValue(1.f);
    // Switching a trigger on also marks it as changed. Clearing the mark makes the exhaustion look
    // old, while the two moods switched on below keep theirs and count as new.
    NPC->mExhaustedMoodTrigger->mbChanged = 0;
    NPC->mDefensiveMoodTrigger->SetValue(1.f);
    NPC->mOffensiveMoodTrigger->SetValue(1.f);
    // Halfway, so that a rise to 1 can be seen and a value left alone can be told from it.
    NPC->mAttackPressure = 0.5f;
    // The behaviour is initialised but not started on the manager. The test calls
    // UpdateCombatBarks itself, so no state change or other update comes in between the two calls.
    auto* Combat = Cast<UGloamAIBehaviorCombat>(ConstructPooledObject(NPC, UGloamAIBehaviorCombat::StaticClass()));
    Combat->Init(Cast<AGloamAIController>(NPC->Controller));
    // A bark of its own still out: the moods' barks wait.
    Combat->mBarkRequest = ConstructObject<UGloamAIBarkRequest>(NPC);

    // With a bark still out, this call can only note what is due. With the profile bit set it ends
    // the exhausted mood and queues both barks, and without it just the offensive one is queued.
    // The attack pressure stays at 0.5 either way.
    Combat->UpdateCombatBarks();
    if (Flags) {
      EXPECT_FALSE(NPC->mExhaustedMoodTrigger->mbOn) << "the defensive mood ends the exhausted one";
      EXPECT_EQ(Combat->mPendingBarks, UGloamAIBehaviorCombat::PENDINGBARK_Defensive | UGloamAIBehaviorCombat::PENDINGBARK_Offensive);
    } else {
      EXPECT_TRUE(NPC->mExhaustedMoodTrigger->mbOn);
      EXPECT_EQ(Combat->mPendingBarks, UGloamAIBehaviorCombat::PENDINGBARK_Offensive);
    }
    EXPECT_FLOAT_EQ(NPC->mAttackPressure, 0.5f) << Flags;

    // With the old bark out of the way, the second call can deal with the queue. With the profile
    // bit set, the pressure rises from 0.5 to 1, the defensive bark leaves the queue and its
    // trigger's change mark is used up. Without the bit, the pressure stays at 0.5 and the mark
    // stays set.
    Combat->mBarkRequest = nullptr;
    Combat->UpdateCombatBarks();
    EXPECT_FLOAT_EQ(NPC->mAttackPressure, Flags ? 1.f : 0.5f) << Flags;
    EXPECT_EQ(Combat->mPendingBarks & UGloamAIBehaviorCombat::PENDINGBARK_Defensive, 0u) << Flags;
    EXPECT_EQ(NPC->mDefensiveMoodTrigger->mbChanged, Flags ? 0u : 1u) << Flags;
    // One bark at a time: the offensive bark goes once the first is out of the way.
    if (!Combat->mBarkRequest) {
      // No request is out after the second call, so nothing held the offensive bark back and the
      // queue has to be empty.
      EXPECT_EQ(Combat->mPendingBarks, 0u) << Flags;
    }
  }
}

}  // namespace
