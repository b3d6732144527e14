// The game's rules of a running game, and the record of its hero.
#pragma once

#include "UnGameInfo.h"

class AGloamPawn_Hero;
class FVector;
class UGloamAIManager;
class UGloamElementInteractionManager;
class UGloamObjectiveManager;
class UGloamSmartObjectPoolsManager;
class UGloamUIComponentManager;

// What the game knows of its hero.
class UGloamHeroRecord : public UObject {
  DECLARE_CLASS(UGloamHeroRecord, UObject, 0, GloamGame)

public:
  AGloamPawn_Hero* mHero = nullptr;
};

class AGloamGameInfo : public AGameInfo {
  DECLARE_CLASS(AGloamGameInfo, AGameInfo, CLASS_Config, GloamGame)

public:
  UGloamHeroRecord* mHeroRecord = nullptr;
  // The objectives the game tracks, and the running game's UI components.
  UGloamObjectiveManager* mObjectiveManager = nullptr;
  UGloamUIComponentManager* mUIComponentManager = nullptr;
  // How far the story has gone: what givers and shops have unlocked. It stands in for the
  // world's revisit state until that exists.
  INT mProgressIndex = 0;
  // The managers smart objects reach through the running game; null until their systems make
  // them.
  UGloamAIManager* AIManager = nullptr;
  UGloamElementInteractionManager* ElementInteractionManager = nullptr;
  UGloamSmartObjectPoolsManager* SmartObjectPoolsManager = nullptr;

  // A starting game becomes the current one, with its time-dilation manager.
  void Init() override;
  void BeginDestroy() override;

  // The game info that started last and still exists; null before any or once it went.
  static AGloamGameInfo* GetCurrent();
};

// The current game's progress index; 0 without a game.
INT GetWorldProgressIndex();

// The hero's location while the current game info's record has a hero; FALSE otherwise.
bool GetGloamHeroViewpoint(FVector& _OutViewpoint);
