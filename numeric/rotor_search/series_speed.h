// The speed a damaged bearing's own series implies, read where the search by
// the shaft's whole family names no shaft (search_shaft_family with
// `bearing_series`). Not part of the library's interface.
#pragma once

#include "numeric/rotor_search/family_evidence.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/search_rules.h"

namespace numeric::coder::internal {

// The reading of the bearing's series on the envelope's evidence over the
// candidates of `range`, the shaft of an outer-race series checked against
// the velocity spectrum's evidence `spectrum` and every shaft refined from
// the series' lines there (each evidence with the mains' lines left out):
// known and from_series where a series names its shaft, else unknown
// (frequency 0).
ShaftFamily series_speed(const FamilyEvidence& envelope, const FamilyEvidence& spectrum, const ShaftRange& range,
                         const ShaftBearing& bearing);

}  // namespace numeric::coder::internal
