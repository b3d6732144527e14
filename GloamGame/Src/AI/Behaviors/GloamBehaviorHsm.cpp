/*
 * Supplies the common ground of the behaviour state machines: a special vector that means "no
 * direction", the typed access to a behaviour's context, and the dispatch of events to a state's
 * virtual handlers. HandleEvent tries the known event types in turn, unpacks the payload, calls
 * the matching handler and, for some events, also leaves the answer in the event for its sender.
 */
#include "Behaviors/GloamBehaviorHsm.h"

#include "GloamBarkParams.h"
#include "GloamBehaviorHsmContext.h"

#include <cstring>

namespace {
// As a float this bit pattern is a NaN, which compares unequal even to itself. Both functions
// below therefore work on the bits.
constexpr DWORD NoDirectionBits = 0x7FFFFFFFu;
}  // namespace

FVector GetNoDirectionVector() {
  FLOAT Component;
  std::memcpy(&Component, &NoDirectionBits, sizeof(Component));
  return FVector(Component, Component, Component);
}

UBOOL IsNoDirectionVector(const FVector& _Vector) {
  const FLOAT Components[3] = {_Vector.X, _Vector.Y, _Vector.Z};
  // All three components must carry the pattern; a vector with a single ordinary component counts
  // as a direction.
  for (const FLOAT Component : Components) {
    DWORD Bits;
    std::memcpy(&Bits, &Component, sizeof(Bits));
    if (Bits != NoDirectionBits) return FALSE;
  }
  return TRUE;
}

FBehaviorHsmContext* FBehaviorHsmState::GetBehaviorContext() const {
  // The kind test is what makes the cast below valid. States get null for a missing or foreign
  // context and have to check for it.
  if (!mContext || !mContext->IsContextKind(FBehaviorHsmContext::StaticContextKind())) return nullptr;
  return static_cast<FBehaviorHsmContext*>(mContext);
}

// Returns 0 for an unknown event and for a known one without its payload, so handlers get a
// non-null payload.
INT FBehaviorHsmState::HandleEvent(const FGameStateEvent& _Event) {
  if (const BarkRequestEvent* Event = GameStateEventCast<BarkRequestEvent>(_Event)) {
    if (!Event->GetParams()) return 0;
    UGloamAIBarkRequest* Request = CreateBarkRequest(*Event->GetParams());
    // The sender reads the request from here, as the return value only says whether there is one.
    Event->mResultPointer = Request;
    return Request != nullptr;
  }
  if (const BarkStateEvent* Event = GameStateEventCast<BarkStateEvent>(_Event)) {
    UGloamAIBarkRequest* Request = Event->GetRequest();
    if (!Request) return 0;
    switch (static_cast<UGloamBarkRequestBase*>(Request)->mState) {
      case UGloamBarkRequestBase::BARKSTATE_Playing:
        return OnBarkStarted(Request);
      case UGloamBarkRequestBase::BARKSTATE_Completed:
      case UGloamBarkRequestBase::BARKSTATE_Failed:
        return OnBarkFinished(Request);
      default:
        return OnBarkStopped(Request);
    }
  }
  if (const StimulusEvent* Event = GameStateEventCast<StimulusEvent>(_Event)) {
    if (!Event->GetStimulus()) return 0;
    Event->mResultValue = EvaluateStimulus(Event->GetStimulus());
    return Event->mResultValue;
  }
  if (const OverrideEvent* Event = GameStateEventCast<OverrideEvent>(_Event)) {
    if (!Event->GetOverride()) return 0;
    Event->mResultValue = OnOverrideRequest(Event->GetOverride());
    return Event->mResultValue;
  }
  if (const ActionRequestEvent* Event = GameStateEventCast<ActionRequestEvent>(_Event)) {
    if (!Event->GetRequest()) return 0;
    return OnActionRequestFinished(Event->GetRequest());
  }
  if (const NotifyEvent* Event = GameStateEventCast<NotifyEvent>(_Event)) {
    if (!Event->GetObject()) return 0;
    return OnBehaviorNotify(Event->GetObject(), Event->mCode);
  }
  return 0;
}
