// The game's sound-engine start-up and its audio options.
#include "GloamAudioTestSupport.h"
#include "PdGameWindow.h"
#include "WinModules.h"

#include <cmath>

namespace {

using AK::Headless::ECallKind;

// Cuts the recorded calls down to the six start-up steps and keeps their order. Other calls, such
// as plugin registration, are dropped and checked separately by the tests.
std::vector<ECallKind> StartSteps() {
  std::vector<ECallKind> Steps;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls()) {
    switch (Call.Kind) {
      case ECallKind::MemoryInit:
      case ECallKind::StreamMgrCreate:
      case ECallKind::CreateDevice:
      case ECallKind::CreatePool:
      case ECallKind::SoundEngineInit:
      case ECallKind::MusicEngineInit: Steps.push_back(Call.Kind); break;
      default: break;
    }
  }
  return Steps;
}

// A window with a recognisable handle. The test compares the number and never uses it as a real
// window.
class FWindowHandle : public PdGameWindowQueries {
public:
  HWND GetWindowHandle() override { return static_cast<HWND>(0x1234); }
  bool IsWindowFocused() override { return true; }
  PdHudRect GetWideHudRect() override { return PdHudRect(); }
};

TEST_F(FGloamAudioTest, StartUpRunsTheKitsSequenceWithTheGamesValues) {
  FWindowHandle Window;
  PdGameWindowQueries* Saved = SetPdGameWindowQueries(&Window);
  const UBOOL bStarted = Device->InitDevice();
  // Put back before the ASSERT. A failed ASSERT returns at once and would leave the global
  // pointing at Window, a local that is gone by then.
  SetPdGameWindowQueries(Saved);
  ASSERT_TRUE(bStarted);
  EXPECT_TRUE(UAkAudioDevice::IsSoundEngineInitialized());

  const std::vector<ECallKind> Expected = {ECallKind::MemoryInit, ECallKind::StreamMgrCreate, ECallKind::CreateDevice,
                                           ECallKind::CreatePool, ECallKind::SoundEngineInit,
                                           ECallKind::MusicEngineInit};
  // Compares order as well as presence, so two swapped steps fail just as a left-out one does.
  EXPECT_EQ(StartSteps(), Expected);
  // No configuration section: the defaults.
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::MemoryInit)[0].Value, 256.f);
  // 1572864 is 1536 * 1024, and the platform pool below is 1024 * 1024. These are the values used
  // while the configuration holds none.
  EXPECT_EQ(AK::Headless::GetInitSettings().uDefaultPoolSize, 1572864u);
  const AkPlatformInitSettings Platform = AK::Headless::GetPlatformInitSettings();
  EXPECT_EQ(Platform.uLEngineDefaultPoolSize, 1048576u);
  EXPECT_EQ(Platform.hWnd, reinterpret_cast<void*>(std::uintptr_t(0x1234)));
  // Goes with the window handle: with a window the flag is off, and the configuration test, which
  // has no window, expects it on.
  EXPECT_FALSE(Platform.bGlobalFocus);
  const AkDeviceSettings Streaming = AK::Headless::GetDeviceSettings();
  EXPECT_EQ(Streaming.uIOMemorySize, 4194304u);
  EXPECT_EQ(Streaming.uGranularity, 131072u);
  EXPECT_EQ(Streaming.uSchedulerTypeFlags, AK_SCHEDULER_DEFERRED_LINED_UP);
  const AK::Headless::FCall Pool = AK::Headless::GetCalls(ECallKind::CreatePool)[0];
  EXPECT_EQ(Pool.Id, 32u);
  EXPECT_EQ(Pool.State, 9u);
  // The pool grows with the device's limit on concurrent transfers, 32 for each one, so the
  // expectation is computed from the settings and not written as a fixed number.
  EXPECT_EQ(Pool.Value, 32.f * Streaming.uMaxConcurrentIO);

  // Collects State and Id as pairs in call order. The vector comparison then fails on a plugin
  // that is left out, added or moved.
  std::vector<std::pair<AkUInt32, AkUInt32>> Plugins;
  for (const auto& Call : AK::Headless::GetCalls(ECallKind::RegisterPlugin)) {
    EXPECT_EQ(Call.Flags, 0u);
    Plugins.push_back({Call.State, Call.Id});
  }
  const std::vector<std::pair<AkUInt32, AkUInt32>> ExpectedPlugins = {
      {3, 108}, {3, 105}, {3, 110}, {2, 101}, {3, 118}, {3, 127}, {2, 119},
      {2, 120}, {3, 116}, {3, 131}, {2, 102}, {3, 135}, {3, 106}, {3, 129}};
  EXPECT_EQ(Plugins, ExpectedPlugins);
  ASSERT_EQ(AK::Headless::GetCalls(ECallKind::RegisterCodec).size(), 1u);
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::RegisterCodec)[0].Id, 4u);

  const struct {
    AkGameObjectID Id;
    const char* Name;
  } Objects[] = {{2, "Unreal Global"}, {3, "Unreal Preview"}, {256, "Gloam Music Manager"}};
  const auto Registered = AK::Headless::GetCalls(ECallKind::Register);
  // At least three, because further objects may be registered. Their order is fixed for the first
  // three alone, and the loop below relies on that.
  ASSERT_GE(Registered.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Registered[i].GameObject, Objects[i].Id);
    EXPECT_EQ(Registered[i].Name, Objects[i].Name);
    // A mask of 1 has just bit 0 set, so these objects are heard by listener 0 and no other.
    EXPECT_EQ(AK::Headless::GetListenerMask(Objects[i].Id), 1u);
  }
  EXPECT_EQ(Device->mListenerCount, 3);
  EXPECT_EQ(Device->GetSurfaceSwitch(0), 1644171339u);
  // Index 34 still answers a switch while 35 answers 0, which pins down where the table ends.
  EXPECT_EQ(Device->GetSurfaceSwitch(34), 2759987819u);
  EXPECT_EQ(Device->GetSurfaceSwitch(35), 0u);

  // LinesTagged takes the bare tag and returns the text without it. HasLine, used further down,
  // expects the tag in brackets as part of the line.
  const TArray<FString> Lines = Port.LinesTagged(TEXT("WWise"));
  ASSERT_EQ(Lines.Num(), 5);
  EXPECT_EQ(Lines[0], TEXT("Initializing audio device"));
  EXPECT_EQ(Lines[1], TEXT("Number of devices: 1"));
  EXPECT_EQ(Lines[2], TEXT("\"Windows File System\" - ID: 0 Mode: r-"));
  EXPECT_EQ(Lines[3], TEXT("Speaker configuration: 5.1"));
  EXPECT_EQ(Lines[4], TEXT("Audio device initialized"));
}

TEST_F(FGloamAudioTest, StartUpReadsThePoolConfiguration) {
  // Written before InitDevice, which reads the section while it starts. The three keys end up in
  // three places: LowLevelSize in the platform settings, DefaultPoolSize in the engine settings
  // and MaxPool in the memory manager's start.
  GConfig->SetInt(TEXT("WWise.PoolConfiguration"), TEXT("LowLevelSize"), 2048, GEngineIni);
  GConfig->SetInt(TEXT("WWise.PoolConfiguration"), TEXT("DefaultPoolSize"), 4096, GEngineIni);
  GConfig->SetInt(TEXT("WWise.PoolConfiguration"), TEXT("MaxPool"), 12, GEngineIni);
  ASSERT_TRUE(Device->InitDevice());
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::MemoryInit)[0].Value, 12.f);
  EXPECT_EQ(AK::Headless::GetInitSettings().uDefaultPoolSize, 4096u);
  EXPECT_EQ(AK::Headless::GetPlatformInitSettings().uLEngineDefaultPoolSize, 2048u);
  EXPECT_EQ(AK::Headless::GetPlatformInitSettings().hWnd, nullptr) << "no window";
  EXPECT_TRUE(AK::Headless::GetPlatformInitSettings().bGlobalFocus);
}

TEST_F(FGloamAudioTest, AFailingStepEndsTheStartUpAndTheDeviceSaysSo) {
  struct FCase {
    const char* Name;
    AK::Headless::FStartFailures Failures;
    // Includes the failing step itself: when the pool fails, memory, stream manager, device and
    // pool have been tried, which makes 4.
    size_t StepsRun;
  };
  // Takes a pointer to a member, so one lambda can switch on exactly one failure flag for each
  // row.
  auto Make = [](bool AK::Headless::FStartFailures::*Member) {
    AK::Headless::FStartFailures F;
    F.*Member = true;
    return F;
  };
  const FCase Cases[] = {
      {"memory", Make(&AK::Headless::FStartFailures::bMemoryMgr), 1},
      {"stream manager", Make(&AK::Headless::FStartFailures::bStreamMgr), 2},
      {"device", Make(&AK::Headless::FStartFailures::bDevice), 3},
      {"pool", Make(&AK::Headless::FStartFailures::bPool), 4},
      {"sound engine", Make(&AK::Headless::FStartFailures::bSoundEngine), 5},
      {"music engine", Make(&AK::Headless::FStartFailures::bMusicEngine), 6},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case needs a device and a sound engine that are not running. Otherwise InitDevice would
    // take the early way out for a device that is already started and report success.
    Device->Teardown();
    AK::SoundEngine::Term();
    AK::Headless::SetStartFailures(Case.Failures);
    Port.Lines.Empty();
    EXPECT_FALSE(Device->InitDevice());
    EXPECT_FALSE(UAkAudioDevice::IsSoundEngineInitialized());
    EXPECT_EQ(StartSteps().size(), Case.StepsRun);
    // Plugins are registered after all six steps have succeeded, so even a failure in the last one
    // leaves this list empty.
    EXPECT_TRUE(AK::Headless::GetCalls(ECallKind::RegisterPlugin).empty());
    EXPECT_TRUE(Port.HasLine(TEXT("[WWise] Audio device failed to initialize")));
    EXPECT_FALSE(Port.HasLine(TEXT("[WWise] Audio device initialized")));
  }
}

TEST_F(FGloamAudioTest, AnotherSchedulerFailsTheStartUp) {
  // A reference to an object shared by the whole class, so the change below reaches the device
  // without being passed to it.
  FAkLowLevelIO& LowLevelIO = UAkAudioDevice::GetLowLevelIO();
  LowLevelIO.SchedulerTypeFlags = AK_SCHEDULER_BLOCKING;
  EXPECT_FALSE(Device->InitSoundEngine());
  // Restored for the tests that follow. The check above is an EXPECT, which does not return on
  // failure, so this line is reached either way.
  LowLevelIO.SchedulerTypeFlags = AK_SCHEDULER_DEFERRED_LINED_UP;
  // The scheduler is checked before a streaming device is created, so the refusal leaves no device
  // behind.
  EXPECT_TRUE(AK::Headless::GetCalls(ECallKind::CreateDevice).empty());
}

TEST_F(FGloamAudioTest, ASecondStartUpDoesNothingAndSucceeds) {
  Start();
  // A value that differs from the one expected at the end, to show what a repeated start still
  // does: it sets the scale back to 1 and runs none of the six steps.
  Device->mDeviceScale = 0.5f;
  EXPECT_TRUE(Device->InitDevice());
  EXPECT_TRUE(StartSteps().empty());
  EXPECT_EQ(Device->mDeviceScale, 1.f);
}

TEST_F(FGloamAudioTest, TheEngineStartsWithoutSoundWhenTheDeviceFails) {
  GConfig->SetString(TEXT("Engine.Engine"), TEXT("AudioDeviceClassName"), TEXT("Engine.GloamAudioDevice"), GEngineIni);
  // Cleared so that a null at the end is the result of CreateAudioDevice and not of what the
  // fixture had set up.
  Engine->AudioDevice = nullptr;
  AK::Headless::FStartFailures Failures;
  Failures.bSoundEngine = true;
  AK::Headless::SetStartFailures(Failures);
  Engine->CreateAudioDevice();
  EXPECT_EQ(Engine->GetAudioDevice(), nullptr);
  EXPECT_FALSE(UAkAudioDevice::IsSoundEngineInitialized());
}

// The device exists but has not been started. Setting a value, posting an event, changing a volume
// and updating must all stop short of the sound engine, and the post reports an invalid playing
// id.
TEST_F(FGloamAudioTest, NoSoundCallReachesASoundEngineThatDoesNotRun) {
  Device->SetGlobalRTPCValue(1, 1.f);
  EXPECT_EQ(Device->PostGlobalEvent(5), AK_INVALID_PLAYING_ID);
  Device->SetVolume1(50.f);
  Device->Update(TRUE, 1.f / 60.f);
  EXPECT_TRUE(AK::Headless::GetCalls().empty());
}

TEST(GloamAudioTables, LanguagesAndSpeakerConfigurations) {
  const struct {
    const TCHAR* Code;
    const TCHAR* Name;
  } Languages[] = {{TEXT("FRA"), TEXT("French(France)")}, {TEXT("ITA"), TEXT("Italian")},
                   {TEXT("DEU"), TEXT("German")},         {TEXT("ESM"), TEXT("Spanish(Spain)")},
                   {TEXT("JPN"), TEXT("Japanese")},       {TEXT("RUS"), TEXT("Russian")},
                   {TEXT("POL"), TEXT("English(US)")},    {TEXT("ESN"), TEXT("English(US)")},
                   {TEXT("INT"), TEXT("English(US)")}};
  // Codes without recorded speech fall back to English(US): POL and ESN here, besides INT itself.
  for (const auto& Case : Languages) EXPECT_EQ(UGloamAudioDevice::GetAudioLanguageName(Case.Code), Case.Name) << Case.Code;

  const struct {
    DWORD Mask;
    const TCHAR* Name;
  } Speakers[] = {{3, TEXT("2.0 Stereo")}, {259, TEXT("3.0 Surround")}, {1599, TEXT("7.1")}, {0, TEXT("<Invalid>")},
                  {64, TEXT("<Invalid>")}};
  // The mask has to match a known layout as a whole: 3 is stereo, but 64 and 0 match nothing and
  // give "<Invalid>". STREQ compares the text, where EQ would compare the two pointers.
  for (const auto& Case : Speakers) EXPECT_STREQ(UGloamAudioDevice::GetSpeakerConfigName(Case.Mask), Case.Name);
}

TEST_F(FGloamAudioTest, TheBanksFollowThePortsLanguage) {
  UPlatformProfileSettings::SetGameLanguageOverride(TEXT("DEU"));
  Device->BankFolder = TEXT("Banks");
  // The path is the bank folder, the platform, the language's folder name and a closing slash. The
  // name comes from the same language table as above, so POL leads to the English folder.
  EXPECT_EQ(Device->GetLocalizedBankDirectory(), TEXT("Banks/Windows/German/"));
  UPlatformProfileSettings::SetGameLanguageOverride(TEXT("POL"));
  EXPECT_EQ(Device->GetLocalizedBankDirectory(), TEXT("Banks/Windows/English(US)/"));
  // The override is static and would carry over into other tests; null takes it away again.
  UPlatformProfileSettings::SetGameLanguageOverride(nullptr);
}

TEST_F(FGloamAudioTest, TheMusicManagersEventsPlayOnItsObject) {
  Start();
  AActor* Nobody = nullptr;
  const struct {
    AkUniqueID Event;
    AkGameObjectID Object;
  } Cases[] = {{4156110159u, 256}, {3312782417u, 256}, {1234u, UAkAudioDevice::GlobalGameObject}};
  for (const auto& Case : Cases) {
    // Cleared for each case so that exactly one PostEvent can be expected and index 0 is the call
    // just made.
    AK::Headless::ClearCalls();
    EXPECT_NE(Device->PostGlobalEvent(Case.Event), AK_INVALID_PLAYING_ID);
    ASSERT_EQ(AK::Headless::GetCalls(ECallKind::PostEvent).size(), 1u);
    EXPECT_EQ(AK::Headless::GetCalls(ECallKind::PostEvent)[0].GameObject, Case.Object) << Case.Event;
  }
  // A null actor is refused, even for an event that PostGlobalEvent would send to the music
  // manager's object.
  EXPECT_EQ(Device->PostEvent(Nobody, 4156110159u, NAME_None), AK_INVALID_PLAYING_ID);
}

// -- Options -------------------------------------------------------------------------------------

TEST_F(FGloamAudioTest, TheClassSetUpProbesTrueAudioWithoutLoadingIt) {
  // Runs the probe and then settles the reverb option from its result, which is why the two log
  // lines come in this order.
  UGloamAudioDevice::StaticConstructor();
  EXPECT_FALSE(UGloamAudioDevice::TrueAudioDetected);
  TArray<FString> Lines = Port.LinesTagged(TEXT("audio"));
  ASSERT_EQ(Lines.Num(), 2);
  EXPECT_EQ(Lines[0], TEXT("TrueAudio unavailable"));
  EXPECT_EQ(Lines[1], TEXT("Convolution Reverb Option = SOFTWARE"));
  DWORD Stored = 0;
  ASSERT_TRUE(RegReadDword("ConvolutionReverb", PortRegistryRoot, Stored));
  // 1 is the stored form of SOFTWARE. The resolved option is written to the registry, not just
  // logged.
  EXPECT_EQ(Stored, 1u);

  // Makes the module count as installed until the end of the test, when the object goes out of
  // scope.
  FScopedStandInModule Runtime("amdacpusl.dll", nullptr, 0);
  Port.Lines.Empty();
  UGloamAudioDevice::StaticConstructor();
  EXPECT_TRUE(UGloamAudioDevice::TrueAudioDetected);
  EXPECT_TRUE(Port.HasLine(TEXT("[audio] TrueAudio detected!")));
  // Compared as a truth value: a module handle is an opaque pointer gtest cannot print.
  EXPECT_TRUE(GetModuleHandle("amdacpusl.dll") == nullptr) << "the probe loads nothing";
  EXPECT_FALSE(IsSystemModuleInstalled("C:/elsewhere/amdacpusl.dll"));
}

TEST_F(FGloamAudioTest, TheReverbOptionResolvesForTheMachine) {
  struct FCase {
    INT Requested;
    UBOOL bTrueAudio;
    INT Stored;
    const TCHAR* Line;
  };
  // Requests are clamped to 0..2 and then fitted to the machine. 5 becomes 2, which stays 2 with
  // TrueAudio and drops to 1 without it; -1 becomes 0. A request for 1 stays 1 even where
  // TrueAudio is present.
  const FCase Cases[] = {
      {-1, FALSE, 0, TEXT("OFF")},      {0, TRUE, 0, TEXT("OFF")},       {1, TRUE, 1, TEXT("SOFTWARE")},
      {2, FALSE, 1, TEXT("SOFTWARE")},  {2, TRUE, 2, TEXT("TRUEAUDIO")}, {5, TRUE, 2, TEXT("TRUEAUDIO")},
      {5, FALSE, 1, TEXT("SOFTWARE")},
  };
  Start();
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Requested);
    // Overwrites the probe's static result, so both kinds of machine can be tried on one.
    UGloamAudioDevice::TrueAudioDetected = Case.bTrueAudio;
    Port.Lines.Empty();
    AK::Headless::ClearCalls();
    EXPECT_TRUE(Device->ApplyConvolutionReverbOption(Case.Requested));
    EXPECT_TRUE(Port.HasLine(*FString::Printf(TEXT("[audio] Convolution Reverb Option = %s"), Case.Line)));
    EXPECT_EQ(Device->mbReverbEnabled, Case.Stored > 0);
    // 99 is not a value the option can take, so it could not pass for a stored one.
    DWORD Stored = 99;
    ASSERT_TRUE(RegReadDword("ConvolutionReverb", PortRegistryRoot, Stored));
    EXPECT_EQ(Stored, (DWORD)Case.Stored);
    const auto Modes = AK::Headless::GetCalls(ECallKind::SetTrueAudioReverb);
    // The mode call is made on TrueAudio machines alone, and there also when the option is off or
    // software: row {1, TRUE} expects one call with State 0.
    ASSERT_EQ(Modes.size(), Case.bTrueAudio ? 1u : 0u);
    if (Case.bTrueAudio) {
      EXPECT_EQ(Modes[0].State, Case.Stored == 2 ? 1u : 0u);
    }
  }
  // A missing setting reads as TrueAudio.
  SetRegistryStoreInMemory();
  // The last case stored 1. A cached copy of it could still answer after the store was replaced
  // and hide the default of 2.
  ClearRegistryCache();
  EXPECT_EQ(UGloamAudioDevice::GetConvolutionReverbSetting(), 2);
}

float GlobalRtpc(AkRtpcID Id) {
  // Starts at -1, which lies outside the 0 to 100 volume range, so a read that fills in nothing
  // stands out.
  float Value = -1.f;
  AK::Headless::GetRTPCValue(Id, AK_INVALID_GAME_OBJECT, Value);
  return Value;
}

TEST_F(FGloamAudioTest, VolumesAreClampedStoredAndSent) {
  Start();
  struct FCase {
    INT Index;
    FLOAT Level;
    FLOAT Expected;
  };
  // 150 is cut to 100 and -5 raised to 0. NAN ends at 0 and needs its own row because ordered
  // comparisons with it are false, so a plain clamp could let it through.
  const FCase Cases[] = {{0, 150.f, 100.f}, {1, -5.f, 0.f}, {2, NAN, 0.f}, {3, 42.5f, 42.5f}, {0, 30.f, 30.f}};
  // Volume 0 is sent only when it changes, so its starting value has to differ from the first
  // result: 50 goes to 100 in the first case, and 100 goes to 30 in the last.
  Profile().AudioVolumes[0] = 50.f;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Index);
    AK::Headless::ClearCalls();
    switch (Case.Index) {
      case 0: Device->SetVolume0(Case.Level); break;
      case 1: Device->SetVolume1(Case.Level); break;
      case 2: Device->SetVolume2(Case.Level); break;
      default: Device->SetVolume3(Case.Level); break;
    }
    EXPECT_EQ(Profile().AudioVolumes[Case.Index], Case.Expected);
    const auto Sent = AK::Headless::GetCalls(ECallKind::SetRTPCValue);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].Id, UGloamAudioDevice::VolumeRtpcs[Case.Index]);
    EXPECT_EQ(Sent[0].Value, Case.Expected);
    // The invalid object id makes the value global instead of tying it to one game object.
    EXPECT_EQ(Sent[0].GameObject, AK_INVALID_GAME_OBJECT);
    EXPECT_EQ(Sent[0].TransitionMs, 0);
    EXPECT_EQ(Sent[0].Curve, AkCurveInterpolation_Linear);
  }
  AK::Headless::ClearCalls();
  Device->SetVolume0(30.f);
  // Sets volume 1 to the value it already has. It is sent all the same, unlike volume 0 on the
  // line before.
  Device->SetVolume1(Profile().AudioVolumes[1]);
  const auto Sent = AK::Headless::GetCalls(ECallKind::SetRTPCValue);
  ASSERT_EQ(Sent.size(), 1u) << "volume 0 is sent only when it changes";
  EXPECT_EQ(Sent[0].Id, UGloamAudioDevice::VolumeRtpcs[1]);

  // The kinds run against the indices: kind 1 is volume 3 and kind 3 is volume 1. Levels of 8, 9
  // and 10 keep the three writes apart.
  const struct {
    INT Kind;
    INT Index;
  } Kinds[] = {{1, 3}, {2, 2}, {3, 1}};
  for (const auto& Kind : Kinds) {
    Device->SetVolumeByKind(Kind.Kind, 7.f + Kind.Kind);
    EXPECT_EQ(Profile().AudioVolumes[Kind.Index], 7.f + Kind.Kind);
  }
  AK::Headless::ClearCalls();
  // An unknown kind is ignored and sends nothing.
  Device->SetVolumeByKind(4, 1.f);
  EXPECT_TRUE(AK::Headless::GetCalls().empty());
}

TEST_F(FGloamAudioTest, RestoringDefaultsSendsEveryVolumeAndTheSoftwareOrTrueAudioReverb) {
  Start();
  UPlatformProfileSettings* Settings = UPlatformManager::Get()->mProfileSettings;
  FPlatformProfileSettingsData Defaults = Settings->GetDefaults();
  // Volume 0 already holds its default, so the setter's check for a change would skip it.
  // Restoring has to send it regardless.
  Profile().AudioVolumes[0] = Defaults.AudioVolumes[0];
  Profile().AudioVolumes[1] = 3.f;
  Profile().PanningRule = 1;
  Device->mbReverbEnabled = FALSE;
  UGloamAudioDevice::TrueAudioDetected = TRUE;
  Device->RestoreAudioDefaults();

  std::vector<AkRtpcID> Sent;
  for (const auto& Call : AK::Headless::GetCalls(ECallKind::SetRTPCValue)) Sent.push_back(Call.Id);
  // Volume 1 comes last, so the order is 0, 2, 3, 1 and not the order of the indices.
  const std::vector<AkRtpcID> Order = {UGloamAudioDevice::VolumeRtpcs[0], UGloamAudioDevice::VolumeRtpcs[2],
                                       UGloamAudioDevice::VolumeRtpcs[3], UGloamAudioDevice::VolumeRtpcs[1]};
  EXPECT_EQ(Sent, Order) << "volume 0 too, though the defaults did not change it";
  EXPECT_EQ(Profile().AudioVolumes[1], Defaults.AudioVolumes[1]);
  ASSERT_EQ(AK::Headless::GetCalls(ECallKind::SetPanningRule).size(), 1u);
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::SetPanningRule)[0].State, (AkUInt32)Defaults.PanningRule);
  // Reverb was switched off above. Restoring turns it on and, because TrueAudio is marked as
  // detected, chooses 2 over the software 1.
  EXPECT_TRUE(Device->mbReverbEnabled);
  EXPECT_TRUE(Port.HasLine(TEXT("[audio] Convolution Reverb Option = TRUEAUDIO")));
  DWORD Stored = 0;
  ASSERT_TRUE(RegReadDword("ConvolutionReverb", PortRegistryRoot, Stored));
  EXPECT_EQ(Stored, 2u);
}

TEST_F(FGloamAudioTest, ALoadedProfileAppliesItsAudioValues) {
  Start();
  // The reverb choice lives in the registry and not in the profile, so it is prepared separately.
  // 0 is off, which the last check expects.
  RegWriteDword("ConvolutionReverb", PortRegistryRoot, 0);
  Profile().AudioVolumes[0] = 20.f;
  Profile().AudioVolumes[3] = 60.f;
  Profile().PanningRule = 1;
  // The started device listens to this broadcast. No setter is called, so the values read back
  // below came through the delegate.
  UPlatformProfileSettings::OnAudioSettingsApplied.Broadcast(Profile());
  EXPECT_EQ(GlobalRtpc(UGloamAudioDevice::VolumeRtpcs[0]), 20.f);
  EXPECT_EQ(GlobalRtpc(UGloamAudioDevice::VolumeRtpcs[3]), 60.f);
  ASSERT_EQ(AK::Headless::GetCalls(ECallKind::SetPanningRule).size(), 1u);
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::SetPanningRule)[0].State, 1u);
  EXPECT_FALSE(Device->mbReverbEnabled);
}

}  // namespace

TEST_F(FGloamAudioTest, TheExitStepPlaysTheClosingSoundAndRendersItOut) {
  Start();
  AK::Headless::ClearCalls();
  // With no closing event named, the step returns without a single sound call, not even a render.
  Device->RunExitStep();
  EXPECT_TRUE(AK::Headless::GetCalls().empty()) << "no closing sound configured: nothing to wait for";

  Device->mClosingSoundEvent = TEXT("Stop_All_Game");
  Device->RunExitStep();
  const auto Posts = AK::Headless::GetCalls(ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  // The event is configured by name and posted by id, so the expected id is derived from the same
  // string.
  EXPECT_EQ(Posts[0].Id, AK::SoundEngine::GetIDFromString("Stop_All_Game"));
  // Rendering is driven from here four times, so the closing sound gets processed although no
  // further frame updates the device.
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::RenderAudio).size(), 4u);
}
