/*
 * Connects the package loader's events to the loading progress tracker, once per process. Each
 * handler runs when the loader raises its event and passes on the step counts, the percentage or
 * the current frame number.
 */
#include "CoreExtensions.h"

#include "LoadingProgressTracker.h"
#include "UnAsyncLoading.h"
#include "UnCoreGlobals.h"

namespace {

// The tracker counts the packages the loader queues and finishes, for the whole process.
void FeedLoadingProgressTracker() {
  FAsyncPackageLoader& Loader = FAsyncPackageLoader::Get();
  Loader.OnPackageQueued.AddPermanent([](FName) { GetLoadingProgressTracker().NotePackageQueued(GFrameCounter); });
  Loader.OnPackageProgress.AddPermanent([](FName, INT _CreatedSteps, INT _NumSteps) {
    GetLoadingProgressTracker().NoteExportCreated(_CreatedSteps, _NumSteps);
  });
  Loader.OnPackageTicked.AddPermanent([](FName, FLOAT _Percent) { GetLoadingProgressTracker().NotePackageTicked(_Percent); });
  Loader.OnPackageFinished.AddPermanent(
      [](FName, UPackage*) { GetLoadingProgressTracker().NotePackageFinished(GFrameCounter); });
  Loader.OnPassEnd.AddPermanent([] { GetLoadingProgressTracker().NoteLoaderPassEnd(GFrameCounter); });
}

}  // namespace

void InitCoreExtensions() {
  // The initialiser of a local static runs exactly once, even with several threads calling. A
  // second run would add the permanent handlers again and count each package twice.
  static const bool bInitialized = (FeedLoadingProgressTracker(), true);
  (void)bInitialized;
}
