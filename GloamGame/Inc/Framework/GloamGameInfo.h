// The game's rules of a running game, and the record of its hero.
#pragma once

#include "UnGameInfo.h"

class AGloamPawn_Hero;
class FVector;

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

  // A starting game becomes the current one, with its time-dilation manager.
  void Init() override;
  void BeginDestroy() override;

  // The game info that started last and still exists; null before any or once it went.
  static AGloamGameInfo* GetCurrent();
};

// The hero's location while the current game info's record has a hero; FALSE otherwise.
bool GetGloamHeroViewpoint(FVector& _OutViewpoint);
