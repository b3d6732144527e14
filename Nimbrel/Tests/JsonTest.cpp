// The JSON tree, its reader and writer, and the untyped reply.
#include "ZErrorRegistry.h"
#include "ZHashMap.h"
#include "ZJson.h"
#include "ZJsonReader.h"
#include "ZMemoryBuffer.h"
#include "ZStringBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class JsonTest : public testing::Test {
protected:
  void TearDown() override { ZSingletonList::DestroyAll(); }
  static std::string Write(const ZJsonObject& _Object) {
    ZStringBuilder Out(64);
    EXPECT_TRUE(WriteJsonObject(&Out, &_Object));
    return std::string(Out.Data(), Out.Length());
  }
  // A reader over the text's bytes.
  struct FSource {
    explicit FSource(const std::string& _Text) : Text(_Text) {
      ZMemoryBuffer* Node = new ZMemoryBuffer;
      Node->AllocateData(Text.size() + 1, Text.data(), Text.size());
      Chain.AppendNode(Node);
    }
    std::string Text;
    ZMemoryBufferChain Chain;
  };
};

}  // namespace

TEST_F(JsonTest, AnUntypedReplyMakesNodesOfTheElementsOfD) {
  FSource Source("{\"d\": [1, \"\", {\"a\": \"x\", \"__metadata\": {\"uri\": \"u\"}}]}");
  ZOUntypedReply Reply(&Source.Chain);
  ASSERT_TRUE(Reply.IsValid());
  const ZArray<ZOEntityNode*>& Nodes = Reply.GetNodes();
  ASSERT_EQ(Nodes.Count(), 2u) << "the empty text makes no node";
  EXPECT_STREQ(Nodes[0]->GetName().CStr(), "element");
  EXPECT_STREQ(Nodes[0]->GetValue().CStr(), "1");
  ASSERT_EQ(Nodes[1]->GetChildren().Count(), 1u) << "the metadata is no child";
  EXPECT_STREQ(Nodes[1]->GetChildren()[0]->GetName().CStr(), "a");
  EXPECT_STREQ(Nodes[1]->GetChildren()[0]->GetValue().CStr(), "x");
}

TEST_F(JsonTest, TextsKeepTheirEscapesThroughReadAndWriteAndMetadataGoesFirst) {
  const std::string Text = "{\"z\": \"say \\\"hi\\\" \xc3\xa9\", \"__metadata\": {\"type\": \"T\"}, \"n\": -1.5e3}";
  ZJsonDocument Document(Text.data(), Text.size());
  ASSERT_TRUE(Document.IsParsed());
  ASSERT_TRUE(Document.Find("z"));
  EXPECT_STREQ(Document.Find("z")->GetRawText().CStr(), "say \\\"hi\\\" \xc3\xa9");
  EXPECT_FALSE(Document.Find("n")->IsQuoted());
  const std::string Written = Write(Document);
  EXPECT_EQ(Written.rfind("{\"__metadata\": {\"type\": \"T\"}", 0), 0u) << Written;
  EXPECT_NE(Written.find("\"z\": \"say \\\"hi\\\" \xc3\xa9\""), std::string::npos) << Written;
  EXPECT_NE(Written.find("\"n\": -1.5e3"), std::string::npos) << Written;
  // What was written reads back the same.
  ZJsonDocument Again(Written.data(), Written.size());
  ASSERT_TRUE(Again.IsParsed());
  EXPECT_EQ(Write(Again), Written);
  ZJsonObject Empty;
  EXPECT_EQ(Write(Empty), "{}");
}

TEST_F(JsonTest, MalformedOrTooDeepDocumentsFailWhole) {
  std::string Deep;
  for (int i = 0; i < 64; ++i) Deep += "{\"a\":";
  const std::string Fits = "{\"a\":" + Deep.substr(5) + "1" + std::string(64, '}');
  const std::string TooDeep = Deep + "{\"a\":1" + std::string(65, '}');
  struct FCase {
    std::string Text;
    bool bParsed;
  };
  for (const FCase& Case : {FCase{"{\"d\": [{}]}", false}, FCase{" {\"a\": 1}", false}, FCase{"{\"a\" 1}", false},
                            FCase{"{\"a\": \"open", false}, FCase{"{}", true}, FCase{"{\"a\": {}}", true},
                            FCase{Fits, true}, FCase{TooDeep, false}}) {
    ZJsonDocument Document(Case.Text.data(), Case.Text.size());
    EXPECT_EQ(Document.IsParsed(), Case.bParsed) << Case.Text.substr(0, 40);
  }
}

TEST_F(JsonTest, MembersWalkAsAHashMapOfSixteenTreesWouldAndARepeatedNameKeepsItsLastValue) {
  std::string Text = "{";
  ZHashMap<ZString, int> Expected(16);
  ZJsonObject BySetting;
  for (int i = 0; i < 40; ++i) {
    const std::string Name = "m" + std::to_string(i * 7);
    Text += (i ? ", \"" : "\"") + Name + "\": " + std::to_string(i);
    Expected.Insert(ZString(Name.c_str()), i);
    BySetting.Set(ZString(Name.c_str()), new ZJsonValue(ZString(std::to_string(i).c_str()), false));
  }
  Text += ", \"m7\": \"again\", \"m7\": \"last\"}";
  ZJsonDocument Document(Text.data(), Text.size());
  ASSERT_TRUE(Document.IsParsed());
  ASSERT_EQ(Document.Count(), 40u);
  EXPECT_STREQ(Document.Find("m7")->GetRawText().CStr(), "last");
  ZHashMap<ZString, int>::Iterator Want = Expected.Begin();
  ZJsonObject::Iterator Parsed = Document.Begin(), Set = BySetting.Begin();
  for (; !Want.IsEnd(); Want.Next(), Parsed.Next(), Set.Next()) {
    ASSERT_FALSE(Parsed.IsEnd());
    ASSERT_FALSE(Set.IsEnd());
    EXPECT_STREQ(Parsed.Key().CStr(), Want.Key().CStr());
    EXPECT_STREQ(Set.Key().CStr(), Want.Key().CStr());
    EXPECT_EQ(Parsed.Bucket(), Want.Bucket());
  }
  EXPECT_TRUE(Parsed.IsEnd());
  EXPECT_TRUE(Set.IsEnd());
}

TEST_F(JsonTest, ParsedNodesOutliveLaterParsesAndMixWithValuesSetAfterwards) {
  const std::string Text = "{\"a\": {\"b\": [\"x\", \"y\"]}, \"c\": \"1\"}";
  ZJsonDocument* First = new ZJsonDocument(Text.data(), Text.size());
  std::string Large = "{";
  for (int i = 0; i < 2000; ++i) Large += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": {\"v\": [" + std::to_string(i) + "]}";
  Large += "}";
  ZJsonDocument Second(Large.data(), Large.size());
  ASSERT_TRUE(First->IsParsed());
  ASSERT_TRUE(Second.IsParsed());
  EXPECT_STREQ(First->Find("a")->GetObject()->Find("b")->GetElements()[1]->GetRawText().CStr(), "y");
  EXPECT_STREQ(Second.Find("k1999")->GetObject()->Find("v")->GetElements()[0]->GetRawText().CStr(), "1999");
  // Parsed values replaced by made ones and the other way round; the sanitizer checks every free.
  First->Set(ZString("c"), new ZJsonValue(ZString("2"), false));
  First->Set(ZString("c"), new ZJsonValue(ZString("3"), false));
  ZJsonObject* A = First->Find("a")->GetObject();
  A->Set(ZString("n"), new ZJsonValue(ZString("4"), false));
  A->Find("b")->Append(new ZJsonValue(ZString("z"), true));
  EXPECT_NE(Write(*First).find("\"b\": [\"x\",\"y\",\"z\"]"), std::string::npos) << Write(*First);
  EXPECT_NE(Write(*First).find("\"c\": 3"), std::string::npos) << Write(*First);
  delete First;

  // A fault keeps on the root what was read before it; a root that has members takes the read
  // ones as settings.
  const std::string Broken = "{\"a\": 1, \"b\": {\"c\": 2}, \"d\" 3}";
  ZJsonDocument Partial(Broken.data(), Broken.size());
  EXPECT_FALSE(Partial.IsParsed());
  EXPECT_EQ(Partial.Count(), 2u);
  ASSERT_TRUE(Partial.Find("b"));
  EXPECT_STREQ(Partial.Find("b")->GetObject()->Find("c")->GetRawText().CStr(), "2");
  FSource More("{\"a\": \"new\", \"z\": 1}");
  ZJsonReader Reader(&Partial);
  ASSERT_TRUE(Reader.ParseReader(&More.Chain));
  EXPECT_EQ(Partial.Count(), 3u);
  EXPECT_STREQ(Partial.Find("a")->GetRawText().CStr(), "new");
  EXPECT_TRUE(Partial.Find("b") && Partial.Find("z"));
}

TEST_F(JsonTest, TokensAcrossTheReadAheadReadWhole) {
  // The reader takes 4096 bytes at a time: every token below crosses that edge at some shift.
  const std::string Name = "na\\\"me \xc3\xa9\xe2\x82\xac";
  const std::string Value = "v\\\\al\\u00e9 \xf0\x9f\x98\x80 \\\"q\\\"";
  for (int Shift = 0; Shift < 48; ++Shift) {
    const std::string Pad(4060 + Shift, 'p');
    const std::string Text = "{\"pad\": \"" + Pad + "\", \"" + Name + "\": \"" + Value + "\", \"n\": -12.5e3}";
    ZJsonDocument Document(Text.data(), Text.size());
    ASSERT_TRUE(Document.IsParsed()) << Shift;
    EXPECT_EQ(Document.Find("pad")->GetRawText().Length(), Pad.size());
    ASSERT_TRUE(Document.Find(Name.c_str())) << Shift;
    EXPECT_STREQ(Document.Find(Name.c_str())->GetRawText().CStr(), Value.c_str()) << Shift;
    EXPECT_STREQ(Document.Find("n")->GetRawText().CStr(), "-12.5e3") << Shift;
  }
}
