// The giver conversations, played out frame by frame through the quest-giver node: each line the
// giver starts is finished by its animation notification the frame after, and the test acts as
// the player at the giver's menus.
#include "GloamHUD.h"
#include "GloamUILoadingScreen.h"
#include "GSOBActionQuestGiverNode.h"
#include "GSOQuestGiver.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataGivers.h"
#include "Data/GSOPropertyValue.h"
#include "GiverConversation.h"
#include "GiverInteraction.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamBarkParams.h"
#include "GloamInputManager.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "ObjectiveTestSupport.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamUIObjectiveMenu.h"
#include "GloamMissionData.h"
#include "InGameMenus/GloamUIStationMenu.h"
#include "GloamUISubtitlesManager.h"
#include "PCKeyboardMouseInput.h"
#include "SubtitlesTestSupport.h"
#include "UnGC.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The world of a conversation: the bark system gives mLinesPerTalk greeting lines per talk state
// ("QuestGiver_Greet_<n>", n counting the talk's lines from 1, or mLineNames), each one playing
// as it is made.
class FTestGiverInteraction : public FGiverInteraction {
public:
  // Each request was added to the root when it was made. The interaction is a member of the
  // fixture, so this runs after TearDown's collection, and the requests become free for a later
  // one.
  ~FTestGiverInteraction() override {
    for (UGloamBarkRequestBase* Request : mRequests) Request->RemoveFromRoot();
  }
  FLOAT GetWorldTimeSeconds() const override { return mTime; }
  INT GetProgressIndex() const override { return mProgress; }
  INT GetSoftRevisitId() const override { return mSoftRevisitId; }
  UGloamObjectiveManager* GetObjectiveManager() const override { return mObjectives; }
  UGloamUIComponentManager* GetUIComponentManager() const override { return mUI; }
  UGloamBarkRequestBase* RequestGiverBark(FGloamBarkParams& _Params) override {
    // The variant is stored crosswise in the scripted values; the total count comes last.
    mAsked.push_back({_Params.FeedbackType, _Params.ScriptedB, _Params.ScriptedF});
    // ScriptedF is the number of lines the talk has had so far. With one line per talk, the first
    // question (0) gets a line and the second (1) gets null, which is how the talk learns that it
    // is over.
    if (_Params.ScriptedF >= mLinesPerTalk) return nullptr;
    auto* Request = ConstructObject<UGloamAIBarkRequest>();
    Request->AddToRoot();
    Request->mState = UGloamBarkRequestBase::BARKSTATE_Playing;
    Request->Line.GroupName = TEXT("QuestGiver_Greet");
    // Without given names the line is called by its number, so a count of 0 makes "1". With given
    // names the count picks one and wraps round at the end of the list.
    Request->Line.LineName = mLineNames.empty() ? FString::Printf(TEXT("%d"), _Params.ScriptedF + 1)
                                                : FString(mLineNames[_Params.ScriptedF % mLineNames.size()].c_str());
    Request->Line.Text1 = TEXT("Evening, stranger.");
    Request->Line.LocalizationFile = TEXT("QuestGiverBarks");
    mRequests.push_back(Request);
    return Request;
  }
  // The playing requests end (5), and the machine hears of each.
  void FinishBarks() {
    for (UGloamBarkRequestBase* Request : mRequests) {
      if (Request->mState != UGloamBarkRequestBase::BARKSTATE_Playing) continue;
      // The state changes before the event goes out, so the machine already finds the request
      // completed when it handles the event. Finished requests stay in the list and are passed
      // over the next time.
      Request->mState = UGloamBarkRequestBase::BARKSTATE_Completed;
      if (mMachine.IsStarted()) mMachine.DispatchEvent(FGloamBarkEvent(static_cast<UGloamAIBarkRequest*>(Request)));
    }
  }

  struct FAsked {
    INT Category, Variant, Total;
  };
  // The clock stands still at 100 unless a test moves it; last visits are set relative to this
  // value.
  FLOAT mTime = 100.f;
  INT mProgress = 0;
  INT mSoftRevisitId = 0;
  INT mLinesPerTalk = 1;
  std::vector<std::string> mLineNames;
  std::vector<FAsked> mAsked;
  std::vector<UGloamBarkRequestBase*> mRequests;
  UGloamObjectiveManager* mObjectives = nullptr;
  UGloamUIComponentManager* mUI = nullptr;
};

FGiverLine Line(const char* _Animation) {
  FGiverLine Result;
  Result.mAnimation = FName(_Animation);
  return Result;
}

class GiverConversationTest : public testing::Test {
protected:
  void SetUp() override {
    Store = MakeStore();
    Objectives = Keep(ConstructObject<UGloamObjectiveManager>());
    UI = Keep(ConstructObject<UGloamUIComponentManager>());
    // The menus count themselves in and out on this HUD, which is where the tests read mOpenMenus
    // and mNotificationFlushes.
    UI->HUD = Keep(ConstructObject<AGloamHUD>());
    Menu = Cast<UGloamUIObjectiveMenuComponent>(UI->RegisterComponent(UGloamUIObjectiveMenuComponent::StaticClass(), GLOAMUI_ObjectiveMenu));
    Shop = Cast<UGloamUIStationMenuComponent>(UI->RegisterComponent(UGloamUIStationMenuComponent::StaticClass(), GLOAMUI_StationMenu));
    Shop->Init();
    Screen = Cast<UGloamUITransitionScreen>(UI->RegisterComponent(UGloamUITransitionScreen::StaticClass(), GLOAMUI_TransitionScreen));
    Hero = Keep(ConstructObject<AGloamPawn_Hero>());
    Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Controller = Keep(ConstructObject<AGloamPlayerController>());
    Controller->mInputManager = ConstructObject<UGloamInputManager>(Controller);
    Controller->mInputManager->Init();
    Hero->Controller = Controller;
    Interaction.mObjectives = Objectives;
    Interaction.mUI = UI;
    Interaction.mHero = Hero;
    Node = Keep(ConstructObject<UGSOBActionQuestGiverNode>());
    Sounds = UGloamAudioDevice::OnUISoundEventPosted().Add([this](DWORD _Id) { SoundIds.push_back(_Id); });
    Notes = UGloamObjectiveManager::OnObjectiveUpdate().Add([this](UGloamObjectiveBase* _Objective, INT _State, UBOOL _bFlag, UBOOL _bHighlight) {
      // One text for each notification, so that a test can compare the whole sequence at once:
      // "Goal0 0 flag highlighted" is the object's name, the new state and the two switches that
      // were on.
      Notified.push_back(std::string(*_Objective->GetName()) + " " + std::to_string(_State) + (_bFlag ? " flag" : "") +
                         (_bHighlight ? " highlighted" : ""));
    });
    // A fixed seed makes random choices come out the same in every run.
    appSrand(7);
  }

  void TearDown() override {
    // The order matters: the conversation ends while its context, its store and its objects are
    // still there, the context goes next, and only then do the objects lose their root and get
    // collected.
    Node->EndConversation();
    Context.reset();
    for (UObject* Object : Kept) Object->RemoveFromRoot();
    UObject::CollectGarbage();
  }

  // The giver's properties as its configuration makes them.
  static std::unique_ptr<FGSOPropertyList> MakeStore() {
    auto Result = std::make_unique<FGSOPropertyList>(FName(TEXT("GiverProperties")));
    // Both switches have to exist from the start, because the conversation writes only properties
    // that it finds.
    Result->AddValue(new FGSOPropertyBool(NAME_mIsExiting, 0));
    Result->AddValue(new FGSOPropertyBool(NAME_mShowMenu, 0));
    return Result;
  }

  // Roots the object against garbage collection for the length of the test; TearDown unroots all
  // that were passed through here.
  template <class T> T* Keep(T* _Object) {
    _Object->AddToRoot();
    Kept.push_back(_Object);
    return _Object;
  }

  // A giver configuration of the class, with a distinct animation for each of its lines.
  template <class T> T* MakeConfig() {
    T* Config = Keep(ConstructObject<T>());
    auto* Template = Keep(ConstructObject<UGSOConfigDataJobGiver>());
    // With the clock at 100, a visit later than 70 is a recent one.
    Template->RecentVisitWindow = 30.f;
    Config->SetTemplate(Template);
    Config->mGreet = Line("Greet");
    // Both talk entries get the same animation, so the recorded line is "Talk" whichever of the
    // two is used.
    Config->mTalk[0] = Config->mTalk[1] = Line("Talk");
    Config->mAccept = Line("Accept");
    Config->mGoodbyeGiven = Line("GoodbyeGiven");
    Config->mGoodbyeNothingGiven = Line("GoodbyeNothingGiven");
    Config->mNoJobNothingLeft = Line("NoJobNothingLeft");
    Config->mNoJobAllDone = Line("NoJobAllDone");
    return Config;
  }
  // An objective giver with objectives in the given states (-1: not registered), each with one goal.
  // The quest data a giver's objectives belong to: a job's, or the side content's.
  UObject* QuestOf(const UGSOConfigDataObjectiveGiverBaseInstance* _Config) {
    // The result becomes the outer object of the giver's objectives, so a side quest giver's
    // objectives lie in side content data and any other giver's in job data.
    if (_Config->IsA(UGSOConfigDataSideQuestGiverInstance::StaticClass())) return Keep(ConstructObject<UGloamSideContentData>());
    return Keep(ConstructObject<UGloamJobData>());
  }
  template <class T> T* MakeObjectiveGiver(std::initializer_list<INT> _States) {
    T* Config = MakeConfig<T>();
    UObject* Quest = QuestOf(Config);
    INT Index = 0;
    for (INT State : _States) {
      auto* Objective = Keep(ConstructObject<UGloamObjective>(Quest, FName(*FString::Printf("Objective%d", Index))));
      Objective->mChildren.AddItem(ConstructObject<UGloamObjective>(Objective, FName(*FString::Printf("Goal%d", Index))));
      // A state below 0 leaves the objective unknown to the manager, which is what makes it one
      // the giver can still offer.
      if (State >= 0) ForceObjectiveState(Objectives, Objective, (BYTE)State);
      // The unlock index of -1 puts no progress condition on the objective; a test that wants one
      // sets it afterwards.
      Config->mObjectives.AddItem(FGloamGiverObjective{Objective, -1});
      // The animations carry the index, so the record shows which position a line was taken from:
      // "TurnIn0" and "Offer1" come from different objectives.
      Config->mOfferTalk[Index] = Line(("Offer" + std::to_string(Index)).c_str());
      Config->mReminderTalk[Index] = Line(("Reminder" + std::to_string(Index)).c_str());
      Config->mTurnInTalk[Index] = Line(("TurnIn" + std::to_string(Index)).c_str());
      ++Index;
    }
    return Config;
  }
  UGloamObjective* ObjectiveOf(UGSOConfigDataObjectiveGiverBaseInstance* _Config, INT _Index) {
    return _Config->mObjectives(_Index).mObjective;
  }

  // MakeStore leaves this property out, so a store without this call stands for a giver that has
  // no last visit at all, which is not the same as a time of 0.
  void SetLastVisit(FLOAT _Time) { Store->AddValue(new FGSOPropertyFloat(NAME_mLastInteractionTime, _Time)); }
  UBOOL ReadName(FName _Name, FName& _Out) {
    // A missing property leaves _Out as it was and gives FALSE.
    const FGSOPropertyName* Value = Store->Find<FGSOPropertyName>(_Name);
    if (Value) _Out = Value->Value;
    return Value != nullptr;
  }
  UBOOL ReadBool(FName _Name) {
    const FGSOPropertyBool* Value = Store->Find<FGSOPropertyBool>(_Name);
    return Value && Value->Value;
  }

  UBOOL Start(UGSOConfigDataGiverBaseInstance* _Config) {
    // A new conversation ends the one before, whose giver data goes after.
    FGiverConversationContext* Started = Node->StartConversation(_Config, Store.get(), FName(TEXT("GiverKey")), &Interaction);
    // Null means that nothing was started; Context then keeps what it had, and the caller gets
    // FALSE.
    if (Started) Context.reset(Started);
    return Started != nullptr;
  }
  UBOOL IsIn(EGiverState _State) { return Interaction.mMachine.IsInState(GetGiverStateTypeId(_State)); }

  // Frames until the conversation is over, _Act runs after each frame, or _MaxFrames pass; each
  // line the giver starts is recorded and finished the next frame. TRUE when it is over.
  UBOOL Play(INT _MaxFrames = 200, const std::function<void()>& _Act = {}) {
    for (INT Frame = 0; Frame < _MaxFrames; ++Frame) {
      // The conversation moves first, and only then are its new lines answered. What the test does
      // in this frame therefore reaches the conversation with the next update.
      if (Node->UpdateConversation(0.1f)) return TRUE;
      Interaction.FinishBarks();
      const FGSOPropertyName* Animation = Store->Find<FGSOPropertyName>(NAME_mObjectAnimStateId);
      // Idle is not a line, and an animation still standing from the frame before is not a new
      // one. It follows that the same line twice in a row is recorded once, and that a test
      // starting a second conversation has to clear LastAnimation, or an equal first line would be
      // lost.
      if (Animation && Animation->Value != FName(NAME_Idle) && Animation->Value != LastAnimation) {
        LastAnimation = Animation->Value;
        Played.push_back(*Animation->Value.ToString());
        Node->OnGiverAnimationNotify(Animation->Value);
      }
      // Runs after the frame's lines were finished, so a menu closed here is seen closed by the
      // next update.
      if (_Act) _Act();
    }
    return FALSE;
  }
  // Plays until the menu is open, and one frame more (the giver settles into its idle then);
  // TRUE when it is open.
  UBOOL PlayUntilMenu(UGloamUIComponent* _Menu) {
    for (INT Frame = 0; Frame < 100 && !_Menu->mbOpen; ++Frame) {
      // TRUE from Play means that the conversation ended before any menu opened, which is a
      // failure for the caller.
      if (Play(1)) return FALSE;
    }
    Play(1);
    return _Menu->mbOpen;
  }
  // The station's menu opens through its component, which puts the UI in its menu state.
  UBOOL PlayUntilShop() {
    for (INT Frame = 0; Frame < 100 && UI->UIState != UIState_Menu; ++Frame) {
      if (Play(1)) return FALSE;
    }
    Play(1);
    return UI->UIState == UIState_Menu;
  }

  std::unique_ptr<FGSOPropertyList> Store;
  FTestGiverInteraction Interaction;
  UGloamObjectiveManager* Objectives = nullptr;
  UGloamUIComponentManager* UI = nullptr;
  UGloamUIObjectiveMenuComponent* Menu = nullptr;
  UGloamUIStationMenuComponent* Shop = nullptr;
  UGloamUITransitionScreen* Screen = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Controller = nullptr;
  UGSOBActionQuestGiverNode* Node = nullptr;
  // The giver data of the conversation last started; the test owns it as the interaction's frame does.
  std::unique_ptr<FGiverConversationContext> Context;
  std::vector<UObject*> Kept;
  std::vector<DWORD> SoundIds;
  Lines Played;
  Lines Notified;
  FName LastAnimation;
  FHookRegistration Sounds;
  FHookRegistration Notes;
};

TEST_F(GiverConversationTest, TheGreetingBarksFollowTheFirstMeetingAndTheRecentVisitWindow) {
  // The clock stands at 100 and the window is 30 seconds; -1: the giver has no last time at all.
  const struct {
    FLOAT LastVisit;
    INT Variant;
  } Cases[] = {{0.f, GIVERGREETING_FirstMeeting}, {-5.f, GIVERGREETING_FirstMeeting}, {90.f, GIVERGREETING_RecentVisit},
               {70.f, GIVERGREETING_Visit}, {60.f, GIVERGREETING_Visit}, {-1.f, GIVERGREETING_Visit}};
  for (const auto& Case : Cases) {
    // Each case needs a new store, as the last visit and the switches of the one before would
    // still be in it.
    Store = MakeStore();
    Played.clear();
    LastAnimation = FName();
    SoundIds.clear();
    Interaction.mAsked.clear();
    if (Case.LastVisit != -1.f) SetLastVisit(Case.LastVisit);
    ASSERT_TRUE(Start(MakeObjectiveGiver<UGSOConfigDataJobGiverInstance>({-1})));
    EXPECT_TRUE(ReadBool(NAME_mShowMenu));
    EXPECT_FALSE(ReadBool(NAME_mIsExiting));
    Play(3);
    ASSERT_FALSE(Interaction.mAsked.empty()) << Case.LastVisit;
    EXPECT_EQ(Interaction.mAsked[0].Category, 17) << Case.LastVisit;
    EXPECT_EQ(Interaction.mAsked[0].Variant, Case.Variant) << Case.LastVisit;
    EXPECT_EQ(Interaction.mAsked[0].Total, 0) << Case.LastVisit;
    ASSERT_FALSE(Played.empty()) << Case.LastVisit;
    EXPECT_EQ(Played[0], "Greet") << Case.LastVisit;
    ASSERT_FALSE(SoundIds.empty());
    EXPECT_EQ(SoundIds[0], (DWORD)GLOAMSOUND_GiverGreeting);
    // The conversation works on the store it was given, so it has to end before the next round
    // replaces that store.
    Node->EndConversation();
  }
}

TEST_F(GiverConversationTest, AJobGiverHandsOutWhatThePlayerTakesAndSaysGoodbyeForIt) {
  // One objective of each kind: the first is free to offer, the second will be locked by progress,
  // the third is already active. Only the first may show up in the menu.
  auto* Config = MakeObjectiveGiver<UGSOConfigDataJobGiverInstance>({-1, -1, GLOAMOBJ_Active});
  // The test's progress stays at 0, below the 3 asked for here.
  Config->mObjectives(1).mUnlockIndex = 3;  // not yet
  SetLastVisit(10.f);
  ASSERT_TRUE(Start(Config));
  ASSERT_TRUE(GetPCKeyboardMouseInput());
  EXPECT_EQ(GetPCKeyboardMouseInput()->GetCursorMode(), PCCURSOR_Menu) << "the conversation's menus take the mouse";
  ASSERT_TRUE(PlayUntilMenu(Menu));
  EXPECT_TRUE(IsIn(GIVERSTATE_ObjectiveMenu));
  EXPECT_TRUE(Interaction.IsMenuOpen());
  EXPECT_EQ(UI->GetBaseHUD()->mOpenMenus[2], 1);
  EXPECT_EQ(Hero->GetNamedParameter(FName(TEXT("Giver_bScreenPosCenter")), -1), 1);
  ASSERT_EQ(Menu->mObjectives.Num(), 1);  // registered and locked ones are not offered
  EXPECT_EQ(Menu->mObjectives(0), ObjectiveOf(Config, 0));

  // The player takes it: the giver says "Accept", then idles again while the menu stays open.
  Menu->mGiver->GiveObjective(ObjectiveOf(Config, 0), TRUE);
  // The result is not checked, because the conversation is not meant to end here: it stays with
  // the open menu until the player closes it.
  Play(10);
  EXPECT_EQ(Played, (Lines{"Greet", "Accept"}));
  EXPECT_TRUE(IsIn(GIVERSTATE_ObjectiveMenu));

  Menu->Close();
  ASSERT_TRUE(Play());
  EXPECT_EQ(Played, (Lines{"Greet", "Accept", "GoodbyeGiven"}));
  EXPECT_FALSE(Interaction.IsMenuOpen());
  EXPECT_EQ(UI->GetBaseHUD()->mOpenMenus[2], 0);
  EXPECT_TRUE(ReadBool(NAME_mIsExiting));  // a job giver's menu ends the conversation
  EXPECT_EQ(UI->GetBaseHUD()->mNotificationFlushes, 1);
  // The notice is for the objective's goal, not for the objective itself, and there is only one
  // although the player could have taken more.
  EXPECT_EQ(Notified, (Lines{"Goal0 0 flag highlighted"}));
  EXPECT_EQ(ObjectiveOf(Config, 0)->mChildren(0)->mFlags, 0);  // highlighted only while notified
  EXPECT_EQ(Controller->mLastObjectiveNotificationKind, 2);
  EXPECT_EQ(SoundIds, (std::vector<DWORD>{GLOAMSOUND_GiverGreeting, GLOAMSOUND_GiverGoodbye}));
  Node->EndConversation();
  EXPECT_EQ(GetPCKeyboardMouseInput()->GetCursorMode(), PCCURSOR_Ordinary);
}

TEST_F(GiverConversationTest, TheGoodbyeLineFollowsWhatIsLeftOrEndsSilently) {
  struct FCase {
    bool bSideQuest;
    std::vector<INT> States;
    bool bSideQuestOut;  // the first objective is the side quest out
    const char* Goodbye;  // null: ends without a line
  };
  // The rows cross the giver's kind with what is left to offer. Two completed or two active
  // objectives leave a job giver nothing, hence "NoJobAllDone"; one active and one unregistered
  // leave an offer that the player turns down, hence "GoodbyeNothingGiven". The same two active
  // objectives with a side quest giver end in "NoJobNothingLeft" instead.
  const FCase Cases[] = {
      {false, {GLOAMOBJ_Completed, GLOAMOBJ_Completed}, false, "NoJobAllDone"},
      {false, {GLOAMOBJ_Active, GLOAMOBJ_Active}, false, "NoJobAllDone"},  // a job giver's last check holds
      {false, {GLOAMOBJ_Active, -1}, false, "GoodbyeNothingGiven"},
      {true, {GLOAMOBJ_Active, -1}, true, nullptr},  // busy with its side quest: silent
      {true, {GLOAMOBJ_Active, GLOAMOBJ_Active}, false, "NoJobNothingLeft"},
  };
  for (const FCase& Case : Cases) {
    // This store has no exiting or menu switch, unlike MakeStore's; the choice of the goodbye does
    // not depend on them.
    Store = std::make_unique<FGSOPropertyList>(FName(TEXT("GiverProperties")));
    Played.clear();
    LastAnimation = FName();
    SetLastVisit(10.f);
    UGSOConfigDataObjectiveGiverBaseInstance* Config;
    if (Case.bSideQuest) {
      Config = MakeConfig<UGSOConfigDataSideQuestGiverInstance>();
    } else {
      Config = MakeConfig<UGSOConfigDataJobGiverInstance>();
    }
    UObject* Quest = QuestOf(Config);
    INT Index = 0;
    for (INT State : Case.States) {
      auto* Objective = Keep(ConstructObject<UGloamObjective>(Quest));
      if (State >= 0) ForceObjectiveState(Objectives, Objective, (BYTE)State);
      Config->mObjectives.AddItem(FGloamGiverObjective{Objective, -1});
      Config->mReminderTalk[Index++] = Line("Reminder");
    }
    if (Case.bSideQuestOut) Store->AddValue(new FGSOPropertyObject(NAME_mCurrentSideQuest, ObjectiveOf(Config, 0)));
    ASSERT_TRUE(Start(Config));
    // Whatever opens, the player closes without taking anything.
    ASSERT_TRUE(Play(200, [&] {
      // Closes the menu in whichever frame it opens. In the cases where none opens, this does
      // nothing and the conversation ends by itself.
      if (Menu->mbOpen) Menu->Close();
    })) << Case.Goodbye;
    // Only the last line is compared; the greeting and any reminder before it are left open.
    const std::string Last = Played.empty() ? "" : Played.back();
    if (Case.Goodbye) {
      EXPECT_EQ(Last, Case.Goodbye);
    } else {
      // The silent ending may still have played other lines earlier, so the check is only that the
      // last one is none of these goodbyes.
      EXPECT_TRUE(Last != "GoodbyeNothingGiven" && Last != "NoJobNothingLeft" && Last != "NoJobAllDone") << Last;
    }
    Node->EndConversation();
  }
}

TEST_F(GiverConversationTest, ACompletedSideQuestIsTurnedInThenTheNextIsOffered) {
  auto* Config = MakeObjectiveGiver<UGSOConfigDataSideQuestGiverInstance>({GLOAMOBJ_Completed, -1});
  // The first objective is completed but is still stored as the side quest out, so the giver has
  // to take it back before it can offer anything.
  UGloamObjective* Done = ObjectiveOf(Config, 0);
  auto* Journal = Keep(ConstructObject<UGloamObjective>(INVALID_OBJECT, FName(TEXT("Journal0"))));
  Journal->mChildren.AddItem(ConstructObject<UGloamObjective>(Journal, FName(TEXT("JournalGoalA"))));
  Journal->mChildren.AddItem(ConstructObject<UGloamObjective>(Journal, FName(TEXT("JournalGoalB"))));
  // The journal entry has two goals, so that the notifications can show which of them is named:
  // the last goal, followed by the entry itself.
  Done->mJournalEntry = Journal;
  Store->AddValue(new FGSOPropertyObject(NAME_mCurrentSideQuest, Done));
  SetLastVisit(10.f);
  ASSERT_TRUE(Start(Config));
  ASSERT_TRUE(PlayUntilMenu(Menu));
  // Turned in at its position, then the offer at the completed count's (1).
  EXPECT_EQ(Played, (Lines{"Greet", "TurnIn0", "Offer1"}));
  EXPECT_EQ(Notified, (Lines{"JournalGoalB 3", "Journal0 3"}));
  EXPECT_EQ(Objectives->GetObjectiveRecordOf(Done)->mState, GLOAMOBJ_Completed);
  // The property stays in the store with a null object. It is emptied when the quest is turned in,
  // not when the next one is taken.
  EXPECT_EQ(Store->Find<FGSOPropertyObject>(NAME_mCurrentSideQuest)->Value, nullptr);

  // Taking the next one makes it the side quest out; the goodbye reminds of it.
  Menu->mGiver->GiveObjective(ObjectiveOf(Config, 1), TRUE);
  // Lets the "Accept" line play out before the menu closes, so that it comes ahead of the reminder
  // and the goodbye in the record.
  Play(5);
  Menu->Close();
  ASSERT_TRUE(Play());
  EXPECT_EQ(Played, (Lines{"Greet", "TurnIn0", "Offer1", "Accept", "Reminder1", "GoodbyeGiven"}));
  EXPECT_EQ(Store->Find<FGSOPropertyObject>(NAME_mCurrentSideQuest)->Value, ObjectiveOf(Config, 1));
  EXPECT_TRUE(ReadBool(NAME_mIsExiting));
  EXPECT_EQ(Hero->GetNamedParameter(FName(TEXT("Giver_bScreenPosCenter")), -1), 1);  // back after the menu
}

class FenceConversationTest : public GiverConversationTest {
protected:
  // The focus points sold come in by name, through the running game's item database.
  void SetUp() override {
    // The base sets up first, since Keep and the hero's inventory come from there.
    GiverConversationTest::SetUp();
    SavedGame = GCurrentGameInfo;
    Game = Keep(ConstructObject<AGloamGameInfo>());
    Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    auto* Focus = ConstructObject<UGloamInventoryItemSettings>(Game->ItemDatabase, FName(NAME_Core_FocusPoint));
    // The sale looks the item up by name, so it has to be entered under the same name that
    // FocusPoints() counts in the hero's inventory.
    Game->ItemDatabase->mItemsByName.Set(Focus->GetFName(), Focus);
    GCurrentGameInfo = Game;
  }
  void TearDown() override {
    // The global is put back before the base unroots and collects the game made here; otherwise it
    // would point to a collected object.
    GCurrentGameInfo = SavedGame;
    GiverConversationTest::TearDown();
  }
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGSOConfigDataHollowdamesInstance* MakeFence() {
    auto* Config = MakeConfig<UGSOConfigDataHollowdamesInstance>();
    // Each offer is a price and the progress it needs. At progress 0 only the first is for sale;
    // the second waits for 5.
    Config->mFocusPointPrices.AddItem(FGloamFocusPointOffer{100, 0});
    Config->mFocusPointPrices.AddItem(FGloamFocusPointOffer{200, 5});
    Config->mTransition = FName(TEXT("FadeToBlack"));
    Config->mAudioDescriptorId = FName(TEXT("FenceDeal"));
    return Config;
  }
  void AddDealAudio(FLOAT _Length) {
    auto* Audio = Keep(ConstructObject<UGSOComponentInstanceAudioDescriptor>());
    // Has to equal the configuration's mAudioDescriptorId, which is how the purchase finds its
    // audio among the component instances.
    Audio->mNameId = FName(TEXT("FenceDeal"));
    Audio->mLength = _Length;
    Interaction.mComponentInstances.AddItem(Audio);
  }
  void BuyAtTheMenu() {
    ASSERT_TRUE(PlayUntilMenu(Menu));
    ASSERT_NE(Menu->mFence, nullptr);
    // Marks the offer as bought, as the menu would. The purchase itself starts only after the menu
    // has closed.
    Menu->mFence->SetBought();
    Menu->Close();
  }
  INT FocusPoints() { return Hero->mInventory->GetItemCount(NAME_Core_FocusPoint); }
  INT Sold() {
    const FGSOPropertyInt* Value = Store->Find<FGSOPropertyInt>(NAME_mFocusPointSold);
    // A store without the property counts as nothing sold yet.
    return Value ? Value->Value : 0;
  }
};

TEST_F(FenceConversationTest, APurchaseLocksInputBehindTheTransitionAndAddsOneFocusPoint) {
  AddDealAudio(0.5f);
  ASSERT_TRUE(Start(MakeFence()));
  BuyAtTheMenu();
  // A few frames carry the conversation from the closed menu into the purchase, short of its end.
  Play(3);
  ASSERT_TRUE(IsIn(GIVERSTATE_Purchase));
  UGloamInputManager* Input = Controller->mInputManager;
  EXPECT_TRUE(Input->IsActionBlocked(FName(TEXT("GameMenu_Open"))));
  EXPECT_TRUE(Input->IsActionBlocked(NAME_JournalMenu_OpenOnly));
  EXPECT_TRUE(Input->IsActionMapEnabled(NAME_Cinematics));
  EXPECT_EQ(UI->UIState, 0);
  EXPECT_TRUE(Screen->mbOpen);
  EXPECT_EQ(Screen->mTransition, FName(TEXT("FadeToBlack")));
  // The audio, and its wait, start once the screen shows.
  Play(10);
  EXPECT_TRUE(IsIn(GIVERSTATE_Purchase));
  // Nothing brings the screen up in this test, so the flag is set by hand; from here the audio's
  // half second counts.
  Screen->mbShowing = 1;
  ASSERT_TRUE(Play());
  EXPECT_EQ(Played, (Lines{"Greet", "Accept"}));  // a bought offer ends without a goodbye line
  EXPECT_EQ(FocusPoints(), 1);
  EXPECT_EQ(Sold(), 1);
  EXPECT_FALSE(Input->IsActionBlocked(FName(TEXT("GameMenu_Open"))));
  EXPECT_FALSE(Input->IsActionMapEnabled(NAME_Cinematics));
  EXPECT_EQ(UI->UIState, 2);
  EXPECT_EQ(UI->mMenuLayers.Num(), 0);
  EXPECT_FALSE(Screen->mbOpen);
  EXPECT_TRUE(ReadBool(NAME_mIsExiting));
}

TEST_F(FenceConversationTest, WithoutScreenOrAudioThePurchaseEndsAtOnceAndStillCounts) {
  // No audio is added either, so the purchase has nothing to wait for. The focus point and the
  // sold count must not depend on the two.
  UI->UnregisterComponent(GLOAMUI_TransitionScreen);
  ASSERT_TRUE(Start(MakeFence()));
  BuyAtTheMenu();
  ASSERT_TRUE(Play(20));
  EXPECT_EQ(FocusPoints(), 1);
  EXPECT_EQ(Sold(), 1);
}

TEST_F(FenceConversationTest, LeavingDuringAPurchaseReleasesTheInputAndKeepsThePurchase) {
  AddDealAudio(0.5f);
  ASSERT_TRUE(Start(MakeFence()));
  BuyAtTheMenu();
  Play(3);
  ASSERT_TRUE(IsIn(GIVERSTATE_Purchase));
  // Ends the conversation in the middle of the purchase, while the screen has not shown yet. The
  // item is still added once and counted once, and the blocked input and the menu layer are given
  // back on this way out too.
  Node->EndConversation();
  EXPECT_EQ(FocusPoints(), 1);
  EXPECT_EQ(Sold(), 1);
  EXPECT_FALSE(Controller->mInputManager->IsActionBlocked(NAME_JournalMenu_Open));
  EXPECT_EQ(UI->mMenuLayers.Num(), 0);
}

TEST_F(FenceConversationTest, WithNothingLeftToSellTheFenceGoesStraightToItsGoodbye) {
  // The sold count is also the position of the next offer: with 1 sold, the second is next, and it
  // is out of reach at progress 0. With an empty sale the giver sets its exiting switch at the
  // start and never greets.
  Store->AddValue(new FGSOPropertyInt(NAME_mFocusPointSold, 1));  // the second offer needs progress 5
  ASSERT_TRUE(Start(MakeFence()));
  EXPECT_TRUE(ReadBool(NAME_mIsExiting));
  EXPECT_FALSE(ReadBool(NAME_mShowMenu));
  ASSERT_TRUE(Play());
  EXPECT_EQ(Played, (Lines{"NoJobNothingLeft"}));
  EXPECT_FALSE(Menu->mbOpen);
  EXPECT_EQ(FocusPoints(), 0);

  // Once the story gets there, it is for sale again.
  Interaction.mProgress = 5;
  Played.clear();
  LastAnimation = FName();
  // The store is the same as before, so the sold count of 1 still stands. Only the progress of 5
  // makes the second offer available.
  ASSERT_TRUE(Start(MakeFence()));
  EXPECT_TRUE(ReadBool(NAME_mShowMenu));
}

TEST_F(GiverConversationTest, AStationRestocksOnceAndSaysGoodbyeByWhatWasBought) {
  auto* Config = MakeConfig<UGSOConfigDataStationInstance>();
  auto* Stock = Keep(ConstructObject<UGloamInventorySystem_Shop>());
  auto* Health = ConstructObject<UGloamInventoryItemSettings>(Stock, FName(NAME_Consumables_Health));
  // The stock of revisit index 2 is three health items. The test's progress is set to the same 2,
  // so the start of the conversation adds them and notes the index in the store.
  Stock->mStock.AddItem(FGloamShopStock{2, {FGloamItemStack{Health, 3}}});
  Store->AddValue(new FGSOPropertyObject(NAME_mInventory, Stock));
  Interaction.mProgress = 2;
  SetLastVisit(10.f);
  ASSERT_TRUE(Start(Config));
  EXPECT_EQ(Stock->GetItemCount(NAME_Consumables_Health), 3);
  EXPECT_EQ(Store->Find<FGSOPropertyInt>(NAME_mLastRevisitIndex)->Value, 2);
  ASSERT_TRUE(PlayUntilShop());
  EXPECT_EQ(Shop->StockInventory, Stock);
  EXPECT_EQ(Shop->HeroInventory, Hero->mInventory);
  EXPECT_EQ(Shop->UpgradesShop, nullptr) << "the station's settings allow no upgrades";
  // The count is lowered directly, from 3 to 1, and the giver takes the lower count for a
  // purchase: the goodbye is "GoodbyeGiven".
  Stock->mItemCounts.Set(FName(NAME_Consumables_Health), 1);  // the player bought two
  Shop->CloseMenu();
  ASSERT_TRUE(Play());
  EXPECT_EQ(Played, (Lines{"Greet", "GoodbyeGiven"}));
  EXPECT_TRUE(ReadBool(NAME_mIsExiting));

  // The same progress again: no second restock; nothing bought, stock left.
  Played.clear();
  LastAnimation = FName();
  // The store still holds the last revisit index of 2, equal to the progress, so the shelf stays
  // at 1 instead of going back up to 3.
  ASSERT_TRUE(Start(Config));
  EXPECT_EQ(Stock->GetItemCount(NAME_Consumables_Health), 1);
  ASSERT_TRUE(PlayUntilShop());
  Shop->CloseMenu();
  ASSERT_TRUE(Play());
  EXPECT_EQ(Played.back(), "GoodbyeNothingGiven");
}

TEST_F(GiverConversationTest, AConfigurationOfNoGiverKindStartsNothing) {
  auto* Config = Keep(ConstructObject<UGSOConfigDataGiverBaseInstance>());
  EXPECT_FALSE(Start(Config));
  EXPECT_FALSE(Node->IsConversationRunning());
  EXPECT_FALSE(Interaction.mMachine.IsStarted());
  // An update without a conversation reports it as over, so a loop that waits for the end stops at
  // once.
  EXPECT_TRUE(Node->UpdateConversation(0.1f));
}

}  // namespace

// The context of a giver with nothing of its own: what the base decides and reports.
namespace {

class FPlainGiverContext : public FGiverConversationContext {
public:
  using FGiverConversationContext::FGiverConversationContext;
  // A count of 0 is what makes HasContent() answer FALSE in the tests below.
  INT GetContentCount() const override { return 0; }
};

TEST_F(GiverConversationTest, TheContextDecidesTheFirstMeetingOnceFromTheLastInteractionTime) {
  auto* Config = MakeConfig<UGSOConfigDataStationInstance>();
  const struct {
    // A function and not a ready value, because each round needs a property of its own for its new
    // store.
    FGSOPropertyValue* (*Make)();
    UBOOL bFirstMeeting;
  } Cases[] = {
      {[]() -> FGSOPropertyValue* { return nullptr; }, FALSE},
      {[]() -> FGSOPropertyValue* { return new FGSOPropertyFloat(NAME_mLastInteractionTime, 0.f); }, TRUE},
      {[]() -> FGSOPropertyValue* { return new FGSOPropertyFloat(NAME_mLastInteractionTime, 12.f); }, FALSE},
      // Not a float: read as 0.
      {[]() -> FGSOPropertyValue* { return new FGSOPropertyInt(NAME_mLastInteractionTime, 12); }, TRUE},
  };
  for (const auto& Case : Cases) {
    Store = MakeStore();
    // Null adds nothing, which is the case of a giver without a last time: no first meeting. The
    // property with 0 is one, and so is the one of the wrong kind, since it exists but cannot be
    // read as a float.
    if (FGSOPropertyValue* Value = Case.Make()) Store->AddValue(Value);
    FPlainGiverContext Plain(Config, Node, Store.get(), &Interaction, FName(TEXT("GiverKey")));
    EXPECT_EQ(Plain.bFirstMeeting, Case.bFirstMeeting);
    EXPECT_TRUE(Plain.bManageInput);
    EXPECT_FALSE(Plain.HasContent());
    TArray<UObject*> Reported;
    Plain.AddReferencedObjects(Reported);
    EXPECT_EQ(Reported.Num(), 3);
  }
}

TEST_F(GiverConversationTest, TheExitingAndShowMenuSwitchesWriteOnlyPropertiesThatExist) {
  FPlainGiverContext Plain(MakeConfig<UGSOConfigDataStationInstance>(), Node, Store.get(), &Interaction, FName(TEXT("GiverKey")));
  EXPECT_TRUE(Plain.SetShowMenu(TRUE));
  EXPECT_TRUE(ReadBool(NAME_mShowMenu));
  EXPECT_TRUE(Plain.SetShowMenu(TRUE));  // unchanged: still the property's answer
  EXPECT_TRUE(ReadBool(NAME_mShowMenu));
  EXPECT_TRUE(Plain.SetExiting(TRUE));
  EXPECT_TRUE(ReadBool(NAME_mIsExiting));

  Store = std::make_unique<FGSOPropertyList>(FName(TEXT("GiverProperties")));
  // The property exists under the right name but as an integer. The switch answers whether there
  // is a property, not whether it was written, so the result is TRUE while the 7 stays.
  Store->AddValue(new FGSOPropertyInt(NAME_mIsExiting, 7));
  FPlainGiverContext Bare(MakeConfig<UGSOConfigDataStationInstance>(), Node, Store.get(), &Interaction, FName(TEXT("GiverKey")));
  EXPECT_FALSE(Bare.SetShowMenu(TRUE));
  EXPECT_FALSE(Store->FindByName(NAME_mShowMenu)) << "a missing property is not made";
  EXPECT_TRUE(Bare.SetExiting(TRUE)) << "another kind exists, and stays as it is";
  EXPECT_EQ(Store->Find<FGSOPropertyInt>(NAME_mIsExiting)->Value, 7);
}

TEST_F(GiverConversationTest, OfferedObjectivesWaitForTheirSoftRevisit) {
  auto* Config = MakeObjectiveGiver<UGSOConfigDataJobGiverInstance>({-1, -1});
  // The second objective opens at soft revisit 2, so ids 0 and 1 leave only the first to offer.
  // Positions outside the list, such as 2 and -1, have no condition and count as unlocked.
  Config->RevisitIndices = {0, 2};
  const struct {
    INT SoftRevisitId;
    UBOOL bSecond;
  } Cases[] = {{2, TRUE}, {1, FALSE}, {0, FALSE}};
  for (const auto& Case : Cases) {
    Interaction.mSoftRevisitId = Case.SoftRevisitId;
    // A new context for each case, built directly and without a running conversation, since only
    // its decisions are tested.
    FJobGiverContext Job(Config, Node, Store.get(), &Interaction, FName(TEXT("GiverKey")));
    EXPECT_TRUE(Job.IsUnlockedForRevisit(0));
    EXPECT_EQ(Job.IsUnlockedForRevisit(1), Case.bSecond) << Case.SoftRevisitId;
    EXPECT_TRUE(Job.IsUnlockedForRevisit(2));
    EXPECT_TRUE(Job.IsUnlockedForRevisit(-1));
    EXPECT_EQ(Job.GetContentCount(), Case.bSecond ? 2 : 1) << Case.SoftRevisitId;
  }
}

// The greeting's talk state as the machine runs it: its lines, animations, subtitles and
// conversation mode.
class GiverTalkStateTest : public GiverConversationTest {
protected:
  void SetUp() override {
    // The base makes the UI and the controller that the lines below add to.
    GiverConversationTest::SetUp();
    Subtitles = Cast<UGloamUISubtitlesManager>(UI->RegisterComponent(UGloamUISubtitlesManager::StaticClass(), GLOAMUI_Subtitles));
    Actions = ConstructObject<UGloamActionMapManager>(Controller);
    Controller->mActionMapManager = Actions;
    for (const TCHAR* Name : {TEXT("GameMenu_Open"), TEXT("GameMenu_OpenOnly"), TEXT("JournalMenu_Open"), TEXT("JournalMenu_OpenOnly")}) {
      // The conversation's lock is read from these entries, so each action gets one here. Locked
      // keeps the names for checking that all four are locked and released together.
      Actions->mActionMap.Set(FName(Name), FGloamActionMapEntry());
      Locked.AddItem(FName(Name));
    }
    // A station runs its greeting alone in the machine.
    Config = MakeConfig<UGSOConfigDataStationInstance>();
  }

  FGiverTalkState* TalkState() const {
    for (INT Index = 0; Index < Interaction.mMachine.GetNumStates(); ++Index) {
      // A slot can be empty, so the pointer is tested first. The cast is static and relies on the
      // type id compared just before it.
      FGameState* State = Interaction.mMachine.GetState(Index);
      if (State && State->GetStateTypeId() == FGiverTalkState::StaticStateTypeId()) return static_cast<FGiverTalkState*>(State);
    }
    return nullptr;
  }
  UBOOL LockedAtConversationLevel(FName _Action) const {
    // Looks only at the bit of level 6, so locks of other levels do not count.
    const FGloamActionMapEntry* Entry = Actions->mActionMap.Find(_Action);
    return Entry && (Entry->LockFlags & (1u << 6)) != 0;
  }
  FName Animation() {
    FName Name;
    ReadName(NAME_mObjectAnimStateId, Name);
    return Name;
  }
  // Frames of the conversation without ending the barks; TRUE once it is over.
  UBOOL Step(INT _Frames = 1) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) {
      // Unlike Play, this leaves the barks running and sends no animation notification, so a test
      // decides for itself when a line ends and what the state hears.
      if (Node->UpdateConversation(0.1f)) return TRUE;
    }
    return FALSE;
  }

  // Turns the subtitles option on for as long as the fixture lives; without it the subtitle tests
  // would depend on the setting they find.
  const FScopedSubtitlesOption SubtitlesOn;
  UGloamUISubtitlesManager* Subtitles = nullptr;
  UGloamActionMapManager* Actions = nullptr;
  UGSOConfigDataStationInstance* Config = nullptr;
  TArray<FName> Locked;
};

TEST_F(GiverTalkStateTest, ALineGreetsTheFirstTimeAndTalksTheSecondInConversationMode) {
  Interaction.mLinesPerTalk = 3;
  // The three lines are "1", "1" and "2". The first "1" is new and greets, its repeat talks, and
  // "2" is new again and greets.
  Interaction.mLineNames = {"1", "1", "2"};
  ASSERT_TRUE(Start(Config));
  Step();
  ASSERT_TRUE(TalkState());
  for (const FName& Action : Locked) EXPECT_TRUE(LockedAtConversationLevel(Action)) << *Action.ToString();
  EXPECT_EQ(UI->UIState, 0);
  EXPECT_EQ(Animation(), FName(NAME_Greet));

  Interaction.FinishBarks();
  Step();
  EXPECT_EQ(Interaction.mAsked.back().Total, 1) << "the next line counts the one before";
  EXPECT_EQ(Animation(), FName(NAME_Talk)) << "the same line again talks";
  Interaction.FinishBarks();
  Step();
  EXPECT_EQ(Animation(), FName(NAME_Greet)) << "a new line greets";
  Interaction.FinishBarks();
  // The fourth question comes with a count of 3, which is no longer below the three lines per
  // talk, so no line follows. The second frame lets the machine leave the state and release the
  // locks.
  Step(2);
  EXPECT_FALSE(TalkState()) << "no further line: the greeting is over";
  for (const FName& Action : Locked) EXPECT_FALSE(LockedAtConversationLevel(Action)) << *Action.ToString();
}

TEST_F(GiverTalkStateTest, ARestrictedTalkAnimationIdlesOnEveryOtherLine) {
  Config->bRestrictTalkAnimation = 1;
  // The key is the bark's group and line name joined by an underscore: the second line is
  // "QuestGiver_Greet" with "2". The first line makes a key ending in 1, does not match, and
  // idles.
  Config->TalkAnimationLineKey = TEXT("questgiver_greet_2");
  Interaction.mLinesPerTalk = 2;
  ASSERT_TRUE(Start(Config));
  Step();
  EXPECT_EQ(Animation(), FName(NAME_Idle));
  Interaction.FinishBarks();
  Step();
  EXPECT_EQ(Animation(), FName(NAME_Greet)) << "the configured line, case ignored";
}

TEST_F(GiverTalkStateTest, EachPlayingNoticeShowsTheSubtitleAndTheEndRemovesTheNewest) {
  ASSERT_TRUE(Start(Config));
  Step();
  FGiverTalkState* Talk = TalkState();
  ASSERT_TRUE(Talk);
  auto* Request = static_cast<UGloamAIBarkRequest*>(Talk->GetCurrentBarkRequest());
  ASSERT_TRUE(Request);
  // The request is still playing, so each event is a playing notice. Sending it twice makes two
  // copies of the same subtitle, which is what lets the end below show which copy it removes.
  Interaction.mMachine.DispatchEvent(FGloamBarkEvent(Request));
  Interaction.mMachine.DispatchEvent(FGloamBarkEvent(Request));
  ASSERT_EQ(Subtitles->Lines.Num(), 2);
  const FSubtitleLine& Shown = Subtitles->Lines(1);
  EXPECT_EQ(Shown.ContentId(), FString(TEXT("QuestGiver_Greet")));
  EXPECT_EQ(Shown.Key(), FString(TEXT("1")));
  EXPECT_EQ(Shown.Speaker, nullptr);
  EXPECT_TRUE(Shown.Flags & SUBTITLEFLAG_RunsWhilePaused);
  EXPECT_FLOAT_EQ(Shown.Duration, 5000.f);
  // A notice of another request changes nothing.
  Interaction.mMachine.DispatchEvent(FGloamBarkEvent(nullptr));
  EXPECT_EQ(Talk->GetCurrentBarkRequest(), Request);

  // There is only one request, so there is one completion event for the two subtitle copies. It
  // ends the copy at index 1 and leaves the older one untouched at an elapsed time of 0.
  Interaction.FinishBarks();
  ASSERT_EQ(Subtitles->Lines.Num(), 2);
  ASSERT_GT(Subtitles->Lines(0).Segments.Num(), 0);
  EXPECT_EQ(Subtitles->Lines(0).Segments(0).Elapsed, 0.f);
  EXPECT_GT(Subtitles->Lines(1).Segments(0).Elapsed, 0.f) << "the newest copy ends";
  EXPECT_TRUE(Talk->GetSubtitleLine().ContentId().IsEmpty());
  EXPECT_EQ(Talk->GetCurrentBarkRequest(), nullptr);
}

TEST_F(GiverTalkStateTest, AStopRequestCancelsThePlayingLineAndEndsTheGreeting) {
  // Five lines are allowed so that the greeting cannot run out by itself: when it ends after a
  // single question, the stop request is the reason.
  Interaction.mLinesPerTalk = 5;
  ASSERT_TRUE(Start(Config));
  Step();
  UGloamBarkRequestBase* Request = TalkState() ? TalkState()->GetCurrentBarkRequest() : nullptr;
  ASSERT_TRUE(Request);
  Context->bStopTalkRequested = TRUE;
  Step(2);
  EXPECT_EQ(Request->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);
  // The talk takes the request back once it has acted on it, so a later talk of the same
  // conversation is not stopped as well.
  EXPECT_FALSE(Context->bStopTalkRequested);
  EXPECT_FALSE(TalkState()) << "the greeting moved on";
  EXPECT_EQ(Interaction.mAsked.size(), 1u);
}

TEST_F(GiverTalkStateTest, WaitingForTheAnimationOnlyItsOwnEndFinishesIt) {
  // With this flag set, running out of lines is not enough to end the greeting: the animation has
  // to report its end too.
  Config->mFlags |= UGSOConfigDataGiverBaseInstance::FLAG_ConfigFlag;
  ASSERT_TRUE(Start(Config));
  Step();
  Interaction.FinishBarks();
  Step(2);
  ASSERT_TRUE(TalkState()) << "no line left, but the greeting animation still plays";
  // Only the name of the animation that the state is waiting for counts. The notice for Talk is
  // ignored while Greet is playing, however many frames follow.
  Node->OnGiverAnimationNotify(FName(NAME_Talk));
  Step(2);
  EXPECT_TRUE(TalkState()) << "another animation's end";
  Node->OnGiverAnimationNotify(FName(NAME_Greet));
  Step(2);
  EXPECT_FALSE(TalkState());
}

}  // namespace
