// Level scripting: plays a video through the UI's video manager ("Play", "Stop") and fires
// "Finished" when it has ended, or "Skipped" when the player skipped it. The boot movie plays only
// the first time in a process.
#pragma once

#include "UnSequence.h"

class UGloamUIVideo;

class UGloamSeqAct_MoviePlayer : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_MoviePlayer, USequenceAction, CLASS_Config, GloamGame)

public:
  enum { INPUT_Play = 0, INPUT_Stop = 1 };
  enum { OUTPUT_Finished = 0, OUTPUT_Skipped = 1 };

  UGloamUIVideo* mMovie = nullptr;
  BITFIELD mbFinished : 1 = 0;
  BITFIELD mbSkipped : 1 = 0;

  UGloamSeqAct_MoviePlayer();

  void Activated() override;
  // The outputs fire when the video manager says the video has ended, not as the action ends.
  void DeActivated() override {}

  // The video's metadata arrived (nothing to do with it).
  virtual void OnMetaData() {}
  // The video manager's calls: the video ended; it was skipped before it ended.
  virtual void OnMovieFinished();
  virtual void OnMovieSkipped();

protected:
  UBOOL HasImpulse(INT _Input) const { return InputLinks.IsValidIndex(_Input) && InputLinks(_Input).bHasImpulse; }
};

class UGloamSeqAct_BootMoviePlayer : public UGloamSeqAct_MoviePlayer {
  DECLARE_CLASS(UGloamSeqAct_BootMoviePlayer, UGloamSeqAct_MoviePlayer, CLASS_Config, GloamGame)

public:
  // Whether a boot movie action has run since the program started; never cleared by the game.
  static UBOOL sbBootMovieHasRun;

  void Activated() override;
};
