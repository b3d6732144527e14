/*
 * Runs an NPC's whole combat by choosing, starting and ending one sub-behaviour at a time. Each
 * update handles the mood barks, writes a fresh combat mode to the pawn and then runs the state
 * machine, whose states compare that mode with the one they serve. A state that no longer fits
 * completes its sub-behaviour; the emptied slot leads to the reselect state, where SelectState()
 * turns the mode into the next state. Losing the hero leads to the clearing behaviour, whose
 * result, left in the pawn's combat flags, decides between finishing and fighting on.
 */
#include "Behaviors/GloamAIBehaviorCombat.h"

#include "Behaviors/GloamAIBehaviorClearLTP.h"
#include "Behaviors/GloamAIBehaviorFlushOut.h"
#include "Behaviors/GloamAIBehaviorGenericMelee.h"
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamBarkParams.h"
#include "GloamChaseManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorCombat) {
  CONFIG(Engine);
  PROPERTY(mRangedFight, CPF_Transient);
  PROPERTY(mMeleeFight, CPF_Transient);
  PROPERTY(mFlushOut, CPF_Transient);
  PROPERTY(mClearing, CPF_Transient);
  PROPERTY(mExtraFight, CPF_Transient);
  PROPERTY_INT(mPendingBarks, CPF_Transient);
}

namespace {

// The freak's kind: out of the hero's room it still fights in melee.
constexpr BYTE FreakNPCKind = 7;
// The ranged combat it starts drops what the NPC holds, and keeps the sword where it is.
constexpr INT RangedFightMode = UGloamAIBehaviorGenericRangedCombat::RANGEDMODE_DropHeldObject;
// The fight flags it clears: the fight stage's, and the defensive bark's (once spoken, it lets the
// NPC yield its primary rank).
constexpr DWORD FightFlagStageDone = AGloamPawn_NPC::FIGHTFLAG_StageDone;
constexpr DWORD FightFlagDefensiveBarkSpoken = AGloamPawn_NPC::FIGHTFLAG_MayYieldPrimary;
// Bit of the combat settings' flag word: the defensive mood lowers the pressure.
constexpr DWORD CombatSettingPressureDemotion = 1u << 0;
// The combat moods' barks (kind eleven).
constexpr BYTE BarkDefensive = 8;
constexpr BYTE BarkDefensiveInGroup = 11;
constexpr BYTE BarkOffensive = 9;
constexpr BYTE BarkExhausted = 10;
// The barks of others this behaviour speaks up for.
constexpr BYTE RelayedFeedbackType = 12;
constexpr BYTE RelayedKindEleven = 11;
constexpr BYTE RelayedKindElevenValue = 22;
// The relayed bark's urgency.
constexpr BYTE RelayedBarkPriority = 3;

// A missing trigger counts as off, so the mood code needs no null tests of its own.
UBOOL IsOn(const UGloamAISchmittTrigger* _Trigger) { return _Trigger && _Trigger->mbOn; }

}  // namespace

UGloamAIManager* UGloamAIBehaviorCombat::GetAIManager() const { return GetRunningAIManager(); }

UBOOL UGloamAIBehaviorCombat::IsHeroLost() const {
  const UGloamAIManager* Manager = GetAIManager();
  return Manager && Manager->mbHeroLost;
}

BYTE UGloamAIBehaviorCombat::GetCombatMode() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn ? Pawn->mCombatMode : 0;
}

// == Behaviour operations ==============================================================================

UBOOL UGloamAIBehaviorCombat::Update(FLOAT _DeltaTime) {
  UpdateCombatBarks();
  // The mode has to be renewed before the state machine runs, or the states would judge by the
  // mode of the previous update.
  UpdateCombatMode();
  return UGloamAIBehaviorFSM::Update(_DeltaTime);
}

INT UGloamAIBehaviorCombat::HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) {
  // The event itself plays no part. The answer hangs on the in-combat flag, which the clearing
  // behaviour takes away and the melee and ranged states set again.
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && (Pawn->mCombatFlags & AGloamPawn_NPC::COMBATFLAG_InCombat) ? 1 : 0;
}

INT UGloamAIBehaviorCombat::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  return _Event && _Event->mType == FightOverrideKind ? 2 : 0;
}

void UGloamAIBehaviorCombat::Start() {
  ChangeState(COMBATSTATE_Entry, TRUE);
  UGloamAIBehaviorFSM::Start();
}

// Winds up whichever fights are running and requests the finish state. OnCompleted() follows at
// that state's update, not at its entry.
void UGloamAIBehaviorCombat::Complete(INT _Result) {
  if (!IsEnded()) {
    if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->mFightFlags &= ~FightFlagStageDone;
    // The extra fight, when it runs, has the last word.
    CompleteWithSubBehaviors(_Result, {&mRangedFight, &mMeleeFight, &mFlushOut, &mClearing, &mExtraFight}, &mExtraFight);
  }
  ChangeState(COMBATSTATE_Finish, TRUE);
}

void UGloamAIBehaviorCombat::End() {
  mExtraFight = nullptr;
  UGloamAIBehaviorFSM::End();
}

// Passes on another's bark with this NPC as the speaker. TRUE means the bark was of a relayed kind
// and a pawn was there, not that a request was accepted.
UBOOL UGloamAIBehaviorCombat::TryHandleBark(const FGloamBarkParams& _Params) {
  const UBOOL bRelayed = _Params.FeedbackType == RelayedFeedbackType ||
                         (_Params.FeedbackType == RelayedKindEleven && _Params.Type11Value == RelayedKindElevenValue);
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!bRelayed || !Pawn) return FALSE;
  // Works on a copy, since the caller's parameters are const and just the relayed bark gets the
  // new priority and timing.
  FGloamBarkParams Params = _Params;
  Params.PriorityType = RelayedBarkPriority;
  Params.TimingType = 1;
  // This request is not kept in mBarkRequest, so a relayed bark does not hold up the mood barks
  // through IsFreeToBark().
  if (UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this)) Request->Submit();
  return TRUE;
}

void UGloamAIBehaviorCombat::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) {
  const UGloamAIBarkRequest* Request = Cast<UGloamAIBarkRequest>(_Request);
  // The request is compared with mBarkRequest before the base class is called, so the test does
  // not depend on what the base does with that member. Relayed barks fail it because they are not
  // stored there.
  if (Request && _Request == mBarkRequest &&
      (Request->Params.Type11Value == BarkDefensive || Request->Params.Type11Value == BarkDefensiveInGroup)) {
    if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->mFightFlags |= FightFlagDefensiveBarkSpoken;
  }
  UGloamAIBehaviorFSM::OnBarkRequestCompleted(_Request);
}

// UpdateFightState() and UpdateClearingState() take an empty slot to mean that the fight is over,
// so every slot a state waits on must be in this list.
void UGloamAIBehaviorCombat::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  if (!_Behavior) return;
  for (UGloamAIBehavior** Slot : {&mRangedFight, &mMeleeFight, &mFlushOut, &mClearing, &mExtraFight}) {
    if (*Slot == _Behavior) *Slot = nullptr;
  }
}

// == The mode and the state chosen from it ===========================================================

void UGloamAIBehaviorCombat::UpdateCombatMode() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  const AGloamGameInfo* Game = GCurrentGameInfo;
  const UGloamChaseManager* Chase = Game ? Game->ChaseManager : nullptr;
  UGloamAIManager* Manager = GetAIManager();
  BYTE Mode;
  if (Chase && Chase->mState == UGloamChaseManager::CHASE_HeroWithoutHealth) {
    Mode = COMBATMODE_HeroDown;
  } else if (Pawn->mFlushOutState == 1) {
    Mode = COMBATMODE_FlushOut;
  } else if (Manager && Manager->mbHeroLost) {
    // The room check succeeding means the hero is lost off the mesh, which is also the case in
    // which SelectState() goes on to ask for the room's class.
    Mode = Manager->CheckHeroRoomState() ? COMBATMODE_LostOffMesh : COMBATMODE_LostOnMesh;
  } else if (Pawn->IsFlag12Clear()) {
    // With flag 12 clear the style is ignored: an NPC of melee style gets the ranged mode too,
    // unless it is of kind 7.
    Mode = Pawn->mNPCKind == FreakNPCKind ? COMBATMODE_Melee : COMBATMODE_Ranged;
  } else {
    Mode = Pawn->mCombatStyle != AGloamPawn_NPC::COMBATSTYLE_Ranged ? COMBATMODE_Melee : COMBATMODE_Ranged;
  }
  Pawn->mCombatMode = Mode;
}

// Leaves the state as it is when nothing matches, for instance when the stored mode still says
// lost but the hero has been found. Entry and reselect call it at each update, so the choice is
// made once the mode has caught up.
void UGloamAIBehaviorCombat::SelectState() {
  const BYTE Mode = GetCombatMode();
  if (Mode == COMBATMODE_HeroDown) {
    ChangeState(COMBATSTATE_HeroDown, TRUE);
    return;
  }
  if (Mode == COMBATMODE_FlushOut) {
    ChangeState(COMBATSTATE_FlushOut, TRUE);
    return;
  }
  // Asked of the manager anew and not taken from the mode. While the hero is lost, neither melee
  // nor ranged can be chosen.
  if (IsHeroLost()) {
    if (Mode == COMBATMODE_LostOnMesh) {
      ChangeState(COMBATSTATE_ClearOnMesh, TRUE);
    } else if (Mode == COMBATMODE_LostOffMesh) {
      UGloamAIManager* Manager = GetAIManager();
      const INT RoomClass = Manager ? Manager->ClassifyHeroRoom() : 0;
      // The three states start the same clearing behaviour and are held by the same mode; they
      // differ in the state number alone.
      ChangeState(RoomClass == 1   ? COMBATSTATE_ClearOutOfBounds
                  : RoomClass == 2 ? COMBATSTATE_ClearOutOfTerritory
                                   : COMBATSTATE_ClearOffMesh,
                  TRUE);
    }
    return;
  }
  if (Mode == COMBATMODE_Melee) ChangeState(COMBATSTATE_Melee, TRUE);
  else if (Mode == COMBATMODE_Ranged) ChangeState(COMBATSTATE_Ranged, TRUE);
}

// Wider than a test for the ranged mode: an NPC of melee style also keeps shooting while the
// hero's room is of class 1. Its mode may already say melee then, and a plain comparison would end
// the fight.
UBOOL UGloamAIBehaviorCombat::KeepsRangedFight() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  if (GetCombatMode() == COMBATMODE_FlushOut || IsHeroLost()) return FALSE;
  if (Pawn->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Ranged) return TRUE;
  UGloamAIManager* Manager = GetAIManager();
  const UBOOL bOutOfBounds = Manager && Manager->CheckHeroRoomState() && Manager->ClassifyHeroRoom() == 1;
  return Pawn->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Melee && (bOutOfBounds || Pawn->IsFlag12Clear());
}

// == States ============================================================================================

UClass* UGloamAIBehaviorCombat::GetMeleeFightClass() const { return UGloamAIBehaviorGenericMeleeCombat::StaticClass(); }
UClass* UGloamAIBehaviorCombat::GetRangedFightClass() const { return UGloamAIBehaviorGenericRangedCombat::StaticClass(); }
UClass* UGloamAIBehaviorCombat::GetFlushOutClass() const { return UGloamAIBehaviorFlushOut::StaticClass(); }

// Fills the caller's slot before starting, so that an end reported during the start can still be
// matched to it, and empties it if the start fails. A failed start therefore looks to the next
// update like a fight that has ended.
UBOOL UGloamAIBehaviorCombat::StartFight(UClass* _Class, UGloamAIBehavior*& _Slot) {
  if (!_Class) return FALSE;
  UGloamAIBehavior* Sub = MakePooledBehavior(_Class);
  if (!Sub) return FALSE;
  _Slot = Sub;
  Sub->Init(mController);
  if (StartSubBehavior(Sub)) return TRUE;
  _Slot = nullptr;
  return FALSE;
}

void UGloamAIBehaviorCombat::UpdateFightState(UGloamAIBehavior* _Sub, UClass* _Class, UBOOL _bKeep) {
  if (!_Sub) {
    // A fight not built yet holds the state for as long as the mode would have kept it.
    if (_Class || !_bKeep) ChangeState(COMBATSTATE_Reselect, TRUE);
    return;
  }
  // Just asks the fight to complete. The state changes at a later update, when the slot has been
  // emptied.
  if (!_bKeep) _Sub->Complete(0);
}

void UGloamAIBehaviorCombat::UpdateClearingState(UBOOL _bKeep) {
  if (!mClearing) {
    const AGloamPawn_NPC* Pawn = GetPawn();
    // The clearing sets this flag when it runs to its end; finding it here ends the whole combat
    // instead of selecting another state.
    const UBOOL bFinished = Pawn && (Pawn->mCombatFlags & AGloamPawn_NPC::COMBATFLAG_ClearingFinished);
    ChangeState(bFinished ? COMBATSTATE_Finish : COMBATSTATE_Reselect, TRUE);
    return;
  }
  if (!_bKeep) mClearing->Complete(0);
}

UBOOL UGloamAIBehaviorCombat::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (IsBehaviorControllerGone(mController)) return FALSE;
  AGloamPawn_NPC* Pawn = GetPawn();
  const BYTE Mode = GetCombatMode();
  switch (_State) {
    case COMBATSTATE_Entry:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) {
          // A flag left from an earlier combat would make UpdateClearingState() finish this one as
          // soon as its clearing slot was empty.
          Pawn->mCombatFlags &= ~AGloamPawn_NPC::COMBATFLAG_ClearingFinished;
          Pawn->mEngagementHandle.mFlags |= FGloamBehaviorHandle::HANDLE_Held;
          Pawn->mCombatFlags |= AGloamPawn_NPC::COMBATFLAG_InCombat;
        }
        // This can run from Start(), before the first UpdateCombatMode() of this combat, so the
        // mode may be an old one. The update call below selects again if no state was chosen.
        SelectState();
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        SelectState();
        return TRUE;
      }
      return TRUE;
    case COMBATSTATE_Reselect:
      // Selecting in the update call, not on entry, puts a fresh mode between the end of one fight
      // and the start of the next.
      if (_Kind == GloamFSMCall_Update) SelectState();
      return TRUE;
    case COMBATSTATE_Melee:
      if (_Kind == GloamFSMCall_Enter) {
        // Set again here because a clearing in between removes it when it starts.
        if (Pawn) Pawn->mCombatFlags |= AGloamPawn_NPC::COMBATFLAG_InCombat;
        StartFight(GetMeleeFightClass(), mMeleeFight);
      } else if (_Kind == GloamFSMCall_Update) {
        UpdateFightState(mMeleeFight, GetMeleeFightClass(), Mode == COMBATMODE_Melee);
      }
      return TRUE;
    case COMBATSTATE_Ranged:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) Pawn->mCombatFlags |= AGloamPawn_NPC::COMBATFLAG_InCombat;
        if (StartFight(GetRangedFightClass(), mRangedFight)) {
          // The mode is written after the start, and just when the start succeeded; otherwise the
          // slot is null.
          if (auto* Ranged = Cast<UGloamAIBehaviorGenericRangedCombat>(mRangedFight)) Ranged->mFightMode = RangedFightMode;
        }
      } else if (_Kind == GloamFSMCall_Update) {
        UpdateFightState(mRangedFight, GetRangedFightClass(), KeepsRangedFight());
      }
      return TRUE;
    case COMBATSTATE_FlushOut:
      if (_Kind == GloamFSMCall_Enter) StartFight(GetFlushOutClass(), mFlushOut);
      else if (_Kind == GloamFSMCall_Update) UpdateFightState(mFlushOut, GetFlushOutClass(), Mode == COMBATMODE_FlushOut);
      return TRUE;
    case COMBATSTATE_ClearOnMesh:
    case COMBATSTATE_ClearOutOfBounds:
    case COMBATSTATE_ClearOutOfTerritory:
    case COMBATSTATE_ClearOffMesh:
      if (_Kind == GloamFSMCall_Enter) {
        StartFight(UGloamAIBehaviorClearLTP::StaticClass(), mClearing);
      } else if (_Kind == GloamFSMCall_Update) {
        // Every off-mesh clearing holds while the hero stays lost off the mesh: one that let go at
        // once would start over at every reselection.
        const BYTE Wanted = _State == COMBATSTATE_ClearOnMesh ? COMBATMODE_LostOnMesh : COMBATMODE_LostOffMesh;
        UpdateClearingState(Mode == Wanted);
      }
      return TRUE;
    case COMBATSTATE_HeroDown:
      // The fight stage is reset on the way out, so a fight that follows does not carry on from a
      // stage marked as done.
      if (_Kind == GloamFSMCall_Exit && Pawn) {
        Pawn->mFightStage = 0;
        Pawn->mFightFlags &= ~FightFlagStageDone;
      }
      return TRUE;
    case COMBATSTATE_Finish:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 0);
      } else if (_Kind == GloamFSMCall_Update) {
        OnCompleted(0);
      }
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

// == Mood barks ========================================================================================

UBOOL UGloamAIBehaviorCombat::IsFreeToBark() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || mBarkRequest) return FALSE;
  return !Pawn->mBarkVoice || !Pawn->mBarkVoice->IsPlaying();
}

void UGloamAIBehaviorCombat::RequestMoodBark(BYTE _Value) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  FGloamBarkParams Params;
  Params.ExtraFlag = 2;
  Params.SetKindEleven(_Value);
  Params.PriorityType = 1;
  Params.TimingType = 1;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
  mBarkRequest = Request;
  // Without this a refused request would stay in mBarkRequest, and IsFreeToBark() would go on
  // saying no because of it.
  if (Request && !Request->Submit()) mBarkRequest = nullptr;
}

// A trigger that has just switched on sets a pending bit, and the bark is requested at the first
// update when the NPC is free to speak. The bit keeps the mood's bark from being lost while
// another one plays.
void UGloamAIBehaviorCombat::UpdateCombatBarks() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  UGloamAISchmittTrigger* Defensive = Pawn->mDefensiveMoodTrigger;
  UGloamAISchmittTrigger* Offensive = Pawn->mOffensiveMoodTrigger;
  UGloamAISchmittTrigger* Exhausted = Pawn->mExhaustedMoodTrigger;
  const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
  if (Settings && (Settings->mFlags & CombatSettingPressureDemotion)) {
    if (IsOn(Defensive)) {
      if (Defensive->mbChanged) {
        // The defensive and exhausted moods push each other out: whichever has just switched on
        // sets the other's value to zero. The defensive one is looked at first.
        if (IsOn(Exhausted)) Exhausted->SetValue(0.f);
        mPendingBarks |= PENDINGBARK_Defensive;
      }
      if ((mPendingBarks & PENDINGBARK_Defensive) && IsFreeToBark()) {
        Pawn->mAttackPressure = 1.f;
        // Cleared before the request is made, so that a completion reported while submitting can
        // still set it.
        Pawn->mFightFlags &= ~FightFlagDefensiveBarkSpoken;
        const UGloamAIManager* Manager = GetAIManager();
        // Two or more chasers choose value 11, fewer choose 8. OnBarkRequestCompleted() accepts
        // both, so a third defensive bark would have to be added there.
        RequestMoodBark(Manager && Manager->mChaserCount >= 2 ? BarkDefensiveInGroup : BarkDefensive);
        // The change mark is cleared by hand once the bark is under way; left standing, it would
        // set the pending bit again at the next update and repeat the bark.
        Defensive->mbChanged = 0;
        mPendingBarks &= ~PENDINGBARK_Defensive;
      }
    } else {
      // Runs at every update while the mood is off, so the pressure lasts no longer than the
      // defensive mood. Profiles without the demotion bit leave it untouched.
      Pawn->mAttackPressure = 0.f;
      Pawn->mFightFlags &= ~FightFlagDefensiveBarkSpoken;
    }
  }
  // Needs no bit in the combat settings, unlike the defensive mood, and changes nothing on the
  // pawn besides requesting the bark.
  if (IsOn(Offensive)) {
    if (Offensive->mbChanged) mPendingBarks |= PENDINGBARK_Offensive;
    if ((mPendingBarks & PENDINGBARK_Offensive) && IsFreeToBark()) {
      RequestMoodBark(BarkOffensive);
      Offensive->mbChanged = 0;
      mPendingBarks &= ~PENDINGBARK_Offensive;
    }
  }
  if (IsOn(Exhausted)) {
    if (Exhausted->mbChanged) {
      if (IsOn(Defensive)) Defensive->SetValue(0.f);
      mPendingBarks |= PENDINGBARK_Exhausted;
    }
    if ((mPendingBarks & PENDINGBARK_Exhausted) && IsFreeToBark()) {
      RequestMoodBark(BarkExhausted);
      Exhausted->mbChanged = 0;
      mPendingBarks &= ~PENDINGBARK_Exhausted;
    }
  }
}
