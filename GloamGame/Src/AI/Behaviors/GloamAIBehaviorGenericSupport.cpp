/*
 * Runs an NPC that backs up a fight from a position around the hero, and the slave behavior that
 * carries out a comrade's order. Each frame RunFrameChecks looks at blows, alerts, orders, shots,
 * calls for help and strikes in a fixed priority and may switch the state; the state then starts a
 * child and waits for its slot to empty. NPCs cooperate through fields on the pawns: the caller
 * moves its reposition step forward, and the helper's slave waits for it before moving. Timers,
 * flags and chosen attacks also live on the pawn, so the exit branches must reset them or the same
 * state would be entered again.
 */
#include "Behaviors/GloamAIBehaviorGenericSupport.h"

#include "Behaviors/GloamAIBehaviorCombatMove.h"
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorHide.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawnActionRequest.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnMatrix.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericSupport) {
  CONFIG(Engine);
  PROPERTY(mStrike, CPF_Transient);
  PROPERTY(mReposition, CPF_Transient);
  PROPERTY(mAnimation, CPF_Transient);
  PROPERTY(mBlock, CPF_Transient);
  PROPERTY(mCommandSlave, CPF_Transient);
  PROPERTY(mHide, CPF_Transient);
  PROPERTY(mSupportMode, CPF_Transient);
  PROPERTY(mAimPhase, CPF_Transient);
  PROPERTY(mAimDuration, CPF_Edit);
  PROPERTY(mAimTimer, CPF_Transient);
  PROPERTY(mProjectileTemplate, CPF_Edit);
  // Start binds the attack listener's delegate to this function through its name, so the name here
  // and the FName there have to stay the same.
  NATIVE(OnProjectileActivated);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericCommandSlave) {
  CONFIG(Engine);
  PROPERTY(mMove, CPF_Transient);
  PROPERTY(mSecondChild, CPF_Transient);
}

namespace {

// Bits of the NPC's fight flags the support reads.
constexpr DWORD FightFlagAlertDone = 1u << 1;
constexpr DWORD FightFlagShotHeld = 1u << 8;
constexpr DWORD FightFlagStrikeHeld = 1u << 9;
constexpr DWORD FightFlagStriking = 1u << 11;
constexpr DWORD FightFlagAlertFirstTime = 1u << 12;
constexpr DWORD FightFlagStrikeNow = 1u << 14;
// The fight stages that send a support NPC to its activities.
constexpr BYTE StageCallForHelp = 1;
constexpr BYTE StageTaunt = 2;
constexpr BYTE StageAimAndAlert = 4;
constexpr BYTE StageHide = 6;
// Its own call for help: a comrade in the line of fire or a support request, asked; the helper is
// there, it calls out, ready, taken over.
constexpr BYTE HelpKindLineOfFire = 1;
constexpr BYTE HelpKindSupport = 2;
constexpr BYTE HelpStepAsked = 1;
constexpr BYTE HelpStepHelperAssigned = 2;
constexpr BYTE HelpStepCallingOut = 3;
// The helper's slave reads and writes the same pawn field under its own REPOSITIONSTEP names. Its
// values for ready and taken over must agree with these, or caller and helper wait for each other.
constexpr BYTE HelpStepReady = 4;
constexpr BYTE HelpStepTakenOver = 5;
// The attack choice's filters: the special attack when told to strike, else the ordinary blows.
constexpr DWORD StrikeNowFilter = 0x101;
constexpr DWORD StrikeFilter = 0xB9;
// The bark kind 11 values of its call-outs, and the kind 12 alert.
constexpr BYTE BarkCallOutLineOfFire = 16;
constexpr BYTE BarkCallOutSupport = 15;
constexpr BYTE BarkTaunt = 14;
constexpr INT FeedbackAlert = 12;
// The attack types that a support NPC's strikes and shots leave behind.
constexpr BYTE AttackTypeRanged = 3;
constexpr BYTE SupportBossDefinitionType = 8;
// Short of this the hero still counts as just seen in an out-of-reach room.
constexpr FLOAT SupportOutOfReachSeenTime = 1.2f;

BYTE AttackTypeOf(const UGloamNPCAttackInstance* _Attack) { return _Attack ? _Attack->GetAttackType() : 0; }

// The walk keeps its enemy in view and ends facing him.
void AimWalkAt(UGloamAIBehaviorGoto& _Goto, const FVector& _Position, const FVector& _Target, FLOAT _Radius) {
  _Goto.SetTargetPoint(_Target, _Radius);
  const FVector Facing(_Target.X - _Position.X, _Target.Y - _Position.Y, 0.f);
  if (!Facing.IsNearlyZero()) _Goto.SetFinalDirection(Facing.SafeNormal(1e-8f));
}

UGloamASGPManager* HeroPositioning() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->HeroPositionManager : nullptr;
}

}  // namespace

// == Support =========================================================================================

void UGloamAIBehaviorGenericSupport::Start() {
  ChangeState(SUPPORTSTATE_Start, TRUE);
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    Pawn->AddActionRequestListenerPair(this, this);
    // The listener is made once and kept until RemoveAttackListener drops it, so a second Start
    // does not register another and release each projectile twice.
    if (!mAttackListener) {
      mAttackListener = ConstructObject<UGloamPawn_NPCAttackListener>(UObject::GetTransientPackage());
      mAttackListener->__OnProjectileActivated__Delegate.Bind(this, FName(TEXT("OnProjectileActivated")));
      Pawn->AddAttackListener(mAttackListener);
    }
  }
  UGloamAIBehaviorGenericRole::Start();
}

void UGloamAIBehaviorGenericSupport::Complete(INT _Result) {
  if (!IsEnded()) {
    if (AGloamPawn_NPC* Pawn = GetPawn()) {
      Pawn->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
      // The shared pawn fields are cleared before the children are completed, so no comrade goes
      // on answering a call, and no order stays behind, from a behavior that is ending.
      ClearCallForHelp(Pawn);
      Pawn->mCommandOrder = 0;
      Pawn->mCommander = nullptr;
    }
    TArray<UGloamAIBehavior**> Slots;
    GetChildSlots(Slots);
    CompleteWithSubBehaviors(_Result, Slots.GetData(), Slots.Num(), nullptr);
    RemoveAttackListener();
  }
  ChangeState(SUPPORTSTATE_Finish, TRUE);
}

void UGloamAIBehaviorGenericSupport::End() {
  StopAim();
  mAnimation = nullptr;
  UGloamAIBehaviorGenericRole::End();
}

void UGloamAIBehaviorGenericSupport::Abort() {
  UGloamAIBehaviorGenericRole::Abort();
  mAimRequest = nullptr;
  mAnimation = nullptr;
}

void UGloamAIBehaviorGenericSupport::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) {
  // Moves the aim on from outside its own update: the next UpdateAimAndAlert finds the Done phase
  // and finishes. Other bark kinds leave the phase alone.
  if (_Request && _Request->GetFeedBackType() == FeedbackAlert) mAimPhase = AIMSTAGE_Done;
  UGloamAIBehaviorGenericRole::OnBarkRequestCompleted(_Request);
}

void UGloamAIBehaviorGenericSupport::OnRequestedActionEnded(UObject* _Request) {
  // Matching against mAimRequest ignores late news of an earlier request, which could otherwise
  // wipe the one now running.
  if (_Request && _Request == mAimRequest) ForgetAimRequest();
}

void UGloamAIBehaviorGenericSupport::OnRequestedActionCancelled(UObject* _Request) {
  if (_Request && _Request == mAimRequest) ForgetAimRequest();
}

void UGloamAIBehaviorGenericSupport::OnRequestedActionWillNotPlay(UObject* _Request) {
  if (!_Request || _Request != mAimRequest) return;
  // The alert it carried will not be heard either.
  if (mBarkRequest && mBarkRequest == mAimRequest->mBarkRequest) {
    UGloamBarkRequestBase* Bark = mBarkRequest;
    // The field is emptied before Cancel, so a callback made from inside it finds no bark here to
    // cancel a second time.
    mBarkRequest = nullptr;
    Bark->Cancel(TRUE);
  }
  ForgetAimRequest();
}

FVector LeadProjectileAimPoint(const FVector& _From, const FVector& _AimPoint, const FVector& _TargetVelocity,
                               FLOAT _ProjectileSpeed, const AWorldInfo* _Info) {
  // A projectile without speed would never arrive: it flies straight at the point.
  if (!(_ProjectileSpeed > 0.f)) return _AimPoint;
  const FLOAT Speed = _TargetVelocity.Size();
  if (Speed < UGloamAIBehaviorGenericSupport::ShotLeadMinSpeed) return _AimPoint;
  const FLOAT FrameTime = _Info ? _Info->DeltaSeconds : UGloamAIBehaviorGenericRangedFight::NoWorldFrameTime;
  const FLOAT Flight = (_AimPoint - _From).Size() / (_ProjectileSpeed * 2.f * 100.f);
  return _AimPoint + (_TargetVelocity / Speed) * Flight * FrameTime;
}

void UGloamAIBehaviorGenericSupport::OnProjectileActivated(AGloamPawn_NPC* /*_NPC*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  // Nothing flies without a shot under way, or without the projectile to spawn it from.
  if (!Target || !Pawn->GetWorld() || !Pawn->mCurrentAttack || !mProjectileTemplate) return;
  const auto* Ranged = Cast<UGloamNPCRangedAttack>(Pawn->mCurrentAttack->mAttack);
  if (!Ranged) return;
  // The muzzle offset is taken below the NPC; the spread shot turns either way from its floor.
  AGloamPawn_NPC::FProjectileRelease Release;
  Release.mArchetype = mProjectileTemplate;
  Release.mAttack = Ranged;
  Release.mHandBone = Pawn->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Ranged ? TEXT("Bone-L-Hand") : TEXT("Bone-R-Hand");
  Release.mSpreadAngle = Ranged->mSpreadAngle;
  Release.mMuzzleFrame = AGloamPawn_NPC::FProjectileRelease::MUZZLE_BelowOrigin;
  Release.mMissRule = AGloamPawn_NPC::FProjectileRelease::MISS_Signed;
  Release.mbLaunchIn16Bit = FALSE;
  Pawn->ReleaseProjectile(Target, Release);
}

void UGloamAIBehaviorGenericSupport::RemoveAttackListener() {
  if (!mAttackListener) return;
  // Called from both Complete and the Finish state; the emptied pointer makes the second call do
  // nothing.
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->RemoveAttackListener(mAttackListener);
  mAttackListener = nullptr;
}

void UGloamAIBehaviorGenericSupport::ClearCallForHelp(AGloamPawn_NPC* _Pawn) {
  // The reposition step keeps its old value. A kind of 0 is what marks that no request is open, so
  // the kind has to be read before the step.
  _Pawn->mRepositionFlags &= ~AGloamPawn_NPC::REPOSITION_SlaveAssigned;
  _Pawn->mRepositionKind = 0;
  _Pawn->mRepositionTarget = nullptr;
}

// -- Position and timers ------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorGenericSupport::IsAtSupportPosition() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return TRUE;
  FVector Position;
  // Without a resolvable position this must be TRUE before facing is looked at. Otherwise an NPC
  // turned away would leave Hold for Reposition, which finds no destination and returns it to
  // Hold, over and over.
  if (!Pawn->ResolveTargetLocation(HeroPositioning(), Position)) return TRUE;
  return IsAtFightPosition() && IsFacingTarget();
}

// Ends a walk under way, with a radius given by the caller, while Hold judges by
// FightPositionRadius. The two have to be tuned together, since Hold sends the NPC walking again
// when its own test fails. Facing counts here too, so a walk that has arrived but not turned goes
// on.
UBOOL UGloamAIBehaviorGenericSupport::IsCloseToSupportPosition(FLOAT _Radius) const {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return TRUE;
  FVector Position;
  if (!Pawn->ResolveTargetLocation(HeroPositioning(), Position)) return TRUE;
  const FVector Offset = Position - Pawn->Location;
  const FLOAT Height = Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionHeight : 0.f;
  return Offset.SizeSquared2D() <= _Radius * _Radius && Abs(Offset.Z) <= FightPositionHeightFactor * Height &&
         IsFacingTarget();
}

void UGloamAIBehaviorGenericSupport::UpdateSupportTimers(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const FGloamNPCCombatProfile* Settings = Pawn ? Pawn->GetCombatSettings() : nullptr;
  // Other ranks gain nothing here. A threshold or limit of 0 or less switches its own timer off
  // without touching the other two.
  if (!Settings || Pawn->mCombatRank != AGloamPawn_NPC::COMBATRANK_Secondary) return;
  // A fresh rate for every timer and frame.
  if (Settings->mSupportThreshold1 > 0.f)
    Pawn->mSupportTimer1 += _DeltaTime * appFRandRange(Settings->mSupportTimer1RateMin, Settings->mSupportTimer1RateMax);
  if (Settings->mSupportThreshold2 > 0.f)
    Pawn->mSupportTimer2 += _DeltaTime * appFRandRange(Settings->mSupportTimer2RateMin, Settings->mSupportTimer2RateMax);
  if (Settings->mEngagementLimit > 0.f)
    Pawn->mEngagementTimer += _DeltaTime * appFRandRange(Settings->mEngagementRateMin, Settings->mEngagementRateMax);
}

UBOOL UGloamAIBehaviorGenericSupport::CheckStageFour() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  // The state is asked for every frame until FinishAimAndAlert sets the done bit; without that bit
  // Hold would be left for the same alert again while the stage stays at four.
  if (!(Pawn->mFightFlags & FightFlagAlertDone) && Pawn->mFightStage == StageAimAndAlert) {
    ChangeState(SUPPORTSTATE_AimAndAlert, TRUE);
    return TRUE;
  }
  // Each frame that gets here without an alert to call wipes the first-time bit, so
  // RequestAlertBark finds it set only if it was raised after the last such frame.
  Pawn->mFightFlags &= ~FightFlagAlertFirstTime;
  return FALSE;
}

// -- The frame ----------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorGenericSupport::Update(FLOAT _DeltaTime) {
  // The checks come before the role's own update, so that update works with the state they asked
  // for. The timers advance afterwards, which means a check sees the values of the frame before.
  if (GetState() != SUPPORTSTATE_Finish && !IsEnded()) RunFrameChecks();
  UpdateSupportTimers(_DeltaTime);
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericSupport::RunFrameChecks() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // State is read once. Every check that switches the state also ends the function, so the later
  // checks never work with a stale value.
  const INT State = GetState();
  // Blocking can interrupt hiding, but nothing below this line can: a hidden NPC ignores alerts,
  // orders, shots and strikes until its hide child ends.
  if (CheckBlock(Pawn, State) || State == SUPPORTSTATE_Hide) return;
  if (CheckStageFour()) return;
  // Orders are taken as one unbroken range, with 0 as no order. A new order has to lie within it
  // to be noticed here, and needs a branch in the slave's Choose state as well.
  if (Pawn->mCommandOrder >= UGloamAIBehaviorGenericCommandSlave::COMMAND_StepAside &&
      Pawn->mCommandOrder <= UGloamAIBehaviorGenericCommandSlave::COMMAND_Hold) {
    ChangeState(SUPPORTSTATE_Command, TRUE);
    return;
  }
  if (CheckShot(Pawn, State)) return;
  // Holding, its position comes first (the hold state asks for the call itself once there).
  if (Pawn->mFightStage == StageCallForHelp && State != SUPPORTSTATE_Hold) {
    ChangeState(SUPPORTSTATE_CallForHelp, TRUE);
    return;
  }
  CheckStrike(Pawn);
}

UBOOL UGloamAIBehaviorGenericSupport::CheckBlock(AGloamPawn_NPC* _Pawn, INT _State) {
  // A strike under way, or one it is told to make, goes first.
  if (_State == SUPPORTSTATE_Strike || (_Pawn->mFightFlags & FightFlagStrikeNow)) return FALSE;
  AGloamPawn_NPC::FGloamIncomingAttack& Incoming = _Pawn->mIncomingAttack;
  // Once in Block the state is confirmed each frame whatever the request bit says, which keeps the
  // lower checks away until the block child has ended.
  if (_State == SUPPORTSTATE_Block || (Incoming.mRequestFlags & AGloamPawn_NPC::FGloamIncomingAttack::REQUEST_Block)) {
    ChangeState(SUPPORTSTATE_Block, TRUE);
    return TRUE;
  }
  // A blow nobody asked it to block is let through.
  if (Incoming.mFlags & AGloamPawn_NPC::FGloamIncomingAttack::INCOMING_Pending) Incoming.Clear();
  return FALSE;
}

// TRUE means the frame belongs to the shot, whether it begins now or is already under way. FALSE
// lets the call for help and the strike have their turn.
UBOOL UGloamAIBehaviorGenericSupport::CheckShot(AGloamPawn_NPC* _Pawn, INT _State) {
  if (_State == SUPPORTSTATE_CallForHelp || _State == SUPPORTSTATE_Strike) return FALSE;
  const FGloamNPCCombatProfile* Settings = _Pawn->GetCombatSettings();
  AActor* Target = _Pawn->GetCombatTarget();
  if (!Settings || !Target) return FALSE;
  // The engagement timer arms the shot: above the limit it may shoot; with the timer rule only
  // once the timer was set just past it.
  const FLOAT Armed = Settings->mEngagementLimit + 1.f;
  // The timer rule compares for equality, so whoever arms the timer must compute the limit plus 1
  // in just this way. With a limit of 5, a timer of 6 may fire, while 5.4 or 6.2 is held.
  // UpdateSupportTimers may move the value after the checks, so an armed timer can be missed by
  // the next frame.
  const UBOOL bHeld = ((mSupportMode & SUPPORTOPTION_ShotTimerRule) && _Pawn->mEngagementTimer != Armed) ||
                      (_Pawn->mFightFlags & FightFlagShotHeld);
  if (!bHeld) ArmShotTimer(_Pawn, *Settings, _State == SUPPORTSTATE_Shoot);
  // The hero only just seen in a room out of reach: hold fire.
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Target);
  UGloamAIManager* Manager = GetRunningAIManager();
  // Arming has just set mSeenTime to 0, so in such a room a freshly armed shot waits here until
  // the time is back at 1.2. The timer stays above the limit meanwhile.
  if (Hero && Hero->mSeenTime < SupportOutOfReachSeenTime && Manager && Manager->CheckHeroRoomState() &&
      Manager->ClassifyHeroRoom() == 1)
    return FALSE;
  if (bHeld || !(_Pawn->mEngagementTimer > Settings->mEngagementLimit)) return FALSE;
  // A running shot is kept without choosing an attack again, which would also roll the miss chance
  // a second time.
  if (_State == SUPPORTSTATE_Shoot) return TRUE;
  UGloamNPCAttackInstance* Attack = _Pawn->SelectAttack(Target->Location, AGloamPawn_NPC::ATTACKFILTER_RangedOnly);
  // Without a new choice the state is still entered if an attack is current and the NPC is of the
  // ranged class. When no attack is current, a null choice always returns here, so the selection
  // below is never null.
  if (!Attack && (!_Pawn->mCurrentAttack || _Pawn->mCombatClass != AGloamPawn_NPC::COMBATCLASS_Ranged)) return FALSE;
  if (!_Pawn->mCurrentAttack) {
    _Pawn->mSelectedAttack = Attack;
    // With a miss chance of 0.3 a roll above 0.7 forces the miss, about three shots in ten; a
    // chance of 0 never does. The flag lasts until the Shoot or Strike exit, or Complete, takes it
    // off.
    if (appFrand() + _Pawn->GetMissChance() > 1.f) _Pawn->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
  }
  ChangeState(SUPPORTSTATE_Shoot, TRUE);
  return TRUE;
}

void UGloamAIBehaviorGenericSupport::ArmShotTimer(AGloamPawn_NPC* _Pawn, const FGloamNPCCombatProfile& _Settings,
                                                  UBOOL _bShooting) {
  auto* Hero = Cast<AGloamPawn_Hero>(_Pawn->GetCombatTarget());
  if (_bShooting || !Hero) return;
  if (!(_Settings.mFlags & FGloamNPCCombatProfile::COMBATSETTING_SupportRule) && !(mSupportMode & SUPPORTOPTION_RearmShot))
    return;
  const UGloamAIManager* Manager = GetRunningAIManager();
  // The hero must have been in sight for this long before the timer is armed, and the length
  // depends on whether he counts as observed at this moment.
  const FLOAT Cooldown =
      Manager && Manager->IsHeroObservedCheck() ? _Settings.mObservedThrowCooldown : _Settings.mThrowCooldown;
  if (Hero->mSeenTime < Cooldown) return;
  // This is the same sum CheckShot compares with. With a limit of 5 the timer jumps to 6, past the
  // limit at once, so the shot can start in the same call.
  _Pawn->mEngagementTimer = _Settings.mEngagementLimit + 1.f;
  // The next shot waits for a fresh stretch of the hero in sight.
  Hero->mSeenTime = 0.f;
}

UBOOL UGloamAIBehaviorGenericSupport::CheckStrike(AGloamPawn_NPC* _Pawn) {
  if (_Pawn->mFightFlags & (FightFlagShotHeld | FightFlagStrikeHeld)) return FALSE;
  const UBOOL bStrikeNow = (_Pawn->mFightFlags & FightFlagStrikeNow) != 0;
  if (mSupportMode & SUPPORTOPTION_StrikeWhenTold) {
    if (!bStrikeNow) return FALSE;
  } else if (!bStrikeNow && mStrike) {
    return FALSE;
  }
  AActor* Target = _Pawn->GetCombatTarget();
  if (!Target) return FALSE;
  UGloamNPCAttackInstance* Attack = _Pawn->SelectAttack(Target->Location, bStrikeNow ? StrikeNowFilter : StrikeFilter);
  if (!Attack) {
    // An order that no attack can fulfil has to be dropped: while the bit is set CheckBlock
    // refuses to block, and the NPC would stand open to every blow.
    _Pawn->mFightFlags &= ~FightFlagStrikeNow;
    // A close blow already under way still goes on.
    const BYTE Current = AttackTypeOf(_Pawn->mCurrentAttack);
    if (!_Pawn->mCurrentAttack || !mStrike || Current == AttackTypeRanged) return FALSE;
  }
  // With a null choice an attack is current by now, so the selection is never overwritten with
  // nothing.
  if (!_Pawn->mCurrentAttack) _Pawn->mSelectedAttack = Attack;
  ChangeState(SUPPORTSTATE_Strike, TRUE);
  return TRUE;
}

// -- States -------------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorGenericSupport::UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  switch (_State) {
    case SUPPORTSTATE_Start:
      if (_Kind == GloamFSMCall_Enter) ChangeState(IsAtSupportPosition() ? SUPPORTSTATE_Hold : SUPPORTSTATE_Reposition, TRUE);
      return _Kind != GloamFSMCall_Update;
    case SUPPORTSTATE_Hold:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
      } else if (_Kind == GloamFSMCall_Update) {
        // Off its position it goes back first, whatever its stage asks.
        if (!IsAtSupportPosition()) ChangeState(SUPPORTSTATE_Reposition, TRUE);
        else if (Pawn && Pawn->mFightStage == StageCallForHelp) ChangeState(SUPPORTSTATE_CallForHelp, TRUE);
        else if (Pawn && Pawn->mFightStage == StageTaunt) ChangeState(SUPPORTSTATE_Taunt, TRUE);
        else if (Pawn && Pawn->mFightStage == StageHide) ChangeState(SUPPORTSTATE_Hide, TRUE);
      }
      return TRUE;
    case SUPPORTSTATE_CallForHelp:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) {
          ReleaseBehaviorHandle(Pawn->mEngagementHandle, 0);
          // EnterShoot may have opened a line-of-fire request just before coming here. An open
          // request is kept, and only without one does this become a plain call for support.
          if (Pawn->mRepositionKind == 0) {
            Pawn->mRepositionKind = HelpKindSupport;
            Pawn->mRepositionStep = HelpStepAsked;
            Pawn->mRepositionTarget = nullptr;
          }
        }
      } else if (_Kind == GloamFSMCall_Update) {
        if (Pawn) UpdateCallForHelp(Pawn);
      } else {
        CompleteChild(mAnimation);
        // CompleteChild keeps a child that did not succeed in its slot. Emptying it here makes
        // sure the next entry does not take the old one for its own.
        mAnimation = nullptr;
        if (Pawn) {
          Pawn->mSupportTimer1 = 0.f;
          ClearCallForHelp(Pawn);
          // Without this reset RunFrameChecks would send the NPC back into the call on the next
          // frame. The support timer restarts for the same reason: this call is spent.
          Pawn->mFightStage = 0;
        }
      }
      return TRUE;
    case SUPPORTSTATE_Taunt:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 0);
        StartTauntAnimation(BarkTaunt);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mAnimation) ChangeState(SUPPORTSTATE_Hold, TRUE);
      } else if (Pawn) {
        // Hold starts a taunt whenever it sees this stage, so it has to be gone before Hold is
        // updated again.
        Pawn->mFightStage = 0;
        Pawn->mSupportTimer2 = 0.f;
      }
      return TRUE;
    case SUPPORTSTATE_Reposition:
      if (_Kind == GloamFSMCall_Enter) EnterReposition();
      else if (_Kind == GloamFSMCall_Update) UpdateReposition();
      return TRUE;
    case SUPPORTSTATE_Strike:
      if (_Kind == GloamFSMCall_Enter) {
        StartRoleChild(UGloamAIBehaviorGenericAttack::StaticClass(), mStrike);
        if (Pawn) Pawn->mFightFlags |= FightFlagStriking;
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mStrike) ChangeState(SUPPORTSTATE_Reposition, TRUE);
      } else {
        CompleteChild(mStrike);
        mStrike = nullptr;
        if (Pawn) {
          Pawn->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
          Pawn->mAttackReadiness = 0.f;
          // The close blows are spent; a shot still chosen stays.
          if (Pawn->mCurrentAttack && AttackTypeOf(Pawn->mCurrentAttack) != AttackTypeRanged) Pawn->mCurrentAttack = nullptr;
          if (Pawn->mSelectedAttack && AttackTypeOf(Pawn->mSelectedAttack) != AttackTypeRanged) Pawn->mSelectedAttack = nullptr;
        }
      }
      return TRUE;
    case SUPPORTSTATE_Shoot:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) EnterShoot(Pawn);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mStrike || (Pawn && (Pawn->mFightFlags & FightFlagShotHeld))) ChangeState(SUPPORTSTATE_Hold, TRUE);
      } else {
        CompleteChild(mStrike);
        mStrike = nullptr;
        if (Pawn) {
          // The mirror of the Strike exit: here the ranged attack is spent and a chosen close blow
          // stays. AttackTypeOf gives 0 for null, which is not the ranged type.
          if (Pawn->mCurrentAttack && AttackTypeOf(Pawn->mCurrentAttack) == AttackTypeRanged) Pawn->mCurrentAttack = nullptr;
          if (Pawn->mSelectedAttack && AttackTypeOf(Pawn->mSelectedAttack) == AttackTypeRanged) Pawn->mSelectedAttack = nullptr;
          Pawn->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
          // A shot given up for a comrade in the line of fire keeps half its timer and comes round
          // sooner, for example 6 becomes 3. Any other way out starts again from 0. The request
          // kind must therefore be set before Shoot is left.
          Pawn->mEngagementTimer = Pawn->mRepositionKind == 1 ? Pawn->mEngagementTimer * 0.5f : 0.f;
          Pawn->mAttackReadiness = 0.f;
        }
      }
      return TRUE;
    case SUPPORTSTATE_Block:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        StartRoleChild(UGloamAIBehaviorCombatBlockAttack::StaticClass(), mBlock);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mBlock) ChangeState(SUPPORTSTATE_Hold, TRUE);
      } else {
        CompleteChild(mBlock);
        mBlock = nullptr;
        const FGloamNPCCombatProfile* Settings = Pawn ? Pawn->GetCombatSettings() : nullptr;
        // The cost is paid on every exit, also when the block was cut short or its child never
        // started.
        if (Settings && Pawn->mExhaustedMoodTrigger) Pawn->mExhaustedMoodTrigger->AddValue(Settings->mBlockExhaustionIncrement);
      }
      return TRUE;
    case SUPPORTSTATE_AimAndAlert:
      if (_Kind == GloamFSMCall_Enter) {
        // Phase and timer are both set afresh, because the phase may still be Done from an earlier
        // alert and would end this one on its first update.
        mAimPhase = AIMSTAGE_None;
        mAimTimer = mAimDuration;
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
      } else if (_Kind == GloamFSMCall_Update) {
        UpdateAimAndAlert(_DeltaTime);
      } else {
        ReleaseBarkRequest();
      }
      return TRUE;
    case SUPPORTSTATE_Command:
      if (_Kind == GloamFSMCall_Enter) StartRoleChild(UGloamAIBehaviorGenericCommandSlave::StaticClass(), mCommandSlave);
      else if (_Kind == GloamFSMCall_Update) {
        if (!mCommandSlave) ChangeState(SUPPORTSTATE_Hold, TRUE);
      } else if (Pawn) {
        // While an order is set RunFrameChecks returns to this state every frame and never reaches
        // shots or strikes, so leaving it must clear the order.
        Pawn->mCommandOrder = 0;
        Pawn->mCommander = nullptr;
      }
      return TRUE;
    case SUPPORTSTATE_Hide:
      if (_Kind == GloamFSMCall_Enter) StartRoleChild(UGloamAIBehaviorHide::StaticClass(), mHide);
      else if (_Kind == GloamFSMCall_Update) {
        if (!mHide) ChangeState(SUPPORTSTATE_Hold, TRUE);
      }
      return TRUE;
    case SUPPORTSTATE_Finish:
      if (_Kind != GloamFSMCall_Enter) return _Kind == GloamFSMCall_Exit;
      OnCompleted(0);
      RemoveAttackListener();
      if (Pawn) Pawn->mIncomingAttack.Clear();
      return TRUE;
    default:
      return FALSE;
  }
}

// Starts the shot or turns it down. Every refusal changes state, and the exit of Shoot then resets
// the engagement timer, so a refused shot has to wait for its timer again.
void UGloamAIBehaviorGenericSupport::EnterShoot(AGloamPawn_NPC* _Pawn) {
  if (_Pawn->mFightFlags & FightFlagShotHeld) {
    ChangeState(SUPPORTSTATE_Hold, TRUE);
    return;
  }
  _Pawn->mFightFlags |= FightFlagStriking;
  AActor* Target = _Pawn->GetCombatTarget();
  UGloamNPCAttackInstance* Attack = _Pawn->mSelectedAttack;
  // A comrade in the line of fire is asked to step aside before anything flies.
  if ((_Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Ranged || _Pawn->mDefinitionType == 6) && Attack && Target &&
      _Pawn->FindNPCInLineOfFire(Attack, LineOfFireRadius, Target)) {
    // Kind and step are written before the state changes: the exit of Shoot reads the kind to
    // halve the timer, and the entry to the call keeps a request that is already open.
    _Pawn->mRepositionKind = HelpKindLineOfFire;
    _Pawn->mRepositionStep = HelpStepAsked;
    _Pawn->mRepositionTarget = nullptr;
    ChangeState(SUPPORTSTATE_CallForHelp, TRUE);
    return;
  }
  // CheckShot chose the attack earlier, or left an older choice in place, so its range is tested
  // again from where both stand now.
  if (Attack && Target && Attack->IsUsableAt(_Pawn->Location, Target->Location)) {
    StartRoleChild(UGloamAIBehaviorGenericAttack::StaticClass(), mStrike);
    return;
  }
  ChangeState(SUPPORTSTATE_Hold, TRUE);
}

// Walks the request through its steps. At 1 it just waits, since there is no branch for it. A
// helper moves it to 2, the call-out starts and makes it 3, the end of the animation makes it 4,
// and the helper's slave answers with 5, which frees the NPC to hold. A kind of 0 means the
// request was withdrawn and ends the state at once.
void UGloamAIBehaviorGenericSupport::UpdateCallForHelp(AGloamPawn_NPC* _Pawn) {
  if (_Pawn->mRepositionKind == 0 || _Pawn->mRepositionStep == HelpStepTakenOver) {
    ChangeState(SUPPORTSTATE_Hold, TRUE);
    return;
  }
  if (_Pawn->mRepositionStep == HelpStepHelperAssigned) {
    const BYTE Value = _Pawn->mRepositionKind == HelpKindLineOfFire ? BarkCallOutLineOfFire
                       : _Pawn->mRepositionKind == HelpKindSupport  ? BarkCallOutSupport
                                                     : BarkTaunt;
    StartTauntAnimation(Value);
    _Pawn->mRepositionStep = HelpStepCallingOut;
  } else if (_Pawn->mRepositionStep == HelpStepCallingOut && !mAnimation) {
    _Pawn->mRepositionStep = HelpStepReady;
  }
}

void UGloamAIBehaviorGenericSupport::StartTauntAnimation(BYTE _BarkValue) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  FGloamBarkParams Params;
  Params.SetKindEleven(_BarkValue);
  Params.ExtraFlag = 2;
  Params.PriorityType = 1;
  // The bark comes first because the animation is handed mBarkRequest during its setup. If the
  // bark is turned down the pointer is null by then, and the animation is started without one.
  UGloamAIBarkRequest* Bark = CreateNPCBarkRequest(Params, Pawn, this);
  mBarkRequest = Bark;
  if (Bark && !Bark->Submit()) mBarkRequest = nullptr;
  StartRoleChild<UGloamAIBehaviorPlayAnim>(mAnimation, [&](UGloamAIBehaviorPlayAnim& _Animation) {
    _Animation.mAnimation = TauntAnimationIndex < Pawn->mAnimationTable.Num() ? Pawn->mAnimationTable(TauntAnimationIndex) : nullptr;
    _Animation.mBarkRequest = mBarkRequest;
  });
}

void UGloamAIBehaviorGenericSupport::EnterReposition() {
  AGloamPawn_NPC* Pawn = GetPawn();
  FVector Position;
  // This also catches an NPC that reached its place, or lost it, between the decision and this
  // entry. Hold looks at the position again on its next update.
  if (!Pawn || !Pawn->ResolveTargetLocation(HeroPositioning(), Position) || IsAtSupportPosition()) {
    ChangeState(SUPPORTSTATE_Hold, TRUE);
    return;
  }
  AActor* Enemy = Pawn->GetCombatTarget();
  // The width is chosen once per walk. UpdateReposition reads it back from the walk, so a change
  // of mode takes effect with the next one.
  const FLOAT Radius = (mSupportMode & SUPPORTOPTION_WideApproach) ? WideTargetPointRadius : TargetPointRadius;
  StartRoleChild<UGloamAIBehaviorGoto>(mReposition, [&](UGloamAIBehaviorGoto& _Goto) {
    _Goto.SetDestination(Position, TRUE);
    _Goto.SetMovementMode(Pawn->mCombatMovementMode);
    if (Enemy) AimWalkAt(_Goto, Position, Enemy->Location, Radius);
  });
}

void UGloamAIBehaviorGenericSupport::UpdateReposition() {
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Goto = Cast<UGloamAIBehaviorGoto>(mReposition);
  FVector Position;
  // An empty slot means the walk has ended by itself. That leads to Hold as well, and Hold starts
  // a new walk if the NPC is still out of place or turned away.
  if (Pawn && Goto && !IsCloseToSupportPosition(RepositionArrivalRadius) &&
      Pawn->ResolveTargetLocation(HeroPositioning(), Position)) {
    // The position moves with the hero: the walk follows it.
    Goto->SetDestination(Position, TRUE);
    if (AActor* Enemy = Pawn->GetCombatTarget()) AimWalkAt(*Goto, Position, Enemy->Location, Goto->mTargetPointRadius);
    return;
  }
  ChangeState(SUPPORTSTATE_Hold, TRUE);
}

// Waits until the NPC is turned to its enemy, aims while the alert is spoken, then finishes. The
// wait is limited by mAimTimer, the aim by distance, focus and the end of the bark. Without an
// enemy the distance is 0, so the alert is called with no aim at all.
void UGloamAIBehaviorGenericSupport::UpdateAimAndAlert(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  AActor* Enemy = Pawn->GetCombatTarget();
  const UGloamAIManager* Manager = GetRunningAIManager();
  const FLOAT AimDistance = Manager ? Manager->mAimDistance : 0.f;
  const FLOAT AimLimit = Manager ? Manager->mAimLimit : 0.f;
  const FLOAT Distance = Enemy ? (Enemy->Location - Pawn->Location).Size2D() : 0.f;
  // How far its focus still has to turn.
  const FLOAT Offset = Abs(Pawn->GetFocusValue(NPCFOCUS_Both));
  switch (mAimPhase) {
    case AIMSTAGE_None:
      // The timer runs in this phase alone. It limits how long the NPC may take to turn, not how
      // long it aims.
      mAimTimer -= _DeltaTime;
      if (Enemy && Distance > AimDistance && mAimTimer > 0.f) {
        // It aims once it faces the enemy nearly enough.
        if (Offset > AimLimit) return;
        // The phase is set before StartAim. If the alert completes inside that call,
        // OnBarkRequestCompleted sets Done, and an assignment made afterwards would overwrite it.
        mAimPhase = AIMSTAGE_Aiming;
        StartAim(Pawn, Enemy);
        return;
      }
      // Too close, or aimed long enough: the alert is called at once.
      RequestAlertBark();
      mAimPhase = AIMSTAGE_Done;
      FinishAimAndAlert(Pawn);
      return;
    case AIMSTAGE_Aiming:
      // The aim is given up as soon as the enemy is lost, comes within the aim distance or moves
      // out of the focus limit. The alert was already requested when the aim began.
      if (Enemy && Distance > AimDistance && !(Offset > AimLimit)) return;
      FinishAimAndAlert(Pawn);
      return;
    default:
      // The alert has been spoken while it aimed.
      FinishAimAndAlert(Pawn);
      return;
  }
}

void UGloamAIBehaviorGenericSupport::FinishAimAndAlert(AGloamPawn_NPC* _Pawn) {
  StopAim();
  // Set before the state changes, because this bit is what keeps CheckStageFour from asking for
  // the alert again.
  _Pawn->mFightFlags |= FightFlagAlertDone;
  ChangeState(SUPPORTSTATE_Hold, TRUE);
}

void UGloamAIBehaviorGenericSupport::StartAim(AGloamPawn_NPC* _Pawn, AActor* _Enemy) {
  if (FGloamNPCLookRequest* Look = NPCAnimGetLookRequest(_Pawn->mAnimComponent)) {
    const FVector ToEnemy = _Enemy->Location - _Pawn->GetPawnViewLocation();
    Look->mKind = AimRequestCode;
    Look->mMode = AimRequestMode;
    Look->mParameter = AimRequestFlag;
    Look->mSpare = 0;
    // Up close the pitch swings with every step: the aim stays level.
    Look->mPitch = ToEnemy.SizeSquared() < Square(LevelAimDistance) ? 0.f : ToEnemy.Rotation().Pitch * (PI / 32768.f);
  }
  if (const AWorldInfo* Info = _Pawn->GetWorldInfo()) _Pawn->mAimTime = Info->TimeSeconds;
  // The bark has to exist before the action request is filled, since the request carries it.
  // OnRequestedActionWillNotPlay later compares the two pointers to know which bark to cancel.
  RequestAlertBark();
  auto* Request = ConstructObject<UGloamPawnARAnimActionRequest>(_Pawn);
  Request->mLookRequest = NPCAnimGetLookRequest(_Pawn->mAnimComponent);
  Request->mBarkRequest = mBarkRequest;
  // Stored before it is queued, so that a callback made while queueing already matches. If
  // queueing fails the pointer is dropped, and StopAim has nothing to leave.
  mAimRequest = Request;
  if (!Request->QueueOn(_Pawn)) mAimRequest = nullptr;
}

void UGloamAIBehaviorGenericSupport::StopAim() {
  UGloamPawnARAnimActionRequest* Request = mAimRequest;
  // Emptied before Leave, so an ended or cancelled callback that arrives from inside it no longer
  // matches mAimRequest and is ignored.
  mAimRequest = nullptr;
  if (Request && !Request->IsEnded()) Request->Leave(0);
}

void UGloamAIBehaviorGenericSupport::RequestAlertBark() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  FGloamBarkParams Params;
  // The first alert of the fight, unless it was called already (the boss always calls it anew).
  const UBOOL bCalled = (Pawn->mFightFlags & FightFlagAlertFirstTime) && Pawn->mDefinitionType != SupportBossDefinitionType;
  // The value is 0 when the first-time bit is set and 1 when it is not. Definition type 8 gets 1
  // in both cases.
  Params.SetKindTwelve(bCalled ? 0 : 1);
  Params.ExtraFlag = 2;
  Params.PriorityType = 3;
  Params.TimingType = 1;
  UGloamAIBarkRequest* Bark = CreateNPCBarkRequest(Params, Pawn, this);
  mBarkRequest = Bark;
  if (Bark && !Bark->Submit()) mBarkRequest = nullptr;
}

// == Command slave ===================================================================================

void UGloamAIBehaviorGenericCommandSlave::Start() {
  ChangeState(SLAVESTATE_Choose, TRUE);
  UGloamAIBehaviorGenericRole::Start();
}

void UGloamAIBehaviorGenericCommandSlave::End() {
  mSecondChild = nullptr;
  UGloamAIBehaviorGenericRole::End();
}

// Tells on which side of the commander the NPC stands, so it steps away from him and not across
// his line. Commander 30 and NPC 2 become 14 and 18, which gives Increasing, although 2 is the
// smaller number. The seam now lies between 15 and 16: commander 15 and NPC 16 become 31 and 0,
// which gives Decreasing. Equal sectors give Decreasing too.
INT UGloamAIBehaviorGenericCommandSlave::ChooseSideDirection(INT _NPCSector, INT _CommanderSector) {
  // Half a turn on, the seam lies opposite the hero's front and the comparison gives the side.
  return ((_CommanderSector - 16) & 31) < ((_NPCSector - 16) & 31) ? MOVEDIR_Increasing : MOVEDIR_Decreasing;
}

UBOOL UGloamAIBehaviorGenericCommandSlave::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  // Exit needs no work in any state. The range test relies on Choose and Done being the first and
  // last of the slave's states.
  if (_Kind == GloamFSMCall_Exit) return _State >= SLAVESTATE_Choose && _State <= SLAVESTATE_Done;
  AGloamPawn_NPC* Pawn = GetPawn();
  switch (_State) {
    case SLAVESTATE_Choose:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      // Both moving orders share one state and are told apart later, in StartMove. A hold order
      // goes to a state without a branch in this method, so nothing here ends it.
      if (Pawn && (Pawn->mCommandOrder == COMMAND_StepAside || Pawn->mCommandOrder == COMMAND_BackToSlot))
        ChangeState(SLAVESTATE_Obey, TRUE);
      else if (Pawn && Pawn->mCommandOrder == COMMAND_Hold)
        ChangeState(SLAVESTATE_Hold, TRUE);
      return TRUE;
    case SLAVESTATE_Obey:
      if (_Kind != GloamFSMCall_Update) return FALSE;
      Obey();
      return TRUE;
    case SLAVESTATE_Done:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      if (Pawn) {
        // The order goes before OnCompleted: once this child is reported as ended, an order still
        // set would bring the support straight back to its Command state.
        Pawn->mCommandOrder = 0;
        Pawn->mCommander = nullptr;
      }
      OnCompleted(0);
      return TRUE;
    default:
      return FALSE;
  }
}

// Takes one step per update: wait for the commander, move, finish. The step is kept on the pawn,
// so whoever gives the order must also set it to waiting.
void UGloamAIBehaviorGenericCommandSlave::Obey() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  switch (Pawn->mCommandStep) {
    case COMMANDSTEP_Waiting: {
      AGloamPawn_NPC* Commander = Pawn->mCommander;
      // The commander calls out first; without a request of its own there is nothing to wait for.
      if (Commander && Commander->mRepositionKind != 0 && Commander->mRepositionStep != REPOSITIONSTEP_ReadyForSlave) return;
      // This answer releases the commander from its call for help. If he gave up the call earlier
      // his kind is 0, the wait above ends, and the value written here has no request left to
      // affect.
      if (Commander) Commander->mRepositionStep = REPOSITIONSTEP_TakenOver;
      Pawn->mCommandStep = COMMANDSTEP_Moving;
      StartMove(Pawn);
      return;
    }
    case COMMANDSTEP_Moving:
      // The slot is empty when the move has ended, and also when no move could be made, so the
      // order finishes either way.
      if (!mMove) Pawn->mCommandStep = COMMANDSTEP_Finished;
      return;
    case COMMANDSTEP_Finished:
      ChangeState(SLAVESTATE_Done, TRUE);
      return;
    default:
      return;
  }
}

void UGloamAIBehaviorGenericCommandSlave::StartMove(AGloamPawn_NPC* _Pawn) {
  // Going back to the own slot is the fallback for every case that has no side to choose: another
  // order, no commander, or no positioning around the hero.
  INT Direction = MOVEDIR_OwnSlot;
  const UGloamASGPManager* Positioning = HeroPositioning();
  // Without a commander there is no side to leave: the NPC goes back to its slot.
  if (_Pawn->mCommandOrder == COMMAND_StepAside && _Pawn->mCommander && Positioning) {
    Direction = ChooseSideDirection(Positioning->GetSectorOfLocation(_Pawn->Location),
                                    Positioning->GetSectorOfLocation(_Pawn->mCommander->Location));
  }
  StartRoleChild<UGloamAIBehaviorCombatMove>(mMove, [&](UGloamAIBehaviorCombatMove& _Move) { _Move.SetDirectionMode(Direction); });
}
