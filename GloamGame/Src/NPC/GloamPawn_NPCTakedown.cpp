// What the hero's takedowns, drag, lock-on and pickpocketing ask of the NPC pawn: which takedowns
// it allows, the level-script events that go with them, whether its body can be dragged or locked
// on to, and the items it carries (its loot).
#include "GloamPawn_NPC.h"

#include "GloamCustomHardestModeManager.h"
#include "AI/GloamAIManager.h"
#include "Behaviors/GloamAIBehaviorVerozadaOverride.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqEvt_NpcLooted.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GSOPropertyListener.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

namespace {
// The pending stimulus of a theft: noticed, or only suspected.
constexpr BYTE STIMULUS_PickpocketNoticed = 41;
constexpr BYTE STIMULUS_PickpocketSuspected = 42;
constexpr BYTE TAKEDOWNTYPE_Unconfigured = 5;
}  // namespace

// ----------------------------------------------------------------------------------------------
// Body and lock-on.

UBOOL AGloamPawn_NPC::IsLying() const { return IsDead() || (mLyingState & 0x1) != 0; }

// Both the definition's flag and the current body state must agree. A pawn without a definition is
// not draggable in any state.
UBOOL AGloamPawn_NPC::IsDraggable() const {
  return mNPCDefinition && (mNPCDefinition->mFlags & UGloamNPCDefinition::NPCDEF_Draggable) != 0 &&
         mBodyState == BODYSTATE_Draggable;
}

// The list names the states that permit a lock-on, so 1, 4 and anything above 5 refuse it.
UBOOL AGloamPawn_NPC::IsLockable() const {
  const BYTE State = GetOverrideState();
  return State == 0 || State == 2 || State == 3 || State == 5;
}

// The pawn's own flag and the move bit must change together, so set dragging through here and not
// by writing the flag.
void AGloamPawn_NPC::SetBeingDragged(UBOOL _bDragged) {
  mbBeingDragged = _bDragged;
  SetMoveBit8(_bDragged);
}

void AGloamPawn_NPC::SetHeldByHero(UBOOL _bHeld) {
  mbHeldByHero = _bHeld;
  SetMoveBit5(_bHeld);
}

// The counter goes up even when flag and impulse repeat the last request. The newest flag and
// impulse replace the earlier ones; they are not added up.
void AGloamPawn_NPC::RequestRelease(BYTE _Flag, const FVector& _Impulse) {
  ++mReleaseRequests;
  mReleaseFlag = _Flag;
  mReleaseImpulse = _Impulse;
  if (_Flag) {
    // Each branch sets one bit and clears its opposite in the same assignment, so the two are not
    // both set when this returns.
    mNPCFlags2 = (mNPCFlags2 | NPCFLAGS2_PushedByMove) & ~NPCFLAGS2_NotPushedByMove;
  } else {
    mNPCFlags2 = (mNPCFlags2 | NPCFLAGS2_NotPushedByMove) & ~NPCFLAGS2_PushedByMove;
  }
}

// ----------------------------------------------------------------------------------------------
// Takedown types.

void AGloamPawn_NPC::SetBlockFlag(BYTE _Type) {
  // The bit number wraps at 32 on a byte: only 0 to 7 (and their wrapped values) reach it.
  const DWORD Bit = _Type & 31u;
  // Type 3 sets 0x08, type 35 wraps to 3 and sets the same bit, and type 9 changes nothing.
  if (Bit < 8) mTakedownEnableMask = (BYTE)(mTakedownEnableMask | (1u << Bit));
}

// Wraps the number as SetBlockFlag does, so a pair of calls with the same type reaches the same
// bit. IsTakedownTypeEnabled does not wrap: it refuses any type of 8 or more.
void AGloamPawn_NPC::ClearBlockFlag(BYTE _Type) {
  const DWORD Bit = _Type & 31u;
  if (Bit < 8) mTakedownEnableMask = (BYTE)(mTakedownEnableMask & ~(1u << Bit));
}

// Rewrites just the state-bound bit and leaves the other types as they were set. The mask holds
// the answer of the last call, so call this again after the NPC is crippled, dies or changes its
// awareness.
void AGloamPawn_NPC::UpdateTakedownAvailableType() {
  if (IsCrippled() || IsDead() || IsAware()) {
    mTakedownEnableMask = (BYTE)(mTakedownEnableMask & ~(1u << TAKEDOWNTYPE_StateBound));
  } else {
    mTakedownEnableMask = (BYTE)(mTakedownEnableMask | (1u << TAKEDOWNTYPE_StateBound));
  }
}

// Asks about the pawn alone, not about a type: IsTakedownTypeEnabled and IsTakedownConfigValid
// answer for the type.
UBOOL AGloamPawn_NPC::CanBeTakenDown() {
  return IsAliveAndWell() && !IsLying() && (mNPCFlags3 & UGloamAIBehaviorVerozadaOverride::NPCFLAGS3_HeldByVerozada) == 0;
}

UBOOL AGloamPawn_NPC::IsTakedownTypeEnabled(BYTE _Type) {
  // With the switch on, types 1 and 2 are refused for all NPCs and type 0 for all but kind 8. The
  // other types go on to the tests below.
  if (IsCustomHardestSwitchOn(CHM_NoTakedown)) {
    if (_Type == 1 || _Type == 2) return FALSE;
    if (_Type == 0 && mNPCKind != 8) return FALSE;
  }
  // An aware NPC refuses whatever the mask says, unless it is vulnerable at that moment.
  if (IsAware() && !IsVulnerable()) return FALSE;
  // The range test has to come before the shift, as shifting by 32 or more is undefined.
  return _Type < 8 && (mTakedownEnableMask & (1u << _Type)) != 0;
}

// A type is valid when the NPC's data names an event for it. The unconfigured type is refused
// first, even if the table has an entry at its index.
UBOOL AGloamPawn_NPC::IsTakedownConfigValid(BYTE _Type) {
  if (_Type == TAKEDOWNTYPE_Unconfigured) return FALSE;
  const UGloamNPCDataSet* Data = GetNPCData();
  if (!Data || Data->mTakedownEvents.Num() == 0) return FALSE;
  return !GetTakedownKismetEventName(_Type).IsNone();
}

// Every failure comes back as NAME_None, so a caller needs a single IsNone test.
FName AGloamPawn_NPC::GetTakedownKismetEventName(BYTE _Type) {
  const UGloamNPCDataSet* Data = GetNPCData();
  // A type past the table, or past the last type a table may list, has no event.
  if (_Type > GLOAM_NPCLastTakedownType || !Data || !Data->mTakedownEvents.IsValidIndex(_Type)) return NAME_None;
  return Data->mTakedownEvents[_Type];
}

UBOOL AGloamPawn_NPC::ShouldUseSimpleTakedown() { return mUseSimpleTakedown != 0; }

// ----------------------------------------------------------------------------------------------
// Loot.

AActor* AGloamPawn_NPC::GetLootInstance(INT _Slot) const {
  // A slot out of range gives null, just as an empty slot does, so callers check one thing.
  return _Slot >= 0 && _Slot < GLOAM_NPCLootSlotCount ? mCarriedItems[_Slot] : nullptr;
}

FName AGloamPawn_NPC::GetLootSocketName(INT _Slot) const {
  return _Slot >= 0 && _Slot < GLOAM_NPCLootSlotCount ? mCarriedItemSockets[_Slot] : NAME_None;
}

// Takes the item off the pawn, destroys it and empties the slot. A null from GetLootInstance also
// covers a bad slot number, which keeps the write at the end inside the array.
void AGloamPawn_NPC::DestroyLoot(INT _Slot) {
  AActor* Loot = GetLootInstance(_Slot);
  if (!Loot) return;
  Loot->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE);
  // An item already on its way out is not destroyed twice, but its slot is still emptied.
  if (!Loot->IsPendingKill()) Loot->Destroy();
  mCarriedItems[_Slot] = nullptr;
}

// Reads the item from its slot, so it must run before the slot is emptied; OnChildPickedUp keeps
// that order.
void AGloamPawn_NPC::NotifyLooted(INT _Slot) {
  UGloamSeqEvt_NpcLooted::NotifyLooted(this, _Slot, GetLootInstance(_Slot), mHero);
}

void AGloamPawn_NPC::OnChildPickedUp(AActor* _Owner, UObject* /*_Instigator*/, FName /*_ArrayName*/, FName /*_PropertyName*/) {
  if (!_Owner || _Owner->IsPendingKillActor() || _Owner->bDeleteMe) return;
  INT Slot = INDEX_NONE;
  for (INT i = 0; i < GLOAM_NPCLootSlotCount && Slot == INDEX_NONE; ++i) {
    // The loop condition stops at the first match, so an item is taken from one slot per call.
    if (mCarriedItems[i] == _Owner) Slot = i;
  }
  // An item that is not carried, or whose slot was emptied by an earlier call, ends here without a
  // second event.
  if (Slot == INDEX_NONE) return;
  _Owner->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE);
  NotifyLooted(Slot);
  mCarriedItems[Slot] = nullptr;

  // Robbing a dead NPC still sends the looted event above, but leaves no stimulus.
  if (IsDead()) return;
  const AGloamGameInfo* Game = GCurrentGameInfo;
  const UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  if (!AI || (AI->mStateFlags & UGloamAIManager::STATE_PickpocketNotice) == 0) return;
  auto* Player = mHero ? Cast<AGloamPlayerController>(mHero->Controller) : nullptr;
  if (!Player) return;
  // A pending 42 stays 42 even if the player is noticed now. With no theft pending, a noticed
  // player gives 41 and an unnoticed one 42.
  mPendingStimulusType = Player->IsPickpocketNoticed() && mPendingStimulusType != STIMULUS_PickpocketSuspected
                             ? STIMULUS_PickpocketNoticed
                             : STIMULUS_PickpocketSuspected;
  // A stimulus already counting down keeps what is left of its delay.
  if (mPendingStimulusDelay <= 0.f) mPendingStimulusDelay = mPickpocketNoticeDelay;
}

// Can be called repeatedly: slots already listened to are skipped, and items that are not ready
// yet stay unmarked, so a later call tries them again.
void AGloamPawn_NPC::ListenToPlacedCarriedItems() {
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    // Slot 2 is bit 0x04. The mask is a byte, so it has room for eight slots.
    const BYTE Bit = (BYTE)(1u << Slot);
    // Spawned attachments get their listener from the controller's set-up.
    if ((mListenedLootSlots & Bit) || mAttachmentTemplates[Slot]) continue;
    auto* Item = Cast<AGloamSmartObject>(mCarriedItems[Slot]);
    const UGloamSmartObjectSystemComponent* System = Item ? Item->mSystemComponent : nullptr;
    if (!System || !System->mbInitialized || !System->mDataSystem || !Item->IsConstructionValid() || !Item->IsReadyForPlay()) continue;
    mListenedLootSlots |= Bit;
    auto* Listener = ConstructObject<UGSOPropertyListener>(this);
    // The binding is by name: renaming OnChildPickedUp means changing this text too.
    Listener->__OnValueChanged__Delegate.Bind(this, FName(TEXT("OnChildPickedUp")));
    Item->RegisterPropertyListener(FName(TEXT("mIsPickedUp")), Listener, FName(TEXT("Default")));
  }
}

void AGloamPawn_NPC::HasBeenMuggedBy(APawn* /*_Mugger*/) {}

// ----------------------------------------------------------------------------------------------
// Focus impact points.

INT AGloamPawn_NPC::BuildFocusImpactPoints() {
  UGloamNPCDataSet* Data = GetNPCData();
  if (!Data) return 0;
  const USkeletalMeshComponent* Body = Cast<USkeletalMeshComponent>(Mesh);
  INT Made = 0;
  // Each descriptor gives at most one point, and its index becomes the point's kind.
  for (INT Descriptor = 0; Descriptor < 2; ++Descriptor) {
    const FGloamNPCFocusImpactDescriptor& Source = Data->mFocusImpactDescriptors[Descriptor];
    if (Source.mBoneNames.Num() == 0) continue;
    // One of the listed bones is picked at random; the empty list was skipped above, which keeps
    // the modulo from dividing by zero.
    const FName Bone = Source.mBoneNames[appRand() % Source.mBoneNames.Num()];
    auto* Point = ConstructObject<UGloamFocusImpactPoint>(this);
    Point->mNPC = this;
    // Without a skeletal mesh the point is still made, with no bone index.
    Point->mBoneIndex = Body ? Body->MatchRefBone(Bone) : INDEX_NONE;
    Point->mKind = (BYTE)Descriptor;
    // The entry must be taken by reference: its curve is filled in place and the point keeps the
    // curve's address. That address holds only as long as the data set's entry array is not moved.
    for (FGloamNPCFocusImpactEntry& Entry : Data->mFocusImpactEntries) {
      if (Entry.mBoneName != Bone) continue;
      Entry.mCurve.mStart = Entry.mChargeStart;
      Entry.mCurve.mEnd = Entry.mChargeEnd;
      Entry.mCurve.mDuration = Entry.mChargeDuration;
      Point->mChargeCurve = &Entry.mCurve;
      // The first entry for the bone wins.
      break;
    }
    Point->mBaseScale = Source.mBaseScale;
    Point->mScale = Source.mBaseScale;
    // Points are added to those already held, so a second call adds more; the return value counts
    // the new ones alone.
    mFocusImpactPoints.AddItem(Point);
    ++Made;
  }
  return Made;
}
