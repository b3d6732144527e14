/*
 * Sends an HTTP request for a service object, parses the reply into that object and keeps it under
 * the request's id until it is released. The store creates the fitting kind and starts it; when
 * the request finishes, OnFinished records the result, ProcessData builds the object through the
 * kind's CreateObject, and Finish hands the result to the completion callback. Callers then fetch
 * the object through the store's typed getters, which give null until the request has completed.
 * Objects handed out stay owned by the cached object, so they die with Release.
 */
#include "ZCachedObject.h"

#include "Nimbrel.h"
#include "ZBufferedReader.h"
#include "ZErrorRegistry.h"
#include "ZGameInterface.h"
#include "ZHttpError.h"
#include "ZHttpRequest.h"
#include "ZLog.h"
#include "ZOEntity.h"
#include "ZOMetadata.h"
#include "ZStringBuilder.h"
#include "ZWebServiceClient.h"

namespace {


// The service's client of a request URL, as reply objects find it.
ZWebServiceClient* ClientOf(const ZUrl& _Url) {
  // Null both when there is no library instance and when no client is found for the URL. The kinds
  // below then build their objects with an empty service URL and no metadata.
  ZNimbrel* Library = ZNimbrel::GetInstance();
  return Library ? Library->FindWebServiceClient(_Url) : nullptr;
}

// Outside bytes in a log line: printable ASCII as it stands, anything else as "\xNN".
ZString Printable(const uint8_t* _Bytes, uint64_t _Count) {
  ZStringBuilder Text(_Count + 16);
  for (uint64_t i = 0; i < _Count; ++i) {
    const uint8_t Byte = _Bytes[i];
    // The backslash is escaped as well, so that an escape in the log cannot be mistaken for text
    // that was really received. A tab, byte 9, comes out as "\x09".
    if (Byte >= 32 && Byte < 127 && Byte != '\\') {
      Text.AppendChar((char)Byte);
    } else {
      Text.Append("\\x");
      Text.AppendHex(Byte, false, nullptr, 2, 2, '0');
    }
  }
  return Text.ToString();
}

}  // namespace

ZCachedObject::ZCachedObject(const ZUrl& _Url, const char* _ContentType, const char* _Method, const ZCustomHeaders* _Headers)
    : mContentType(_ContentType ? _ContentType : ""), mMethod(_Method ? _Method : ""), mHeaders(_Headers) {
  mResult.mUrl = _Url;
}

ZCachedObject::~ZCachedObject() {
  // Both the object already handed out and one parsed but not yet taken belong here, as does a
  // completion that has not run.
  delete mObject;
  delete mNewObject;
  delete mCompletion;
  delete mBody;
}

void ZCachedObject::SetCompletion(ZResultCallback* _Callback) {
  delete mCompletion;
  mCompletion = _Callback;
}

void ZCachedObject::SetBody(ZMemoryBuffer* _Source) {
  // For any other method the source is not touched and its bytes stay where they are.
  if (!mMethod.Equals("POST")) return;
  delete mBody;
  mBody = nullptr;
  if (!_Source) return;
  uint8_t* Data;
  uint64_t Capacity, Written;
  bool bOwned;
  // The bytes are taken over by pointer and not copied, together with the flag that tells whether
  // the buffer owns them.
  if (!_Source->Detach(&Data, &Capacity, &Written, &bOwned)) return;
  mBody = new ZMemoryBuffer;
  mBody->Init(Data, Capacity, Written, bOwned);
}

int32_t ZCachedObject::Start() {
  // While a request is still held, a second Start sends nothing and returns the id of the running
  // one.
  if (mRequest.mUseCount > 0) return mRequest.mRequest->GetId();
  mResult.mStatusCode = -1;
  mResult.mErrorCode = 0;
  mResult.mCategory = 0;
  mRequest = ZGetRequestManager()->CreateHttpRequest(mResult.mUrl, this, true, 30);
  ZHttpRequest* Request = mRequest.mRequest;
  // An id of 0 means failure; the store deletes the object on it.
  if (!Request) return 0;
  mResult.mRequestId = Request->GetId();
  Request->SetMethod(mMethod.CStr());
  Request->SetContentType(mContentType.CStr());
  // This length must equal mWritten, because WriteBodyPiece works out its position in the body
  // from the bytes still remaining.
  Request->SetContentLength(mBody ? mBody->mWritten : 0);
  Request->SetAccept(mContentType.CStr());
  Request->SetUserObject(this);
  if (mHeaders) {
    for (ZCustomHeaders::Iterator It = mHeaders->Begin(); !It.IsEnd(); It.Next()) Request->GetCustomHeaders().Insert(It.Key(), It.Value());
  }
  ZHttpCallbackSet Callbacks;
  if (mBody) Callbacks.mDataNeeded = {this, &ZCachedObject::WriteBodyPiece};
  Callbacks.mFinished = {this, &ZCachedObject::OnFinished};
  Request->Execute(Callbacks);
  return mResult.mRequestId;
}

// Sends the next piece of the body, at most BodyPieceSize bytes. The position follows from what
// remains: with 10000 bytes written and 4000 remaining, the piece starts at offset 6000. A
// remainder larger than the body is refused, since the unsigned subtraction would wrap.
bool ZCachedObject::WriteBodyPiece(void* _UserData, ZHttpRequest* _Request, uint64_t _Remaining) {
  ZCachedObject* Self = static_cast<ZCachedObject*>(_UserData);
  if (!Self || !Self->mRequest.mRequest || !_Request) return false;
  ZCachedObject* Owner = static_cast<ZCachedObject*>(_Request->GetUserObject());
  ZMemoryBuffer* Body = Owner ? Owner->mBody : nullptr;
  if (!Body || !Body->mData || _Remaining > Body->mWritten) return false;
  const uint64_t Offset = Body->mWritten - _Remaining;
  const uint64_t Piece = _Remaining < BodyPieceSize ? _Remaining : BodyPieceSize;
  return _Request->WriteBody(Body->mData + Offset, Piece);
}

bool ZCachedObject::OnFinished(void* _UserData, ZHttpRequest* _Request, int32_t _Error) {
  ZCachedObject* Self = static_cast<ZCachedObject*>(_UserData);
  if (!Self || !Self->mRequest.mRequest) return false;
  // With the user object cleared, WriteBodyPiece finds no owner for this request any more and
  // refuses to write.
  _Request->SetUserObject(nullptr);
  ZHttpUtils::GetRequestResult(Self->mResult, _Request, _Error);
  Self->mResult.mErrors = _Request->GetResponse()->GetErrors();
  // After an error no body is passed, and ProcessData goes straight to the completion. The request
  // is released only after this call, because the body reader comes from its response.
  Self->ProcessData(Self->mResult.mErrorCode == 0 ? _Request->GetResponse()->GetBody() : nullptr);
  ZLOG(ZLOG_Trace, "ZCachedObject::OnFinished", "Releasing HttpRequest 0x%08x", ZLogId(_Request));
  ZGetRequestManager()->ReleaseRequest(Self->mRequest);
  return true;
}

void ZCachedObject::ProcessData(ZBufferedReader* _Body) {
  // The division accepts the whole 2xx range: 204 gives 2 and passes, 304 gives 3 and does not.
  // Other replies keep their status and error code as they are and build no object.
  if (mResult.mCategory == HTTPRESULT_Completed && mResult.mErrorCode == 0 && mResult.mStatusCode / 100 == 2) {
    if (!_Body) {
      Finish();
      return;
    }
    if (_Body->IsEof()) {
      ZLOG(ZLOG_Trace, "ZCachedObject::ProcessData",
           "Success of HttpRequest. No AtomObject could be parse due to lack of content (which is normal).");
      Finish();
      return;
    }
    // The body is read whole first, so that a reply that does not parse can show its last bytes.
    ZArray<uint8_t> Bytes;
    uint8_t Chunk[4096];
    for (uint64_t Got; (Got = _Body->Read(Chunk, sizeof(Chunk))) > 0;) Bytes.AppendRange(Chunk, Got);
    ZMemoryBufferChain* Whole = new ZMemoryBufferChain;
    ZMemoryBuffer* Node = new ZMemoryBuffer;
    // The node does not own the bytes. Bytes is declared before Reader and therefore outlives it.
    Node->Init(Bytes.Data(), Bytes.Count(), Bytes.Count(), false);
    Whole->AppendNode(Node);
    ZBufferedReader Reader(Whole, 32768, true);
    ZOResult* Built = CreateObject(&Reader);
    if (Built && Built->IsValid()) {
      ZLOG(ZLOG_Trace, "ZCachedObject::ProcessData", "Success on reading received AtomBase object from server.");
      // The new object waits in mNewObject and leaves mObject alone, so a pointer handed out
      // earlier stays good until the next TakeObject.
      delete mNewObject;
      mNewObject = Built;
    } else {
      if (!ZGameInterface::IsRetailGame()) {
        // The path without its query: a member-service login carries its password there.
        const ZString Path = mResult.mUrl.ToStringWithoutQuery();
        // Outside text: at most 1023 bytes, unprintable ones escaped.
        const uint64_t Count = Bytes.Count() < 1023 ? Bytes.Count() : 1023;
        // The end of the body is shown, not its start: of 5000 bytes, those from offset 3977 on
        // are logged.
        if (Count) {
          ZLOG(ZLOG_Error, "ZCachedObject::ProcessData",
               "Invalid AtomBase object received from server, path: %s, last %d bytes parsed: <DATA>%s</DATA>", Path.CStr(),
               (int32_t)Count, Printable(Bytes.Data() + Bytes.Count() - Count, Count).CStr());
        } else {
          ZLOG(ZLOG_Error, "ZCachedObject::ProcessData", "Invalid AtomBase object received from server, path: %s NO DATA",
               Path.CStr());
        }
      }
      delete Built;
      // The HTTP exchange itself succeeded, so category and status code stay as they were and only
      // the error code shows that the reply was unusable.
      mResult.mErrorCode = HTTPERR_DataProcessingFailed;
      ZErrorRegistry::GetInstance()->SetLastErrorCode(HttpErrorToResultCode(HTTPERR_DataProcessingFailed), true);
    }
  }
  Finish();
}

void ZCachedObject::Finish() {
  if (!mCompletion) return;
  // The callback gets its own copy of the result. mCompletion is cleared before the call, so a
  // second Finish does nothing and the destructor does not delete a callback that was already
  // passed on.
  mCompletion->mResult = mResult;
  ZResultCallback* Completion = mCompletion;
  mCompletion = nullptr;
  ZCallbackManager::ExecuteCallback(Completion);
}

// Swaps in a newly parsed object and frees the one before it, which ends the life of pointers
// returned earlier. Without a new object the same pointer is returned again, or null if no reply
// was ever parsed.
ZOResult* ZCachedObject::TakeObject(ZRequestResult* _Out) {
  if (_Out) *_Out = mResult;
  if (mNewObject) {
    delete mObject;
    mObject = mNewObject;
    mNewObject = nullptr;
  }
  return mObject;
}

void ZCachedObject::Abort() {
  ZLOG(ZLOG_Trace, "ZCachedObject::Abort", "Aborting cached object 0x%08x, HTTP request 0x%08x", ZLogId(this),
       ZLogId(mRequest.mRequest));
  if (mRequest.mRequest) ZGetRequestManager()->ShutdownRequest(mRequest);
}

// ---- the kinds ----

ZOResult* ZCachedMetadata::CreateObject(ZBufferedReader* _Body) {
  ZNimbrel* Library = ZNimbrel::GetInstance();
  ZWebServiceClient* Game = Library ? Library->GetGameWebServiceClient() : nullptr;
  // The URL is passed on as a pointer that is null without a game client, so that the metadata can
  // tell a missing service from an empty URL.
  const ZUrl GameUrl = Game ? Game->GetServiceUrl() : ZUrl();
  return new ZOMetadata(_Body, GetResult().mUrl, Game ? &GameUrl : nullptr);
}

ZOResult* ZCachedCollection::CreateObject(ZBufferedReader* _Body) {
  ZWebServiceClient* Client = ClientOf(GetResult().mUrl);
  return new ZOEntityCollection(_Body, GetResult().mUrl, Client ? Client->GetServiceUrlText() : ZString(""),
                                Client ? Client->GetMetadata() : nullptr);
}

ZOResult* ZCachedEntity::CreateObject(ZBufferedReader* _Body) {
  ZWebServiceClient* Client = ClientOf(GetResult().mUrl);
  return new ZOEntity(_Body, GetResult().mUrl, Client ? Client->GetServiceUrlText() : ZString(""),
                      Client ? Client->GetMetadata() : nullptr);
}

ZOResult* ZCachedValue::CreateObject(ZBufferedReader* _Body) { return new ZOUntypedReply(_Body); }

// ---- the store ----

ZCachedObjectStore::~ZCachedObjectStore() {
  ZScopedLock Lock(mLock);
  // All requests are aborted before the first object is deleted, because their callbacks carry
  // plain pointers to these objects.
  for (ZTree<int32_t, ZCachedObject*>::Iterator It = mObjects.Begin(); !It.IsEnd(); It.Next()) It.Value()->Abort();
  for (ZTree<int32_t, ZCachedObject*>::Iterator It = mObjects.Begin(); !It.IsEnd(); It.Next()) delete It.Value();
  mObjects.Clear();
}

// Takes over the object and the completion. If no request could be made, deleting the object also
// deletes the completion, which then never runs, and the caller sees only the 0.
int32_t ZCachedObjectStore::Start(ZCachedObject* _Object, ZResultCallback* _Completion, ZMemoryBuffer* _Body) {
  _Object->SetCompletion(_Completion);
  _Object->SetBody(_Body);
  const int32_t Id = _Object->Start();
  if (!Id) {
    delete _Object;
    return 0;
  }
  ZScopedLock Lock(mLock);
  mObjects.Insert(Id, _Object);
  return Id;
}

// The four start functions differ only in the class they create. For an invalid URL no object
// exists that could own the completion, so it is deleted here without being run.
#define NB_START_KIND(Function, Kind)                                                                                  \
  int32_t ZCachedObjectStore::Function(const ZUrl& _Url, ZResultCallback* _Completion, const ZCustomHeaders* _Headers, \
                                       const char* _ContentType, const char* _Method, ZMemoryBuffer* _Body) {          \
    if (!_Url.IsValid()) {                                                                                             \
      delete _Completion;                                                                                              \
      return 0;                                                                                                        \
    }                                                                                                                  \
    return Start(new Kind(_Url, _ContentType, _Method, _Headers), _Completion, _Body);                                 \
  }
NB_START_KIND(StartMetadata, ZCachedMetadata)
NB_START_KIND(StartCollection, ZCachedCollection)
NB_START_KIND(StartEntity, ZCachedEntity)
NB_START_KIND(StartValue, ZCachedValue)
#undef NB_START_KIND

ZOResult* ZCachedObjectStore::Get(int32_t _Id, ZRequestResult* _Out, int32_t _TypeId) {
  // 0 is what a failed start returns, so it never names an entry.
  if (!_Id) return nullptr;
  ZScopedLock Lock(mLock);
  ZTree<int32_t, ZCachedObject*>::Iterator It = mObjects.Find(_Id);
  // For an unknown id or an unfinished request _Out is left unwritten, so a caller must not read
  // it after a null unless it was set beforehand.
  if (It.IsEnd() || It.Value()->GetResult().mCategory != HTTPRESULT_Completed) return nullptr;
  ZOResult* Object = It.Value()->TakeObject(_Out);
  // The result has been written to _Out by now even if the object is missing or of another kind.
  // This check is what makes the static casts in the typed getters below valid.
  return Object && Object->IsKindOf(_TypeId) ? Object : nullptr;
}

ZOMetadata* ZCachedObjectStore::GetMetadata(int32_t _Id, ZRequestResult* _Out) {
  return static_cast<ZOMetadata*>(Get(_Id, _Out, ZOMetadata::TypeId));
}
ZOEntityCollection* ZCachedObjectStore::GetCollection(int32_t _Id, ZRequestResult* _Out) {
  return static_cast<ZOEntityCollection*>(Get(_Id, _Out, ZOEntityCollection::TypeId));
}
ZOEntity* ZCachedObjectStore::GetEntity(int32_t _Id, ZRequestResult* _Out) {
  return static_cast<ZOEntity*>(Get(_Id, _Out, ZOEntity::TypeId));
}
ZOUntypedReply* ZCachedObjectStore::GetValue(int32_t _Id, ZRequestResult* _Out) {
  return static_cast<ZOUntypedReply*>(Get(_Id, _Out, ZOUntypedReply::TypeId));
}

void ZCachedObjectStore::Release(int32_t _Id) {
  ZScopedLock Lock(mLock);
  ZTree<int32_t, ZCachedObject*>::Iterator It = mObjects.Find(_Id);
  if (It.IsEnd()) return;
  ZCachedObject* Object = It.Value();
  // The request is aborted first, since its callbacks point to the object. Pointers obtained from
  // the getters for this id end here too.
  Object->Abort();
  delete Object;
  mObjects.Erase(It);
}

uint64_t ZCachedObjectStore::Count() {
  ZScopedLock Lock(mLock);
  return mObjects.Count();
}
