// The running game's UI components by kind, the UI state and menu layers, and the HUD's menu
// layers. What the screens draw is the UI kit's; these keep the state the game reads and tell
// the bus when a menu opens or closes (BROADCAST_UIMenuOpened and BROADCAST_UIMenuClosed, with the
// menu's UI kind).
#pragma once

#include "GloamHUD.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class FVector2D;
class UBroadcastPublisher;
class UGloamInventorySystem;
class UGloamMapViewer;
class UGloamObjective;
class UGloamUIComponentManager;
class UGloamUIScreenRequest;
class FHollowdamesGiverContext;
class FObjectiveGiverContext;

// The UI kinds the game names.
enum EGloamUIKind : INT {
  GLOAMUI_MainMenu = 27,
  GLOAMUI_DeathMenu = 28,
  GLOAMUI_TransitionScreen = 29,
  GLOAMUI_StationMenu = 31,
  GLOAMUI_StashMenu = 32,
  GLOAMUI_GameMenu = 34,
  GLOAMUI_ObjectiveMenu = 37,
  GLOAMUI_VideoManager = 39,
};

// Groups of UI components.
inline constexpr DWORD GLOAMUIGROUP_Gameplay = 0x2;

// The manager's UI state.
enum EGloamUIState : INT {
  GLOAMUISTATE_None = 0,  // neither a menu nor free play (a level-script camera, the weapon overlay)
  GLOAMUISTATE_Menu = 1,
  GLOAMUISTATE_Game = 2,  // free play
};

class UGloamUIComponent : public UObject {
  DECLARE_CLASS(UGloamUIComponent, UObject, 0, GloamGame)

public:
  INT mKind = 0;
  BITFIELD mbOpen : 1 = 0;
  UGloamUIComponentManager* mManager = nullptr;

  // Opening and closing publish the menu messages with the component's kind.
  virtual void Open();
  virtual void Close();
  // The manager's UI state changed.
  virtual void OnUIStateChanged(INT /*_State*/) {}

  // HUD widgets shown on request: shown while any reason (0 to 31, a bit each) holds them.
  DWORD mShowReasons = 0;
  virtual void ShowComponent(INT _Reason);
  virtual void HideComponent(INT _Reason);
  UBOOL IsComponentShown() const { return mShowReasons != 0 && !IsHiddenByRequest(); }
  // Lets go of what the component shows on its movie; TRUE when a widget was unloaded.
  virtual UBOOL ReleaseMovie() { return FALSE; }

  // Hide requests on channels 0 to 2: the component stays hidden while any channel's count is
  // above 0. A count never goes below 0.
  NOT_REFLECTED INT mHideRequests[3] = {0, 0, 0};
  void AddHideRequest(INT _Channel, INT _Count);
  void RemoveHideRequest(INT _Channel, INT _Count);
  UBOOL IsHiddenByRequest() const { return mHideRequests[0] > 0 || mHideRequests[1] > 0 || mHideRequests[2] > 0; }
  // The groups it belongs to (GLOAMUIGROUP_*), for the hide requests of whole groups.
  DWORD mGroupFlags = 0;
  // Whether its movie and widgets are there to be shown; the waits of level scripts ask.
  virtual UBOOL IsComponentReady() const { return TRUE; }
};

// A HUD component hidden for a while, and the show reasons it had.
struct FGloamUIHiddenComponent {
  UGloamUIComponent* Component = nullptr;
  DWORD ShowReasons = 0;
};

// The death menu (kind 28): offered when the hero dies at once; what it shows is the UI kit's.
class UGloamUIDeathMenuComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIDeathMenuComponent, UGloamUIComponent, 0, GloamGame)

public:
  // Bit 0: opened by the custom hardest mode's failure.
  DWORD mDeathMenuFlags = 0;
};

// The objective menu (kind 37): a giver's objectives to take, or the fence's offer.
class UGloamUIObjectiveMenu : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIObjectiveMenu, UGloamUIComponent, 0, GloamGame)

public:
  TArray<UGloamObjective*> mObjectives;
  // The giver whose objectives are shown (it is told what the player takes), or the fence whose
  // offer is shown (it is told of a purchase).
  FObjectiveGiverContext* mGiver = nullptr;
  FHollowdamesGiverContext* mFence = nullptr;

  void OpenWithObjectives(const TArray<UGloamObjective*>& _Objectives, FObjectiveGiverContext* _Giver);
  void OpenWithOffer(FHollowdamesGiverContext* _Fence);
  void Close() override;
};

// The station's shop menu (kind 31).
class UGloamUIStationMenu : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIStationMenu, UGloamUIComponent, 0, GloamGame)

public:
  UGloamInventorySystem* mShop = nullptr;
  UGloamInventorySystem* mExtraInventory = nullptr;

  void OpenShop(UGloamInventorySystem* _Shop, UGloamInventorySystem* _ExtraInventory);
};

// The transition screen (kind 29): started with a transition, showing once it has faded in.
class UGloamUITransitionScreen : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUITransitionScreen, UGloamUIComponent, 0, GloamGame)

public:
  FName mTransition;
  BITFIELD mbShowing : 1 = 0;

  void StartTransition(FName _Transition);
  void EndTransition(FName _Transition);
  UBOOL IsShowing() const { return mbShowing ? TRUE : FALSE; }

  // The black screen: black while any reason (a bit each) holds it.
  DWORD mBlackScreenReasons = 0;
  FLOAT mDefaultFadeInTime = 0.5f;
  FLOAT mDefaultFadeOutTime = 0.5f;
  // Where the fade goes (1 black, 0 clear) and over how long (0: at once).
  FLOAT mBlackScreenTarget = 0.f;
  FLOAT mBlackScreenFadeTime = 0.f;
  // A negative duration takes the default fade-in time; below 1e-8 the screen is black at once.
  void ShowBlackScreen(FLOAT _Duration, INT _Reason);
  // The screen clears only when no reason is left (a negative duration: the default fade-out time).
  void HideBlackScreen(FLOAT _Duration, INT _Reason);
  UBOOL IsBlackScreenHeld() const { return mBlackScreenReasons != 0; }
  // The black screen covers the view: shown and its fade-in over (a level load may start a movie
  // behind it).
  NOT_REFLECTED DOUBLE mBlackScreenShownAt = 0.0;
  UBOOL IsBlackScreenFullyShown() const;
};
// The name the animation and move code know it by.
typedef UGloamUITransitionScreen UGloamUITransitionScreenComponent;

// A component that opens a menu (the game menu, kind 34): the menu is open while its record exists,
// is attached to its parent movie and has its content loaded.
class UGloamUIMenuLevelComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIMenuLevelComponent, UGloamUIComponent, 0, GloamGame)

public:
  UObject* mMenu = nullptr;
  BITFIELD mbMenuAttached : 1 = 0;
  BITFIELD mbMenuContentLoaded : 1 = 0;

  UBOOL IsMenuOpen() const { return mMenu && mbMenuAttached && mbMenuContentLoaded ? TRUE : FALSE; }

  // The screens asked for, opened in order by OpenRequestedScreens; the screen shown (null: none).
  TArray<UGloamUIScreenRequest*> mScreenRequests;
  UObject* mShownScreen = nullptr;

  UBOOL IsShowingScreen() const { return mShownScreen != nullptr || IsMenuOpen(); }
  // Adds a request for a screen of the class with its data.
  void AddScreenRequest(UClass* _ScreenClass, UObject* _ScreenData);
  // The open step: the first request's screen is made and shown (the component opens), the
  // request list is emptied. Nothing without a request.
  virtual void OpenRequestedScreens();
  // Closes the shown screen (the component closes).
  virtual void CloseScreen();
};

// What a menu-level component is asked to show: a screen class and the data it opens with.
class UGloamUIScreenRequest : public UObject {
  DECLARE_CLASS(UGloamUIScreenRequest, UObject, 0, GloamGame)

public:
  UClass* mScreenClass = nullptr;
  UObject* mScreenData = nullptr;
};

// A screen a menu-level component shows, with the data it was opened with.
class UGloamUIScreen : public UObject {
  DECLARE_CLASS(UGloamUIScreen, UObject, 0, GloamGame)

public:
  UObject* mScreenData = nullptr;
};

// The cheat menu's screen; with the level-select flag it opens on the level selection.
class UGloamUICheatMenuScreenData : public UObject {
  DECLARE_CLASS(UGloamUICheatMenuScreenData, UObject, 0, GloamGame)

public:
  BITFIELD mbLevelSelect : 1 = 0;
};

class UGloamUICheatMenuScreen : public UGloamUIScreen {
  DECLARE_CLASS(UGloamUICheatMenuScreen, UGloamUIScreen, 0, GloamGame)
};

// The game menu (kind 34) as the cheat menu's callbacks see it: dismissing closes its screen.
class UGloamUIGameMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUIGameMenuComponent, UGloamUIMenuLevelComponent, 0, GloamGame)

public:
  void Dismiss() { CloseScreen(); }
};

// The front end's main menu (kind 27): a console command queued on it runs once its screen has
// closed ("RESTARTMAINMENU").
class UGloamUIMainMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUIMainMenuComponent, UGloamUIMenuLevelComponent, 0, GloamGame)

public:
  FString mPendingConsoleCommand;
  // The launch URL the menu chose ("open <map>?QUIET..."), travelled to once the menu has closed.
  FString mPendingURL;
  // The menu's movie.
  FString mMoviePath = TEXT("GloamFrontEnd.MainMenu");

  void SetPendingConsoleCommand(const FString& _Command) { mPendingConsoleCommand = _Command; }
  void SetPendingURL(const FString& _URL) { mPendingURL = _URL; }
  // Screen requests open as for every menu; without one the main menu opens, with its movie.
  void OpenRequestedScreens() override;
  // Closes the menu, then runs what was waiting for it: the launch URL, else the console command.
  void CloseScreen() override;
  // The menu's frame while it is up.
  void TickMenu(FLOAT _DeltaTime);
};

// The video player (kind 39): its states. A video or cinematic is in progress in every state but
// idle, finished and none.
enum EGloamVideoState : INT {
  GLOAMVIDEO_None = -1,
  GLOAMVIDEO_Starting = 0,
  GLOAMVIDEO_Stopped = 1,
  GLOAMVIDEO_Playing = 2,
  GLOAMVIDEO_Stopping = 4,
  GLOAMVIDEO_Finished = 6,
};

// What the video manager plays: the description of one video.
class UGloamUIVideo : public UObject {
  DECLARE_CLASS(UGloamUIVideo, UObject, 0, GloamGame)

public:
  // The movie's file name; a video without one is never played.
  FString MovieName;
};

// What the video manager plays for: 0 a cinematic, 1 a video, 2 nothing.
enum EGloamVideoMode : BYTE {
  GLOAMVIDEOMODE_Cinematic = 0,
  GLOAMVIDEOMODE_Video = 1,
  GLOAMVIDEOMODE_None = 2,
};

class UGloamSeqAct_MoviePlayer;

class UGloamUIVideoManager : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIVideoManager, UGloamUIComponent, 0, GloamGame)

public:
  INT mVideoState = GLOAMVIDEO_None;
  // The video playing may not be interrupted (no unpausing through it).
  BITFIELD mbUninterruptible : 1 = 0;
  // The video being played (null for a cinematic), the level-script action that asked for it (it
  // hears when the video was skipped and when it has ended) and what is played.
  UGloamUIVideo* Video = nullptr;
  UGloamSeqAct_MoviePlayer* Requester = nullptr;
  BYTE Mode = GLOAMVIDEOMODE_None;

  UBOOL IsVideoPlaying() const {
    return mVideoState != GLOAMVIDEO_None && mVideoState != GLOAMVIDEO_Stopped && mVideoState != GLOAMVIDEO_Finished;
  }
  UBOOL IsPlayingUninterruptibleVideo() const { return mbUninterruptible && IsVideoPlaying(); }

  // Starts the video for the requester. Ignored without either, for a video without a name, and
  // while another video (not a cinematic, which it takes over) is in progress.
  void PlayVideo(UGloamUIVideo* _Video, UGloamSeqAct_MoviePlayer* _Requester);
  // Stops what is in progress: a video ends as skipped (its requester hears both). Nothing while
  // idle.
  void StopVideo();
  // The playback has ended: the manager goes idle and the requester hears that the video finished.
  void FinishVideo();
};

class UGloamUIComponentManager : public UObject {
  DECLARE_CLASS(UGloamUIComponentManager, UObject, 0, GloamGame)

public:
  TArray<UGloamUIComponent*> mComponents;
  AGloamHUD* mHUD = nullptr;
  INT mUIState = 0;
  // The language was changed: texts shown must be looked up again (the main menu's ticker).
  BITFIELD mbLanguageChanged : 1 = 0;
  // Menu layers entered and not left yet, as (layer, sub-layer) pairs.
  TArray<INT> mMenuLayers;
  UBroadcastPublisher* mPublisher = nullptr;
  // The one map view, which the HUD's minimap and the journal's map screens show.
  UGloamMapViewer* mMapViewer = nullptr;

  // Sets the state and tells every component (and through them the HUD).
  void SetUIState(INT _State);
  void EnterMenuLayer(INT _Layer, INT _SubLayer);
  void ExitMenuLayer(INT _Layer, INT _SubLayer);
  AGloamHUD* GetHUD() const { return mHUD; }
  UGloamMapViewer* GetMapViewer() const { return mMapViewer; }
  // The component of the kind, or null.
  UGloamUIComponent* GetComponent(INT _Kind) const;
  template <class T> T* GetComponent(INT _Kind) const { return Cast<T>(GetComponent(_Kind)); }
  // Makes the component of the class and kind (replacing one of that kind).
  UGloamUIComponent* AddComponent(UClass* _Class, INT _Kind);
  // Tells the component of the kind to show or hide itself for the reason; nothing without one.
  void ShowComponent(INT _Kind, INT _Reason);
  void HideComponent(INT _Kind, INT _Reason);
  // Hides every shown component whose kind is not listed and appends it to _OutHidden;
  // ShowHiddenComponents shows them again for the reasons they had.
  void HideShownComponentsExcept(const TArray<INT>& _Kinds, TArray<FGloamUIHiddenComponent>& _OutHidden);
  void ShowHiddenComponents(const TArray<FGloamUIHiddenComponent>& _Hidden);
  // One hide request of the source (0 to 2) added to, or taken from, every component whose group
  // flags hold all bits of the mask.
  void AddGroupHideRequest(DWORD _GroupMask, INT _Source);
  void RemoveGroupHideRequest(DWORD _GroupMask, INT _Source);
  // Every component reports ready (none counts as ready).
  UBOOL AreAllComponentsReady() const;

  // The HUD components' frame, in registration order, after the HUD movie's.
  void UpdateHUDComponents(FLOAT _DeltaTime);
  // The HUD components of the kind update their visibility.
  void RequestVisibilityUpdate(INT _Kind);
  // The HUD shown: the manager's, else the local player's.
  AGloamHUD* FindHUD() const;

  // The menu messages go out on the UI's channels.
  void PublishMenuChange(INT _Kind, UBOOL _bOpened);
  // The world is cleaned up: the menus it had open and its HUD are gone.
  virtual void CleanUp();

  void PostInitProperties() override;
};

// The running game's manager, or null.
UGloamUIComponentManager* GetUIComponentManager();

// The running game's HUD component of that kind, or null.
template <class T> T* GetHUDComponent(INT _Kind) {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<T>(_Kind) : nullptr;
}

// The mouse's position in the game viewport, in pixels; (0, 0) without a viewport.
FVector2D GetGameViewportMousePosition();
