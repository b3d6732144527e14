// The JSON tree, its reader and writer, and the untyped reply.
#include "ZErrorRegistry.h"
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
