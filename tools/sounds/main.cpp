// Synthesises the game's resource sounds into DIR ("<path>.wav" for every sound of the table).
// Usage: varnhold_sounds DIR
#include <cstdio>

#include "tools/sounds/sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: varnhold_sounds DIR\n");
    return 2;
  }
  return sounds::WriteResources(argv[1]) ? 0 : 1;
}
