#pragma once
// UninitVector and NoInitAllocator live with the reader's bulk allocator.
#include "BulkAllocator.h"
