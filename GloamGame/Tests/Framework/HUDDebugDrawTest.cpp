// The HUD's debug-draw components: joining the local players' HUDs, drawing those that ask, and
// dropping the entries of components that went.
#include "GloamCamera.h"
#include "GloamHUD.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "UnCanvas.h"
#include "UnHUDCanvas.h"
#include "UnLocalPlayer.h"
#include "UnPawn.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// Checks a HUD's list of debug-draw components from both ends: how entries get into the list and
// out of it, and what a component draws and forgets when its turn comes. Every test starts from a
// fresh HUD with its own canvas object. Some components are built loose and handed their flags
// directly, while others are attached to a pawn so that the real joining path runs. Time comes
// from the world information's TimeSeconds, which the tests set by hand, so expiry is exact and
// nothing waits.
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
    Made->mDebugFlags = _Flags;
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

  // Two nulls side by side catch a loop that removes an entry and then steps past the one that
  // slid into its place. The null at the end checks the last index.
  HUD->DebugDrawComponents = {First, nullptr, nullptr, Quiet, Last, nullptr};
  HUD->DrawDebugComponents();
  // Six entries shrink to three with their order kept. Quiet stays listed although its draw count
  // remains 0, so not asking to be drawn is no reason for removal.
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
  // The HUD has to be in place before the attach, because the component is expected in its list as
  // soon as AttachComponent returns.
  Player->myHUD = HUD;
  UGloamDebugDrawComponent* Drawn = ConstructObject<UGloamDebugDrawComponent>(Pawn);
  Pawn->AttachComponent(Drawn);
  EXPECT_TRUE(HUD->DebugDrawComponents.ContainsItem(Drawn));
  EXPECT_TRUE(Drawn->mDebugFlags & UGloamDebugDrawComponent::DEBUGDRAW_Registered);
  Pawn->DetachComponent(Drawn);
  EXPECT_FALSE(HUD->DebugDrawComponents.ContainsItem(Drawn));
}

TEST_F(HUDDebugDrawTest, AKeyedStringIsRefreshedAndTheNoKeyOnesPileUp) {
  AWorldInfo* Info = GWorld->GetWorldInfo();
  Info->TimeSeconds = 10.f;
  UGloamDebugDrawComponent* Drawn = Component(0);
  // Expires at 10 + 1 = 11. The second call with key 7 overwrites this entry, and its expiry
  // counts from the new time: 11 + 5 = 16.
  Drawn->AddDebugString(7, TEXT("first"), FColor::Red, FVector2D(1.f, 2.f), 1.f, FVector(0, 0, 0));
  Info->TimeSeconds = 11.f;
  Drawn->AddDebugString(7, TEXT("second"), FColor::Green, FVector2D(3.f, 4.f), 5.f, FVector(1, 2, 3));
  ASSERT_EQ(Drawn->mDebugStrings.Num(), 1);
  // A reference into the array, so it must not be used after the additions below, which may move
  // the elements.
  const FGloamDebugString& Entry = Drawn->mDebugStrings(0);
  EXPECT_EQ(Entry.mText, TEXT("second"));
  EXPECT_FLOAT_EQ(Entry.mExpiryTime, 16.f);
  EXPECT_EQ(Entry.mColor, FColor::Green);
  EXPECT_TRUE(Entry.mLocation.Equals(FVector(1, 2, 3)));
  EXPECT_FLOAT_EQ(Entry.mScaleX, 1.f);
  EXPECT_FLOAT_EQ(Entry.mScaleY, 1.f);

  // Key -1 means no key: even an identical text is appended, which takes the count from 1 to 3.
  Drawn->AddDebugString(-1, TEXT("a"), FColor::White, FVector2D(), 1.f, FVector(0, 0, 0));
  Drawn->AddDebugString(-1, TEXT("a"), FColor::White, FVector2D(), 1.f, FVector(0, 0, 0));
  EXPECT_EQ(Drawn->mDebugStrings.Num(), 3);
}

TEST_F(HUDDebugDrawTest, EntriesLeaveAtTheFirstDrawThatReachesTheirExpiry) {
  AWorldInfo* Info = GWorld->GetWorldInfo();
  Info->TimeSeconds = 20.f;
  UGloamDebugDrawComponent* Drawn = Component(UGloamDebugDrawComponent::DEBUGDRAW_Draw);
  // A duration of 0 expires at 20, the current time. The entry is still drawn once, because
  // removal follows the drawing. The next text lasts until 22 and the bar until 21.
  Drawn->AddDebugString(1, TEXT("once"), FColor::White, FVector2D(), 0.f, FVector(0, 0, 0));
  Drawn->AddDebugString(2, TEXT("a while"), FColor::White, FVector2D(), 2.f, FVector(0, 0, 0));
  FGloamDebugBar Bar;
  Bar.mLabel = TEXT("Alert");
  Bar.mExpiryTime = 21.f;
  Bar.mFill = 0.5f;
  Drawn->mDebugBars.AddItem(Bar);
  Drawn->DrawDebug(HUD->Canvas);
  ASSERT_EQ(Drawn->mDebugStrings.Num(), 1) << "no duration: drawn once";
  EXPECT_EQ(Drawn->mDebugStrings(0).mText, TEXT("a while"));
  EXPECT_EQ(Drawn->mDebugBars.Num(), 1);
  Info->TimeSeconds = 21.f;
  Drawn->DrawDebug(HUD->Canvas);
  EXPECT_EQ(Drawn->mDebugBars.Num(), 0);
  EXPECT_EQ(Drawn->mDebugStrings.Num(), 1);
  Info->TimeSeconds = 22.f;
  // Expiry does not depend on having a canvas: at 22 the last text goes even though there is
  // nothing to draw on.
  Drawn->DrawDebug(nullptr);
  EXPECT_EQ(Drawn->mDebugStrings.Num(), 0);
}

TEST_F(HUDDebugDrawTest, AnOwnerNotRenderedLatelyShowsOnlyTheTextsWithAPlaceOfTheirOwn) {
  APawn* Pawn = Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, APawn::StaticClass(),
                                 AGloamPlayerController::StaticClass());
  AGloamPlayerController* Player = Cast<AGloamPlayerController>(Pawn->Controller);
  ASSERT_NE(Player, nullptr);
  Player->bIsPlayer = TRUE;
  // The camera stands 200 units behind the pawn at the same height, so the pawn projects to the
  // middle of the screen.
  AGloamCamera* Camera = Level->Spawn<AGloamCamera>(FVector(-200, 0, 100));
  ASSERT_NE(Camera, nullptr);
  Camera->CameraCache.POV.Location = FVector(-200, 0, 100);
  // The camera's frame rebuilds the matrices its projections read.
  Camera->UpdateProjection();
  Camera->UpdateCameraToWorld();
  Camera->UpdateViewProjection();
  Player->PlayerCamera = Camera;
  FCanvas Screen(nullptr);
  HUD->Canvas->Canvas = &Screen;
  HUD->Canvas->ClipX = 800.f;
  HUD->Canvas->ClipY = 600.f;

  UGloamDebugDrawComponent* Drawn = ConstructObject<UGloamDebugDrawComponent>(Pawn);
  Pawn->AttachComponent(Drawn);
  AWorldInfo* Info = GWorld->GetWorldInfo();
  Info->TimeSeconds = 10.f;
  // A zero location means the text has no place of its own and follows the owner, shifted by (10,
  // 20). The next text's non-zero location makes it independent of the owner.
  Drawn->AddDebugString(1, TEXT("owner"), FColor::White, FVector2D(10.f, 20.f), 5.f, FVector(0, 0, 0));
  Drawn->AddDebugString(2, TEXT("placed"), FColor::White, FVector2D(0.f, 0.f), 5.f, FVector(0, 0, 100));
  auto DrawnTexts = [&] {
    TArray<FString> Texts;
    for (const FCanvasItem& Item : Screen.GetItems())
      if (Item.Type == CIT_Text) Texts.AddItem(Item.Text);
    return Texts;
  };

  // Last rendered 0.15 seconds ago, which is too long for the owner's text. The 0.05 seconds
  // further down is recent enough.
  Pawn->LastRenderTime = 9.85f;
  Drawn->DrawDebug(HUD->Canvas);
  EXPECT_EQ(DrawnTexts(), TArray<FString>({TEXT("placed")}));

  Pawn->LastRenderTime = 9.95f;
  Drawn->DrawDebug(HUD->Canvas);
  // The screen is never cleared between the draws, so the first "placed" is left from the earlier
  // one.
  const TArray<FString> Both = {TEXT("placed"), TEXT("owner"), TEXT("placed")};
  EXPECT_EQ(DrawnTexts(), Both);
  // The owner straight ahead is the screen's centre; its text sits at its offset from there.
  const FCanvasItem& Owner = Screen.GetItems()[Screen.GetItems().Num() - 2];
  // Half of 800 by 600 is (400, 300), and the offset (10, 20) makes it (410, 320).
  EXPECT_NEAR(Owner.Position.X, 410.f, 0.5f);
  EXPECT_NEAR(Owner.Position.Y, 320.f, 0.5f);
  // Screen lives on this function's stack while the canvas object does not, so the pointer is
  // cleared before it dangles.
  HUD->Canvas->Canvas = nullptr;
}

}  // namespace
