// The engine's world and actor classes in one include, for code that uses many of them.
#pragma once

#include "UnActor.h"
#include "UnAudioComponent.h"
#include "UnComponent.h"
#include "UnController.h"
#include "UnLevel.h"
#include "UnLightComponent.h"
#include "UnParticleSystemComponent.h"
#include "UnPawn.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnTick.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
