// What the metric appenders need of the online services, as the online subsystem provides it.
// The engine cannot see the online library; the subsystem implements IMetricOnlineHook over it
// and provides itself through GMetricOnlineHookProviders while it is up.
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"
#include "UnString.h"

#include <memory>

// A TCP connection of the online library.
class IMetricSocket {
public:
  virtual ~IMetricSocket() = default;
  // Open, readable and writable; otherwise the socket is closed and the answer is false.
  virtual UBOOL IsConnected() = 0;
  // _bSecure asks for TLS, _bNoDelay sends small writes at once; the time-outs are for the
  // connection and for each send.
  virtual UBOOL Connect(const ANSICHAR* _Host, INT _Port, UBOOL _bSecure, UBOOL _bNoDelay, INT _ConnectTimeoutMs,
                        INT _SendTimeoutMs) = 0;
  // The bytes of the text, without its terminator; false when they could not all be sent.
  virtual UBOOL SendBuffer(const ANSICHAR* _Text) = 0;
  virtual void Close() = 0;
};

// A metric of the online library's metric service; whoever asked for it deletes it.
class IOnlineMetric {
public:
  virtual ~IOnlineMetric() = default;
  virtual const ANSICHAR* GetName() const = 0;
  virtual void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) = 0;
  virtual void SetInt(const ANSICHAR* _Key, INT _Value) = 0;
  virtual void SetInt64(const ANSICHAR* _Key, SQWORD _Value) = 0;
  virtual void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) = 0;
};

// The online library's metric service for one address: it batches metrics and posts them.
class IOnlineMetricService {
public:
  virtual ~IOnlineMetricService() = default;
  // Null when the service makes no metric of that name.
  virtual IOnlineMetric* CreateMetric(const ANSICHAR* _Name) = 0;
  // Copies the metric's values into the pending batch; the caller keeps its metric.
  virtual void AddMetric(const IOnlineMetric& _Metric) = 0;
  // Posts the pending batch.
  virtual void Flush() = 0;
};

class IMetricOnlineHook {
public:
  virtual ~IMetricOnlineHook() = default;
  // A new socket, or null. A socket is handed back with ReleaseSocket once closed.
  virtual IMetricSocket* CreateSocket() = 0;
  virtual void ReleaseSocket(IMetricSocket* _Socket) = 0;
  // Whether the online library runs; nothing below works while it does not.
  virtual UBOOL IsLibraryRunning() = 0;
  // The host of the online services.
  virtual FString GetServicesHost() = 0;
  // The address read into the library's URL form and written back; empty when it is not one.
  virtual FString ParseURL(const FString& _Url) = 0;
  // The metric service for the address, or null. It stays usable after the library stops, but
  // posts nothing until it runs again.
  virtual std::shared_ptr<IOnlineMetricService> CreateMetricService(const FString& _Url) = 0;
};

// The first listener that provides the online services sets OutHook and returns true.
extern TMulticastHook<bool(IMetricOnlineHook*& OutHook)> GMetricOnlineHookProviders;
// The services provided; null while no online subsystem is up.
IMetricOnlineHook* GetMetricOnlineHook();
