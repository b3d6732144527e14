// The built-in map's plank and curtain with the hero as the game spawns him: hanging from the
// plank on the east wall makes it crumble and, a second later, fall, and he lets go; walking
// through TestCurtains facing the gap he passes with his hands on its corners.
#include "3C/Gloam3CComponentManager.h"
#include "GameContent.h"
#include "GameStateMachineBase.h"
#include "GloamClothActor.h"
#include "GloamCrumblingElement.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamHero3CEvents.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT PlankMapFrame = 1.f / 30.f;

TEST(TestMapCurtainsAndPlankTest, ThePlankGivesWayUnderTheHangingHeroAndTheCurtainLetsHimThrough) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithArchetypeHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestLevelBuilder& Level = Map.Level;
  AGloamPawn_Hero* const Hero = Map.Hero;
  AGloamPlayerController* const Player = Map.Player;
  if (!Player->PlayerInput) Player->PlayerInput = ConstructObject<UPlayerInput>(Player);
  auto* Plank = Level.FindActor<AGloamCrumblingElement>(TEXT("TestCrumblingPlank"));
  auto* Curtains = Level.FindActor<AGloamCurtains>(TEXT("TestCurtains"));
  ASSERT_TRUE(Plank && Plank->mMesh);
  ASSERT_TRUE(Curtains && Curtains->mSettings && Curtains->mTrigger);
  // Before the plank, facing it.
  ASSERT_TRUE(Hero->SetLocation(FVector(900, -650, 86)));
  Hero->SetRotation(FRotator(0, 0, 0));
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
  Level.BeginPlay();
  Level.Tick(PlankMapFrame);
  ASSERT_TRUE(Curtains->mStateMachine) << "the curtain takes the hero";
  EXPECT_EQ(Curtains->mContext->mHero, Hero);

  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_EQ(CheckVNEntryInput(Hero, FName(TEXT("VN_GroundEntry"))), 1) << "the plank's edge is offered";
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  auto Notify = [&](const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); };
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  ASSERT_TRUE(VN);
  for (INT f = 0; f < 6; ++f) Level.Tick(PlankMapFrame);
  ASSERT_TRUE(IsHeroInVNLaunchState(Hero));
  EXPECT_EQ(VN->CurrentEdge.Owner, Plank) << "he takes the plank's edge";
  // On his way up it is armed, not crumbling.
  EXPECT_TRUE(Plank->IsArmed());
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Intact);
  Notify(TEXT("VNEntryAnimEnd"));
  Level.Tick(PlankMapFrame);
  Notify(TEXT("VNLedgeAnimEnd"));
  Level.Tick(PlankMapFrame);
  Level.Tick(PlankMapFrame);
  ASSERT_TRUE(Manager->StateMachine->IsInState(FGloam3CState_VNHang::StaticStateTypeId()));
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Crumbling) << "he hangs from it";
  EXPECT_FALSE(Plank->IsArmed());
  // A second later it falls, and he lets go.
  for (INT f = 0; f < 33 && Plank->GetCrumblingState() != CRUMBLING_Fallen; ++f) Level.Tick(PlankMapFrame);
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Fallen);
  for (INT f = 0; f < 60 && IsHeroInVNLaunchState(Hero); ++f) Level.Tick(PlankMapFrame);
  EXPECT_FALSE(Manager->StateMachine->IsInState(FGloam3CState_VNHang::StaticStateTypeId())) << "still hanging";

  // The curtain: idle, then occupied and passing as he stands west of it facing east (on his
  // feet again, free to move).
  Manager->Restart3CMachine(TRUE);
  Manager->Tick3C(PlankMapFrame);
  ASSERT_TRUE(Hero->IsInMoveStateA());
  TArray<FString> Lines;
  ASSERT_TRUE(DescribeGameStateMachines(CURTAINS_StateMachineName, Lines));
  auto Listed = [&](const TCHAR* _Text) {
    Lines.Empty();
    DescribeGameStateMachines(CURTAINS_StateMachineName, Lines);
    for (const FString& Line : Lines) {
      if (Line.InStr(_Text) != INDEX_NONE) return TRUE;
    }
    return FALSE;
  };
  EXPECT_TRUE(Listed(TEXT("CurtainsIdleState: pawn touching 0")));
  ASSERT_TRUE(Hero->SetLocation(FVector(360, -250, 86)));
  Hero->SetRotation(FRotator(0, 0, 0));
  for (INT f = 0; f < 3; ++f) Level.Tick(PlankMapFrame);
  EXPECT_TRUE(Curtains->mTrigger->Touching.ContainsItem(Hero));
  EXPECT_TRUE(Listed(TEXT("CurtainsPassingState: mirrored 0")));
  INT Active = -1;
  Hero->Mesh->GetAnimVariableInt(FName(CURTAINS_ActiveParameter), Active);
  EXPECT_EQ(Active, 1);
  FLOAT Open = -1.f;
  Curtains->SkeletalMeshComponent->GetAnimVariable(FName(CURTAINS_OpenRatioParameter), Open);
  EXPECT_NEAR(Open, 1.f - 8100.f / 14400.f, 0.01f);
}

}  // namespace
