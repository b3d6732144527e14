// The game's hook on level loading: the engine calls it each time a map's level is set up or a
// streamed level comes into the world, and it runs the level content patches in their fixed order.
// One object for the whole process, installed at start-up.
#pragma once

#include "Gameplay/GloamLevelContentPatches.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnString.h"

class ULevel;
class UWorld;

// The maps the level scripts' patches know, made once.
struct FGloamLevelLoadNames {
  FName SafePuzzle;
  FName Mansion;
  FName Flow;
  FName Chapel;
  FName BubbleLoot;
  FName QuestTollo;
};

class FGloamLevelLoadHook {
public:
  FGloamLevelLoadHook();
  virtual ~FGloamLevelLoadHook() = default;
  // Once, when the engine has taken the hook.
  virtual void Init() {}
  // The patches for the level just added; the configured patches' package names are read from the
  // configuration each time, so that a changed configuration holds for the next level.
  virtual void OnLevelLoaded(UWorld* _World, ULevel* _Level);
  // A text by key from its table (empty: none); the engine never asks.
  virtual FString LookupText(const FString& _Key) const;

  // What the last call patched with.
  FGloamLevelPatchSettings mSettings;
  const FGloamLevelLoadNames mNames;

private:
  TMap<FString, FString> mTextTable;
};

// The level scripts' own patches, each in its place of the hook's order; each changes nothing
// unless its map is loaded and every object it needs is there.
void PatchBurnableFloorUsage();
void PatchMansionAndFlow(const FGloamLevelLoadNames& _Names, UWorld* _World, ULevel* _Level);
void PatchSafePuzzleCollision(const FGloamLevelLoadNames& _Names, UWorld* _World, ULevel* _Level);
void PatchChapelCutScene(const FGloamLevelLoadNames& _Names, UWorld* _World, ULevel* _Level);
void PatchQuestTouchEvent(const FGloamLevelLoadNames& _Names, UWorld* _World, ULevel* _Level);

// The process's hook, made and handed to the engine by the first call; later calls answer it.
FGloamLevelLoadHook* InstallGloamLevelLoadHook();
