// A disturbance: how stimuli update it, the per-NPC entries and the reaction categories keyed on
// them, its lifetime bookkeeping, the hunt disturbance's hold on repeated noises, and where it
// sends its investigators.
#include "WorldLifeTestSupport.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSODoor.h"
#include "GloamASGPManager.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventStimulus.h"
#include "GloamAITypedKnowledge.h"
#include "GloamAICritterDefinition.h"
#include "GloamCritterBase.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnController.h"
#include "UnClassBuilder.h"

#include <vector>

// Hears the AI's awareness channels.
class UDisturbanceTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UDisturbanceTestReceiver, UObject, 0, GloamAIDisturbanceTest)

public:
  std::vector<INT> Channels;
  UObject* GetReceiverObject() override { return this; }
  // Keeps just the channel number of each message, in arrival order, so a test can check both how
  // many messages came and which channel each came on.
  void OnMessage(const FBroadcastMessage& _Message) override { Channels.push_back(_Message.Channel); }
};
IMPLEMENT_CLASS(UDisturbanceTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

class GloamAIDisturbanceTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before every test, while a registered native package outlives the single test.
    // The check keeps the second and later tests from registering the same package again.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIDisturbanceTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIDisturbanceTest"),
                                           [](FNativePackageContents& P) { P.Class<UDisturbanceTestReceiver>(); });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Guard = SpawnNPC(FVector(0.f, 0.f, 0.f));
    ASSERT_NE(Guard, nullptr);
  }

  // Gives the pawn a plain AController, so no AI of its own drives it during a test. The Cast
  // yields null if no pawn could be spawned or it has another class; SetUp and several tests
  // assert on that.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At) {
    return Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  }
  // Only Type is set. Source, locations, entries and timers keep their defaults until a test calls
  // InitFromStimulus, RegisterPerception or the like, which lets the tests show what each of those
  // calls adds.
  UGloamAIDisturbance* Make(BYTE _Type) {
    auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Game);
    Disturbance->Type = _Type;
    return Disturbance;
  }
  // The second location lies 10 units above the first, so a test can tell which of the two a
  // result came from: a stimulus at (500, 0, 0) must send investigators to (500, 0, 10).
  UGloamAIEventStimulus* Stimulus(BYTE _Kind, AActor* _Source = nullptr, const FVector& _At = FVector(0.f, 0.f, 0.f)) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(Game);
    Event->mType = _Kind;
    Event->mSource = _Source;
    Event->mLocation = _At;
    Event->mSecondLocation = _At + FVector(0.f, 0.f, 10.f);
    return Event;
  }
  UGAIK_Disturbance* KnowledgeOf(AGloamPawn_NPC* _NPC) { return ConstructObject<UGAIK_Disturbance>(_NPC); }

  // A door whose AI group holds the flags a door disturbance reads, all false, and its counter.
  AGSODoor* SpawnDoor(INT _Counter) {
    // The door gets its properties by hand: a descriptor declares them, Instantiate takes that
    // descriptor, and Initialize follows. The declarations must be complete before Instantiate is
    // called.
    AGSODoor* Door = Level->Spawn<AGSODoor>(FVector(0.f, 300.f, 0.f));
    auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(Door);
    Door->mSystemComponent = System;
    auto* Shared = ConstructObject<UGSOComponentSystemDescriptor>(Door);
    auto Declare = [&](const TCHAR* _Name, BYTE _Kind, const TCHAR* _Initial) {
      FGSOPropertyDeclaration Declaration;
      Declaration.mKind = _Kind;
      // SetDoorFlag looks properties up under this same key. With another key here its
      // FindProperty would fail.
      Declaration.mListKey = FName(TEXT("AI"));
      Declaration.mName = FName(_Name);
      Declaration.mInitialValue = _Initial;
      Shared->mPropertyDeclarations.AddItem(Declaration);
    };
    for (const TCHAR* Name : {TEXT("mIsPlayerActionOnFront"), TEXT("mIsPlayerActionOnBack"), TEXT("mIsOpening")})
      Declare(Name, GSOPROP_Bool, TEXT("False"));
    // Initial values are passed as text whatever the property's kind, so the counter is printed
    // first: 7 becomes "7".
    Declare(TEXT("mUniqueActionCounter"), GSOPROP_Int, *FString::Printf("%d", _Counter));
    System->Instantiate(Shared, TArray<UGSOConfigData*>(), TArray<UGSOConfigDataInstance*>());
    System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
    // Both marks are set directly, so the door counts as validly constructed and already in play
    // without going through a real start-up.
    Door->mSmartObjectFlags |= SOF_ConstructionValid;
    Door->bHasBegunPlay = 1;
    return Door;
  }
  // ASSERT_TRUE returns from this helper alone. A missing property is recorded as a fatal failure,
  // but the calling test carries on with the flag unset.
  static void SetDoorFlag(AGSODoor* _Door, const TCHAR* _Name, UBOOL _bValue) {
    FGSOPropertyHandle Handle;
    ASSERT_TRUE(_Door->FindProperty(Handle, FName(_Name), FName(TEXT("AI")))) << _Name;
    // The cast is unchecked and holds only for the three flags declared as GSOPROP_Bool. Passing
    // mUniqueActionCounter, an integer property, would be a wrong cast.
    SetBoolValue(*static_cast<FGSOPropertyBool*>(Handle.GetValue()), _bValue, FALSE);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
};

TEST_F(GloamAIDisturbanceTest, IdsAreHandedOutInOrderNeverZero) {
  // The counter is static and other tests may already have drawn from it, so the test compares the
  // second id with the first instead of expecting fixed numbers.
  const INT First = UGloamAIDisturbance::NextId();
  EXPECT_GE(First, 1);
  EXPECT_EQ(UGloamAIDisturbance::NextId(), First + 1);
}

TEST_F(GloamAIDisturbanceTest, AStimulusUpdatesTheDisturbanceKeepingTheHighestSeverity) {
  UGloamAIDisturbance* Disturbance = Make(1);
  // Both fields are set before the stimulus so that its effect shows: RepeatTimer must start from
  // RepeatTime, 4 seconds, and bInvestigated must fall back to 0 because something new has
  // happened.
  Disturbance->RepeatTime = 4.f;
  Disturbance->bInvestigated = 1;
  UGloamAIEventStimulus* Event = Stimulus(29, Guard, FVector(100.f, 0.f, 0.f));
  Event->mSeverity = 2;
  Event->mRoomID = 0x01010101;
  Disturbance->InitFromStimulus(Event);
  EXPECT_EQ(Disturbance->Subtype, 29);
  EXPECT_EQ(Disturbance->Severity, 2);
  EXPECT_EQ(Disturbance->Location, FVector(100.f, 0.f, 0.f));
  EXPECT_EQ(Disturbance->SourceLocation, FVector(100.f, 0.f, 0.f));
  // The height of 10 shows that InvestigateLocation is taken from the stimulus's second location,
  // while Location and SourceLocation take the first.
  EXPECT_EQ(Disturbance->InvestigateLocation, FVector(100.f, 0.f, 10.f));
  EXPECT_EQ(Disturbance->Room, 0x01010101);
  EXPECT_EQ(Disturbance->Source, Guard);
  EXPECT_EQ(Disturbance->RepeatTimer, 4.f);
  EXPECT_EQ(Disturbance->bInvestigated, 0);
  EXPECT_FLOAT_EQ(Disturbance->StimulusHoldTimer, 1.5f);

  // A milder stimulus without a source replaces the subtype, 29 by 31, and clears Source, but
  // severity stays at the higher of 2 and 1. Only severity remembers earlier stimuli here.
  Event = Stimulus(31, nullptr, FVector(200.f, 0.f, 0.f));
  Event->mSeverity = 1;
  Disturbance->InitFromStimulus(Event);
  EXPECT_EQ(Disturbance->Subtype, 31);
  EXPECT_EQ(Disturbance->Severity, 2) << "never lowered";
  EXPECT_EQ(Disturbance->Source, nullptr);
}

TEST_F(GloamAIDisturbanceTest, ReactionCategoriesFollowTheTypeAndTheAskingNPCsSenses) {
  AGloamPawn_NPC* Other = SpawnNPC(FVector(300.f, 0.f, 0.f));
  ASSERT_NE(Other, nullptr);

  UGloamAIDisturbance* Hero = Make(1);
  EXPECT_EQ(Hero->GetReactionCategory(Guard), 0) << "no entry";
  // Kind 29 contributes 0x02 and kind 3 contributes 0x04. Both go into Guard's single entry,
  // giving 0x06, and the 0x02 bit decides for category 1. Other, with 0x04 alone, gets 2 from the
  // same disturbance.
  Hero->RegisterPerception(Guard, Stimulus(29));
  Hero->RegisterPerception(Guard, Stimulus(3));
  EXPECT_EQ(*Hero->GetNPCEntryFlags(Guard), 0x02 | 0x04);
  EXPECT_EQ(Hero->GetReactionCategory(Guard), 1);
  Hero->RegisterPerception(Other, Stimulus(3));
  EXPECT_EQ(Hero->GetReactionCategory(Other), 2) << "only heard";

  // For type 3 the kind of the latest stimulus chooses the category, 22 giving 5 and 23 giving 4.
  // Guard has no entry in this disturbance, so perception plays no part.
  UGloamAIDisturbance* Seen = Make(3);
  Seen->InitFromStimulus(Stimulus(22));
  EXPECT_EQ(Seen->GetReactionCategory(Guard), 5);
  Seen->InitFromStimulus(Stimulus(23));
  EXPECT_EQ(Seen->GetReactionCategory(Guard), 4);

  // A body: 10 once any NPC saw the victim dying.
  UGloamAIDisturbance* Body = Make(4);
  Body->RegisterPerception(Other, Stimulus(27, Guard));
  EXPECT_EQ(Body->GetReactionCategory(Other), 8);
  // The dying state has to be set before the next perception is registered, since it is then that
  // the entry takes on 0x20 beside 0x02. Other's entry was filed earlier and is not touched, yet
  // Other's category moves from 8 to 10.
  Guard->SetIsDying(TRUE);
  Body->RegisterPerception(Guard, Stimulus(27, Guard));
  EXPECT_EQ(*Body->GetNPCEntryFlags(Guard), 0x02 | 0x20);
  EXPECT_EQ(Body->GetReactionCategory(Other), 10) << "any NPC's entry counts";

  // These types need neither an entry nor a stimulus: the category follows from Type alone. Types
  // 1, 3, 4 and 7 are absent because theirs depends on entries, the stimulus or the door.
  struct FCase {
    BYTE Type;
    INT Category;
  } Fixed[] = {{2, 3}, {5, 9}, {6, 11}, {8, 14}, {9, 15}, {10, 16}, {11, 0}, {12, 18}, {13, 17}, {0, 0}};
  for (const FCase& Case : Fixed) EXPECT_EQ(Make(Case.Type)->GetReactionCategory(Guard), Case.Category) << (INT)Case.Type;
}

TEST_F(GloamAIDisturbanceTest, ADoorDisturbanceReadsTheDoorsSideCounterAndWhetherItWasOpening) {
  AGSODoor* Door = SpawnDoor(7);
  UGloamAIDisturbance* Disturbance = Make(7);
  SetDoorFlag(Door, TEXT("mIsPlayerActionOnBack"), TRUE);
  // The door reaches the disturbance as the stimulus's source. Its counter of 7 is copied, and
  // with only the back flag set DoorSide becomes 1.
  Disturbance->InitFromStimulus(Stimulus(34, Door));
  EXPECT_EQ(Disturbance->DoorActionCounter, 7);
  EXPECT_EQ(Disturbance->DoorSide, 1);
  EXPECT_EQ(Disturbance->GetReactionCategory(Guard), 13) << "not opening";

  SetDoorFlag(Door, TEXT("mIsOpening"), TRUE);
  // The back flag is still set from above, so both sides now claim the action. DoorSide 0 shows
  // that the front is preferred, and the opening flag turns category 13 into 12.
  SetDoorFlag(Door, TEXT("mIsPlayerActionOnFront"), TRUE);
  Disturbance->InitFromStimulus(Stimulus(34, Door));
  EXPECT_EQ(Disturbance->DoorSide, 0);
  EXPECT_EQ(Disturbance->GetReactionCategory(Guard), 12);
}

TEST_F(GloamAIDisturbanceTest, PerceptionsFileOneEntryPerNPC) {
  UGloamAIDisturbance* Disturbance = Make(1);
  // A kind that maps to no sense must not leave an empty entry behind: the flags lookup still
  // returns null. Callers have to check that pointer before dereferencing it, unless they know an
  // entry exists.
  EXPECT_EQ(Disturbance->RegisterPerception(Guard, Stimulus(60)), nullptr) << "a kind no sense maps";
  EXPECT_EQ(Disturbance->GetNPCEntryFlags(Guard), nullptr);

  EXPECT_EQ(Disturbance->RegisterPerception(Guard, Stimulus(3)), Guard);
  EXPECT_EQ(Disturbance->LastEntryNPC, Guard);
  // The ambient mark goes only on an entry without flags.
  EXPECT_EQ(Disturbance->RegisterPerception(Guard, Stimulus(7)), nullptr);
  EXPECT_EQ(*Disturbance->GetNPCEntryFlags(Guard), 0x04);
  // This asks for one particular mark, not for any flag at all. Guard's entry holds 0x04 and still
  // answers false, while kind 55 below, on an NPC without an entry, makes it true.
  EXPECT_FALSE(Disturbance->IsActorEntryFlagged(Guard));
  Disturbance->RegisterPerception(Guard, Stimulus(38));
  EXPECT_EQ(*Disturbance->GetNPCEntryFlags(Guard), 0x04 | 0x08);

  AGloamPawn_NPC* Other = SpawnNPC(FVector(300.f, 0.f, 0.f));
  EXPECT_EQ(Disturbance->RegisterPerception(Other, Stimulus(55)), Other);
  EXPECT_TRUE(Disturbance->IsActorEntryFlagged(Other));
  EXPECT_EQ(Disturbance->GetReactionCategory(Other), 2);
}

TEST_F(GloamAIDisturbanceTest, AHuntDisturbanceRefusesTheSameNPCsNoiseCloseByWhileItsHoldRuns) {
  AGloamPawn_NPC* Hunter = SpawnNPC(FVector(300.f, 0.f, 0.f));
  UGloamAIDisturbance* Hunt = Make(2);
  Hunt->InitFromStimulus(Stimulus(3, Hunter, FVector(1000.f, 0.f, 0.f)));
  // Hunter is now both the source of the last noise and an NPC with knowledge of the disturbance.
  // The type 1 disturbance further down is given the same setup, so its different answer can only
  // come from the type.
  Hunt->AddKnowledge(Hunter, KnowledgeOf(Hunter));
  // The stimulus started the hold at 1.5 seconds. One second later 0.5 remains, so the next noise
  // still falls inside it.
  Hunt->Tick(1.f);
  ASSERT_FLOAT_EQ(Hunt->StimulusHoldTimer, 0.5f);
  // The new noise is 50 units from the first, within the limit of 100. Asking is not free of side
  // effects: a refusal sets the hold back to 1.5, so steady noise keeps being refused. The
  // reference point stays at 1000, which is why 1101, 101 units away, is accepted next.
  EXPECT_FALSE(Hunt->AcceptsStimulus(Stimulus(3, Hunter, FVector(1050.f, 0.f, 0.f))));
  EXPECT_FLOAT_EQ(Hunt->StimulusHoldTimer, 1.5f) << "the hold starts again";

  // Farther than 100 units, another source, another kind or another type: taken.
  EXPECT_TRUE(Hunt->AcceptsStimulus(Stimulus(3, Hunter, FVector(1101.f, 0.f, 0.f))));
  EXPECT_TRUE(Hunt->AcceptsStimulus(Stimulus(3, Guard, FVector(1050.f, 0.f, 0.f))));
  EXPECT_TRUE(Hunt->AcceptsStimulus(Stimulus(7, Hunter, FVector(1050.f, 0.f, 0.f))));
  UGloamAIDisturbance* Noise = Make(1);
  Noise->InitFromStimulus(Stimulus(3, Hunter, FVector(1000.f, 0.f, 0.f)));
  Noise->AddKnowledge(Hunter, KnowledgeOf(Hunter));
  EXPECT_TRUE(Noise->AcceptsStimulus(Stimulus(3, Hunter, FVector(1050.f, 0.f, 0.f))));

  // A tick of 1.5 seconds uses up the whole hold that the refusal restarted. The noise refused
  // before is then accepted.
  Hunt->Tick(1.5f);
  EXPECT_TRUE(Hunt->AcceptsStimulus(Stimulus(3, Hunter, FVector(1050.f, 0.f, 0.f)))) << "the hold ran out";
}

TEST_F(GloamAIDisturbanceTest, ItExpiresTwoSecondsAfterItsLastReferrerAndKnowledgeLetGo) {
  UGloamAIDisturbance* Disturbance = Make(1);
  // Anything that handles it may refer to it.
  UObject* Situation = Make(2);
  ASSERT_NE(Situation, nullptr);
  UGAIK_Disturbance* Knowledge = KnowledgeOf(Guard);
  Disturbance->AddReferrer(Situation);
  Disturbance->AddKnowledge(Guard, Knowledge);
  Disturbance->RemoveKnowledge(Guard, Knowledge);
  // -1 means that no countdown is running. Knowledge and referrers both hold the disturbance, and
  // the countdown starts only when the last of either kind has gone.
  EXPECT_EQ(Disturbance->ExpiryTimer, -1.f) << "a referrer remains";
  Disturbance->RemoveReferrer(Situation);
  EXPECT_EQ(Disturbance->ExpiryTimer, 2.f);
  // Two ticks of one second take the timer from 2 to 1 and then to 0. The disturbance counts as
  // expired on reaching zero.
  Disturbance->Tick(1.f);
  EXPECT_FALSE(Disturbance->IsExpired());
  Disturbance->Tick(1.f);
  EXPECT_TRUE(Disturbance->IsExpired());

  Disturbance->AddReferrer(Situation);
  EXPECT_FALSE(Disturbance->IsExpired()) << "revived";
  EXPECT_EQ(Disturbance->ExpiryTimer, -1.f);
  // Adding the same referrer again leaves a single entry, so referrers are not counted per call
  // and one RemoveReferrer is enough to let go.
  Disturbance->AddReferrer(Situation);
  EXPECT_EQ(Disturbance->Referrers.Num(), 1);
  // Letting go of what it never held starts nothing.
  Disturbance->RemoveReferrer(Make(2));
  EXPECT_EQ(Disturbance->ExpiryTimer, -1.f);
}

TEST_F(GloamAIDisturbanceTest, InvestigatorsAreSpreadByHowManyAskedBefore) {
  UGloamAIDisturbance* Disturbance = Make(1);
  // Without a stimulus there is nowhere to investigate, so the NPC's own room location is
  // returned. The position manager is created on demand, and this early way out leaves it null.
  EXPECT_EQ(Disturbance->GetInvestigatePosition(Guard, TRUE), Guard->mRoomLocation) << "no investigate location";
  EXPECT_EQ(Disturbance->PositionManager, nullptr);

  Disturbance->InitFromStimulus(Stimulus(3, nullptr, FVector(500.f, 0.f, 0.f)));
  AGloamPawn_NPC* NPCs[5] = {Guard};
  for (INT Index = 1; Index < 5; ++Index) NPCs[Index] = SpawnNPC(FVector(0.f, 200.f * Index, 0.f));
  // Indexed by how many NPCs were placed before: the first gets kind 9, the next two kind 3, and
  // the fourth and fifth kind 5 on ring 3. All five receive the same position; the spread lies in
  // PositionKind and PositionRing.
  struct FExpected {
    BYTE Kind, Ring;
  } Expected[] = {{9, 2}, {3, 2}, {3, 2}, {5, 3}, {5, 3}};
  for (INT Index = 0; Index < 5; ++Index) {
    const FVector Position = Disturbance->GetInvestigatePosition(NPCs[Index], TRUE);
    EXPECT_EQ(NPCs[Index]->PositionKind, Expected[Index].Kind) << Index;
    EXPECT_EQ(NPCs[Index]->PositionRing, Expected[Index].Ring) << Index;
    EXPECT_EQ(NPCs[Index]->mPositionManager, Disturbance->PositionManager);
    EXPECT_EQ(Position, FVector(500.f, 0.f, 10.f));
  }
  EXPECT_EQ(Disturbance->PositionedCount, 5);
  EXPECT_EQ(Disturbance->PositionManager->mNPCCount, 5);

  // An NPC of another disturbance moves over; one whose knowledge goes is released.
  UGloamAIDisturbance* Next = Make(1);
  Next->InitFromStimulus(Stimulus(3, nullptr, FVector(900.f, 0.f, 0.f)));
  // Guard is the first to ask Next, yet gets kind 3 and not 9, because FALSE is passed where the
  // calls above passed TRUE.
  Next->GetInvestigatePosition(Guard, FALSE);
  EXPECT_EQ(Guard->PositionKind, 3) << "not the first there";
  EXPECT_EQ(Guard->mPositionManager, Next->PositionManager);
  // An NPC belongs to one position manager at a time, so joining the new one takes Guard out of
  // the old one: five becomes four.
  EXPECT_EQ(Disturbance->PositionManager->mNPCCount, 4);

  UGAIK_Disturbance* Knowledge = KnowledgeOf(NPCs[1]);
  Disturbance->AddKnowledge(NPCs[1], Knowledge);
  Disturbance->RemoveKnowledge(NPCs[1], Knowledge);
  EXPECT_EQ(NPCs[1]->mPositionManager, nullptr);
  // PositionedCount is kept apart from the manager's mNPCCount. It was 5 and reads 4 after both
  // Guard's move and this release, so it fell only once.
  EXPECT_EQ(Disturbance->PositionedCount, 4);

  // Dropped: nobody keeps pointing at its manager.
  Disturbance->Cleanup();
  // Starts at 2 because Guard now belongs to Next and NPCs[1] has already been released. These
  // three were still attached when Cleanup ran.
  for (INT Index = 2; Index < 5; ++Index) EXPECT_EQ(NPCs[Index]->mPositionManager, nullptr) << Index;
  EXPECT_EQ(Disturbance->PositionedCount, 0);
}

TEST_F(GloamAIDisturbanceTest, MarkingItInvestigatedTellsTheAIsListeners) {
  auto* Receiver = ConstructObject<UDisturbanceTestReceiver>(Game);
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
  UGloamAIDisturbance* Disturbance = Make(1);
  // Marked once before anyone subscribes, which sets the flag without a message reaching the
  // receiver. The second call, with the flag already 1, still broadcasts, so the message does not
  // depend on the flag changing.
  Disturbance->MarkInvestigated();
  EXPECT_EQ(Disturbance->bInvestigated, 1);
  EXPECT_TRUE(Receiver->Channels.empty());

  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_AIAwareness);
  Disturbance->MarkInvestigated();
  EXPECT_EQ(Receiver->Channels, std::vector<INT>{BROADCAST_DisturbanceInvestigated});
  // Ends the subscription so that the receiver of this test does not go on hearing messages from
  // later ones.
  Subscriber->UnsubscribeAll();
}

TEST_F(GloamAIDisturbanceTest, SourceRelationAndKind) {
  AGloamPawn_NPC* Other = SpawnNPC(FVector(300.f, 0.f, 0.f));
  UGloamAIDisturbance* Disturbance = Make(5);
  // Source is set directly, without a stimulus, because the relation is worked out from Source,
  // Type and the asking NPC at the time of the call.
  Disturbance->Source = Guard;
  EXPECT_EQ(Disturbance->GetSourceRelation(Guard), 4) << "itself, category 9";
  EXPECT_EQ(Disturbance->GetSourceRelation(Other), 0);
  Guard->mNPCKind = 6;
  EXPECT_EQ(Disturbance->GetSourceRelation(Other), 1);
  AGloamCritterBase* Critter = Level->Spawn<AGloamCritterBase>(FVector(0.f, 0.f, 0.f));
  Disturbance->Source = Critter;
  // A critter's relation is read from the kind in its definition, so one must exist before the
  // loop: kind 1 gives 2, kind 2 gives 3 and kind 3 gives 0.
  Critter->mDefinition = ConstructObject<UGloamAICritterDefinition>(Critter);
  for (const auto& [Kind, Relation] : {std::pair{1, 2}, {2, 3}, {3, 0}}) {
    Critter->mDefinition->meCritterKind = (BYTE)Kind;
    EXPECT_EQ(Disturbance->GetSourceRelation(Guard), Relation) << Kind;
  }
  EXPECT_EQ(Disturbance->GetSourceKind(), 0) << "not a smart object";
}

}  // namespace
