// The chase state of the running game: the guards' chase situations start a chase, the frustum
// checkers and the pawns ask whether one runs, and a checkpoint load ends it.
#pragma once

#include "GloamManager.h"
#include "UnMath.h"
#include "UnObject.h"
#include "UnTick.h"

class APawn;
class APlayerController;
class UBroadcastPublisher;

// What the bus hears when a chase starts (an integer, 1).
inline constexpr INT BROADCAST_ChaseStarted = 0x02010001;
// And when it ends (an integer, 0).
inline constexpr INT BROADCAST_ChaseEnded = 0x02010002;

// The game info's chase tracker: told each alert update of the alert's participants (a kind-6 NPC
// among them, several of them), it says whether the chase state wants the alert to start over. The
// chase state does not feed it yet, so it never asks.
struct FGloamChaseTracker {
  virtual ~FGloamChaseTracker() = default;
  virtual UBOOL Update(FLOAT /*_DeltaTime*/, UBOOL /*_bKindSixParticipant*/, UBOOL /*_bSeveralParticipants*/) { return FALSE; }
};

class UGloamChaseManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamChaseManager, UGloamManager, 0, GloamGame)

public:
  // A chase runs (bit 0 of the flag word).
  BITFIELD mbChaseModeActive : 1 = 0;
  // Seconds since the chase (re)started.
  FLOAT mChaseTime = 0.f;
  APawn* mHeroPawn = nullptr;
  APlayerController* mHeroController = nullptr;
  FVector mChaseLocation;
  // Made on the first start; without subscribers nothing is sent.
  UBroadcastPublisher* mPublisher = nullptr;
  // The chase situation's outcome: 1 running, 2 ended, 3 the hero has no health left.
  enum : BYTE { CHASE_None = 0, CHASE_Running = 1, CHASE_Ended = 2, CHASE_HeroWithoutHealth = 3 };
  BYTE mState = CHASE_None;
  // How long the last chase lasted, in seconds.
  FLOAT mChaseDuration = 0.f;
  UBroadcastPublisher* mEndPublisher = nullptr;

  // A chase (re)starts: the time restarts at 0 and the bus hears of it again.
  void StartChase(const FVector& _Location);
  // The chase ends: its duration is kept and the bus hears of it.
  void EndChase();
  virtual UBOOL IsChaseActive() const { return mbChaseModeActive; }
  // The name the movement code, the pawns and the frustum checkers know it by.
  UBOOL IsChaseModeActive() const { return IsChaseActive(); }
  // Before a checkpoint loads: no chase survives it.
  void PreLoadCheckpoint() override;

  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;
  void BeginDestroy() override;
};
