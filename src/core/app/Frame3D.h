#pragma once

class QPainter;

// A one-pixel frame that looks raised (style 1: white top and left edges, grey bottom and right) or
// sunken (any other style: the two colours swapped), drawn around a thumbnail.
namespace Frame3D {

void draw(QPainter& painter, int left, int top, int style, int height, int width);

} // namespace Frame3D
