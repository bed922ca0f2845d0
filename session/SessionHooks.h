#pragma once
// The installation of what the connection calls up to (net/SessionHooks.h).
// The program calls it before it loads its first scene, the test main before
// the tests, and the fixtures, benchmarks and fuzz targets that start a client
// before they do. Only the first call installs: a later one keeps what a test
// replaced (tests put the set back with SessionHooks::Restore()).
namespace QELT::Network {

void InstallSessionHooks();

}  // namespace QELT::Network
