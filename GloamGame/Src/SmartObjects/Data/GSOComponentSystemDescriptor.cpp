/*
 * Holds the logic side of a smart object's definition: its config data, interaction zones and
 * records, group entries and hotspots, along with the override that a variation lays over the
 * initial states. Validation repairs the lists as well as reporting on them, dropping null entries
 * and adding a default interaction record. Edits to the config data list hand out ids and rebind
 * references by group name. The editor's choice lists are built from the same config data, so
 * group names are the key that ties these parts together.
 */
#include "Data/GSOComponentSystemDescriptor.h"

#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOPropertyMetadata.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOLogicImplementor.h"
#include "GloamDebugDraw.h"
#include "UnClassBuilder.h"
#include "UnMath.h"

IMPLEMENT_CLASS(UGSOInteractionZone) {
  CONFIG(Engine);
  PROPERTY(mNameId, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
  PROPERTY(mMeshName, CPF_Edit);
  PROPERTY(mMinDistance, CPF_Edit);
  PROPERTY(mMaxDistance, CPF_Edit);
  PROPERTY(mAngle, CPF_Edit);
  // The world transform is transient: SetWorldTransform fills it in at run time and DrawDebug
  // reads it, so a zone that has not been given one is drawn with whatever these fields held
  // before.
  PROPERTY(mWorldLocation, CPF_Transient);
  PROPERTY(mWorldRotation, CPF_Transient);
}

IMPLEMENT_STRUCT(FGSOInteractionRecord, GloamGame) {
  PROPERTY(mRadius);
  // Validate tests the two low bits of mSetFlags to tell records that were set explicitly from
  // those that were not.
  PROPERTY(mSetFlags);
  PROPERTY(mGroupName);
  PROPERTY(mInteractionName);
  PROPERTY_INT(mFlags);
  PROPERTY(mYawRange);
  PROPERTY(mPitchRange);
}

IMPLEMENT_STRUCT(FGSOGroupEntry, GloamGame) {
  PROPERTY_INT(mFlags);
  PROPERTY(mActionId);
  PROPERTY(mGroupName);
}

IMPLEMENT_STRUCT(FGSOContextualActionEntry, GloamGame) {
  PROPERTY(mContextualAction);
  PROPERTY(mActionId);
  PROPERTY(mGroupName);
}

IMPLEMENT_STRUCT(FGloamTargetingHotspot, GloamGame) {
  PROPERTY(mRadius);
  PROPERTY(mName);
  PROPERTY(mCentre);
  PROPERTY(mFacing);
  PROPERTY_INT(mFlags);
  PROPERTY(mGroupName);
  PROPERTY(mEnableKey);
  PROPERTY(mHorizontalArc);
  PROPERTY(mVerticalArc);
  PROPERTY(mOverrideName);
}

IMPLEMENT_STRUCT(FGSOPropertyDeclaration, GloamGame) {
  PROPERTY(mKind);
  PROPERTY(mListKey);
  PROPERTY(mName);
  PROPERTY(mInitialValue);
  PROPERTY(mMetadata);
}

IMPLEMENT_CLASS(UGSOComponentSystemDescriptor) {
  PROPERTY(mConfigData, CPF_Edit);
  PROPERTY(mLogicImplementor, CPF_Edit);
  PROPERTY(mInteractionZones, CPF_Edit);
  PROPERTY(mInteractionRecords, CPF_Edit);
  PROPERTY(mGroupEntries, CPF_Edit);
  PROPERTY(mContextualActions, CPF_Edit);
  PROPERTY(mPropertyDeclarations, CPF_Edit);
  PROPERTY(mTargetingHotspots, CPF_Edit);
  // The next free config data id, kept as a property without CPF_Edit so that it persists with the
  // descriptor but is not edited by hand. Resetting it would let OnConfigDataEdited give out ids
  // already in use.
  PROPERTY(mNextConfigDataIndex);
}

IMPLEMENT_STRUCT(FGSOGroupOverride, GloamGame) {
  PROPERTY(mGroupName);
  PROPERTY(mInitialStateList);
}

IMPLEMENT_CLASS(UGSOComponentSystemOverrideDescriptor) { PROPERTY(mGroupOverrideList, CPF_Edit); }

namespace {

const FName& UndefinedName() {
  // A function-local static is built on the first call, so the name does not depend on the order
  // in which files set up their globals.
  static const FName Name(TEXT("Undefined"));
  return Name;
}

// The engine's rotation units of a degree.
constexpr FLOAT RotationUnitsPerDegree = 182.04445f;
// Each arc is drawn as this many straight lines. It is also the divisor in DrawDebug and so must
// not be zero.
constexpr INT ArcSegments = 8;

}  // namespace

// ----------------------------------------------------------------------------------------------
// Interaction zones.

void UGSOInteractionZone::SetWorldTransform(const FVector& _Location, const FRotator& _Rotation) {
  mWorldLocation = _Location;
  mWorldRotation = _Rotation;
}

void UGSOInteractionZone::ValidateZone(TArray<FGSOValidationMessage>& _Messages) const {
  // The descriptor's Validate calls this when some action needs a zone. Both names are tested on
  // their own, so one zone can give two messages.
  if (mNameId.IsNone()) AddValidationMessage(_Messages, 1, TEXT("GSOInteractionZone: mNameId is invalid"));
  if (mSocketName.IsNone()) AddValidationMessage(_Messages, 1, TEXT("GSOInteractionZone: mSocketName is invalid"));
}

void UGSOInteractionZone::DrawDebug(UGloamDebugDrawComponent* /*_DebugDraw*/, UObject* /*_Target*/, INT _Kind) const {
  const FColor Colors[] = {FColor(255, 0, 0, 255), FColor(0, 255, 0, 255), FColor(0, 0, 255, 255), FColor(0, 255, 255, 255)};
  // A kind outside 0 to 3 falls back to the first colour, red, instead of reading past the array.
  const FColor Color = Colors[_Kind >= 0 && _Kind < 4 ? _Kind : 0];
  const FMatrix Frame = FRotationTranslationMatrix(mWorldRotation, mWorldLocation);
  // Distances below 1 are raised to 1, so an unset zone still has a small visible outline.
  const FLOAT Radii[2] = {Max(mMinDistance, 1.f), Max(mMaxDistance, 1.f)};
  // Half the opening angle in rotation units, since the zone spreads equally to both sides of
  // forward. An mAngle of 90 gives 90 * 182.04445 * 0.5, truncated to 8192.
  const INT HalfSpan = appTrunc(mAngle * RotationUnitsPerDegree * 0.5f);
  // A point of the zone's frame at a distance and a yaw off its forward direction.
  auto Point = [&](FLOAT _Radius, INT _Yaw) {
    const FVector Direction = FRotator(0, _Yaw, 0).Vector();
    // The direction is scaled in the zone's own frame first; the matrix then turns it by the
    // zone's rotation and moves it to the zone's location.
    return Frame.TransformFVector(Direction * _Radius);
  };
  // The two straight edges of the zone, running from the near radius to the far one. The loop
  // after them closes the shape with one arc at each radius.
  for (INT Side : {-HalfSpan, HalfSpan}) DrawDebugLine(Point(Radii[0], Side), Point(Radii[1], Side), Color, FALSE, 0.f);
  for (FLOAT Radius : Radii) {
    for (INT Segment = 0; Segment < ArcSegments; ++Segment) {
      // Multiplying before dividing keeps rounding from adding up, and each piece starts where the
      // last one ended. With HalfSpan 8192, segment 0 runs from -8192 to -6144 and segment 7 ends
      // at exactly 8192.
      const INT From = -HalfSpan + (2 * HalfSpan * Segment) / ArcSegments;
      const INT To = -HalfSpan + (2 * HalfSpan * (Segment + 1)) / ArcSegments;
      DrawDebugLine(Point(Radius, From), Point(Radius, To), Color, FALSE, 0.f);
    }
  }
}

// ----------------------------------------------------------------------------------------------
// The system descriptor.

FGSOInteractionRecord UGSOComponentSystemDescriptor::MakeDefaultInteractionRecord() {
  // The record that Validate appends when no listed record stops it: radius 6, group "Default",
  // the name "Undefined" and full 360 ranges for yaw and pitch. mSetFlags is not assigned here and
  // keeps the value the struct starts with.
  FGSOInteractionRecord Record;
  Record.mRadius = 6.f;
  Record.mGroupName = FName(TEXT("Default"));
  Record.mInteractionName = UndefinedName();
  Record.mFlags = 0x1;
  Record.mYawRange = 360.f;
  Record.mPitchRange = 360.f;
  return Record;
}

void UGSOComponentSystemDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  // Besides reporting, this changes the descriptor: null config data goes, null zones go when
  // zones are needed, unnamed records are named and a default record may be added. Running it can
  // therefore alter what is saved.
  Super::Validate(_Messages, _Context);
  // Nulls are removed before the count, so a list holding nothing else is reported as empty. The
  // loop below relies on this too, as it calls Validate on the entries without a null test.
  mConfigData.RemoveItem(nullptr);
  if (mConfigData.Num() == 0) {
    AddValidationMessage(_Messages, 1,
                         TEXT("GSOComponentSystemDescriptor: mConfigData cannot be empty it must contain at least a GSOConfigDataGlobal"));
  } else {
    for (UGSOConfigData* ConfigData : mConfigData) ConfigData->Validate(_Messages);
  }

  if (!mLogicImplementor) {
    AddValidationMessage(_Messages, 1, TEXT("GSOComponentSystemDescriptor: mLogicImplementor cannot be empty"));
  } else {
    mLogicImplementor->Validate(_Messages, FindOwnerDefinition());
  }

  UBOOL bNeedsZone = FALSE;
  for (UGSOConfigData* ConfigData : mConfigData) {
    const auto* Global = Cast<UGSOConfigDataGlobal>(ConfigData);
    // Having Global in the condition skips config data of other kinds, and bNeedsZone ends the
    // search at the first action that needs a zone.
    for (INT Index = 0; Global && Index < Global->mActionList.Num() && !bNeedsZone; ++Index) {
      const UGSOConfigSubDataAction* Action = Global->mActionList(Index);
      bNeedsZone = Action && Action->HasInteraction(4, 0);
    }
  }
  if (bNeedsZone) {
    // Zones are cleaned and checked only when an action needs one. Without such an action an empty
    // list is accepted and null zones stay in it.
    mInteractionZones.RemoveItem(nullptr);
    if (mInteractionZones.Num() == 0) {
      AddValidationMessage(_Messages, 1, TEXT("GSOComponentSystemDescriptor: No zone specified"));
    } else {
      for (const UGSOInteractionZone* Zone : mInteractionZones) Zone->ValidateZone(_Messages);
    }
  }

  // Records set explicitly get a name; without one that is not, a default record joins them.
  for (FGSOInteractionRecord& Record : mInteractionRecords) {
    // A record with neither low bit set ends the whole method, so no default is added. For
    // example, 0x2 & 0x3 is 2 and the loop goes on, while 0x4 & 0x3 is 0 and it returns. An empty
    // list goes straight to adding the default.
    if (!(Record.mSetFlags & 0x3)) return;
    if (Record.mInteractionName.IsNone()) Record.mInteractionName = UndefinedName();
  }
  mInteractionRecords.AddItem(MakeDefaultInteractionRecord());
}

UBOOL UGSOComponentSystemDescriptor::HasChangedFrom(const UObject* _Other) const {
  // An object of another class counts as unchanged here, not as changed, so callers must not read
  // FALSE as proof of equality.
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  if (Super::HasChangedFrom(_Other)) return TRUE;
  const auto* Other = static_cast<const UGSOComponentSystemDescriptor*>(_Other);
  if (Other->mConfigData.Num() != mConfigData.Num()) return TRUE;
  // Config data is compared by position and group name alone, with a null entry standing as None.
  // Swapping two entries of different groups counts as a change; editing values inside an entry
  // does not show in this loop.
  for (INT Index = 0; Index < mConfigData.Num(); ++Index) {
    const FName Mine = mConfigData(Index) ? mConfigData(Index)->GetGroupName() : FName();
    const FName Theirs = Other->mConfigData(Index) ? Other->mConfigData(Index)->GetGroupName() : FName();
    if (Mine != Theirs) return TRUE;
  }
  // With one implementor missing the descriptors differ, and with both missing they do not. Past
  // this line both pointers can be used.
  if (!mLogicImplementor || !Other->mLogicImplementor) return mLogicImplementor != Other->mLogicImplementor;
  return mLogicImplementor->DiffersFrom(Other->mLogicImplementor);
}

UGloamSmartObjectDefinition* UGSOComponentSystemDescriptor::FindOwnerDefinition() const {
  // Climbs the chain of outers to the nearest definition. The result is null when the descriptor
  // is not nested in one.
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (auto* Definition = Cast<UGloamSmartObjectDefinition>(Outer)) return Definition;
  }
  return nullptr;
}

void UGSOComponentSystemDescriptor::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  // Ids and references are brought up to date before the base class handles the edit. The property
  // is matched by its name, so renaming mConfigData means changing this text as well.
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() == FName(TEXT("mConfigData"))) OnConfigDataEdited();
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

void UGSOComponentSystemDescriptor::OnConfigDataEdited() {
  for (UGSOConfigData* ConfigData : mConfigData) {
    if (!ConfigData) continue;
    // An id of -1 means not numbered yet. Entries that have an id keep it, and the counter only
    // goes up here: at 5, two new entries get 5 and 6, and removing one later does not free its
    // number.
    if (ConfigData->mConfigDataId == -1) ConfigData->mConfigDataId = mNextConfigDataIndex++;
    auto* Reference = Cast<UGSOConfigDataReference>(ConfigData);
    if (!Reference) continue;
    // A reference that already has a target may only move to config data of the same class; one
    // without a target accepts any class.
    UClass* TargetClass = Reference->mReferencedConfigData ? Reference->mReferencedConfigData->GetClass() : nullptr;
    for (UGSOConfigData* Candidate : mConfigData) {
      // References are passed over as candidates, so a reference points at real config data and
      // not at another reference.
      if (!Candidate || Candidate == Reference || Candidate->IsA(UGSOConfigDataReference::StaticClass())) continue;
      if ((!TargetClass || Candidate->GetClass() == TargetClass) && Candidate->GetGroupName() == Reference->mReferencedGroupName) {
        // The first match in list order wins. With no match the earlier target stays as it was.
        Reference->mReferencedConfigData = Candidate;
        break;
      }
    }
  }
}

void UGSOComponentSystemDescriptor::GetEditorChoices(const UProperty* _Property, INT _Index, TArray<FString>& _OutChoices) const {
  if (!_Property) return;
  const FName Name = _Property->GetFName();
  const UBOOL bActions = Name == FName(TEXT("mActionId"));
  const UBOOL bGroups = Name == FName(TEXT("mGroupName"));
  if (!bActions && !bGroups && Name != FName(TEXT("mReferenceGroupName"))) return;
  // "Default" is offered even when no global config data uses that group.
  if (bGroups) _OutChoices.AddItem(TEXT("Default"));
  for (const UGSOConfigData* ConfigData : mConfigData) {
    const auto* Global = Cast<UGSOConfigDataGlobal>(ConfigData);
    if (!Global) continue;
    if (!bActions) {
      _OutChoices.AddItem(Global->GetGroupName().ToString());
      continue;
    }
    // Action choices belong to one group entry, so they need a valid _Index. If entry 2 has group
    // "Door", only the global config data of group "Door" supplies its actions.
    if (!mGroupEntries.IsValidIndex(_Index) || Global->GetGroupName() != mGroupEntries(_Index).mGroupName) continue;
    for (const UGSOConfigSubDataAction* Action : Global->mActionList) {
      if (Action) _OutChoices.AddItem(Action->mNameId.ToString());
    }
    // Only the first config data of that group is used; later ones with the same name add nothing.
    return;
  }
}

void UGSOComponentSystemDescriptor::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  // The engine's hook names no element: the action choices need one and stay empty here.
  GetEditorChoices(Property, INDEX_NONE, OutChoices);
}

// ----------------------------------------------------------------------------------------------
// The override.

void UGSOComponentSystemOverrideDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (mGroupOverrideList.Num() == 0) {
    AddValidationMessage(_Messages, 1,
                         TEXT("UGSOComponentSystemOverrideDescriptor: mGroupOverrideList cannot be empty it must contain at least a group"));
    // Nothing is left to check in an empty list, so its one message is enough.
    return;
  }
  // The loop goes through to the end and tests group and state list separately, so an entry
  // missing both gives two messages.
  for (INT Index = 0; Index < mGroupOverrideList.Num(); ++Index) {
    if (mGroupOverrideList(Index).mGroupName.IsNone()) {
      AddValidationMessage(_Messages, 1,
                           FString::Printf(TEXT("UGSOComponentSystemOverrideDescriptor: mGroupOverrideList no group specified at index: %d"), Index));
    }
    if (mGroupOverrideList(Index).mInitialStateList.Num() == 0) {
      AddValidationMessage(_Messages, 1,
                           TEXT("UGSOComponentSystemOverrideDescriptor: mInitialStateList cannot be empty it must contain at least an "
                                "initial state"));
    }
  }
}

void UGSOComponentSystemOverrideDescriptor::GetEditorChoices(const UProperty* _Property, INT _Index,
                                                            TArray<FString>& _OutChoices) const {
  if (!_Property) return;
  const UGloamSmartObjectVariationDefinition* Variation = nullptr;
  // Climbs the outers until a variation definition is found. An override that sits outside one
  // gets no choices, as the groups and states come from the variation.
  for (UObject* Outer = GetOuter(); Outer && !Variation; Outer = Outer->GetOuter()) {
    Variation = Cast<UGloamSmartObjectVariationDefinition>(Outer);
  }
  if (!Variation) return;
  const FName Name = _Property->GetFName();
  const UBOOL bGroups = Name == FName(TEXT("mGroupName"));
  // Mesh groups do not depend on an entry, so they are offered even when _Index is INDEX_NONE.
  if (bGroups && Variation->mDefinitionTemplate) {
    TArray<UGSOComponentBasicMeshDescriptor*> Meshes;
    Variation->mDefinitionTemplate->CollectBasicMeshDescriptors(Meshes);
    for (const UGSOComponentBasicMeshDescriptor* Mesh : Meshes) _OutChoices.AddItem(Mesh->mGroupName.ToString());
    TArray<UGSOComponentTargetableMeshReferenceDescriptor*> References;
    Variation->mDefinitionTemplate->CollectTargetableMeshReferenceDescriptors(References);
    for (const UGSOComponentTargetableMeshReferenceDescriptor* Reference : References) _OutChoices.AddItem(Reference->mGroupName.ToString());
  }
  const UGSOComponentSystemDescriptor* Logic = Variation->GetLogicDescriptor();
  // From here on the choices belong to a single entry, whose group selects the global config data
  // to read.
  if (!Logic || !mGroupOverrideList.IsValidIndex(_Index)) return;
  for (const UGSOConfigData* ConfigData : Logic->mConfigData) {
    const auto* Global = Cast<UGSOConfigDataGlobal>(ConfigData);
    if (!Global || Global->GetGroupName() != mGroupOverrideList(_Index).mGroupName) continue;
    // Initial states come from the config data of the entry's own group, so the group has to be
    // chosen before any states appear.
    if (Name == FName(TEXT("mInitialStateList"))) {
      for (const FName& State : Global->mStateNameList) _OutChoices.AddItem(State.ToString());
    } else if (bGroups) {
      _OutChoices.AddItem(Global->GetGroupName().ToString());
    }
    return;
  }
}

void UGSOComponentSystemOverrideDescriptor::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  // The engine's hook names no element: the group-entry choices need one and stay empty here.
  GetEditorChoices(Property, INDEX_NONE, OutChoices);
}
