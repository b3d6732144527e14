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
  // The parameter bytes of the kind (mKind): kind 1 its context and value, kind 2 its context,
  // kind 9 four, kinds 14 and 15 one.
  BYTE mKindParams[4] = {0, 0, 0, 0};
  // Who asks (the NPC byte), the category and the two option bytes the AI's barks set together.
  BYTE mRequesterKind = 0;
  BYTE mCategory = 0;
  BYTE mOption = 0;
  BYTE mOption2 = 0;
  // The variant a copied bark is spoken in.
  BYTE mVariantFlag = 0;

  void SetKindOne(BYTE _Context, BYTE _Value);
  void SetKindTwo(BYTE _Context);
  void SetKindNine(BYTE _A, BYTE _B, BYTE _C, BYTE _D);
  void SetKindFourteen(BYTE _Param);
  void SetKindFifteen(BYTE _Param);
  void SetOptions(BYTE _Option, BYTE _Option2) {
    mOption = _Option;
    mOption2 = _Option2;
  }
  // These parameters become the source's, passed on by an NPC: the two NPC marks (category 2,
  // NPC byte 1), the variant flag given (1 for kinds 4 and 12, which become kind 3 with their
  // parameter bytes cleared). Answers the source's kind.
  BYTE CopyForNPC(const FGloamBarkParams& _Source, UBOOL _bVariant);

  // A new request bound to the requester's bark-requester interface; null when the requester
  // has none (nobody could speak it). The listener is kept when it hears bark requests (either
  // listener interface).
  static class UGloamAIBarkRequest* CreateBarkRequest(FGloamBarkParams& _Params, UObject* _Requester, UObject* _Listener);
};

// A bark of an NPC: as CreateBarkRequest with the pawn as requester, the optional target (or bark
// entry) kept on the request.
class UGloamAIBarkRequest* CreateNPCBarkRequest(FGloamBarkParams& _Params, UObject* _Pawn, UObject* _Listener,
                                               UObject* _Target = nullptr);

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
  // Copied from the parameters as well.
  NOT_REFLECTED BYTE mKindParams[4] = {0, 0, 0, 0};
  NOT_REFLECTED BYTE mRequesterKind = 0;
  NOT_REFLECTED BYTE mCategory = 0;
  NOT_REFLECTED BYTE mOption = 0;
  NOT_REFLECTED BYTE mOption2 = 0;
  NOT_REFLECTED BYTE mVariantFlag = 0;
  // What an NPC's bark is about (CreateNPCBarkRequest), and the alert situation it belongs to with
  // the NPC's role there (0: none).
  UObject* mTarget = nullptr;
  INT mSituationId = 0;
  BYTE mSituationRole = 0;
  // Told of the request's notifications and of its end (it implements
  // IGloamBarkRequestListenerInterface or IGloamBarkListenerInterface).
  UObject* mListener = nullptr;

  // The bark system's notification about the request, passed to the listener.
  INT Notify();
  BYTE GetRequestKind() const override { return mEvent.EventKind; }
  UObject* GetListener() const override { return mListener; }
  // Kept when it hears bark requests (either listener interface), else cleared.
  void SetListener(UObject* _Listener) override;
  void OnStarted() override;

protected:
  void OnFinished() override;
};
