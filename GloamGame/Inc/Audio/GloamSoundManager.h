// Sound event broadcasting: the game sounds the world should hear (footsteps on surfaces, impacts,
// the noises of smart objects and animation notifies) are announced once through the game info's
// sound manager, which hands each to every registered listener (the AI's hearing among them) as
// one record. With its debug switch on it draws each announced event that asks for it. Game thread
// only; a listener must not register or unregister from inside its handler.
#pragma once

#include "UnInterface.h"
#include "UnMath.h"
#include "UnObjBase.h"
#include "UnScript.h"

class AActor;

// Each component of a location that is not given.
inline constexpr FLOAT SOUNDEVENT_UnsetComponent = -3.4028235e38f;

// One announced sound, passed by value (the AI's listeners queue it as it came). Declared under
// the engine's struct prefix, so that script knows it as SoundEventRecord, the game's name for it.
struct FSoundEventRecord {
  enum : DWORD {
    // The event is meant for the AI: only such events are queued by the AI's listeners, and only
    // such events are drawn.
    FLAG_DebugDraw = 0x1,
  };
  // The sound's properties (UGloamSoundProperties): its flags, its radius (the AI's loudness: how far
  // it carries before the room scales it) and its third value (the stimulus type the AI makes of it
  // in the low byte, its sub-kind in the next).
  DWORD mFlags = 0;
  FLOAT mRadius = 0.f;
  INT mExtraValue = 0;
  // How long a debug drawing stays (seconds; 0: one frame).
  FLOAT mDrawDuration = 0.f;
  FVector mLocation;
  // The point its navigation room is found from; three times the lowest float while unset.
  FVector mSecondLocation{SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent};
  // The surface normal, or, for a smart object's noise, where the hit that made it landed.
  FVector mNormal;
  AActor* mInstigator = nullptr;
  // Its navigation room, -1 when unknown; a smart object's noise gives its room.
  INT mIndex = -1;
  // What kind of sound it is (a UGloamSoundData), where the sender says.
  UObject* mObject = nullptr;
  // 1 or 2: the hero made it (the AI then hears it from the hero's room).
  BYTE mSource = 0;
  // Handed to the room finder as it is.
  INT mRoomSearchHint[3] = {};
  // The sender's tag (an audio component's noise tag), passed through unchanged.
  NOT_REFLECTED QWORD mTag = 0;

  BYTE GetSoundType() const { return (BYTE)(mExtraValue & 0xFF); }
  UBOOL HasRoomPoint() const {
    return mSecondLocation.X != SOUNDEVENT_UnsetComponent || mSecondLocation.Y != SOUNDEVENT_UnsetComponent ||
           mSecondLocation.Z != SOUNDEVENT_UnsetComponent;
  }
};
DECLARE_STRUCT(FSoundEventRecord)
using SoundEventRecord = FSoundEventRecord;

// A sound's properties, as the senders copy them into their records.
class UGloamSoundProperties : public UObject {
  DECLARE_CLASS(UGloamSoundProperties, UObject, 0, GloamGame)

public:
  DWORD mFlags = 0;
  FLOAT mRadius = 0.f;
  INT mExtraValue = 0;

  // A record with these three values, the rest unused.
  SoundEventRecord MakeRecord() const;
};

class UGloamSoundListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamSoundListenerInterface, UInterface, GloamGame, IGloamSoundListener)
};

class IGloamSoundListener {
  DECLARE_NATIVE_INTERFACE(IGloamSoundListener, UGloamSoundListenerInterface)

  // An announced sound: the listener's own copy.
  virtual void OnSoundEvent(SoundEventRecord /*_Record*/) PURE_VIRTUAL(IGloamSoundListener::OnSoundEvent, ;)
};

class UGloamSoundManager : public UObject {
  DECLARE_CLASS(UGloamSoundManager, UObject, CLASS_Config, GloamGame)

public:
  TArray<TScriptInterface<IGloamSoundListener>> mListeners;
  // Draw every announced event that asks for it.
  BITFIELD mbDebugDraw : 1 = 0;

  // Appends the listener (again when it is registered already).
  SCRIPT_NATIVE(void, RegisterSoundListener, (TScriptInterface<IGloamSoundListener> _Listener))
  // Removes every entry of the listener (same object and interface), keeping the others' order.
  SCRIPT_NATIVE(void, UnregisterSoundListener, (TScriptInterface<IGloamSoundListener> _Listener))
  // Every listener with an object, in order, gets its copy; then, with the debug switch on, a
  // record that asks for drawing and has a radius above 0 and a duration of 0 or more is drawn as a
  // sphere and a horizontal circle of 16 segments.
  virtual void BroadcastSoundEvent(const SoundEventRecord& _Record);
};

// The running game info's sound manager; null without one.
UGloamSoundManager* GetGloamSoundManager();
