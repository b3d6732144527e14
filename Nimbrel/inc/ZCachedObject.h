// One web-service request with the object its reply becomes (the service metadata, a collection
// of entities, an entity or an untyped reply), kept by request id until the caller releases it;
// and the store of a client's cached objects.
#pragma once

#include "ZHttpRequestManager.h"
#include "ZHttpUtils.h"
#include "ZMemoryBuffer.h"
#include "ZMutex.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZTree.h"

#include <cstdint>

class ZBufferedReader;
class ZOEntity;
class ZOEntityCollection;
class ZOMetadata;
class ZOResult;
class ZOUntypedReply;
class ZResultCallback;

using ZCustomHeaders = ZTree<ZString, ZString>;

class ZCachedObject : public ZObject {
public:
  // POST bodies go out in pieces of this many bytes at most.
  static constexpr uint64_t BodyPieceSize = 32768;

  ZCachedObject(const ZUrl& _Url, const char* _ContentType, const char* _Method, const ZCustomHeaders* _Headers);
  ~ZCachedObject() override;
  ZCachedObject(const ZCachedObject&) = delete;
  ZCachedObject& operator=(const ZCachedObject&) = delete;

  virtual ZOResult* CreateObject(ZBufferedReader* _Body) = 0;

  void SetCompletion(ZResultCallback* _Callback);
  // Only a "POST" keeps a body: the source's bytes move over without a copy.
  void SetBody(ZMemoryBuffer* _Source);
  int32_t Start();
  ZOResult* TakeObject(ZRequestResult* _Out);
  void Abort();

  const ZRequestResult& GetResult() const { return mResult; }
  bool HasBody() const { return mBody != nullptr; }
  const ZHttpRequestHandle& GetRequest() const { return mRequest; }

  static bool WriteBodyPiece(void* _UserData, ZHttpRequest* _Request, uint64_t _Remaining);
  static bool OnFinished(void* _UserData, ZHttpRequest* _Request, int32_t _Error);

private:
  void ProcessData(ZBufferedReader* _Body);
  void Finish();

  ZResultCallback* mCompletion = nullptr;
  ZRequestResult mResult;
  ZString mContentType;
  ZString mMethod;
  ZOResult* mObject = nullptr;
  ZOResult* mNewObject = nullptr;
  ZHttpRequestHandle mRequest;
  const ZCustomHeaders* mHeaders;
  ZMemoryBuffer* mBody = nullptr;
};

class ZCachedMetadata : public ZCachedObject {
public:
  using ZCachedObject::ZCachedObject;
  ZOResult* CreateObject(ZBufferedReader* _Body) override;
};
class ZCachedCollection : public ZCachedObject {
public:
  using ZCachedObject::ZCachedObject;
  ZOResult* CreateObject(ZBufferedReader* _Body) override;
};
class ZCachedEntity : public ZCachedObject {
public:
  using ZCachedObject::ZCachedObject;
  ZOResult* CreateObject(ZBufferedReader* _Body) override;
};
class ZCachedValue : public ZCachedObject {
public:
  using ZCachedObject::ZCachedObject;
  ZOResult* CreateObject(ZBufferedReader* _Body) override;
};

class ZCachedObjectStore : public ZObject {
public:
  ZCachedObjectStore() = default;
  // Every request still in flight is aborted and every cached object deleted; no completion runs.
  ~ZCachedObjectStore() override;
  ZCachedObjectStore(const ZCachedObjectStore&) = delete;
  ZCachedObjectStore& operator=(const ZCachedObjectStore&) = delete;

  // The request id, 0 when nothing was sent (an invalid URL, or a request that did not start).
  int32_t StartMetadata(const ZUrl& _Url, ZResultCallback* _Completion, const ZCustomHeaders* _Headers,
                        const char* _ContentType, const char* _Method, ZMemoryBuffer* _Body);
  int32_t StartCollection(const ZUrl& _Url, ZResultCallback* _Completion, const ZCustomHeaders* _Headers,
                          const char* _ContentType, const char* _Method, ZMemoryBuffer* _Body);
  int32_t StartEntity(const ZUrl& _Url, ZResultCallback* _Completion, const ZCustomHeaders* _Headers,
                      const char* _ContentType, const char* _Method, ZMemoryBuffer* _Body);
  int32_t StartValue(const ZUrl& _Url, ZResultCallback* _Completion, const ZCustomHeaders* _Headers,
                     const char* _ContentType, const char* _Method, ZMemoryBuffer* _Body);

  // A finished request's reply of the kind, or null; it stays the cached object's until Release.
  ZOMetadata* GetMetadata(int32_t _Id, ZRequestResult* _Out);
  ZOEntityCollection* GetCollection(int32_t _Id, ZRequestResult* _Out);
  ZOEntity* GetEntity(int32_t _Id, ZRequestResult* _Out);
  ZOUntypedReply* GetValue(int32_t _Id, ZRequestResult* _Out);
  void Release(int32_t _Id);
  uint64_t Count();

private:
  int32_t Start(ZCachedObject* _Object, ZResultCallback* _Completion, ZMemoryBuffer* _Body);
  ZOResult* Get(int32_t _Id, ZRequestResult* _Out, int32_t _TypeId);

  ZTree<int32_t, ZCachedObject*> mObjects;
  ZMutex mLock;
};
