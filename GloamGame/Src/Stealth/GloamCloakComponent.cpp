#include "GloamCloakComponent.h"

#include "AkSoundAssets.h"
#include "GameStateMachineBase.h"
#include "GloamAudioDevice.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnAkAudioDevice.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnLightComponent.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamCloakData) {
  PROPERTY(mBlendOutCurve);
  PROPERTY(mState);
}

const void* FGloamCloakEffectController::StaticType() {
  static const char Tag = 0;
  return &Tag;
}

void FGloamCloakEffectController::Shutdown() {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager) return;
  if (Data) Data->mState = 2;
  for (INT& Handle : EffectHandles) {
    Manager->RemoveEffect(Handle, 0.f);
    Handle = -1;
  }
}

namespace {

FGloamCloakEffectController* ControllerOf(QWORD _Context) {
  return reinterpret_cast<FGloamCloakEffectController*>(_Context & ~(QWORD)GAMESTATE_KindMask);
}

FGameState* MakeCloakState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack, BYTE _State);

// Every cloak state goes where the stealth code asks.
class FCloakState : public FGameState {
public:
  FCloakState(FGameStateMachine& _Machine, QWORD _Context, BYTE _Kind)
      : FGameState(_Machine), mController(ControllerOf(_Context)), mKind(_Kind) {}
  UBOOL IsDone() const override { return FALSE; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  BYTE GetKind() const { return mKind; }

protected:
  UGloamCloakComponent* GetComponent() const { return mController ? mController->Component : nullptr; }
  FGloamCloakEffectController* mController;
  BYTE mKind;
};

class FCloakStateA final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  FCloakStateA(FGameStateMachine& _Machine, QWORD _Context) : FCloakState(_Machine, _Context, CLOAKSTATE_A) {}
};

class FCloakStateD final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  FCloakStateD(FGameStateMachine& _Machine, QWORD _Context) : FCloakState(_Machine, _Context, CLOAKSTATE_D) {}
};

class FCloakStateC final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  FCloakStateC(FGameStateMachine& _Machine, QWORD _Context) : FCloakState(_Machine, _Context, CLOAKSTATE_C) {}
  void OnEnter() override { mTimer = GetComponent() ? GetComponent()->GetTimedStateDuration() : 0.f; }
  void Update(FLOAT _DeltaTime) override { mTimer -= _DeltaTime; }
  FLOAT mTimer = 0.f;
};

// The two effect states: the state sound on entry, the effect exit on leaving.
class FCloakEffectState : public FCloakState {
public:
  FCloakEffectState(FGameStateMachine& _Machine, QWORD _Context, BYTE _Kind, DWORD _StateId, BYTE _DataState)
      : FCloakState(_Machine, _Context, _Kind), mStateId(_StateId), mDataState(_DataState) {}
  void OnEnter() override {
    UGloamCloakComponent* Component = GetComponent();
    if (!Component || !Component->mSoundSettings) return;
    Component->PlayStateSound(mKind == CLOAKSTATE_B ? Component->mSoundSettings->mFirstEffectEvent
                                                    : Component->mSoundSettings->mSecondEffectEvent,
                              mStateId);
  }
  void OnExit() override {
    if (!mController) return;
    if (mController->Data) mController->Data->mState = mDataState;
    if (FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager()) {
      Manager->RemoveEffect(mController->EffectHandles[0], GetBlendOutTime());
      mController->EffectHandles[0] = -1;
    }
  }
  virtual FLOAT GetBlendOutTime() const = 0;

protected:
  DWORD mStateId;
  BYTE mDataState;
};

class FCloakStateB final : public FCloakEffectState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  FCloakStateB(FGameStateMachine& _Machine, QWORD _Context)
      : FCloakEffectState(_Machine, _Context, CLOAKSTATE_B, UGloamCloakComponent::FirstEffectStateId, 0) {}
  FLOAT GetBlendOutTime() const override {
    const UGloamCloakData* Data = mController ? mController->Data : nullptr;
    return Data && Data->mBlendOutCurve ? Data->mBlendOutCurve->GetLastKeyTime() : 0.f;
  }
  INT mExtra = 0;
};

class FCloakStateG final : public FCloakEffectState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  FCloakStateG(FGameStateMachine& _Machine, QWORD _Context)
      : FCloakEffectState(_Machine, _Context, CLOAKSTATE_G, UGloamCloakComponent::SecondEffectStateId, 1) {}
  FLOAT GetBlendOutTime() const override { return UGloamCloakComponent::SecondEffectBlendOutTime; }
};

template <BYTE Kind> FGameState* CloakFactory(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack) {
  return MakeCloakState(_Machine, _Context, _Stack, Kind);
}

FGameState* MakeCloakState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack, BYTE _State) {
  switch (_State) {
  case CLOAKSTATE_B: return ConstructGameState<FCloakStateB>(_Machine, _Context, _Stack);
  case CLOAKSTATE_C: return ConstructGameState<FCloakStateC>(_Machine, _Context, _Stack);
  case CLOAKSTATE_D: return ConstructGameState<FCloakStateD>(_Machine, _Context, _Stack);
  case CLOAKSTATE_G: return ConstructGameState<FCloakStateG>(_Machine, _Context, _Stack);
  default: return ConstructGameState<FCloakStateA>(_Machine, _Context, _Stack);
  }
}

FGameStateFactory CloakFactoryOf(BYTE _State) {
  switch (_State) {
  case CLOAKSTATE_B: return &CloakFactory<CLOAKSTATE_B>;
  case CLOAKSTATE_C: return &CloakFactory<CLOAKSTATE_C>;
  case CLOAKSTATE_D: return &CloakFactory<CLOAKSTATE_D>;
  case CLOAKSTATE_G: return &CloakFactory<CLOAKSTATE_G>;
  default: return &CloakFactory<CLOAKSTATE_A>;
  }
}

void FCloakState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  const UGloamCloakComponent* Component = GetComponent();
  if (!Component || Component->mRequestedState == mKind) return;
  _Out = FGameStateTransition::Replace(CloakFactoryOf(Component->mRequestedState), reinterpret_cast<QWORD>(mController));
}

INT StateTypeIdOf(BYTE _State) {
  switch (_State) {
  case CLOAKSTATE_B: return FCloakStateB::StaticStateTypeId();
  case CLOAKSTATE_C: return FCloakStateC::StaticStateTypeId();
  case CLOAKSTATE_D: return FCloakStateD::StaticStateTypeId();
  case CLOAKSTATE_G: return FCloakStateG::StaticStateTypeId();
  default: return FCloakStateA::StaticStateTypeId();
  }
}

}  // namespace

IMPLEMENT_CLASS(UGloamCloakComponent) {
  CONFIG(Game);
  PROPERTY(mHero);
  PROPERTY(mForceHideEffect);
  PROPERTY(mHideEffectRequests);
  PROPERTY_INT(mCloakFlags);
  PROPERTY(mCloakData);
  PROPERTY(mSoundSettings);
  PROPERTY(mTestPointOffset, CPF_Config);
  PROPERTY(mTestPointBones, CPF_Config);
  PROPERTY(mRequestedState);
  PROPERTY(mTimedStateDuration, CPF_Config);
  NATIVE(ForceHideCloakEffect);
}

UBOOL UGloamCloakComponent::GTestPointsOnPawnAxis = FALSE;
FLOAT UGloamCloakComponent::GTestPointVerticalOffset = 0.f;

void UGloamCloakComponent::ApplyEffectVisibility() {
  const UBOOL bShown = mForceHideEffect == 0 && mHideEffectRequests == 0;
  if (bShown) mCloakFlags |= CLOAKFLAG_EffectsShown;
  else mCloakFlags &= ~CLOAKFLAG_EffectsShown;
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager || !mController) return;
  for (INT Slot : {0, 2, 1}) Manager->SetEffectVisible(mController->EffectHandles[Slot], bShown ? 1 : 0);
}

void UGloamCloakComponent::UpdateHideCloakEffectCount(UBOOL Release) {
  // Extra releases are ignored: a count below zero would hide the effects for good.
  if (Release) mHideEffectRequests = Max(0, mHideEffectRequests - 1);
  else ++mHideEffectRequests;
  ApplyEffectVisibility();
}

void UGloamCloakComponent::ForceHideCloakEffect(UBOOL Hide) {
  mForceHideEffect = Hide ? 1 : 0;
  ApplyEffectVisibility();
}

void UGloamCloakComponent::SuspendCloakEffect() { mCloakFlags |= CLOAKFLAG_Suspended; }

void UGloamCloakComponent::ResumeCloakEffect() {
  mCloakFlags &= ~CLOAKFLAG_Suspended;
  if (!(mCloakFlags & CLOAKFLAG_ReleasePending)) return;
  UpdateHideCloakEffectCount(TRUE);
  mCloakFlags &= ~CLOAKFLAG_ReleasePending;
}

UBOOL UGloamCloakComponent::IsInCloakState(BYTE State) const {
  return mMachine && mMachine->IsStarted() && mMachine->IsInState(StateTypeIdOf(State));
}

UBOOL UGloamCloakComponent::IsNotInCloakStateD() const { return !IsInCloakState(CLOAKSTATE_D); }

FVector UGloamCloakComponent::GetVisibilityTestPoint(INT Index) const {
  const AActor* OwnerActor = Owner;
  const FVector OwnerLocation = OwnerActor ? OwnerActor->Location : FVector();
  if (mTestPointBones.Num() == 0) return OwnerLocation;
  const USkeletalMeshComponent* Mesh = mHero ? mHero->Mesh : nullptr;
  if (mHero && IsHeroInVNavState(mHero) && Mesh) {
    FVector Head;
    FRotator Unused;
    const FName HeadName(TEXT("Bone-Head"));
    if (Mesh->GetSocketWorldLocationAndRotation(HeadName, Head, &Unused)) return Head;
    return Mesh->GetBoneLocation(HeadName);
  }
  const INT Bone = mTestPointBones(Clamp(Index, 0, mTestPointBones.Num() - 1));
  if (Bone == -1 || !Mesh) return OwnerLocation;
  FVector Point = Mesh->GetBoneMatrix(Bone).GetOrigin();
  if (GTestPointsOnPawnAxis && mHero) {
    Point.X = mHero->Location.X;
    Point.Y = mHero->Location.Y;
  }
  Point.Z += GTestPointVerticalOffset;
  if (Abs(mTestPointOffset) >= 1e-8f && mHero) Point += mHero->Rotation.Vector() * mTestPointOffset;
  return Point;
}

INT UGloamCloakComponent::GetNextVisibilityTestIndex(INT Index) const {
  // No bones: every test takes the owner's location, at index 0.
  const INT Count = mTestPointBones.Num();
  return Count > 0 ? (Index + 1) % Count : 0;
}

void UGloamCloakComponent::StartCloak(AGloamPawn_Hero* Hero) {
  if (mMachine) return;
  mHero = Hero;
  if (!mCloakData) mCloakData = ConstructObject<UGloamCloakData>(this);
  mController = new FGloamCloakEffectController();
  mController->Component = this;
  mController->Data = mCloakData;
  mMachine = new FGameStateMachine();
  mMachine->Start(FGameStateMachineDesc{CloakFactoryOf(CLOAKSTATE_A), reinterpret_cast<QWORD>(mController)}, this,
                  1024);
}

FLOAT UGloamCloakComponent::GetTimedStateDuration() const {
  return mHero && mHero->mHeroSettings ? mHero->mHeroSettings->mCloakTimedStateDuration : mTimedStateDuration;
}

void UGloamCloakComponent::PlayStateSound(UObject* Event, DWORD StateId) {
  if (!mHero) return;
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!Device) return;
  if (const UAkEvent* AkEvent = Cast<UAkEvent>(Event)) Device->PostEvent(mHero, AkEvent->GetEventID(), NAME_None);
  Device->SetState(CloakStateGroupId, StateId);
}

void UGloamCloakComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (mMachine && mMachine->IsStarted()) mMachine->Tick(DeltaSeconds);
}

void UGloamCloakComponent::BeginDestroy() {
  if (mMachine) {
    if (mController) mController->Shutdown();
    mMachine->Stop(FALSE);
    delete mMachine;
    mMachine = nullptr;
    delete mController;
    mController = nullptr;
  }
  Super::BeginDestroy();
}

IMPLEMENT_CLASS(UGloamLightSensorComponent) {
  CONFIG(Game);
  PROPERTY_BOOL(mbPointLightHeight, CPF_Config);
  PROPERTY_BOOL(mbDirectionalWeighting, CPF_Config);
  PROPERTY(mFacing);
}

FLOAT UGloamLightSensorComponent::ComputeLightContribution(const ULightComponent* Light, const FVector& Point,
                                                           const FVector& Direction, FLOAT PointLightHeight,
                                                           FLOAT Scale) const {
  if (!Light || !Light->bEnabled) return 0.f;
  FVector P = Point;
  if (mbPointLightHeight && Light->IsA(UPointLightComponent::StaticClass())) P.Z = PointLightHeight;
  const FLinearColor Colour = Light->GetDirectIntensity(P);
  FLOAT L = (0.3f * Colour.R + 0.59f * Colour.G + 0.11f * Colour.B) * Scale;
  if (mbDirectionalWeighting && mFacing.Z != 0.f) {
    const FLOAT SizeSquared = Direction.SizeSquared();
    FVector N = Direction;
    if (SizeSquared < 1e-8f) N = FVector();
    else if (SizeSquared != 1.f) N = Direction / appSqrt(SizeSquared);
    L *= Clamp(N | mFacing, 0.f, 1.f);
  }
  return L;
}
