/*
 * Pushes pawns out of the way of a swinging door. StartPushing reads the interaction ticket,
 * stores the group, the interactant and the side he stands on, and looks up the opening and
 * closing properties. From then on TickSpecial calls UpdatePawnPushing, which finds pawns in a
 * box, asks ChoosePushTarget for a socket and gives newcomers a velocity towards it. StopPushing
 * ends this, but only takes effect once the door is neither opening nor closing.
 */
#include "GSODoor.h"

#include "CollisionQuery.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamNames.h"
#include "GloamNavigationObstacles.h"
#include "GloamPawn.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSocketTransforms.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "FMemStack.h"

IMPLEMENT_STRUCT(FGSODoorPushedPawn, GloamGame) {
  PROPERTY(mPawn);
  PROPERTY_BOOL(mbOverlapping);
}

IMPLEMENT_CLASS(AGSODoor) {
  CONFIG(Engine);
  PROPERTY(mInteractant, CPF_Transient);
  PROPERTY(mCurrentGroup, CPF_Transient);
  PROPERTY(mPushedPawns, CPF_Transient);
  PROPERTY(mResultListener, CPF_Transient);
}

namespace {

// Where pawns are looked for: a box around the door's swing, and how fast they are pushed.
const FVector PushBoxHalfSize(160.f, 160.f, 100.f);
// The forward offset runs along the door's local Y axis. With the half height of 100 and the same
// lift, the box spans 0 to 200 above the door's Location.
constexpr FLOAT PushBoxForward = 80.f;
constexpr FLOAT PushBoxUp = 100.f;
// Cuts the box down: for an unrotated door it reaches local Y 80 + 160 = 240, but pawns beyond 80
// are left alone.
constexpr FLOAT PushMaxLocalY = 80.f;
constexpr FLOAT PushSpeed = 160.f * 4.f;

}  // namespace

// A null value or a type other than bool, byte or int counts as false, so callers need not check a
// handle's value first.
UBOOL IsGSOPropertyTrue(const FGSOPropertyValue* _Value) {
  if (!_Value) return FALSE;
  switch (_Value->GetType()) {
    case GSOPROP_Bool: return static_cast<const FGSOPropertyBool*>(_Value)->Value != 0;
    case GSOPROP_Byte: return static_cast<const FGSOPropertyByte*>(_Value)->Value != 0;
    case GSOPROP_Int: return static_cast<const FGSOPropertyInt*>(_Value)->Value != 0;
    default: return FALSE;
  }
}

void AGSODoor::StartPushing() {
  UGSOInteractionSlot* Slot = GetInteractionSlot();
  if (!Slot || !Slot->IsTicketInProgress()) return;
  UGSOInteractionSlotTicket* Ticket = Slot->mCurrentTicket;
  FGSOPropertyHandle Unlocked, Blocked;
  // The two properties are not treated alike: a door without mIsUnlocked is never pushed, while
  // one without mIsBlocked counts as unblocked.
  if (!FindProperty(Unlocked, FName(NAME_mIsUnlocked), Ticket->mGroupName) || !IsGSOPropertyTrue(Unlocked.GetValue())) return;
  if (FindProperty(Blocked, FName(NAME_mIsBlocked), Ticket->mGroupName) && IsGSOPropertyTrue(Blocked.GetValue())) return;
  mDoorFlags |= GSODOOR_Pushing;
  mInteractant = Cast<AGloamPawn>(Ticket->mInteractant);
  mCurrentGroup = Ticket->mGroupName;
  const AActor* Interactant = Cast<AActor>(Ticket->mInteractant);
  // Rotating the offset into door space makes X the side of the door: positive is front, and
  // exactly zero, or an interactant that is no actor, counts as back.
  const FVector Local = Interactant ? FRotationMatrix(Rotation).InverseTransformFVectorNoScale(Interactant->Location - Location) : FVector();
  if (Local.X > 0.f) mDoorFlags |= GSODOOR_InteractantFront;
  else mDoorFlags &= ~GSODOOR_InteractantFront;
  FindProperty(mIsOpeningHandle, FName(NAME_mIsOpening), mCurrentGroup);
  FindProperty(mIsClosingHandle, FName(NAME_mIsClosing), mCurrentGroup);
  FindProperty(mIsOpenSideFrontHandle, FName(NAME_mIsOpenSideFront), mCurrentGroup);
}

void AGSODoor::StopPushing() {
  // A call made while the door still moves does nothing, so it has to be repeated after the
  // movement ends.
  if (!(mDoorFlags & GSODOOR_Pushing) || IsOpening() || IsClosing()) return;
  mDoorFlags &= ~GSODOOR_Pushing;
  mInteractant = nullptr;
  for (FGSODoorPushedPawn& Pushed : mPushedPawns) {
    // The velocity stays on the pawn until it is zeroed, so this must happen before the list is
    // emptied.
    if (Pushed.mPawn) Pushed.mPawn->SetPushVelocity(FVector());
  }
  mPushedPawns.Empty();
}

// Signed distance from the door's plane along its facing direction, positive in front.
FLOAT AGSODoor::GetPlaneDot(const FVector& _Location) const {
  return (_Location - Location) | Rotation.Vector();
}

UBOOL AGSODoor::IsOpening() const { return IsGSOPropertyTrue(mIsOpeningHandle.GetValue()); }
UBOOL AGSODoor::IsClosing() const { return IsGSOPropertyTrue(mIsClosingHandle.GetValue()); }

void AGSODoor::UpdatePawnPushing() {
  if (!(mDoorFlags & GSODOOR_Pushing)) return;
  // Mark and sweep: the marks are cleared, pawns found in the box are marked again, and those left
  // unmarked are stopped and dropped at the end.
  for (FGSODoorPushedPawn& Pushed : mPushedPawns) Pushed.mbOverlapping = 0;
  const FRotationMatrix Frame(Rotation);
  const FVector Centre = Location + Frame.GetAxis(1) * PushBoxForward + FVector(0.f, 0.f, PushBoxUp);
  TArray<FCollisionQueryHit> Hits;
  {
    FMemMark Mark(GetThreadMemStack());
    FCollisionQuery::GatherHits(FCollisionQuery::Box(Centre, PushBoxHalfSize, GCC_Pawns), nullptr, Hits);
  }
  TArray<AGloamPawn*> Seen;
  for (const FCollisionQueryHit& Hit : Hits) {
    AGloamPawn* Pawn = Hit.Component ? Cast<AGloamPawn>(Hit.Component->GetOwner()) : nullptr;
    // A pawn can be hit through several components, so Seen lets it be handled once per pass.
    if (!Pawn || Pawn == mInteractant || Seen.ContainsItem(Pawn)) continue;
    Seen.AddItem(Pawn);
    FGSODoorPushedPawn* Listed = nullptr;
    for (FGSODoorPushedPawn& Pushed : mPushedPawns) {
      if (Pushed.mPawn == Pawn) Listed = &Pushed;
    }
    // A listed pawn keeps the velocity it got on entry. One that was turned down below is not
    // listed, and so is tried again on the next pass.
    if (Listed) {
      Listed->mbOverlapping = 1;
      continue;
    }
    const FVector Local = Frame.InverseTransformFVectorNoScale(Pawn->Location - Location);
    if (Local.Y > PushMaxLocalY) continue;
    FName SideMesh, Socket;
    if (!ChoosePushTarget(Local.X, SideMesh, Socket)) continue;
    ComputePushVelocity(Pawn, SideMesh, Socket);
    FGSODoorPushedPawn Entry;
    Entry.mPawn = Pawn;
    Entry.mbOverlapping = 1;
    mPushedPawns.AddItem(Entry);
  }
  // Runs backwards because Remove shifts the later entries down.
  for (INT i = mPushedPawns.Num() - 1; i >= 0; --i) {
    if (mPushedPawns[i].mbOverlapping) continue;
    if (mPushedPawns[i].mPawn) mPushedPawns[i].mPawn->SetPushVelocity(FVector());
    mPushedPawns.Remove(i);
  }
}

UBOOL AGSODoor::ChoosePushTarget(FLOAT _LocalX, FName& _OutSideMesh, FName& _OutSocket) const {
  const FName Front(NAME_DoorFront), Back(NAME_DoorBack);
  // While opening, only pawns on the side opposite the interactant are pushed: with him in front,
  // a pawn at X = -20 goes to PushTo02 and one at X = 20 is left alone. While closing, the group
  // name alone decides and the pawn's side plays no part.
  if (IsOpening()) {
    const UBOOL bFront = (mDoorFlags & GSODOOR_InteractantFront) != 0;
    if (bFront && _LocalX < 0.f) {
      _OutSideMesh = Back;
      _OutSocket = FName(NAME_PushTo02);
      return TRUE;
    }
    if (!bFront && _LocalX >= 0.f) {
      _OutSideMesh = Front;
      _OutSocket = FName(NAME_PushTo01);
      return TRUE;
    }
  } else if (IsClosing()) {
    if (mCurrentGroup == Front) {
      _OutSideMesh = Front;
      _OutSocket = FName(NAME_PushTo01);
      return TRUE;
    }
    if (mCurrentGroup == Back) {
      _OutSideMesh = Back;
      _OutSocket = FName(NAME_PushTo02);
      return TRUE;
    }
  }
  return FALSE;
}

void AGSODoor::ComputePushVelocity(AGloamPawn* _Pawn, FName _SideMesh, FName _Socket) {
  if (!_Pawn) return;
  UPrimitiveComponent* Mesh = GetMesh(_SideMesh);
  if (!Mesh) Mesh = GetMainMesh();
  FVector SocketLocation, Scale;
  FRotator SocketRotation;
  if (!Mesh || !GetSocketWorldTransform(_Socket, Mesh, SocketLocation, SocketRotation, Scale)) return;
  FVector Direction = SocketLocation - _Pawn->Location;
  // Dropping Z keeps the push horizontal. An offset of (30, 40) has length 50, so the direction is
  // (0.6, 0.8) and the velocity (384, 512). Below a squared length of 1e-8 the direction is zero,
  // which avoids dividing by almost nothing.
  Direction.Z = 0.f;
  const FLOAT SizeSquared = Direction.SizeSquared();
  Direction = SizeSquared < 1e-8f ? FVector() : Direction / appSqrt(SizeSquared);
  _Pawn->SetPushVelocity(Direction * PushSpeed);
}

void AGSODoor::TickSpecial(FLOAT _DeltaSeconds) {
  Super::TickSpecial(_DeltaSeconds);
  UpdatePawnPushing();
}

void AGSODoor::SetSOTickingPolicy(UBOOL _bTickable) {
  Super::SetSOTickingPolicy(_bTickable);
  // Kept as asked: a request to stop must not hold the door ticking.
  if (_bTickable) mDoorFlags |= GSODOOR_TickingRequested;
  else mDoorFlags &= ~GSODOOR_TickingRequested;
}

UBOOL AGSODoor::IsRelevantForUpdate() {
  // A pushing door must keep updating even if ticking was not requested, or pawns that leave the
  // box would keep their push velocity.
  if (mDoorFlags & (GSODOOR_TickingRequested | GSODOOR_Pushing)) return TRUE;
  for (UActorComponent* Component : Components) {
    const auto* PathObject = Cast<UGloamSOPathObjectComponent>(Component);
    if (PathObject && !PathObject->IsFinished()) return TRUE;
  }
  return Super::IsRelevantForUpdate();
}

void AGSODoor::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializationDone(_SmartObject);
  // The listener doubles as the mark that set-up was done, so a repeated call registers no second
  // one.
  if (mResultListener) return;
  mResultListener = ConstructObject<UGloamSmartObjectResultListener>(this);
  mResultListener->__OnInteractionStarted__Delegate.Bind(this, FName(NAME_OnInteractionStarted));
  mResultListener->__OnInteractionCompleted__Delegate.Bind(this, FName(NAME_OnInteractionCompleted));
  RegisterResultListener(mResultListener);
}

void AGSODoor::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGSODoorPushedPawn& Pushed : mPushedPawns) {
    if (Pushed.mPawn) ObjectArray.AddItem(Pushed.mPawn);
  }
}
