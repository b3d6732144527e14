/*
 * Runs button prompts that the player confirms on screen, either on an actor that may move or at a
 * fixed place. StartTargeting stores the settings, spawns the prompt through Start and registers
 * with the manager; Update then counts the time down, offers the event to the manager and tests
 * the input. While the manager displays its selection, only OnConfirmInput can bring success. Stop
 * gives back both prompt and registration. An event can run without a prompt, so uses of it are
 * guarded.
 */
#include "GloamQTEInterface.h"

#include "GloamGameInfo.h"
#include "GloamQTEManager.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"

IMPLEMENT_CLASS(UGloamQTEInterface) { CONFIG(Engine); }

IMPLEMENT_STRUCT(FGloamTargetingQTESettings, GloamGame) {
  PROPERTY(mPromptKind, CPF_Edit);
  PROPERTY(mDuration, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamTargetingQTEBase) {
  IMPLEMENTS(IGloamQTEInterface);
  PROPERTY(mPrompt, CPF_Transient);
  PROPERTY(mParameters, CPF_Edit);
  PROPERTY_INT(mInput, CPF_Transient);
  PROPERTY(mRemainingTime, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mSizeClass, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamTargetingQTE) { PROPERTY(mTarget, CPF_Transient); }
IMPLEMENT_CLASS(UGloamFixedTargetingQTE) { PROPERTY(FixedLocation, CPF_Edit); }

namespace {

// Bit 3 gives 8, while -1 or 32 gives 0: a shift outside 0 to 31 would be undefined, and a zero
// mask matches no input.
DWORD InputBit(INT _Bit) { return _Bit >= 0 && _Bit < 32 ? 1u << _Bit : 0u; }

}  // namespace

UBOOL UGloamTargetingQTEBase::HasDuration() const { return Abs(mParameters.mDuration) >= QTE_MinTimeLimit; }

void UGloamTargetingQTEBase::Start() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  auto* Focus = UI ? Cast<UGloamUIFocusModeComponent>(UI->GetComponent(GLOAMUI_FocusMode)) : nullptr;
  if (!Focus) return;
  mPrompt = Focus->SpawnFocusMoment();
  if (!mPrompt) return;
  mPrompt->SetMomentKind(mParameters.mPromptKind);
  mPrompt->SetProgressVisible(HasDuration());
  mPrompt->SetProgress(1.f);
  const UGloamQTEManager* Manager = GetQTEManager();
  const FLOAT Radius = Manager && Manager->mSettings ? Manager->mSettings->GetTargetRadius(mSizeClass) : 0.f;
  mPrompt->SetSize(2.f * Radius);
  mPrompt->Show();
}

void UGloamTargetingQTEBase::Update(FLOAT _DeltaTime, DWORD _Input) {
  if (mState != QTESTATE_Running) return;
  // The time is tested before this update's share is taken off: with 0.1 s left and a step of 0.2
  // s, the input still counts now, and the next call fails the event.
  if (mRemainingTime < 0.f) {
    mState = QTESTATE_Failed;
    if (mPrompt) mPrompt->SetFailed(TRUE);
    return;
  }
  // Kept for OnConfirmInput, which gets no input bits of its own.
  mInput = _Input;
  UGloamQTEManager* Manager = GetQTEManager();
  if (Manager) Manager->ConsiderTarget(this);
  mRemainingTime -= _DeltaTime;
  // A 2 s event with 0.5 s left shows 0.25; the clamp covers the step that ends below zero.
  if (mPrompt && HasDuration()) mPrompt->SetProgress(Clamp(mRemainingTime / mParameters.mDuration, 0.f, 1.f));
  // While the manager selects among the prompts, only the selected one's confirmation counts.
  if (Manager && Manager->IsDisplayed()) return;
  if (_Input & InputBit(mParameters.mPromptKind)) Succeed();
}

void UGloamTargetingQTEBase::OnConfirmInput(UBOOL _bPressed) {
  // The highlight follows press and release even after the event has ended; only the success below
  // needs a running one.
  if (mPrompt) mPrompt->SetTargeted(_bPressed);
  const UGloamQTEManager* Manager = GetQTEManager();
  const DWORD Bit = Manager && Manager->IsRightStickControlled() ? QTEBUTTON_RightStickBit : InputBit(mParameters.mPromptKind);
  // An event that already ended stays as it ended.
  if (_bPressed && mState == QTESTATE_Running && (mInput & Bit)) Succeed();
}

void UGloamTargetingQTEBase::Succeed() {
  mState = QTESTATE_Succeeded;
  if (mPrompt) mPrompt->SetHit(TRUE);
}

void UGloamTargetingQTEBase::Stop() {
  // The state is cleared first, so a second Stop, or one reached from the calls below, returns
  // here.
  if (mState == QTESTATE_None) return;
  mState = QTESTATE_None;
  if (mPrompt) {
    mPrompt->Hide();
    mPrompt->Destroy();
    mPrompt = nullptr;
  }
  if (UGloamQTEManager* Manager = GetQTEManager()) Manager->UnregisterQTE(this);
}

void UGloamTargetingQTEBase::EnableButtonPrompt(UBOOL _bEnable) {
  // Only the look changes: the prompt kind in mParameters still decides which input confirms.
  if (mPrompt) mPrompt->SetMomentKind(_bEnable ? mParameters.mPromptKind : QTEPROMPT_NoText);
}

FVector2D UGloamTargetingQTEBase::GetPromptScreenPosition() const {
  return mPrompt ? mPrompt->GetScreenPosition() : FVector2D(0.f, 0.f);
}

void UGloamTargetingQTEBase::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  // Names the prompt to the garbage collector, which could otherwise free it while the event still
  // holds it.
  if (mPrompt) _ObjectArray.AddItem(mPrompt);
}

// -- On an actor ------------------------------------------------------------------------------------

void UGloamTargetingQTE::StartTargeting(const FGloamTargetingQTESettings& _Parameters, AActor* _Target, BYTE _SizeClass) {
  if (!_Target) return;
  mTarget = _Target;
  mParameters = _Parameters;
  // Without a duration the event never runs out of time.
  mRemainingTime = HasDuration() ? mParameters.mDuration : QTE_NoTimeLimit;
  mState = QTESTATE_Running;
  // Start looks up the radius by size class, so this and the settings must be stored before it.
  mSizeClass = _SizeClass;
  Start();
  if (UGloamQTEManager* Manager = GetQTEManager()) Manager->RegisterQTE(TScriptInterface<IGloamQTEInterface>(this));
}

void UGloamTargetingQTE::Start() {
  Super::Start();
  if (mPrompt && mTarget) mPrompt->SetIndicatorWorldPosition(mTarget->Location);
}

void UGloamTargetingQTE::Update(FLOAT _DeltaTime, DWORD _Input) {
  // Moved before the base class runs, so the manager considers a prompt already placed at the
  // actor's present location. An ended event's prompt keeps following too.
  if (mPrompt && mTarget) mPrompt->SetIndicatorWorldPosition(mTarget->Location);
  Super::Update(_DeltaTime, _Input);
}

// -- At a place -------------------------------------------------------------------------------------

void UGloamFixedTargetingQTE::Start() {
  Super::Start();
  if (mPrompt) mPrompt->SetIndicatorWorldPosition(FixedLocation);
}

void UGloamFixedTargetingQTE::Update(FLOAT _DeltaTime, DWORD _Input) {
  if (mPrompt) mPrompt->SetIndicatorWorldPosition(FixedLocation);
  Super::Update(_DeltaTime, _Input);
}

// -- The interface's defaults -----------------------------------------------------------------------

void IGloamQTEInterface::Stop() { ReportPureVirtual(TEXT("IGloamQTEInterface::Stop"), PVS_Warning); }
void IGloamQTEInterface::Update(FLOAT /*_DeltaTime*/, DWORD /*_Input*/) {
  ReportPureVirtual(TEXT("IGloamQTEInterface::Update"), PVS_Warning);
}
// The defaults answer neither succeeded nor failed, so a class that overrides neither looks as if
// it were still running.
UBOOL IGloamQTEInterface::HasSucceeded() const {
  ReportPureVirtual(TEXT("IGloamQTEInterface::HasSucceeded"), PVS_Warning);
  return FALSE;
}
UBOOL IGloamQTEInterface::HasFailed() const {
  ReportPureVirtual(TEXT("IGloamQTEInterface::HasFailed"), PVS_Warning);
  return FALSE;
}
void IGloamQTEInterface::EnableButtonPrompt(UBOOL /*_bEnable*/) {
  ReportPureVirtual(TEXT("IGloamQTEInterface::EnableButtonPrompt"), PVS_Warning);
}
