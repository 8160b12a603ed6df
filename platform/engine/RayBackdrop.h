// A background picture with a sunburst turning over it (the splash's). Both are plain sprites, the
// node's children, and a GPU draws them so. Where the CPU draws, a turned picture the size of the
// screen costs a frame's time or more, so the node composes the two itself into one opaque picture
// of the frame's size and, as the rays turn, writes again only the bands along the rays' edges.
#pragma once

#include "Backend.h"
#include "Node.h"
#include "RowWorkers.h"
#include "Sprite.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class RayBackdrop : public Node {
public:
    // `rayCount`: the ray picture is that many equal wedges of one colour around its centre, each
    // half of its share of the turn, the first starting along the picture's +x axis; their
    // alpha may fade with the distance from the centre. The sprites are the node's children;
    // place, scale and turn them as any.
    static RefPtr<RayBackdrop> create(const std::string& background, const std::string& rays, int rayCount);

    Sprite* background() const { return background_; }
    Sprite* rays() const { return rays_; }
    // True while the node draws its own composed picture instead of its children.
    bool composing() const { return composing_; }
    // Whether it may compose (on by default); takes effect when the node next enters the stage.
    void setComposingAllowed(bool allowed) { composingAllowed_ = allowed; }
    // Pixels written in the last drawn frame (a whole composition writes them all).
    long long pixelsWritten() const { return written_; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;
    bool coversFrameOpaquely(const Affine& nodeToFrame, Size frame) const override;

private:
    RayBackdrop() = default;
    bool build(const std::string& background, const std::string& rays, int rayCount);
    // Where the rays sit in the frame: their centre, frame pixels a picture pixel, and the frame
    // angle of the picture's +x axis (radians, y down).
    struct RayPlace {
        float cx = 0, cy = 0, pixelsPerTexel = 0, angle = 0;
    };
    bool placeRays(const Affine& nodeToFrame, RayPlace& place) const;
    void buildTables(const Affine& nodeToFrame, int w, int h);
    // What each row worker keeps apart from the others: one row's runs to write again (kept for
    // their room), and what it wrote.
    struct Scratch {
        std::vector<std::pair<int, int>> spans;
        long long written = 0;
        PixelRect onFrame;
    };
    void composeRow(uint32_t* pixels, int pitch, int y, int x0, int x1, uint16_t shift, Scratch& scratch);
    void composeBands(uint32_t* pixels, int pitch, const RayPlace& was, const RayPlace& now);
    void composeBandRow(int y, Scratch& scratch);
    bool sharedFrame() const {
        return RowWorkers::worthSharing(double(width_) * height_ * coarse_ * coarse_);
    }
    void measureEdges();
    void release();

    Sprite* background_ = nullptr; // owned by the children
    Sprite* rays_ = nullptr;       // owned by the children
    std::string backgroundFile_, raysFile_;
    int rayCount_ = 1;
    bool composing_ = false;
    bool composingAllowed_ = true;

    PixelImage backgroundImage_, raysImage_;
    uint32_t rayColour_ = 0; // the wedges' colour, 0x00RRGGBB
    // The rays' alpha by distance from the centre (kRadii steps over the picture's half width)
    // and angle (kAngles steps from one wedge's start to the next's).
    std::vector<uint8_t> polar_;
    float texelsPerRadius_ = 1;
    // How far from its edge, in picture pixels, a wedge's soft band reaches.
    float edgeTexels_ = 0;

    RefPtr<Texture> picture_;
    int width_ = 0, height_ = 0; // of the composition: the frame's, or half of it (coarse_ 2)
    int coarse_ = 1;
    Affine builtFor_;
    RayPlace shown_;
    // Per frame pixel: the background, its angle around the rays' centre as a place between one
    // wedge's start and the next's (in 65536ths), and its distance step (kOutside beyond the picture).
    struct Cell {
        uint32_t base;
        uint16_t phase;
        uint8_t radius;
    };
    std::vector<Cell> cells_;
    long long written_ = 0;
    std::vector<Scratch> scratch_; // one a row worker (Stage::rowWorkers)
    // The turn being composed, for the row workers (read only while they run).
    struct BandJob {
        uint32_t* pixels = nullptr;
        int pitch = 0;
        float cx = 0, cy = 0, margin = 0, reach = 0;
        uint16_t shift = 0;
    } band_;
    // While a turn is written into the frame as well (Backend::lockFrame): where, and what.
    struct FrameOut {
        uint32_t* pixels = nullptr;
        int pitch = 0, width = 0, height = 0;
        PixelRect written;
    } frame_;
    struct Edge {
        float c0, s0, c1, s1; // cosine and sine of its angle before and after a turn
    };
    std::vector<Edge> edges_;
};

} // namespace engine
