// The lock-picking tests on the test map's locked door: the player's analog actions as a test sets
// them, a hearer of the lock-picked message, and the map in play with the hero at the player start
// and his player controller over that action map.
#pragma once

#include "3C/Gloam3CComponentManager.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamActionMapManager.h"
#include "TestLevelBuilder.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class AActor;
class AGloamGameInfo;
class AGloamSmartObject;
class AGSOPickLockGameplayActor;
class UAkEvent;
class UGloamAudioDevice;
class UGloamEngine;
class UGSOInteractionSlotTicket;
class FGSOPropertyValue;
class AGloamPawn_Hero;
class AGloamPlayerController;
class FRotator;

// The actions the test holds down, at their values; every other action is 0.
class ULockPickTestActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(ULockPickTestActionMap, UGloamActionMapManager, CLASS_Transient, LockPickTests)

public:
  NOT_REFLECTED std::map<FName, FLOAT> Analog;
  FLOAT GetAnalogAction(FName _Action) override;
  // The stick towards the angle the pick takes for it (degrees), and the trigger.
  void AimAt(FLOAT _Degrees);
  void Trigger(FLOAT _Value);
};

// Counts the lock-picked events the hero's 3C machine is told.
class ULockPickTestWitness : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(ULockPickTestWitness, UObject, 0, LockPickTests)

public:
  INT Succeeded = 0;
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override;
};

// The lock-picked messages heard: (lock, "mFocusUsed" and its value kind, "mTimeSpent").
class ULockPickTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(ULockPickTestReceiver, UObject, 0, LockPickTests)

public:
  struct FPicked {
    UObject* Lock;
    DWORD FocusKind;
    UBOOL bFocusUsed;
    FLOAT TimeSpent;
  };
  NOT_REFLECTED std::vector<FPicked> Picked;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};

// The door's property of that name in its "Door" group (null when it has none), and its values by
// kind (-999 when missing or of another kind).
FGSOPropertyValue* FindDoorProperty(AGloamSmartObject* _Door, const TCHAR* _Name);
INT GetDoorIntProperty(AGloamSmartObject* _Door, const TCHAR* _Name);
FLOAT GetDoorFloatProperty(AGloamSmartObject* _Door, const TCHAR* _Name);
UBOOL IsDoorUnlocked(AGloamSmartObject* _Door);

// The classes above, registered once per process.
void RegisterLockPickTestClasses();

struct FLockPickTestMap {
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
};
// Loads the test map (or another: the tests of what the map does not hold take the room,
// TestRoomMap) with a running game, the hero at the player start and his controller (fatal test
// failures when any of it is missing). Play has not begun.
void LoadLockPickTestMap(FLockPickTestMap& _Out, const TCHAR* _MapName = TEXT("GloamTestMap"));

// The map's interaction tests as the player stands before an object: his camera and input, and the
// hero falling at (_X, _Y) at the player start's height, he and his view facing _Facing.
void StandHeroBeforeObject(FTestLevelBuilder& _Level, AGloamPawn_Hero* _Hero, AGloamPlayerController* _Player, FLOAT _X, FLOAT _Y,
                           const FRotator& _Facing);
// Whether the hero's targeting offers the object's contextual action on "Interact".
UBOOL IsOfferedToHero(AGloamPawn_Hero* _Hero, const AActor* _Object, const TCHAR* _Action);
// The player takes an offered action: within 15 frames the targeting offers _Action on _Object, he
// presses "Interact" for one frame, and within 120 frames the approach leads into the interaction
// (_Entered). Answers the interaction's slot ticket; none, with a failure, when a step does not come.
UGSOInteractionSlotTicket* TakeOfferedInteraction(AGloamPawn_Hero* _Hero, ULockPickTestActionMap* _Actions, const AActor* _Object,
                                                  const TCHAR* _Action, const std::function<void()>& _Tick,
                                                  const std::function<bool()>& _Entered);
// What the player's camera sees, marked drawn as a run's frame marks it: the targeting offers only
// what was seen. Nothing without a camera.
void MarkPlayerViewDrawn(FTestLevelBuilder& _Level, AGloamPlayerController* _Player);
// Frames of the level, each followed by the mark of the player's view.
void TickViewedLevel(FTestLevelBuilder& _Level, AGloamPlayerController* _Player, FLOAT _DeltaTime, INT _Frames);

// The hero's animation tree ends a state: its end notify reaches the door's interactant listeners.
void EndHeroAnimation(AGloamSmartObject* _Door, AGloamPawn_Hero* _Hero, const TCHAR* _State);

// -- The pin lock (the test map's cabinet "TestPinLock", group "PinLock") -------------------------

// Its property of that name (null when it has none), and an int or bool one's value (-999 when
// missing or of another kind).
FGSOPropertyValue* FindPinLockProperty(AGloamSmartObject* _Cabinet, const TCHAR* _Name);
INT GetPinLockIntProperty(AGloamSmartObject* _Cabinet, const TCHAR* _Name);
// The lock's animation as a test plays it: the pick's tip under the tumbler at the height (0 on the
// body's collision line, 1 at its top), and the end of the animation the node waits for, sent to
// the view's listeners as its animation tree sends it.
void PosePinLockPick(AGSOPickLockGameplayActor* _View, INT _Tumbler, FLOAT _Height);
void EndPinLockViewAnimation(AGSOPickLockGameplayActor* _View);

// An engine object with the game's audio device as GEngine, and the sound layer's record of what
// was posted while the test runs.
class FPinLockTestSound {
public:
  FPinLockTestSound();
  ~FPinLockTestSound();
  void Start();
  void Stop();
  // The posts of the event so far.
  INT CountPosted(const UAkEvent* _Event) const;
  // The stops of the event (a stop action on it), with their fade in milliseconds.
  std::vector<INT> StopFades(const UAkEvent* _Event) const;
  // The values the game parameter was set to, in order.
  std::vector<FLOAT> ParameterValues(DWORD _Id) const;

private:
  struct FRecorder;
  std::unique_ptr<FRecorder> Recorder;
  UGloamEngine* Engine = nullptr;
  UGloamAudioDevice* Device = nullptr;
  class UEngine* SavedEngine = nullptr;
};
