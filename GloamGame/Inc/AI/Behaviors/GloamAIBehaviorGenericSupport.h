// The roles of an NPC that does not strike now: the support behaviour that holds a position near
// the hero and runs what its fight stage asks, the command slave that steps aside for a comrade,
// and the hide behaviour that takes a hiding spot.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"

class AGloamAIHidingSpot;
class UGloamPawnActionRequest;
class UGloamPawn_NPCAttackListener;

class UGloamAIBehaviorGenericSupport : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericSupport, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // The support modes its creators choose.
  enum : INT {
    SUPPORTMODE_LongChase = 1,
    SUPPORTMODE_Primary = 9,
    SUPPORTMODE_Secondary = 16,
    SUPPORTMODE_InnerRing = 32,
  };

  // The strike of states 5 and 6, the reposition of state 4, the animation of states 2 and 3, the
  // block of state 7, the command slave of state 9 and the child of state 10.
  UGloamAIBehavior* mStrike = nullptr;
  UGloamAIBehavior* mReposition = nullptr;
  UGloamAIBehavior* mAnimation = nullptr;
  UGloamAIBehavior* mBlock = nullptr;
  UGloamAIBehavior* mCommandSlave = nullptr;
  UGloamAIBehavior* mExtraChild = nullptr;
  NOT_REFLECTED UGloamPawnActionRequest* mActionRequest = nullptr;
  INT mSupportMode = 0;
  INT mBarkStage = 0;
  // Kept for state 8 to restore.
  FLOAT mSavedValue = 0.f;
  NOT_REFLECTED UGloamPawn_NPCAttackListener* mAttackListener = nullptr;

  void SetSupportMode(INT _Mode) { mSupportMode = _Mode; }

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mStrike);
    _OutSlots.AddItem(&mReposition);
    _OutSlots.AddItem(&mAnimation);
    _OutSlots.AddItem(&mBlock);
    _OutSlots.AddItem(&mCommandSlave);
    _OutSlots.AddItem(&mExtraChild);
  }
};

class UGloamAIBehaviorGenericCommandSlave : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericCommandSlave, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* mMove = nullptr;
  // Nothing here fills it; it is completed and let go of like mMove.
  UGloamAIBehavior* mSecondChild = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mMove);
    _OutSlots.AddItem(&mSecondChild);
  }
};

class UGloamAIBehaviorHide : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorHide, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // Bits of mHideFlags.
  enum : DWORD {
    // Leaving: the exit handlers skip their work.
    HIDEFLAG_Leaving = 1u << 0,
  };

  UGloamAIBehavior* mFirstChild = nullptr;
  UGloamAIBehavior* mSecondChild = nullptr;
  // The spot it hides in.
  NOT_REFLECTED AGloamAIHidingSpot* mHidingSpot = nullptr;
  DWORD mHideFlags = 0;
  FLOAT mTimer = 0.f;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mFirstChild);
    _OutSlots.AddItem(&mSecondChild);
  }
};
