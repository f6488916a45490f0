#pragma once
// The values the windows share.
#include <QString>

namespace Global_Code {

// Whom an open picker serves: "Active", "Tawarkan MK", "Ketersediaan" or empty.
inline QString Browse_Mode;

// The term of the last generation run in this process; empty until the first run.
inline QString Gen_Tahun;
inline QString Gen_Semester;

} // namespace Global_Code
