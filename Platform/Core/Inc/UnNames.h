// The engine's hard-coded names, one REGISTER_NAME(Index, Name) line each.
//
// Included plainly, this header declares EName (NAME_None, NAME_Log, ...). A file that defines
// REGISTER_NAME before including it gets the list expanded with its own macro instead (the name
// table builds itself that way), so there is deliberately no #pragma once.
//
// The game registers its own hard-coded names right after these (FName::RegisterHardcodedNames)
// at indices 216, 408, 1205-1208, 1300-1312 and 1500-2779: the engine's names stay off those.
// Free for the engine: 1-215, 217-407, 409-1204, 1209-1299, 1313-1499 and 2780 on.

#if !defined(REGISTER_NAME)
#if defined(GLOAM_UNNAMES_ENUM_DECLARED)
#define GLOAM_UNNAMES_SKIP_LIST
#else
#define GLOAM_UNNAMES_ENUM_DECLARED
#define GLOAM_UNNAMES_BUILDING_ENUM
#include "CoreTypes.h"
#define REGISTER_NAME(Index, Name) NAME_##Name = Index,
// A fixed underlying type: the game's hard-coded indices are valid values too.
enum EName : INT {
#endif
#endif

#if !defined(GLOAM_UNNAMES_SKIP_LIST)
REGISTER_NAME(0, None)

// Property kinds.
REGISTER_NAME(1, ByteProperty)
REGISTER_NAME(2, IntProperty)
REGISTER_NAME(3, BoolProperty)
REGISTER_NAME(4, FloatProperty)
REGISTER_NAME(5, NameProperty)
REGISTER_NAME(6, StrProperty)
REGISTER_NAME(7, ObjectProperty)
REGISTER_NAME(8, ClassProperty)
REGISTER_NAME(9, StructProperty)
REGISTER_NAME(10, ArrayProperty)
REGISTER_NAME(11, MapProperty)
REGISTER_NAME(12, DelegateProperty)
REGISTER_NAME(13, InterfaceProperty)
REGISTER_NAME(14, ComponentProperty)

// Packages and the object system's own classes.
REGISTER_NAME(20, Core)
REGISTER_NAME(21, Engine)
REGISTER_NAME(22, Object)
REGISTER_NAME(23, Class)
REGISTER_NAME(24, Package)
REGISTER_NAME(25, Field)
REGISTER_NAME(26, Struct)
REGISTER_NAME(27, ScriptStruct)
REGISTER_NAME(28, Function)
REGISTER_NAME(29, Property)
REGISTER_NAME(30, State)
REGISTER_NAME(31, Enum)
REGISTER_NAME(32, Const)
REGISTER_NAME(33, Interface)
REGISTER_NAME(34, Actor)
REGISTER_NAME(35, Pawn)
REGISTER_NAME(36, Controller)
REGISTER_NAME(37, Level)
REGISTER_NAME(38, World)

// Built-in structures.
REGISTER_NAME(50, Vector)
REGISTER_NAME(51, Rotator)
REGISTER_NAME(52, Color)
REGISTER_NAME(53, LinearColor)
REGISTER_NAME(54, Guid)
REGISTER_NAME(55, Plane)
REGISTER_NAME(56, Matrix)
REGISTER_NAME(57, Box)
REGISTER_NAME(58, Vector2D)
REGISTER_NAME(59, Vector4)
REGISTER_NAME(60, Quat)
REGISTER_NAME(61, Pointer)
REGISTER_NAME(62, IntPoint)
REGISTER_NAME(63, Sphere)

// Script events and states the native code calls.
REGISTER_NAME(100, Tick)
REGISTER_NAME(101, Touch)
REGISTER_NAME(102, UnTouch)
REGISTER_NAME(103, Bump)
REGISTER_NAME(104, HitWall)
REGISTER_NAME(105, Landed)
REGISTER_NAME(106, Falling)
REGISTER_NAME(107, NotifyLanded)
REGISTER_NAME(108, RigidBodyCollision)
REGISTER_NAME(109, PreBeginPlay)
REGISTER_NAME(110, BeginPlay)
REGISTER_NAME(111, PostBeginPlay)
REGISTER_NAME(112, Destroyed)
REGISTER_NAME(113, Timer)
REGISTER_NAME(114, BeginState)
REGISTER_NAME(115, EndState)
REGISTER_NAME(116, PreSaveCheckpoint)

// Areas of the program (index 216 is the game's).
REGISTER_NAME(217, Platform)
REGISTER_NAME(218, EngineLoop)
REGISTER_NAME(219, GameEngine)
REGISTER_NAME(220, RenderThread)
REGISTER_NAME(221, CPUCount)
REGISTER_NAME(222, FullScreenMovie)
REGISTER_NAME(223, WWise)
REGISTER_NAME(224, Nimbrel)
REGISTER_NAME(225, Main)

// Log categories.
REGISTER_NAME(300, Log)
REGISTER_NAME(301, Warning)
REGISTER_NAME(302, Error)
REGISTER_NAME(303, Critical)
REGISTER_NAME(304, Init)
REGISTER_NAME(305, Exit)
REGISTER_NAME(306, Cmd)
REGISTER_NAME(307, Title)
REGISTER_NAME(308, Heading)
REGISTER_NAME(309, SubTitle)
REGISTER_NAME(310, FriendlyError)
REGISTER_NAME(311, ScriptLog)
REGISTER_NAME(312, ScriptWarning)
REGISTER_NAME(320, Dev)
REGISTER_NAME(321, DevLoad)
REGISTER_NAME(322, DevSave)
REGISTER_NAME(323, DevConfig)
REGISTER_NAME(324, DevMemory)
REGISTER_NAME(325, DevStreaming)
#endif

#if defined(GLOAM_UNNAMES_BUILDING_ENUM)
};
#undef REGISTER_NAME
#undef GLOAM_UNNAMES_BUILDING_ENUM
#endif
#undef GLOAM_UNNAMES_SKIP_LIST
