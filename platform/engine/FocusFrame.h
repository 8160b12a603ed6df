// The keyboard's focus made visible: a ring round a button, or corner brackets round a cell.
#pragma once

#include "Node.h"

namespace engine {

class FocusFrame : public Node {
public:
    enum class Shape {
        Ring,    // a closed outline
        Corners, // an L-shaped bracket at each corner, open along the sides
    };
    static RefPtr<FocusFrame> create();

    // Places the frame round `area` (in the parent's space), its lines just outside it.
    void surround(const Rect& area, Shape shape, Color4B color, float thickness);
    Shape shape() const { return shape_; }
    Color4B lineColor() const { return color_; }
    float thickness() const { return thickness_; }
    // The rectangle the frame surrounds, in the parent's space.
    Rect area() const;
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;

protected:
    FocusFrame() = default;

private:
    void strip(Renderer& renderer, const Affine& m, float x, float y, float w, float h) const;
    Shape shape_ = Shape::Ring;
    Color4B color_{255, 255, 255, 255};
    float thickness_ = 4;
};

} // namespace engine
