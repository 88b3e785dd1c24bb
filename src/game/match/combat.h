#pragma once

#include <functional>
#include <optional>

namespace qv {

class Unit;

// The combat formulas of every attack, counter-attack, prediction and computer evaluation. With
// `raw` the defender's tile counts with its raw defence; otherwise `draw` (a uniform real in
// [0, 1) from the match's random source) gives the random part. Amounts are whole numbers,
// rounded to the nearest with halves upward.
struct Combat {
  using Draw = std::function<double()>;

  // Damage of a first strike by `attacker` on `defender`.
  static int calc_attack_amount(const Unit& attacker, const Unit& defender, bool raw, const Draw& draw = {});
  // Damage of a counter-attack: `attacker` strikes back at `defender`, the unit that struck first,
  // with `attackerStrength` (when given) in place of its current strength.
  static int calc_counter_attack_amount(const Unit& attacker, const Unit& defender, bool raw,
                                        std::optional<int> attackerStrength = std::nullopt,
                                        const Draw& draw = {});
  static int round_amount(double amount);
};

}  // namespace qv
