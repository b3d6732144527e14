// An action node's world for tests: a live smart object (valid, begun, its system component and
// data system with one property group) under a game info of its own, and a tree instance on it
// with one main stack and a listener. The running game info is given back at the end.
#pragma once

#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamGameInfo.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnController.h"

template <class TListener> struct FActionNodeTestWorld {
  explicit FActionNodeTestWorld(const TCHAR* _MapName) : Level(_MapName) {}
  ~FActionNodeTestWorld() { GCurrentGameInfo = SavedGameInfo; }

  // False when the game info or the object could not be spawned.
  UBOOL Build(FName _GroupName) {
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    if (!Game) return FALSE;
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    Object = Level.Spawn<AGloamSmartObject>(FVector(100, 20, 50));
    if (!Object) return FALSE;
    Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->mInitStage = SOSTAGE_Complete;
    Object->bHasBegunPlay = TRUE;
    AController::RemovePendingInitialization(Object);
    Component = Object->mSystemComponent;
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Group = new FGSOPropertyList(_GroupName);
    Component->mDataSystem->AddProperty(Group);

    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance->Owner = Component;
    Listener = ConstructObject<TListener>(UObject::GetTransientPackage());
    Instance->AddListener(TScriptInterface<IGSOBActionNodeListener>(Listener));
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    return TRUE;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* const SavedGameInfo = GCurrentGameInfo;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  FGSOPropertyList* Group = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  TListener* Listener = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
};
