#include "FileF77.h"
