// The in-game HUD: one movie (UGloamUIHUDMovie) owned by one HUD actor (AGloamUIHUD). The actor
// starts the movie as it begins play, ticks the hyperlinks, hides the HUD elements by HUD mode,
// message and screenshot, translates the movie's texts and keeps the movie's input permission in
// step with the UI state and open dialogs. The movie, as it starts, binds every HUD component of
// the UI component manager to its clip of the movie, as the HUD settings list them.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamHUD.h"
#include "GloamUITweenableMoviePlayer.h"
#include "Widgets/GFxHUDComponent.h"

class UBroadcastSubscriber;
class UGloamUIHUDMovie;
class UGloamUIHyperlinkManager;
class UPostProcessChain;
class UPostProcessEffect;

// The list of the HUD's sub-movies.
class UGloamUIHUDSettings : public UObject {
  DECLARE_CLASS(UGloamUIHUDSettings, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGloamUIHUDComponentInfo> Components;
  // When content is prepared for a platform: the entries whose sub-movie is not for it go.
  void CookForPlatform(UBOOL (*_IsForPlatform)(const UGFxMovieDefinition* _Movie));
};

class UGloamUIHUDMovie : public UGloamUITweenableMoviePlayer {
  DECLARE_CLASS(UGloamUIHUDMovie, UGloamUITweenableMoviePlayer, CLASS_Transient | CLASS_Config, GloamGame)

public:
  UGloamUIHUDSettings* HUDSettings = nullptr;

  // The game movie's start, its first frame, then every settings entry bound to its clip of
  // "root1" and its component (the clips of kinds without a component hidden), and the echo clip.
  UBOOL Start(UBOOL bStartPaused = FALSE) override;
  using UGloamUITweenableMoviePlayer::Start;
  // "root1"'s "bCanReceiveInputs".
  void OnCanReceiveInputChanged(UBOOL _bCanReceiveInput) override;
};

// HUD modes.
enum EGloamHUDMode : BYTE {
  HUDMODE_Normal = 0,
  HUDMODE_HiddenInScreenshots = 1,
  HUDMODE_Hidden = 2,
};

class AGloamUIHUD : public AGloamHUD, public IGloamUITranslatorInterface, public BroadcastReceiver {
  DECLARE_CLASS(AGloamUIHUD, AGloamHUD, CLASS_Config, GloamGame)

public:
  BYTE HUDMode = HUDMODE_Normal;
  // The HUD elements are hidden because a screenshot is being taken.
  BITFIELD bHiddenForScreenshot : 1 = 0;
  UGloamUIHUDMovie* HUDMovie = nullptr;
  UGFxMovieDefinition* HUDMovieAsset = nullptr;
  UGloamUIHyperlinkManager* HyperlinkManager = nullptr;
  UPostProcessChain* PostProcessChain = nullptr;
  FString LocalizationSection;
  // Hears the HUD messages of the bus.
  UBroadcastSubscriber* mSubscriber = nullptr;

  // Registers with the UI, then the hyperlinks and the movie: its asset, real time, this HUD as
  // its translator, started unpaused; then the movie's input permission.
  void PostBeginPlay() override;
  // The hyperlinks, the screenshot lock, then the base tick.
  UBOOL Tick(FLOAT _DeltaTime, ELevelTick _TickType) override;
  // The HUD's draw, then the black-screen overlay.
  void DrawHUD() override;
  void PostScriptDestroyed() override;
  void BeginDestroy() override;

  // 0 or 1 release one hide lock of the HUD elements on layer 0, 2 adds one; the mode is stored.
  virtual void SetHUDMode(BYTE _Mode);
  virtual void ShowHUDElements(INT _Layer);
  virtual void HideHUDElements(INT _Layer);
  // The movie takes input in the menu state, or while a dialog is open.
  virtual void UpdateMovieInput();
  virtual void OnUIStateChanged(BYTE _State);
  virtual void ClearHyperlinks();
  virtual UPostProcessEffect* FindPostProcessEffect(FName _EffectName) const;
  // The "BlackScreen" effect's material as one full-screen quad (twice on the port's stereo
  // display), while the UI kit draws and the effect is shown in game.
  virtual void DrawBlackScreenOverlay();

  FString Translate(const FString& _Key) override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The movie's viewport size last seen (a change tells the movie's listeners).
  NOT_REFLECTED FLOAT mViewportWidth = 0.f;
  NOT_REFLECTED FLOAT mViewportHeight = 0.f;
  // The game viewport's size (the engine's resolution without one).
  void GetViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) const;
};

// What the HUD's black-screen quads drew: how many passes, with which pass modes, since the count
// was last reset (the renderer's pass modes go back to 1 after them).
struct FGloamHUDOverlayRecord {
  INT Quads = 0;
  INT PassModes[2] = {1, 1};
  INT LastPassModes[2][2] = {{1, 1}, {1, 1}};
};
FGloamHUDOverlayRecord& GetHUDOverlayRecord();

// The engine's screenshot state the HUD hides its elements for.
extern UBOOL GScreenshotRequested;
extern UBOOL GIsTiledScreenshot;
