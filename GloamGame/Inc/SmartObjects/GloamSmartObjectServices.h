// The steps of building a smart object from its definition that its engine hooks run: clearing
// and rebuilding its components, bringing its data up to its definition's version, building and
// registering its definition instance, and the data its components keep from the editor's build.
#pragma once

#include "UnArray.h"
#include "UnString.h"

class AGloamSmartObject;
class UGloamSmartObjectDefinition;
class UGloamSmartObjectInstanceDefinition;
class UGloamSODefinitionInstancePool;
class UGSOComponentDescriptor;
struct FGSOValidationMessage;

// Class default objects, archetypes and objects inside a prefab: never built or cooked.
UBOOL IsSmartObjectTemplate(const AGloamSmartObject* _SmartObject);
// Detaches and forgets every component of the object (its entries, its component templates and
// its system component), and the archetype's when it is a smart object.
void ClearSmartObjectComponents(AGloamSmartObject* _SmartObject, AGloamSmartObject* _Archetype);
// Builds the object's component entries from its definition's descriptors and clears its cooked
// bit; nothing for class default objects, archetypes and objects inside a prefab.
void RebuildFromDefinition(AGloamSmartObject* _SmartObject, UBOOL _bRebuild);
// Brings the object's data up to its definition's version, taking the values from _Source.
void UpgradeToDefinitionVersion(AGloamSmartObject* _SmartObject, AGloamSmartObject* _Source);
// Applies an exposed descriptor's values to the component entry of its name.
void ApplyExposedDescriptor(AGloamSmartObject* _SmartObject, UGSOComponentDescriptor* _Descriptor, UBOOL _bReattach);
// Validity: for an object without cooked data its UpdateValidity; a cooked object's construction
// is valid when it has its instance definition.
void PrepareInstanceData(AGloamSmartObject* _SmartObject, TArray<FGSOValidationMessage>& _Messages);
// The object's instance definition built in the pool (the transient package without one).
UGloamSmartObjectInstanceDefinition* BuildDefinitionInstance(AGloamSmartObject* _SmartObject,
                                                             UGloamSODefinitionInstancePool* _Pool);
// The entries whose descriptor is marked for cooking leave the entry list for the cooked list.
void RemoveCookedComponentEntries(AGloamSmartObject* _SmartObject);
// The system component among the object's components.
void FindSystemComponent(AGloamSmartObject* _SmartObject);
// Each built data instance's values go into the component of its identifier.
void ApplyBuiltComponentData(AGloamSmartObject* _SmartObject);
// The components a built static mesh lists follow that mesh.
void LinkBuiltMeshComponents(AGloamSmartObject* _SmartObject);
// The definition's shared flags that the object carries.
void ApplyDefinitionFlags(AGloamSmartObject* _SmartObject);
// The element entries from the element emitters of the built static meshes, registered as probe
// points of the object's element probe component (none without one).
void BuildElementEntries(AGloamSmartObject* _SmartObject);
// The system component takes the definition's configuration data, the placement's instances and
// the definition's logic implementor.
void BindSystemConfigData(AGloamSmartObject* _SmartObject);
// Appends the definition's descriptors in their order; TRUE when any was appended.
UBOOL AppendDefinitionDescriptors(UGloamSmartObjectDefinition* _Definition, TArray<UGSOComponentDescriptor*>& _OutDescriptors);
