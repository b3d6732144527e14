// The sending end of the bus: typed publish operations, with a cached flag that tells whether any
// subscription covers the publisher's channel. While nothing listens, publishing sends nothing;
// native senders test IsSubscribed before building a message.
#pragma once

#include "Broadcast/BroadcastMessage.h"
#include "CoreTypes.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class UBroadcastPublisher : public UObject {
  DECLARE_CLASS(UBroadcastPublisher, UObject, 0, Broadcast)

public:
  // Some subscription covers Channel; the broker keeps it current.
  BITFIELD bSubscribed : 1 = 0;
  INT Channel = 0;
  // The channel as text; when not empty it is parsed at registration and replaces Channel (0
  // when it does not parse).
  FString ChannelText;

  // Moves the publisher to another channel: the flag is cleared, ChannelText emptied, and the
  // publisher registers again.
  SCRIPT_NATIVE(void, SetChannel, (INT NewChannel))
  SCRIPT_NATIVE(UBOOL, IsSubscribed, ())
  // Whether the publisher is subscribed and the broker has a subscriber for that channel.
  SCRIPT_NATIVE(UBOOL, HasSubscriber, (INT InChannel))

  // Each sends, when the publisher is subscribed, one message on the channel named in the call
  // (not the publisher's own) with one value of its kind; PublishEmpty sends none.
  SCRIPT_NATIVE(void, PublishEmpty, (INT InChannel))
  SCRIPT_NATIVE(void, PublishBoolean, (INT InChannel, UBOOL Value))
  SCRIPT_NATIVE(void, PublishInteger, (INT InChannel, INT Value))
  SCRIPT_NATIVE(void, PublishFloat, (INT InChannel, FLOAT Value))
  SCRIPT_NATIVE(void, PublishName, (INT InChannel, FName Value))
  // The native form takes the sender's text (null reads as empty).
  virtual void PublishString(INT InChannel, const TCHAR* Value);
  // The script form hands the string's text to the native form.
  virtual void PublishString(INT InChannel, const FString& Value);
  static void execPublishString(UObject* Context, FFrame& Stack, RESULT_DECL);
  SCRIPT_NATIVE(void, PublishObject, (INT InChannel, UObject* Value))
  // Parses ChannelText when it is set, joins the broker's publishers (once) and derives the flag.
  SCRIPT_NATIVE(void, RegisterPublisher, ())
  SCRIPT_NATIVE(void, UnregisterPublisher, ())
  // Native only.
  virtual void PublishPointer(INT InChannel, void* Value);
  // RegisterPublisher unless this is (inside) a class default object or an archetype.
  virtual void ConditionalRegister();
  virtual void ClearSubscribed();
  // Sets the flag when the key covers Channel; nothing once it is set.
  virtual void UpdateSubscribed(INT Key);

  // Sends a message the caller built, when the publisher is subscribed.
  void Publish(const FBroadcastMessage& Message);

  void PostLoad() override;
  void PostInitProperties() override;
  void BeginDestroy() override;

private:
  void PublishValue(INT InChannel, const FBroadcastValue& Value);
};
