// The challenge-mode, mission and gameplay-switch level actions: what they tell the challenge, the
// NPCs, the bus and the player controller.
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIEventOverride.h"
#include "GloamChallengeModeManager.h"
#include "GloamEngine.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamPlayerController.h"
#include "GloamQuestList.h"
#include "GloamSeqAct_ChallengeMode.h"
#include "GloamSeqAct_GameplaySwitches.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"
#include "WorldLifeTestSupport.h"

#include <vector>

// Keeps what it hears: the channels, and the overrides NPCs received.
class UChallengeActionsTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UChallengeActionsTestReceiver, UObject, 0, ChallengeModeActionsTest)

public:
  // One entry for each message, in order of arrival. Tests compare the whole vector, so a message
  // sent twice fails them just as a missing one does.
  std::vector<INT> Channels;
  std::vector<FString> Strings;
  std::vector<INT> Modes;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    Channels.push_back(_Message.Channel);
    // Only a message with a value at index 0 adds a string, so Strings can be shorter than
    // Channels and the two need not line up by index.
    if (const FBroadcastValue* Value = _Message.GetValue(0)) Strings.push_back(Value->GetString());
  }
  // Bound to a listener's delegate by its name, so the signature has to fit the delegate, and the
  // text "OnOverride" used at the binding has to follow any rename.
  SCRIPT_NATIVE(void, OnOverride, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
IMPLEMENT_CLASS(UChallengeActionsTestReceiver) {
  IMPLEMENTS(BroadcastReceiver);
  NATIVE(OnOverride);
}
// Records the mode of override events alone; an event of another class is dropped without a trace,
// and the NPC it was meant for is not kept.
void UChallengeActionsTestReceiver::OnOverride(UObject* _Event, AGloamPawn_NPC*) {
  if (auto* Override = Cast<UGloamAIEventOverride>(_Event)) Modes.push_back(Override->mOverrideMode);
}

// A script subclass of the abstract input-actions action.
class UTestInputActions : public UGloamSeqAct_InputActions {
  DECLARE_CLASS(UTestInputActions, UGloamSeqAct_InputActions, 0, ChallengeModeActionsTest)
};
IMPLEMENT_CLASS(UTestInputActions) {}

namespace {

class ChallengeModeActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before each test, whereas the package needs registering just once, so a later
    // test finds it in place and skips this.
    if (!UObject::IsNativePackageRegistered(TEXT("ChallengeModeActionsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("ChallengeModeActionsTest"),
                                           [](FNativePackageContents& P) {
                                             P.Class<UChallengeActionsTestReceiver>();
                                             P.Class<UTestInputActions>();
                                           });
    }
    Game = StartGame();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use Game without
    // checking it.
    ASSERT_TRUE(Game);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
    Level->GetLevel()->GameSequences.AddItem(Sequence);
    Receiver = ConstructObject<UChallengeActionsTestReceiver>(Game);
    Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
    // The subscriber listens to no channel yet. Each test that needs the bus subscribes to the one
    // channel it checks, which keeps unrelated messages out of Receiver.
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  }
  // Constructs the object inside Sequence and also adds it to the sequence's objects; being its
  // outer alone does not list it there.
  template <class T> T* Make() {
    T* Object = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Object);
    return Object;
  }
  // Clears the other inputs first, so the action sees exactly one live input whatever an earlier
  // call left set. It does not activate the action; the caller does that, or lets UpdateOp find
  // the impulse.
  static void Impulse(USequenceOp* _Op, INT _Input) {
    for (FSeqOpInputLink& Link : _Op->InputLinks) Link.bHasImpulse = 0;
    _Op->InputLinks(_Input).bHasImpulse = 1;
  }
  // The controller class is passed along because the input test reaches the player through
  // Hero->Controller. Callers assert the result before using it.
  AGloamPawn_Hero* SpawnHero() {
    return Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
  }
  AWorldLifeTestGameInfo* Game = nullptr;
  USequence* Sequence = nullptr;
  UChallengeActionsTestReceiver* Receiver = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
};

TEST_F(ChallengeModeActionsTest, TheExitInputAnnouncesTheExitAndFiresTheEndOutput) {
  auto* Challenge = ConstructObject<UGloamChallengeModeManager>(Game);
  Game->ChallengeModeManager = Challenge;
  Challenge->mCurrentChallengeType = CHALLENGE_None;
  Challenge->mPublisher = ConstructObject<UBroadcastPublisher>(Challenge);
  Challenge->mPublisher->SetChannel(BROADCAST_ChallengeExitReached);
  Subscriber->Subscribe(BROADCAST_ChallengeExitReached);
  // Checks the wiring first: without a listener on the publisher's channel, the message expected
  // further down could never reach Receiver.
  ASSERT_TRUE(Challenge->mPublisher->IsSubscribed());
  // No challenge of type 3: nothing runs, output 0 still fires.
  auto* Action = Make<UGloamSeqAct_ChallengeModeManager>();
  Impulse(Action, 0);
  Action->Activated();
  EXPECT_FALSE(Challenge->mContext);
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
  // The start impulse has to go before the update, so that UpdateOp is asked about a running
  // action with no live input at all.
  Action->InputLinks(0).bHasImpulse = 0;
  EXPECT_FALSE(Action->UpdateOp(0.1f)) << "runs until the challenge ends";
  // The exit arrives while the action is running and is handled by UpdateOp, with no second
  // Activated. That one update finishes the action, fires output 1 and sends the single message
  // checked below.
  Impulse(Action, 1);
  EXPECT_TRUE(Action->UpdateOp(0.1f));
  EXPECT_TRUE(Action->OutputLinks(1).bHasImpulse);
  EXPECT_EQ(Receiver->Channels, std::vector<INT>({BROADCAST_ChallengeExitReached}));

  // The context's end ends it too.
  auto* Other = Make<UGloamSeqAct_ChallengeModeManager>();
  const FBroadcastMessage Ended{BROADCAST_ChallengeContextDeleted, 0, nullptr};
  // Handed over directly instead of through the bus, to an action that was never activated, so the
  // finished state seen next can come from this message alone.
  Other->OnMessage(Ended);
  EXPECT_TRUE(Other->UpdateOp(0.1f));
}

TEST_F(ChallengeModeActionsTest, ATrickTakesTheFirstEntryOfTheKindThatIsNotNoEntryAndIsCountedOnce) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
  Hero->mBroadcastPublisher->SetChannel(BROADCAST_TrickPlayed);
  Subscriber->Subscribe(BROADCAST_TrickPlayed);
  auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                    AController::StaticClass()));
  ASSERT_TRUE(NPC);
  // Both entries below are for kind 2. With an NPC of another kind neither would match, and the
  // test would say nothing about their order.
  ASSERT_EQ(NPC->GetNPCKind(), 2) << "no definition: kind 2";
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(Game);
  // The listener calls back by function name, so this text has to match the native registered on
  // the receiver's class.
  Listener->__OnNewOverride__Delegate.Bind(Receiver, FName(TEXT("OnOverride")));
  NPC->AddAIEventListener(Listener);
  auto* Action = Make<UGloamSeqAct_TrickyGloam>();
  FGloamTrickyGloamOverride Entry;
  Entry.NPCKind = 2;
  // The first entry matches the kind but means no entry, so the search has to go on to the second,
  // whose mode is 5. Stopping at the first match would leave Modes without the 5.
  Entry.OverrideMode = TRICKYGLOAM_NoEntry;
  Action->mKindOverrides.AddItem(Entry);
  Entry.OverrideMode = 5;
  Action->mKindOverrides.AddItem(Entry);
  Action->Targets.AddItem(NPC);
  // An empty target has to be passed over, and the hero must not add a mode. Three targets
  // therefore give one override and one message on the bus.
  Action->Targets.AddItem(nullptr);
  Action->Targets.AddItem(Hero);
  Action->Activated();
  EXPECT_EQ(Receiver->Modes, std::vector<INT>({5}));
  EXPECT_EQ(Receiver->Channels, std::vector<INT>({BROADCAST_TrickPlayed}));
}

TEST_F(ChallengeModeActionsTest, ASecretAreaIsReportedOncePerObjectThatSentAnImpulse) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
  Hero->mBroadcastPublisher->SetChannel(BROADCAST_SecretAreaFound);
  Subscriber->Subscribe(BROADCAST_SecretAreaFound);
  auto* Action = Make<UGloamSeqAct_DiscoverSecretArea>();
  auto* Trigger = Make<USeqEvent_LevelLoaded>();
  // The same trigger sends two impulses before the action runs. The sender is remembered once, so
  // one activation reports one name.
  Action->OnReceivedImpulse(Trigger, 0);
  Action->OnReceivedImpulse(Trigger, 0);
  Action->Targets.AddItem(Hero);
  Action->Activated();
  // The message's first value is the full name of the object that sent the impulse, not that of
  // the action or of the hero.
  EXPECT_EQ(Receiver->Strings, std::vector<FString>({Trigger->GetFullName()}));
  Action->Activated();
  EXPECT_EQ(Receiver->Strings.size(), 1u) << "the list was emptied";
}

TEST_F(ChallengeModeActionsTest, TheCurrentMissionIsTheLowestQuestHoldingARecordedLevel) {
  // The action takes its quest list from the class default object, so the test has to change it
  // there and not on Game. That object is shared beyond this test, hence the copy in Saved.
  AGloamGameInfo* Defaults = const_cast<AGloamGameInfo*>(GetDefault<AGloamGameInfo>());
  UGloamQuestList* const Saved = Defaults->mQuestList;
  auto* Quests = ConstructObject<UGloamQuestList>(Game);
  Quests->mMissions.AddZeroed(5);
  for (INT Quest = 0; Quest < 5; ++Quest) {
    // Mission N gets the single level MissionN_Map, with N from 0 to 4, so the number in a level's
    // name is also the index expected back.
    Quests->mMissions(Quest).mLevels.AddZeroed(1);
    Quests->mMissions(Quest).mLevels(0).mLevelName = FName(*FString::Printf(TEXT("Mission%d_Map"), Quest));
  }
  Defaults->mQuestList = Quests;
  FCheckpointInfo Slot;
  Slot.Kind = 0;
  // Recorded with the higher mission first. Taking the first recorded level would give 3, and only
  // a search for the lowest quest gives 1.
  Slot.LoadedLevels.AddItem(FString(TEXT("Mission3_Map")));
  Slot.LoadedLevels.AddItem(FString(TEXT("Mission1_Map")));
  Engine->SetupSaveSlots();
  Engine->mCurrentSaveSlot = 0;
  FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(0, 0);
  ASSERT_TRUE(Entry);
  Entry->bPresent = TRUE;
  Entry->Info = Slot;
  auto* Action = Make<UGloamSeqAct_GetCurrentMission>();
  Action->Activated();
  EXPECT_EQ(Action->mMissionIndex, 1);
  Defaults->mQuestList = nullptr;
  Action->Activated();
  // The index was 1 after the run before, so 0 shows that the action writes it even without a list
  // and does not leave the old result standing.
  EXPECT_EQ(Action->mMissionIndex, 0) << "no quest list";
  Defaults->mQuestList = Saved;
}

TEST_F(ChallengeModeActionsTest, InputActionsAreAddedOnceAndRemovedWithTheirDuplicates) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  auto* Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(Player);
  UGloamSeqAct_InputActions* Action = Make<UTestInputActions>();
  const FName A(TEXT("Lean")), B(TEXT("Peek"));
  Action->mInputActionNames.AddItem(A);
  Action->mInputActionNames.AddItem(B);
  auto* Target = Make<USeqVar_Object>();
  Target->ObjValue = Hero;
  Action->LinkVariable(TEXT("Target"), Target);
  Impulse(Action, 0);
  Action->Activated();
  // Input 0 is still live, so this asks for both names again; the list must still hold each of
  // them once.
  Action->Activated();
  EXPECT_EQ(Player->RequestedActions, TArray<FName>({A, B}));
  // The list is now Lean, Peek, Lean. Removing only the first match of each name would leave one
  // Lean behind, so an empty list proves that duplicates go too.
  Player->RequestedActions.AddItem(A);
  Impulse(Action, 1);
  Action->Activated();
  EXPECT_EQ(Player->RequestedActions.Num(), 0);
  EXPECT_EQ(Action->GetDisplayTitle(), Action->ObjName) << "two names: the base title";
  // Drops Peek and leaves Lean alone. The title names an action only when there is exactly one to
  // name.
  Action->mInputActionNames.Remove(1);
  EXPECT_EQ(Action->GetDisplayTitle(), FString(TEXT("Enable/Disable \"Lean\" Action")));
}

}  // namespace
