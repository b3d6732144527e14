// Which NPC the hero can take down, and how: the range with its slack, the height window, the
// facing, and what the NPC allows.
#include "GloamCamera.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamTakedownComponent.h"
#include "UnClassBuilder.h"
#include "WorldLifeTestSupport.h"

// An NPC whose takedown answers the test sets.
class ATakedownTestNPC : public AGloamPawn_NPC {
  // The last argument is the package name, the same one SetUp registers the class under.
  DECLARE_CLASS(ATakedownTestNPC, AGloamPawn_NPC, 0, TakedownEvaluationTest)

public:
  UBOOL bCanBeTakenDown = TRUE;
  // One bit for each takedown kind, at the position of its number; 0 refuses them all.
  DWORD EnabledKinds = 1u << TAKEDOWN_Regular;
  UBOOL bSimple = FALSE;
  SCRIPT_NATIVE(UBOOL, CanBeTakenDown, ())
  SCRIPT_NATIVE(UBOOL, IsTakedownTypeEnabled, (BYTE _Kind))
  // The script's answer by name, beside the pawn's own C++ one, which it leaves alone on purpose.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  SCRIPT_NATIVE(UBOOL, ShouldUseSimpleTakedown, ())
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  SCRIPT_NATIVE(UBOOL, IsTakedownConfigValid, (BYTE _Kind))
};
// Each function declared with SCRIPT_NATIVE above has its line here; a new one needs both.
IMPLEMENT_CLASS(ATakedownTestNPC) {
  NATIVE(CanBeTakenDown);
  NATIVE(IsTakedownTypeEnabled);
  NATIVE(ShouldUseSimpleTakedown);
  NATIVE(IsTakedownConfigValid);
}
UBOOL ATakedownTestNPC::CanBeTakenDown() { return bCanBeTakenDown; }
// Shifts the asked kind's bit down to bit 0. With the default mask the answer is 1 for
// TAKEDOWN_Regular and 0 for the other kinds.
UBOOL ATakedownTestNPC::IsTakedownTypeEnabled(BYTE _Kind) { return (EnabledKinds >> _Kind) & 1; }
UBOOL ATakedownTestNPC::ShouldUseSimpleTakedown() { return bSimple; }
UBOOL ATakedownTestNPC::IsTakedownConfigValid(BYTE _Kind) { return _Kind != TAKEDOWN_None; }

namespace {

// The component is built by hand for the hero and is asked directly, so no state machine or input
// takes part. Each test moves the NPC, or changes its answers, and calls EvaluateTakedown again.
class TakedownEvaluationTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("TakedownEvaluationTest"),
                                         [](FNativePackageContents& P) { P.Class<ATakedownTestNPC>(); });
    ASSERT_NE(StartGame(), nullptr);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    // About 707 units from the hero, far out of the range of 100, until a test teleports it
    // closer.
    NPC = Cast<ATakedownTestNPC>(Level->SpawnPawn(FVector(500, 500, 100), 30.f, 80.f, NAME_None,
                                                  ATakedownTestNPC::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(Hero && NPC);
    Takedown = ConstructObject<UGloamTakedownComponent>(Hero);
    // ConstructObject only makes the hero the outer; the owner is a separate field.
    Takedown->Owner = Hero;
    Takedown->mRegularRange = 100.f;
    Takedown->mRegularMinHeight = -20.f;
    Takedown->mRegularMaxHeight = 20.f;
  }

  AGloamPawn_Hero* Hero = nullptr;
  ATakedownTestNPC* NPC = nullptr;
  UGloamTakedownComponent* Takedown = nullptr;
};

TEST_F(TakedownEvaluationTest, RegularTakedownNeedsRangeHeightAndFacing) {
  struct FCase {
    const char* Name;
    FVector Where;
    UBOOL bExpected;
  };
  // The hero stands at the origin facing +X.
  const FCase Cases[] = {
      {"exactly at the range", FVector(100, 0, 100), TRUE},
      {"inside the slack", FVector(100.1f, 0, 100), TRUE},
      {"beyond the slack", FVector(100.2f, 0, 100), FALSE},
      {"at the side", FVector(0, 100, 100), FALSE},
      {"behind", FVector(-90, 0, 100), FALSE},
      {"at the top of the window and its 5", FVector(90, 0, 125), TRUE},
      {"above the window", FVector(90, 0, 126), FALSE},
      {"below the window", FVector(90, 0, 74), FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_TRUE(NPC->TeleportTo(Case.Where, FRotator(0, 0, 0), TRUE));
    // A value no case expects as a kind. It must still be there after a refusal, which shows that
    // the output is written only on success.
    BYTE Kind = 77;
    EXPECT_EQ(Takedown->EvaluateTakedown(Kind, NPC), Case.bExpected);
    EXPECT_EQ(Kind, Case.bExpected ? TAKEDOWN_Regular : 77);
  }
}

TEST_F(TakedownEvaluationTest, TheNPCMustBeAliveAndAllowIt) {
  ASSERT_TRUE(NPC->TeleportTo(FVector(80, 0, 100), FRotator(0, 0, 0), TRUE));
  BYTE Kind = 77;
  // Shows first that this place and these answers allow the takedown, so each refusal below has a
  // single cause. Each setting is put back before the next one changes.
  ASSERT_TRUE(Takedown->EvaluateTakedown(Kind, NPC));
  NPC->bCanBeTakenDown = FALSE;
  EXPECT_FALSE(Takedown->EvaluateTakedown(Kind, NPC));
  NPC->bCanBeTakenDown = TRUE;
  NPC->EnabledKinds = 0;
  EXPECT_FALSE(Takedown->EvaluateTakedown(Kind, NPC));
  NPC->EnabledKinds = 1u << TAKEDOWN_Regular;
  NPC->Health = 0;
  EXPECT_FALSE(Takedown->EvaluateTakedown(Kind, NPC));
}

TEST_F(TakedownEvaluationTest, AWallBetweenRefusesTheRegularTakedown) {
  ASSERT_TRUE(NPC->TeleportTo(FVector(90, 0, 100), FRotator(0, 0, 0), TRUE));
  // Thin enough to stand clear of both pawns: with a radius of 30 the hero reaches x 30 and the
  // NPC begins at x 60. Range, height and facing still hold, so only the wall can refuse.
  Level->AddBox(FBox(FVector(44, -100, 0), FVector(46, 100, 300)));
  Level->Build();
  BYTE Kind = 77;
  EXPECT_FALSE(Takedown->EvaluateTakedown(Kind, NPC));
}

TEST_F(TakedownEvaluationTest, ATargetOutOfTheViewIsRefused) {
  AGloamPlayerController* Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_NE(Player, nullptr);
  // Set before the spawn, which makes the camera from this class; the cast below depends on it.
  Player->CameraClass = AGloamCamera::StaticClass();
  Player->SpawnPlayerCamera();
  AGloamCamera* Camera = Cast<AGloamCamera>(Player->PlayerCamera);
  ASSERT_NE(Camera, nullptr);
  ASSERT_TRUE(NPC->TeleportTo(FVector(80, 0, 100), FRotator(0, 0, 0), TRUE));
  struct FCase {
    const char* Name;
    FVector From;
    // In rotator units, 65536 to a full turn, so 32768 looks straight back.
    INT Yaw;
    UBOOL bExpected;
  };
  // The NPC stands 80 units in front of the hero, 160 high.
  const FCase Cases[] = {
      {"looked at", FVector(0, 0, 150), 0, TRUE},
      {"behind the view", FVector(0, 0, 150), 32768, FALSE},
      {"straight above it", FVector(80, 0, 900), 0, FALSE},
      {"far above, looking level", FVector(-200, 0, 900), 0, FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Written straight into the cache, so the projections have to be updated afterwards; otherwise
    // the checks would use those of the row before.
    Camera->CameraCache.POV.Location = Case.From;
    Camera->CameraCache.POV.Rotation = FRotator(0, Case.Yaw, 0);
    Camera->CameraCache.POV.FOV = 90.f;
    // As the camera's frame rebuilds them.
    Camera->UpdateProjection();
    Camera->UpdateCameraToWorld();
    Camera->UpdateViewProjection();
    EXPECT_EQ(Takedown->IsTargetOnScreen(NPC), Case.bExpected);
    BYTE Kind = 77;
    // The hero and NPC do not move between rows, so the view alone makes the evaluation change.
    EXPECT_EQ(Takedown->EvaluateTakedown(Kind, NPC), Case.bExpected);
  }
}

TEST_F(TakedownEvaluationTest, APlacementIsBlockedInsideGeometryOrBehindIt) {
  // A wall at x 195..205 between the hero (at the origin) and the far side.
  Level->AddBox(FBox(FVector(195, -300, 0), FVector(205, 300, 300)));
  Level->Build();
  struct FCase {
    const char* Name;
    FVector Point;
    UBOOL bExpected;
  };
  // The last point is free in itself but has the wall between it and the hero, so testing the
  // point alone would not be enough.
  const FCase Cases[] = {
      {"free, on this side", FVector(100, 0, 100), FALSE},
      {"inside the wall", FVector(200, 0, 100), TRUE},
      {"free, but behind the wall", FVector(300, 0, 100), TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Takedown->IsPlacementBlocked(Case.Point, Hero, 20.f), Case.bExpected);
  }
}

}  // namespace
