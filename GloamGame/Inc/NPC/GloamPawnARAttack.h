// The pawn action request that performs one attack of an NPC: it plays the attack's animation (a
// contextual-action request queued beside it), keeps the NPC turned to its target meanwhile, then
// lets the blow fall (or the projectile go) and ends. Whoever runs it hears its start and end as
// the NPC's action-request news.
#pragma once

#include "GloamPawnActionRequest.h"
#include "GloamPawnActionRequestListenerInterface.h"

class AActor;
class UGloamBarkRequestBase;
class UGloamNPCAttackInstance;
class UGloamPawnARPlayCA;

class UGloamPawnARAttack : public UGloamPawnActionRequest, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UGloamPawnARAttack, UGloamPawnActionRequest, 0, GloamGame)

public:
  enum : DWORD {
    // Bit of mAttackFlags: the NPC blends into the attack before its animation is queued.
    ATTACKREQ_BlendIn = 1u << 0,
  };
  // The attack's animation, queued on the same NPC; gone once it has ended.
  UGloamPawnARPlayCA* mSubRequest = nullptr;
  AActor* mTarget = nullptr;
  // The announcement that goes with the strike (its owner cancels it with the attack).
  UGloamNPCAttackInstance* mAttackInstance = nullptr;
  // 1 when a behaviour issued it.
  BYTE mIssuedByBehavior = 0;
  FLOAT mBlendDuration = 0.f;
  DWORD mAttackFlags = 0;
  FLOAT mBlendElapsed = 0.f;
  // The blow fell (or the projectile left); the animation was cancelled, and with it the blow.
  BITFIELD mbStruck : 1 = 0;
  BITFIELD mbAnimationCancelled : 1 = 0;

  // Hands it to the NPC to run; FALSE when there is no NPC to take it.
  UBOOL Execute(AGloamPawn_NPC* _Pawn);
  void Start() override;
  void Tick(FLOAT _DeltaSeconds) override;
  // Cancels it and its animation with the reason.
  void Stop(INT _Reason, INT _Remaining = 0) override;

  // What it hears of its own animation request.
  void OnRequestedActionEnded(UObject* _Request) override;
  void OnRequestedActionCancelled(UObject* _Request) override;
  void OnRequestedActionWillNotPlay(UObject* _Request) override;
  void OnRequestedActionError(UObject* _Request) override;

private:
  // The blow of a close attack, the release of a ranged one.
  void Strike();
  // Either way it ends: the attack becomes the NPC's current one, counts a use and cools down.
  void EndAttack();
  void TurnToTarget();
  void ForgetSubRequest(UObject* _Request);
};
