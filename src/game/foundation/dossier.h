#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/qv.h"

namespace qv {

// How hard one unit type hits each unit type that can be a target. Every type but the MPA (which is
// cargo and never a target) has an entry.
class TargetValues {
 public:
  // Whether `type` has an entry: the six unit types that can be targets.
  static bool has(int type);

  // The value against `type`; throws std::out_of_range when `type` has no entry.
  int at(int type) const;
  void set(int type, int value);

  bool operator==(const TargetValues&) const = default;

 private:
  std::array<int, QV::TOTAL_TYPES> values_{};
};

// What one unit type costs and can do. Every request builds a new record, owned by the caller.
struct UnitData {
  int type = -1;
  std::string name;         // translated name
  std::string description;  // translated and formatted description
  int oreCost = 0;
  int energyCost = 0;  // energy income at which a station builds it at double speed
  double sensorRange = 0.0;  // sight budget of summed tile visibility costs
  double moveRange = 0.0;    // movement budget of summed tile movement costs
  double attackRange = 0.0;  // greatest attack distance in tile steps
  double minAttackRange = 0.0;  // a target must be farther than this; 0 for no minimum
  int maxAttacks = 0;
  int maxMoves = 0;
  int maxStrength = 0;
  int maxMPA = 0;
  // Damage at full strength when this type attacks a unit of the given type.
  TargetValues attackValues;
  // Damage at full strength when this type strikes back at an attacker of the given type;
  // COUNTER_USES_ATTACK_VALUE means that the attack value against that type is used instead.
  TargetValues counterAttackValues;

  static constexpr int COUNTER_USES_ATTACK_VALUE = -1;
};

// The table of unit types. Names and descriptions go through the translator at every request, so
// they come in the language current at the call. The translator must be safe to call from every
// thread that asks for unit data (the computer player plans in a thread of its own).
class Dossier {
 public:
  using Translator = std::function<std::string(std::string_view key)>;

  // Without a translator the texts are the translation keys themselves.
  Dossier();
  explicit Dossier(Translator translate);

  // A new record for the unit type; nothing for a value that is not a unit type.
  std::optional<UnitData> get(int type) const;

 private:
  std::string translate(std::string_view key) const;

  Translator translate_;
};

}  // namespace qv
