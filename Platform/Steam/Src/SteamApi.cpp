#include "SteamApi.h"

#include <mutex>
#include <set>

namespace {

const char DefaultGameLanguage[] = "english";

}  // namespace

struct FSteamClient::FImpl {
  class FApps final : public ISteamApps {
   public:
    explicit FApps(FImpl& InOwner) : Owner(InOwner) {}
    const char* GetCurrentGameLanguage() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      return Owner.Intern(Owner.GameLanguage);
    }

   private:
    FImpl& Owner;
  };

  // Callers keep the language texts they were given for the life of the process, so every text
  // handed out is kept here and never freed.
  const char* Intern(const std::string& Text) { return Texts.insert(Text).first->c_str(); }

  mutable std::mutex Mutex;
  bool bRunning = false;
  bool bInitialized = false;
  std::string GameLanguage = DefaultGameLanguage;
  std::set<std::string> Texts;
  FApps Apps{*this};
};

FSteamClient& FSteamClient::Get() {
  static FSteamClient Client;
  return Client;
}

FSteamClient::FSteamClient() : Impl(std::make_unique<FImpl>()) {}
FSteamClient::~FSteamClient() = default;

void FSteamClient::SetRunning(bool bInRunning) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bRunning = bInRunning;
}

bool FSteamClient::IsRunning() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bRunning;
}

void FSteamClient::SetGameLanguage(const std::string& Language) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->GameLanguage = Language;
}

std::string FSteamClient::GetGameLanguage() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->GameLanguage;
}

bool FSteamClient::Init() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  if (Impl->bRunning) Impl->bInitialized = true;
  return Impl->bInitialized;
}

void FSteamClient::Shutdown() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bInitialized = false;
}

bool FSteamClient::IsInitialized() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bInitialized;
}

ISteamApps* FSteamClient::GetApps() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bInitialized ? &Impl->Apps : nullptr;
}

void FSteamClient::Reset() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bRunning = false;
  Impl->bInitialized = false;
  Impl->GameLanguage = DefaultGameLanguage;
}

bool SteamAPI_Init() { return FSteamClient::Get().Init(); }
bool SteamAPI_IsSteamRunning() { return FSteamClient::Get().IsRunning(); }
void SteamAPI_Shutdown() { FSteamClient::Get().Shutdown(); }
ISteamApps* SteamApps() { return FSteamClient::Get().GetApps(); }
