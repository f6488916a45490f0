#pragma once
// The release shown to users.
namespace AppVersion {
constexpr int Major = 1;
constexpr int Minor = 0;
constexpr int Revision = 0;
} // namespace AppVersion
