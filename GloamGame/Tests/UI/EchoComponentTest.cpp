// The echo component: its movie loads into the HUD's echo clip, its look fades in, the movie plays
// and completes, the look fades out, and each phase is told; an echo that ends early leaves nothing
// behind.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GFxMovie.h"
#include "GloamObjectReference.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_UIActions.h"
#include "GloamUIEchoComponent.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnSequence.h"
#include "ViewportRatioConstraints.h"
#include "WorldLifeTestSupport.h"

// Keeps the ids of the messages it hears.
class UEchoTestListener : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UEchoTestListener, UObject, 0, EchoComponentTest)

public:
  // Channels in the order they arrive. The tests read it by index, so it checks the order of the
  // phase messages as well as their number.
  TArray<INT> mHeard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override { mHeard.AddItem(_Message.Channel); }
};
IMPLEMENT_CLASS(UEchoTestListener) { IMPLEMENTS(BroadcastReceiver); }

namespace {

// Builds a game with a hero, an echo component hung on a clip of a small movie, and a listener for
// the echo's messages. The tests then drive the phases with Frame(), so the time that passes is
// the sum of the steps they pass in.
class EchoComponentTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The listener's class is registered before SetUp constructs one further down.
    UObject::StaticRegisterNativePackage(TEXT("EchoComponentTest"), [](FNativePackageContents& P) { P.Class<UEchoTestListener>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Echo = Cast<UGloamUIEchoComponent>(Game->UIComponentManager->GetComponent(GLOAMUI_Echo));
    // Registered here when the game has no echo component yet, under the same id, so a later
    // lookup by GLOAMUI_Echo finds the same one.
    if (!Echo) Echo = Cast<UGloamUIEchoComponent>(Game->UIComponentManager->RegisterComponent(UGloamUIEchoComponent::StaticClass(), GLOAMUI_Echo));
    ASSERT_TRUE(Echo);
    Effects = Game->GetPostProcessEffectManager();
    ASSERT_TRUE(Effects);
    // Both modes get the same half-second fades. At Frame's default 0.1 s that is about five
    // frames, well within the limits of the loops below.
    for (UGloamEchoSettings** Settings : {&Echo->mEffectOnlySettings, &Echo->mMovieSettings}) {
      *Settings = ConstructObject<UGloamEchoSettings>(Echo);
      (*Settings)->mFadeInTime = 0.5f;
      (*Settings)->mFadeOutTime = 0.5f;
    }
    Movie = ConstructObject<UGFxMoviePlayer>(Game);
    ASSERT_TRUE(Movie->Start(TEXT("EchoTestHUD")));
    // The clip has to be on the stage before GetVariableObject can find it by name. The component
    // is then given this clip as its root.
    Movie->GetMovie()->GetStage().AddChild(L"Echo_mc");
    Root = Movie->GetVariableObject(TEXT("Echo_mc"));
    Echo->SetRootWidget(Root);
    // The echo's movie: "_Intro" and "_Outro" each end by calling its "onComplete".
    UPackage* Package = UPackage::CreatePackage(TEXT("EchoComponentTestMovies"));
    // Twenty frames in two halves: "_Intro" covers frames 1 to 10 and "_Outro" frames 11 to 20.
    // The package and object names must match those in Template below, which finds the movie by
    // name.
    Definition = ConstructObject<UGFxMovieDefinition>(Package, FName(TEXT("Memory")));
    Definition->TotalFrames = 20;
    FGFxFrameLabelDefinition Intro, Outro;
    Intro.Name = TEXT("_Intro");
    Intro.Frame = 1;
    Intro.Length = 10;
    Intro.EndCall = TEXT("onComplete");
    Outro.Name = TEXT("_Outro");
    Outro.Frame = 11;
    Outro.Length = 10;
    Outro.EndCall = TEXT("onComplete");
    Definition->Labels.AddItem(Intro);
    Definition->Labels.AddItem(Outro);
    Template = ConstructObject<UGloamSwfReference>(Game);
    Template->mPackageName = TEXT("EchoComponentTestMovies");
    Template->mObjectName = TEXT("Memory");
    Listener = ConstructObject<UEchoTestListener>(Game);
    Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Listener), FALSE);
    // The mask clears the low 16 bits of the channel, which widens the subscription from the
    // opened message to its whole group. The middle and closed messages reach the listener through
    // it too.
    Subscriber->Subscribe(BROADCAST_EchoOpened & (INT)0xFFFF0000);
  }
  void TearDown() override {
    // The pointers are tested because gtest runs TearDown even when an ASSERT has ended SetUp
    // early.
    if (Subscriber) Subscriber->UnsubscribeAll();
    if (Movie) Movie->Close();
    FWorldLifeTest::TearDown();
  }
  // One frame: the effects blend as a view would blend them, the movie plays, the echo updates.
  void Frame(FLOAT _DeltaTime = 0.1f) {
    // The blended view settings are thrown away; the tests look at the effects themselves. The
    // echo updates last, so it sees the effects and the movie as this frame left them.
    FPostProcessSettings View;
    Effects->Update(_DeltaTime, Hero, View);
    Movie->Advance(_DeltaTime);
    Echo->Update(_DeltaTime);
  }
  // A handle of -1 stands for no effect, so a look that was never started and one already removed
  // both answer false.
  UBOOL HasEffect(INT _Handle) const { return _Handle != -1 && Effects->HasEffect(_Handle); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamUIEchoComponent* Echo = nullptr;
  FGloamPostProcessEffectManager* Effects = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  UGFxObject* Root = nullptr;
  UGFxMovieDefinition* Definition = nullptr;
  UGloamSwfReference* Template = nullptr;
  UEchoTestListener* Listener = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
};

TEST_F(EchoComponentTest, AFullEchoStartedBeforeItsMovieLoadedPlaysEachPhaseAndTellsIt) {
  EXPECT_FALSE(Root->GetVisible()) << "hidden from the start";
  Echo->PrepareEcho(Template);
  EXPECT_FALSE(Echo->IsEchoLoaded()) << "the movie arrives with the next advance";
  Echo->StartEcho(UGloamUIEchoComponent::ECHOMODE_Movie);
  EXPECT_FALSE(Echo->IsEchoActive());
  EXPECT_FALSE(Echo->IsEchoIdle()) << "a start waits for the movie";

  // One frame lets the movie load and a second lets the pending start begin. The test does not fix
  // whether the start could already happen in the first.
  Frame();
  ASSERT_TRUE(Echo->IsEchoLoaded());
  Frame();
  ASSERT_TRUE(Echo->IsEchoActive()) << "the pending start began once the movie was there";
  EXPECT_EQ(Echo->mMode, UGloamUIEchoComponent::ECHOMODE_Movie);
  EXPECT_EQ(Echo->mPhase, UGloamUIEchoComponent::ECHOPHASE_FadeIn);
  EXPECT_TRUE(HasEffect(Echo->mEffectA) && HasEffect(Echo->mEffectB));
  EXPECT_EQ(Effects->FindEffect(Echo->mEffectB)->mName, FString(TEXT("ColorCorrection")));
  // The two effects take neighbouring priorities, the colour correction one above the other.
  EXPECT_EQ(Effects->FindEffect(Echo->mEffectA)->mPriority, 0x380);
  EXPECT_EQ(Effects->FindEffect(Echo->mEffectB)->mPriority, 0x381);

  // A second start while it runs changes nothing.
  Echo->StartEcho(UGloamUIEchoComponent::ECHOMODE_EffectOnly);
  EXPECT_EQ(Echo->mMode, UGloamUIEchoComponent::ECHOMODE_Movie);

  // The step limit makes a stuck phase fail the assertion below instead of hanging the test.
  for (INT Step = 0; Step < 10 && Echo->mPhase == UGloamUIEchoComponent::ECHOPHASE_FadeIn; ++Step) Frame();
  ASSERT_EQ(Echo->mPhase, UGloamUIEchoComponent::ECHOPHASE_Movie);
  EXPECT_TRUE(Root->GetVisible());
  EXPECT_EQ(Echo->mContent->GetCurrentLabel(), FString(TEXT("_Intro")));
  // The opened message has gone out by the end of the fade-in. The next test, which ends during
  // the fade-in, hears nothing at all.
  ASSERT_EQ(Listener->mHeard.Num(), 1);
  EXPECT_EQ(Listener->mHeard(0), BROADCAST_EchoOpened);

  // The intro's 10 frames at 30 a second last 0.33 s, about four steps of 0.1 s, so 20 steps leave
  // plenty of room.
  for (INT Step = 0; Step < 20 && Echo->mPhase == UGloamUIEchoComponent::ECHOPHASE_Movie; ++Step) Frame();
  ASSERT_EQ(Echo->mPhase, UGloamUIEchoComponent::ECHOPHASE_FadeOut) << "the movie's completion";
  ASSERT_EQ(Listener->mHeard.Num(), 2);
  EXPECT_EQ(Listener->mHeard(1), BROADCAST_EchoMiddle);

  for (INT Step = 0; Step < 20 && !Echo->IsEchoIdle(); ++Step) Frame();
  EXPECT_TRUE(Echo->IsEchoIdle());
  ASSERT_EQ(Listener->mHeard.Num(), 3);
  EXPECT_EQ(Listener->mHeard(2), BROADCAST_EchoClosed);
  EXPECT_FALSE(Root->GetVisible());
  EXPECT_FALSE(HasEffect(Echo->mEffectA) || HasEffect(Echo->mEffectB));
  EXPECT_FALSE(Echo->mLoader || Echo->mContent || Echo->mMovieReference) << "torn down";
  // The loader clip itself is expected to stay under the root; what has to go is the content
  // loaded into it.
  EXPECT_EQ(Root->GetValue()->GetChild(L"echoLoader_mc")->GetChild(L"content"), nullptr);
}

TEST_F(EchoComponentTest, EndingDuringTheFadeInRemovesBothEffectsAtOnce) {
  // The look alone needs no movie, so the echo is active straight after this call, without a frame
  // in between.
  Echo->StartEcho(UGloamUIEchoComponent::ECHOMODE_EffectOnly);
  ASSERT_TRUE(Echo->IsEchoActive());
  Frame(0.1f);
  ASSERT_TRUE(HasEffect(Echo->mEffectA) && HasEffect(Echo->mEffectB));
  Echo->EndEcho();
  EXPECT_TRUE(Echo->IsEchoIdle());
  EXPECT_FALSE(HasEffect(Echo->mEffectA) || HasEffect(Echo->mEffectB)) << "gone without a blend-out";
  // Even the opened message is missing, because the fade-in was cut short.
  EXPECT_EQ(Listener->mHeard.Num(), 0);
}

TEST_F(EchoComponentTest, TheLookAloneFadesInThenOutAndEndingDuringTheFadeOutLeavesItsBlend) {
  Echo->StartEcho(UGloamUIEchoComponent::ECHOMODE_EffectOnly);
  for (INT Step = 0; Step < 10 && Echo->mPhase == UGloamUIEchoComponent::ECHOPHASE_FadeIn; ++Step) Frame();
  ASSERT_EQ(Echo->mPhase, UGloamUIEchoComponent::ECHOPHASE_FadeOut) << "no movie phase";
  EXPECT_FALSE(Root->GetVisible());
  Frame();
  ASSERT_EQ(Echo->mPhase, UGloamUIEchoComponent::ECHOPHASE_FadeOut) << "the look fades for its 0.5 s";
  // The handle is copied before EndEcho, so the later check asks about this very effect whatever
  // the component does with its own field.
  const INT EffectA = Echo->mEffectA;
  ASSERT_TRUE(HasEffect(EffectA));
  EXPECT_EQ(Effects->FindEffect(EffectA)->mState, EGloamPostProcessEffectState::BlendingOut);
  Echo->EndEcho();
  EXPECT_TRUE(Echo->IsEchoIdle());
  EXPECT_TRUE(HasEffect(EffectA)) << "its running blend-out is left alone";
  // The fade-out began without a movie phase and was then ended by hand: neither a middle nor a
  // closed message follows the opened one.
  ASSERT_EQ(Listener->mHeard.Num(), 1);
  EXPECT_EQ(Listener->mHeard(0), BROADCAST_EchoOpened);
}

TEST_F(EchoComponentTest, WithoutAMovieAFullStartStaysPendingUntilEnded) {
  Echo->StartEcho(UGloamUIEchoComponent::ECHOMODE_Movie);
  // Waiting is a state of its own, neither active nor idle, and no number of frames here turns it
  // into a start.
  for (INT Step = 0; Step < 5; ++Step) Frame();
  EXPECT_FALSE(Echo->IsEchoActive());
  EXPECT_FALSE(Echo->IsEchoIdle());
  Echo->EndEcho();
  EXPECT_TRUE(Echo->IsEchoIdle());
  // A movie that cannot be loaded stops what waits for it.
  UGloamSwfReference* Missing = ConstructObject<UGloamSwfReference>(Game);
  Missing->mPackageName = TEXT("EchoComponentTestNoSuchPackage");
  Missing->mObjectName = TEXT("Memory");
  Echo->PrepareEcho(Missing);
  Echo->StartEcho(UGloamUIEchoComponent::ECHOMODE_Movie);
  Frame();
  ASSERT_FALSE(Echo->IsEchoIdle());
  // The error is delivered by hand. The echo was still waiting just before, so becoming idle can
  // only be the work of this call.
  Echo->OnObjectReferenceLoadError(Echo->mMovieReference);
  EXPECT_TRUE(Echo->IsEchoIdle());
  EXPECT_EQ(Echo->mMovieReference, nullptr);
}

TEST_F(EchoComponentTest, ASavedStatePreparesTheSameMovieByName) {
  Echo->PrepareEcho(Template);
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Echo->SaveState(Writer);
  // Stopping drops the live reference after the state is written, so whatever LoadState brings
  // back must come from the saved bytes.
  Echo->StopEcho();
  ASSERT_EQ(Echo->mMovieReference, nullptr);
  FMemoryReader Reader(Bytes);
  Echo->LoadState(Reader);
  ASSERT_TRUE(Echo->mMovieReference);
  EXPECT_EQ(Echo->mMovieReference->mPackageName, FString(TEXT("EchoComponentTestMovies")));
  EXPECT_EQ(Echo->mMovieReference->mObjectName, FString(TEXT("Memory")));
  Frame();
  EXPECT_TRUE(Echo->IsEchoLoaded());
}

// As the built-in map's level script does it: the prepare action waits for the movie, then the play
// action's second input plays the full echo and its fourth output fires once the echo is over.
TEST_F(EchoComponentTest, ThePrepareAndPlayActionsRunAFullEchoToItsEnd) {
  USequence* Sequence = ConstructObject<USequence>(Level->GetLevel());
  auto* Prepare = ConstructObject<UGloamSeqAct_EchoPrepare>(Sequence);
  auto* Play = ConstructObject<UGloamSeqAct_EchoPlay>(Sequence);
  Sequence->AddSequenceObject(Prepare);
  Sequence->AddSequenceObject(Play);
  Prepare->mEchoData = Template;
  // Runs an action by hand, as the sequence itself is not ticked here. Old impulses are cleared
  // first, so that an output found set afterwards was set by this run.
  auto Fire = [](USequenceOp* _Op, INT _Input) {
    for (FSeqOpInputLink& Link : _Op->InputLinks) Link.bHasImpulse = 0;
    for (FSeqOpOutputLink& Link : _Op->OutputLinks) Link.bHasImpulse = 0;
    _Op->InputLinks(_Input).bHasImpulse = 1;
    _Op->bActive = 1;
    _Op->Activated();
  };
  Fire(Prepare, 0);
  // UpdateOp answers true once the action has finished; until then it has to be asked again after
  // each frame.
  EXPECT_FALSE(Prepare->UpdateOp(0.1f)) << "the movie is not there yet";
  Frame();
  ASSERT_TRUE(Prepare->UpdateOp(0.1f));
  EXPECT_TRUE(Prepare->OutputLinks(0).bHasImpulse);

  Fire(Play, 1);
  INT Frames = 0;
  UBOOL bDone = FALSE;
  // The phases add up to 0.5 + 0.33 + 0.5 = 1.33 s, a little over 13 frames, so the lower bound of
  // 12 leaves about one frame of slack. The limit of 60 frames, 6 s, stops an action that does not
  // finish.
  for (; Frames < 60 && !bDone; ++Frames) {
    // The frame runs before the action is asked, so the action sees the echo's state of the same
    // frame.
    Frame();
    bDone = Play->UpdateOp(0.1f);
  }
  ASSERT_TRUE(bDone);
  EXPECT_TRUE(Play->OutputLinks(3).bHasImpulse);
  // 0.5 s in, the movie's 10 frames at 30 a second, 0.5 s out, at 0.1 s a frame.
  EXPECT_GE(Frames, 12);
  EXPECT_EQ(Listener->mHeard.Num(), 3) << "every phase was told";
}

}  // namespace
