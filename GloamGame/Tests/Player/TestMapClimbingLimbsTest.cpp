// The built-in map's east ledge climbed by the hero as the game spawns him: his archetype's limb
// component finds the climbing reach node of his animation tree and, frame by frame while he
// climbs, writes where his hands and feet go into the node's four effectors.
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamDreskVNComponent.h"
#include "GameContent.h"
#include "GloamAnimNodeHIKReach.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamHero3CEvents.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnPlayerInput.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapClimbingLimbsTest, ClimbingTheEastLedgeTheHerosLimbsAreWrittenIntoTheReachNodeEachFrame) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  {
    FTestMapWithArchetypeHero Map;
    ASSERT_TRUE(Map.IsReady());
    FTestLevelBuilder& Level = Map.Level;
    AGloamPawn_Hero* const Hero = Map.Hero;
    AGloamPlayerController* const Player = Map.Player;
    if (!Player->PlayerInput) Player->PlayerInput = ConstructObject<UPlayerInput>(Player);
    // Where the level script puts him before the ledge, facing it.
    ASSERT_TRUE(Hero->SetLocation(FVector(900, 0, 86)));
    Hero->SetRotation(FRotator(0, 0, 0));
    FGloam3CVerticalNavigation::AnimSetCounter() = 0;
    Level.BeginPlay();
    Level.Tick(1.f / 30.f);

    UGloamDreskVNComponent* Limbs = Hero->mVNComponent;
    ASSERT_TRUE(Limbs);
    UGloamAnimNodeHIKReachVNav* Node = Limbs->mReachNode;
    ASSERT_TRUE(Node) << "his tree's \"VNav Reach\"";
    EXPECT_TRUE(Limbs->bTickComponent);
    EXPECT_EQ(Limbs->mHero, Hero);
    // The archetype's curve tables, one curve per hand and foot.
    for (const TArray<UCurve*>* Table : {&Limbs->mUpCurves, &Limbs->mUpDiagonalCurves, &Limbs->mDownCurves,
                                         &Limbs->mDownDiagonalCurves, &Limbs->mHorizontalCurves}) {
      EXPECT_EQ(Table->Num(), 4);
    }

    // Standing, nothing is placed.
    Limbs->mStoredContactCode = 99;
    Level.Tick(1.f / 30.f);
    EXPECT_EQ(Limbs->mStoredContactCode, 99);

    UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
    ASSERT_EQ(CheckVNEntryInput(Hero, FName(TEXT("VN_GroundEntry"))), 1);
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
    auto Notify = [&](const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); };
    FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
    ASSERT_TRUE(VN);

    // Each frame of the climb the component's update runs through the node: the kind of hold it
    // keeps for the next frame is written afresh.
    INT Frames = 0;
    auto Climb = [&](INT _Frames) {
      for (INT f = 0; f < _Frames; ++f, ++Frames) {
        Limbs->mStoredContactCode = 99;
        Level.Tick(1.f / 30.f);
        EXPECT_NE(Limbs->mStoredContactCode, 99) << "frame " << Frames;
      }
    };
    auto Target = [&](INT _Limb) { return Node->mEntries[_Limb].mReachTarget.Translation; };
    // The grab starts with this frame's move; the limbs follow from the next one.
    Level.Tick(1.f / 30.f);
    ASSERT_TRUE(IsHeroInVNLaunchState(Hero));
    Climb(5);
    // Grabbing, the hands reach from where they hang at his sides to the wall before him.
    for (INT i = 0; i < 2; ++i) {
      EXPECT_NEAR(Target(i).X, 1000.f, 0.5f) << i;
      EXPECT_NEAR(Target(i).Z, 91.7f, 1.f) << i;
    }
    Notify(TEXT("VNEntryAnimEnd"));
    Climb(2);
    Notify(TEXT("VNLedgeAnimEnd"));
    Climb(1);
    ASSERT_TRUE(Manager->StateMachine->IsInState(FGloam3CState_VNHang::StaticStateTypeId()));
    // Hanging, his hands hold the ledge's top edge (x 960, 200 up), shifted 15 into the wall,
    // each on its side.
    const FVector Hands[2] = {Target(0), Target(1)};
    for (INT i = 0; i < 2; ++i) {
      EXPECT_NEAR(Hands[i].X, 975.f, 0.5f) << i;
      EXPECT_NEAR(Hands[i].Z, 200.f, 0.5f) << i;
    }
    EXPECT_LT(Hands[0].Y, Hands[1].Y);

    // Along the ledge: the limbs are written while he moves and follow him there.
    VN->QueuedTransferTarget = FGloam3CVerticalNavigation::MakeTarget(VN->CurrentEdge, FVector(960, 80, 200));
    VN->bQueuedTransferRequested = 1;
    Climb(3);
    ASSERT_TRUE(VN->IsLimbTransferState());
    Notify(TEXT("VNTransferAnimEnd"));
    Climb(3);
    EXPECT_FALSE(VN->IsLimbTransferState());
    EXPECT_NEAR(Hero->Location.Y, 80.f, 1.f);
    for (INT i = 0; i < 2; ++i) {
      EXPECT_NEAR(Target(i).Y, Hands[i].Y + 80.f, 1.f) << i;
      EXPECT_NEAR(Target(i).Z, 200.f, 0.5f) << i;
    }
  }
}

}  // namespace
