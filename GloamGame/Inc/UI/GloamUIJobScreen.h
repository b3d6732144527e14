// The job screen of the objective menu: a giver's offered jobs in a list, the selected one's detail
// panel (its name, description and goal, and whether it was accepted), the counts of the jobs still
// offered and of the jobs under way. Accepting a job, with or without tracking it, is reported once
// to the objective menu's opener, which passes it on to the giver; the screen itself changes no
// objective's state.
#pragma once

#include "Menus/GloamUIListScreen.h"

class UGloamObjective;

class UGloamUIJobScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIJobScreen, UGloamUIListDisplayerScreen, CLASS_Config, GloamGame)

public:
  // "nbAvailableTxt_mc" and "nbActiveTxt_mc" of the screen's clip.
  UGFxObject* mAvailableCountClip = nullptr;
  UGFxObject* mActiveCountClip = nullptr;
  // The offered jobs (list element i is job i), and those accepted here, in order, each once.
  TArray<UGloamObjective*> mJobs;
  TArray<UGloamObjective*> mAcceptedJobs;
  // The list position of the job last accepted with tracking; -1 when none.
  INT mTrackedIndex = -1;

  // "AcceptTrack_Objective" accepts the current job with tracking (once the displayer is there).
  // Not the base's update.
  void UpdateScreen(FLOAT _DeltaTime) override;
  // Data of exactly the objective list's class gives the jobs; other data leaves them.
  void SetScreenData(UObject* _ScreenData) override;
  // The displayer's binding, the two counts, and the displayer's buttons to OnButtonClick.
  void BindClips() override;
  void ClearMovieObjects() override;
  // With keyboard and mouse only a keyboard "click" accepts (without tracking); a mouse click on a
  // row only selects it.
  void OnListItemClick(UGFxObject* _Event) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  UBOOL FillDisplayerData() override;
  // The displayer's buttons: "AcceptTrack_Objective" (any case) accepts with tracking, any other
  // name without.
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * _Event))

  // Nothing for an index outside the jobs or a job accepted already.
  void AcceptJob(INT _Index, UBOOL _bTrack);
  void UpdateJobCounters();
  UBOOL IsAccepted(const UGloamObjective* _Job) const { return mAcceptedJobs.ContainsItem(const_cast<UGloamObjective*>(_Job)); }
};
