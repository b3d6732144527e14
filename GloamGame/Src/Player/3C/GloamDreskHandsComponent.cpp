/*
 * Decides in every tick what the hero's hands and body are doing and publishes it to the mesh as
 * animation variables. Tick runs the steps in a fixed order, from body state and targets through
 * the hand states to Publish, and then lets the reach node update. Smart objects write their
 * wishes into the hand records, HandsFlags and the pawn's sub-tree slots, and the next tick reads
 * them there. A changed hand state starts an IK blend from the hand's present transform. Slots can
 * be released at once or marked, in which case UpdateSlotReleases empties them when their
 * animation has stopped.
 */
#include "3C/GloamDreskHandsComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CHelpers.h"
#include "3C/GloamHandReachNode.h"
#include "3C/GloamHeadHeightComponent.h"
#include "Averagers.h"
#include "GloamCheatMenuBase.h"
#include "GloamGameInfo.h"
#include "Targeting/GloamTargetingComponent.h"
#include "GloamHeroComponents.h"
#include "GloamNameConstants.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/GloamCornerLock.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"

// Written by Publish and mirrored into Hands_bIsStealing. It is a global, so its value lasts from
// frame to frame until Publish changes it.
UBOOL GGloamHeroHandsStealing = FALSE;

// Smart-object hand targets are authored in content as these records.
IMPLEMENT_STRUCT(FGloamSmartObjectHandUse, GloamGame) {
  PROPERTY_INT(mFlags);
  PROPERTY(mBlendOutTime);
  PROPERTY(mTargetLocation);
  PROPERTY(mTargetRotation);
  PROPERTY(mSocketName);
}

// Transient properties are runtime state and are not saved with the object; the Edit ones are
// tuning values open to the editor.
IMPLEMENT_CLASS(UGloamDreskHandsComponent) {
  CONFIG(Game);
  PROPERTY(HeroPawn, CPF_Transient);
  PROPERTY(PlayerController, CPF_Transient);
  PROPERTY(ReachNode, CPF_Transient);
  PROPERTY(BodyState, CPF_Transient);
  PROPERTY(LockOrient, CPF_Transient);
  PROPERTY(EvaluatedHand, CPF_Transient);
  PROPERTY(PeekSide, CPF_Transient);
  PROPERTY(PeekForward, CPF_Transient);
  PROPERTY_INT(HandsFlags, CPF_Transient);
  PROPERTY(TargetHeight, CPF_Transient);
  PROPERTY(ReachBlend, CPF_Transient);
  PROPERTY(ReachBlendYZDir, CPF_Transient);
  PROPERTY_INT(DebugFlags, CPF_Transient);
  PROPERTY(HintingSettings, CPF_Edit);
  PROPERTY(HotspotTargeting, CPF_Edit);
  PROPERTY(EdgeTargeting, CPF_Edit);
  PROPERTY(WallTargeting, CPF_Edit);
  PROPERTY(WallQuery, CPF_Edit);
  PROPERTY(SearchTimers, CPF_Transient);
  PROPERTY(PickUpScaleRate, CPF_Edit);
  PROPERTY(ReachGains, CPF_Edit);
  PROPERTY(PeekSideTarget, CPF_Transient);
  PROPERTY(PeekForwardTarget, CPF_Transient);
  PROPERTY(PeekBlendTime, CPF_Transient);
  PROPERTY(PeekOffset, CPF_Transient);
  PROPERTY(PreviousPeekOffset, CPF_Transient);
}

namespace {

// These three tables are indexed like the Hands array, so left and right must keep the same order
// in all of them.
const TCHAR* const GuidanceBoneNames[2] = {TEXT("Bone-L-Hand-Guidance"), TEXT("Bone-R-Hand-Guidance")};
const TCHAR* const HandSlotKeys[2] = {TEXT("//LeftHandSmartObject"), TEXT("//RightHandSmartObject")};
const TCHAR* const HandPrefixes[2] = {TEXT("//HandLeft/"), TEXT("//HandRight/")};

void SetVariable(USkeletalMeshComponent& _Mesh, const TCHAR* _Name, FLOAT _Value) {
  _Mesh.SetAnimVariable(FName(_Name), _Value);
}

// The hands' per-frame variables, by hand: their names are made once, not every frame.
enum EHandVariable {
  HANDVAR_HintTargetType,
  HANDVAR_HintBlendPos,
  HANDVAR_ArmExtensionRatio,
  HANDVAR_ReachScrubPos,
  HANDVAR_FadeOutScrubPos,
  HANDVAR_DistToOriginalTargetScrubPos,
  HANDVAR_CornerRelativeScrubPos,
  HANDVAR_HandMoveDirX,
  HANDVAR_HandMoveDirY,
  HANDVAR_HandMoveDirZ,
  HANDVAR_Num
};
// Follows the order of EHandVariable, whose values index this table. A new variable has to be put
// at the same place in both, ahead of HANDVAR_Num.
const TCHAR* const HandVariableNames[HANDVAR_Num] = {
    TEXT("eCurrentHintTargetType"), TEXT("fCurrentHintBlendPos"), TEXT("fArmExtensionRatio"),
    TEXT("fReachScrubPos"),         TEXT("fFadeOutScrubPos"),     TEXT("fDistToOriginalTargetScrubPos"),
    TEXT("fCornerRelativeScrubPos"), TEXT("fHandMoveDirX"),       TEXT("fHandMoveDirY"),
    TEXT("fHandMoveDirZ")};

struct FHandVariableNames {
  FName Names[2][HANDVAR_Num];
  FHandVariableNames() {
    for (INT Hand = 0; Hand < 2; ++Hand) {
      for (INT Index = 0; Index < HANDVAR_Num; ++Index) {
        // Joins prefix and variable into one name per hand, such as "//HandLeft/fReachScrubPos"
        // and "//HandRight/fReachScrubPos".
        Names[Hand][Index] = FName(*(FString(HandPrefixes[Hand]) + HandVariableNames[Index]));
      }
    }
  }
};

void SetHandVariable(USkeletalMeshComponent& _Mesh, INT _Hand, EHandVariable _Variable, FLOAT _Value) {
  // A function-local static is built at the first call, so no names are made during static
  // initialization.
  static const FHandVariableNames Table;
  _Mesh.SetAnimVariable(Table.Names[_Hand][_Variable], _Value);
}

}  // namespace

// The record of the interaction the 3C controller runs: the interaction target of its name.
UBOOL GetHeroInteractionRecord(const AGloamPawn_Hero* _Hero, FGloam3CActionData& _Out) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  const FName Name = Manager && Manager->Controller ? Manager->Controller->InteractionName : NAME_None;
  // _Hero needs no further null test: a name other than NAME_None can only have been read through
  // it. Without a name or a targeting component the result is FALSE and _Out is not written here.
  return !Name.IsNone() && _Hero->mTargetingComponent && _Hero->mTargetingComponent->FindInteractionTarget(Name, _Out);
}

// == Engine ==========================================================================================

void UGloamDreskHandsComponent::BeginPlay() {
  Super::BeginPlay();
  HeroPawn = Cast<AGloamPawn_Hero>(Owner);
  const USkeletalMeshComponent* Mesh = HeroPawn ? HeroPawn->Mesh : nullptr;
  for (INT Hand = 0; Hand < 2; ++Hand) {
    // Looks the bone up in the mesh's reference skeleton; without a mesh the index is INDEX_NONE.
    Hands[Hand].GuidanceBone = Mesh ? Mesh->MatchRefBone(FName(GuidanceBoneNames[Hand])) : INDEX_NONE;
    Hands[Hand].SlotKey = FName(HandSlotKeys[Hand]);
  }
  // The script defaults name the tuning objects; the class defaults stand in for them here.
  if (!HintingSettings) HintingSettings = GetDefault<UGloamPlayerHintingSettings>();
  if (!HotspotTargeting) HotspotTargeting = GetDefault<UGloamSOTargetingSettings>();
  if (!EdgeTargeting) EdgeTargeting = GetDefault<UGloamHandEdgeTargetingSettings>();
  if (!WallTargeting) WallTargeting = GetDefault<UGloamHandWallTargetingSettings>();
  // InitializeComponent creates the averagers of both hands together, so the left hand's first one
  // tells whether it has run. Running it again would replace averagers already in use.
  if (!Hands[HAND_Left].HintAverager) InitializeComponent();
  // Empties the lists but reserves room for 32 entries in each, so filling them up to that number
  // does not reallocate.
  HotspotCandidates.Empty(32);
  EdgeCandidates.Empty(32);
  WallCandidates.Empty(32);
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent(); Game && Game->CheatMenu) {
    Game->CheatMenu->RegisterBoolOption(TEXT("Animation.Hands"), TEXT("Left hand hinting"), &Hands[HAND_Left].bDebugDraw, nullptr, NAME_None);
    Game->CheatMenu->RegisterBoolOption(TEXT("Animation.Hands"), TEXT("Right hand hinting"), &Hands[HAND_Right].bDebugDraw, nullptr, NAME_None);
  }
}

// Gives both hands a fresh set of averagers with this component as their outer.
// AddReferencedObjects reports them from then on, which keeps them from being collected.
UBOOL UGloamDreskHandsComponent::InitializeComponent() {
  for (FGloamHandRecord& Hand : Hands) {
    Hand.HintAverager = ConstructObject<UFloatAverager>(this);
    Hand.ArmExtensionAverager = ConstructObject<UFloatAverager>(this);
    Hand.IKLocationAverager = ConstructObject<UVectorAverager>(this);
    Hand.IKRotationAverager = ConstructObject<URotatorAverager>(this);
    Hand.ReachScrubAverager = ConstructObject<UFloatAverager>(this);
    Hand.DistanceScrubAverager = ConstructObject<UFloatAverager>(this);
    Hand.FadeOutScrubAverager = ConstructObject<UFloatAverager>(this);
    Hand.CornerScrubAverager = ConstructObject<UFloatAverager>(this);
  }
  return TRUE;
}

// Ticking follows the controller. A null controller, one of another class or one pending kill
// switches the tick off; a valid player controller switches it on, also after Tick has switched
// itself off.
void UGloamDreskHandsComponent::ChangeController(AController* _NewController) {
  PlayerController = Cast<AGloamPlayerController>(_NewController);
  bTickComponent = PlayerController && !PlayerController->IsPendingKill() ? 1 : 0;
}

// Drops targets and candidates in either case. With FALSE the hands leave for good, so the cheat
// menu category and the reach node go too; with TRUE the menu entries stay registered.
void UGloamDreskHandsComponent::DetachHands(UBOOL _bWillReattach) {
  for (FGloamHandRecord& Hand : Hands) Hand.CurrentTarget.Clear();
  HotspotCandidates.Empty();
  EdgeCandidates.Empty();
  WallCandidates.Empty();
  if (!_bWillReattach) {
    // The menu points at the hands' debug switches: they leave it before the hands go.
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    if (Game && !Game->IsPendingKill() && Game->CheatMenu && !Game->CheatMenu->IsPendingKill()) {
      Game->CheatMenu->RemoveCategory(TEXT("Animation.Hands"));
    }
    ReachNode = nullptr;
  }
}

void UGloamDreskHandsComponent::Detach() {
  DetachHands(TRUE);
  Super::Detach();
}

// Lets go of curves, settings, reach node and pawn but keeps the averagers, which BeginDestroy
// drops. With these pointers null, a later Tick switches itself off; BeginPlay fills the settings
// and the pawn in again.
void UGloamDreskHandsComponent::CleanUp() {
  DetachHands(TRUE);
  for (FGloamHandRecord& Hand : Hands) {
    Hand.BlendCurves = FGloamHandBlendCurves();
    Hand.FadeCurve = nullptr;
  }
  HintingSettings = nullptr;
  HotspotTargeting = nullptr;
  EdgeTargeting = nullptr;
  WallTargeting = nullptr;
  ReachNode = nullptr;
  HeroPawn = nullptr;
}

void UGloamDreskHandsComponent::BeginDestroy() {
  // Has to come first, with FALSE, because CleanUp passes TRUE and so would leave the menu entries
  // in place.
  DetachHands(FALSE);
  CleanUp();
  for (FGloamHandRecord& Hand : Hands) {
    Hand.HintAverager = Hand.ArmExtensionAverager = Hand.ReachScrubAverager = nullptr;
    Hand.DistanceScrubAverager = Hand.FadeOutScrubAverager = Hand.CornerScrubAverager = nullptr;
    Hand.IKLocationAverager = nullptr;
    Hand.IKRotationAverager = nullptr;
  }
  Super::BeginDestroy();
}

// Picks the reach node by class and by name. With several matches the last in the list wins; with
// none ReachNode stays null, and Tick then switches itself off.
void UGloamDreskHandsComponent::FindReachNode(const TArray<UAnimNode*>& _Nodes) {
  ReachNode = nullptr;
  const FName Wanted(TEXT("Hands Reach"));
  for (UAnimNode* Node : _Nodes) {
    UGloamAnimNodeHIKReachHands* Reach = Cast<UGloamAnimNodeHIKReachHands>(Node);
    if (Reach && !Reach->IsPendingKill() && !Reach->NodeName.IsNone() && Reach->NodeName == Wanted) ReachNode = Reach;
  }
}

void UGloamDreskHandsComponent::FindReachNodeIn(const USkeletalMeshComponent* _Mesh) {
  TArray<UAnimNode*> Nodes;
  GatherTreeNodes(_Mesh, Nodes);
  FindReachNode(Nodes);
}

// Walks the animation tree from the mesh's template with a list used as a stack, so the depth of
// the tree does not matter to the call stack. A mesh without a template, or no mesh, gives an
// empty list.
void UGloamDreskHandsComponent::GatherTreeNodes(const USkeletalMeshComponent* _Mesh, TArray<UAnimNode*>& _OutNodes) {
  TArray<UAnimNode*>& Nodes = _OutNodes;
  Nodes.Empty();
  TArray<UAnimNode*> Open;
  if (_Mesh && _Mesh->AnimTreeTemplate) Open.AddItem(_Mesh->AnimTreeTemplate);
  // Nodes shared by two parents are listed once.
  while (Open.Num() > 0) {
    UAnimNode* Node = Open.Pop();
    // Null children are skipped here, and the test for listed nodes also ends the walk if a node
    // leads back to one of its parents.
    if (!Node || Nodes.ContainsItem(Node)) continue;
    Nodes.AddItem(Node);
    TArray<FAnimNodeChildSource> Children;
    Node->GetChildSources(Children);
    for (const FAnimNodeChildSource& Child : Children) Open.AddItem(Child.Node);
  }
}

// Reports the objects held through plain pointers to the garbage collector, which could otherwise
// free them while the hands still use them. Null pointers are left out of the list.
void UGloamDreskHandsComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (UObject* Object : {(UObject*)HeroPawn, (UObject*)PlayerController, (UObject*)HintingSettings,
                          (UObject*)HotspotTargeting, (UObject*)EdgeTargeting, (UObject*)WallTargeting, WallQuery,
                          (UObject*)ReachNode}) {
    if (Object) ObjectArray.AddItem(Object);
  }
  for (const FGloamHandRecord& Hand : Hands) {
    for (UObject* Object : {(UObject*)Hand.HintAverager, (UObject*)Hand.ArmExtensionAverager,
                            (UObject*)Hand.IKLocationAverager, (UObject*)Hand.IKRotationAverager,
                            (UObject*)Hand.ReachScrubAverager, (UObject*)Hand.DistanceScrubAverager,
                            (UObject*)Hand.FadeOutScrubAverager, (UObject*)Hand.CornerScrubAverager,
                            (UObject*)Hand.BlendCurves.Location, (UObject*)Hand.BlendCurves.Rotation,
                            (UObject*)Hand.FadeCurve, Hand.CurrentTarget.Object}) {
      if (Object) ObjectArray.AddItem(Object);
    }
  }
  // Candidates may outlive their objects for a frame; the targets hold what they reach for.
  for (const TArray<FGloamHandTarget>* List : {&HotspotCandidates, &EdgeCandidates, &WallCandidates}) {
    for (const FGloamHandTarget& Target : *List) {
      if (Target.Object) ObjectArray.AddItem(Target.Object);
    }
  }
}

void UGloamDreskHandsComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (!HeroPawn || HeroPawn->IsPendingKill() || !HeroPawn->Mesh || !ReachNode || !HintingSettings ||
      !HotspotTargeting || !EdgeTargeting || !WallTargeting) {
    // Missing setup stops the tick instead of being tested again in each frame. Setting the
    // pointers later is not enough to resume: ChangeController turns the tick on again.
    bTickComponent = 0;
    return;
  }
  // The order carries data. UpdateBodyState sets LockOrient, and UpdateTargets works on the
  // targets, before UpdateHandStates reads both. UpdatePeek follows UpdateBodyState because a
  // smart object may just have fixed the peeks. Publish comes after these steps so that the mesh
  // gets this frame's values.
  UpdateMoveDirections(DeltaSeconds);
  UpdateBodyState();
  UpdateTargets(DeltaSeconds);
  UpdateHandStates();
  UpdateBodyReach();
  UpdateSlotReleases();
  UpdatePeek(DeltaSeconds);
  Publish();
  // The node's own frame asks for the hands' IK transforms.
  ReachNode->UpdateHands(*this, *HeroPawn->Mesh, DeltaSeconds);
}

// == Slots ===========================================================================================

FName UGloamDreskHandsComponent::GetSOSubtreeBlackboardKey(INT _Kind) {
  switch (_Kind) {
    case SLOT_LeftHand: return FName(HandSlotKeys[0]);
    case SLOT_RightHand: return FName(HandSlotKeys[1]);
    case SLOT_Body: return GloamName<"//BodySmartObject">();
    default: return NAME_None;
  }
}

void UGloamDreskHandsComponent::SetAnimationControlMode(BYTE _Mode) {
  // Mode 0 hands the body over to smart objects and mode 1 takes it back; another value leaves the
  // flag alone. The peeks are reset in each case.
  if (_Mode == 0) HandsFlags |= HANDSFLAG_BodyControlled;
  else if (_Mode == 1) HandsFlags &= ~HANDSFLAG_BodyControlled;
  // The peeks come back to the hero's own over a forced half second.
  PeekSideTarget = 0.f;
  PeekForwardTarget = 0.f;
  PeekBlendTime = 0.5f;
}

// The bounds are tested before the array is read, and slot 0 counts as holding nothing. Callers
// may read the slots component without a null test after a TRUE.
UBOOL UGloamDreskHandsComponent::IsSlotHoldingTree(INT _Kind) const {
  const UGloamAnimationSubTreesComponent* Slots = HeroPawn ? HeroPawn->mAnimationSubTrees : nullptr;
  return Slots && _Kind > 0 && _Kind < UGloamAnimationSubTreesComponent::SLOT_Count && Slots->mSubTrees[_Kind];
}

void UGloamDreskHandsComponent::SetSubAnimTree(UAnimTree* _Tree, INT _Kind, DWORD /*_Flags*/) {
  UGloamAnimationSubTreesComponent* Slots = HeroPawn ? HeroPawn->mAnimationSubTrees : nullptr;
  if (!Slots || _Kind < SLOT_LeftHand || _Kind > SLOT_Body) return;
  if (!_Tree) {
    // A null tree means release, and a deferred one, so a running animation can finish before the
    // slot is emptied.
    ReleaseSubAnimTree(_Kind, TRUE);
    return;
  }
  Slots->mSubTrees[_Kind] = _Tree;
  // A new tree cancels a release still pending; otherwise UpdateSlotReleases could drop the tree
  // just set.
  Slots->mSubTreeFlags[_Kind] &= ~UGloamDreskHandsComponent::SLOTFLAG_Release;
}

// Deferred, it marks the slot, and UpdateSlotReleases empties an active slot once it no longer
// plays. Not deferred, the tree pointer is cleared at once. Other slots than the two hands and the
// body are ignored.
void UGloamDreskHandsComponent::ReleaseSubAnimTree(INT _Kind, UBOOL _bDeferred) {
  UGloamAnimationSubTreesComponent* Slots = HeroPawn ? HeroPawn->mAnimationSubTrees : nullptr;
  if (!Slots || _Kind < SLOT_LeftHand || _Kind > SLOT_Body) return;
  if (_bDeferred) Slots->mSubTreeFlags[_Kind] |= UGloamDreskHandsComponent::SLOTFLAG_Release;
  else Slots->mSubTrees[_Kind] = nullptr;
}

// Ends smart object animation without waiting: the body flag is cleared, the three slots lose
// their trees at once, and the components queued for removal are detached in the same call rather
// than after the last slot has stopped.
void UGloamDreskHandsComponent::ForceSOAnimationCleanUp() {
  if (!HeroPawn || HeroPawn->IsPendingKill()) return;
  SetAnimationControlMode(1);
  for (INT Kind = SLOT_LeftHand; Kind <= SLOT_Body; ++Kind) ReleaseSubAnimTree(Kind, FALSE);
  for (UActorComponent* Entry : PendingRemovals) {
    if (Entry) HeroPawn->DetachComponent(Entry);
  }
  PendingRemovals.Empty();
}

// A hero not controlled by a player controller never counts as interacting. Otherwise an
// interacting smart object, a hand slot in use or the body slot in use is enough.
UBOOL UGloamDreskHandsComponent::IsInteracting() const {
  if (!HeroPawn || !Cast<AGloamPlayerController>(HeroPawn->Controller)) return FALSE;
  return HeroPawn->GetInteractingSmartObject() != nullptr || IsAnyHandSlotInUse() || IsBodySlotInUse();
}

// Copies one animation variable of the left hand to the right hand and the body without its sign:
// -3 on the left arrives as 3 on both. A variable that cannot be read counts as 0.
void UGloamDreskHandsComponent::CopyLeftHandValue(FName _Name) {
  USkeletalMeshComponent* Mesh = HeroPawn ? HeroPawn->Mesh : nullptr;
  if (!Mesh) return;
  const FString Name = _Name.ToString();
  FLOAT Value = 0.f;
  if (!Mesh->GetAnimVariable(FName(*(FString(TEXT("//SOLeftHand/")) + Name)), Value)) Value = 0.f;
  Mesh->SetAnimVariable(FName(*(FString(TEXT("//SORightHand/")) + Name)), Abs(Value));
  Mesh->SetAnimVariable(FName(*(FString(TEXT("//SOBody/")) + Name)), Abs(Value));
}

UBOOL UGloamDreskHandsComponent::IsHandSlotInUse(INT _Hand) const {
  if (_Hand != HAND_Left && _Hand != HAND_Right) return FALSE;
  // HandState is as old as the last UpdateHandStates, so the slot is asked too: a tree set since
  // then already counts as in use.
  return Hands[_Hand].HandState == HANDSTATE_SmartObject || IsSlotHoldingTree(_Hand == HAND_Left ? SLOT_LeftHand : SLOT_RightHand);
}

UBOOL UGloamDreskHandsComponent::IsBodySlotInUse() const {
  return BodyState == HANDSBODY_SmartObject || IsSlotHoldingTree(SLOT_Body);
}

// == Setters =========================================================================================

void UGloamDreskHandsComponent::SetClawGrips(const FVector& _LeftLocation, const FVector& _RightLocation,
                                             const FRotator& _LeftRotation, const FRotator& _RightRotation) {
  Hands[HAND_Left].ClawGripLocation = _LeftLocation;
  Hands[HAND_Right].ClawGripLocation = _RightLocation;
  Hands[HAND_Left].ClawGripRotation = _LeftRotation;
  Hands[HAND_Right].ClawGripRotation = _RightRotation;
}

// The flag alone changes nothing visible: UpdateHandStates also asks for the claw climb state
// before it chooses HANDSTATE_Claw.
void UGloamDreskHandsComponent::SetClawHands(UBOOL _bOn) {
  if (_bOn) HandsFlags |= HANDSFLAG_ClawHands;
  else HandsFlags &= ~HANDSFLAG_ClawHands;
}

// Forced hands take the place of Free as the starting choice in UpdateHandStates, so smart object
// use, cinematic mode and claw climbing still win over them, while corner locks and reaches do
// not.
void UGloamDreskHandsComponent::SetHandsForced(UBOOL _bOn) {
  if (_bOn) HandsFlags |= HANDSFLAG_HandsForced;
  else HandsFlags &= ~HANDSFLAG_HandsForced;
}

void UGloamDreskHandsComponent::SetForcedHandPoints(const FVector& _Left, const FVector& _Right) {
  Hands[HAND_Left].ForcedHandPoint = _Left;
  Hands[HAND_Right].ForcedHandPoint = _Right;
}

void UGloamDreskHandsComponent::SetSmartObjectHandTargets(const FVector& _LeftLocation, const FVector& _RightLocation,
                                                          const FRotator* _LeftRotation, const FRotator* _RightRotation) {
  constexpr DWORD Wanted = FGloamSmartObjectHandUse::HANDUSE_Used | FGloamSmartObjectHandUse::HANDUSE_Targets;
  const FVector* Locations[2] = {&_LeftLocation, &_RightLocation};
  const FRotator* Rotations[2] = {_LeftRotation, _RightRotation};
  for (INT Hand = 0; Hand < 2; ++Hand) {
    FGloamSmartObjectHandUse& Use = Hands[Hand].SmartObjectHandUse;
    // Both bits are needed; a hand that is used but has no targets, or the reverse, keeps its old
    // location and rotation.
    if ((Use.mFlags & Wanted) != Wanted) continue;
    Use.mTargetLocation = *Locations[Hand];
    // A missing rotation pointer resets the rotation rather than leaving the one from an earlier
    // call.
    Use.mTargetRotation = Rotations[Hand] ? *Rotations[Hand] : FRotator();
  }
}

void UGloamDreskHandsComponent::SetSmartObjectHandUse(const FGloamSmartObjectHandUse& _Left,
                                                      const FGloamSmartObjectHandUse& _Right) {
  // Both records are stored first, because the handedness chosen below is added to the stored
  // copies and the arguments stay as they were.
  Hands[HAND_Left].SmartObjectHandUse = _Left;
  Hands[HAND_Right].SmartObjectHandUse = _Right;
  constexpr DWORD Used = FGloamSmartObjectHandUse::HANDUSE_Used;
  FGloam3CActionData Interaction;
  // A hand already marked as used settles the matter, and without an interaction record there is
  // no handedness to go by.
  if ((_Left.mFlags & Used) || (_Right.mFlags & Used) || !GetHeroInteractionRecord(HeroPawn, Interaction)) return;
  // Neither hand named: the interaction's handedness picks one.
  const UBOOL bRight = (Interaction.mHandFlags & ACTIONDATA_RightHand) != 0;
  if (bRight) Hands[HAND_Right].SmartObjectHandUse.mFlags |= Used;
  else Hands[HAND_Left].SmartObjectHandUse.mFlags |= Used;
}

// Lengthens IK blends to the hand's blend-out time but does not shorten them: with a time of 0.5,
// a blend with 0.2 left is set to 0.5 and one with 0.8 left stays. Hands without the blend-out
// flag or with a negative time are skipped.
void UGloamDreskHandsComponent::StartHandBlendOut(UBOOL _bKeep) {
  for (FGloamHandRecord& Hand : Hands) {
    FGloamSmartObjectHandUse& Use = Hand.SmartObjectHandUse;
    if (!(Use.mFlags & FGloamSmartObjectHandUse::HANDUSE_BlendOut) || Use.mBlendOutTime < 0.f) continue;
    const FLOAT T = Use.mBlendOutTime;
    if (Hand.IKLocationAverager && Hand.IKLocationAverager->GetRemainingTime() < T) AveragerSetRemainingTime(*Hand.IKLocationAverager, T);
    if (Hand.IKRotationAverager && Hand.IKRotationAverager->GetRemainingTime() < T) AveragerSetRemainingTime(*Hand.IKRotationAverager, T);
  }
  if (!_bKeep) {
    // Clearing the flag makes the request good for one call; _bKeep leaves it for the next.
    for (FGloamHandRecord& Hand : Hands) Hand.SmartObjectHandUse.mFlags &= ~FGloamSmartObjectHandUse::HANDUSE_BlendOut;
  }
}

// Applies the lengthen-only rule of StartHandBlendOut to one hand, with location and rotation
// chosen separately. Another hand index than left or right is ignored.
void UGloamDreskHandsComponent::ExtendHandBlends(INT _Hand, FLOAT _Time, UBOOL _bLocation, UBOOL _bRotation) {
  if (_Hand != HAND_Left && _Hand != HAND_Right) return;
  FGloamHandRecord& Hand = Hands[_Hand];
  if (_bLocation && Hand.IKLocationAverager && Hand.IKLocationAverager->GetRemainingTime() < _Time) {
    AveragerSetRemainingTime(*Hand.IKLocationAverager, _Time);
  }
  if (_bRotation && Hand.IKRotationAverager && Hand.IKRotationAverager->GetRemainingTime() < _Time) {
    AveragerSetRemainingTime(*Hand.IKRotationAverager, _Time);
  }
}

void UGloamDreskHandsComponent::StopInteractions(UBOOL _bAll) {
  // Read before anything is cleared, so it tells whether a slot was in use when the call came in.
  const UBOOL bInUse = IsAnyHandSlotInUse() || IsBodySlotInUse();
  SetSmartObjectHandUse(FGloamSmartObjectHandUse(), FGloamSmartObjectHandUse());
  // The interactions' animation sub-trees go with them.
  if ((bInUse || _bAll) && HeroPawn) HeroPawn->ForceSOAnimationCleanUp();
}

// On FALSE, for want of a mesh or a valid hand, _OutLocation is left untouched, so callers must
// test the result.
UBOOL UGloamDreskHandsComponent::GetHandBoneLocation(INT _Hand, FVector& _OutLocation) const {
  const USkeletalMeshComponent* Mesh = HeroPawn ? HeroPawn->Mesh : nullptr;
  if (!Mesh || (_Hand != HAND_Left && _Hand != HAND_Right)) return FALSE;
  _OutLocation = Mesh->GetBoneLocation(FName(GuidanceBoneNames[_Hand]));
  return TRUE;
}

void UGloamDreskHandsComponent::SetPickUpScaleRate() {
  if (USkeletalMeshComponent* Mesh = HeroPawn ? HeroPawn->Mesh : nullptr) {
    // The rate is kept between 0.2 and 5: a setting of 0.1 is sent as 0.2 and one of 8 as 5.
    SetVariable(*Mesh, TEXT("//PickUp_Group/ScaleRate"), Clamp(PickUpScaleRate, 0.2f, 5.f));
  }
}

// == The frame =======================================================================================

void UGloamDreskHandsComponent::UpdateMoveDirections(FLOAT _DeltaTime) {
  const UGloamPlayerHintingSettings* Settings = HintingSettings ? HintingSettings : GetDefault<UGloamPlayerHintingSettings>();
  const USkeletalMeshComponent* Mesh = HeroPawn->Mesh;
  const FLOAT MinSpeedSquared = Settings->MinHandSpeed * Settings->MinHandSpeed;
  for (FGloamHandRecord& Hand : Hands) {
    const FVector Location = Mesh->GetBoneLocation(FName(GuidanceBoneNames[&Hand - Hands]));
    FVector Velocity;
    const FVector& Previous = Hand.PreviousGuidanceLocation;
    // A previous location within 0.0001 of the origin on each axis is read as none stored, so a
    // first frame is not taken for a leap from the origin.
    const UBOOL bHasPrevious = Abs(Previous.X) >= 1e-4f || Abs(Previous.Y) >= 1e-4f || Abs(Previous.Z) >= 1e-4f;
    if (bHasPrevious && _DeltaTime > 0.f) {
      // Turned into the mesh's space, so the direction is relative to the hero's facing. The bone
      // locations are taken in the world, so the hero's own movement is part of it.
      Velocity = Mesh->LocalToWorld.InverseTransformNormal((Location - Previous) / _DeltaTime);
    }
    Hand.PreviousGuidanceLocation = Location;
    const FLOAT SpeedSquared = Velocity.SizeSquared();
    // Keeps the direction and drops the speed: with a MinHandSpeed of 10, a hand at 12 gives a
    // unit vector and one at 8 gives zero, which lets MoveDirection die away.
    if (SpeedSquared != 1.f) Velocity = SpeedSquared >= MinSpeedSquared ? Velocity.SafeNormal() : FVector();
    const FLOAT Denominator = Settings->MoveDirectionSmoothing * OneSixth + _DeltaTime;
    // Eases towards the new direction by a share that grows with the frame time. With a smoothing
    // of 0.6 the constant is 0.1, so a frame of 0.1 seconds covers half the way; with no smoothing
    // the new direction is taken at once.
    if (Denominator > 0.f) Hand.MoveDirection += (Velocity - Hand.MoveDirection) * (_DeltaTime / Denominator);
  }
}

// Works the body state out afresh in each call, so nothing from the last frame lingers. The first
// movement state that fits wins, and a smart object holding the body slot then overrides it.
void UGloamDreskHandsComponent::UpdateBodyState() {
  BodyState = HANDSBODY_Default;
  LockOrient = 0;
  if (HeroPawn->IsInMoveStateA()) {
    BodyState = HANDSBODY_FreeMove;
  } else if (IsHeroInDragNpcState(HeroPawn)) {
    BodyState = HANDSBODY_Dragging;
  } else if (IsHeroInCornerLockState(HeroPawn)) {
    BodyState = HANDSBODY_Busy;
    const FGloamCornerLockRequest* Request = GetHeroCornerLockRequest(HeroPawn);
    // UpdateHandStates turns 2 into the right corner lock and 3 into the left one. A missing
    // request counts as 2, and 0 means no lock.
    LockOrient = Request && GetCornerSide(*Request) ? 3 : 2;
  }
  const UGloamAnimationSubTreesComponent* Slots = HeroPawn->mAnimationSubTrees;
  // Slots is read only after IsSlotHoldingTree has returned TRUE, which it cannot do without the
  // component. A slot marked for release no longer claims the body.
  if ((HandsFlags & HANDSFLAG_BodyControlled) && IsSlotHoldingTree(SLOT_Body) &&
      !(Slots->mSubTreeFlags[SLOT_Body] & UGloamDreskHandsComponent::SLOTFLAG_Release)) {
    BodyState = HANDSBODY_SmartObject;
    // The smart object's body animation holds the peeks where they are.
    PeekSide = PeekSideTarget;
    PeekForward = PeekForwardTarget;
    PeekBlendTime = 0.f;
  }
}

// Collects a candidate state for each hand, starts the IK blends for changes, and commits the
// states at the end. Until then HandState still holds the last frame's state, which the blend
// decisions compare against. Later choices win: smart object over Free or Forced, then cinematic
// mode, then claw climbing; corner lock and reaching replace only Free.
void UGloamDreskHandsComponent::UpdateHandStates() {
  BYTE Candidates[2];
  for (INT Hand = 0; Hand < 2; ++Hand) {
    Hands[Hand].bIsDifferentToBody = TRUE;
    Candidates[Hand] = (HandsFlags & HANDSFLAG_HandsForced) ? HANDSTATE_Forced : HANDSTATE_Free;
  }
  if (HandsFlags & HANDSFLAG_BodyControlled) {
    UBOOL bUsed[2];
    for (INT Hand = 0; Hand < 2; ++Hand) {
      const DWORD Flags = Hands[Hand].SmartObjectHandUse.mFlags;
      const INT Slot = Hand == HAND_Left ? SLOT_LeftHand : SLOT_RightHand;
      // A hand is used if its record says so, or if its slot holds a tree that is not being
      // released. HANDUSE_LeftFree rules out the second way, so a tree in the slot does not claim
      // the hand.
      bUsed[Hand] = (Flags & FGloamSmartObjectHandUse::HANDUSE_Used) ||
                    (!(Flags & FGloamSmartObjectHandUse::HANDUSE_LeftFree) && IsSlotHoldingTree(Slot) &&
                     !(HeroPawn->mAnimationSubTrees->mSubTreeFlags[Slot] & UGloamDreskHandsComponent::SLOTFLAG_Release));
    }
    // Neither hand was with a smart object last frame, so this is the start of an interaction. The
    // interacting hand is chosen just then and does not switch while either hand stays in that
    // state.
    const UBOOL bNoneHeld = Hands[HAND_Left].HandState != HANDSTATE_SmartObject &&
                            Hands[HAND_Right].HandState != HANDSTATE_SmartObject;
    if ((bUsed[HAND_Left] || bUsed[HAND_Right]) && bNoneHeld) {
      const DWORD Right = Hands[HAND_Right].SmartObjectHandUse.mFlags;
      FGloam3CActionData Interaction;
      // Without an interaction record the right hand is taken.
      const UBOOL bRecordRight = !GetHeroInteractionRecord(HeroPawn, Interaction) ||
                                 (Interaction.mHandFlags & ACTIONDATA_RightHand) != 0;
      // A right-hand record that states handedness decides by its own used bit; otherwise the
      // interaction record decides.
      const UBOOL bRightHand = (Right & FGloamSmartObjectHandUse::HANDUSE_Handedness)
                                   ? (Right & FGloamSmartObjectHandUse::HANDUSE_Used) != 0
                                   : bRecordRight;
      if (bRightHand) HandsFlags |= HANDSFLAG_InteractWithRightHand;
      else HandsFlags &= ~HANDSFLAG_InteractWithRightHand;
    }
    for (INT Hand = 0; Hand < 2; ++Hand) {
      if (!bUsed[Hand]) continue;
      Hands[Hand].HandFlags |= FGloamHandRecord::HAND_Blocked;
      Candidates[Hand] = HANDSTATE_SmartObject;
    }
  }
  for (INT Hand = 0; Hand < 2; ++Hand) {
    // Comes before the reach test, so in a corner lock a free hand takes the lock even if it has a
    // target.
    if (Candidates[Hand] == HANDSTATE_Free && LockOrient) {
      Candidates[Hand] = LockOrient == 2 ? HANDSTATE_CornerLockRight : HANDSTATE_CornerLockLeft;
    }
    // A target that is still fading counts as a reach, so the hand does not drop to Free in the
    // middle of the fade.
    if (Candidates[Hand] == HANDSTATE_Free && (Hands[Hand].HasTarget() || Hands[Hand].IsFading())) {
      Candidates[Hand] = HANDSTATE_Reaching;
    }
  }
  if (PlayerController && PlayerController->bCinematicMode) Candidates[0] = Candidates[1] = HANDSTATE_Cinematic;
  if (IsHeroInClawClimbState(HeroPawn) && (HandsFlags & HANDSFLAG_ClawHands)) {
    Candidates[0] = Candidates[1] = HANDSTATE_Claw;
  }
  for (INT Hand = 0; Hand < 2; ++Hand) {
    FGloamHandRecord& Record = Hands[Hand];
    const BYTE Candidate = Candidates[Hand];
    // Reaching and leaving a reach blend on their own (the target's blends).
    const UBOOL bReachBlend = Candidate == HANDSTATE_Reaching ||
                              (Candidate == HANDSTATE_Free && Record.HandState == HANDSTATE_Reaching);
    if (Candidate != Record.HandState && !bReachBlend && Record.IKLocationAverager && Record.IKRotationAverager) {
      // Frozen hands are reset to a default transform instead of being blended from where they
      // are.
      if (ReachNode && ReachNode->bFreezeHands) {
        AveragerResetTo(*Record.IKLocationAverager, FVector());
        AveragerResetTo(*Record.IKRotationAverager, FRotator());
        Record.IKLocationAverager->mDuration = 0.f;
        Record.IKLocationAverager->mElapsedTime = 0.f;
      } else if (Record.IKLocationAverager->GetRemainingTime() <= 0.f) {
        // An IK blend still running is not restarted by another state change.
        FVector Location;
        FRotator Rotation;
        // The blend starts from the hand's present IK transform, so the hand does not jump when
        // its state changes.
        if (ReachNode) ReachNode->GetHandIKTransform(Hand, Location, Rotation);
        AveragerResetTo(*Record.IKLocationAverager, Location);
        AveragerResetTo(*Record.IKRotationAverager, Rotation);
        // The new state selects the blend time, and states above 10 share entry 10. Without
        // settings the time is 0 and there is no blend.
        const FLOAT Time = HintingSettings ? HintingSettings->HandStateBlendTimes[Min<INT>(Candidate, 10)] : 0.f;
        Record.IKLocationAverager->mDuration = Record.IKRotationAverager->mDuration = Time;
        Record.IKLocationAverager->mElapsedTime = Record.IKRotationAverager->mElapsedTime = 0.f;
      }
    }
  }
  for (INT Hand = 0; Hand < 2; ++Hand) {
    Hands[Hand].HandState = Candidates[Hand];
    // The flag was set to TRUE at the top; dragging and corner locks are the cases where the hand
    // goes along with the body.
    if (BodyState == HANDSBODY_Dragging) Hands[Hand].bIsDifferentToBody = FALSE;
    if (Candidates[Hand] == HANDSTATE_CornerLockRight || Candidates[Hand] == HANDSTATE_CornerLockLeft) {
      Hands[Hand].bIsDifferentToBody = FALSE;
    }
  }
}

// Empties slots marked for release once they stop playing. If the left hand has stopped while the
// body still plays, the left slot is emptied in this frame, but PendingRemovals waits for the
// body.
void UGloamDreskHandsComponent::UpdateSlotReleases() {
  UGloamAnimationSubTreesComponent* Slots = HeroPawn->mAnimationSubTrees;
  if (!Slots) return;
  UBOOL bAnyActive = FALSE;
  UBOOL bAllReleased = TRUE;
  for (INT Kind = SLOT_LeftHand; Kind <= SLOT_Body; ++Kind) {
    BYTE& Flags = Slots->mSubTreeFlags[Kind];
    // Inactive slots neither hold the removals back nor set them off.
    if (!(Flags & UGloamDreskHandsComponent::SLOTFLAG_Active)) continue;
    bAnyActive = TRUE;
    // Each slot lets go of its tree once its own animation has stopped.
    if ((Flags & UGloamDreskHandsComponent::SLOTFLAG_Release) && !(Flags & UGloamDreskHandsComponent::SLOTFLAG_Playing)) {
      Slots->mSubTrees[Kind] = nullptr;
      // Clearing both bits takes the slot out of the next frame's count.
      Flags &= ~(UGloamDreskHandsComponent::SLOTFLAG_Release | UGloamDreskHandsComponent::SLOTFLAG_Active);
    } else {
      bAllReleased = FALSE;
    }
  }
  // The mesh entries go only once no slot still plays.
  if (!bAnyActive || !bAllReleased) return;
  for (UActorComponent* Entry : PendingRemovals) {
    if (Entry) HeroPawn->DetachComponent(Entry);
  }
  PendingRemovals.Empty();
}

// Moves the peeks to their targets so that they arrive when PeekBlendTime runs out. Without time
// left they are put on the targets directly, which is also how a smart object's zero blend time
// holds them.
void UGloamDreskHandsComponent::UpdatePeek(FLOAT _DeltaTime) {
  if (PeekBlendTime <= 0.f) {
    PeekSide = PeekSideTarget;
    PeekForward = PeekForwardTarget;
    return;
  }
  // The step is a share of the time left, which makes the movement even: from 10 to 0 with 0.5
  // seconds left and frames of 0.1, the shares 0.2, 0.25 and so on give 8, 6, 4, 2 and 0. A frame
  // longer than the time left is capped at 1, so the peek does not overshoot.
  const FLOAT Step = Min(1.f, _DeltaTime / PeekBlendTime);
  PeekSide += (PeekSideTarget - PeekSide) * Step;
  PeekForward += (PeekForwardTarget - PeekForward) * Step;
  PeekBlendTime = Max(0.f, PeekBlendTime - _DeltaTime);
}

// Sends the frame's results to the mesh, where the animation tree reads them by name. It changes
// no hand or body state; the stealing flag is the one value it updates itself.
void UGloamDreskHandsComponent::Publish() {
  USkeletalMeshComponent& Mesh = *HeroPawn->Mesh;
  // An interaction without a name leaves the flag as it was.
  if (!HeroPawn->IsInteracting()) {
    GGloamHeroHandsStealing = FALSE;
  } else {
    const UGloam3CComponentManager* Manager = HeroPawn->m3CComponentManager;
    const FName Interaction = Manager && Manager->Controller ? Manager->Controller->InteractionName : NAME_None;
    if (!Interaction.IsNone()) GGloamHeroHandsStealing = Interaction == GloamName<"Pickpocket">();
  }
  SetVariable(Mesh, TEXT("Hands_bIsStealing"), GGloamHeroHandsStealing ? 1.f : 0.f);
  SetVariable(Mesh, TEXT("Hands_eBodyState"), BodyState);
  SetVariable(Mesh, TEXT("Hands_eLockOrient"), LockOrient);
  const UGloamHeadHeightComponent* HeadHeight = HeroPawn->mHeadHeightComponent;
  SetVariable(Mesh, TEXT("Hands_fHeadHeight"), HeadHeight ? HeadHeight->GetCurrentHeight() : 0.f);
  SetVariable(Mesh, TEXT("Hands_fPeekSide"), PeekSide);
  SetVariable(Mesh, TEXT("Hands_fPeekForward"), PeekForward);
  SetVariable(Mesh, TEXT("Hands_bInteractWithRightHand"), (HandsFlags & HANDSFLAG_InteractWithRightHand) ? 1.f : 0.f);
  SetVariable(Mesh, TEXT("Hands_fTargetHeight"), TargetHeight);
  SetVariable(Mesh, TEXT("Hands_fReachBlendScrubX"), ReachBlend[0]);
  SetVariable(Mesh, TEXT("Hands_fReachBlendScrubY"), ReachBlend[1]);
  SetVariable(Mesh, TEXT("Hands_fReachBlendScrubZ"), ReachBlend[2]);
  SetVariable(Mesh, TEXT("Hands_fReachBlendYZDir"), ReachBlendYZDir);
  // Without a player controller a default vector stands in for the tracked point, so the two reach
  // distances are still published.
  const FVector Tracked = PlayerController ? PlayerController->BaseTrackedPointB : FVector();
  SetVariable(Mesh, TEXT("Hands_fBodyReachDist"), Tracked.Size());
  SetVariable(Mesh, TEXT("Hands_fBodyReachDistX"), Tracked.X);
  SetVariable(Mesh, TEXT("HandLeft_eState"), Hands[HAND_Left].HandState);
  SetVariable(Mesh, TEXT("HandRight_eState"), Hands[HAND_Right].HandState);
  SetVariable(Mesh, TEXT("HandLeft_bIsDifferentToBody"), Hands[HAND_Left].bIsDifferentToBody ? 1.f : 0.f);
  SetVariable(Mesh, TEXT("HandRight_bIsDifferentToBody"), Hands[HAND_Right].bIsDifferentToBody ? 1.f : 0.f);
  for (INT Hand = 0; Hand < 2; ++Hand) {
    const FGloamHandRecord& Record = Hands[Hand];
    const BYTE Kind = Record.CurrentTarget.Kind;
    // A kind of 0 means no current target. The previous kind goes out instead, so the hint type
    // does not change at the moment the target is lost.
    SetHandVariable(Mesh, Hand, HANDVAR_HintTargetType, Kind ? Kind : Record.PreviousTargetKind);
    // The hint position is treated likewise: without a target the last value is held.
    const FLOAT Hint = Record.HasTarget() && Record.HintAverager ? Record.HintAverager->mCurrent : Record.LastHintValue;
    SetHandVariable(Mesh, Hand, HANDVAR_HintBlendPos, Hint);
    // A missing averager reads as 0, so Publish also works after the averagers have been dropped.
    const auto Value = [](const UFloatAverager* _Averager) { return _Averager ? _Averager->mCurrent : 0.f; };
    SetHandVariable(Mesh, Hand, HANDVAR_ArmExtensionRatio, Value(Record.ArmExtensionAverager));
    SetHandVariable(Mesh, Hand, HANDVAR_ReachScrubPos, Value(Record.ReachScrubAverager));
    SetHandVariable(Mesh, Hand, HANDVAR_FadeOutScrubPos, Value(Record.FadeOutScrubAverager));
    SetHandVariable(Mesh, Hand, HANDVAR_DistToOriginalTargetScrubPos, Value(Record.DistanceScrubAverager));
    SetHandVariable(Mesh, Hand, HANDVAR_CornerRelativeScrubPos, Value(Record.CornerScrubAverager));
    SetHandVariable(Mesh, Hand, HANDVAR_HandMoveDirX, Record.MoveDirection.X);
    SetHandVariable(Mesh, Hand, HANDVAR_HandMoveDirY, Record.MoveDirection.Y);
    SetHandVariable(Mesh, Hand, HANDVAR_HandMoveDirZ, Record.MoveDirection.Z);
  }
}
