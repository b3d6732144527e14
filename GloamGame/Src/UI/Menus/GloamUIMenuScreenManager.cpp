#include "Menus/GloamUIMenuScreenManager.h"

#include "GloamUIGFxCallback.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuScreen.h"
#include "UnClassBuilder.h"
#include "Widgets/GFxHUDComponent.h"

IMPLEMENT_CLASS(UGloamUIMenuScreenManager) {
  PROPERTY(Menu, CPF_Transient);
  PROPERTY(RootClip, CPF_Transient);
  PROPERTY(Screens, CPF_Transient);
  PROPERTY(LeavingScreen, CPF_Transient);
  PROPERTY(TransitionSettings, CPF_Transient);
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

UBOOL UGloamUIMenuScreenManager::CanNavigateBack(INT _Reason) {
  UGloamUIMenuScreen* Top = GetTopScreen();
  if (!Top || IsBlocked()) return FALSE;
  return Top->CanNavigateBack(_Reason);
}

INT UGloamUIMenuScreenManager::GetTotalScreenCount() const {
  INT Count = 0;
  for (const UGloamUIMenuScreen* Screen : Screens)
    if (Screen) Count += 1 + Screen->GetTotalScreenCount();
  return Count;
}

// -- Pushing ---------------------------------------------------------------------------------------

UGloamUIMenuScreen* UGloamUIMenuScreenManager::MakeScreen(UClass* _ScreenClass, UObject* _ScreenData) {
  if (!_ScreenClass || !_ScreenClass->IsChildOf(UGloamUIMenuScreen::StaticClass())) return nullptr;
  UGloamUIMenuScreen* Screen = ConstructObject<UGloamUIMenuScreen>(_ScreenClass, this);
  Screen->Menu = Menu;
  Screen->ParentManager = this;
  Screen->TransitionSettings = TransitionSettings;
  Screen->SetScreenData(_ScreenData);
  return Screen;
}

void UGloamUIMenuScreenManager::AppendScreen(UGloamUIMenuScreen* _Screen) {
  if (Menu) Menu->SetInputEnabled(FALSE);
  Screens.AddItem(_Screen);
  // Numbered by the screens of its name this stack has pushed.
  const FName Base(*_Screen->GetScreenBaseName());
  INT& Uses = InstanceCounts.Set(Base, InstanceCounts.FindRef(Base) + 1);
  _Screen->SetInstanceNumber(Uses);
  if (Menu) Menu->PushBreadcrumb(_Screen->GetScreenBaseName());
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
  const UBOOL bDirect = TransitionSettings && (TransitionSettings->TransitionFlags & UGloamUITransitionSettings::TRANSITION_ShowDirectly);
  if (Screens.Num() == 1 || bDirect) {
    LoadScreen(Screen);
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
  if (Top->Screens.Num() > 1 && Top->PopScreen()) return TRUE;
  if (Menu) Menu->SetInputEnabled(FALSE);
  Top->Deactivate();
  Screens.Pop();
  LeavingScreen = Top;
  const UBOOL bClosing = Menu && Menu->IsClosing();
  const UBOOL bDirect = TransitionSettings && (TransitionSettings->TransitionFlags & UGloamUITransitionSettings::TRANSITION_ShowDirectly);
  if (Menu) Menu->PopBreadcrumb();
  if (!bClosing && bDirect && Screens.Num() > 0) {
    UnloadScreen(Top);
    LeavingScreen = nullptr;
    LoadScreen(GetTopScreen());
    return TRUE;
  }
  Top->HideAnimated();
  if (Screens.Num() > 0 && !bClosing) mStackFlags |= STACK_ScreenRemains;
  else mStackFlags &= ~STACK_ScreenRemains;
  StartTransition();
  return TRUE;
}

// -- Transitions -----------------------------------------------------------------------------------

void UGloamUIMenuScreenManager::StartTransition() {
  mStackFlags |= STACK_Blocked;
  if (TransitionSettings && Menu) Menu->PlayMenuSound(LeavingScreen ? MENUSOUND_PopTransition : MENUSOUND_Transition, FALSE);
  // The screens' movies carry no transition of their own here: it ends at once.
  OnTransitionFinished();
}

void UGloamUIMenuScreenManager::OnTransitionFinished() {
  mStackFlags &= ~STACK_Blocked;
  const UBOOL bRemains = (mStackFlags & STACK_ScreenRemains) ? TRUE : FALSE;
  mStackFlags &= ~STACK_ScreenRemains;
  if (UGloamUIMenuScreen* Popped = LeavingScreen) {
    LeavingScreen = nullptr;
    UnloadScreen(Popped);
  }
  UGloamUIMenuScreen* Top = GetTopScreen();
  const UBOOL bClosing = Menu && Menu->IsClosing();
  if (bClosing && Menu && Menu->mScreenManager == this) {
    // A closing menu takes its screens out one by one, then hides.
    if (Top) PopScreen();
    else Menu->OnHidden();
    return;
  }
  if (Top && (bRemains || !Top->IsReady())) LoadScreen(Top);
}

// -- Showing ---------------------------------------------------------------------------------------

void UGloamUIMenuScreenManager::LoadScreen(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  // A screen whose clip is there (one coming back) is switched to at once.
  if (_Screen->IsLoadedFlag()) {
    ShowScreen(_Screen);
    return;
  }
  _Screen->ScreenFlags |= UGloamUIMenuScreen::SCREEN_ShowWhenLoaded;
  if (_Screen->ContainerClip) return;  // its load is under way
  if (!(_Screen->ScreenFlags & UGloamUIMenuScreen::SCREEN_EmbeddedSymbol) && Menu) Menu->AssignScreenInfo(_Screen);
  if (!RootClip) return;
  if (_Screen->ScreenFlags & UGloamUIMenuScreen::SCREEN_EmbeddedSymbol) {
    UGFxObject* Clip = RootClip->AttachMovie(_Screen->GetMoviePath(), _Screen->GetScreenNameText());
    if (!Clip) return;
    _Screen->ContainerClip = Clip;
    _Screen->OnLoadCompleted(Clip);
    return;
  }
  // The kit adds a loader to the holder once its movie is in; here it sits there, hidden, from
  // the start.
  UGFxObject* Loader = RootClip->AttachMovie(LoaderClass, _Screen->GetScreenNameText(), -1, UGFxLoader::StaticClass());
  if (!Loader) return;
  Loader->SetVisible(FALSE);
  _Screen->ContainerClip = Loader;
  UGloamUIMenuScreen* Screen = _Screen;
  if (UGFxObject* Info = GetGFxContentLoaderInfo(Loader); Info && Info->GetValue())
    Info->GetValue()->AddEventListener(L"complete", FGFxValue::MakeFunction(MakeObjectCallback(Screen, [Screen](const std::vector<FGFxValue>&) {
                                         Screen->OnLoadCompleted(Screen->ContainerClip);
                                       })));
  LoadIntoLoader(Loader, _Screen->GetMoviePath());
}

void UGloamUIMenuScreenManager::ShowScreen(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  const INT Index = Screens.FindItemIndex(_Screen);
  UGloamUIMenuScreen* Below = Index > 0 ? Screens(Index - 1) : nullptr;
  if (Below && Below->IsLoadedFlag() && _Screen->IsLoadedFlag() && Below->ContainerClip) {
    Below->HideAnimated();
    Below->ContainerClip->SetVisible(FALSE);
  }
  _Screen->ShowAnimated();
  // The menu's own stack at rest gives the focus back to its active screen.
  if (Menu && !IsBlocked() && Menu->mScreenManager == this) Menu->SetInputEnabled(TRUE);
}

// -- Frame and clean-up ----------------------------------------------------------------------------

void UGloamUIMenuScreenManager::TickScreens(FLOAT _DeltaTime) {
  UGloamUIMenuScreen* Top = GetTopScreen();
  if (!Top) return;
  if (Top->Screens.Num() > 0) Top->TickScreens(_DeltaTime);
  UGloamUIMenuScreen* Active = Top->GetActiveScreen();
  if (!Active || !Active->IsReady()) return;
  Active->Tick(_DeltaTime);
  if (Active->IsActive()) Active->RefreshIfShown(_DeltaTime);
}

void UGloamUIMenuScreenManager::UnloadScreen(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  for (INT Index = _Screen->Screens.Num() - 1; Index >= 0; --Index) _Screen->UnloadScreen(_Screen->Screens(Index));
  UGFxObject* Clip = _Screen->ContainerClip;
  if (!Clip) return;
  UGFxObject* Holder = _Screen->ParentManager ? _Screen->ParentManager->RootClip : RootClip;
  if (Holder && Clip->IsValid()) Holder->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Clip)});
  _Screen->OnUnloadCompleted(Clip);
}

void UGloamUIMenuScreenManager::UnloadAllScreens(UBOOL /*_bImmediate*/) {
  for (INT Index = Screens.Num() - 1; Index >= 0; --Index) {
    UGloamUIMenuScreen* Screen = Screens(Index);
    if (Screen && Screen->IsLoadedFlag()) UnloadScreen(Screen);
  }
}

UBOOL UGloamUIMenuScreenManager::OfferWidget(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  const FString Path = _WidgetPath.ToString();
  for (INT Index = Screens.Num() - 1; Index >= 0; --Index) {
    UGloamUIMenuScreen* Screen = Screens(Index);
    if (!Screen || Path.InStr(Screen->GetScreenNameText()) == INDEX_NONE) continue;
    if (Screen->OfferWidget(_WidgetName, _WidgetPath, _Widget)) return TRUE;
    return Screen->WidgetInitialized(_WidgetName, _WidgetPath, _Widget);
  }
  return FALSE;
}

void UGloamUIMenuScreenManager::ForwardToActiveScreens(UGloamObjectReferenceBase* _Reference) {
  for (UGloamUIMenuScreen* Screen : Screens) {
    if (!Screen || !Screen->IsLoadedFlag()) continue;
    Screen->OnResourceLoaded(_Reference);
    Screen->ForwardToActiveScreens(_Reference);
  }
}

void UGloamUIMenuScreenManager::Reset() {
  for (UGloamUIMenuScreen* Screen : Screens)
    if (Screen) Screen->Reset();
  Screens.Empty();
  LeavingScreen = nullptr;
  Menu = nullptr;
  RootClip = nullptr;
  TransitionSettings = nullptr;
  mStackFlags = 0;
  InstanceCounts.Empty();
}

void UGloamUIMenuScreenManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) { Super::AddReferencedObjects(ObjectArray); }

// -- Panels ----------------------------------------------------------------------------------------

INT UGloamUIMenuPanelScreenManager::InitPanels(const TArray<UClass*>& _PanelClasses, UClass* _InitialClass) {
  INT Initial = -1;
  for (UClass* Class : _PanelClasses) {
    UGloamUIMenuScreen* Panel = MakeScreen(Class, nullptr);
    if (!Panel) continue;
    // Named as a pushed screen is, so that the menu finds its movie.
    const FName Base(*Panel->GetScreenBaseName());
    Panel->SetInstanceNumber(InstanceCounts.Set(Base, InstanceCounts.FindRef(Base) + 1));
    if (Class == _InitialClass && Initial < 0) Initial = mPanels.Num();
    mPanels.AddItem(Panel);
  }
  if (Initial >= 0) ShowPanelScreen(Initial);
  return Initial;
}

void UGloamUIMenuPanelScreenManager::ShowPanelScreen(INT _Index) {
  mCurrentPanel = _Index;
  UGloamUIMenuScreen* Panel = mPanels(_Index);
  Screens.Empty();
  Screens.AddItem(Panel);
  LoadScreen(Panel);
}

INT UGloamUIMenuPanelScreenManager::SelectPanel(INT _Index) {
  if (mCurrentPanel < 0 || IsBlocked() || mPanels.Num() == 0) return mCurrentPanel;
  const INT Index = Clamp(_Index, 0, mPanels.Num() - 1);
  if (Index == mCurrentPanel) return mCurrentPanel;
  if (UGloamUIMenuScreen* Current = GetPanel(mCurrentPanel)) {
    Current->Deactivate();
    Current->HideAnimated();
    if (Current->ContainerClip) Current->ContainerClip->SetVisible(FALSE);
  }
  mPreviousPanel = mCurrentPanel;
  ShowPanelScreen(Index);
  return mCurrentPanel;
}

INT UGloamUIMenuPanelScreenManager::SelectPreviousPanel() {
  if (mPanels.Num() == 0) return mCurrentPanel;
  return SelectPanel(mCurrentPanel <= 0 ? mPanels.Num() - 1 : mCurrentPanel - 1);
}

INT UGloamUIMenuPanelScreenManager::SelectNextPanel() {
  if (mPanels.Num() == 0) return mCurrentPanel;
  return SelectPanel(mCurrentPanel >= mPanels.Num() - 1 ? 0 : mCurrentPanel + 1);
}

void UGloamUIMenuPanelScreenManager::Reset() {
  for (UGloamUIMenuScreen* Panel : mPanels)
    if (Panel) Panel->Reset();
  mPanels.Empty();
  mCurrentPanel = mPreviousPanel = -1;
  Super::Reset();
}
