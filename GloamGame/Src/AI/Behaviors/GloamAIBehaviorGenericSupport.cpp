#include "Behaviors/GloamAIBehaviorGenericSupport.h"

#include "Behaviors/GloamAIBehaviorCombatMove.h"
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIHidingSpot.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnActionRequest.h"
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
  PROPERTY(mExtraChild, CPF_Transient);
  PROPERTY(mSupportMode, CPF_Transient);
  PROPERTY(mBarkStage, CPF_Transient);
  PROPERTY(mSavedValue, CPF_Edit);
  PROPERTY(mAimTimer, CPF_Transient);
  PROPERTY(mProjectileTemplate, CPF_Edit);
  NATIVE(OnProjectileActivated);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericCommandSlave) {
  CONFIG(Engine);
  PROPERTY(mMove, CPF_Transient);
  PROPERTY(mSecondChild, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorHide) {
  CONFIG(Engine);
  PROPERTY(mFirstChild, CPF_Transient);
  PROPERTY(mSecondChild, CPF_Transient);
  PROPERTY_INT(mHideFlags, CPF_Transient);
  PROPERTY(mTimer, CPF_Transient);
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

BYTE AttackTypeOf(const UGloamNPCAttackInstance* _Attack) { return _Attack ? _Attack->GetAttackType() : 0; }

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
  if (auto* Request = mActionRequest) {
    mActionRequest = nullptr;
    Request->Stop(0, 0);
  }
  mAnimation = nullptr;
  UGloamAIBehaviorGenericRole::End();
}

void UGloamAIBehaviorGenericSupport::Abort() {
  UGloamAIBehaviorGenericRole::Abort();
  mActionRequest = nullptr;
  mAnimation = nullptr;
}

void UGloamAIBehaviorGenericSupport::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) {
  if (_Request && _Request->GetFeedBackType() == FeedbackAlert) mBarkStage = AIMSTAGE_Done;
  UGloamAIBehaviorGenericRole::OnBarkRequestCompleted(_Request);
}

void UGloamAIBehaviorGenericSupport::OnRequestedActionEnded(UObject* _Request) {
  if (_Request && _Request == mActionRequest) ForgetActionRequest();
}

void UGloamAIBehaviorGenericSupport::OnRequestedActionCancelled(UObject* _Request) {
  if (_Request && _Request == mActionRequest) ForgetActionRequest();
}

void UGloamAIBehaviorGenericSupport::OnRequestedActionWillNotPlay(UObject* _Request) {
  if (!_Request || _Request != mActionRequest) return;
  // The alert it carried will not be heard either.
  if (mBarkRequest) {
    UGloamBarkRequestBase* Bark = mBarkRequest;
    mBarkRequest = nullptr;
    Bark->Cancel(TRUE);
  }
  ForgetActionRequest();
}

namespace {

// A pawn's bone, else its location.
FVector SupportBoneOf(const AActor* _Actor, const TCHAR* _Bone) {
  const APawn* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor));
  return Pawn && Pawn->Mesh ? Pawn->Mesh->GetBoneLocation(FName(_Bone)) : _Actor->Location;
}

}  // namespace

void UGloamAIBehaviorGenericSupport::OnProjectileActivated(AGloamPawn_NPC* /*_NPC*/) {
  using URangedFight = UGloamAIBehaviorGenericRangedFight;
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  // Nothing flies without a shot under way, or without the projectile to spawn it from.
  if (!Target || !World || !Pawn->mCurrentAttack || !mProjectileTemplate) return;
  const auto* Ranged = Cast<UGloamNPCRangedAttack>(Pawn->mCurrentAttack->mAttack);
  if (!Ranged) return;
  const FVector From = SupportBoneOf(Pawn, Pawn->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Ranged ? TEXT("Bone-L-Hand")
                                                                                                  : TEXT("Bone-R-Hand"));
  FVector To = SupportBoneOf(Target, TEXT("Bone-Neck"));
  // A moving target is led; a projectile without speed flies straight at him.
  const FLOAT Speed = mProjectileTemplate->mSpeed;
  if (Speed > 0.f && Target->Velocity.Size() >= ShotLeadMinSpeed) {
    const AWorldInfo* Info = Pawn->GetWorldInfo();
    const FLOAT FrameTime = Info ? Info->DeltaSeconds : URangedFight::NoWorldFrameTime;
    To += Target->Velocity.SafeNormal(1e-8f) * ((To - From).Size() / (Speed * 2.f * 100.f)) * FrameTime;
  }
  // The muzzle offset is taken below the NPC, turned to the shot's direction.
  const FVector Flat(To.X - From.X, To.Y - From.Y, 0.f);
  const FVector Origin = Pawn->Location - FVector(0.f, 0.f, URangedFight::SpawnFrameDrop);
  const FVector Muzzle =
      FRotationTranslationMatrix(FRotator(0, Flat.Rotation().Yaw, 0), Origin).TransformFVector(Ranged->mMuzzleOffset);
  FRotator Aim = (To - Muzzle).Rotation();
  if (Pawn->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_ForcedMiss) {
    const FLOAT Low = appAtan2((Target->Location - Pawn->Location).Size(), 100.f);
    const FLOAT High = Ranged->mSpreadAngle * URangedFight::RotatorUnitsPerDegree * 0.5f;
    Aim.Pitch += URangedFight::DrawMissOffset(Low, High);
    Aim.Yaw += URangedFight::DrawMissOffset(Low, High);
  }
  auto* Projectile = Cast<AGloamProjectile>(World->SpawnActor(mProjectileTemplate->GetClass(), NAME_None, Muzzle, Aim,
                                                              mProjectileTemplate, TRUE, FALSE, Pawn, Pawn));
  if (Projectile) Projectile->LaunchWithRotation(Aim);
}

void UGloamAIBehaviorGenericSupport::RemoveAttackListener() {
  if (!mAttackListener) return;
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->RemoveAttackListener(mAttackListener);
  mAttackListener = nullptr;
}

void UGloamAIBehaviorGenericSupport::ClearCallForHelp(AGloamPawn_NPC* _Pawn) {
  _Pawn->mRepositionFlags &= ~AGloamPawn_NPC::REPOSITION_SlaveAssigned;
  _Pawn->mRepositionKind = 0;
  _Pawn->mRepositionTarget = nullptr;
}

// -- Position and timers ------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorGenericSupport::IsAtSupportPosition() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return TRUE;
  FVector Position;
  if (!Pawn->ResolveTargetLocation(HeroPositioning(), Position)) return TRUE;
  return IsAtFightPosition() && IsFacingTarget();
}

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
  if (!(Pawn->mFightFlags & FightFlagAlertDone) && Pawn->mFightStage == StageAimAndAlert) {
    ChangeState(SUPPORTSTATE_AimAndAlert, TRUE);
    return TRUE;
  }
  Pawn->mFightFlags &= ~FightFlagAlertFirstTime;
  return FALSE;
}

// -- The frame ----------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorGenericSupport::Update(FLOAT _DeltaTime) {
  if (GetState() != SUPPORTSTATE_Finish && !IsEnded()) RunFrameChecks();
  UpdateSupportTimers(_DeltaTime);
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericSupport::RunFrameChecks() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  const INT State = GetState();
  if (CheckBlock(Pawn, State) || State == SUPPORTSTATE_Hide) return;
  if (CheckStageFour()) return;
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
  if (_State == SUPPORTSTATE_Block || (Incoming.mRequestFlags & AGloamPawn_NPC::FGloamIncomingAttack::REQUEST_Block)) {
    ChangeState(SUPPORTSTATE_Block, TRUE);
    return TRUE;
  }
  // A blow nobody asked it to block is let through.
  if (Incoming.mFlags & AGloamPawn_NPC::FGloamIncomingAttack::INCOMING_Pending) Incoming.Clear();
  return FALSE;
}

UBOOL UGloamAIBehaviorGenericSupport::CheckShot(AGloamPawn_NPC* _Pawn, INT _State) {
  if (_State == SUPPORTSTATE_CallForHelp || _State == SUPPORTSTATE_Strike) return FALSE;
  const FGloamNPCCombatProfile* Settings = _Pawn->GetCombatSettings();
  AActor* Target = _Pawn->GetCombatTarget();
  if (!Settings || !Target) return FALSE;
  // The engagement timer arms the shot: above the limit it may shoot; with the timer rule only
  // once the timer was set just past it.
  const FLOAT Armed = Settings->mEngagementLimit + 1.f;
  const UBOOL bHeld = ((mSupportMode & SUPPORTOPTION_ShotTimerRule) && _Pawn->mEngagementTimer != Armed) ||
                      (_Pawn->mFightFlags & FightFlagShotHeld);
  if (bHeld || !(_Pawn->mEngagementTimer > Settings->mEngagementLimit)) return FALSE;
  if (_State == SUPPORTSTATE_Shoot) return TRUE;
  UGloamNPCAttackInstance* Attack = _Pawn->SelectAttack(Target->Location, AGloamPawn_NPC::ATTACKFILTER_RangedOnly);
  if (!Attack && (!_Pawn->mCurrentAttack || _Pawn->mCombatClass != AGloamPawn_NPC::COMBATCLASS_Ranged)) return FALSE;
  if (!_Pawn->mCurrentAttack) {
    _Pawn->mSelectedAttack = Attack;
    if (appFrand() + _Pawn->GetMissChance() > 1.f) _Pawn->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
  }
  ChangeState(SUPPORTSTATE_Shoot, TRUE);
  return TRUE;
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
    _Pawn->mFightFlags &= ~FightFlagStrikeNow;
    // A close blow already under way still goes on.
    const BYTE Current = AttackTypeOf(_Pawn->mCurrentAttack);
    if (!_Pawn->mCurrentAttack || !mStrike || Current == AttackTypeRanged) return FALSE;
  }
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
        mAnimation = nullptr;
        if (Pawn) {
          Pawn->mSupportTimer1 = 0.f;
          ClearCallForHelp(Pawn);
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
          if (Pawn->mCurrentAttack && AttackTypeOf(Pawn->mCurrentAttack) == AttackTypeRanged) Pawn->mCurrentAttack = nullptr;
          if (Pawn->mSelectedAttack && AttackTypeOf(Pawn->mSelectedAttack) == AttackTypeRanged) Pawn->mSelectedAttack = nullptr;
          Pawn->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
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
        if (Settings && Pawn->mExhaustedMoodTrigger) Pawn->mExhaustedMoodTrigger->AddValue(Settings->mBlockExhaustionIncrement);
      }
      return TRUE;
    case SUPPORTSTATE_AimAndAlert:
      if (_Kind == GloamFSMCall_Enter) {
        mBarkStage = AIMSTAGE_None;
        mAimTimer = mSavedValue;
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
        Pawn->mCommandOrder = 0;
        Pawn->mCommander = nullptr;
      }
      return TRUE;
    case SUPPORTSTATE_Hide:
      if (_Kind == GloamFSMCall_Enter) StartRoleChild(UGloamAIBehaviorHide::StaticClass(), mExtraChild);
      else if (_Kind == GloamFSMCall_Update) {
        if (!mExtraChild) ChangeState(SUPPORTSTATE_Hold, TRUE);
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
    _Pawn->mRepositionKind = HelpKindLineOfFire;
    _Pawn->mRepositionStep = HelpStepAsked;
    _Pawn->mRepositionTarget = nullptr;
    ChangeState(SUPPORTSTATE_CallForHelp, TRUE);
    return;
  }
  if (Attack && Target && Attack->IsUsableAt(_Pawn->Location, Target->Location)) {
    StartRoleChild(UGloamAIBehaviorGenericAttack::StaticClass(), mStrike);
    return;
  }
  ChangeState(SUPPORTSTATE_Hold, TRUE);
}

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
  if (!Pawn || !Pawn->ResolveTargetLocation(HeroPositioning(), Position) || IsAtSupportPosition()) {
    ChangeState(SUPPORTSTATE_Hold, TRUE);
    return;
  }
  StartRoleChild<UGloamAIBehaviorGoto>(mReposition, [&](UGloamAIBehaviorGoto& _Goto) {
    _Goto.SetDestination(Position, TRUE);
    _Goto.SetMovementMode(Pawn->mCombatMovementMode);
  });
}

void UGloamAIBehaviorGenericSupport::UpdateReposition() {
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Goto = Cast<UGloamAIBehaviorGoto>(mReposition);
  FVector Position;
  if (Pawn && Goto && !IsCloseToSupportPosition(RepositionArrivalRadius) &&
      Pawn->ResolveTargetLocation(HeroPositioning(), Position)) {
    // The position moves with the hero: the walk follows it.
    Goto->SetDestination(Position, TRUE);
    return;
  }
  ChangeState(SUPPORTSTATE_Hold, TRUE);
}

void UGloamAIBehaviorGenericSupport::UpdateAimAndAlert(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // The alert is called out at once, without aiming first; once done the stage leaves it be.
  if (mBarkStage == AIMSTAGE_None) {
    mAimTimer -= _DeltaTime;
    RequestAlertBark();
    mBarkStage = AIMSTAGE_Done;
  }
  if (mBarkStage == AIMSTAGE_Done) {
    Pawn->mFightFlags |= FightFlagAlertDone;
    ChangeState(SUPPORTSTATE_Hold, TRUE);
  }
}

void UGloamAIBehaviorGenericSupport::RequestAlertBark() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  FGloamBarkParams Params;
  Params.SetKindTwelve(0);
  Params.ExtraFlag = 2;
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

INT UGloamAIBehaviorGenericCommandSlave::ChooseSideDirection(INT _NPCSector, INT _CommanderSector) {
  // Half a turn on, the seam lies opposite the hero's front and the comparison gives the side.
  return ((_CommanderSector - 16) & 31) < ((_NPCSector - 16) & 31) ? MOVEDIR_Increasing : MOVEDIR_Decreasing;
}

UBOOL UGloamAIBehaviorGenericCommandSlave::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  if (_Kind == GloamFSMCall_Exit) return _State >= SLAVESTATE_Choose && _State <= SLAVESTATE_Done;
  AGloamPawn_NPC* Pawn = GetPawn();
  switch (_State) {
    case SLAVESTATE_Choose:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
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
        Pawn->mCommandOrder = 0;
        Pawn->mCommander = nullptr;
      }
      OnCompleted(0);
      return TRUE;
    default:
      return FALSE;
  }
}

void UGloamAIBehaviorGenericCommandSlave::Obey() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  switch (Pawn->mCommandStep) {
    case COMMANDSTEP_Waiting: {
      AGloamPawn_NPC* Commander = Pawn->mCommander;
      // The commander calls out first; without a request of its own there is nothing to wait for.
      if (Commander && Commander->mRepositionKind != 0 && Commander->mRepositionStep != REPOSITIONSTEP_ReadyForSlave) return;
      if (Commander) Commander->mRepositionStep = REPOSITIONSTEP_TakenOver;
      Pawn->mCommandStep = COMMANDSTEP_Moving;
      StartMove(Pawn);
      return;
    }
    case COMMANDSTEP_Moving:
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
  INT Direction = MOVEDIR_OwnSlot;
  const UGloamASGPManager* Positioning = HeroPositioning();
  // Without a commander there is no side to leave: the NPC goes back to its slot.
  if (_Pawn->mCommandOrder == COMMAND_StepAside && _Pawn->mCommander && Positioning) {
    Direction = ChooseSideDirection(Positioning->GetSectorOfLocation(_Pawn->Location),
                                    Positioning->GetSectorOfLocation(_Pawn->mCommander->Location));
  }
  StartRoleChild<UGloamAIBehaviorCombatMove>(mMove, [&](UGloamAIBehaviorCombatMove& _Move) { _Move.SetDirectionMode(Direction); });
}

// == Hide ============================================================================================

AGloamAIHidingSpot* UGloamAIBehaviorHide::FindHidingSpot(AGloamPawn_NPC* _Pawn, const FVector& _Location, INT _RoomId) {
  UGloamAIManager* Manager = GetRunningAIManager();
  if (!_Pawn || !Manager) return nullptr;
  TArray<FGloamRoomListener> Entries;
  // Gathered nearest first.
  Manager->GatherRoomActorsOfClass(AGloamAIHidingSpot::StaticClass(), Entries, _Location, SearchRadius, _RoomId > 0 ? _RoomId : -1);
  for (const FGloamRoomListener& Entry : Entries) {
    auto* Spot = Cast<AGloamAIHidingSpot>(Entry.mListener);
    if (Spot && !Spot->IsPendingKillActor() && !Spot->mOccupant) return Spot;
  }
  return nullptr;
}

void UGloamAIBehaviorHide::Start() {
  ChangeState(HIDESTATE_ChooseSpot, TRUE);
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->AddActionRequestListenerPair(this, this);
  UGloamAIBehaviorGenericRole::Start();
}

INT UGloamAIBehaviorHide::HandleOverrideEvent(UGloamAIEventOverride* /*_Event*/) {
  const INT State = GetState();
  return State == HIDESTATE_ChooseSpot || State == HIDESTATE_RunToSpot || State == HIDESTATE_Done ? 0 : 2;
}

void UGloamAIBehaviorHide::Complete(INT _Result) {
  if (!IsEnded()) {
    mHideFlags |= HIDEFLAG_Leaving;
    ShowNPC(TRUE);
    if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->SetPhysics(PHYS_Walking);
    ReleaseHidingSpot();
    if (GetState() == HIDESTATE_Hidden) {
      CompleteChild(mFirstChild);
      CompleteChild(mSecondChild);
      mTimer = CompletedWhileHidden;
      MarkEnded();
    } else {
      CompleteWithSubBehaviors(_Result, {&mFirstChild, &mSecondChild}, nullptr);
      if (IsSucceeded()) ReleaseHidingSpot();
    }
  }
  ChangeState(HIDESTATE_Done, TRUE);
}

void UGloamAIBehaviorHide::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  const UBOOL bWalk = _Behavior && _Behavior == mFirstChild;
  UGloamAIBehaviorGenericRole::OnBehaviorEnded(_Behavior, _EndCode);
  if (!bWalk) return;
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (_EndCode == GLOAMAIBEHAVIOREND_Finished && Pawn && !(Pawn->mStateFlags & StateFlagNoHide)) {
    ChangeState(HIDESTATE_EnterSpot, TRUE);
  } else {
    mHideFlags |= HIDEFLAG_Leaving;
    ChangeState(HIDESTATE_Done, TRUE);
  }
}

UBOOL UGloamAIBehaviorHide::UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  const UBOOL bLeaving = (mHideFlags & HIDEFLAG_Leaving) != 0;
  switch (_State) {
    case HIDESTATE_ChooseSpot:
      if (_Kind == GloamFSMCall_Enter) EnterChooseSpot();
      return _Kind != GloamFSMCall_Update;
    case HIDESTATE_RunToSpot:
      if (_Kind == GloamFSMCall_Enter) EnterRunToSpot();
      else if (_Kind == GloamFSMCall_Exit && !bLeaving) ExitRunToSpot();
      return TRUE;
    case HIDESTATE_EnterSpot:
      if (_Kind == GloamFSMCall_Enter) {
        if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->SetPhysics(PHYS_None);
        EnterSpotAnimation(FALSE);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mSecondChild && !bLeaving) ChangeState(HIDESTATE_Hidden, TRUE);
      } else if (!bLeaving) {
        ShowNPC(FALSE);
      }
      return TRUE;
    case HIDESTATE_Hidden:
      if (_Kind == GloamFSMCall_Enter) mTimer = HideTime;
      else if (_Kind == GloamFSMCall_Update) UpdateHidden(_DeltaTime);
      return TRUE;
    case HIDESTATE_LeaveSpot:
      if (_Kind == GloamFSMCall_Enter) EnterLeaveSpot();
      else if (_Kind == GloamFSMCall_Update) UpdateLeaveSpot(_DeltaTime);
      else ExitLeaveSpot();
      return TRUE;
    case HIDESTATE_Done:
      if (_Kind == GloamFSMCall_Enter) EnterDone();
      return _Kind != GloamFSMCall_Update;
    default:
      return FALSE;
  }
}

void UGloamAIBehaviorHide::EnterChooseSpot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AGloamAIHidingSpot* Spot = Pawn ? FindHidingSpot(Pawn, Pawn->Location, Pawn->mCurrentRoomId) : nullptr;
  if (!Spot) {
    ChangeState(HIDESTATE_Done, TRUE);
    return;
  }
  Spot->mOccupant = Pawn;
  mHidingSpot = Spot;
  ChangeState(HIDESTATE_RunToSpot, TRUE);
}

void UGloamAIBehaviorHide::EnterRunToSpot() {
  AGloamAIHidingSpot* Spot = mHidingSpot;
  if (!Spot) {
    ChangeState(HIDESTATE_Done, TRUE);
    return;
  }
  StartRoleChild<UGloamAIBehaviorGoto>(mFirstChild, [&](UGloamAIBehaviorGoto& _Goto) {
    _Goto.SetDestination(Spot->Location, TRUE);
    _Goto.SetFinalDirection(Spot->Rotation.Vector());
  });
}

void UGloamAIBehaviorHide::ExitRunToSpot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AGloamAIHidingSpot* Spot = mHidingSpot;
  if (!Pawn || !Spot) return;
  if (UWorld* World = Pawn->GetWorld()) World->FarMoveActor(Pawn, Spot->Location, FALSE, TRUE);
  Pawn->SetDesiredRotation(Spot->Rotation, TRUE, TRUE, -1.f);
  Pawn->ClearFocus(NPCFOCUS_Both, GetFName());
}

void UGloamAIBehaviorHide::EnterSpotAnimation(UBOOL /*_bExit*/) {
  // The spot's own animations are content the spot does not carry here: the child ends at once.
  StartRoleChild(UGloamAIBehaviorPlayAnim::StaticClass(), mSecondChild);
}

void UGloamAIBehaviorHide::UpdateHidden(FLOAT _DeltaTime) {
  mTimer -= _DeltaTime;
  if (mTimer >= 0.f) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  // It comes out near its enemy when a spot is free there, else where it went in.
  AGloamAIHidingSpot* Spot = Target ? FindHidingSpot(Pawn, Target->Location, Pawn->mCurrentRoomId) : nullptr;
  if (Spot) {
    ReleaseHidingSpot();
    Spot->mOccupant = Pawn;
    mHidingSpot = Spot;
  }
  ChangeState(HIDESTATE_LeaveSpot, TRUE);
}

void UGloamAIBehaviorHide::EnterLeaveSpot() {
  mTimer = 0.f;
  if (mHideFlags & HIDEFLAG_Leaving) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mHidingSpot) {
    if (UWorld* World = Pawn->GetWorld()) World->FarMoveActor(Pawn, mHidingSpot->Location, FALSE, TRUE);
    FRotator Facing = mHidingSpot->Rotation;
    // It comes out facing away from the spot.
    Facing.Yaw += 32767;
    Pawn->SetRotation(Facing);
  }
  EnterSpotAnimation(TRUE);
}

void UGloamAIBehaviorHide::UpdateLeaveSpot(FLOAT _DeltaTime) {
  if (!mSecondChild) {
    ChangeState(HIDESTATE_Done, TRUE);
    return;
  }
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (mTimer > RevealDelay && Pawn && Pawn->bHidden) ShowNPC(TRUE);
  mTimer += _DeltaTime;
}

void UGloamAIBehaviorHide::ExitLeaveSpot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && Pawn->mDefensiveMoodTrigger) Pawn->mDefensiveMoodTrigger->Reset(FALSE);
  if (Pawn) Pawn->SetPhysics(PHYS_Walking);
  ReleaseHidingSpot();
  mHidingSpot = nullptr;
  ShowNPC(TRUE);
}

void UGloamAIBehaviorHide::EnterDone() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn) {
    Pawn->SetFocusOnActor(Pawn->GetCombatTarget(), NPCFOCUS_Both, GetFName());
    ShowNPC(TRUE);
    Pawn->mFightStage = 0;
  }
  ReleaseHidingSpot();
  mSecondChild = nullptr;
  OnCompleted(0);
}

void UGloamAIBehaviorHide::ReleaseHidingSpot() {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (mHidingSpot && Pawn && mHidingSpot->mOccupant == Pawn) mHidingSpot->mOccupant = nullptr;
}

void UGloamAIBehaviorHide::ShowNPC(UBOOL _bShown) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  Pawn->SetHidden(!_bShown);
  Pawn->SetCollision(_bShown, _bShown, Pawn->bIgnoreEncroachers);
}
