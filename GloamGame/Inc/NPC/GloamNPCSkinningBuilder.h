// Dresses an NPC body from its skinning definition.
#pragma once

#include "UnObject.h"

class UGloamNPCSkinningDefinition;
class USkeletalMeshComponent;

// Dresses the owner's main mesh from the definition. A definition that is not enabled is taken as
// it is (TRUE, nothing changes). FALSE when no variant applies: the main mesh then wears the
// definition's default mesh. FALSE without a mesh or a definition.
UBOOL ApplySkinningDefinition(USkeletalMeshComponent* _Mesh, UGloamNPCSkinningDefinition* _Definition);
