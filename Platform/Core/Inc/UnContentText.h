// The content text format: packages of objects written by hand, one package per file, named
// after the package ("Prog_GP_Settings.content"; found in the content folders without regard to
// case, see UnContentRegistry.h).
//
//   # Tuning of the hero's corner lock.
//   object Gloam3CSettings_CornerLock Settings_CornerLock flags=Transactional
//   {
//       LimitAngle = 35.0
//       Probe = Prog_GP_CornerLock.Settings_CornerLock.Probe
//       Offsets[1] = 12.5
//       Curve = (
//           (InVal=0.0,OutVal=1.0),
//           (InVal=1.0,OutVal=0.5)
//       )
//       object GloamCornerProbe Probe
//       {
//           Reach = 40.0
//       }
//   }
//
//   object GloamCornerProbe WideProbe archetype=Prog_GP_CornerLock.Settings_CornerLock.Probe {}
//
//   defaults GloamHeroSettings
//   {
//       CapsuleRadius = 34.0
//   }
//
// - Lines: each line is one statement. Blank lines and lines whose first non-blank characters
//   are '#', ';' or "//" are ignored (there are no comments after a statement: a value keeps
//   what follows it).
// - "object <Class> <Path> [archetype=<ObjectPath>] [flags=<Flag>[|<Flag>...]]" opens an object.
//   Class is a class name or "Package.Class"; Path is its name, or "Group.Name" at the top level;
//   inside another object it is a plain name and the enclosing object is its outer (a
//   sub-object). Flags are object flag names with or without "RF_": Public, Standalone,
//   Transactional, Transient, ArchetypeObject, NotForClient, NotForServer, NotForEdit,
//   LoadForClient, LoadForServer, LoadForEdit, PerObjectLocalized.
// - "defaults <Class>" opens the values of the class's default object (no sub-objects).
// - The body: '{' at the end of the header line or alone on the next line, then statements,
//   then '}' alone on its line; "{}" at the end of the header is an empty body.
// - "<Property> = <Value>", or "<Property>[<Index>] = <Value>" ("(<Index>)" alike) for an element
//   of a fixed array, or of a dynamic array: one it has, or the next one, added (a struct element
//   keeps the members the value does not name, as a level script's links do:
//   "OutputLinks(0) = (Links=((LinkedOp=Map.Main_Sequence.Delay)))"):
//   the value in the reflection's text form (UnProp.h), blanks around it ignored; quote strings
//   that need their outer blanks. A value whose '(' are not all closed at the end of its line
//   goes on over the next lines (joined with nothing between them). Object references are full
//   paths ("Package.Object.SubObject") or None.
//
// Why this shape: one statement per line keeps every error at an exact line; braces show which
// object a sub-object belongs to without repeating paths; and values are the reflection's own
// text forms, so there is one value syntax for configuration, content and code.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

class FContentPackage;

// Reads Text into Package (which keeps what was read before an error). FALSE on the first
// malformed statement, with OutError "<SourceName>(<Line>): <what is wrong>".
UBOOL appParseContentText(const TCHAR* Text, const TCHAR* SourceName, FContentPackage& Package, FString& OutError);
// Reads the file; FALSE, with OutError naming the file, when it cannot be read or parsed.
UBOOL appLoadContentTextFile(const TCHAR* Filename, FContentPackage& Package, FString& OutError);
