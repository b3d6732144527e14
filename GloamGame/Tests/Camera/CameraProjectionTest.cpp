// The player camera's view and projection: a point ahead projects to the centre and comes back
// from it, a point behind keeps its side of the screen, the hero's camera bone gives the view's
// axes, the zoom blend runs between the two fields of view, and a viewport of no size keeps the
// last matrices while a player no viewport shows projects at the engine's resolution.
#include "CoreSwitches.h"
#include "GloamCamera.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnSkeletalMeshComponent.h"
#include "Targeting/GloamTargetingScreen.h"
#include "UnViewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CameraProjectionTest : public FHitsTest {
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
  }
  // The view at the place, looking along the rotation, its matrices rebuilt as a frame does.
  void Look(const FVector& _From, const FRotator& _Rotation, FLOAT _FOV = 90.f) {
    Camera->CameraCache.POV.Location = _From;
    Camera->CameraCache.POV.Rotation = _Rotation;
    Camera->CameraCache.POV.FOV = _FOV;
    Camera->UpdateProjection();
    Camera->UpdateCameraToWorld();
    Camera->UpdateViewProjection();
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  AGloamCamera* Camera = nullptr;
};

TEST_F(CameraProjectionTest, APointAheadIsTheCentreAndComesBackFromItsDepth) {
  const FRotator Rotation(0, 16384, 0);  // looking along +Y
  Look(FVector(100, 200, 300), Rotation, 70.f);
  const FLOAT Distance = 500.f;
  const FVector Ahead = FVector(100, 200, 300) + FRotationMatrix(Rotation).GetAxis(0) * Distance;
  const FVector Normalised = Camera->WorldToNormalised(Ahead);
  EXPECT_NEAR(Normalised.X, 0.f, 1e-5f);
  EXPECT_NEAR(Normalised.Y, 0.f, 1e-5f);
  const FVector Back = Camera->NormalisedToWorld(FVector(0.f, 0.f, Distance - GetNearClipDistance()));
  EXPECT_NEAR((Back - Ahead).Size(), 0.f, 1e-2f);
  // A corner of the screen at that depth projects back to the corner.
  const FVector Corner = Camera->NormalisedToWorld(FVector(1.f, -1.f, Distance - GetNearClipDistance()));
  const FVector Again = Camera->WorldToNormalised(Corner);
  EXPECT_NEAR(Again.X, 1.f, 1e-3f);
  EXPECT_NEAR(Again.Y, -1.f, 1e-3f);
  // The centre in pixels is the viewport's centre (a camera no local player looks through uses
  // the engine's 1280 x 720).
  const FVector Pixels = Camera->WorldToPixels(Ahead);
  EXPECT_NEAR(Pixels.X, 640.f, 1e-2f);
  EXPECT_NEAR(Pixels.Y, 360.f, 1e-2f);
}

TEST_F(CameraProjectionTest, APointBehindTheCameraKeepsItsSideOfTheScreen) {
  Look(FVector(0, 0, 0), FRotator(0, 0, 0));
  // The camera looks along +X with +Y on its right.
  const FVector BehindRight = Camera->WorldToNormalised(FVector(-100, 50, 0));
  EXPECT_GT(BehindRight.X, 0.f);
  const FVector BehindLeft = Camera->WorldToNormalised(FVector(-100, -50, 0));
  EXPECT_LT(BehindLeft.X, 0.f);
  EXPECT_EQ(Camera->WorldToNormalised(FVector(0, 0, 0)), FVector(0, 0, 0)) << "the camera's own place has none";
}

TEST_F(CameraProjectionTest, AnIdentityCameraBoneLooksDownItsNegatedZWithXToTheRight) {
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level->GetPackage());
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Skeleton->AddBone(FName(TEXT("Bone-Camera")), FName(TEXT("Root")), FVector(0, 0, 150));
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
  Mesh->SkeletalMesh = Skeleton;
  Hero->AttachComponent(Mesh);
  Hero->Mesh = Mesh;
  Mesh->RefreshBoneTransforms();
  // Without the bone the view's own axes answer.
  Look(FVector(0, 0, 0), FRotator(0, 0, 0));
  EXPECT_EQ(Camera->GetCameraBoneForward(), Camera->GetCameraForward());
  Camera->CameraBoneName = FName(TEXT("Bone-Camera"));
  Camera->InitCameraOrientation(FRotator(0, 0, 0));
  ASSERT_NE(Camera->CameraBoneIndex, INDEX_NONE);
  const FMatrix Bone = Mesh->GetBoneMatrix(Camera->CameraBoneIndex);
  ASSERT_NEAR((Bone.GetAxis(0) - FVector(1, 0, 0)).Size(), 0.f, 1e-4f) << "the bone stands unturned";
  EXPECT_NEAR((Camera->GetCameraBoneForward() - FVector(0, 0, -1)).Size(), 0.f, 1e-4f);
  EXPECT_NEAR((Camera->GetCameraBoneRight() - FVector(1, 0, 0)).Size(), 0.f, 1e-4f);
  EXPECT_NEAR((Camera->GetCameraBoneUp() - FVector(0, -1, 0)).Size(), 0.f, 1e-4f);
  EXPECT_NEAR((Camera->GetCameraBoneLocation() - Bone.GetOrigin()).Size(), 0.f, 1e-3f);
}

TEST_F(CameraProjectionTest, TheZoomBlendRunsFromTheNormalToTheZoomedFieldOfView) {
  Camera->NormalFOV = 90.f;
  Camera->ZoomedFOV = 40.f;
  const struct {
    FLOAT FOV;
    FLOAT Blend;
  } Cases[] = {{90.f, 0.f}, {100.f, 0.f}, {65.f, 0.5f}, {40.f, 1.f}, {20.f, 1.f}};
  for (const auto& Case : Cases) {
    Camera->mPOV.FOV = Case.FOV;
    EXPECT_NEAR(Camera->GetZoomBlend(), Case.Blend, 1e-5f) << Case.FOV;
  }
  Camera->mPOV.FOV = 45.f;
  EXPECT_FLOAT_EQ(Camera->GetFOVRatio(), 0.5f);
  Camera->ZoomedFOV = 90.f;
  EXPECT_EQ(Camera->GetZoomBlend(), 0.f) << "no zoom range: no blend";
}

TEST_F(CameraProjectionTest, AViewportOfNoSizeKeepsThePreviousProjection) {
  Look(FVector(0, 0, 0), FRotator(0, 0, 0));
  const FMatrix Before = Camera->ProjectionMatrix;
  // A local player whose viewport has no size yet.
  ULocalPlayer* Local = ConstructObject<ULocalPlayer>(Level->GetPackage());
  UGameViewportClient* Client = ConstructObject<UGameViewportClient>(Level->GetPackage());
  FViewport Viewport(nullptr);
  Client->Viewport = &Viewport;
  Local->ViewportClient = Client;
  UPlayer* Saved = Player->Player;
  Player->Player = Local;
  Camera->PCOwner = Player;
  Camera->CameraCache.POV.FOV = 60.f;
  Camera->UpdateProjection();
  EXPECT_EQ(Camera->ProjectionMatrix, Before);
  for (INT Row = 0; Row < 4; ++Row)
    for (INT Column = 0; Column < 4; ++Column) EXPECT_FALSE(std::isnan(Camera->ProjectionMatrix.M[Row][Column]));
  Player->Player = Saved;
}

TEST_F(CameraProjectionTest, TheEnginesOwnUpdateRebuildsTheMatricesToo) {
  // No behaviour for its state: the engine's update fills the view.
  ASSERT_FALSE(Camera->GetBehaviorForState(Camera->SelectedState));
  Camera->UpdateCamera(1.f / 60.f);
  const FTPOV& View = Camera->CameraCache.POV;
  ASSERT_GT(View.FOV, 0.f);
  EXPECT_NE(Camera->ProjectionMatrix.M[0][0], 0.f);
  const FVector Ahead = View.Location + FRotationMatrix(View.Rotation).GetAxis(0) * 300.f;
  const FVector Normalised = Camera->WorldToNormalised(Ahead);
  EXPECT_NEAR(Normalised.X, 0.f, 1e-4f);
  EXPECT_NEAR(Normalised.Y, 0.f, 1e-4f);
  EXPECT_GT(Camera->WorldToNormalised(Ahead + FVector(0, 0, 50)).Y, 0.f) << "above the centre is up";
}

TEST_F(CameraProjectionTest, ALocalPlayerWithoutAViewportProjectsAtTheEngineResolution) {
  // A headless player: its viewport client shows no viewport.
  ULocalPlayer* Local = ConstructObject<ULocalPlayer>(Level->GetPackage());
  Local->ViewportClient = ConstructObject<UGameViewportClient>(Level->GetPackage());
  UPlayer* Saved = Player->Player;
  Player->Player = Local;
  Camera->PCOwner = Player;
  Look(FVector(0, 0, 0), FRotator(0, 0, 0));
  INT Width, Height;
  GetEngineResolution(Width, Height);
  EXPECT_NEAR(Camera->ProjectionMatrix.M[0][0], 1.f, 1e-5f);
  EXPECT_NEAR(Camera->ProjectionMatrix.M[1][1], (FLOAT)Width / Height, 1e-5f);
  // A point above the view's centre is seen there.
  EXPECT_GT(Camera->WorldToNormalised(FVector(100, 0, 20)).Y, 0.f);
  Player->Player = Saved;
}

}  // namespace
