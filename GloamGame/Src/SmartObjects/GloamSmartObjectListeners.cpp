/*
 * Registers the listener classes and relays events from smart objects and NPC pawns to script
 * delegates. Request results are sorted by code and status into started, failed or completed. For
 * audio cues and action requests, Register stores a behavior tree instance and its execution stack
 * and makes one pawn-side partner object bound to this listener. Whatever the partner reports is
 * passed on together with that stored pair, which Unregister sets back to null.
 */
#include "GloamSmartObjectListeners.h"

#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamPawn_NPC.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(UGloamSmartObjectResultListener) {
  CONFIG(Engine);
  DELEGATE(OnInteractionStarted);
  DELEGATE(OnInteractionFailed);
  DELEGATE(OnInteractionCompleted);
}

IMPLEMENT_CLASS(UGloamSmartObjectInternalResultListener) {}
IMPLEMENT_CLASS(UGloamSmartObjectStreamingListener) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamSOAIBehaviorListener) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamSOAudioCueListener) {
  CONFIG(Engine);
  // Transient: these references matter only while the game runs and are not saved with the object.
  PROPERTY(mPawnListener, CPF_Transient);
  PROPERTY(mInstance, CPF_Transient);
  PROPERTY(mStack, CPF_Transient);
  DELEGATE(OnSOAudioCue);
  NATIVE(OnAudioCue);
}

IMPLEMENT_CLASS(UGloamSOAIActionRequestListener) {
  CONFIG(Engine);
  PROPERTY(mPawnListener, CPF_Transient);
  PROPERTY(mInstance, CPF_Transient);
  PROPERTY(mStack, CPF_Transient);
  DELEGATE(OnNPCRequestedActionEnded);
  DELEGATE(OnNPCRequestedActionCancelled);
  NATIVE(OnRequestedActionEnded);
  NATIVE(OnRequestedActionCancelled);
}

void UGloamSmartObjectResultListener::NotifyResult(AActor* _SmartObject, const FGloamSmartObjectEvent& /*_Event*/,
                                                   const FGloamSORequestResult& _Result) {
  // Code 0 answers the start of an interaction, where status 0 means started and any other status
  // failed. Codes 1 and 2 both end it, and other codes reach no delegate.
  switch (_Result.mResultCode) {
    case 0:
      if (_Result.mStatus == 0) {
        delegateOnInteractionStarted(_SmartObject, _Result);
      } else {
        delegateOnInteractionFailed(_SmartObject, _Result);
      }
      break;
    case 1:
    case 2: delegateOnInteractionCompleted(_SmartObject, _Result); break;
    default: break;
  }
}

// ----------------------------------------------------------------------------------------------
// Audio cues.

void UGloamSOAudioCueListener::Register(AGloamPawn_NPC* _Pawn, UGSOBehaviorTreeInstance* _Instance,
                                        UGSOBehaviorExecutionStack* _Stack) {
  // Stored before the early return, so a repeated Register moves an existing partner's reports to
  // the new instance and stack.
  mInstance = _Instance;
  mStack = _Stack;
  if (mPawnListener) return;
  mPawnListener = ConstructObject<UGloamPawn_AudioCueListener>(GetTransientPackage());
  // The binding goes by name, so the text must match the function registered with
  // NATIVE(OnAudioCue) above.
  mPawnListener->__OnAudioCue__Delegate.Bind(this, FName(TEXT("OnAudioCue")));
  if (_Pawn) _Pawn->AddAudioCueListener(mPawnListener);
}

void UGloamSOAudioCueListener::Unregister(AGloamPawn_NPC* _Pawn) {
  mInstance = nullptr;
  mStack = nullptr;
  // The partner leaves the pawn but is not released here: mPawnListener still refers to it. _Pawn
  // has to be the pawn it was added to.
  if (mPawnListener && _Pawn) _Pawn->RemoveAudioCueListener(mPawnListener);
}

void UGloamSOAudioCueListener::OnAudioCue(AGloamPawn_NPC* _Source, FGloamNPCAudioCue& _Cue, UObject* _Value) {
  // The cue is an out parameter of the delegate: what handlers write comes back into _Cue.
  delegateOnSOAudioCue(_Source, _Cue, _Value, mInstance, mStack);
}

// ----------------------------------------------------------------------------------------------
// Action requests.

void UGloamSOAIActionRequestListener::Register(AGloamPawn_NPC* _Pawn, UGSOBehaviorTreeInstance* _Instance,
                                               UGSOBehaviorExecutionStack* _Stack) {
  mInstance = _Instance;
  mStack = _Stack;
  // As for audio cues, the pawn-side partner joins a pawn only when it is made.
  if (mPawnListener) return;
  mPawnListener = ConstructObject<UGloamPawnActionRequestListener>(GetTransientPackage());
  mPawnListener->__OnRequestedActionEnded__Delegate.Bind(this, FName(TEXT("OnRequestedActionEnded")));
  mPawnListener->__OnRequestedActionCancelled__Delegate.Bind(this, FName(TEXT("OnRequestedActionCancelled")));
  if (_Pawn) _Pawn->AddActionRequestListener(mPawnListener);
}

void UGloamSOAIActionRequestListener::Unregister(AGloamPawn_NPC* _Pawn) {
  mInstance = nullptr;
  mStack = nullptr;
  if (mPawnListener && _Pawn) _Pawn->RemoveActionRequestListener(mPawnListener);
}

void UGloamSOAIActionRequestListener::OnRequestedActionEnded(UObject* _Request) {
  // The instance and stack are those of the latest Register, or null once Unregister has run.
  delegateOnNPCRequestedActionEnded(_Request, mInstance, mStack);
}

void UGloamSOAIActionRequestListener::OnRequestedActionCancelled(UObject* _Request) {
  delegateOnNPCRequestedActionCancelled(_Request, mInstance, mStack);
}
