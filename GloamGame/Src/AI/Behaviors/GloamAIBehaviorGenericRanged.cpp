/*
 * Runs an NPC's ranged fight as nested state machines, from the choice of role down to the single
 * shot. The outer machine deals with weapon and held object, then runs a primary or secondary role
 * by combat rank; the primary waits for attack orders and starts a fight, the secondary only
 * supports or holds. The fight chooses again before most updates: close combat first, then a rail,
 * then shooting, holding or moving. It reaches its attacks through the pawn's selected and current
 * attack, and the projectile itself leaves in a callback from an attack listener. That listener is
 * added at the start and has to be removed on the way out. As in melee, parents poll their child
 * slots to see an end.
 */
#include "Behaviors/GloamAIBehaviorGenericRanged.h"

#include "Behaviors/GloamAIBehaviorClearLTP.h"
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorRVKFight.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAITypedKnowledge.h"
#include "GloamASGPManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCDefinition.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericRangedCombat) {
  CONFIG(Engine);
  PROPERTY(mPrimaryRole, CPF_Transient);
  PROPERTY(mSecondaryRole, CPF_Transient);
  PROPERTY(mSwitchAnimation, CPF_Transient);
  PROPERTY(mFightMode, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericPrimaryRanged) {
  CONFIG(Engine);
  PROPERTY(mRangedFight, CPF_Transient);
  PROPERTY(mBossFight, CPF_Transient);
  PROPERTY(mSupport, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericSecondaryRanged) { CONFIG(Engine); }

// OnProjectileActivated has to be registered under exactly this name, because the attack listener
// binds to it by name. The archetypes and the pressure trigger are editable defaults; the other
// properties are state of a single fight.
IMPLEMENT_CLASS(UGloamAIBehaviorGenericRangedFight) {
  CONFIG(Engine);
  PROPERTY(mCloseAttack, CPF_Transient);
  PROPERTY(mReposition, CPF_Transient);
  PROPERTY(mTaunt, CPF_Transient);
  PROPERTY(mOverRail, CPF_Transient);
  PROPERTY(mProjectileArchetypes, CPF_Edit);
  PROPERTY(mPressureTrigger, CPF_Edit);
  PROPERTY_INT(mRangedFlags, CPF_Transient);
  PROPERTY(mStepDirection, CPF_Transient);
  PROPERTY(mLastStepDirection, CPF_Transient);
  PROPERTY(mLastDistanceSq, CPF_Transient);
  PROPERTY(mRangedStyle, CPF_Transient);
  NATIVE(OnProjectileActivated);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericRangedFightOverRail) {
  CONFIG(Engine);
  PROPERTY(mRailMove, CPF_Transient);
  PROPERTY(mProjectileArchetype, CPF_Edit);
  PROPERTY_INT(mRailFlags, CPF_Transient);
  PROPERTY(mRailSearchTimer, CPF_Transient);
  NATIVE(OnProjectileActivated);
}

namespace {

// The fight flags of the engagement: the new primary's bark, the engage bark asked (the strike then
// announces itself), and the first engagement of the fight done.
constexpr DWORD RangedFlagNewPrimaryBark = AGloamPawn_NPC::FIGHTFLAG_NewPrimary;
constexpr DWORD RangedFlagAnnounce = AGloamPawn_NPC::FIGHTFLAG_Bit11;
constexpr DWORD RangedFlagEngaged = AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee;

FName RangedBoneName(const TCHAR* _Name) { return FName(_Name); }

// A pawn's bone, else its location.
FVector RangedBoneOf(const AActor* _Actor, const TCHAR* _Bone) {
  // Falls back step by step: a null actor gives a default vector, and an actor that is no pawn or
  // has no mesh gives its own location.
  if (!_Actor) return FVector();
  const APawn* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor));
  return Pawn && Pawn->Mesh ? Pawn->Mesh->GetBoneLocation(RangedBoneName(_Bone)) : _Actor->Location;
}

FVector RangedNeckOf(const AActor* _Actor) { return RangedBoneOf(_Actor, TEXT("Bone-Neck")); }

// The close attacks of a ranged fighter's close combat: every type but the shot.
UBOOL IsRangedCloseAttack(const UGloamNPCAttackInstance* _Attack) {
  // An instance without a definition is turned away before its type is read. In the list below,
  // type 3 and anything above 6 end in FALSE.
  if (!_Attack || !_Attack->mAttack) return FALSE;
  switch (_Attack->GetAttackType()) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
      return TRUE;
    default:
      return FALSE;
  }
}

UBOOL IsRangedShot(const UGloamNPCAttackInstance* _Attack) { return _Attack && _Attack->IsRangedType(); }

// The same nearness test as the melee fight's, on the role's shared radius and height factor. The
// distance is measured flat, and the height difference is judged against the pawn's own collision
// height.
UBOOL IsWithinRangedFightRadius(const AGloamPawn_NPC* _Pawn, const FVector& _Point) {
  const FVector Offset = _Point - _Pawn->Location;
  const FLOAT Height = _Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f;
  return Offset.SizeSquared2D() <= UGloamAIBehaviorGenericRole::FightPositionRadius * UGloamAIBehaviorGenericRole::FightPositionRadius &&
         Abs(Offset.Z) <= UGloamAIBehaviorGenericRole::FightPositionHeightFactor * Height;
}

// The NPC's fight position by the hero's positioning; FALSE when none resolves.
UBOOL ResolveRangedFightPosition(AGloamPawn_NPC* _Pawn, FVector& _OutPoint) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return _Pawn->ResolveTargetLocation(Game ? Game->HeroPositionManager : nullptr, _OutPoint);
}

UGloamCustomAction* RangedAnimationEntry(const AGloamPawn_NPC* _Pawn, INT _Index) {
  return _Pawn && _Pawn->mAnimationTable.IsValidIndex(_Index) ? _Pawn->mAnimationTable(_Index) : nullptr;
}

// A bark of the fight roles: spoken by the NPC, heard by the behaviour, kept as its own bark.
// FALSE when it was made and refused; the request is then dropped.
UBOOL SubmitRangedBark(UGloamAIBehavior* _Behavior, AGloamPawn_NPC* _Pawn, BYTE _Value, BYTE _Priority, BYTE _Timing) {
  FGloamBarkParams Params;
  Params.ExtraFlag = 2;
  Params.SetKindEleven(_Value);
  Params.PriorityType = _Priority;
  Params.TimingType = _Timing;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, _Pawn, _Behavior);
  _Behavior->mBarkRequest = Request;
  // TRUE is also returned when no request could be created. The caller then finds mBarkRequest
  // empty on its next update and goes on as if the bark were over.
  if (Request && !Request->Submit()) {
    _Behavior->mBarkRequest = nullptr;
    return FALSE;
  }
  return TRUE;
}

// Where the NPC's chase knowledge puts the hero: its room and place. The knowledge follows the hero
// disturbance the chase began with, while the hero's position goes to the newest one: once the old
// one has been left behind (its repeat time ran out and a sighting made another), the newest is read.
UBOOL FindChaseHeroPlace(const AGloamPawn_NPC* _Pawn, INT& _OutRoom, FVector& _OutLocation) {
  UGAIK_Disturbance* Knowledge =
      _Pawn->mKnowledgeHolder ? _Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ChaseDisturbance)) : nullptr;
  // Without chase knowledge the outputs are left untouched, so callers must test the result before
  // they use room or place.
  if (!Knowledge) return FALSE;
  _OutRoom = Knowledge->GetRoomID();
  _OutLocation = Knowledge->GetLocation();
  const UGloamAIDisturbance* Known = Knowledge->mDisturbance;
  // Only knowledge that follows a disturbance of type 1 is compared with the newest hero
  // disturbance. Any other keeps the room and place read above.
  if (!Known || Known->Type != 1) return TRUE;
  UGloamAIManager* Manager = GetRunningAIManager();
  const UGloamAIDisturbance* Newest =
      Manager && Manager->mGlobalDisturbancesManager ? Manager->mGlobalDisturbancesManager->FindHeroDisturbance() : nullptr;
  if (Newest && Newest != Known) {
    _OutRoom = Newest->Room;
    _OutLocation = Newest->Location;
  }
  return TRUE;
}

// The listener calls back by function name, so renaming the owner's OnProjectileActivated means
// changing this text too. The caller keeps the returned listener, since it is needed to take it
// off the pawn again.
UGloamPawn_NPCAttackListener* AddRangedProjectileListener(UObject* _Owner, AGloamPawn_NPC* _Pawn) {
  auto* Listener = ConstructObject<UGloamPawn_NPCAttackListener>(_Owner);
  Listener->__OnProjectileActivated__Delegate.Bind(_Owner, FName(TEXT("OnProjectileActivated")));
  _Pawn->AddAttackListener(Listener);
  return Listener;
}

}  // namespace

// == Ranged combat =====================================================================================

UBOOL UGloamAIBehaviorGenericRangedCombat::Update(FLOAT _DeltaTime) {
  if (GetState() != RANGEDCOMBAT_Done && !IsEnded()) {
    // The weapon switch goes before the drop: when both are needed, the drop waits until the
    // switch no longer applies. Both tests read live pawn state, so they end by themselves once
    // weapon or object is gone.
    if (NeedsWeaponSwitch()) ChangeState(RANGEDCOMBAT_SwitchWeapon, TRUE);
    else if (NeedsDrop()) ChangeState(RANGEDCOMBAT_Drop, TRUE);
  }
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericRangedCombat::Start() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    const FGloamNPCFocusParams Defaults;
    Pawn->SetFocusOnActor(Pawn->GetCombatTarget(), NPCFOCUS_Both, GetFName(), &Defaults);
  }
  ChangeState(RANGEDCOMBAT_Choose, TRUE);
  JoinHeroPositioning();
  UGloamAIBehaviorGenericRole::Start();
}

void UGloamAIBehaviorGenericRangedCombat::End() {
  UGloamAIBehaviorGenericRole::End();
  Cleanup();
}

void UGloamAIBehaviorGenericRangedCombat::Abort() {
  UGloamAIBehaviorGenericRole::Abort();
  Cleanup();
}

// All four conditions must hold: the mode flag, the melee combat style, the primary rank and a
// main weapon still equipped. A secondary therefore keeps its weapon until it is promoted.
UBOOL UGloamAIBehaviorGenericRangedCombat::NeedsWeaponSwitch() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return (mFightMode & RANGEDMODE_SheatheWeapon) && Pawn && Pawn->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Melee &&
         Pawn->mCombatRank == AGloamPawn_NPC::COMBATRANK_Primary && Pawn->mMainWeaponEquipped != 0;
}

UBOOL UGloamAIBehaviorGenericRangedCombat::NeedsDrop() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return (mFightMode & RANGEDMODE_DropHeldObject) && Pawn && Pawn->mHeldObject;
}

INT UGloamAIBehaviorGenericRangedCombat::GetRankState() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->mCombatRank == AGloamPawn_NPC::COMBATRANK_Primary ? RANGEDCOMBAT_Primary : RANGEDCOMBAT_Secondary;
}

UBOOL UGloamAIBehaviorGenericRangedCombat::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const BYTE Rank = Pawn ? Pawn->mCombatRank : 0;
  switch (_State) {
    case RANGEDCOMBAT_Choose:
      // Only the weapon is tested here. An object that has to be dropped is noticed by the next
      // Update.
      if (_Kind == GloamFSMCall_Enter) ChangeState(NeedsWeaponSwitch() ? RANGEDCOMBAT_SwitchWeapon : GetRankState(), TRUE);
      return TRUE;
    case RANGEDCOMBAT_SwitchWeapon:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        StartRoleChild<UGloamAIBehaviorPlayAnim>(mSwitchAnimation, [&](UGloamAIBehaviorPlayAnim& _Play) {
          _Play.mAnimation = RangedAnimationEntry(Pawn, SwitchAnimationEntry);
        });
      } else if (_Kind == GloamFSMCall_Update && !mSwitchAnimation) {
        // The end of the animation leads on, not the weapon flag. If the weapon still counts as
        // equipped, the next Update asks for the switch again.
        ChangeState(GetRankState(), TRUE);
      }
      return TRUE;
    case RANGEDCOMBAT_Drop:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) {
          ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
          Pawn->DropHeldObject();
        }
      } else if (_Kind == GloamFSMCall_Update && Pawn && !Pawn->mHeldObject) {
        // Dropping was requested on entry; the state waits until the pawn really holds nothing
        // before it lets a role start.
        ChangeState(GetRankState(), TRUE);
      }
      return TRUE;
    case RANGEDCOMBAT_Primary:
      if (_Kind == GloamFSMCall_Enter) {
        StartRoleChild(UGloamAIBehaviorGenericPrimaryRanged::StaticClass(), mPrimaryRole);
      } else if (_Kind == GloamFSMCall_Update && Rank == AGloamPawn_NPC::COMBATRANK_Secondary) {
        // A demoted primary is asked to finish first, and the state changes on a later update,
        // when the slot is empty. The secondary state does the same the other way round, so the
        // two roles do not overlap.
        if (mPrimaryRole) CompleteChild(mPrimaryRole);
        else ChangeState(RANGEDCOMBAT_Secondary, TRUE);
      }
      return TRUE;
    case RANGEDCOMBAT_Secondary:
      if (_Kind == GloamFSMCall_Enter) {
        StartRoleChild(UGloamAIBehaviorGenericSecondaryRanged::StaticClass(), mSecondaryRole);
      } else if (_Kind == GloamFSMCall_Update && Rank == AGloamPawn_NPC::COMBATRANK_Primary) {
        if (mSecondaryRole) CompleteChild(mSecondaryRole);
        else ChangeState(RANGEDCOMBAT_Primary, TRUE);
      }
      return TRUE;
    case RANGEDCOMBAT_Done:
      if (_Kind == GloamFSMCall_Enter) {
        mSwitchAnimation = nullptr;
        OnCompleted(0);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// == Primary ranged role ===============================================================================

UBOOL UGloamAIBehaviorGenericPrimaryRanged::Update(FLOAT _DeltaTime) {
  // Readiness grows in every state of the role, including support and waiting, so an archer told
  // to attack may already be able to shoot.
  GatherAttackReadiness(_DeltaTime, READINESSBLOCK_Ranged);
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericPrimaryRanged::Start() {
  ChangeState(PRIMARYRANGED_Engage, TRUE);
  UGloamAIBehaviorGenericRole::Start();
}

// The ranged counterpart of the melee engage step. It remains in PRIMARYRANGED_Engage only after
// SubmitRangedBark returned TRUE; all the other paths go on to waiting for an order.
void UGloamAIBehaviorGenericPrimaryRanged::EngageRanged() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) {
    ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
    return;
  }
  // The first engagement of a fight goes without a bark.
  if (!(Pawn->mFightFlags & RangedFlagEngaged)) {
    Pawn->mFightFlags |= RangedFlagEngaged;
    ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
    return;
  }
  if (Pawn->mFightStage == 4) {
    ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
    Pawn->mFightFlags &= ~RangedFlagAnnounce;
    return;
  }
  AActor* Target = Pawn->GetCombatTarget();
  // Without a target the NPC does not count as far, so it moves on without a bark or any change to
  // its readiness.
  const UBOOL bFar = Target && (Target->Location - Pawn->Location).Size() >= EngageBarkDistance;
  if (!bFar) {
    ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
  } else if (Pawn->mDefinitionType == 4) {
    // Definition type 4 does not bark here. It gets the readiness that others are given when their
    // bark is over, and goes straight on.
    Pawn->mAttackReadiness = Pawn->GetAttackInterval(TRUE);
    ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
  } else {
    // Picks value 12 when the new-primary flag is set, else 5. The flag is then cleared, so it
    // colours one bark only, even if that one is refused.
    const BYTE Value = (Pawn->mFightFlags & RangedFlagNewPrimaryBark) ? 12 : 5;
    Pawn->mFightFlags &= ~RangedFlagNewPrimaryBark;
    // A refused bark leaves no time to wait for: the archer is ready at once.
    if (!SubmitRangedBark(this, Pawn, Value, 0, 1)) {
      Pawn->mAttackReadiness = Pawn->GetAttackInterval(FALSE);
      ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
    }
  }
  // Every path that got past the two early returns ends here, with or without a bark.
  Pawn->mFightFlags |= RangedFlagAnnounce;
}

void UGloamAIBehaviorGenericPrimaryRanged::StartRangedFight() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // The boss type gets a fight behaviour of its own in a separate slot, so UpdateRoleState has to
  // repeat this type test to know which slot to watch.
  if (Pawn && Pawn->mDefinitionType == UGloamAIBehaviorRVKFight::BossDefinitionType) {
    StartRoleChild<UGloamAIBehaviorRVKFight>(mBossFight, [](UGloamAIBehaviorRVKFight& _Fight) { _Fight.mBossFightParam = 0; });
    return;
  }
  // The style is read once, at the start. It decides for the whole fight whether CheckRail may
  // send the NPC to a rail; a later change of the pawn's style has no effect on a running fight.
  const UBOOL bRangedStyle = Pawn && Pawn->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Ranged;
  StartRoleChild<UGloamAIBehaviorGenericRangedFight>(
      mRangedFight, [&](UGloamAIBehaviorGenericRangedFight& _Fight) { _Fight.mRangedStyle = bRangedStyle ? 1 : 0; });
}

UBOOL UGloamAIBehaviorGenericPrimaryRanged::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const BYTE Order = Pawn ? Pawn->mAttackOrder : 0;
  switch (_State) {
    case PRIMARYRANGED_Engage:
      if (_Kind == GloamFSMCall_Enter) {
        EngageRanged();
      } else if (_Kind == GloamFSMCall_Update && !mBarkRequest) {
        // Runs when the bark request has been let go, or when none was created in the first place.
        if (Pawn) Pawn->mAttackReadiness = Pawn->GetAttackInterval(TRUE);
        ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
      }
      return TRUE;
    case PRIMARYRANGED_Fight:
      if (_Kind == GloamFSMCall_Enter) {
        StartRangedFight();
      } else if (_Kind == GloamFSMCall_Update) {
        const UBOOL bBoss = Pawn && Pawn->mDefinitionType == UGloamAIBehaviorRVKFight::BossDefinitionType;
        if (!(bBoss ? mBossFight : mRangedFight)) {
          ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
        } else if (Order == AGloamPawn_NPC::ATTACKORDER_HoldBack) {
          // Both slots are told to complete, though StartRangedFight fills just one of them. The
          // state itself is left on a later update, when the slot has emptied.
          CompleteChild(mRangedFight);
          CompleteChild(mBossFight);
        }
      } else if (Pawn) {
        // The next fight has to build its readiness up from zero, whichever way this one ended.
        Pawn->mAttackReadiness = 0.f;
      }
      return TRUE;
    case PRIMARYRANGED_Support:
      if (_Kind == GloamFSMCall_Enter) {
        StartRoleChild<UGloamAIBehaviorGenericSupport>(mSupport, [](UGloamAIBehaviorGenericSupport& _Support) {
          _Support.SetSupportMode(UGloamAIBehaviorGenericSupport::SUPPORTMODE_Primary);
        });
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mSupport) ChangeState(PRIMARYRANGED_WaitForOrder, TRUE);
        else if (Order == AGloamPawn_NPC::ATTACKORDER_Attack) CompleteChild(mSupport);
      }
      return TRUE;
    case PRIMARYRANGED_WaitForOrder:
      if (_Kind == GloamFSMCall_Update) {
        if (Order == AGloamPawn_NPC::ATTACKORDER_Attack) ChangeState(PRIMARYRANGED_Fight, TRUE);
        else if (Order == AGloamPawn_NPC::ATTACKORDER_HoldBack) ChangeState(PRIMARYRANGED_Support, TRUE);
      }
      return TRUE;
    case PRIMARYRANGED_Done:
      if (_Kind == GloamFSMCall_Enter) OnCompleted(0);
      return TRUE;
    default:
      return FALSE;
  }
}

// == Secondary ranged role =============================================================================

UBOOL UGloamAIBehaviorGenericSecondaryRanged::Update(FLOAT _DeltaTime) {
  // The state is chosen from the order before each update, so the states themselves need no
  // transitions between support and hold.
  SelectSecondaryRangedState();
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

// Goes to Done first and then calls the state machine's own Complete, bypassing the version of the
// role class.
void UGloamAIBehaviorGenericSecondaryRanged::Complete(INT _Result) {
  ChangeState(SECONDARYRANGED_Done, TRUE);
  UGloamAIBehaviorFSM::Complete(_Result);
}

// Maps the attack order to a state: 1 and 2 mean support, 3 means hold, and anything else ends the
// role. An order of 3 also clears the rest state, so a later 1 or 2 starts a fresh support.
void UGloamAIBehaviorGenericSecondaryRanged::SelectSecondaryRangedState() {
  // Done is final: an order that arrives afterwards must not wake the role again.
  if (GetState() == SECONDARYRANGED_Done) return;
  const AGloamPawn_NPC* Pawn = GetPawn();
  const BYTE Order = Pawn ? Pawn->mAttackOrder : 0;
  if (Order == 1 || Order == 2) {
    // A support that ended by itself is not started again while the order stays.
    if (GetState() != SECONDARYRANGED_Rest) ChangeState(SECONDARYRANGED_Support, TRUE);
  } else if (Order == 3) {
    ChangeState(SECONDARYRANGED_Hold, TRUE);
  } else {
    // A missing pawn reads as order 0 and ends up here as well, so the role does not run on
    // without one.
    ChangeState(SECONDARYRANGED_Done, TRUE);
  }
}

UBOOL UGloamAIBehaviorGenericSecondaryRanged::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  switch (_State) {
    case SECONDARYRANGED_Start:
    case SECONDARYRANGED_Hold:
    case SECONDARYRANGED_Rest:
      return TRUE;
    case SECONDARYRANGED_Support:
      if (_Kind == GloamFSMCall_Enter) {
        // The support is the machine's own sub-behaviour: its end shows as the link let go.
        auto* Support = Cast<UGloamAIBehaviorGenericSupport>(MakePooledBehavior(UGloamAIBehaviorGenericSupport::StaticClass()));
        // The mode is set only after the support has started; a support that could not be made or
        // started is skipped, and the next update then goes to rest.
        if (Support && StartSubBehavior(Support)) Support->SetSupportMode(UGloamAIBehaviorGenericSupport::SUPPORTMODE_Secondary);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!HasRunningSubBehavior()) ChangeState(SECONDARYRANGED_Rest, TRUE);
      } else {
        // Leaving the state stops a support that is still running, then clears the timers so that
        // the next one begins from zero.
        StopSubBehavior();
        if (AGloamPawn_NPC* Pawn = GetPawn()) {
          Pawn->mEngagementTimer = 0.f;
          Pawn->mSupportTimer1 = 0.f;
          Pawn->mSupportTimer2 = 0.f;
        }
      }
      return TRUE;
    case SECONDARYRANGED_Done:
      if (_Kind == GloamFSMCall_Enter) OnCompleted(0);
      return TRUE;
    default:
      return FALSE;
  }
}

// == Ranged fight ======================================================================================

UBOOL UGloamAIBehaviorGenericRangedFight::Update(FLOAT _DeltaTime) {
  const INT State = GetState();
  // A shot in progress is not reconsidered; it leaves by its own state update. The other states,
  // close attacks and taunts included, are judged again each time and can be cut short.
  if (!IsEnded() && State != RANGEDFIGHT_Done && State != RANGEDFIGHT_Shoot) {
    if (!CheckCloseCombat() && !CheckRail()) ChooseRangedAction();
  }
  const UBOOL bFinished = UGloamAIBehaviorGenericRole::Update(_DeltaTime);
  // Ticked after the choices and the state update, so a change made here is first seen by the
  // checks of the next update.
  if (mPressureTrigger) mPressureTrigger->Tick(_DeltaTime);
  return bFinished;
}

void UGloamAIBehaviorGenericRangedFight::Start() {
  ChangeState(RANGEDFIGHT_Start, TRUE);
  // The class defaults name one trigger for every archer: each fight measures its own hero's
  // pressure on a trigger of its own.
  const auto* Defaults = GetClass()->GetDefaultObject<UGloamAIBehaviorGenericRangedFight>();
  // A trigger shared with the class defaults would mix the pressure of several archers. Only the
  // shared one is replaced, so an instance that already has its own keeps it, and the defaults
  // object itself is left alone.
  if (mPressureTrigger && Defaults && mPressureTrigger == Defaults->mPressureTrigger && this != Defaults) {
    mPressureTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
  }
  if (mPressureTrigger) {
    mPressureTrigger->mUpperThreshold = PressureOnThreshold;
    mPressureTrigger->mLowerThreshold = 0.f;
    // The automatic rate is negative while AddValue adds the same amount as a positive step, so
    // pressure builds up under approach and works its way back when the hero lets off.
    mPressureTrigger->mRate = -PressureStep;
    mPressureTrigger->mParam = PressureStep;
    mPressureTrigger->Reset(FALSE);
  }
  mRangedFlags &= ~RANGEDFLAG_TauntAllowed;
  // Close to the largest float, so the first measured distance is smaller and counts as an
  // approach. Zero would make the first comparison fail.
  mLastDistanceSq = 3.4e38f;
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    Pawn->ResetAttackUses();
    // Added only if none is held; a second listener would deliver every projectile twice.
    if (!mAttackListener) mAttackListener = AddRangedProjectileListener(this, Pawn);
    if (Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Ranged) Pawn->SetRangedStance(TRUE);
  }
  UGloamAIBehaviorGenericRole::Start();
}

void UGloamAIBehaviorGenericRangedFight::Complete(INT _Result) {
  // The test for an ended behaviour makes this cleanup happen once. A repeated Complete must not
  // clear a forced miss that was set after this fight was over.
  if (!IsEnded()) {
    if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
    RemoveAttackListener();
  }
  UGloamAIBehaviorGenericRole::Complete(_Result);
}

void UGloamAIBehaviorGenericRangedFight::End() {
  UGloamAIBehaviorGenericRole::End();
  Cleanup();
}

void UGloamAIBehaviorGenericRangedFight::Abort() {
  UGloamAIBehaviorGenericRole::Abort();
  Cleanup();
}

// May be called repeatedly: the link is emptied each time, and the pawn is asked only while both
// it and the listener exist.
void UGloamAIBehaviorGenericRangedFight::RemoveAttackListener() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mAttackListener) Pawn->RemoveAttackListener(mAttackListener);
  mAttackListener = nullptr;
}

void UGloamAIBehaviorGenericRangedFight::AimAtTarget() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->AimAt(Pawn->GetCombatTarget());
}

// -- The per-frame choices -------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorGenericRangedFight::CheckCloseCombat() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || Pawn->IsFlag12Clear()) return FALSE;
  AActor* Target = Pawn->GetCombatTarget();
  // Within short range a strike replaces the shot, provided an attack fits or a close one is
  // already running. Otherwise the code goes on to measure how hard the hero presses.
  if (Target && Pawn->IsWithinDistance(Target, AGloamPawn_NPC::RANGE_Short)) {
    UGloamNPCAttackInstance* Close = Pawn->SelectAttack(Target->Location, CloseAttackFilter);
    if (Close || IsRangedCloseAttack(Pawn->mCurrentAttack)) {
      // A running attack is not overwritten; the selection is changed only while nothing is under
      // way.
      if (!Pawn->mCurrentAttack) Pawn->mSelectedAttack = Close;
      ChangeState(RANGEDFIGHT_CloseAttack, TRUE);
      return TRUE;
    }
  }
  // Cleared on each pass and set again below only while the trigger is on, so the wish to step
  // away does not outlive the pressure.
  mRangedFlags &= ~RANGEDFLAG_StepAway;
  if (!mPressureTrigger || GetState() == RANGEDFIGHT_Reposition || !Target) return FALSE;
  const UBOOL bNear = Pawn->IsWithinDistance(Target, AGloamPawn_NPC::RANGE_Wide);
  const UBOOL bClose = Pawn->IsWithinDistance(Target, AGloamPawn_NPC::RANGE_Medium);
  const FLOAT DistanceSq = (Target->Location - Pawn->Location).SizeSquared();
  const FLOAT LastDistanceSq = mLastDistanceSq;
  mLastDistanceSq = DistanceSq;
  FVector Reached;
  // The hero could walk straight up to the NPC and presses it: the pressure grows.
  if (Pawn->NavRaycast(Target->Location, Pawn->Location, Reached) && (bClose || (bNear && DistanceSq < LastDistanceSq))) {
    mPressureTrigger->mbAutoChange = 0;
    mPressureTrigger->AddValue(PressureStep);
    // Pressure only sets a flag and the method still returns FALSE. ChooseRangedAction reads the
    // flag when it holds fire, so an archer that is ready and has a shot shoots first.
    if (mPressureTrigger->mbOn) mRangedFlags |= RANGEDFLAG_StepAway;
  } else {
    // The trigger is left to its automatic change, and the step memory is wiped, so the next
    // retreat may use either side again.
    mPressureTrigger->mbAutoChange = 1;
    mStepDirection = STEP_Back;
    mLastStepDirection = STEP_None;
  }
  return FALSE;
}

// Sends a fighter of the ranged style to a rail when the hero's known room cannot be reached on
// foot and a rail faces the target. The room is tested first, so walking wins whenever it is
// possible.
UBOOL UGloamAIBehaviorGenericRangedFight::CheckRail() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mRangedStyle) return FALSE;
  // A disturbance it can still walk to is worth more than a rail.
  INT Room = -1;
  FVector Place;
  if (FindChaseHeroPlace(Pawn, Room, Place) && CanReachRoom(Pawn, Room)) return FALSE;
  if (!UGloamAIBehaviorGenericRangedFightOverRail::HasRailFacingTarget(Pawn)) return FALSE;
  ChangeState(RANGEDFIGHT_OverRail, TRUE);
  return TRUE;
}

// True for a short time after the hero was last seen, while the manager classes its room as 1;
// ChooseRangedAction holds fire meanwhile. Any missing object gives FALSE, so a missing manager or
// hero does not stop the shooting.
UBOOL UGloamAIBehaviorGenericRangedFight::IsHeroJustSeenOutOfReach() const {
  UGloamAIManager* Manager = GetRunningAIManager();
  if (!Manager || !Manager->CheckHeroRoomState() || Manager->ClassifyHeroRoom() != 1) return FALSE;
  const AGloamPawn_NPC* Pawn = GetPawn();
  const AGloamPawn_Hero* Hero = Pawn ? Pawn->mHero : nullptr;
  return Hero && Hero->mSeenTime < OutOfReachSeenTime;
}

void UGloamAIBehaviorGenericRangedFight::RollForcedMiss() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // With a miss chance of 0.3, a roll of 0.8 makes 1.1 and sets the flag, while a roll of 0.6
  // makes 0.9 and does not. A chance of 0 never sets it.
  if (Pawn && appFrand() + Pawn->GetMissChance() > 1.f) Pawn->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
}

void UGloamAIBehaviorGenericRangedFight::ChooseRangedAction() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) {
    ChangeState(RANGEDFIGHT_Done, TRUE);
    return;
  }
  const UBOOL bReady = Pawn->mAttackReadiness >= Pawn->GetAttackInterval(FALSE);
  AActor* Target = Pawn->GetCombatTarget();
  // The shot is selected for the target's neck, not its origin as in close combat, so an attack
  // must fit that higher point.
  UGloamNPCAttackInstance* Shot = Target ? Pawn->SelectAttack(RangedNeckOf(Target), ShotFilter) : nullptr;
  // Three separate reasons to hold fire. The last looks at the current attack too, so a shot
  // already running still counts when no new one can be selected.
  const UBOOL bHoldFire = IsHeroJustSeenOutOfReach() || !bReady || (!Shot && !IsRangedShot(Pawn->mCurrentAttack));
  if (bHoldFire) {
    const UBOOL bMove = (mRangedFlags & RANGEDFLAG_StepAway) || !IsRangedPositionGood(Shot);
    ChangeState(bMove ? RANGEDFIGHT_Reposition : RANGEDFIGHT_Hold, TRUE);
    return;
  }
  if (!Pawn->mCurrentAttack) {
    Pawn->mSelectedAttack = Shot;
    RollForcedMiss();
  }
  // The taunt flag is set when a projectile leaves and cleared when the taunt state is left, so a
  // taunt comes in ahead of the next shot and then frees the way for it.
  ChangeState((mRangedFlags & RANGEDFLAG_TauntAllowed) ? RANGEDFIGHT_Taunt : RANGEDFIGHT_Shoot, TRUE);
}

// Asks whether the NPC may stay where it is: near its fight position, facing the target, within
// long range and, if an attack is given, with a clear trace. Without an attack the trace is
// skipped, so the place alone decides.
UBOOL UGloamAIBehaviorGenericRangedFight::IsRangedPositionGood(UGloamNPCAttackInstance* _Attack) const {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (!Target) return FALSE;
  FVector Position;
  // If no position resolves, the target's own place takes over, and the archer is in place only
  // when it stands within the fight radius of the target.
  if (!ResolveRangedFightPosition(Pawn, Position)) Position = Target->Location;
  if (!IsWithinRangedFightRadius(Pawn, Position) || !IsFacingTarget() || !Pawn->IsWithinDistance(Target, AGloamPawn_NPC::RANGE_Long))
    return FALSE;
  if (!_Attack) return TRUE;
  AActor* Hit = nullptr;
  return Pawn->TraceAttack(_Attack, _Attack->mAttack ? _Attack->mAttack->mSweepRadius : 0.f, Target, nullptr, Hit);
}

// Tries the directions in the order of the step values and returns the first point the pawn can
// reach. On failure mStepDirection has run on to STEP_None, which the caller stores.
UBOOL UGloamAIBehaviorGenericRangedFight::FindStepAwayPoint(FVector& _OutPoint) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  const FVector F = Pawn->Rotation.Vector();
  // The facing turned by a quarter in the ground plane: a pawn facing (1, 0, 0) gets (0, 1, 0) as
  // its right.
  const FVector R(-F.Y, F.X, 0.f);
  const FVector L = Pawn->Location;
  // Relies on STEP_None being the highest value, since it ends the loop. The continue statements
  // inside the switch go on to the next direction.
  for (; mStepDirection < STEP_None; ++mStepDirection) {
    FVector Point;
    switch (mStepDirection) {
      case STEP_Back:
        Point = L - F * StepDistance;
        break;
      case STEP_BackRight:
        // R - F is not of unit length: facing +X it is (-1, 1, 0), about 1.41 long. The diagonal
        // therefore needs a distance constant of its own.
        Point = L + (R - F) * DiagonalStepDistance;
        break;
      case STEP_BackLeft:
        Point = L + (-R - F) * DiagonalStepDistance;
        break;
      case STEP_Right:
        // No turning back on the last step's side.
        if (mLastStepDirection == STEP_Left) continue;
        Point = L + R * StepDistance;
        break;
      default:
        if (mLastStepDirection == STEP_Right) continue;
        Point = L - R * StepDistance;
        break;
    }
    if (Pawn->CanReachPoint(Point)) {
      _OutPoint = Point;
      return TRUE;
    }
  }
  return FALSE;
}

// -- Reposition --------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorGenericRangedFight::ComputeRepositionPoint(FVector& _OutPoint) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  UBOOL bFound;
  // When stepping away, the search starts again at straight back on every call, so retreating in a
  // line is preferred to dodging sideways.
  if (mRangedFlags & RANGEDFLAG_StepAway) {
    mStepDirection = STEP_Back;
    bFound = FindStepAwayPoint(_OutPoint);
    // Remembers the side so that the NPC does not swing from left to right and back. After a step
    // to the left, right is skipped; if left is blocked too, STEP_None is stored here and both
    // sides are open again.
    mLastStepDirection = mStepDirection;
  } else {
    bFound = ResolveRangedFightPosition(Pawn, _OutPoint);
  }
  if (bFound) return TRUE;
  INT Room = -1;
  FVector Place;
  // Last resort when no step or fight position was found: walk to where the hero is believed to
  // be, but only if that room can be reached.
  if (!FindChaseHeroPlace(Pawn, Room, Place) || !CanReachRoom(Pawn, Room)) return FALSE;
  _OutPoint = Place;
  return TRUE;
}

// Being within the fight radius of the new point already, or finding no point, turns the move into
// a hold, so no walk is started that would end at once.
void UGloamAIBehaviorGenericRangedFight::StartReposition() {
  AGloamPawn_NPC* Pawn = GetPawn();
  FVector Point;
  if (!Pawn || !ComputeRepositionPoint(Point) || IsWithinRangedFightRadius(Pawn, Point)) {
    ChangeState(RANGEDFIGHT_Hold, TRUE);
    return;
  }
  StartRoleChild<UGloamAIBehaviorGoto>(mReposition, [&](UGloamAIBehaviorGoto& _Goto) {
    _Goto.SetPaceFlag(Pawn->DecidePace(Point, TRUE));
    _Goto.SetDestination(Point, TRUE);
    _Goto.SetMovementMode(Pawn->mCombatMovementMode);
  });
}

// Works the point out anew on each update, as the hero moves. A walk that has ended by itself
// leaves no Goto, and the NPC then holds until the next choice.
void UGloamAIBehaviorGenericRangedFight::FollowReposition() {
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Goto = Cast<UGloamAIBehaviorGoto>(mReposition);
  FVector Point;
  if (Pawn && Goto && ComputeRepositionPoint(Point) && !IsWithinRangedFightRadius(Pawn, Point)) {
    Goto->SetPaceFlag(Pawn->DecidePace(Point, TRUE));
    Goto->SetDestination(Point, TRUE);
    return;
  }
  ChangeState(RANGEDFIGHT_Hold, TRUE);
}

// -- Shots, taunts and close attacks ------------------------------------------------------------------

void UGloamAIBehaviorGenericRangedFight::StartShot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (!Pawn) {
    ChangeState(RANGEDFIGHT_Hold, TRUE);
    return;
  }
  UGloamNPCAttackInstance* Attack = Pawn->mSelectedAttack;
  // The check for comrades applies to the ranged combat class and to definition type 6; others go
  // straight on to the trace.
  const UBOOL bChecksLine = Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Ranged || Pawn->mDefinitionType == 6;
  if (bChecksLine && Pawn->FindNPCInLineOfFire(Attack, LineOfFireRadius, Target)) {
    // A comrade stands in the way: ask the fight for one to step aside.
    Pawn->mRepositionKind = 1;
    Pawn->mRepositionStep = 1;
    Pawn->mRepositionFlags &= ~AGloamPawn_NPC::REPOSITION_SlaveAssigned;
    Pawn->mRepositionTarget = nullptr;
    ChangeState(RANGEDFIGHT_Hold, TRUE);
    return;
  }
  AActor* Hit = nullptr;
  // The trace comes before the attack starts, so a blocked line costs no animation. Without a
  // selected attack the NPC goes back to holding as well.
  if (Attack && Pawn->TraceAttack(Attack, Attack->mAttack ? Attack->mAttack->mSweepRadius : 0.f, Target, nullptr, Hit)) {
    Pawn->AimAt(Target);
    // Shots and close attacks share the mCloseAttack slot, so both states watch the same link and
    // a name search for a shot slot finds nothing.
    StartRoleChild(UGloamAIBehaviorGenericAttack::StaticClass(), mCloseAttack);
    return;
  }
  ChangeState(RANGEDFIGHT_Hold, TRUE);
}

void UGloamAIBehaviorGenericRangedFight::EnterTaunt() {
  if (!(mRangedFlags & RANGEDFLAG_TauntAllowed)) {
    ChangeState(RANGEDFIGHT_Reposition, TRUE);
    return;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
  // The bark goes out before the animation starts, because the animation takes over mBarkRequest.
  // If it is refused, that link is null and the animation gets no bark.
  SubmitRangedBark(this, Pawn, 14, 3, 0);
  StartRoleChild<UGloamAIBehaviorPlayAnim>(mTaunt, [&](UGloamAIBehaviorPlayAnim& _Play) {
    _Play.mAnimation = RangedAnimationEntry(Pawn, TauntAnimationEntry);
    _Play.mBarkRequest = mBarkRequest;
  });
}

// Selects the attack again on entry, although CheckCloseCombat has just done so, which also covers
// a target that moved in between. With none left to use, the NPC retreats.
void UGloamAIBehaviorGenericRangedFight::EnterCloseAttack() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  AimAtTarget();
  if (Pawn) Pawn->mSelectedAttack = Target ? Pawn->SelectAttack(Target->Location, CloseAttackFilter) : nullptr;
  if (Pawn && Pawn->mSelectedAttack) {
    StartRoleChild(UGloamAIBehaviorGenericAttack::StaticClass(), mCloseAttack);
    return;
  }
  // Nothing to strike with: step away instead.
  mRangedFlags |= RANGEDFLAG_StepAway;
  ChangeState(RANGEDFIGHT_Reposition, TRUE);
}

UBOOL UGloamAIBehaviorGenericRangedFight::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  switch (_State) {
    case RANGEDFIGHT_Start:
      return TRUE;
    case RANGEDFIGHT_Hold:
      if (_Kind == GloamFSMCall_Enter) {
        // A hold forgets the earlier steps, so the next retreat starts straight back and may go to
        // either side.
        mStepDirection = STEP_Back;
        mLastStepDirection = STEP_None;
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
      }
      return TRUE;
    case RANGEDFIGHT_Aim:
      if (_Kind != GloamFSMCall_Exit) AimAtTarget();
      return TRUE;
    case RANGEDFIGHT_Reposition:
      if (_Kind == GloamFSMCall_Enter) StartReposition();
      else if (_Kind == GloamFSMCall_Update) FollowReposition();
      return TRUE;
    case RANGEDFIGHT_Shoot:
      if (_Kind == GloamFSMCall_Enter) {
        StartShot();
      } else if (_Kind == GloamFSMCall_Update) {
        // While the attack runs, the aim follows the target on each update. Once the slot is
        // empty, the shot is over and the archer looks for a new place.
        if (mCloseAttack) AimAtTarget();
        else ChangeState(RANGEDFIGHT_Reposition, TRUE);
      } else if (Pawn) {
        // Applies to every way out of the state, also when StartShot gave up: a blocked shot costs
        // the readiness too, and the archer has to build it up again.
        Pawn->mAttackReadiness = 0.f;
        // Only ranged attacks are cleared, so a close attack selected in the meantime survives the
        // change of state. The close attack state does the same the other way round.
        if (IsRangedShot(Pawn->mCurrentAttack)) Pawn->mCurrentAttack = nullptr;
        if (IsRangedShot(Pawn->mSelectedAttack)) Pawn->mSelectedAttack = nullptr;
      }
      return TRUE;
    case RANGEDFIGHT_Taunt:
      if (_Kind == GloamFSMCall_Enter) EnterTaunt();
      else if (_Kind == GloamFSMCall_Update && !mTaunt) ChangeState(RANGEDFIGHT_Hold, TRUE);
      else if (_Kind == GloamFSMCall_Exit) mRangedFlags &= ~RANGEDFLAG_TauntAllowed;
      return TRUE;
    case RANGEDFIGHT_CloseAttack:
      if (_Kind == GloamFSMCall_Enter) {
        EnterCloseAttack();
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mCloseAttack) ChangeState(RANGEDFIGHT_Reposition, TRUE);
      } else if (Pawn) {
        Pawn->mAttackReadiness = 0.f;
        // A miss rolled for a shot must not carry over, so it is cleared together with the
        // readiness.
        Pawn->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
        if (IsRangedCloseAttack(Pawn->mCurrentAttack)) Pawn->mCurrentAttack = nullptr;
        if (IsRangedCloseAttack(Pawn->mSelectedAttack)) Pawn->mSelectedAttack = nullptr;
        AimAtTarget();
      }
      return TRUE;
    case RANGEDFIGHT_OverRail:
      if (_Kind == GloamFSMCall_Enter) {
        StartRoleChild<UGloamAIBehaviorGenericRangedFightOverRail>(mOverRail, [](UGloamAIBehaviorGenericRangedFightOverRail& _Rail) {
          // Tells the rail behaviour that it was started from within this fight, before it begins
          // to run.
          _Rail.mRailFlags |= UGloamAIBehaviorGenericRangedFightOverRail::RAILFLAG_StartedByFight;
        });
      } else if (_Kind == GloamFSMCall_Update && !mOverRail) {
        ChangeState(RANGEDFIGHT_Hold, TRUE);
      }
      return TRUE;
    case RANGEDFIGHT_Done:
      if (_Kind == GloamFSMCall_Enter) {
        OnCompleted(0);
        // Undoes what Start set up: the stance goes back and the listener is removed, so later
        // projectiles no longer call into this fight.
        if (Pawn) Pawn->SetRangedStance(FALSE);
        RemoveAttackListener();
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// -- The shot --------------------------------------------------------------------------------------------

INT UGloamAIBehaviorGenericRangedFight::DrawMissOffset(FLOAT _Low, FLOAT _High) {
  return AGloamPawn_NPC::DrawProjectileMiss(AGloamPawn_NPC::FProjectileRelease::MISS_AboutFloor, _Low, _High);
}

// Called by the attack listener when the animation lets the projectile go. It fills in a release
// description and leaves the spawning and aiming to the pawn. Each missing piece, from pawn to
// ranged definition, ends the call without a projectile.
void UGloamAIBehaviorGenericRangedFight::OnProjectileActivated(AGloamPawn_NPC* /*_NPC*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // The rail fight fires its own projectiles.
  if (!Pawn || GetState() == RANGEDFIGHT_OverRail || !Pawn->mCurrentAttack) return;
  AActor* Target = Pawn->GetCombatTarget();
  // Nothing to shoot without the projectile to spawn it from.
  AGloamProjectile* Archetype = mProjectileArchetypes[Pawn->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Melee ? 1 : 0];
  // The current attack must still be in the pawn's own list, so an attack that has been taken away
  // since the animation began fires nothing.
  if (!Target || !Pawn->GetWorld() || !Archetype || !Pawn->mAttacks.ContainsItem(Pawn->mCurrentAttack)) return;
  const auto* Ranged = Cast<UGloamNPCRangedAttack>(Pawn->mCurrentAttack->mAttack);
  if (!Ranged) return;
  AGloamPawn_NPC::FProjectileRelease Release;
  Release.mArchetype = Archetype;
  Release.mAttack = Ranged;
  // The hand depends on the combat class, while the archetype above depends on the combat style.
  // The two are separate fields and need not agree.
  Release.mHandBone = Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Melee ? TEXT("Bone-L-Hand") : TEXT("Bone-R-Hand");
  Release.mSpreadAngle = Ranged->mSpreadAngle;
  Pawn->ReleaseProjectile(Target, Release);

  // Only this combination earns the taunt, and only after a projectile was released; close attacks
  // do not lead to one.
  if (Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Ranged && Pawn->mDefinitionType == 4) {
    mRangedFlags |= RANGEDFLAG_TauntAllowed;
  }
}
