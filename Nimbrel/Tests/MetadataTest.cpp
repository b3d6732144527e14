// A service's metadata document read into its model, and the lookups the client makes in it.
#include "NimbrelTestSupport.h"
#include "ServiceDocuments.h"
#include "ZClientInfo.h"
#include "ZErrorRegistry.h"
#include "ZMemoryBuffer.h"
#include "ZOMetadata.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class MetadataTest : public testing::Test {
protected:
  void TearDown() override { ZClientInfo::DeleteInstance(); }

  static std::unique_ptr<ZOMetadata> Read(const std::string& _Text, const char* _Url = "http://127.0.0.1:8/game/nb_GetServiceInfo",
                                          const char* _Game = "http://127.0.0.1:8/game/") {
    ZMemoryBufferChain Body;
    ZMemoryBuffer* Node = new ZMemoryBuffer;
    Node->AllocateData(_Text.size(), _Text.data(), _Text.size());
    Body.AppendNode(Node);
    const ZUrl Game(_Game ? _Game : "");
    return std::make_unique<ZOMetadata>(&Body, ZUrl(_Url), _Game ? &Game : nullptr);
  }
};

}  // namespace

TEST_F(MetadataTest, MembersWrappedInDAndMetadataReadAsTheBareDocument) {
  const std::string Bare = "{\"Schemas\": [" + TestServiceSchemas() + "], \"ConnectionKeepAliveMS\": \"15000\"}";
  for (const std::string& Text : {Bare, "{\"d\": " + Bare + "}", "{\"d\": {\"Metadata\": " + Bare + "}}"}) {
    std::unique_ptr<ZOMetadata> Metadata = Read(Text);
    ASSERT_TRUE(Metadata->IsValid()) << Text;
    EXPECT_EQ(Metadata->GetEntityTypes().Count(), 1u) << "an element that is no object is skipped";
    EXPECT_EQ(Metadata->GetFunctionImports().Count(), 7u);
    EXPECT_EQ(Metadata->GetKeepAliveMS(), 15000);
    EXPECT_STREQ(Metadata->GetServiceBaseUrl().CStr(), "http://127.0.0.1:8/game/");
  }
  // A "d" that is no object ends the reading as a failed parse.
  std::unique_ptr<ZOMetadata> Broken = Read("{\"d\": \"x\"}");
  EXPECT_FALSE(Broken->IsValid());
  EXPECT_EQ(ZErrorRegistry::GetInstance()->GetLastError().mCode, 7);
  EXPECT_FALSE(Read("not json")->IsValid());
  // A schema without its namespace is skipped whole, the next one read.
  std::unique_ptr<ZOMetadata> Partial =
      Read("{\"Schemas\": [{\"EntityTypes\": [{\"Name\": \"X\"}]}, " + TestServiceSchemas() + "]}");
  ASSERT_TRUE(Partial->IsValid());
  ASSERT_EQ(Partial->GetEntityTypes().Count(), 1u);
  EXPECT_STREQ(Partial->GetEntityTypes()[0]->GetQualifiedName().CStr(), "NS.Player");
  // Without the game's client the document is not read at all.
  std::unique_ptr<ZOMetadata> Alone = Read(Bare, "http://127.0.0.1:8/game/nb_GetServiceInfo", nullptr);
  EXPECT_FALSE(Alone->IsValid());
  EXPECT_EQ(Alone->FindFunctionImport(ZString("GetTopRankings")), nullptr);
}

TEST_F(MetadataTest, QualifiedNamesReturnKindsAndLinksResolve) {
  std::unique_ptr<ZOMetadata> Metadata = Read(TestServiceMetadata());
  ASSERT_TRUE(Metadata->IsValid());
  ZOEntityType* Player = Metadata->FindEntityType(ZString("NS.Player"));
  ASSERT_TRUE(Player);
  EXPECT_EQ(Metadata->FindEntityType(ZString("Player")), nullptr);
  EXPECT_EQ(Metadata->FindEntityType(ZString(".Player")), nullptr);
  ZString Namespace, Name;
  ASSERT_TRUE(ZOMetadata::SplitQualifiedName(ZString("A.B.C"), Namespace, Name));
  EXPECT_STREQ(Namespace.CStr(), "A");
  EXPECT_STREQ(Name.CStr(), "B.C");
  EXPECT_STREQ(Player->GetQualifiedName().CStr(), "NS.Player");

  // A property without its "Nullable", and a navigation without its roles, are skipped.
  EXPECT_EQ(Player->mProperties.Count(), 3u);
  EXPECT_EQ(Player->FindProperty(ZString("broken")), nullptr);
  ASSERT_EQ(Player->mNavigationProperties.Count(), 1u);
  ZOProperty* Stats = Player->FindProperty(ZString("stats"));
  ASSERT_TRUE(Stats);
  EXPECT_EQ(Stats->mType, 16);
  EXPECT_EQ(Stats->mComplexType, Metadata->FindComplexType(ZString("NS.Stats")));
  EXPECT_EQ(Player->FindProperty(ZString("i32_score"))->mNullable, 1);

  struct FCase {
    const char* Name;
    int32_t Kind;
  };
  for (const FCase& Case : {FCase{"UpdateScoreByChallenge", 4}, FCase{"GetTopRankings", 0}, FCase{"GetNumbers", 3},
                            FCase{"GetCount", 2}, FCase{"GetStats", 2}, FCase{"GetScoreByChallenge", 1}}) {
    ZOFunctionImport* Import = Metadata->FindFunctionImport(ZString(Case.Name));
    ASSERT_TRUE(Import) << Case.Name;
    EXPECT_EQ(Import->mReturnKind, Case.Kind) << Case.Name;
  }
  ZOFunctionImport* Update = Metadata->FindFunctionImport(ZString("UpdateScoreByChallenge"));
  EXPECT_STREQ(Update->mHttpMethod.CStr(), "POST");
  EXPECT_EQ(Update->mAuthPolicy, 4);
  EXPECT_STREQ(Metadata->FindFunctionImport(ZString("GetTopRankings"))->mHttpMethod.CStr(), "GET");
  EXPECT_EQ(Metadata->FindFunctionImport(ZString("GetTopRankings"))->mPacing, 120);
  EXPECT_EQ(Metadata->FindFunctionImport(ZString("GetScoreByChallenge"))->mParameters[0]->mType, 10);

  ASSERT_EQ(Metadata->GetEntitySets().Count(), 1u) << "a set without its entity type is skipped";
  EXPECT_EQ(Metadata->GetEntitySets()[0]->mAuthPolicy, 0);
  ASSERT_EQ(Metadata->GetAssociations().Count(), 1u) << "an association without its name is skipped";
  ZOAssociation* Friendship = Metadata->GetAssociations()[0];
  EXPECT_EQ(Friendship->FindEnd(ZString("Self"))->mMultiplicity, 1);
  EXPECT_EQ(Friendship->FindEnd(ZString("Friend"))->mMultiplicity, 2);
  EXPECT_EQ(Friendship->FindEnd(ZString("Maybe"))->mMultiplicity, 0);
  EXPECT_EQ(Friendship->FindEnd(ZString("Friend"))->mEntityType, Player);

  EXPECT_EQ(Metadata->GetResultType(ZUrl("http://127.0.0.1:8/game/Players('42')/Friends")), Player);
  EXPECT_EQ(Metadata->GetResultType(ZUrl("http://127.0.0.1:8/game/Players('42')")), Player);
  EXPECT_EQ(Metadata->GetResultType(ZUrl("http://127.0.0.1:8/game/Players")), Player);
  EXPECT_EQ(Metadata->GetResultType(ZUrl("http://127.0.0.1:8/game/GetScoreByChallenge?i32_lbid=3")), Player);
  EXPECT_EQ(Metadata->GetResultType(ZUrl("http://127.0.0.1:8/game/GetCount")), nullptr);
  EXPECT_EQ(Metadata->GetResultType(ZUrl("http://127.0.0.1:8/game/Players('42')/Enemies")), nullptr);
}

TEST_F(MetadataTest, TheClientConfigurationAndTheGameServicesClientFacts) {
  std::unique_ptr<ZOMetadata> Metadata = Read(TestServiceMetadata());
  ASSERT_TRUE(Metadata->IsMainService());
  ZOClientConfiguration* Configuration = Metadata->GetClientConfiguration();
  ASSERT_TRUE(Configuration);
  EXPECT_EQ(Configuration->mUsageTrackingEnabled, 1);
  EXPECT_EQ(Configuration->mUsageTrackingMetricsInterval, 60000);
  ZClientInfo* Client = ZClientInfo::GetInstance();
  EXPECT_STREQ(Client->GetClientAddress().CStr(), "10.1.2.3");
  EXPECT_STREQ(Client->GetCountryCode(), "FR");
  EXPECT_STREQ(Client->GetCityName(), "Lyon");
  EXPECT_EQ(Client->GetServerTime(), 1500);
  EXPECT_STREQ(Client->GetEnvironment(), "test");

  EXPECT_EQ(Read(TestServiceMetadata("True"))->GetClientConfiguration()->mUsageTrackingEnabled, 0);

  // Another host's metadata keeps its own keep-alive and schemas but says nothing of the client.
  ZClientInfo::DeleteInstance();
  std::unique_ptr<ZOMetadata> Other = Read(TestServiceMetadata(), "http://localhost:8/other/nb_GetServiceInfo");
  ASSERT_TRUE(Other->IsValid());
  EXPECT_FALSE(Other->IsMainService());
  EXPECT_EQ(Other->GetKeepAliveMS(), 15000);
  EXPECT_EQ(Other->GetEntityTypes().Count(), 1u);
  EXPECT_TRUE(ZClientInfo::GetInstance()->GetClientAddress().IsEmpty());
  EXPECT_EQ(ZClientInfo::GetInstance()->GetServerTime(), 0);
}
