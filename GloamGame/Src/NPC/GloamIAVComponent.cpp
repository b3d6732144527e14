#include "GloamIAVComponent.h"

#include "GloamGameInfo.h"
#include "GloamIAVSceneProxy.h"
#include "RenderingThread.h"
#include "UnMaterial.h"
#include "UnClassBuilder.h"
#include "UnStaticMeshComponent.h"

UBOOL FGloamIAVMeshEntry::IsValid() const { return Mesh && Mesh->LODModels.Num() > 0 && GetMaterial() != nullptr; }

UMaterialInterface* FGloamIAVMeshEntry::GetMaterial() const {
  return Mesh && Mesh->Materials.Num() > 0 ? Mesh->Materials(0) : nullptr;
}

IMPLEMENT_CLASS(UGloamIAVComponent) {
  PROPERTY_BOOL(bBatching, CPF_Edit);
  PROPERTY_BOOL(bRenderedThisFrame, CPF_Transient);
  PROPERTY(LastRenderedFrame, CPF_Transient);
}

FPrimitiveSceneProxy* UGloamIAVComponent::CreateSceneProxy() {
  if (Instances.Num() == 0) return nullptr;
  UStaticMesh* Shared = GCurrentGameInfo ? GCurrentGameInfo->IAVSharedMesh : nullptr;
  return new FIAVSceneProxy(this, bBatching, Shared);
}

void UGloamIAVComponent::SetInstanced(UBOOL _bInstanced) {
  FIAVSceneProxy* Proxy = static_cast<FIAVSceneProxy*>(GetSceneProxy());
  if (!Proxy) return;
  if (GIsThreadedRendering) {
    ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(SetInstanciatedCommand, FIAVSceneProxy*, Target, Proxy, UBOOL, bValue,
                                               _bInstanced, { Target->SetInstanced(bValue); });
  } else {
    Proxy->SetInstanced(_bInstanced);
  }
}

void UGloamIAVComponent::AssignBatchingIndices() {
  for (FGloamIAVMeshEntry& Entry : MeshEntries) {
    Entry.BatchingIndex = Entry.IsValid() ? 0 : FGloamIAVMeshEntry::BATCH_NotMergeable;
  }
}

void UGloamIAVComponent::PostLoad() {
  Super::PostLoad();
  AssignBatchingIndices();
}

IMPLEMENT_CLASS(AGloamIAVActor) {
  PROPERTY(IAVComponent);
  PROPERTY(LightInteractionThreshold, CPF_Edit);
  PROPERTY(OverrideMaterial, CPF_Edit);
}

AGloamIAVActor::AGloamIAVActor() {
  IAVComponent = CreateComponent<UGloamIAVComponent>(TEXT("IAVComponent0"));
  Components.AddItem(IAVComponent);
}
