#pragma once

// Value types of the 3D view.
