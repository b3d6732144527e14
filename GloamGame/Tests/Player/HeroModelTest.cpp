// The hero's data model on small test levels: the falling limit, the animation data, the sensed
// bone, the dragged body's collision, the death music, the probes ahead of a crouched hero, the
// direct velocity, the view rotation and the mesh's vertical offset.
#include "3C/Gloam3CComponentBase.h"
#include "AnimNotifyEvents.h"
#include "3C/Gloam3CComponentManager.h"
#include "GloamAudioManager.h"
#include "GloamCameraAnimComponent.h"
#include "GloamCustomAction.h"
#include "GloamGameInfo.h"
#include "GloamHero3CEvents.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamMusicMgr.h"
#include "GloamVerozada.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUIDeathMenu.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <vector>

// A hero whose 3C answers the test sets.
class ATestModelHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATestModelHero, AGloamPawn_Hero, 0, HeroModelTest)

public:
  // The one movement state kind the hero admits to. IsInMovementStateOfKind compares for equality,
  // so a case puts the hero in a single state at a time; the tables below use 0 for a hero in none
  // of the states they name.
  INT StateKind = 0;
  UBOOL bLowCeilingMove = FALSE;
  UBOOL bDirectVelocity = FALSE;
  FVector MoveVector;
  UBOOL bHasDesiredRotation = FALSE;
  FRotator DesiredRotation;
  // Mutable because Get3CDesiredRotation is const and still has to note the input it was given.
  mutable FRotator LastInput;
  UBOOL bFirstPerson = FALSE;
  UBOOL bDragFollows = FALSE;

  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return _Kind == StateKind; }
  UBOOL IsTraversalMoveUnderLowCeiling() const override { return bLowCeilingMove; }
  UBOOL Is3CDirectVelocityAsked() const override { return bDirectVelocity; }
  FVector Get3CMoveVector() const override { return MoveVector; }
  // The out parameter is written even when the answer is FALSE, so a caller has to go by the
  // return value and not by whether _Out changed.
  UBOOL Get3CDesiredRotation(const FRotator& _Input, FRotator& _Out) const override {
    LastInput = _Input;
    _Out = DesiredRotation;
    return bHasDesiredRotation;
  }
  UBOOL IsViewedInFirstPerson() const override { return bFirstPerson; }
  UBOOL DoesDragTargetFollow() const override { return bDragFollows; }
};
IMPLEMENT_CLASS(ATestModelHero) {}

// A 3C component the test makes busy.
class UTestBusyComponent : public UGloam3CComponentBase {
  DECLARE_CLASS(UTestBusyComponent, UGloam3CComponentBase, 0, HeroModelTest)

public:
  UBOOL bBusy = FALSE;
  UBOOL IsBusy() override { return bBusy; }
};
IMPLEMENT_CLASS(UTestBusyComponent) {}

// Records the meshes it is handed.
class UTestAnimNodeCache : public UObject, public IGloamAnimNodeCache {
  DECLARE_CLASS(UTestAnimNodeCache, UObject, 0, HeroModelTest)

public:
  // Each call appends, so the size counts the hand-overs and a mesh handed over twice shows up as
  // two entries.
  std::vector<USkeletalMeshComponent*> Meshes;
  void CacheAnimNodes(USkeletalMeshComponent* _Mesh) override { Meshes.push_back(_Mesh); }
};
IMPLEMENT_CLASS(UTestAnimNodeCache) { IMPLEMENTS(IGloamAnimNodeCache); }

// The same for the hero's sub-tree owner.
class UTestSubTreesCache : public UGloamAnimationSubTreesComponent, public IGloamAnimNodeCache {
  // Derives from the sub-tree component so that it can stand in mAnimationSubTrees. The plain
  // component fits the same field but lacks the interface, which is the difference the animation
  // data test relies on.
  DECLARE_CLASS(UTestSubTreesCache, UGloamAnimationSubTreesComponent, 0, HeroModelTest)

public:
  std::vector<USkeletalMeshComponent*> Meshes;
  void CacheAnimNodes(USkeletalMeshComponent* _Mesh) override { Meshes.push_back(_Mesh); }
};
IMPLEMENT_CLASS(UTestSubTreesCache) { IMPLEMENTS(IGloamAnimNodeCache); }

// Counts the hero's custom-action-ended events and keeps the last kind.
class UTestCustomActionRecorder : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UTestCustomActionRecorder, UObject, 0, HeroModelTest)

public:
  // One entry for each ended action, in order of arrival, so a comparison with a one-element
  // vector also proves that the event came exactly once.
  std::vector<INT> Kinds;
  std::vector<INT> Nodes;
  // As gives null for an event of another type, so unrelated 3C events leave both vectors alone.
  // The answer is FALSE even for an event that was recorded.
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    if (const auto* Ended = _Event.As<FGloam3CEvent_CustomActionEnded>()) Kinds.push_back(Ended->mKind);
    if (const auto* Node = _Event.As<FGloam3CEvent_CustomAnimNode>()) Nodes.push_back(Node->mNodeIndex);
    return FALSE;
  }
};
IMPLEMENT_CLASS(UTestCustomActionRecorder) { IMPLEMENTS(IGloam3CEventHandler); }

namespace {

class HeroModelTest : public testing::Test {
protected:
  // Runs before each test body. It only adds the floor and leaves Level.Build() to the test, so
  // that a test can add its own boxes first, as the low ceiling one does.
  void SetUp() override {
    GDeltaTime = Frame30Hz;
    // Registration outlives a single test while SetUp runs again for each one, so the package is
    // registered only the first time. A new test class has to be added to this list as well as
    // given its IMPLEMENT_CLASS.
    if (!UObject::IsNativePackageRegistered(TEXT("HeroModelTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("HeroModelTest"), [](FNativePackageContents& P) {
        P.Class<ATestModelHero>();
        P.Class<UTestAnimNodeCache>();
        P.Class<UTestSubTreesCache>();
        P.Class<UTestCustomActionRecorder>();
        P.Class<UTestBusyComponent>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  }

  // Radius 30, standing 80, crouched 50; the probes reach 40 ahead and 40 up.
  ATestModelHero* SpawnHero(const FVector& _Location = FVector(0.f, 0.f, 80.5f)) {
    // The default height is the standing half height of 80 plus a gap of 0.5 above the floor at z
    // 0. The controller class makes this a player's hero; tests that need an uncontrolled one call
    // SpawnPawn themselves with a null controller class.
    auto* Hero = Cast<ATestModelHero>(Level.SpawnPawn(_Location, 30.f, 80.f, NAME_None, ATestModelHero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
    // A failed spawn or cast comes back as null, which is why the tests assert the result before
    // they use it.
    if (!Hero) return nullptr;
    // A new settings object for each hero, so a test can change its values, as the slide test
    // does, without touching another hero's.
    UGloamHeroSettings* Settings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Settings->mCollisionRadius = 30.f;
    Settings->mStandingHalfHeight = 80.f;
    Settings->mCrouchedHalfHeight = 50.f;
    Settings->mCeilingProbeDistance = 40.f;
    Settings->mCeilingProbeRise = 40.f;
    Settings->mMoveSettings = ConstructObject<UGloamHeroMoveProbeSettings>(Level.GetPackage());
    Settings->mMoveSettings->mProbeHeight = 20.f;
    Hero->mHeroSettings = Settings;
    Hero->SetPhysics(PHYS_Walking);
    return Hero;
  }

  // Built with the fixture object, which googletest creates anew for each test, so no actors or
  // boxes carry over from one test to the next.
  FTestLevelBuilder Level{TEXT("HeroModelMap")};
};

TEST_F(HeroModelTest, AFreshHeroHasNoPendingActionRequestAndAResetKeepsTheOtherFlags) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // Kind 1 is the resting value here: a fresh request and a reset one both hold it, and both
  // report that nothing is pending.
  EXPECT_EQ(Hero->mPendingActionRequest.mKind, 1);
  EXPECT_FALSE(Hero->mPendingActionRequest.IsPending());
  EXPECT_EQ(Hero->mProxyLightHandle, -1);

  FGloamPendingActionRequest Request;
  // The fields are moved off their resting values first, so the checks after Reset cannot pass
  // merely because nothing was ever set.
  Request.mKind = 7;
  Request.mReference = Hero;
  Request.mCounters[0] = 3;
  Request.mCounters[1] = 4;
  Request.mFlags = 0x7;
  Request.Reset();
  EXPECT_EQ(Request.mKind, 1);
  EXPECT_FALSE(Request.IsPending());
  EXPECT_EQ(Request.mCounters[0] + Request.mCounters[1], 0);
  // Reset clears the lowest bit only: 0x7 has bits 0, 1 and 2 set, and 0x6 keeps bits 1 and 2.
  EXPECT_EQ(Request.mFlags, 0x6u);
}

TEST_F(HeroModelTest, TheFallingLimitIsTheSlidesWhileSlidingElseTheVolumes) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  ASSERT_TRUE(Hero->PhysicsVolume);
  // Far from the slide's 500, so the value returned tells which of the two sources was used.
  Hero->PhysicsVolume->TerminalVelocity = 3000.f;
  UGloamHeroSlideSettings* Slide = ConstructObject<UGloamHeroSlideSettings>(Level.GetPackage());
  Slide->mSlopeSpeed = 500.f;

  struct FCase {
    const char* Name;
    INT State;
    bool bSlideSettings;
    FLOAT Expected;
  } const Cases[] = {
      {"not sliding", 0, true, 3000.f},
      {"sliding", HEROSTATE_Slide, true, 500.f},
      {"sliding without slide settings", HEROSTATE_Slide, false, 3000.f},
  };
  // The last case has a sliding hero with null slide settings: the limit must fall back to the
  // volume's 3000 rather than read through the null pointer.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->StateKind = Case.State;
    Hero->mHeroSettings->mSlideSettings = Case.bSlideSettings ? Slide : nullptr;
    EXPECT_FLOAT_EQ(Hero->GetTerminalVelocity(), Case.Expected);
  }

  // A sliding hero falling far faster than the limit is held to it by the fall itself.
  Hero->StateKind = HEROSTATE_Slide;
  Hero->mHeroSettings->mSlideSettings = Slide;
  // The ticks come before the teleport so that the hero is placed by then, which the next line
  // insists on.
  Level.Tick(Frame30Hz, 2);
  ASSERT_TRUE(Hero->IsPlaced());
  // High enough that one frame cannot end on the floor: even unchecked, 4000 units a second covers
  // only about 133 units in a thirtieth of a second. A landing would change the velocity and hide
  // the limit.
  ASSERT_TRUE(Hero->TeleportHeroTo(FVector(0.f, 0.f, 1500.f), FRotator(), FALSE, TRUE));
  Hero->SetPhysics(PHYS_Falling);
  Hero->Velocity = FVector(0.f, 0.f, -4000.f);
  Level.Tick(Frame30Hz, 1);
  // The small tolerance allows for float rounding when the velocity is cut down to the limit.
  EXPECT_LE(Hero->Velocity.Size(), 500.f + 1e-2f);
  // Rules out a velocity that was simply zeroed, which would also satisfy the upper bound.
  EXPECT_LT(Hero->Velocity.Z, 0.f);
}

TEST_F(HeroModelTest, OnlyAHeroThePlayerControlsDiesBelowTheKillHeight) {
  Level.Build();
  Level.GetWorldInfo()->KillZ = -500.f;
  ATestModelHero* Player = SpawnHero();
  // Same class and size as the player's hero but with no controller, so control is what sets the
  // two apart. It stands 300 units away to keep the two cylinders from overlapping.
  auto* Loose = Cast<ATestModelHero>(Level.SpawnPawn(FVector(300.f, 0.f, 80.5f), 30.f, 80.f, NAME_None,
                                                     ATestModelHero::StaticClass(), nullptr));
  ASSERT_TRUE(Player && Loose);
  Level.Tick(Frame30Hz, 2);
  for (ATestModelHero* Hero : {Player, Loose}) {
    EXPECT_TRUE(Hero->CheckStillInWorld()) << "above the kill height";
    // From about 80 down to about -1920, well below the KillZ of -500. The check before the move
    // shows that both heroes pass while above it.
    Hero->SetLocation(Hero->Location - FVector(0.f, 0.f, 2000.f));
  }
  // For the controlled hero the check does more than answer: it returns FALSE and also leaves the
  // health at zero or below. The loose one, at the same depth, keeps both its TRUE answer and its
  // health.
  EXPECT_FALSE(Player->CheckStillInWorld());
  EXPECT_LE(Player->Health, 0);
  EXPECT_TRUE(Loose->CheckStillInWorld());
  EXPECT_GT(Loose->Health, 0);
}

TEST_F(HeroModelTest, TheAnimationDataGoesToEveryReceiverThatTakesIt) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
  Hero->Mesh = Mesh;
  auto* Helper = ConstructObject<UTestAnimNodeCache>();
  auto* SubTrees = ConstructObject<UTestSubTreesCache>();
  auto* Listener = ConstructObject<UTestAnimNodeCache>();
  // Three separate fields, each with its own recorder, so a receiver that is left out or served
  // twice is caught by the size check for that field.
  Hero->mAnimationHelper = Helper;
  Hero->mAnimationSubTrees = SubTrees;
  Hero->mAnimationListener = Listener;
  Hero->CacheAnimNodes();
  for (const std::vector<USkeletalMeshComponent*>* Meshes : {&Helper->Meshes, &SubTrees->Meshes, &Listener->Meshes}) {
    ASSERT_EQ(Meshes->size(), 1u);
    EXPECT_EQ((*Meshes)[0], Mesh);
  }
  // An object that takes no animation data is passed over; without a mesh nothing is handed.
  Hero->mAnimationSubTrees = ConstructObject<UGloamAnimationSubTreesComponent>(Hero);
  Hero->Mesh = nullptr;
  Hero->CacheAnimNodes();
  // Still 1 from the first call: the second call had no mesh to give and must not add a null
  // entry.
  EXPECT_EQ(Helper->Meshes.size(), 1u);
  EXPECT_EQ(Listener->Meshes.size(), 1u);
}

TEST_F(HeroModelTest, TheReferenceBoneIsTheOneALiveObservingNPCSenses) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  auto* NPC = Cast<AGloamPawn_NPC>(
      Level.SpawnPawn(FVector(500.f, 0.f, 80.5f), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(NPC);
  // Index 2 is neither the first bone nor the fallback's, so a result taken from the wrong bone
  // shows in the Z value.
  NPC->mHeroSenseBoneIndex = 2;
  const FVector WithoutBones = Hero->GetReferenceBoneLocation(NPC);
  EXPECT_EQ(WithoutBones, Hero->GetReferenceBoneLocation()) << "no camera/animation component: the base's bone";

  UGloamCameraAnimComponent* Bones = ConstructObject<UGloamCameraAnimComponent>(Hero);
  // Bone heights are 0, 10 and 20, so the NPC's index 2 must give 20, while the fallback gives 0.
  for (INT Index = 0; Index < 3; ++Index) Bones->SpaceBases.AddItem(FTranslationMatrix(FVector(0.f, 0.f, 10.f * Index)));
  Hero->mCameraAnimComponent = Bones;
  struct FCase {
    const char* Name;
    AActor* Observer;
    INT Health;
    FLOAT ExpectedZ;
  } const Cases[] = {
      {"a live NPC", NPC, 100, 20.f},
      {"a dead NPC", NPC, 0, 0.f},
      {"the hero itself", Hero, 100, 0.f},
      {"nobody", nullptr, 100, 0.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Set for every case, including those where the NPC is not the observer, so a death from an
    // earlier case does not linger.
    NPC->Health = Case.Health;
    EXPECT_FLOAT_EQ(Hero->GetReferenceBoneLocation(Case.Observer).Z, Case.ExpectedZ);
  }
}

TEST_F(HeroModelTest, ACollisionSwitchReachesTheDraggedBodyOnlyWhileItFollows) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  auto* NPC = Cast<AGloamPawn_NPC>(
      Level.SpawnPawn(FVector(100.f, 0.f, 80.5f), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(NPC);
  // The drag target stays set through all the cases. Having one is therefore not enough: the hero
  // must be in the drag state and the body must follow.
  Hero->mDragTarget = NPC;
  struct FCase {
    const char* Name;
    INT State;
    bool bFollows;
    bool bReached;
  } const Cases[] = {
      {"dragging, the body follows", HEROSTATE_DragNpc, true, true},
      {"dragging, the body does not follow", HEROSTATE_DragNpc, false, false},
      {"not dragging", 0, true, false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The body starts each case colliding, so finding it switched off afterwards can only come
    // from the hero's switch below.
    NPC->SetCollision(TRUE, TRUE, FALSE);
    Hero->StateKind = Case.State;
    Hero->bDragFollows = Case.bFollows;
    Hero->SetCollision(FALSE, FALSE, FALSE);
    EXPECT_FALSE(Hero->bCollideActors);
    EXPECT_EQ(!NPC->bCollideActors, Case.bReached);
    // Turns the hero's own collision back on, so the next case again switches from on to off.
    Hero->SetCollision(TRUE, TRUE, FALSE);
  }
  // The third switch tells whether the hero has physics.
  Hero->StateKind = HEROSTATE_DragNpc;
  Hero->bDragFollows = TRUE;
  Hero->SetCollision(TRUE, TRUE, FALSE);
  // SpawnHero left the hero walking, so the body's flag is expected to be TRUE even though the
  // third argument passed was FALSE: the value comes from the hero's physics, not from the caller.
  EXPECT_EQ(NPC->bIgnoreEncroachers, Hero->Physics != PHYS_None);
}

TEST_F(HeroModelTest, TheDeathMusicPlaysOnTheFirstDeathSequenceOnly) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Level.GetWorldInfo()->Game = Game;
  // Init makes this the current game info, as the assertion below confirms. It has to run before
  // the managers are swapped, since the test keeps the old ones to put back at the end.
  Game->Init();
  ASSERT_EQ(GCurrentGameInfo, Game);
  UGloamAudioManager* Audio = ConstructObject<UGloamAudioManager>(Level.GetPackage());
  Audio->mMusicManager = ConstructObject<UGloamMusicMgr>(Level.GetPackage());
  UGloamAudioManager* Before = Game->AudioManager;
  Game->AudioManager = Audio;

  // Without the game's death verozada the sequence stays started (a level without a death event
  // would end it at once through DieAtOnce).
  UGloamVerozadaManager* Verozadas = Game->VerozadaManager;
  Game->VerozadaManager = nullptr;
  Hero->StartDeathSequence();
  EXPECT_EQ(Audio->mMusicManager->mLastMusicEvent, HEROMUSIC_Death);
  EXPECT_TRUE(Hero->mHeroFlags & HEROFLAG_DeathStarted);
  // Reset by hand to a value that is not the death event, so that a second play would be noticed.
  // HEROFLAG_DeathStarted is already set by now.
  Audio->mMusicManager->mLastMusicEvent = -1;
  Hero->StartDeathSequence();
  EXPECT_EQ(Audio->mMusicManager->mLastMusicEvent, -1) << "a second death sequence plays no music";
  // Without the event in its table the manager plays nothing and says so.
  EXPECT_FALSE(Audio->mMusicManager->PlayMusicEvent(3));
  EXPECT_FALSE(Audio->mMusicManager->PlayMusicEvent(-1));
  // The game gets its own managers back before it is destroyed, so the test's replacements are not
  // left in it.
  Game->AudioManager = Before;
  Game->VerozadaManager = Verozadas;
  Game->Destroy();
}

TEST_F(HeroModelTest, AnInstantDeathOpensTheDeathMenuUnlessTheStartUpSaysNot) {
  Level.Build();
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Level.GetWorldInfo()->Game = Game;
  Game->Init();
  ASSERT_TRUE(Game->UIComponentManager);
  // The death menu has to be registered under its id first, so that the death has a menu to open.
  auto* Menu = Cast<UGloamUIDeathMenuComponent>(
      Game->UIComponentManager->RegisterComponent(UGloamUIDeathMenuComponent::StaticClass(), GLOAMUI_DeathMenu));
  ASSERT_TRUE(Menu);
  // The switch is a process-wide global, so its value is kept and put back after the loop for the
  // tests that follow.
  const UBOOL bWasNoLoadTiming = GEngineSwitches.bNoLoadTimeMeasurement;
  for (UBOOL bNoLoadTiming : {TRUE, FALSE}) {
    SCOPED_TRACE(bNoLoadTiming ? "NOLOADTIMING" : "an ordinary start-up");
    GEngineSwitches.bNoLoadTimeMeasurement = bNoLoadTiming;
    // Back to the game state in each round, so an open menu can only be the work of this round's
    // death.
    Game->UIComponentManager->UIState = UIState_Game;
    // A new hero for each round, because DieAtOnce leaves the previous one dead.
    ATestModelHero* Hero = SpawnHero();
    ASSERT_TRUE(Hero);
    Hero->DieAtOnce();
    EXPECT_LE(Hero->Health, 0);
    EXPECT_EQ(Game->UIComponentManager->UIState == UIState_Menu, !bNoLoadTiming) << "the menu opened";
  }
  GEngineSwitches.bNoLoadTimeMeasurement = bWasNoLoadTiming;
  Game->Destroy();
}

TEST_F(HeroModelTest, AnEndedCustomActionTellsThe3CItsKindAndACustomNodeItsNode) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  auto* Recorder = ConstructObject<UTestCustomActionRecorder>();
  // The recorder must be registered before the action ends, as it only sees events sent from then
  // on.
  Hero->m3CComponentManager->AddEventHandler(Recorder);
  UGloamCustomAction* Action = ConstructObject<UGloamCustomAction>(Hero);
  // The action's slot in mCustomActions is what comes out as its kind: stored at 12, it is
  // reported as 12. It is also made the current action, the situation an ending action would be
  // in.
  Hero->mCustomActions[12] = Action;
  Hero->mCurrentCustomAction = Action;
  EXPECT_TRUE(Hero->OnCustomActionEnded(Action));
  EXPECT_EQ(Recorder->Kinds, std::vector<INT>{12});
  // A custom animation node's event goes the same way, with its node.
  FAnimNotifyEventRecord Record;
  Hero->OnCustomAnimNodeEvent(Record, 3);
  // The node index passed in arrives unchanged, and in its own vector, so it cannot be mistaken
  // for an action kind.
  EXPECT_EQ(Recorder->Nodes, std::vector<INT>{3});
}

TEST_F(HeroModelTest, ABusyPostureStateGivesPostureCodeTwoBeforeTheMoveStates) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  auto* Posture = ConstructObject<UTestBusyComponent>(Hero);
  Hero->mPostureState = Posture;
  struct FCase {
    const char* Name;
    bool bBusy;
    INT State, Expected;
  } const Cases[] = {
      {"idle posture state", false, 0, 0},
      {"busy posture state", true, 0, 2},
      {"busy while falling", true, HEROSTATE_Fall, 2},
      {"idle while falling", false, HEROSTATE_Fall, 5},
  };
  // Falling alone gives 5 and a busy posture alone gives 2. The case with both must give 2, which
  // fixes the order: the posture state is asked before the movement states.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Posture->bBusy = Case.bBusy;
    Hero->StateKind = Case.State;
    EXPECT_EQ(Hero->GetInterruptedPostureCode(), Case.Expected);
  }
}

TEST_F(HeroModelTest, TheProbesAheadOfACrouchedHeroFindCrawlSpaceAndSomethingOverhead) {
  // The hero stands at the origin facing +x with its eyes 20 above its feet: the probes start at
  // z 70.5 and reach x 40; the crawl box is 15 wide and 50 high, the overhead box 30 and 50.
  struct FCase {
    // In the slot cases the inner faces lie at y 32 and -32, a gap of 64 that takes the hero's
    // width of 60, or at 25 and -25, a gap of 50 that does not. The ceiling's underside at z 140
    // clears the crouched hero, whose top is at 50.5 + 50 = 100.5.
    const char* Name;
    std::vector<FBox> Boxes;
    bool bCrawl, bOverhead;
  } const Cases[] = {
      {"open space", {}, false, false},
      {"a low ceiling ahead, open at the sides", {FBox(FVector(20, -300, 140), FVector(300, 300, 160))}, true, false},
      {"a low ceiling in a slot wider than the hero",
       {FBox(FVector(20, -300, 140), FVector(300, 300, 160)), FBox(FVector(20, 32, 0), FVector(300, 42, 140)),
        FBox(FVector(20, -42, 0), FVector(300, -32, 140))},
       true,
       false},
      {"a low ceiling in a slot narrower than the hero",
       {FBox(FVector(20, -300, 140), FVector(300, 300, 160)), FBox(FVector(20, 25, 0), FVector(300, 35, 140)),
        FBox(FVector(20, -35, 0), FVector(300, -25, 140))},
       false,
       false},
      {"a wall ahead above the crouched head", {FBox(FVector(60, -300, 100), FVector(100, 300, 300))}, false, true},
  };
  INT Index = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case has different solids, so it builds a level of its own, with a numbered map name to
    // keep them apart, and the fixture's Level is left unbuilt.
    FTestLevelBuilder Probe{*FString::Printf(TEXT("HeroProbeMap%d"), Index++)};
    Probe.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    for (const FBox& Box : Case.Boxes) Probe.AddSolidBox(Box);
    Probe.Build();
    // SpawnHero places its hero in the fixture's level, so the hero is spawned and set up by hand
    // here, at the crouched half height of 50 plus the same 0.5 gap.
    auto* Hero = Cast<ATestModelHero>(Probe.SpawnPawn(FVector(0.f, 0.f, 50.5f), 30.f, 50.f, NAME_None,
                                                      ATestModelHero::StaticClass(), nullptr));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Probe.GetPackage());
    Hero->mHeroSettings->mCollisionRadius = 30.f;
    Hero->mHeroSettings->mCrouchedHalfHeight = 50.f;
    Hero->mHeroSettings->mCeilingProbeDistance = 40.f;
    Hero->mHeroSettings->mCeilingProbeRise = 40.f;
    Hero->BaseEyeHeight = 20.f;
    Hero->Mesh = nullptr;
    // Both start as TRUE, so the probe has to write FALSE itself; in open space an output left
    // untouched would fail the case.
    UBOOL bCrawl = TRUE, bOverhead = TRUE;
    Hero->ProbeCrouchSpaceAhead(bCrawl, bOverhead);
    EXPECT_EQ(bCrawl != 0, Case.bCrawl);
    EXPECT_EQ(bOverhead != 0, Case.bOverhead);
  }
}

TEST_F(HeroModelTest, InTheVerticalNavigationALowCeilingMoveTestsTheRoomAtTheHerosOwnPlace) {
  // A ceiling 150 above the floor: a standing hero (top at 160.5) does not fit under it.
  Level.AddSolidBox(FBox(FVector(-300, -300, 150), FVector(300, 300, 170)));
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  struct FCase {
    const char* Name;
    INT State;
    bool bLowCeilingMove, bRoom;
  } const Cases[] = {
      {"vertical navigation under a low ceiling", HEROSTATE_VNav, true, false},
      {"vertical navigation, the move reports no low ceiling", HEROSTATE_VNav, false, true},
      {"a low-ceiling move outside the vertical navigation", 0, true, true},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->StateKind = Case.State;
    Hero->bLowCeilingMove = Case.bLowCeilingMove;
    // CanStandUp is asked only after this update, which has to run again whenever the state or the
    // move changes. The ceiling never moves, so the cases differ only in whether the hero's own
    // place gets tested: that takes both the vertical navigation and a low ceiling move.
    Hero->UpdateCrouchCeiling();
    EXPECT_EQ(Hero->CanStandUp() != 0, Case.bRoom);
  }
}

TEST_F(HeroModelTest, ADirectVelocityIsThe3CMoveScaledByTheSpeedMultiplier) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  Hero->MoveVector = FVector(200.f, 0.f, 0.f);
  // Halves the move: 200 * 0.5 gives the 100 expected below. Both numbers are exact in floating
  // point, so the comparison needs no tolerance.
  Hero->AddSpeedMultiplier(0.5f, 10.f);
  struct FCase {
    const char* Name;
    bool bDirect;
    INT State;
    bool bTaken;
  } const Cases[] = {
      {"the 3C asks for it", true, 0, true},
      {"a scripted move", false, HEROSTATE_ScriptedMove, true},
      {"neither", false, 0, false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->bDirectVelocity = Case.bDirect;
    Hero->StateKind = Case.State;
    // From rest and without acceleration, the ordinary calculation has nothing to build 100 from,
    // and the previous case's result cannot pass for this one's.
    Hero->Velocity = FVector(0.f, 0.f, 0.f);
    Hero->Acceleration = FVector(0.f, 0.f, 0.f);
    Hero->CalcVelocity(Frame30Hz, 600.f, 8.f);
    EXPECT_EQ(Hero->Velocity == FVector(100.f, 0.f, 0.f), Case.bTaken);
  }
}

TEST_F(HeroModelTest, TheViewFollowsThe3CRotationOrTheHerosWhileRootMotionTurnsIt) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  AGloamPlayerController* Player = Hero->FindGloamPlayerController();
  ASSERT_TRUE(Player);
  // The input values below need an object to sit in, so one is made if the controller came without
  // it.
  if (!Player->PlayerInput) Player->PlayerInput = ConstructObject<UPlayerInput>(Player);
  Player->PlayerInput->aTurn = 90.f;
  Player->PlayerInput->aLookUp = -45.f;

  // Degrees per second into rotation units: by the frame's time, or the fixed step.
  const UBOOL bWasBenchmarking = GIsBenchmarking;
  // Another global that changes the result, so it is set explicitly for both halves and put back
  // afterwards.
  GIsBenchmarking = FALSE;
  // A full turn is 65536 units. 90 degrees a second for 0.5 s is 45 degrees, or 8192 units of yaw;
  // -45 for the same time is -22.5 degrees, or -4096 units of pitch.
  EXPECT_EQ(Hero->GetViewRotationInput(0.5f), FRotator(-4096, 8192, 0));
  GIsBenchmarking = TRUE;
  // While benchmarking, the 0.5 passed in is ignored in favour of a step of 0.0085 s. The yaw is
  // 90 * 0.0085 * 182.04445, about 139.26, cut to 139; the pitch is about -69.63, cut towards zero
  // to -69.
  EXPECT_EQ(Hero->GetViewRotationInput(0.5f), FRotator(appTrunc(-45.f * 0.0085f * 182.04445f),
                                                       appTrunc(90.f * 0.0085f * 182.04445f), 0));
  GIsBenchmarking = bWasBenchmarking;

  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
  Hero->Mesh = Mesh;
  // The hero's yaw of 1000, the controller's 50 and the 3C's 300 are all different, so the
  // resulting yaw names its source.
  Hero->SetRotation(FRotator(0, 1000, 0));
  struct FCase {
    const char* Name;
    bool bDesired, bRootMotionTurns;
    FRotator Expected;
  } const Cases[] = {
      {"no 3C rotation: the controller keeps its own", false, false, FRotator(0, 50, 0)},
      {"the 3C rotation, normalised", true, false, FRotator(0, 65536 + 300, 0).GetNormalized()},
      {"root motion turns the hero", true, true, FRotator(0, 1000, 0)},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Put back for each case, because UpdateViewRotation writes to the controller. The turn and
    // look-up input set earlier is still there, so the first case also shows that input alone does
    // not move the controller's rotation here.
    Player->SetRotation(FRotator(0, 50, 0));
    Hero->bHasDesiredRotation = Case.bDesired;
    // One full turn more than 300, so the second case passes only if the rotation is normalised
    // before it reaches the controller.
    Hero->DesiredRotation = FRotator(0, 65536 + 300, 0);
    Mesh->RootMotionRotationMode = Case.bRootMotionTurns ? RMRM_RotateActor : RMRM_Ignore;
    Hero->UpdateViewRotation(0.5f);
    EXPECT_EQ(Player->Rotation, Case.Expected);
    // The hero's stored view rotation is checked only when the 3C supplies one; the first case
    // makes no claim about it.
    if (Case.bDesired) {
      EXPECT_EQ(Hero->mViewRotation, Case.Expected);
    }
  }
}

TEST_F(HeroModelTest, SeenThroughItsEyesTheHerosMeshKeepsOnlyTheBaseAndPostureOffsets) {
  Level.Build();
  ATestModelHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // Offsets chosen so that each sum is different. Third person adds all three: -80 + 5 - 7 = -82.
  // Stair smoothing adds the eye height difference, 64 - 60 = 4, giving -78. First person drops
  // the step and the stair part: -80 + 5 = -75.
  Hero->mBaseTranslationOffset = -80.f;
  Hero->mExtraTranslationOffset = 5.f;
  Hero->mStepTranslationOffset = -7.f;
  Hero->BaseEyeHeight = 64.f;
  Hero->EyeHeight = 60.f;
  struct FCase {
    const char* Name;
    bool bFirstPerson, bStairs;
    FLOAT Expected;
  } const Cases[] = {
      {"third person", false, false, -82.f},
      {"third person on stairs", false, true, -78.f},
      {"first person on stairs", true, true, -75.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->bFirstPerson = Case.bFirstPerson;
    // Only the stair bit is set or cleared, so the hero's other flags stay as the spawn left them.
    if (Case.bStairs) Hero->mHeroFlags |= HEROFLAG_StairSmoothing;
    else Hero->mHeroFlags &= ~HEROFLAG_StairSmoothing;
    EXPECT_FLOAT_EQ(Hero->GetTotalTranslationZ(), Case.Expected);
  }
}

}  // namespace
