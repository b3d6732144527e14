// Script-facing bridges: they turn what smart objects (interaction results) and NPC pawns (audio
// cues, the ends of action requests) tell into script delegate calls, which behaviour-tree nodes
// and level-script actions bind to handlers of their own.
#pragma once

#include "GloamNPCAudioCue.h"
#include "GloamSmartObjectEvent.h"
#include "UnObject.h"
#include "UnScript.h"

class AActor;
class AGloamPawn_NPC;
class UGloamPawn_AudioCueListener;
class UGloamPawnActionRequestListener;
class UGSOBehaviorExecutionStack;
class UGSOBehaviorTreeInstance;

// Registered with a smart object (RegisterResultListener) to hear how its interactions go.
class UGloamSmartObjectResultListener : public UObject {
  DECLARE_CLASS(UGloamSmartObjectResultListener, UObject, CLASS_Config, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnInteractionStarted, (AActor * _SmartObject, FGloamSORequestResult _Result))
  SCRIPT_DELEGATE(void, OnInteractionFailed, (AActor * _SmartObject, FGloamSORequestResult _Result))
  SCRIPT_DELEGATE(void, OnInteractionCompleted, (AActor * _SmartObject, FGloamSORequestResult _Result))

  // What the smart object tells of an event that ended: code 0 with status 0 starts, code 0 with
  // another status fails, codes 1 and 2 complete; codes 3 and above tell nothing.
  virtual void NotifyResult(AActor* _SmartObject, const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result);
};

// A listener of native code: it hears results through its own native call, not through script.
class UGloamSmartObjectInternalResultListener : public UGloamSmartObjectResultListener {
  DECLARE_CLASS(UGloamSmartObjectInternalResultListener, UGloamSmartObjectResultListener, 0, GloamGame)

public:
  void NotifyResult(AActor* /*_SmartObject*/, const FGloamSmartObjectEvent& /*_Event*/,
                    const FGloamSORequestResult& /*_Result*/) override {}
};

// Behaviour defined on the script side.
class UGloamSmartObjectStreamingListener : public UObject {
  DECLARE_CLASS(UGloamSmartObjectStreamingListener, UObject, CLASS_Config, GloamGame)
};

class UGloamSOAIBehaviorListener : public UObject {
  DECLARE_CLASS(UGloamSOAIBehaviorListener, UObject, CLASS_Config, GloamGame)
};

// Hears an NPC's audio cues for a behaviour-tree action: the context handed to Register goes out
// with every cue.
class UGloamSOAudioCueListener : public UObject {
  DECLARE_CLASS(UGloamSOAudioCueListener, UObject, CLASS_Config, GloamGame)

public:
  // Made once, then reused: it stays registered with the pawn it was first registered with.
  UGloamPawn_AudioCueListener* mPawnListener = nullptr;
  UGSOBehaviorTreeInstance* mInstance = nullptr;
  UGSOBehaviorExecutionStack* mStack = nullptr;
  // Handlers may change the cue: the change reaches the caller's record.
  SCRIPT_DELEGATE(void, OnSOAudioCue,
                  (AGloamPawn_NPC * _Source, FGloamNPCAudioCue& _Cue, UObject* _Value, UGSOBehaviorTreeInstance* _Instance,
                   UGSOBehaviorExecutionStack* _Stack))

  SCRIPT_NATIVE(void, OnAudioCue, (AGloamPawn_NPC * _Source, FGloamNPCAudioCue& _Cue, UObject* _Value))
  void Register(AGloamPawn_NPC* _Pawn, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  void Unregister(AGloamPawn_NPC* _Pawn);
};

// Hears the ends of an NPC's action requests for a behaviour-tree action.
class UGloamSOAIActionRequestListener : public UObject {
  DECLARE_CLASS(UGloamSOAIActionRequestListener, UObject, CLASS_Config, GloamGame)

public:
  UGloamPawnActionRequestListener* mPawnListener = nullptr;
  UGSOBehaviorTreeInstance* mInstance = nullptr;
  UGSOBehaviorExecutionStack* mStack = nullptr;
  SCRIPT_DELEGATE(void, OnNPCRequestedActionEnded,
                  (UObject * _Request, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack))
  SCRIPT_DELEGATE(void, OnNPCRequestedActionCancelled,
                  (UObject * _Request, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack))

  SCRIPT_NATIVE(void, OnRequestedActionEnded, (UObject * _Request))
  SCRIPT_NATIVE(void, OnRequestedActionCancelled, (UObject * _Request))
  void Register(AGloamPawn_NPC* _Pawn, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  void Unregister(AGloamPawn_NPC* _Pawn);
};
