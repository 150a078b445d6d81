// Forced into each game source that the configure step found independent of
// the edition (neither the source nor any header it includes names the
// edition's macro), which is then compiled once for both programs. A source
// or header that names the macro since that scan stops the build here:
// re-run cmake (or touch CMakeLists.txt) and the source is compiled once for
// each edition again.
#pragma once
#pragma GCC poison DUSTMOOR_ARCADE
