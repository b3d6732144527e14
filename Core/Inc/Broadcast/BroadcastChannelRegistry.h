// The text form of bus channels: "BROADCAST_CHANNEL_ID(System, Component, Message)", each part a
// number (0-255) or the name of an entry of the script enum registered for that level.
//
// The enums chain into a tree by key: the key "EBroadcastSystemID" names the enum of systems; a
// system's components are the enum registered under the name of that system's entry, and a
// component's messages the enum under the name of the component's entry. For tokens A, B, C the
// entries are BroadcastSystemID_A, BroadcastAComponentID_B and BroadcastABMessageID_C. An entry's
// position in its enum is its number, so each enum's first entry is a placeholder.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class UEnum;

struct FBroadcastEnumEntry {
  FName Key;
  // The name of a script enum, found in any package.
  FName EnumName;
};
DECLARE_STRUCT(FBroadcastEnumEntry)

class UBroadcastChannelRegistry : public UObject {
  DECLARE_CLASS(UBroadcastChannelRegistry, UObject, 0, Broadcast)

public:
  // The enums this object contributes (its defaults, from script or content).
  TArray<FBroadcastEnumEntry> EnumEntries;
  // Every registered enum by key. Only the default object's map is used: every registry object
  // adds its entries there, and the first registration of a key wins. Never emptied.
  NOT_REFLECTED TMap<FName, UEnum*> EnumsByKey;

  // Merges EnumEntries into the default object's EnumsByKey. An entry whose enum cannot be found
  // is a fatal error ("Cast of %s to UEnum failed").
  virtual void RegisterEnums();

  // True when _Text is a well-formed channel text; _Channel then holds the id. A text without
  // the prefix or the closing ")" leaves _Channel untouched; a number outside 0-255 or a name
  // missing from its level's enum gives false with a partial sum in _Channel. A name that was
  // never made, or a level without a registered enum, counts 0. Text after a third "," is
  // ignored.
  SCRIPT_STATIC_NATIVE(UBOOL, ParseChannel, (const FString& Text, INT& Channel))

  // The class default object, whose map ParseChannel reads.
  static UBroadcastChannelRegistry* GetDefault();

  void PostLoad() override;
  void PostInitProperties() override;
  // Both report the registered enums, so that they stay alive.
  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
