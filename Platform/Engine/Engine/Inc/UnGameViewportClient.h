// The game's viewport client: it draws the game's viewport each frame (the players' views fitted
// to their cameras' aspect constraint, black bars around them, each player's HUD, the console)
// and routes the viewport's input: the console first, then the global interactions (the game's
// input layer among them) in order, then the input of the player whose controller id it is.
#pragma once

#include "UnHook.h"
#include "UnIntPoint.h"
#include "UnRotator.h"
#include "UnVector.h"
#include "UnObject.h"
#include "UnViewport.h"

class FOutputDevice;
class UCanvas;
class ULocalPlayer;
class UGameViewportClient;

// Something that sees the viewport's input before the players, ticks and draws over the frame.
class UInteraction : public UObject {
  DECLARE_CLASS(UInteraction, UObject, CLASS_Transient, Engine)

public:
  virtual void Init() {}
  virtual void Tick(FLOAT /*DeltaTime*/) {}
  // TRUE when it used the input (nobody after it sees it).
  virtual UBOOL InputKey(INT /*ControllerId*/, FName /*Key*/, EInputEvent /*Event*/, FLOAT /*AmountDepressed*/ = 1.f,
                         UBOOL /*bGamepad*/ = FALSE) {
    return FALSE;
  }
  virtual UBOOL InputAxis(INT /*ControllerId*/, FName /*Key*/, FLOAT /*Delta*/, FLOAT /*DeltaTime*/,
                          UBOOL /*bGamepad*/ = FALSE) {
    return FALSE;
  }
  virtual UBOOL InputChar(INT /*ControllerId*/, DWORD /*Character*/) { return FALSE; }
  virtual void PostRender(UCanvas* /*Canvas*/) {}
};

// The UI's interaction: what the game's UI input layer derives from. Besides the key and axis
// events it gets the frame's directional-input step, once per frame after the frame's input came
// and before the world ticks (sticks are read as directions then, so that every consumer of the
// frame sees the same ones).
class UUIInteraction : public UInteraction {
  DECLARE_CLASS(UUIInteraction, UInteraction, CLASS_Transient | CLASS_Config, Engine)

public:
  // The UI's data stores are set up (once, by Init).
  BITFIELD bDataStoresInitialized : 1 = 0;

  void Init() override;
  virtual void UpdateDirectionalInput() {}
};

// The console: a line typed after the console key, run as a command on Enter.
class UConsole : public UInteraction {
  DECLARE_CLASS(UConsole, UInteraction, CLASS_Transient | CLASS_Config, Engine)

public:
  FName ConsoleKey = FName(TEXT("Tilde"));
  BITFIELD bOpen : 1 = 0;
  FString TypedStr;
  // The commands run, newest last, at most MaxHistory.
  TArray<FString> History;
  INT MaxHistory = 16;
  // Lines shown in the console, newest last, at most MaxScrollbackSize.
  TArray<FString> Scrollback;
  INT MaxScrollbackSize = 256;

  UGameViewportClient* GetViewportClient() const;
  void Open();
  void Close();
  // Adds a line to the scroll-back.
  void OutputText(const FString& Text);
  // Runs the line through the viewport client and remembers it.
  virtual void ConsoleCommand(const FString& Command);

  UBOOL InputKey(INT ControllerId, FName Key, EInputEvent Event, FLOAT AmountDepressed = 1.f,
                 UBOOL bGamepad = FALSE) override;
  UBOOL InputChar(INT ControllerId, DWORD Character) override;
  void PostRender(UCanvas* Canvas) override;
};

class UGameViewportClient : public UObject, public FViewportClient {
  DECLARE_CLASS(UGameViewportClient, UObject, CLASS_Transient | CLASS_Config, Engine)

public:
  TArray<ULocalPlayer*> GamePlayers;
  UClass* LocalPlayerClass = nullptr;
  UConsole* ViewportConsole = nullptr;
  UClass* ConsoleClass = nullptr;
  // Ask for the game's input first; the list order is the order they see it.
  TArray<UInteraction*> GlobalInteractions;
  // The canvas object the HUDs draw on.
  UCanvas* CanvasObject = nullptr;
  // Nothing of the world is drawn (the back buffer is cleared instead).
  BITFIELD bDisableWorldRendering : 1 = 0;
  // The HUDs and interactions draw (TOGGLEUI).
  BITFIELD bShowUI : 1 = 1;
  BITFIELD bShowTouchingVolumes : 1 = 0;
  // The user-interface kit's screens draw (TOGGLEGFXUI); the HUD pass runs while either this or
  // bShowUI is on.
  BITFIELD bShowGFxUI : 1 = 1;

  // The engine's statistics pages, drawn over everything but the console each frame while anybody
  // listens: each draws from InOutY on and moves it below what it drew.
  static constexpr INT StatsPageTop = 32;
  static TMulticastHook<void(UGameViewportClient*, FViewport*, UCanvas*, INT& InOutY)> OnDrawStats;
  // The viewport drawn in; not owned.
  FViewport* Viewport = nullptr;

  UGameViewportClient();

  // Makes the console (and the canvas object). FALSE with the reason when it cannot.
  virtual UBOOL Init(FString& OutError);
  void SetViewport(FViewport* InViewport) { Viewport = InViewport; }
  // The viewport's size; (0, 0) without one.
  void GetViewportSize(FVector2D& OutSize) const;

  // -- Players ----------------------------------------------------------------------------------
  // A new local player for the game pad ControllerId (-1: the first free id); with bSpawnActor
  // it joins the current world's game. Null, with the reason, when the id is taken or joining
  // failed (the player is then not kept).
  virtual ULocalPlayer* CreatePlayer(INT ControllerId, FString& OutError, UBOOL bSpawnActor);
  virtual UBOOL RemovePlayer(ULocalPlayer* ExPlayer);
  ULocalPlayer* FindPlayerByControllerId(INT ControllerId) const;

  // -- Interactions -----------------------------------------------------------------------------
  // Inserts at Index (the end when negative or past it); INDEX_NONE when null or listed.
  INT InsertInteraction(UInteraction* Interaction, INT Index = INDEX_NONE);
  void RemoveInteraction(UInteraction* Interaction) { GlobalInteractions.RemoveItem(Interaction); }

  // -- Each frame -------------------------------------------------------------------------------
  // The directional-input step of every UI interaction among the global ones, in list order.
  virtual void UpdateDirectionalInput();
  virtual void Tick(FLOAT DeltaTime);
  void Draw(FViewport* InViewport, FCanvas* Canvas) override;
  // The steps of Draw, for the game to change.
  virtual void ClearBackBuffer(FCanvas* Canvas);
  // Black over every part of the viewport outside ViewBounds.
  virtual void DrawBlackBars(FViewport* InViewport, FCanvas* Canvas, const FIntRect& ViewBounds);
  virtual void DrawPlayerHUD(ULocalPlayer* Player, FCanvas* Canvas);

  // -- Input ------------------------------------------------------------------------------------
  UBOOL InputKey(FViewport* InViewport, INT ControllerId, FName Key, EInputEvent Event, FLOAT AmountDepressed = 1.f,
                 UBOOL bGamepad = FALSE) override;
  UBOOL InputAxis(FViewport* InViewport, INT ControllerId, FName Key, FLOAT Delta, FLOAT DeltaTime,
                  UBOOL bGamepad = FALSE) override;
  UBOOL InputChar(FViewport* InViewport, INT ControllerId, DWORD Character) override;

  // -- Commands ---------------------------------------------------------------------------------
  // A console line: Exec, then through the first player's controller when there is one (which
  // asks the engine before the script's functions), else the engine's Exec. FALSE when nobody
  // handled it.
  virtual UBOOL ConsoleCommand(const FString& Command);
  // The viewport client's own commands (TOGGLEGAME3D, TOGGLEUI, TOGGLEGFXUI), then the listeners of OnExec (the
  // game's additions); TRUE when taken.
  virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar);
  // While ConsoleCommand hands a line it has already offered to Exec on to the player (the
  // player's route to the engine does not offer it again).
  NOT_REFLECTED UBOOL bLineOfferedToExec = FALSE;
  // The game's additions to the viewport client's commands: the first that takes one returns true.
  static TMulticastHook<bool(UGameViewportClient* Client, const TCHAR* Cmd, FOutputDevice& Ar)> OnExec;

  // The game's changes to Draw, in the order Draw reaches them.
  // A player's view of the frame was made (the sound listeners follow it).
  static TMulticastHook<void(UGameViewportClient* Client, ULocalPlayer* Player, const FVector& ViewLocation,
                             const FRotator& ViewRotation)>
      OnPlayerViewComputed;
  // A frame that does not draw the world is cleared: before the engine's clear.
  static TMulticastHook<void(UGameViewportClient* Client, FCanvas* Canvas)> OnClearBackBuffer;
  // The world is drawn or cleared, before the HUDs.
  static TMulticastHook<void(UGameViewportClient* Client, FViewport* InViewport, FCanvas* Canvas)> OnWorldDrawn;
  // The HUD canvas of a player: the first listener that answers sets its size (origin 0, 0).
  static TMulticastHook<bool(UGameViewportClient* Client, ULocalPlayer* Player, INT& OutSizeX, INT& OutSizeY)>
      OnChooseHUDCanvasSize;
  // The rectangle the black bars go around: the first listener that answers sets it (and the bars
  // are drawn around it whatever the views cover).
  static TMulticastHook<bool(UGameViewportClient* Client, FViewport* InViewport, FIntRect& InOutBounds)>
      OnChooseBlackBarsRect;
  // The bars are drawn; then the HUDs and interactions, then the overlay.
  static TMulticastHook<void(UGameViewportClient* Client, FViewport* InViewport, FCanvas* Canvas)> OnBlackBarsDrawn;
  static TMulticastHook<void(UGameViewportClient* Client, FViewport* InViewport, FCanvas* Canvas)> OnDrawOverlay;

  void BeginDestroy() override;

  // Game additions (Engine/).
  // The show flags: 128 flags in four words, flag n at bit n % 32 of word n / 32 (the game's
  // default set until bShowFlagsSet).
  NOT_REFLECTED DWORD ShowFlags[4] = {};
  NOT_REFLECTED UBOOL bShowFlagsSet = FALSE;
};
