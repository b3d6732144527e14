// The AI containers an NPC switches between (calm, suspicious, alert, chase): the manager that
// holds the current one and the pending request, and the listener told of each change.
#pragma once

#include "UnScript.h"

class APawn;
class AGloamPawn_NPC;

// Told of every container change of one NPC.
class UGloamAIContainerManagerListener : public UObject {
  DECLARE_CLASS(UGloamAIContainerManagerListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnContainerChanged, (BYTE _PreviousContainer, BYTE _NewContainer, APawn* _Pawn))
};

class UGloamAIContainerManager : public UObject {
  DECLARE_CLASS(UGloamAIContainerManager, UObject, 0, GloamGame)

public:
  AGloamPawn_NPC* mOwner = nullptr;
  // Values of "EContainerID"; 0 until the first change.
  BYTE mCurrentContainer = 0;
  BYTE mPreviousContainer = 0;
  BYTE mRequestedContainer = 0;
  INT mCurrentPriority = 0;
  INT mPreviousPriority = 0;
  // -1 after every application.
  INT mRequestPriority = 0;
  TArray<UGloamAIContainerManagerListener*> mListeners;

  SCRIPT_NATIVE(void, Init, (AGloamPawn_NPC * _Pawn))
  SCRIPT_NATIVE(void, Configure, ())
  SCRIPT_NATIVE(void, PushChangeContainerRequest, (BYTE _ContainerID))
  SCRIPT_NATIVE(UBOOL, HaveContainerChangeRequest, ())
  // Appends (null ignored, a second registration kept).
  SCRIPT_NATIVE(void, RegisterListener, (UGloamAIContainerManagerListener * _Listener))
  // Removes every occurrence, keeping the order of the others.
  SCRIPT_NATIVE(void, UnregisterListener, (UGloamAIContainerManagerListener * _Listener))
  virtual void ApplyContainerChangeRequest();
  // The AI of its NPC starts or stops: starting enters the current container afresh.
  virtual void OnAIActivated();
  virtual void OnAIDeactivated() {}
  virtual void OnActivateContainer(BYTE /*_PreviousContainer*/, BYTE /*_NewContainer*/) {}
};
