// The level script's navigation orders: latent actions that give the bots of their targets an
// agent (go to, flee, hide, follow, wander) for a time, and stop and delete those agents when they
// end. Only targets whose controller is an AKynapseAIController with a working bot take part.
#pragma once

#include "UnSequence.h"
#include "UnVector.h"

class AActor;
class AKynapseAIController;
class FKynapseAgentHolder;
class FNativePackageContents;
class KynapseBot;

class UKynapseSeqAct : public USeqAct_Latent {
  DECLARE_ABSTRACT_CLASS(UKynapseSeqAct, USeqAct_Latent, CLASS_Config, KynapseEngine)

public:
  // Seconds the action runs once activated, and what is left of them.
  FLOAT Duration = 0.f;
  FLOAT TimeLeft = 0.f;
  // The controllers whose bots this action gave an agent, each bot once. A controller outlives
  // its pawn's bot, so a bot that has gone is skipped instead of being reached through a dead
  // reference.
  TArray<AKynapseAIController*> Bots;
  // Centimetres per second; when positive, the agents' speed.
  FLOAT Speed = 0.f;

  UKynapseSeqAct();

  // Creates the action's agent holder for the bot, configures it and makes it the bot's current
  // agent (a holder the bot had is stopped and deleted); FALSE when none could be made.
  virtual UBOOL CreateAgentForBot(KynapseBot* _Bot);

  // The action's steps, run by the engine's: activation, each frame (TRUE: finished), the end, and
  // each target of a (re)activation.
  virtual void OnActionActivated();
  virtual UBOOL UpdateAction(FLOAT _DeltaTime);
  virtual void OnActionDeactivated();
  virtual void HandleActionTarget(UObject* _Target);

  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void DeActivated() override;

  // The holder this action made for the bot of Bots[_Index] while that bot still holds it; null
  // otherwise.
  FKynapseAgentHolder* GetActionAgent(INT _Index) const;

protected:
  // The common part of CreateAgentForBot: a new THolder's agent made for the bot, configured, and
  // installed as its current agent; FALSE (the holder deleted) when the agent cannot be made.
  template <class THolder, class FConfigure>
  UBOOL InstallAgent(KynapseBot* _Bot, FConfigure&& _Configure);
  // The actors among the objects linked to the variable links of that description (case ignored).
  void GetLinkedActors(const TCHAR* _Desc, TArray<AActor*>& _OutActors) const;
  // The bot of Bots[_Index] while it lives and is the one the action gave an agent.
  KynapseBot* GetLiveBot(INT _Index) const;

private:
  // The engine's latent activation: the aborted mark cleared, every target handled, aborted when
  // no latent actor is left.
  void RunLatentActivation();

  // Per entry of Bots: the bot it was given and the holder made for it.
  struct FActionAgent {
    KynapseBot* Bot = nullptr;
    FKynapseAgentHolder* Holder = nullptr;
  };
  NOT_REFLECTED TArray<FActionAgent> mAgents;
};

class UKynapseSeqAct_AIGoTo : public UKynapseSeqAct {
  DECLARE_CLASS(UKynapseSeqAct_AIGoTo, UKynapseSeqAct, CLASS_Config, KynapseEngine)

public:
  // Where to go: the actor's location when set, else the point (world units).
  AActor* DestinationActor = nullptr;
  FVector Destination;

  UKynapseSeqAct_AIGoTo();
  void OnActionActivated() override;
  // Finished once every bot has arrived, then as any action.
  UBOOL UpdateAction(FLOAT _DeltaTime) override;
  UBOOL CreateAgentForBot(KynapseBot* _Bot) override;
};

class UKynapseSeqAct_AIFlee : public UKynapseSeqAct {
  DECLARE_CLASS(UKynapseSeqAct_AIFlee, UKynapseSeqAct, CLASS_Config, KynapseEngine)

public:
  TArray<AActor*> DangerousPoints;
  TArray<AActor*> DangerousBodies;
  // Seconds, centimetres: each handed to the agent only when positive.
  FLOAT FleeRecomputePeriod = 0.f;
  BITFIELD bCheckDangerVisible : 1 = 1;
  FLOAT DangerDistance = 0.f;
  FLOAT FleeSearchDistance = 0.f;

  UKynapseSeqAct_AIFlee();
  void OnActionActivated() override;
  UBOOL CreateAgentForBot(KynapseBot* _Bot) override;
};

class UKynapseSeqAct_AIHide : public UKynapseSeqAct {
  DECLARE_CLASS(UKynapseSeqAct_AIHide, UKynapseSeqAct, CLASS_Config, KynapseEngine)

public:
  TArray<AActor*> DangerousPoints;
  TArray<AActor*> DangerousBodies;

  UKynapseSeqAct_AIHide();
  void OnActionActivated() override;
  UBOOL CreateAgentForBot(KynapseBot* _Bot) override;
};

class UKynapseSeqAct_AIFollow : public UKynapseSeqAct {
  DECLARE_CLASS(UKynapseSeqAct_AIFollow, UKynapseSeqAct, CLASS_Config, KynapseEngine)

public:
  AActor* FollowTarget = nullptr;
  // Centimetres and degrees; the factors scale the follow distance.
  FLOAT FollowDistance = -1.f;
  FLOAT FollowAngle = 180.f;
  FLOAT TargetMoveTolerance = 0.f;
  FLOAT StopFactor = 0.f;
  FLOAT ResumeFactor = 0.f;
  FLOAT FollowRecomputePeriod = 0.f;

  UKynapseSeqAct_AIFollow();
  void OnActionActivated() override;
  UBOOL CreateAgentForBot(KynapseBot* _Bot) override;
};

class UKynapseSeqAct_AIWander : public UKynapseSeqAct {
  DECLARE_CLASS(UKynapseSeqAct_AIWander, UKynapseSeqAct, CLASS_Config, KynapseEngine)

public:
  UBOOL CreateAgentForBot(KynapseBot* _Bot) override;
};

void RegisterKynapseSeqActsNatives(FNativePackageContents& P);
