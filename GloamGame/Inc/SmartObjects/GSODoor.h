// Doors: while one opens or closes for an interactant, it pushes the other pawns in its way
// towards the socket on the side they are to leave by.
#pragma once

#include "Data/GSOPropertyHandle.h"
#include "GloamSmartObject.h"

class AGloamPawn;

// A pawn the door pushes, and whether it still stood in the door's way this frame.
struct FGSODoorPushedPawn {
  AGloamPawn* mPawn = nullptr;
  BITFIELD mbOverlapping : 1 = 0;
};
DECLARE_STRUCT(FGSODoorPushedPawn)

// mDoorFlags.
enum : DWORD {
  GSODOOR_TickingRequested = 0x1,
  GSODOOR_Pushing = 0x2,
  GSODOOR_InteractantFront = 0x4,
};

class AGSODoor : public AGloamSmartObject {
  DECLARE_CLASS(AGSODoor, AGloamSmartObject, CLASS_Config, GloamGame)

public:
  // The result listener's calls: the script's to answer, nothing native.
  SCRIPT_EVENT(void, OnInteractionStarted, (AActor * SmartObject, FGloamSORequestResult Result))
  SCRIPT_EVENT(void, OnInteractionCompleted, (AActor * SmartObject, FGloamSORequestResult Result))
  NOT_REFLECTED DWORD mDoorFlags = 0;
  AGloamPawn* mInteractant = nullptr;
  FName mCurrentGroup;
  TArray<FGSODoorPushedPawn> mPushedPawns;
  class UGloamSmartObjectResultListener* mResultListener = nullptr;

  // Starts pushing for the ticket in progress, when its group is unlocked and not blocked.
  virtual void StartPushing();
  // Stops once the door neither opens nor closes; every pushed pawn stops.
  virtual void StopPushing();
  void UpdatePawnPushing();
  // Which side's mesh and socket a pawn at that local X is pushed to; FALSE for none.
  UBOOL ChoosePushTarget(FLOAT _LocalX, FName& _OutSideMesh, FName& _OutSocket) const;
  void ComputePushVelocity(AGloamPawn* _Pawn, FName _SideMesh, FName _Socket);
  UBOOL IsOpening() const;
  UBOOL IsClosing() const;
  // The door's plane through its location, facing its front (local X): positive in front.
  FLOAT GetPlaneDot(const FVector& _Location) const;

  void TickSpecial(FLOAT _DeltaSeconds) override;
  void SetSOTickingPolicy(UBOOL _bTickable) override;
  UBOOL IsRelevantForUpdate() override;
  void OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // The group's "mIsOpening", "mIsClosing" and "mIsOpenSideFront", bound while pushing.
  NOT_REFLECTED FGSOPropertyHandle mIsOpeningHandle;
  NOT_REFLECTED FGSOPropertyHandle mIsClosingHandle;
  NOT_REFLECTED FGSOPropertyHandle mIsOpenSideFrontHandle;
};

// The truth of a boolean, byte or integer value; FALSE for another kind or none.
UBOOL IsGSOPropertyTrue(const FGSOPropertyValue* _Value);
