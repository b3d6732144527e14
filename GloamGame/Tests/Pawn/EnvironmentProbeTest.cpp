// The hero's environment probe: the evaluation's volume, the vertical-navigation allowance, the
// per-frame caches and the vertical-navigation search on the built-in map's pillar.
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamActionRequestTable.h"
#include "GameContent.h"
#include "GloamEngine.h"
#include "GloamGuidance.h"
#include "GloamHeroSettings.h"
#include "Moves/Gloam3CGapJump.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVNStates.h"
#include "GameStateMachineBase.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnOutputDevice.h"
#include "UnSkeletalMeshComponent.h"
#include "GloamGuidanceMaterial.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GuidanceData.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"
#include "TestMapClimberSupport.h"
#include "ProbeOnMapFixture.h"

#include <gtest/gtest.h>

namespace {

// Scores by nearness to the origin, so that the order is known.
class FNearerFirstScorer : public FGloamGuidanceScorer {
public:
  FLOAT Score(const FVector& _Origin, const FVector&, const FGloamGuidancePoint&, const FVector& _Contact) const override {
    return -(_Contact - _Origin).Size();
  }
};

FGloamGuidancePoint Node(const FVector& _At, DWORD _Flags = 1) {
  FGloamGuidancePoint Point;
  Point.Kind = TEK_Point;
  Point.Start = Point.End = _At;
  Point.Normal = FVector(0, 0, 1);
  Point.Flags = _Flags;
  return Point;
}

struct FProbeOnPawn : ::testing::Test {
  FTestLevelBuilder Level{TEXT("ProbeTest")};
  AActor* Owner = nullptr;
  UGloamEnvironmentProbeComponent* Probe = nullptr;

  void SetUp() override {
    Owner = Level.Spawn<ATargetPoint>(FVector(0, 0, 0));
    ASSERT_TRUE(Owner);
    Probe = ConstructObject<UGloamEnvironmentProbeComponent>(UGloamEnvironmentProbeComponent::StaticClass(), Owner);
    Probe->Owner = Owner;
    Owner->Components.AddItem(Probe);
  }

  // The lists as given, held for this frame.
  void HoldNodes(std::initializer_list<FGloamGuidancePoint> _Nodes) {
    Probe->mNodes.Empty();
    for (const FGloamGuidancePoint& Point : _Nodes) Probe->mNodes.AddItem(Point);
    Probe->mCacheFlags |= UGloamEnvironmentProbeComponent::CACHE_Points;
  }
};

TEST_F(FProbeOnPawn, TheSectorAngleBoundsTheVolumeAndAPointOnAPlaneIsOutside) {
  // Reach 100 along +X, band 0..50 above the origin.
  HoldNodes({Node(FVector(50, 0, 20)), Node(FVector(-50, 0, 20)), Node(FVector(100, 0, 20)),
             Node(FVector(30, 0, 50)), Node(FVector(30, 0, 60)), Node(FVector(30, 0, 20), 2)});
  FGloamGuidanceQuery Query;
  Query.bNodes = 1;
  Query.mFlagMask = 1;
  const FNearerFirstScorer Scorer;
  struct FCase {
    FLOAT Sector;
    INT Expected;
  };
  // 180: ahead and behind; 90: ahead only; 0: nothing lies between the two sector planes.
  for (const FCase& Case : {FCase{180.f, 2}, FCase{90.f, 1}, FCase{0.f, 0}}) {
    Query.mSectorAngle = Case.Sector;
    TArray<FGloamGuidanceResult> Results;
    EXPECT_EQ(Probe->Evaluate(Results, Query, FVector(0, 0, 0), FVector(1, 0, 0), 100.f, 0.f, 50.f, Scorer, 0, 0),
              Case.Expected > 0 ? 1 : 0)
        << Case.Sector;
    ASSERT_EQ(Results.Num(), Case.Expected) << Case.Sector;
    for (const FGloamGuidanceResult& Result : Results) {
      // Never the node on the reach plane, on the top plane, above the band or of another flag.
      EXPECT_LT(Result.Start.X, 99.f);
      EXPECT_LT(Result.Start.Z, 49.f);
    }
    if (Case.Expected == 2) {
      EXPECT_FLOAT_EQ(Results(0).mScore, Results(1).mScore) << "both lie 50 away";
    }
  }
  // A direction of zero evaluates along the owner's facing (+X): the node behind is out of a
  // 90-degree sector.
  Query.mSectorAngle = 90.f;
  TArray<FGloamGuidanceResult> Results;
  ASSERT_TRUE(Probe->Evaluate(Results, Query, FVector(0, 0, 0), FVector(0, 0, 0), 100.f, 0.f, 50.f, Scorer, 0, 0));
  ASSERT_EQ(Results.Num(), 1);
  EXPECT_EQ(Results(0).Start.X, 50.f);
}

TEST_F(FProbeOnPawn, ResultsComeBestFirstAndAnEdgeWhoseContactIsTheOriginYieldsNothing) {
  FGloamGuidancePoint Near = Node(FVector(0, 0, 0));
  Near.Kind = TEK_Segment;
  Near.Start = FVector(30, -20, 10);
  Near.End = FVector(30, 20, 10);
  Near.Normal = FVector(-1, 0, 0);
  FGloamGuidancePoint Far = Near;
  Far.Start.X = Far.End.X = 80.f;
  // Its closest point to the vertical through the owner is the world origin.
  FGloamGuidancePoint AtOrigin = Near;
  AtOrigin.Start = FVector(0, -20, 0);
  AtOrigin.End = FVector(0, 20, 0);
  Probe->mEdges.Empty();
  Probe->mEdges.AddItem(Far);
  Probe->mEdges.AddItem(AtOrigin);
  Probe->mEdges.AddItem(Near);
  Probe->mCacheFlags |= UGloamEnvironmentProbeComponent::CACHE_Points;
  FGloamGuidanceQuery Query;
  Query.bEdges = 1;
  Query.mFlagMask = 1;
  TArray<FGloamGuidanceResult> Results;
  ASSERT_TRUE(Probe->Evaluate(Results, Query, FVector(0, 0, -10), FVector(1, 0, 0), 100.f, 0.f, 50.f,
                              FNearerFirstScorer(), 0, 0));
  ASSERT_EQ(Results.Num(), 2);
  EXPECT_EQ(Results(0).Start.X, 30.f);
  EXPECT_EQ(Results(1).Start.X, 80.f);
  EXPECT_TRUE(Results(0).mContact.Equals(FVector(30, 0, 10), 1e-3f));
  EXPECT_GT(Results(0).mScore, Results(1).mScore);
}

// A query asked again in the frame may take the answer made before, but only while nothing it
// follows from has changed: the scorer's state, the owner's place, the lists.
TEST_F(FProbeOnPawn, AnAnswerAskedAgainInTheFrameFollowsTheScorerTheOwnerAndTheLists) {
  AActor* Carrier = Level.Spawn<ATargetPoint>(FVector(0, 0, 0));
  auto Ledge = [&](FLOAT _X, FLOAT _Z, INT _Index) {
    FGloamGuidancePoint Edge;
    Edge.InitEdge(nullptr, 0, FALSE, FVector(-1, 0, 0), FVector(_X, -20, _Z), FVector(_X, 20, _Z), 1, 0, nullptr,
                  _Index, 0, FALSE);
    Probe->AddRuntimePoint(Edge, Carrier);
  };
  Ledge(40.f, 10.f, 0);
  Ledge(60.f, 40.f, 1);
  FGloamGuidanceQuery Query;
  Query.bEdges = 1;
  Query.mFlagMask = 1;
  // Height alone decides: the higher ledge first, or the lower one when low is preferred.
  Query.mDirectionWeight = Query.mDistanceWeight = Query.mNormalWeight = 0.f;
  FGloamMoveRequest Scorer;
  FGloamMoveRequest::Init(Scorer, Query, 100.f, 0.f, 50.f, FALSE);
  auto Ask = [&](TArray<FGloamGuidanceResult>& _Out) {
    return Probe->Evaluate(_Out, Query, FVector(0, 0, 0), FVector(1, 0, 0), 100.f, 0.f, 50.f, Scorer, 0, 0);
  };
  TArray<FGloamGuidanceResult> First, Again;
  ASSERT_TRUE(Ask(First));
  ASSERT_EQ(First.Num(), 2);
  EXPECT_EQ(First(0).Start.X, 60.f);
  ASSERT_TRUE(Ask(Again));
  ASSERT_EQ(Again.Num(), 2);
  EXPECT_EQ(Again(0).Start.X, 60.f);
  EXPECT_EQ(Again(1).mScore, First(1).mScore);

  // The same scorer object, told otherwise.
  Scorer.bInvertHeight = TRUE;
  ASSERT_TRUE(Ask(Again));
  EXPECT_EQ(Again(0).Start.X, 40.f);
  Scorer.bInvertHeight = FALSE;

  // The owner moved within the frame: the contact lies under his new place.
  Owner->Location = FVector(0, 10, 0);
  ASSERT_TRUE(Ask(Again));
  EXPECT_NEAR(Again(0).mContact.Y, 10.f, 1e-3f);
  Owner->Location = FVector(0, 0, 0);

  // A point added within the frame rebuilds the lists: the answer made before is not reused.
  Ledge(80.f, 45.f, 2);
  ASSERT_TRUE(Ask(Again));
  ASSERT_EQ(Again.Num(), 3);
  EXPECT_EQ(Again(0).Start.X, 80.f);
}

// The moves' sphere search reads both lists: a runtime triangle lies among the edges.
TEST_F(FProbeOnPawn, TheSphereSearchTakesTheSegmentsAndTrianglesOfBothListsThatTouchIt) {
  auto Segment = [](FLOAT _X) {
    FGloamGuidancePoint Point = Node(FVector(0, 0, 0));
    Point.Kind = TEK_Segment;
    Point.Start = FVector(_X, -100, 0);
    Point.End = FVector(_X, 100, 0);
    return Point;
  };
  auto Triangle = [](const FVector& _A, const FVector& _B, const FVector& _C) {
    FGloamGuidancePoint Point = Node(_A);
    Point.Kind = TEK_Triangle;
    Point.End = _B;
    Point.Third = _C;
    return Point;
  };
  const FGloamGuidancePoint Near = Segment(50.f);
  const FGloamGuidancePoint Runtime = Triangle(FVector(-40, 0, 0), FVector(-40, 40, 0), FVector(-80, 0, 0));
  const FGloamGuidancePoint Surface = Triangle(FVector(0, -45, 0), FVector(30, -45, 0), FVector(0, -90, 0));
  Probe->mEdges.Empty();
  Probe->mSurfaces.Empty();
  Probe->mEdges.AddItem(Segment(200.f));
  Probe->mEdges.AddItem(Node(FVector(10, 0, 0)));
  Probe->mEdges.AddItem(Runtime);
  Probe->mEdges.AddItem(Near);
  Probe->mSurfaces.AddItem(Surface);
  // Round the origin, though far from every side.
  Probe->mSurfaces.AddItem(Triangle(FVector(-500, -500, 0), FVector(500, -500, 0), FVector(0, 500, 0)));
  Probe->mCacheFlags |= UGloamEnvironmentProbeComponent::CACHE_Points;
  TArray<const FGloamGuidancePoint*> Found;
  ASSERT_TRUE(Probe->FindEdgesInSphere(FVector(0, 0, 0), 60.f, Found));
  ASSERT_EQ(Found.Num(), 3);
  EXPECT_EQ(Found(0)->Start, Runtime.Start);
  EXPECT_EQ(Found(1)->Start, Near.Start);
  EXPECT_EQ(Found(2)->Start, Surface.Start);
  EXPECT_FALSE(Probe->FindEdgesInSphere(FVector(0, 0, 300), 60.f, Found));
}

TEST_F(FProbeOnPawn, AModeOutsideTheFourIsIgnoredAndAModeDropsTheListsAtOnce) {
  Probe->ApplyModeSettings(0);
  const FVector Extent = Probe->mBoxExtent;
  EXPECT_GT(Extent.X, 0.f);
  EXPECT_EQ(Extent.X, Extent.Y);
  EXPECT_GE(Probe->mCandidates.Max(), 200);
  Probe->mCacheFlags |= UGloamEnvironmentProbeComponent::CACHE_Points | UGloamEnvironmentProbeComponent::CACHE_Box;
  for (INT Mode : {4, -1, 100}) {
    Probe->ApplyModeSettings(Mode);
    EXPECT_TRUE(Probe->mBoxExtent.Equals(Extent, 0.f)) << Mode;
    EXPECT_TRUE(Probe->mCacheFlags & UGloamEnvironmentProbeComponent::CACHE_Points) << Mode;
  }
  Probe->ApplyModeSettings(2);
  EXPECT_FALSE(Probe->mCacheFlags & UGloamEnvironmentProbeComponent::CACHE_Points);
  // The box waits for the next frame's tick.
  EXPECT_TRUE(Probe->mCacheFlags & UGloamEnvironmentProbeComponent::CACHE_Box);
  Probe->Tick(1.f / 30.f);
  EXPECT_EQ(Probe->mCacheFlags & UGloamEnvironmentProbeComponent::CACHE_PerFrame, 0u);
}

TEST_F(FProbeOnPawn, RuntimePointsLandInTheEdgeListAndGoWithTheirObject) {
  FGloamGuidancePoint Point = Node(FVector(10, 0, 0));
  Point.ElementIndex = -1;
  AActor* Carrier = Level.Spawn<ATargetPoint>(FVector(0, 0, 0));
  Probe->AddRuntimePoint(Point, Carrier);
  Probe->AddRuntimePoint(Point, Carrier);
  Probe->RebuildPointLists();
  ASSERT_EQ(Probe->mEdges.Num(), 1) << "a node too, and once";
  EXPECT_EQ(Probe->mNodes.Num(), 0);
  Level.GetWorld()->DestroyActor(Carrier);
  Level.Tick();
  Probe->Tick(0.f);
  EXPECT_EQ(Probe->mRuntimePoints.Num(), 0);
  Probe->RebuildPointLists();
  EXPECT_EQ(Probe->mEdges.Num(), 0);
}

// Two platforms 100 high with a gap between them along +X, the hero on the first facing the
// second: its top front edge a take-off, the second's a landing.
struct FGapJumpScene {
  FTestLevelBuilder Level{TEXT("GapJumpTest")};
  AGloamPawn_Hero* Hero = nullptr;
  UGloamEnvironmentProbeComponent* Probe = nullptr;
  UGloam3CSettings_GapJump* Settings = nullptr;

  explicit FGapJumpScene(FLOAT _Gap) {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.AddSolidBox(FBox(FVector(-300, -300, 0), FVector(0, 300, 100)));
    Level.AddSolidBox(FBox(FVector(_Gap, -300, 0), FVector(_Gap + 300, 300, 100)));
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(-40, 0, 186), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Settings = ConstructObject<UGloam3CSettings_GapJump>(Level.GetPackage());
    Settings->mQuery.bEdges = 1;
    Settings->mQuery.mFlagMask = TEF_Ledge;
    Settings->mQuery.bBox = 1;
    Settings->mQuery.mBoxWidth = 200.f;
    Hero->mHeroSettings->mGapJumpSettings = Settings;
    Level.BeginPlay();
    Level.Tick();
    Probe = Hero->mEnvironmentProbe;
    AddLedge(FVector(0, -100, 100), FVector(0, 100, 100), FVector(1, 0, 0), 1);
    AddLedge(FVector(_Gap, 100, 100), FVector(_Gap, -100, 100), FVector(-1, 0, 0), 2);
  }
  void AddLedge(const FVector& _Start, const FVector& _End, const FVector& _Normal, INT _Index) {
    FGloamGuidancePoint Edge;
    Edge.InitEdge(nullptr, 0, FALSE, _Normal, _Start, _End, TEF_Ledge | TEF_LedgeOrPipe, 0, nullptr, _Index, 0, FALSE);
    Probe->AddRuntimePoint(Edge, Hero);
  }
};

TEST(EnvironmentProbeGapJumpTest, AWalkingHeroJumpsNoWiderThanTheWalkingGapARunningOneDoes) {
  struct FCase {
    const char* Name;
    FLOAT Gap;
    FLOAT Speed;
    UBOOL bRunningFlag;
    INT Expected;
  } Cases[] = {
      {"a walking gap", 100.f, 0.f, FALSE, 1},
      {"wider than margin + walking gap, walking", 200.f, 0.f, TRUE, 0},
      {"the same gap, running", 200.f, 400.f, TRUE, 1},
      {"narrower than the least gap", 40.f, 0.f, FALSE, 0},
  };
  for (const FCase& Case : Cases) {
    FGapJumpScene Scene(Case.Gap);
    ASSERT_TRUE(Scene.Probe) << Case.Name;
    Scene.Hero->Velocity = FVector(Case.Speed, 0, 0);
    Scene.Hero->SetRotation(FRotator(0, 0, 0));
    EXPECT_EQ(Scene.Probe->FindGapJump(Case.bRunningFlag), Case.Expected) << Case.Name;
    if (Case.Expected) {
      // Landed an inset in from the landing edge, a standing height (and the margin) above it.
      EXPECT_NEAR(Scene.Probe->mGapJump.mEdgePoint.X, Case.Gap + Scene.Settings->mLandingInset, 0.01f) << Case.Name;
      EXPECT_GT(Scene.Probe->mGapJump.mLandingPoint.Z, 100.f) << Case.Name;
    }
  }
}

// -- On the built-in map ------------------------------------------------------------------------


TEST_F(FProbeOnMap, ThePillarIsReadOnceAFrameWithItsTypesAndTheVerticalNavigationAllowance) {
  const INT SavedSets = FGloam3CVerticalNavigation::AnimSetCounter();
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
  Hero->m3CComponentManager->mActiveVNAreas = 0;
  Probe->RebuildPointLists();
  EXPECT_EQ(Probe->mCacheFlags & 0xF, 0xBu) << "box, sources and points; no candidates yet";
  EXPECT_EQ(Probe->mNodes.Num(), 4);
  const FGloamGuidancePoint* West = FindPoint(Probe->mEdges, FVector(350, 440, 300));
  ASSERT_TRUE(West);
  EXPECT_EQ(West->SubKind, 3);
  EXPECT_EQ(West->Owner->GetName(), FString(TEXT("Pillar")));
  const FGloamGuidancePoint* Top = FindPoint(Probe->mEdges, FVector(350, 350, 300));
  ASSERT_TRUE(Top) << "the pillar's south top ledge";
  EXPECT_EQ(Top->Flags, 32u) << "33 without vertical navigation loses bit 0";

  // A surface keeps bits 0 and 1 without vertical navigation: an override of the first surface.
  const UGuidanceData* Data = UGuidanceData::FindForMesh(Cast<UStaticMeshComponent>(static_cast<const UPrimitiveComponent*>(Top->Element))->StaticMesh);
  ASSERT_TRUE(Data);
  UGloamGuidanceMaterial* Material = ConstructObject<UGloamGuidanceMaterial>(UGloamGuidanceMaterial::StaticClass());
  Material->GuidanceTag = 3;
  TArray<UGuidanceMaterial*>& Surfaces = FGuidanceMaterialRegistry::Get().FindOrAdd(&Data->Record, GUIDANCE_Surface);
  Surfaces.Empty();
  Surfaces.AddItem(Material);
  FGuidanceDataRecord& Record = const_cast<FGuidanceDataRecord&>(Data->Record);
  Record.RecordFlags |= FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;
  Probe->InvalidateCaches();
  Probe->RebuildPointLists();
  ASSERT_GT(Probe->mSurfaces.Num(), 0);
  EXPECT_EQ(Probe->mSurfaces(0).Flags, 3u);
  EXPECT_TRUE(Probe->mSurfaces(0).bOverride);
  FGuidanceMaterialRegistry::Get().Remove(&Data->Record);
  Record.RecordFlags &= ~FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;

  // Vertical navigation there: by an area counting him in, or by the loaded climbing set.
  Hero->m3CComponentManager->mActiveVNAreas = 1;
  Probe->InvalidateCaches();
  Probe->RebuildPointLists();
  EXPECT_EQ(FindPoint(Probe->mEdges, FVector(350, 350, 300))->Flags, 33u);
  Hero->m3CComponentManager->mActiveVNAreas = 0;
  FGloam3CVerticalNavigation::AnimSetCounter() = 1;
  Probe->InvalidateCaches();
  Probe->RebuildPointLists();
  EXPECT_EQ(FindPoint(Probe->mEdges, FVector(350, 350, 300))->Flags, 33u);
  FGloam3CVerticalNavigation::AnimSetCounter() = SavedSets;

  // A point refreshed from its source comes back; an index outside its arrays does not.
  FGloamGuidancePoint Copy = *West;
  Copy.Start = FVector(0, 0, 0);
  EXPECT_TRUE(Copy.RefreshFromSource());
  EXPECT_TRUE(Copy.Start.Equals(West->Start, 0.01f));
  for (BYTE Kind : {(BYTE)TEK_Point, (BYTE)TEK_Segment, (BYTE)TEK_Triangle, (BYTE)3}) {
    Copy.Kind = Kind;
    Copy.ElementIndex = 100;
    EXPECT_FALSE(Copy.RefreshFromSource()) << (INT)Kind;
  }
}

TEST_F(FProbeOnMap, TheVerticalNavigationSearchPicksThePillarsNearestFreeEndOnceAFrame) {
  const FGloamGuidancePoint* Target = Probe->FindVNavTarget(FVector(1, 0, 0), nullptr, 0);
  ASSERT_TRUE(Target);
  EXPECT_EQ(Target->SubKind, 3);
  EXPECT_TRUE(Target->Start.Equals(FVector(350, 440, 300), 0.01f)) << "the west side";
  // Asked again this frame the other way, the first answer stands.
  EXPECT_EQ(Probe->FindVNavTarget(FVector(-1, 0, 0), nullptr, 0), Target);
  Level->Tick();
  EXPECT_FALSE(Probe->FindVNavTarget(FVector(-1, 0, 0), nullptr, 0)) << "the pillar behind him";

  // Where another type-3 edge meets the west side's end, the next nearest end (the south side's)
  // wins.
  FGloamGuidancePoint Meeting;
  Meeting.Kind = TEK_Segment;
  Meeting.SubKind = 3;
  Meeting.Start = FVector(350, 360, 300);
  Meeting.End = FVector(300, 360, 300);
  Meeting.Normal = FVector(0, -1, 0);
  Meeting.ElementIndex = -1;
  Probe->AddRuntimePoint(Meeting, Hero);
  Probe->InvalidateCaches();
  Target = Probe->FindVNavTarget(FVector(1, 0, 0), nullptr, 0);
  ASSERT_TRUE(Target);
  EXPECT_TRUE(Target->Start.Equals(FVector(360, 350, 300), 0.01f));
}

// The block east of the pillar faces its east top ledge across a gap of 200: wider than a walk's
// jump, within a run's.
TEST_F(FProbeOnMap, OnThePillarARunningHeroJumpsToTheBlockAcrossTheGapAWalkingOneDoesNot) {
  // On the pillar's top by its east edge, facing east.
  Hero->SetLocation(FVector(415, 400, 300 + Hero->GetCylinderExtent().Z));
  Hero->SetRotation(FRotator(0, 0, 0));
  const UGloam3CSettings_GapJump* Settings = GetGapJumpSettings(Hero->mHeroSettings);
  struct FCase {
    const char* Name;
    FLOAT Speed;
    INT Expected;
  };
  for (const FCase& Case : {FCase{"walking", 0.f, 0}, FCase{"running", 400.f, 1}}) {
    Hero->Velocity = FVector(Case.Speed, 0, 0);
    Probe->InvalidateCaches();
    EXPECT_EQ(Probe->FindGapJump(TRUE), Case.Expected) << Case.Name;
  }
  // Landed an inset in from the block's west face, on its top.
  EXPECT_NEAR(Probe->mGapJump.mEdgePoint.X, 650.f + Settings->mLandingInset, 0.01f);
  EXPECT_NEAR(Probe->mGapJump.mEdgePoint.Z, 300.f, 0.01f);
  EXPECT_GT(Probe->mGapJump.mLandingPoint.Z, 300.f);
}

TEST(EnvironmentProbeMapTest, RunningToThePillarsEastEdgeTheHeroIsOfferedTheGapJumpAndLeapsToTheProbesLanding) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  AGloamPawn_Hero* Hero = PopulateTestMapWithClimber(Level, FVector(280, 400, 86));
  ASSERT_TRUE(Hero);
  Level.BeginPlay();
  Level.Tick(1.f / 30.f);
  AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  UGloamEnvironmentProbeComponent* Probe = Hero->mEnvironmentProbe;
  ASSERT_TRUE(PC && Manager && Manager->StateMachine && Probe);
  Manager->Tick3C(1.f / 30.f);

  // On the pillar's top by its east edge, looking east across the gap at the block.
  ASSERT_TRUE(Hero->SetLocation(FVector(415, 400, 300 + Hero->GetCylinderExtent().Z)));
  Hero->SetRotation(FRotator(0, 0, 0));
  PC->SetRotation(FRotator(0, 0, 0));
  Hero->Velocity = FVector(0, 0, 0);
  Probe->InvalidateCaches();
  EXPECT_FALSE(PC->IsActionRuleMet(ACTIONRULE_GapJump, FName(TEXT("GapJump")))) << "a walk does not jump 200";

  Hero->Velocity = FVector(400, 0, 0);
  Probe->InvalidateCaches();
  ASSERT_TRUE(PC->IsActionRuleMet(ACTIONRULE_GapJump, FName(TEXT("GapJump"))));
  const FGloamGapJump Found = Probe->mGapJump;
  EXPECT_NEAR(Found.mEdgePoint.X, 650.f + GetGapJumpSettings(Hero->mHeroSettings)->mLandingInset, 0.01f);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("GapJump"))));
  for (INT Frame = 0; Frame < 5 && !Manager->StateMachine->IsInState(FGloam3CGapJumpState::StaticStateTypeId()); ++Frame) {
    Manager->Tick3C(1.f / 30.f);
  }
  ASSERT_TRUE(Manager->StateMachine->IsInState(FGloam3CGapJumpState::StaticStateTypeId()));
  // The move's record is the probe's answer: landing, landing edge's point, the flags word.
  const FGloamGapJumpRequest* Request = GetGapJumpRequest(Manager->Controller);
  ASSERT_TRUE(Request);
  EXPECT_TRUE(Request->LandingPoint.Equals(Found.mLandingPoint, 0.01f));
  EXPECT_TRUE(Request->SecondPoint.Equals(Found.mEdgePoint, 0.01f));
  EXPECT_EQ(Request->GuidanceFlags, Found.mFlags);
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
}

TEST(EnvironmentProbeMapTest, ClimbingUpBeforeThePillarTakesItsVerticalNavigationEdgeAndTheHeroIsInVerticalNavigation) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  AGloamPawn_Hero* Hero = PopulateTestMapWithClimber(Level, FVector(280, 400, 86));
  ASSERT_TRUE(Hero);
  Level.BeginPlay();
  Level.Tick(1.f / 30.f);
  ASSERT_TRUE(FGloam3CVerticalNavigation::IsVNAnimSetLoaded());
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  ASSERT_TRUE(VN);

  // The pillar's top lies beyond the placed edges' entry: the probe's target is taken.
  ASSERT_EQ(CheckVNEntryInput(Hero, FName(TEXT("VN_GroundEntry"))), 1);
  EXPECT_EQ(VN->EntryKind, VNE_Ground);
  ASSERT_TRUE(VN->EntryTarget.Edge.Owner);
  EXPECT_EQ(VN->EntryTarget.Edge.Owner->GetName(), FString(TEXT("Pillar")));
  EXPECT_EQ(VN->EntryTarget.Edge.SubKind, 3);
  EXPECT_NEAR(VN->EntryTarget.Point.Z, 300.f, 0.01f);

  AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(PC);
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager && Manager->StateMachine);
  Manager->Tick3C(1.f / 30.f);
  ASSERT_EQ(CheckVNEntryInput(Hero, FName(TEXT("VN_GroundEntry"))), 1);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  // The climb takes the hero from his placement to the edge over some frames.
  for (INT Frame = 0; Frame < 90 && !Manager->StateMachine->IsInState(FGloam3CState_VNActive::StaticStateTypeId());
       ++Frame) {
    Manager->Tick3C(1.f / 30.f);
  }
  UGloamEngine* Engine = ConstructObject<UGloamEngine>();
  Engine->AddToRoot();
  GEngine = Engine;
  FOutputDeviceMemory Listing;
  EXPECT_TRUE(Engine->ExecGloamCommand(TEXT("SHOWHSM 3C HSM"), Listing));
  EXPECT_TRUE(Listing.Contains(TEXT("FGloam3CState_VNActive"))) << *Listing.GetText();
  GEngine = nullptr;
  Engine->RemoveFromRoot();
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
}

}  // namespace
