// The rope actor: its tube from the bones' curve, the bones' updating, its deploy end, and the
// ropes spawned for the hero's guidance with their guidance point.
#include "3C/GloamRopeActor.h"
#include "AnimNotifyEvents.h"
#include "GloamGuidanceMaterial.h"
#include "GloamPawn_Hero.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "Rendering/GloamDynamicMeshComponent.h"
#include "TestLevelBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RopeActorTest : public testing::Test {
protected:
  FTestLevelBuilder Level;

  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Level.GetWorldInfo()->TimeSeconds = 100.f;
  }

  // A rope mesh hanging straight down: the root, then per knot its point and its two handles a
  // third of the way to the neighbours (Spacing apart).
  USkeletalMesh* RopeMesh(INT _Knots, FLOAT _Spacing = 100.f) {
    USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
    const FName Root(TEXT("Root"));
    Mesh->AddBone(Root, NAME_None, FVector());
    for (INT Knot = 0; Knot < _Knots; ++Knot) {
      const FLOAT Z = -_Spacing * Knot;
      Mesh->AddBone(FName(*FString::Printf(TEXT("Knot%d"), Knot)), Root, FVector(0, 0, Z));
      Mesh->AddBone(FName(*FString::Printf(TEXT("In%d"), Knot)), Root, FVector(0, 0, Z + _Spacing / 3.f));
      Mesh->AddBone(FName(*FString::Printf(TEXT("Out%d"), Knot)), Root, FVector(0, 0, Z - _Spacing / 3.f));
    }
    return Mesh;
  }
  AGloamRopeActor* SpawnRope(USkeletalMesh* _Mesh) {
    auto* Rope = Level.Spawn<AGloamRopeActor>(FVector(0, 0, 500));
    if (Rope && _Mesh) Rope->SkeletalMeshComponent->SetSkeletalMesh(_Mesh);
    return Rope;
  }
  static INT Triangles(const AGloamRopeActor* _Rope) { return _Rope->mRopeMeshComponent->Indices.Num() / 3; }
};

TEST_F(RopeActorTest, TheWholeCurveTakesASamplePerStepAndTheTubeItsRingsAndRows) {
  AGloamRopeActor* Rope = SpawnRope(RopeMesh(3));
  ASSERT_TRUE(Rope);
  Rope->bProceduralMesh = 1;
  Rope->mSampleCount = 8;
  Rope->mRingSides = 6;
  for (const FLOAT Length : {0.f, 1000.f}) {
    SCOPED_TRACE(Length);
    Rope->mLength = Length;
    Rope->BuildRopeMesh();
    const UGloamRopeMeshComponent* Tube = Rope->mRopeMeshComponent;
    // Nine samples (0, 1/8, ..., 1), each a ring of 6 + 1 vertices, and a closing ring at each end.
    ASSERT_EQ(Tube->Vertices.Num(), (9 + 2) * 7);
    EXPECT_EQ(Triangles(Rope), 10 * 12) << "12 triangles between each two of the 11 rings";
    EXPECT_EQ(Tube->Vertices(0).Color.DWColor(), 0u) << "the closing rings";
    EXPECT_EQ(Tube->Vertices(7).Color.DWColor(), 0xFFFFFFFFu);
    EXPECT_EQ(Tube->Vertices(9 * 7).Color.DWColor(), 0x00FFFFFFu) << "the last sample's ring";
    EXPECT_EQ(Tube->Vertices(10 * 7).Color.DWColor(), 0u);
    // The seam repeats the ring's first vertex; every ring vertex lies at the radius off the axis.
    EXPECT_TRUE(Tube->Vertices(7).Position.Equals(Tube->Vertices(13).Position, 1e-3f));
    for (INT Index = 7; Index < 10 * 7; ++Index) {
      const FVector& P = Tube->Vertices(Index).Position;
      EXPECT_NEAR(std::sqrt(P.X * P.X + P.Y * P.Y), Rope->mRadius, 1e-3f) << Index;
    }
    EXPECT_NEAR(Tube->Vertices(7).Position.Z, 0.f, 1e-3f);
    EXPECT_NEAR(Tube->Vertices(9 * 7).Position.Z, -200.f, 0.5f) << "the curve's end";
  }
  // The first row's triangles, as the rings are laid out.
  const TArray<INT>& Indices = Rope->mRopeMeshComponent->Indices;
  const INT First[6] = {0, 7, 1, 1, 7, 8};
  for (INT Index = 0; Index < 6; ++Index) EXPECT_EQ(Indices(Index), First[Index]);
}

TEST_F(RopeActorTest, HalfTheLengthSamplesHalfTheCurve) {
  AGloamRopeActor* Rope = SpawnRope(RopeMesh(3));
  ASSERT_TRUE(Rope);
  Rope->bProceduralMesh = 1;
  Rope->mSampleCount = 8;
  Rope->mLength = 100.f;
  Rope->BuildRopeMesh();
  // Parameters 0, 1/8, ... kept at the half: the last ring lies half way down, none below it.
  const TArray<FGloamDynamicMeshVertex>& Vertices = Rope->mRopeMeshComponent->Vertices;
  const INT RingSize = Rope->mRingSides + 1;
  const INT Rings = Vertices.Num() / RingSize - 2;
  ASSERT_GE(Rings, 5);
  ASSERT_LE(Rings, 6);
  EXPECT_NEAR(Vertices(Rings * RingSize).Position.Z, -100.f, 0.5f);
  for (const FGloamDynamicMeshVertex& Vertex : Vertices) EXPECT_GT(Vertex.Position.Z, -100.5f);
  for (INT Index = RingSize; Index < (Rings + 1) * RingSize; ++Index) {
    const FVector& P = Vertices(Index).Position;
    EXPECT_NEAR(std::sqrt(P.X * P.X + P.Y * P.Y), Rope->mRadius, 1e-3f) << "a whole ring, also where samples meet";
  }
}

TEST_F(RopeActorTest, WhatGivesNoTubeHandsEmptyGeometry) {
  const struct {
    const char* Name;
    INT Knots;  // -1: three bones, no knot
    FLOAT Spacing;
    INT SampleCount;
    UBOOL bProcedural;
  } Cases[] = {
      {"fewer than four bones", -1, 100.f, 8, TRUE},
      {"one knot", 1, 100.f, 8, TRUE},
      {"a curve of no length", 3, 0.f, 8, TRUE},
      {"no sample count", 3, 100.f, 0, TRUE},
      {"a negative sample count", 3, 100.f, -2, TRUE},
      {"no procedural mesh", 3, 100.f, 8, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    USkeletalMesh* Mesh = nullptr;
    if (Case.Knots < 0) {
      Mesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
      Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
      Mesh->AddBone(FName(TEXT("A")), FName(TEXT("Root")), FVector(0, 0, -10));
      Mesh->AddBone(FName(TEXT("B")), FName(TEXT("Root")), FVector(0, 0, -20));
    } else {
      Mesh = RopeMesh(Case.Knots, Case.Spacing);
    }
    AGloamRopeActor* Rope = SpawnRope(Mesh);
    ASSERT_TRUE(Rope);
    // A tube from before, which the empty geometry must clear.
    Rope->bProceduralMesh = 1;
    Rope->SkeletalMeshComponent->SetSkeletalMesh(RopeMesh(3));
    Rope->BuildRopeMesh();
    ASSERT_GT(Triangles(Rope), 0);
    Rope->SkeletalMeshComponent->SetSkeletalMesh(Mesh);
    Rope->bProceduralMesh = Case.bProcedural;
    Rope->mSampleCount = Case.SampleCount;
    Rope->BuildRopeMesh();
    EXPECT_EQ(Rope->mRopeMeshComponent->Vertices.Num(), 0);
    EXPECT_EQ(Triangles(Rope), 0);
  }
}

TEST_F(RopeActorTest, TheTubesPackedBasisFollowsTheRingAndItsLengthTheCurve) {
  // Six directions turned by -60 degrees each, then the seam's copy.
  TArray<FVector> Ring;
  AGloamRopeActor::BuildRing(6, Ring);
  ASSERT_EQ(Ring.Num(), 7);
  EXPECT_TRUE(Ring(1).Equals(FVector(0.5f, -0.8660254f, 0.f), 1e-5f));
  EXPECT_EQ(Ring(6), Ring(0));
  // A rope down the Z axis: the normals point out from the axis, packed x * 127.5 + 128.
  TArray<FVector> Samples;
  Samples.AddItem(FVector(0, 0, 0));
  Samples.AddItem(FVector(0, 0, -50));
  TArray<FGloamDynamicMeshVertex> Vertices;
  AGloamRopeActor::BuildTubeVertices(Samples, Ring, 2.f, Vertices);
  ASSERT_EQ(Vertices.Num(), 4 * 7);
  for (INT Index = 7; Index < 21; ++Index) {
    const FGloamDynamicMeshVertex& Vertex = Vertices(Index);
    const FVector Out = FVector(Vertex.Position.X, Vertex.Position.Y, 0.f) * 0.5f;
    EXPECT_EQ(Vertex.TangentZ.X, static_cast<BYTE>(Clamp(static_cast<INT>(Out.X * 127.5f + 128.f), 0, 255))) << Index;
    EXPECT_EQ(Vertex.TangentZ.Z, 128) << "no part along the rope";
    EXPECT_EQ(Vertex.TangentX.W, 127);
  }
  EXPECT_FLOAT_EQ(Vertices(14).TexCoord[1] - Vertices(7).TexCoord[1], 0.5f) << "50 units of a 100-unit repeat";
}

TEST_F(RopeActorTest, ItsBonesStopOnceDeployedAndUnseenForASecond) {
  AGloamRopeActor* Rope = SpawnRope(RopeMesh(2));
  ASSERT_TRUE(Rope);
  const DWORD Bits = 0x24;
  DWORD& Flags = Rope->SkeletalMeshComponent->SkeletalFlags;
  Rope->UpdateBoneUpdating();
  EXPECT_EQ(Flags & Bits, 0u) << "no procedural mesh, no updates";
  Rope->bProceduralMesh = 1;
  Rope->mRopeMeshComponent->LastRenderTime = 0.f;
  Rope->UpdateBoneUpdating();
  EXPECT_EQ(Flags & Bits, Bits) << "deploying";

  // The deploy's end comes with the end or loop-end notify, not an early end.
  FAnimNotifyEventRecord Event;
  Rope->OnAnimationEvent(Event, ConstructObject<UAnimNotify_OnEarlyAnimEndEvent>(Level.GetPackage()));
  EXPECT_FALSE(Rope->bDeployAnimEnded);
  Rope->OnAnimationEvent(Event, ConstructObject<UAnimNotify_OnAnimEndEvent>(Level.GetPackage()));
  EXPECT_TRUE(Rope->bDeployAnimEnded);
  Rope->UpdateBoneUpdating();
  EXPECT_EQ(Flags & Bits, 0u) << "deployed and not seen";
  Rope->mRopeMeshComponent->LastRenderTime = 99.5f;
  Rope->UpdateBoneUpdating();
  EXPECT_EQ(Flags & Bits, Bits) << "seen within the second";
  Rope->mRopeMeshComponent->LastRenderTime = 99.f;
  Rope->UpdateBoneUpdating();
  EXPECT_EQ(Flags & Bits, 0u);
}

TEST_F(RopeActorTest, ItsBoneNamesResolveAsPlayBegins) {
  AGloamRopeActor* Rope = SpawnRope(RopeMesh(2));
  ASSERT_TRUE(Rope);
  Rope->mBoneNameCount = 2;
  Rope->mKnotBoneNames = {FName(TEXT("Knot0")), FName(TEXT("Knot1"))};
  Rope->mInHandleBoneNames = {FName(TEXT("In0")), FName(TEXT("Missing"))};
  Rope->mOutHandleBoneNames = {FName(TEXT("Out0"))};
  Rope->ResolveBoneNames();
  EXPECT_EQ(Rope->mKnotBones, TArray<INT>({1, 4}));
  EXPECT_EQ(Rope->mInHandleBones, TArray<INT>({2, INDEX_NONE}));
  EXPECT_EQ(Rope->mOutHandleBones, TArray<INT>({3, INDEX_NONE}));
}

class RopeSpawnTest : public RopeActorTest {
protected:
  void SetUp() override {
    RopeActorTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass()));
    ASSERT_TRUE(Hero);
    Material = ConstructObject<UGloamGuidanceMaterial>(Level.GetPackage());
    Material->GuidanceFlag = 5;
    Material->GuidanceTag = 0x201;
  }
  // The ropes' points among the probe's edges, as a new frame reads them.
  INT RuntimePoints() const {
    UGloamEnvironmentProbeComponent* Probe = Hero->mEnvironmentProbe;
    Probe->InvalidateCaches();
    Probe->RebuildPointLists();
    INT Count = 0;
    for (const FGloamTraversalEdge& Edge : Probe->mEdges) Count += Edge.ElementIndex == -1;
    return Count;
  }
  // As the trap's spawn does: the rope's point stays with the probe while its mesh lives.
  void GiveToProbe(AGloamRopeActor* _Rope) {
    Hero->mEnvironmentProbe->AddRuntimePoint(_Rope->mGuidancePoint, _Rope->SkeletalMeshComponent);
  }

  AGloamPawn_Hero* Hero = nullptr;
  UGloamGuidanceMaterial* Material = nullptr;
};

TEST_F(RopeSpawnTest, ASpawnedRopeCarriesItsGuidancePointAndTakesItAwayWhenDestroyed) {
  const FVector Anchor(0, 0, 400);
  const FVector Facing(1, 0, 0);
  AGloamRopeActor* Rope = UGloamEnvironmentProbeComponent::SpawnRopeActor(Hero, Anchor, Facing, 250.f, Material, nullptr,
                                                                          FALSE);
  ASSERT_TRUE(Rope);
  EXPECT_EQ(Rope->Owner, Hero);
  EXPECT_EQ(Rope->Location, Anchor);
  EXPECT_TRUE(Rope->bProceduralMesh);
  EXPECT_EQ(Rope->SkeletalMeshComponent->SkeletalFlags & 0x24u, 0x24u);
  EXPECT_EQ(Rope->mLength, 250.f);
  INT PlayDeploy = -1;
  EXPECT_TRUE(Rope->SkeletalMeshComponent->GetAnimVariableInt(FName(TEXT("Rope_bPlayDeploy")), PlayDeploy));
  EXPECT_EQ(PlayDeploy, 1);

  const FGloamTraversalEdge& Point = Rope->mGuidancePoint;
  EXPECT_EQ(Point.Kind, TEK_Segment);
  EXPECT_EQ(Point.Owner, nullptr);
  EXPECT_EQ(Point.SubKind, 5);
  EXPECT_EQ(Point.Flags, 0x201u);
  EXPECT_EQ(Point.Start, Anchor);
  EXPECT_EQ(Point.End, FVector(0, 0, 150));
  EXPECT_TRUE(Point.SideAxis.Equals(FVector(0, -1, 0), 1e-6f)) << "down, crossed with the facing";
  EXPECT_EQ(Point.Normal, Facing);
  EXPECT_EQ(Point.ElementIndex, -1);
  EXPECT_NE(Point.Element, nullptr) << "the rope's own source";
  ASSERT_TRUE(Hero->mEnvironmentProbe);
  EXPECT_EQ(RuntimePoints(), 0) << "the spawn keeps the point on the rope";
  GiveToProbe(Rope);
  ASSERT_EQ(RuntimePoints(), 1);

  // A second rope, already deployed, hanging from a vertical placement; its length below 0 is
  // kept at 0 while its point reaches up by it.
  AGloamRopeActor* Second = UGloamEnvironmentProbeComponent::SpawnRopeActor(Hero, Anchor, FVector(0, 0, -1), -40.f,
                                                                            Material, nullptr, TRUE);
  ASSERT_TRUE(Second);
  EXPECT_EQ(Second->mLength, 0.f);
  EXPECT_EQ(Second->mGuidancePoint.End, FVector(0, 0, 440));
  EXPECT_EQ(Second->mGuidancePoint.SideAxis, FVector(0, 0, 0)) << "a direction along the rope gives no side";
  EXPECT_TRUE(Second->SkeletalMeshComponent->GetAnimVariableInt(FName(TEXT("Rope_bPlayDeploy")), PlayDeploy));
  EXPECT_EQ(PlayDeploy, 0);
  GiveToProbe(Second);
  EXPECT_EQ(RuntimePoints(), 2);

  // The same point twice stays one entry; the frames' rebuilds keep them (RuntimePoints reads a
  // new frame); a rope going away takes its own.
  GiveToProbe(Rope);
  EXPECT_EQ(RuntimePoints(), 2);
  Level.GetWorld()->DestroyActor(Rope);
  Rope->ConditionalBeginDestroy();
  ASSERT_EQ(RuntimePoints(), 1);
  EXPECT_EQ(Hero->mEnvironmentProbe->mEdges.Last().Element, Second->mGuidancePoint.Element);
}

}  // namespace
