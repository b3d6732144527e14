/*
 * Runs the hero's melee block and the armed combat idle as two states that switch the default
 * state off on entry and back on at exit. Both work on the controller's shared melee move request,
 * whose flag bits carry the parry window, the combat stance and a pending blackjack expansion from
 * one state to the next. While the block runs, animation notifies open and close the parry window,
 * and a hit that passes the block's tests inside it is turned into a parry. The idle counts down
 * once combat is over, then closes the blackjack and leaves when an animation notify arrives.
 */
#include "Moves/Gloam3CMeleeBlock.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "GloamActionMapManager.h"
#include "GloamHeroHeldItems.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamHurtReaction.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqEvt_CombatDefence.h"
#include "Moves/Gloam3CMelee.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/Gloam3CVNStates.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

// The level at which the block holds the bow back.
constexpr BYTE BLOCK_BowLockLevel = 2;
// The hand socket the combat idle holds the blackjack in.
constexpr BYTE COMBATIDLE_BlackjackSocket = 4;
// Time out of combat before the idle begins to close the blackjack. With steps of 0.25 the closing
// starts on the fourth such Update, when the timer reaches 0.
constexpr FLOAT COMBATIDLE_CloseDelay = 1.f;
// Degrees to radians as the block's cone test takes them.
constexpr FLOAT BLOCK_DegreesToRadians = 0.017453292f;

// Blackjack_eExpansionState.
enum : INT { BLACKJACK_Expanded = 1, BLACKJACK_Expanding = 2, BLACKJACK_Closing = 3 };

// The blackjack's own mesh, when it is a skeletal one.
USkeletalMeshComponent* BlackjackMeshOf(const AGloamPawn_Hero* _Hero) {
  // Null without a hero or when the held item is another kind of component, so the result has to
  // be tested.
  return _Hero ? Cast<USkeletalMeshComponent>(_Hero->GetHeldItem(HELDITEM_Blackjack)) : nullptr;
}

void SetBlackjackExpansionState(const AGloamPawn_Hero* _Hero, INT _State) {
  if (USkeletalMeshComponent* Blackjack = BlackjackMeshOf(_Hero)) {
    Blackjack->SetAnimVariableInt(FName(TEXT("Blackjack_eExpansionState")), _State);
  }
}

// The hurt reaction decides whether the hero may defend (one that takes input away does not
// allow it) and whether it holds the combat stance while it plays.
UBOOL IsDefenceAllowed(const AGloamPawn_Hero* _Hero) {
  const UGloamHurtReactionComponent* Hurt = _Hero ? _Hero->mHurtReactionComponent : nullptr;
  // A hero without the component may defend, while in IsCombatHeld the same absence means no hold:
  // both fall back to the undisturbed case.
  return !Hurt || Hurt->HurtReactionAllowsInput();
}

UBOOL IsCombatHeld(const AGloamPawn_Hero* _Hero) {
  const UGloamHurtReactionComponent* Hurt = _Hero ? _Hero->mHurtReactionComponent : nullptr;
  return Hurt && Hurt->IsHurtReactionActive();
}

FGloamMeleeMoveRequest* MeleeRequestOf(const FGloam3CController* _Controller) {
  return _Controller ? _Controller->GetMeleeMoveRequest() : nullptr;
}

// A missing request reads as every flag clear, so without one the parry window counts as closed.
UBOOL HasMeleeFlag(const FGloamMeleeMoveRequest* _Melee, DWORD _Flag) { return _Melee && (_Melee->MeleeFlags & _Flag) != 0; }

// Touches only the bits in _Flag. The other bits belong to states that share the same word and
// have to survive.
void SetMeleeFlag(FGloamMeleeMoveRequest* _Melee, DWORD _Flag, UBOOL _bSet) {
  if (!_Melee) return;
  if (_bSet) {
    _Melee->MeleeFlags |= _Flag;
  } else {
    _Melee->MeleeFlags &= ~_Flag;
  }
}

// Unwraps two layers, the pawn event and the event it carries, and gives null as soon as either is
// absent or of another type.
const FGloam3CEvent_HitReceived* HitEventOf(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* Pawn = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  return Pawn && Pawn->mEvent ? Pawn->mEvent->As<FGloam3CEvent_HitReceived>() : nullptr;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The block.

FGloamMeleeMoveRequest* FGloam3CMeleeBlockState::GetMeleeRequest() const { return MeleeRequestOf(GetController()); }

void FGloam3CMeleeBlockState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetController();
  FGloamMeleeMoveRequest* Melee = GetMeleeRequest();
  AGloamPawn_Hero* Hero = HeroOf(Controller);
  // A window left open by an earlier block must not parry here; this block's own start notify has
  // to open it.
  SetMeleeFlag(Melee, FGloamMeleeMoveRequest::MF_ParryWindow, FALSE);
  SetAnimBool(Hero, TEXT("Melee_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("Dodge_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("MeleeBlock_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("MeleeBlock_bParry"), FALSE);
  // Tells the animation where the block comes from and, on the next line, where it will lead, so
  // it can pick matching poses at both ends.
  SetAnimBool(Hero, TEXT("MeleeBlock_bFromCombatIdle"), HasMeleeFlag(Melee, FGloamMeleeMoveRequest::MF_CombatStance));
  SetAnimBool(Hero, TEXT("MeleeBlock_bToCombatIdle"), IsHeroInCombat(Hero));
  SetAnimBool(Hero, TEXT("MeleeBlock_bCrouch"), Hero && Hero->IsHeroCrouched());
  if (Controller) Controller->DefaultStateActive = 0;
  // OnExit unlocks with the same name and level. Change one and the other has to follow, or the
  // bow stays locked.
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Maps->LockAction(FName(TEXT("Bow_Hold")), BLOCK_BowLockLevel);
}

void FGloam3CMeleeBlockState::OnExit() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = HeroOf(Controller);
  // MeleeBlock_bActive stays: the animation leaves the block by its own blend.
  SetAnimBool(Hero, TEXT("Melee_bActive"), FALSE);
  SetAnimBool(Hero, TEXT("Dodge_bActive"), FALSE);
  if (Controller) Controller->DefaultStateActive = 1;
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Maps->UnlockAction(FName(TEXT("Bow_Hold")), BLOCK_BowLockLevel);
}

// Returning 1 marks the event as dealt with. Whatever is not claimed here goes on to the base
// state.
INT FGloam3CMeleeBlockState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    // Swallowed, so an attack press during the block does not reach the base handler.
    if (Action->mAction == FName(TEXT("MeleeAttackCombo"))) return 1;
  }
  // The result is returned even when it is 0, so a hit the block refuses is not offered to the
  // base state from here.
  if (const FGloam3CEvent_HitReceived* Hit = HitEventOf(_Event)) return HandleBlockHit(*this, *Hit);
  FName Notify;
  if (GetVNNotifyName(_Event, Notify)) {
    if (Notify == FName(TEXT("MeleeBlockHitEnd"))) {
      // The block has no timer of its own; this notify is its regular way out, the other being a
      // hit outside the parry window.
      SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
      return 1;
    }
    if (Notify == FName(TEXT("DetachBlackjack"))) return 1;
    if (Notify == FName(TEXT("InvulnerableWindowStart")) || Notify == FName(TEXT("InvulnerableWindowEnd"))) {
      // One comparison serves both notifies: the start gives TRUE and opens the window, the end
      // gives FALSE and closes it.
      SetMeleeFlag(GetMeleeRequest(), FGloamMeleeMoveRequest::MF_ParryWindow, Notify == FName(TEXT("InvulnerableWindowStart")));
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CMeleeBlockState::Update(FLOAT /*_DeltaTime*/) {
  // Written on each update, so the hero is held in place for as long as the block lasts.
  if (FGloam3CController* Controller = GetController()) Controller->DesiredVelocity = FVector(0.f, 0.f, 0.f);
}

// Tests the hit in order: blockable, attacker type, hurt reaction, cone, parry window. Each failed
// test returns 0 with the hit description unchanged; only a parry edits it and returns 1.
INT HandleBlockHit(FGloam3CMeleeBlockState& _Block, const FGloam3CEvent_HitReceived& _Event) {
  FGloamHitDescription* Hit = _Event.mHit;
  AGloamPawn_Hero* Hero = HeroOf(_Block.GetController());
  AActor* Attacker = Hit ? Hit->mInstigator : nullptr;
  // A non-null Attacker implies a non-null Hit, so the flag test can read through it only because
  // it comes last.
  if (!Hero || !Attacker || !(Hit->mHitFlags & HITFLAG_Blockable)) return 0;
  if (Attacker->IsA(AGloamPawn_Freak::StaticClass())) return 0;
  if (!IsDefenceAllowed(Hero)) return 0;

  FVector ToAttacker = Attacker->Location - Hero->Location;
  // Height is dropped before normalising, so an attacker on a stair is judged by its direction on
  // the ground. An offset of (3, 4, 50) becomes (3, 4, 0), with squared length 25, and scales to
  // (0.6, 0.8, 0).
  ToAttacker.Z = 0.f;
  const FLOAT LengthSquared = ToAttacker.SizeSquared();
  // Closer than about 0.0001 units there is no usable direction, and dividing by the length could
  // blow up. The zero vector gives a dot product of 0, which fails the cone test for half angles
  // below 90 degrees.
  if (LengthSquared < 1e-8f) {
    ToAttacker = FVector(0.f, 0.f, 0.f);
  } else if (LengthSquared != 1.f) {
    ToAttacker *= 1.f / std::sqrt(LengthSquared);
  }
  const FVector Facing = Hero->Rotation.Vector();
  // The cone test compares cosines, so a larger dot product means closer to straight ahead. With a
  // half angle of 60 the limit is about 0.5: an attacker 45 degrees off gives about 0.71 and
  // passes, one 80 degrees off gives about 0.17 and is refused.
  const UGloam3CSettings_MeleeCombat* Settings = GetMeleeCombatSettings(Hero->mHeroSettings);
  // On the cone's edge is outside it.
  if (!((ToAttacker | Facing) > std::cos(Settings->BlockHalfAngle * BLOCK_DegreesToRadians))) return 0;

  FGloamMeleeMoveRequest* Melee = _Block.GetMeleeRequest();
  if (!HasMeleeFlag(Melee, FGloamMeleeMoveRequest::MF_ParryWindow)) {
    // Caught out of the window: the block gives and the hit lands.
    _Block.SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
    return 0;
  }

  SetAnimBool(Hero, TEXT("MeleeBlock_bParry"), TRUE);
  // One window parries one hit. A second hit before the next start notify finds it closed and ends
  // the block.
  SetMeleeFlag(Melee, FGloamMeleeMoveRequest::MF_ParryWindow, FALSE);
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(Hero, UGloamSeqEvt_CombatDefence::StaticClass(), Events);
  TArray<INT> Outputs;
  // Limits the activation to the parry output, so the event's other outputs are not triggered by
  // this call.
  Outputs.AddItem(UGloamSeqEvt_CombatDefence::OUTPUT_Parry);
  for (USequenceEvent* Event : Events) Event->CheckActivate(Hero, Hero, FALSE, &Outputs, FALSE);

  Hit->mReactionFlags |= HITREACTION_Blocked;
  // The hit object is shared with the sender, so zeroing the damage here is what takes the harm
  // out of it; mResult reports the outcome on the event itself.
  Hit->HitTypeSource.Damage = 0.f;
  _Event.mResult = 1;
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Attacker)) {
    // Without hero settings the reaction source is cleared, so no reaction from an earlier hit
    // stays on the attacker.
    NPC->mReactionSource = Hero->mHeroSettings ? Hero->mHeroSettings->mParryReaction : nullptr;
    // The parry holds the attacker: its attack plays the defence reaction and lets go.
    NPC->mHeroDefenceLink = Hero;
  }
  return 1;
}

// ----------------------------------------------------------------------------------------------
// The combat idle.

FGloamMeleeMoveRequest* FGloam3CMeleeCombatIdleState::GetMeleeRequest() const { return MeleeRequestOf(GetController()); }

void FGloam3CMeleeCombatIdleState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetController();
  FGloamMeleeMoveRequest* Melee = GetMeleeRequest();
  AGloamPawn_Hero* Hero = HeroOf(Controller);
  if (Hero) Hero->AttachHeldItem(HELDITEM_Blackjack, COMBATIDLE_BlackjackSocket, TRUE, TRUE);
  // Read into a local because the flag is cleared further down, while both the animation variable
  // and the mesh state depend on it.
  const UBOOL bExpand = HasMeleeFlag(Melee, FGloamMeleeMoveRequest::MF_ExpandBlackjack);
  SetAnimBool(Hero, TEXT("Melee_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("MeleeIdle_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("Melee_bExpandBlackjack"), bExpand);
  SetAnimBool(Hero, TEXT("Melee_bCloseBlackjack"), FALSE);
  SetBlackjackExpansionState(Hero, bExpand ? BLACKJACK_Expanding : BLACKJACK_Expanded);
  if (Controller) Controller->DefaultStateActive = 0;
  // The request to expand is used once. Entering again without a new request shows the blackjack
  // already expanded.
  SetMeleeFlag(Melee, FGloamMeleeMoveRequest::MF_ExpandBlackjack, FALSE);
  CloseTimer = COMBATIDLE_CloseDelay;
}

void FGloam3CMeleeCombatIdleState::OnExit() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = HeroOf(Controller);
  // Back to the holster once the melee animation has let go of it.
  if (Hero) Hero->SetPendingAttachment(FName(TEXT("//MeleeAnimTreeNode")), HELDITEM_Blackjack, HELDSOCKET_BlackjackRest, TRUE, TRUE);
  SetAnimBool(Hero, TEXT("Melee_bActive"), FALSE);
  SetAnimBool(Hero, TEXT("MeleeIdle_bActive"), FALSE);
  // Pairs with the 0 set in OnEnter; skipping it would leave the default state off after the idle.
  if (Controller) Controller->DefaultStateActive = 1;
}

INT FGloam3CMeleeCombatIdleState::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  if (GetVNNotifyName(_Event, Notify)) {
    if (Notify == FName(TEXT("MeleeAttackAnimEnd"))) {
      // Unlike the two notifies below, this one is not returned as handled, so the base state sees
      // it too.
      SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
    } else if (Notify == FName(TEXT("DetachBlackjack"))) {
      return 1;
    } else if (Notify == FName(TEXT("BlackjackExpansionDone"))) {
      SetAnimBool(HeroOf(GetController()), TEXT("Melee_bExpandBlackjack"), FALSE);
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CMeleeCombatIdleState::Update(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Hero = HeroOf(GetController());
  if (IsHeroInCombat(Hero) || IsCombatHeld(Hero)) {
    // Combat or an active hurt reaction restarts the full delay, so short gaps in a fight do not
    // add up.
    CloseTimer = COMBATIDLE_CloseDelay;
    return;
  }
  CloseTimer -= _DeltaTime;
  if (CloseTimer > 0.f) return;
  // Repeated until the closing animation ends the state.
  SetAnimBool(Hero, TEXT("Melee_bCloseBlackjack"), TRUE);
  SetBlackjackExpansionState(Hero, BLACKJACK_Closing);
  // With the stance cleared, a block entered after this point no longer tells its animation that
  // it came from the combat idle.
  SetMeleeFlag(GetMeleeRequest(), FGloamMeleeMoveRequest::MF_CombatStance, FALSE);
}

// ----------------------------------------------------------------------------------------------

UBOOL IsHeroInMeleeParryWindow(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  // The flag alone is not enough. The block's OnExit leaves it as it is, so it can still be set
  // after the block has ended, and the state test rules that out.
  return IsHeroInMeleeBlockState(_Hero) &&
         HasMeleeFlag(MeleeRequestOf(Manager ? Manager->Controller : nullptr), FGloamMeleeMoveRequest::MF_ParryWindow);
}

void RegisterMeleeDefenceRoutes() {
  // Binds each route to a state factory and its type id. The two have to name the same state
  // class.
  SetGloam3CMoveRoute(ROUTE_MeleeBlock,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CMeleeBlockState>(), FGloam3CMeleeBlockState::StaticStateTypeId()});
  SetGloam3CMoveRoute(ROUTE_MeleeCombatIdle, FGloam3CRoute{Gloam3CFactory<FGloam3CMeleeCombatIdleState>(),
                                                           FGloam3CMeleeCombatIdleState::StaticStateTypeId()});
}
