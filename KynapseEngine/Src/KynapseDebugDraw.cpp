#include "KynapseDebugDraw.h"

#include "KynapseEngine.h"

namespace {
KynapseDebugDrawState* GDebugDrawState = nullptr;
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
    BoundsMin = Vertices.Num() ? BoundsMin.ComponentMin(Corner) : Corner;
    BoundsMax = Vertices.Num() ? BoundsMax.ComponentMax(Corner) : Corner;
    Vertices.AddItem(Corner);
  }
  Colors.AddItem(_ColorA);
  Colors.AddItem(_ColorB);
  Colors.AddItem(_ColorC);
}

KynapseDebugDrawState::~KynapseDebugDrawState() {
  for (FKynapseRenderEntry* Entry : RenderEntries) delete Entry;
}

INT KynapseDebugDrawState::SelectFamily(const TCHAR* _Name) {
  SelectedFamily = _Name ? _Name : TEXT("");
  return 0;
}

INT KynapseDebugDrawState::ToggleDraw(INT _Kind) { return _Kind != DK_None; }

UBOOL KynapseDebugDrawState::AnyToggleOn() const { return FALSE; }

FKynapseRenderEntry* KynapseDebugDrawState::GetRenderEntry(INT _DatabaseIndex) {
  if (_DatabaseIndex < 0) return nullptr;
  while (RenderEntries.Num() <= _DatabaseIndex) RenderEntries.AddItem(new FKynapseRenderEntry);
  return RenderEntries[_DatabaseIndex];
}

KynapseDebugDrawState& GetKynapseDebugDrawState() {
  if (!GDebugDrawState) GDebugDrawState = new KynapseDebugDrawState;
  return *GDebugDrawState;
}

KynapseDebugDrawState* FindKynapseDebugDrawState() { return GDebugDrawState; }

void DestroyKynapseDebugDrawState() {
  delete GDebugDrawState;
  GDebugDrawState = nullptr;
}

void ResetDebugDraw() {}

void DrawNavigationDebug() {}

UBOOL KynapseDebugExec(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  return FKynapseManager::Get().KynapseConsoleCommand(_Cmd, _Ar);
}

FString GetDumpDirectory() { return FString(); }

void RemoveRenderEntry(UKynapsePathDataRenderingComponent* /*_Component*/, FKynapseRenderEntry* /*_Entry*/) {}
