// The definition an NPC is made from (its data asset): what the game reads of it so far.
#pragma once

#include "UnObject.h"

class UGloamAIContainer;
class UGloamAIReactionRuleSet;
class UGloamNPCDataSet;

// One stance of a stance table: its yaw offsets (degrees), the two values handed to the animation
// component, the yaw used while turning, its animation value and flags.
struct FGloamNPCStanceEntry {
  BYTE mStance = 0;
  FLOAT mYawOffsets[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
  FLOAT mAnimParams[2] = {0.f, 0.f};
  FLOAT mTurnYaw = 0.f;
  INT mAnimValue = 0;
  DWORD mFlags = 0;
  enum : DWORD { STANCEENTRY_Mirrored = 1u << 2 };
};
DECLARE_STRUCT(FGloamNPCStanceEntry)

// The stances an NPC can stand in, looked up by stance index.
class UGloamNPCStanceTable : public UObject {
  DECLARE_CLASS(UGloamNPCStanceTable, UObject, 0, GloamGame)

public:
  TArray<FGloamNPCStanceEntry> mEntries;
  // The first entry of that stance; none when absent.
  const FGloamNPCStanceEntry* FindEntry(BYTE _Stance) const;
};

class UGloamNPCDefinition : public UObject {
  DECLARE_CLASS(UGloamNPCDefinition, UObject, 0, GloamGame)

public:
  // -- Its AI containers -------------------------------------------------------------------------
  // Request priorities of the chase (5), alert (4), suspicious (2) and calm (1) containers.
  INT mChasePriority = 0;
  INT mAlertPriority = 0;
  INT mSuspiciousPriority = 0;
  INT mCalmPriority = 0;
  // The containers the NPC can be in; a later one of the same id replaces an earlier one.
  TArray<UGloamAIContainer*> mContainers;
  // What scales its sensed values when neither the configuration nor the container has rules.
  UGloamAIReactionRuleSet* mReactionRules = nullptr;
  // Its stances (none: it keeps the stance it has).
  UGloamNPCStanceTable* mStanceTable = nullptr;

  // -- Its tuning by difficulty level (GloamNPCData.h) -------------------------------------------
  // The data of each difficulty level (a level may have none) and the data used past them.
  UGloamNPCDataSet* mDefaultData = nullptr;
  TArray<UGloamNPCDataSet*> mDifficultyData;
};
