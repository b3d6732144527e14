/*
 * Runs an NPC's animation requests, from investigation and stance changes to damage and custom
 * actions. The runner holds one request for each kind: RunRequest asks CanStart and then calls
 * Start, Update steps each one by its mState, and NotifyAnim passes on the notifies that move it
 * along. Many requests claim mCurrentRequestKind as they start and write their parameters into the
 * component's mTreeValues and the input blackboard for the tree to read. Init has to come first,
 * since it sets the component and pawn that the other methods reach for.
 */
#include "GloamNPCAnimRequests.h"

#include "GloamCustomAction.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimLayers.h"
#include "GloamPawn_NPC.h"
#include "UnAnimBlackboard.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace NPCAnimNotify {
// The static sits inside the function so that the name is made at the first call, not during
// static initialisation, when the name table may not be ready.
#define NPC_ANIM_NOTIFY(Function, Text)      \
  FName Function() {                         \
    static const FName Name(TEXT(Text));     \
    return Name;                             \
  }
// The text is what gets matched, and it can differ from the function's name: PlantTurnAnimEnd()
// stands for "AINavPlantTurnAnimEnd".
NPC_ANIM_NOTIFY(ActionRequestAnimEnd, "ActionRequestAnimEnd")
NPC_ANIM_NOTIFY(ActionRequestEarlyAnimEnd, "ActionRequestEarlyAnimEnd")
NPC_ANIM_NOTIFY(DynamicHurtAnimEnd, "DynamicHurtAnimEnd")
NPC_ANIM_NOTIFY(TurnOnSpotAnimEnd, "TurnOnSpotAnimEnd")
NPC_ANIM_NOTIFY(PlantTurnAnimEnd, "AINavPlantTurnAnimEnd")
NPC_ANIM_NOTIFY(Idle2MoveAnimEnd, "AINavIdle2MoveAnimEnd")
NPC_ANIM_NOTIFY(Move2IdleAnimEnd, "AINavMove2IdleAnimEnd")
NPC_ANIM_NOTIFY(MoveVarietyAnimEnd, "AINavMoveVarietyAnimEnd")
NPC_ANIM_NOTIFY(StrafeMoveTransitionAnimEnd, "AINavStrafeMoveTransitionAnimEnd")
NPC_ANIM_NOTIFY(StairsAnimEnd, "AINavStairsAnimEnd")
NPC_ANIM_NOTIFY(FillInAnimEnd, "AINavFillInAnimEnd")
#undef NPC_ANIM_NOTIFY
}  // namespace NPCAnimNotify

// Returns the angle in radians from the facing to the direction, positive towards the facing's Y
// axis. At yaw 0, (0,1,0) gives about 1.57 and (0,-1,0) about -1.57. Planar drops the height and
// uses only the yaw, so pitch and roll do not count.
FLOAT NPCAnimSignedAngle(const FRotator& _Facing, const FVector& _Direction, UBOOL _bPlanar) {
  FVector Direction = _bPlanar ? FVector(_Direction.X, _Direction.Y, 0.f) : _Direction;
  const FLOAT SizeSquared = Direction.SizeSquared();
  // A direction of almost no length is not normalised, which avoids dividing by zero. A zero
  // vector gives a cosine of 0 and so comes out as about +1.57.
  if (SizeSquared > 1e-8f) Direction /= appSqrt(SizeSquared);
  const FRotator Yaw(0, _Facing.Yaw, 0);
  const FRotationMatrix Frame(_bPlanar ? Yaw : _Facing);
  // Rounding can push the dot product slightly past 1, where acos would return NaN.
  const FLOAT Cosine = Clamp(Frame.GetAxis(0) | Direction, -1.f, 1.f);
  const FLOAT Angle = std::acos(Cosine);
  return (Frame.GetAxis(1) | Direction) < 0.f ? -Angle : Angle;
}

namespace {

FAnimBlackboard* InputTableOf(AGloamPawn_NPC* _Pawn) { return _Pawn ? _Pawn->GetAnimationInputBlackboard() : nullptr; }

UGloamNPCAnimComponent* ComponentOf(const FGloamNPCAnimRequest& _Request) { return _Request.mComponent; }

// The NPC's prop slot is in hand.
UBOOL HasFlag(const AGloamPawn_NPC* _Pawn, INT _Slot) { return _Pawn && _Pawn->mPropInHand[_Slot] == 1; }

// "//ActionRequests" of what the tree shows: a flag word, then the two kinds it shows.
UBOOL ReadShownKinds(AGloamPawn_NPC* _Pawn, INT _Out[2]) {
  FAnimBlackboard* Outputs = _Pawn ? _Pawn->GetAnimationOutputBlackboard() : nullptr;
  if (!Outputs) return FALSE;
  static const DWORD Key = GetAnimInputKey(FName(TEXT("//ActionRequests")));
  const INT Index = Outputs->FindEntry(Key);
  // The entry must hold three INTs. The copy below skips the first, the flag word, and takes the
  // next two.
  if (Index == INDEX_NONE || Outputs->GetEntry(Index).Size < 3 * (INT)sizeof(INT)) return FALSE;
  memcpy(_Out, Outputs->GetData(Outputs->GetEntry(Index).Offset + sizeof(INT)), 2 * sizeof(INT));
  return TRUE;
}

}  // namespace

// Raises bit 0 in the first word of the named input entry, adding the entry if needed. FALSE means
// there was no pawn or board, or no entry with room for that word.
UBOOL MarkNPCAnimVariable(AGloamPawn_NPC* _Pawn, const TCHAR* _Name, INT _Size) {
  FAnimBlackboard* Table = InputTableOf(_Pawn);
  if (!Table) return FALSE;
  const DWORD Key = GetAnimInputKey(FName(_Name));
  INT Offset = Table->FindOrAdd(Key, _Size, nullptr);
  if (Offset == INDEX_NONE) {
    // Made by someone else at another size: its first word is still the flag word.
    const INT Index = Table->FindEntry(Key);
    if (Index == INDEX_NONE || Table->GetEntry(Index).Size < (INT)sizeof(DWORD)) return FALSE;
    Offset = Table->GetEntry(Index).Offset;
  }
  DWORD Flags;
  // Copied out and back so that the raw board bytes need not be aligned or typed as a DWORD; the
  // OR keeps the bits already set.
  memcpy(&Flags, Table->GetData(Offset), sizeof(Flags));
  Flags |= 1u;
  memcpy(Table->GetData(Offset), &Flags, sizeof(Flags));
  return TRUE;
}

UBOOL SetNPCAnimVariableFloat(AGloamPawn_NPC* _Pawn, const TCHAR* _Name, FLOAT _Value) {
  FAnimBlackboard* Table = InputTableOf(_Pawn);
  return Table && Table->SetFloat(GetAnimInputKey(FName(_Name)), _Value);
}

// -- Base -----------------------------------------------------------------------------------------

void FGloamNPCAnimRequest::Init(UGloamNPCAnimComponent* _Component) {
  mComponent = _Component;
  mNPC = _Component ? _Component->mOwnerPawn : nullptr;
  INT Found = 0;
  // Cleared before the early return, so that initialising again leaves no layers of an earlier
  // pawn behind.
  for (UObject*& Object : mAnimObjects) Object = nullptr;
  if (!mNPC) return;
  for (UActorComponent* Component : mNPC->Components) {
    // Keeps the first six layer controllers in component order, derived classes included; further
    // ones are left out.
    if (Found < 6 && Component && Component->IsA(UGloamNPCAnim_BaseLayerController::StaticClass())) {
      mAnimObjects[Found++] = Component;
    }
  }
}

AGloamPawn_NPC* FGloamNPCAnimRequest::GetNPC() const {
  // Falls back to the component's owner, which covers a component that had no pawn yet when Init
  // ran.
  return mNPC ? mNPC : mComponent ? mComponent->mOwnerPawn : nullptr;
}

void FGloamNPCAnimRequest::OnAnimNotify(FLOAT /*_Time*/, FName _Notify) {
  if (_Notify == NPCAnimNotify::ActionRequestAnimEnd()) End();
}

// -- Investigation --------------------------------------------------------------------------------

UBOOL FGloamNPCInvestigationRequest::CanStart() {
  // NoWait skips the other tests, a missing component included. WhileBusy starts only under the
  // Busy flag, which the stance request sets from prop slot 0; without either, the navigation
  // state must be 0 or 4.
  if (mStartFlags & NPCANIMSTART_NoWait) return TRUE;
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  if (!Component) return FALSE;
  if (mStartFlags & NPCANIMSTART_WhileBusy) return (Component->mRequestFlags & UGloamNPCAnimComponent::REQFLAG_Busy) != 0;
  return Component->mNavAnimState == 0 || Component->mNavAnimState == 4;
}

void FGloamNPCInvestigationRequest::Start() {
  FGloamNPCAnimRequest::Start();
  // An end asked for during an earlier run must not end this one.
  mEndMode = ENDMODE_None;
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  AGloamPawn_NPC* Pawn = GetNPC();
  if (!Component) return;
  Component->mCurrentRequestKind = NPCANIMKIND_Investigation;
  Component->mTreeValues.InvestigationType = (BYTE)mVariant;
  Component->mTreeValues.InvestigationState = PHASE_Started;
  if (!Pawn) return;
  Component->mTreeValues.InvestigationAngle = NPCAnimSignedAngle(Pawn->Rotation, mTargetPoint - Pawn->Location, TRUE);
  // Kept so that Update can measure the way back to it when the request ends with TurnBack.
  mStartFacing = Pawn->Rotation.Vector();
}

void FGloamNPCInvestigationRequest::OnAnimNotify(FLOAT /*_Time*/, FName _Notify) {
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  if (!Component || _Notify != NPCAnimNotify::ActionRequestAnimEnd()) return;
  // The end notify moves Started to Turned, and TurningBack to a paused request. In Turned it does
  // nothing: the NPC stays turned until Update sees an end mode.
  BYTE& Phase = Component->mTreeValues.InvestigationState;
  if (Phase == PHASE_Started) Phase = PHASE_Turned;
  else if (Phase == PHASE_TurningBack) mState = NPCANIMREQ_Paused;
}

DWORD FGloamNPCInvestigationRequest::Update(FLOAT /*_DeltaSeconds*/) {
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  // An end mode set while the NPC is still turning waits here until the turn is done.
  if (!Component || mEndMode == ENDMODE_None || Component->mTreeValues.InvestigationState != PHASE_Turned) return 0;
  if (mEndMode == ENDMODE_Stop) {
    Stop();
  } else if (mEndMode == ENDMODE_TurnBack) {
    Component->mTreeValues.InvestigationState = PHASE_TurningBack;
    // Measured from the present facing, not from the one at the start, so it covers whatever the
    // NPC has turned since.
    if (AGloamPawn_NPC* Pawn = GetNPC()) Component->mTreeValues.InvestigationAngle = NPCAnimSignedAngle(Pawn->Rotation, mStartFacing, TRUE);
  }
  return 0;
}

// -- Stance ---------------------------------------------------------------------------------------

UBOOL FGloamNPCStanceRequest::IsReached() const {
  const AGloamPawn_NPC* Pawn = GetNPC();
  // The double negation brings both flags to 0 or 1, so they compare properly with HasFlag.
  return Pawn && Pawn->mStance == mStance && HasFlag(Pawn, 0) == !!mbProp0Out && HasFlag(Pawn, 1) == !!mbProp1Out;
}

UBOOL FGloamNPCStanceRequest::CanStart() {
  if (!IsReached()) return TRUE;
  // Nothing is left to change, so the request ends here and FALSE keeps Start from running.
  End();
  return FALSE;
}

void FGloamNPCStanceRequest::Start() {
  FGloamNPCAnimRequest::Start();
  Apply();
}

void FGloamNPCStanceRequest::Resume() {
  FGloamNPCAnimRequest::Resume();
  Apply();
}

// Applies the change again if the stance or a prop no longer matches what was asked for.
void FGloamNPCStanceRequest::OnEarlyEnd(FLOAT /*_Time*/) {
  if (IsReached()) End();
  else Apply();
}

void FGloamNPCStanceRequest::Apply() {
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  AGloamPawn_NPC* Pawn = GetNPC();
  if (!Component || !Pawn) {
    End();
    return;
  }
  // What is in hand has to be read before anything changes, as the flags and the transition code
  // below describe the starting point.
  const UBOOL bHadA = HasFlag(Pawn, 0);
  const UBOOL bHadB = HasFlag(Pawn, 1);
  Component->mRequestFlags &= ~(UGloamNPCAnimComponent::REQFLAG_Busy | UGloamNPCAnimComponent::REQFLAG_FlagB);
  if (bHadA) Component->mRequestFlags |= UGloamNPCAnimComponent::REQFLAG_Busy;
  if (bHadB) Component->mRequestFlags |= UGloamNPCAnimComponent::REQFLAG_FlagB;
  // Read ahead of SetStance, or source and target could come out the same.
  Component->mTreeValues.SourceStance = Pawn->mStance;
  Component->mTreeValues.TargetStance = mStance;
  Pawn->SetStance(mStance, TRUE);
  if (Component->mCurrentRequestKind == NPCANIMKIND_Stance) mState = NPCANIMREQ_Ending;
  // One code is shown even if both slots change, and putting away wins over taking out. Going from
  // prop 0 to prop 1 gives 2, while the loop further down still stows one and holds the other.
  BYTE Code = 0;
  if (!mbProp0Out && bHadA) Code = 2;
  else if (!mbProp1Out && bHadB) Code = 4;
  else if (mbProp0Out && !bHadA) Code = 1;
  else if (mbProp1Out && !bHadB) Code = 3;
  Component->mStanceTransition = Code;
  // Code 0 means no prop changes hands. The request then does not claim the tree, and the last
  // line ends it unless a stance was already the current kind.
  if (Code != 0) Component->mCurrentRequestKind = NPCANIMKIND_Stance;
  // The hands follow at once: nothing here plays the draw or the stow and waits for its end, and
  // the behaviours waiting for the stance would wait for ever.
  const UBOOL bWantOut[2] = {mbProp0Out, mbProp1Out};
  for (INT Slot = 0; Slot < 2; ++Slot) {
    const UBOOL bInHand = HasFlag(Pawn, Slot);
    if (bWantOut[Slot] && !bInHand) Pawn->HoldProp(Slot);
    else if (!bWantOut[Slot] && bInHand) Pawn->StowProp(Slot);
  }
  // Without the tree showing a stance there is no transition to wait for.
  if (Component->mCurrentRequestKind != NPCANIMKIND_Stance) End();
}

DWORD FGloamNPCStanceRequest::Update(FLOAT /*_DeltaSeconds*/) {
  // The hands were changed as it started and no draw or stow is played to its end here: the
  // transition is over by the next frame, whether or not the NPC had the props to change.
  if (mState == NPCANIMREQ_Running) End();
  return 0;
}

// -- Segment --------------------------------------------------------------------------------------

UBOOL FGloamNPCSegmentRequest::CanStart() {
  const AGloamPawn_NPC* Pawn = GetNPC();
  if (!Pawn) return FALSE;
  const FVector Segment = mSegmentEnd - mSegmentStart;
  const FLOAT LengthSquared = Segment.SizeSquared();
  // A segment without length has no direction, and the division below would be by zero.
  if (LengthSquared <= 0.f) return FALSE;
  // T is how far along the segment the NPC's nearest point lies, 0 at the start and 1 at the end.
  const FLOAT T = ((Pawn->Location - mSegmentStart) | Segment) / LengthSquared;
  if (T < 0.f || T > 1.f) return FALSE;
  // 1600 is 40 squared. On a segment from (0,0,0) to (100,0,0), an NPC at (50,30,0) has T 0.5 and
  // a squared distance of 900, so it may start.
  return (Pawn->Location - (mSegmentStart + Segment * T)).SizeSquared() < 1600.f;
}

void FGloamNPCSegmentRequest::Start() {
  FGloamNPCAnimRequest::Start();
  if (UGloamNPCAnimComponent* Component = ComponentOf(*this)) {
    Component->mCurrentRequestKind = NPCANIMKIND_Segment;
    Component->mRequestFlags |= UGloamNPCAnimComponent::REQFLAG_Segment;
  }
}

DWORD FGloamNPCSegmentRequest::Update(FLOAT /*_DeltaSeconds*/) {
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  // Written again at each update, except while the navigation state is 2.
  if (Component && GetNPC() && Component->mNavAnimState != 2) GetNPC()->mSegmentValue = mValue;
  return 0;
}

void FGloamNPCSegmentRequest::Stop() {
  FGloamNPCAnimRequest::Stop();
  Reset();
}

void FGloamNPCSegmentRequest::Reset() {
  FGloamNPCAnimRequest::Reset();
  if (UGloamNPCAnimComponent* Component = ComponentOf(*this)) Component->mRequestFlags &= ~UGloamNPCAnimComponent::REQFLAG_Segment;
  // A handle below 0 means that no sets were added. Setting it back to -1 keeps a Reset after Stop
  // from removing them twice.
  if (mAnimSetHandle >= 0) {
    if (AGloamPawn_NPC* Pawn = GetNPC()) Pawn->RemoveExtraAnimSets(mAnimSetHandle);
    mAnimSetHandle = -1;
  }
}

// -- Reaction -------------------------------------------------------------------------------------

void FGloamNPCReactionRequest::Init(UGloamNPCAnimComponent* _Component) {
  FGloamNPCAnimRequest::Init(_Component);
  // Defaults for a reaction that is given neither: normal speed, from the beginning of the clip.
  mPlayRate = 1.f;
  mStartTime = 0.f;
}

void FGloamNPCReactionRequest::Start() {
  FGloamNPCAnimRequest::Start();
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  if (!Component) return;
  Component->mCurrentRequestKind = NPCANIMKIND_Reaction;
  Component->mTreeValues.ReactionAngle = mAngle;
  Component->mTreeValues.ReactionType = mKind;
  AGloamPawn_NPC* Pawn = GetNPC();
  if (!Pawn) return;
  Component->mTreeValues.ReactionInitialStance = Pawn->mStance;
  SetNPCAnimVariableFloat(Pawn, TEXT("//Reaction/PlayRate"), mPlayRate);
  SetNPCAnimVariableFloat(Pawn, TEXT("//Reaction/StartTime"), mStartTime);
  // Marked last, when the angle, type, rate and start time are already in place for the tree.
  MarkNPCAnimVariable(Pawn, TEXT("//ReactionRoot"));
}

void FGloamNPCReactionRequest::Resume() {
  FGloamNPCAnimRequest::Resume();
  // Only the angle and type are refreshed. The rate, start time and root mark from Start stand,
  // and the current kind is not claimed again.
  if (UGloamNPCAnimComponent* Component = ComponentOf(*this)) {
    Component->mTreeValues.ReactionAngle = mAngle;
    Component->mTreeValues.ReactionType = mKind;
  }
}

DWORD FGloamNPCReactionRequest::Update(FLOAT /*_DeltaSeconds*/) {
  // Claims both halves of the body while running and gives them up once the state is Ending.
  return mState == NPCANIMREQ_Running ? (NPCANIMBODY_Upper | NPCANIMBODY_Lower) : 0;
}

void FGloamNPCReactionRequest::OnAnimNotify(FLOAT _Time, FName _Notify) {
  // The early notify only moves the request to Ending; the full end notify goes on to the base
  // class, which calls End.
  if (_Notify == NPCAnimNotify::ActionRequestEarlyAnimEnd()) mState = NPCANIMREQ_Ending;
  else FGloamNPCAnimRequest::OnAnimNotify(_Time, _Notify);
}

// -- Layered animation ----------------------------------------------------------------------------

UGloamNPCAnim_BaseLayerController* FGloamNPCLayeredAnimRequest::GetLayer() const {
  AGloamPawn_NPC* Pawn = GetNPC();
  if (!Pawn) return nullptr;
  INT Index = 0;
  for (UActorComponent* Component : Pawn->Components) {
    auto* Layer = Cast<UGloamNPCAnim_BaseLayerController>(Component);
    // mLayerIndex counts layer controllers, not components: with a mesh, layer A, a sound and
    // layer B, index 1 is B. The count moves on only when the cast succeeds, and an index past the
    // last layer gives null.
    if (Layer && Index++ == mLayerIndex) return Layer;
  }
  return nullptr;
}

void FGloamNPCLayeredAnimRequest::Start() {
  FGloamNPCAnimRequest::Start();
  if (UGloamNPCAnimComponent* Component = ComponentOf(*this)) Component->mCurrentRequestKind = NPCANIMKIND_LayeredAnim;
  UGloamNPCAnim_BaseLayerController* Layer = GetLayer();
  AGloamPawn_NPC* Pawn = GetNPC();
  if (!Layer || !Pawn) return;
  // An unknown clip gives null here, and PlayAnim still takes the layer with it.
  UAnimSequence* Anim = Pawn->Mesh ? Pawn->Mesh->FindAnimSequence(mAnimName) : nullptr;
  Layer->PlayAnim(Anim, mbLoop);
}

DWORD FGloamNPCLayeredAnimRequest::Update(FLOAT /*_DeltaSeconds*/) {
  const UGloamNPCAnim_BaseLayerController* Layer = GetLayer();
  // Ends as soon as something else has the layer, for instance when the left arm layer handles
  // event 2 and resets its LayerId.
  if (!Layer || Layer->LayerId != UGloamNPCAnim_BaseLayerController::LAYER_PlayAnim) End();
  return 0;
}

void FGloamNPCLayeredAnimRequest::Stop() {
  FGloamNPCAnimRequest::Stop();
  // Blends out, where the layers' own end notifies cut the weight.
  if (UGloamNPCAnim_BaseLayerController* Layer = GetLayer()) Layer->Stop(TRUE);
}

// -- Damage ---------------------------------------------------------------------------------------

void FGloamNPCDamageRequest::Init(UGloamNPCAnimComponent* _Component) {
  FGloamNPCAnimRequest::Init(_Component);
  // The position in this table is the index into mBones. Three entries share the spine bone, so
  // they cannot be merged without shifting the later ones.
  static const TCHAR* const Names[NumBones] = {
      TEXT("Bone-Head"),       TEXT("Bone-Spine"),      TEXT("Bone-Spine"),  TEXT("Bone-Spine"),   TEXT("Bone-Neck"),
      TEXT("Bone-L-Clavicle"), TEXT("Bone-R-Clavicle"), TEXT("Bone-L-Thigh"), TEXT("Bone-R-Thigh"), TEXT("Bone-Helmet"),
  };
  const USkeletalMeshComponent* Mesh = GetNPC() ? GetNPC()->Mesh : nullptr;
  for (INT i = 0; i < NumBones; ++i) mBones[i] = Mesh ? Mesh->MatchRefBone(FName(Names[i])) : INDEX_NONE;
  mbDynamicHurt = FALSE;
}

UBOOL FGloamNPCDamageRequest::KeepWhenNotCurrent() const {
  // While the override weight is above 0, this keeps the runner from resetting a dynamic hurt
  // because the tree shows another kind.
  return mbDynamicHurt && mComponent && mComponent->mTreeValues.DamageOverrideWeight > 0.f;
}

void FGloamNPCDamageRequest::Start() {
  FGloamNPCAnimRequest::Start();
  Apply();
}

void FGloamNPCDamageRequest::Resume() {
  FGloamNPCAnimRequest::Resume();
  Apply();
}

void FGloamNPCDamageRequest::Apply() {
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  if (!Component) return;
  UGloamNPCAnimComponent::FTreeValues& Tree = Component->mTreeValues;
  // State 3 stands when there is no hurt option; with one, it begins at 1 for option B and at 0
  // otherwise.
  Tree.DamageState = 3;
  if (mbHurtOption) Tree.DamageState = mbHurtOptionB ? 1 : 0;
  Component->mCurrentRequestKind = NPCANIMKIND_Damage;
  // A new hit starts without the override that an earlier dynamic hurt may have left.
  Tree.DamageOverrideWeight = 0.f;
  Tree.DamageType = (BYTE)mDamageKind;
  Tree.DamageOrientation = (BYTE)mParamA;
  Tree.DamageLocation = (BYTE)mParamB;
  Component->mDamageWord = mHitValue;
  Component->mbDamageFlag = mbFromBehind != 0;
  // Makes the entry large enough for a flag word and two more INTs.
  MarkNPCAnimVariable(GetNPC(), TEXT("//ActionRequests"), 3 * sizeof(INT));
}

void FGloamNPCDamageRequest::OnAnimNotify(FLOAT /*_Time*/, FName _Notify) {
  const UBOOL bEnd = _Notify == NPCAnimNotify::ActionRequestAnimEnd() || _Notify == NPCAnimNotify::ActionRequestEarlyAnimEnd() ||
                     (mbDynamicHurt && _Notify == NPCAnimNotify::DynamicHurtAnimEnd());
  UGloamNPCAnimComponent* Component = ComponentOf(*this);
  if (!bEnd || !Component) return;
  BYTE& Hurt = Component->mTreeValues.DamageState;
  // Without the hurt option the first end notify finishes the request. With it, 0 moves to 1 and 2
  // ends, while 1 and 3 ignore the notify. An early end that takes 0 to 1 is therefore not undone
  // by the full end that follows.
  if (!mbHurtOption) {
    End();
  } else if (Hurt == 0) {
    Hurt = 1;
  } else if (Hurt == 2) {
    End();
  }
}

DWORD FGloamNPCDamageRequest::Update(FLOAT /*_DeltaSeconds*/) {
  const UBOOL bGoing = mState == NPCANIMREQ_Running || mState == NPCANIMREQ_Ending;
  // A dynamic hurt claims no part of the body, so other animation can go on beneath it.
  return bGoing && !mbDynamicHurt ? (NPCANIMBODY_Upper | NPCANIMBODY_Lower) : 0;
}

void FGloamNPCDamageRequest::EndDynamicHurt() {
  // Stop and End both come through here, and the flag makes a second pass do nothing.
  if (!mbDynamicHurt) return;
  mbDynamicHurt = FALSE;
  if (mComponent) mComponent->mTreeValues.DamageOverrideWeight = 0.f;
}

void FGloamNPCDamageRequest::Stop() {
  FGloamNPCAnimRequest::Stop();
  EndDynamicHurt();
}

void FGloamNPCDamageRequest::End() {
  FGloamNPCAnimRequest::End();
  EndDynamicHurt();
}

// -- Custom action --------------------------------------------------------------------------------

void FGloamNPCCustomActionRequest::Init(UGloamNPCAnimComponent* _Component) {
  FGloamNPCAnimRequest::Init(_Component);
  mSlotNodes[0] = FName(TEXT("//CustomActionSlot1"));
  mSlotNodes[1] = FName(TEXT("//CustomActionSlot2"));
}

INT FGloamNPCCustomActionRequest::PickSlot() {
  // Takes slot 0 if free, then slot 1, and otherwise the slot that is not current, whose order is
  // thrown away. With both taken and slot 1 current, slot 0 is used.
  INT Slot = mOrders[0].State == ORDER_Free ? 0 : mOrders[1].State == ORDER_Free ? 1 : (mCurrentSlot == 0 ? 1 : 0);
  if (mOrders[Slot].State != ORDER_Free) FreeOrder(Slot);
  // A given order plays as soon as the request starts.
  mOrders[Slot].State = ORDER_Playing;
  return Slot;
}

UBOOL FGloamNPCCustomActionRequest::CanStart() {
  for (INT Slot = 0; Slot < 2; ++Slot) {
    // The newest order: the one that is not the current.
    const INT Candidate = mCurrentSlot == INDEX_NONE ? Slot : (mCurrentSlot + 1 + Slot) % 2;
    if (mOrders[Candidate].State == ORDER_Playing) {
      mCurrentSlot = Candidate;
      return TRUE;
    }
  }
  Reset();
  return FALSE;
}

void FGloamNPCCustomActionRequest::Start() {
  FGloamNPCAnimRequest::Start();
  if (mCurrentSlot == INDEX_NONE) return;
  FOrder& Order = mOrders[mCurrentSlot];
  AGloamPawn_NPC* Pawn = GetNPC();
  // The sets go in before the clip is looked up below, so a clip found only in them can be used.
  // The handle test keeps a second Start from adding them again.
  if (Pawn && Order.AnimSets.Num() > 0 && Order.AnimSetHandle < 0) Order.AnimSetHandle = Pawn->AddExtraAnimSets(Order.AnimSets);
  MarkNPCAnimVariable(Pawn, *mSlotNodes[mCurrentSlot].ToString());
  if (Pawn && Pawn->Mesh && Order.Remaining <= 0.f) {
    // The clip's length is taken only when the order has no time of its own. If the clip is not
    // found, Remaining stays at 0 or less and a non-looping order finishes at the next Update.
    if (const UAnimSequence* Anim = Pawn->Mesh->FindAnimSequence(Order.Action)) Order.Remaining = Anim->SequenceLength;
  }
  Order.bShown = TRUE;
  const UBOOL bOtherPlaying = mOrders[1 - mCurrentSlot].State == ORDER_Playing;
  // The weight doubles as a slot number: 0 shows slot 0, 1 shows slot 1, and values between mix
  // the two.
  mOrderWeightTarget = (FLOAT)mCurrentSlot;
  mBlendFrames = bOtherPlaying ? 10 : 0;
  // With no other order to blend from, the weight jumps straight to its slot.
  if (!bOtherPlaying) mOrderWeight = mOrderWeightTarget;
  if (UGloamNPCAnimComponent* Component = ComponentOf(*this)) {
    Component->mCurrentRequestKind = NPCANIMKIND_CustomAction;
    Component->mRequestFlags |= UGloamNPCAnimComponent::REQFLAG_ActionPlaying;
    Component->mTreeValues.ActiveCustomActionChannel = mOrderWeight;
  }
  mIdleUpdates = 0;
}

DWORD FGloamNPCCustomActionRequest::Update(FLOAT _DeltaSeconds) {
  if (mBlendFrames > 0) {
    // Dividing the remaining gap by the remaining updates gives even steps: from 0 to 1 over ten,
    // 1/10 and then 0.9/9, each 0.1. The last step divides by 1 and lands on the target, which the
    // comparison with the slot number below depends on.
    mOrderWeight += (mOrderWeightTarget - mOrderWeight) / mBlendFrames;
    --mBlendFrames;
  }
  if (UGloamNPCAnimComponent* Component = ComponentOf(*this)) Component->mTreeValues.ActiveCustomActionChannel = mOrderWeight;
  UBOOL bPlaying = FALSE;
  for (INT Slot = 0; Slot < 2; ++Slot) {
    FOrder& Order = mOrders[Slot];
    if (Order.State == ORDER_Playing) {
      Order.Remaining -= _DeltaSeconds;
      // An order that does not loop counts as finished with less than 0.15 s left; a looping one
      // does not run out by time.
      if (!Order.bLoop && Order.Remaining < 0.15f) FinishOrder(Slot);
      else bPlaying = TRUE;
    }
    // Finished and no longer shown: its slot is free again.
    if (Order.State == ORDER_Finished && (Slot != mCurrentSlot || mOrderWeight != (FLOAT)Slot)) FreeOrder(Slot);
    else if (Order.State == ORDER_Finished && mState != NPCANIMREQ_Running) FreeOrder(Slot);
  }
  if (bPlaying) {
    mIdleUpdates = 0;
    return NPCANIMBODY_Upper | NPCANIMBODY_Lower;
  }
  // The flag falls after three updates in a row without a playing order, so a shorter gap between
  // two orders does not show.
  if (++mIdleUpdates >= 3) {
    if (UGloamNPCAnimComponent* Component = ComponentOf(*this)) Component->mRequestFlags &= ~UGloamNPCAnimComponent::REQFLAG_ActionPlaying;
  }
  return 0;
}

void FGloamNPCCustomActionRequest::FinishOrder(INT _Slot) {
  FOrder& Order = mOrders[_Slot];
  if (Order.State == ORDER_Free) return;
  Order.State = ORDER_Finished;
  Order.Flags |= 1u;
  // The end of the other slot's order leaves the request running, and a paused request stays
  // paused.
  if (_Slot == mCurrentSlot && mState != NPCANIMREQ_Paused) mState = NPCANIMREQ_Ending;
}

void FGloamNPCCustomActionRequest::FreeOrder(INT _Slot) {
  FOrder& Order = mOrders[_Slot];
  if (Order.AnimSetHandle >= 0) {
    // The handle is lost when the order is overwritten below, so its sets must be removed first.
    if (AGloamPawn_NPC* Pawn = GetNPC()) Pawn->RemoveExtraAnimSets(Order.AnimSetHandle);
  }
  Order = FOrder();
}

void FGloamNPCCustomActionRequest::OnAnimNotify(FLOAT /*_Time*/, FName _Notify) {
  for (INT Slot = 0; Slot < 2; ++Slot) {
    // Orders are finished by a notify that carries their own action name, in either slot. The base
    // class is not called, so ActionRequestAnimEnd does not end this request.
    if (mOrders[Slot].State == ORDER_Playing && mOrders[Slot].Action == _Notify) FinishOrder(Slot);
  }
}

void FGloamNPCCustomActionRequest::OnEarlyEnd(FLOAT /*_Time*/) {
  if (mCurrentSlot != INDEX_NONE && mOrders[mCurrentSlot].State == ORDER_Playing) FinishOrder(mCurrentSlot);
}

void FGloamNPCCustomActionRequest::Reset() {
  FGloamNPCAnimRequest::Reset();
  FreeOrder(0);
  FreeOrder(1);
  mCurrentSlot = INDEX_NONE;
  mIdleUpdates = 0;
  if (UGloamNPCAnimComponent* Component = ComponentOf(*this)) Component->mRequestFlags &= ~UGloamNPCAnimComponent::REQFLAG_ActionPlaying;
}

void FGloamNPCOrientRequest::Start() {
  FGloamNPCAnimRequest::Start();
  // The owner is read at each start, so the turn follows the component's present pawn.
  mTurn.Bind(mComponent ? mComponent->mOwnerPawn : nullptr);
  mTurn.Start();
}

DWORD FGloamNPCOrientRequest::Update(FLOAT _DeltaSeconds) {
  // Any result other than Running ends the request, whether the turn succeeded or not.
  if (mTurn.Tick(_DeltaSeconds) != NPCTASK_Running) End();
  return 0;
}

void FGloamNPCOrientRequest::Stop() {
  mTurn.Stop();
  FGloamNPCAnimRecordRequest::Stop();
}

// Bits 1 and 5 exclude each other: setting either clears the other, while clearing one leaves the
// other as it is.
void FGloamNPCAnimationRequest::SetAnimRequestFlag1(UBOOL _bOn) {
  if (_bOn) {
    mRequestFlags = (mRequestFlags | ANIMREQ_Bit1) & ~ANIMREQ_Bit5;
  } else {
    mRequestFlags &= ~ANIMREQ_Bit1;
  }
}

void FGloamNPCAnimationRequest::SetAnimRequestFlag5(UBOOL _bOn) {
  if (_bOn) {
    mRequestFlags = (mRequestFlags | ANIMREQ_Bit5) & ~ANIMREQ_Bit1;
  } else {
    mRequestFlags &= ~ANIMREQ_Bit5;
  }
}

UBOOL FGloamNPCCustomActionClipRequest::IsPlayedClipByClip(const UGloamCustomAction* _Action) {
  return _Action && (_Action->PlayMode == CUSTOMACTION_ModeRandom || _Action->PlayMode == CUSTOMACTION_ModeRandomOld);
}

INT FGloamNPCCustomActionClipRequest::Prepare(UGloamCustomAction* _Action, INT _ClipIndex) {
  mAction = _Action;
  mTime = 0.f;
  // An index counts only for an action played clip by clip and within its list: 3 in a list of two
  // becomes 0. A null action fails the first test, so it is not dereferenced.
  mClipIndex = IsPlayedClipByClip(_Action) && _Action->Anims.IsValidIndex(_ClipIndex) ? _ClipIndex : 0;
  return mClipIndex;
}

void FGloamNPCCustomActionClipRequest::Start() {
  FGloamNPCAnimRequest::Start();
  // -1 asks for the action as a whole, without choosing a clip. If it cannot be played, the
  // request goes straight to Ending.
  const UBOOL bPlayed = mPawn && mAction &&
                        mPawn->PlayCustomActionEntry(mAction, IsPlayedClipByClip(mAction) ? mClipIndex : -1);
  if (!bPlayed) mState = NPCANIMREQ_Ending;
}

void FGloamNPCCustomActionClipRequest::Stop() {
  // Stops the pawn's action only while it is still this one, so a newer action is not cut off.
  if (IsActive() && mPawn && mAction && mPawn->mCurrentCustomAction == mAction) mPawn->StopCustomAction(mAction);
  mState = NPCANIMREQ_Idle;
}

DWORD FGloamNPCCustomActionClipRequest::Update(FLOAT _DeltaSeconds) {
  if (!IsActive()) return 0;
  // The action ended or was replaced elsewhere, and there is nothing left to time.
  if (!mPawn || !mAction || mPawn->mCurrentCustomAction != mAction) {
    mState = NPCANIMREQ_Ending;
    return 0;
  }
  // Clip time, not real time: a step of 0.02 at rate 1.5 adds 0.03.
  if (mState == NPCANIMREQ_Running) mTime += _DeltaSeconds * mRate;
  return 0;
}

// -- Runner ---------------------------------------------------------------------------------------

void FGloamNPCAnimRequestRunner::Init(UGloamNPCAnimComponent* _Component) {
  // The order must follow the kind values, because the index is compared with mCurrentRequestKind
  // and with the kinds that the tree shows.
  FGloamNPCAnimRequest* const Slots[NPCANIMKIND_Count] = {
      &mInvestigation, &mStance, &mSegment, &mReaction, &mLayeredAnim, &mCustomAction,
      &mShared,        &mDamage, &mLookAt,  &mOrient,   &mAiming,
  };
  mComponent = _Component;
  for (INT Kind = 0; Kind < NPCANIMKIND_Count; ++Kind) {
    mSlots[Kind] = Slots[Kind];
    Slots[Kind]->Init(_Component);
  }
  // These get a component and pawn but no slot, so the loops over mSlots do not reach them.
  FGloamNPCAnimRequest* const Others[] = {&mDragged, &mLook, &mAim, &mAnimation, &mMove};
  for (FGloamNPCAnimRequest* Other : Others) Other->Init(_Component);
}

void FGloamNPCAnimRequestRunner::Run(FGloamNPCAnimRequest& _Request) { RunRequest(_Request); }

void FGloamNPCAnimRequestRunner::RunRequest(FGloamNPCAnimRequest& _Request) {
  // A paused request picks up where it was; one in any other state but idle is stopped and begins
  // anew.
  if (_Request.mState == NPCANIMREQ_Paused) {
    _Request.Resume();
    return;
  }
  if (_Request.mState != NPCANIMREQ_Idle) _Request.Stop();
  _Request.mState = NPCANIMREQ_Starting;
  // A refusal leaves the request in Starting unless CanStart changed the state itself, and Update
  // then asks again each frame.
  if (_Request.CanStart()) _Request.Start();
}

DWORD FGloamNPCAnimRequestRunner::Update(FLOAT _DeltaSeconds) {
  DWORD Result = 0;
  for (FLOAT& Value : mResetFloats) Value = 10.f;
  UGloamNPCAnimComponent* Component = mComponent;
  for (INT Kind = 0; Kind < NPCANIMKIND_Count; ++Kind) {
    FGloamNPCAnimRequest* Request = mSlots[Kind];
    if (!Request) continue;
    switch (Request->mState) {
      case NPCANIMREQ_Idle:
        if (Kind == NPCANIMKIND_CustomAction && Component) Component->mRequestFlags &= ~UGloamNPCAnimComponent::REQFLAG_ActionPlaying;
        break;
      case NPCANIMREQ_Starting:
        if (Request->CanStart()) Request->Start();
        break;
      case NPCANIMREQ_Running:
      case NPCANIMREQ_Ending: {
        // Left behind by another request the tree shows now: it starts over, idle.
        INT Shown[2];
        // All of this must hold before a request is dropped: another kind is current, it does not
        // ask to be kept, the blends are complete, and the tree shows neither of its kinds as this
        // one. Shown is filled by ReadShownKinds, so the comparisons must stay after it; if the
        // read fails, nothing is dropped.
        const UBOOL bSuperseded = Component && Component->mCurrentRequestKind != Kind && !Request->KeepWhenNotCurrent() &&
                                  !Component->AreBlendWeightsIncomplete() && ReadShownKinds(Request->GetNPC(), Shown) &&
                                  Shown[0] != Kind && Shown[1] != Kind;
        if (bSuperseded) {
          Request->Reset();
          Result |= Request->Update(_DeltaSeconds);
        } else if (Request->ShouldAbort()) {
          Request->Abort();
        } else {
          Result |= Request->Update(_DeltaSeconds);
        }
        break;
      }
      case NPCANIMREQ_Aborting:
        // Takes the request up again once the reason to abort is gone.
        if (!Request->ShouldAbort()) Request->Resume();
        break;
      case NPCANIMREQ_Paused:
        // A paused request has until its third frame here to be run again and resumed; then it is
        // reset. The custom action is not reset: its orders keep being timed, and only the playing
        // flag is dropped.
        ++Request->mPausedFrames;
        if (Kind == NPCANIMKIND_CustomAction) {
          Result |= Request->Update(_DeltaSeconds);
          if (Request->mPausedFrames >= 3 && Component) Component->mRequestFlags &= ~UGloamNPCAnimComponent::REQFLAG_ActionPlaying;
        } else if (Request->mPausedFrames >= 3) {
          Request->Reset();
        }
        break;
      default:
        break;
    }
  }
  mLastResult = Result;
  return Result;
}

void FGloamNPCAnimRequestRunner::NotifyAnim(FLOAT _Time, FName _Notify) {
  for (FGloamNPCAnimRequest* Request : mSlots) {
    // Idle requests hear nothing, so a late notify cannot move one that is already over.
    if (Request && !Request->IsIdle()) Request->OnAnimNotify(_Time, _Notify);
  }
  if (_Notify == NPCAnimNotify::ActionRequestEarlyAnimEnd() && mComponent) {
    // The early end reaches the current request a second time, through OnEarlyEnd. The kind is
    // read after the loop, so a change made by a handler counts.
    if (FGloamNPCAnimRequest* Current = GetRequest(mComponent->mCurrentRequestKind)) Current->OnEarlyEnd(_Time);
  }
}

void FGloamNPCAnimRequestRunner::TickRequests(FLOAT _A, FLOAT _B, FLOAT _C) {
  for (FGloamNPCAnimRequest* Request : mSlots) {
    if (Request && !Request->IsIdle()) Request->Tick(_A, _B, _C);
  }
}

DWORD FGloamNPCAimingRequest::Update(FLOAT /*_DeltaSeconds*/) {
  if (!mbFire) return 0;
  // No shot animation reaches a release here: the shot goes as it is asked for.
  mbFire = FALSE;
  AGloamPawn_NPC* NPC = GetNPC();
  // The flag is already cleared, so a shot asked for without a pawn is dropped, not kept for
  // later.
  if (!NPC) return 0;
  // The selected attack steps in only when none is current, and it must be in place before the
  // call below.
  if (!NPC->mCurrentAttack) NPC->mCurrentAttack = NPC->mSelectedAttack;
  NPC->NotifyProjectileActivated();
  return 0;
}

UBOOL RunNPCAnimRequest(UGloamNPCAnimComponent* _Component, FGloamNPCAnimRequest& _Request) {
  // Requests that the runner did not initialise get their component at first use; one already set
  // is kept.
  if (_Component && !_Request.mComponent) _Request.Init(_Component);
  FGloamNPCAnimRequestRunner::RunRequest(_Request);
  // TRUE does not mean that it started: a request whose CanStart refused gives the same answer.
  return TRUE;
}

void StopNPCAnimRequest(UGloamNPCAnimComponent* /*_Component*/, FGloamNPCAnimRequest& _Request) { _Request.Stop(); }
