// The facial-animation kit: what plays on an instance, how it ends and who hears it.
#include "FaceFX.h"

#include <gtest/gtest.h>

namespace {

// Keeps each end as a pair of dialogue ID and stopped flag, and can start a following line from
// inside the notice, the hardest moment for the instance.
struct FRecordingListener : FaceFX::IAnimListener {
  std::vector<std::pair<std::uint64_t, bool>> Ended;
  FaceFX::FActorInstance* Restart = nullptr;
  void OnFaceFXAnimEnded(const FaceFX::FPlayback& Playback, bool bStopped) override {
    Ended.emplace_back(Playback.DialogueId, bStopped);
    // A dialogue starts its next line from the end of the last one.
    if (Restart) {
      FaceFX::FActorInstance* Instance = Restart;
      // Cleared before the play, so only one line follows; otherwise the end of "Second" would
      // start yet another.
      Restart = nullptr;
      Instance->Play("Lines", "Second", nullptr, Playback.DialogueId + 1, this);
    }
  }
};

class FaceFXTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The log belongs to the process, so events of an earlier test would upset the counts.
    FaceFX::ClearEventLog();
    Base.Name = "Base";
    // "First" lasts 1 second here and 3 in Patch, so the length shows which set answered.
    Base.Animations = {{"Lines", "First", 1.f}, {"Lines", "Second", 0.5f}, {"Idle", "Blink", 0.f}};
    Patch.Name = "Patch";
    Patch.Animations = {{"Lines", "First", 3.f}};
  }
  FaceFX::FAnimSet Base, Patch;
  int Mesh = 0;
};

TEST_F(FaceFXTest, PlaysOnlyWhatAMountedSetHasTheLatestMountedFirst) {
  FaceFX::FActorInstance Instance(&Mesh);
  EXPECT_FALSE(Instance.Play("Lines", "First")) << "nothing mounted";
  Instance.MountAnimSet(&Base);
  Instance.MountAnimSet(&Base);
  EXPECT_EQ(Instance.GetMountedAnimSets().size(), 1u);
  // Both "Idle" and "First" exist in Base, but not together.
  EXPECT_FALSE(Instance.Play("Idle", "First")) << "a name is found in its own group only";
  EXPECT_FALSE(Instance.IsPlaying());

  Instance.MountAnimSet(&Patch);
  ASSERT_TRUE(Instance.Play("Lines", "First", &Mesh, 7));
  ASSERT_NE(Instance.GetPlayback(), nullptr);
  EXPECT_EQ(Instance.GetPlayback()->Set, &Patch);
  EXPECT_EQ(Instance.GetPlayback()->Duration, 3.f);
  EXPECT_EQ(Instance.GetPlayback()->Sound, &Mesh);
  EXPECT_EQ(Instance.GetPlayback()->DialogueId, 7u);

  // Its set going ends it.
  Instance.UnmountAnimSet(&Patch);
  EXPECT_FALSE(Instance.IsPlaying());
  // With Patch gone the same request falls back to Base, which stayed mounted throughout.
  ASSERT_TRUE(Instance.Play("Lines", "First"));
  EXPECT_EQ(Instance.GetPlayback()->Set, &Base);
}

TEST_F(FaceFXTest, AnAnimationEndsWhenItsLengthHasRunOrWhenStoppedAndItsListenerHears) {
  FRecordingListener Listener;
  FaceFX::FActorInstance Instance(&Mesh);
  Instance.MountAnimSet(&Base);
  // No sound is given, so the first tick also asks the listener for audio, which it ignores
  // through the empty default.
  ASSERT_TRUE(Instance.Play("Lines", "First", nullptr, 41, &Listener));
  Instance.Tick(0.6f);
  EXPECT_TRUE(Instance.IsPlaying());
  Listener.Restart = &Instance;
  Instance.Tick(0.4f);
  ASSERT_EQ(Listener.Ended.size(), 1u);
  EXPECT_EQ(Listener.Ended[0], std::make_pair(std::uint64_t{41}, false));
  ASSERT_TRUE(Instance.IsPlaying()) << "the line the listener started from the end plays";
  EXPECT_EQ(Instance.GetPlayback()->Name, "Second");

  // A new animation over a playing one stops that one.
  ASSERT_TRUE(Instance.Play("Idle", "Blink"));
  // Restart was used up by the first end, so this one starts nothing and "Blink" stays.
  ASSERT_EQ(Listener.Ended.size(), 2u);
  EXPECT_EQ(Listener.Ended[1], std::make_pair(std::uint64_t{42}, true));
  Instance.Tick(100.f);
  EXPECT_TRUE(Instance.IsPlaying()) << "without a length it plays until stopped";
  Instance.Stop();
  EXPECT_FALSE(Instance.IsPlaying());
  // A second stop finds nothing playing and adds no event, which the count of six below relies on.
  Instance.Stop();

  const std::vector<FaceFX::FEvent>& Log = FaceFX::GetEventLog();
  // Three plays and three ends. "First" ends ahead of the play of "Second", though that play came
  // from its notice, because End logs before it calls the listener.
  ASSERT_EQ(Log.size(), 6u);
  const struct {
    FaceFX::FEvent::EKind Kind;
    const char* Name;
    bool bStopped;
  } Expected[] = {{FaceFX::FEvent::Play, "First", false}, {FaceFX::FEvent::End, "First", false},
                  {FaceFX::FEvent::Play, "Second", false}, {FaceFX::FEvent::End, "Second", true},
                  {FaceFX::FEvent::Play, "Blink", false}, {FaceFX::FEvent::End, "Blink", true}};
  for (size_t i = 0; i < Log.size(); ++i) {
    EXPECT_EQ(Log[i].Kind, Expected[i].Kind) << i;
    EXPECT_EQ(Log[i].Name, Expected[i].Name) << i;
    EXPECT_EQ(Log[i].bStopped, Expected[i].bStopped) << i;
    EXPECT_EQ(Log[i].Owner, &Mesh) << i;
  }
}

TEST_F(FaceFXTest, AnInstanceThatGoesWhilePlayingTellsItsListener) {
  // Declared outside the block so that it outlives the instance, whose destructor calls it.
  FRecordingListener Listener;
  {
    FaceFX::FActorInstance Instance(&Mesh);
    Instance.MountAnimSet(&Base);
    Instance.Play("Lines", "First", nullptr, 3, &Listener);
  }
  ASSERT_EQ(Listener.Ended.size(), 1u);
  EXPECT_TRUE(Listener.Ended[0].second);
}

TEST_F(FaceFXTest, TheLogKeepsTheLatestEventsOnlyAndInOrder) {
  FaceFX::FActorInstance Instance(&Mesh);
  Instance.MountAnimSet(&Base);
  // Play and stop: two events a round, far more than the log keeps.
  for (int Round = 0; Round < 5000; ++Round) {
    Instance.Play("Lines", Round % 2 ? "Second" : "First");
    Instance.Stop();
  }
  const std::vector<FaceFX::FEvent>& Log = FaceFX::GetEventLog();
  // 10000 events go in. The size climbs to 4096, falls to 3073 and climbs again, standing at 3856
  // after the last one; the bounds accept any point of that cycle.
  EXPECT_LE(Log.size(), 4096u);
  EXPECT_GE(Log.size(), 3072u);
  ASSERT_GE(Log.size(), 2u);
  EXPECT_EQ(Log.back().Kind, FaceFX::FEvent::End);
  // The last round is 4999, an odd one, so it played "Second".
  EXPECT_EQ(Log.back().Name, "Second") << "the last round's, not an old one";
  EXPECT_EQ(Log[Log.size() - 2].Kind, FaceFX::FEvent::Play);
}

}  // namespace
