/*
 * Turns dossier records into a fixed table of rule data and into fresh records with translated
 * texts, giving an empty record for a type without data.
 */
#include "game/foundation/qv.h"
#include "game/match/unit_table.h"

#include <array>
#include <string_view>

#include "platform/io/translation.h"

namespace qv {

const UnitData& unit_data(int type) {
  // All types are read once, on the first call. The returned reference stays valid until the
  // program ends, for an unknown type too.
  static const std::array<UnitData, QV::TOTAL_TYPES> table = [] {
    std::array<UnitData, QV::TOTAL_TYPES> t{};
    const Dossier dossier;
    for (int i = 0; i < QV::TOTAL_TYPES; ++i) t[static_cast<std::size_t>(i)] = dossier.get(i).value_or(UnitData{});
    return t;
  }();
  static const UnitData empty{};
  if (type < 0 || type >= QV::TOTAL_TYPES) return empty;
  return table[static_cast<std::size_t>(type)];
}

UnitData translated_unit_data(int type) {
  static const Dossier dossier([](std::string_view key) { return platform::tr(key); });
  return dossier.get(type).value_or(UnitData{});
}

}  // namespace qv
