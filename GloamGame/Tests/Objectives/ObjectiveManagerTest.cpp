/*
 * Runs the objective manager inside a started test game and checks its records, its published
 * messages, its texts, its checkpoint bytes and its console listing. A subscriber to the objective
 * messages feeds a log that turns each message into a text line, so a test can compare what was
 * published and in which order. The usual path is to build a tree with Make, register its root
 * with AddObjective, empty the log with Take, make one change and then compare both log and
 * records. A test can also hook a listener into the log to call back into the manager while a
 * message is still being delivered.
 */
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamMissionData.h"
#include "GloamPOIManager.h"
#include "ObjectiveTestSupport.h"
#include "UnObjArchive.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every message of the objective group as "<channel> <objective> <notify>", the summary as
// "summary <objective> <mask>".
struct FObjectiveBusLog {
  // Kept in order of delivery until Take empties it.
  std::vector<std::string> Lines;
  // Runs inside the delivery of the message, so what it calls on the manager happens in the middle
  // of the manager's own change. Empty means that messages are only logged.
  std::function<void(const FBroadcastMessage&)> Listener;

  // Static because the receiver is bound to a plain function pointer; the log itself comes back
  // through the context given to Bind.
  static void Hear(const FBroadcastMessage* _Message, void* _Context) {
    auto* Log = static_cast<FObjectiveBusLog*>(_Context);
    // Value 0 is the objective. A message without it, or with a null object, is logged as "None"
    // instead of failing.
    const UObject* Object = _Message->GetValue(0) ? _Message->GetValue(0)->GetObject() : nullptr;
    const std::string Name = Object ? *Object->GetName() : "None";
    char Text[160];
    if (_Message->Channel == BROADCAST_ObjectiveSummary) {
      // In the summary, value 1 is a pointer to the mask, where the other messages carry the
      // notify flag as a boolean.
      const auto* Mask = static_cast<const DWORD*>(_Message->GetValue(1) ? _Message->GetValue(1)->GetPointer() : nullptr);
      std::snprintf(Text, sizeof(Text), "summary %s %#x", Name.c_str(), Mask ? *Mask : 0u);
    } else {
      const UBOOL bNotify = _Message->GetValue(1) && _Message->GetValue(1)->GetBoolean();
      std::snprintf(Text, sizeof(Text), "%#x %s %d", (unsigned)_Message->Channel, Name.c_str(), bNotify ? 1 : 0);
    }
    // The line is stored before the listener runs, so messages that the listener causes are logged
    // behind the one that triggered them.
    Log->Lines.push_back(Text);
    if (Log->Listener) Log->Listener(*_Message);
  }
};

// What ListToConsole writes, line by line.
class FLineCapture : public FOutputDevice {
public:
  std::vector<std::string> Lines;
  // Each call counts as one line, and the output category is ignored.
  void Serialize(const TCHAR* _Text, EName) override { Lines.push_back(_Text); }
};

// Uses the manager the game creates, not one of its own, so free functions that look up the
// running game reach the same records as the tests.
class ObjectiveManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    ASSERT_EQ(AGloamGameInfo::GetCurrent(), Game);
    Manager = Game->mObjectiveManager;
    ASSERT_TRUE(Manager) << "the game makes its objective manager";
    ASSERT_TRUE(Game->Managers.ContainsItem(Manager));
    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Receiver = ConstructObject<UBroadcastFunctorReceiver>();
    // Both objects are held only by plain fixture pointers, so they need the root reference to
    // survive a garbage collection during the test.
    Subscriber->AddToRoot();
    Receiver->AddToRoot();
    // The receiver keeps the address of Bus as its context. Bus is a fixture member and so
    // outlives the binding, which TearDown ends.
    Receiver->Bind(Subscriber, &FObjectiveBusLog::Hear, &Bus, FALSE);
    // One subscription covers the whole group; the channels in the log all begin with 0x205.
    Subscriber->Subscribe(BROADCAST_ObjectiveEvents);
    Mission = ConstructObject<UGloamMissionData>(Level->GetPackage(), FName(TEXT("Mission")));
  }
  void TearDown() override {
    // Unbound before the world goes down, so messages from the shutdown no longer reach the log.
    Receiver->Unbind();
    Subscriber->RemoveFromRoot();
    Receiver->RemoveFromRoot();
    FWorldLifeTest::TearDown();
  }

  // Constructs the object and also enters it in its parent's child list, which is what
  // registration and closing follow. An outer that is not an objective, such as the mission data,
  // has no such list. Optional objectives are made with ConstructObject instead, to keep them out
  // of it.
  template <class T> T* Make(UObject* _Outer, const char* _Name) {
    auto* Object = ConstructObject<T>(_Outer, FName(_Name));
    if (auto* Parent = Cast<UGloamObjectiveBase>(_Outer)) Parent->mChildren.AddItem(Object);
    return Object;
  }
  // An unregistered objective reads as Inactive here. Where the difference matters, the tests
  // check GetObjectiveRecordOf for null instead.
  BYTE StateOf(const UGloamObjectiveBase* _Objective) const {
    const FGloamObjectiveRecord* Record = Manager->GetObjectiveRecordOf(_Objective);
    return Record ? Record->mState : (BYTE)GLOAMOBJ_Inactive;
  }
  // Returns the lines and leaves the log empty. Called without using the result, it discards what
  // the setup published.
  std::vector<std::string> Take() {
    std::vector<std::string> Lines;
    Lines.swap(Bus.Lines);
    return Lines;
  }
  // The bus lines on one channel.
  std::vector<std::string> On(INT _Channel) const {
    char Prefix[16];
    // The space after the number makes the prefix match a whole channel and not the beginning of a
    // longer one.
    std::snprintf(Prefix, sizeof(Prefix), "%#x ", (unsigned)_Channel);
    std::vector<std::string> Lines;
    for (const std::string& Line : Bus.Lines)
      if (Line.rfind(Prefix, 0) == 0) Lines.push_back(Line);
    return Lines;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamObjectiveManager* Manager = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  UGloamMissionData* Mission = nullptr;
  FObjectiveBusLog Bus;
  FObjectiveTestTexts Texts;
};

typedef std::vector<std::string> Lines;

// -- Registration ----------------------------------------------------------------------------------

TEST_F(ObjectiveManagerTest, AGoalOfThreeObjectivesOfTwoStepsRegistersTenRecordsOnce) {
  auto* Goal = Make<UGloamObjectiveGoal>(Mission, "Goal");
  for (const char* Name : {"A", "B", "C"}) {
    auto* Objective = Make<UGloamObjective>(Goal, Name);
    Make<UGloamObjectiveStep>(Objective, (std::string(Name) + "1").c_str());
    Make<UGloamObjectiveStep>(Objective, (std::string(Name) + "2").c_str());
  }
  // Added before registration, because the record takes its starting variant then: 0 with at least
  // one variant, -1 with none.
  Goal->mTextVariants.AddItem(FGloamTessitId(TEXT("M1"), TEXT("Goal")));
  // One goal, three objectives and six steps make ten. The second call finds them all registered,
  // returns 0 and announces nothing, so the log still holds ten lines.
  EXPECT_EQ(Manager->AddObjective(Goal, TRUE), 10);
  EXPECT_EQ(Manager->AddObjective(Goal, TRUE), 0);
  EXPECT_EQ(Manager->mRecords.Num(), 10);
  ASSERT_EQ(On(BROADCAST_ObjectiveAdded).size(), 10u) << "one announcement per record";
  EXPECT_EQ(On(BROADCAST_ObjectiveAdded)[0], "0x2050001 Goal 1");
  EXPECT_EQ(On(BROADCAST_ObjectiveAdded)[1], "0x2050001 A 1") << "children after their parent, in list order";
  const FGloamObjectiveRecord* GoalRecord = Manager->GetObjectiveRecordOf(Goal);
  const FGloamObjectiveRecord* StepRecord = Manager->GetObjectiveRecordOf(Goal->mChildren(0)->mChildren(0));
  EXPECT_EQ(GoalRecord->mState, GLOAMOBJ_Inactive);
  EXPECT_EQ(GoalRecord->mCurrentVariant, 0);
  EXPECT_EQ(StepRecord->mCurrentVariant, -1) << "no text variants";
  EXPECT_EQ(StepRecord->mPreviousVariant, -1);
  EXPECT_EQ(Goal->mChildren(0)->mChildren(0)->GetText(), FString()) << "and no text";

  // Removal follows the children as registration does and counts the same ten.
  EXPECT_EQ(Manager->RemoveObjective(Goal, FALSE), 10);
  EXPECT_EQ(Manager->mRecords.Num(), 0);
}

TEST_F(ObjectiveManagerTest, TheTransitionTableAndTheEnclosingObjectiveRule) {
  const struct {
    BYTE From;  // GLOAMOBJ_MAX: not registered
    BYTE To;
    bool bAllowed;
  } Cases[] = {
      {GLOAMOBJ_MAX, GLOAMOBJ_Active, false},           {GLOAMOBJ_MAX, GLOAMOBJ_Completed, false},
      {GLOAMOBJ_Inactive, GLOAMOBJ_Active, true},       {GLOAMOBJ_Inactive, GLOAMOBJ_Canceled, true},
      {GLOAMOBJ_Inactive, GLOAMOBJ_Failed, true},       {GLOAMOBJ_Inactive, GLOAMOBJ_Completed, true},
      {GLOAMOBJ_Active, GLOAMOBJ_Active, false},        {GLOAMOBJ_Active, GLOAMOBJ_Canceled, true},
      {GLOAMOBJ_Active, GLOAMOBJ_Failed, true},         {GLOAMOBJ_Active, GLOAMOBJ_Completed, true},
      {GLOAMOBJ_Canceled, GLOAMOBJ_Active, false},      {GLOAMOBJ_Canceled, GLOAMOBJ_Failed, false},
      {GLOAMOBJ_Canceled, GLOAMOBJ_Completed, false},   {GLOAMOBJ_Failed, GLOAMOBJ_Canceled, false},
      {GLOAMOBJ_Failed, GLOAMOBJ_Completed, false},     {GLOAMOBJ_Completed, GLOAMOBJ_Canceled, false},
      {GLOAMOBJ_Completed, GLOAMOBJ_Failed, false},     {GLOAMOBJ_Completed, GLOAMOBJ_Active, false},
      {GLOAMOBJ_Active, GLOAMOBJ_Inactive, false},
  };
  INT Index = 0;
  for (const auto& Case : Cases) {
    // A fresh objective for each row, with the index keeping the names distinct. Its outer is the
    // mission data, so no enclosing goal interferes with the table.
    auto* Objective = Make<UGloamObjective>(Mission, ("Case" + std::to_string(Index++)).c_str());
    if (Case.From != GLOAMOBJ_MAX) ForceObjectiveState(Manager, Objective, Case.From);
    // Drops what forcing the state may have logged, so the check for silence sees only SetState.
    Take();
    EXPECT_EQ((bool)Objective->SetState(Case.To, TRUE), Case.bAllowed) << (int)Case.From << " -> " << (int)Case.To;
    // A refused change leaves the old state in place. For the unregistered rows StateOf gives
    // Inactive, because the refused SetState did not create a started record either.
    EXPECT_EQ(StateOf(Objective), Case.bAllowed ? Case.To : (Case.From == GLOAMOBJ_MAX ? BYTE(GLOAMOBJ_Inactive) : Case.From));
    if (!Case.bAllowed) { EXPECT_TRUE(Take().empty()) << "a refusal publishes nothing"; }
  }

  // An objective whose goal has not started cannot start; once the goal runs it can.
  auto* Goal = Make<UGloamObjectiveGoal>(Mission, "Goal");
  auto* Objective = Make<UGloamObjective>(Goal, "Inner");
  // Registers the goal and Inner together, both Inactive. Inactive to Active is allowed by the
  // table, so the refusal that follows comes from the goal alone.
  Manager->AddObjective(Goal, FALSE);
  EXPECT_FALSE(Objective->SetState(GLOAMOBJ_Active, TRUE));
  EXPECT_TRUE(Goal->SetState(GLOAMOBJ_Active, TRUE));
  EXPECT_TRUE(Objective->SetState(GLOAMOBJ_Active, TRUE));
}

// -- Closing -----------------------------------------------------------------------------------------

TEST_F(ObjectiveManagerTest, CompletingClosesActiveStepsWithTheirDefaultEndStatesAndAnnouncesThem) {
  auto* Objective = Make<UGloamObjective>(Mission, "Objective");
  auto* Plain = Make<UGloamObjectiveStep>(Objective, "Plain");
  auto* Cancels = Make<UGloamObjectiveStep>(Objective, "Cancels");
  auto* Completes = Make<UGloamObjectiveStep>(Objective, "Completes");
  auto* Done = Make<UGloamObjectiveStep>(Objective, "Done");
  Cancels->mEndsCanceled = TRUE;
  // Both flags are set on this step to show which one wins.
  Completes->mEndsCompleted = TRUE;
  Completes->mEndsCanceled = TRUE;
  Manager->AddObjective(Objective, FALSE);
  // Started from the outside in, since a parent that has not started can hold its children back.
  ASSERT_TRUE(Objective->SetState(GLOAMOBJ_Active, FALSE));
  for (UGloamObjectiveBase* Step : Objective->mChildren) Step->SetState(GLOAMOBJ_Active, FALSE);
  // Finished beforehand, so closing the objective must neither change this step nor announce it
  // again.
  Done->SetState(GLOAMOBJ_Completed, FALSE);
  Take();

  ASSERT_TRUE(Objective->SetState(GLOAMOBJ_Completed, FALSE));
  EXPECT_EQ(StateOf(Plain), GLOAMOBJ_Failed) << "neither end flag";
  EXPECT_EQ(StateOf(Cancels), GLOAMOBJ_Canceled);
  EXPECT_EQ(StateOf(Completes), GLOAMOBJ_Completed) << "completed before canceled";
  EXPECT_EQ(On(BROADCAST_ObjectiveFailed), (Lines{"0x2050005 Plain 1"})) << "closed children are announced";
  // The objective is announced first with the caller's notify of 0, then the child it closed with
  // 1. Done is absent because it was no longer Active.
  EXPECT_EQ(On(BROADCAST_ObjectiveCompleted), (Lines{"0x2050007 Objective 0", "0x2050007 Completes 1"}));

  // Canceling and failing pass their own state down.
  auto* Other = Make<UGloamObjective>(Mission, "Other");
  auto* Step = Make<UGloamObjectiveStep>(Other, "Step");
  // Set to show that the end flags count only when the parent completes; under a canceled parent
  // the step ends Canceled all the same.
  Step->mEndsCompleted = TRUE;
  Manager->AddObjective(Other, FALSE);
  Other->SetState(GLOAMOBJ_Active, FALSE);
  Step->SetState(GLOAMOBJ_Active, FALSE);
  ASSERT_TRUE(Other->SetState(GLOAMOBJ_Canceled, TRUE));
  EXPECT_EQ(StateOf(Step), GLOAMOBJ_Canceled);
}

TEST_F(ObjectiveManagerTest, TheTrackedObjectiveBecomesCurrentAndItsCompletionAnnouncesBeforeItLosesTheMark) {
  auto* Tracked = Make<UGloamObjective>(Mission, "Tracked");
  Tracked->mTrackWhenActivated = TRUE;
  auto* Quest = Make<UGloamSideQuestHunt>(Mission, "Quest");
  // The flag is set here too, so that it is the kind of objective and not an unset flag that keeps
  // the quest from becoming current.
  Quest->mTrackWhenActivated = TRUE;
  Manager->AddObjective(Tracked, FALSE);
  Manager->AddObjective(Quest, FALSE);
  EXPECT_FALSE(Manager->SetCurrentObjective(nullptr, TRUE)) << "no current objective to drop";
  EXPECT_FALSE(Manager->SetCurrentObjective(Tracked, TRUE)) << "only an Active objective can be current";
  // Started before Tracked, while nothing is current, so the null below cannot come from another
  // objective already holding the mark.
  Quest->SetState(GLOAMOBJ_Active, TRUE);
  EXPECT_EQ(Manager->mCurrentObjective, nullptr) << "a side quest is not tracked by itself";
  EXPECT_EQ(UGloamObjectiveBase::GetOwningObjective(Quest), Quest) << "though it is an objective";
  Tracked->SetState(GLOAMOBJ_Active, TRUE);
  EXPECT_EQ(Manager->mCurrentObjective, Tracked);
  TArray<UObject*> Targets;
  // The list first holds only the quest, which is Active but not current, and then also the
  // current objective.
  Targets.AddItem(Quest);
  EXPECT_FALSE(IsCurrentObjectiveAmong(Targets));
  Targets.AddItem(Tracked);
  EXPECT_TRUE(IsCurrentObjectiveAmong(Targets));
  Take();

  Tracked->SetState(GLOAMOBJ_Completed, TRUE);
  // The completion goes out first, and all three messages still name Tracked, although the manager
  // has no current objective once SetState returns.
  EXPECT_EQ(Take(), (Lines{"0x2050007 Tracked 1", "0x2050008 Tracked 1", "0x205000b Tracked 1"}));
  EXPECT_EQ(Manager->mCurrentObjective, nullptr);
}

TEST_F(ObjectiveManagerTest, AGoalCompletingWithAnyChildSilencesTheChildExactlyWhenItWasReady) {
  const struct {
    // With TRUE and a required count of 1, completing First makes 1 of 1, so the goal is ready and
    // the child's message carries notify 0. With FALSE the goal still completes with the child,
    // but the child keeps its 1.
    UBOOL bUseRequiredCount;
    bool bChildNotify;
  } Cases[] = {{TRUE, false}, {FALSE, true}};
  INT Index = 0;
  for (const auto& Case : Cases) {
    auto* Goal = Make<UGloamObjectiveGoal>(Mission, ("Goal" + std::to_string(Index)).c_str());
    Goal->mCompleteWithAnyChild = TRUE;
    Goal->mUseRequiredCount = Case.bUseRequiredCount;
    Goal->mRequiredCount = 1;
    auto* First = Make<UGloamObjective>(Goal, ("First" + std::to_string(Index)).c_str());
    // The increment stands in the last use of Index, so the names made in one round share their
    // number.
    Make<UGloamObjective>(Goal, ("Second" + std::to_string(Index++)).c_str());
    Manager->AddObjective(Goal, FALSE);
    Goal->SetState(GLOAMOBJ_Active, FALSE);
    // Second is left Inactive, so First alone brings the goal to its end.
    First->SetState(GLOAMOBJ_Active, FALSE);
    Take();
    ASSERT_TRUE(First->SetState(GLOAMOBJ_Completed, TRUE));
    const Lines Completed = On(BROADCAST_ObjectiveCompleted);
    // One line for the child and one for the goal, the child's first.
    ASSERT_EQ(Completed.size(), 2u);
    EXPECT_EQ(Completed[0], std::string("0x2050007 ") + *First->GetName() + (Case.bChildNotify ? " 1" : " 0"));
    EXPECT_EQ(StateOf(Goal), GLOAMOBJ_Completed) << "the goal completes with the child either way";
    Take();
  }
}

// -- The frame's summary --------------------------------------------------------------------------------

TEST_F(ObjectiveManagerTest, ChangesOfAFrameGiveOneSummaryPerObjectiveAndLaterOnesWaitForTheNextTick) {
  auto* Objective = Make<UGloamObjective>(Mission, "Objective");
  auto* Next = Make<UGloamObjective>(Mission, "Next");
  Manager->AddObjective(Objective, FALSE);
  Manager->AddObjective(Next, FALSE);
  // Flushes the events left by registration, so the summary checked later contains only the
  // changes made from here on.
  Manager->Tick(0.f);
  EXPECT_FALSE(Manager->IsTickable()) << "nothing waits";
  Take();

  Objective->SetState(GLOAMOBJ_Active, FALSE);
  // A null actor is enough here, as the call still marks the objective as changed.
  Manager->AddObjectiveLocation(Objective, nullptr, TRUE);
  EXPECT_TRUE(Manager->IsTickable());
  // A listener of the summary starts another objective while the masks are read.
  Bus.Listener = [&](const FBroadcastMessage& _Message) {
    if (_Message.Channel == BROADCAST_ObjectiveSummary) Next->SetState(GLOAMOBJ_Active, TRUE);
  };
  // Removes the direct messages of the two changes, leaving the log to what Tick publishes.
  Take();
  Manager->Tick(0.f);
  // The lambda captures locals by reference and must not stay hooked once the test returns.
  Bus.Listener = nullptr;
  const Lines Heard = Take();
  ASSERT_FALSE(Heard.empty());
  // The two changes are merged into one mask: 0x20 + 0x80 + 0x800 = 0x8a0. The activation passed
  // FALSE for notify, so bit 11 comes from the location alone.
  EXPECT_EQ(Heard[0], "summary Objective 0x8a0") << "bits 5 and 7, and 11 from the location's notify";
  // Next changed during this Tick, yet its summary is not sent in the same pass; otherwise a
  // listener that keeps making changes could keep Tick from ending.
  EXPECT_EQ(std::count_if(Heard.begin(), Heard.end(), [](const std::string& _Line) { return _Line.rfind("summary", 0) == 0; }), 1);
  ASSERT_EQ(Manager->mPendingEvents.Num(), 1) << "the listener's change waits";
  EXPECT_EQ(Manager->mPendingEvents(0).mObjective, Next);
  // An activation with notify TRUE sets bit 5 for the change and bit 11 for the notify.
  EXPECT_EQ(Manager->mPendingEvents(0).mMask, (1u << 5) | (1u << 11));
}

// -- Listeners calling back ---------------------------------------------------------------------------

TEST_F(ObjectiveManagerTest, AListenerRemovingOrAddingObjectivesDuringAChangeLeavesTheChangeSound) {
  auto* Goal = Make<UGloamObjectiveGoal>(Mission, "Goal");
  auto* Objective = Make<UGloamObjective>(Goal, "Objective");
  auto* Step = Make<UGloamObjectiveStep>(Objective, "Step");
  Objective->mTrackWhenActivated = TRUE;
  // The goal has to run before Objective may start, and this starts it on registration.
  Goal->mActivateWhenAdded = TRUE;
  Manager->AddObjective(Goal, FALSE);
  // Activation: the listener registers many objectives, so the records move.
  INT Added = 0;
  Bus.Listener = [&](const FBroadcastMessage& _Message) {
    // Added doubles as the guard: after the first activation it stands at 64, so later activations
    // return at once.
    if (_Message.Channel != BROADCAST_ObjectiveActivated || Added > 0) return;
    // Enough additions to make the record array grow and reallocate. A record pointer held across
    // the broadcast would then point into freed memory, so the manager has to look the record up
    // again.
    for (Added = 0; Added < 64; ++Added) Manager->AddObjective(ConstructObject<UGloamObjective>(Mission), FALSE);
  };
  ASSERT_TRUE(Objective->SetState(GLOAMOBJ_Active, TRUE));
  EXPECT_EQ(StateOf(Objective), GLOAMOBJ_Active);
  EXPECT_EQ(Manager->mCurrentObjective, Objective);
  Step->SetState(GLOAMOBJ_Active, FALSE);

  // Completion: the listener drops the whole goal while the objective closes.
  Bus.Listener = [&](const FBroadcastMessage& _Message) {
    // Step is still Active at this moment and would be closed next, but its record disappears
    // together with that of its parent.
    if (_Message.Channel == BROADCAST_ObjectiveCompleted) Manager->RemoveObjective(Goal, FALSE);
  };
  // The change still reports success, although the record it was made on no longer exists when the
  // call returns.
  EXPECT_TRUE(Objective->SetState(GLOAMOBJ_Completed, TRUE));
  Bus.Listener = nullptr;
  EXPECT_EQ(Manager->GetObjectiveRecordOf(Objective), nullptr);
  EXPECT_EQ(Manager->GetObjectiveRecordOf(Step), nullptr);
  EXPECT_EQ(Manager->mCurrentObjective, nullptr);
}

// -- Texts ---------------------------------------------------------------------------------------------

TEST_F(ObjectiveManagerTest, TextsTakeTheirVariantAndEveryOccurrenceOfACapturedPlaceholder) {
  auto* Text = ConstructObject<UGloamQuestTextSource>(Mission);
  Text->mPackage = TEXT("Mission_Texts");
  Mission->mTextSource = Text;
  auto* Objective = Make<UGloamObjective>(Mission, "Objective");
  Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("M1"), TEXT("Find")));
  Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("M1"), TEXT("Return")));
  Objective->mPlaceholderNames.AddItem(FName(TEXT("Count")));
  Objective->mPlaceholderNames.AddItem(FName(TEXT("Where")));
  // The section of a variant id becomes the table name: M1 is read from M1_txt for the text and
  // from M1_desc for the description.
  Texts.Set(TEXT("M1_txt"), TEXT("Find"), TEXT("Find %Count of %Count in %Town"));
  Texts.Set(TEXT("M1_txt"), TEXT("Return"), TEXT("Bring %Count back"));
  Texts.Set(TEXT("M1_desc"), TEXT("Find"), TEXT("Described"));
  EXPECT_EQ(Objective->GetText(), FString(TEXT("Find %Count of %Count in %Town"))) << "unregistered: variant 0, no values";
  Manager->AddObjective(Objective, FALSE);
  FGloamObjectiveRecord* Record = Manager->GetObjectiveRecordOf(Objective);
  TArray<FString> Values;
  // The first element is the value before the last capture and the second the current one, so the
  // current text shows 3 and the previous text shows 2.
  Values.AddItem(FString(TEXT("2")));
  Values.AddItem(FString(TEXT("3")));
  Record->mTextValues.Set(FName(TEXT("Count")), Values);
  EXPECT_EQ(Objective->GetText(), FString(TEXT("Find 3 of 3 in %Town"))) << "a placeholder never captured stays";
  EXPECT_EQ(Objective->GetDescription(), FString(TEXT("Described")));

  Take();
  // The ids are matched without regard to case, so m1/FIND reaches the objective. The call changes
  // nothing only because the target is not among its variants.
  Manager->ModifyObjective(FGloamTessitId(TEXT("m1"), TEXT("FIND")), FGloamTessitId(TEXT("M1"), TEXT("Nowhere")), TRUE);
  EXPECT_TRUE(Take().empty()) << "a variant it does not have changes nothing";
  Manager->ModifyObjective(FGloamTessitId(TEXT("m1"), TEXT("FIND")), FGloamTessitId(TEXT("M1"), TEXT("return")), TRUE);
  EXPECT_EQ(Take(), (Lines{"0x2050004 Objective 1"}));
  EXPECT_EQ(Objective->GetText(), FString(TEXT("Bring 3 back")));
  // Both halves come from before the change: variant 0 for the wording and the first stored value
  // for the number. The placeholder that was never captured stays here as well.
  EXPECT_EQ(Objective->GetPreviousText(), FString(TEXT("Find 2 of 2 in %Town"))) << "the values before the last capture";
  EXPECT_EQ(Objective->GetCurrentVariant().mKey, FString(TEXT("Return")));
  EXPECT_EQ(Manager->FindObjectiveByReference(FGloamTessitId(TEXT("M1"), TEXT("return"))), Objective);
  // An empty section matches nothing, even though the key is one of the objective's.
  EXPECT_EQ(Manager->FindObjectiveByReference(FGloamTessitId(TEXT(""), TEXT("Return"))), nullptr);

  // A record read from an older save: a value array cut short and a variant past the end.
  Record = Manager->GetObjectiveRecordOf(Objective);
  // Leaves just the older value "2". With no current value the placeholder stays in the text, and
  // the older one is not used in its place.
  Record->mTextValues.Find(FName(TEXT("Count")))->Remove(1);
  EXPECT_EQ(Objective->GetText(), FString(TEXT("Bring %Count back")));
  // The objective has two variants, so index 7 must give an empty text and an empty id, not a read
  // past the array.
  Record->mCurrentVariant = 7;
  EXPECT_EQ(Objective->GetText(), FString());
  EXPECT_TRUE(Objective->GetCurrentVariant().mSection.IsEmpty());
}

TEST_F(ObjectiveManagerTest, ActivationAndAVariantChangeCaptureTheLevelScriptsVariables) {
  USequence* Main = ConstructObject<USequence>(Level->GetLevel(), FName(TEXT("Main_Sequence")));
  // The variable lives one sequence below the main one, so the capture has to search nested
  // sequences too.
  USequence* Inner = ConstructObject<USequence>(Main, FName(TEXT("Inner")));
  Main->AddSequenceObject(Inner);
  // The search begins at the level's list of sequences, so Main has to be entered there.
  Level->GetLevel()->GameSequences.AddItem(Main);
  auto* Count = ConstructObject<USeqVar_Int>(Inner);
  Count->VarName = FName(TEXT("Count"));
  Count->IntValue = 3;
  Inner->AddSequenceObject(Count);
  auto* Objective = Make<UGloamObjective>(Mission, "Objective");
  Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("M1"), TEXT("Find")));
  Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("M1"), TEXT("Return")));
  Objective->mPlaceholderNames.AddItem(FName(TEXT("Count")));
  Objective->mPlaceholderNames.AddItem(FName(TEXT("Nowhere")));
  Texts.Set(TEXT("M1_txt"), TEXT("Find"), TEXT("Find %Count, %Nowhere"));
  Texts.Set(TEXT("M1_txt"), TEXT("Return"), TEXT("Return %Count"));
  Manager->AddObjective(Objective, FALSE);
  // Activation captures the value 3. The text keeps it from then on and does not follow the
  // variable.
  Objective->SetState(GLOAMOBJ_Active, FALSE);
  EXPECT_EQ(Objective->GetText(), FString(TEXT("Find 3, %Nowhere"))) << "found in a sub-sequence; a missing variable stays";
  // For a name without a variable no entry is stored at all, which is why its placeholder survives
  // in the text.
  EXPECT_FALSE(Manager->GetObjectiveRecordOf(Objective)->mTextValues.Find(FName(TEXT("Nowhere"))));
  // This alone does not alter the text. The variant change that follows captures again, moving 3
  // to the previous value and making 5 the current one.
  Count->IntValue = 5;
  Manager->ModifyObjective(FGloamTessitId(TEXT("M1"), TEXT("Find")), FGloamTessitId(TEXT("M1"), TEXT("Return")), FALSE);
  EXPECT_EQ(Objective->GetText(), FString(TEXT("Return 5")));
  EXPECT_EQ(Objective->GetPreviousText(), FString(TEXT("Find 3, %Nowhere")));
}

// -- Watched items ---------------------------------------------------------------------------------------

TEST_F(ObjectiveManagerTest, PickingUpAWatchedItemStartsTheObjectiveSilentlyOnlyWhileItsGoalRuns) {
  // The objective knows an item by its object name only.
  UObject* Item = ConstructObject<UGloamQuestTextSource>(Level->GetPackage(), FName(TEXT("Consumables_Health")));
  auto* Goal = Make<UGloamObjectiveGoal>(Mission, "Goal");
  auto* Objective = Make<UGloamObjective>(Goal, "Objective");
  Objective->mWatchedItems.AddItem(Item);
  // A null entry in the list must be skipped when the names are gathered.
  Objective->mWatchedItems.AddItem(nullptr);
  Manager->AddObjective(Goal, FALSE);
  EXPECT_EQ(Manager->FindObjectiveByWatchedItem(Item), Objective);
  ASSERT_TRUE(Objective->mItemSubscriber);
  // Builds the item message by hand, as item name, new count, old count and a flag, and delivers
  // it straight to the objective's own subscriber without going through the bus.
  auto Count = [&](INT _New, INT _Old) {
    const FBroadcastValue Values[4] = {FBroadcastValue::MakeName(Item->GetFName()), FBroadcastValue::MakeInteger(_New),
                                       FBroadcastValue::MakeInteger(_Old), FBroadcastValue::MakeBoolean(FALSE)};
    Objective->mItemSubscriber->DeliverMessage(FBroadcastMessage{BROADCAST_ItemCountChanged, 4, Values});
  };
  // The count rises, but the goal is not running. The pickup is not remembered either: starting
  // the goal afterwards leaves the objective Inactive.
  Count(1, 0);
  EXPECT_EQ(StateOf(Objective), GLOAMOBJ_Inactive) << "its goal has not started";
  Goal->SetState(GLOAMOBJ_Active, FALSE);
  Count(0, 1);
  EXPECT_EQ(StateOf(Objective), GLOAMOBJ_Inactive) << "a drop starts nothing";
  Take();
  // Only a rise counts, here from 1 to 2, and the activation it causes is announced with notify 0.
  Count(2, 1);
  EXPECT_EQ(StateOf(Objective), GLOAMOBJ_Active);
  EXPECT_EQ(On(BROADCAST_ObjectiveActivated), (Lines{"0x2050006 Objective 0"}));
  Objective->SetState(GLOAMOBJ_Completed, FALSE);
  EXPECT_EQ(Objective->mWatchedItemNames.Num(), 0) << "a completed objective no longer watches";
}

// -- Optional objectives ------------------------------------------------------------------------------------

TEST_F(ObjectiveManagerTest, AGoalStartsItsOptionalObjectivesAndClosesTheRunningOnesWithIt) {
  auto* Goal = Make<UGloamObjectiveGoal>(Mission, "Goal");
  // Made without Make, because a goal refers to its optional objectives through
  // mGloamingObjectives and not through its children.
  auto* Starting = ConstructObject<UGloamGloamingObjective_Quantitative>(Goal, FName(TEXT("Starting")));
  auto* Waiting = ConstructObject<UGloamGloamingObjective>(Goal, FName(TEXT("Waiting")));
  Starting->mActivateWhenAdded = TRUE;
  Starting->mEndsCompleted = TRUE;
  Goal->mGloamingObjectives[0] = Starting;
  // Slot 1 stays null, so walking the slots has to step over gaps.
  Goal->mGloamingObjectives[2] = Waiting;
  Manager->AddObjective(Goal, FALSE);
  // The optional objectives are registered by calls of their own. Starting has mActivateWhenAdded
  // set, but that flag has no effect while the goal is not running.
  Manager->AddObjective(Starting, FALSE);
  Manager->AddObjective(Waiting, FALSE);
  EXPECT_EQ(StateOf(Starting), GLOAMOBJ_Inactive) << "its goal was not running when it was added";
  ASSERT_TRUE(Manager->mProgress.Find(Starting)) << "a counted one asks for its progress";
  // Gives the counter a value other than zero, so that the reset below has something to clear.
  Manager->GetObjectiveProgress(Starting).Total = 5;

  // Starting the goal catches up on the flag: Starting becomes Active, while Waiting, which lacks
  // it, does not.
  ASSERT_TRUE(Goal->SetState(GLOAMOBJ_Active, FALSE));
  EXPECT_EQ(StateOf(Starting), GLOAMOBJ_Active);
  EXPECT_EQ(StateOf(Waiting), GLOAMOBJ_Inactive);
  ASSERT_TRUE(Goal->SetState(GLOAMOBJ_Completed, FALSE));
  EXPECT_EQ(StateOf(Starting), GLOAMOBJ_Completed) << "an unrated goal closes them with their own end state";

  // Reaches from the goal to its optional objectives and resets both their state and their
  // progress. The progress entry itself remains.
  Manager->ResetObjective(Goal);
  EXPECT_EQ(StateOf(Goal), GLOAMOBJ_Inactive);
  EXPECT_EQ(StateOf(Starting), GLOAMOBJ_Inactive);
  EXPECT_EQ(Manager->mProgress.Find(Starting)->Total, 0) << "the counters go back to zero";
}

// -- Checkpoints -------------------------------------------------------------------------------------------

// The checkpoint format, written field by field as the record lays it out.
struct FExpectedBytes {
  TArray<BYTE> Bytes;
  // The writer is constructed on Bytes and so must be declared after it, as members are
  // initialized in declaration order.
  FObjectWriter Writer{Bytes};
  // Each method returns the object, so a record can be written as one chain that reads like its
  // layout. Values are copied into locals or parameters because the archive operator takes its
  // operand by non-const reference.
  FExpectedBytes& Int(INT _Value) { Writer << _Value; return *this; }
  FExpectedBytes& Byte(BYTE _Value) { Writer << _Value; return *this; }
  FExpectedBytes& Text(const TCHAR* _Value) { FString Text(_Value); Writer << Text; return *this; }
  FExpectedBytes& Name(const TCHAR* _Value) { FName Name(_Value); Writer << Name; return *this; }
  FExpectedBytes& Object(UObject* _Value) { Writer << _Value; return *this; }
};

TEST_F(ObjectiveManagerTest, TheCheckpointRecordByteForByteAndBack) {
  auto* Goal = Make<UGloamObjectiveGoal>(Mission, "Goal");
  auto* Objective = Make<UGloamObjective>(Goal, "Objective");
  // Constructed but neither registered nor entered in the goal's slots, so it gets no record and
  // appears only in the progress part.
  auto* Counted = ConstructObject<UGloamGloamingObjective_Quantitative>(Goal, FName(TEXT("Counted")));
  Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("M1"), TEXT("A")));
  Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("M1"), TEXT("B")));
  // Makes Objective the current one when it starts, which fills the last field of the checkpoint.
  Objective->mTrackWhenActivated = TRUE;
  auto* Point = Level->Spawn<AGloamPointOfInterest>(FVector(0, 0, 50));
  ASSERT_TRUE(Point);
  Manager->AddObjective(Goal, FALSE);
  Goal->SetState(GLOAMOBJ_Active, FALSE);
  Objective->SetState(GLOAMOBJ_Active, FALSE);
  Manager->AddObjectiveLocation(Objective, Point, FALSE);
  EXPECT_EQ(Point->mObjectiveMarker, AGloamPointOfInterest::OBJMARKER_Main);
  Manager->ModifyObjective(FGloamTessitId(TEXT("M1"), TEXT("A")), FGloamTessitId(TEXT("M1"), TEXT("B")), FALSE);
  // Fetched only after the calls above. The fields set through it are ones the test cannot reach
  // by a normal change here.
  FGloamObjectiveRecord* Record = Manager->GetObjectiveRecordOf(Objective);
  TArray<FString> Values;
  Values.AddItem(FString(TEXT("old")));
  Values.AddItem(FString(TEXT("new")));
  Record->mTextValues.Set(FName(TEXT("Town")), Values);
  Record->mEndState = GLOAMOBJ_Canceled;
  Manager->GetObjectiveProgress(Counted).Count = 7;
  ASSERT_EQ(Manager->mRecords.Num(), 2) << "the optional objective keeps progress only";

  TArray<BYTE> Saved;
  FObjectWriter Writer(Saved);
  Manager->WriteCheckpointData(Writer);

  FExpectedBytes Expected;
  Expected.Int(2);
  // The goal shows the shortest record: no text values, state, end state, current and previous
  // variant both -1 as it has no texts, and no locations.
  Expected.Object(Goal).Int(0).Byte(GLOAMOBJ_Active).Byte(GLOAMOBJ_Inactive).Int(-1).Int(-1).Int(0);
  Expected.Object(Objective).Int(1).Name(TEXT("Town")).Int(2).Text(TEXT("old")).Text(TEXT("new"));
  // State and end state, then current variant 1 and previous variant 0, as left by the change from
  // A to B.
  Expected.Byte(GLOAMOBJ_Active).Byte(GLOAMOBJ_Canceled).Int(1).Int(0);
  Expected.Int(1).Text(*Point->GetPathName()).Object(AGloamPointOfInterest::StaticClass());
  // The progress part holds one entry of four integers, the count of 7 being the second, and the
  // reference to the current objective closes the data.
  Expected.Int(1).Object(Counted).Int(0).Int(7).Int(0).Int(0);
  Expected.Object(Objective);
  EXPECT_EQ(std::vector<BYTE>(Saved.begin(), Saved.end()), std::vector<BYTE>(Expected.Bytes.begin(), Expected.Bytes.end()));

  Manager->PreLoadCheckpoint();
  EXPECT_EQ(Manager->mRecords.Num(), 0);
  EXPECT_EQ(Manager->mCurrentObjective, nullptr);
  FObjectReader Reader(Saved);
  Manager->ReadCheckpointData(Reader);
  EXPECT_FALSE(Reader.IsError());
  // Discards what clearing and reading may have logged, so the next check sees only what
  // PostLoadCheckpoint sends.
  Take();
  Manager->PostLoadCheckpoint();
  EXPECT_EQ(Take(), (Lines{"0x2050009 Goal 0", "0x2050009 Objective 0"})) << "every objective is re-announced";
  Record = Manager->GetObjectiveRecordOf(Objective);
  ASSERT_TRUE(Record);
  EXPECT_EQ(Record->mState, GLOAMOBJ_Active);
  EXPECT_EQ(Record->mEndState, GLOAMOBJ_Canceled);
  EXPECT_EQ(Record->mCurrentVariant, 1);
  EXPECT_EQ(Record->mPreviousVariant, 0);
  ASSERT_TRUE(Record->mTextValues.Find(FName(TEXT("Town"))));
  EXPECT_EQ((*Record->mTextValues.Find(FName(TEXT("Town"))))(0), FString(TEXT("old")));
  ASSERT_EQ(Record->mLocations.Num(), 1);
  // Only the path name and class were saved, and they lead back to the actor that is still in the
  // level.
  EXPECT_EQ(Record->mLocations(0).ResolveLocation(), Point);
  EXPECT_EQ(Manager->mCurrentObjective, Objective);
  EXPECT_EQ(Manager->mProgress.Find(Counted)->Count, 7);

  // Bytes that do not read back leave no objective, and the archive tells the game info.
  const struct {
    const char* What;
    std::function<void(TArray<BYTE>&)> Spoil;
  } Damages[] = {
      {"cut short", [](TArray<BYTE>& _Bytes) { _Bytes.Remove(_Bytes.Num() - 6, 6); }},
      {"a count past the data", [](TArray<BYTE>& _Bytes) { _Bytes(0) = 0xFF; _Bytes(1) = 0xFF; _Bytes(2) = 0xFF; _Bytes(3) = 0x0F; }},
      {"a negative count", [](TArray<BYTE>& _Bytes) { _Bytes(3) = 0x80; }},
  };
  for (const auto& Damage : Damages) {
    // Each kind of damage starts from an intact copy, so the effects do not add up.
    TArray<BYTE> Spoilt = Saved;
    Damage.Spoil(Spoilt);
    FObjectReader Damaged(Spoilt);
    // The first round begins with the two records of the good load still in place, so a failed
    // read has to clear the manager and not just add nothing.
    Manager->ReadCheckpointData(Damaged);
    EXPECT_TRUE(Damaged.IsError()) << Damage.What;
    EXPECT_EQ(Manager->mRecords.Num(), 0) << Damage.What;
    EXPECT_EQ(Manager->mCurrentObjective, nullptr) << Damage.What;
  }
  // A location whose class reference names something that is no class.
  FExpectedBytes NoClass;
  // A record that is well formed up to its location, whose class field refers to the goal object.
  // That reference is the one thing left to reject.
  NoClass.Int(1).Object(Objective).Int(0).Byte(0).Byte(4).Int(0).Int(-1).Int(1).Text(TEXT("X.Y")).Object(Goal);
  NoClass.Int(0).Object(nullptr);
  FObjectReader BadClass(NoClass.Bytes);
  Manager->ReadCheckpointData(BadClass);
  EXPECT_TRUE(BadClass.IsError());
  EXPECT_EQ(Manager->mRecords.Num(), 0);
}

TEST_F(ObjectiveManagerTest, ACheckpointLoadDropsRunningTutorialGoalsWithTheirDescendantsAndKeepsTheOthers) {
  auto* Tutorial = ConstructObject<UGloamTutorialData>(Level->GetPackage(), FName(TEXT("Tutorial")));
  auto* Running = Make<UGloamObjectiveGoal>(Tutorial, "Running");
  auto* Step = Make<UGloamObjectiveStep>(Make<UGloamObjective>(Running, "RunningObjective"), "RunningStep");
  auto* Closed = Make<UGloamObjectiveGoal>(Tutorial, "Closed");
  auto* Waiting = Make<UGloamObjectiveGoal>(Tutorial, "Waiting");
  auto* MissionGoal = Make<UGloamObjectiveGoal>(Mission, "MissionGoal");
  // The casts give the initializer list a single element type.
  for (UGloamObjectiveBase* Goal : {(UGloamObjectiveBase*)Running, (UGloamObjectiveBase*)Closed, (UGloamObjectiveBase*)Waiting,
                                    (UGloamObjectiveBase*)MissionGoal})
    Manager->AddObjective(Goal, FALSE);
  // Of the three tutorial goals one runs, one is completed and one never starts; only the running
  // one is dropped by the load.
  Running->SetState(GLOAMOBJ_Active, FALSE);
  Closed->SetState(GLOAMOBJ_Completed, FALSE);
  MissionGoal->SetState(GLOAMOBJ_Active, FALSE);
  TArray<BYTE> Saved;
  FObjectWriter Writer(Saved);
  Manager->WriteCheckpointData(Writer);

  Manager->PreLoadCheckpoint();
  // Emptied after the clearing and before the read, so the removals checked below come from
  // ReadCheckpointData itself.
  Take();
  FObjectReader Reader(Saved);
  Manager->ReadCheckpointData(Reader);
  // The goal goes first and its descendants follow, each announced with notify 1.
  EXPECT_EQ(On(BROADCAST_ObjectiveRemoved), (Lines{"0x2050002 Running 1", "0x2050002 RunningObjective 1", "0x2050002 RunningStep 1"}));
  EXPECT_EQ(Manager->GetObjectiveRecordOf(Step), nullptr);
  EXPECT_EQ(StateOf(Closed), GLOAMOBJ_Completed);
  EXPECT_TRUE(Manager->GetObjectiveRecordOf(Waiting)) << "a tutorial not started stays";
  // Running like the dropped goal, but under mission data, so the load keeps it.
  EXPECT_EQ(StateOf(MissionGoal), GLOAMOBJ_Active);
}

// -- Console ------------------------------------------------------------------------------------------------

TEST_F(ObjectiveManagerTest, TheStateListingAndTheStateCommand) {
  auto* Goal = Make<UGloamObjectiveGoal>(Mission, "Goal");
  auto* Objective = Make<UGloamObjective>(Goal, "Objective");
  auto* Step = Make<UGloamObjectiveStep>(Objective, "Step");
  Make<UGloamObjectiveStep>(Objective, "Later");
  Objective->mTrackWhenActivated = TRUE;
  Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("M1"), TEXT("Find")));
  Texts.Set(TEXT("M1_txt"), TEXT("Find"), TEXT("Find the key"));
  Manager->AddObjective(Goal, FALSE);
  Goal->SetState(GLOAMOBJ_Active, FALSE);
  Objective->SetState(GLOAMOBJ_Active, FALSE);
  Manager->AddObjectiveLocation(Objective, Level->Spawn<AGloamPointOfInterest>(FVector(0, 0, 50)), FALSE);
  // Taken from the record instead of being written out, since the path depends on the test level's
  // names.
  const FString Path = Manager->GetObjectiveRecordOf(Objective)->mLocations(0).mPathName;
  const FString First = Path.Left(Path.InStr(TEXT(".")));
  // The listing prints only the first and last part of a path, so A.B.C appears as A.C. The TRUE
  // makes InStr search from the right.
  const FString Last = Path.Mid(Path.InStr(TEXT("."), TRUE) + 1);

  FLineCapture Console;
  // Points at a local object, so it has to be set back to null before the test returns.
  Manager->mConsole = &Console;
  Manager->ListToConsole(FString(), FString());
  const std::string Locations = std::string(" -> 0: Object path: ") + *First + "." + *Last + "  ";
  // The position is padded to two characters, an Inactive record is shown as "Added", and an
  // objective without variants ends in an empty text.
  EXPECT_EQ(Console.Lines, (Lines{"--- Objectives State ---", "[ 0]Active - GloamObjectiveGoal: ",
                                  "[ 1]Active - GloamObjective: Find the key" + Locations, "[ 2]Added - GloamObjectiveStep: ",
                                  "[ 3]Added - GloamObjectiveStep: ", "\n", "Current - GloamObjective: Find the key"}));

  // The state command forces by display name; then only completed records are listed, and the
  // positions keep counting the skipped ones.
  Manager->DEBUG_SetObjectiveState(2, TEXT("bogus"));
  Manager->DEBUG_SetObjectiveState(9, TEXT("Completed"));
  EXPECT_EQ(StateOf(Step), GLOAMOBJ_Inactive);
  // Position 2 is Step, after Goal and Objective in registration order. The state name is matched
  // without regard to case.
  Manager->DEBUG_SetObjectiveState(2, TEXT("completed"));
  EXPECT_EQ(StateOf(Step), GLOAMOBJ_Completed);
  Console.Lines.clear();
  Manager->ListToConsole(TEXT("completed"), FString());
  EXPECT_EQ(Console.Lines, (Lines{"--- Objectives State ---", "[ 2]Completed - GloamObjectiveStep: ", "\n",
                                  "Current - GloamObjective: Find the key"}));
  Console.Lines.clear();
  // An unknown class name stops the listing right after its heading, before the records and the
  // line for the current objective.
  Manager->ListToConsole(FString(), TEXT("NoSuchObjectiveClass"));
  EXPECT_EQ(Console.Lines, (Lines{"--- Objectives State ---", "Invalid class type(NoSuchObjectiveClass)"}));
  Console.Lines.clear();
  // Failing also takes the current mark away, hence "Current - None" in the last listing.
  Objective->SetState(GLOAMOBJ_Failed, FALSE);
  // The class is named without its U prefix. The goal and the steps are not of this class, so only
  // position 1 is listed.
  Manager->ListToConsole(FString(), TEXT("GloamObjective"));
  EXPECT_EQ(Console.Lines, (Lines{"--- Objectives State ---", "[ 1]Failed - GloamObjective: Find the key" + Locations, "\n", "Current - None"}))
      << "a closed objective keeps its locations";
  Manager->mConsole = nullptr;
}

}  // namespace
