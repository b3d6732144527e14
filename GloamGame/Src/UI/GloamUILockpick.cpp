#include "GloamUILockpick.h"

#include "Broadcast/BroadcastMessage.h"
#include "PlatformProfileSettings.h"
#include "HUD/GloamHUDProfileOptions.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnInterface.h"

IMPLEMENT_CLASS(UGloamUILockpick) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mClip, CPF_Transient);
  PROPERTY(mCursor, CPF_Transient);
  PROPERTY(mPinsContainer, CPF_Transient);
  PROPERTY(mPins, CPF_Transient);
  PROPERTY(mMode, CPF_Transient);
  PROPERTY_BOOL(mbSetUp, CPF_Transient);
  PROPERTY(mTumblerCompleted, CPF_Transient);
  PROPERTY(mCurrentTumbler, CPF_Transient);
  PROPERTY(mSpotAlphas, CPF_Transient);
  PROPERTY(mFailures, CPF_Transient);
  PROPERTY_BOOL(mbClosedOpen, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

UBOOL UGloamUILockpick::IsTumblerCompleted(INT _Index) const {
  return IsTumblerIndex(_Index) && mTumblerCompleted(_Index) ? TRUE : FALSE;
}

void UGloamUILockpick::WidgetInitialized(UGFxObject* _Clip) {
  mClip = _Clip;
  mCursor = mClip ? mClip->GetObject(TEXT("cursor_mc")) : nullptr;
  mPinsContainer = nullptr;
  mPins.Empty();
  UpdateVisibility();
  BuildPins();
}

void UGloamUILockpick::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUILockpickSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ProfileSaved);
}

void UGloamUILockpick::BeginDestroy() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

void UGloamUILockpick::Open() {
  ClearTumblers();
  LoadSubMovieByName(FName(TEXT("Lockpick_mc")));
}

UBOOL UGloamUILockpick::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(TEXT("Lockpick_mc"))) return FALSE;
  WidgetInitialized(_Content);
  return TRUE;
}

void UGloamUILockpick::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != FName(TEXT("Lockpick_mc"))) return;
  ClearTumblers();
  mClip = nullptr;
  mCursor = nullptr;
  mPinsContainer = nullptr;
}

void UGloamUILockpick::UpdateVisibility() {
  if (!mClip) return;
  const DWORD HudFlags = GetHUDProfileSettings().HudFlagsB;
  UBOOL bShown = TRUE;
  if (mMode == 0) bShown = (HudFlags & PROFILE_Picklock) != 0;
  else if (mMode == 1) bShown = (HudFlags & PROFILE_SearchFrame) != 0;
  mClip->SetFloat(TEXT("alpha"), bShown ? 1.f : 0.f);
}

void UGloamUILockpick::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_ProfileSaved) UpdateVisibility();
}

void UGloamUILockpick::SetupTumblers(INT _Mode, INT _Count) {
  Open();
  mMode = _Mode;
  mbSetUp = 1;
  const INT Count = Max(_Count, 0);
  mTumblerCompleted.Empty(Count);
  mSpotAlphas.Empty(Count);
  mFailures.Empty(Count);
  mTumblerCompleted.AddZeroed(Count);
  mSpotAlphas.AddZeroed(Count);
  mFailures.AddZeroed(Count);
  mCurrentTumbler = -1;
  if (mClip) {
    mClip->SetVisible(TRUE);
    mClip->GotoAndPlay(TEXT("_Open"));
  }
  UpdateVisibility();
  BuildPins();
}

void UGloamUILockpick::SetCurrentTumbler(INT _Index) {
  const INT Previous = mCurrentTumbler;
  mCurrentTumbler = IsTumblerIndex(_Index) ? _Index : -1;
  ShowPinState(Previous);
  ShowPinState(mCurrentTumbler);
  if (mCursor && mCurrentTumbler >= 0) mCursor->SetDisplayX(mCurrentTumbler * PinSpacing);
}

void UGloamUILockpick::MarkPinCompleted(INT _Index) {
  if (!IsTumblerIndex(_Index)) return;
  mTumblerCompleted(_Index) = 1;
  ShowPinState(_Index);
}

void UGloamUILockpick::PlayPinFailed(INT _Index) {
  if (!IsTumblerIndex(_Index)) return;
  ++mFailures(_Index);
  UGFxObject* Pin = GetPin(_Index);
  if (UGFxObject* Fail = Pin ? Pin->GetObject(TEXT("fail_mc")) : nullptr) Fail->GotoAndPlay(TEXT("_Failed"));
}

void UGloamUILockpick::SetPinSpotAlpha(INT _Index, FLOAT _Alpha) {
  if (!IsTumblerIndex(_Index)) return;
  mSpotAlphas(_Index) = _Alpha;
  UGFxObject* Pin = GetPin(_Index);
  if (UGFxObject* Spot = Pin ? Pin->GetObject(TEXT("sweetspot_mc")) : nullptr) Spot->SetFloat(TEXT("alpha"), _Alpha);
}

void UGloamUILockpick::ClearTumblers() {
  // The pins' clips stay in the movie, hidden, so the wrappers handed out for them stay valid; a
  // later set-up shows them again.
  for (UGFxObject* Pin : mPins) {
    if (Pin) Pin->SetVisible(FALSE);
  }
  if (mPinsContainer) mPinsContainer->SetVisible(FALSE);
  mPins.Empty();
  mTumblerCompleted.Empty();
  mSpotAlphas.Empty();
  mFailures.Empty();
  mCurrentTumbler = -1;
  mbSetUp = 0;
}

void UGloamUILockpick::Close(UBOOL _bOpened) {
  ClearTumblers();
  mbClosedOpen = _bOpened ? 1 : 0;
  if (mClip) {
    mClip->GotoAndPlay(TEXT("_Close"));
    mClip->SetVisible(FALSE);
  }
}

void UGloamUILockpick::BuildPins() {
  mPins.Empty();
  if (!mClip) return;
  mPinsContainer = mClip->AttachMovie(TEXT("LockpickPins"), TEXT("pins_mc"));
  if (!mPinsContainer) return;
  mPinsContainer->SetVisible(GetTumblerCount() > 0);
  for (INT Index = 0; Index < GetTumblerCount(); ++Index) {
    UGFxObject* Pin = mPinsContainer->AttachMovie(TEXT("LockpickPin"), FString::Printf(TEXT("pin%d_mc"), Index));
    mPins.AddItem(Pin);
    if (!Pin) continue;
    Pin->SetVisible(TRUE);
    Pin->SetDisplayX(Index * PinSpacing);
    Pin->AttachMovie(TEXT("LockpickPinFail"), TEXT("fail_mc"));
    if (UGFxObject* Spot = Pin->AttachMovie(TEXT("LockpickPinSpot"), TEXT("sweetspot_mc"))) Spot->SetFloat(TEXT("alpha"), mSpotAlphas(Index));
    ShowPinState(Index);
  }
  if (mCursor && mCurrentTumbler >= 0) mCursor->SetDisplayX(mCurrentTumbler * PinSpacing);
}

void UGloamUILockpick::ShowPinState(INT _Index) {
  UGFxObject* Pin = IsTumblerIndex(_Index) ? GetPin(_Index) : nullptr;
  if (!Pin) return;
  if (_Index == mCurrentTumbler)
    Pin->GotoAndPlay(TEXT("_Selected"));
  else
    Pin->GotoAndPlay(mTumblerCompleted(_Index) ? TEXT("_Completed") : TEXT("_Locked"));
}
