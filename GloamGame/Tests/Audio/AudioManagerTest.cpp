// The audio manager over a fresh sound engine: the threat parameters of a frame's reports, the
// game-mode state stack, the bank list and its texts, foley by index and the motion smoothing.
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamFoleyDefinition.h"
#include "GloamRestrictedClassObjectList.h"
#include "SoundTestSupport.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

namespace {

using AK::Headless::ECallKind;

// Runs an audio manager on a freshly started sound engine and compares what it sends with the
// recorded calls. SetUp starts the device, then the recorder, then makes the manager and its
// settings with the two threat events. Tests report values, push states or run console commands,
// and read the outcome through Rtpcs and Posts, which pick calls out of the record in the order
// they were made. Values that a test treats as unchanged depend on what its earlier ticks sent, so
// the steps within a test cannot be reordered.
class AudioManagerTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Audio.Start());
    Recorder = std::make_unique<AK::Headless::FCallRecorder>();
    Manager = ConstructObject<UGloamAudioManager>();
    Manager->mGlobalAudioSettings = ConstructObject<UGloamGlobalAudioSettings>(Manager);
    Manager->mGlobalAudioSettings->mThreatStartEvent = Event(TEXT("Threat_Start"));
    Manager->mGlobalAudioSettings->mThreatEndEvent = Event(TEXT("Threat_End"));
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the recorder goes while the engine it listens to is still running.
    Recorder.reset();
    Audio.Stop();
  }
  UAkEvent* Event(const TCHAR* _Name) {
    // The manager owns the event, so this works only once Manager has been made.
    auto* Made = ConstructObject<UAkEvent>(Manager);
    Made->mEventName = _Name;
    return Made;
  }
  std::vector<AK::Headless::FCall> Rtpcs(DWORD _Id) {
    std::vector<AK::Headless::FCall> Out;
    for (const auto& Call : AK::Headless::GetCalls(ECallKind::SetRTPCValue)) {
      // Keeps the calls for one parameter, so detection and suspicion can be counted separately
      // although one tick may send both.
      if (Call.Id == _Id) Out.push_back(Call);
    }
    return Out;
  }
  std::vector<AkUniqueID> Posts() {
    std::vector<AkUniqueID> Out;
    for (const auto& Call : AK::Headless::GetCalls(ECallKind::PostEvent)) Out.push_back(Call.Id);
    return Out;
  }

  FTestAudioDevice Audio;
  std::unique_ptr<AK::Headless::FCallRecorder> Recorder;
  UGloamAudioManager* Manager = nullptr;
};

TEST_F(AudioManagerTest, AFramesLargestReportIsSentOnceAndAQuietFrameEndsTheThreat) {
  const AkUniqueID Start = Manager->mGlobalAudioSettings->mThreatStartEvent->GetEventID();
  const AkUniqueID End = Manager->mGlobalAudioSettings->mThreatEndEvent->GetEventID();
  // The largest report is neither first nor last, so keeping the first (0.3) or the latest (0.5)
  // would both fail.
  Manager->ReportThreatDetection(0.3f);
  Manager->ReportThreatDetection(0.7f);
  Manager->ReportThreatDetection(0.5f);
  Manager->ReportSuspiciousBuildUp(1.5f);
  Manager->Tick(0.1f);
  auto Detection = Rtpcs(UGloamAudioManager::DetectionRtpc);
  ASSERT_EQ(Detection.size(), 1u);
  EXPECT_FLOAT_EQ(Detection[0].Value, 0.7f);
  EXPECT_EQ(Detection[0].GameObject, UGloamAudioManager::GameObject2D);
  EXPECT_EQ(Detection[0].TransitionMs, 0);
  EXPECT_EQ(Detection[0].Curve, AkCurveInterpolation_Linear);
  auto Suspicion = Rtpcs(UGloamAudioManager::SuspicionRtpc);
  ASSERT_EQ(Suspicion.size(), 1u);
  EXPECT_FLOAT_EQ(Suspicion[0].Value, 1.f) << "clamped";
  // Both levels rose in this tick, but the start event is posted once.
  EXPECT_EQ(Posts(), std::vector<AkUniqueID>{Start});

  // The same level again sends nothing new; a frame without reports sends 0 and ends the threat.
  AK::Headless::ClearCalls();
  // Equal to the values last sent, 0.7 and the clamped 1, so neither the parameter nor the start
  // event goes out again.
  Manager->ReportThreatDetection(0.7f);
  Manager->ReportSuspiciousBuildUp(1.f);
  Manager->Tick(0.1f);
  EXPECT_TRUE(Rtpcs(UGloamAudioManager::DetectionRtpc).empty());
  EXPECT_TRUE(Posts().empty());
  // No report came since the last tick, so the level falls to 0 and the threat ends in this very
  // tick.
  Manager->Tick(0.1f);
  Detection = Rtpcs(UGloamAudioManager::DetectionRtpc);
  ASSERT_EQ(Detection.size(), 1u);
  EXPECT_EQ(Detection[0].Value, 0.f);
  EXPECT_EQ(Posts(), std::vector<AkUniqueID>{End});

  // Without an end event, the start event is stopped instead.
  Manager->mGlobalAudioSettings->mThreatEndEvent = nullptr;
  // Suspicion alone is enough to start a threat, which the next quiet tick then has to end.
  Manager->ReportSuspiciousBuildUp(0.2f);
  Manager->Tick(0.1f);
  AK::Headless::ClearCalls();
  Manager->Tick(0.1f);
  EXPECT_TRUE(Posts().empty());
  const auto Stops = AK::Headless::GetCalls(ECallKind::ExecuteActionOnEvent);
  ASSERT_EQ(Stops.size(), 1u);
  EXPECT_EQ(Stops[0].Id, Start);
  // Stopped at once, without a fade.
  EXPECT_EQ(Stops[0].TransitionMs, 0);
}

TEST_F(AudioManagerTest, TheGameModeStackSendsItsTopStateByNameOnlyWhenItChanges) {
  // The engine knows states by the id made from their name, so the expected names are turned into
  // ids in the same way.
  const auto StateOf = [](const TCHAR* _Name) { return UAkAudioDevice::GetIDFromString(_Name); };
  Manager->ResetGameModeState();
  EXPECT_EQ(AK::Headless::GetState(UGloamAudioManager::GameModeStateGroup), StateOf(TEXT("Gameplay")));
  AK::Headless::ClearCalls();
  Manager->PushGameModeState(GMS_Gameplay);
  EXPECT_TRUE(AK::Headless::GetCalls(ECallKind::SetState).empty()) << "the state on top already";
  Manager->PushGameModeState(GMS_WeaponMenu);
  EXPECT_EQ(AK::Headless::GetState(UGloamAudioManager::GameModeStateGroup), StateOf(TEXT("WeaponMenu")));
  EXPECT_EQ(Manager->GetCurrentGameModeState(), GMS_WeaponMenu);
  // Pop returns the state it removes and sends the one that comes to the top.
  EXPECT_EQ(Manager->PopGameModeState(), GMS_WeaponMenu);
  EXPECT_EQ(AK::Headless::GetState(UGloamAudioManager::GameModeStateGroup), StateOf(TEXT("Gameplay")));
  EXPECT_EQ(Manager->PopGameModeState(), GMS_Gameplay);
  // The reset and the push of Gameplay together left a single Gameplay entry, so the third pop
  // already finds nothing and returns 0.
  EXPECT_EQ(Manager->PopGameModeState(), 0) << "an empty stack";
  AK::Headless::ClearCalls();
  // The stack was empty and state 0 in force, so popping again is harmless and sends no call.
  Manager->PopGameModeState();
  EXPECT_TRUE(AK::Headless::GetCalls(ECallKind::SetState).empty()) << "state 0 again changes nothing";
  // A state past the names sends the empty name's id.
  Manager->PushGameModeState(200);
  EXPECT_EQ(AK::Headless::GetState(UGloamAudioManager::GameModeStateGroup), 0u);
}

TEST(AudioManagerTexts, BankFamiliesAndThousands) {
  const struct {
    // Case does not matter in the name. Three digits such as 065 or 060 give mission 6, while 000
    // leaves the choice to the word that follows; two digits, as in qv7_01, are not enough and
    // fall to Other.
    const TCHAR* Name;
    const TCHAR* Category;
  } Banks[] = {
      {TEXT("QV7_065_Docks"), TEXT("MISSION6")}, {TEXT("qv7_060"), TEXT("MISSION6")},
      {TEXT("QV7_000_CHA_Guard"), TEXT("NPC")},  {TEXT("Thug_Barks"), TEXT("BARK")},
      {TEXT("qv7_000_Menu"), TEXT("GUI")},       {TEXT("qv7_000_common"), TEXT("CORE")},
      {TEXT("qv7_hub_city"), TEXT("HUB")},       {TEXT("qv7_01"), TEXT("Other")},
      {TEXT("init"), TEXT("Other")},
  };
  for (const auto& Bank : Banks) EXPECT_STREQ(UGloamAudioManager::GetBankCategory(Bank.Name), Bank.Category) << Bank.Name;
  const struct {
    // The edges of the grouping: 999 gets no comma, 1000 keeps the zeros of its last group, and
    // 100000 must not begin with a comma.
    QWORD Value;
    const TCHAR* Text;
  } Numbers[] = {{0, TEXT("0")}, {999, TEXT("999")}, {1000, TEXT("1,000")}, {1234567, TEXT("1,234,567")},
                 {100000, TEXT("100,000")}};
  for (const auto& Number : Numbers) EXPECT_EQ(UGloamAudioManager::FormatThousands(Number.Value), Number.Text);
}

TEST_F(AudioManagerTest, BankInfoWritesTheListToTheLogOnlyAsItTurnsOn) {
  static constexpr BYTE Bank[] = {1, 2, 3, 4, 5};
  AkBankID Id = 0;
  ASSERT_EQ(Audio.Device->LoadBankFromMemory(TEXT("QV7_065_Test"), Bank, sizeof(Bank), Id), AK_Success);
  FScopedLogCapture Log;
  // Swallows whatever the command prints to its own output, so the lines counted below come from
  // the log alone.
  FOutputDeviceNull Ar;
  const auto Count = [&](const TCHAR* _Start) {
    INT N = 0;
    // Adds one for each line that begins with the text. The log keeps growing, so the counts cover
    // everything since Log was made.
    for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) N += Line.Text.StartsWith(_Start);
    return N;
  };
  EXPECT_TRUE(Manager->Exec(TEXT("BANKINFO"), Ar));
  // The bank's name gives the MISSION6 column, and its five bytes give the 5.
  EXPECT_EQ(Count(TEXT("QV7_065_Test,MISSION6,5,OK,1,Loaded,0.00")), 1);
  EXPECT_EQ(Count(TEXT("Total,")), 1);
  EXPECT_TRUE(Manager->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_BankDisplay);
  // The same command in lower case: it is matched without regard to case and switches the display
  // back off.
  EXPECT_TRUE(Manager->Exec(TEXT("bankinfo"), Ar));
  EXPECT_EQ(Count(TEXT("Total,")), 1) << "turning it off writes nothing";
  EXPECT_FALSE(Manager->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_BankDisplay);
  Audio.Device->UnloadBankByID(TEXT("QV7_065_Test"), Id);
}

TEST_F(AudioManagerTest, TheOtherCommandsTouchTheirSwitchesAndTheRestGoesToTheMusic) {
  FOutputDeviceNull Ar;
  EXPECT_TRUE(Manager->Exec(TEXT("DEBUGFOF"), Ar));
  EXPECT_EQ(Manager->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_FallOffRequest,
            (DWORD)UGloamAudioManager::AUDIOFLAG_FallOffRequest);
  EXPECT_FALSE(Manager->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_FallOffDisplay) << "only its setter shows";
  // Set first, so that the direction of the first toggle is known.
  Audio.Device->mbReverbEnabled = TRUE;
  EXPECT_TRUE(Manager->Exec(TEXT("TOGGLECONVOLUTION"), Ar));
  EXPECT_FALSE(Audio.Device->mbReverbEnabled);
  EXPECT_TRUE(Manager->Exec(TEXT("TOGGLECONVOLUTION"), Ar));
  EXPECT_TRUE(Audio.Device->mbReverbEnabled);
  EXPECT_TRUE(Manager->Exec(TEXT("DEBUGRT"), Ar)) << "handled without a game";
  // The fixture sets no music manager, and a command nobody takes is reported as not handled.
  EXPECT_FALSE(Manager->Exec(TEXT("NOSUCHAUDIOCOMMAND"), Ar));
}

TEST_F(AudioManagerTest, FoleyPlaysOnlyTheDefinitionsFourteenEntries) {
  auto* Foley = ConstructObject<UGloamFoleyDefinition>(Manager);
  // Two more than the fourteen that may play, so indices 14 and 15 do have an event and are
  // refused by the limit, not by the array's end.
  for (INT Index = 0; Index < 16; ++Index) Foley->mFoleyEvents.AddItem(Event(*FString::Printf(TEXT("Foley_%d"), Index)));
  for (const INT Index : {-1, 14, 15, 255}) {
    AK::Headless::ClearCalls();
    UGloamAudioManager::PlayFoleyEvent(Foley, nullptr, NAME_None, Index);
    EXPECT_TRUE(Posts().empty()) << Index;
  }
  // The first and last index that play. Without an actor the event goes to the shared 2D object.
  for (const INT Index : {0, 13}) {
    AK::Headless::ClearCalls();
    UGloamAudioManager::PlayFoleyEvent(Foley, nullptr, NAME_None, Index);
    const auto Calls = AK::Headless::GetCalls(ECallKind::PostEvent);
    ASSERT_EQ(Calls.size(), 1u) << Index;
    EXPECT_EQ(Calls[0].Id, Foley->mFoleyEvents(Index)->GetEventID());
    EXPECT_EQ(Calls[0].GameObject, UGloamAudioManager::GameObject2D);
  }
}

TEST_F(AudioManagerTest, MotionSmoothingTakesTheTargetOnAStillFrameWithoutFade) {
  // With no fade and no time passed, the weight would be 0 divided by 0, so this case has to take
  // the target directly.
  Manager->mGlobalAudioSettings->mCameraFadeTime = 0.f;
  Manager->SmoothMotionValues(0.f, 3.f, -2.f);
  EXPECT_EQ(Manager->mSmoothedMotionA, 3.f);
  EXPECT_EQ(Manager->mSmoothedMotionB, -2.f);
  // Continues from the values just taken: halfway from 3 to 5 is 4, and halfway from -2 to 0 is
  // -1.
  Manager->mGlobalAudioSettings->mCameraFadeTime = 6.f;
  // dt / (6 / 6 + dt) = 0.5 of the way.
  Manager->SmoothMotionValues(1.f, 5.f, 0.f);
  EXPECT_FLOAT_EQ(Manager->mSmoothedMotionA, 4.f);
  EXPECT_FLOAT_EQ(Manager->mSmoothedMotionB, -1.f);
}

}  // namespace
