// The steps of building a smart object that its engine hooks run besides its own construction
// operations: its definitions, its definition instance, and the data its components keep from the
// editor's build.
#pragma once

#include "UnArray.h"
#include "UnString.h"

class AGloamSmartObject;
class UGloamSmartObjectDefinition;
class UGloamSmartObjectEditionDefinition;
class UGloamSmartObjectTemplateDefinition;
class UGloamSmartObjectInstanceDefinition;
class UGloamSODefinitionInstancePool;
class UGSOComponentDescriptor;

// Class default objects, archetypes and objects inside a prefab: never built or cooked.
UBOOL IsSmartObjectTemplate(const AGloamSmartObject* _SmartObject);
// Its edition definition (the instance definition's once baked), and the template that definition
// is or has; null when none.
UGloamSmartObjectEditionDefinition* GetSmartObjectEditionDefinition(const AGloamSmartObject* _SmartObject);
UGloamSmartObjectTemplateDefinition* GetSmartObjectTemplateDefinition(const AGloamSmartObject* _SmartObject);
// The entries whose descriptor is marked for cooking leave the entry list for the cooked list.
void RemoveCookedComponentEntries(AGloamSmartObject* _SmartObject);
// The system component among the object's components.
void BindSystemComponent(AGloamSmartObject* _SmartObject);
// Each built data instance's values go into the component of its identifier.
void ApplyBuiltData(AGloamSmartObject* _SmartObject);
// The components a built static mesh lists follow that mesh.
void ApplyStaticMeshAttachments(AGloamSmartObject* _SmartObject);
// The definition's shared flags that the object carries.
void ApplyDefinitionFlags(AGloamSmartObject* _SmartObject);
// The system component takes the definition's configuration data, the placement's instances and
// the definition's logic implementor.
void BindSystemConfigData(AGloamSmartObject* _SmartObject);
// Appends the definition's descriptors in their order; TRUE when any was appended.
UBOOL AppendDefinitionDescriptors(UGloamSmartObjectDefinition* _Definition, TArray<UGSOComponentDescriptor*>& _OutDescriptors);
