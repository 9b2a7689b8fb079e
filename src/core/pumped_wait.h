#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/event_pump.h"

namespace zembrock {

// Waits about ms milliseconds while serving window events: it never sleeps longer than a tenth
// of the whole wait, nor longer than 100 ms, before pumping events again. Event handlers and
// timers may therefore run inside the wait; callers leave their state consistent first.
void PumpedWait(Clock& clock, EventPump& pump, std::int32_t ms);

// Serves window events in short turns (one pass, then a millisecond's sleep) for up to ms
// milliseconds, ending as soon as `done` answers true after a pass; returns whether it did. For
// waits that must notice an event at once and never hold the window for long.
bool PumpUntil(Clock& clock, EventPump& pump, std::int32_t ms, const std::function<bool()>& done);

}  // namespace zembrock
