#include "TALVENReader.h"
