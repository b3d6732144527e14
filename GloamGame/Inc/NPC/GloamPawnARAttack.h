// The pawn action request that performs one attack of an NPC: it may blend the NPC into the attack,
// then plays the attack's custom action as a request of its own on the same NPC and keeps the NPC
// turned to its target meanwhile; once that ends the blow falls (or the projectile goes) and it
// ends. Either way the attack counts a use and cools down.
#pragma once

#include "GloamPawnActionRequest.h"
#include "GloamPawnActionRequestListenerInterface.h"

class AActor;
class UGloamNPCAttackInstance;
class UGloamPawnARPlayCA;

class UGloamPawnARAttack : public UGloamPawnActionRequest, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UGloamPawnARAttack, UGloamPawnActionRequest, 0, GloamGame)

public:
  // Its custom action is a request of its own that starts under it.
  UGloamPawnARAttack() { mbNonBlocking = 1; }
  enum : DWORD {
    // Bit of mAttackFlags: the NPC blends into the attack before its animation is queued.
    ATTACKREQ_BlendIn = 1u << 0,
  };

  // The attack's animation, queued on the same NPC; gone once it has ended.
  UGloamPawnARPlayCA* mSubRequest = nullptr;
  AActor* mTarget = nullptr;
  UGloamNPCAttackInstance* mAttackInstance = nullptr;
  // 1 when a behaviour issued it.
  BYTE mIssuedByBehavior = 0;
  FLOAT mBlendDuration = 0.f;
  DWORD mAttackFlags = 0;
  FLOAT mBlendElapsed = 0.f;
  // The blow fell (or the projectile left); the animation was cancelled, and with it the blow; the
  // attack counted this run's use.
  BITFIELD mbStruck : 1 = 0;
  BITFIELD mbAnimationCancelled : 1 = 0;
  BITFIELD mbAttackSpent : 1 = 0;

  // Hands it to the NPC to run; FALSE when there is no NPC to take it.
  UBOOL Execute(AGloamPawn_NPC* _Pawn);
  void EnterRunning(FLOAT _DeltaTime) override;
  void UpdateRunning(FLOAT _DeltaTime) override;
  void ExitRunning(FLOAT _DeltaTime) override;
  // Cancels it and its animation with the same reason.
  void Cancel(INT _Reason) override;
  void Stop(INT _Reason, INT /*_Remaining*/ = 0) override { Cancel(_Reason); }

  // What it hears of its own animation request.
  void OnRequestedActionStarted(UObject* _Request) override;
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
