#pragma once
// Short name for FileSystem.h, which some callers include.
#include "engine/assets/FileSystem.h"
