#pragma once
// What a user chose in one session of the program and finds again in the next:
// kept per user (a settings file in the user's own configuration folder), never
// in the database the office shares.
namespace rostela::UserSettings {

// "Utamakan ruang yang sama" of the generation window; on until the user turns it off.
bool preferSameRoom();
void setPreferSameRoom(bool on);

} // namespace rostela::UserSettings
