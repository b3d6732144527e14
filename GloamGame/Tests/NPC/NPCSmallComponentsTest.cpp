// The NPC's debug ticker and the crowd system's grid component.
#include "WorldLifeTestSupport.h"

#include "GloamIAVGridComponent.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCDebug.h"
#include "UnController.h"
#include "UnTargetPoint.h"

// An NPC that counts its debug updates.
class ADebugCountingNPC : public AGloamPawn_NPC {
  // The last argument names the package that SetUp registers. The two names have to agree for
  // StaticClass() to give a class the level can spawn.
  DECLARE_CLASS(ADebugCountingNPC, AGloamPawn_NPC, 0, NPCSmallComponentsTest)

public:
  INT mUpdates = 0;
  FLOAT mLastDelta = 0.f;
  void UpdateDebug(FLOAT _DeltaTime) override {
    ++mUpdates;
    mLastDelta = _DeltaTime;
  }
};
IMPLEMENT_CLASS(ADebugCountingNPC) {}

namespace {

class NPCSmallComponentsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // Registered before the game starts and before the spawn below, which needs the class to
    // exist.
    UObject::StaticRegisterNativePackage(TEXT("NPCSmallComponentsTest"),
                                         [](FNativePackageContents& P) { P.Class<ADebugCountingNPC>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
  }
  AWorldLifeTestGameInfo* Game = nullptr;
};

TEST_F(NPCSmallComponentsTest, TheDebugTickerUpdatesALiveNPCOuterAndNothingElse) {
  auto* NPC = Cast<ADebugCountingNPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                       ADebugCountingNPC::StaticClass(), AController::StaticClass()));
  ASSERT_NE(NPC, nullptr);
  // The class's default object is a tickable of its own: made first, it is not counted below.
  UGloamPawn_NPCDebug::StaticClass()->GetDefaultObject();
  // Counted before the ticker is made, so the difference of exactly one belongs to this ticker
  // alone.
  const INT Tickables = FTickableObject::GetNumTickableObjects();
  auto* Debug = ConstructObject<UGloamPawn_NPCDebug>(NPC);
  EXPECT_EQ(FTickableObject::GetNumTickableObjects(), Tickables + 1) << "it joins the tickables as it is made";
  ASSERT_TRUE(Debug->IsTickable());
  // 0.25 is exact in binary, which is why the delta can be compared with EXPECT_EQ and no
  // tolerance.
  FTickableObject::TickObjects(0.25f, FALSE);
  EXPECT_EQ(NPC->mUpdates, 1);
  EXPECT_EQ(NPC->mLastDelta, 0.25f);

  // Outside an NPC it ticks without effect.
  auto* Stray = ConstructObject<UGloamPawn_NPCDebug>(Game);
  // The stray's outer is the game info, not an NPC. There is nothing to count here: the check is
  // that the tick returns.
  Stray->Tick(0.25f);
  // NPC is still read after this to compare its counter, so no garbage collection may run before
  // that check.
  Level->GetWorld()->DestroyActor(NPC);
  Debug->Tick(0.25f);
  EXPECT_EQ(NPC->mUpdates, 1) << "a destroyed NPC is no longer updated";
  Debug->MarkPendingKill();
  EXPECT_FALSE(Debug->IsTickable());
}

TEST_F(NPCSmallComponentsTest, TheGridComponentKeepsTheBoundsItIsGiven) {
  AActor* Owner = Level->Spawn<ATargetPoint>(FVector(500.f, 0.f, 0.f));
  ASSERT_TRUE(Owner);
  auto* Grid = ConstructObject<UGloamIAVGridComponent>(Owner);
  const FBoxSphereBounds Given(FVector(10.f, 20.f, 30.f), FVector(100.f, 100.f, 50.f), 150.f);
  // Set by hand before attaching. The attach, the move from x 500 to x 900 and the forced update
  // are the moments a component would normally recompute its bounds, and a recomputed origin would
  // no longer be (10, 20, 30).
  Grid->Bounds = Given;
  Owner->AttachComponent(Grid);
  Owner->SetLocation(FVector(900.f, 0.f, 0.f));
  Owner->ForceUpdateComponents(FALSE);
  EXPECT_EQ(Grid->Bounds.Origin, Given.Origin);
  EXPECT_EQ(Grid->Bounds.BoxExtent, Given.BoxExtent);
  EXPECT_EQ(Grid->Bounds.SphereRadius, Given.SphereRadius);
}

}  // namespace
