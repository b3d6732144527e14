// HUD elements placed from the world through the local camera: a point on the camera's plane has
// no place, one behind keeps to the screen's edge on its side, the pixel conversion keeps the
// resolution it first saw; the positioning manager pushes overlapping elements apart (or not),
// scales them by distance, and leaves alone what its settings cannot move; an anchor's socket is
// found on an actor of static meshes too.
#include "GFxMovie.h"
#include "GloamCamera.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "HitsTestSupport.h"
#include "UnConfig.h"
#include "UnGFxObjects.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ScreenPositioningTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->SpawnPlayerCamera();
    Camera = GetGloamCamera(Player);
    ASSERT_NE(Camera, nullptr);
    // The hero's eyes look along +X, +Y on their right.
    Camera->CameraCache.POV.Location = FVector(0, 0, 100);
    Camera->CameraCache.POV.Rotation = FRotator(0, 0, 0);
    Camera->CameraCache.POV.FOV = 90.f;
    Camera->UpdateProjection();
    Camera->UpdateCameraToWorld();
    Camera->UpdateViewProjection();

    Movie = ConstructObject<UGloamUITweenableMoviePlayer>(Level->GetPackage());
    ASSERT_TRUE(Movie->Start(TEXT("Test.HUD")));
    Settings = ConstructObject<UGloamUIPositioningSettings>(Level->GetPackage());
    Manager = ConstructObject<UGloamUIScreenPositioningManager>(Level->GetPackage());
    Manager->Settings = Settings;
    Manager->Movie = Movie;
  }
  void TearDown() override {
    Movie->Close();
    FHitsTest::TearDown();
  }
  UGloamUIWorldPositioningSettings* World(BYTE _Index, DWORD _Flags) {
    auto* Entry = ConstructObject<UGloamUIWorldPositioningSettings>(Level->GetPackage());
    Entry->PositioningFlags = _Flags;
    Entry->SmoothTime = 0.05f;
    Settings->WorldPositioningSettings[_Index] = Entry;
    return Entry;
  }
  UGFxObject* Clip(const wchar_t* _Name) {
    FGFxDisplayObject* Value = Movie->GetMovie()->GetStage().AddChild(_Name);
    Value->SetFloat(L"width", 100.f);
    Value->SetFloat(L"height", 40.f);
    return Movie->Wrap(Value);
  }
  FLOAT Gap(INT _A, INT _B) const {
    const FGloamUIPositionedElement* A = Manager->FindElement(_A);
    const FGloamUIPositionedElement* B = Manager->FindElement(_B);
    return A && B ? (FVector(A->Displayed.X, A->Displayed.Y, 0.f) - FVector(B->Displayed.X, B->Displayed.Y, 0.f)).Size() : -1.f;
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  AGloamCamera* Camera = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UGloamUIPositioningSettings* Settings = nullptr;
  UGloamUIScreenPositioningManager* Manager = nullptr;
};

TEST_F(ScreenPositioningTest, APointOnTheCameraPlaneHasNoPlaceAndOneBehindGoesToTheEdgeOnItsSide) {
  FVector2D Screen(9.f, 9.f);
  EXPECT_FALSE(PlaceOnScreenEdge(FVector(0, 300, 100), Screen, 1.2f));
  EXPECT_EQ(Screen, FVector2D(0.f, 0.f)) << "w is 0 on the camera's plane";

  EXPECT_TRUE(PlaceOnScreenEdge(FVector(500, 0, 100), Screen, 1.2f));
  EXPECT_NEAR(Screen.X, 0.f, 1e-4f);
  EXPECT_NEAR(Screen.Y, 0.f, 1e-4f);

  // Behind the hero and a little to his left: low on the screen, left of the centre.
  EXPECT_FALSE(PlaceOnScreenEdge(FVector(-500, -60, 100), Screen, 1.2f));
  EXPECT_GT(Screen.Y, 0.9f) << "near the bottom (y runs down)";
  EXPECT_LT(Screen.X, 0.f);
  EXPECT_GT(Screen.X, -0.6f);
  EXPECT_LE(std::fabs(Screen.X), 1.2f);
  EXPECT_LE(std::fabs(Screen.Y), 1.2f);
}

TEST_F(ScreenPositioningTest, NormalisedPixelsKeepTheResolutionOfTheirFirstUse) {
  const FVector2D First = NormalisedToPixels(FVector2D(1.f, 1.f));
  FConfigCacheIni* const Saved = GConfig;
  FConfigCacheIni Other;
  Other.SetInt(TEXT("SystemSettings"), TEXT("ResX"), 640, GEngineIni);
  Other.SetInt(TEXT("SystemSettings"), TEXT("ResY"), 480, GEngineIni);
  GConfig = &Other;
  EXPECT_EQ(NormalisedToPixels(FVector2D(1.f, 1.f)), First);
  EXPECT_EQ(PixelsToNormalised(First), FVector2D(1.f, 1.f));
  GConfig = Saved;
}

TEST_F(ScreenPositioningTest, TwoElementsAtOnePointSeparateOnlyWhenPushedApart) {
  World(0, UIPOSITION_PushApart);
  World(1, 0);
  const FVector Point(600, 0, 100);
  const INT A = Manager->AddElement(Clip(L"a_mc"), Point, 0, 0.f, FVector2D(0.f, 0.f));
  const INT B = Manager->AddElement(Clip(L"b_mc"), Point, 0, 0.f, FVector2D(0.f, 0.f));
  const INT C = Manager->AddElement(Clip(L"c_mc"), Point, 1, 0.f, FVector2D(0.f, 0.f));
  const INT D = Manager->AddElement(Clip(L"d_mc"), Point, 1, 0.f, FVector2D(0.f, 0.f));
  ASSERT_TRUE(A >= 0 && B >= 0 && C >= 0 && D >= 0);
  EXPECT_EQ(Gap(A, B), 0.f);
  for (INT Frame = 0; Frame < 10; ++Frame) Manager->TickManager(1.f / 30.f);
  EXPECT_GT(Gap(A, B), 1.f) << "pushed apart";
  EXPECT_EQ(Gap(C, D), 0.f) << "stacked without push-apart";
  const FGloamUIPositionedElement* Element = Manager->FindElement(C);
  ASSERT_TRUE(Element);
  EXPECT_TRUE(Element->Clip->GetValue()->GetBool(L"bIsOnScreen"));
  EXPECT_EQ(Manager->AddElement(nullptr, Point, 0, 0.f, FVector2D(0.f, 0.f)), -1);
}

TEST_F(ScreenPositioningTest, HalfwayBetweenNearAndFarTheScaleIsTheMean) {
  UGloamUIWorldPositioningSettings* Entry = World(2, UIPOSITION_ScaleByDistance);
  Entry->NearDistance = 100.f;
  Entry->FarDistance = 300.f;
  Entry->NearScale = 1.f;
  Entry->FarScale = 0.5f;
  UGFxObject* Near = Clip(L"near_mc");
  UGFxObject* Halfway = Clip(L"half_mc");
  UGFxObject* Far = Clip(L"far_mc");
  Manager->AddElement(Near, Hero->Location + FVector(50, 0, 0), 2, 0.f, FVector2D(0.f, 0.f));
  Manager->AddElement(Halfway, Hero->Location + FVector(200, 0, 0), 2, 0.f, FVector2D(0.f, 0.f));
  Manager->AddElement(Far, Hero->Location + FVector(1000, 0, 0), 2, 0.f, FVector2D(0.f, 0.f));
  Manager->TickManager(1.f / 30.f);
  EXPECT_NEAR(Near->GetValue()->GetXScale(), 100.f, 1e-3f);
  EXPECT_NEAR(Halfway->GetValue()->GetXScale(), 75.f, 1e-3f);
  EXPECT_NEAR(Far->GetValue()->GetXScale(), 50.f, 1e-3f);
}

TEST_F(ScreenPositioningTest, NothingMovesThatHasNoMassOrNoTime) {
  auto* Idle = ConstructObject<UGloamUIIdleAnimationSettings>(Level->GetPackage());
  Settings->IdleAnimationSettings.AddItem(Idle);
  UGFxObject* Floating = Clip(L"idle_mc");
  Floating->SetPosition(300.f, 200.f);
  ASSERT_TRUE(Manager->AddIdleElement(FName(TEXT("Idle")), Floating, 0, 0.f));
  // Smoothing over no time with no time constant.
  World(0, 0)->SmoothTime = 0.f;
  const INT Id = Manager->AddElement(Clip(L"still_mc"), FVector(600, 0, 100), 0, 0.f, FVector2D(0.f, 0.f));
  const FVector2D Before = Manager->FindElement(Id)->Displayed;
  for (INT Frame = 0; Frame < 5; ++Frame) Manager->TickManager(Frame == 0 ? 0.f : 1.f / 30.f);
  EXPECT_EQ(Floating->GetValue()->GetX(), 300.f) << "a strength of 0 gives no mass to steer";
  EXPECT_EQ(Floating->GetValue()->GetFloat(L"y"), 200.f);
  const FVector2D After = Manager->FindElement(Id)->Displayed;
  EXPECT_FALSE(std::isnan(After.X) || std::isnan(After.Y));
  EXPECT_NEAR(After.X, Before.X, 1e-3f);
}

TEST_F(ScreenPositioningTest, ASocketAnchorOnAnActorOfStaticMeshesIsTheSocketsPlace) {
  AActor* Chest = Level->Spawn<ATargetPoint>(FVector(300, 50, 0));
  ASSERT_NE(Chest, nullptr);
  auto* Part = ConstructObject<UStaticMeshComponent>(Chest);
  Part->StaticMesh = ConstructObject<UStaticMesh>(Chest);
  auto* Socket = ConstructObject<UStaticMeshSocket>(Part->StaticMesh);
  Socket->SocketName = FName(TEXT("Prompt"));
  Socket->RelativeLocation = FVector(0, 0, 60);
  Part->StaticMesh->Sockets.AddItem(Socket);
  FUIWorldAnchor Anchor;
  Anchor.Actor = Chest;
  Anchor.AttachName = FName(TEXT("Prompt"));
  Anchor.AttachMode = UIANCHOR_Socket;
  EXPECT_FALSE(IsAnchorValid(Anchor)) << "its mesh is not attached yet";
  Chest->AttachComponent(Part);
  ASSERT_TRUE(IsAnchorValid(Anchor));
  EXPECT_NEAR((GetAnchorWorldLocation(Anchor) - FVector(300, 50, 60)).Size(), 0.f, 1e-3f);
  // A socket none of its meshes has: no mesh for it, so no place.
  Anchor.AttachName = FName(TEXT("Lid"));
  EXPECT_FALSE(IsAnchorValid(Anchor));
  // By bone the static meshes have none: the actor's place.
  Anchor.AttachName = FName(TEXT("Prompt"));
  Anchor.AttachMode = UIANCHOR_Bone;
  EXPECT_EQ(GetAnchorWorldLocation(Anchor), FVector(300, 50, 0));
}

}  // namespace
