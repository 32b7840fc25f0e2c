#pragma once
#include "game/mid/Mid.h"
#include "engine/low/Low.h"
