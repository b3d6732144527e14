/*
 * Moves an NPC round the hero on its ring of 32 sectors, one sector at a time. The plan state
 * works out a target sector and the next one on the way, the walk state goes there, and an emptied
 * mWalk leads back to planning until the target is reached. The target is either the farthest open
 * sector on the side given by mDirectionMode or, with no side given, the sector of the NPC's own
 * slot. A missing hero position manager, target or point ends the move.
 */
#include "Behaviors/GloamAIBehaviorCombatMove.h"

#include "Behaviors/GloamAIBehaviorClearLTP.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorCombatMove) {
  CONFIG(Engine);
  PROPERTY(mWalk, CPF_Transient);
  PROPERTY(mDirectionMode, CPF_Transient);
  PROPERTY(mNextSector, CPF_Transient);
  PROPERTY_INT(mTargetFlags, CPF_Transient);
  PROPERTY(mTargetSector, CPF_Transient);
}

UGloamASGPManager* UGloamAIBehaviorCombatMove::GetHeroPositioning() const {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->HeroPositionManager : nullptr;
}

INT UGloamAIBehaviorCombatMove::GetRing() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn ? Pawn->PositionRing : 0;
}

// == Behaviour operations ==============================================================================

void UGloamAIBehaviorCombatMove::Complete(INT _Result) {
  // The one walk is also the sub-behaviour with the last word. A move that has already ended skips
  // this and just requests the done state.
  if (!IsEnded()) CompleteWithSubBehaviors(_Result, {&mWalk}, &mWalk);
  ChangeState(COMBATMOVE_Done, TRUE);
}

void UGloamAIBehaviorCombatMove::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  // The empty slot tells the walk state that the leg is over and the next one can be planned.
  if (_Behavior && _Behavior == mWalk) mWalk = nullptr;
}

UBOOL UGloamAIBehaviorCombatMove::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (IsBehaviorControllerGone(mController)) return FALSE;
  switch (_State) {
    case COMBATMOVE_Start:
      if (_Kind == GloamFSMCall_Enter) ChangeState(COMBATMOVE_Plan, TRUE);
      return TRUE;
    case COMBATMOVE_Plan:
      if (_Kind == GloamFSMCall_Update) PlanLeg();
      return TRUE;
    case COMBATMOVE_Walk:
      if (_Kind == GloamFSMCall_Enter) StartLeg();
      else if (_Kind == GloamFSMCall_Update) {
        // A walk that failed to start also leaves the slot empty and is planned again from where
        // the NPC stands.
        if (!mWalk) ChangeState(COMBATMOVE_Plan, TRUE);
        else RefreshLeg();
      }
      return TRUE;
    case COMBATMOVE_Done:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      OnCompleted(0);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

// == Sectors ===========================================================================================

INT UGloamAIBehaviorCombatMove::FindTargetSector(INT _Start) const {
  const UGloamASGPManager* Positioning = GetHeroPositioning();
  // If both direction bits are set, decreasing wins. With neither set there is no side to search.
  const INT Side = (mDirectionMode & COMBATMOVEDIR_Decreasing) ? -1 : (mDirectionMode & COMBATMOVEDIR_Increasing) ? 1 : 0;
  if (!Positioning || Side == 0) return INDEX_NONE;
  const AGloamPawn_NPC* Pawn = GetPawn();
  // The farthest sector first.
  for (INT Steps = SearchReach; Steps >= 1; --Steps) {
    // The mask wraps round the 32 sectors in both directions: from 30, four steps up give 34 and
    // so 2; from 1, three steps down give -2 and so 30.
    const INT Sector = (_Start + Side * Steps) & 31;
    // A sector has to be both reachable along the ring and not held by another NPC on the same
    // ring; a nearer one is tried if either fails.
    if (Positioning->IsSectorPathOpen(_Start, Sector) && !Positioning->IsSectorHeldByOther(Pawn, Sector, GetRing()))
      return Sector;
  }
  return INDEX_NONE;
}

void UGloamAIBehaviorCombatMove::PlanLeg() {
  UGloamASGPManager* Positioning = GetHeroPositioning();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Positioning || !Pawn) {
    ChangeState(COMBATMOVE_Done, TRUE);
    return;
  }
  const INT Current = Positioning->GetSectorOfLocation(Pawn->Location);
  INT Target;
  if (mDirectionMode & (COMBATMOVEDIR_Decreasing | COMBATMOVEDIR_Increasing)) {
    // The target is chosen once and kept over all legs. Searching again after each leg would start
    // from the new sector and push the target further round each time.
    if (!(mTargetFlags & COMBATMOVETARGET_Chosen)) {
      const INT Found = FindTargetSector(Current);
      if (Found == INDEX_NONE) {
        ChangeState(COMBATMOVE_Done, TRUE);
        return;
      }
      mTargetSector = Found;
      mTargetFlags |= COMBATMOVETARGET_Chosen;
    }
    // Blocked meanwhile: search again from where it stands at the next update.
    if (!Positioning->IsSectorPathOpen(Current, mTargetSector)) {
      mTargetFlags &= ~COMBATMOVETARGET_Chosen;
      // Stays in the plan state, whose next update finds the chosen flag cleared and searches
      // anew.
      return;
    }
    Target = mTargetSector;
  } else {
    const FASGPSlot* Slot = Pawn->PositionSlot;
    // Holding no slot, or one without a sector, it has nowhere to go back to.
    if (!Slot || Slot->mManager != Positioning || Slot->mSector < 0) {
      ChangeState(COMBATMOVE_Done, TRUE);
      return;
    }
    Target = Slot->mSector;
  }
  // This is the normal end of a move, and it also covers an NPC that already stands in its slot's
  // sector.
  if (Current == Target) {
    ChangeState(COMBATMOVE_Done, TRUE);
    return;
  }
  // Just the next sector is stored, so each leg is short and the path is tested again before the
  // one after it.
  mNextSector = UGloamASGPManager::StepTowardSector(Current, Target);
  ChangeState(COMBATMOVE_Walk, TRUE);
}

void UGloamAIBehaviorCombatMove::StartLeg() {
  UGloamASGPManager* Positioning = GetHeroPositioning();
  AGloamPawn_NPC* Pawn = GetPawn();
  FVector Point;
  // A sector that gives no point ends the move; no walk heads for a point never found.
  if (!Positioning || !Pawn || !Positioning->GetSectorPosition(mNextSector, GetRing(), FALSE, Point)) {
    ChangeState(COMBATMOVE_Done, TRUE);
    return;
  }
  auto* Walk = Cast<UGloamAIBehaviorGoto>(MakePooledBehavior(UGloamAIBehaviorGoto::StaticClass()));
  if (!Walk) {
    ChangeState(COMBATMOVE_Done, TRUE);
    return;
  }
  // The slot is set before the start, so that OnBehaviorEnded() can clear it even if the walk ends
  // at once.
  mWalk = Walk;
  Walk->Init(mController);
  Walk->SetPaceFlag(Pawn->DecidePace(Point, TRUE));
  Walk->SetDestination(Point, TRUE);
  Walk->SetMovementMode(Pawn->mCombatMovementMode);
  if (!StartSubBehavior(Walk)) mWalk = nullptr;
}

// Runs at each update of a leg and asks for the same sector's point again, since that point shifts
// as the hero moves. The pace is decided anew as well, because the distance may have changed.
void UGloamAIBehaviorCombatMove::RefreshLeg() {
  UGloamASGPManager* Positioning = GetHeroPositioning();
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Walk = Cast<UGloamAIBehaviorGoto>(mWalk);
  FVector Point;
  if (!Positioning || !Pawn || !Positioning->GetSectorPosition(mNextSector, GetRing(), FALSE, Point)) {
    ChangeState(COMBATMOVE_Done, TRUE);
    return;
  }
  // The ring moves with the hero: the walk follows the sector's point.
  if (!Walk) return;
  Walk->SetPaceFlag(Pawn->DecidePace(Point, TRUE));
  Walk->SetDestination(Point, TRUE);
}
