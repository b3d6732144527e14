/*
 * Drives a boss through an arrow shot in three states: Choose picks an attack record, Shoot runs
 * it as a sub-behaviour while the body turns to mTarget, and Finish reports completion. The
 * projectile is not spawned by the states but in OnProjectileActivated, which the pawn's attack
 * listener calls while the attack plays. Start therefore registers that listener, and both
 * Complete and Finish remove it. mPendingAttack carries the choice from Choose into Shoot and
 * serves the callback until the pawn has a current attack of its own.
 */
#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"

#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorRVKFight.h"

#include "GloamAIController.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorRVKFireExplosiveArrow) {
  CONFIG(AI);
  PROPERTY(mAttack, CPF_Transient);
  PROPERTY(mProjectileListener, CPF_Transient);
  // May be left null: the lead speed and the spawn then both fall back to the plain
  // AGloamProjectile class.
  PROPERTY(mProjectileTemplate, CPF_Edit);
  PROPERTY(mTarget, CPF_Transient);
  PROPERTY(mPendingAttack, CPF_Transient);
  // RegisterProjectileListener binds this function by its name, so the two must be renamed
  // together.
  NATIVE(OnProjectileActivated);
}

namespace {
FName BoneNeckName() {
  // Built on the first call rather than during static initialisation, when the engine's name table
  // may not be up yet.
  static const FName Name(TEXT("Bone-Neck"));
  return Name;
}
}  // namespace

UClass* UGloamAIBehaviorRVKFireExplosiveArrow::GetAttackClass() const { return UGloamAIBehaviorGenericAttack::StaticClass(); }

// Does nothing for a pawn that is not an AGloamPawn_RVK, so the behaviour can run on another NPC
// without the flag.
void UGloamAIBehaviorRVKFireExplosiveArrow::SetFightActive(UBOOL _bOn) {
  if (auto* Boss = Cast<AGloamPawn_RVK>(GetPawn())) Boss->mbFightActive = _bOn ? 1 : 0;
}

UBOOL UGloamAIBehaviorRVKFireExplosiveArrow::Update(FLOAT _DeltaTime) {
  // Tested before the base update, so a behaviour that was marked ended is sent to Finish before
  // the machine steps.
  if (IsEnded()) ChangeState(ARROW_Finish, TRUE);
  return UGloamAIBehaviorFSM::Update(_DeltaTime);
}

void UGloamAIBehaviorRVKFireExplosiveArrow::Start() {
  ChangeStateUnlessIn(ARROW_Choose);
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->ResetAttackRecords();
  RegisterProjectileListener();
  SetFightActive(TRUE);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorRVKFireExplosiveArrow::Complete(INT _Result) {
  if (!IsEnded()) {
    SetFightActive(FALSE);
    // Asked to complete before the test below, since that call may already end the attack and
    // leave no running sub-behaviour.
    if (mAttack && !mAttack->IsEnded()) mAttack->Complete(0);
    UnregisterProjectileListener();
    // An attack still winding down keeps the behaviour alive until the manager has ended it.
    if (HasRunningSubBehavior()) MarkEnded();
    else UGloamAIBehaviorFSM::Complete(_Result);
  }
  ChangeState(ARROW_Finish, TRUE);
}

void UGloamAIBehaviorRVKFireExplosiveArrow::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  // This null is the signal UpdateShoot waits for before it leaves the Shoot state.
  if (_Behavior && _Behavior == mAttack) mAttack = nullptr;
}

// Returns TRUE for the three states of this machine even when a call kind has no work there; other
// states fall through to the base.
UBOOL UGloamAIBehaviorRVKFireExplosiveArrow::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  switch (_State) {
    case ARROW_Choose:
      if (_Kind == GloamFSMCall_Enter) EnterChoose();
      return TRUE;
    case ARROW_Shoot:
      if (_Kind == GloamFSMCall_Enter) EnterShoot();
      else if (_Kind == GloamFSMCall_Update) UpdateShoot();
      else if (_Kind == GloamFSMCall_Exit) ExitShoot();
      return TRUE;
    case ARROW_Finish:
      if (_Kind == GloamFSMCall_Enter) EnterFinish();
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

// == States ============================================================================================

void UGloamAIBehaviorRVKFireExplosiveArrow::EnterChoose() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!mTarget || !Pawn) {
    ChangeState(ARROW_Finish, TRUE);
    return;
  }
  // The search starts from the neck bone, the same point the shot is later led from.
  mPendingAttack = Pawn->FindAttackRecord(GetLaunchPoint(), ArrowAttackFilter);
  // A failed search stores null here as well, so an earlier selection on the pawn does not outlive
  // it.
  Pawn->mSelectedAttack = mPendingAttack;
  ChangeState(mPendingAttack ? ARROW_Shoot : ARROW_Finish, TRUE);
}

void UGloamAIBehaviorRVKFireExplosiveArrow::EnterShoot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!mTarget || !Pawn) {
    ChangeState(ARROW_Finish, TRUE);
    return;
  }
  // Released before the attack is checked, so the handle is given up even when the state leaves
  // for Finish.
  ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
  if (!mPendingAttack) {
    ChangeState(ARROW_Finish, TRUE);
    return;
  }
  TurnToTarget();
  UClass* AttackClass = GetAttackClass();
  UGloamAIBehavior* Attack = AttackClass ? MakePooledBehavior(AttackClass) : nullptr;
  // With mAttack null, the next UpdateShoot moves on to Finish.
  if (!Attack) return;
  // The attack strikes at the arrow's target and leaves the turn to this behaviour.
  if (auto* Generic = Cast<UGloamAIBehaviorGenericAttack>(Attack)) {
    Generic->mAttackFlags &= ~UGloamAIBehaviorGenericAttack::ATTACKFLAG_FocusHandling;
    Generic->mExplicitTarget = mTarget;
  }
  // Set before the start, so that an end reported during StartSubBehavior is recognised in
  // OnBehaviorEnded. A refused start takes it back.
  mAttack = Attack;
  if (!StartSubBehavior(Attack)) mAttack = nullptr;
}

void UGloamAIBehaviorRVKFireExplosiveArrow::UpdateShoot() {
  if (mAttack) {
    // Repeated on each update while the attack runs, which restores the focus if something else
    // has taken it.
    TurnToTarget();
    return;
  }
  ChangeState(ARROW_Finish, TRUE);
}

void UGloamAIBehaviorRVKFireExplosiveArrow::ExitShoot() {
  // Cleared even without a pawn. From here on a projectile callback can use nothing but the pawn's
  // current attack.
  mPendingAttack = nullptr;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  Pawn->mAttackReadiness = 0.f;
  Pawn->mEngagementTimer = 0.f;
  // A selection that is not ranged stays, because it does not belong to this shot.
  if (Pawn->mSelectedAttack && Pawn->mSelectedAttack->IsRangedType()) Pawn->mSelectedAttack = nullptr;
  if (Pawn->mCurrentAttack && Pawn->mCurrentAttack->IsRangedType()) Pawn->mCurrentAttack = nullptr;
  // The turn belongs to the shot.
  Pawn->ClearFocus(NPCFOCUS_Body, GetFName());
}

void UGloamAIBehaviorRVKFireExplosiveArrow::EnterFinish() {
  OnCompleted(0);
  // Finish is also reached without Complete, for example when no attack was found, so the flag and
  // the listener are undone here too.
  SetFightActive(FALSE);
  UnregisterProjectileListener();
}

// == The shot ==========================================================================================

FVector UGloamAIBehaviorRVKFireExplosiveArrow::GetLaunchPoint() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FVector();
  // Used for choosing the attack and leading the target; the projectile itself starts from the
  // muzzle worked out in OnProjectileActivated.
  return Pawn->Mesh ? Pawn->Mesh->GetBoneLocation(BoneNeckName()) : Pawn->Location;
}

FVector UGloamAIBehaviorRVKFireExplosiveArrow::GetLedAimPoint(const FVector& _From) const {
  if (!mTarget) return _From;
  // Read from the template that is also spawned, so the lead is computed for the speed of that
  // projectile.
  const FLOAT Speed = mProjectileTemplate ? mProjectileTemplate->GetSpeed()
                                          : AGloamProjectile::StaticClass()->GetDefaultObject<AGloamProjectile>()->GetSpeed();
  return UGloamAIBehaviorRVKFight::LeadAimPoint(GetPawn(), mTarget, _From, mTarget->Location, Speed);
}

void UGloamAIBehaviorRVKFireExplosiveArrow::OnProjectileActivated(AGloamPawn_NPC* /*_NPC*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  // The attack being carried out, else (before the strike took it on) the one chosen.
  UGloamNPCAttackInstance* Attack = Pawn && Pawn->mCurrentAttack ? Pawn->mCurrentAttack : mPendingAttack;
  if (!World || !mTarget || !Attack) return;
  const FVector From = GetLaunchPoint();
  const FVector To = GetLedAimPoint(From);
  const auto* Ranged = Cast<UGloamNPCRangedAttack>(Attack->mAttack);
  if (!Ranged) return;
  // The launch offset is taken in a frame below the boss, turned to where the shot goes.
  const FVector Flat(To.X - From.X, To.Y - From.Y, 0.f);
  // A target straight above or below gives no horizontal direction, so the pawn's own yaw is used.
  // Pitch and roll stay zero to keep the frame level.
  const FRotator FrameRotation(0, Flat.SizeSquared() > 0.f ? Flat.Rotation().Yaw : Pawn->Rotation.Yaw, 0);
  const FVector Origin = Pawn->Location - FVector(0.f, 0.f, LaunchFrameDrop);
  // At a yaw of 90 degrees, an offset of (100, 0, 50) becomes (0, 100, 50) from the lowered
  // origin.
  const FVector Muzzle = FRotationTranslationMatrix(FrameRotation, Origin).TransformFVector(Ranged->mMuzzleOffset);
  // Aimed from the muzzle and not from the neck, so the line of flight still passes through the
  // led point despite the offset.
  const FRotator Aim = (To - Muzzle).Rotation();
  UClass* Class = mProjectileTemplate ? mProjectileTemplate->GetClass() : AGloamProjectile::StaticClass();
  auto* Projectile =
      Cast<AGloamProjectile>(World->SpawnActor(Class, NAME_None, Muzzle, Aim, mProjectileTemplate, TRUE, FALSE, Pawn, Pawn));
  if (!Projectile) return;
  Projectile->LaunchWithRotation(Aim);
  if (auto* Boss = Cast<AGloamPawn_RVK>(Pawn)) {
    // Reached after a successful launch alone; the earlier returns leave the arrow counter as it
    // was.
    Boss->NotifyShotFired();
    Boss->mExplosiveArrowCounter = Boss->mExplosiveArrowCounterReset;
  }
}

void UGloamAIBehaviorRVKFireExplosiveArrow::TurnToTarget() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mTarget && Pawn->GetFocusTarget(NPCFOCUS_Body) != mTarget) {
    // The focus is keyed by this behaviour's name, and ExitShoot must clear it with the same key.
    Pawn->SetFocusOnActor(mTarget, NPCFOCUS_Body, GetFName());
  }
}

void UGloamAIBehaviorRVKFireExplosiveArrow::RegisterProjectileListener() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || mProjectileListener) return;
  mProjectileListener = ConstructObject<UGloamPawn_NPCAttackListener>(UObject::GetTransientPackage());
  mProjectileListener->__OnProjectileActivated__Delegate.Bind(this, FName(TEXT("OnProjectileActivated")));
  Pawn->AddAttackListener(mProjectileListener);
}

void UGloamAIBehaviorRVKFireExplosiveArrow::UnregisterProjectileListener() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    if (mProjectileListener) Pawn->RemoveAttackListener(mProjectileListener);
  }
}
