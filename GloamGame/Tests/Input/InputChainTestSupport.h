// A fixture for the input chain: the keyboard-and-mouse fixture's registry and keyboard, a level
// with the player's pawn under a game player controller, the game's engine object with a game
// viewport whose local player is that controller (GEngine), the input manager, and a small control
// scheme list of its own for the action map manager.
#pragma once

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamActionMapManager.h"
#include "GloamActionMapScheme.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn.h"
#include "GloamPlayerController.h"
#include "PCInputTestSupport.h"
#include "PlatformManager.h"
#include "TestLevelBuilder.h"
#include "UnCurve.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnObjPackage.h"
#include "UnWorldInfo.h"

#include <memory>
#include <vector>

class FInputChainTest : public FPCInputTest {
protected:
  void SetUp() override {
    FPCInputTest::SetUp();
    Level = std::make_unique<FTestLevelBuilder>(TEXT("InputChainMap"));
    Game = Level->Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Level->GetWorldInfo()->Game = Game;
    Game->Init();
    Pawn = Level->SpawnPawn(FVector(0, 0, 100), 30.f, 50.f, NAME_None, AGloamPawn::StaticClass(),
                            AGloamPlayerController::StaticClass());
    ASSERT_TRUE(Pawn);
    Controller = Cast<AGloamPlayerController>(Pawn->Controller);
    ASSERT_TRUE(Controller);
    Engine = ConstructObject<UGloamEngine>();
    Engine->AddToRoot();
    Engine->GameViewport = ConstructObject<UGameViewportClient>(Engine);
    ULocalPlayer* Player = ConstructObject<ULocalPlayer>(Engine->GameViewport);
    Player->Actor = Controller;
    Engine->GameViewport->GamePlayers.AddItem(Player);
    GEngine = Engine;
    MakeInput();
    Controller->mInputManager = Manager;
    UPlatformManager::Get()->GetProfileSettingsData().SetActionMapSchemeIndex(0);
  }
  void TearDown() override {
    DestroyManager();
    GEngine = nullptr;
    Engine->RemoveFromRoot();
    Level.reset();
    FPCInputTest::TearDown();
  }

  // A scheme list in a package of its own (its name given): groups "Moves" (Jump, Crouch), "Looks" (Look) and
  // "Empty", the meta group "All" (Moves, Looks), and the schemes given as lists of
  // {action, binding} pairs.
  UGloamActionMapSchemeList* MakeSchemeList(
      std::initializer_list<std::initializer_list<std::pair<const char*, const char*>>> _Schemes,
      const TCHAR* _PackageName = TEXT("InputChainTestControls")) {
    UPackage* Package = UPackage::CreatePackage(_PackageName);
    auto* List = ConstructObject<UGloamActionMapSchemeList>(UGloamActionMapSchemeList::StaticClass(), Package,
                                                            FName(TEXT("ActionMapSchemeList")));
    auto Group = [](const char* _Name, std::initializer_list<const char*> _Actions) {
      FGloamActionGroup Result;
      Result.mName = FName(_Name);
      for (const char* Action : _Actions) Result.mActions.AddItem(FName(Action));
      return Result;
    };
    List->mGroups.AddItem(Group("Moves", {"Jump", "Crouch"}));
    List->mGroups.AddItem(Group("Looks", {"Look"}));
    List->mGroups.AddItem(Group("Empty", {}));
    FGloamActionMetaGroup All;
    All.mName = FName(TEXT("All"));
    All.mGroupNames.AddItem(FName(TEXT("Moves")));
    All.mGroupNames.AddItem(FName(TEXT("Looks")));
    List->mMetaGroups.AddItem(All);
    for (const auto& Bindings : _Schemes) {
      auto* Scheme = ConstructObject<UGloamActionMapScheme>(UGloamActionMapScheme::StaticClass(), Package);
      for (const auto& [Action, Text] : Bindings) {
        FGloamActionBinding Binding;
        Binding.mActionName = FName(Action);
        Binding.mBinding = FString(Text);
        Scheme->mUnGroupedActionMapList.AddItem(Binding);
      }
      Scheme->RebuildKeyIndex();
      List->ReferencedObjects.AddItem(Scheme);
    }
    return List;
  }

  // The player's action map manager over the list, initialised with the input manager.
  UGloamActionMapManager* MakeActionMaps(UGloamActionMapSchemeList* _List) {
    Controller->mActionMapManager = ConstructObject<UGloamActionMapManager>(Controller);
    Controller->mActionMapManager->mActionMapSchemeList = _List;
    Controller->mActionMapManager->Initialize(Manager);
    return Controller->mActionMapManager;
  }

  // One frame of the chain: the directional step, the player's actions, the manager's tick.
  void Frame(FLOAT _DeltaSeconds = 1.f / 60.f) {
    Manager->UpdateDirectionalInput();
    if (Controller->mActionMapManager) Controller->mActionMapManager->UpdateActionMap(_DeltaSeconds);
    Manager->Tick(_DeltaSeconds);
  }
  void MoveStick(const TCHAR* _XKey, const TCHAR* _YKey, FLOAT _X, FLOAT _Y) {
    Manager->InputAxis(0, FName(_XKey), _X, 1.f / 60.f);
    Manager->InputAxis(0, FName(_YKey), _Y, 1.f / 60.f);
  }
  UGloamDirectionalInput* LeftStick() const { return Cast<UGloamDirectionalInput>(Manager->GetInput(0, 0)); }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  APawn* Pawn = nullptr;
  AGloamPlayerController* Controller = nullptr;
  UGloamEngine* Engine = nullptr;
};
