// Footsteps: the template a kind and the pawn's posture choose, the ground that wins over the
// foot's trace, the effect's yaw, a notify's own trace, and the steps of a walking pawn that no
// animation drives, posted to the sound engine.
#include "GloamAnimNotify_FootOnFloor.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamSurfaceTypes.h"
#include "GameContent.h"
#include "UnController.h"
#include "UnPackage.h"
#include "HitsTestSupport.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <vector>

// A pawn whose posture and pace the test sets.
class ATestFootstepPawn : public AGloamPawn {
  DECLARE_CLASS(ATestFootstepPawn, AGloamPawn, 0, PawnFootstepsTest)

public:
  UBOOL mbCrouched = FALSE;
  UBOOL mbSlow = FALSE;
  UBOOL mbAlternate = FALSE;
  UAkEvent* mDefaultSound = nullptr;
  // These overrides answer straight from the fields and ignore the notify, kind and flag they are
  // given, so a test can set any mix of posture and pace without making the pawn crouch or move.
  UBOOL IsCrouched(UGloamAnimNotify_FootOnFloor*, BYTE, UBOOL) const override { return mbCrouched; }
  UBOOL IsMovingSlowly() const override { return mbSlow; }
  UBOOL UsesAlternateFootsteps() const override { return mbAlternate; }
  UAkEvent* GetDefaultFootstepSound() override { return mDefaultSound; }
};
IMPLEMENT_CLASS(ATestFootstepPawn) {}

namespace {

using AK::Headless::ECallKind;

// Each test starts with a floor, the slab and a pawn whose templates all carry sounds with
// different names. A step is observed in two ways: Played collects the parameters handed to the
// surface-effect hook, and LastPosted reads the sound engine's call record. Both grow with each
// step, so a test that expects nothing, or exactly one entry after earlier steps, clears them
// first.
class PawnFootstepsTest : public FHitsTest {
protected:
  ATestFootstepPawn* Pawn = nullptr;
  std::vector<FSurfaceEffectParams> Played;
  // Declared after Played, so it is destroyed before the vector that the registered handler writes
  // to.
  FHookRegistration Registration;

  void SetUp() override {
    FHitsTest::SetUp();
    // The class must be registered before SpawnPawn below is given it.
    UObject::StaticRegisterNativePackage(TEXT("PawnFootstepsTest"),
                                         [](FNativePackageContents& P) { P.Class<ATestFootstepPawn>(); });
    // A raised slab of surface type 13 east of the origin.
    UPhysicalMaterial* Mud = ConstructObject<UPhysicalMaterial>(Level->GetPackage());
    UGloamPhysicalMaterialProperty* Property = ConstructObject<UGloamPhysicalMaterialProperty>(Mud);
    Property->mSurfaceType = 13;
    Mud->PhysicalMaterialProperty = Property;
    // The slab's top is at height 10, so a pawn of half-height 75 placed at 86 hovers 1 above it,
    // just as one at 76 does above the main floor.
    Level->AddFloor(FVector(500, 0, 10), 100.f, 100.f, 10.f, Level->AddSurface(Mud));
    Level->Build();
    Pawn = Cast<ATestFootstepPawn>(
        Level->SpawnPawn(FVector(0, 0, 76), 30.f, 75.f, NAME_None, ATestFootstepPawn::StaticClass()));
    ASSERT_TRUE(Pawn);
    // Names count from 1 while the array counts from 0: mFootstepEffects[0] posts Step_T1 or
    // Mud_T1. The name thus tells both which template was chosen and which of its rows.
    for (INT Index = 0; Index < GLOAMPAWN_NumFootstepEffects; ++Index) {
      UGloamSurfaceDependentEvent* Template = ConstructObject<UGloamSurfaceDependentEvent>(Level->GetPackage());
      Template->Rows[SURFACE_Default].SoundEvent = MakeEvent(*FString::Printf(TEXT("Step_T%d"), Index + 1));
      Template->Rows[13].SoundEvent = MakeEvent(*FString::Printf(TEXT("Mud_T%d"), Index + 1));
      Pawn->mFootstepEffects[Index] = Template;
    }
    Registration =
        OnSurfaceEffectPlayed().Add([this](const FSurfaceEffectParams& _Params, UObject*) { Played.push_back(_Params); });
    // Drops whatever set-up itself recorded, so LastPosted gives 0 until the test makes a step.
    AK::Headless::ClearCalls();
  }

  // The name id of the last footstep posted, 0 when none was.
  AkUniqueID LastPosted() const {
    const auto Posts = CallsOf(ECallKind::PostEvent);
    return Posts.empty() ? 0 : Posts.back().Id;
  }
  static AkUniqueID Id(const TCHAR* _Name) { return AK::SoundEngine::GetIDFromString(_Name); }

  // Hangs a three-bone mesh on the pawn. The root lies 75 below the pawn's centre, at its feet,
  // and each foot is 5 above that, 10 forward and 10 to its side. With the pawn at height 76 the
  // feet are at 76 - 75 + 5 = 6. Both feet get the same yaw, so the angle does not depend on which
  // foot steps.
  USkeletalMeshComponent* GiveMesh(FLOAT _FootYawDegrees) {
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    USkeletalMesh* Asset = ConstructObject<USkeletalMesh>(Level->GetPackage());
    Asset->AddBone(FName(TEXT("Root")), NAME_None, FVector(0.f, 0.f, -75.f));
    const FQuat Turn(FVector(0, 0, 1), _FootYawDegrees * PI / 180.f);
    Asset->AddBone(FName(TEXT("Foot_L")), FName(TEXT("Root")), FVector(10.f, -10.f, 5.f), Turn);
    Asset->AddBone(FName(TEXT("Foot_R")), FName(TEXT("Root")), FVector(10.f, 10.f, 5.f), Turn);
    Mesh->SetSkeletalMesh(Asset);
    Pawn->AttachComponent(Mesh);
    Pawn->Mesh = Mesh;
    // Index 0 is the left foot and index 1 the right; a step of kind 1 is expected on the right
    // one.
    Pawn->mFootstepBoneNames[0] = FName(TEXT("Foot_L"));
    Pawn->mFootstepBoneNames[1] = FName(TEXT("Foot_R"));
    return Mesh;
  }
};

// The cases fix an order of precedence for kind 1: crouching decides first, then slowness, then
// the alternate set. A slow pawn with alternate steps gets T3, not T2, and a crouched one gets T4
// even with the alternate set on. Kinds 3, 9 and 25 have templates of their own whatever the
// posture, and their numbers follow no fixed offset: 3 gives T6, 9 gives T12, 25 gives T20.
TEST_F(PawnFootstepsTest, TheStepTemplateFollowsPostureAndPace) {
  struct FCase {
    UBOOL bCrouched, bSlow, bAlternate;
    BYTE Kind;
    const TCHAR* Expected;
  } const Cases[] = {
      {FALSE, FALSE, FALSE, 1, TEXT("Step_T1")}, {FALSE, FALSE, TRUE, 1, TEXT("Step_T2")},
      {FALSE, TRUE, TRUE, 2, TEXT("Step_T3")},   {TRUE, FALSE, TRUE, 1, TEXT("Step_T4")},
      {TRUE, TRUE, FALSE, 1, TEXT("Step_T5")},   {FALSE, FALSE, FALSE, 3, TEXT("Step_T6")},
      {TRUE, TRUE, FALSE, 9, TEXT("Step_T12")},  {FALSE, FALSE, FALSE, 25, TEXT("Step_T20")},
      {TRUE, FALSE, FALSE, 99, TEXT("Step_T4")},  // an unlisted kind steps as the posture says
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Expected);
    Pawn->mbCrouched = Case.bCrouched;
    Pawn->mbSlow = Case.bSlow;
    Pawn->mbAlternate = Case.bAlternate;
    Pawn->PlayFootstep(nullptr, Case.Kind);
    // The kind is remembered as passed in, even 99, which has no template of its own.
    EXPECT_EQ(Pawn->mLastFootstepKind, Case.Kind);
    // The calls are not cleared between cases. Neighbouring cases expect different names, so a
    // step that posted nothing would leave the previous id here and fail.
    EXPECT_EQ(LastPosted(), Id(Case.Expected));
  }
}

TEST_F(PawnFootstepsTest, GroundOfType13UnderThePawnWinsForKindsThatCheckIt) {
  // The foot trace (60 down from the centre) reaches nothing; the ground trace (90) does.
  struct FCase {
    // Heights decide what is reached. From 86 the foot trace ends at 26, above the slab's top at
    // 10, while the ground trace ends at -4 and hits it. From 76 the ground trace ends at -14 and
    // hits the main floor, which was given no surface type, so the default row plays.
    FVector Where;
    BYTE Kind;
    const TCHAR* Expected;
  } const Cases[] = {
      {FVector(500, 0, 86), 1, TEXT("Mud_T1")},   // the ground check finds the mud
      {FVector(500, 0, 86), 5, TEXT("Step_T9")},  // a facing kind does not look at the ground
      {FVector(0, 0, 76), 1, TEXT("Step_T1")},    // ground without the game's surface type
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Expected);
    Pawn->SetLocation(Case.Where);
    Pawn->PlayFootstep(nullptr, Case.Kind);
    EXPECT_EQ(LastPosted(), Id(Case.Expected));
  }
}

TEST_F(PawnFootstepsTest, AFootTurnedMoreThanFortyDegreesGivesTheEffectThePawnsYaw) {
  struct FCase {
    FLOAT FootYaw;
    // The pawn's own yaw is 0. Up to the limit the effect gets the foot's yaw with its sign
    // reversed, 30 giving -30 and -39 giving 39; 50 is past it, so the pawn's 0 is used.
    FLOAT EffectYaw;
  } const Cases[] = {{30.f, -30.f}, {50.f, 0.f}, {-39.f, 39.f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.FootYaw);
    GiveMesh(Case.FootYaw);
    Played.clear();
    Pawn->PlayFootstep(nullptr, 1);
    ASSERT_EQ(Played.size(), 1u);
    EXPECT_NEAR(Played[0].Yaw, Case.EffectYaw, 0.1f);
    EXPECT_EQ(Played[0].BoneName, FName(TEXT("Foot_R")));
    EXPECT_TRUE(Played[0].bFirstFoot);
  }
}

TEST_F(PawnFootstepsTest, ANotifysOwnTraceStartsAtItsBoneMovedByItsOffsetOnEveryAxis) {
  GiveMesh(0.f);
  // About (10, -10, 6) here, so with the offset of 5 on each axis the trace starts at (15, -5,
  // 11).
  const FVector Foot = Pawn->Mesh->GetBoneLocation(FName(TEXT("Foot_L")));
  UGloamAnimNotify_FootOnFloor* Notify = ConstructObject<UGloamAnimNotify_FootOnFloor>(Level->GetPackage());
  Notify->mFootstepFlags = FOOTSTEPNOTIFY_TraceFromBone;
  Notify->mBoneName = FName(TEXT("Foot_L"));
  // The direction has length 2. With a distance of 60 the trace passes the floor, 11 below its
  // start, whether or not the direction is normalised.
  Notify->mDirection = FVector(0, 0, -2);
  Notify->mTraceDistance = 60.f;
  Notify->mOffset = 5.f;
  Pawn->PlayFootstep(Notify, 1);
  ASSERT_EQ(Played.size(), 1u);
  EXPECT_NEAR(Played[0].HitLocation.X, Foot.X + 5.f, 1e-3f);
  EXPECT_NEAR(Played[0].HitLocation.Y, Foot.Y + 5.f, 1e-3f);
  EXPECT_NEAR(Played[0].HitLocation.Z, 0.f, 0.2f) << "down to the floor";
  // Kind 1 alone would name Foot_R, so this shows that the notify's bone replaces the pawn's
  // choice.
  EXPECT_EQ(Played[0].BoneName, FName(TEXT("Foot_L")));
}

TEST_F(PawnFootstepsTest, ARowWithoutASoundPlaysThePawnsDefaultAndNoTemplatePlaysNothing) {
  Pawn->mDefaultSound = MakeEvent(TEXT("Step_Default"));
  Pawn->mFootstepEffects[0]->Rows[SURFACE_Default].SoundEvent = nullptr;
  Pawn->PlayFootstep(nullptr, 1);
  EXPECT_EQ(LastPosted(), Id(TEXT("Step_Default")));

  // The default sound is still set at this point: it fills in for an empty row, not for a missing
  // template.
  Pawn->mFootstepEffects[0] = nullptr;
  // Without this LastPosted would still find Step_Default from the first half.
  AK::Headless::ClearCalls();
  Played.clear();
  Pawn->PlayFootstep(nullptr, 1);
  EXPECT_TRUE(Played.empty());
  EXPECT_EQ(LastPosted(), 0u);
}

TEST_F(PawnFootstepsTest, AWalkingPawnThatNoAnimationDrivesStepsEachStrideFootAfterFoot) {
  Pawn->mFootstepStride = 90.f;
  Pawn->SetPhysics(PHYS_Walking);
  // The fixture spawns the pawn without a controller, and the engine does not run walking physics
  // for such a pawn unless this is set.
  Pawn->bRunPhysicsWithNoController = TRUE;
  Pawn->mDesiredVelocity = FVector(300.f, 0.f, 0.f);
  std::vector<BYTE> Kinds;
  for (INT Frame = 0; Frame < 30; ++Frame) {
    // Comparing the number of posts around each tick finds the frames with a step; the kind is
    // then read from the pawn, since the post holds only the event's id.
    const INT PostsBefore = (INT)CallsOf(ECallKind::PostEvent).size();
    Level->Tick(1.f / 30.f, 1);
    if ((INT)CallsOf(ECallKind::PostEvent).size() > PostsBefore) Kinds.push_back(Pawn->mLastFootstepKind);
  }
  // 300 units in a second: three strides of 90.
  EXPECT_NEAR(Pawn->Location.X, 300.f, 15.f);
  EXPECT_EQ(Kinds, (std::vector<BYTE>{1, 2, 1}));

  // Standing still plays nothing.
  Pawn->mDesiredVelocity = FVector();
  AK::Headless::ClearCalls();
  Level->Tick(1.f / 30.f, 10);
  EXPECT_TRUE(CallsOf(ECallKind::PostEvent).empty());
}

TEST_F(PawnFootstepsTest, TheStartUpContentGivesTheHeroesStepsASoundAndAStride) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  AGloamPawn_Hero* Defaults = AGloamPawn_Hero::StaticClass()->GetDefaultObject<AGloamPawn_Hero>();
  // The test changes the class's defaults for this process only; they are put back at the end.
  UGloamSurfaceDependentEvent* Saved[GLOAMPAWN_NumFootstepEffects];
  // Saved before the package is loaded, because the load is what writes to the default object.
  for (INT Index = 0; Index < GLOAMPAWN_NumFootstepEffects; ++Index) Saved[Index] = Defaults->mFootstepEffects[Index];
  const FLOAT SavedStride = Defaults->mFootstepStride;
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
  EXPECT_EQ(Defaults->mFootstepStride, 90.f);
  // The first five entries are the ones posture and pace choose between, T1 to T5 in the table
  // test.
  for (INT Index = 0; Index < 5; ++Index) EXPECT_NE(Defaults->mFootstepEffects[Index], nullptr) << Index;

  // Spawned after the load, so that the hero starts from the defaults the package has just set.
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(
      FVector(0, 0, 76), 30.f, 75.f, NAME_None, AGloamPawn_Hero::StaticClass(), AController::StaticClass()));
  ASSERT_TRUE(Hero);
  EXPECT_EQ(Hero->mFootstepStride, 90.f);
  Hero->PlayFootstep(nullptr, 1);
  EXPECT_EQ(LastPosted(), Id(TEXT("Play_Footstep_Default")));

  for (INT Index = 0; Index < GLOAMPAWN_NumFootstepEffects; ++Index) Defaults->mFootstepEffects[Index] = Saved[Index];
  Defaults->mFootstepStride = SavedStride;
}

}  // namespace
