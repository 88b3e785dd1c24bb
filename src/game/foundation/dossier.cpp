/*
 * Builds the record of costs, ranges and damage for one unit type each time it is asked.
 * Dossier::get starts from default fields, lets one switch case overwrite what that type has, and
 * passes the texts through the translator and, where they carry numbers, through fill_values.
 * Damage is written as two compact rows of six numbers, which values_in_column_order spreads into
 * TargetValues tables indexed by unit type. Nothing is cached, so the translator held by the
 * Dossier is the only state that outlives a call.
 */
#include "game/foundation/dossier.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace qv {

namespace {

// Fills the numbered placeholders of a translated text in order: "%d", "%i" and "%s" each take the
// next value, "%%" gives "%". Anything else, and a placeholder beyond the values given, stays as it
// is, so a faulty translation can never read past the values.
std::string fill_values(std::string_view text, std::initializer_list<int> values) {
  // With one value, 4, the text "%d of %d" becomes "4 of %d".
  std::string out;
  out.reserve(text.size() + 8);
  auto next = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A "%" that is the last character is copied here, so reading text[i + 1] below stays inside
    // the text.
    if (c != '%' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const char spec = text[i + 1];
    if (spec == '%') {
      out += '%';
      ++i;
    } else if ((spec == 'd' || spec == 'i' || spec == 's') && next != values.end()) {
      out += std::to_string(*next++);
      ++i;
    } else {
      // Only the "%" is written; the character after it is handled by the next pass as ordinary
      // text.
      out += c;
    }
  }
  return out;
}

// The order of the columns in the value tables below.
constexpr std::array<int, 6> kTargetColumns = {QV::UNIT_NIGHTHAWK,       QV::UNIT_GAUMOND, QV::UNIT_THANANOS,
                                               QV::UNIT_AURORA,          QV::UNIT_COMMAND_STATION,
                                               QV::UNIT_CARGOSHIP};

// The position in the row decides the target, so reordering kTargetColumns changes the meaning of
// every row in Dossier::get. Each column must satisfy TargetValues::has, or set throws.
TargetValues values_in_column_order(const std::array<int, 6>& row) {
  TargetValues values;
  for (std::size_t i = 0; i < kTargetColumns.size(); ++i) values.set(kTargetColumns[i], row[i]);
  return values;
}

}  // namespace

// The array has a slot for the MPA too, but at and set both check here first, so that slot keeps
// its 0 and cannot affect operator==.
bool TargetValues::has(int type) {
  return type >= 0 && type < QV::TOTAL_TYPES && type != QV::UNIT_MPA;
}

int TargetValues::at(int type) const {
  if (!has(type)) throw std::out_of_range("no unit value for this unit type");
  return values_[static_cast<std::size_t>(type)];
}

void TargetValues::set(int type, int value) {
  if (!has(type)) throw std::out_of_range("no unit value for this unit type");
  values_[static_cast<std::size_t>(type)] = value;
}

Dossier::Dossier() = default;

Dossier::Dossier(Translator translate) : translate_(std::move(translate)) {}

std::string Dossier::translate(std::string_view key) const {
  // An empty std::function throws when called, hence the test before the call.
  if (translate_) return translate_(key);
  return std::string(key);
}

std::optional<UnitData> Dossier::get(int type) const {
  constexpr int X = UnitData::COUNTER_USES_ATTACK_VALUE;
  UnitData d;
  d.type = type;
  d.maxStrength = 10;
  // Columns of both value rows: Nighthawk, Gaumond, Thananos, Aurora, command station, cargo ship.
  std::array<int, 6> attack{};
  // Both rows start at zero, so a case that sets no row deals no damage of that kind: the Thananos
  // and the command station have attack values but strike back for 0.
  std::array<int, 6> counter{};
  switch (type) {
    case QV::UNIT_CARGOSHIP:
      d.name = translate("unit_name_cargoship");
      // The number in the text comes from the constant, while maxMPA below is set separately; a
      // new limit has to be entered in both.
      d.description = fill_values(translate("unit_description_cargoship"), {QV::CARGOSHIP_MAX_MPA});
      d.oreCost = 20;
      d.energyCost = 2;
      d.sensorRange = 6.0;
      d.moveRange = 8.0;
      d.maxMoves = 1;
      d.maxMPA = 4;
      break;
    case QV::UNIT_NIGHTHAWK:
      d.name = translate("unit_name_nighthawk");
      d.description = translate("unit_description_nighthawk");
      d.oreCost = 36;
      d.energyCost = 2;
      d.sensorRange = 4.0;
      d.moveRange = 6.0;
      d.attackRange = 1.0;
      d.maxAttacks = 1;
      d.maxMoves = 1;
      attack = {5, 8, 2, 1, 0, 10};
      counter = {X, X, 0, 0, 0, 0};
      break;
    case QV::UNIT_GAUMOND:
      d.name = translate("unit_name_gaumond");
      d.description = translate("unit_description_gaumond");
      d.oreCost = 80;
      d.energyCost = 2;
      d.sensorRange = 4.0;
      d.moveRange = 6.0;
      d.attackRange = 1.0;
      d.maxAttacks = 1;
      d.maxMoves = 1;
      attack = {1, 2, 5, 5, 1, 10};
      counter = {X, X, 0, 0, 0, 0};
      break;
    case QV::UNIT_THANANOS:
      d.name = translate("unit_name_thananos");
      d.description = translate("unit_description_thananos");
      d.oreCost = 120;
      d.energyCost = 3;
      d.sensorRange = 8.0;
      d.moveRange = 4.0;
      d.attackRange = 5.0;
      d.minAttackRange = 2.0;
      d.maxAttacks = 1;
      d.maxMoves = 1;
      attack = {8, 2, 4, 2, 2, 10};
      break;
    case QV::UNIT_AURORA:
      d.name = translate("unit_name_aurora");
      d.description = translate("unit_description_aurora");
      d.oreCost = 200;
      d.energyCost = 4;
      d.sensorRange = 6.0;
      d.moveRange = 5.0;
      d.attackRange = 4.0;
      d.minAttackRange = 1.0;
      d.maxAttacks = 1;
      d.maxMoves = 1;
      attack = {1, 1, 4, 3, 4, 10};
      // Read with the attack row above: struck by a Nighthawk it answers with 9 rather than its
      // attack value 1, while X against a Thananos stands for the attack value 4.
      counter = {9, 3, X, X, 0, X};
      break;
    case QV::UNIT_COMMAND_STATION:
      d.name = translate("unit_name_commandstation");
      d.oreCost = 0;
      d.energyCost = 0;
      d.sensorRange = 7.0;
      d.attackRange = 5.0;
      d.maxAttacks = 1;
      d.maxMPA = 10;
      attack = {8, 3, 4, 3, 4, 10};
      break;
    case QV::UNIT_MPA:
      d.name = translate("unit_name_mpa");
      d.description =
          fill_values(translate("unit_description_mpa"), {QV::CARGOSHIP_MAX_MPA, QV::MPA_HEAL_AMOUNT});
      d.oreCost = 24;
      d.energyCost = 3;
      break;
    default:
      // Leaves before any text is translated.
      return std::nullopt;
  }
  d.attackValues = values_in_column_order(attack);
  d.counterAttackValues = values_in_column_order(counter);
  return d;
}

}  // namespace qv
