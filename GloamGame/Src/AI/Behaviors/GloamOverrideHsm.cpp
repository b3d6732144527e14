/*
 * Turns an override request, such as a hit, into an override kind, and from that picks the pawn's
 * override state, its bark and the way its damage animation runs. The context holds what the
 * states share: the current request, its kind, the reaction time and the restart and done flags.
 * The root state moves straight on to a plain animation, a timed one or a stun, and the stun
 * builds on the timed one. A timed reaction runs a recovery child that counts the time down, then
 * an end child that lets the held animation go. New requests reach the context while a reaction
 * plays and can extend it, shorten it, restart it or leave it alone.
 */
#include "Behaviors/GloamOverrideHsm.h"

#include "Behaviors/GloamAIBehaviorOverrideV2.h"
#include "GloamAIDamageSystem.h"
#include "GloamAIEventOverride.h"
#include "GloamBarkParams.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "UnMathBase.h"
#include "UnRandom.h"
#include "UnRotator.h"

namespace {
const TCHAR* const ExplosiveArrowReason = TEXT("Consumables_ExplosiveArrow");
const TCHAR* const ChokeArrowReason = TEXT("Consumables_ChokeArrow");
const TCHAR* const MagnesiumFlareReason = TEXT("Consumables_MagnesiumFlare");

constexpr DWORD RequestFromBehindFlag = 1u << 4;
constexpr DWORD EventFlagStrong = 1u << 15;
constexpr DWORD EventFlagListen = 1u << 0;
// While either this bit or the next is set on the pawn, OverrideRecoverState does not hand over,
// even when its time has run out.
constexpr DWORD PawnStateHeavy = 0x2000;
constexpr DWORD PawnStateStaggered = 0x4000;
constexpr BYTE FreakNPCKind = 7;
constexpr INT DamageRequestMode = 3;
constexpr INT ListenerEventKind = 8;
constexpr BYTE OverrideBarkPriority = 4;
constexpr BYTE AwareOfHeroLevel = 5;
constexpr BYTE OverrideBarkRoleAware = 3;
// The override state whose end costs the pawn the request's amount of health.
constexpr BYTE BleedingOverrideState = 10;
constexpr BYTE StunnedGroundPosition = 2;

UBOOL IsReason(const FName& _Reason, const TCHAR* _Name) { return _Reason == FName(_Name); }

UBOOL IsBoss(const AGloamPawn_NPC* _Pawn) { return _Pawn && _Pawn->mNPCKind == AGloamPawn_NPC::NPCKIND_Boss; }
}  // namespace

// -- Classification ---------------------------------------------------------------------------------------

FOverrideRequestView FOverrideRequestView::Of(const UGloamAIEventOverride* _Request) {
  FOverrideRequestView View;
  // A null request gives the default view, so callers can read a view without testing the request
  // first.
  if (!_Request) return View;
  View.Kind = _Request->mType;
  View.Flags = _Request->mOverrideOptions;
  View.Reason = _Request->mHit.WeaponId;
  View.EventFlags = _Request->mHit.mHitFlags;
  // Height is dropped, so a purely vertical hit counts as having no direction and GetHitAngle
  // returns 0 for it.
  View.Direction = FVector(_Request->mHit.HitDirection.X, _Request->mHit.HitDirection.Y, 0.f);
  View.bHasDirection = !View.Direction.IsZero();
  View.Duration = _Request->mHit.mHoldTime;
  View.AnimOption = _Request->mHit.bAIEventFlag;
  View.HitValue = _Request->mHit.mDirectionClass;
  View.Amount = _Request->mHit.GetDamage();
  return View;
}

// The request's own kind wins, then its reason, then the strong flag, and kind 77 comes last. For
// example, kind 77 with the strong flag gives 2, not 13, while kind 60 gives 6 whatever its
// reason. Reordering the tests changes which reaction plays.
INT OverrideKindFor(const FOverrideRequestView& _Request) {
  switch (_Request.Kind) {
    case 60: return 6;
    case 64: return 3;
    case 73: return 9;
    case 74: return 10;
    case 76: return 12;
    case 78: return 14;
    default: break;
  }
  if (IsReason(_Request.Reason, ChokeArrowReason)) return 12;
  if (IsReason(_Request.Reason, MagnesiumFlareReason) || _Request.Kind == 59) return 5;
  if (IsReason(_Request.Reason, ExplosiveArrowReason)) return 11;
  if (_Request.EventFlags & EventFlagStrong) return 2;
  if (_Request.Kind == 77) return 13;
  return 0;
}

// Several kinds share a state: 0, 2 and 11 all give 18. OnNewRequest compares the pawn's state
// with 1, 3 and 18 to decide what a later request does, so changing those values here means
// changing them there too.
BYTE OverrideStateFor(INT _OverrideKind) {
  switch (_OverrideKind) {
    case 0:
    case 2:
    case 11: return 18;
    case 3: return 3;
    case 5: return 2;
    case 6: return 1;
    case 9: return 21;
    case 10:
    case 12: return 22;
    case 13: return 23;
    case 14: return 24;
    default: return 17;
  }
}

INT BarkKindFor(INT _OverrideKind, INT _HitValue, UBOOL _bHeavy, UBOOL _bLast) {
  switch (_OverrideKind) {
    case 1:
    case 7:
    case 11: return 15;
    case 2:
    // With kind 2 or 12, a hit value of 3 gives bark 3, while 1 or 5 gives bark 1.
    case 12: return _HitValue >= 2 && _HitValue <= 4 ? 3 : 1;
    case 9: return 1;
    case 3: return _bLast ? 5 : 4;
    case 4: return 13;
    case 5: return _bLast ? 7 : 6;
    // A heavy kind 6 borrows the bark pair of kind 3, 4 and then 5 for the last one; otherwise it
    // uses 8 and then 9.
    case 6: return _bLast ? (_bHeavy ? 5 : 9) : (_bHeavy ? 4 : 8);
    case 8: return 11;
    default: return 2;
  }
}

// -- Context ------------------------------------------------------------------------------------------------

FOverrideHsmContext::FOverrideHsmContext(UGloamAIBehaviorOverrideV2* _Behavior) : TBehaviorHsmContext(_Behavior) {}

UGloamAIBehaviorOverrideV2* FOverrideHsmContext::GetOverrideBehavior() const {
  // The cast holds because the constructor accepts only this behavior type.
  return static_cast<UGloamAIBehaviorOverrideV2*>(Behavior);
}

// Falls back to the context's own request when there is no pawn or animation component, so callers
// always get a usable reference. The states change this same object while the reaction plays.
FGloamNPCDamageRequest& FOverrideHsmContext::GetDamageRequest() {
  if (Pawn && Pawn->mAnimComponent) return Pawn->mAnimComponent->GetRequestRunner().mDamage;
  return OwnDamageRequest;
}

void FOverrideHsmContext::ApplyOverrideState(INT _OverrideKind) {
  if (Pawn) Pawn->SetOverrideState(OverrideStateFor(_OverrideKind));
}

void FOverrideHsmContext::InitFromRequest(UGloamAIEventOverride* _Request) {
  Request = _Request;
  if (UGloamAIBehaviorOverrideV2* Override = GetOverrideBehavior()) Override->OverrideEvent = _Request;
  const FOverrideRequestView Req = View();
  OverrideKind = OverrideKindFor(Req);
  bFromBehind = (Req.Flags & RequestFromBehindFlag) ? 1 : 0;
  bHeavy = OverrideKind == 6 && IsReason(Req.Reason, ChokeArrowReason) ? 1 : 0;
  // The previous state is tested before ApplyOverrideState sets the new one. This runs for
  // restarts as well, so each request taken in this way costs its own amount.
  if (Pawn && Pawn->mPreviousOverrideState == BleedingOverrideState && Pawn->mDamageSystem) {
    Pawn->mDamageSystem->SubtractHealth(Req.Amount);
  }
  ApplyOverrideState(OverrideKind);
}

void FOverrideHsmContext::Restart(UGloamAIEventOverride* _Request) {
  // The flag only asks for a restart; the move happens when a state next calls RestartOrFinish.
  // The kind and pawn state change at once, so the running state already sees the new ones until
  // then.
  bRestart = 1;
  InitFromRequest(_Request);
}

// The hit value comes from the new request, but the side comes from the one being played. A hit
// travelling against the pawn's facing gives a negative product and sends 1; no pawn or no
// direction gives 0 and also sends 1.
void FOverrideHsmContext::SendListenerEvent(UGloamAIEventOverride* _Request) {
  const FOverrideRequestView Played = View();
  FLOAT Facing = 0.f;
  if (Pawn) {
    const FVector Forward = Pawn->Rotation.Vector();
    Facing = Played.Direction.X * Forward.X + Played.Direction.Y * Forward.Y;
  }
  GetDamageRequest().SendAnimEvent(ListenerEventKind, FOverrideRequestView::Of(_Request).HitValue, Facing <= 0.f ? 1 : 0);
}

// Decides what a request does to a reaction in progress, from its kind and the pawn's current
// override state. Kinds not listed are ignored.
void FOverrideHsmContext::OnNewRequest(UGloamAIEventOverride* _Request) {
  if (!_Request) return;
  const FOverrideRequestView New = FOverrideRequestView::Of(_Request);
  const BYTE PawnState = Pawn ? Pawn->mOverrideState : 0;
  switch (New.Kind) {
    case 58:
      if (OverrideKindFor(New) == 2) {
        SendListenerEvent(_Request);
      } else {
        Restart(_Request);
      }
      return;
    case 64:
      if (PawnState == 3) {
        // The longer time wins and the two are not added: with 1.5 left, a new duration of 4 gives
        // 4, and a new duration of 1 leaves 1.5.
        ReactionTime = Max(ReactionTime, New.Duration);
        if (New.EventFlags & EventFlagListen) SendListenerEvent(_Request);
      } else if (PawnState == 18) {
        Restart(_Request);
      }
      return;
    case 73:
    case 74:
      if (PawnState == 1) {
        // Takes off a share of the time still left, so repeated requests shorten it by less each
        // time. With a factor of 0.25, 4 becomes 3 and then 2.25.
        ReactionTime -= ReactionTime * RecoveryFactor;
      } else if (!IsBoss(Pawn)) {
        Restart(_Request);
      }
      return;
    default: return;
  }
}

UGloamAIBarkRequest* FOverrideHsmContext::MakeOverrideBark(INT _TimingType, UBOOL _bLast) {
  if (!Pawn) return nullptr;
  FGloamBarkParams Params;
  Params.SetKindTwo((BYTE)BarkKindFor(OverrideKind, View().HitValue, bHeavy, _bLast));
  Params.PriorityType = OverrideBarkPriority;
  Params.TimingType = (BYTE)_TimingType;
  UGloamAIBarkRequest* Bark = CreateNPCBarkRequest(Params, Pawn, Behavior);
  if (!Bark) return nullptr;
  // The role has to be set before Submit sends the request off.
  if (GetNPCAwareness(Pawn) == AwareOfHeroLevel) Bark->DisturbanceRole = OverrideBarkRoleAware;
  return Bark->Submit() ? Bark : nullptr;
}

void FOverrideHsmContext::EnsureOverrideBark(INT _TimingType, UBOOL _bLast) {
  // An existing bark is kept, which lets OverrideRecoverState call this on every update. If an
  // earlier attempt yielded no bark, the next call tries again.
  if (GetBehaviorBark()) return;
  if (UGloamAIBarkRequest* Bark = MakeOverrideBark(_TimingType, _bLast)) SetBehaviorBark(Bark);
}

// Returns the signed angle in radians between the pawn's facing and the direction the hit came
// from, positive on the right. A pawn facing +X hit along -Y has the source at +Y, so the result
// is plus half pi. Without a pawn or direction it is 0, the same as a hit from straight ahead.
FLOAT FOverrideHsmContext::GetHitAngle() const {
  const FOverrideRequestView Req = View();
  if (!Req.bHasDirection || !Pawn) return 0.f;
  FVector From = -Req.Direction;
  const FLOAT LengthSquared = From.X * From.X + From.Y * From.Y;
  // The length test avoids dividing by zero on a vector too short to normalize.
  if (LengthSquared > 1e-8f) From = From * (1.f / appSqrt(LengthSquared));
  FVector Facing = Pawn->Rotation.Vector();
  Facing.Z = 0.f;
  const FLOAT FacingSquared = Facing.X * Facing.X + Facing.Y * Facing.Y;
  if (FacingSquared > 1e-8f) Facing = Facing * (1.f / appSqrt(FacingSquared));
  const FLOAT Angle = appAcos(From.X * Facing.X + From.Y * Facing.Y);
  // The pawn's right-hand axis in the plane.
  const FLOAT Side = From.X * -Facing.Y + From.Y * Facing.X;
  return Side < 0.f ? -Angle : Angle;
}

void FOverrideHsmContext::PlayDamageAnimation(UBOOL _bTimed) {
  // The running request is aborted first because the fields below may belong to the very object it
  // is using.
  AbortActionRequest();
  const FLOAT Angle = GetHitAngle();
  FGloamNPCDamageRequest& Damage = GetDamageRequest();
  const FOverrideRequestView Req = View();
  Damage.mMode = DamageRequestMode;
  Damage.mAnimOption = Req.AnimOption;
  Damage.mOverrideKind = OverrideKind;
  Damage.mHitValue = Req.HitValue;
  // Worked out from the angle, separately from the context's bFromBehind, which comes from a
  // request flag. A hit exactly from the side counts as from behind.
  Damage.mbFromBehind = Abs(Angle) >= HALF_PI ? 1 : 0;
  Damage.mHitAngle = Angle;
  Damage.mLoopState = _bTimed ? 2 : 0;
  Damage.mbHeld = _bTimed ? 1 : 0;
  EnsureOverrideBark(Pawn && Pawn->mNPCKind == FreakNPCKind ? 1 : 0, FALSE);
  // Cleared before the start, so a finish left over from the previous animation cannot end this
  // one.
  bActionDone = 0;
  StartRequest(&Damage, GetBehaviorBark());
}

void FOverrideHsmContext::SetUpReactionTime() {
  const FLOAT Base = View().Duration > 0.f ? View().Duration : DefaultReactionTime;
  // Only kind 5 varies its time. With a base of 4 and a variation of 0.25, the result falls
  // between 3 and 5.
  if (OverrideKind == 5) {
    const FLOAT Low = Base * (1.f - ReactionTimeVariation);
    const FLOAT High = Base * (1.f + ReactionTimeVariation);
    ReactionTime = Low + (High - Low) * appFrand();
  } else {
    ReactionTime = Base;
  }
}

void FOverrideHsmContext::SetUpStun() {
  if (!Pawn) return;
  // Set ahead of the boss check, so it applies to bosses too; ReleaseStun clears it for everyone.
  if (Pawn->mDamageSystem) Pawn->mDamageSystem->mFlags |= UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords;
  // A boss still standing keeps its guard and its feet.
  if (IsBoss(Pawn) && !(Pawn->mDamageSystem && Pawn->mDamageSystem->IsDead())) return;
  Pawn->SetBlockFlag(0);
  Pawn->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_Vulnerable;
  Pawn->SetBodyPosition(StunnedGroundPosition);
}

void FOverrideHsmContext::ReleaseStun(UBOOL _bRecovered) {
  if (!Pawn) return;
  if (Pawn->mDamageSystem) {
    // The hurt stage is left alone when the behavior itself has ended.
    if (_bRecovered && !IsBehaviorEnded()) Pawn->mDamageSystem->UpdateHurtStage();
    Pawn->mDamageSystem->mFlags &= ~UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords;
  }
  Pawn->ClearBlockFlag(0);
  Pawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_Vulnerable;
  Pawn->SetBodyPosition(0);
}

// -- States ---------------------------------------------------------------------------------------------------

INT FOverrideHsmState::OnActionRequestFinished(UObject* _Request) {
  FOverrideHsmContext* Context = Ctx();
  // Only the behavior's current request counts, so a late finish from a replaced one is ignored.
  // The null test stops a null argument from matching when no request is running.
  if (!Context || !Context->Behavior || !_Request || _Request != Context->Behavior->mActionRequest) return 0;
  Context->bActionDone = 1;
  return 1;
}

UBOOL FOverrideHsmState::RestartOrFinish(FHsmTransition& _Out) {
  FOverrideHsmContext* Context = Ctx();
  // Tested before the restart, so a behavior that has ended finishes even if a new request is
  // waiting.
  if (Context->IsBehaviorEnded()) {
    if (UGloamBarkRequestBase* Bark = Context->GetBehaviorBark()) Bark->Cancel(TRUE);
    _Out = FHsmTransition::Replace(&ConstructGameState<OverrideFinishState>, GetContextWord());
    return TRUE;
  }
  if (Context->bRestart) {
    _Out = FHsmTransition::Replace(&ConstructGameState<OverrideRootState>, GetContextWord());
    return TRUE;
  }
  return FALSE;
}

void OverrideRootState::OnEnter() {
  FOverrideHsmContext* Context = Ctx();
  if (Context->Pawn) Context->Pawn->DropHeldObject();
  Context->bDone = 0;
  // Without this reset, RestartOrFinish would keep sending the machine back here.
  Context->bRestart = 0;
  const UBOOL bHeavyPawn = Context->Pawn && (Context->Pawn->mStateFlags & PawnStateHeavy);
  Context->bHeavy = Context->OverrideKind == 3 || bHeavyPawn ? 1 : 0;
}

// Every branch sets a transition, so the root never waits. Kinds 3 and 5 are timed only when the
// request is not flagged as from behind; kind 13 is timed either way.
void OverrideRootState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  FOverrideHsmContext* Context = Ctx();
  const INT Kind = Context->OverrideKind;
  if (Kind == 6 || Kind == 14) {
    _Out = FHsmTransition::Replace(&ConstructGameState<OverrideStunState>, GetContextWord());
  } else if (((Kind == 3 || Kind == 5) && !Context->bFromBehind) || Kind == 13) {
    _Out = FHsmTransition::Replace(&ConstructGameState<OverrideTimedAnimState>, GetContextWord());
  } else {
    _Out = FHsmTransition::Replace(&ConstructGameState<OverrideAnimState>, GetContextWord());
  }
}

void OverrideAnimState::OnEnter() { Ctx()->PlayDamageAnimation(FALSE); }

void OverrideAnimState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  if (Ctx()->bActionDone) {
    _Out = FHsmTransition::Replace(&ConstructGameState<OverrideFinishState>, GetContextWord());
    return;
  }
  RestartOrFinish(_Out);
}

void OverrideTimedAnimState::OnEnter() {
  Ctx()->PlayDamageAnimation(TRUE);
  Ctx()->SetUpReactionTime();
}

void OverrideTimedAnimState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  if (Ctx()->bActionDone) {
    _Out = FHsmTransition::Replace(&ConstructGameState<OverrideFinishState>, GetContextWord());
    return;
  }
  if (RestartOrFinish(_Out)) return;
  // Once the recovery has handed over to the end state, that child stays.
  if (mCurrentChildId == 0) ChooseChild<OverrideRecoverState>(_Out);
}

void OverrideStunState::OnEnter() {
  OverrideTimedAnimState::OnEnter();
  Ctx()->SetUpStun();
}

void OverrideStunState::OnExit() { Ctx()->ReleaseStun(TRUE); }

void OverrideRecoverState::OnEnter() {
  FGloamNPCDamageRequest& Damage = Ctx()->GetDamageRequest();
  // A timed reaction starts with loop state 2; it is 1 during recovery, and OverrideEndState puts
  // it back to 2.
  if (Damage.mLoopState == 2) Damage.mLoopState = 1;
}

void OverrideRecoverState::PostUpdate(FLOAT _DeltaTime) {
  FOverrideHsmContext* Context = Ctx();
  // The count keeps running below zero while the pawn is staggered, so recovery ends at the first
  // check after the stagger clears.
  Context->ReactionTime -= _DeltaTime;
  const UBOOL bStaggered = Context->Pawn && (Context->Pawn->mStateFlags & (PawnStateHeavy | PawnStateStaggered));
  if (bStaggered || Context->OverrideKind == 5) Context->EnsureOverrideBark(1, FALSE);
}

void OverrideRecoverState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  FOverrideHsmContext* Context = Ctx();
  const UBOOL bStaggered = Context->Pawn && (Context->Pawn->mStateFlags & (PawnStateHeavy | PawnStateStaggered));
  if (Context->ReactionTime <= 0.f && !bStaggered) {
    _Out = FHsmTransition::Replace(&ConstructGameState<OverrideEndState>, GetContextWord());
  }
}

void OverrideEndState::OnEnter() {
  FOverrideHsmContext* Context = Ctx();
  FGloamNPCDamageRequest& Damage = Context->GetDamageRequest();
  if (Damage.IsActive()) Damage.mLoopState = 2;
  // The held reaction may end now.
  Damage.mbHeld = 0;
  if (UGloamBarkRequestBase* Bark = Context->GetBehaviorBark()) {
    if (Bark->IsQueuedOrPlaying()) Bark->Cancel(TRUE);
    // The slot must be emptied, or EnsureOverrideBark would keep the old bark and the closing one
    // would never be made.
    Context->SetBehaviorBark(nullptr);
  }
  Context->EnsureOverrideBark(1, TRUE);
}

void OverrideEndState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FOverrideHsmContext* Context = Ctx();
  const UGloamBarkRequestBase* Bark = Context->GetBehaviorBark();
  // A missing or failed bark counts as over, so bDone then depends on the animation alone.
  const UBOOL bBarkOver = !Bark || Bark->mState == UGloamBarkRequestBase::BARKSTATE_Completed ||
                          Bark->mState == UGloamBarkRequestBase::BARKSTATE_Failed;
  Context->bDone = Context->bActionDone && bBarkOver ? 1 : 0;
}

void OverrideFinishState::OnEnter() {
  FOverrideHsmContext* Context = Ctx();
  // Stops an animation still playing when the reaction was cut short, before the behavior is
  // reported complete.
  Context->AbortActionRequest();
  Context->CompleteBehavior();
}
