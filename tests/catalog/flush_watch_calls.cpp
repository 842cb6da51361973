// The calls FlushWatch sees, caught for every test of this binary.
#include "support/flush_watch_calls.h"
