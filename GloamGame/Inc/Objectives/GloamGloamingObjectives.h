// The gloaming objectives: the optional objectives of a mission goal that judge how the mission is
// played. Each class judges the bus messages of its channels (its Subscriber's, set by the class
// defaults): the success-or-failure ones fail (or complete) at the first message that decides them,
// the counting ones count towards a total (the loot the mission holds, or a fixed threshold) and
// complete when they reach it.
#pragma once

#include "GloamObjective.h"

class AGloamCritterBase;
class AGloamPawn_NPC;
struct FLootTally;

// -- Success or failure -----------------------------------------------------------------------------

// Completes when the level script reports the challenge's exit reached.
class UGloamGloamingObjective_ChallengeExitReached : public UGloamGloamingObjective {
  DECLARE_CLASS(UGloamGloamingObjective_ChallengeExitReached, UGloamGloamingObjective, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// Fails at the hero's first loss of health, unless a checkpoint is being loaded.
class UGloamGloamingObjective_NoHealthLost : public UGloamGloamingObjective {
  DECLARE_CLASS(UGloamGloamingObjective_NoHealthLost, UGloamGloamingObjective, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// Fails when the hero is detected, or a counted critter is alarmed.
class UGloamGloamingObjective_NoNPCDetections : public UGloamGloamingObjective {
  DECLARE_CLASS(UGloamGloamingObjective_NoNPCDetections, UGloamGloamingObjective, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// Fails when a counted NPC is put out of action (killed or knocked out), a counted critter dies or
// is stunned, or a light-weight NPC is killed.
class UGloamGloamingObjective_NoNPCKills : public UGloamGloamingObjective {
  DECLARE_CLASS(UGloamGloamingObjective_NoNPCKills, UGloamGloamingObjective, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// -- Loot -------------------------------------------------------------------------------------------

// Counts the loot of its kinds taken from smart objects, towards the loot the mission holds.
class UGloamGloamingObjective_LootCollectedBase : public UGloamGloamingObjective_Quantitative {
  DECLARE_CLASS(UGloamGloamingObjective_LootCollectedBase, UGloamGloamingObjective_Quantitative, 0, GloamGame)

public:
  // The smallest share of the total between two shown progress updates.
  FLOAT NotifyFraction = 0.f;

  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
  // The loot of its kinds recorded for the goal's mission; 0 without a goal or a record.
  INT GetTotalValue() const override;
  // The items of its kinds in the tally.
  virtual INT GetLootNum(const FLootTally& /*_Tally*/) const
      PURE_VIRTUAL_SEVERITY(UGloamGloamingObjective_LootCollectedBase::GetLootNum, PVS_Error, return 0;)
};

class UGloamGloamingObjective_AllLootCollected : public UGloamGloamingObjective_LootCollectedBase {
  DECLARE_CLASS(UGloamGloamingObjective_AllLootCollected, UGloamGloamingObjective_LootCollectedBase, 0, GloamGame)

public:
  INT GetLootNum(const FLootTally& _Tally) const override;
};

class UGloamGloamingObjective_AllCommonLootCollected : public UGloamGloamingObjective_LootCollectedBase {
  DECLARE_CLASS(UGloamGloamingObjective_AllCommonLootCollected, UGloamGloamingObjective_LootCollectedBase, 0, GloamGame)

public:
  INT GetLootNum(const FLootTally& _Tally) const override;
};

class UGloamGloamingObjective_AllSpecialLootCollected : public UGloamGloamingObjective_LootCollectedBase {
  DECLARE_CLASS(UGloamGloamingObjective_AllSpecialLootCollected, UGloamGloamingObjective_LootCollectedBase, 0, GloamGame)

public:
  INT GetLootNum(const FLootTally& _Tally) const override;
};

// Common loot and pickpocketed loot.
class UGloamGloamingObjective_ChallengeAllCommonLootCollected : public UGloamGloamingObjective_LootCollectedBase {
  DECLARE_CLASS(UGloamGloamingObjective_ChallengeAllCommonLootCollected, UGloamGloamingObjective_LootCollectedBase, 0,
                GloamGame)

public:
  INT GetLootNum(const FLootTally& _Tally) const override;
};

// -- Fixed thresholds -------------------------------------------------------------------------------

// Counts one per message it judges; completes when the count reaches Threshold.
class UGloamGloamingObjective_QuantitativeThreshold : public UGloamGloamingObjective_Quantitative {
  DECLARE_CLASS(UGloamGloamingObjective_QuantitativeThreshold, UGloamGloamingObjective_Quantitative, 0, GloamGame)

public:
  // The number of counted events that completes the objective.
  INT Threshold = 0;

  // Every message that reaches it counts one.
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
  INT GetTotalValue() const override { return Threshold; }
};

// Every message of their channels counts.
class UGloamGloamingObjective_TrickyGloam : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_TrickyGloam, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)
};
class UGloamGloamingObjective_TurnOffLight : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_TurnOffLight, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)
};
class UGloamGloamingObjective_Distraction : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_Distraction, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)
};
class UGloamGloamingObjective_RopeArrow : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_RopeArrow, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)
};

// A trap's switch turned off (a switch whose configuration marks it a trap switch).
class UGloamGloamingObjective_Trap : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_Trap, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// A counted NPC put out of action, not killed, by a takedown of the class's kind.
class UGloamGloamingObjective_CombatTakedown : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_CombatTakedown, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;

protected:
  // The NPC's takedown kind that counts.
  virtual BYTE GetCountedTakedownKind() const { return 0; }
};

class UGloamGloamingObjective_AerialTakedown : public UGloamGloamingObjective_CombatTakedown {
  DECLARE_CLASS(UGloamGloamingObjective_AerialTakedown, UGloamGloamingObjective_CombatTakedown, 0, GloamGame)

protected:
  BYTE GetCountedTakedownKind() const override { return 2; }
};

// A counted NPC put down by an override in effect (the death of a head hit).
class UGloamGloamingObjective_Headshot : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_Headshot, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// What fails UGloamGloamingObjective_NoNPCKills counts here.
class UGloamGloamingObjective_KillOrStunNPC : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_KillOrStunNPC, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// A looted smart object that held pickpocketed loot.
class UGloamGloamingObjective_Pickpocket : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_Pickpocket, UGloamGloamingObjective_QuantitativeThreshold, 0, GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// One per looted smart object that held special loot, however many pieces.
class UGloamGloamingObjective_ChallengeAllSpecialLootCollected : public UGloamGloamingObjective_QuantitativeThreshold {
  DECLARE_CLASS(UGloamGloamingObjective_ChallengeAllSpecialLootCollected, UGloamGloamingObjective_QuantitativeThreshold, 0,
                GloamGame)

public:
  UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message) override;
};

// -- What the judging steps share -------------------------------------------------------------------

// Parameter 0 as an NPC the objectives count: a live NPC pawn without the never-counted bits; a
// parameter of another class logs its failed cast. Null otherwise.
AGloamPawn_NPC* GetCountedNPC(const FBroadcastMessage& _Message);
// Parameter 0 as a critter without the never-counted flags (bit 0, and bit 1 when asked); null
// otherwise (a failed cast is logged).
AGloamCritterBase* GetCountedCritter(const FBroadcastMessage& _Message, UBOOL _bTestSecondFlag);
// Fills the tally for the smart object and item list of a loot message (parameters 0 and 1), with
// the game's special-loot collections and the hero's potion items; FALSE for another message.
UBOOL CountMessageLoot(const FBroadcastMessage& _Message, FLootTally& _Tally);
