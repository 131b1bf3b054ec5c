#include "semantic/core_case.h"
