#include "GloamNPCSkinningBuilder.h"

#include "GloamNPCSkinningDefinition.h"
#include "UnSkeletalMeshComponent.h"

UBOOL ApplySkinningDefinition(USkeletalMeshComponent* _Mesh, UGloamNPCSkinningDefinition* _Definition) {
  if (!_Mesh || !_Definition) return FALSE;
  if (!_Definition->IsEnabled()) return TRUE;
  // No variants yet: every body is the default one. Setting the same mesh again would put the
  // pose back to its reference pose for nothing.
  if (_Mesh->SkeletalMesh != _Definition->mDefaultSkeletalMesh) _Mesh->SetSkeletalMesh(_Definition->mDefaultSkeletalMesh);
  return FALSE;
}
