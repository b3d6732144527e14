// Demo recording and playback.
#include "UnDemoRec.h"

#include "UnArchive.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnControllerPlayer.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnFile.h"
#include "UnObjArchive.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

IMPLEMENT_CLASS(UDemoRecConnection) {
  PROPERTY_FORWARD(Driver, UDemoRecDriver);
  PROPERTY(State);
  PROPERTY(CurrentNetSpeed);
}

IMPLEMENT_CLASS(UDemoRecDriver) {
  CONFIG(Engine);
  PROPERTY(NetServerMaxTickRate, CPF_Config);
  PROPERTY(DemoSpectatorClass, CPF_Config);
  PROPERTY(ServerConnection);
  PROPERTY(ClientConnections);
  PROPERTY(DemoSpectator);
}

// Empty means the Demos folder under the game's directory; see GetDemoFilePath.
FString UDemoRecDriver::DemoFolder;

namespace {
const TCHAR* const DemoExtension = TEXT(".dem");

// A function-local static is built at first use, so a receiver may register at any point of
// start-up. The map holds plain pointers and does not own the receivers.
std::map<std::string, FDemoRecChannelReceiver*>& ChannelReceivers() {
  static std::map<std::string, FDemoRecChannelReceiver*> Receivers;
  return Receivers;
}
}  // namespace

// -- Named channels ---------------------------------------------------------------------------------

FDemoRecChannelReceiver::~FDemoRecChannelReceiver() { FDemoRecChannels::Unregister(this); }

// A later registration under the same name replaces the earlier one, and one receiver may hold
// several names. A null receiver or an empty name is ignored.
void FDemoRecChannels::Register(const FString& Name, FDemoRecChannelReceiver* Receiver) {
  if (!Receiver || Name.IsEmpty()) return;
  ChannelReceivers()[std::string(*Name)] = Receiver;
}

// Walks the whole map because a receiver may be registered under more than one name. The
// destructor calls this, so no entry outlives its receiver.
void FDemoRecChannels::Unregister(FDemoRecChannelReceiver* Receiver) {
  auto& Receivers = ChannelReceivers();
  for (auto It = Receivers.begin(); It != Receivers.end();) {
    if (It->second == Receiver) It = Receivers.erase(It);
    else ++It;
  }
}

FDemoRecChannelReceiver* FDemoRecChannels::Find(const FString& Name) {
  const auto& Receivers = ChannelReceivers();
  const auto It = Receivers.find(std::string(*Name));
  return It == Receivers.end() ? nullptr : It->second;
}

// Null while a demo is being played, so records written then go nowhere.
UDemoRecDriver* FDemoRecChannels::GetRecordingDriver() {
  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  UDemoRecDriver* Driver = Engine ? Engine->DemoRecDriver : nullptr;
  return Driver && Driver->IsRecording() ? Driver : nullptr;
}

namespace {
// Each receiver once, in name order; one that left meanwhile (a receiver may make another go)
// is not told.
template <class F> void ForEachReceiver(F&& Tell) {
  // Told from a copy: a callback may erase its own entry, which would invalidate the iterator of a
  // direct walk.
  std::vector<FDemoRecChannelReceiver*> Receivers;
  for (const auto& Entry : ChannelReceivers()) Receivers.push_back(Entry.second);
  for (FDemoRecChannelReceiver* Receiver : Receivers) {
    bool bStillThere = false;
    // Compares addresses without following them, so a receiver destroyed by an earlier callback is
    // skipped rather than touched.
    for (const auto& Entry : ChannelReceivers()) bStillThere = bStillThere || Entry.second == Receiver;
    if (bStillThere) Tell(Receiver);
  }
}
}  // namespace

void FDemoRecChannels::NotifyDemoStarted() {
  ForEachReceiver([](FDemoRecChannelReceiver* Receiver) { Receiver->OnDemoStarted(); });
}

void FDemoRecChannels::NotifyDemoStopped() {
  ForEachReceiver([](FDemoRecChannelReceiver* Receiver) { Receiver->OnDemoStopped(); });
}

// Splits a frame's packet into its records, each a channel name, a size and that many bytes, as
// AddChannelRecord lays them down. Damage ends the walk, but the records before it have already
// been delivered.
void FDemoRecChannels::DeliverPacket(const TArray<BYTE>& Packet) {
  FMemoryReader Reader(Packet);
  while (!Reader.AtEnd()) {
    FString Channel;
    INT Size = 0;
    Reader << Channel << Size;
    // The size comes from the file, so it is checked against what is left before any memory is
    // taken for it.
    if (Reader.IsError() || Size < 0 || Reader.Tell() + Size > Reader.TotalSize()) return;
    TArray<BYTE> Bytes;
    Bytes.AddZeroed(Size);
    if (Size > 0) Reader.Serialize(Bytes.GetData(), Size);
    if (Reader.IsError()) return;
    // The receiver is looked up per record: one may leave while an earlier record is delivered.
    if (FDemoRecChannelReceiver* Receiver = Find(Channel)) {
      // Each record gets a reader of its own, so a receiver that reads too little does not shift
      // the start of the next record.
      FObjectReader RecordReader(Bytes);
      Receiver->ReceivedMessage(RecordReader);
    }
  }
}

// An archive that gathers one message in Bytes. The message joins the demo when the record is
// destroyed, so its scope decides when it is sent.
FDemoRecChannelRecord::FDemoRecChannelRecord(const FString& InChannel) : Channel(InChannel) {
  ArIsSaving = true;
  Writer = new FObjectWriter(Bytes);
}

FDemoRecChannelRecord::~FDemoRecChannelRecord() {
  // The error state has to be read before the writer is deleted. A message with an error is
  // dropped whole.
  const UBOOL bSound = !IsError() && !Writer->IsError();
  delete Writer;
  if (!bSound) return;
  if (UDemoRecDriver* Driver = FDemoRecChannels::GetRecordingDriver()) Driver->AddChannelRecord(Channel, Bytes);
}

void FDemoRecChannelRecord::Serialize(void* V, SQWORD Length) { Writer->Serialize(V, Length); }
SQWORD FDemoRecChannelRecord::Tell() { return Writer->Tell(); }
SQWORD FDemoRecChannelRecord::TotalSize() { return Writer->TotalSize(); }
// Returns this archive, not the inner writer, so that a chain of << keeps going through the
// record.
FArchive& FDemoRecChannelRecord::operator<<(FName& N) {
  *Writer << N;
  return *this;
}
FArchive& FDemoRecChannelRecord::operator<<(UObject*& Object) {
  *Writer << Object;
  return *this;
}

// Adds the record to those waiting in ChannelPacket; WriteFrame later puts them into the file as
// one frame.
void UDemoRecDriver::AddChannelRecord(const FString& Channel, const TArray<BYTE>& Bytes) {
  if (!IsRecording()) return;
  FMemoryWriter Writer(ChannelPacket, FALSE, TRUE);
  // The stream operators take a reference they could write to, hence the copy of the constant
  // name.
  FString Name = Channel;
  INT Size = Bytes.Num();
  Writer << Name << Size;
  if (Size > 0) Writer.Serialize(const_cast<BYTE*>(Bytes.GetData()), Size);
}

void UDemoRecConnection::InitConnection(UDemoRecDriver* InDriver, EConnectionState InState, const FURL& InURL,
                                        INT InConnectionSpeed) {
  Driver = InDriver;
  State = (BYTE)InState;
  URL = InURL;
  CurrentNetSpeed = InConnectionSpeed;
}

// Ties the controller to the first local player. Without a game viewport or players nothing
// happens.
void UDemoRecConnection::HandleClientPlayer(APlayerController* Controller) {
  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  if (!Controller || !Engine || !Engine->GameViewport || Engine->GameViewport->GamePlayers.Num() == 0) return;
  if (ULocalPlayer* Player = Engine->GameViewport->GamePlayers[0]) Player->Actor = Controller;
}

// Turns a bare name into a file path, so that "test" gives Demos/test.dem under the game's
// directory. A rejected name such as "a/b" gives an empty string, which InitBase reports as an
// error.
FString UDemoRecDriver::GetDemoFilePath(const FString& Name) {
  // Demo names come from the console and URLs: a path, a drive or a parent folder would write or
  // read outside the demo folder.
  if (Name.IsEmpty() || Name.InStr(TEXT("/")) != INDEX_NONE || Name.InStr(TEXT("\\")) != INDEX_NONE ||
      Name.InStr(TEXT(":")) != INDEX_NONE || Name.InStr(TEXT("..")) != INDEX_NONE) {
    return FString();
  }
  FString Folder = DemoFolder.IsEmpty() ? appGameDir() + TEXT("Demos/") : DemoFolder;
  if (!Folder.EndsWith(TEXT("/"))) Folder += TEXT("/");
  return Folder + Name + DemoExtension;
}

UDemoRecDriver::~UDemoRecDriver() { CloseFile(); }

void UDemoRecDriver::BeginDestroy() {
  StopDemo();
  Super::BeginDestroy();
}

// May be called repeatedly, since the pointer is cleared after the first time.
void UDemoRecDriver::CloseFile() {
  if (!FileAr) return;
  FileAr->Close();
  delete FileAr;
  FileAr = nullptr;
}

// Common start for recording and playback. It settles DemoFilename, which both open calls rely on.
UBOOL UDemoRecDriver::InitBase(const FURL& URL, FString& Error) {
  DemoFilename = GetDemoFilePath(URL.Map);
  if (DemoFilename.IsEmpty()) {
    Error = FString::Printf("Invalid demo name: %s", *URL.Map);
    return FALSE;
  }
  FrameNum = 0;
  PlaybackTotalFrames = 0;
  AccumulatedTime = 0.f;
  // A negative time means that no frame has been read ahead yet.
  NextFrameTime = -1.f;
  PlaybackStartTime = appSeconds();
  LastFrameTime = PlaybackStartTime;
  return TRUE;
}

UBOOL UDemoRecDriver::OpenForReading(FString& Error) {
  FileAr = GFileManager->CreateFileReader(*DemoFilename);
  if (!FileAr) {
    Error = FString::Printf("Couldn't open demo file %s for reading", *DemoFilename);
    return FALSE;
  }
  bWriting = FALSE;
  INT EngineVersion = 0, LicenseeVersion = 0;
  *FileAr << EngineVersion << LicenseeVersion << PlaybackTotalFrames;
  if (FileAr->IsError()) {
    Error = FString::Printf("The demo file %s is damaged", *DemoFilename);
    CloseFile();
    return FALSE;
  }
  // The frames start right after the three header numbers. EndOfPlayback returns here to loop.
  FirstFrameOffset = FileAr->Tell();
  return TRUE;
}

UBOOL UDemoRecDriver::OpenForWriting(FString& Error) {
  // The folder is the path up to its last slash; GetDemoFilePath puts one before the name.
  GFileManager->MakeDirectory(*DemoFilename.Left(DemoFilename.InStr(TEXT("/"), TRUE)), TRUE);
  FileAr = GFileManager->CreateFileWriter(*DemoFilename);
  if (!FileAr) {
    Error = FString::Printf("Couldn't open demo file %s for writing", *DemoFilename);
    return FALSE;
  }
  bWriting = TRUE;
  // The frame count is not known yet, so -1 holds its place until StopDemo writes the real number
  // over it.
  INT EngineVersion = GPackageFileVersion, LicenseeVersion = GPackageFileLicenseeVersion, Frames = -1;
  *FileAr << EngineVersion << LicenseeVersion << Frames;
  FirstFrameOffset = FileAr->Tell();
  return TRUE;
}

void UDemoRecDriver::ReadPlaybackSwitches(const FURL& URL) {
  bTimeDemo = URL.HasOption(TEXT("timedemo"));
  bAllowInterpolation = !URL.HasOption(TEXT("disallowinterp"));
  bExitAfterPlayback = URL.HasOption(TEXT("exitafterplayback"));
  PlayCount = appAtoi(URL.GetOption(TEXT("playcount="), TEXT("1")));
  // A play count of 0 stands for endless play and is stored as INT_MAX.
  if (PlayCount == 0) PlayCount = INT_MAX;
  bSkipChecks = URL.HasOption(TEXT("skipchecks"));
}

// Opens a demo for playback. A failure may leave an open file or a half-set driver behind, so the
// caller must then call StopDemo, as UGameEngine::StartDemo does.
UBOOL UDemoRecDriver::InitConnect(const FURL& ConnectURL, FString& Error) {
  if (!InitNetDriverConnect(Error) || !InitBase(ConnectURL, Error)) return FALSE;
  ServerConnection = ConstructObject<UDemoRecConnection>(this);
  ServerConnection->InitConnection(this, UDemoRecConnection::USOCK_Pending, ConnectURL, 1000000);
  if (!OpenForReading(Error)) return FALSE;
  DemoURL = ConnectURL;
  ReadPlaybackSwitches(ConnectURL);
  PlaybackStartTime = LastFrameTime = appSeconds();
  return TRUE;
}

// Opens a demo for recording. The world is checked before the file is opened, so a failure there
// creates no file.
UBOOL UDemoRecDriver::InitListen(const FURL& ListenURL, FString& Error) {
  if (!InitNetDriverListen(Error) || !InitBase(ListenURL, Error)) return FALSE;
  if (!GWorld || !GWorld->GetWorldInfo()) {
    Error = TEXT("No WorldInfo!!");
    return FALSE;
  }
  UDemoRecConnection* Connection = ConstructObject<UDemoRecConnection>(this);
  Connection->InitConnection(this, UDemoRecConnection::USOCK_Open, ListenURL, 1000000);
  ClientConnections.AddItem(Connection);
  if (!OpenForWriting(Error)) return FALSE;
  SpawnDemoSpectator();
  return TRUE;
}

void UDemoRecDriver::SpawnDemoSpectator() {
  if (DemoSpectatorClass && GWorld) DemoSpectator = GWorld->SpawnActor(DemoSpectatorClass, NAME_None, FVector(), FRotator(),
                                                                      nullptr, TRUE);
}

// Reads one frame, the time it lasts and its packet, into OutDeltaTime and ChannelPacket. FALSE
// means the end of the file or a damaged frame, and the callers treat both as the end of playback.
UBOOL UDemoRecDriver::ReadFrame(FLOAT& OutDeltaTime) {
  if (!FileAr || FileAr->AtEnd()) return FALSE;
  INT PacketBytes = 0;
  *FileAr << OutDeltaTime << PacketBytes;
  ChannelPacket.Empty();
  // The packet holds the channels' records; there is no replicated state to apply here.
  if (FileAr->IsError() || PacketBytes < 0 || FileAr->Tell() + PacketBytes > FileAr->TotalSize()) return FALSE;
  ChannelPacket.AddZeroed(PacketBytes);
  if (PacketBytes > 0) FileAr->Serialize(ChannelPacket.GetData(), PacketBytes);
  if (FileAr->IsError()) {
    ChannelPacket.Empty();
    return FALSE;
  }
  return TRUE;
}

void UDemoRecDriver::SpendFrame() {
  ++FrameNum;
  // Taken out first: a receiver may stop the demo while it is told.
  TArray<BYTE> Packet = ChannelPacket;
  ChannelPacket.Empty();
  FDemoRecChannels::DeliverPacket(Packet);
}

void UDemoRecDriver::EndOfPlayback() {
  // The endless value is tested first, so it is not counted down. A count of 3 rewinds at 2 and at
  // 1 and stops at 0, which makes three passes.
  if (PlayCount == INT_MAX || --PlayCount > 0) {
    FileAr->Seek(FirstFrameOffset);
    FrameNum = 0;
    NextFrameTime = -1.f;
    return;
  }
  debugf(NAME_Log, "Demo %s played back: %d frames", *DemoFilename, FrameNum);
  StopDemo();
  if (bExitAfterPlayback) GIsRequestingExit = TRUE;
}

// Tells TickDemo whether a frame is due. In timed playback it also delivers the due frames itself.
UBOOL UDemoRecDriver::UpdateDemoTime(FLOAT* DeltaTime, FLOAT TimeDilation) {
  if (IsRecording()) {
    const DOUBLE Now = appSeconds();
    const UBOOL bDedicated = GWorld && GWorld->GetWorldInfo() && GWorld->GetWorldInfo()->NetMode == NM_DedicatedServer;
    // With a rate of 30, a frame is due once 1/30 second has passed since the last one. Until then
    // the records wait in ChannelPacket.
    if (!bDedicated && NetServerMaxTickRate > 0.f && Now - LastFrameTime < 1.0 / NetServerMaxTickRate) return FALSE;
    LastFrameTime = Now;
    return TRUE;
  }
  if (!IsPlaying()) return FALSE;
  // These modes play one recorded frame per tick, whatever its time; TickDemo does the reading.
  if (bTimeDemo || !bAllowInterpolation) return TRUE;
  // The recorded frames' times are spent as the game's time passes; a frame of no time is never
  // spent (the engine's playback waits there).
  AccumulatedTime += *DeltaTime * TimeDilation;
  if (NextFrameTime < 0.f && !ReadFrame(NextFrameTime)) {
    EndOfPlayback();
    return FALSE;
  }
  UBOOL bDue = FALSE;
  // One tick may spend several frames, and the remainder carries over. With 0.25 saved up and
  // frames of 0.1 and 0.2, the first is spent and 0.15 waits for the second.
  while (IsPlaying() && NextFrameTime > 0.f && AccumulatedTime >= NextFrameTime) {
    AccumulatedTime -= NextFrameTime;
    SpendFrame();
    bDue = TRUE;
    // A receiver may have stopped the demo and so closed the file, which leaves nothing more to
    // read.
    if (!IsPlaying()) break;
    if (!ReadFrame(NextFrameTime)) {
      EndOfPlayback();
      break;
    }
  }
  return bDue;
}

void UDemoRecDriver::TickDemo(FLOAT DeltaSeconds) {
  if (!FileAr) return;
  FLOAT FrameTime = DeltaSeconds;
  const FLOAT Dilation = GWorld && GWorld->GetWorldInfo() ? GWorld->GetWorldInfo()->TimeDilation : 1.f;
  if (!UpdateDemoTime(&FrameTime, Dilation)) return;
  if (IsRecording()) {
    WriteFrame(FrameTime);
  } else if (IsPlaying() && (bTimeDemo || !bAllowInterpolation)) {
    FLOAT Recorded = 0.f;
    if (ReadFrame(Recorded)) {
      SpendFrame();
    } else {
      EndOfPlayback();
    }
  }
}

// Writes the layout that ReadFrame expects: time, packet size, packet. A frame without records is
// written too, because its time counts in playback.
void UDemoRecDriver::WriteFrame(FLOAT FrameTime) {
  INT PacketBytes = ChannelPacket.Num();
  *FileAr << FrameTime << PacketBytes;
  if (PacketBytes > 0) FileAr->Serialize(ChannelPacket.GetData(), PacketBytes);
  ChannelPacket.Empty();
  ++FrameNum;
}

// Ends recording or playback and releases the file and the spectator. The engine also calls it to
// clear up after a failed start.
void UDemoRecDriver::StopDemo() {
  if (IsRecording()) {
    // Records made since the last frame get a frame of their own, of the time since; never one
    // of no time, where playback would wait for good.
    if (ChannelPacket.Num() > 0) {
      const DOUBLE Now = appSeconds();
      WriteFrame(Max((FLOAT)(Now - LastFrameTime), 1.e-4f));
      LastFrameTime = Now;
    }
    // The frame count replaces the placeholder.
    const SQWORD End = FileAr->Tell();
    // The frame count is the last INT of the header, directly before the first frame.
    FileAr->Seek(FirstFrameOffset - (SQWORD)sizeof(INT));
    *FileAr << FrameNum;
    FileAr->Seek(End);
    debugf(NAME_Log, "Demo %s recorded: %d frames", *DemoFilename, FrameNum);
  }
  CloseFile();
  ChannelPacket.Empty();
  if (DemoSpectator && GWorld) GWorld->DestroyActor(DemoSpectator);
  DemoSpectator = nullptr;
}
