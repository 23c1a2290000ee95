#pragma once

// The limit of a wait for what comes by itself soon: a thread's result, an answer on the bus, a file event,
// the first moments of a song played in real time. The wait ends as soon as it comes, so the limit costs only
// a test that fails; it is long enough for a build under AddressSanitizer on a busy two-core machine, where a
// song's pipeline takes seconds to start and a quarter-second timer fires a second late. A wait that shows
// that something does NOT happen is a different thing and keeps its own short span.
inline constexpr int soonMs = 30000;
