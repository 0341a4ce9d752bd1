// Path commands: what a vertex means to whoever consumes it. A command is a
// small number in the low four bits, optionally or-ed with polygon flags.
#pragma once

#include <cstdint>

namespace render::basics {

using PathCommand = uint32_t;

inline constexpr PathCommand PathCmdStop = 0;
inline constexpr PathCommand PathCmdMoveTo = 1;
inline constexpr PathCommand PathCmdLineTo = 2;
inline constexpr PathCommand PathCmdCurve3 = 3;
inline constexpr PathCommand PathCmdCurve4 = 4;
inline constexpr PathCommand PathCmdCurveN = 5;
inline constexpr PathCommand PathCmdCatrom = 6;
inline constexpr PathCommand PathCmdUbspline = 7;
inline constexpr PathCommand PathCmdEndPoly = 8;
inline constexpr PathCommand PathCmdMask = 15;

inline constexpr PathCommand PathFlagsNone = 0;
inline constexpr PathCommand PathFlagsCCW = 16;
inline constexpr PathCommand PathFlagsCW = 32;
inline constexpr PathCommand PathFlagsClose = 64;
inline constexpr PathCommand PathFlagsMask = 240;

// Commands 1 to 7 carry a point; the whole value is compared, so a flagged
// end-of-polygon never counts as a vertex.
constexpr bool IsVertex(PathCommand c) { return c >= PathCmdMoveTo && c < PathCmdEndPoly; }
constexpr bool IsStop(PathCommand c) { return c == PathCmdStop; }
constexpr bool IsMoveTo(PathCommand c) { return c == PathCmdMoveTo; }
constexpr bool IsEndPoly(PathCommand c) { return (c & PathCmdMask) == PathCmdEndPoly; }
constexpr bool HasCloseFlag(PathCommand c) { return (c & PathFlagsClose) != 0; }

// A vertex as the stages of a pipeline hand it on.
struct PathVertex {
  double X = 0;
  double Y = 0;
  PathCommand Cmd = PathCmdStop;
  friend bool operator==(const PathVertex&, const PathVertex&) = default;
};

}  // namespace render::basics
