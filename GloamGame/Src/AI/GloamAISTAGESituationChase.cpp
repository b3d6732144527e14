#include "GloamAISTAGESituationChase.h"

#include "GloamAIDisturbance.h"
#include "GloamAISchmittTrigger.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "GloamVerozada.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAISTAGESituationChaseRefactor) {
  CONFIG(AI);
  IMPLEMENTS(IGloamPawnActionRequestListenerInterface);
  PROPERTY(mFlankerQuota, CPF_Config);
  PROPERTY(mChaseOutcome, CPF_Transient);
  PROPERTY(mTargetDisturbance, CPF_Transient);
  PROPERTY(mChaseId, CPF_Transient);
  PROPERTY(mSightLossDelay, CPF_Config);
  PROPERTY_INT(mChaseFlags, CPF_Transient);
  PROPERTY(mGiveUpTimer, CPF_Transient);
  PROPERTY(mGiveUpDelay, CPF_Config);
  PROPERTY(mLostTimeBase, CPF_Config);
  PROPERTY(mActivityGraceDelay, CPF_Config);
  PROPERTY(mLostTimer, CPF_Transient);
  PROPERTY(mActivityGraceTimer, CPF_Transient);
  PROPERTY_INT(mStage4RequestFlags, CPF_Transient);
  PROPERTY(mStage4Chaser, CPF_Transient);
  PROPERTY_INT(mOutOfReachFlags, CPF_Transient);
  PROPERTY_INT(mFlushOutFlags, CPF_Transient);
  PROPERTY(mHidingSmartObject, CPF_Transient);
  PROPERTY_INT(mFlaggedRoomFlags, CPF_Transient);
  PROPERTY_INT(mStage5RequestFlags, CPF_Transient);
  PROPERTY(mStage5Chaser, CPF_Transient);
  PROPERTY(mPrimaryMeleeLimit, CPF_Transient);
  PROPERTY(mRoomSecondaryValue, CPF_Transient);
  PROPERTY(mPrimaryMeleeCount, CPF_Transient);
  PROPERTY(mSecondaryMeleeCount, CPF_Transient);
  PROPERTY(mPrimaryRangedCount, CPF_Transient);
  PROPERTY(mSecondaryRangedCount, CPF_Transient);
  PROPERTY(mOutOfReachGroup, CPF_Transient);
  PROPERTY(mFlaggedRoomGroup, CPF_Transient);
  PROPERTY(mFlushOutGroup, CPF_Transient);
  PROPERTY(mSeers, CPF_Transient);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mCinematicListener, CPF_Transient);
  PROPERTY(mUnreachableTrigger, CPF_Transient);
  NATIVE(OnFocusCombatVerozadaSequenceStart);
  NATIVE(OnFocusCombatVerozadaSequenceEnd);
}

IMPLEMENT_CLASS(UGloamAISTAGESituationFreakChase) {}

INT UGloamAISTAGESituationChaseRefactor::GChaseIdCounter = 0;

void UGloamAISTAGESituationChaseRefactor::PostInitProperties() {
  Super::PostInitProperties();
  if (!mUnreachableTrigger) mUnreachableTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
}

void UGloamAISTAGESituationChaseRefactor::OnFocusCombatVerozadaSequenceStart() { mChaseFlags |= CHASEFLAG_FocusCombatSequence; }
void UGloamAISTAGESituationChaseRefactor::OnFocusCombatVerozadaSequenceEnd() { mChaseFlags &= ~CHASEFLAG_FocusCombatSequence; }

// -- Placeholders until the chase's rules land ------------------------------------------------------
UBOOL UGloamAISTAGESituationChaseRefactor::IsThreatPerceived(FGloamChaseSenseRecord&, UBOOL& _bDirect) {
  _bDirect = FALSE;
  return FALSE;
}
UBOOL UGloamAISTAGESituationChaseRefactor::IsExcludedPawn(APawn*) { return FALSE; }
UBOOL UGloamAISTAGESituationChaseRefactor::ShouldStart(UObject*, APawn*) { return FALSE; }
void UGloamAISTAGESituationChaseRefactor::Initialize(UGloamAISTAGE* _Stage) { Super::Initialize(_Stage); }
UGloamAISTAGESituation* UGloamAISTAGESituationChaseRefactor::CreateInstance() { return nullptr; }
void UGloamAISTAGESituationChaseRefactor::Start() { Super::Start(); }
UBOOL UGloamAISTAGESituationChaseRefactor::Update(FLOAT) { return IsFinished(); }
void UGloamAISTAGESituationChaseRefactor::Abort() { Super::Abort(); }
void UGloamAISTAGESituationChaseRefactor::Reset() {}
UBOOL UGloamAISTAGESituationChaseRefactor::OnRoomEntered(APawn*, INT, INT) { return FALSE; }
void UGloamAISTAGESituationChaseRefactor::OnNPCUnregistered(APawn*) {}
void UGloamAISTAGESituationChaseRefactor::OnContainerChanged(BYTE, BYTE, APawn*) {}
void UGloamAISTAGESituationChaseRefactor::OnNPCStateChanged(APawn*, BYTE, BYTE) {}
INT UGloamAISTAGESituationChaseRefactor::CanPlayBark(const FGloamBarkParams&, APawn*) { return 3; }
