// What a light NPC (a townsperson of the light-NPC spawner) is made from: its definition asset. It
// adds nothing native to what every NPC definition has; script and the light NPC read the rest.
#pragma once

#include "GloamNPCDefinitionBase.h"

class UGloamNPCDefinitionLite : public UGloamNPCDefinitionBase {
  DECLARE_CLASS(UGloamNPCDefinitionLite, UGloamNPCDefinitionBase, CLASS_Config, GloamGame)
};
