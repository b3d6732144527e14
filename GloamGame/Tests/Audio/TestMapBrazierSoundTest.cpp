// The built-in map's brazier: its sound starts by itself half a second into play on the emitter's
// own sound object, the world hears it start, and it goes silent while the listener is away.
#include "AkSoundAssets.h"
#include "GloamSoundEmitter.h"
#include "GloamSoundManager.h"
#include "TestMapAudioSupport.h"
#include "TestMapSupport.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

class UBrazierNoiseListener : public UObject, public IGloamSoundListener {
  DECLARE_CLASS(UBrazierNoiseListener, UObject, 0, TestMapBrazierSoundTest)

public:
  NOT_REFLECTED TArray<SoundEventRecord> Records;
  void OnSoundEvent(SoundEventRecord _Record) override { Records.AddItem(_Record); }
};
IMPLEMENT_CLASS(UBrazierNoiseListener) { IMPLEMENTS(IGloamSoundListener); }

namespace {

using AK::Headless::ECallKind;

TEST(TestMapBrazierSoundTest, TheBrazierPlaysByItselfAndFallsSilentFarAway) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  UObject::StaticRegisterNativePackage(TEXT("TestMapBrazierSoundTest"),
                                       [](FNativePackageContents& P) { P.Class<UBrazierNoiseListener>(); });
  FTestMapAudio Audio;
  ASSERT_TRUE(Audio.bReady);
  AK::Headless::FCallRecorder Recorder;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Brazier = Map.Level.FindActor<AGloamSoundEmitter>(TEXT("BrazierSound"));
  ASSERT_TRUE(Brazier && Brazier->mAudioComponent && Brazier->mAudioComponent->PlayEvent);
  UGloamAudioComponent* Sound = Brazier->mAudioComponent;
  auto* Listener = ConstructObject<UBrazierNoiseListener>(Map.Level.GetPackage());
  ASSERT_TRUE(Map.Game->SoundManager);
  Map.Game->SoundManager->RegisterSoundListener(Listener);
  Map.Level.BeginPlay();
  Audio.Device->mListenerLocation = Brazier->Location + FVector(300, 0, 0);
  const AkUniqueID Crackle = Sound->PlayEvent->GetEventID();
  auto PostsOfCrackle = [&] {
    size_t N = 0;
    for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(ECallKind::PostEvent)) N += Call.Id == Crackle;
    return N;
  };

  Map.Level.Tick(0.1f, 3);
  EXPECT_EQ(PostsOfCrackle(), 0u) << "not before its delay";
  Map.Level.Tick(0.1f, 4);
  ASSERT_EQ(PostsOfCrackle(), 1u);
  EXPECT_TRUE(Sound->bPlaying);
  ASSERT_TRUE(Sound->FindEmitter(Brazier));
  ASSERT_EQ(Listener->Records.Num(), 1);
  EXPECT_EQ(Listener->Records[0].mInstigator, Brazier);
  EXPECT_EQ(Listener->Records[0].mFlags, 0u) << "a noise the AI leaves alone";

  // Beyond its radius it is stopped and its sound object goes; it returns with the listener.
  Audio.Device->mListenerLocation = Brazier->Location + FVector(2000, 0, 0);
  Map.Level.Tick(0.1f, 2);
  EXPECT_FALSE(Sound->FindEmitter(Brazier));
  EXPECT_TRUE(Sound->bPlaying);
  Audio.Device->mListenerLocation = Brazier->Location + FVector(300, 0, 0);
  Map.Level.Tick(0.1f, 2);
  EXPECT_EQ(PostsOfCrackle(), 2u);
  EXPECT_TRUE(Sound->FindEmitter(Brazier));
}

}  // namespace
