// Level scripting: the challenge mode's actions (start and stop a challenge, set or branch on its
// type), the tricks played on guards and the secret areas found, and what a level reads of the
// mission and the difficulty.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamChallengeModeManager.h"
#include "UnSequence.h"

// The bus channels these actions publish or hear.
enum : INT {
  BROADCAST_SecretAreaFound = 0x0202000C,
  BROADCAST_TrickPlayed = 0x0202000D,
};

// The AI event that hands an NPC its trick.
inline constexpr BYTE AIEVENT_TrickyGloam = 66;
// A trick entry's mode that stands for no entry.
inline constexpr BYTE TRICKYGLOAM_NoEntry = 141;

// Input 0 starts the challenge of the current type (output 0); input 1 is the exit, which ends it
// (reason 5); output 1 once the challenge has ended, by the exit or by the context's end.
class UGloamSeqAct_ChallengeModeManager : public USequenceAction, public BroadcastReceiver {
  DECLARE_CLASS(UGloamSeqAct_ChallengeModeManager, USequenceAction, CLASS_Config, GloamGame)

public:
  BITFIELD bChallengeEnded : 1 = 0;

  UGloamSeqAct_ChallengeModeManager();
  void CleanUp() override;
  void Initialize() override;
  UBOOL UpdateOp(FLOAT DeltaTime) override;
  void Activated() override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};

class UGloamSeqAct_ChallengeModeTypeOverride : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ChallengeModeTypeOverride, USequenceAction, CLASS_Config, GloamGame)

public:
  BYTE mOverrideType = 0;
  void Activated() override;
};

// Fires the output of the manager's type: 0 chain, 1 ghost, 2 timer, 3 none.
class UGloamSeqAct_ChallengeModeTypeSwitch : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ChallengeModeTypeSwitch, USequenceAction, CLASS_Config, GloamGame)

public:
  UGloamSeqAct_ChallengeModeTypeSwitch();
  void Activated() override;
};

struct FGloamTrickyGloamOverride {
  BYTE NPCKind = 0;
  BYTE OverrideMode = 0;
};
DECLARE_STRUCT(FGloamTrickyGloamOverride)

// Each NPC target gets the override event of the first entry of its kind; the trick is counted.
class UGloamSeqAct_TrickyGloam : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_TrickyGloam, USequenceAction, CLASS_Config, GloamGame)

public:
  TArray<FGloamTrickyGloamOverride> mKindOverrides;
  void Activated() override;
};

// Every object that sent it an impulse since its last activation reports one secret area found.
class UGloamSeqAct_DiscoverSecretArea : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_DiscoverSecretArea, USequenceAction, CLASS_Config, GloamGame)

public:
  TArray<USequenceObject*> mActivators;
  void Activated() override;
  void OnReceivedImpulse(USequenceOp* ActivatorOp, INT InputIdx) override;
};

class UGloamSeqAct_GetCurrentMission : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_GetCurrentMission, USequenceAction, CLASS_Config, GloamGame)

public:
  INT mMissionIndex = 0;
  UGloamSeqAct_GetCurrentMission();
  void Activated() override;
};

class UGloamSeqAct_GetDifficulty : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_GetDifficulty, USequenceAction, CLASS_Config, GloamGame)

public:
  INT mDifficulty = 0;
  UGloamSeqAct_GetDifficulty();
  void Activated() override;
};

// The lowest index of a mission (the first quest list of the game's defaults) that holds a level
// of the save slot; 0 when none does or something is missing.
INT FindCurrentMissionIndex();
