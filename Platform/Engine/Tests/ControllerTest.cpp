// Controllers: possession, readiness, the AI's moves, and the player's input driving its pawn.
#include "ActorEventRecorder.h"
#include "PawnTestSupport.h"

namespace {

class ControllerTest : public FWorldTest {};

TEST_F(ControllerTest, PossessesAndLetsGoOfPawns) {
  FGameTestRoom Room;
  APawn* First = Room.Level.SpawnPawn(FVector(0, 0, 60), 30.f, 50.f, FName(TEXT("First")));
  APawn* Second = Room.Level.SpawnPawn(FVector(300, 0, 60), 30.f, 50.f, FName(TEXT("Second")));
  ASSERT_TRUE(First && Second);
  AController* A = First->Controller;
  AController* B = Second->Controller;
  ASSERT_TRUE(A && B && A != B);

  // Taking another's pawn: the old owner lets go, and so does the taker of its own.
  A->Possess(Second);
  EXPECT_EQ(A->Pawn, Second);
  EXPECT_EQ(Second->Controller, A);
  EXPECT_EQ(B->Pawn, nullptr);
  EXPECT_EQ(First->Controller, nullptr);

  A->UnPossess();
  EXPECT_EQ(A->Pawn, nullptr);
  EXPECT_EQ(Second->Controller, nullptr);

  // A destroyed pawn leaves its controller empty-handed; a dying one is let go.
  B->Possess(First);
  ASSERT_EQ(First->Controller, B);
  First->Destroy();
  EXPECT_EQ(B->Pawn, nullptr);
  A->Possess(Second);
  Second->TakeDamage(500, nullptr, Second->Location, FVector());
  EXPECT_LE(Second->Health, 0);
  EXPECT_EQ(A->Pawn, nullptr);
  // Pawns being destroyed cannot be taken.
  APawn* Third = Room.Level.SpawnPawn(FVector(-300, 0, 60), 30.f, 50.f, NAME_None, APawn::StaticClass());
  Third->Destroy();
  A->Possess(Third);
  EXPECT_EQ(A->Pawn, nullptr);
}

TEST_F(ControllerTest, IsInitialisedOnceItsReadinessTestPasses) {
  FGameTestRoom Room;
  Room.Level.BeginPlay();
  FActorEventRecorder Events({TEXT("InitializationComplete")}, AController::StaticClass());
  auto* Waiting = Room.Level.Spawn<AGameTestWaitingController>(FVector(0, 0, 100));
  ASSERT_TRUE(Waiting);
  EXPECT_FALSE(Waiting->bInitialized);
  Room.Level.Tick(1.f / 30.f, 2);
  EXPECT_FALSE(Waiting->bInitialized);
  Room.Level.Tick(1.f / 30.f, 3);
  EXPECT_TRUE(Waiting->bInitialized);
  // Asked until it passed, then never again; the event once.
  EXPECT_EQ(Waiting->Polls, 3);
  EXPECT_EQ(Events.GetLog().size(), 1u);
  // The engine's default joined the world's list.
  EXPECT_TRUE(AController::GetControllerList(Room.Level.GetWorld()).ContainsItem(Waiting));
  // Pawns are asked too; a ready one passes on its first frame.
  FActorEventRecorder PawnEvents({TEXT("InitializationComplete")}, APawn::StaticClass());
  APawn* Pawn = Room.Level.SpawnPawn(FVector(0, 0, 60), 30.f, 50.f, NAME_None, APawn::StaticClass());
  EXPECT_TRUE(AController::IsPendingInitialization(Pawn));
  Room.Level.Tick(1.f / 30.f);
  EXPECT_TRUE(Pawn->bInitialized);
  EXPECT_FALSE(AController::IsPendingInitialization(Pawn));
  EXPECT_EQ(PawnEvents.GetLog().size(), 1u);
  Waiting->Destroy();
  EXPECT_FALSE(AController::GetControllerList(Room.Level.GetWorld()).ContainsItem(Waiting));
}

// The pass: nothing past a closed first step, nothing while a dependency waits, the dependencies
// dropped once they are through, and the last step asked until it holds; told once.
TEST_F(ControllerTest, TheInitialisationPassWaitsForItsStepsAndDependencies) {
  FGameTestRoom Room;
  Room.Level.BeginPlay();
  auto* Actor = Room.Level.Spawn<AGameTestGatedActor>(FVector(0, 0, 100));
  auto* Controller = Room.Level.Spawn<AGameTestWaitingController>(FVector(200, 0, 100));
  ASSERT_TRUE(Actor && Controller);
  Controller->ReadyAfterPolls = 1000;
  AController::AddPendingInitialization(Actor);

  Room.Level.Tick(1.f / 30.f);
  EXPECT_EQ(Actor->MayPolls, 1);
  EXPECT_EQ(Actor->ReadyPolls, 0) << "the first step closes the pass";

  Actor->bMayInitialize = TRUE;
  Actor->AddInitDependency(Controller);
  Actor->AddInitDependency(Controller);
  Actor->AddInitDependency(Actor);
  EXPECT_EQ(Actor->InitDependencies.Num(), 1) << "each once, never itself";
  Room.Level.Tick(1.f / 30.f);
  EXPECT_EQ(Actor->ReadyPolls, 0) << "the controller is not initialised yet";
  EXPECT_FALSE(Actor->IsActorInitialized());

  // A controller's own flag is what counts for it.
  Controller->bInitialized = 1;
  Actor->bReady = FALSE;
  Room.Level.Tick(1.f / 30.f);
  EXPECT_EQ(Actor->InitDependencies.Num(), 0) << "dropped once through";
  EXPECT_EQ(Actor->ReadyPolls, 1);
  EXPECT_FALSE(Actor->IsActorInitialized());
  EXPECT_TRUE(AController::IsPendingInitialization(Actor));

  Actor->bReady = TRUE;
  Room.Level.Tick(1.f / 30.f);
  EXPECT_TRUE(Actor->IsActorInitialized());
  EXPECT_FALSE(AController::IsPendingInitialization(Actor));
  EXPECT_EQ(Actor->Notifications, 1);
  // Once initialised, the pass answers at once and asks nothing.
  EXPECT_TRUE(Actor->InitializeActor());
  EXPECT_EQ(Actor->MayPolls, 4) << "one per frame it waited";
  EXPECT_EQ(Actor->Notifications, 1);
  // An actor that never waits in the pass is initialised once it has begun play.
  auto* Plain = Room.Level.Spawn<ATestActor>(FVector(600, 0, 100));
  ASSERT_TRUE(Plain && Plain->bHasBegunPlay);
  EXPECT_TRUE(Plain->IsActorInitialized());

  // A removed dependency no longer holds an actor back; one being deleted never starts.
  auto* Other = Room.Level.Spawn<AGameTestGatedActor>(FVector(400, 0, 100));
  ASSERT_TRUE(Other);
  AController::AddPendingInitialization(Other);
  Other->bMayInitialize = TRUE;
  Other->AddInitDependency(Controller);
  Controller->bInitialized = 0;
  EXPECT_FALSE(Other->InitializeActor());
  Other->RemoveInitDependency(Controller);
  Other->Destroy();
  EXPECT_FALSE(Other->InitializeActor());
  EXPECT_EQ(Other->ReadyPolls, 0);
}

// The waiting actors and the controllers are the world's: a world made after it (the allocator may
// well put it at the same address) starts without them, and the old ones are never asked again.
TEST_F(ControllerTest, AWorldMadeAfterAnotherNeverSeesItsWaitingActors) {
  const AActor* OldWaiting = nullptr;
  const AController* OldController = nullptr;
  {
    FGameTestRoom Room;
    Room.Level.BeginPlay();
    auto* Controller = Room.Level.Spawn<AGameTestWaitingController>(FVector(0, 0, 100));
    ASSERT_TRUE(Controller);
    Controller->ReadyAfterPolls = 1000;
    // Any actor may wait; this one is never ticked, so it is still waiting when its world goes.
    ATestActor* Actor = Room.Level.Spawn<ATestActor>(FVector(200, 0, 100));
    ASSERT_TRUE(Actor);
    AController::AddPendingInitialization(Actor);
    ASSERT_TRUE(AController::IsPendingInitialization(Actor));
    ASSERT_TRUE(AController::GetControllerList(Room.Level.GetWorld()).ContainsItem(Controller));
    OldWaiting = Actor;
    OldController = Controller;
  }  // the world out of play and collected, with its actors
  EXPECT_FALSE(AController::IsPendingInitialization(OldWaiting));
  EXPECT_FALSE(AController::IsPendingInitialization(OldController));

  FGameTestRoom Next;
  Next.Level.BeginPlay();
  EXPECT_EQ(AController::GetControllerList(Next.Level.GetWorld()).Num(), 0);
  EXPECT_EQ(Next.Level.GetWorld()->PendingInitializationActors.Num(), 0);
  // A frame asks the new world's waiting actors only (a freed one would be read here).
  Next.Level.Tick(1.f / 30.f, 2);
}

TEST_F(ControllerTest, AnAIControllerWalksItsPawnToTheDestination) {
  FGameTestRoom Room;
  APawn* Pawn = Room.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, NAME_None, nullptr, AAIController::StaticClass());
  auto* AI = Cast<AAIController>(Pawn->Controller);
  ASSERT_TRUE(AI);
  Room.Level.BeginPlay();
  Pawn->SetPhysics(PHYS_Walking);
  ASSERT_TRUE(AI->MoveToward(nullptr, FVector(400, 300, 51), 20.f));
  // On the way it looks where it goes, and the pawn turns that way.
  Room.Level.Tick(1.f / 30.f, 10);
  const INT Heading = FVector(400, 300, 0).Rotation().Yaw;
  EXPECT_NEAR(AI->Rotation.Yaw, Heading, 300);
  Room.Level.Tick(1.f / 30.f, 80);
  EXPECT_TRUE(AI->HasReachedDestination());
  EXPECT_NEAR((Pawn->Location - FVector(400, 300, Pawn->Location.Z)).Size2D(), 0.f, 20.f);
  // Arrived: no more push, and it still faces the way it came.
  EXPECT_TRUE(Pawn->Acceleration.IsZero());
  EXPECT_NEAR(AI->Rotation.Yaw, Heading, 300);
  EXPECT_NEAR(Pawn->Rotation.Yaw, Heading, 300);
  // Without a pawn there is nothing to move.
  AI->UnPossess();
  EXPECT_FALSE(AI->MoveToward(nullptr, FVector(0, 0, 0)));
}

TEST_F(ControllerTest, HeldKeysAccelerateThePawnAlongTheView) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC);
  APawn* Pawn = Session.PC->Pawn;
  UPlayerInput* Input = Session.PC->PlayerInput;
  Input->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0")));
  Input->SetBind(FName(TEXT("D")), FString(TEXT("Axis aStrafe Speed=1.0")));
  Input->SetBind(FName(TEXT("LeftControl")), FString(TEXT("Button bDuck")));
  Room.Level.Tick(1.f / 30.f, 10);
  ASSERT_EQ(Pawn->Physics, PHYS_Walking);
  const FVector Start = Pawn->Location;

  EXPECT_TRUE(Session.Key(TEXT("W"), IE_Pressed));
  Room.Level.Tick(1.f / 30.f, 5);
  EXPECT_VECTOR_NEAR(Pawn->Acceleration, FVector(Pawn->AccelRate, 0, 0), 1e-2f);
  EXPECT_GT(Pawn->Location.X - Start.X, 10.f);
  EXPECT_NEAR(Pawn->Location.Y, Start.Y, 1e-2f);

  // Two directions at once are no faster than one.
  EXPECT_TRUE(Session.Key(TEXT("D"), IE_Pressed));
  Room.Level.Tick(1.f / 30.f, 1);
  EXPECT_NEAR(Pawn->Acceleration.Size(), Pawn->AccelRate, 1.f);
  EXPECT_GT(Pawn->Acceleration.Y, 0.f);

  EXPECT_TRUE(Session.Key(TEXT("W"), IE_Released));
  EXPECT_TRUE(Session.Key(TEXT("D"), IE_Released));
  Room.Level.Tick(1.f / 30.f, 1);
  EXPECT_TRUE(Pawn->Acceleration.IsZero());
  Room.Level.Tick(1.f / 30.f, 30);
  EXPECT_TRUE(Pawn->Velocity.IsNearlyZero());

  // Buttons hold while the key does: the pawn crouches, then stands.
  Session.Key(TEXT("LeftControl"), IE_Pressed);
  Room.Level.Tick(1.f / 30.f, 2);
  EXPECT_TRUE(Pawn->bIsCrouched);
  Session.Key(TEXT("LeftControl"), IE_Released);
  Room.Level.Tick(1.f / 30.f, 2);
  EXPECT_FALSE(Pawn->bIsCrouched);

  // Ignored movement leaves the pawn still even with the key down.
  Session.PC->SetIgnoreMoveInput(TRUE);
  Session.Key(TEXT("W"), IE_Pressed);
  Room.Level.Tick(1.f / 30.f, 1);
  EXPECT_TRUE(Pawn->Acceleration.IsZero());
}

TEST_F(ControllerTest, MouseMovementTurnsTheViewForOneFrameWithinThePitchLimits) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC);
  UPlayerInput* Input = Session.PC->PlayerInput;
  Input->SetBind(FName(TEXT("MouseX")), FString(TEXT("Axis aMouseX Speed=1.0")));
  Input->SetBind(FName(TEXT("MouseY")), FString(TEXT("Axis aMouseY Speed=1.0")));
  Room.Level.Tick(1.f / 30.f, 1);
  const INT Yaw = Session.PC->Rotation.Yaw;

  // Two moves within a frame add up; the frame after, the view holds.
  Session.Client->InputAxis(nullptr, 0, FName(TEXT("MouseX")), 0.5f, 1.f / 30.f);
  Session.Client->InputAxis(nullptr, 0, FName(TEXT("MouseX")), 0.5f, 1.f / 30.f);
  Room.Level.Tick(0.1f, 1);
  const INT Turned = FRotator::NormalizeAxis(Session.PC->Rotation.Yaw - Yaw);
  EXPECT_NEAR(Turned, (INT)(Session.PC->LookRate * 0.1f), 2);
  Room.Level.Tick(0.1f, 1);
  EXPECT_EQ(FRotator::NormalizeAxis(Session.PC->Rotation.Yaw - Yaw), Turned);
  // The pawn faces the view's yaw, upright.
  EXPECT_EQ(Session.PC->Pawn->Rotation.Yaw, Session.PC->Rotation.Yaw);

  for (INT Frame = 0; Frame < 10; ++Frame) {
    Session.Client->InputAxis(nullptr, 0, FName(TEXT("MouseY")), 5.f, 0.1f);
    Room.Level.Tick(0.1f, 1);
  }
  EXPECT_EQ(FRotator::NormalizeAxis(Session.PC->Rotation.Pitch), Session.PC->MaxPitch);
  EXPECT_EQ(Session.PC->Pawn->Rotation.Pitch, 0);
}

TEST_F(ControllerTest, BindingsRunOnlyConsoleFunctions) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  auto* PC = Cast<AGameTestPlayerController>(Session.PC);
  ASSERT_TRUE(PC);
  PC->PlayerInput->SetBind(FName(TEXT("SpaceBar")), FString(TEXT("TestJump | OnRelease TestJump")));
  PC->PlayerInput->SetBind(FName(TEXT("K")), FString(TEXT("TestSecret")));
  Session.Key(TEXT("SpaceBar"), IE_Pressed);
  EXPECT_EQ(PC->Jumps, 1);
  // A second press without a release is the same press.
  Session.Key(TEXT("SpaceBar"), IE_Pressed);
  EXPECT_EQ(PC->Jumps, 1);
  Session.Key(TEXT("SpaceBar"), IE_Released);
  EXPECT_EQ(PC->Jumps, 2);
  // A native not made for the console is not run by one.
  Session.Key(TEXT("K"), IE_Pressed);
  EXPECT_EQ(PC->Secrets, 0);
  ASSERT_EQ(PC->UnhandledCommands.Num(), 1);
  EXPECT_STREQ(*PC->UnhandledCommands(0), "TestSecret");
  // Unbound keys are not used.
  EXPECT_FALSE(Session.Key(TEXT("Q"), IE_Pressed));
}

TEST_F(ControllerTest, FlushingReleasesEveryHeldKey) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  auto* PC = Cast<AGameTestPlayerController>(Session.PC);
  ASSERT_TRUE(PC);
  PC->PlayerInput->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0 | OnRelease TestJump")));
  Session.Key(TEXT("W"), IE_Pressed);
  PC->PlayerInput->FlushPressedKeys();
  EXPECT_EQ(PC->Jumps, 1);
  EXPECT_EQ(PC->PlayerInput->PressedKeys.Num(), 0);
  Room.Level.Tick(1.f / 30.f, 1);
  EXPECT_TRUE(PC->Pawn->Acceleration.IsZero());
}

TEST_F(ControllerTest, KeepsTheLevelsThePlayerSeesAndCinematicModeCountsOnce) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  APlayerController* PC = Session.PC;
  ASSERT_TRUE(PC);
  PC->ServerUpdateLevelVisibility(FName(TEXT("Cellar")), TRUE);
  PC->ServerUpdateLevelVisibility(FName(TEXT("Cellar")), TRUE);
  PC->ServerUpdateLevelVisibility(FName(TEXT("Attic")), TRUE);
  PC->ServerUpdateLevelVisibility(FName(TEXT("Cellar")), FALSE);
  EXPECT_FALSE(PC->IsLevelVisible(FName(TEXT("Cellar"))));
  EXPECT_TRUE(PC->IsLevelVisible(FName(TEXT("Attic"))));
  EXPECT_EQ(PC->VisibleLevels.Num(), 1);

  PC->SetCinematicMode(TRUE, TRUE, TRUE, TRUE, TRUE, TRUE);
  PC->SetCinematicMode(TRUE, TRUE, TRUE, TRUE, TRUE, TRUE);
  EXPECT_TRUE(PC->bCinematicMode);
  EXPECT_TRUE(PC->Pawn->bHidden);
  EXPECT_FALSE(PC->myHUD->bShowHUD);
  EXPECT_EQ(PC->IgnoreMoveInput, 1);
  PC->SetCinematicMode(FALSE, TRUE, TRUE, TRUE, TRUE, TRUE);
  EXPECT_FALSE(PC->IsMoveInputIgnored());
  EXPECT_FALSE(PC->IsLookInputIgnored());
  EXPECT_FALSE(PC->Pawn->bHidden);
  EXPECT_TRUE(PC->myHUD->bShowHUD);
}

}  // namespace
