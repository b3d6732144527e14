// The game info's debug tools: the cheat menu's entries for the loaded map (level visibility,
// shortcuts, level selection, custom commands, demo mode), its own console commands, and the
// report of objects pending kill that are still referenced.
#include "GloamGameInfo.h"

#include "GameVersion.h"
#include "GloamAIManager.h"
#include "GloamAIFillInManager.h"
#include "GloamAISTAGE.h"
#include "GloamCheatMenuBase.h"
#include "GloamConsoleReport.h"
#include "Perception/GloamDrawAISensorComponent.h"
#include "GloamElements.h"
#include "GloamEngine.h"
#include "GloamGameplayManagers.h"
#include "GloamHelpers.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamUICheatMenuCallbacks.h"
#include "GloamUIComponentManager.h"
#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnGC.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "InGameMenus/GloamUIGameMenu.h"

#include <algorithm>
#include <vector>

namespace {

// "Show Version and Content Info" of the cheat menu's "General" category.
UBOOL GShowVersionAndContentInfo = TRUE;

// A custom command's file name: a plain name inside the cheats folder. A configuration value that
// would climb out of it or name a folder is refused.
UBOOL IsPlainCheatFileName(const FString& _Name) {
  // A leading dot is refused before the loop runs, so hidden names and "." itself stop here. The
  // caller passes the name with its spaces already turned into underscores: "Big Head" arrives as
  // "Big_Head" and passes, while "a/b" fails on the slash and "C:x" on the colon.
  if (_Name.IsEmpty() || _Name.StartsWith(TEXT("."))) return FALSE;
  // The two dots are looked for anywhere in the name, so "a..b" is refused as well although it
  // names no folder.
  for (const TCHAR* Forbidden : {TEXT("/"), TEXT("\\"), TEXT(":"), TEXT("..")}) {
    if (_Name.InStr(Forbidden) != INDEX_NONE) return FALSE;
  }
  return TRUE;
}

// The object iterator also visits templates and objects waiting to be destroyed. Listing and
// activating shortcuts share this test, so both work on the same set.
UBOOL IsShortcutInstance(const UObject* _Object) {
  return _Object && !_Object->IsTemplate() && !_Object->IsPendingKill();
}

// One row of the level selection menu. A row sets either TitleKey or Title and leaves the other
// null; InitLevelSelectionCheatMenu looks at TitleKey first.
struct FLevelSelectionRow {
  const TCHAR* TitleKey;  // a mission's display title (localised), or null for Title
  const TCHAR* Title;
  const TCHAR* Event;
};
// The order of the rows is the order in which the menu items are added. Event is handed over as
// the callback name and follows no single pattern ("Mission1LevelSelected" but
// "Mission2Selected"), so it can't be derived from the key when a row is added.
const FLevelSelectionRow LevelSelectionRows[] = {
    {TEXT("Mission0"), nullptr, TEXT("Mission0LevelSelected")},
    {TEXT("Mission1"), nullptr, TEXT("Mission1LevelSelected")},
    {nullptr, TEXT("Hub Revisit 1"), TEXT("HubRevisit1LevelSelected")},
    {TEXT("Mission2"), nullptr, TEXT("Mission2Selected")},
    {nullptr, TEXT("Hub Revisit 2"), TEXT("HubRevisit2LevelSelected")},
    {TEXT("Mission3"), nullptr, TEXT("Mission3Selected")},
    {nullptr, TEXT("Hub Revisit 3"), TEXT("HubRevisit3LevelSelected")},
    {TEXT("Mission4a"), nullptr, TEXT("Mission4aSelected")},
    {TEXT("Mission4b"), nullptr, TEXT("Mission4bSelected")},
    {TEXT("Mission4c"), nullptr, TEXT("Mission4cSelected")},
    {nullptr, TEXT("Hub Revisit 4"), TEXT("HubRevisit4LevelSelected")},
    {TEXT("Mission5"), nullptr, TEXT("Mission5Selected")},
    {nullptr, TEXT("Hub Revisit 5"), TEXT("HubRevisit5LevelSelected")},
    {TEXT("Mission6a"), nullptr, TEXT("Mission6aSelected")},
    {TEXT("Mission6"), nullptr, TEXT("Mission6Selected")},
    {TEXT("Mission6b"), nullptr, TEXT("Mission6bSelected")},
    {TEXT("Mission65"), nullptr, TEXT("Mission65Selected")},
    {nullptr, TEXT("Hub Revisit 6"), TEXT("HubRevisit6LevelSelected")},
    {TEXT("Mission7"), nullptr, TEXT("Mission7Selected")},
    {TEXT("Mission8a"), nullptr, TEXT("Mission8aSelected")},
    {TEXT("Mission8b"), nullptr, TEXT("Mission8bSelected")},
    {nullptr, TEXT("Hub Revisit 7 - End of Game"), TEXT("HubRevisit7LevelSelected")},
};

}  // namespace

// The path is relative and climbs two folders. It ends in a backslash because PostBeginPlay
// appends the file name directly to it.
FString AGloamGameInfo::GetCustomCheatFolder() {
  return FString::Printf(TEXT("..\\..\\%sGame\\Cheats\\"), GameDisplayName);
}

// The content info is copied to the engine before anything else, because the test for the version
// option further down reads it back from there. It is copied even when there is no cheat menu; the
// rest needs the menu.
void AGloamGameInfo::PostBeginPlay() {
  Super::PostBeginPlay();
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  FString ContentInfo;
  if (GConfig && GConfig->GetString(TEXT("Configuration"), TEXT("ContentInfo"), ContentInfo, GUIIni) && Engine) {
    Engine->mContentInfo = ContentInfo;
  }
  if (!CheatMenu) return;
  TArray<FString> Lines;
  if (GConfig && GConfig->GetSection(TEXT("CustomCheatMenuCmds"), Lines, GGameIni)) {
    const FString Folder = GetCustomCheatFolder();
    for (const FString& Line : Lines) {
      // A line has the form key=value, and one without "=" is skipped silently. "Fun=Big Head"
      // gives key "Fun" and value "Big Head", with the files Big_Head.on and Big_Head.off in the
      // cheats folder. The menu gets the value with its spaces; the underscores are for the file
      // names.
      FString Key, Value;
      if (!Line.Split(TEXT("="), &Key, &Value)) continue;
      const FString FileName = Value.Replace(TEXT(" "), TEXT("_"));
      if (!IsPlainCheatFileName(FileName)) {
        warnf(TEXT("CustomCheatMenuCmds: '%s' is not a plain file name; the entry is skipped"), *Value);
        continue;
      }
      CheatMenu->AddConsoleCmdParameter(Key, Value, FString::Printf(TEXT("%s%s.on"), *Folder, *FileName),
                                        FString::Printf(TEXT("%s%s.off"), *Folder, *FileName));
    }
  }
  // The switch is offered when there is something to show: a content info text or a version number
  // other than 0. The menu receives the address of the flag, which is a file-level variable and so
  // outlives any menu.
  if ((Engine && Engine->mContentInfo.Len() > 0) || GameVersionNumber != 0) {
    CheatMenu->RegisterBoolOption(TEXT("General"), TEXT("Show Version and Content Info"), &GShowVersionAndContentInfo, nullptr, NAME_None);
  }
  // What the game's script asks for as the game starts.
  InitShortcutsCheatMenu();
  InitLevelSelectionCheatMenu();
  // The sensor debug drawing's switches.
  RegisterSensorDrawOptions(*CheatMenu);
  // Every IAV instance as a real mesh component, or back to the manager's choice.
  TArray<FString> IAVOptions;
  // The order matters: the 0 passed below is the index of "Off", so the parameter starts switched
  // off.
  IAVOptions.AddItem(TEXT("Off"));
  IAVOptions.AddItem(TEXT("On"));
  CheatMenu->AddEnumParameter(TEXT("Rendering"), TEXT("Force MIAV Instanciation"), IAVOptions, 0,
                              GetDefault<UGloamUICheatMenuCallbacks>(), FName(TEXT("OnForceMIAVInstanciationChanged")));
}

// Adds one three-way choice per streaming level. The order of the options must match both the
// values of VisibilityOverride, which is passed as the starting index, and the command table in
// OnCheatMenuEnumParamChanged.
void AGloamGameInfo::InitLevelVisibilityCheatMenu() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  if (!Info || !CheatMenu) return;
  TArray<FString> Options;
  Options.AddItem(TEXT("DefaultState"));
  Options.AddItem(TEXT("ForceShowState"));
  Options.AddItem(TEXT("ForceHideState"));
  for (const ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (!Streaming) continue;
    // The package name serves as the parameter's name and comes back as ParamName in the callback,
    // where it becomes the argument of the console command.
    CheatMenu->AddEnumParameter(TEXT("Level.Hide/Show Levels"), Streaming->PackageName.ToString(), Options,
                                Streaming->VisibilityOverride, this, FName(TEXT("OnCheatMenuEnumParamChanged")));
  }
}

// Turns the chosen option into a console command by using its index in the table. Index 1 for a
// level named "Town" runs "AlwaysShowLevel Town".
void AGloamGameInfo::OnCheatMenuEnumParamChanged(BYTE NewIndex, const FString&, const FString&, const FString& ParamName) {
  static const TCHAR* const Commands[] = {TEXT("DefaultLevelVisibility %s"), TEXT("AlwaysShowLevel %s"),
                                          TEXT("AlwaysHideLevel %s")};
  // The index is an unsigned byte, so checking the upper bound is enough. An option added to the
  // menu without a command here would be ignored.
  if (!GEngine || NewIndex >= ARRAY_COUNT(Commands)) return;
  GEngine->Exec(*FString::Printf(Commands[NewIndex], *ParamName), *GLog);
}

// Builds the list from the shortcuts that are loaded at the time of the call. The old category is
// removed first, so calling this again replaces the items instead of listing them twice.
void AGloamGameInfo::InitShortcutsCheatMenu() {
  if (!CheatMenu) return;
  std::vector<FString> Tags;
  for (TObjectIterator<AGloamShortcut> It; It; ++It) {
    // The tag's text is kept rather than the actor, so a menu item holds no pointer to a shortcut
    // that may be gone when the item is chosen.
    if (IsShortcutInstance(*It)) Tags.push_back(It->Tag.ToString());
  }
  CheatMenu->RemoveCategory(TEXT("Level.Shortcuts"));
  // The iterator's order says nothing about names, hence the sort. Shortcuts that share a tag each
  // get an item, but those items lead to the same shortcut, since activation looks the tag up by
  // text.
  std::sort(Tags.begin(), Tags.end(), [](const FString& A, const FString& B) { return A.Compare(B, TRUE) < 0; });
  for (const FString& Tag : Tags) {
    CheatMenu->AddSelectableItem(TEXT("Level.Shortcuts"), Tag, this, FName(TEXT("OnCheatMenuShortcutActivated")));
  }
}

// Clears the running AI situation and the fill-ins before the hero is moved, then closes the game
// menu. The resets and the closing happen even if the shortcut is not found.
void AGloamGameInfo::OnCheatMenuShortcutActivated(const FString&, const FString& ItemName) {
  AGloamGameInfo* Game = GetCurrent();
  if (Game && Game->AIManager && Game->AIManager->Stage && Game->AIManager->Stage->mRunning.Num() > 0) {
    Game->AIManager->ResetActiveSituationState();
  }
  if (UGloamAIFillInManager* FillIns = GetGameFillInManager()) FillIns->Reset();
  AGloamShortcut* Found = nullptr;
  // The first match ends the loop. If the shortcut has been unloaded since the list was built,
  // Found stays null and the teleport is skipped.
  for (TObjectIterator<AGloamShortcut> It; It && !Found; ++It) {
    if (IsShortcutInstance(*It) && It->Tag.ToString().Equals(ItemName)) Found = *It;
  }
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (Found && Hero && Game && Game->ShortcutManager) Game->ShortcutManager->TeleportToShortcut(Found, Hero);
  if (UGloamUIComponentManager* Manager = UIComponentManager) {
    if (UGloamUIGameMenuComponent* Menu = Manager->GetComponent<UGloamUIGameMenuComponent>(GLOAMUI_GameMenu)) {
      Menu->Dismiss();
    }
  }
}

void AGloamGameInfo::InitLevelSelectionCheatMenu() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  if (!CheatMenu) return;
  // A word of 0 means that the map has no level selection, so a category left from before is taken
  // away. The same happens when there is no world.
  if (!Info || Info->LevelSelectionWord == 0) {
    CheatMenu->RemoveCategory(TEXT("Level Selection"));
    return;
  }
  CheatMenu->AddCategory(TEXT("Level Selection"));
  for (const FLevelSelectionRow& Row : LevelSelectionRows) {
    // Mission titles come from the localisation section "MissionTitles"; the hub rows show their
    // literal text in every language.
    const FString Title = Row.TitleKey ? Localize(TEXT("MissionTitles"), Row.TitleKey, TEXT("GloamGame")) : FString(Row.Title);
    CheatMenu->AddSelectableItem(TEXT("Level Selection"), Title, CheatMenu->GetDefaultCallbackTarget(), FName(Row.Event));
  }
}

void AGloamGameInfo::SetDemoModeActivated(UBOOL _bActivated) {
  // Any nonzero argument is stored as exactly 1. The menu's value is set as well, so that it stays
  // in step when the mode is changed from code.
  bDemoModeActivated = _bActivated ? 1 : 0;
  if (CheatMenu) CheatMenu->SetBoolValue(TEXT("General"), TEXT("Demo Mode"), _bActivated);
}

// Returns TRUE for a command handled here. A command that matches nothing goes to the base class
// with its original text, not with the advanced pointer.
UBOOL AGloamGameInfo::ConsoleExec(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  const TCHAR* Str = _Cmd;
  if (ParseCommand(&Str, TEXT("SHOW"))) {
    // The second word is tried on a copy of the pointer. If it is not ELEMENTS, Str goes back to
    // the start of the command; otherwise "SHOW DumpGuids" would be taken for DumpGuids by the
    // next test.
    const TCHAR* Rest = Str;
    if (ParseCommand(&Rest, TEXT("ELEMENTS"))) {
      if (ElementInteractionManager) ElementInteractionManager->DebugDisplay();
      return TRUE;
    }
    Str = _Cmd;
  }
  if (ParseCommand(&Str, TEXT("DumpGuids"))) {
    for (FActorIterator It(GWorld, TRUE); It; ++It) It->GetPersistenceGuid();
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("SETCHEATVALUE"))) {
    // Takes three tokens in order, and quotes keep a name with spaces together: SETCHEATVALUE
    // General "Demo Mode" 1 passes "value=1" for that option. With a token missing the command
    // ends here with FALSE and does not reach the base class.
    const FString Category = ParseToken(Str, FALSE);
    const FString Name = ParseToken(Str, FALSE);
    const FString Value = ParseToken(Str, FALSE);
    if (!CheatMenu || Category.IsEmpty() || Name.IsEmpty() || Value.IsEmpty()) return FALSE;
    return CheatMenu->ApplyCheatCommand(Category, Name, FString::Printf(TEXT("value=%s"), *Value));
  }
  return Super::ConsoleExec(_Cmd, _Ar);
}

// Works in two passes. The first serialises each object once to learn what it refers to; the
// second searches those lists for each object pending kill. Serialising again for every such
// object would be far slower.
void AGloamGameInfo::ShowReferencedObjectsPendingKill() {
  FGloamConsoleReport Report;
  // Who references whom, gathered once.
  std::vector<std::pair<UObject*, TArray<UObject*>>> References;
  for (FObjectIterator It; It; ++It) {
    TArray<UObject*> Referenced;
    FArchiveObjectReferenceCollector Collector(&Referenced);
    It->Serialize(Collector);
    // Objects that refer to nothing are left out, which shortens the search in the second pass.
    if (Referenced.Num() > 0) References.emplace_back(*It, Referenced);
  }
  for (FObjectIterator It; It; ++It) {
    UObject* Object = *It;
    if (!Object->IsPendingKill()) continue;
    TArray<UObject*> Internal, External;
    for (const auto& [Referencer, Referenced] : References) {
      // An object's reference to itself does not count, nor does one from a referencer that is
      // itself pending kill.
      if (Referencer == Object || Referencer->IsPendingKill() || !Referenced.ContainsItem(Object)) continue;
      // Internal: from within the object's own outer chain.
      UBOOL bInternal = Referencer->IsIn(Object);
      // IsIn covers a referencer nested inside the object; this loop covers the other direction, a
      // referencer that is one of the object's outers. For Map.Actor.Part a reference from Actor
      // or Map is internal, while one from its sibling Map.Actor.Other is external.
      for (const UObject* Outer = Object->GetOuter(); Outer && !bInternal; Outer = Outer->GetOuter()) {
        bInternal = Outer == Referencer;
      }
      (bInternal ? Internal : External).AddItem(Referencer);
    }
    if (Internal.Num() == 0 && External.Num() == 0) continue;
    const UBOOL bBoth = Internal.Num() > 0 && External.Num() > 0;
    // With one kind of reference the heading names it and the lines below carry no label. With
    // both, the heading reads "internal and external" and each line is labelled.
    Report.Logf("Object pending kill [\"%s\"] still has %s%s%s references from:", *Object->GetName(),
                Internal.Num() > 0 ? "internal" : "", bBoth ? " and " : "", External.Num() > 0 ? "external" : "");
    for (const UObject* Referencer : Internal) {
      Report.Logf("    \"%s\"%s", *Referencer->GetName(), External.Num() > 0 ? " (internal)" : "");
    }
    for (const UObject* Referencer : External) {
      Report.Logf("    \"%s\"%s", *Referencer->GetName(), Internal.Num() > 0 ? " (external)" : "");
    }
  }
}
