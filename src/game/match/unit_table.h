#pragma once

#include "game/foundation/dossier.h"

namespace qv {

// The unit data of a type as the rules read it (costs, ranges, combat values), built once from the
// unit data table and never changed, so any thread may read it. Texts are the translation keys;
// records for the interface come from Dossier::get. An unknown type gives an empty record.
const UnitData& unit_data(int type);

// A fresh record of the type for the interface: its name and description in the current language.
UnitData translated_unit_data(int type);

}  // namespace qv
