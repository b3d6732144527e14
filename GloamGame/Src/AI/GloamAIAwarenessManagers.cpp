#include "GloamAIAwarenessManagers.h"

#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAILocalDisturbanceManager) {
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY(mDisturbanceConfig, CPF_Transient);
  PROPERTY(mDisturbanceFactor, CPF_Transient);
  PROPERTY(mDisturbanceBias, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIAwarenessMindsetManager) {
  CONFIG(AI);
  PROPERTY(mController, CPF_Transient);
  PROPERTY(mLocalDisturbanceManager, CPF_Transient);
  PROPERTY(mInitialContainer, CPF_Transient);
  PROPERTY(mContainer, CPF_Transient);
  PROPERTY(mLastPostKind, CPF_Transient);
  PROPERTY(mLastPostObject, CPF_Transient);
  PROPERTY(mPostCount, CPF_Transient);
}

void UGloamAILocalDisturbanceManager::SetContainerValues(UObject* _Config, FLOAT _Factor, FLOAT _Bias) {
  mDisturbanceConfig = _Config;
  mDisturbanceFactor = _Factor;
  mDisturbanceBias = _Bias;
}

void UGloamAIAwarenessMindsetManager::PostKnowledgeChanged(UGloamAITypedKnowledge* _Knowledge) {
  PostReactionEvent(POST_Knowledge, _Knowledge, nullptr);
}

void UGloamAIAwarenessMindsetManager::PostReactionEvent(BYTE _Kind, UObject* _Event, const FGloamAIReactionData* /*_Data*/) {
  mLastPostKind = _Kind;
  mLastPostObject = _Event;
  ++mPostCount;
}

void UGloamAIAwarenessMindsetManager::Init(AGloamAIController* _Controller, BYTE _InitialContainer,
                                           UGloamAILocalDisturbanceManager* _LocalDisturbanceManager) {
  mController = _Controller;
  mInitialContainer = _InitialContainer;
  mLocalDisturbanceManager = _LocalDisturbanceManager;
  Reset(_InitialContainer);
  // Its awareness starts where the NPC starts: the NPC asks for that container.
  AGloamPawn_NPC* NPC = _Controller ? _Controller->GetGloamPawn_NPC() : nullptr;
  if (NPC && NPC->mContainerManager && _InitialContainer != 0) NPC->mContainerManager->PushChangeContainerRequest(_InitialContainer);
}
