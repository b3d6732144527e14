// The game rules and player starts.
#include "UnGameInfo.h"

#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnControllerPlayer.h"
#include "UnHUD.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnPawn.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// RatePlayerStart weighs these properties, and FindPlayerStart picks the start with the highest
// rating.
IMPLEMENT_CLASS(APlayerStart) {
  PROPERTY_BOOL(bEnabled, CPF_Edit);
  PROPERTY_BOOL(bPrimaryStart, CPF_Edit);
  PROPERTY(TeamIndex, CPF_Edit);
}

IMPLEMENT_CLASS(AGameInfo) {
  CONFIG(Game);
  PROPERTY_CLASS(PlayerControllerClass, APlayerController);
  PROPERTY_CLASS(DefaultPawnClass, APawn);
  PROPERTY_CLASS(HUDType, AHUD);
  PROPERTY_BOOL(bPauseable, CPF_Config);
  PROPERTY_BOOL(bDelayedStart, CPF_Config);
  PROPERTY_BOOL(bWaitingToStartMatch);
  PROPERTY_BOOL(bGameEnded);
  PROPERTY(NumPlayers);
  PROPERTY(MaxPlayers, CPF_Config);
  PROPERTY(ServerOptions);
  // Game additions.
  PROPERTY_FORWARD(TimeDilationManager, UTimeDilationManager);
  PROPERTY(SmartObjectTickManager, CPF_Transient);
}

namespace {

// A game info class of that name, or null (without loading anything that is not one).
UClass* LoadGameClass(const FString& Name) {
  if (Name.Len() == 0) return nullptr;
  UClass* Class = UObject::StaticLoadClass(AGameInfo::StaticClass(), nullptr, *Name, nullptr, LOAD_NoWarn);
  // An abstract class is turned away here because it could not be spawned later.
  if (!Class || !Class->IsChildOf(AGameInfo::StaticClass()) || (Class->ClassFlags & CLASS_Abstract)) return nullptr;
  return Class;
}

// The game of the world in play; null when none or going away.
AGameInfo* GetWorldGame(UWorld* World) {
  AWorldInfo* Info = World->GetWorldInfo();
  AGameInfo* Game = Info ? Info->Game : nullptr;
  return Game && !Game->IsPendingKillActor() ? Game : nullptr;
}

}  // namespace

// Starts are markers for placing players, so they stay hidden in play.
APlayerStart::APlayerStart() { bHidden = 1; }

AGameInfo::AGameInfo() {
  bHidden = 1;
  PlayerControllerClass = APlayerController::StaticClass();
  DefaultPawnClass = APawn::StaticClass();
}

// -- Choosing and starting the game -------------------------------------------------------------

FString AGameInfo::ParseOption(const FString& Options, const TCHAR* Key) {
  // Options look like "?Game=A?MaxPlayers=8". Asked for MaxPlayers, the loop skips the leading
  // mark, reads "Game=A", moves on past the next mark, splits "MaxPlayers=8" and returns "8". The
  // first matching key wins.
  const FString Wanted(Key);
  INT Start = 0;
  const INT Len = Options.Len();
  while (Start < Len) {
    if (Options[Start] == '?') {
      ++Start;
      continue;
    }
    INT End = Options.InStr(TEXT("?"), FALSE, FALSE, Start);
    if (End == INDEX_NONE) End = Len;
    const FString Pair = Options.Mid(Start, End - Start);
    // The key starts as the whole piece, so an option without "=" still matches by name and yields
    // an empty value.
    FString PairKey = Pair, Value;
    if (!Pair.Split(TEXT("="), &PairKey, &Value)) Value = FString();
    if (PairKey.Equals(Wanted)) return Value;
    Start = End + 1;
  }
  return FString();
}

UBOOL AGameInfo::HasOption(const FString& Options, const TCHAR* Key) {
  // Tells a key given without a value from one that is absent; ParseOption returns an empty string
  // for both.
  const FString Wanted(Key);
  INT Start = 0;
  const INT Len = Options.Len();
  while (Start < Len) {
    INT End = Options.InStr(TEXT("?"), FALSE, FALSE, Start);
    if (End == INDEX_NONE) End = Len;
    FString PairKey = Options.Mid(Start, End - Start);
    PairKey.Split(TEXT("="), &PairKey, nullptr);
    // A leading or doubled question mark gives an empty piece, which must not match an empty key.
    if (PairKey.Len() && PairKey.Equals(Wanted)) return TRUE;
    Start = End + 1;
  }
  return FALSE;
}

UClass* AGameInfo::GetGameClass(const FString& Options, const FString& MapName, const FString& Portal) {
  // The choice falls through in steps: the class named in the options, the configured default or
  // the type it picks, and last AGameInfo itself, so the result is never null.
  const FString Requested = ParseOption(Options, TEXT("Game"));
  if (Requested.Len()) {
    if (UClass* Class = LoadGameClass(Requested)) return Class;
    // What comes in on a URL picks only among game info classes.
    warnf(TEXT("Game class '%s' is not a game info class; using the default game"), *Requested);
  }
  FString Default;
  if (GConfig && GConfig->GetString(TEXT("Engine.GameInfo"), TEXT("DefaultGame"), Default, GGameIni)) {
    if (UClass* Class = LoadGameClass(Default)) {
      // Asked of the class's default object, because no game has been spawned yet.
      const FString Picked = Class->GetDefaultObject<AGameInfo>()->eventSetGameType(MapName, Options, Portal);
      if (Picked.IsEmpty()) return Class;
      if (UClass* PickedClass = LoadGameClass(Picked)) return PickedClass;
      warnf(TEXT("Game type '%s' is not a game info class; using the default game"), *Picked);
      return Class;
    }
    if (Default.Len()) warnf(TEXT("Default game '%s' is not a game info class; using GameInfo"), *Default);
  }
  return AGameInfo::StaticClass();
}

void AGameInfo::ListenToWorlds() {
  // The static initialiser registers both callbacks once for the whole process, however many games
  // are spawned.
  static const bool bListening = [] {
    UWorld::OnCleanup.AddPermanent([](UWorld* World) {
      // The hooks fire for any world, so one without a live game is passed over.
      if (AGameInfo* Game = GetWorldGame(World)) Game->OnWorldCleanup();
    });
    UWorld::OnLevelsChanged.AddPermanent([](UWorld* World, ULevel* Level, UBOOL bAdded) {
      if (AGameInfo* Game = GetWorldGame(World)) Game->NotifyLevelChange(bAdded, Level);
    });
    return true;
  }();
  (void)bListening;
}

AGameInfo* AGameInfo::SpawnGameInfo(UWorld* World, const FString& Options, FString& OutError, const FString& MapName,
                                    const FString& Portal) {
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info) {
    OutError = TEXT("No world for the game");
    return nullptr;
  }
  // A world holds one game at a time, but one that is being destroyed does not block its
  // successor.
  if (Info->Game && !Info->Game->IsPendingKillActor()) {
    OutError = TEXT("The world has a game already");
    return nullptr;
  }
  UClass* Class = GetGameClass(Options, MapName, Portal);
  AGameInfo* Game = Cast<AGameInfo>(World->SpawnActor(Class, NAME_None, FVector(), FRotator(), nullptr, TRUE));
  if (!Game) {
    OutError = FString::Printf(TEXT("Could not spawn the game of class %s"), *Class->GetName());
    return nullptr;
  }
  ListenToWorlds();
  // Set before InitGame so that code run from there can already find the game through the world
  // info.
  Info->Game = Game;
  FString Error;
  Game->InitGame(Options, Error);
  if (Error.Len()) {
    OutError = Error;
    // Taken back before the destruction, so the failed game is no longer reachable through the
    // world info while it goes away.
    Info->Game = nullptr;
    Game->Destroy();
    return nullptr;
  }
  // What the game's script does first once its game starts.
  Game->Init();
  return Game;
}

void AGameInfo::InitGame(const FString& Options, FString& /*ErrorMessage*/) {
  ServerOptions = Options;
  const FString Max = ParseOption(Options, TEXT("MaxPlayers"));
  // A request for 200 becomes 64 and 0 becomes 1; text that is not a number leaves the configured
  // limit alone.
  if (Max.IsNumeric()) MaxPlayers = Clamp(Max.Atoi(), 1, 64);
  // While this is set PostLogin gives out no pawns; StartMatch clears it and restarts those who
  // waited.
  bWaitingToStartMatch = bDelayedStart;
}

void AGameInfo::StartMatch() {
  bWaitingToStartMatch = 0;
  // A copy, so that the loop holds even if restarting a player changes the world's list.
  const TArray<AController*> Controllers = AController::GetControllerList(GetWorld());
  for (AController* Controller : Controllers) {
    if (Controller && Controller->bIsPlayer && !Controller->Pawn && !Controller->IsPendingKillActor()) {
      RestartPlayer(Controller);
    }
  }
}

// -- Players ------------------------------------------------------------------------------------

APlayerController* AGameInfo::Login(const FString& Portal, const FString& /*Options*/, FString& ErrorMessage) {
  UWorld* World = GetWorld();
  if (!World) {
    ErrorMessage = TEXT("The game is in no world");
    return nullptr;
  }
  // Login only checks the count. PostLogin raises it, so it has to follow each successful login.
  if (NumPlayers >= MaxPlayers) {
    ErrorMessage = TEXT("The game is full");
    return nullptr;
  }
  // Team 255 stands for no team, and the portal name is compared with the tags of the starts.
  AActor* StartSpot = FindPlayerStart(nullptr, 255, Portal);
  if (!StartSpot) {
    ErrorMessage = TEXT("Could not find a player start");
    return nullptr;
  }
  UClass* Class = PlayerControllerClass && PlayerControllerClass->IsChildOf(APlayerController::StaticClass())
                      ? PlayerControllerClass
                      : APlayerController::StaticClass();
  // Only the yaw is taken, so a tilted start does not tip the player's view.
  const FRotator StartRotation(0, StartSpot->Rotation.Yaw, 0);
  APlayerController* PC =
      Cast<APlayerController>(World->SpawnActor(Class, NAME_None, StartSpot->Location, StartRotation, nullptr, TRUE));
  if (!PC) {
    ErrorMessage = FString::Printf(TEXT("Could not spawn a player controller of class %s"), *Class->GetName());
    return nullptr;
  }
  return PC;
}

void AGameInfo::PostLogin(APlayerController* NewPlayer) {
  if (!NewPlayer) return;
  ++NumPlayers;
  // The HUD comes before the check for a waiting match, so players see it even while they have no
  // pawn.
  NewPlayer->ClientSetHUD(HUDType);
  if (bWaitingToStartMatch) return;
  RestartPlayer(NewPlayer);
}

void AGameInfo::Logout(AController* Exiting) {
  // Other controllers were never counted in PostLogin, so they must not lower the number on
  // leaving.
  if (Cast<APlayerController>(Exiting) && NumPlayers > 0) --NumPlayers;
}

void AGameInfo::RestartPlayer(AController* NewPlayer) {
  if (!NewPlayer || NewPlayer->IsPendingKillActor()) return;
  AActor* StartSpot = FindPlayerStart(NewPlayer);
  if (!StartSpot) {
    warnf(TEXT("RestartPlayer: no player start for %s"), *NewPlayer->GetName());
    return;
  }
  // A pawn the player already has is kept and not moved to the start; a new one is spawned only
  // when there is none.
  APawn* Pawn = NewPlayer->Pawn ? NewPlayer->Pawn : SpawnDefaultPawnFor(NewPlayer, StartSpot);
  if (!Pawn) {
    warnf(TEXT("RestartPlayer: could not spawn a pawn for %s at %s"), *NewPlayer->GetName(), *StartSpot->GetName());
    return;
  }
  NewPlayer->SetRotation(FRotator(0, StartSpot->Rotation.Yaw, 0));
  NewPlayer->Possess(Pawn);
  // It lands on whatever is below the start.
  if (Pawn->Physics == PHYS_None) Pawn->SetPhysics(PHYS_Falling);
}

APawn* AGameInfo::SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot) {
  UWorld* World = GetWorld();
  if (!World || !StartSpot) return nullptr;
  // A missing or unrelated class falls back to APawn.
  UClass* Class =
      DefaultPawnClass && DefaultPawnClass->IsChildOf(APawn::StaticClass()) ? DefaultPawnClass : APawn::StaticClass();
  const FRotator StartRotation(0, StartSpot->Rotation.Yaw, 0);
  APawn* Pawn = Cast<APawn>(
      World->SpawnActor(Class, NAME_None, StartSpot->Location, StartRotation, nullptr, FALSE, FALSE, nullptr, nullptr));
  if (Pawn) Pawn->Owner = NewPlayer;
  return Pawn;
}

FLOAT AGameInfo::RatePlayerStart(APlayerStart* Start, BYTE Team, AController* /*Player*/) {
  // A negative rating marks the start as unusable. Otherwise the base is 1, with 100 more for a
  // primary start and 10 for the right team, so a primary start of another team (101) beats an
  // ordinary one of the player's own team (11).
  if (!Start || !Start->bEnabled) return -1.f;
  FLOAT Rating = 1.f;
  if (Start->bPrimaryStart) Rating += 100.f;
  if (Team != 255 && Start->TeamIndex == Team) Rating += 10.f;
  return Rating;
}

AActor* AGameInfo::FindPlayerStart(AController* Player, BYTE InTeam, const FString& IncomingName) {
  UWorld* World = GetWorld();
  if (!World) return nullptr;
  APlayerStart* Best = nullptr;
  FLOAT BestRating = 0.f;
  const FName Wanted = IncomingName.Len() ? FName(*IncomingName) : FName();
  for (TActorIterator<APlayerStart> It(World); It; ++It) {
    APlayerStart* Start = *It;
    FLOAT Rating = RatePlayerStart(Start, InTeam, Player);
    // Comes before the portal bonus, so a disabled start is not used even when its tag is the one
    // asked for.
    if (Rating <= 0.f) continue;
    // The portal the player comes through wins over everything else.
    if (!Wanted.IsNone() && Start->Tag == Wanted) Rating += 1000.f;
    // Only a strictly higher rating replaces the best, so the first start found wins a tie.
    if (!Best || Rating > BestRating) {
      Best = Start;
      BestRating = Rating;
    }
  }
  return Best;
}

// -- Pause --------------------------------------------------------------------------------------

UBOOL AGameInfo::SetPause(AActor* PauseRequester) {
  AWorldInfo* Info = GetWorldInfo();
  // Whoever asks is recorded as the pauser, so a request without an actor is refused along with
  // those AllowPausing turns down.
  if (!Info || !PauseRequester || !AllowPausing(PauseRequester)) return FALSE;
  Info->Pauser = PauseRequester;
  return TRUE;
}

void AGameInfo::ClearPause() {
  if (AWorldInfo* Info = GetWorldInfo()) Info->Pauser = nullptr;
}

void AGameInfo::PostScriptDestroyed() {
  if (AWorldInfo* Info = GetWorldInfo()) {
    // Checked because SpawnGameInfo may have cleared the link already, and another game may hold
    // the place by now.
    if (Info->Game == this) Info->Game = nullptr;
  }
  Super::PostScriptDestroyed();
}
