// The game-wide table of the hero's action requests: for each input action that can start
// something on the hero, when it is available, how strongly it wins against a conflicting one,
// which prompt it shows and what runs after it was executed; and the two per-frame lists that the
// player input's arbitration fills. One local player; game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnVector.h"

class UObject;

typedef UBOOL (*FActionRequestIsAvailable)(UObject* _Owner, FName _Action);
typedef FLOAT (*FActionRequestGetPriority)(UObject* _Owner);
typedef void (*FActionRequestOnExecuted)(UObject* _Owner, FName _Action);

struct FActionRequestDelegate {
  // The controller that registered the entry; null once it let go of its pawn.
  UObject* Owner = nullptr;
  FActionRequestIsAvailable IsAvailable = nullptr;
  // Used after clamping to [0, 1].
  FActionRequestGetPriority GetPriority = nullptr;
  FActionRequestOnExecuted OnExecuted = nullptr;
  // The prompt the HUD shows while the action is available; None: no prompt.
  FName ContextualAction;
  FName ActionName;
  // This frame's GetPriority; FLT_MAX: not computed yet.
  FLOAT CachedPriority = 3.4028235e38f;
  INT bWasAvailable = 0;
};

class FActionRequestRegistry {
public:
  // The process's table.
  static FActionRequestRegistry& Get();

  FActionRequestRegistry() = default;
  ~FActionRequestRegistry();
  FActionRequestRegistry(const FActionRequestRegistry&) = delete;
  FActionRequestRegistry& operator=(const FActionRequestRegistry&) = delete;

  // Stores the entry under its action name; one already there is replaced whole, in place, so
  // pointers to it stay good.
  FActionRequestDelegate& Register(FName _Action, UObject* _Owner, FActionRequestIsAvailable _IsAvailable,
                                   FActionRequestGetPriority _GetPriority, FActionRequestOnExecuted _OnExecuted,
                                   FName _ContextualAction);
  // Null when the action was never registered. Entries never move: the per-frame lists keep
  // pointers to them.
  FActionRequestDelegate* Find(FName _Action) const;
  // Changes the prompt of a registered action; FALSE (and nothing changed) for an unknown one.
  UBOOL SetActionRequestContextualAction(FName _Action, FName _ContextualAction);
  // Empties the per-frame lists (at each input frame, keeping their storage; when the controller
  // lets go of its pawn, freeing it).
  void ClearFrameLists(UBOOL _bFreeStorage);
  // The owner lets go: its entries keep their place but answer unavailable until registered
  // again, so no callback reaches a controller that is gone.
  void ReleaseOwner(const UObject* _Owner);
  INT Num() const { return mEntries.Num(); }
  // The entries in the order first registered.
  const TArray<FActionRequestDelegate*>& GetEntries() const { return mEntries; }

  // The entry's answers with its owner; an entry without owner or callback is unavailable, has
  // priority 0 and runs nothing.
  static UBOOL CallIsAvailable(const FActionRequestDelegate& _Entry);
  static FLOAT CallGetPriority(const FActionRequestDelegate& _Entry);
  static void CallOnExecuted(const FActionRequestDelegate& _Entry);

  // Requests of this frame that passed their checks, in arbitration order, and those set aside.
  TArray<FActionRequestDelegate*> AvailableActionRequests;
  TArray<FActionRequestDelegate*> DeferredActionRequests;

private:
  // The entries by action name; each entry is allocated once and never moves.
  TMap<FName, FActionRequestDelegate*> ActionRequestDelegates;
  TArray<FActionRequestDelegate*> mEntries;
};

// The shared callbacks: always available, and the constant priorities.
UBOOL ActionRequestAlwaysAvailable(UObject* _Owner, FName _Action);
FLOAT ActionRequestPriorityZero(UObject* _Owner);
FLOAT ActionRequestPriorityOne(UObject* _Owner);

// The raw movement stick points away from forward: off centre (1e-4 on either axis, after
// normalising; zero at a squared length of 1e-8 or less) and outside 60 degrees round forward
// (+Y).
UBOOL IsRawMoveAwayFromForward(const FVector& _RawMoveInput);
