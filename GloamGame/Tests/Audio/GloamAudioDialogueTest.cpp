// The dialogue object and the game info's dialogue manager: at most eight dialogues at once, each
// said line by line on its speaker's head, advanced by the sound engine's end of event, with the
// listeners, the speaker state and the face-animation player's queries.
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamUIComponentManager.h"
#include "GloamUISubtitlesManager.h"
#include "SoundTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnAkComponent.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnFaceFX.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include "../UI/SubtitlesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes down what its listeners' delegates call, in order, with a tag per listener.
class UAudioDialogueTestHearer : public UObject {
  DECLARE_CLASS(UAudioDialogueTestHearer, UObject, 0, GloamAudioDialogueTest)

public:
  // Holds one string per delegate call, in call order. Listeners made from the same hearer all
  // write here, so two listeners on one hearer double the entries. Tests clear it to look at a
  // single step.
  NOT_REFLECTED std::vector<std::string> Heard;
  SCRIPT_NATIVE(void, HeardLineStarted, (UObject * _Dialogue))
  SCRIPT_NATIVE(void, HeardLineEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
  SCRIPT_NATIVE(void, HeardDialogueStarted, (UObject * _Dialogue))
  SCRIPT_NATIVE(void, HeardDialogueEnded, (UObject * _Dialogue, UBOOL _bInterrupted))

  UGloamAudioDialogueListener* MakeListener() {
    // The delegates are bound by function name, so the four names must match the natives declared
    // above and registered by the NATIVE entries below. The hearer is both the outer and the
    // target of the listener, which therefore holds no record of its own.
    auto* Listener = ConstructObject<UGloamAudioDialogueListener>(this);
    Listener->__OnLineStarted__Delegate = FScriptDelegate(this, FName(TEXT("HeardLineStarted")));
    Listener->__OnLineEnded__Delegate = FScriptDelegate(this, FName(TEXT("HeardLineEnded")));
    Listener->__OnDialogueStarted__Delegate = FScriptDelegate(this, FName(TEXT("HeardDialogueStarted")));
    Listener->__OnDialogueEnded__Delegate = FScriptDelegate(this, FName(TEXT("HeardDialogueEnded")));
    return Listener;
  }
};
IMPLEMENT_CLASS(UAudioDialogueTestHearer) {
  NATIVE(HeardLineStarted);
  NATIVE(HeardLineEnded);
  NATIVE(HeardDialogueStarted);
  NATIVE(HeardDialogueEnded);
}
void UAudioDialogueTestHearer::HeardLineStarted(UObject*) { Heard.push_back("LineStarted"); }
void UAudioDialogueTestHearer::HeardLineEnded(UObject*, UBOOL _bInterrupted) {
  // The trailing "!" marks an end that came with the interrupted flag, so one string comparison
  // checks both the kind of call and its flag.
  Heard.push_back(_bInterrupted ? "LineEnded!" : "LineEnded");
}
void UAudioDialogueTestHearer::HeardDialogueStarted(UObject*) { Heard.push_back("DialogueStarted"); }
void UAudioDialogueTestHearer::HeardDialogueEnded(UObject*, UBOOL _bInterrupted) {
  Heard.push_back(_bInterrupted ? "DialogueEnded!" : "DialogueEnded");
}

namespace {

using FHeard = std::vector<std::string>;

// Builds a floor, a game info, one hearer and one speaker for each test. The sound stays off until
// a test calls Audio.Start(), which lets the tests also cover what happens without a device. Tests
// drive the manager by hand through Tick, then compare the calls recorded by the sound engine with
// the strings in Heard.
class GloamAudioDialogueTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs once per test but the package registration outlives a test, so it is done only
    // when it is not there yet.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAudioDialogueTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAudioDialogueTest"),
                                           [](FNativePackageContents& P) { P.Class<UAudioDialogueTestHearer>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    // The current game info is a global. The old one is kept here and put back in TearDown, so
    // that no later test sees a game info from this level.
    SavedGame = GCurrentGameInfo;
    GCurrentGameInfo = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Hearer = ConstructObject<UAudioDialogueTestHearer>(UObject::GetTransientPackage());
    // Being in the transient package does not keep an object alive. The root does, so a collection
    // in the middle of a test cannot take the hearer; TearDown must take it off again.
    Hearer->AddToRoot();
    Speaker = Level.Spawn<ACameraActor>(FVector(0, 0, 100));
  }
  void TearDown() override {
    Hearer->RemoveFromRoot();
    GCurrentGameInfo = SavedGame;
    Audio.Stop();
  }

  // The object's name doubles as the event name: an event made as "Play_First" is later found
  // among the posts by the id of that string. The duration is in seconds and defaults to zero for
  // tests that do not ask for it.
  UAkEvent* Event(const TCHAR* _Name, FLOAT _Seconds = 0.f) {
    auto* Result = ConstructObject<UAkEvent>(Hearer, FName(_Name));
    Result->mDuration = _Seconds;
    return Result;
  }
  // A null speaker is replaced by the fixture's camera actor. A test that wants a line with no
  // speaker at all must clear mSpeaker after the line is made.
  FGloamNotification Line(UAkEvent* _Event, AActor* _Speaker = nullptr) const {
    FGloamNotification Result;
    Result.mSpeaker = _Speaker ? _Speaker : Speaker;
    Result.mSoundEvent = _Event;
    return Result;
  }
  // Gives the dialogue a listener of its own, all of them writing to the one hearer. A step that
  // ends a line in nine such dialogues therefore leaves nine entries in Heard.
  UGloamAudioDialogue* MakeDialogue(const TArray<FGloamNotification>& _Lines) {
    auto* Dialogue = ConstructObject<UGloamAudioDialogue>(Hearer);
    Dialogue->AppendLines(_Lines);
    Dialogue->AddListener(Hearer->MakeListener());
    return Dialogue;
  }
  // Lets a test write its lines in braces. They are copied into an array first because AppendLines
  // takes a TArray.
  UGloamAudioDialogue* MakeDialogue(std::initializer_list<FGloamNotification> _Lines) {
    TArray<FGloamNotification> Lines;
    for (const FGloamNotification& Each : _Lines) Lines.AddItem(Each);
    return MakeDialogue(Lines);
  }
  UGloamAudioDialogueManager* Manager() const { return GetDialogueManager(); }
  // A frame of audio, then the manager's tick.
  void Tick(FLOAT _DeltaTime) {
    // The device goes first so that the manager's tick sees the audio already moved on by the same
    // time step. The check lets the helper run with no device started.
    if (Audio.Device) Audio.Device->Update(_DeltaTime);
    Manager()->Tick(_DeltaTime);
  }
  // The manager posts its lines with itself as the cookie, so filtering on that leaves out posts
  // made by others. The result is in order of posting and runs from the start of the recording, or
  // from the last ClearCalls, so its size is a running total and not the posts of the last step.
  std::vector<AkPlayingID> PostedLines() const {
    std::vector<AkPlayingID> Result;
    for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent)) {
      if (Call.Cookie == Manager()) Result.push_back(Call.PlayingId);
    }
    return Result;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGame = nullptr;
  UAudioDialogueTestHearer* Hearer = nullptr;
  AActor* Speaker = nullptr;
  FTestAudioDevice Audio;
  // Declared last, so it is built after the other members and destroyed before them. The calls
  // that the tests read back through GetCalls come from this recording.
  AK::Headless::FCallRecorder Recorder;
};

// AppendLines returns the index of the last line after the append. Two lines give 1; three more
// make five lines and give 4; an append that adds nothing gives 4 again.
TEST_F(GloamAudioDialogueTest, AppendingLinesSetsTheFirstCurrentLineOnceAndCountsFromZero) {
  auto* Dialogue = ConstructObject<UGloamAudioDialogue>(Hearer);
  auto* Next = ConstructObject<UGloamAudioDialogue>(Hearer);
  // Ids go up by one per dialogue constructed, so this holds only while no other dialogue is made
  // between the two.
  EXPECT_EQ(Next->mDialogueId, Dialogue->mDialogueId + 1);
  EXPECT_EQ(Dialogue->CurrentLine, -1);
  EXPECT_EQ(Dialogue->GetCurrentLine(), nullptr);
  TArray<FGloamNotification> Two;
  Two.AddItem(Line(nullptr));
  Two.AddItem(Line(nullptr));
  EXPECT_EQ(Dialogue->AppendLines(Two), 1);
  EXPECT_EQ(Dialogue->CurrentLine, 0);
  // Moved off zero by hand, because a later append that set the current line again would otherwise
  // go unnoticed.
  Dialogue->CurrentLine = 1;
  TArray<FGloamNotification> Three = Two;
  Three.AddItem(Line(nullptr));
  EXPECT_EQ(Dialogue->AppendLines(Three), 4);
  EXPECT_EQ(Dialogue->CurrentLine, 1) << "later appends leave it";
  // The argument is the very array being appended to. Copying from it while it grows could read
  // elements that have just been moved, so the case has to be recognised; the unchanged index 4
  // shows that it was.
  EXPECT_EQ(Dialogue->AppendLines(Dialogue->mLines), 4) << "its own list adds nothing";
}

TEST_F(GloamAudioDialogueTest, ADialogueIsInvalidOnceASpeakerOfItIsGone) {
  AActor* Second = Level.Spawn<ACameraActor>(FVector(100, 0, 100));
  UGloamAudioDialogue* Dialogue = MakeDialogue({Line(nullptr), Line(nullptr, Second)});
  // Cleared on the stored line because Line() would have filled in the camera actor. It separates
  // two cases the check must not mix up: a line that has no speaker, which is fine, and one whose
  // speaker was destroyed, which makes the whole dialogue invalid.
  Dialogue->mLines(0).mSpeaker = nullptr;
  EXPECT_TRUE(Dialogue->AreSpeakersAlive()) << "a line without a speaker is said from nowhere";
  Level.GetWorld()->DestroyActor(Second);
  EXPECT_FALSE(Dialogue->AreSpeakersAlive());
}

// Goes through the three outcomes of LoadAssets for a line that has no event yet. A name that
// matches an existing event object gives that object, an unknown name gives a new event with
// "Play_" put in front of the name, and no name leaves the event null.
TEST_F(GloamAudioDialogueTest, ALineNamedOnlyByItsTextsResolvesToTheEventOrAPlayEventOfThatName) {
  UAkEvent* Known = Event(TEXT("GuardGreeting"));
  FGloamNotification Found = Line(nullptr);
  Found.mTexts.mSoundEventName = TEXT("GuardGreeting");
  Found.LoadAssets();
  EXPECT_EQ(Found.mSoundEvent, Known);
  FGloamNotification Made = Line(nullptr);
  Made.mTexts.mSoundEventName = TEXT("NoSuchLine");
  Made.LoadAssets();
  ASSERT_NE(Made.mSoundEvent, nullptr);
  EXPECT_EQ(Made.mSoundEvent->GetEventName(), FString(TEXT("Play_NoSuchLine")));
  FGloamNotification Silent = Line(nullptr);
  Silent.LoadAssets();
  EXPECT_EQ(Silent.mSoundEvent, nullptr);
}

// The scene: two lines on the speaker's head, the second after the first one's end of
// event, heard by the dialogue's listener and then by the manager's, shown by the notifier.
TEST_F(GloamAudioDialogueTest, ATwoLineDialogueSaysEachLineOnTheHeadAndEndsAfterTheLastOnesSound) {
  ASSERT_TRUE(Audio.Start());
  AGloamGameInfo* Game = GCurrentGameInfo;
  // The component manager and the subtitles component must be in place before the dialogue starts,
  // because the first line's subtitle is handed over during StartDialogue itself.
  Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
  auto* Notifier = Cast<UGloamUISubtitlesManager>(
      Game->UIComponentManager->RegisterComponent(UGloamUISubtitlesManager::StaticClass(), GLOAMUI_Subtitles));
  ASSERT_NE(Notifier, nullptr);
  // A second hearer keeps the calls made through the manager's listener apart from those made
  // through the dialogue's own, so the two sequences can be compared one by one.
  auto* ManagerHearer = ConstructObject<UAudioDialogueTestHearer>(Hearer);
  Manager()->AddListener(ManagerHearer->MakeListener());

  const FScopedSubtitlesOption SubtitlesOn;
  FGloamNotification First = Line(Event(TEXT("Play_First")));
  First.mTexts.mSubtitleText = TEXT("Quiet night.");
  First.mTexts.mSection = TEXT("TestDialogue");
  First.mTexts.mKey = TEXT("First");
  FGloamNotification Second = Line(Event(TEXT("Play_Second")));
  Second.mTexts.mSection = TEXT("TestDialogue");
  Second.mTexts.mKey = TEXT("Second");
  Second.mTexts.mSubtitleText = TEXT("Too quiet.");
  UGloamAudioDialogue* Dialogue = MakeDialogue({First, Second});
  Manager()->StartDialogue(Dialogue);

  const std::vector<AK::Headless::FCall> Posts = AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Posts[0].Id, AK::SoundEngine::GetIDFromString("Play_First"));
  EXPECT_EQ(Posts[0].Flags, 65545u);
  // The cookie is what PostedLines filters on. If the manager passed something else, the counts
  // further down would read zero although the lines were said.
  EXPECT_EQ(Posts[0].Cookie, Manager());
  UAkComponent* Head = nullptr;
  // The speaker is a plain camera actor, so an emitter on "Socket_Head" can only be there because
  // starting the line attached one. The post is then checked against that emitter's game object,
  // which proves that the sound comes from the head and not from the actor.
  for (UActorComponent* Component : Speaker->Components) {
    auto* Emitter = Cast<UAkComponent>(Component);
    if (Emitter && Emitter->BoneName == FName(TEXT("Socket_Head"))) Head = Emitter;
  }
  ASSERT_NE(Head, nullptr);
  EXPECT_EQ(Posts[0].GameObject, Head->GetGameObjectID());
  EXPECT_EQ(Dialogue->mPlayingID, Posts[0].PlayingId);
  ASSERT_EQ(Notifier->Lines.Num(), 1);
  ASSERT_EQ(Notifier->Lines(0).Segments.Num(), 1);
  EXPECT_EQ(Notifier->Lines(0).Segments(0).Text, FString(TEXT("Quiet night.")));
  EXPECT_EQ(Notifier->Lines(0).Speaker, Speaker);

  Tick(0.1f);
  EXPECT_EQ(PostedLines().size(), 1u) << "a sound that plays on holds the line";
  // Plays the part of the sound engine reaching the end of the first event. The count is read
  // again before the next tick to show that the callback alone does not move the dialogue on.
  AK::Headless::FinishPlayingID(Posts[0].PlayingId);
  EXPECT_EQ(PostedLines().size(), 1u) << "the end of event is handled in the tick, not on the sound thread";
  Tick(0.1f);
  const std::vector<AkPlayingID> Lines = PostedLines();
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Dialogue->CurrentLine, 1);
  ASSERT_EQ(Notifier->Lines.Num(), 2);
  // An ended subtitle stays in Lines and has its elapsed time pushed up to 9000 or more. The ticks
  // so far add up to 0.2 seconds, so the value cannot have been reached by time passing.
  EXPECT_GE(Notifier->Lines(0).Segments(0).Elapsed, 9000.f) << "the first line's subtitle ended with it";
  EXPECT_LT(Notifier->Lines(1).Segments(0).Elapsed, 9000.f);
  AK::Headless::FinishPlayingID(Lines[1]);
  Tick(0.1f);

  // DialogueStarted is sent again with the second line, not just at the beginning. Two lines thus
  // give two DialogueStarted, two LineStarted and two LineEnded, but a single DialogueEnded, seven
  // entries in all.
  const FHeard Expected = {"DialogueStarted", "LineStarted", "LineEnded", "DialogueStarted", "LineStarted",
                           "LineEnded", "DialogueEnded"};
  EXPECT_EQ(Hearer->Heard, Expected);
  EXPECT_EQ(ManagerHearer->Heard, Expected) << "the manager's listeners hear the same";
  EXPECT_FALSE(Dialogue->IsPlaying());
  EXPECT_TRUE(Manager()->HasActiveDialogue()) << "an ended dialogue stays until it is removed";
  // Each attempt found no dialogue playing: a lone dialogue never counts its own speaker.
  const std::vector<AK::Headless::FCall> States = AK::Headless::GetCalls(AK::Headless::ECallKind::SetState);
  // The speaker state is set once per attempt to say a line, so two lines give two calls.
  ASSERT_EQ(States.size(), 2u);
  for (const AK::Headless::FCall& State : States) {
    EXPECT_EQ(State.Id, UGloamAudioDialogueManager::SpeakerStateGroup);
    EXPECT_EQ(State.State, UGloamAudioDialogueManager::SpeakerStateNone);
  }
}

// The state is worked out from the dialogues already playing at the moment a line is tried, before
// that line counts itself. When the hero's dialogue starts, just the NPC's is playing, so the
// state names the NPC.
TEST_F(GloamAudioDialogueTest, TheSpeakerStateNamesTheHeroBeforeAnNPCAmongDialoguesThatPlay) {
  ASSERT_TRUE(Audio.Start());
  AGloamPawn_NPC* NPC = Level.Spawn<AGloamPawn_NPC>(FVector(200, 0, 100));
  AGloamPawn_Hero* Hero = Level.Spawn<AGloamPawn_Hero>(FVector(-200, 0, 100));
  ASSERT_TRUE(NPC && Hero);
  UGloamAudioDialogue* ByNPC = MakeDialogue({Line(Event(TEXT("Play_NPC")), NPC)});
  UGloamAudioDialogue* ByHero = MakeDialogue({Line(Event(TEXT("Play_Hero")), Hero)});
  Manager()->StartDialogue(ByNPC);
  Manager()->StartDialogue(ByHero);
  EXPECT_EQ(AK::Headless::GetState(UGloamAudioDialogueManager::SpeakerStateGroup),
            UGloamAudioDialogueManager::SpeakerStateNPC) << "the NPC speaks while the hero's line is tried";
  // Trying the same line again works the state out anew. Now the hero's dialogue is playing as
  // well as the NPC's, and the hero takes precedence.
  Manager()->PlayCurrentLine(ByHero);
  EXPECT_EQ(AK::Headless::GetState(UGloamAudioDialogueManager::SpeakerStateGroup),
            UGloamAudioDialogueManager::SpeakerStateHero);
}

// Eight at once: the ninth waits, unheard and unposted, and is said once, in the tick after a
// place comes free.
TEST_F(GloamAudioDialogueTest, ANinthDialogueWaitsUnsaidAndStartsInTheTickAfterOneIsRemoved) {
  ASSERT_TRUE(Audio.Start());
  std::vector<UGloamAudioDialogue*> Eight;
  // Fills all eight places. Every start leaves a DialogueStarted and a LineStarted in Heard, which
  // is why it is cleared before the ninth is tried.
  for (INT Index = 0; Index < 8; ++Index) {
    Eight.push_back(MakeDialogue({Line(Event(*FString::Printf(TEXT("Play_Line%d"), Index)))}));
    Manager()->StartDialogue(Eight.back());
  }
  Hearer->Heard.clear();
  UGloamAudioDialogue* Ninth = MakeDialogue({Line(Event(TEXT("Play_Ninth")))});
  Manager()->StartDialogue(Ninth);
  EXPECT_EQ(Manager()->mPendingDialogues.Num(), 1);
  EXPECT_EQ(PostedLines().size(), 8u) << "a waiting dialogue says nothing yet";
  EXPECT_TRUE(Hearer->Heard.empty());
  Manager()->StartDialogue(Ninth);
  EXPECT_EQ(Manager()->mPendingDialogues.Num(), 1) << "started twice, it still waits once";

  // A tick with no free place must leave the waiting dialogue where it is. Zero seconds are
  // enough, as the move from waiting to active depends on a free place and not on time.
  Tick(0.f);
  EXPECT_EQ(Manager()->mPendingDialogues.Num(), 1);
  // Removing one brings the active list from eight to seven but does not itself pull in the ninth.
  // That is left to the next tick, which appends it at the end of the list.
  Manager()->RemoveDialogue(Eight[3]);
  EXPECT_EQ(Manager()->mActiveDialogues.Num(), 7);
  Hearer->Heard.clear();
  Tick(0.f);
  EXPECT_EQ(Manager()->mPendingDialogues.Num(), 0);
  EXPECT_EQ(Manager()->mActiveDialogues.Last(), Ninth);
  const std::vector<AK::Headless::FCall> Posts = AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent);
  INT NinthPosts = 0;
  // The comparison binds tighter than the addition, so each post adds one if it is the ninth's
  // event and zero if not.
  for (const AK::Headless::FCall& Call : Posts) NinthPosts += Call.Id == AK::SoundEngine::GetIDFromString("Play_Ninth");
  EXPECT_EQ(NinthPosts, 1) << "its line is said once, when it becomes active";
  EXPECT_EQ(Hearer->Heard, (FHeard{"DialogueStarted", "LineStarted"}));
}

// The answers keep several cases apart. An id that is not active gives -1, a duration not yet
// reported gives 0, a position whose playing id has finished gives 0, and a position with no
// device gives -1. Callers can therefore not take 0 as proof that a sound is playing.
TEST_F(GloamAudioDialogueTest, DurationAndPositionAnswerInSecondsForActiveDialoguesOnly) {
  ASSERT_TRUE(Audio.Start());
  UGloamAudioDialogue* Dialogue = MakeDialogue({Line(Event(TEXT("Play_Long"), 2.5f))});
  Manager()->StartDialogue(Dialogue);
  const INT ID = Dialogue->mDialogueId;
  EXPECT_FLOAT_EQ(Manager()->GetDuration(ID), 0.f) << "before the duration callback";
  EXPECT_FLOAT_EQ(Manager()->GetDuration(ID + 1000), -1.f);
  EXPECT_FLOAT_EQ(Manager()->GetPosition(ID + 1000), -1.f);
  // This one tick both delivers the duration callback and moves the sound on by half a second. The
  // position is compared to within a millisecond, the unit in which Wwise counts play positions.
  Tick(0.5f);
  EXPECT_FLOAT_EQ(Manager()->GetDuration(ID), 2.5f);
  EXPECT_NEAR(Manager()->GetPosition(ID), 0.5f, 1e-3f);
  EXPECT_TRUE(Manager()->IsSaying(ID));
  AK::Headless::FinishPlayingID(Dialogue->mPlayingID);
  EXPECT_FLOAT_EQ(Manager()->GetPosition(ID), 0.f) << "a playing id the sound engine no longer knows";
  Audio.Stop();
  EXPECT_FLOAT_EQ(Manager()->GetPosition(ID), -1.f) << "no audio device";
}

// A line without an event is tried and skipped at once; an NPC who says it from beyond 1500
// units of the hero ends the dialogue there.
TEST_F(GloamAudioDialogueTest, ASilentLineOfAFarNPCEndsTheDialogueAndAtExactly1500TheNextIsTried) {
  ASSERT_TRUE(Audio.Start());
  AGloamPawn_Hero* Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  // Both cases use the same two lines of the NPC: one without an event, then one with. Beyond the
  // limit the failed first line ends everything as interrupted and nothing is posted. At the limit
  // the second line follows within the same StartDialogue call, with no second DialogueStarted and
  // no LineEnded for the line that was skipped.
  const struct {
    const char* Name;
    FLOAT Distance;
    FHeard Expected;
    size_t Posts;
  } Cases[] = {
      {"beyond 1500 units: ended, the next line never tried", 1500.5f,
       {"DialogueStarted", "LineStarted", "LineEnded!", "DialogueEnded!"}, 0u},
      {"at exactly 1500 units: the next line is said", 1500.f, {"DialogueStarted", "LineStarted", "LineStarted"}, 1u},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamPawn_NPC* NPC = Level.Spawn<AGloamPawn_NPC>(FVector(Case.Distance, 0, 100));
    ASSERT_NE(NPC, nullptr);
    // The two places are set again after spawning so that the distance is exactly the one the case
    // names. Half a unit, 1500.5 against 1500, decides between the two outcomes.
    NPC->SetLocation(FVector(Case.Distance, 0, 100));
    Hero->SetLocation(FVector(0, 0, 100));
    // The recorded posts add up over the loop, so they are cleared to make the expected count that
    // of this case alone.
    AK::Headless::ClearCalls();
    Hearer->Heard.clear();
    UGloamAudioDialogue* Dialogue = MakeDialogue({Line(nullptr, NPC), Line(Event(TEXT("Play_Said")), NPC)});
    Manager()->StartDialogue(Dialogue);
    EXPECT_EQ(Hearer->Heard, Case.Expected);
    EXPECT_EQ(PostedLines().size(), Case.Posts);
    // One in both cases, because the silent line is the one failed attempt. In the second case the
    // line that follows is posted and adds nothing.
    EXPECT_EQ(Dialogue->mRetryCount, 1);
    Manager()->RemoveDialogue(Dialogue);
    Level.GetWorld()->DestroyActor(NPC);
  }
}

// Audio.Start() is left out on purpose: both lines have events, but nothing can be posted. Line A
// is tried and skipped, then line B is tried and, being the last, ends the dialogue. The whole run
// takes place inside StartDialogue, without a tick.
TEST_F(GloamAudioDialogueTest, WithoutASoundDeviceEveryLineIsShownAndTheLastEndsItInterrupted) {
  AGloamGameInfo* Game = GCurrentGameInfo;
  Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
  auto* Notifier = Cast<UGloamUISubtitlesManager>(
      Game->UIComponentManager->RegisterComponent(UGloamUISubtitlesManager::StaticClass(), GLOAMUI_Subtitles));
  ASSERT_NE(Notifier, nullptr);
  const FScopedSubtitlesOption SubtitlesOn;
  FGloamNotification A = Line(Event(TEXT("Play_A")));
  A.mTexts.mSubtitleText = TEXT("A");
  A.mTexts.mSection = TEXT("TestDialogue");
  A.mTexts.mKey = TEXT("A");
  FGloamNotification B = Line(Event(TEXT("Play_B")));
  B.mTexts.mSubtitleText = TEXT("B");
  B.mTexts.mSection = TEXT("TestDialogue");
  B.mTexts.mKey = TEXT("B");
  UGloamAudioDialogue* Dialogue = MakeDialogue({A, B});
  Manager()->StartDialogue(Dialogue);
  // Line A gets no end of its own; the single "LineEnded!" comes when B fails. Code that pairs
  // starts with ends must allow for skipped lines.
  EXPECT_EQ(Hearer->Heard, (FHeard{"DialogueStarted", "LineStarted", "LineStarted", "LineEnded!", "DialogueEnded!"}));
  EXPECT_EQ(Dialogue->mRetryCount, 2);
  EXPECT_FALSE(Manager()->IsAnyDialogueSpeakingFirstTry());
  for (const FSubtitleLine& Shown : Notifier->Lines)
    EXPECT_GE(Shown.Segments(0).Elapsed, 9000.f) << "every line's subtitle, the skipped one's too, ended with the dialogue";
}

TEST_F(GloamAudioDialogueTest, ACheckpointLoadEndsTheLineOfEveryDialogueOfBothListsButNoDialogue) {
  ASSERT_TRUE(Audio.Start());
  std::vector<UGloamAudioDialogue*> All;
  // Nine starts fill the eight active places and leave one dialogue waiting, so that both of the
  // manager's lists have something in them.
  for (INT Index = 0; Index < 9; ++Index) {
    All.push_back(MakeDialogue({Line(Event(*FString::Printf(TEXT("Play_Checkpoint%d"), Index)))}));
    Manager()->StartDialogue(All.back());
  }
  // A stopped dialogue stays in the active list, so it still hears the LineEnded of the checkpoint
  // load below. What the stop itself sends is cleared first.
  Manager()->StopDialogue(All[0]);
  Hearer->Heard.clear();
  Manager()->PreLoadCheckpoint();
  // Nine dialogues, each with its own listener: the stopped, the seven saying and the waiting one.
  EXPECT_EQ(Hearer->Heard, FHeard(9, "LineEnded"));
  EXPECT_FALSE(Manager()->HasActiveDialogue());
  EXPECT_EQ(Manager()->mPendingDialogues.Num(), 0);
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
  EXPECT_EQ(AK::Headless::GetState(UGloamAudioDialogueManager::SpeakerStateGroup),
            UGloamAudioDialogueManager::SpeakerStateNone);
}

// The notify calls are made directly, so neither a sound device nor an active dialogue is needed.
// The manager's calls reach the dialogue's listeners and its own, and both kinds skip an
// unreachable listener for the line end alone.
TEST_F(GloamAudioDialogueTest, ALineEndReachesNoListenerTheCollectorFoundUnreachable) {
  UGloamAudioDialogue* Dialogue = MakeDialogue({Line(nullptr)});
  auto* ManagerHearer = ConstructObject<UAudioDialogueTestHearer>(Hearer);
  UGloamAudioDialogueListener* Lost = ManagerHearer->MakeListener();
  Manager()->AddListener(Lost);
  // The manager keeps a listener once however often it is added. A dialogue's own list behaves
  // differently and takes duplicates.
  Manager()->AddListener(Lost);
  EXPECT_EQ(Manager()->mListeners.Num(), 1);
  // The flag is normally set by the collector while it runs. It is set by hand here to reproduce
  // that moment, and so must be taken off by hand before the objects are used further.
  Dialogue->mListeners(0)->SetFlags(RF_Unreachable);
  Lost->SetFlags(RF_Unreachable);
  Manager()->NotifyLineStarted(Dialogue);
  Manager()->NotifyLineEnded(Dialogue, FALSE);
  Manager()->NotifyDialogueEnded(Dialogue, FALSE);
  Dialogue->mListeners(0)->ClearFlags(RF_Unreachable);
  Lost->ClearFlags(RF_Unreachable);
  EXPECT_EQ(Hearer->Heard, (FHeard{"LineStarted", "DialogueEnded"}));
  EXPECT_EQ(ManagerHearer->Heard, (FHeard{"LineStarted", "DialogueEnded"}));
}

TEST_F(GloamAudioDialogueTest, AListenerPendingDestructionHearsLinesStartButNotEnd) {
  UGloamAudioDialogue* Dialogue = MakeDialogue({Line(nullptr)});
  // MakeDialogue has already added this listener, so the list now holds it twice. That is why the
  // calls that get through appear in pairs in the expected list.
  Dialogue->AddListener(Dialogue->mListeners(0));
  Dialogue->AddListener(nullptr);
  ASSERT_EQ(Dialogue->mListeners.Num(), 2) << "the same one twice, null never";
  Dialogue->mListeners(0)->MarkPendingKill();
  Dialogue->NotifyLineStarted();
  Dialogue->NotifyLineEnded(TRUE);
  Dialogue->NotifyDialogueStarted();
  Dialogue->NotifyDialogueEnded(TRUE);
  EXPECT_EQ(Hearer->Heard, (FHeard{"LineStarted", "LineStarted", "DialogueStarted", "DialogueStarted",
                                   "DialogueEnded!", "DialogueEnded!"}));
}

TEST_F(GloamAudioDialogueTest, BeforeACollectionADialogueWhoseSpeakerWentIsStoppedInterruptedAndDropped) {
  ASSERT_TRUE(Audio.Start());
  AActor* Gone = Level.Spawn<ACameraActor>(FVector(300, 0, 100));
  UGloamAudioDialogue* Left = MakeDialogue({Line(Event(TEXT("Play_Left")), Gone)});
  UGloamAudioDialogue* Kept = MakeDialogue({Line(Event(TEXT("Play_Kept")))});
  Manager()->StartDialogue(Left);
  Manager()->StartDialogue(Kept);
  Hearer->Heard.clear();
  // The actor is destroyed while its line is still playing. The dialogue is not touched until
  // PreGarbageCollect, which finds it through its speaker, ends the line as interrupted and drops
  // the dialogue without sending a DialogueEnded.
  Level.GetWorld()->DestroyActor(Gone);
  Manager()->PreGarbageCollect();
  EXPECT_EQ(Hearer->Heard, FHeard{"LineEnded!"});
  EXPECT_FALSE(Manager()->mActiveDialogues.ContainsItem(Left));
  EXPECT_TRUE(Manager()->mActiveDialogues.ContainsItem(Kept));
}

TEST_F(GloamAudioDialogueTest, TheFaceAnimationPlayersPlayAndCancelWorkOnlyOnWhatTheyStarted) {
  ASSERT_TRUE(Audio.Start());
  UGloamAudioDialogue* Dialogue = MakeDialogue({Line(Event(TEXT("Play_Face")))});
  // AddDialogue makes the dialogue active without saying its line, so it can be found by id while
  // nothing has been heard or posted. That gives Cancel a known dialogue that was not started
  // through Play.
  Manager()->AddDialogue(Dialogue);
  const INT ID = Dialogue->mDialogueId;
  Manager()->Cancel(ID);
  EXPECT_TRUE(Hearer->Heard.empty()) << "not started through Play: nothing to cancel";
  EXPECT_EQ(Manager()->Play(ID + 1000), -1);
  // Play answers 0 when it started the dialogue and -1 for an unknown id. It also sets the flag
  // that Cancel looks for, which is why the same Cancel call now ends the line and the dialogue,
  // neither as interrupted.
  EXPECT_EQ(Manager()->Play(ID), 0);
  EXPECT_TRUE(Dialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_StartedByInterface);
  EXPECT_EQ(PostedLines().size(), 1u);
  Manager()->Cancel(ID);
  EXPECT_EQ(Hearer->Heard, (FHeard{"DialogueStarted", "LineStarted", "LineEnded", "DialogueEnded"}));
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
  EXPECT_FALSE(Manager()->IsSaying(ID));
}

// The face-animation names of the line key "Talk1" in the section "Faces".
// The map's face-animation texts of the line "Talk1" (its group only when asked) and of "Mute1",
// which has a set but no animation.
class FDialogueFaceTexts : public FLocalizedTextSource {
public:
  // The section is the line's section plus a suffix for the set, group or animation, and the key
  // is the line key. The package asked for is written down before the match, so failed lookups are
  // recorded too. When nothing matches, _Out is left as it was.
  UBOOL FindLocalizedText(const TCHAR* _Package, const TCHAR*_Section, const TCHAR* _Key, FString& _Out) const override {
    Files.push_back(_Package);
    const FString Section(_Section), Key(_Key);
    if (Section == TEXT("Faces_FFXAnimSetName") && (Key == TEXT("Talk1") || Key == TEXT("Mute1"))) _Out = SetPath;
    else if (Section == TEXT("Faces_FFXGroupName") && Key == TEXT("Talk1") && bGroup) _Out = TEXT("Face");
    else if (Section == TEXT("Faces_FFXAnimName") && Key == TEXT("Talk1")) _Out = TEXT("Talk");
    else return FALSE;
    return TRUE;
  }
  // Filled in SetUp with the path of the set made there, so that the name in the texts leads back
  // to that object.
  FString SetPath;
  bool bGroup = true;
  // Mutable because the lookup is const yet has to record the package it was asked for.
  mutable std::vector<FString> Files;
};

// A speaker whose face (its first skeletal mesh) plays the line's animation, which leads its audio.
class GloamAudioDialogueFaceTest : public GloamAudioDialogueTest {
protected:
  void SetUp() override {
    // The base fixture goes first: everything below uses its Hearer and Speaker.
    GloamAudioDialogueTest::SetUp();
    appSetLocalizedTextSource(&Texts);
    Set = ConstructObject<UFaceFXAnimSet>(Hearer, FName(TEXT("DialogueTestFaces")));
    Texts.SetPath = Set->GetPathName();
    FFaceFXAnimEntry Talk;
    // Group and name must be the same as the texts give for "Talk1", "Face" and "Talk", or the
    // player would not find the animation.
    Talk.Group = TEXT("Face");
    Talk.Name = TEXT("Talk");
    Talk.Duration = 5.f;
    Set->Animations.AddItem(Talk);
    auto* Body = ConstructObject<USkeletalMesh>(Hearer);
    // The mesh needs a FaceFX asset for the component to have an instance, which the assertion at
    // the end of SetUp checks.
    Body->FaceFXAsset = ConstructObject<UFaceFXAsset>(Hearer);
    Face = ConstructObject<USkeletalMeshComponent>(Speaker);
    Face->SetSkeletalMesh(Body);
    Speaker->AttachComponent(Face);
    ASSERT_NE(Face->GetFaceFXInstance(), nullptr);
  }
  void TearDown() override {
    // The text source is a global that points at a member of this fixture, so it must be cleared
    // before the fixture is destroyed.
    appSetLocalizedTextSource(nullptr);
    GloamAudioDialogueTest::TearDown();
  }
  UGloamAudioDialogue* MakeFaceDialogue() {
    FGloamNotification Said = Line(Event(TEXT("Play_Talk1"), 3.f));
    Said.FaceFXSection = TEXT("Faces");
    Said.LineKey = TEXT("Talk1");
    UGloamAudioDialogue* Dialogue = MakeDialogue({Said});
    // Asks for the face animation. It has to be set before StartDialogue, which is where the
    // animation is started.
    Dialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_FaceAnimation;
    return Dialogue;
  }

  FDialogueFaceTexts Texts;
  UFaceFXAnimSet* Set = nullptr;
  USkeletalMeshComponent* Face = nullptr;
};

TEST_F(GloamAudioDialogueFaceTest, AFaceAnimationLeadsItsLinesAudioFollowsItAndIsStoppedWithIt) {
  ASSERT_TRUE(Audio.Start());
  UGloamAudioDialogue* Dialogue = MakeFaceDialogue();
  Manager()->StartDialogue(Dialogue);
  EXPECT_TRUE(Dialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_FaceAnimation) << "it started";
  EXPECT_EQ(Dialogue->CachedFaceFXAnimSet, Set);
  EXPECT_TRUE(PostedLines().empty()) << "the face animation asks for the audio";
  const FaceFX::FPlayback* Playback = Face->GetFaceFXInstance()->GetPlayback();
  ASSERT_NE(Playback, nullptr);
  EXPECT_EQ(Playback->Name, "Talk");
  // The playback carries the dialogue's id, which is what the face player hands back to the
  // manager to ask for the audio.
  EXPECT_EQ(Playback->DialogueId, std::uint64_t(Dialogue->mDialogueId));

  Face->Tick(0.1f);
  EXPECT_EQ(PostedLines().size(), 1u) << "the animation's first frame starts its audio";
  EXPECT_TRUE(Dialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_StartedByInterface);
  Tick(0.5f);
  // A step of zero seconds adds nothing of its own, and the component has been ticked for just 0.1
  // seconds before. An elapsed time of 0.5 can therefore only have been taken from the audio
  // position.
  Face->Tick(0.f);
  ASSERT_NE(Face->GetFaceFXInstance()->GetPlayback(), nullptr);
  EXPECT_NEAR(Face->GetFaceFXInstance()->GetPlayback()->Elapsed, 0.5f, 1e-3f) << "in step with the audio";

  Hearer->Heard.clear();
  Manager()->RemoveDialogue(Dialogue);
  EXPECT_FALSE(Face->IsPlayingFaceFXAnim());
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
  EXPECT_EQ(Hearer->Heard, FHeard{"LineEnded"}) << "the player's cancel found nothing more to end";
}

TEST_F(GloamAudioDialogueFaceTest, ADialogueThatWaitedNeverGetsItsFaceAnimation) {
  ASSERT_TRUE(Audio.Start());
  // Takes up all eight places by writing to the list directly. These dialogues have no lines, so
  // they post nothing and the one post counted later must be the waiting dialogue's.
  for (INT Index = 0; Index < 8; ++Index) Manager()->mActiveDialogues.AddItem(ConstructObject<UGloamAudioDialogue>(Hearer));
  UGloamAudioDialogue* Dialogue = MakeFaceDialogue();
  Manager()->StartDialogue(Dialogue);
  Manager()->mActiveDialogues.Remove(0);
  Tick(0.f);
  EXPECT_EQ(PostedLines().size(), 1u) << "the tick plays it";
  EXPECT_FALSE(Face->IsPlayingFaceFXAnim());
}

TEST_F(GloamAudioDialogueFaceTest, FaceNamesComeFromTheMapsFileAMissingGroupIsDefaultAndTheSetIsKept) {
  FGloamNotification Said = Line(nullptr);
  Said.FaceFXSection = TEXT("Faces");
  Said.LineKey = TEXT("Talk1");
  FString SetName = TEXT("kept"), Group = TEXT("kept"), Anim = TEXT("kept");
  UEngine* const Running = GEngine;
  // The engine pointer is taken away for a single call and put back at once, since the code after
  // it needs it. The three "kept" strings show that a failed lookup leaves its outputs alone.
  GEngine = nullptr;
  EXPECT_FALSE(Said.GetLineFaceFXNames(SetName, Group, Anim)) << "no engine";
  GEngine = Running;
  EXPECT_EQ(SetName + Group + Anim, TEXT("keptkeptkept"));

  ASSERT_TRUE(Audio.Start());
  Texts.bGroup = false;
  EXPECT_TRUE(Said.GetLineFaceFXNames(SetName, Group, Anim));
  EXPECT_EQ(SetName, Set->GetPathName());
  EXPECT_EQ(Group, TEXT("Default"));
  EXPECT_EQ(Anim, TEXT("Talk"));
  ASSERT_FALSE(Texts.Files.empty());
  for (const FString& File : Texts.Files) EXPECT_EQ(File, GWorld->GetOutermost()->GetName());

  FGloamNotification Mute = Said;
  Mute.LineKey = TEXT("Mute1");
  UGloamAudioDialogue* Dialogue = MakeDialogue({Mute, Said});
  // The mute line has to be asked first. Once a set has been loaded it is returned for any current
  // line, so the other order would hide that this line loads nothing.
  EXPECT_EQ(Dialogue->GetCurrentLineFaceFXAnimSet(), nullptr) << "a set but no animation: nothing loaded";
  Dialogue->CurrentLine = 1;
  EXPECT_EQ(Dialogue->GetCurrentLineFaceFXAnimSet(), Set);
  Dialogue->CurrentLine = 0;
  EXPECT_EQ(Dialogue->GetCurrentLineFaceFXAnimSet(), Set) << "kept whatever the line";
}

}  // namespace
