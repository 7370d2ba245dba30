#pragma once

#include <QRect>

// Positions and sizes of controls are given in twips: 15 twips to a pixel at 100 % scale.
namespace Twips {
constexpr int PerPixel = 15;
constexpr int toPixels(int twips) {
    return (twips + PerPixel / 2) / PerPixel;
}
constexpr QRect rect(int x, int y, int width, int height) {
    return QRect(toPixels(x), toPixels(y), toPixels(width), toPixels(height));
}
} // namespace Twips
