/*
 * Runs a menu and the one screen it has open. Open builds the screen manager and looks up the
 * local player's controller and input manager, OnMovieLoaded then pushes the first screen, and
 * Tick passes time down to that screen. Closing travels the other way: a closed current screen is
 * cleared and the owning level component is asked to end the menu, which leads back to Shutdown.
 * Text and sound lookups go through the menu too, each with a fallback when nothing specific is
 * found.
 */
#include "GloamUIMenu.h"

#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamHelpers.h"
#include "GloamInputManager.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIAnimation.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMenuScreen.h"
#include "GloamUIText.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamUIGlobalTextTranslator) { IMPLEMENTS(IGloamUITranslatorInterface); }

FString UGloamUIGlobalTextTranslator::Translate(const FString& Key) {
  // An empty key is returned untouched, and a key with no translation comes back as itself, so
  // missing text shows up as its key.
  if (Key.IsEmpty()) return Key;
  const FString Text = Localize(GLOAM_UI_TEXT_SECTION, *Key, GLOAM_UI_TEXT_PACKAGE, nullptr, TRUE);
  return Text.IsEmpty() ? Key : Text;
}

IMPLEMENT_CLASS(UGloamUIScreenManager) {
  PROPERTY(mMenu);
  PROPERTY(mCurrentScreen);
}

UGloamUIMenuScreen* UGloamUIScreenManager::SwitchToScreen(UClass* ScreenClass, DWORD /*Flags*/) {
  // A null or unrelated class is refused before anything changes, so the current screen stays
  // open.
  if (!ScreenClass || !ScreenClass->IsChildOf(UGloamUIMenuScreen::StaticClass())) return nullptr;
  UGloamUIMenuScreen* Screen = ConstructObject<UGloamUIMenuScreen>(ScreenClass, this);
  // Set before the screen's own calls below, because BindClips finds its clips through the menu.
  Screen->mMenu = mMenu;
  if (mCurrentScreen) mCurrentScreen->ReleaseClips();
  // The new screen becomes current before it is told it has opened, so IsActiveScreen already
  // holds inside OnScreenOpened.
  mCurrentScreen = Screen;
  Screen->OnScreenOpened();
  Screen->BindClips();
  return Screen;
}

void UGloamUIScreenManager::Tick(FLOAT DeltaTime) {
  if (mCurrentScreen) mCurrentScreen->Tick(DeltaTime);
}

void UGloamUIScreenManager::Clear() {
  if (mCurrentScreen) mCurrentScreen->ReleaseClips();
  mCurrentScreen = nullptr;
}

IMPLEMENT_CLASS(UGloamUIMenu) {
  CONFIG(UI);
  PROPERTY(mMovie);
  PROPERTY(mTranslator);
  PROPERTY(mParentMovie);
  PROPERTY(mRootClip);
  PROPERTY(mMenuInfo);
  PROPERTY(mScreenManager);
  PROPERTY(mInputManager);
  PROPERTY(mSoundSettings);
  PROPERTY(mSharedSoundSettings);
  PROPERTY(mOwner);
  PROPERTY(mPlayerController);
  PROPERTY(mLastPlayedSound);
}

void UGloamUIMenu::Open(UGloamUIComponent* Owner) {
  mOwner = Owner;
  mPlayerController = GetLocalGloamPlayerController();
  mInputManager = mPlayerController ? mPlayerController->mInputManager : nullptr;
  mScreenManager = ConstructObject<UGloamUIScreenManager>(this);
  mScreenManager->mMenu = this;
  // Close leaves the translator in place, so reopening the menu reuses it and one assigned
  // beforehand is kept.
  if (!mTranslator) mTranslator = ConstructObject<UGloamUIGlobalTextTranslator>(this);
}

void UGloamUIMenu::Close() {
  if (mScreenManager) mScreenManager->Clear();
  mScreenManager = nullptr;
  mInputManager = nullptr;
  mPlayerController = nullptr;
  mOwner = nullptr;
}

void UGloamUIMenu::Tick(FLOAT DeltaTime) {
  if (mScreenManager) mScreenManager->Tick(DeltaTime);
  // A movie the UI component manager does not tick is ticked with its menu.
  UGloamUITweenableMoviePlayer* Tweenable = Cast<UGloamUITweenableMoviePlayer>(mMovie);
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  // A movie found in the manager's list is skipped here, otherwise it would advance twice in one
  // frame.
  if (Tweenable && !(Manager && Manager->TweenMovies.ContainsItem(Tweenable))) Tweenable->TickMovie(DeltaTime);
}

void UGloamUIMenu::OnMovieLoaded(UGFxMoviePlayer* Movie) {
  if (Movie) mMovie = Movie;
  PushFirstScreen();
}

void UGloamUIMenu::Initialize(UGloamUITweenableMoviePlayer* ParentMovie) {
  mParentMovie = ParentMovie;
  // The menu plays inside its parent's movie until OnMovieLoaded supplies another one.
  mMovie = ParentMovie;
  Open(Cast<UGloamUIComponent>(GetOuter()));
}

void UGloamUIMenu::Shutdown() {
  Close();
  mParentMovie = nullptr;
  mRootClip = nullptr;
}

void UGloamUIMenu::OnMovieLoaded(UBOOL /*bShowBackground*/) { PushFirstScreen(); }

void UGloamUIMenu::RequestClose() {
  UGloamUIMenuLevelComponent* Level = Cast<UGloamUIMenuLevelComponent>(mOwner);
  if (!Level) return;
  // The stand-in menus have no closing animation: a menu its component opened is closed at once.
  if (mParentMovie && Level->Menu == this) {
    Level->CloseMenu();
  } else {
    Level->CloseScreen();
  }
}

FName UGloamUIMenu::GetMenuSound(INT Kind) const {
  // Valid kinds are 0 to 15 and 33; a kind of 16 or -1 gives the empty name, which PlayMenuSound
  // treats as silence.
  if ((Kind < 0 || Kind > 15) && Kind != 33) return FName();
  if (mSoundSettings) {
    const FName Own = mSoundSettings->GetMenuSound(Kind);
    // The menu's own settings win, and the shared ones fill in just the kinds they leave unnamed.
    if (!Own.IsNone()) return Own;
  }
  return mSharedSoundSettings ? mSharedSoundSettings->GetMenuSound(Kind) : FName();
}

UGloamUIMenuScreen* UGloamUIMenu::SwitchToScreen(UClass* ScreenClass, DWORD Flags) {
  return mScreenManager ? mScreenManager->SwitchToScreen(ScreenClass, Flags) : nullptr;
}

void UGloamUIMenu::CloseScreen(UGloamUIMenuScreen* Screen) {
  if (!Screen) return;
  if (mScreenManager && mScreenManager->mCurrentScreen == Screen) {
    mScreenManager->Clear();
    // This can shut the whole menu down and drop the screen manager, so nothing after it may rely
    // on either.
    RequestClose();
    return;
  }
  // A screen that is not current merely lets go of its clips; the menu stays open.
  Screen->ReleaseClips();
}

UBOOL UGloamUIMenu::IsActionRequested(FName Action) const {
  UGloamActionMapManager* Actions = mPlayerController ? mPlayerController->mActionMapManager : nullptr;
  return Actions && Actions->IsActionRequested(Action);
}

void UGloamUIMenu::PlayMenuSound(INT Kind, UBOOL /*b2D*/) {
  const FName Sound = GetMenuSound(Kind);
  if (Sound.IsNone()) return;
  mLastPlayedSound = Sound;
  // Menu sounds have no place: every one plays on the listener.
  if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice())
    Device->PostGlobalEvent(UAkAudioDevice::GetIDFromString(Sound.ToString()));
}

FString UGloamUIMenu::Translate(const FString& Key) const { return mTranslator ? mTranslator->Translate(Key) : Key; }

// Prefers the package of the first persistent streaming level and falls back to the package of the
// world itself. Without a world the result is empty.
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
