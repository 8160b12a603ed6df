// One frame on the headless backend: a full-screen background and 340 alpha-blended 64x64 sprites
// from one atlas, upright, turned, or sheared; on the offscreen OpenGL renderer and the software one.
#include <engine/Log.h>
#include <engine/Sprite.h>
#include <engine/Stage.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// An uncompressed 32-bit TGA, top row first.
void writeImage(const std::string& path, int w, int h, uint8_t alphaBase) {
    // The 18 header bytes start as zero, so the code below sets just the fields that differ: type
    // 2 (uncompressed true colour), size, depth and flags.
    std::string out(18, '\0');
    out[2] = 2;
    // Sizes are stored low byte first: 1365 is 0x0555, so it becomes 0x55, 0x05.
    out[12] = char(w & 0xff);
    out[13] = char(w >> 8);
    out[14] = char(h & 0xff);
    out[15] = char(h >> 8);
    // Bit 5 puts the first row at the top; the low four bits give 8 bits of alpha.
    out[16] = 32;
    out[17] = 0x28;
    out.reserve(out.size() + size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // TGA keeps pixels as blue, green, red, alpha, so x drives blue and y drives green.
            out += char(x * 255 / w);
            out += char(y * 255 / h);
            out += char((x ^ y) & 0xff);
            // A base of 128 gives alpha 128 to 191, so each atlas pixel needs blending; 255 is the
            // switch for a fully opaque image.
            out += char(alphaBase == 255 ? 255 : alphaBase + ((x + y) & 0x3f)); // translucent atlas
        }
    std::ofstream(path, std::ios::binary) << out;
}

struct BenchApp : Application {
    bool launch() override {
        Stage::get().setView(View::create("bench", {1365, 768}));
        // The design size equals the view and the frame, so one unit in the scene is one pixel.
        Stage::get().view()->setDesignResolution(1365, 768, FitPolicy::ExactFit);
        return true;
    }
};

// Holds the pictures and the sheet in a temporary folder for as long as the object lives.
struct Fixture {
    std::string root;
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "vorrel-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
        if (::mkdtemp(pattern.data())) root = pattern;
        writeImage(root + "/bg.tga", 1365, 768, 255);
        writeImage(root + "/atlas.tga", 256, 256, 128);
        std::string frames;
        // Sixteen 64x64 cells fill the 256x256 atlas row by row: f6 is column 2, row 1, so its
        // corner is {128,64}.
        for (int i = 0; i < 16; ++i)
            frames += format("<key>f%d</key><dict><key>frame</key><string>{{%d,%d},{64,64}}</string></dict>",
                             i, i % 4 * 64, i / 4 * 64);
        std::ofstream(root + "/atlas.plist")
            << "<plist><dict><key>frames</key><dict>" << frames
            << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>atlas.tga</string></dict></dict></plist>";
    }
    ~Fixture() {
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_Frame(benchmark::State& state) {
    // Static, so the first run writes the files, the later runs reuse them and they go at process
    // exit.
    static Fixture files;
    const bool software = state.range(0) == 1;
    const int transform = int(state.range(1)); // 0 upright, 1 turned, 2 sheared
    // SDL reads this variable when it creates a renderer, so it is set before start(). The
    // software run clears what an OpenGL run left behind.
    if (software)
        unsetenv("SDL_RENDER_DRIVER");
    else
        setenv("SDL_RENDER_DRIVER", "opengl", 1);
    BenchApp app;
    StageOptions o;
    o.backend.kind = BackendKind::Headless;
    o.backend.frameSize = {1365, 768};
    o.resourceRoot = files.root;
    if (!Stage::get().start(app, o)) {
        state.SkipWithError(Stage::get().error().c_str());
        return;
    }
    RefPtr<Scene> scene = Scene::create();
    Stage::get().runWithScene(scene);
    RefPtr<Sprite> bg = Sprite::createFromFile("bg.tga");
    bg->setAnchor({0, 0});
    scene->addChild(bg);
    Stage::get().spriteFrames().addSheet("atlas.plist");
    for (int i = 0; i < 340; ++i) {
        // A sheared sprite: a turned child inside a stretched parent.
        RefPtr<Node> holder = Node::create();
        // 20 columns by 17 rows: the last sprite, 339, sits at (1275, 712), still inside the
        // frame. Rows are 42 apart, so 64-pixel sprites overlap and blend over each other.
        holder->setPosition(float(40 + (i % 20) * 65), float(40 + (i / 20) * 42));
        if (transform == 2) holder->setScaleX(1.4f);
        RefPtr<Sprite> s = Sprite::createFromFrame(format("f%d", i % 16));
        // Angles run from 1 to 90 degrees, so no sprite in these runs stays at 0.
        if (transform != 0) s->setRotation(float(i % 90 + 1));
        holder->addChild(s);
        scene->addChild(holder);
    }
    Renderer& r = Stage::get().backend().renderer();
    // OpenGL draws behind the calls: reading a pixel back every 30 frames makes the time include
    // all the drawing (reading every frame would mostly measure the read-back stall).
    unsigned n = 0;
    for (auto _ : state) {
        RedrawMark::raiseWhole(); // a whole frame, although nothing moved
        Stage::get().frame();
        if (++n % 30 == 0) benchmark::DoNotOptimize(Stage::get().backend().readPixel(0, 0));
    }
    // Up to 29 frames may have followed the last read in the loop; this one comes after the timing
    // has stopped.
    benchmark::DoNotOptimize(Stage::get().backend().readPixel(0, 0));
    // The counts and the backend's description are taken before shutdown() ends the stage they
    // come from.
    const Renderer::DrawCallMix mix = r.callMix();
    const double frames = double(state.iterations());
    state.counters["copies/frame"] = mix.copies / frames;
    state.counters["turned/frame"] = mix.rotated / frames;
    state.counters["triangles/frame"] = mix.triangles / frames;
    // kIsRate divides the frames by the measured time, which UseRealTime below makes wall-clock
    // time.
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.SetLabel(Stage::get().backend().describe());
    Stage::get().shutdown();
}

} // namespace

// Two renderers times three transforms make six runs; the argument order must match range(0) and
// range(1) in BM_Frame.
BENCHMARK(BM_Frame)
    ->ArgNames({"software", "transform"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
