/*
 * Runs a gas cloud as an actor that owns several components, each with its own grid of cells.
 * Components move between three lists: in use, recycled until the next tick, and free for reuse.
 * Tick empties the recycled list, splits grids that have fallen into islands, merges those whose
 * clusters overlap, and then advances the clock. From that clock come the step flag and the age
 * counters that the components read when they step their grids. Saved type names let loaded cells
 * be matched to settings whose types have since moved.
 */
#include "GloamLocalizedCloud.h"

#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudLighting.h"
#include "GloamLocalizedCloudParticle.h"
#include "UnClassBuilder.h"

#include <cmath>

namespace {

constexpr FLOAT SettingsTolerance = 1e-8f;
constexpr BYTE MaxAgeStepsPerFrame = 254;

// The whole steps in a count of them. Frame times are single-precision (five frames of 0.02 s add
// up to a hair under 0.1 s), so a step within a thousandth of its length is counted on this frame
// rather than the next.
INT WholeCount(DOUBLE _Steps) { return (INT)std::floor(_Steps + 1e-3); }

// Compares clusters pair by pair, because the boxes around two whole components can overlap where
// their clusters do not.
UBOOL ClustersOverlap(const FGloamCloudGrid& _A, const FGloamCloudGrid& _B) {
  for (const FGloamCloudCluster& First : _A.Clusters) {
    for (const FGloamCloudCluster& Second : _B.Clusters) {
      if (First.Box.Intersect(Second.Box)) return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

IMPLEMENT_CLASS(AGloamLocalizedCloud) {
  PROPERTY(Settings, CPF_Edit);
  PROPERTY(SavedTypeNames);
  PROPERTY(CloudComponents, CPF_Transient);
  PROPERTY(FreeComponents, CPF_Transient);
  PROPERTY(RecycledComponents, CPF_Transient);
  PROPERTY_INT(RenderDepthPriorityGroup, CPF_Edit);
  PROPERTY_INT(RenderCastShadow, CPF_Edit);
  PROPERTY_INT(StepFlags);
  PROPERTY(AgeCounters, CPF_Transient);
  PROPERTY(Density, CPF_Edit);
}

void AGloamLocalizedCloud::UpdateRenderState() {
  for (UGloamLocalizedCloudComponent* Component : CloudComponents) {
    if (Component) Component->BeginDeferredReattach();
  }
}

UGloamLocalizedCloudComponent* AGloamLocalizedCloud::TakeComponent(const FVector& _Point) {
  UGloamLocalizedCloudComponent* Component = nullptr;
  // A new component is constructed with the cloud as its outer, which is how the component's
  // GetCloud finds its way back.
  if (FreeComponents.Num() > 0) Component = FreeComponents.Pop();
  else Component = ConstructObject<UGloamLocalizedCloudComponent>(this);
  Component->InitCloud(Settings, _Point);
  // These are set before attaching, since that is when the scene takes them up.
  Component->DepthPriorityGroup = (BYTE)RenderDepthPriorityGroup;
  Component->CastShadow = RenderCastShadow ? 1 : 0;
  Component->CollideActors = 0;
  AttachComponent(Component);
  CloudComponents.AddItem(Component);
  return Component;
}

void AGloamLocalizedCloud::RecycleComponent(UGloamLocalizedCloudComponent* _Component) {
  DetachComponent(_Component);
  CloudComponents.RemoveItem(_Component);
  // The component is only parked here: its grid and light data live on until the next Tick resets
  // it and moves it to the free list.
  RecycledComponents.AddUniqueItem(_Component);
}

// Called by a component that is being destroyed; it must leave all three lists, or the cloud would
// later reuse or tick through a dead pointer.
void AGloamLocalizedCloud::ForgetComponent(UGloamLocalizedCloudComponent* _Component) {
  CloudComponents.RemoveItem(_Component);
  FreeComponents.RemoveItem(_Component);
  RecycledComponents.RemoveItem(_Component);
}

// Puts gas into the component whose clusters hold the point, or into one taken for it, and returns
// 0 when the settings, cell size or type don't allow it. A component just taken has no bounds
// before its own tick, so a second call at the same point until then takes another one, which
// MergeComponents may later join to it.
INT AGloamLocalizedCloud::AddGas(const FVector& _Point, INT _Type, FLOAT _Amount, FLOAT _Temperature, FLOAT _Lifetime) {
  if (!Settings || !Settings->HasValidCellSize() || (_Type != CLOUDTYPE_ClearAir && !Settings->IsCloudType(_Type))) return 0;
  UGloamLocalizedCloudComponent* Component = FindComponentAt(_Point);
  if (!Component) Component = TakeComponent(_Point);
  FGloamCloudGrid* Grid = Component->EnsureGrid();
  return Grid ? Grid->AddGas(_Point, (BYTE)_Type, _Amount, _Temperature, _Lifetime, Settings) : 0;
}

UGloamLocalizedCloudComponent* AGloamLocalizedCloud::FindComponentAt(const FVector& _Point) const {
  for (UGloamLocalizedCloudComponent* Component : CloudComponents) {
    if (Component && Component->ContainsPoint(_Point)) return Component;
  }
  return nullptr;
}

UBOOL AGloamLocalizedCloud::HasCellAt(const FVector& _Point) const {
  const UGloamLocalizedCloudComponent* Component = FindComponentAt(_Point);
  return Component && Component->FindCellAt(_Point);
}

void AGloamLocalizedCloud::SplitComponents() {
  // The count is fixed beforehand because TakeComponent appends to this list; the parts it adds
  // are left for the next pass. Access by index also survives the list being moved as it grows.
  const INT Count = CloudComponents.Num();
  for (INT Index = 0; Index < Count; ++Index) {
    UGloamLocalizedCloudComponent* Source = CloudComponents[Index];
    FGloamCloudGrid* Grid = Source ? Source->Grid : nullptr;
    while (Grid && Grid->NumIslands > 1) {
      // The part shares the source's lattice origin, so the moved cells fall on the same lattice.
      UGloamLocalizedCloudComponent* Part = TakeComponent(Source->LatticeOrigin);
      Grid->MoveIslandTo(*Part->EnsureGrid());
      if (Source->LightData) {
        if (!Part->LightData) Part->LightData = new FGloamCloudLightData(this);
        Part->LightData->CopySlotsFrom(*Source->LightData);
        // The raised version makes the source's next RefreshLighting see a change and flag its
        // lighting for the render side.
        ++Source->LightData->Version;
      }
      Source->RecomputeBounds();
      Part->RecomputeBounds();
    }
  }
}

// Joins components whose clusters overlap, restarting the search around the survivor after each
// merge. It comes to an end because each merge takes one component off the list.
void AGloamLocalizedCloud::MergeComponents() {
  for (INT First = 0; First < CloudComponents.Num(); ++First) {
    UGloamLocalizedCloudComponent* A = CloudComponents[First];
    if (!A || !A->HasBounds() || !A->Grid) continue;
    // A component is tested one tick after its clusters changed.
    if (!(A->StatusFlags & UGloamLocalizedCloudComponent::CLOUDCOMP_ClustersChanged)) {
      // The flag is set here as well as by the component's Tick, so a component whose clusters
      // stay the same is tested on every second pass.
      A->StatusFlags |= UGloamLocalizedCloudComponent::CLOUDCOMP_ClustersChanged;
      continue;
    }
    A->StatusFlags &= ~UGloamLocalizedCloudComponent::CLOUDCOMP_ClustersChanged;
    for (INT Second = 0; Second < CloudComponents.Num(); ++Second) {
      // Read again on each round, since a merge may have moved First to another component than A.
      UGloamLocalizedCloudComponent* Here = CloudComponents[First];
      UGloamLocalizedCloudComponent* B = CloudComponents[Second];
      // The single test of the outer bounds comes first and spares most pairs the cluster by
      // cluster comparison.
      if (Second == First || !B || !B->HasBounds() || !B->Grid || !Here->CloudBounds.Intersect(B->CloudBounds) ||
          !ClustersOverlap(*Here->Grid, *B->Grid)) {
        continue;
      }
      const INT Earlier = Min(First, Second), Later = Max(First, Second);
      UGloamLocalizedCloudComponent* EarlierOne = CloudComponents[Earlier];
      UGloamLocalizedCloudComponent* LaterOne = CloudComponents[Later];
      // The one with fewer cells takes the other's in; on a tie the earlier one.
      UGloamLocalizedCloudComponent* Survivor =
          LaterOne->GetNumCells() < EarlierOne->GetNumCells() ? LaterOne : EarlierOne;
      UGloamLocalizedCloudComponent* Absorbed = Survivor == EarlierOne ? LaterOne : EarlierOne;
      // The survivor takes the earlier place, whichever it had. With 40 cells in the earlier and
      // 10 in the later, the later one survives and moves forward, and removing the other from the
      // later place does not shift it.
      CloudComponents[Earlier] = Survivor;
      CloudComponents[Later] = Absorbed;
      if (Absorbed->LightData) {
        if (!Survivor->LightData) Survivor->LightData = new FGloamCloudLightData(this);
        // This has to come before MergeFrom, while the two cell lists are still separate.
        Survivor->LightData->Absorb(*Absorbed->LightData, Survivor->Grid->Cells, Absorbed->Grid->Cells);
      }
      Survivor->Grid->MergeFrom(*Absorbed->Grid);
      Survivor->RecomputeBounds();
      RecycleComponent(Absorbed);
      // The survivor is tested against every other component again.
      First = CloudComponents.FindItemIndex(Survivor);
      // The loop's increment brings this back to 0, so components already passed over are compared
      // with the grown survivor too.
      Second = -1;
    }
  }
}

UBOOL AGloamLocalizedCloud::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  if (!Settings) return Super::Tick(DeltaSeconds, TickType);
  for (UGloamLocalizedCloudComponent* Component : RecycledComponents) {
    if (!Component) continue;
    Component->ResetCloud();
    FreeComponents.AddUniqueItem(Component);
  }
  RecycledComponents.Empty();
  // Walks backwards because entries are removed on the way, which shifts only those already
  // visited.
  for (INT Index = CloudComponents.Num() - 1; Index >= 0; --Index) {
    UGloamLocalizedCloudComponent* Component = CloudComponents[Index];
    if (!Component) {
      CloudComponents.Remove(Index);
    } else if (Component->GetNumCells() == 0) {
      RecycleComponent(Component);
    } else if (!Component->IsAttached()) {
      Component->DepthPriorityGroup = (BYTE)RenderDepthPriorityGroup;
      Component->CastShadow = RenderCastShadow ? 1 : 0;
      AttachComponent(Component);
    }
  }
  const UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  // The manager's special cloud is neither split nor merged.
  if (!Manager || Manager->mSpecialCloud != this) {
    SplitComponents();
    MergeComponents();
  }
  const INT NumTypes = Settings->CloudTypes.Num();
  // The due flag still holds the last tick's answer here. The counters belonging to that step are
  // therefore cleared one tick after it was announced, and also whenever the number of types
  // changes.
  if (IsStepDue() || AgeCounters.Num() != NumTypes) {
    AgeCounters.Empty(NumTypes);
    AgeCounters.AddZeroed(NumTypes);
  }
  const DOUBLE OldTime = ElapsedTime;
  ElapsedTime += DeltaSeconds;
  // The first tick, starting at time zero, adds no age.
  if (OldTime != 0.0) {
    for (INT Type = 0; Type < NumTypes; ++Type) {
      const DOUBLE Rate = Settings->CloudTypes(Type).AgeRate;
      // Whole age steps are the difference of two running counts, so fractions carry over: at rate
      // 10, going from 0.95 s to 1.12 s counts from 9 to 11 and adds 2. The clamp keeps the sum
      // within the byte, so 250 plus 10 becomes 254.
      const INT Grown = WholeCount(Rate * ElapsedTime) - WholeCount(Rate * OldTime);
      AgeCounters[Type] = (BYTE)Clamp(AgeCounters[Type] + Grown, 0, (INT)MaxAgeStepsPerFrame);
    }
  }
  const DOUBLE Step = Settings->GetTimeStep();
  // A step is due when the frame crosses a step boundary: with a step of 0.1 s, going from 0.25 s
  // to 0.31 s takes the count from 2 to 3. A frame that crosses several boundaries still raises
  // just the one flag.
  if (WholeCount(ElapsedTime / Step) != WholeCount(OldTime / Step)) StepFlags |= CLOUDSTEP_Due;
  else StepFlags &= ~CLOUDSTEP_Due;
  return Super::Tick(DeltaSeconds, TickType);
}

void AGloamLocalizedCloud::PostBeginPlay() {
  Super::PostBeginPlay();
  JoinGameManagers();
}

void AGloamLocalizedCloud::JoinGameManagers() {
  Super::JoinGameManagers();
  // Only clouds with the manager's own cell and probe sizes are registered, within the tolerance;
  // others run without it.
  if (!Settings || Abs(Settings->CellSize - ManagerCellSize) > SettingsTolerance ||
      Abs(Settings->ProbeSize - ManagerProbeSize) > SettingsTolerance) {
    return;
  }
  if (UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent()) Manager->RegisterCloud(this);
}

void AGloamLocalizedCloud::PostScriptDestroyed() {
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  // A manager that is itself being destroyed is left alone.
  if (Manager && !Manager->HasAnyFlags(RF_BeginDestroyed)) Manager->UnregisterCloud(this);
  Super::PostScriptDestroyed();
}

void AGloamLocalizedCloud::PreSave() {
  Super::PreSave();
  SavedTypeNames.Empty();
  if (Settings) {
    for (const FGloamLocalizedCloudType& Type : Settings->CloudTypes) {
      // Stopping at the first run-time type, instead of skipping it, keeps each saved name at the
      // index its type has in the settings. RemapSavedTypes relies on that.
      if (Type.TypeFlags & CLOUDTYPEFLAG_RunTime) break;
      SavedTypeNames.AddItem(Type.Name);
    }
  }
  for (UGloamLocalizedCloudComponent* Component : CloudComponents) {
    if (!Component || !Component->Grid) continue;
    UBOOL bHighlighted = FALSE;
    for (FGloamCloudCell& Cell : Component->Grid->Cells) {
      bHighlighted |= Cell.HasFlag(CLOUDCELL_Highlighted);
      // Highlighting is stripped so that it is not saved with the cells; the render side is told
      // only for components that had some.
      Cell.Flags &= ~CLOUDCELL_Highlighted;
    }
    if (bHighlighted) Component->SendRenderUpdate();
  }
}

// Translates the type indices in loaded cells from the order at saving to the present one, by
// name. Saved names A, B against settings listing B, A give the map 1, 0. A type no longer found
// becomes CLOUDTYPE_None and its slot is cleared.
void AGloamLocalizedCloud::RemapSavedTypes() {
  if (SavedTypeNames.Num() == 0 || !Settings) return;
  TArray<BYTE> Map;
  UBOOL bIdentity = TRUE;
  for (INT Index = 0; Index < SavedTypeNames.Num(); ++Index) {
    const BYTE Mapped = Settings->FindType(SavedTypeNames[Index]);
    Map.AddItem(Mapped);
    bIdentity &= Mapped == Index;
  }
  // Emptying the names makes a second call do nothing; mapping the same cells twice would scramble
  // their types.
  SavedTypeNames.Empty();
  if (bIdentity) return;
  auto MapType = [&](BYTE _Type) -> BYTE {
    // Values from CLOUDTYPE_ClearAir up are not indices into the settings and pass unchanged; an
    // index beyond the saved names becomes CLOUDTYPE_None.
    return _Type < CLOUDTYPE_ClearAir && Map.IsValidIndex(_Type) ? Map[_Type] : (_Type < CLOUDTYPE_ClearAir ? CLOUDTYPE_None : _Type);
  };
  for (UGloamLocalizedCloudComponent* Component : CloudComponents) {
    if (!Component || !Component->Grid) continue;
    for (FGloamCloudCell& Cell : Component->Grid->Cells) {
      // The second slot is mapped first because its contents may move into the first one below,
      // and must already be in the new numbering by then.
      if (Cell.Type[1] < CLOUDTYPE_ClearAir) {
        Cell.Type[1] = MapType(Cell.Type[1]);
        if (Cell.Type[1] == CLOUDTYPE_None) Cell.ClearSlot(1);
      }
      if (Cell.Type[0] < CLOUDTYPE_ClearAir) {
        Cell.Type[0] = MapType(Cell.Type[0]);
        if (Cell.Type[0] == CLOUDTYPE_None) {
          Cell.Type[0] = Cell.Type[1];
          Cell.Amount[0] = Cell.Amount[1];
          Cell.Age[0] = Cell.Age[1];
          Cell.Temperature[0] = Cell.Temperature[1];
          Cell.ClearSlot(1);
          // If what moved up is no gas either, the cell has nothing to draw and loses both marks.
          if (!Settings->IsCloudType(Cell.Type[0])) Cell.Flags &= ~(CLOUDCELL_Settled | CLOUDCELL_Drawable);
        }
      }
      Cell.Flags |= CLOUDCELL_CompositionChanged;
    }
  }
}

void AGloamLocalizedCloud::CheckForErrors() {
  AActor::CheckForErrors();
  if (Settings) Settings->CheckForErrors();
}

void AGloamLocalizedCloud::PostLoad() {
  Super::PostLoad();
  // Types are remapped first, as the test for a gas type below goes by the present settings.
  RemapSavedTypes();
  for (UGloamLocalizedCloudComponent* Component : CloudComponents) {
    if (!Component || !Component->Grid) continue;
    for (FGloamCloudCell& Cell : Component->Grid->Cells) {
      if (!Settings || !Settings->IsCloudType(Cell.Type[0])) continue;
      // When starting empty, gas cells become full cells of clear air but are still marked as
      // containers below, so the authored shape is kept without its gas.
      if (StepFlags & CLOUDSTEP_StartEmpty) {
        Cell.Type[0] = CLOUDTYPE_ClearAir;
        Cell.Amount[0] = 1.f;
        Cell.ClearSlot(1);
        Cell.Temperature[0] = 128;
        Cell.Mask = CLOUDMASK_Cell;
        Cell.Flags = (Cell.Flags | CLOUDCELL_Settled) & ~CLOUDCELL_Drawable;
      }
      Cell.Flags |= CLOUDCELL_Container;
    }
  }
}
