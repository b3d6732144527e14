/*
 * Runs the hero's melee attack as a state with its own nested machine, which begins with a swing
 * or a charge and moves on to recoil, a further swing or the end. The nested states receive the
 * melee request as their context and pass flags, attack type, target and hit window through it.
 * Animation notifies open and end the hit window and mark when follow-up input is buffered or
 * acted on. While the window is not closed, each swing update looks for a hit, and resolving one
 * closes the window, delivers the blow and usually leads to recoil. A swing that finds a target
 * opens a lunge as its child, and the lunge in turn opens the state that turns the camera.
 */
#include "Moves/Gloam3CMeleeAttack.h"

#include "GSOBreakable.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamCameraAimComponent.h"
#include "AnimNotifyEvents.h"
#include "FMemStack.h"
#include "GloamActionMapManager.h"
#include "GloamFXEvent.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamHurtReaction.h"
#include "GloamNPCLite.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSoundData.h"
#include "GloamUpgradeManager.h"
#include "Moves/Gloam3CMelee.h"
#include "3C/Gloam3CHelpers.h"
#include "Pawn/GloamHero3CEvents.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnAnimSequence.h"
#include "UnCamera.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

namespace {

constexpr DOUBLE MELEE_Pi = 3.14159265358979323846;
// Two hit normals lie on one flat surface when each is within a degree of perpendicular to the
// line joining the hits.
constexpr FLOAT MELEE_SameSurfaceDot = 0.017452406f;
// Where the guarded-hit effect goes, in front of the camera.
constexpr FLOAT MELEE_GuardedEffectDistance = 30.f;
// The blade sweep steps along the tip's path at most this far apart.
constexpr INT MELEE_SweepSteps = 4;

// Replacing a state with the terminal one marks it as done, which is what the attack state looks
// for in its nested machine's root.
FGameStateTransition DoneTransition() { return FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>()); }

template <class T> FGameStateTransition OpenChildOn(void* _Context) {
  return FGameStateTransition::OpenChild(Gloam3CFactory<T>(), reinterpret_cast<QWORD>(_Context));
}

// Gives a zero vector for anything shorter than 0.0001, which avoids a division by zero; a dot
// product with it is then 0.
FVector SafeDirection(const FVector& _Vector) {
  const FLOAT SizeSquared = _Vector.SizeSquared();
  if (SizeSquared < 1e-8f) return FVector(0.f, 0.f, 0.f);
  return _Vector * (1.f / std::sqrt(SizeSquared));
}

// The notify's event name, and the notify object itself when the event carries one.
UBOOL GetMeleeNotify(const FGameStateEvent& _Event, FName& _OutName, const UObject*& _OutNotify) {
  // A notify can arrive directly or wrapped in a pawn event, and both forms are reduced to the
  // same name and object. The outputs stay untouched when the result is FALSE.
  if (const FGloam3CAnimNotifyEvent* Notify = GameStateEventCast<FGloam3CAnimNotifyEvent>(_Event)) {
    _OutName = Notify->mEventName;
    _OutNotify = Notify->mNotify;
    return TRUE;
  }
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    const FGloam3CEvent_Notify* Notify = PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_Notify>() : nullptr;
    if (Notify && Notify->mEvent) {
      _OutName = Notify->mEvent->EventName;
      _OutNotify = Notify->mNotify;
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL IsInput(const FGameStateEvent& _Event, const TCHAR* _Name) {
  const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
  return Action && Action->mAction == FName(_Name);
}

// Whether the hit's actor and component are still there to be struck.
UBOOL IsHitLive(const FCheckResult& _Hit) {
  const AActor* Actor = _Hit.Actor;
  if (!Actor || Actor->IsPendingKillActor() || Actor->HasAnyFlags(RF_Unreachable)) return FALSE;
  // A hit without a component still passes here; ResolveHit makes its own demand for an attached
  // one.
  if (const UPrimitiveComponent* Component = _Hit.Component) {
    if (Component->HasAnyFlags(RF_Unreachable) || Component->IsPendingKill()) return FALSE;
  }
  return Actor->bCollideActors;
}

// Both normals must be perpendicular to the line joining the hits. Two points 10 units apart along
// Y on a wall with normal +X give dots of 0 and match. A corner hit 10 units along both X and Y,
// with normal -Y, gives about 0.7 and does not. For coincident points the normals may differ by
// about 10.7 degrees.
UBOOL OnSameFlatSurface(const FCheckResult& _A, const FCheckResult& _B) {
  const FVector Joint = SafeDirection(_B.Location - _A.Location);
  // Two hits at one point lie on one surface when their normals agree.
  if (Joint.SizeSquared() == 0.f) return (_A.Normal | _B.Normal) > 1.f - MELEE_SameSurfaceDot;
  return Abs(_A.Normal | Joint) < MELEE_SameSurfaceDot && Abs(_B.Normal | Joint) < MELEE_SameSurfaceDot;
}

// The first blocking hit along a sweep of the radius, restricted to one actor when given.
UBOOL SweepFirstHit(UWorld* _World, AActor* _Source, const FVector& _Start, const FVector& _End, FLOAT _Radius,
                    const AActor* _Only, FCheckResult& _OutHit) {
  // ConeProbe passes a radius of zero, which makes this a plain line without thickness.
  const FVector Extent(_Radius, _Radius, _Radius);
  FMemMark Mark(GMainThreadMemStack);
  for (FCheckResult* Hit =
           _World->ShapeExtentMultiLineCheck(GMainThreadMemStack, _End, _Start, Extent, GetMeleeTraceFlags(), _Source);
       Hit; Hit = Hit->GetNext()) {
    if (!Hit->Actor || Hit->Actor == _Source) continue;
    // Hits on other actors are skipped rather than treated as cover, so a sweep limited to one
    // actor reaches through what stands before it. DetectHit therefore checks the line of sight
    // first.
    if (_Only && Hit->Actor != _Only) continue;
    _OutHit = *Hit;
    // The next node belongs to the memory stack that the mark releases on return, so the copied
    // link would dangle.
    _OutHit.Next = nullptr;
    return TRUE;
  }
  return FALSE;
}

// The player controller's blade sweep: spheres of the radius stepped from the view point along
// the tip's path, the first blocking hit.
UBOOL BladeSweep(AGloamPawn_Hero* _Hero, FCheckResult& _OutHit, const FVector& _View, const FVector& _TipNow,
                 const FVector& _TipBefore, FLOAT _Radius, const AActor* _Only) {
  UWorld* World = _Hero ? _Hero->GetWorld() : nullptr;
  if (!World) return FALSE;
  // Five sweeps run, at 0, 0.25, 0.5, 0.75 and 1 of the way between the two tip positions. A tip
  // that moved 40 units is tested at 0, 10, 20, 30 and 40, which catches things it would pass
  // between frames. The earliest step with a hit wins, even if a later one would hit something
  // nearer.
  for (INT Step = 0; Step <= MELEE_SweepSteps; ++Step) {
    const FLOAT Alpha = (FLOAT)Step / (FLOAT)MELEE_SweepSteps;
    const FVector Point = _TipBefore + (_TipNow - _TipBefore) * Alpha;
    if (SweepFirstHit(World, _Hero, _View, Point, _Radius, _Only, _OutHit)) return TRUE;
  }
  return FALSE;
}

// The player controller's cone probe: the nearest actor that takes hits inside the view cone
// (its axis pitched down by the settings' offset, its width their fraction of the view) within
// the range, reached by a clear line from the view point.
UBOOL ConeProbe(AGloamPawn_Hero* _Hero, FCheckResult& _OutHit, FLOAT _Range, const UGloamAimConeSettings* _Cone) {
  UWorld* World = _Hero ? _Hero->GetWorld() : nullptr;
  // Written as a negated comparison so that a range that is not a number is refused as well.
  if (!World || !_Cone || !(_Range > 0.f)) return FALSE;
  FVector View, Direction;
  GetMeleeView(_Hero, View, Direction);
  FRotator Axis = Direction.Rotation();
  Axis.Pitch -= Gloam3CDegreesToRotatorUnits(_Cone->mPitchOffset);
  const FVector AxisDirection = Axis.Vector();
  // With an 80 degree view and a ratio of 0.25, the half angle is 10 degrees and the cosine about
  // 0.985.
  const FLOAT CosHalf = (FLOAT)std::cos((DOUBLE)GetMeleeViewFOV(_Hero) * _Cone->mFOVRatio * 0.5 * (MELEE_Pi / 180.0));
  FLOAT BestDistance = _Range;
  UBOOL bFound = FALSE;
  for (FActorIterator It(World); It; ++It) {
    AActor* Actor = *It;
    if (!Actor || Actor == _Hero || Actor->IsPendingKillActor()) continue;
    if (!InterfaceCast<IGloamHitReactionSystemInterface>(Actor)) continue;
    const FVector ToActor = Actor->Location - View;
    const FLOAT Distance = ToActor.Size();
    // The limit shrinks to each accepted actor's distance. An equal distance still passes, so on a
    // tie the actor visited later wins.
    if (Distance > BestDistance || (SafeDirection(ToActor) | AxisDirection) < CosHalf) continue;
    FCheckResult Hit;
    // The line must meet this very actor first; anything in front of it, even another actor that
    // takes hits, rules it out for this probe.
    if (!SweepFirstHit(World, _Hero, View, Actor->Location, 0.f, nullptr, Hit) || Hit.Actor != Actor) continue;
    _OutHit = Hit;
    BestDistance = Distance;
    bFound = TRUE;
  }
  return bFound;
}

}  // namespace

// Being hit is not enough: the hurt component must be active and hold a reaction for the attack to
// break off.
UBOOL HitInterruptsMelee(const AGloamPawn_Hero* _Hero) {
  const UGloamHurtReactionComponent* Hurt = _Hero ? _Hero->mHurtReactionComponent : nullptr;
  return Hurt && Hurt->IsHurtReactionActive() && Hurt->ActiveReaction != nullptr;
}

void RegisterMeleeAttackRoute() {
  // The factory and the type id are stored together, so code that holds only the route can both
  // enter the state and test for it.
  SetGloam3CMoveRoute(ROUTE_MeleeAttack,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CMeleeAttackState>(), FGloam3CMeleeAttackState::StaticStateTypeId()});
}

// ----------------------------------------------------------------------------------------------
// The attack.

void FGloam3CMeleeAttackState::OnEnter() {
  FGameCompositeState::OnEnter();
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  FGloamMeleeMoveRequest* Melee = Controller ? Controller->GetMeleeMoveRequest() : nullptr;
  SetAnimBool(Hero, TEXT("Melee_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("MeleeAttack_bActive"), TRUE);
  if (Hero) Hero->AttachHeldItem(HELDITEM_Blackjack, HELDSOCKET_LastHand, TRUE, TRUE);
  if (Controller) Controller->BowMode = 1;
  if (Melee && Melee->HasFlag(FGloamMeleeMoveRequest::MF_CombatMode | FGloamMeleeMoveRequest::MF_CombatStance)) {
    SetBlackjackExpansion(Hero, TRUE);
    // With the stance set here, the first swing skips its own switch into combat mode.
    Melee->SetFlag(FGloamMeleeMoveRequest::MF_CombatStance);
  }
  // OnExit sets this back to 1, so the default state stays off for the length of the attack.
  if (Controller) Controller->DefaultStateActive = 0;
  AcceptInput(FName(TEXT("MeleeAttackCombo")));
  AcceptInput(FName(TEXT("MeleeAttackCharge")));
  // The lock must be released with the same action name and the same number, as OnExit does.
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Maps->LockAction(FName(TEXT("Bow_Hold")), 2);
  // The first swing's OnEnter hands this flag to ChooseAttack, which clears it. It makes a new
  // attack alternate sides instead of continuing a combo from the type left by the last attack.
  if (Melee) Melee->SetFlag(FGloamMeleeMoveRequest::MF_FirstSwing);
}

void FGloam3CMeleeAttackState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloam3CController* Controller = GetController();
  // The request travels as the context of the start state, which hands it on to its successor. It
  // is null without a controller, and the nested states test for that.
  _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CMeleeStartState>(),
                                          reinterpret_cast<QWORD>(Controller ? Controller->GetMeleeMoveRequest() : nullptr),
                                          static_cast<DWORD>(FGloam3CMeleeStartState::StaticStateTypeId())},
                    nullptr, GLOAM_SubMachinePoolBlock);
}

void FGloam3CMeleeAttackState::OnExit() {
  FGameCompositeState::OnExit();
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  // The blackjack goes back to its holster once the melee animation lets it go.
  if (Hero) Hero->SetPendingAttachment(FName(TEXT("//MeleeAnimTreeNode")), HELDITEM_Blackjack, HELDSOCKET_BlackjackRest, TRUE, TRUE);
  SetAnimBool(Hero, TEXT("Melee_bActive"), FALSE);
  SetAnimBool(Hero, TEXT("MeleeAttack_bActive"), FALSE);
  if (Controller) Controller->DefaultStateActive = 1;
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Maps->UnlockAction(FName(TEXT("Bow_Hold")), 2);
  // Only the target is dropped here; the request's flags stay as they are.
  if (FGloamMeleeMoveRequest* Melee = Controller ? Controller->GetMeleeMoveRequest() : nullptr) Melee->Target = nullptr;
}

INT FGloam3CMeleeAttackState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (PawnEvent->mEvent && PawnEvent->mEvent->As<FGloam3CEvent_HitApplied>()) {
      const FGloam3CController* Controller = GetController();
      // The end is only made pending, so the event still goes on to the composite state's handler
      // below.
      if (HitInterruptsMelee(Controller ? Controller->Hero : nullptr)) {
        SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
      }
    }
  }
  FName Notify;
  const UObject* NotifyObject = nullptr;
  // Reported as handled without any action, which keeps the notify from reaching the base handler.
  if (GetMeleeNotify(_Event, Notify, NotifyObject) && Notify == FName(TEXT("DetachBlackjack"))) return 1;
  return FGameCompositeState::HandleEvent(_Event);
}

void FGloam3CMeleeAttackState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  // A transition from the base class takes precedence. Otherwise the attack ends once the nested
  // root is the terminal state, as after EndState in a swing.
  if (_Out.Factory) return;
  const FGameState* Root = mSubMachine.GetRootState();
  if (Root && Root->IsDone()) _Out = DoneTransition();
}

// ----------------------------------------------------------------------------------------------
// What the nested states share.

AGloamPawn_Hero* FGloam3CMeleeState::GetHero() const {
  const FGloamMeleeMoveRequest* Melee = GetRequest();
  return Melee ? Melee->Pawn : nullptr;
}

const UGloam3CSettings_MeleeCombat* FGloam3CMeleeState::GetSettings() const {
  const AGloamPawn_Hero* Hero = GetHero();
  return GetMeleeCombatSettings(Hero ? Hero->mHeroSettings : nullptr);
}

// Ends the nested state through a pending transition, so the change is not made in the middle of
// event handling.
void FGloam3CMeleeState::EndState() {
  SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
}

void FGloam3CMeleeStartState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  const FGloamMeleeMoveRequest* Melee = GetRequest();
  // A swing is the default. Charge is chosen only when it is queued and a combo is not; with both
  // queued, neither queued or no request, the result is a swing.
  const UBOOL bSwing = !Melee || Melee->HasFlag(FGloamMeleeMoveRequest::MF_ComboQueued) ||
                       !Melee->HasFlag(FGloamMeleeMoveRequest::MF_ChargeQueued);
  _Out = bSwing ? FGameStateTransition::Replace(Gloam3CFactory<FGloam3CMeleeSwingState>(), reinterpret_cast<QWORD>(Context))
                : FGameStateTransition::Replace(Gloam3CFactory<FGloam3CMeleeChargeState>(), reinterpret_cast<QWORD>(Context));
}

// ----------------------------------------------------------------------------------------------
// The swing.

void FGloam3CMeleeSwingState::ClearCandidateHit() {
  CandidateHit.Reset(1.f);
  CandidateScore = -1.f;
}

// Prepares the request for one swing: picks the type, feeds the animation, wipes what the last
// swing left and looks for a target. It serves both a fresh swing and one continued in place, so
// anything that must start clean for each swing belongs here and not in OnEnter.
void FGloam3CMeleeSwingState::ChooseAttack(UBOOL _bAlternate) {
  FGloamMeleeMoveRequest* Melee = GetRequest();
  if (!Melee) return;
  AGloamPawn_Hero* Hero = Melee->Pawn;
  const INT Previous = Melee->AttackType;
  INT Type;
  if (Previous != FGloamMeleeMoveRequest::ATTACK_SideA && Previous != FGloamMeleeMoveRequest::ATTACK_SideB) {
    // After a combo or charged attack, or at the very start, either side is picked at random.
    // Following a side attack, a first swing flips it (0 becomes 1, 1 becomes 0) and a follow-up
    // takes one of two combo types. A chain therefore runs side, combo, side, combo.
    Type = appRand() % 2;
  } else if (_bAlternate) {
    Type = 1 - Previous;
  } else {
    Type = FGloamMeleeMoveRequest::ATTACK_ComboA + appRand() % 2;
  }
  Melee->AttackType = Type;
  SetAnimInt(Hero, TEXT("MeleeAttack_eType"), Type);
  const UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr;
  SetAnimFloat(Hero, TEXT("MeleeAttack_fLookAngleY"), Aim ? Aim->AnimAimOffsetDegrees[1] : 0.f);
  SetAnimBool(Hero, TEXT("MeleeAttack_bCrouch"), Hero && Hero->IsHeroCrouched());
  // MF_HitResolved is not among these; the lunge clears it on entry, since it is the state that
  // reads it.
  Melee->ClearFlag(FGloamMeleeMoveRequest::MF_BufferOpen | FGloamMeleeMoveRequest::MF_LinkReached |
                   FGloamMeleeMoveRequest::MF_ComboQueued | FGloamMeleeMoveRequest::MF_ChargeQueued |
                   FGloamMeleeMoveRequest::MF_HitGuarded | FGloamMeleeMoveRequest::MF_FirstSwing);
  Melee->HitWindow = FGloamMeleeMoveRequest::HITWINDOW_Closed;
  // Without this the first sweep would start from the tip position of an earlier swing.
  LastTipLocation = Melee->GetBladeTipLocation();
  ClearCandidateHit();
  // A swing continued in place does not end on the animation end the previous one asked for.
  if (PendingFactory == Gloam3CFactory<FGameTerminalState>()) {
    PendingFactory = nullptr;
    PendingContext = nullptr;
    PendingTypeId = 0;
  }
  // The target is chosen anew for each swing, and CheckTransition turns the request into a lunge.
  if (Melee->SelectMeleeTarget()) {
    SwingFlags |= SWING_LungeRequested;
  } else {
    SwingFlags &= ~SWING_LungeRequested;
  }
  if (IsHeroInCombat(Hero) && Hero) Hero->EmitStimulus(GLOAM_MeleeSwingStimulus);
}

void FGloam3CMeleeSwingState::OnEnter() {
  FGloam3CMeleeState::OnEnter();
  FGloamMeleeMoveRequest* Melee = GetRequest();
  if (!Melee) return;
  // The flag is read before ChooseAttack clears it, and the test of Target below depends on the
  // target ChooseAttack has just selected.
  ChooseAttack(Melee->HasFlag(FGloamMeleeMoveRequest::MF_FirstSwing));
  AGloamPawn_Hero* Hero = Melee->Pawn;
  if (!Melee->HasFlag(FGloamMeleeMoveRequest::MF_CombatStance) && Melee->Target) {
    if (AGloamPlayerController* PC = PlayerOf(Hero)) PC->SetCombatMode(TRUE);
    SetBlackjackExpansion(Hero, TRUE);
    Melee->SetFlag(FGloamMeleeMoveRequest::MF_CombatStance);
  }
  SetAnimBool(Hero, TEXT("MeleeAttack_bInCombatMode"), Melee->HasFlag(FGloamMeleeMoveRequest::MF_CombatStance));
  SetAnimBool(Hero, TEXT("MeleeAttack_bRecoil"), FALSE);
  // Recoil sets the rate to 0, so a swing that follows it has to start the animation moving again.
  SetAnimFloat(Hero, TEXT("MeleeAttack_fRate"), 1.f);
}

INT FGloam3CMeleeSwingState::HandleEvent(const FGameStateEvent& _Event) {
  FGloamMeleeMoveRequest* Melee = GetRequest();
  if (!Melee) return FGloam3CMeleeState::HandleEvent(_Event);
  if (IsInput(_Event, TEXT("MeleeAttackCombo"))) {
    // Once the link frame has passed, the press restarts the swing in place. Between the buffer
    // frame and the link it is queued and displaces a queued charge. Earlier presses have no
    // effect, yet still count as handled.
    if (Melee->HasFlag(FGloamMeleeMoveRequest::MF_LinkReached)) {
      ChooseAttack(FALSE);
    } else if (Melee->HasFlag(FGloamMeleeMoveRequest::MF_BufferOpen)) {
      Melee->ClearFlag(FGloamMeleeMoveRequest::MF_ChargeQueued);
      Melee->SetFlag(FGloamMeleeMoveRequest::MF_ComboQueued);
    }
    return 1;
  }
  if (IsInput(_Event, TEXT("MeleeAttackCharge"))) {
    if (Melee->HasFlag(FGloamMeleeMoveRequest::MF_LinkReached)) {
      SetPendingTransition(Gloam3CFactory<FGloam3CMeleeChargeState>(), FGloam3CMeleeChargeState::StaticStateTypeId(), Melee);
    } else if (Melee->HasFlag(FGloamMeleeMoveRequest::MF_BufferOpen)) {
      // A queued combo need not be cleared here, because the link frame looks at the charge flag
      // first. Either way the latest press wins.
      Melee->SetFlag(FGloamMeleeMoveRequest::MF_ChargeQueued);
    }
    return 1;
  }
  FName Notify;
  const UObject* NotifyObject = nullptr;
  if (GetMeleeNotify(_Event, Notify, NotifyObject)) {
    if (Notify == FName(TEXT("HitFrameStart"))) {
      Melee->HitWindow = FGloamMeleeMoveRequest::HITWINDOW_Open;
      return 1;
    }
    if (Notify == FName(TEXT("HitFrameEnd"))) {
      // The window is not closed outright: Ended gives DetectHit one last pass, which resolves
      // whatever was found. A window already closed by a hit stays closed.
      if (Melee->HitWindow == FGloamMeleeMoveRequest::HITWINDOW_Open) Melee->HitWindow = FGloamMeleeMoveRequest::HITWINDOW_Ended;
      return 1;
    }
    if (Notify == FName(TEXT("BufferFrameStart"))) {
      Melee->SetFlag(FGloamMeleeMoveRequest::MF_BufferOpen);
      return 1;
    }
    if (Notify == FName(TEXT("LinkFrame"))) {
      // A second LinkFrame before the next update is ignored. It would find the queue just emptied
      // by ChooseAttack and set MF_LinkReached on a swing that has barely begun.
      if (!(SwingFlags & SWING_LinkHandled)) {
        SwingFlags |= SWING_LinkHandled;
        if (Melee->HasFlag(FGloamMeleeMoveRequest::MF_ChargeQueued)) {
          SetPendingTransition(Gloam3CFactory<FGloam3CMeleeChargeState>(), FGloam3CMeleeChargeState::StaticStateTypeId(), Melee);
        } else if (Melee->HasFlag(FGloamMeleeMoveRequest::MF_ComboQueued)) {
          ChooseAttack(FALSE);
        } else {
          // Nothing was queued, so the swing runs on, and from now on a press acts at once.
          Melee->SetFlag(FGloamMeleeMoveRequest::MF_LinkReached);
        }
      }
      return 1;
    }
    if (Notify == FName(TEXT("MeleeAttackAnimEnd"))) {
      // A restarted animation's own end must not cut the swing short before its link frame.
      const UBOOL bAnimEnd = NotifyObject && NotifyObject->IsA(UAnimNotify_OnAnimEndEvent::StaticClass());
      // An end event from any other source finishes the swing even before the link frame.
      if (bAnimEnd && !Melee->HasFlag(FGloamMeleeMoveRequest::MF_LinkReached)) return 0;
      EndState();
      return 1;
    }
  }
  if (GameStateEventCast<FGloam3CActorCleanupEvent>(_Event)) {
    // A candidate on something that is going or no longer collides is forgotten.
    if (CandidateHit.Actor && !IsHitLive(CandidateHit)) ClearCandidateHit();
    return 0;
  }
  return FGloam3CMeleeState::HandleEvent(_Event);
}

void FGloam3CMeleeSwingState::Update(FLOAT /*_DeltaTime*/) { DetectHit(); }

void FGloam3CMeleeSwingState::PostUpdate(FLOAT /*_DeltaTime*/) {
  // Stored on each pass, even while the hit window is closed and DetectHit returns early. The
  // first sweep of a window then covers only the latest movement of the blade.
  if (FGloamMeleeMoveRequest* Melee = GetRequest()) LastTipLocation = Melee->GetBladeTipLocation();
}

void FGloam3CMeleeSwingState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CMeleeState::CheckTransition(_Out, _DeltaTime);
  // The flag is spent as it is used, so each choice of attack opens at most one lunge. The lunge
  // overrides whatever the base class put into _Out.
  if (SwingFlags & SWING_LungeRequested) {
    SwingFlags &= ~SWING_LungeRequested;
    _Out = OpenChildOn<FGloam3CMeleeLungeState>(GetRequest());
  }
}

// The candidate is kept across frames, so its actor and component are reported as references the
// state holds.
void FGloam3CMeleeSwingState::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (CandidateHit.Actor) _Objects.AddItem(CandidateHit.Actor);
  if (CandidateHit.Component) _Objects.AddItem(reinterpret_cast<UObject*>(CandidateHit.Component));
}

// Looks for a hit in three ways: a sweep limited to the visible target, then a cone probe, then a
// free sweep. The first two resolve at once, while the free sweep may wait for a better point on
// the same surface.
void FGloam3CMeleeSwingState::DetectHit() {
  // Cleared on every update, even with the window closed, so that the next link frame is accepted.
  SwingFlags &= ~SWING_LinkHandled;
  FGloamMeleeMoveRequest* Melee = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (!Melee || !Hero || Melee->HitWindow == FGloamMeleeMoveRequest::HITWINDOW_Closed) return;
  const UGloam3CSettings_MeleeCombat* Settings = GetSettings();
  FVector View, ViewDirection;
  GetMeleeView(Hero, View, ViewDirection);
  const FVector TipNow = Melee->GetBladeTipLocation();
  FCheckResult Hit(1.f);
  INT Bone = INDEX_NONE;
  if (Melee->Target && Melee->HasLineOfSightToTarget(Bone, Melee->Target)) {
    // With the target in sight, a miss does not fall through to the cone probe or the free sweep;
    // the swing waits for the next update or the end of the window.
    if (BladeSweep(Hero, Hit, View, TipNow, LastTipLocation, Settings->TargetSweepRadius, Melee->Target)) {
      CandidateHit = Hit;
      ResolveHit();
      return;
    }
  } else if (ConeProbe(Hero, Hit, Settings->TargetSweepRadius, Settings->ConeTargeting)) {
    CandidateHit = Hit;
    ResolveHit();
    return;
  } else if (!BladeSweep(Hero, Hit, View, TipNow, LastTipLocation, Settings->SweepRadius, nullptr)) {
    // The blade has left a surface it touched earlier, so the best hit kept from it is used now.
    if (CandidateScore > 0.f) {
      ResolveHit();
      return;
    }
  } else {
    UBOOL bResolveAfterTrace = FALSE;
    if (CandidateScore < 0.f || OnSameFlatSurface(Hit, CandidateHit)) {
      // The score is the cosine between the view direction and the direction to the hit, and the
      // hit is held while it rises. Scores of 0.90 and then 0.95 keep the second; a following 0.93
      // is not used and resolves the hit at 0.95.
      const FLOAT Score = SafeDirection(Hit.Location - View) | ViewDirection;
      if (!(Score > CandidateScore)) {
        ResolveHit();
        return;
      }
      CandidateScore = Score;
      CandidateHit = Hit;
    } else {
      // A hit on another surface than the candidate's takes its place.
      CandidateHit = Hit;
      // The trace below may still move the hit to the centre of the view before it is resolved.
      bResolveAfterTrace = TRUE;
    }
    FCheckResult Straight(1.f);
    UWorld* World = Hero->GetWorld();
    // SingleLineCheck returns TRUE when nothing was hit, hence the negation. A hit straight ahead
    // on the candidate's surface replaces it with score 1, the top of the cosine's range, so a
    // later sweep of that surface is not expected to beat it and resolves the hit.
    if (World && !World->SingleLineCheck(Straight, Hero, View + ViewDirection * Settings->SweepRadius, View,
                                         GetMeleeTraceFlags()) &&
        OnSameFlatSurface(Straight, CandidateHit)) {
      Straight.Next = nullptr;
      CandidateHit = Straight;
      CandidateScore = 1.f;
    }
    if (bResolveAfterTrace) {
      ResolveHit();
      return;
    }
  }
  // The last pass of an ended window resolves even without a candidate, which counts as a miss and
  // closes the window.
  if (Melee->HitWindow == FGloamMeleeMoveRequest::HITWINDOW_Ended) ResolveHit();
}

void FGloam3CMeleeSwingState::ResolveHit() {
  FGloamMeleeMoveRequest* Melee = GetRequest();
  if (!Melee) return;
  // Closed before anything else, so that one window delivers at most one blow. MF_HitResolved is
  // set for a miss too, because the lunge waits for it in order to end.
  Melee->HitWindow = FGloamMeleeMoveRequest::HITWINDOW_Closed;
  Melee->SetFlag(FGloamMeleeMoveRequest::MF_HitResolved);
  // A candidate whose actor went, or whose component is not attached to it, is a miss: the swing
  // runs on to its animation end.
  const UPrimitiveComponent* Component = CandidateHit.Component;
  if (!Component || !Component->IsAttached() || !IsHitLive(CandidateHit)) return;
  // The component's owner takes precedence over the actor named in the hit.
  AActor* Actor = Component->GetOwner() ? Component->GetOwner() : CandidateHit.Actor;
  if (!Actor) return;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Actor);
  if (NPC) NPC->ReceiveMeleeHit(TRUE, Melee->AttackType, FALSE);
  // Runs before the guard test, so a guarding NPC still receives the full hit description.
  PlayHitEffects(Actor);
  // A breakable takes the blow without pushing back.
  if (Actor->IsA(AGSOBreakable::StaticClass())) return;
  if (NPC && NPC->IsGuarding()) {
    // Must be set before recoil is entered: recoil reads it to show the blocked animation and to
    // refuse a follow-up.
    Melee->SetFlag(FGloamMeleeMoveRequest::MF_HitGuarded);
    AGloamPawn_Hero* Hero = GetHero();
    FVector View, ViewDirection;
    GetMeleeView(Hero, View, ViewDirection);
    if (AGloamFXEvent* Effect = AGloamFXEvent::SpawnFXEvent(Hero ? Hero->GetWorld() : nullptr, GetSettings()->GuardedHitEffect,
                                                            View + ViewDirection * MELEE_GuardedEffectDistance, FRotator(0, 0, 0),
                                                            NPC)) {
      Effect->Start();
    }
  }
  // Reached by a guarded blow, an unguarded one and a hit on plain scenery alike; a miss or a
  // breakable has returned by now.
  SetPendingTransition(Gloam3CFactory<FGloam3CMeleeRecoilState>(), FGloam3CMeleeRecoilState::StaticStateTypeId(), Melee);
}

void FGloam3CMeleeSwingState::PlayHitEffects(AActor* _Actor) {
  AGloamPawn_Hero* Hero = GetHero();
  IGloamHitReactionSystemInterface* Receiver = InterfaceCast<IGloamHitReactionSystemInterface>(_Actor);
  if (!Hero) return;
  const UGloam3CSettings_MeleeCombat* Settings = GetSettings();
  FVector View, ViewDirection;
  GetMeleeView(Hero, View, ViewDirection);
  if (!Receiver) {
    // What takes no hits still sounds struck, by its surface.
    const UPhysicalMaterial* Material = CandidateHit.PhysMaterial;
    FSurfaceEffectRow Entry;
    GetSurfaceTypeEntry(Material, Settings->SurfaceImpactTable, Entry);
    // The blow's sound event says it was a blackjack's.
    PlaySurfaceEntrySound(Hero, NAME_None, CandidateHit.Location, CandidateHit.Normal, Entry,
                          ConstructObject<UGloamSoundDataBlackJack>(Hero));
    return;
  }
  FGloamHitDescription Hit;
  Hit.mInstigator = Hero;
  Hit.Source = Hero;
  Hit.mHitFlags = GLOAM_MeleeHitKind;
  // The two upgrade values multiply the base damage: a base of 20 with values 1.5 and 1.2 gives
  // 36. The settings' Multiplier is not part of this product and is passed on separately.
  const FLOAT Damage =
      Settings->MeleeHit.Damage * Hero->GetUpgradeValue(HEROUPGRADES_First, &UGloamUpgrades::mMeleeDamageUpgrades) *
      Hero->GetUpgradeValue(HEROUPGRADES_Second, &UGloamUpgrades::mFocusMeleeUpgrades);
  Hit.HitTypeSource = UGloamHitReactionSettings::MakeDamage(Damage, Settings->MeleeHit.Multiplier, Settings->MeleeHit.TypeBits);
  Hit.HitComponent = CandidateHit.Component;
  Hit.PhysMaterial = CandidateHit.PhysMaterial;
  Hit.BoneName = CandidateHit.BoneName;
  Hit.HitLocation = CandidateHit.Location;
  // Points from the camera to the place struck, not along the blade's path.
  Hit.HitDirection = SafeDirection(CandidateHit.Location - View);
  Hit.ImpactEffects = Settings->SurfaceImpactTable;
  Receiver->OnHitReceived(Hit);
}

// ----------------------------------------------------------------------------------------------
// Recoil.

void FGloam3CMeleeRecoilState::OnEnter() {
  FGloam3CMeleeState::OnEnter();
  const FGloamMeleeMoveRequest* Melee = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  // Stops the attack animation at the point of contact; the next swing sets the rate back to 1.
  SetAnimFloat(Hero, TEXT("MeleeAttack_fRate"), 0.f);
  SetAnimBool(Hero, TEXT("MeleeAttack_bRecoil"), TRUE);
  SetAnimBool(Hero, TEXT("MeleeAttack_bBlocked"), Melee && Melee->HasFlag(FGloamMeleeMoveRequest::MF_HitGuarded));
  ComboBuffered = 0;
}

INT FGloam3CMeleeRecoilState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloamMeleeMoveRequest* Melee = GetRequest();
  if (IsInput(_Event, TEXT("MeleeAttackCombo"))) {
    // A blocked swing cannot be followed up.
    if (Melee && !Melee->HasFlag(FGloamMeleeMoveRequest::MF_HitGuarded) &&
        (Melee->AttackType == FGloamMeleeMoveRequest::ATTACK_SideA || Melee->AttackType == FGloamMeleeMoveRequest::ATTACK_SideB)) {
      // Only a side attack can be continued from recoil. After a combo attack the press is handled
      // but has no effect.
      ComboBuffered = 1;
    }
    return 1;
  }
  FName Notify;
  const UObject* NotifyObject = nullptr;
  if (GetMeleeNotify(_Event, Notify, NotifyObject) && Notify == FName(TEXT("MeleeAttackAnimEnd"))) {
    if (ComboBuffered) {
      // MF_FirstSwing is clear by now, so the new swing calls ChooseAttack with FALSE and turns
      // the side attack into a combo attack.
      SetPendingTransition(Gloam3CFactory<FGloam3CMeleeSwingState>(), FGloam3CMeleeSwingState::StaticStateTypeId(), Context);
    } else {
      EndState();
    }
    return 1;
  }
  return FGloam3CMeleeState::HandleEvent(_Event);
}

void FGloam3CMeleeRecoilState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  // Without a child, the freeze frame is opened when the settings give it any time, and the hit
  // colour otherwise. The early return puts off the base class's transitions to a later check. A
  // route without a factory falls through to them directly.
  if (!GetChild()) {
    const UGloam3CSettings_MeleeCombat* Settings = GetSettings();
    const FGloam3CRoute& Route =
        GetGloam3CMoveRoute(Settings->GetFreezeTotalTime() > 0.f ? ROUTE_MeleeFreezeFrame : ROUTE_MeleeHitColor);
    if (Route.Factory) {
      _Out = FGameStateTransition::OpenChild(Route.Factory, reinterpret_cast<QWORD>(Context));
      return;
    }
  }
  FGloam3CMeleeState::CheckTransition(_Out, _DeltaTime);
}

// ----------------------------------------------------------------------------------------------
// Charge.

void FGloam3CMeleeChargeState::OnEnter() {
  FGloam3CMeleeState::OnEnter();
  FGloamMeleeMoveRequest* Melee = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (Melee) {
    Melee->ChargeTime = 0.f;
    // Since this is not a side type, a swing that follows the charge begins with a random side.
    Melee->AttackType = FGloamMeleeMoveRequest::ATTACK_Charged;
  }
  SetAnimInt(Hero, TEXT("MeleeAttack_eType"), FGloamMeleeMoveRequest::ATTACK_Charged);
  SetAnimBool(Hero, TEXT("MeleeAttack_bChargeSuccess"), FALSE);
}

void FGloam3CMeleeChargeState::PostUpdate(FLOAT _DeltaTime) {
  if (FGloamMeleeMoveRequest* Melee = GetRequest()) Melee->ChargeTime += _DeltaTime;
}

INT FGloam3CMeleeChargeState::HandleEvent(const FGameStateEvent& _Event) {
  if (IsInput(_Event, TEXT("MeleeAttackCombo"))) {
    const FGloamMeleeMoveRequest* Melee = GetRequest();
    // Released too early: an ordinary swing.
    if (!Melee || GetSettings()->MinChargeTime > Melee->ChargeTime) {
      SetPendingTransition(Gloam3CFactory<FGloam3CMeleeSwingState>(), FGloam3CMeleeSwingState::StaticStateTypeId(), Context);
    } else {
      SetPendingTransition(Gloam3CFactory<FGloam3CMeleeChargeReleaseState>(),
                           FGloam3CMeleeChargeReleaseState::StaticStateTypeId(), Context);
    }
    return 1;
  }
  return FGloam3CMeleeState::HandleEvent(_Event);
}

void FGloam3CMeleeChargeReleaseState::OnEnter() {
  FGloam3CMeleeState::OnEnter();
  SetAnimBool(GetHero(), TEXT("MeleeAttack_bChargeSuccess"), TRUE);
  // Drops a window left open by an earlier state; only this attack's own HitFrameStart opens it
  // again.
  if (FGloamMeleeMoveRequest* Melee = GetRequest()) Melee->HitWindow = FGloamMeleeMoveRequest::HITWINDOW_Closed;
}

INT FGloam3CMeleeChargeReleaseState::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  const UObject* NotifyObject = nullptr;
  FGloamMeleeMoveRequest* Melee = GetRequest();
  // Only notifies are handled here. Combo and charge presses go to the base handler, so this state
  // queues no follow-up.
  if (Melee && GetMeleeNotify(_Event, Notify, NotifyObject)) {
    if (Notify == FName(TEXT("HitFrameStart"))) {
      Melee->HitWindow = FGloamMeleeMoveRequest::HITWINDOW_Open;
      return 1;
    }
    if (Notify == FName(TEXT("HitFrameEnd"))) {
      if (Melee->HitWindow == FGloamMeleeMoveRequest::HITWINDOW_Open) Melee->HitWindow = FGloamMeleeMoveRequest::HITWINDOW_Ended;
      return 1;
    }
    if (Notify == FName(TEXT("MeleeAttackAnimEnd"))) {
      EndState();
      return 1;
    }
  }
  return FGloam3CMeleeState::HandleEvent(_Event);
}

// ----------------------------------------------------------------------------------------------
// Lunge and face-target.

namespace {

FLOAT TurnTime(FLOAT _Degrees, FLOAT _Rate) {
  // A rate of zero or less turns at once.
  return _Rate > 0.f ? Abs(_Degrees) / _Rate : 0.f;
}

// Drops pitch and roll, so a height difference never tilts the hero.
FRotator YawOf(const FVector& _Direction) { return FRotator(0, _Direction.Rotation().Yaw, 0); }

}  // namespace

void FGloam3CMeleeLungeState::OnEnter() {
  FGloam3CMeleeState::OnEnter();
  FGloamMeleeMoveRequest* Melee = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (!Melee || !Hero) return;
  // Left over from an earlier hit, this flag would make CheckTransition end the lunge at once.
  Melee->ClearFlag(FGloamMeleeMoveRequest::MF_HitResolved);
  if (!Melee->Target) return;
  const UGloam3CSettings_MeleeCombat* Settings = GetSettings();
  const FVector Direction = GetMeleeFlatDirection(Melee->Target->Location - Hero->Location);
  // The goal lies short of the target on the hero's side. With the hero at X 0, the target at 300
  // and a stop distance of 80, it is 220. Direction is flat, so the goal takes the target's
  // height.
  const FVector Goal = Melee->Target->Location - Direction * Settings->LungeStopDistance;
  BlendedRotatorSet(Facing, Hero->Rotation, FRotator(0, 0, 0));
  const FRotator Yaw = YawOf(Direction);
  const INT YawDelta = NormalizeBlendRotator(FRotator(0, Yaw.Yaw - Hero->Rotation.Yaw, 0)).Yaw;
  // 65536 rotator units make a full turn, so a yaw difference of 16384 is 90 degrees, which takes
  // 0.25 seconds at a rate of 360.
  FacingTimeLeft = TurnTime(YawDelta * (360.f / 65536.f), Settings->LungeTurnRate);
  BlendedRotatorStart(Facing, Yaw, FacingTimeLeft, FRotator(0, 0, 0), FALSE);
  // The blend is given the hero's present velocity along with the location, so that it starts from
  // the movement already under way.
  BlendedVectorSet(Location, Hero->Location, Hero->Velocity);
  const UBOOL bSide = Melee->AttackType == FGloamMeleeMoveRequest::ATTACK_SideA ||
                      Melee->AttackType == FGloamMeleeMoveRequest::ATTACK_SideB;
  LocationTimeLeft = bSide ? Settings->LungeTimeSide : Settings->LungeTimeOther;
  BlendedVectorStart(Location, Goal, LocationTimeLeft, FVector(0.f, 0.f, 0.f), FALSE);
}

// Aims both blends anew on each pass, because the target may move, and hands the results to the
// controller as desired rotation and velocity instead of moving the pawn itself.
void FGloam3CMeleeLungeState::PostUpdate(FLOAT _DeltaTime) {
  FGloamMeleeMoveRequest* Melee = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (!Melee || !Hero || !Melee->Target || !Melee->Controller) return;
  const UGloam3CSettings_MeleeCombat* Settings = GetSettings();
  const FVector Direction = GetMeleeFlatDirection(Melee->Target->Location - Hero->Location);
  FacingTimeLeft = FacingTimeLeft > _DeltaTime ? FacingTimeLeft - _DeltaTime : 0.f;
  // The step is added back because the update right after consumes it. With 0.30 seconds left and
  // a step of 0.10, the blend is started at 0.30 and advanced to 0.20. With 0.05 left it is
  // started at 0.10 and finishes within this step.
  BlendedRotatorStart(Facing, YawOf(Direction), FacingTimeLeft + _DeltaTime, FRotator(0, 0, 0), FALSE);
  BlendedRotatorUpdate(Facing, _DeltaTime);
  Melee->Controller->DesiredRotation = Facing.Value;
  LocationTimeLeft = LocationTimeLeft > _DeltaTime ? LocationTimeLeft - _DeltaTime : 0.f;
  BlendedVectorStart(Location, Melee->Target->Location - Direction * Settings->LungeStopDistance,
                     LocationTimeLeft + _DeltaTime, FVector(0.f, 0.f, 0.f), FALSE);
  BlendedVectorUpdate(Location, _DeltaTime);
  // No time step, no speed: a division by it would give no number at all.
  FVector Velocity(0.f, 0.f, 0.f);
  // The speed needed to reach the blended location in one step: 10 units in 0.05 seconds is 200
  // units per second. It is measured from the hero's real location, so ground lost to an obstacle
  // raises it, and the cap below limits that.
  if (_DeltaTime > 0.f) Velocity = (Location.Value - Hero->Location) * (1.f / _DeltaTime);
  const FLOAT Speed = Velocity.Size();
  // Only a value that is not a number differs from itself.
  if (!(Speed == Speed)) {
    Velocity = FVector(0.f, 0.f, 0.f);
  } else if (Speed > GLOAM_MeleeLungeMaxSpeed) {
    Velocity = Velocity * (GLOAM_MeleeLungeMaxSpeed / Speed);
  }
  Melee->Controller->DesiredVelocity = Velocity;
}

void FGloam3CMeleeLungeState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  const FGloamMeleeMoveRequest* Melee = GetRequest();
  // A resolved hit, even a miss, ends the lunge ahead of anything else. LocationTimeLeft is not
  // tested here, so reaching the goal does not end it.
  if (Melee && Melee->HasFlag(FGloamMeleeMoveRequest::MF_HitResolved)) {
    _Out = DoneTransition();
    return;
  }
  if (!GetChild()) {
    _Out = OpenChildOn<FGloam3CMeleeFaceTargetState>(Context);
    return;
  }
  FGloam3CMeleeState::CheckTransition(_Out, _DeltaTime);
}

namespace {

// The world position of the target's chosen bone; FALSE without one.
UBOOL GetTargetBoneLocation(const FGloamMeleeMoveRequest* _Melee, FVector& _Out) {
  const USkeletalMeshComponent* Mesh = _Melee && _Melee->Target ? _Melee->Target->Mesh : nullptr;
  // The bone is the one SelectMeleeTarget found visible; it is not checked again for cover here.
  if (!Mesh || _Melee->TargetBone == INDEX_NONE) return FALSE;
  _Out = Mesh->GetBoneMatrix(_Melee->TargetBone).GetOrigin();
  return TRUE;
}

}  // namespace

void FGloam3CMeleeFaceTargetState::OnEnter() {
  FGloam3CMeleeState::OnEnter();
  const FGloamMeleeMoveRequest* Melee = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr;
  FVector Bone;
  if (!Aim || !GetTargetBoneLocation(Melee, Bone)) return;
  FVector View, ViewDirection;
  GetMeleeView(Hero, View, ViewDirection);
  FLOAT Cosine = ViewDirection | SafeDirection(Bone - View);
  // Rounding can push the dot product of two unit vectors slightly past 1, and acos would then
  // return no number.
  Cosine = Cosine < -1.f ? -1.f : (Cosine > 1.f ? 1.f : Cosine);
  const FLOAT Angle = (FLOAT)std::acos(Cosine) * 57.295776f;
  // The turn's duration follows from its angle: 45 degrees at a rate of 180 takes 0.25 seconds.
  Aim->PushRotationOverride(2, TurnTime(Angle, GetSettings()->FaceTargetTurnRate));
  Aim->SetLookTarget(Bone, 0.f);
  bOverridePushed = TRUE;
}

void FGloam3CMeleeFaceTargetState::PostUpdate(FLOAT /*_DeltaTime*/) {
  AGloamPawn_Hero* Hero = GetHero();
  UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr;
  FVector Bone;
  // The look target is a fixed point in the world, so it is renewed as the bone moves. Without a
  // pushed override the camera is left alone.
  if (bOverridePushed && Aim && GetTargetBoneLocation(GetRequest(), Bone)) Aim->SetLookTarget(Bone, 0.f);
}

void FGloam3CMeleeFaceTargetState::OnExit() {
  AGloamPawn_Hero* Hero = GetHero();
  UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr;
  // Only the override this state pushed is popped.
  if (bOverridePushed && Aim) Aim->PopRotationOverride(0.f, FALSE);
  // Cleared so that the state does not pop again for an override it no longer holds.
  bOverridePushed = FALSE;
}
