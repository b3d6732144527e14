// The NPC's AI controller on the built-in map: what Build makes and wires, what the readiness test
// sets up and seeds, the pawn-driven update passes, the rotation it takes from its pawn, its reboot
// and its shutdown.
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "GloamAIActionSelector.h"
#include "GloamAIActor.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIAwarenessStages.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIEventManager.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "GloamAIObjectKnowledge.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNPCDefinition.h"
#include "GloamSmartObject.h"
#include "HUD/GloamUIHealthComponent.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnWorld.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnSkeletalMeshComponent.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A planning controller that counts what it is asked to do and can keep asking for passes.
class AGloamAIControllerTestProbe : public AGloamAIPuppetController {
  // The last argument names the package that RegisterControllerTestClasses registers. The two have
  // to agree for all the test classes, or the guard in that function would ask about a different
  // package from the one these classes declare.
  DECLARE_CLASS(AGloamAIControllerTestProbe, AGloamAIPuppetController, 0, GloamAIControllerTests)

public:
  NOT_REFLECTED INT mSpawnPawnCalls = 0;
  NOT_REFLECTED INT mDespawnPawnCalls = 0;
  NOT_REFLECTED INT mConfigureCalls = 0;
  // Each pass asks for another while this is above 0 (and counts it down).
  NOT_REFLECTED INT mExtraPassesToAsk = 0;
  NOT_REFLECTED std::vector<FLOAT> mUpdateTimes;

  // Counts the call and then lets the base try for real, so the count tells how often a controller
  // without its NPC asked for one.
  void SpawnPawn(FName _Name) override {
    ++mSpawnPawnCalls;
    Super::SpawnPawn(_Name);
  }
  // Only counts and leaves out the base call, so the pawn survives a despawn. The reboot test
  // relies on this when it reads the dead NPC's mindset afterwards.
  void DespawnPawn() override { ++mDespawnPawnCalls; }
  void Configure() override { ++mConfigureCalls; }
  // The time is noted before the base update, so mUpdateTimes holds one entry per pass in pass
  // order. The extra pass is requested after the base update, at the end of the current pass. With
  // mExtraPassesToAsk at 3 the passes leave it at 2, 1, 0 and 0, which makes four passes.
  void UpdateAI(FLOAT _DeltaTime) override {
    mUpdateTimes.push_back(_DeltaTime);
    Super::UpdateAI(_DeltaTime);
    if (mExtraPassesToAsk > 0) {
      --mExtraPassesToAsk;
      RequestExtraUpdatePass();
    }
  }
  // Fills the record with values a test can recognise: the current container and the single
  // property 7. The checkpoint test compares against them, so a record that was left empty would
  // not match.
  void CreatePersistentRecord(FGloamAIControllerRecord& _OutRecord) override {
    _OutRecord.bIsValid = 1;
    _OutRecord.mContainerID = GetCurrentContainerID();
    _OutRecord.mSmartObjectProperties.AddItem(7);
  }
};

// Completes itself at its first update.
class UGloamAIControllerTestBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIControllerTestBehavior, UGloamAIBehavior, 0, GloamAIControllerTests)

public:
  NOT_REFLECTED INT mUpdates = 0;
  // Completes before calling the base, so the completion happens while the controller's update is
  // still running. That is the situation the same-frame rerun test needs. mUpdates staying at 1
  // then shows that a later pass did not update the finished behaviour again.
  UBOOL Update(FLOAT _DeltaTime) override {
    ++mUpdates;
    Complete(0);
    return Super::Update(_DeltaTime);
  }
};

// Replaces the forgetting with a counter, so a test can tell whether RefreshSmartObjectKnowledge
// reached this entry and how many times.
class UGloamAIControllerTestObjectKnowledge : public UGAIK_Object {
  DECLARE_CLASS(UGloamAIControllerTestObjectKnowledge, UGAIK_Object, 0, GloamAIControllerTests)

public:
  NOT_REFLECTED INT mForgets = 0;
  void ForgetPerceivedAttributes() override { ++mForgets; }
};

IMPLEMENT_CLASS(AGloamAIControllerTestProbe) {}
IMPLEMENT_CLASS(UGloamAIControllerTestBehavior) {}
IMPLEMENT_CLASS(UGloamAIControllerTestObjectKnowledge) {}

namespace {

// SetUp runs before each test of the fixture, but the package belongs to the whole process. The
// early return keeps the second and later tests from registering the same classes again.
void RegisterControllerTestClasses() {
  if (UObject::IsNativePackageRegistered(TEXT("GloamAIControllerTests"))) return;
  UObject::StaticRegisterNativePackage(TEXT("GloamAIControllerTests"), [](FNativePackageContents& P) {
    P.Class<AGloamAIControllerTestProbe>();
    P.Class<UGloamAIControllerTestBehavior>();
    P.Class<UGloamAIControllerTestObjectKnowledge>();
  });
}

// Where the tests expect a freshly made hotspot to wait. It is well away from the spawn positions
// used here, so a hotspot left at the NPC would fail the comparison.
const FVector GFar(10000.f, 10000.f, 10000.f);
constexpr FLOAT GFrame = 1.f / 30.f;

class GloamAIControllerTest : public ::testing::Test {
protected:
  // The classes must be registered before a test spawns a probe, and the map must be ready before
  // play begins. A failed ASSERT here makes gtest skip the test body, so the tests can use Map
  // without checking it.
  void SetUp() override {
    RegisterControllerTestClasses();
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>(MapName());
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
  }
  // SetUp calls this after the fixture is fully constructed, so an override in a derived fixture
  // takes effect. A call from the constructor would still get this version.
  virtual const TCHAR* MapName() const { return TestRoomMap; }

  // A guard with a definition and a spawn point, possessed by a probe controller, away from the hero.
  AGloamAIControllerTestProbe* SpawnGuard(const FVector& _At = FVector(400, 400, 100)) {
    // The last argument makes the level create a probe as the controller, which is why the cast of
    // NPC->Controller below finds one. A null result reaches the test through the return value, so
    // each caller asserts on it first.
    auto* NPC = Cast<AGloamPawn_NPC>(
        Map->Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIControllerTestProbe::StaticClass()));
    if (!NPC) return nullptr;
    // Without a definition the pawn does not run the controller's update, as the pass-limit test
    // shows by taking it away for a frame.
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    // The set-up needs the spawn point that describes it.
    auto* AI = Cast<AGloamAIControllerTestProbe>(NPC->Controller);
    if (AI) AI->SetSpawnPoint(ConstructObject<UWaypointAttribute_SpawnPointNPC>(NPC));
    return AI;
  }

  // Frames until the engine marked the controller initialised; FALSE when it never did.
  UBOOL TickUntilInitialised(AController* _Controller, INT _MaxFrames = 10) {
    // Stops at the first frame that finds the controller initialised, so no further updates run
    // before the test goes on. The default of 10 frames is a third of a second of game time, and a
    // controller that is already initialised costs no frame.
    for (INT Frame = 0; Frame < _MaxFrames && !_Controller->bInitialized; ++Frame) Map->Level.Tick(GFrame);
    return _Controller->bInitialized;
  }

  std::unique_ptr<FTestMapWithHero> Map;
};

TEST_F(GloamAIControllerTest, BuildMakesEachAIObjectOnceOnThePawnAndWiresItsListeners) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  ASSERT_TRUE(NPC);
  EXPECT_TRUE(AI->mIsActive) << "its begin play";
  // Begin play made the controller active but did not enter it in the world's controller list. The
  // two are separate, so one must not be taken as proof of the other.
  EXPECT_FALSE(AGloamAIController::GetControllerList(NPC->GetWorld()).ContainsItem(AI)) << "no engine controller begin play";

  AI->Build();
  EXPECT_EQ(AI->mConfigureCalls, 1);
  // The first six objects hang on the pawn and the last five on the controller, yet the loop below
  // expects the pawn as Outer for all of them. The list is kept so that the second creation can be
  // compared with it pointer by pointer.
  const std::vector<UObject*> Made = {NPC->mKnowledgeHolder, NPC->mEventManager, NPC->mContainerManager,
                                      NPC->mDutyContainer, NPC->mInteractionBlackboard, NPC->mDamageSystem,
                                      AI->mBehaviorManager, AI->mActionSelector, AI->mReactionManager,
                                      AI->mLocalDisturbanceManager, AI->mAwarenessMindsetManager};
  for (UObject* Object : Made) {
    ASSERT_TRUE(Object);
    EXPECT_EQ(Object->GetOuter(), NPC) << *Object->GetClass()->GetName();
  }
  AGloamHotspotVisible* Visible = NPC->mVisibleHotspot;
  ASSERT_TRUE(Visible);
  EXPECT_EQ(Visible->Location, GFar);
  EXPECT_EQ(Visible->Owner, NPC);
  EXPECT_EQ(Visible->Instigator, NPC);

  // The container manager tells the pawn first, then the controller.
  ASSERT_TRUE(AI->mContainerListener && NPC->mContainerListener);
  EXPECT_NE(AI->mContainerListener, NPC->mContainerListener);
  EXPECT_EQ(AI->mContainerListener->__OnContainerChanged__Delegate.Object, AI);
  EXPECT_EQ(NPC->mContainerListener->__OnContainerChanged__Delegate.Object, NPC);
  // The count matters as well as the order: a listener added twice would hear each container
  // change twice.
  ASSERT_EQ(NPC->mContainerManager->mListeners.Num(), 2);
  EXPECT_EQ(NPC->mContainerManager->mListeners(0), NPC->mContainerListener);
  EXPECT_EQ(NPC->mContainerManager->mListeners(1), AI->mContainerListener);
  ASSERT_TRUE(AI->mDutyChangedListener && AI->mStateChangedListener);
  // The delegates are bound by function name, so renaming the handler in the controller means
  // changing the name here and where it is bound.
  EXPECT_EQ(AI->mDutyChangedListener->__OnOccupationChanged__Delegate.FunctionName, FName(TEXT("OnOccupationChanged")));
  EXPECT_EQ(AI->mStateChangedListener->__OnOverrideStateChanged__Delegate.FunctionName, FName(TEXT("OnOverrideStateChanged")));
  EXPECT_TRUE(NPC->mDutyListeners.ContainsItem(AI->mDutyChangedListener));
  EXPECT_TRUE(NPC->mStateChangedListeners.ContainsItem(AI->mStateChangedListener));

  // A second Build makes nothing new.
  AI->CreateInstances();
  const std::vector<UObject*> Again = {NPC->mKnowledgeHolder, NPC->mEventManager, NPC->mContainerManager,
                                       NPC->mDutyContainer, NPC->mInteractionBlackboard, NPC->mDamageSystem,
                                       AI->mBehaviorManager, AI->mActionSelector, AI->mReactionManager,
                                       AI->mLocalDisturbanceManager, AI->mAwarenessMindsetManager};
  // Compares the pointers in order, so one object that was replaced by an equal new one is enough
  // to fail.
  EXPECT_EQ(Again, Made);
  EXPECT_EQ(NPC->mVisibleHotspot, Visible);
}

TEST_F(GloamAIControllerTest, BuildGivesTheMeshElementsOfTheDamageFeedbackMaterialAnInstanceOfTheirOwn) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  ASSERT_TRUE(Map->Game->UIComponentManager);
  auto* Damage = Cast<UGloamDamageUIComponent>(
      Map->Game->UIComponentManager->RegisterComponent(UGloamDamageUIComponent::StaticClass(), GLOAMUI_DamageIndicator));
  ASSERT_TRUE(Damage);
  // This parameter name decides which materials are meant. An element qualifies by having a scalar
  // parameter of this name, not by its place in the mesh.
  Damage->HighlightParameter = FName(TEXT("DamageFlash"));
  auto* Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
  UMaterialInterface* Plain = ConstructObject<UMaterial>(NPC);
  auto* Feedback = ConstructObject<UMaterialInstanceConstant>(NPC);
  // The value is 0 on purpose: having the parameter is what counts, not its value. Other below has
  // a scalar parameter as well, but under a different name, so it must be left alone.
  Feedback->SetScalarParameterValue(FName(TEXT("DamageFlash")), 0.f);
  auto* Other = ConstructObject<UMaterialInstanceConstant>(NPC);
  Other->SetScalarParameterValue(FName(TEXT("Tint")), 1.f);
  // Feedback sits at elements 1 and 3 with another material between them. This shows that the
  // replacement goes on past the first match and that both places get the same instance.
  for (UMaterialInterface* Material : {Plain, (UMaterialInterface*)Feedback, (UMaterialInterface*)Other, (UMaterialInterface*)Feedback}) {
    Mesh->Materials.AddItem(Material);
  }
  NPC->Mesh = Mesh;

  AI->Build();
  auto* Instance = Cast<UMaterialInstanceConstant>(Mesh->Materials(1));
  ASSERT_TRUE(Instance);
  EXPECT_NE(Instance, Feedback);
  // The new instance keeps the shared material as its parent, so values it does not set itself
  // still come from there, while a value set on it stays with this NPC.
  EXPECT_EQ(Instance->Parent, Feedback);
  EXPECT_EQ(Instance->GetOuter(), NPC);
  EXPECT_EQ(Mesh->Materials(3), Instance) << "every element of that material";
  EXPECT_EQ(Mesh->Materials(0), Plain);
  EXPECT_EQ(Mesh->Materials(2), Other);
  Map->Game->UIComponentManager->UnregisterComponent(GLOAMUI_DamageIndicator);
}

TEST_F(GloamAIControllerTest, AnAppliedContainerRequestBecomesTheControllersCurrentContainer) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->Build();
  ASSERT_TRUE(TickUntilInitialised(AI));
  UGloamAIContainerManager* Containers = NPC->mContainerManager;
  // Pushing only records the wish. The requested container becomes 2 while the current one stays 0
  // until the request is applied, so code that reads between the two steps still sees the old
  // container.
  Containers->PushChangeContainerRequest(2);
  EXPECT_EQ(AI->GetRequestedContainerID(), 2);
  EXPECT_EQ(AI->GetCurrentContainerID(), 0);
  Containers->ApplyContainerChangeRequest();
  EXPECT_EQ(AI->GetCurrentContainerID(), 2);
  EXPECT_EQ(Containers->mPreviousContainer, 0);
  // Applying also puts the priority back to -1. The requested ID stays at 2, so the second apply
  // below finds request and current equal. If it counted as a change, the previous container would
  // become 2 instead of staying 0.
  EXPECT_EQ(Containers->mRequestPriority, -1);
  Containers->ApplyContainerChangeRequest();
  EXPECT_EQ(Containers->mPreviousContainer, 0) << "no change when the request is the current container";
}

TEST_F(GloamAIControllerTest, TheReadinessTestSetsTheNPCUpOnceSeedsItsFourDisturbancesAndTellsItsSpawner) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Spawner = Map->Level.Spawn<AWaypointNPCSpawner>(FVector(500, 500, 100));
  auto* SpawnPoint = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
  // The owner link is the way from the spawn point to the spawner. This spawn point replaces the
  // one SpawnGuard gave, which was not tied to any spawner, and it has to be in place before the
  // frames that set the NPC up.
  SpawnPoint->mOwner = Spawner;
  AI->SetSpawnPoint(SpawnPoint);
  AI->Build();

  ASSERT_TRUE(TickUntilInitialised(AI));
  EXPECT_TRUE(AI->mIsSetUp);
  EXPECT_TRUE(NPC->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_AIInitialised);
  EXPECT_EQ(AI->mSpawnPawnCalls, 0) << "it had its pawn";
  EXPECT_TRUE(Spawner->mSpawned) << "its spawner heard of its NPC";
  EXPECT_EQ(NPC->mKnowledgeHolder->mOwner, NPC);
  EXPECT_EQ(AI->mBehaviorManager->mController, AI);
  EXPECT_EQ(AI->mActionSelector->mController, AI);
  EXPECT_EQ(AI->mReactionManager->mController, AI);
  EXPECT_EQ(AI->mAwarenessMindsetManager->mOwner, AI);
  // The mindset manager must use the same disturbance manager as the controller. With two of them,
  // a disturbance entered in one would be missed by the other.
  EXPECT_EQ(AI->mAwarenessMindsetManager->GetLocalDisturbanceManager(), AI->mLocalDisturbanceManager);

  std::vector<AActor*> Markers;
  for (const TCHAR* Key : {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"), TEXT("ChaseDisturbance"),
                           TEXT("ReactionDisturbance")}) {
    auto* Knowledge = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(Key));
    ASSERT_TRUE(Knowledge) << Key;
    EXPECT_EQ(Knowledge->mKey, FName(Key));
    // Each entry exists from the start but holds no disturbance yet. Its marker is already there,
    // parked at GFar, so GetMarker gives an actor even before anything has happened.
    EXPECT_FALSE(Knowledge->mDisturbance);
    AActor* Marker = Knowledge->GetMarker();
    ASSERT_TRUE(Cast<AGloamHotspot>(Marker)) << Key;
    EXPECT_EQ(Marker->Location, GFar) << Key;
    EXPECT_EQ(Marker->Owner, NPC);
    for (AActor* Other : Markers) EXPECT_NE(Marker, Other) << "each its own hotspot";
    Markers.push_back(Marker);
  }

  // Once initialised the engine asks no more: a later frame sets nothing up again, nor tells the
  // spawner again.
  Spawner->SetSpawned(FALSE);
  // The flag was cleared by hand just before, so it can only be set again if the spawner is told a
  // second time. Three frames give a repeated set-up the chance to show.
  Map->Level.Tick(GFrame, 3);
  EXPECT_FALSE(Spawner->mSpawned);
}

TEST_F(GloamAIControllerTest, AControllerWithoutAnNPCPawnMakesNothingAndStaysUninitialised) {
  // A plain APawn with the probe as its controller. SpawnGuard cannot be used, because it spawns
  // an NPC pawn.
  APawn* Plain = Map->Level.SpawnPawn(FVector(300, -300, 100), 30.f, 80.f, NAME_None, APawn::StaticClass(),
                                      AGloamAIControllerTestProbe::StaticClass());
  ASSERT_TRUE(Plain);
  auto* AI = Cast<AGloamAIControllerTestProbe>(Plain->Controller);
  ASSERT_TRUE(AI);
  AI->Build();
  // Called directly because it would otherwise run only as part of a set-up that this controller
  // never completes. It has to cope with having no NPC and no knowledge holder.
  AI->InitKnowledges();
  EXPECT_FALSE(AI->mBehaviorManager);
  EXPECT_FALSE(AI->mActionSelector);
  EXPECT_FALSE(AI->mContainerListener);
  EXPECT_FALSE(AI->mDutyChangedListener);
  EXPECT_EQ(AI->GetCurrentContainerID(), 0);

  EXPECT_FALSE(TickUntilInitialised(AI, 4));
  // At least one attempt in each of the 4 frames. The check allows more, since it is the retrying
  // that matters and not the exact number of calls.
  EXPECT_GE(AI->mSpawnPawnCalls, 4) << "it tries to spawn its NPC every frame";
  EXPECT_FALSE(AI->mIsSetUp);
}

TEST_F(GloamAIControllerTest, ABehaviourCompletingDuringTheUpdateRunsItAgainInTheSameFrameWithNoTime) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->Build();
  ASSERT_TRUE(TickUntilInitialised(AI));

  auto* Behavior = ConstructObject<UGloamAIControllerTestBehavior>(NPC);
  // The behaviour gets its controller before it is started, since completing it has to reach the
  // controller to bring about another pass.
  Behavior->Init(AI);
  AI->mBehaviorManager->StartBehavior(Behavior);
  // The frames spent on initialising have already added entries. They are dropped so that entry 0
  // is the first pass of the call below.
  AI->mUpdateTimes.clear();
  // Calls the pawn's pass loop directly instead of ticking the level, because only the direct call
  // returns the number of passes to compare with the recorded ones.
  const INT Passes = NPC->RunControllerPasses(GFrame);
  EXPECT_GE(Passes, 2) << "the completion asked for another pass";
  EXPECT_EQ(Behavior->mUpdates, 1);
  ASSERT_EQ((INT)AI->mUpdateTimes.size(), Passes);
  EXPECT_FLOAT_EQ(AI->mUpdateTimes[0], GFrame);
  // Only the first pass carries the frame's time. If two passes both got 1/30 s, the AI's timers
  // would run at double speed in that frame.
  for (size_t Pass = 1; Pass < AI->mUpdateTimes.size(); ++Pass) EXPECT_EQ(AI->mUpdateTimes[Pass], 0.f) << Pass;
  // The request flag must be down when the loop ends, or it would carry over and cause an extra
  // pass in the next frame.
  EXPECT_FALSE(NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_UpdateAgain);
}

TEST_F(GloamAIControllerTest, ThePawnRunsAtMostTwentyPassesAFrameAndOnlyForAnActiveInitialisedControllerOfADefinedNPC) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->Build();
  ASSERT_TRUE(TickUntilInitialised(AI));

  struct FCase {
    INT Asked;
    INT Passes;
  };
  // The first pass is not an extra one, so 3 requests give 4 passes and 19 give exactly the limit
  // of 20. Asking for 50 also stops at 20, with 30 requests still uncounted, which is why the
  // counter is set afresh for each case.
  for (const FCase& Case : {FCase{0, 1}, FCase{3, 4}, FCase{19, 20}, FCase{50, 20}}) {
    AI->mExtraPassesToAsk = Case.Asked;
    AI->mUpdateTimes.clear();
    Map->Level.Tick(GFrame);
    EXPECT_EQ((INT)AI->mUpdateTimes.size(), Case.Passes) << "asked " << Case.Asked;
  }

  // The pawn's tick still runs its passes, without the controller's update.
  AI->mExtraPassesToAsk = 0;
  AI->mUpdateTimes.clear();
  // The two conditions are taken away one at a time, each for one frame, and put back before the
  // next step. The list staying empty over both frames shows that either one alone is enough to
  // stop the update.
  AI->mIsActive = 0;
  Map->Level.Tick(GFrame);
  AI->mIsActive = 1;
  UGloamNPCDefinition* Definition = NPC->mNPCDefinition;
  NPC->mNPCDefinition = nullptr;
  Map->Level.Tick(GFrame);
  NPC->mNPCDefinition = Definition;
  EXPECT_TRUE(AI->mUpdateTimes.empty());
  // With both conditions restored a single frame gives a single update, so the frames that were
  // left out are not made up for.
  Map->Level.Tick(GFrame);
  EXPECT_EQ(AI->mUpdateTimes.size(), 1u);
}

TEST_F(GloamAIControllerTest, TheControllerTakesItsPawnsRotationWhateverItsFocus) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->Focus = Map->Hero;
  // A full turn is 65536 units, so 16384 is a quarter turn and -8000 is about 44 degrees the other
  // way. Two different facings rule out a match by chance with the rotation the controller already
  // had.
  for (const FRotator& Facing : {FRotator(0, 16384, 0), FRotator(0, -8000, 0)}) {
    NPC->SetRotation(Facing);
    // The desired rotation is set along with the actual one, so the pawn has no reason to turn
    // away during the tick and the yaw can be compared exactly.
    NPC->DesiredRotation = Facing;
    Map->Level.Tick(GFrame);
    EXPECT_EQ(AI->Rotation, NPC->Rotation);
    EXPECT_EQ(NPC->Rotation.Yaw, Facing.Yaw) << "the focus on the hero does not turn the pawn";
  }
  // All three angles are put out of step with the pawn, and a direct call has to bring them back
  // without the help of a tick.
  AI->SetRotation(FRotator(500, 100, 7));
  AI->UpdatePawnRotation();
  EXPECT_EQ(AI->Rotation, NPC->Rotation);
}

TEST_F(GloamAIControllerTest, RebootRestartsALiveNPCsAwarenessAndDespawnsADeadOne) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->Build();
  ASSERT_TRUE(TickUntilInitialised(AI));
  UGloamAIAwarenessMindsetManager* Mindset = AI->mAwarenessMindsetManager;
  NPC->mInitialContainerID = 2;
  // Starts from level 5, so the fall to level 2 can only come from the reboot.
  Mindset->ForceMindset(5);
  ASSERT_EQ(Mindset->GetCurrentLevel(), 5);
  AI->mIsActive = 0;
  AI->mRoomsChecked = 1;
  AI->mRoomsIncomplete = 1;
  AI->Reboot();
  EXPECT_TRUE(AI->mIsActive);
  EXPECT_FALSE(AI->mRoomsChecked);
  EXPECT_FALSE(AI->mRoomsIncomplete);
  // Forced down from the chase at once, not at the next frame.
  EXPECT_EQ(Mindset->GetCurrentLevel(), 2);
  // The level number and the state machine must agree. A changed level with the machine still in
  // the old state would leave the NPC behaving as before.
  EXPECT_TRUE(Mindset->mMachine->IsInState(GetAwarenessStateTypeId(2)));
  EXPECT_EQ(AI->mDespawnPawnCalls, 0);

  // The mindset is raised again first. Otherwise it would already be at 2, and the last check
  // could not tell an untouched mindset from one that was reset.
  Mindset->ForceMindset(5);
  NPC->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  AI->Reboot();
  EXPECT_EQ(AI->mDespawnPawnCalls, 1);
  EXPECT_EQ(Mindset->GetCurrentLevel(), 5) << "a dead NPC's awareness is left";
}

TEST_F(GloamAIControllerTest, TheCheckpointRecordIsThePersistentRecord) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AI->Build();
  // Set directly, without a request, because only the recorded value matters here. A container
  // other than 0 tells a filled record from an empty one.
  AI->GetGloamPawn_NPC()->mContainerManager->mCurrentContainer = 4;
  FGloamAIControllerRecord Persistent;
  FGloamAIControllerRecord Checkpoint;
  AI->CreatePersistentRecord(Persistent);
  AI->CreateCheckpointRecord(Checkpoint);
  EXPECT_TRUE(Checkpoint.bIsValid);
  EXPECT_EQ(Checkpoint.mContainerID, Persistent.mContainerID);
  EXPECT_EQ(Checkpoint.mSmartObjectProperties, Persistent.mSmartObjectProperties);
}

TEST_F(GloamAIControllerTest, InteractionsAreWalkingOrRestingOnlyWhenEveryInteractLinkIs) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->Build();
  EXPECT_TRUE(AI->AreInteractionsWalkingOrResting()) << "no chain";
  auto* Root = ConstructObject<UGloamAIControllerTestBehavior>(NPC);
  auto* Interact = ConstructObject<UGloamAIBehaviorInteract>(NPC);
  Root->mSubBehavior = Interact;
  // The chain is Root and then, through mSubBehavior, Interact. Root is no interact behaviour, and
  // the TRUE answers below show that such a link does not count against the result.
  AI->mBehaviorManager->mRootBehavior = Root;
  EXPECT_FALSE(AI->AreInteractionsWalkingOrResting()) << "an interaction that neither walks nor rests";
  for (const TCHAR* Name : {TEXT("Sleep"), TEXT("Occupy")}) {
    Interact->mInteractionName = FName(Name);
    EXPECT_TRUE(AI->AreInteractionsWalkingOrResting()) << Name;
  }
  Interact->mInteractionName = FName(TEXT("Use"));
  // The name Use alone would not pass, so the answer now depends on the goto behaviour being set.
  // Any behaviour serves for that, which is why Root can be used again.
  Interact->mGotoBehavior = Root;
  EXPECT_TRUE(AI->AreInteractionsWalkingOrResting()) << "on its way";
  // The chain was put in by hand and not through StartBehavior, so it is also taken out by hand
  // before the map goes down.
  AI->mBehaviorManager->mRootBehavior = nullptr;
}

TEST_F(GloamAIControllerTest, TheStowDelayAppliesOnlyWhenTheFirstHandItemIsOutAndTheWantedStanceStowsIt) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->mStowDelay = 0.4f;
  EXPECT_EQ(AI->GetStowDelay(), 0.f) << "nothing out";
  // Only the first hand's entry is changed, and its value decides: 1 gives the 0.4 s delay, while
  // 0 and 2 give none.
  NPC->mPropInHand[0] = 1;
  EXPECT_FLOAT_EQ(AI->GetStowDelay(), 0.4f) << "the base wants both hands stowed";
  NPC->mPropInHand[0] = 2;
  EXPECT_EQ(AI->GetStowDelay(), 0.f);
}

TEST_F(GloamAIControllerTest, ShutdownUnbindsTheListenersAndUnregistersThePawn) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->Build();
  ASSERT_TRUE(TickUntilInitialised(AI));
  UGloamAIManager* AIManager = Map->Game->AIManager;
  ASSERT_TRUE(AIManager);
  // Registers the pawn explicitly, so that the last check has an entry that must disappear.
  AIManager->RegisterPawn(NPC);
  // The managers and the duty listener are fetched before Destroy, so the checks afterwards do not
  // depend on the controller still pointing at them.
  UGloamAIContainerManager* Containers = NPC->mContainerManager;
  UGloamPawn_NPCDutyChangedListener* Duty = AI->mDutyChangedListener;
  auto* Behavior = ConstructObject<UGloamAIControllerTestBehavior>(NPC);
  Behavior->Init(AI);
  AI->mBehaviorManager->StartBehavior(Behavior);
  UGloamAIBehaviorManager* Behaviors = AI->mBehaviorManager;

  ASSERT_TRUE(AI->Destroy());
  EXPECT_TRUE(AI->bDeleteMe);
  // Zero means that the pawn's own listener is gone as well as the controller's, since Build had
  // added both.
  EXPECT_EQ(Containers->mListeners.Num(), 0);
  EXPECT_FALSE(NPC->mDutyListeners.ContainsItem(Duty));
  EXPECT_EQ(Behaviors->mPendingBehaviors.Num(), 0);
  EXPECT_EQ(Behaviors->mStartedBehaviors.Num(), 0);
  EXPECT_FALSE(AIManager->mNPCs.ContainsItem(NPC));
}

// With a smart object of the built-in map's.
class GloamAIControllerSmartObjectTest : public GloamAIControllerTest {
protected:
  // Only the map differs. The base SetUp asks for the name through this override and does the rest
  // as usual.
  const TCHAR* MapName() const override { return TEXT("GloamTestMap"); }
};

TEST_F(GloamAIControllerSmartObjectTest, ASmartObjectsKnowledgeIsForgottenWhenTheObjectStandsAlone) {
  AGloamAIControllerTestProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  AI->Build();
  ASSERT_TRUE(TickUntilInitialised(AI));
  AGloamSmartObject* Door = Map->Level.FindActor<AGloamSmartObject>(TEXT("TestLockedDoor"));
  ASSERT_TRUE(Door);
  auto* Knowledge = ConstructObject<UGloamAIControllerTestObjectKnowledge>(NPC);
  // The entry is stored under the door's own name, which links the knowledge to the smart object
  // that is passed to the refresh.
  NPC->mKnowledgeHolder->AddKnowledge(Door->GetFName(), Knowledge);
  AI->RefreshSmartObjectKnowledge(Door);
  EXPECT_EQ(Knowledge->mForgets, 1);
  // A null object is accepted and changes nothing, so the count stays at 1.
  AI->RefreshSmartObjectKnowledge(nullptr);
  EXPECT_EQ(Knowledge->mForgets, 1);
}

TEST(GloamAIDamageSystemTest, DeductingDamageStopsTheValueAtZeroAndAnswersTheDifference) {
  struct FCase {
    FLOAT Value, Amount, Answer, After;
  };
  // The answer is not clamped, but the stored value is: 10 less 15 answers -5 and leaves 0. A
  // caller can read the excess damage from a negative answer, while GetHealth does not go below 0.
  for (const FCase& Case : {FCase{10.f, 4.f, 6.f, 6.f}, FCase{10.f, 10.f, 0.f, 0.f}, FCase{10.f, 15.f, -5.f, 0.f}}) {
    auto* Damage = ConstructObject<UGloamAIDamageSystem>(UObject::GetTransientPackage());
    Damage->mHealth = Case.Value;
    EXPECT_FLOAT_EQ(Damage->SubtractHealth(Case.Amount), Case.Answer) << Case.Amount;
    EXPECT_FLOAT_EQ(Damage->GetHealth(), Case.After) << Case.Amount;
  }
}

TEST_F(GloamAIControllerTest, TheReactionRulesFirstRowForTheActivityDecidesByItsDistanceBand) {
  auto* Rules = ConstructObject<UGloamAIReactionRuleSet>(UObject::GetTransientPackage());
  FGloamAIReactionScale Walk;
  Walk.mActivities.AddItem(2);
  // The bands include their lower end and leave out their upper one. At 500 the second band
  // answers with 0.25, and at 1000 neither does.
  Walk.mBands.AddItem({0.f, 500.f, 0.5f, 1.f});
  Walk.mBands.AddItem({500.f, 1000.f, 0.25f, 1.f});
  FGloamAIReactionScale AlsoWalk;
  AlsoWalk.mActivities.AddItem(2);
  AlsoWalk.mActivities.AddItem(3);
  AlsoWalk.mBands.AddItem({0.f, 5000.f, 0.9f, 1.f});
  Rules->mScales.AddItem(Walk);
  Rules->mScales.AddItem(AlsoWalk);
  // The lookup needs the AI manager to know a hero, even though the distance is passed in. The
  // last check takes the hero away and gets no answer for a distance that the first band covers.
  Map->Game->AIManager->mHero = Map->Hero;

  struct FCase {
    BYTE Activity;
    FLOAT Distance;
    UBOOL bFound;
    FLOAT Factor;
  };
  // Activity 2 at 1000 is the telling case. The second row lists 2 as well and reaches 5000, but
  // the first row for the activity has the last word, so nothing is found. Activity 3 is only in
  // the second row and gets 0.9 at the same distance.
  for (const FCase& Case : {FCase{2, 0.f, TRUE, 0.5f}, FCase{2, 500.f, TRUE, 0.25f}, FCase{2, 1000.f, FALSE, -1.f},
                            FCase{3, 1000.f, TRUE, 0.9f}, FCase{4, 10.f, FALSE, -1.f}}) {
    // Starts at -1, a value no band holds, so a failed lookup can be seen to leave the caller's
    // factor untouched.
    FLOAT Factor = -1.f;
    EXPECT_EQ(Rules->Lookup(Case.Activity, Factor, Case.Distance), Case.bFound) << (INT)Case.Activity << " " << Case.Distance;
    EXPECT_FLOAT_EQ(Factor, Case.Factor) << (INT)Case.Activity << " " << Case.Distance;
  }
  Map->Game->AIManager->mHero = nullptr;
  FLOAT Factor = -1.f;
  EXPECT_FALSE(Rules->Lookup(2, Factor, 10.f)) << "no hero";
}

}  // namespace
