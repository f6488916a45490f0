#pragma once
// The forms' sizes are given in twips, as they were designed; 15 twips are one pixel.
namespace rostela {

// Pixels for `t` twips, to the nearest pixel.
constexpr int twips(int t)
{
    return (t + 7) / 15;
}

} // namespace rostela
