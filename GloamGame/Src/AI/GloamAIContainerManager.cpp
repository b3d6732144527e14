#include "GloamAIContainerManager.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIContainerManagerListener) { DELEGATE(OnContainerChanged); }

IMPLEMENT_CLASS(UGloamAIContainerManager) {
  PROPERTY(mOwner, CPF_Transient);
  PROPERTY(mCurrentContainer);
  PROPERTY(mPreviousContainer);
  PROPERTY(mRequestedContainer);
  PROPERTY(mCurrentPriority);
  PROPERTY(mPreviousPriority);
  PROPERTY(mRequestPriority);
  PROPERTY(mListeners, CPF_Transient);
  NATIVE(Init);
  NATIVE(Configure);
  NATIVE(PushChangeContainerRequest);
  NATIVE(HaveContainerChangeRequest);
  NATIVE(RegisterListener);
  NATIVE(UnregisterListener);
}

void UGloamAIContainerManager::Init(AGloamPawn_NPC* _Pawn) { mOwner = _Pawn; }

void UGloamAIContainerManager::Configure() {}

// The containers and their priorities come from the NPC's definition, which is not read yet:
// every request is taken for now.
void UGloamAIContainerManager::PushChangeContainerRequest(BYTE _ContainerID) { mRequestedContainer = _ContainerID; }

UBOOL UGloamAIContainerManager::HaveContainerChangeRequest() { return mRequestedContainer != mCurrentContainer; }

void UGloamAIContainerManager::RegisterListener(UGloamAIContainerManagerListener* _Listener) {
  if (_Listener) mListeners.AddItem(_Listener);
}

void UGloamAIContainerManager::UnregisterListener(UGloamAIContainerManagerListener* _Listener) {
  mListeners.RemoveItem(_Listener);
}

void UGloamAIContainerManager::ApplyContainerChangeRequest() {}

void UGloamAIContainerManager::OnAIActivated() { OnActivateContainer(0, mCurrentContainer); }
