// The NPC pawn's state queries: its fill-ins and AI configuration values, the proximity watch,
// behaviour handles, the ragdoll's hits, the death state and the small records its fight code keeps.
#include "GloamPawn_NPC.h"

#include "Behaviors/GloamAIBehaviorIdle.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Data/GSOConfigDataKinds.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamNPCData.h"
#include "GloamRagdollComponent.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"

// Answers questions about the NPC pawn's present situation and keeps a few small records. The
// configuration queries split on whether the pawn is interacting: if so they read the smart
// object's AI group, otherwise the pawn's own fill-ins and pushed values. Its own fill-ins are
// picked further by the running leaf behaviour, reached through the controller's behaviour
// manager. The free functions at the end work on the handles, records and tables passed to them
// and touch no pawn state.
IMPLEMENT_CLASS(UGloamAIFillInEntry) { PROPERTY(mKind, CPF_Edit); }

IMPLEMENT_CLASS(UGloamNPCProximityWatch) { PROPERTY(mWatched, CPF_Transient); }

namespace {
// The fill-in kinds of the pawn's own list.
constexpr BYTE FILLIN_Always = 1;
constexpr BYTE FILLIN_CustomAnimation = 2;
constexpr BYTE FILLIN_OtherBehaviors = 3;

// The name is built on the first call, not during static initialisation, when the engine's name
// table may not be ready.
FName NAME_AIGroup() {
  static const FName Name(TEXT("AI"));
  return Name;
}

// The fill-in list of the AI configuration of the smart object the pawn interacts with.
UGloamAIFillInList* InteractionFillIns(AGloamPawn_NPC* _NPC) {
  AGloamSmartObject* Object = _NPC->mInteractingSmartObject;
  if (!Object) return nullptr;
  UGSOConfigDataFillIn* Config =
      Cast<UGSOConfigDataFillIn>(Object->FindConfigDataType(UGSOConfigDataFillIn::StaticClass(), NAME_AIGroup()));
  return Config ? Cast<UGloamAIFillInList>(Config->mFillInsTable) : nullptr;
}

UGloamAIBehavior* CurrentBehaviorOf(const AGloamPawn_NPC* _NPC) {
  const AGloamAIController* AI = Cast<AGloamAIController>(_NPC->Controller);
  return AI && AI->mBehaviorManager ? AI->mBehaviorManager->mLeafBehavior : nullptr;
}
}  // namespace

// Entries are counted whatever their kind, so TRUE does not promise that GetAIConfigDataList
// returns one: a list holding just custom-animation entries yields none while no behaviour runs.
UBOOL AGloamPawn_NPC::HasAIFillIns() {
  if (IsInteracting()) {
    const UGloamAIFillInList* List = InteractionFillIns(this);
    return List && List->mFillIns.Num() > 0;
  }
  return mFillIns.Num() > 0;
}

INT AGloamPawn_NPC::GetAIConfigDataList(TArray<UObject*>& _Out) {
  _Out.Empty();
  // An interaction replaces the pawn's own list altogether, and its entries go out unfiltered. A
  // missing object or table gives 0, with no fallback to mFillIns.
  if (IsInteracting()) {
    if (const UGloamAIFillInList* List = InteractionFillIns(this)) _Out += List->mFillIns;
    return _Out.Num();
  }
  const UGloamAIBehavior* Behavior = CurrentBehaviorOf(this);
  // With no behaviour, or one that is neither of these two types, both tests are false and just
  // the FILLIN_Always entries pass.
  const UBOOL bCustomAnimation = Behavior && Behavior->IsA(UGloamAIBehaviorPlayAnim::StaticClass());
  const UBOOL bOtherBehavior = Behavior && Behavior->IsA(UGloamAIBehaviorIdle::StaticClass());
  for (UObject* Entry : mFillIns) {
    const UGloamAIFillInEntry* FillIn = Cast<UGloamAIFillInEntry>(Entry);
    if (!FillIn) continue;
    if (FillIn->mKind == FILLIN_Always || (FillIn->mKind == FILLIN_CustomAnimation && bCustomAnimation) ||
        (FillIn->mKind == FILLIN_OtherBehaviors && bOtherBehavior)) {
      _Out.AddItem(Entry);
    }
  }
  return _Out.Num();
}

FGloamAIConfigValue AGloamPawn_NPC::GetActiveAIConfigValue() {
  FGloamAIConfigValue Value;
  const UGSOConfigDataAIValue* Source = nullptr;
  if (IsInteracting()) {
    if (AGloamSmartObject* Object = mInteractingSmartObject) {
      Source = Cast<UGSOConfigDataAIValue>(Object->FindConfigDataType(UGSOConfigDataAIValue::StaticClass(), NAME_AIGroup()));
    }
  } else if (mPushedValues.Num() > 0) {
    // The value pushed last wins. During an interaction the pushed values are ignored, even if the
    // object supplies none, and the caller then gets a default-constructed value.
    Source = Cast<UGSOConfigDataAIValue>(mPushedValues.Last());
  }
  if (Source) {
    Value.mValue = Source->mValue;
    Value.mFactor = Source->mFactor;
  }
  return Value;
}

void AGloamPawn_NPC::SetProximityWatch(UBOOL _bOn) {
  if (_bOn) {
    mNPCFlags2 |= NPCFLAGS2_ProximityWatch;
  } else {
    mNPCFlags2 &= ~NPCFLAGS2_ProximityWatch;
  }
  // Emptied on both edges: switching on starts with no leftovers, and switching off keeps no
  // references to watched actors.
  if (mProximityWatch) mProximityWatch->mWatched.Empty();
}

void AGloamPawn_NPC::UpdateProximityWatch() {
  if ((mNPCFlags2 & NPCFLAGS2_ProximityWatch) && mProximityWatch) mProximityWatch->Update(this);
}

void AGloamPawn_NPC::ApplyRagdollHit(const FGloamHitDescription& _Hit) {
  if (mRagdollComponent) mRagdollComponent->ApplyHit(_Hit);
}

BYTE AGloamPawn_NPC::GetDefinitionByte1() const {
  // The data sets carry no such byte yet: every NPC has the default.
  return 2;
}

BYTE AGloamPawn_NPC::GetDefinitionByte2() const { return 4; }

BYTE AGloamPawn_NPC::AdvanceDeathState() {
  // Just the Dying state moves on, so repeated calls are harmless and any other state is returned
  // unchanged.
  if (mDeathState == DEATHSTATE_Dying) mDeathState = DEATHSTATE_Advanced;
  return mDeathState;
}

UBOOL IsHandleIdleOrDone(const FGloamBehaviorHandle& _Handle) {
  const UGloamAIBehavior* Behavior = _Handle.mBehavior;
  if (!Behavior) return TRUE;
  // The flag stands in for a start: an ended behaviour that was neither flagged nor started counts
  // as done only if it succeeded.
  const UBOOL bFlagged = (_Handle.mFlags & FGloamBehaviorHandle::HANDLE_Flagged) || Behavior->IsStarted();
  return (bFlagged && Behavior->IsEnded()) || Behavior->IsSucceeded();
}

void ReleaseBehaviorHandle(FGloamBehaviorHandle& _Handle, INT _Reason) {
  if (UGloamAIBehavior* Behavior = _Handle.mBehavior) {
    if (!Behavior->IsEnded()) Behavior->Complete(_Reason);
  }
  _Handle.mFlags &= ~FGloamBehaviorHandle::HANDLE_Held;
  // Reason 0 drops the hold but keeps the pointer, so IsHandleIdleOrDone can still look at the
  // behaviour; any other reason forgets it.
  if (_Reason != 0) _Handle.mBehavior = nullptr;
}

void ReleaseBehaviorHandleNow(FGloamBehaviorHandle& _Handle) { ReleaseBehaviorHandle(_Handle, 1); }

// Field 0 lands in the lowest byte: fields 1, 2, 3 give 0x030201.
DWORD PackThreeBytes(const FGloamNPCTargetRecord& _Record) {
  return (DWORD)_Record.mFields[0] | ((DWORD)_Record.mFields[1] << 8) | ((DWORD)_Record.mFields[2] << 16);
}

void CopyTargetRecord(FGloamNPCTargetRecord& _Dst, const FGloamNPCTargetRecord& _Src) {
  // The reset returns everything not copied below, mState included, to its default. Source and
  // destination must be different records, or the reset wipes the source first.
  _Dst = FGloamNPCTargetRecord();
  _Dst.mPosition = _Src.mPosition;
  for (INT i = 0; i < 3; ++i) _Dst.mFields[i] = _Src.mFields[i];
}

// States 3 and 4 share the result 3, and anything above 4 gives -1.
INT MapStateByte(const FGloamNPCTargetRecord& _Record) {
  switch (_Record.mState) {
    case 0:
    case 1:
    case 2: return _Record.mState;
    case 3:
    case 4: return 3;
    default: return -1;
  }
}

INT AppendRecord24(TArray<FGloamNPCTargetRecord>& _Records, const FGloamNPCTargetRecord& _Record) {
  return _Records.AddItem(_Record);
}

void InitIndexTable(FGloamNPCIndexTable& _Table) {
  // -1 means no entry, since 0 is itself a usable index.
  for (INT& Index : _Table.mIndices) Index = -1;
  _Table.mShortIndex = -1;
}
