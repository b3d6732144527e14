#include "SteamApi.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char DefaultGameLanguage[] = "english";
const uint64_t DefaultRemoteStorageQuota = 100ull * 1024 * 1024;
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

  class FRemoteStorage final : public ISteamRemoteStorage {
   public:
    explicit FRemoteStorage(FImpl& InOwner) : Owner(InOwner) {}
    bool FileWrite(const char* Name, const void* Data, int32_t Size) override {
      if (!Name || !Name[0] || Size < 0 || (Size > 0 && !Data)) return false;
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      FRemoteFile* Found = Owner.FindRemoteFile(Name);
      const uint64_t Others = Owner.RemoteBytes() - (Found ? Found->Bytes.size() : 0);
      if (Others + (uint64_t)Size > Owner.RemoteQuota) return false;
      if (!Found) {
        Owner.RemoteFiles.push_back(FRemoteFile{Name, {}});
        Found = &Owner.RemoteFiles.back();
      }
      const uint8_t* Bytes = static_cast<const uint8_t*>(Data);
      Found->Bytes.assign(Bytes, Bytes + Size);
      return true;
    }
    int32_t FileRead(const char* Name, void* Data, int32_t Size) override {
      if (!Name || Size <= 0 || !Data) return 0;
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      const FRemoteFile* Found = Owner.FindRemoteFile(Name);
      if (!Found) return 0;
      const int32_t Count = (int32_t)std::min<size_t>((size_t)Size, Found->Bytes.size());
      if (Count > 0) memcpy(Data, Found->Bytes.data(), (size_t)Count);
      return Count;
    }
    bool FileExists(const char* Name) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      return Name && Owner.FindRemoteFile(Name);
    }
    int32_t GetFileSize(const char* Name) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      const FRemoteFile* Found = Name ? Owner.FindRemoteFile(Name) : nullptr;
      return Found ? (int32_t)Found->Bytes.size() : 0;
    }
    bool FileDelete(const char* Name) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      if (!Name) return false;
      for (auto It = Owner.RemoteFiles.begin(); It != Owner.RemoteFiles.end(); ++It) {
        if (It->Name == Name) {
          Owner.RemoteFiles.erase(It);
          return true;
        }
      }
      return false;
    }
    int32_t GetFileCount() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      return (int32_t)Owner.RemoteFiles.size();
    }
    const char* GetFileNameAndSize(int32_t Index, int32_t* OutSize) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      if (OutSize) *OutSize = 0;
      if (Index < 0 || (size_t)Index >= Owner.RemoteFiles.size()) return "";
      const FRemoteFile& File = Owner.RemoteFiles[(size_t)Index];
      if (OutSize) *OutSize = (int32_t)File.Bytes.size();
      return Owner.Intern(File.Name);
    }
    bool GetQuota(uint64_t* OutTotal, uint64_t* OutAvailable) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      const uint64_t Used = Owner.RemoteBytes();
      if (OutTotal) *OutTotal = Owner.RemoteQuota;
      if (OutAvailable) *OutAvailable = Used < Owner.RemoteQuota ? Owner.RemoteQuota - Used : 0;
      return true;
    }
    bool IsCloudEnabledForApp() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      return Owner.bCloudEnabled;
    }

   private:
    FImpl& Owner;
  };

  // A remote file, kept in the order the files were first written (the order the client lists).
  struct FRemoteFile {
    std::string Name;
    std::vector<uint8_t> Bytes;
  };
  FRemoteFile* FindRemoteFile(const char* Name) {
    for (FRemoteFile& File : RemoteFiles) {
      if (File.Name == Name) return &File;
    }
    return nullptr;
  }
  uint64_t RemoteBytes() const {
    uint64_t Total = 0;
    for (const FRemoteFile& File : RemoteFiles) Total += File.Bytes.size();
    return Total;
  }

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
  std::vector<FRemoteFile> RemoteFiles;
  uint64_t RemoteQuota = DefaultRemoteStorageQuota;
  bool bCloudEnabled = true;
  FRemoteStorage RemoteStorage{*this};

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

ISteamRemoteStorage* FSteamClient::GetRemoteStorage() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bInitialized ? &Impl->RemoteStorage : nullptr;
}

void FSteamClient::SetRemoteStorageQuota(uint64_t Bytes) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->RemoteQuota = Bytes;
}

void FSteamClient::SetCloudEnabledForApp(bool bEnabled) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bCloudEnabled = bEnabled;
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
  Impl->RemoteFiles.clear();
  Impl->RemoteQuota = DefaultRemoteStorageQuota;
  Impl->bCloudEnabled = true;
  Impl->MiniDumpCount.store(0);
  memset(Impl->MiniDumps, 0, sizeof(Impl->MiniDumps));
  Impl->MiniDumpComment[0] = 0;
  Impl->MiniDumpFile[0] = 0;
}

bool SteamAPI_Init() { return FSteamClient::Get().Init(); }
bool SteamAPI_IsSteamRunning() { return FSteamClient::Get().IsRunning(); }
void SteamAPI_Shutdown() { FSteamClient::Get().Shutdown(); }
ISteamApps* SteamApps() { return FSteamClient::Get().GetApps(); }
ISteamRemoteStorage* SteamRemoteStorage() { return FSteamClient::Get().GetRemoteStorage(); }
ISteamUtils* SteamUtils() { return FSteamClient::Get().GetUtils(); }
void SteamAPI_SetMiniDumpComment(const char* Comment) { FSteamClient::Get().SetMiniDumpComment(Comment); }
void SteamAPI_WriteMiniDump(uint32_t ExceptionCode, void* ExceptionInfo, uint32_t BuildId) {
  FSteamClient::Get().WriteMiniDump(ExceptionCode, ExceptionInfo, BuildId);
}
