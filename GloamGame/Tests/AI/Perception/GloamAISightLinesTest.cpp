// Sight lines: which actors between the guard and the hero hide him from each shape (other NPCs,
// and that only until the guard chases; never triggers nor hero-only walls), the channels a sight
// line is traced over, and the two blockers besides geometry: clouds thick enough along the line
// and element interaction volumes of the blocking kind.
#include "VisionTestSupport.h"

#include "GloamBlockingVolume_Hero.h"
#include "GloamElementInteractionVolume.h"
#include "GloamElements.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudParticle.h"
#include "TestMapSupport.h"
#include "UnTrigger.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

class GloamAISightLinesTest : public FVisionFixture {
protected:
  // Halfway between the guard's eye and the hero.
  const FVector Between{300.f, 0.f, 100.f};

  UBOOL SeesHero(UGloamAISensor* _Shape) {
    Sensed.Empty();
    return RunUpdate(_Shape, {Hero}) == 2 && Sensed.HasKey(Hero);
  }

  AActor* SpawnBlocker(const char* _Kind) {
    const FBox Box(Between - FVector(20.f, 60.f, 60.f), Between + FVector(20.f, 60.f, 60.f));
    const FString Kind(_Kind);
    if (Kind == TEXT("NPC")) return SpawnBystander(Between);
    if (Kind == TEXT("trigger")) return Level->Spawn<ATrigger>(Between);
    if (Kind == TEXT("hero wall")) return Level->SpawnVolume(Box, NAME_None, AGloamBlockingVolume_Hero::StaticClass());
    if (Kind == TEXT("wall")) {
      AStaticMeshActor* Wall = Level->SpawnStaticMeshBox(Box);
      UStaticMesh* Mesh = Wall->StaticMeshComponent->StaticMesh;
      Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
      FKBoxElem Element;
      Element.HalfExtent = Box.GetExtent();
      Mesh->BodySetup->AggGeom.BoxElems.AddItem(Element);
      return Wall;
    }
    return nullptr;
  }

  // A cloud of the game's element interaction manager whose one gas cell on the line has exactly
  // the opacity asked.
  AGloamLocalizedCloud* SpawnCloud(FLOAT _Opacity) {
    auto* Settings = ConstructObject<UGloamLocalizedCloudParticle>(Game);
    Settings->CellSize = 45.f;
    Settings->ProbeSize = 30.f;
    FGloamLocalizedCloudType Smoke;
    Smoke.Name = FName(TEXT("Smoke"));
    Smoke.ElementMask = CLOUDELEMENT_ShadowsLight | CLOUDELEMENT_BlocksSight;
    Smoke.SightDensity = 1.f;
    Smoke.Lifetime = 50.f;
    Settings->CloudTypes.AddItem(Smoke);
    Settings->Sanitize();
    auto* Cloud = Level->Spawn<AGloamLocalizedCloud>(Between);
    EXPECT_NE(Cloud, nullptr);
    if (!Cloud) return nullptr;
    Cloud->Settings = Settings;
    EXPECT_EQ(Cloud->AddGas(Between, 0, 0.5f, 0.f, 50.f), 1);
    Cloud->Tick(0.001f, LEVELTICK_All);
    FGloamCloudGrid& Grid = *Cloud->CloudComponents[0]->Grid;
    const INT Cell = Grid.FindCellAt(Between);
    EXPECT_NE(Cell, INDEX_NONE);
    if (Cell != INDEX_NONE) Grid.Cells[Cell].Amount[0] = _Opacity;
    UGloamElementInteractionManager::GetCurrent()->RegisterCloud(Cloud);
    return Cloud;
  }
};

TEST_F(GloamAISightLinesTest, AnotherNPCHidesTheHeroUntilTheGuardChasesAndTriggersAndHeroWallsNever) {
  struct FCase {
    const char* Blocker;
    const char* Shape;
    BYTE Container;
    UBOOL bSees;
  };
  const FCase Cases[] = {
      {"none", "pinched pie", 1, TRUE},
      {"NPC", "pinched pie", 1, FALSE},
      {"NPC", "pinched pie", 5, TRUE},
      {"NPC", "cylinder", 4, FALSE},
      {"NPC", "cylinder", 5, TRUE},
      // The pie wants the hero as the first thing its line meets, chase or not.
      {"none", "pie", 1, TRUE},
      {"NPC", "pie", 5, FALSE},
      {"trigger", "pie", 1, TRUE},
      {"trigger", "cylinder", 1, TRUE},
      {"hero wall", "pie", 1, TRUE},
      {"hero wall", "pinched pie", 1, TRUE},
      {"wall", "pie", 1, FALSE},
      {"wall", "cylinder", 5, FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Blocker << " before a " << Case.Shape << " in container "
                                    << (INT)Case.Container);
    AActor* Blocker = SpawnBlocker(Case.Blocker);
    const FString Shape(Case.Shape);
    UGloamAISensor* Sensor = Shape == TEXT("pie")           ? (UGloamAISensor*)MakePie(1000.f, 90.f, 200.f, TRUE)
                             : Shape == TEXT("pinched pie") ? (UGloamAISensor*)MakePinchedPie(1000.f, 90.f, 30.f, 30.f, TRUE)
                                                            : (UGloamAISensor*)MakeCylinder(1000.f, 200.f, TRUE);
    GuardController->mReportedContainer = Case.Container;
    EXPECT_EQ(SeesHero(Sensor), Case.bSees);
    // The shape alone, without a sight line, sees him in every case.
    static_cast<UGloamAIVisionSensor*>(Sensor)->mVisionFlags = 0;
    EXPECT_TRUE(SeesHero(Sensor));
    if (Blocker) Blocker->Destroy();
  }
}

TEST_F(GloamAISightLinesTest, APieLeavesThePawnChannelOutForActorsRegisteredWithTheGuard) {
  UGAIVS_Pie* Pie = MakePie(1000.f, 90.f, 200.f, TRUE);
  AGloamPawn_NPC* Bystander = SpawnBystander(Between);
  ASSERT_NE(Bystander, nullptr);
  EXPECT_FALSE(SeesHero(Pie)) << "the bystander is the first thing the line meets";
  // Registered, the hero is looked for without the pawn channel: neither pawn is met, the line is clear.
  Guard->mRegisteredActors.Set(Hero, 1);
  EXPECT_TRUE(SeesHero(Pie));
  Guard->mRegisteredActors.Set(Bystander, 1);
  Guard->mRegisteredActors.Remove(Hero);
  EXPECT_FALSE(SeesHero(Pie)) << "only the target's registration counts";
}

TEST_F(GloamAISightLinesTest, TheSightChannelsAreTheGuardsOwnOrBothSets) {
  EXPECT_EQ(SightChannels, 0x66u);
  EXPECT_EQ(WideSightChannels, 0x473u);
  EXPECT_EQ(GetSensorRaycastChannels(nullptr, nullptr), 0x477u);
  EXPECT_EQ(GetSensorRaycastChannels(nullptr, Hero), 0x477u);
  Guard->mVisionRaycastChannels = SightChannels;
  EXPECT_EQ(GetSensorRaycastChannels(nullptr, Guard), 0x66u);
  // Over the static set alone another NPC is not looked for.
  SpawnBystander(Between);
  EXPECT_TRUE(SeesHero(MakeCylinder(1000.f, 200.f, TRUE)));
}

TEST_F(GloamAISightLinesTest, CloudsAboveTheLimitAndElementVolumesOfKindTwoBlock) {
  const FVector Eye = Guard->Location, Target = Hero->Location;
  EXPECT_FALSE(IsSightLineBlocked(Eye, Target)) << "clear air";
  struct FCloudCase {
    FLOAT Opacity;
    UBOOL bBlocked;
  };
  const FCloudCase Clouds[] = {{0.05f, FALSE}, {0.1f, FALSE}, {0.1001f, TRUE}, {0.8f, TRUE}};
  for (const FCloudCase& Case : Clouds) {
    SCOPED_TRACE(testing::Message() << "cloud of opacity " << Case.Opacity);
    AGloamLocalizedCloud* Cloud = SpawnCloud(Case.Opacity);
    ASSERT_NE(Cloud, nullptr);
    EXPECT_NEAR(Cloud->Opacity(Eye, Target, 0.99f, CLOUDELEMENT_BlocksSight), Case.Opacity, 1e-6f);
    EXPECT_EQ(IsSightLineBlocked(Eye, Target), Case.bBlocked);
    EXPECT_EQ(IsSightLineBlocked(Target, Eye), Case.bBlocked);
    UGloamElementInteractionManager::GetCurrent()->UnregisterCloud(Cloud);
    Cloud->Destroy();
  }
  for (BYTE Kind : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "element volume of kind " << (INT)Kind);
    auto* Volume = Cast<AGloamElementInteractionVolume>(Level->SpawnVolume(
        FBox(Between - FVector(50.f, 50.f, 50.f), Between + FVector(50.f, 50.f, 50.f)), NAME_None,
        AGloamElementInteractionVolume::StaticClass()));
    ASSERT_NE(Volume, nullptr);
    Volume->mElementKind = Kind;
    EXPECT_EQ(IsSightLineBlocked(Eye, Target), Kind == 2);
    EXPECT_FALSE(IsSightLineBlocked(Eye, Eye + FVector(100.f, 0.f, 0.f))) << "a line that stops short of it";
    Volume->Destroy();
  }
}

TEST_F(GloamAISightLinesTest, OnlyTheSensingUpdateAsksCloudsAndElementVolumes) {
  auto* Volume = Cast<AGloamElementInteractionVolume>(
      Level->SpawnVolume(FBox(Between - FVector(50.f, 50.f, 50.f), Between + FVector(50.f, 50.f, 50.f)), NAME_None,
                         AGloamElementInteractionVolume::StaticClass()));
  ASSERT_NE(Volume, nullptr);
  Volume->mElementKind = 2;
  UGloamAISensor* Shapes[] = {MakePie(1000.f, 90.f, 200.f, TRUE), MakePinchedPie(1000.f, 90.f, 30.f, 30.f, TRUE),
                              MakeCylinder(1000.f, 200.f, TRUE)};
  for (UGloamAISensor* Shape : Shapes) {
    SCOPED_TRACE(*Shape->GetClass()->GetName());
    EXPECT_FALSE(SeesHero(Shape));
    EXPECT_TRUE(Shape->SensePosition(Config, Guard, GuardMatrix(), Hero->Location, Hero));
  }
  Volume->mElementKind = 1;
  for (UGloamAISensor* Shape : Shapes) EXPECT_TRUE(SeesHero(Shape)) << *Shape->GetClass()->GetName();
}

// The built-in map's meshes carry boxes and no simple shapes: a guard's sight line through the
// pillar or a partition jamb meets it, over the channels guards see by.
TEST(GloamAISightLinesMapTest, ThePillarAndThePartitionJambsHideWhatIsBehindThem) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f);
  const DWORD Channels = WideSightChannels | SightChannels;
  const auto Blocked = [&](const FVector& _A, const FVector& _B) {
    return IsSightLineTraceBlocked(_A, _B, Channels, EGloamSightLineFilter::IgnoreNPCAndTarget, nullptr, nullptr);
  };
  AActor* Pillar = Map.Level.FindActor<AActor>(TEXT("Pillar"));
  AActor* Jamb = Map.Level.FindActor<AActor>(TEXT("PartitionWestJamb"));
  ASSERT_TRUE(Pillar && Jamb);
  for (AActor* Wall : {Pillar, Jamb}) {
    const FVector At = Wall->Location;
    EXPECT_TRUE(Blocked(At + FVector(-200, -200, -50), At + FVector(200, 200, -50))) << *Wall->GetName();
  }
  EXPECT_FALSE(Blocked(Pillar->Location + FVector(-200, 200, -50), Pillar->Location + FVector(-200, -200, -50)))
      << "beside the pillar";
}
