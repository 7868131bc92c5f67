// A tunable of a settings struct with the range within which any value still gives correct
// results, if not fast ones. Each table of them stands beside the settings it describes; the
// tests draw their tunings from these ranges instead of a few chosen ones.
#pragma once

template <class Settings, class Value>
struct TunableRange {
    const char *name;
    Value Settings::*value;
    Value least;
    Value most;
};
