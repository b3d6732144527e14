// The system descriptor of a definition: the configuration data its smart objects run with, the
// logic implementor that decides their behaviour, where interactants stand (interaction zones)
// and its interaction records; the override descriptor that replaces the initial states of given
// groups; and the interaction zone.
#pragma once

#include "Data/GSOComponentDescriptor.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnRotator.h"
#include "UnString.h"
#include "UnVector.h"

class UGloamSmartObjectDefinition;
class UGSOConfigData;
class UGSOLogicImplementor;

// Where an interactant stands to interact: around a socket of the smart object's mesh, between two
// distances and within an opening angle around the socket's forward direction.
class UGSOInteractionZone : public UObject {
  DECLARE_CLASS(UGSOInteractionZone, UObject, CLASS_Config, GloamGame)

public:
  FName mNameId;
  FName mSocketName;
  // The mesh group whose socket places it; None: the main mesh.
  FName mMeshName;
  FLOAT mMinDistance = 0.f;
  FLOAT mMaxDistance = 0.f;
  // Degrees.
  FLOAT mAngle = 0.f;
  // Set by the smart object when it places the zone.
  FVector mWorldLocation;
  FRotator mWorldRotation;

  void SetWorldTransform(const FVector& _Location, const FRotator& _Rotation);
  void ValidateZone(TArray<FGSOValidationMessage>& _Messages) const;
  // Its edges and its two arcs; _Kind 0 red, 1 green, 2 blue, 3 green and blue.
  void DrawDebug(class UGloamDebugDrawComponent* _DebugDraw, UObject* _Target, INT _Kind) const;
};

// One interaction record. Bits 0 and 1 of mSetFlags: taken by an explicit setting.
struct FGSOInteractionRecord {
  FLOAT mRadius = 0.f;
  BYTE mSetFlags = 0;
  FName mGroupName;
  FName mInteractionName;
  DWORD mFlags = 0;
  FLOAT mYawRange = 0.f;
  FLOAT mPitchRange = 0.f;
};
DECLARE_STRUCT(FGSOInteractionRecord)

// An interaction group of the logic. Flags: bit 0 started by hand, bit 1 started with the object.
struct FGSOGroupEntry {
  DWORD mFlags = 0;
  FName mActionId;
  FName mGroupName;
};
DECLARE_STRUCT(FGSOGroupEntry)

// A row of the contextual-action table: the name an interactant asks for, and the action and
// group it stands for.
struct FGSOContextualActionEntry {
  FName mContextualAction;
  FName mActionId;
  FName mGroupName;
};
DECLARE_STRUCT(FGSOContextualActionEntry)

// A typed property the system component creates at the start of play, in the list of mListKey
// (a group name). mInitialValue is read by kind: "True"/"False", a number, a name, "X,Y,Z", or for
// a reference "List.Name" of the value it stands for.
struct FGSOPropertyDeclaration {
  BYTE mKind = 0;
  FName mListKey;
  FName mName;
  FString mInitialValue;
  // What the definition says of the property besides (none: nothing).
  class UGSOPropertyMetadata* mMetadata = nullptr;
};
DECLARE_STRUCT(FGSOPropertyDeclaration)

class UGSOComponentSystemDescriptor : public UGSOComponentDescriptor {
  DECLARE_CLASS(UGSOComponentSystemDescriptor, UGSOComponentDescriptor, 0, GloamGame)

public:
  // Holds at least one UGSOConfigDataGlobal.
  TArray<UGSOConfigData*> mConfigData;
  UGSOLogicImplementor* mLogicImplementor = nullptr;
  TArray<UGSOInteractionZone*> mInteractionZones;
  TArray<FGSOInteractionRecord> mInteractionRecords;
  TArray<FGSOGroupEntry> mGroupEntries;
  TArray<FGSOContextualActionEntry> mContextualActions;
  TArray<FGSOPropertyDeclaration> mPropertyDeclarations;
  // Where the player's targeting aims at its objects (a socket of a group's mesh; no socket: the
  // main mesh's bounds).
  TArray<FGloamTargetingHotspot> mTargetingHotspots;
  // The next id given to a configuration data of mConfigData.
  INT mNextConfigDataIndex = 0;

  // Drops empty configuration data and zones, names records without one, and adds a default
  // record when every record was set explicitly.
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  // The same name and class, the same configuration data (by the names they report) and a logic
  // implementor that does not differ.
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  // The definition among its outers; null when none.
  UGloamSmartObjectDefinition* FindOwnerDefinition() const;
  // An edit of mConfigData: new entries get ids, references are bound to their targets.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void OnConfigDataEdited();
  // The editor's values of mActionId (the actions of the global of group entry _Index's group),
  // mGroupName ("Default" first) and mReferenceGroupName (the globals' groups).
  void GetEditorChoices(const UProperty* _Property, INT _Index, TArray<FString>& _OutChoices) const;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // The record validation adds when every record was set explicitly.
  static FGSOInteractionRecord MakeDefaultInteractionRecord();
};

struct FGSOGroupOverride {
  FName mGroupName;
  TArray<FName> mInitialStateList;
};
DECLARE_STRUCT(FGSOGroupOverride)

class UGSOComponentSystemOverrideDescriptor : public UGSOComponentDescriptor {
  DECLARE_CLASS(UGSOComponentSystemOverrideDescriptor, UGSOComponentDescriptor, 0, GloamGame)

public:
  TArray<FGSOGroupOverride> mGroupOverrideList;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  // Inside a variation: for mGroupName its template's mesh groups, then, with mInitialStateList,
  // the states of the global of group entry _Index's group (for mGroupName that group).
  void GetEditorChoices(const UProperty* _Property, INT _Index, TArray<FString>& _OutChoices) const;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};
