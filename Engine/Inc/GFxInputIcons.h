// The input icons the UI kit's "img://" references name: every texture that the PC input tags
// ("INPUT_TAG_PATH:PCNG" of "GFxUI") refer to is loaded once, when the engine starts, and kept in
// the file opener's image map under its path for the rest of the run.
#pragma once

#include "UnString.h"

// The texture path of an input tag's value: the text after its first "img://" up to the first
// single quote; empty when it has no image reference or the path is not closed.
FString GetInputTagImagePath(const FString& _Value);
// Loads and registers the icons; how many it registered.
INT PreloadInputIcons();
