// The controller's record of its NPC: filled when a level unloads or a checkpoint is taken, kept
// when it is handed back; the NPC's spawning and set-up use the kept record.
#include "GloamAIController.h"

#include "GloamAINPCObjects.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "Data/GSOInteractionSlot.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_STRUCT(FGloamAISkinPartRecord, GloamGame) {
  PROPERTY(mPartName);
  PROPERTY(mData);
  PROPERTY(mValue);
  PROPERTY_BOOL(mFlag0);
  PROPERTY_BOOL(mFlag1);
  PROPERTY_BOOL(mFlag2);
  PROPERTY(mMeshPath);
  PROPERTY(mMaterialPaths);
}

IMPLEMENT_STRUCT(FGloamAIControllerRecord, GloamGame) {
  PROPERTY_BOOL(bIsValid);
  PROPERTY_BOOL(bHasPawnState);
  PROPERTY(mPawnID);
  PROPERTY(mLocation);
  PROPERTY(mRotation);
  PROPERTY(mSpawnerName);
  PROPERTY(mSpawnPointName);
  PROPERTY(mWaypointName);
  PROPERTY(mWaypointNumber);
  PROPERTY(mMissingAttachments);
  PROPERTY(mPawnCounter);
  PROPERTY(mSmartObjectProperties);
  PROPERTY_BOOL(bHasSkinState);
  PROPERTY(mSkinParts);
  PROPERTY(mPose);
  PROPERTY(mCarriedObjectClassPath);
  PROPERTY(mFocusState);
  PROPERTY(mHandState);
  PROPERTY_BOOL(bIsDead);
  PROPERTY_BOOL(bDeathFlag);
  PROPERTY(mPawnTimer);
  PROPERTY(mContainerID);
  PROPERTY(mStance);
  PROPERTY(mPawnStateByte);
  PROPERTY(mGUID);
  PROPERTY_BOOL(bOverrideValue);
  PROPERTY(mOverrideValue);
  PROPERTY(mExtraName);
  PROPERTY_BOOL(bPawnFlag0);
  PROPERTY(mRoomID);
  PROPERTY_BOOL(mFlagDragged);
  PROPERTY_BOOL(mFlagDragState);
  PROPERTY_BOOL(mFlagPawnByte);
  PROPERTY_BOOL(mFlagPawn11);
  PROPERTY_BOOL(mFlagAltOverrideEvent);
}

namespace {

// Bits of the pawn's flag words that the record carries.
constexpr DWORD NPCFLAG_Bit11 = 1u << 11;
constexpr DWORD NPCFLAG_AltOverrideEvent = 1u << 15;
constexpr DWORD NPCFLAG_DeathVariant = 1u << 16;
constexpr DWORD NPCFLAGS2_Dragged = 1u << 8;
constexpr DWORD NPCFLAGS2_DragState = 1u << 9;

// The focus state of a pawn without focus control.
constexpr BYTE NoFocusState = 7;
// The raise of a location saved in an interaction slot, so that the NPC comes back above it.
constexpr FLOAT SlotLocationRaise = 50.f;

// The placement of the interaction slot the NPC holds on the smart object it interacts with.
const UGSOInteractionSlotTicket* FindHeldSlot(AGloamPawn_NPC* _NPC) {
  AGloamSmartObject* Object = _NPC->mInteractingSmartObject;
  if (!Object || Object->IsPendingKillActor()) return nullptr;
  const UGSOInteractionSlot* Slot = Object->GetInteractionSlot();
  if (!Slot || !Slot->mCurrentTicket || Slot->mCurrentTicket->mInteractant != _NPC) return nullptr;
  return Slot->mCurrentTicket;
}

}  // namespace

void AGloamAIController::CreatePersistentRecord(FGloamAIControllerRecord& _OutRecord) {
  _OutRecord.bIsValid = 1;
  _OutRecord.bHasPawnState = 0;

  if (AWaypointNPCSpawnerBase* Spawner = mSpawnPoint ? mSpawnPoint->GetOwnerSpawner() : nullptr) {
    _OutRecord.mSpawnerName = FName(*Spawner->GetPathName());
    _OutRecord.mSpawnPointName = mSpawnPoint->GetFName();
    _OutRecord.mLocation = Spawner->Location;
  }

  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC || NPC->IsPendingKillActor() || !(NPC->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_AIInitialised)) return;

  _OutRecord.bHasPawnState = 1;
  const UBOOL bDead = NPC->IsDead();

  if (const FGuid* Guid = NPC->GetPersistenceGuid()) _OutRecord.mGUID = *Guid;

  if (const UGSOInteractionSlotTicket* Slot = NPC->IsInteracting() ? FindHeldSlot(NPC) : nullptr) {
    _OutRecord.mLocation = Slot->mLocation + FVector(0.f, 0.f, SlotLocationRaise);
    _OutRecord.mRotation = Slot->mRotation;
  } else {
    _OutRecord.mLocation = NPC->Location;
    _OutRecord.mRotation = NPC->Rotation;
  }

  _OutRecord.bIsDead = bDead ? 1 : 0;
  _OutRecord.bDeathFlag = (NPC->mNPCFlags & NPCFLAG_DeathVariant) ? 1 : 0;
  _OutRecord.mFlagAltOverrideEvent = (NPC->mNPCFlags & NPCFLAG_AltOverrideEvent) ? 1 : 0;

  // A search or a chase is not resumed: the NPC comes back calm, its hands empty.
  const BYTE Container = NPC->GetContainerId();
  if (Container == 4 || Container == 5) {
    _OutRecord.mContainerID = 1;
    _OutRecord.mPawnStateByte = 2;
    if (const AWaypoint* Waypoint = Cast<AWaypoint>(NPC->mCurrentDutyAnchor)) {
      _OutRecord.mContainerID = (Waypoint->mFlags & 0x1) ? 1 : 2;
    }
    FGloamAIStance Desired;
    GetDesiredStance(Desired, _OutRecord.mContainerID);
    _OutRecord.mStance = Desired.mStance;
    // Its vision, hearing and touch are on again, as a calm NPC's are.
    if (!bDead) {
      NPC->EnableAllSensors(TRUE);
    }
    _OutRecord.mHandState[0] = 0;
    _OutRecord.mHandState[1] = 0;
  } else {
    _OutRecord.mContainerID = Container;
    FGloamAIStance Current;
    NPC->GetStanceDescriptor(Current);
    _OutRecord.mStance = Current.mStance;
    _OutRecord.mHandState[0] = NPC->mPropInHand[0];
    _OutRecord.mHandState[1] = NPC->mPropInHand[1];
  }

  if (mCarriedObject && !mCarriedObject->IsPendingKillActor()) {
    _OutRecord.mCarriedObjectClassPath = FName(*mCarriedObject->GetClass()->GetPathName());
  }

  _OutRecord.mFocusState = NPC->mFocusManager ? 0 : NoFocusState;

  _OutRecord.mPose.Empty();
  if (bDead && NPC->Mesh) _OutRecord.mPose = NPC->Mesh->LocalAtoms;

  // What its skinning dressed it in, so that it comes back wearing the same; one dressed in its
  // default body has nothing to say.
  _OutRecord.mSkinParts = NPC->mSkinParts;
  _OutRecord.bHasSkinState = NPC->mSkinParts.Num() > 0 ? 1 : 0;

  _OutRecord.mRoomID = NPC->GetCurrentRoomId();

  _OutRecord.mFlagDragged = (NPC->mNPCFlags2 & NPCFLAGS2_Dragged) ? 1 : 0;
  _OutRecord.mFlagDragState = (NPC->mNPCFlags2 & NPCFLAGS2_DragState) ? 1 : 0;
  _OutRecord.mFlagPawn11 = (NPC->mNPCFlags & NPCFLAG_Bit11) ? 1 : 0;
  _OutRecord.bPawnFlag0 = (NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_AlertDutyFirst) ? 1 : 0;

  // The duty's waypoint, when the NPC is calm and its first duty is not its spawner.
  if (AGloamAIController* Owner = Cast<AGloamAIController>(NPC->Controller);
      Owner && Owner->GetCurrentContainerID() == 1 && NPC->mDutyContainer) {
    UObject* DutyOwner = NPC->mDutyContainer->GetDuty(0);
    if (DutyOwner && !DutyOwner->IsA(AWaypointNPCSpawnerBase::StaticClass())) {
      _OutRecord.mWaypointName = DutyOwner->GetFName();
      if (const AWaypoint* Waypoint = Cast<AWaypoint>(DutyOwner)) _OutRecord.mWaypointNumber = Waypoint->mNumber;
    }
  }
}

void AGloamAIController::ApplyPersistentRecord(const FGloamAIControllerRecord& _Record) {
  // A copy: names, arrays and strings deeply, bits one by one; the spawning and set-up act on it.
  mRecord = _Record;
}
