// Deferred commands of the game: small self-contained operations that must run later, or at least
// outside the code that asks for them (impulses on physics bodies, showing and hiding meshes, the
// launch of a thrown object). Callers build a command on their own stack; the manager keeps a copy
// and runs it on a later tick.
#pragma once

#include "GloamManager.h"
#include "UnArray.h"
#include "UnTick.h"
#include "UnVector.h"

class UPrimitiveComponent;

class FGloamCommand {
public:
  virtual ~FGloamCommand() = default;
  // Non-zero while the command may still run; a refused command is dropped unrun.
  virtual UBOOL CanExecute() const = 0;
  virtual void Execute() = 0;
  // A heap copy the caller owns.
  virtual FGloamCommand* Clone() const = 0;
  virtual void CollectReferences(TArray<UObject*>& _Objects) const = 0;
};

// The common shape: one object the command acts on, kept alive while the command waits.
class FGloamObjectCommand : public FGloamCommand {
public:
  explicit FGloamObjectCommand(UObject* _Object = nullptr) : mObject(_Object) {}
  // Its object is there, not pending kill, and not an actor on its way out.
  UBOOL CanExecute() const override;
  void CollectReferences(TArray<UObject*>& _Objects) const override {
    if (mObject) _Objects.AddItem(mObject);
  }

  UObject* mObject = nullptr;
};

// The clone of a command class that copies as it is.
template <class TCommand, class TBase = FGloamObjectCommand> class TGloamCommand : public TBase {
public:
  using TBase::TBase;
  FGloamCommand* Clone() const override { return new TCommand(static_cast<const TCommand&>(*this)); }
};

// An impulse for a body at a point.
class FGloamImpulseCommand : public TGloamCommand<FGloamImpulseCommand> {
public:
  FGloamImpulseCommand(UPrimitiveComponent* _Component, const FVector& _Impulse, const FVector& _Location);
  void Execute() override;

  FVector mImpulse;
  FVector mLocation;
};

// A mesh component's engine state restored (shown) or suspended (hidden).
class FGloamMeshShowCommand : public TGloamCommand<FGloamMeshShowCommand> {
public:
  explicit FGloamMeshShowCommand(UPrimitiveComponent* _Component);
  void Execute() override;
};
class FGloamMeshHideCommand : public TGloamCommand<FGloamMeshHideCommand> {
public:
  explicit FGloamMeshHideCommand(UPrimitiveComponent* _Component);
  void Execute() override;
};

struct FGloamCommandEntry {
  FGloamCommand* mCommand = nullptr;
  FLOAT mDelay = 0.f;
};

class UGloamCommandManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamCommandManager, UGloamManager, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamCommandEntry> mCommands;

  // The running game's manager, made on first use; null without a running game.
  static UGloamCommandManager* Get();
  // Queues a copy of the command; the caller keeps its own.
  void AddCommand(const FGloamCommand& _Command, FLOAT _Delay);
  // Every queued command destroyed unrun; the queue keeps its storage.
  void ClearCommands();
  // A command whose delay is above 0 (by more than a rounding hair) loses the frame time and
  // waits; the others leave the queue and run (or are dropped when refused), in queue order. So
  // delay 0 runs on the next tick.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override { return TRUE; }

  void PreLoadCheckpoint() override;
  void PreCommitMapChange(const FString& _FromMap, const FString& _ToMap) override;
  void BeginDestroy() override;
  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  void GatherCommandReferences(TArray<UObject*>& _Objects) const;
  // Moves on each clear, so a tick learns that the commands it took out are no longer wanted.
  NOT_REFLECTED DWORD mClearCount = 0;
};
