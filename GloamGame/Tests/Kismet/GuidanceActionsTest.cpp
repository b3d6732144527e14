// The guidance level actions on the built-in map's pillar: the hero put onto one of its points in
// vertical navigation, and its guidance materials replaced while the level runs.
#include "3C/Gloam3CComponentManager.h"
#include "GameContent.h"
#include "GloamEnvironmentProbeComponent.h"
#include "GloamGuidanceMaterial.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_GuidanceActions.h"
#include "GuidanceData.h"
#include "Moves/Gloam3CVNEntryChecks.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "TestMapClimberSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace GuidanceActionsTest {

constexpr FLOAT Frame = 1.f / 30.f;

// Builds the map afresh for each test, with the hero 70 short of the pillar's west face, and takes
// the guidance overrides off again afterwards, because they are kept outside the level.
class GuidanceActionsTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Level = std::make_unique<FTestLevelBuilder>(TEXT("GloamTestMap"));
    Hero = PopulateTestMapWithClimber(*Level, FVector(280, 400, 86));
    ASSERT_TRUE(Hero);
    Level->BeginPlay();
    Level->Tick(Frame);
    Pillar = Level->FindActor<AStaticMeshActor>(TEXT("Pillar"));
    ASSERT_TRUE(Pillar);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
    ASSERT_TRUE(Hero->m3CComponentManager && GetHeroVerticalNavigation(Hero));
    // The 3C machine starts on its first update.
    Hero->m3CComponentManager->Tick3C(Frame);
  }
  // Runs even when an assertion in SetUp failed, so Pillar may still be null here.
  void TearDown() override {
    if (Pillar) {
      if (const UGuidanceData* Data = UGuidanceData::FindForMesh(Pillar->StaticMeshComponent->StaticMesh)) {
        // The registry is reached through a global accessor and its entries go by record, so one
        // left here could show up in a later test that uses the same mesh data. The flag on the
        // record is cleared along with the entry.
        FGuidanceMaterialRegistry::Get().Remove(&Data->Record);
        const_cast<FGuidanceDataRecord&>(Data->Record).RecordFlags &= ~FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;
      }
    }
    // A static count that outlives the level; zero lets the next test start as if no climbing set
    // were loaded.
    FGloam3CVerticalNavigation::AnimSetCounter() = 0;
  }
  // The tests call Activated themselves, so the action gets here what a running sequence would
  // provide: a place in the sequence and the pillar as its linked Target. The variable must be
  // linked before the values are populated, or the pillar would not be among them.
  template <class T> T* MakeAction() {
    T* Action = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Action);
    auto* Var = ConstructObject<USeqVar_Object>(Sequence);
    Var->ObjValue = Pillar;
    Sequence->AddSequenceObject(Var);
    Action->LinkVariable(TEXT("Target"), Var);
    // As the sequence does before it activates an action.
    Action->PopulateLinkedVariableValues();
    return Action;
  }
  // The tag comes back as the Flags of the point that the material overrides.
  UGloamGuidanceMaterial* MaterialWithFlags(DWORD _Flags) {
    auto* Material = ConstructObject<UGloamGuidanceMaterial>(Level->GetPackage());
    Material->GuidanceTag = _Flags;
    return Material;
  }
  // Up to 90 updates, 3 seconds of game time, ending as soon as the state is reached. The last
  // call covers a hero who gets there on the final update.
  UBOOL InVerticalNavigation() {
    for (INT i = 0; i < 90 && !IsHeroInVNavState(Hero); ++i) Hero->m3CComponentManager->Tick3C(Frame);
    return IsHeroInVNavState(Hero);
  }

  // Destroyed with the fixture, after TearDown has run, so TearDown can still follow Pillar to its
  // mesh.
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AStaticMeshActor* Pillar = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(GuidanceActionsTest, TheThirdFlaggedEdgeOfThePillarIsTheTeleportTargetAtItsMidpoint) {
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  // An index beyond the pillar's twelve edges, or a kind that is neither, does nothing.
  for (const auto& [Kind, Index] : {std::pair<BYTE, INT>{1, 12}, {2, 0}, {0, -1}}) {
    auto* Miss = MakeAction<UGloamSeqAct_SetVNavMode>();
    Miss->mGuidanceKind = Kind;
    Miss->mGuidanceIndex = Index;
    Miss->Activated();
    EXPECT_FALSE(VN->bTeleportRequested) << (INT)Kind << " " << Index;
  }

  auto* Action = MakeAction<UGloamSeqAct_SetVNavMode>();
  Action->mGuidanceKind = 1;
  Action->mGuidanceIndex = 2;
  Action->bSetVNavMode = 1;
  Action->mVNavMode = 2;
  Action->Activated();
  // The side runs from (450, 450, 300) to (350, 450, 300), which puts its middle at X = (450 +
  // 350) / 2 = 400.
  EXPECT_TRUE(VN->TeleportPoint.Equals(FVector(400, 450, 300), 0.01f)) << "the north top side's middle";
  EXPECT_TRUE(VN->TeleportEdge.Start.Equals(FVector(450, 450, 300), 0.01f));
  EXPECT_EQ(VN->bTeleportModeOverride, 1);
  EXPECT_EQ(VN->TeleportMode, 2);
  ASSERT_TRUE(InVerticalNavigation());
  EXPECT_EQ(VN->EntryKind, VNE_Teleport);
  EXPECT_EQ(VN->CurrentEdge.Element, (const void*)Pillar->StaticMeshComponent);
  EXPECT_EQ(VN->CurrentEdge.ElementIndex, 2);

  // Already climbing, another teleport is not taken.
  VN->bTeleportRequested = 0;
  // The request flag was cleared by hand just before, so only this action could set it again.
  auto* Node = MakeAction<UGloamSeqAct_SetVNavMode>();
  Node->mGuidanceIndex = 0;
  Node->Activated();
  EXPECT_FALSE(VN->bTeleportRequested);
}

TEST_F(GuidanceActionsTest, AnOverrideReplacesThePillarsGuidanceMaterialsAndEmptyListsTakeThemAway) {
  auto* Teleport = MakeAction<UGloamSeqAct_SetVNavMode>();
  Teleport->mGuidanceKind = 1;
  Teleport->mGuidanceIndex = 2;
  Teleport->Activated();
  ASSERT_TRUE(InVerticalNavigation());
  UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero);
  ASSERT_TRUE(Probe);

  // Edge 2 keeps a climbable material: the hero holds on.
  auto* Override = MakeAction<UGloamSeqAct_GuidanceRuntimeOverride>();
  // Materials go to points by list position: the single one here covers node 0 and leaves nodes 1
  // to 3 alone, while the edges need three to reach edge 2.
  Override->mNodeMaterials.AddItem(MaterialWithFlags(0));
  // 33 is bits 0 and 5, and bit 0 is what keeps the edge climbable.
  for (INT i = 0; i < 3; ++i) Override->mEdgeMaterials.AddItem(MaterialWithFlags(33));
  Override->Activated();
  TArray<FGloamGuidancePoint> Nodes, Edges;
  Probe->ReadSourcePoints(Pillar->StaticMeshComponent, TEK_Point, TRUE, FALSE, Nodes);
  Probe->ReadSourcePoints(Pillar->StaticMeshComponent, TEK_Segment, TRUE, FALSE, Edges);
  ASSERT_EQ(Nodes.Num(), 4);
  EXPECT_EQ(Nodes(0).Flags, 0u);
  EXPECT_TRUE(Nodes(0).bOverride);
  EXPECT_EQ(Nodes(1).Flags, 64u) << "beyond the list the mesh's own guidance stands";
  EXPECT_FALSE(Nodes(1).bOverride);
  EXPECT_TRUE(Edges(2).bOverride);
  // Five updates give the climbing move the chance to let go, had it taken the new material for
  // unclimbable.
  for (INT i = 0; i < 5; ++i) Hero->m3CComponentManager->Tick3C(Frame);
  EXPECT_TRUE(IsHeroInVNavState(Hero));

  // Edge 2 made unclimbable (bits 0 and 1 clear): the guidance reads it so from now on.
  Override->mEdgeMaterials(2) = MaterialWithFlags(32);
  Override->Activated();
  Edges.Empty();
  Probe->ReadSourcePoints(Pillar->StaticMeshComponent, TEK_Segment, TRUE, FALSE, Edges);
  EXPECT_EQ(Edges(2).Flags, 32u);
  // Empty lists take the overrides away.
  Override->mNodeMaterials.Empty();
  Override->mEdgeMaterials.Empty();
  Override->Activated();
  Nodes.Empty();
  Probe->ReadSourcePoints(Pillar->StaticMeshComponent, TEK_Point, TRUE, FALSE, Nodes);
  // Back to the mesh's own value, the same 64 that node 1 showed while node 0 was overridden.
  EXPECT_EQ(Nodes(0).Flags, 64u);
  EXPECT_FALSE(Nodes(0).bOverride);
}

}  // namespace GuidanceActionsTest
