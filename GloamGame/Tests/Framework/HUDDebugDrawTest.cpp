// The HUD's debug-draw components: joining the local players' HUDs, drawing those that ask, and
// dropping the entries of components that went.
#include "GloamHUD.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "UnHUDCanvas.h"
#include "UnLocalPlayer.h"
#include "UnPawn.h"

namespace {

class HUDDebugDrawTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    HUD = Level->Spawn<AGloamHUD>(FVector());
    ASSERT_NE(HUD, nullptr);
    HUD->Canvas = ConstructObject<UCanvas>(Level->GetPackage());
  }
  UGloamDebugDrawComponent* Component(DWORD _Flags) {
    UGloamDebugDrawComponent* Made = ConstructObject<UGloamDebugDrawComponent>(Level->GetPackage());
    Made->mDebugDrawFlags = _Flags;
    return Made;
  }
  AGloamHUD* HUD = nullptr;
};

TEST_F(HUDDebugDrawTest, NullEntriesGoAndOnlyComponentsAskingAreDrawn) {
  const DWORD Draw = UGloamDebugDrawComponent::DEBUGDRAW_Registered | UGloamDebugDrawComponent::DEBUGDRAW_Draw;
  UGloamDebugDrawComponent* First = Component(Draw);
  UGloamDebugDrawComponent* Quiet = Component(UGloamDebugDrawComponent::DEBUGDRAW_Registered);
  UGloamDebugDrawComponent* Last = Component(Draw);
  HUD->DrawDebugComponents();
  EXPECT_EQ(HUD->DebugDrawComponents.Num(), 0) << "an empty list draws nothing";

  HUD->DebugDrawComponents = {First, nullptr, nullptr, Quiet, Last, nullptr};
  HUD->DrawDebugComponents();
  EXPECT_EQ(HUD->DebugDrawComponents, TArray<UGloamDebugDrawComponent*>({First, Quiet, Last}));
  EXPECT_EQ(First->mDrawCount, 1);
  EXPECT_EQ(Quiet->mDrawCount, 0);
  EXPECT_EQ(Last->mDrawCount, 1);
}

TEST_F(HUDDebugDrawTest, AttachedComponentsJoinTheLocalPlayersHUDAndLeaveWhenDetached) {
  APawn* Pawn = Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, APawn::StaticClass(),
                                 AGloamPlayerController::StaticClass());
  AGloamPlayerController* Player = Cast<AGloamPlayerController>(Pawn->Controller);
  ASSERT_NE(Player, nullptr);
  Player->Player = ConstructObject<ULocalPlayer>(Level->GetPackage());
  ASSERT_TRUE(Player->IsLocalPlayerController());
  Player->myHUD = HUD;
  UGloamDebugDrawComponent* Drawn = ConstructObject<UGloamDebugDrawComponent>(Pawn);
  Pawn->AttachComponent(Drawn);
  EXPECT_TRUE(HUD->DebugDrawComponents.ContainsItem(Drawn));
  EXPECT_TRUE(Drawn->mDebugDrawFlags & UGloamDebugDrawComponent::DEBUGDRAW_Registered);
  Pawn->DetachComponent(Drawn);
  EXPECT_FALSE(HUD->DebugDrawComponents.ContainsItem(Drawn));
}

}  // namespace
