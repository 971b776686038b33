#pragma once
// The pieces of a dungeon level besides the hero: the enemies, the decorations and the attack
// effects.
#include "dungeon/attack_effects.h"
#include "dungeon/decorations.h"
#include "dungeon/enemy_controller.h"
#include "dungeon/enemy_kinds.h"
