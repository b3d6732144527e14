// Whether a smart object is validly built: its placement and definition checks, the messages they
// give the editor, and the construction-valid bit those messages decide.
#include "GloamSmartObject.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOValidationMessage.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamSmartObjectServices.h"
#include "GloamSocketTransforms.h"
#include "UnCollision.h"
#include "UnCoreGlobals.h"
#include "UnLevel.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// A _bNonBlocking of zero is what counts later: SetValidity takes a message with a zero Flag as
// proof that the object is invalid, while a nonzero one only informs.
void AddMessage(TArray<FGSOValidationMessage>& _Messages, BYTE _Category, BYTE _bNonBlocking, const FString& _Text) {
  FGSOValidationMessage& Message = _Messages(_Messages.Add());
  Message.Level = _Category;
  Message.Flag = _bNonBlocking;
  Message.Text = _Text;
}

// The streaming entry of the world that streams the object's level; null when none does.
ULevelStreaming* FindStreamingEntry(const AActor* _Actor) {
  ULevel* Level = _Actor->GetLevel();
  UWorld* World = _Actor->GetWorld();
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Level || !Info) return nullptr;
  // Entries are matched by their loaded level, so an entry whose level is not loaded is passed
  // over, and an object in the persistent level normally finds nothing.
  for (ULevelStreaming* Entry : Info->StreamingLevels) {
    if (Entry && Entry->LoadedLevel == Level) return Entry;
  }
  return nullptr;
}

// The interaction zone an NPC is placed at for the interaction, from the system descriptor's zones.
const UGSOInteractionZone* FindNPCZone(const UGSOComponentSystemDescriptor* _System, const UGSOConfigSubDataAction* _Action) {
  // The key list is indexed by the kind of user. This is the same 1 that CheckNPCWaypoint passes
  // first to HasInteraction, so the two must change together.
  const BYTE NPCKind = 1;
  if (!_System || !_Action->mInteractionZoneKeys.IsValidIndex(NPCKind)) return nullptr;
  const FName Key = _Action->mInteractionZoneKeys[NPCKind];
  for (const UGSOInteractionZone* Zone : _System->mInteractionZones) {
    if (Zone && Zone->mNameId == Key) return Zone;
  }
  return nullptr;
}

}  // namespace

// The messages are appended to whatever the caller already holds, and SetValidity then judges the
// whole array. A blocking message left over from an earlier check would therefore make this object
// invalid too.
void AGloamSmartObject::UpdateValidity(TArray<FGSOValidationMessage>& _Messages) {
  // A cooked object keeps the validity it was cooked with.
  if (GUseSeekFreeLoading && (mSmartObjectFlags & SOF_Cooked)) return;
  CheckPlacement(_Messages);
  SetValidity(_Messages, FALSE);
}

void AGloamSmartObject::UpdateValidity() {
  TArray<FGSOValidationMessage> Messages;
  UpdateValidity(Messages);
}

// One message with a zero Flag is enough to clear the construction-valid bit: flags 1, 1, 0 give
// invalid, flags 1, 1 give valid, and an empty array is valid unless _bForceInvalid is set.
void AGloamSmartObject::SetValidity(const TArray<FGSOValidationMessage>& _Messages, UBOOL _bForceInvalid) {
  UBOOL bValid = !_bForceInvalid;
  for (const FGSOValidationMessage& Message : _Messages) bValid = bValid && Message.Flag != 0;
  if (bValid) {
    mSmartObjectFlags |= SOF_ConstructionValid;
    return;
  }
  mSmartObjectFlags &= ~SOF_ConstructionValid;
  // In cooked play an invalid object stays inert, and rebuilds at its next Instantiate.
  if (IsSmartObjectTemplate(this) || !GUseSeekFreeLoading) return;
  // Templates and objects outside cooked play have already returned with only the bit cleared.
  // Here the components go as well, and both versions fall back to zero.
  ClearComponents(GetArchetypeSmartObject());
  mTemplateVersion = 0;
  mVariationVersion = 0;
}

void AGloamSmartObject::Build(TArray<FGSOValidationMessage>& _Messages) {
  // The loop walks a copy of the list, so an instance that adds or removes entries while it builds
  // cannot upset the iteration.
  for (UGSOConfigDataInstance* Instance : TArray<UGSOConfigDataInstance*>(mConfigDataInstanceList)) {
    if (Instance) Instance->Build(_Messages);
  }
  // Build problems decide the bit in the same way as placement problems, including messages that
  // were in the array before the call.
  SetValidity(_Messages, FALSE);
}

// The descriptor of an instance definition takes precedence, and the edition definition is asked
// only when that gives none. With neither, the object is not saved.
UBOOL AGloamSmartObject::ShouldBeSaved() {
  const UGloamSmartObjectDescriptor* Shared = nullptr;
  if (const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(mDefinition)) Shared = Instance->GetInstanceObjectDescriptor();
  if (!Shared) {
    const UGloamSmartObjectEditionDefinition* Edition = GetSmartObjectEditionDefinition(this);
    Shared = Edition ? Edition->GetObjectDescriptor() : nullptr;
  }
  return Shared && (Shared->mFlags & GSOSHARED_SupportsPersistency) != 0;
}

// Each check appends its own message and the next one still runs, so the editor gets all problems
// in one pass. Nothing here touches the validity bit; the caller passes the messages to
// SetValidity.
void AGloamSmartObject::CheckPlacement(TArray<FGSOValidationMessage>& _Messages) {
  UObject* Archetype = GetArchetype();
  // An archetype that is just the class default object, together with no definition, means the
  // object has lost the template it was placed from.
  if (!mDefinition && Archetype && Archetype->HasAnyFlags(RF_ClassDefaultObject)) {
    AddMessage(_Messages, 0, 0, TEXT("Missing archetype object! (Probably the result of its deletion by somebody else)"));
  }
  if (const ULevelStreaming* Streaming = FindStreamingEntry(this)) {
    // A shared level blocks validity, while a fully static one only warns. At most one of the two
    // is reported, the shared level first.
    if (Streaming->SharingEntryCount > 0) {
      AddMessage(_Messages, 0, 0, TEXT("Smart Object reside in a shared level, which is not supported!"));
    } else if (Streaming->bIsFullyStatic) {
      AddMessage(_Messages, 0, 1,
                 TEXT("Smart Object reside in a streaming level that is marked Fully Static, which is not supported!"));
    }
  }
  UWorld* World = GetWorld();
  if (World && GetLevel() && GetLevel() == World->PersistentLevel && ShouldBeSaved()) {
    AddMessage(_Messages, 0, 1, TEXT("This object can't be located in a persistent level as it support persistency!"));
  }
  if (mDefinition) {
    const UGloamSmartObjectEditionDefinition* Edition = GetSmartObjectEditionDefinition(this);
    const UGloamSmartObjectDescriptor* Shared = Edition ? Edition->GetObjectDescriptor() : nullptr;
    // The skip flag spares only the definition itself; the exposed descriptors and the config
    // instances below are still validated. Without a descriptor the definition is validated.
    if (!Shared || !(Shared->mFlags & GSOSHARED_SkipDefinitionValidation)) mDefinition->Validate(_Messages, this);
    for (UGSOComponentDescriptor* Descriptor : mExposedDescriptorList) {
      if (Descriptor) Descriptor->Validate(_Messages, this);
    }
    // Null entries are removed for good, because the next loop calls Validate on each instance
    // without a test.
    mConfigDataInstanceList.RemoveItem(nullptr);
    for (UGSOConfigDataInstance* Instance : mConfigDataInstanceList) Instance->Validate(_Messages);
    for (INT i = 0; i < mComponentList.Num(); ++i) {
      // Components are looked up by identifier, so one named None could not be found again; each
      // such entry gives its own blocking message with its index.
      if (!mComponentList[i].mIdentifier.IsNone()) continue;
      AddMessage(_Messages, 1, 0,
                 FString::Printf(
                     TEXT("mComponentList contain a component identifier that contain an invalid name which will make it impossible to retrieved at index: %d!"),
                     i));
    }
    if (!(mSmartObjectFlags & SOF_NoNPCWaypointCheck)) CheckNPCWaypoint(_Messages);
  } else {
    AddMessage(_Messages, 1, 0, TEXT("Missing GloamSmartObjectEditionDefinition!"));
  }
  // The comparison is exact, so even a scale of 1.001 on one axis makes the object invalid.
  if (DrawScale != 1.f || DrawScale3D.X != 1.f || DrawScale3D.Y != 1.f || DrawScale3D.Z != 1.f) {
    AddMessage(_Messages, 0, 0, TEXT("The scale of a smart object MUST be 1.0"));
  }
}

// Warns when there is no floor near the waypoint an NPC would use. Any missing link on the way
// (global data, NPC action, zone, socket or world) ends the check silently, since there is then no
// point to test.
void AGloamSmartObject::CheckNPCWaypoint(TArray<FGSOValidationMessage>& _Messages) {
  const UGloamSmartObjectEditionDefinition* Edition = GetSmartObjectEditionDefinition(this);
  const UGSOComponentSystemDescriptor* System = Edition ? Edition->GetLogicDescriptor() : nullptr;
  const UGSOConfigDataGlobal* Global = nullptr;
  if (System) for (const UGSOConfigData* Data : System->mConfigData) {
    // The assignment runs for every entry, so Global is null again after each failed cast and
    // stays null if no entry matches.
    if ((Global = Cast<UGSOConfigDataGlobal>(Data)) != nullptr) break;
  }
  if (!Global) return;
  const UGSOConfigSubDataAction* Action = nullptr;
  for (const UGSOConfigSubDataAction* Candidate : Global->mActionList) {
    if (Candidate && Candidate->HasInteraction(1, 0)) {
      Action = Candidate;
      break;
    }
  }
  if (!Action) return;
  const UGSOInteractionZone* Zone = FindNPCZone(System, Action);
  if (!Zone) return;
  FVector Waypoint, Scale;
  FRotator Rotation;
  // The mesh named by the zone is tried first, then the main mesh with the same socket name.
  if (!GetSocketWorldTransform(Zone->mSocketName, GetMesh(Zone->mMeshName), Waypoint, Rotation, Scale) &&
      !GetSocketWorldTransform(Zone->mSocketName, GetMainMesh(), Waypoint, Rotation, Scale)) {
    return;
  }
  UWorld* World = GetWorld();
  if (!World) return;
  const UGloamSmartObjectDescriptor* Shared = Edition->GetObjectDescriptor();
  // The added 0.2 keeps the line from having zero length when no height is set. A height of 10
  // gives a reach of 10.2, so the line is 20.4 long and centred on the waypoint.
  const FLOAT Reach = (Shared ? Shared->mFloorCheckHeight : 0.f) + 0.2f;
  FCheckResult Hit(1.f);
  const UBOOL bClear = World->SingleLineCheck(Hit, this, Waypoint - FVector(0.f, 0.f, Reach), Waypoint + FVector(0.f, 0.f, Reach),
                                              TRACE_World | TRACE_StopAtAnyHit);
  // SingleLineCheck returns nonzero when the line hits nothing. A hit means there is world
  // geometry close enough to stand on, so only a clear line goes on to the warning.
  if (!bClear) return;
  AddMessage(_Messages, 0, 1,
             FString::Printf(
                 TEXT("An NPC can use this object and the waypoint named: %s is not located on the floor, so NPC won't be able to use this object correctly"),
                 *Zone->mNameId.ToString()));
}

// Cooked objects and templates keep the bit they were loaded with; any other object drops it, so a
// saved verdict does not outlive a load.
void AGloamSmartObject::PostLoad() {
  Super::PostLoad();
  // A later re-initialisation checks and builds it again.
  if (!(mSmartObjectFlags & SOF_Cooked) && !IsSmartObjectTemplate(this)) mSmartObjectFlags &= ~SOF_ConstructionValid;
}
