// The conditions the NPC's goal-based planner reasons over: what a goal wants, what an action
// needs and what it brings about. The one concrete kind names a blackboard symbol and the truth it
// asks for; symbols are computed from the NPC the first time a planning run asks for them and kept
// in that run's planning blackboard.
#pragma once

#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"

class APawn;
struct FGloamPlanningBlackboard;

// The blackboard symbols (the script enum lists them in this order); 16 and above are undetermined.
enum EGloamBlackboard_Symbols : BYTE {
  BBS_False = 0,
  BBS_InDesiredStance = 1,
  BBS_True = 2,
  BBS_HasOpenDisturbance = 3,
  BBS_InFlaggedRoom = 4,
  BBS_HasTarget = 5,
  BBS_TargetStateIsNot4 = 6,
  BBS_AreaCleared = 7,
  BBS_AreaSecured = 8,
  BBS_GroupRole2 = 9,
  BBS_GroupRole1 = 10,
  BBS_InContainer1 = 11,
  BBS_InContainer5 = 12,
  BBS_StanceWrongAreaCleared = 13,
  BBS_StanceWrongAreaNotCleared = 14,
  BBS_PawnFlag16 = 15,
  BBS_MAX = 16,
};
DECLARE_ENUM(EGloamBlackboard_Symbols)

// A symbol's value in a planning run: a truth value, or undetermined (2: not an NPC pawn or an
// unknown symbol; 3: the target is not the hero).
enum : BYTE {
  BBV_False = 0,
  BBV_True = 1,
  BBV_Undetermined = 2,
  BBV_TargetNotHero = 3,
};

class UGloamGOAPState : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamGOAPState, UObject, CLASS_Config, GloamGame)

public:
  virtual UBOOL IsEquivalent(const UGloamGOAPState* _Other) const;
  virtual UBOOL IsSatisfied(FGloamPlanningBlackboard& _Blackboard, UObject* _Node) const;
  virtual UBOOL CanResolvePrecondition(FGloamPlanningBlackboard& _Blackboard, const UGloamGOAPState* _Precondition) const;
  virtual FString GetDescription() const { return FString(); }
};

class UGloamGOAPBlackboardState : public UGloamGOAPState {
  DECLARE_CLASS(UGloamGOAPBlackboardState, UGloamGOAPState, CLASS_Config, GloamGame)

public:
  BYTE mSymbol = 0;
  BITFIELD mValue : 1 = 0;

  UBOOL IsEquivalent(const UGloamGOAPState* _Other) const override;
  UBOOL IsSatisfied(FGloamPlanningBlackboard& _Blackboard, UObject* _Node) const override;
  UBOOL CanResolvePrecondition(FGloamPlanningBlackboard& _Blackboard, const UGloamGOAPState* _Precondition) const override;
  FString GetDescription() const override;
};

// One planning run's blackboard: built on the stack by the caller, dropped after the run.
struct FGloamPlanningBlackboard {
  enum : DWORD {
    // A branch of the search produced more steps than mMaxPlanLength: the run is over.
    PBF_IsAborted = 1u << 0,
    // Set by the planning controller from its own flag; planning does not read it.
    PBF_ControllerFlag = 1u << 1,
  };

  APawn* mPawn = nullptr;
  TMap<BYTE, BYTE> mSymbolValues;
  // Named planning parameters ("TargetObject" is read when an interact step is made).
  TMap<FName, QWORD> mNamedValues;
  INT mMaxPlanLength = 8;
  DWORD mFlags = 0;
  // How many symbols this run computed from the pawn (each at most once).
  INT mNumEvaluations = 0;

  explicit FGloamPlanningBlackboard(APawn* _Pawn) : mPawn(_Pawn) {}

  UBOOL IsAborted() const { return (mFlags & PBF_IsAborted) != 0; }
  void SetAborted(UBOOL _bAborted) {
    if (_bAborted) {
      mFlags |= PBF_IsAborted;
    } else {
      mFlags &= ~PBF_IsAborted;
    }
  }
};

// Computes one symbol for the blackboard's pawn (values above).
BYTE EvaluateBlackboardSymbol(FGloamPlanningBlackboard& _Blackboard, BYTE _Symbol);
