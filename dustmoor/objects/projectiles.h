// The 14 projectile slots 0x183880-0x183F7F.
#pragma once

// Once a game frame, right after the object loop.
void run_projectiles();
