// Methods of this folder (zoom, persistence, grids, menu options, external
// programs) not built yet answer with an automation error naming the method;
// a method moves out of this file when it is built. Every method of the
// folder is built now.
#include "vorn/sub/vornsub.h"
