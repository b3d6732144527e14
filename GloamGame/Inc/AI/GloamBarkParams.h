// Bark parameters and the AI bark request they make: what is to be said, by whom and to whom.
// The request tells its listener when the game's bark system notifies about it and when it ends.
#pragma once

#include "GloamBarkManager.h"

// The six values of a bark descriptor, filled from the game's bark data.
struct FGloamBarkDescriptor {
  INT mValues[6] = {0, 0, 0, 0, 0, 0};
};

class UGloamBarkRequestListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamBarkRequestListenerInterface, UInterface, GloamGame, IGloamBarkRequestListenerInterface)
};

class IGloamBarkRequestListenerInterface {
  DECLARE_NATIVE_INTERFACE(IGloamBarkRequestListenerInterface, UGloamBarkRequestListenerInterface)

  virtual INT OnBarkRequestNotify(UObject* /*_Request*/) { return 0; }
  virtual INT OnBarkRequestEnded(UObject* /*_Request*/) { return 0; }
};

struct FGloamBarkParams {
  FGloamBarkDescriptor mDescriptor;
  INT mFlag = 0;
  UObject* mRequester = nullptr;
  UObject* mListener = nullptr;
  // 0 until the first request is made from these parameters.
  INT mUniqueId = 0;
  // What a sleeping NPC reads of a bark it hears, and how it marks the barks it repeats.
  BYTE mKind = 0;
  BYTE mSelector = 0;
  BYTE mRelayState = 0;
  BYTE mRelayFlag = 0;

  // A new request bound to the requester's bark-requester interface; null when the requester
  // has none (nobody could speak it).
  static class UGloamAIBarkRequest* CreateBarkRequest(FGloamBarkParams& _Params, UObject* _Requester, UObject* _Listener);
};

// The AI event a bark voices: its kind, tag and sub-kind pace it (the AI manager's cooldowns and
// bark budget).
struct FGloamAIEvent {
  BYTE EventKind = 0;
  BYTE EventTag = 0;
  BYTE EventSubKind = 0;
};

class UGloamAIBarkRequest : public UGloamBarkRequestBase {
  DECLARE_CLASS(UGloamAIBarkRequest, UGloamBarkRequestBase, 0, GloamGame)

public:
  NOT_REFLECTED FGloamAIEvent mEvent;
  NOT_REFLECTED FGloamBarkDescriptor mDescriptor;
  INT mFlag = 0;
  INT mUniqueId = 0;
  // Copied from the parameters: a repeated bark keeps its kind, selector and relay marks.
  NOT_REFLECTED BYTE mKind = 0;
  NOT_REFLECTED BYTE mSelector = 0;
  NOT_REFLECTED BYTE mRelayState = 0;
  NOT_REFLECTED BYTE mRelayFlag = 0;
  // Told of the request's notifications and of its end (it implements
  // IGloamBarkRequestListenerInterface).
  UObject* mListener = nullptr;

  // The bark system's notification about the request, passed to the listener.
  INT Notify();
  BYTE GetRequestKind() const override { return mEvent.EventKind; }
  UObject* GetListener() const override { return mListener; }
  void SetListener(UObject* _Listener) override { mListener = _Listener; }

protected:
  void OnFinished() override;
};
