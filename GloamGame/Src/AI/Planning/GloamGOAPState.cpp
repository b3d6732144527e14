/*
 * Answers the planner's yes-or-no conditions about an NPC. A blackboard state pairs a symbol with
 * the truth it wants; IsSatisfied gets the symbol's value from EvaluateBlackboardSymbol, which
 * reads the pawn, its controller, its knowledge and its room. Values are kept in the blackboard's
 * mSymbolValues, so states that ask about the same symbol share one evaluation and see the same
 * answer. A value can also be neither true nor false, and then no state on that symbol is
 * satisfied.
 */
#include "Planning/GloamGOAPState.h"

#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamKynapseRoom.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"

// The names have to stay in the order of the enumerators, because GetDescription looks a name up
// by the symbol's number.
IMPLEMENT_ENUM(EGloamBlackboard_Symbols, GloamGame, "BBS_False", "BBS_InDesiredStance", "BBS_True",
               "BBS_HasOpenDisturbance", "BBS_InFlaggedRoom", "BBS_HasTarget", "BBS_TargetStateIsNot4",
               "BBS_AreaCleared", "BBS_AreaSecured", "BBS_GroupRole2", "BBS_GroupRole1", "BBS_InContainer1",
               "BBS_InContainer5", "BBS_StanceWrongAreaCleared", "BBS_StanceWrongAreaNotCleared", "BBS_PawnFlag16",
               "BBS_MAX")

IMPLEMENT_CLASS(UGloamGOAPState) {}

IMPLEMENT_CLASS(UGloamGOAPBlackboardState) {
  PROPERTY(mSymbol, CPF_Edit);
  PROPERTY_BOOL(mValue, CPF_Edit);
}

// The base versions of these three methods report an error and answer FALSE, so a state class that
// lacks an override counts as unsatisfied and resolves nothing.
UBOOL UGloamGOAPState::IsEquivalent(const UGloamGOAPState* /*_Other*/) const {
  ReportPureVirtual(TEXT("GloamGOAPState::IsEquivalent"), PVS_Error);
  return FALSE;
}

UBOOL UGloamGOAPState::IsSatisfied(FGloamPlanningBlackboard& /*_Blackboard*/, UObject* /*_Node*/) const {
  ReportPureVirtual(TEXT("GloamGOAPState::IsSatisfied"), PVS_Error);
  return FALSE;
}

UBOOL UGloamGOAPState::CanResolvePrecondition(FGloamPlanningBlackboard& /*_Blackboard*/,
                                              const UGloamGOAPState* /*_Precondition*/) const {
  ReportPureVirtual(TEXT("GloamGOAPState::CanResolvePrecondition"), PVS_Error);
  return FALSE;
}

UBOOL UGloamGOAPBlackboardState::IsEquivalent(const UGloamGOAPState* _Other) const {
  const UGloamGOAPBlackboardState* Other = Cast<UGloamGOAPBlackboardState>(const_cast<UGloamGOAPState*>(_Other));
  // A null or a state of another class fails the cast and is not equivalent. Symbol and wanted
  // truth must both agree: HasTarget wanted TRUE does not match HasTarget wanted FALSE.
  return Other && Other->mSymbol == mSymbol && Other->mValue == mValue;
}

UBOOL UGloamGOAPBlackboardState::IsSatisfied(FGloamPlanningBlackboard& _Blackboard, UObject* /*_Node*/) const {
  BYTE Value;
  // While the entry stays in the map, later changes to the pawn go unnoticed through this
  // blackboard. mNumEvaluations counts the misses, not the questions asked.
  if (const BYTE* Cached = _Blackboard.mSymbolValues.Find(mSymbol)) {
    Value = *Cached;
  } else {
    Value = EvaluateBlackboardSymbol(_Blackboard, mSymbol);
    ++_Blackboard.mNumEvaluations;
    _Blackboard.mSymbolValues.Set(mSymbol, Value);
  }
  // A false symbol satisfies a state that wants FALSE. BBV_TargetNotHero passes both tests, like
  // BBV_Undetermined, and ends in the final FALSE whatever mValue is.
  if (Value == BBV_False) return !mValue;
  if (Value == BBV_True) return mValue;
  // Undetermined satisfies neither truth.
  return FALSE;
}

// An effect resolves a precondition when it is the very same symbol and truth; nothing is inferred
// between related symbols, such as from InContainer1 to not InContainer5.
UBOOL UGloamGOAPBlackboardState::CanResolvePrecondition(FGloamPlanningBlackboard& /*_Blackboard*/,
                                                        const UGloamGOAPState* _Precondition) const {
  return IsEquivalent(_Precondition);
}

FString UGloamGOAPBlackboardState::GetDescription() const {
  FString Description;
  const UEnum* Symbols = Cast<UEnum>(
      UObject::StaticFindObject(UEnum::StaticClass(), ANY_PACKAGE, TEXT("EGloamBlackboard_Symbols"), TRUE));
  // If the enum cannot be found the name is left out and the text is just the comparison, for
  // example " == TRUE".
  if (Symbols) Description = FString::Printf(TEXT("%s"), *Symbols->GetEnum(mSymbol).ToString());
  Description += mValue ? TEXT(" == TRUE") : TEXT(" == FALSE");
  return Description;
}

namespace {
// The hero has no state object of its own yet: its state value reads 0.
BYTE GetHeroStateObjectValue(const AGloamPawn_Hero* /*_Hero*/) { return 0; }

// The stance the NPC stands in against the one its controller wants for its container; false
// without a live AI controller.
UBOOL IsInControllerDesiredStance(AGloamPawn_NPC* _Pawn) {
  AGloamAIController* Controller = Cast<AGloamAIController>(_Pawn->Controller);
  if (!Controller || Controller->IsPendingKillActor() || Controller->HasAnyFlags(RF_Unreachable)) return FALSE;
  FGloamAIStance Have;
  _Pawn->GetStanceDescriptor(Have);
  FGloamAIStance Want;
  Controller->GetDesiredStance(Want, Controller->GetCurrentContainerID());
  return Have.mStance == Want.mStance && Have.mFirstHandOut == Want.mFirstHandOut &&
         Have.mSecondHandOut == Want.mSecondHandOut;
}

UGloamAITypedKnowledge* FindKnowledgeOf(AGloamPawn_NPC* _Pawn, const TCHAR* _Key) {
  return _Pawn->mKnowledgeHolder ? _Pawn->mKnowledgeHolder->FindKnowledge(FName(_Key)) : nullptr;
}

// AreaCleared: true only when filed as a bool and true.
UBOOL IsAreaCleared(AGloamPawn_NPC* _Pawn) { return _Pawn->GetBoolKnowledge(FName(NAME_AreaCleared)); }

// The cached target pawn, fetched from the Target knowledge the first time.
APawn* ResolveTarget(AGloamPawn_NPC* _Pawn) {
  // A target already cached on the pawn is returned as it is; the knowledge is asked again on
  // later calls just as long as no pawn has been found.
  if (!_Pawn->mTargetPawn) {
    UGAIK_Actor* Target = nullptr;
    if (_Pawn->GetOrCreateTargetKnowledge(0, Target) && Target) {
      if (APawn* TargetPawn = Cast<APawn>(Target->mActor)) _Pawn->mTargetPawn = TargetPawn;
    }
  }
  return _Pawn->mTargetPawn;
}

BYTE Truth(UBOOL _bValue) { return _bValue ? BBV_True : BBV_False; }
}  // namespace

BYTE EvaluateBlackboardSymbol(FGloamPlanningBlackboard& _Blackboard, BYTE _Symbol) {
  AGloamPawn_NPC* P = Cast<AGloamPawn_NPC>(_Blackboard.mPawn);
  // Comes before the switch, so without an NPC even BBS_True and BBS_False are undetermined.
  if (!P) return BBV_Undetermined;
  // Without a container manager the number is 0, which matches none of the container tests below.
  const BYTE Container = P->mContainerManager ? P->mContainerManager->mCurrentContainer : 0;
  switch (_Symbol) {
    case BBS_False:
      return BBV_False;
    case BBS_InDesiredStance:
      // An NPC that occupies or sleeps and has the wake-up flag passes without a look at its
      // controller.
      if (P->IsInOccupyOrSleep() && (P->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_WakeUp) != 0) return BBV_True;
      return Truth(IsInControllerDesiredStance(P));
    case BBS_True:
      return BBV_True;
    case BBS_HasOpenDisturbance: {
      const UGloamAIDisturbance* Disturbance = nullptr;
      // Containers 2 and 4 each have their own disturbance; in the others the pointer stays null
      // and the symbol is false.
      if (Container == 2) {
        Disturbance = P->GetSuspiciousDisturbanceObject();
      } else if (Container == 4) {
        Disturbance = P->GetAlertDisturbanceObject();
      }
      return Truth(Disturbance && Disturbance->IsOpen());
    }
    case BBS_InFlaggedRoom: {
      const AGloamKynapseRoom* Room = GetRoomByID(P->GetCurrentRoomId());
      return Truth(Room && (Room->mRoomFlags & 0x1) != 0);
    }
    case BBS_HasTarget:
      return Truth(ResolveTarget(P) != nullptr);
    case BBS_TargetStateIsNot4: {
      const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(ResolveTarget(P));
      if (!Hero) return BBV_TargetNotHero;
      return Truth(GetHeroStateObjectValue(Hero) != 4);
    }
    case BBS_AreaCleared:
      return Truth(IsAreaCleared(P));
    case BBS_AreaSecured: {
      const UGAIK_Bool* Entry = Cast<UGAIK_Bool>(FindKnowledgeOf(P, TEXT("AreaSecured")));
      // A missing entry, or one that is not a bool, reads as secured. That is the opposite default
      // to AreaCleared, which is false when missing.
      return Truth(!Entry || Entry->GetValue());
    }
    case BBS_GroupRole2:
      return Truth(P->mGroupRole == 2);
    case BBS_GroupRole1:
      return Truth(P->mGroupRole == 1);
    case BBS_InContainer1:
      return Truth(Container == 1);
    case BBS_InContainer5:
      return Truth(Container == 5);
    // A failed controller check counts as a stance that does not match.
    case BBS_StanceWrongAreaCleared:
      // This symbol and the next split a wrong stance by AreaCleared, so at most one of them is
      // true. Both skip the wake-up shortcut of BBS_InDesiredStance, so a waking NPC can have that
      // symbol and one of these true together.
      return Truth(!IsInControllerDesiredStance(P) && IsAreaCleared(P));
    case BBS_StanceWrongAreaNotCleared:
      return Truth(!IsInControllerDesiredStance(P) && !IsAreaCleared(P));
    case BBS_PawnFlag16:
      return Truth((P->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_PlannerFlag) != 0);
    default:
      return BBV_Undetermined;
  }
}
