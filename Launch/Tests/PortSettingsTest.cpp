/*
 * Checks the settings record and the registry store beneath it: how fields are encoded, loaded and
 * saved, what their defaults are, how accessors turn them into engine values, and how the cache
 * answers repeated reads. The raw helpers (SetRawDword, GetRawDword and their like) reach the
 * store directly, whereas the RegRead and RegWrite functions go through the cache. That difference
 * lets a test play another process, and it is why some tests clear the cache before reading again.
 * The fixture restores the process-wide record and the primary screen size after a test.
 */
#include "PdTestRegistry.h"

#include "PortSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Compares raw memory, so floats must match bit for bit and any padding counts too.
bool SameBytes(const PortSettings& A, const PortSettings& B) { return memcmp(&A, &B, sizeof(A)) == 0; }

// The default window is derived from the primary screen size at the time of the call, so a test
// that sets that size must do so first.
PortSettings DefaultSettingsBlock() {
  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  return Settings;
}

const PortSettingKey& KeyNamed(const char* Name) {
  for (const PortSettingKey& Key : PortSettingKeys) {
    if (strcmp(Key.Name, Name) == 0) return Key;
  }
  // A function that returns a value cannot use the ASSERT macros. The failure is recorded and the
  // first key is returned, which keeps the reference valid for the rest of the test.
  ADD_FAILURE() << "no key " << Name;
  return PortSettingKeys[0];
}

// The stored fields in storage order (which is also the order of the benchmark's settings text).
const char* const StoredOrder[PortSettingKeyCount] = {
    "Fullscreen", "ExclusiveFullscreen", "Monitor", "WindowLeft", "WindowTop", "WindowWidth", "WindowHeight",
    "UserWindowWidth", "UserWindowHeight", "WindowMaximized", "MultiMonitorEnabled", "IsBezelCorrected",
    "AspectRatio", "FullscreenWidth", "FullscreenHeight", "RefreshRate", "VSync", "TripleBuffering",
    "HighPrecisionRT", "NormalizedGammaDecodingPower", "TextureDropMipLevels", "ShadowResolution",
    "TextureFiltering", "ScreenSpaceReflection", "DOFQuality", "POM", "SSAAQuality", "Stereoscopic3D",
    "FOVCorrection", "EnableMantle", "FXAA", "CHS", "Tessellation", "IBR", "TexturePoolMode", "StereoSeparation",
    "StereoPlaneDepth"};

class PortSettingsTest : public FPdRegistryTest {
 protected:
  // The base fixture is set up first and torn down last, so the registry helpers are available
  // throughout. The screen size is reset because the default window depends on it.
  void SetUp() override {
    FPdRegistryTest::SetUp();
    ResetPortPrimaryScreenSize();
    Saved = GetPortSettings();
  }
  void TearDown() override {
    SetPortSettings(Saved);
    ResetPortPrimaryScreenSize();
    FPdRegistryTest::TearDown();
  }
  PortSettings Saved;
};

// ---- stored forms ----

TEST_F(PortSettingsTest, StoredValuesLoadAndSaveBackInTheirOwnForm) {
  struct FCase {
    const char* Name;
    uint32_t Stored;
    double Loaded;       // the field as read
    uint32_t SavedBack;  // what saving that field writes
  };
  // Floats are kept as thousandths in a DWORD and negative numbers in two's complement: 1500 reads
  // as 1.5, and -12500 as -12.5. Monitor is unsigned, so 0xFFFFFFFF must read as 4294967295 and
  // not as -1.
  const FCase Cases[] = {
      {"AspectRatio", 1500, 1.5, 1500},
      {"VSync", 7, 1, 1},  // any non-zero flag reads as 1
      {"VSync", 0, 0, 0},
      {"FOVCorrection", (uint32_t)-12500, -12.5, (uint32_t)-12500},
      {"NormalizedGammaDecodingPower", 700, 0.7, 700},
      {"WindowLeft", (uint32_t)-40, -40, (uint32_t)-40},
      {"Monitor", 0xFFFFFFFFu, 4294967295.0, 0xFFFFFFFFu},
      {"TextureDropMipLevels", (uint32_t)-2, -2, (uint32_t)-2},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + " stored as " + std::to_string((int32_t)Case.Stored));
    // Values read in the previous case would otherwise still be answered from the cache, even
    // though the key is deleted on the next line.
    ClearRegistryCache();
    RegDeleteTree(HKEY_CURRENT_USER, KeyPath("Graphics").c_str());
    SetRawDword("Graphics", Case.Name, Case.Stored);
    PortSettings Loaded;
    // Loading reports false as soon as a value is missing, yet it still takes over the values that
    // are there.
    EXPECT_FALSE(LoadPortSettings(Loaded));  // the other 36 are missing

    const PortSettingKey& Key = KeyNamed(Case.Name);
    // The field is reached through the key's offset and kind, as a generic loader would do it.
    // This checks the table entry along with the conversion.
    const BYTE* Field = (const BYTE*)&Loaded + Key.Offset;
    // A double holds every 32-bit integer exactly, so one variable serves all four kinds.
    double Value = 0;
    switch (Key.Kind) {
      case PortSettingKind_Flag: Value = *Field; break;
      case PortSettingKind_Signed: { INT V; memcpy(&V, Field, 4); Value = V; break; }
      case PortSettingKind_Unsigned: { DWORD V; memcpy(&V, Field, 4); Value = V; break; }
      case PortSettingKind_Float: { FLOAT V; memcpy(&V, Field, 4); Value = V; break; }
    }
    if (Key.Kind == PortSettingKind_Float) {
      EXPECT_FLOAT_EQ((float)Value, (float)Case.Loaded);
    } else {
      EXPECT_EQ(Value, Case.Loaded);
    }

    ASSERT_TRUE(SavePortSettings(Loaded));
    uint32_t Written = 0;
    // Reads the store itself, so a save that reached no further than the cache would fail.
    ASSERT_TRUE(GetRawDword("Graphics", Case.Name, Written));
    EXPECT_EQ(Written, Case.SavedBack);
  }
}

TEST_F(PortSettingsTest, FloatsAreStoredAsThousandthsTruncatedTowardsZero) {
  struct FCase {
    float Value;
    int32_t Stored;
  };
  // 0.0019 is 1.9 thousandths and is stored as 1, and -0.0019 as -1, so the cut is towards zero
  // and not downwards. Values too large for 32 bits stop at the largest or smallest integer
  // instead of wrapping.
  const FCase Cases[] = {{0.4f, 400},  {0.1f, 100},      {0.7f, 700},          {-0.0001f, 0},
                         {0.0019f, 1}, {-0.0019f, -1},   {-20.0f, -20000},     {1e12f, 2147483647},
                         {-1e12f, (int32_t)0x80000000u}};
  const PortSettingKey& Key = KeyNamed("FOVCorrection");
  for (const FCase& Case : Cases) {
    PortSettings Settings = DefaultSettingsBlock();
    Settings.FOVCorrection = Case.Value;
    EXPECT_EQ((int32_t)EncodePortSetting(Settings, Key), Case.Stored) << Case.Value;
  }
  // Whatever was read saves back unchanged: 1.012 is 1011.9999 thousandths in floats.
  PortSettings Decoded = DefaultSettingsBlock();
  // Plain truncation would turn 1012 into 1011, and the setting would drift with repeated loading
  // and saving. The loop covers -25 to 25 in steps of a thousandth, which includes the whole
  // correction range of -20 to 20.
  for (int32_t Stored = -25000; Stored <= 25000; ++Stored) {
    DecodePortSetting(Decoded, Key, (DWORD)Stored);
    ASSERT_EQ((int32_t)EncodePortSetting(Decoded, Key), Stored);
  }
  // A flag byte holding anything but 0 is stored as 1.
  PortSettings Settings = DefaultSettingsBlock();
  Settings.POM = 7;
  EXPECT_EQ(EncodePortSetting(Settings, KeyNamed("POM")), 1u);
}

TEST_F(PortSettingsTest, AnEmptyKeyLoadsTheDefaults) {
  PortSettings Loaded;
  // Fills the block with a pattern first, so a field that the load leaves alone differs from the
  // defaults.
  memset((void*)&Loaded, 0xAB, sizeof(Loaded));
  EXPECT_FALSE(LoadPortSettings(Loaded));
  EXPECT_TRUE(SameBytes(Loaded, DefaultSettingsBlock()));
}

TEST_F(PortSettingsTest, EveryFieldRoundTripsInStorageOrder) {
  // Distinct values per field catch two keys bound to one field and a kind that cuts a field.
  for (INT Index = 0; Index < PortSettingKeyCount; ++Index) {
    const PortSettingKey& Key = PortSettingKeys[Index];
    EXPECT_STREQ(Key.Name, StoredOrder[Index]);
    EXPECT_EQ(Key.NameLength, (INT)strlen(Key.Name));
    // Index 12, the aspect ratio, is stored as 1012 and thus passes through the float 1.012. Flags
    // can hold no more than 0 or 1, so they alternate by index.
    SetRawDword("Graphics", Key.Name, Key.Kind == PortSettingKind_Flag ? Index % 2 : 1000u + Index);
  }
  PortSettings Loaded;
  ASSERT_TRUE(LoadPortSettings(Loaded));

  // Save into a second, empty store and compare value by value, in creation order.
  SetRegistryStorePath(Folder + "/second.txt");
  // The cache still holds what was read from the first store. It is cleared so that the second
  // store is tested by itself.
  ClearRegistryCache();
  ASSERT_TRUE(SavePortSettings(Loaded));
  HKEY Key{};
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, KeyPath("Graphics").c_str(), 0, KEY_READ, &Key), ERROR_SUCCESS);
  // The enumeration returns values in the order they were created, so index by index it shows the
  // order in which the save wrote them.
  for (INT Index = 0; Index < PortSettingKeyCount; ++Index) {
    char Name[64];
    // The sizes go in as buffer capacity and come out as the length used, so they must be set anew
    // for each value.
    uint32_t NameSize = sizeof(Name);
    uint32_t Type = 0;
    uint32_t Value = 0;
    uint32_t Size = sizeof(Value);
    ASSERT_EQ(RegEnumValue(Key, Index, Name, &NameSize, nullptr, &Type, (uint8_t*)&Value, &Size), ERROR_SUCCESS);
    EXPECT_STREQ(Name, StoredOrder[Index]);
    EXPECT_EQ(Type, (uint32_t)REG_DWORD);
    EXPECT_EQ(Value, PortSettingKeys[Index].Kind == PortSettingKind_Flag ? Index % 2 : 1000u + Index) << Name;
  }
  RegCloseKey(Key);
}

TEST_F(PortSettingsTest, NumbersAreReadFromAnyValueOfAtMostFourBytes) {
  // VSync is 1 by default, so a result of 0 proves that the binary value was accepted.
  const uint8_t Binary[4] = {0, 0, 0, 0};
  SetRaw("Graphics", "VSync", REG_BINARY, Binary, sizeof(Binary));
  const uint8_t Long[5] = {60, 0, 0, 0, 0};
  SetRaw("Graphics", "RefreshRate", REG_DWORD, Long, sizeof(Long));
  PortSettings Loaded;
  EXPECT_FALSE(LoadPortSettings(Loaded));
  EXPECT_EQ(Loaded.VSync, 0);          // read from the binary value
  EXPECT_EQ(Loaded.RefreshRate, 60u);  // the long value failed: the default stays

  DWORD Value = 1;
  // The two bytes are read low byte first as 0x1234. The upper half must be zero, whatever the
  // variable held before.
  const uint8_t Short[2] = {0x34, 0x12};
  SetRaw("Graphics", "Short", REG_BINARY, Short, sizeof(Short));
  EXPECT_TRUE(RegReadDword("Short", PortRegistryGraphics, Value));
  EXPECT_EQ(Value, 0x1234u);
  Value = 99;
  // A value of five bytes does not fit a DWORD. The read fails and leaves the caller's variable as
  // it was.
  EXPECT_FALSE(RegReadDword("RefreshRate", PortRegistryGraphics, Value));
  EXPECT_EQ(Value, 99u);
}

// ---- the default window ----

TEST_F(PortSettingsTest, TheDefaultWindowIsThreeQuartersOfTheScreenAt16By9Centred) {
  struct FCase {
    INT ScreenWidth, ScreenHeight;
    DWORD Width, Height;
    INT Left, Top;
  };
  // On 2560 x 1080 the height is 1080 * 3 / 4 = 810 and the width 810 * 16 / 9 = 1440, which
  // leaves (2560 - 1440) / 2 = 560 on the left and 135 at the top. On 1280 x 1024 the width comes
  // first: 960, then 960 * 9 / 16 = 540.
  const FCase Cases[] = {
      {2560, 1080, 1440, 810, 560, 135},  // wider than 16:9: from the height
      {1280, 1024, 960, 540, 160, 242},   // narrower: from the width
      {1920, 1080, 1440, 810, 240, 135},  // exactly 16:9
      {1366, 768, 1024, 576, 171, 96},    // just wider than 16:9
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.ScreenWidth) + "x" + std::to_string(Case.ScreenHeight));
    // Must come before the defaults are made, because the window is computed at that point.
    SetPortPrimaryScreenSize(Case.ScreenWidth, Case.ScreenHeight);
    const PortSettings Settings = DefaultSettingsBlock();
    EXPECT_EQ(Settings.WindowWidth, Case.Width);
    EXPECT_EQ(Settings.WindowHeight, Case.Height);
    EXPECT_EQ(Settings.UserWindowWidth, Case.Width);
    EXPECT_EQ(Settings.UserWindowHeight, Case.Height);
    EXPECT_EQ(Settings.WindowLeft, Case.Left);
    EXPECT_EQ(Settings.WindowTop, Case.Top);
  }
}

TEST_F(PortSettingsTest, TheOtherDefaults) {
  const PortSettings S = DefaultSettingsBlock();
  EXPECT_EQ(S.Fullscreen, 1);
  EXPECT_EQ(S.ExclusiveFullscreen, 0);
  EXPECT_EQ(S.Monitor, 0u);
  // Joining flags with OR gives 0 only if none is set. Further down, AND is used in the same way
  // to require that they are all 1.
  EXPECT_EQ(S.WindowMaximized | S.MultiMonitorEnabled | S.IsBezelCorrected, 0);
  EXPECT_EQ(S.AspectRatio, 0.0f);
  EXPECT_EQ(S.FullscreenWidth, 1280u);
  EXPECT_EQ(S.FullscreenHeight, 720u);
  EXPECT_EQ(S.RefreshRate, 60u);
  EXPECT_EQ(S.VSync, 1);
  EXPECT_EQ(S.TripleBuffering | S.HighPrecisionRT | S.Stereoscopic3D | S.EnableMantle, 0);
  EXPECT_EQ(S.NormalizedGammaDecodingPower, 0.5f);
  EXPECT_EQ(S.TextureDropMipLevels, 0);
  EXPECT_EQ(S.ShadowResolution, 2u);
  EXPECT_EQ(S.TextureFiltering, 1u);
  EXPECT_EQ(S.DOFQuality, 1u);
  EXPECT_EQ(S.SSAAQuality, 0u);
  EXPECT_EQ(S.TexturePoolMode, 0u);
  EXPECT_EQ(S.ScreenSpaceReflection & S.POM & S.FXAA & S.CHS & S.Tessellation & S.IBR, 1);
  EXPECT_EQ(S.FOVCorrection, 0.0f);
  EXPECT_EQ(S.StereoSeparation, 0.4f);
  EXPECT_EQ(S.StereoPlaneDepth, 0.1f);
}

// ---- accessors ----

TEST_F(PortSettingsTest, AccessorsOfTheDefaultRecord) {
  SetPortSettings(DefaultSettingsBlock());
  EXPECT_FALSE(GetPortDisplayOption());
  EXPECT_TRUE(GetPortTessellation());
  EXPECT_TRUE(GetPortCHS());
  EXPECT_EQ(ScalePortShadowSize(1024), 1024u);
  // The default filtering level hands back the engine's own anisotropy, so the 6 passed in returns
  // unchanged.
  EXPECT_EQ(GetPortAnisotropy(6), 6);
  EXPECT_EQ(GetPortSsaaScale(), 1.0f);
  FLOAT Min = 0, Max = 0;
  GetFovCorrectionRange(Min, Max);
  EXPECT_EQ(Min, -20.0f);
  EXPECT_EQ(Max, 20.0f);
}

TEST_F(PortSettingsTest, QualityAccessorsMapEachLevel) {
  struct FCase {
    DWORD Level;
    DWORD Shadow1024;
    INT Anisotropy;  // with the engine's level 6
    FLOAT Ssaa;
  };
  // Shadow levels 0 to 3 scale by 1/4, 1/2, 1 and 1.3, where 1024 * 1.3 = 1331.2 is cut to 1331.
  // Filtering level 1 keeps the engine's value, and the others up to 4 give 1, 4, 8 and 16. Level
  // 9 shows what happens beyond the tables: the size, the engine's anisotropy and a scale of 1
  // remain.
  const FCase Cases[] = {{0, 256, 1, 1.0f}, {1, 512, 6, 1.5f},  {2, 1024, 4, 2.0f},
                         {3, 1331, 8, 1.0f}, {4, 1024, 16, 1.0f}, {9, 1024, 6, 1.0f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Level);
    PortSettings Settings = DefaultSettingsBlock();
    Settings.ShadowResolution = Case.Level;
    Settings.TextureFiltering = Case.Level;
    Settings.SSAAQuality = Case.Level;
    SetPortSettings(Settings);
    EXPECT_EQ(ScalePortShadowSize(1024), Case.Shadow1024);
    EXPECT_EQ(GetPortAnisotropy(6), Case.Anisotropy);
    EXPECT_EQ(GetPortSsaaScale(), Case.Ssaa);
  }
  // The three switches are set opposite to their defaults, which the previous test covers, so an
  // accessor that returns a constant fails in one of the two.
  PortSettings Settings = DefaultSettingsBlock();
  Settings.Stereoscopic3D = 1;
  Settings.Tessellation = 0;
  Settings.CHS = 0;
  SetPortSettings(Settings);
  EXPECT_TRUE(GetPortDisplayOption());
  EXPECT_FALSE(GetPortTessellation());
  EXPECT_FALSE(GetPortCHS());
}

TEST_F(PortSettingsTest, IbrKeepsItsFirstValue) {
  // The value is fixed by the first call in the process, which an earlier test may have made. The
  // test therefore takes whatever it finds and then stores the opposite.
  const bool bFirst = GetPortIBR();
  PortSettings Settings = DefaultSettingsBlock();
  Settings.IBR = bFirst ? 0 : 1;
  SetPortSettings(Settings);
  EXPECT_EQ(GetPortIBR(), bFirst);
}

TEST_F(PortSettingsTest, ChangedFlagsAreTakenOnce) {
  EXPECT_FALSE(TakePortQualityChanged());
  RaisePortQualityChanged();
  EXPECT_TRUE(TakePortQualityChanged());
  EXPECT_FALSE(TakePortQualityChanged());
  RaisePortFilteringChanged();
  // The two flags are separate: a filtering change must not be reported as a quality change.
  EXPECT_FALSE(TakePortQualityChanged());
  // With false the flag is read and left standing; with true it is also cleared, so the last call
  // finds nothing.
  EXPECT_TRUE(TakeTextureFilteringChanged(false));
  EXPECT_TRUE(TakeTextureFilteringChanged(true));
  EXPECT_FALSE(TakeTextureFilteringChanged(true));
}

TEST_F(PortSettingsTest, ReadersNeverSeeAHalfReplacedRecord) {
  // Two records that differ in every byte; a torn read mixes them.
  PortSettings A;
  PortSettings B;
  // A reader that sees part of one record and part of the other matches neither pattern.
  memset((void*)&A, 0x11, sizeof(A));
  memset((void*)&B, 0xEE, sizeof(B));
  SetPortSettings(A);
  std::atomic<bool> bStop{false};
  std::atomic<int> Torn{0};
  std::vector<std::thread> Readers;
  for (int Reader = 0; Reader < 2; ++Reader) {
    // The lambdas use the locals by reference, which holds because the threads are joined before
    // the test ends. A and B are not changed once the readers run, so they can be compared without
    // a lock.
    Readers.emplace_back([&] {
      while (!bStop.load()) {
        const PortSettings Seen = GetPortSettings();
        if (!SameBytes(Seen, A) && !SameBytes(Seen, B)) Torn.fetch_add(1);
      }
    });
  }
  for (int Write = 0; Write < 20000; ++Write) SetPortSettings(Write % 2 ? A : B);
  bStop.store(true);
  for (std::thread& Reader : Readers) Reader.join();
  EXPECT_EQ(Torn.load(), 0);
}

// ---- the registry store ----

TEST_F(PortSettingsTest, CacheKeysAreTheSubKeyABackslashAndTheName) {
  EXPECT_EQ(MakeRegistryCacheKey("Fullscreen", PortRegistryGraphics).GetStdString(), "Graphics\\Fullscreen");
  // The root has an empty sub key, but the backslash stays, so a root value cannot share a cache
  // key with one in a sub key.
  EXPECT_EQ(MakeRegistryCacheKey("Run32Bit", PortRegistryRoot).GetStdString(), "\\Run32Bit");
  EXPECT_EQ(MakeRegistryCacheKey("mouseSensitivity", PortRegistryInput).GetStdString(), "Input\\mouseSensitivity");
}

TEST_F(PortSettingsTest, ASecondReadIsAnsweredFromTheCache) {
  SetRawDword("Graphics", "VSync", 0);
  PortSettings Loaded;
  LoadPortSettings(Loaded);
  EXPECT_EQ(Loaded.VSync, 0);

  // Another process changes the value: this one keeps what it read.
  SetRawDword("Graphics", "VSync", 1);
  LoadPortSettings(Loaded);
  EXPECT_EQ(Loaded.VSync, 0);
  bool bVSync = true;
  // The settings load and the single read share the same cache entry, so the typed reader sees the
  // old 0 as well.
  EXPECT_TRUE(RegReadBool("VSync", PortRegistryGraphics, bVSync));
  EXPECT_FALSE(bVSync);

  // Texts too; a write goes through to the store and the cache.
  SetRawText("", "SteamLanguage", "german");
  FString Text;
  EXPECT_TRUE(RegReadString("SteamLanguage", PortRegistryRoot, Text));
  SetRawText("", "SteamLanguage", "french");
  EXPECT_TRUE(RegReadString("SteamLanguage", PortRegistryRoot, Text));
  EXPECT_EQ(Text.GetStdString(), "german");
  EXPECT_TRUE(RegWriteString("SteamLanguage", PortRegistryRoot, "polish"));
  // The raw read confirms that the write reached the store and did not stop at the cache.
  EXPECT_EQ(GetRawText("", "SteamLanguage"), "polish");
  EXPECT_TRUE(RegReadString("SteamLanguage", PortRegistryRoot, Text));
  EXPECT_EQ(Text.GetStdString(), "polish");
}

TEST_F(PortSettingsTest, TextsMustBeRegSzAndAFailedReadCachesNothing) {
  SetRawDword("", "LanguageExt", 5);
  FString Text("unchanged");
  EXPECT_FALSE(RegReadString("LanguageExt", PortRegistryRoot, Text));
  EXPECT_FALSE(RegReadString("Missing", PortRegistryRoot, Text));
  // Neither the wrong type nor the missing value may touch the caller's text.
  EXPECT_EQ(Text.GetStdString(), "unchanged");

  // Nothing was cached, so the value, once a text, is read.
  SetRawText("", "LanguageExt", "ITA");
  EXPECT_TRUE(RegReadString("LanguageExt", PortRegistryRoot, Text));
  EXPECT_EQ(Text.GetStdString(), "ITA");

  // A text stored without its terminator, or with one inside, reads up to the first.
  SetRaw("", "NoEnd", REG_SZ, "abc", 3);
  // The six bytes are a, b, a zero, c, d and the literal's closing zero.
  SetRaw("", "TwoEnds", REG_SZ, "ab\0cd", 6);
  EXPECT_TRUE(RegReadString("NoEnd", PortRegistryRoot, Text));
  EXPECT_EQ(Text.GetStdString(), "abc");
  EXPECT_TRUE(RegReadString("TwoEnds", PortRegistryRoot, Text));
  EXPECT_EQ(Text.GetStdString(), "ab");

  // Strings are written with their terminator.
  ASSERT_TRUE(RegWriteString("Written", PortRegistryRoot, "xy"));
  uint32_t Type = 0;
  std::vector<uint8_t> Data;
  ASSERT_TRUE(GetRaw("", "Written", Type, Data));
  EXPECT_EQ(Type, (uint32_t)REG_SZ);
  EXPECT_EQ(Data, (std::vector<uint8_t>{'x', 'y', 0}));
}

TEST_F(PortSettingsTest, ReadOrDefaultWritesTheDefaultBack) {
  DWORD Reverb = 0;
  // A missing value still counts as success, because the default could be written to the store.
  EXPECT_TRUE(RegReadDwordOrDefault("ConvolutionReverb", PortRegistryRoot, Reverb, 2));
  EXPECT_EQ(Reverb, 2u);
  uint32_t Stored = 0;
  ASSERT_TRUE(GetRawDword("", "ConvolutionReverb", Stored));
  EXPECT_EQ(Stored, 2u);

  // 7 reads as true, but a value that is present must not be rewritten as 1.
  SetRawDword("", "Run32Bit", 7);
  bool bRun32 = false;
  EXPECT_TRUE(RegReadBoolOrDefault("Run32Bit", PortRegistryRoot, bRun32, false));
  EXPECT_TRUE(bRun32);
  ASSERT_TRUE(GetRawDword("", "Run32Bit", Stored));
  EXPECT_EQ(Stored, 7u);  // present: left as it is

  EXPECT_TRUE(RegReadBoolOrDefault("POM", PortRegistryGraphics, bRun32, true));
  ASSERT_TRUE(GetRawDword("Graphics", "POM", Stored));
  EXPECT_EQ(Stored, 1u);
}

TEST_F(PortSettingsTest, WritesThatTheStoreCannotKeepReportFailure) {
  UseUnwritableStore();

  // The key cannot be created: nothing is cached.
  EXPECT_FALSE(RegWriteDword("Fullscreen", PortRegistryGraphics, 0));
  DWORD Value = 42;
  // A failed write must not leave its value in the cache, or this read would succeed with
  // something the store does not hold.
  EXPECT_FALSE(RegReadDword("Fullscreen", PortRegistryGraphics, Value));
  EXPECT_EQ(Value, 42u);

  // The key now exists in memory, but the value cannot reach the file.
  EXPECT_FALSE(RegWriteDword("Fullscreen", PortRegistryGraphics, 0));
  EXPECT_FALSE(RegWriteString("SteamLanguage", PortRegistryRoot, "german"));
  EXPECT_FALSE(RegWriteBool("Run32Bit", PortRegistryRoot, true));
  bool bRun32 = true;
  // The result reports that the default could not be stored, so false here does not mean that the
  // variable is unset.
  EXPECT_FALSE(RegReadBoolOrDefault("Missing", PortRegistryRoot, bRun32, false));
  EXPECT_FALSE(bRun32);  // the default is still given

  // A save fails as a whole, but every value was tried.
  PortSettings Settings = DefaultSettingsBlock();
  // Differs from the default of 60, so the check at the end shows that the value came from this
  // record.
  Settings.RefreshRate = 144;
  EXPECT_FALSE(SavePortSettings(Settings));
  // The values can be read back from memory although the file did not take them. A save that
  // stopped at the first failure would leave the later names missing.
  for (const PortSettingKey& Key : PortSettingKeys) {
    uint32_t Stored = 0;
    EXPECT_TRUE(GetRawDword("Graphics", Key.Name, Stored)) << Key.Name;
  }
  uint32_t Refresh = 0;
  ASSERT_TRUE(GetRawDword("Graphics", "RefreshRate", Refresh));
  EXPECT_EQ(Refresh, 144u);
}

}  // namespace
