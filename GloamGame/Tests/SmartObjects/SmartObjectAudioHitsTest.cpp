// The smart object's audio (by id, with the AI's cue), the way a hit travels (level script, owner,
// groups, bus), its physical reactions and the interactivity they hold off, and its elemental
// sensors' counts with the element interaction manager.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOBreakable.h"
#include "GSOLogicImplementor.h"
#include "GloamElementInteractionVolume.h"
#include "GloamElements.h"
#include "GloamPawn_Hero.h"
#include "GloamPhysicsReactions.h"
#include "GloamProjectile.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectCommands.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSoundManager.h"
#include "HitsTestSupport.h"
#include "PhysXIntegration.h"
#include "SoundTestSupport.h"
#include "TestMapSupport.h"
#include "UnAkComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Answers every event with the status it is set to, and keeps the groups it was asked for.
class UAudioHitsTestLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UAudioHitsTestLogic, UGSOLogicImplementor, 0, AudioHitsTest)

public:
  INT Status = 2;
  std::vector<FName> Groups;
  std::vector<FGloamHitTypeSource> Damages;
  // Every event is recorded by group, in the order the object asks, so a test can compare the
  // whole list. The event may be null, and its kind is checked before the downcast, so only hits
  // add to Damages.
  void ProcessEvent(FGloamSmartObjectEvent* _Event, FName _GroupName, BYTE, FGloamSORequestResult& _Result) override {
    Groups.push_back(_GroupName);
    if (_Event && _Event->GetEventKind() == SOEVENTKIND_Hit) {
      Damages.push_back(static_cast<FGloamSmartObjectHitEvent*>(_Event)->mHitDescription.HitTypeSource);
    }
    _Result.InitRequestResult(0, Status, nullptr, 0, 0);
  }
};
IMPLEMENT_CLASS(UAudioHitsTestLogic) {}

// An owner that takes its children's hits.
class AAudioHitsTestHolder : public AActor, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(AAudioHitsTestHolder, AActor, 0, AudioHitsTest)

public:
  INT Offered = 0;
  // Returning TRUE claims the hit: the object that offered it then leaves its own groups out.
  UBOOL OnChildHitReceived(const FGloamHitDescription&) override {
    ++Offered;
    return TRUE;
  }
};
IMPLEMENT_CLASS(AAudioHitsTestHolder) { IMPLEMENTS(IGloamSmartObjectInteractant); }

// A smart object that sits on its own "Base" socket.
class AAudioHitsTestSeated : public AGloamSmartObject {
  DECLARE_CLASS(AAudioHitsTestSeated, AGloamSmartObject, 0, AudioHitsTest)

public:
  // With a name here, placing the object brings its "Base" socket to the target instead of the
  // actor's origin.
  FName GetAttachmentSocketName() override { return FName(TEXT("Base")); }
};
IMPLEMENT_CLASS(AAudioHitsTestSeated) {}

class UAudioHitsTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UAudioHitsTestReceiver, UObject, 0, AudioHitsTest)

public:
  // Addresses, not copies: they tell whether the bus carried the sender's own hit. They outlive
  // that hit, so compare them and don't read through them later.
  std::vector<const FGloamHitDescription*> Hits;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // The channel is tested first because the cast from the raw pointer has no type check of its
    // own.
    if (_Message.Channel == BROADCAST_HitResult) Hits.push_back(static_cast<const FGloamHitDescription*>(_Message.GetValue(0)->GetPointer()));
  }
};
IMPLEMENT_CLASS(UAudioHitsTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

// A function rather than a constant at namespace scope, so no FName is built during static
// initialisation.
FName AudioHitsMain() { return FName(TEXT("Main")); }
FName AudioHitsLid() { return FName(TEXT("Lid")); }

// Puts one smart object in play by setting its state directly: two groups, a system component
// whose logic records events, and an instance definition that tests fill with descriptors. Tests
// switch off single parts of this state to see what the object then refuses.
class SmartObjectAudioHitsTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // Done ahead of the first ConstructObject of one of these classes, which is the logic further
    // down.
    UObject::StaticRegisterNativePackage(TEXT("AudioHitsTest"), [](FNativePackageContents& P) {
      P.Class<UAudioHitsTestLogic>();
      P.Class<AAudioHitsTestHolder>();
      P.Class<UAudioHitsTestReceiver>();
      P.Class<AAudioHitsTestSeated>();
    });
    Object = Level->Spawn<AGloamSmartObject>(FVector(100, 200, 50));
    ASSERT_TRUE(Object);
    // Stage and begun play are written by hand in place of a real start-up. Clearing bHasBegunPlay
    // is enough to make the object refuse hits.
    Object->mInitStage = SOSTAGE_Complete;
    Object->bHasBegunPlay = 1;
    // Each of these gates something: without valid construction neither audio nor rocking starts,
    // and without the monostatic flag a push doesn't rock the object.
    Object->mSmartObjectFlags |= SOF_ConstructionValid | SOF_PhysicsMoverReaction | SOF_MonostaticReaction;
    // Main is added first and so has index 0, Lid index 1, in the groups as well as in the
    // interactivity layers.
    Main = AddGroup(AudioHitsMain(), SOGROUP_Targetable | SOGROUP_MainMesh);
    Lid = AddGroup(AudioHitsLid(), SOGROUP_Targetable);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Logic = ConstructObject<UAudioHitsTestLogic>(Component);
    Component->mLogicImplementor = Logic;
    Instance = ConstructObject<UGloamSmartObjectInstanceDefinition>(Object);
    Instance->mInstanceObjectDescriptor = ConstructObject<UGloamSmartObjectDescriptor>(Instance);
    Object->mDefinition = Instance;
  }

  // Adds a group along with its interactivity byte. The two arrays are matched by index, so they
  // must grow together. The byte starts at 0x3, which leaves the group interactible; a running
  // physical reaction turns it into 0xB.
  UStaticMeshComponent* AddGroup(FName _Name, DWORD _Flags) {
    auto* Mesh = ConstructObject<UStaticMeshComponent>(Object);
    Object->AttachComponent(Mesh);
    FGloamSOMeshGroup Group;
    Group.mGroupName = _Name;
    Group.mMeshComponent = Mesh;
    Group.mGroupFlags = _Flags;
    Object->mGroups.AddItem(Group);
    Object->mInteractivityLayers.AddItem(0x3);
    return Mesh;
  }

  // Builds a descriptor that can be found by id, and returns it so that a test can change it
  // afterwards. It has no stop event, so stopping it falls back to fading out the play event.
  UGSOComponentInstanceAudioDescriptor* AddAudio(const TCHAR* _Id) {
    auto* Audio = ConstructObject<UGSOComponentInstanceAudioDescriptor>(Instance);
    Audio->mNameId = FName(_Id);
    Audio->mPlayEvent = MakeEvent(TEXT("Play_Creak"));
    Audio->mFadeTime = 0.5f;
    Audio->mGameObjectName = TEXT("Hinge");
    Audio->mAttenuationScale = 2.5f;
    Audio->mSoundParameters = ConstructObject<UGloamSoundProperties>(Instance);
    // Two bits are set here on purpose of the check: the AI's cue must carry only one of them on.
    Audio->mSoundParameters->mFlags = 0x3;
    Audio->mSoundParameters->mRadius = 800.f;
    // The shift binds tighter than the or, so this is 4 + 512 = 516: the type in the low byte, the
    // sub-kind in the next.
    Audio->mSoundParameters->mExtraValue = 4 | 2 << 8;
    Instance->mInstanceDescriptorList.AddItem(Audio);
    return Audio;
  }

  // Finds an emitter by its BoneName, which holds the descriptor's game object name. Components of
  // other classes are skipped, and null means that no such emitter is attached.
  UAkComponent* EmitterNamed(FName _Name) {
    for (UActorComponent* Component : Object->Components) {
      auto* Emitter = Cast<UAkComponent>(Component);
      if (Emitter && Emitter->BoneName == _Name) return Emitter;
    }
    return nullptr;
  }

  // Carries damage, so it reaches groups without any push. Its location (1, 2, 3) is easy to
  // recognise where the audio cue repeats it.
  static FGloamHitDescription DamagingHit() {
    FGloamHitDescription Hit;
    Hit.SetDamage(5.f);
    Hit.SetHitTypes(1u << HT_Projectile);
    Hit.HitLocation = FVector(1, 2, 3);
    return Hit;
  }

  AGloamSmartObject* Object = nullptr;
  UStaticMeshComponent* Main = nullptr;
  UStaticMeshComponent* Lid = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UAudioHitsTestLogic* Logic = nullptr;
  UGloamSmartObjectInstanceDefinition* Instance = nullptr;
};

// -- Audio ------------------------------------------------------------------------------------------

TEST_F(SmartObjectAudioHitsTest, AudioPlaysAndStopsByIdOnItsNamedEmitterAndTheAIHearsIt) {
  UGSOComponentInstanceAudioDescriptor* Audio = AddAudio(TEXT("Creak"));
  Object->mRoomId = 7;
  ASSERT_TRUE(Game->SoundManager);
  FSoundEventRecording Sounds(Game->SoundManager);
  // A reference to the live list, so later cues show up in it without asking again. The lists from
  // CallsOf are snapshots and must be fetched anew after each step.
  const std::vector<SoundEventRecord>& Cues = Sounds.Heard();

  // The unknown id goes first, while both recordings are still empty, so that anything it played
  // would show.
  Object->PlayAudioComponent(FName(TEXT("Squeak")));
  EXPECT_TRUE(CallsOf(AK::Headless::ECallKind::PostEvent).empty()) << "no descriptor has that id";
  EXPECT_TRUE(Cues.empty());

  Object->PlayAudioComponent(FName(TEXT("Creak")));
  const auto Posts = CallsOf(AK::Headless::ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Posts[0].Id, Audio->mPlayEvent->GetEventID());
  // Looked up after the play call, since the fixture itself makes no emitter of this name.
  UAkComponent* Hinge = EmitterNamed(FName(TEXT("Hinge")));
  ASSERT_TRUE(Hinge);
  EXPECT_EQ(Posts[0].GameObject, Hinge->GetGameObjectID());
  EXPECT_EQ(Hinge->mAttenuationScale, 2.5f);
  ASSERT_EQ(Cues.size(), 1u);
  EXPECT_EQ(Cues[0].mInstigator, Object);
  EXPECT_EQ(Cues[0].mFlags, (DWORD)SoundEventRecord::FLAG_DebugDraw) << "only the one bit";
  EXPECT_EQ(Cues[0].mRadius, 800.f);
  EXPECT_EQ(Cues[0].mExtraValue, 4 | 2 << 8) << "the type and its sub-kind";
  EXPECT_EQ(Cues[0].mIndex, 7) << "its room";
  EXPECT_EQ(Cues[0].mNormal, FVector(0, 0, 0)) << "no hit";
  EXPECT_EQ(Cues[0].mSecondLocation, FVector(SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent));
  EXPECT_EQ(Cues[0].mLocation, Object->Location) << "no mesh has the socket: the actor's place";

  FGloamHitDescription Hit = DamagingHit();
  // Takes the descriptor directly, without the search by id, and hands over a hit. The hit's
  // location travels in the cue's mNormal, which was zero for the plain play above.
  Object->PlayAudioDescriptorAt(Audio, Hit);
  ASSERT_EQ(Cues.size(), 2u);
  EXPECT_EQ(Cues[1].mNormal, FVector(1, 2, 3)) << "where the hit landed";

  // Without a stop event the play event fades out over the fade time.
  AK::Headless::ClearCalls();
  Object->StopAudioComponent(FName(TEXT("Creak")));
  auto Actions = CallsOf(AK::Headless::ECallKind::ExecuteActionOnEvent);
  ASSERT_EQ(Actions.size(), 1u);
  EXPECT_EQ(Actions[0].Id, Audio->mPlayEvent->GetEventID());
  EXPECT_EQ(Actions[0].State, (AkUInt32)AK::SoundEngine::AkActionOnEventType_Stop);
  // The fade time of 0.5 seconds, in milliseconds.
  EXPECT_EQ(Actions[0].TransitionMs, 500);
  EXPECT_EQ(Actions[0].GameObject, Hinge->GetGameObjectID());

  // With one, the stop event is posted instead.
  Audio->mStopEvent = MakeEvent(TEXT("Stop_Creak"));
  // Drops the action recorded by the first stop, which would otherwise fail the check that no
  // action is executed now.
  AK::Headless::ClearCalls();
  Object->StopAudioComponent(FName(TEXT("Creak")));
  EXPECT_TRUE(CallsOf(AK::Headless::ECallKind::ExecuteActionOnEvent).empty());
  const auto Stops = CallsOf(AK::Headless::ECallKind::PostEvent);
  ASSERT_EQ(Stops.size(), 1u);
  EXPECT_EQ(Stops[0].Id, Audio->mStopEvent->GetEventID());

  // An object whose construction is not valid plays nothing.
  Object->mSmartObjectFlags &= ~SOF_ConstructionValid;
  AK::Headless::ClearCalls();
  // Two cues are left from the plays above, and they must go before the list can be expected
  // empty.
  Sounds.Clear();
  Object->PlayAudioComponent(FName(TEXT("Creak")));
  EXPECT_TRUE(CallsOf(AK::Headless::ECallKind::PostEvent).empty());
  EXPECT_TRUE(Cues.empty());
}

// Plays with each combination of the two shared bits and checks that the emitter's own two bits
// are both set and cleared to match. 0x10 gives DiscardPaths and 0x20 gives NeverOccluded.
TEST_F(SmartObjectAudioHitsTest, TheSharedAudioBitsLandCrossedOnTheEmitter) {
  // Without a game object name the sound plays on the object's default emitter, the one looked up
  // below with NAME_None.
  AddAudio(TEXT("Creak"))->mGameObjectName.Empty();
  const DWORD Mixed = UAkComponent::AKCOMP_NeverOccluded | UAkComponent::AKCOMP_DiscardPaths;
  struct FCase {
    DWORD Shared;
    DWORD Emitter;
  };
  const FCase Cases[] = {
      {0x10, UAkComponent::AKCOMP_DiscardPaths},
      {0x20, UAkComponent::AKCOMP_NeverOccluded},
      {0x30, Mixed},
      {0x00, 0},
  };
  for (const FCase& Case : Cases) {
    Instance->mInstanceObjectDescriptor->mFlags = Case.Shared;
    UAkComponent* Emitter = Device->FindOrCreateEmitter(Object, NAME_None);
    ASSERT_TRUE(Emitter);
    // Starts from the opposite of the expected result. For 0x10 the emitter begins with
    // NeverOccluded and must end with DiscardPaths alone. FixedPlacement belongs to neither and
    // has to survive.
    Emitter->mComponentFlags = UAkComponent::AKCOMP_FixedPlacement | (Mixed & ~Case.Emitter);
    Object->PlayAudioComponent(FName(TEXT("Creak")));
    EXPECT_EQ(Emitter->mComponentFlags, UAkComponent::AKCOMP_FixedPlacement | Case.Emitter) << Case.Shared;
  }
  // The default emitter at start of play takes them only when one is set.
  UAkComponent* Emitter = Device->FindOrCreateEmitter(Object, NAME_None);
  Instance->mInstanceObjectDescriptor->mFlags = 0;
  // Both bits are on beforehand, so this would show a clearing. Playing a sound with shared flags
  // of 0 clears them; ApplyAudioOptions leaves them alone.
  Emitter->mComponentFlags = Mixed;
  Object->ApplyAudioOptions();
  EXPECT_EQ(Emitter->mComponentFlags, Mixed);
  // With one shared bit set the pair is written as a whole: NeverOccluded stays and DiscardPaths
  // is cleared.
  Instance->mInstanceObjectDescriptor->mFlags = 0x20;
  Object->ApplyAudioOptions();
  EXPECT_EQ(Emitter->mComponentFlags, (DWORD)UAkComponent::AKCOMP_NeverOccluded);
}

// -- Hits -------------------------------------------------------------------------------------------

TEST_F(SmartObjectAudioHitsTest, AHitReachesTheLevelScriptThenItsGroupsThenTheBus) {
  auto* Event = ConstructObject<UGloamSeqEvt_Hit>(Level->GetPackage());
  // The event is tied to the object from both sides: it names the object as originator, and the
  // object lists it among its generated events.
  Event->Originator = Object;
  Object->GeneratedEvents.AddItem(Event);
  auto* Receiver = ConstructObject<UAudioHitsTestReceiver>(Level->GetPackage());
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Level->GetPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_HitResult);
  // Never attached and put in no group, so a hit on it has to fall back to the main group.
  auto* Stray = ConstructObject<UStaticMeshComponent>(Object);

  struct FCase {
    const TCHAR* Name;
    UPrimitiveComponent* Struck;
    std::vector<FName> Groups;
  };
  // The struck group is asked first, then the main mesh's group. When nothing or an unknown
  // component was struck, only the main group is asked, and once.
  const FCase Cases[] = {
      {TEXT("no component"), nullptr, {AudioHitsMain()}},
      {TEXT("a component of no group"), Stray, {AudioHitsMain()}},
      {TEXT("the lid"), Lid, {AudioHitsLid(), AudioHitsMain()}},
  };
  for (const FCase& Case : Cases) {
    Logic->Groups.clear();
    Receiver->Hits.clear();
    // The event's count runs on through the whole test, so each case measures its own step of one.
    const INT Before = Event->mHitCount;
    FGloamHitDescription Hit = DamagingHit();
    Hit.HitComponent = Case.Struck;
    EXPECT_TRUE(Object->OnHitReceived(Hit)) << Case.Name;
    EXPECT_EQ(Event->mHitCount, Before + 1) << Case.Name;
    EXPECT_EQ(Logic->Groups, Case.Groups) << Case.Name;
    ASSERT_EQ(Receiver->Hits.size(), 1u) << Case.Name;
    // Compares addresses: the bus hands out the caller's own hit, so a receiver has to use it
    // during the call.
    EXPECT_EQ(Receiver->Hits[0], &Hit) << Case.Name;
  }

  // A hero's arrow also reaches the group he aims at.
  auto* Arrow = Level->Spawn<AGloamProjectile>(FVector(0, 0, 0));
  ASSERT_TRUE(Arrow);
  // The hero is the arrow's instigator; the hit names only the arrow as its source, and the hero
  // is reached through it.
  Arrow->Instigator = Level->Spawn<AGloamPawn_Hero>(FVector(500, 0, 100));
  ASSERT_TRUE(Arrow->Instigator);
  Object->SetTargetingGroup(AudioHitsLid());
  Logic->Groups.clear();
  FGloamHitDescription ArrowHit = DamagingHit();
  ArrowHit.Source = Arrow;
  Object->OnHitReceived(ArrowHit);
  // The hit names no component, so the main group comes first and the lid follows purely because
  // it is the targeted group.
  EXPECT_EQ(Logic->Groups, (std::vector<FName>{AudioHitsMain(), AudioHitsLid()}));

  // A hit without damage reaches its groups only when it pushes (a blast's, a knock's).
  struct FHarmless {
    const TCHAR* Name;
    FVector Direction;
    FLOAT Impulse;
    UBOOL bReaches;
  };
  // A push needs a direction and a strength together; either one alone counts as none.
  const FHarmless Harmless[] = {
      {TEXT("no push"), FVector(0, 0, 0), 0.f, FALSE},
      {TEXT("a strength without direction"), FVector(0, 0, 0), 300.f, FALSE},
      {TEXT("a direction without strength"), FVector(1, 0, 0), 0.f, FALSE},
      {TEXT("a push"), FVector(0, 1, 0), 300.f, TRUE},
  };
  for (const FHarmless& Case : Harmless) {
    Logic->Groups.clear();
    FGloamHitDescription Hit;
    Hit.SetHitTypes(1u << 17);
    Hit.HitDirection = Case.Direction;
    Hit.Impulse = Case.Impulse;
    Object->OnHitReceived(Hit);
    EXPECT_EQ(Logic->Groups, Case.bReaches ? std::vector<FName>{AudioHitsMain()} : std::vector<FName>{}) << Case.Name;
  }
  // One its owner takes reaches no group.
  Logic->Groups.clear();
  auto* Holder = Level->Spawn<AAudioHitsTestHolder>(FVector(0, 0, 0));
  // Makes the holder the one who is offered hits first. It answers TRUE, which ends the hit's way
  // to the groups.
  Object->Owner = Holder;
  Object->OnHitReceived(DamagingHit());
  EXPECT_EQ(Holder->Offered, 1);
  EXPECT_TRUE(Logic->Groups.empty());
  // Three struck cases, one arrow, four harmless hits and the one the owner took: 3 + 1 + 4 + 1 =
  // 9.
  EXPECT_EQ(Event->mHitCount, 9) << "the level script hears every hit";

  // Out of play it takes none.
  Object->bHasBegunPlay = 0;
  EXPECT_FALSE(Object->OnHitReceived(DamagingHit()));
  EXPECT_EQ(Event->mHitCount, 9);
}

// The object compares the reaction flags of the old and new element, looked up in the manager's
// settings. If they differ it stores the new state and sends itself the entry as a hit; if they
// match it returns FALSE and keeps the old state.
TEST_F(SmartObjectAudioHitsTest, AnElementChangeWithOtherReactionFlagsReachesItAsAHit) {
  UGloamElementInteractionManager* Manager = Game->ElementInteractionManager;
  ASSERT_TRUE(Manager);
  // No element (entry 15) is quiet; elements 1 and 2 burn alike.
  FGloamHitTypeSource Fire;
  Fire.Damage = 11.f;
  Fire.Hits.Bits = 1u << HT_Fire;
  // Elements 1 and 2 get the same entry, so a change from one to the other leaves the reaction
  // flags equal.
  Manager->mSettings->mEntries[1] = Fire;
  Manager->mSettings->mEntries[2] = Fire;

  FGloamElementState Burning;
  // Both low bits are set to show that only bit 0 of the first word is kept. The second word holds
  // one bit per element, here element 1, which gives 2.
  Burning.mWords[0] = 0x3;
  Burning.mWords[1] = 1u << 1;
  EXPECT_TRUE(Object->OnElementChanged(Burning));
  EXPECT_EQ(Object->mElementState.mWords[0], 1u) << "bit 0 only";
  EXPECT_EQ(Object->mElementState.mWords[1], 2u);
  ASSERT_EQ(Logic->Damages.size(), 1u);
  EXPECT_EQ(Logic->Damages[0].Damage, 11.f);
  EXPECT_EQ(Logic->Damages[0].Hits.Bits, 1u << HT_Fire);

  const FGloamElementState SameFlags = FGloamElementState::Make(1u << 2);
  EXPECT_FALSE(Object->OnElementChanged(SameFlags)) << "the same reaction flags";
  // Still element 1: the refused change to element 2 would have stored 4.
  EXPECT_EQ(Object->mElementState.mWords[1], 2u);
  EXPECT_EQ(Logic->Damages.size(), 1u);

  // An element-interaction area binds its volume to the object by the event's name: the volume's
  // cells going out reach the object the same way.
  auto* Volume = Level->Spawn<AGloamElementInteractionVolume>(FVector(0, 0, 0));
  ASSERT_TRUE(Volume);
  auto* Area = ConstructObject<UGSOConfigDataElementInteractionAreaInstance>(Object);
  Area->mElementInteractionVolume = Volume;
  // Has to run before the volume reports anything, as this is where the volume gets bound to the
  // object.
  Area->InitializeRuntime();
  // No element bit is set, so the object goes from the burning entry to the quiet one. The flags
  // differ, and the state changes from 2 to 0.
  Volume->OnEIVolumeProbeChange(FGloamElementState::Make(0), 0);
  EXPECT_EQ(Object->mElementState.mWords[1], 0u) << "the volume's change reached the object";
}

// -- Physical reactions -------------------------------------------------------------------------------

TEST_F(SmartObjectAudioHitsTest, AMoverReplacesARockingAndLayerOneHoldsEveryGroupOffWhileOneRuns) {
  Object->StartMonostaticReaction(FVector(0, 0, 10), FVector(1, 1, 1));
  // FALSE means look up only: the result is null when there is no such component. TRUE creates
  // one.
  UGloamMonostaticMeshComponent* Rocking = FindOrCreateMonostatic(Object, Main, FALSE);
  ASSERT_TRUE(Rocking);
  EXPECT_EQ(Object->mReactingComponent, Rocking);
  EXPECT_FALSE(Rocking->IsFinished());
  // Group by group layer 1 wins; for "any group" each layer counts by itself.
  EXPECT_EQ(Object->mInteractivityLayers, (TArray<BYTE>{0xB, 0xB}));
  EXPECT_FALSE(Object->IsInteractible(AudioHitsMain()));
  EXPECT_FALSE(Object->IsInteractible(AudioHitsLid()));

  FGloamImpulseRecord Push;
  InitImpulseRecord(Push);
  // Set after InitImpulseRecord, so that the initialisation can't overwrite it.
  Push.Impulse = FVector(100, 0, 0);
  Object->StartPhysicsMoverReaction(Push);
  UGloamPhysicsMeshMoverComponent* Mover = FindOrCreateMover(Object, Main, FALSE);
  ASSERT_TRUE(Mover);
  EXPECT_EQ(Object->mReactingComponent, Mover);
  EXPECT_TRUE(Rocking->IsFinished()) << "the rocking was stopped";
  EXPECT_EQ(Mover->mParams.Impulse, FVector(100, 0, 0));
  EXPECT_FALSE(Object->IsInteractible(AudioHitsMain()));

  // Forgets the reacting component and takes the extra bit back out of every group, so the bytes
  // return to 0x3.
  Object->EndPhysicalReaction();
  EXPECT_FALSE(Object->mReactingComponent);
  EXPECT_EQ(Object->mInteractivityLayers, (TArray<BYTE>{0x3, 0x3}));
  EXPECT_TRUE(Object->IsInteractible(AudioHitsMain())) << "layer 0 decides again";
  EXPECT_TRUE(Object->IsInteractible(AudioHitsLid()));
}

// A running mover wins over a rocking. The test runs once without a monostatic component, which
// must not be created, and once with one, which must stay finished.
TEST_F(SmartObjectAudioHitsTest, ARockingAskedForDuringAMoverIsIgnoredAlsoWithNoRockingComponentYet) {
  for (const UBOOL bHasRocking : {FALSE, TRUE}) {
    // Ends the mover left by the previous round, so that each round starts its own.
    Object->EndPhysicalReaction();
    if (bHasRocking) FindOrCreateMonostatic(Object, Main, TRUE);
    FGloamImpulseRecord Push;
    InitImpulseRecord(Push);
    Push.Impulse = FVector(0, 50, 0);
    Object->StartPhysicsMoverReaction(Push);
    UActorComponent* Mover = Object->mReactingComponent;
    ASSERT_TRUE(Cast<UGloamPhysicsMeshMoverComponent>(Mover));

    Object->StartMonostaticReaction(FVector(0, 0, 10), FVector(0, 0, 0));
    EXPECT_EQ(Object->mReactingComponent, Mover) << bHasRocking;
    UGloamMonostaticMeshComponent* Rocking = FindOrCreateMonostatic(Object, Main, FALSE);
    if (bHasRocking) {
      ASSERT_TRUE(Rocking);
      EXPECT_TRUE(Rocking->IsFinished()) << "not pushed";
    } else {
      EXPECT_FALSE(Rocking) << "none made over the running mover";
    }
  }
}

// Each refused case must leave no reacting component and the object still interactible. The size
// limit applies per axis and includes 0.0001 itself: 0.00009 in two axes is too little, 0.0001 in
// one is enough.
TEST_F(SmartObjectAudioHitsTest, ARockingNeedsItsFlagAValidObjectAndAPushOfSomeSize) {
  struct FCase {
    const TCHAR* Name;
    DWORD ClearedFlags;
    FVector Impulse;
  };
  const FCase Cases[] = {
      {TEXT("a push below 0.0001 in every axis"), 0, FVector(0.00009f, -0.00009f, 0)},
      {TEXT("no monostatic reaction"), SOF_MonostaticReaction, FVector(0, 0, 10)},
      {TEXT("not validly built"), SOF_ConstructionValid, FVector(0, 0, 10)},
  };
  const DWORD Flags = Object->mSmartObjectFlags;
  for (const FCase& Case : Cases) {
    // Always taken from the saved flags, so one case's missing flag doesn't carry over into the
    // next.
    Object->mSmartObjectFlags = Flags & ~Case.ClearedFlags;
    Object->StartMonostaticReaction(Case.Impulse, FVector(0, 0, 0));
    EXPECT_FALSE(Object->mReactingComponent) << Case.Name;
    EXPECT_TRUE(Object->IsInteractible(AudioHitsMain())) << Case.Name;
  }
  // The last case took away the valid construction, which would refuse the next push whatever its
  // size.
  Object->mSmartObjectFlags = Flags;
  Object->StartMonostaticReaction(FVector(0, 0, 0.0001f), FVector(0, 0, 0));
  EXPECT_TRUE(Object->mReactingComponent) << "0.0001 is enough";
}

// The command needs nothing but its target and the push; running it leaves the target with a
// rocking on its main mesh.
TEST_F(SmartObjectAudioHitsTest, APushReactionCommandRocksItsTarget) {
  FGloamPushReactionCommand Command(Object, FVector(0, 0, 5), FVector(1, 0, 0));
  Command.Execute();
  auto* Rocking = Cast<UGloamMonostaticMeshComponent>(Object->mReactingComponent);
  ASSERT_TRUE(Rocking);
  EXPECT_EQ(Rocking->mMesh, Main);
  EXPECT_TRUE(Rocking->bActive) << "the push set it rocking";
}

// -- Sockets ---------------------------------------------------------------------------------------

UStaticMesh* MeshWithSocket(UObject* _Outer, const TCHAR* _Name, const FVector& _Location, const FRotator& _Rotation) {
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(_Outer);
  // The mesh is the socket's outer as well as the holder of it in its list.
  UStaticMeshSocket* Socket = ConstructObject<UStaticMeshSocket>(Mesh);
  Socket->SocketName = FName(_Name);
  Socket->RelativeLocation = _Location;
  Socket->RelativeRotation = _Rotation;
  Mesh->Sockets.AddItem(Socket);
  return Mesh;
}

// The object moves only when there is another actor, a socket name and a mesh that has that
// socket. It then takes over the socket's position and rotation, corrected by its own attachment
// socket if it has one.
TEST_F(SmartObjectAudioHitsTest, ItIsPlacedAtAnotherMeshsSocketOrStaysWhereItIs) {
  AStaticMeshActor* Shelf = Level->Spawn<AStaticMeshActor>(FVector(5, 6, 7));
  ASSERT_TRUE(Shelf);
  // The socket is 30 units above the shelf and turned by a yaw of 16384, a quarter of the 65536
  // units in a full turn.
  Shelf->StaticMeshComponent->SetStaticMesh(MeshWithSocket(Level->GetPackage(), TEXT("Spot"), FVector(0, 0, 30), FRotator(0, 16384, 0)));
  // Brings the component's transform up to date after the mesh was set, as the socket's world
  // position is derived from it.
  Shelf->ForceUpdateComponents(FALSE);
  UStaticMeshComponent* ShelfMesh = Shelf->StaticMeshComponent;
  auto* Loose = ConstructObject<USkeletalMeshComponent>(Level->GetPackage());
  auto* Cylinder = ConstructObject<UCylinderComponent>(Level->GetPackage());
  struct FCase {
    const TCHAR* Name;
    const TCHAR* Socket;
    UPrimitiveComponent* Mesh;
    AActor* Other;
  };
  const FCase Refused[] = {
      {TEXT("no other actor"), TEXT("Spot"), ShelfMesh, nullptr},
      {TEXT("no socket name"), nullptr, ShelfMesh, Shelf},
      {TEXT("no mesh"), TEXT("Spot"), nullptr, Shelf},
      {TEXT("a socket the mesh lacks"), TEXT("Edge"), ShelfMesh, Shelf},
      {TEXT("a skeletal mesh of somebody else"), TEXT("Spot"), Loose, Shelf},
      {TEXT("not a mesh"), TEXT("Spot"), Cylinder, Shelf},
  };
  const FVector Start = Object->Location;
  for (const FCase& Case : Refused) {
    EXPECT_FALSE(Object->PlaceAtMeshSocket(Case.Socket ? FName(Case.Socket) : FName(), Case.Mesh, Case.Other)) << Case.Name;
    // A refusal must not move the object halfway, so every case is compared with the same starting
    // point.
    EXPECT_EQ(Object->Location, Start) << Case.Name;
  }
  ASSERT_TRUE(Object->PlaceAtMeshSocket(FName(TEXT("Spot")), ShelfMesh, Shelf));
  // The shelf at height 7 plus the socket's 30 gives 37.
  EXPECT_TRUE(Object->Location.Equals(FVector(5, 6, 37), 1e-3f));
  EXPECT_EQ(Object->Rotation.Yaw, 16384);

  // With an attachment socket of its own, that socket lands on the target.
  auto* Seated = Level->Spawn<AAudioHitsTestSeated>(FVector(0, 0, 0));
  ASSERT_TRUE(Seated);
  Seated->mSmartObjectFlags |= SOF_ConstructionValid;
  auto* Own = ConstructObject<UStaticMeshComponent>(Seated);
  Own->SetStaticMesh(MeshWithSocket(Level->GetPackage(), TEXT("Base"), FVector(0, 0, -10), FRotator(0, 0, 0)));
  Seated->AttachComponent(Own);
  FGloamSOMeshGroup Group;
  Group.mGroupName = AudioHitsMain();
  Group.mMeshComponent = Own;
  // Makes this the main mesh, the one whose "Base" socket is used.
  Group.mGroupFlags = SOGROUP_MainMesh;
  Seated->mGroups.AddItem(Group);
  Seated->ForceUpdateComponents(FALSE);
  ASSERT_TRUE(Seated->PlaceAtMeshSocket(FName(TEXT("Spot")), ShelfMesh, Shelf));
  // The own socket is 10 below the origin, so for it to land at 37 the actor has to stand at 47.
  // The quarter turn is about the vertical axis and doesn't shift that offset.
  EXPECT_TRUE(Seated->Location.Equals(FVector(5, 6, 47), 1e-3f)) << Seated->Location.Z;
}

// -- Elemental sensors -----------------------------------------------------------------------------

TEST_F(SmartObjectAudioHitsTest, ElementKindsGoToTheirSlots) {
  // Kinds 0 to 3 have slots of their own, not all in a row: 2 goes to 5 but 3 to 7. From 4 up,
  // kinds share slot 15.
  const std::pair<BYTE, INT> Cases[] = {{0, 3}, {1, 4}, {2, 5}, {3, 7}, {4, 15}, {255, 15}};
  for (const auto& [Kind, Slot] : Cases) EXPECT_EQ(ElementKindToSlot(Kind), Slot) << (INT)Kind;
}

// Follows the queue of pending changes through enabling, enabling again, moving and disabling.
// Each enabled sensor stands for one count in its cell, so whatever was added has to be taken back
// at the position the sensor has by then.
TEST_F(SmartObjectAudioHitsTest, SensorsCountWithTheManagerOnlyWhenTheirStateChanges) {
  auto* Probe = ConstructObject<UGloamElementProbeComponent>(Object);
  Object->AttachComponent(Probe);
  Object->AddComponentEntry(Probe, FName(TEXT("ElementProbe")));
  auto* Sensor = ConstructObject<UGSOComponentInstanceElementalSensorDescriptor>(Instance);
  Sensor->mNameId = FName(TEXT("Wick"));
  FGSOElementalSensorPoint Point;
  Point.mOffset = FVector(0, 0, 10);
  Point.mElementKind = 0;
  // The list keeps a copy, so the same Point can be refilled for the second sensor.
  Sensor->mSensorList.AddItem(Point);
  Point.mOffset = FVector(0, 0, 20);
  // A kind without a slot of its own, which is therefore counted in slot 15.
  Point.mElementKind = 9;
  Sensor->mSensorList.AddItem(Point);
  Instance->mInstanceDescriptorList.AddItem(Sensor);

  // Comes after the probe's entry and the descriptor are in place, since the sensors are built
  // from them. They start disabled.
  Object->SetupElementProbes();
  ASSERT_EQ(Object->mElementSensors.Num(), 2);
  // The object's position (100, 200, 50) plus the offset of 20 upwards.
  EXPECT_EQ(Object->mElementSensors[1].mPosition, FVector(100, 200, 70));
  EXPECT_FALSE(Object->IsElementalSensorEnabled(FName(TEXT("Wick")), 0));
  // The sensors' counts among the queued changes (the probes' own listeners aside).
  TArray<FGloamElementChange>& Pending = Game->ElementInteractionManager->mPendingChanges;
  // Each change is released while it is still in the array; emptying it first would leave nothing
  // to release.
  for (FGloamElementChange& Change : Pending) UGloamElementInteractionManager::ReleaseChange(Change);
  Pending.Empty();
  TArray<FGloamElementChange> Records;
  // Rebuilds the list from the whole queue, so the indices run on through the test: 0 and 1 for
  // enabling, 2 and 3 for the move, 4 and 5 for disabling. Changes that carry listeners come from
  // the probes and are left out.
  auto Gather = [&]() {
    Records.Empty();
    for (const FGloamElementChange& Change : Pending) {
      if (!Change.Listeners) Records.AddItem(Change);
    }
  };
  // Checks the cell and all counters: the given slot holds the amount and the others are zero. The
  // ASSERT inside leaves only this lambda, so the test itself goes on after a bad index.
  auto ExpectRecord = [&](INT _Index, const FVector& _Position, INT _Slot, SWORD _Amount) {
    ASSERT_TRUE(Records.IsValidIndex(_Index));
    EXPECT_EQ(Records[_Index].GetCoords(), UGloamElementInteractionManager::WorldToCell(_Position));
    for (INT i = 0; i < ELEMENT_AMOUNT_COUNT; ++i) EXPECT_EQ(Records[_Index].Counters[i], i == _Slot ? _Amount : 0) << i;
  };
  Object->SetElementalSensorsEnabled(Sensor, TRUE);
  Gather();
  ASSERT_EQ(Records.Num(), 2);
  ExpectRecord(0, FVector(100, 200, 60), 3, 1);
  ExpectRecord(1, FVector(100, 200, 70), 15, 1);
  EXPECT_TRUE(Object->IsElementalSensorEnabled(FName(TEXT("Wick")), 0));
  EXPECT_FALSE(Object->IsElementalSensorEnabled(FName(TEXT("Wick")), 1)) << "no point of that kind";
  EXPECT_FALSE(Object->IsElementalSensorEnabled(FName(TEXT("Candle")), 0));

  Object->SetElementalSensorsEnabled(Sensor, TRUE);
  Gather();
  EXPECT_EQ(Records.Num(), 2) << "enabling an enabled sensor posts nothing";

  // A moved probe point takes its enabled sensors along.
  Object->OnElementProbeMoved(FVector(100, 200, 60), FVector(0, 0, 5));
  Gather();
  ASSERT_EQ(Records.Num(), 4);
  ExpectRecord(2, FVector(100, 200, 60), 3, -1);
  ExpectRecord(3, FVector(0, 0, 5), 3, 1);
  EXPECT_EQ(Object->mElementSensors[0].mPosition, FVector(0, 0, 5));

  Object->SetElementalSensorsEnabled(Sensor, FALSE);
  Gather();
  ASSERT_EQ(Records.Num(), 6);
  // The first sensor is taken back at (0, 0, 5), where the move left it, not where it was enabled.
  ExpectRecord(4, FVector(0, 0, 5), 3, -1);
  ExpectRecord(5, FVector(100, 200, 70), 15, -1);
  Object->OnElementProbeMoved(FVector(100, 200, 70), FVector(0, 0, 0));
  Gather();
  EXPECT_EQ(Records.Num(), 6) << "a disabled sensor stays";
}

// -- The test map -------------------------------------------------------------------------------------

class SmartObjectTestVaseHitTest : public testing::Test {
protected:
  SmartObjectTestVaseHitTest() { FPhysXManager::Init(0); }
  ~SmartObjectTestVaseHitTest() override {
    // Members are destroyed only after this body has run, so the map must be released by hand to
    // be gone before PhysX shuts down.
    Map.reset();
    FPhysXManager::Shutdown();
  }
  std::unique_ptr<FTestMapWithHero> Map;
};

// Sets apart the event's two counters: mHitCount rises with each hit, while TriggerCount stays at
// one after the landing has fired the event.
TEST_F(SmartObjectTestVaseHitTest, TheVasesLandingFiresItsHitEventOnce) {
  // The map comes from the game's content, so without it the test fails here instead of passing
  // unnoticed.
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  Map = std::make_unique<FTestMapWithHero>();
  ASSERT_TRUE(Map->IsReady());
  auto* Vase = Cast<AGSOBreakable>(UObject::StaticFindObject(AGSOBreakable::StaticClass(), Map->Level.GetLevel(), TEXT("TestVase")));
  ASSERT_TRUE(Vase);
  ASSERT_TRUE(Vase->IsReadyForInitialization());
  Map->Level.BeginPlay();
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(Vase, UGloamSeqEvt_Hit::StaticClass(), Events);
  ASSERT_EQ(Events.Num(), 1);
  // It stands 200 units up: it falls and lands within its first second.
  for (INT Frame = 0; Frame < 45 && Events[0]->TriggerCount == 0; ++Frame) Map->Level.Tick(1.f / 30.f);
  EXPECT_EQ(Events[0]->TriggerCount, 1) << "the landing is a hit its event takes";
  // Read after the landing and used as the base, so the check doesn't depend on how many hits the
  // landing itself made. The cast holds because the search asked for this class only.
  const INT Landed = static_cast<UGloamSeqEvt_Hit*>(Events[0])->mHitCount;
  FGloamHitDescription Hit;
  Hit.Source = Vase;
  Hit.HitLocation = Vase->Location;
  Hit.SetHitTypes(1u << HT_Projectile);
  Vase->OnHitReceived(Hit);
  EXPECT_EQ(static_cast<UGloamSeqEvt_Hit*>(Events[0])->mHitCount, Landed + 1);
  EXPECT_EQ(Events[0]->TriggerCount, 1) << "its log runs once";
}

}  // namespace
