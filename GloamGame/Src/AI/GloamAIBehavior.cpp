/*
 * Gives behaviours their common life cycle and their link to barks. Init clears the state flags,
 * Start activates, and Complete or MarkEnded flags the end and asks the controller for another
 * update pass. Update then reports success to the behavior manager, which calls End to release
 * listeners and the bark request; Abort is the shorter way out when everything is destroyed.
 */
#include "GloamAIBehavior.h"

#include "GloamAIController.h"
#include "GloamBarkParams.h"
#include "GloamPawn_NPC.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamAIBarkCandidate, GloamGame) { PROPERTY(mObject); }

IMPLEMENT_CLASS(UGloamAIBehavior) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamBarkListenerInterface);
  IMPLEMENTS(IGloamPawnActionRequestListenerInterface);
  PROPERTY(mBehaviorID);
  PROPERTY_BOOL(mIsStarted, CPF_Transient);
  PROPERTY_BOOL(mIsSucceeded, CPF_Transient);
  PROPERTY_BOOL(mIsEnded, CPF_Transient);
  PROPERTY(mParentBehavior, CPF_Transient);
  PROPERTY(mSubBehavior, CPF_Transient);
  PROPERTY(mController, CPF_Transient);
  PROPERTY(mBarkRequest, CPF_Transient);
}

namespace {
// The container an NPC is calm in, and the NPC kind whose barks are asked as kind 9.
constexpr BYTE CalmContainerId = 1;
constexpr BYTE KindNineNPCKind = 8;
}  // namespace

AGloamPawn_NPC* UGloamAIBehavior::GetPawn() const { return mController ? mController->GetGloamPawn_NPC() : nullptr; }

void UGloamAIBehavior::Init(AGloamAIController* _Controller) {
  mIsStarted = 0;
  mIsSucceeded = 0;
  mIsEnded = 0;
  mController = _Controller;
}

UBOOL UGloamAIBehavior::Update(FLOAT /*_DeltaTime*/) { return IsSucceeded(); }

// Takes the enum entry's name after its first underscore, so an entry named A_Foo_Bar would read
// Foo_Bar. An unknown id or a name without an underscore gives an empty string.
FString UGloamAIBehavior::GetDescription() {
  const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, TEXT("EGloamAIBehaviorID"));
  if (!Enum || mBehaviorID >= Enum->NumEnums()) return FString();
  const FString Name = Enum->GetEnum(mBehaviorID).ToString();
  const INT Underscore = Name.InStr(TEXT("_"));
  return Underscore == INDEX_NONE ? FString() : Name.Mid(Underscore + 1);
}

void UGloamAIBehavior::Start() {
  mIsStarted = 1;
  OnActivated();
}

void UGloamAIBehavior::Complete(INT _Result) {
  if (mIsEnded) return;
  // Set before OnCompleted, so that a nested call to Complete or MarkEnded from there returns at
  // once.
  mIsEnded = 1;
  OnCompleted(_Result);
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehavior::OnCompleted(INT /*_Result*/) {
  SetInUse(FALSE);
  mIsSucceeded = 1;
}

// Unlike Complete, this does not call OnCompleted, so mIsSucceeded keeps its value.
void UGloamAIBehavior::MarkEnded() {
  if (mIsEnded) return;
  mIsEnded = 1;
  // Without a controller there is nobody to run the extra pass.
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehavior::ReleaseBarkRequest() {
  UGloamBarkRequestBase* Request = mBarkRequest;
  // A request that now reports to another listener is left alone.
  if (!Request || Request->GetListener() != this) return;
  // Detached before Cancel, so the cancellation is not reported back to this behaviour.
  Request->SetListener(nullptr);
  // Playing, or its line already posted: it finishes on its own, nobody listening.
  if (!Request->IsLineUnderWay()) Request->Cancel(TRUE);
  mBarkRequest = nullptr;
}

void UGloamAIBehavior::End() {
  SetInUse(FALSE);
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->RemoveActionRequestListenerPair(this);
  ReleaseBarkRequest();
  OnDeactivated();
}

void UGloamAIBehavior::Abort() {
  SetInUse(FALSE);
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && !Pawn->IsPendingKillActor()) Pawn->RemoveActionRequestListenerPair(this);
  OnDeactivated();
}

// TRUE stops the manager's walk down the chain, even when no bark was requested. Only the first
// candidate is looked at, and one that names an object leads to no request here.
UBOOL UGloamAIBehavior::RequestBark(const TArray<FGloamAIBarkCandidate>& _Candidates) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || _Candidates.Num() == 0 || _Candidates(0).mObject) return TRUE;
  FGloamBarkParams Params;
  // The calm container is tested first: an NPC of kind 8 asks for kind fourteen while in container
  // 1 and for kind nine elsewhere.
  if (Pawn->GetContainerId() == CalmContainerId) {
    Params.SetKindFourteen(0);
  } else if (Pawn->mNPCKind == KindNineNPCKind) {
    Params.SetKindNine(4, 0, 0, 1);
  } else {
    Params.SetKindFifteen(1);
  }
  Params.PriorityType = 0;
  Params.TimingType = 1;
  // Stored before Submit, so that a completion or cancellation reported during Submit can still
  // clear the field.
  mBarkRequest = FGloamBarkParams::CreateBarkRequest(Params, Pawn, this);
  if (mBarkRequest) mBarkRequest->Submit();
  return TRUE;
}

void UGloamAIBehavior::OnBarkRequestCompleted(UGloamBarkRequestBase* /*_Request*/) { mBarkRequest = nullptr; }

void UGloamAIBehavior::OnBarkRequestCancelled(UGloamBarkRequestBase* /*_Request*/) { mBarkRequest = nullptr; }
