/*
 * Turns a chain of post-process effects into the scene proxies that draw them. CreateSceneProxies
 * asks each shown effect for a proxy, keeps the chain's order and marks where each run of one
 * depth priority group ends. The effect classes register their editable properties here, and the
 * base effect supplies defaults that derived effects can override.
 */
#include "UnPostProcessChain.h"

#include "UnClassBuilder.h"
#include "UnMaterial.h"

IMPLEMENT_CLASS(UPostProcessEffect) {
  PROPERTY(EffectName, CPF_Edit);
  PROPERTY_BOOL(bShowInGame, CPF_Edit);
  PROPERTY_BOOL(bShowInEditor, CPF_Edit);
  PROPERTY(SceneDPG, CPF_Edit);
}

// A proxy made without an effect falls into depth priority group 1.
FPostProcessSceneProxy::FPostProcessSceneProxy(const UPostProcessEffect* InEffect)
    : Effect(InEffect), DepthPriorityGroup(InEffect ? InEffect->SceneDPG : 1) {}

UBOOL UPostProcessEffect::IsShown(const FSceneView* /*View*/) const { return bShowInGame; }

// The base effect draws nothing: the null makes CreateSceneProxies leave it out.
FPostProcessSceneProxy* UPostProcessEffect::CreateSceneProxy(const FPostProcessSettings* /*WorldSettings*/) {
  return nullptr;
}
IMPLEMENT_CLASS(UMaterialEffect) { PROPERTY(Material, CPF_Edit); }
IMPLEMENT_CLASS(UPostProcessChain) { PROPERTY(Effects, CPF_Edit); }

// Returns the first match in chain order, so a later effect of the same name is not reached. Empty
// slots are skipped.
UPostProcessEffect* UPostProcessChain::FindPostProcessEffect(FName InName) const {
  for (UPostProcessEffect* Effect : Effects) {
    if (Effect && Effect->EffectName == InName) return Effect;
  }
  return nullptr;
}

TArray<FPostProcessSceneProxy*> UPostProcessChain::CreateSceneProxies(const FSceneView& View,
                                                                    const FPostProcessSettings* Settings) {
  TArray<FPostProcessSceneProxy*> Proxies;
  for (UPostProcessEffect* Effect : Effects) {
    if (!Effect || !Effect->IsShown(&View)) continue;
    if (FPostProcessSceneProxy* Proxy = Effect->CreateSceneProxy(Settings)) Proxies.AddItem(Proxy);
  }
  // Needs a second pass, since a proxy is last in its group only in relation to the next proxy
  // made. Groups 1, 1, 2 give FALSE, TRUE, TRUE. Groups are compared with their neighbour alone,
  // so 1, 2, 1 marks all three.
  for (INT Index = 0; Index < Proxies.Num(); ++Index) {
    const UBOOL bLastOfGroup =
        Index + 1 == Proxies.Num() || Proxies(Index + 1)->DepthPriorityGroup != Proxies(Index)->DepthPriorityGroup;
    Proxies(Index)->bFinalEffectInGroup = bLastOfGroup;
  }
  return Proxies;
}
