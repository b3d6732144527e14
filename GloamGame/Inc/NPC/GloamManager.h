// The base of the game-wide managers the game info holds (chase, verozadas, ...): each joins the
// game info's manager list when it is made and leaves it when it goes, and hears of checkpoints,
// map changes and garbage collections through the hooks below, which do nothing here.
#pragma once

#include "UnObject.h"

class AGloamGameInfo;

class UGloamManager : public UObject {
  DECLARE_CLASS(UGloamManager, UObject, 0, GloamGame)

public:
  virtual void PreLoadCheckpoint() {}
  virtual void PostLoadCheckpoint() {}
  virtual void PreSaveCheckpoint() {}
  virtual void PostSaveCheckpoint() {}
  virtual void PreCommitMapChange() {}
  virtual void PostCommitMapChange() {}
  virtual void PreGarbageCollect() {}
  virtual void PostGarbageCollect() {}
  virtual void BeginSqueezeThrough() {}

  // The game info among its outers; null when it has none.
  AGloamGameInfo* GetOwningGameInfo() const;

  // A manager that is not a template joins its game info's list...
  void PostInitProperties() override;
  // ...and leaves it here.
  void BeginDestroy() override;
};
