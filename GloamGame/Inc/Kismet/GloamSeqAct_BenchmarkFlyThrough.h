// Level scripting: the benchmark level's fly-through, a cinematic of a fixed length of game time.
// The UI's sequence manager is told when it begins, when the player skips it and when it ends
// (GloamBenchmarkSequence.h), which is what starts and stops the benchmark's runs.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_BenchmarkFlyThrough : public USeqAct_Latent {
  DECLARE_CLASS(UGloamSeqAct_BenchmarkFlyThrough, USeqAct_Latent, 0, GloamGame)

public:
  // Seconds of game time the fly-through lasts.
  FLOAT mDuration = 20.0f;
  FLOAT mElapsed = 0.0f;

  UGloamSeqAct_BenchmarkFlyThrough();

  void Activated() override;
  // Done once its time has passed, or when skipped.
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // "Finished", or "Aborted" when skipped.
  void DeActivated() override;

  // The player cancelled the cinematic: every fly-through that plays ends at its next update.
  // Returns how many were playing.
  static INT SkipPlaying();
};
