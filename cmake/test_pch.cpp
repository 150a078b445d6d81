// The object that carries the tests' precompiled header (cmake/sources.cmake).
