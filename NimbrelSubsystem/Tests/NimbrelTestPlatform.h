// The online subsystem's surroundings in a test: a platform manager whose online features and
// service the test sets and which hears the subsystem's messages, the Steam user the subsystem
// activates for, and a loopback game service that answers activation (its metadata names the
// game's operations; no configurations, no day's message).
#pragma once

#include "../../Nimbrel/Tests/LoopbackGameService.h"
#include "NimbrelGameConfig.h"
#include "NimbrelSubsystem.h"
#include "PlatformManager.h"
#include "SteamApi.h"
#include "UnClassBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint64_t NimbrelTestSteamId = 76561197960287930ull;

// A platform manager whose online features and service the test sets, and which hears the
// subsystem's messages ("3040001 76561197960287930", "3040003 1", ...).
class UNimbrelTestPlatform : public UPlatformManager {
  DECLARE_CLASS(UNimbrelTestPlatform, UPlatformManager, CLASS_Transient, NimbrelTestPlatform)

public:
  UBOOL bFeatures = TRUE;
  UBOOL bService = TRUE;
  std::vector<std::string> Heard;

  UBOOL IsOnlineFeaturesEnabled() override { return bFeatures; }
  UBOOL IsOnlineServiceAvailable() override { return bService && IsOnlinePlayerOnline(); }
  // Names of players the Steam friends do not know: "<id>#<n>", n counting the answers.
  void DoResolvePlayerNames(const TArray<FString>& _Ids, FResolvePlayerNameCallback _Callback, void* _UserData) override {
    for (const FString& Id : _Ids) {
      const FString Name = FString::Printf(TEXT("%s#%d"), *Id, ++Resolved);
      _Callback(_UserData, *Id, *Name);
    }
    _Callback(_UserData, nullptr, nullptr);
  }
  INT Resolved = 0;
  UBOOL SetDefaultNimbrelPlayer() override {
    ISteamUser* User = SteamUser();
    return User && mOnline && mOnline->SetDefaultPlayerBySteamId(User->GetSteamID().ConvertToUint64());
  }
  void OnMessage(const FBroadcastMessage& _Message) override {
    std::string Line = FString::Printf(TEXT("%x"), _Message.Channel).GetStdString();
    for (INT i = 0; i < _Message.ValueCount; ++i) {
      const FBroadcastValue& Value = _Message.Values[i];
      if (Value.Kind == BVK_String) Line += std::string(" ") + Value.GetString();
      else if (Value.Kind == BVK_Pointer) Line += " " + static_cast<FNimbrelDailyMessage*>(Value.GetPointer())->Message.GetStdString();
      else if (Value.Kind == BVK_Boolean) Line += std::string(" ") + (Value.GetBoolean() ? "1" : "0");
      else Line += " " + std::to_string(Value.GetInteger());
    }
    Heard.push_back(Line);
  }
};
IMPLEMENT_CLASS(UNimbrelTestPlatform) {}

inline void RegisterNimbrelTestPlatform() {
  if (!UObject::IsNativePackageRegistered(TEXT("NimbrelTestPlatform")))
    UObject::StaticRegisterNativePackage(TEXT("NimbrelTestPlatform"), [](FNativePackageContents& P) { P.Class<UNimbrelTestPlatform>(); });
}

inline void ServeActivation(FLoopbackGameService& _Service) {
  std::string Metadata = TestMemberServiceMetadata();
  const std::string Imports = R"J({"Name": "GetConfigurations", "ReturnType": "Collection(NS.Player)"},
      {"Name": "GetTodaysInfocast", "ReturnType": "Collection(NS.Player)"},
      {"Name": "GetFriendsScoresByChallenge", "ReturnType": "Collection(NS.Player)", "HttpMethod": "POST"},
      {"Name": "GetLeaderboardBuckets", "ReturnType": "NS.Player"},
      {"Name": "UpdatePlayerStats", "HttpMethod": "POST"}, {"Name": "UpdatePlayerProfile", "HttpMethod": "POST"},
      {"Name": "WipeSave"}, {"Name": "AddMetrics")J";
  const std::string Last = R"J({"Name": "AddMetrics")J";
  Metadata.replace(Metadata.find(Last), Last.size(), Imports);
  _Service.SetMetadata(Metadata);
  _Service.SetOperationReply("GetConfigurations", R"J({"d": {"results": []}})J");
  _Service.SetOperationReply("GetTodaysInfocast", R"J({"d": {"results": []}})J");
  FNimbrelGameConfig::Get().SetServerBaseUrl(FString(_Service.BaseUrl().c_str()));
}
