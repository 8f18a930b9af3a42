/*
 * Numbers the nodes by recursive bisection: boxes are cut into two halves and a layer one node
 * thick, and one running counter serves the whole recursion, so the sequence of calls is the
 * numbering.
 */
#include "solvers/nested_dissection.h"

namespace heatcap::section {
namespace {

/// Pieces of at most this many nodes are not split further.
constexpr std::size_t kSmallestPiece = 32;

/// The nodes from..to − 1 along every axis.
struct Box {
  LatticePoint from, to;

  std::size_t length(std::size_t axis) const { return to[axis] - from[axis]; }
  std::size_t size() const {
    std::size_t count = 1;
    for (std::size_t axis = 0; axis < kAxes; ++axis) count *= length(axis);
    return count;
  }
};

struct Dissection {
  Lattice nodes;
  std::vector<int> position;
  int next = 0;

  /// Takes every node of the box, the first axis fastest.
  void take_all(const Box& box) {
    // The loop numbers a node before testing for the end, so an empty box must leave here.
    if (box.size() == 0) return;
    LatticePoint point = box.from;
    for (;;) {
      position[nodes.flat(point)] = next++;
      std::size_t axis = 0;
      // An axis that reaches its end restarts and carries into the next.
      while (axis < kAxes && ++point[axis] == box.to[axis]) {
        point[axis] = box.from[axis];
        ++axis;
      }
      if (axis == kAxes) return;
    }
  }

  void order(const Box& box) {
    const std::size_t size = box.size();
    if (size == 0) return;
    if (size <= kSmallestPiece) {
      take_all(box);
      return;
    }
    std::size_t longest = 0;
    for (std::size_t axis = 1; axis < kAxes; ++axis) {
      if (box.length(axis) > box.length(longest)) longest = axis;
    }
    // From 0 to 100, s = 50 leaves 0–49 below and 51–99 above; at length 2 the upper half is
    // empty.
    const std::size_t s = box.from[longest] + box.length(longest) / 2;
    Box lower = box, upper = box, separator = box;
    lower.to[longest] = s;
    upper.from[longest] = s + 1;
    separator.from[longest] = s;
    separator.to[longest] = s + 1;
    order(lower);
    order(upper);
    take_all(separator);
  }
};

}  // namespace

std::vector<int> nested_dissection_order(const Lattice& nodes) {
  Dissection dissection{nodes, std::vector<int>(nodes.size(), -1)};
  dissection.order(Box{{}, nodes.extent});
  // A local's member is not moved implicitly; plain return would copy it.
  return std::move(dissection.position);
}

}  // namespace heatcap::section
