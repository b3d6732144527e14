// Actors: spawning (and what is refused), templates, destruction, bases, physics modes and the
// probe test.
#include "ActorEventRecorder.h"
#include "TestLevelBuilder.h"
#include "WorldTestClasses.h"

#include "UnObjPackage.h"

namespace {

class ActorTest : public FWorldTest {};

// A floor whose top is at z = 0 and a wall whose face is at x = 492.
struct FActorLevel {
  FTestLevelBuilder Level;
  UWorld* World;
  FActorLevel() {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.AddWall(FVector(500, -2000, 0), FVector(500, 2000, 0), 300.f);
    Level.Build();
    World = Level.GetWorld();
  }
};

// Each case is one SpawnActor call that must return null. The actor count and the lookup of the
// named actor then show that the refusals left nothing behind in the level.
TEST_F(ActorTest, SpawningRefusesWhatCannotBeSpawned) {
  FActorLevel L;
  ULevel* Outside = ConstructObject<ULevel>(L.Level.GetPackage(), FName(TEXT("Outside")));
  ATestActor* Named = L.Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("Taken")));
  ASSERT_TRUE(Named);
  struct FCase {
    const char* What;
    UClass* Class;
    FName Name;
    FVector Location;
    ULevel* InLevel;
    AActor* Template;
  };
  const FCase Cases[] = {
      {"not an actor class", UPhysicalMaterial::StaticClass(), NAME_None, FVector(), nullptr, nullptr},
      {"an abstract class", AActor::StaticClass(), NAME_None, FVector(), nullptr, nullptr},
      {"a static class", AStaticMeshActor::StaticClass(), NAME_None, FVector(), nullptr, nullptr},
      {"a name already taken", ATestActor::StaticClass(), FName(TEXT("Taken")), FVector(), nullptr, nullptr},
      {"a level outside the world", ATestActor::StaticClass(), NAME_None, FVector(), Outside, nullptr},
      {"a template of another class", ATestBlocker::StaticClass(), NAME_None, FVector(), nullptr, Named},
      {"inside the floor", ATestBlocker::StaticClass(), NAME_None, FVector(0, 0, 10), nullptr, nullptr},
  };
  // Counted after Named was spawned, so that actor is part of both totals.
  const INT Before = L.Level.GetLevel()->GetNumActors();
  for (const FCase& Case : Cases) {
    // The first FALSE keeps the placement check on, which refuses the blocker inside the floor.
    // The Forced spawn below passes TRUE there and stays at z = 10.
    EXPECT_EQ(L.World->SpawnActor(Case.Class, Case.Name, Case.Location, FRotator(), Case.Template, FALSE, FALSE,
                                  nullptr, nullptr, FALSE, Case.InLevel),
              nullptr)
        << Case.What;
  }
  EXPECT_EQ(L.Level.GetLevel()->GetNumActors(), Before);
  EXPECT_EQ(FindObject<ATestActor>(L.Level.GetLevel(), TEXT("Taken")), Named) << "the named actor is left as it was";

  // Placed half into the floor, what collides when placing is moved out; what ignores collision stays.
  APawn* Pawn = L.World->SpawnActor<APawn>(FVector(0, 0, 10));
  ASSERT_TRUE(Pawn);
  // The location is the cylinder's centre, so it must rise from 10 to about 22 for the bottom to
  // clear the floor at 0.
  EXPECT_GE(Pawn->Location.Z, 22.f - 0.01f) << "the default cylinder is 22 high";
  ATestBlocker* Forced = Cast<ATestBlocker>(
      L.World->SpawnActor(ATestBlocker::StaticClass(), NAME_None, FVector(0, 0, 10), FRotator(), nullptr, TRUE));
  ASSERT_TRUE(Forced);
  EXPECT_EQ(Forced->Location, FVector(0, 0, 10));
}

TEST_F(ActorTest, SpawnedActorsBeginPlayWithTheirOwnerAndTime) {
  FActorLevel L;
  // Three ticks of 0.1 s bring the world's time to 0.3, the creation time expected of Gift.
  L.Level.Tick(0.1f, 3);
  FActorEventRecorder Events({TEXT("PreBeginPlay"), TEXT("PostBeginPlay")});
  ATestActor* Boss = L.Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("Boss")));
  APawn* Pawn = L.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, FName(TEXT("Minion")));
  AActor* Gift = L.World->SpawnActor(ATestActor::StaticClass(), FName(TEXT("Gift")), FVector(), FRotator(), nullptr,
                                     FALSE, FALSE, Boss, Pawn);
  ASSERT_TRUE(Gift);
  EXPECT_EQ(Gift->Owner, Boss);
  EXPECT_EQ(Gift->Instigator, Pawn);
  EXPECT_NEAR(Gift->CreationTime, 0.3f, 1e-5f);
  // Boss and Minion were recorded as well, so only the last entries are compared.
  EXPECT_EQ(Events.Of(TEXT("PreBeginPlay")).back(), "PreBeginPlay Gift");
  EXPECT_EQ(Events.GetLog().back(), "PostBeginPlay Gift");
  EXPECT_TRUE(Gift->bHasBegunPlay);
  // An owner may not be owned by what it owns.
  EXPECT_FALSE(Boss->SetOwner(Gift));
  EXPECT_EQ(Boss->Owner, nullptr);
  // The world begins play once; actors that began already are left alone.
  Events.Clear();
  // Neither call may log an event, since the actors here began play when they were spawned.
  L.World->BeginPlay();
  L.World->BeginPlay();
  EXPECT_TRUE(Events.GetLog().empty());
  EXPECT_TRUE(L.Level.GetWorldInfo()->bBegunPlay);
}

// The template is given values unlike its class defaults, so what the spawned crate shows must
// have come from the template.
TEST_F(ActorTest, ATemplateHandsOverItsValuesAndItsComponentsSettings) {
  FActorLevel L;
  // Constructed in the package with the archetype flag, not spawned, so it takes no place in the
  // level.
  ATestBlocker* Archetype =
      ConstructObject<ATestBlocker>(L.Level.GetPackage(), FName(TEXT("BigCrate")), RF_ArchetypeObject);
  Archetype->Cylinder->CollisionRadius = 77.f;
  Archetype->Tag = FName(TEXT("Crates"));
  Archetype->bCollideWorld = 0;
  AActor* Spawned =
      L.World->SpawnActor(ATestBlocker::StaticClass(), NAME_None, FVector(0, 0, 100), FRotator(), Archetype);
  ATestBlocker* Crate = Cast<ATestBlocker>(Spawned);
  ASSERT_TRUE(Crate);
  EXPECT_EQ(Crate->GetArchetype(), Archetype);
  EXPECT_EQ(Crate->Tag, FName(TEXT("Crates")));
  ASSERT_TRUE(Crate->Cylinder);
  EXPECT_EQ(Crate->Cylinder->GetOuter(), Crate) << "every actor has components of its own";
  EXPECT_EQ(Crate->Cylinder->CollisionRadius, 77.f);
  // The crate's collision pointer and component list must lead to its own cylinder, not to the
  // template's.
  EXPECT_EQ(Crate->CollisionComponent, Crate->Cylinder);
  EXPECT_EQ(Crate->Components, TArray<UActorComponent*>{Crate->Cylinder});
  EXPECT_TRUE(Crate->Cylinder->IsAttached());
  EXPECT_FALSE(Archetype->Cylinder->IsAttached()) << "templates are never in play";
  FCheckResult Hit;
  // SingleLineCheck returns false on a hit. The line starts at x = -200 and runs to the crate's
  // centre at 0, so it meets the cylinder of radius 77 at x = -77.
  ASSERT_FALSE(L.World->SingleLineCheck(Hit, nullptr, FVector(0, 0, 100), FVector(-200, 0, 100), TRACE_Others));
  EXPECT_EQ(Hit.Component, Crate->Cylinder);
  EXPECT_NEAR(Hit.Location.X, -77.f, 0.2f);
  // A subclass's constructor sets the defaults of its class; its super's do not come back.
  EXPECT_EQ(GetDefault<ATestBigBlocker>()->Cylinder->CollisionRadius, 50.f);
  ATestBigBlocker* Big = L.Level.Spawn<ATestBigBlocker>(FVector(0, 300, 100));
  ASSERT_TRUE(Big);
  EXPECT_EQ(Big->Cylinder->CollisionRadius, 50.f);
  // The superclass keeps its own default of 20, untouched by the subclass's 50 and the template's
  // 77.
  EXPECT_EQ(L.Level.Spawn<ATestBlocker>(FVector(0, 600, 100))->Cylinder->CollisionRadius, 20.f);
}

TEST_F(ActorTest, DestroyingReleasesRidersTouchesAndOwnershipOnce) {
  FActorLevel L;
  ATestActor* Cart = L.Level.Spawn<ATestActor>(FVector(0, 0, 100), FRotator(), FName(TEXT("Cart")));
  ATestActor* Load = L.Level.Spawn<ATestActor>(FVector(0, 0, 150), FRotator(), FName(TEXT("Load")));
  Load->SetBase(Cart);
  Load->SetOwner(Cart);
  FActorEventRecorder Events({TEXT("Destroyed"), TEXT("BaseChange"), TEXT("Detach")});
  // Runs during the recorded events, so the Destroy call inside it comes while the outer one is
  // still at work.
  Events.OnEvent = [&](FScriptCallContext& Call) {
    // Destroying it again from its own Destroyed event does nothing more.
    if (Call.GetFunction()->GetFName() == NAME_Destroyed) {
      EXPECT_TRUE(Cast<AActor>(Call.GetSelf())->Destroy());
    }
  };
  EXPECT_TRUE(Cart->Destroy());
  // The order is part of the check: the cart reports its own destruction first, then letting go of
  // the load, and the load's change of base comes last. The nested Destroy adds no second entry.
  EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"Destroyed Cart", "Detach Cart Load", "BaseChange Load"}));
  EXPECT_EQ(Load->Base, nullptr);
  EXPECT_EQ(Load->Owner, nullptr);
  EXPECT_TRUE(Cart->Destroy()) << "already destroyed";
  EXPECT_EQ(Events.Of(TEXT("Destroyed")).size(), 1u);

  // What is placed with the level stays.
  EXPECT_FALSE(L.Level.GetWorldInfo()->Destroy());
  AStaticMeshActor* Statue = L.Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 50)));
  EXPECT_FALSE(Statue->Destroy());
  // A refused Destroy must not leave the actor marked as deleted.
  EXPECT_FALSE(Statue->bDeleteMe);
}

// One crate goes through walking, falling, flying and turning, each mode starting from where the
// one before left it.
TEST_F(ActorTest, PhysicsModesTakeAndLeaveTheirBase) {
  FActorLevel L;
  // The crate's half height is 40, so at 40.5 it hovers 0.5 above the floor, near enough for
  // walking to find it.
  ATestBlocker* Crate = L.Level.Spawn<ATestBlocker>(FVector(0, 0, 40.5f), FRotator(), FName(TEXT("Crate")));
  FActorEventRecorder Events({TEXT("BaseChange"), TEXT("Landed"), TEXT("HitWall")});
  Crate->SetPhysics(PHYS_Walking);
  EXPECT_EQ(Crate->Base, L.Level.GetWorldInfo()) << "walking looks for the floor below";
  EXPECT_VECTOR_NEAR(Crate->Floor, FVector(0, 0, 1), 1e-4f);
  EXPECT_EQ(L.Level.GetWorldInfo()->Attached.Num(), 0) << "the levels keep no list of what stands on them";
  Crate->SetPhysics(PHYS_Falling);
  EXPECT_EQ(Crate->Base, nullptr);
  // One change onto the floor and one off it.
  EXPECT_EQ(Events.Of(TEXT("BaseChange")).size(), 2u);

  // Falling from a height lands on the floor and stops there.
  Events.Clear();
  // A free fall of about 260 at 1000 takes some 0.72 s, well within the 2 s ticked below.
  L.Level.GetWorldInfo()->WorldGravityZ = -1000.f;
  Crate->SetLocation(FVector(0, 0, 300));
  L.Level.Tick(1.f / 30.f, 60);
  EXPECT_EQ(Crate->Physics, PHYS_None);
  EXPECT_NEAR(Crate->Location.Z, 40.f + COLLISION_SKIN, 0.05f);
  EXPECT_EQ(Crate->Velocity, FVector());
  EXPECT_EQ(Events.Of(TEXT("Landed")), std::vector<std::string>{"Landed Crate " + NameOf(L.Level.GetWorldInfo())});

  // A projectile flies until the wall stops it.
  Crate->Velocity = FVector(600, 0, 0);
  Crate->SetPhysics(PHYS_Projectile);
  L.Level.Tick(1.f / 30.f, 40);
  // The wall's face at 492 less the crate's radius of 20 gives 472, and the skin keeps it just
  // short of that. At 600 a second the way takes about 0.8 s of the 1.33 s ticked.
  EXPECT_NEAR(Crate->Location.X, 472.f - COLLISION_SKIN, 0.05f);
  EXPECT_FALSE(Events.Of(TEXT("HitWall")).empty());

  // Turning by its rate.
  Crate->RotationRate = FRotator(0, 3000, 0);
  Crate->SetPhysics(PHYS_Rotating);
  L.Level.Tick(0.1f, 2);
  // 3000 units a second over two ticks of 0.1 s make 600.
  EXPECT_EQ(Crate->Rotation.Yaw, 600);
}

TEST_F(ActorTest, EventsAreProbedOnlyWhenSomethingImplementsThem) {
  FActorLevel L;
  ATestActor* Actor = L.Level.Spawn<ATestActor>(FVector());
  EXPECT_FALSE(Actor->IsProbing(NAME_Touch));
  EXPECT_FALSE(Actor->IsProbing(NAME_Tick));
  EXPECT_TRUE(Actor->IsProbing(NAME_Log)) << "outside the probe range everything is worth calling";
  EXPECT_TRUE(Actor->IsProbing(FName(TEXT("SomethingElse"))));
  {
    // The recorder lives only inside this block. Leaving it withdraws the handler, and Touch is no
    // longer probed.
    FActorEventRecorder Events({TEXT("Touch")}, ATestActor::StaticClass());
    EXPECT_TRUE(Actor->IsProbing(NAME_Touch));
    EXPECT_FALSE(L.Level.GetWorldInfo()->IsProbing(NAME_Touch)) << "the handler is for test actors only";
  }
  EXPECT_FALSE(Actor->IsProbing(NAME_Touch));
  // Calling an event nobody implements does nothing and leaves the result alone.
  EXPECT_FALSE(Actor->eventEncroachingOn(Actor));
}

}  // namespace
