/*
 * Draws debug text over a viewport: map warnings, frame and navigation timings, level-streaming
 * status and watched properties. DrawEngineStatsOverlay leads the rest in a fixed order, and the
 * timing and streaming blocks take a Y and return the next free one so that blocks can be stacked.
 * Global switches decide what appears; the figures come from globals that this code only reads and
 * from two hooks that are asked until a listener answers. Drawing is not read-only: watched
 * entries that are dead or cannot be resolved are removed from the caller's list, and property
 * lookups are cached between frames.
 */
#include "StatsOverlay.h"

#include "EngineConsoleCommands.h"
#include "PdRenderSwitches.h"
#include "NullRHI.h"
#include "Persistency.h"
#include "PropertyPath.h"
#include "RenderingThread.h"
#include "UnAsyncLoading.h"
#include "UnCanvas.h"
#include "UnClass.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnEngine.h"
#include "UnGameInfo.h"
#include "UnLevel.h"
#include "UnObject.h"
#include "UnPackage.h"
#include "UnProp.h"
#include "UnStreaming.h"
#include "UnViewport.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

UBOOL GShowUnitStats = FALSE;
UBOOL GShowUnitMaxStats = FALSE;
UBOOL GAreScreenMessagesEnabled = TRUE;
UBOOL GSuppressMapWarnings = FALSE;
FUnitStatTimes GUnitStatTimes;
FEngineMapWarnings GEngineMapWarnings;
// Constant initialisation makes both hooks usable before the dynamic initialisers of any file run,
// so a listener can register from one.
constinit TMulticastHook<bool(QWORD&, QWORD&, QWORD&)> GAllocatorReportHook;
constinit TMulticastHook<bool(UObject*, FLOAT&, FLOAT&, FLOAT&)> GNavigationTimingsHook;

TArray<FWatchedProperty>& GetWatchedProperties() {
  // Built on first use, so callers do not depend on the order in which files initialise their
  // globals.
  static TArray<FWatchedProperty> Watched;
  return Watched;
}

// The limits belong to the worse colour: 34.0 is already yellow and 50.0 already red.
FColor GetUnitTimeColor(FLOAT _Milliseconds) {
  if (_Milliseconds < 34.f) return FColor(0, 255, 0);
  if (_Milliseconds < 50.f) return FColor(255, 255, 0);
  return FColor(255, 0, 0);
}

FColor GetFreeMemoryColor(FLOAT _Megabytes) {
  if (_Megabytes < 10.f) return FColor(255, 0, 0);
  if (_Megabytes < 40.f) return FColor(255, 255, 0);
  return FColor(0, 255, 0);
}

namespace {

const FColor White(255, 255, 255);
const FColor Grey(128, 128, 128);

void Text(FCanvas* _Canvas, INT _X, INT _Y, const FString& _Text, const FColor& _Color) {
  DrawString(_Canvas, (FLOAT)_X, (FLOAT)_Y, *_Text, nullptr, FLinearColor(_Color));
}

INT TextWidth(const TCHAR* _Text) {
  INT XL = 0, YL = 0;
  StringSize(nullptr, XL, YL, _Text);
  return XL;
}

// Adds a tenth of the character height as spacing and drops the fraction: a height of 12 gives
// rows of 13.
INT RowHeight() { return (INT)(GetFontMaxCharHeight(nullptr) * 1.1f); }

INT GetDrawCallCount() {
  // The rendering interface's count of the last frame's draw calls (the null renderer's record).
  if (const FNullDynamicRHI* Null = dynamic_cast<const FNullDynamicRHI*>(GDynamicRHI)) {
    return Null->GetLastFrameDrawCalls().Num();
  }
  // With any other rendering interface the count is 0, which makes DrawUnitStatRows leave the row
  // out.
  return 0;
}

// Map warnings: the line position starts at 80; lines not placed at a fixed point go at X = 40
// after 20 more.
INT DrawMapWarnings(FCanvas* _Canvas) {
  INT Y = 80;
  auto Line = [&](const FString& _Text, const FColor& _Color) {
    // Y moves before the text is drawn, so the first line lands at 100 and the returned Y is that
    // of the last line, not of the next free one.
    Y += 20;
    Text(_Canvas, 40, Y, _Text, _Color);
  };
  if (GParallelSceneRenderDisabled && GIsThreadedRendering) {
    Text(_Canvas, 40, 100, TEXT("!!! Debug detected: MULTITHREADING IS DISABLED !!!"), FColor(255, 0, 0));
    // Brings Y level with the fixed row, so that the next line goes to 120 and not over this one.
    Y = 100;
  }
  // Stands after the threading message, which is therefore shown even when map warnings are
  // suppressed.
  if (GSuppressMapWarnings) return Y;
  const FEngineMapWarnings& Engine = GEngineMapWarnings;
  if (Engine.bOutOfTextureMemory) {
    Text(_Canvas, 100, 200, TEXT("RAN OUT OF TEXTURE MEMORY, EXPECT CORRUPTION AND GPU HANGS!"), FColor(255, 0, 0));
  }
  if (Engine.bLightingNeedsRebuild) {
    // The line is red for one second after the last unbuilt lighting was noted, then turns grey.
    const UBOOL bRecent = appSeconds() - Engine.LastUnbuiltLightingTime < 1.0;
    Line(FString::Printf(TEXT("LIGHTING NEEDS TO BE REBUILT (%i/%i)"), Engine.NumUnbuiltLightingA,
                         Engine.NumUnbuiltLightingB),
         bRecent ? FColor(255, 0, 0) : Grey);
  }
  // Can be null when there is no world, so each warning that reads it tests it first.
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  if (Info && Info->bNavigationNeedsRebuild) Line(TEXT("UNREAL PATHS NEED TO BE REBUILT"), Grey);
  if (Info && Info->bMIAVNeedsRebuild) Line(TEXT("MIAV NEEDS TO BE REBUILT"), Grey);
  if (Engine.bMapHasPathingErrors) Line(TEXT("MAP HAS PATHING ERRORS"), Grey);
  if (Engine.bLevelStreamingFrozen) Line(TEXT("Level streaming frozen..."), Grey);
  const UGameEngine* GameEngine = Cast<UGameEngine>(GEngine);
  if (GameEngine && !GameEngine->PendingMapChangeFailureDescription.IsEmpty()) {
    Line(FString::Printf(TEXT("PrepareMapChange had encounted an error: %s. Check the log (tagged with "
                              "PREPAREMAPCHANGE) for more info!"),
                         *GameEngine->PendingMapChangeFailureDescription),
         FColor(255, 128, 128));
  }
  // This flag and bDialogBuilt say that data is built, so they warn when clear; the "needs
  // rebuild" flags warn when set.
  if (Info && !Info->bGuidancesBuilt) Line(TEXT("GUIDANCES NEED TO BE REBUILT"), FColor(255, 128, 128));
  if (Info && !Info->bDialogBuilt) {
    Line(FString::Printf(TEXT("BARK VOICE DATA NEED TO BE REBUILT (%s)"), *Info->BarkVoiceBuildNote),
         FColor(255, 138, 138));
  }
  if (Info && Info->bSpatializationNeedsRebuild) Line(TEXT("SPATIALIZATION DATA NEED TO BE REBUILT"), FColor(255, 255, 0));
  if (Info && Info->bHasInvestigationErrors) {
    Line(TEXT("INVESTIGATION ERRORS NEED TO BE FIXED (LD)"), FColor(255, 255, 0));
  }
  if (!Engine.ColorGradingText.IsEmpty()) Line(Engine.ColorGradingText, Grey);
  return Y;
}

// The value text of a property.
FString ValueText(UProperty* _Property, const void* _Value) {
  FString Out;
  _Property->ExportTextItem(Out, _Value, PPF_None);
  return Out;
}

UBOOL IsWatchable(const UObject* _Object, const FWatchedProperty& _Entry) {
  if (!_Object || _Object->IsPendingKill()) return FALSE;
  if (!_Entry.bSkipTemplates) return TRUE;
  // Starts at the object itself, so both templates and objects nested inside one are skipped.
  for (const UObject* Outer = _Object; Outer; Outer = Outer->GetOuter()) {
    if (Outer->IsTemplate()) return FALSE;
  }
  return TRUE;
}

// Class and name to whether the class (or a super) has a property of that name.
std::map<std::pair<const UClass*, FName>, UProperty*>& ClassPropertyLookups() {
  static std::map<std::pair<const UClass*, FName>, UProperty*> Lookups;
  return Lookups;
}

UProperty* FindClassProperty(const UClass* _Class, FName _Name) {
  auto& Lookups = ClassPropertyLookups();
  const auto Key = std::make_pair(_Class, _Name);
  if (const auto Found = Lookups.find(Key); Found != Lookups.end()) return Found->second;
  UProperty* Property = _Class ? _Class->FindPropertyByName(_Name) : nullptr;
  // Misses are stored as null as well, so a name that is a path and not a plain property does not
  // search the class again on every frame.
  Lookups[Key] = Property;
  return Property;
}

void DrawWatchedProperties(FCanvas* _Canvas, INT _CanvasHeight, TArray<FWatchedProperty>& _Watched) {
  // Goes backwards because Remove shifts the later entries down, and those have been checked
  // already.
  for (INT Index = _Watched.Num() - 1; Index >= 0; --Index) {
    const FWatchedProperty& Entry = _Watched(Index);
    if (!Entry.Class && (!Entry.Object || Entry.Object->IsPendingKill())) _Watched.Remove(Index);
  }
  INT Y = 20;
  auto Draw = [&](const FString& _Line) {
    // Lines below the canvas are dropped, but the loop over the entries goes on, so unresolved
    // ones are still removed.
    if (Y >= _CanvasHeight) return;
    INT XL = 0, YL = 0;
    StringSize(nullptr, XL, YL, *_Line);
    Text(_Canvas, 4, Y, _Line, White);
    Y += YL;
  };
  for (INT Index = 0; Index < _Watched.Num(); ++Index) {
    // A copy, since Remove below shifts the array's contents under a reference.
    const FWatchedProperty Entry = _Watched(Index);
    const FString Name = Entry.PropertyName.ToString();
    if (Entry.Object) {
      UProperty* Property = FindClassProperty(Entry.Object->GetClass(), Entry.PropertyName);
      if (!Property) {
        // Stepping back lets the loop's increment land on the entry that moved into this slot.
        // Special entries stay in the list even when they match no property.
        if (!Entry.bSpecial) _Watched.Remove(Index--);
        continue;
      }
      Draw(FString::Printf(TEXT("%s.%s.%s = "), *Entry.Object->GetOutermost()->GetName(), *Entry.Object->GetName(),
                           *Name) +
           ValueText(Property, Property->ContainerPtrToValuePtr(Entry.Object)));
      continue;
    }
    // From here the entry watches a whole class, with one line for each watchable object. The
    // lookup is done once, as the property is the same for all of them.
    UProperty* Property = FindClassProperty(Entry.Class, Entry.PropertyName);
    UBOOL bAnyResolved = FALSE;
    for (FObjectIterator It(Entry.Class); It; ++It) {
      UObject* Object = *It;
      if ( !IsWatchable(Object, Entry)) continue;
      const FString Prefix = Object->GetOutermost()->GetName() + TEXT(".") + Object->GetName() + TEXT(".") + Name;
      if (Property || Entry.bSpecial) {
        if (Property) Draw(Prefix + TEXT(" = ") + ValueText(Property, Property->ContainerPtrToValuePtr(Object)));
        continue;
      }
      // The name is no property of the class, so it is tried as a path. This is done object by
      // object, because where a path leads can depend on the object it starts from.
      FResolvedPropertyPath Resolved;
      if (!ResolvePropertyPath(*Name, Object, Resolved)) continue;
      bAnyResolved = TRUE;
      Draw(Prefix + TEXT(" = ") + ValueText(Resolved.Property, Resolved.Location));
    }
    // The entry goes if no object resolved the path during this pass, which includes a pass that
    // met no watchable object.
    if (!Property && !Entry.bSpecial && !bAnyResolved) _Watched.Remove(Index--);
  }
}

}  // namespace

INT DrawUnitStatRows(FViewport* _Viewport, FCanvas* _Canvas, INT /*_X*/, INT _Y, QWORD _FreeMemoryBytes) {
  if (!GShowUnitStats || !_Viewport) return _Y;
  const INT Width = (INT)_Viewport->GetSizeX();
  // Columns are laid out from the right edge, each as wide as a sample text. With a width of 1280
  // and samples 100 and 90 wide, the maximum column starts at 1180 and the value column at 1090;
  // without maxima the value column starts at 1190.
  const INT MaxColumn = GShowUnitMaxStats ? Width - TextWidth(TEXT(" 0000.00 ms ")) : Width;
  const INT ValueColumn = MaxColumn - TextWidth(TEXT(" 000.00 ms "));
  const INT LabelColumn = ValueColumn - TextWidth(TEXT("Drawcalls: "));
  const INT Row = RowHeight();
  INT Y = _Y;
  auto UnitRow = [&](const TCHAR* _Label, FLOAT _Ms) {
    Text(_Canvas, LabelColumn, Y, _Label, White);
    Text(_Canvas, ValueColumn, Y, FString::Printf(TEXT("%3.2f ms"), _Ms), GetUnitTimeColor(_Ms));
    if (GShowUnitMaxStats) Text(_Canvas, MaxColumn, Y, FString::Printf(TEXT("%4.2f ms"), _Ms), GetUnitTimeColor(_Ms));
    Y += Row;
  };
  UnitRow(TEXT("Frame:"), GUnitStatTimes.FrameMs);
  UnitRow(TEXT("Game:"), GUnitStatTimes.GameMs);
  UnitRow(TEXT("Draw:"), GUnitStatTimes.DrawMs);
  // A negative GPU time leaves the row out, while zero is still drawn.
  if (GUnitStatTimes.GpuMs >= 0.f) UnitRow(TEXT("GPU:"), GUnitStatTimes.GpuMs);
  const INT DrawCalls = GetDrawCallCount();
  if (DrawCalls > 0) {
    Text(_Canvas, LabelColumn, Y, TEXT("Drawcalls:"), White);
    Text(_Canvas, ValueColumn, Y, FString::Printf(TEXT("%5.0f"), (FLOAT)DrawCalls), FColor(0, 255, 0));
    Y += Row;
  }
  QWORD Used = 0, Reserved = 0, Free = 0;
  // Only whether a listener answered matters here; the amount printed is the one the caller passed
  // in.
  const UBOOL bAllocator = GAllocatorReportHook.BroadcastUntilHandled(Used, Reserved, Free);
  if (bAllocator && _FreeMemoryBytes != 0) {
    // Divided as a double before narrowing, so a large byte count keeps its precision until then:
    // 52428800 bytes give 50.0 MB, drawn in green.
    const FLOAT Megabytes = (FLOAT)((DOUBLE)_FreeMemoryBytes / 1048576.0);
    Text(_Canvas, LabelColumn, Y, TEXT("Free MEM:"), White);
    Text(_Canvas, ValueColumn, Y, FString::Printf(TEXT("%3.1f MB"), Megabytes), GetFreeMemoryColor(Megabytes));
    return Y + Row;
  }
  return Y;
}

INT DrawKynapseTimings(FViewport* _Viewport, FCanvas* _Canvas, INT /*_X*/, INT _Y) {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  FLOAT Current = 0.f, Last = 0.f, Async = 0.f;
  // The hook comes last in the test, so listeners are asked only when there is a navigation world
  // and a viewport to draw in. If nobody answers, Y is returned unchanged and the block takes no
  // room.
  if (!Info || !Info->KynapseWorld || !_Viewport ||
      !GNavigationTimingsHook.BroadcastUntilHandled(Info->KynapseWorld, Current, Last, Async)) {
    return _Y;
  }
  const INT ValueColumn = (INT)_Viewport->GetSizeX() - TextWidth(TEXT(" 00000.00 s "));
  // Sized by the longest of the three labels, so the shorter ones fit as well.
  const INT LabelColumn = ValueColumn - TextWidth(TEXT("Kynapse Last Async Elapsed Time: "));
  const INT Row = RowHeight();
  const FColor Green(0, 255, 0);
  Text(_Canvas, LabelColumn, _Y, TEXT("Kynapse Current Time: "), White);
  Text(_Canvas, ValueColumn, _Y, FString::Printf(TEXT("%5.2f s"), Current), Green);
  Text(_Canvas, LabelColumn, _Y + Row, TEXT("Kynapse Last Elapsed Time: "), White);
  // The hook's times are in seconds; the two elapsed ones are shown in milliseconds, so 0.0025
  // prints as 2.50 ms.
  Text(_Canvas, ValueColumn, _Y + Row, FString::Printf(TEXT("%3.2f ms"), Last * 1000.f), Green);
  Text(_Canvas, LabelColumn, _Y + 2 * Row, TEXT("Kynapse Last Async Elapsed Time: "), White);
  Text(_Canvas, ValueColumn, _Y + 2 * Row, FString::Printf(TEXT("%3.2f ms"), Async * 1000.f), Green);
  return _Y + 3 * Row;
}

void DrawEngineStatsOverlay(FViewport* _Viewport, FCanvas* _Canvas, UCanvas* /*_CanvasObject*/,
                            TArray<FWatchedProperty>& _WatchedProperties, const FVector& /*_ViewLocation*/,
                            const FRotator& /*_ViewRotation*/) {
  if (!_Viewport || !_Canvas || ParseParam(appCmdLine(), TEXT("goldtooth"))) return;
  // Stays 0 when unit statistics are off or no allocator answers, and DrawUnitStatRows takes 0 as
  // no figure and omits the memory row.
  QWORD FreeBytes = 0;
  if (GShowUnitStats) {
    QWORD Used = 0, Reserved = 0, Free = 0;
    if (GAllocatorReportHook.BroadcastUntilHandled(Used, Reserved, Free)) FreeBytes = Free;
  }
  // The returned Y is not needed, because the timings have their own starting height on the right
  // side.
  if (GAreScreenMessagesEnabled) DrawMapWarnings(_Canvas);

  const INT Width = (INT)_Viewport->GetSizeX();
  // The timings start a fifth of the way down: at 144 for a height of 720.
  INT Y = (INT)((FLOAT)_Viewport->GetSizeY() * 0.2f);
  Y = DrawUnitStatRows(_Viewport, _Canvas, Width - 90, Y, FreeBytes);
  if (GShowKynapseStats) DrawKynapseTimings(_Viewport, _Canvas, Width - 90, Y);
  INT LeftY = DrawLevelStreamingStatus(_Viewport, _Canvas, 4, 20);
  // The persistency's page is one of the viewport's statistics pages (STAT PERSISTENCY).
  AGameInfo* Game = GWorld && GWorld->GetWorldInfo() ? GWorld->GetWorldInfo()->Game : nullptr;
  if (GShowNPCTypeStats && Game) Game->DrawNPCTypesDebug(_Viewport, _Canvas, Width - 990, LeftY);
  DrawWatchedProperties(_Canvas, (INT)_Viewport->GetSizeY(), _WatchedProperties);
}

// -- The level-streaming status page ------------------------------------------------------------

namespace {

// The values index LevelStatusStyles, so a new status needs a style at the same position in that
// table.
enum ELevelStatus : INT {
  LEVELSTATUS_Unloaded = 0,
  LEVELSTATUS_UnloadedButStillAround = 1,
  LEVELSTATUS_Loading = 2,
  LEVELSTATUS_Loaded = 3,
  LEVELSTATUS_MakingVisible = 4,
  LEVELSTATUS_Visible = 5,
  LEVELSTATUS_VisibleNotRendered = 6,
  LEVELSTATUS_Preloading = 7,
};

struct FLevelStatusStyle {
  const TCHAR* Text;
  FColor Color;
};
const FLevelStatusStyle LevelStatusStyles[] = {
    {TEXT("[Unloaded]"), FColor(0, 255, 0)},       {TEXT("[UnloadedButStillAround]"), FColor(0, 0, 255)},
    {TEXT("[Loading]"), FColor(255, 0, 255)},      {TEXT("[Loaded]"), FColor(255, 255, 0)},
    {TEXT("[MakingVisible]"), FColor(255, 128, 0)}, {TEXT("[Visible]"), FColor(255, 0, 0)},
    {TEXT("[VisibleNotRendered]"), FColor(255, 128, 128)}, {TEXT("[Preloading]"), FColor(255, 0, 255)},
};

constexpr INT LineHeight = 12;

UBOOL IsPackageInMemory(const FString& _Name) {
  // This only looks the package up and does not load it, so drawing the page cannot bring a level
  // into memory.
  return UObject::StaticFindObject(UPackage::StaticClass(), nullptr, *_Name) != nullptr;
}
constexpr INT ColumnStep = 325;

INT GetLevelStatus(const ULevelStreaming* _Streaming) {
  // A loaded level is reported as such even if a load request is still pending. Of the statuses,
  // this function gives only Unloaded, Loading, Loaded and Visible.
  if (_Streaming->LoadedLevel) return _Streaming->bIsVisible ? LEVELSTATUS_Visible : LEVELSTATUS_Loaded;
  return _Streaming->bHasLoadRequestPending ? LEVELSTATUS_Loading : LEVELSTATUS_Unloaded;
}

struct FLevelEntry {
  FString Name;
  INT Status = 0;
};

// The engine's level-status line.
void DrawLevelStatusLine(FCanvas* _Canvas, const FLevelEntry& _Level, UBOOL _bPlayerLevel, INT _X, INT& _Y) {
  const FLevelStatusStyle& Style = LevelStatusStyles[_Level.Status];
  FString Line = FString(_bPlayerLevel ? TEXT("->  ") : TEXT("    ")) + _Level.Name + Style.Text;
  // FNAME_Find looks the name up without adding it to the name table. An unknown name gives
  // NAME_None, and the defaults below then leave the line without a suffix.
  const FName PackageName(*_Level.Name, FNAME_Find);
  const FAsyncPackageLoader& Loader = FAsyncPackageLoader::Get();
  const UBOOL bInMemory = IsPackageInMemory(_Level.Name);
  const FLOAT LoadTime = PackageName != NAME_None ? Loader.GetPackageLoadTime(PackageName) : 0.f;
  const FLOAT Percentage = PackageName != NAME_None ? Loader.GetAsyncLoadPercentage(PackageName) : -1.f;
  // A known load time takes precedence over the percentage. The percentage is cut to a whole
  // number, so 42.7 shows as 42, and a negative one means that there is nothing to show.
  if (bInMemory && LoadTime > 0.f && _Level.Status != LEVELSTATUS_Unloaded) Line += FString::Printf(TEXT(" - %4.1f sec"), LoadTime);
  else if (Percentage >= 0.f) Line += FString::Printf(TEXT(" - %3i %%"), (INT)Percentage);
  Text(_Canvas, _X + 4, _Y, Line, Style.Color);
  _Y += LineHeight;
}

}  // namespace

INT DrawLevelStreamingStatus(FViewport* _Viewport, FCanvas* _Canvas, INT _X, INT _Y) {
  // Either switch brings up the page. With the group summary on, each group gets a heading and
  // only its loading levels are listed; otherwise all levels are listed without headings.
  if (!GShowLevelGroupSummary && !(GEngine && GEngine->bShowLevelStats)) return _Y;
  const UBOOL bSummary = GShowLevelGroupSummary;
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const FString PersistentName = GWorld && GWorld->PersistentLevel ? GWorld->PersistentLevel->GetOutermost()->GetName()
                                                                   : FString();
  // The player is taken to stand in the persistent level.
  const FString PlayerLevel = PersistentName;
  INT X = _X, Y = _Y;
  Text(_Canvas, X, Y, TEXT("Level streaming"), White);
  Y += LineHeight;
  Text(_Canvas, X, Y, FString::Printf(PersistentName.Equals(PlayerLevel) ? TEXT("->  %s") : TEXT("    %s"), *PersistentName),
       FColor(127, 127, 127));
  Y += LineHeight;
  // Further columns start here, below the two heading lines: at 44 when _Y is 20.
  const INT ColumnTop = Y;
  INT Lowest = _Y;
  // Leaves a margin of 30 at the bottom; without a viewport a height of 720 is assumed, giving
  // 690.
  const INT Bottom = (_Viewport ? (INT)_Viewport->GetSizeY() : 720) - 30;

  // Groups by the name's part before its first "-", in the order their first level stands.
  std::vector<FString> GroupNames;
  std::vector<std::vector<FLevelEntry>> Groups;
  if (Info) {
    for (const ULevelStreaming* Streaming : Info->StreamingLevels) {
      if (!Streaming) continue;
      const FString Name = Streaming->PackageName.ToString();
      const INT Hyphen = Name.InStr(TEXT("-"));
      // "Town-Docks" falls into group "Town". A name without a hyphen, or with one as its first
      // character, yields an empty group and goes to the catch-all below.
      FString Group = Hyphen > 0 ? Name.Left(Hyphen) : FString();
      if (Group.IsEmpty()) Group = TEXT("ZZZZZNoGroup");
      size_t Index = 0;
      while (Index < GroupNames.size() && !GroupNames[Index].Equals(Group)) ++Index;
      // Names and level lists grow together, so one index serves both.
      if (Index == GroupNames.size()) {
        GroupNames.push_back(Group);
        Groups.emplace_back();
      }
      Groups[Index].push_back({Name, GetLevelStatus(Streaming)});
    }
  }
  // Called before a line is drawn, to move on once the column is full. With a top of 44 and a
  // bottom of 690, rows 44 to 680 fit; the next would be at 692, so it goes to the top of a column
  // 325 further right.
  auto ColumnCheck = [&]() {
    if (Y > Bottom) {
      // The depth of the full column is kept, because Y is about to jump back to the top.
      Lowest = Max(Lowest, Y);
      Y = ColumnTop;
      X += ColumnStep;
    }
  };
  for (size_t GroupIndex = 0; GroupIndex < Groups.size(); ++GroupIndex) {
    if (bSummary) {
      FColor Header(0, 255, 0);
      FLOAT Total = 0.f;
      for (const FLevelEntry& Level : Groups[GroupIndex]) {
        if (Level.Status == LEVELSTATUS_Unloaded || Level.Status == LEVELSTATUS_UnloadedButStillAround) continue;
        // Each level that is not unloaded overwrites the colour, so the heading shows the status
        // of the last such level in the group and stays green if there is none.
        Header = LevelStatusStyles[Level.Status].Color;
        // Only packages still in memory add their load time to the group's total.
        if (IsPackageInMemory(Level.Name)) {
          const FName PackageName(*Level.Name, FNAME_Find);
          if (PackageName != NAME_None) Total += FAsyncPackageLoader::Get().GetPackageLoadTime(PackageName);
        }
      }
      ColumnCheck();
      Text(_Canvas, X + 4, Y, GroupNames[GroupIndex] + FString::Printf(TEXT(" - %4.1f sec"), Total), Header);
      Y += LineHeight;
    }
    for (const FLevelEntry& Level : Groups[GroupIndex]) {
      ColumnCheck();
      if (!bSummary || Level.Status == LEVELSTATUS_Loading) {
        DrawLevelStatusLine(_Canvas, Level, Level.Name.Equals(PlayerLevel), X, Y);
      }
    }
  }
  // The deepest point of all columns, so that whatever the caller draws next clears a full earlier
  // column even when the last one is short.
  return Max(Y, Lowest);
}
