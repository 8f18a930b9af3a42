/*
 * Numbers a grid's nodes for elimination, row by row or by recursive splitting; in the latter one
 * counter runs through the whole recursion, so the order of the calls is itself the result.
 */
#include "section/node_order.h"

namespace heatcap::section {
namespace {

/// Pieces of at most this many nodes are not split further.
constexpr std::size_t kSmallestPiece = 32;

struct Dissection {
  std::size_t nodes_x;
  std::vector<int> position;
  int next = 0;

  void take(std::size_t i, std::size_t j) { position[j * nodes_x + i] = next++; }

  /// Orders the nodes i0 ≤ i < i1, j0 ≤ j < j1.
  void order(std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
    const std::size_t width = i1 - i0, height = j1 - j0;
    // Only a grid without nodes ends here: a piece that is split has a longer side of at least 6,
    // which leaves nodes on both sides of the line.
    if (width == 0 || height == 0) return;
    if (width * height <= kSmallestPiece) {
      for (std::size_t j = j0; j < j1; ++j) {
        for (std::size_t i = i0; i < i1; ++i) take(i, j);
      }
      return;
    }
    if (width >= height) {
      // For 9 x 5 nodes s is 4: columns 0 to 3 take positions 0 to 19, columns 5 to 8 take 20 to
      // 39 and column 4 takes 40 to 44.
      const std::size_t s = i0 + width / 2;
      order(i0, s, j0, j1);
      order(s + 1, i1, j0, j1);
      for (std::size_t j = j0; j < j1; ++j) take(s, j);
    } else {
      const std::size_t s = j0 + height / 2;
      order(i0, i1, j0, s);
      order(i0, i1, s + 1, j1);
      for (std::size_t i = i0; i < i1; ++i) take(i, s);
    }
  }
};

}  // namespace

std::vector<int> nested_dissection_order(std::size_t nodes_x, std::size_t nodes_y) {
  Dissection dissection{nodes_x, std::vector<int>(nodes_x * nodes_y, -1)};
  dissection.order(0, nodes_x, 0, nodes_y);
  // A member is not moved from implicitly on return; without the move the vector would be copied.
  return std::move(dissection.position);
}

std::vector<int> natural_order(std::size_t nodes_x, std::size_t nodes_y) {
  std::vector<int> position(nodes_x * nodes_y);
  for (std::size_t n = 0; n < position.size(); ++n) position[n] = static_cast<int>(n);
  return position;
}

}  // namespace heatcap::section
