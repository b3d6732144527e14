#include "SteamApi.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char DefaultGameLanguage[] = "english";
const char DefaultIPCountry[] = "US";
const char MiniDumpFileName[] = "/minidumps.txt";

// Copies at most Size - 1 bytes and terminates; no allocation.
void CopyBounded(char* Out, size_t Size, const char* Text) {
  size_t Length = 0;
  if (Text) {
    while (Length + 1 < Size && Text[Length]) ++Length;
    memcpy(Out, Text, Length);
  }
  Out[Length] = 0;
}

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

  class FUtils final : public ISteamUtils {
   public:
    explicit FUtils(FImpl& InOwner) : Owner(InOwner) {}
    const char* GetIPCountry() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      return Owner.Intern(Owner.IPCountry);
    }

   private:
    FImpl& Owner;
  };

  // Callers keep the texts they were given for the life of the process, so every text handed out
  // is kept here and never freed.
  const char* Intern(const std::string& Text) { return Texts.insert(Text).first->c_str(); }

  mutable std::mutex Mutex;
  bool bRunning = false;
  bool bInitialized = false;
  std::string GameLanguage = DefaultGameLanguage;
  std::string IPCountry = DefaultIPCountry;
  std::set<std::string> Texts;
  FApps Apps{*this};
  FUtils Utils{*this};

  // Crash reports: fixed storage outside the mutex, since a crash may strike while it is held.
  struct FMiniDumpSlot {
    uint32_t ExceptionCode;
    uint32_t BuildId;
    const void* ExceptionInfo;
    char Comment[MaxMiniDumpCommentBytes];
  };
  std::atomic<int32_t> MiniDumpCount{0};
  FMiniDumpSlot MiniDumps[MaxMiniDumpsKept] = {};
  char MiniDumpComment[MaxMiniDumpCommentBytes] = {};
  char MiniDumpFile[4096] = {};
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

void FSteamClient::SetIPCountry(const std::string& Country) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->IPCountry = Country;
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

ISteamUtils* FSteamClient::GetUtils() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bInitialized ? &Impl->Utils : nullptr;
}

void FSteamClient::SetMiniDumpComment(const char* Comment) {
  CopyBounded(Impl->MiniDumpComment, sizeof(Impl->MiniDumpComment), Comment);
}

void FSteamClient::WriteMiniDump(uint32_t ExceptionCode, void* ExceptionInfo, uint32_t BuildId) {
  const int32_t Index = Impl->MiniDumpCount.fetch_add(1);
  if (Index >= 0 && Index < MaxMiniDumpsKept) {
    FImpl::FMiniDumpSlot& Slot = Impl->MiniDumps[Index];
    Slot.ExceptionCode = ExceptionCode;
    Slot.BuildId = BuildId;
    Slot.ExceptionInfo = ExceptionInfo;
    CopyBounded(Slot.Comment, sizeof(Slot.Comment), Impl->MiniDumpComment);
  }
  if (!Impl->MiniDumpFile[0]) return;
  char Line[64 + MaxMiniDumpCommentBytes];
  const int Length = snprintf(Line, sizeof(Line), "code=0x%08x build=%u comment=%s\n", ExceptionCode, BuildId,
                              Impl->MiniDumpComment);
  if (Length <= 0) return;
  const int File = open(Impl->MiniDumpFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (File < 0) return;
  size_t Done = 0;
  const size_t Size = (size_t)Length < sizeof(Line) ? (size_t)Length : sizeof(Line) - 1;
  while (Done < Size) {
    const ssize_t Written = write(File, Line + Done, Size - Done);
    if (Written < 0 && errno == EINTR) continue;
    if (Written <= 0) break;
    Done += (size_t)Written;
  }
  close(File);
}

int32_t FSteamClient::GetMiniDumpCount() const { return Impl->MiniDumpCount.load(); }

std::vector<FSteamClient::FMiniDumpRecord> FSteamClient::GetMiniDumps() const {
  std::vector<FMiniDumpRecord> Records;
  int32_t Count = Impl->MiniDumpCount.load();
  if (Count > MaxMiniDumpsKept) Count = MaxMiniDumpsKept;
  for (int32_t Index = 0; Index < Count; ++Index) {
    const FImpl::FMiniDumpSlot& Slot = Impl->MiniDumps[Index];
    Records.push_back(FMiniDumpRecord{Slot.ExceptionCode, Slot.BuildId, Slot.ExceptionInfo, Slot.Comment});
  }
  return Records;
}

std::string FSteamClient::GetMiniDumpComment() const { return Impl->MiniDumpComment; }

void FSteamClient::SetMiniDumpFolder(const std::string& Folder) {
  // A folder whose file name would not fit keeps no file rather than one at a cut path.
  if (Folder.empty() || Folder.size() + sizeof(MiniDumpFileName) > sizeof(Impl->MiniDumpFile)) {
    Impl->MiniDumpFile[0] = 0;
    return;
  }
  CopyBounded(Impl->MiniDumpFile, sizeof(Impl->MiniDumpFile), (Folder + MiniDumpFileName).c_str());
}

void FSteamClient::Reset() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bRunning = false;
  Impl->bInitialized = false;
  Impl->GameLanguage = DefaultGameLanguage;
  Impl->IPCountry = DefaultIPCountry;
  Impl->MiniDumpCount.store(0);
  memset(Impl->MiniDumps, 0, sizeof(Impl->MiniDumps));
  Impl->MiniDumpComment[0] = 0;
  Impl->MiniDumpFile[0] = 0;
}

bool SteamAPI_Init() { return FSteamClient::Get().Init(); }
bool SteamAPI_IsSteamRunning() { return FSteamClient::Get().IsRunning(); }
void SteamAPI_Shutdown() { FSteamClient::Get().Shutdown(); }
ISteamApps* SteamApps() { return FSteamClient::Get().GetApps(); }
ISteamUtils* SteamUtils() { return FSteamClient::Get().GetUtils(); }
void SteamAPI_SetMiniDumpComment(const char* Comment) { FSteamClient::Get().SetMiniDumpComment(Comment); }
void SteamAPI_WriteMiniDump(uint32_t ExceptionCode, void* ExceptionInfo, uint32_t BuildId) {
  FSteamClient::Get().WriteMiniDump(ExceptionCode, ExceptionInfo, BuildId);
}
