// Debug text on screen from the bus: a receiver configured by a JSON text (a printf format with
// one integer, a first message id and how many ids it covers, a display time and a colour) that
// formats one line per value for the bus's debug display; it reacts to no message itself. And the
// component script draws its debug sections with.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnColor.h"
#include "UnComponent.h"
#include "UnMap.h"
#include "UnObject.h"

class FJsonValue;

class UGloamDebugBroadcastReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamDebugBroadcastReceiver, UObject, CLASS_Config, GloamGame)

public:
  FString Format;
  // Seconds on screen.
  FLOAT Time = 0.f;
  // The first message id, and how many it covers (at least 1); LastID = ID + MaxMessages - 1.
  INT ID = 0;
  FColor Color = FColor(0, 0, 0, 0);
  INT MaxMessages = 0;
  INT LastID = 0;

  // The line of a value and its colour. A format that would read more than one integer argument
  // (or anything but an integer) is shown as it stands.
  virtual FString FormatDebugMessage(DWORD _Value, FColor& _OutColor) const;
  // Reads the keys that are present: "Format", "ID", "Time", "Color" {R, G, B, A}, "MaxMessages".
  virtual void ReadDebugSettings(const FJsonValue& _Root);
  // Parses the text (when not empty), then fixes MaxMessages and LastID; the first id.
  INT ConfigureFromJson(const FString& _Configuration);

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& /*_Message*/) override {}
  void Configure(const FString& _Configuration) override { ConfigureFromJson(_Configuration); }
};

// Whether a printf format reads at most one argument, an int: only %d, %i, %o, %u, %x, %X, %c with
// flags, width and precision, and %%.
UBOOL IsSingleIntegerFormat(const FString& _Format);

class UGloamDebugSectionDrawComponent : public UActorComponent {
  DECLARE_CLASS(UGloamDebugSectionDrawComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  // What script draws: its sections' lines and the sections by name. Empty when made.
  NOT_REFLECTED TArray<FString> mLines;
  NOT_REFLECTED TMap<FName, INT> mSections;
};
