#include <cstdio>
int main() { std::fprintf(stderr, "The host shell is not built yet.\n"); return 0; }
