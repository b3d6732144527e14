// The pins of the pin-and-tumbler lock over a small lock view: a pick that the tests place by its
// bone, three tumblers a unit apart whose key pins rest one unit up (their tips) with the driver
// pins on top, and a collision line half a unit up.
#include "HitsTestSupport.h"

#include "Data/GSOConfigDataLocks.h"
#include "GSOBActionPicklockingNewPlayerNode.h"
#include "GSOGameplaySettings.h"
#include "GSOPickLockGameplayActor.h"
#include "GSOPickLockPins.h"
#include "GSOPicklockFrame.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnSkeletalMeshComponent.h"

namespace {

constexpr FLOAT LineZ = 0.5f;
constexpr FLOAT RestTipZ = 1.f;
constexpr FLOAT PinLength = 0.8f;
constexpr FLOAT LockedZ = 2.3f;

class GSOPickLockPinsTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    UPackage* Package = Level->GetPackage();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);

    Audio = ConstructObject<UGloamLockPickAudioSettings>(Package);
    Audio->mPinClickEvent = MakeEvent(TEXT("Play_PinClick"));
    Settings = ConstructObject<UGSOGameplaySettingsPicklock>(Package);
    FGSOPicklockSetting Entry;
    Entry.mId = FName(TEXT("Pins"));
    Entry.mTumblerCount = 3;
    Settings->mSettings.AddItem(Entry);
    Settings->mAudioSettings = Audio;
    Settings->mPinSpeed = 1.f;
    Settings->mRaiseSpeedBottom = 2.f;
    auto* Lock = ConstructObject<UGSOConfigDataPickingLock>(Package);
    Lock->mGPSettings = Settings;
    Instance = ConstructObject<UGSOConfigDataPickingLockInstance>(Package);
    Instance->mTemplate = Lock;
    Instance->mSettingId = Entry.mId;

    // The main mesh: the pick's bone at the row's start, its collision bone (the tip) and its
    // extremity two and 2.3 units along it; bones 2 to 5 are the lock body's.
    USkeletalMesh* Body = ConstructObject<USkeletalMesh>(Package);
    Body->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Body->AddBone(FName(TEXT("Bone_Pick")), FName(TEXT("Root")), FVector(-2.f, 0.f, LineZ));
    for (const TCHAR* Name : {TEXT("Body2"), TEXT("Body3"), TEXT("Body4"), TEXT("Body5")}) Body->AddBone(FName(Name), FName(TEXT("Root")), FVector());
    Body->AddBone(FName(TEXT("Bone_PickColision")), FName(TEXT("Bone_Pick")), FVector(2.f, 0.f, 0.f));
    Body->AddBone(FName(TEXT("Bone_Pick_Extremity")), FName(TEXT("Bone_Pick")), FVector(2.3f, 0.f, 0.f));
    Body->AddSocket(FName(TEXT("Pick_Root")), FName(TEXT("Bone_Pick")));
    USkeletalMesh* Tumbler = ConstructObject<USkeletalMesh>(Package);
    Tumbler->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Tumbler->AddBone(FName(TEXT("Driver")), FName(TEXT("Root")), FVector(0.f, 0.f, RestTipZ + PinLength));
    Tumbler->AddBone(FName(TEXT("Key")), FName(TEXT("Root")), FVector(0.f, 0.f, RestTipZ));
    Tumbler->AddBone(FName(TEXT("KeyTop")), FName(TEXT("Key")), FVector(0.f, 0.f, PinLength));
    Tumbler->AddBone(FName(TEXT("KeyTip")), FName(TEXT("Key")), FVector());
    Tumbler->AddBone(FName(TEXT("Spring")), FName(TEXT("Driver")), FVector(0.f, 0.f, PinLength));
    Tumbler->AddBone(FName(TEXT("Plug")), FName(TEXT("Root")), FVector());
    Tumbler->AddSocket(FName(TEXT("Tumbler_Width")), FName(TEXT("Root")), FVector(-0.25f, 0.f, RestTipZ));

    Visual = ConstructObject<AGSOPickLockGameplayActor>(Package);
    Visual->mMainMesh->SetSkeletalMesh(Body);
    for (INT Index = 0; Index < 3; ++Index) {
      Visual->mTumblerMeshes[Index]->SetSkeletalMesh(Tumbler);
      Visual->mTumblerMeshes[Index]->Translation = FVector((FLOAT)Index, 0.f, 0.f);
    }

    Frame.mLockInstance = Instance;
    Frame.mVisualActor = Visual;
    Frame.mPinSlots = 3;
    Frame.mTumblerSlots = 3;
    Frame.mLastTumbler = 2;
    for (INT Index = 0; Index < 3; ++Index) Frame.mTumblerLocked[Index] = 1;
    Frame.mCollisionLine = FVector(0.f, 0.f, LineZ);
    Frame.mTumblerLockedValue = FVector(0.f, 0.f, LockedZ);
    Frame.mCurrentTumbler = 0;
    Frame.mTrigger = 1.f;
    AK::Headless::ClearCalls();
  }

  // The pick's tip at (x, z); its extremity, relative to its root, straight along x unless moved.
  void PlacePick(FLOAT _TipX, FLOAT _TipZ, const FVector& _Extremity = FVector(2.3f, 0.f, 0.f)) {
    USkeletalMeshComponent* Main = Visual->mMainMesh;
    FBoneAtom Pick = Main->LocalAtoms[1];
    Pick.Translation = FVector(_TipX - 2.f, 0.f, _TipZ);
    Main->SetBoneAtom(1, Pick);
    FBoneAtom Extremity = Main->LocalAtoms[7];
    Extremity.Translation = _Extremity;
    Main->SetBoneAtom(7, Extremity);
    Main->RefreshBoneTransforms();
  }
  FLOAT BoneZ(INT _Tumbler, INT _Bone) const {
    FVector Location;
    EXPECT_TRUE(AGSOPickLockGameplayActor::GetBoneLocationInLock(Visual->mTumblerMeshes[_Tumbler], _Bone, Location));
    return Location.Z;
  }
  FLOAT TipZ(INT _Tumbler) const { return BoneZ(_Tumbler, PICKLOCKBONE_KeyPinTip); }
  INT Clicks() const {
    INT Count = 0;
    for (const AK::Headless::FCall& Call : CallsOf(AK::Headless::ECallKind::PostEvent)) {
      Count += Call.Id == Audio->mPinClickEvent->GetEventID() ? 1 : 0;
    }
    return Count;
  }

  AGloamPawn_Hero* Hero = nullptr;
  UGloamLockPickAudioSettings* Audio = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  UGSOConfigDataPickingLockInstance* Instance = nullptr;
  AGSOPickLockGameplayActor* Visual = nullptr;
  FPicklockFrame Frame;
};

TEST_F(GSOPickLockPinsTest, TheKeyPinRestsWhereThePickTipIsRelativeToIt) {
  Settings->mPinSpeed = 1000.f;
  const FVector Straight(2.3f, 0.f, 0.f);
  struct FCase {
    const char* What;
    FLOAT TipX, TipZ;
    FVector Extremity;
    // Tumbler 1's key-pin tip, and its pin top when the pick is under it (0: not under).
    FLOAT ExpectedTip, ExpectedTop;
  };
  const FCase Cases[] = {
      {"before the pin: on the collision line", 0.5f, 1.2f, Straight, LineZ, 0.f},
      {"under the pin: on the tip", 1.1f, 1.2f, Straight, 1.2f, 1.2f + PinLength},
      {"under the pin's edge", 0.75f, 1.3f, Straight, 1.3f, 1.3f + PinLength},
      {"past the pin: on the shaft", 1.6f, 1.2f, Straight, 1.2f, 0.f},
      // From its root at x = -0.4 the shaft falls 0.1 a unit: 0.885 at the near edge, 0.835 at the far one.
      {"past the pin: the higher crossing", 1.6f, 1.f, FVector(2.3f, 0.f, -0.23f), 0.885f, 0.f},
      {"past the pin: never below the line", 1.6f, 0.2f, Straight, LineZ, 0.f},
      {"past the pin, the pick upright: no displacement", 1.6f, 1.2f, FVector(0.f, 0.f, -1.f), RestTipZ, 0.f},
  };
  for (const FCase& Case : Cases) {
    Frame.mPinTop = FVector();
    PlacePick(-1.f, LineZ);
    GSOPickLockPinStep(Frame, TRUE, 0.f);
    EXPECT_NEAR(TipZ(1), LineZ, 1e-4f) << "the start puts every pin on the line";
    PlacePick(Case.TipX, Case.TipZ, Case.Extremity);
    GSOPickLockPinStep(Frame, FALSE, 1.f);
    EXPECT_NEAR(TipZ(1), Case.ExpectedTip, 1e-3f) << Case.What;
    EXPECT_NEAR(Frame.mKeyPinHeights[1], BoneZ(1, PICKLOCKBONE_KeyPin), 1e-4f) << Case.What;
    if (Case.ExpectedTop != 0.f) {
      EXPECT_NEAR(Frame.mPinTop.Z, Case.ExpectedTop, 1e-3f) << Case.What;
      EXPECT_NEAR(Frame.mContactPoint.Z, Case.ExpectedTip, 1e-3f) << Case.What;
    }
  }
}

TEST_F(GSOPickLockPinsTest, AKeyPinJumpsUpToThePickAndFallsAtMostPinSpeedTimesDtAStep) {
  PlacePick(-1.f, LineZ);
  GSOPickLockPinStep(Frame, TRUE, 0.f);
  PlacePick(0.f, 1.5f);
  GSOPickLockPinStep(Frame, FALSE, 0.1f);
  EXPECT_NEAR(TipZ(0), 1.5f, 1e-4f) << "up by 1 in one step of 0.1 s at 1 a second";
  FLOAT RtpcValue = -1.f;
  ASSERT_TRUE(AK::Headless::GetRTPCValue(PINLOCK_PinMovementRTPC, AK_INVALID_GAME_OBJECT, RtpcValue));
  EXPECT_NEAR(RtpcValue, 0.05f, 1e-4f) << "the speed-bounded step of 0.1 over the bottom raise speed 2";

  // The pick leaves it: it falls toward the line by 0.1 a step, then stays.
  PlacePick(-1.f, LineZ);
  for (const FLOAT Expected : {1.4f, 1.3f, 1.2f}) {
    GSOPickLockPinStep(Frame, FALSE, 0.1f);
    EXPECT_NEAR(TipZ(0), Expected, 1e-4f);
    EXPECT_NEAR(BoneZ(0, PICKLOCKBONE_KeyPinTop), Expected + PinLength, 1e-4f) << "the top moves with it";
  }
  // The end's settling step: at most 0.33 s worth.
  GSOPickLockPinStep(Frame, FALSE, 0.33f);
  EXPECT_NEAR(TipZ(0), 1.2f - 0.33f, 1e-4f);
  for (INT Step = 0; Step < 10; ++Step) GSOPickLockPinStep(Frame, FALSE, 0.1f);
  EXPECT_NEAR(TipZ(0), LineZ, 1e-4f);
  // Tumblers the pick never touched stayed on the line.
  EXPECT_NEAR(TipZ(2), LineZ, 1e-4f);
}

TEST_F(GSOPickLockPinsTest, TheClickSoundsOncePerDownwardCrossingOfTheThresholdNeverGoingUp) {
  for (const FLOAT Threshold : {0.7f, 0.95f}) {
    Audio->mPinClickThreshold = Threshold;
    AK::Headless::ClearCalls();
    PlacePick(-1.f, LineZ);
    GSOPickLockPinStep(Frame, TRUE, 0.f);
    EXPECT_NEAR(Frame.mClickValue, LineZ, 1e-4f) << "the tip's height, at most its rest";
    for (INT Round = 1; Round <= 2; ++Round) {
      PlacePick(0.f, 1.5f);
      GSOPickLockPinStep(Frame, FALSE, 0.1f);
      EXPECT_NEAR(Frame.mClickValue, RestTipZ, 1e-4f);
      EXPECT_EQ(Clicks(), Round - 1) << "no click on the way up, threshold " << Threshold;
      PlacePick(-1.f, LineZ);
      for (INT Step = 0; Step < 12; ++Step) GSOPickLockPinStep(Frame, FALSE, 0.1f);
      EXPECT_EQ(Clicks(), Round) << "one click per fall, threshold " << Threshold;
    }
  }
  // Only the current tumbler clicks.
  AK::Headless::ClearCalls();
  Frame.mCurrentTumbler = 2;
  PlacePick(0.f, 1.5f);
  GSOPickLockPinStep(Frame, FALSE, 0.1f);
  PlacePick(-1.f, LineZ);
  for (INT Step = 0; Step < 12; ++Step) GSOPickLockPinStep(Frame, FALSE, 0.1f);
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(GSOPickLockPinsTest, ASetTumblersDriverGoesToTheLockedHeightAtPinSpeedUnderTorsionAtOnceWithout) {
  PlacePick(-1.f, LineZ);
  GSOPickLockPinStep(Frame, TRUE, 0.f);
  // Locked: the driver rides on the key pin, up at once.
  PlacePick(0.f, 1.2f);
  GSOPickLockPinStep(Frame, FALSE, 0.1f);
  EXPECT_NEAR(BoneZ(0, PICKLOCKBONE_DriverPin), 1.2f + PinLength, 1e-4f);
  EXPECT_NEAR(BoneZ(0, PICKLOCKBONE_DriverSpring), 1.2f + 2.f * PinLength, 1e-4f) << "the spring moves with it";

  // Set: the driver heads for the locked height (its bottom at 2.3) at 1 a second while the
  // torsion is held, the key pin no longer carrying it.
  Frame.mTumblerLocked[0] = 0;
  PlacePick(-1.f, LineZ);
  for (const FLOAT Expected : {2.1f, 2.2f, LockedZ, LockedZ}) {
    GSOPickLockPinStep(Frame, FALSE, 0.1f);
    EXPECT_NEAR(BoneZ(0, PICKLOCKBONE_DriverPin), Expected, 1e-4f);
  }
  EXPECT_NEAR(TipZ(0), 1.2f - 0.4f, 1e-4f) << "the key pin falls on its own";

  // Released torsion: straight there, from anywhere.
  Frame.mTumblerLocked[1] = 0;
  Frame.mTrigger = 0.0001f;
  GSOPickLockPinStep(Frame, FALSE, 0.1f);
  EXPECT_NEAR(BoneZ(1, PICKLOCKBONE_DriverPin), LockedZ, 1e-4f);
  EXPECT_NEAR(Frame.mDriverPinHeights[1], LockedZ, 1e-4f);
}

TEST_F(GSOPickLockPinsTest, OnlyTumblersWithAMeshAndAListEntryArePosedAndNoViewMeansNoStep) {
  Settings->mSettings[0].mTumblerCount = 9;
  Frame.mPinSlots = PICKLOCK_MaxPinTumblers;
  Visual->mTumblerMeshes[1]->SetSkeletalMesh(nullptr);
  PlacePick(-1.f, LineZ);
  GSOPickLockPinStep(Frame, TRUE, 0.f);
  EXPECT_NEAR(TipZ(0), LineZ, 1e-4f);
  EXPECT_NEAR(TipZ(2), LineZ, 1e-4f);
  for (INT Tumbler = 3; Tumbler < PICKLOCK_MaxPinTumblers; ++Tumbler) EXPECT_EQ(Frame.mKeyPinHeights[Tumbler], 0.f) << Tumbler;
  EXPECT_EQ(Frame.mKeyPinHeights[1], 0.f);

  const FLOAT Kept = Frame.mKeyPinHeights[0];
  Frame.mVisualActor = nullptr;
  PlacePick(0.f, 1.5f);
  GSOPickLockPinStep(Frame, FALSE, 0.1f);
  EXPECT_EQ(Frame.mKeyPinHeights[0], Kept);
  EXPECT_NEAR(TipZ(0), LineZ, 1e-4f);
}

}  // namespace
