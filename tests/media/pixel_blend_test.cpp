// The software renderer blends pictures over the frame itself: its pixels must be SDL's own, and a
// picture without transparent pixels drawn faint must still let what lies under it show.
#include "MediaFixture.h"

#include <engine/Sprite.h>
#include <engine/backend/PixelBlend.h>

#include <SDL.h>

#include <random>

using namespace engine;
using namespace media_test;

TEST(PixelBlend, GivesThePixelsOfSdlsOwnBlitForEitherPictureOverEitherFramePixelLayout) {
    if (!blendsLikeSdl()) GTEST_SKIP() << "the renderer leaves blending to SDL on this processor";
    std::mt19937 random(21);
    // Widths around the four and eight pixels taken at once; alphas at and next to both ends, and
    // between.
    const uint32_t alphas[] = {0, 1, 2, 127, 128, 200, 253, 254, 255};
    for (const Uint32 picture : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888})
        for (const Uint32 layout : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
            for (const int w : {1, 3, 4, 5, 8, 13, 67}) {
                const int h = 3;
                SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, picture);
                SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, layout);
                ASSERT_TRUE(src && dst) << SDL_GetError();
                std::vector<uint32_t> ours(size_t(w) * h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t a =
                            x % 4 == 3 || y == 1 ? alphas[random() % std::size(alphas)] : random() & 0xff;
                        auto* s =
                            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
                        auto* d =
                            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
                        s[x] = (a << 24) | (random() & 0xffffff);
                        d[x] = uint32_t(random());
                        ours[size_t(y) * w + x] = d[x];
                    }
                (picture == SDL_PIXELFORMAT_ARGB8888 ? blendOver : blendSwappedOver)(
                    static_cast<const uint32_t*>(src->pixels), src->pitch / 4, ours.data(), w, w, h);
                SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
                ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0) << SDL_GetError();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(src->pixels) +
                                                                          y * src->pitch);
                        const auto* d = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                                                          y * dst->pitch);
                        EXPECT_EQ(ours[size_t(y) * w + x], d[x])
                            << std::hex << "picture " << s[x] << ", width " << std::dec << w << " at " << x
                            << "," << y << (picture == SDL_PIXELFORMAT_ABGR8888 ? " ABGR" : " ARGB")
                            << (layout == SDL_PIXELFORMAT_RGB888 ? " over RGB888" : " over ARGB8888");
                    }
                SDL_FreeSurface(src);
                SDL_FreeSurface(dst);
            }
}

// A picture without see-through pixels is copied: SDL copies it straight into an ARGB frame and
// clears the alpha byte in one without alpha. A copy past a megabyte takes another way to memory;
// a frame's rows that start off the 32-byte grid (one pixel in) still get every pixel.
TEST(PixelBlend, CopiesThePixelsSdlsOwnCopyGivesOverEitherFramePixelLayout) {
    std::mt19937 random(5);
    for (const Uint32 layout : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
        for (const auto& [w, h] : {std::pair{13, 3}, std::pair{1031, 1020}}) {
            SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w + 2, h, 32, layout);
            ASSERT_TRUE(src && dst) << SDL_GetError();
            auto row = [](SDL_Surface* s, int y) {
                return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            };
            std::vector<uint32_t> ours(size_t(w + 2) * h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    row(src, y)[x] = uint32_t(random());
                for (int x = 0; x < w + 2; ++x)
                    ours[size_t(y) * (w + 2) + x] = row(dst, y)[x] = uint32_t(random());
            }
            copyOver(row(src, 0), src->pitch / 4, ours.data() + 1, w + 2, w, h,
                     layout == SDL_PIXELFORMAT_ARGB8888 ? 0xffffffffu : 0xffffffu);
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
            SDL_Rect at{1, 0, w, h};
            ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, &at), 0) << SDL_GetError();
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w + 2; ++x)
                    wrong += ours[size_t(y) * (w + 2) + x] != row(dst, y)[x];
            EXPECT_EQ(wrong, 0) << w << "x" << h
                                << (layout == SDL_PIXELFORMAT_RGB888 ? " over RGB888" : " over ARGB8888");
            SDL_FreeSurface(src);
            SDL_FreeSurface(dst);
        }
}

// A wholly opaque picture over the whole frame hides what lies under it, unless it is drawn faint:
// then the blue ground under the faint red one must show, in a whole frame and in a changed part.
TEST_F(MediaTest, AnOpaquePictureDrawnFaintLetsWhatLiesUnderItShow) {
    writeSolid("blue.tga", 200, 100, {0, 0, 255, 255});
    writeSolid("red.tga", 200, 100, {255, 0, 0, 255});
    writeSolid("dot.tga", 4, 4, {0, 255, 0, 255});
    unsetenv("SDL_RENDER_DRIVER");
    app.design = {200, 100};
    for (const Size frame : {Size{200, 100}, Size{300, 150}}) { // at the design's size, and scaled
        start(BackendKind::Headless, frame);
        for (const char* file : {"blue.tga", "red.tga", "dot.tga"}) {
            RefPtr<Sprite> s = Sprite::createFromFile(file);
            s->setPosition(100, 50);
            scene->addChild(s);
        }
        Node* red = scene->children()[1].get();
        Node* dot = scene->children()[2].get();
        red->setOpacity(128);
        const int w = int(frame.width);
        auto expectBlended = [&](int x, int y, const char* when) {
            const std::vector<uint8_t> p = picture();
            const size_t at = (size_t(y) * w + x) * 4;
            EXPECT_NEAR(p[at], 128, 3) << when << " at " << x << "," << y;
            EXPECT_EQ(p[at + 1], 0) << when;
            EXPECT_NEAR(p[at + 2], 127, 3) << when << " at " << x << "," << y;
        };
        for (int i = 0; i < 3; ++i) { // over what the frame before left, too
            RedrawMark::raiseWhole();
            stage().frame();
        }
        expectBlended(w / 4, 10, "whole");
        dot->setPosition(120, 50); // the dot's old and new places are drawn again
        stage().frame();
        expectBlended(int(100 * frame.width / 200), int(frame.height / 2), "where the dot was");
        stage().shutdown();
    }
}
