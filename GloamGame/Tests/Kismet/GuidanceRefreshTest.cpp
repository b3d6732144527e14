// The hero's probe reads the guidance data of the meshes around him each frame: on the built-in
// map, the pillar's and the east ledge's edges and surfaces, which the climbing and hand searches
// then find.
#include "3C/GloamHandReach.h"
#include "GameContent.h"
#include "GloamAnimLoader.h"
#include "GloamEngine.h"
#include "3C/GloamActionRequest.h"
#include "GloamGuidance.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "GuidanceData.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "3C/Gloam3CComponentManager.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnOutputDevice.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnPackage.h"
#include "TestMapClimberSupport.h"

#include <gtest/gtest.h>

namespace {

const FGloamTraversalEdge* FindEdge(const AGloamPawn_Hero& _Hero, BYTE _Kind, DWORD _Flags, const FVector& _Start) {
  UGloamEnvironmentProbeComponent* Probe = _Hero.mEnvironmentProbe;
  if (!Probe) return nullptr;
  Probe->RebuildPointLists();
  for (const TArray<FGloamGuidancePoint>* List : {&Probe->mNodes, &Probe->mEdges, &Probe->mSurfaces}) {
    for (const FGloamTraversalEdge& Edge : *List) {
      if (Edge.Kind == _Kind && (Edge.Flags & _Flags) == _Flags && Edge.Start.Equals(_Start, 0.01f)) return &Edge;
    }
  }
  return nullptr;
}

INT CountPoints(const AGloamPawn_Hero& _Hero) {
  UGloamEnvironmentProbeComponent* Probe = _Hero.mEnvironmentProbe;
  if (!Probe) return 0;
  Probe->RebuildPointLists();
  return Probe->mNodes.Num() + Probe->mEdges.Num() + Probe->mSurfaces.Num();
}

TEST(GuidanceRefreshTest, OnTheBuiltInMapTheHeroGuidanceHoldsTheLedgeAndThePillarForTheSearches) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  // Before the east ledge, facing it, as the level script puts him.
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(900, 0, 80), 34.f, 78.f, NAME_None,
                                                                AGloamPawn_Hero::StaticClass(),
                                                                AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  Level.BeginPlay();
  Level.Tick(1.f / 30.f);

  // The ledge's front top edge in the world, with its source (the ledge's mesh component).
  const FGloamTraversalEdge* Ledge = FindEdge(*Hero, TEK_Segment, TEF_Ledge, FVector(960, -300, 200));
  ASSERT_TRUE(Ledge);
  EXPECT_TRUE(Ledge->End.Equals(FVector(960, 300, 200), 0.01f));
  EXPECT_TRUE(Ledge->Normal.Equals(FVector(-1, 0, 0), 1e-4f));
  const auto* Source = Cast<UStaticMeshComponent>(static_cast<UObject*>(const_cast<void*>(Ledge->Element)));
  ASSERT_TRUE(Source);
  ASSERT_TRUE(Ledge->Owner);
  EXPECT_EQ(Ledge->Owner->GetName(), FString(TEXT("EastLedge")));
  EXPECT_EQ(Source->GetOwner(), Ledge->Owner);
  // The pillar lies beyond the probe's box from here.
  EXPECT_FALSE(FindEdge(*Hero, TEK_Segment, TEF_Ledge, FVector(350, 350, 300)));

  // A frame later the lists are read afresh, not doubled.
  const INT Count = CountPoints(*Hero);
  Level.Tick(1.f / 30.f);
  EXPECT_EQ(CountPoints(*Hero), Count);

  // The climbing searches' candidates: the ledge ahead, 200 up from his feet.
  const FGloamGuidanceQuery Shape = MakeVNSearchQuery();
  FGloamMoveRequest Scorer;
  FGloamMoveRequest::Init(Scorer, Shape, 150.f, 100.f, 250.f, FALSE);
  TArray<FGloamTraversalCandidate> Candidates;
  ASSERT_TRUE(Hero->mEnvironmentProbe->EvaluateMove(Candidates, Shape, Hero->GetFeetLocation(), FVector(1, 0, 0), 150.f,
                                                    100.f, 250.f, Scorer, 0, FALSE));
  EXPECT_TRUE(Candidates(0).Target.Edge.IsSameEdge(*Ledge));
  EXPECT_TRUE(Candidates(0).Target.Point.Equals(FVector(960, 0, 200), 0.01f));

  // The hands' wall search finds the ledge's face before him.
  FTargetingCone Cone;
  Cone.Build(FVector(900, 0, 190), FVector(1, 0, 0), 70.f * DEG_TO_RAD);
  TArray<FGloamHandWallRecord> Walls;
  FindHandWallTargets(*Hero, Walls, 150.f, 86.f, Cone, *GetDefault<UGloamHandWallTargetingSettings>(),
                      TGloamHandQueryFilter<FGloamHandWallRecord>(), FALSE);
  ASSERT_EQ(Walls.Num(), 1);
  EXPECT_NEAR(Walls(0).Length, 600.f, 0.5f);

  // Beside the pillar its top and corner edges are there, and the hands' edge search finds the
  // upright corner.
  ASSERT_TRUE(Hero->SetLocation(FVector(300, 350, 80)));
  Level.Tick(1.f / 30.f);
  EXPECT_TRUE(FindEdge(*Hero, TEK_Segment, TEF_Ledge, FVector(350, 350, 300)));
  EXPECT_TRUE(FindEdge(*Hero, TEK_Segment, TEF_Hand | TEF_Corner, FVector(450, 350, 0)));
  Cone.Build(FVector(300, 350, 160), FVector(1, 0, 0), 45.f * DEG_TO_RAD);
  TArray<FGloamTraversalTargetRecord> Corners;
  FindHandEdgeTargets(*Hero, Corners, Cone, *GetDefault<UGloamHandEdgeTargetingSettings>(),
                      TGloamHandQueryFilter<FGloamTraversalTargetRecord>(), FALSE);
  ASSERT_GE(Corners.Num(), 1);
  EXPECT_NEAR(Corners(0).mEdge.Start.X, 350.f, 0.01f);
}

TEST(GuidanceRefreshTest, AMeshsGuidanceLivesAsLongAsTheMeshThoughNothingElseRefersToIt) {
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(UObject::GetTransientPackage());
  Mesh->AddToRoot();
  UGuidanceData* Data = ConstructObject<UGuidanceData>(UObject::GetTransientPackage());
  Data->Mesh = Mesh;
  Data->BuildRecord();
  UObject::CollectGarbage();
  EXPECT_EQ(UGuidanceData::FindForMesh(Mesh), Data);
  Mesh->RemoveFromRoot();
  UObject::CollectGarbage();
  EXPECT_EQ(UGuidanceData::FindForMesh(Mesh), nullptr);
}

TEST(GuidanceRefreshTest, StandingOnTheFloorBeforeTheEastLedgeTheHeroMayClimbUpToIt) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  // Where the level script puts him.
  AGloamPawn_Hero* Hero = PopulateTestMapWithClimber(Level, FVector(900, 0, 86));
  ASSERT_TRUE(Hero);
  Level.BeginPlay();
  Level.Tick(1.f / 30.f);
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  ASSERT_TRUE(VN);

  // The map's animation loader has lent him the climbing set, and the move has heard of it.
  AGloamAnimLoader* Loader = nullptr;
  for (FActorIterator It(Level.GetWorld(), TRUE); It && !Loader; ++It) Loader = Cast<AGloamAnimLoader>(*It);
  ASSERT_TRUE(Loader);
  EXPECT_EQ(Loader->Hero, Hero);
  EXPECT_TRUE(FGloam3CVerticalNavigation::IsVNAnimSetLoaded());
  ASSERT_TRUE(Hero->Mesh);
  ASSERT_EQ(Loader->AnimSets.Num(), 1);
  EXPECT_TRUE(Hero->Mesh->AnimSets.ContainsItem(Loader->AnimSets(0)));

  // Hanging from the ledge, 200 up, his feet stay 28 above the floor: a hang, not a step, so
  // climbing up is on offer.
  const FActionRequestDelegate* ClimbUp = FActionRequestRegistry::Get().Find(FName(TEXT("VN_GroundEntry")));
  ASSERT_TRUE(ClimbUp);
  EXPECT_TRUE(FActionRequestRegistry::CallIsAvailable(*ClimbUp));
  ASSERT_EQ(CheckVNEntryInput(Hero, FName(TEXT("VN_GroundEntry"))), 1);
  EXPECT_EQ(VN->EntryKind, VNE_Ground);
  ASSERT_TRUE(VN->EntryTarget.Edge.Owner);
  EXPECT_EQ(VN->EntryTarget.Edge.Owner->GetName(), FString(TEXT("EastLedge")));
  EXPECT_NEAR(VN->EntryTarget.Point.Z, 200.f, 0.01f);
  // The console's listing of his 3C says so, no key held.
  AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(PC && PC->bIsPlayer);
  if (!Cast<UGloamPlayerInput>(PC->PlayerInput)) PC->PlayerInput = ConstructObject<UGloamPlayerInput>(PC);
  Hero->m3CComponentManager->Tick3C(1.f / 30.f);
  UGloamEngine* Engine = ConstructObject<UGloamEngine>();
  Engine->AddToRoot();
  GEngine = Engine;
  FOutputDeviceMemory Listing;
  EXPECT_TRUE(Engine->ExecGloamCommand(TEXT("SHOWHSM 3C HSM"), Listing));
  EXPECT_TRUE(Listing.Contains(TEXT("FGloam3CStandingState"))) << *Listing.GetText();
  EXPECT_TRUE(Listing.Contains(TEXT("Available: ")) && Listing.Contains(TEXT("VN_GroundEntry"))) << *Listing.GetText();

  // The loader gone, the set goes with it, and climbing is no longer offered.
  Loader->ConditionalBeginDestroy();
  EXPECT_FALSE(FGloam3CVerticalNavigation::IsVNAnimSetLoaded());
  EXPECT_FALSE(Hero->Mesh->AnimSets.ContainsItem(Loader->AnimSets(0)));
  EXPECT_FALSE(FActionRequestRegistry::CallIsAvailable(*ClimbUp));
  GEngine = nullptr;
  Engine->RemoveFromRoot();
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
}

TEST(GuidanceRefreshTest, OnThePillarsTopFacingItsEdgeTheHeroMayJumpDownToTheFloor) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(430, 380, 300 + 79), 34.f, 78.f, NAME_None,
                                                                AGloamPawn_Hero::StaticClass(),
                                                                AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  Level.BeginPlay();
  Level.Tick(1.f / 30.f);
  const QWORD SavedFrame = GFrameCounter;
  const struct {
    const char* Name;
    INT Yaw;
    UBOOL bFound;
  } Cases[] = {
      {"facing the east edge 20 away", 0, TRUE},
      {"facing the west edge, 80 away", 32768, FALSE},
      {"facing the north edge, 70 away", 16384, FALSE},
  };
  for (const auto& Case : Cases) {
    // Turned between two frames: the next frame's search looks again.
    Hero->SetRotation(FRotator(0, Case.Yaw, 0));
    ++GFrameCounter;
    FVector Target;
    ASSERT_EQ(GetJumpDownTarget(Hero, Target), Case.bFound) << Case.Name;
    if (!Case.bFound) continue;
    EXPECT_NEAR(Target.Z, 0.f, 0.5f) << "the floor below";
    EXPECT_GT(Target.X, 450.f + 34.f) << "past the edge";
    EXPECT_NEAR(Target.Y, 380.f, 0.01f);
    FGloamJumpDownRequest* JumpDown = GetJumpDownRequest(Hero->m3CComponentManager->Controller);
    ASSERT_TRUE(JumpDown);
    EXPECT_TRUE(JumpDown->CanJumpDown(FName(TEXT("JumpDown"))));
  }
  GFrameCounter = SavedFrame;
}

}  // namespace
