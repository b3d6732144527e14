// A game engine with the game's audio device over a fresh sound engine, a registry and a port log
// of the test's own.
#pragma once

#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "PortRegistry.h"
#include "ScopedEngineConfig.h"
#include "TestPortServices.h"
#include "UnAkComponent.h"
#include "UnEngine.h"
#include "UnPackage.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

// Builds a transient engine and audio device for each test and puts the engine in GEngine. SetUp
// first clears what lives outside the fixture: the sound engine, the registry store and cache, and
// the device class's static state. The device is not yet initialised then; a test calls Start()
// when it wants it running. TearDown undoes the steps and gives GEngine back.
class FGloamAudioTest : public testing::Test {
protected:
  void SetUp() override {
    AK::SoundEngine::Term();
    SetRegistryStoreInMemory();
    ClearRegistryCache();
    UGloamAudioDevice::TrueAudioDetected = FALSE;
    UGloamAudioDevice::ResetPauseMemory();
    Engine = ConstructObject<UGameEngine>(UObject::GetTransientPackage());
    Engine->AddToRoot();
    SavedEngine = GEngine;
    GEngine = Engine;
    Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
    Device->AddToRoot();
    Engine->AudioDevice = Device;
    UPlatformManager* Manager = UPlatformManager::Get();
    // Made only when the manager has none and not removed in TearDown, so changes through
    // Profile() can outlast the test.
    if (!Manager->mProfileSettings) Manager->mProfileSettings = ConstructObject<UPlatformProfileSettings>(Manager);
    Port.Lines.Empty();
  }
  void TearDown() override {
    // The engine lets go of the device before the device is torn down.
    Engine->AudioDevice = nullptr;
    Device->Teardown();
    Device->RemoveFromRoot();
    GEngine = SavedEngine;
    Engine->RemoveFromRoot();
    AK::SoundEngine::Term();
    ResetRegistryStore();
    ClearRegistryCache();
  }
  // Starts the device and forgets what start-up asked.
  void Start() {
    // A failed assertion returns from Start() only, not from its caller.
    ASSERT_TRUE(Device->InitDevice());
    AK::Headless::ClearCalls();
    Port.Lines.Empty();
  }
  FPlatformProfileSettingsData& Profile() {
    return *UPlatformManager::Get()->mProfileSettings->GetProfileSettingsData();
  }

  FScopedEngineConfig Config;
  FTestPortServices Port;
  AK::Headless::FCallRecorder Recorder;
  UGameEngine* Engine = nullptr;
  UEngine* SavedEngine = nullptr;
  UGloamAudioDevice* Device = nullptr;
};
