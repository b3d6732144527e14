// Frustum checkers: the frustum, cone, distance, sight-line and chase tests, the minimum time, and
// firing once per change.
#include "GloamCamera.h"
#include "GloamFrustumChecker.h"
#include "GloamGameplayManagers.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "UnClassBuilder.h"
#include "UnStaticMeshComponent.h"

// Records the outputs it is fired with.
class UTestFrustumCheckEvent : public UGloamSeqEvt_FrustumCheck {
  DECLARE_CLASS(UTestFrustumCheckEvent, UGloamSeqEvt_FrustumCheck, 0, FrustumCheckerTest)

public:
  TArray<INT> Fired;
  UBOOL CheckActivate(AActor* InOriginator, AActor*, UBOOL, const TArray<INT>* ActivateIndices, UBOOL) override {
    EXPECT_TRUE(InOriginator != nullptr);
    // Writes -1 for a missing, empty or longer list, so a call that does not name exactly one
    // output fails the comparisons with In and InOut.
    Fired.AddItem(ActivateIndices && ActivateIndices->Num() == 1 ? (*ActivateIndices)(0) : -1);
    // Reports success without calling the base class, so the event counts as fired while nothing
    // linked to it runs.
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestFrustumCheckEvent) {}

namespace {

// Output 0 is fired on coming into view and output 1 on leaving it, so InOut is one full round.
const TArray<INT> In{0};
const TArray<INT> InOut{0, 1};

class FrustumCheckerTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("FrustumCheckerTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestFrustumCheckEvent>(); });
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(-300, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    Player->CameraClass = AGloamCamera::StaticClass();
    Player->SpawnPlayerCamera();
    Camera = GetGloamCamera(Player);
    ASSERT_NE(Camera, nullptr);
    // The starting view: the camera looks along +X at a checker 500 units ahead at the same
    // height, so it is visible until a test changes something.
    Look(FVector(0, 0, 200), FRotator());
    Checker = Level->Spawn<AGloamFrustumChecker>(FVector(500, 0, 200));
    Event = ConstructObject<UTestFrustumCheckEvent>(Level->GetPackage());
    Checker->GeneratedEvents.AddItem(Event);
  }
  // Writes the camera's cached view directly. The matrices have to be rebuilt after it, or the
  // frustum test would go on using those of the previous view.
  void Look(const FVector& _From, const FRotator& _Rotation) {
    Camera->CameraCache.POV.Location = _From;
    Camera->CameraCache.POV.Rotation = _Rotation;
    Camera->CameraCache.POV.FOV = 90.f;
    // As the camera's frame rebuilds them.
    Camera->UpdateProjection();
    Camera->UpdateCameraToWorld();
    Camera->UpdateViewProjection();
  }
  // Ticks the checker alone, not the level, so the camera stays where Look put it.
  void Tick(FLOAT _Seconds = 0.1f) { Checker->Tick(_Seconds, LEVELTICK_All); }
  // Turns degrees into rotation units: 180 gives 32768, 90 gives 16384.
  static FRotator Yaw(FLOAT _Degrees) { return FRotator(0, appRound(_Degrees * 65536.f / 360.f), 0); }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  AGloamCamera* Camera = nullptr;
  AGloamFrustumChecker* Checker = nullptr;
  UTestFrustumCheckEvent* Event = nullptr;
};

TEST_F(FrustumCheckerTest, InViewFiresOnceAndLeavingFiresOnce) {
  Tick();
  Tick();
  EXPECT_EQ(Event->Fired, In) << "staying in view fires once";
  EXPECT_TRUE(Checker->bInView);
  Look(FVector(0, 0, 200), Yaw(180));  // the checker is behind the camera now
  Tick();
  Tick();
  EXPECT_EQ(Event->Fired, InOut);
  EXPECT_FALSE(Checker->bInView);
}

TEST_F(FrustumCheckerTest, EachTestCanHideTheChecker) {
  const struct {
    const char* Name;
    FVector CameraAt;
    FRotator CameraRotation;
    UBOOL bCone, bDistance, bChase;
    FRotator Facing;
    FLOAT MaxDistance;
    bool bVisible;
  } Cases[] = {
      {"ahead", FVector(0, 0, 200), FRotator(), 0, 0, 0, FRotator(), 0.f, true},
      {"behind (w below 0)", FVector(0, 0, 200), Yaw(180), 0, 0, 0, FRotator(), 0.f, false},
      {"off to the side", FVector(0, 0, 200), Yaw(90), 0, 0, 0, FRotator(), 0.f, false},
      {"camera 40 degrees off a 90 degree cone", FVector(0, 0, 200), FRotator(), 1, 0, 0, Yaw(140), 0.f, true},
      {"camera 50 degrees off a 90 degree cone", FVector(0, 0, 200), FRotator(), 1, 0, 0, Yaw(130), 0.f, false},
      {"exactly at the maximum distance", FVector(0, 0, 200), FRotator(), 0, 1, 0, FRotator(), 500.f, true},
      {"beyond the maximum distance", FVector(0, 0, 200), FRotator(), 0, 1, 0, FRotator(), 499.f, false},
      {"during a chase", FVector(0, 0, 200), FRotator(), 0, 0, 1, FRotator(), 0.f, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Firing happens on a change only, so each case has to start out of view. TimeInView is left
    // as it was, which makes a hidden case prove that it is set back to zero.
    Checker->bInView = 0;
    Event->Fired.Empty();
    Look(Case.CameraAt, Case.CameraRotation);
    Checker->bUseViewCone = Case.bCone;
    // A 90 degree cone allows 45 to each side. Seen from the checker the camera lies at yaw 180,
    // so facing 140 is 40 off and inside, and facing 130 is 50 off and outside.
    Checker->ViewConeAngle = 90.f;
    Checker->Rotation = Case.Facing;
    Checker->bUseMaxDistance = Case.bDistance;
    // The camera is 500 away: a limit of 500 still counts as visible, 499 does not.
    Checker->MaxDistance = Case.MaxDistance;
    Checker->bHiddenDuringChase = Case.bChase;
    Game->ChaseManager->bChaseActive = Case.bChase;
    Tick();
    EXPECT_EQ(Event->Fired.Num(), Case.bVisible ? 1 : 0);
    EXPECT_EQ(Checker->TimeInView > 0.f, Case.bVisible);
  }
}

TEST_F(FrustumCheckerTest, WorldGeometryBetweenHidesIt) {
  // A thin wall halfway along the sight line, which runs at Y 0 and Z 200, well inside the box.
  Level->SpawnStaticMeshBox(FBox(FVector(240, -50, 100), FVector(260, 50, 300)));
  Tick();
  EXPECT_EQ(Event->Fired.Num(), 0);
  EXPECT_EQ(Checker->TimeInView, 0.f);
}

TEST_F(FrustumCheckerTest, TheMinimumTimeCountsOnlyUnbrokenVisibility) {
  Checker->bRequireMinTimeInView = 1;
  Checker->MinTimeInView = 2.f;
  // Three ticks make 1.5 s, short of 2. The hidden tick that follows sets the time back to zero,
  // so the next three reach 1.5 again and not 3.
  for (INT Step = 0; Step < 3; ++Step) Tick(0.5f);
  Look(FVector(0, 0, 200), Yaw(180));
  Tick(0.5f);
  Look(FVector(0, 0, 200), FRotator());
  for (INT Step = 0; Step < 3; ++Step) Tick(0.5f);
  EXPECT_EQ(Event->Fired.Num(), 0) << "1.5 s, a break, 1.5 s";
  // Brings the unbroken time to exactly 2 s, and reaching the minimum is enough to fire.
  Tick(0.5f);
  EXPECT_EQ(Event->Fired, In);
}

TEST_F(FrustumCheckerTest, WithoutTheLocalPlayerAVisibleCheckerLeavesTheView) {
  Tick();
  ASSERT_EQ(Event->Fired, In);
  // The camera has not moved, so losing the local player is all that can end the visibility. It
  // counts as leaving and fires output 1.
  Player->bIsPlayer = 0;
  Tick();
  EXPECT_EQ(Event->Fired, InOut);
}

}  // namespace
