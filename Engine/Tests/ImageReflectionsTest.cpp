// Image reflections: material-function reflectors and what reaches the scene under "IBR", rooms
// (their proxies and bounds), shadow planes and the reflection pass's order of records.
#include "ImageReflections.h"
#include "RenderingThread.h"
#include "TestLevelBuilder.h"
#include "TestPortServices.h"
#include "UnMaterial.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ImageReflectionsTest : public testing::Test {
protected:
  void SetUp() override {
    Port.bImageReflections = TRUE;
    GImageReflectionScene.Reset();
    Level.Build();
  }
  void TearDown() override {
    FlushRenderingCommands();
    GImageReflectionScene.Reset();
  }
  // A reflector with a box mesh of half size 50 at _Location, attached to an actor of its own.
  UImageBasedReflectionMatFunctionComponent* NewReflector(const FVector& _Location, UBOOL _bMaterial = TRUE,
                                                          UBOOL _bAttach = TRUE) {
    // The box only lends its mesh: it stands out of the way.
    const FVector Away(0.f, 0.f, -20000.f);
    AStaticMeshActor* Box = Level.SpawnStaticMeshBox(FBox(Away - FVector(50.f, 50.f, 50.f), Away + FVector(50.f, 50.f, 50.f)));
    AActor* Owner = Level.Spawn<AImageReflectionMaterialFunction>(_Location);
    EXPECT_TRUE(Box && Owner);
    UImageBasedReflectionMatFunctionComponent* Reflector =
        ConstructObject<UImageBasedReflectionMatFunctionComponent>(Owner);
    Reflector->StaticMesh = Box->StaticMeshComponent->StaticMesh;
    if (_bMaterial) Reflector->mMaterialFunction = ConstructObject<UMaterial>(UObject::GetTransientPackage());
    if (_bAttach) Owner->AttachComponent(Reflector);
    FlushRenderingCommands();
    return Reflector;
  }
  // The actor a reflector was made for (its owner once attached).
  static AActor* OwnerOf(UActorComponent* _Component) { return Cast<AActor>(_Component->GetOuter()); }
  FTestPortServices Port;
  FTestLevelBuilder Level{TEXT("ImageReflectionsMap")};
};

TEST_F(ImageReflectionsTest, AReflectorReachesTheSceneOnlyWithAMaterialAndReflectionsOn) {
  struct FCase {
    UBOOL bIBR, bMaterial, bEnabled, bInScene;
  } const Cases[] = {
      {TRUE, TRUE, TRUE, TRUE}, {TRUE, FALSE, TRUE, FALSE}, {TRUE, TRUE, FALSE, FALSE}, {FALSE, TRUE, TRUE, FALSE}};
  for (const FCase& Case : Cases) {
    Port.bImageReflections = Case.bIBR;
    UImageBasedReflectionMatFunctionComponent* Reflector = NewReflector(FVector(0.f, 0.f, 0.f), Case.bMaterial, FALSE);
    Reflector->mFlags = Case.bEnabled ? 3u : 0u;
    OwnerOf(Reflector)->AttachComponent(Reflector);
    FlushRenderingCommands();
    EXPECT_EQ(GImageReflectionScene.HasReflection(Reflector) != FALSE, Case.bInScene != FALSE)
        << Case.bIBR << Case.bMaterial << Case.bEnabled;
    if (Case.bInScene) {
      const std::vector<FImageReflectionRecord> Records = GImageReflectionScene.GetRecords();
      ASSERT_EQ(Records.size(), 1u);
      EXPECT_EQ(Records[0].Material, Reflector->mMaterialFunction);
      EXPECT_TRUE(Records[0].bSwitch) << "bit 1 of its flags";
      EXPECT_EQ(Records[0].LayoutData[0], 0) << "no layout: zero data";
    }
    // The removal is never gated.
    Port.bImageReflections = FALSE;
    OwnerOf(Reflector)->DetachComponent(Reflector);
    FlushRenderingCommands();
    EXPECT_FALSE(GImageReflectionScene.HasReflection(Reflector));
  }
}

TEST_F(ImageReflectionsTest, ANewLayoutReattachesTheReflectorAndTheSameOneDoesNothing) {
  UImageBasedReflectionMatFunctionComponent* Reflector = NewReflector(FVector(0.f, 0.f, 0.f));
  const INT Data[2] = {4, 9};
  Reflector->SetLayout(2, Data);
  FlushRenderingCommands();
  std::vector<FImageReflectionRecord> Records = GImageReflectionScene.GetRecords();
  ASSERT_EQ(Records.size(), 1u);
  EXPECT_EQ(Records[0].LayoutIndex, 2);
  EXPECT_EQ(Records[0].LayoutData[1], 9);
  // The same layout again: the scene keeps the record as it is.
  GImageReflectionScene.SetReflectionPlane(Reflector, FPlane(0.f, 0.f, 1.f, 7.f));
  Reflector->SetLayout(2, Data);
  FlushRenderingCommands();
  Records = GImageReflectionScene.GetRecords();
  ASSERT_EQ(Records.size(), 1u);
  EXPECT_EQ(Records[0].Plane.W, 7.f);
  // The material list holds the material function, or nothing.
  Reflector->SyncMaterialList();
  ASSERT_EQ(Reflector->Materials.Num(), 1);
  EXPECT_EQ(Reflector->Materials[0], Reflector->mMaterialFunction);
  Reflector->mMaterialFunction = nullptr;
  Reflector->SyncMaterialList();
  EXPECT_EQ(Reflector->Materials.Num(), 0);
}

TEST_F(ImageReflectionsTest, ARoomHasAProxyOnlyWithALayoutAndBoundsAroundItsReflectors) {
  AImageReflectionRoom* Room = Level.Spawn<AImageReflectionRoom>(FVector(0.f, 0.f, 0.f));
  UImageBasedReflectionMatFunctionComponent* First = NewReflector(FVector(-200.f, 0.f, 0.f));
  UImageBasedReflectionMatFunctionComponent* Second = NewReflector(FVector(300.f, 0.f, 0.f));
  Room->mReflectionActors.AddItem(OwnerOf(First));
  Room->mReflectionActors.AddItem(nullptr);
  Room->mReflectionActors2.AddItem(OwnerOf(Second));
  UImageReflectionRoomComponent* Volume = ConstructObject<UImageReflectionRoomComponent>(Room);
  Volume->mBoundsMargin = 10.f;
  Room->AttachComponent(Volume);
  FlushRenderingCommands();
  EXPECT_EQ(Volume->GetSceneProxy(), nullptr) << "layout -1: no proxy";
  const INT Data[2] = {1, 2};
  Volume->SetLayout(3, Data);
  FlushRenderingCommands();
  const FImageReflectionRoomSceneProxy* Proxy = static_cast<const FImageReflectionRoomSceneProxy*>(Volume->GetSceneProxy());
  ASSERT_NE(Proxy, nullptr);
  EXPECT_EQ(Proxy->mLayoutIndex, 3);
  EXPECT_EQ(Proxy->mLayoutData[1], 2);
  EXPECT_EQ(Proxy->mBoundsMargin, 10.f);
  // From -250 to 350 on X, -50 to 50 on the others, grown by the margin.
  EXPECT_NEAR(Volume->Bounds.Origin.X, 50.f, 1e-3f);
  EXPECT_NEAR(Volume->Bounds.BoxExtent.X, 310.f, 1e-3f);
  EXPECT_NEAR(Volume->Bounds.BoxExtent.Y, 60.f, 1e-3f);
  EXPECT_NEAR(Volume->Bounds.SphereRadius, std::sqrt(310.f * 310.f + 2 * 60.f * 60.f), 1e-2f);

  // Only empty slots, or an owner that is no room: the engine's bounds.
  Room->mReflectionActors.Empty();
  Room->mReflectionActors2.Empty();
  Room->mReflectionActors.AddItem(nullptr);
  Volume->UpdateBounds();
  EXPECT_EQ(Volume->Bounds.BoxExtent, FVector(0.f, 0.f, 0.f));
}

TEST(ImageReflectionShadowPlane, TheNormalIsTheLocalZAxisAndWTheOriginsHeight) {
  const FMatrix Turned = FRotationMatrix(FRotator(0, 0, 16384)) * FTranslationMatrix(FVector(5.f, 6.f, 70.f));
  const FPlane Plane = ComputeShadowPlane(Turned);
  EXPECT_NEAR(std::fabs(Plane.Y), 1.f, 1e-4f);
  EXPECT_NEAR(Plane.Z, 0.f, 1e-4f);
  EXPECT_EQ(Plane.W, 70.f);
  // A scaled transform's normal is made unit length; a degenerate one is left as it is.
  EXPECT_NEAR(ComputeShadowPlane(FScaleMatrix(FVector(1.f, 1.f, 4.f))).Z, 1.f, 1e-5f);
  EXPECT_EQ(ComputeShadowPlane(FScaleMatrix(FVector(1.f, 1.f, 1e-5f))).Z, 1e-5f);
}

TEST(ImageReflectionRecords, RecordsWithoutAReferenceComeFirst) {
  static const INT Object = 0;
  std::vector<FImageReflectionRecord> Records(5);
  for (size_t Index = 0; Index < Records.size(); Index += 2) Records[Index].Reference = reinterpret_cast<const UObject*>(&Object);
  SortImageReflectionRecords(Records);
  EXPECT_FALSE(Records[0].Reference);
  EXPECT_FALSE(Records[1].Reference);
  for (size_t Index = 2; Index < Records.size(); ++Index) EXPECT_TRUE(Records[Index].Reference) << Index;
}

}  // namespace
