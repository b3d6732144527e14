#include "Menus/GloamUIMenuScreenManager.h"

#include "GloamUIGFxCallback.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuScreen.h"
#include "UnClassBuilder.h"
#include "Widgets/GFxHUDComponent.h"

IMPLEMENT_CLASS(UGloamUIMenuScreenManager) {
  PROPERTY(mMenu, CPF_Transient);
  PROPERTY(mHolderClip, CPF_Transient);
  PROPERTY(mScreens, CPF_Transient);
  PROPERTY(mPoppedScreen, CPF_Transient);
  PROPERTY(mTransitionSettings, CPF_Transient);
  PROPERTY_INT(mStackFlags, CPF_Transient);
  NATIVE(OnTransitionFinished);
}

IMPLEMENT_CLASS(UGloamUIMenuPanelScreenManager) {
  PROPERTY(mPanels, CPF_Transient);
  PROPERTY(mCurrentPanel, CPF_Transient);
  PROPERTY(mPreviousPanel, CPF_Transient);
}

namespace {

const TCHAR* const LoaderClass = TEXT("flash.display.Loader");

}  // namespace

// -- Queries -------------------------------------------------------------------------------------

UGloamUIMenuScreen* UGloamUIMenuScreenManager::GetActiveScreen() {
  UGloamUIMenuScreen* Top = GetTopScreen();
  return Top ? Top->GetActiveScreen() : nullptr;
}

UBOOL UGloamUIMenuScreenManager::CanTopScreenLeave(INT _Reason) {
  UGloamUIMenuScreen* Top = GetTopScreen();
  if (!Top || IsBlocked()) return FALSE;
  return Top->CanLeave(_Reason);
}

INT UGloamUIMenuScreenManager::GetScreenCount() const {
  INT Count = 0;
  for (const UGloamUIMenuScreen* Screen : mScreens)
    if (Screen) Count += 1 + Screen->GetScreenCount();
  return Count;
}

// -- Pushing ---------------------------------------------------------------------------------------

UGloamUIMenuScreen* UGloamUIMenuScreenManager::MakeScreen(UClass* _ScreenClass, UObject* _ScreenData) {
  if (!_ScreenClass || !_ScreenClass->IsChildOf(UGloamUIMenuScreen::StaticClass())) return nullptr;
  UGloamUIMenuScreen* Screen = ConstructObject<UGloamUIMenuScreen>(_ScreenClass, this);
  Screen->mMenu = mMenu;
  Screen->mParentStack = this;
  Screen->mTransitionSettings = mTransitionSettings;
  Screen->SetScreenData(_ScreenData);
  return Screen;
}

void UGloamUIMenuScreenManager::AppendScreen(UGloamUIMenuScreen* _Screen) {
  if (mMenu) mMenu->SetFocused(FALSE);
  mScreens.AddItem(_Screen);
  // Numbered by the screens of its name this stack has pushed.
  const FName Base(*_Screen->GetScreenBaseName());
  INT& Uses = mUseCounts.Set(Base, mUseCounts.FindRef(Base) + 1);
  _Screen->SetInstanceNumber(Uses);
  if (mMenu) mMenu->PushBreadcrumb(_Screen->GetScreenBaseName());
}

void UGloamUIMenuScreenManager::PushSubScreens(UGloamUIMenuScreen* _Screen, const TArray<FGloamUIScreenDescription>& _SubScreens) {
  for (const FGloamUIScreenDescription& Sub : _SubScreens) {
    UGloamUIMenuScreen* Child = _Screen->MakeScreen(Cast<UClass>(Sub.ScreenClass), Sub.ScreenData);
    if (Child) _Screen->AppendScreen(Child);
  }
}

UGloamUIMenuScreen* UGloamUIMenuScreenManager::PushScreen(const FGloamUIScreenDescription& _Description, UBOOL _bDeferred) {
  return _bDeferred && IsBlocked() ? nullptr
                                   : PushScreenWithSubScreens(Cast<UClass>(_Description.ScreenClass), _Description.ScreenData,
                                                              TArray<FGloamUIScreenDescription>());
}

UGloamUIMenuScreen* UGloamUIMenuScreenManager::PushScreenByClass(UClass* _ScreenClass, UObject* _ScreenData, UBOOL _bDeferred) {
  FGloamUIScreenDescription Description;
  Description.ScreenClass = _ScreenClass;
  Description.ScreenData = _ScreenData;
  return PushScreen(Description, _bDeferred);
}

UGloamUIMenuScreen* UGloamUIMenuScreenManager::PushScreenWithSubScreens(UClass* _ScreenClass, UObject* _ScreenData,
                                                                      const TArray<FGloamUIScreenDescription>& _SubScreens) {
  UGloamUIMenuScreen* Screen = MakeScreen(_ScreenClass, _ScreenData);
  if (!Screen) return nullptr;
  UGloamUIMenuScreen* Previous = GetTopScreen();
  AppendScreen(Screen);
  PushSubScreens(Screen, _SubScreens);
  const UBOOL bDirect = mTransitionSettings && (mTransitionSettings->TransitionFlags & UGloamUITransitionSettings::TRANSITION_ShowDirectly);
  if (mScreens.Num() == 1 || bDirect) {
    ShowScreen(Screen);
  } else {
    if (Previous) Previous->HideAnimated();
    mStackFlags |= STACK_ScreenRemains;
    StartTransition();
  }
  return Screen;
}

// -- Popping ---------------------------------------------------------------------------------------

UBOOL UGloamUIMenuScreenManager::PopScreen() {
  if (IsBlocked()) return FALSE;
  UGloamUIMenuScreen* Top = GetTopScreen();
  if (!Top) return FALSE;
  if (Top->mScreens.Num() > 1 && Top->PopScreen()) return TRUE;
  if (mMenu) mMenu->SetFocused(FALSE);
  Top->Deactivate();
  mScreens.Pop();
  mPoppedScreen = Top;
  const UBOOL bClosing = mMenu && mMenu->IsClosing();
  const UBOOL bDirect = mTransitionSettings && (mTransitionSettings->TransitionFlags & UGloamUITransitionSettings::TRANSITION_ShowDirectly);
  if (mMenu) mMenu->PopBreadcrumb();
  if (!bClosing && bDirect && mScreens.Num() > 0) {
    UnloadScreen(Top);
    mPoppedScreen = nullptr;
    ShowScreen(GetTopScreen());
    return TRUE;
  }
  Top->HideAnimated();
  if (mScreens.Num() > 0 && !bClosing) mStackFlags |= STACK_ScreenRemains;
  else mStackFlags &= ~STACK_ScreenRemains;
  StartTransition();
  return TRUE;
}

// -- Transitions -----------------------------------------------------------------------------------

void UGloamUIMenuScreenManager::StartTransition() {
  mStackFlags |= STACK_Blocked;
  if (mTransitionSettings && mMenu) mMenu->PlayMenuSound(mPoppedScreen ? MENUSOUND_PopTransition : MENUSOUND_Transition, FALSE);
  // The screens' movies carry no transition of their own here: it ends at once.
  OnTransitionFinished();
}

void UGloamUIMenuScreenManager::OnTransitionFinished() {
  mStackFlags &= ~STACK_Blocked;
  const UBOOL bRemains = (mStackFlags & STACK_ScreenRemains) ? TRUE : FALSE;
  mStackFlags &= ~STACK_ScreenRemains;
  if (UGloamUIMenuScreen* Popped = mPoppedScreen) {
    mPoppedScreen = nullptr;
    UnloadScreen(Popped);
  }
  UGloamUIMenuScreen* Top = GetTopScreen();
  const UBOOL bClosing = mMenu && mMenu->IsClosing();
  if (bClosing && mMenu && mMenu->mScreenManager == this) {
    // A closing menu takes its screens out one by one, then hides.
    if (Top) PopScreen();
    else mMenu->OnHidden();
    return;
  }
  if (Top && (bRemains || !Top->IsReady())) ShowScreen(Top);
}

// -- Showing ---------------------------------------------------------------------------------------

void UGloamUIMenuScreenManager::ShowScreen(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  // A screen whose clip is there (one coming back) is switched to at once.
  if (_Screen->IsClipReady()) {
    SwitchToScreen(_Screen);
    return;
  }
  _Screen->mScreenFlags |= UGloamUIMenuScreen::SCREEN_ShowRequested;
  if (_Screen->mLoaderClip) return;  // its load is under way
  if (!(_Screen->mScreenFlags & UGloamUIMenuScreen::SCREEN_LibrarySymbol) && mMenu) mMenu->AssignScreenInfo(_Screen);
  if (!mHolderClip) return;
  if (_Screen->mScreenFlags & UGloamUIMenuScreen::SCREEN_LibrarySymbol) {
    UGFxObject* Clip = mHolderClip->AttachMovie(_Screen->GetMoviePath(), _Screen->GetScreenNameText());
    if (!Clip) return;
    _Screen->mLoaderClip = Clip;
    _Screen->OnLoadCompleted(Clip);
    return;
  }
  // The kit adds a loader to the holder once its movie is in; here it sits there, hidden, from
  // the start.
  UGFxObject* Loader = mHolderClip->AttachMovie(LoaderClass, _Screen->GetScreenNameText(), -1, UGFxLoader::StaticClass());
  if (!Loader) return;
  Loader->SetVisible(FALSE);
  _Screen->mLoaderClip = Loader;
  UGloamUIMenuScreen* Screen = _Screen;
  if (UGFxObject* Info = GetGFxContentLoaderInfo(Loader); Info && Info->GetValue())
    Info->GetValue()->AddEventListener(L"complete", FGFxValue::MakeFunction(MakeObjectCallback(Screen, [Screen](const std::vector<FGFxValue>&) {
                                         Screen->OnLoadCompleted(Screen->mLoaderClip);
                                       })));
  LoadIntoLoader(Loader, _Screen->GetMoviePath());
}

void UGloamUIMenuScreenManager::SwitchToScreen(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  const INT Index = mScreens.FindItemIndex(_Screen);
  UGloamUIMenuScreen* Below = Index > 0 ? mScreens(Index - 1) : nullptr;
  if (Below && Below->IsClipReady() && _Screen->IsClipReady() && Below->mLoaderClip) {
    Below->HideAnimated();
    Below->mLoaderClip->SetVisible(FALSE);
  }
  _Screen->ShowAnimated();
  // The menu's own stack at rest gives the focus back to its active screen.
  if (mMenu && !IsBlocked() && mMenu->mScreenManager == this) mMenu->SetFocused(TRUE);
}

// -- Frame and clean-up ----------------------------------------------------------------------------

void UGloamUIMenuScreenManager::TickScreens(FLOAT _DeltaTime) {
  UGloamUIMenuScreen* Top = GetTopScreen();
  if (!Top) return;
  if (Top->mScreens.Num() > 0) Top->TickScreens(_DeltaTime);
  UGloamUIMenuScreen* Active = Top->GetActiveScreen();
  if (!Active || !Active->IsReady()) return;
  Active->Tick(_DeltaTime);
  if (Active->IsActive()) Active->TickActive(_DeltaTime);
}

void UGloamUIMenuScreenManager::UnloadScreen(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  for (INT Index = _Screen->mScreens.Num() - 1; Index >= 0; --Index) _Screen->UnloadScreen(_Screen->mScreens(Index));
  UGFxObject* Clip = _Screen->mLoaderClip;
  if (!Clip) return;
  UGFxObject* Holder = _Screen->mParentStack ? _Screen->mParentStack->mHolderClip : mHolderClip;
  if (Holder && Clip->IsValid()) Holder->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Clip)});
  _Screen->OnUnloadCompleted(Clip);
}

void UGloamUIMenuScreenManager::UnloadLoadedScreens(UBOOL /*_bImmediate*/) {
  for (INT Index = mScreens.Num() - 1; Index >= 0; --Index) {
    UGloamUIMenuScreen* Screen = mScreens(Index);
    if (Screen && Screen->IsClipReady()) UnloadScreen(Screen);
  }
}

UBOOL UGloamUIMenuScreenManager::OfferWidget(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  const FString Path = _WidgetPath.ToString();
  for (INT Index = mScreens.Num() - 1; Index >= 0; --Index) {
    UGloamUIMenuScreen* Screen = mScreens(Index);
    if (!Screen || Path.InStr(Screen->GetScreenNameText()) == INDEX_NONE) continue;
    if (Screen->OfferWidget(_WidgetName, _WidgetPath, _Widget)) return TRUE;
    return Screen->WidgetInitialized(_WidgetName, _WidgetPath, _Widget);
  }
  return FALSE;
}

void UGloamUIMenuScreenManager::ForwardToActiveScreens(UGloamObjectReferenceBase* _Reference) {
  for (UGloamUIMenuScreen* Screen : mScreens) {
    if (!Screen || !Screen->IsClipReady()) continue;
    Screen->OnResourceLoaded(_Reference);
    Screen->ForwardToActiveScreens(_Reference);
  }
}

void UGloamUIMenuScreenManager::Reset() {
  for (UGloamUIMenuScreen* Screen : mScreens)
    if (Screen) Screen->Reset();
  mScreens.Empty();
  mPoppedScreen = nullptr;
  mMenu = nullptr;
  mHolderClip = nullptr;
  mTransitionSettings = nullptr;
  mStackFlags = 0;
  mUseCounts.Empty();
}

void UGloamUIMenuScreenManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) { Super::AddReferencedObjects(ObjectArray); }

// -- Panels ----------------------------------------------------------------------------------------

INT UGloamUIMenuPanelScreenManager::CreatePanels(const TArray<UClass*>& _PanelClasses, UClass* _InitialClass) {
  INT Initial = -1;
  for (UClass* Class : _PanelClasses) {
    UGloamUIMenuScreen* Panel = MakeScreen(Class, nullptr);
    if (!Panel) continue;
    // Named as a pushed screen is, so that the menu finds its movie.
    const FName Base(*Panel->GetScreenBaseName());
    Panel->SetInstanceNumber(mUseCounts.Set(Base, mUseCounts.FindRef(Base) + 1));
    if (Class == _InitialClass && Initial < 0) Initial = mPanels.Num();
    mPanels.AddItem(Panel);
  }
  if (Initial >= 0) ShowPanelScreen(Initial);
  return Initial;
}

void UGloamUIMenuPanelScreenManager::ShowPanelScreen(INT _Index) {
  mCurrentPanel = _Index;
  UGloamUIMenuScreen* Panel = mPanels(_Index);
  mScreens.Empty();
  mScreens.AddItem(Panel);
  ShowScreen(Panel);
}

INT UGloamUIMenuPanelScreenManager::ShowPanel(INT _Index) {
  if (mCurrentPanel < 0 || IsBlocked() || mPanels.Num() == 0) return mCurrentPanel;
  const INT Index = Clamp(_Index, 0, mPanels.Num() - 1);
  if (Index == mCurrentPanel) return mCurrentPanel;
  if (UGloamUIMenuScreen* Current = GetPanel(mCurrentPanel)) {
    Current->Deactivate();
    Current->HideAnimated();
    if (Current->mLoaderClip) Current->mLoaderClip->SetVisible(FALSE);
  }
  mPreviousPanel = mCurrentPanel;
  ShowPanelScreen(Index);
  return mCurrentPanel;
}

INT UGloamUIMenuPanelScreenManager::ShowPreviousPanel() {
  if (mPanels.Num() == 0) return mCurrentPanel;
  return ShowPanel(mCurrentPanel <= 0 ? mPanels.Num() - 1 : mCurrentPanel - 1);
}

INT UGloamUIMenuPanelScreenManager::ShowNextPanel() {
  if (mPanels.Num() == 0) return mCurrentPanel;
  return ShowPanel(mCurrentPanel >= mPanels.Num() - 1 ? 0 : mCurrentPanel + 1);
}

void UGloamUIMenuPanelScreenManager::Reset() {
  for (UGloamUIMenuScreen* Panel : mPanels)
    if (Panel) Panel->Reset();
  mPanels.Empty();
  mCurrentPanel = mPreviousPanel = -1;
  Super::Reset();
}
