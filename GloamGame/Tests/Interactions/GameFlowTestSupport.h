// What the game-flow tests share: the node's named subscriber as the game's bus configuration
// makes it in a run (the tests run without the generated configuration files).
#pragma once

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPlatformManagerUI.h"
#include "GloamSubscriberManager.h"
#include "PlatformManagerPC.h"
#include "PlatformSave.h"
#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>

// It hears a save begun and a save completed.
inline void MakeGameFlowSubscriber(AGloamGameInfo* _Game) {
  ASSERT_TRUE(_Game && _Game->SubscriberManager);
  auto* Subscriber =
      ConstructObject<UBroadcastSubscriber>(_Game->SubscriberManager, FName(NAME_GSOBActionGameFlowPlayerNodeSubscriber));
  ASSERT_TRUE(Subscriber);
  Subscriber->Subscribe(BROADCAST_PlatformSaveStarted);
  Subscriber->Subscribe(BROADCAST_EngineSavesChanged);
  FGloamNamedSubscriber Entry;
  Entry.Name = Subscriber->GetFName();
  Entry.Subscriber = Subscriber;
  _Game->SubscriberManager->mSubscribers.AddItem(Entry);
}

// The game's own texts for the scope, wherever the test runs from: the localisation folder of the
// source tree (GLOAM_SOURCE_DIR).
class FScopedGameLocalization {
public:
  FScopedGameLocalization() : mSavedPaths(appGetLocalizationPaths()) {
    if (const char* Root = std::getenv("GLOAM_SOURCE_DIR")) {
      appSetLocalizationPaths(TArray<FString>{FString(Root) + TEXT("/GloamGame/Localization")});
      appResetLocalizationCache();
    }
  }
  ~FScopedGameLocalization() {
    appSetLocalizationPaths(mSavedPaths);
    appResetLocalizationCache();
  }
  FScopedGameLocalization(const FScopedGameLocalization&) = delete;
  FScopedGameLocalization& operator=(const FScopedGameLocalization&) = delete;

private:
  TArray<FString> mSavedPaths;
};

// An engine object as GEngine with the PC platform manager and its messages' UI, attended (so the
// platform shows its messages), while the test runs; Stop gives back what was there before.
class FGameFlowTestPlatform {
public:
  void Start() {
    Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    Engine->AddToRoot();
    GEngine = Engine;
    Platform = ConstructObject<UPlatformManagerPC>(UObject::GetTransientPackage());
    ASSERT_TRUE(Platform->Init());
    Engine->PlatformManager = Platform;
    UI = Cast<UGloamPlatformManagerUI>(Platform->GetUIInterface());
    ASSERT_TRUE(UI);
    GIsUnattended = FALSE;
  }
  void Stop() {
    GIsUnattended = mSavedUnattended;
    if (Engine) {
      Engine->PlatformManager = nullptr;
      Engine->RemoveFromRoot();
    }
    GEngine = mSavedEngine;
  }

  UGloamEngine* Engine = nullptr;
  UPlatformManagerPC* Platform = nullptr;
  UGloamPlatformManagerUI* UI = nullptr;

private:
  UEngine* const mSavedEngine = GEngine;
  const UBOOL mSavedUnattended = GIsUnattended;
};
