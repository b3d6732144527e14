// The message bus's shared vocabulary: 32-bit channel ids with their levels and masks, the rule
// by which a subscription covers a channel, and the message and value records.
//
// A channel id is system (bits 24-31), component (bits 16-23) and message (bits 0-15); a part
// that is 0 means any value at that level. Native code names channels by id (the constants
// below), script and configuration by text ("BROADCAST_CHANNEL_ID(...)", parsed by
// UBroadcastChannelRegistry::ParseChannel).
#pragma once

#include "CoreTypes.h"
#include "UnName.h"

#include <cstring>

class UObject;

// The channels the native code sends and listens on, defined once.
enum EBroadcastChannel : INT {
  // The online services: the subsystem's group; the player id when the online features become
  // active (String); the account no longer signed in (no value); the service ready, or its client
  // failed (Boolean); each remote configuration (two Strings: name, text); each daily message
  // (Pointer: its record); the member link's state changed (two Integers: new, previous).
  NimbrelChannel = 0x03040000,
  NimbrelMsg_PlayerId = 0x03040001,
  NimbrelMsg_SignedOut = 0x03040002,
  NimbrelMsg_ServiceReady = 0x03040003,
  NimbrelMsg_Configuration = 0x03040004,
  NimbrelMsg_DailyMessage = 0x03040005,
  NimbrelMsg_LinkState = 0x03040006,
  // The game's engine object: a map loaded (String: the URL), a console command (String: the
  // whole line), a checkpoint loaded and applied or saved (Integer: the save kind, String: the
  // context name, Object: the checkpoint), the saves changed, a deletion finished (Integer: the
  // delete code), a checkpoint load begins and ends (applied or not), the game paused or unpaused
  // by command (Boolean: paused).
  BROADCAST_EngineMapLoaded = 0x03010001,
  BROADCAST_EngineConsoleCommand = 0x03010002,
  BROADCAST_EngineCheckpointLoaded = 0x03010004,
  BROADCAST_EngineCheckpointSaved = 0x03010005,
  BROADCAST_EngineSavesChanged = 0x03010009,
  BROADCAST_EngineSaveDeleted = 0x0301000A,
  BROADCAST_EngineCheckpointLoadBegins = 0x0301000B,
  BROADCAST_EngineCheckpointLoadEnded = 0x0301000C,
  BROADCAST_EngineGamePaused = 0x0301000D,
  // A checkpoint: the group, a save begins (Object: the checkpoint), a save was written (Pointer: the
  // checkpoint's location and name), a load begins (Object: the checkpoint), a load was applied
  // (Pointer: the location and name).
  BROADCAST_CheckpointEvents = 0x03020000,
  BROADCAST_CheckpointSaveBegins = 0x03020001,
  BROADCAST_CheckpointSaved = 0x03020002,
  BROADCAST_CheckpointLoadBegins = 0x03020003,
  BROADCAST_CheckpointLoaded = 0x03020004,
  // The game's input: the group, and a change of control scheme (the old and the new scheme index,
  // two Integers).
  BROADCAST_InputEvents = 0x020B0000,
  BROADCAST_ActionMapSchemeChanged = 0x020B0002,
  // The UI: a menu opened or closed, with the menu's UI kind (Integer).
  BROADCAST_UIMenuOpened = 0x06010001,
  BROADCAST_UIMenuClosed = 0x06010002,
  // A menu's level action chosen, before the menu closes (no value): the first of six, for
  // actions 0-5 (reload the most recent save, load the instant save, the checkpoint, the chapter,
  // restart the level, load the backup before the quest).
  BROADCAST_UILevelActionFirst = 0x06040002,
  // A dialog was shown, and no dialog is left (no value).
  BROADCAST_UIDialogShown = 0x06050001,
  BROADCAST_UINoDialogLeft = 0x06050002,
  // A UI dialog closed (no value).
  BROADCAST_UIDialogClosed = 0x06060001,
  // A UI command (String: the command), from the menus' context bar and the movies.
  BROADCAST_UIMenuInput = 0x06070001,
  // A ghost challenge's phase starts: the phase (Integer) and its pick-ups' list variable (Pointer).
  BROADCAST_GhostPhaseStarted = 0x05020002,
  // The game's events the game menu follows (no value): the group, a save made, an instant save
  // loaded by its key.
  BROADCAST_GameMenuEvents = 0x06040000,
  BROADCAST_GameSaved = 0x06040001,
  BROADCAST_QuickLoaded = 0x06040003,
  // The objective manager (each with Object: the objective, Boolean: the notify flag): the group,
  // an objective registered, unregistered, canceled, switched to another text variant, failed,
  // activated, completed, its locations changed, restored after a checkpoint load, made current,
  // no longer current; and once per frame per changed objective the summary (Object: the
  // objective, Pointer: its 32-bit mask of event bits, valid during delivery only).
  BROADCAST_ObjectiveEvents = 0x02050000,
  BROADCAST_ObjectiveAdded = 0x02050001,
  BROADCAST_ObjectiveRemoved = 0x02050002,
  BROADCAST_ObjectiveCanceled = 0x02050003,
  BROADCAST_ObjectiveVariantChanged = 0x02050004,
  BROADCAST_ObjectiveFailed = 0x02050005,
  BROADCAST_ObjectiveActivated = 0x02050006,
  BROADCAST_ObjectiveCompleted = 0x02050007,
  BROADCAST_ObjectiveLocationsChanged = 0x02050008,
  BROADCAST_ObjectiveRestored = 0x02050009,
  BROADCAST_ObjectiveBecameCurrent = 0x0205000A,
  BROADCAST_ObjectiveNoLongerCurrent = 0x0205000B,
  BROADCAST_ObjectiveSummary = 0x0205000C,
  // Gameplay messages the hero turns into rewards and refreshes: a hit's result (Pointer: the hit
  // record, Float: health before, Float: health after), a search completed (_, Integer: kind),
  // loot taken (Object: the smart object, Pointer: the item handles), the hero caught by an NPC
  // (three fields: the NPC's name), a lock picked, a switch toggled (Object: the smart object,
  // Name: the switch configuration, Integer: the new state), a difficulty option changed
  // (Integer: the option), a focus refill, a HUD refresh (three Integer flags).
  BROADCAST_HitResult = 0x020B0001,
  BROADCAST_SearchCompleted = 0x02020002,
  // The hero's health changed (five Floats: new health, old health, location X, Y, Z) and the hero
  // died (Float: the killing hit's damage, Name: its weapon id, Object: its source). Being caught
  // by an NPC is a death too and goes out on the death channel (three Strings: the NPC's name).
  BROADCAST_HeroEvents = 0x02020000,
  BROADCAST_HeroHealthChanged = 0x02020003,
  BROADCAST_HeroDied = 0x02020004,
  BROADCAST_HeroCaughtByNPC = BROADCAST_HeroDied,
  BROADCAST_LootTaken = 0x02020005,
  // The hero started dragging a body (Object: the body) and let it go (Object: the body, three
  // Floats: where the drag started).
  BROADCAST_HeroDragStarted = 0x02020006,
  BROADCAST_HeroDragEnded = 0x02020007,
  // The hero hid in a hiding spot (Object: the smart object) and left it (Object: the smart object,
  // Float: seconds hidden, Integer: 1 when he rushed out).
  BROADCAST_HeroHidden = 0x02020008,
  BROADCAST_HeroUnhidden = 0x02020009,
  // The hero's bow shot an arrow (no values).
  BROADCAST_HeroArrowFired = 0x02020010,
  BROADCAST_LockPicked = 0x020A0002,
  // A breakable broke (Pointer: the hit, Object: the breakable).
  BROADCAST_BreakableBroken = 0x020A0003,
  // A light put out for the first time (Object: the smart object, Boolean: 0); its group is the
  // one of the world's object statistics (lock picked, breakable broken, switch toggled, ...).
  BROADCAST_LightExtinguished = 0x020A0004,
  // An arrow trap fired (Object: the trap, Object: its target or none, Integer: the projectile's type)
  // and a rope let down from its anchor (no values).
  BROADCAST_ArrowShot = 0x020A0001,
  BROADCAST_RopeSpawned = 0x020A0006,
  BROADCAST_ObjectStatistics = 0x020A0000,
  BROADCAST_SwitchToggled = 0x020A0005,
  // A custom hardest switch changed (Integer: its bit, Boolean: its new value).
  BROADCAST_CustomHardestSwitchChanged = 0x020B0004,
  // The AI's awareness news; an NPC investigated a disturbance (no values).
  BROADCAST_AIAwareness = 0x020D0000,
  BROADCAST_DisturbanceInvestigated = 0x020D0006,
  BROADCAST_FocusRefill = 0x020B0008,
  BROADCAST_HUDRefresh = 0x02100001,
  // An inventory: its publisher's group, an item that came in as new (Name: the item, Boolean:
  // the change's flag), and a count changed (Name: the item, Integer: new count, Integer: old
  // count, Boolean: the change's flag).
  BROADCAST_InventoryItems = 0x04010000,
  BROADCAST_ItemAcquired = 0x04010001,
  BROADCAST_ItemCountChanged = 0x04010002,
  // An NPC's news (Object: the NPC first): its override state changed (Integer: new, Integer:
  // previous), its duty changed (Object: new, Object: old), it reached a waypoint (three Floats),
  // its attacks were allowed or not (Integer: 0 or 1), an attack hit (Object: what it hit,
  // Pointer: the hit record), it entered a room (Integer: new id, Integer: previous id).
  // The component of all of them, the channel of the NPC's publisher.
  BROADCAST_NPCNews = 0x02030000,
  BROADCAST_NPCOverrideStateChanged = 0x02030001,
  BROADCAST_NPCDutyChanged = 0x02030002,
  BROADCAST_NPCWaypointReached = 0x02030003,
  BROADCAST_NPCAttackAllowed = 0x02030004,
  BROADCAST_NPCAttackHit = 0x02030005,
  BROADCAST_NPCRoomEntered = 0x02030006,
  // It was killed or knocked out (Object: the override event).
  BROADCAST_NPCDeathEvent = 0x02030009,
  // The gameplay-events writer's messages: the kind in the component byte, the writer's event id
  // in the message bits. A session starts (event 1) and ends (event 2), each with Pointer: the
  // session information; the event kinds carry their operation's arguments in order.
  BROADCAST_GameplayEvents = 0x01000000,
  BROADCAST_GameplaySession = 0x01010000,
  BROADCAST_GameplaySessionStarted = 0x01010001,
  BROADCAST_GameplaySessionEnded = 0x01010002,
  BROADCAST_GameplayGameInt = 0x01020000,
  BROADCAST_GameplayGameString = 0x01030000,
  BROADCAST_GameplayTeamInt = 0x01040000,
  BROADCAST_GameplayPlayerInt = 0x01050000,
  BROADCAST_GameplayPlayerFloat = 0x01060000,
  BROADCAST_GameplayPlayerString = 0x01070000,
  BROADCAST_GameplayPlayerSpawn = 0x01080000,
  BROADCAST_GameplayPlayerLogin = 0x01090000,
  BROADCAST_GameplayPlayerPosition = 0x010A0000,
  BROADCAST_GameplayPlayerKillDeath = 0x010B0000,
  BROADCAST_GameplayPlayerPlayer = 0x010C0000,
  BROADCAST_GameplayDamage = 0x010E0000,
  BROADCAST_GameplayProjectileInt = 0x010F0000,
};

inline constexpr DWORD BroadcastSystemMask = 0xFF000000u;
inline constexpr DWORD BroadcastComponentMask = 0x00FF0000u;
inline constexpr DWORD BroadcastMessageMask = 0x0000FFFFu;

// The keys a message is looked up under, from the whole bus down to its exact channel. They keep
// bit 31, so that systems 128 to 255 are reached like the others.
inline constexpr DWORD ChannelLookupMasks[4] = {0x00000000u, 0xFF000000u, 0xFFFF0000u, 0xFFFFFFFFu};

// 0 for the whole bus; all bits for an exact channel; else the component's or the system's bits.
inline constexpr DWORD ChannelLevelMask(INT _Channel) {
  const DWORD Channel = (DWORD)_Channel;
  if (Channel == 0) return 0;
  if (Channel & BroadcastMessageMask) return 0xFFFFFFFFu;
  if (Channel & BroadcastComponentMask) return 0xFFFF0000u;
  return 0xFF000000u;
}

// Whether a subscription under _Key covers a publisher of _PublisherChannel: key 0 covers every
// publisher, a publisher of channel 0 is covered by every key, and otherwise the key's level of
// the publisher's channel must be the key.
inline constexpr UBOOL ChannelMatches(INT _PublisherChannel, INT _Key) {
  if (_Key == 0) return TRUE;
  const DWORD Key = (DWORD)_Key;
  const DWORD KeyMask = (Key & BroadcastMessageMask) ? 0xFFFFFFFFu : (Key & BroadcastComponentMask) ? 0xFFFF0000u : 0xFF000000u;
  return (Key & ChannelLevelMask(_PublisherChannel)) == ((DWORD)_PublisherChannel & KeyMask);
}

enum EBroadcastValueKind : DWORD {
  BVK_Boolean = 1,  // 32-bit truth value, 0 or 1
  BVK_Integer = 2,  // signed 32-bit
  BVK_Float = 3,    // 32-bit float
  BVK_Name = 4,     // engine name
  BVK_String = 5,   // the sender's terminated text (never null: an empty string is "")
  BVK_Object = 6,   // an engine object, may be null
  BVK_Pointer = 7,  // native data owned by the sender
};

// One value: its kind, then 8 bytes of payload right after it (12 bytes, no padding, so arrays
// of values are consecutive records). Four-byte kinds use the payload's first 4 bytes. The
// payload is not aligned: it is read and written only through these accessors.
struct FBroadcastValue {
  DWORD Kind = 0;
  BYTE Payload[8] = {};

  static FBroadcastValue MakeBoolean(UBOOL _Value) { return Make(BVK_Boolean, (UBOOL)(_Value ? 1 : 0)); }
  static FBroadcastValue MakeInteger(INT _Value) { return Make(BVK_Integer, _Value); }
  static FBroadcastValue MakeFloat(FLOAT _Value) { return Make(BVK_Float, _Value); }
  static FBroadcastValue MakeName(FName _Value) { return Make(BVK_Name, _Value); }
  static FBroadcastValue MakeString(const TCHAR* _Value) { return Make(BVK_String, _Value ? _Value : TEXT("")); }
  static FBroadcastValue MakeObject(UObject* _Value) { return Make(BVK_Object, _Value); }
  static FBroadcastValue MakePointer(void* _Value) { return Make(BVK_Pointer, _Value); }

  // The payload read as the kind's type; a value of another kind reads as 0, false, None, "",
  // or null.
  UBOOL GetBoolean() const { return Read<UBOOL>(BVK_Boolean, FALSE) != 0; }
  INT GetInteger() const { return Read<INT>(BVK_Integer, 0); }
  FLOAT GetFloat() const { return Read<FLOAT>(BVK_Float, 0.f); }
  FName GetName() const { return Read<FName>(BVK_Name, FName()); }
  const TCHAR* GetString() const { return Read<const TCHAR*>(BVK_String, TEXT("")); }
  UObject* GetObject() const { return Read<UObject*>(BVK_Object, nullptr); }
  void* GetPointer() const { return Read<void*>(BVK_Pointer, nullptr); }

private:
  template <class T> static FBroadcastValue Make(DWORD _Kind, T _Value) {
    static_assert(sizeof(T) <= sizeof(Payload), "a payload holds 8 bytes");
    FBroadcastValue Value;
    Value.Kind = _Kind;
    std::memcpy(Value.Payload, &_Value, sizeof(T));
    return Value;
  }
  template <class T> T Read(DWORD _Kind, T _Default) const {
    if (Kind != _Kind) return _Default;
    T Result;
    std::memcpy(&Result, Payload, sizeof(T));
    return Result;
  }
};
static_assert(sizeof(FBroadcastValue) == 12, "values are packed records of 4 + 8 bytes");

// A message, built by its sender (usually on the stack) and passed by reference; nothing in it is
// copied or kept after delivery. Receivers read values by position and kind.
struct FBroadcastMessage {
  INT Channel = 0;
  INT ValueCount = 0;
  // ValueCount consecutive values; null when there are none.
  const FBroadcastValue* Values = nullptr;

  // The value at _Index, or null past the end.
  const FBroadcastValue* GetValue(INT _Index) const {
    return Values && _Index >= 0 && _Index < ValueCount ? &Values[_Index] : nullptr;
  }
};
