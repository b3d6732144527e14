// FURL: reading travel text, options, writing it back.
#include "UnURL.h"

#include <gtest/gtest.h>

namespace {

// Feeds travel text to FURL and checks the parsed fields, the option calls and the text that
// String() writes back. The first test walks a table of texts, the second changes one URL's
// options step by step, and the third builds URLs on a base under the three travel types.
// UrlConfig is static and so shared by every FURL; the fixture resets it before and after each
// test so that nothing held there passes from one test to the next.
class URLTest : public testing::Test {
protected:
  void SetUp() override { FURL::UrlConfig.Reset(); }
  void TearDown() override { FURL::UrlConfig.Reset(); }
};

TEST_F(URLTest, ParsingTable) {
  // A null Map or String means the row does not check it. Rows that fail still check host, port,
  // portal and option count, so a bad part clears Valid without stopping the parse: "Bad
  // Map?QUIET" is invalid and yet has one option.
  struct FCase {
    const TCHAR* Text;
    UBOOL bValid;
    const TCHAR* Map;
    const TCHAR* Host;
    INT Port;
    const TCHAR* Portal;
    INT NumOptions;
    const TCHAR* String;
  };
  const FCase Cases[] = {
      {TEXT("GloamTestMap"), TRUE, TEXT("GloamTestMap"), TEXT(""), 7777, TEXT(""), 0, TEXT("GloamTestMap")},
      {TEXT("  GloamTestMap?QUIET  "), TRUE, TEXT("GloamTestMap"), TEXT(""), 7777, TEXT(""), 1,
       TEXT("GloamTestMap?QUIET")},
      {TEXT("Map01#Entrance?Game=GloamGame.GloamGameInfo?QUIET"), TRUE, TEXT("Map01"), TEXT(""), 7777,
       TEXT("Entrance"), 2, TEXT("Map01#Entrance?Game=GloamGame.GloamGameInfo?QUIET")},
      {TEXT("Map01.content?Name=P"), TRUE, TEXT("Map01"), TEXT(""), 7777, TEXT(""), 1, TEXT("Map01?Name=P")},
      {TEXT("Map01??QUIET?"), TRUE, TEXT("Map01"), TEXT(""), 7777, TEXT(""), 1, TEXT("Map01?QUIET")},
      {TEXT("?QUIET"), TRUE, TEXT("GloamTestMap"), TEXT(""), 7777, TEXT(""), 1, TEXT("GloamTestMap?QUIET")},
      {TEXT("gloam://10.0.0.2:7778/Map01?Name=P"), TRUE, TEXT("Map01"), TEXT("10.0.0.2"), 7778, TEXT(""), 1,
       TEXT("gloam://10.0.0.2:7778/Map01?Name=P")},
      {TEXT("//host/Map01"), TRUE, TEXT("Map01"), TEXT("host"), 7777, TEXT(""), 0, TEXT("gloam://host/Map01")},
      {TEXT("gloam://host:99999/Map01"), FALSE, TEXT("Map01"), TEXT("host"), 7777, TEXT(""), 0, nullptr},
      {TEXT("gloam://host:abc/Map01"), FALSE, TEXT("Map01"), TEXT("host"), 7777, TEXT(""), 0, nullptr},
      {TEXT("Bad Map?QUIET"), FALSE, TEXT("Bad Map"), TEXT(""), 7777, TEXT(""), 1, nullptr},
      {TEXT("../../Config/DefaultEngine"), FALSE, nullptr, TEXT(""), 7777, TEXT(""), 0, nullptr},
      {TEXT("Sub/Map01"), FALSE, nullptr, TEXT(""), 7777, TEXT(""), 0, nullptr},
      {TEXT("Map01#Bad Portal"), FALSE, TEXT("Map01"), TEXT(""), 7777, TEXT("Bad Portal"), 0, nullptr},
  };
  for (const FCase& Case : Cases) {
    const FURL URL(nullptr, Case.Text, TRAVEL_Absolute);
    EXPECT_EQ(URL.Valid, Case.bValid) << Case.Text;
    if (Case.Map) {
      EXPECT_EQ(URL.Map, Case.Map) << Case.Text;
    }
    EXPECT_EQ(URL.Host, Case.Host) << Case.Text;
    EXPECT_EQ(URL.Port, Case.Port) << Case.Text;
    EXPECT_EQ(URL.Portal, Case.Portal) << Case.Text;
    EXPECT_EQ(URL.Op.Num(), Case.NumOptions) << Case.Text;
    if (Case.String) {
      EXPECT_EQ(URL.String(), Case.String) << Case.Text;
    }
  }
}

TEST_F(URLTest, OptionsAreFoundByKeyWithoutRegardToCase) {
  // A key matches whole, with or without its trailing "=", so "Gam" does not find "Game" and an
  // empty key finds nothing.
  FURL URL(nullptr, TEXT("Map01?Game=GloamGame.GloamGameInfo?QUIET?Name=Ann?loadingScreenName="), TRAVEL_Absolute);
  EXPECT_TRUE(URL.HasOption(TEXT("QUIET")));
  EXPECT_TRUE(URL.HasOption(TEXT("quiet")));
  EXPECT_TRUE(URL.HasOption(TEXT("Game")));
  EXPECT_TRUE(URL.HasOption(TEXT("Game=")));
  EXPECT_FALSE(URL.HasOption(TEXT("Gam")));
  EXPECT_FALSE(URL.HasOption(TEXT("")));
  EXPECT_STREQ(URL.GetOption(TEXT("game="), TEXT("none")), "GloamGame.GloamGameInfo");
  EXPECT_STREQ(URL.GetOption(TEXT("Name"), TEXT("none")), "Ann");
  EXPECT_STREQ(URL.GetOption(TEXT("QUIET="), TEXT("none")), "none") << "a bare option has no value";
  EXPECT_STREQ(URL.GetOption(TEXT("loadingScreenName="), TEXT("none")), "") << "an empty value is a value";
  // The default comes back as given, even a null one; EXPECT_STREQ takes two null pointers as
  // equal.
  EXPECT_STREQ(URL.GetOption(TEXT("Missing="), nullptr), nullptr);

  // A leading "?" is stripped, and Bob takes Ann's place in the order. The two empty additions
  // change nothing, so the URL ends with five options.
  URL.AddOption(TEXT("?Name=Bob"));
  URL.AddOption(TEXT("Difficulty=2"));
  URL.AddOption(TEXT(""));
  URL.AddOption(TEXT("?"));
  EXPECT_STREQ(URL.GetOption(TEXT("Name="), TEXT("")), "Bob") << "replaced, not added";
  EXPECT_EQ(URL.String(), "Map01?Game=GloamGame.GloamGameInfo?QUIET?Name=Bob?loadingScreenName=?Difficulty=2");

  EXPECT_TRUE(URL.RemoveOption(TEXT("quiet")));
  EXPECT_FALSE(URL.RemoveOption(TEXT("QUIET")));
  EXPECT_TRUE(URL.RemoveOption(TEXT("Game=")));
  EXPECT_EQ(URL.String(), "Map01?Name=Bob?loadingScreenName=?Difficulty=2");
}

TEST_F(URLTest, TravelTypesTakeWhatTheTextLeavesOutFromTheBase) {
  const FURL Base(nullptr, TEXT("gloam://host:7000/Map01#Door?Name=Ann"), TRAVEL_Absolute);
  const FURL Absolute(&Base, TEXT("Map02"), TRAVEL_Absolute);
  // TRUE writes the protocol even without a host, hence the three slashes around an empty one.
  EXPECT_EQ(Absolute.String(TRUE), "gloam:///Map02") << "only the defaults";
  // A partial URL keeps host, port and options but loses the portal Door, which belonged to Map01.
  // The relative one names no map, so it keeps both map and portal.
  const FURL Partial(&Base, TEXT("Map02?QUIET"), TRAVEL_Partial);
  EXPECT_EQ(Partial.String(), "gloam://host:7000/Map02?Name=Ann?QUIET");
  const FURL Relative(&Base, TEXT("?QUIET"), TRAVEL_Relative);
  EXPECT_EQ(Relative.String(), "gloam://host:7000/Map01#Door?Name=Ann?QUIET");
  // Equality leaves options out: Relative has an extra QUIET and still equals Base, while Partial
  // differs by its map.
  EXPECT_TRUE(Relative == Base);
  EXPECT_FALSE(Partial == Base);
}

}  // namespace
