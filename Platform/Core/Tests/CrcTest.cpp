#include "UnCrc.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MemCrc, CheckValues) {
  struct FCase {
    const char* Text;
    DWORD Seed;
    DWORD Expected;
  } const Cases[] = {
      {"123456789", 0, 0xFC891918u},           // CRC-32/BZIP2
      {"123456789", 0xDEADBEEFu, 0x7D310A8Eu},  // the save archive's seed
      {"abc", 0xDEADBEEFu, 0x3887FE84u},
      {"", 0xDEADBEEFu, 0xDEADBEEFu},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(appMemCrc(Case.Text, (INT)strlen(Case.Text), Case.Seed), Case.Expected) << Case.Text;
  }
}

TEST(MemCrc, ChainsAcrossPieces) {
  const char* Text = "The quick brown fox jumps over the lazy dog";
  const INT Len = (INT)strlen(Text);
  const DWORD Whole = appMemCrc(Text, Len, 0x1234u);
  for (INT Split = 0; Split <= Len; ++Split) {
    EXPECT_EQ(appMemCrc(Text + Split, Len - Split, appMemCrc(Text, Split, 0x1234u)), Whole) << Split;
  }
}
