// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionShape.h"
#include "RegionTable.h"

#include <variant>

// Where a region lies as the user gives it: a rectangle's corners in the order given, which the
// HTML keeps, or a circle or polygon.
using RegionOutline = std::variant<ClickedCorners, RegionShape>;
