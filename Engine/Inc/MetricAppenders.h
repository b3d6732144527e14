// The Engine package's metric appenders (the interface is MetricAppender.h):
//   UBufferedMetricAppender    keeps records while its target cannot take them, then replays them
//   UDebugMetricAppender       takes everything and writes nothing
//   UJSONDeviceMetricAppender  one "Name={...}" line per metric, to a file in the log folder
//   UJSONSocketMetricAppender  the same lines to a TCP peer
//   UNimbrelMetricAppender     the online library's metric service
// Each appender owns the records it hands out; one of them (the spare) is kept for reuse, the
// others are made when the spare is in use and destroyed when they come back.
#pragma once

#include "CoreTypes.h"
#include "Json.h"
#include "MetricAppender.h"
#include "UnArray.h"
#include "UnString.h"

#include <memory>

class FOutputDeviceFile;
class IMetricSocket;
class IOnlineMetric;
class IOnlineMetricService;

// ----------------------------------------------------------------------------------------------
// Records.

// A record kept by a buffered appender: the name and the parameters in the order they were set.
class FBufferedMetric : public FMetric {
public:
  // Value kinds of the parameters.
  enum EValueKind : INT {
    VALUE_String = 1,
    VALUE_Bool = 2,
    VALUE_Int = 3,
    VALUE_Float = 4,
    VALUE_Double = 5,
    VALUE_Int64 = 6,
    VALUE_UInt64 = 7,
  };
  struct FParam {
    EValueKind Kind;
    // The bool and int in the low 32 bits, the float as its 32-bit pattern.
    QWORD Value;
    FString String;
    FString Key;
  };

  FBufferedMetric(const class UBufferedMetricAppender* _Owner, const ANSICHAR* _Name);

  using FMetric::SetString;
  INT GetType() const override { return METRICTYPE_Buffered; }
  const ANSICHAR* GetName() const override { return *mName; }
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override;
  void SetBool(const ANSICHAR* _Key, UBOOL _bValue) override;
  void SetInt(const ANSICHAR* _Key, INT _Value) override;
  void SetFloat(const ANSICHAR* _Key, FLOAT _Value) override;
  void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) override;
  void SetInt64(const ANSICHAR* _Key, SQWORD _Value) override;
  void SetUInt64(const ANSICHAR* _Key, QWORD _Value) override;

  const TArray<FParam>& GetParams() const { return mParams; }
  const class UBufferedMetricAppender* GetOwner() const { return mOwner; }
  // Sets the parameters on another record, in order, each through the setter of its kind.
  void Replay(FMetric& _Target) const;
  // Another name, no parameters.
  void Reset(const ANSICHAR* _Name);

private:
  void Add(EValueKind _Kind, const ANSICHAR* _Key, QWORD _Value, const ANSICHAR* _String = nullptr);

  const class UBufferedMetricAppender* mOwner;
  FString mName;
  TArray<FParam> mParams;
};

// A record of the debug appender: a name, and setters that ignore their input.
class FDebugMetric : public FMetric {
public:
  explicit FDebugMetric(const ANSICHAR* _Name) : mName(_Name) {}

  INT GetType() const override { return METRICTYPE_Debug; }
  const ANSICHAR* GetName() const override { return *mName; }
  // The 8-bit and engine-string setters go through the wide one, which does nothing.
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override;
  void SetString(const ANSICHAR* _Key, const FString& _Value) override;
  void SetString(const ANSICHAR*, const UNICHAR*) override {}
  void SetBool(const ANSICHAR*, UBOOL) override {}
  void SetInt(const ANSICHAR*, INT) override {}
  void SetFloat(const ANSICHAR*, FLOAT) override {}
  void SetDouble(const ANSICHAR*, DOUBLE) override {}
  void SetInt64(const ANSICHAR*, SQWORD) override {}
  void SetUInt64(const ANSICHAR*, QWORD) override {}

  void SetName(const ANSICHAR* _Name) { mName = _Name; }

private:
  FString mName;
};

// A record of the JSON appenders: the metric's JSON object, which starts with the appender's
// build-version fields, and the line made of it.
class FJsonMetric : public FMetric {
public:
  FJsonMetric(const ANSICHAR* _Name, const FJsonWriter& _Writer) : mWriter(_Writer), mName(_Name) {}

  using FMetric::SetString;
  INT GetType() const override { return METRICTYPE_Json; }
  const ANSICHAR* GetName() const override { return *mName; }
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override;
  void SetBool(const ANSICHAR* _Key, UBOOL _bValue) override;
  void SetInt(const ANSICHAR* _Key, INT _Value) override;
  void SetFloat(const ANSICHAR* _Key, FLOAT _Value) override;
  void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) override;
  void SetInt64(const ANSICHAR* _Key, SQWORD _Value) override;
  void SetUInt64(const ANSICHAR* _Key, QWORD _Value) override;

  FJsonWriter& GetWriter() { return mWriter; }
  // "Name={...}", without a line terminator. Made once: the object is closed then, and later
  // calls give the same line.
  const FJsonText& GetLine();
  // Starts the record again with another name and writer.
  void Reset(const ANSICHAR* _Name, const FJsonWriter& _Writer);

private:
  FJsonWriter mWriter;
  FString mName;
  FJsonText mLine;
  UBOOL mbLineBuilt = FALSE;
};

// A record of the online appender: the library metric it fills, under typed keys ("i32_Height").
class FNimbrelMetric : public FMetric {
public:
  // Takes the library metric (may be null).
  explicit FNimbrelMetric(IOnlineMetric* _LibraryMetric) : mLibraryMetric(_LibraryMetric) {}
  ~FNimbrelMetric() override;
  FNimbrelMetric(const FNimbrelMetric&) = delete;
  FNimbrelMetric& operator=(const FNimbrelMetric&) = delete;

  using FMetric::SetString;
  INT GetType() const override { return METRICTYPE_Online; }
  const ANSICHAR* GetName() const override;
  // The value escaped as JSON strings are.
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override;
  void SetBool(const ANSICHAR* _Key, UBOOL _bValue) override;
  void SetInt(const ANSICHAR* _Key, INT _Value) override;
  void SetFloat(const ANSICHAR* _Key, FLOAT _Value) override;
  // Clamped to -1e30..1e30; a NaN is -1e30.
  void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) override;
  void SetInt64(const ANSICHAR* _Key, SQWORD _Value) override;
  void SetUInt64(const ANSICHAR* _Key, QWORD _Value) override;

  IOnlineMetric* GetLibraryMetric() const { return mLibraryMetric; }
  // Destroys the library metric held, and takes _LibraryMetric instead.
  void SetLibraryMetric(IOnlineMetric* _LibraryMetric);

private:
  // The typed key in mKey ("<prefix>_<key>"), or null when the key is hidden (starts with '_').
  const ANSICHAR* TypedKey(const ANSICHAR* _Prefix, const ANSICHAR* _Key);

  IOnlineMetric* mLibraryMetric;
  ANSICHAR mKey[1024] = {};
};

// The one record an appender keeps for reuse: NewMetric hands it out while it is free and a new
// record while it is taken (a caller may hold several); given back, the spare is cleared and free
// again, any other record is deleted. In use is kept apart from the name: a metric may be named "".
template <typename TRecord>
class TSpareMetricRecord {
public:
  TSpareMetricRecord() = default;
  TSpareMetricRecord(const TSpareMetricRecord&) = delete;
  TSpareMetricRecord& operator=(const TSpareMetricRecord&) = delete;
  ~TSpareMetricRecord() { Release(); }

  // Make() builds a new record; Reuse(record) readies the free spare for the new metric.
  template <typename FMake, typename FReuse>
  TRecord* Take(FMake&& Make, FReuse&& Reuse) {
    if (!mSpare) {
      mSpare = Make();
    } else if (!mbInUse) {
      Reuse(*mSpare);
    } else {
      return Make();
    }
    mbInUse = TRUE;
    return mSpare;
  }
  // Clear(record) empties the spare when it is the one given back.
  template <typename FClear>
  void GiveBack(FMetric* Record, FClear&& Clear) {
    if (Record == mSpare) {
      Clear(*mSpare);
      mbInUse = FALSE;
    } else {
      delete Record;
    }
  }
  void Release() {
    delete mSpare;
    mSpare = nullptr;
    mbInUse = FALSE;
  }

private:
  TRecord* mSpare = nullptr;
  UBOOL mbInUse = FALSE;
};

// ----------------------------------------------------------------------------------------------
// Appenders.

// Store and forward. Records saved while the target cannot take metrics wait in a ring of at
// most max(Size, 1), the oldest dropped first, and reach the target in the order they were saved,
// before any metric that passes straight through. A record the target hands out passes through.
class UBufferedMetricAppender : public UMetricAppenderBase {
  DECLARE_CLASS(UBufferedMetricAppender, UMetricAppenderBase, 0, Engine)

public:
  // Where the records go in the end (may be null: they then wait until destruction).
  UMetricAppenderBase* Target = nullptr;
  INT Size = 0;

  FMetric* NewMetric(const ANSICHAR* _Name) override;
  void SaveMetric(FMetric* _Metric) override;
  void DiscardMetric(FMetric* _Metric) override;
  void Flush() override;
  // Flushes into a target that is still alive, then destroys the records.
  void BeginDestroy() override;

  // Records waiting, oldest first.
  INT NumWaiting() const;
  const FBufferedMetric* GetWaiting(INT _Index) const;

private:
  UBOOL IsOwnRecord(const FMetric* _Metric) const;
  // Replays waiting records into the target while it takes them.
  void Drain();
  void Append(const FBufferedMetric& _Metric);
  void DropOldest();
  void DestroyRecords();

  // One slot always stays empty: the ring is full when head = tail + 1 (modulo its size).
  TArray<FBufferedMetric*> mRing;
  INT mHead = 0;
  INT mTail = 0;
  TSpareMetricRecord<FBufferedMetric> mSpare;
};

class UDebugMetricAppender : public UMetricAppenderBase {
  DECLARE_CLASS(UDebugMetricAppender, UMetricAppenderBase, 0, Engine)

public:
  BITFIELD bVerbose : 1 = 0;

  FMetric* NewMetric(const ANSICHAR* _Name) override;
  // As DiscardMetric.
  void SaveMetric(FMetric* _Metric) override;
  void DiscardMetric(FMetric* _Metric) override;
  void Flush() override {}
  void BeginDestroy() override;

private:
  TSpareMetricRecord<FDebugMetric> mSpare;
};

// One line per metric: its name, "=", and a JSON object whose first members are the build-version
// record ("GloamVersion", "GloamChangelist", "GloamBranchId", "GloamPlatform",
// "GloamConfiguration", "SessionID"), the same for every metric of one appender object.
class UJSONMetricAppenderBase : public UMetricAppenderBase {
  DECLARE_ABSTRACT_CLASS(UJSONMetricAppenderBase, UMetricAppenderBase, 0, Engine)

public:
  FMetric* NewMetric(const ANSICHAR* _Name) override;
  void SaveMetric(FMetric* _Metric) override;
  void DiscardMetric(FMetric* _Metric) override;
  // Delivers one line (without its terminator).
  virtual void SendString(const FJsonText& /*_Line*/) PURE_VIRTUAL(JSONMetricAppenderBase::SendString, )
  void BeginDestroy() override;

  // The build-version record's object, still open; null before the first NewMetric.
  const FJsonMetric* GetVersionRecord() const { return mVersionRecord; }

private:
  TSpareMetricRecord<FJsonMetric> mSpare;
  FJsonMetric* mVersionRecord = nullptr;
};

// Lines go to a file of the engine's file device at Path. Path is taken inside the program's log
// folder (GetLogFolder); an absolute path or one that climbs out with ".." writes nothing.
class UJSONDeviceMetricAppender : public UJSONMetricAppenderBase {
  DECLARE_CLASS(UJSONDeviceMetricAppender, UJSONMetricAppenderBase, 0, Engine)

public:
  FString Path;

  void SendString(const FJsonText& _Line) override;
  void Flush() override;
  void BeginDestroy() override;

  // The program's log folder: the game folder's "Logs/".
  static FString GetLogFolder();
  // Where a Path leads inside the log folder; empty when the path is refused.
  static FString ResolvePath(const FString& _Path);
  // The device, once the first line made it (null while the path is refused).
  FOutputDeviceFile* GetDevice() const { return mDevice; }

private:
  FOutputDeviceFile* mDevice = nullptr;
  NOT_REFLECTED UBOOL mbPathRefused = FALSE;
};

// Lines go to Host:Port over plain TCP, each followed by a line feed. The socket comes from the
// online subsystem; it is connected when first needed and again on the next metric after it
// failed. Lines are dropped while it cannot connect (put a buffered appender in front to keep them).
class UJSONSocketMetricAppender : public UJSONMetricAppenderBase {
  DECLARE_CLASS(UJSONSocketMetricAppender, UJSONMetricAppenderBase, 0, Engine)

public:
  INT Port = 0;
  FString Host;

  // Tries to connect first.
  FMetric* NewMetric(const ANSICHAR* _Name) override;
  void SendString(const FJsonText& _Line) override;
  void Flush() override {}
  // Closes the socket and hands it back.
  void BeginDestroy() override;

  // Connected, or connected now.
  UBOOL Connect();

  static constexpr INT ConnectTimeoutMs = 10000;

private:
  IMetricSocket* mSocket = nullptr;
};

// Metrics go to the online library's metric service, which batches and posts them. While the
// library does not run, NewMetric gives null, so a buffered appender in front keeps the metrics.
class UNimbrelMetricAppender : public UMetricAppenderBase {
  DECLARE_CLASS(UNimbrelMetricAppender, UMetricAppenderBase, 0, Engine)

public:
  // The service's address; empty means the default endpoint, "https://<services host>/game/".
  FString ServiceURL;

  FMetric* NewMetric(const ANSICHAR* _Name) override;
  void SaveMetric(FMetric* _Metric) override;
  void DiscardMetric(FMetric* _Metric) override;
  void Flush() override;
  void BeginDestroy() override;

  // The service, obtained when first needed and kept; null while the library does not run.
  IOnlineMetricService* GetService();

private:
  FNimbrelMetric* mSpare = nullptr;
  std::shared_ptr<IOnlineMetricService> mService;
};
