// Draws the game's resource pictures into DIR ("<path>.png" for every picture of the table).
// Usage: varnhold_pictures DIR
#include <cstdio>

#include "tools/pictures/pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: varnhold_pictures DIR\n");
    return 2;
  }
  return pictures::WriteResources(argv[1]) ? 0 : 1;
}
