#pragma once

namespace qv {

// What a unit's animation slot holds. The unit calls update once a frame until it returns true;
// while phyUpdate is set it also calls phy_update in its fixed-rate step until that returns true.
class UnitAnimation {
 public:
  virtual ~UnitAnimation() = default;
  virtual bool update(double delta) = 0;
  virtual bool phy_update(double /*delta*/) { return true; }
  bool phyUpdate = false;
};

// A placeholder that keeps a unit animating while it waits for another unit's animation.
class NullAttack : public UnitAnimation {
 public:
  bool update(double /*delta*/) override { return fin; }
  void set_finished(bool finished) { fin = finished; }
  bool is_finished() const { return fin; }

 private:
  bool fin = false;
};

}  // namespace qv
