/*
 * Builds the playing scene and the helpers that the lock-picking tests share. LoadLockPickTestMap
 * comes first, as it fills the struct whose level, hero, player and action map go to the other
 * helpers; StandHeroBeforeObject then adds the camera that MarkPlayerViewDrawn reads. From there a
 * test drives play frame by frame: it writes analog values into the action map, ticks, and sends
 * animation ends or poses by hand where a played animation would give them. FPinLockTestSound
 * works apart from the map and replaces the global GEngine between its Start and Stop.
 */
#include "LockPickTestSupport.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "AnimNotifyEvents.h"
#include "Broadcast/BroadcastMessage.h"
#include "Data/GSOPropertyHandle.h"
#include "GSOPickLockGameplayActor.h"
#include "GSOBActionPicklockingPlayerNode.h"
#include "GameContent.h"
#include "GloamAudioDevice.h"
#include "GloamEngine.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "TestMapSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnGameInfo.h"
#include "UnLevelContent.h"
#include "UnAnimSequence.h"
#include "UnPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStringConv.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cmath>

IMPLEMENT_CLASS(ULockPickTestActionMap) {}
IMPLEMENT_CLASS(ULockPickTestReceiver) { IMPLEMENTS(BroadcastReceiver); }
IMPLEMENT_CLASS(ULockPickTestWitness) { IMPLEMENTS(IGloam3CEventHandler); }

// Answers FALSE even for the event it counts, so the witness never claims an event for itself.
UBOOL ULockPickTestWitness::Handle3CEvent(Gloam3CEvent& _Event) {
  if (_Event.As<FLockpickSucceeded3CEvent>()) ++Succeeded;
  return FALSE;
}

// Looks up with find, not operator[], so that reading an action adds no entry. Erasing an entry is
// therefore the same as letting the action go.
FLOAT ULockPickTestActionMap::GetAnalogAction(FName _Action) {
  auto It = Analog.find(_Action);
  return It == Analog.end() ? 0.f : It->second;
}

// Puts the stick at full deflection, turned half a circle from the angle and with Y negated. 180
// gives X 1, Y 0; 90 gives X 0, Y 1; 270 gives X 0, Y -1. The values stay until they are set again
// or erased.
void ULockPickTestActionMap::AimAt(FLOAT _Degrees) {
  const FLOAT Radians = (_Degrees - 180.f) * 3.14159265f / 180.f;
  Analog[FName(TEXT("InteractLeftStickX"))] = std::cos(Radians);
  Analog[FName(TEXT("InteractLeftStickY"))] = -std::sin(Radians);
}

void ULockPickTestActionMap::Trigger(FLOAT _Value) { Analog[FName(TEXT("InteractRightTrigger"))] = _Value; }

FGSOPropertyValue* FindDoorProperty(AGloamSmartObject* _Door, const TCHAR* _Name) {
  FGSOPropertyHandle Handle;
  return _Door && _Door->FindProperty(Handle, FName(_Name), FName(TEXT("Door"))) ? Handle.Value : nullptr;
}

// The kind is checked before the cast, since the cast itself checks nothing. A property that
// really holds -999 reads the same as a missing one.
INT GetDoorIntProperty(AGloamSmartObject* _Door, const TCHAR* _Name) {
  FGSOPropertyValue* Value = FindDoorProperty(_Door, _Name);
  return Value && Value->GetType() == GSOPROP_Int ? static_cast<FGSOPropertyInt*>(Value)->Value : -999;
}

FLOAT GetDoorFloatProperty(AGloamSmartObject* _Door, const TCHAR* _Name) {
  FGSOPropertyValue* Value = FindDoorProperty(_Door, _Name);
  return Value && Value->GetType() == GSOPROP_Float ? static_cast<FGSOPropertyFloat*>(Value)->Value : -999.f;
}

// A missing door or property also answers FALSE, so FALSE alone does not show that the door has
// the property.
UBOOL IsDoorUnlocked(AGloamSmartObject* _Door) {
  FGSOPropertyValue* Value = FindDoorProperty(_Door, TEXT("mIsUnlocked"));
  return Value && Value->GetType() == GSOPROP_Bool && static_cast<FGSOPropertyBool*>(Value)->Value;
}

// The count is checked before any value is read, as the three reads below need three values. The
// kind of the second value is kept beside its boolean so that a test can check both.
void ULockPickTestReceiver::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_LockPicked || _Message.ValueCount != 3) return;
  Picked.push_back({_Message.GetValue(0)->GetObject(), _Message.GetValue(1)->Kind, _Message.GetValue(1)->GetBoolean(),
                    _Message.GetValue(2)->GetFloat()});
}

void RegisterLockPickTestClasses() {
  if (UObject::IsNativePackageRegistered(TEXT("LockPickTests"))) return;
  UObject::StaticRegisterNativePackage(TEXT("LockPickTests"), [](FNativePackageContents& P) {
    P.Class<ULockPickTestActionMap>();
    P.Class<ULockPickTestReceiver>();
    P.Class<ULockPickTestWitness>();
  });
}

// A failed ASSERT returns from this function only and leaves _Out partly filled, so a caller has
// to check for a fatal failure before it uses the pointers.
void LoadLockPickTestMap(FLockPickTestMap& _Out, const TCHAR* _MapName) {
  RegisterLockPickTestClasses();
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, _MapName, LOAD_None));
  _Out.Level = std::make_unique<FTestLevelBuilder>(_MapName);
  _Out.Game = _Out.Level->Spawn<AGloamGameInfo>(FVector());
  ASSERT_TRUE(_Out.Game);
  _Out.Level->GetWorldInfo()->Game = _Out.Game;
  _Out.Game->Init();
  UseShippedItemDatabase(_Out.Game);
  ASSERT_TRUE(PopulateLevel(_Out.Level->GetWorld(), _Out.Level->GetLevel()));
  // The pawn is spawned for no controller, because the controller is made after it, at its
  // location, and then possesses it.
  _Out.Hero = Cast<AGloamPawn_Hero>(_Out.Game->SpawnDefaultPawnFor(nullptr, _Out.Level->FindActor<APlayerStart>(TEXT("PlayerStart"))));
  ASSERT_TRUE(_Out.Hero);
  _Out.Player = Cast<AGloamPlayerController>(_Out.Level->Spawn(AGloamPlayerController::StaticClass(), _Out.Hero->Location));
  ASSERT_TRUE(_Out.Player);
  _Out.Player->Possess(_Out.Hero);
  _Out.Actions = ConstructObject<ULockPickTestActionMap>(_Out.Player);
  _Out.Player->mActionMapManager = _Out.Actions;
}

void StandHeroBeforeObject(FTestLevelBuilder& _Level, AGloamPawn_Hero* _Hero, AGloamPlayerController* _Player, FLOAT _X, FLOAT _Y,
                           const FRotator& _Facing) {
  APlayerStart* Start = _Level.FindActor<APlayerStart>(TEXT("PlayerStart"));
  ASSERT_TRUE(Start);
  _Player->SpawnPlayerCamera();
  _Player->PlayerInput = ConstructObject<UGloamPlayerInput>(_Player);
  _Hero->SetLocation(FVector(_X, _Y, Start->Location.Z));
  _Hero->SetRotation(_Facing);
  _Player->SetRotation(_Facing);
  // The start's height need not match the ground at (_X, _Y), so the hero is left falling and the
  // following ticks bring him down.
  _Hero->SetPhysics(PHYS_Falling);
}

UBOOL IsOfferedToHero(AGloamPawn_Hero* _Hero, const AActor* _Object, const TCHAR* _Action) {
  FGloam3CActionData Target;
  return _Hero && _Hero->mTargetingComponent && _Hero->mTargetingComponent->FindInteractionTarget(FName(TEXT("Interact")), Target) &&
         Target.mTargetActor == _Object && Target.mContextualActionName == FName(_Action);
}

// Uses EXPECT with an early return after each step, because gtest's ASSERT macros can only be used
// in functions that return void. The caller has to check for null.
UGSOInteractionSlotTicket* TakeOfferedInteraction(AGloamPawn_Hero* _Hero, ULockPickTestActionMap* _Actions, const AActor* _Object,
                                                  const TCHAR* _Action, const std::function<void()>& _Tick,
                                                  const std::function<bool()>& _Entered) {
  UBOOL bOffered = FALSE;
  for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
    _Tick();
    bOffered = IsOfferedToHero(_Hero, _Object, _Action);
  }
  EXPECT_TRUE(bOffered) << "the object's " << TCHAR_TO_ANSI(_Action) << " is offered to the hero";
  if (!bOffered) return nullptr;
  const FName Interact(TEXT("Interact"));
  // Interact is held for exactly one tick; erasing the entry makes it read 0 again.
  _Actions->Analog[Interact] = 1.f;
  _Tick();
  _Actions->Analog.erase(Interact);
  FGloam3CInteractionRequest* Request = GetInteractionRequest(_Hero->m3CComponentManager->Controller);
  EXPECT_TRUE(Request) << "pressing Interact makes an interaction request";
  if (!Request) return nullptr;
  // _Entered is asked before each tick, so an approach that is already over costs no further
  // frame.
  for (INT Frames = 0; Frames < 120 && !_Entered(); ++Frames) _Tick();
  EXPECT_TRUE(_Entered()) << "the approach leads into the interaction";
  if (!_Entered()) return nullptr;
  EXPECT_TRUE(Request->Ticket) << "the interaction state holds the object's slot";
  return Request->Ticket;
}

void MarkPlayerViewDrawn(FTestLevelBuilder& _Level, AGloamPlayerController* _Player) {
  if (!_Player || !_Player->PlayerCamera) return;
  const FTPOV& View = _Player->PlayerCamera->CameraCache.POV;
  MarkPrimitivesDrawn(_Level.GetWorld(), View.Location, View.Rotation, View.FOV, 16.f / 9.f);
}

void TickViewedLevel(FTestLevelBuilder& _Level, AGloamPlayerController* _Player, FLOAT _DeltaTime, INT _Frames) {
  for (INT Index = 0; Index < _Frames; ++Index) {
    // The mark follows the tick so that it uses the camera view this frame left in the cache; the
    // next frame's targeting then finds those primitives seen.
    _Level.Tick(_DeltaTime);
    MarkPlayerViewDrawn(_Level, _Player);
  }
}

// No animation is played: the notify and its record are made by hand, both with the state's name,
// and handed to the door's system component. The door, that component and the hero must exist.
void EndHeroAnimation(AGloamSmartObject* _Door, AGloamPawn_Hero* _Hero, const TCHAR* _State) {
  auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
  Notify->mAnimEventName = FName(_State);
  FAnimNotifyEventRecord Record;
  Record.MeshComponent = _Hero->Mesh;
  Record.Notify = Notify;
  Record.EventName = FName(_State);
  _Door->mSystemComponent->DispatchAnimNotify(Record, Notify);
}

// -- The pin lock -----------------------------------------------------------------------------------

FGSOPropertyValue* FindPinLockProperty(AGloamSmartObject* _Cabinet, const TCHAR* _Name) {
  FGSOPropertyHandle Handle;
  return _Cabinet && _Cabinet->FindProperty(Handle, FName(_Name), FName(TEXT("PinLock"))) ? Handle.Value : nullptr;
}

// A bool reads as 1 or 0, so one helper serves both kinds; a float property gives -999.
INT GetPinLockIntProperty(AGloamSmartObject* _Cabinet, const TCHAR* _Name) {
  const FGSOPropertyValue* Value = FindPinLockProperty(_Cabinet, _Name);
  if (Value && Value->GetType() == GSOPROP_Int) return static_cast<const FGSOPropertyInt*>(Value)->Value;
  if (Value && Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value ? 1 : 0;
  return -999;
}

void PosePinLockPick(AGSOPickLockGameplayActor* _View, INT _Tumbler, FLOAT _Height) {
  ASSERT_TRUE(_View && _View->mMainMesh);
  USkeletalMeshComponent* Main = _View->mMainMesh;
  const INT Pick = Main->MatchRefBone(FName(TEXT("Bone_Pick")));
  ASSERT_NE(Pick, INDEX_NONE);
  // The pick's atom is indexed below, so an array that is still empty has to be filled from the
  // reference pose first.
  if (Main->LocalAtoms.Num() == 0) Main->ResetToRefPose();
  // The pick's root stands two units before its tip; the tumblers are a unit apart from x = 0, and
  // the collision line is half a unit up with its top a unit higher.
  Main->LocalAtoms[Pick].Translation = FVector(-2.f + (FLOAT)_Tumbler, 0.f, 0.5f + _Height);
  Main->RefreshBoneTransforms();
}

void EndPinLockViewAnimation(AGSOPickLockGameplayActor* _View) {
  ASSERT_TRUE(_View);
  auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
  FAnimNotifyEventRecord Event;
  Event.MeshComponent = _View->mMainMesh;
  Event.Notify = Notify;
  _View->HandleAnimationEvent(Event, Notify);
}

// Defined here so that the header needs no sound engine types. The constructor and destructor
// follow it because the unique_ptr needs the complete type to delete it.
struct FPinLockTestSound::FRecorder {
  AK::Headless::FCallRecorder Calls;
};

FPinLockTestSound::FPinLockTestSound() = default;
FPinLockTestSound::~FPinLockTestSound() { Stop(); }

// The recorder exists before the sound engine is ended and started anew, and the calls made by
// that start are cleared last, so counts begin at zero. Both objects are rooted because this class
// is no UObject and its pointers would not keep them from garbage collection. A second Start needs
// a Stop before it, or SavedEngine would take the test's own engine.
void FPinLockTestSound::Start() {
  Recorder = std::make_unique<FRecorder>();
  AK::SoundEngine::Term();
  SavedEngine = GEngine;
  Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  Engine->AddToRoot();
  Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
  ASSERT_TRUE(Device->Init());
  Device->AddToRoot();
  Engine->AudioDevice = Device;
  GEngine = Engine;
  AK::Headless::ClearCalls();
}

// Does nothing when Engine is null, so the destructor may follow an explicit Stop. GEngine is put
// back only if it is still the test's engine, and the recorder goes last, after the device's
// teardown.
void FPinLockTestSound::Stop() {
  if (!Engine) return;
  if (GEngine == Engine) GEngine = SavedEngine;
  Engine->AudioDevice = nullptr;
  Device->Teardown();
  Device->RemoveFromRoot();
  Engine->RemoveFromRoot();
  Engine = nullptr;
  Device = nullptr;
  Recorder.reset();
}

INT FPinLockTestSound::CountPosted(const UAkEvent* _Event) const {
  if (!_Event) return 0;
  INT Count = 0;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls()) {
    if (Call.Kind == AK::Headless::ECallKind::PostEvent && Call.Id == _Event->GetEventID()) ++Count;
  }
  return Count;
}

// Other actions on the event, such as a pause, are left out. Stops with fades of 200 and then 0 ms
// give {200, 0}; a null event gives an empty list.
std::vector<INT> FPinLockTestSound::StopFades(const UAkEvent* _Event) const {
  std::vector<INT> Fades;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls()) {
    if (_Event && Call.Kind == AK::Headless::ECallKind::ExecuteActionOnEvent && Call.Id == _Event->GetEventID() &&
        Call.State == (AkUInt32)AK::SoundEngine::AkActionOnEventType_Stop)
      Fades.push_back((INT)Call.TransitionMs);
  }
  return Fades;
}

std::vector<FLOAT> FPinLockTestSound::ParameterValues(DWORD _Id) const {
  std::vector<FLOAT> Values;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls()) {
    if (Call.Kind == AK::Headless::ECallKind::SetRTPCValue && Call.Id == _Id) Values.push_back(Call.Value);
  }
  return Values;
}
