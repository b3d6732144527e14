// The behaviours that take their view from elsewhere: the sentinel's fixed view, the breakable
// animation camera that looking around ends, the camera-actor view and its post-process, and the
// follow-object camera's phases without an object.
#include "Camera/GloamCameraCinematic.h"
#include "GloamCamera.h"
#include "HeroAimTestSupport.h"
#include "TestFrames.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// Each test gets a freshly spawned player camera on top of the hero aim fixture. The base SetUp
// has to run first, because SpawnPlayerCamera and Make both work on the player it prepares.
class CinematicCamerasTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Camera = SpawnPlayerCamera();
    ASSERT_TRUE(Camera);
  }
  // Init hands the behaviour its player before the test touches it. OnActivate is left to the
  // test, so one that checks activation state can set the config and bones first.
  template <class T> T* Make() {
    T* Behavior = ConstructObject<T>(Level.GetPackage());
    Behavior->Init(Player);
    return Behavior;
  }
  AGloamCamera* Camera = nullptr;
};

TEST_F(CinematicCamerasTest, TheSentinelLooksFromAboveTheHeroWithItsRotation) {
  // Rotations run 65536 units to the turn, so a yaw of 9000 is about 49 degrees. A yaw other than
  // 0 shows that the view copies the hero's rotation and doesn't just keep a default.
  Hero->SetRotation(FRotator(0, 9000, 0));
  auto* Sentinel = Make<UGloamCameraSentinel>();
  FTPOV View;
  Sentinel->ComputeView(Frame30Hz, View);
  EXPECT_EQ(View.Location, Hero->Location + FVector(0.f, 0.f, 110.f));
  EXPECT_EQ(View.Rotation, FRotator(0, 9000, 0));
  EXPECT_FLOAT_EQ(View.FOV, 70.f);
  FTPOV Snapped;
  Sentinel->SnapToView(Snapped);
  EXPECT_EQ(Snapped.Location, View.Location) << "snaps to the same view";
}

TEST_F(CinematicCamerasTest, TheAnimationCameraBlendsFromWhereTheCameraWasToItsBoneLookingDownTheBonesZ) {
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
  Hero->AttachComponent(Mesh);
  Hero->Mesh = Mesh;
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // Bones are found by index: Root is 0 and Bone-Camera is 1. The two SpaceBases entries below
  // must be added in that same order, or the view would be taken from the wrong matrix.
  Skeleton->AddBone(FName(TEXT("Bone-Camera")), FName(TEXT("Root")), FVector());
  Mesh->SkeletalMesh = Skeleton;
  Mesh->LocalToWorld = FMatrix::Identity;
  // The camera bone's Z axis points back along -X, so the view looks along +X.
  FMatrix Bone = FMatrix::Identity;
  Bone.SetAxes(FVector(0, 0, 1), FVector(0, 1, 0), FVector(-1, 0, 0));
  Bone.SetOrigin(FVector(100, 0, 160));
  Mesh->SpaceBases.AddItem(FMatrix::Identity);
  Mesh->SpaceBases.AddItem(Bone);
  // Root sits at the origin, so the start offset added to it is itself the world position the
  // blend begins from.
  Camera->mTransitionBone = FName(TEXT("Root"));
  auto* Anim = Make<UGloamCameraAnimGeneric>();
  Anim->mConfig = ConstructObject<UGloamCameraBehaviorConfig>(Level.GetPackage());
  Anim->mConfig->FOV = 60.f;
  // Activation measures the start offset, so the mesh, the transition bone and the config have to
  // be in place before it.
  Anim->OnActivate();
  EXPECT_EQ(Anim->mStartOffset, FVector(-100, 0, -10)) << "the camera at (0, 0, 150) less the bone";
  EXPECT_FLOAT_EQ(Anim->mBlendWeight, 1.f);
  FTPOV View;
  Anim->ComputeView(Frame30Hz, View);
  EXPECT_EQ(View.Location, FVector(100, 0, 160));
  EXPECT_EQ(View.Rotation, FRotator(0, 0, 0));
  EXPECT_FLOAT_EQ(View.FOV, 60.f);
  // The weight is set by hand to look at the middle of the blend. It starts at (0, 0, 0) + (-100,
  // 0, -10) and ends at (100, 0, 160), so half way is (0, 0, 75). The FOV of 75 is likewise half
  // way between 90 and the config's 60.
  Anim->mBlendWeight = 0.5f;
  Anim->ComputeView(Frame30Hz, View);
  EXPECT_EQ(View.Location, FVector(0, 0, 75)) << "half way from the transition bone plus the start offset";
  EXPECT_FLOAT_EQ(View.FOV, 75.f);
  Anim->OnDeactivate();
  EXPECT_EQ(Anim->mStartOffset, FVector());
}

TEST_F(CinematicCamerasTest, LookingAroundForATenthOfASecondBreaksOutOfTheAnimation) {
  auto* Anim = Make<UGloamCameraAnimBreakable>();
  Anim->OnActivate();
  FTPOV View;
  Player->PlayerInput->aTurn = 0.5f;
  // Two frames at 30 Hz add up to about 0.067 s, short of the tenth of a second.
  Anim->ComputeView(Frame30Hz, View);
  Anim->ComputeView(Frame30Hz, View);
  EXPECT_EQ(Camera->ForcedState, 0) << "two frames are not enough";
  // One frame without turning must clear the timer. If it only paused, the next two frames would
  // bring the total to about 0.133 s and force the state too early.
  Player->PlayerInput->aTurn = 0.f;
  Anim->ComputeView(Frame30Hz, View);
  Player->PlayerInput->aTurn = 0.5f;
  Anim->ComputeView(Frame30Hz, View);
  Anim->ComputeView(Frame30Hz, View);
  EXPECT_EQ(Camera->ForcedState, 0) << "a still frame starts the count again";
  // These make four turning frames in a row, about 0.133 s. Nothing is checked after the third,
  // where the sum lies right at 0.1 and rounding would decide.
  Anim->ComputeView(Frame30Hz, View);
  Anim->ComputeView(Frame30Hz, View);
  EXPECT_EQ(Camera->ForcedState, GLOAMCAMERA_LookBreakState);
  Anim->OnDeactivate();
  EXPECT_FLOAT_EQ(Anim->mLookTimer, 0.f);
}

TEST_F(CinematicCamerasTest, ACameraActorGivesItsViewAndItsPostProcessUnlessItKeepsIt) {
  ACameraActor* Actor = Level.Spawn<ACameraActor>(FVector(500, 200, 300), FRotator(-2000, 12000, 0));
  ASSERT_TRUE(Actor);
  Actor->FOVAngle = 40.f;
  Actor->CamOverridePostProcess.BloomScale = 3.f;
  // The behaviour finds its actor through the camera's view target, so this must be set before
  // ComputeView.
  Camera->ViewTarget.Target = Actor;
  auto* Cinematic = Make<UGloamCameraCinematicCamActor>();
  EXPECT_TRUE(Cinematic->IsCinematic());
  // With no flags the actor's bloom of 3 reaches the camera. With the keep flag the camera stays
  // at 1, the default of a new FPostProcessSettings.
  const struct {
    DWORD Flags;
    FLOAT Bloom;
  } Cases[] = {{0, 3.f}, {ACameraActor::CAMACTOR_KeepPostProcess, 1.f}};
  for (const auto& Case : Cases) {
    // Without this reset the 3 written by the first case would still be there in the second.
    Camera->CamOverridePostProcess = FPostProcessSettings();
    Actor->CameraActorFlags = Case.Flags;
    FTPOV View;
    Cinematic->ComputeView(Frame30Hz, View);
    EXPECT_EQ(View.Location, Actor->Location);
    EXPECT_EQ(View.Rotation, Actor->Rotation);
    EXPECT_FLOAT_EQ(View.FOV, 40.f);
    EXPECT_FLOAT_EQ(Camera->CamOverridePostProcess.BloomScale, Case.Bloom) << Case.Flags;
  }
  FVector Location(1, 2, 3);
  Cinematic->ResolveCollision(Frame30Hz, Location);
  EXPECT_EQ(Location, FVector(1, 2, 3)) << "no collision step";
}

TEST_F(CinematicCamerasTest, AFollowCameraWithoutAnObjectHoldsAfterItsSecondFrameThenFinishes) {
  auto* Follow = Make<UGloamCameraFollowObject>();
  auto* Config = ConstructObject<UGloamCameraFollowObjectConfig>(Level.GetPackage());
  Config->HoldTime = 0.5f;
  // The time scale is the inverse of the rate: 1 / 0.5 = 2.
  Config->TimeRate = 0.5f;
  Follow->mConfig = Config;
  Follow->OnActivate();
  EXPECT_FLOAT_EQ(Follow->mTimeScale, 2.f);
  EXPECT_EQ(Follow->mPhase, UGloamCameraFollowObject::PHASE_Start);
  FTPOV View;
  // The first frame only moves the phase from start to flying. The second finds no object to
  // follow, goes to hold and loads the remaining time from HoldTime.
  Follow->ComputeView(Frame30Hz, View);
  EXPECT_EQ(Follow->mPhase, UGloamCameraFollowObject::PHASE_Flying);
  Follow->ComputeView(Frame30Hz, View);
  EXPECT_EQ(Follow->mPhase, UGloamCameraFollowObject::PHASE_Hold);
  EXPECT_FLOAT_EQ(Follow->mRemainingTime, 0.5f);
  // Fourteen frames use about 0.467 s of the 0.5 s hold. The fifteenth lands on the limit, where
  // rounding decides, so two more are run before the camera must be finished.
  for (INT Index = 0; Index < 14; ++Index) Follow->ComputeView(Frame30Hz, View);
  EXPECT_FALSE(Follow->IsFinished());
  Follow->ComputeView(Frame30Hz, View);
  Follow->ComputeView(Frame30Hz, View);
  EXPECT_TRUE(Follow->IsFinished());
  EXPECT_EQ(View.Location, Camera->CameraCache.POV.Location) << "the last view stays";
  EXPECT_EQ(View.Rotation.Roll, 0);

  // A config without a time rate would divide by zero: the follow runs at normal speed instead.
  Follow->OnDeactivate();
  Config->TimeRate = 0.f;
  Follow->OnActivate();
  EXPECT_FLOAT_EQ(Follow->mTimeScale, 1.f);
}

}  // namespace
