#include "GloamCustomHardestModeManager.h"

#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInputManager.h"
#include "GloamNameConstants.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamUIComponentManager.h"
#include "Player/3C/Gloam3CComponentManager.h"
#include "Player/3C/GloamCameraAimComponent.h"
#include "Player/Moves/Gloam3CPassive.h"
#include "Player/Moves/Gloam3CScriptedMove.h"
#include "TimeDilationManager.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamCustomHardestModeFailSequence) {
  CONFIG(Engine);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mElapsed, CPF_Transient);
  PROPERTY(mDuration);
  PROPERTY(mLookDelay);
  PROPERTY(mSlowMotionStart);
  PROPERTY(mEffectStart);
  PROPERTY(mLookBlendTime);
  PROPERTY(mSlowMotionBlendTime);
  PROPERTY(mSlowMotionTarget);
  PROPERTY(mFailLocation, CPF_Transient);
  PROPERTY(mEffectHandle, CPF_Transient);
  PROPERTY(mEffectTemplate);
  PROPERTY(mInputLockNames);
}

IMPLEMENT_CLASS(UGloamCustomHardestModeManager) {
  PROPERTY(mLastFailLocation, CPF_Transient);
  PROPERTY_INT(mFailCount, CPF_Transient);
  PROPERTY(mFailSequence);
}

namespace {

FName FailDilationName() { return GloamName<TEXT("CustomHardestFail")>(); }

AWorldInfo* LocalWorldInfo(AGloamPlayerController* _Controller) { return _Controller ? _Controller->GetWorldInfo() : nullptr; }

UTimeDilationManager* DilationManager(AGloamPlayerController* _Controller) {
  const AWorldInfo* Info = LocalWorldInfo(_Controller);
  return Info && Info->Game ? Info->Game->TimeDilationManager : nullptr;
}

void LockInput(AGloamPlayerController* _Controller, const TArray<FName>& _Names, UBOOL _bLock) {
  UGloamInputManager* Input = _Controller ? _Controller->mInputManager : nullptr;
  if (!Input) return;
  for (FName Name : _Names) {
    if (_bLock) Input->BlockAction(Name, CUSTOMHARDEST_InputLockLevel);
    else Input->UnblockAction(Name, CUSTOMHARDEST_InputLockLevel);
  }
}

}  // namespace

UBOOL OpenDeathMenuWithFlag(UBOOL _bFlag) {
  UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
  auto* Menu = UI ? Cast<UGloamUIDeathMenuComponent>(UI->GetComponent(GLOAMUI_DeathMenu)) : nullptr;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Menu || !Hero) return FALSE;
  Menu->mDeathMenuFlags = (Menu->mDeathMenuFlags & ~1u) | (_bFlag ? 1u : 0u);
  // The hero's rules for the menu hold (none in challenge mode or an unattended start).
  return Hero->OpenDeathMenu();
}

void UGloamCustomHardestModeFailSequence::Start(const FVector& _Location, UBOOL _bDeathMenuFlag) {
  if (IsRunning()) return;
  mElapsed = 0.f;
  mFlags = FAILFLAG_Running | (_bDeathMenuFlag ? FAILFLAG_DeathMenu : 0);
  mFailLocation = _Location;
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  LockInput(Controller, mInputLockNames, TRUE);
  SetGloamEngineFlag(CUSTOMHARDEST_StateWord, CUSTOMHARDEST_StateBit);
}

void UGloamCustomHardestModeFailSequence::Stop() {
  if (!IsRunning()) return;
  mElapsed = 0.f;
  mFlags = (mFlags & ~FAILFLAG_Running) | FAILFLAG_DeathMenu;
  mFailLocation = FVector();
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  LockInput(Controller, mInputLockNames, FALSE);
  ClearGloamEngineFlag(CUSTOMHARDEST_StateWord, CUSTOMHARDEST_StateBit);
  if (UTimeDilationManager* Dilation = DilationManager(Controller)) {
    Dilation->ResetCustomTimeDilation(LocalWorldInfo(Controller), FailDilationName());
  }
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (Effects && mEffectHandle != -1) {
    if (!Effects->IsEffectInactive(mEffectHandle)) Effects->RemoveEffect(mEffectHandle, 0.f);
    if (mEffectTemplate) mEffectTemplate->EffectFlags &= ~UGloamPostProcessEffectDesc::EFFECTDESC_InUse;
  }
  mEffectHandle = -1;
}

void UGloamCustomHardestModeFailSequence::Update(FLOAT _DeltaTime) {
  if (!IsRunning()) return;
  const FLOAT Previous = mElapsed;
  mElapsed += _DeltaTime;
  if (mElapsed >= mDuration) {
    Stop();
    OpenDeathMenuWithFlag((mFlags & FAILFLAG_DeathMenu) != 0);
    return;
  }
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  if (!mFailLocation.IsZero() && mElapsed >= mLookDelay) {
    AGloamPawn_Hero* Hero = Controller ? Cast<AGloamPawn_Hero>(Controller->Pawn) : nullptr;
    FGloam3CController* Machine = Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
    FGloam3CScriptedMove* Camera = Machine ? GetScriptedMove(Machine) : nullptr;
    if (Camera && IsHeroInCinematicState(Hero)) {
      const FVector Direction = mFailLocation - Hero->Location;
      FVector Flat(Direction.X, Direction.Y, 0.f);
      const FLOAT FlatLength = Flat.Size();
      Flat = FlatLength >= 1e-8f ? Flat / FlatLength : FVector();
      Camera->ResetBlendedLocationRotation();
      Camera->TargetLocation = Hero->Location;
      Camera->TargetRotation = Flat.IsZero() ? Hero->Rotation : Flat.Rotation();
      Camera->Duration = mLookBlendTime;
      Camera->MoveFlags = (Camera->MoveFlags | FGloam3CScriptedMove::bRotate | FGloam3CScriptedMove::bUserMark) &
                          ~FGloam3CScriptedMove::bAbortOnDrift;
      if (Hero->mCameraAimComponent) Hero->mCameraAimComponent->SetLookTarget(mFailLocation, 180.f);
    }
    // The turn happens once.
    mFailLocation = FVector();
  }
  if (mElapsed >= mSlowMotionStart) {
    if (Previous < mSlowMotionStart) {
      BlendedFloatSet(mTimeDilation, 1.f, 0.f);
      BlendedFloatStart(mTimeDilation, mSlowMotionTarget, mSlowMotionBlendTime, 0.f, FALSE);
    }
    BlendedFloatUpdate(mTimeDilation, _DeltaTime);
    if (UTimeDilationManager* Dilation = DilationManager(Controller)) {
      Dilation->SetCustomTimeDilation(LocalWorldInfo(Controller), mTimeDilation.Value, FailDilationName());
    }
  }
  if (mElapsed >= mEffectStart && Previous < mEffectStart) {
    FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
    if (Controller && Effects && mEffectHandle == -1 && mEffectTemplate) {
      FGloamPostProcessBlendParams Params;
      Params.BlendInTime = mEffectTemplate->BlendInTime;
      Params.BlendOutTime = mEffectTemplate->BlendOutTime;
      Effects->AddEffect(mEffectHandle, Controller, Params);
      mEffectTemplate->EffectFlags |= UGloamPostProcessEffectDesc::EFFECTDESC_InUse;
      CameraEffectStackAddColorCorrectionLayer(*Effects, mEffectHandle, mEffectTemplate->Settings.ColorCorrection,
                                               nullptr, TEXT("ColorCorrection"));
      Effects->SetEffectEnabled(mEffectHandle, 1);
    }
  }
}

void UGloamCustomHardestModeFailSequence::BeginDestroy() {
  Stop();
  Super::BeginDestroy();
}

void UGloamCustomHardestModeManager::PostInitProperties() {
  Super::PostInitProperties();
  if (!IsTemplate() && !mFailSequence) mFailSequence = ConstructObject<UGloamCustomHardestModeFailSequence>(this);
}

void UGloamCustomHardestModeManager::TriggerFailure(const FVector& _Location, UBOOL _bFlag) {
  mLastFailLocation = _Location;
  mbLastFailFlag = _bFlag;
  ++mFailCount;
  if (mFailSequence) mFailSequence->Start(_Location, _bFlag);
  else OpenDeathMenuWithFlag(_bFlag);
}

void UGloamCustomHardestModeManager::CancelFailure() {
  if (mFailSequence) mFailSequence->Stop();
}

void UGloamCustomHardestModeManager::Update(FLOAT _DeltaTime) {
  if (mFailSequence) mFailSequence->Update(_DeltaTime);
}
