// What designers see of a frustum checker: its bounds and its cone's lines, on a small level and
// on the built-in map.
#include "GameContent.h"
#include "GloamFrustumChecker.h"
#include "GloamFrustumCheckerRenderingComponent.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "WorldLifeTestSupport.h"

#include <memory>
#include <vector>

namespace {

// Keeps the lines a proxy draws.
class FLinePDI : public FPrimitiveDrawInterface {
public:
  struct FLine {
    FVector Start;
    FVector End;
    FLinearColor Color;
  };
  std::vector<FLine> Lines;
  // Meshes are dropped on purpose: the tests count and measure lines only.
  void DrawMesh(const FMeshElement&) override {}
  void DrawLine(const FVector& _Start, const FVector& _End, const FLinearColor& _Color, BYTE, FLOAT) override {
    Lines.push_back({_Start, _End, _Color});
  }
  // Compares exactly, after converting the given colour to linear, so a line counts only if its
  // colour comes out identical.
  INT CountColor(const FColor& _Color) const {
    INT Count = 0;
    for (const FLine& Line : Lines) Count += Line.Color == FLinearColor(_Color) ? 1 : 0;
    return Count;
  }
};

// 4 rim lines, then 13 rows and 13 columns of 12 lines each on the cap.
constexpr INT ConeLines = 4 + 2 * 13 * 12;
// 108 lines. They come before the cone's in Lines, which the test of the wide cone relies on when
// it skips them.
constexpr INT SphereLines = 3 * 36;

class FrustumCheckerRenderingTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Checker = Level->Spawn<AGloamFrustumChecker>(FVector(100.f, 0.f, 50.f));
    ASSERT_TRUE(Checker && Checker->mRenderingComponent);
  }
  // Makes a new proxy for each call, so changes to the checker since the last drawing are picked
  // up. The proxy is gone on return; the recorded lines stay with the caller.
  std::unique_ptr<FLinePDI> Draw() {
    auto PDI = std::make_unique<FLinePDI>();
    std::unique_ptr<FPrimitiveSceneProxy> Proxy(Checker->mRenderingComponent->CreateSceneProxy());
    Proxy->DrawDynamicElements(PDI.get(), nullptr, 0);
    return PDI;
  }
  AGloamFrustumChecker* Checker = nullptr;
};

TEST_F(FrustumCheckerRenderingTest, BoundsAreACubeOfTheReachOrOfAHundredWithoutOne) {
  Checker->MaxDistance = 500.f;
  Checker->mRenderingComponent->UpdateBounds();
  FBoxSphereBounds Bounds = Checker->mRenderingComponent->Bounds;
  EXPECT_EQ(Bounds.Origin, FVector(100.f, 0.f, 50.f));
  EXPECT_EQ(Bounds.BoxExtent, FVector(100.f, 100.f, 100.f)) << "the radius counts only with its flag";
  // The sphere encloses the cube: 100 * sqrt(3) = 173.205.
  EXPECT_NEAR(Bounds.SphereRadius, 173.205f, 1e-2f);
  Checker->bUseMaxDistance = 1;
  Checker->mRenderingComponent->UpdateBounds();
  EXPECT_EQ(Checker->mRenderingComponent->Bounds.BoxExtent, FVector(500.f, 500.f, 500.f));

  // Made inside the package and not in a checker, so it has no owner to measure; its bounds must
  // come out as zero.
  auto* Loose = ConstructObject<UGloamFrustumCheckerRenderingComponent>(Level->GetPackage());
  Loose->UpdateBounds();
  EXPECT_EQ(Loose->Bounds.BoxExtent, FVector());
  EXPECT_EQ(Loose->Bounds.Origin, FVector());
}

TEST_F(FrustumCheckerRenderingTest, OnlyAConeShapedCheckerDrawsItsConeYellowWithoutAReach) {
  EXPECT_TRUE(Draw()->Lines.empty()) << "no cone flag, nothing drawn";
  Checker->bUseViewCone = 1;
  Checker->ViewConeAngle = 90.f;
  std::unique_ptr<FLinePDI> Yellow = Draw();
  EXPECT_EQ((INT)Yellow->Lines.size(), ConeLines);
  EXPECT_EQ(Yellow->CountColor(FrustumCheckerNoRadiusColor), ConeLines);
  // The rim lines reach 1.2 times the default reach of 100 from the checker.
  EXPECT_NEAR((Yellow->Lines[0].End - Checker->Location).Size(), 120.f, 1e-2f);

  Checker->bUseMaxDistance = 1;
  Checker->MaxDistance = 300.f;
  std::unique_ptr<FLinePDI> Coloured = Draw();
  EXPECT_EQ(Coloured->CountColor(FrustumCheckerNoRadiusColor), 0);
  // 4 rim lines and 4 edges of 12 lines make 52. The other 264 of the 316 lines lie inside the cap
  // and have another colour.
  EXPECT_EQ(Coloured->CountColor(FrustumCheckerOuterColor), 4 + 4 * 12) << "the rim and the cap's border";
  // With a reach set, the rim ends exactly there; the factor of 1.2 applies only without one.
  EXPECT_NEAR((Coloured->Lines[0].End - Checker->Location).Size(), 300.f, 1e-2f);
}

TEST_F(FrustumCheckerRenderingTest, AConeWiderThanAHalfTurnAddsASphereAndOpensBackwards) {
  Checker->bUseViewCone = 1;
  Checker->bUseMaxDistance = 1;
  Checker->MaxDistance = 200.f;
  // Half of 200 is 100 degrees, past the 90 at which the cone's edge points straight sideways, so
  // the edge leans backwards.
  Checker->ViewConeAngle = 200.f;
  std::unique_ptr<FLinePDI> PDI = Draw();
  EXPECT_EQ((INT)PDI->Lines.size(), SphereLines + ConeLines);
  EXPECT_EQ(PDI->CountColor(FrustumCheckerSphereColor), SphereLines);
  // Facing +X, every cap point of a cone this wide lies behind the checker.
  for (size_t Index = SphereLines + 4; Index < PDI->Lines.size(); ++Index) {
    EXPECT_LT(PDI->Lines[Index].Start.X, Checker->Location.X) << Index;
  }
}

TEST(TestMapFrustumCheckerTest, TheNorthWatchDrawsItsConeOverItsReach) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  Level.BeginPlay();
  AGloamFrustumChecker* Watch = Level.FindActor<AGloamFrustumChecker>(TEXT("NorthWatch"));
  ASSERT_TRUE(Watch && Watch->mRenderingComponent);
  Watch->mRenderingComponent->UpdateBounds();
  // The reach of 600 comes from the map's own checker; nothing here sets it.
  EXPECT_EQ(Watch->mRenderingComponent->Bounds.BoxExtent, FVector(600.f, 600.f, 600.f));
  std::unique_ptr<FPrimitiveSceneProxy> Proxy(Watch->mRenderingComponent->CreateSceneProxy());
  // The engine calls DrawDynamicElements only for a proxy that reports dynamic relevance, so
  // without it the cone would never show.
  EXPECT_TRUE(Proxy->GetViewRelevance(nullptr).bDynamicRelevance);
  FLinePDI PDI;
  Proxy->DrawDynamicElements(&PDI, nullptr, 0);
  // Exactly the cone's 316 lines, so no sphere was added to this one.
  ASSERT_EQ((INT)PDI.Lines.size(), ConeLines);
  // Facing south: the cone's rim reaches towards the room's middle.
  EXPECT_LT(PDI.Lines[0].End.Y, Watch->Location.Y - 400.f);
}

}  // namespace
