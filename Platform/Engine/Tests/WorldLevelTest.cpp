// Levels joining and leaving a world: what their actors and geometry do in play and after.
#include "ActorEventRecorder.h"
#include "TestLevelBuilder.h"
#include "WorldTestClasses.h"

#include "UnObjPackage.h"

namespace {

// Adds a separately built level to a world and takes it out again, by RemoveLevel() or by garbage
// collection, then checks that its actors, geometry and cross-level links are gone from play. The
// last test does the same for a whole world and its map name. FStreamedLevel builds the level with
// ConstructObject and AddActor() alone, so its actors attach and begin play when AddLevel() brings
// them into a world.
class WorldLevelTest : public FWorldTest {};

// A level of its own package, as a loader makes one: a wall whose face is at x = 492, a lift and a
// volume, made in the level before it is in any world.
struct FStreamedLevel {
  ULevel* Level;
  ATestBlocker* Lift;
  AVolume* Mist;

  FStreamedLevel() {
    UPackage* Package = UPackage::CreatePackage(TEXT("TestMap_Streamed"));
    Level = ConstructObject<ULevel>(Package, FName(TEXT("PersistentLevel")));
    FCollisionSurface Surface;
    // The box refers to its surface by index, so the surface is added first; Build() comes after
    // the last box.
    const INT Index = Level->Geometry.AddSurface(Surface);
    Level->Geometry.AddBox(FBox(FVector(492, -500, 0), FVector(508, 500, 300)), Index);
    Level->Geometry.Build();
    Lift = ConstructObject<ATestBlocker>(Level, FName(TEXT("Lift")));
    Lift->Location = FVector(-300, 0, 41);
    Lift->bCollideWorld = 0;
    Mist = ConstructObject<APhysicsVolume>(Level, FName(TEXT("Mist")));
    Mist->Location = FVector(200, 0, 100);
    EXPECT_TRUE(Level->AddActor(Lift));
    EXPECT_TRUE(Level->AddActor(Mist));
    EXPECT_FALSE(Level->AddActor(Lift)) << "listed once";
  }
};

TEST_F(WorldLevelTest, AStreamedLevelJoinsPlayAndLeavesItCleanly) {
  FTestLevelBuilder Main;
  Main.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  Main.Build();
  // Play starts before the level is added, so AddLevel() itself has to send PostBeginPlay to the
  // new actors.
  Main.BeginPlay();
  UWorld* World = Main.GetWorld();
  FStreamedLevel Part;
  EXPECT_FALSE(Part.Lift->CollisionComponent->IsAttached()) << "nothing is in play before the level is";
  const FVector Start(0, 0, 100), End(1000, 0, 100);
  FCheckResult Hit;
  EXPECT_TRUE(World->SingleLineCheck(Hit, nullptr, End, Start, TRACE_World));

  // Asked for before the recorder starts, so that an actor this call may bring about does not show
  // up in the log.
  ASSERT_TRUE(Main.GetWorldInfo()->GetDefaultPhysicsVolume());
  FActorEventRecorder Events({TEXT("PostBeginPlay"), TEXT("Touch"), TEXT("UnTouch"), TEXT("BaseChange")});
  ASSERT_TRUE(World->AddLevel(Part.Level));
  EXPECT_FALSE(World->AddLevel(Part.Level));
  EXPECT_EQ(Part.Level->GetOwningWorld(), World);
  EXPECT_EQ(Events.Of(TEXT("PostBeginPlay")), (std::vector<std::string>{"PostBeginPlay Lift", "PostBeginPlay Mist"}))
      << "a level joining a world in play begins play";
  ASSERT_FALSE(World->SingleLineCheck(Hit, nullptr, End, Start, TRACE_World));
  EXPECT_NEAR(Hit.Location.X, 492.f, 0.2f);
  // The hit names the level its geometry came from, which tells this wall from the main level's
  // floor.
  EXPECT_EQ(Hit.Level, Part.Level);
  EXPECT_TRUE(Part.Lift->CollisionComponent->IsInCollisionHash());

  // Across levels: a pawn of the main level touches the mist and rides the lift.
  APawn* Hero = Main.SpawnPawn(FVector(200, 0, 51), 30.f, 50.f, FName(TEXT("Hero")));
  ATestActor* Cargo = Main.Spawn<ATestActor>(FVector(-300, 0, 100), FRotator(), FName(TEXT("Cargo")));
  Cargo->SetBase(Part.Lift);
  EXPECT_TRUE(Hero->Touching.ContainsItem(Part.Mist));
  INT Visited = 0;
  for (FActorIterator It(World); It; ++It) Visited += *It == Part.Lift;
  EXPECT_EQ(Visited, 1);

  // Emptied so that the log holds just what the removal causes: the rider loses its base first,
  // then both sides of the touch are told, Mist before Hero.
  Events.Clear();
  ASSERT_TRUE(World->RemoveLevel(Part.Level));
  EXPECT_EQ(Events.GetLog(),
            (std::vector<std::string>{"BaseChange Cargo", "UnTouch Mist Hero", "UnTouch Hero Mist"}));
  EXPECT_EQ(Cargo->Base, nullptr);
  EXPECT_EQ(Hero->Touching.Num(), 0);
  EXPECT_TRUE(World->SingleLineCheck(Hit, nullptr, End, Start, TRACE_World)) << "its wall is gone";
  EXPECT_FALSE(Part.Lift->CollisionComponent->IsAttached());
  for (FActorIterator It(World); It; ++It) EXPECT_NE(*It, Part.Lift);
  EXPECT_FALSE(World->RemoveLevel(Part.Level));
  EXPECT_FALSE(World->RemoveLevel(World->PersistentLevel)) << "the persistent level stays";
  // One more tick runs the world without the removed level, with Cargo and Hero still in it.
  Main.Tick();
}

TEST_F(WorldLevelTest, ALevelCollectedWhileInPlayLeavesItFirst) {
  FTestLevelBuilder Main;
  // The main level gets no floor here, so the counts below are plain: one level and one geometry
  // remain, and no colliding primitive.
  FStreamedLevel Part;
  UWorld* World = Main.GetWorld();
  ASSERT_TRUE(World->AddLevel(Part.Level));
  // No RemoveLevel() call is made; the collection itself has to take the level out of the world.
  Part.Level->MarkPendingKill();
  UObject::CollectGarbage();
  EXPECT_EQ(World->Levels.Num(), 1);
  EXPECT_EQ(World->GetLevelGeometry().Num(), 1);
  EXPECT_EQ(World->GetNumCollidingPrimitives(), 0);
  FCheckResult Hit;
  EXPECT_TRUE(World->SingleLineCheck(Hit, nullptr, FVector(1000, 0, 100), FVector(0, 0, 100), TRACE_AllBlocking));
  Main.Tick();
}

TEST_F(WorldLevelTest, AWorldOutOfPlayGivesUpItsMapsPlace) {
  UWorld* Previous = GWorld;
  UWorld* First = UWorld::CreateNew(TEXT("TestMap_Twice"), FALSE);
  ASSERT_TRUE(First);
  EXPECT_EQ(GWorld, Previous) << "not made current when not asked";
  // The name is refused while First is in play, and "Bad Name" is refused for its space; both give
  // null.
  EXPECT_EQ(UWorld::CreateNew(TEXT("TestMap_Twice"), FALSE), nullptr) << "a map holds one world in play";
  EXPECT_EQ(UWorld::CreateNew(TEXT("Bad Name"), FALSE), nullptr);
  First->CleanupWorld();
  UWorld* Second = UWorld::CreateNew(TEXT("TestMap_Twice"), FALSE);
  ASSERT_TRUE(Second);
  // Second gets the plain path although First still exists, because First no longer sits in the
  // same outer.
  EXPECT_EQ(Second->GetPathName(), FString("TestMap_Twice.TheWorld"));
  EXPECT_NE(First->GetOuter(), Second->GetOuter());
  // First may still be used here, since no collection has run since its cleanup.
  EXPECT_TRUE(First->SpawnActor(ATestActor::StaticClass()) == nullptr) << "a world out of play spawns nothing";
  Second->CleanupWorld();
  UObject::CollectGarbage();
  // Second is compared as a pointer value and not dereferenced, as the collection may have freed
  // it.
  EXPECT_EQ(UWorld::GetWorlds().ContainsItem(Second), FALSE);
}

}  // namespace
