// Recording and playing back a frame's draws.
#include "DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Right and bottom edges are exclusive: spans 0..10 and 10..20 give x = 10 and r = 10, which
// counts as not meeting.
PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const int r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
    if (r <= x || btm <= y) return {};
    return {x, y, r - x, btm - y};
}

PixelRect unionOf(const PixelRect& a, const PixelRect& b) {
    // Without these two tests an empty rectangle at 0,0 would stretch the union to the frame's
    // corner.
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// Textures are compared by serial because the recorded pointer is good only within its own frame.
// Floats must match exactly, so the slightest move makes a different draw.
bool DrawItem::sameDraw(const DrawItem& o) const {
    if (kind != o.kind || local != o.local || localToFrame != o.localToFrame) return false;
    if (kind == Kind::Fill) return fill == o.fill;
    return textureSerial == o.textureSerial && source == o.source && rotated == o.rotated && tint == o.tint &&
           alpha == o.alpha;
}

void DrawItem::playTo(Renderer& renderer) const {
    if (kind == Kind::Fill)
        renderer.fillRect(local, localToFrame, fill);
    else
        renderer.drawTexture(*texture, source, rotated, local, localToFrame, tint, alpha);
}

void DrawList::begin(Size frame) {
    items_.clear();
    setFrameSize(frame);
}

bool DrawList::place(DrawItem& item, Size local, const Affine& m) const {
    const Rect box = m.applyToRect({0, 0, local.width, local.height});
    const float x0 = box.minX(), x1 = box.maxX(), y0 = box.minY(), y1 = box.maxY();
    // Written as a negated test because comparisons with NaN are false; this keeps NaN out of the
    // int conversions below.
    if (!(x1 > x0 && y1 > y0)) return false; // degenerate, or not a number
    // A pixel's margin on every side: renderers round edges either way.
    const Size f = frameSize();
    // A box from x 10.4 to 20.2 gets left = 9 and right = 22, so 13 pixels wide. Clamping to the
    // frame happens while still in floats, so a huge box cannot overflow int.
    const float left = std::max(std::floor(x0) - 1, 0.0f), top = std::max(std::floor(y0) - 1, 0.0f);
    const float right = std::min(std::ceil(x1) + 1, f.width), bottom = std::min(std::ceil(y1) + 1, f.height);
    if (right <= left || bottom <= top) return false;
    item.bounds = {int(left), int(top), int(right - left), int(bottom - top)};
    item.local = local;
    item.localToFrame = m;
    return true;
}

void DrawList::drawTexture(const Texture& texture, const Rect& source, bool rotated, Size local,
                           const Affine& m, Color3B tint, uint8_t alpha) {
    if (alpha == 0) return;
    DrawItem item;
    if (!place(item, local, m)) return;
    item.kind = DrawItem::Kind::Texture;
    // A plain pointer that keeps nothing alive: the texture must outlive the playback of this
    // list.
    item.texture = &texture;
    item.textureSerial = texture.serial();
    item.textureScale = texture.scale();
    item.source = source;
    item.rotated = rotated;
    item.tint = tint;
    item.alpha = alpha;
    items_.push_back(item);
}

void DrawList::fillRect(Size size, const Affine& m, Color4B color) {
    if (color.a == 0) return;
    DrawItem item;
    if (!place(item, size, m)) return;
    item.kind = DrawItem::Kind::Fill;
    item.fill = color;
    items_.push_back(item);
}

// Call it right after the node's own drawTexture(), since only the newest item is looked at. If
// that draw was dropped as transparent or off the frame, the last item normally has another
// texture and the note is ignored. A second note replaces the first.
void DrawList::notePatched(const Texture& texture, const PixelRect& area) {
    if (!items_.empty() && items_.back().texture == &texture)
        items_.back().patched = intersection(area, items_.back().bounds);
}

bool DrawList::patched() const {
    return std::any_of(items_.begin(), items_.end(),
                       [](const DrawItem& item) { return !item.patched.empty(); });
}

size_t DrawList::firstShown(const Renderer& renderer, const PixelRect& area) const {
    // Searches from the top down, so the first hit hides the most draws. Bounds include a margin
    // and prove no cover by themselves; they only spare hidesArea() hopeless candidates.
    for (size_t i = items_.size(); i-- > 0;)
        if (intersection(items_[i].bounds, area) == area && renderer.hidesArea(items_[i], area)) return i;
    return items_.size();
}

void DrawList::playTo(Renderer& renderer, const PixelRect& area, Color4B background) const {
    // Set before the clear as well as the draws, so both stay inside `area`.
    renderer.setClip(&area);
    size_t from = firstShown(renderer, area);
    if (from == items_.size()) {
        renderer.clear(background);
        from = 0;
    }
    // With ten draws where number 6 hides the area, 6 to 9 are played in recorded order and
    // nothing is cleared.
    for (size_t i = from; i < items_.size(); ++i)
        if (!intersection(items_[i].bounds, area).empty()) items_[i].playTo(renderer);
    renderer.setClip(nullptr);
}

} // namespace engine
