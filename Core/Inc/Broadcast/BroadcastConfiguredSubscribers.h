// Subscribers and receivers the bus is given from outside the code: at engine start from the
// sections of the subscriber configuration file, at run time from JSON texts that arrive as
// online configurations whose names begin with "broadcast". They are rooted, owned by the broker
// and listed in its ConfiguredSubscribers; their receivers are persistent receivers.
//
// The subscriber configuration file (configuration set "Broadcast") has one section per
// subscriber, named "<ObjectName> <SubscriberClass>", whose keys are the subscriber's configurable
// properties (Channels, OverrideChannels, ReceiverDescriptions, MaxDepth, bReceiveInOuter). A JSON
// description:
//
//   {"Subscribers": [{"Name": "Stats", "Subscriptions": ["BROADCAST_CHANNEL_ID(3,4)"],
//                     "Receivers": [{"Class": "SomeReceiver", "Name": "Forwarder",
//                                    "Configuration": {"Level": 2}}]}]}
//
// A JSON text comes from the online services, so its receivers may only be of the classes that
// the code lists as built for configuration (AddConfigurableReceiverClass); the file's may be of
// any class that implements BroadcastReceiver. An entry whose class is missing, not allowed, not a
// receiver or cannot be made is skipped with a warning.
#pragma once

#include "CoreTypes.h"
#include "UnMap.h"
#include "UnString.h"

class UClass;

// Engine initialisation calls this once, after the game's engine object has started.
void LoadConfiguredSubscribers();
// The one subscriber of that object name from the file, made as LoadConfiguredSubscribers makes it
// (tools and tests that want one without the others); null when the file has no such section.
class UBroadcastSubscriber* LoadConfiguredSubscriber(const TCHAR* _ObjectName);
// A text that does not parse, or has no "Subscribers" array, creates nothing. Members that are
// missing read as empty texts and arrays.
void LoadSubscribersFromJson(const ANSICHAR* _Text);
// For each configuration, in the map's order, whose name begins with "broadcast" (with case),
// LoadSubscribersFromJson of its value.
void ApplyBroadcastConfigurations(const TMap<FString, FString>& _Configurations);

// The subscriber configuration file: the generated "Broadcast" file beside the game's (brought up
// to date from its default file on first use); empty before the configuration files are named.
FString GetBroadcastConfigFilename();

// Lists a receiver class (exactly that class) that JSON descriptions may create. Modules list
// their bus receivers at start-up.
void AddConfigurableReceiverClass(UClass* _Class);
UBOOL IsConfigurableReceiverClass(const UClass* _Class);
