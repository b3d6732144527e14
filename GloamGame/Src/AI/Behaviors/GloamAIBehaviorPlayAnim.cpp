#include "Behaviors/GloamAIBehaviorPlayAnim.h"

#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorPlayAnim) {
  CONFIG(Engine);
  PROPERTY(mAnimation);
  PROPERTY(mAnimName);
  PROPERTY(mHipsFocusParams);
  PROPERTY_INT(mPlayFlags);
  PROPERTY(mPlayState, CPF_Transient);
  NATIVE(SetLoop);
}

void UGloamAIBehaviorPlayAnim::SetLoop(UBOOL _bLoop) {
  if (_bLoop) {
    mPlayFlags |= 1u << 5;
  } else {
    mPlayFlags &= ~(1u << 5);
  }
}

void UGloamAIBehaviorPlayAnim::Start() {
  mPlayState = PLAYSTATE_Ready;
  UGloamAIBehavior::Start();
}

UBOOL UGloamAIBehaviorPlayAnim::Update(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!mAnimation || !Pawn) {
    Complete(0);
  } else if (mPlayState == PLAYSTATE_Ready) {
    if (Pawn->PlayCustomAction(mAnimation)) mPlayState = PLAYSTATE_Playing;
    else Complete(0);
  } else if (mPlayState == PLAYSTATE_Playing && Pawn->mCurrentCustomAction != mAnimation) {
    Complete(0);
  }
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorPlayAnim::Complete(INT _Result) {
  if (IsEnded()) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (mPlayState == PLAYSTATE_Playing && Pawn && Pawn->mCurrentCustomAction == mAnimation) Pawn->StopCustomAction(mAnimation);
  UGloamAIBehavior::Complete(_Result);
  mPlayState = PLAYSTATE_Done;
}
