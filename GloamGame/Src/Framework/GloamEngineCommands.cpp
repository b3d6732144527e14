// The engine object's console commands: teleports, navigation dumps, profile and save-slot
// control, the platform's save and delete notices, pausing, the front end's menus and a listing
// of the smart objects' particle systems. Each command word is matched at the start of the line as
// a whole word; a matched command is taken whatever its arguments.
#include "GloamEngine.h"
#include "GameStateMachineBase.h"
#include "PlatformProfileSettings.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamCheatManager.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamGameInfo.h"
#include "GloamGameplayManagers.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamActionRequest.h"
#include "GloamSmartObject.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUICheatMenuScreen.h"
#include "PlatformManager.h"
#include "SteamApi.h"
#include "UnClass.h"
#include "UnClock.h"
#include "UnCString.h"
#include "UnCommandLine.h"
#include "UnOutputDevice.h"
#include "UnParticleSystemComponent.h"
#include "UnTaskPerfDatabase.h"
#include "UnURL.h"
#include "UnWorld.h"

#include <vector>

// Turns one console line into an action on the engine, the hero, the menus or the saves.
// ExecGloamCommand tries the command words in turn, and the matching branch hands the rest of the
// line to a helper in the unnamed namespace or to another engine method. The helpers look up the
// running game, the local player or the UI manager anew on each call and stop quietly where one
// they need is missing. The debug switches flip bits in the control word of mGameStateFlags, which
// the checkpoint code also uses. CopySaveSlotFiles is not reached from a command here:
// OnSaveComplete calls it after a save.
INT GGloamMIAVUseLastLOD = 0;

namespace {

// The navigation middleware's memory report: the middleware writes nothing on this platform.
void DumpNavigationMemoryReport(const ANSICHAR* /*_FileName*/, const UObject* /*_Middleware*/) {}

// The hero and the running game's shortcut manager, both or neither.
UBOOL GetTeleportTargets(AGloamPawn_Hero*& _OutHero, UGloamShortcutManager*& _OutManager) {
  // Both outputs are assigned even when the answer is FALSE, so callers may pass uninitialized
  // pointers, but may use them only after TRUE.
  _OutHero = GetHeroPawn();
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  _OutManager = Game ? Game->ShortcutManager : nullptr;
  return _OutHero && _OutManager;
}

// Accepts null, so the commands pass the result of a lookup straight in; a name that finds nothing
// then teleports nobody.
void TeleportToActor(AActor* _Target) {
  AGloamPawn_Hero* Hero;
  UGloamShortcutManager* Manager;
  if (_Target && GetTeleportTargets(Hero, Manager)) Manager->TeleportToShortcut(_Target, Hero);
}

// The shortcut of that name placed in the world; the map package's own object of the name (the
// content it was placed from) is no destination with events. Any package's when none is placed.
AActor* FindShortcut(const FString& _Name) {
  // Placed shortcuts are searched first because the object search below could return the content
  // object of the same name instead.
  if (GWorld) {
    for (TActorIterator<AGloamShortcut> It(GWorld, TRUE); It; ++It) {
      if (It->GetName().Equals(_Name, FALSE)) return *It;
    }
  }
  return Cast<AActor>(UObject::StaticFindObject(AGloamShortcut::StaticClass(), ANY_PACKAGE, *_Name));
}

// Availability as the investigation lines report it: an object that is not being destroyed.
INT GetAvailability(const UObject* _Object) { return _Object && !_Object->IsPendingKill() ? 1 : 0; }

// Builds one comma-separated line: room id, path, area, sub-area and availability, followed by one
// "name:=:availability" field for each linked object.
FString BuildRoomLine(const FString& _RoomPath) {
  AGloamKynapseRoom* Room = nullptr;
  for (TActorIterator<AGloamKynapseRoom> It(GWorld, TRUE); It; ++It) {
    if (It->GetPathName().Equals(_RoomPath)) {
      Room = *It;
      break;
    }
  }
  if (!Room) {
    // The error text is split over the area and sub-area columns, so a missing room still gives
    // five fields, with -1 as its id.
    return FString::Printf(TEXT("%d,%s,%s,%s,%d"), -1, *_RoomPath, TEXT("(ERROR)__Room_do_not"),
                           TEXT("_exist_in_the_map"), 1);
  }
  FString Line = FString::Printf(TEXT("%d,%s,%s,%s,%d"), (INT)Room->mRoomId, *Room->GetPathName(),
                                 *GetNavRoomAreaName(Room->mRoomId), *GetNavRoomSubAreaName(Room->mRoomId),
                                 GetAvailability(Room));
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  for (const FGuid& Id : Room->mLinkedObjects) {
    // An identifier resolves only through the running game. Without a game, or when the game does
    // not know it, the raw identifier is written instead.
    if (const UObject* Linked = Game ? Game->FindIdentifiedObject(Id) : nullptr) {
      Line += FString::Printf(TEXT(",%s:=:%d"), *Linked->GetPathName(), GetAvailability(Linked));
    } else {
      // Each part is padded to eight hex digits, so an Id.A of 0x1F starts the field as 0000001F
      // and the identifier is always 32 digits long. The availability is a fixed 1, as there is no
      // object to ask.
      Line += FString::Printf(TEXT(",%08X%08X%08X%08X:=:1"), Id.A, Id.B, Id.C, Id.D);
    }
  }
  return Line;
}

// Records a position, a rotation and the state of one room in the task performance database, under
// a name made of the run id and the time of day.
void ExecAIInvestigate(const TCHAR* _Str) {
  FLOAT X = 0.f, Y = 0.f, Z = 0.f;
  INT Pitch = 0, Yaw = 0, Roll = 0;
  FString RoomPath;
  // All seven values are required; the chain stops at the first one missing, and the command then
  // ends without a record or a message.
  const UBOOL bAll = Parse(_Str, TEXT("X="), X) && Parse(_Str, TEXT("Y="), Y) && Parse(_Str, TEXT("Z="), Z) &&
                     Parse(_Str, TEXT("Pi="), Pitch) && Parse(_Str, TEXT("Ya="), Yaw) &&
                     Parse(_Str, TEXT("Ro="), Roll) && Parse(_Str, TEXT("Ky="), RoomPath);
  if (!bAll || FString(_Str).InStr(TEXT("DUMPFILE"), FALSE, TRUE) == INDEX_NONE) return;

  FTaskPerfMemDatabase& Database = FTaskPerfMemDatabase::Get();
  INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
  appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
  // Padded fields keep the names the same length: five past nine, 3 seconds and 42 milliseconds
  // gives 09h05m03s042ms.
  const FString Time = FString::Printf(TEXT("%02ih%02im%02is%03ims"), Hour, Min, Sec, MSec);
  const FString RecordName = FString::Printf(TEXT("AIInvestigation_%d_%s"), Database.GetRunId(), *Time);
  FString Text = FString::Printf(TEXT("Sentinel RunID: %d\n"), Database.GetRunId());
  Text += FString::Printf(TEXT("Sentinel Position: %f %f %f\n"), X, Y, Z);
  Text += FString::Printf(TEXT("Sentinel Rotation: %d %d %d\n"), Pitch, Yaw, Roll);
  Text += BuildRoomLine(RoomPath);
  Text += TEXT("\n");
  // The record goes as values; the database never sees console text as a statement.
  Database.AddRecord(RecordName, Text);
}

// A world runs the engine's default map (the front end's).
UBOOL IsOnFrontEndMap(const UGloamEngine* _Engine) {
  return GWorld && _Engine->LastURL.Map == GetGloamMainMenuMapName();
}

// Reaches the main menu by issuing another command rather than by touching the menu itself.
void ExecOpenMainMenu(UGloamEngine* _Engine) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // With no game running, the class defaults supply the loading screen name.
  if (!Game) Game = GetDefault<AGloamGameInfo>();
  const FString LoadingScreen = Game ? Game->GetLoadingScreenName(FName(TEXT("Unique_Location_MainMenu"))) : FString();
  const FString FrontEnd = GetGloamMainMenuMapName();
  const UBOOL bOnFrontEnd = IsOnFrontEndMap(_Engine);
  // On the front end's map there is no need to open the map again: RESTARTMAINMENU comes back to
  // ExecRestartMainMenu, which acts only on that map.
  const FString Command = bOnFrontEnd ? FString(TEXT("DEFER RESTARTMAINMENU"))
                                      : FString::Printf(TEXT("DEFER OPEN %s?QUIET?loadingScreenName=%s"), *FrontEnd,
                                                        *LoadingScreen);
  _Engine->Exec(*Command, *GLog);
}

void ExecOpenCheatMenu(const TCHAR* _Str) {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  // The cheat menu opens only from play; in any other UI state the command is taken but has no
  // effect.
  if (!Manager || Manager->UIState != UIState_Game) return;
  UGloamUIMenuLevelComponent* Menu = Manager->GetComponent<UGloamUIMenuLevelComponent>(GLOAMUI_GameMenu);
  if (!Menu || Menu->IsMenuOpen()) return;
  UGloamUICheatMenuScreenData* Data = ConstructObject<UGloamUICheatMenuScreenData>(Menu);
  const TCHAR* Rest = _Str;
  // ParseCommand advances the pointer it is given, hence the local copy. "OPENCHEATMENU
  // LEVELSELECT" sets the flag, and anything else after the command leaves it 0.
  Data->bOpenLevelSelection = ParseCommand(&Rest, TEXT("LEVELSELECT")) ? 1 : 0;
  Menu->OpenMenuOnScreen(UGloamUICheatMenuScreen::StaticClass(), Data);
}

void ExecRestartMainMenu(const UGloamEngine* _Engine) {
  if (!IsOnFrontEndMap(_Engine)) return;
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  UGloamUIMainMenuComponent* MainMenu =
      Manager ? Manager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr;
  if (!MainMenu) return;
  // An open menu is closed first and carries this same command as its pending one. When the
  // command runs again with the menu closed, it takes the other branch and opens the menu. The
  // command is set before the close is requested, so that the closing menu already has it.
  if (MainMenu->IsMenuOpen()) {
    MainMenu->SetPendingConsoleCommand(TEXT("RESTARTMAINMENU"));
    MainMenu->RequestCloseMenu();
  } else {
    MainMenu->OpenMenu();
  }
}

void ExecListActiveGSOParticles(FOutputDevice& _Ar) {
  _Ar.Log(TEXT("----------- GSO active particle system : BEGIN -----------"));
  // This walks every loaded component, not just those of the current world, so the tests below do
  // all the filtering.
  for (TObjectIterator<UParticleSystemComponent> It; It; ++It) {
    const UParticleSystemComponent* Component = *It;
    // Template and Owner are tested here because the next lines dereference them. A template that
    // several active components share is listed once for each.
    if (!Component->bIsActive || !Component->Template || !Component->Owner) continue;
    if (!Component->Owner->IsA(AGloamSmartObject::StaticClass())) continue;
    _Ar.Log(Component->Template->GetPathName());
  }
  _Ar.Log(TEXT("----------- GSO active particle system : END -----------"));
}

void SetPaused(UBOOL _bPaused, UBroadcastPublisher* _Publisher) {
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  // Without a local controller nothing is published either, so subscribers hear of a pause only
  // after the controller was told.
  if (!Controller) return;
  Controller->eventOnExternalUIChanged(_bPaused);
  if (_Publisher && _Publisher->IsSubscribed()) _Publisher->PublishBoolean(BROADCAST_EngineGamePaused, _bPaused);
}

// The 3C listing ends with the actions its states accept that could start now (those whose prompts
// the HUD shows), so that what a place offers the hero shows without a key held.
void AppendAvailableActions(TArray<FString>& _Lines) {
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  UGloamPlayerInput* Input = Controller ? Cast<UGloamPlayerInput>(Controller->PlayerInput) : nullptr;
  // Without a player input no line is added at all, which differs from the "none" written when the
  // input offers nothing.
  if (!Input) return;
  // The array holds pointers to the requests themselves, so the resets in the loop change the
  // requests and not copies.
  TArray<FActionRequestDelegate*> Available;
  Input->GatherAvailableRequests(Available);
  FString Text;
  TArray<FName> Listed;
  for (FActionRequestDelegate* Entry : Available) {
    // The frame's own check starts afresh, as at the end of an input frame.
    Entry->CachedPriority = 3.4028235e38f;
    // Both resets come before the duplicate test, so a request whose name is already listed is
    // reset too.
    Entry->bWasAvailable = 0;
    // Several requests may share an action name; the name is printed once, at its first place in
    // the gathered order.
    if (Listed.ContainsItem(Entry->ActionName)) continue;
    Listed.AddItem(Entry->ActionName);
    if (!Text.IsEmpty()) Text += TEXT(", ");
    Text += Entry->ActionName.ToString();
  }
  _Lines.AddItem(FString::Printf(TEXT("  Available: %s"), Text.IsEmpty() ? TEXT("none") : *Text));
}

// Exclusive or flips the one bit and leaves the others alone, among them the loading and
// always-allow-save bits that the checkpoint code keeps in the same word.
void ToggleControlBit(UGloamEngine* _Engine, DWORD _Bit) { _Engine->mGameStateFlags[GAMESTATE_ControlWord] ^= _Bit; }

}  // namespace

// Returns TRUE once a command word matches, even if the command could do nothing, and FALSE only
// when no word matched. ParseCommand moves Str past the word it matches, so each branch reads its
// arguments from Str. Whole-word matching is what lets "Teleport" stand before "TeleportLoc"
// without taking its lines.
UBOOL UGloamEngine::ExecGloamCommand(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  const TCHAR* Str = _Cmd;
  if (ParseCommand(&Str, TEXT("StoreCamera"))) {
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    if (UGloamCheatManager* Cheats = Player ? Cast<UGloamCheatManager>(Player->CheatManager) : nullptr) Cheats->StoreCamera();
    return TRUE;
  }
  // "SHOWHSM 3C HSM": the active states of the machines registered under the name (and, for the
  // hero's 3C, the actions available now).
  if (ParseCommand(&Str, TEXT("SHOWHSM"))) {
    while (*Str == ' ') ++Str;
    // The name is the whole rest of the line, not one token, because machine names such as "3C
    // HSM" contain spaces.
    TArray<FString> Lines;
    if (!DescribeGameStateMachines(Str, Lines)) {
      _Ar.Logf(TEXT("No state machine named \"%s\""), Str);
      return TRUE;
    }
    if (appStricmp(Str, GLOAM_3CMachineName) == 0) AppendAvailableActions(Lines);
    for (const FString& Line : Lines) _Ar.Log(*Line);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("Shortcut"))) {
    const FString Name = ParseToken(Str, FALSE);
    if (!Name.IsEmpty()) {
      TeleportToActor(FindShortcut(Name));
    }
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("Teleport"))) {
    const FString Name = ParseToken(Str, FALSE);
    const FString OuterName = ParseToken(Str, FALSE);
    // An outer that is not given or not found is null, and the search below then covers any
    // package.
    UObject* Outer = OuterName.IsEmpty() ? nullptr : StaticFindObject(UObject::StaticClass(), ANY_PACKAGE, *OuterName);
    if (!Name.IsEmpty()) {
      TeleportToActor(Cast<AActor>(StaticFindObject(AActor::StaticClass(), Outer ? Outer : ANY_PACKAGE, *Name)));
    }
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("TeleportLoc"))) {
    // A coordinate not given is 0.
    INT Coordinates[3] = {0, 0, 0};
    for (INT& Coordinate : Coordinates) {
      const FString Token = ParseToken(Str, FALSE);
      // Stops at the first missing token, so "TeleportLoc 100 200" goes to (100, 200, 0).
      if (Token.IsEmpty()) break;
      Coordinate = Token.Atoi();
    }
    AGloamPawn_Hero* Hero;
    UGloamShortcutManager* Manager;
    if (GetTeleportTargets(Hero, Manager)) {
      const FVector Location((FLOAT)Coordinates[0], (FLOAT)Coordinates[1], (FLOAT)Coordinates[2]);
      Manager->TeleportToLocation(Location, FRotator(0, 0, 0), Hero);
    }
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("DumpKynapseMemory"))) {
    FString FileName = ParseToken(Str, FALSE);
    // "mem" becomes "mem.xml", while a name that already contains the extension is kept.
    if (FileName.InStr(TEXT(".xml"), FALSE, FALSE) == INDEX_NONE) FileName += TEXT(".xml");
    DumpNavigationMemoryReport(*FileName, nullptr);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("AIInvestigate"))) {
    ExecAIInvestigate(Str);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("SetMIAVUseLastLOD"))) {
    // Without an argument the empty token converts to 0, so the bare command switches the setting
    // back to its initial value.
    GGloamMIAVUseLastLOD = ParseToken(Str, FALSE).Atoi();
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("SAVEPROFILE"))) {
    if (IGloamSaveService* Service = GetGloamSaveService()) Service->SaveProfile();
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("LOADPROFILE"))) {
    if (IGloamSaveService* Service = GetGloamSaveService()) Service->LoadProfile();
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("RESETPROFILE"))) {
    if (IGloamSaveService* Service = GetGloamSaveService()) Service->ResetProfile(PROFILERESET_All);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("SETSAVESLOT"))) {
    // A number outside the catalogue names no slot: SetCurrentSaveSlot warns and changes nothing.
    const FString Token = ParseToken(Str, FALSE);
    // The token is tested first because an empty one would convert to 0 and select the first slot.
    if (!Token.IsEmpty()) SetCurrentSaveSlot(Token.Atoi());
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("DEBUGSAVES"))) {
    // A switch, not a setting: issuing the command a second time restores the earlier state. The
    // next two commands work the same way.
    ToggleControlBit(this, GAMESTATE_DebugSaves);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("DEBUGSAVESASYNC"))) {
    ToggleControlBit(this, GAMESTATE_DebugSavesAsync);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("DEBUGACTORRECORDSBACKUP"))) {
    ToggleControlBit(this, GAMESTATE_DebugActorRecordsBackup);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("PAUSEGAME"))) {
    SetPaused(TRUE, mEnginePublisher);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("UNPAUSEGAME"))) {
    SetPaused(FALSE, mEnginePublisher);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("OPENMAINMENU"))) {
    ExecOpenMainMenu(this);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("OPENCHEATMENU"))) {
    ExecOpenCheatMenu(Str);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("RESTARTMAINMENU"))) {
    ExecRestartMainMenu(this);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("LISTACTIVEGSOPARTICLES"))) {
    ExecListActiveGSOParticles(_Ar);
    return TRUE;
  }
  return FALSE;
}

// Copies the current slot's files to another slot, one save kind at a time. A kind that cannot be
// copied is passed over without stopping the rest, and the target's own file of that kind is left
// as it was.
void UGloamEngine::CopySaveSlotFiles(INT _TargetSlot) {
  ISteamRemoteStorage* Cloud = SteamRemoteStorage();
  if (!Cloud || _TargetSlot < 0 || _TargetSlot >= SAVESLOT_Count) return;
  // One buffer serves every kind, so the size test in the loop must hold before each read: a
  // larger file would run past its end.
  std::vector<BYTE> Buffer(SAVE_TransferBufferSize);
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    const FString Source = GetSaveFileName(mCurrentSaveSlot, Kind);
    const FString Target = GetSaveFileName(_TargetSlot, Kind);
    // The storage's names are at most 260 bytes of 8-bit text.
    if (Source.Len() >= 260 || Target.Len() >= 260 || !Cloud->FileExists(*Source)) continue;
    const INT Size = Cloud->GetFileSize(*Source);
    if (Size <= 0 || Size > SAVE_TransferBufferSize) continue;
    // A short read is dropped, so a partly filled buffer, which may still hold bytes of the
    // previous kind, never reaches the target.
    if (Cloud->FileRead(*Source, Buffer.data(), Size) != Size) continue;
    Cloud->FileWrite(*Target, Buffer.data(), Size);
  }
  // Runs once after all kinds, even if none was copied, since the files behind the target slot may
  // have changed.
  ReloadSaveSlot(_TargetSlot);
}
