#pragma once
// Moved to the engine core; this forwarding header keeps older includes building.
#include "platform/core/Screen.h"
