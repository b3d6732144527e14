/*
 * Puts the hero's hands and feet on the edge, pole or wall being climbed, by changing the four
 * effectors passed to UpdateLimbs. Each update finds the current transfer animation, carries held
 * places along with a moving base, places the hands, then the feet, and last blends a plain
 * transfer from its start to its end placements. The steps share one record per limb, and that
 * order matters: the feet copy flags the hands have just set, and the blend needs finished end
 * placements. The contact normal and code stored at the end let the next update decide whether a
 * foot may keep its last trace.
 */
#include "3C/GloamDreskVNComponent.h"

#include "GloamAnimNodeHIKReach.h"
#include "GloamDebugDraw.h"
#include "GloamPawn_Hero.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"
#include "UnSkeletalMeshHumanIK.h"
#include "UnWorld.h"

namespace {

// The function-local static builds the name on the first call, not during static initialisation.
const FName& VNavReachName() {
  static const FName Name(TEXT("VNav Reach"));
  return Name;
}

// At or below this node weight a limb is as good as blended out, so a new hold does not restart
// its blend.
constexpr FLOAT WeightThreshold = 0.004f;
// cos 30, cos 22.5 and sin 22.5.
constexpr FLOAT Cos30 = 0.8660254f;
constexpr FLOAT Cos22_5 = 0.9238795f;
constexpr FLOAT Sin22_5 = 0.3826834f;
// The transfer's thirds: the feet step from one edge to the other at these ratios.
constexpr FLOAT FirstFootRatio = 0.33f;
constexpr FLOAT SecondFootRatio = 0.67f;

// A direction carries only yaw and pitch, so the resulting rotation has no roll.
FQuat FacingQuat(const FVector& _Direction) { return FQuat(_Direction.Rotation()).GetNormalized(); }

UBOOL DiffersInAnyAxis(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) >= _Tolerance || Abs(_A.Y - _B.Y) >= _Tolerance || Abs(_A.Z - _B.Z) >= _Tolerance;
}

// Compares raw quaternion components, so q and -q count as different though they are the same
// rotation. For the moving base this costs just a needless rebase.
UBOOL DiffersInAnyAxis(const FBoneAtom& _A, const FBoneAtom& _B, FLOAT _Tolerance) {
  const FQuat& P = _A.Rotation;
  const FQuat& Q = _B.Rotation;
  return DiffersInAnyAxis(_A.Translation, _B.Translation, _Tolerance) || Abs(P.X - Q.X) >= _Tolerance ||
         Abs(P.Y - Q.Y) >= _Tolerance || Abs(P.Z - Q.Z) >= _Tolerance || Abs(P.W - Q.W) >= _Tolerance;
}

// Exact comparison of the points alone. A change of Kind or Normal goes unnoticed here; UpdateHand
// checks Kind itself.
UBOOL SamePoints(const FGloamTraversalEdge& _A, const FGloamTraversalEdge& _B) {
  return _A.Start == _B.Start && _A.End == _B.End && _A.Third == _B.Third;
}

// Where the two edges' lines cross in the ground plane; FALSE for lines as good as parallel.
UBOOL CrossContactLines(const FGloamTraversalEdge& _A, const FGloamTraversalEdge& _B, FVector& _OutPoint) {
  const FVector DA = _A.End - _A.Start;
  const FVector DB = _B.End - _B.Start;
  const FLOAT Cross = DA.X * DB.Y - DA.Y * DB.X;
  if (Abs(Cross) <= 0.0001f) return FALSE;
  const FVector Between = _B.Start - _A.Start;
  // T is not limited to 0..1, so the crossing may lie beyond either edge's end. With A from (0,0)
  // to (10,0) and B from (4,-5) to (4,5), Cross is 100, T is 40 / 100 = 0.4 and the point is
  // (4,0).
  const FLOAT T = (Between.X * DB.Y - Between.Y * DB.X) / Cross;
  _OutPoint = FVector(_A.Start.X + DA.X * T, _A.Start.Y + DA.Y * T, 0.f);
  return TRUE;
}

// The side a foot steps to from the crossing: along the edge's wall, normalised unless it is one
// already, zero when it has no length to speak of.
FVector ClearanceDirection(const FVector& _Normal) {
  FVector Direction = _Normal ^ FVector(0.f, 0.f, 1.f);
  Direction.Z = 0.f;
  const FLOAT Size2 = Direction.SizeSquared();
  // A vertical normal ends up here. The caller then puts a foot that is too close right on the
  // crossing, with its height unchanged.
  if (Size2 < 1e-8f) return FVector();
  if (Size2 != 1.f) Direction *= appInvSqrt(Size2);
  return Direction;
}

// Rebased from the last placement of a moving base to its current one.
void Rebase(const FBoneAtom& _Last, const FBoneAtom& _Current, FVector& _Location, FQuat& _Rotation) {
  // The world-space turn that takes the last rotation to the current one. It must be applied from
  // the left, below as well, or it would act in the limb's own axes.
  const FQuat Turn = (_Current.Rotation * _Last.Rotation.Inverse()).GetNormalized();
  _Location = _Current.Translation + Turn.RotateVector(_Location - _Last.Translation);
  _Rotation = (Turn * _Rotation).GetNormalized();
}

}  // namespace

UGloamDreskVNComponent::UGloamDreskVNComponent() { ResetLimbs(); }

// == Engine hooks ===================================================================================

void UGloamDreskVNComponent::Attach() {
  Super::Attach();
  mHero = Cast<AGloamPawn_Hero>(Owner);
}

void UGloamDreskVNComponent::Detach() {
  // A detach that is half of a reattach keeps the node, because Attach sets only the hero again.
  if (!IsDetachingToReattach()) mReachNode = nullptr;
  Super::Detach();
}

void UGloamDreskVNComponent::BeginPlay() {
  Super::BeginPlay();
  // The hero and the node must both be known by now: a later FindReachNode does not turn the tick
  // back on.
  if (!mHero || !mReachNode) bTickComponent = 0;
}

void UGloamDreskVNComponent::BeginDestroy() {
  ForgetHero();
  Super::BeginDestroy();
}

// With both pointers null, Tick and UpdateLimbs return early, and the node queries give their
// neutral values.
UBOOL UGloamDreskVNComponent::ForgetHero() {
  mHero = nullptr;
  mReachNode = nullptr;
  return FALSE;
}

// Clearing the transfer record as well makes the next transfer animation count as new, so
// UpdateLimbs captures fresh start placements. Only hands and feet get a trace reset, as they are
// the only limbs TraceLimb is called for.
UBOOL UGloamDreskVNComponent::ResetLimbs() {
  mLimbs.Empty();
  for (INT i = 0; i < VNLIMB_Count; ++i) {
    FGloamVNLimbRecord Limb;
    Limb.LastReachBlend = 0.f;
    if (i <= VNLIMB_RightFoot) Limb.ResetTrace();
    mLimbs.AddItem(Limb);
  }
  mTransferRecord = nullptr;
  mTransferAnimation = nullptr;
  return TRUE;
}

void UGloamDreskVNComponent::FindReachNode(const TArray<UAnimNode*>& _Nodes) {
  // Cleared first, so a list without a matching node does not leave the old one in use. The first
  // match wins.
  mReachNode = nullptr;
  for (UAnimNode* Node : _Nodes) {
    UGloamAnimNodeHIKReachVNav* Reach = Cast<UGloamAnimNodeHIKReachVNav>(Node);
    if (Reach && !Reach->IsPendingKill() && Reach->NodeName == VNavReachName()) {
      mReachNode = Reach;
      return;
    }
  }
}

void UGloamDreskVNComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (!mHero || !mReachNode || !mHero->Mesh) return;
  // A HumanIK chain over the node runs its frame itself.
  const FSkeletalMeshHumanIK* HumanIK = mHero->Mesh->GetHumanIK();
  // Updating the node here too would advance it twice in one frame.
  if (HumanIK && HumanIK->GetRoot() && HumanIK->GetRoot()->Contains(mReachNode)) return;
  mReachNode->UpdateVNav(*mHero->Mesh, DeltaSeconds);
}

// Reports the objects held through plain pointers, so that garbage collection does not free them
// while they are in use. Curve tables may have empty slots, which are skipped.
void UGloamDreskVNComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (UObject* Object : {(UObject*)mHero, (UObject*)mReachNode, (UObject*)mTransferAnimation}) {
    if (Object) ObjectArray.AddItem(Object);
  }
  for (const TArray<UCurve*>* Table : {&mUpCurves, &mUpDiagonalCurves, &mDownCurves, &mDownDiagonalCurves, &mHorizontalCurves}) {
    for (UCurve* Curve : *Table) {
      if (Curve) ObjectArray.AddItem(Curve);
    }
  }
}

// == The node's effectors ===========================================================================

FLOAT UGloamDreskVNComponent::GetLimbWeight(INT _Limb) const {
  return mReachNode ? mReachNode->GetReachEntryWeight(_Limb) : 0.f;
}

FVector UGloamDreskVNComponent::GetHeldLocation(INT _Limb) const {
  return mReachNode ? mReachNode->GetReachEntryHeldLocation(_Limb) : FVector();
}

// A missing node counts as frozen. Callers rely on this: testing it first keeps them from reading
// mLimbBlendTime through a null node.
UBOOL UGloamDreskVNComponent::IsNodeFrozen() const { return !mReachNode || mReachNode->IsFrozen(); }

void UGloamDreskVNComponent::RestartLimbBlend(INT _Limb, FLOAT _Time) const {
  if (mReachNode) mReachNode->StartReachEntryBlend(_Limb, _Time, FALSE);
}

// == Queries ========================================================================================

INT UGloamDreskVNComponent::GetContactClass(const FGloamTraversalEdge& _Contact) {
  // The claw flag wins over everything else. An edge must be a ledge or pipe segment whose Up is
  // within 30 degrees of vertical: a tilt of 20 degrees gives Z 0.94 and passes, 45 degrees gives
  // 0.71 and makes it a pole. Points and triangles also come out as poles, which is why
  // PlaceOnContact handles them before asking for the class.
  if (_Contact.Flags & TEF_Claw) return VNCONTACT_Free;
  if (_Contact.Kind == TEK_Segment && (_Contact.Flags & TEF_LedgeOrPipe) && Abs(_Contact.Up.Z) > Cos30) return VNCONTACT_Edge;
  return VNCONTACT_Pole;
}

// ReachFoot compares these codes only for equality. States that share a code, such as free hang
// and reattach, can follow each other without forcing a new foot trace. The first matching state
// wins.
BYTE UGloamDreskVNComponent::GetContactCode(const FGloam3CVerticalNavigation& _VN) {
  if (_VN.IsInVNAttachState()) return 1;
  if (_VN.IsInVNClimbState()) return 2;
  if (_VN.IsInVNFreeHangState() || _VN.IsInVNReattachState()) return 4;
  if (_VN.IsInVNTransferState() || _VN.IsInVNLedgeHopState()) return 5;
  if (_VN.IsInVNClawJumpState()) return 6;
  if (_VN.IsInVNRappelState() || _VN.IsInVNFallState()) return 7;
  return 0;
}

FLOAT UGloamDreskVNComponent::GetTransferRatio() const {
  // No animation or a zero length gives 0, which avoids the division and leaves both feet on the
  // edge they come from.
  if (!mTransferRecord || !mTransferAnimation || mTransferAnimation->SequenceLength == 0.f) return 0.f;
  return mTransferRecord->CurrentTime / mTransferAnimation->SequenceLength;
}

UCurve* UGloamDreskVNComponent::GetLimbCurve(const TArray<UCurve*>& _Table, INT _Limb) {
  // A table shorter than the limbs gives the missing ones no curve (no blend).
  return _Table.IsValidIndex(_Limb) ? _Table[_Limb] : nullptr;
}

// == The update =====================================================================================

UBOOL UGloamDreskVNComponent::UpdateLimbs(FBoneAtom& _LeftHand, FBoneAtom& _RightHand, FBoneAtom& _LeftFoot,
                                          FBoneAtom& _RightFoot) {
  if (!mHero || !mReachNode) return FALSE;
  const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(mHero);
  if (!VN) return FALSE;
  // The steps below index the records without a check, so the count must be right first.
  if (mLimbs.Num() != VNLIMB_Count) ResetLimbs();
  FBoneAtom* Effectors[4] = {&_LeftHand, &_RightHand, &_LeftFoot, &_RightFoot};
  // Copied before any step moves the effectors, since a transfer starts from the animated
  // placements.
  const FBoneAtom Before[4] = {_LeftHand, _RightHand, _LeftFoot, _RightFoot};

  // Comes first because the feet read the transfer's progress and weight from the record it finds.
  const UBOOL bNewAnimation = ResolveTransferAnimation(*VN);
  UpdateMovingBase(*VN, Effectors);
  UpdateHand(*VN, VNLIMB_LeftHand, _LeftHand);
  UpdateHand(*VN, VNLIMB_RightHand, _RightHand);
  UpdateFeet(*VN, _LeftFoot, _RightFoot);
  // A transfer's limbs move from where its animation found them to where their holds put them.
  if (VN->IsLimbTransferState()) {
    for (INT i = 0; i < 4; ++i) {
      FGloamVNLimbRecord& Limb = mLimbs[i];
      // The start is captured once per animation so the blend has a fixed origin, while the end
      // follows the holds on each update.
      if (bNewAnimation) {
        Limb.StartLocation = Before[i].Translation;
        Limb.StartRotation = Before[i].Rotation;
      }
      Limb.EndLocation = Effectors[i]->Translation;
      Limb.EndRotation = Effectors[i]->Rotation;
    }
  }
  UpdateTransferBlend(*VN, Effectors);

  // Stored last: during the update ReachFoot still needs the previous normal and code to compare
  // with.
  mStoredContactNormal = VN->GetLimbContactNormal();
  mStoredContactCode = GetContactCode(*VN);
  return TRUE;
}

UBOOL UGloamDreskVNComponent::ResolveTransferAnimation(const FGloam3CVerticalNavigation& _VN) {
  const FAnimSequenceInstance* Record = nullptr;
  USkeletalMeshComponent* Mesh = mHero ? mHero->Mesh : nullptr;
  const FName Variable = _VN.GetTransferAnimVariableName();
  if (Mesh && Mesh->AnimTree.IsInitialized() && !Variable.IsNone()) {
    const INT Node = Mesh->AnimTree.FindNodeByName(Variable);
    // Only a sequence node's instance may be cast to FAnimSequenceInstance, so the type is checked
    // first.
    if (Node != INDEX_NONE && Mesh->AnimTree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence)) {
      Record = static_cast<const FAnimSequenceInstance*>(&Mesh->AnimTree.GetInstance(Node));
    }
  }
  UAnimSequence* Animation = Record ? Record->Sequence : nullptr;
  // The same tree node can switch to another sequence, so both the record and its animation are
  // compared. Losing the animation counts as a change too.
  const UBOOL bChanged = Record != mTransferRecord || Animation != mTransferAnimation;
  mTransferRecord = Record;
  mTransferAnimation = Animation;
  return bChanged;
}

void UGloamDreskVNComponent::UpdateMovingBase(const FGloam3CVerticalNavigation& _VN, FBoneAtom* _Effectors[4]) {
  AActor* Base = mHero ? mHero->Base : nullptr;
  // The stored placement means something only for the base it was taken from. On a new base this
  // update just records it, and movement is carried over from the next one.
  const UBOOL bSameBase = Base && Base == mBasePlacementOf;
  mBasePlacementOf = Base;
  if (!Base) return;
  const FBoneAtom Current(FQuat(Base->Rotation).GetNormalized(), Base->Location);
  const FBoneAtom Last = mBasePlacement;
  mBasePlacement = Current;
  if (!bSameBase || !_VN.IsOnMovingBase() || !DiffersInAnyAxis(Current, Last, 0.0001f)) return;
  for (INT i = 0; i < VNLIMB_Count; ++i) {
    FGloamVNLimbRecord& Limb = mLimbs[i];
    // The blend's start and end move with the base, or a limb in mid-transfer would drift towards
    // places the base has left.
    Rebase(Last, Current, Limb.StartLocation, Limb.StartRotation);
    Rebase(Last, Current, Limb.EndLocation, Limb.EndRotation);
    // There are effectors for the two hands and two feet only; a later index would read past the
    // array.
    if (i > VNLIMB_RightFoot) continue;
    if (GetContactClass(Limb.Contact) == VNCONTACT_Edge) {
      PlaceOnEdge(*_Effectors[i], i == VNLIMB_LeftHand || i == VNLIMB_LeftFoot, Limb.Contact);
    } else if (i >= VNLIMB_LeftFoot) {
      ReachFoot(_VN, i, *_Effectors[i]);
    }
  }
}

void UGloamDreskVNComponent::UpdateHand(const FGloam3CVerticalNavigation& _VN, INT _Limb, FBoneAtom& _Effector) {
  FGloamVNLimbRecord& Limb = mLimbs[_Limb];
  const UBOOL bRetrace = _VN.IsLimbRetraceState();
  const UBOOL bHold = _VN.IsLimbHoldState();
  const UBOOL bTransfer = _VN.IsLimbTransferState();
  // A held limb keeps its stored contact, and clearing the flags stops an old change from
  // restarting the blend.
  if (bHold) {
    Limb.Flags &= ~(FGloamVNLimbRecord::LIMB_Moved | FGloamVNLimbRecord::LIMB_ContactChanged);
  } else {
    FGloamTraversalEdge Contact;
    _VN.FillLimbContact(_Effector, Contact);
    Limb.Flags &= ~(FGloamVNLimbRecord::LIMB_Moved | FGloamVNLimbRecord::LIMB_ContactChanged);
    if (Contact.Kind != Limb.Contact.Kind) Limb.Flags |= FGloamVNLimbRecord::LIMB_Moved;
    if (!SamePoints(Contact, Limb.Contact)) Limb.Flags |= FGloamVNLimbRecord::LIMB_ContactChanged;
    Limb.Contact = Contact;
  }
  if (bRetrace || bHold || GetContactClass(Limb.Contact) == VNCONTACT_Free) {
    Limb.ResetTrace();
    // Equal corners make this a plain line trace even with VNFLAG_BoxFootTrace set. Without a hit
    // the hand stays where it was.
    if (TraceLimb(_Effector, _VN.GetLimbContactNormal(), _Limb, FVector(), FVector())) _Effector = Limb.HitTransform;
  } else {
    PlaceOnContact(_Effector, _Limb == VNLIMB_LeftHand, Limb.Contact);
  }
  // During a transfer, a hand that lands more than 10 units from where the node holds it also
  // counts as moved: 12 units restarts the blend, 10 does not.
  if (bTransfer && FDist(_Effector.Translation, GetHeldLocation(_Limb)) > 10.f) Limb.Flags |= FGloamVNLimbRecord::LIMB_Moved;
  if (!IsNodeFrozen() && (Limb.Flags & FGloamVNLimbRecord::LIMB_Moved) && GetLimbWeight(_Limb) > WeightThreshold) {
    RestartLimbBlend(_Limb, mReachNode->mLimbBlendTime);
  }
}

void UGloamDreskVNComponent::UpdateFeet(const FGloam3CVerticalNavigation& _VN, FBoneAtom& _LeftFoot, FBoneAtom& _RightFoot) {
  const UBOOL bFeetOnContact = _VN.AreFeetOnPipe() || _VN.AreFeetOnHopLedge();
  const UBOOL bRetrace = _VN.IsLimbRetraceState();
  const UBOOL bHold = _VN.IsLimbHoldState();
  const UBOOL bTransfer = _VN.IsLimbTransferState();
  const INT Kind = _VN.GetLimbTransferKind();
  const FGloamTraversalEdge& To = _VN.GetLimbToContact();
  FBoneAtom* Feet[2] = {&_LeftFoot, &_RightFoot};
  FGloamTraversalEdge Contacts[2];

  if (GetContactClass(To) == VNCONTACT_Edge && bFeetOnContact) {
    Contacts[0] = Contacts[1] = To;
  } else if (bTransfer && (Kind == 3 || Kind == 4)) {
    // Round a corner the feet cross over one after the other: the leading one a third of the way,
    // the other two thirds.
    const FGloamTraversalEdge& From = _VN.GetLimbFromContact();
    const FLOAT Ratio = GetTransferRatio();
    UBOOL bOnTo[2] = {FALSE, FALSE};
    if (Ratio >= SecondFootRatio) {
      bOnTo[0] = bOnTo[1] = TRUE;
    } else if (Ratio >= FirstFootRatio) {
      // Kind 4 leads with the left foot, kind 3 with the right. At a ratio of 0.5 in kind 4, the
      // left foot is on the new edge and the right still on the old one.
      bOnTo[0] = Kind == 4;
      bOnTo[1] = Kind == 3;
    }
    FLOAT Side[2];
    for (INT f = 0; f < 2; ++f) {
      Contacts[f] = bOnTo[f] ? To : From;
      // Feet on different edges get opposite signs, so they are pushed to opposite sides. Kind 3
      // turns the other way and flips both.
      Side[f] = (bOnTo[f] ? 1.f : -1.f) * (Kind == 3 ? -1.f : 1.f);
    }
    FVector Crossing;
    if (CrossContactLines(From, To, Crossing)) {
      const FLOAT Clearance = _VN.GetFeetClearanceDistance();
      for (INT f = 0; f < 2; ++f) {
        FVector& Location = Feet[f]->Translation;
        // Only a foot closer than the clearance is moved, and only in X and Y. With the crossing
        // at (4,0), a clearance of 20, direction (0,-1) and side 1, it goes to (4,-20).
        if (FDist2D(Location, Crossing) >= Clearance) continue;
        const FVector Direction = ClearanceDirection(Contacts[f].Normal);
        Location.X = Crossing.X + Direction.X * Clearance * Side[f];
        Location.Y = Crossing.Y + Direction.Y * Clearance * Side[f];
      }
    }
  } else {
    for (INT f = 0; f < 2; ++f) _VN.FillLimbContact(*Feet[f], Contacts[f]);
  }
  mLimbs[VNLIMB_LeftFoot].Contact = Contacts[0];
  mLimbs[VNLIMB_RightFoot].Contact = Contacts[1];

  for (INT f = 0; f < 2; ++f) {
    const INT Limb = VNLIMB_LeftFoot + f;
    FGloamVNLimbRecord& Record = mLimbs[Limb];
    if (GetContactClass(Contacts[f]) != VNCONTACT_Edge || bRetrace || bHold || bTransfer) {
      constexpr DWORD HandFlags = FGloamVNLimbRecord::LIMB_Moved | FGloamVNLimbRecord::LIMB_ContactChanged;
      // Each foot takes over the change flags of the hand on its side, so a moved hand makes
      // ReachFoot drop the foot's kept trace. The hands must therefore be updated first.
      Record.Flags = (Record.Flags & ~HandFlags) | (mLimbs[f].Flags & HandFlags);
      const FLOAT Weight = GetLimbWeight(Limb);
      // ReachFoot has to stay first in this condition because it also moves the effector; behind
      // the weight test it would be skipped for faint limbs. The blend time shrinks with the
      // weight: 0.2 at half weight becomes 0.1.
      if (ReachFoot(_VN, Limb, *Feet[f]) && Weight > WeightThreshold && !IsNodeFrozen()) {
        RestartLimbBlend(Limb, mReachNode->mLimbBlendTime * Weight);
      }
    } else {
      PlaceOnContact(*Feet[f], f == 0, Contacts[f]);
    }
  }
}

// Returns TRUE when the foot's hold has changed, which UpdateFeet takes as the cue to restart the
// blend. UpdateMovingBase wants only the new placement and ignores the result.
UBOOL UGloamDreskVNComponent::ReachFoot(const FGloam3CVerticalNavigation& _VN, INT _Limb, FBoneAtom& _Effector) {
  FGloamVNLimbRecord& Limb = mLimbs[_Limb];
  const UBOOL bWasHit = Limb.IsHit();
  if (!_VN.HasLimbContact()) {
    Limb.ResetTrace();
    mStoredContactNormal = FVector();
    return bWasHit;
  }
  const FVector Normal = _VN.GetLimbContactNormal();
  // The old trace is kept only while nothing that matters has changed. For unit normals, 0.9
  // allows a turn of about 25 degrees: 20 gives 0.94 and keeps it, 30 gives 0.87 and drops it.
  const UBOOL bKeep = mStoredContactCode == GetContactCode(_VN) && (mStoredContactNormal | Normal) > 0.9f &&
                      GetLimbWeight(_Limb) >= 0.9f && (!mTransferRecord || mTransferRecord->NodeTotalWeight >= 1.f) &&
                      !(Limb.Flags & FGloamVNLimbRecord::LIMB_Moved);
  if (!bKeep) Limb.ResetTrace();
  // Read before TraceLimb, which clears the flag when it traces.
  const UBOOL bWasDirty = (Limb.Flags & FGloamVNLimbRecord::LIMB_Dirty) != 0;
  if (TraceLimb(_Effector, Normal, _Limb, mFootTraceExtentA, mFootTraceExtentB)) _Effector = Limb.HitTransform;
  if (Limb.IsHit() != bWasHit) return TRUE;
  return Limb.IsHit() && bWasDirty && DiffersInAnyAxis(_Effector.Translation, GetHeldLocation(_Limb), 0.0001f);
}

UBOOL UGloamDreskVNComponent::TraceLimb(FBoneAtom& _Effector, const FVector& _Normal, INT _Limb, const FVector& _ExtentA,
                                        const FVector& _ExtentB) {
  FGloamVNLimbRecord& Limb = mLimbs[_Limb];
  const FLOAT Weight = GetLimbWeight(_Limb);
  INT Direction = Limb.LastBlendDirection;
  // Changes of up to 0.001 keep the previous direction, so tiny jitter does not flip it: 0.5 to
  // 0.5005 changes nothing, 0.5 to 0.52 means blending in.
  if (Abs(Weight - Limb.LastReachBlend) > 0.001f) Direction = Weight > Limb.LastReachBlend ? 1 : -1;
  Limb.LastReachBlend = Weight;
  Limb.LastBlendDirection = Direction;
  // A limb that is not dirty reuses its last result unless it is blending in; while its weight
  // rises it is traced on each call.
  if (!(Limb.Flags & FGloamVNLimbRecord::LIMB_Dirty) && Direction <= 0) return Limb.IsHit();
  Limb.Flags &= ~FGloamVNLimbRecord::LIMB_Dirty;

  UWorld* World = mHero ? mHero->GetWorld() : nullptr;
  const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(mHero);
  const FLOAT Reach = VN ? VN->GetReachSetting() : 0.f;
  const FVector Normal = _Normal.SafeNormal();
  // Starts 50 units out along the normal, so an effector that is slightly inside the wall still
  // meets its front. With a reach of 30 the trace runs from 50 in front to 80 behind.
  FVector Start = _Effector.Translation + Normal * 50.f;
  FVector End = _Effector.Translation - Normal * (Reach + 50.f);
  FVector Extent;
  FVector Offset;
  if ((mFlags & VNFLAG_BoxFootTrace) && _ExtentA != _ExtentB) {
    // The box between the two corners, about the trace line.
    const FVector Half = (_ExtentB - _ExtentA) * 0.5f;
    Extent = FVector(Abs(Half.X), Abs(Half.Y), Abs(Half.Z));
    Offset = (_ExtentA + _ExtentB) * 0.5f;
    Start += Offset;
    End += Offset;
  }
  FCheckResult Hit;
  const UBOOL bHit =
      World && !World->ShapeExtentLineCheck(Hit, mHero, End, Start, TRACE_World | TRACE_Blocking, Extent);
  if (bHit) {
    // The limb faces into the wall, and the offset is taken out again so the result is the
    // effector's place, not the box centre's. On a miss the old transform stays, so callers use it
    // only after TRUE.
    Limb.HitTransform = FBoneAtom(FacingQuat(-Hit.Normal), Hit.Location - Offset);
    Limb.Flags |= FGloamVNLimbRecord::LIMB_Hit;
  } else {
    Limb.Flags &= ~FGloamVNLimbRecord::LIMB_Hit;
  }
  return bHit;
}

void UGloamDreskVNComponent::UpdateTransferBlend(const FGloam3CVerticalNavigation& _VN, FBoneAtom* _Effectors[4]) {
  // Transfers of other kinds, such as the corner ones in UpdateFeet, keep the placements made so
  // far.
  if (!_VN.IsLimbTransferState() || _VN.GetLimbTransferKind() != 0) return;
  FLOAT Direction[2] = {0.f, 0.f};
  if (mHero && mHero->Mesh) {
    mHero->Mesh->AnimTree.GetInputs().Read(GetAnimInputKey(FName(TEXT("VN_vAnimDirection_Transfer"))), Direction,
                                           sizeof(Direction));
  }
  const FLOAT X = Direction[0];
  const FLOAT Y = Direction[1];
  const TArray<UCurve*>* Table = nullptr;
  UBOOL bMirror = FALSE;
  // For a unit direction, within 22.5 degrees of straight up or down X is too small to tell a
  // side, so the mirroring comes from the navigation. (0.5, 0.87) falls in the upper diagonals,
  // and (-1, 0) is horizontal and mirrored.
  if (Y > Cos22_5 || Y < -Cos22_5) {
    Table = Y > 0.f ? &mUpCurves : &mDownCurves;
    bMirror = _VN.IsLimbIndexMirrored();
  } else {
    bMirror = X < 0.f;
    Table = Y > Sin22_5 ? &mUpDiagonalCurves : Y >= -Sin22_5 ? &mHorizontalCurves : &mDownDiagonalCurves;
  }
  // The curves are read at the animation's time, not at the 0..1 ratio that UpdateFeet uses.
  const FLOAT Position = mTransferRecord ? mTransferRecord->CurrentTime : 0.f;
  const INT Count = mReachNode ? Min(mReachNode->mEntries.Num(), 4) : 0;
  for (INT i = 0; i < VNLIMB_Count && i < Count; ++i) {
    // Mirroring swaps left and right.
    const INT CurveLimb = bMirror ? (5 - i) % 4 : i;
    const UCurve* Curve = GetLimbCurve(*Table, CurveLimb);
    // Without a curve the limb stays at its start placement. U is not clamped, so a curve above 1
    // carries the location past its end.
    const FLOAT U = Curve ? Curve->GetSafeValueAt(Position) : 0.f;
    const FGloamVNLimbRecord& Limb = mLimbs[i];
    FBoneAtom& Effector = *_Effectors[i];
    Effector.Translation = Limb.StartLocation + (Limb.EndLocation - Limb.StartLocation) * U;
    FQuat From = Limb.StartRotation;
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter way
    // round.
    if ((From | Limb.EndRotation) < 0.f) From = -From;
    const FQuat Blend = From * (1.f - U) + Limb.EndRotation * U;
    Effector.Rotation = Blend.SizeSquared() > SMALL_NUMBER ? Blend.GetNormalized() : FQuat::Identity;
  }
}

// == Placement ======================================================================================

void UGloamDreskVNComponent::PlaceOnContact(FBoneAtom& _Effector, UBOOL _bLeft, const FGloamTraversalEdge& _Contact) const {
  if (_Contact.Kind == TEK_Point) {
    _Effector.Translation = _Contact.Start;
    _Effector.Rotation = mHero ? FQuat(mHero->Rotation).GetNormalized() : FQuat::Identity;
    return;
  }
  if (_Contact.Kind == TEK_Triangle) {
    const FVector Normal = _Contact.Normal.SafeNormal();
    // Drops the effector straight onto the triangle's plane and leaves its rotation alone: 7 units
    // in front of the plane means 7 back along the normal.
    _Effector.Translation -= Normal * ((_Effector.Translation - _Contact.Start) | Normal);
    return;
  }
  switch (GetContactClass(_Contact)) {
    case VNCONTACT_Edge:
      PlaceOnEdge(_Effector, _bLeft, _Contact);
      if (_Contact.SubKind == 4) _Effector.Translation += _Contact.Normal * 10.f;
      break;
    case VNCONTACT_Pole:
      PlaceOnPole(_Effector, _Contact);
      break;
    default:
      break;
  }
}

void UGloamDreskVNComponent::PlaceOnEdge(FBoneAtom& _Effector, UBOOL _bLeft, const FGloamTraversalEdge& _Contact) const {
  FVector A = _Contact.Start;
  FVector B = _Contact.End;
  const FVector Along = (B - A).SafeNormal();
  if (mFlags & VNFLAG_EdgeExtension) {
    // The lower end reaches on past the edge.
    if (A.Z <= B.Z) A -= Along * 150.f;
    else B += Along * 150.f;
  } else {
    const FLOAT Margin = Abs(mEdgeMargin);
    const FLOAT Half = 0.5f * FDist(A, B);
    // Capped at half the length so the two ends meet in the middle instead of crossing: a margin
    // of 20 on an edge 30 long moves each end by 15.
    const FLOAT In = Min(Margin, Half);
    A += Along * In;
    B -= Along * In;
  }
  const FVector Facing = (-_Contact.Normal).SafeNormal();
  _Effector.Rotation = FacingQuat(Facing);
  // Points upwards whichever way the edge runs, so left and right below do not depend on the order
  // of Start and End.
  const FVector Up = Along.Z < 0.f ? -Along : Along;
  // The sideways part slides the segment along itself, left hand or foot lower and right one
  // higher. The two sides therefore differ only near the ends, where the closest point is clamped.
  const FVector Offset = Facing * 15.f + Up * (_bLeft ? -15.f : 15.f);
  A += Offset;
  B += Offset;
  _Effector.Translation = ClosestPointOnSegment(_Effector.Translation, A, B);
  if (mFlags & VNFLAG_DebugDraw) DrawDebugLine(A, B, FColor(255, 255, 0), FALSE, 0.f, 3.f);
}

void UGloamDreskVNComponent::PlaceOnPole(FBoneAtom& _Effector, const FGloamTraversalEdge& _Contact) const {
  FVector A = _Contact.Start;
  FVector B = _Contact.End;
  const FVector Along = (B - A).SafeNormal();
  const FLOAT In = Min(Abs(mPoleMargin), 0.5f * FDist(A, B));
  A += Along * In;
  B -= Along * In;
  const FVector Normal = _Contact.Normal;
  const FLOAT Cross = Along.X * Normal.Y - Along.Y * Normal.X;
  // A quarter turn about the pole, toward the side the pole runs past the wall.
  const FLOAT Turn = Cross > 0.f ? 0.5f * PI : Cross < 0.f ? -0.5f * PI : 0.f;
  const FQuat Facing = FacingQuat((-Normal).SafeNormal());
  _Effector.Rotation = Turn != 0.f ? (FQuat(Along, Turn) * Facing).GetNormalized() : Facing;
  _Effector.Translation = ClosestPointOnSegment(_Effector.Translation, A, B);
  if (mFlags & VNFLAG_DebugDraw) {
    DrawDebugLine(A, B, FColor(0, 255, 255), FALSE, 0.f);
    DrawDebugLine(A, A + Normal * 50.f, FColor(0, 255, 255), FALSE, 0.f);
    DrawDebugLine(B, B + Normal * 50.f, FColor(0, 255, 255), FALSE, 0.f);
  }
}

IMPLEMENT_CLASS(UGloamDreskVNComponent) {
  PROPERTY_INT(mFlags, CPF_Edit);
  // Both margins are read through Abs, so their sign makes no difference.
  PROPERTY(mPoleMargin, CPF_Edit);
  PROPERTY(mEdgeMargin, CPF_Edit);
  PROPERTY(mFootTraceExtentA, CPF_Edit);
  PROPERTY(mFootTraceExtentB, CPF_Edit);
  PROPERTY(mUpCurves, CPF_Edit);
  PROPERTY(mUpDiagonalCurves, CPF_Edit);
  PROPERTY(mDownCurves, CPF_Edit);
  PROPERTY(mDownDiagonalCurves, CPF_Edit);
  PROPERTY(mHorizontalCurves, CPF_Edit);
  PROPERTY(mStoredContactNormal, CPF_Transient);
  PROPERTY(mStoredContactCode, CPF_Transient);
  PROPERTY(mTransferAnimation, CPF_Transient);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mReachNode, CPF_Transient);
}
