// The desktop program. Replaced by the real host as the engine lands.
#include <cstdio>  // startup line

int main() {
  printf("brimvale\n");
  return 0;
}
