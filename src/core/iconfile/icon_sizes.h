#pragma once
// The sizes an application's icon is asked for: the least that Windows needs, the
// full list Windows draws at its scales, and the sizes of a web site's favicon.

namespace gs {

inline constexpr int kWindowsMinimumSizes[] = {16, 24, 32, 48, 256};
inline constexpr int kWindowsAllSizes[] = {16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256};
inline constexpr int kWebSizes[] = {16, 32, 48};

}  // namespace gs
