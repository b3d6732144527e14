// The rope placement's editor check: the limits it was given, and whether the rope can hang from
// the template's spawn socket where the object stands.
#include "Data/GSOConfigDataKinds.h"

#include "GloamSmartObject.h"
#include "GloamSocketTransforms.h"
#include "Moves/Gloam3CRopeMove.h"
#include "UnMatrix.h"
#include "UnPrimitiveComponent.h"

void UGSOConfigDataRopeInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mPitchLimits.X > mPitchLimits.Y) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataRopeInstance: Pitch limits are inverted, X is min, Y is max"));
  }
  if (mYawLimits.X > mYawLimits.Y) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataRopeInstance: Yaw limits are inverted, X is min, Y is max"));
  }
  if (!mRopeArchetype) AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataRopeInstance: No rope archetype found"));

  AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  if (!SmartObject) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataRopeInstance: Not owned by a valid smart object"));
    return;
  }
  if (!SmartObject->IsConstructionValid()) return;

  const auto* Rope = Cast<UGSOConfigDataRope>(mTemplate);
  const FName Socket = Rope ? Rope->mRopeSpawnSocketName : FName();
  UPrimitiveComponent* Mesh = nullptr;
  for (const FGloamSOComponentEntry& Entry : SmartObject->mComponentList) {
    if (Entry.mIdentifier == GetGroupName()) {
      Mesh = Cast<UPrimitiveComponent>(Entry.mComponent);
      break;
    }
  }
  // An object built as its level loads has no components yet when it is first checked: its socket
  // can only be looked for once they are there.
  if (!Mesh && SmartObject->mComponentList.Num() == 0) return;
  FVector Location;
  FRotator Rotation;
  FVector Scale;
  if (!Mesh || !GetSocketWorldTransform(Socket, Mesh, Location, Rotation, Scale)) {
    AddValidationMessage(_Messages, 1,
                         FString::Printf(TEXT("GSOConfigDataRopeInstance: Rope spawn socket not found (%s)"), *Socket.ToString()));
    return;
  }
  // The socket query answers in world space: its X axis is the anchor's direction.
  const FVector Axis = FRotationMatrix(Rotation).GetAxis(0);
  BYTE Reason = ROPEANCHOR_Ok;
  if (CheckRopeAnchor(SmartObject->GetWorld(), SmartObject, Location, Axis, mRopeLength, Reason)) return;
  switch (Reason) {
    case ROPEANCHOR_BadAngle:
      AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataRopeInstance: Rope anchor angle is bad, X axis should be in horizontal plane"));
      break;
    case ROPEANCHOR_Blocked:
      AddValidationMessage(_Messages, 0,
                           FString::Printf(TEXT("GSOConfigDataRopeInstance: Collision below rope anchor, cannot spawn rope for requested length (%0.3f)"),
                                           mRopeLength));
      break;
    default:
      AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataRopeInstance: Unknown rope anchor build error"));
      break;
  }
}
