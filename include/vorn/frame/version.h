// Old path of vorn/component/version.h, kept so that code written against it still
// builds; not installed. Include vorn/component/version.h.
#pragma once

#include "vorn/component/version.h"
