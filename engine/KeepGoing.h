// Asked now and then during a long computation; false ends it early.
#pragma once

#include <functional>

using KeepGoing = std::function<bool()>;
