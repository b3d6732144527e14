// Where gas comes from: the spawner's threshold and total limit, the level-script action that
// switches spawners, and the trail's decaying pushes of clear air.
#include "CloudTestSupport.h"

#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloudSpawner.h"
#include "UnCoreGlobals.h"
#include "UnSequenceVariables.h"

// The spawner aims at the fixture's cloud but is not left to emit by itself: StepFrame ticks the
// cloud first and then calls UpdateEmission, so each frame holds exactly one step and one chance
// to emit.
class CloudSpawnerTest : public FCloudFixture {
protected:
  void SetUp() override {
    FCloudFixture::SetUp();
    Spawner = Level.Spawn<AGloamLocalizedCloudSpawner>(Origin + FVector(10, 5, 0));
    ASSERT_TRUE(Spawner);
    Spawner->TargetCloud = Cloud;
    Spawner->TypeName = FName(TEXT("Smoke"));
    Spawner->LifetimeSeconds = 50.f;
  }
  // Runs even when a test stops at a failed ASSERT, so the game info that a test put in place does
  // not outlive it.
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }
  // One frame in which the cloud steps (a frame longer than its step always crosses one).
  void StepFrame() {
    TickCloud(0.06f);
    // A failed ASSERT here leaves only this helper, not the calling test, but it skips the
    // emission and marks the test as failed.
    ASSERT_TRUE(Cloud->IsStepDue());
    Spawner->UpdateEmission();
  }
  // Gives 0 when there is no component, no cell or no smoke in it, so callers need no checks of
  // their own. It looks only in the cloud's first component.
  FLOAT GasAtEmissionPoint() const {
    const UGloamLocalizedCloudComponent* Component = Cloud->CloudComponents.Num() > 0 ? Cloud->CloudComponents[0] : nullptr;
    const FGloamCloudCell* Cell = Component ? Component->FindCellAt(Spawner->EmissionPoint) : nullptr;
    return Cell && Cell->FindSlot(Smoke) >= 0 ? Cell->Amount[Cell->FindSlot(Smoke)] : 0.f;
  }

  AGloamLocalizedCloudSpawner* Spawner = nullptr;
  // Initialised when the fixture is constructed, before SetUp and the test body can replace the
  // global.
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
};

TEST_F(CloudSpawnerTest, NothingBelowAQuarterPerStep) {
  Spawner->AmountPerStep = 0.2f;
  Spawner->SetEnabled(TRUE);
  // Four steps of 0.2 would come to 0.8 if small amounts were saved up. The total stays at 0, so
  // each step is judged by itself, while the spawner still counts as emitting.
  for (INT Frame = 0; Frame < 4; ++Frame) StepFrame();
  EXPECT_EQ(Spawner->EmittedAmount, 0.f);
  EXPECT_EQ(Cloud->CloudComponents.Num(), 0);
  EXPECT_TRUE(Spawner->SpawnerFlags & AGloamLocalizedCloudSpawner::SPAWNER_Emitting);
  Spawner->AmountPerStep = 0.3f;
  StepFrame();
  EXPECT_FLOAT_EQ(Spawner->EmittedAmount, 0.3f);
  EXPECT_NEAR(GasAtEmissionPoint(), 0.3f, 1e-5f);
  // The emission point is a lattice point of the world's lattice.
  EXPECT_EQ(ComputeCloudKey(FVector(), Settings->CellSize, Spawner->EmissionPoint),
            ComputeCloudKey(FVector(), Settings->CellSize, Spawner->EmissionPoint + FVector(1, 1, 1)));
}

TEST_F(CloudSpawnerTest, ATotalLimitDisablesTheSpawnerOnTheStepAfterItIsReached) {
  Spawner->AmountPerStep = 1.f;
  // At 1 unit a step the third step reaches the limit, and the spawner is still enabled after it.
  // The fourth finds the limit reached, emits nothing and disables.
  Spawner->TotalLimit = 3.f;
  Spawner->SetEnabled(TRUE);
  for (INT Frame = 0; Frame < 3; ++Frame) {
    StepFrame();
    EXPECT_TRUE(Spawner->IsEnabled());
  }
  EXPECT_FLOAT_EQ(Spawner->EmittedAmount, 3.f);
  StepFrame();
  EXPECT_FALSE(Spawner->IsEnabled());
  EXPECT_EQ(Spawner->EmittedAmount, 0.f) << "disabling starts the count again";
}

TEST_F(CloudSpawnerTest, AnUnknownTypeNeverEmits) {
  // The name matches no type in the settings. Enabling is still allowed, but the type index stays
  // at none and the steps emit nothing.
  Spawner->TypeName = FName(TEXT("Steam"));
  Spawner->SetEnabled(TRUE);
  StepFrame();
  StepFrame();
  EXPECT_EQ(Spawner->EmittedAmount, 0.f);
  EXPECT_EQ(Spawner->TypeIndex, CLOUDTYPE_None);
}

TEST_F(CloudSpawnerTest, TheActionEnablesDisablesAndToggles) {
  UGloamSeqAct_LocalizedCloudSpawner* Action = ConstructObject<UGloamSeqAct_LocalizedCloudSpawner>(Level.GetPackage());
  USeqVar_Object* Target = ConstructObject<USeqVar_Object>(Action);
  Target->ObjValue = Spawner;
  ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), Target));
  ASSERT_EQ(Action->InputLinks.Num(), 3);
  auto Fire = [&](INT _Input) {
    // Sets the chosen input and clears the other two, so an impulse from an earlier call cannot
    // fire again. Input 0 enables, 1 disables and 2 toggles.
    for (INT Index = 0; Index < 3; ++Index) Action->InputLinks(Index).bHasImpulse = Index == _Input;
    Action->Activated();
  };
  Fire(2);
  EXPECT_TRUE(Spawner->IsEnabled());
  Fire(2);
  EXPECT_FALSE(Spawner->IsEnabled()) << "toggled twice: back where it was";
  Fire(0);
  // A marker value: a fresh start would reset the count, so finding 2 after the second enable
  // shows that the call did nothing.
  Spawner->EmittedAmount = 2.f;
  const FLOAT Enabled = Spawner->EnableTime;
  Fire(0);
  EXPECT_EQ(Spawner->EmittedAmount, 2.f) << "enabling an enabled spawner changes nothing";
  EXPECT_EQ(Spawner->EnableTime, Enabled);
  Fire(1);
  EXPECT_FALSE(Spawner->IsEnabled());
}

TEST_F(CloudSpawnerTest, ATrailPushesLessAtEachStepUntilItHasDecayed) {
  const UBOOL bWasGame = GIsGame;
  GIsGame = TRUE;
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  ASSERT_TRUE(Game);
  Game->ElementInteractionManager = ConstructObject<UGloamElementInteractionManager>(Game);
  Game->ElementInteractionManager->RegisterCloud(Cloud);
  GCurrentGameInfo = Game;
  ASSERT_EQ(Cloud->AddGas(Origin, Smoke, 1.f, 0.f, 50.f), 1);
  TickCloud(0.001f);
  // This spawner has no target cloud or type set; it serves only as an actor for the trail to
  // belong to.
  AActor* Walker = Level.Spawn<AGloamLocalizedCloudSpawner>(Origin);
  UGloamLocalizedCloudTrailComponent* Trail = ConstructObject<UGloamLocalizedCloudTrailComponent>(Walker);
  Walker->AttachComponent(Trail);
  Trail->DecayPerStep = 0.2f;
  Trail->PendingPoints.AddItem(UGloamLocalizedCloudTrailComponent::FPendingPoint{Origin, 1.f});
  // A point whose cloud is gone is dropped rather than kept for good.
  Trail->PendingPoints.AddItem(UGloamLocalizedCloudTrailComponent::FPendingPoint{Origin + FVector(3000, 0, 0), 1.f});
  TArray<FLOAT> Pushed;
  // The bound is one frame more than the five pushes expected, so a point that failed to decay
  // would show up as a sixth entry instead of looping for ever.
  for (INT Frame = 0; Frame < 6 && Trail->PendingPoints.Num() > 0; ++Frame) {
    TickCloud(0.06f);
    // Read before the trail ticks, because the tick lowers the amount and may remove the point.
    // With 0.2 off at each step, 1 goes down to 0.2 over five frames and the fifth tick uses it
    // up.
    Pushed.AddItem(Trail->PendingPoints[0].Amount);
    Trail->Tick(0.06f);
  }
  ASSERT_EQ(Pushed.Num(), 5);
  const FLOAT Expected[] = {1.f, 0.8f, 0.6f, 0.4f, 0.2f};
  for (INT Index = 0; Index < 5; ++Index) EXPECT_NEAR(Pushed[Index], Expected[Index], 1e-5f);
  EXPECT_EQ(Trail->PendingPoints.Num(), 0);
  GIsGame = bWasGame;
}
