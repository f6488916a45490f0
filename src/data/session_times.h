#pragma once
// The day's seven lecture sessions as a new database defines them.
namespace rostela {

// The start of each session, session 1 first; each lasts kSessionMinutes.
inline constexpr const char *kSessionStarts[] = {"09:00", "10:20", "12:40", "14:00", "15:40", "17:00", "18:40"};
inline constexpr int kSessionCount = sizeof(kSessionStarts) / sizeof(kSessionStarts[0]);
inline constexpr int kSessionMinutes = 80;

} // namespace rostela
