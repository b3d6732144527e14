/*
 * Decides how well the hero is hidden and shows it through post-process effects, sound, the gem in
 * the interface and level events. Attach builds the state machine and the context its states
 * share; Tick then drives it. CloakRoot smooths the light sensor's reading and compares it with
 * the threshold to choose CloakHidden or CloakVisible, which each choose a child state of their
 * own. The context holds the effect handles, where -1 stands for no effect, so whoever removes an
 * effect must also reset its handle. LightAtPoint is a separate query that adds up the world's
 * lights at one position.
 */
#include "GloamCloakComponent.h"

#include "AkSoundAssets.h"
#include "GameStateMachineBase.h"
#include "GloamAudioDevice.h"
#include "GloamCamera.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIGem.h"
#include "UnAkAudioDevice.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnLentArray.h"
#include "UnLightComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <algorithm>
#include <cstring>

namespace {

const TCHAR* const CloakMachineName = TEXT("Cloak HSM");
constexpr INT CloakStatePoolSize = 1024;
// The smoothing of the visibility and lighting scale, and of the cloak effect's strength.
constexpr FLOAT VisibilitySmoothingTime = 1.f / 30.f;
// Used as dt / (dt + time): a frame of 1/30 s moves the effect's weight 1/6 of the way to its
// target, where the shorter visibility time above gives 1/2.
constexpr FLOAT EffectSmoothingTime = 1.f / 6.f;
// Smoothing of this kind only approaches its target, so the weight is set to it once the gap is
// smaller than this.
constexpr FLOAT EffectSnap = 1e-4f;
constexpr FLOAT CloakLightMinWeight = 0.01f;
constexpr FLOAT MinLightValue = 1e-4f;
// The light-at-point query's line check, toward shadow-casting lights.
constexpr DWORD LightCheckTraceFlags = 0x802697;

// Copies the bits and does not convert the number: 1.0 becomes 0x3F800000, not 1.
DWORD FloatWord(FLOAT _Value) {
  DWORD Word;
  std::memcpy(&Word, &_Value, sizeof(Word));
  return Word;
}


// The low bits covered by the kind mask may carry a tag, so they are cleared before the word is
// used as a pointer again.
FGloamCloakContext* ContextOf(QWORD _Context) {
  return reinterpret_cast<FGloamCloakContext*>(_Context & ~(QWORD)GAMESTATE_KindMask);
}

// Common base of the cloak states. They hold no data of the component but reach it through the
// shared context, which must outlive them. None of them reports itself done; they change only by
// the transitions they ask for.
class FCloakState : public FGameState {
public:
  FCloakState(FGameStateMachine& _Machine, QWORD _Context) : FGameState(_Machine), mContext(ContextOf(_Context)) {}
  UBOOL IsDone() const override { return FALSE; }

protected:
  UGloamCloakComponent* GetCloak() const { return mContext ? mContext->Owner : nullptr; }
  QWORD ContextWord() const { return reinterpret_cast<QWORD>(mContext); }
  // A child of the kind unless the current child is one already.
  template <class TChild> void PushChild(FGameStateTransition& _Out) const {
    const FGameState* Child = GetChild();
    // Without this test a new child would be asked for at each check, and the running one would
    // lose its timer or smoothing and repeat its entry effects.
    if (Child && Child->GetStateTypeId() == TChild::StaticStateTypeId()) return;
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<TChild>, ContextWord());
  }
  FGloamCloakContext* mContext;
};

class CloakExposed final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FCloakState::FCloakState;
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("CloakExposed")); }
};

// A short delay before the hero counts as exposed. It ends when the time has run out or when the
// upgrade that grants it stops being active, whichever comes first.
class CloakVisibleGrace final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FCloakState::FCloakState;
  void OnEnter() override { mTimer = GetCloak() ? GetCloak()->GetGraceTime() : 0.f; }
  void Update(FLOAT _DeltaTime) override { mTimer -= _DeltaTime; }
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("CloakVisibleGrace: %.2f s left"), mTimer));
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    const UGloamCloakComponent* Cloak = GetCloak();
    // With a grace time of 0 the first check already moves on to CloakExposed.
    if (mTimer <= 0.f || !Cloak || !Cloak->IsGraceConditionMet()) {
      _Out = FGameStateTransition::Replace(&ConstructGameState<CloakExposed>, ContextWord());
    }
  }
  FLOAT mTimer = 0.f;
};

// Active while the smoothed visibility is above the threshold. It opens one child, the grace
// period or CloakExposed; the grace state replaces itself with CloakExposed later.
class CloakVisible final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FCloakState::FCloakState;
  void OnEnter() override {
    UGloamCloakComponent* Cloak = GetCloak();
    if (!Cloak) return;
    Cloak->PlayStateSound(FALSE);
    Cloak->PublishStatus(VISIBILITY_Visible);
    // Latched on entry: an upgrade that becomes active while the hero is already visible gives no
    // grace until he has been hidden and seen again.
    mbGrace = Cloak->IsGraceConditionMet();
  }
  void OnExit() override {
    UGloamCloakComponent* Cloak = GetCloak();
    if (!mContext || !Cloak) return;
    if (mContext->Settings) mContext->Settings->LastExitState = 1;
    if (FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager()) {
      Manager->RemoveEffect(mContext->CloakEffect, UGloamCloakComponent::VisibleBlendOutTime);
    }
    // The removed effect may still be blending out, but its handle is given up, so the entry into
    // CloakHidden adds a fresh effect.
    mContext->CloakEffect = -1;
  }
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("CloakVisible: grace %s"), mbGrace ? TEXT("latched") : TEXT("none")));
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // Any child will do here. Asking for the grace child again after it had become CloakExposed
    // would restart the delay.
    if (GetChild()) return;
    if (mbGrace) PushChild<CloakVisibleGrace>(_Out);
    else PushChild<CloakExposed>(_Out);
  }
  UBOOL mbGrace = FALSE;
};

class CloakHiddenPartlyLit final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FCloakState::FCloakState;
  void OnEnter() override {
    if (UGloamCloakComponent* Cloak = GetCloak()) Cloak->PublishStatus(VISIBILITY_HiddenPartlyLit);
  }
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("CloakHiddenPartlyLit")); }
};

class CloakHiddenDark final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FCloakState::FCloakState;
  void OnEnter() override {
    if (UGloamCloakComponent* Cloak = GetCloak()) Cloak->PublishStatus(VISIBILITY_HiddenDark);
  }
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("CloakHiddenDark")); }
};

// Active while the smoothed visibility is at or below the threshold. On top of the dark or partly
// lit child it moves the cloak effect with the hero and the camera.
class CloakHidden final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FCloakState::FCloakState;
  void OnEnter() override {
    UGloamCloakComponent* Cloak = GetCloak();
    if (!Cloak) return;
    Cloak->PlayStateSound(TRUE);
    // Does nothing if a cloak effect is still live, such as the one BeginPlay adds.
    Cloak->AddEffectOfKind(0);
  }
  void OnExit() override {
    if (!mContext) return;
    if (mContext->Settings) mContext->Settings->LastExitState = 0;
    if (FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager()) {
      // Without settings the effect is removed with no blend; otherwise it fades for the length of
      // the blend-out curve.
      Manager->RemoveEffect(mContext->CloakEffect, mContext->Settings ? mContext->Settings->GetBlendOutTime() : 0.f);
    }
    mContext->CloakEffect = -1;
  }
  void Update(FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("CloakHidden: motion %.2f"), Max(Abs(mSmoothedRate.X), Abs(mSmoothedRate.Y))));
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    const UGloamCloakComponent* Cloak = GetCloak();
    // Evaluated at each check, so the child switches as soon as a sensor crosses the partial
    // threshold. PushChild leaves the right child alone, so the status is published only on a
    // change.
    if (Cloak && Cloak->IsPartlyLit()) PushChild<CloakHiddenPartlyLit>(_Out);
    else PushChild<CloakHiddenDark>(_Out);
  }

private:
  FVector2D mSmoothedRate;
  // The smoothed rate summed over time. It is not pulled back to zero, so the sway stays where it
  // was when the motion stops.
  FVector2D mOffset;
  FRotator mLastCameraRotation;
  // Until a first camera rotation has been stored there is nothing to take a difference from;
  // without this flag the first frame would show up as a violent turn.
  UBOOL mbHasCamera = FALSE;
};

// Top state of the machine. It owns the smoothing and the effect updates, so these run whether the
// hero is hidden or visible.
class CloakRoot final : public FCloakState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FCloakState::FCloakState;
  void Update(FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    const UGloamCloakComponent* Cloak = GetCloak();
    if (!Cloak) {
      _Lines.AddItem(TEXT("CloakRoot"));
      return;
    }
    _Lines.AddItem(FString::Printf(TEXT("CloakRoot: visibility %.2f, threshold %.2f, lighting scale %.2f"),
                                   Cloak->SmoothedVisibility, Cloak->Threshold, Cloak->LightingScale));
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    const UGloamCloakComponent* Cloak = GetCloak();
    if (!Cloak) return;
    // Equality counts as hidden: with a threshold of 0.3, a visibility of 0.3 hides the hero and
    // 0.31 shows him.
    if (Cloak->Threshold >= Cloak->SmoothedVisibility) PushChild<CloakHidden>(_Out);
    else PushChild<CloakVisible>(_Out);
  }
};

void CloakRoot::Update(FLOAT _DeltaTime) {
  UGloamCloakComponent* Cloak = GetCloak();
  if (!Cloak) return;
  // The share of the gap closed in this frame: 1/2 for a frame of 1/30 s, 1/3 for 1/60 s and 0 for
  // a frame without time.
  const FLOAT K = _DeltaTime / (_DeltaTime + VisibilitySmoothingTime);
  // Without a light sensor the last smoothed value stays.
  if (Cloak->LightSensor) {
    Cloak->SmoothedVisibility += (Cloak->LightSensor->GetVisibilityFactor() - Cloak->SmoothedVisibility) * K;
  }
  // The grace period counts as not exposed, so the scale starts to rise only once CloakExposed is
  // active.
  const FLOAT Target = Cloak->IsCloakNotExposed() ? 0.f : 1.f;
  Cloak->LightingScale += (Target - Cloak->LightingScale) * K;

  // SuspendCloakEffect only asks for this check. It is repeated each update until the view target
  // is a camera actor, because the camera may switch some frames after the request.
  if (Cloak->bPendingCameraCheck) {
    const AGloamPlayerController* Player = Cloak->Hero ? Cloak->Hero->FindGloamPlayerController() : nullptr;
    const ACamera* Camera = Player ? Player->PlayerCamera : nullptr;
    if (const ACameraActor* CameraActor = Camera ? Cast<ACameraActor>(Camera->ViewTarget.Target) : nullptr) {
      // A camera actor that keeps its own post-processing lets the cloak effects show.
      if (!(CameraActor->CameraActorFlags & ACameraActor::CAMACTOR_KeepPostProcess)) {
        Cloak->UpdateHideCloakEffectCount(FALSE);
        // Remembers that one hide was counted here, so that ResumeCloakEffect releases exactly
        // that one and leaves the hides of other callers in place.
        Cloak->bHiddenForCamera = 1;
      }
      Cloak->bPendingCameraCheck = 0;
    }
  }
  // While a hide is counted, the weights freeze at their last values and go on from there after
  // the release.
  if (Cloak->HideCount <= 0) Cloak->UpdateEffects(_DeltaTime);
}

void CloakHidden::Update(FLOAT _DeltaTime) {
  UGloamCloakComponent* Cloak = GetCloak();
  AGloamPawn_Hero* Hero = Cloak ? Cloak->Hero : nullptr;
  const UGloamCloakEffectSettings* Settings = mContext ? mContext->Settings : nullptr;
  const AGloamPlayerController* Player = Hero ? Hero->FindGloamPlayerController() : nullptr;
  const ACamera* Camera = Player ? Player->PlayerCamera : nullptr;
  // The time is a divisor in the turn rates below, so a frame without time is left out.
  if (!Hero || !Settings || !Camera || _DeltaTime <= 0.f) return;
  const FRotator CameraRotation = Camera->CameraCache.POV.Rotation;
  if (!mbHasCamera) {
    mLastCameraRotation = CameraRotation;
    mbHasCamera = TRUE;
  }
  // The hero's velocity in the camera's frame, as a share of his top speed.
  FVector Velocity = Hero->Velocity / Max(Hero->GroundSpeed, 1.f);
  // A hero faster than his ground speed, for instance when falling, counts as full speed: only the
  // direction of the velocity remains.
  if (Velocity.SizeSquared() > 1.f) Velocity = Velocity.SafeNormal();
  const FMatrix View = FRotationMatrix(CameraRotation);
  // Axis 1 of the view matrix points right and axis 0 forward, so both values lie between -1 and
  // 1, positive to the right and ahead.
  const FLOAT Side = Velocity | View.GetAxis(1);
  const FLOAT Forward = Velocity | View.GetAxis(0);
  // Turn rates in half-turns a second.
  const FRotator Turn = (CameraRotation - mLastCameraRotation).GetNormalized();
  mLastCameraRotation = CameraRotation;
  // A full turn is 65536 units. A yaw change of 1024 in 1/32 s gives 1024 / 32768 * 32 = 1
  // half-turn a second. The difference was normalised first, so crossing the wrap-around point
  // does not read as almost a full turn.
  const FLOAT YawRate = (FLOAT)Turn.Yaw / 32768.f / _DeltaTime;
  const FLOAT PitchRate = (FLOAT)Turn.Pitch / 32768.f / _DeltaTime;
  FVector2D Goal(YawRate * Settings->TurnSwayScale + Side * Settings->VelocitySwayScale,
                 PitchRate * Settings->TurnSwayScale + Forward * Settings->VelocitySwayScale);
  // In corner lock the fixed rest values replace the measured motion. They pass through the same
  // smoothing, so the change is gradual.
  if (IsHeroInCornerLockState(Hero)) Goal = FVector2D(Settings->RestSwayX, Settings->RestSwayY);
  // A smoothing time of 0.6 s gives a constant of 0.1 s; a frame of 0.025 s then closes 0.025 /
  // 0.125 = 1/5 of the gap.
  const FLOAT Alpha = _DeltaTime / (Settings->MotionSmoothingTime / 6.f + _DeltaTime);
  mSmoothedRate.X += (Goal.X - mSmoothedRate.X) * Alpha;
  mSmoothedRate.Y += (Goal.Y - mSmoothedRate.Y) * Alpha;
  mOffset.X += mSmoothedRate.X * _DeltaTime;
  mOffset.Y += mSmoothedRate.Y * _DeltaTime;
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  // The offsets above advance even when the layer is not there, so an effect added later takes up
  // the current sway.
  if (auto* Layer = Manager ? Manager->FindLayerParams<FGloamPostProcessCloakParams>(mContext->CloakEffect) : nullptr) {
    // The first two scalars are the sway, the third its speed.
    Layer->Scalar1 = mOffset.X;
    Layer->Scalar2 = mOffset.Y;
    Layer->Scalar3 = Max(Abs(mSmoothedRate.X), Abs(mSmoothedRate.Y));
  }
}

// The type ids are taken on first use from the machines' shared counter.
template <class TState> INT TypeIdOf() { return TState::StaticStateTypeId(); }

}  // namespace

// -- Settings -------------------------------------------------------------------------------------

IMPLEMENT_STRUCT(FGloamCloakLayerParams, GloamGame) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Values, CPF_Edit);
}

// The flags go first, then the values as raw float bits. With room for 4 words and 5 values, the
// flags and the first three values are written; with fewer values the remaining words keep what
// they held.
void FGloamCloakLayerParams::WriteWords(DWORD* _OutWords, INT _NumWords) const {
  if (_NumWords <= 0) return;
  _OutWords[0] = Flags;
  for (INT Index = 0; Index < Values.Num() && Index + 1 < _NumWords; ++Index) _OutWords[Index + 1] = FloatWord(Values[Index]);
}

IMPLEMENT_CLASS(UGloamCloakEffectSettings) {
  PROPERTY(BlendParams, CPF_Edit);
  PROPERTY(CloakLayer, CPF_Edit);
  PROPERTY(BlendOutCurve, CPF_Edit);
  PROPERTY(MotionSmoothingTime, CPF_Edit);
  PROPERTY(RestSwayX, CPF_Edit);
  PROPERTY(RestSwayY, CPF_Edit);
  PROPERTY(TurnSwayScale, CPF_Edit);
  PROPERTY(VelocitySwayScale, CPF_Edit);
  PROPERTY(LastExitState, CPF_Transient);
}

// The blend lasts as long as the curve does; without a curve the effect goes at once.
FLOAT UGloamCloakEffectSettings::GetBlendOutTime() const { return BlendOutCurve ? BlendOutCurve->GetLastKeyTime() : 0.f; }

IMPLEMENT_CLASS(UGloamCloakLightLayerSettings) {
  PROPERTY(Layer, CPF_Edit);
  PROPERTY(BlendParams, CPF_Edit);
  PROPERTY(Strength, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
}

// The address of the static is the identity of the type. Its content does not matter.
const void* FGloamCloakContext::StaticType() {
  static const char Tag = 0;
  return &Tag;
}

// -- Level scripting ------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamSeqEvt_VisibilityStatus) { CONFIG(Engine); }

UGloamSeqEvt_VisibilityStatus::UGloamSeqEvt_VisibilityStatus() {
  // Zero means no limit on how often the event may fire.
  MaxTriggerCount = 0;
  // FireAll passes the status on as an output index, so the order of these links must agree with
  // the VISIBILITY values.
  AddOutputLink(TEXT("Visible"));
  AddOutputLink(TEXT("Hidden Partly Lit"));
  AddOutputLink(TEXT("Hidden Dark"));
}

void UGloamSeqEvt_VisibilityStatus::FireAll(AActor* _Hero, INT _Status) {
  if (!_Hero) return;
  // A copy: an output may change the hero's list.
  const TArray<UObject*> Events = _Hero->GeneratedEvents;
  for (UObject* Object : Events) {
    UGloamSeqEvt_VisibilityStatus* Event = Cast<UGloamSeqEvt_VisibilityStatus>(Object);
    if (!Event) continue;
    // The index list limits the activation to the one output that belongs to the status.
    TArray<INT> Outputs;
    Outputs.AddItem(_Status);
    Event->CheckActivate(_Hero, _Hero, FALSE, &Outputs);
  }
}

// -- The component --------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamCloakComponent) {
  CONFIG(Game);
  PROPERTY(Hero, CPF_Transient);
  PROPERTY(LightSensor, CPF_Transient);
  PROPERTY(Threshold, CPF_Config);
  PROPERTY(PartialThreshold, CPF_Config);
  PROPERTY(SmoothedVisibility, CPF_Transient);
  PROPERTY(LightingScale, CPF_Transient);
  PROPERTY_BOOL(bForceHidden, CPF_Transient);
  PROPERTY(HideCount, CPF_Transient);
  PROPERTY_BOOL(bEffectVisible, CPF_Transient);
  PROPERTY_BOOL(bPendingCameraCheck, CPF_Transient);
  PROPERTY_BOOL(bHiddenForCamera, CPF_Transient);
  PROPERTY(CloakEffectSettings, CPF_Edit);
  PROPERTY(EyeFadeSettings, CPF_Edit);
  PROPERTY(ProxyLightSettings, CPF_Edit);
  PROPERTY(ColorCorrectionSettings, CPF_Edit);
  PROPERTY(NormalPrimarySensors, CPF_Config);
  PROPERTY(NormalSecondarySensors, CPF_Config);
  PROPERTY(UnusedSensors, CPF_Config);
  PROPERTY(VNavPrimarySensors, CPF_Config);
  PROPERTY(VNavSecondarySensors, CPF_Config);
  PROPERTY(AudioSettings, CPF_Edit);
  PROPERTY(BoneNames, CPF_Config);
  PROPERTY(BoneIndices, CPF_Transient);
  PROPERTY(mTestPointOffset, CPF_Config);
  NATIVE(ForceHideCloakEffect);
}

// When set, the bone test points keep their height but take the hero's X and Y, so that they lie
// on one vertical line.
UBOOL UGloamCloakComponent::GTestPointsOnPawnAxis = FALSE;
// Added to the height of a bone test point, whether or not the points are moved to the hero's
// axis.
FLOAT UGloamCloakComponent::GTestPointVerticalOffset = 0.f;

// The state classes are private to this source, so other code names a state by the type id from
// these functions and passes it to IsInCloakState.
INT UGloamCloakComponent::GetHiddenStateTypeId() { return TypeIdOf<CloakHidden>(); }
INT UGloamCloakComponent::GetHiddenPartlyLitStateTypeId() { return TypeIdOf<CloakHiddenPartlyLit>(); }
INT UGloamCloakComponent::GetHiddenDarkStateTypeId() { return TypeIdOf<CloakHiddenDark>(); }
INT UGloamCloakComponent::GetVisibleStateTypeId() { return TypeIdOf<CloakVisible>(); }
INT UGloamCloakComponent::GetGraceStateTypeId() { return TypeIdOf<CloakVisibleGrace>(); }
INT UGloamCloakComponent::GetExposedStateTypeId() { return TypeIdOf<CloakExposed>(); }

// May run again on a later attach. The hero and the bone indices are looked up afresh each time,
// while the settings, the context and the state machine are made only once.
void UGloamCloakComponent::Attach() {
  Super::Attach();
  AActor* OwnerActor = GetOwner();
  Hero = Cast<AGloamPawn_Hero>(OwnerActor);
  // An owner of another class gives a warning only. The machine is still made, and the code that
  // uses the hero tests for null.
  if (!Hero) {
    debugf(NAME_Warning, "Cast of %s to %s failed", OwnerActor ? *OwnerActor->GetFullName() : "None",
           *AGloamPawn_Hero::StaticClass()->GetName());
  }
  BoneIndices.Empty();
  // Without the hero there is no mesh whose bones could be read.
  const USkeletalMeshComponent* Mesh = Hero ? Hero->Mesh : nullptr;
  if (Hero) {
    // A bone that is not found keeps its place as INDEX_NONE, so the indices still match
    // BoneNames; GetVisibilityTestPoint then falls back to the owner's location.
    for (const FName& Bone : BoneNames) BoneIndices.AddItem(Mesh ? Mesh->MatchRefBone(Bone) : INDEX_NONE);
  }
  if (StateMachine) return;
  // Missing settings are replaced by default objects, because AddEffectOfKind and UpdateEffects
  // use them without a null test.
  if (!CloakEffectSettings) CloakEffectSettings = ConstructObject<UGloamCloakEffectSettings>(this);
  if (!EyeFadeSettings) EyeFadeSettings = ConstructObject<UGloamCloakLightLayerSettings>(this);
  if (!ProxyLightSettings) ProxyLightSettings = ConstructObject<UGloamCloakLightLayerSettings>(this);
  if (!ColorCorrectionSettings) ColorCorrectionSettings = ConstructObject<UGloamCloakLightLayerSettings>(this);
  Context = new FGloamCloakContext();
  // The context must be filled before the machine starts, since the states find the component and
  // its settings through it.
  Context->Owner = this;
  Context->Settings = CloakEffectSettings;
  StateMachine = new FGameStateMachine();
  StateMachine->Start(FGameStateMachineDesc{&ConstructGameState<CloakRoot>, reinterpret_cast<QWORD>(Context),
                                            (DWORD)CloakRoot::StaticStateTypeId()},
                      this, CloakStatePoolSize);
  RegisterGameStateMachine(CloakMachineName, StateMachine);
}

// Hands the configured sensor names to the light sensor as two sets, one for normal movement and
// one for vertical navigation. A null sensor just detaches, and CloakRoot then keeps the last
// smoothed visibility.
void UGloamCloakComponent::SetupLightSensor(UGloamLightSensorComponent* _Sensor) {
  LightSensor = _Sensor;
  if (!_Sensor) return;
  // Cleared first, so a second call replaces the sets instead of adding to them.
  _Sensor->EmptySensorSets();
  FGloamCloakSensorSet Normal;
  Normal.PrimarySensors = NormalPrimarySensors;
  Normal.SecondarySensors = NormalSecondarySensors;
  _Sensor->AddSensorSet(Normal);
  FGloamCloakSensorSet VerticalNavigation;
  VerticalNavigation.PrimarySensors = VNavPrimarySensors;
  VerticalNavigation.SecondarySensors = VNavSecondarySensors;
  VerticalNavigation.bRotateWithOwner = 1;
  VerticalNavigation.bRequireSurface = 1;
  _Sensor->AddSensorSet(VerticalNavigation);
  _Sensor->CurrentSet = UGloamLightSensorComponent::SET_Normal;
  // Comes last, when both sets and the current choice are in place for the sensors to be bound
  // from.
  _Sensor->RebindSensors();
}

void UGloamCloakComponent::ApplyEffectVisibility() {
  // Two independent reasons can hide the effects, and both must be gone before they show: with
  // bForceHidden set, even a count of zero keeps them off.
  bEffectVisible = !bForceHidden && HideCount == 0 ? 1 : 0;
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager || !Context) return;
  for (INT Handle : {Context->CloakEffect, Context->CloakLightEffect, Context->SecondEffect}) {
    Manager->SetEffectEnabled(Handle, bEffectVisible ? 1 : 0);
  }
}

// Hides are counted, so callers can overlap: after two hides and one release the count is 1 and
// the effects stay hidden. Each hide needs its own release.
void UGloamCloakComponent::UpdateHideCloakEffectCount(UBOOL _Release) {
  // Extra releases are ignored: a count below zero would hide the effects for good.
  if (_Release) HideCount = Max(0, HideCount - 1);
  else ++HideCount;
  ApplyEffectVisibility();
}

// A plain switch beside the count: calling it twice has the effect of one call, and it releases
// nobody's counted hide.
void UGloamCloakComponent::ForceHideCloakEffect(UBOOL _bHide) {
  bForceHidden = _bHide ? TRUE : FALSE;
  ApplyEffectVisibility();
}

// Nothing is hidden yet; CloakRoot decides once it sees which camera actor is in view.
void UGloamCloakComponent::SuspendCloakEffect() { bPendingCameraCheck = 1; }

void UGloamCloakComponent::ResumeCloakEffect() {
  // Cancels a check still waiting, so a suspension ended before the camera switched hides nothing
  // later.
  bPendingCameraCheck = 0;
  if (!bHiddenForCamera) return;
  UpdateHideCloakEffectCount(TRUE);
  bHiddenForCamera = 0;
}

UBOOL UGloamCloakComponent::IsInCloakState(INT _StateTypeId) const {
  return StateMachine && StateMachine->IsStarted() && StateMachine->IsInState(_StateTypeId);
}

// Also true when the machine is missing or not started, because no state is active then.
UBOOL UGloamCloakComponent::IsCloakNotExposed() const { return !IsInCloakState(GetExposedStateTypeId()); }

// Kind 0 is the cloak effect, 1 the damage effect, and any other value the light effect with its
// three layers. An effect that is still live is left untouched, so callers may ask repeatedly.
void UGloamCloakComponent::AddEffectOfKind(INT _Kind) {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager || !Context) return;
  // A reference into the context, so that the handle set by adding the effect is kept there for
  // later updates and removal.
  INT& Handle = _Kind == 0 ? Context->CloakEffect : _Kind == 1 ? Context->SecondEffect : Context->CloakLightEffect;
  if (Handle != -1 && !Manager->IsEffectInactive(Handle)) return;
  // The hero's view context: the cloak's effects show in his view.
  switch (_Kind) {
    case 0: {
      Manager->AddEffect(Handle, Hero, CloakEffectSettings->BlendParams);
      CameraEffectStackAddLayer(*Manager, Handle, CloakEffectSettings->CloakLayer.ToRecord<FGloamPostProcessCloakParams>(),
                                nullptr, TEXT("Cloak"));
      break;
    }
    case 1: {
      Manager->AddEffect(Handle, Hero, FGloamPostProcessBlendParams());
      CameraEffectStackAddLayer(*Manager, Handle, FGloamPostProcessCloakDamageParams(), nullptr, TEXT("CloakDamage"));
      break;
    }
    // Colour correction, eye fade and proxy light share one handle, so they are enabled, blended
    // out and removed together.
    default: {
      Manager->AddEffect(Handle, Hero, ColorCorrectionSettings->BlendParams);
      CameraEffectStackAddColorCorrectionLayer(
          *Manager, Handle, ColorCorrectionSettings->Layer.ToRecord<FGloamPostProcessColorCorrectionParams>(), nullptr,
          TEXT("ColorCorrection"));
      CameraEffectStackAddDOFLayer(*Manager, Handle,
                                   EyeFadeSettings->Layer.ToRecord<FGloamPostProcessEyeFadeDistanceParams>(), nullptr,
                                   TEXT("EyeFadeDistance"));
      CameraEffectStackAddCloakChaseLayer(*Manager, Handle,
                                          ProxyLightSettings->Layer.ToRecord<FGloamPostProcessProxyLightParams>(),
                                          nullptr, TEXT("ProxyLight"));
      break;
    }
  }
  // An effect added while the effects are hidden must start disabled; ApplyEffectVisibility has
  // already run and would not reach it until the next change.
  Manager->SetEffectEnabled(Handle, bEffectVisible ? 1 : 0);
}

// Eases the cloak layer toward shown or hidden and lets the light effect follow its weight, adding
// it when the cloak becomes noticeable and removing it when the cloak fades or is disabled.
void UGloamCloakComponent::UpdateEffects(FLOAT _DeltaTime) {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager || !Context) return;
  // The cloak effect's weight is its Cloak layer's.
  FGloamPostProcessCloakParams* Cloak = Manager->FindLayerParams<FGloamPostProcessCloakParams>(Context->CloakEffect);
  if (Cloak) {
    const FLOAT Target = IsCloakEffectWanted() ? 1.f : 0.f;
    const FLOAT Alpha = _DeltaTime + EffectSmoothingTime > 0.f ? _DeltaTime / (_DeltaTime + EffectSmoothingTime) : 1.f;
    Cloak->Weight += (Target - Cloak->Weight) * Alpha;
    if (Abs(Target - Cloak->Weight) < EffectSnap) Cloak->Weight = Target;
    // Runs against the lighting scale: 1 when the hero is not exposed, 0 when he is fully exposed.
    Cloak->Amount = 1.f - LightingScale;
  }
  const FGloamPostProcessEffectEntry* Entry = Manager->FindEffect(Context->CloakEffect);
  const FLOAT Weight = Cloak ? Cloak->Weight : 0.f;
  // The small minimum keeps the light effect from being held alive by a cloak that has all but
  // faded out.
  if (Entry && Cloak && Weight > CloakLightMinWeight && Entry->mEnabled) {
    if (Manager->IsEffectInactive(Context->CloakLightEffect)) AddEffectOfKind(2);
    // Read after AddEffectOfKind, which may just have replaced the handle.
    const INT Handle = Context->CloakLightEffect;
    if (auto* Layer = Manager->FindLayerParams<FGloamPostProcessColorCorrectionParams>(Handle)) {
      // The configured strength is the value at full cloak: a strength of 0.8 at a cloak weight of
      // 0.5 gives 0.4. The eye fade below has no strength and takes the weight as it is.
      Layer->Weight = ColorCorrectionSettings->Strength * Weight;
    }
    if (auto* Layer = Manager->FindLayerParams<FGloamPostProcessProxyLightParams>(Handle)) {
      Layer->Value = ProxyLightSettings->Strength * Weight;
    }
    if (auto* Layer = Manager->FindLayerParams<FGloamPostProcessEyeFadeDistanceParams>(Handle)) Layer->Weight = Weight;
  } else if (!Manager->IsEffectInactive(Context->CloakLightEffect)) {
    Manager->RemoveEffect(Context->CloakLightEffect, ColorCorrectionSettings->BlendOutTime);
    // Without this reset the old handle would go on being treated as the current light effect
    // while it blends out.
    Context->CloakLightEffect = -1;
  }
}

// Posts the event for the change and sets the sound state. The state is set even when no audio
// settings or event exist, so sounds that depend on it still follow the cloak.
void UGloamCloakComponent::PlayStateSound(UBOOL _bHidden) {
  if (!Hero) return;
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!Device) return;
  UObject* Event = AudioSettings ? (_bHidden ? AudioSettings->mFirstEffectEvent : AudioSettings->mSecondEffectEvent) : nullptr;
  if (const UAkEvent* AkEvent = Cast<UAkEvent>(Event)) Device->PostEvent(Hero, AkEvent->GetEventID(), NAME_None);
  Device->SetState(CloakSoundGroupId, _bHidden ? HiddenSoundValueId : VisibleSoundValueId);
}

void UGloamCloakComponent::PublishStatus(INT _Status) {
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) {
    // The status number doubles as the gem state, so the two sets of values must stay in step.
    if (UGloamUIGem* Gem = UI->GetComponent<UGloamUIGem>(GLOAMUI_HealthGem)) Gem->SetGemState((BYTE)_Status, FALSE);
  }
  UGloamSeqEvt_VisibilityStatus::FireAll(Hero, _Status);
}

UBOOL UGloamCloakComponent::IsGraceConditionMet() const { return Hero && Hero->IsFocusUpgradeActive(); }

FLOAT UGloamCloakComponent::GetGraceTime() const { return Hero ? Hero->GetFocusUpgradeValue() : 0.f; }

// One enabled sensor of the current set above the partial threshold is enough; a value equal to it
// still counts as dark. Without a sensor or a set the answer is dark.
UBOOL UGloamCloakComponent::IsPartlyLit() const {
  UGloamLightSensorComponent* Sensor = LightSensor;
  FGloamCloakSensorSet* Set = Sensor ? Sensor->GetCurrentSet() : nullptr;
  for (INT Index = 0; Set && Index < Set->Num(); ++Index) {
    const FGloamCloakSensor& Each = Set->GetSensor(Index);
    if (Each.bEnabled && Each.LightValue > PartialThreshold) return TRUE;
  }
  return FALSE;
}

// The cloak effect is drawn for first person only; in other views its weight eases to zero, and
// the light effect goes with it.
UBOOL UGloamCloakComponent::IsCloakEffectWanted() const { return Hero && Hero->mbFirstPersonMode; }

void UGloamCloakComponent::BeginPlay() {
  Super::BeginPlay();
  AddEffectOfKind(0);
  AddEffectOfKind(1);
  if (Hero) {
    // The threshold is also the level at which the query stops adding lights. The result may be
    // less than the full light, but the comparison below comes out the same.
    const FLOAT Light = LightAtPoint(GetWorld(), Hero->Location, Threshold, Hero);
    if (UGloamUIComponentManager* UI = GetUIComponentManager()) {
      if (UGloamUIGem* Gem = UI->GetComponent<UGloamUIGem>(GLOAMUI_HealthGem)) {
        // A first guess for the gem, from the light at the hero's location; it is replaced when a
        // cloak state publishes its status.
        Gem->SetGemState(Light > Threshold ? GEMSTATE_Light : GEMSTATE_Shadow, FALSE);
      }
    }
    if (Hero->mbCloakHiddenAtStart) ForceHideCloakEffect(TRUE);
  }
}

void UGloamCloakComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  // The whole cloak logic hangs on this call: without it neither the visibility nor the effects
  // change.
  if (StateMachine && StateMachine->IsStarted()) StateMachine->Tick(DeltaSeconds);
}

void UGloamCloakComponent::BeginDestroy() {
  if (StateMachine) {
    if (CloakEffectSettings) CloakEffectSettings->LastExitState = 2;
    if (FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager(); Manager && Context) {
      // The loop takes pointers so that the handles in the context are reset as well, and the
      // states' exit code finds -1 instead of a removed effect.
      for (INT* Handle : {&Context->CloakEffect, &Context->SecondEffect, &Context->CloakLightEffect}) {
        Manager->RemoveEffect(*Handle, 0.f);
        *Handle = -1;
      }
    }
    UnregisterGameStateMachine(StateMachine);
    // Stopped while the context still exists, since the states' exit code reads it; only then are
    // the machine and the context deleted, in that order.
    StateMachine->Stop(TRUE);
    delete StateMachine;
    StateMachine = nullptr;
    delete Context;
    Context = nullptr;
  }
  Super::BeginDestroy();
}

// Gives the world position at which light is tested for one index. The fallbacks all end at the
// owner's location, so there is a usable point even without a hero or a mesh.
FVector UGloamCloakComponent::GetVisibilityTestPoint(INT _Index) const {
  const AActor* OwnerActor = GetOwner();
  const FVector OwnerLocation = OwnerActor ? OwnerActor->Location : FVector();
  if (BoneIndices.Num() == 0) return OwnerLocation;
  const USkeletalMeshComponent* Mesh = Hero ? Hero->Mesh : nullptr;
  // In vertical navigation the head stands for the whole body whatever the index. A socket of that
  // name is preferred, and the bone is used when there is none.
  if (Hero && IsHeroInVNavState(Hero) && Mesh) {
    FVector Head;
    FRotator Unused;
    const FName HeadName(TEXT("Bone-Head"));
    if (Mesh->GetSocketWorldLocationAndRotation(HeadName, Head, &Unused)) return Head;
    return Mesh->GetBoneLocation(HeadName);
  }
  // An index out of range is clamped: with 3 bones, 7 reads the last one and -1 the first.
  const INT Bone = BoneIndices(Clamp(_Index, 0, BoneIndices.Num() - 1));
  if (Bone == INDEX_NONE || !Mesh) return OwnerLocation;
  FVector Point = Mesh->GetBoneMatrix(Bone).GetOrigin();
  if (GTestPointsOnPawnAxis && Hero) {
    Point.X = Hero->Location.X;
    Point.Y = Hero->Location.Y;
  }
  Point.Z += GTestPointVerticalOffset;
  // An offset of practically zero is skipped; otherwise the point moves along the hero's facing,
  // forward for a positive value and backward for a negative one.
  if (Abs(mTestPointOffset) >= 1e-8f && Hero) Point += Hero->Rotation.Vector() * mTestPointOffset;
  return Point;
}

// Walks round the bones, so successive tests cover them all: with 3 bones, 0, 1, 2 and then 0
// again. The test for zero also avoids a division by zero.
INT UGloamCloakComponent::GetNextVisibilityTestIndex(INT _Index) const {
  // No bones: every test takes the owner's location, at index 0.
  const INT Count = BoneIndices.Num();
  return Count > 0 ? (_Index + 1) % Count : 0;
}

// -- Light at a point -----------------------------------------------------------------------------

namespace {

// A light that passed the filters, with its unblocked contribution at the point. Order is its
// place among the candidates and settles ties in the sort.
struct FLightCandidate {
  ULightComponent* Light;
  FLOAT Value;
  INT Order;
};

// Adds the light from one list until the sum exceeds _Level. The result is exact up to that level;
// beyond it, it only says that the level was passed.
FLOAT SumListLight(UWorld* _World, const TArray<ULightComponent*>& _Lights, const FVector& _Point, FLOAT _Level,
                   AActor* _Ignored) {
  // Lent from a store kept per thread: the light at a point is asked every frame.
  static thread_local TArray<FLightCandidate> Store;
  TLentArray<FLightCandidate> Lent(Store);
  TArray<FLightCandidate>& Candidates = *Lent;
  for (ULightComponent* Light : _Lights) {
    // The cheap tests come first: disabled lights, lights outside the dynamic channel or of
    // another type, and lights of too little brightness drop out before their colour is worked
    // out.
    if (!Light || !(Light->GetLightFlags() & LIGHTFLAG_Enabled) || !(Light->LightingChannels & LIGHTCHANNEL_Dynamic) ||
        (Light->LightType != LIGHTTYPE_Dynamic && Light->LightType != LIGHTTYPE_DynamicAndStatic) ||
        Light->Brightness <= UGloamCloakComponent::MinBrightness) {
      continue;
    }
    const FLOAT Value = Light->GetColorAt(_Point).ComputeLuminance() * Light->GetAttenuation(_Point);
    // Lights too faint to matter are dropped here, which spares them the sort and a line check.
    if (Value >= MinLightValue) Candidates.AddItem(FLightCandidate{Light, Value, Candidates.Num()});
  }
  // Brightest first, equal values in list order (a stable sort would want a buffer of its own).
  std::sort(Candidates.begin(), Candidates.end(), [](const FLightCandidate& A, const FLightCandidate& B) {
    return A.Value != B.Value ? A.Value > B.Value : A.Order < B.Order;
  });
  FLOAT Sum = 0.f;
  for (const FLightCandidate& Candidate : Candidates) {
    // Line checks are the costly part, and brightest first means few are needed. At a level of 0.3
    // with unblocked values 0.25, 0.1 and 0.05, the sum is 0.35 after two lights and the third is
    // never traced.
    if (Sum > _Level) break;
    // Sky lights have no position to trace to, and a light that casts no shadows reaches the point
    // through walls, so both count without a check.
    if (!Candidate.Light->IsA(USkyLightComponent::StaticClass()) &&
        (Candidate.Light->GetLightFlags() & LIGHTFLAG_CastShadows)) {
      FCheckResult Hit;
      // A zero result means something stands between the point and the light, so this light adds
      // nothing and the next one is tried.
      if (!_World->SingleLineCheck(Hit, _Ignored, Candidate.Light->GetTraceEnd(_Point), _Point, LightCheckTraceFlags)) continue;
    }
    Sum += Candidate.Value;
  }
  return Sum;
}

}  // namespace

// Sums the static list first and turns to the dynamic list only if the level has not been passed.
// Callers should compare the result with _Level and not read it as the total light. Without a
// world it is 0.
FLOAT LightAtPoint(UWorld* _World, const FVector& _Point, FLOAT _Level, AActor* _Ignored) {
  if (!_World) return 0.f;
  const FLOAT First = SumListLight(_World, _World->StaticLights, _Point, _Level, _Ignored);
  if (First > _Level) return First;
  // The second list only has to make up the difference: at a level of 0.5 with 0.2 from the first
  // list, it stops once it exceeds 0.3.
  return First + SumListLight(_World, _World->DynamicLights, _Point, _Level - First, _Ignored);
}
