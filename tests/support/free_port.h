#pragma once
// A TCP port for a test's own server on the loopback.

namespace sctest {

// A free TCP port on 127.0.0.1 (bound and released, so the next bind is very likely to get it),
// for servers that cannot report the port they chose themselves; 0 when none could be bound.
int FreeLoopbackPort();

}  // namespace sctest
