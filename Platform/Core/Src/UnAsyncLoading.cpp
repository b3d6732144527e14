// The asynchronous package loader.
#include "UnAsyncLoading.h"

#include "UnClock.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnTemplate.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

// A package takes this many steps: a small map comes in over a few frames.
constexpr INT StepsPerPackage = 4;

}  // namespace

struct FAsyncPackageLoader::FImpl {
  struct FAsyncPackage {
    FName Name;
    INT CreatedSteps = 0;
    INT NumSteps = StepsPerPackage;
    DOUBLE StartTime = 0.0;
    std::vector<FCompletionCallback> Callbacks;
    // Made: its objects exist; Checked of them said they are ready.
    UBOOL bMade = FALSE;
    UPackage* Loaded = nullptr;
    INT Checked = 0;
  };
  enum EStep { STEP_Progress, STEP_Completed, STEP_Waiting };
  std::deque<std::unique_ptr<FAsyncPackage>> Queue;
  std::map<INT, FLOAT> LoadTimes;  // by the name's index (names compare without case)

  FAsyncPackage* Find(FName Name) const {
    for (const auto& Package : Queue) {
      if (Package->Name == Name) return Package.get();
    }
    return nullptr;
  }

  // Runs a step of the package in front; with bForce its objects are not waited for.
  EStep Step(FAsyncPackageLoader& Loader, UBOOL bForce = FALSE) {
    FAsyncPackage& Package = *Queue.front();
    if (!Package.bMade) {
      ++Package.CreatedSteps;
      Loader.OnPackageProgress.Broadcast(Package.Name, Package.CreatedSteps, Package.NumSteps);
      const FLOAT Percent = 100.f * (FLOAT)Package.CreatedSteps / (FLOAT)Package.NumSteps;
      Loader.OnPackageTicked.Broadcast(Package.Name, Percent);
      if (Package.CreatedSteps < Package.NumSteps) return STEP_Progress;
      // The objects are made in one go: the content registry makes a package whole.
      Package.Loaded = UObject::LoadPackage(nullptr, *Package.Name.ToString(), LOAD_None);
      Package.bMade = TRUE;
    }
    if (!CheckObjects(Loader, Package, bForce)) return STEP_Waiting;
    Finish(Loader);
    return STEP_Completed;
  }

  // The package's objects in order, from the first not yet ready; FALSE at one that is not.
  UBOOL CheckObjects(FAsyncPackageLoader& Loader, FAsyncPackage& Package, UBOOL bForce) {
    if (!Package.Loaded || bForce || !Loader.OnCheckObjectReady.IsBound()) return TRUE;
    INT Index = 0;
    for (FObjectIterator It; It; ++It) {
      UObject* Object = *It;
      if (Object == Package.Loaded || Object->GetOutermost() != Package.Loaded) continue;
      if (Index++ < Package.Checked) continue;
      UBOOL bReady = TRUE;
      Loader.OnCheckObjectReady.Broadcast(Object, bReady);
      if (!bReady) return FALSE;
      ++Package.Checked;
    }
    return TRUE;
  }

  void Finish(FAsyncPackageLoader& Loader) {
    std::unique_ptr<FAsyncPackage> Package = std::move(Queue.front());
    Queue.pop_front();
    UPackage* Loaded = Package->Loaded;
    LoadTimes[Package->Name.GetIndex()] = (FLOAT)(appSeconds() - Package->StartTime);
    if (GEngineSwitches.bLogAsyncLoading) {
      debugf(NAME_Log, "Async loading: %s %s in %.3fs", *Package->Name.ToString(), Loaded ? "loaded" : "failed",
             LoadTimes[Package->Name.GetIndex()]);
    }
    Loader.OnPackageFinished.Broadcast(Package->Name, Loaded);
    for (FCompletionCallback& Callback : Package->Callbacks) {
      if (Callback) Callback(Package->Name, Loaded);
    }
  }

  // Queues a package that is not queued yet: at the end, or right behind the one in progress.
  void Enqueue(FAsyncPackageLoader& Loader, FName PackageName, FCompletionCallback Callback,
               UBOOL bHighPriority = FALSE) {
    auto Package = std::make_unique<FAsyncPackage>();
    Package->Name = PackageName;
    Package->StartTime = appSeconds();
    Package->Callbacks.push_back(std::move(Callback));
    if (bHighPriority && !Queue.empty()) Queue.insert(Queue.begin() + 1, std::move(Package));
    else Queue.push_back(std::move(Package));
    if (GEngineSwitches.bLogAsyncLoading) debugf(NAME_Log, "Async loading: %s queued", *PackageName.ToString());
    Loader.OnPackageQueued.Broadcast(PackageName);
  }
};

FAsyncPackageLoader& FAsyncPackageLoader::Get() {
  static FAsyncPackageLoader Loader;
  return Loader;
}

FAsyncPackageLoader::FAsyncPackageLoader() : Impl(new FImpl) {}

FAsyncPackageLoader::~FAsyncPackageLoader() { delete Impl; }

UBOOL FAsyncPackageLoader::LoadPackageAsync(FName PackageName, FCompletionCallback Callback, UBOOL bHighPriority) {
  if (PackageName.IsNone()) return FALSE;
  const FString Name = PackageName.ToString();
  // Only package names: a path would let a caller read any file as content.
  if (!UObject::IsValidObjectName(*Name) || !FContentRegistry::Get().PackageFileExists(*Name)) return FALSE;
  if (FImpl::FAsyncPackage* Queued = Impl->Find(PackageName)) {
    Queued->Callbacks.push_back(std::move(Callback));
    return TRUE;
  }
  Impl->Enqueue(*this, PackageName, std::move(Callback), bHighPriority);

  TArray<FName> Extras;
  OnGatherExtraPackages.Broadcast(PackageName, Extras);
  for (const FName& Extra : Extras) {
    if (Extra.IsNone() || !UObject::IsValidObjectName(*Extra.ToString())) continue;
    FName Queued = Extra;
    if (!FContentRegistry::Get().PackageFileExists(*Extra.ToString()))
      Queued = FName(*(Extra.ToString() + SEEKFREE_PACKAGE_SUFFIX));
    if (!Impl->Find(Queued)) Impl->Enqueue(*this, Queued, nullptr);
  }
  return TRUE;
}

INT FAsyncPackageLoader::ProcessAsyncLoading(UBOOL bUseTimeLimit, FLOAT TimeLimit) {
  const DOUBLE Start = appSeconds();
  const FLOAT Multiplier = SmartObjectStreamingMultiplier > 1.f ? SmartObjectStreamingMultiplier : 1.f;
  const INT MaxSteps = Max((INT)((FLOAT)Max(StepsPerPass, 1) * Multiplier + 0.5f), 1);
  INT Steps = 0;
  while (!Impl->Queue.empty()) {
    if (bUseTimeLimit) {
      if (Steps > 0 && appSeconds() - Start >= TimeLimit * Multiplier) break;
    } else if (Steps >= MaxSteps) {
      break;
    }
    ++Steps;
    // A package that completes ends the pass, so its level comes in before the next one loads; one
    // whose objects are not ready waits for the next pass.
    if (Impl->Step(*this) != FImpl::STEP_Progress) break;
  }
  OnPassEnd.Broadcast();
  return (INT)Impl->Queue.size();
}

void FAsyncPackageLoader::FlushAsyncLoading(FName PackageName) {
  if (PackageName.IsNone()) {
    while (!Impl->Queue.empty()) Impl->Step(*this, TRUE);
  } else {
    // Everything queued before it comes first: it may need what they hold.
    while (Impl->Find(PackageName)) Impl->Step(*this, TRUE);
  }
  OnPassEnd.Broadcast();
}

void FAsyncPackageLoader::CancelAsyncLoading() {
  std::deque<std::unique_ptr<FImpl::FAsyncPackage>> Cancelled;
  Cancelled.swap(Impl->Queue);
  for (auto& Package : Cancelled) {
    OnPackageFinished.Broadcast(Package->Name, nullptr);
    for (FCompletionCallback& Callback : Package->Callbacks) {
      if (Callback) Callback(Package->Name, nullptr);
    }
  }
}

UBOOL FAsyncPackageLoader::IsAsyncLoading() const { return !Impl->Queue.empty(); }

INT FAsyncPackageLoader::GetNumAsyncPackages() const { return (INT)Impl->Queue.size(); }

FLOAT FAsyncPackageLoader::GetAsyncLoadPercentage(FName PackageName) const {
  const FImpl::FAsyncPackage* Package = Impl->Find(PackageName);
  return Package ? 100.f * (FLOAT)Package->CreatedSteps / (FLOAT)Package->NumSteps : -1.f;
}

FLOAT FAsyncPackageLoader::GetPackageLoadTime(FName PackageName) const {
  auto It = Impl->LoadTimes.find(PackageName.GetIndex());
  return It == Impl->LoadTimes.end() ? 0.f : It->second;
}
