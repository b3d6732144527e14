// The asynchronous package loader: packages asked for in the background load over several frames,
// a few of their objects per pass, so that a streaming level or the next map comes in without a
// hitch. The objects are made when the last step completes (the content registry makes a package
// whole), and each package reports its progress in percent as its steps complete.
//
// A package queued brings the extra packages that load along with it (OnGatherExtraPackages: the
// world lists them); a name whose package file cannot be found is queued with "_SF" appended (the
// seek-free form of the package, whose objects load into the plain package: UnPackage.h).
//
// Its stages are hooks (the loading-progress tracker's feed listens, Core/): a package queued, its
// progress after each step, its tick pass, it finished (loaded or failed), and the end of each
// processing pass. Game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnName.h"
#include "UnString.h"

#include <functional>

class UObject;
class UPackage;

class FAsyncPackageLoader {
public:
  // Called once the package is loaded (null when it failed or the load was cancelled).
  typedef std::function<void(FName PackageName, UPackage* Package)> FCompletionCallback;

  static FAsyncPackageLoader& Get();

  // Queues a package (a package name of the content registry): at the end of the queue, or with
  // bHighPriority right behind the package in progress. A package already queued gets the
  // callback added and keeps its place; one in memory already still completes through the queue.
  // FALSE, queuing nothing, for a name that is no package the registry knows (the callback is
  // not called).
  UBOOL LoadPackageAsync(FName PackageName, FCompletionCallback Callback = nullptr, UBOOL bHighPriority = FALSE);
  // Works on the queue, first in first out, StepsPerPass steps in all (a package that completes
  // ends its pass), or until TimeLimit seconds passed when bUseTimeLimit. Returns the number of
  // packages still queued.
  INT ProcessAsyncLoading(UBOOL bUseTimeLimit = FALSE, FLOAT TimeLimit = 0.f);
  // Finishes every queued package (or only the one named) now.
  void FlushAsyncLoading(FName PackageName = NAME_None);
  // Drops every queued load; their callbacks get null.
  void CancelAsyncLoading();
  UBOOL IsAsyncLoading() const;
  INT GetNumAsyncPackages() const;
  // The progress of a queued package in percent, -1 when it is not queued.
  FLOAT GetAsyncLoadPercentage(FName PackageName) const;
  // Seconds the package's last completed asynchronous load took (0 when none).
  FLOAT GetPackageLoadTime(FName PackageName) const;

  // Steps a pass works through (default 1: a small package takes a few frames).
  INT StepsPerPass = 1;

  // Once per package entering the queue (not for one queued already), extra packages included.
  TMulticastHook<void(FName PackageName)> OnPackageQueued;
  // After step CreatedSteps of NumSteps.
  TMulticastHook<void(FName PackageName, INT CreatedSteps, INT NumSteps)> OnPackageProgress;
  // After each pass over a package, with its progress in percent.
  TMulticastHook<void(FName PackageName, FLOAT Percent)> OnPackageTicked;
  // Its objects are made (Package) or it failed to load (null).
  TMulticastHook<void(FName PackageName, UPackage* Package)> OnPackageFinished;
  TMulticastHook<void()> OnPassEnd;
  // Before a package whose objects are made finishes, each of them in order: a listener clears
  // bReady for one that is not ready yet (a level's sound banks still loading), and the package
  // waits at that object until a later pass. A flush does not wait.
  TMulticastHook<void(UObject* Object, UBOOL& bReady)> OnCheckObjectReady;
  // The names of the packages that load along with a requested one: listeners add them.
  TMulticastHook<void(FName PackageName, TArray<FName>& OutExtraPackages)> OnGatherExtraPackages;

  // Game additions
  // Scales every pass (its time limit, or its step count) while a smart object hides a level
  // streaming in behind an interaction; 1 otherwise.
  FLOAT SmartObjectStreamingMultiplier = 1.f;

  struct FImpl;

private:
  FAsyncPackageLoader();
  ~FAsyncPackageLoader();
  FImpl* Impl;
};

// The engine's usual calls.
inline UBOOL LoadPackageAsync(FName PackageName, FAsyncPackageLoader::FCompletionCallback Callback = nullptr,
                              UBOOL bHighPriority = FALSE) {
  return FAsyncPackageLoader::Get().LoadPackageAsync(PackageName, Callback, bHighPriority);
}
inline void FlushAsyncLoading(FName PackageName = NAME_None) { FAsyncPackageLoader::Get().FlushAsyncLoading(PackageName); }
inline UBOOL IsAsyncLoading() { return FAsyncPackageLoader::Get().IsAsyncLoading(); }
