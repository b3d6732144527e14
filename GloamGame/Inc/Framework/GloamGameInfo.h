// The game's rules of a running game, and the record of its hero.
#pragma once

#include "LevelScriptGlobals.h"
#include "UnGameInfo.h"

class AGloamPawn_Hero;
class UGloamGameFlow;
class FVector;
class UGloamAIManager;
class UGloamElementInteractionManager;
class UBroadcastPublisher;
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
  // Records the game's events (quick saves and loads) for the game menu, on the bus's group
  // BROADCAST_GameMenuEvents: active while somebody listens.
  UBroadcastPublisher* mEventRecorder = nullptr;
  // The managers smart objects reach through the running game; null until their systems make
  // them.
  UGloamAIManager* AIManager = nullptr;
  UGloamElementInteractionManager* ElementInteractionManager = nullptr;
  UGloamSmartObjectPoolsManager* SmartObjectPoolsManager = nullptr;

  // -- What the engine object's saves ask of the game ------------------------------------------
  // The story's maps (read from the default game info).
  UGloamGameFlow* mGameFlow = nullptr;
  // The checkpoint the engine object has loaded stays over garbage collections.
  BITFIELD mbRetainCheckpointOverGC : 1 = 0;
  // The level scripts' global variables.
  NOT_REFLECTED FLevelScriptGlobalStore mLevelScriptGlobals;

  // The player plays the hero, through the game's player controller.
  AGloamGameInfo();

  // Whether this is a challenge-mode game.
  virtual UBOOL IsChallengeModeGame() const { return FALSE; }
  // The difficulty's say whether a save of the kind may be made now.
  virtual UBOOL AllowsSaveKind(BYTE /*_Kind*/) const { return TRUE; }
  // The level-script globals "LD_000_Core_GlobalVar.b_Player_OnTutorial" and
  // "LD_000_Core_GlobalVar.b_Player_InBossFight" (0 when absent).
  INT IsPlayerOnTutorial() const;
  INT IsPlayerInBossFight() const;

  // A starting game becomes the current one, with its time-dilation manager and its event recorder.
  void Init() override;
  UBOOL IsEventRecorderActive() const;
  // Sends the event (a channel of BROADCAST_GameMenuEvents) when the recorder is active.
  void RecordEvent(INT _EventId);
  void BeginDestroy() override;

  // The game info that started last and still exists; null before any or once it went.
  static AGloamGameInfo* GetCurrent();
};

// The current game's progress index; 0 without a game.
INT GetWorldProgressIndex();

// The hero's location while the current game info's record has a hero; FALSE otherwise.
bool GetGloamHeroViewpoint(FVector& _OutViewpoint);
