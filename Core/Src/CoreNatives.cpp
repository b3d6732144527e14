// Every native enum, struct and class of the Core library, one a line, by package (UnObjBase.h).
#include "CoreNatives.h"

#include "CoreExtensions.h"

#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastChannelRegistry.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "MetricAppender.h"
#include "UnClass.h"
#include "UnInterface.h"
#include "UnObjPackage.h"
#include "UnObjStructs.h"
#include "UnObject.h"
#include "UnProp.h"

// Declares the native types under their package names and then connects the core extensions. A new
// native type needs its line in the list of the package it belongs to.
void RegisterCoreNatives() {
  UObject::StaticRegisterNativePackage(TEXT("Core"), [](FNativePackageContents& P) {
    // The object system.
    P.Class<UObject>();
    P.Class<UField>();
    // Base classes stand before the classes derived from them, as UStruct does before UFunction
    // and UClass; keep to that order when adding a line.
    P.Class<UStruct>();
    P.Class<UScriptStruct>();
    P.Class<UFunction>();
    P.Class<UClass>();
    P.Class<UEnum>();
    P.Class<UConst>();
    P.Class<UPackage>();
    P.Class<UInterface>();
    P.Class<UProperty>();
    P.Class<UByteProperty>();
    P.Class<UIntProperty>();
    P.Class<UBoolProperty>();
    P.Class<UFloatProperty>();
    P.Class<UNameProperty>();
    P.Class<UStrProperty>();
    P.Class<UObjectProperty>();
    P.Class<UClassProperty>();
    P.Class<UInterfaceProperty>();
    P.Class<UDelegateProperty>();
    P.Class<UStructProperty>();
    P.Class<UArrayProperty>();
    P.Class<UMapProperty>();
    // Math and value structs.
    P.Struct<FVector>();
    P.Struct<FVector2D>();
    P.Struct<FVector4>();
    P.Struct<FPlane>();
    P.Struct<FSphere>();
    P.Struct<FRotator>();
    P.Struct<FQuat>();
    P.Struct<FColor>();
    P.Struct<FLinearColor>();
    P.Struct<FGuid>();
    P.Struct<FIntPoint>();
    P.Struct<FBox>();
    P.Struct<FBoneAtom>();
    // Metrics.
    P.Class<UMetricAppenderBase>();
  });
  // The configuration loader puts this package name before class names without a dot, so a rename
  // here would break the lookup of "Broadcast.BroadcastSubscriber".
  UObject::StaticRegisterNativePackage(TEXT("Broadcast"), [](FNativePackageContents& P) {
    // The message bus.
    P.Struct<FBroadcastEnumEntry>();
    P.Struct<FBroadcastReceiverDescription>();
    P.Class<UBroadcastChannelRegistry>();
    P.Class<UBroadcastBroker>();
    P.Class<UBroadcastPublisher>();
    P.Class<UBroadcastSubscriber>();
    // The interface's class object, which CreateReceiver uses to test whether a named class is a
    // receiver at all.
    P.Class<UBroadcastReceiver>();
    P.Class<UBroadcastFunctorReceiver>();
  });
  // Calling this repeatedly is harmless, as the handlers are added only the first time.
  InitCoreExtensions();
}
