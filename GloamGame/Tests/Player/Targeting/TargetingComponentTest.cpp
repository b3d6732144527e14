// The hero's targeting: the shared scoring and visibility test, the settings, and the interaction
// targets chosen every frame and told to their smart objects.
#include "NPCPerceptionTestSupport.h"
#include "Data/GSOConfigDataGlobal.h"
#include "GloamCamera.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectInterface.h"
#include "HeroAimTestSupport.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <string>
#include <vector>

// A smart object of hotspots; each group's input action is its configuration's. It records what
// targeting tells it.
class ATestTargetObject : public AActor, public IGloamSmartObjectInterface {
  // The package name here is the one the fixture registers before it spawns the object.
  DECLARE_CLASS(ATestTargetObject, AActor, 0, TargetingComponentTest)

 public:
  // The mesh does not collide, so the object cannot hide its own hotspots from a visibility trace.
  ATestTargetObject() {
    Mesh = CreateComponent<UCylinderComponent>(TEXT("Mesh0"));
    Mesh->CollideActors = 0;
    Components.AddItem(Mesh);
  }
  UCylinderComponent* Mesh = nullptr;
  TArray<FGloamTargetingHotspot> Hotspots;
  // Groups and Configs run in parallel: the configuration at an index belongs to the group at that
  // index. AddHotspot appends to both together, and an entry added to one alone would shift the
  // lookup in FindConfigDataGlobal.
  TArray<FName> Groups;
  TArray<UGSOConfigDataGlobal*> Configs;
  TArray<FName> DisabledKeys;
  UBOOL bExempt = FALSE;
  FString FirstText;
  std::vector<std::string> Calls;

  UGSOConfigDataGlobal* FindConfigDataGlobal(FName _Group) override {
    const INT Index = Groups.FindItemIndex(_Group);
    return Index == INDEX_NONE ? nullptr : Configs(Index);
  }
  UPrimitiveComponent* GetTargetableMesh(FName) override { return Mesh; }
  UPrimitiveComponent* GetMainMesh() override { return Mesh; }
  // Reservation succeeds for any slot, so it is never the reason a hotspot is passed over in these
  // tests.
  UBOOL CanReserveInteractionSlot(UObject*, BYTE, BYTE, FName, FName) override { return TRUE; }
  UBOOL IsTargetableSlow(AGloamPawn_Hero*, INT, FName& _OutName, UBOOL& _bOutRedirect, FString* _OutTexts,
                         FName) override {
    _OutName = FName(TEXT("CA_Test"));
    _bOutRedirect = FALSE;
    // The texts arrive as an array and the first element is written without a null test, so a
    // caller has to supply storage for it.
    _OutTexts[0] = FirstText;
    return TRUE;
  }
  INT GetTargetingHotspotCount() override { return Hotspots.Num(); }
  // The index is not checked here. It has to stay below GetTargetingHotspotCount.
  UBOOL GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _Out) override {
    _Out = Hotspots(_Index);
    return TRUE;
  }
  // AddHotspot gives each hotspot a key of its own, so listing one key here switches off one
  // hotspot and leaves the rest of its group usable.
  UBOOL IsTargetingHotspotEnabled(FName _Key) override { return !DisabledKeys.ContainsItem(_Key); }
  UBOOL IsExemptFromRenderCheck() override { return bExempt; }
  UObject* GetImplementor() override { return this; }
  void OnInsidePlayerInteractionRange(AGloamPawn_Hero*, const FGloam3CActionData& _Target, UBOOL) override {
    // The hotspot index is part of the text, so a test can tell a change of hotspot on this object
    // from a repeated call.
    Calls.push_back("in " + std::to_string(_Target.mHotspotIndex));
  }
  void OnOutsidePlayerInteractionRange(AGloamPawn_Hero*, const FGloam3CActionData& _Target) override {
    Calls.push_back("out " + std::to_string(_Target.mHotspotIndex));
  }

  // The action is stored for the group and not for the hotspot. If the group already exists, the
  // _Action of a later call is ignored and the first one stays in force.
  void AddHotspot(const FVector& _Centre, FName _Group, FName _Action) {
    FGloamTargetingHotspot Hotspot;
    Hotspot.mCentre = _Centre;
    Hotspot.mRadius = 10.f;
    // The hotspot faces along -X, back towards a hero who looks along +X.
    Hotspot.mFacing = FVector(-1.f, 0.f, 0.f);
    Hotspot.mGroupName = _Group;
    // The number is taken before the hotspot is added, so it equals the index it is about to get:
    // the first is Spot0 at index 0.
    Hotspot.mName = FName(*FString::Printf(TEXT("Spot%d"), Hotspots.Num()));
    Hotspot.mEnableKey = Hotspot.mName;
    Hotspots.AddItem(Hotspot);
    if (!Groups.ContainsItem(_Group)) {
      UGSOConfigDataGlobal* Config = ConstructObject<UGSOConfigDataGlobal>(this);
      Config->mInputActionName = _Action;
      Groups.AddItem(_Group);
      Configs.AddItem(Config);
    }
  }
};
IMPLEMENT_CLASS(ATestTargetObject) {
  IMPLEMENTS(IGloamSmartObjectInterface);
}

namespace {

// As macros these build the name where a test uses it, not in a global object constructed before
// main.
#define Interact FName(TEXT("Interact"))
#define Pick FName(TEXT("PickLock"))

// The fixture places one smart object 200 ahead of the hero and lists it with the probe; a test
// then adds hotspots, runs Tick and asks for the target of an input action. AimAssistTest builds
// on the same set-up.
class TargetingComponentTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("TargetingComponentTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TargetingComponentTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestTargetObject>(); });
    }
    FHeroAimFixture::SetUp();
    Targeting = Hero->mTargetingComponent;
    ASSERT_TRUE(Targeting) << "the hero makes its targeting";
    ASSERT_EQ(Targeting->mController, Player);
    Camera = SpawnPlayerCamera();
    ASSERT_TRUE(Camera);
    SO = ConstructObject<UGloamSOTargetingSettings>(Level.GetPackage());
    SO->mRange = 400.f;
    SO->mDistanceWeight = 1.f;
    SO->mAngleWeight = 1.f;
    // The bonus is on by default, so a test in which another hotspot should win has to remove it
    // or take the previous target out of the running.
    SO->mStickyBonus = 0.5f;
    Targeting->mSOTargetingSettings = SO;
    Object = Level.Spawn<ATestTargetObject>(FVector(200, 0, 150));
    ASSERT_TRUE(Object);
    // Targeting takes the smart objects the hero's probe keeps near the view; the rig has no
    // manager to build that list from, so the probe keeps it as given.
    ASSERT_TRUE(Hero->mEnvironmentProbe);
    FGloamGuidanceCandidate Near;
    // The candidate holds the object twice, as interface and as actor, and both have to name the
    // same one.
    Near.mInterface = Object;
    Near.mActor = Object;
    Hero->mEnvironmentProbe->mCandidates.AddItem(Near);
  }
  UBOOL Target(FName _Action, FGloam3CActionData& _Out) const {
    return Targeting->FindInteractionTarget(_Action, _Out);
  }
  // With no target the result is -2, which is neither an index into Hotspots nor INDEX_NONE, whose
  // value is -1.
  INT TargetIndex(FName _Action) const {
    FGloam3CActionData Record;
    return Target(_Action, Record) ? Record.mHotspotIndex : -2;
  }
  // Taking the calls also clears them, so tests use this as well to discard what earlier ticks
  // recorded.
  std::vector<std::string> TakeCalls() { return std::exchange(Object->Calls, {}); }

  UGloamTargetingComponent* Targeting = nullptr;
  AGloamCamera* Camera = nullptr;
  UGloamSOTargetingSettings* SO = nullptr;
  ATestTargetObject* Object = nullptr;
};

TEST_F(TargetingComponentTest, EachInputActionGetsItsBestHotspotAndEveryTargetHearsItEachFrame) {
  Object->AddHotspot(FVector(200, 40, 150), FName(TEXT("Door")), Interact);
  Object->AddHotspot(FVector(200, 0, 150), FName(TEXT("Door")), Interact);
  // This hotspot is the furthest from the axis, yet it is chosen, because it competes only with
  // hotspots of its own input action.
  Object->AddHotspot(FVector(200, -60, 150), FName(TEXT("Lock")), Pick);
  Targeting->Tick(0.03f);
  EXPECT_EQ(TargetIndex(Interact), 1) << "the one nearer the cone axis";
  EXPECT_EQ(TargetIndex(Pick), 2);
  EXPECT_EQ(Targeting->mInteractionTargets.Num(), 2);
  EXPECT_TRUE(Targeting->mTargetingFlags & TARGETINGFLAG_HasTarget);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"in 1", "in 2"}));
  Targeting->Tick(0.03f);
  // Interaction targets hear the call on each tick. The aimed target and the pick-ups differ: they
  // hear it once, on entering.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"in 1", "in 2"})) << "told again, unchanged";
}

TEST_F(TargetingComponentTest, AnotherHotspotOfTheSameActionMakesTheOldOneLeave) {
  Object->AddHotspot(FVector(200, 0, 150), FName(TEXT("Door")), Interact);
  Object->AddHotspot(FVector(200, 50, 150), FName(TEXT("Door")), Interact);
  Targeting->Tick(0.03f);
  ASSERT_EQ(TargetIndex(Interact), 0);
  TakeCalls();
  // As the previous target, hotspot 0 would enjoy the bonus of 0.5. Its disabled key removes it
  // before the bonus can count.
  Object->DisabledKeys.AddItem(Object->Hotspots(0).mEnableKey);
  Targeting->Tick(0.03f);
  EXPECT_EQ(TargetIndex(Interact), 1);
  // The old hotspot leaves before the new one is told, so the object never has both active for one
  // action.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"out 0", "in 1"}));
}

TEST_F(TargetingComponentTest, TheStickyBonusKeepsThePreviousTargetAgainstASlightlyBetterOne) {
  Object->AddHotspot(FVector(200, 0, 150), FName(TEXT("Door")), Interact);
  Targeting->Tick(0.03f);
  ASSERT_EQ(TargetIndex(Interact), 0);
  // The rival is added after the first tick so that hotspot 0 is already the previous target.
  // Measured from the origin with a range of 400, the distance parts are 1 - 0.25 = 0.75 and about
  // 0.774; averaged with equal angle parts, the rival leads by roughly 0.012, far less than the
  // bonus of 0.5.
  Object->AddHotspot(FVector(190, 0, 150), FName(TEXT("Door")), Interact);
  Targeting->Tick(0.03f);
  EXPECT_EQ(TargetIndex(Interact), 0);
  SO->mStickyBonus = 0.f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(TargetIndex(Interact), 1) << "without the bonus the nearer one wins";
}

TEST_F(TargetingComponentTest, AimingTheBowMakesEveryTargetLeaveAndKeepsTheListEmpty) {
  Object->AddHotspot(FVector(200, 0, 150), FName(TEXT("Door")), Interact);
  Object->AddHotspot(FVector(200, -60, 150), FName(TEXT("Lock")), Pick);
  Targeting->Tick(0.03f);
  TakeCalls();
  // Nothing about the object or its hotspots changes, so both leaving calls come from the bow
  // alone.
  Hero->mMarksmanComponent->mbAiming = 1;
  Targeting->Tick(0.03f);
  EXPECT_EQ(Targeting->mInteractionTargets.Num(), 0);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"out 0", "out 1"}));
  Targeting->Tick(0.03f);
  EXPECT_TRUE(TakeCalls().empty()) << "nothing left to leave";
}

TEST_F(TargetingComponentTest, NothingIsChosenWhenTheWeightsVanishOrTheObjectWasNotSeenLately) {
  Object->AddHotspot(FVector(200, 0, 150), FName(TEXT("Door")), Interact);
  // When both weights are this close to zero, no interaction target is chosen, even with a hotspot
  // straight ahead.
  SO->mDistanceWeight = SO->mAngleWeight = 0.00004f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(TargetIndex(Interact), -2);

  // The weights are restored first, so what follows depends only on the age of the last rendering.
  SO->mDistanceWeight = SO->mAngleWeight = 1.f;
  GWorld->GetWorldInfo()->TimeSeconds = 10.f;
  Object->LastRenderTime = 9.4f;
  Targeting->Tick(0.03f);
  EXPECT_EQ(TargetIndex(Interact), -2) << "not rendered for 0.6 s";
  // The render time stays at 9.4, so the target returns because of the exemption and not because
  // the object was seen again.
  Object->bExempt = TRUE;
  Targeting->Tick(0.03f);
  EXPECT_EQ(TargetIndex(Interact), 0) << "its definition exempts it";
}

TEST_F(TargetingComponentTest, ResetForgetsEveryTargetWithoutTellingAnyone) {
  Object->AddHotspot(FVector(200, 0, 150), FName(TEXT("Door")), Interact);
  Targeting->Tick(0.03f);
  TakeCalls();
  // This differs from aiming the bow, which empties the same list but tells each target that it
  // left.
  Targeting->ResetTargets();
  EXPECT_EQ(Targeting->mInteractionTargets.Num(), 0);
  EXPECT_FALSE(Targeting->mTargetingFlags & TARGETINGFLAG_HasTarget);
  EXPECT_TRUE(TakeCalls().empty());
  const FGloam3CActionData* NPC = nullptr;
  const FGloamTraversalTargetRecord* Corner = nullptr;
  // Body starts as a real actor to show that the call clears its output when it finds nothing.
  AActor* Body = Hero;
  // With no target the score is the lowest finite float, so a plain comparison against any real
  // score loses.
  EXPECT_EQ(Targeting->GetBestBodyTarget(NPC, Corner, Body), -3.4028235e38f);
  EXPECT_FALSE(NPC || Corner || Body);
}

TEST_F(TargetingComponentTest, WhatAnNPCCarriesIsHiddenWhileItFacesTheHeroOrIsAwareAndTurnedAway) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(
      Level.SpawnPawn(FVector(200, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(NPC);
  ATestTargetObject* Purse = Level.Spawn<ATestTargetObject>(FVector(225, 0, 110));
  ASSERT_TRUE(Purse);
  // Being based on the NPC is what makes the purse count as carried. Its centre is 25 from the
  // NPC's axis, within the radius of 30, yet it is visible in the last case, so the carrier's own
  // body is no obstacle.
  Purse->SetBase(NPC);
  FGloam3CActionData Record;
  Record.mTargetActor = Purse;
  Record.mAimPoint = FVector(225, 0, 110);
  FTargetingCone Cone;
  ASSERT_TRUE(Targeting->BuildTargetingCone(SO, FALSE, Cone));
  struct FCase {
    INT Yaw;
    UBOOL bAware;
    UBOOL bVisible;
  };
  // At yaw 32768 the NPC faces the hero and at 0 it is turned away. The last two cases differ in
  // awareness alone.
  for (const FCase& Case : {FCase{32768, FALSE, FALSE}, FCase{0, TRUE, FALSE}, FCase{0, FALSE, TRUE}}) {
    NPC->SetRotation(FRotator(0, Case.Yaw, 0));
    SetNPCAware(NPC, Case.bAware);
    // Starting from 7 shows that the output is written in each case, also when the target is
    // refused.
    BYTE Output = 7;
    EXPECT_EQ(Targeting->CheckTargetVisibility(Cone, Record, Output), Case.bVisible) << Case.Yaw << " " << Case.bAware;
    EXPECT_EQ(Output, 0);
  }
}

// -- Shared measures -------------------------------------------------------------------------------

FGloam3CActionData Candidate(FLOAT _Distance, FLOAT _Alignment, INT _Hotspot = 0) {
  // The distance is a squared one, and mScore carries the alignment into the scoring. The
  // resulting score goes to a separate list and not back into this field.
  FGloam3CActionData Record;
  Record.mDistance = _Distance;
  Record.mScore = _Alignment;
  Record.mHotspotIndex = _Hotspot;
  return Record;
}

TEST(TargetingScoreTest, WeightsRangeAndStickinessDecideTheOrder) {
  struct FCase {
    const char* Name;
    FLOAT DistanceWeight, AngleWeight, Range, Cos2, Sticky;
    INT Best;
    FLOAT BestScore;
  };
  // Candidate 0: far (at the range) on the axis; 1: near, off the axis; 2: like 1, the previous target.
  TArray<FGloam3CActionData> Records;
  Records.AddItem(Candidate(100.f * 100.f, 1.f, 0));
  Records.AddItem(Candidate(10.f * 10.f, 0.75f, 1));
  Records.AddItem(Candidate(10.f * 10.f, 0.75f, 2));
  // The three records differ in no identity but the hotspot index, so index 2 is what marks the
  // third as the previous target. Its distance and alignment are zero and do not matter.
  const FGloam3CActionData Previous = Candidate(0.f, 0.f, 2);
  // The distance part is 1 - squared distance / squared range, so 10 in a range of 100 gives 0.99.
  // The angle part is (alignment - limit) / (1 - limit), so 0.75 with a limit of 0.5 gives 0.5.
  // Weights of 1 and 1 average them to 0.745, and the bonus is added after that. In the second
  // case records 1 and 2 tie at 0.99 and the earlier one comes first.
  for (const FCase& Case : {
           FCase{"angle only: the axis wins at any distance", 0.f, 1.f, 100.f, 0.5f, 0.f, 0, 1.f},
           FCase{"distance only: at the range scores 0", 1.f, 0.f, 100.f, 0.5f, 0.f, 1, 0.99f},
           FCase{"the sticky bonus lifts the previous target", 1.f, 1.f, 100.f, 0.5f, 0.25f, 2, 0.745f + 0.25f},
           FCase{"no range: distance scores nothing, no NaN", 1.f, 1.f, 0.f, 0.5f, 0.f, 0, 0.5f},
           FCase{"a closed cone: all or nothing on angle", 0.f, 1.f, 100.f, 1.f, 0.f, 0, 1.f},
       }) {
    TArray<FGloamTargetScore> Scores;
    UGloamTargetingComponent::ScoreTargetCandidates(Records, &Previous, Case.Cos2, Case.Range, Case.Sticky,
                                                    Case.DistanceWeight, Case.AngleWeight, Scores);
    ASSERT_EQ(Scores.Num(), 3) << Case.Name;
    EXPECT_EQ(Scores(0).mIndex, Case.Best) << Case.Name;
    EXPECT_NEAR(Scores(0).mScore, Case.BestScore, 1e-4f) << Case.Name;
    // A range of 0 and a limit of 1 would both put a zero under a division, so all the scores are
    // checked and not just the best.
    for (const FGloamTargetScore& Score : Scores) EXPECT_TRUE(std::isfinite(Score.mScore)) << Case.Name;
  }
  // With vanishing weights the picker returns the first index. An empty list gives -1, so the
  // result has to be tested before it is used as an index.
  EXPECT_EQ(UGloamTargetingComponent::PickBestTargetCandidate(Records, nullptr, 0.5f, 100.f, 0.f, 0.00004f, 0.00004f),
            0);
  EXPECT_EQ(UGloamTargetingComponent::PickBestTargetCandidate(TArray<FGloam3CActionData>(), nullptr, 0.5f, 100.f, 0.f,
                                                              1.f, 1.f),
            -1);
}

TEST(TargetingScoreTest, TheVerticalArcLimitsThePitchFromWhichAHotspotIsSeen) {
  FTargetingCone Cone;
  Cone.Build(FVector(0, 0, 0), FVector(1, 0, 0), 0.7f);
  FGloamTargetingHotspot Hotspot;
  Hotspot.mFacing = FVector(-1, 0, 0);
  struct FCase {
    FLOAT Arc;
    FLOAT Height;
    UBOOL bPass;
  };
  // At 100 ahead, a height of 10 is about 6 degrees of pitch and a height of 100 is 45, so an arc
  // of 40 admits the first and refuses the second, above as well as below. An arc of 360 sets no
  // limit, even at the 79 degrees that a height of 500 makes.
  for (const FCase& Case :
       {FCase{360.f, 500.f, TRUE}, FCase{40.f, 10.f, TRUE}, FCase{40.f, 100.f, FALSE}, FCase{40.f, -100.f, FALSE}}) {
    Hotspot.mVerticalArc = Case.Arc;
    Hotspot.mCentre = FVector(100.f, 0.f, Case.Height);
    EXPECT_EQ(UGloamTargetingComponent::TestHotspotVerticalArc(Hotspot, Cone), Case.bPass)
        << Case.Arc << " " << Case.Height;
  }
}

TEST(TargetingSettingsTest, LoadingFixesTheReachAboveAndAnEmptyClassEntryLetsEveryNPCThrough) {
  UGloamDragTargetingSettings* Drag = ConstructObject<UGloamDragTargetingSettings>();
  Drag->mReachAbove = 35.f;
  // The value set before loading does not survive: PostLoad replaces 35 with 200.
  Drag->PostLoad();
  EXPECT_FLOAT_EQ(Drag->mReachAbove, 200.f);
  Drag->mNPCClasses.AddItem(AGloamPawn_NPC::StaticClass());
  EXPECT_TRUE(Drag->AcceptsNPCClass(AGloamPawn_NPC::StaticClass()));
  EXPECT_FALSE(Drag->AcceptsNPCClass(AGloamPawn_Hero::StaticClass()));
  // The hero class was refused a line earlier with the same list, so it is the empty entry that
  // admits it, even after an entry that does not match.
  Drag->mNPCClasses.AddItem(nullptr);
  EXPECT_TRUE(Drag->AcceptsNPCClass(AGloamPawn_Hero::StaticClass()));
}

}  // namespace

namespace {

// The NPC stands 400 ahead, and its box reaches 30 to either side of the axis. The tests turn the
// camera away from it and read the strength that the marksman component ends up with.
class AimAssistTest : public TargetingComponentTest {
 protected:
  void SetUp() override {
    TargetingComponentTest::SetUp();
    NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(400, 0, 150), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    ASSERT_TRUE(NPC);
    // The mesh component is there for its render time, which the tests change to make the NPC seen
    // or unseen.
    NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
    // Only the body's cylinder gives the box: 60 across.
    NPC->CylinderComponent->Bounds = FBoxSphereBounds(FVector(400, 0, 150), FVector(30, 30, 86), 91.f);
    GWorld->GetWorldInfo()->TimeSeconds = 10.f;
    NPC->Mesh->LastRenderTime = 9.5f;
    Marksman = Hero->mMarksmanComponent;
    ASSERT_TRUE(Marksman);
    Marksman->mbAiming = 1;
    Settings = ConstructObject<UGloamMarksmanSettings>(Level.GetPackage());
    // A scale of 2 widens the reach from 30 to 60 around the centre. At 8.5 degrees the ray passes
    // about 59 away, outside the box but within reach; at 30 degrees it passes 200 away.
    Settings->mAimAssistRadiusScale = 2.f;
    Marksman->mSettings = Settings;
  }
  // The factor is 65536 / 360, so 8.5 degrees become 1547 units after truncation. The camera keeps
  // the new rotation after the call.
  FLOAT AssistAtYaw(FLOAT _Degrees) {
    Camera->CameraCache.POV.Rotation = FRotator(0, (INT)(_Degrees * 182.04445f), 0);
    Targeting->UpdateAimAssist(0.03f);
    return Marksman->mAimAssistStrength;
  }
  AGloamPawn_NPC* NPC = nullptr;
  UGloamMarksmanComponent* Marksman = nullptr;
  UGloamMarksmanSettings* Settings = nullptr;
};

TEST_F(AimAssistTest, TheRayThroughTheBoxAssistsFullyAndTheCurveDecidesWithinReach) {
  EXPECT_EQ(AssistAtYaw(0.f), 1.f) << "straight through the box";
  EXPECT_EQ(AssistAtYaw(8.5f), 0.f) << "within reach but no curve";
  UCurve* Curve = ConstructObject<UCurve>(Level.GetPackage());
  // Both keys have the same value, so the expected 0.5 does not depend on how far into the reach
  // the ray passes.
  Curve->AddKey(0.f, 0.5f);
  Curve->AddKey(1.f, 0.5f);
  Settings->mAimAssistStrengthCurve = Curve;
  EXPECT_FLOAT_EQ(AssistAtYaw(8.5f), 0.5f);
  EXPECT_EQ(AssistAtYaw(30.f), 0.f) << "out of reach: nobody assists";
}

TEST_F(AimAssistTest, NoAssistFromTheDeadOrTheUnseenAndNoUpdateWithoutTheBow) {
  ASSERT_EQ(AssistAtYaw(0.f), 1.f);
  Marksman->mbAiming = 0;
  // At 30 degrees an update would give 0, so the remaining 1 shows that none took place. The
  // strength is kept and not reset when the bow goes down.
  EXPECT_EQ(AssistAtYaw(30.f), 1.f) << "the bow is down: the last strength stays";
  Marksman->mbAiming = 1;
  NPC->Mesh->LastRenderTime = 8.9f;
  EXPECT_EQ(AssistAtYaw(0.f), 0.f) << "not drawn for over a second";
  // The render time is made recent again before the health drops, so that death alone explains the
  // last result.
  NPC->Mesh->LastRenderTime = 9.5f;
  NPC->Health = 0;
  EXPECT_EQ(AssistAtYaw(0.f), 0.f) << "dead";
}

}  // namespace
