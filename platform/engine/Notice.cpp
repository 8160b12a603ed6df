// The notice banner: a dark panel with centred text, set as the stage's overlay.
#include "Notice.h"

#include "Action.h"
#include "Log.h"
#include "Stage.h"
#include "Text.h"
#include "Widgets.h"

#include <algorithm>

namespace engine {

void showNotice(const std::string& text, const std::string& font, float seconds) {
    log("notice: %s", text.c_str());
    Stage& stage = Stage::get();
    const Size screen = stage.visibleSize();
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    const float textSize = 22, height = lines * textSize * 1.4f + 24;

    RefPtr<Panel> banner = Panel::create();
    banner->setName("Notice");
    banner->setBackgroundColor({120, 24, 24});
    banner->setOpacity(230);
    banner->setContentSize({screen.width, height});
    banner->setAnchor({0, 1});
    banner->setPosition(0, screen.height);
    if (RefPtr<Label> label = Label::create(text, font, textSize)) {
        label->setName("Text");
        label->setTextColor({255, 255, 255, 255});
        label->setPosition(screen.width / 2, height / 2);
        // A long path would run off the window: the text shrinks to fit instead.
        const float room = screen.width - 2 * textSize, wide = label->contentSize().width;
        if (wide > room && wide > 0) label->setScale(room / wide);
        banner->addChild(label);
    }
    stage.setOverlay(banner);
    Node* shown = banner.get();
    banner->runAction(sequence({delay(seconds), call([shown] {
                                    if (Stage::get().overlay() == shown) Stage::get().setOverlay(nullptr);
                                })}));
}

} // namespace engine
