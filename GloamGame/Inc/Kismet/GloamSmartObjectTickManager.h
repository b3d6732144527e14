// The game's smart-object tick manager: the running game info's one (it makes it on first use,
// GetSmartObjectTickManager). Smart objects that asked for it leave the engine's actor passes for
// good and tick here instead: the normal and the priority list every frame, in their tick group;
// the dormant list not at all, only visited a few a frame so that one seen again wakes. Requests
// queue and apply in Update, so the lists never change while they are walked.
#pragma once

#include "SmartObjectTickManagerInterface.h"
#include "UnArray.h"
#include "UnObject.h"

// One queued request. Priority 0 is the normal list.
struct FSmartObjectTickChange {
  AActor* Actor = nullptr;
  BITFIELD bTickable : 1 = 0;
  BYTE Priority = 0;
};

// The state word's bit: the actor ticked in this frame.
inline constexpr DWORD SOTICKSTATE_Ticked = 0x1;
// Dormant actors visited per frame, and how recently one must have been drawn to wake.
inline constexpr INT SOTICK_DormantVisitsPerFrame = 25;
inline constexpr FLOAT SOTICK_WakeRenderWindow = 0.5f;

class UGloamSmartObjectTickManager : public UObject, public ISmartObjectTickManagerInterface {
  DECLARE_CLASS(UGloamSmartObjectTickManager, UObject, 0, GloamGame)

public:
  // Plain references, not reported to the collector: the purge before each collection drops what
  // went.
  NOT_REFLECTED TArray<FSmartObjectTickChange> mPendingChanges;
  // One word per mTickableActors entry, same index (SOTICKSTATE_*).
  NOT_REFLECTED TArray<DWORD> mTickableStates;
  NOT_REFLECTED TArray<AActor*> mTickableActors;
  NOT_REFLECTED TArray<DWORD> mPriorityStates;
  NOT_REFLECTED TArray<AActor*> mPriorityActors;
  NOT_REFLECTED TArray<AActor*> mDormantActors;
  NOT_REFLECTED INT mDormantCursor = 0;

  void Update() override;
  void TickActor(ETickingGroup _TickGroup, ELevelTick _TickType, FLOAT _DeltaSeconds) override;
  void TickPriorityActor(ETickingGroup _TickGroup, ELevelTick _TickType, FLOAT _DeltaSeconds) override;
  void UpdateComponents() override;
  void SetIsTickable(AActor* _Actor, UBOOL _bTickable) override;
  void SetTickPriority(AActor* _Actor, BYTE _Priority) override;

  // Drops every entry whose actor is gone (null, pending kill, unreachable) or out of any world.
  void PurgeGoneActors();
  // The collector's hook: the running game's manager, when it has one, purges.
  static void PurgeRunningGameManager();

  // Not null, not pending kill nor unreachable, not switched off, begun play.
  static UBOOL IsLiveActor(const AActor* _Actor);
  // Its level ticks as the world's own passes require.
  static UBOOL IsLevelTicking(const AActor* _Actor);

private:
  void TickList(TArray<AActor*>& _Actors, TArray<DWORD>& _States, ETickingGroup _TickGroup, ELevelTick _TickType,
                FLOAT _DeltaSeconds);
  FSmartObjectTickChange* FindPendingChange(const AActor* _Actor);
  void ApplyChange(const FSmartObjectTickChange& _Change);
  void PruneList(TArray<AActor*>& _Actors);
};
