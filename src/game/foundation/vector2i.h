#pragma once

#include <memory>

namespace qv {

// A pair of whole numbers: a resolution, a map size, two map colours, tile coordinates in records.
// A pair is a shared object with identity: holders keep a Vector2iRef, copying the reference shares
// the pair, and two pairs holding the same numbers are still different objects (saved games use the
// objects themselves as keys). Compare the components to find equal pairs; there is no operator==.
class Vector2i {
 public:
  explicit Vector2i(int x_ = 0, int y_ = 0) : x(x_), y(y_) {}
  Vector2i(const Vector2i&) = delete;
  Vector2i& operator=(const Vector2i&) = delete;

  int x = 0;
  int y = 0;
};

using Vector2iRef = std::shared_ptr<Vector2i>;

inline Vector2iRef make_vector2i(int x = 0, int y = 0) { return std::make_shared<Vector2i>(x, y); }

}  // namespace qv
