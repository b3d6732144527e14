// The time-dilation manager: game systems slow down or speed up actors by named requests (the
// name is the requesting feature), and the world tick turns them into each actor's custom time
// dilation once a frame; it also carries a debug factor on the whole game's time. The game info
// holds one (AGameInfo::TimeDilationManager). Requests are never saved.
#pragma once

#include "UnMap.h"
#include "UnObject.h"
#include "UnScript.h"

class AActor;

class UTimeDilationManager : public UObject {
  DECLARE_CLASS(UTimeDilationManager, UObject, 0, Engine)

public:
  struct FPendingReset {
    AActor* mActor = nullptr;
    FName mRequestName;
    friend bool operator==(const FPendingReset& A, const FPendingReset& B) {
      return A.mActor == B.mActor && A.mRequestName == B.mRequestName;
    }
  };

  // What the world tick multiplies the game's time by (after the world info's own dilation).
  FLOAT mDebugTimeDilation = 1.f;
  // Becomes the debug factor at the next update.
  FLOAT mPendingDebugTimeDilation = 1.f;
  // The factor on the whole game's time now (the debug factor).
  FLOAT GetGlobalTimeDilation() const { return mDebugTimeDilation; }
  // Per request name, the dilation asked for each actor.
  NOT_REFLECTED TMap<FName, TMap<AActor*, FLOAT>> mCustomTimeDilations;
  // Requests removed at the next update.
  NOT_REFLECTED TArray<FPendingReset> mPendingResets;

  // Files or replaces the request _RequestName for _Actor (for a player controller, for its pawn
  // too), cancelling a reset of it still pending. Values are not checked: the actor keeps 0.1 at
  // least. No actor, no request.
  SCRIPT_NATIVE(void, SetCustomTimeDilation, (AActor * _Actor, FLOAT _Dilation, FName _RequestName))
  // Removes the request at the next update (for a player controller, its pawn's too); nothing
  // when there is none.
  SCRIPT_NATIVE(void, ResetCustomTimeDilation, (AActor * _Actor, FName _RequestName))
  SCRIPT_NATIVE(FLOAT, GetDebugTimeDilation, ())
  // From the next update on.
  SCRIPT_NATIVE(void, SetDebugTimeDilation, (FLOAT _Factor))
  // Before a checkpoint loads: every actor with a request back to 1.0 and no requests left; the
  // debug factors stay.
  SCRIPT_NATIVE(void, PreLoadCheckpoint, ())

  // The world tick's update, once a frame before actors tick: the pending debug factor becomes
  // current, the pending resets are carried out, and every actor with requests gets the smallest
  // of them (one whose last request went gets 1.0, once). Actors destroyed meanwhile are dropped.
  virtual void ApplyCustomTimeDilations(FLOAT _DeltaTime);

  // The actors of the requests, for reference collection only: they are never saved.
  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  // Drops the requests of actors that are gone or being destroyed.
  void DropDeadActors();
};
