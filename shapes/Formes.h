#pragma once

// Adds every shape class to the cell registry, so the document reader and the
// paste command can create them from their type codes. Call once at start-up.
void EnregistrerFormes();
