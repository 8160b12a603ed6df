// Our JSON layout files (docs/layout-format.md) into node trees; every error names file and node.
#include "Layout.h"

#include "Log.h"
#include "Sprite.h"
#include "Stage.h"
#include "Text.h"
#include "Widgets.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace engine {

namespace {

using json = nlohmann::json;

// Used only for the check at the end of applyCommon: a member listed neither here nor under its
// kind is logged as unused, and the layout still loads.
const std::set<std::string> kCommonMembers = {"kind",     "name", "position", "anchor",  "size",  "scale",
                                              "rotation", "z",    "visible",  "opacity", "color", "children"};

// The keys are also the list of known kinds: build refuses a kind without an entry, and
// applyCommon's at() relies on that. A new kind needs an entry here, even an empty one, and a
// branch in makeKind.
const std::map<std::string, std::set<std::string>> kKindMembers = {
    {"node", {}},
    {"sprite", {"image", "frame", "sheet"}},
    {"panel", {"background", "touch"}},
    {"button", {"normal", "pressed", "disabled", "title"}},
    {"text", {"text", "font", "fontSize", "textColor", "outline"}},
    {"bitmaptext", {"text", "font"}},
    {"progressbar", {"image", "percent"}},
};

// The numbers a layout may hold, in design units (a frame is about 1365 x 768 of them) and
// degrees: far past any layout, short of what would overflow a float or ask for a picture of
// billions of pixels.
struct Range {
    double low, high;
};
// Looked up by the bare member name, wherever it stands: "width" is the one inside "outline". For
// an array the range holds for each element. Both ends are allowed, and a name without an entry
// has no limit here; colours are limited in bytes() instead.
const std::map<std::string, Range> kRanges = {
    {"position", {-1e5, 1e5}}, {"size", {0, 1e5}},          {"anchor", {-100, 100}},
    {"scale", {-100, 100}},    {"rotation", {-3600, 3600}}, {"fontSize", {1, 500}},
    {"width", {0, 50}},        {"percent", {-1e5, 1e5}},    {"z", {-1e6, 1e6}},
};

// Thrown inside the builder only; turned into the result's error.
struct LayoutError {
    std::string path, what;
};

// Turns one JSON node and its children into a tree: build checks the kind, makeKind creates the
// node from its own members, applyCommon sets the shared ones, then build calls itself for the
// children. The first error throws out of the whole recursion, and the RefPtrs let go of what was
// built so far.
class Builder {
public:
    explicit Builder(std::string file) : file_(std::move(file)) {}
    RefPtr<Node> build(const json& j, const std::string& path);

private:
    // Being noreturn, it lets callers use a value straight after the check, and lets makeKind end
    // on a call to it without a return.
    [[noreturn]] void fail(const std::string& path, const std::string& what) {
        throw LayoutError{path, what};
    }

    // Null means the member is absent. A member written as JSON null is present, so it fails the
    // caller's type check instead of taking the fallback. The pointer points into the document and
    // is good only while that lives.
    const json* member(const json& j, const char* key) const {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    // A file the layout names: inside the resources, never an absolute path or one that climbs out.
    std::string fileName(const json& j, const char* key, const std::string& path, bool required) {
        std::string name = str(j, key, path, required);
        // Any ".." is refused, not just a path step, so "a..b.png" fails as well as "../b.png". An
        // empty name passes: it is how an absent optional file is handed back.
        if (!name.empty() && (name.front() == '/' || name.find("..") != std::string::npos))
            fail(path,
                 std::string("\"") + key + "\" must name a file inside the resources, not \"" + name + "\"");
        return name;
    }
    std::string str(const json& j, const char* key, const std::string& path, bool required,
                    const std::string& fallback = {}) {
        const json* v = member(j, key);
        if (!v) {
            if (required) fail(path, std::string("\"") + key + "\" is missing");
            return fallback;
        }
        if (!v->is_string()) fail(path, std::string("\"") + key + "\" must be a string");
        return v->get<std::string>();
    }
    float num(const json& j, const char* key, const std::string& path, float fallback) {
        const json* v = member(j, key);
        // The fallback is returned as it is, without the range check.
        if (!v) return fallback;
        if (!v->is_number()) fail(path, std::string("\"") + key + "\" must be a number");
        return inRange(v->get<double>(), key, path);
    }
    // Checked as a double: a float would have made 1e308 infinite already.
    float inRange(double v, const char* key, const std::string& path) {
        // Asks whether the value is inside and negates that, so a NaN, which fails every
        // comparison, would be refused too. A "fontSize" of 0.5 fails against 1 to 500, while 1
        // itself passes.
        if (auto it = kRanges.find(key);
            it != kRanges.end() && !(v >= it->second.low && v <= it->second.high))
            fail(path,
                 format("\"%s\" %g is out of range (%g to %g)", key, v, it->second.low, it->second.high));
        return float(v);
    }
    bool boolean(const json& j, const char* key, const std::string& path, bool fallback) {
        const json* v = member(j, key);
        if (!v) return fallback;
        if (!v->is_boolean()) fail(path, std::string("\"") + key + "\" must be true or false");
        return v->get<bool>();
    }
    // An array of `n` numbers.
    void numbers(const json& v, size_t n, float* out, const char* key, const std::string& path) {
        if (!v.is_array() || v.size() != n)
            fail(path, format("\"%s\" must be an array of %zu numbers", key, n));
        for (size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) fail(path, format("\"%s\" must be an array of %zu numbers", key, n));
            out[i] = inRange(v[i].get<double>(), key, path);
        }
    }
    void bytes(const json& v, size_t n, uint8_t* out, const char* key, const std::string& path) {
        // Room for four numbers, so n must not exceed 4; the callers pass 3 for RGB and 4 for
        // RGBA.
        float f[4];
        numbers(v, n, f, key, path);
        for (size_t i = 0; i < n; ++i) {
            // The range is tested first because converting a float that does not fit an int is
            // undefined. The last test then finds fractions: 12.5 becomes 12, which differs, and
            // is refused.
            if (f[i] < 0 || f[i] > 255 || f[i] != float(int(f[i])))
                fail(path, format("\"%s\" must hold whole numbers from 0 to 255", key));
            out[i] = uint8_t(f[i]);
        }
    }
    Color4B color4(const json& v, const char* key, const std::string& path) {
        uint8_t c[4];
        bytes(v, 4, c, key, path);
        return {c[0], c[1], c[2], c[3]};
    }
    TextOptions textOptions(const json& j, const std::string& path);

    RefPtr<Node> makeKind(const std::string& kind, const json& j, const std::string& path);
    void applyCommon(Node& n, const std::string& kind, const json& j, const std::string& path);

    std::string file_;
};

// Serves both a text node and a button's "title" object, so a title must name a font as well.
// Colours that are not given keep the defaults of TextOptions.
TextOptions Builder::textOptions(const json& j, const std::string& path) {
    TextOptions o;
    o.font = fileName(j, "font", path, true);
    // Looked up now, so that a missing font is reported with the file and node that name it.
    if (!Stage::get().files().resolve(o.font)) fail(path, "font \"" + o.font + "\" not found");
    o.size = num(j, "fontSize", path, 24);
    if (const json* c = member(j, "textColor")) o.color = color4(*c, "textColor", path);
    if (const json* ol = member(j, "outline")) {
        if (!ol->is_object()) fail(path, "\"outline\" must be an object {\"color\", \"width\"}");
        if (const json* c = member(*ol, "color")) o.outlineColor = color4(*c, "outline.color", path);
        // The fraction is dropped: 2.7 gives an outline of 2, and 0.5 gives none.
        o.outlineWidth = int(num(*ol, "width", path, 0));
        if (o.outlineWidth < 0) fail(path, "\"outline.width\" must not be negative");
    }
    return o;
}

// Reads only the members that belong to the kind, with one exception: a panel's "color" is its
// background. Resources are checked here, and the loaders put their reason in `error`, which
// fail() passes on with the node's path.
RefPtr<Node> Builder::makeKind(const std::string& kind, const json& j, const std::string& path) {
    std::string error;
    if (kind == "node") return Node::create();
    if (kind == "sprite") {
        const json* image = member(j, "image");
        const json* frame = member(j, "frame");
        // Equal means both are given or neither is; either way it is unclear what to show.
        if (bool(image) == bool(frame)) fail(path, "a sprite needs exactly one of \"image\" and \"frame\"");
        RefPtr<Sprite> s = Sprite::create();
        if (image) {
            const std::string file = fileName(j, "image", path, true);
            // Fetched first only to learn whether it loads and why not; the sprite is then set up
            // from the same name.
            RefPtr<Texture> t = Stage::get().textures().get(file, error);
            if (!t) fail(path, error);
            s->initWithFile(file);
        } else {
            const std::string name = str(j, "frame", path, true);
            const std::string sheet = fileName(j, "sheet", path, false);
            // The sheet must be added before the frame is looked up, as the frame may come from
            // it. Without "sheet", the frame has to be known already, for example from a sheet an
            // earlier node added.
            if (!sheet.empty() && !Stage::get().spriteFrames().addSheet(sheet))
                fail(path, "sprite sheet \"" + sheet + "\" cannot be loaded");
            if (!Stage::get().spriteFrames().frame(name)) fail(path, "frame \"" + name + "\" not found");
            s->initWithFrame(name);
        }
        return s;
    }
    if (kind == "panel") {
        RefPtr<Panel> p = Panel::create();
        // The colour is read only with the background switched on, and is white if not given.
        // Without "background", a panel's "color" is still checked in applyCommon but has no
        // effect.
        if (boolean(j, "background", path, false)) {
            Color3B c{255, 255, 255};
            if (const json* v = member(j, "color")) {
                uint8_t b[3];
                bytes(*v, 3, b, "color", path);
                c = {b[0], b[1], b[2]};
            }
            p->setBackgroundColor(c);
        }
        if (boolean(j, "touch", path, false)) p->setTouchEnabled(true);
        return p;
    }
    if (kind == "button") {
        RefPtr<Button> b = Button::create();
        if (!b->setImages(fileName(j, "normal", path, true), fileName(j, "pressed", path, false),
                          fileName(j, "disabled", path, false), error))
            fail(path, error);
        if (const json* t = member(j, "title")) {
            if (!t->is_object()) fail(path, "\"title\" must be a text style object");
            // The longer path makes an error in the style point at the title, as in
            // "root/play/title". The title's members are not covered by the unused-member log,
            // which looks at the node's own members only.
            b->setTitle(str(*t, "text", path, false), textOptions(*t, path + "/title"));
        }
        return b;
    }
    if (kind == "text") {
        RefPtr<TextWidget> t = TextWidget::create(str(j, "text", path, false), textOptions(j, path));
        return t;
    }
    if (kind == "bitmaptext") {
        const std::string font = fileName(j, "font", path, true);
        // Loaded before the node is created, so a bad font becomes this node's error.
        if (!loadBitmapFont(font, error)) fail(path, error);
        return BitmapText::create(str(j, "text", path, false), font);
    }
    if (kind == "progressbar") {
        RefPtr<ProgressBar> p = ProgressBar::create();
        if (!p->setImage(fileName(j, "image", path, true), error)) fail(path, error);
        // A bar without "percent" is full. The range table lets values outside 0 to 100 through to
        // setPercent.
        p->setPercent(num(j, "percent", path, 100));
        return p;
    }
    // Reached only by a kind that is listed in kKindMembers but has no branch above; build has
    // refused the others.
    fail(path, "unknown node kind \"" + kind + "\"");
}

// Runs after makeKind, so a "size" in the layout replaces whatever size creating the node gave it.
// Size, position, anchor, scale, z, opacity and colour are touched only when present; name,
// rotation and visibility are set every time, to empty, 0 and true when absent.
void Builder::applyCommon(Node& n, const std::string& kind, const json& j, const std::string& path) {
    n.setName(str(j, "name", path, false));
    float v[2];
    if (const json* p = member(j, "size")) {
        numbers(*p, 2, v, "size", path);
        n.setContentSize({v[0], v[1]});
    }
    if (const json* p = member(j, "position")) {
        numbers(*p, 2, v, "position", path);
        n.setPosition(v[0], v[1]);
    }
    if (const json* p = member(j, "anchor")) {
        numbers(*p, 2, v, "anchor", path);
        n.setAnchor({v[0], v[1]});
    }
    // One number, or an array of two for x and y. Anything else falls to numbers(), which refuses
    // it.
    if (const json* p = member(j, "scale")) {
        if (p->is_number()) {
            n.setScale(inRange(p->get<double>(), "scale", path));
        } else {
            numbers(*p, 2, v, "scale", path);
            n.setScaleX(v[0]);
            n.setScaleY(v[1]);
        }
    }
    n.setRotation(num(j, "rotation", path, 0));
    if (const json* p = member(j, "z")) {
        // Tests how the number is written, so 2.0 is refused like 2.5. The trip through float
        // loses nothing: whole numbers up to the limit of 1e6 are exact in it.
        if (!p->is_number_integer()) fail(path, "\"z\" must be a whole number");
        n.setLocalZOrder(int(inRange(p->get<double>(), "z", path)));
    }
    n.setVisible(boolean(j, "visible", path, true));
    if (const json* p = member(j, "opacity")) {
        if (!p->is_number() || p->get<double>() < 0 || p->get<double>() > 255)
            fail(path, "\"opacity\" must be a number from 0 to 255");
        // Adding a half rounds to the nearest: 127.6 becomes 128. The top value 255 becomes 255.5
        // and is cut back to 255, so it still fits the byte.
        n.setOpacity(uint8_t(p->get<double>() + 0.5));
    }
    if (const json* p = member(j, "color")) {
        uint8_t c[3];
        // Checked for a panel too, so a malformed colour is an error even where it is not used
        // here.
        bytes(*p, 3, c, "color", path);
        // Panels took it as their background; for the rest it tints.
        if (kind != "panel") n.setColor({c[0], c[1], c[2]});
    }
    const auto& own = kKindMembers.at(kind);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kCommonMembers.count(it.key()) && !own.count(it.key()))
            log("%s: %s: member \"%s\" is not used by a %s", file_.c_str(), path.c_str(), it.key().c_str(),
                kind.c_str());
}

// Returns a finished node or throws, never null. Each level adds its name to the path, and that
// path is what errors and log lines show.
RefPtr<Node> Builder::build(const json& j, const std::string& path) {
    if (!j.is_object()) fail(path, "a node must be an object");
    const std::string kind = str(j, "kind", path, true);
    if (!kKindMembers.count(kind)) fail(path, "unknown node kind \"" + kind + "\"");
    RefPtr<Node> n = makeKind(kind, j, path);
    if (!n) fail(path, "cannot be built");
    applyCommon(*n, kind, j, path);
    if (const json* kids = member(j, "children")) {
        if (!kids->is_array()) fail(path, "\"children\" must be an array");
        for (size_t i = 0; i < kids->size(); ++i) {
            const json& k = (*kids)[i];
            std::string name;
            // Taken from the raw JSON before the child is checked, so that errors in the child can
            // already name it. A child without a usable name goes by its index from 0: the third
            // one under the root is "root/[2]".
            if (k.is_object() && k.contains("name") && k["name"].is_string())
                name = k["name"].get<std::string>();
            const std::string childPath = path + "/" + (name.empty() ? format("[%zu]", i) : name);
            RefPtr<Node> c = build(k, childPath);
            // The child's own applyCommon has set its z by now; it is handed over so that adding
            // the child keeps it.
            n->addChild(c, c->localZOrder());
        }
    }
    return n;
}

} // namespace

namespace {
// Declared ahead because parseLayout calls it and its body comes later; the unnamed namespaces of
// one source file are the same namespace.
LayoutResult parseLayoutText(const std::string& text, const std::string& fileName);
} // namespace

// Names and values in the message come from the file: escaped, the message stays one line.
LayoutResult parseLayout(const std::string& text, const std::string& fileName) {
    LayoutResult r = parseLayoutText(text, fileName);
    r.error = printable(r.error);
    return r;
}

namespace {

// Gives the error unescaped, so call it through parseLayout. The checks go from the outside in:
// syntax, then the header, then the nodes. The result holds either a whole tree or an error.
LayoutResult parseLayoutText(const std::string& text, const std::string& fileName) {
    LayoutResult r;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) { // a syntax error, or a number too large for a double
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (const size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        r.error = fileName + ": not valid JSON: " + what;
        return r;
    }
    // Returns a copy of the result with only the error filled in; it is used before anything is
    // built, so the root is still null.
    auto top = [&](const std::string& what) {
        r.error = fileName + ": " + what;
        return r;
    };
    if (!doc.is_object()) return top("the layout must be a JSON object");
    // contains() comes first because [] on a missing key would insert a null. Comparing a value of
    // another type is simply unequal and does not throw, so a numeric "format" ends in this
    // message too.
    if (!doc.contains("format") || doc["format"] != "vorrel-layout")
        return top("\"format\" must be \"vorrel-layout\"");
    if (!doc.contains("version") || doc["version"] != 1) return top("\"version\" must be 1");
    if (!doc.contains("root")) return top("no \"root\" node");
    // Building needs the stage for its files, textures and sprite frames. The header is checked
    // before this, so a wrong format is reported even without a stage.
    if (!Stage::exists()) return top("the stage is not running");
    try {
        r.root = Builder(fileName).build(doc["root"], "root");
    } catch (const LayoutError& e) {
        r.root.reset();
        r.error = fileName + ": " + e.path + ": " + e.what;
    } catch (const json::exception& e) {
        r.root.reset();
        r.error = fileName + ": " + e.what();
    }
    return r;
}

} // namespace

// The errors made here do not pass through parseLayout, so each escapes the name itself.
// parseLayout gets the name as it is, since it escapes its whole message.
LayoutResult loadLayout(const std::string& name) {
    if (!Stage::exists()) return {nullptr, printable(name) + ": the stage is not running"};
    const auto path = Stage::get().files().resolve(name);
    if (!path) return {nullptr, printable(name) + ": layout not found in the search paths"};
    const auto text = readFile(*path);
    if (!text) return {nullptr, printable(name) + ": cannot be read"};
    return parseLayout(*text, name);
}

namespace {
// A broken install: the run ends as at a normal end, so what the game keeps is stored, and exits 1.
[[noreturn]] void die() { Stage::get().endAfterError(EXIT_FAILURE); }
} // namespace

// Never returns null: on failure it reports the error and ends the run, so callers need no check.
RefPtr<Node> loadLayoutOrDie(const std::string& name) {
    LayoutResult r = loadLayout(name);
    if (!r.root) {
        reportError("%s", r.error.c_str());
        die();
    }
    return r.root;
}

namespace {
// A static inside a function is made at its first use, so an observer can be set at any point of
// start-up. It is empty until then, which requireNode tests for.
NodeLookupObserver& lookupObserver() {
    static NodeLookupObserver observer;
    return observer;
}
} // namespace

// There is one observer: a new one replaces the last, and an empty one turns observing off.
void setNodeLookupObserver(NodeLookupObserver observer) { lookupObserver() = std::move(observer); }

// Returns a node that is never null, or ends the run. A null root is taken as an earlier lookup
// that gave a node of the wrong kind, hence its message. The observer is called before the search,
// so it also hears of paths that turn out to be missing, but not of a null root. `where` is used
// in the messages to say who asked.
Node* requireNode(Node* root, const std::string& path, const char* where) {
    if (root && lookupObserver()) lookupObserver()(root, path, where);
    if (!root) {
        reportError("%s: node \"%s\" is not of the kind the game expects", where, path.c_str());
        die();
    }
    Node* n = root->find(path);
    if (!n) {
        reportError("%s: node \"%s\" is missing", where, path.c_str());
        die();
    }
    return n;
}

} // namespace engine
