// A small level end to end: built in code, a pawn with a controller and a few actors, ticked for
// some frames; tick order, a line check, moves against a wall, a volume's touches, and an actor
// destroyed and collected.
#include "ActorEventRecorder.h"
#include "TestLevelBuilder.h"
#include "WorldTestClasses.h"

#include "FMemStack.h"

namespace {

// Runs a small level built in code through ticking, line checks, moves, touches and destruction,
// and compares the results with expected event logs and positions. Each test makes its own
// FSmallLevel, so no test sees another's actors. Where events matter, the recorder is created
// after the actors are in place, so its log starts with the action under test, and clearing it
// separates one action from the next. The base fixture registers the test classes before a test
// body spawns them.
class WorldScenarioTest : public FWorldTest {};

// A room: a floor whose top is at z = 0 from -1000 to 1000, a wall whose face is at x = 492 and
// one whose face is at y = 492, 300 high; a physics volume between x = 200 and 300.
struct FSmallLevel {
  FTestLevelBuilder Level;
  UPhysicalMaterial* Stone;
  APhysicsVolume* Water;

  FSmallLevel() {
    Stone = Level.MakePhysicalMaterial(TEXT("Stone"));
    // Only the walls get this surface, so a hit that reports Stone came from a wall and not from
    // the floor.
    const INT StoneSurface = Level.AddSurface(Stone);
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    // The 16 is the thickness, centred on the line at x = 500, so the near face is at 500 - 8 =
    // 492.
    Level.AddWall(FVector(500, -1000, 0), FVector(500, 1000, 0), 300.f, 16.f, StoneSurface);
    Level.AddWall(FVector(-1000, 500, 0), FVector(1000, 500, 0), 300.f, 16.f, StoneSurface);
    Level.Build();
    Water = Cast<APhysicsVolume>(
        Level.SpawnVolume(FBox(FVector(200, -100, 0), FVector(300, 100, 200)), FName(TEXT("Water"))));
  }
};

TEST_F(WorldScenarioTest, TicksGroupsInOrderWithThePriorityPassFirst) {
  FSmallLevel Room;
  APawn* Hero = Room.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, FName(TEXT("Hero")));
  ASSERT_TRUE(Hero && Hero->Controller);
  struct FEntry {
    const TCHAR* Name;
    ETickingGroup Group;
    UBOOL bPriority;
  };
  // The rows are mixed in both group and priority, so ticking in spawn order could not give the
  // expected sequence.
  const FEntry Entries[] = {
      {TEXT("LateNormal"), TG_PostAsyncWork, FALSE},     {TEXT("EarlyNormal"), TG_PreAsyncWork, FALSE},
      {TEXT("MiddleNormal"), TG_DuringAsyncWork, FALSE}, {TEXT("LatePriority"), TG_PostAsyncWork, TRUE},
      {TEXT("EarlyPriority"), TG_PreAsyncWork, TRUE},    {TEXT("Effects"), TG_EffectsUpdateWork, FALSE},
  };
  std::vector<std::string> Names;
  for (const FEntry& Entry : Entries) {
    AActor* Actor = Room.Level.Spawn<ATestActor>(FVector(-500, 0, 100), FRotator(), FName(Entry.Name));
    ASSERT_TRUE(Actor);
    Actor->SetTickGroup(Entry.Group);
    Actor->SetTickPriority(Entry.bPriority);
    Names.push_back(*Actor->GetName());
  }
  // Hero is spawned first but gets its priority last, and is expected after EarlyPriority: within
  // the pass the order is that of joining.
  Hero->SetTickPriority(TRUE);
  Names.push_back("Hero");

  FActorEventRecorder Events({TEXT("Tick")});
  Room.Level.Tick(1.f / 30.f, 2);
  std::vector<std::string> Order;
  for (const std::string& Line : Events.GetLog()) {
    // A line reads "Tick Name", so dropping five characters leaves the name. Actors not listed in
    // Names are left out of the comparison.
    const std::string Name = Line.substr(5);
    if (std::find(Names.begin(), Names.end(), Name) != Names.end()) Order.push_back(Name);
  }
  const std::vector<std::string> Frame = {"EarlyPriority", "Hero",       "EarlyNormal", "MiddleNormal",
                                          "LatePriority",  "LateNormal", "Effects"};
  std::vector<std::string> TwoFrames = Frame;
  TwoFrames.insert(TwoFrames.end(), Frame.begin(), Frame.end());
  EXPECT_EQ(Order, TwoFrames);
  // The world's own clocks went on with it.
  EXPECT_NEAR(Room.Level.GetWorldInfo()->TimeSeconds, 2.f / 30.f, 1e-6f);
}

TEST_F(WorldScenarioTest, ALineCheckHitsTheWallWithItsNormalTimeAndMaterial) {
  FSmallLevel Room;
  FCheckResult Hit;
  const FVector Start(0, 0, 100), End(1000, 0, 100);
  ASSERT_FALSE(Room.Level.GetWorld()->SingleLineCheck(Hit, nullptr, End, Start, TRACE_World | TRACE_Accurate));
  EXPECT_NEAR(Hit.Time, 0.492f, 1e-5f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(-1, 0, 0), 1e-5f);
  EXPECT_VECTOR_NEAR(Hit.Location, FVector(492, 0, 100), 1e-2f);
  EXPECT_EQ(Hit.Actor, Room.Level.GetWorldInfo()) << "the levels' geometry is the world info's";
  EXPECT_EQ(Hit.PhysMaterial, Room.Stone);
  EXPECT_EQ(Hit.Level, Room.Level.GetLevel());
  // Without TRACE_Accurate the hit backs off the wall.
  ASSERT_FALSE(Room.Level.GetWorld()->SingleLineCheck(Hit, nullptr, End, Start, TRACE_World));
  // The two bounds allow a back-off of less than 0.2 units, which is 0.0002 of the 1000 long line.
  EXPECT_LT(Hit.Time, 0.492f);
  EXPECT_GT(Hit.Time, 0.4918f);
}

TEST_F(WorldScenarioTest, MovesStopAtTheWallAndSlideAlongIt) {
  FSmallLevel Room;
  APawn* Hero = Room.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, FName(TEXT("Hero")));
  ASSERT_TRUE(Hero);
  FActorEventRecorder Events({TEXT("HitWall")});
  UWorld* World = Room.Level.GetWorld();

  FCheckResult Hit;
  // TRUE here does not mean the whole way was covered; a Hit.Time below 1 tells that the wall cut
  // the move short. The centre stops at 492 - 30 = 462, less the skin.
  EXPECT_TRUE(World->MoveActor(Hero, FVector(1000, 0, 0), Hero->Rotation, 0, Hit));
  EXPECT_LT(Hit.Time, 1.f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(-1, 0, 0), 1e-4f);
  EXPECT_NEAR(Hero->Location.X, 462.f - COLLISION_SKIN, 0.05f) << "the cylinder stops a skin short of the wall";
  EXPECT_FLOAT_EQ(Hero->Location.Y, 0.f);
  EXPECT_EQ(Events.GetLog(), std::vector<std::string>{"HitWall Hero " + NameOf(Room.Level.GetWorldInfo())});

  // Into the wall at an angle: it stops, then slides along it toward the corner.
  Events.Clear();
  // The wall takes the 100 along X and the slide keeps the 200 along Y, so Y goes from 0 to about
  // 200. TRUE from MoveSmooth means it hit something.
  EXPECT_TRUE(Hero->MoveSmooth(FVector(100, 200, 0)));
  EXPECT_NEAR(Hero->Location.X, 462.f - COLLISION_SKIN, 0.05f);
  EXPECT_NEAR(Hero->Location.Y, 200.f, 0.5f);
  // Into the corner: both walls stop it.
  Hero->MoveSmooth(FVector(100, 1000, 0));
  EXPECT_NEAR(Hero->Location.Y, 462.f - COLLISION_SKIN, 0.05f);
  EXPECT_NEAR(Hero->Location.X, 462.f - COLLISION_SKIN, 0.05f);
}

TEST_F(WorldScenarioTest, AVolumeIsTouchedWhenEnteredAndUntouchedWhenLeft) {
  FSmallLevel Room;
  ASSERT_TRUE(Room.Water);
  APawn* Hero = Room.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, FName(TEXT("Hero")));
  ASSERT_TRUE(Hero);
  EXPECT_NE(Hero->PhysicsVolume, Room.Water);
  FActorEventRecorder Events({TEXT("Touch"), TEXT("UnTouch")});
  UWorld* World = Room.Level.GetWorld();

  FCheckResult Hit;
  // At x = 0 the cylinder reaches only to 30, clear of the volume at 200. At 250 its centre is
  // inside too, which is what decides PhysicsVolume.
  World->MoveActor(Hero, FVector(250, 0, 0), Hero->Rotation, 0, Hit);
  EXPECT_EQ(Hit.Time, 1.f) << "a volume does not block";
  EXPECT_NEAR(Hero->Location.X, 250.f, 1e-3f);
  EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"Touch Hero Water", "Touch Water Hero"}));
  EXPECT_TRUE(Hero->Touching.ContainsItem(Room.Water));
  EXPECT_TRUE(Room.Water->Touching.ContainsItem(Hero));
  EXPECT_EQ(Hero->PhysicsVolume, Room.Water);

  // Moving inside it touches nothing new.
  Events.Clear();
  World->MoveActor(Hero, FVector(10, 10, 0), Hero->Rotation, 0, Hit);
  EXPECT_TRUE(Events.GetLog().empty());

  // From 260 this ends at 410: the cylinder's near side, 380, is past the volume's end at 300, and
  // its far side, 440, is still short of the wall.
  World->MoveActor(Hero, FVector(150, 0, 0), Hero->Rotation, 0, Hit);
  EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"UnTouch Hero Water", "UnTouch Water Hero"}));
  EXPECT_TRUE(Hero->Touching.Num() == 0 && Room.Water->Touching.Num() == 0);
  EXPECT_EQ(Hero->PhysicsVolume, Room.Level.GetWorldInfo()->GetDefaultPhysicsVolume());
}

TEST_F(WorldScenarioTest, ADestroyedActorIsCollectedAndLeavesNoReferenceBehind) {
  FSmallLevel Room;
  APawn* Hero = Room.Level.SpawnPawn(FVector(250, 0, 51), 30.f, 50.f, FName(TEXT("Hero")));
  ATestBlocker* Crate = Room.Level.Spawn<ATestBlocker>(FVector(-300, 0, 41), FRotator(), FName(TEXT("Crate")));
  ATestActor* Rider = Room.Level.Spawn<ATestActor>(FVector(250, 0, 120), FRotator(), FName(TEXT("Rider")));
  ASSERT_TRUE(Hero && Crate && Rider);
  AController* Controller = Hero->Controller;
  // These calls make other objects refer to Hero as base, priority ticker and owner. With the
  // controller's pawn and the volume's touch, they are the references that destruction must clear.
  Rider->SetBase(Hero);
  Hero->SetTickPriority(TRUE);
  Crate->SetOwner(Hero);
  ASSERT_TRUE(Hero->Touching.ContainsItem(Room.Water));
  UWorld* World = Room.Level.GetWorld();
  const INT Primitives = World->GetNumCollidingPrimitives();
  // Kept as text, because Hero must not be followed once the collection has run.
  const FString HeroPath = Hero->GetPathName();
  FActorEventRecorder Events({TEXT("Destroyed"), TEXT("UnTouch"), TEXT("BaseChange")});

  // Destroying only marks the object and unlinks it; its memory stays until the collection, so its
  // flags can still be read here.
  EXPECT_TRUE(Hero->Destroy());
  EXPECT_TRUE(Hero->bDeleteMe && Hero->IsPendingKill());
  // The destroyed pawn is told it was destroyed; those it touched or carried are told it is gone.
  EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"Destroyed Hero", "BaseChange Rider", "UnTouch Water Hero"}));
  // Rider has no collision primitive and Crate stays, so the count drops by Hero's cylinder alone.
  EXPECT_EQ(World->GetNumCollidingPrimitives(), Primitives - 1);
  EXPECT_FALSE(Room.Level.GetLevel()->Actors.ContainsItem(Hero));
  EXPECT_FALSE(World->GetPriorityTickActors().ContainsItem(Hero));
  EXPECT_FALSE(Room.Water->Touching.ContainsItem(Hero));
  EXPECT_EQ(Rider->Base, nullptr);
  EXPECT_EQ(Crate->Owner, nullptr);
  EXPECT_EQ(Controller->Pawn, nullptr);
  for (FActorIterator It(World); It; ++It) EXPECT_NE(*It, Hero);
  // Nothing sees it any more.
  FCheckResult Hit;
  // The line runs down from z = 200 through the place where Hero stood. It asks for pawns only, so
  // crossing the floor does not count, and TRUE means nothing was hit.
  EXPECT_TRUE(World->SingleLineCheck(Hit, nullptr, FVector(250, 0, -10), FVector(250, 0, 200), TRACE_Pawns));

  // The world's tick and the collection take it away.
  Room.Level.Tick();
  UObject::CollectGarbage();
  EXPECT_EQ(FindObject<APawn>(ANY_PACKAGE, *HeroPath), nullptr);
  EXPECT_EQ(Controller->Pawn, nullptr);
  for (AActor* Actor : Room.Level.GetLevel()->Actors) EXPECT_TRUE(Actor != nullptr);
  // More frames after the collection, so that ticking runs over the lists Hero was taken from.
  Room.Level.Tick(1.f / 30.f, 3);
}

}  // namespace
