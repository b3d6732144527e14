#include "GloamUIDialogManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GFxMovie.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGFxPopUp) {}

IMPLEMENT_CLASS(UGloamUIDialogManager) {
  PROPERTY(mQueue, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mShownPublisher, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIDialog_Travel) {
  PROPERTY(Message);
  PROPERTY_INT(TravelFlags);
  PROPERTY(WaitTime);
}

// -- The dialog base ----------------------------------------------------------------------------

INT UGloamUIDialog::GetButtonCount(BYTE _Kind) {
  switch (_Kind) {
    case GLOAMDIALOG_Ok:
    case GLOAMDIALOG_OkAlt: return 1;
    case GLOAMDIALOG_Message:
    case GLOAMDIALOG_Travel: return 0;
    default: return 2;
  }
}

void UGloamUIDialog::SetCallback(UObject* _Object, FName _FunctionName) {
  mCallbackObject = _Object;
  mCallbackFunction = _FunctionName;
}

void UGloamUIDialog::SetTextField(const FString& _Name, const FString& _Text) {
  FASValue Text;
  Text.Type = GFXVALUE_String;
  Text.s = _Text;
  mParameters.Set(_Name, Text);
}

FString UGloamUIDialog::GetTextField(const FString& _Name) const {
  const FASValue* Value = mParameters.Find(_Name);
  return Value && Value->Type == GFXVALUE_String ? Value->s : FString();
}

void UGloamUIDialog::Refresh() {
  mButtonCount = GetButtonCount(mKind);
  if (mTitleClip) {
    const FString Title = GetTextField(GLOAMDIALOG_TitleField);
    mTitleClip->SetText(mParameters.Find(GLOAMDIALOG_TitleField) ? Title : mTitle);
  }
}

UBOOL UGloamUIDialog::NotifyCallback(BYTE _ButtonIndex) {
  if (!mCallbackObject || mCallbackFunction == NAME_None || mCallbackObject->IsPendingKill()) return FALSE;
  UFunction* Function = mCallbackObject->FindFunction(mCallbackFunction);
  if (!Function) return FALSE;
  // The callbacks take the index as their first parameter; some answer a flag after it.
  alignas(16) BYTE Parms[32] = {};
  Parms[0] = _ButtonIndex;
  mCallbackObject->ProcessEvent(Function, Parms);
  return TRUE;
}

void UGloamUIDialog::OnDialogButtonClicked(INT _ButtonIndex) {
  if (_ButtonIndex < 0 || _ButtonIndex >= mButtonCount) return;
  NotifyCallback(static_cast<BYTE>(_ButtonIndex));
  if (mManager) mManager->CloseDialog(this);
}

// -- The travel dialog --------------------------------------------------------------------------

void UGloamUIDialog_Travel::Tick(FLOAT _DeltaTime) {
  if (TravelFlags & TRAVEL_WaitDone) return;
  WaitTime += _DeltaTime;
  if (WaitTime < WaitSeconds) return;
  WaitTime = 0.f;
  TravelFlags |= TRAVEL_WaitDone;
  if (mKind == GLOAMDIALOG_Confirmation) return;
  mKind = GLOAMDIALOG_Confirmation;
  ClearFields();
  SetTextField(GLOAMDIALOG_TitleField, Message);
  Refresh();
  if (mTitleClip) ApplyASMembers(mParameters, mTitleClip);
}

// -- The manager --------------------------------------------------------------------------------

void UGloamUIDialogManager::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  mPublisher->SetChannel(BROADCAST_UIDialogClosed & (INT)0xFFFF0000);
  mShownPublisher = ConstructObject<UBroadcastPublisher>(this);
  mShownPublisher->SetChannel(BROADCAST_UIDialogShown & (INT)0xFFFF0000);
}

UGloamUIDialog* UGloamUIDialogManager::CreateDialog(BYTE _Kind, const FString& _Title, BYTE _PresentationA, BYTE _PresentationB,
                                                    UClass* _ClipClass, FLOAT _Priority) {
  if (_Kind > GLOAMDIALOG_LastKind) return nullptr;
  UClass* Class = _Kind == GLOAMDIALOG_Travel ? UGloamUIDialog_Travel::StaticClass() : UGloamUIDialog::StaticClass();
  auto* Dialog = Cast<UGloamUIDialog>(StaticConstructObject(Class, this));
  if (!Dialog) return nullptr;
  Dialog->mKind = _Kind;
  Dialog->mTitle = _Title;
  Dialog->mPresentationA = _PresentationA;
  Dialog->mPresentationB = _PresentationB;
  Dialog->mClipClass = _ClipClass;
  Dialog->mPriority = _Priority;
  Dialog->mManager = this;
  Dialog->Refresh();
  return Dialog;
}

UBOOL UGloamUIDialogManager::PushDialog(UGloamUIDialog* _Dialog) {
  if (!_Dialog) return FALSE;
  if (mQueue.FindItemIndex(_Dialog) != INDEX_NONE) return TRUE;
  _Dialog->mManager = this;
  mQueue.AddItem(_Dialog);
  if (mShownPublisher && mShownPublisher->IsSubscribed()) mShownPublisher->PublishEmpty(BROADCAST_UIDialogShown);
  return TRUE;
}

void UGloamUIDialogManager::CloseDialog(UGloamUIDialog* _Dialog) {
  if (!_Dialog || mQueue.RemoveItem(_Dialog) == 0) return;
  if (mPublisher && mPublisher->IsSubscribed()) mPublisher->PublishObject(BROADCAST_UIDialogClosed, _Dialog);
  if (mQueue.Num() == 0 && mShownPublisher && mShownPublisher->IsSubscribed()) mShownPublisher->PublishEmpty(BROADCAST_UINoDialogLeft);
}

void UGloamUIDialogManager::CloseDialog(UGloamUIDialog* _Dialog, BYTE _Result) {
  if (_Dialog) _Dialog->mCloseResult = _Result;
  CloseDialog(_Dialog);
}

void UGloamUIDialogManager::CloseAllDialogs() {
  while (mQueue.Num() > 0) {
    const INT Before = mQueue.Num();
    CloseDialog(mQueue(0));
    if (mQueue.Num() == Before) mQueue.Remove(0);
  }
}

void UGloamUIDialogManager::Update(FLOAT _DeltaTime) {
  if (UGloamUIDialog* Shown = GetShownDialog()) {
    Shown->mDisplayedTime += _DeltaTime;
    Shown->Tick(_DeltaTime);
  }
}

void UGloamUIDialogManager::Clean() {
  mQueue.Empty();
  Super::Clean();
}

UGloamUIDialogManager* GetUIDialogManager() { return GetHUDComponent<UGloamUIDialogManager>(GLOAMUI_DialogManager); }
