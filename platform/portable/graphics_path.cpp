/*
 * Appends arcs and lines to the path in call order. Both share one Part type, whose arc flag tells
 * readers which set of fields was filled in.
 */
#include "platform/graphics.h"

namespace platform {

void GraphicsPath::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
  Part part;
  part.arc = true;
  part.x = x;
  part.y = y;
  part.width = width;
  part.height = height;
  part.start = startAngle;
  part.sweep = sweepAngle;
  parts_.push_back(part);
}

void GraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
  Part part;
  part.x1 = x1;
  part.y1 = y1;
  part.x2 = x2;
  part.y2 = y2;
  parts_.push_back(part);
}

}  // namespace platform
