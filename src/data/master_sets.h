#pragma once
// The master forms' record sets, shared so that their pickers can position them.
// A form's load replaces its set; the set outlives the form.
#include "data/record_set.h"

#include <memory>

namespace Global_Code {

inline std::unique_ptr<rostela::RecordSet> Rs_MK; // over MATA_KULIAH
inline std::unique_ptr<rostela::RecordSet> Rs_DN; // over DOSEN

} // namespace Global_Code
