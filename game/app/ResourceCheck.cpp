// The start-up check: each file the game can load is loaded once here, so a damaged install stops
// before the first frame with the file named instead of failing (or going blank) in the middle.
#include "app/ResourceCheck.h"

#include "app/DesignResolution.h"
#include "app/PictureSizeCheck.h"
#include "rules/ModeRules.h"
#include "screen/MenuButtons.h"
#include "screen/Tuvo.h"

#include <ads/AdsConfig.h>
#include <engine/Audio.h>
#include <engine/Layout.h>
#include <engine/Sprite.h>
#include <engine/Stage.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

#include <algorithm>
#include <set>

namespace {

using Kind = LayoutNeed::Kind;

// Named by the code rather than by a layout.
constexpr const char* kImages[] = {"bg_sflash.png",     "bg_sflash_ray.png", "logo_sflash.png",
                                   "conect.png",        "Commons/board.png", "Commons/rate_1.png",
                                   "Commons/quit_1.png"};
constexpr const char* kFonts[] = {"Commons/myFontBlack.ttf"};
constexpr const char* kAdsConfig = "ads.json";
constexpr const char* kMusic[] = {"bgmusic.mp3"};
constexpr const char* kEffects[] = {"click1.wav", "button_onclick.wav", "getpoint.wav", "cantmove.wav",
                                    "moveto.wav"};
// Every glyph the game's captions use, and some.
constexpr const char* kFontSample = "DO YOU WANT TO EXIT? 0123456789/ abc";
// What the game writes with bitmap fonts: scores, moves and bonuses, counts printed with "%i" that
// are never negative.
constexpr const char* kBitmapGlyphs = "0123456789";

std::vector<LayoutNeed> mainLayerNodes() {
    std::vector<LayoutNeed> nodes = {
        {"BG0", Kind::Node},
        {"BG1", Kind::Node},
        {"TuvosLayer", Kind::Node},
        {"Pos1", Kind::Node},
        {"Pos2", Kind::Node},
        {"Timer", Kind::ProgressBar},
        {"Levels", Kind::Text},
        {"Move", Kind::BitmapText},
        {"Score", Kind::BitmapText},
        {"ReadyLayer", Kind::Node},
        {"ReadyLayer/BG0", Kind::Node},
        {"ReadyLayer/BG1", Kind::Node},
        {"ReadyLayer/Resume", Kind::Button},
        {"ReadyLayer/Levels", Kind::Text},
        {"ReadyLayer/Mode", Kind::Text},
        {"PauseLayer", Kind::Node},
        {"PauseLayer/BG0", Kind::Node},
        {"PauseLayer/BG1", Kind::Node},
        {"PauseLayer/Resume", Kind::Button},
        {"ExitPopup", Kind::Node},
        {"ExitPopup/Cancel", Kind::Button},
        {"ExitPopup/OK", Kind::Button},
        {"NewGame", Kind::Node},
        {"NewGame/Classic", Kind::Button},
        {"NewGame/Extend", Kind::Button},
        {"NewGame/Cancel", Kind::Button},
        {"HighScore", Kind::Node},
        {"HighScore/Board/OK", Kind::Button},
        {"HighScore/Board/Classic", Kind::BitmapText},
        {"HighScore/Board/Extend", Kind::BitmapText},
        {"PopupsLayer", Kind::Node},
        {"PopupsLayer/Win", Kind::Node},
        {"PopupsLayer/Win/Board/Next", Kind::Button},
        {"PopupsLayer/Win/Board/Scores", Kind::BitmapText},
        {"PopupsLayer/Win/Board/Bonus", Kind::BitmapText},
        {"PopupsLayer/Lose", Kind::Node},
        {"PopupsLayer/Lose/Board/Replay", Kind::Button},
        {"PopupsLayer/Lose/Board/Scores", Kind::BitmapText},
        {"PopupsLayer/Lose/Board/BestScore", Kind::BitmapText},
    };
    for (const char* button : kMenuButtons)
        nodes.push_back({button, Kind::Button});
    return nodes;
}

std::vector<LayoutNeeds> makeGameLayouts() {
    std::vector<LayoutNeeds> layouts;
    for (const char* folder : kRatioFolders)
        layouts.push_back({std::string(folder) + "/MainLayer.csb", mainLayerNodes()});
    layouts.push_back({"NewGamePopupFirstTime.csb", {{"Classic", Kind::Button}, {"Extend", Kind::Button}}});
    for (const char* mode : {"Classic", "Extend"}) {
        const std::string other = std::string(mode) == "Classic" ? "Extend" : "Classic";
        layouts.push_back({std::string("PopUpWin") + mode + ".csb",
                           {{"Board/BestScore", Kind::BitmapText},
                            {"Board/Replay", Kind::Button},
                            {"Board/" + other, Kind::Button}},
                           false});
    }
    return layouts;
}

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Node:
        return "node";
    case Kind::Button:
        return "button";
    case Kind::Text:
        return "text";
    case Kind::BitmapText:
        return "bitmap text";
    case Kind::ProgressBar:
        return "progress bar";
    }
    return "node";
}

bool isKind(engine::Node* node, Kind kind) {
    switch (kind) {
    case Kind::Node:
        return true;
    case Kind::Button:
        return dynamic_cast<engine::Button*>(node) != nullptr;
    case Kind::Text:
        return dynamic_cast<engine::TextWidget*>(node) != nullptr;
    case Kind::BitmapText:
        return dynamic_cast<engine::BitmapText*>(node) != nullptr;
    case Kind::ProgressBar:
        return dynamic_cast<engine::ProgressBar*>(node) != nullptr;
    }
    return false;
}

} // namespace

class ResourceChecker {
public:
    ResourceReport report;

    // True when every font draws.
    bool fonts() {
        const size_t before = report.errors.size();
        for (const char* name : kFonts)
            font(name);
        return report.errors.size() == before;
    }

    void sheet() {
        std::string error;
        if (!engine::Stage::get().spriteFrames().addSheet(Tuvo::kSheet, error)) {
            fail(Tuvo::kSheet, error);
            return;
        }
        std::vector<std::string> frames = {Tuvo::kBlockFrame, Tuvo::kSelectedFrame};
        for (int kind = 1; kind <= maxKindCount(); ++kind)
            frames.push_back(Tuvo::faceFrameName(static_cast<TypeOfTuvo>(kind)));
        for (const std::string& frame : frames)
            if (!engine::Stage::get().spriteFrames().frame(frame))
                fail(Tuvo::kSheet, "frame \"" + frame + "\" is missing");
    }

    void images() {
        for (const char* image : kImages) {
            std::string error;
            if (!engine::Stage::get().textures().get(image, error)) fail(image, error);
        }
    }

    void adsConfig() {
        const auto text = engine::Stage::get().files().readText(kAdsConfig);
        if (!text) {
            fail(kAdsConfig, "not found or cannot be read");
            return;
        }
        ads::AdsConfig config;
        std::string error;
        // The parser's message already names the file.
        if (!ads::parseAdsConfig(*text, kAdsConfig, config, error)) report.errors.push_back(error);
    }

    void layout(const LayoutNeeds& layout) {
        // Decoding the pictures of screens not about to be shown (an upright screen's backgrounds
        // in a wide window) cost more than all the rest of the start-up.
        engine::TextureCache& textures = engine::Stage::get().textures();
        textures.setProbing(!layout.firstScreen || !shownInThisFrame(layout.file));
        engine::LayoutResult loaded = engine::loadLayout(layout.file);
        textures.setProbing(false);
        if (!loaded.root) {
            // A damaged picture or font every layout folder names is said once, where first met.
            if (layoutCauses_.insert(causeOf(loaded.error, layout.file)).second)
                report.errors.push_back(loaded.error);
            return;
        }
        for (const LayoutNeed& need : layout.nodes) {
            engine::Node* node = loaded.root->find(need.path);
            if (!node)
                fail(layout.file, "node \"" + need.path + "\" is missing");
            else if (!isKind(node, need.kind))
                fail(layout.file, "node \"" + need.path + "\" must be a " + kindName(need.kind));
        }
        layoutFonts(loaded.root.get(), layout.file);
        bitmapFonts(loaded.root.get(), layout.file);
    }

    // After the layouts, which name the bitmap fonts. A picture found damaged here is the one
    // problem: every layout, sheet or font that could not load it said so as well.
    void pictureSizes() {
        std::vector<std::string> errors;
        const std::vector<std::string> fonts(bitmapFonts_.begin(), bitmapFonts_.end());
        const std::vector<std::string> bad = checkPictureSizes({Tuvo::kSheet}, fonts, errors);
        std::vector<std::string> kept;
        for (std::string& e : report.errors) {
            const bool follows = std::any_of(bad.begin(), bad.end(), [&e](const std::string& picture) {
                return e.find(picture) != std::string::npos;
            });
            if (!follows) kept.push_back(std::move(e));
        }
        report.errors = std::move(kept);
        for (std::string& e : errors)
            report.errors.push_back(std::move(e));
    }

    void sounds() {
        engine::SoundProbe probe;
        auto check = [&](const char* file, engine::SoundProbe::Use use) {
            if (engine::Stage::get().files().arrivesLater(file)) return;
            const auto path = engine::Stage::get().files().resolve(file);
            std::string error;
            if (!path)
                report.warnings.push_back(std::string(file) + ": sound not found; the game plays without it");
            else if (!probe.check(*path, use, error))
                report.warnings.push_back(std::string(file) + ": " + error + "; the game plays without it");
        };
        for (const char* music : kMusic)
            check(music, engine::SoundProbe::Use::Music);
        for (const char* effect : kEffects)
            check(effect, engine::SoundProbe::Use::Effect);
    }

private:
    void fail(const std::string& file, const std::string& what) {
        report.errors.push_back(file + ": " + what);
    }

    // A font must open and draw: a file that is there but damaged would blank every caption.
    void font(const std::string& name) {
        if (!checkedFonts_.insert(name).second) return;
        const auto path = engine::Stage::get().files().resolve(name);
        if (!path) {
            fail(name, "font not found");
            return;
        }
        engine::TextStyle style;
        style.fontFile = *path;
        std::string error;
        engine::RefPtr<engine::Texture> drawn =
            engine::Stage::get().backend().renderText(kFontSample, style, error);
        if (!drawn || drawn->width() <= 0 || drawn->height() <= 0)
            fail(name, error.empty() ? "draws nothing" : error);
    }

    // TTF fonts a layout names beyond the code's own (their failures the loader only logs).
    void layoutFonts(engine::Node* node, const std::string& file) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            if (!checkedFonts_.count(label->options().font)) {
                const size_t before = report.errors.size();
                font(label->options().font);
                if (report.errors.size() > before) report.errors.back() += " (named in " + file + ")";
            }
        }
        for (const engine::RefPtr<engine::Node>& child : node->children())
            layoutFonts(child.get(), file);
    }

    // A bitmap font must hold every glyph the game draws with it: a missing one is skipped when
    // drawn, so 7850 would show as 850.
    void bitmapFonts(engine::Node* node, const std::string& file) {
        if (auto* text = dynamic_cast<engine::BitmapText*>(node)) {
            if (bitmapFonts_.insert(text->fontFile()).second && text->font()) {
                for (const char* c = kBitmapGlyphs; *c; ++c)
                    if (!text->font()->glyphs.count(static_cast<unsigned char>(*c)))
                        fail(text->fontFile(),
                             std::string("glyph \"") + *c +
                                 "\" is missing (the game draws numbers with it; named in " + file + ")");
            }
        }
        for (const engine::RefPtr<engine::Node>& child : node->children())
            bitmapFonts(child.get(), file);
    }

    // A layout in a folder is the frame's when the search paths find that very file by its name
    // alone (the frame's folder comes first).
    static bool shownInThisFrame(const std::string& file) {
        const size_t slash = file.rfind('/');
        if (slash == std::string::npos) return true;
        const engine::Files& files = engine::Stage::get().files();
        return files.resolve(file) == files.resolve(file.substr(slash + 1));
    }

    // "Layout.csb: root/Node: what" without the layout and the node.
    static std::string causeOf(const std::string& error, const std::string& layout) {
        if (error.rfind(layout + ": root", 0) != 0) return error;
        const size_t afterNode = error.find(": ", layout.size() + 2);
        return afterNode == std::string::npos ? error : error.substr(afterNode + 2);
    }

    std::set<std::string> checkedFonts_;
    std::set<std::string> bitmapFonts_;
    std::set<std::string> layoutCauses_;
};

const std::vector<LayoutNeeds>& gameLayouts() {
    static const std::vector<LayoutNeeds> layouts = makeGameLayouts();
    return layouts;
}

// The parts in order: fonts, the tile sheet, images, the ad configuration, each layout (unless a
// font failed: every caption of every layout would only say it again), picture sizes, sounds.
ResourceCheckSteps::ResourceCheckSteps() : checker_(std::make_unique<ResourceChecker>()) {}
ResourceCheckSteps::~ResourceCheckSteps() = default;

bool ResourceCheckSteps::step() {
    const size_t layouts = gameLayouts().size();
    const size_t part = next_++;
    if (part == 0) {
        fontsDraw_ = checker_->fonts();
    } else if (part == 1) {
        checker_->sheet();
    } else if (part == 2) {
        checker_->images();
    } else if (part == 3) {
        checker_->adsConfig();
    } else if (part < 4 + layouts) {
        if (fontsDraw_) checker_->layout(gameLayouts()[part - 4]);
    } else if (part == 4 + layouts) {
        checker_->pictureSizes();
    } else if (part == 5 + layouts) {
        checker_->sounds();
    } else {
        next_ = part; // done: stays done
        return false;
    }
    return true;
}

ResourceReport ResourceCheckSteps::finish() {
    while (step()) {
    }
    ResourceReport report = std::move(checker_->report);
    // The same damaged file met in each layout folder is one problem.
    std::vector<std::string> once;
    for (std::string& e : report.errors)
        if (std::find(once.begin(), once.end(), e) == once.end()) once.push_back(std::move(e));
    report.errors = std::move(once);
    return report;
}

ResourceReport checkGameResources() { return ResourceCheckSteps().finish(); }
