#pragma once
// The four operations on property tables that every peer uses. Byte keys are
// the system's, string keys the game's; a null value in an update removes.
#include "engine/value/Hashtable.h"

namespace vexel {

// Every string-keyed entry of `source` set on `target`.
void MergeStringKeys(engine::Hashtable& target, const engine::Hashtable& source);
// A new table of the string-keyed entries; an absent source gives an empty one.
engine::Hashtable StripToStringKeys(const engine::Hashtable* source);
// Removes every entry whose value is null.
void StripKeysWithNullValues(engine::Hashtable& table);

}  // namespace vexel
