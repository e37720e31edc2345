#pragma once

// Money moved beside the other small helpers every layer uses.
#include "common/Money.h"
