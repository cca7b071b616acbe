// Old path of vorn/component/slots.h, kept so that code written against it still
// builds; not installed. Include vorn/component/slots.h.
#pragma once

#include "vorn/component/slots.h"
