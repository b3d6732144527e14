// What the facial-animation player asks of whoever voices a dialogue line: start, follow and cancel
// the line's audio by dialogue ID. The bodies only report; an implementation overrides what its
// callers use.
#pragma once

#include "UnInterface.h"
#include "UnObject.h"

class UGloamDialogueManagerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamDialogueManagerInterface, UInterface, Engine, IGloamDialogueManagerInterface)
};

class IGloamDialogueManagerInterface {
  DECLARE_NATIVE_INTERFACE(IGloamDialogueManagerInterface, UGloamDialogueManagerInterface)

  // The order is the table's.
  virtual UObject* GetDialogueManagerObject() { return nullptr; }
  virtual void StartSay() PURE_VIRTUAL_SEVERITY(GloamDialogueManagerInterface::StartSay, PVS_Error, )
  virtual void StopSay() PURE_VIRTUAL_SEVERITY(GloamDialogueManagerInterface::StopSay, PVS_Error, )
  virtual UBOOL IsSaying() PURE_VIRTUAL_SEVERITY(GloamDialogueManagerInterface::IsSaying, PVS_Error, return FALSE;)
  // The dialogue's current line index once played; -1 when no dialogue has the ID.
  virtual INT Play(INT /*_ID*/) PURE_VIRTUAL_SEVERITY(GloamDialogueManagerInterface::Play, PVS_Error, return -1;)
  virtual void Cancel(INT /*_ID*/) PURE_VIRTUAL_SEVERITY(GloamDialogueManagerInterface::Cancel, PVS_Error, )
  virtual UBOOL IsSaying(INT /*_ID*/)
      PURE_VIRTUAL_SEVERITY(GloamDialogueManagerInterface::IsSaying, PVS_Error, return FALSE;)
  // Seconds.
  virtual FLOAT GetPosition(INT /*_ID*/)
      PURE_VIRTUAL_SEVERITY(GloamDialogueManagerInterface::GetPosition, PVS_Error, return -1.f;)
  virtual FLOAT GetDuration(INT /*_ID*/)
      PURE_VIRTUAL_SEVERITY(GloamDialogueManagerInterface::GetDuration, PVS_Error, return -1.f;)
};
