// The frames of the pickpocketing interactions: the focus pickpocket of a character's loot slots
// (kind 23) and the single steal of one pick-up (kind 27). Frames are copied byte for byte and
// never destroyed one by one, so the slots left to take are held in place.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"
#include "NPC/GloamPawn_NPCInterface.h"

inline constexpr INT GSOFRAME_PickPocket = 23;
inline constexpr INT GSOFRAME_SingleLootPickpocket = 27;

struct FPickPocketFrame : FComplexInteractionFrame {
  // The node's UGSOConfigDataPickPocket instance, found at start; null when the start failed.
  UObject* mConfiguration = nullptr;
  // Loot slots not taken yet, mRemainingCount of them.
  INT mRemainingSlots[GLOAM_NPCLootSlotCount] = {};
  INT mRemainingCount = 0;
  // The slot being taken, -1: none.
  INT mCurrentSlot = 0;
  // Seconds on the current item; negative during the pause before it.
  FLOAT mTimer = 0.f;
  FLOAT mItemDuration = 0.f;
  // Of every item present at start, and of the items taken so far.
  FLOAT mTotalDuration = 0.f;
  FLOAT mDoneDuration = 0.f;
  BYTE GetKind() const override { return GSOFRAME_PickPocket; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    if (mConfiguration) _Out.AddItem(mConfiguration);
  }
};

struct FSingleLootPickpocketFrame : FComplexInteractionFrame {
  FLOAT mElapsed = 0.f;
  // The post-process effect pushed at start, -1: none.
  INT mEffectHandle = -1;
  // "mPickpocketProgress" and "mPickpocketSucceed" of the smart object.
  FGSOPropertyHandle mProgress;
  FGSOPropertyHandle mSucceed;
  // The character carrying the pick-up, or null for one lying in the world.
  UObject* mVictim = nullptr;
  UObject* mPickUp = nullptr;
  // The node's UGSOConfigDataSingleLootPickpocket, found at start; null when the start failed.
  UObject* mConfiguration = nullptr;
  BYTE GetKind() const override { return GSOFRAME_SingleLootPickpocket; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    if (mProgress.Owner) _Out.AddItem(mProgress.Owner);
    if (mSucceed.Owner) _Out.AddItem(mSucceed.Owner);
    if (mVictim) _Out.AddItem(mVictim);
    if (mPickUp) _Out.AddItem(mPickUp);
    if (mConfiguration) _Out.AddItem(mConfiguration);
  }
};
