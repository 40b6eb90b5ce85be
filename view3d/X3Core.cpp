#include "view3d/X3Core.h"
