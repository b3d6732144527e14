#include "GloamAIBehaviorManager.h"

#include "GloamAIController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorListener) {
  DELEGATE(OnBehaviorEnded);
  DELEGATE(OnBehaviorStarted);
}

IMPLEMENT_CLASS(UGloamAIBehaviorListenerInterface) {}

IMPLEMENT_CLASS(UGloamAIBehaviorManager) {
  CONFIG(Engine);
  PROPERTY(mController, CPF_Transient);
  PROPERTY(mPendingBehaviors, CPF_Transient);
  PROPERTY(mStartedBehaviors, CPF_Transient);
  PROPERTY(mDetachedBehaviors, CPF_Transient);
  PROPERTY(mRootBehavior, CPF_Transient);
  PROPERTY(mLeafBehavior, CPF_Transient);
  PROPERTY(mListeners, CPF_Transient);
  PROPERTY(mBehaviorListeners, CPF_Transient);
  NATIVE(AddListener);
  NATIVE(RemoveListener);
  NATIVE(StartBehavior);
  NATIVE(StartChildBehavior);
  NATIVE(DestroyAllBehaviors);
  NATIVE(Reset);
  NATIVE(Update);
  NATIVE(Init);
}

void UGloamAIBehaviorManager::AddListener(UGloamAIBehaviorListener* /*_Listener*/) {}
void UGloamAIBehaviorManager::RemoveListener(UGloamAIBehaviorListener* /*_Listener*/) {}
void UGloamAIBehaviorManager::StartBehavior(UGloamAIBehavior* /*_Behavior*/) {}
UBOOL UGloamAIBehaviorManager::StartChildBehavior(UGloamAIBehavior* /*_Parent*/, UGloamAIBehavior* /*_Child*/) { return FALSE; }
void UGloamAIBehaviorManager::DestroyAllBehaviors() {}
void UGloamAIBehaviorManager::Reset() {}
void UGloamAIBehaviorManager::Update(FLOAT /*_DeltaTime*/) {}
void UGloamAIBehaviorManager::Init(AGloamAIController* _Controller) { mController = _Controller; }
void UGloamAIBehaviorManager::OnAnimEnd(const FGloamAIAnimEndRecord& /*_Record*/, FLOAT /*_PlayedTime*/, FLOAT /*_ExcessTime*/) {}
UGloamAIBehavior* UGloamAIBehaviorManager::FindBehaviorByID(BYTE /*_ID*/) { return nullptr; }
INT UGloamAIBehaviorManager::HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) { return 0; }
INT UGloamAIBehaviorManager::HandleOverrideEvent(UGloamAIEventOverride* /*_Event*/) { return 0; }
void UGloamAIBehaviorManager::RefreshAllBehaviors() {}
void UGloamAIBehaviorManager::ActivateAllBehaviors() {}
void UGloamAIBehaviorManager::DeactivateAllBehaviors() {}
UBOOL UGloamAIBehaviorManager::AnyBehaviorHandlesBark(FGloamBarkParams& /*_Params*/) { return FALSE; }
void UGloamAIBehaviorManager::AddBehaviorListener(const TScriptInterface<IGloamAIBehaviorListener>& /*_Listener*/) {}
void UGloamAIBehaviorManager::RemoveBehaviorListener(const TScriptInterface<IGloamAIBehaviorListener>& /*_Listener*/) {}
UBOOL UGloamAIBehaviorManager::RootAllowsInterruption(INT /*_A*/, INT /*_B*/, INT /*_C*/) { return TRUE; }
UBOOL UGloamAIBehaviorManager::AnyBehaviorRequestsBark(TArray<FGloamBarkCandidate>& /*_Candidates*/) { return FALSE; }
UBOOL UGloamAIBehaviorManager::AllBehaviorsAllowReplan() { return TRUE; }
