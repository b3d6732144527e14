// The audio-cue dispatcher: each listener hears the cue as it was sent, and the debug bit keeps
// what was sent until its time is up.
#include "GloamEventDispatcher.h"
#include "UnHook.h"
#include "UnPackage.h"

#include "UnPackage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(EventDispatcherTest, EveryListenerHearsTheCueAsSentAndOnlyShownCuesAreKeptForTheirDuration) {
  auto* Dispatcher = ConstructObject<UGloamAudioCueDispatcher>(UObject::GetTransientPackage());
  std::vector<FLOAT> Heard;
  // The cue arrives by value, so setting the radius to 0 here changes only this listener's copy.
  // Passed on by reference, the second listener would hear 0 instead of 300.
  FHookRegistration First = Dispatcher->OnAudioCue.Add([&](FGloamAudioCue _Cue) {
    Heard.push_back(_Cue.mRadius);
    _Cue.mRadius = 0.f;
  });
  FHookRegistration Second = Dispatcher->OnAudioCue.Add([&](FGloamAudioCue _Cue) { Heard.push_back(_Cue.mRadius); });

  FGloamAudioCue Cue;
  EXPECT_EQ(Cue.mId, -1);
  EXPECT_EQ(Cue.mFirstPosition.X, GLOAMCUE_UnsetComponent) << "a position not given is the unset vector";
  Cue.mFlags = GLOAMCUE_Enabled;
  Cue.mRadius = 300.f;
  Cue.mDuration = 2.f;
  Broadcast(Dispatcher, Cue);
  EXPECT_EQ(Heard, std::vector<FLOAT>({300.f, 300.f}));
  EXPECT_EQ(Dispatcher->mDebugCues.Num(), 0) << "nothing kept without the debug bit";

  Dispatcher->mFlags |= GLOAMDISPATCH_Debug;
  Broadcast(Dispatcher, Cue);
  FGloamAudioCue Silent = Cue;
  Silent.mRadius = 0.f;
  Broadcast(Dispatcher, Silent);
  ASSERT_EQ(Dispatcher->mDebugCues.Num(), 2);
  // Both cues were kept when sent; drawing is what sorts them out. The silent one goes at once,
  // while the other stays because 1 s is within its duration of 2 s. The next call, with 2.5, is
  // past it.
  Dispatcher->DrawDebug(1.f);
  EXPECT_EQ(Dispatcher->mDebugCues.Num(), 1) << "a cue without a radius is not shown";
  Dispatcher->DrawDebug(2.5f);
  EXPECT_EQ(Dispatcher->mDebugCues.Num(), 0) << "spent after its duration";
  // Sending without a dispatcher must simply do nothing.
  Broadcast(nullptr, Cue);
}

}  // namespace
