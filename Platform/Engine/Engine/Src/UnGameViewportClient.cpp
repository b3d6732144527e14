// The game's viewport client, its interactions and the console.
#include "UnGameViewportClient.h"

#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnEngine.h"
#include "UnOutputDevice.h"
#include "UnControllerPlayer.h"
#include "UnHUD.h"
#include "UnHUDCanvas.h"
#include "UnLocalPlayer.h"
#include "UnMoviePlayer.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneRendering.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UInteraction) {}
IMPLEMENT_CLASS(UUIInteraction) { PROPERTY_BOOL(bDataStoresInitialized, CPF_Transient); }

// The flag goes up only after the base class has finished its own Init, so it is never set on an
// interaction whose base set-up is still running.
void UUIInteraction::Init() {
  Super::Init();
  bDataStoresInitialized = 1;
}

constinit TMulticastHook<void(UGameViewportClient*, FViewport*, UCanvas*, INT& InOutY)> UGameViewportClient::OnDrawStats;

IMPLEMENT_CLASS(UConsole) {
  CONFIG(Input);
  PROPERTY(ConsoleKey, CPF_Config);
  PROPERTY_BOOL(bOpen);
  PROPERTY(TypedStr);
  PROPERTY(History);
  PROPERTY(MaxHistory, CPF_Config);
  PROPERTY(Scrollback);
  PROPERTY(MaxScrollbackSize, CPF_Config);
}

IMPLEMENT_CLASS(UGameViewportClient) {
  CONFIG(Engine);
  PROPERTY(GamePlayers);
  PROPERTY_CLASS(LocalPlayerClass, ULocalPlayer);
  PROPERTY(ViewportConsole);
  PROPERTY_CLASS(ConsoleClass, UConsole);
  PROPERTY(GlobalInteractions);
  PROPERTY(CanvasObject);
  PROPERTY_BOOL(bDisableWorldRendering);
  PROPERTY_BOOL(bShowUI);
  PROPERTY_BOOL(bShowTouchingVolumes);
  PROPERTY_BOOL(bShowGFxUI);
}

// -- Console ------------------------------------------------------------------------------------

UGameViewportClient* UConsole::GetViewportClient() const { return Cast<UGameViewportClient>(GetOuter()); }

void UConsole::Open() { bOpen = 1; }

// Closing throws away a half-typed line, so the next Open starts with an empty one. History and
// Scrollback are kept.
void UConsole::Close() {
  bOpen = 0;
  TypedStr = FString();
}

void UConsole::OutputText(const FString& Text) {
  Scrollback.AddItem(Text);
  while (Scrollback.Num() > Max(1, MaxScrollbackSize)) Scrollback.Remove(0);
}

void UConsole::ConsoleCommand(const FString& Command) {
  if (Command.Len() == 0) return;
  // The echo is written before the command runs, so whatever the command itself sends to
  // OutputText lands below it.
  OutputText(FString(TEXT(">>> ")) + Command + TEXT(" <<<"));
  // Removing before adding moves a repeated command to the newest end instead of storing it twice:
  // A, B and then A again leaves B, A.
  History.RemoveItem(Command);
  History.AddItem(Command);
  while (History.Num() > Max(1, MaxHistory)) History.Remove(0);
  if (UGameViewportClient* Client = GetViewportClient()) Client->ConsoleCommand(Command);
}

// TRUE means the key was taken and nobody behind the console hears it. Only a press of ConsoleKey
// toggles; its auto-repeat does not, so holding the key down cannot flicker the console open and
// shut.
UBOOL UConsole::InputKey(INT /*ControllerId*/, FName Key, EInputEvent Event, FLOAT /*AmountDepressed*/,
                         UBOOL /*bGamepad*/) {
  if (Event == IE_Pressed && Key == ConsoleKey) {
    if (bOpen) Close();
    else Open();
    return TRUE;
  }
  if (!bOpen) return FALSE;
  // While open the console takes every key.
  if (Event != IE_Pressed && Event != IE_Repeat) return TRUE;
  if (Key == FName(TEXT("Enter"))) {
    // The line is copied and cleared before it runs. ConsoleCommand takes a reference, so handing
    // it TypedStr itself would let the clearing empty the command, and code run by the command
    // already finds a fresh input line.
    const FString Command = TypedStr;
    TypedStr = FString();
    ConsoleCommand(Command);
  } else if (Key == FName(TEXT("Escape"))) {
    Close();
  } else if (Key == FName(TEXT("BackSpace"))) {
    // InputChar stores one typed character as up to four TCHARs, so the cut is counted in
    // characters and not in TCHARs; otherwise half a character could stay behind. The Len test
    // keeps an empty line from asking for -1 characters.
    if (TypedStr.Len() > 0) TypedStr = TypedStr.LeftChars(TypedStr.LenChars() - 1);
  }
  return TRUE;
}

// Appends one Unicode code point to the typed line as UTF-8. While the console is open the answer
// is TRUE even for characters it drops, so they do not fall through to the interactions or the
// player.
UBOOL UConsole::InputChar(INT /*ControllerId*/, DWORD Character) {
  if (!bOpen) return FALSE;
  // Control characters (and the console key's own character) are not typed.
  if (Character < 32 || Character == 127 || Character == '`' || Character == '~') return TRUE;
  // Values above 0x10FFFF and the surrogates 0xD800 to 0xDFFF are not characters and have no valid
  // UTF-8 form, so they are swallowed without being typed.
  if (Character > 0x10FFFF || (Character >= 0xD800 && Character <= 0xDFFF)) return TRUE;
  // Four bytes are the longest sequence; the fifth element stays zero and ends the string for the
  // append below.
  TCHAR Buffer[5] = {0};
  if (Character < 0x80) {
    Buffer[0] = (TCHAR)Character;
  } else if (Character < 0x800) {
    // Two bytes carry 5 + 6 bits: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    Buffer[0] = (TCHAR)(0xC0 | (Character >> 6));
    Buffer[1] = (TCHAR)(0x80 | (Character & 0x3F));
  } else if (Character < 0x10000) {
    // Three bytes carry 4 + 6 + 6 bits: 0x20AC becomes 0xE2 0x82 0xAC.
    Buffer[0] = (TCHAR)(0xE0 | (Character >> 12));
    Buffer[1] = (TCHAR)(0x80 | ((Character >> 6) & 0x3F));
    Buffer[2] = (TCHAR)(0x80 | (Character & 0x3F));
  } else {
    // Four bytes carry 3 + 6 + 6 + 6 bits: 0x1F600 becomes 0xF0 0x9F 0x98 0x80.
    Buffer[0] = (TCHAR)(0xF0 | (Character >> 18));
    Buffer[1] = (TCHAR)(0x80 | ((Character >> 12) & 0x3F));
    Buffer[2] = (TCHAR)(0x80 | ((Character >> 6) & 0x3F));
    Buffer[3] = (TCHAR)(0x80 | (Character & 0x3F));
  }
  TypedStr += Buffer;
  return TRUE;
}

void UConsole::PostRender(UCanvas* Canvas) {
  if (!bOpen || !Canvas) return;
  FLOAT XL = 0.f, YL = 0.f;
  // Only the height is used: the prompt sits one text line above the canvas's lower edge. With
  // ClipY 720 and YL 16 it is drawn at 704.
  Canvas->TextSize(TEXT("(>"), XL, YL);
  Canvas->SetPos(0.f, Canvas->ClipY - YL);
  Canvas->SetDrawColor(255, 255, 255);
  Canvas->DrawText(FString(TEXT("(> ")) + TypedStr, FALSE);
}

// -- Viewport client ----------------------------------------------------------------------------

UGameViewportClient::UGameViewportClient() {
  LocalPlayerClass = ULocalPlayer::StaticClass();
  ConsoleClass = UConsole::StaticClass();
}

// Canvas and console are made only when absent, so a repeated call keeps the existing ones. A
// ConsoleClass that is null or not a UConsole falls back to UConsole itself.
UBOOL UGameViewportClient::Init(FString& OutError) {
  if (!CanvasObject) CanvasObject = ConstructObject<UCanvas>(this);
  if (!ViewportConsole) {
    UClass* Class =
        ConsoleClass && ConsoleClass->IsChildOf(UConsole::StaticClass()) ? ConsoleClass : UConsole::StaticClass();
    ViewportConsole = ConstructObject<UConsole>(Class, this);
    if (!ViewportConsole) {
      OutError = TEXT("Could not make the console");
      return FALSE;
    }
    ViewportConsole->Init();
  }
  return CanvasObject != nullptr;
}

void UGameViewportClient::GetViewportSize(FVector2D& OutSize) const {
  OutSize = Viewport ? FVector2D((FLOAT)Viewport->GetSizeX(), (FLOAT)Viewport->GetSizeY()) : FVector2D(0.f, 0.f);
}

ULocalPlayer* UGameViewportClient::FindPlayerByControllerId(INT ControllerId) const {
  for (ULocalPlayer* Player : GamePlayers) {
    if (Player && Player->ControllerId == ControllerId) return Player;
  }
  return nullptr;
}

// A negative id asks for the lowest free one: with 0 and 2 taken, the new player gets 1. An
// explicit id that is already in use is refused, which keeps ids unique for
// FindPlayerByControllerId.
ULocalPlayer* UGameViewportClient::CreatePlayer(INT ControllerId, FString& OutError, UBOOL bSpawnActor) {
  if (ControllerId < 0) {
    ControllerId = 0;
    while (FindPlayerByControllerId(ControllerId)) ++ControllerId;
  } else if (FindPlayerByControllerId(ControllerId)) {
    OutError = FString::Printf(TEXT("A player with controller id %d already exists"), ControllerId);
    return nullptr;
  }
  UClass* Class = LocalPlayerClass && LocalPlayerClass->IsChildOf(ULocalPlayer::StaticClass())
                      ? LocalPlayerClass
                      : ULocalPlayer::StaticClass();
  // Players belong to what owns the viewport client (the engine).
  ULocalPlayer* Player = ConstructObject<ULocalPlayer>(Class, GetOuter());
  if (!Player) {
    OutError = TEXT("Could not make the local player");
    return nullptr;
  }
  // The links and the list entry are made before SpawnPlayActor, so code that runs during the
  // spawn can already find this player. A failed spawn has to undo both.
  Player->ViewportClient = this;
  Player->ControllerId = ControllerId;
  GamePlayers.AddItem(Player);
  if (bSpawnActor && !Player->SpawnPlayActor(FString(), OutError)) {
    // A player who could not join is not kept half-made.
    GamePlayers.RemoveItem(Player);
    Player->ViewportClient = nullptr;
    return nullptr;
  }
  return Player;
}

// Removing from the list doubles as the membership test, so a second call for the same player
// returns FALSE and touches nothing.
UBOOL UGameViewportClient::RemovePlayer(ULocalPlayer* ExPlayer) {
  if (!ExPlayer || GamePlayers.RemoveItem(ExPlayer) == 0) return FALSE;
  if (APlayerController* PC = ExPlayer->Actor) {
    // The controller is parted from its player before it is destroyed, so its destruction does not
    // run with the player still attached.
    PC->SetPlayer(nullptr);
    PC->Destroy();
  }
  ExPlayer->Actor = nullptr;
  ExPlayer->ViewportClient = nullptr;
  return TRUE;
}

// Position decides two things: a lower index hears input earlier, but is also drawn earlier and so
// lies under the later ones. An index out of range appends: with three interactions, 7 becomes 3.
// Null and duplicates give INDEX_NONE, and Init is not run for them.
INT UGameViewportClient::InsertInteraction(UInteraction* Interaction, INT Index) {
  if (!Interaction || GlobalInteractions.ContainsItem(Interaction)) return INDEX_NONE;
  if (Index < 0 || Index > GlobalInteractions.Num()) Index = GlobalInteractions.Num();
  GlobalInteractions.InsertItem(Interaction, Index);
  Interaction->Init();
  return Index;
}

void UGameViewportClient::UpdateDirectionalInput() {
  // The loop walks a copy because an interaction may add or remove others during its call, which
  // would disturb iteration over the live list. The copy can still hold one that was killed
  // meanwhile, hence the IsPendingKill test. Tick, Draw and the input methods do the same.
  const TArray<UInteraction*> Interactions = GlobalInteractions;
  for (UInteraction* Interaction : Interactions) {
    if (UUIInteraction* UI = Cast<UUIInteraction>(Interaction); UI && !UI->IsPendingKill()) UI->UpdateDirectionalInput();
  }
}

void UGameViewportClient::Tick(FLOAT DeltaTime) {
  const TArray<UInteraction*> Interactions = GlobalInteractions;
  for (UInteraction* Interaction : Interactions) {
    if (Interaction && !Interaction->IsPendingKill()) Interaction->Tick(DeltaTime);
  }
  // Init does not put the console into GlobalInteractions, so it needs its own call here, as it
  // does for input and drawing.
  if (ViewportConsole) ViewportConsole->Tick(DeltaTime);
}

void UGameViewportClient::ClearBackBuffer(FCanvas* Canvas) { Canvas->Clear(FLinearColor::Black); }

void UGameViewportClient::DrawBlackBars(FViewport* InViewport, FCanvas* Canvas, const FIntRect& ViewBounds) {
  const INT SizeX = (INT)InViewport->GetSizeX(), SizeY = (INT)InViewport->GetSizeY();
  const FLinearColor Black = FLinearColor::Black;
  // Empty or inverted bars are dropped, so callers need not check whether a side has any gap.
  auto Bar = [&](INT X0, INT Y0, INT X1, INT Y1) {
    if (X1 > X0 && Y1 > Y0) {
      DrawTile(Canvas, (FLOAT)X0, (FLOAT)Y0, (FLOAT)(X1 - X0), (FLOAT)(Y1 - Y0), 0.f, 0.f, 1.f, 1.f, Black, nullptr,
               FALSE);
    }
  };
  // Top and bottom bars span the full width and the side bars fill only the height between them,
  // so none overlap. For 1280x1024 with a view from y 152 to 872, the first two are 152 high each
  // and the sides vanish. All-zero bounds make the second bar cover the whole viewport.
  Bar(0, 0, SizeX, ViewBounds.Min.Y);
  Bar(0, ViewBounds.Max.Y, SizeX, SizeY);
  Bar(0, ViewBounds.Min.Y, ViewBounds.Min.X, ViewBounds.Max.Y);
  Bar(ViewBounds.Max.X, ViewBounds.Min.Y, SizeX, ViewBounds.Max.Y);
}

// Needs a player with a live Actor and a LastViewRect from this frame; Draw ensures both by
// passing only players it has just put into Viewing.
void UGameViewportClient::DrawPlayerHUD(ULocalPlayer* Player, FCanvas* Canvas) {
  APlayerController* PC = Player->Actor;
  const FIntRect& Rect = Player->LastViewRect;
  INT SizeX = Rect.Max.X - Rect.Min.X, SizeY = Rect.Max.Y - Rect.Min.Y;
  // Handlers may change the size by reference. If one does handle it, the canvas starts at the
  // viewport's corner; otherwise it is laid over the player's own view rectangle.
  if (OnChooseHUDCanvasSize.BroadcastUntilHandled(this, Player, SizeX, SizeY)) {
    CanvasObject->Init(Canvas, SizeX, SizeY);
    CanvasObject->SetOrigin(0.f, 0.f);
  } else {
    CanvasObject->Init(Canvas, SizeX, SizeY);
    CanvasObject->SetOrigin((FLOAT)Rect.Min.X, (FLOAT)Rect.Min.Y);
  }
  if (AHUD* HUD = PC->myHUD; HUD && !HUD->IsPendingKillActor()) {
    // The canvas is lent to the HUD only for the length of PostRender. It is shared with the other
    // players, the interactions and the console, so the HUD must not keep it.
    HUD->Canvas = CanvasObject;
    HUD->PostRender();
    HUD->Canvas = nullptr;
  }
  CanvasObject->Detach();
}

// Paints back to front: world, black bars, player HUDs, interactions, overlay, statistics and
// finally the console, which therefore lies on top. Each later step relies on this order, and the
// view rectangles must be computed before anything that uses them.
void UGameViewportClient::Draw(FViewport* InViewport, FCanvas* Canvas) {
  if (!InViewport || !Canvas) return;
  if (!CanvasObject) CanvasObject = ConstructObject<UCanvas>(this);
  const INT SizeX = (INT)InViewport->GetSizeX(), SizeY = (INT)InViewport->GetSizeY();

  // The players' views, each fitted to its camera's aspect constraint.
  TArray<ULocalPlayer*> Viewing;
  // Starts inside out, with Min at the far corner and Max at zero, so the first rectangle replaces
  // it and later ones widen it. Two halves, 0 to 640 and 640 to 1280, unite to 0 to 1280.
  FIntRect Bounds(SizeX, SizeY, 0, 0);
  for (ULocalPlayer* Player : GamePlayers) {
    if (!Player || !Player->Actor || Player->Actor->IsPendingKillActor()) continue;
    const ACamera* Camera = Player->Actor->PlayerCamera;
    const UBOOL bConstrain = Camera && Camera->bConstrainAspectRatio;
    const FLOAT Aspect = Camera ? Camera->ConstrainedAspectRatio : 0.f;
    Player->LastViewRect = Player->CalcViewRect(SizeX, SizeY, bConstrain, Aspect);
    const FIntRect& R = Player->LastViewRect;
    Bounds = FIntRect(Min(Bounds.Min.X, R.Min.X), Min(Bounds.Min.Y, R.Min.Y), Max(Bounds.Max.X, R.Max.X),
                      Max(Bounds.Max.Y, R.Max.Y));
    Viewing.AddItem(Player);
    FVector ViewLocation;
    FRotator ViewRotation;
    Player->Actor->GetPlayerViewPoint(ViewLocation, ViewRotation);
    OnPlayerViewComputed.Broadcast(this, Player, ViewLocation, ViewRotation);
  }
  // The players' views go to the scene renderer as one family (what each shows is marked drawn).
  // A frame without views, or with the world switched off, starts black.
  if (!bDisableWorldRendering) {
    FSceneViewFamily Family;
    Family.RenderTargetSizeX = (UINT)Max(SizeX, 0);
    Family.RenderTargetSizeY = (UINT)Max(SizeY, 0);
    UWorld* World = nullptr;
    for (ULocalPlayer* Player : Viewing) {
      FTPOV View;
      // A player without a view point adds no scene view but stays in Viewing, so the HUD is still
      // drawn.
      if (!Player->GetViewPoint(View)) continue;
      const FIntRect& R = Player->LastViewRect;
      const INT Width = R.Max.X - R.Min.X, Height = R.Max.Y - R.Min.Y;
      World = Player->Actor->GetWorld();
      // An empty view rectangle would divide by zero, so 16:9 stands in for its aspect.
      MarkPrimitivesDrawn(World, View.Location, View.Rotation, View.FOV,
                          Width > 0 && Height > 0 ? (FLOAT)Width / (FLOAT)Height : 16.f / 9.f);
      FSceneView SceneView;
      SceneView.SetViewPoint(View.Location, View.Rotation);
      SceneView.FOV = View.FOV;
      SceneView.ViewRect = R;
      // The player's address serves as the id: it stays the same from frame to frame while the
      // player lives and differs between players.
      SceneView.ViewStateId = (QWORD)(PTRINT)Player;
      if (const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr) {
        SceneView.CurrentWorldTime = Info->TimeSeconds;
        Family.CurrentWorldTime = Info->TimeSeconds;
      }
      // Comes after the view point, FOV and rectangle are set, and before the view is added to the
      // family.
      SceneView.InitProjection();
      Family.Views.AddItem(SceneView);
    }
    // World stays null when no player supplied a view, and then there is nothing to render.
    if (World) BeginRenderingViewFamily(World, Family);
  }
  if (Viewing.Num() == 0 || bDisableWorldRendering) {
    OnClearBackBuffer.Broadcast(this, Canvas);
    ClearBackBuffer(Canvas);
  }
  OnWorldDrawn.Broadcast(this, InViewport, Canvas);
  // Without views the starting value is still inside out; zeros give the hook a proper empty
  // rectangle and, if it leaves that alone, black over the whole viewport.
  if (Viewing.Num() == 0) Bounds = FIntRect(0, 0, 0, 0);
  OnChooseBlackBarsRect.BroadcastUntilHandled(this, InViewport, Bounds);
  DrawBlackBars(InViewport, Canvas, Bounds);
  OnBlackBarsDrawn.Broadcast(this, InViewport, Canvas);

  if (bShowUI || bShowGFxUI) {
    for (ULocalPlayer* Player : Viewing) DrawPlayerHUD(Player, Canvas);
    // DrawPlayerHUD left the canvas with one player's size and origin, so it is set up again for
    // the full viewport before the interactions draw.
    CanvasObject->Init(Canvas, SizeX, SizeY);
    const TArray<UInteraction*> Interactions = GlobalInteractions;
    for (UInteraction* Interaction : Interactions) {
      if (Interaction && !Interaction->IsPendingKill()) Interaction->PostRender(CanvasObject);
    }
    CanvasObject->Detach();
  }
  OnDrawOverlay.Broadcast(this, InViewport, Canvas);
  // The engine's statistics pages, one below the other.
  if (OnDrawStats.IsBound()) {
    CanvasObject->Init(Canvas, SizeX, SizeY);
    // Y is passed by reference down the chain of handlers: a page that adds 40 to it makes the
    // next one start 40 lower.
    INT Y = StatsPageTop;
    OnDrawStats.Broadcast(this, InViewport, CanvasObject, Y);
    CanvasObject->Detach();
  }
  if (ViewportConsole) {
    CanvasObject->Init(Canvas, SizeX, SizeY);
    ViewportConsole->PostRender(CanvasObject);
    CanvasObject->Detach();
  }
}

// Offers the key to the movie, the console, the interactions and then the player's input, and
// stops at the first that takes it. FALSE means nobody did, or that no player with an input object
// has this controller id.
UBOOL UGameViewportClient::InputKey(FViewport* /*InViewport*/, INT ControllerId, FName Key, EInputEvent Event,
                                    FLOAT AmountDepressed, UBOOL bGamepad) {
  // A full-screen movie hears of every key first; what it does not take goes on.
  if (GFullScreenMovie && GFullScreenMovie->InputKey()) return TRUE;
  if (ViewportConsole && ViewportConsole->InputKey(ControllerId, Key, Event, AmountDepressed, bGamepad)) return TRUE;
  const TArray<UInteraction*> Interactions = GlobalInteractions;
  for (UInteraction* Interaction : Interactions) {
    if (Interaction && !Interaction->IsPendingKill() &&
        Interaction->InputKey(ControllerId, Key, Event, AmountDepressed, bGamepad)) {
      return TRUE;
    }
  }
  ULocalPlayer* Player = FindPlayerByControllerId(ControllerId);
  if (!Player || !Player->Actor || !Player->Actor->PlayerInput) return FALSE;
  return Player->Actor->PlayerInput->InputKey(ControllerId, Key, Event, AmountDepressed, bGamepad);
}

UBOOL UGameViewportClient::InputAxis(FViewport* /*InViewport*/, INT ControllerId, FName Key, FLOAT Delta,
                                     FLOAT DeltaTime, UBOOL bGamepad) {
  // The open console keeps the view still.
  if (ViewportConsole && ViewportConsole->bOpen) return TRUE;
  const TArray<UInteraction*> Interactions = GlobalInteractions;
  for (UInteraction* Interaction : Interactions) {
    if (Interaction && !Interaction->IsPendingKill() &&
        Interaction->InputAxis(ControllerId, Key, Delta, DeltaTime, bGamepad)) {
      return TRUE;
    }
  }
  ULocalPlayer* Player = FindPlayerByControllerId(ControllerId);
  if (!Player || !Player->Actor || !Player->Actor->PlayerInput) return FALSE;
  return Player->Actor->PlayerInput->InputAxis(ControllerId, Key, Delta, DeltaTime, bGamepad);
}

UBOOL UGameViewportClient::InputChar(FViewport* /*InViewport*/, INT ControllerId, DWORD Character) {
  if (ViewportConsole && ViewportConsole->InputChar(ControllerId, Character)) return TRUE;
  const TArray<UInteraction*> Interactions = GlobalInteractions;
  for (UInteraction* Interaction : Interactions) {
    if (Interaction && !Interaction->IsPendingKill() && Interaction->InputChar(ControllerId, Character)) return TRUE;
  }
  ULocalPlayer* Player = FindPlayerByControllerId(ControllerId);
  if (!Player || !Player->Actor || !Player->Actor->PlayerInput) return FALSE;
  return Player->Actor->PlayerInput->InputChar(ControllerId, Character);
}

// These hooks are static, so handlers are shared by all viewport clients and get the client as
// first argument. Being constinit, they are ready before any start-up code in another source file
// could bind to them.
constinit TMulticastHook<bool(UGameViewportClient*, const TCHAR*, FOutputDevice&)> UGameViewportClient::OnExec;
constinit TMulticastHook<void(UGameViewportClient*, ULocalPlayer*, const FVector&, const FRotator&)>
    UGameViewportClient::OnPlayerViewComputed;
constinit TMulticastHook<void(UGameViewportClient*, FCanvas*)> UGameViewportClient::OnClearBackBuffer;
constinit TMulticastHook<void(UGameViewportClient*, FViewport*, FCanvas*)> UGameViewportClient::OnWorldDrawn;
constinit TMulticastHook<bool(UGameViewportClient*, ULocalPlayer*, INT&, INT&)> UGameViewportClient::OnChooseHUDCanvasSize;
constinit TMulticastHook<bool(UGameViewportClient*, FViewport*, FIntRect&)> UGameViewportClient::OnChooseBlackBarsRect;
constinit TMulticastHook<void(UGameViewportClient*, FViewport*, FCanvas*)> UGameViewportClient::OnBlackBarsDrawn;
constinit TMulticastHook<void(UGameViewportClient*, FViewport*, FCanvas*)> UGameViewportClient::OnDrawOverlay;

// ParseCommand advances Str past a match, so the untouched Cmd is what the OnExec handlers get:
// they see the whole line.
UBOOL UGameViewportClient::Exec(const TCHAR* Cmd, FOutputDevice& Ar) {
  const TCHAR* Str = Cmd;
  if (ParseCommand(&Str, TEXT("TOGGLEGAME3D"))) {
    bDisableWorldRendering = !bDisableWorldRendering;
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("TOGGLEUI"))) {
    bShowUI = !bShowUI;
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("TOGGLEGFXUI"))) {
    bShowGFxUI = !bShowGFxUI;
    return TRUE;
  }
  return OnExec.BroadcastUntilHandled(this, Cmd, Ar) ? TRUE : FALSE;
}

// Tries this client's Exec first, then the first player's controller, and the engine only when
// there is no such controller. Once the controller has been given the line the result is TRUE,
// whatever came of it there.
UBOOL UGameViewportClient::ConsoleCommand(const FString& Command) {
  FString Trimmed = Command;
  Trimmed.Trim();
  if (Trimmed.Len() == 0) return FALSE;
  if (Exec(*Trimmed, *GLog)) return TRUE;
  ULocalPlayer* Player = GamePlayers.Num() > 0 ? GamePlayers(0) : nullptr;
  if (Player && Player->Actor) {
    // The mark tells code reached from the controller that Exec has already seen this line. The
    // former value is restored, not FALSE, so a command that runs another inside it keeps its own
    // mark.
    const UBOOL bWasOffered = bLineOfferedToExec;
    bLineOfferedToExec = TRUE;
    Player->Actor->ConsoleCommand(Trimmed);
    bLineOfferedToExec = bWasOffered;
    return TRUE;
  }
  return GEngine && GEngine->Exec(*Trimmed, *GLog);
}

void UGameViewportClient::BeginDestroy() {
  // The viewport is only let go here, not deleted.
  Viewport = nullptr;
  Super::BeginDestroy();
}
