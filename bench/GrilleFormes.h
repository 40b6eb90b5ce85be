#pragma once
#include "model/CTableau.h"

#include <memory>

// A default-size document of 25,000 default shapes, every kind in turn: the
// document the opening and saving benchmarks time.
std::shared_ptr<CTableau> GrilleFormes();
