// The room of the open air: everything no room covers. The occlusion manager makes the one of the
// level ("ZZ_Outside_Volume_ZZ") on first use; the portals that open onto the outside are its
// connections. A physics volume whose zone is one of these (or no zone at all) sets the hero's
// outside switch; any other zone sets the inside one.
#pragma once

#include "GloamAudioVolume.h"

class AGloamAudioOutside : public AGloamAudioVolume {
  DECLARE_CLASS(AGloamAudioOutside, AGloamAudioVolume, CLASS_Placeable, GloamGame)

public:
  // The hero's touches; they change nothing here.
  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
};
