// The STAGE: its templates and running situations, the routing of stimuli (held back by their delay
// counter, a smart object's event paired with the projectile hit on it), the update pass and what
// it publishes, its reset, the notifications it fans out, the NPCs' listeners, the bark vote and the
// distance sort.
#include "WorldLifeTestSupport.h"

#include "TestLevelBuilder.h"

#include "GloamAIAwarenessManagers.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIFillInManager.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamEngine.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GloamSoundManager.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <vector>

// A family for the tests: whether it wants to start, what it handles and answers, and what it heard.
class UStageTestSituation : public UGloamAISTAGESituation {
  DECLARE_CLASS(UStageTestSituation, UGloamAISTAGESituation, 0, GloamAISTAGETest)

public:
  // Off by default, so a test template starts nothing until a test asks for it.
  UBOOL bWantsToStart = FALSE;
  UBOOL bHandles = FALSE;
  // 3 is the answer that does not end the bark vote. A test sets 1 or 2 to make this situation
  // decide it.
  INT BarkAnswer = 3;
  INT Stops = 0, Stimuli = 0, Disturbances = 0, Rooms = 0, Registered = 0, Containers = 0;

  UBOOL ShouldStart(UObject*, APawn*) override { return bWantsToStart; }
  // Only the kind is copied. The new instance has bHandles at FALSE, so it lets the starting event
  // pass on to the NPC whatever its template was set to.
  UGloamAISTAGESituation* CreateInstance() override {
    auto* Instance = ConstructObject<UStageTestSituation>(UObject::GetTransientPackage());
    Instance->mKind = mKind;
    return Instance;
  }
  // The offer is counted before the answer is given, so a test can tell an event that was refused
  // from one that never came. Returning TRUE keeps the event from going further.
  UBOOL OnStimulusEvent(UGloamAIEventStimulus*, APawn*) override {
    ++Stimuli;
    return bHandles;
  }
  UBOOL OnRoomEntered(APawn*, INT, INT) override {
    ++Rooms;
    return bHandles;
  }
  UBOOL OnDisturbanceEvent(UGloamAIDisturbance*, BYTE, APawn*, UBOOL) override {
    ++Disturbances;
    return bHandles;
  }
  // Registrations and container changes have no answer to give, so a situation can count them but
  // not keep them from the others.
  void OnNPCRegistered(APawn*) override { ++Registered; }
  void OnContainerChanged(BYTE, BYTE, APawn*) override { ++Containers; }
  INT CanPlayBark(const FGloamBarkParams&, APawn*) override { return BarkAnswer; }
  // Counts the call and still runs the base class, so the situation really stops.
  void Stop() override {
    ++Stops;
    UGloamAISTAGESituation::Stop();
  }
};
IMPLEMENT_CLASS(UStageTestSituation) {}

// A controller that counts the rooms it is told of.
class AStageTestController : public AGloamAIController {
  DECLARE_CLASS(AStageTestController, AGloamAIController, 0, GloamAISTAGETest)

public:
  INT Rooms = 0;
  INT LastRoom = 0;
  // Keeps the room entered, which is the last argument, and does not call the base class.
  void OnRoomEntered(APawn*, INT, INT _RoomID) override {
    ++Rooms;
    LastRoom = _RoomID;
  }
};
IMPLEMENT_CLASS(AStageTestController) {}

namespace {

class GloamAISTAGETest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("GloamAISTAGETest"), [](FNativePackageContents& P) {
      P.Class<UStageTestSituation>();
      P.Class<AStageTestController>();
    });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage);
    Stage = Manager->Stage;
  }

  // Without a controller class the NPC gets no AI controller, which the room test relies on.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At, UClass* _Controller = nullptr) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), _Controller));
    if (!NPC) return nullptr;
    // The event manager is made by hand because its mStimuli list is where a stimulus ends up once
    // the STAGE has let it through. Most tests below read that list.
    NPC->mEventManager = ConstructObject<UGloamAIEventManager>(NPC);
    NPC->mEventManager->Init(NPC);
    return NPC;
  }
  // A delay of 0 is handled as soon as the STAGE receives the event. A higher one holds it back
  // for that many ticks.
  UGloamAIEventStimulus* Stimulus(BYTE _Type, INT _Delay, AActor* _Instigator = nullptr) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(Level->GetPackage());
    Event->mType = _Type;
    Event->mDelayCounter = _Delay;
    Event->mInstigator = _Instigator;
    return Event;
  }
  // Puts a situation straight into the running list, past the templates and ShouldStart. It is
  // initialised with its STAGE first, then started, then listed, so the STAGE finds it ready at
  // its next pass.
  UStageTestSituation* Running(BYTE _Kind) {
    auto* Situation = ConstructObject<UStageTestSituation>(UObject::GetTransientPackage());
    Situation->mKind = _Kind;
    Situation->Initialize(Stage);
    Situation->Start();
    Stage->mRunning.AddItem(Situation);
    return Situation;
  }
  // A STAGE of its own, with test templates in the suspicious and alert slots, initialised.
  UGloamAISTAGE* FreshStage(UStageTestSituation*& _Suspicious, UStageTestSituation*& _Alert) {
    auto* Fresh = ConstructObject<UGloamAISTAGE>(UObject::GetTransientPackage());
    _Suspicious = ConstructObject<UStageTestSituation>(Fresh);
    _Suspicious->mKind = UGloamAISTAGESituation::KIND_Suspicious;
    _Alert = ConstructObject<UStageTestSituation>(Fresh);
    _Alert->mKind = UGloamAISTAGESituation::KIND_Alert;
    // The templates are set before Init, which keeps those it finds and makes the missing ones.
    // Init itself is left to the caller, who can change the family flags first.
    Fresh->mSuspiciousTemplate = _Suspicious;
    Fresh->mAlertTemplate = _Alert;
    return Fresh;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISTAGE* Stage = nullptr;
};

TEST_F(GloamAISTAGETest, InitMakesTheSixTemplatesAndListsTheEnabledFamiliesByPriority) {
  // Compared with the whole mask, so a single family switched off would fail this.
  EXPECT_EQ(Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_FamilyBits, (DWORD)UGloamAISTAGE::STAGEFLAG_FamilyBits)
      << "every family on by default";
  // The order of this array is the order of priority the STAGE must list its templates in.
  UGloamAISTAGESituation* const Expected[] = {Stage->mSuspiciousTemplate, Stage->mAlertTemplate, Stage->mChaseTemplate,
                                              Stage->mFreakChaseTemplate, Stage->mBossTemplate, Stage->mVerozadaTemplate};
  ASSERT_EQ(Stage->mTemplates.Num(), 6);
  for (INT i = 0; i < 6; ++i) {
    ASSERT_NE(Expected[i], nullptr);
    EXPECT_EQ(Stage->mTemplates(i), Expected[i]) << i;
    EXPECT_TRUE(Expected[i]->IsTemplate());
    EXPECT_EQ(Expected[i]->mStage, Stage);
  }
  EXPECT_TRUE(Stage->mAlertTemplate->IsA(UGloamAISTAGESituationAlert::StaticClass()));
  EXPECT_EQ(Stage->mAlertTemplate->mKind, 3);
  EXPECT_EQ(Stage->mSuspiciousTemplate->mKind, 1);
  EXPECT_EQ(Stage->mChaseTemplate->mKind, 4);
  // The three chase templates share kind 4, so the kind alone does not tell them apart.
  EXPECT_EQ(Stage->mFreakChaseTemplate->mKind, 4);
  EXPECT_EQ(Stage->mBossTemplate->mKind, 4);
  EXPECT_EQ(Stage->mVerozadaTemplate->mKind, 0);
  ASSERT_NE(Stage->mFillInManager, nullptr);
  EXPECT_NE(Stage->mFillInManager->mMachine, nullptr) << "initialised with the STAGE";
  // The fill-in manager has its machine from the start but stays disabled until something enables
  // it.
  EXPECT_FALSE(Stage->mFillInManager->IsEnabled());
  ASSERT_NE(Stage->mActivityMap, nullptr);
  // It listens to the game's sounds and queues them until its next tick.
  ASSERT_NE(Stage->mSoundDispatcher, nullptr);
  EXPECT_EQ(Stage->mSoundDispatcher, Game->SoundManager);
  SoundEventRecord Heard;
  // The flag is all this record needs: an otherwise default sound is queued, and the next tick
  // clears it.
  Heard.mFlags = SoundEventRecord::FLAG_DebugDraw;
  Game->SoundManager->BroadcastSoundEvent(Heard);
  EXPECT_EQ(Stage->mQueuedSounds.Num(), 1);
  Stage->Tick(0.1f);
  EXPECT_EQ(Stage->mQueuedSounds.Num(), 0);

  // Only the alert family enabled: only its template is listed, and an event nobody handles still
  // reaches the NPC.
  UStageTestSituation *Suspicious, *Alert;
  UGloamAISTAGE* Fresh = FreshStage(Suspicious, Alert);
  // The flags must be cleared before Init, which reads them while it builds the list.
  Fresh->mbSuspiciousFamilyEnabled = Fresh->mbChaseFamilyEnabled = Fresh->mbVerozadaFamilyEnabled = 0;
  Fresh->Init(Manager);
  ASSERT_EQ(Fresh->mTemplates.Num(), 1);
  EXPECT_EQ(Fresh->mTemplates(0), Alert);
  // The flag keeps a template off the list, not from being made.
  EXPECT_NE(Fresh->mChaseTemplate, nullptr) << "made whatever the flags say";
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(200, 0, 100));
  ASSERT_NE(NPC, nullptr);
  // With delay 0 the event is handled within this call. The one listed template does not want to
  // start, so nothing stands between the event and the NPC.
  Fresh->ReceiveStimulusEvent(Stimulus(8, 0), NPC);
  EXPECT_EQ(NPC->mEventManager->mStimuli.Num(), 1);
  // Init made this STAGE a listener of the game's sounds. It is taken off again so that it
  // receives none after the test.
  Game->SoundManager->UnregisterSoundListener(Fresh);
}

TEST_F(GloamAISTAGETest, OfTwoTemplatesThatWantToStartOnlyTheFirstInListOrderStarts) {
  UStageTestSituation *Suspicious, *Alert;
  UGloamAISTAGE* Fresh = FreshStage(Suspicious, Alert);
  Fresh->Init(Manager);
  Game->SoundManager->UnregisterSoundListener(Fresh);
  // Both want to start, so only the order of the list can decide between them.
  Suspicious->bWantsToStart = Alert->bWantsToStart = TRUE;
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(200, 0, 100));
  ASSERT_NE(NPC, nullptr);
  UGloamAIEventStimulus* Event = Stimulus(8, 0);
  Fresh->ReceiveStimulusEvent(Event, NPC);
  ASSERT_EQ(Fresh->mRunning.Num(), 1);
  // What runs is a new instance made by the template's CreateInstance, not the template itself.
  auto* Started = Cast<UStageTestSituation>(Fresh->mRunning(0));
  ASSERT_NE(Started, nullptr);
  EXPECT_EQ(Started->mKind, UGloamAISTAGESituation::KIND_Suspicious);
  EXPECT_EQ(Started->mStage, Fresh);
  EXPECT_NE(Started->mSituationFlags & UGloamAISTAGESituation::SITUATION_Active, 0u);
  EXPECT_EQ(Started->Stimuli, 1) << "the new instance is offered the event";
  // Starting a situation clears the none-runs bit of its own kind at once, without waiting for a
  // tick. The alert bit stays set because no alert started.
  EXPECT_EQ(Fresh->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoSuspicious, 0u);
  EXPECT_NE(Fresh->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoAlert, 0u);
  EXPECT_EQ(NPC->mEventManager->mStimuli.Num(), 1) << "the instance did not handle it";
}

TEST_F(GloamAISTAGETest, AStimulusWithADelayCounterOfThreeIsProcessedOnceOnTheThirdTick) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(200, 0, 100));
  ASSERT_NE(NPC, nullptr);
  UGloamAIEventStimulus* Event = Stimulus(8, 3);
  Stage->ReceiveStimulusEvent(Event, NPC);
  // The same event for the same NPC is already held, so the second call adds nothing.
  Stage->ReceiveStimulusEvent(Event, NPC);
  EXPECT_EQ(Stage->mDeferredEvents.Num(), 1) << "one pair, however often it comes";
  // A counter of 3 leaves the event held on ticks 1 and 2, and the tick after this loop delivers
  // it.
  for (INT Tick = 1; Tick <= 2; ++Tick) {
    Stage->Tick(0.1f);
    EXPECT_EQ(NPC->mEventManager->mStimuli.Num(), 0) << Tick;
  }
  Stage->Tick(0.1f);
  EXPECT_EQ(NPC->mEventManager->mStimuli.Num(), 1);
  EXPECT_EQ(Stage->mDeferredEvents.Num(), 0);
  // The list is emptied so that a second delivery on the fourth tick would show.
  NPC->mEventManager->ClearStimuli();
  Stage->Tick(0.1f);
  EXPECT_EQ(NPC->mEventManager->mStimuli.Num(), 0) << "processed once";
}

TEST_F(GloamAISTAGETest, ASmartObjectsEventTakesThePlaceOfTheProjectileHitOnIt) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(200, 0, 100));
  auto* Object = Level->Spawn<AGloamSmartObject>(FVector(0, 300, 50));
  auto* Other = Level->Spawn<AGloamSmartObject>(FVector(0, -300, 50));
  auto* Arrow = Level->Spawn<AGloamProjectile>(FVector(0, 290, 50));
  auto* Stray = Level->Spawn<AGloamProjectile>(FVector(0, -290, 50));
  ASSERT_TRUE(NPC && Object && Other && Arrow && Stray);
  // The projectile's last touched actor is what ties its hit to the smart object's event.
  Arrow->mLastTouchedActor = Object;
  Stray->mLastTouchedActor = Other;
  // Both events of the pair have a counter of 5, so a delivery on the first tick can only come
  // from the pairing.
  UGloamAIEventStimulus* ObjectEvent = Stimulus(22, 5, Object);
  UGloamAIEventStimulus* Hit = Stimulus(2, 5, Arrow);
  // This projectile touched the other object, which sent no event of its own, so its hit waits out
  // its two ticks.
  UGloamAIEventStimulus* StrayHit = Stimulus(3, 2, Stray);
  for (UGloamAIEventStimulus* Event : {ObjectEvent, Hit, StrayHit}) Stage->ReceiveStimulusEvent(Event, NPC);
  ASSERT_EQ(Stage->mDeferredEvents.Num(), 3);

  Stage->Tick(0.1f);
  ASSERT_EQ(NPC->mEventManager->mStimuli.Num(), 1);
  EXPECT_EQ(NPC->mEventManager->mStimuli(0), ObjectEvent) << "processed at once";
  ASSERT_EQ(Stage->mDeferredEvents.Num(), 1) << "both of the pair are done";
  EXPECT_EQ(Stage->mDeferredEvents(0).mEvent, StrayHit) << "a hit on another object pairs with nothing";
  // Together with the first tick this makes seven, more than the counter of 5, so a hit that was
  // still held would have arrived by now.
  for (INT Tick = 0; Tick < 6; ++Tick) Stage->Tick(0.1f);
  EXPECT_FALSE(NPC->mEventManager->mStimuli.ContainsItem(Hit)) << "never processed";
  EXPECT_TRUE(NPC->mEventManager->mStimuli.ContainsItem(StrayHit)) << "in its own time";
  EXPECT_EQ(Stage->mDeferredEvents.Num(), 0);
}

// The usual order: the arrow's impact is heard first and held for its delay, and the object it
// hit tells of the hit at once.
TEST_F(GloamAISTAGETest, AnObjectsOwnEventDropsTheHeldHitOnItForTheSameNPC) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(200, 0, 100));
  AGloamPawn_NPC* Bystander = SpawnNPC(FVector(-200, 0, 100));
  auto* Object = Level->Spawn<AGloamSmartObject>(FVector(0, 300, 50));
  auto* Arrow = Level->Spawn<AGloamProjectile>(FVector(0, 290, 50));
  ASSERT_TRUE(NPC && Bystander && Object && Arrow);
  Arrow->mLastTouchedActor = Object;
  UGloamAIEventStimulus* Hit = Stimulus(2, 6, Arrow);
  // The same arrow hits, but each NPC gets its own stimulus, so the STAGE has to match by NPC as
  // well as by object.
  UGloamAIEventStimulus* BystanderHit = Stimulus(2, 6, Arrow);
  Stage->ReceiveStimulusEvent(Hit, NPC);
  Stage->ReceiveStimulusEvent(BystanderHit, Bystander);
  Stage->Tick(0.1f);
  // The counter of 0 means this event is never held. It has to look for the matching hit among the
  // deferred events when it arrives.
  UGloamAIEventStimulus* ObjectEvent = Stimulus(22, 0, Object);
  Stage->ReceiveStimulusEvent(ObjectEvent, NPC);
  ASSERT_EQ(NPC->mEventManager->mStimuli.Num(), 1);
  EXPECT_EQ(NPC->mEventManager->mStimuli(0), ObjectEvent) << "at once";
  // One tick has already passed, so eight more carry both hits beyond their counter of 6 and show
  // which of them survived.
  for (INT Tick = 0; Tick < 8; ++Tick) Stage->Tick(0.1f);
  EXPECT_FALSE(NPC->mEventManager->mStimuli.ContainsItem(Hit)) << "the object told of it";
  EXPECT_TRUE(Bystander->mEventManager->mStimuli.ContainsItem(BystanderHit)) << "the object told another NPC nothing";
  EXPECT_EQ(Stage->mDeferredEvents.Num(), 0);
}

TEST_F(GloamAISTAGETest, TheUpdatePassPublishesWhichKindsRunAndDropsTheFinishedOnes) {
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(-400, 0, 100), 34.f, 86.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  ASSERT_NE(Hero, nullptr);
  Manager->mHero = Hero;
  // 1 is the lowest level here, and later checks compare against it.
  ASSERT_EQ(Stage->GetGlobalAwarenessLevel(), 1) << "nothing runs, no NPC";
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  ASSERT_NE(Engine, nullptr);

  struct FCase {
    BYTE Kind;
    DWORD RunBit, NoneBit;
    BYTE Display;
    INT Awareness;
    UBOOL bMarker;
  };
  // Each row gives the kind, its runs and none-runs bits, the alert display, the awareness level
  // and whether the game state marker is set. Kind 0 has no bits and shows nothing, so it stands
  // for a situation the player is not told of.
  const FCase Cases[] = {
      {3, UGloamAISTAGE::STAGEFLAG_AlertRuns, UGloamAISTAGE::STAGEFLAG_NoAlert, 1, 4, TRUE},
      {4, UGloamAISTAGE::STAGEFLAG_ChaseRuns, UGloamAISTAGE::STAGEFLAG_NoChase, 2, 5, TRUE},
      {1, UGloamAISTAGE::STAGEFLAG_SuspiciousRuns, UGloamAISTAGE::STAGEFLAG_NoSuspicious, 0, 2, TRUE},
      {0, 0, 0, 0, 1, FALSE},
  };
  for (const FCase& Case : Cases) {
    UStageTestSituation* Situation = Running(Case.Kind);
    // Running bypasses the start that clears this bit. It is cleared by hand so that the later
    // check proves the update pass set it again.
    Stage->mStageFlags &= ~Case.NoneBit;
    Stage->Tick(0.1f);
    EXPECT_EQ(Stage->mStageFlags & Case.RunBit, Case.RunBit) << Case.Kind;
    EXPECT_EQ(Manager->mAlertDisplay, Case.Display) << Case.Kind;
    EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), Case.Awareness) << Case.Kind;
    EXPECT_EQ(Engine->TestGameStateFlag(UGloamAISTAGE::AlertMarkerWord, UGloamAISTAGE::AlertMarkerBit), Case.bMarker)
        << Case.Kind;
    EXPECT_EQ(Stage->GetAlertTimeRemaining(), 0.f);
    // Finishing only marks the situation. The next tick takes it off the list and sets the
    // none-runs bit in the same pass.
    Situation->Finish();
    Stage->Tick(0.1f);
    EXPECT_EQ(Stage->mRunning.Num(), 0) << Case.Kind;
    EXPECT_EQ(Stage->mStageFlags & Case.NoneBit, Case.NoneBit) << Case.Kind;
    // It ran in the pass that dropped it; the next pass sees none.
    Stage->Tick(0.1f);
    EXPECT_EQ(Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_RunBits, 0u) << Case.Kind;
    EXPECT_EQ(Manager->mAlertDisplay, 0) << Case.Kind;
    EXPECT_FALSE(Engine->TestGameStateFlag(UGloamAISTAGE::AlertMarkerWord, UGloamAISTAGE::AlertMarkerBit)) << Case.Kind;
  }

  // Alert and chase together: the chase shows; a situation listed twice goes whole.
  UStageTestSituation* Alert = Running(3);
  UStageTestSituation* Chase = Running(4);
  // The list is now Alert, Chase, Alert, After. Removing the finished alert must take both
  // entries, skip none of the others and leave Chase and After in that order.
  Stage->mRunning.AddItem(Alert);
  UStageTestSituation* After = Running(0);
  Stage->Tick(0.1f);
  EXPECT_EQ(Manager->mAlertDisplay, 2);
  Alert->Finish();
  Stage->Tick(0.1f);
  ASSERT_EQ(Stage->mRunning.Num(), 2);
  EXPECT_EQ(Stage->mRunning(0), Chase);
  EXPECT_EQ(Stage->mRunning(1), After);
}

TEST_F(GloamAISTAGETest, WithNoSituationTheAwarenessIsTheHighestMindsetOfTheLiveNPCs) {
  EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), 1);
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(200, 0, 100), AStageTestController::StaticClass());
  ASSERT_NE(NPC, nullptr);
  auto* Controller = Cast<AStageTestController>(NPC->Controller);
  ASSERT_NE(Controller, nullptr);
  // A manager the controller already has is kept. One made here needs its trigger before
  // Initialize is called on it.
  if (!Controller->mAwarenessMindsetManager) {
    Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
    Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
  }
  // Level 5 differs from the resting level of 1, so the check on the STAGE shows where its value
  // came from.
  Controller->mAwarenessMindsetManager->Initialize(Controller, 5, nullptr);
  ASSERT_EQ(Controller->mAwarenessMindsetManager->GetCurrentLevel(), 5);
  // The awareness is taken from the pawns registered with the AI manager, so the NPC must be
  // registered to count.
  Manager->RegisterPawn(NPC);
  EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), 5);
  // The pawn stays registered, so its health alone takes it out of the count.
  NPC->Health = 0;
  EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), 1) << "the dead count for nothing";
}

TEST_F(GloamAISTAGETest, ResetStopsEverySituationAndSaysNoneRuns) {
  UStageTestSituation* Situation = Running(3);
  // A test template joins the list so that the stop of a template can be counted as well as that
  // of a running situation.
  auto* Template = ConstructObject<UStageTestSituation>(Stage);
  Stage->mTemplates.AddItem(Template);
  // The none-runs bits are cleared first. Otherwise the check after the reset would pass even if
  // the reset left them alone.
  Stage->mStageFlags &= ~(DWORD)(UGloamAISTAGE::STAGEFLAG_NoSuspicious | UGloamAISTAGE::STAGEFLAG_NoChase |
                                 UGloamAISTAGE::STAGEFLAG_NoAlert | UGloamAISTAGE::STAGEFLAG_NoVerozada);
  // The delay of 4 keeps the event on the deferred list, which gives the reset something to empty.
  // No NPC is needed for that.
  Stage->ReceiveStimulusEvent(Stimulus(8, 4), nullptr);
  SoundEventRecord Heard;
  Heard.mFlags = SoundEventRecord::FLAG_DebugDraw;
  Stage->AddSound(Heard);
  Stage->Reset();
  EXPECT_EQ(Situation->Stops, 1);
  EXPECT_EQ(Template->Stops, 1);
  EXPECT_EQ(Stage->mRunning.Num(), 0);
  EXPECT_EQ(Stage->mDeferredEvents.Num(), 0);
  EXPECT_EQ(Stage->mQueuedSounds.Num(), 0);
  // 0x1E0 is 0x20 + 0x40 + 0x80 + 0x100. All four bits are compared together, so one left clear
  // fails the check.
  EXPECT_EQ(Stage->mStageFlags & 0x1E0u, 0x1E0u) << "bits 5 to 8";

  // A checkpoint load gives the templates their STAGE again.
  Stage->mAlertTemplate->mStage = nullptr;
  Stage->mVerozadaTemplate->mStage = nullptr;
  Stage->PostLoadCheckpoint();
  EXPECT_EQ(Stage->mAlertTemplate->mStage, Stage);
  EXPECT_EQ(Stage->mVerozadaTemplate->mStage, Stage);
  // The world's clean-up resets through the AI manager, and so does a map change.
  Running(4);
  Manager->ResetSituations();
  EXPECT_EQ(Stage->mRunning.Num(), 0);
  Running(4);
  Manager->PreCommitMapChange(FString(), FString());
  EXPECT_EQ(Stage->mRunning.Num(), 0);
}

TEST_F(GloamAISTAGETest, RoomsDisturbancesAndBarksGoToTheSituationsBeforeAnyoneElse) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(200, 0, 100), AStageTestController::StaticClass());
  AGloamPawn_NPC* Plain = SpawnNPC(FVector(400, 0, 100));
  ASSERT_TRUE(NPC && Plain);
  auto* Controller = Cast<AStageTestController>(NPC->Controller);
  ASSERT_NE(Controller, nullptr);

  // Rooms: unhandled to the AI controller, handled kept; without an AI controller dropped.
  UStageTestSituation* First = Running(0);
  // The last argument is the room entered, so the controller must be told of 7 and not of 5.
  Stage->OnRoomEntered(NPC, 5, 7);
  EXPECT_EQ(Controller->Rooms, 1);
  EXPECT_EQ(Controller->LastRoom, 7);
  // This NPC has no AI controller, so an unhandled room has nobody to go to and the call must
  // simply return.
  Stage->OnRoomEntered(Plain, 5, 7);
  // From here on the situation keeps what it is offered, so the controller's count must stay at 1.
  First->bHandles = TRUE;
  Stage->OnRoomEntered(NPC, 7, 9);
  EXPECT_EQ(Controller->Rooms, 1);

  // Disturbances: a running situation that handles one keeps it from the templates.
  auto* Template = ConstructObject<UStageTestSituation>(Stage);
  // The list is copied before it is emptied, because the original templates are put back behind
  // the test template. In first place it is asked before any of them can handle the event.
  const TArray<UGloamAISTAGESituation*> Listed = Stage->mTemplates;
  Stage->mTemplates.Empty();
  Stage->mTemplates.AddItem(Template);
  for (UGloamAISTAGESituation* Other : Listed) Stage->mTemplates.AddItem(Other);
  UGloamAIDisturbance* Disturbance = ConstructObject<UGloamAIDisturbance>(Level->GetPackage());
  Stage->OnDisturbanceEvent(Disturbance, 0, NPC, FALSE);
  EXPECT_EQ(Template->Disturbances, 0);
  First->bHandles = FALSE;
  // The running situation now refuses, so the event goes on to the templates. It has been asked
  // twice by then and the test template once.
  Stage->OnDisturbanceEvent(Disturbance, 2, NPC, FALSE);
  EXPECT_EQ(First->Disturbances, 2);
  EXPECT_EQ(Template->Disturbances, 1);

  // The bark vote: the first 1 or 2 ends it, 3 from everyone stands, category 5 passes always.
  FGloamBarkParams Params;
  Params.FeedbackType = 8;
  EXPECT_EQ(Stage->CanPlayBark(Params, NPC), 3);
  UStageTestSituation* Second = Running(0);
  UStageTestSituation* Third = Running(0);
  // The situations answer 3, 2 and 1 in list order. The result is 2 because it is the first answer
  // that ends the vote, not because it is the lowest or the last.
  Second->BarkAnswer = 2;
  Third->BarkAnswer = 1;
  EXPECT_EQ(Stage->CanPlayBark(Params, NPC), 2);
  FGloamBarkParams Always;
  // These parameters belong to category 5, which passes without a vote, even though the second
  // situation still answers 2.
  Always.SetKindTwo(1);
  EXPECT_EQ(Stage->CanPlayBark(Always, NPC), 1) << "category 5";
  Stage->mRunning.Empty();
  EXPECT_EQ(Stage->CanPlayBark(Params, NPC), 1) << "nobody to ask";
}

TEST_F(GloamAISTAGETest, AnEndedOpeningBarkAboutADisturbanceMarksItAnnounced) {
  UGloamAIDisturbance* Disturbance = ConstructObject<UGloamAIDisturbance>(Level->GetPackage());
  Disturbance->Id = 7;
  // The STAGE has only the bark's disturbance id to go by, so the disturbance must be on the
  // global manager's list to be found.
  Manager->mGlobalDisturbancesManager->mDisturbances.AddItem(Disturbance);
  struct FCase {
    BYTE Kind;
    INT Id;
    UBOOL bAbout, bAnnounced;
  };
  // Kinds 3 and 4 count as opening barks and 5 does not. The last two rows show that both the flag
  // and a non-zero id are needed: without either one the disturbance stays unmarked.
  const FCase Cases[] = {{3, 7, TRUE, TRUE}, {4, 7, TRUE, TRUE}, {5, 7, TRUE, FALSE}, {3, 7, FALSE, FALSE}, {3, 0, TRUE, FALSE}};
  for (const FCase& Case : Cases) {
    // One disturbance serves every case, so its state is cleared or an earlier mark would carry
    // over.
    Disturbance->StateFlags = 0;
    auto* Bark = ConstructObject<UGloamAIBarkRequest>(Level->GetPackage());
    Bark->Params.FeedbackType = Case.Kind;
    Bark->DisturbanceId = Case.Id;
    Bark->Flags = Case.bAbout ? UGloamAIBarkRequest::BARKFLAG_HadDisturbance : 0u;
    Stage->OnBarkRequestStarted(Bark);
    EXPECT_EQ(Disturbance->StateFlags, 0u) << "not on its start";
    Stage->OnBarkRequestCompleted(Bark);
    // The masked bits are turned into a yes or no before comparing, since the flag's value need
    // not be 1.
    EXPECT_EQ((Disturbance->StateFlags & UGloamAIDisturbance::STATE_Announced) != 0, Case.bAnnounced != 0)
        << (INT)Case.Kind << " " << Case.Id;
  }
}

TEST_F(GloamAISTAGETest, ARegisteredNPCsNewsReachesTheSituationsThroughTheSTAGEsListeners) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(200, 0, 100));
  ASSERT_NE(NPC, nullptr);
  // The knowledge holder and container manager are made before the registration, because that is
  // when the STAGE attaches its listeners to them.
  NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
  NPC->mKnowledgeHolder->Init(NPC);
  NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
  UStageTestSituation* Situation = Running(0);
  auto* Script = ConstructObject<UGloamAIContainerManagerListener>(Level->GetPackage());
  // No delegate is bound on this listener. The container news below must reach the situation with
  // it on the list.
  Stage->RegisterOnNPCContainerChangedListener(Script);

  Stage->RegisterNPC(NPC);
  // The second registration tells the situations again, so their count is 2, but must not attach
  // the listeners twice.
  Stage->RegisterNPC(NPC);
  EXPECT_EQ(Situation->Registered, 2);
  INT Attached = 0;
  // Counting is needed here: ContainsItem would also be true for a listener attached twice.
  for (UGloamPawn_NPCAIEventListener* Listener : NPC->mAIEventListeners) Attached += Listener == Stage->mAIEventListener;
  EXPECT_EQ(Attached, 1) << "attached once";
  EXPECT_TRUE(NPC->mRoomChangedListeners.ContainsItem(Stage->mRoomChangedListener));
  EXPECT_TRUE(NPC->mStateChangedListeners.ContainsItem(Stage->mStateChangedListener));
  EXPECT_TRUE(NPC->mContainerManager->mListeners.ContainsItem(Stage->mContainerListener));
  EXPECT_TRUE(NPC->mKnowledgeHolder->mListeners.ContainsItem(Stage->mKnowledgeHolderListener));

  // The NPC's room and container news arrive through the bound delegates.
  NPC->NotifyRoomEntered(3, 4);
  EXPECT_EQ(Situation->Rooms, 1);
  // The delegate is called directly, which shows that the STAGE bound it without depending on how
  // a container change is raised.
  Stage->mContainerListener->delegateOnContainerChanged(1, 4, NPC);
  EXPECT_EQ(Situation->Containers, 1);
  // Knowledge filed later under the watched key gets the STAGE's typed listener.
  auto* Cleared = ConstructObject<UGAIK_Bool>(NPC);
  Cleared->mKey = FName(NAME_AreaCleared);
  // The knowledge is added after the registration, so the STAGE learns of it through its listener
  // on the holder and then attaches the typed listener.
  NPC->mKnowledgeHolder->AddKnowledge(Cleared->mKey, Cleared);
  EXPECT_TRUE(Cleared->mListeners.ContainsItem(Stage->mTypedKnowledgeListener));

  // An event the NPC receives goes through the STAGE to its event manager.
  UGloamAIEventStimulus* Event = Stimulus(8, 0);
  // The situation is offered the event first. It answers FALSE, so the event continues to the
  // NPC's event manager.
  Stage->mAIEventListener->delegateOnNewStimulus(Event, NPC);
  EXPECT_EQ(Situation->Stimuli, 1);
  EXPECT_TRUE(NPC->mEventManager->mStimuli.ContainsItem(Event));

  // Unregistering must undo every attachment checked above, including the one on knowledge that
  // was filed after the registration.
  Stage->UnregisterNPC(NPC);
  EXPECT_FALSE(NPC->mAIEventListeners.ContainsItem(Stage->mAIEventListener));
  EXPECT_FALSE(NPC->mRoomChangedListeners.ContainsItem(Stage->mRoomChangedListener));
  EXPECT_FALSE(NPC->mStateChangedListeners.ContainsItem(Stage->mStateChangedListener));
  EXPECT_FALSE(NPC->mContainerManager->mListeners.ContainsItem(Stage->mContainerListener));
  EXPECT_FALSE(NPC->mKnowledgeHolder->mListeners.ContainsItem(Stage->mKnowledgeHolderListener));
  EXPECT_FALSE(Cleared->mListeners.ContainsItem(Stage->mTypedKnowledgeListener));
}

TEST_F(GloamAISTAGETest, TheDistanceSortPutsLivePawnsWithATargetFirstThenThoseWithoutThenTheInvalid) {
  AGloamPawn_NPC* Target = SpawnNPC(FVector(0, 0, 100));
  AGloamPawn_NPC* Far = SpawnNPC(FVector(600, 0, 100));
  AGloamPawn_NPC* Near = SpawnNPC(FVector(200, 0, 100));
  AGloamPawn_NPC* Idle1 = SpawnNPC(FVector(0, 400, 100));
  AGloamPawn_NPC* Idle2 = SpawnNPC(FVector(0, 800, 100));
  AGloamPawn_NPC* Dead = SpawnNPC(FVector(0, -400, 100));
  ASSERT_TRUE(Target && Far && Near && Idle1 && Idle2 && Dead);
  // The dead pawn has a target too and is nearer to it than Far, so its place at the end comes
  // from its health alone.
  Far->mTargetPawn = Near->mTargetPawn = Dead->mTargetPawn = Target;
  Dead->Health = 0;
  TArray<AGloamPawn_NPC*> Pawns;
  // The null needs the cast because all elements of a braced list in a range loop must have one
  // type. The input mixes the three groups so that no pawn with a target starts in its final
  // place.
  for (AGloamPawn_NPC* Pawn : {Idle1, Dead, Far, (AGloamPawn_NPC*)nullptr, Idle2, Near}) Pawns.AddItem(Pawn);
  UGloamAISTAGE::SortByDistanceToTarget(Pawns);
  ASSERT_EQ(Pawns.Num(), 6);
  // Near is 200 units from the target and Far 600, so the nearer comes first although it was last
  // in the input.
  EXPECT_EQ(Pawns(0), Near);
  EXPECT_EQ(Pawns(1), Far);
  // Pawns without a target follow all those with one, and these two stand in the same order as in
  // the input.
  EXPECT_EQ(Pawns(2), Idle1);
  EXPECT_EQ(Pawns(3), Idle2);
  // The dead pawn and the null only have to come last. Their order between themselves is left
  // open.
  EXPECT_TRUE((Pawns(4) == Dead && Pawns(5) == nullptr) || (Pawns(4) == nullptr && Pawns(5) == Dead));
  TArray<AGloamPawn_NPC*> Empty;
  // An empty array must come back empty, without an element being read.
  UGloamAISTAGE::SortByDistanceToTarget(Empty);
  EXPECT_EQ(Empty.Num(), 0);
}

}  // namespace
