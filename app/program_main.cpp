// VQ318: the configuration program.  Its window is not built yet.
#include <cstdio>

int main() {
  std::fputs("VQ318: the configuration program's window is not built yet.\n", stderr);
  return 2;
}
