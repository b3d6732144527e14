// A curtain across the way at the origin (its line along Y, its forward east) with a trigger of
// 120 around it: who is in the trigger, where he stands and where he faces decide its states, the
// opening and the hero's parameters and hands.
#include "GameStateMachineBase.h"
#include "GloamClothActor.h"
#include "GloamPawn_NPC.h"
#include "HandsTestSupport.h"
#include "UnShroudAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnTrigger.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT CurtainsFrame = 1.f / 30.f;

class CurtainsTest : public FHandsFixture {
protected:
  void SetUp() override {
    FHandsFixture::SetUp();
    Trigger = Level.Spawn<ATrigger>(FVector(0, 0, 90));
    ASSERT_TRUE(Trigger);
    Curtains = Level.Spawn<AGloamCurtains>(FVector(0, 0, 0));
    ASSERT_TRUE(Curtains);
    USkeletalMesh* Body = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Body->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Body->AddBone(FName(CURTAINS_LeftTopBone), FName(TEXT("Root")), FVector(0, 60, 100));
    Body->AddBone(FName(CURTAINS_RightTopBone), FName(TEXT("Root")), FVector(0, -60, 100));
    UShroudAsset* Cloth = ConstructObject<UShroudAsset>(Body);
    Cloth->bAltConfiguration = TRUE;
    Cloth->PostLoad();
    Body->mShroudAsset = Cloth;
    CurtainMesh = Curtains->SkeletalMeshComponent;
    CurtainMesh->ConditionalDetach();
    CurtainMesh->SetSkeletalMesh(Body);
    CurtainMesh->ConditionalAttach(Level.GetWorld(), Curtains, Curtains->LocalToWorld());
    Settings = ConstructObject<UGloamCurtainsSettings>(Level.GetPackage());
    Settings->mRadius = 120.f;
    Settings->mOpenOffset = 20.f;
    Settings->mMaxAngle = 45.f;
    Settings->mHalfWidth = 60.f;
    Settings->mClothBlendTime = 0.5f;
    Settings->mReachRadius = 40.f;
    Curtains->mTrigger = Trigger;
    Curtains->mSettings = Settings;
    Manager->Restart3CMachine(TRUE);
    Manager->Tick3C(CurtainsFrame);
    ASSERT_TRUE(Hero->IsInMoveStateA());
    // Away from the curtain until a test brings him.
    Place(Hero, FVector(-1000, 0, 90), 0);
    Curtains->InitializeCurtains();
    ASSERT_TRUE(Curtains->mStateMachine);
  }

  // Where the pawn stands and faces; the trigger's list follows.
  void Place(APawn* _Pawn, const FVector& _Location, INT _Yaw) {
    _Pawn->Location = _Location;
    _Pawn->Rotation = FRotator(0, _Yaw, 0);
    const UBOOL bInside = (_Location - Trigger->Location).SizeSquared2D() <= Square(120.f);
    if (bInside) Trigger->Touching.AddUniqueItem(_Pawn);
    else Trigger->Touching.RemoveItem(_Pawn);
  }
  void Step(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Curtains->mStateMachine->Tick(CurtainsFrame);
  }
  FString TopLines() const {
    TArray<FString> Lines;
    Curtains->mStateMachine->BroadcastToStates(Lines);
    FString All;
    for (const FString& Line : Lines) All += Line + TEXT("\n");
    return All;
  }
  UBOOL InState(const TCHAR* _Name) const { return TopLines().InStr(_Name) != INDEX_NONE; }
  FLOAT CurtainVariable(const TCHAR* _Name) const {
    FLOAT Value = -1.f;
    CurtainMesh->GetAnimVariable(FName(_Name), Value);
    return Value;
  }
  INT HeroInt(const TCHAR* _Name) const {
    INT Value = -1;
    Mesh->GetAnimVariableInt(FName(_Name), Value);
    return Value;
  }

  ATrigger* Trigger = nullptr;
  AGloamCurtains* Curtains = nullptr;
  USkeletalMeshComponent* CurtainMesh = nullptr;
  UGloamCurtainsSettings* Settings = nullptr;
};

TEST_F(CurtainsTest, TheHeroWalkingThroughFacingTheGapPassesWithHisHandsOnTheCorners) {
  Step();
  EXPECT_TRUE(InState(TEXT("CurtainsIdleState: pawn touching 0")));
  EXPECT_EQ(Curtains->mContext->mHero, Hero);

  Place(Hero, FVector(-100, 0, 90), 0);
  Step(2);
  EXPECT_TRUE(InState(TEXT("CurtainsOccupiedState: hero 1, cloth 1, blocked 0"))) << *TopLines();
  EXPECT_TRUE(InState(TEXT("CurtainsPassingState: mirrored 0"))) << *TopLines();
  EXPECT_NEAR(Curtains->mContext->mHeroDistance, 10000.f, 1.f);
  EXPECT_NEAR(CurtainVariable(CURTAINS_OpenRatioParameter), 1.f - 10000.f / 14400.f, 1e-4f);
  EXPECT_GT(CurtainMesh->ClothBlendRemainingMs, 0) << "the cloth blends in";
  EXPECT_EQ(HeroInt(CURTAINS_ActiveParameter), 1);
  EXPECT_EQ(HeroInt(CURTAINS_MirrorParameter), 0);
  EXPECT_TRUE(Hands->HandsFlags & UGloamDreskHandsComponent::HANDSFLAG_HandsForced) << "the reach is on";
  // (1 - (400 + 10000) / (14400 + 400)) for the hero's own opening.
  FLOAT HeroOpen = -1.f;
  Mesh->GetAnimVariable(FName(CURTAINS_OpenRatioParameter), HeroOpen);
  EXPECT_NEAR(HeroOpen, 1.f - 10400.f / 14800.f, 1e-4f);

  // Within the reach radius the hands hold the corners themselves: the left on the left one.
  Place(Hero, FVector(-30, 0, 90), 0);
  Step();
  const FVector Left = Hands->Hands[UGloamDreskHandsComponent::HAND_Left].ForcedHandPoint;
  const FVector Right = Hands->Hands[UGloamDreskHandsComponent::HAND_Right].ForcedHandPoint;
  EXPECT_NEAR(Left.Y, 60.f, 0.5f);
  EXPECT_NEAR(Right.Y, -60.f, 0.5f);
  EXPECT_NEAR(Left.Z, 100.f, 0.5f);

  // Out of the trigger: idle again, the hero's parameters and the opening cleared, the reach off.
  Place(Hero, FVector(300, 0, 90), 0);
  Step(2);
  EXPECT_TRUE(InState(TEXT("CurtainsIdleState"))) << *TopLines();
  EXPECT_EQ(HeroInt(CURTAINS_ActiveParameter), 0);
  EXPECT_EQ(CurtainVariable(CURTAINS_OpenRatioParameter), 0.f);
  EXPECT_FALSE(Hands->HandsFlags & UGloamDreskHandsComponent::HANDSFLAG_HandsForced);
  EXPECT_EQ(CurtainMesh->ClothBlendRemainingMs, 0) << "the cloth blends back out (it had not moved yet)";
}

TEST_F(CurtainsTest, BackwardsTheDistanceIsNegativeAndTheFacingDecides) {
  // Facing west, backing east into it: the curtain is behind him.
  Place(Hero, FVector(-100, 0, 90), 32768);
  Step(2);
  FLOAT Angle = -1.f, Distance = 0.f;
  AGloamCurtains::CurtainAngleAndDistance(*Curtains->mContext, Angle, Distance);
  EXPECT_NEAR(Distance, -10000.f, 1.f);
  EXPECT_LT(Distance, Square(Settings->mRadius)) << "negative: never beyond the radius";
  EXPECT_EQ(Angle, 0.f) << "his facing line runs between the edges";
  // His yaw is half a turn off the rest rotation: blocked, the empty child.
  EXPECT_EQ(Curtains->mContext->mBlocked, 1);
  EXPECT_TRUE(InState(TEXT("blocked 1"))) << *TopLines();
  EXPECT_FALSE(InState(TEXT("CurtainsPassingState"))) << *TopLines();
  EXPECT_NE(HeroInt(CURTAINS_ActiveParameter), 1);
}

TEST_F(CurtainsTest, TheFacingErrorIsTheNearerEdgesYawDifferenceUnlessHeFacesTheGap) {
  struct FCase {
    const char* What;
    FVector Location;
    INT Yaw;
    FLOAT Angle;
    FLOAT Distance;
  } const Cases[] = {
      {"straight at the middle", FVector(-100, 0, 90), 0, 0.f, 10000.f},
      // Edges at (0, +-60) from (-100, 0): 30.96 degrees each side; facing north-east (45) the
      // left edge is 14.04 off.
      {"half way to the left", FVector(-100, 0, 90), 8192, 45.f - 30.96f, 10000.f},
      {"beside the curtain, facing along it", FVector(-100, 200, 90), 0, 54.46f, 100.f * 100.f + 140.f * 140.f},
      {"behind, facing away", FVector(100, 0, 90), 0, 0.f, -10000.f},
  };
  for (const FCase& Case : Cases) {
    Place(Hero, Case.Location, Case.Yaw);
    FLOAT Angle = -1.f, Distance = 0.f;
    AGloamCurtains::CurtainAngleAndDistance(*Curtains->mContext, Angle, Distance);
    EXPECT_NEAR(Angle, Case.Angle, 0.05f) << Case.What;
    EXPECT_NEAR(Distance, Case.Distance, 1.f) << Case.What;
  }
}

TEST_F(CurtainsTest, AnNPCAloneOpensItByHisDistanceAndLeavesTheHerosParametersAlone) {
  AGloamPawn_NPC* Guard = Level.Spawn<AGloamPawn_NPC>(FVector(-1000, 500, 90));
  ASSERT_TRUE(Guard);
  Place(Guard, FVector(60, 0, 90), 0);
  Step(2);
  EXPECT_TRUE(InState(TEXT("CurtainsOccupiedState: hero 0, cloth 1"))) << *TopLines();
  EXPECT_FALSE(InState(TEXT("CurtainsPassingState")));
  EXPECT_NEAR(CurtainVariable(CURTAINS_OpenRatioParameter), 1.f - 3600.f / 14400.f, 1e-4f);
  EXPECT_EQ(HeroInt(CURTAINS_ActiveParameter), -1) << "never written";
  // Nearer, it opens further.
  Place(Guard, FVector(30, 0, 90), 0);
  Step();
  EXPECT_NEAR(CurtainVariable(CURTAINS_OpenRatioParameter), 1.f - 900.f / 14400.f, 1e-4f);
  Place(Guard, FVector(-1000, 500, 90), 0);
  Step(2);
  EXPECT_TRUE(InState(TEXT("CurtainsIdleState")));
  EXPECT_EQ(HeroInt(CURTAINS_ActiveParameter), 0) << "the exit clears it";
}

TEST_F(CurtainsTest, EachEntryTakesTheRestRotationAndTheMirrorAgain) {
  Place(Hero, FVector(-100, 0, 90), 0);
  Step(2);
  EXPECT_EQ(Curtains->mContext->mMirrored, 0);
  EXPECT_EQ(Curtains->mContext->mRestRotation.Yaw, 0);
  Place(Hero, FVector(-1000, 0, 90), 0);
  Step(2);
  // From the east, facing west: against its forward, so mirrored, and he passes.
  Place(Hero, FVector(100, 0, 90), 32768);
  Step(2);
  EXPECT_EQ(Curtains->mContext->mMirrored, 1);
  EXPECT_EQ(Curtains->mContext->mRestRotation.Yaw, -32768);
  EXPECT_TRUE(InState(TEXT("CurtainsPassingState: mirrored 1"))) << *TopLines();
  EXPECT_EQ(HeroInt(CURTAINS_MirrorParameter), 1);
  // Mirrored, his left hand takes the right corner (which is on his left now).
  Place(Hero, FVector(30, 0, 90), 32768);
  Step();
  EXPECT_NEAR(Hands->Hands[UGloamDreskHandsComponent::HAND_Left].ForcedHandPoint.Y, -60.f, 0.5f);
  // Back out and in again from the west: recomputed.
  Place(Hero, FVector(-1000, 0, 90), 0);
  Step(2);
  Place(Hero, FVector(-100, 0, 90), 0);
  Step(2);
  EXPECT_EQ(Curtains->mContext->mMirrored, 0);
  EXPECT_EQ(Curtains->mContext->mRestRotation.Yaw, 0);
}

TEST_F(CurtainsTest, WithoutSettingsOrTriggerItStaysPlainOrIdle) {
  AGloamCurtains* Plain = Level.Spawn<AGloamCurtains>(FVector(500, 500, 0));
  ASSERT_TRUE(Plain);
  Plain->InitializeCurtains();
  EXPECT_EQ(Plain->mStateMachine, nullptr) << "no settings: plain cloth";
  // No trigger: idle whoever stands there.
  Curtains->mTrigger = nullptr;
  Place(Hero, FVector(-100, 0, 90), 0);
  Step(3);
  EXPECT_TRUE(InState(TEXT("CurtainsIdleState"))) << *TopLines();
  // The machine is listed under its name.
  TArray<FString> Lines;
  EXPECT_TRUE(DescribeGameStateMachines(CURTAINS_StateMachineName, Lines));
}

}  // namespace
