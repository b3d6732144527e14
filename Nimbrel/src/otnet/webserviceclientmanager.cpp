#include "ZWebServiceClient.h"

#include "ZLog.h"
#include "ZThread.h"

ZWebServiceClientManager::~ZWebServiceClientManager() { DestroyAll(); }

void ZWebServiceClientManager::DestroyAll() {
  ZScopedLock Lock(mLock);
  // Each entry leaves the array before its client goes: a client's last metric upload looks the
  // clients up, and must not find one already destroyed.
  while (mEntries.Count()) {
    const FEntry Entry = mEntries[0];
    mEntries.RemoveAt(0);
    if (Entry.mUseCount > 0) {
      ZLOG(ZLOG_Warn, "ZWebServiceClientManager::~ZWebServiceClientManager", "WebServiceClient %s is still is use (not released)",
           ZUrl(Entry.mUrl.CStr()).ToStringWithoutQuery().CStr());
    }
    delete Entry.mClient;
  }
  mEntries.Reset(16);
}

ZWebServiceClientManager::FEntry* ZWebServiceClientManager::Lookup(const ZString& _Text) {
  for (uint64_t i = 0; i < mEntries.Count(); ++i) {
    if (_Text.StartsWith(mEntries[i].mUrl)) return &mEntries[i];
  }
  return nullptr;
}

ZWebServiceClient* ZWebServiceClientManager::Create(const char* _Url, const ZWebServiceCompletion& _Completion,
                                                    const char* const* _Headers, int32_t _Count, bool _bMetrics) {
  ZString Key = ZUrl(_Url ? _Url : "").ToString();
  if (!Key.EndsWith("/")) Key = Key + "/";
  ZScopedLock Lock(mLock);
  FEntry* Entry = Lookup(Key);
  if (!Entry) {
    ZLOG(ZLOG_Trace, "ZWebServiceClientManager::Create", "Did not find any consumer for %s url. Creating one.",
         ZUrl(_Url ? _Url : "").ToStringWithoutQuery().CStr());
    ZWebServiceClient* Client = new ZWebServiceClient(ZUrl(Key.CStr()));
    mEntries.Append(FEntry{0, Key, Client});
    Entry = &mEntries[mEntries.Count() - 1];
    Client->Initialize(_Completion, _Headers, _Count, _bMetrics);
  } else if (Entry->mClient->GetState() == ZWebServiceClient::State_Ready) {
    ZWebServiceClient* Client = Entry->mClient;
    Client->ParseCustomHeaders(_Headers, _Count);
    Client->RegisterCallback(Client->GetMetadataRequestId(), _Completion);
    ZRequestResult Ready;
    Ready.mStatusCode = 200;
    Ready.mCategory = HTTPRESULT_Completed;
    Ready.mRequestId = Client->GetMetadataRequestId();
    Ready.mUrl = ZUrl((Key + "nb_GetServiceInfo").CStr());
    Client->DeliverResult(Ready);
  } else {
    Entry->mClient->SetState(ZWebServiceClient::State_Initializing);
    Entry->mClient->Initialize(_Completion, _Headers, _Count, false);
  }
  ZAtomicAdd(&Entry->mUseCount, 1);
  return Entry->mClient;
}

ZWebServiceClient* ZWebServiceClientManager::Find(const ZUrl& _Url) {
  ZScopedLock Lock(mLock);
  FEntry* Entry = Lookup(_Url.ToString());
  return Entry && Entry->mUseCount > 0 ? Entry->mClient : nullptr;
}

void ZWebServiceClientManager::AddRef(ZWebServiceClient* _Client) {
  if (!_Client) return;
  ZScopedLock Lock(mLock);
  if (FEntry* Entry = Lookup(_Client->GetServiceUrlText())) ZAtomicAdd(&Entry->mUseCount, 1);
}

void ZWebServiceClientManager::Release(ZWebServiceClient* _Client, bool _bForce) {
  if (!_Client) return;
  ZScopedLock Lock(mLock);
  FEntry* Entry = Lookup(_Client->GetServiceUrlText());
  if (!Entry) return;
  ZAtomicAdd(&Entry->mUseCount, -1);
  if (!_bForce && !(Entry->mClient->GetState() == ZWebServiceClient::State_Failed && Entry->mUseCount <= 0)) return;
  const ZString Url = Entry->mUrl;
  for (ZArray<FEntry>::Iterator It = mEntries.Begin(); !It.IsEnd(); It.Next()) {
    if (It.Get().mClient != _Client || !It.Get().mUrl.Equals(Url)) continue;
    It.RemoveCurrent();
    delete _Client;
    return;
  }
}

uint64_t ZWebServiceClientManager::Count() {
  ZScopedLock Lock(mLock);
  return mEntries.Count();
}

int32_t ZWebServiceClientManager::GetUseCount(ZWebServiceClient* _Client) {
  ZScopedLock Lock(mLock);
  FEntry* Entry = _Client ? Lookup(_Client->GetServiceUrlText()) : nullptr;
  return Entry ? Entry->mUseCount : 0;
}
