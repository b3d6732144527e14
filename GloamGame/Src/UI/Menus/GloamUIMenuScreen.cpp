/*
 * Runs one menu screen from the arrival of its movie to its unload, and is itself a manager with a
 * stack of sub-screens. The parent's LoadScreen() leads to OnLoadCompleted(), which binds the
 * clips, sets SCREEN_Loaded and calls Show(); a screen with sub-screens loads those first and
 * reaches its parent's ShowScreen() once the top one is in. ScreenFlags holds this state, and
 * ClearClips() resets it so that the same object can load again. Activate() and Deactivate() give
 * and take the focus, while sound, tilt, particles, translation and script objects go through
 * Menu, which can be null.
 */
#include "Menus/GloamUIMenuScreen.h"

#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnVector.h"
#include "WindowDriverFlags.h"
#include "Widgets/GFxHUDComponent.h"
#include "Widgets/GFxInventoryWidgets.h"

IMPLEMENT_CLASS(UGloamUIMenuScreen) {
  CONFIG(UI);
  PROPERTY(ContainerClip, CPF_Transient);
  PROPERTY(ContentClip, CPF_Transient);
  PROPERTY(BackButtonClip, CPF_Transient);
  PROPERTY(ParentManager, CPF_Transient);
  PROPERTY_INT(ScreenFlags, CPF_Transient);
  PROPERTY(SymbolName, CPF_Config);
  PROPERTY(MovieResource, CPF_Transient);
  PROPERTY(InstanceName, CPF_Config);
  PROPERTY(BreadcrumbTitle, CPF_Config);
  PROPERTY(mActionGroup, CPF_Config);
  PROPERTY(mLocalizationSection, CPF_Config);
  PROPERTY(SelectedIndex, CPF_Transient);
  PROPERTY(SelectedOptionId, CPF_Transient);
  PROPERTY(MarkedIndex, CPF_Transient);
  PROPERTY(EntryCount, CPF_Transient);
  PROPERTY_BOOL(mbAllowsDragging);
  // These functions are reached by name: the loader's event listeners and the dialog callbacks
  // hold the same names as text, so a rename has to change both places.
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

// Sets the callback and the extra data before PushDialog(), so the dialog is complete when the
// manager takes it. Returns null with nothing queued if there is no dialog manager or the dialog
// can't be created.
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
  // An embedded symbol is attached by its name, so no file path is needed. Other screens get a
  // path made of the resource's outer and its own name, such as "/ package/MyPackage/MyMovie.swf";
  // without a resource the path is empty.
  if (ScreenFlags & SCREEN_EmbeddedSymbol) return SymbolName;
  if (!MovieResource) return FString();
  const UObject* Package = MovieResource->GetOuter();
  return FString::Printf(TEXT("/ package/%s/%s.swf"), Package ? *Package->GetName() : TEXT(""), *MovieResource->GetName());
}

// Leaves the instance number out, so the result stays the same after SetInstanceNumber() and can
// serve as the key for the manager's InstanceCounts on both push and unload.
FString UGloamUIMenuScreen::GetScreenBaseName() const {
  return InstanceName.IsNone() ? GetClass()->GetName() : InstanceName.GetNameString();
}

// Changes the number and keeps the base name. A screen without an InstanceName takes its class
// name as the base on the first call.
void UGloamUIMenuScreen::SetInstanceNumber(INT _Number) {
  InstanceName = FName(*GetScreenBaseName(), _Number);
}

// -- Loading ---------------------------------------------------------------------------------------

void UGloamUIMenuScreen::OnLoadCompleted(UGFxObject* /*_Clip*/) {
  // The clip argument is ignored: LoadScreen() stores the container in ContainerClip before this
  // can run.
  UGFxObject* Container = ContainerClip;
  if (UGFxLoader* Loader = Cast<UGFxLoader>(Container)) {
    if (UGFxObject* Info = GetGFxContentLoaderInfo(Loader)) Info->RemoveEventListener(TEXT("complete"));
    // A loader isn't drawn until it is on the display list, so it joins the parent's root here.
    // For a sub-screen that root is the parent's screenHolder_mc. An embedded clip was attached
    // there by AttachMovie() and skips this block.
    UGFxObject* Holder = ParentManager ? ParentManager->RootClip : nullptr;
    if (Holder) Holder->Invoke(TEXT("addChild"), TArray<FASValue>{FASValue::Object(Loader)});
  }
  OnMovieLoaded(Container);
}

void UGloamUIMenuScreen::OnMovieLoaded(UGFxObject* _Clip) {
  // Without a clip the method ends before SCREEN_Loaded is set, so Show() isn't reached from here.
  if (!_Clip) return;
  if (ScreenFlags & SCREEN_EmbeddedSymbol) {
    ContentClip = _Clip->GetObject(TEXT("MenuScreen"));
  } else {
    // In a loaded movie the screen is looked for under the loader's content; when there is no
    // MenuScreen child, the content itself takes its place.
    UGFxObject* Content = _Clip->GetObject(TEXT("content"));
    UGFxObject* Object = Content ? Content->GetObject(TEXT("MenuScreen")) : nullptr;
    ContentClip = Object ? Object : Content;
  }
  if (ContentClip) {
    if (Menu) ContentClip->SetFunction(TEXT("getContextBar"), Menu, FName(TEXT("GetContextBar")));
    // This holder becomes the root to which the screen's own sub-screens are attached.
    RootClip = ContentClip->GetObject(TEXT("screenHolder_mc"));
  }
  // The clips have to be bound before Show(), because showing the screen updates the back button
  // through BackButtonClip.
  BindClips();
  ScreenFlags |= SCREEN_Loaded;
  if (ScreenFlags & SCREEN_ShowWhenLoaded) Show();
}

void UGloamUIMenuScreen::OnUnloadCompleted(UGFxObject* /*_Clip*/) {
  if (UGFxLoader* Loader = Cast<UGFxLoader>(ContainerClip)) {
    if (UGFxObject* Info = GetGFxContentLoaderInfo(Loader)) Info->RemoveEventListener(TEXT("unload"));
  }
  ClearClips();
}

// Drops the state of one load. With SCREEN_Loaded and SCREEN_Activated gone, LoadScreen() and
// Show() work on this object again, and clearing mbShownInParent lets ShowScreen() hand it to its
// parent once more.
void UGloamUIMenuScreen::ClearClips() {
  ScreenFlags &= ~(SCREEN_Loaded | SCREEN_Activated);
  mbShownInParent = FALSE;
  ContainerClip = nullptr;
  ContentClip = nullptr;
  BackButtonClip = nullptr;
  RootClip = nullptr;
  ClearMovieObjects();
}

void UGloamUIMenuScreen::BindClips() { BindHeaderClips(); }

void UGloamUIMenuScreen::BindHeaderClips() {
  UGFxObject* Header = GetScreenClip(TEXT("header_mc"));
  // With no header or button this stays null, and OnInputModeChanged() passes the call to the
  // parent instead.
  BackButtonClip = Header ? Header->GetObject(TEXT("backBtn_mc")) : nullptr;
  OnInputModeChanged();
  RefreshContextActions();
}

UGFxObject* UGloamUIMenuScreen::GetScreenClip(const FString& _Name) const {
  return ContentClip ? ContentClip->GetObject(_Name) : nullptr;
}

UBOOL UGloamUIMenuScreen::GetScreenFlag(const TCHAR* _Member) const {
  return ContentClip && ContentClip->GetBool(_Member) ? TRUE : FALSE;
}

// IsLoadedFlag() speaks for this screen's own movie, while this also asks the top sub-screen,
// which asks its own top in turn. If A holds B and B holds C, A counts as loaded once A, B and C
// are in. An empty stack ends the chain with TRUE.
UBOOL UGloamUIMenuScreen::IsLoaded() const {
  if (!IsLoadedFlag()) return FALSE;
  const UGloamUIMenuScreen* Top = Screens.Num() > 0 ? Screens.Last() : nullptr;
  return Top ? Top->IsLoaded() : TRUE;
}

// -- Showing ---------------------------------------------------------------------------------------

void UGloamUIMenuScreen::Show() {
  // Runs once per load, since SCREEN_Activated stays set until ClearClips(). A screen with
  // sub-screens isn't handed to its parent here: the sub-screen loads first, and ShowScreen()
  // below passes the pair up when it is ready.
  if ((ScreenFlags & SCREEN_Activated) || !(ScreenFlags & SCREEN_Loaded)) return;
  ScreenFlags |= SCREEN_Activated;
  if (Screens.Num() > 0) {
    if (!TransitionSettings || TransitionSettings->bUnloadCoveredScreens) {
      LoadScreen(GetTopScreen());
    } else {
      // Covered screens stay: all load, from the bottom up, one transition after another.
      bLoadAllScreens = TRUE;
      // The others follow from OnTransitionFinished(), which loads the next missing sub-screen for
      // as long as bLoadAllScreens is set.
      LoadScreen(Screens(0));
    }
  } else if (ParentManager) {
    ParentManager->ShowScreen(this);
  }
}

void UGloamUIMenuScreen::ShowScreen(UGloamUIMenuScreen* _Screen) {
  Super::ShowScreen(_Screen);
  // Once it and its top sub-screen are in, its own parent shows it (once per load).
  if (!ParentManager || mbShownInParent || !IsLoaded()) return;
  // Set before the call, so that a nested ShowScreen() on this object stops at the test above
  // instead of showing it in the parent twice.
  mbShownInParent = TRUE;
  ParentManager->ShowScreen(this);
}

void UGloamUIMenuScreen::ShowAnimated() {
  // TickScreens() updates just the active screen, so a change of input device while this one was
  // covered is caught up here.
  OnInputModeChanged();
  RefreshContextActions();
  if (AnimatesContextBar() && Menu && Menu->mContextBar) Menu->mContextBar->SetBool(TEXT("animatedVisibility"), TRUE);
  if (ContainerClip) ContainerClip->SetVisible(TRUE);
  TiltWithList(TRUE);
  if (!Menu) return;
  // The tilt is applied to the menu, which the screens share, so a screen that doesn't ask for one
  // resets what the previous screen may have left.
  if (GetScreenFlag(TEXT("tiltHorizontal"))) Menu->ApplyHorizontalTilt();
  else Menu->ResetHorizontalTilt();
}

void UGloamUIMenuScreen::HideAnimated() {
  if (AnimatesContextBar() && Menu && Menu->mContextBar) Menu->mContextBar->SetBool(TEXT("animatedVisibility"), FALSE);
}

// -- Focus -----------------------------------------------------------------------------------------

void UGloamUIMenuScreen::Activate() {
  // An open dialog keeps the focus. Nothing is unlocked here, and ResumeAfterDialog() tries again
  // when a dialog is cancelled.
  if (IsDialogUp()) return;
  ScreenFlags |= SCREEN_Interactive;
  UGloamActionMapManager* Actions = Menu ? Menu->mActionMapManager : nullptr;
  // Takes off the lock that Deactivate() set; both must pass the same owner, UIMENU_LockOwner, for
  // the pair to match.
  if (!mActionGroup.IsNone() && Actions && Actions->IsGroupLocked(mActionGroup)) Actions->UnlockGroup(mActionGroup, UIMENU_LockOwner);
  if (ContentClip) ContentClip->SetObject(TEXT("modalClip"), ContentClip);
  OnFocusGained();
}

void UGloamUIMenuScreen::Deactivate() {
  UGloamActionMapManager* Actions = Menu ? Menu->mActionMapManager : nullptr;
  if (!mActionGroup.IsNone() && Actions) Actions->LockGroup(mActionGroup, UIMENU_LockOwner);
  if (ContentClip) ContentClip->SetObject(TEXT("modalClip"), nullptr);
  // The lock and the modal clip above are handled on each call, but the loss of focus is reported
  // just for a screen that had it, so a second Deactivate() doesn't repeat OnFocusLost().
  if (!(ScreenFlags & SCREEN_Interactive)) return;
  // Runs while SCREEN_Interactive is still set, so the handler sees the screen as interactive.
  OnFocusLost();
  ScreenFlags &= ~SCREEN_Interactive;
}

// A screen with sub-screens leaves the answer to its top one, unless the stack is blocked. The
// last in the chain must be interactive with no dialog open. Then reason 0 passes, reason 1 passes
// if going back isn't locked, and other values are refused.
UBOOL UGloamUIMenuScreen::CanNavigateBack(INT _Reason) {
  if (Screens.Num() > 0) {
    if (IsBlocked()) return FALSE;
    UGloamUIMenuScreen* Top = GetTopScreen();
    return Top && Top->CanNavigateBack(_Reason);
  }
  if (!IsInteractive() || IsDialogUp()) return FALSE;
  return _Reason == 0 || (_Reason == 1 && !IsBackLocked());
}

// The manager's version asks its top screen, which comes back here, so the search goes down to the
// deepest top screen; one without sub-screens returns itself.
UGloamUIMenuScreen* UGloamUIMenuScreen::GetActiveScreen() {
  UGloamUIMenuScreen* Sub = Super::GetActiveScreen();
  return Sub ? Sub : this;
}

// A block on the parent counts here too, so CanNavigateBack() refuses while either stack is
// blocked.
UBOOL UGloamUIMenuScreen::IsBlocked() const {
  return Super::IsBlocked() || (ParentManager && ParentManager->IsBlocked());
}

// OnTransitionFinished() calls this on a popped screen after UnloadScreen(). Super clears Menu, so
// later calls that test Menu or ParentManager take their null branch.
void UGloamUIMenuScreen::Reset() {
  Super::Reset();
  MovieResource = nullptr;
  ParentManager = nullptr;
}

UBOOL UGloamUIMenuScreen::IsActiveScreen() const {
  return Menu && Menu->mScreenManager && Menu->mScreenManager->GetActiveScreen() == this;
}

// -- Back button and context bar -------------------------------------------------------------------

void UGloamUIMenuScreen::OnInputModeChanged() {
  // A screen without its own back button lets the parent update the one it may have.
  if (!BackButtonClip) {
    if (ParentManager) ParentManager->OnInputModeChanged();
    return;
  }
  // With keyboard and mouse the button is hidden, and AddContextBarEntries() can offer Menu_Back
  // in the context bar instead.
  if (GUsingKeyboardMouse) {
    BackButtonClip->SetVisible(FALSE);
    return;
  }
  BackButtonClip->SetText(FString());
  BackButtonClip->SetString(TEXT("actionText"), TEXT("Menu_Back"));
  BackButtonClip->SetVisible(TRUE);
}

// TickScreens() calls this while the screen is interactive; the button and the bar are rebuilt
// just when the input device has changed.
void UGloamUIMenuScreen::UpdateScreen(FLOAT /*_DeltaTime*/) {
  if (!bInputDeviceChanged) return;
  OnInputModeChanged();
  RefreshContextActions();
}

void UGloamUIMenuScreen::RefreshContextActions() {
  UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr;
  if (!Bar) return;
  TArray<FGloamUIContextAction> Actions;
  CollectContextActions(Actions);
  Bar->SetActions(Actions);
  Bar->SetBool(TEXT("actionFocused"), IsActionFocused());
}

// Adds one entry at most, and none for an unknown kind. For kind 0, a screen that shows no back
// button gets Menu_Back in either input mode; one that shows it gets the entry with keyboard and
// mouse if HasBackAction() agrees.
void UGloamUIMenuScreen::AddContextBarEntries(TArray<FGloamUIContextAction>& _Actions, INT _Kind) {
  const TCHAR* Action = nullptr;
  switch (_Kind) {
  case 0:
    if (!ShowsBackButton() || (GUsingKeyboardMouse && HasBackAction())) Action = TEXT("Menu_Back");
    break;
  case 1:
    if (Menu && Menu->mComponentKind == GLOAMUI_JournalMenu) Action = TEXT("Journal_ExitJournal");
    break;
  case 2:
    if (Menu && Menu->mComponentKind == GLOAMUI_GameMenu) Action = TEXT("GameMenu_Open");
    break;
  default: break;
  }
  if (!Action) return;
  FGloamUIContextAction Entry;
  Entry.ActionName = Action;
  _Actions.AddItem(Entry);
}

// -- List feedback ---------------------------------------------------------------------------------

INT UGloamUIMenuScreen::GetOptionId(UGFxObject* _Object, INT _Default) const {
  // -1 stands for the current option (the front end's screens rely on it); the list screens pass
  // their index explicitly.
  const INT Default = _Default == -1 ? SelectedOptionId : _Default;
  // An id on the object wins over both defaults. With SelectedOptionId 7, an object without an
  // optionID gives 7 when _Default is -1, and 3 when _Default is 3.
  if (_Object && _Object->Get(TEXT("optionID")).IsNumeric()) return _Object->GetInt(TEXT("optionID"));
  return Default;
}

// Stores both values before calling either hook, so that a hook such as TiltWithList() already
// reads the new selection; the old values are passed along as arguments.
void UGloamUIMenuScreen::SetCurrentOption(INT _Index, INT _OptionId) {
  const INT OldIndex = SelectedIndex;
  const INT OldOptionId = SelectedOptionId;
  SelectedIndex = _Index;
  SelectedOptionId = _OptionId;
  OnCurrentIndexChanged(OldIndex, _Index);
  OnCurrentOptionChanged(OldOptionId, _OptionId);
}

UBOOL UGloamUIMenuScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  if (_OldIndex != _NewIndex) {
    // In a list of five, going from 1 to 2 gives 1 and wrapping from 4 to 0 gives -4, both down; 2
    // to 1 gives -1 and 0 to 4 gives 4, both up.
    const INT Step = _NewIndex - _OldIndex;
    // One step on, or a jump back (the wrap from the last entry to the first): down.
    const UBOOL bDown = Step == 1 || Step < -1;
    if (Menu) Menu->PlayMenuSound(bDown ? MENUSOUND_SelectionDown : MENUSOUND_SelectionUp, FALSE);
    ShiftParticlesWithList(bDown);
  }
  // The tilt is set even when the index hasn't changed, but then without animation.
  return TiltWithList(_OldIndex != _NewIndex);
}

UBOOL UGloamUIMenuScreen::TiltWithList(UBOOL _bAnimated) {
  if (!Menu) return FALSE;
  // Passes the last index, not the count: five entries give 4. A screen without the flag resets
  // the tilt, as the menu may still hold that of another screen.
  if (GetScreenFlag(TEXT("tiltWithList"))) Menu->TiltWithList(EntryCount - 1, SelectedIndex, _bAnimated);
  else Menu->ResetListTilt(_bAnimated);
  return TRUE;
}

void UGloamUIMenuScreen::ShiftParticlesWithList(UBOOL _bReverse) {
  if (Menu && GetScreenFlag(TEXT("shiftParticlesWithList"))) Menu->ShiftParticlesWithList(EntryCount - 1, _bReverse);
}

void UGloamUIMenuScreen::ShiftMenuParticles(const FVector2D& _Delta, FLOAT _Duration) {
  if (Menu && GetScreenFlag(TEXT("shiftParticlesWithDelta"))) Menu->ShiftParticlesWithDelta(_Delta, _Duration);
}

// -- Dialogs ---------------------------------------------------------------------------------------

void UGloamUIMenuScreen::OnDialogConfirmationEvent(BYTE _bCancelled) {
  // Zero means accepted; other values count as a cancel.
  if (_bCancelled == 0) OnDialogAccepted();
  else OnDialogCancelled();
}

// Plays the sound and no more. Unlike OnDialogCancelled() it doesn't resume, so an override that
// stays on this screen has to call ResumeAfterDialog() itself.
void UGloamUIMenuScreen::OnDialogAccepted() {
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
}

void UGloamUIMenuScreen::OnDialogCancelled() {
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Back, FALSE);
  ResumeAfterDialog();
}

// While another dialog is open the screen stays as it is.
void UGloamUIMenuScreen::ResumeAfterDialog() {
  if (IsDialogUp()) return;
  Activate();
}

// Takes a text key and translates it; without a menu the key itself becomes the title.
UGloamUIDialog* UGloamUIMenuScreen::ShowDialog(INT _DialogKind, const FString& _TextKey, const FUIDataMap* _ExtraData) {
  return QueueDialog(this, _DialogKind, Menu ? Menu->Translate(_TextKey) : _TextKey, _ExtraData);
}

// Takes finished text, and the callback object needs a function named OnDialogConfirmationEvent.
UGloamUIDialog* ShowConfirmationDialog(UObject* _CallbackObject, const FString& _Text) {
  return QueueDialog(_CallbackObject, GLOAMDIALOG_Ok, _Text, nullptr);
}

// Uses the same callback as the game's own dialogs, so the answer ends in OnDialogAccepted() or
// OnDialogCancelled() as well.
void UGloamUIMenuScreen::ShowPlatformMessage(INT _MessageKind) {
  UPlatformManager* Platform = UPlatformManager::Get();
  if (UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr)
    UI->ShowMessage(_MessageKind, this, FName(TEXT("OnDialogConfirmationEvent")), FALSE, FString());
}

FString UGloamUIMenuScreen::LocalizeText(const FString& _Key) { return Menu ? Menu->Translate(_Key) : FString(); }

// -- Position --------------------------------------------------------------------------------------

namespace {

FVector2D ClipPosition(const UGFxObject* _Clip) {
  return _Clip ? FVector2D(_Clip->GetDisplayX(), _Clip->GetDisplayY()) : FVector2D(0.f, 0.f);
}

}  // namespace

FVector2D UGloamUIMenuScreen::GetContainerPosition() const { return ClipPosition(ContainerClip); }

void UGloamUIMenuScreen::SetContainerPosition(const FVector2D& _Position) {
  if (ContainerClip) ContainerClip->SetPosition(_Position.X, _Position.Y);
}

FVector2D UGloamUIMenuScreen::GetContentPosition() const { return ClipPosition(ContentClip); }

void UGloamUIMenuScreen::SetContentPosition(const FVector2D& _Position) {
  if (ContentClip) ContentClip->SetPosition(_Position.X, _Position.Y);
}

// -- Movie objects and deferred calls --------------------------------------------------------------

void UGloamUIMenuScreen::QueueDeferredCall(UGFxObject* _Widget) {
  if (Menu) Menu->QueueDeferredCall(this, _Widget);
}

UGFxObject* UGloamUIMenuScreen::CreateMovieObject(const FString& _ASClass, const TArray<FASValue>* _Args) {
  return Menu ? Menu->CreateMovieObject(_ASClass, _Args) : nullptr;
}

UGFxObject* UGloamUIMenuScreen::CreateMovieArray() { return Menu ? Menu->CreateMovieArray() : nullptr; }

// -- List entries ----------------------------------------------------------------------------------

UGFxObject* UGloamUIMenuScreen::CreateOptionObject(const FGloamUIOption& _Option) {
  UGFxObject* Object = CreateMovieObject(TEXT("Object"));
  if (!Object) return nullptr;
  // An id of -1 means none: the member is left out, so GetOptionId() falls back to its default.
  if (_Option.OptionId != -1) Object->SetInt(TEXT("optionID"), _Option.OptionId);
  Object->SetString(TEXT("label"), _Option.Label);
  Object->SetBool(TEXT("disabled"), !_Option.bEnabled);
  Object->SetBool(TEXT("bIsNew"), _Option.bIsNew);
  Object->SetBool(TEXT("bToSub"), _Option.bToSub);
  Object->SetString(TEXT("CurrentAction"), _Option.CurrentAction);
  return Object;
}

UGFxObject* UGloamUIMenuScreen::CreateSaveSlotOptionObject(const FSlotChoiceItem& _Option) {
  UGFxObject* Object = CreateOptionObject(_Option);
  if (!Object) return nullptr;
  Object->SetBool(TEXT("bIsCurrent"), _Option.bIsCurrent);
  Object->SetBool(TEXT("bIsEmpty"), _Option.bIsEmpty);
  // An empty slot has no save to describe, so the script object lacks these members;
  // checkpointType below is set in both cases.
  if (!_Option.bIsEmpty) {
    Object->SetInt(TEXT("slotIndex"), _Option.SlotIndex);
    Object->SetString(TEXT("difficulty"), _Option.Difficulty);
    Object->SetString(TEXT("objectiveType"), _Option.ObjectiveType);
    Object->SetString(TEXT("lastSaveDate"), _Option.LastSaveDate);
    Object->SetString(TEXT("playedTime"), _Option.PlayedTime);
    Object->SetString(TEXT("corruptedMessage"), _Option.CorruptedMessage);
    Object->SetString(TEXT("ironManMessage"), _Option.IronManMessage);
  }
  Object->SetString(TEXT("checkpointType"), _Option.CheckpointType);
  return Object;
}

UGFxObject* UGloamUIMenuScreen::CreateTrackedOptionObject(const FGloamUITrackableOption& _Option) {
  UGFxObject* Object = CreateOptionObject(_Option);
  if (Object) Object->SetBool(TEXT("bIsTracked"), _Option.bIsTracked);
  return Object;
}

// Fills _Chain from the lowest level to the highest. If Sword3 requires Sword2 and Sword2 requires
// Sword1, starting at Sword2 gives Sword1, Sword2, and Sword3 too with _bWithSuccessors. The chain
// is empty without a database, for an unknown item, or if the item itself fails the filter.
void CollectUpgradeChain(FName _ItemName, UBOOL _bWithSuccessors, FName _Category, TArray<FName>& _Chain) {
  _Chain.Empty();
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamInventoryItemDatabase* Database = Game ? Game->ItemDatabase : nullptr;
  if (!Database || _ItemName.IsNone() || !Database->FindItem(_ItemName)) return;
  const FString Prefix = _Category.IsNone() ? FString() : _Category.ToString();
  // An item belongs if the database has it, its name doesn't start with DLC, and it starts with
  // the category, when one is given.
  auto InChain = [&](FName _Name) {
    return Database->FindItem(_Name) && !_Name.ToString().StartsWith(TEXT("DLC")) && (Prefix.IsEmpty() || _Name.ToString().StartsWith(Prefix));
  };
  if (!InChain(_ItemName)) return;
  // Down: each level's first requirement of the chain is the level below (a loop stops it).
  for (FName Current = _ItemName; !Current.IsNone() && !_Chain.ContainsItem(Current);) {
    // The walk goes downwards, so each lower level is put in front of those found before it.
    _Chain.InsertItem(Current, 0);
    TArray<FName> Required;
    Database->FindItem(Current)->GetRequiredItemNames(Required);
    FName Below;
    for (FName Name : Required) {
      if (InChain(Name)) {
        Below = Name;
        break;
      }
    }
    Current = Below;
  }
  if (!_bWithSuccessors) return;
  // Up: the first item of the chain's kind that requires the highest level so far.
  for (UBOOL bFound = TRUE; bFound;) {
    // Each pass takes the new highest level and searches from the start, adding one item at most.
    // It ends with a pass that adds none, and it must end, because items already in the chain are
    // skipped. If two items require the same level, the first one met wins.
    bFound = FALSE;
    const FName Highest = _Chain.Last();
    for (FGloamFilteredItemIterator It(Database, Prefix); It; ++It) {
      const FName Candidate = It->GetFName();
      if (_Chain.ContainsItem(Candidate) || !InChain(Candidate)) continue;
      TArray<FName> Required;
      It->GetRequiredItemNames(Required);
      if (!Required.ContainsItem(Highest)) continue;
      _Chain.AddItem(Candidate);
      bFound = TRUE;
      break;
    }
  }
}

void InvalidateGFxObject(UGFxObject* _Object) {
  if (_Object) _Object->Invoke(TEXT("invalidate"));
}

void MarkListItemSeen(FName _ItemName, UGFxObject* _DataProvider, INT _Index) {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  // Done before the list is checked, so the item loses its new mark in the inventory even if there
  // is no row to update.
  if (UGloamInventorySystem* Inventory = Hero ? Hero->mInventory : nullptr) Inventory->ClearNewItem(_ItemName);
  if (!_DataProvider || _Index < 0 || _DataProvider->GetElementCount() <= 0) return;
  _DataProvider->SetElementMemberBool(_Index, TEXT("bIsNew"), FALSE);
  // Changing the member doesn't redraw the row; the list has to be told that its data changed.
  InvalidateGFxObject(_DataProvider);
}

