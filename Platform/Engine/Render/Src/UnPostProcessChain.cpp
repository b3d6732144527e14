#include "UnPostProcessChain.h"

#include "UnClassBuilder.h"
#include "UnMaterial.h"

IMPLEMENT_CLASS(UPostProcessEffect) {
  PROPERTY(EffectName, CPF_Edit);
  PROPERTY_BOOL(bShowInGame, CPF_Edit);
}
IMPLEMENT_CLASS(UMaterialEffect) { PROPERTY(Material, CPF_Edit); }
IMPLEMENT_CLASS(UPostProcessChain) { PROPERTY(Effects, CPF_Edit); }

UPostProcessEffect* UPostProcessChain::FindPostProcessEffect(FName InName) const {
  for (UPostProcessEffect* Effect : Effects) {
    if (Effect && Effect->EffectName == InName) return Effect;
  }
  return nullptr;
}
