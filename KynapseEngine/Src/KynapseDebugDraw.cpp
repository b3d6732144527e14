/*
 * Turns console commands into debug-view toggles and draws the views that are on whenever
 * DrawNavigationDebug runs. The navigation mesh is kept between calls: its triangles are copied
 * into render entries, one per database index, and a component on the world info shows them
 * through records that point at those entries. It is rebuilt only when NavMeshDirty is set, while
 * the other views are drawn afresh through the kit on each call. Everything shares one state
 * object made on first use, and records have to go before the entries they point at are deleted.
 */
#include "KynapseDebugDraw.h"

#include "KyBot.h"
#include "KyDatabase.h"
#include "KyDebugDraw.h"
#include "KyLocalPathfinding.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathDataRenderingComponent.h"
#include "UnCommandLine.h"
#include "UnFile.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cstdio>

namespace {
KynapseDebugDrawState* GDebugDrawState = nullptr;

// The component is constructed under this name, so it can be found again while it is detached and
// missing from the world info's list.
const TCHAR* const RenderingComponentName = TEXT("KynapsePathDataRenderingComponent");

// The console words, by kind, and whether the next token names a family.
struct FDrawCommand {
  const TCHAR* Word;
  INT Kind;
  UBOOL bTakesFamily;
};
const FDrawCommand DrawCommands[] = {
    {TEXT("KyDrawNavMesh"), KynapseDebugDrawState::DK_NavMesh, TRUE},
    {TEXT("KyDrawGraph"), KynapseDebugDrawState::DK_Graph, TRUE},
    {TEXT("KyDrawLPF"), KynapseDebugDrawState::DK_LPF, FALSE},
    {TEXT("KyDrawBot"), KynapseDebugDrawState::DK_Bot, FALSE},
    {TEXT("KyDrawBody"), KynapseDebugDrawState::DK_Body, FALSE},
    {TEXT("KyDrawObstacles"), KynapseDebugDrawState::DK_Obstacles, FALSE},
    {TEXT("KyDrawPathObjects"), KynapseDebugDrawState::DK_PathObjects, FALSE},
    {TEXT("KyDrawConnectivity"), KynapseDebugDrawState::DK_Connectivity, TRUE},
    {TEXT("KyDrawAdditionalGraphOnly"), KynapseDebugDrawState::DK_AdditionalGraphOnly, TRUE},
    {TEXT("KyDrawLockedEdges"), KynapseDebugDrawState::DK_LockedEdges, TRUE},
};

// The kit's triangles into an entry, in engine space.
class FRenderEntryReceiver : public Ky::RenderDataReceiver {
public:
  // Holds a reference only, so the entry must outlive the receiver.
  explicit FRenderEntryReceiver(FKynapseRenderEntry& _Entry) : mEntry(_Entry) {}
  void Clear() override { mEntry.Clear(); }
  void AddTriangle(const Ky::Vec3 _Positions[3], const Ky::Color _Colors[3]) override {
    FVector Corners[3];
    FColor Colors[3];
    for (INT Index = 0; Index < 3; ++Index) {
      Corners[Index] = KyKitToEngine(FVector(_Positions[Index].X, _Positions[Index].Y, _Positions[Index].Z));
      Colors[Index] = FColor(_Colors[Index].R, _Colors[Index].G, _Colors[Index].B, _Colors[Index].A);
    }
    mEntry.AddTriangle(Corners[0], Corners[1], Corners[2], Colors[0], Colors[1], Colors[2]);
  }
  void End() override { mEntry.End(); }

private:
  FKynapseRenderEntry& mEntry;
};

Ky::Database* FindDatabase(Ky::World& _Kit, const FString& _Name) {
  // An empty name stands for "no selection" and gives null without asking the kit.
  if (_Name.IsEmpty()) return nullptr;
  return _Kit.GetDatabaseManager().FindDatabase((const ANSICHAR*)FTCHARToANSI(*_Name));
}

// Sees attached components only. Callers that also need a detached one look it up by name
// afterwards.
UKynapsePathDataRenderingComponent* FindAttachedRenderingComponent(AWorldInfo& _Info) {
  for (UActorComponent* Component : _Info.Components) {
    if (UKynapsePathDataRenderingComponent* Rendering = Cast<UKynapsePathDataRenderingComponent>(Component))
      return Rendering;
  }
  return nullptr;
}

// The views draw through the kit's debug-draw interface, and only when one is installed.
const Ky::Color Yellow{255, 255, 0, 255};
const Ky::Color White{255, 255, 255, 255};
const Ky::Color Red{255, 0, 0, 255};
const Ky::Color Magenta{255, 0, 255, 255};
const Ky::Vec3 Up(0.f, 0.f, 1.f);

Ky::Vec3 Raised(const Ky::Vec3& _Point, FLOAT _Offset) { return Ky::Vec3(_Point.X, _Point.Y, _Point.Z + _Offset); }
// Fraction 0 gives _From and 1 gives _To: 0.5 between (0,0,0) and (4,0,0) is (2,0,0).
Ky::Vec3 Along(const Ky::Vec3& _From, const Ky::Vec3& _To, FLOAT _Fraction) {
  return _From + (_To - _From) * _Fraction;
}

// Each edge is lifted 0.025 above the one before, so edges on the same line can be told apart. The
// offset runs on across graphs: the first edge lies at 0, the second at 0.025, the forty-first at
// about 1.
void DrawAdditionalEdges(const Ky::Database& _Database) {
  FLOAT Offset = 0.f;
  for (const Ky::AdditionalGraph& Graph : _Database.GetAdditionalGraphs()) {
    for (const Ky::GraphEdge& Edge : Graph.Edges) {
      Ky::DebugDrawInterface* Draw = Ky::GetDebugDrawInterface();
      const Ky::Vec3 Start = Raised(Edge.Start, Offset);
      const Ky::Vec3 End = Raised(Edge.End, Offset);
      Offset += 0.025f;
      if (!Draw) continue;
      Draw->Arrow(Start, End, Yellow, 0.05f, Up);
      char Label[64];
      // The text needs at most 9 characters, 10 digits and the terminator, 20 of the 64 bytes.
      std::snprintf(Label, sizeof(Label), "EdgeId : %u", (unsigned)Edge.Id);
      Draw->Text(Along(Start, End, 0.5f), Label, Yellow);
      const Ky::Vec3 Mark = Along(Start, End, 0.8f);
      // Kinds from 4 up get the red marker and no text, even if bHasPathObject is set. A lower
      // kind without a path object gets neither.
      if (Edge.Kind < 4 && Edge.bHasPathObject) Draw->Text(Mark, "PATHOBJECT", White);
      else if (Edge.Kind >= 4) Draw->Marker(Mark, 0.25f, 0.25f, Red);
    }
  }
}

// The lift grows by 0.025 after the edge and by 0.05 after each of its links. For an edge at 0
// with two links, the links lie at 0.025 and 0.075, and the next locked edge starts at 0.125.
void DrawLockedEdges(const Ky::Database& _Database) {
  FLOAT Offset = 0.f;
  for (const Ky::LockedEdge& Locked : _Database.GetLockedEdges()) {
    Ky::DebugDrawInterface* Draw = Ky::GetDebugDrawInterface();
    const Ky::Vec3 Start = Raised(Locked.Start, Offset);
    const Ky::Vec3 End = Raised(Locked.End, Offset);
    Offset += 0.025f;
    if (Draw) {
      Draw->Arrow(Start, End, Red, 0.05f, Up);
      char Label[96];
      std::snprintf(Label, sizeof(Label),
                    Locked.bAdditional ? "Additional EdgeId : %u / Graph %u" : "Static EdgeId : %u / Graph %u",
                    (unsigned)Locked.EdgeId, (unsigned)Locked.GraphId);
      Draw->Text(Along(Start, End, 0.5f), Label, Red);
    }
    for (const Ky::LockedEdge::Link& Link : Locked.Links) {
      if (Draw) Draw->Arrow(Raised(Link.Start, Offset), Raised(Link.End, Offset), Magenta, 0.05f, Up);
      Offset += 0.05f;
    }
  }
}

// Every database of the kit world in index order, or the selected one alone.
template <class TVisit> void ForSelectedDatabases(Ky::World& _Kit, Ky::Database* _Selected, TVisit&& _Visit) {
  if (_Selected) {
    _Visit(*_Selected);
    return;
  }
  Ky::DatabaseManager& Databases = _Kit.GetDatabaseManager();
  for (INT Index = 0; Index < Databases.GetDatabaseCount(); ++Index) {
    // An index may have no database behind it; such gaps are skipped.
    if (Ky::Database* Database = Databases.GetDatabase(Index)) _Visit(*Database);
  }
}

// The navigation mesh records are made again from scratch.
void RebuildNavMeshRecords(KynapseDebugDrawState& _State, AWorldInfo& _Info, UKynapseWorld& _Navigation, Ky::World& _Kit,
                           Ky::Database* _Selected) {
  // While the mesh is shown the component is in the attached list. After the mesh was switched off
  // it is detached, and only the lookup by name finds it.
  UKynapsePathDataRenderingComponent* Component = FindAttachedRenderingComponent(_Info);
  if (!Component) Component = FindObject<UKynapsePathDataRenderingComponent>(&_Info, RenderingComponentName);
  if (Component) {
    // Detached while its records change. It is attached again only at the end and only if the mesh
    // is to be shown, so switching the mesh off leaves it detached and empty.
    _Info.DetachComponent(Component);
    for (const FKynapsePathDataRenderRecord& Record : Component->mRecords) {
      if (!Record.Family) continue;
      // Leads from the record back to its entry: family name to database, database to index. The
      // entry's bLinked must be cleared, or the loop below would take it as already shown and
      // leave it out.
      if (Ky::Database* Database = FindDatabase(_Kit, Record.Family->GetName())) {
        if (FKynapseRenderEntry* Entry = _State.RenderEntries.IsValidIndex(Database->GetIndex())
                                             ? _State.RenderEntries[Database->GetIndex()]
                                             : nullptr)
          Entry->bLinked = FALSE;
      }
    }
    Component->RemoveAllRecords();
  } else {
    // World info as the outer and the fixed name are what the FindObject lookups rely on later.
    Component = ConstructObject<UKynapsePathDataRenderingComponent>(&_Info, FName(RenderingComponentName));
    Component->SetHiddenGame(FALSE);
    Component->HiddenEditor = 0;
  }
  const INT DatabaseCount = _Kit.GetDatabaseManager().GetDatabaseCount();
  // Asking for the last index also makes the missing entries below it: with three databases,
  // GetRenderEntry(2) fills slots 0 to 2.
  if (DatabaseCount > 0) _State.GetRenderEntry(DatabaseCount - 1);
  if (_State.DrawNavMesh) {
    // A selected family shows alone, as in the graph views.
    for (UKynapsePathdataFamily* Family : _Navigation.PathdataFamilies) {
      Ky::Database* Database = Family ? FindDatabase(_Kit, Family->GetName()) : nullptr;
      FKynapseRenderEntry* Entry = Database ? _State.GetRenderEntry(Database->GetIndex()) : nullptr;
      // Two families named alike share one database, and one record.
      if (!Entry || Entry->bLinked || (_Selected && Database != _Selected)) continue;
      // Besides holding off a second record in this loop, the flag tells DropShownNavMesh that the
      // entry has a record to remove.
      Entry->bLinked = TRUE;
      FRenderEntryReceiver Receiver(*Entry);
      Database->FillRenderData(Receiver);
      Component->AddRecord(Entry, Family);
    }
    _Info.AttachComponent(Component);
  }
  // Cleared with the mesh off as well, so the pass that takes the component down runs once and not
  // on every call.
  _State.NavMeshDirty = 0;
}
}  // namespace

void FKynapseRenderEntry::Clear() {
  BoundsMin = FVector();
  BoundsMax = FVector();
  Vertices.Empty();
  Colors.Empty();
}

void FKynapseRenderEntry::AddTriangle(const FVector& _A, const FVector& _B, const FVector& _C, const FColor& _ColorA,
                                      const FColor& _ColorB, const FColor& _ColorC) {
  const FVector Corners[3] = {_A, _B, _C};
  for (const FVector& Corner : Corners) {
    // The first corner becomes both bounds, because a comparison with the cleared values would
    // stretch the box to them. Corners (5,5,5) and (7,4,6) give a minimum of (5,4,5) and a maximum
    // of (7,5,6). The vertex is added only after both tests, which depend on the count before it.
    BoundsMin = Vertices.Num() ? BoundsMin.ComponentMin(Corner) : Corner;
    BoundsMax = Vertices.Num() ? BoundsMax.ComponentMax(Corner) : Corner;
    Vertices.AddItem(Corner);
  }
  // One colour per corner in corner order, so Colors and Vertices stay in step index by index.
  Colors.AddItem(_ColorA);
  Colors.AddItem(_ColorB);
  Colors.AddItem(_ColorC);
}

// The state owns its entries; records in the rendering component merely point at them.
KynapseDebugDrawState::~KynapseDebugDrawState() {
  for (FKynapseRenderEntry* Entry : RenderEntries) delete Entry;
}

// Answers 1 if the kit has a database of that name. A null, empty or unknown name clears the
// selection, and the mesh, graph and edge views then cover all databases. Without a kit world the
// old selection stays and the answer is 0.
INT KynapseDebugDrawState::SelectFamily(const TCHAR* _Name) {
  UKynapseWorld* Navigation = GetCurrentKynapseWorld();
  Ky::World* Kit = Navigation ? Navigation->GetKitWorld() : nullptr;
  if (!Kit) return 0;
  SelectedFamily = _Name ? _Name : TEXT("");
  if (FindDatabase(*Kit, SelectedFamily)) return 1;
  SelectedFamily.Empty();
  return 0;
}

// Flips one toggle between 0 and 1. An unknown kind answers 0 and changes nothing.
INT KynapseDebugDrawState::ToggleDraw(INT _Kind) {
  INT* Toggle = nullptr;
  switch (_Kind) {
    case DK_NavMesh:
      Toggle = &DrawNavMesh;
      // Set for both directions: switching on has to build the records, switching off has to take
      // them down.
      NavMeshDirty = 1;
      break;
    case DK_Graph: Toggle = &DrawGraph; break;
    case DK_LPF: Toggle = &DrawLPF; break;
    case DK_Bot: Toggle = &DrawBot; break;
    case DK_Body: Toggle = &DrawBody; break;
    case DK_Obstacles: Toggle = &DrawObstacles; break;
    case DK_PathObjects: Toggle = &DrawPathObjects; break;
    case DK_Connectivity: Toggle = &DrawConnectivity; break;
    case DK_AdditionalGraphOnly: Toggle = &DrawAdditionalGraphOnly; break;
    case DK_LockedEdges: Toggle = &DrawLockedEdges; break;
    default: return 0;
  }
  *Toggle = *Toggle ? 0 : 1;
  return 1;
}

// NavMeshDirty counts as a toggle because DrawNavigationDebug must run once more after the mesh is
// switched off. Without it the early return there would leave the old mesh on screen.
UBOOL KynapseDebugDrawState::AnyToggleOn() const {
  return DrawNavMesh || NavMeshDirty || DrawGraph || DrawAdditionalGraphOnly || DrawLockedEdges || DrawLPF || DrawBot ||
         DrawBody || DrawObstacles || DrawPathObjects || DrawConnectivity;
}

// Grows the list up to the index asked for. Entries are held by pointer, so growth moves only the
// pointers and the addresses kept in records stay valid. A negative index gives null.
FKynapseRenderEntry* KynapseDebugDrawState::GetRenderEntry(INT _DatabaseIndex) {
  if (_DatabaseIndex < 0) return nullptr;
  while (RenderEntries.Num() <= _DatabaseIndex) RenderEntries.AddItem(new FKynapseRenderEntry);
  return RenderEntries[_DatabaseIndex];
}

KynapseDebugDrawState& GetKynapseDebugDrawState() {
  if (!GDebugDrawState) GDebugDrawState = new KynapseDebugDrawState;
  return *GDebugDrawState;
}

// Null until something has asked for the state, so the drawing call creates nothing in a session
// without debug commands.
KynapseDebugDrawState* FindKynapseDebugDrawState() { return GDebugDrawState; }

void DestroyKynapseDebugDrawState() {
  delete GDebugDrawState;
  GDebugDrawState = nullptr;
}

// Deletes the render entries and resets the state, except for two toggles and the selected family.
// UKynapseWorld::RebuildKitWorld calls it before it replaces the kit world.
void ResetDebugDraw() {
  KynapseDebugDrawState& State = GetKynapseDebugDrawState();
  // The records of a shown mesh point at the entries that go now.
  if (UWorld* World = GWorld) {
    if (AWorldInfo* Info = World->GetWorldInfo()) {
      UKynapsePathDataRenderingComponent* Component = FindAttachedRenderingComponent(*Info);
      if (!Component) Component = FindObject<UKynapsePathDataRenderingComponent>(Info, RenderingComponentName);
      if (Component) {
        Info->DetachComponent(Component);
        Component->RemoveAllRecords();
      }
    }
  }
  for (FKynapseRenderEntry* Entry : State.RenderEntries) delete Entry;
  // Emptied before the state is assigned over, so no pointer to a deleted entry is left in it.
  State.RenderEntries.Empty();
  // These two toggles and the selection outlive the reset; the others return to their initial
  // values.
  const INT AdditionalGraphOnly = State.DrawAdditionalGraphOnly;
  const INT LockedEdges = State.DrawLockedEdges;
  const FString Selected = State.SelectedFamily;
  State = KynapseDebugDrawState();
  State.DrawAdditionalGraphOnly = AdditionalGraphOnly;
  State.DrawLockedEdges = LockedEdges;
  State.SelectedFamily = Selected;
}

// Takes the mesh of one database off the screen and leaves the others shown. An index without an
// entry, or an entry without a record, changes nothing.
void DropShownNavMesh(INT _DatabaseIndex) {
  KynapseDebugDrawState& State = GetKynapseDebugDrawState();
  AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  if (!Info || !GetCurrentKynapseWorld()) return;
  FKynapseRenderEntry* Entry =
      State.RenderEntries.IsValidIndex(_DatabaseIndex) ? State.RenderEntries[_DatabaseIndex] : nullptr;
  UKynapsePathDataRenderingComponent* Component = FindAttachedRenderingComponent(*Info);
  if (!Entry || !Entry->bLinked || !Component) return;
  Info->DetachComponent(Component);
  RemoveRenderEntry(Component, Entry);
  // With the flag cleared, the next rebuild can give this entry a record again.
  Entry->bLinked = FALSE;
  Info->AttachComponent(Component);
}

void DrawNavigationDebug() {
  KynapseDebugDrawState* State = FindKynapseDebugDrawState();
  if (!State || !State->AnyToggleOn()) return;
  AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  UKynapseWorld* Navigation = GetCurrentKynapseWorld();
  Ky::World* Kit = Navigation ? Navigation->GetKitWorld() : nullptr;
  // NavMeshDirty stays set on this return, so a pending rebuild waits for a call that finds both
  // worlds.
  if (!Info || !Kit) return;
  // Looked up by name on every call, so no database pointer is held between calls.
  Ky::Database* Selected = FindDatabase(*Kit, State->SelectedFamily);

  if (State->NavMeshDirty) RebuildNavMeshRecords(*State, *Info, *Navigation, *Kit, Selected);
  if (State->DrawGraph) {
    Ky::GraphDrawer Drawer;
    if (Selected) Drawer.DrawGraph(*Selected);
    else Drawer.DrawAllGraphs(*Kit);
  }
  if (State->DrawAdditionalGraphOnly) ForSelectedDatabases(*Kit, Selected, DrawAdditionalEdges);
  if (State->DrawLockedEdges) ForSelectedDatabases(*Kit, Selected, DrawLockedEdges);
  // Connectivity is drawn for a selected database only; with no selection this view shows nothing.
  if (State->DrawConnectivity && Selected && Selected->KeepsConnectivity()) Ky::DrawConnectivity(*Selected);
  if (State->DrawLPF) {
    if (auto* LPF = Kit->FindService<Ky::LocalPathFindingService>(Ky::ServiceKind::LocalPathFinding)) LPF->Draw(13);
  }
  if (State->DrawBot) {
    for (Ky::Bot* Bot : Kit->GetBots()) {
      Ky::DrawMarker(Bot->GetBody().Position, 255);
      Bot->DrawPath(769);
    }
  }
  if (State->DrawBody) {
    for (Ky::Body* Body : Kit->GetBodies()) Ky::DrawMarker(Body->Position, 255);
  }
  if (State->DrawObstacles) Kit->GetObstacleManager().Draw(0x7fffffff);
  if (State->DrawPathObjects) {
    if (auto* PathObjects = Kit->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject)) PathObjects->Draw();
  }
}

// Ends in a slash, so a bare file name can be appended.
FString GetDumpDirectory() { return appGameDir() + TEXT("Logs/Kynapse/"); }

// Answers TRUE only for a command that was recognized and carried out; a failed obstacle dump
// gives FALSE like an unknown word.
UBOOL KynapseDebugExec(const TCHAR* _Cmd, FOutputDevice& /*_Ar*/) {
  const TCHAR* Str = _Cmd;
  if (ParseCommand(&Str, TEXT("KyDumpObstaclesToFile"))) {
    GetKynapseContext();
    UKynapseWorld* Navigation = GetCurrentKynapseWorld();
    Ky::World* Kit = Navigation ? Navigation->GetKitWorld() : nullptr;
    if (!Kit) return FALSE;
    const FString Path = GetDumpDirectory() + TEXT("Kynapse.obstacles");
    // A dump that was written is the command done: the console says nothing more of it.
    return Kit->GetObstacleManager().WriteToFile((const ANSICHAR*)FTCHARToANSI(*Path)) ? TRUE : FALSE;
  }
  for (const FDrawCommand& Command : DrawCommands) {
    // Each try begins with the whole command again. After a match, Str stands behind the word,
    // where the family name is read.
    Str = _Cmd;
    if (!ParseCommand(&Str, Command.Word)) continue;
    GetKynapseContext();
    KynapseDebugDrawState& State = GetKynapseDebugDrawState();
    if (Command.bTakesFamily) {
      FString Family;
      ParseToken(Str, Family, FALSE);
      // The answer is not needed: a missing or unknown family clears the selection and the toggle
      // still flips, so "KyDrawGraph" alone shows all graphs. The selection is shared, so a later
      // family command changes it for the other views too.
      State.SelectFamily(*Family);
    }
    return State.ToggleDraw(Command.Kind) != 0;
  }
  return FALSE;
}

void RemoveRenderEntry(UKynapsePathDataRenderingComponent* _Component, FKynapseRenderEntry* _Entry) {
  if (_Component) _Component->RemoveRecord(_Entry);
}
