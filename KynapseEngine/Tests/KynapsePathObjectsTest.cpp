// Path objects: what the level's door, jump, ladder and lift actors hand the navigation world, and
// how their controls drive a bot through them.
#include <gtest/gtest.h>

#include "KyPathObjects.h"
#include "KynapseAgents.h"
#include "KynapseNavigationFixture.h"
#include "KynapsePathObjects.h"
#include "UnClass.h"
#include "UnProp.h"
#include "UnStaticMeshComponent.h"

namespace {

// Tests build a marker actor, list the families it serves and call BeginPlay on its path object
// component. That fills the component's records and registers the kit objects with the service,
// where path searches and bots find them. Detaching the component takes them out again. Tests that
// walk a bot split the floor first, so that the path object is the one way across, and then
// advance time with Step.
class KynapsePathObjectsTest : public KynapseNavigationFixture {
protected:
  // The result is dereferenced unchecked, so the kit world must have its path object service
  // whenever this is called.
  Ky::PathObjectService& Service() const {
    return *KitWorld()->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject);
  }
  UKynapsePathdataFamily* MakeFamily(const TCHAR* _Name, FLOAT _Radius, FLOAT _Height = 1.8f) {
    // These families are not added to the navigation world, so they have no database. They lend a
    // door their name, radius and height, which is enough for building path objects but not for
    // walking a bot.
    UKynapsePathdataFamily* New = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(_Name));
    New->Radius = _Radius;
    New->Height = _Height;
    return New;
  }
  // A door marker facing +X at the origin, marking a 20 x 100 x 200 door.
  AKynapseDoor* MakeDoor(std::initializer_list<UKynapsePathdataFamily*> _Families) {
    AKynapseDoor* Door = Level.Spawn<AKynapseDoor>(FVector(0.f, 0.f, 0.f));
    Door->MyDoor = Level.SpawnStaticMeshBox(FBox(FVector(-10.f, -50.f, 0.f), FVector(10.f, 50.f, 200.f)));
    Door->MyDoor->Location = FVector(0.f, 0.f, 0.f);
    Door->DoorDir = FRotator(0, 0, 0);
    // An empty list leaves the door without families, which one test uses to show that nothing is
    // built then.
    for (UKynapsePathdataFamily* Each : _Families) Door->NavFamilies.AddItem(Each);
    return Door;
  }
  // Two floors of the family's database, x < -0.3 m and x > 0.3 m (kit space), with nothing between.
  void SplitTheFloor() {
    // The fixture's undivided floor has to go first; left in place, it would join the two halves
    // and no path would need the door.
    Database->ClearLoadedData();
    Ky::CookInput Floor;
    Floor.Vertices = {Ky::Vec3(-10, -10, 0), Ky::Vec3(-0.3f, -10, 0), Ky::Vec3(-0.3f, 10, 0), Ky::Vec3(-10, 10, 0),
                      Ky::Vec3(0.3f, -10, 0),  Ky::Vec3(10, -10, 0),    Ky::Vec3(10, 10, 0),    Ky::Vec3(0.3f, 10, 0)};
    // The second pair of triangles uses corners 4 to 7 and shares none with the first, so the 0.6
    // m strip between the floors stays open.
    Floor.Triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    std::vector<unsigned char> Blob;
    // A fatal failure here leaves this helper only; the calling test goes on with whatever the
    // database then holds.
    ASSERT_TRUE(Ky::CookPathdata(Floor, Blob));
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    ASSERT_GE(Database->AddPathdata(Descriptor), 0);
  }
  // One frame: the navigation tick, then the pawn moves as its bot asks.
  void Step(APawn* _Pawn, KynapseBot* _Bot, FLOAT _DeltaSeconds = 0.05f) {
    // The tick comes before the move, so the pawn follows the velocity its bot chose in this frame
    // and not the one before.
    Navigation->TickNavigation(Level.GetWorld(), _DeltaSeconds);
    if (const Ky::Channel* Velocity = _Bot->GetBody().GetOutput(Ky::BodyOutput::Velocity)) {
      // The conversion takes metres to centimetres and flips Y. A kit velocity of 2 along X over
      // 0.05 s moves the pawn 10 units.
      const FVector Move = KyKitToEngine(FVector(Velocity->Vector.X, Velocity->Vector.Y, Velocity->Vector.Z)) * _DeltaSeconds;
      // Height is left out: nothing here holds the pawn on the floor, so a vertical part would
      // make it drift.
      _Pawn->Location += FVector(Move.X, Move.Y, 0.f);
    }
  }
};

TEST_F(KynapsePathObjectsTest, ADoorsEndsLieTheLargestRadiusAndThirtyCentimetresEachSideOneObjectPerFamily) {
  // Three different radii show that the largest, 0.6 m, sets the ends for all of them, whatever
  // its place in the list.
  AKynapseDoor* Door = MakeDoor({MakeFamily(TEXT("Small"), 0.3f), MakeFamily(TEXT("Large"), 0.6f, 2.2f), Family});
  // Read before BeginPlay: ids are handed out in sequence, so the three objects must take this one
  // and the next two, in the order of NavFamilies.
  const int FirstId = Ky::PeekPathObjectId();
  Door->PathObjectComponent->BeginPlay();

  const TArray<FKynapsePathObjectRecord>& Records = Door->PathObjectComponent->mPathObjects.Records;
  ASSERT_EQ(Records.Num(), 3);
  ASSERT_EQ(Service().GetPathObjects().size(), 3u);
  const char* Families[] = {"Small", "Large", "Guards"};
  for (INT Index = 0; Index < 3; ++Index) {
    const FKynapsePathObjectRecord& Record = Records[Index];
    EXPECT_EQ(Record.Info->Id, FirstId + Index);
    EXPECT_EQ(Record.Info->Kind, "Door");
    EXPECT_EQ(Record.Info->FamilyName, Families[Index]);
    EXPECT_EQ(Record.PathObject->GetWorld(), KitWorld());
    const Ky::PathObjectConnection& Connection = *Record.Connection;
    ASSERT_EQ(Connection.Vertices.size(), 2u);
    // 0.6 x 100 + 30 = 90 cm before and behind the door, for every family.
    EXPECT_NEAR(Connection.Vertices[0].X, -0.9f, 1e-5f);
    EXPECT_NEAR(Connection.Vertices[1].X, 0.9f, 1e-5f);
    // One link each way, as a door can be passed from both sides.
    EXPECT_EQ(Connection.Links.size(), 2u);
    // Half the larger horizontal extent (50), in metres, halved; the height from the vertical extent.
    EXPECT_NEAR(Connection.HalfWidth, 0.25f, 1e-5f);
    // The vertical extent is half of the 200 unit height, so 100 units give 1 m.
    EXPECT_NEAR(Connection.Height, 1.f, 1e-5f);
    // The opening crosses the line between the ends through their middle.
    EXPECT_NEAR(Connection.Crossing.Start.X, 0.f, 1e-5f);
    // The opening is twice the half width, 2 x 0.25 = 0.5 m, measured across the way through.
    EXPECT_NEAR(std::fabs(Connection.Crossing.Start.Y - Connection.Crossing.End.Y), 0.5f, 1e-5f);
  }
  // The family's height is kept per record, unlike the ends and the opening, which all three
  // share.
  EXPECT_EQ(Records[1].Info->FamilyHeight, 2.2f);
}

TEST_F(KynapsePathObjectsTest, ASecondBeginPlayAddsNothingAndDetachingTakesThemOutForGood) {
  AKynapseDoor* Door = MakeDoor({Family});
  UKynapseDoorPathObjectComponent* Component = Door->PathObjectComponent;
  Component->BeginPlay();
  ASSERT_EQ(Service().GetPathObjects().size(), 1u);
  // Comparing the next id catches objects that were made and dropped again, which the size of the
  // service's list would not show.
  const int NextId = Ky::PeekPathObjectId();
  Component->BeginPlay();
  EXPECT_EQ(Service().GetPathObjects().size(), 1u);
  EXPECT_EQ(Ky::PeekPathObjectId(), NextId);

  // A re-attachment keeps them; a detachment for good does not.
  Component->ForceUpdate(FALSE);
  ASSERT_TRUE(Component->IsAttached());
  EXPECT_EQ(Service().GetPathObjects().size(), 1u);
  Door->DetachComponent(Component);
  EXPECT_TRUE(Service().GetPathObjects().empty());
  // Both sides have to be emptied: the service, so that searches stop using the objects, and the
  // component's own records, which point to them.
  EXPECT_EQ(Component->mPathObjects.Records.Num(), 0);
}

TEST_F(KynapsePathObjectsTest, NothingIsBuiltWithoutWhatTheKindNeeds) {
  // Each marker lacks a single thing and has the rest, so none can be turned down for a second
  // reason: the marked door, the families, the jump's end, the ladder's volume and the lift's
  // centre.
  AKynapseDoor* Unmarked = MakeDoor({Family});
  Unmarked->MyDoor = nullptr;
  AKynapseDoor* NoFamily = MakeDoor({});
  AKynapseJumpStart* NoEnd = Level.Spawn<AKynapseJumpStart>(FVector(0.f, 0.f, 0.f));
  NoEnd->NavFamilies.AddItem(Family);
  AKynapseLadder* NoVolume = Level.Spawn<AKynapseLadder>(FVector(0.f, 0.f, 0.f));
  NoVolume->NavFamilies.AddItem(Family);
  AKynapseLiftExit* NoCentre = Level.Spawn<AKynapseLiftExit>(FVector(0.f, 0.f, 0.f));
  NoCentre->NavFamilies.AddItem(Family);
  Unmarked->PathObjectComponent->BeginPlay();
  NoFamily->PathObjectComponent->BeginPlay();
  NoEnd->PathObjectComponent->BeginPlay();
  NoVolume->PathObjectComponent->BeginPlay();
  NoCentre->PathObjectComponent->BeginPlay();
  EXPECT_TRUE(Service().GetPathObjects().empty());

  // Nor without the navigation world.
  AKynapseDoor* Door = MakeDoor({Family});
  // The link is cut just around BeginPlay. The door is otherwise complete, so the absent
  // navigation world is the one thing that can stop it.
  Level.GetWorldInfo()->KynapseWorld = nullptr;
  Door->PathObjectComponent->BeginPlay();
  Level.GetWorldInfo()->KynapseWorld = Navigation;
  EXPECT_EQ(Door->PathObjectComponent->mPathObjects.Records.Num(), 0);
}

TEST_F(KynapsePathObjectsTest, AJumpGoesBackOnlyWhenTwoWay) {
  for (const bool bTwoWay : {false, true}) {
    // The start is at 200 and the end at 50, a drop of 150 units or 1.5 m, which both the
    // connection and the jump control must carry.
    AKynapseJumpStart* Start = Level.Spawn<AKynapseJumpStart>(FVector(0.f, 0.f, 200.f));
    Start->JumpEnd = Level.Spawn<AKynapseJumpEnd>(FVector(300.f, 0.f, 50.f));
    Start->bTwoWay = bTwoWay;
    Start->NavFamilies.AddItem(Family);
    Start->PathObjectComponent->BeginPlay();
    const TArray<FKynapsePathObjectRecord>& Records = Start->PathObjectComponent->mPathObjects.Records;
    ASSERT_EQ(Records.Num(), 1);
    const Ky::PathObjectConnection& Connection = *Records[0].Connection;
    EXPECT_EQ(Records[0].Info->Kind, "KynapseJump");
    EXPECT_NEAR(Connection.HeightDifference, 1.5f, 1e-5f);
    EXPECT_NEAR(static_cast<Ky::JumpControl*>(Records[0].Control)->JumpHeight, 1.5f, 1e-5f);
    // The link from start to end is there in both cases and stays first; two-way adds a second
    // one.
    ASSERT_EQ(Connection.Links.size(), bTwoWay ? 2u : 1u);
    EXPECT_EQ(Connection.Links[0].From, 0);
    EXPECT_EQ(Connection.Links[0].To, 1);
    EXPECT_NEAR(Connection.Vertices[1].X, 3.f, 1e-5f);
    // Detached before the next pass, so the two jumps are never registered together.
    Start->DetachComponent(Start->PathObjectComponent);
  }
}

TEST_F(KynapsePathObjectsTest, ALadderClimbsFromTheOtherEndAlongItsVolume) {
  AVolume* Box = Level.SpawnVolume(FBox(FVector(-50.f, -50.f, 0.f), FVector(50.f, 50.f, 400.f)), NAME_None,
                                   ALadderVolume::StaticClass());
  ALadderVolume* Volume = Cast<ALadderVolume>(Box);
  ASSERT_NE(Volume, nullptr);
  // A full turn is 65536 units, so 16384 is 90 degrees of yaw.
  Volume->WallDir = FRotator(0, 16384, 0);  // +Y in the engine, -Y in the kit
  AKynapseLadder* Foot = Level.Spawn<AKynapseLadder>(FVector(0.f, 0.f, 50.f));
  AKynapseLadder* Head = Level.Spawn<AKynapseLadder>(FVector(0.f, 0.f, 350.f));
  // The volume's list runs from the volume to Foot and on to Head. Head has no direct reference to
  // Foot, so it is through the shared volume that it can find its other end.
  Volume->LadderList = Foot;
  Foot->LadderList = Head;
  Foot->MyLadder = Head->MyLadder = Volume;
  // The family goes to Head alone and only its component begins play, so a single record comes
  // from the two markers.
  Head->NavFamilies.AddItem(Family);
  Head->PathObjectComponent->BeginPlay();
  const TArray<FKynapsePathObjectRecord>& Records = Head->PathObjectComponent->mPathObjects.Records;
  ASSERT_EQ(Records.Num(), 1);
  const FKynapsePathObjectRecord& Record = Records[0];
  EXPECT_EQ(Record.Info->Kind, "KynapseLadder");
  EXPECT_EQ(Record.Id, Record.Info->Id);
  // The other end comes first: Foot at 50 units is 0.5 m and Head at 350 is 3.5 m.
  EXPECT_NEAR(Record.Connection->Vertices[0].Z, 0.5f, 1e-5f);
  EXPECT_NEAR(Record.Connection->Vertices[1].Z, 3.5f, 1e-5f);
  // Bottom and top follow the volume's box, 0 to 400 units, and not the markers, which sit half a
  // metre inside it at both ends.
  EXPECT_NEAR(Record.Bottom.Z, 0.f, 1e-4f);
  EXPECT_NEAR(Record.Top.Z, 4.f, 1e-4f);
  EXPECT_NEAR(Record.Direction.Y, -1.f, 1e-4f);
  // One entrance per end: 0.5 m sideways of it, 1.5 m long.
  ASSERT_EQ(Record.Entrances.Num(), 4);
  // Entrances are stored as pairs of points, so entries 0 and 1 are the two ends of one line, and
  // four entries make the two entrances.
  EXPECT_NEAR((Record.Entrances[1] - Record.Entrances[0]).Size(), 1.5f, 1e-4f);
}

TEST_F(KynapsePathObjectsTest, EditingTheDoorsDirectionTurnsItsArrowAndNothingElseDoes) {
  AKynapseDoor* Door = MakeDoor({Family});
  ASSERT_NE(Door->DirectionArrow, nullptr);
  struct FCase {
    const TCHAR* Property;
    bool bTurns;
  } Cases[] = {{TEXT("NavFamilies"), false}, {TEXT("DoorDir"), true}};
  for (const FCase& Case : Cases) {
    // The arrow is set back in each pass, so a turn cannot carry over from one case to the next.
    Door->DirectionArrow->Rotation = FRotator(0, 0, 0);
    // The direction differs from the arrow in both cases, so the property named in the event is
    // all that decides whether it turns. 8192 units are 45 degrees.
    Door->DoorDir = FRotator(0, 8192, 0);
    FPropertyChangedEvent Event;
    Event.Property = FindField<UProperty>(AKynapseDoor::StaticClass(), Case.Property);
    // The property is looked up by its name in text, so renaming the field would show up here.
    ASSERT_NE(Event.Property, nullptr) << Case.Property;
    Door->PostEditChangeProperty(Event);
    EXPECT_EQ(Door->DirectionArrow->Rotation.Yaw, Case.bTurns ? 8192 : 0) << Case.Property;
  }
}

// The door: a bot whose way leads through a closed door waits before it with state 8, and
// crosses once the marker's open flag is set.
TEST_F(KynapsePathObjectsTest, ABotWaitsAtAClosedDoorAndCrossesOnceItOpens) {
  SplitTheFloor();
  // The radius must be set before BeginPlay, which places the door's ends: 0.6 x 100 + 30 puts
  // them 90 units from the door.
  Family->Radius = 0.6f;
  AKynapseDoor* Door = MakeDoor({Family});
  Door->PathObjectComponent->BeginPlay();
  APawn* Pawn = SpawnPawn(FVector(-500.f, 0.f, 80.f), TEXT("DoorWalker"));
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting());
  KynapseBot* Bot = Handle->GetBot();
  ASSERT_NE(Bot, nullptr);
  // The holder gets its agent from the bot, then becomes the bot's current agent, and only then
  // receives a destination. The test does not delete it after handing it over.
  auto* GoTo = new FKynapseGoToAgentHolder;
  ASSERT_TRUE(GoTo->CreateAgent(Bot));
  Bot->SetCurrentAgent(GoTo);
  GoTo->SetDestination(Ky::Vec3(5.f, 0.f, 0.f));

  INT WaitingFrames = 0;
  // 200 frames of 0.05 s are 10 s, with a walk of about 410 units to the door's near end.
  for (INT Frame = 0; Frame < 200; ++Frame) {
    Step(Pawn, Bot);
    if (Handle->PathObjectState == KPOS_WaitingAtDoor) ++WaitingFrames;
  }
  // Checked while the bot still waits: the path it planned goes through the closed door, since a
  // closed door holds a bot up but does not take the link out of the search.
  ASSERT_EQ(Bot->GetBrain()->GetPath().PathObjectSteps.size(), 1u);
  // More than half of the frames spent waiting shows that the state holds steadily and is not just
  // touched in passing.
  EXPECT_GT(WaitingFrames, 100);
  EXPECT_EQ(Handle->PathObjectState, KPOS_WaitingAtDoor);
  // The near end is at -90, so the bot must stand within 35 units of it and still on its own side.
  EXPECT_LT(Pawn->Location.X, -55.f);
  EXPECT_GT(Pawn->Location.X, -125.f);

  Door->bDoorOpen = 1;
  // 5 s for the remaining 590 units or so, from the door's near end to the destination.
  for (INT Frame = 0; Frame < 100; ++Frame) Step(Pawn, Bot);
  EXPECT_EQ(Bot->GetBrain()->GetPathObjectUse(), nullptr);
  EXPECT_EQ(Handle->PathObjectState, KPOS_None);
  EXPECT_NEAR(Pawn->Location.X, 500.f, 5.f);
}

// A door taken out while a bot waits at it: the wait ends, and the bot plans again without it.
TEST_F(KynapsePathObjectsTest, ADoorGoingWhileABotWaitsAtItEndsTheWait) {
  SplitTheFloor();
  Family->Radius = 0.6f;
  AKynapseDoor* Door = MakeDoor({Family});
  Door->PathObjectComponent->BeginPlay();
  // This pawn starts 210 units from the door's near end, so 60 frames, or 3 s, are enough to get
  // it waiting.
  APawn* Pawn = SpawnPawn(FVector(-300.f, 0.f, 80.f), TEXT("DoorWaiter"));
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting());
  KynapseBot* Bot = Handle->GetBot();
  ASSERT_NE(Bot, nullptr);
  auto* GoTo = new FKynapseGoToAgentHolder;
  ASSERT_TRUE(GoTo->CreateAgent(Bot));
  Bot->SetCurrentAgent(GoTo);
  GoTo->SetDestination(Ky::Vec3(5.f, 0.f, 0.f));
  for (INT Frame = 0; Frame < 60; ++Frame) Step(Pawn, Bot);
  ASSERT_EQ(Handle->PathObjectState, KPOS_WaitingAtDoor);
  // The use must be running at this point, or the checks after the detachment would pass without
  // showing anything.
  ASSERT_NE(Bot->GetBrain()->GetPathObjectUse(), nullptr);

  Door->DetachComponent(Door->PathObjectComponent);
  // State and use are checked before any further Step: the detachment itself ends the wait, not a
  // later tick.
  EXPECT_EQ(Handle->PathObjectState, KPOS_None);
  EXPECT_EQ(Bot->GetBrain()->GetPathObjectUse(), nullptr);
  Step(Pawn, Bot);
  // One tick is enough for the bot to drop the old path, and with the door gone the new one can
  // hold no path object step.
  EXPECT_TRUE(Bot->GetBrain()->GetPath().PathObjectSteps.empty());
}

// Without a path object the two floors do not join.
TEST_F(KynapsePathObjectsTest, TheDoorsLinkIsTheOnlyWayAndGoesWithIt) {
  SplitTheFloor();
  Ky::PathQuery Query;
  Query.Start = Ky::Vec3(-5.f, 0.f, 0.f);
  Query.End = Ky::Vec3(5.f, 0.f, 0.f);
  Ky::Path Found;
  // A negative result means no path. Without this check, the success below could come from floors
  // that were joined anyway.
  EXPECT_LT(Database->ComputePath(Query, Found), 0);
  Family->Radius = 0.6f;
  AKynapseDoor* Door = MakeDoor({Family});
  Door->PathObjectComponent->BeginPlay();
  ASSERT_EQ(Database->ComputePath(Query, Found), Ky::Ok);
  ASSERT_EQ(Found.PathObjectSteps.size(), 1u);
  const Ky::PathObjectStep& Step = Found.PathObjectSteps[0];
  EXPECT_EQ(Step.Object, Door->PathObjectComponent->mPathObjects.Records[0].PathObject);
  // The step's node index names the node where the path enters the object, and the node after it
  // is where it leaves. Here these are the door's ends at -0.9 and 0.9 m.
  EXPECT_NEAR(Found.Nodes[std::size_t(Step.NodeIndex)].X, -0.9f, 1e-4f);
  EXPECT_NEAR(Found.Nodes[std::size_t(Step.NodeIndex) + 1].X, 0.9f, 1e-4f);
  EXPECT_NEAR(Found.Nodes.back().X, 5.f, 1e-4f);
  Door->DetachComponent(Door->PathObjectComponent);
  // The same query fails again, so detaching takes out the link the search used as well as the
  // component's record.
  EXPECT_LT(Database->ComputePath(Query, Found), 0);
}

// A one-way jump joins the floors from its start only; a two-way one both ways.
TEST_F(KynapsePathObjectsTest, TheSearchTakesAJumpOnlyTheWayItGoes) {
  SplitTheFloor();
  for (const bool bTwoWay : {false, true}) {
    // Start and end stand 2 m to either side of the gap, each on a floor of its own.
    AKynapseJumpStart* Start = Level.Spawn<AKynapseJumpStart>(FVector(-200.f, 0.f, 0.f));
    Start->JumpEnd = Level.Spawn<AKynapseJumpEnd>(FVector(200.f, 0.f, 0.f));
    Start->bTwoWay = bTwoWay;
    Start->NavFamilies.AddItem(Family);
    Start->PathObjectComponent->BeginPlay();
    Ky::PathQuery Forward, Back;
    // The chained assignments make Back the exact reverse of Forward.
    Forward.Start = Back.End = Ky::Vec3(-5.f, 0.f, 0.f);
    Forward.End = Back.Start = Ky::Vec3(5.f, 0.f, 0.f);
    Ky::Path Found;
    EXPECT_EQ(Database->ComputePath(Forward, Found), Ky::Ok) << bTwoWay;
    EXPECT_EQ(Found.PathObjectSteps.size(), 1u) << bTwoWay;
    // The way back must succeed when the jump is two-way and fail when it is not, so one
    // comparison covers both passes.
    EXPECT_EQ(Database->ComputePath(Back, Found) == Ky::Ok, bTwoWay) << bTwoWay;
    // Without this, the jump of the first pass would still be in the search during the second.
    Start->DetachComponent(Start->PathObjectComponent);
  }
}

// Jumps and climbs set their state as they start and leave it when they end.
TEST_F(KynapsePathObjectsTest, JumpsAndClimbsSetTheirStateAndLeaveIt) {
  AKynapseJumpStart* Jump = Level.Spawn<AKynapseJumpStart>(FVector(0.f, 0.f, 0.f));
  Jump->JumpEnd = Level.Spawn<AKynapseJumpEnd>(FVector(200.f, 0.f, 0.f));
  Jump->NavFamilies.AddItem(Family);
  Jump->PathObjectComponent->BeginPlay();
  ALadderVolume* Volume = Cast<ALadderVolume>(
      Level.SpawnVolume(FBox(FVector(-50.f, -50.f, 0.f), FVector(50.f, 50.f, 400.f)), NAME_None, ALadderVolume::StaticClass()));
  AKynapseLadder* Foot = Level.Spawn<AKynapseLadder>(FVector(0.f, 0.f, 50.f));
  AKynapseLadder* Head = Level.Spawn<AKynapseLadder>(FVector(0.f, 0.f, 350.f));
  Volume->LadderList = Foot;
  Foot->LadderList = Head;
  Foot->MyLadder = Head->MyLadder = Volume;
  Head->NavFamilies.AddItem(Family);
  Head->PathObjectComponent->BeginPlay();
  struct FCase {
    Ky::PathObjectControl* Control;
    INT State;
  } Cases[] = {{Jump->PathObjectComponent->mPathObjects.Records[0].Control, KPOS_Jumping},
               {Head->PathObjectComponent->mPathObjects.Records[0].Control, KPOS_ClimbingLadder}};
  APawn* Pawn = SpawnPawn(FVector(0.f, 0.f, 90.f), TEXT("Jumper"));
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting());
  ASSERT_NE(Handle->GetBot(), nullptr);
  for (const FCase& Case : Cases) {
    // Reset so that the second case cannot pass on a state left by the first.
    Handle->PathObjectState = KPOS_None;
    Ky::PathObjectUse Use;
    Case.Control->Start(*Handle->GetBot(), Use);
    EXPECT_EQ(Handle->PathObjectState, Case.State);
    Case.Control->End(*Handle->GetBot(), Use);
    // End does not put the state back: it still reads what Start set. A door or lift differs here,
    // as the state returns to none once its use is over.
    EXPECT_EQ(Handle->PathObjectState, Case.State);
  }
}

// The lift's control through one use: boarding, riding while the platform rises, leaving.
TEST_F(KynapsePathObjectsTest, ALiftUseSetsBoardingRidingThenNone) {
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
  Mesh->AddBox(FBox(FVector(-100.f, -100.f, -10.f), FVector(100.f, 100.f, 10.f)));
  Mesh->Build();
  // The box is 20 units thick and centred on the actor, so at Z -10 its top is level with the lift
  // centre at 0.
  AInterpActor* Platform = Level.Spawn<AInterpActor>(FVector(300.f, 0.f, -10.f));
  Platform->StaticMeshComponent->SetStaticMesh(Mesh);
  ALiftCenter* Centre = Level.Spawn<ALiftCenter>(FVector(300.f, 0.f, 0.f));
  Centre->MyLift = Platform;
  AKynapseLiftExit* Exit = Level.Spawn<AKynapseLiftExit>(FVector(300.f, 0.f, 500.f));
  Exit->MyLiftCenter = Centre;
  Exit->NavFamilies.AddItem(Family);
  Exit->PathObjectComponent->BeginPlay();
  const TArray<FKynapsePathObjectRecord>& Records = Exit->PathObjectComponent->mPathObjects.Records;
  ASSERT_EQ(Records.Num(), 1);
  const Ky::PathObjectConnection& Connection = *Records[0].Connection;
  ASSERT_EQ(Connection.Vertices.size(), 8u);
  EXPECT_EQ(Connection.Links.size(), 32u);
  // Widened by the family's radius (0 here): the platform's 2 m square.
  EXPECT_NEAR(Connection.Vertices[1].X - Connection.Vertices[0].X, 2.f, 1e-3f);
  EXPECT_NEAR(Connection.Vertices[0].Z, 0.f, 1e-5f);
  // The first four vertices lie at the platform's level and the next four at the exit's, 500 units
  // or 5 m up.
  EXPECT_NEAR(Connection.Vertices[4].Z, 5.f, 1e-5f);

  APawn* Pawn = SpawnPawn(FVector(0.f, 0.f, 90.f), TEXT("LiftRider"));
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting());
  KynapseBot* Bot = Handle->GetBot();
  ASSERT_NE(Bot, nullptr);
  Ky::PathObjectControl& Control = *Records[0].Control;
  Ky::PathObjectUse Use;
  Use.Object = Records[0].PathObject;
  // The entry is on the platform's near edge, 200 units along X, and the exit over its middle at
  // 300. Both are 0.9 m above their floor, the height at which the bot is placed below.
  Use.Entry = Ky::Vec3(2.f, 0.f, 0.9f);
  Use.Exit = Ky::Vec3(3.f, 0.f, 5.9f);
  Bot->GetBody().Position = Ky::Vec3(0.f, 0.f, 0.9f);
  // The bot is 2 m from the entry but at its height, which is close enough to begin.
  ASSERT_TRUE(Control.CanEnter(*Bot, Use));
  Control.Start(*Bot, Use);

  TArray<INT> States;
  auto Record = [&] {
    // Only changes are stored, so the many frames of one state become a single entry and the list
    // reads as the order of states.
    if (!States.Num() || States.Last() != Handle->PathObjectState) States.AddItem(Handle->PathObjectState);
  };
  Record();
  bool bGoing = true;
  // The cap ends the loop if the use never finishes; bGoing is then still true and the check after
  // the loop fails.
  for (INT Frame = 0; Frame < 2000 && bGoing; ++Frame) {
    bGoing = Control.Update(*Bot, Use, 0.1f);
    Record();
    // The bot goes where it is aimed; the platform rises once it is aboard.
    Ky::Vec3& Position = Bot->GetBody().Position;
    // The bot is set straight onto its target point, as no pawn movement runs here and the control
    // needs to see it arrive.
    if (const Ky::Channel* Target = Bot->GetBody().GetOutput(Ky::BodyOutput::TargetPoint)) Position = Target->Vector;
    // 20 units a frame take the platform from -10 to 490 in 25 frames, where its top is level with
    // the exit at 500. It stays put until the use is at step 2, as a lift leaving early would rise
    // without its rider.
    if (Use.Step == 2 && Platform->Location.Z < 490.f) Platform->Location.Z += 20.f;
  }
  Control.End(*Bot, Use);
  Record();
  EXPECT_FALSE(bGoing);
  ASSERT_EQ(States.Num(), 3);
  EXPECT_EQ(States[0], KPOS_BoardingLift);
  EXPECT_EQ(States[1], KPOS_RidingLift);
  EXPECT_EQ(States[2], KPOS_None);
  // A bot far above or below the entry may not board.
  Bot->GetBody().Position = Ky::Vec3(0.f, 0.f, 3.f);
  // X and Y are the same as when boarding was allowed; only the height differs, 3 against the
  // entry's 0.9, so height alone refuses it.
  EXPECT_FALSE(Control.CanEnter(*Bot, Use));
}

}  // namespace
