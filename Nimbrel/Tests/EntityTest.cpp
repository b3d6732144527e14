// Reply entities, collections and typed property values read with a service's metadata.
#include "NimbrelTestSupport.h"
#include "ServiceDocuments.h"
#include "ZClientInfo.h"
#include "ZErrorRegistry.h"
#include "ZMemoryBuffer.h"
#include "ZOEntity.h"
#include "ZOMetadata.h"
#include "ZStringBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Ends in a slash because the helpers append the operation's name directly. It is used to build
// URLs and to cut them down to relative ones; the reply texts are supplied by the tests.
const char* const Service = "http://127.0.0.1:8/game/";

// Reads the test service's metadata before each test and turns JSON texts into entities or
// collections. The operation in the URL selects the entity type in the metadata, and a member's
// key prefix or its declared type selects how the value is read.
class EntityTest : public testing::Test {
protected:
  void SetUp() override {
    // The chain ends with SetUp while the metadata serves the whole test, so what the test needs
    // must be read from it in the constructor.
    ZMemoryBufferChain Body;
    Fill(Body, TestServiceMetadata());
    const ZUrl Game(Service);
    mMetadata = std::make_unique<ZOMetadata>(&Body, ZUrl("http://127.0.0.1:8/game/nb_GetServiceInfo"), &Game);
    ASSERT_TRUE(mMetadata->IsValid());
  }
  void TearDown() override { ZClientInfo::DeleteInstance(); }

  // Allocates one byte more than the text and passes the text's length separately. The node is not
  // deleted here: once appended it belongs to the chain.
  static void Fill(ZMemoryBufferChain& _Body, const std::string& _Text) {
    ZMemoryBuffer* Node = new ZMemoryBuffer;
    Node->AllocateData(_Text.size() + 1, _Text.data(), _Text.size());
    _Body.AppendNode(Node);
  }
  // The entity gets a plain pointer to the fixture's metadata, so it must not outlive the fixture.
  // Another operation can be given to test a URL whose result is no entity.
  std::unique_ptr<ZOEntity> Entity(const std::string& _Text, const char* _Operation = "GetScoreByChallenge?i32_lbid=3") {
    ZMemoryBufferChain Body;
    Fill(Body, _Text);
    return std::make_unique<ZOEntity>(&Body, ZUrl((std::string(Service) + _Operation).c_str()), ZString(Service), mMetadata.get());
  }
  std::unique_ptr<ZOEntityCollection> Collection(const std::string& _Text) {
    ZMemoryBufferChain Body;
    Fill(Body, _Text);
    return std::make_unique<ZOEntityCollection>(&Body, ZUrl((std::string(Service) + "GetTopRankings").c_str()),
                                                ZString(Service), mMetadata.get());
  }
  // One member "v" of the key's type read from its wire token.
  std::unique_ptr<ZOEntity> Value(const char* _Key, const char* _Token) {
    // The token goes into the JSON as it is, so a string value must bring its own quotes.
    return Entity(std::string("{\"d\": {\"") + _Key + "\": " + _Token + "}}");
  }
  // Goes through a JSON object to text and returns a std::string, which stays usable after the
  // builder is gone.
  static std::string Written(const ZOEntity& _Entity) {
    ZJsonObject Target;
    _Entity.WriteJson(&Target, 0);
    ZStringBuilder Text;
    WriteJson(&Text, &Target);
    return Text.ToString().CStr();
  }

  std::unique_ptr<ZOMetadata> mMetadata;
};

}  // namespace

TEST_F(EntityTest, TypedWireTextsKeepTheirValueAndWriteBackInTheirForm) {
  // Kept is the value's text after reading and Writes a part of the JSON written back. A null
  // Writes skips that check, and an invalid case uses neither.
  struct FCase {
    const char* Key;
    const char* Token;
    bool bValid;
    const char* Kept;
    const char* Writes;
  };
  // The date loses its fraction of a second: 1500 ms is kept as second 1 and written back as 1000.
  // The guid must come in its guid'...' wrapper, which is stripped on reading and put back on
  // writing; the bare text fails. A 64-bit integer keeps its quotes, a 32-bit one has none.
  const FCase Cases[] = {
      {"d_when", "\"\\/Date(1500)\\/\"", true, "1970-01-01T00:00:01", "\"d_when\": \"\\/Date(1000)\\/\""},
      {"g_key", "\"guid'0a1b'\"", true, "0a1b", "\"g_key\": \"guid'0a1b'\""},
      {"g_key", "\"0a1b\"", false, nullptr, nullptr},
      {"dto_when", "\"datetimeoffset'2014-01-01T00:00:00Z'\"", true, "2014-01-01T00:00:00Z", nullptr},
      {"t_at", "\"time'12:00:00'\"", true, "12:00:00", "\"t_at\": \"time'12:00:00'\""},
      {"i32_n", "5", true, "5", "\"i32_n\": 5"},
      {"i64_n", "\"5\"", true, "5", "\"i64_n\": \"5\""},
      {"b_done", "true", true, "true", "\"b_done\": true"},
  };
  for (const FCase& Case : Cases) {
    std::unique_ptr<ZOEntity> Read = Value(Case.Key, Case.Token);
    EXPECT_EQ(Read->IsValid(), Case.bValid) << Case.Key << " " << Case.Token;
    if (!Case.bValid) {
      // A refused token fails the whole entity and leaves its code in the registry, so there is no
      // property to look at.
      EXPECT_EQ(ZErrorRegistry::GetInstance()->GetLastError().mCode, 7);
      continue;
    }
    ZOPropertyValue* Property = Read->GetProperty(Case.Key);
    ASSERT_TRUE(Property) << Case.Key;
    EXPECT_STREQ(Property->GetValueText().CStr(), Case.Kept) << Case.Key;
    if (Case.Writes) {
      EXPECT_NE(Written(*Read).find(Case.Writes), std::string::npos) << Written(*Read);
    }
  }
}

TEST_F(EntityTest, DecimalsSinglesAndNullsByTheMetadataOrTheirKey) {
  // Decimals and singles come typed only by the metadata: a complex member's type gives them here.
  const std::string Reply = R"J({"d": {"stats": {"__metadata": {"type": "NS.Stats"}, "kills": 3, "c_other": {"__metadata": {"type": "X"}}},
      "s_id": null, "i32_score": 2147483648}})J";
  // The score is one above the largest 32-bit value, yet the entity is valid: the range is checked
  // by the getter, not while reading.
  std::unique_ptr<ZOEntity> Read = Entity(Reply);
  ASSERT_TRUE(Read->IsValid());
  ZOPropertyValue* Stats = Read->GetProperty("STATS");
  ASSERT_TRUE(Stats) << "the name is found ignoring case";
  ASSERT_TRUE(Stats->GetChild("Kills"));
  int32_t Kills = 0;
  EXPECT_TRUE(Stats->GetChild("kills")->GetInt32(&Kills));
  EXPECT_EQ(Kills, 3);
  // A property has no namespace: its qualified name is its name; an untyped member gets "_complex".
  EXPECT_NE(Written(*Read).find("\"stats\": {\"__metadata\": {\"type\": \"stats\"}"), std::string::npos) << Written(*Read);
  EXPECT_NE(Written(*Read).find("\"c_other\": {\"__metadata\": {\"type\": \"c_other_complex\"}}"), std::string::npos);
  // Either case of the suffix is read. The kept text has none, and writing adds the lower-case
  // one.
  for (const char* Amount : {"\"1.5M\"", "\"1.5m\""}) {
    std::unique_ptr<ZOEntity> Decimal =
        Entity(std::string("{\"d\": {\"stats\": {\"__metadata\": {\"type\": \"NS.Stats\"}, \"amount\": ") + Amount + "}}}");
    ASSERT_TRUE(Decimal->IsValid()) << Amount;
    EXPECT_STREQ(Decimal->GetProperty("stats")->GetChild("amount")->GetValueText().CStr(), "1.5");
    EXPECT_NE(Written(*Decimal).find("\"amount\": \"1.5m\""), std::string::npos) << Written(*Decimal);
  }
  // Unlike the decimal's, the single's suffix must be lower case; the same number with a capital F
  // fails the entity.
  EXPECT_TRUE(Entity(R"J({"d": {"stats": {"__metadata": {"type": "NS.Stats"}, "weight": "2.0f"}}})J")->IsValid());
  EXPECT_FALSE(Entity(R"J({"d": {"stats": {"__metadata": {"type": "NS.Stats"}, "weight": "2.0F"}}})J")->IsValid());
  ZOPropertyValue* Id = Read->GetProperty("s_id");
  // A null member still exists as a property, so callers must ask IsNull: GetString just fails on
  // it.
  EXPECT_TRUE(Id->IsNull());
  uint32_t Size = 0;
  EXPECT_FALSE(Id->GetString(nullptr, &Size));
  int32_t Score = 0;
  EXPECT_FALSE(Read->GetProperty("i32_score")->GetInt32(&Score)) << "outside the 32-bit range";
  EXPECT_EQ(Read->GetProperty(nullptr), nullptr);

  // A complex value without its "__metadata" fails the reading.
  EXPECT_FALSE(Value("c_items", "{\"x\": 1}")->IsValid());
}

TEST_F(EntityTest, TextGettersReportTheNeededSize) {
  std::unique_ptr<ZOEntity> Read = Entity(R"J({"d": {"s_id": "abc", "bin_blob": "aGk="}})J");
  ZOPropertyValue* Id = Read->GetProperty("s_id");
  uint32_t Size = 0;
  // Without a buffer the call fails but reports the size needed: three characters and the
  // terminator, 4 bytes.
  EXPECT_FALSE(Id->GetString(nullptr, &Size));
  EXPECT_EQ(Size, 4u);
  char Small[2];
  // The size is both input and output, so it must be set to the buffer's size again before each
  // call. Two bytes are too few for the 4 needed.
  Size = sizeof(Small);
  EXPECT_FALSE(Id->GetString(Small, &Size));
  char Text[8];
  Size = sizeof(Text);
  ASSERT_TRUE(Id->GetString(Text, &Size));
  EXPECT_STREQ(Text, "abc");
  ZOPropertyValue* Blob = Read->GetProperty("bin_blob");
  // The text is base64 and the size is that of the decoded bytes: "aGk=" gives the two bytes of
  // "hi".
  ASSERT_EQ(Blob->GetBinarySize(), 2);
  uint8_t Bytes[2];
  // A buffer one byte short is refused rather than filled in part.
  EXPECT_FALSE(Blob->GetBinary(Bytes, 1));
  ASSERT_TRUE(Blob->GetBinary(Bytes, 2));
  // Binary data has no terminator, so the length is given explicitly.
  EXPECT_EQ(std::string((const char*)Bytes, 2), "hi");
}

TEST_F(EntityTest, AnEntityReadsItsMetadataEtagLinksAndResults) {
  const std::string Reply = R"J({"d": {"results": {"__metadata": {"etag": "W/\"7\"", "uri": "http://127.0.0.1:8/game/Players('42')", "type": "NS.Player"},
      "s_id": "42", "Friends": {"__deferred": {"uri": "http://127.0.0.1:8/game/Players('42')/Friends"}},
      "Unknown": {"__deferred": {"uri": "x"}}, "__count": "1"}}})J";
  // Here the members sit in a "results" object inside "d"; other tests put them in "d" directly,
  // and both forms are read.
  std::unique_ptr<ZOEntity> Read = Entity(Reply);
  ASSERT_TRUE(Read->IsValid());
  EXPECT_STREQ(Read->GetETag(), "W/\"7\"");
  EXPECT_STREQ(Read->GetUri().CStr(), "http://127.0.0.1:8/game/Players('42')");
  // Of the two deferred members just Friends becomes a link, stored with the service's address cut
  // off. Unknown is dropped without failing the entity.
  ASSERT_EQ(Read->GetLinks().Count(), 1u);
  EXPECT_STREQ(Read->GetLinks()[0]->mRelativeUri.CStr(), "Players('42')/Friends");
  // What is left is s_id: the metadata, the deferred members and "__count" are not properties.
  EXPECT_EQ(Read->GetProperties().Count(), 1u);
  // The metadata is written in a fixed order, uri, etag, type, although the reply gave the etag
  // first. Links are not written back.
  EXPECT_EQ(Written(*Read),
            "{\"__metadata\": {\"uri\": \"http://127.0.0.1:8/game/Players('42')\",\"etag\": \"W/\\\"7\\\"\",\"type\": "
            "\"NS.Player\"},\"s_id\": \"42\"}");
  EXPECT_FALSE(Entity("{\"d\": [1]}")->IsValid()) << "a \"d\" that is no object";
  EXPECT_FALSE(Entity("{}", "GetCount")->IsValid()) << "no entity type for the URL";
  EXPECT_FALSE(Entity("<html>")->IsValid());
}

TEST_F(EntityTest, ACollectionListsItsResultsAndTotal) {
  std::unique_ptr<ZOEntityCollection> Read = Collection(R"J({"d": {"results": [{"s_id": "a"}, {"s_id": "b"}], "__count": "42"}})J");
  ASSERT_TRUE(Read->IsValid());
  ASSERT_EQ(Read->GetCount(), 2u);
  // The total comes from "__count", sent as a string, and is independent of the entities present:
  // 42 against the two in this reply.
  EXPECT_EQ(Read->GetTotalCount(), 42);
  EXPECT_STREQ(Read->GetEntity(1)->GetProperty("s_id")->GetValueText().CStr(), "b");
  EXPECT_EQ(Read->GetEntity(2), nullptr);
  EXPECT_FALSE(Read->IsKindOf(ZOEntity::TypeId));
  EXPECT_TRUE(Read->IsKindOf(ZOEntityCollection::TypeId));

  std::unique_ptr<ZOEntityCollection> Array = Collection(R"J({"d": [{"s_id": "a"}, 5, {"s_id": "c"}]})J");
  ASSERT_TRUE(Array->IsValid());
  // The 5 is no object and is skipped without failing the collection, so positions may differ from
  // those in the reply: "c" moves from index 2 to 1.
  EXPECT_EQ(Array->GetCount(), 2u);
  // A reply without "__count" gives -1, which keeps an unknown total apart from a total of 0.
  EXPECT_EQ(Array->GetTotalCount(), -1);
  // One entity that cannot be read fails the whole collection; here the guid lacks its wrapper.
  EXPECT_FALSE(Collection(R"J({"d": [{"g_key": "bad"}]})J")->IsValid());
}
