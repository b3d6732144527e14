#include "Behaviors/GloamAIBehaviorGenericAttack.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamBarkParams.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqEvt_NPCAnim.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericAttack) {
  CONFIG(Engine);
  PROPERTY(mReactionAnimation, CPF_Transient);
  PROPERTY(mAttackFlags, CPF_Transient);
  PROPERTY(mRecoveryTime, CPF_Transient);
  PROPERTY(mExplicitTarget, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorCombatBlockAttack) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mAnimation, CPF_Transient);
}

// -- The block ------------------------------------------------------------------------------------

namespace {
constexpr BYTE BlockBarkValue = 17;
}  // namespace

INT UGloamAIBehaviorCombatBlockAttack::GetBlockVariant(BYTE _AttackKind) {
  switch (_AttackKind) {
    case 0:
    case 1:
    case 2: return _AttackKind;
    case 3:
    case 4: return 3;
    default: return -1;
  }
}

UBOOL UGloamAIBehaviorCombatBlockAttack::Update(FLOAT _DeltaTime) {
  if (!mAnimation) OnCompleted(0);
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorCombatBlockAttack::Start() {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamAIBehaviorManager* Manager = mController ? mController->mBehaviorManager : nullptr;
  if (Pawn) {
    Pawn->mIncomingAttack.mBlockingFlags |= AGloamPawn_NPC::FGloamIncomingAttack::BLOCKING_Active;
    FGloamBarkParams Params;
    Params.ExtraFlag = 2;
    Params.SetKindEleven(BlockBarkValue);
    Params.PriorityType = 1;
    Params.TimingType = 0;
    UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
    mBarkRequest = Request;
    if (Request && !Request->Submit()) mBarkRequest = nullptr;
  }
  if (Manager) Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  if (Pawn) {
    auto* Play = ConstructPooledObject<UGloamAIBehaviorPlayAnim>(Pawn);
    mAnimation = Play;
    if (Play) {
      Play->Init(mController);
      Play->mBarkRequest = mBarkRequest;
      Play->mAnimation = Pawn->mAnimationTable.IsValidIndex(BlockAnimationEntry) ? Pawn->mAnimationTable(BlockAnimationEntry)
                                                                                 : nullptr;
      Play->mStartIndex = GetBlockVariant(Pawn->mIncomingAttack.mAttackKind);
      // The manager never reports the end of a child it refused: let go of it at once, so that
      // the block ends at its next update rather than never.
      if (!Manager || !Manager->StartChildBehavior(this, Play)) {
        Play->SetInUse(FALSE);
        mAnimation = nullptr;
      }
    }
    UGloamSeqEvt_NPCAnim_Block::Raise(Pawn);
  }
  UGloamAIBehavior::Start();
}

void UGloamAIBehaviorCombatBlockAttack::Complete(INT _Result) {
  if (IsEnded() || !mAnimation) return;
  mAnimation->Complete(0);
  if (mAnimation->IsSucceeded()) {
    mAnimation = nullptr;
    UGloamAIBehavior::Complete(_Result);
  } else {
    MarkEnded();
  }
}

void UGloamAIBehaviorCombatBlockAttack::End() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->mIncomingAttack.Clear();
  mAnimation = nullptr;
  RemoveAsBehaviorListener();
  UGloamAIBehavior::End();
}

void UGloamAIBehaviorCombatBlockAttack::Abort() {
  UGloamAIBehavior::Abort();
  mAnimation = nullptr;
  RemoveAsBehaviorListener();
}

void UGloamAIBehaviorCombatBlockAttack::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  if (_Behavior && _Behavior == mAnimation) mAnimation = nullptr;
}

void UGloamAIBehaviorCombatBlockAttack::RemoveAsBehaviorListener() {
  if (UGloamAIBehaviorManager* Manager = mController ? mController->mBehaviorManager : nullptr)
    Manager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}
