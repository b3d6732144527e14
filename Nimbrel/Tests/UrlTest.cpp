// The library's web addresses.
#include "ZURL.h"

#include <gtest/gtest.h>

TEST(ZURL, ReadsAndWritesWebAddresses) {
  struct FCase {
    const char* Text;
    const char* Written;  // null when the text is refused
    int EffectivePort;
  } const Cases[] = {
      {"https://services.example.test/game/", "https://services.example.test/game/", 443},
      {"HTTPS://Services.example.test", "https://Services.example.test/", 443},
      {"http://127.0.0.1:8080/a/b?x=1", "http://127.0.0.1:8080/a/b?x=1", 8080},
      {"http://[::1]:9/", "http://[::1]:9/", 9},
      {"https://h?q", "https://h/?q", 443},
      {"https://host:65535/", "https://host:65535/", 65535},
      {"", nullptr, 0},
      {"services.example.test/game/", nullptr, 0},
      {"https:///game/", nullptr, 0},
      {"https://user:secret@host/", nullptr, 0},
      {"https://host:0/", nullptr, 0},
      {"https://host:65536/", nullptr, 0},
      {"https://host:/", nullptr, 0},
      {"https://host:8o/", nullptr, 0},
      {"https://ho st/", nullptr, 0},
      {"https://host/a b", nullptr, 0},
      {"https://host/\r\nX: y", nullptr, 0},
      {"https://[::1/", nullptr, 0},
      {"1https://host/", nullptr, 0},
  };
  for (const FCase& Case : Cases) {
    ZURL Url;
    Url.mHost = "unchanged";
    EXPECT_EQ(Url.Parse(Case.Text), Case.Written != nullptr) << Case.Text;
    if (Case.Written) {
      EXPECT_EQ(Url.ToString(), Case.Written) << Case.Text;
      EXPECT_EQ(Url.GetEffectivePort(), Case.EffectivePort) << Case.Text;
    } else {
      EXPECT_EQ(Url.mHost, "unchanged") << Case.Text;
    }
  }
  EXPECT_FALSE(ZURL().Parse(nullptr));
}
