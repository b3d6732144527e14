// The message bus: channel texts and matching, filing and dispatch, publishers' flags,
// subscribers' receivers and nesting, and changes made while a message is being delivered.
#include "BroadcastTestSupport.h"

#include "Broadcast/BroadcastChannelRegistry.h"
#include "UnClass.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// An enum made at run time, as script packages would bring them.
UEnum* MakeEnum(const char* _Name, std::initializer_list<const char*> _Entries) {
  auto* Enum = ConstructObject<UEnum>(INVALID_OBJECT, FName(_Name));
  TArray<FName> Names;
  TArray<FString> Display;
  // Both arrays get one element per entry, the display text staying empty. An entry's position in
  // the list is the number that channel texts resolve to.
  for (const char* Entry : _Entries) {
    Names.AddItem(FName(Entry));
    Display.AddItem(FString());
  }
  Enum->SetEnums(Names, Display);
  // Rooting keeps the enum from garbage collection, as the local pointer here would not.
  Enum->AddToRoot();
  return Enum;
}

// Gives the parsing tests a three-level tree of enums, so that names as well as numbers can be
// resolved.
class BroadcastChannelTest : public FBroadcastTest {
protected:
  void SetUp() override {
    FBroadcastTest::SetUp();
    // Systems, the components of ParseGame, and the messages of its Menu component. Keys are
    // registered once per process (the first registration wins), so these only add.
    MakeEnum("EParseTestSystems", {"BroadcastSystemID_ParseNone", "BroadcastSystemID_ParseOther",
                                   "BroadcastSystemID_ParseGame"});
    // Position gives the value: None is 0, Hud 1 and Menu 2. The systems above and the messages
    // below count the same way.
    MakeEnum("EParseTestGameComponents", {"BroadcastParseGameComponentID_None", "BroadcastParseGameComponentID_Hud",
                                          "BroadcastParseGameComponentID_Menu"});
    MakeEnum("EParseTestMenuMessages", {"BroadcastParseGameMenuMessageID_None", "BroadcastParseGameMenuMessageID_Opened",
                                        "BroadcastParseGameMenuMessageID_Closed"});
    auto* Registry = ConstructObject<UBroadcastChannelRegistry>();
    // The enum of systems is found under a fixed key, while each deeper enum is found under the
    // full name of the entry chosen one level up. ParseGame leads to the components, and its Menu
    // leads to the messages.
    Registry->EnumEntries.AddItem(FBroadcastEnumEntry{FName("EBroadcastSystemID"), FName("EParseTestSystems")});
    Registry->EnumEntries.AddItem(
        FBroadcastEnumEntry{FName("BroadcastSystemID_ParseGame"), FName("EParseTestGameComponents")});
    Registry->EnumEntries.AddItem(
        FBroadcastEnumEntry{FName("BroadcastParseGameComponentID_Menu"), FName("EParseTestMenuMessages")});
    // Publishes the entries for the static ParseChannel, which is called without any registry
    // object.
    Registry->RegisterEnums();
  }
};

TEST_F(BroadcastChannelTest, ParseChannelReadsNumbersAndEnumNamesLevelByLevel) {
  // A name that exists but is no entry of its level's enum.
  const FName Stray("BroadcastParseGameComponentID_Stray");
  // A channel packs the system into the top byte, the component into the next and the message into
  // the low 16 bits, so (1,2,3) gives 0x01020003 and (200,0,1) gives 0xC8000001. Missing levels
  // count 0, a fourth is ignored and 2.9 is cut to 2. An unresolved name usually counts 0 too, but
  // a name that exists and is missing from its level's enum makes the text fail, as does a system
  // outside one byte.
  const struct {
    const char* Text;
    bool bParses;
    DWORD Expected;
  } Cases[] = {
      {"broadcast_channel_id(1,2,3)", true, 0x01020003},
      {"BROADCAST_CHANNEL_ID(1, 2)", true, 0x01020000},
      {"BROADCAST_CHANNEL_ID( \t7)", true, 0x07000000},
      {"BROADCAST_CHANNEL_ID(1,2,3,4)", true, 0x01020003},
      {"BROADCAST_CHANNEL_ID(200,0,1)", true, 0xC8000001},
      {"BROADCAST_CHANNEL_ID()", true, 0},
      {"BROADCAST_CHANNEL_ID(2.9,-0)", true, 0x02000000},
      {"BROADCAST_CHANNEL_ID(ParseGame,Menu,Closed)", true, 0x02020002},
      {"BROADCAST_CHANNEL_ID(ParseGame, Hud)", true, 0x02010000},
      {"BROADCAST_CHANNEL_ID(ParseOther,Menu,Closed)", true, 0x01000000},  // no enum under ParseOther
      {"BROADCAST_CHANNEL_ID(ParseGame ,Menu)", true, 0},                 // the blank stays in the name
      {"BROADCAST_CHANNEL_ID(NeverMadeSystem,3)", true, 0x00030000},
      {"BROADCAST_CHANNEL_ID(2,Menu,Closed)", true, 0x02000000},  // a number resets the key
      {"BROADCAST_CHANNEL_ID(ParseGame,Stray)", false, 0},
      {"BROADCAST_CHANNEL_ID(256,1,1)", false, 0},
      {"BROADCAST_CHANNEL_ID(-1,1,1)", false, 0},
  };
  for (const auto& Case : Cases) {
    // The start value 77 is not the result of any case, so a parse that succeeded without writing
    // the channel would show.
    INT Channel = 77;
    EXPECT_EQ((bool)UBroadcastChannelRegistry::ParseChannel(FString(Case.Text), Channel), Case.bParses) << Case.Text;
    // After a failed parse of these texts the channel's content is not checked, so Expected is
    // just a filler in those rows.
    if (Case.bParses) {
      EXPECT_EQ((DWORD)Channel, Case.Expected) << Case.Text;
    }
  }
  // Not channel texts at all: the channel is left alone.
  for (const char* Text : {"BROADCAST_CHANNEL_ID(1,2", "CHANNEL_ID(1,2,3)", "BROADCAST_CHANNEL_ID(", ""}) {
    INT Channel = 77;
    EXPECT_FALSE(UBroadcastChannelRegistry::ParseChannel(FString(Text), Channel)) << Text;
    // Unlike the failing rows above, these texts lack the prefix, the closing bracket or both, and
    // here the caller's value must survive.
    EXPECT_EQ(Channel, 77) << Text;
  }
  // A token too long for a name is no name: it counts 0 rather than ending the program.
  INT Channel = 0;
  // The long token takes the system level as 0, and parsing goes on to put 4 into the component
  // byte, giving 0x00040000.
  EXPECT_TRUE(UBroadcastChannelRegistry::ParseChannel(
      FString("BROADCAST_CHANNEL_ID(") + FString(std::string(5000, 'x')) + ",4)", Channel));
  EXPECT_EQ(Channel, 0x00040000);
}

TEST_F(BroadcastChannelTest, TheFirstRegistrationOfAKeyWinsAndAMissingEnumIsFatal) {
  // ParseGame is at position 1 here but at 2 in the enum from SetUp, so a replaced registration
  // would show as 0x01000000.
  MakeEnum("EParseTestLateSystems", {"BroadcastSystemID_Late0", "BroadcastSystemID_ParseGame"});
  auto* Late = ConstructObject<UBroadcastChannelRegistry>();
  Late->EnumEntries.AddItem(FBroadcastEnumEntry{FName("EBroadcastSystemID"), FName("EParseTestLateSystems")});
  Late->RegisterEnums();
  INT Channel = 0;
  ASSERT_TRUE(UBroadcastChannelRegistry::ParseChannel(FString("BROADCAST_CHANNEL_ID(ParseGame)"), Channel));
  EXPECT_EQ(Channel, 0x02000000);  // still the first enum's position

  // The entries are emptied first, so that the missing enum is the one entry handled by the next
  // call.
  Late->EnumEntries.Empty();
  Late->EnumEntries.AddItem(FBroadcastEnumEntry{FName("ParseTestNoSuchKey"), FName("EParseTestNoSuchEnum")});
  FScopedErrorCapture Capture;
  try {
    // The fatal error arrives as an exception, so the line after this call is reached only if none
    // was raised.
    Late->RegisterEnums();
    ADD_FAILURE() << "no fatal error";
  } catch (const FFatalErrorException& Error) {
    EXPECT_NE(Error.GetReport().GetStdString().find("Cast of NULL to UEnum failed"), std::string::npos);
  }
}

TEST(BroadcastChannelMatchTest, KeysCoverPublishersOfTheirLevel) {
  // The rows agree with comparing just the levels that both channels fill. 0x02050000 and
  // 0x0205000B share system and component and match, while 0x02050000 and 0x02060001 differ in the
  // component. A 0 on either side matches everything. The last two rows use 0xC8 and 0x48, which
  // differ in the top bit alone, so a lost sign bit would show.
  const struct {
    INT Publisher, Key;
    bool bMatches;
  } Cases[] = {
      {0x02050000, 0x0205000B, true}, {0x02050000, 0x02060001, false}, {0x0205000B, 0x02000000, true},
      {0x0205000B, 0x02050000, true}, {0x0205000B, 0x0205000C, false}, {0x0205000B, 0x03000000, false},
      {0x02000000, 0x0205000B, true}, {0, 0x0205000B, true},           {0x0205000B, 0, true},
      {(INT)0xC8010000, (INT)0xC8000000, true}, {(INT)0xC8010000, 0x48000000, false},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ((bool)ChannelMatches(Case.Publisher, Case.Key), Case.bMatches) << std::hex << Case.Publisher << " " << Case.Key;
  }
  // The mask covers the levels down to the last one filled: none for 0, one byte for a system, two
  // bytes for a component and all four for a message.
  EXPECT_EQ(ChannelLevelMask(0), 0u);
  EXPECT_EQ(ChannelLevelMask(0x0205000B), 0xFFFFFFFFu);
  EXPECT_EQ(ChannelLevelMask(0x02050000), 0xFFFF0000u);
  EXPECT_EQ(ChannelLevelMask(0x02000000), 0xFF000000u);
}

// Adds nothing to the base fixture and thereby leaves out the enum set-up, since these tests use
// numbers throughout.
class BroadcastDispatchTest : public FBroadcastTest {};

TEST_F(BroadcastDispatchTest, AMessageGoesFromTheWholeBusDownToItsChannel) {
  // The subscribers are made from the narrowest key to the widest, against the expected order of
  // delivery, so the log cannot come out right through creation order. Other shares the component
  // but listens to message 1, not 0x0B, and must stay silent.
  UBroadcastSubscriber* Exact = MakeSubscriber("Exact", {0x0205000B});
  UBroadcastSubscriber* Component = MakeSubscriber("Component", {0x02050000});
  UBroadcastSubscriber* Other = MakeSubscriber("Other", {0x02050001});
  UBroadcastSubscriber* System = MakeSubscriber("System", {0x02000000});
  UBroadcastSubscriber* Bus = MakeSubscriber("Bus", {0});
  for (UBroadcastSubscriber* Subscriber : {Exact, Component, Other, System, Bus}) {
    MakeReceiver((std::string(*Subscriber->GetName()) + "R").c_str(), Subscriber);
  }
  UBroadcastPublisher* Publisher = MakePublisher(0x0205000B);
  // Checked first because a publisher with a clear flag sends nothing, which would make the log
  // comparison below meaningless.
  ASSERT_TRUE(Publisher->IsSubscribed());
  Publisher->PublishEmpty(0x0205000B);
  EXPECT_EQ(Log, (Lines{"BusR 0205000b", "SystemR 0205000b", "ComponentR 0205000b", "ExactR 0205000b"}));

  // Filed under two of the keys, a subscriber hears it twice; a group channel's key is one key.
  Bus->Subscribe(0x0205000B);
  Log.clear();
  Publisher->PublishEmpty(0x0205000B);
  // Bus is filed under 0 and now also under the exact key. Its second delivery comes after
  // Exact's, as it joined that key later.
  EXPECT_EQ(Log, (Lines{"BusR 0205000b", "SystemR 0205000b", "ComponentR 0205000b", "ExactR 0205000b", "BusR 0205000b"}));
  Log.clear();
  // A component channel has the keys 0, 0x02000000 and 0x02050000. The exact key is not visited,
  // so both Exact and the second filing of Bus stay out.
  Publisher->PublishEmpty(0x02050000);
  EXPECT_EQ(Log, (Lines{"BusR 02050000", "SystemR 02050000", "ComponentR 02050000"}));
}

TEST_F(BroadcastDispatchTest, SystemsAbove127AreReachedLikeTheOthers) {
  // 0xC8000000 is negative as an INT, and its system byte differs from 0x48 in the top bit alone.
  // If that bit were lost on the way to the key, LowR would hear the message or HighR would miss
  // it.
  UBroadcastSubscriber* High = MakeSubscriber("High", {(INT)0xC8000000});
  UBroadcastSubscriber* Low = MakeSubscriber("Low", {0x48000000});
  MakeReceiver("HighR", High);
  MakeReceiver("LowR", Low);
  UBroadcastPublisher* Publisher = MakePublisher((INT)0xC8010002);
  ASSERT_TRUE(Publisher->IsSubscribed());
  Publisher->PublishEmpty((INT)0xC8010002);
  EXPECT_EQ(Log, (Lines{"HighR c8010002"}));
  EXPECT_TRUE(UBroadcastBroker::Get()->HasSubscriber((INT)0xC8010002));
  EXPECT_FALSE(UBroadcastBroker::Get()->HasSubscriber((INT)0xC9010002));
}

TEST_F(BroadcastDispatchTest, HasSubscriberLooksInsideAndAboveAGroup) {
  UBroadcastBroker* Broker = UBroadcastBroker::Get();
  UBroadcastSubscriber* Subscriber = MakeSubscriber("Probe", {0x0A050003});
  // A group counts as listened to when anybody listens inside it. The one subscriber at 0x0A050003
  // therefore makes its component, its system and the whole bus true, but not its sibling message,
  // the next component or another system.
  const struct {
    INT Channel;
    bool bListened;
  } WithExact[] = {{0x0A050003, true}, {0x0A050004, false}, {0x0A050000, true}, {0x0A060000, false},
                   {0x0A000000, true}, {0x0B000000, false}, {0, true}};
  for (const auto& Case : WithExact) EXPECT_EQ((bool)Broker->HasSubscriber(Case.Channel), Case.bListened) << std::hex << Case.Channel;

  Subscriber->UnsubscribeAll();
  Subscriber->Subscribe(0x0A000000);
  const struct {
    // Now the subscription is wider than the questions: system 0x0A covers all its components and
    // messages, including those nobody named.
    INT Channel;
    bool bListened;
  } WithSystem[] = {{0x0A050003, true}, {0x0A060000, true}, {0x0A000000, true}, {0x0B050003, false}};
  for (const auto& Case : WithSystem) EXPECT_EQ((bool)Broker->HasSubscriber(Case.Channel), Case.bListened) << std::hex << Case.Channel;

  Subscriber->UnsubscribeAll();
  // With no subscription left even the whole bus has no listener, so emptied keys must not count.
  EXPECT_FALSE(Broker->HasSubscriber(0));
  EXPECT_FALSE(Broker->HasSubscriber(0x0A050003));
  // A subscription to 0 covers every channel, here one that no other line mentions.
  Subscriber->Subscribe(0);
  EXPECT_TRUE(Broker->HasSubscriber(0x0F0E0D0C));
}

TEST_F(BroadcastDispatchTest, PublishersFlagsFollowTheSubscriptionsThatCoverThem) {
  // Both publishers exist before any subscriber, so their flags start clear and can be turned on
  // only by later subscriptions.
  UBroadcastPublisher* Covered = MakePublisher(0x0C010002);
  UBroadcastPublisher* Elsewhere = MakePublisher(0x0D010002);
  EXPECT_FALSE(Covered->IsSubscribed());

  // The first subscriber of a key turns on the flags it covers.
  UBroadcastSubscriber* First = MakeSubscriber("First", {0x0C010000});
  // A second subscriber under the same key, needed below to show that the flag outlasts the first
  // one's leaving.
  UBroadcastSubscriber* Second = MakeSubscriber("Second", {0x0C010000});
  MakeReceiver("FirstR", First);
  EXPECT_TRUE(Covered->IsSubscribed());
  EXPECT_FALSE(Elsewhere->IsSubscribed());
  // A publisher registered later derives its flag.
  EXPECT_TRUE(MakePublisher(0x0C010007)->IsSubscribed());

  // Nothing is sent while the flag is clear, whatever the call's channel.
  Elsewhere->PublishInteger(0x0C010002, 5);
  EXPECT_TRUE(Log.empty());
  Covered->PublishInteger(0x0C010002, 5);
  EXPECT_EQ(Log, (Lines{"FirstR 0c010002"}));

  // The flag goes only when the key's last subscriber leaves.
  First->Unsubscribe(0x0C010000);
  EXPECT_TRUE(Covered->IsSubscribed());
  // Second was the last one under 0x0C010000. Now the flag clears, and the next publish leaves the
  // log empty.
  Second->UnsubscribeAll();
  EXPECT_FALSE(Covered->IsSubscribed());
  Log.clear();
  Covered->PublishInteger(0x0C010002, 5);
  EXPECT_TRUE(Log.empty());

  // Moving the publisher derives its flag for the new channel; an old ChannelText no longer applies.
  Covered->ChannelText = FString("BROADCAST_CHANNEL_ID(12,1)");
  // The text must go, because registration lets a text replace Channel: a later one would turn
  // 0x0D010002 into 0x0C010000.
  Covered->SetChannel(0x0D010002);
  EXPECT_EQ(Covered->Channel, 0x0D010002);
  EXPECT_TRUE(Covered->ChannelText.IsEmpty());
  // The publisher now sits in system 0x0D, so a subscription to that system alone has to raise its
  // flag.
  First->Subscribe(0x0D000000);
  EXPECT_TRUE(Covered->IsSubscribed());
  EXPECT_TRUE(Covered->HasSubscriber(0x0D010002));
  EXPECT_FALSE(Covered->HasSubscriber(0x0E010002));
}

TEST_F(BroadcastDispatchTest, ChannelTextsReplaceTheChannelAtRegistration) {
  auto* Publisher = ConstructObject<UBroadcastPublisher>();
  // Overwritten by the text at registration: (14,2,3) becomes 0x0E020003.
  Publisher->Channel = 0x0E000001;
  Publisher->ChannelText = FString("BROADCAST_CHANNEL_ID(14,2,3)");
  Publisher->RegisterPublisher();
  EXPECT_EQ(Publisher->Channel, 0x0E020003);
  Publisher->ChannelText = FString("not a channel");
  // Registering again reads the text again. A text that does not parse sets the channel to 0
  // instead of keeping the old one, and the publisher still counts as registered.
  Publisher->RegisterPublisher();
  EXPECT_EQ(Publisher->Channel, 0);
  EXPECT_TRUE(UBroadcastBroker::Get()->IsPublisherRegistered(Publisher));
  Publisher->UnregisterPublisher();
  EXPECT_FALSE(UBroadcastBroker::Get()->IsPublisherRegistered(Publisher));
}

TEST_F(BroadcastDispatchTest, TypedPublishesCarryOneValueOfTheirKind) {
  UBroadcastSubscriber* Subscriber = MakeSubscriber("Typed", {0x0F000000});
  std::vector<FBroadcastValue> Seen;
  INT Counts = 0;
  // A string lives only as long as its delivery: read it then.
  bool bStringNotNull = false;
  // Starts as a word that is not sent, so that the empty string expected at the end proves the
  // string was read.
  std::string Text = "unread";
  UBroadcastTestReceiver* Receiver = MakeReceiver("TypedR", Subscriber);
  Receiver->OnReceive = [&](const FBroadcastMessage& Message) {
    Counts += Message.ValueCount;
    const FBroadcastValue* Value = Message.GetValue(0);
    // The empty message has no value 0 and yields null here, so it adds nothing to Seen.
    if (!Value) return;
    // The copy outlives the delivery, which is enough for numbers, names and pointers. The
    // string's characters do not, hence the separate copy into Text.
    Seen.push_back(*Value);
    if (Value->Kind == BVK_String) {
      bStringNotNull = Value->GetString() != nullptr;
      Text = Value->GetString() ? Value->GetString() : "";
    }
  };
  UBroadcastPublisher* Publisher = MakePublisher(0x0F000000);
  FName Name("TypedProbeName");
  int Native = 0;
  Publisher->PublishEmpty(0x0F000001);
  // Any non-zero number is a good probe here, as the value is read back as a truth value.
  Publisher->PublishBoolean(0x0F000001, 7);
  Publisher->PublishInteger(0x0F000001, -3);
  Publisher->PublishFloat(0x0F000001, 2.5f);
  Publisher->PublishName(0x0F000001, Name);
  // An empty FString must still arrive as a non-null pointer to an empty text, so receivers can
  // tell it from a value of another kind.
  Publisher->PublishString(0x0F000001, FString());
  Publisher->PublishObject(0x0F000001, Receiver);
  Publisher->PublishPointer(0x0F000001, &Native);
  // Eight publishes give seven values. The test stops here on any other count, because the lines
  // below index up to Seen[6].
  ASSERT_EQ(Seen.size(), 7u);
  EXPECT_EQ(Counts, 7);  // the empty message had none
  EXPECT_EQ(Seen[0].Kind, (DWORD)BVK_Boolean);
  EXPECT_TRUE(Seen[0].GetBoolean());
  EXPECT_EQ(Seen[1].GetInteger(), -3);
  EXPECT_EQ(Seen[2].GetFloat(), 2.5f);
  EXPECT_EQ(Seen[3].GetName(), Name);
  EXPECT_EQ(Seen[4].Kind, (DWORD)BVK_String);
  EXPECT_TRUE(bStringNotNull);
  EXPECT_EQ(Text, "");
  EXPECT_EQ(Seen[5].GetObject(), Receiver);
  EXPECT_EQ(Seen[6].GetPointer(), &Native);
  EXPECT_EQ(Seen[6].GetInteger(), 0);  // another kind reads as nothing
}

TEST_F(BroadcastDispatchTest, OneSubscriberIsFiledOnceAndOneUnsubscribeRemovesIt) {
  // The same key is given twice but filed once. Otherwise each message would arrive twice and a
  // single Unsubscribe would leave one filing behind.
  UBroadcastSubscriber* Subscriber = MakeSubscriber("Twice", {0x10000001, 0x10000001});
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x10000001), 1);
  Subscriber->Unsubscribe(0x10000001);
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x10000001), 0);
  EXPECT_FALSE(UBroadcastBroker::Get()->HasSubscriber(0x10000001));
}

TEST_F(BroadcastDispatchTest, AtDepthOneANestedMessageSkipsOnlyTheSubscriberAlreadyDelivering) {
  UBroadcastSubscriber* Echo = MakeSubscriber("Echo", {0x11000000});
  UBroadcastSubscriber* Watcher = MakeSubscriber("Watcher", {0x11000000});
  ASSERT_EQ(Echo->MaxDepth, 1);
  UBroadcastPublisher* Publisher = MakePublisher(0x11000000);
  UBroadcastTestReceiver* EchoR = MakeReceiver("EchoR", Echo);
  MakeReceiver("WatcherR", Watcher);
  // The test for message 1 ends the chain: the nested message 2 reaches this callback as well once
  // MaxDepth is 2, and must not publish again.
  EchoR->OnReceive = [&](const FBroadcastMessage& Message) {
    if (Message.Channel == 0x11000001) Publisher->PublishEmpty(0x11000002);
  };
  Publisher->PublishEmpty(0x11000001);
  // EchoR publishes message 2 while still handling message 1. Echo is at its limit of 1 and is
  // skipped, Watcher gets message 2 at once, and the outer walk then brings it message 1. The
  // nested message thus arrives first.
  EXPECT_EQ(Log, (Lines{"EchoR 11000001", "WatcherR 11000002", "WatcherR 11000001"}));
  // Each delivery must give back the level it took, or Echo would remain at its limit and miss
  // later messages.
  EXPECT_EQ(Echo->Depth, 0);

  // With room for two levels Echo hears its own nested message, which now stands between the two
  // outer deliveries.
  Echo->MaxDepth = 2;
  Log.clear();
  Publisher->PublishEmpty(0x11000001);
  EXPECT_EQ(Log, (Lines{"EchoR 11000001", "EchoR 11000002", "WatcherR 11000002", "WatcherR 11000001"}));
}

TEST_F(BroadcastDispatchTest, ReceiversAreKeptOncePerArrayAndPersistentOnesHearFirst) {
  UBroadcastSubscriber* Subscriber = MakeSubscriber("Keeper", {0x12000000});
  UBroadcastTestReceiver* Plain = MakeReceiver("Plain", Subscriber);
  UBroadcastTestReceiver* Both = MakeReceiver("Both", Subscriber);
  // Plain is already in the ordinary array, so this changes nothing. Both is not yet in the
  // persistent array, so the next line adds it there as well, and it ends up in each array once.
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Plain), FALSE);
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Both), TRUE);
  EXPECT_EQ(Subscriber->Receivers.Num(), 2);
  EXPECT_EQ(Subscriber->PersistentReceivers.Num(), 1);
  MakePublisher(0x12000000)->PublishEmpty(0x12000001);
  // The persistent array is walked first, then the ordinary one in order of adding, so Both is
  // called twice with Plain in between.
  EXPECT_EQ(Log, (Lines{"Both 12000001", "Plain 12000001", "Both 12000001"}));

  // One removal clears the receiver from both arrays.
  Subscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(Both));
  EXPECT_EQ(Subscriber->Receivers.Num(), 1);
  EXPECT_EQ(Subscriber->PersistentReceivers.Num(), 0);
}

TEST_F(BroadcastDispatchTest, AReceiverWhoseObjectIsGoingIsSkipped) {
  UBroadcastSubscriber* Subscriber = MakeSubscriber("Skipper", {0x13000000});
  UBroadcastTestReceiver* Gone = MakeReceiver("Gone", Subscriber);
  MakeReceiver("Stays", Subscriber);
  // The object is still in memory but marked for destruction, so delivery has to check the mark
  // and not just for null.
  Gone->MarkPendingKill();
  MakePublisher(0x13000000)->PublishEmpty(0x13000001);
  EXPECT_EQ(Log, (Lines{"Stays 13000001"}));
  EXPECT_EQ(Subscriber->Receivers.Num(), 2);  // skipped, not removed
}

TEST_F(BroadcastDispatchTest, UnsubscribeAllThenSubscribeDoesNotBringBackTheChannelList) {
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(INVALID_OBJECT, FName("Listed"));
  // 20 is 0x14, so the usable texts stand for 0x14010000 and 0x14020000. The broken one between
  // them must not stop the third, whose leading blanks are accepted.
  Subscriber->Channels.AddItem(FString("BROADCAST_CHANNEL_ID(20,1)"));
  Subscriber->Channels.AddItem(FString("not a channel"));
  Subscriber->Channels.AddItem(FString("  BROADCAST_CHANNEL_ID(20,2)"));
  MakeReceiver("ListedR", Subscriber);  // the first receiver subscribes the list
  EXPECT_TRUE(Subscriber->bChannelsSubscribed);
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x14010000), 1);
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x14020000), 1);

  Subscriber->UnsubscribeAll();
  // A new subscription after leaving everything files just the key it names. Going through the
  // channel list again would bring 0x14010000 back.
  Subscriber->Subscribe(0x14030000);
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x14010000), 0);
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x14030000), 1);
}

TEST_F(BroadcastDispatchTest, LeavingDuringADeliveryNeitherSkipsNorReachesTheWrongOnes) {
  UBroadcastSubscriber* First = MakeSubscriber("Leaver", {0x15000000});
  UBroadcastSubscriber* Second = MakeSubscriber("Left", {0x15000000});
  UBroadcastSubscriber* Third = MakeSubscriber("Last", {0x15000000});
  UBroadcastTestReceiver* FirstR = MakeReceiver("LeaverR", First);
  MakeReceiver("LeftR", Second);
  MakeReceiver("LastR", Third);
  UBroadcastPublisher* Publisher = MakePublisher(0x15000000);

  // A subscriber that takes itself and a later one off the key while the key is being walked.
  FirstR->OnReceive = [&](const FBroadcastMessage&) {
    First->UnsubscribeAll();
    Second->Unsubscribe(0x15000000);
    MakeSubscriber("Joined", {0x16000000});  // a new key meanwhile
  };
  Publisher->PublishEmpty(0x15000001);
  // Left was removed before its turn and hears nothing, while Last is still reached.
  EXPECT_EQ(Log, (Lines{"LeaverR 15000001", "LastR 15000001"}));
  Log.clear();
  // The second publish shows that the key holds Third alone once the walk is over.
  Publisher->PublishEmpty(0x15000001);
  EXPECT_EQ(Log, (Lines{"LastR 15000001"}));
}

TEST_F(BroadcastDispatchTest, ARemovedReceiverDuringADeliveryLeavesTheOthersInPlace) {
  UBroadcastSubscriber* Subscriber = MakeSubscriber("Shared", {0x17000000});
  UBroadcastTestReceiver* A = MakeReceiver("A", Subscriber);
  UBroadcastTestReceiver* B = MakeReceiver("B", Subscriber);
  UBroadcastTestReceiver* C = MakeReceiver("C", Subscriber);
  UBroadcastTestReceiver* D = MakeReceiver("D", Subscriber);
  // A removes itself and C: B is still reached (no shift), C is not, D is.
  A->OnReceive = [&](const FBroadcastMessage&) {
    Subscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(A));
    Subscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(C));
  };
  UBroadcastPublisher* Publisher = MakePublisher(0x17000000);
  Publisher->PublishEmpty(0x17000001);
  EXPECT_EQ(Log, (Lines{"A 17000001", "B 17000001", "D 17000001"}));
  // The arrays close up after the delivery.
  ASSERT_EQ(Subscriber->Receivers.Num(), 2);
  // Of the slots A, B, C and D, the first and third are gone, and the remaining two keep their
  // relative order.
  EXPECT_EQ(Subscriber->Receivers(0).GetObject(), B);
  EXPECT_EQ(Subscriber->Receivers(1).GetObject(), D);
}

TEST_F(BroadcastDispatchTest, AFunctorReceiverCallsItsCallbackUntilUnbound) {
  UBroadcastSubscriber* Subscriber = MakeSubscriber("Functor", {0x18000000});
  auto* Functor = ConstructObject<UBroadcastFunctorReceiver>();
  // The callback is a lambda without captures, so it can reach this list only because it is
  // static. A static also keeps its content if the test is repeated in one process, hence the
  // clearing.
  static std::vector<INT> Heard;
  Heard.clear();
  int Context = 42;
  // The context is handed over as a bare pointer to a local variable, so it must stay alive as
  // long as the callback is bound. The final TRUE files the functor as a persistent receiver.
  Functor->Bind(
      Subscriber, [](const FBroadcastMessage* Message, void* _Context) { Heard.push_back(Message->Channel + *(int*)_Context); },
      &Context, TRUE);
  EXPECT_EQ(Subscriber->PersistentReceivers.Num(), 1);
  UBroadcastPublisher* Publisher = MakePublisher(0x18000000);
  Publisher->PublishEmpty(0x18000001);
  Functor->Unbind();
  Publisher->PublishEmpty(0x18000001);
  // One entry, not two: the publish after Unbind adds nothing. The added 42 shows that the context
  // pointer reached the callback.
  EXPECT_EQ(Heard, (std::vector<INT>{0x18000001 + 42}));
  // Unbinding ends the calls but leaves the functor's Subscriber pointer set.
  EXPECT_EQ(Functor->Subscriber, Subscriber);
}

}  // namespace
