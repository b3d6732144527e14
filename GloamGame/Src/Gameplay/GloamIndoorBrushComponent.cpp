/*
 * Draws an indoor volume's brush as a solid shape in the brush's colour, in the game only if the
 * volume's flags ask for it. The component decides whether a scene proxy is made at all; the proxy
 * then cuts the brush faces into triangles once, in its constructor, and reads the volume's flags
 * again for each view. In the editor the base class's brush drawing is added on top.
 */
#include "GloamIndoorBrushComponent.h"

#include "GloamGameVolumes.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnMaterial.h"

IMPLEMENT_CLASS(UGloamIndoorBrushComponent) {
  PROPERTY(mLabels, CPF_Edit);
  PROPERTY(mLabelledObject, CPF_Edit);
}

FPrimitiveSceneProxy* UGloamIndoorBrushComponent::CreateSceneProxy() {
  if (GetHull().IsEmpty()) return nullptr;
  const AGloamIndoorVolume* Volume = Cast<AGloamIndoorVolume>(Owner);
  // Outside the editor a brush that is not to be drawn gets no proxy, so setting the flag later
  // has no effect until the proxy is created again.
  if (!GIsEditor && !(Volume && (Volume->mIndoorFlags & AGloamIndoorVolume::INDOORFLAG_DrawInGame))) return nullptr;
  return new FGloamIndoorBrushSceneProxy(this);
}

FGloamIndoorBrushSceneProxy::FGloamIndoorBrushSceneProxy(const UGloamIndoorBrushComponent* _Component)
    : FBrushSceneProxy(_Component), mVolume(Cast<AGloamIndoorVolume>(_Component->Owner)) {
  for (const TArray<FVector>& Face : Polygons) {
    // Faces share no vertices, so the indices of each face count from its own first corner.
    const INT First = mVertices.Num();
    for (const FVector& Corner : Face) mVertices.AddItem(Corner);
    // A fan around the first corner: four corners starting at index 8 give the triangles 8, 9, 10
    // and 8, 10, 11. A face with fewer than three corners gives none.
    for (INT Corner = 1; Corner + 1 < Face.Num(); ++Corner) {
      mIndices.AddItem((WORD)First);
      mIndices.AddItem((WORD)(First + Corner));
      mIndices.AddItem((WORD)(First + Corner + 1));
    }
  }
  const UMaterialInterface* Material = GEngine ? GEngine->DefaultMaterial : nullptr;
  // Owned by this proxy and deleted in its destructor.
  mMaterialProxy = new FColoredMaterialRenderProxy(Material, FLinearColor(BrushColor));
}

FGloamIndoorBrushSceneProxy::~FGloamIndoorBrushSceneProxy() { delete mMaterialProxy; }

UBOOL FGloamIndoorBrushSceneProxy::DrawsInGame() const {
  return mVolume && (mVolume->mIndoorFlags & AGloamIndoorVolume::INDOORFLAG_DrawInGame);
}

FPrimitiveViewRelevance FGloamIndoorBrushSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // Outside the editor the relevance starts out as the default, so the shape is drawn there only
  // through the block below.
  if (GIsEditor) Relevance = FBrushSceneProxy::GetViewRelevance(_View);
  if (IsShown(_View) && DrawsInGame()) {
    Relevance.bDynamicRelevance = TRUE;
    Relevance.bOpaqueRelevance = TRUE;
    Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  }
  return Relevance;
}

void FGloamIndoorBrushSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                      UINT _DPGIndex, DWORD _Flags) {
  if (!_PDI) return;
  // Our views have no show flags: they always show volumes.
  if (mIndices.Num() > 0 && _DPGIndex == GetDepthPriorityGroup(_View)) {
    FMeshElement Mesh;
    Mesh.MaterialRenderProxy = mMaterialProxy;
    Mesh.NumPrimitives = (UINT)(mIndices.Num() / 3);
    Mesh.MaxVertexIndex = (UINT)(mVertices.Num() - 1);
    Mesh.DepthPriorityGroup = (BYTE)_DPGIndex;
    _PDI->DrawMesh(Mesh);
  }
  if (GIsEditor) FBrushSceneProxy::DrawDynamicElements(_PDI, _View, _DPGIndex, _Flags);
}

DWORD FGloamIndoorBrushSceneProxy::GetMemoryFootprint() const {
  // Max counts the allocated slots and not just the used ones, so the arrays' spare room is
  // included.
  return FBrushSceneProxy::GetMemoryFootprint() + (DWORD)(sizeof(*this) - sizeof(FBrushSceneProxy)) +
         (DWORD)(mVertices.Max() * sizeof(FVector) + mIndices.Max() * sizeof(WORD));
}

UBOOL FGloamIndoorBrushSceneProxy::PointQuery(const FVector& _Point) const {
  return mVolume && mVolume->Encompasses(_Point);
}
