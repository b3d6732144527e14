#include "GloamQTEInterface.h"

#include "GloamQTEManager.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamQTEInterface) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamTargetingQTEBase) {
  IMPLEMENTS(IGloamQTEInterface);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mTimeLeft, CPF_Transient);
  PROPERTY(mTotalTime, CPF_Transient);
  PROPERTY(mKind, CPF_Edit);
  PROPERTY(mButtonIndex, CPF_Edit);
  PROPERTY(mWidget, CPF_Transient);
  PROPERTY_INT(mLastButtonMask, CPF_Transient);
}
IMPLEMENT_STRUCT(FGloamTargetingQTESettings, GloamGame) {
  PROPERTY_INT(mValue, CPF_Edit);
  PROPERTY(mTimeLimit, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamTargetingQTE) {
  PROPERTY(mSettings, CPF_Transient);
  PROPERTY(mTarget, CPF_Transient);
  PROPERTY(mOption, CPF_Transient);
}

void UGloamTargetingQTE::StartTargeting(const FGloamTargetingQTESettings& _Settings, AActor* _Target, BYTE _Option) {
  mSettings = _Settings;
  if (Abs(mSettings.mTimeLimit) < QTE_MinTimeLimit) mSettings.mTimeLimit = QTE_NoTimeLimit;
  mTarget = _Target;
  mOption = _Option;
  StartQTE(mSettings.mTimeLimit);
}
IMPLEMENT_CLASS(UGloamFixedTargetingQTE) { PROPERTY(FixedLocation, CPF_Edit); }

void UGloamTargetingQTEBase::StartQTE(FLOAT _Duration) {
  mState = QTESTATE_Running;
  mTimeLeft = mTotalTime = _Duration;
  mLastButtonMask = 0;
  if (UGloamQTEManager* Manager = GetQTEManager()) Manager->RegisterQTE(TScriptInterface<IGloamQTEInterface>(this));
}

void UGloamTargetingQTEBase::Stop() {
  if (mState == QTESTATE_Running) mState = QTESTATE_Failed;
  if (UGloamQTEManager* Manager = GetQTEManager()) Manager->UnregisterQTE(this);
}

DWORD UGloamTargetingQTEBase::GetButtonBit() const {
  const UGloamQTEManager* Manager = GetQTEManager();
  if (Manager && Manager->IsRightStickControlled()) return QTEBUTTON_RightStickBit;
  return mButtonIndex < 32 ? 1u << mButtonIndex : 0u;
}

void UGloamTargetingQTEBase::Update(FLOAT _DeltaTime, DWORD _ButtonMask) {
  if (mState != QTESTATE_Running) return;
  if (mTimeLeft < 0.f) {
    mState = QTESTATE_Failed;
    return;
  }
  mLastButtonMask = _ButtonMask;
  UGloamQTEManager* Manager = GetQTEManager();
  if (Manager) Manager->ConsiderTarget(this);
  mTimeLeft -= _DeltaTime;
  if (mWidget) mWidget->SetFloat(TEXT("progress"), mTotalTime > 0.f ? Clamp(mTimeLeft / mTotalTime, 0.f, 1.f) : 0.f);
  // Outside a focus moment's display its own button is enough.
  if ((!Manager || !Manager->IsDisplayed()) && (_ButtonMask & GetButtonBit())) mState = QTESTATE_Succeeded;
}

void UGloamTargetingQTEBase::SetSelected(UBOOL _bSelected) {
  if (mWidget) mWidget->SetBool(TEXT("selected"), _bSelected);
  if (_bSelected && mState == QTESTATE_Running && (mLastButtonMask & GetButtonBit())) mState = QTESTATE_Succeeded;
}

void UGloamTargetingQTEBase::EnableButtonPrompt(UBOOL _bEnable) {
  if (mWidget) mWidget->SetBool(TEXT("buttonPrompt"), _bEnable);
}

FVector2D UGloamTargetingQTEBase::GetScreenPosition() const {
  return mWidget ? FVector2D(mWidget->GetDisplayX(), mWidget->GetDisplayY()) : FVector2D(0.f, 0.f);
}

void IGloamQTEInterface::Stop() { ReportPureVirtual(TEXT("IGloamQTEInterface::Stop"), PVS_Warning); }
void IGloamQTEInterface::Update(FLOAT /*_DeltaTime*/, DWORD /*_ButtonMask*/) {
  ReportPureVirtual(TEXT("IGloamQTEInterface::Update"), PVS_Warning);
}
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

void UGloamFixedTargetingQTE::PlaceMarker() {
  if (!mWidget) return;
  // The HUD's projection keeps a point behind the camera on the edge circle.
  FVector2D Screen(0.f, 0.f);
  PlaceOnScreenEdge(FixedLocation, Screen, 1.2f);
  const FVector2D Pixels = NormalisedToPixels(Screen);
  mWidget->SetPosition(Pixels.X, Pixels.Y);
}

void UGloamFixedTargetingQTE::StartQTE(FLOAT _Duration) {
  Super::StartQTE(_Duration);
  PlaceMarker();
}

void UGloamFixedTargetingQTE::Update(FLOAT _DeltaTime, DWORD _ButtonMask) {
  PlaceMarker();
  Super::Update(_DeltaTime, _ButtonMask);
}
