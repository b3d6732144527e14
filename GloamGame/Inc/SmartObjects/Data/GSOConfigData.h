// Configuration data: the per-kind tuning a smart-object definition lists (a lock's settings, a
// container's contents), each under a group name. At run time each one declares the smart
// object's typed properties of its group; a placed smart object owns a per-placement instance of
// each kind that keeps values of its own, made from the configuration data, its template.
// A reference reuses another configuration data under a group name of its own.
#pragma once

#include "Data/GSOValidationMessage.h"
#include "UnName.h"
#include "UnObject.h"

class AGloamSmartObject;
class FGSOPropertyList;
class IGloamSmartObjectInterface;
class UGloamDebugDrawComponent;
class UGloamSmartObjectDataSystem;
class UGSOConfigDataReference;
struct FGSOPropertyHandle;

class UGSOConfigData : public UObject {
  DECLARE_ABSTRACT_CLASS(UGSOConfigData, UObject, CLASS_Config, GloamGame)

public:
  UGSOConfigData();

  // The property group, and the key it is found under on a smart object; "Default" when the
  // definition needs no grouping.
  FName mGroupName;
  // Identifies it among its definition's configuration data; -1 is not assigned. Instances carry
  // their template's.
  INT mConfigDataId = -1;
  // The per-placement class (a UGSOConfigDataInstance) placed smart objects make of it; none
  // when the kind keeps no per-placement values.
  UClass* mInstanceClass = nullptr;

  // Its property group (and the alias group of the first reference to it) into the data system.
  virtual void RegisterProperties(UGloamSmartObjectDataSystem* _DataSystem, const TArray<UGSOConfigDataReference*>& _References);
  virtual const FName& GetGroupName() const { return mGroupName; }
  // Its debug texts, while the configuration-data debug switch is on.
  virtual void DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const;
  virtual void Validate(TArray<FGSOValidationMessage>& _Messages);
  virtual void RefreshAttachments() {}
  // The kind's properties with their initial values; _SmartObject may be null.
  virtual void AddRuntimeProperties(FGSOPropertyList& /*_Group*/, IGloamSmartObjectInterface* /*_SmartObject*/) {}

  // The smart object among its outers; null when none.
  AGloamSmartObject* GetOwnerSmartObject() const;

protected:
  // The "UnrealID" line of the dumps, keyed by the object.
  void DumpUnrealID(UGloamDebugDrawComponent* _DebugDraw) const;
};

class UGSOConfigDataInstance : public UGSOConfigData {
  DECLARE_ABSTRACT_CLASS(UGSOConfigDataInstance, UGSOConfigData, 0, GloamGame)

public:
  // What it was made from; the definition owns it.
  UGSOConfigData* mTemplate = nullptr;

  // Its template's group, its own without one.
  const FName& GetGroupName() const override;
  // The only writer of mTemplate; the group follows the template's.
  virtual void SetTemplate(UGSOConfigData* _ConfigData);
  // Whether every actor it names is absent or static.
  virtual UBOOL ReferencesOnlyStaticActors() { return TRUE; }
  // Once every configuration data of its smart object registered its properties.
  virtual void InitializeRuntime() {}
  virtual void ApplyDefinitionState() {}
  virtual void RefreshComponents() {}
  // The editor's build of the placement (its smart object's Build); problems go to _Messages.
  virtual void Build(TArray<FGSOValidationMessage>& /*_Messages*/) {}

  // The group again from the template (None without one).
  void RefreshGroupName();

  // The value of that name on its smart object, in the list of _Group (None: its own group).
  // FALSE, the handle left as it was, without a smart object or such a value.
  UBOOL FindOwnerProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _Group = FName()) const;
};

// The configuration data of class _Class on a smart object, references followed: per entry, the
// placement's instances of its instance class, or the entry itself without one (not with
// _bInstancesOnly). A constructed smart object answers from its runtime component, another from
// its definition and its own instance list.
void CollectGSOConfigData(AGloamSmartObject* _SmartObject, UClass* _Class, TArray<UGSOConfigData*>& _Out, UBOOL _bInstancesOnly);

// Sets the value with notification and, when it changed, tells the smart object's property
// listeners through the handle. TRUE when it changed; FALSE on an invalid handle or another kind.
UBOOL SetNotifiedBool(const FGSOPropertyHandle& _Handle, UBOOL _Value, UObject* _Instigator);
UBOOL SetNotifiedInt(const FGSOPropertyHandle& _Handle, INT _Value, UObject* _Instigator);
UBOOL SetNotifiedFloat(const FGSOPropertyHandle& _Handle, FLOAT _Value, UObject* _Instigator);

class UGSOConfigDataReference : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataReference, UGSOConfigData, 0, GloamGame)

public:
  // Where the per-placement instance of the referenced configuration data is looked up.
  FName mReferencedGroupName;
  UGSOConfigData* mReferencedConfigData = nullptr;
};

// The collection walk of a configuration-data list: per entry of the class (null: any;
// references followed once), the placement's instances of its instance class, each once, or the
// entry itself without one (not with _bInstancesOnly). Only objects of the output's type are
// appended: mis-authored data of another kind is left out.
template <class T>
void CollectConfigDataOfType(const TArray<UGSOConfigData*>& _List, const TArray<UGSOConfigDataInstance*>& _Instances,
                             UClass* _Class, TArray<T*>& _Out, UBOOL _bInstancesOnly) {
  for (UGSOConfigData* Entry : _List) {
    if (auto* Reference = Cast<UGSOConfigDataReference>(Entry)) Entry = Reference->mReferencedConfigData;
    if (!Entry || (_Class && !Entry->IsA(_Class))) continue;
    if (!Entry->mInstanceClass) {
      if (T* Typed = _bInstancesOnly ? nullptr : Cast<T>(Entry)) _Out.AddItem(Typed);
      continue;
    }
    for (UGSOConfigDataInstance* Instance : _Instances) {
      if (!Instance || !Instance->IsA(Entry->mInstanceClass)) continue;
      if (T* Typed = Cast<T>(Instance)) _Out.AddUniqueItem(Typed);
    }
  }
}

// Whether the actor is absent or static (the instances' test of the actors they name).
UBOOL IsAbsentOrStatic(const class AActor* _Actor);
