#include "Menus/GloamUIMenuScreen.h"

#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamActionMapManager.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnVector.h"
#include "WindowDriverFlags.h"
#include "Widgets/GFxHUDComponent.h"
#include "Widgets/GFxInventoryWidgets.h"

IMPLEMENT_CLASS(UGloamUIMenuScreen) {
  CONFIG(UI);
  PROPERTY(mLoaderClip, CPF_Transient);
  PROPERTY(mMenuScreenObject, CPF_Transient);
  PROPERTY(mBackButtonClip, CPF_Transient);
  PROPERTY(mParentStack, CPF_Transient);
  PROPERTY_INT(mScreenFlags, CPF_Transient);
  PROPERTY(mSymbolName, CPF_Config);
  PROPERTY(mScreenInfo, CPF_Transient);
  PROPERTY(mScreenName, CPF_Config);
  PROPERTY(mActionGroup, CPF_Config);
  PROPERTY(mLocalizationSection, CPF_Config);
  PROPERTY(mSelectedIndex, CPF_Transient);
  PROPERTY(mSelectedOptionId, CPF_Transient);
  PROPERTY(mMarkedIndex, CPF_Transient);
  PROPERTY(mItemCount, CPF_Transient);
  PROPERTY_BOOL(mbAllowsDragging);
  NATIVE(OnLoadCompleted);
  NATIVE(OnUnloadCompleted);
  NATIVE(OnDialogConfirmationEvent);
}

namespace {

UGloamUIDialogManager* GetDialogManager() { return GetHUDComponent<UGloamUIDialogManager>(GLOAMUI_DialogManager); }

UBOOL IsDialogUp() {
  const UGloamUIDialogManager* Dialogs = GetDialogManager();
  return Dialogs && Dialogs->HasDialogs();
}

UGloamUIDialog* QueueDialog(UObject* _CallbackObject, INT _Kind, const FString& _Title, const FUIDataMap* _ExtraData) {
  UGloamUIDialogManager* Dialogs = GetDialogManager();
  if (!Dialogs) return nullptr;
  UGloamUIDialog* Dialog = UGloamUIDialogManager::CreateDialog(Dialogs, _Kind, _Title, 3, 2, UGFxPopUp::StaticClass(), 0.f);
  if (!Dialog) return nullptr;
  Dialog->SetCallback(_CallbackObject, FName(TEXT("OnDialogConfirmationEvent")));
  if (_ExtraData)
    for (const auto& Pair : *_ExtraData) Dialog->Data.Set(Pair.Key, Pair.Value);
  Dialogs->PushDialog(Dialog);
  return Dialog;
}

}  // namespace

// -- Names and paths -------------------------------------------------------------------------------

FString UGloamUIMenuScreen::GetMoviePath() const {
  if (mScreenFlags & SCREEN_LibrarySymbol) return mSymbolName;
  if (!mScreenInfo) return FString();
  const UObject* Package = mScreenInfo->GetOuter();
  return FString::Printf(TEXT("/ package/%s/%s.swf"), Package ? *Package->GetName() : TEXT(""), *mScreenInfo->GetName());
}

FString UGloamUIMenuScreen::GetScreenBaseName() const {
  return mScreenName.IsNone() ? GetClass()->GetName() : mScreenName.GetNameString();
}

void UGloamUIMenuScreen::SetInstanceNumber(INT _Number) {
  mScreenName = FName(*GetScreenBaseName(), _Number);
}

// -- Loading ---------------------------------------------------------------------------------------

void UGloamUIMenuScreen::OnLoadCompleted(UGFxObject* _Clip) {
  if (UGFxLoader* Loader = Cast<UGFxLoader>(mLoaderClip)) {
    if (UGFxObject* Info = GetGFxContentLoaderInfo(Loader)) Info->RemoveEventListener(TEXT("complete"));
  }
  OnClipLoaded(_Clip ? _Clip : mLoaderClip);
}

void UGloamUIMenuScreen::OnClipLoaded(UGFxObject* _Clip) {
  mLoaderClip = _Clip;
  if (!_Clip) return;
  _Clip->SetVisible(FALSE);
  if (mScreenFlags & SCREEN_LibrarySymbol) {
    mMenuScreenObject = _Clip->GetObject(TEXT("MenuScreen"));
  } else {
    UGFxObject* Content = _Clip->GetObject(TEXT("content"));
    UGFxObject* Object = Content ? Content->GetObject(TEXT("MenuScreen")) : nullptr;
    mMenuScreenObject = Object ? Object : Content;
  }
  if (mMenuScreenObject) {
    if (mMenu) mMenuScreenObject->SetFunction(TEXT("getContextBar"), mMenu, FName(TEXT("GetContextBar")));
    mHolderClip = mMenuScreenObject->GetObject(TEXT("screenHolder_mc"));
  }
  BindScreenClips();
  mScreenFlags |= SCREEN_ClipReady;
  if (mScreenFlags & SCREEN_ShowRequested) Show();
}

void UGloamUIMenuScreen::OnUnloadCompleted(UGFxObject* /*_Clip*/) {
  if (UGFxLoader* Loader = Cast<UGFxLoader>(mLoaderClip)) {
    if (UGFxObject* Info = GetGFxContentLoaderInfo(Loader)) Info->RemoveEventListener(TEXT("unload"));
  }
  ClearClips();
}

void UGloamUIMenuScreen::ClearClips() {
  mScreenFlags &= ~(SCREEN_ClipReady | SCREEN_Shown | SCREEN_ShowRequested);
  mLoaderClip = nullptr;
  mMenuScreenObject = nullptr;
  mBackButtonClip = nullptr;
  mHolderClip = nullptr;
  OnClipsCleared();
}

void UGloamUIMenuScreen::BindScreenClips() { BindHeaderClips(); }

void UGloamUIMenuScreen::BindHeaderClips() {
  UGFxObject* Header = GetScreenClip(TEXT("header_mc"));
  mBackButtonClip = Header ? Header->GetObject(TEXT("backBtn_mc")) : nullptr;
  UpdateBackButton();
  RefreshContextBar();
}

UGFxObject* UGloamUIMenuScreen::GetScreenClip(const FString& _Name) const {
  return mMenuScreenObject ? mMenuScreenObject->GetObject(_Name) : nullptr;
}

UBOOL UGloamUIMenuScreen::GetScreenFlag(const TCHAR* _Member) const {
  return mMenuScreenObject && mMenuScreenObject->GetBool(_Member) ? TRUE : FALSE;
}

UBOOL UGloamUIMenuScreen::AreClipsReady() const {
  if (!IsClipReady()) return FALSE;
  const UGloamUIMenuScreen* Top = GetTopScreen();
  return Top ? Top->AreClipsReady() : TRUE;
}

// -- Showing ---------------------------------------------------------------------------------------

void UGloamUIMenuScreen::Show() {
  if ((mScreenFlags & SCREEN_Shown) || !(mScreenFlags & SCREEN_ClipReady)) return;
  mScreenFlags |= SCREEN_Shown;
  mScreenFlags &= ~SCREEN_ShowRequested;
  if (mScreens.Num() > 0) {
    if (!mTransitionSettings || (mTransitionSettings->TransitionFlags & UGloamUITransitionSettings::TRANSITION_ShowTopSubScreen)) {
      ShowScreen(GetTopScreen());
    } else {
      mStackFlags |= STACK_PendingSwitch;
      ShowScreen(mScreens(0));
    }
  } else if (mParentStack) {
    mParentStack->SwitchToScreen(this);
  }
}

void UGloamUIMenuScreen::SwitchToScreen(UGloamUIMenuScreen* _Screen) {
  Super::SwitchToScreen(_Screen);
  if (!mParentStack || !IsClipReady() || !AreClipsReady()) return;
  if (mScreens.Num() > 0 && !(mStackFlags & STACK_PendingSwitch)) return;
  mStackFlags &= ~STACK_PendingSwitch;
  mParentStack->SwitchToScreen(this);
}

void UGloamUIMenuScreen::ShowAnimated() {
  UpdateBackButton();
  RefreshContextBar();
  if (AnimatesContextBar() && mMenu && mMenu->mContextBar) mMenu->mContextBar->SetBool(TEXT("animatedVisibility"), TRUE);
  if (mLoaderClip) mLoaderClip->SetVisible(TRUE);
  TiltWithList(TRUE);
  if (!mMenu) return;
  if (GetScreenFlag(TEXT("tiltHorizontal"))) mMenu->ApplyHorizontalTilt();
  else mMenu->ResetHorizontalTilt();
}

void UGloamUIMenuScreen::HideAnimated() {
  if (AnimatesContextBar() && mMenu && mMenu->mContextBar) mMenu->mContextBar->SetBool(TEXT("animatedVisibility"), FALSE);
}

// -- Focus -----------------------------------------------------------------------------------------

void UGloamUIMenuScreen::Activate() {
  if (IsDialogUp()) return;
  mScreenFlags |= SCREEN_Active;
  UGloamActionMapManager* Actions = mMenu ? mMenu->mActionMapManager : nullptr;
  if (!mActionGroup.IsNone() && Actions && Actions->IsGroupLocked(mActionGroup)) Actions->UnlockGroup(mActionGroup, UIMENU_LockOwner);
  if (mMenuScreenObject) mMenuScreenObject->SetObject(TEXT("modalClip"), mMenuScreenObject);
  OnActivated();
}

void UGloamUIMenuScreen::Deactivate() {
  UGloamActionMapManager* Actions = mMenu ? mMenu->mActionMapManager : nullptr;
  if (!mActionGroup.IsNone() && Actions) Actions->LockGroup(mActionGroup, UIMENU_LockOwner);
  if (mMenuScreenObject) mMenuScreenObject->SetObject(TEXT("modalClip"), nullptr);
  if (!(mScreenFlags & SCREEN_Active)) return;
  OnDeactivated();
  mScreenFlags &= ~SCREEN_Active;
}

UBOOL UGloamUIMenuScreen::CanLeave(INT _Reason) {
  if (mScreens.Num() > 0) {
    if (IsBlocked()) return FALSE;
    UGloamUIMenuScreen* Top = GetTopScreen();
    return Top && Top->CanLeave(_Reason);
  }
  if (!IsActive() || IsDialogUp()) return FALSE;
  return _Reason == 0 || (_Reason == 1 && !IsBackLocked());
}

UGloamUIMenuScreen* UGloamUIMenuScreen::GetActiveScreen() {
  UGloamUIMenuScreen* Sub = Super::GetActiveScreen();
  return Sub ? Sub : this;
}

UBOOL UGloamUIMenuScreen::IsBlocked() const {
  return Super::IsBlocked() || (mParentStack && mParentStack->IsBlocked());
}

void UGloamUIMenuScreen::Reset() {
  Super::Reset();
  mScreenInfo = nullptr;
  mParentStack = nullptr;
}

UBOOL UGloamUIMenuScreen::IsActiveScreen() const {
  return mMenu && mMenu->mScreenManager && mMenu->mScreenManager->GetActiveScreen() == this;
}

// -- Back button and context bar -------------------------------------------------------------------

void UGloamUIMenuScreen::UpdateBackButton() {
  if (!mBackButtonClip) {
    if (mParentStack) mParentStack->UpdateBackButton();
    return;
  }
  if (bMouseKeyboardActive) {
    mBackButtonClip->SetVisible(FALSE);
    return;
  }
  mBackButtonClip->SetText(FString());
  mBackButtonClip->SetString(TEXT("actionText"), TEXT("Menu_Back"));
  mBackButtonClip->SetVisible(TRUE);
}

void UGloamUIMenuScreen::RefreshContextBar() {
  UGloamUIContextBar* Bar = mMenu ? mMenu->GetContextBar() : nullptr;
  if (!Bar) return;
  TArray<FGloamUIContextAction> Actions;
  GetContextActions(Actions);
  Bar->SetActions(Actions);
  Bar->SetBool(TEXT("actionFocused"), IsActionFocused());
}

void UGloamUIMenuScreen::AddDefaultContextAction(TArray<FGloamUIContextAction>& _Actions, INT _Kind) {
  const TCHAR* Action = nullptr;
  switch (_Kind) {
  case 0:
    if (!ShowsBackButton() || (bMouseKeyboardActive && HasBackAction())) Action = TEXT("Menu_Back");
    break;
  case 1:
    if (mMenu && mMenu->mComponentKind == GLOAMUI_JournalMenu) Action = TEXT("Journal_ExitJournal");
    break;
  case 2:
    if (mMenu && mMenu->mComponentKind == GLOAMUI_GameMenu) Action = TEXT("GameMenu_Open");
    break;
  default: break;
  }
  if (!Action) return;
  FGloamUIContextAction Entry;
  Entry.ActionName = Action;
  _Actions.AddItem(Entry);
}

// -- List feedback ---------------------------------------------------------------------------------

void UGloamUIMenuScreen::SetSelection(INT _Index, INT _OptionId) {
  const INT OldIndex = mSelectedIndex;
  const INT OldOptionId = mSelectedOptionId;
  mSelectedIndex = _Index;
  mSelectedOptionId = _OptionId;
  OnSelectionMoved(OldIndex, _Index);
  OnSelectedOptionChanged(OldOptionId, _OptionId);
}

UBOOL UGloamUIMenuScreen::OnSelectionMoved(INT _OldIndex, INT _NewIndex) {
  if (_OldIndex != _NewIndex) {
    const INT Step = _NewIndex - _OldIndex;
    // One step on, or a jump back (the wrap from the last entry to the first): down.
    const UBOOL bDown = Step == 1 || Step < -1;
    if (mMenu) mMenu->PlayMenuSound(bDown ? MENUSOUND_SelectionDown : MENUSOUND_SelectionUp, FALSE);
    ShiftParticlesWithList(bDown);
  }
  return TiltWithList(_OldIndex != _NewIndex);
}

UBOOL UGloamUIMenuScreen::TiltWithList(UBOOL _bAnimated) {
  if (!mMenu) return FALSE;
  if (GetScreenFlag(TEXT("tiltWithList"))) mMenu->TiltWithList(mItemCount - 1, mSelectedIndex, _bAnimated);
  else mMenu->ResetListTilt(_bAnimated);
  return TRUE;
}

void UGloamUIMenuScreen::ShiftParticlesWithList(UBOOL _bReverse) {
  if (mMenu && GetScreenFlag(TEXT("shiftParticlesWithList"))) mMenu->ShiftParticlesWithList(mItemCount - 1, _bReverse);
}

void UGloamUIMenuScreen::ShiftParticlesWithDelta(const FVector2D& _Delta, FLOAT _Duration) {
  if (mMenu && GetScreenFlag(TEXT("shiftParticlesWithDelta"))) mMenu->ShiftParticlesWithDelta(_Delta, _Duration);
}

// -- Dialogs ---------------------------------------------------------------------------------------

void UGloamUIMenuScreen::OnDialogConfirmationEvent(BYTE _Result) {
  if (_Result == 0) PlayOwnerMenuSound();
  else OnReturnedTo();
}

void UGloamUIMenuScreen::PlayOwnerMenuSound() {
  if (mMenu) mMenu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
}

void UGloamUIMenuScreen::OnReturnedTo() {
  if (mMenu) mMenu->PlayMenuSound(MENUSOUND_Back, FALSE);
  Activate();
}

UGloamUIDialog* UGloamUIMenuScreen::ShowDialog(INT _DialogKind, const FString& _TextKey, const FUIDataMap* _ExtraData) {
  return QueueDialog(this, _DialogKind, mMenu ? mMenu->Translate(_TextKey) : _TextKey, _ExtraData);
}

UGloamUIDialog* ShowConfirmationDialog(UObject* _CallbackObject, const FString& _Text) {
  return QueueDialog(_CallbackObject, GLOAMDIALOG_Ok, _Text, nullptr);
}

void UGloamUIMenuScreen::ShowPlatformMessage(INT _MessageKind) {
  UPlatformManager* Platform = UPlatformManager::Get();
  if (UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr)
    UI->ShowMessage(_MessageKind, this, FName(TEXT("OnDialogConfirmationEvent")), FALSE, FString());
}

FString UGloamUIMenuScreen::Translate(const FString& _Key) { return mMenu ? mMenu->Translate(_Key) : FString(); }

// -- Position --------------------------------------------------------------------------------------

void UGloamUIMenuScreen::GetLoaderPosition(FLOAT& _X, FLOAT& _Y) const {
  _X = mLoaderClip ? mLoaderClip->GetDisplayX() : 0.f;
  _Y = mLoaderClip ? mLoaderClip->GetDisplayY() : 0.f;
}

void UGloamUIMenuScreen::SetLoaderPosition(FLOAT _X, FLOAT _Y) {
  if (mLoaderClip) mLoaderClip->SetPosition(_X, _Y);
}
