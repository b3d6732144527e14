// The game's viewport client: it draws the game's viewport each frame (the players' views fitted
// to their cameras' aspect constraint, black bars around them, each player's HUD, the console)
// and routes the viewport's input: the console first, then the global interactions (the game's
// input layer among them) in order, then the input of the player whose controller id it is.
#pragma once

#include "UnHook.h"
#include "UnIntPoint.h"
#include "UnObject.h"
#include "UnViewport.h"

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
  // The viewport's own commands (TOGGLEGAME3D, TOGGLEUI), else the first player's controller's.
  // FALSE when nobody handled it.
  virtual UBOOL ConsoleCommand(const FString& Command);

  void BeginDestroy() override;
};
