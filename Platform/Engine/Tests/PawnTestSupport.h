// What the pawn, controller, game, camera, HUD and viewport tests share: a room with a floor and
// player starts, and small classes of the "EngineTest" package that record what they were asked.
#pragma once

#include "TestLevelBuilder.h"
#include "UnCamera.h"
#include "UnController.h"
#include "UnControllerPlayer.h"
#include "UnGameInfo.h"
#include "UnGameViewportClient.h"
#include "UnHUD.h"
#include "UnHUDCanvas.h"
#include "UnLocalPlayer.h"
#include "UnPawn.h"
#include "UnPlayerInput.h"
#include "WorldTestClasses.h"

#include <string>
#include <vector>

// A HUD that writes two lines a frame and remembers where its pen went.
class AGameTestHUD : public AHUD {
  DECLARE_CLASS(AGameTestHUD, AHUD, 0, EngineTest)

public:
  void DrawHUD() override;
  std::vector<FLOAT> PenY;
};

class AGameTestGameInfo : public AGameInfo {
  DECLARE_CLASS(AGameTestGameInfo, AGameInfo, 0, EngineTest)

public:
  AGameTestGameInfo();
  // Whether the world knew this game when Init ran.
  INT Inits = 0;
  UBOOL bWasWorldsGameAtInit = FALSE;
  // What the world and the engine told it: "Cleanup", "Added <level's package>", "Removed <level's
  // package>", "PreCommitMapChange <previous> <next>", "PostCommitMapChange".
  TArray<FString> WorldNotices;
  void Init() override;
  void OnWorldCleanup() override { WorldNotices.AddItem(FString(TEXT("Cleanup"))); }
  void NotifyLevelChange(UBOOL bAdded, ULevel* Level) override;
  void PreCommitMapChange(const FString& PreviousMapName, const FString& NextMapName) override {
    WorldNotices.AddItem(FString(TEXT("PreCommitMapChange ")) + PreviousMapName + TEXT(" ") + NextMapName);
  }
  void PostCommitMapChange() override { WorldNotices.AddItem(FString(TEXT("PostCommitMapChange"))); }
};

// A player controller with a console command and a native that is not one.
class AGameTestPlayerController : public APlayerController {
  DECLARE_CLASS(AGameTestPlayerController, APlayerController, 0, EngineTest)

public:
  INT Jumps = 0;
  INT Secrets = 0;
  SCRIPT_NATIVE(void, TestJump, ())
  SCRIPT_NATIVE(void, TestSecret, ())
};

// Ready once ReadyAfterPolls polls have been answered FALSE.
class AGameTestWaitingController : public AController {
  DECLARE_CLASS(AGameTestWaitingController, AController, 0, EngineTest)

public:
  INT ReadyAfterPolls = 2;
  INT Polls = 0;
  UBOOL IsReadyForInitialization() override { return ++Polls > ReadyAfterPolls; }
};

// Waits in the initialisation pass while bMayInitialize or bReady is clear, counting each step.
class AGameTestGatedActor : public AActor {
  DECLARE_CLASS(AGameTestGatedActor, AActor, 0, EngineTest)

public:
  UBOOL bMayInitialize = FALSE;
  UBOOL bReady = TRUE;
  INT MayPolls = 0;
  INT ReadyPolls = 0;
  INT Notifications = 0;
  UBOOL MayInitialize() override {
    ++MayPolls;
    return bMayInitialize;
  }
  UBOOL IsReadyForInitialization() override {
    ++ReadyPolls;
    return bReady;
  }
  void NotifyActorInitialized() override { ++Notifications; }
};

// Moves the view by Offset; stops the modifiers after it when bStopChain.
class UGameTestOffsetModifier : public UCameraModifier {
  DECLARE_CLASS(UGameTestOffsetModifier, UCameraModifier, 0, EngineTest)

public:
  FVector Offset;
  UBOOL bStopChain = FALSE;
  INT Calls = 0;
  UBOOL ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) override;
};

// Sees every key first and keeps the one named Swallow to itself.
class UGameTestInteraction : public UInteraction {
  DECLARE_CLASS(UGameTestInteraction, UInteraction, 0, EngineTest)

public:
  FName Swallow;
  std::vector<std::string> Keys;
  UBOOL InputKey(INT ControllerId, FName Key, EInputEvent Event, FLOAT AmountDepressed = 1.f,
                 UBOOL bGamepad = FALSE) override;
};

// A room: floor top at z = 0 from -2000 to 2000; starts are added by the tests.
struct FGameTestRoom {
  FTestLevelBuilder Level;

  FGameTestRoom() {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
  }
  APlayerStart* AddStart(const FVector& Location, INT Yaw = 0, FName Tag = NAME_None, UBOOL bPrimary = TRUE) {
    APlayerStart* Start = Level.Spawn<APlayerStart>(Location, FRotator(0, Yaw, 0));
    if (Start) {
      Start->Tag = Tag;
      Start->bPrimaryStart = bPrimary ? 1 : 0;
    }
    return Start;
  }
  AGameInfo* StartGame(const TCHAR* Options = TEXT("?Game=EngineTest.GameTestGameInfo")) {
    FString Error;
    AGameInfo* Game = AGameInfo::SpawnGameInfo(Level.GetWorld(), FString(Options), Error);
    Level.BeginPlay();
    return Game;
  }
};

// A viewport client with one player that joined the room's game.
struct FGameTestSession {
  UGameViewportClient* Client = nullptr;
  ULocalPlayer* Player = nullptr;
  APlayerController* PC = nullptr;
  FString Error;

  // The room makes its world current, which the player joins.
  explicit FGameTestSession(FGameTestRoom& /*Room*/) {
    Client = ConstructObject<UGameViewportClient>();
    Client->AddToRoot();
    FString InitError;
    Client->Init(InitError);
    Player = Client->CreatePlayer(0, Error, TRUE);
    PC = Player ? Player->Actor : nullptr;
  }
  ~FGameTestSession() { Client->RemoveFromRoot(); }
  FGameTestSession(const FGameTestSession&) = delete;
  FGameTestSession& operator=(const FGameTestSession&) = delete;

  UBOOL Key(const TCHAR* Name, EInputEvent Event) { return Client->InputKey(nullptr, 0, FName(Name), Event); }
};
