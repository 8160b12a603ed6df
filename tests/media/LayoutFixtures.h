// Fixture files shared by the text and layout tests: a bitmap font of two digits, a sheet, images.
#pragma once

#include "MediaFixture.h"

namespace media_test {

// Digits "1" (6 wide) and "2" (8 wide) on a 16x16 page; line height 12.
inline const char* kDigitsFnt = R"(info face="Digits" size=12 bold=0 italic=0 charset="" unicode=1
common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1 packed=0
page id=0 file="digits.tga"
chars count=2
char id=49 x=0 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=7 page=0 chnl=15
char id=50 x=6 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15
kernings count=0
)";

inline void writeMediaFixtures(const MediaTest& t) {
    t.writeSolid("Commons/btn.tga", 40, 20, {255, 0, 0, 255});
    t.writeSolid("Commons/btn_down.tga", 40, 20, {0, 0, 255, 255});
    t.writeSolid("Commons/bar.tga", 100, 10, {0, 255, 0, 255});
    t.writeSolid("Commons/bg.tga", 8, 8, {10, 20, 30, 255});
    t.writeSolid("Fonts/digits.tga", 16, 16, {255, 255, 255, 255});
    t.write("Fonts/digits.fnt", kDigitsFnt);
    t.copyFont("Commons/myFontBlack.ttf");
    t.writeSolid("Plists/atlas.tga", 64, 64, {1, 2, 3, 255});
    t.write("Plists/tuvo.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>
<key>Tuvos/block_nomal.png</key><dict><key>frame</key><string>{{0,0},{30,32}}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>atlas.tga</string></dict></dict></plist>)");
}

} // namespace media_test
