// Demo recording: the engine records the running game into a demo file and plays it back later
// through its demo-recording net driver (UDemoRecDriver, of the class "DemoRecordingDevice" of
// "Engine.Engine" names) and its connection. The console's "DEMOREC <name>" starts a recording,
// "DEMOPLAY <name>" a playback, "DEMOSTOP" ends either; the game engine's tick advances the driver
// before the world.
//
// A demo is a file "<name>.dem" in the demo folder (DemoFolder; a name is a plain file name, never
// a path). It holds the engine version and the licensee version, the frame count (-1 until the
// recording ends), then one record per frame: the frame's time and its packet data (the
// replicated state, which this engine sends none of).
//
// Frames: a recording writes a frame when one is due (UpdateDemoTime: at most NetServerMaxTickRate
// a second unless the world is a dedicated server); a playback reads them, one per tick in a time
// demo, else as the time they recorded has passed (a frame of no time waits, as the engine's
// loop does); at the end it starts over while its play count lasts (0: without end), then the
// program ends with "exitafterplayback", else the playback stops.
//
// Named channels: game objects register a receiver under a name (FDemoRecChannels). While the
// engine's demo records, a channel record (FDemoRecChannelRecord: object references and values,
// references as path names) joins the packet of the next frame written; on playback each record
// of a frame is handed to the receiver of its name when the frame is spent. A frame's packet is a
// run of records {channel name, byte count, bytes}.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"
#include "UnURL.h"

class AActor;
class APlayerController;
class FArchive;
class UDemoRecDriver;

// The receiver of one channel. It leaves the registry when it is destroyed.
class FDemoRecChannelReceiver {
public:
  FDemoRecChannelReceiver() = default;
  FDemoRecChannelReceiver(const FDemoRecChannelReceiver&) = delete;
  FDemoRecChannelReceiver& operator=(const FDemoRecChannelReceiver&) = delete;
  virtual ~FDemoRecChannelReceiver();
  // The object the channel belongs to (none for a receiver of no object).
  virtual UObject* GetChannelObject() = 0;
  // A record of the channel was played back; Reader holds its bytes, references resolved (null
  // where the object is gone).
  virtual void ReceivedMessage(FArchive& Reader) = 0;
  // A demo started or stopped recording or playing.
  virtual void OnDemoStarted() {}
  virtual void OnDemoStopped() {}
};

class FDemoRecChannels {
public:
  // A later registration under the same name takes the name over.
  static void Register(const FString& Name, FDemoRecChannelReceiver* Receiver);
  // Every name the receiver holds; nothing for one not registered.
  static void Unregister(FDemoRecChannelReceiver* Receiver);
  static FDemoRecChannelReceiver* Find(const FString& Name);
  // The engine's demo while it records, else none.
  static UDemoRecDriver* GetRecordingDriver();
  static UBOOL IsRecording() { return GetRecordingDriver() != nullptr; }
  // Every receiver hears that a demo started or stopped.
  static void NotifyDemoStarted();
  static void NotifyDemoStopped();
  // Hands each record of a frame's packet to the receiver of its name; a record of no receiver
  // is passed over, a damaged packet ends where it is damaged.
  static void DeliverPacket(const TArray<BYTE>& Packet);
};

// One record of a channel, written like an object archive (references as path names); it joins
// the recording (when the engine's demo still records) when it goes out of scope.
class FDemoRecChannelRecord : public FArchive {
public:
  explicit FDemoRecChannelRecord(const FString& InChannel);
  ~FDemoRecChannelRecord() override;

  void Serialize(void* V, SQWORD Length) override;
  SQWORD Tell() override;
  SQWORD TotalSize() override;
  FArchive& operator<<(FName& N) override;
  FArchive& operator<<(UObject*& Object) override;

private:
  FString Channel;
  TArray<BYTE> Bytes;
  // An object writer over Bytes.
  FArchive* Writer = nullptr;
};

class UDemoRecConnection : public UObject {
  DECLARE_CLASS(UDemoRecConnection, UObject, CLASS_Transient, Engine)

public:
  enum EConnectionState : BYTE { USOCK_Invalid = 0, USOCK_Closed = 1, USOCK_Pending = 2, USOCK_Open = 3 };
  UDemoRecDriver* Driver = nullptr;
  BYTE State = USOCK_Invalid;
  FURL URL;
  INT CurrentNetSpeed = 0;

  void InitConnection(UDemoRecDriver* InDriver, EConnectionState InState, const FURL& InURL, INT InConnectionSpeed);
  // A recorded player controller arrived: the local player views the game through it.
  virtual void HandleClientPlayer(APlayerController* Controller);
};

class UDemoRecDriver : public UObject {
  DECLARE_CLASS(UDemoRecDriver, UObject, CLASS_Config | CLASS_Transient, Engine)

public:
  // Configured.
  FLOAT NetServerMaxTickRate = 30.f;
  UClass* DemoSpectatorClass = nullptr;

  // Playing back: the connection to the recorded game; recording: none, the connections are the
  // clients'.
  UDemoRecConnection* ServerConnection = nullptr;
  TArray<UDemoRecConnection*> ClientConnections;
  NOT_REFLECTED FString DemoFilename;
  NOT_REFLECTED FURL DemoURL;
  // Frames written or read so far; the recorded count of a playback.
  NOT_REFLECTED INT FrameNum = 0;
  NOT_REFLECTED INT PlaybackTotalFrames = 0;
  DOUBLE PlaybackStartTime = 0.0;
  DOUBLE LastFrameTime = 0.0;
  // Playback's time not yet spent on frames (interpolating playback).
  NOT_REFLECTED FLOAT AccumulatedTime = 0.f;
  NOT_REFLECTED INT PlayCount = 1;
  NOT_REFLECTED UBOOL bExitAfterPlayback = FALSE;
  NOT_REFLECTED UBOOL bSkipChecks = FALSE;
  NOT_REFLECTED UBOOL bTimeDemo = FALSE;
  NOT_REFLECTED UBOOL bAllowInterpolation = TRUE;
  NOT_REFLECTED INT MaxRewindPoints = 30;
  // The spectator a recording spawned.
  AActor* DemoSpectator = nullptr;

  // Where demos are: "Demos/" of the game folder (tests point it elsewhere).
  static FString DemoFolder;
  // The file of a demo name; empty for a name that is not a plain file name.
  static FString GetDemoFilePath(const FString& Name);

  ~UDemoRecDriver() override;

  // Playback of the URL's demo. FALSE, with Error, when it cannot start.
  virtual UBOOL InitConnect(const FURL& ConnectURL, FString& Error);
  // Recording into the URL's demo.
  virtual UBOOL InitListen(const FURL& ListenURL, FString& Error);
  // Whether a demo frame is due this tick; playback may change the frame's time.
  virtual UBOOL UpdateDemoTime(FLOAT* DeltaTime, FLOAT TimeDilation);
  // Once a tick: writes or reads the frames that are due.
  virtual void TickDemo(FLOAT DeltaSeconds);
  // Ends the recording (writing its frame count) or the playback.
  virtual void StopDemo();
  UBOOL IsRecording() const { return FileAr && !ServerConnection && bWriting; }
  UBOOL IsPlaying() const { return FileAr && ServerConnection; }
  // A channel record for the next frame written.
  void AddChannelRecord(const FString& Channel, const TArray<BYTE>& Bytes);

  void BeginDestroy() override;

protected:
  // The net driver's own steps before a connect or a listen (nothing to check without a network).
  virtual UBOOL InitNetDriverConnect(FString& /*Error*/) { return TRUE; }
  virtual UBOOL InitNetDriverListen(FString& /*Error*/) { return TRUE; }
  // What playback and recording share: the file name from the URL's map, counters reset. FALSE
  // for a map text that names no plain file.
  UBOOL InitBase(const FURL& URL, FString& Error);
  // Opens the demo file to read and reads its header.
  UBOOL OpenForReading(FString& Error);
  // Opens it to write and writes the header with the count -1.
  UBOOL OpenForWriting(FString& Error);
  // The URL's playback switches, as the engine reads them.
  void ReadPlaybackSwitches(const FURL& URL);
  void SpawnDemoSpectator();
  // Reads the next frame's record (its packet kept until the frame is spent); FALSE at the end
  // of the file.
  UBOOL ReadFrame(FLOAT& OutDeltaTime);
  // The frame last read is played: counted, and its channel records delivered.
  void SpendFrame();
  // Writes a recording's frame of that time with the channel records made since the last.
  void WriteFrame(FLOAT FrameTime);
  // Back to the first frame, or the end of playback when its count is spent.
  void EndOfPlayback();
  // The time the next frame recorded (read ahead); negative when none is left.
  NOT_REFLECTED FLOAT NextFrameTime = -1.f;

  FArchive* FileAr = nullptr;
  NOT_REFLECTED UBOOL bWriting = FALSE;
  // Recording: the channel records for the next frame; playback: the packet of the frame last read.
  NOT_REFLECTED TArray<BYTE> ChannelPacket;
  SQWORD FirstFrameOffset = 0;

private:
  void CloseFile();
};
