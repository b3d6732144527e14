// A UI-kit menu: a movie with its screens, its translator, its sounds and the input it reads. The
// owning UI component opens it; the movie's load shows its first screen; a close request goes back
// to the owner, which closes the menu.
#pragma once

#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"
#include "GloamUITweenableMoviePlayer.h"

class AGloamPlayerController;
class UGFxMoviePlayer;
class UGloamInputManager;
class UGloamUIAudioSettings;
class UGloamUIComponent;
class UGloamUIMenu;
class UGloamUIMenuScreen;

// The menus' translator: the UI text package's text of a key, the key itself when it has none.
class UGloamUIGlobalTextTranslator : public UObject, public IGloamUITranslatorInterface {
  DECLARE_CLASS(UGloamUIGlobalTextTranslator, UObject, 0, GloamGame)

public:
  FString Translate(const FString& Key) override;
};

// The screens of one menu: the one shown, replaced by each switch.
class UGloamUIScreenManager : public UObject {
  DECLARE_CLASS(UGloamUIScreenManager, UObject, 0, GloamGame)

public:
  UGloamUIMenu* mMenu = nullptr;
  UGloamUIMenuScreen* mCurrentScreen = nullptr;

  // The new screen (a UGloamUIMenuScreen class) is made, told it opened, and shown with its clips
  // bound; the screen before lets its clips go. Null for a class that is none of them.
  UGloamUIMenuScreen* SwitchToScreen(UClass* ScreenClass, DWORD Flags);
  virtual void Tick(FLOAT DeltaTime);
  // The screen shown lets its clips go and none is shown.
  void Clear();
};

// Menu sound kinds the menus name.
enum EGloamMenuSound : INT {
  MENUSOUND_ChallengeStart = 11,
};

class UGloamUIMenu : public UObject {
  DECLARE_CLASS(UGloamUIMenu, UObject, CLASS_Config, GloamGame)

public:
  UGFxMoviePlayer* mMovie = nullptr;
  UGloamUIGlobalTextTranslator* mTranslator = nullptr;
  // The movie the menu opened on (the HUD movie), its root clip once its movie has loaded, and its
  // information.
  UGloamUITweenableMoviePlayer* mParentMovie = nullptr;
  UGFxObject* mRootClip = nullptr;
  UObject* mMenuInfo = nullptr;
  UGloamUIScreenManager* mScreenManager = nullptr;
  UGloamInputManager* mInputManager = nullptr;
  // The menu's sounds: its own, and the ones every menu shares.
  UGloamUIAudioSettings* mSoundSettings = nullptr;
  UGloamUIAudioSettings* mSharedSoundSettings = nullptr;
  UGloamUIComponent* mOwner = nullptr;
  AGloamPlayerController* mPlayerController = nullptr;
  // The sound event played last (for the headless run and tests).
  FName mLastPlayedSound;

  // Binds the menu to its owner, the local player controller and its input manager, and makes the
  // screen manager and translator.
  virtual void Open(UGloamUIComponent* Owner);
  // Opens the menu for its owning component on the parent movie.
  virtual void Initialize(UGloamUITweenableMoviePlayer* ParentMovie);
  // Closes it and forgets its movies.
  virtual void Shutdown();
  virtual UBOOL CanClose() const { return TRUE; }
  // Whether the top screen may be left for the reason (0 close, 1 back): FALSE without one.
  virtual UBOOL CanTopScreenLeave(INT /*Reason*/) const { return mScreenManager && mScreenManager->mCurrentScreen ? TRUE : FALSE; }
  // The menu's movie has loaded into its root clip.
  virtual void OnMovieLoaded(UBOOL bShowBackground);
  // Unbinds them and lets the screens go.
  virtual void Close();
  // The screen manager and the movie's animations.
  virtual void Tick(FLOAT DeltaTime);
  // The movie is there: the first screen is pushed.
  virtual void OnMovieLoaded(UGFxMoviePlayer* Movie);
  // Asks the owner to close the menu.
  virtual void RequestClose();
  virtual void PushFirstScreen() {}
  virtual void Hide() {}
  // The sound event of a kind from the menu's sound settings; None when it has none.
  virtual FName GetMenuSound(INT Kind) const;

  UGloamUIMenuScreen* SwitchToScreen(UClass* ScreenClass, DWORD Flags = 0);
  // The screen goes; when it was the one shown, the menu asks to close.
  void CloseScreen(UGloamUIMenuScreen* Screen);
  // Whether the player asks for the action now (through the local player's action map).
  UBOOL IsActionRequested(FName Action) const;
  // Plays the kind's sound (2D: on the listener, not at a place).
  void PlayMenuSound(INT Kind, UBOOL b2D);
  FString Translate(const FString& Key) const;
};

// The package name of the world's persistent streaming level (the first entry that is one), else
// the world's outermost package name; empty without a world.
FString GetPersistentMapName();
