// Answers the head dialog as the player and the pop-up movie would: the button's result, the
// manager's tick that hides it, the outro's end and the tick that takes it off the queue.
#pragma once

#include "GloamUIDialogManager.h"

inline void AnswerDialog(UGloamUIDialogManager* _Dialogs, UGloamUIDialog* _Dialog, BYTE _Result) {
  if (!_Dialogs || !_Dialog) return;
  _Dialog->ButtonResult = _Result;
  _Dialogs->Update(0.f);
  _Dialog->OnOutroFinished();
  _Dialogs->Update(0.f);
}

inline FString DialogTitle(const UGloamUIDialog* _Dialog) { return _Dialog ? _Dialog->GetTextField(GLOAMDIALOG_TitleField) : FString(); }
