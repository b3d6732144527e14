// The base of the game-wide managers (chase, verozadas, AI, ...): a manager that is not a template
// joins the running game info's manager list (GCurrentGameInfo->Managers) when it is made and
// leaves it when it goes, and hears of checkpoints, map changes, garbage collections and the
// hero's squeeze-through through the hooks below, which do nothing here.
#pragma once

#include "UnObject.h"
#include "UnScript.h"

class AGloamGameInfo;
class FArchive;

// Where the managers hear of a garbage collection in the collector's hook tables.
enum {
  PREGC_HOOK_GloamManagers = 10,
  POSTGC_HOOK_GloamManagers = 4,
};

class UGloamManager : public UObject {
  DECLARE_CLASS(UGloamManager, UObject, 0, GloamGame)

public:
  // The hooks, in their fixed order; the first nine are script natives.
  SCRIPT_NATIVE(void, PreLoadCheckpoint, ())
  SCRIPT_NATIVE(void, PostLoadCheckpoint, ())
  SCRIPT_NATIVE(void, PreSaveCheckpoint, ())
  SCRIPT_NATIVE(void, PostSaveCheckpoint, ())
  SCRIPT_NATIVE(void, PreCommitMapChange, (const FString& _FromMap, const FString& _ToMap))
  SCRIPT_NATIVE(void, PostCommitMapChange, ())
  SCRIPT_NATIVE(void, PreGarbageCollect, ())
  SCRIPT_NATIVE(void, PostGarbageCollect, ())
  SCRIPT_NATIVE(void, BeginSqueezeThrough, ())
  // The manager's share of the game info's checkpoint record. Nothing marks where one manager's
  // share ends: each reads back exactly the bytes it wrote.
  virtual void WriteCheckpointData(FArchive& /*Ar*/) {}
  virtual void ReadCheckpointData(FArchive& /*Ar*/) {}

  // Joins the running game info's list (once, at the end); nothing for a template or without a
  // running game info.
  SCRIPT_NATIVE(void, RegisterGloamManager, ())
  // Leaves it, wherever it stands in it.
  SCRIPT_NATIVE(void, UnregisterGloamManager, ())

  // The game info among its outers; null when it has none.
  AGloamGameInfo* GetOwningGameInfo() const;

  // A manager joins the list once it is made...
  void PostInitProperties() override;
  // ...and leaves it here.
  void BeginDestroy() override;

  // The collector's hooks that tell the running game info's managers, in list order; installed
  // once at start-up.
  static void InstallGarbageCollectHooks();
};
