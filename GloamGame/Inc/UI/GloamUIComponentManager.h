// The running map's UI components by kind, and the UI state. One manager per map (the gameplay
// game info's, or the front end's menu game info's) ticks every component in real time, then every
// movie of TweenMovies; shows and hides components by kind or category on their hide layers;
// follows whether the player uses mouse and keyboard or a pad; owns the map viewer.
#pragma once

#include "GloamManager.h"
#include "GloamUIComponent.h"
#include "GloamUIMenuLevelComponent.h"
#include "Menus/GloamUIMenuScreen.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"
#include "UnTick.h"

class AGloamHUD;
class AGloamUIHUD;
class AHUD;
class FVector2D;
class UBroadcastPublisher;
class UGloamInventorySystem;
class UGloamMapViewer;
class UGloamObjective;
class UGloamUIComponentManager;
class UGloamUITweenableMoviePlayer;

// The kinds native code asks for by number (the others are named beside their classes).
enum EGloamUIKind : INT {
  GLOAMUI_MainMenu = 27,
  GLOAMUI_DeathMenu = 28,
  GLOAMUI_TransitionScreen = 29,
  GLOAMUI_LoadingScreen = 30,
  GLOAMUI_StationMenu = 31,
  GLOAMUI_StashMenu = 32,
  GLOAMUI_JournalMenu = 33,
  GLOAMUI_GameMenu = 34,
  GLOAMUI_ObjectiveMenu = 37,
  GLOAMUI_VideoManager = 39,
};
// The registry's slots: kinds 0 to 39.
inline constexpr INT GLOAMUI_NumKinds = 40;

// The UI state.
enum EGloamUIState : BYTE {
  // Neither a menu nor free play (a level-script camera, the weapon overlay).
  UIState_None = 0,
  UIState_Menu = 1,
  // Free play.
  UIState_Game = 2,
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
  // The movie player the menu opens on, while it is open.
  UGloamUITweenableMoviePlayer* mMovie = nullptr;

  void SetPendingConsoleCommand(const FString& _Command) { mPendingConsoleCommand = _Command; }
  void SetPendingURL(const FString& _URL) { mPendingURL = _URL; }
  UGloamUIMainMenuComponent();
  // The front end has no HUD: the menu opens on a movie player of its own, with its movie.
  void OpenMenu() override;
  // Then runs what was waiting for the menu: the launch URL, else the console command.
  void OnMenuClosed() override;
  // The menu's frame while it is up.
  void TickMenu(FLOAT _DeltaTime);
};

class UGloamUIComponentManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamUIComponentManager, UGloamManager, CLASS_Config, GloamGame)

public:
  BYTE UIState = UIState_None;
  // Indexed by kind; 40 entries once initialised.
  TArray<UGloamUIComponent*> Components;
  // Ticked every frame, each at most once.
  TArray<UGloamUITweenableMoviePlayer*> TweenMovies;
  AHUD* HUD = nullptr;
  // A refresh of the HUD movie was asked for; the title-safe outline is drawn; a menu holds a
  // pending level action.
  BITFIELD bHUDRefreshPending : 1 = 0;
  BITFIELD bShowSafeFrame : 1 = 0;
  BITFIELD bLevelActionPending : 1 = 0;
  UGloamMapViewer* MapViewer = nullptr;
  // How long dimmed clips take to fade, and to what.
  FLOAT DimTime = 0.25f;
  FLOAT DimAlpha = 0.3f;

  // -- The stand-in menus' state ---------------------------------------------------------------
  // The language was changed: texts shown must be looked up again (the main menu's ticker).
  BITFIELD mbLanguageChanged : 1 = 0;
  // Menu layers entered and not left yet, as (layer, sub-layer) pairs.
  TArray<INT> mMenuLayers;
  // The menu messages of the stand-in menu components (BROADCAST_UIMenuOpened and
  // BROADCAST_UIMenuClosed with the kind).
  UBroadcastPublisher* mPublisher = nullptr;
  void EnterMenuLayer(INT _Layer, INT _SubLayer);
  void ExitMenuLayer(INT _Layer, INT _SubLayer);
  void PublishMenuChange(INT _Kind, UBOOL _bOpened);

  // -- The operations, in their slot order -----------------------------------------------------
  // Every component's counters reset, the map viewer reset, then the HUD elements hidden on
  // layer 0 (RestoreComponents shows them again).
  virtual void ResetComponents();
  virtual void RestoreComponents();
  virtual void ForwardReservedHookA();
  virtual void ForwardReservedHookB();
  virtual void ClearAll(UBOOL _bA, UBOOL _bB);
  virtual void ForwardReinitialize();
  // Every component lets go of what belonged to world objects that are gone.
  virtual void PurgeStaleComponents();
  virtual void FlushHUDRefresh();
  virtual void ReservedManagerHook() {}
  virtual void SaveState(FArchive& _Ar);
  virtual void LoadState(FArchive& _Ar);
  SCRIPT_NATIVE(void, NotifyPause, (UBOOL _bPaused))
  // The 40 slots, the map viewer, the cursor sampled.
  SCRIPT_NATIVE(void, Initialize, ())
  SCRIPT_NATIVE(void, RegisterHUD, (AHUD * _HUD))
  // A component of the class under the kind (replacing, without destroying, the one there); null
  // for a kind outside the slots or a class that is no component.
  SCRIPT_NATIVE(UGloamUIComponent*, RegisterComponent, (UClass * _Class, BYTE _Kind))
  SCRIPT_NATIVE(void, UnregisterComponent, (BYTE _Kind))
  virtual UGloamUIComponent* GetComponent(INT _Kind);
  UGloamUIComponent* GetComponent(INT _Kind) const { return const_cast<UGloamUIComponentManager*>(this)->GetComponent(_Kind); }
  DECLARE_FUNCTION(execGetComponent);
  // One hide lock of the kind's component (or of every component of the category) released or
  // added on the layer.
  virtual void ShowComponent(INT _Kind, INT _Layer);
  virtual void ShowCategory(DWORD _Mask, INT _Layer);
  virtual void HideComponent(INT _Kind, INT _Layer);
  virtual void HideCategory(DWORD _Mask, INT _Layer);

  // -- Further operations ------------------------------------------------------------------------
  template <class T> T* GetComponent(INT _Kind) const { return Cast<T>(GetComponent(_Kind)); }
  // The state changes (each component told, then the HUD); the same state does nothing.
  void SetUIState(BYTE _State);
  // The clips of every dimmable component fade to DimAlpha over DimTime, but those of the listed
  // kinds; RestoreHUDComponents fades all of them back.
  void DimHUDComponents(const TArray<INT>& _Kinds);
  void RestoreHUDComponents();
  AGloamUIHUD* GetHUD() const;
  // The running map's HUD as its base class (debug drawing, menus).
  AGloamHUD* GetBaseHUD() const;
  UGloamUITweenableMoviePlayer* GetHUDMovie() const;
  UGloamMapViewer* GetMapViewer() const { return MapViewer; }
  // FALSE as soon as a registered component is not ready.
  UBOOL AreComponentsReady() const;
  // Every component cleans up, the HUD's hyperlinks go, the map viewer resets.
  void Shutdown();

  // The engine's frame (paused or not): the device switch, then the components and the movies,
  // in real time.
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override;
  UBOOL IsTickableWhenPaused() const override { return TRUE; }

  void PostInitProperties() override;
  void BeginDestroy() override;

private:
  void FadeClips(const TArray<UGFxObject*>& _Clips, FLOAT _Alpha, FLOAT _Duration) const;
};

// The running game's manager: the gameplay game info's, else the front end's; null otherwise.
UGloamUIComponentManager* GetUIComponentManager();
// A manager exists and a menu is up.
UBOOL IsInMenuState();
// The manager's map viewer; null without a manager. The caller is not read.
UGloamMapViewer* GetUIMapViewer(UObject* _Caller);

// The running game's component of that kind as the class, or null.
template <class T> T* GetHUDComponent(INT _Kind) {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<T>(_Kind) : nullptr;
}

// The mouse cursor over the game viewport shown or hidden (nothing without a viewport).
void SetGameCursorVisible(UBOOL _bVisible);
// The game viewport's copy of a shown menu's world-view option.
void SetGameViewportMenuWorldView(UBOOL _bWorldView);
// The mouse's position in the game viewport, in pixels; (0, 0) without a viewport.
FVector2D GetGameViewportMousePosition();
// The cursor position the manager sampled last, and whether the player uses mouse and keyboard.
void GetLastCursorPos(INT& _OutX, INT& _OutY);
