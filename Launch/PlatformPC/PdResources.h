// The program's resources, as the executable carries them: the launcher's icon and picture, the
// options dialog and its banner.
#pragma once

#include "CoreTypes.h"

enum : DWORD {
  PdResource_Icon = 100,
  PdResource_OptionsDialog = 105,
  PdResource_OptionsBanner = 106,
  PdResource_LauncherPicture = 1200,
};

// Registers them with the system layer (RegisterBitmapResource, RegisterIconResource,
// RegisterDialogResource); calling it again changes nothing.
void RegisterPortResources();
