// The chase state of the running game: the guards' chase situations start a chase, the frustum
// checkers and the pawns ask whether one runs, and a checkpoint load ends it.
#pragma once

#include "GloamManager.h"
#include "UnMath.h"
#include "UnObject.h"
#include "UnTick.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class UBroadcastPublisher;

// What the bus hears when a chase starts, and when it ends (an integer, 1, each).
inline constexpr INT BROADCAST_ChaseStarted = 0x02010001;
inline constexpr INT BROADCAST_ChaseEnded = 0x02010002;
// The component both belong to: the one publisher of the manager carries both.
inline constexpr INT BROADCAST_ChaseMessages = 0x02010000;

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
  BITFIELD bChaseActive : 1 = 0;
  // Kind of the running chase: the AI's chase code sets and tests it.
  INT mChaseKind = 0;
  // Seconds since the chase (re)started.
  FLOAT mChaseDuration = 0.f;
  // The hero and his controller when the chase started.
  AGloamPawn_Hero* mChaseHero = nullptr;
  AGloamPlayerController* mChaseController = nullptr;
  FVector mChaseLocation;
  // Made on first use; without subscribers nothing is sent.
  UBroadcastPublisher* mPublisher = nullptr;
  // The chase situation's outcome: 1 running, 2 ended, 3 the hero has no health left.
  enum : BYTE { CHASE_None = 0, CHASE_Running = 1, CHASE_Ended = 2, CHASE_HeroWithoutHealth = 3 };
  BYTE mState = CHASE_None;

  // A chase (re)starts: the time restarts at 0 and the bus hears of it again.
  void StartChase(const FVector& _Location);
  // The chase ends, running or not: the bus hears of it each time, the place and time go back to 0.
  void EndChase();
  virtual UBOOL IsChaseActive() const { return bChaseActive; }
  // The name the movement code, the pawns and the frustum checkers know it by.
  UBOOL IsChaseModeActive() const { return IsChaseActive(); }
  // Before a checkpoint loads: no chase survives it, silently; time and place stay until the next start.
  void PreLoadCheckpoint() override;

  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;
  void BeginDestroy() override;

private:
  // The publisher, made on first use unless this is a template.
  UBroadcastPublisher* GetPublisher();
};
