// A fall and a cross-over played out on a small level by the world's own frames: the hero walks
// off a ledge, lands, and steps over a low wall under the 3C machine; the states it passed
// through are read back from the machine each frame.
#include "3C/Gloam3CDefaultState.h"
#include "GloamHeroStates.h"
#include "HeroScenarioFixture.h"
#include "Moves/Gloam3CCrossOver.h"
#include "Moves/Gloam3CCrossOverPhases.h"
#include "Moves/Gloam3CFall.h"

#include "UnController.h"
#include "UnScriptHandlers.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const BYTE GWallElement = 0;

class CrossOverScenarioTest : public FHeroScenarioFixture {
 protected:
  void SetUp() override {
    // A ledge 200 high behind the hero's start, and a wall 60 high and 40 deep ahead of it.
    Level.AddBox(FBox(FVector(-600, -300, 0), FVector(-100, 300, 200)));
    Level.AddBox(FBox(FVector(300, -300, 0), FVector(340, 300, 60)));
    FHeroScenarioFixture::SetUp();
    Mesh->SetSkeletalMesh(Skeleton);
    Watched = FName(TEXT("CrossOver_eState"));
    bDeliverPushedInputs = TRUE;
    // The wall's near top edge, as the guidance would find it in front of the hero.
    Wall.EdgeA = FGloamTraversalEdge::Make(FVector(300, -300, 60), FVector(300, 300, 60), FVector(0, 0, 1));
    Wall.EdgeA.Element = &GWallElement;
    Wall.EdgeA.Normal = FVector(-1, 0, 0);
    Wall.EdgeB = FGloamTraversalEdge::Make(FVector(340, -300, 60), FVector(340, 300, 60), FVector(0, 0, 1));
    Wall.EdgeB.Element = &GWallElement;
    Wall.EdgeB.Normal = FVector(1, 0, 0);
    Wall.ReferencePoint = FVector(320, 0, 60);
    Wall.ContactPoint = FVector(300, 0, 60);
    Wall.Direction = FVector(1, 0, 0);
    Wall.Type = CROSSOVER_StepUp;
    Wall.Depth = 40.f;
    // The player controller's script hands each landing to its hero.
    Landing = std::make_unique<FScopedScriptHandler>(
        AController::StaticClass(), FName(TEXT("NotifyLanded")), [](FScriptCallContext& _Call) {
          const AController* Controller = Cast<AController>(_Call.GetSelf());
          AGloamPawn_Hero* Pawn = Controller ? Cast<AGloamPawn_Hero>(Controller->Pawn) : nullptr;
          if (!Pawn) return;
          _Call.ReturnValue<UBOOL>() =
              Pawn->NotifyLanded(_Call.Parm<FVector>(TEXT("HitNormal")), _Call.Parm<AActor*>(TEXT("FloorActor")),
                                 _Call.Parm<UPrimitiveComponent*>(TEXT("FloorComponent")),
                                 _Call.Parm<FVector>(TEXT("FootLocation")));
        });
    Guidance = FGloamCrossOverProvider::Hook().Add([this](const AGloamPawn_Hero*, FGloamCrossOverInfo& _Out) {
      if (FDist(Hero->Location, Wall.ContactPoint) > 300.f) return false;
      _Out = Wall;
      return true;
    });
  }

  // The innermost of the hero's 3C states of interest, named each time it changes.
  void OnFrame() override {
    static const struct {
      INT (*Id)();
      const char* Name;
    } Watch[] = {
        {&FGloamCrossOverStepUpOutState::StaticStateTypeId, "StepUpOut"},
        {&FGloamCrossOverStepUpInState::StaticStateTypeId, "StepUpIn"},
        {&FGloam3CLandingMediumState::StaticStateTypeId, "LandingMedium"},
        {&FGloam3CLandingLightState::StaticStateTypeId, "LandingLight"},
        {&FGloam3CFallState::StaticStateTypeId, "Fall"},
        {&FGloam3CDefaultState::StaticStateTypeId, "Default"},
    };
    for (const auto& Entry : Watch) {
      if (!In(Entry.Id())) continue;
      if (States.empty() || States.back() != Entry.Name) States.push_back(Entry.Name);
      break;
    }
  }

  FGloamCrossOverInfo Wall;
  FHookRegistration Guidance;
  std::unique_ptr<FScopedScriptHandler> Landing;
  std::vector<std::string> States;
};

TEST_F(CrossOverScenarioTest, TheHeroFallsOffTheLedgeLandsAndStepsOverTheWall) {
  // On the ledge's lip, moving off it.
  ASSERT_TRUE(Hero->SetLocation(FVector(-140, 0, 200 + 86.5f)));
  Hero->SetPhysics(PHYS_Walking);
  Step();
  ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  Hero->SetLocation(FVector(-60, 0, 200 + 86.5f));
  Hero->SetPhysics(PHYS_Falling);
  Hero->Velocity = FVector(200, 0, 0);
  for (INT i = 0; i < 60 && !IsHeroInLandingState(Hero); ++i) Step();
  ASSERT_TRUE(IsHeroInLandingMediumState(Hero)) << "a drop of 200 lands medium";
  EXPECT_NEAR(Hero->GetFeetLocation().Z, 0.f, 2.f) << "on the ground below the ledge";
  Notify(TEXT("3CFallLandingAnimEnd"));
  Step();
  ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));

  // Up to the wall; the guidance offers it and "CrossOver" takes it.
  Hero->SetLocation(FVector(200, 0, 86.5f));
  Hero->SetRotation(FRotator(0, 0, 0));
  Hero->Velocity = FVector();
  Step();
  ASSERT_TRUE(CanCrossOverNow(Hero));
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CrossOver"))));
  Step();
  ASSERT_TRUE(IsHeroInCrossOverState(Hero));
  EXPECT_EQ(Hero->Physics, PHYS_Flying) << "the move carries the hero, not the ground";
  Step(5);
  ASSERT_TRUE(In(FGloamCrossOverStepUpInState::StaticStateTypeId()));
  Notify(TEXT("CrossOverAnimEnd"));
  Step();
  ASSERT_TRUE(In(FGloamCrossOverStepUpOutState::StaticStateTypeId()));
  EXPECT_GT(Hero->GetFeetLocation().Z, 59.f) << "on top of the wall";
  EXPECT_GT(Hero->Location.X, 250.f);
  Notify(TEXT("CrossOverAnimEnd"));
  Step();
  EXPECT_FALSE(IsHeroInCrossOverState(Hero));
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  // Walking on from the top with the stick held forward, the hero drops off the far side.
  Player->PlayerInput->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0")));
  Player->PlayerInput->InputKey(0, FName(TEXT("W")), IE_Pressed);
  for (INT i = 0; i < 90 && !IsHeroInLandingState(Hero); ++i) Step();
  Player->PlayerInput->InputKey(0, FName(TEXT("W")), IE_Released);
  EXPECT_TRUE(IsHeroInLandingLightState(Hero)) << "a short drop";
  EXPECT_GT(Hero->Location.X, 340.f) << "past the wall";
  EXPECT_NEAR(Hero->GetFeetLocation().Z, 0.f, 2.f);

  EXPECT_EQ(States, (std::vector<std::string>{"Default", "Fall", "LandingMedium", "Default", "StepUpIn",
                                               "StepUpOut", "Default", "Fall", "LandingLight"}));
  EXPECT_EQ(Seen, TArray<INT>({1, 2})) << "the in and out phases the animation saw";
}

}  // namespace
