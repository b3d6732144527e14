// Putting an object's reflected values back to those of its class default: for a sender that
// reuses an object no one keeps instead of making another each frame.
#pragma once

class UClass;
class UObject;

// Every reflected value of Object that DeclaredFrom or a class below it declares takes the value
// of Object's class default (what a new object of the class starts with); values declared above
// DeclaredFrom stay. Nothing for a null object or class, nor for the class default itself.
void ResetPropertiesToDefaults(UObject* Object, const UClass* DeclaredFrom);
