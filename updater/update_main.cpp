// Update: the firmware updater.  Its window is not built yet.
#include <cstdio>

int main() {
  std::fputs("Update: the updater window is not built yet.\n", stderr);
  return 2;
}
