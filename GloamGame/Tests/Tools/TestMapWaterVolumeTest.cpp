// The built-in map's water by the burnable crate: as play begins the volume puts water (counter 7)
// into every cell it covers, and the hero's element probes hear the cell he stands in: walking
// into the water their union gains bit 7, and walking out loses it.
#include "GameContent.h"
#include "GloamElementInteractionVolume.h"
#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

// Hears the union of the hero's probes.
class UWaterProbeListener : public UObject, public IGloamElementProbeListener {
  DECLARE_CLASS(UWaterProbeListener, UObject, 0, TestMapWaterVolumeTest)

public:
  NOT_REFLECTED TArray<FGloamElementState> Aggregates;
  void OnProbeAggregateChange(const FGloamElementState& /*_Old*/, const FGloamElementState& _New) override {
    Aggregates.AddItem(_New);
  }
};

IMPLEMENT_CLASS(UWaterProbeListener) { IMPLEMENTS(IGloamElementProbeListener); }

namespace {

TEST(TestMapWaterVolumeTest, TheHerosProbesHearTheWaterAsHeWalksIntoItAndOut) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  UObject::StaticRegisterNativePackage(TEXT("TestMapWaterVolumeTest"),
                                       [](FNativePackageContents& P) { P.Class<UWaterProbeListener>(); });
  FTestMapWithArchetypeHero Map;
  ASSERT_TRUE(Map.IsReady());
  AGloamPawn_Hero* const Hero = Map.Hero;
  auto* Water = Map.Level.FindActor<AGloamElementInteractionVolume>(TEXT("CrateWaterVolume"));
  ASSERT_TRUE(Water);
  ASSERT_TRUE(Map.Game->ElementInteractionManager);
  UGloamElementInteractionManager* Grid = Map.Game->ElementInteractionManager;
  ASSERT_TRUE(Hero->mElementProbe);
  auto* Listener = ConstructObject<UWaterProbeListener>(Map.Level.GetPackage());
  Hero->mElementProbe->AddListener(Listener);

  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f, 3);
  // Water in every covered cell, and the volume's callback there.
  ASSERT_GT(Water->mCells.Num(), 0);
  EXPECT_EQ(Water->mElementKind, 1);
  for (const FGloamElementCellCoords& Cell : Water->mCells) {
    const FGloamElementCell* Found = Grid->FindCell(Cell);
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Counters[7], 1);
    EXPECT_TRUE(Found->ElementMask & ELEMENTMASK_Listeners);
  }
  // Six probes on his body, listening where he stands (at the start, far from the water).
  for (INT Probe = 0; Probe < 6; ++Probe) EXPECT_TRUE(Hero->mElementProbe->IsProbeValid(Probe)) << Probe;
  for (const FGloamElementState& State : Listener->Aggregates) EXPECT_FALSE(State.GetMask() & (1u << 7));

  // He walks into the water east of the crate (his body, where his probes are, a little ahead of him).
  const INT Heard = Listener->Aggregates.Num();
  ASSERT_TRUE(Hero->SetLocation(FVector(840, 180, 86)));
  Map.Level.Tick(1.f / 30.f, 4);
  EXPECT_EQ(Hero->Location.Y, 180.f) << "water does not stop him";
  ASSERT_GT(Listener->Aggregates.Num(), Heard);
  EXPECT_TRUE(Listener->Aggregates.Last().IsValid());
  EXPECT_TRUE(Listener->Aggregates.Last().GetMask() & (1u << 7));
  EXPECT_TRUE(Hero->mElementProbe->mAggregate.GetMask() & (1u << 7));

  // And out again.
  ASSERT_TRUE(Hero->SetLocation(FVector(840, -300, 86)));
  Map.Level.Tick(1.f / 30.f, 4);
  EXPECT_FALSE(Hero->mElementProbe->mAggregate.GetMask() & (1u << 7));
}

}  // namespace
