/*
 * Runs a menu from the moment its movie is attached until it is torn down, and links that movie,
 * the stack of screens and the game. Initialize comes first and sets up the screen manager, input
 * locks and subscriptions. OnMovieLoaded then binds the named clips and opens the first screens,
 * and Tick drives loads, screens, back input and particles. Closing goes through RequestClose and
 * OnHidden, with Shutdown last because it clears the pointers OnHidden works with. In between, the
 * menu passes widgets, messages, text lookups and sounds between the screens and the movie player.
 */
#include "Menus/GloamUIMenu.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamActionMapManager.h"
#include "GloamAudioManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMusicMgr.h"
#include "GloamObjectReference.h"
#include "GloamPlayerController.h"
#include "GloamUIAnimation.h"
#include "GloamUITweenableMoviePlayer.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIHelpers.h"
#include "GloamUIText.h"
#include "HUD/GloamUIHUD.h"
#include "Menus/GloamUIMenuScreen.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnLocalize.h"
#include "UnLocalPlayer.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnStreaming.h"
#include "UnViewport.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "ViewportRatioConstraints.h"
#include "WindowDriverFlags.h"

// TiltWithList takes the long pair of angles for a list with more rows than ShortListItemLimit and
// the short pair otherwise. HorizontalAngle is used by ApplyHorizontalTilt and does not depend on
// a list.
IMPLEMENT_CLASS(UGloamUITiltSettings) {
  PROPERTY(ShortListMinAngle, CPF_Edit);
  PROPERTY(ShortListMaxAngle, CPF_Edit);
  PROPERTY(ShortListItemLimit, CPF_Edit);
  PROPERTY(LongListMinAngle, CPF_Edit);
  PROPERTY(LongListMaxAngle, CPF_Edit);
  PROPERTY(Ease, CPF_Edit);
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(HorizontalAngle, CPF_Edit);
}

// The List values feed ShiftParticlesWithList, which divides the range from ListShiftMin to
// ListShiftMax by a list's last index. The Delta values feed ShiftParticlesWithDelta, whose
// duration comes from its caller instead.
IMPLEMENT_CLASS(UGloamUIShiftParticlesSettings) {
  PROPERTY(ListShiftMin, CPF_Edit);
  PROPERTY(ListShiftMax, CPF_Edit);
  PROPERTY(ListEase, CPF_Edit);
  PROPERTY(DeltaEase, CPF_Edit);
  PROPERTY(ListDuration, CPF_Edit);
  PROPERTY(DeltaFactor, CPF_Edit);
}

// mBreadcrumbs and mPendingWidgetInits are not in this property list, so the garbage collector
// learns of the objects they hold through AddReferencedObjects.
IMPLEMENT_CLASS(UGloamUIMenu) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  IMPLEMENTS(IGloamUITranslatorInterface);
  IMPLEMENTS(IGloamUIGFxWidgetInitHandler);
  PROPERTY(mMoviePlayer, CPF_Transient);
  PROPERTY(mMenuInfo, CPF_Config);
  PROPERTY(mRootClip, CPF_Transient);
  PROPERTY(mContextBar, CPF_Transient);
  PROPERTY(mBackgroundImageClip, CPF_Transient);
  PROPERTY(mHelpFieldClip, CPF_Transient);
  PROPERTY(mBreadcrumbStacker, CPF_Transient);
  PROPERTY(mRotationHolder, CPF_Transient);
  PROPERTY(mCounterTiltClipsX, CPF_Transient);
  PROPERTY(mCounterTiltClipsY, CPF_Transient);
  PROPERTY(mParticleGenerators, CPF_Transient);
  PROPERTY(mSoundSet, CPF_Config);
  PROPERTY(mMenuSoundSet, CPF_Config);
  PROPERTY(mScreenManager, CPF_Transient);
  PROPERTY_CLASS(mScreenManagerClass, UGloamUIMenuScreenManager, CPF_Config);
  PROPERTY_CLASS(mInitialScreenClass, UGloamUIMenuScreen, CPF_Config);
  PROPERTY(mPlayerController, CPF_Transient);
  PROPERTY(mActionMapManager, CPF_Transient);
  PROPERTY(mAllowedActionGroups, CPF_Config);
  PROPERTY(mComponentKind, CPF_Config);
  PROPERTY(mLocalizationSection, CPF_Config);
  PROPERTY_INT(mMenuFlags, CPF_Config);
  PROPERTY(mBackgroundImagePath, CPF_Transient);
  PROPERTY(mTiltSettings, CPF_Config);
  PROPERTY(mShiftParticlesSettings, CPF_Config);
  PROPERTY(mListTiltAngle, CPF_Transient);
  PROPERTY(mHorizontalTiltAngle, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(GetContextBar);
  // TiltWithList hands this name to its tween as the callback string, so a rename has to change
  // both places.
  NATIVE(OnTiltWithListCompleted);
}

// Gives the menu a usable manager class from the start; Initialize repeats the fallback in case
// the property has since become null.
UGloamUIMenu::UGloamUIMenu() { mScreenManagerClass = UGloamUIMenuScreenManager::StaticClass(); }

namespace {

// The game info, its audio manager and the music manager may each be absent. The result is then
// null and PostMenuMusic plays nothing.
UGloamMusicMgr* GetMusicManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAudioManager* Audio = Game ? Game->AudioManager : nullptr;
  return Audio ? Audio->mMusicManager : nullptr;
}

void PostMenuMusic(INT _Event) {
  if (UGloamMusicMgr* Music = GetMusicManager()) Music->PlayMusicEvent(_Event);
}

// Music table entries of a menu opening and closing.
constexpr INT MusicMenuOpened = 19;
constexpr INT MusicMenuClosed = 37;

}  // namespace

// -- Life ------------------------------------------------------------------------------------------

void UGloamUIMenu::Initialize(UGloamUITweenableMoviePlayer* _MoviePlayer) {
  // Raised before any other step and lowered as the last step of Shutdown, so the global covers
  // the whole time in which the menu's hooks and locks are in place.
  GMenuIsOpen = TRUE;
  mMoviePlayer = _MoviePlayer;
  if (_MoviePlayer) {
    // From here on the player can call WidgetInitialized and Translate on this menu. Both cope
    // with a null mScreenManager, which is built only further down.
    _MoviePlayer->WidgetInitHandler = this;
    _MoviePlayer->Translator = this;
  }
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  mPlayerController = Player;
  UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport : nullptr;
  // Fallback to the first viewport player. It fills mPlayerController but leaves the local Player
  // null, so the in-game branch below still finds no action maps.
  if (!mPlayerController && Viewport && Viewport->GamePlayers.Num() > 0 && Viewport->GamePlayers(0))
    mPlayerController = Viewport->GamePlayers(0)->Actor;
  AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  // The front end keeps its action maps on the game info, a running game on the player controller.
  // If neither applies, the member is left as it was, which is null after a Shutdown, and the lock
  // below is skipped.
  if (AGloamMenuGameInfo* FrontEnd = Info ? Cast<AGloamMenuGameInfo>(Info->Game) : nullptr) mActionMapManager = FrontEnd->ActionMapManager;
  else if (Info && Cast<AGloamGameInfo>(Info->Game) && Player) mActionMapManager = Player->mActionMapManager;
  // Shutdown releases these locks by owner, so both places must pass the same owner.
  if (mActionMapManager) mActionMapManager->LockAllGroupsExcept(mAllowedActionGroups, UIMENU_LockOwner);
  UClass* StackClass = mScreenManagerClass ? mScreenManagerClass : UGloamUIMenuScreenManager::StaticClass();
  mScreenManager = ConstructObject<UGloamUIMenuScreenManager>(StackClass, this);
  // The back pointer and the transition settings are in place before the first screen is opened,
  // which happens later, in OpenInitialScreens.
  mScreenManager->Menu = this;
  mScreenManager->SetTransitionSettings(mMenuInfo ? mMenuInfo->TransitionSettings : nullptr);
  RegisterImages(TRUE);
  // Shutdown empties the subscriber but keeps the object, so a second Initialize reuses it and
  // only adds the receiver and the channels again.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UINoDialogLeft);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
}

// Initialize registers and Shutdown unregisters by walking the same mMenuInfo list, so an entry
// removed in between would stay registered with the player. Entries that are not object
// references, or that hold no object, are skipped both ways.
void UGloamUIMenu::RegisterImages(UBOOL _bRegister) {
  if (!mMenuInfo || !mMoviePlayer) return;
  for (UObject* Image : mMenuInfo->Images) {
    UGloamObjectReferenceBase* Reference = Cast<UGloamObjectReferenceBase>(Image);
    if (!Reference || !Reference->mObject) continue;
    if (_bRegister) RegisterImage(Reference, MakeImagePath(Reference->mPackageName, Reference->mObjectName));
    else UnregisterImage(Reference);
  }
}

void UGloamUIMenu::OnMovieLoaded(UBOOL _bShowBackground) {
  SetGameCursorVisible(GUsingKeyboardMouse ? TRUE : FALSE);
  // The ratio is 16:9 (16 / 9 = 1.7777778). OnHidden pops the constraint with the same first
  // argument, so the two numbers must stay equal.
  PushAspectConstraint(7, TRUE, 1.7777778f);
  SetGameViewportMenuWorldView((mMenuFlags & MENU_WorldView) != 0);
  PostMenuMusic(MusicMenuOpened);
  PlayMenuSound(MENUSOUND_OwnOpen, TRUE);
  PlayMenuSound(MENUSOUND_Open, TRUE);
  // The cursor, the constraint and the opening sounds do not depend on the clip, but the rest
  // does. Without a root clip no screen is opened and MENU_Bound stays unset.
  if (!mRootClip) return;
  if (UGFxObject* Background = mRootClip->GetObject(TEXT("bg_mc"))) Background->SetVisible(_bShowBackground);
  mHelpFieldClip = mRootClip->GetObject(TEXT("helpFieldTxt_mc"));
  SetMouseEnabled(mHelpFieldClip, FALSE, FALSE);
  mContextBar = Cast<UGloamUIContextBar>(mRootClip->GetObject(TEXT("contextBar_mc"), UGloamUIContextBar::StaticClass()));
  if (mContextBar) {
    mContextBar->BindCallbacks();
    mMenuFlags &= ~MENU_ContextBarUnbound;
  } else {
    // Content the menu cannot run without: said loudly, the menu goes on without its prompts.
    debugf(NAME_Error, TEXT("Cast of %s to %s failed"), TEXT("NULL"), *UGloamUIContextBar::StaticClass()->GetName());
  }
  mBreadcrumbStacker = mRootClip->GetObject(TEXT("breadcrumbStacker_mc"));
  if (mBreadcrumbStacker) mBreadcrumbStacker->SetString(TEXT("stackOrientation"), TEXT("Right"));
  mRotationHolder = mRootClip->GetObject(TEXT("rotationHolder_mc"));
  // A movie without a rotation holder has its screen holder directly under the root clip. Its
  // screens work as usual, while the tilt methods return early because mRotationHolder is null.
  UGFxObject* Holder = (mRotationHolder ? mRotationHolder : mRootClip)->GetObject(TEXT("screenHolder_mc"));
  if (Holder && mScreenManager) {
    // Set first, because OpenInitialScreens ends by loading a screen.
    mScreenManager->RootClip = Holder;
    OpenInitialScreens();
  }
  mMenuFlags |= MENU_Bound;
  // The frame's own widgets (its particle generators) report to the widget hook.
  if (mMoviePlayer) mMoviePlayer->ReportInitCallbackWidgets(mRootClip);
}

// The component with the start screens is looked up by mComponentKind, then taken from the menu's
// outer. Its entries are opened in list order without being shown, and only the top screen is
// loaded at the end.
void UGloamUIMenu::OpenInitialScreens() {
  if (!mScreenManager) return;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamUIComponentManager* Manager = Game ? Game->UIComponentManager : nullptr;
  UGloamUIMenuLevelComponent* Component = Manager ? Cast<UGloamUIMenuLevelComponent>(Manager->GetComponent<UGloamUIComponent>(mComponentKind)) : nullptr;
  if (!Component) Component = Cast<UGloamUIMenuLevelComponent>(GetOuter());
  if (Component && Component->InitInfo)
    for (const FGloamUIScreenDescription& Entry : Component->InitInfo->Entries)
      mScreenManager->OpenScreen(Cast<UClass>(Entry.ScreenClass), FALSE, Entry.ScreenData);
  // Covers a missing component, an empty list and the case where no entry led to an open screen.
  if (mScreenManager->Screens.Num() == 0) mScreenManager->OpenScreen(mInitialScreenClass, FALSE, nullptr);
  SetSlideSuppressed(TRUE);
  mScreenManager->LoadScreen(mScreenManager->GetTopScreen());
}

void UGloamUIMenu::Tick(FLOAT _DeltaTime) {
  // Screens with movies of their own load into loaders. The HUD movie finishes them as the HUD
  // ticks, which it does not while a menu holds the game paused (the challenge recap), and the
  // front end's movie has no HUD at all: the kit would have them by the next frame.
  if (mMoviePlayer && mMoviePlayer->NumPendingLoads() > 0) mMoviePlayer->AdvanceLoads();
  if (mScreenManager) mScreenManager->TickScreens(_DeltaTime);
  // Back does not ask CanNavigateBack(1) itself, so its callers do so first, here and in
  // OnMessage.
  if (mScreenManager && IsActionRequested(FName(TEXT("Menu_Back"))) && mScreenManager->CanNavigateBack(1)) Back();
  for (UGloamUIParticleGenerator* Generator : mParticleGenerators)
    if (Generator) Generator->UpdateGenerator(_DeltaTime);
}

// With three screens the top one is popped, and the sound follows only if the pop succeeded. With
// one screen the menu closes, provided CanClose agrees. With none, nothing happens.
void UGloamUIMenu::Back() {
  const INT Depth = mScreenManager ? mScreenManager->GetTotalScreenCount() : 0;
  if (Depth > 1) {
    if (PopScreen()) PlayMenuSound(MENUSOUND_Back, FALSE);
  } else if (Depth == 1 && CanClose()) {
    RequestClose();
  }
}

// An empty stack counts as not closable here. RequestClose does not consult this method, so
// MENU_CannotClose restrains only callers that ask first, as Back does.
UBOOL UGloamUIMenu::CanClose() {
  if (mMenuFlags & MENU_CannotClose) return FALSE;
  return mScreenManager && mScreenManager->Screens.Num() > 0 && !mScreenManager->IsBlocked() && mScreenManager->CanNavigateBack(0);
}

void UGloamUIMenu::RequestClose() {
  // Raised before the screens can refuse, so the wish to close outlives a refusal. OnMessage calls
  // this method again for a closing menu once the last dialog has gone.
  mMenuFlags |= MENU_Closing;
  if (mScreenManager && mScreenManager->Screens.Num() > 0 && !mScreenManager->CanNavigateBack(0)) return;
  // OnHidden is called here only when no screen could be popped, which includes a missing screen
  // manager. After a successful pop the method returns without it.
  if (!PopScreen()) OnHidden();
}

// Needs mRootClip, mScreenManager and the sound sets, so it has to run before Shutdown to have its
// full effect. Generators are cleared while the list still holds them, and the list is emptied
// afterwards.
void UGloamUIMenu::OnHidden() {
  for (UGloamUIParticleGenerator* Generator : mParticleGenerators)
    if (Generator) Generator->ClearGenerator();
  mParticleGenerators.Empty();
  if (mRootClip) mRootClip->Invoke(TEXT("onHideComplete"));
  if (mScreenManager) mScreenManager->UnloadAllScreens(TRUE);
  PostMenuMusic(MusicMenuClosed);
  if (UGloamUIMenuLevelComponent* Component = Cast<UGloamUIMenuLevelComponent>(GetOuter())) {
    // Leaving for the main menu or quitting skips the closing sounds; the closing music event
    // above is posted in either case.
    if (Component->PendingLevelAction != UILEVELACTION_MainMenu && Component->PendingLevelAction != UILEVELACTION_Exit) {
      PlayMenuSound(MENUSOUND_OwnClose, TRUE);
      PlayMenuSound(MENUSOUND_Close, TRUE);
    }
    // The two calls after this use no member of the menu, so they do not depend on what CloseMenu
    // leaves in place.
    Component->CloseMenu();
  }
  SetGameCursorVisible(FALSE);
  PopAspectConstraint(7);
}

void UGloamUIMenu::Shutdown() {
  if (mActionMapManager) {
    // Initialize locked the groups outside this list. Here the allowed ones are locked under the
    // same owner too, and then one call releases everything that owner holds.
    for (const FName& Group : mAllowedActionGroups) mActionMapManager->LockGroup(Group, UIMENU_LockOwner);
    mActionMapManager->UnlockAllGroups(UIMENU_LockOwner);
  }
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  mPendingWidgetInits.Empty();
  // Must come before mMoviePlayer is cleared: RegisterImages returns at once without a player, and
  // the images would stay registered.
  RegisterImages(FALSE);
  if (mMoviePlayer) {
    // Cleared only while it still points here, so a handler installed by something else in the
    // meantime is kept. Text translation goes to the HUD, or to nothing if there is no HUD.
    if (mMoviePlayer->WidgetInitHandler == this) mMoviePlayer->WidgetInitHandler = nullptr;
    UGloamUIComponentManager* Manager = GetUIComponentManager();
    AGloamUIHUD* HUD = Manager ? Manager->GetHUD() : nullptr;
    mMoviePlayer->Translator = HUD;
  }
  mMoviePlayer = nullptr;
  if (mScreenManager) mScreenManager->Reset();
  mScreenManager = nullptr;
  mBackgroundImagePath.Empty();
  if (mBackgroundImageClip) mBackgroundImageClip->SetString(TEXT("source"), FString());
  mBackgroundImageClip = nullptr;
  if (mContextBar) mContextBar->ClearActions();
  mContextBar = nullptr;
  mRootClip = mHelpFieldClip = mRotationHolder = nullptr;
  // PushBreadcrumb attached these clips to the stacker, so they are removed from it here, before
  // the pointer to the stacker is cleared below.
  for (const FBreadcrumb& Crumb : mBreadcrumbs)
    if (Crumb.Clip && mBreadcrumbStacker) mBreadcrumbStacker->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Crumb.Clip)});
  mBreadcrumbs.Empty();
  mBreadcrumbStacker = nullptr;
  mCounterTiltClipsX.Empty();
  mCounterTiltClipsY.Empty();
  mPlayerController = nullptr;
  mActionMapManager = nullptr;
  // mMenuFlags also holds configured bits such as MENU_WorldView. Only the bits of this run are
  // masked out, so that the configuration survives for the next Initialize.
  mMenuFlags &= ~(MENU_Closing | MENU_Bound);
  mListTiltAngle = mHorizontalTiltAngle = 0.f;
  SetGameCursorVisible(FALSE);
  SetGameViewportMenuWorldView(FALSE);
  GMenuIsOpen = FALSE;
}

// -- Screens ---------------------------------------------------------------------------------------

UGloamUIMenuScreen* UGloamUIMenu::OpenScreen(UClass* _ScreenClass, UBOOL _bShow, UObject* _Parameter) {
  return mScreenManager ? mScreenManager->OpenScreen(_ScreenClass, _bShow, _Parameter) : nullptr;
}

UGloamUIMenuScreen* UGloamUIMenu::PushScreenWithSubScreens(UClass* _ScreenClass, UObject* _Parameter,
                                                          const TArray<FGloamUIScreenDescription>& _SubScreens) {
  if (!mScreenManager) return nullptr;
  // The parent and its sub-screens go to the manager as one description in a single push, in the
  // order of _SubScreens. An entry whose class object is not a UClass is passed on as null.
  ScreenDescriptorWithChildren Descriptor(_ScreenClass, _Parameter);
  for (const FGloamUIScreenDescription& Sub : _SubScreens) Descriptor.AddChild(new ScreenDescriptor(Cast<UClass>(Sub.ScreenClass), Sub.ScreenData));
  return mScreenManager->PushScreen(Descriptor, TRUE);
}

UGloamUIMenuScreen* UGloamUIMenu::ReplaceScreen(UClass* _ScreenClass, UObject* _Parameter) {
  return mScreenManager ? mScreenManager->ReplaceScreen(_ScreenClass, _Parameter) : nullptr;
}

UBOOL UGloamUIMenu::PopScreen() { return mScreenManager && mScreenManager->PopScreen(); }

void UGloamUIMenu::ForwardToScreens(UGloamObjectReferenceBase* _Reference) {
  if (mScreenManager) mScreenManager->ForwardToActiveScreens(_Reference);
}

UGloamUIMenuScreen* UGloamUIMenu::GetActiveScreen() const { return mScreenManager ? mScreenManager->GetActiveScreen() : nullptr; }

// The screen's instance name is the lookup key, so renaming an instance changes which movie
// resource it gets. Without mMenuInfo the screen keeps the resource it has.
void UGloamUIMenu::AssignScreenInfo(UGloamUIMenuScreen* _Screen) const {
  if (_Screen && mMenuInfo) _Screen->MovieResource = mMenuInfo->FindScreenInfo(_Screen->GetInstanceName());
}

// Holds the call back until PostWidgetInit. The pair stays reachable for the garbage collector
// through AddReferencedObjects meanwhile.
void UGloamUIMenu::QueueDeferredCall(UGloamUIMenuScreen* _Screen, UGFxObject* _Argument) {
  mPendingWidgetInits.AddItem(std::make_pair(_Screen, _Argument));
}

// The flag and the movie's input switch follow the request at once. The active screen is told only
// if it is not blocked and its whole chain of parents is loaded.
void UGloamUIMenu::SetInputEnabled(UBOOL _bFocused) {
  if (_bFocused) mMenuFlags |= MENU_Focused;
  else mMenuFlags &= ~MENU_Focused;
  if (mMoviePlayer) mMoviePlayer->SetMovieCanReceiveInput(_bFocused);
  UGloamUIMenuScreen* Screen = GetActiveScreen();
  // The active screen and its parents down from the menu.
  if (!Screen || Screen->IsBlocked()) return;
  // The cast gives null once the parent manager is not itself a screen, which ends the walk.
  for (UGloamUIMenuScreen* Each = Screen; Each; Each = Cast<UGloamUIMenuScreen>(Each->ParentManager)) {
    if (!Each->IsLoaded()) return;
  }
  if (_bFocused) Screen->Activate();
  else Screen->Deactivate();
}

UBOOL UGloamUIMenu::IsActionRequested(FName _Action) const { return mActionMapManager && mActionMapManager->IsActionRequested(_Action); }

UGloamUIContextBar* UGloamUIMenu::GetContextBar() { return mContextBar; }

// -- Messages, translation, widgets ----------------------------------------------------------------

void UGloamUIMenu::OnMessage(const FBroadcastMessage& _Message) {
  // Initialize subscribes before the movie is ready. Messages that arrive until then are dropped,
  // not kept for later.
  if (!mMoviePlayer || !mRootClip) return;
  if (_Message.Channel == BROADCAST_UINoDialogLeft) {
    SetInputEnabled(TRUE);
    if (IsClosing()) RequestClose();
  } else if (_Message.Channel == BROADCAST_UIMenuInput) {
    const FBroadcastValue* Value = _Message.GetValue(0);
    // A message without a value becomes an empty command and still reaches OnUICommand. The
    // comparison ignores case, so "menu_back" counts as back as well.
    const FString Command = Value ? FString(Value->GetString()) : FString();
    if (appStricmp(*Command, TEXT("Menu_Back")) == 0) {
      if (mScreenManager && mScreenManager->CanNavigateBack(1)) Back();
    } else {
      OnUICommand(Command);
    }
  }
}

// Looks from the narrowest source to the widest: the active screen's section, the menu's section,
// then the two global lookups. The same key can therefore read differently depending on which
// screen is active. The TRUE passed to Localize marks the text as optional, so a missing key comes
// back empty and the search goes on.
FString UGloamUIMenu::Translate(const FString& _Key) {
  if (UGloamUIMenuScreen* Screen = GetActiveScreen(); Screen && !Screen->mLocalizationSection.IsEmpty()) {
    const FString Text = Localize(*Screen->mLocalizationSection, *_Key, GLOAM_UI_TEXT_PACKAGE, nullptr, TRUE);
    if (!Text.IsEmpty()) return Text;
  }
  if (!mLocalizationSection.IsEmpty()) {
    const FString Text = Localize(*mLocalizationSection, *_Key, GLOAM_UI_TEXT_PACKAGE, nullptr, TRUE);
    if (!Text.IsEmpty()) return Text;
  }
  const FString Second = LocalizeGlobalUIText2(_Key, FALSE);
  return !Second.IsEmpty() ? Second : LocalizeGlobalUIText(_Key, TRUE);
}

UBOOL UGloamUIMenu::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  if (_WidgetName == FName(TEXT("particleGenerator_mc"))) {
    UGloamUIParticleGenerator* Generator = Cast<UGloamUIParticleGenerator>(_Widget);
    // The widget may arrive wrapped in a plainer class, so its value is wrapped once more as a
    // particle generator before the cast is given up.
    if (!Generator && _Widget && _Widget->mMoviePlayer)
      Generator = Cast<UGloamUIParticleGenerator>(_Widget->mMoviePlayer->Wrap(_Widget->GetValue(), UGloamUIParticleGenerator::StaticClass()));
    if (!Generator) {
      debugf(NAME_Error, TEXT("Cast of %s to %s failed"), _Widget ? *_Widget->GetName() : TEXT("NULL"),
             *UGloamUIParticleGenerator::StaticClass()->GetName());
      return FALSE;
    }
    mParticleGenerators.AddItem(Generator);
    Generator->InitGenerator();
    return TRUE;
  }
  if (_WidgetName == FName(TEXT("backgroundImage_mc"))) {
    mBackgroundImageClip = _Widget;
    // Applies a path that was set before the clip existed. The force flag is needed because the
    // path is compared with itself and would otherwise count as unchanged.
    SetBackgroundImage(mBackgroundImagePath, TRUE);
    return TRUE;
  }
  return mScreenManager ? mScreenManager->WidgetInitialized(_WidgetName, _WidgetPath, _Widget) : FALSE;
}

void UGloamUIMenu::PostWidgetInit() {
  // Works on a copy and empties the queue first, so a call that queues another one adds it to the
  // next round and does not alter the array being walked.
  TArray<std::pair<UGloamUIMenuScreen*, UGFxObject*>> Pending = mPendingWidgetInits;
  mPendingWidgetInits.Empty();
  for (const auto& Entry : Pending)
    if (Entry.first) Entry.first->OnDeferredCall(Entry.second);
}

// -- Sounds ----------------------------------------------------------------------------------------

UAkEvent* UGloamUIMenu::GetMenuSound(INT _Kind) const {
  // Even the kinds served by mMenuSoundSet need mSoundSet to be present.
  if (!mSoundSet) return nullptr;
  switch (_Kind) {
  // These four kinds come from the menu's own set, the listed others from the shared one. Kind 8
  // without mMenuSoundSet gives null and does not fall back to mSoundSet; kind 16 is in neither
  // list and gives null too.
  case 6: case 8: case 10: case 11: return mMenuSoundSet ? mMenuSoundSet->GetMenuSound(_Kind) : nullptr;
  case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 9: case 12: case 13: case 14: case 15: case 33:
    return mSoundSet->GetMenuSound(_Kind);
  default: return nullptr;
  }
}

void UGloamUIMenu::PlayMenuSound(INT _Kind, UBOOL _bImmediate) { PlaySoundEvent(GetMenuSound(_Kind), _bImmediate); }

// -- Forwards --------------------------------------------------------------------------------------

UGFxObject* UGloamUIMenu::CreateMovieObject(const FString& _ASClass, const TArray<FASValue>* _Args) {
  return mMoviePlayer ? mMoviePlayer->CreateObject(_ASClass, nullptr, _Args) : nullptr;
}

UGFxObject* UGloamUIMenu::CreateMovieArray() { return mMoviePlayer ? mMoviePlayer->CreateArray() : nullptr; }

UBOOL UGloamUIMenu::TweenTo(UGFxObject* _Target, const FString& _Name, FLOAT _Duration, UGFxObject* _Props, UObject* _CallbackObject) {
  // The leading :: is required, because the member of the same name hides the free function.
  return mMoviePlayer ? ::TweenTo(mMoviePlayer, _Target, _Name, _Duration, _Props, _CallbackObject) : FALSE;
}

UGloamUITimelineAnimation* UGloamUIMenu::CreateTimelineAnimation(const FString& _FrameLabel, const FString& _CallbackMember,
                                                                  UGFxObject* _Clip) {
  return mMoviePlayer ? ::CreateTimelineAnimation(this, _FrameLabel, _CallbackMember, _Clip) : nullptr;
}

void UGloamUIMenu::RegisterImage(UGloamObjectReferenceBase* _Reference, const FString& _Path) {
  if (mMoviePlayer) mMoviePlayer->RegisterImage(_Reference, _Path);
}

void UGloamUIMenu::UnregisterImage(UGloamObjectReferenceBase* _Reference) {
  if (mMoviePlayer) mMoviePlayer->UnregisterImage(_Reference);
}

void UGloamUIMenu::AddMeshRendererUser(UGFxObject* _Resource) {
  if (mMoviePlayer) mMoviePlayer->RegisterMeshTextureResource(_Resource);
}

void UGloamUIMenu::RemoveMeshRendererUser(UGFxObject* _Resource) {
  if (mMoviePlayer) mMoviePlayer->RemoveMeshTextureResource(_Resource);
}

// Crumbs that have not been shown yet have no clip, and a queued call may lack an argument, hence
// the null tests.
void UGloamUIMenu::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FBreadcrumb& Crumb : mBreadcrumbs)
    if (Crumb.Clip) ObjectArray.AddItem(Crumb.Clip);
  for (const auto& Entry : mPendingWidgetInits) {
    if (Entry.first) ObjectArray.AddItem(Entry.first);
    if (Entry.second) ObjectArray.AddItem(Entry.second);
  }
}

// mouseEnabled governs the clip itself and mouseChildren what lies inside it, so both must be off
// for the mouse to ignore the clip entirely, as OnMovieLoaded wants for the help field.
void SetMouseEnabled(UGFxObject* _Clip, UBOOL _bMouseEnabled, UBOOL _bMouseChildren) {
  if (!_Clip) return;
  _Clip->SetBool(TEXT("mouseEnabled"), _bMouseEnabled);
  _Clip->SetBool(TEXT("mouseChildren"), _bMouseChildren);
}

// The first persistent streaming level names the map. Without one the name of the world's own
// package is used, and without a world the result is empty.
FString GetPersistentMapName() {
  if (!GWorld) return FString();
  if (const AWorldInfo* Info = GWorld->GetWorldInfo()) {
    for (const ULevelStreaming* Level : Info->StreamingLevels) {
      if (Level && Level->IsA(ULevelStreamingPersistent::StaticClass())) return Level->PackageName.ToString();
    }
  }
  const UPackage* Outermost = GWorld->GetOutermost();
  return Outermost ? Outermost->GetName() : FString();
}
