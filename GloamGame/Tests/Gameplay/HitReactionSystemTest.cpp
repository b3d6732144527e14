// The hit-reaction component's type set, the hit-received message on the game's hit publisher, a
// component owner ignoring hits of other types, and the hit-source interface's own bodies.
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamGameInfo.h"
#include "GloamHitSourceInterface.h"
#include "GloamInterpActor.h"
#include "GloamSeqEvt_Hit.h"
#include "HitReactions/GloamHitReactionSystemComponent.h"
#include "HitsTestSupport.h"
#include "UnClassBuilder.h"

#include <vector>

// Follows hits through the hit-reaction code: which types a component lets through, what its owner
// does with them and what goes out on the game's publisher. The receiver class records hit
// messages, and the bare source leaves the interface's own bodies in place so they can be called.
// The fixture makes a component that belongs to nobody; a test gives it to a spawned mover through
// mHitReaction. Messages are recorded only after Listen, so its place in a test decides which ones
// count.
class UHitReactionTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UHitReactionTestReceiver, UObject, 0, HitReactionSystemTest)

public:
  // Hit is the sender's pointer, kept to compare identity; the description itself is not copied.
  struct FGot {
    const FGloamHitDescription* Hit;
    FLOAT First;
    FLOAT Second;
  };
  std::vector<FGot> Got;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // The count is checked along with the channel because the lines below read values 0 to 2.
    if (_Message.Channel != BROADCAST_HitResult || _Message.ValueCount != 3) return;
    Got.push_back({static_cast<const FGloamHitDescription*>(_Message.GetValue(0)->GetPointer()),
                   _Message.GetValue(1)->GetFloat(), _Message.GetValue(2)->GetFloat()});
  }
};
IMPLEMENT_CLASS(UHitReactionTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

// A hit source that implements nothing but the accessor.
class UHitReactionTestBareSource : public UObject, public IGloamHitSourceInterface {
  DECLARE_CLASS(UHitReactionTestBareSource, UObject, 0, HitReactionSystemTest)

public:
  // The only method this class supplies; the other three calls end in the interface's own bodies.
  UObject* GetHitSourceObject() override { return this; }
};
IMPLEMENT_CLASS(UHitReactionTestBareSource) { IMPLEMENTS(IGloamHitSourceInterface); }

namespace {

class HitReactionSystemTest : public FHitsTest {
protected:
  void SetUp() override {
    // The base comes first, as it provides the Level whose package owns the objects made here.
    FHitsTest::SetUp();
    // Both test classes go into one package, registered by whichever test runs first and left
    // alone by the others.
    if (!UObject::IsNativePackageRegistered(TEXT("HitReactionSystemTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("HitReactionSystemTest"), [](FNativePackageContents& P) {
        P.Class<UHitReactionTestReceiver>();
        P.Class<UHitReactionTestBareSource>();
      });
    }
    Component = ConstructObject<UGloamHitReactionSystemComponent>(Level->GetPackage());
  }
  // Listens to the hit-received messages from now on.
  void Listen() {
    Receiver = ConstructObject<UHitReactionTestReceiver>(Level->GetPackage());
    // The receiver is added before the subscription starts, so the first message already has
    // somewhere to go.
    Subscriber = ConstructObject<UBroadcastSubscriber>(Level->GetPackage());
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
    Subscriber->Subscribe(BROADCAST_HitResult);
  }
  static FGloamHitDescription HitOfTypes(DWORD _Types) {
    FGloamHitDescription Hit;
    // The order is damage, damage factor, types. No source is set, so these hits come from nobody.
    Hit.HitTypeSource = FGloamHitTypeSource{4.f, 0.5f, FGloamHitTypeSet(_Types)};
    return Hit;
  }

  UGloamHitReactionSystemComponent* Component = nullptr;
  // Null until Listen is called, so a test may read Got only after that.
  UHitReactionTestReceiver* Receiver = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
};

TEST_F(HitReactionSystemTest, TheComponentStartsEmptyAddsWithoutClearingAndFiltersOnlyTheTypes) {
  EXPECT_TRUE(Component->ReactingHitTypes.IsEmpty());
  // An empty set reacts to nothing, even when asked about all 32 types together.
  EXPECT_FALSE(Component->IsReactingToHitType(FGloamHitTypeSet(~0u)));
  Component->AddReactingHitTypes(FGloamHitTypeSet(0x5));
  // Added to the first call's types, not in place of them: 0x5 and 0x100 give 0x105.
  Component->AddReactingHitTypes(FGloamHitTypeSet(0x100));
  EXPECT_EQ(Component->ReactingHitTypes.Bits, 0x105u);

  // 0x10A shares only bit 8 with the component's 0x105, so 0x100 remains while both amounts pass
  // through.
  const FGloamHitTypeSource Filtered = Component->FilterHitTypeSource(FGloamHitTypeSource{12.f, 0.25f, FGloamHitTypeSet(0x10A)});
  EXPECT_EQ(Filtered.Hits.Bits, 0x100u);
  EXPECT_EQ(Filtered.Damage, 12.f);
  EXPECT_EQ(Filtered.DamageFactor, 0.25f);
  const FGloamHitTypeSource None = Component->FilterHitTypeSource(FGloamHitTypeSource{12.f, 0.25f, FGloamHitTypeSet(0x2)});
  EXPECT_TRUE(None.Hits.IsEmpty());
  EXPECT_EQ(None.Damage, 12.f) << "removing every type keeps the amounts";
  EXPECT_EQ(None.DamageFactor, 0.25f);

  Component->ClearReactingHitTypes();
  EXPECT_TRUE(Component->ReactingHitTypes.IsEmpty());
  // After clearing, the filter removes each type again; it does not read an empty set as no
  // restriction.
  EXPECT_TRUE(Component->FilterHitTypeSource(FGloamHitTypeSource{1.f, 1.f, FGloamHitTypeSet(~0u)}).Hits.IsEmpty());
}

TEST_F(HitReactionSystemTest, AnOwnersSingleTypeAndSetAnswersAgreeOnEveryBit) {
  auto* Mover = Level->Spawn<AGloamInterpActor>(FVector(400, 0, 50));
  ASSERT_TRUE(Mover);
  IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Mover);
  ASSERT_TRUE(Target);
  EXPECT_FALSE(Target->IsReactingToHitType(FGloamHitTypeSet(~0u))) << "no component: no type";
  Mover->mHitReaction = Component;
  // Bits 0, 4 and 31. The top bit is included because it is the one a signed shift or comparison
  // would get wrong.
  Component->AddReactingHitTypes(FGloamHitTypeSet(0x80000011u));
  for (INT Type = 0; Type < 32; ++Type) {
    const UBOOL bSet = ((0x80000011u >> Type) & 1u) != 0;
    // Compared after != 0, as a UBOOL may hold any non-zero value for true.
    EXPECT_EQ(Target->IsReactingToHitType((EHitType)Type) != 0, bSet != 0) << Type;
    EXPECT_EQ(Target->IsReactingToHitType(FGloamHitTypeSet(1u << Type)) != 0, bSet != 0) << Type;
    EXPECT_EQ(Target->IsReactingToHitType(FGloamHitTypeSource{0.f, 0.f, FGloamHitTypeSet(1u << Type)}) != 0, bSet != 0) << Type;
  }
  // 32 is one past the last bit of the set. Bit 0 is set here, so a shift that wrapped round to it
  // would wrongly answer yes.
  EXPECT_FALSE(Target->IsReactingToHitType((EHitType)32));
  // 0x16 is bits 1, 2 and 4, of which the component has only bit 4.
  EXPECT_TRUE(Target->IsReactingToHitType(FGloamHitTypeSet(0x16))) << "one shared type is enough";
}

TEST_F(HitReactionSystemTest, TheHitMessageGoesOutOnTheGamesPublisherOnlyWhileSomebodyListens) {
  ASSERT_TRUE(Game->mHitPublisher);
  FGloamHitDescription Hit = HitOfTypes(1u << HT_Fire);
  // Sent before Listen; the single recorded message further down shows that this one was not kept
  // for later.
  NotifyHitToGameRules(Component, &Hit, 30.f, 25.f);  // nobody listens yet
  Listen();
  ASSERT_TRUE(Game->mHitPublisher->IsSubscribed());
  // A null component is accepted: the message goes out on the game's publisher all the same.
  NotifyHitToGameRules(nullptr, &Hit, 30.f, 25.f);
  ASSERT_EQ(Receiver->Got.size(), 1u);
  EXPECT_EQ(Receiver->Got[0].Hit, &Hit) << "the receiver's own description, read during the call";
  EXPECT_EQ(Receiver->Got[0].First, 30.f);
  EXPECT_EQ(Receiver->Got[0].Second, 25.f);

  // Without the game's publisher nothing goes out, whoever else publishes on the channel.
  UBroadcastPublisher* Publisher = Game->mHitPublisher;
  // The subscriber is still listening, so only the missing publisher can keep this message back.
  // It is put back before the check, as the game needs it afterwards.
  Game->mHitPublisher = nullptr;
  NotifyHitToGameRules(Component, &Hit, 1.f, 0.f);
  Game->mHitPublisher = Publisher;
  EXPECT_EQ(Receiver->Got.size(), 1u);
}

TEST_F(HitReactionSystemTest, AReceiverOfEveryTypeButOneIgnoresAHitOfThatTypeAndTakesAMixedOne) {
  auto* Mover = Level->Spawn<AGloamInterpActor>(FVector(400, 0, 50));
  ASSERT_TRUE(Mover);
  Mover->mHitReaction = Component;
  // Every bit but the melee one, so a pure melee hit shares nothing with the set.
  Component->AddReactingHitTypes(FGloamHitTypeSet(~(1u << HT_Melee)));
  auto* Event = ConstructObject<UGloamSeqEvt_Hit>(Level->GetPackage());
  Event->Originator = Mover;
  // The event itself would take any type, so the component's filter is the only thing that can
  // stop it.
  Event->HitTypes = ~0u;
  Mover->GeneratedEvents.AddItem(Event);
  Listen();

  FGloamHitDescription Melee = HitOfTypes(1u << HT_Melee);  // a level script's hurt: no source
  // The refusal covers both outlets: the event is not fired and no message goes out.
  Mover->OnHitReceived(Melee);
  EXPECT_EQ(Event->mHitCount, 0);
  EXPECT_TRUE(Receiver->Got.empty());

  FGloamHitDescription Mixed = HitOfTypes((1u << HT_Melee) | (1u << HT_Fire));
  // Fire gets the hit accepted, although melee is still in it.
  Mover->OnHitReceived(Mixed);
  EXPECT_EQ(Event->mHitCount, 1);
  ASSERT_EQ(Receiver->Got.size(), 1u);
  // The message carries 1 as its first value, not the 4 damage written in the hit.
  EXPECT_EQ(Receiver->Got[0].First, 1.f);
}

TEST_F(HitReactionSystemTest, TheHitSourcesOwnBodiesReportThemselves) {
  auto* Bare = ConstructObject<UHitReactionTestBareSource>(Level->GetPackage());
  IGloamHitSourceInterface* Source = InterfaceCast<IGloamHitSourceInterface>(Bare);
  ASSERT_TRUE(Source);
  // Captures the fatal report as text, so the test goes on to the next call. The text must name
  // the interface and the method, which tells a maintainer which override is absent.
  EXPECT_EQ(appCaptureFatalReport([&] { Source->IsInflictingHitType(HT_Fire); }),
            "Pure virtual not implemented (IGloamHitSourceInterface::IsInflictingHitType)");
  EXPECT_EQ(appCaptureFatalReport([&] { Source->GetInflictingDamage(); }),
            "Pure virtual not implemented (IGloamHitSourceInterface::GetInflictingDamage)");
  EXPECT_EQ(appCaptureFatalReport([&] { Source->GetHitTypeSource(); }),
            "Pure virtual not implemented (IGloamHitSourceInterface::GetHitTypeSource)");
}

}  // namespace
