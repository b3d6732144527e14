// The verozada situation: the start reactions of the main NPC and the bystanders, and the one
// closing reaction at the end.
#include "WorldLifeTestSupport.h"

#include "GloamAIDamageSystem.h"
#include "GloamAIEventOverride.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationVerozada.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <vector>

// Keeps the overrides it is sent.
class AVerozadaSituationTestNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(AVerozadaSituationTestNPC, AGloamPawn_NPC, 0, GloamAISTAGESituationVerozadaTest)

public:
  std::vector<UGloamAIEventOverride*> Sent;
  // The base class is not called, so an event is recorded and has no effect on the NPC. That is
  // why his health stays at 10 in the closing test even after an event with an amount of 25.
  void SendOverrideEvent(UGloamAIEventOverride* _Event) override { Sent.push_back(_Event); }
};
IMPLEMENT_CLASS(AVerozadaSituationTestNPC) {}

namespace {

constexpr INT VerozadaSituationRoom = 0x01020301;

class GloamAISTAGESituationVerozadaTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAISTAGESituationVerozadaTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAISTAGESituationVerozadaTest"),
                                           [](FNativePackageContents& P) { P.Class<AVerozadaSituationTestNPC>(); });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage && Manager->GetRoomLookup() && Game->VerozadaManager);
    Stage = Manager->Stage;
    auto* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    ASSERT_NE(Room, nullptr);
    // The room needs its id before the first call of NPCAt, which looks the room up by this id and
    // uses the result without a check.
    Room->mRoomId = (DWORD)VerozadaSituationRoom;
    Room->mExtent = FVector(4000, 4000, 500);
    Takedown = Cast<UGloamTakedownVerozadaComponent>(Game->VerozadaManager->GetKind(VEROZADAKIND_Takedown));
    ASSERT_NE(Takedown, nullptr);
    Main = NPCAt(FVector(0, 0, 100));
    ASSERT_NE(Main, nullptr);
    // The main NPC is set on the component once for the whole test. Begin replaces only the
    // reaction record, so a test can run several takedowns on him in a row.
    Takedown->mNPC = Main;
  }

  AVerozadaSituationTestNPC* NPCAt(const FVector& _At, UBOOL _bInRoom = TRUE) {
    auto* NPC = Cast<AVerozadaSituationTestNPC>(
        Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AVerozadaSituationTestNPC::StaticClass(), nullptr));
    if (!NPC) return nullptr;
    // Belonging to the room is set explicitly and does not follow from the position. An NPC can
    // therefore stand close to the main one and still count as being elsewhere.
    if (_bInRoom) GetRoomByID(VerozadaSituationRoom)->AddActor(NPC);
    NPC->mDamageSystem = ConstructObject<UGloamAIDamageSystem>(NPC);
    // The closing amounts are worked out against this health of 10.
    NPC->mDamageSystem->mHealth = 10.f;
    return NPC;
  }
  UGloamAISTAGESituationVerozada* Template() const { return Cast<UGloamAISTAGESituationVerozada>(Stage->mVerozadaTemplate); }
  UGloamAISTAGESituationVerozada* Running() const {
    // The first match is enough, since the STAGE runs one verozada situation at a time. Null means
    // that none is running, which the tests use to see that it has ended.
    for (UGloamAISTAGESituation* Situation : Stage->mRunning) {
      if (auto* Verozada = Cast<UGloamAISTAGESituationVerozada>(Situation)) return Verozada;
    }
    return nullptr;
  }
  // The takedown starts with the record; the STAGE's next tick starts the situation.
  UGloamAISTAGESituationVerozada* Begin(const FGloamVerozadaSTAGEReaction& _Record) {
    // The record has to be on the component before the takedown begins, because the situation
    // takes its reactions from it.
    Takedown->mStageReaction = _Record;
    Game->VerozadaManager->BeginVerozada(Takedown);
    Stage->Tick(0.1f);
    return Running();
  }
  static std::vector<INT> Codes(const AVerozadaSituationTestNPC* _NPC) {
    std::vector<INT> Codes;
    for (const UGloamAIEventOverride* Event : _NPC->Sent) Codes.push_back(Event->mType);
    return Codes;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISTAGE* Stage = nullptr;
  UGloamTakedownVerozadaComponent* Takedown = nullptr;
  AVerozadaSituationTestNPC* Main = nullptr;
};

TEST_F(GloamAISTAGESituationVerozadaTest, TheStartReactionOfTheMainNPCFollowsTheRecordAndNoneAboveFour) {
  const struct {
    BYTE Start;
    BYTE End;
    std::vector<INT> Sent;
  } Cases[] = {{0, 0, {}}, {1, 0, {69}}, {2, 0, {76}}, {3, 0, {76}}, {4, 0, {63}}, {5, 0, {}}, {9, 0, {}}, {1, 4, {69}}};
  for (const auto& Case : Cases) {
    Main->Sent.clear();
    // The main NPC serves all the rows, and the one with start 1 and end 4 marks him as dying.
    // Clearing the mark and the recorded events keeps a row independent of those before it.
    Main->SetIsDying(FALSE);
    FGloamVerozadaSTAGEReaction Record;
    Record.mMainStartReaction = Case.Start;
    Record.mMainEndReaction = Case.End;
    UGloamAISTAGESituationVerozada* Situation = Begin(Record);
    ASSERT_NE(Situation, nullptr) << "start reaction " << (INT)Case.Start;
    EXPECT_EQ(Situation->mMainNPC, Main);
    EXPECT_EQ(Situation->mParticipants, TArray<AGloamPawn_NPC*>({Main}));
    EXPECT_FALSE(Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoVerozada) << "one verozada situation at a time";
    EXPECT_EQ(Codes(Main), Case.Sent) << "start reaction " << (INT)Case.Start;
    if (!Case.Sent.empty()) {
      EXPECT_EQ(Main->Sent[0]->GetOuter(), Main);
      EXPECT_EQ(Main->Sent[0]->mSource, Main);
    }
    // The start reaction alone does not decide this: the row with start 1 and end 0 sends the same
    // event 69 and leaves him alive.
    EXPECT_EQ(Main->IsDying(), Case.Start == 1 && Case.End == 4) << "held, then taken out: dying from the start";

    // Ended: the next update finishes it and frees the STAGE for the next one.
    Game->VerozadaManager->EndCurrentVerozada();
    Stage->Tick(0.1f);
    EXPECT_EQ(Running(), nullptr);
    EXPECT_TRUE(Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoVerozada);
    EXPECT_EQ(Game->VerozadaManager->mListeners, TArray<UGloamVerozadaListener*>({Template()->mListener}))
        << "the instance's listener is gone, the template's stays";
  }
}

TEST_F(GloamAISTAGESituationVerozadaTest, BystandersInTheRoomWithinTheRadiusGetTheGroupReaction) {
  // Near is 500 units from the main NPC (300 and 400 along the axes), inside the radius of 600.
  // Far, at 900, is outside it. Elsewhere is only 300 away but not in the room, so distance alone
  // must not be enough.
  AVerozadaSituationTestNPC* Near = NPCAt(FVector(300, 400, 100));
  AVerozadaSituationTestNPC* Far = NPCAt(FVector(900, 0, 100));
  AVerozadaSituationTestNPC* Elsewhere = NPCAt(FVector(0, 300, 100), FALSE);
  ASSERT_TRUE(Near && Far && Elsewhere);
  for (BYTE Group : {0, 1, 2, 3, 4, 5}) {
    for (AVerozadaSituationTestNPC* NPC : {Main, Near, Far, Elsewhere}) NPC->Sent.clear();
    FGloamVerozadaSTAGEReaction Record;
    Record.mGroupReaction = Group;
    Record.mGroupRadius = 600.f;
    ASSERT_NE(Begin(Record), nullptr);
    EXPECT_TRUE(Main->Sent.empty()) << "no start reaction of his own";
    EXPECT_TRUE(Far->Sent.empty() && Elsewhere->Sent.empty()) << "group " << (INT)Group;
    // Groups 0, 1 and 5 send nothing, group 4 sends event 63, and groups 2 and 3 both send event
    // 61 with the main NPC as source and target.
    if (Group < 2 || Group > 4) {
      EXPECT_TRUE(Near->Sent.empty()) << "group " << (INT)Group << " sends nothing to bystanders";
    } else if (Group == 4) {
      EXPECT_EQ(Codes(Near), std::vector<INT>({63}));
    } else {
      ASSERT_EQ(Codes(Near), std::vector<INT>({61})) << "group " << (INT)Group;
      const UGloamAIEventOverride* Event = Near->Sent[0];
      EXPECT_EQ(Event->GetOuter(), Near);
      EXPECT_EQ(Event->mSource, Main) << "made from the main NPC";
      EXPECT_EQ(Event->mTarget, Main);
      EXPECT_EQ(Event->mOption, 1);
      EXPECT_FALSE(Event->mOverrideOptions & 1u);
      // From Near to the main NPC is (-300, -400, 0), and divided by its length of 500 this gives
      // (-0.6, -0.8, 0). The second vector is the exact opposite.
      EXPECT_TRUE(Event->mFirstVector.Equals(FVector(-0.6f, -0.8f, 0.f), 1e-5f)) << "toward him, level";
      EXPECT_TRUE(Event->mSecondVector.Equals(FVector(0.6f, 0.8f, 0.f), 1e-5f));
      EXPECT_EQ(Event->mPoint, Main->Location);
    }
    Game->VerozadaManager->EndCurrentVerozada();
    Stage->Tick(0.1f);
  }
}

TEST_F(GloamAISTAGESituationVerozadaTest, OnlyTheMainNPCsEndingClosesItAndTwoEndingsSendOneClosingEvent) {
  AVerozadaSituationTestNPC* Other = NPCAt(FVector(300, 0, 100));
  FGloamVerozadaSTAGEReaction Record;
  Record.mMainEndReaction = 5;
  Record.mEndValue = 42;
  Record.mEndAmount = 4.f;
  UGloamAISTAGESituationVerozada* Situation = Begin(Record);
  ASSERT_NE(Situation, nullptr);
  ASSERT_TRUE(Main->Sent.empty());

  Game->VerozadaManager->NotifyEndingForPawn(Other);
  Stage->Tick(0.1f);
  EXPECT_EQ(Running(), Situation) << "another pawn's ending leaves it running";
  EXPECT_EQ(Situation->mMainNPC, Main);
  EXPECT_TRUE(Main->Sent.empty() && Other->Sent.empty());

  Game->VerozadaManager->NotifyEndingForPawn(Main);
  // The closing event goes out within the notification itself, without waiting for a tick of the
  // STAGE.
  ASSERT_EQ(Codes(Main), std::vector<INT>({60}));
  const UGloamAIEventOverride* Closing = Main->Sent[0];
  EXPECT_EQ(Closing->GetOuter(), UObject::GetTransientPackage());
  EXPECT_EQ(Closing->mValue, 42);
  EXPECT_FLOAT_EQ(Closing->mAmount, 4.f);
  // The mask 0xB picks bits 0, 1 and 3, and 0xA is bits 1 and 3 without bit 0. The other option
  // bits are not looked at.
  EXPECT_EQ(Closing->mOverrideOptions & 0xBu, 0xAu) << "bit 1 set, bit 0 clear, bit 3: the end flag is 0";
  EXPECT_EQ(Closing->mFirstVector, Main->Location) << "where his mesh is (none: his location)";
  // Letting go of the main NPC is what keeps the second ending quiet: the verozada's own end finds
  // nobody left to send a closing event to.
  EXPECT_EQ(Situation->mMainNPC, nullptr);

  // The verozada's own end comes after: nothing more is sent.
  Game->VerozadaManager->EndCurrentVerozada();
  EXPECT_EQ(Main->Sent.size(), 1u);
  Stage->Tick(0.1f);
  EXPECT_EQ(Running(), nullptr);
}

TEST_F(GloamAISTAGESituationVerozadaTest, TheClosingAmountSparesABossThatItWouldKillAndReactionSevenTakesHealth) {
  // A SentAmount of -1 stands for no event at all. With 10 health, a boss facing 25 is sent 9,
  // while 3 would leave him alive and is sent unchanged. Reaction 7 takes the amount from the
  // health directly: 10 less 25 stops at 0, and 10 less 4 leaves 6.
  const struct {
    BYTE Kind;
    BYTE End;
    FLOAT Amount;
    BYTE EndFlag;
    FLOAT SentAmount;
    FLOAT HealthAfter;
  } Cases[] = {
      {AGloamPawn_NPC::NPCKIND_Boss, 4, 25.f, 0, 9.f, 10.f},  // would kill him: keeps 1 point
      {AGloamPawn_NPC::NPCKIND_Boss, 6, 3.f, 1, 3.f, 10.f},   // would not
      {0, 4, 25.f, 0, 25.f, 10.f},                            // not a boss: the whole amount
      {AGloamPawn_NPC::NPCKIND_Boss, 7, 25.f, 0, -1.f, 0.f},  // no event: health taken, down to 0
      {0, 7, 4.f, 0, -1.f, 6.f},
  };
  for (const auto& Case : Cases) {
    Main->Sent.clear();
    Main->mNPCKind = Case.Kind;
    Main->mDamageSystem->mHealth = 10.f;
    FGloamVerozadaSTAGEReaction Record;
    Record.mMainEndReaction = Case.End;
    Record.mEndAmount = Case.Amount;
    Record.mEndFlag = Case.EndFlag;
    ASSERT_NE(Begin(Record), nullptr);
    Game->VerozadaManager->EndCurrentVerozada();
    // The result is read before the next tick, as the closing reaction has to happen during the
    // end of the verozada.
    if (Case.SentAmount < 0.f) {
      EXPECT_TRUE(Main->Sent.empty());
    } else {
      ASSERT_EQ(Main->Sent.size(), 1u) << "kind " << (INT)Case.Kind << " end " << (INT)Case.End;
      EXPECT_EQ(Main->Sent[0]->mType, Case.End == 4 ? 63 : 78);
      EXPECT_FLOAT_EQ(Main->Sent[0]->mAmount, Case.SentAmount) << "kind " << (INT)Case.Kind;
      // Bit 3 is the inverse of the record's end flag: set when the flag is 0, clear when it is 1.
      EXPECT_EQ((Main->Sent[0]->mOverrideOptions & (1u << 3)) != 0, Case.EndFlag == 0);
    }
    EXPECT_FLOAT_EQ(Main->mDamageSystem->GetHealth(), Case.HealthAfter) << "kind " << (INT)Case.Kind << " end " << (INT)Case.End;
    // This tick lets the ended situation finish, so that the next row can start one of its own.
    Stage->Tick(0.1f);
    EXPECT_EQ(Running(), nullptr);
  }
}

}  // namespace
