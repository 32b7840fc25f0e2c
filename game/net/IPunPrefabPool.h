#pragma once
// The pool interface lives with the app root, which owns the pool.
#include "game/app/IPunPrefabPool.h"
