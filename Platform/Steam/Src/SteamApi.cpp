#include "SteamApi.h"

#include "SteamCallbacks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <atomic>
#include <cerrno>
#include <condition_variable>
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
const char DefaultPersonaName[] = "Player";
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

// A cloud file name is one flat name: in the folder it must not reach anywhere else.
bool IsFlatFileName(const std::string& Name) {
  return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos &&
         Name.find('\\') == std::string::npos;
}

// Writes the bytes beside the file, flushes them and renames them over it: a crash leaves the old
// file or the new one, whole.
bool WriteFileWhole(const std::string& Path, const uint8_t* Data, size_t Size) {
  const std::string Temp = Path + ".tmp";
  const int File = open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (File < 0) return false;
  size_t Done = 0;
  bool bGood = true;
  while (Done < Size) {
    const ssize_t Written = write(File, Data + Done, Size - Done);
    if (Written < 0 && errno == EINTR) continue;
    if (Written <= 0) {
      bGood = false;
      break;
    }
    Done += (size_t)Written;
  }
  if (bGood && fsync(File) != 0) bGood = false;
  if (close(File) != 0) bGood = false;
  if (bGood && rename(Temp.c_str(), Path.c_str()) != 0) bGood = false;
  if (!bGood) unlink(Temp.c_str());
  return bGood;
}

}  // namespace

bool CSteamID::IsValid() const {
  const uint32_t Type = GetEAccountType();
  const uint32_t Universe = GetEUniverse();
  if (Type < 1 || Type > 10 || Universe < 1 || Universe > 4) return false;
  if (Type == 1) return GetAccountID() != 0 && GetUnAccountInstance() <= 4;
  if (Type == 7) return GetAccountID() != 0 && GetUnAccountInstance() == 0;
  if (Type == 3 || Type == 4) return GetAccountID() != 0;
  return true;
}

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
      std::unique_lock<std::mutex> Lock(Owner.Mutex);
      // The client's lag: a held write waits, outside the lock, until writes are let go.
      ++Owner.WritesInFlight;
      Owner.MostWritesInFlight = std::max(Owner.MostWritesInFlight, Owner.WritesInFlight);
      Owner.WritesReleased.wait(Lock, [this] { return !Owner.bHoldWrites; });
      --Owner.WritesInFlight;
      if (Owner.bFailWrites) return false;
      FRemoteFile* Found = Owner.FindRemoteFile(Name);
      const uint64_t Others = Owner.RemoteBytes() - (Found ? Found->Bytes.size() : 0);
      if (Others + (uint64_t)Size > Owner.RemoteQuota) return false;
      if (!Owner.RemoteFolder.empty()) {
        if (!IsFlatFileName(Name)) return false;
        if (!WriteFileWhole(Owner.RemoteFolder + "/" + Name, static_cast<const uint8_t*>(Data), (size_t)Size)) {
          return false;
        }
      }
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
      if (!Name || Owner.bFailDeletes) return false;
      for (auto It = Owner.RemoteFiles.begin(); It != Owner.RemoteFiles.end(); ++It) {
        if (It->Name == Name) {
          if (!Owner.RemoteFolder.empty() && unlink((Owner.RemoteFolder + "/" + Name).c_str()) != 0 &&
              errno != ENOENT) {
            return false;
          }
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

  class FUserStats final : public ISteamUserStats {
   public:
    explicit FUserStats(FImpl& InOwner) : Owner(InOwner) {}
    bool RequestCurrentStats() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      ++Owner.RequestStatsCount;
      return true;
    }
    bool SetAchievement(const char* Name) override {
      if (!Name || !Name[0]) return false;
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      Owner.Achievements.push_back(Name);
      return true;
    }
    bool StoreStats() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      ++Owner.StoreStatsCount;
      return true;
    }

   private:
    FImpl& Owner;
  };

  class FUser final : public ISteamUser {
   public:
    explicit FUser(FImpl& InOwner) : Owner(InOwner) {}
    CSteamID GetSteamID() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      return CSteamID(Owner.SteamId);
    }
    bool BLoggedOn() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      return Owner.bLoggedOn;
    }
    SteamAPICall_t RequestEncryptedAppTicket(void* DataToInclude, int32_t DataSize) override {
      if (DataSize < 0 || DataSize > 1024 || (DataSize > 0 && !DataToInclude)) return 0;
      const uint8_t* Data = static_cast<const uint8_t*>(DataToInclude);
      EncryptedAppTicketResponse_t Response;
      SteamAPICall_t Call;
      bool bIOFailure;
      {
        std::lock_guard<std::mutex> Lock(Owner.Mutex);
        Owner.TicketRequests.emplace_back(Data, Data + DataSize);
        if (Owner.bTicketRefused) return 0;
        Call = ++Owner.LastCall;
        if (Owner.bTicketWithheld) return Call;
        Response.m_eResult = Owner.TicketResult;
        bIOFailure = Owner.bTicketIOFailure;
        if (Response.m_eResult == k_EResultOK && !bIOFailure) {
          Owner.Ticket = Owner.TicketBytes;
          if (!Owner.bTicketBytesSet) {
            Owner.Ticket = {'T', 'K', 'T', '1'};
            Owner.Ticket.insert(Owner.Ticket.end(), Data, Data + DataSize);
          }
          Owner.bHasTicket = true;
        }
      }
      FSteamCallbackQueue::PostCallResult(Call, EncryptedAppTicketResponse_t::k_iCallback, &Response,
                                          sizeof(Response), bIOFailure);
      return Call;
    }
    bool GetEncryptedAppTicket(void* Ticket, int32_t MaxTicket, uint32_t* OutTicketSize) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      if (OutTicketSize) *OutTicketSize = 0;
      if (!Owner.bHasTicket || !Ticket || MaxTicket < 0 || Owner.Ticket.size() > (size_t)MaxTicket) return false;
      if (!Owner.Ticket.empty()) memcpy(Ticket, Owner.Ticket.data(), Owner.Ticket.size());
      if (OutTicketSize) *OutTicketSize = (uint32_t)Owner.Ticket.size();
      return true;
    }

   private:
    FImpl& Owner;
  };

  class FFriends final : public ISteamFriends {
   public:
    explicit FFriends(FImpl& InOwner) : Owner(InOwner) {}
    bool RequestUserInformation(CSteamID User, bool) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      auto Found = Owner.Personas.find(User.ConvertToUint64());
      return Found == Owner.Personas.end() || !Found->second.bKnown;
    }
    const char* GetFriendPersonaName(CSteamID User) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      auto Found = Owner.Personas.find(User.ConvertToUint64());
      return Owner.Intern(Found != Owner.Personas.end() && Found->second.bKnown ? Found->second.Name : "[unknown]");
    }
    const char* GetPersonaName() override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      return Owner.Intern(Owner.PersonaName);
    }
    int32_t GetFriendCount(int32_t FriendFlags) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      int32_t Count = 0;
      for (const auto& Friend : Owner.FriendList) Count += (Friend.second & FriendFlags) != 0 ? 1 : 0;
      return Count;
    }
    CSteamID GetFriendByIndex(int32_t Friend, int32_t FriendFlags) override {
      std::lock_guard<std::mutex> Lock(Owner.Mutex);
      int32_t Index = 0;
      for (const auto& Each : Owner.FriendList) {
        if ((Each.second & FriendFlags) == 0) continue;
        if (Index++ == Friend) return CSteamID(Each.first);
      }
      return CSteamID();
    }

   private:
    FImpl& Owner;
  };

  struct FPersona {
    std::string Name;
    bool bKnown = false;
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
  std::string RemoteFolder;
  bool bFailWrites = false;
  bool bFailDeletes = false;
  bool bHoldWrites = false;
  std::condition_variable WritesReleased;
  int32_t WritesInFlight = 0;
  int32_t MostWritesInFlight = 0;
  FRemoteStorage RemoteStorage{*this};
  uint64_t SteamId = 0x0110000100000001ull;
  std::map<uint64_t, FPersona> Personas;
  bool bLoggedOn = true;
  std::string PersonaName = DefaultPersonaName;
  std::vector<std::pair<uint64_t, int32_t>> FriendList;
  // Encrypted application tickets.
  std::vector<uint8_t> TicketBytes;
  bool bTicketBytesSet = false;
  int32_t TicketResult = k_EResultOK;
  bool bTicketIOFailure = false;
  bool bTicketRefused = false;
  bool bTicketWithheld = false;
  SteamAPICall_t LastCall = 0;
  std::vector<uint8_t> Ticket;
  bool bHasTicket = false;
  std::vector<std::vector<uint8_t>> TicketRequests;
  std::vector<std::string> Achievements;
  int32_t StoreStatsCount = 0;
  int32_t RequestStatsCount = 0;
  FUserStats UserStats{*this};
  FUser User{*this};
  FFriends Friends{*this};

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

bool FSteamClient::SetRemoteStorageFolder(const std::string& Folder) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->RemoteFolder.clear();
  Impl->RemoteFiles.clear();
  if (Folder.empty()) return true;
  std::error_code Error;
  std::filesystem::create_directories(Folder, Error);
  if (Error) return false;
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error)) {
    const std::string Name = Entry.path().filename().string();
    // A temporary left by a write that never finished is not a file of the cloud.
    if (Entry.is_regular_file() && !(Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".tmp") == 0)) {
      Names.push_back(Name);
    }
  }
  if (Error) return false;
  std::sort(Names.begin(), Names.end());
  for (const std::string& Name : Names) {
    std::ifstream In(Folder + "/" + Name, std::ios::binary);
    std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    Impl->RemoteFiles.push_back(FImpl::FRemoteFile{Name, std::move(Bytes)});
  }
  Impl->RemoteFolder = Folder;
  return true;
}

void FSteamClient::SetRemoteStorageFailWrites(bool bFail) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bFailWrites = bFail;
}

void FSteamClient::SetRemoteStorageFailDeletes(bool bFail) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bFailDeletes = bFail;
}

void FSteamClient::SetRemoteStorageWritesHeld(bool bHeld) {
  {
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    Impl->bHoldWrites = bHeld;
  }
  Impl->WritesReleased.notify_all();
}

int32_t FSteamClient::GetRemoteStorageWritesWaiting() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bHoldWrites ? Impl->WritesInFlight : 0;
}

int32_t FSteamClient::GetRemoteStorageMostWritesAtOnce() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->MostWritesInFlight;
}

ISteamUserStats* FSteamClient::GetUserStats() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bInitialized ? &Impl->UserStats : nullptr;
}

ISteamUser* FSteamClient::GetUser() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bInitialized ? &Impl->User : nullptr;
}

ISteamFriends* FSteamClient::GetFriends() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bInitialized ? &Impl->Friends : nullptr;
}

void FSteamClient::SetSteamID(uint64_t Id) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->SteamId = Id;
}

void FSteamClient::SetPersona(uint64_t Id, const std::string& Name, bool bNeedsFetch) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->Personas[Id] = FImpl::FPersona{Name, !bNeedsFetch};
}

void FSteamClient::DeliverPersona(uint64_t Id) {
  {
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    auto Found = Impl->Personas.find(Id);
    if (Found == Impl->Personas.end()) return;
    Found->second.bKnown = true;
  }
  PersonaStateChange_t Change;
  Change.m_ulSteamID = Id;
  Change.m_nChangeFlags = 1;
  FSteamCallbackQueue::Post(PersonaStateChange_t::k_iCallback, Change);
}

void FSteamClient::SetLoggedOn(bool bLoggedOn) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bLoggedOn = bLoggedOn;
}

void FSteamClient::SetPersonaName(const std::string& Name) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->PersonaName = Name;
}

void FSteamClient::SetFriends(const std::vector<std::pair<uint64_t, int32_t>>& Friends) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->FriendList = Friends;
}

void FSteamClient::SetEncryptedAppTicket(const std::vector<uint8_t>& Ticket) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->TicketBytes = Ticket;
  Impl->bTicketBytesSet = true;
}

void FSteamClient::SetTicketResult(int32_t Result) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->TicketResult = Result;
}

void FSteamClient::SetTicketIOFailure(bool bFailure) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bTicketIOFailure = bFailure;
}

void FSteamClient::SetTicketRequestsRefused(bool bRefused) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bTicketRefused = bRefused;
}

void FSteamClient::SetTicketAnswersWithheld(bool bWithheld) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bTicketWithheld = bWithheld;
}

std::vector<std::vector<uint8_t>> FSteamClient::GetTicketRequests() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->TicketRequests;
}

std::vector<std::string> FSteamClient::GetAchievementsSet() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->Achievements;
}

int32_t FSteamClient::GetStoreStatsCount() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->StoreStatsCount;
}

int32_t FSteamClient::GetRequestStatsCount() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->RequestStatsCount;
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
  Impl->RemoteFolder.clear();
  Impl->bFailWrites = false;
  Impl->bFailDeletes = false;
  Impl->bHoldWrites = false;
  Impl->MostWritesInFlight = Impl->WritesInFlight;
  Impl->SteamId = 0x0110000100000001ull;
  Impl->Personas.clear();
  Impl->bLoggedOn = true;
  Impl->PersonaName = DefaultPersonaName;
  Impl->FriendList.clear();
  Impl->TicketBytes.clear();
  Impl->bTicketBytesSet = false;
  Impl->TicketResult = k_EResultOK;
  Impl->bTicketIOFailure = false;
  Impl->bTicketRefused = false;
  Impl->bTicketWithheld = false;
  Impl->Ticket.clear();
  Impl->bHasTicket = false;
  Impl->TicketRequests.clear();
  Impl->Achievements.clear();
  Impl->StoreStatsCount = 0;
  Impl->RequestStatsCount = 0;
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
ISteamUserStats* SteamUserStats() { return FSteamClient::Get().GetUserStats(); }
ISteamUser* SteamUser() { return FSteamClient::Get().GetUser(); }
ISteamFriends* SteamFriends() { return FSteamClient::Get().GetFriends(); }
void SteamAPI_SetMiniDumpComment(const char* Comment) { FSteamClient::Get().SetMiniDumpComment(Comment); }
void SteamAPI_WriteMiniDump(uint32_t ExceptionCode, void* ExceptionInfo, uint32_t BuildId) {
  FSteamClient::Get().WriteMiniDump(ExceptionCode, ExceptionInfo, BuildId);
}
