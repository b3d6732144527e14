#include "Behaviors/GloamAIBehaviorCustomAnimation.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamCustomAction.h"
#include "GloamFocusControlHead.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "Navigation/WaypointCondition.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

IMPLEMENT_STRUCT(FGloamCustomAnimationSettings, GloamGame) {
  PROPERTY(mRate, CPF_Edit);
  PROPERTY(mStartingDelay, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamCustomAnimationEntry, GloamGame) {
  PROPERTY(mAnimation, CPF_Edit);
  PROPERTY(mParameters, CPF_Edit);
  PROPERTY(mLoopCount, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mSettings, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIBehaviorCustomAnimation) {
  CONFIG(Engine);
  PROPERTY(mAnimations);
  PROPERTY(mCurrentIndex);
  PROPERTY(mPlays);
  PROPERTY_INT(mFlags);
  PROPERTY(mElapsed);
  PROPERTY(mMaxDuration);
  PROPERTY(mStopCondition);
  PROPERTY(mMindset);
  PROPERTY(mAnimationDone);
  PROPERTY(mPlayBehavior, CPF_Transient);
  PROPERTY(mPause);
  PROPERTY(mPauseRanges);
  PROPERTY(mAIValues);
  PROPERTY(mHeadRequest);
  PROPERTY(mOwnHeadRequest, CPF_Transient);
}

void UGloamAIBehaviorCustomAnimation::Setup(AGloamAIController* _Controller,
                                            const TArray<FGloamCustomAnimationEntry>& _Animations, INT _Mode,
                                            UGloamNPCDefinition* _AIData, UBOOL _bKeepMindsetOne,
                                            UBOOL _bLoopList) {
  (void)_Controller;
  (void)_Animations;
  (void)_Mode;
  (void)_AIData;
  (void)_bKeepMindsetOne;
  (void)_bLoopList;
}

void UGloamAIBehaviorCustomAnimation::Init(AGloamAIController* _Controller) { UGloamAIBehaviorFSM::Init(_Controller); }

void UGloamAIBehaviorCustomAnimation::Start() { UGloamAIBehaviorFSM::Start(); }

void UGloamAIBehaviorCustomAnimation::Complete(INT _Result) { UGloamAIBehaviorFSM::Complete(_Result); }

void UGloamAIBehaviorCustomAnimation::End() { UGloamAIBehaviorFSM::End(); }

void UGloamAIBehaviorCustomAnimation::Abort() { UGloamAIBehaviorFSM::Abort(); }

UBOOL UGloamAIBehaviorCustomAnimation::TryHandleBark(const FGloamBarkParams& /*_Params*/) { return FALSE; }

UBOOL UGloamAIBehaviorCustomAnimation::CanGiveWay(INT /*_Level*/, INT /*_Reason*/, UBOOL /*_bAsk*/) { return TRUE; }

UBOOL UGloamAIBehaviorCustomAnimation::IsTimeUp() { return FALSE; }

void UGloamAIBehaviorCustomAnimation::PreUpdateFSM(FLOAT /*_DeltaTime*/) {}

UBOOL UGloamAIBehaviorCustomAnimation::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}

void UGloamAIBehaviorCustomAnimation::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
}

UBOOL UGloamAIBehaviorCustomAnimation::CanRun() const { return FALSE; }
UBOOL UGloamAIBehaviorCustomAnimation::IsPlaying() const { return FALSE; }
INT UGloamAIBehaviorCustomAnimation::GetMindsetLevel() const { return 0; }
void UGloamAIBehaviorCustomAnimation::SetFlag(DWORD /*_Bit*/, UBOOL /*_bOn*/) {}
void UGloamAIBehaviorCustomAnimation::DrawPause() {}
void UGloamAIBehaviorCustomAnimation::MoveHead() {}
void UGloamAIBehaviorCustomAnimation::StopHead() {}
void UGloamAIBehaviorCustomAnimation::StartAnimation() {}
