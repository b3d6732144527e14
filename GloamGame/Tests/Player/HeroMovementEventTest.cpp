// The hero's movement tells his 3C states of each step's velocity change: the default state keeps
// its turn angle from it and sees a sharp turn when the stick reverses.
#include "HeroScenarioFixture.h"

#include "3C/Gloam3CController.h"

namespace {

class HeroMovementEventTest : public FHeroScenarioFixture {
protected:
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    Mesh->SetSkeletalMesh(Skeleton);
    Hero->SetPhysics(PHYS_Walking);
    Request = Manager->Controller->GetDefaultMoveRequest();
    Player->PlayerInput->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0")));
    Player->PlayerInput->SetBind(FName(TEXT("S")), FString(TEXT("Axis aBaseY Speed=-1.0")));
    ASSERT_TRUE(Request);
  }
  // The forward and back keys, held or let go.
  void Stick(FLOAT _Forward) {
    UPlayerInput* Input = Player->PlayerInput;
    Input->InputKey(0, FName(TEXT("W")), _Forward > 0.f ? IE_Pressed : IE_Released);
    Input->InputKey(0, FName(TEXT("S")), _Forward < 0.f ? IE_Pressed : IE_Released);
  }
  UBOOL Transition() const {
    INT Value = 0;
    return Mesh->GetAnimVariableInt(FName(TEXT("Move_bTransition")), Value) && Value != 0;
  }

  FGloamDefaultMoveRequest* Request = nullptr;
};

TEST_F(HeroMovementEventTest, TheTurnAngleFollowsTheStepsAndAReversalIsASharpTurn) {
  Step();
  EXPECT_EQ(Request->TurnAngle, FGloamDefaultMoveRequest::NoTurnAngle) << "at rest";
  Stick(1.f);
  for (INT i = 0; i < 10; ++i) {
    Step();
    if (i >= 2) {
      EXPECT_LT(Request->TurnAngle, 10.f) << i;
    }
  }
  ASSERT_GT(Hero->Velocity.Size(), 1.f) << "the hero walks";
  EXPECT_FALSE(Request->FlagsB & FGloamDefaultMoveRequest::FLAGB_SharpTurn);
  EXPECT_FALSE(Transition());

  Stick(-1.f);
  UBOOL bSharp = FALSE;
  for (INT i = 0; i < 2 && !bSharp; ++i) {
    Step();
    bSharp = (Request->FlagsB & FGloamDefaultMoveRequest::FLAGB_SharpTurn) != 0;
  }
  EXPECT_TRUE(bSharp) << "within two frames of the reversal";
  Step();
  EXPECT_TRUE(Transition());

  Stick(0.f);
  Step(10);
  EXPECT_EQ(Request->TurnAngle, FGloamDefaultMoveRequest::NoTurnAngle) << "at rest again";
}

}  // namespace
