// Old path of vorn/component/server.h, kept so that code written against it still
// builds; not installed. Include vorn/component/server.h.
#pragma once

#include "vorn/component/server.h"
