/*
 * Sends messages into the broker on numbered channels, with one method for each kind of value. The
 * bSubscribed flag caches whether a subscription matches the publisher's own channel, so
 * publishing with no listener costs one test. The flag is lowered by ClearSubscribed and raised by
 * UpdateSubscribed, while registration with the broker follows the object's life from
 * PostInitProperties or PostLoad to BeginDestroy. Templates are never registered by these hooks.
 */
#include "Broadcast/BroadcastPublisher.h"

#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastChannelRegistry.h"
#include "UnClassBuilder.h"

namespace {

// PublishString is overloaded; this type selects the FString version for the script binding, where
// the bare name would be ambiguous.
typedef void (UBroadcastPublisher::*FScriptPublishString)(INT, const FString&);

}  // namespace

IMPLEMENT_CLASS(UBroadcastPublisher) {
  PROPERTY_BOOL(bSubscribed, CPF_Transient);
  PROPERTY(Channel);
  PROPERTY(ChannelText);
  NATIVE(SetChannel);
  NATIVE(IsSubscribed);
  NATIVE(HasSubscriber);
  NATIVE(PublishEmpty);
  NATIVE(PublishBoolean);
  NATIVE(PublishInteger);
  NATIVE(PublishFloat);
  NATIVE(PublishName);
  R.Native<static_cast<FScriptPublishString>(&UBroadcastPublisher::PublishString)>(
      TEXT("PublishString"), TEXT("(INT InChannel, const FString& Value)"), &UBroadcastPublisher::execPublishString);
  NATIVE(PublishObject);
  NATIVE(RegisterPublisher);
  NATIVE(UnregisterPublisher);
}

void UBroadcastPublisher::execPublishString(UObject* Context, FFrame& Stack, RESULT_DECL) {
  TNativeThunk<static_cast<FScriptPublishString>(&UBroadcastPublisher::PublishString)>::Call(Context, Stack, Result);
}

void UBroadcastPublisher::SetChannel(INT NewChannel) {
  // UpdateSubscribed can only raise the flag, so the answer for the old channel has to be dropped
  // here.
  bSubscribed = 0;
  Channel = NewChannel;
  // RegisterPublisher parses a non-empty ChannelText over Channel, so a text left in place would
  // undo the number just set.
  ChannelText.Empty();
  UnregisterPublisher();
  RegisterPublisher();
}

UBOOL UBroadcastPublisher::IsSubscribed() { return bSubscribed ? TRUE : FALSE; }

UBOOL UBroadcastPublisher::HasSubscriber(INT InChannel) {
  return bSubscribed && UBroadcastBroker::Get()->HasSubscriber(InChannel);
}

void UBroadcastPublisher::Publish(const FBroadcastMessage& Message) {
  if (bSubscribed) UBroadcastBroker::Get()->Dispatch(Message);
}

// Does not test bSubscribed; the callers do so first, which also saves building the value. The
// message only points at Value, often a temporary of the caller, so it is valid no longer than the
// Dispatch call.
void UBroadcastPublisher::PublishValue(INT InChannel, const FBroadcastValue& Value) {
  const FBroadcastMessage Message{InChannel, 1, &Value};
  UBroadcastBroker::Get()->Dispatch(Message);
}

void UBroadcastPublisher::PublishEmpty(INT InChannel) {
  if (!bSubscribed) return;
  const FBroadcastMessage Message{InChannel, 0, nullptr};
  UBroadcastBroker::Get()->Dispatch(Message);
}

void UBroadcastPublisher::PublishBoolean(INT InChannel, UBOOL Value) {
  if (bSubscribed) PublishValue(InChannel, FBroadcastValue::MakeBoolean(Value));
}

void UBroadcastPublisher::PublishInteger(INT InChannel, INT Value) {
  if (bSubscribed) PublishValue(InChannel, FBroadcastValue::MakeInteger(Value));
}

void UBroadcastPublisher::PublishFloat(INT InChannel, FLOAT Value) {
  if (bSubscribed) PublishValue(InChannel, FBroadcastValue::MakeFloat(Value));
}

void UBroadcastPublisher::PublishName(INT InChannel, FName Value) {
  if (bSubscribed) PublishValue(InChannel, FBroadcastValue::MakeName(Value));
}

void UBroadcastPublisher::PublishString(INT InChannel, const TCHAR* Value) {
  if (bSubscribed) PublishValue(InChannel, FBroadcastValue::MakeString(Value));
}

void UBroadcastPublisher::PublishString(INT InChannel, const FString& Value) { PublishString(InChannel, *Value); }

void UBroadcastPublisher::PublishObject(INT InChannel, UObject* Value) {
  if (bSubscribed) PublishValue(InChannel, FBroadcastValue::MakeObject(Value));
}

// Absent from the NATIVE list above, so this one is for C++ callers only.
void UBroadcastPublisher::PublishPointer(INT InChannel, void* Value) {
  if (bSubscribed) PublishValue(InChannel, FBroadcastValue::MakePointer(Value));
}

void UBroadcastPublisher::RegisterPublisher() {
  if (!ChannelText.IsEmpty()) {
    INT Parsed = 0;
    // A text that cannot be parsed sets Channel to 0 instead of keeping the earlier number.
    Channel = UBroadcastChannelRegistry::ParseChannel(ChannelText, Parsed) ? Parsed : 0;
  }
  UBroadcastBroker::Get()->AddPublisher(this);
}

void UBroadcastPublisher::UnregisterPublisher() {
  // GetIfMade avoids creating a broker merely to leave it, for example during shutdown.
  if (UBroadcastBroker* Broker = UBroadcastBroker::GetIfMade()) Broker->RemovePublisher(this);
}

void UBroadcastPublisher::ConditionalRegister() {
  if (!IsTemplate()) RegisterPublisher();
}

void UBroadcastPublisher::ClearSubscribed() { bSubscribed = 0; }

// Meant to be called once for each subscribed key: the first match sets the flag and later keys
// that do not match leave it set.
void UBroadcastPublisher::UpdateSubscribed(INT Key) {
  if (!bSubscribed) bSubscribed = ChannelMatches(Channel, Key) ? 1 : 0;
}

void UBroadcastPublisher::PostLoad() {
  Super::PostLoad();
  // The saved properties have been read by now, so a ChannelText stored with the object takes
  // effect here.
  ConditionalRegister();
}

void UBroadcastPublisher::PostInitProperties() {
  Super::PostInitProperties();
  ConditionalRegister();
}

void UBroadcastPublisher::BeginDestroy() {
  if (!IsTemplate()) UnregisterPublisher();
  Super::BeginDestroy();
}
