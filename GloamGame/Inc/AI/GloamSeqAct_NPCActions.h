// Level scripting: the actions that change an NPC's state (kill it, switch its senses, change its
// movement definition, its collision ignores, whether it may calm down, its AI container) or test
// it (dead or alive), and the debug action that makes it bark. All but the bark wait, as latent AI
// actions do, until the AI of each of their NPCs has started, and act in the update that first
// finds them all ready. Their outputs are numbered from 0 in the order they are declared here.
#pragma once

#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamSeqAct_AILatent.h"

class UGloamAIBarkRequest;

// Kills its NPCs through an override event: DeathMode 0 gives code 62 without the death bark, 1
// code 62, others code 67. Without ReportKill the death does not count as a kill.
class UGloamSeqAct_SetDead : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_SetDead, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  // NPCs that learn of the deaths: with any, each body starts out investigated.
  TArray<UObject*> mOtherNPCs;
  // The body goes down as a ragdoll (dead mode 0), else straight to a dead body (2).
  BITFIELD mbRagdoll : 1 = 0;
  BITFIELD ReportKill : 1 = 0;
  // Marks the pawn (its flag word's bit 0x40).
  BITFIELD mbMarkPawn : 1 = 0;
  BYTE DeathMode = 0;

  UGloamSeqAct_SetDead();
  // The other NPCs are waited for as well.
  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Switches its NPCs' vision, hearing and touch: 0 off, 1 on, 2 as they are. Fires output 0.
class UGloamSeqAct_SetNPCSensors : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_SetNPCSensors, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  enum : BYTE { SENSOR_Off = 0, SENSOR_On = 1, SENSOR_Keep = 2 };
  BITFIELD Apply : 1 = 1;
  BYTE mVision = SENSOR_Keep;
  BYTE mHearing = SENSOR_Keep;
  BYTE mTouch = SENSOR_Keep;

  UGloamSeqAct_SetNPCSensors();
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Gives its NPCs the movement definition (output 0), or takes back the one given (output 1).
class UGloamSeqAct_SetNPCMovementDefinition : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_SetNPCMovementDefinition, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  BITFIELD Apply : 1 = 1;
  UObject* mMovementDefinition = nullptr;

  UGloamSeqAct_SetNPCMovementDefinition();
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void Serialize(FArchive& _Ar) override;
};

// Its NPCs collide with the actors again (Enable) or walk through them (Disable). Fires output 0.
class UGloamSeqAct_SetNPCCollisionWithActors : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_SetNPCCollisionWithActors, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  BITFIELD Enable : 1 = 0;
  BITFIELD Disable : 1 = 0;
  TArray<AActor*> mActors;

  UGloamSeqAct_SetNPCCollisionWithActors();
  // The actors are waited for as well.
  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Whether its NPCs may calm down again, for those whose make-up lets the script decide.
class UGloamSeqAct_SetNPCAllowCalmDown : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_SetNPCAllowCalmDown, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  BITFIELD Apply : 1 = 1;
  BITFIELD bAllowCalmDown : 1 = 1;

  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Puts its NPCs (a spawner stands for the NPCs it spawned) into an AI container below 6; into
// container 5 (the chase) with a stimulus of their current target first. Old scripts still hold it.
class UDEPRECATED_GloamSeqAct_SetNPCContainer : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UDEPRECATED_GloamSeqAct_SetNPCContainer, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  static constexpr BYTE ChaseContainer = 5;
  static constexpr BYTE ContainerCount = 6;
  static constexpr BYTE ChaseStimulusType = 30;
  BYTE Container = 0;

  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // The NPCs its objects stand for: NPCs as they come, a spawner's NPCs in place of what came
  // before it.
  void GatherNPCs(TArray<class AGloamPawn_NPC*>& _OutNPCs) const;
};

// Output 0 when every NPC is dead, else 1 when none is; output 2 always.
class UGloamSeqAct_NpcEvalDeath : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_NpcEvalDeath, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  UGloamSeqAct_NpcEvalDeath();
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void CheckForErrors() override;
};

// A debugging aid: its NPC ("Target") says a bark of its parameters at priority 4. Outputs: the
// bark started, completed, cancelled, and the NPC may not bark now.
class UGloamSeqAct_NPCDebug_PlayBark : public USequenceAction, public IGloamBarkListenerInterface {
  DECLARE_CLASS(UGloamSeqAct_NPCDebug_PlayBark, USequenceAction, 0, GloamGame)

public:
  enum { OUTPUT_Started = 0, OUTPUT_Completed = 1, OUTPUT_Cancelled = 2, OUTPUT_CannotBark = 3 };
  static constexpr BYTE DebugBarkPriority = 4;
  NOT_REFLECTED FGloamBarkParams mBarkParams;
  BYTE mContextualLevel = 0;
  BYTE mMinContextualLevel = 0;
  UGloamAIBarkRequest* mPendingRequest = nullptr;

  UGloamSeqAct_NPCDebug_PlayBark();
  void PostActivated() override;
  // Done once no request is pending.
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void DeActivated() override;

  void OnBarkRequestStarted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override;
};
