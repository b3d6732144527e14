// What happens to a smart object reaches its logic as an event record, and the logic answers with
// a request result. Records are plain native records owned by whoever made them.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnVector.h"

class UObject;

struct FGloamSORequestResult {
  // 3: nobody answered yet.
  BYTE mResultCode = 3;
  // 0 accepted, 2 not handled (still running for a flow), 4 refused, 6 empty, 7 the trees' default.
  BYTE mStatus = 6;
  INT mValue = 0;
  UObject* mObject = nullptr;
  QWORD mValue64 = 0;

  void Reset() { *this = FGloamSORequestResult(); }
  UBOOL IsEmpty() const { return mResultCode == 3 || mStatus == 6; }
};

// Event types the trees tell apart (mType).
enum : BYTE {
  SOEVENT_Interaction = 0,
  SOEVENT_Targeting = 1,
  SOEVENT_Request = 3,
  SOEVENT_Update = 6,
};

// mExecutionMode, as the tree instance reads it: how long the flow that runs the event lives.
enum : BYTE {
  SOEVENTMODE_OneShot = 0,
  SOEVENTMODE_KeptOnMainFlow = 1,
  // Kept, and the flow owns the record: it is deleted when the flow goes back to the pool.
  SOEVENTMODE_OwnedByFlow = 2,
};

struct FGloamSmartObjectEvent {
  BYTE mType = 0;
  BYTE bIsEventType = 0;
  UObject* mSource = nullptr;
  FName mActionId;
  BYTE mInteractantType = 0;
  BYTE mInteractionMethod = 0;
  INT mEventValue = 0;
  BYTE mExecutionMode = SOEVENTMODE_OneShot;
  FName mGroupName;
  DWORD bValid : 1 = 1;

  virtual ~FGloamSmartObjectEvent() = default;
  virtual INT GetEventKind() const { return 0; }
  virtual void ReportReferencedObjects(TArray<UObject*>& _Out) const {
    if (mSource) _Out.AddItem(mSource);
  }
};

// The kinds GetEventKind answers for the events that carry a place.
enum : INT {
  SOEVENTKIND_Hit = 2,
  SOEVENTKIND_PhysicReaction = 3,
};

// Something hit the object.
struct FGloamSmartObjectHitEvent : FGloamSmartObjectEvent {
  FVector mLocation;
  FVector mNormal;
  UObject* mHitInstigator = nullptr;
  // The effects the hit plays by the surface it struck (a UGloamSurfaceDependentEvent; none: no
  // surface effect), and the physical material struck.
  UObject* mSurfaceEffects = nullptr;
  UObject* mPhysMaterial = nullptr;
  INT GetEventKind() const override { return SOEVENTKIND_Hit; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGloamSmartObjectEvent::ReportReferencedObjects(_Out);
    if (mHitInstigator) _Out.AddItem(mHitInstigator);
    if (mSurfaceEffects) _Out.AddItem(mSurfaceEffects);
    if (mPhysMaterial) _Out.AddItem(mPhysMaterial);
  }
};

// Its physics reacted: 0 break, 1 push, 2 wobble, 3 and 4 slide.
struct FGloamSmartObjectPhysicReactionEvent : FGloamSmartObjectEvent {
  FVector mLocation;
  FVector mDirection;
  BYTE mReaction = 0;
  INT GetEventKind() const override { return SOEVENTKIND_PhysicReaction; }
};
