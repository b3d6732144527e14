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

void UGloamAIContainerManager::ApplyContainerChangeRequest() {
  if (mRequestedContainer == mCurrentContainer) {
    mRequestPriority = -1;
    return;
  }
  mPreviousContainer = mCurrentContainer;
  mPreviousPriority = mCurrentPriority;
  mCurrentContainer = mRequestedContainer;
  mCurrentPriority = mRequestPriority;
  mRequestPriority = -1;
  // By index up to the count at each step: a listener may join or leave while it is told.
  for (INT Index = 0; Index < mListeners.Num(); ++Index) {
    if (UGloamAIContainerManagerListener* Listener = mListeners(Index)) {
      Listener->delegateOnContainerChanged(mPreviousContainer, mCurrentContainer, mOwner);
    }
  }
}

void UGloamAIContainerManager::OnAIActivated() { OnActivateContainer(0, mCurrentContainer); }
